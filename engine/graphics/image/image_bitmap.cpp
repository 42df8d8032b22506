// Image bitmaps: creation, transparency hints, pixel and region copies, premultiplication, the
// graphics-layer conversions and the raw-buffer mask helpers.

#include "engine/graphics/image/image_bitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// Creates, copies, clips and converts rasters of 32-bit pixels, and applies or extracts masks on
// raw buffers. Bitmap functions reach pixels row by row through the stride, so they also work on
// bitmaps wrapped around a raster whose rows are padded. The has_mask and has_alpha hints steer
// the work: copies between two bitmaps without a mask skip the alpha scan, and premultiplying a
// bitmap without a mask does nothing. ZtImageBitmapCheckTransparency recomputes both hints from
// the pixels and is called after copies that may have changed them. The mask helpers take bare
// pointers and touch no hints.
uint32_t* ZtImageBitmapRow(const ZtImageBitmap* bitmap, uint32_t y)
{
    // The stride counts bytes, so the step to row y is made on a byte pointer and only the result
    // is a pixel pointer.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                       size_t(y) * bitmap->stride);
}

// c × a / 255 rounded, on all three colour channels at once; the alpha is kept.
uint32_t ZtImagePixelPremultiply(uint32_t pixel)
{
    return ZtGPixelPremultiply(pixel);
}

// Each colour channel becomes channel × 255 / alpha, rounded down: channel 64 at alpha 128 gives
// 127. In valid premultiplied data no channel exceeds alpha. For one that does, saturate decides:
// channel 150 at alpha 100 gives 255 when saturating, otherwise 382, of which the low eight bits,
// 126, are kept.
uint32_t ZtImagePixelUnpremultiply(uint32_t pixel, bool saturate)
{
    uint32_t t_alpha = pixel >> 24;
    if (t_alpha == 255) return pixel;
    // Must come before the division below, which would otherwise divide by zero.
    if (t_alpha == 0) return 0;
    uint32_t t_result = t_alpha << 24;
    for (int t_shift = 0; t_shift < 24; t_shift += 8) {
        uint32_t t_channel = (pixel >> t_shift) & 0xFF;
        // The mask keeps an oversized quotient from spilling into the next channel or the alpha.
        uint32_t t_value = saturate && t_channel > t_alpha ? 255 : (t_channel * 255 / t_alpha) & 0xFF;
        t_result |= t_value << t_shift;
    }
    return t_result;
}

// Rounds the stride down to a multiple of 4 before use, so a stride of 4099 steps 4096 bytes per
// row and rows stay aligned with each other.
uint32_t* ZtImageBufferRow(void* pixels, uint32_t stride, uint32_t y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * (stride & ~3u));
}

const uint32_t* ZtImageBufferRow(const void* pixels, uint32_t stride, uint32_t y)
{
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                             size_t(y) * (stride & ~3u));
}

bool ZtImageBytesBeginWith(const void* bytes, size_t length, const char* signature, size_t signature_length)
{
    // The length is compared first, so memcmp never reads beyond data shorter than the signature.
    return bytes != nullptr && length >= signature_length &&
           std::memcmp(bytes, signature, signature_length) == 0;
}

} // namespace

// On failure r_bitmap is left untouched and nothing stays allocated. The stride is exactly width ×
// 4, without padding.
bool ZtImageBitmapCreate(uint32_t width, uint32_t height, ZtImageBitmap*& r_bitmap)
{
    // Keeps width × 4 within 32 bits: the largest width let through, 1073741823, gives a stride of
    // 4294967292.
    if (width > UINT32_MAX / 4) return false;
    uint32_t t_stride = width * 4;
    // Tests stride × height by division, as the product itself could wrap where size_t has 32
    // bits. A height of 0 is let through first to avoid dividing by it.
    if (height != 0 && t_stride > SIZE_MAX / height) return false;
    ZtImageBitmap* t_bitmap;
    if (!ZtMemoryNew(t_bitmap)) return false;
    void* t_pixels;
    if (!ZtMemoryAllocate(size_t(t_stride) * height, t_pixels)) {
        ZtMemoryDelete(t_bitmap);
        return false;
    }
    t_bitmap->width = width;
    t_bitmap->height = height;
    t_bitmap->stride = t_stride;
    t_bitmap->pixels = static_cast<uint32_t*>(t_pixels);
    r_bitmap = t_bitmap;
    return true;
}

// Frees the pixels as well as the structure, so it suits only bitmaps that own their pixels, not
// ones filled in by ZtImageBitmapFromRaster.
void ZtImageBitmapDestroy(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return;
    ZtMemoryDeallocate(bitmap->pixels);
    ZtMemoryDelete(bitmap);
}

bool ZtImageBitmapCopy(const ZtImageBitmap* bitmap, ZtImageBitmap*& r_copy)
{
    if (bitmap == nullptr) return false;
    ZtImageBitmap* t_copy;
    if (!ZtImageBitmapCreate(bitmap->width, bitmap->height, t_copy)) return false;
    // Copied row by row because the source may have a wider stride than the tightly packed copy.
    ZtImageBitmapCopyRows(bitmap->height, bitmap->width * 4, bitmap->pixels, bitmap->stride, t_copy->pixels,
                          t_copy->stride);
    // The pixels are identical, so the hints carry over without a scan.
    t_copy->has_mask = bitmap->has_mask;
    t_copy->has_alpha = bitmap->has_alpha;
    r_copy = t_copy;
    return true;
}

bool ZtImageBitmapCopyRect(const ZtImageBitmap* bitmap, const ZtRectangle& rectangle, ZtImageBitmap*& r_copy)
{
    if (bitmap == nullptr) return false;
    // A rectangle covering the whole bitmap takes the plain copy, which needs neither clipping nor
    // an alpha scan.
    if (rectangle.x == 0 && rectangle.y == 0 && rectangle.width == bitmap->width &&
        rectangle.height == bitmap->height)
        return ZtImageBitmapCopy(bitmap, r_copy);
    ZtImageBitmap* t_copy;
    if (!ZtImageBitmapCreate(rectangle.width, rectangle.height, t_copy)) return false;
    ZtImageBitmapCopyRegion(bitmap, t_copy, rectangle.x, rectangle.y, 0, 0, rectangle.width,
                            rectangle.height);
    if (bitmap->has_mask) ZtImageBitmapCheckTransparency(t_copy);
    r_copy = t_copy;
    return true;
}

// Rebuilds both hints from the pixels and returns its argument, null included. An opaque bitmap or
// one with only alphas 0 and 255 is scanned to the end; the first alpha in between settles both
// hints and ends the scan.
ZtImageBitmap* ZtImageBitmapCheckTransparency(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return bitmap;
    bitmap->has_mask = false;
    bitmap->has_alpha = false;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* t_row = ZtImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t t_alpha = t_row[x] >> 24;
            if (t_alpha == 255) continue;
            // Set before the test for partial alpha, so the early return below leaves both hints
            // true.
            bitmap->has_mask = true;
            if (t_alpha != 0) {
                bitmap->has_alpha = true;
                return bitmap;
            }
        }
    }
    return bitmap;
}

bool ZtImageBitmapHasMask(const ZtImageBitmap* bitmap)
{
    return bitmap != nullptr && bitmap->has_mask;
}

bool ZtImageBitmapHasTransparency(const ZtImageBitmap* bitmap, bool& r_has_alpha)
{
    if (bitmap == nullptr) return false;
    r_has_alpha = bitmap->has_alpha;
    return bitmap->has_mask;
}

uint32_t ZtImageBitmapGetPixel(const ZtImageBitmap* bitmap, uint32_t x, uint32_t y)
{
    if (bitmap == nullptr || x >= bitmap->width || y >= bitmap->height) return 0;
    return ZtImageBitmapRow(bitmap, y)[x];
}

void ZtImageBitmapSetPixel(ZtImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t pixel)
{
    ZtImageBitmapRow(bitmap, y)[x] = pixel;
}

void ZtImageBitmapClear(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return;
    std::memset(bitmap->pixels, 0, size_t(bitmap->stride) * bitmap->height);
    bitmap->has_mask = true;
}

void ZtImageBitmapClearRect(ZtImageBitmap* bitmap, const ZtRectangle& rectangle)
{
    if (bitmap == nullptr) return;
    for (uint32_t y = 0; y < rectangle.height; y++)
        std::memset(ZtImageBitmapRow(bitmap, uint32_t(rectangle.y + int32_t(y))) + rectangle.x, 0,
                    size_t(rectangle.width) * 4);
    bitmap->has_mask = true;
}

void ZtImageBitmapFill(ZtImageBitmap* bitmap, uint32_t pixel)
{
    if (bitmap == nullptr) return;
    for (uint32_t y = 0; y < bitmap->height; y++)
        std::fill_n(ZtImageBitmapRow(bitmap, y), bitmap->width, pixel);
}

// Overwrites the alpha of every pixel but keeps the colour bits, even under a clear bit:
// 0xFF123456 becomes 0x00123456. ZtImageMaskApplyBits differs in zeroing the whole pixel.
void ZtImageBitmapApplyMask(ZtImageBitmap* bitmap, const uint8_t* bits, uint32_t bits_stride)
{
    if (bitmap == nullptr) return;
    bool t_some_clear = false;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = ZtImageBitmapRow(bitmap, y);
        const uint8_t* t_bits = bits + size_t(y) * bits_stride;
        for (uint32_t x = 0; x < bitmap->width; x++) {
            // x >> 3 picks the byte and x & 7 the bit from the top: pixel 10 is tested with 0x20
            // in byte 1.
            if (t_bits[x >> 3] & (0x80 >> (x & 7))) {
                t_row[x] |= 0xFF000000;
            } else {
                t_row[x] &= 0x00FFFFFF;
                t_some_clear = true;
            }
        }
    }
    // Every alpha is now 0 or 255, so the hints follow from whether a clear bit was met and no
    // rescan is needed.
    bitmap->has_mask = t_some_clear;
    bitmap->has_alpha = false;
}

// Copies pixels without blending, limiting the size to what both bitmaps hold. With source_x -3,
// destination_x 10 and width 20, reading starts at column 0 and up to 20 pixels still land from
// column 10. ZtImageBitmapCopyArea instead drops the three outside columns. Returns the
// destination whether or not anything was copied.
ZtImageBitmap* ZtImageBitmapCopyRegion(const ZtImageBitmap* source, ZtImageBitmap* destination,
                                       int32_t source_x, int32_t source_y, int32_t destination_x,
                                       int32_t destination_y, uint32_t width, uint32_t height)
{
    if (source == nullptr || destination == nullptr) return destination;
    // Negative coordinates are taken as 0 without moving the other rectangle.
    uint32_t t_sx = uint32_t(std::max(source_x, 0)), t_sy = uint32_t(std::max(source_y, 0));
    uint32_t t_dx = uint32_t(std::max(destination_x, 0)), t_dy = uint32_t(std::max(destination_y, 0));
    // Origins at or past an edge stop here, since the unsigned subtractions below would wrap
    // around to huge sizes.
    if (t_sx >= source->width || t_sy >= source->height || t_dx >= destination->width ||
        t_dy >= destination->height)
        return destination;
    uint32_t t_width = std::min({width, source->width - t_sx, destination->width - t_dx});
    uint32_t t_height = std::min({height, source->height - t_sy, destination->height - t_dy});
    for (uint32_t y = 0; y < t_height; y++)
        std::memmove(ZtImageBitmapRow(destination, t_dy + y) + t_dx,
                     ZtImageBitmapRow(source, t_sy + y) + t_sx, size_t(t_width) * 4);
    // If neither side has a mask, all the pixels are opaque before and after, and the scan can be
    // skipped. A masked destination is rescanned too, as the copy may have covered its last
    // transparent pixel.
    if (source->has_mask || destination->has_mask) ZtImageBitmapCheckTransparency(destination);
    return destination;
}

// Keeps each source pixel paired with its destination pixel while clipping. With source_x -3,
// destination_x 10 and width 20, columns 0 to 16 of the source land at 13 to 29, given room on
// both sides.
void ZtImageBitmapCopyArea(ZtImageBitmap* destination, const ZtImageBitmap* source, int32_t destination_x,
                           int32_t destination_y, int32_t source_x, int32_t source_y, uint32_t width,
                           uint32_t height)
{
    if (source == nullptr || destination == nullptr) return;
    // Clipping moves both rectangles together, first against the source and then the destination.
    int64_t t_sx = source_x, t_sy = source_y, t_dx = destination_x, t_dy = destination_y;
    // Sizes are signed 64-bit so that clipping can take them below zero and coordinate sums cannot
    // overflow.
    int64_t t_width = width, t_height = height;
    // Cuts one axis against one bitmap: the part before 0 is taken off the size and the other
    // origin moves by the same amount, then the far end is limited.
    auto t_clip = [&](int64_t& r_near, int64_t& r_other, int64_t& r_size, int64_t limit) {
        if (r_near < 0) {
            r_size += r_near;
            r_other -= r_near;
            r_near = 0;
        }
        r_size = std::min(r_size, limit - r_near);
    };
    t_clip(t_sx, t_dx, t_width, source->width);
    t_clip(t_sy, t_dy, t_height, source->height);
    // Clipping to the destination may move the source origin forward, but the size shrinks
    // equally, so the range already fitted to the source stays inside it.
    t_clip(t_dx, t_sx, t_width, destination->width);
    t_clip(t_dy, t_sy, t_height, destination->height);
    // Both sizes are tested before the loop because a negative width converted to size_t would be
    // enormous.
    if (t_width <= 0 || t_height <= 0) return;
    for (int64_t y = 0; y < t_height; y++)
        std::memmove(ZtImageBitmapRow(destination, uint32_t(t_dy + y)) + t_dx,
                     ZtImageBitmapRow(source, uint32_t(t_sy + y)) + t_sx, size_t(t_width) * 4);
    if (source->has_mask || destination->has_mask) ZtImageBitmapCheckTransparency(destination);
}

void ZtImageBitmapSetRect(ZtImageBitmap* bitmap, const ZtRectangle& rectangle, const void* pixels,
                          uint32_t stride)
{
    if (bitmap == nullptr) return;
    ZtImageBitmapCopyRows(rectangle.height, rectangle.width * 4u, pixels, stride,
                          ZtImageBitmapRow(bitmap, uint32_t(rectangle.y)) + rectangle.x, bitmap->stride);
    // The incoming pixels have unknown alpha and may replace the last transparent ones, so the
    // scan runs regardless of the old hints.
    ZtImageBitmapCheckTransparency(bitmap);
}

// Nothing is clipped here: the rectangle must lie inside the bitmap, and the buffer must have room
// for every row. The pixels are copied straight, not premultiplied.
void ZtImageBitmapCopyRectToBuffer(const ZtImageBitmap* bitmap, uint32_t x, uint32_t y, uint32_t width,
                                   uint32_t height, uint32_t buffer_stride, void* buffer)
{
    ZtImageBitmapCopyRows(height, width * 4, ZtImageBitmapRow(bitmap, y) + x, bitmap->stride, buffer,
                          buffer_stride);
}

// Strides and row_length are in bytes. Bytes between row_length and the destination stride are
// left alone. Rows go through memcpy, so source and destination must not overlap.
void ZtImageBitmapCopyRows(uint32_t rows, uint32_t row_length, const void* source, uint32_t source_stride,
                           void* destination, uint32_t destination_stride)
{
    const uint8_t* t_from = static_cast<const uint8_t*>(source);
    uint8_t* t_to = static_cast<uint8_t*>(destination);
    for (uint32_t y = 0; y < rows; y++)
        std::memcpy(t_to + size_t(y) * destination_stride, t_from + size_t(y) * source_stride, row_length);
}

// With x -2 and width 10, two buffer pixels in each row are skipped and at most eight are written,
// from bitmap column 0. Buffer pixels outside the bitmap keep their contents, so a caller needing
// them blank clears the buffer beforehand.
void ZtImageBitmapCopyRectPremultiplied(const ZtImageBitmap* bitmap, int32_t x, int32_t y, uint32_t width,
                                        uint32_t height, uint32_t buffer_stride, void* buffer)
{
    if (bitmap == nullptr) return;
    int64_t t_x = x, t_y = y, t_width = width, t_height = height;
    int64_t t_skip_x = 0, t_skip_y = 0;
    if (t_x < 0) {
        t_skip_x = -t_x;
        t_width += t_x;
        t_x = 0;
    }
    if (t_y < 0) {
        t_skip_y = -t_y;
        t_height += t_y;
        t_y = 0;
    }
    // The far edge is cut after the negative origin was folded into the size, so the limit is
    // measured from the final start.
    t_width = std::min<int64_t>(t_width, int64_t(bitmap->width) - t_x);
    t_height = std::min<int64_t>(t_height, int64_t(bitmap->height) - t_y);
    if (t_width <= 0 || t_height <= 0) return;
    for (int64_t row = 0; row < t_height; row++) {
        const uint32_t* t_from = ZtImageBitmapRow(bitmap, uint32_t(t_y + row)) + t_x;
        uint32_t* t_to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(buffer) +
                                                     size_t(t_skip_y + row) * buffer_stride) +
                         t_skip_x;
        for (int64_t column = 0; column < t_width; column++)
            t_to[column] = ZtImagePixelPremultiply(t_from[column]);
    }
}

// The structure does not record whether its pixels are premultiplied. The caller must keep track,
// as a second call would scale partly transparent colours again.
void ZtImageBitmapPremultiply(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr || !bitmap->has_mask) return;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = ZtImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            t_row[x] = ZtImagePixelPremultiply(t_row[x]);
    }
}

// Uses the wrapping form, so it expects channels no larger than their alpha;
// ZtImageBitmapUnpremultiplySaturating also copes with larger ones.
void ZtImageBitmapUnpremultiply(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr || !bitmap->has_mask) return;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = ZtImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            t_row[x] = ZtImagePixelUnpremultiply(t_row[x], false);
    }
}

// Unlike ZtImageBitmapUnpremultiply, this visits the pixels whatever has_mask says.
void ZtImageBitmapUnpremultiplySaturating(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = ZtImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            t_row[x] = ZtImagePixelUnpremultiply(t_row[x], true);
    }
}

// Lowers each colour channel to at most the alpha, the bound that premultiplied pixels must meet:
// 0x80FF4020 becomes 0x80804020. No channel is scaled.
void ZtImageBitmapClampToAlpha(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr || !bitmap->has_mask) return;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = ZtImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t t_pixel = t_row[x];
            uint32_t t_alpha = t_pixel >> 24;
            uint32_t t_result = t_alpha << 24;
            for (int t_shift = 0; t_shift < 24; t_shift += 8)
                t_result |= std::min((t_pixel >> t_shift) & 0xFF, t_alpha) << t_shift;
            t_row[x] = t_result;
        }
    }
}

// The raster borrows the bitmap's pixels, so the bitmap must outlive its use. The bitmap must not
// be null. The premultiplied argument only labels the pixels, without converting them, and has no
// effect when has_mask is clear.
ZtGRaster& ZtImageBitmapToRaster(ZtGRaster& r_raster, const ZtImageBitmap* bitmap, bool premultiplied)
{
    r_raster.format = !bitmap->has_mask ? kZtGRasterFormatOpaque
                      : premultiplied   ? kZtGRasterFormatPremultiplied
                                        : kZtGRasterFormatUnpremultiplied;
    r_raster.width = bitmap->width;
    r_raster.height = bitmap->height;
    r_raster.stride = bitmap->stride;
    r_raster.pixels = bitmap->pixels;
    return r_raster;
}

ZtImageBitmap& ZtImageBitmapFromRaster(ZtImageBitmap& r_bitmap, const ZtGRaster& raster)
{
    r_bitmap.width = raster.width;
    r_bitmap.height = raster.height;
    r_bitmap.stride = raster.stride;
    r_bitmap.pixels = static_cast<uint32_t*>(raster.pixels);
    // Any format other than opaque sets both hints without looking at the pixels;
    // ZtImageBitmapCheckTransparency can narrow them later.
    r_bitmap.has_mask = r_bitmap.has_alpha = raster.format != kZtGRasterFormatOpaque;
    return r_bitmap;
}

bool ZtImageBitmapCopyAsGImage(const ZtImageBitmap* bitmap, bool premultiplied, ZtGImageRef& r_image)
{
    if (bitmap == nullptr) return false;
    ZtGRaster t_raster;
    return ZtGImageCreateWithRaster(ZtImageBitmapToRaster(t_raster, bitmap, premultiplied), r_image);
}

bool ZtImageBitmapFrameToGImage(ZtBitmapFrame& frame, bool premultiplied, ZtGImageRef& r_image)
{
    if (frame.bitmap == nullptr) return false;
    ZtGRaster t_raster;
    if (!ZtGImageCreateWithRasterAndRelease(ZtImageBitmapToRaster(t_raster, frame.bitmap, premultiplied),
                                            r_image))
        return false;
    // Only the structure is freed. ZtImageBitmapDestroy would also free the pixels, which now
    // belong to the image.
    ZtMemoryDelete(frame.bitmap);
    frame.bitmap = nullptr;
    return true;
}

// Only the low three bits of first_bit count, so bits must already point at the byte holding the
// first pixel. With first_bit 5 and width 10, three bits come from the first byte and seven from
// the next.
void ZtImageMaskApplyBits(void* pixels, uint32_t stride, const uint8_t* bits, uint32_t bits_stride,
                          uint32_t first_bit, uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; y++) {
        uint32_t* t_row = ZtImageBufferRow(pixels, stride, y);
        const uint8_t* t_bits = bits + size_t(y) * bits_stride;
        uint32_t t_byte = *t_bits;
        uint32_t t_bit = first_bit & 7;
        for (uint32_t x = 0; x < width; x++) {
            if (t_byte & (0x80 >> t_bit))
                t_row[x] |= 0xFF000000;
            else
                t_row[x] = 0;
            // The next byte is read only when the row goes on, so a row never reads past its bits.
            if (++t_bit == 8 && x + 1 < width) {
                t_byte = *++t_bits;
                t_bit = 0;
            }
        }
    }
}

// A bit is set only for an alpha strictly above the threshold: with 127, alpha 128 sets it and 127
// does not, while 255 sets none.
void ZtImageMaskFromAlpha(const void* pixels, uint32_t stride, uint8_t* bits, uint32_t bits_stride,
                          uint32_t width, uint32_t height, uint8_t threshold)
{
    for (uint32_t y = 0; y < height; y++) {
        const uint32_t* t_row = ZtImageBufferRow(pixels, stride, y);
        uint8_t* t_bits = bits + size_t(y) * bits_stride;
        uint8_t t_byte = 0;
        for (uint32_t x = 0; x < width; x++) {
            if ((t_row[x] >> 24) > threshold) t_byte |= uint8_t(0x80 >> (x & 7));
            if ((x & 7) == 7) {
                *t_bits++ = t_byte;
                t_byte = 0;
            }
        }
        // Writes the last, partly filled byte, its unused low bits 0: an opaque row of width 10
        // gives 0xFF, 0xC0. For widths divisible by 8 the pointer is already past the row's last
        // byte and must not be written.
        if (width & 7) *t_bits = t_byte;
    }
}

// The plane value replaces the pixel's own alpha, and the colours are scaled by it, so opaque
// input comes out premultiplied. Values 0 and 255 need no scaling.
void ZtImageMaskApplyAlpha(void* pixels, uint32_t stride, const uint8_t* plane, uint32_t plane_stride,
                           uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; y++) {
        uint32_t* t_row = ZtImageBufferRow(pixels, stride, y);
        const uint8_t* t_plane = plane + size_t(y) * plane_stride;
        for (uint32_t x = 0; x < width; x++) {
            uint32_t t_value = t_plane[x];
            if (t_value == 0)
                t_row[x] = 0;
            else if (t_value == 255)
                t_row[x] |= 0xFF000000;
            else
                t_row[x] = (ZtGPixelScale(t_row[x], uint8_t(t_value)) & 0x00FFFFFF) | (t_value << 24);
        }
    }
}

void ZtImageMaskExtractAlpha(const void* pixels, uint32_t stride, uint8_t* plane, uint32_t plane_stride,
                             uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; y++) {
        const uint32_t* t_row = ZtImageBufferRow(pixels, stride, y);
        uint8_t* t_plane = plane + size_t(y) * plane_stride;
        for (uint32_t x = 0; x < width; x++)
            t_plane[x] = uint8_t(t_row[x] >> 24);
    }
}

// For a null bitmap the bits are left as they were.
void ZtImageBitmapToMaskBits(const ZtImageBitmap* bitmap, uint8_t* bits, uint32_t bits_stride,
                             uint8_t threshold)
{
    if (bitmap != nullptr)
        ZtImageMaskFromAlpha(bitmap->pixels, bitmap->stride, bits, bits_stride, bitmap->width, bitmap->height,
                             threshold);
}

bool ZtImageDataIsJpeg(const void* bytes, size_t length)
{
    // Requiring more than 8 bytes also keeps the read of the fourth byte below within the data.
    if (length <= 8 || !ZtImageBytesBeginWith(bytes, length, "\xFF\xD8\xFF", 3)) return false;
    uint8_t t_fourth = static_cast<const uint8_t*>(bytes)[3];
    return t_fourth == 0xDB || t_fourth == 0xE0;
}

bool ZtImageDataIsPng(const void* bytes, size_t length)
{
    return ZtImageBytesBeginWith(bytes, length, "\x89PNG\r\n\x1A\n", 8);
}

bool ZtImageDataIsGif(const void* bytes, size_t length)
{
    return length > 5 && (ZtImageBytesBeginWith(bytes, length, "GIF87a", 6) ||
                          ZtImageBytesBeginWith(bytes, length, "GIF89a", 6));
}
