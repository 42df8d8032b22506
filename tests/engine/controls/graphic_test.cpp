// Graphics: the record in every version with its style fields, dashes, label and extended part,
// copies, the rectangle that follows the points, resizing and flipping, the hit test, the drawing
// calls of each style, and the property rows with their errors.

#include "engine/controls/graphic.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/private_fonts.h"
#include "tests/support/property_test_access.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Null strings and failed conversions both give "", since chars is then still null.
std::string Text(ZtStringRef string)
{
    std::string text;
    char* chars = nullptr;
    if (string != nullptr && ZtStringConvertToCString(string, chars)) text = chars;
    ZtMemoryDeallocate(chars);
    return text;
}

// A point with the break coordinate in both fields ends one subpath and starts the next. It takes
// a place in the list and in its count, and reads as an empty line in the points property.
constexpr ZtPoint kBreak = {kZtPointBreakCoordinate, kZtPointBreakCoordinate};

// Property numbers handed to m_access to pick the row that a test sets or reads.
enum : uint32_t
{
    kAntialiased = 531,
    kFillRule = 532,
    kEditMode = 533,
    kCapStyle = 534,
    kMiterLimit = 536,
    kLineSize = 284,
    kPolySides = 291,
    kAngle = 440,
    kStartAngle = 520,
    kArcAngle = 521,
    kRoundEnds = 294,
    kStyle = 455,
    kLabel = 492,
    kFilled = 281,
    kFillGradient = 650,
    kBackColor = 238,
    kDashes = 528,
    kPoints = 518,
    kRelativePoints = 519,
    kMarkerPoints = 527,
    kName = 215,
};

// A context that also records what the fill and stroke operations of the graphic draw.
class GraphicContext : public ZtTestDrawingContext
{
public:
    void SetQuality(uint32_t quality) override { m_quality = quality; }
    void DrawLines(const ZtPoint* points, uint16_t count, bool closed) override
    {
        std::string call = std::string("lines ") + std::to_string(count) + (closed ? " closed" : "");
        if (count != 0) call += " @" + std::to_string(points[0].x) + "," + std::to_string(points[0].y);
        Record(call);
    }
    void FillPolygon(const ZtPoint*, uint16_t count) override { Record("polygon " + std::to_string(count)); }

private:
    uint32_t m_quality = 0;
};

// Each test gets a dispatcher holding one stack with one card, and Make supplies graphics owned by
// that stack. Much of the engine state used here is global, so SetUp sets it and TearDown puts it
// back. GoogleTest runs the destructor after TearDown, so graphics still in m_owned are deleted
// once the dispatcher is closed and the names are released.
class GraphicTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }
    void SetUp() override
    {
        // With the swap on, multi-byte values in a record are stored high byte first. The tests
        // that patch saved bytes by hand depend on this.
        g_ioByteSwap = true;
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
        m_stack = new ZtStack;
        m_card = new ZtCard;
        m_card->StoreId(m_stack->NewId());
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
        g_tool = 1;
        g_lookAndFeel = 5;
    }
    void TearDown() override
    {
        // These globals outlive the fixture. The default stack and target object are cleared so
        // that they can't point into a stack from an earlier test, and the save offset is zeroed
        // so that it can't shift the points of a later save.
        ZtEngineFreeScriptRings();
        m_dispatcher.Close();
        ZtExecErrors.Clear();
        g_defaultStack = nullptr;
        g_targetObject = nullptr;
        g_lookAndFeel = 2;
        g_objectSaveOffset = {0, 0};
        ZtEngineReleaseNames();
        g_ioByteSwap = false;
    }

    // Makes a graphic with exactly one style and leaves its deletion to the fixture. A test that
    // gives the graphic to another owner must take it out of m_owned again.
    ZtGraphic* Make(uint32_t style, ZtRectangle rect = {10, 10, 100, 60})
    {
        auto* graphic = new ZtGraphic;
        graphic->SetOwner(m_stack);
        // The style bits are cleared first because a new graphic may already carry a style, and
        // setting a second bit would mix the two.
        graphic->ChangeFlags(kZtGraphicFlagStyleMask, false);
        graphic->SetFlag(style, true);
        // The base class setter stores the rectangle as it is, without the scaling of points and
        // gradients that ZtGraphic::SetRect does.
        graphic->ZtObject::SetRect(rect);
        m_owned.push_back(graphic);
        return graphic;
    }
    static Bytes Save(ZtGraphic& graphic, uint32_t version) { return ZtTestSaveRecord(graphic, version); }
    // r_left receives the number of bytes the load did not consume. Callers start it at 1, so a
    // value that was never written can't pass for a record read to its end.
    uint32_t Load(ZtGraphic& graphic, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        return ZtTestLoadRecord(graphic, m_stack, bytes, version, r_left);
    }
    // Breaks are shown as "|", so a list of two subpaths reads like "20,20 60,20 | 30,40 50,50".
    static std::string Points(const ZtPoint* points, uint32_t count)
    {
        std::string text;
        for (uint32_t i = 0; i < count; ++i) {
            if (i != 0) text += " ";
            text += ZtPointIsBreak(points[i])
                        ? "|"
                        : std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        }
        return text;
    }
    static std::string Rect(ZtRectangle r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    }
    ~GraphicTest() override
    {
        for (ZtGraphic* graphic : m_owned)
            delete graphic;
    }

    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    std::vector<ZtGraphic*> m_owned;
    ZtPropertyTestAccess m_access;
};

// ---- The record.

TEST_F(GraphicTest, RecordsRoundTripInEveryVersion)
{
    // Five entries, with the break counted: two subpaths of two points each.
    const ZtPoint points[] = {{20, 20}, {60, 20}, kBreak, {30, 40}, {50, 50}};
    const ZtPoint markers[] = {{-2, -2}, {2, 2}};
    for (uint32_t version : {1300u, 2000u, 2700u, 5500u, 7000u, 8000u}) {
        for (uint32_t style : {kZtGraphicStyleRoundRect, kZtGraphicStylePolygon, kZtGraphicStyleOval,
                               kZtGraphicStyleRegular, kZtGraphicStyleLine}) {
            ZtGraphic* graphic = Make(style);
            EXPECT_EQ(m_access.Set(*graphic, kLineSize, "3"), "ok");
            EXPECT_EQ(m_access.Set(*graphic, kAngle, "30"), "ok");
            EXPECT_EQ(m_access.Set(*graphic, kDashes, "4,2"), "ok");
            EXPECT_EQ(m_access.Set(*graphic, kLabel, "label \xC3\xA9"), "ok");
            // Every style is given points and markers, but only some keep them in the record.
            // Polygons and lines read the points back, and polygons alone read the markers back.
            ASSERT_TRUE(graphic->ReplacePoints(points, 5));
            ASSERT_TRUE(graphic->ReplaceMarkerPoints(markers, 2));
            Bytes bytes = Save(*graphic, version);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes[0], kZtObjectTagGraphic);

            ZtGraphic read;
            size_t left = 1;
            ASSERT_EQ(Load(read, bytes, version, &left), 0u) << version << " " << style;
            EXPECT_EQ(left, 0u) << version << " " << style;
            EXPECT_EQ(read.GetStyle(), style);
            EXPECT_EQ(read.GetLineSize(), 3);
            // On an oval the angle property sets the start angle, so the 30 comes back there and
            // the plain angle stays 0.
            EXPECT_EQ(read.GetAngle(), style == kZtGraphicStyleOval ? 0 : 30);
            EXPECT_EQ(read.GetStartAngle(), style == kZtGraphicStyleOval ? 30 : 0);
            EXPECT_EQ(read.GetDashCount(), 2);
            EXPECT_EQ(Text(read.GetLabel()), "label \xC3\xA9") << version;
            bool listed = style == kZtGraphicStylePolygon || style == kZtGraphicStyleLine;
            EXPECT_EQ(Points(read.GetPoints(), read.GetPointCount()), listed ? Points(points, 5) : "");
            EXPECT_EQ(read.GetMarkerCount(), style == kZtGraphicStylePolygon ? 2 : 0);
            // Older files have no antialiasing.
            EXPECT_EQ(read.IsAntialiased(), version >= 2700) << version;
            if (listed) {
                EXPECT_EQ(read.GetArrowSize(), 3);
            }
        }
    }
}

TEST_F(GraphicTest, ExtendedPartCarriesMiterGradientsAndMargins)
{
    ZtGraphic* plain = Make(kZtGraphicStylePolygon);
    // The size of an unchanged polygon's record is the baseline. Each change below must make the
    // record longer, which shows that its value was written at all.
    size_t plain_size = Save(*plain, 8000).size();
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the property access is
        // passed in as an argument.
        void (*change)(ZtGraphic&, ZtPropertyTestAccess&);
    };
    const Case cases[] = {
        {"miter",
         [](ZtGraphic& g, ZtPropertyTestAccess& a) { EXPECT_EQ(a.Set(g, kMiterLimit, "2.5"), "ok"); }},
        {"gradient",
         [](ZtGraphic& g, ZtPropertyTestAccess& a) {
             EXPECT_EQ(a.Set(g, kFillGradient, "radial", false, ZtNAME("type")), "ok");
         }},
        {"margins", [](ZtGraphic& g, ZtPropertyTestAccess& a) { EXPECT_EQ(a.Set(g, 486, "1,2,3,4"), "ok"); }},
    };
    for (const Case& c : cases) {
        ZtGraphic* graphic = Make(kZtGraphicStylePolygon);
        c.change(*graphic, m_access);
        Bytes bytes = Save(*graphic, 8000);
        EXPECT_GT(bytes.size(), plain_size) << c.name;
        ZtGraphic read;
        size_t left = 1;
        ASSERT_EQ(Load(read, bytes, 8000, &left), 0u) << c.name;
        EXPECT_EQ(left, 0u) << c.name;
        EXPECT_EQ(read.GetMiterLimit(), graphic->GetMiterLimit()) << c.name;
        // Presence is compared first because just one of the three cases has a gradient. Its kind
        // is looked at only when there is one.
        EXPECT_EQ(read.GetFillGradient() != nullptr, graphic->GetFillGradient() != nullptr) << c.name;
        if (read.GetFillGradient() != nullptr) {
            EXPECT_EQ(read.GetFillGradient()->kind, kZtGradientFillKindRadial);
        }
        EXPECT_EQ(read.GetLeftMargin(), graphic->GetLeftMargin()) << c.name;
        EXPECT_EQ(read.GetBottomMargin(), graphic->GetBottomMargin()) << c.name;
    }
    // A new graphic carries no dash list and no label.
    EXPECT_EQ(plain->GetFlags() & (kZtGraphicFlagHasDashes | kZtGraphicFlagHasLabel), 0u);
}

TEST_F(GraphicTest, PointsAreWrittenUnscrolledAndOldDashListsAreRead)
{
    ZtGraphic* graphic = Make(kZtGraphicStyleLine);
    const ZtPoint points[] = {{1, 2}, {3, 4}};
    ASSERT_TRUE(graphic->ReplacePoints(points, 2));
    // The save adds this offset to each point: 1,2 is written as 101,202. It is set back to zero
    // straight after, before the second save further down.
    g_objectSaveOffset = {100, 200};
    Bytes bytes = Save(*graphic, 8000);
    g_objectSaveOffset = {0, 0};
    ZtGraphic read;
    ASSERT_EQ(Load(read, bytes, 8000), 0u);
    EXPECT_EQ(Points(read.GetPoints(), read.GetPointCount()), "101,202 103,204");

    // A file before 1400 has a dash list after the points whatever the flag says; all zeros are
    // no dashes, and the arrow size is always 3.
    Bytes old = Save(*graphic, 1300);
    // Counted back from the end, the old line record closes with the arrow size (2 bytes), the
    // point count (2 bytes) and two points of 4 bytes each. The arrow size therefore starts 12
    // bytes before the end.
    size_t arrow_at = old.size() - 2 - 2 - 8;
    // Stores an arrow size of 9, high byte first, which the load has to ignore in favour of 3.
    old[arrow_at] = 0, old[arrow_at + 1] = 9;
    // Appends a dash list: a two-byte count of 2, then two dashes of one byte each, both zero. The
    // check that nothing is left over shows that these four bytes are consumed even though the
    // flag is off.
    old.insert(old.end(), {0, 2, 0, 0});
    ZtGraphic legacy;
    size_t left = 1;
    ASSERT_EQ(Load(legacy, old, 1300, &left), 0u);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(legacy.GetArrowSize(), 3);
    EXPECT_EQ(legacy.GetDashCount(), 0);
    EXPECT_EQ(legacy.GetFlags() & kZtGraphicFlagHasDashes, 0u);
}

TEST_F(GraphicTest, TruncatedRecordsFailAndLoadingFailsCleanly)
{
    ZtGraphic* graphic = Make(kZtGraphicStylePolygon);
    const ZtPoint points[] = {{1, 2}, {3, 4}, {5, 9}};
    ASSERT_TRUE(graphic->ReplacePoints(points, 3));
    EXPECT_EQ(m_access.Set(*graphic, kFillGradient, "4", false, ZtNAME("repeat")), "ok");
    EXPECT_EQ(m_access.Set(*graphic, kLabel, "x"), "ok");
    Bytes bytes = Save(*graphic, 8000);
    // Every third length is tried, from 2 bytes up. A record that ends early has to report an
    // error and leave a graphic that can still be destroyed at the end of the loop body.
    for (size_t cut = 2; cut < bytes.size(); cut += 3) {
        Bytes truncated(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        ZtGraphic read;
        EXPECT_NE(Load(read, truncated, 8000), 0u) << cut;
    }
    if (!ZtTestAllocationFailureIsAvailable()) return;
    // The load is repeated with allocations made to fail. The graphic is deleted whether or not
    // the load succeeded, so a half-filled one must be fit for its destructor.
    ZtTestFailEachAllocation([&] {
        auto* read = new ZtGraphic;
        uint32_t status = Load(*read, bytes, 8000);
        delete read;
        // A load can report failure by its status alone, with no error pending. One is raised here
        // so that a failed run ends with a pending error in either case.
        if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
        return status == 0;
    });
}

TEST_F(GraphicTest, CopiesOwnTheirListsAndGradients)
{
    ZtGraphic* graphic = Make(kZtGraphicStylePolygon);
    const ZtPoint points[] = {{1, 2}, {3, 4}};
    ASSERT_TRUE(graphic->ReplacePoints(points, 2));
    EXPECT_EQ(m_access.Set(*graphic, kFillGradient, "3", false, ZtNAME("repeat")), "ok");
    EXPECT_EQ(m_access.Set(*graphic, kEditMode, "polygon"), "ok");
    ZtGraphic copy(*graphic);
    // Different pointers matter here: the copy is destroyed at the end of the test and the
    // original by the fixture, so a shared list would be freed twice.
    EXPECT_NE(copy.GetPoints(), graphic->GetPoints());
    EXPECT_EQ(Points(copy.GetPoints(), 2), "1,2 3,4");
    ASSERT_NE(copy.GetFillGradient(), nullptr);
    EXPECT_NE(copy.GetFillGradient(), graphic->GetFillGradient());
    EXPECT_EQ(copy.GetFillGradient()->repeat, 3);
    // An edit tool works on one graphic, so the copy starts without one although the original is
    // in polygon edit mode.
    EXPECT_EQ(copy.GetEditTool(), nullptr);
    EXPECT_EQ(copy.GetRegularPointCount(), 0);
}

// ---- Geometry.

TEST_F(GraphicTest, RectangleFollowsPointsAndStroke)
{
    struct Case
    {
        const char* points;
        const char* line_size;
        const char* rect;
    };
    // The margin is half the line size, rounded down, plus one. For size 4 it is 2 + 1 = 3, so
    // points from 10 to 50 give x 7 and width 40 + 6 = 46. In the second case the points with
    // their margin take 4 by 3 from 19,19. Growing that to 8 by 8 moves the corner back by 4 / 2
    // and 5 / 2, both 2, to 17,17.
    const Case cases[] = {
        {"10,10\n50,30", "1", "9,9,42,22"}, // the stroke's half plus one around the points
        {"20,20\n22,21", "0", "17,17,8,8"}, // at least 8 by 8, centred
        {"10,10\n50,30", "4", "7,7,46,26"},
    };
    for (const Case& c : cases) {
        ZtGraphic* graphic = Make(kZtGraphicStylePolygon);
        // The line size is set first, so the rectangle that follows from the points already allows
        // for the stroke.
        EXPECT_EQ(m_access.Set(*graphic, kLineSize, c.line_size), "ok");
        EXPECT_EQ(m_access.Set(*graphic, kPoints, c.points), "ok");
        EXPECT_EQ(Rect(graphic->GetRect()), c.rect) << c.points << " " << c.line_size;
    }
}

TEST_F(GraphicTest, ResizingScalesFromTheFirstShape)
{
    ZtGraphic* line = Make(kZtGraphicStyleLine);
    EXPECT_EQ(m_access.Set(*line, kPoints, "20,10\n20,50"), "ok");
    ZtRectangle start = line->GetRect();
    // A vertical line spreads over a wider rectangle.
    line->SetRect({start.x, start.y, 40, start.height});
    // Of the new width of 40, one pixel on each side is margin. That leaves 38 between the ends,
    // from 20 to 58.
    EXPECT_EQ(Points(line->GetPoints(), 2), "20,10 58,50");

    ZtGraphic* polygon = Make(kZtGraphicStylePolygon);
    EXPECT_EQ(m_access.Set(*polygon, kPoints, "10,10\n47,23\n31,60"), "ok");
    ZtGraphic* once = Make(kZtGraphicStylePolygon);
    EXPECT_EQ(m_access.Set(*once, kPoints, "10,10\n47,23\n31,60"), "ok");
    ZtRectangle r = polygon->GetRect();
    // Passing through a width of 17 squeezes the points together, and scaling on from those
    // rounded positions would distort the shape. Each resize must start from the points as first
    // set, so that four steps ending at 130 by 65 match a single step to that size.
    for (uint16_t width : {17, 93, 41, 130})
        polygon->SetRect({r.x, r.y, width, uint16_t(width / 2)});
    once->SetRect({r.x, r.y, 130, 65});
    EXPECT_EQ(Points(polygon->GetPoints(), 3), Points(once->GetPoints(), 3));
    // Moving keeps the size and moves the points.
    ZtRectangle moved = once->GetRect();
    once->SetRect({int16_t(moved.x + 5), moved.y, moved.width, moved.height});
    EXPECT_EQ(once->GetPoints()[0].x, polygon->GetPoints()[0].x + 5);
}

TEST_F(GraphicTest, FlipsMirrorTheResizeCopy)
{
    ZtGraphic* line = Make(kZtGraphicStyleLine);
    EXPECT_EQ(m_access.Set(*line, kPoints, "10,10\n50,30"), "ok");
    ZtRectangle r = line->GetRect();
    // A resize by one pixel makes the graphic keep its copy of the unscaled points. If the flip
    // mirrored just the visible points, going back to the first rectangle would bring the old
    // direction back.
    line->SetRect({r.x, r.y, uint16_t(r.width + 1), r.height});
    line->FlipHorizontal();
    line->SetRect(r);
    // The x values have changed places within 10 to 50, and the y values are as before.
    EXPECT_EQ(Points(line->GetPoints(), 2), "50,10 10,30");
}

TEST_F(GraphicTest, HitTestsByStyle)
{
    struct Case
    {
        uint32_t style;
        bool filled;
        ZtRectangle rect;
        ZtPoint point;
        bool hit;
    };
    // An unfilled shape is hit near its outline, a filled one inside as well. For the oval of
    // radius 20 about 20,20, the point 1,20 is 19 from the centre and so on the edge. The point
    // 2,2 is about 25 away, in the corner outside the oval.
    const Case cases[] = {
        {kZtGraphicStyleRectangle, false, {0, 0, 40, 40}, {20, 20}, false},
        {kZtGraphicStyleRectangle, false, {0, 0, 40, 40}, {0, 20}, true},
        {kZtGraphicStyleRectangle, true, {0, 0, 40, 40}, {20, 20}, true},
        {kZtGraphicStyleOval, false, {0, 0, 40, 40}, {20, 20}, false},
        {kZtGraphicStyleOval, false, {0, 0, 40, 40}, {1, 20}, true},
        {kZtGraphicStyleOval, true, {0, 0, 40, 40}, {20, 20}, true},
        {kZtGraphicStyleOval, false, {0, 0, 40, 40}, {2, 2}, false},
        {kZtGraphicStyleOval, false, {0, 0, 4, 40}, {0, 0}, true}, // too thin to miss
        {kZtGraphicStyleRectangle, true, {0, 0, 40, 40}, {50, 50}, false},
    };
    for (const Case& c : cases) {
        ZtGraphic* graphic = Make(c.style, c.rect);
        graphic->SetFlag(kZtGraphicFlagFilled, c.filled);
        // The area tested is a single pixel, so what decides the result is the shape and not the
        // size of the area.
        EXPECT_EQ(graphic->IntersectsRect({c.point.x, c.point.y, 1, 1}), c.hit)
            << c.style << " " << c.point.x << "," << c.point.y;
    }
    ZtGraphic* line = Make(kZtGraphicStyleLine);
    EXPECT_EQ(m_access.Set(*line, kPoints, "10,10\n50,50"), "ok");
    // The line runs along y = x, so 30,33 is about 2 pixels away from it and 40,12 about 20.
    EXPECT_TRUE(line->IntersectsRect({30, 33, 1, 1}));
    EXPECT_FALSE(line->IntersectsRect({40, 12, 1, 1}));
    // An area wider than two pixels is a hit wherever it overlaps.
    EXPECT_TRUE(line->IntersectsRect({40, 12, 5, 5}));
}

// ---- Drawing.

TEST_F(GraphicTest, DrawsEachStyleThroughTheContext)
{
    struct Case
    {
        uint32_t style;
        bool filled;
        const char* points;
        uint16_t cap;
        std::vector<std::string> expected; // every one of these calls, in this order
        // Calls that must not occur anywhere in the drawing.
        std::vector<std::string> absent;
    };
    // Two equal points collapse into one. A round cap still makes a dot of it, while a butt cap
    // has no length to show and draws nothing. The polygon whose last point repeats its first is
    // drawn closed, and the one with three different corners stays open.
    const Case cases[] = {
        {kZtGraphicStyleOval, true, "", kZtGraphicCapRound, {"fill arc", "segment"}, {"arc"}},
        {kZtGraphicStyleOval, false, "", kZtGraphicCapRound, {"arc"}, {"segment", "fill arc"}},
        {kZtGraphicStyleLine, false, "10,10\n10,10", kZtGraphicCapRound, {"lines 1 @10,10"}, {}},
        {kZtGraphicStyleLine, false, "10,10\n10,10", kZtGraphicCapButt, {}, {"lines 1 @10,10"}},
        {kZtGraphicStylePolygon,
         false,
         "0,0\n20,0\n20,20\n0,0",
         kZtGraphicCapRound,
         {"lines 4 closed @0,0"},
         {}},
        {kZtGraphicStylePolygon, false, "0,0\n20,0\n20,20", kZtGraphicCapRound, {"lines 3 @0,0"}, {}},
        // Filling closes the subpaths first.
        {kZtGraphicStylePolygon,
         true,
         "0,0\n20,0\n20,20",
         kZtGraphicCapRound,
         {"polygon 4", "lines 4 closed @0,0"},
         {}},
    };
    for (const Case& c : cases) {
        ZtGraphic* graphic = Make(c.style, {0, 0, 60, 60});
        graphic->SetCapStyle(c.cap);
        // A quarter turn makes the oval an arc. An arc is drawn with other calls depending on the
        // fill: "fill arc" and "segment" when filled, "arc" when not.
        if (c.style == kZtGraphicStyleOval) {
            EXPECT_EQ(m_access.Set(*graphic, kArcAngle, "90"), "ok");
        }
        if (c.points[0] != '\0') {
            EXPECT_EQ(m_access.Set(*graphic, kPoints, c.points), "ok");
        }
        // Filling is switched on after the points are stored, so it is this change that closes the
        // open triangle and turns its three points into four.
        EXPECT_EQ(m_access.Set(*graphic, kFilled, c.filled ? "true" : "false"), "ok");
        GraphicContext context;
        graphic->Draw(&context, graphic->GetRect(), false, false);
        auto at = context.calls.begin();
        // The search goes on from just after the last match, so other calls may lie between the
        // expected ones but their order is fixed. After a miss the iterator stays at the end and
        // is not advanced past it.
        for (const std::string& call : c.expected) {
            at = std::find(at, context.calls.end(), call);
            EXPECT_NE(at, context.calls.end()) << c.points << ": " << call;
            if (at != context.calls.end()) ++at;
        }
        for (const std::string& call : c.absent)
            EXPECT_EQ(std::count(context.calls.begin(), context.calls.end(), call), 0)
                << c.points << ": " << call;
    }
}

TEST_F(GraphicTest, PolygonFillsTakeSubpathsAloneWithoutARule)
{
    // Four subpaths in 15 entries, breaks included. The second has its three points on the line x
    // = 5 and the third has two points. Neither encloses an area, so the calls below hold just the
    // first with 3 points and the last with 4.
    const ZtPoint points[] = {{0, 0}, {20, 0}, {20, 20}, kBreak,   {5, 5},   {5, 9},   {5, 20}, kBreak,
                              {1, 1}, {2, 2},  kBreak,   {30, 30}, {40, 30}, {40, 40}, {30, 40}};
    struct Case
    {
        uint32_t rule;
        bool antialiased;
        std::vector<std::string> calls;
    };
    // The whole path is filled in one call only when a rule is set and antialiasing is on. The
    // even-odd rule without antialiasing falls back to filling each subpath alone.
    const Case cases[] = {
        {kZtGraphicFillRuleNone, true, {"polygon 3", "polygon 4"}},
        {kZtGraphicFillRuleEvenOdd, false, {"polygon 3", "polygon 4"}},
        {kZtGraphicFillRuleEvenOdd, true, {"fill path"}},
    };
    for (const Case& c : cases) {
        ZtGraphic* graphic = Make(kZtGraphicStylePolygon);
        graphic->SetFillRule(c.rule);
        graphic->SetFlag(kZtGraphicFlagAntialiased, c.antialiased);
        GraphicContext context;
        graphic->FillPolygons(&context, points, 15);
        EXPECT_EQ(context.calls, c.calls) << c.rule << " " << c.antialiased;
    }
}

TEST_F(GraphicTest, DisabledLabelsAreEngravedExceptUnderMotif)
{
    for (uint16_t look : {5, 2}) {
        g_lookAndFeel = look;
        ZtGraphic* graphic = Make(kZtGraphicStyleRectangle);
        EXPECT_EQ(m_access.Set(*graphic, kStyle, "text"), "ok");
        // No label is set, so the name is the text that gets drawn.
        EXPECT_EQ(m_access.Set(*graphic, kName, "Shown"), "ok");
        graphic->SetFlag(kZtObjectFlagDisabled, true);
        GraphicContext context;
        graphic->Draw(&context, graphic->GetRect(), false, false);
        // Engraving draws the text twice, under look 5. Look 2 draws it once.
        EXPECT_EQ(std::count(context.calls.begin(), context.calls.end(), "text"), look == 2 ? 1 : 2) << look;
    }
}

// ---- Properties.

TEST_F(GraphicTest, PropertiesStoreWhatTheirRowsAllow)
{
    struct Case
    {
        uint32_t style;
        uint32_t property;
        const char* value;
        uint32_t read_property;
        const char* read;
    };
    // Each row sets one property and may read another, to show side effects: style "text" takes
    // the line size to 0, and "arc" is an oval with an arc angle of 90. Angles wrap, so -90
    // becomes 270 and 720 becomes 0, while the arc angle is held within 0 to 360. A dash list of
    // zeros counts as no dashes, and the gradient edit mode stays "none" while there is no
    // gradient.
    const Case cases[] = {
        {kZtGraphicStyleRectangle, kStyle, "text", kStyle, "text"},
        {kZtGraphicStyleRectangle, kStyle, "text", kLineSize, "0"},
        {kZtGraphicStyleRectangle, kStyle, "arc", kStyle, "oval"},
        {kZtGraphicStyleRectangle, kStyle, "arc", kArcAngle, "90"},
        {kZtGraphicStyleRegular, kAngle, "-90", kAngle, "270"},
        {kZtGraphicStyleRegular, kAngle, "720", kAngle, "0"},
        {kZtGraphicStyleOval, kAngle, "45", kStartAngle, "45"},
        {kZtGraphicStyleOval, kArcAngle, "400", kArcAngle, "360"},
        {kZtGraphicStyleOval, kArcAngle, "-5", kArcAngle, "0"},
        {kZtGraphicStyleRegular, kPolySides, "2", kPolySides, "3"},
        {kZtGraphicStyleLine, kMiterLimit, "0.5", kMiterLimit, "1"},
        {kZtGraphicStyleLine, kCapStyle, "square", kCapStyle, "square"},
        {kZtGraphicStyleLine, kFillRule, "evenodd", kFillRule, "evenodd"},
        {kZtGraphicStyleLine, kDashes, "0,0", kDashes, ""},
        {kZtGraphicStyleRectangle, kEditMode, "fillgradient", kEditMode, "none"},
        {kZtGraphicStylePolygon, kEditMode, "polygon", kEditMode, "polygon"},
        {kZtGraphicStyleRectangle, kAntialiased, "false", kAntialiased, "false"},
    };
    for (const Case& c : cases) {
        // A fresh graphic for each row keeps the settings of one case out of the next.
        ZtGraphic* graphic = Make(c.style);
        EXPECT_EQ(m_access.Set(*graphic, c.property, c.value), "ok") << c.property << " " << c.value;
        EXPECT_EQ(m_access.Get(*graphic, c.read_property), c.read) << c.property << " " << c.value;
    }
    // A line size again makes the text a rectangle.
    ZtGraphic* text = Make(kZtGraphicStyleRectangle);
    EXPECT_EQ(m_access.Set(*text, kStyle, "text"), "ok");
    EXPECT_EQ(m_access.Set(*text, kLineSize, "1"), "ok");
    EXPECT_EQ(m_access.Get(*text, kStyle), "rectangle");
    // Round ends off leaves square caps square.
    ZtGraphic* square = Make(kZtGraphicStyleLine);
    EXPECT_EQ(m_access.Set(*square, kCapStyle, "square"), "ok");
    EXPECT_EQ(m_access.Set(*square, kRoundEnds, "false"), "ok");
    EXPECT_EQ(m_access.Get(*square, kCapStyle), "square");
}

TEST_F(GraphicTest, PropertyErrorsLeaveTheGraphic)
{
    ZtGraphic* graphic = Make(kZtGraphicStyleLine);
    EXPECT_EQ(m_access.Set(*graphic, kDashes, "4,2"), "ok");
    // A dash of 300 is out of range. The whole list is refused, and the read that follows shows
    // that the 4 was not stored on its own either.
    EXPECT_EQ(m_access.Set(*graphic, kDashes, "4,300"), "error 233,0,0");
    EXPECT_EQ(m_access.Get(*graphic, kDashes), "4,2");
    // The first nine characters are "error " and a three-digit code. The position after the code
    // is left out of the comparison.
    EXPECT_EQ(m_access.Set(*graphic, kLineSize, "70000").substr(0, 9), "error 453");
    EXPECT_EQ(m_access.Set(*graphic, kStyle, "blob").substr(0, 9), "error 855");
    EXPECT_EQ(m_access.Set(*graphic, kFillGradient, "1", false, ZtNAME("hue")).substr(0, 9), "error 664");
    EXPECT_EQ(m_access.Get(*graphic, kLineSize), "1");
}

TEST_F(GraphicTest, PointsLabelsAndGradientsReadBack)
{
    ZtGraphic* rect = Make(kZtGraphicStyleRectangle, {10, 20, 30, 40});
    EXPECT_EQ(m_access.Get(*rect, kPoints), "");
    // With the last argument true, a rectangle reports its corners in place of points: 10 + 30 =
    // 40 across and 20 + 40 = 60 down. The label read this way falls back to the name.
    EXPECT_EQ(m_access.Get(*rect, kPoints, true), "10,20\n40,20\n40,60\n10,60");
    EXPECT_EQ(m_access.Get(*rect, kLabel), "");
    EXPECT_EQ(m_access.Set(*rect, kName, "Box"), "ok");
    EXPECT_EQ(m_access.Get(*rect, kLabel, true), "Box");

    ZtGraphic* polygon = Make(kZtGraphicStylePolygon);
    // The empty line is the break between the two subpaths and must come back in the same place.
    EXPECT_EQ(m_access.Set(*polygon, kPoints, "10,10\n50,10\n\n30,40\n40,40"), "ok");
    EXPECT_EQ(m_access.Get(*polygon, kPoints), "10,10\n50,10\n\n30,40\n40,40");
    // Each point less 10,10: the point 30,40 reads as 20,30, and the break stays a break.
    EXPECT_EQ(m_access.Get(*polygon, kRelativePoints), "0,0\n40,0\n\n20,30\n30,30");
    // Filling closes the open subpaths.
    EXPECT_EQ(m_access.Set(*polygon, kFilled, "true"), "ok");
    EXPECT_EQ(m_access.Get(*polygon, kPoints), "10,10\n50,10\n10,10\n\n30,40\n40,40\n30,40");
    EXPECT_EQ(m_access.Set(*polygon, kMarkerPoints, "-1,-1\n1,1"), "ok");
    EXPECT_EQ(m_access.Get(*polygon, kMarkerPoints), "-1,-1\n1,1");

    // Gradients: empty without one; a fill gradient takes the back colour's place and a back
    // colour removes the gradient again.
    EXPECT_EQ(m_access.Get(*polygon, kFillGradient, false, ZtNAME("type")), "");
    EXPECT_EQ(m_access.Set(*polygon, kBackColor, "red"), "ok");
    EXPECT_EQ(m_access.Set(*polygon, kFillGradient, "5", false, ZtNAME("repeat")), "ok");
    EXPECT_EQ(m_access.Get(*polygon, kFillGradient, false, ZtNAME("type")), "linear");
    EXPECT_EQ(m_access.Get(*polygon, kBackColor), "");
    EXPECT_EQ(m_access.Set(*polygon, kEditMode, "fillgradient"), "ok");
    EXPECT_EQ(m_access.Get(*polygon, kEditMode), "fillgradient");
    EXPECT_EQ(m_access.Set(*polygon, kBackColor, "blue"), "ok");
    EXPECT_EQ(polygon->GetFillGradient(), nullptr);
    // The tool went with the gradient it edited.
    EXPECT_EQ(m_access.Get(*polygon, kEditMode), "none");
}

} // namespace

namespace {

// A screen whose modifiers the test sets, with room for the points of a drawn shape.
class DrawingScreen : public ZtScreen
{
public:
    // The tests set modifiers to 1 to act as though shift were held.
    uint8_t QueryModifiers() override { return modifiers; }
    uint16_t GetMaxPoints() override { return 3500; }
    uint8_t modifiers = 0;
};

// Adds a screen whose modifiers can be set and turns the grid off, so that pointer positions are
// not snapped. The old screen has to be back before the fixture goes away: m_screen is destroyed
// before the base destructor deletes the graphics, and g_screen must not point to it by then.
class GraphicInputTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        GraphicTest::SetUp();
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_grid = g_grid;
        g_grid = false;
    }
    void TearDown() override
    {
        g_grid = m_saved_grid;
        g_screen = m_saved_screen;
        GraphicTest::TearDown();
    }
    DrawingScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    bool m_saved_grid = false;
};

TEST_F(GraphicInputTest, PointHandlesMoveClosedSubpathsTogether)
{
    ZtGraphic* graphic = Make(kZtGraphicStylePolygon);
    EXPECT_EQ(m_access.Set(*graphic, kPoints, "10,10\n50,10\n50,50\n10,10"), "ok");
    EXPECT_EQ(m_access.Set(*graphic, kEditMode, "polygon"), "ok");
    ZtGraphicEditTool* tool = graphic->GetEditTool();
    ASSERT_NE(tool, nullptr);
    // Handles have some slack around their point: 51,49 finds the point at 50,50, which has index
    // 2. A press at 30,30 is on no handle and is turned down.
    EXPECT_EQ(tool->HitTest(51, 49), 2);
    EXPECT_FALSE(tool->MouseDown(30, 30, 1));
    // The press is one pixel off the handle at 10,10, and that distance is kept through the drag.
    // Moving from 11,11 to 21,6 shifts the point by +10,-5 to 20,5, not to the pointer itself.
    ASSERT_TRUE(tool->MouseDown(11, 11, 1));
    EXPECT_TRUE(tool->MouseMove(21, 6));
    EXPECT_TRUE(tool->MouseUp(21, 6, 1));
    // The last point repeats the first to close the subpath, so both have to move. Otherwise the
    // polygon would come open.
    EXPECT_EQ(Points(graphic->GetPoints(), graphic->GetPointCount()), "20,5 50,10 50,50 20,5");
    // The rectangle followed the points, and the area drawn holds the handles as well.
    EXPECT_EQ(graphic->GetRect().y, 4);
    // The point 53,53 is outside the stroke around 50,50 but within that corner's handle. Without
    // the larger area the handles would be cut off when redrawn.
    EXPECT_TRUE(ZtUtilRectContainsPoint(graphic->GetEffectiveRect(), 53, 53));
}

TEST_F(GraphicInputTest, GradientHandlesDragTheGradient)
{
    struct Case
    {
        int32_t press_x, press_y; // on a handle of from (50,40), to (80,40) or via (50,55)
        int32_t to_x, to_y;
        bool shift;
        const char* from;
        const char* to;
        const char* via;
    };
    // Dragging from by +10,+10 shifts all three points alike. Dragging to from 80,40 to 50,70
    // turns its arm about 50,40 from 30 right to 30 down. The via arm makes the same quarter turn,
    // from 15 down to 15 left, which puts it at 35,40.
    const Case cases[] = {
        {50, 40, 60, 50, false, "60,50", "90,50", "60,65"}, // from drags the whole gradient
        {50, 40, 60, 50, true, "60,50", "80,40", "50,55"},  // with shift only from
        {80, 40, 50, 70, false, "50,40", "50,70", "35,40"}, // to turns via with it
        {80, 40, 50, 70, true, "50,40", "50,70", "50,55"},  // with shift only to
    };
    for (const Case& c : cases) {
        ZtGraphic* graphic = Make(kZtGraphicStyleRectangle, {10, 20, 80, 40});
        EXPECT_EQ(m_access.Set(*graphic, kFillGradient, "radial", false, ZtNAME("type")), "ok");
        EXPECT_EQ(m_access.Set(*graphic, kEditMode, "fillgradient"), "ok");
        ZtGraphicEditTool* tool = graphic->GetEditTool();
        ASSERT_NE(tool, nullptr);
        // The modifier is set before the press and held until the release, so every step of the
        // drag sees the same state.
        m_screen.modifiers = c.shift ? 1 : 0;
        ASSERT_TRUE(tool->MouseDown(c.press_x, c.press_y, 1));
        EXPECT_TRUE(tool->MouseMove(c.to_x, c.to_y));
        EXPECT_TRUE(tool->MouseUp(c.to_x, c.to_y, 1));
        m_screen.modifiers = 0;
        EXPECT_EQ(m_access.Get(*graphic, kFillGradient, false, ZtNAME("from")), c.from);
        EXPECT_EQ(m_access.Get(*graphic, kFillGradient, false, ZtNAME("to")), c.to);
        EXPECT_EQ(m_access.Get(*graphic, kFillGradient, false, ZtNAME("via")), c.via);
    }
}

TEST_F(GraphicInputTest, ShapesAreDrawnPointByPoint)
{
    // A line drawn with shift snaps to a multiple of 22.5 degrees at the pointer's distance.
    ZtGraphic* line = Make(kZtGraphicStyleLine, {100, 100, 8, 8});
    // In the creating state mouse moves build the shape, starting from the corner of the rectangle
    // given to Make.
    line->SetState(kZtControlStateCreating, true);
    m_screen.modifiers = 1;
    EXPECT_TRUE(line->MouseMove(110, 100));
    // The pointer is 100 across and 10 down, about 100.5 away at an angle of under 6 degrees. The
    // nearest multiple of 22.5 is 0, so the end lands on 200,100.
    EXPECT_TRUE(line->MouseMove(200, 110));
    m_screen.modifiers = 0;
    EXPECT_EQ(Points(line->GetPoints(), line->GetPointCount()), "100,100 200,100");
    // Without shift the end follows the pointer exactly. The line still has two points, because a
    // move replaces the end and does not add to the list.
    EXPECT_TRUE(line->MouseMove(130, 140));
    EXPECT_EQ(Points(line->GetPoints(), line->GetPointCount()), "100,100 130,140");

    // A polygon fixes a point per click; a double click ends it without the point that followed.
    ZtGraphic* polygon = Make(kZtGraphicStylePolygon, {10, 10, 8, 8});
    polygon->SetState(kZtControlStateCreating, true);
    // The first move adds a second point that follows the pointer, and each click fixes it and
    // starts another. The point that had followed to 25,60 was not fixed by a click, so the double
    // click drops it.
    EXPECT_TRUE(polygon->MouseMove(40, 10));
    EXPECT_TRUE(polygon->MouseDown(1));
    EXPECT_TRUE(polygon->MouseMove(40, 40));
    EXPECT_TRUE(polygon->MouseDown(1));
    EXPECT_TRUE(polygon->MouseMove(25, 60));
    EXPECT_TRUE(polygon->MouseDoubleUp(1));
    EXPECT_EQ(Points(polygon->GetPoints(), polygon->GetPointCount()), "10,10 40,10 40,40");
    EXPECT_EQ(polygon->GetState() & kZtGraphicStateDrawing, 0u);

    // A curve takes every point the pointer passes.
    ZtGraphic* curve = Make(kZtGraphicStyleCurve, {0, 0, 8, 8});
    curve->SetState(kZtControlStateCreating, true);
    // Five moves, from 1,2 to 5,10, leave five points with no click in between. The press and
    // release afterwards end the drawing.
    for (int32_t x = 1; x <= 5; ++x)
        EXPECT_TRUE(curve->MouseMove(x, 2 * x));
    EXPECT_EQ(curve->GetPointCount(), 5);
    EXPECT_TRUE(curve->MouseDown(1));
    EXPECT_TRUE(curve->MouseUp(1, false));
    EXPECT_EQ(curve->GetState() & kZtGraphicStateDrawing, 0u);
}

TEST_F(GraphicInputTest, ABrowseHandlerOfMouseDownKeepsTheHandles)
{
    for (bool handled : {false, true}) {
        ZtGraphic* graphic = Make(kZtGraphicStylePolygon);
        EXPECT_TRUE(m_card->InsertChild(graphic, nullptr));
        // The card has taken the graphic over. Make put it last in m_owned, so it is removed from
        // there at once, or the fixture would delete it a second time.
        m_owned.pop_back();
        graphic->StoreId(m_stack->NewId());
        ZtStringRef script = ZtTestString(handled ? "on mouseDown\nend mouseDown\n" : "");
        graphic->SetScriptText(script);
        ZtValueRelease(script);
        EXPECT_EQ(m_access.Set(*graphic, kPoints, "10,10\n50,10\n50,50"), "ok");
        EXPECT_EQ(m_access.Set(*graphic, kEditMode, "polygon"), "ok");
        // MouseDown takes a button but no position, so the pointer is first placed on the second
        // point, 50,10.
        graphic->RecordMousePosition(50, 10);
        EXPECT_TRUE(graphic->MouseDown(1));
        EXPECT_TRUE(graphic->MouseMove(60, 20));
        EXPECT_TRUE(graphic->MouseUp(1, false));
        // With a mouseDown handler in the script the press goes to the script and the points stay.
        // With an empty script it reaches the handle, and the drag moves the point to 60,20.
        EXPECT_EQ(Points(graphic->GetPoints(), 3), handled ? "10,10 50,10 50,50" : "10,10 60,20 50,50")
            << handled;
    }
}

} // namespace

namespace {

TEST_F(GraphicTest, RecordValuesOutsideTheirRangeAreBroughtIntoIt)
{
    // Fewer than three sides and a miter limit below 1 read as the least the graphic allows.
    ZtGraphic* regular = Make(kZtGraphicStyleRegular);
    // A limit of 2.5 gets written to the record and has a byte pattern that can be searched for:
    // as a 32-bit float it is 0x40200000.
    EXPECT_EQ(m_access.Set(*regular, kMiterLimit, "2.5"), "ok");
    Bytes bytes = Save(*regular, 8000);
    const uint8_t limit[4] = {0x40, 0x20, 0x00, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), limit, limit + 4);
    // A fatal check, because the bytes at this position are overwritten next.
    ASSERT_NE(at, bytes.end());
    // Turns the pattern into 0x3F000000, which is 0.5 and below the least limit of 1. The last two
    // bytes of the record, the number of sides, are then set to 1.
    at[0] = 0x3F, at[1] = 0x00;
    bytes[bytes.size() - 2] = 0, bytes[bytes.size() - 1] = 1;
    ZtGraphic read;
    size_t left = 1;
    ASSERT_EQ(Load(read, bytes, 8000, &left), 0u);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(read.GetPolySides(), 3);
    EXPECT_EQ(read.GetMiterLimit(), 1.0f);
    read.ZtObject::SetRect({0, 0, 40, 40});
    GraphicContext context;
    read.Draw(&context, read.GetRect(), false, false);
    // Drawing works with the corrected number: three sides give four points, one more than the
    // sides.
    EXPECT_EQ(read.GetRegularPointCount(), 4);
}

TEST_F(GraphicTest, GradientPointsSetByScriptsSurviveTheNextResize)
{
    ZtGraphic* graphic = Make(kZtGraphicStyleRectangle, {0, 0, 100, 100});
    EXPECT_EQ(m_access.Set(*graphic, kFillGradient, "linear", false, ZtNAME("type")), "ok");
    // The first resize makes the gradient keep relative points for later scaling. Setting from
    // afterwards has to replace them, or the next resize would work from the old position.
    graphic->SetRect({0, 0, 50, 50});
    EXPECT_EQ(m_access.Set(*graphic, kFillGradient, "10,10", false, ZtNAME("from")), "ok");
    graphic->SetRect({0, 0, 100, 100});
    // Going from 50 to 100 about doubles the point the script set, 10,10, which comes out at 19,19
    // after the margin and rounding.
    EXPECT_EQ(m_access.Get(*graphic, kFillGradient, false, ZtNAME("from")), "19,19");
}

} // namespace

namespace {

// The host screen answers one point for a list; a line still has room for its two.
class OnePointScreen : public ZtScreen
{};

TEST_F(GraphicTest, ALineDrawnOnAOnePointScreenHasItsTwoPoints)
{
    OnePointScreen screen;
    // The screen is a local object, so the saved pointer must be restored before the test returns.
    // The checks in between are of the kind that don't end the test, so the restore is reached
    // even when one fails.
    ZtScreen* saved = std::exchange(g_screen, &screen);
    bool grid = std::exchange(g_grid, false);
    ZtGraphic* line = Make(kZtGraphicStyleLine, {10, 10, 8, 8});
    line->SetState(kZtControlStateCreating, true);
    EXPECT_TRUE(line->MouseMove(30, 40));
    EXPECT_EQ(Points(line->GetPoints(), line->GetPointCount()), "10,10 30,40");
    g_grid = grid;
    g_screen = saved;
}

} // namespace

namespace {

TEST_F(GraphicTest, PropertiesArrayReadsWholeAndSetsBack)
{
    ZtGraphic* source = Make(kZtGraphicStylePolygon);
    EXPECT_EQ(m_access.Set(*source, kPoints, "10,10\n50,10\n30,40"), "ok");
    EXPECT_EQ(m_access.Set(*source, kDashes, "3,1"), "ok");
    EXPECT_EQ(m_access.Set(*source, kFillGradient, "6", false, ZtNAME("repeat")), "ok");
    ZtExecContext context;
    ZtArrayRef properties = nullptr;
    source->GetPropertiesArray(context, 0, false, properties);
    ASSERT_NE(properties, nullptr);
    // The count covers the whole array, so a property added to or dropped from it changes this
    // number.
    EXPECT_EQ(ZtArrayGetCount(properties), 75u);
    // The target starts as a rectangle, a style that reads back no points. The points below can
    // match only if the style was carried over too and the points survived the change.
    ZtGraphic* target = Make(kZtGraphicStyleRectangle);
    target->SetPropertiesArray(context, 0, properties);
    // The array is released before the target is read, so what follows is the target's own state.
    // The gradient comes back through the same array, with its repeat of 6.
    ZtValueRelease(properties);
    EXPECT_EQ(m_access.Get(*target, kStyle), "polygon");
    EXPECT_EQ(m_access.Get(*target, kPoints), "10,10\n50,10\n30,40");
    EXPECT_EQ(m_access.Get(*target, kDashes), "3,1");
    EXPECT_EQ(m_access.Get(*target, kFillGradient, false, ZtNAME("repeat")), "6");
}

} // namespace
