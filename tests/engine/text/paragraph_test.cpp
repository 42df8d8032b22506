// Paragraph length: the span of a paragraph with its break in code units and in characters, and the
// default block a paragraph without blocks gets once. Runs: setting an attribute over a range in
// any order splits runs at its edges and leaves no two equal neighbours around it.

#include "engine/text/paragraph.h"
#include "engine/text/text_styles.h"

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

// A paragraph of `text` cut into runs of the given sizes (the last takes the rest), each with a
// style.
struct RunSpec
{
    uint32_t size;
    uint16_t style;
};

void MakeRuns(ZtParagraph& paragraph, const std::u16string& units, const std::vector<RunSpec>& runs)
{
    ZtStringRef text = MakeText(units, false);
    ASSERT_TRUE(paragraph.SetText(text));
    ZtValueRelease(text);
    ASSERT_TRUE(paragraph.ResetBlocks());
    uint32_t at = 0;
    for (const RunSpec& run : runs) {
        ZtBlock* block = run.size == 0 ? nullptr : paragraph.SplitAt(at);
        if (run.size == 0) {
            // An empty run at `at`: the first run itself at the start (a copy after it takes the
            // text), else a new run in front of the one there or after the last.
            ZtBlock* holder = paragraph.FindBlockForIndex(at);
            if (at == 0 && holder == paragraph.GetBlocks()) {
                auto* rest = new (std::nothrow) ZtBlock(*holder);
                ASSERT_NE(rest, nullptr);
                holder->Append(rest);
                holder->SetRange(0, 0);
                block = holder;
            } else {
                block = new (std::nothrow) ZtBlock(&paragraph, at, 0);
                ASSERT_NE(block, nullptr);
                if (holder->GetIndex() < at)
                    holder->Append(block);
                else
                    holder->InsertBefore(block);
            }
        }
        ASSERT_NE(block, nullptr);
        at += run.size;
        if (at < units.size()) {
            ASSERT_NE(paragraph.SplitAt(at), nullptr);
        }
        block->SetTextStyle(run.style);
    }
}

ZtBlock* RunAt(ZtParagraph& paragraph, uint32_t number)
{
    ZtBlock* block = paragraph.GetBlocks();
    while (number-- != 0)
        block = static_cast<ZtBlock*>(block->Next());
    return block;
}

TEST(BlockRange, AnImageRunThatBecomesEmptyDropsEveryAttribute)
{
    ZtParagraph paragraph;
    ZtStringRef source = MakeText(u"logo", true);
    ZtNameRef font = nullptr;
    ASSERT_TRUE(ZtNameCreate(source, font));
    ZtBlock block(&paragraph, 0, 1);
    block.SetImageSource(source);
    block.SetLinkText(source);
    block.SetFont(font);
    block.SetTextStyle(0x4000);
    const ZtColor red = {0xffff, 0, 0};
    block.SetColor(ZtBlock::kForeColor, &red, nullptr);
    block.SetFlagged(true);
    block.SetLinkPressed(true);
    // Moving it keeps everything.
    block.SetRange(3, 1);
    EXPECT_EQ(block.GetImageSource(), source);
    block.SetRange(3, 0);
    ZtColor colour;
    EXPECT_EQ(block.GetImageSource(), nullptr);
    EXPECT_EQ(block.GetLinkText(), nullptr);
    EXPECT_EQ(block.GetFont(), nullptr);
    EXPECT_EQ(block.GetTextStyle(), 0);
    EXPECT_FALSE(block.GetColor(ZtBlock::kForeColor, colour));
    // Its marks are not attributes.
    EXPECT_TRUE(block.GetFlagged());
    EXPECT_TRUE(block.GetLinkPressed());
    // A plain run may be empty and keep its style.
    ZtBlock plain(&paragraph, 0, 2);
    plain.SetTextStyle(0x1000);
    plain.SetRange(0, 0);
    EXPECT_EQ(plain.GetTextStyle(), 0x1000);
    ZtValueRelease(font);
    ZtValueRelease(source);
}

TEST(BlockRange, ThePressedMarkKeepsRunsApart)
{
    ZtParagraph paragraph;
    MakeRuns(paragraph, u"abcdef", {{3, 0x4000}, {3, 0x4000}});
    RunAt(paragraph, 0)->SetLinkPressed(true);
    paragraph.CompactBlocks();
    EXPECT_EQ(Runs(paragraph), "0+3/16384,3+3/16384");
    RunAt(paragraph, 0)->SetLinkPressed(false);
    paragraph.CompactBlocks();
    EXPECT_EQ(Runs(paragraph), "0+6/16384");
}

TEST(BlockRange, CodePointsJoinSurrogatePairs)
{
    ZtParagraph paragraph;
    MakeRuns(paragraph, u"ab\U0001F600c", {{2, 0}, {3, 1}});
    ZtBlock* second = RunAt(paragraph, 1);
    EXPECT_EQ(second->GetCodepointAt(0), ZtCodepoint(0x1F600));
    EXPECT_EQ(second->GetCodepointAt(2), ZtCodepoint('c'));
    EXPECT_EQ(RunAt(paragraph, 0)->GetCodepointAt(1), ZtCodepoint('b'));
}

TEST(ParagraphLinks, ALinkRunSpansItsNeighboursWithTheSameLinkText)
{
    constexpr uint16_t kLink = 0x4000, kBoldLink = 0x4007;
    struct Case
    {
        const char* name;
        std::vector<RunSpec> runs;
        std::vector<int> links; // link text of each run: 0 none, 1 or 2
        uint32_t from;          // the run asked about
        uint32_t first, last;
    } const kCases[] = {
        {"one run", {{2, 0}, {2, kLink}, {2, 0}}, {0, 1, 0}, 1, 1, 1},
        {"across styles", {{2, kLink}, {2, kBoldLink}, {2, kLink}}, {1, 1, 1}, 1, 0, 2},
        {"another link text ends it", {{2, kLink}, {2, kLink}, {2, kLink}}, {2, 1, 1}, 2, 1, 2},
        {"no link text on both sides", {{2, kLink}, {2, kLink}, {2, 0}}, {0, 0, 0}, 0, 0, 1},
        {"a plain run ends it", {{2, kLink}, {2, 0}, {2, kLink}}, {1, 1, 1}, 2, 2, 2},
    };
    ZtStringRef texts[3] = {nullptr, MakeText(u"one", true), MakeText(u"two", true)};
    for (const Case& c : kCases) {
        ZtParagraph paragraph;
        MakeRuns(paragraph, u"aabbcc", c.runs);
        for (uint32_t i = 0; i < c.links.size(); i++)
            RunAt(paragraph, i)->SetLinkText(texts[c.links[i]]);
        ZtBlock* from = RunAt(paragraph, c.from);
        EXPECT_EQ(paragraph.FindLinkRunStart(from), RunAt(paragraph, c.first)) << c.name;
        EXPECT_EQ(paragraph.FindLinkRunEnd(from), RunAt(paragraph, c.last)) << c.name;
    }
    ZtValueRelease(texts[1]);
    ZtValueRelease(texts[2]);
}

TEST(ParagraphRuns, EmptyRunsGoFromTheGivenRunOn)
{
    struct Case
    {
        const char* name;
        std::vector<RunSpec> runs;
        int from; // -1: from the first run
        const char* left;
    } const kCases[] = {
        {"all of them", {{2, 1}, {0, 2}, {2, 3}, {0, 4}, {2, 5}, {0, 6}}, -1, "0+2/1,2+2/3,4+2/5"},
        {"those before the given run stay", {{2, 1}, {0, 2}, {2, 3}, {0, 4}, {2, 5}}, 2, "0+2/1,2+0/2,2+2/3,4+2/5"},
        {"an empty text keeps one run", {{0, 1}, {0, 2}}, -1, "0+0/2"},
    };
    for (const Case& c : kCases) {
        ZtParagraph paragraph;
        uint32_t length = 0;
        for (const RunSpec& run : c.runs)
            length += run.size;
        MakeRuns(paragraph, std::u16string(length, u'x'), c.runs);
        // MakeRuns leaves the default run when the text is empty: drop it for the table's runs.
        if (length == 0) {
            ZtBlock* head = paragraph.GetBlocks();
            delete RunAt(paragraph, uint32_t(c.runs.size()))->Remove(head);
        }
        paragraph.RemoveEmptyBlocks(c.from < 0 ? nullptr : RunAt(paragraph, uint32_t(c.from)));
        EXPECT_EQ(Runs(paragraph), c.left) << c.name;
    }
}

TEST(BlockNeighbours, StepOneCharacterToTheRunHoldingIt)
{
    // "ab" | empty | "<pair>c" | "d"
    ZtParagraph paragraph;
    MakeRuns(paragraph, u"ab\U0001F600cd", {{2, 1}, {0, 2}, {3, 3}, {1, 4}});
    struct Case
    {
        uint32_t run, index;
        bool forward;
        uint32_t moved;
        int holder; // run number, -1 none
    } const kCases[] = {
        {3, 5, false, 4, 2}, {2, 4, false, 2, 2}, {2, 2, false, 1, 0}, {0, 1, false, 0, 0},
        {0, 0, false, 0, -1}, {0, 1, true, 2, 2}, {2, 2, true, 4, 2}, {2, 4, true, 5, 3},
        {3, 5, true, 6, -1},
    };
    for (const Case& c : kCases) {
        uint32_t index = c.index;
        ZtBlock* from = RunAt(paragraph, c.run);
        ZtBlock* found = c.forward ? from->NextNonEmptyPosition(index) : from->PrevNonEmptyPosition(index);
        EXPECT_EQ(index, c.moved) << c.index << (c.forward ? " forward" : " back");
        EXPECT_EQ(found, c.holder < 0 ? nullptr : RunAt(paragraph, uint32_t(c.holder)))
            << c.index << (c.forward ? " forward" : " back");
    }
}

TEST(ParagraphSteps, CodePointsAndWordsStepOverSurrogatePairs)
{
    // An emoji (two units), then "ab cd".
    ZtParagraph paragraph;
    ZtStringRef text = MakeText(u"\U0001F600ab cd", false);
    ASSERT_TRUE(paragraph.SetText(text));
    ZtValueRelease(text);
    struct Case
    {
        uint32_t index, next, previous;
    } const kCases[] = {{0, 2, 0}, {2, 3, 0}, {3, 4, 2}, {7, 7, 6}, {9, 7, 7}};
    for (const Case& c : kCases) {
        EXPECT_EQ(paragraph.NextCodepointIndex(c.index), c.next) << c.index;
        EXPECT_EQ(paragraph.PrevCodepointIndex(c.index), c.previous) << c.index;
    }
    // The word after the pair is read by its own units.
    EXPECT_EQ(paragraph.NextWordBoundary(2), 4u);
    EXPECT_EQ(paragraph.PrevWordBoundary(4), 2u);
    EXPECT_EQ(paragraph.NextWordBoundary(4), 5u);
}

TEST(ParagraphSteps, WordsFollowTheWordBreakRules)
{
    // An apostrophe or a decimal point inside a word keeps it whole; punctuation and a space run
    // stand alone.
    struct Case
    {
        const char16_t* text;
        uint32_t index, next, previous;
    } const kCases[] = {
        {u"don't stop", 1, 5, 0}, {u"don't stop", 5, 6, 0}, {u"pi 3.14!", 3, 7, 2},
        {u"pi 3.14!", 7, 8, 3},   {u"a,  b", 2, 4, 1},      {u"word", 4, 4, 0},
    };
    for (const Case& c : kCases) {
        ZtParagraph paragraph;
        ZtStringRef text = MakeText(c.text, true);
        ASSERT_TRUE(paragraph.SetText(text));
        ZtValueRelease(text);
        EXPECT_EQ(paragraph.NextWordBoundary(c.index), c.next) << c.index;
        EXPECT_EQ(paragraph.PrevWordBoundary(c.index), c.previous) << c.index;
        // The user's locale, whichever it is, breaks these the same way.
        EXPECT_EQ(paragraph.NextWordBoundaryInLocale(c.index), c.next) << c.index;
        EXPECT_EQ(paragraph.PrevWordBoundaryInLocale(c.index), c.previous) << c.index;
    }
}

TEST(ParagraphBreaks, TypedTextWithBreaksCutsTheParagraphAtEach)
{
    struct Case
    {
        std::u16string text;
        uint32_t caret;
        std::u16string typed;
        std::vector<std::u16string> paragraphs;
        bool split;
        uint32_t last_caret;
    } const kCases[] = {
        {u"ab", 1, u"X\nY", {u"aX", u"Yb"}, true, 1},
        {u"ab", 2, u"1\u2028\u000b2", {u"ab1\u2028\u000b2"}, false, 6},
        {u"", 0, u"\n\n", {u"", u"", u""}, true, 0},
        {u"ab", 0, u"x\u2029", {u"x", u"ab"}, true, 0},
    };
    for (const Case& c : kCases) {
        auto* first = new ZtParagraph;
        ZtStringRef text = MakeText(c.text, false);
        ASSERT_TRUE(first->SetText(text));
        ZtValueRelease(text);
        ASSERT_TRUE(first->ResetBlocks());
        first->SetCaret(c.caret);
        ZtStringRef typed = MakeText(c.typed, false);
        bool split = false;
        EXPECT_TRUE(first->InsertTextWithBreaks(typed, split));
        ZtValueRelease(typed);
        EXPECT_EQ(split, c.split);
        std::vector<std::u16string> texts;
        ZtParagraph* paragraph = first;
        do {
            ZtStringRef own = paragraph->GetText();
            std::u16string units;
            for (uint32_t i = 0; i < ZtStringGetLength(own); i++)
                units += char16_t(ZtStringGetCharAtIndex(own, i));
            texts.push_back(units);
            // The runs cover the text.
            EXPECT_EQ(Runs(*paragraph), "0+" + std::to_string(units.size()) + "/0");
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        } while (paragraph != first);
        EXPECT_EQ(texts, c.paragraphs);
        auto* last = static_cast<ZtParagraph*>(first->Previous());
        EXPECT_EQ(last->GetCaret(), c.last_caret);
        uint32_t start, end;
        last->GetSelectionRange(start, end);
        EXPECT_EQ(start, c.last_caret);
        EXPECT_EQ(end, c.last_caret);
        if (c.split) {
            EXPECT_EQ(first->GetCaret(), 0u);
            EXPECT_FALSE(first->HasSelection());
        }
        while (first != nullptr)
            delete first->Remove(first);
    }
}

TEST(ParagraphBreaks, ACutTakesTheCaretWithTheTextAfterIt)
{
    struct Case
    {
        uint32_t caret, cut;
        uint32_t first_caret, tail_caret;
    } const kCases[] = {
        // Everything moves: the caret with it, and the emptied paragraph's caret is at its start.
        {3, 0, 0, 3},
        {0, 0, 0, 0},
        {4, 2, 0, 2},
        {2, 2, 0, 0},
        // A caret before the cut stays where it is; the new paragraph's is at its start.
        {1, 3, 1, 0},
        {5, 5, 0, 0},
    };
    for (const Case& c : kCases) {
        auto* first = new ZtParagraph;
        ZtStringRef text = MakeText(u"abcde", true);
        ASSERT_TRUE(first->SetText(text));
        ZtValueRelease(text);
        ASSERT_TRUE(first->ResetBlocks());
        first->SetCaret(c.caret);
        ZtParagraph* tail = first->SplitParagraphAt(c.cut);
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(first->GetCaret(), c.first_caret) << c.caret << " cut at " << c.cut;
        EXPECT_EQ(tail->GetCaret(), c.tail_caret) << c.caret << " cut at " << c.cut;
        while (first != nullptr)
            delete first->Remove(first);
    }
}

TEST(ParagraphRuns, DeletionModesLeaveAnEmptyRunForTheNextTypedText)
{
    struct Case
    {
        const char* name;
        uint32_t start, finish;
        ZtParagraph::ZtDeleteMode mode;
        const char* runs;
        // The style of the text typed at the start after the deletion.
        uint16_t typed_style;
    } const kCases[] = {
        {"plain: a whole run goes", 2, 4, ZtParagraph::kZtDeletePlain, "0+2/1,2+2/3", 1},
        {"styled: a whole run leaves its style", 2, 4, ZtParagraph::kZtDeleteLeavingStyledRun,
         "0+2/1,2+0/2,2+2/3", 2},
        {"styled: part of a run from its start", 2, 3, ZtParagraph::kZtDeleteLeavingStyledRun,
         "0+2/1,2+0/2,2+1/2,3+2/3", 2},
        {"styled: from inside a run changes nothing", 1, 3, ZtParagraph::kZtDeleteLeavingStyledRun,
         "0+1/1,1+1/2,2+2/3", 1},
        {"default: inside a run leaves a plain run", 1, 3, ZtParagraph::kZtDeleteLeavingPlainRun,
         "0+1/1,1+0/0,1+1/2,2+2/3", 0},
        {"default: at the start of the text", 0, 2, ZtParagraph::kZtDeleteLeavingPlainRun,
         "0+0/0,0+2/2,2+2/3", 0},
        {"default: to the end of the text", 4, 6, ZtParagraph::kZtDeleteLeavingPlainRun, "0+2/1,2+2/2,4+0/0",
         0},
        {"styled: the whole text", 0, 6, ZtParagraph::kZtDeleteLeavingStyledRun, "0+0/1", 1},
        {"default: the whole text", 0, 6, ZtParagraph::kZtDeleteLeavingPlainRun, "0+0/0", 0},
    };
    for (const Case& c : kCases) {
        ZtParagraph paragraph;
        MakeRuns(paragraph, u"aabbcc", {{2, 1}, {2, 2}, {2, 3}});
        ASSERT_TRUE(paragraph.DeleteText(c.start, c.finish, c.mode)) << c.name;
        EXPECT_EQ(Runs(paragraph), c.runs) << c.name;
        ZtStringRef typed = MakeText(u"x", false);
        ASSERT_TRUE(paragraph.InsertText(c.start, typed));
        ZtValueRelease(typed);
        EXPECT_EQ(paragraph.FindBlockForIndex(c.start)->GetTextStyle(), c.typed_style) << c.name;
    }
}

TEST(ParagraphBreaks, TheCutOffPartCountsOnInTheList)
{
    auto* first = new ZtParagraph;
    ZtStringRef text = MakeText(u"abcd", false);
    ASSERT_TRUE(first->SetText(text));
    ZtValueRelease(text);
    first->SetList(4, 2);
    first->SetListIndex(5);
    first->SetCaret(2);
    ZtParagraph* tail = first->SplitAtCaret();
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(first->Next(), tail);
    EXPECT_EQ(tail->GetListStyle(), 4);
    EXPECT_EQ(tail->GetListDepth(), 2);
    EXPECT_EQ(tail->GetAttribute(ZtParagraph::kListIndex), nullptr);
    ASSERT_NE(first->GetAttribute(ZtParagraph::kListIndex), nullptr);
    EXPECT_EQ(first->GetCaret(), 0u);
    EXPECT_EQ(tail->GetCaret(), 0u);
    while (first != nullptr)
        delete first->Remove(first);
}

TEST(StyleRecords, ParagraphAndRunStylesSurviveExportAndImport)
{
    ZtParagraph source;
    const int16_t first = -12, left = 20, below = 4, index = 7, width = 2;
    const uint32_t background = 0x102030, border = 0x405060;
    const bool on = true, off = false;
    source.SetTextAlign(2);
    source.SetList(6, 3);
    source.SetAttribute(ZtParagraph::kFirstIndent, &first);
    source.SetAttribute(ZtParagraph::kLeftIndent, &left);
    source.SetAttribute(ZtParagraph::kSpaceBelow, &below);
    source.SetAttribute(ZtParagraph::kListIndex, &index);
    source.SetAttribute(ZtParagraph::kBorderWidth, &width);
    source.SetColor(ZtParagraph::kBackgroundColor, &background);
    source.SetColor(ZtParagraph::kBorderColor, &border);
    source.SetSwitch(ZtParagraph::kHGrid, &on);
    source.SetSwitch(ZtParagraph::kDontWrap, &off);
    source.SetHidden(true);
    uint16_t* tabs = nullptr;
    ASSERT_TRUE(ZtMemoryNewArray(2, tabs));
    tabs[0] = 30;
    tabs[1] = 90;
    source.SetTabs(tabs, 2);
    ZtFieldParagraphStyle exported = {};
    source.ExportStyle(exported);
    ZtParagraph copy;
    ASSERT_TRUE(copy.ImportStyle(exported));
    ZtFieldParagraphStyle again = {};
    copy.ExportStyle(again);
    EXPECT_EQ(again.presence, exported.presence);
    EXPECT_EQ(again.layout, exported.layout);
    EXPECT_EQ(again.grid, exported.grid);
    EXPECT_EQ(again.first_indent, -12);
    EXPECT_EQ(again.left_indent, 20);
    EXPECT_EQ(again.space_below, 4);
    EXPECT_EQ(again.list_index, 7);
    EXPECT_EQ(again.border_width, 2);
    EXPECT_EQ(again.background_color, 0xff102030u);
    EXPECT_EQ(again.border_color, 0xff405060u);
    ASSERT_EQ(again.tab_count, 2);
    EXPECT_EQ(again.tabs[1], 90);
    EXPECT_TRUE(copy.IsHidden());
    EXPECT_EQ(copy.GetListDepth(), 3);
    // A record with nothing in it leaves no attributes.
    ZtParagraph plain;
    ZtFieldParagraphStyle nothing = {};
    ASSERT_TRUE(plain.ImportStyle(nothing));
    EXPECT_FALSE(plain.HasAttributes());

    ZtParagraph paragraph;
    ZtBlock run(&paragraph, 0, 3);
    const ZtColor fore = {0x1234, 0x5678, 0x9abc};
    run.SetColor(ZtBlock::kForeColor, &fore, nullptr);
    run.SetTextStyle(0x1157);
    run.SetTextSize(18);
    const int16_t shift = -3;
    run.SetTextShift(&shift);
    ZtFieldCharacterStyle characters = {};
    run.ExportStyle(characters);
    // Colours cross as bytes and come back widened.
    EXPECT_EQ(characters.text_color & 0xffffff, 0x12569au);
    ZtBlock back(&paragraph, 0, 3);
    ASSERT_TRUE(back.ImportStyle(characters));
    ZtFieldCharacterStyle round = {};
    back.ExportStyle(round);
    EXPECT_TRUE(round == characters);
    ZtColor widened;
    ASSERT_TRUE(back.GetColor(ZtBlock::kForeColor, widened));
    EXPECT_EQ(widened.red, 0x1212);
    EXPECT_EQ(widened.blue, 0x9a9a);
}

TEST(StyleRecords, AnImportedParagraphStyleReplacesTheParagraphsOwn)
{
    ZtParagraph paragraph;
    const int16_t left = 20, indent = -16;
    paragraph.SetTextAlign(1);
    paragraph.SetAttribute(ZtParagraph::kLeftIndent, &left);
    paragraph.SetAttribute(ZtParagraph::kListIndent, &indent);
    paragraph.SetHidden(true);
    uint16_t* tabs = nullptr;
    ASSERT_TRUE(ZtMemoryNewArray(1, tabs));
    tabs[0] = 40;
    paragraph.SetTabs(tabs, 1);
    ZtStringRef metadata = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("note", metadata));
    paragraph.SetMetadata(metadata);
    ZtValueRelease(metadata);

    // The list indent leaves as its size; a paragraph takes back its own style, which borrows the
    // tab stops and metadata it is replacing.
    ZtFieldParagraphStyle own = {};
    paragraph.ExportStyle(own);
    EXPECT_EQ(own.list_indent, 16);
    ASSERT_TRUE(paragraph.ImportStyle(own));
    ZtFieldParagraphStyle again = {};
    paragraph.ExportStyle(again);
    EXPECT_EQ(again.presence, own.presence);
    ASSERT_EQ(again.tab_count, 1);
    EXPECT_EQ(again.tabs[0], 40);
    ASSERT_NE(again.metadata, nullptr);
    EXPECT_TRUE(ZtStringIsEqualToCString(again.metadata, "note", kZtStringOptionCompareExact));

    // What the record does not carry goes.
    ZtFieldParagraphStyle centred = {};
    centred.presence = kZtParagraphStyleTextAlign;
    centred.SetTextAlign(2);
    ASSERT_TRUE(paragraph.ImportStyle(centred));
    EXPECT_EQ(paragraph.GetTextAlign(), 2);
    EXPECT_EQ(paragraph.GetAttribute(ZtParagraph::kLeftIndent), nullptr);
    EXPECT_EQ(paragraph.GetTabCount(), 0);
    EXPECT_EQ(paragraph.GetMetadata(), nullptr);
    EXPECT_FALSE(paragraph.IsHidden());
}

} // namespace
