// Paragraph length: the span of a paragraph with its break in code units and in characters, and the
// default block a paragraph without blocks gets once.

#include "engine/text/paragraph.h"

#include <string>

#include <gtest/gtest.h>

namespace {

ZtStringRef MakeText(const std::u16string& units, bool native)
{
    ZtStringRef text = nullptr;
    if (native) {
        std::string bytes(units.begin(), units.end());
        EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes.data()),
                                                  uint32_t(bytes.size()), text));
    } else {
        EXPECT_TRUE(ZtStringCreateWithChars(units.data(), uint32_t(units.size()), text));
    }
    return text;
}

TEST(ParagraphLength, CountsCodeUnitsOrCharactersPlusTheBreak)
{
    struct Case
    {
        std::u16string text;
        bool native;
        uint32_t units;
        uint32_t characters;
    };
    const Case kCases[] = {
        {u"", true, 1, 1},
        {u"", false, 1, 1},
        {u"abc", true, 4, 4},
        {u"abc", false, 4, 4},
        // A surrogate pair is one character.
        {u"a\U0001D49Cb", false, 5, 4},
        // So is a letter with a combining accent.
        {u"e\u0301", false, 3, 2},
        // Every unit its own character: the same either way.
        {u"\u00e9t\u00e9 \u03b1\u03b2", false, 7, 7},
    };
    for (const Case& c : kCases) {
        ZtParagraph paragraph;
        ZtStringRef text = MakeText(c.text, c.native);
        ASSERT_TRUE(paragraph.SetText(text));
        ZtValueRelease(text);
        EXPECT_EQ(paragraph.GetTextLengthWithBreak(false), c.units) << c.text.size();
        EXPECT_EQ(paragraph.GetTextLengthWithBreak(true), c.characters) << c.text.size();
    }
}

TEST(ParagraphLength, AParagraphWithoutBlocksGetsItsDefaultBlockOnce)
{
    ZtParagraph paragraph;
    ZtStringRef text = MakeText(u"hello", false);
    ASSERT_TRUE(paragraph.SetText(text));
    ZtValueRelease(text);
    EXPECT_EQ(paragraph.GetBlocks(), nullptr);
    EXPECT_FALSE(paragraph.NeedsLayout());
    EXPECT_EQ(paragraph.GetTextLengthWithBreak(false), 6u);
    ZtBlock* block = paragraph.GetBlocks();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Next(), block);
    EXPECT_EQ(block->GetIndex(), 0u);
    EXPECT_EQ(block->GetSize(), 5u);
    EXPECT_EQ(block->GetParagraph(), &paragraph);
    EXPECT_TRUE(paragraph.NeedsLayout());
    // A second count leaves the blocks alone, and so does the text.
    EXPECT_EQ(paragraph.GetTextLengthWithBreak(true), 6u);
    EXPECT_EQ(paragraph.GetBlocks(), block);
    EXPECT_EQ(ZtStringGetLength(paragraph.GetText()), 5u);
}

} // namespace
