// Image bitmaps: the engine's plain rasters of straight-alpha 32-bit pixels that image
// representations hand out, codecs decode into and paint tools draw on, with their transparency
// hints, pixel and region operations, premultiplication, conversions to and from the graphics
// layer, mask helpers over raw pixel buffers and the signature tests of encoded image data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/raster.h"
#include "foundation/include/zt_value.h"

// Pixels are little-endian words 0xAARRGGBB, straight unless an operation says otherwise. The
// flags are hints the operations keep: has_mask without has_alpha means every pixel is either
// opaque or fully transparent.
struct ZtImageBitmap
{
    uint32_t width;
    uint32_t height;
    uint32_t stride; // 4 × width for every bitmap made here
    uint32_t* pixels;
    uint8_t has_mask;  // some pixel is not fully opaque
    uint8_t has_alpha; // some pixel has an alpha strictly between 0 and 255
};

// One decoded frame: its bitmap (owned), duration in milliseconds (0 for still images) and scale.
struct ZtBitmapFrame
{
    ZtImageBitmap* bitmap;
    uint32_t duration;
    float x_scale;
    float y_scale;
};

// Lifetime. Pixel contents of a new bitmap are undefined; the caller destroys what it creates.
bool ZtImageBitmapCreate(uint32_t width, uint32_t height, ZtImageBitmap*& r_bitmap);
void ZtImageBitmapDestroy(ZtImageBitmap* bitmap);
bool ZtImageBitmapCopy(const ZtImageBitmap* bitmap, ZtImageBitmap*& r_copy);
// Pixels of the copy that the rectangle takes from beyond the source are left unset.
bool ZtImageBitmapCopyRect(const ZtImageBitmap* bitmap, const ZtRectangle& rectangle, ZtImageBitmap*& r_copy);

// Flags and pixels.
ZtImageBitmap* ZtImageBitmapCheckTransparency(ZtImageBitmap* bitmap);
bool ZtImageBitmapHasMask(const ZtImageBitmap* bitmap);
// Answers has_mask and sets r_has_alpha; false (out untouched) for null.
bool ZtImageBitmapHasTransparency(const ZtImageBitmap* bitmap, bool& r_has_alpha);
// 0 outside the bitmap.
uint32_t ZtImageBitmapGetPixel(const ZtImageBitmap* bitmap, uint32_t x, uint32_t y);
// The caller keeps (x, y) inside the bitmap.
void ZtImageBitmapSetPixel(ZtImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t pixel);
void ZtImageBitmapClear(ZtImageBitmap* bitmap);
// The caller keeps the rectangle inside the bitmap.
void ZtImageBitmapClearRect(ZtImageBitmap* bitmap, const ZtRectangle& rectangle);
void ZtImageBitmapFill(ZtImageBitmap* bitmap, uint32_t pixel);
// One bit per pixel, most significant first: set makes the pixel opaque, clear fully transparent.
void ZtImageBitmapApplyMask(ZtImageBitmap* bitmap, const uint8_t* bits, uint32_t bits_stride);

// Regions.
ZtImageBitmap* ZtImageBitmapCopyRegion(const ZtImageBitmap* source, ZtImageBitmap* destination,
                                       int32_t source_x, int32_t source_y, int32_t destination_x,
                                       int32_t destination_y, uint32_t width, uint32_t height);
void ZtImageBitmapCopyArea(ZtImageBitmap* destination, const ZtImageBitmap* source, int32_t destination_x,
                           int32_t destination_y, int32_t source_x, int32_t source_y, uint32_t width,
                           uint32_t height);
// The caller keeps the rectangle inside the bitmap.
void ZtImageBitmapSetRect(ZtImageBitmap* bitmap, const ZtRectangle& rectangle, const void* pixels,
                          uint32_t stride);
void ZtImageBitmapCopyRectToBuffer(const ZtImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t width,
                                   uint32_t height, uint32_t buffer_stride, void* buffer);
void ZtImageBitmapCopyRows(uint32_t rows, uint32_t row_length, const void* source, uint32_t source_stride,
                           void* destination, uint32_t destination_stride);
// Clipped to the bitmap; a negative origin skips the same number of buffer pixels and rows.
void ZtImageBitmapCopyRectPremultiplied(const ZtImageBitmap* bitmap, int32_t x, int32_t y, uint32_t width,
                                        uint32_t height, uint32_t buffer_stride, void* buffer);

// Premultiplication. Opaque pixels stay as they are, fully transparent ones become 0.
void ZtImageBitmapPremultiply(ZtImageBitmap* bitmap);
void ZtImageBitmapUnpremultiply(ZtImageBitmap* bitmap);
void ZtImageBitmapUnpremultiplySaturating(ZtImageBitmap* bitmap);
void ZtImageBitmapClampToAlpha(ZtImageBitmap* bitmap);

// Graphics-layer conversions.
ZtGRaster& ZtImageBitmapToRaster(ZtGRaster& r_raster, const ZtImageBitmap* bitmap, bool premultiplied);
// The bitmap describes the raster's pixels, which it does not own.
ZtImageBitmap& ZtImageBitmapFromRaster(ZtImageBitmap& r_bitmap, const ZtGRaster& raster);
bool ZtImageBitmapCopyAsGImage(const ZtImageBitmap* bitmap, bool premultiplied, ZtGImageRef& r_image);
// The image takes over the frame's pixels; on success the frame no longer has a bitmap.
bool ZtImageBitmapFrameToGImage(ZtBitmapFrame& frame, bool premultiplied, ZtGImageRef& r_image);

// Masks over raw pixel buffers; the low two bits of a pixel stride are ignored.
void ZtImageMaskApplyBits(void* pixels, uint32_t stride, const uint8_t* bits, uint32_t bits_stride,
                          uint32_t first_bit, uint32_t width, uint32_t height);
void ZtImageMaskFromAlpha(const void* pixels, uint32_t stride, uint8_t* bits, uint32_t bits_stride,
                          uint32_t width, uint32_t height, uint8_t threshold);
void ZtImageMaskApplyAlpha(void* pixels, uint32_t stride, const uint8_t* plane, uint32_t plane_stride,
                           uint32_t width, uint32_t height);
void ZtImageMaskExtractAlpha(const void* pixels, uint32_t stride, uint8_t* plane, uint32_t plane_stride,
                             uint32_t width, uint32_t height);
void ZtImageBitmapToMaskBits(const ZtImageBitmap* bitmap, uint8_t* bits, uint32_t bits_stride,
                             uint8_t threshold);

// Signature tests on the bytes of encoded image data.
bool ZtImageDataIsJpeg(const void* bytes, size_t length);
bool ZtImageDataIsPng(const void* bytes, size_t length);
bool ZtImageDataIsGif(const void* bytes, size_t length);
