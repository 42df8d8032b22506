// Deleting chunks of fields and buttons, and selecting text of fields: the text each leaves and the
// range the field is asked to select.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/exec/interface.h"
#include "engine/objects/card.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"
#include "engine/text/field.h"
#include "foundation/value_private.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/field_double.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

namespace {

// A field that records the selections and unselections the text engine is asked for.
class SelectingField : public ZtField
{
public:
    struct Range
    {
        uint32_t start;
        uint32_t finish;
        bool operator==(const Range&) const = default;
    };
    // Only records the request. The base class is not called, so g_activeField stays as it was.
    void SelectRange(uint32_t start, uint32_t finish) override { selected.push_back({start, finish}); }
    // Lets go of g_activeField when it points here, as a later request to select nothing must find
    // no active field.
    void Unselect(bool, bool) override
    {
        unselects++;
        if (g_activeField == this) g_activeField = nullptr;
    }
    std::vector<Range> selected;
    uint32_t unselects = 0;
};

// A button whose "text" is a plain string.
class TextButton : public ZtControl
{
public:
    ~TextButton() override
    {
        if (m_text != nullptr) ZtValueRelease(m_text);
    }
    uint32_t GetType() const override { return kZtChunkTypeButton; }
    const char* GetTypeName() const override { return "button"; }
    // Hands out a reference of its own through r_value. A button whose text was never set gives
    // kZtEmptyString, so the value is not null.
    bool GetProperty(ZtExecContext&, uint32_t, uint32_t property, ZtNameRef, bool,
                     ZtExecValue& r_value) override
    {
        if (property != kText) return false;
        r_value.type = kZtExecValueTypeStringRef;
        r_value.stringref_value = ZtRetain(m_text != nullptr ? m_text : kZtEmptyString);
        return true;
    }
    // Takes a string reference only. Any other value type or property gets false, and the text
    // stays as it was.
    bool SetProperty(ZtExecContext&, uint32_t, uint32_t property, ZtNameRef, bool,
                     const ZtExecValue& value) override
    {
        if (property != kText || value.type != kZtExecValueTypeStringRef) return false;
        if (m_text != nullptr) ZtValueRelease(m_text);
        m_text = ZtRetain(value.stringref_value);
        return true;
    }
    void Set(const char* text)
    {
        if (m_text != nullptr) ZtValueRelease(m_text);
        m_text = ZtTestString(text);
    }
    // Shares the given string instead of copying it. On a repeated run m_text may still be that
    // same string, so the caller has to hold its own reference throughout.
    void Set(ZtStringRef text)
    {
        if (m_text != nullptr) ZtValueRelease(m_text);
        m_text = ZtRetain(text);
    }
    std::string Text() const { return ZtTestText(m_text != nullptr ? m_text : kZtEmptyString); }

private:
    static constexpr uint32_t kText = 567;
    ZtStringRef m_text = nullptr;
};

class FieldTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
    }
    void TearDown() override
    {
        // m_field is destroyed with the fixture, so a global still pointing at it would dangle in
        // the next test.
        g_activeField = nullptr;
        ZtExecErrors.Clear();
    }
    // A failed ASSERT in here returns from this helper only; the calling test goes on with
    // whatever text the field has.
    static void SetField(ZtField& field, const char* text)
    {
        ZtStringRef string = ZtTestString(text);
        ASSERT_TRUE(field.SetText(nullptr, string, false));
        ZtValueRelease(string);
    }
    // finish is exclusive: 1 to 3 of "abcdef" covers "bc". The tests pass 0x7fffffff as a finish
    // beyond any text they use.
    static ZtTextChunkRef Chunk(ZtObject* object, uint32_t start, uint32_t finish)
    {
        ZtTextChunkRef chunk;
        chunk.object = object;
        chunk.type = kZtChunkTypeCharacter;
        chunk.start = start;
        chunk.finish = finish;
        return chunk;
    }

    SelectingField m_field;
    TextButton m_button;
};

TEST_F(FieldTextTest, DeletingChunksRemovesEachRangeOfTheTextAsItWasResolved)
{
    struct Range
    {
        bool button;
        uint32_t start;
        uint32_t finish;
    };
    // With 0 to 1 and 2 to 3 the result is "bdef": a and c go, although c has moved to position 1
    // once a is deleted. With 1 to 4 and 2 to 5 the union is 1 to 5, which leaves "af".
    struct Case
    {
        std::vector<Range> chunks;
        const char* field_after;
        const char* button_after;
    };
    // Every chunk names a range of the text before the first deletion.
    const Case kCases[] = {
        {{{false, 1, 3}}, "adef", "ABCDEF"},
        {{{false, 0, 1}, {false, 2, 3}}, "bdef", "ABCDEF"},
        {{{false, 2, 3}, {false, 0, 1}}, "bdef", "ABCDEF"},
        // Overlapping chunks delete their union once.
        {{{false, 1, 4}, {false, 2, 5}}, "af", "ABCDEF"},
        // A field chunk and a button chunk do not move each other.
        {{{true, 0, 2}, {false, 0, 1}, {true, 3, 4}}, "bcdef", "CEF"},
        // The whole text, and a range past its end.
        {{{false, 0, 0x7fffffff}, {true, 4, 0x7fffffff}}, "", "ABCD"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        // Both texts are set again for each case, since the case before has deleted from them.
        SetField(m_field, "abcdef");
        m_button.Set("ABCDEF");
        std::vector<ZtTextChunkRef> chunks;
        // The two pointer types do not convert to each other, so one branch is cast to the common
        // base ZtObject.
        for (const Range& range : c.chunks)
            chunks.push_back(Chunk(range.button ? static_cast<ZtObject*>(&m_button) : &m_field, range.start,
                                   range.finish));
        ZtExecContext context;
        ZtInterfaceExecDeleteObjectChunks(context, chunks.data(), uint32_t(chunks.size()));
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(ZtTestText(m_field.GetText()), c.field_after);
        EXPECT_EQ(m_button.Text(), c.button_after);
    }
    // Objects without text of their own are passed over.
    SetField(m_field, "abcdef");
    // The card's chunk comes first, which shows that it neither fails the statement nor stops the
    // field's chunk after it.
    ZtCard card;
    ZtTextChunkRef chunks[] = {Chunk(&card, 0, 1), Chunk(&m_field, 0, 1)};
    ZtExecContext context;
    ZtInterfaceExecDeleteObjectChunks(context, chunks, 2);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestText(m_field.GetText()), "bcdef");
}

TEST_F(FieldTextTest, DeletingChunksFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    // A failing run stops at the chunk it could not delete: the text is the original or has the
    // chunks before it deleted, never anything else.
    // The texts every run starts from, put back outside the counted allocations (a field's text is
    // laid into paragraphs, which allocates).
    ZtStringRef field_text = ZtTestString("one two three");
    ZtStringRef button_text = ZtTestString("four five");
    // Each run reports back through its return value: false when the deletion failed, true when it
    // got through and left the finished texts. The strings made above are shared by the runs and
    // released after the last one.
    ZtTestFailEachAllocation([&]() {
        ZtMemoryDebugSuspend(true);
        EXPECT_TRUE(m_field.SetText(nullptr, field_text, false));
        m_button.Set(button_text);
        ZtMemoryDebugSuspend(false);
        // The chunks cover "one ", " five" and "three". The third counts in the original field
        // text, where "three" starts at 8; once the first chunk is gone it starts at 4.
        ZtTextChunkRef chunks[] = {Chunk(&m_field, 0, 4), Chunk(&m_button, 4, 9), Chunk(&m_field, 8, 13)};
        ZtExecContext context;
        ZtInterfaceExecDeleteObjectChunks(context, chunks, 3);
        // Read back outside the counted allocations too: joining the paragraphs allocates.
        ZtMemoryDebugSuspend(true);
        std::string field = ZtTestText(m_field.GetText());
        std::string button = m_button.Text();
        ZtMemoryDebugSuspend(false);
        if (context.GetStatus() != kZtExecStatusNormal) {
            // The three allowed pairs are a stop at the first, the second and the third chunk, in
            // that order. A field reading "two " in a failed run would mean the last chunk was
            // deleted and the failure reported all the same.
            EXPECT_TRUE((field == "one two three" && button == "four five") ||
                        (field == "two three" && button == "four five") ||
                        (field == "two three" && button == "four"))
                << field << "|" << button;
            return false;
        }
        EXPECT_EQ(field, "two ");
        EXPECT_EQ(button, "four");
        return true;
    });
    ZtValueRelease(field_text);
    ZtValueRelease(button_text);
    // A failed allocation shows in the status of its run's context and adds nothing to the error
    // list.
    EXPECT_EQ(ZtExecErrors.GetCount(), 0u);
}

TEST_F(FieldTextTest, DeletingChunksOfAFieldKeepsTheStylesOfTheTextThatStays)
{
    // In the expected text "|" separates paragraphs and a bracket follows the styled run it
    // describes. Deleting 2 to 5 takes "e t" out of "one two", so the bold run shrinks to "wo" and
    // gives "onwo[style 87]".
    struct Case
    {
        uint32_t start;
        uint32_t finish;
        const char* expected;
    };
    // "two" is bold (style 87) and "four" in a font of its own.
    const Case kCases[] = {
        {0, 4, "two[style 87] |three four[font Serif]"},
        {2, 5, "onwo[style 87] |three four[font Serif]"},
        // Across the paragraph break: the second paragraph joins the first with its styles.
        {7, 14, "one two[style 87] four[font Serif]"},
        {14, 0x7fffffff, "one two[style 87] |three"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        SetField(m_field, "one two \nthree four");
        ZtExecContext context;
        // 0x57 is the 87 of the expected text. The range 4 to 7 is "two", and 15 to 19 below is
        // "four", counting the line break at 8 as one character.
        uint16_t bold = 0x57;
        m_field.SetTextStyleOfRange(context, 0, 4, 7, &bold);
        ZtStringRef font = ZtTestString("Serif");
        m_field.SetTextFontOfRange(context, 0, 15, 19, font);
        ZtValueRelease(font);
        ZtTextChunkRef chunks[] = {Chunk(&m_field, c.start, c.finish)};
        ZtInterfaceExecDeleteObjectChunks(context, chunks, 1);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(ZtTestDescribeParagraphs(m_field.GetParagraphsForCard(0)), c.expected);
    }
}

TEST_F(FieldTextTest, DeletingAChunkOfAStyledFieldFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug build";
    // Lives outside the runs because it is checked once more after the last one, to prove that the
    // starting text did carry its style.
    std::string before;
    ZtTestFailEachAllocation([&]() {
        // The styled text every run starts from, made outside the counted allocations.
        ZtMemoryDebugSuspend(true);
        SetField(m_field, "one two\nthree");
        // Styling has a context of its own, so the status checked below comes from the deletion
        // alone.
        ZtExecContext styling;
        uint16_t bold = 0x57;
        m_field.SetTextStyleOfRange(styling, 0, 4, 7, &bold);
        before = ZtTestDescribeParagraphs(m_field.GetParagraphsForCard(0));
        ZtMemoryDebugSuspend(false);
        // Covers "wo", the line break and the t of "three", so a successful run also joins the two
        // paragraphs: "one t" and "hree".
        ZtTextChunkRef chunks[] = {Chunk(&m_field, 5, 9)};
        ZtExecContext context;
        ZtInterfaceExecDeleteObjectChunks(context, chunks, 1);
        ZtMemoryDebugSuspend(true);
        std::string after = ZtTestDescribeParagraphs(m_field.GetParagraphsForCard(0));
        ZtMemoryDebugSuspend(false);
        if (context.GetStatus() != kZtExecStatusNormal) {
            // With a single chunk there is no partial result to allow: a failed deletion must
            // leave text, styles and paragraph break exactly as they were.
            EXPECT_EQ(after, before);
            return false;
        }
        EXPECT_EQ(after, "one t[style 87]hree");
        return true;
    });
    EXPECT_EQ(before, "one two[style 87]|three");
    EXPECT_EQ(ZtExecErrors.GetCount(), 0u);
}

TEST_F(FieldTextTest, SelectingTextOfAFieldAsksForTheRangeOfThePreposition)
{
    struct Case
    {
        uint32_t preposition;
        uint32_t start;
        uint32_t finish;
        SelectingField::Range expected;
    };
    // "some text" has nine characters, so a finish of 0x7fffffff is cut to 9 before the
    // preposition is applied; otherwise selecting after the whole field would ask for a position
    // far outside the text.
    const Case kCases[] = {
        {0, 2, 5, {2, 5}},
        // After and before: the empty range at the chunk's end or start.
        {1, 2, 5, {5, 5}},
        {4, 2, 5, {2, 2}},
        // A whole-field chunk ends at the end of the text.
        {1, 0, 0x7fffffff, {9, 9}},
        {0, 0, 0x7fffffff, {0, 9}},
    };
    SetField(m_field, "some text");
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        m_field.selected.clear();
        ZtExecContext context;
        ZtInterfaceExecSelectTextOfField(context, c.preposition, Chunk(&m_field, c.start, c.finish));
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        ASSERT_EQ(m_field.selected.size(), 1u);
        EXPECT_EQ(m_field.selected[0], c.expected);
    }
    m_field.selected.clear();
    ZtExecContext context;
    ZtInterfaceExecSelectAllTextOfField(context, &m_field, 0);
    ASSERT_EQ(m_field.selected.size(), 1u);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m_field.selected[0], (SelectingField::Range{0, 9}));
}

TEST_F(FieldTextTest, OnlyAnOpenFieldOrATemplateHasItsTextSelected)
{
    SetField(m_field, "text");
    // The other selection tests store no id and their field accepts the request. With an id stored
    // and the field not open, both ways of selecting are refused with error 93.
    m_field.StoreId(1005);
    ZtExecContext context;
    ZtInterfaceExecSelectAllTextOfField(context, &m_field, 0);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    // The first context already holds an error status, so the second call needs a new one to show
    // that it fails by itself.
    ZtExecContext other;
    ZtInterfaceExecSelectTextOfField(other, 1, Chunk(&m_field, 0, 2));
    EXPECT_EQ(other.GetStatus(), kZtExecStatusError);
    EXPECT_TRUE(m_field.selected.empty());
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), (std::vector<int>{93, 93}));
}

TEST_F(FieldTextTest, SelectingEmptyTakesTheTextSelectionFromItsField)
{
    // Set by hand, because this field's SelectRange never makes it the active one. The first call
    // reaches Unselect, which clears the global; the second finds no active field, so the count
    // stays at 1.
    g_activeField = &m_field;
    ZtExecContext context;
    ZtInterfaceExecSelectEmpty(context);
    EXPECT_EQ(m_field.unselects, 1u);
    EXPECT_EQ(g_activeField, nullptr);
    ZtInterfaceExecSelectEmpty(context);
    EXPECT_EQ(m_field.unselects, 1u);
}

} // namespace
