// Inline input through the window procedure: the input method's composition typed into the field
// being edited, its result committed in its place, and the input method's windows placed at it.
// Text is laid out with fixed metrics: every code unit 8 pixels wide, lines 12 pixels high.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/image/font.h"
#include "engine/objects/undo_list.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/text/field.h"
#include "engine/text/paragraph_layout.h"
#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/private_fonts.h"
#include "tests/support/test_text.h"

namespace {

// Ignores the font, the string and the start offset, so only the number of code units matters:
// "ab" measures 16 pixels, whatever fonts the machine has.
float FixedWidth(ZtFont*, ZtStringRef, uint32_t, uint32_t length)
{
    return 8.0f * float(length);
}
// Ascent 9 and descent 3, with no leading, add up to the fixed line height of 12.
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
// Has static lifetime because the fixture hands its address to ZtTextSetMeasurer; TearDown puts
// the earlier measurer back.
const ZtTextMeasurer kFixed = {FixedWidth, FixedAscent, FixedDescent, NoLeading};

// An opened Windows screen (no display needed) with a window of the engine's class, and an open
// field with the focus holding "ab".
class InlineInputTest : public ZtControlCardTest
{
public:
    // Runs once, ahead of the first test's SetUp; the tests then share the initialised graphics
    // and fonts.
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }

protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_previous = ZtTextSetMeasurer(&kFixed);
        // The global undo list is pointed at the fixture's own one, so the first test can look for
        // a record in it and TearDown can free whatever the typing left there.
        m_saved_undo = g_undoList;
        g_undoList = &m_undo;
        // The window below is created by class name and the fixture registers no such class
        // itself, so the screen is opened first.
        ASSERT_TRUE(m_screen.Open());
        m_window = CreateWindowExA(0, "ZtWinClass", "ime", WS_POPUP, 0, 0, 80, 60, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(m_window, nullptr);
        m_field = new ZtField;
        m_field->StoreId(m_stack->NewId());
        m_field->SetOwner(m_card);
        m_stack->AppendControl(m_field);
        ASSERT_TRUE(m_card->AddObject(m_field));
        m_field->SetFlag(kZtObjectFlagTraversal, true);
        m_field->ChangeRect(ZtRectangle{0, 0, 200, 100});
        ZtStringRef text = ZtTestString("ab");
        // The text reference belongs to the test and is released right after the call.
        ASSERT_TRUE(m_field->SetText(nullptr, text, false));
        ZtValueRelease(text);
        m_field->Open();
        m_field->KeyboardFocus();
        // An empty selection at index 1 puts the caret between "a" and "b", so typed text lands
        // there: composing "xy" gives "axyb".
        m_field->SelectRange(1, 1);
        // Input method messages reach the field only while it is the active one; a test below sets
        // this to null to show it.
        g_activeField = m_field;
    }
    void TearDown() override
    {
        // Restored here as well, since a test may end with inline input switched off.
        g_allowInlineInput = true;
        if (m_field->GetOpenCount() != 0) m_field->Close();
        // The records are freed and the global pointer put back while m_undo still exists; it is a
        // member and dies with the fixture.
        m_undo.FreeAll();
        g_undoList = m_saved_undo;
        g_activeField = nullptr;
        // The composition is global state, and a test may end in the middle of one, as the
        // candidate list test does with "xy". Without this reset the next test would start with a
        // stale range.
        g_fieldComposition = ZtFieldComposition{};
        DestroyWindow(m_window);
        m_screen.Close(true);
        ZtTextSetMeasurer(m_previous);
        ZtControlCardTest::TearDown();
    }
    std::string Text() { return ZtTestText(m_field->GetText()); }
    // The range as "start-end" in code units, the end exclusive: "xy" composed at index 1 is
    // "1-3". "none" means the field has no composition.
    std::string Composed()
    {
        uint32_t start = 0, end = 0;
        if (!m_field->GetCompositionRange(start, end)) return "none";
        return std::to_string(start) + "-" + std::to_string(end);
    }

    ZtWindowsScreen m_screen;
    HWND m_window = nullptr;
    ZtField* m_field = nullptr;
    ZtUndoList m_undo;
    ZtUndoList* m_saved_undo = nullptr;
    const ZtTextMeasurer* m_previous = nullptr;
};

TEST_F(InlineInputTest, TheCompositionIsTypedIntoTheFieldAndItsResultCommittedInItsPlace)
{
    // One message and the state expected after it. A null composition or result is left out of the
    // message, while an empty composition is sent and removes the text composed so far.
    struct Step
    {
        const char16_t* composition;
        DWORD cursor;
        const char16_t* result;
        const char* text;
        const char* composed;
    };
    // The steps build on each other, as the field is never reset. After "K" is committed the text
    // is "aKb" with the caret at 2; the message with "mn" and "N" then puts N at 2 and mn at 3 to
    // 5, and "M" finally takes the place of "mn".
    const Step kSteps[] = {
        {u"xy", 1, nullptr, "axyb", "1-3"},
        {u"xyz", 3, nullptr, "axyzb", "1-4"},
        // The user took the composition back.
        {u"", 0, nullptr, "ab", "none"},
        {u"k", 1, nullptr, "akb", "1-2"},
        {nullptr, 0, u"K", "aKb", "none"},
        // One message may commit a result and begin the next composition.
        {u"mn", 0, u"N", "aKNmnb", "3-5"},
        {nullptr, 0, u"M", "aKNMb", "none"},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(ZtWin32SendImeComposition(m_window, step.composition, step.cursor, step.result), 0);
        EXPECT_EQ(Text(), step.text);
        EXPECT_EQ(Composed(), step.composed);
        uint32_t start = 0, end = 0;
        // Without a composition there is no point to compare.
        if (!m_field->GetCompositionRange(start, end)) continue;
        // The caret inside the composition stands before the character the input method's cursor is at.
        ZtPoint caret{0, 0};
        // An index of -1 asks for the caret's point, other values for the point of that character
        // of the composition. With "xy" and cursor 1 both must be the point before "y".
        ASSERT_TRUE(m_field->GetCompositionPoint(caret, -1));
        ZtPoint at{0, 0};
        ASSERT_TRUE(m_field->GetCompositionPoint(at, int32_t(step.cursor)));
        EXPECT_EQ(caret.x, at.x);
        EXPECT_EQ(caret.y, at.y);
    }
    EXPECT_NE(m_undo.GetObject(), nullptr) << "committed text is typed with an undo record";
}

TEST_F(InlineInputTest, WithoutInlineInputOrAFieldBeingEditedNothingIsTyped)
{
    struct Case
    {
        bool inline_input;
        bool field;
        bool locked;
    };
    // Each case breaks just one condition: inline input is off, no field is active, or the field
    // is locked.
    const Case kCases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : kCases) {
        // All three settings are assigned in each pass, so nothing carries over from the case
        // before.
        g_allowInlineInput = c.inline_input;
        g_activeField = c.field ? m_field : nullptr;
        m_field->SetFlag(kZtFieldFlagLockText, c.locked);
        EXPECT_EQ(ZtWin32SendImeComposition(m_window, u"xy", 1, nullptr), 0);
        // The result is sent as well as the composition, because a commit could type text even
        // where composing does not.
        EXPECT_EQ(ZtWin32SendImeComposition(m_window, nullptr, 0, u"Z"), 0);
        EXPECT_EQ(Text(), "ab");
        EXPECT_EQ(Composed(), "none");
    }
}

TEST_F(InlineInputTest, TheCandidateListsOpenBelowTheCompositionAndTheCompositionWindowIsReset)
{
    ZtWin32SendImeComposition(m_window, u"xy", 2, nullptr);
    HIMC context = ImmGetContext(m_window);
    ASSERT_NE(context, nullptr);
    // The window is first placed at a point of its own, so that a later change to the default
    // style can be told from never having been placed.
    COMPOSITIONFORM placed{CFS_POINT, {5, 6}, {0, 0, 0, 0}};
    ASSERT_TRUE(ImmSetCompositionWindow(context, &placed));

    // The last argument is a bit set of candidate lists, and 1 names list 0 alone; the loop below
    // still expects all four to be placed.
    SendMessageW(m_window, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);
    ZtPoint start{0, 0};
    ASSERT_TRUE(m_field->GetCompositionPoint(start, 0));
    for (DWORD index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        CANDIDATEFORM form{};
        ASSERT_TRUE(ImmGetCandidateWindow(context, index, &form));
        EXPECT_EQ(form.dwStyle, CFS_CANDIDATEPOS);
        // Below the composition's 18-pixel line, 32 pixels clear of it.
        EXPECT_EQ(form.ptCurrentPos.x, start.x);
        EXPECT_EQ(form.ptCurrentPos.y, start.y + 18 + 32);
        // The area to keep clear is a single pixel, not the rectangle of the composed text.
        EXPECT_EQ(form.rcArea.right - form.rcArea.left, 1);
        EXPECT_EQ(form.rcArea.bottom - form.rcArea.top, 1);
    }
    COMPOSITIONFORM form{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &form));
    EXPECT_EQ(form.dwStyle, CFS_POINT) << "opening the candidates leaves the composition window";

    // A change of the open status, unlike opening the candidates, puts the composition window back
    // to the default style at 0, 0.
    SendMessageW(m_window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    ASSERT_TRUE(ImmGetCompositionWindow(context, &form));
    EXPECT_EQ(form.dwStyle, CFS_DEFAULT);
    EXPECT_EQ(form.ptCurrentPos.x, 0);
    EXPECT_EQ(form.ptCurrentPos.y, 0);
    ImmReleaseContext(m_window, context);
}

} // namespace
