// Object colours, patterns and fonts along the owner chain, and the shared drawing operations, drawn
// into a recording drawing context.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"

namespace {

// Records the drawing state changes and shapes that the object operations produce.
class RecordingContext : public ZtDrawingContext
{
public:
    // Last arguments given to SetFillStyle. The style starts at -1 and the pattern at null, so a
    // fill that was never set shows as such.
    struct Fill
    {
        int16_t style;
        ZtPattern* pattern;
        int16_t x, y;
    };
    // One entry per recorded call, in call order. SharedDrawingOperations compares the whole
    // vector, so the wording and spacing of an entry are part of what the tests expect.
    std::vector<std::string> log;
    ZtColor foreground = {1, 2, 3};
    Fill fill = {-1, nullptr, 0, 0};
    uint32_t depth = 32;
    uint16_t line_width = 3, line_style = 0;
    int16_t line_cap = 1, line_join = 2;
    double miter = 10;

    // Formats as x,y,width,height, so the last two numbers are a size and not the opposite corner.
    static std::string Rect(const ZtRectangle& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    }

    void Begin(bool) override {}
    bool BeginWithEffects(const ZtBitmapEffects*, const ZtRectangle&) override { return false; }
    void End() override {}
    uint32_t GetType() override { return kZtDrawingContextTypeRaster; }
    bool TestCapability(uint32_t) override { return false; }
    void Flush() override {}
    void Save() override {}
    void Restore() override {}
    void ClipToRect(const ZtRectangle&) override {}
    void SetClip(const ZtRectangle&) override {}
    ZtRectangle GetClip() override { return {0, 0, 0, 0}; }
    void ClearClip() override {}
    void SetOrigin(int16_t, int16_t) override {}
    void ClearOrigin() override {}
    void SetQuality(uint32_t) override {}
    void SetFunction(ZtInk) override {}
    ZtInk GetFunction() override { return kZtInkSrcCopy; }
    void SetOpacity(uint8_t) override {}
    uint8_t GetOpacity() override { return 255; }
    // Reads through the pointer at once, so the colour must not be null. The log gains an entry
    // even when the colour is unchanged, which makes redundant calls visible.
    void SetForeground(const ZtColor* colour) override
    {
        foreground = *colour;
        log.push_back("fore " + std::to_string(colour->red) + "," + std::to_string(colour->green) + "," +
                      std::to_string(colour->blue));
    }
    void SetBackground(const ZtColor*) override {}
    void SetDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) override
    {
        std::string text = "dashes " + std::to_string(offset);
        for (uint16_t i = 0; i < count; ++i) {
            // to_string takes the byte as an integer, so a length of 4 is logged as "4" and not as
            // a character.
            text += ' ';
            text += std::to_string(lengths[i]);
        }
        log.push_back(text);
    }
    // Leaves no log entry; tests look at the fill member instead. The pattern pointer is stored
    // without taking a reference, so it is good only while somebody else keeps the pattern alive.
    void SetFillStyle(int16_t style, ZtPattern* pattern, int16_t x, int16_t y) override
    {
        fill = Fill{style, pattern, x, y};
    }
    // Hands back what SetFillStyle last stored, so code that saves and restores the fill gets its
    // own values again.
    void GetFillStyle(int16_t& r_style, ZtPattern*& r_pattern, int16_t& r_x, int16_t& r_y) override
    {
        r_style = fill.style;
        r_pattern = fill.pattern;
        r_x = fill.x;
        r_y = fill.y;
    }
    void SetLineAttributes(uint16_t width, uint16_t style, int16_t cap, int16_t join) override
    {
        line_width = width;
        line_style = style;
        line_cap = cap;
        line_join = join;
        log.push_back("line " + std::to_string(width) + " " + std::to_string(style) + " " +
                      std::to_string(cap) + " " + std::to_string(join));
    }
    void GetLineAttributes(uint16_t& r_width, uint16_t& r_style, int16_t& r_cap, int16_t& r_join) override
    {
        r_width = line_width;
        r_style = line_style;
        r_cap = line_cap;
        r_join = line_join;
    }
    void SetMiterLimit(double limit) override
    {
        miter = limit;
        // The fraction is dropped in the log but kept in the member: 2.5 would be logged as "miter
        // 2".
        log.push_back("miter " + std::to_string(int(limit)));
    }
    double GetMiterLimit() override { return miter; }
    void SetGradientFill(const ZtGradientFill*) override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override {}
    void DrawLines(const ZtPoint*, uint16_t count, bool) override
    {
        log.push_back("lines " + std::to_string(count));
    }
    void DrawSegments(const int16_t*, uint16_t) override {}
    // Records position and direction but not the string or font; x is cut to a whole number.
    void DrawText(float x, int16_t y, ZtStringRef, ZtFont*, bool, uint32_t, uint32_t direction) override
    {
        log.push_back("text " + std::to_string(int(x)) + "," + std::to_string(y) + " " +
                      std::to_string(direction));
    }
    void DrawTextSubstring(float, int16_t, ZtStringRef, uint32_t, uint32_t, ZtFont*, bool, uint32_t,
                           uint32_t) override
    {}
    void DrawRect(const ZtRectangle& rect, bool) override { log.push_back("rect " + Rect(rect)); }
    void FillRect(const ZtRectangle& rect, bool) override { log.push_back("fill " + Rect(rect)); }
    void FillRects(const ZtRectangle*, uint16_t) override {}
    void FillPolygon(const ZtPoint* points, uint16_t count) override
    {
        std::string text = "polygon";
        for (uint16_t i = 0; i < count; ++i) {
            text += ' ';
            text += std::to_string(points[i].x);
            text += ',';
            text += std::to_string(points[i].y);
        }
        log.push_back(text);
    }
    void DrawRoundRect(const ZtRectangle&, uint16_t, bool) override {}
    void FillRoundRect(const ZtRectangle&, uint16_t, bool) override {}
    void DrawArc(const ZtRectangle&, uint16_t, uint16_t, bool) override {}
    void DrawSegment(const ZtRectangle&, uint16_t, uint16_t, bool) override {}
    void FillArc(const ZtRectangle&, uint16_t, uint16_t, bool) override {}
    void DrawPath(const ZtPath*) override {}
    void FillPath(const ZtPath*, bool) override {}
    void DrawPicture(const void*, uint32_t, bool, const ZtRectangle&, const ZtRectangle&) override {}
    void PlatformHook47(const uint32_t*) override {}
    void DrawImage(const ZtImageDescriptor*, int16_t, int16_t, uint16_t, uint16_t, int16_t, int16_t) override
    {}
    void DrawLink(ZtStringRef, const ZtRectangle&) override {}
    void PlatformHook50(void*, uint16_t, uint16_t) override {}
    bool DrawTheme(uint32_t, const ZtThemeWidgetInfo*) override { return false; }
    bool LockGContext(ZtGContextRef&) override { return false; }
    void UnlockGContext(ZtGContextRef) override {}
    uint32_t GetSpareState54() override { return 0; }
    void SetSpareState55(uint32_t) override {}
    uint32_t GetDepth() override { return depth; }
    // These getters return pointers to members, valid for as long as the context lives.
    const ZtColor* GetBlack() override { return &m_black; }
    const ZtColor* GetWhite() override { return &m_white; }
    const ZtColor* GetGray() override { return &m_gray; }
    const ZtColor* GetBackground() override { return &m_background; }

private:
    // Components are 16 bits wide: 32896 is 0x8080 and 49344 is 0xC0C0, the 8-bit levels 0x80 and
    // 0xC0 repeated in both bytes.
    ZtColor m_black = {0, 0, 0}, m_white = {65535, 65535, 65535}, m_gray = {32896, 32896, 32896},
            m_background = {49344, 49344, 49344};
};

bool SameColor(const ZtColor& a, const ZtColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A button on a group on a card of a stack, the chain along which appearance is inherited.
class ObjectAppearanceTest : public testing::Test
{
protected:
    // Builds the chain button, group, card, stack from the outer end inwards. The globals are
    // assigned again before each test, so a test may change them without affecting the next.
    void SetUp() override
    {
        g_lookAndFeel = 2;
        m_stack.AppendCard(m_card);
        m_group.SetOwner(m_card);
        // The group's corner, 40,30, differs from the button's, 50,45, so the pattern test can
        // tell whose corner was used as the origin.
        m_group.SetRect({40, 30, 100, 80});
        m_button.SetOwner(&m_group);
        m_button.SetRect({50, 45, 30, 20});
        // The two colours differ from one another and from black, white and the greys, so a lookup
        // that picks the wrong source cannot pass by chance.
        g_hiliteColor = {1000, 2000, 3000};
        g_accentColor = {4000, 5000, 6000};
    }
    void TearDown() override { g_lookAndFeel = 0; }

    // Members are destroyed in reverse order: the button goes before its owner the group, and the
    // group before the stack. Keep the declarations in this order so that no object outlives its
    // owner.
    ZtStack m_stack;
    // Handed to m_stack by AppendCard in SetUp; the fixture itself never deletes it.
    ZtCard* m_card = new ZtCard;
    ZtObject m_group;
    ZtObject m_button;
    RecordingContext m_context;
};

TEST_F(ObjectAppearanceTest, ColoursComeFromTheNearestOwnerElseTheFixedDefaults)
{
    const ZtColor kRed = {65535, 0, 0};
    const ZtColor kBlack = {0, 0, 0}, kWhite = {65535, 65535, 65535}, kGray = {32896, 32896, 32896},
                  kBackground = {49344, 49344, 49344};
    // Rows with group_sets give the group red and expect the button to inherit it; the others
    // leave the chain without a colour and expect the default. The inverse rows swap black and
    // white: Fore turns from black to white, Top from white to black.
    const struct
    {
        uint32_t slot;
        bool inverse;
        bool disabled;
        bool group_sets;
        ZtColor expected;
    } kCases[] = {
        {kZtColorSlotBack, false, false, true, kRed},
        {9, false, false, true, kRed}, // a derived slot reads its base slot
        {kZtColorSlotBack, false, false, false, kBackground},
        {kZtColorSlotFore, false, false, false, kBlack},
        {kZtColorSlotFore, true, false, false, kWhite},
        {kZtColorSlotFore, false, true, false, kGray},
        {kZtColorSlotTop, false, false, false, kWhite},
        {kZtColorSlotTop, true, false, false, kBlack},
        {kZtColorSlotBottom, false, false, false, kBlack},
        {kZtColorSlotBorder, false, false, false, kBlack},
        {kZtColorSlotShadow, false, false, false, kBlack},
        {kZtColorSlotHilite, false, false, false, {1000, 2000, 3000}},
        {kZtColorSlotFocus, false, false, false, {4000, 5000, 6000}},
    };
    for (const auto& c : kCases) {
        // Slot 9 is looked up as itself but has to be stored under the back slot it derives from.
        uint32_t base = c.slot == 9 ? kZtColorSlotBack : c.slot;
        if (c.group_sets) {
            ASSERT_TRUE(m_group.SetColor(base, kRed, nullptr));
        } else {
            m_group.RemoveColor(base);
        }
        // Set or cleared in every row, so the disabled row does not affect the ones after it.
        m_button.ChangeFlags(kZtObjectFlagDisabled, c.disabled);
        // No row expects 7,7,7, so a lookup that returns true without writing the colour still
        // fails.
        ZtColor color = {7, 7, 7};
        ZtPattern* pattern = nullptr;
        ZtPoint origin = {0, 0};
        EXPECT_TRUE(
            m_button.GetColorOrPattern(c.slot, c.inverse, true, color, pattern, origin, 0, nullptr, false))
            << c.slot;
        EXPECT_TRUE(SameColor(color, c.expected)) << c.slot << " " << color.red << "," << color.green;
        m_group.RemoveColor(base);
    }
    // The disabled object's own text colour still wins over the grey.
    m_button.ChangeFlags(kZtObjectFlagDisabled, true);
    // The colour is now on the button itself, unlike in the table, where the disabled row had no
    // colour on the chain and got grey.
    ASSERT_TRUE(m_button.SetColor(kZtColorSlotFore, kRed, nullptr));
    m_button.SetForeground(&m_context, kZtColorSlotFore, false, false);
    EXPECT_TRUE(SameColor(m_context.foreground, kRed));
    EXPECT_EQ(m_context.fill.style, kZtFillStyleSolid);

    // The result packs 8 bits per component as 0xRRGGBB, so 65535 becomes FF and the default
    // background's 49344 becomes C0.
    EXPECT_EQ(m_button.GetEffectiveColorValue(kZtColorSlotFore), 0xFF0000u);
    EXPECT_EQ(m_button.GetEffectiveColorValue(kZtColorSlotBack), 0xC0C0C0u);
    EXPECT_EQ(m_button.GetEffectiveColorValue(kZtColorSlotBorder), 0u);
}

TEST_F(ObjectAppearanceTest, APatternFillsFromTheCornerOfTheObjectThatSetsIt)
{
    // A 2 by 2 checkerboard with alpha 0xff throughout, which the opacity check further down
    // relies on. The 8 in the raster is one row in bytes: two pixels of four bytes.
    uint32_t pixels[4] = {0xff000000u, 0xffffffffu, 0xffffffffu, 0xff000000u};
    ZtPattern* pattern = nullptr;
    ASSERT_TRUE(ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatOpaque, 2, 2, 8, pixels}, 1, 0, pattern));
    ASSERT_TRUE(m_group.SetPattern(kZtColorSlotBack, 136 + 5));
    m_group.SetPatternImage(kZtColorSlotBack, pattern);
    // Gives up the test's own reference. The later uses of pattern depend on the one the group
    // holds, so they must come before RemovePattern.
    ZtPatternRelease(pattern);
    // The button has no pattern, so the group's is found, and the fill origin is the group's 40,30
    // and not the button's 50,45.
    m_button.SetForeground(&m_context, kZtColorSlotBack, false, false);
    EXPECT_EQ(m_context.fill.style, kZtFillStylePattern);
    EXPECT_EQ(m_context.fill.pattern, pattern);
    EXPECT_EQ(m_context.fill.x, 40);
    EXPECT_EQ(m_context.fill.y, 30);
    // With the selected flag the back slot reads the hilite slot, which has no pattern.
    m_button.SetForeground(&m_context, kZtColorSlotBack, true, false);
    // The solid style has to replace the pattern left in the context by the previous call, or the
    // colour would not show.
    EXPECT_EQ(m_context.fill.style, kZtFillStyleSolid);
    EXPECT_TRUE(SameColor(m_context.foreground, g_hiliteColor));

    EXPECT_TRUE(ZtPatternIsOpaque(pattern));
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(ZtPatternGetDeviceSize(pattern, width, height));
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    // A null pattern is a permitted argument: the two queries answer false, and the transform
    // query gives an axis-aligned result.
    EXPECT_FALSE(ZtPatternIsOpaque(nullptr));
    EXPECT_FALSE(ZtPatternGetDeviceSize(nullptr, width, height));
    ZtGAffineTransform identity = ZtPatternGetTransform(nullptr);
    EXPECT_TRUE(ZtTransformIsAxisAligned(identity));
    // The 0.5 off the diagonal skews the axes, so this transform must be refused.
    EXPECT_FALSE(ZtTransformIsAxisAligned(ZtGAffineTransform{1, 0.5f, 0, 1, 0, 0}));
    m_group.RemovePattern(kZtColorSlotBack);
    EXPECT_EQ(m_group.GetPatternImage(kZtColorSlotBack), nullptr);
}

TEST_F(ObjectAppearanceTest, StorageKeepsSlotOrder)
{
    // 99 is no valid position here, so an insert that fails to write the index is noticed.
    uint32_t index = 99;
    ASSERT_TRUE(m_button.InsertColor(kZtColorSlotShadow, index));
    EXPECT_EQ(index, 0u);
    // Fore goes in after Shadow yet lands at 0 and pushes Shadow to 1: position follows slot
    // order, not insertion order. An index obtained earlier is therefore stale after an insert.
    ASSERT_TRUE(m_button.InsertColor(kZtColorSlotFore, index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(m_button.InsertColor(kZtColorSlotFore, index)) << "a slot holds one colour";
    EXPECT_TRUE(m_button.GetColorIndex(kZtColorSlotShadow, index));
    EXPECT_EQ(index, 1u);
    // Back belongs between Fore at 0 and Shadow at 1, so the position reported is 1.
    EXPECT_FALSE(m_button.GetColorIndex(kZtColorSlotBack, index));
    EXPECT_EQ(index, 1u) << "an absent slot answers where it would go";
    // Takes the slot together with its current index. Removing entry 0 moves Shadow down from 1 to
    // 0.
    m_button.RemoveColor(kZtColorSlotFore, 0);
    EXPECT_TRUE(m_button.GetColorIndex(kZtColorSlotShadow, index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(m_button.GetColorCount(), 1u);
    ASSERT_TRUE(m_button.InsertPattern(kZtColorSlotTop, index));
    EXPECT_TRUE(m_button.GetPatternIndex(kZtColorSlotTop, index));
    m_button.RemovePattern(kZtColorSlotTop, index);
    EXPECT_EQ(m_button.GetPatternCount(), 0u);
}

TEST_F(ObjectAppearanceTest, FontsInheritUpTheChain)
{
    // A group size of 12 gives height 16 and 14 gives 18. Size 0 also gives 18, matching the
    // default size of 14 checked at the end of this test. In the last row the button's own height
    // of 20 wins over the 16 from the group.
    const struct
    {
        uint16_t group_size;
        uint16_t own_height;
        uint16_t height;
    } kCases[] = {{12, 0, 16}, {14, 0, 18}, {0, 0, 18}, {12, 20, 20}};
    for (const auto& c : kCases) {
        // Mask 0x04 selects the size alone, so the null name is not applied.
        ASSERT_TRUE(m_group.SetFontAttrsMasked(0x04, nullptr, c.group_size, 0));
        m_button.SetTextHeightQuiet(c.own_height);
        EXPECT_EQ(m_button.GetEffectiveTextHeight(), c.height) << c.group_size;
    }
    ASSERT_TRUE(m_group.SetFontAttrs(ZtNAME("Courier"), 10, kZtTextStylePlain));
    ASSERT_TRUE(m_button.SetFontAttrsMasked(0x01, ZtNAME("Times"), 0, 0));
    ZtNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    // The mask returned covers the whole chain: the name comes from the button, size and style
    // from the group, and together they make 0x07.
    EXPECT_EQ(m_button.GetFontAttrs(name, size, style), 0x07);
    EXPECT_TRUE(ZtNameIsEqualToCaseless(name, ZtNAME("Times")));
    EXPECT_EQ(size, 10);
    // The empty name clears the button's own font: the group's shows through again.
    ASSERT_TRUE(m_button.SetFontAttrsMasked(0x01, kZtEmptyName, 0, 0));
    // Unlike GetFontAttrs, this reports the button's own settings, so it drops to 0 while the
    // group still supplies a font.
    EXPECT_EQ(m_button.GetTextAttributeSet() & 0x07, 0);
    m_button.GetFontAttrs(name, size, style);
    EXPECT_TRUE(ZtNameIsEqualToCaseless(name, ZtNAME("Courier")));
    // A mask of 0 does not mean "change nothing": it clears the name, size and style the group
    // had.
    ASSERT_TRUE(m_group.SetFontAttrsMasked(0, nullptr, 0, 0));
    // Zero says that no object on the chain sets a font attribute; the outputs are still filled
    // in, with the defaults.
    EXPECT_EQ(m_button.GetFontAttrs(name, size, style), 0);
    EXPECT_TRUE(ZtNameIsEqualToCaseless(name, ZtNAME("Helvetica")));
    EXPECT_EQ(size, 14);
    EXPECT_EQ(style, kZtTextStylePlain);
}

TEST_F(ObjectAppearanceTest, SharedDrawingOperations)
{
    const struct
    {
        const char* label;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*draw)(ZtObject&, RecordingContext&);
        std::vector<std::string> log;
    } kCases[] = {
        {"shadow 4",
         [](ZtObject& o, RecordingContext& c) {
             // The shadow lies inside the rectangle. The bottom strip starts at x 10+4=14 and y
             // 20+50-4=66, the right one at x 10+100-4=106 and y 20+4=24; both cover the 4 by 4
             // corner where they meet.
             o.DrawShadow(&c, {10, 20, 100, 50}, 4);
         },
         {"fore 0,0,0", "fill 14,66,96,4", "fill 106,24,4,46"}},
        {"shadow -4",
         [](ZtObject& o, RecordingContext& c) {
             // A negative offset moves the strips to the top and left. The left one is 50-2*4=42
             // high, since it starts below the top strip and stops 4 short of the bottom.
             o.DrawShadow(&c, {10, 20, 100, 50}, -4);
         },
         {"fore 0,0,0", "fill 10,20,96,4", "fill 10,24,4,42"}},
        {"outline 0",
         [](ZtObject& o, RecordingContext& c) {
             // Zero width must return before touching the context, so not even a colour is logged.
             o.DrawOutline(&c, {0, 0, 10, 10}, 0);
         },
         {}},
        {"outline 2",
         [](ZtObject& o, RecordingContext& c) {
             // Width and miter limit are changed for the rectangle and then put back to the
             // context's starting 3 and 10; style, cap and join stay 0, 1, 2 throughout.
             o.DrawOutline(&c, {0, 0, 10, 10}, 2);
         },
         {"fore 0,0,0", "line 2 0 1 2", "miter 2", "rect 0,0,10,10", "line 3 0 1 2", "miter 10"}},
        {"marquee",
         [](ZtObject& o, RecordingContext& c) {
             // Two passes over one rectangle: black dashes 4 on and 4 off, then white ones with
             // the pattern shifted by 4, which fall exactly in the gaps left by the black.
             o.DrawMarquee(&c, {1, 2, 3, 4});
         },
         {"line 0 1 1 0", "fore 0,0,0", "dashes 0 4 4", "rect 1,2,3,4", "fore 65535,65535,65535",
          "dashes 4 4 4", "rect 1,2,3,4", "line 0 0 1 2"}},
        {"border 0",
         [](ZtObject& o, RecordingContext& c) {
             o.Draw3DBorder(&c, {0, 0, 20, 10}, 1, 0);
         },
         {}},
        {"border 8",
         [](ZtObject& o, RecordingContext& c) {
             // The depth of 8 is limited to half the shorter side, 10/2=5, hence the 5s and the 15
             // in the points. The two L shapes overlap at the top right and bottom left corners,
             // where the second one drawn covers the first.
             o.Draw3DBorder(&c, {0, 0, 20, 10}, 1, 8);
         },
         {"fore 65535,65535,65535", "polygon 0,0 20,0 20,5 5,5 5,10 0,10", "fore 0,0,0",
          "polygon 20,10 0,10 0,5 15,5 15,0 20,0"}},
        {"border kind 2",
         [](ZtObject& o, RecordingContext& c) {
             // Kind 2 draws the same two shapes in the same order as kind 1 but swaps the colours.
             // A depth of 1 fits, so the inner edges lie at 1, 19 and 9.
             o.Draw3DBorder(&c, {0, 0, 20, 10}, 2, 1);
         },
         {"fore 0,0,0", "polygon 0,0 20,0 20,1 1,1 1,10 0,10", "fore 65535,65535,65535",
          "polygon 20,10 0,10 0,9 19,9 19,0 20,0"}},
    };
    for (const auto& c : kCases) {
        // A new context per case gives an empty log and the starting line state; the button is
        // shared, and its chain has no colours set, so the defaults are drawn.
        RecordingContext context;
        c.draw(m_button, context);
        EXPECT_EQ(context.log, c.log) << c.label;
    }
}

} // namespace
