// Image export and fill patterns against the libraries doing the same work: reading and writing a
// full-HD raw PPM against libnetpbm's pnm_readpnm and pnm_writepnm, exporting it as PNG against
// libpng's png_image_write_to_memory, and filling a full-HD context with a tiled pattern against a
// repeating Cairo surface pattern.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef ZT_HAVE_NETPBM
#include <pnm.h>
#endif

#include "engine/graphics/codecs/image_export.h"
#include "engine/graphics/codecs/xwd_netpbm_codecs.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080, kTile = 64;

// Made on the first call and shared by the readers, writers and exporters here, so it must stay
// unchanged. The value system is initialised before the bitmap is created.
ZtImageBitmap* Picture()
{
    static ZtImageBitmap* s_bitmap = nullptr;
    if (s_bitmap != nullptr) return s_bitmap;
    if (!ZtValueInitialize() || !ZtImageBitmapCreate(kWidth, kHeight, s_bitmap)) std::abort();
    // Smooth ramps in red and green with a fine x ^ y pattern in blue, so that compression has
    // real work to do. The top byte is 0xFF throughout.
    for (uint32_t y = 0; y < kHeight; y++)
        for (uint32_t x = 0; x < kWidth; x++)
            s_bitmap->pixels[size_t(y) * kWidth + x] =
                0xFF000000 | (x * 255 / kWidth) << 16 | (y * 255 / kHeight) << 8 | ((x ^ y) & 0xFF);
    // The pixels are all opaque, and clearing both flags states that to the code that writes the
    // bitmap.
    s_bitmap->has_mask = s_bitmap->has_alpha = 0;
    return s_bitmap;
}

// Collects what the writer puts into a memory stream. The writer takes the stream alone, so one
// that needs a count brings its own variable.
template <typename Writer> std::vector<uint8_t> Written(Writer writer)
{
    ZtSystemFileHandle* t_stream = ZtFileCreateMemoryWriter();
    if (t_stream == nullptr || !writer(t_stream)) std::abort();
    void* t_block;
    size_t t_length;
    // Hands the stream's block over to us, which is why it's freed below after being copied into
    // the vector.
    ZtFileTakeMemoryBuffer(t_stream, t_block, t_length);
    std::vector<uint8_t> t_bytes(static_cast<uint8_t*>(t_block), static_cast<uint8_t*>(t_block) + t_length);
    ZtMemoryDeallocate(t_block);
    return t_bytes;
}

const std::vector<uint8_t>& PpmBytes()
{
    // Written by the engine once, and then read by the engine and libnetpbm alike, so both parse
    // identical bytes.
    static std::vector<uint8_t> s_bytes = Written([](ZtSystemFileHandle* stream) {
        uint32_t t_count;
        return ZtImageBitmapWritePpm(Picture(), stream, t_count);
    });
    return s_bytes;
}

void BM_PpmReadEngine(benchmark::State& state)
{
    const std::vector<uint8_t>& t_bytes = PpmBytes();
    for (auto _ : state) {
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryReader(t_bytes.data(), t_bytes.size());
        ZtImageBitmap* t_bitmap = nullptr;
        if (!ZtNetPbmReadBitmap(t_stream, t_bitmap)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(t_bitmap);
        // The bitmap is destroyed in the loop, so the time covers allocation and release as well
        // as parsing, as it does for libnetpbm below.
        ZtImageBitmapDestroy(t_bitmap);
        ZtFileClose(t_stream);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PpmReadEngine)->Unit(benchmark::kMillisecond);

void BM_PpmWriteEngine(benchmark::State& state)
{
    for (auto _ : state) {
        // Each write starts on an empty memory stream, so the growth of its buffer is timed, as it
        // is with open_memstream in the libnetpbm version.
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryWriter();
        uint32_t t_count = 0;
        if (!ZtImageBitmapWritePpm(Picture(), t_stream, t_count)) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(t_count);
        ZtFileClose(t_stream);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PpmWriteEngine)->Unit(benchmark::kMillisecond);

#ifdef ZT_HAVE_NETPBM
void StartNetpbm()
{
    // Libnetpbm must be initialised before its other calls. The lambda does it once, with a
    // made-up argument list of one name and the closing null.
    static bool s_started = [] {
        int t_argc = 1;
        char t_name[] = "zt_bench";
        char* t_argv[] = {t_name, nullptr};
        pnm_init(&t_argc, t_argv);
        return true;
    }();
    (void)s_started;
}

void BM_PpmReadLibnetpbm(benchmark::State& state)
{
    StartNetpbm();
    // A copy, because fmemopen takes a pointer to writable memory and PpmBytes returns a const
    // vector.
    std::vector<uint8_t> t_bytes = PpmBytes();
    for (auto _ : state) {
        FILE* t_file = fmemopen(t_bytes.data(), t_bytes.size(), "rb");
        int t_cols, t_rows, t_format;
        xelval t_maxval;
        xel** t_xels = pnm_readpnm(t_file, &t_cols, &t_rows, &t_maxval, &t_format);
        benchmark::DoNotOptimize(t_xels);
        // The pixel array was allocated by pnm_readpnm, and freeing it takes the row count that
        // the same call reported.
        pnm_freearray(t_xels, t_rows);
        std::fclose(t_file);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PpmReadLibnetpbm)->Unit(benchmark::kMillisecond);

void BM_PpmWriteLibnetpbm(benchmark::State& state)
{
    StartNetpbm();
    std::vector<uint8_t> t_bytes = PpmBytes();
    FILE* t_input = fmemopen(t_bytes.data(), t_bytes.size(), "rb");
    int t_cols, t_rows, t_format;
    xelval t_maxval;
    // Decoded once before the loop, so writing alone is timed. The array doesn't depend on the
    // file, which can be closed straight away.
    xel** t_xels = pnm_readpnm(t_input, &t_cols, &t_rows, &t_maxval, &t_format);
    std::fclose(t_input);
    for (auto _ : state) {
        char* t_buffer = nullptr;
        size_t t_size = 0;
        FILE* t_file = open_memstream(&t_buffer, &t_size);
        // Keeps the maximum value found on reading and asks for the raw format. The final 0 means
        // that plain text output isn't forced.
        pnm_writepnm(t_file, t_xels, t_cols, t_rows, t_maxval, RPPM_FORMAT, 0);
        // The stream sets t_buffer and t_size when it's flushed or closed, so it has to be closed
        // before the buffer is used. The buffer is then ours to free.
        std::fclose(t_file);
        benchmark::DoNotOptimize(t_buffer);
        std::free(t_buffer);
    }
    pnm_freearray(t_xels, t_rows);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PpmWriteLibnetpbm)->Unit(benchmark::kMillisecond);
#endif

void BM_PngExportEngine(benchmark::State& state)
{
    for (auto _ : state) {
        ZtSystemFileHandle* t_stream = ZtFileCreateMemoryWriter();
        // Goes through the general export call with PNG as the format, so the time includes its
        // own work around the encoder.
        if (!ZtImageExport(Picture(), kZtImageExportPng, nullptr, false, nullptr, t_stream, nullptr))
            state.SkipWithError("export failed");
        ZtFileClose(t_stream);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PngExportEngine)->Unit(benchmark::kMillisecond);

void BM_PngWriteToMemoryLibpng(benchmark::State& state)
{
    const ZtImageBitmap* t_bitmap = Picture();
    // The size of the raw pixels plus 64 KB, 8,359,936 bytes in all, which leaves room even if the
    // data hardly compresses.
    std::vector<uint8_t> t_buffer(size_t(kWidth) * kHeight * 4 + 65536);
    for (auto _ : state) {
        png_image t_image;
        std::memset(&t_image, 0, sizeof t_image);
        t_image.version = PNG_IMAGE_VERSION;
        t_image.width = kWidth;
        t_image.height = kHeight;
        t_image.format = PNG_FORMAT_BGRA;
        // Holds the capacity on the way in and the written length on the way out, so it's set
        // again in each iteration. Otherwise the second write would see a buffer as small as the
        // first result.
        png_alloc_size_t t_size = t_buffer.size();
        // The first 0 asks for no conversion to 8 bits, and the second means tightly packed rows.
        if (!png_image_write_to_memory(&t_image, t_buffer.data(), &t_size, 0, t_bitmap->pixels, 0, nullptr))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(t_size);
        png_image_free(&t_image);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PngWriteToMemoryLibpng)->Unit(benchmark::kMillisecond);

// A 64 × 64 tile of two colours.
std::vector<uint32_t> Tile()
{
    std::vector<uint32_t> t_pixels(size_t(kTile) * kTile);
    // Squares of 8 pixels in two colours: x = 8, y = 0 gives an odd sum and 0xFFD02010, while x =
    // 8, y = 8 gives 2 and 0xFF1040E0. The 64 pixels hold 8 squares, an even number, so the
    // pattern carries on unbroken from tile to tile.
    for (uint32_t y = 0; y < kTile; y++)
        for (uint32_t x = 0; x < kTile; x++)
            t_pixels[y * kTile + x] = ((x / 8 + y / 8) % 2) != 0 ? 0xFFD02010 : 0xFF1040E0;
    return t_pixels;
}

void BM_PatternFillEngine(benchmark::State& state)
{
    if (!ZtValueInitialize() || !ZtGraphicsInitialize()) std::abort();
    std::vector<uint32_t> t_pixels = Tile();
    ZtDataRef t_data = nullptr;
    ZtImageRep* t_rep = nullptr;
    ZtPattern* t_pattern = nullptr;
    ZtGContextRef t_context = nullptr;
    // Each step uses the result of an earlier one: the data becomes an image rep and the rep
    // becomes a pattern with an identity matrix. The chain stops at the first failure, so no step
    // is given an object that wasn't made.
    if (!ZtDataCreateWithBytes(reinterpret_cast<const uint8_t*>(t_pixels.data()),
                               uint32_t(t_pixels.size() * 4), t_data) ||
        !ZtImageRepCreateWithPixels(t_data, kTile, kTile, 0, false, t_rep) ||
        !ZtPatternCreateWithImageRep(t_rep, 1, 0, 0, 1, 0, 0, kZtGImageFilterNone, t_pattern) ||
        !ZtGContextCreate(kWidth, kHeight, false, t_context))
        std::abort();
    for (auto _ : state) {
        ZtGImageRef t_image = nullptr;
        ZtGAffineTransform t_transform;
        // The image is locked for each fill and unlocked after it, so the context draws with it
        // while the lock is held. The transform returned here goes with that image into the fill
        // pattern.
        if (!ZtPatternLockImage(t_pattern, ZtGAffineTransformMakeIdentity(), t_image, t_transform))
            std::abort();
        ZtGContextSetFillPattern(t_context, t_image, t_transform, kZtGImageFilterNone);
        ZtGContextAddRectangle(t_context, ZtGRectangle{0, 0, float(kWidth), float(kHeight)});
        ZtGContextFill(t_context);
        ZtPatternUnlockImage(t_pattern, t_image);
        benchmark::DoNotOptimize(ZtGContextGetPixelPtr(t_context));
    }
    // Released in the reverse order of creation, so users go before what they were made from.
    ZtGContextRelease(t_context);
    ZtPatternRelease(t_pattern);
    t_rep->Release();
    ZtValueRelease(t_data);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PatternFillEngine)->Unit(benchmark::kMillisecond);

void BM_PatternFillCairo(benchmark::State& state)
{
    std::vector<uint32_t> t_pixels = Tile();
    // The surface reads t_pixels in place, so the vector has to outlive it. RGB24 ignores the top
    // byte of a pixel.
    cairo_surface_t* t_tile = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(t_pixels.data()), CAIRO_FORMAT_RGB24, kTile, kTile, kTile * 4);
    cairo_surface_t* t_target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* t_cairo = cairo_create(t_target);
    for (auto _ : state) {
        // Made anew in each iteration, to match the engine's version, which locks and sets its
        // pattern for each fill.
        cairo_pattern_t* t_pattern = cairo_pattern_create_for_surface(t_tile);
        // Without repeating, Cairo would paint the tile once and leave the rest of the target
        // untouched. The raster takes 30 tiles across and 16.875 down, so the last row of tiles is
        // cut off.
        cairo_pattern_set_extend(t_pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(t_pattern, CAIRO_FILTER_NEAREST);
        cairo_set_source(t_cairo, t_pattern);
        cairo_rectangle(t_cairo, 0, 0, kWidth, kHeight);
        cairo_fill(t_cairo);
        // The context keeps its own reference to the source, so this drops ours, and the pattern
        // lives until the next cairo_set_source or the end of the context.
        cairo_pattern_destroy(t_pattern);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(t_target));
    }
    cairo_destroy(t_cairo);
    cairo_surface_destroy(t_target);
    cairo_surface_destroy(t_tile);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PatternFillCairo)->Unit(benchmark::kMillisecond);

} // namespace
