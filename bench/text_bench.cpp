// Text against its libraries doing the same work: 10,000 distinct runs measured through fonts with
// the width cache empty and then warm, next to HarfBuzz shaping the same runs; and a paragraph of
// 2,000 characters drawn through fonts, next to Cairo showing the shaped glyphs over cairo-ft.

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <hb-ft.h>
#include <hb.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/cache_table.h"
#include "engine/graphics/layer/context_draw.h"
#include "tests/support/private_fonts.h"

namespace {

// This is also the item count of the three run benchmarks, so their items per second are runs per
// second.
constexpr uint32_t kRunCount = 10000;
constexpr uint32_t kParagraphLength = 2000;
constexpr uint32_t kFontSize = 14;

// One set of inputs shared by all the benchmarks here. The same text is held for the engine (font,
// strings, paragraph_string) and for the libraries (runs, paragraph, face, hb), so both sides work
// on equal characters at an equal size. Nothing in it is released: it lives until the process
// ends.
struct TextBench
{
    ZtFont* font = nullptr;
    std::vector<std::u16string> runs;
    // strings[i] holds the characters of runs[i]; the two vectors are filled together and must
    // stay in step.
    std::vector<ZtStringRef> strings;
    std::u16string paragraph;
    ZtStringRef paragraph_string = nullptr;
    FT_Library ft = nullptr;
    // Both the HarfBuzz font and Cairo's font face draw on this one face, so it has to outlive
    // them.
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
};

// Words of 3 to 12 letters: every run distinct, as a field's lines are.
TextBench& Bench()
{
    // The lambda runs on the first call only. Each benchmark calls Bench() before its timed loop,
    // so building the data is never part of a measurement.
    static TextBench* s_bench = [] {
        auto* b = new TextBench;
        ZtTestUsePrivateFonts();
        if (!ZtGraphicsInitialize() || !ZtFontInitialize()) std::abort();
        if (!ZtFontCreate(ZtNAME("DejaVu Sans"), 0, kFontSize, b->font)) std::abort();
        // The fixed seed gives the same runs each time the program starts, which keeps results
        // comparable between builds that use the same standard library.
        std::mt19937 t_random(7);
        std::uniform_int_distribution<int> t_length(3, 12), t_letter(0, 25);
        for (uint32_t i = 0; i < kRunCount; ++i) {
            std::u16string t_run;
            for (int n = t_length(t_random); n > 0; --n)
                t_run += char16_t(u'a' + t_letter(t_random));
            // Each run ends in a non-ASCII dot, a capital and a digit taken from its index: run 27
            // ends in B7. That pair repeats after 130 runs, and from there on the random letters
            // tell the runs apart.
            t_run.push_back(u'\u00b7');
            t_run.push_back(char16_t(u'A' + i % 26));
            t_run.push_back(char16_t(u'0' + i % 10));
            b->runs.push_back(t_run);
            ZtStringRef t_string;
            if (!ZtStringCreateWithChars(t_run.data(), uint32_t(t_run.size()), t_string)) std::abort();
            b->strings.push_back(t_string);
        }
        // The index is the paragraph's length so far, so the text skips through the runs: it
        // starts with run 0, and if that run has 8 characters, the added space makes run 9 the
        // next.
        while (b->paragraph.size() < kParagraphLength)
            b->paragraph += b->runs[b->paragraph.size() % kRunCount] + u" ";
        b->paragraph.resize(kParagraphLength);
        if (!ZtStringCreateWithChars(b->paragraph.data(), kParagraphLength, b->paragraph_string))
            std::abort();
        FT_Init_FreeType(&b->ft);
        FT_New_Face(b->ft, ZtTestPrivateFontPath("DejaVuSans.ttf").c_str(), 0, &b->face);
        // The size must be set before the HarfBuzz font is made, because that font takes its scale
        // from the face. Its positions then come out in 1/64 pixel.
        FT_Set_Pixel_Sizes(b->face, 0, kFontSize);
        b->hb = hb_ft_font_create_referenced(b->face);
        return b;
    }();
    return *s_bench;
}

void BM_FontMeasureRunsCold(benchmark::State& state)
{
    TextBench& b = Bench();
    ZtGAffineTransform t_identity = ZtGAffineTransformMakeIdentity();
    for (auto _ : state) {
        state.PauseTiming();
        // The cache is torn down and set up again with the clock stopped, so each iteration starts
        // empty. Ending on the initialise call leaves a usable cache for the benchmark that runs
        // next.
        ZtGTextCacheFinalize();
        ZtGTextCacheInitialize();
        state.ResumeTiming();
        float t_sum = 0;
        for (ZtStringRef t_run : b.strings)
            t_sum += ZtFontMeasureTextFloat(b.font, t_run, t_identity);
        benchmark::DoNotOptimize(t_sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRunCount);
}
BENCHMARK(BM_FontMeasureRunsCold)->Unit(benchmark::kMillisecond);

void BM_FontMeasureRunsCached(benchmark::State& state)
{
    TextBench& b = Bench();
    ZtGAffineTransform t_identity = ZtGAffineTransformMakeIdentity();
    // An untimed pass over the same strings, font and transform, so the timed passes ask only for
    // widths that were already measured.
    for (ZtStringRef t_run : b.strings)
        ZtFontMeasureTextFloat(b.font, t_run, t_identity);
    for (auto _ : state) {
        float t_sum = 0;
        for (ZtStringRef t_run : b.strings)
            t_sum += ZtFontMeasureTextFloat(b.font, t_run, t_identity);
        benchmark::DoNotOptimize(t_sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRunCount);
}
BENCHMARK(BM_FontMeasureRunsCached)->Unit(benchmark::kMillisecond);

void BM_HarfBuzzShapeRuns(benchmark::State& state)
{
    TextBench& b = Bench();
    // One buffer serves all runs, which keeps its allocation out of the per-run cost.
    hb_buffer_t* t_buffer = hb_buffer_create();
    for (auto _ : state) {
        int64_t t_sum = 0;
        for (const std::u16string& t_run : b.runs) {
            hb_buffer_clear_contents(t_buffer);
            hb_buffer_add_utf16(t_buffer, reinterpret_cast<const uint16_t*>(t_run.data()), int(t_run.size()),
                                0, int(t_run.size()));
            // Clearing the buffer also drops its script, direction and language, so they have to
            // be guessed again for each run before shaping.
            hb_buffer_guess_segment_properties(t_buffer);
            hb_shape(b.hb, t_buffer, nullptr, 0);
            unsigned t_count;
            // Read the count after shaping: it is the number of glyphs, which may differ from the
            // number of characters.
            hb_glyph_position_t* t_positions = hb_buffer_get_glyph_positions(t_buffer, &t_count);
            for (unsigned i = 0; i < t_count; ++i)
                t_sum += t_positions[i].x_advance;
        }
        benchmark::DoNotOptimize(t_sum);
    }
    hb_buffer_destroy(t_buffer);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRunCount);
}
BENCHMARK(BM_HarfBuzzShapeRuns)->Unit(benchmark::kMillisecond);

// Wide enough for 8 pixels per character over 2,000 characters on a single line. Both paragraph
// benchmarks use this canvas and start at x 2, y 18.
constexpr uint32_t kCanvasWidth = 16000, kCanvasHeight = 24;

void BM_FontDrawParagraph(benchmark::State& state)
{
    TextBench& b = Bench();
    ZtGContextRef t_context;
    if (!ZtGContextCreate(kCanvasWidth, kCanvasHeight, true, t_context)) std::abort();
    ZtGContextSetFillRGBAColor(t_context, 0, 0, 0, 1);
    for (auto _ : state)
        ZtFontDrawText(t_context, 2, 18, b.paragraph_string, b.font, false, true);
    ZtGContextRelease(t_context);
    state.SetItemsProcessed(int64_t(state.iterations()) * kParagraphLength);
}
BENCHMARK(BM_FontDrawParagraph)->Unit(benchmark::kMillisecond);

void BM_CairoShowGlyphsParagraph(benchmark::State& state)
{
    TextBench& b = Bench();
    cairo_surface_t* t_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasWidth, kCanvasHeight);
    cairo_t* t_cr = cairo_create(t_surface);
    cairo_font_face_t* t_face = cairo_ft_font_face_create_for_ft_face(b.face, 0);
    cairo_set_font_face(t_cr, t_face);
    cairo_set_font_size(t_cr, kFontSize);
    cairo_set_source_rgb(t_cr, 0, 0, 0);
    hb_buffer_t* t_buffer = hb_buffer_create();
    std::vector<cairo_glyph_t> t_glyphs;
    for (auto _ : state) {
        // Shaping is part of the work, as it is when the engine draws.
        hb_buffer_clear_contents(t_buffer);
        hb_buffer_add_utf16(t_buffer, reinterpret_cast<const uint16_t*>(b.paragraph.data()),
                            int(kParagraphLength), 0, int(kParagraphLength));
        hb_buffer_guess_segment_properties(t_buffer);
        hb_shape(b.hb, t_buffer, nullptr, 0);
        unsigned t_count;
        // After hb_shape the codepoint field holds a glyph index, not a character, and that is
        // what Cairo expects in cairo_glyph_t.
        hb_glyph_info_t* t_infos = hb_buffer_get_glyph_infos(t_buffer, &t_count);
        hb_glyph_position_t* t_positions = hb_buffer_get_glyph_positions(t_buffer, nullptr);
        t_glyphs.resize(t_count);
        double t_x = 2;
        for (unsigned i = 0; i < t_count; ++i) {
            t_glyphs[i] = cairo_glyph_t{t_infos[i].codepoint, t_x + t_positions[i].x_offset / 64.0, 18};
            // The pen moves by the advance converted from 1/64 pixel: an advance of 576 moves it 9
            // pixels, from 2 to 11.
            t_x += t_positions[i].x_advance / 64.0;
        }
        cairo_show_glyphs(t_cr, t_glyphs.data(), int(t_count));
        // Flushing inside the loop keeps any pending drawing within the measured time.
        cairo_surface_flush(t_surface);
    }
    hb_buffer_destroy(t_buffer);
    cairo_font_face_destroy(t_face);
    cairo_destroy(t_cr);
    cairo_surface_destroy(t_surface);
    state.SetItemsProcessed(int64_t(state.iterations()) * kParagraphLength);
}
BENCHMARK(BM_CairoShowGlyphsParagraph)->Unit(benchmark::kMillisecond);

} // namespace
