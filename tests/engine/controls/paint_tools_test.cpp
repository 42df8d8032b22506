// The editable bitmap's paint tools: the seed fill and its span queue, the bucket, and the select
// tool's new selections, moves and copies.

#include "engine/controls/paint_tools.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/pattern.h"
#include "engine/script/exec_context.h"

namespace {

using Pixels = std::vector<uint32_t>;

constexpr uint32_t W = 0xFF000000; // wall
constexpr uint32_t F = 0xFFFFFFFF; // fillable

// The caller owns the result and destroys it with ZtImageBitmapDestroy. `pixels` must hold at
// least width * height values, row after row without padding.
ZtImageBitmap* Make(uint32_t width, uint32_t height, const Pixels& pixels)
{
    ZtImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, bitmap));
    for (uint32_t i = 0; i < width * height; i++)
        bitmap->pixels[i] = pixels[i];
    return bitmap;
}

// The filled pixels as '#' and the others as '.', a row a string.
std::vector<std::string> Filled(const std::vector<uint8_t>& coverage, uint32_t width)
{
    // A coverage value other than 0 or 255 becomes '?', so a partly covered pixel fails the
    // comparison too.
    std::vector<std::string> rows;
    for (size_t at = 0; at < coverage.size(); at += width) {
        std::string row;
        for (uint32_t x = 0; x < width; x++)
            row += coverage[at + x] == 255 ? '#' : coverage[at + x] == 0 ? '.' : '?';
        rows.push_back(row);
    }
    return rows;
}

TEST(SeedFillTest, FillsTheFourConnectedPixelsOfTheSeedsColour)
{
    struct Case
    {
        const char* name;
        // The seed. Columns run from 0 to 4, so x = 5 in the last case is just outside and must
        // leave the coverage untouched.
        int32_t x, y;
        std::vector<std::string> filled;
    } const kCases[] = {
        {"inside the ring", 2, 2, {".....", ".....", "..#..", ".....", "....."}},
        {"around it, up to the near colour", 0, 0, {"#####", "#...#", "#...#", "#...#", "####."}},
        {"a pixel of a near colour is a wall", 4, 4, {".....", ".....", ".....", ".....", "....#"}},
        {"outside", 5, 0, {".....", ".....", ".....", ".....", "....."}},
    };
    // A closed ring of walls around the centre; the corner pixel differs by one unit of blue.
    const Pixels kPixels = {F, F, F, F, F, F, W, W, W, F, F, W,         F,
                            W, F, F, W, W, W, F, F, F, F, F, 0xFFFFFFFE};
    for (const Case& c : kCases) {
        ZtImageBitmap* bitmap = Make(5, 5, kPixels);
        // The coverage starts at zero because the expected rows also check the pixels the fill
        // must not touch.
        std::vector<uint8_t> coverage(25, 0);
        ZtImageBitmapSeedFill(bitmap, c.x, c.y, coverage.data());
        EXPECT_EQ(Filled(coverage, 5), c.filled) << c.name;
        ZtImageBitmapDestroy(bitmap);
    }
}

TEST(SeedFillTest, AFillLargerThanTheSpanQueueLeavesGapsInsteadOfFailing)
{
    // A top row joining 5000 one-pixel columns: the row below holds more runs than the queue.
    constexpr uint32_t kWidth = 10000, kHeight = 3;
    Pixels pixels(kWidth * kHeight, F);
    // Below the top row the odd columns are walls, so row 1 has an open pixel at each even x:
    // 10000 / 2 = 5000 separate runs, all found from the single run above them.
    for (uint32_t y = 1; y < kHeight; y++)
        for (uint32_t x = 1; x < kWidth; x += 2)
            pixels[y * kWidth + x] = W;
    ZtImageBitmap* bitmap = Make(kWidth, kHeight, pixels);
    std::vector<uint8_t> coverage(kWidth * kHeight, 0);
    ZtImageBitmapSeedFill(bitmap, 0, 0, coverage.data());
    uint32_t top = 0, columns = 0;
    for (uint32_t x = 0; x < kWidth; x++)
        top += coverage[x] == 255;
    // Row 1 is counted at its open pixels. The bounds, more than 4000 and fewer than 5000, show
    // that the queue overflowed without fixing its exact size.
    for (uint32_t x = 0; x < kWidth; x += 2)
        columns += coverage[kWidth + x] == 255;
    EXPECT_EQ(top, kWidth);
    EXPECT_GT(columns, 4000u);
    EXPECT_LT(columns, kWidth / 2) << "runs beyond the queue stay unfilled";
    ZtImageBitmapDestroy(bitmap);
}

// A screen whose modifier keys the test holds.
class KeyScreen : public ZtScreen
{
public:
    uint8_t QueryModifiers() override { return modifiers; }
    uint8_t modifiers = 0;
};

// The image is held by pointer so that a test can make several in a loop. A test that deletes
// m_image must set it to null, or TearDown would delete it again.
class PaintToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_brush = g_brushColor;
        m_saved_grid = g_grid;
        g_grid = false;
    }
    void TearDown() override
    {
        // The image is deleted first, while m_screen is still the current screen and the engine's
        // names still exist.
        delete m_image;
        g_screen = m_saved_screen;
        g_brushColor = m_saved_brush;
        g_grid = m_saved_grid;
        g_tool = 1;
        g_editedImage = nullptr;
        g_selectionImage = nullptr;
        // These globals outlive a test, so they are reset here in case a failed test stopped
        // halfway through a tool's work.
        g_paintSavedTool = 0;
        g_paintEraseMode = false;
        ZtEngineReleaseNames();
    }
    // An image at (10, 20) being edited, showing `pixels`.
    ZtMutableImageRep* Edit(uint32_t width, uint32_t height, const Pixels& pixels)
    {
        // The former pointer is overwritten, so a test that calls Edit again deletes its image
        // first.
        m_image = new ZtImage;
        ZtImageBitmap* bitmap = Make(width, height, pixels);
        EXPECT_TRUE(m_image->SetBitmap(bitmap, 1.0));
        ZtImageBitmapDestroy(bitmap);
        // The rectangle has the bitmap's own size, so one card unit is one canvas pixel: card (12,
        // 22) is canvas (2, 2).
        m_image->ZtObject::SetRect({10, 20, uint16_t(width), uint16_t(height)});
        EXPECT_TRUE(m_image->BeginEditing());
        return m_image->GetMutableRep();
    }
    // A press at (x, y), moves through the points, and the release, in card coordinates.
    static void Drag(ZtMutableImageRep* rep, uint16_t button, std::vector<ZtPoint> points)
    {
        // MouseDown takes no position, so the move before it sets where the press lands. `points`
        // needs at least one entry; with just one, the drag is a plain click.
        rep->MouseMove(points[0].x, points[0].y);
        EXPECT_TRUE(rep->MouseDown(button));
        for (size_t i = 1; i < points.size(); i++)
            EXPECT_TRUE(rep->MouseMove(points[i].x, points[i].y));
        EXPECT_TRUE(rep->MouseUp(button));
    }
    static Pixels Canvas(ZtMutableImageRep* rep)
    {
        ZtImageBitmap* canvas = rep->GetCanvas();
        // A copy, so the result does not change with later painting.
        return Pixels(canvas->pixels, canvas->pixels + canvas->width * canvas->height);
    }

    KeyScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    ZtColor m_saved_brush = {};
    bool m_saved_grid = false;
    ZtImage* m_image = nullptr;
};

TEST_F(PaintToolsTest, TheBucketFillsWithTheBrushColourAndButtonThreeClears)
{
    g_tool = 3;
    g_brushColor = ZtColor{0xFFFF, 0, 0};
    ZtMutableImageRep* rep = Edit(3, 1, {F, W, F});
    // The press lands on canvas (0, 0). The wall at x 1 stops the fill, so the equal pixel at x 2
    // keeps its colour.
    Drag(rep, 1, {{10, 20}});
    EXPECT_EQ(Canvas(rep), (Pixels{0xFFFF0000, W, F}));
    EXPECT_TRUE(rep->HasUndoCopy());
    // Button 3 uses the same fill but writes 0, a fully transparent pixel, instead of the brush
    // colour.
    Drag(rep, 3, {{11, 20}});
    EXPECT_EQ(Canvas(rep), (Pixels{0xFFFF0000, 0, F}));
    EXPECT_FALSE(g_paintEraseMode) << "erase mode lasts until the release";
    // Button 2 starts nothing, and the press is reported as not handled.
    EXPECT_FALSE(rep->MouseDown(2));
}

TEST_F(PaintToolsTest, TheSelectToolSpansTheDragAndDropsSelectionsTooThinToHoldAnything)
{
    g_tool = 24;
    ZtMutableImageRep* rep = Edit(50, 50, Pixels(2500, F));
    // The press is at canvas (2, 2) and the last move at (5, 10). Both ends count, so the size is
    // 5 - 2 + 1 = 4 by 10 - 2 + 1 = 9, and the point between them leaves no trace.
    Drag(rep, 1, {{12, 22}, {20, 25}, {15, 30}});
    ASSERT_TRUE(rep->HasSelection());
    ZtRectangle selection = rep->GetSelection();
    EXPECT_EQ(selection.x, 2);
    EXPECT_EQ(selection.y, 2);
    EXPECT_EQ(selection.width, 4u);
    EXPECT_EQ(selection.height, 9u);
    EXPECT_EQ(g_selectionImage, m_image);
    // A new selection is just a rectangle over the canvas; its pixels are lifted when it is moved.
    EXPECT_FALSE(rep->IsFloating());

    // A press outside ends it and starts another, 2 pixels wide, which goes on release.
    Drag(rep, 1, {{40, 22}, {41, 61}});
    // The second drag ran from canvas (30, 2) to (31, 41), so its height of 40 does not save it:
    // the width alone makes it too thin.
    EXPECT_FALSE(rep->HasSelection());
}

TEST_F(PaintToolsTest, MovingASelectionLiftsItAndControlLeavesACopyBehind)
{
    const uint32_t R = 0xFFFF0000;
    for (bool control : {false, true}) {
        SCOPED_TRACE(control);
        g_tool = 24;
        ZtMutableImageRep* rep = Edit(4, 1, {R, F, F, F});
        // The first pixel selected.
        rep->SelectAll();
        // SelectAll makes the selection, and this narrows it to the red pixel.
        rep->SetSelection({0, 0, 1, 1});
        // 2 stands for Control in the modifiers.
        m_screen.modifiers = control ? 2 : 0;
        // The press falls inside the selection, so the drag moves it by 2 pixels instead of
        // starting another.
        Drag(rep, 1, {{10, 20}, {12, 20}});
        m_screen.modifiers = 0;
        ASSERT_TRUE(rep->IsFloating());
        EXPECT_EQ(rep->GetSelection().x, 2);
        // While the selection floats, its old place is transparent after a move and still red
        // after a copy.
        EXPECT_EQ(Canvas(rep)[0], control ? R : 0u);
        // Ending the selection puts the floating pixels down at x 2, over the white pixel there.
        m_image->EndSelection();
        EXPECT_EQ(Canvas(rep), (Pixels{control ? R : 0u, F, R, F}));
        delete m_image;
        m_image = nullptr;
    }
}

} // namespace

namespace {

// The pen is blue and the brush red, so a pixel's colour tells whether the outline or the fill
// drew it.
class ShapeToolsTest : public PaintToolsTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it saves g_brushColor, which is overwritten below. The
        // base's TearDown puts the brush back, so only the pen, line size and fill are saved here.
        PaintToolsTest::SetUp();
        m_saved_pen = g_penColor;
        m_saved_size = g_lineSize;
        m_saved_filled = g_filled;
        g_penColor = ZtColor{0, 0, 0xFFFF};
        g_brushColor = ZtColor{0xFFFF, 0, 0};
    }
    void TearDown() override
    {
        g_penColor = m_saved_pen;
        g_lineSize = m_saved_size;
        g_filled = m_saved_filled;
        PaintToolsTest::TearDown();
    }
    ZtColor m_saved_pen = {};
    uint16_t m_saved_size = 0;
    bool m_saved_filled = false;
};

TEST_F(ShapeToolsTest, ShapesFollowTheDragOverTheCanvasAsItWasAndFillWithTheBrush)
{
    struct Case
    {
        uint32_t tool;
        uint16_t line_size;
        bool filled;
        uint32_t inside; // the pixel in the middle of the final shape
        uint32_t passed; // a pixel the drag passed over but the final shape leaves
        bool outline;    // the final edge is drawn
    } const kCases[] = {
        {18, 1, false, 0, 0, true},          // a rectangle's outline only
        {18, 0, false, 0, 0, false},         // line size 0 leaves no mark
        {18, 0, true, 0xFFFF0000, 0, false}, // filled with the brush colour
        {20, 2, true, 0xFFFF0000, 0, true},  // rounded
        {14, 1, true, 0xFFFF0000, 0, true},  // oval
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tool);
        g_tool = c.tool;
        g_lineSize = c.line_size;
        g_filled = c.filled;
        // The canvas starts fully transparent, so a pixel other than 0 was painted by the drag.
        ZtMutableImageRep* rep = Edit(40, 40, std::vector<uint32_t>(1600, 0));
        // The image is at (10, 20): the drag spans canvas (5, 5) to (25, 25), having passed (35, 35).
        Drag(rep, 1, {{15, 25}, {45, 55}, {35, 45}});
        const uint32_t* pixels = rep->GetCanvas()->pixels;
        // Canvas (15, 15) is the centre of the final shape, which spans 5 to 25 both ways.
        EXPECT_EQ(pixels[15 * 40 + 15], c.inside);
        // Canvas (34, 34) lies outside the final shape, but a filled rectangle out to (35, 35)
        // would have covered it. It is clear because the canvas is restored before the shape is
        // drawn at its new size.
        EXPECT_EQ(pixels[34 * 40 + 34], c.passed) << "the larger shape of the drag is gone";
        // Canvas (5, 15) lies on the left edge. With line size 0 the fill still reaches it, so it
        // stays clear only when there is neither outline nor fill.
        EXPECT_EQ(pixels[15 * 40 + 5] != 0, c.outline || c.filled) << "the left edge";
        EXPECT_FALSE(rep->HasSelection());
        delete m_image;
        m_image = nullptr;
    }
}

TEST_F(ShapeToolsTest, LinesFollowTheDashes)
{
    const struct
    {
        std::vector<uint32_t> dashes;
        // Used as a yes or no: the test compares whether there are gaps, not how many, since their
        // number depends on where the dashes start.
        uint32_t gaps; // unpainted pixels along the middle of the line
    } kCases[] = {{{}, 0}, {{3, 3}, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dashes.size());
        ZtExecContext context;
        ZtInterfaceSetDashes(context, uint32_t(c.dashes.size()), c.dashes.data());
        g_tool = 13;
        g_lineSize = 1;
        ZtMutableImageRep* rep = Edit(20, 5, std::vector<uint32_t>(100, 0));
        Drag(rep, 1, {{12, 22}, {27, 22}});
        const uint32_t* pixels = rep->GetCanvas()->pixels;
        uint32_t gaps = 0;
        // The line runs from x 2 to 17. Its ends are left out so that their shape does not count
        // as a gap.
        for (uint32_t x = 4; x < 15; x++)
            gaps += (pixels[2 * 20 + x] >> 24) < 128 ? 1 : 0;
        EXPECT_EQ(gaps != 0, c.gaps != 0);
        delete m_image;
        m_image = nullptr;
    }
    // The dashes are kept outside the image, so they are emptied again or later tests would draw
    // broken lines.
    ZtExecContext context;
    ZtInterfaceSetDashes(context, 0, nullptr);
}

TEST_F(ShapeToolsTest, AnOvalCoversOnlyItsArc)
{
    uint16_t saved_start = g_startAngle, saved_arc = g_arcAngle;
    struct Case
    {
        uint16_t start, arc;
        bool top, bottom; // the upper and the lower half are filled
    } const kCases[] = {{0, 360, true, true}, {0, 180, true, false}, {180, 180, false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.arc);
        g_tool = 14;
        // Without an outline, whatever appears on the canvas comes from the fill.
        g_lineSize = 0;
        g_filled = true;
        g_startAngle = c.start;
        g_arcAngle = c.arc;
        ZtMutableImageRep* rep = Edit(40, 40, std::vector<uint32_t>(1600, 0));
        // Canvas (5, 5) to (25, 25): centred on (15, 15).
        Drag(rep, 1, {{15, 25}, {35, 45}});
        const uint32_t* pixels = rep->GetCanvas()->pixels;
        // Rows grow downwards: row 8 is 7 above the centre at (15, 15) and row 22 is 7 below, both
        // well within the radius of 10.
        EXPECT_EQ(pixels[8 * 40 + 15] != 0, c.top);
        EXPECT_EQ(pixels[22 * 40 + 15] != 0, c.bottom);
        delete m_image;
        m_image = nullptr;
    }
    g_startAngle = saved_start;
    g_arcAngle = saved_arc;
}

TEST_F(ShapeToolsTest, ThePencilDrawsInThePenColourAndLinesAlwaysStroke)
{
    for (uint32_t tool : {15u, 13u}) {
        g_tool = tool;
        // Line size 0 leaves a rectangle without an outline, but these two tools must still leave
        // a mark.
        g_lineSize = 0;
        ZtMutableImageRep* rep = Edit(20, 5, std::vector<uint32_t>(100, 0));
        Drag(rep, 1, {{12, 22}, {27, 22}});
        const uint32_t* pixels = rep->GetCanvas()->pixels;
        // The mask keeps alpha and blue, so the pixel must be fully opaque with full blue, while
        // red and green are not checked.
        EXPECT_EQ(pixels[2 * 20 + 10] & 0xFF0000FF, 0xFF0000FFu) << tool;
        EXPECT_EQ(pixels[0], 0u) << tool;
        delete m_image;
        m_image = nullptr;
    }
}

} // namespace

namespace {

// All three kinds of tool shape get the same square, so the tests can compare how each tool places
// it along a stroke.
class StrokeToolsTest : public PaintToolsTest
{
protected:
    void SetUp() override
    {
        PaintToolsTest::SetUp();
        // A 3-by-3 square with its hot spot in the middle.
        ZtImageBitmap* square = Make(3, 3, std::vector<uint32_t>(9, 0xFF000000));
        ASSERT_TRUE(m_shape.SetBitmap(square, 1.0));
        ZtImageBitmapDestroy(square);
        m_shape.ZtObject::SetRect({0, 0, 3, 3});
        // The hot spot counts from 1: 2 is the middle of 3.
        m_shape.m_xhot = m_shape.m_yhot = 2;
        for (uint32_t kind = 0; kind < 3; kind++)
            ZtPaintSetToolShape(kind, &m_shape);
        g_brushColor = ZtColor{0, 0xFFFF, 0};
    }
    void TearDown() override
    {
        // The tool shapes are released while m_shape, from which they were set, still exists.
        ZtPaintToolsFinalize();
        PaintToolsTest::TearDown();
    }
    // The covered pixels of row `y` as '#' (painted), '.' (clear) or 'o' (as before).
    static std::string RowOf(ZtMutableImageRep* rep, uint32_t y, uint32_t before)
    {
        std::string row;
        const ZtImageBitmap* canvas = rep->GetCanvas();
        for (uint32_t x = 0; x < canvas->width; x++) {
            uint32_t pixel = canvas->pixels[y * canvas->width + x];
            // An unchanged pixel is recognised first. '#' is the exact opaque green of the
            // fixture's brush, so a blended colour shows up as '?'.
            row += pixel == before ? 'o' : pixel == 0 ? '.' : pixel == 0xFF00FF00 ? '#' : '?';
        }
        return row;
    }

    ZtImage m_shape;
};

TEST_F(StrokeToolsTest, BrushEraserAndSprayStampTheirShapeAlongTheStroke)
{
    // An opaque grey, so that painting and clearing both show against it.
    const uint32_t kBefore = 0xFF808080;
    struct Case
    {
        uint32_t tool;
        uint16_t button;
        // The expected top and bottom rows of the square's track, which are canvas rows 1 and 3.
        std::string row0, row2;
    } const kCases[] = {
        {2, 1, "o#########", "o#########"},  // the brush: every point of the line
        {7, 1, "o.........", "o........."},  // the eraser clears
        {2, 3, "o.........", "o........."},  // button 3 clears with the brush
        {25, 1, "o###ooo###", "o###ooo###"}, // the spray: once at the press and once at the move
    };
    // With its centre going from x 2 to 8, the square covers x 1 to 9 and leaves x 0 alone. The
    // spray stamps at the two ends only, covering x 1 to 3 and x 7 to 9.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tool);
        g_tool = c.tool;
        ZtMutableImageRep* rep = Edit(10, 5, std::vector<uint32_t>(50, kBefore));
        // Canvas (2, 2) to (8, 2): the square covers rows 1 to 3.
        Drag(rep, c.button, {{12, 22}, {18, 22}});
        EXPECT_EQ(RowOf(rep, 1, kBefore), c.row0);
        EXPECT_EQ(RowOf(rep, 3, kBefore), c.row2);
        EXPECT_EQ(RowOf(rep, 0, kBefore), "oooooooooo");
        delete m_image;
        m_image = nullptr;
    }
}

TEST_F(StrokeToolsTest, AToolPropertyMakesTheImageTheShapeOfItsToolOnly)
{
    struct Case
    {
        uint32_t property;
        int shaped; // the tool kind given the shape, or -1 for none
    } const kCases[] = {
        {275, kZtPaintShapeBrush}, {280, kZtPaintShapeEraser}, {293, kZtPaintShapeSpray}, {276, -1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.property);
        // SetUp gave each kind a shape; they are emptied so that what is found below comes from
        // SetAsToolBrush.
        for (uint32_t kind = 0; kind < 3; kind++)
            ZtPaintSetToolShape(kind, nullptr);
        m_shape.SetAsToolBrush(c.property);
        // For property 276 `shaped` is -1, which matches no kind, so all three must stay empty.
        for (int kind = 0; kind < 3; kind++)
            EXPECT_EQ(g_paintToolShapes[kind].shape != nullptr, kind == c.shaped) << kind;
    }
}

TEST_F(StrokeToolsTest, FinalizingReleasesEveryToolShape)
{
    for (uint32_t kind = 0; kind < 3; kind++)
        ASSERT_NE(g_paintToolShapes[kind].shape, nullptr) << kind;
    // TearDown finalizes once more, so a second call with no shapes left has to work.
    ZtPaintToolsFinalize();
    for (uint32_t kind = 0; kind < 3; kind++)
        EXPECT_EQ(g_paintToolShapes[kind].shape, nullptr) << kind;
}

} // namespace

namespace {

// A screen that draws outlines of at most three points.
class ThreePointScreen : public ZtScreen
{
public:
    uint16_t GetMaxPoints() override { return 3; }
};

TEST_F(ShapeToolsTest, ACurveTakesPointsUntilItsListIsFullAndFillsWhenClosed)
{
    ThreePointScreen screen; // a new screen sets the pen and brush colours
    g_screen = &screen;
    g_penColor = ZtColor{0, 0, 0xFFFF};
    g_brushColor = ZtColor{0xFFFF, 0, 0};
    g_tool = 5;
    g_lineSize = 1;
    g_filled = true;
    ZtMutableImageRep* rep = Edit(30, 30, std::vector<uint32_t>(900, 0));
    // Canvas (2, 2), (20, 2), (20, 20), then (2, 20), which the full list does not take.
    Drag(rep, 1, {{12, 22}, {30, 22}, {30, 40}, {12, 40}});
    const uint32_t* pixels = rep->GetCanvas()->pixels;
    // (17, 5) lies above the diagonal from (2, 2) to (20, 20), so it is inside the triangle that
    // closing the curve makes.
    EXPECT_EQ(pixels[5 * 30 + 17], 0xFFFF0000u) << "inside the closed triangle: the brush";
    // (5, 17) lies below that diagonal. Had the fourth point been taken, the shape would be a
    // square and this pixel red.
    EXPECT_EQ(pixels[17 * 30 + 5], 0u) << "beyond the third point nothing is drawn";
    EXPECT_EQ(pixels[2 * 30 + 10] & 0xFF0000FF, 0xFF0000FFu) << "the outline in the pen colour";
    // The image goes while its screen is still there.
    delete m_image;
    // TearDown runs after the local screen is gone, so it must find neither this image nor a
    // pointer to that screen.
    m_image = nullptr;
    g_screen = &m_screen;
}

} // namespace

namespace {

// Sixteen points leave room for all the corners, so the polygon ends by the closing press and not
// by a full list.
class PolygonScreen : public ZtScreen
{
public:
    uint16_t GetMaxPoints() override { return 16; }
};

TEST_F(ShapeToolsTest, APolygonFollowsPressesUntilOneOnItsFirstPoint)
{
    PolygonScreen screen; // a new screen sets the pen and brush colours
    g_screen = &screen;
    g_penColor = ZtColor{0, 0, 0xFFFF};
    g_brushColor = ZtColor{0xFFFF, 0, 0};
    g_tool = 17;
    g_lineSize = 1;
    g_filled = true;
    ZtMutableImageRep* rep = Edit(30, 30, std::vector<uint32_t>(900, 0));
    // Corners at canvas (2, 2), (20, 2) and (20, 20); the mouse wanders to (5, 25) on the way.
    rep->MouseMove(12, 22);
    // This press fixes the first corner at canvas (2, 2). The moves after it just drag the loose
    // end of the next edge.
    EXPECT_TRUE(rep->MouseDown(1));
    rep->MouseMove(15, 45);
    rep->MouseMove(30, 22);
    EXPECT_TRUE(rep->MouseUp(1)) << "a release does not end the polygon";
    // The mouse is at canvas (20, 2) by now, so this press fixes the second corner; the next one
    // fixes the third at (20, 20).
    EXPECT_TRUE(rep->MouseDown(1));
    rep->MouseMove(30, 40);
    EXPECT_TRUE(rep->MouseDown(1));
    rep->MouseMove(12, 22);
    EXPECT_TRUE(rep->MouseDown(1)) << "on the first point: the polygon closes";
    const uint32_t* pixels = rep->GetCanvas()->pixels;
    EXPECT_EQ(pixels[5 * 30 + 17], 0xFFFF0000u) << "filled inside";
    // The edge from (2, 2) to the stray point (5, 25) crossed row 20 near x 4, so a leftover of it
    // would show here.
    EXPECT_EQ(pixels[20 * 30 + 4], 0u) << "the wandering edge left nothing";
    EXPECT_FALSE(rep->MouseDoubleDown(1)) << "no polygon in progress";
    delete m_image;
    m_image = nullptr;
    g_screen = &m_screen;
}

} // namespace

namespace {

TEST_F(PaintToolsTest, APressOutsideASelectionMadeForAnOperationGoesBackToTheToolBefore)
{
    const uint32_t F = 0xFFFFFFFF;
    ZtMutableImageRep* rep = Edit(10, 10, std::vector<uint32_t>(100, F));
    g_tool = 15;
    // Selecting everything from another tool switches to the select tool, 24, and remembers the
    // pencil, 15, in g_paintSavedTool.
    m_image->SelectAll();
    // The selection is cut to the corner so that the press below, at canvas (8, 8), falls outside
    // it.
    rep->SetSelection({0, 0, 3, 3});
    ASSERT_EQ(g_tool, 24u);
    rep->MouseMove(18, 28);
    EXPECT_TRUE(rep->MouseDown(1));
    EXPECT_EQ(g_tool, 15u);
    EXPECT_FALSE(rep->HasSelection());
    // Once the tool is back, 0 marks that none is waiting to be restored.
    EXPECT_EQ(g_paintSavedTool, 0u);
}

} // namespace

namespace {

// Brush and pen patterns: two 2-by-2 checkerboards made from image controls.
class PatternToolsTest : public StrokeToolsTest
{
protected:
    static constexpr uint32_t R = 0xFFFF0000, B = 0xFF0000FF, G = 0xFF00FF00, Y = 0xFFFFFF00;

    void SetUp() override
    {
        StrokeToolsTest::SetUp();
        m_saved_pen = g_penColor;
        m_saved_size = g_lineSize;
        m_saved_filled = g_filled;
        // Black is in neither pattern, so a pencil stroke in the pen colour cannot be mistaken for
        // one.
        g_penColor = ZtColor{0, 0, 0};
        // The two patterns share no colour, so a pixel shows which of them painted it.
        MakePattern(m_brush_image, R, B, g_brushPattern);
        MakePattern(m_pen_image, G, Y, g_penPattern);
    }
    void TearDown() override
    {
        // The fixture owns the patterns that MakePattern handed out. They are released and the
        // globals cleared, or later tests would paint with them.
        ZtPatternRelease(g_brushPattern);
        ZtPatternRelease(g_penPattern);
        g_brushPattern = g_penPattern = nullptr;
        g_penColor = m_saved_pen;
        g_lineSize = m_saved_size;
        g_filled = m_saved_filled;
        m_screen.modifiers = 0;
        StrokeToolsTest::TearDown();
    }
    static void MakePattern(ZtImage& image, uint32_t first, uint32_t second, ZtPattern*& r_pattern)
    {
        // `first` lies where x + y is even and `second` where it is odd, and repeating the tile
        // keeps that rule across the canvas.
        ZtImageBitmap* bitmap = Make(2, 2, {first, second, second, first});
        ASSERT_TRUE(image.SetBitmap(bitmap, 1.0));
        ZtImageBitmapDestroy(bitmap);
        image.ZtObject::SetRect({0, 0, 2, 2});
        ASSERT_TRUE(image.MakePattern(r_pattern));
    }

    ZtImage m_brush_image, m_pen_image;
    ZtColor m_saved_pen = {};
    uint16_t m_saved_size = 0;
    bool m_saved_filled = false;
};

TEST_F(PatternToolsTest, FillsAndStrokesRepeatThePatternFromTheCanvasOrigin)
{
    struct Case
    {
        const char* name;
        uint32_t tool;
        uint16_t line_size;
        bool filled;
        uint8_t modifiers;
        std::vector<ZtPoint> drag;
        uint32_t even, odd; // the pixels of row 6 at even and odd x, from x 4 to 13
    } const kCases[] = {
        {"filled rectangle", 18, 0, true, 0, {{12, 22}, {28, 32}}, R, B},
        {"filled rounded rectangle", 20, 0, true, 0, {{12, 22}, {28, 32}}, R, B},
        {"filled oval", 14, 0, true, 0, {{10, 20}, {30, 33}}, R, B},
        {"bucket", 3, 0, false, 0, {{15, 25}}, R, B},
        {"brush", 2, 0, false, 0, {{12, 26}, {28, 26}}, R, B},
        {"line", 13, 3, false, 0, {{12, 26}, {28, 26}}, G, Y},
        {"line with Alt: the brush's pattern", 13, 3, false, 4 /* Alt */, {{12, 26}, {28, 26}}, R, B},
        {"pencil: the pen colour only", 15, 0, false, 0, {{12, 26}, {28, 26}}, 0xFF000000, 0xFF000000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        g_tool = c.tool;
        g_lineSize = c.line_size;
        g_filled = c.filled;
        // The modifiers are set before the drag and hold throughout it. 4 makes the line take the
        // brush's pattern.
        m_screen.modifiers = c.modifiers;
        ZtMutableImageRep* rep = Edit(20, 14, std::vector<uint32_t>(280, 0));
        Drag(rep, 1, c.drag);
        const uint32_t* pixels = rep->GetCanvas()->pixels;
        std::string seen, expected;
        // Each drag covers x 4 to 13 of row 6, away from its ends. Pixel (4, 6) has the even sum
        // 10, so it shows the pattern's first colour, and (5, 6) the second.
        for (uint32_t x = 4; x < 14; x++) {
            seen += testing::PrintToString(pixels[6 * 20 + x]) + " ";
            expected += testing::PrintToString(x % 2 == 0 ? c.even : c.odd) + " ";
        }
        // The row is compared as one string, so a failure prints all ten pixels and a shifted
        // pattern is easy to recognise.
        EXPECT_EQ(seen, expected);
        delete m_image;
        m_image = nullptr;
    }
}

} // namespace
