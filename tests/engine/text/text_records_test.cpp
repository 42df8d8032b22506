// Stored styled text: paragraph, attribute and run records round-trip in every format written, the
// exact forms where formats differ, legacy records (runs in bytes, gaps, UTF-16 runs), records of
// later formats skipped to their end, truncated records failing cleanly, and per-card data.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"
#include "engine/text/card_data.h"
#include "engine/text/paragraph.h"
#include "tests/support/codec_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

ZtNameRef Name(const char* text)
{
    ZtNameRef name = nullptr;
    EXPECT_TRUE(ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text), uint32_t(strlen(text)), name));
    return name;
}

ZtStringRef Unique(const char* text)
{
    ZtStringRef string = ZtTestString(text);
    ZtValueRef unique = nullptr;
    EXPECT_TRUE(ZtValueInter(string, unique));
    ZtValueRelease(string);
    return static_cast<ZtStringRef>(unique);
}

template <typename Write> Bytes Written(Write&& write)
{
    return ZtTestWrite([&](ZtSystemFileHandle* handle) {
        const uint32_t status = write(handle);
        EXPECT_EQ(status, 0u);
        return status == 0;
    });
}

Bytes Saved(ZtParagraph& paragraph, uint32_t version)
{
    return Written([&](ZtSystemFileHandle* handle) { return paragraph.Save(handle, version); });
}

// Reads a paragraph record (with its tag) and answers the status and where the reader stopped.
uint32_t Loaded(const Bytes& bytes, uint32_t version, ZtParagraph& r_paragraph, int64_t* r_position = nullptr)
{
    if (bytes.empty()) return kZtIOStatusError;
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
    uint32_t status = r_paragraph.Load(handle, version, bytes[0] == 26);
    if (r_position != nullptr) *r_position = ZtFileTell(handle) + 1;
    ZtFileClose(handle);
    return status;
}

// "text:index+size,..." of a paragraph's runs.
std::string Runs(ZtParagraph& paragraph)
{
    std::string out = ZtTestUtf8(paragraph.GetText()) + ":";
    ZtBlock* block = paragraph.GetBlocks();
    for (ZtBlock* run = block; run != nullptr;) {
        out += std::to_string(run->GetIndex()) + "+" + std::to_string(run->GetSize()) + ",";
        run = static_cast<ZtBlock*>(run->Next());
        if (run == block) break;
    }
    return out;
}

ZtBlock* RunAt(ZtParagraph& paragraph, uint32_t number)
{
    ZtBlock* run = paragraph.GetBlocks();
    while (number-- > 0)
        run = static_cast<ZtBlock*>(run->Next());
    return run;
}

void MakeParagraph(ZtParagraph& paragraph, const char* text)
{
    ZtStringRef string = ZtTestString(text);
    ASSERT_TRUE(paragraph.SetText(string));
    ZtValueRelease(string);
    ASSERT_TRUE(paragraph.ResetBlocks());
}

class TextRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ioByteSwap = true;
        ZtFontTableClear();
        m_font = Name("Courier");
        m_field_font = Name("Arial");
        // The table as the stack builds it: the field's font and the fonts its runs use.
        ZtFontTableIndexOf(m_field_font, 12, 0, false, true);
        ZtFontTableIndexOf(m_font, 12, 0, false, true);
        ZtFontTableIndexOf(m_font, 18, 1, false, true);
        ZtTextRecordsSetInheritedFont(m_field_font, 12, 0);
    }
    void TearDown() override
    {
        ZtTextRecordsSetInheritedFont(nullptr, 0, 0);
        ZtFontTableClear();
        ZtValueRelease(m_font);
        ZtValueRelease(m_field_font);
        g_ioByteSwap = false;
        g_ioStackFromMac = false;
    }
    ZtNameRef m_font = nullptr;
    ZtNameRef m_field_font = nullptr;
};

// A paragraph "plain bold link" whose second run has a font, size, style, colours and a shift and
// whose third run carries a link and metadata.
void MakeStyled(ZtParagraph& paragraph, ZtNameRef font, const char* text)
{
    MakeParagraph(paragraph, text);
    ZtBlock* second = paragraph.SplitAt(6);
    ASSERT_NE(second, nullptr);
    ZtBlock* third = paragraph.SplitAt(11);
    ASSERT_NE(third, nullptr);
    second->SetFont(font);
    second->SetTextSize(18);
    second->SetTextStyle(1);
    ZtColor red = ZtColorFromBytes(255, 0, 0);
    ZtColor blue = ZtColorFromBytes(0, 0, 255);
    second->SetColor(ZtBlock::kForeColor, &red, nullptr);
    second->SetColor(ZtBlock::kBackColor, &blue, nullptr);
    int16_t shift = -3;
    second->SetTextShift(&shift);
    ZtStringRef link = Unique("go");
    ZtStringRef metadata = Unique("meta");
    third->SetLinkText(link);
    third->SetMetadata(metadata);
    ZtValueRelease(link);
    ZtValueRelease(metadata);
}

TEST_F(TextRecords, StyledRunsRoundTripInEveryFormat)
{
    struct Case
    {
        uint32_t version;
        const char* text;   // UTF-8; the second and third cases are not native text
        bool keeps_metadata; // runs carry metadata only from 5500 on
    };
    const Case kCases[] = {
        {2700, "plain bold link", false}, {2700, "plain b\xe2\x98\xbaold link", false},
        {5500, "plain b\xe2\x98\xbaold link", true}, {5500, "plain bold link", true},
        {7000, "plain bold link", true},  {8000, "plain b\xe2\x98\xbaold link", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.text);
        ZtParagraph paragraph;
        MakeStyled(paragraph, m_font, c.text);
        const std::string runs = Runs(paragraph);
        ZtParagraph read;
        ASSERT_EQ(Loaded(Saved(paragraph, c.version), c.version, read), 0u);
        EXPECT_EQ(Runs(read), runs);
        ZtBlock* first = RunAt(read, 0);
        ZtBlock* second = RunAt(read, 1);
        ZtBlock* third = RunAt(read, 2);
        EXPECT_EQ(first->GetFont(), nullptr);
        EXPECT_EQ(first->GetTextSize(), 0u);
        EXPECT_EQ(second->GetFont(), m_font);
        EXPECT_EQ(second->GetTextSize(), 18u);
        EXPECT_EQ(second->GetTextStyle(), 1u);
        ZtColor color{};
        ASSERT_TRUE(second->GetColor(ZtBlock::kForeColor, color));
        EXPECT_EQ(color.red, 0xffff);
        ASSERT_TRUE(second->GetColor(ZtBlock::kBackColor, color));
        EXPECT_EQ(color.blue, 0xffff);
        ASSERT_NE(second->GetTextShift(), nullptr);
        EXPECT_EQ(*second->GetTextShift(), -3);
        EXPECT_EQ(ZtTestUtf8(third->GetLinkText()), "go");
        EXPECT_EQ(third->GetMetadata() != nullptr, c.keeps_metadata);
        EXPECT_FALSE(third->GetColor(ZtBlock::kForeColor, color));
    }
}

TEST_F(TextRecords, TagsAndOffsetsFollowTheFormat)
{
    ZtStringRef metadata = Unique("m");
    struct Case
    {
        uint32_t version;
        bool with_metadata;
        const char* text;
        Bytes block; // the run's record after the paragraph's text
    };
    // Flags 0x27000008: text-encoding mark, the font index flag, no font attribute of its own.
    const Case kCases[] = {
        {2700, true, "ab", {13, 0, 0, 0, 0, 0, 0, 0, 2}},
        {5500, false, "ab", {13, 0, 0, 0, 0, 0, 0, 0, 2}},
        {5500, true, "ab", {27, 0, 8, 0, 0, 0x80, 0, 0, 2, 'm', 0, 0, 0, 0, 2}},
        {7000, false, "ab", {13, 0x27, 0, 0, 0x08, 0, 0, 0, 0, 0, 4}},
        {8000, false, "ab", {13, 0x27, 0, 0, 0x08, 0, 0, 0, 0, 0, 4}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        ZtParagraph paragraph;
        MakeParagraph(paragraph, c.text);
        if (c.with_metadata) RunAt(paragraph, 0)->SetMetadata(metadata);
        Bytes bytes = Saved(paragraph, c.version);
        ASSERT_GT(bytes.size(), c.block.size());
        EXPECT_EQ(bytes[0], 12);
        EXPECT_EQ(Bytes(bytes.end() - long(c.block.size()), bytes.end()), c.block);
    }
    ZtValueRelease(metadata);

    // Before 7000 the text is its bytes with a 2-byte length counting a terminator.
    ZtParagraph paragraph;
    MakeParagraph(paragraph, "ab");
    Bytes legacy = Saved(paragraph, 5500);
    EXPECT_EQ(Bytes(legacy.begin(), legacy.begin() + 6), (Bytes{12, 0, 3, 'a', 'b', 0}));
}

TEST_F(TextRecords, ParagraphAttributesRoundTripFromFormat5500)
{
    ZtParagraph paragraph;
    MakeParagraph(paragraph, "item");
    paragraph.SetTextAlign(2);
    paragraph.SetList(4, 3);
    const int16_t list_indent = 20, left = -5, space_below = 7, border = 2, padding = 4, list_index = 9;
    paragraph.SetAttribute(ZtParagraph::kListIndent, &list_indent);
    paragraph.SetAttribute(ZtParagraph::kLeftIndent, &left);
    paragraph.SetAttribute(ZtParagraph::kSpaceBelow, &space_below);
    paragraph.SetAttribute(ZtParagraph::kBorderWidth, &border);
    paragraph.SetAttribute(ZtParagraph::kPadding, &padding);
    paragraph.SetAttribute(ZtParagraph::kListIndex, &list_index);
    const bool on = true, off = false;
    paragraph.SetSwitch(ZtParagraph::kVGrid, &on);
    paragraph.SetSwitch(ZtParagraph::kDontWrap, &off);
    const uint32_t back = 0x102030, border_color = 0x405060;
    paragraph.SetColor(ZtParagraph::kBackgroundColor, &back);
    paragraph.SetColor(ZtParagraph::kBorderColor, &border_color);
    void* block = nullptr;
    ASSERT_TRUE(ZtMemoryNewArray(2, sizeof(uint16_t), block));
    static_cast<uint16_t*>(block)[0] = 10;
    static_cast<uint16_t*>(block)[1] = 20;
    paragraph.SetTabs(static_cast<uint16_t*>(block), 2);
    ASSERT_TRUE(ZtMemoryNewArray(2, sizeof(int32_t), block));
    static_cast<int32_t*>(block)[0] = 2;
    static_cast<int32_t*>(block)[1] = 1;
    paragraph.SetTabAlignments(static_cast<int32_t*>(block), 2);
    ZtStringRef metadata = Unique("about");
    paragraph.SetMetadata(metadata);
    ZtValueRelease(metadata);
    paragraph.SetHidden(true);

    for (uint32_t version : {5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        Bytes bytes = Saved(paragraph, version);
        EXPECT_EQ(bytes[0], 26);
        ZtParagraph read;
        ASSERT_EQ(Loaded(bytes, version, read), 0u);
        EXPECT_EQ(Runs(read), "item:0+4,");
        EXPECT_EQ(read.GetTextAlign(), 2);
        EXPECT_EQ(read.GetListStyle(), 4);
        EXPECT_EQ(read.GetListDepth(), 3);
        ASSERT_NE(read.GetAttribute(ZtParagraph::kListIndent), nullptr);
        EXPECT_EQ(*read.GetAttribute(ZtParagraph::kListIndent), 20);
        EXPECT_EQ(read.GetAttribute(ZtParagraph::kFirstIndent), nullptr);
        EXPECT_EQ(*read.GetAttribute(ZtParagraph::kLeftIndent), -5);
        EXPECT_EQ(read.GetAttribute(ZtParagraph::kRightIndent), nullptr);
        EXPECT_EQ(*read.GetAttribute(ZtParagraph::kSpaceBelow), 7);
        EXPECT_EQ(*read.GetAttribute(ZtParagraph::kBorderWidth), 2);
        EXPECT_EQ(*read.GetAttribute(ZtParagraph::kPadding), 4);
        EXPECT_EQ(*read.GetAttribute(ZtParagraph::kListIndex), 9);
        ASSERT_NE(read.GetSwitch(ZtParagraph::kVGrid), nullptr);
        EXPECT_TRUE(*read.GetSwitch(ZtParagraph::kVGrid));
        ASSERT_NE(read.GetSwitch(ZtParagraph::kDontWrap), nullptr);
        EXPECT_FALSE(*read.GetSwitch(ZtParagraph::kDontWrap));
        EXPECT_EQ(read.GetSwitch(ZtParagraph::kHGrid), nullptr);
        EXPECT_EQ(*read.GetColor(ZtParagraph::kBackgroundColor), 0xff102030u);
        EXPECT_EQ(*read.GetColor(ZtParagraph::kBorderColor), 0xff405060u);
        ASSERT_EQ(read.GetTabCount(), 2u);
        EXPECT_EQ(read.GetTabs()[1], 20u);
        ASSERT_EQ(read.GetTabAlignmentCount(), 2u);
        EXPECT_EQ(read.GetTabAlignments()[0], 2);
        EXPECT_EQ(read.GetTabAlignments()[1], 1);
        EXPECT_EQ(ZtTestUtf8(static_cast<ZtStringRef>(read.GetMetadata())), "about");
        EXPECT_TRUE(read.IsHidden());
        // The record's compact length is what GetAttributesSize counts.
        EXPECT_EQ(size_t(read.GetAttributesSize(version)) + 2, Written([&](ZtSystemFileHandle* h) {
                                                               return read.SaveAttributes(h, version);
                                                           }).size());
    }
    // Format 2700 has no attribute record.
    EXPECT_EQ(Saved(paragraph, 2700)[0], 12);
}

TEST_F(TextRecords, AttributeFieldsOfLaterFormatsAreSkipped)
{
    // Length 9: left indent flag, the indent, then the high flags word (none) and 3 unknown bytes.
    const Bytes record = {26, 0, 1, 'x', 0, 9, 0, 0x08, 0, 5, 0, 0, 9, 9, 9, 13, 0x27, 0, 0, 8, 0, 0, 0, 0, 0, 2, 4};
    ZtParagraph read;
    int64_t position = 0;
    ASSERT_EQ(Loaded(record, 8000, read, &position), 0u);
    EXPECT_EQ(*read.GetAttribute(ZtParagraph::kLeftIndent), 5);
    EXPECT_EQ(Runs(read), "x:0+1,");
    EXPECT_EQ(position, int64_t(record.size()) - 1) << "the byte after the runs is left for the caller";
}

TEST_F(TextRecords, LegacyRunsArePlacedOnTheirBytes)
{
    struct Case
    {
        Bytes record;
        uint32_t status;
        const char* runs;
    };
    const Case kCases[] = {
        // "abcdef" with runs over bytes 0-1 and 4-5: the gap "cd" is dropped.
        {{12, 0, 7, 'a', 'b', 'c', 'd', 'e', 'f', 0, 13, 0, 0, 0, 0, 0, 0, 0, 2, 13, 0, 0, 0, 0, 0, 4, 0, 2},
         0,
         "abef:0+2,2+2,"},
        // A UTF-16 run: two units and an odd last byte taken as a native character.
        {{12, 0, 6, 0x26, 0x3a, 0, 'a', 'z', 0, 13, 0x20, 0, 0, 0, 0, 0, 0, 5}, 0, "\xe2\x98\xba" "az:0+3,"},
        // No run: every byte is native text.
        {{12, 0, 4, 'x', 'y', 'z', 0}, 0, "xyz:0+3,"},
        // A run past the end is cut to it.
        {{12, 0, 3, 'a', 'b', 0, 13, 0, 0, 0, 0, 0, 1, 0, 9}, 0, "b:0+1,"},
        // A run that starts beyond the bytes fails the record.
        {{12, 0, 3, 'a', 'b', 0, 13, 0, 0, 0, 0, 0, 3, 0, 1}, kZtIOStatusError, nullptr},
    };
    for (const Case& c : kCases) {
        ZtParagraph read;
        uint32_t status = Loaded(c.record, 2700, read);
        EXPECT_EQ(status, c.status) << (c.runs != nullptr ? c.runs : "fails");
        if (c.runs != nullptr && status == 0) {
            EXPECT_EQ(Runs(read), c.runs);
        }
    }

    // Version 1300 runs name their font in place.
    const Bytes old_font = {12, 0, 3, 'h', 'i', 0, 13, 0, 0, 0, 0x08, 0, 5, 'T', 'i', 'm', 'e', 0, 0, 14, 0, 2, 0, 0, 0, 2};
    ZtParagraph read;
    ASSERT_EQ(Loaded(old_font, 1300, read), 0u);
    ZtNameRef times = Name("Time");
    EXPECT_EQ(RunAt(read, 0)->GetFont(), times);
    EXPECT_EQ(RunAt(read, 0)->GetTextSize(), 14u);
    EXPECT_EQ(RunAt(read, 0)->GetTextStyle(), 2u);
    ZtValueRelease(times);
}

TEST_F(TextRecords, RunOffsetsOfAFileAlwaysTileTheText)
{
    // A 7000 record whose runs claim more than the text, and overlap.
    const Bytes record = {12, 0, 3, 'a', 'b', 'c', 13, 0x27, 0, 0, 8, 0, 0, 0, 4, 0, 4,
                          13, 0x27, 0, 0, 8, 0, 0, 0, 0, 0, 40};
    ZtParagraph read;
    ASSERT_EQ(Loaded(record, 7000, read), 0u);
    EXPECT_EQ(Runs(read), "abc:0+2,2+1,");
}

TEST_F(TextRecords, ARunThatBeginsPastItsTextFailsTheRecord)
{
    struct Case
    {
        uint8_t index; // in bytes of UTF-16, as the file gives it
        uint32_t status;
        const char* runs;
    } const kCases[] = {
        {0, 0, "ab:0+1,1+1,"},
        {2, 0, "ab:0+1,1+1,"},
        // A run may begin at the end of the text.
        {4, 0, "ab:0+1,1+1,"},
        {6, kZtIOStatusError, nullptr},
        {200, kZtIOStatusError, nullptr},
    };
    for (const Case& c : kCases) {
        const Bytes record = {12, 0, 2,  'a',  'b', 13, 0x27, 0, 0, 8, 0,       0, 0, 0,
                              0,  2, 13, 0x27, 0,   0,  8,    0, 0, 0, c.index, 0, 2};
        ZtParagraph read;
        const uint32_t status = Loaded(record, 8000, read);
        EXPECT_EQ(status, c.status) << int(c.index);
        if (c.runs != nullptr && status == 0) {
            EXPECT_EQ(Runs(read), c.runs) << int(c.index);
        }
    }
}

TEST_F(TextRecords, TruncatedRecordsFailCleanly)
{
    ZtParagraph paragraph;
    MakeStyled(paragraph, m_font, "plain b\xe2\x98\xbaold link");
    paragraph.SetList(1, 1);
    for (uint32_t version : {2700u, 5500u, 8000u}) {
        const Bytes bytes = Saved(paragraph, version);
        // Where the runs begin: the record has no end marker, so a cut between two runs reads as a
        // shorter record, but every cut before the runs or inside one fails.
        size_t runs = 0;
        for (uint32_t number = 0; number < 3; number++)
            runs += Written([&](ZtSystemFileHandle* h) {
                        return RunAt(paragraph, number)->Save(h, version, paragraph.IsNativeText());
                    }).size();
        const size_t first_run = bytes.size() - runs;
        for (size_t length = 1; length < bytes.size(); length++) {
            ZtParagraph read;
            const uint32_t status = Loaded(Bytes(bytes.begin(), bytes.begin() + long(length)), version, read);
            if (length < first_run) {
                EXPECT_NE(status, 0u) << version << " cut at " << length;
            }
        }
        // A cut inside the last run fails.
        for (size_t cut = 1; cut < 11; cut++) {
            ZtParagraph read;
            EXPECT_NE(Loaded(Bytes(bytes.begin(), bytes.end() - long(cut)), version, read), 0u)
                << version << " last run cut by " << cut;
        }
    }
}

TEST_F(TextRecords, CardDataOfFieldsAndButtons)
{
    // A field's record: tag 11, the id, the paragraphs; a filtered save writes id 0.
    ZtCardData data(1234);
    ZtParagraph* ring = nullptr;
    for (const char* text : {"one", "two"}) {
        ZtParagraph* paragraph = new ZtParagraph;
        MakeParagraph(*paragraph, text);
        paragraph->AppendTo(ring);
    }
    data.SetParagraphs(ring);
    const Bytes all = Written([&](ZtSystemFileHandle* h) { return data.Save(h, kZtCardDataTagField, 0, 8000); });
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 6), (Bytes{11, 0, 0, 0x04, 0xd2, 12}));
    const Bytes alone = Written([&](ZtSystemFileHandle* h) { return data.Save(h, kZtCardDataTagField, 1234, 8000); });
    EXPECT_EQ(Bytes(alone.begin(), alone.begin() + 5), (Bytes{11, 0, 0, 0, 0}));
    EXPECT_TRUE(Written([&](ZtSystemFileHandle* h) { return data.Save(h, kZtCardDataTagField, 99, 8000); }).empty());

    Bytes next = all;
    next.push_back(15); // the record after the text
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(next.data() + 1, next.size() - 1);
    ZtCardData read;
    ASSERT_EQ(read.Load(handle, nullptr, 8000), 0u);
    EXPECT_EQ(ZtFileTell(handle), int64_t(next.size()) - 2);
    ZtFileClose(handle);
    EXPECT_EQ(read.GetId(), 1234u);
    ZtParagraph* first = read.GetParagraphs();
    EXPECT_EQ(Runs(*first), "one:0+3,");
    EXPECT_EQ(Runs(*static_cast<ZtParagraph*>(first->Next())), "two:0+3,");

    // A copy owns its own paragraphs.
    ZtCardData copy(read);
    EXPECT_NE(copy.GetParagraphs(), first);
    EXPECT_EQ(Runs(*copy.GetParagraphs()), "one:0+3,");

    // Legacy raw text: lines become paragraphs, an empty line an empty paragraph.
    const Bytes raw = {0x80, 0, 0, 7, 7, 'a', '\n', '\n', 'b', 'c', 'd', 0};
    handle = ZtFileCreateMemoryReader(raw.data(), raw.size());
    ZtCardData legacy;
    ASSERT_EQ(legacy.Load(handle, nullptr, 2000), 0u);
    ZtFileClose(handle);
    EXPECT_EQ(legacy.GetId(), 7u);
    std::string texts;
    ZtParagraph* lines = legacy.GetParagraphs();
    for (ZtParagraph* p = lines; p != nullptr;) {
        texts += Runs(*p) + "|";
        p = static_cast<ZtParagraph*>(p->Next());
        if (p == lines) break;
    }
    EXPECT_EQ(texts, "a:0+1,|:0+0,|bcd:0+3,|");
    EXPECT_EQ(legacy.id & kZtCardDataRawText, 0u);

    // A record without paragraphs gives one empty paragraph.
    ZtCardData empty(3);
    ASSERT_NE(empty.GetParagraphs(), nullptr);
    EXPECT_EQ(Runs(*empty.GetParagraphs()), ":0+0,");

    // A button's record: the tag 9, the id and one byte.
    ZtCardData hilite(5);
    hilite.SetHilite(1);
    EXPECT_EQ(Written([&](ZtSystemFileHandle* h) { return hilite.Save(h, kZtCardDataTagButton, 0, 8000); }),
              (Bytes{9, 0, 0, 0, 5, 1}));
}

TEST_F(TextRecords, MacRomanLegacyTextIsTranslated)
{
    g_ioStackFromMac = true;
    // 0x8e is "é" in Mac Roman, 0xe9 natively.
    const Bytes record = {12, 0, 3, 'x', 0x8e, 0};
    ZtParagraph read;
    ASSERT_EQ(Loaded(record, 2400, read), 0u);
    EXPECT_EQ(Runs(read), "x\xc3\xa9:0+2,");
}

TEST_F(TextRecords, LongLegacyTextsStayReadable)
{
    // Formats before 7000 read a 16-bit text length: a longer text is cut to what they can read
    // back, so that the record and those after it stay readable.
    ZtParagraph paragraph;
    MakeParagraph(paragraph, std::string(70000, 'w').c_str());
    Bytes bytes = Saved(paragraph, 5500);
    bytes.push_back(15);
    ZtParagraph read;
    int64_t position = 0;
    ASSERT_EQ(Loaded(bytes, 5500, read, &position), 0u);
    EXPECT_EQ(ZtStringGetLength(read.GetText()), 65534u);
    EXPECT_EQ(position, int64_t(bytes.size()) - 1) << "the next record's tag is where it should be";
    // UTF-8 formats keep it whole.
    ZtParagraph whole;
    ASSERT_EQ(Loaded(Saved(paragraph, 8000), 8000, whole), 0u);
    EXPECT_EQ(ZtStringGetLength(whole.GetText()), 70000u);
}

} // namespace
