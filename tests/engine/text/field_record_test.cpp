// The field's record: margins, tab stops and alignments, per-card and shared text (styled list
// paragraphs included) and embedded scrollbars round-trip in every format written; which card
// records are written; the old formats' adjustments; a field inside a group's record; truncated
// records failing cleanly.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/scrollbar.h"
#include "engine/core/globals.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"
#include "engine/text/card_data.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A field whose stored texts a test can set up.
class TestField : public ZtField
{
public:
    // Builds one stored record by hand: a ring with one paragraph per text, tied to `card_id`,
    // then appended after the records already there. The order of the calls is therefore the order
    // CardTexts prints. An empty list would leave `ring` null and give the record no paragraphs.
    void AddCardText(uint32_t card_id, std::initializer_list<const char*> texts)
    {
        ZtCardData* record = new ZtCardData(card_id);
        ZtParagraph* ring = nullptr;
        for (const char* text : texts) {
            ZtParagraph* paragraph = new ZtParagraph;
            // The reference made here belongs to this loop, so it is released once the paragraph
            // has been given the text; without that, a string would leak per paragraph.
            ZtStringRef string = ZtTestString(text);
            paragraph->SetText(string);
            ZtValueRelease(string);
            // The blocks are reset after the text is in place, since they have to cover the new
            // text.
            paragraph->ResetBlocks();
            paragraph->AppendTo(ring);
        }
        record->SetParagraphs(ring);
        record->AppendTo(m_card_data);
    }
};

// "id:text|text;..." of a field's stored texts, with "*" after a list paragraph of depth 2.
std::string CardTexts(const ZtField& field)
{
    // Both lists are rings, so neither loop ends on null: null only means there was nothing to
    // start with, and the walk stops when Next() comes back to its first element. Breaking before
    // the "|" is added keeps it between paragraphs, so card 5 with "one" and "two" gives
    // "5:one|two;". A record without paragraphs gives just "5:;".
    std::string out;
    ZtCardData* first = field.GetCardData();
    for (ZtCardData* record = first; record != nullptr;) {
        out += std::to_string(record->GetId()) + ":";
        ZtParagraph* ring = record->GetParagraphs();
        for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
            out += ZtTestUtf8(paragraph->GetText());
            // A star needs both a list style and depth 2, so a reader that drops either one shows
            // up as a missing star in the compared string.
            if (paragraph->GetListStyle() != 0 && paragraph->GetListDepth() == 2) out += "*";
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
            if (paragraph == ring) break;
            out += "|";
        }
        out += ";";
        record = static_cast<ZtCardData*>(record->Next());
        if (record == first) break;
    }
    return out;
}

// Saving and loading depend on two process-wide globals, the byte swap and the part id. The
// fixture sets the first for the length of a test and puts both back afterwards, so a test leaves
// nothing behind for the next one. Tests save a control to bytes, load those into a fresh control
// and compare.
class FieldRecord : public testing::Test
{
protected:
    // CardRecordIds puts ids together high byte first, which on a little-endian host matches the
    // saved bytes only while swapping is on.
    void SetUp() override { g_ioByteSwap = true; }
    void TearDown() override
    {
        g_ioByteSwap = false;
        g_objectSavePartId = 0;
    }

    static Bytes Save(ZtControl& control, uint32_t version) { return ZtTestSaveRecord(control, version); }
    // Reads a record after its tag; `r_left` is how many bytes the reader left unread.
    static uint32_t Load(ZtControl& control, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        return ZtTestLoadRecord(control, nullptr, bytes, version, r_left);
    }
    // Counts the per-card text records of a saved field (each begins with tag 11 and the card id).
    static std::vector<uint32_t> CardRecordIds(const Bytes& bytes, std::initializer_list<uint32_t> ids)
    {
        // Searches at each offset instead of parsing the record, so it needs no knowledge of what
        // precedes the card texts. A tag byte can turn up by chance, which is why a match also
        // needs one of the wanted ids and a 12 right after it: card 5 is found as 11, 0, 0, 0, 5,
        // 12.
        std::vector<uint32_t> found;
        for (size_t i = 0; i + 5 <= bytes.size(); i++) {
            if (bytes[i] != kZtCardDataTagField) continue;
            // The bytes are widened to uint32_t before shifting; a plain byte would be promoted to
            // int, where a high bit shifted by 24 lands in the sign.
            uint32_t id = uint32_t(bytes[i + 1]) << 24 | uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 8 |
                          bytes[i + 4];
            // The loop bound covers just the tag and the four id bytes, so the sixth byte needs
            // its own length check before it is read.
            for (uint32_t wanted : ids)
                if (id == wanted && i + 5 < bytes.size() && bytes[i + 5] == 12) found.push_back(id);
        }
        return found;
    }

    // Gives a field values that differ from a new one's, so a value the record loses cannot pass
    // unnoticed: the margins, for instance, are 3 and 11 where a new field has 8.
    void MakeField(TestField& field)
    {
        // The stack is a member of the fixture, so it outlives the fields, which are locals of the
        // test bodies.
        field.SetOwner(&m_stack);
        field.StoreId(1004);
        field.SetRect({10, 20, 200, 100});
        field.SetLeftMargin(3);
        field.SetBottomMargin(11);
        ZtExecContext context;
        const uint32_t stops[] = {10, 20};
        field.SetTabStopsOrWidths(context, false, 2, stops);
        // Two different codes in descending order, so that swapped or repeated entries would show.
        int32_t codes[] = {2, 1};
        ZtFieldTabAlignments alignments{2, codes};
        field.SetTabAlign(context, &alignments);
        field.SetTextDirection(context, 1);
        // Only the vertical scrollbar is made; the round trip relies on this when it expects no
        // horizontal one after reading.
        field.ChangeFlags(kZtFieldFlagVScrollbar, true);
        field.CreateScrollbar(true);
        field.AddCardText(5, {"one", "two"});
        field.AddCardText(6, {"three"});
        // A list paragraph with its attribute record.
        ZtParagraph* list = field.GetCardData()->GetParagraphs();
        // This is "one", the first paragraph of card 5. Depth 2 is the depth CardTexts marks,
        // hence "one*" in the expected text.
        list->SetList(1, 2);
    }

    ZtStack m_stack;
};

// GetTabAlign fills in an array that the caller has to free, so the codes are copied into the
// vector before the array is deleted. With no alignments the pointer stays null, the count 0, and
// the result is an empty vector.
std::vector<int32_t> Alignments(ZtField& field)
{
    ZtExecContext context;
    ZtFieldTabAlignments alignments{0, nullptr};
    field.GetTabAlign(context, &alignments);
    std::vector<int32_t> out(alignments.alignments, alignments.alignments + alignments.count);
    if (alignments.alignments != nullptr) ZtMemoryDeleteArray(alignments.alignments);
    return out;
}

// Returns -1 for a field whose direction was never set, which is distinct from a direction of 0;
// ExtendedPartOnlyWhenNeeded depends on that difference.
int32_t Direction(ZtField& field)
{
    ZtExecContext context;
    int32_t code = 0;
    field.GetTextDirection(context, code);
    return code;
}

TEST_F(FieldRecord, RoundTripsInEveryVersion)
{
    // 2700 lies below the version where list attributes start and 5500 is exactly that version, so
    // both sides of the limit are run.
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        SCOPED_TRACE(version);
        TestField field;
        MakeField(field);
        Bytes bytes = Save(field, version);
        // Has to stop the test on failure, because the next line reads the first byte.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], kZtObjectTagField);

        ZtField read;
        read.SetOwner(&m_stack);
        // Starts at a value other than 0, so the check for unread bytes cannot pass merely because
        // nothing was stored here.
        size_t left = 99;
        ASSERT_EQ(Load(read, bytes, version, &left), 0u);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(read.GetId(), 1004u);
        EXPECT_EQ(read.GetLeftMargin(), 3);
        EXPECT_EQ(read.GetBottomMargin(), 11);
        // Fatal on purpose: the two lines below index the tab array.
        ASSERT_EQ(read.GetTabCount(), 2u);
        EXPECT_EQ(read.GetTabs()[0], 10u);
        EXPECT_EQ(read.GetTabs()[1], 20u);
        EXPECT_EQ(Alignments(read), (std::vector<int32_t>{2, 1}));
        EXPECT_EQ(Direction(read), 1);
        // List attributes travel from 5500 on.
        EXPECT_EQ(CardTexts(read), version >= 5500 ? "5:one*|two;6:three;" : "5:one|two;6:three;");
        // Card 6 is the second record, so the lookup by id has to get past the first one.
        ASSERT_NE(read.GetParagraphsForCard(6), nullptr);
        EXPECT_EQ(ZtTestUtf8(read.GetParagraphsForCard(6)->GetText()), "three");
        ZtControl* scrollbar = read.GetVScrollbar();
        ASSERT_NE(scrollbar, nullptr);
        // The owner must be the field just read, not the one that was saved.
        EXPECT_EQ(scrollbar->GetOwner(), &read);
        EXPECT_EQ(read.GetHScrollbar(), nullptr);
    }
}

TEST_F(FieldRecord, WhichCardTextsAreWritten)
{
    struct Case
    {
        bool shared;
        bool with_shared_entry;
        // The card id placed in g_objectSavePartId during the save; 0 means no single card is
        // picked.
        uint32_t part;
        std::vector<uint32_t> ids; // the card ids of the records written
    };
    const Case kCases[] = {
        {false, false, 0, {5, 6}},
        {false, false, 6, {0}}, // one card alone, written with id 0
        {true, false, 0, {}},   // shared text without its entry
        {true, true, 0, {0}},
        {true, true, 6, {0}},
    };
    // Each row sets up cards 5 and 6, and a record with id 0 when the shared entry is wanted, then
    // compares the ids found in the bytes. Sharing wins over the part id: the last row has part 6
    // but still writes the shared entry.
    for (const Case& c : kCases) {
        TestField field;
        field.SetOwner(&m_stack);
        field.AddCardText(5, {"five"});
        field.AddCardText(6, {"six"});
        if (c.with_shared_entry) field.AddCardText(0, {"all"});
        field.ChangeFlags(kZtFieldFlagSharedText, c.shared);
        // Set only around the save and cleared straight after, so the load below and the next row
        // run without a picked card.
        g_objectSavePartId = c.part;
        Bytes bytes = Save(field, 8000);
        g_objectSavePartId = 0;
        // The search covers ids 0, 5 and 6 in every row, so a record that should have been left
        // out is caught as well as one that is missing.
        EXPECT_EQ(CardRecordIds(bytes, {0, 5, 6}), c.ids) << c.shared << " " << c.part;
        ZtField read;
        read.SetOwner(&m_stack);
        ASSERT_EQ(Load(read, bytes, 8000), 0u);
        // Id 0 alone does not tell whose text was written; "six" shows it came from card 6.
        if (c.part == 6 && !c.shared) {
            EXPECT_EQ(CardTexts(read), "0:six;");
        }
        if (c.shared && c.with_shared_entry) {
            EXPECT_EQ(CardTexts(read), "0:all;");
        }
    }
}

TEST_F(FieldRecord, TheTextOnDisplayIsWritten)
{
    TestField field;
    field.SetOwner(&m_stack);
    // No card record is added by hand here. The line feed divides the text into two paragraphs,
    // seen as "|" in CardTexts, and GetText joins them again with a line feed.
    ZtStringRef text = ZtTestString("shown\nlines");
    ASSERT_TRUE(field.SetText(nullptr, text, false));
    ZtValueRelease(text);
    ZtField read;
    read.SetOwner(&m_stack);
    ASSERT_EQ(Load(read, Save(field, 8000), 8000), 0u);
    EXPECT_EQ(CardTexts(read), "0:shown|lines;");
    EXPECT_EQ(ZtTestUtf8(read.GetText()), "shown\nlines");

    // With shared text the text on display is the shared text, whichever cards have their own.
    field.AddCardText(5, {"five"});
    field.ChangeFlags(kZtFieldFlagSharedText, true);
    ZtField shared;
    shared.SetOwner(&m_stack);
    ASSERT_EQ(Load(shared, Save(field, 8000), 8000), 0u);
    EXPECT_EQ(CardTexts(shared), "0:shown|lines;");
}

TEST_F(FieldRecord, OldFormatsAreAdjusted)
{
    // The object record of 2700 reads the same in 2000; only the field's own adjustments differ.
    TestField field;
    field.SetOwner(&m_stack);
    field.SetRect({10, 20, 100, 50});
    field.ChangeFlags(kZtFieldFlagListBehavior | kZtFieldFlagVGrid, true);
    field.ChangeFlags(kZtObjectFlagTraversal, false);
    // Saved once and read under two version numbers, so any difference in the results comes from
    // the reader.
    Bytes bytes = Save(field, 2700);
    struct Case
    {
        uint32_t version;
        ZtRectangle rect;
        bool traversal;
    };
    // Version 2000 insets the rectangle by 2 on each side: x 10 becomes 12, y 20 becomes 22, width
    // 100 becomes 96 and height 50 becomes 46. It also turns traversal on, although the flag was
    // saved as off.
    const Case kCases[] = {{2000, {12, 22, 96, 46}, true}, {2700, {10, 20, 100, 50}, false}};
    for (const Case& c : kCases) {
        ZtField read;
        read.SetOwner(&m_stack);
        ASSERT_EQ(Load(read, bytes, c.version), 0u) << c.version;
        ZtRectangle rect = read.GetRect();
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.y, c.rect.y);
        EXPECT_EQ(rect.width, c.rect.width);
        EXPECT_EQ(rect.height, c.rect.height);
        EXPECT_EQ((read.GetFlags() & kZtObjectFlagTraversal) != 0, c.traversal);
        EXPECT_NE(read.GetFlags() & kZtFieldFlagDontWrap, 0u) << "vgrid gives dontwrap";
    }
}

TEST_F(FieldRecord, ExtendedPartOnlyWhenNeeded)
{
    TestField plain;
    plain.SetOwner(&m_stack);
    TestField directed;
    directed.SetOwner(&m_stack);
    ZtExecContext context;
    // A direction of 0 is a set value, so it has to be written even though it is zero.
    directed.SetTextDirection(context, 0);
    // The field's part of the block adds bytes only for a set direction.
    EXPECT_LT(Save(plain, 8000).size(), Save(directed, 8000).size());
    ZtField read;
    read.SetOwner(&m_stack);
    ASSERT_EQ(Load(read, Save(plain, 8000), 8000), 0u);
    EXPECT_EQ(Direction(read), -1);
    // Loads into the same field again, so the direction has to go from unset to 0 rather than
    // start there.
    ASSERT_EQ(Load(read, Save(directed, 8000), 8000), 0u);
    EXPECT_EQ(Direction(read), 0);
}

TEST_F(FieldRecord, AFieldTravelsInsideAGroup)
{
    ZtGroup group;
    group.SetOwner(&m_stack);
    auto* field = new TestField;
    field->AddCardText(7, {"inside"});
    group.AppendControl(field);
    Bytes bytes = Save(group, 8000);
    ZtGroup read;
    read.SetOwner(&m_stack);
    ASSERT_EQ(Load(read, bytes, 8000), 0u);
    ZtControl* member = read.GetControls();
    ASSERT_NE(member, nullptr);
    // The cast below is unchecked, so the type number is confirmed first and a mismatch ends the
    // test.
    ASSERT_EQ(member->GetType(), 59u);
    EXPECT_EQ(CardTexts(*static_cast<ZtField*>(member)), "7:inside;");
}

TEST_F(FieldRecord, TruncatedRecordsFailCleanly)
{
    TestField field;
    MakeField(field);
    Bytes bytes = Save(field, 8000);
    // A cut between two records reads as a shorter field; every cut inside one must fail or stop
    // without reading past the data. The scrollbar's record is the last: cuts inside it fail.
    size_t failures = 0;
    // Begins at 2 so the reader gets at least one byte after the tag. A fresh field is used for
    // each length, which keeps a half-read one from affecting the next attempt.
    for (size_t length = 2; length < bytes.size(); length++) {
        ZtField read;
        read.SetOwner(&m_stack);
        if (Load(read, Bytes(bytes.begin(), bytes.begin() + long(length)), 8000) != 0) failures++;
    }
    // Not every length can be required to fail, since a cut between records gives a valid shorter
    // field; more than half is the bound.
    EXPECT_GT(failures, bytes.size() / 2);
    // Dropping 1 to 7 bytes from the end lands inside the scrollbar's record, so here each cut has
    // to fail.
    for (size_t cut = 1; cut < 8; cut++) {
        ZtField read;
        read.SetOwner(&m_stack);
        EXPECT_NE(Load(read, Bytes(bytes.begin(), bytes.end() - long(cut)), 8000), 0u) << cut;
    }
}

TEST_F(FieldRecord, ACardsTextCanBeRenamed)
{
    TestField field;
    field.SetOwner(&m_stack);
    field.AddCardText(5, {"five"});
    field.AddCardText(6, {"six"});
    // The record keeps its place and its text; only the id changes from 6 to 9.
    field.RenameCardData(6, 9);
    field.RenameCardData(42, 1); // no such card: nothing changes
    EXPECT_EQ(CardTexts(field), "5:five;9:six;");
}

} // namespace
