// The event queue's composition events: the input method's composed text typed into the field being
// edited, ended or committed, and the input method placed below the caret. Text is laid out with
// fixed metrics: every code unit 8 pixels wide, lines 12 pixels high.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/objects/undo_list.h"
#include "engine/text/field.h"
#include "engine/text/paragraph_layout.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/private_fonts.h"
#include "tests/support/test_text.h"

namespace {

float FixedWidth(ZtFont*, ZtStringRef, uint32_t, uint32_t length)
{
    return 8.0f * float(length);
}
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

// Records where the input method was last asked to show itself.
class ImeScreen : public ZtScreen
{
public:
    void ActivateIME(ZtWindowRef, int16_t x, int16_t y) override
    {
        ++activations;
        at = ZtPoint{x, y};
    }
    int activations = 0;
    ZtPoint at{0, 0};
};

// An open field with the focus holding "ab", the caret after "a".
class ComposeEventTest : public ZtControlCardTest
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
        ZtControlCardTest::SetUp();
        m_previous = ZtTextSetMeasurer(&kFixed);
        m_saved_undo = g_undoList;
        g_undoList = &m_undo;
        m_saved_screen = g_screen;
        g_screen = &m_ime;
        m_field = new ZtField;
        m_field->StoreId(m_stack->NewId());
        m_field->SetOwner(m_card);
        m_stack->AppendControl(m_field);
        ASSERT_TRUE(m_card->AddObject(m_field));
        m_field->SetFlag(kZtObjectFlagTraversal, true);
        m_field->ChangeRect(ZtRectangle{0, 0, 200, 100});
        ZtStringRef text = ZtTestString("ab");
        ASSERT_TRUE(m_field->SetText(nullptr, text, false));
        ZtValueRelease(text);
        m_field->Open();
        m_field->KeyboardFocus();
        m_field->SelectRange(1, 1);
        g_activeField = m_field;
    }
    void TearDown() override
    {
        while (ZtEventQueueDispatchNext()) {
        }
        if (m_field->GetOpenCount() != 0) m_field->Close();
        m_undo.FreeAll();
        g_undoList = m_saved_undo;
        g_activeField = nullptr;
        g_fieldComposition = ZtFieldComposition{};
        g_screen = m_saved_screen;
        ZtTextSetMeasurer(m_previous);
        ZtControlCardTest::TearDown();
    }
    std::string Text() { return ZtTestText(m_field->GetText()); }
    std::string Composed()
    {
        uint32_t start = 0, end = 0;
        if (!m_field->GetCompositionRange(start, end)) return "none";
        return std::to_string(start) + "-" + std::to_string(end);
    }

    ImeScreen m_ime;
    ZtScreen* m_saved_screen = nullptr;
    ZtField* m_field = nullptr;
    ZtUndoList m_undo;
    ZtUndoList* m_saved_undo = nullptr;
    const ZtTextMeasurer* m_previous = nullptr;
};

TEST_F(ComposeEventTest, ComposedTextIsTypedEndedOrCommittedAndTheInputMethodFollowsTheCaret)
{
    struct Step
    {
        bool enabled;
        uint32_t offset;
        const char16_t* chars;
        const char* text;
        const char* composed;
    };
    const Step kSteps[] = {
        {true, 1, u"xy", "axyb", "1-3"},
        {true, 3, u"xyz", "axyzb", "1-4"},
        // Ended: the composed text goes.
        {false, 0, u"", "ab", "none"},
        {true, 0, u"k", "akb", "1-2"},
        // Ended with characters: they are committed as typed text.
        {false, 0, u"K", "aKb", "none"},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.text);
        const int activations = m_ime.activations;
        const uint32_t length = uint32_t(std::char_traits<char16_t>::length(step.chars));
        ASSERT_TRUE(ZtEventQueuePostImeCompose(m_stack, step.enabled, step.offset, step.chars, length));
        ASSERT_TRUE(ZtEventQueueDispatchNext());
        EXPECT_EQ(Text(), step.text);
        EXPECT_EQ(Composed(), step.composed);
        if (!step.enabled) {
            EXPECT_EQ(m_ime.activations, activations);
            continue;
        }
        // The input method opens below the line (the field's lines are 18 high), at the character
        // the offset counts to.
        ZtPoint at{0, 0};
        ASSERT_TRUE(m_field->GetCompositionPoint(at, int32_t(step.offset)));
        EXPECT_EQ(m_ime.activations, activations + 1);
        EXPECT_EQ(m_ime.at.x, at.x);
        EXPECT_EQ(m_ime.at.y, at.y + 18);
    }
    EXPECT_NE(m_undo.GetObject(), nullptr) << "committed text is typed with an undo record";

    // Without a field being edited, or into a locked one, the event has nowhere to go.
    for (bool locked : {false, true}) {
        g_activeField = locked ? m_field : nullptr;
        m_field->SetFlag(kZtFieldFlagLockText, locked);
        ASSERT_TRUE(ZtEventQueuePostImeCompose(m_stack, true, 0, u"z", 1));
        ASSERT_TRUE(ZtEventQueueDispatchNext());
        EXPECT_EQ(Text(), "aKb");
        EXPECT_EQ(Composed(), "none");
    }
}

} // namespace
