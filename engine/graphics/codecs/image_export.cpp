// Image export and paint compression.

#include "engine/graphics/codecs/image_export.h"

#include "engine/controls/compressed_bitmap.h"
#include "engine/graphics/codecs/bmp_codec.h"
#include "engine/graphics/codecs/gif_codec.h"
#include "engine/graphics/codecs/jpeg_codec.h"
#include "engine/graphics/codecs/png_codec.h"
#include "engine/graphics/codecs/rle_codec.h"
#include "engine/graphics/codecs/xwd_netpbm_codecs.h"
#include "engine/script/exec_context.h"

// Writes bitmaps out as files and packs edited bitmaps into compressed records. ZtImageExport is
// the entry point for a file: with a palette it maps the pixels to indexes and goes through
// ZtImageIndexedExport, otherwise it goes straight to ZtImageBitmapExport, and afterwards it may
// write a mask to a second stream. The indexed dispatcher expands to 32 bits and falls back on the
// bitmap dispatcher for formats it has no writer for. ZtImageBitmapCompress is a separate path
// that reads the global setting below and runs the GIF, JPEG and PNG writers against a memory
// stream.
uint32_t ZtGlobalPaintCompression = kZtPaintCompressionDefault;

bool ZtImageExportIsRawFormat(uint32_t format)
{
    return (format >= kZtImageExportRaw && format <= kZtImageExportBgra) ||
           format == kZtImageExportRawIndexed;
}

// Code 26 has no case here, so a 32-bit bitmap reaches raw indexes only through a palette in
// ZtImageExport or through ZtImageBitmapWriteRawIndexed.
bool ZtImageBitmapExport(const ZtImageBitmap* bitmap, uint32_t format, bool dither,
                         const ZtImageMetadata* metadata, ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    switch (format) {
    case kZtImageExportGif:
        return ZtImageBitmapWriteGif(bitmap, stream, dither, r_byte_count);
    case kZtImageExportJpeg:
        return ZtImageBitmapWriteJpeg(bitmap, metadata, stream, r_byte_count);
    case kZtImageExportPng:
        return ZtImageBitmapWritePng(bitmap, metadata, stream, r_byte_count);
    case kZtImageExportArgb:
    case kZtImageExportAbgr:
    case kZtImageExportRgba:
    case kZtImageExportBgra:
        return ZtImageBitmapWriteRaw(bitmap, stream, format, r_byte_count);
    case kZtImageExportBmp:
        return ZtImageBitmapWriteBmp(bitmap, stream, r_byte_count);
    case 0: // an object exported without "as" names no format: the fallback
    case kZtImageExportPaint:
    case kZtImageExportSnapshot:
    // Code 17 yields a PPM with its header; headerless pixels come from codes 18 to 21.
    case kZtImageExportRaw:
        return ZtImageBitmapWritePpm(bitmap, stream, r_byte_count);
    default:
        // XBM, XWD, EPS, sounds and movies have no writer here: writing PPM bytes under their name
        // would report a success that produced the wrong file.
        return false;
    }
}

bool ZtImageIndexedExport(const ZtImageIndexed* image, uint32_t format, const ZtImageMetadata* metadata,
                          ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    switch (format) {
    case kZtImageExportGif:
        return ZtIndexedBitmapWriteGif(image, stream, r_byte_count);
    case kZtImageExportPng:
        return ZtImageIndexedWritePng(image, metadata, stream, r_byte_count);
    case kZtImageExportRawIndexed:
        return ZtImageIndexedWriteRaw(image, stream, r_byte_count);
    // The remaining formats take 32-bit pixels, so the indexes are expanded into a temporary
    // bitmap. Dithering is off because the colours were already reduced. The bitmap dispatcher
    // never calls back here, so the fallback cannot loop.
    default: {
        ZtImageBitmap* t_bitmap;
        if (!ZtImageIndexedToBitmap(image, t_bitmap)) return false;
        bool t_ok = ZtImageBitmapExport(t_bitmap, format, false, metadata, stream, r_byte_count);
        ZtImageBitmapDestroy(t_bitmap);
        return t_ok;
    }
    }
}

bool ZtImageExport(const ZtImageBitmap* bitmap, uint32_t format, const ZtImagePaletteSettings* palette,
                   bool dither, const ZtImageMetadata* metadata, ZtSystemFileHandle* stream,
                   ZtSystemFileHandle* mask_stream)
{
    if (bitmap == nullptr) return false;
    // Stays null on the path without a palette, which lets both paths share the one cleanup at the
    // end.
    ZtImageIndexed* t_indexed = nullptr;
    uint32_t t_count = 0;
    bool t_ok;
    if (palette != nullptr && palette->kind != 0) {
        bool t_transparency = format == kZtImageExportGif || format == kZtImageExportPng;
        // The && keeps the writer from running on an image that was never made when the mapping
        // fails.
        t_ok = ZtImageBitmapToIndexed(bitmap, *palette, dither, t_transparency, t_indexed) &&
               ZtImageIndexedExport(t_indexed, format, metadata, stream, t_count);
    } else {
        t_ok = ZtImageBitmapExport(bitmap, format, dither, metadata, stream, t_count);
    }
    // The mask is taken from the original bitmap, not the mapped one, and is written only once the
    // image itself has succeeded.
    if (t_ok && mask_stream != nullptr) t_ok = ZtImageBitmapWritePbmMask(bitmap, mask_stream, t_count);
    ZtImageIndexedDestroy(t_indexed);
    return t_ok;
}

bool ZtImageExportReadMetadata(ZtExecContext& context, ZtArrayRef metadata, ZtImageMetadata& r_metadata)
{
    // Cleared first so that a density left from an earlier use is not taken for this one; the
    // other flags survive. The density field is meaningful only while this flag is set.
    r_metadata.flags &= ~kZtImageMetadataHasDensity;
    ZtValueRef t_value = nullptr;
    double t_density = 0;
    bool t_converted = false;
    if (metadata != nullptr && ZtArrayFetchValue(metadata, false, ZtNAME("density"), t_value) &&
        context.TryConvertToReal(t_value, t_converted, t_density) && t_converted) {
        r_metadata.flags |= kZtImageMetadataHasDensity;
        r_metadata.density = t_density;
    }
    return true;
}

bool ZtImageBitmapWriteRaw(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, uint32_t format,
                           uint32_t& r_byte_count)
{
    // The range check also guards the table below: formats 18 to 21 become rows 0 to 3.
    if (bitmap == nullptr || format < kZtImageExportArgb || format > kZtImageExportBgra) return false;
    void* t_block;
    // The extra byte keeps the request above zero for a bitmap of no width.
    if (!ZtMemoryAllocate(size_t(bitmap->width) * 4 + 1, t_block)) return false;
    uint8_t* t_row = static_cast<uint8_t*>(t_block);
    // Where each of alpha, red, green and blue goes in a pixel's four bytes.
    static const uint8_t kPlaces[4][4] = {{0, 1, 2, 3}, {0, 3, 2, 1}, {3, 0, 1, 2}, {3, 2, 1, 0}};
    const uint8_t* t_place = kPlaces[format - kZtImageExportArgb];
    bool t_ok = true;
    for (uint32_t y = 0; t_ok && y < bitmap->height; y++) {
        // The stride is in bytes while the pointer steps by 32-bit pixels, hence the division by
        // 4.
        const uint32_t* t_pixels = bitmap->pixels + size_t(y) * (bitmap->stride / 4);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t p = t_pixels[x];
            uint8_t* t_out = t_row + 4 * size_t(x);
            // Shifts take the channels out by value, so the output does not depend on the
            // machine's byte order. Pixel 0x80112233 in format 21 uses places 3, 2, 1, 0 and is
            // written as 33 22 11 80.
            t_out[t_place[0]] = uint8_t(p >> 24);
            t_out[t_place[1]] = uint8_t(p >> 16);
            t_out[t_place[2]] = uint8_t(p >> 8);
            t_out[t_place[3]] = uint8_t(p);
        }
        t_ok = ZtFileWrite(t_row, size_t(bitmap->width) * 4, 1, stream) == kZtFileStatusOk;
    }
    ZtMemoryDeallocate(t_block);
    // The count is set only after every row is written; on failure the caller's value is left as
    // it was.
    if (t_ok) r_byte_count = 4 * bitmap->width * bitmap->height;
    return t_ok;
}

bool ZtImageIndexedWriteRaw(const ZtImageIndexed* image, ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    if (image == nullptr) return false;
    // The smallest of four depths that holds the colour count: 2 colours take 1 bit, 5 take 4 bits
    // and 17 take 8.
    uint32_t t_bits = image->color_count <= 2    ? 1
                      : image->color_count <= 4  ? 2
                      : image->color_count <= 16 ? 4
                                                 : 8;
    // Rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2 bytes.
    size_t t_row_size = (size_t(t_bits) * image->width + 7) / 8;
    void* t_block;
    if (!ZtMemoryAllocate(t_row_size + 1, t_block)) return false;
    uint8_t* t_row = static_cast<uint8_t*>(t_block);
    uint32_t t_mask = (1u << t_bits) - 1;
    bool t_ok = true;
    for (uint32_t y = 0; t_ok && y < image->height; y++) {
        const uint8_t* t_indexes = image->indexes + size_t(y) * image->stride;
        // Pixels are OR-ed into the row, so bits of the previous row would show through without
        // this clearing.
        for (size_t i = 0; i < t_row_size; i++)
            t_row[i] = 0;
        for (uint32_t x = 0; x < image->width; x++) {
            size_t t_bit = size_t(x) * t_bits;
            // The first pixel lands in the highest bits. At 2 bits, pixel 5 starts at bit 10: byte
            // 1, shifted left by 8 - 2 - 2 = 4. The mask stops an index that is too large from
            // spilling into its neighbours.
            t_row[t_bit / 8] |= uint8_t((t_indexes[x] & t_mask) << (8 - t_bits - t_bit % 8));
        }
        t_ok = ZtFileWrite(t_row, t_row_size, 1, stream) == kZtFileStatusOk;
    }
    ZtMemoryDeallocate(t_block);
    if (t_ok) r_byte_count = uint32_t(t_row_size * image->height);
    return t_ok;
}

bool ZtImageBitmapWriteRawIndexed(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream,
                                  uint32_t& r_byte_count)
{
    ZtImageIndexed* t_indexed;
    if (!ZtImageIndexedCreateFromBitmap(bitmap, false, t_indexed)) return false;
    bool t_ok = ZtImageIndexedWriteRaw(t_indexed, stream, r_byte_count);
    ZtImageIndexedDestroy(t_indexed);
    return t_ok;
}

bool ZtImageBitmapCompress(const ZtImageBitmap* bitmap, bool dither, ZtCompressedBitmap*& r_record)
{
    if (bitmap == nullptr) return false;
    // Run-length records are made only for bitmaps without partial transparency. With the setting
    // at 6, a bitmap that has it goes on to the default case below and becomes a PNG.
    if (!bitmap->has_alpha && ZtGlobalPaintCompression == 6) return ZtImageBitmapCompressRle(bitmap, r_record);
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryWriter();
    if (t_stream == nullptr) return false;
    uint32_t t_count = 0, t_kind;
    bool t_ok;
    switch (ZtGlobalPaintCompression) {
    case 4:
        t_kind = kZtImageCompressionGif;
        t_ok = ZtImageBitmapWriteGif(bitmap, t_stream, dither, t_count);
        break;
    case 5:
        t_kind = kZtImageCompressionJpeg;
        t_ok = ZtImageBitmapWriteJpeg(bitmap, nullptr, t_stream, t_count);
        break;
    default:
        t_kind = kZtImageCompressionPng;
        t_ok = ZtImageBitmapWritePng(bitmap, nullptr, t_stream, t_count);
        break;
    }
    void* t_bytes = nullptr;
    uint32_t t_length = 0;
    // Runs even when the writer failed, since nothing else here disposes of the stream; any bytes
    // it hands back are then freed below.
    if (ZtFileTakeMemoryBuffer32(t_stream, t_bytes, t_length) != 0) t_ok = false;
    ZtCompressedBitmap* t_record = nullptr;
    if (t_ok) t_ok = ZtCompressedBitmapCreate(t_kind, t_record);
    // The record is the last thing created, so on failure only the bytes remain to be freed.
    if (!t_ok) {
        ZtMemoryDeallocate(t_bytes);
        return false;
    }
    // The record takes over the buffer, which must not be freed here any more.
    t_record->data = static_cast<uint8_t*>(t_bytes);
    t_record->size = t_length;
    r_record = t_record;
    return true;
}
