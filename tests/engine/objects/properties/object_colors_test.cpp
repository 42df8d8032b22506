// Colours, pixels and patterns of objects: the slots, the pattern id mapping, inheritance along the
// owners with the fixed defaults, and the "colors" and "patterns" lists.

#include <string>

#include <gtest/gtest.h>

#include "engine/exec/interface/named_color.h"
#include "engine/objects/object.h"
#include "engine/script/error_list.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Property numbers handed to access.Get and access.Set. They are separate from the slots 0 to 7
// that Color and SetNamed pass straight to the colour methods; kForePixel and kForePattern, for
// example, both address slot 0.
enum : uint32_t
{
    kForePixel = 229,
    kForePattern = 246,
    kBackPattern = 247,
    kColors = 245,
    kPatterns = 254,
    kPenPattern = 288,
    kPattern = 277,
    kPenBack = 289,
};

// Three plain objects stand in for a stack, a card and a button. SetUp only links their owners, so
// what the effective forms inherit comes from the owner chain and not from real stack or card
// classes.
class ObjectColors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        card.SetOwner(&stack);
        button.SetOwner(&card);
    }

    // The colour record's text: its name, or its channels when given by value, or "none".
    std::string Color(ZtObject& object, uint32_t slot, bool effective)
    {
        // A colour that is absent comes back with an empty name, while a null name means the
        // channels hold the colour. The null test must therefore come before the test for an empty
        // name.
        ZtNamedColor color = {nullptr, 0, 0, 0};
        object.GetColorProperty(access.context, slot, effective, &color);
        std::string text;
        if (color.name == nullptr)
            text = std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue);
        else if (ZtStringIsEmpty(color.name))
            text = "none";
        else
            text = ZtTestUtf8(color.name);
        ZtValueRelease(color.name);
        return text;
    }

    // The one level goes into all three channels. Color prints the name when there is one, so
    // "blue" with level 0 still reads back as "blue".
    void SetNamed(ZtObject& object, uint32_t slot, const char* name, uint16_t level)
    {
        ZtStringRef text = ZtTestString(name);
        ZtNamedColor color = {text, level, level, level};
        object.SetColorProperty(access.context, slot, &color);
        ZtValueRelease(text);
    }

    ZtPropertyTestAccess access;
    // Members are destroyed in reverse order, so each owner outlives the object it owns, and
    // access with its context goes last.
    ZtObject stack, card, button;
};

TEST_F(ObjectColors, PixelsColoursAndPatternsShareTheirSlot)
{
    EXPECT_EQ(access.Get(button, kForePixel), "0") << "no own colour reads 0, not empty";
    ZtStringRef red = ZtTestString("red");
    ZtNamedColor color = {red, 65535, 0, 0};
    button.SetForeColor(access.context, &color);
    ZtValueRelease(red);
    EXPECT_EQ(Color(button, 0, false), "red");
    // Each 16-bit channel shrinks to one byte of the pixel, red highest: 65535 becomes 255, and
    // 255 * 65536 is 16711680.
    EXPECT_EQ(access.Get(button, kForePixel), "16711680");
    EXPECT_EQ(access.Set(button, kForePixel, "255"), "ok");
    // The way back widens the byte again: pixel 255 is full blue, and 255 becomes 65535. The name
    // "red" is gone, since a pixel carries no name.
    EXPECT_EQ(Color(button, 0, false), "0,0,65535") << "a pixel is a colour by value";
    EXPECT_EQ(access.Set(button, kForePixel, ""), "ok");
    EXPECT_EQ(Color(button, 0, false), "0,0,65535") << "an empty pixel changes nothing";

    // A pattern and a colour never share a slot; a pixel leaves the pattern.
    EXPECT_EQ(access.Set(button, kForePattern, "5"), "ok");
    uint32_t stored = 0;
    // GetPattern gives the id as it is kept, without the mapping that the property applies: 5 is
    // kept as 5 + 136 = 141 and reads as 5 again.
    ASSERT_TRUE(button.GetPattern(0, stored));
    EXPECT_EQ(stored, 141u);
    EXPECT_EQ(access.Get(button, kForePattern), "5");
    // The pattern has displaced the by-value colour set through the pixel above.
    EXPECT_EQ(Color(button, 0, false), "none");
    EXPECT_EQ(access.Set(button, kForePixel, "65280"), "ok");
    EXPECT_EQ(access.Get(button, kForePattern), "5");
    // A named colour, unlike the pixel just before, takes the slot over and removes the pattern.
    SetNamed(button, 0, "blue", 0);
    EXPECT_EQ(access.Get(button, kForePattern), "");
    SetNamed(button, 0, "", 0);
    EXPECT_EQ(Color(button, 0, false), "none") << "the empty name removes the colour";

    struct Case
    {
        const char* id;
        const char* reads;
    };
    // With the offset of 136, an id below it is raised on the way in and lowered on the way out,
    // so 135 reads 135. Ids 200 and 299 read 136 less, 64 and 163. The ends differ: 0 reads 136,
    // as 136 itself does, and 400 stays 400.
    const Case cases[] = {{"0", "136"}, {"135", "135"}, {"136", "136"}, {"200", "64"}, {"299", "163"}, {"400", "400"}};
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(button, kBackPattern, c.id), "ok");
        EXPECT_EQ(access.Get(button, kBackPattern), c.reads) << c.id;
    }
    EXPECT_EQ(access.Set(button, kBackPattern, ""), "ok");
    EXPECT_EQ(access.Get(button, kBackPattern), "");

    // "penpattern" and "pattern" set the fore pattern and read empty; "penback" does nothing.
    EXPECT_EQ(access.Set(button, kPenPattern, "7"), "ok");
    EXPECT_EQ(access.Get(button, kForePattern), "7");
    EXPECT_EQ(access.Set(button, kPattern, "8"), "ok");
    EXPECT_EQ(access.Get(button, kForePattern), "8");
    EXPECT_EQ(access.Get(button, kPattern), "");
    EXPECT_EQ(access.Set(button, kPenBack, "red"), "ok");
    EXPECT_EQ(access.Get(button, kPenBack), "");
}

TEST_F(ObjectColors, EffectiveFormsInheritUpTheOwners)
{
    // Only the top of the chain has a colour in slot 1. The card finds it one owner up and the
    // button two owners up.
    SetNamed(stack, 1, "blue", 0);
    EXPECT_EQ(Color(card, 1, false), "none");
    EXPECT_EQ(Color(card, 1, true), "blue");
    EXPECT_EQ(Color(button, 1, true), "blue");
    // No object in the chain has a colour in slots 0, 2 or 7, so the walk ends at the fixed
    // defaults, and slot 2 is the one of these that is white.
    EXPECT_EQ(Color(button, 0, true), "black");
    EXPECT_EQ(Color(button, 2, true), "white");
    EXPECT_EQ(Color(button, 7, true), "black");
    EXPECT_EQ(access.Get(button, kForePixel, true), "0");
    EXPECT_EQ(access.Set(card, kForePattern, "200"), "ok");
    // The inherited pattern goes through the same id mapping as an own one: 200 on the card reads
    // 64 on the button.
    EXPECT_EQ(access.Get(button, kForePattern, true), "64");
    EXPECT_EQ(access.Get(button, kForePattern, false), "");
    EXPECT_EQ(access.Get(button, kPatterns, true), "64\n\n\n\n\n\n\n");
    EXPECT_EQ(access.Get(button, kColors, true), "black\nblue\nwhite\nblack\nblack\nblack\nblack\nblack");
    EXPECT_EQ(access.Set(button, kForePixel, "1", true), "error 361,0,0");
}

TEST_F(ObjectColors, TheColorListStopsAtTheFirstBadLine)
{
    struct Case
    {
        const char* text;
        const char* outcome;
        const char* reads;
    };
    // The cases run in order on one button, so each starts from the slots the one before left. A
    // slot without a line keeps its colour, while an empty line clears it: "blue" leaves green in
    // slot 1, but "blue" with a line break after it clears green and still keeps 10,20,30. In the
    // last case eight empty lines clear the slots and the ninth line is ignored.
    const Case cases[] = {
        {"red", "ok", "red\n\n\n\n\n\n\n"},
        {"red\ngreen\n10,20,30", "ok", "red\ngreen\n10,20,30\n\n\n\n\n"},
        {"blue", "ok", "blue\ngreen\n10,20,30\n\n\n\n\n"},
        {"blue\n", "ok", "blue\n\n10,20,30\n\n\n\n\n"},
        // Line 3 does not read: lines 1 and 2 apply, no later colour does, later empty lines clear.
        {"navy\nred\nnot a colour\nred\n\nred", "error 415,0,0", "navy\nred\n10,20,30\n\n\n\n\n"},
        {"\n\n\n\n\n\n\n\nred", "ok", "\n\n\n\n\n\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(button, kColors, c.text), c.outcome) << c.text;
        // The list is read back after a failed set too, because the lines before the bad one stay
        // applied.
        EXPECT_EQ(access.Get(button, kColors), c.reads) << c.text;
    }
    EXPECT_EQ(access.Set(button, kForePattern, "3"), "ok");
    EXPECT_EQ(access.Set(button, kColors, "red"), "ok");
    EXPECT_EQ(access.Get(button, kForePattern), "") << "a colour from the list removes the pattern";
}

TEST_F(ObjectColors, ThePatternListSkipsWhatDoesNotRead)
{
    struct Case
    {
        const char* text;
        const char* outcome;
        const char* reads;
    };
    // These cases also build on each other. An empty line here keeps the slot, unlike in the
    // colour list, so the leading empty line before 7 leaves 5 in slot 0. A line that does not
    // read keeps its slot too. The outcome follows the last line that has text: "x" before 9 goes
    // unreported, while "wide" gives status 0, even with empty lines after it, and 1 and 2 are
    // still stored.
    const Case cases[] = {
        {"5\n200\n\n400", "ok", "5\n64\n\n400\n\n\n\n"},
        {"\n7", "ok", "5\n7\n\n400\n\n\n\n"},
        {"x\n9", "ok", "5\n9\n\n400\n\n\n\n"},
        {"1\n2\nwide", "status 0", "1\n2\n\n400\n\n\n\n"},
        {"1\n2\nwide\n\n", "status 0", "1\n2\n\n400\n\n\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(button, kPatterns, c.text), c.outcome) << c.text;
        EXPECT_EQ(access.Get(button, kPatterns), c.reads) << c.text;
    }
}

TEST_F(ObjectColors, ListsFailCleanlyWhenMemoryRunsOut)
{
    // Without support for failing allocations the test passes with nothing checked.
    if (!ZtTestAllocationFailureIsAvailable()) return;
    // Both texts are made before any allocation is failed, and the repeated attempts share them,
    // so they are released once at the end.
    ZtStringRef colors = ZtTestString("red\n1,2,3\n\nblue");
    ZtStringRef patterns = ZtTestString("5\n\n7");
    ZtTestFailEachAllocation([&] {
        // A failed attempt leaves its status in the shared context. Without this reset a later
        // attempt that succeeds would still report failure.
        access.context.SetStatus(kZtExecStatusNormal);
        button.SetColorList(access.context, colors);
        return access.context.GetStatus() == kZtExecStatusNormal;
    });
    // Earlier attempts may have applied part of the list, and the one that succeeds must still end
    // with the full result.
    EXPECT_EQ(access.Get(button, kColors), "red\n1,2,3\n\nblue\n\n\n\n");
    ZtTestFailEachAllocation([&] {
        access.context.SetStatus(kZtExecStatusNormal);
        button.SetPatternList(access.context, patterns);
        return access.context.GetStatus() == kZtExecStatusNormal;
    });
    EXPECT_EQ(access.Get(button, kPatterns), "5\n\n7\n\n\n\n\n");
    ZtValueRelease(colors);
    ZtValueRelease(patterns);
    // The error list is global, so errors from the failed attempts would otherwise reach the next
    // test.
    ZtExecErrors.Clear();
}

} // namespace
