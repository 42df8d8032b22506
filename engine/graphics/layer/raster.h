// Rasters and images of the graphics layer. A raster describes pixel memory that somebody else
// owns; an image is the layer's own reference-counted picture over a rasterizer bitmap (a Cairo
// image surface). Straight-alpha pixels are always premultiplied on their way into a bitmap.
#pragma once

#include <cstdint>

#include <cairo.h>

#include "engine/graphics/layer/geometry.h"
#include "foundation/include/zt_value.h"

enum ZtGRasterFormat : uint32_t
{
    kZtGRasterFormatOpaque = 0,          // 32-bit, alpha byte ignored
    kZtGRasterFormatPremultiplied = 1,   // 32-bit premultiplied alpha
    kZtGRasterFormatUnpremultiplied = 2, // 32-bit straight alpha
    kZtGRasterFormatAlpha = 3,           // 8-bit coverage
};

struct ZtGRaster
{
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t stride; // bytes from one row to the next
    void* pixels;
};

typedef struct ZtGImage* ZtGImageRef;

// How a bitmap gets its pixels from a raster.
enum ZtGRasterPixelMode : uint32_t
{
    kZtGRasterPixelModeRefer = 0,    // the raster's pixels, which must outlive the bitmap
    kZtGRasterPixelModeTakeOver = 1, // the raster's block (from ZtMemoryAllocate), freed with the bitmap
    kZtGRasterPixelModeCopy = 2,     // the bitmap's own copy
};

// Makes a rasterizer bitmap for the raster. Straight alpha is never referred to: it is copied (or,
// when taken over, converted in place) and premultiplied. A stride the rasterizer cannot use is
// copied too. On failure nothing is made and a taken-over block stays the caller's.
bool ZtGRasterSetupBitmap(const ZtGRaster& raster, uint32_t mode, cairo_surface_t*& r_bitmap);

// Images. The caller releases every image it creates.
ZT_EXPORT bool ZtGImageCreateWithRaster(const ZtGRaster& raster, ZtGImageRef& r_image);
ZT_EXPORT bool ZtGImageCreateWithRasterNoCopy(const ZtGRaster& raster, ZtGImageRef& r_image);
// On success the image owns raster.pixels (a block from ZtMemoryAllocate).
ZT_EXPORT bool ZtGImageCreateWithRasterAndRelease(const ZtGRaster& raster, ZtGImageRef& r_image);
// The image shares (and retains) the bitmap's pixel storage.
ZT_EXPORT bool ZtGImageCreateWithBitmap(cairo_surface_t* bitmap, ZtGImageRef& r_image);
// The count is atomic: an image may be released from any thread.
ZT_EXPORT ZtGImageRef ZtGImageRetain(ZtGImageRef image);
ZT_EXPORT void ZtGImageRelease(ZtGImageRef image);
ZT_EXPORT bool ZtGImageIsValid(ZtGImageRef image);
ZT_EXPORT uint32_t ZtGImageGetWidth(ZtGImageRef image);
ZT_EXPORT uint32_t ZtGImageGetHeight(ZtGImageRef image);
// (0, 0) for nil or invalid.
ZT_EXPORT void ZtGImageGetSize(ZtGImageRef image, float& r_width, float& r_height);
ZT_EXPORT bool ZtGImageIsOpaque(ZtGImageRef image);
ZT_EXPORT bool ZtGImageHasPartialTransparency(ZtGImageRef image);
// Format 3 for an 8-bit image, 0 for an opaque one, else 1; never 2.
ZT_EXPORT bool ZtGImageGetRaster(ZtGImageRef image, ZtGRaster& r_raster);
// The coverage byte or the premultiplied word at (x, y); false outside the image.
ZT_EXPORT bool ZtGImageGetPixel(ZtGImageRef image, uint32_t x, uint32_t y, uint32_t& r_pixel);
// The image's bitmap, borrowed.
cairo_surface_t* ZtGImageGetBitmap(ZtGImageRef image);

enum ZtGMaskFormat : uint32_t
{
    kZtGMaskFormatBits = 0,     // 1-bit
    kZtGMaskFormatCoverage = 1, // 8-bit
    kZtGMaskFormatSubpixel = 2, // 32-bit per pixel
};

struct ZtGMaskDescription
{
    uint32_t format;
    int32_t x, y;
    uint32_t width, height;
    void* pixels;
};

// The rasterizer's mask record: coverage bytes with device bounds.
struct ZtGMask
{
    uint8_t* pixels;
    ZtGIntegerBounds bounds;
    uint32_t row_bytes;
    uint32_t format;
};

// A mask record over the caller's pixels (a block from ZtMemoryAllocate); ZtGMaskRelease frees them
// together with the record.
ZT_EXPORT bool ZtGMaskCreateFromRaster(const ZtGMaskDescription& description, ZtGMask*& r_mask);
ZT_EXPORT void ZtGMaskRelease(ZtGMask* mask);
