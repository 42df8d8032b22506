// Paragraph length: the span of a paragraph with its break in code units and in characters, and the
// default block a paragraph without blocks gets once. Runs: setting an attribute over a range in
// any order splits runs at its edges and leaves no two equal neighbours around it.

#include "engine/text/paragraph.h"

#include <string>
#include <vector>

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

// The runs of a paragraph as "index+size/style", joined by ",".
std::string Runs(ZtParagraph& paragraph)
{
    std::string out;
    ZtBlock* first = paragraph.GetBlocks();
    for (ZtBlock* block = first; block != nullptr;) {
        if (!out.empty()) out += ",";
        out += std::to_string(block->GetIndex()) + "+" + std::to_string(block->GetSize()) + "/" +
               std::to_string(block->GetTextStyle());
        block = static_cast<ZtBlock*>(block->Next());
        if (block == first) break;
    }
    return out;
}

TEST(ParagraphRuns, RangeSetsInAnyOrderSplitAtEdgesAndMergeNeighbours)
{
    struct SetStep
    {
        uint32_t start, finish;
        uint16_t style;
    };
    struct Case
    {
        const char* name;
        std::vector<SetStep> steps;
        const char* runs;
        // Look-ups after the sets, each index with the start of the run that must hold it.
        std::vector<std::pair<uint32_t, uint32_t>> finds;
    };
    const Case kCases[] = {
        {"words forward",
         {{0, 2, 1}, {4, 6, 1}, {8, 10, 1}},
         "0+2/1,2+2/0,4+2/1,6+2/0,8+2/1,10+2/0",
         {{11, 10}, {0, 0}, {7, 6}, {12, 10}}},
        {"words backward",
         {{8, 10, 1}, {4, 6, 1}, {0, 2, 1}},
         "0+2/1,2+2/0,4+2/1,6+2/0,8+2/1,10+2/0",
         {{9, 8}, {3, 2}, {5, 4}}},
        {"a gap filled merges three runs",
         {{0, 2, 1}, {4, 6, 1}, {2, 4, 1}},
         "0+6/1,6+6/0",
         {{5, 0}, {6, 6}}},
        {"back to plain leaves one run", {{1, 3, 1}, {5, 7, 2}, {9, 11, 1}, {0, 12, 0}}, "0+12/0", {{11, 0}}},
        {"inside one run", {{0, 12, 1}, {3, 5, 2}}, "0+3/1,3+2/2,5+7/1", {{4, 3}, {2, 0}}},
        {"the same style again changes nothing", {{3, 5, 2}, {3, 5, 2}, {3, 4, 2}}, "0+3/0,3+2/2,5+7/0", {}},
        {"clamped to the text", {{10, 99, 4}, {12, 20, 1}}, "0+10/0,10+2/4", {{12, 10}}},
        {"an empty range", {{5, 5, 1}, {7, 3, 1}}, "0+12/0", {}},
    };
    for (const Case& c : kCases) {
        ZtParagraph paragraph;
        ZtStringRef text = MakeText(u"abcdefghijkl", true);
        ASSERT_TRUE(paragraph.SetText(text));
        ZtValueRelease(text);
        ASSERT_TRUE(paragraph.ResetBlocks());
        for (const SetStep& step : c.steps) {
            ASSERT_TRUE(paragraph.SetRunAttributeInRange(step.start, step.finish, [&](ZtBlock& block) {
                // Only runs inside the range are set.
                EXPECT_GE(block.GetIndex(), step.start) << c.name;
                EXPECT_LE(block.GetIndex() + block.GetSize(), step.finish) << c.name;
                block.SetTextStyle(step.style);
            }));
        }
        EXPECT_EQ(Runs(paragraph), c.runs) << c.name;
        for (auto [index, run_start] : c.finds) {
            ZtBlock* block = paragraph.FindBlockForIndex(index);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->GetIndex(), run_start) << c.name << " index " << index;
        }
    }
}

} // namespace
