// What a graphics context draws with and how: the fill and stroke paints of the current state
// (colour, image pattern, gradient, stippling), the stroke attributes, the current path built
// through the context, and the operations that fill, stroke or clip with it and draw images, raw
// pixels, masks and text. Nothing happens on a nil or invalid context; a failure clears its flag.
#pragma once

#include <cstddef>
#include <cstdint>

#include <cairo.h>

#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/path.h"
#include "engine/graphics/layer/raster.h"

enum ZtGPaintStyle : uint32_t
{
    kZtGPaintStylePlain = 0,
    kZtGPaintStyleStippled = 1,
};

// Any other value joins with a miter.
enum ZtGJoinStyle : uint32_t
{
    kZtGJoinStyleBevel = 0,
    kZtGJoinStyleRound = 1,
    kZtGJoinStyleMiter = 2,
};

// Any other value ends lines flat at their end points.
enum ZtGCapStyle : uint32_t
{
    kZtGCapStyleButt = 0,
    kZtGCapStyleRound = 1,
    kZtGCapStyleSquare = 2,
};

// Paints of the current state. The colour setters drop the side's pattern and gradient.
ZT_EXPORT void ZtGContextSetFillRGBAColor(ZtGContextRef context, float red, float green, float blue,
                                          float alpha);
ZT_EXPORT void ZtGContextSetFillPaintStyle(ZtGContextRef context, ZtGPaintStyle style);
ZT_EXPORT void ZtGContextSetFillPattern(ZtGContextRef context, ZtGImageRef image,
                                        const ZtGAffineTransform& transform, ZtGImageFilter filter);
ZT_EXPORT void ZtGContextSetFillGradient(ZtGContextRef context, uint32_t kind, const float* stops,
                                         const ZtGColor* colors, uint32_t count, bool mirror, bool wrap,
                                         uint32_t repeats, const ZtGAffineTransform& transform,
                                         ZtGImageFilter filter);
ZT_EXPORT void ZtGContextSetFillRule(ZtGContextRef context, ZtGFillRule rule);
ZT_EXPORT void ZtGContextSetStrokeRGBAColor(ZtGContextRef context, float red, float green, float blue,
                                            float alpha);
ZT_EXPORT void ZtGContextSetStrokePaintStyle(ZtGContextRef context, ZtGPaintStyle style);
ZT_EXPORT void ZtGContextSetStrokePattern(ZtGContextRef context, ZtGImageRef image,
                                          const ZtGAffineTransform& transform, ZtGImageFilter filter);
ZT_EXPORT void ZtGContextSetStrokeGradient(ZtGContextRef context, uint32_t kind, const float* stops,
                                           const ZtGColor* colors, uint32_t count, bool mirror, bool wrap,
                                           uint32_t repeats, const ZtGAffineTransform& transform,
                                           ZtGImageFilter filter);
// Stroke attributes. A width of 0 draws one-pixel hairlines.
ZT_EXPORT void ZtGContextSetStrokeWidth(ZtGContextRef context, float width);
ZT_EXPORT void ZtGContextSetStrokeMiterLimit(ZtGContextRef context, float limit);
ZT_EXPORT void ZtGContextSetStrokeJoinStyle(ZtGContextRef context, ZtGJoinStyle style);
ZT_EXPORT void ZtGContextSetStrokeCapStyle(ZtGContextRef context, ZtGCapStyle style);
// A count of 0 makes lines solid.
ZT_EXPORT void ZtGContextSetStrokeDashes(ZtGContextRef context, float phase, const float* lengths,
                                         uint32_t count);

// The current path, made when the first of these is called.
ZT_EXPORT void ZtGContextMoveTo(ZtGContextRef context, float x, float y);
ZT_EXPORT void ZtGContextLineTo(ZtGContextRef context, float x, float y);
ZT_EXPORT void ZtGContextQuadraticTo(ZtGContextRef context, float control_x, float control_y, float x,
                                     float y);
ZT_EXPORT void ZtGContextCubicTo(ZtGContextRef context, float control1_x, float control1_y, float control2_x,
                                 float control2_y, float x, float y);
ZT_EXPORT void ZtGContextCloseSubpath(ZtGContextRef context);
ZT_EXPORT void ZtGContextArcTo(ZtGContextRef context, float rx, float ry, float rotation, bool large_arc,
                               bool sweep, float x, float y);
ZT_EXPORT void ZtGContextAddRectangle(ZtGContextRef context, const ZtGRectangle& rectangle);
ZT_EXPORT void ZtGContextAddRoundedRectangle(ZtGContextRef context, const ZtGRectangle& rectangle, float rx,
                                             float ry);
ZT_EXPORT void ZtGContextAddFullEllipse(ZtGContextRef context, float cx, float cy, float rx, float ry,
                                        float rotation);
ZT_EXPORT void ZtGContextAddEllipse(ZtGContextRef context, float cx, float cy, float rx, float ry,
                                    float rotation, float start_angle, float end_angle);
ZT_EXPORT void ZtGContextAddSector(ZtGContextRef context, float cx, float cy, float rx, float ry,
                                   float rotation, float start_angle, float end_angle);
ZT_EXPORT void ZtGContextAddSegment(ZtGContextRef context, float cx, float cy, float rx, float ry,
                                    float rotation, float start_angle, float end_angle);
ZT_EXPORT void ZtGContextAddLine(ZtGContextRef context, float x1, float y1, float x2, float y2);
ZT_EXPORT void ZtGContextAddPolygon(ZtGContextRef context, const ZtGPoint* points, uint32_t count);
ZT_EXPORT void ZtGContextAddPolyline(ZtGContextRef context, const ZtGPoint* points, uint32_t count);
ZT_EXPORT void ZtGContextAddPath(ZtGContextRef context, ZtGPathRef path);
// A quarter-pixel square at (x, y).
ZT_EXPORT void ZtGContextAddDot(ZtGContextRef context, float x, float y);

// Consumers of the current path. Without one they return false and change nothing.
// Begins an empty path; a path already open invalidates the context.
ZT_EXPORT void ZtGContextBeginPath(ZtGContextRef context);
ZT_EXPORT bool ZtGContextFill(ZtGContextRef context);
ZT_EXPORT bool ZtGContextStroke(ZtGContextRef context);
// The path is released only when both the fill and the stroke succeed.
ZT_EXPORT bool ZtGContextFillAndStroke(ZtGContextRef context);
ZT_EXPORT bool ZtGContextClip(ZtGContextRef context);
// An immutable copy of the current path (the caller releases it); nil when there is none.
ZT_EXPORT ZtGPathRef ZtGContextCopyPath(ZtGContextRef context);

// Images and pixels; rectangles in user space, source and centre rectangles in image pixels.
ZT_EXPORT void ZtGContextDrawImage(ZtGContextRef context, ZtGImageRef image, const ZtGRectangle& destination,
                                   ZtGImageFilter filter);
ZT_EXPORT void ZtGContextDrawRectOfImage(ZtGContextRef context, ZtGImageRef image, const ZtGRectangle& source,
                                         const ZtGRectangle& destination, ZtGImageFilter filter);
// Nine-part stretch: corners unscaled, edges stretched one way, the centre both ways.
ZT_EXPORT void ZtGContextDrawImageWithCenter(ZtGContextRef context, ZtGImageRef image,
                                             const ZtGRectangle& center, const ZtGRectangle& destination,
                                             ZtGImageFilter filter);
ZT_EXPORT void ZtGContextDrawPixels(ZtGContextRef context, const ZtGRaster& raster,
                                    const ZtGRectangle& destination, ZtGImageFilter filter);

// The 8-bit mask's coverage in the fill colour and blend mode, at its device bounds moved by (dx, dy).
ZT_EXPORT void ZtGContextFillDeviceMask(ZtGContextRef context, const ZtGMask& mask, int32_t dx, int32_t dy);
// UTF-8 text in the fill colour, antialiased, at the baseline point (x, y).
ZT_EXPORT void ZtGContextDrawTypefaceText(ZtGContextRef context, const char* text, size_t length, float x,
                                          float y, uint32_t size, cairo_font_face_t* typeface);
ZT_EXPORT float ZtGContextMeasureTypefaceText(ZtGContextRef context, const char* text, size_t length,
                                              uint32_t size, cairo_font_face_t* typeface);
