// Value types of the graphics layer and their pure operations: affine transforms, float points and
// rectangles, integer rectangles and bounds, and packed 32-bit pixels with their channel orders.
// Nothing here allocates or fails.
#pragma once

#include <cstdint>

#include <cairo.h>

#include "foundation/include/zt_value.h"

// (a, b, c, d, tx, ty) maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct ZtGAffineTransform
{
    float a, b, c, d, tx, ty;
};

struct ZtGPoint
{
    float x, y;
};

// A rectangle whose width or height is 0 is empty; transforms may leave a negative size.
struct ZtGRectangle
{
    float x, y, width, height;
};

struct ZtGIntegerRectangle
{
    int32_t x, y;
    uint32_t width, height;
};

// Edge form of an integer rectangle, used inside the layer and by masks.
struct ZtGIntegerBounds
{
    int32_t left, top, right, bottom;
};

// 0xAARRGGBB; bytes B, G, R, A in memory, the native layout of every 32-bit raster of the layer.
typedef uint32_t ZtGColor;

enum ZtGPixelFormat : uint32_t
{
    kZtGPixelFormatARGB = 0, // 0xAARRGGBB, native
    kZtGPixelFormatABGR = 1, // 0xAABBGGRR
    kZtGPixelFormatRGBA = 2, // 0xRRGGBBAA
    kZtGPixelFormatBGRA = 3, // 0xBBGGRRAA
};

// Transforms. Angles are in degrees.
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformMakeIdentity(void);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformMakeRotation(float angle);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformMakeTranslation(float tx, float ty);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformMakeScale(float sx, float sy);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformMakeSkew(float x, float y);
// first × second: the transform that applies `second` first, then `first`.
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformConcat(const ZtGAffineTransform& first,
                                                      const ZtGAffineTransform& second);
// These apply `transform` first, then the new operation.
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformRotate(const ZtGAffineTransform& transform, float angle);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformTranslate(const ZtGAffineTransform& transform, float tx,
                                                         float ty);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformScale(const ZtGAffineTransform& transform, float sx, float sy);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformSkew(const ZtGAffineTransform& transform, float x, float y);
// These apply the new operation first, then `transform`.
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformPreRotate(const ZtGAffineTransform& transform, float angle);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformPreTranslate(const ZtGAffineTransform& transform, float tx,
                                                            float ty);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformPreScale(const ZtGAffineTransform& transform, float sx,
                                                        float sy);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformPreSkew(const ZtGAffineTransform& transform, float x, float y);
// No test for a zero determinant: a singular transform yields infinities or NaNs.
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformInvert(const ZtGAffineTransform& transform);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformFromRectangles(const ZtGRectangle& from,
                                                              const ZtGRectangle& to);
// The transform mapping each of `from` onto the matching point of `to`; false when none exists.
ZT_EXPORT bool ZtGAffineTransformFromPoints(const ZtGPoint from[3], const ZtGPoint to[3],
                                            ZtGAffineTransform& r_transform);
ZT_EXPORT bool ZtGAffineTransformIsIdentity(const ZtGAffineTransform& transform);
ZT_EXPORT bool ZtGAffineTransformIsAxisAligned(const ZtGAffineTransform& transform);
ZT_EXPORT bool ZtGAffineTransformHasSkew(const ZtGAffineTransform& transform);
// Whether all six values are whole numbers: such a transform keeps pixel edges on pixel edges.
ZT_EXPORT bool ZtGAffineTransformIsIntegral(const ZtGAffineTransform& transform);

// The rasterizer's matrix form and back.
ZT_EXPORT void ZtGAffineTransformToRasterizerMatrix(const ZtGAffineTransform& transform,
                                                    cairo_matrix_t& r_matrix);
ZT_EXPORT ZtGAffineTransform ZtGAffineTransformFromRasterizerMatrix(const cairo_matrix_t& matrix);

// Points and rectangles.
ZT_EXPORT ZtGPoint ZtGPointApplyAffineTransform(const ZtGPoint& point, const ZtGAffineTransform& transform);
// No translation: a vector only turns and stretches.
ZT_EXPORT ZtGPoint ZtGVectorApplyAffineTransform(const ZtGPoint& vector, const ZtGAffineTransform& transform);
// Scale and translation map the origin and size directly (a negative scale gives a negative size);
// anything else gives the bounding rectangle of the four mapped corners.
ZT_EXPORT ZtGRectangle ZtGRectangleApplyAffineTransform(const ZtGRectangle& rectangle,
                                                        const ZtGAffineTransform& transform);
ZT_EXPORT ZtGRectangle ZtGRectangleIntersection(const ZtGRectangle& first, const ZtGRectangle& second);
// An empty operand yields the other one unchanged, wherever the empty one lies.
ZT_EXPORT ZtGRectangle ZtGRectangleUnion(const ZtGRectangle& first, const ZtGRectangle& second);
ZT_EXPORT ZtGIntegerRectangle ZtGRectangleGetIntegerBounds(const ZtGRectangle& rectangle);
ZT_EXPORT ZtGIntegerBounds ZtGRectangleRoundOut(const ZtGRectangle& rectangle);
ZT_EXPORT ZtGRectangle ZtGRectangleFromIntegerBounds(const ZtGIntegerBounds* bounds);
ZT_EXPORT ZtGIntegerRectangle ZtGIntegerRectangleMake(int32_t x, int32_t y, uint32_t width, uint32_t height);
ZT_EXPORT ZtGIntegerRectangle ZtGIntegerRectangleIntersection(const ZtGIntegerRectangle& first,
                                                              const ZtGIntegerRectangle& second);
ZT_EXPORT ZtGIntegerRectangle ZtGIntegerRectangleFromBounds(const ZtGIntegerBounds* bounds);
ZT_EXPORT ZtGIntegerRectangle ZtGIntegerRectangleApplyAffineTransform(const ZtGIntegerRectangle& rectangle,
                                                                      const ZtGAffineTransform& transform);
// Element-wise, without emptiness tests.
ZT_EXPORT ZtGIntegerBounds ZtGIntegerBoundsUnion(const ZtGIntegerBounds& first,
                                                 const ZtGIntegerBounds& second);
ZT_EXPORT ZtGIntegerBounds ZtGIntegerBoundsIntersection(const ZtGIntegerBounds& first,
                                                        const ZtGIntegerBounds& second);
ZT_EXPORT ZtGIntegerBounds ZtGIntegerBoundsOffset(const ZtGIntegerBounds& bounds, int32_t dx, int32_t dy);
ZT_EXPORT ZtGIntegerBounds ZtGIntegerBoundsOutset(const ZtGIntegerBounds& bounds, int32_t dx, int32_t dy);
ZT_EXPORT ZtGIntegerBounds ZtGIntegerBoundsIncludePoint(const ZtGIntegerBounds& bounds, int32_t x, int32_t y);

// Pixels. Each 8-bit channel c becomes c·factor / 255 rounded to nearest.
ZT_EXPORT uint32_t ZtGPixelScale(uint32_t pixel, uint8_t factor);
// Red, green and blue scaled by the pixel's own alpha; alpha kept.
ZT_EXPORT uint32_t ZtGPixelPremultiply(uint32_t pixel);
// 0 for a format above 3.
ZT_EXPORT uint32_t ZtGPixelPack(uint32_t format, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
// Leaves the channels untouched for a format above 3.
ZT_EXPORT void ZtGPixelUnpack(uint32_t format, uint32_t pixel, uint8_t& r_red, uint8_t& r_green,
                              uint8_t& r_blue, uint8_t& r_alpha);
ZT_EXPORT uint32_t ZtGPixelToNative(uint32_t format, uint32_t pixel);
// Native pixels from channel bytes in other argument orders, and a native pixel's four bytes.
ZT_EXPORT uint32_t ZtGPixelPackNativeARGB(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
ZT_EXPORT uint32_t ZtGPixelPackNativeBGRA(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha);
ZT_EXPORT void ZtGPixelUnpackNative(uint32_t pixel, uint8_t& r_red, uint8_t& r_green, uint8_t& r_blue,
                                    uint8_t& r_alpha);
