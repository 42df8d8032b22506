// The drawing context against the rasterizer it draws with: 10,000 rectangles of 8 to 256 pixels
// filled, outlined, outlined with rounded corners and drawn as polylines through the graphics
// context, next to Cairo drawing the same shapes into the same raster directly (the same pixel
// centres, curves and hairlines, without antialiasing).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/graphics/render/graphics_context.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
constexpr uint32_t kStride = kWidth * 4;
constexpr int kShapeCount = 10000;
// Given whole to DrawRoundRect but halved for CairoRoundRect, which expects the real corner
// radius, here 8.
constexpr uint16_t kRadius = 16;

// The values run from 0 without gaps because DenseRange steps from the first to the last and both
// benchmarks cast the number back to a Shape. A new shape needs a case in both switches, and the
// range must still reach it.
enum Shape
{
    kShapeFillRect,
    kShapeDrawRect,
    kShapeDrawRoundRect,
    kShapeDrawLines,
};

void EnsureGraphics()
{
    // Initialised on the first call and skipped on later ones, since the benchmark function is
    // entered anew for each shape and each timing attempt.
    static bool s_started = ZtGraphicsInitialize();
    (void)s_started;
}

std::vector<ZtRectangle> MakeRectangles()
{
    // A fixed seed, so both benchmarks and all four shapes work on the same rectangles.
    std::mt19937 t_random(4242);
    std::uniform_int_distribution<int> t_size(8, 256);
    std::vector<ZtRectangle> t_rectangles(kShapeCount);
    for (ZtRectangle& t_rect : t_rectangles) {
        t_rect.width = uint16_t(t_size(t_random));
        t_rect.height = uint16_t(t_size(t_random));
        // The remainder keeps the whole rectangle inside the raster: a width of 8 leaves x in 0 to
        // 1911, a width of 256 leaves 0 to 1663.
        t_rect.x = int16_t(t_random() % (kWidth - t_rect.width));
        t_rect.y = int16_t(t_random() % (kHeight - t_rect.height));
    }
    return t_rectangles;
}

// A zigzag across the rectangle: its four corners in the order a "Z" visits them.
void ZigzagPoints(const ZtRectangle& rect, ZtPoint r_points[4])
{
    // The last column and row that belong to the rectangle, not the ones after it: x = 10 with
    // width 8 gives 17.
    int16_t t_right = int16_t(rect.x + rect.width - 1), t_bottom = int16_t(rect.y + rect.height - 1);
    r_points[0] = ZtPoint{rect.x, rect.y};
    r_points[1] = ZtPoint{t_right, rect.y};
    r_points[2] = ZtPoint{rect.x, t_bottom};
    r_points[3] = ZtPoint{t_right, t_bottom};
}

void BM_DrawingContext(benchmark::State& state)
{
    EnsureGraphics();
    // The benchmark argument selects the shape, so one function serves four runs.
    Shape t_shape = Shape(state.range(0));
    std::vector<ZtRectangle> t_rectangles = MakeRectangles();
    std::vector<uint32_t> t_target(kWidth * kHeight, 0xFF000000);
    ZtGraphicsContext t_context(kWidth, kHeight, kStride, t_target.data(), true);
    const ZtColor kColour = {0x3333, 0x6666, 0x9999};
    t_context.SetForeground(&kColour);
    for (auto _ : state) {
        for (const ZtRectangle& t_rect : t_rectangles) {
            // The switch sits inside the loop in both benchmarks, so its small cost falls on both
            // sides alike.
            switch (t_shape) {
            case kShapeFillRect:
                t_context.FillRect(t_rect, false);
                break;
            case kShapeDrawRect:
                t_context.DrawRect(t_rect, false);
                break;
            case kShapeDrawRoundRect:
                t_context.DrawRoundRect(t_rect, kRadius, false);
                break;
            case kShapeDrawLines: {
                ZtPoint t_points[4];
                ZigzagPoints(t_rect, t_points);
                t_context.DrawLines(t_points, 4, false);
                break;
            }
            }
        }
        benchmark::DoNotOptimize(t_target.data());
        benchmark::ClobberMemory();
    }
    // Tested once after the loop, which keeps the check out of the timing yet still marks the run
    // as failed if the drawing broke the context.
    if (!ZtGContextIsValid(t_context.GetGContext())) state.SkipWithError("the context became invalid");
    state.SetItemsProcessed(int64_t(state.iterations()) * kShapeCount);
}
// Registers one run for each value from 0 to 3, reported under the name "shape".
BENCHMARK(BM_DrawingContext)
    ->ArgName("shape")
    ->DenseRange(kShapeFillRect, kShapeDrawLines)
    ->Unit(benchmark::kMillisecond);

// The rounded rectangle of the drawing context: corner radius half the radius argument, quarter
// curves with control points 0.5523 of the radius back along the edges, inset to the pixel centres.
void CairoRoundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The factor is 0.5523 as a 16.16 fraction. For r = 8, k is about 4.42, so the control points
    // lie about 3.58 from the corner.
    double k = r * 36195.0 / 65536;
    // The path starts where the top right corner begins and goes clockwise on screen, as y grows
    // downwards. Each line joins the end of one curve to the start of the next.
    cairo_move_to(cr, x + w - r, y);
    cairo_curve_to(cr, x + w - r + k, y, x + w, y + r - k, x + w, y + r);
    cairo_line_to(cr, x + w, y + h - r);
    cairo_curve_to(cr, x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
    cairo_line_to(cr, x + r, y + h);
    cairo_curve_to(cr, x + r - k, y + h, x, y + h - r + k, x, y + h - r);
    cairo_line_to(cr, x, y + r);
    cairo_curve_to(cr, x, y + r - k, x + r - k, y, x + r, y);
    // Closing the path draws the top edge, from the end of the top left corner back to the
    // starting point, and joins the two ends there.
    cairo_close_path(cr);
}

void BM_Cairo(benchmark::State& state)
{
    Shape t_shape = Shape(state.range(0));
    std::vector<ZtRectangle> t_rectangles = MakeRectangles();
    std::vector<uint32_t> t_target(kWidth * kHeight, 0xFF000000);
    // The surface uses the vector's memory in place, so t_target must stay alive and unresized
    // until the surface is destroyed.
    cairo_surface_t* t_surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(t_target.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kStride);
    cairo_t* cr = cairo_create(t_surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
    cairo_set_line_width(cr, 1);
    // Bevel joins cut off the sharp turns of the zigzag, where Cairo's default miter joins could
    // stick out past the corner.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    for (auto _ : state) {
        for (const ZtRectangle& t_rect : t_rectangles) {
            double x = t_rect.x, y = t_rect.y, w = t_rect.width, h = t_rect.height;
            switch (t_shape) {
            case kShapeFillRect:
                // A fill takes whole coordinates, since these fall on pixel edges and the area
                // from x to x + w covers exactly w columns.
                cairo_rectangle(cr, x, y, w, h);
                cairo_fill(cr);
                break;
            case kShapeDrawRect:
                // A stroke is centred on its path, so the path runs through pixel centres. With x
                // = 10 and w = 8 it goes from 10.5 to 17.5, and the line of width 1 covers columns
                // 10 to 17, the same extent as the fill.
                cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
                cairo_stroke(cr);
                break;
            case kShapeDrawRoundRect:
                CairoRoundRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, kRadius / 2.0);
                cairo_stroke(cr);
                break;
            case kShapeDrawLines: {
                ZtPoint t_points[4];
                ZigzagPoints(t_rect, t_points);
                // The points name pixels, so half a pixel is added to reach their centres.
                cairo_move_to(cr, t_points[0].x + 0.5, t_points[0].y + 0.5);
                for (int i = 1; i < 4; i++)
                    cairo_line_to(cr, t_points[i].x + 0.5, t_points[i].y + 0.5);
                cairo_stroke(cr);
                break;
            }
            }
        }
        // Cairo may hold back drawing until a flush, which is required before the pixels are read
        // directly from memory.
        cairo_surface_flush(t_surface);
        benchmark::DoNotOptimize(t_target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kShapeCount);
    cairo_destroy(cr);
    cairo_surface_destroy(t_surface);
}
BENCHMARK(BM_Cairo)
    ->ArgName("shape")
    ->DenseRange(kShapeFillRect, kShapeDrawLines)
    ->Unit(benchmark::kMillisecond);

} // namespace
