// Helpers of the codec tests.

#include "tests/support/codec_test_support.h"

// Decodes images through the engine's loaders, and builds the encoded input with libpng, libjpeg
// and giflib. Decoding sniffs the format, creates the loader, then reads geometry, metadata, hot
// spot and frames, stopping at the first step that fails. The record passed in must hold no frames
// yet, as it takes over the new bitmaps. The PNG and GIF encoders write to a memory stream
// supplied by ZtTestWrite, while the JPEG one uses libjpeg's memory destination; a reported
// failure gives an empty vector. Where libpng or libjpeg leaves by longjmp, the setjmp sits in a
// separate function and the caller does the cleanup.
bool ZtTestDecode(const std::vector<uint8_t>& bytes, ZtTestDecoded& r_decoded)
{
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    if (t_stream == nullptr) return false;
    ZtImageLoader* t_loader = nullptr;
    bool t_ok = ZtImageSniffFormat(t_stream, r_decoded.format) &&
                ZtImageLoaderCreate(t_stream, r_decoded.format, t_loader);
    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0;
    if (t_ok)
        t_ok = t_loader->GetGeometry(r_decoded.width, r_decoded.height) &&
               t_loader->GetMetadata(r_decoded.metadata) &&
               t_loader->GetHotSpot(r_decoded.x_hot, r_decoded.y_hot) &&
               t_loader->TakeFrames(t_frames, t_count);
    if (t_frames != nullptr) {
        // Copies the frame records, bitmap pointers included, so only the array is freed here; the
        // bitmaps are destroyed with r_decoded.
        r_decoded.frames.assign(t_frames, t_frames + t_count);
        ZtMemoryDeleteArray(t_frames);
    }
    // The loader was created on the stream, so it goes before the stream is closed. Deleting is
    // harmless when no loader was made, as the pointer is then null.
    delete t_loader;
    ZtFileClose(t_stream);
    r_decoded.ok = t_ok;
    return t_ok;
}

bool ZtTestDecodeAndDiscard(const std::vector<uint8_t>& bytes)
{
    ZtTestDecoded t_decoded;
    return ZtTestDecode(bytes, t_decoded);
}

// Lists the pixels row by row from y = 0, so pixel (x, y) is at y * width + x: with width 3, pixel
// (1, 2) is element 7. A null bitmap gives an empty list.
std::vector<uint32_t> ZtTestPixels(const ZtImageBitmap* bitmap)
{
    std::vector<uint32_t> t_pixels;
    if (bitmap == nullptr) return t_pixels;
    for (uint32_t y = 0; y < bitmap->height; y++)
        for (uint32_t x = 0; x < bitmap->width; x++)
            t_pixels.push_back(ZtImageBitmapGetPixel(bitmap, x, y));
    return t_pixels;
}

// Takes pixels in the order ZtTestPixels gives them, and needs at least width * height of them.
// With width 3, element 7 goes to x = 7 % 3 = 1 and y = 7 / 3 = 2. Callers must use the returned
// pointer, which is the one the transparency check answers.
ZtImageBitmap* ZtTestMakeBitmap(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
    ZtImageBitmap* t_bitmap = nullptr;
    if (!ZtImageBitmapCreate(width, height, t_bitmap)) return nullptr;
    for (uint32_t i = 0; i < width * height; i++)
        ZtImageBitmapSetPixel(t_bitmap, i % width, i / width, pixels[i]);
    return ZtImageBitmapCheckTransparency(t_bitmap);
}

#include <csetjmp>

#include <png.h>

namespace {

void ZtTestPngWrite(png_structp png, png_bytep data, png_size_t length)
{
    ZtFileWrite(data, length, 1, static_cast<ZtSystemFileHandle*>(png_get_io_ptr(png)));
}

// Has to exist although it does nothing: given a null flush function, libpng falls back to its
// own, which treats the io pointer as a FILE.
void ZtTestPngFlush(png_structp) {}

bool ZtTestPngEncodeArmed(png_structp png, png_infop info, const ZtTestPngSpec* spec,
                          ZtSystemFileHandle* stream)
{
    // A libpng error in any call below lands here and returns false. The function works on
    // pointers owned by the caller, which can therefore destroy both structures on either path.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, stream, ZtTestPngWrite, ZtTestPngFlush);
    png_set_IHDR(png, info, spec->width, spec->height, spec->bit_depth, spec->color_type,
                 spec->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color t_palette[256];
    size_t t_entries = spec->palette.size() / 3;
    for (size_t i = 0; i < t_entries && i < 256; i++)
        t_palette[i] = {spec->palette[i * 3], spec->palette[i * 3 + 1], spec->palette[i * 3 + 2]};
    if (t_entries != 0) png_set_PLTE(png, info, t_palette, int(t_entries));
    if (!spec->trns_alphas.empty())
        png_set_tRNS(png, info, spec->trns_alphas.data(), int(spec->trns_alphas.size()), nullptr);
    // Zero is a valid transparent grey, so a negative value means none; the same holds for
    // phys_unit, where 0 is a legal unit.
    if (spec->trns_gray >= 0) {
        png_color_16 t_color = {};
        t_color.gray = png_uint_16(spec->trns_gray);
        png_set_tRNS(png, info, nullptr, 0, &t_color);
    }
    if (spec->phys_unit >= 0) png_set_pHYs(png, info, spec->phys_x, spec->phys_x, spec->phys_unit);
    if (spec->gamma > 0) png_set_gAMA(png, info, spec->gamma);
    if (!spec->icc_profile.empty())
        png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, spec->icc_profile.data(),
                     png_uint_32(spec->icc_profile.size()));
    png_write_info(png, info);
    // Rows are packed and rounded up to whole bytes: 5 grey pixels of 4 bits are 20 bits, so each
    // row takes 3 bytes in spec->rows.
    size_t t_row_bytes = png_get_rowbytes(png, info);
    int t_passes = png_set_interlace_handling(png);
    // Adam7 needs 7 passes and a plain image 1. Each pass is given every full-width row, and
    // libpng picks out the pixels that belong to it.
    for (int t_pass = 0; t_pass < t_passes; t_pass++)
        for (uint32_t y = 0; y < spec->height; y++)
            png_write_row(png, const_cast<png_bytep>(spec->rows.data()) + y * t_row_bytes);
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<uint8_t> ZtTestEncodePng(const ZtTestPngSpec& spec)
{
    return ZtTestWrite([&](ZtSystemFileHandle* stream) {
        png_structp t_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop t_info = png_create_info_struct(t_png);
        bool t_ok = ZtTestPngEncodeArmed(t_png, t_info, &spec, stream);
        png_destroy_write_struct(&t_png, &t_info);
        return t_ok;
    });
}

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The manager must stay the first member: ZtTestJpegExit gets only the manager's address from
// info->err and casts it back to the whole record to reach jump.
struct ZtTestJpegErrors
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. An error handler must not return to
// the library, hence the jump.
void ZtTestJpegExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<ZtTestJpegErrors*>(info->err)->jump, 1);
}

bool ZtTestJpegEncodeArmed(jpeg_compress_struct* info, ZtTestJpegErrors* errors, const ZtTestJpegSpec* spec,
                           unsigned char** buffer, unsigned long* length)
{
    // Set before jpeg_create_compress, which keeps err while clearing the rest of the structure
    // and may itself report an error.
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = ZtTestJpegExit;
    if (setjmp(errors->jump)) return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, buffer, length);
    info->image_width = spec->width;
    info->image_height = spec->height;
    info->input_components = spec->components;
    info->in_color_space = spec->components == 1 ? JCS_GRAYSCALE : spec->components == 3 ? JCS_RGB : JCS_CMYK;
    // Derives its defaults from the input colour space, so that is set above, and everything it
    // would overwrite, such as quality and density, is set below.
    jpeg_set_defaults(info);
    if (spec->components == 4) {
        jpeg_set_colorspace(info, JCS_CMYK);
        // Comes after jpeg_set_colorspace, which turns the Adobe marker on for CMYK and would undo
        // a false set earlier.
        info->write_Adobe_marker = spec->adobe;
    }
    jpeg_set_quality(info, 100, TRUE);
    // The scan script depends on the component count and colour space, so both must be final by
    // now.
    if (spec->progressive) jpeg_simple_progression(info);
    info->density_unit = UINT8(spec->density_unit);
    info->X_density = spec->x_density;
    info->Y_density = spec->x_density;
    jpeg_start_compress(info, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline.
    for (const auto& t_marker : spec->markers)
        jpeg_write_marker(info, t_marker.first, t_marker.second.data(), unsigned(t_marker.second.size()));
    size_t t_row_bytes = size_t(spec->width) * spec->components;
    while (info->next_scanline < info->image_height) {
        // next_scanline is advanced by jpeg_write_scanlines. With width 8 and 3 components a row
        // is 24 bytes, so row 2 starts at byte 48.
        JSAMPROW t_row = const_cast<JSAMPROW>(spec->samples.data() + info->next_scanline * t_row_bytes);
        jpeg_write_scanlines(info, &t_row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

std::vector<uint8_t> ZtTestEncodeJpeg(const ZtTestJpegSpec& spec)
{
    jpeg_compress_struct t_info = {};
    ZtTestJpegErrors t_errors = {};
    unsigned char* t_buffer = nullptr;
    unsigned long t_length = 0;
    bool t_ok = ZtTestJpegEncodeArmed(&t_info, &t_errors, &spec, &t_buffer, &t_length);
    jpeg_destroy_compress(&t_info);
    std::vector<uint8_t> t_bytes;
    if (t_ok) t_bytes.assign(t_buffer, t_buffer + t_length);
    free(t_buffer);
    return t_bytes;
}

std::vector<uint8_t> ZtTestExifOrientation(uint16_t orientation, bool little_endian)
{
    auto put16 = [&](std::vector<uint8_t>& bytes, uint32_t value) {
        if (little_endian) {
            bytes.push_back(uint8_t(value));
            bytes.push_back(uint8_t(value >> 8));
        } else {
            bytes.push_back(uint8_t(value >> 8));
            bytes.push_back(uint8_t(value));
        }
    };
    std::vector<uint8_t> t_bytes = {'E', 'x', 'i', 'f', 0, 0};
    t_bytes.push_back(little_endian ? 'I' : 'M');
    t_bytes.push_back(little_endian ? 'I' : 'M');
    put16(t_bytes, 42);
    // A 32-bit offset written as two halves, low half first for little endian: 08 00 00 00 against
    // 00 00 00 08. It counts from the byte order mark, not from "Exif", and leads to the directory
    // that follows directly.
    if (little_endian) {
        put16(t_bytes, 8);
        put16(t_bytes, 0);
    } else {
        put16(t_bytes, 0);
        put16(t_bytes, 8);
    }
    put16(t_bytes, 1);     // one entry
    put16(t_bytes, 0x112); // orientation
    put16(t_bytes, 3);     // short
    if (little_endian) {
        put16(t_bytes, 1);
        put16(t_bytes, 0);
    } else {
        put16(t_bytes, 0);
        put16(t_bytes, 1);
    }
    // A short fills the first two bytes of the four-byte value field in either byte order, so the
    // padding follows it.
    put16(t_bytes, orientation);
    put16(t_bytes, 0);
    for (int i = 0; i < 4; i++)
        t_bytes.push_back(0); // no next directory
    return t_bytes;
}

#include <gif_lib.h>

namespace {

int ZtTestGifWrite(GifFileType* gif, const GifByteType* bytes, int count)
{
    // ZtFileWrite answers 0 on success, whereas giflib expects the number of bytes written and
    // takes any other number as a failure.
    return ZtFileWrite(bytes, uint64_t(count), 1, static_cast<ZtSystemFileHandle*>(gif->UserData)) == 0
               ? count
               : 0;
}

ColorMapObject* ZtTestGifMap(const std::vector<uint8_t>& colours)
{
    if (colours.empty()) return nullptr;
    int t_entries = int(colours.size() / 3), t_size = 2;
    // giflib makes maps only with a power of two entries, so 5 colours give a map of 8 whose last
    // three are black. No colours at all give null, meaning no map.
    while (t_size < t_entries)
        t_size *= 2;
    ColorMapObject* t_map = GifMakeMapObject(t_size, nullptr);
    for (int i = 0; i < t_size; i++)
        t_map->Colors[i] = i < t_entries
                               ? GifColorType{colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]}
                               : GifColorType{0, 0, 0};
    return t_map;
}

} // namespace

std::vector<uint8_t> ZtTestEncodeGif(const ZtTestGifSpec& spec)
{
    return ZtTestWrite([&](ZtSystemFileHandle* stream) {
        int t_error = 0;
        GifFileType* t_gif = EGifOpen(stream, ZtTestGifWrite, &t_error);
        if (t_gif == nullptr) return false;
        EGifSetGifVersion(t_gif, true);
        ColorMapObject* t_global = ZtTestGifMap(spec.global_map);
        bool t_ok =
            EGifPutScreenDesc(t_gif, spec.width, spec.height,
                              t_global != nullptr ? t_global->BitsPerPixel : 1, 0, t_global) == GIF_OK;
        // After a failure the loop still runs on, but the t_ok tests skip the encoding and only
        // the maps are made and freed.
        for (const ZtTestGifFrame& t_frame : spec.frames) {
            if (t_ok && t_frame.control) {
                GraphicsControlBlock t_block = {t_frame.disposal, false, t_frame.delay, t_frame.transparent};
                GifByteType t_bytes[4];
                EGifGCBToExtension(&t_block, t_bytes);
                // The control block applies to the image that follows it, so it is written before
                // the image descriptor.
                t_ok = EGifPutExtension(t_gif, GRAPHICS_EXT_FUNC_CODE, 4, t_bytes) == GIF_OK;
            }
            ColorMapObject* t_local = ZtTestGifMap(t_frame.local_map);
            if (t_ok)
                t_ok = EGifPutImageDesc(t_gif, t_frame.left, t_frame.top, t_frame.width, t_frame.height,
                                        t_frame.interlace, t_local) == GIF_OK;
            // Interlaced rows are stored in four passes. For height 10 they are 0 and 8, then 4,
            // then 2 and 6, then 1, 3, 5, 7 and 9.
            static const int kStarts[] = {0, 4, 2, 1}, kSteps[] = {8, 8, 4, 2};
            if (t_frame.interlace) {
                for (int t_pass = 0; t_ok && t_pass < 4; t_pass++)
                    for (int y = kStarts[t_pass]; t_ok && y < t_frame.height; y += kSteps[t_pass])
                        t_ok =
                            EGifPutLine(t_gif,
                                        const_cast<GifPixelType*>(t_frame.indexes.data()) + y * t_frame.width,
                                        t_frame.width) == GIF_OK;
            } else {
                for (int y = 0; t_ok && y < t_frame.height; y++)
                    t_ok = EGifPutLine(t_gif,
                                       const_cast<GifPixelType*>(t_frame.indexes.data()) + y * t_frame.width,
                                       t_frame.width) == GIF_OK;
            }
            GifFreeMapObject(t_local);
            // The encoder keeps its copy of a local map as the current image's and would lose it when
            // the next image has none.
            GifFreeMapObject(t_gif->Image.ColorMap);
            // Closing the file frees the current image's map too, so the pointer must not keep the
            // one just freed.
            t_gif->Image.ColorMap = nullptr;
        }
        // Closing writes the end of the file, so it can still fail and spoil the result. It runs
        // even after an earlier error because it also releases t_gif.
        if (EGifCloseFile(t_gif, &t_error) != GIF_OK) t_ok = false;
        GifFreeMapObject(t_global);
        return t_ok;
    });
}
