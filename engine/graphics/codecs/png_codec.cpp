// The PNG loader and writers over libpng. libpng reports fatal errors by a long jump back to the
// function that armed it; no object with a destructor lives across those jumps, and whatever must
// survive one is kept in memory reached through a pointer, never in a local changed after setjmp.

#include "engine/graphics/codecs/png_codec.h"

#include <cmath>
#include <csetjmp>

#include <png.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/codecs/image_limits.h"
#include "foundation/include/zt_foundation.h"

namespace {

// Decodes a PNG stream into one frame of 32-bit pixels and writes bitmaps and indexed images as
// PNG. Loading uses one libpng read struct in two steps: LoadHeader creates it and stops before
// the image data, then LoadFrames allocates the frame and has ReadFrame decode into it, so the
// header must have succeeded first. The stream callbacks report failure through png_error, which
// jumps to whichever function armed the struct last. Both writers fill a ZtPngWriteJob and share
// ZtPngWrite, which creates and destroys the write struct around the armed part.
class ZtPngLoader : public ZtImageLoader
{
public:
    explicit ZtPngLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream) {}
    // Frees libpng's state for every outcome: LoadHeader returns early without cleaning up and
    // leaves what it made to this destructor.
    ~ZtPngLoader() override
    {
        if (m_png != nullptr) png_destroy_read_struct(&m_png, &m_info, &m_end_info);
    }

    uint32_t GetFormat() override { return kZtImageFormatPng; }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    bool ReadFrame();
    void RequestColorTransform();

    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    // Takes the chunks that follow the image data, read by png_read_end.
    png_infop m_end_info = nullptr;
    // The depth and colour type as stored in the file; ReadFrame picks its conversions to 32-bit
    // pixels by them.
    int32_t m_bit_depth = 0;
    int32_t m_color_type = 0;
    // The frame being decoded, kept here so that a long jump cannot lose it.
    ZtBitmapFrame* m_decoding = nullptr;
    // The screen's colour transform of the frame being decoded, or null.
    ZtColorTransformRef m_transform = nullptr;
};

// What libpng hands back to the write callback: the target and the bytes written to it so far.
struct ZtPngWriteStream
{
    ZtSystemFileHandle* stream;
    uint32_t byte_count;
};

// A short read counts as an error too. png_error does not return, so libpng never goes on with a
// partly filled buffer.
void ZtPngStreamRead(png_structp png, png_bytep data, png_size_t length)
{
    auto t_stream = static_cast<ZtSystemFileHandle*>(png_get_io_ptr(png));
    if (ZtFileReadExact(data, length, t_stream) != kZtFileStatusOk) png_error(png, "pnglib read error");
}

void ZtPngStreamWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto t_record = static_cast<ZtPngWriteStream*>(png_get_io_ptr(png));
    if (ZtFileWrite(data, length, 1, t_record->stream) != kZtFileStatusOk)
        png_error(png, "pnglib write error");
    t_record->byte_count += uint32_t(length);
}

// Deliberately empty: given a null flush function, libpng would use its own, which takes the
// stream for a C FILE.
void ZtPngStreamFlush(png_structp) {}

} // namespace

bool ZtPngLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    ZtImageLoader* t_loader = new (std::nothrow) ZtPngLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}

bool ZtPngLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                             ZtStringRef&, uint32_t& r_frame_count, ZtImageMetadata& r_metadata)
{
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (m_png == nullptr) return false;
    m_info = png_create_info_struct(m_png);
    // Skipped when the first info struct failed, so that the one test below covers both.
    m_end_info = m_info != nullptr ? png_create_info_struct(m_png) : nullptr;
    if (m_end_info == nullptr) return false;
    // Armed after the structs exist and before the first call that may fail. The error handlers
    // passed above are null, so libpng's own apply and jump here.
    if (setjmp(png_jmpbuf(m_png))) return false;

    // Sizes beyond the engine's geometry are refused by libpng itself, before it allocates.
    png_set_user_limits(m_png, kZtImageMaxDimension, kZtImageMaxDimension);
    // Bounds the memory a single chunk, such as a compressed profile, can make libpng allocate.
    png_set_chunk_malloc_max(m_png, 8 * 1024 * 1024);
    png_set_read_fn(m_png, m_stream, ZtPngStreamRead);
    png_read_info(m_png, m_info);
    png_uint_32 t_width, t_height;
    int t_bit_depth, t_color_type, t_interlace, t_compression, t_filter;
    png_get_IHDR(m_png, m_info, &t_width, &t_height, &t_bit_depth, &t_color_type, &t_interlace,
                 &t_compression, &t_filter);
    if (!ZtImageCheckGeometry(t_width, t_height)) return false;
    m_bit_depth = t_bit_depth;
    m_color_type = t_color_type;

    png_uint_32 t_x_density, t_y_density;
    int t_unit;
    if (png_get_pHYs(m_png, m_info, &t_x_density, &t_y_density, &t_unit) != 0 &&
        t_unit != PNG_RESOLUTION_UNKNOWN) {
        r_metadata.flags |= kZtImageMetadataHasDensity;
        // Dots per metre become whole dots per inch by the horizontal value: 2835 * 0.0254 =
        // 72.009, which rounds to 72.
        r_metadata.density = std::floor(double(t_x_density) * 0.0254 + 0.5);
    }
    r_width = t_width;
    r_height = t_height;
    r_x_hot = 0;
    r_y_hot = 0;
    r_frame_count = 1;
    return true;
}

bool ZtPngLoader::ReadFrame()
{
    // Armed anew, because the jump buffer set in LoadHeader is void once that function has
    // returned.
    if (setjmp(png_jmpbuf(m_png))) return false;
    ZtImageBitmap* t_bitmap = m_decoding->bitmap;

    // An interlaced file needs several passes over the same rows, others one. The count must be
    // asked for before png_read_update_info.
    int t_passes = png_set_interlace_handling(m_png);
    if (m_color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(m_png);
    if (m_color_type == PNG_COLOR_TYPE_GRAY || m_color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(m_png);
    bool t_has_transparency = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
    if (t_has_transparency) {
        png_set_tRNS_to_alpha(m_png);
        t_bitmap->has_mask = true;
    }
    if ((m_color_type & PNG_COLOR_MASK_ALPHA) != 0) {
        t_bitmap->has_mask = true;
        t_bitmap->has_alpha = true;
    } else if (!t_has_transparency) {
        // Supplies the fourth byte, opaque, when neither an alpha channel nor a tRNS chunk does.
        png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
    }
    if (m_bit_depth == 16) png_set_strip_16(m_png);
    // Blue first and alpha last in memory, which a little-endian machine reads as a word with
    // alpha in the top byte.
    png_set_bgr(m_png);

    RequestColorTransform();
    // Gamma correction is only for files without a colour transform; with both, the colours would
    // be corrected twice.
    if (m_transform == nullptr) {
        double t_file_gamma;
        if (png_get_gAMA(m_png, m_info, &t_file_gamma) == 0) t_file_gamma = 0.45;
        png_set_gamma(m_png, ZtGlobalScreenGamma, t_file_gamma);
    }

    // Must follow all the png_set calls above; from here on the row size libpng reports is that of
    // the converted pixels.
    png_read_update_info(m_png, m_info);
    // Every transformation above ends in four bytes a pixel; anything else would overrun the rows.
    if (png_get_rowbytes(m_png, m_info) != size_t(t_bitmap->width) * 4) return false;
    for (int t_pass = 0; t_pass < t_passes; t_pass++)
        for (uint32_t y = 0; y < t_bitmap->height; y++)
            png_read_row(m_png, reinterpret_cast<png_bytep>(t_bitmap->pixels) + size_t(y) * t_bitmap->stride,
                         nullptr);
    // An error in the chunks after the pixels jumps as well and fails the frame, though all rows
    // have been read.
    png_read_end(m_png, m_end_info);
    return true;
}

// The screen's transform of the file's colour space, first match wins: an embedded profile, the
// sRGB chunk, then the chromaticities with the gamma. None leaves libpng's gamma correction.
void ZtPngLoader::RequestColorTransform()
{
    // Without a screen there is no transform, and ReadFrame falls back to gamma.
    if (g_screen == nullptr) return;
    ZtColorSpaceInfo t_space = {};
    png_charp t_name = nullptr;
    int t_compression = 0;
    png_bytep t_profile = nullptr;
    png_uint_32 t_profile_length = 0;
    // A null result lets the next description have its turn, so a profile the screen cannot use
    // does not end the search.
    if (png_get_iCCP(m_png, m_info, &t_name, &t_compression, &t_profile, &t_profile_length) != 0) {
        t_space.kind = 3;
        t_space.profile = t_profile;
        t_space.profile_length = t_profile_length;
        m_transform = g_screen->CreateColorTransform(t_space);
    }
    int t_intent = 0;
    if (m_transform == nullptr && png_get_sRGB(m_png, m_info, &t_intent) != 0) {
        t_space.kind = 2;
        t_space.intent = t_intent;
        m_transform = g_screen->CreateColorTransform(t_space);
    }
    // Eight chromaticities, white, red, green and blue as x and y, then the file's gamma as the
    // ninth value. Both chunks must be present.
    double* t_values = t_space.calibrated;
    if (m_transform == nullptr &&
        png_get_cHRM(m_png, m_info, &t_values[0], &t_values[1], &t_values[2], &t_values[3], &t_values[4],
                     &t_values[5], &t_values[6], &t_values[7]) != 0 &&
        png_get_gAMA(m_png, m_info, &t_values[8]) != 0) {
        t_space.kind = 1;
        m_transform = g_screen->CreateColorTransform(t_space);
    }
}

// Does the cleanup that ReadFrame cannot do after a jump: the frame and the transform are members,
// so they are still reachable here whichever way it ended.
bool ZtPngLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    if (!ZtImageFramesCreateSingle(m_width, m_height, m_decoding)) return false;
    bool t_read = ReadFrame();
    if (m_transform != nullptr) {
        // A transform that cannot be applied leaves the colours as the file gave them.
        if (t_read) g_screen->TransformImageColors(m_transform, m_decoding->bitmap);
        // Destroyed on failure too, as ReadFrame may have created it before an error in the rows.
        g_screen->DestroyColorTransform(m_transform);
        m_transform = nullptr;
    }
    if (!t_read) {
        ZtImageFramesFree(m_decoding, 1);
        m_decoding = nullptr;
        return false;
    }
    // The frame now belongs to the caller, and the member is cleared so that the loader keeps no
    // second pointer to it.
    r_frames = m_decoding;
    r_count = 1;
    m_decoding = nullptr;
    return true;
}

// ---- Writing.

namespace {

// What the writers pass into their armed sections: rows are read from here, and the libpng handles
// are kept here so that a long jump leaves them where cleanup finds them.
struct ZtPngWriteJob
{
    png_structp png;
    png_infop info;
    ZtPngWriteStream stream;
    // Either this or indexed is set and the other is null; ZtPngWriteArmed takes the palette path
    // when indexed is set.
    const ZtImageBitmap* bitmap;
    const ZtImageIndexed* indexed;
    const ZtImageMetadata* metadata;
};

void ZtPngSetDensity(png_structp png, png_infop info, const ZtImageMetadata* metadata)
{
    // The negated comparison turns away NaN along with zero and negative densities.
    if (metadata == nullptr || (metadata->flags & kZtImageMetadataHasDensity) == 0 ||
        !(metadata->density > 0))
        return;
    // 72 dots per inch are 2834.6 per metre, stored as 2834. The loader computes 71.98 from that
    // and rounds back to 72.
    double t_per_metre = std::trunc(metadata->density / 0.0254);
    // A larger value would not fit the 32-bit field, and converting it would be undefined.
    if (!(t_per_metre < 4294967295.0)) return;
    png_set_pHYs(png, info, png_uint_32(t_per_metre), png_uint_32(t_per_metre), PNG_RESOLUTION_METER);
}

// Everything that can jump on writing happens in here. The job comes by pointer, so its handles
// and byte count remain valid for ZtPngWrite after an error.
bool ZtPngWriteArmed(ZtPngWriteJob* job)
{
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_set_write_fn(job->png, &job->stream, ZtPngStreamWrite, ZtPngStreamFlush);
    if (job->indexed != nullptr) {
        const ZtImageIndexed* t_image = job->indexed;
        png_set_IHDR(job->png, job->info, t_image->width, t_image->height, 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color t_palette[256];
        png_byte t_alpha[256];
        // Keeps the loop within the two local arrays of 256 entries.
        uint32_t t_count = t_image->color_count < 256 ? t_image->color_count : 256;
        for (uint32_t i = 0; i < t_count; i++) {
            t_palette[i].red = png_byte(t_image->colors[i].red >> 8);
            t_palette[i].green = png_byte(t_image->colors[i].green >> 8);
            t_palette[i].blue = png_byte(t_image->colors[i].blue >> 8);
            t_alpha[i] = i == t_image->transparent_index ? 0 : 255;
        }
        png_set_PLTE(job->png, job->info, t_palette, int(t_count));
        if (ZtImageIndexedHasTransparency(t_image))
            png_set_tRNS(job->png, job->info, t_alpha, int(t_count), nullptr);
    } else {
        png_set_IHDR(job->png, job->info, job->bitmap->width, job->bitmap->height, 8,
                     job->bitmap->has_mask ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    // Pixels are stored as they are and labelled with the inverse of the screen's gamma: 2.2 gives
    // about 0.4545, which a viewer with the same gamma shows unchanged.
    png_set_gAMA(job->png, job->info, 1.0 / ZtGlobalScreenGamma);
    ZtPngSetDensity(job->png, job->info, job->metadata);
    // Writes the chunks that precede the image data, so the palette, transparency, gamma and
    // density must have been set by now.
    png_write_info(job->png, job->info);
    if (job->indexed != nullptr) {
        for (uint32_t y = 0; y < job->indexed->height; y++)
            png_write_row(job->png, job->indexed->indexes + size_t(y) * job->indexed->stride);
    } else {
        // On writing, the filler setting makes libpng skip the fourth byte of each pixel, to match
        // the RGB type chosen above when there is no mask.
        if (!job->bitmap->has_mask) png_set_filler(job->png, 0, PNG_FILLER_AFTER);
        png_set_bgr(job->png);
        for (uint32_t y = 0; y < job->bitmap->height; y++)
            png_write_row(job->png,
                          reinterpret_cast<png_bytep>(job->bitmap->pixels) + size_t(y) * job->bitmap->stride);
    }
    png_write_end(job->png, job->info);
    return true;
}

bool ZtPngWrite(ZtPngWriteJob& job, uint32_t& r_byte_count)
{
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.png == nullptr) return false;
    job.info = png_create_info_struct(job.png);
    bool t_ok = job.info != nullptr && ZtPngWriteArmed(&job);
    // Runs after success and after a jump alike; the handles are read from the job, where a jump
    // cannot spoil them.
    png_destroy_write_struct(&job.png, &job.info);
    if (t_ok) r_byte_count = job.stream.byte_count;
    return t_ok;
}

} // namespace

bool ZtImageIndexedWritePng(const ZtImageIndexed* image, const ZtImageMetadata* metadata,
                            ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    if (image == nullptr) return false;
    ZtPngWriteJob t_job = {nullptr, nullptr, {stream, 0}, nullptr, image, metadata};
    return ZtPngWrite(t_job, r_byte_count);
}

bool ZtImageBitmapWritePng(const ZtImageBitmap* bitmap, const ZtImageMetadata* metadata,
                           ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    if (bitmap == nullptr) return false;
    ZtImageIndexed* t_indexed = nullptr;
    if (ZtImageIndexedCreateFromBitmap(bitmap, false, t_indexed)) {
        // A failed write is returned as it is, with no second try as whole pixels, since part of
        // the file may already be in the stream.
        bool t_ok = ZtImageIndexedWritePng(t_indexed, metadata, stream, r_byte_count);
        ZtImageIndexedDestroy(t_indexed);
        return t_ok;
    }
    // Too many colours for an index are written as whole pixels; running out of memory fails.
    if (ZtErrorIsPending()) return false;
    ZtPngWriteJob t_job = {nullptr, nullptr, {stream, 0}, bitmap, nullptr, metadata};
    return ZtPngWrite(t_job, r_byte_count);
}
