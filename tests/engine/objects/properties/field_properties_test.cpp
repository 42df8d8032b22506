// The field property table's whole-field rows: switches and the bits they keep, the rules that tie
// them together, style, margins, scrolling, list behaviour, the text forms and the relayout each
// setter ends with.

#include <gtest/gtest.h>

#include "engine/objects/properties/field_property_table.h"
#include "tests/support/field_double.h"
#include "tests/support/property_test_access.h"

namespace {

// Property numbers handed to the Get and Set helpers. The enum is unscoped with a fixed uint32_t
// base, so the names convert by themselves and can stand beside bare numbers such as 545 or 225 in
// the case tables.
enum : uint32_t
{
    kDontWrap = 547,
    kLockText = 551,
    kShowLines = 553,
    kHGrid = 584,
    kVGrid = 585,
    kStyle = 455,
    kAutoHilite = 459,
    kFirstIndent = 550,
    kWideMargins = 549,
    kVScroll = 560,
    kHScrollbar = 561,
    kVScrollbar = 562,
    kScrollbarWidth = 565,
    kFormattedWidth = 556,
    kFormattedHeight = 557,
    kListBehavior = 566,
    kTextDirection = 641,
    kText = 567,
    kUnicodeText = 568,
    kLabel = 492,
    kEncoding = 606,
    kHilitedLines = 579,
    kTextAlign = 295,
    kTextFont = 296,
    kTraversalOn = 456,
    kCursorMovement = 640,
};

// The test framework builds a new fixture for each test, so no test sees flags, paragraphs or
// counts left by another. The field starts closed, and a test that needs layout or scrolling calls
// Open itself.
class FieldProperties : public ::testing::Test
{
protected:
    // Clears only the four layout and drawing counts. The created, deleted and unselects counts
    // are left alone and keep adding up over a whole test.
    void ResetCounts()
    {
        field.recomputes = field.forced_recomputes = field.cursor_resets = field.redraws = 0;
    }

    ZtPropertyTestAccess access;
    ZtTestField field;
};

TEST_F(FieldProperties, TheTableHoldsTheWholeFieldRowsThenTheChunkRowsAndChainsToTheControlTable)
{
    EXPECT_EQ(field.GetPropertyTable(), &kZtFieldPropertyTable);
    EXPECT_EQ(kZtFieldPropertyTable.parent, &kZtControlPropertyTable);
    ASSERT_EQ(kZtFieldPropertyTable.size, 132u);
    uint32_t kinds[3] = {0, 0, 0};
    for (uint32_t i = 0; i < kZtFieldPropertyTable.size; i++) {
        const ZtPropertyTableRow& row = kZtFieldPropertyTable.rows[i];
        // This must be an ASSERT: the value indexes kinds on the next line, and a 3 would write
        // past the end of the array.
        ASSERT_LE(row.chunk_kind, 2u);
        kinds[row.chunk_kind]++;
        // Checks both directions at once: rows below the whole-field count must have kind 0, and
        // rows from there on must not, so a row added in the wrong block fails here with its
        // index.
        EXPECT_EQ(row.chunk_kind == 0, i < kZtFieldWholeFieldRowCount) << "row " << i;
        // No row may hide another: a second row with the same key would never be found.
        for (uint32_t j = 0; j < i; j++) {
            const ZtPropertyTableRow& other = kZtFieldPropertyTable.rows[j];
            // A row without has_effective clashes with either form of the same property. Two rows
            // that both have it may share a property as long as one is the effective form and the
            // other is not.
            bool same_key = other.property == row.property && other.chunk_kind == row.chunk_kind &&
                            other.is_array == row.is_array &&
                            (!row.has_effective || !other.has_effective || other.effective == row.effective);
            EXPECT_FALSE(same_key) << "rows " << j << " and " << i;
        }
        // Effective rows only read.
        if (row.has_effective && row.effective) {
            EXPECT_EQ(row.setter, nullptr) << "row " << i;
        }
    }
    // The three counts add up to the 132 rows asserted above, so adding or removing a row means
    // changing the total and one of these.
    EXPECT_EQ(kinds[0], 52u);
    EXPECT_EQ(kinds[1], 41u);
    EXPECT_EQ(kinds[2], 39u);
    EXPECT_EQ(access.Get(field, 487), "8") << "control rows answer through the chain";
}

TEST_F(FieldProperties, SwitchesKeepTheirBits)
{
    struct Case
    {
        uint32_t property;
        uint32_t bit;
        // True where the bit means the opposite of the property, so that switching the property on
        // clears the bit.
        bool inverted;
    };
    // The list row is last and don't-wrap is left out, because a list forces other switches; those
    // ties have their own test below.
    const Case cases[] = {
        {545, kZtFieldFlagAutoTab, false},          {546, kZtFieldFlagDontSearch, false},
        {548, kZtFieldFlagFixedLineHeight, false},  {kLockText, kZtFieldFlagLockText, false},
        {552, kZtFieldFlagSharedText, false},       {kShowLines, kZtFieldFlagShowLines, false},
        {kHGrid, kZtFieldFlagHGrid, false},         {kAutoHilite, kZtFieldFlagNoAutoHilite, true},
        {458, kZtFieldFlagAutoArm, false},          {kHScrollbar, kZtFieldFlagHScrollbar, false},
        {kVScrollbar, kZtFieldFlagVScrollbar, false}, {577, kZtFieldFlagMultipleHilites, false},
        {578, kZtFieldFlagNonContiguousHilites, false}, {581, kZtFieldFlagToggleHilites, false},
        {582, kZtFieldFlagThreeDHilite, false},     {kListBehavior, kZtFieldFlagListBehavior, false},
    };
    for (const Case& c : cases) {
        // On comes before off, so each switch is off again when the next row starts. A switch left
        // on could hold another one in place.
        for (bool on : {true, false}) {
            EXPECT_EQ(access.Set(field, c.property, on ? "true" : "false"), "ok") << c.property;
            // For kAutoHilite set to true, on and inverted are both true, so the comparison gives
            // false and the bit must be clear. For a plain switch set to true it gives true and
            // the bit must be set.
            EXPECT_EQ((field.GetFlags() & c.bit) != 0, on != c.inverted) << c.property;
            EXPECT_EQ(access.Get(field, c.property), on ? "true" : "false") << c.property;
        }
    }
}

TEST_F(FieldProperties, GridsAndListsNeverWrap)
{
    EXPECT_EQ(access.Set(field, kVGrid, "true"), "ok");
    EXPECT_EQ(access.Get(field, kDontWrap), "true") << "a vertical grid turns wrapping off";
    // The setter answers ok although the grid overrules it, so a script gets no error; only
    // reading the property back shows that nothing changed.
    EXPECT_EQ(access.Set(field, kDontWrap, "false"), "ok");
    EXPECT_EQ(access.Get(field, kDontWrap), "true");
    // The grid has to go first. With it off, the same request that was ignored above takes effect.
    EXPECT_EQ(access.Set(field, kVGrid, "false"), "ok");
    EXPECT_EQ(access.Set(field, kDontWrap, "false"), "ok");
    EXPECT_EQ(access.Get(field, kDontWrap), "false");
    EXPECT_EQ(access.Set(field, kListBehavior, "true"), "ok");
    EXPECT_EQ(access.Get(field, kDontWrap), "true");
    EXPECT_EQ(access.Get(field, kLockText), "true") << "a list is locked";
    EXPECT_EQ(access.Set(field, kDontWrap, "false"), "ok");
    EXPECT_EQ(access.Get(field, kDontWrap), "true");
    EXPECT_EQ(access.Set(field, kLockText, "false"), "ok");
    EXPECT_EQ(access.Get(field, kLockText), "true");
}

// The cases run in order on one field, so each style is also a change from the one before it, and
// the scrollbar counts after the loop depend on that order.
TEST_F(FieldProperties, StyleReadsFromTheFlagsAndSetsThem)
{
    struct Case
    {
        const char* style;
        const char* reads;
        uint32_t bits; // of 0x1e0 afterwards
    };
    const Case cases[] = {
        {"scrolling", "scrolling", 0x60},   {"rectangle", "rectangle", 0x60}, {"shadow", "shadow", 0xe0},
        {"opaque", "opaque", 0x40},         {"scrolling", "scrolling", 0x60},
        {"transparent", "transparent", 0x100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(field, kStyle, c.style), "ok") << c.style;
        EXPECT_EQ(access.Get(field, kStyle), c.reads) << c.style;
        // Scrolling and rectangle share 0x60, so these bits cannot tell them apart and the text
        // read back has to. For transparent, 0x100 masked with 0xe0 is 0, so the loop asks for all
        // three lower bits to be clear; threeD is checked after it.
        EXPECT_EQ(field.GetFlags() & 0xe0, c.bits & 0xe0) << c.style;
    }
    EXPECT_NE(field.GetFlags() & kZtFieldFlagThreeD, 0u) << "transparent turns threeD on";
    EXPECT_EQ(field.GetFlags() & (kZtFieldFlagVScrollbar | kZtFieldFlagHScrollbar), 0u);
    // Index 1 counts vertical scrollbars and index 0 horizontal ones. The sequence enters
    // scrolling twice and leaves it twice, to rectangle and to transparent, hence 2 and 2.
    EXPECT_EQ(field.created[1], 2u) << "each change to scrolling made one vertical scrollbar";
    EXPECT_EQ(field.deleted[1], 2u);

    // A second field is used so that its counts start from zero.
    ZtTestField other;
    EXPECT_EQ(access.Set(other, kHScrollbar, "true"), "ok");
    EXPECT_EQ(access.Set(other, kStyle, "scrolling"), "ok");
    EXPECT_EQ(access.Set(other, kStyle, "scrolling"), "ok");
    EXPECT_EQ(other.created[1], 1u) << "a second scrolling makes no second scrollbar";
    EXPECT_EQ(access.Set(other, kStyle, "opaque"), "ok");
    // Opaque also takes away the horizontal scrollbar, which was switched on by its own property
    // and not by the scrolling style.
    EXPECT_EQ(other.deleted[0], 1u);
    EXPECT_EQ(other.deleted[1], 1u);
}

TEST_F(FieldProperties, WideMarginsSetAllFourAndReadFromTheLeft)
{
    EXPECT_EQ(access.Get(field, kWideMargins), "false");
    EXPECT_EQ(access.Set(field, kWideMargins, "true"), "ok");
    EXPECT_EQ(access.Get(field, 486), "14");
    EXPECT_EQ(access.Set(field, kWideMargins, "false"), "ok");
    EXPECT_EQ(access.Get(field, 486), "8");
    // Changing a single margin is enough to make the field read as wide, so the answer is worked
    // out from the margins and is not a remembered switch.
    EXPECT_EQ(access.Set(field, 487, "20"), "ok");
    EXPECT_EQ(access.Get(field, kWideMargins), "true");
}

TEST_F(FieldProperties, SettersOfAnOpenFieldEndWithTheirRelayout)
{
    field.laid_out_height = 1000; // taller than the field, so that it scrolls
    field.Open();
    field.SetVScroll(30, false);
    struct Case
    {
        uint32_t property;
        const char* value;
        bool forced;      // Recompute laid every paragraph out
        bool cursor;      // the insertion point went back to the start
        int32_t vscroll;  // afterwards
    };
    const Case cases[] = {
        {kHGrid, "true", true, true, 30},        // keep
        {kFirstIndent, "12", false, false, 30},  // light: the scroll is only clamped
        {kTextDirection, "rtl", true, true, 0},  // top
        {225, "false", true, true, 30},          // the object's setter ("showborder"), then keep
    };
    for (const Case& c : cases) {
        // SetVScroll takes a distance, not a position. After the text direction case the scroll is
        // 0, so this moves by 30; where it is still 30 this moves by 0.
        field.SetVScroll(30 - field.GetVScroll(), false);
        // Comes after the scroll, so that the counts below belong to the property setter alone.
        ResetCounts();
        EXPECT_EQ(access.Set(field, c.property, c.value), "ok") << c.property;
        // Exactly one layout for each setter, also for 225, where the object's setter runs before
        // the field's own relayout.
        EXPECT_EQ(field.recomputes, 1u) << c.property;
        EXPECT_EQ(field.forced_recomputes, c.forced ? 1u : 0u) << c.property;
        EXPECT_EQ(field.cursor_resets, c.cursor ? 1u : 0u) << c.property;
        EXPECT_EQ(field.GetVScroll(), c.vscroll) << c.property;
        EXPECT_GE(field.redraws, 1u) << c.property;
    }
    ResetCounts();
    // The first case already turned the grid on, so this sets the value it has.
    EXPECT_EQ(access.Set(field, kHGrid, "true"), "ok");
    EXPECT_EQ(field.recomputes, 0u) << "an unchanged flag lays nothing out";
    // Here the value does change, yet it needs no layout. The counts are not reset in between, so
    // the last check covers both calls.
    EXPECT_EQ(access.Set(field, kCursorMovement, "visual"), "ok");
    EXPECT_EQ(access.Get(field, kCursorMovement), "visual");
    EXPECT_EQ(field.recomputes, 0u);

    field.Close();
    ResetCounts();
    EXPECT_EQ(access.Set(field, kShowLines, "true"), "ok");
    EXPECT_EQ(field.recomputes + field.redraws, 0u) << "a closed field only stores";
}

TEST_F(FieldProperties, ScrollingAClosedFieldIsIgnored)
{
    // The request is dropped with an ok and is not kept for later: opening the field does not
    // bring the 40 back, it has to be set again.
    EXPECT_EQ(access.Set(field, kVScroll, "40"), "ok");
    EXPECT_EQ(access.Get(field, kVScroll), "0");
    field.laid_out_height = 1000; // taller than the field, so that it scrolls
    field.Open();
    EXPECT_EQ(access.Set(field, kVScroll, "40"), "ok");
    EXPECT_EQ(access.Get(field, kVScroll), "40");
    EXPECT_EQ(access.Get(field, 560), "40") << "\"scroll\" is the same property";
    field.Close();
}

TEST_F(FieldProperties, FormattedExtentsOfOpenFieldsAndReadOnlyRows)
{
    field.SetRect(ZtRectangle{0, 0, 200, 100});
    EXPECT_EQ(access.Get(field, kFormattedWidth), "0") << "closed";
    field.laid_out_width = 150;
    field.laid_out_height = 60;
    field.Open();
    field.Recompute(true);
    // Border 2 each side: a page 200 + 4 - 4 wide and 96 high; a new field's margins are 8.
    EXPECT_EQ(access.Get(field, kFormattedWidth), std::to_string(8 + 150 + 8 + 200 - 200));
    // Comes to 68: margins 16, plus the field height 100 and the laid out 60, less the page height
    // 96 and a further 12.
    EXPECT_EQ(access.Get(field, kFormattedHeight), std::to_string(8 + 8 + 100 + 60 - 96 - 12));
    EXPECT_EQ(access.Set(field, kFormattedWidth, "5"), "error 361,0,0");
    EXPECT_EQ(access.Set(field, kEncoding, "native"), "error 361,0,0");
    // The last argument asks for the effective form, which has no setter. The plain form of the
    // same property can be set.
    EXPECT_EQ(access.Set(field, kTextAlign, "left", true), "error 361,0,0");
    field.Close();
}

TEST_F(FieldProperties, ScrollbarWidthIsStored)
{
    EXPECT_EQ(access.Get(field, kScrollbarWidth), "20");
    EXPECT_EQ(access.Set(field, kScrollbarWidth, "16"), "ok");
    EXPECT_EQ(access.Get(field, kScrollbarWidth), "16");
    // 70000 does not fit in 16 bits. It is refused with a different error from the 361 that
    // read-only rows give.
    EXPECT_EQ(access.Set(field, kScrollbarWidth, "70000"), "error 453,0,0");
}

TEST_F(FieldProperties, HilitedLinesOfOpenListFields)
{
    for (const char* text : {"a", "b", "c", "d"})
        field.AddParagraph(text);
    EXPECT_EQ(access.Set(field, kListBehavior, "true"), "ok");
    EXPECT_EQ(access.Set(field, kHilitedLines, "2,4"), "ok");
    EXPECT_EQ(access.Get(field, kHilitedLines), "") << "a closed field ignores and reads empty";
    field.Open();
    // Lines are numbered from 1 and given here out of order; they read back in line order, not in
    // the order asked for.
    EXPECT_EQ(access.Set(field, kHilitedLines, "4,2"), "ok");
    EXPECT_EQ(access.Get(field, kHilitedLines), "2,4");
    EXPECT_EQ(access.Set(field, kListBehavior, "false"), "ok");
    EXPECT_EQ(access.Get(field, kHilitedLines), "") << "no list, no hilited lines";
    // Needed to tell hidden marks from cleared ones: with the list off the property reads empty
    // anyway, and only switching it on again shows that "2,4" does not return.
    EXPECT_EQ(access.Set(field, kListBehavior, "true"), "ok");
    EXPECT_EQ(access.Get(field, kHilitedLines), "") << "turning the list on cleared the marks";
    field.Close();
}

TEST_F(FieldProperties, EncodingByHowTheParagraphsAreKept)
{
    EXPECT_EQ(access.Get(field, kEncoding), "native");
    field.AddParagraph("plain");
    EXPECT_EQ(access.Get(field, kEncoding), "native");
    ZtParagraph* unicode = field.AddParagraph("");
    ZtStringRef text = nullptr;
    // Greek alpha and beta, which Latin-1 does not have. Beside the plain paragraph above they
    // make the field mixed.
    const ZtChar units[] = {0x3b1, 0x3b2};
    ASSERT_TRUE(ZtStringCreateWithChars(units, 2, text));
    unicode->SetText(text);
    // Gives up the reference the test got from creating the string; the field is read after this,
    // so the paragraph must not depend on it.
    ZtValueRelease(text);
    EXPECT_EQ(access.Get(field, kEncoding), "mixed");
}

TEST_F(FieldProperties, TextFormsAndTheLabel)
{
    EXPECT_EQ(access.Set(field, kText, "one\ntwo"), "ok");
    EXPECT_EQ(access.Get(field, kText), "one\ntwo");
    // "Hi" as two 16-bit units, low byte first and with no terminator, so 4 bytes.
    const uint8_t units[] = {'H', 0, 'i', 0};
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(units, sizeof(units), data));
    ZtExecValue value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeDataRef;
    // A plain assignment takes no further reference. The one release of data below balances its
    // creation, and value itself is not released.
    value.dataref_value = data;
    EXPECT_EQ(access.SetValue(field, kUnicodeText, value), "ok");
    ZtValueRelease(data);
    EXPECT_EQ(access.Get(field, kText), "Hi");
    ZtExecValue read = ZtExecValueMakeNone();
    ASSERT_TRUE(field.GetProperty(access.context, 0, kUnicodeText, nullptr, false, read));
    ASSERT_EQ(read.type, kZtExecValueTypeDataRef);
    EXPECT_EQ(ZtDataGetLength(read.dataref_value), 4u);
    // The value read belongs to the caller, unlike the one built by hand above, and is released
    // through the value.
    ZtExecValueRelease(read);

    EXPECT_EQ(access.Get(field, kLabel), "");
    EXPECT_EQ(access.Set(field, kLabel, "Name"), "ok");
    EXPECT_EQ(access.Get(field, 492), "Name");
}

TEST_F(FieldProperties, TextAlignIsKeptInTheFlags)
{
    EXPECT_EQ(access.Set(field, kTextAlign, "right"), "ok");
    EXPECT_EQ(field.GetFlags() & kZtFieldFlagAlignMask, 0x400u);
    EXPECT_EQ(access.Get(field, kTextAlign), "right");
    // With an alignment of its own, the field's effective value is the same as the plain one.
    EXPECT_EQ(access.Get(field, kTextAlign, true), "right");
    EXPECT_EQ(access.Set(field, kTextAlign, ""), "ok");
    EXPECT_EQ(field.GetFlags() & kZtFieldFlagAlignMask, 0u) << "empty means left";
}

TEST_F(FieldProperties, TraversalOffTakesTheFocusAway)
{
    // Switches the bit on first, so that the off below is a real change and not a repeat.
    EXPECT_EQ(access.Set(field, kTraversalOn, "true"), "ok");
    field.SetState(kZtObjectStateKeyboardFocus, true);
    EXPECT_EQ(access.Set(field, kTraversalOn, "false"), "ok");
    EXPECT_EQ(field.GetFlags() & kZtObjectFlagTraversal, 0u);
    EXPECT_EQ(field.unselects, 1u);
    EXPECT_EQ(access.Set(field, kTraversalOn, "false"), "ok");
    // The count is not reset, so it staying at 1 shows that the second off did not unselect again.
    EXPECT_EQ(field.unselects, 1u) << "an unchanged bit does nothing";
    EXPECT_EQ(access.Set(field, kTraversalOn, "true"), "ok");
    EXPECT_NE(field.GetFlags() & kZtObjectFlagTraversal, 0u);
}

} // namespace
