// Selecting and editing the text of an open field on a card: the selection as a range and as
// chunks, typing and deleting with their undo records, Return, list field hilites, mouse gestures,
// caret movement, the key tables and the key and mouse events. Text is laid out with fixed metrics:
// every code unit 8 pixels wide, lines 12 pixels high.

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/legacy.h"
#include "engine/graphics/image/font.h"
#include "engine/objects/undo_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/private_fonts.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

float FixedWidth(ZtFont*, ZtStringRef, uint32_t, uint32_t length)
{
    return 8.0f * float(length);
}
// The font is ignored, so line heights do not change with the size a field inherits from its
// owners.
float FixedAscent(ZtFont*)
{
    return 9;
}
float FixedDescent(ZtFont*)
{
    return 3;
}
float NoLeading(ZtFont*)
{
    return 0;
}
const ZtTextMeasurer kFixed = {FixedWidth, FixedAscent, FixedDescent, NoLeading};

// The values are the X11 keysyms of these keys. Printable keys are passed to Key as their
// character code instead.
enum : uint32_t
{
    kLeft = 0xff51,
    kUp = 0xff52,
    kRight = 0xff53,
    kDown = 0xff54,
    kBackspace = 0xff08,
    kDelete = 0xffff,
    kReturn = 0xff0d,
    kInsert = 0xff63,
    kHome = 0xff50,
    kEnd = 0xff57,
};

// A field that records the messages it sends (with the first parameter) and answers as handled
// the names a test gives; no script runs.
class RecordingField : public ZtField
{
public:
    // Stands in place of running a script: returns 1 for a name the test put in handled and 10 for
    // the rest. Messages sent while they are switched off are not logged at all, so an empty log
    // proves silence.
    uint32_t Message(ZtNameRef name, ZtParameter* parameters, bool, bool, bool) override
    {
        // As the object base refuses messages while they are off.
        if ((GetState() & kZtObjectStateNoMessages) != 0) return 10;
        std::string message = ZtTestText(ZtNameGetString(name));
        // A first parameter that is missing or not a string is left out of the entry. With one, an
        // entry reads "keyDown k"; without, just "textChanged".
        bool with_text = parameters != nullptr && parameters->GetValue() != nullptr &&
                         ZtValueGetTypeCode(parameters->GetValue()) == kZtValueTypeCodeString;
        std::vector<std::string> parts = {message};
        if (with_text) parts.push_back(ZtTestText(static_cast<ZtStringRef>(parameters->GetValue())));
        std::string entry;
        for (const std::string& part : parts) {
            if (!entry.empty()) entry.push_back(' ');
            entry.append(part);
        }
        log.push_back(entry);
        // Looks up the bare name, not the logged entry, so a test inserts "keyDown" and not
        // "keyDown k".
        return handled.count(message) != 0 ? 1 : 10;
    }
    std::vector<std::string> log;
    std::set<std::string> handled;
};

class FieldEditing : public ZtControlCardTest
{
public:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }

protected:
    void SetUp() override
    {
        // The base comes first because it provides the stack and the card the field is put on.
        ZtControlCardTest::SetUp();
        m_previous = ZtTextSetMeasurer(&kFixed);
        m_saved_undo = g_undoList;
        // The global list is replaced by the fixture's own, so the records that edits leave can be
        // read and undone through the undo member.
        g_undoList = &undo;
        g_modifierState = 0;
        field = new RecordingField;
        // The field gets its id and owner before the stack and the card take it in. The fixture
        // never deletes it.
        field->StoreId(m_stack->NewId());
        field->SetOwner(m_card);
        m_stack->AppendControl(field);
        ASSERT_TRUE(m_card->AddObject(field));
        // Lets the field take the focus from a click; ClickMessagesDependOnLockTextAndTraversal
        // turns this off to see the difference.
        field->SetFlag(kZtObjectFlagTraversal, true);
        field->ChangeRect(ZtRectangle{0, 0, 200, 100});
    }
    void TearDown() override
    {
        // The order matters: the field is closed first, then its undo records go while it still
        // exists, and the base takes the card down last.
        if (field->GetOpenCount() != 0) field->Close();
        undo.FreeAll();
        g_undoList = m_saved_undo;
        // This and the gesture and composition below are global state that could still refer to
        // this field, which would carry over into the next test.
        g_activeField = nullptr;
        g_modifierState = 0;
        ZtFieldResetGesture();
        g_fieldComposition = ZtFieldComposition{};
        ZtTextSetMeasurer(m_previous);
        ZtControlCardTest::TearDown();
    }

public:
    // Gives the field its text (line feeds end paragraphs), opens it and gives it the focus.
    void Start(const std::u16string& text, uint32_t flags = 0, bool focus = true)
    {
        // Lengths are counted in UTF-16 units, the same units as the selection offsets in the
        // tests.
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()),
                                            uint32_t(text.size()), string));
        ASSERT_TRUE(field->SetText(nullptr, string, false));
        ZtValueRelease(string);
        // Flags are only switched on here. A test that runs several cases on the one field has to
        // clear the flags of the case before.
        if (flags != 0) field->SetFlag(flags, true);
        field->Open();
        if (focus) field->KeyboardFocus();
        // Opening and focusing send messages of their own; dropping them lets a test count or look
        // at the ends of the log for what it did itself.
        field->log.clear();
    }
    std::string Text() { return ZtTestText(field->GetText()); }
    // Gives "start-end" for a selection, "2-2" for a caret, and "none" when the field reports no
    // selection, so one comparison covers all three.
    std::string Range()
    {
        uint32_t start = 0, end = 0;
        if (!field->GetSelectionRange(start, end)) return "none";
        return std::to_string(start) + "-" + std::to_string(end);
    }
    // Goes straight to the insertion, past KeyDown, so no key messages are logged. Public, as are
    // Key and field, because the functions in the case tables reach them through a FieldEditing
    // reference, which protected members would not allow.
    void Type(const char* text)
    {
        ZtStringRef string = ZtTestString(text);
        field->InsertTypedText(string);
        ZtValueRelease(string);
    }
    // Modifiers are read from a global, so it is set for the one call and cleared again. Of the
    // values used, 1 is shift and 2 is control.
    bool Key(uint32_t key, uint16_t modifiers = 0, const char* text = "")
    {
        g_modifierState = modifiers;
        ZtStringRef string = ZtTestString(text);
        bool handled = field->KeyDown(string, key);
        ZtValueRelease(string);
        g_modifierState = 0;
        return handled;
    }
    // The window point inside the character at field-wide `index` (on its line, just right of its
    // left edge).
    ZtPoint At(uint32_t index)
    {
        // The location comes back as text "x,y". Adding 2 and 4 lands inside the character's cell
        // of 8 by 12 pixels, in its left half, so a click there chooses the offset before the
        // character.
        ZtStringRef text = nullptr;
        EXPECT_TRUE(field->GetLocOfIndex(index, text));
        std::string loc = ZtTestText(text);
        ZtValueRelease(text);
        size_t comma = loc.find(',');
        return ZtPoint{int16_t(std::stoi(loc.substr(0, comma)) + 2),
                       int16_t(std::stoi(loc.substr(comma + 1)) + 4)};
    }
    void Click(uint32_t index, uint16_t modifiers = 0)
    {
        ZtPoint point = At(index);
        g_modifierState = modifiers;
        // The position is set both in the field and in the global, because a press and a release
        // take only the button number and must find the place themselves.
        field->RecordMousePosition(point.x, point.y);
        g_mousePosition = point;
        field->MouseDown(1);
        field->MouseUp(1, false);
        g_modifierState = 0;
    }
    // The case tables hold UTF-16 text while Text() gives a std::string; this converts the one for
    // comparing with the other.
    static std::string Utf8(const char16_t* text)
    {
        std::u16string units(text);
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(units.data()),
                                            uint32_t(units.size()), string));
        std::string out = ZtTestText(string);
        ZtValueRelease(string);
        return out;
    }
    // Null when the list is empty. The cast holds because the tests here put nothing but field
    // records in the list.
    ZtFieldUndoRecord* LastRecord() { return static_cast<ZtFieldUndoRecord*>(undo.GetRecord()); }
    // Numbers paragraphs from 1. The end of the ring is tested after moving on, so a ring of a
    // single paragraph is still looked at once.
    std::vector<uint32_t> Hilited()
    {
        std::vector<uint32_t> lines;
        ZtParagraph* ring = field->GetParagraphsForCard(0);
        uint32_t number = 1;
        for (ZtParagraph* paragraph = ring;; number++) {
            if (paragraph->GetHilite()) lines.push_back(number);
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
            if (paragraph == ring) break;
        }
        return lines;
    }

    ZtUndoList undo;
    RecordingField* field = nullptr;

private:
    ZtUndoList* m_saved_undo = nullptr;
    const ZtTextMeasurer* m_previous = nullptr;
};

TEST_F(FieldEditing, SelectionReadsBackAsRangeChunkLineAndText)
{
    Start(u"ab\ncd");
    struct Case
    {
        uint32_t start, end;
        const char* range;
        const char* chunk;
        const char* line;
        const char* text;
    } const kCases[] = {
        {1, 4, "1-4", "char 2 to 4 of field 1", "line 1 to 2 of field 1", "b\nc"},
        {0, 3, "0-3", "char 1 to 3 of field 1", "line 1 of field 1", "ab\n"}, // ends at the break: one line
        {4, 4, "4-4", "char 5 to 4 of field 1", "line 2 of field 1", ""},     // a caret only
        {2, 100, "2-5", "char 3 to 5 of field 1", "line 1 to 2 of field 1", "\ncd"}, // clamped to the text
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.range);
        field->SelectRange(c.start, c.end);
        EXPECT_EQ(Range(), c.range);
        ZtStringRef text = nullptr;
        ASSERT_TRUE(field->GetSelectedChunk(text));
        EXPECT_EQ(ZtTestText(text), c.chunk);
        ZtValueRelease(text);
        ASSERT_TRUE(field->GetSelectedLine(text));
        EXPECT_EQ(ZtTestText(text), c.line);
        ZtValueRelease(text);
        ASSERT_TRUE(field->GetSelectedText(text));
        EXPECT_EQ(ZtTestText(text), c.text);
        ZtValueRelease(text);
    }
    // Making a selection also made this field the active one, which the next calls depend on.
    EXPECT_EQ(g_activeField, field);
    // Only the field that holds the selection answers for scripts.
    uint32_t start = 0, end = 0;
    g_activeField = nullptr;
    // With false as the first argument the field refuses while it is not the active one; with true
    // it answers all the same. The selection is still 2-5 from the last case, which widens to 0-5
    // as whole lines.
    EXPECT_FALSE(field->GetSelectionRange(false, start, end, false, false));
    EXPECT_TRUE(field->GetSelectionRange(true, start, end, true, false));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u) << "whole lines: from the first line's start to the end of the last";
}

TEST_F(FieldEditing, TypingReplacesTheSelectionAndOneUndoTakesItAllBack)
{
    Start(u"hello world");
    field->SelectRange(6, 11);
    Type("there");
    Type("!");
    EXPECT_EQ(Text(), "hello there!");
    EXPECT_EQ(Range(), "12-12");
    ASSERT_NE(LastRecord(), nullptr);
    EXPECT_EQ(LastRecord()->base.kind, uint32_t(kZtFieldUndoTyping));
    // "there" is 5 units and "!" one more. The second typing began where the first ended, so it
    // extended the record instead of adding one.
    EXPECT_EQ(LastRecord()->length, 6) << "the second typing joined the first";
    // Joining the records does not join the messages: each typing reports its own change.
    EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "textChanged"), 2);
    undo.Undo();
    EXPECT_EQ(Text(), "hello world");
    EXPECT_EQ(Range(), "6-11") << "the replaced text comes back selected";
    undo.Undo();
    EXPECT_EQ(Text(), "hello there!") << "undoing again redoes";
}

TEST_F(FieldEditing, TypingElsewhereStartsANewRecord)
{
    Start(u"abc");
    field->SelectRange(1, 1);
    Type("x");
    // After the "x" the caret stood at 2. Moving it to 4, the end of "axbc", breaks the run, so
    // "y" gets a record with start 4 and length 1.
    field->SelectRange(4, 4);
    Type("y");
    EXPECT_EQ(Text(), "axbcy");
    EXPECT_EQ(LastRecord()->start, 4);
    EXPECT_EQ(LastRecord()->length, 1);
    undo.Undo();
    EXPECT_EQ(Text(), "axbc") << "only the last typing goes";
}

TEST_F(FieldEditing, TypedLineFeedsMakeParagraphs)
{
    Start(u"ab");
    field->SelectRange(1, 1);
    // The line feed counts as one unit: from 1 the three units of "x", break and "y" bring the
    // caret to 4. One undo takes away the letters and the split together.
    Type("x\ny");
    EXPECT_EQ(Text(), "ax\nyb");
    EXPECT_EQ(Range(), "4-4");
    undo.Undo();
    EXPECT_EQ(Text(), "ab");
}

TEST_F(FieldEditing, DeletionsByKeyLeaveRecordsThatUndoRestores)
{
    struct Case
    {
        const char16_t* text;
        uint32_t caret;
        uint32_t key;
        uint16_t modifiers;
        const char* after;
        const char* range_after;
        bool paragraph_break;
    } const kCases[] = {
        {u"abc", 2, kBackspace, 0, "ac", "1-1", false},       {u"abc", 1, kDelete, 0, "ac", "1-1", false},
        {u"one two", 7, kBackspace, 2, "one ", "4-4", false}, // control: the word before
        {u"ab\ncd", 3, kBackspace, 0, "abcd", "2-2", true},   // at a paragraph's start: a join
        {u"ab\ncd", 2, kDelete, 0, "abcd", "2-2", true},      // at its end: a join
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.after);
        // Records of the case before describe a text that Start is about to replace.
        undo.FreeAll();
        field->Close();
        Start(c.text);
        field->SelectRange(c.caret, c.caret);
        EXPECT_TRUE(Key(c.key, c.modifiers));
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(Range(), c.range_after);
        ASSERT_NE(LastRecord(), nullptr);
        EXPECT_EQ(LastRecord()->base.kind, uint32_t(kZtFieldUndoDeletion));
        EXPECT_EQ(LastRecord()->paragraph_break != 0, c.paragraph_break);
        // A join stores no removed paragraphs, since the break flag is enough to split the text
        // again. The other deletions keep what they removed, which undo puts back.
        EXPECT_EQ(LastRecord()->paragraphs == nullptr, c.paragraph_break);
        undo.Undo();
        EXPECT_EQ(Text(), Utf8(c.text));
        undo.Undo();
        EXPECT_EQ(Text(), c.after) << "the second undo deletes again";
    }
}

TEST_F(FieldEditing, DeletingAtTheEdgesOfTheTextDoesNothing)
{
    Start(u"ab\ncd");
    field->SelectRange(0, 0);
    // The key still counts as handled although there is nothing to delete; no record and no
    // textChanged may come of it.
    EXPECT_TRUE(Key(kBackspace));
    field->SelectRange(5, 5);
    EXPECT_TRUE(Key(kDelete));
    EXPECT_EQ(Text(), "ab\ncd");
    EXPECT_EQ(undo.GetObject(), nullptr);
    EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "textChanged"), 0);
}

TEST_F(FieldEditing, AJoinKeepsTheStylesOfBothParagraphs)
{
    Start(u"ab\ncd");
    ZtParagraph* second = static_cast<ZtParagraph*>(field->GetParagraphsForCard(0)->Next());
    // Offsets here are within the paragraph: 0 to 2 is all of "cd". Joined into "abcd", the letter
    // at 3 must carry the style and the one at 0 must not.
    ASSERT_TRUE(second->SetRunAttributeInRange(0, 2, [](ZtBlock& block) { block.SetTextStyle(0x100); }));
    field->SelectRange(3, 3);
    Key(kBackspace);
    ZtParagraph* joined = field->GetParagraphsForCard(0);
    // A paragraph that is its own neighbour is the only one in the ring, so the second has really
    // been merged in.
    ASSERT_EQ(joined->Next(), joined);
    EXPECT_EQ(joined->FindBlockForIndex(0)->GetTextStyle(), 0);
    EXPECT_EQ(joined->FindBlockForIndex(3)->GetTextStyle(), 0x100);
}

TEST_F(FieldEditing, AJoinLeavesTheTextAsHighAsItsParagraphs)
{
    struct Case
    {
        const char16_t* text;
        uint32_t caret;
        uint32_t key;
        uint32_t height_after;
    } const kCases[] = {
        // The field's lines are 18 high.
        {u"ab\ncd\nef", 3, kBackspace, 36},
        {u"ab\ncd\nef", 5, kDelete, 36},
        // Joined, the two short paragraphs wrap into one of two lines.
        {u"aaaa aaaa aaaa aaaa\nbbbb bbbb\nc", 19, kDelete, 54},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.caret);
        undo.FreeAll();
        if (field->GetOpenCount() != 0) field->Close();
        Start(c.text);
        field->SelectRange(c.caret, c.caret);
        EXPECT_TRUE(Key(c.key));
        EXPECT_EQ(field->GetTextHeight(), c.height_after);
        // Lays out everything from the start and compares: the height the join arrived at by
        // itself must not drift from the true one.
        field->Recompute(false);
        EXPECT_EQ(field->GetTextHeight(), c.height_after) << "as the whole text measures";
    }
}

TEST_F(FieldEditing, TheCaretBetweenDirectionsShowsAtBothPlaces)
{
    struct Case
    {
        uint32_t index;
        bool split;
    } const kCases[] = {{1, false}, {3, true}, {4, false}, {6, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        if (field->GetOpenCount() != 0) field->Close();
        Start(u"ab \u05d0\u05d1\u05d2 cd");
        field->SelectRange(c.index, c.index);
        field->PlaceCaret(false, false);
        ASSERT_EQ(g_caretField, field);
        ZtRectangle primary = g_caretRects[0], secondary = g_caretRects[1];
        EXPECT_NE(primary.height, 0);
        // A second rectangle of height 0 means that there is no second caret to show.
        EXPECT_EQ(secondary.height != 0, c.split);
        if (!c.split) continue;
        // The Hebrew run lies between the two places, 3 letters of 8 pixels.
        EXPECT_EQ(std::abs(primary.x - secondary.x), 24);
        EXPECT_NE(primary.y, secondary.y) << "one caret in each half of the line";
    }
}

TEST_F(FieldEditing, AScrolledOrMovedFieldKeepsItsCaretOnItsText)
{
    enum Action
    {
        kScrollDown,
        kScrollRight,
        kMove,
    };
    struct Case
    {
        Action action;
        int32_t dx, dy; // of the caret on screen
        // A scroll is reported to listeners and a move of the whole field is not, although the
        // caret shifts on screen in both.
        bool changed;   // reported to change listeners
    } const kCases[] = {{kScrollDown, 0, -24, true}, {kScrollRight, -16, 0, true}, {kMove, 10, 6, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.action);
        if (field->GetOpenCount() != 0) field->Close();
        field->ChangeRect(ZtRectangle{0, 0, 200, 100});
        // Without wrapping, the first line stays wider than the field, which makes a sideways
        // scroll possible.
        field->SetFlag(kZtFieldFlagDontWrap, true);
        Start(u"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn");
        // Line 5, or line 1 column 10: on screen before and after.
        const uint32_t index = c.action == kScrollDown ? 45 : 10;
        field->SelectRange(index, index);
        field->PlaceCaret(false, false);
        ASSERT_EQ(g_caretField, field);
        ZtRectangle before = g_caretRects[0];
        ASSERT_NE(before.height, 0);
        field->SetReportsChanges(true);
        // Drops whatever change opening and selecting may have left pending, so the check below
        // sees the effect of this one action.
        field->ClearPendingChange();
        if (c.action == kScrollDown)
            EXPECT_FALSE(field->SetVScroll(24, true));
        else if (c.action == kScrollRight)
            EXPECT_FALSE(field->SetHScroll(16, true));
        else
            field->SetRect(ZtRectangle{10, 6, 200, 100});
        ZtRectangle after = g_caretRects[0];
        EXPECT_EQ(after.x, before.x + c.dx);
        EXPECT_EQ(after.y, before.y + c.dy);
        EXPECT_EQ((field->GetChangeNotification() & kZtObjectChangePending) != 0, c.changed);
        field->SetReportsChanges(false);
    }
    // The scrolls raised this global as well; it is lowered so that later tests do not start with
    // a pending change.
    g_objectChangePending = false;
}

TEST_F(FieldEditing, ClosingTheFieldClosesItsTextButKeepsTheHilitesOfAList)
{
    struct Case
    {
        uint32_t flags;
        std::vector<uint32_t> hilited_after;
    } const kCases[] = {
        {0, {}},
        {kZtFieldFlagListBehavior | kZtFieldFlagLockText, {1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.flags);
        if (field->GetOpenCount() != 0) field->Close();
        // Start only adds flags, so list behaviour and lock are taken off here before the next
        // case.
        field->SetFlag(kZtFieldFlagListBehavior | kZtFieldFlagLockText, false);
        Start(u"one\ntwo", c.flags);
        if (c.flags != 0)
            Click(1);
        else
            field->SelectRange(0, 5);
        field->Close();
        for (ZtParagraph* paragraph = field->GetParagraphsForCard(0);;) {
            EXPECT_EQ(paragraph->GetLines(), nullptr);
            // In the plain field both are false after closing. In the list the hilited paragraph
            // reports a selection and the other does not.
            EXPECT_EQ(paragraph->HasSelection(), paragraph->GetHilite());
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
            if (paragraph == field->GetParagraphsForCard(0)) break;
        }
        field->Open();
        EXPECT_EQ(Hilited(), c.hilited_after);
        EXPECT_EQ(Text(), "one\ntwo");
    }
}

TEST_F(FieldEditing, AnEditThatRunsOutOfMemoryLeavesTextAndSelectionAsTheyWere)
{
    struct Case
    {
        const char* name;
        uint32_t start, end;
        void (*edit)(FieldEditing&);
        const char* done;
    } const kCases[] = {
        {"typing over a selection", 1, 3, [](FieldEditing& t) { t.Type("XY\nZ"); }, "aXY\nZd\nef"},
        {"deleting a selection", 1, 3, [](FieldEditing& t) { t.Key(kBackspace); }, "ad\nef"},
        {"deleting a character", 6, 6, [](FieldEditing& t) { t.Key(kBackspace); }, "abcd\nf"},
        {"joining paragraphs", 5, 5, [](FieldEditing& t) { t.Key(kBackspace); }, "abcdef"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        uint32_t failed_runs = 0;
        bool finished = false;
        uint32_t n = 1;
        // Fails the first allocation of the edit, then the second, and so on. An edit that needs
        // 12 allocations is broken off in up to 12 ways and runs undisturbed at n = 13. The limit
        // of 200 keeps an edit that never finishes from looping for good.
        for (; !finished && n < 200; n++) {
            undo.FreeAll();
            if (field->GetOpenCount() != 0) field->Close();
            Start(u"abcd\nef");
            field->SelectRange(c.start, c.end);
            std::string before = Range();
            ZtMemoryDebugFailAt(n);
            c.edit(*this);
            // The count is read before failing is switched off. Fewer than n allocations mean that
            // none failed in this run, so the edit had every chance to finish.
            bool reached = ZtMemoryDebugAllocationCount() >= n;
            ZtMemoryDebugFailAt(0);
            ZtErrorRef error = nullptr;
            // The failed allocation may have left an error pending; it is taken and released so
            // that the next run starts without one.
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            // Each run either made the whole edit or left everything as it was.
            finished = !reached || !ZtTestAllocationFailureIsAvailable();
            // A failed allocation need not stop the edit, so the complete result is accepted at
            // any n. What is not accepted is a state between the old text and the new.
            if (Text() == c.done) continue;
            EXPECT_FALSE(finished) << "the edit was not made";
            EXPECT_EQ(Text(), "abcd\nef") << "half an edit at allocation " << n;
            EXPECT_EQ(Range(), before) << "the selection at allocation " << n;
            failed_runs++;
        }
        EXPECT_TRUE(finished);
        EXPECT_EQ(Text(), c.done);
        if (ZtTestAllocationFailureIsAvailable()) {
            EXPECT_GT(failed_runs, 0u) << "no allocation failed";
        }
    }
}

TEST_F(FieldEditing, LockedFieldsSwallowEditingKeysButMoveTheCaret)
{
    Start(u"abc", kZtFieldFlagLockText);
    field->SelectRange(1, 1);
    // The keys are reported as handled although they change nothing, so they do not travel on to
    // anything else.
    EXPECT_TRUE(Key('x', 0, "x"));
    EXPECT_TRUE(Key(kBackspace));
    EXPECT_TRUE(Key('c', 2, "c")) << "copy is swallowed as well";
    EXPECT_EQ(Text(), "abc");
    EXPECT_TRUE(Key(kRight));
    EXPECT_EQ(Range(), "2-2");
}

TEST_F(FieldEditing, ReturnSplitsUnlessTheScriptTakesIt)
{
    Start(u"abcd");
    field->SelectRange(2, 2);
    // With the message handled the field leaves the text alone, but the key is still used up.
    field->handled.insert("returnInField");
    EXPECT_TRUE(Key(kReturn));
    EXPECT_EQ(Text(), "abcd");
    field->handled.clear();
    EXPECT_TRUE(Key(kReturn));
    EXPECT_EQ(Text(), "ab\ncd");
    // The new break is at 2, so 3 is the start of the second paragraph.
    EXPECT_EQ(Range(), "3-3");
    EXPECT_EQ(undo.GetObject(), nullptr) << "a split leaves no record";
}

TEST_F(FieldEditing, CaretMovesByCharacterWordAndParagraph)
{
    struct Case
    {
        uint32_t start, end;
        uint32_t key;
        uint16_t modifiers;
        const char* range;
    } const kCases[] = {
        {1, 3, kLeft, 0, "1-1"},      // a selection collapses to its start
        {1, 3, kRight, 0, "3-3"},     // or its end, without moving further
        {2, 2, kLeft, 1, "1-2"},      // shift extends
        {2, 2, kRight, 1, "2-3"},     // either way
        {8, 8, kLeft, 0, "7-7"},      // at the second paragraph's start: the end of the first
        {8, 8, kLeft, 2, "4-4"},      // word left goes on into the first paragraph
        {0, 0, kRight, 2, "3-3"},     // word right ends after the word
        {13, 13, kRight, 0, "13-13"}, // at the end of the text nothing moves
        {5, 5, kHome, 2, "0-0"},      // control-Home: the start of the text
        {5, 5, kEnd, 2, "13-13"},     // control-End: its end
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(&c - kCases));
        if (field->GetOpenCount() != 0) field->Close();
        Start(u"one two\nthree");
        field->SelectRange(c.start, c.end);
        field->log.clear();
        EXPECT_TRUE(Key(c.key, c.modifiers));
        EXPECT_EQ(Range(), c.range);
        // Sent for each row, even the one at the end of the text where the caret stays. The log
        // was cleared after SelectRange, so the message comes from the key.
        EXPECT_EQ(field->log.back(), "selectionChanged");
    }
}

TEST_F(FieldEditing, UpAndDownKeepTheColumnOfTheFirstMove)
{
    Start(u"abcdef\nab\nabcdef");
    field->SelectRange(5, 5);
    field->PlaceCaret(false, true);
    Key(kDown);
    // The lines start at 0, 7 and 10. Column 5 does not exist in "ab", so the caret stops at 7 + 2
    // = 9; the column is remembered all the same and gives 10 + 5 = 15 on the third line.
    EXPECT_EQ(Range(), "9-9") << "the short line's end";
    Key(kDown);
    EXPECT_EQ(Range(), "15-15") << "back in the column of the start";
    Key(kUp);
    Key(kUp);
    EXPECT_EQ(Range(), "5-5");
}

TEST_F(FieldEditing, ShiftWithAnArrowEmptiesTheUndoList)
{
    Start(u"abc");
    field->SelectRange(1, 1);
    Type("x");
    ASSERT_NE(undo.GetObject(), nullptr);
    Key(kRight, 1);
    EXPECT_EQ(undo.GetObject(), nullptr);
}

TEST_F(FieldEditing, ANewWholeTextDropsTheUndoRecordsOfTheOldOne)
{
    Start(u"abc");
    field->SelectRange(1, 1);
    Type("x");
    ASSERT_NE(undo.GetObject(), nullptr);
    ZtParagraph* ring = nullptr;
    // The ring passes to the field with SetParagraphs and is not freed here.
    ASSERT_TRUE(field->ImportText(ZtSTR("new"), ring));
    ASSERT_TRUE(field->SetParagraphs(ring, 0));
    // A record holds offsets into the text it was made for; applied to "new", they would change
    // the wrong letters.
    EXPECT_EQ(undo.GetObject(), nullptr);
    EXPECT_EQ(Text(), "new");
}

TEST_F(FieldEditing, KeyTablesAnswerByModifierColumn)
{
    struct Case
    {
        bool emacs;
        uint32_t key;
        uint32_t column;
        // 0 is the answer for a key with no action in that column, as for 'q' in the default table
        // and 'c' in the emacs one.
        uint32_t action;
    } const kCases[] = {
        {false, kHome, 0, 39}, {false, kHome, 1, 42}, {false, kHome, 3, 17}, {false, kBackspace, 2, 11},
        {false, 'c', 1, 14},   {false, 'V', 1, 15},   {false, 'q', 1, 0},    {false, 0xff1d, 0, 49},
        {true, kHome, 0, 37},  {true, 'a', 1, 39},    {true, 'e', 2, 44},    {true, ']', 3, 46},
        {true, kDelete, 0, 1}, {true, 0xff1f, 0, 52}, {true, 'c', 1, 0},
    };
    for (const Case& c : kCases) {
        const ZtFieldKeyActionRow* table = c.emacs ? ZtFieldKeyActionsEmacs : ZtFieldKeyActionsDefault;
        EXPECT_EQ(ZtFieldLookupKeyAction(table, c.key, c.column), c.action)
            << c.key << " column " << c.column;
    }
    uint32_t rows = 0;
    // Both tables end with a row whose key is 0, which the lookup needs to stop at. The counts
    // notice a row that is dropped or added by accident.
    for (const ZtFieldKeyActionRow* row = ZtFieldKeyActionsDefault; row->key != 0; row++)
        rows++;
    EXPECT_EQ(rows, 32u);
    rows = 0;
    for (const ZtFieldKeyActionRow* row = ZtFieldKeyActionsEmacs; row->key != 0; row++)
        rows++;
    EXPECT_EQ(rows, 51u);
}

TEST_F(FieldEditing, ClicksPlaceTheCaretShiftExtendsAndADoubleClickTakesTheWord)
{
    Start(u"one two three");
    Click(5);
    EXPECT_EQ(Range(), "5-5");
    Click(10, 1);
    EXPECT_EQ(Range(), "5-10") << "shift-click extends from the caret";
    Click(2, 1);
    // The anchor stays at the 5 of the first click: 10 gave 5-10, and 2 turns the range round to
    // 2-5 instead of widening it to 2-10.
    EXPECT_EQ(Range(), "2-5") << "and from the same anchor the other way";
    ZtPoint point = At(5);
    field->RecordMousePosition(point.x, point.y);
    field->MouseDoubleDown(1);
    field->MouseDoubleUp(1);
    // Offset 5 is the "w" of "two", whose letters are 4 to 6, so the word is 4-7 without the
    // spaces beside it.
    EXPECT_EQ(Range(), "4-7");
    // Dragging from a press extends to the mouse.
    point = At(1);
    field->RecordMousePosition(point.x, point.y);
    field->MouseDown(1);
    ZtPoint to = At(9);
    // The move comes between press and release, so the selection runs from the pressed offset 1 to
    // the 9 under the mouse.
    field->MouseMove(to.x, to.y);
    field->MouseUp(1, false);
    EXPECT_EQ(Range(), "1-9");
    EXPECT_EQ(field->log.back(), "selectionChanged");
}

TEST_F(FieldEditing, TheFieldHoldsOneTextCursorWhileTheMouseIsOverItsEditableText)
{
    Start(u"abc");
    // Starts from a known 0, because the count is global and may hold what earlier tests left.
    g_textCursorCount = 0;
    const ZtPoint over = At(1);
    const ZtRectangle rect = field->GetRect();
    struct Step
    {
        const char* name;
        void (*act)(FieldEditing& t, ZtPoint over, ZtRectangle rect);
        uint16_t count;
    };
    // The count must go up once per entry and not with each move. Leaving twice must not take it
    // below 0, where an unsigned count would wrap round. Closing with the mouse still over the
    // text has to give the cursor back too.
    const Step kSteps[] = {
        {"over the text", [](FieldEditing& t, ZtPoint p, ZtRectangle) { t.field->MouseMove(p.x, p.y); }, 1},
        {"moving on over it",
         [](FieldEditing& t, ZtPoint p, ZtRectangle) { t.field->MouseMove(p.x + 1, p.y); }, 1},
        {"leaving", [](FieldEditing& t, ZtPoint, ZtRectangle) { t.field->MouseLeave(); }, 0},
        {"leaving again", [](FieldEditing& t, ZtPoint, ZtRectangle) { t.field->MouseLeave(); }, 0},
        {"back over it", [](FieldEditing& t, ZtPoint p, ZtRectangle) { t.field->MouseMove(p.x, p.y); }, 1},
        {"moving away",
         [](FieldEditing& t, ZtPoint, ZtRectangle r) {
             t.field->MouseMove(r.x + r.width + 20, r.y + r.height + 20);
         },
         0},
        {"over it once more", [](FieldEditing& t, ZtPoint p, ZtRectangle) { t.field->MouseMove(p.x, p.y); },
         1},
        {"closing", [](FieldEditing& t, ZtPoint, ZtRectangle) { t.field->Close(); }, 0},
    };
    for (const Step& step : kSteps) {
        step.act(*this, over, rect);
        EXPECT_EQ(g_textCursorCount, step.count) << step.name;
    }
}

TEST_F(FieldEditing, ClickMessagesDependOnLockTextAndTraversal)
{
    struct Case
    {
        bool locked;
        bool traversal;
        bool down, up;
    } const kCases[] = {
        {false, true, false, false},
        {true, true, true, true},
        {false, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(&c - kCases));
        if (field->GetOpenCount() != 0) field->Close();
        field->SetFlag(kZtFieldFlagLockText, c.locked);
        field->SetFlag(kZtObjectFlagTraversal, c.traversal);
        Start(u"some text");
        Click(2);
        auto sent = [&](const char* name) {
            // The button number is part of the logged entry, so the name is compared together with
            // " 1".
            return std::count(field->log.begin(), field->log.end(), std::string(name) + " 1") != 0;
        };
        EXPECT_EQ(sent("mouseDown"), c.down);
        EXPECT_EQ(sent("mouseUp"), c.up);
    }
}

TEST_F(FieldEditing, ListFieldsHiliteLinesByClickShiftControlAndToggle)
{
    struct Case
    {
        uint32_t flags;
        uint16_t modifiers; // of the second click
        std::vector<uint32_t> hilited;
    } const kCases[] = {
        {0, 0, {3}},                                                                 // one line at a time
        {kZtFieldFlagMultipleHilites, 1, {1, 2, 3}},                                 // shift: the run
        {kZtFieldFlagMultipleHilites | kZtFieldFlagNonContiguousHilites, 2, {1, 3}}, // control adds
        {kZtFieldFlagMultipleHilites | kZtFieldFlagToggleHilites, 0, {}},            // toggle: off again
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(&c - kCases));
        if (field->GetOpenCount() != 0) field->Close();
        field->SetFlag(kZtFieldFlagMultipleHilites | kZtFieldFlagNonContiguousHilites |
                           kZtFieldFlagToggleHilites,
                       false);
        field->SetFlag(c.flags, true);
        Start(u"one\ntwo\nthree\nfour", kZtFieldFlagListBehavior | kZtFieldFlagLockText);
        Click(1);
        EXPECT_EQ(Hilited(), std::vector<uint32_t>{1});
        bool toggle = (c.flags & kZtFieldFlagToggleHilites) != 0;
        Click(toggle ? 1 : 9, c.modifiers);
        EXPECT_EQ(Hilited(), c.hilited);
    }
}

TEST_F(FieldEditing, ArrowsMoveTheHiliteOfAListFieldWhileHomeDoesNothing)
{
    Start(u"one\ntwo\nthree", kZtFieldFlagListBehavior | kZtFieldFlagLockText);
    Click(1);
    ASSERT_EQ(Hilited(), std::vector<uint32_t>{1});
    EXPECT_TRUE(Key(kDown));
    EXPECT_EQ(Hilited(), std::vector<uint32_t>{2});
    EXPECT_EQ(field->log.back(), "selectionChanged");
    // The key is used up even though it has no effect on the hilite.
    EXPECT_TRUE(Key(kHome));
    EXPECT_EQ(Hilited(), std::vector<uint32_t>{2}) << "the line start means nothing in a list";
    EXPECT_TRUE(Key(kUp));
    EXPECT_EQ(Hilited(), std::vector<uint32_t>{1});
    EXPECT_TRUE(Key(kInsert, 1)) << "shift-Insert pastes, which a locked field swallows";
}

TEST_F(FieldEditing, TypeTextOffersShortTextsKeyByKey)
{
    struct Case
    {
        uint32_t length;
        long key_downs;
    } const kCases[] = {{31, 31}, {32, 0}};
    for (const Case& c : kCases) {
        if (field->GetOpenCount() != 0) field->Close();
        Start(u"");
        field->SelectRange(0, 0);
        std::string text(c.length, 'k');
        ZtStringRef string = ZtTestString(text.c_str());
        field->TypeText(string);
        ZtValueRelease(string);
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "keyDown k"), c.key_downs);
        EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "keyUp k"), c.key_downs);
        EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "textChanged"), 0);
    }
    // A handled key is not typed.
    field->Close();
    Start(u"");
    field->SelectRange(0, 0);
    // Both letters are offered and both are taken by the handler, so the text stays empty.
    field->handled.insert("keyDown");
    ZtStringRef string = ZtTestString("ab");
    field->TypeText(string);
    ZtValueRelease(string);
    EXPECT_EQ(Text(), "");
}

TEST_F(FieldEditing, PasteAndMoveLeaveOneRecordEach)
{
    Start(u"abcdef");
    field->SelectRange(1, 3);
    ZtParagraph* ring = nullptr;
    ASSERT_TRUE(field->ImportText(ZtSTR("XY\nZ"), ring));
    field->PasteParagraphs(ring);
    EXPECT_EQ(Text(), "aXY\nZdef");
    EXPECT_EQ(Range(), "5-5") << "the caret after the pasted text";
    uint32_t start = 0, end = 0;
    // The step covers what was put in, not what it replaced: four units from 1, so 1 to 5,
    // although only two letters were overwritten.
    ASSERT_TRUE(field->GetLastUndoStep(kZtFieldUndoStepPaste, start, end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 5u);
    undo.Undo();
    EXPECT_EQ(Text(), "abcdef");
    EXPECT_EQ(Range(), "1-3");

    field->SelectRange(0, 2);
    // "ab" leaves "cdef", where the drop is at 2: "cd", "ab", "ef". The caret comes after the
    // moved pair at 4.
    field->DropParagraphs(field->CopyRangeParagraphs(0, 2), 4);
    EXPECT_EQ(Text(), "cdabef");
    EXPECT_EQ(Range(), "4-4") << "the caret after the moved text";
    ASSERT_NE(LastRecord(), nullptr);
    EXPECT_EQ(LastRecord()->base.kind, uint32_t(kZtFieldUndoMove));
    // Dropped at 4 counted with the moved text in place: at 2 once it has left.
    EXPECT_EQ(LastRecord()->start, 2);
    // Here other is where the text came from, and start is where it went. Undo and a second undo
    // use the pair to carry the text back and forth.
    EXPECT_EQ(LastRecord()->other, 0);
    EXPECT_EQ(LastRecord()->length, 2);
    undo.Undo();
    EXPECT_EQ(Text(), "abcdef");
    undo.Undo();
    EXPECT_EQ(Text(), "cdabef");

    // A locked field takes no drop; the ring goes all the same.
    field->SetFlag(kZtFieldFlagLockText, true);
    field->SelectRange(0, 2);
    field->DropParagraphs(field->CopyRangeParagraphs(0, 2), 4);
    EXPECT_EQ(Text(), "cdabef");
}

TEST_F(FieldEditing, TextMovedAwayLeavesItsSourceWithARecord)
{
    Start(u"abcdef");
    // Removes a range by its offsets without a selection, as is needed when the text has been
    // dropped somewhere else. The deletion gets its own record in this field.
    field->DeleteRangeWithUndo(2, 4);
    EXPECT_EQ(Text(), "abef");
    ASSERT_NE(LastRecord(), nullptr);
    EXPECT_EQ(LastRecord()->base.kind, uint32_t(kZtFieldUndoDeletion));
    undo.Undo();
    EXPECT_EQ(Text(), "abcdef") << "the moved text comes back";
}

TEST_F(FieldEditing, InsertedParagraphsReplaceTheSelectionWithoutARecord)
{
    Start(u"abcdef");
    field->SelectRange(1, 3);
    ZtParagraph* ring = nullptr;
    ASSERT_TRUE(field->ImportText(ZtSTR("XY\nZ"), ring));
    ASSERT_TRUE(field->InsertParagraphs(ring));
    EXPECT_EQ(Text(), "aXY\nZdef");
    EXPECT_EQ(Range(), "5-5") << "the caret after the inserted text";
    EXPECT_EQ(LastRecord(), nullptr) << "the caller decides about undo";
    // The ring stays the caller's: a second insertion puts in the same text again.
    ASSERT_TRUE(field->InsertParagraphs(ring));
    EXPECT_EQ(Text(), "aXY\nZXY\nZdef");
    while (ring != nullptr)
        delete ring->Remove(ring);
}

TEST_F(FieldEditing, SavingAnOpenFieldPutsTheCaretAtTheStartAndKeepsTheScroll)
{
    Start(u"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\neleven\ntwelve");
    field->SelectRange(5, 5);
    field->SetVScroll(24, false);
    ASSERT_EQ(field->GetVScroll(), 24);
    // A field that does not hold the selection (the active one gets its selection back).
    g_activeField = nullptr;
    field->log.clear();
    EXPECT_FALSE(ZtTestSaveRecord(*field, 8000).empty());
    EXPECT_EQ(field->GetVScroll(), 24);
    EXPECT_EQ(ZtTestText(field->GetText()).substr(0, 7), "one\ntwo");
    ZtParagraph* focused = field->GetFocusedParagraph();
    EXPECT_EQ(focused, field->GetParagraphsForCard(0));
    EXPECT_EQ(focused->GetCaret(), 0u);
    EXPECT_TRUE(field->log.empty()) << "no message while saving";
}

TEST_F(FieldEditing, ShowingTheFoundTextPutsTheCaretInItsMiddle)
{
    Start(u"find the needle here");
    ZtExecContext context;
    ASSERT_TRUE(field->Find(context, 0, 5, ZtSTR("needle"), true));
    field->ShowFound();
    // "needle" begins at 9 and has 6 letters, so it spans 9 to 15 and its middle is 12.
    EXPECT_EQ(Range(), "12-12");
}

TEST_F(FieldEditing, TabbingIntoAnAutoTabFieldSelectsAllButClickingDoesNot)
{
    // The focus is held back, because taking it is what the test looks at.
    Start(u"some text", kZtFieldFlagAutoTab, false);
    field->KeyboardFocus();
    EXPECT_EQ(Range(), "0-9");
    EXPECT_EQ(field->log.front(), "openField");
    field->KeyboardUnfocus();
    EXPECT_EQ(field->log.back(), "exitField") << "nothing was edited";
    field->Close();
    Start(u"some text", kZtFieldFlagAutoTab, false);
    // Here the click itself gives the field the focus, and the caret goes where the mouse was
    // instead of the whole text being selected.
    Click(3);
    EXPECT_EQ(Range(), "3-3");
    EXPECT_EQ(g_activeField, field);
}

TEST_F(FieldEditing, LeavingAnEditedFieldSendsCloseField)
{
    Start(u"abc");
    field->SelectRange(3, 3);
    // Goes through KeyDown like a real key and marks the text as edited. That mark makes leaving
    // send closeField where an untouched field sends exitField, and it is cleared on the way out.
    EXPECT_TRUE(Key('d', 0, "d"));
    field->KeyboardUnfocus();
    EXPECT_EQ(field->log.back(), "closeField");
    EXPECT_EQ(field->GetState() & kZtFieldStateTextEdited, 0u);
}

TEST_F(FieldEditing, ArrowKeysOnlyReportWhenTextArrowsIsOff)
{
    Start(u"abc");
    field->SelectRange(1, 1);
    ZtExecContext context;
    ZtLegacySetTextArrows(context, false);
    // False means the field did not use the key: it has sent arrowKey and left the caret at 1.
    EXPECT_FALSE(Key(kRight));
    // Switched on again at once, since the setting is not part of the fixture and TearDown does
    // not restore it.
    ZtLegacySetTextArrows(context, true);
    EXPECT_EQ(Range(), "1-1");
    EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "arrowKey right"), 1);
    EXPECT_TRUE(Key(kRight));
    EXPECT_EQ(Range(), "2-2");
}

TEST_F(FieldEditing, AClickedLinkIsVisitedAndReportsItsText)
{
    Start(u"see the link", kZtFieldFlagLockText);
    ZtParagraph* paragraph = field->GetParagraphsForCard(0);
    // Offsets 8 to 12 are the word "link". Its link text "go" differs from the shown word, so the
    // message below proves which of the two is sent.
    ASSERT_TRUE(paragraph->SetRunAttributeInRange(8, 12, [](ZtBlock& block) {
        block.SetTextStyle(0x4000);
        block.SetLinkText(ZtSTR("go"));
    }));
    // The run was changed behind the field's back, so the text is laid out again before a click
    // has to find it.
    field->Recompute(true);
    Click(9);
    EXPECT_NE(std::find(field->log.begin(), field->log.end(), "mouseDown 1"), field->log.end());
    EXPECT_EQ(field->log.back(), "linkClicked go");
    EXPECT_TRUE(paragraph->FindBlockForIndex(9)->GetVisited());
    // Released away from the link: an ordinary release.
    field->log.clear();
    // Offset 9 lies in the link and 1 in "see". The release decides: it must find the link it was
    // pressed on, or a plain mouseUp is sent.
    ZtPoint press = At(9), release = At(1);
    field->RecordMousePosition(press.x, press.y);
    g_mousePosition = press;
    field->MouseDown(1);
    g_mousePosition = release;
    field->RecordMousePosition(release.x, release.y);
    field->MouseUp(1, false);
    EXPECT_EQ(field->log.back(), "mouseUp 1");
}

TEST_F(FieldEditing, TheWheelScrollsFifteenPercentAndShiftTurnsItSideways)
{
    field->SetFlag(kZtFieldFlagVScrollbar, true);
    field->CreateScrollbar(true);
    Start(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20");
    uint32_t page = field->GetPageHeight();
    EXPECT_TRUE(Key(0xff1c));
    // Whole-number division rounds down: a page of 96 pixels would scroll by 14.
    EXPECT_EQ(uint32_t(field->GetVScroll()), page * 15 / 100);
    EXPECT_EQ(field->log.back(), "scrollbarDrag");
    EXPECT_TRUE(Key(0xff1d));
    EXPECT_EQ(field->GetVScroll(), 0);
    // Sideways needs a horizontal scrollbar: without one nothing moves.
    field->log.clear();
    // The wheel key is still handled, but with no horizontal scrollbar there is neither movement
    // nor a message.
    EXPECT_TRUE(Key(0xff1e));
    EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "scrollbarDrag"), 0);
    EXPECT_TRUE(Key(0xff1c, 1));
    EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "scrollbarDrag"), 0) << "shift: sideways";
}

TEST_F(FieldEditing, OneWheelStepSendsOneScrollbarDrag)
{
    field->SetFlag(kZtFieldFlagVScrollbar, true);
    field->CreateScrollbar(true);
    Start(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20");
    struct Step
    {
        uint32_t key;
        const char* what;
    } const kSteps[] = {
        {0xff1c, "down from the top"},
        {0xff1c, "down again"},
        {0xff1d, "back up"},
        {0xff1d, "up at the top, where it cannot move"},
    };
    for (const Step& step : kSteps) {
        field->log.clear();
        EXPECT_TRUE(Key(step.key)) << step.what;
        // Exactly one: a message from the scrollbar as well as from the field would count as two.
        // The log is cleared before each step, so steps do not add up.
        EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "scrollbarDrag"), 1) << step.what;
    }
}

TEST_F(FieldEditing, ACompositionIsReplacedAsItChangesAndCommittedText)
{
    Start(u"ab");
    field->SelectRange(1, 1);
    field->StartComposition();
    Type("x");
    // The composed text is replaced, not added to: "xy" takes the place of "x", so the range grows
    // from 1-2 to 1-3 and the text is not "axxyb".
    Type("xy");
    EXPECT_EQ(Text(), "axyb");
    uint32_t start = 0, end = 0;
    ASSERT_TRUE(field->GetCompositionRange(start, end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(undo.GetObject(), nullptr) << "composing leaves no record";
    EXPECT_EQ(std::count(field->log.begin(), field->log.end(), "textChanged"), 0);
    // Takes the composed "xy" out again and leaves the caret at 1. What was finally chosen then
    // arrives as ordinary typing, with a record that undo can use.
    field->StopComposition(true, false);
    EXPECT_EQ(Text(), "ab");
    Type("Z");
    EXPECT_EQ(Text(), "aZb");
    EXPECT_NE(undo.GetObject(), nullptr) << "the committed text is typed";
}

} // namespace
