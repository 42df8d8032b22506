// Rasters to rasterizer bitmaps, and the layer's images over them.

#include "engine/graphics/layer/raster.h"

#include <cstring>

// Turns blocks of pixels into cairo image surfaces and wraps them in reference-counted images, and
// also builds and frees masks. The three raster constructors differ only in the pixel mode that
// ZtGImageCreateWithMode passes to ZtGRasterSetupBitmap: copy the block, refer to it, or take it
// over. The setup falls back to a copy when cairo cannot use the rows as they are, and stores
// straight-alpha pixels premultiplied. An image starts with one reference, and the release that
// drops the last one also drops its hold on the surface.
struct ZtGImage
{
    cairo_surface_t* bitmap;
    bool valid;
    uint32_t references;
};

namespace {

// Cairo's image surfaces are limited to this size in each direction.
constexpr uint32_t kZtGMaximumBitmapSide = 32767;

// Cairo tells user data apart by the address of the key, so the contents do not matter, but the
// key must stay in place as long as any surface uses it.
cairo_user_data_key_t kZtGTakenOverPixelsKey;

// Taken-over blocks come from the foundation's allocator, as every pixel block of the engine does.
void ZtGFreeTakenOverPixels(void* pixels)
{
    ZtMemoryDeallocate(pixels);
}

cairo_format_t ZtGRasterBitmapFormat(uint32_t format)
{
    switch (format) {
    case kZtGRasterFormatOpaque:
        return CAIRO_FORMAT_RGB24;
    case kZtGRasterFormatPremultiplied:
    case kZtGRasterFormatUnpremultiplied:
        // Cairo's ARGB32 is premultiplied, so straight-alpha pixels share this format only after
        // ZtGRasterPremultiplyRows has converted them.
        return CAIRO_FORMAT_ARGB32;
    default:
        return CAIRO_FORMAT_A8;
    }
}

// Premultiplies straight-alpha rows from `source` into `target`; the two may be the same memory.
void ZtGRasterPremultiplyRows(const uint8_t* source, uint32_t source_stride, uint8_t* target,
                              uint32_t target_stride, uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; y++) {
        // The row offset is computed in size_t so that y times the stride does not wrap at 32
        // bits. Working in place relies on equal strides, where each pixel is read before its own
        // slot is written.
        const uint32_t* t_from = reinterpret_cast<const uint32_t*>(source + size_t(y) * source_stride);
        uint32_t* t_to = reinterpret_cast<uint32_t*>(target + size_t(y) * target_stride);
        for (uint32_t x = 0; x < width; x++)
            t_to[x] = ZtGPixelPremultiply(t_from[x]);
    }
}

// Cairo's create functions report failure through a surface in an error state, not a null pointer,
// so the status is what counts. On false the surface has already been released and must not be
// used again.
bool ZtGSurfaceIsGood(cairo_surface_t* surface)
{
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return true;
    cairo_surface_destroy(surface);
    return false;
}

// The record is made before the bitmap, so that once a bitmap holds (or has freed) a taken-over block
// nothing can fail any more and the caller's block is never left in doubt.
bool ZtGImageCreateWithMode(const ZtGRaster& raster, uint32_t mode, ZtGImageRef& r_image)
{
    ZtGImage* t_image;
    if (!ZtMemoryNew(t_image)) return false;
    if (!ZtGRasterSetupBitmap(raster, mode, t_image->bitmap)) {
        ZtMemoryDelete(t_image);
        return false;
    }
    t_image->valid = true;
    t_image->references = 1;
    r_image = t_image;
    return true;
}

} // namespace

bool ZtGRasterSetupBitmap(const ZtGRaster& raster, uint32_t mode, cairo_surface_t*& r_bitmap)
{
    // Checking the sides first also keeps the later conversions to int in range.
    if (raster.width > kZtGMaximumBitmapSide || raster.height > kZtGMaximumBitmapSide) return false;
    cairo_format_t t_format = ZtGRasterBitmapFormat(raster.format);
    uint64_t t_row_bytes = uint64_t(raster.width) * (t_format == CAIRO_FORMAT_A8 ? 1 : 4);
    bool t_has_pixels = raster.width != 0 && raster.height != 0;
    // A raster with no width or no height may have null pixels and any stride; otherwise each row
    // must at least hold its own pixels.
    if (t_has_pixels && (raster.pixels == nullptr || raster.stride < t_row_bytes)) return false;

    // Premultiplying in place would change pixels that still belong to the caller, so a referred
    // straight-alpha raster is copied instead.
    if (raster.format == kZtGRasterFormatUnpremultiplied && mode == kZtGRasterPixelModeRefer)
        mode = kZtGRasterPixelModeCopy;
    // The rasterizer needs rows aligned to four bytes; other layouts are copied into its own.
    bool t_stride_usable = raster.stride % 4 == 0 &&
                           raster.stride >= uint32_t(cairo_format_stride_for_width(t_format, raster.width));
    bool t_copied_take_over = false;
    if (mode != kZtGRasterPixelModeCopy && (!t_stride_usable || !t_has_pixels)) {
        // Remembered because the block was still handed over: once its pixels are copied, it has
        // to be freed here.
        t_copied_take_over = mode == kZtGRasterPixelModeTakeOver;
        mode = kZtGRasterPixelModeCopy;
    }

    cairo_surface_t* t_bitmap;
    if (mode == kZtGRasterPixelModeCopy) {
        t_bitmap = cairo_image_surface_create(t_format, int(raster.width), int(raster.height));
        if (!ZtGSurfaceIsGood(t_bitmap)) return false;
        uint8_t* t_target = cairo_image_surface_get_data(t_bitmap);
        uint32_t t_target_stride = uint32_t(cairo_image_surface_get_stride(t_bitmap));
        const uint8_t* t_source = static_cast<const uint8_t*>(raster.pixels);
        if (t_has_pixels) {
            // Rows are copied one at a time because the two strides may differ; only the bytes
            // that hold pixels are read from the source.
            if (raster.format == kZtGRasterFormatUnpremultiplied)
                ZtGRasterPremultiplyRows(t_source, raster.stride, t_target, t_target_stride, raster.width,
                                         raster.height);
            else
                for (uint32_t y = 0; y < raster.height; y++)
                    std::memcpy(t_target + size_t(y) * t_target_stride, t_source + size_t(y) * raster.stride,
                                size_t(t_row_bytes));
        }
        // The pixels were written behind cairo's back, so it has to be told before it uses the
        // surface.
        cairo_surface_mark_dirty(t_bitmap);
        // Freed only once nothing can fail any more; every return of false leaves the block with
        // the caller.
        if (t_copied_take_over) ZtMemoryDeallocate(raster.pixels);
        r_bitmap = t_bitmap;
        return true;
    }

    uint8_t* t_pixels = static_cast<uint8_t*>(raster.pixels);
    t_bitmap = cairo_image_surface_create_for_data(t_pixels, t_format, int(raster.width), int(raster.height),
                                                   int(raster.stride));
    if (!ZtGSurfaceIsGood(t_bitmap)) return false;
    if (mode == kZtGRasterPixelModeTakeOver) {
        // From here on the block is freed when the last reference to the surface goes, which may
        // be later than the image's own release.
        if (cairo_surface_set_user_data(t_bitmap, &kZtGTakenOverPixelsKey, t_pixels,
                                        ZtGFreeTakenOverPixels) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(t_bitmap);
            return false;
        }
        // Converted only after the block is attached, so a failure above returns the caller's
        // pixels unchanged.
        if (raster.format == kZtGRasterFormatUnpremultiplied)
            ZtGRasterPremultiplyRows(t_pixels, raster.stride, t_pixels, raster.stride, raster.width,
                                     raster.height);
    }
    cairo_surface_mark_dirty(t_bitmap);
    r_bitmap = t_bitmap;
    return true;
}

bool ZtGImageCreateWithRaster(const ZtGRaster& raster, ZtGImageRef& r_image)
{
    return ZtGImageCreateWithMode(raster, kZtGRasterPixelModeCopy, r_image);
}

bool ZtGImageCreateWithRasterNoCopy(const ZtGRaster& raster, ZtGImageRef& r_image)
{
    // Unless the setup had to copy, the image reads the caller's memory directly, so that block
    // must outlive the surface.
    return ZtGImageCreateWithMode(raster, kZtGRasterPixelModeRefer, r_image);
}

bool ZtGImageCreateWithRasterAndRelease(const ZtGRaster& raster, ZtGImageRef& r_image)
{
    return ZtGImageCreateWithMode(raster, kZtGRasterPixelModeTakeOver, r_image);
}

bool ZtGImageCreateWithBitmap(cairo_surface_t* bitmap, ZtGImageRef& r_image)
{
    // The getters below read size, format and data through cairo's image-surface calls, so other
    // kinds of surface are refused.
    if (bitmap == nullptr || cairo_surface_get_type(bitmap) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    ZtGImage* t_image;
    if (!ZtMemoryNew(t_image)) return false;
    // The bitmap is shared, not copied: later drawing into it shows in the image.
    t_image->bitmap = cairo_surface_reference(bitmap);
    t_image->valid = true;
    t_image->references = 1;
    r_image = t_image;
    return true;
}

ZtGImageRef ZtGImageRetain(ZtGImageRef image)
{
    // Relaxed order is enough, because the caller already holds a reference that keeps the image
    // alive.
    if (image != nullptr) __atomic_add_fetch(&image->references, 1, __ATOMIC_RELAXED);
    return image;
}

void ZtGImageRelease(ZtGImageRef image)
{
    // The stronger order makes everything other threads did with the image before their release
    // visible to the thread that destroys it.
    if (image == nullptr || __atomic_sub_fetch(&image->references, 1, __ATOMIC_ACQ_REL) != 0) return;
    cairo_surface_destroy(image->bitmap);
    ZtMemoryDelete(image);
}

bool ZtGImageIsValid(ZtGImageRef image)
{
    return image != nullptr && image->valid;
}

uint32_t ZtGImageGetWidth(ZtGImageRef image)
{
    return uint32_t(cairo_image_surface_get_width(image->bitmap));
}

uint32_t ZtGImageGetHeight(ZtGImageRef image)
{
    return uint32_t(cairo_image_surface_get_height(image->bitmap));
}

void ZtGImageGetSize(ZtGImageRef image, float& r_width, float& r_height)
{
    if (!ZtGImageIsValid(image)) {
        r_width = r_height = 0;
        return;
    }
    r_width = float(ZtGImageGetWidth(image));
    r_height = float(ZtGImageGetHeight(image));
}

bool ZtGImageIsOpaque(ZtGImageRef image)
{
    // Judged by the format alone: an ARGB32 image whose alpha is 255 throughout still counts as
    // not opaque.
    return image != nullptr && cairo_image_surface_get_format(image->bitmap) == CAIRO_FORMAT_RGB24;
}

bool ZtGImageHasPartialTransparency(ZtGImageRef image)
{
    if (image == nullptr || ZtGImageIsOpaque(image)) return false;
    cairo_surface_t* t_bitmap = image->bitmap;
    // Alpha-only images count as partly transparent without looking at their pixels.
    if (cairo_image_surface_get_format(t_bitmap) == CAIRO_FORMAT_A8) return true;
    cairo_surface_flush(t_bitmap);
    const uint8_t* t_data = cairo_image_surface_get_data(t_bitmap);
    int t_stride = cairo_image_surface_get_stride(t_bitmap);
    int t_width = cairo_image_surface_get_width(t_bitmap);
    int t_height = cairo_image_surface_get_height(t_bitmap);
    for (int y = 0; y < t_height; y++) {
        const uint32_t* t_row = reinterpret_cast<const uint32_t*>(t_data + size_t(y) * t_stride);
        for (int x = 0; x < t_width; x++) {
            uint32_t t_alpha = t_row[x] >> 24;
            // Alpha 0 and 255 do not count, so an image with only fully clear and fully solid
            // pixels gives false, while a single pixel of 128 ends the scan with true.
            if (t_alpha != 0 && t_alpha != 255) return true;
        }
    }
    return false;
}

bool ZtGImageGetRaster(ZtGImageRef image, ZtGRaster& r_raster)
{
    if (!ZtGImageIsValid(image)) return false;
    cairo_surface_t* t_bitmap = image->bitmap;
    cairo_surface_flush(t_bitmap);
    switch (cairo_image_surface_get_format(t_bitmap)) {
    case CAIRO_FORMAT_A8:
        r_raster.format = kZtGRasterFormatAlpha;
        break;
    case CAIRO_FORMAT_RGB24:
        r_raster.format = kZtGRasterFormatOpaque;
        break;
    default:
        r_raster.format = kZtGRasterFormatPremultiplied;
        break;
    }
    r_raster.width = ZtGImageGetWidth(image);
    r_raster.height = ZtGImageGetHeight(image);
    r_raster.stride = uint32_t(cairo_image_surface_get_stride(t_bitmap));
    // The pointer is borrowed from the surface, so it is good only while the image or another
    // reference keeps that surface alive.
    r_raster.pixels = cairo_image_surface_get_data(t_bitmap);
    return true;
}

bool ZtGImageGetPixel(ZtGImageRef image, uint32_t x, uint32_t y, uint32_t& r_pixel)
{
    if (!ZtGImageIsValid(image) || x >= ZtGImageGetWidth(image) || y >= ZtGImageGetHeight(image))
        return false;
    cairo_surface_t* t_bitmap = image->bitmap;
    cairo_surface_flush(t_bitmap);
    const uint8_t* t_row =
        cairo_image_surface_get_data(t_bitmap) + size_t(y) * cairo_image_surface_get_stride(t_bitmap);
    // An alpha image yields just its coverage byte, 0 to 255; the others yield the whole 32-bit
    // word, premultiplied for ARGB32.
    if (cairo_image_surface_get_format(t_bitmap) == CAIRO_FORMAT_A8)
        r_pixel = t_row[x];
    else
        r_pixel = reinterpret_cast<const uint32_t*>(t_row)[x];
    return true;
}

cairo_surface_t* ZtGImageGetBitmap(ZtGImageRef image)
{
    return image != nullptr ? image->bitmap : nullptr;
}

bool ZtGMaskCreateFromRaster(const ZtGMaskDescription& description, ZtGMask*& r_mask)
{
    ZtGMask* t_mask;
    if (!ZtMemoryNew(t_mask)) return false;
    // The mask keeps the block itself, and ZtGMaskRelease frees it with the foundation's
    // allocator, so it must come from there. If the record cannot be made, the block stays with
    // the caller.
    t_mask->pixels = static_cast<uint8_t*>(description.pixels);
    // Right and bottom lie one past the last pixel: x = -2 with a width of 10 gives right = 8.
    t_mask->bounds =
        ZtGIntegerBounds{description.x, description.y, int32_t(description.x + description.width),
                         int32_t(description.y + description.height)};
    // Subpixel masks use four bytes per pixel and the others one, without row padding: a width of
    // 10 gives 40 or 10 bytes.
    t_mask->row_bytes =
        description.format == kZtGMaskFormatSubpixel ? description.width * 4 : description.width;
    t_mask->format = description.format;
    r_mask = t_mask;
    return true;
}

void ZtGMaskRelease(ZtGMask* mask)
{
    if (mask == nullptr) return;
    ZtMemoryDeallocate(mask->pixels);
    ZtMemoryDelete(mask);
}
