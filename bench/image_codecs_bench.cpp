// Image decoding through the engine's loaders against the libraries' own plain paths on the same
// bytes (libpng's simplified API, libjpeg's scanline loop, giflib's DGifSlurp), and bilinear
// resampling of a full-HD bitmap to 1280 × 720 against pixman's bilinear filter.

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <pixman.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "engine/graphics/codecs/gif_codec.h"
#include "engine/graphics/codecs/jpeg_codec.h"
#include "engine/graphics/codecs/png_codec.h"
#include "engine/graphics/image/image_resample.h"

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;

// The picture is made on the first call and shared from then on by the encoders and both
// resampling benchmarks, so callers must not change or destroy it. The value system is initialised
// here, before the first bitmap, and the loader benchmarks rely on that because their bytes are
// encoded from this picture.
ZtImageBitmap* Picture()
{
    static ZtImageBitmap* s_bitmap = nullptr;
    if (s_bitmap != nullptr) return s_bitmap;
    if (!ZtValueInitialize() || !ZtImageBitmapCreate(kWidth, kHeight, s_bitmap)) std::abort();
    // Red rises with x, green with y, and blue is the low byte of x ^ y, which adds fine detail to
    // the smooth ramps. At x = 960, y = 540 red and green are 127 and blue is 476 & 0xFF = 220,
    // giving 0xFF7F7FDC.
    for (uint32_t y = 0; y < kHeight; y++)
        for (uint32_t x = 0; x < kWidth; x++)
            s_bitmap->pixels[size_t(y) * kWidth + x] =
                0xFF000000 | (x * 255 / kWidth) << 16 | (y * 255 / kHeight) << 8 | ((x ^ y) & 0xFF);
    return s_bitmap;
}

// Runs the writer on a stream in memory and returns what it wrote. The writer gets the stream and
// a count, and the count is ignored because the length comes from the buffer itself.
template <typename Writer> std::vector<uint8_t> Written(Writer writer)
{
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryWriter();
    uint32_t t_count = 0;
    // Without valid bytes there is nothing to measure, so a failed encoding ends the program.
    if (t_stream == nullptr || !writer(t_stream, t_count)) std::abort();
    void* t_block;
    size_t t_length;
    ZtFileTakeMemoryBuffer(t_stream, t_block, t_length);
    std::vector<uint8_t> t_bytes(static_cast<uint8_t*>(t_block), static_cast<uint8_t*>(t_block) + t_length);
    // The block taken from the stream is ours to free, which can be done once the vector has its
    // own copy.
    ZtMemoryDeallocate(t_block);
    return t_bytes;
}

const std::vector<uint8_t>& PngBytes()
{
    // Encoded on the first call alone. The benchmarks fetch the reference before their loops, so
    // the encoding isn't timed.
    static std::vector<uint8_t> s_bytes = Written([](ZtSystemFileHandle* stream, uint32_t& count) {
        return ZtImageBitmapWritePng(Picture(), nullptr, stream, count);
    });
    return s_bytes;
}

const std::vector<uint8_t>& JpegBytes()
{
    // JPEG loses detail, but both JPEG benchmarks decode these same bytes, so the loss doesn't
    // affect the comparison.
    static std::vector<uint8_t> s_bytes = Written([](ZtSystemFileHandle* stream, uint32_t& count) {
        return ZtImageBitmapWriteJpeg(Picture(), nullptr, stream, count);
    });
    return s_bytes;
}

const std::vector<uint8_t>& GifBytes()
{
    // A GIF colour table has at most 256 entries, so any reduction of the picture's colours
    // happens in this one write, outside the timed loops.
    static std::vector<uint8_t> s_bytes = Written([](ZtSystemFileHandle* stream, uint32_t& count) {
        return ZtImageBitmapWriteGif(Picture(), stream, false, count);
    });
    return s_bytes;
}

// Times a full decode, with the opening and closing of the stream and loader included. No format
// is passed in, so the loader is chosen from the stream alone and one function serves PNG, JPEG
// and GIF.
void DecodeThroughLoader(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    for (auto _ : state) {
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ZtImageLoader* t_loader = nullptr;
        ZtBitmapFrame* t_frames = nullptr;
        uint32_t t_count = 0;
        if (!ZtImageLoaderCreateForStream(t_stream, t_loader) || !t_loader->TakeFrames(t_frames, t_count))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(t_frames);
        // The frames were taken over from the loader, so they are freed here. The loader then goes
        // before the stream it was created on.
        ZtImageFramesFree(t_frames, t_count);
        delete t_loader;
        ZtFileClose(t_stream);
    }
    // Items are pixels, 2,073,600 for each decode, which makes the rates of the different formats
    // comparable.
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_PngLoader(benchmark::State& state)
{
    DecodeThroughLoader(state, PngBytes());
}
BENCHMARK(BM_PngLoader)->Unit(benchmark::kMillisecond);

void BM_PngLibpngSimplified(benchmark::State& state)
{
    const std::vector<uint8_t>& t_bytes = PngBytes();
    std::vector<uint8_t> t_pixels(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        png_image t_image;
        // Libpng needs the structure zeroed, its opaque pointer above all, before the version is
        // set and reading begins.
        std::memset(&t_image, 0, sizeof t_image);
        t_image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&t_image, t_bytes.data(), t_bytes.size())) std::abort();
        // Set after the header has been read, because that call stores the file's own format here.
        // BGRA byte order is 0xAARRGGBB in a little-endian word.
        t_image.format = PNG_FORMAT_BGRA;
        // A row stride of 0 means tightly packed rows, 7680 bytes each. This call also frees
        // libpng's internal state, so no png_image_free follows.
        if (!png_image_finish_read(&t_image, nullptr, t_pixels.data(), 0, nullptr)) std::abort();
        benchmark::DoNotOptimize(t_pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PngLibpngSimplified)->Unit(benchmark::kMillisecond);

void BM_JpegLoader(benchmark::State& state)
{
    DecodeThroughLoader(state, JpegBytes());
}
BENCHMARK(BM_JpegLoader)->Unit(benchmark::kMillisecond);

void BM_JpegLibjpegScanlines(benchmark::State& state)
{
    const std::vector<uint8_t>& t_bytes = JpegBytes();
    std::vector<uint8_t> t_pixels(size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct t_info;
        jpeg_error_mgr t_errors;
        // The error manager has to be in place before the decompressor is created, since creation
        // can already report errors. The standard one exits the program on a fatal error.
        t_info.err = jpeg_std_error(&t_errors);
        jpeg_create_decompress(&t_info);
        jpeg_mem_src(&t_info, t_bytes.data(), t_bytes.size());
        jpeg_read_header(&t_info, TRUE);
        // Reading the header fills in the default output settings, and starting the decompression
        // acts on them, so a change has to come between the two.
        t_info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&t_info);
        // Libjpeg advances output_scanline by the rows it delivers, so it both ends the loop and
        // places the next row: row 2 starts at byte 2 * 1920 * 3 = 11,520.
        while (t_info.output_scanline < t_info.output_height) {
            JSAMPROW t_row = t_pixels.data() + size_t(t_info.output_scanline) * kWidth * 3;
            jpeg_read_scanlines(&t_info, &t_row, 1);
        }
        jpeg_finish_decompress(&t_info);
        jpeg_destroy_decompress(&t_info);
        benchmark::DoNotOptimize(t_pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_JpegLibjpegScanlines)->Unit(benchmark::kMillisecond);

void BM_GifLoader(benchmark::State& state)
{
    DecodeThroughLoader(state, GifBytes());
}
BENCHMARK(BM_GifLoader)->Unit(benchmark::kMillisecond);

// A read position over bytes owned elsewhere. The position never passes the length, because
// ReadGifMemory caps each step at what is left.
struct GifMemory
{
    const uint8_t* bytes;
    size_t length, position;
};

// Giflib's read callback. Near the end it returns fewer bytes than asked for: with 10 left and 16
// wanted it copies 10, and the next call returns 0. Giflib takes a short read as an error.
int ReadGifMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto t_memory = static_cast<GifMemory*>(gif->UserData);
    size_t t_count = std::min(size_t(count), t_memory->length - t_memory->position);
    std::memcpy(buffer, t_memory->bytes + t_memory->position, t_count);
    t_memory->position += t_count;
    return int(t_count);
}

void BM_GifSlurp(benchmark::State& state)
{
    const std::vector<uint8_t>& t_bytes = GifBytes();
    for (auto _ : state) {
        // A new cursor in each iteration, so the decode starts again at the first byte.
        GifMemory t_memory = {t_bytes.data(), t_bytes.size(), 0};
        int t_error = 0;
        // The first argument comes back to the callback as gif->UserData, and so must stay alive
        // until the file is closed.
        GifFileType* t_gif = DGifOpen(&t_memory, ReadGifMemory, &t_error);
        // Slurping leaves the frames as one-byte palette indexes and doesn't turn them into 32-bit
        // pixels.
        if (t_gif == nullptr || DGifSlurp(t_gif) != GIF_OK) std::abort();
        benchmark::DoNotOptimize(t_gif->SavedImages);
        DGifCloseFile(t_gif, &t_error);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_GifSlurp)->Unit(benchmark::kMillisecond);

void BM_ResampleBilinear(benchmark::State& state)
{
    ZtImageBitmap* t_source = Picture();
    for (auto _ : state) {
        ZtImageBitmap* t_result = nullptr;
        // The call hands back a new bitmap each time, so allocating and destroying it are part of
        // the measured time.
        if (!ZtImageBitmapResample(t_source, 1280, 720, kZtImageResampleBilinear, t_result)) std::abort();
        benchmark::DoNotOptimize(t_result->pixels);
        ZtImageBitmapDestroy(t_result);
    }
    // Counts pixels of the result, 921,600 for each iteration, not those of the source.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1280 * 720);
}
BENCHMARK(BM_ResampleBilinear)->Unit(benchmark::kMillisecond);

void BM_ResamplePixmanBilinear(benchmark::State& state)
{
    ZtImageBitmap* t_source = Picture();
    pixman_image_t* t_from =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, t_source->pixels, kWidth * 4);
    pixman_transform_t t_transform;
    // Pixman's transform leads from destination to source, so shrinking uses a factor above one:
    // 1920 / 1280 and 1080 / 720 are both 1.5, which 16.16 fixed point holds exactly.
    pixman_transform_init_scale(&t_transform, pixman_double_to_fixed(double(kWidth) / 1280),
                                pixman_double_to_fixed(double(kHeight) / 720));
    pixman_image_set_transform(t_from, &t_transform);
    pixman_image_set_filter(t_from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    std::vector<uint32_t> t_pixels(1280 * 720);
    for (auto _ : state) {
        // The image object is made anew in each iteration, but the pixel buffer under it is
        // reused.
        pixman_image_t* t_to =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, 1280, 720, t_pixels.data(), 1280 * 4);
        pixman_image_composite32(PIXMAN_OP_SRC, t_from, nullptr, t_to, 0, 0, 0, 0, 0, 0, 1280, 720);
        pixman_image_unref(t_to);
        benchmark::DoNotOptimize(t_pixels.data());
    }
    pixman_image_unref(t_from);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1280 * 720);
}
BENCHMARK(BM_ResamplePixmanBilinear)->Unit(benchmark::kMillisecond);

} // namespace
