// Text attributes of objects: the style word and its text, the keyed style, inheritance of font,
// size and style with the fixed defaults, text height and alignment.

#include <gtest/gtest.h>

#include "engine/objects/object.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The numbers are the property ids of the object table's rows, so they have to change together
// with it.
enum : uint32_t
{
    kTextAlign = 295,
    kTextFont = 296,
    kTextHeight = 297,
    kTextSize = 298,
    kTextStyle = 657,
};

class ObjectText : public ::testing::Test
{
protected:
    // Builds the chain button, card, stack that the inheritance tests climb. No object has text
    // attributes of its own at this point.
    void SetUp() override
    {
        card.SetOwner(&stack);
        button.SetOwner(&card);
    }
    // Reads the style word without inheritance. It starts at 0, the word that is also expected
    // once the style has been cleared.
    uint16_t OwnStyle(ZtObject& object)
    {
        uint16_t style = 0;
        object.GetTextStyle(access.context, &style);
        return style;
    }

    ZtPropertyTestAccess access;
    // Members are destroyed in reverse order, so the button goes before the card and the card
    // before the stack that owns it.
    ZtObject stack, card, button;
};

TEST_F(ObjectText, TheStyleTextReadsAndFormats)
{
    struct Case
    {
        const char* text;
        const char* outcome;
        uint16_t word;
        const char* reads;
    };
    // The cases share one button, and a failing text leaves the word alone, so failing rows repeat
    // the word of the row before. Plain is 0x55; bold makes it 0x57 and italic adds 0x100, giving
    // 0x157. "plain" drops what came before it in the text, so "underline,plain,strikeout" keeps
    // just the strikeout. A leading space is skipped, but a trailing one belongs to the word and
    // fails.
    const Case cases[] = {
        {"bold,italic", "ok", 0x157, "bold,italic"},
        {"italic,bold", "ok", 0x157, "bold,italic"},
        {"plain,underline", "ok", 0x1055, "underline"},
        {"bold,", "error 346,0,0", 0x1055, "underline"},
        {" bold", "ok", 0x57, "bold"},
        {"bold ", "error 346,0,0,bold ", 0x57, "bold"},
        {"box,threedbox", "ok", 0x855, "threedbox"},
        {"group", "ok", 0x4055, "link"},
        {"underline,plain,strikeout", "ok", 0x2055, "strikeout"},
        {"condensed,oblique", "ok", 0x235, "oblique,condensed"},
        {"plain", "ok", 0x55, "plain"},
        {"wavy", "error 346,0,0,wavy", 0x55, "plain"},
        {"", "ok", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(button, kTextStyle, c.text), c.outcome) << c.text;
        EXPECT_EQ(OwnStyle(button), c.word) << c.text;
        EXPECT_EQ(access.Get(button, kTextStyle), c.reads) << c.text;
    }
}

TEST_F(ObjectText, TheKeyedStyleTestsAndSetsOneAttribute)
{
    // A button without a style of its own answers false and not an empty text.
    EXPECT_EQ(access.Get(button, kTextStyle, false, ZtNAME("bold")), "false");
    EXPECT_EQ(access.Set(button, kTextStyle, "true", false, ZtNAME("bold")), "ok");
    // The first attribute set by key starts from plain: 0x55 becomes 0x57, the same word that the
    // text "bold" gives.
    EXPECT_EQ(OwnStyle(button), 0x57);
    EXPECT_EQ(access.Set(button, kTextStyle, "true", false, ZtNAME("Underline")), "ok");
    EXPECT_EQ(access.Get(button, kTextStyle), "bold,underline");
    EXPECT_EQ(access.Set(button, kTextStyle, "false", false, ZtNAME("bold")), "ok");
    EXPECT_EQ(access.Get(button, kTextStyle), "underline");
    // An unknown attribute is an error, and the check after it shows that the style is kept.
    EXPECT_EQ(access.Set(button, kTextStyle, "true", false, ZtNAME("wavy")), "error 346,0,0,wavy");
    EXPECT_EQ(access.Get(button, kTextStyle), "underline");
}

TEST_F(ObjectText, AttributesInheritUpTheOwnersToTheDefaults)
{
    // With nothing set on the button, the card or the stack, the search ends at the fixed
    // defaults.
    EXPECT_EQ(access.Get(button, kTextFont, true), "Helvetica");
    EXPECT_EQ(access.Get(button, kTextSize, true), "14");
    EXPECT_EQ(access.Get(button, kTextStyle, true), "plain");
    EXPECT_EQ(access.Get(button, kTextHeight, true), "18");
    // Set two levels above the button, so the search has to pass the card, which has no font.
    EXPECT_EQ(access.Set(stack, kTextFont, "Arial,Bold"), "ok");
    EXPECT_EQ(access.Get(stack, kTextFont), "Arial") << "the name ends at the comma";
    EXPECT_EQ(access.Get(button, kTextFont), "");
    EXPECT_EQ(access.Get(button, kTextFont, true), "Arial");
    EXPECT_EQ(access.Set(card, kTextSize, "24"), "ok");
    EXPECT_EQ(access.Get(button, kTextSize), "");
    EXPECT_EQ(access.Get(button, kTextSize, true), "24");
    EXPECT_EQ(access.Set(button, kTextStyle, "bold"), "ok");
    EXPECT_EQ(access.Get(button, kTextStyle, true), "bold");
    EXPECT_EQ(access.Set(card, kTextStyle, "italic"), "ok");
    EXPECT_EQ(access.Get(button, kTextStyle, true), "bold") << "the nearest own style wins";
    // An empty text removes the button's own style, which lets the card's italic through again;
    // setting "plain" would still count as an own style.
    EXPECT_EQ(access.Set(button, kTextStyle, ""), "ok");
    EXPECT_EQ(access.Get(button, kTextStyle, true), "italic");
    EXPECT_EQ(access.Set(stack, kTextFont, ""), "ok");
    EXPECT_EQ(access.Get(button, kTextFont, true), "Helvetica");
    EXPECT_EQ(access.Set(button, kTextFont, "Sans", true), "error 361,0,0");
}

TEST_F(ObjectText, HeightFollowsTheSizeAndAlignmentStaysOwn)
{
    EXPECT_EQ(access.Get(button, kTextHeight), "");
    EXPECT_EQ(access.Set(button, kTextHeight, "30"), "ok");
    EXPECT_EQ(access.Get(button, kTextHeight), "30");
    EXPECT_EQ(access.Get(button, kTextHeight, true), "30");
    // The height of 30 belonged to the old size. After the change the effective height is worked
    // out from the size again: 16 for a size of 12, where the default size of 14 gives 18.
    EXPECT_EQ(access.Set(button, kTextSize, "12"), "ok");
    EXPECT_EQ(access.Get(button, kTextHeight), "") << "a new size clears the height";
    EXPECT_EQ(access.Get(button, kTextHeight, true), "16");
    EXPECT_EQ(access.Set(button, kTextSize, ""), "ok");
    EXPECT_EQ(access.Get(button, kTextSize), "");

    EXPECT_EQ(access.Get(button, kTextAlign), "left");
    EXPECT_EQ(access.Set(card, kTextAlign, "right"), "ok");
    EXPECT_EQ(access.Get(button, kTextAlign, true), "left") << "alignment is not inherited";
    // Justify sets both bits of the mask 0x600 in the object's flags, and an empty text clears
    // both.
    EXPECT_EQ(access.Set(button, kTextAlign, "justify"), "ok");
    EXPECT_EQ(button.GetFlags() & 0x600, 0x600u);
    EXPECT_EQ(access.Set(button, kTextAlign, ""), "ok");
    EXPECT_EQ(button.GetFlags() & 0x600, 0u);
}

} // namespace
