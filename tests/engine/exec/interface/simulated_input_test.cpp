// Simulated clicks, drags and typing against a stack that records the input it receives, with a
// screen whose waits the test can interrupt; beeps, focus, "within" and the existence test.

#include "engine/exec/interface/simulated_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Every input event the stack receives, as text.
class RecordingStack : public ZtStack
{
public:
    bool MouseMove(int32_t x, int32_t y) override
    {
        return Log("move " + std::to_string(x) + "," + std::to_string(y));
    }
    bool MouseDown(uint16_t button) override
    {
        // The global button and modifier states are logged as they stand during the event. A press
        // of button 2 must already see buttons 2, and its release must already see buttons 0, so
        // the log also pins down the order in which the globals change.
        return Log("down " + std::to_string(button) + " buttons " + std::to_string(g_buttonState) +
                   " modifiers " + std::to_string(g_modifierState));
    }
    bool MouseUp(uint16_t button, bool) override
    {
        return Log("up " + std::to_string(button) + " buttons " + std::to_string(g_buttonState));
    }
    // Press and release share one format and differ in the leading word, so a test can build both
    // expected lines from the same key text.
    bool KeyDown(ZtStringRef text, uint32_t key) override { return Log("key " + Key(text, key)); }
    bool KeyUp(ZtStringRef text, uint32_t key) override { return Log("release " + Key(text, key)); }
    void KeyboardFocus() override { Log("focus"); }

    std::vector<std::string> m_log;

private:
    // Returns true so that the event methods can log and answer in one expression.
    bool Log(const std::string& line)
    {
        m_log.push_back(line);
        return true;
    }
    // Gives the text in quotes followed by the key code in upper-case hexadecimal, for example "a"
    // 61. A key without text shows empty quotes.
    static std::string Key(ZtStringRef text, uint32_t key)
    {
        // A 32-bit code takes at most eight hexadecimal digits and a terminator, so sixteen
        // characters are enough.
        char code[16];
        std::snprintf(code, sizeof(code), "%X", key);
        std::string out = "\"";
        out += ZtTestUtf8(text);
        out += "\" ";
        out += code;
        return out;
    }
};

class CountingScreen : public ZtScreen
{
public:
    bool Wait(double seconds, bool dispatch, bool) override
    {
        // Recorded before the comparison below, so the size of the list is the number of the
        // current wait counted from 1. With m_abort_at left at 0 no wait is aborted.
        m_waits.push_back(seconds);
        EXPECT_FALSE(dispatch) << "simulated input waits without dispatching";
        return m_abort_at != 0 && m_waits.size() == m_abort_at;
    }
    void Beep() override { m_beeps++; }

    std::vector<double> m_waits;
    size_t m_abort_at = 0; // the wait, counting from 1, that the user aborts
    uint32_t m_beeps = 0;
};

class SimulatedInput : public ZtScriptRunTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the globals replaced here change
        // only while it is in place.
        ZtScriptRunTest::SetUp();
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_type_rate = g_typeRate;
        g_typeRate = 0;
        m_stack.StoreName(ZtNAME("Main"));
        g_defaultStack = &m_stack;
        g_buttonState = 0;
        // A value other than zero, so that a test can tell a restored modifier state from one that
        // was merely cleared.
        g_modifierState = 0x10;
    }
    void TearDown() override
    {
        // These three globals can point at m_stack, which is destroyed with the fixture, so they
        // are cleared before that happens.
        g_defaultStack = nullptr;
        g_mouseStack = nullptr;
        g_clickStack = nullptr;
        g_screen = m_saved_screen;
        g_typeRate = m_saved_type_rate;
        g_dragSpeed = 0;
        g_modifierState = 0;
        ZtScriptRunTest::TearDown();
    }
    // Gives 0 when the list is empty, so a comparison with 0 means that no error was reported.
    // Later errors in the list are not looked at.
    uint32_t FirstError() const
    {
        std::vector<int> codes = Codes(ZtExecErrors);
        return codes.empty() ? 0 : uint32_t(codes.front());
    }

    CountingScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    uint16_t m_saved_type_rate = 0;
    RecordingStack m_stack;
    ZtExecContext m_context;
};

TEST_F(SimulatedInput, TypingSendsEachCodePointAsAKeyPressAndRelease)
{
    struct Case
    {
        std::u16string text;
        std::vector<std::string> keys;
    };
    // Control characters arrive as 0xFF00 plus a code: tab, 9, becomes FF09, and the newline
    // becomes FF0D. Other code points beyond ASCII are added to 0x1000000, so E9 becomes 10000E9
    // and 1F600 becomes 101F600.
    const Case kCases[] = {
        {u"ab\n", {"\"a\" 61", "\"b\" 62", "\"\" FF0D"}},
        {u"\x01\t", {"\"\" FF01", "\"\" FF09"}},
        // Beyond ASCII a code point arrives as a Unicode key code without text, a pair of
        // surrogates as one code point.
        {u"\u00E9", {"\"\" 10000E9"}},
        {u"\U0001F600", {"\"\" 101F600"}},
        {u"", {}},
    };
    for (const Case& c : kCases) {
        m_stack.m_log.clear();
        ZtStringRef text = nullptr;
        // The length is in UTF-16 units, so the surrogate pair counts as 2 although a single key
        // press is expected for it.
        ASSERT_TRUE(ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(c.text.data()),
                                            uint32_t(c.text.size()), text));
        ZtInterfaceExecType(m_context, text, 2);
        ZtValueRelease(text);
        // The focus entry comes first even for an empty text, which produces no key events at all.
        std::vector<std::string> expected = {"focus"};
        for (const std::string& key : c.keys) {
            expected.push_back("key " + key);
            expected.push_back("release " + key);
        }
        EXPECT_EQ(m_stack.m_log, expected) << c.text.size();
        EXPECT_EQ(g_modifierState, 0x10) << "the modifier state is restored";
    }
    EXPECT_EQ(m_context.GetStatus(), uint32_t(kZtExecStatusNormal));
}

TEST_F(SimulatedInput, AnAbortedTypingPauseIsAnErrorAndTypingGoesOn)
{
    g_typeRate = 50;
    m_screen.m_abort_at = 1;
    ZtStringRef text = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("xyz", text));
    ZtInterfaceExecType(m_context, text, 0);
    ZtValueRelease(text);
    EXPECT_EQ(FirstError(), 604u);
    // One focus entry and two entries for each of the three characters make 7, which shows that no
    // character is dropped after the abort.
    EXPECT_EQ(m_stack.m_log.size(), 7u) << "focus and three presses and releases";
    EXPECT_EQ(g_modifierState, 0x10);
}

TEST_F(SimulatedInput, AClickNeedsAnOpenWindowAndRestoresTheInputState)
{
    // The stack has no window and is not open yet, so the click must be refused before any input
    // reaches it.
    ZtInterfaceExecClickCmd(m_context, 1, ZtPoint{5, 6}, 4);
    EXPECT_EQ(FirstError(), 102u);
    EXPECT_TRUE(m_stack.m_log.empty());

    ZtExecErrors.Clear();
    // The refused click left its error in m_context, so the rest of the test works with a new
    // context.
    ZtExecContext context;
    int token = 0;
    // The address of a local serves as a non-null window handle; no real window is created.
    m_stack.SetWindow(reinterpret_cast<ZtWindowRef>(&token));
    // Naming ZtObject calls that class's Open directly, without virtual dispatch, so an override
    // in a derived class is not run. The Close at the end is called the same way.
    m_stack.ZtObject::Open();
    ZtInterfaceExecClickCmd(context, 2, ZtPoint{5, 6}, 4);
    EXPECT_EQ(context.GetStatus(), uint32_t(kZtExecStatusNormal));
    EXPECT_EQ(m_stack.m_log,
              (std::vector<std::string>{"move 5,6", "down 2 buttons 2 modifiers 4", "up 2 buttons 0"}));
    EXPECT_EQ(m_screen.m_waits, std::vector<double>{0.2});
    EXPECT_EQ(g_clickStack, &m_stack);
    EXPECT_EQ(g_clickPosition.x, 5);
    EXPECT_EQ(g_buttonState, 0);
    EXPECT_EQ(g_modifierState, 0x10);

    // The list of waits was not cleared and already holds the one from the first click, so the
    // wait of this click is number 2.
    m_screen.m_abort_at = 2;
    ZtInterfaceExecClickCmd(context, 1, ZtPoint{1, 1}, 0);
    EXPECT_EQ(FirstError(), 98u);
    EXPECT_EQ(m_stack.m_log.back(), "up 1 buttons 0") << "an aborted click still releases";
    m_stack.ZtObject::Close();
    m_stack.SetWindow(nullptr);
}

TEST_F(SimulatedInput, ADragWithoutSpeedMovesOnceAndReleasesAtTheEnd)
{
    // The drag speed is 0 here, so the pointer goes from 0,0 straight to 30,40 with no steps
    // between and no waits.
    ZtInterfaceExecDrag(m_context, 1, ZtPoint{0, 0}, ZtPoint{30, 40}, 0);
    EXPECT_EQ(m_stack.m_log, (std::vector<std::string>{"move 0,0", "down 1 buttons 1 modifiers 0",
                                                       "move 30,40", "up 1 buttons 0"}));
    EXPECT_TRUE(m_screen.m_waits.empty());
    EXPECT_EQ(g_modifierState, 0x10);
}

TEST_F(SimulatedInput, AnAbortedDragReleasesAndIsAnError)
{
    // With a speed set, the drag from 0,0 to 300,400 has to wait along the way, which gives the
    // screen a wait to abort.
    g_dragSpeed = 10;
    m_screen.m_abort_at = 1;
    ZtInterfaceExecDrag(m_context, 1, ZtPoint{0, 0}, ZtPoint{300, 400}, 0);
    EXPECT_EQ(FirstError(), 171u);
    EXPECT_EQ(m_stack.m_log.back(), "up 1 buttons 0");
    EXPECT_EQ(g_buttonState, 0);
}

TEST_F(SimulatedInput, BeepsArePausedAndAnAbortStopsThem)
{
    ZtInterfaceExecBeep(m_context, 3);
    EXPECT_EQ(m_screen.m_beeps, 3u);
    // Three beeps have two pauses between them; there is no wait after the last one.
    EXPECT_EQ(m_screen.m_waits, (std::vector<double>{0.5, 0.5}));
    // The abort is found by the length of this list. With the two old entries left in it the next
    // wait would be number 3, and an abort at 1 would not happen.
    m_screen.m_waits.clear();
    m_screen.m_beeps = 0;
    m_screen.m_abort_at = 1;
    ZtInterfaceExecBeep(m_context, 3);
    EXPECT_EQ(m_screen.m_beeps, 1u);
    EXPECT_EQ(FirstError(), 624u);
}

TEST_F(SimulatedInput, WithinExcludesTheRightAndBottomEdgesOfACard)
{
    ZtCard card;
    card.SetRect(ZtRectangle{0, 0, 100, 50});
    ZtGroup group;
    group.SetRect(ZtRectangle{10, 10, 20, 20});
    struct Case
    {
        ZtObject* object;
        ZtPoint point;
        bool within;
    };
    // The card covers 0 to 99 across and 0 to 49 down. The group starts at 10 and is 20 wide, so
    // 29 is its last point inside and 30 is outside.
    const Case kCases[] = {
        {&card, {0, 0}, true},     {&card, {99, 49}, true},  {&card, {100, 10}, false},
        {&card, {10, 50}, false},  {&group, {10, 10}, true}, {&group, {29, 29}, true},
        {&group, {30, 15}, false}, {&group, {9, 15}, false},
    };
    for (const Case& c : kCases) {
        // Starts as the opposite of the expected answer, so a call that leaves the output
        // untouched fails the check. The intersect test below does the same.
        bool within = !c.within;
        ZtInterfaceEvalWithin(m_context, {c.object, 0}, c.point, within);
        EXPECT_EQ(within, c.within) << c.point.x << "," << c.point.y;
    }
}

TEST_F(SimulatedInput, FocusNeedsTraversal)
{
    ZtGroup group;
    // A group without the traversal flag cannot take the focus, which is the condition error 213
    // reports here.
    group.ChangeFlags(kZtObjectFlagTraversal, false);
    ZtInterfaceExecFocusOn(m_context, &group);
    EXPECT_EQ(FirstError(), 213u);
}

// The existence test resolves silently: no error is left behind and the handler goes on.
TEST_F(SimulatedInput, TheExistenceTestNeverFails)
{
    // Without a default stack there is no card to find, so the first test gives false and its
    // negation gives true. The script joins both, hence "falsetrue".
    g_defaultStack = nullptr;
    ASSERT_EQ(
        Run("put there is a card 2 into a\nput there is not a card \"x\" into b\nput a & b & cr after $log"),
        1u)
        << ZtTestErrorText(ZtParseErrors) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"falsetrue"});
    EXPECT_EQ(FirstError(), 0u);

    // Two cards make card 2 exist while card 5 still does not, so now both questions are answered
    // with true.
    for (int i = 0; i < 2; ++i) {
        auto* card = new ZtCard;
        m_stack.AppendCard(card);
        card->StoreId(m_stack.NewId());
    }
    g_defaultStack = &m_stack;
    // Drops the value logged by the first script, so that the comparison below sees the second one
    // alone.
    ZtTestClearLog();
    ASSERT_EQ(
        Run("put there is a card 2 into a\nput there is not a card 5 into b\nput a & b & cr after $log"), 1u)
        << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"truetrue"});
    EXPECT_EQ(FirstError(), 0u);
}

} // namespace

namespace {

TEST_F(SimulatedInput, IntersectThresholdsAreNumbersOrNamedLevels)
{
    ZtGroup a, b, apart;
    // The first two rectangles share the square from 10,10 to 20,20, while the third lies well
    // away from both.
    a.SetRect(ZtRectangle{0, 0, 20, 20});
    b.SetRect(ZtRectangle{10, 10, 20, 20});
    apart.SetRect(ZtRectangle{100, 100, 5, 5});
    struct Case
    {
        ZtObject* other;
        const char* threshold;
        bool overlap;
        std::vector<int> errors;
    };
    const Case kCases[] = {
        {&b, nullptr, true, {}},
        {&apart, nullptr, false, {}},
        {&b, "bounds", true, {}},
        {&b, "BOUNDS", true, {}},
        {&b, "0", true, {}},
        {&apart, "bounds", false, {}},
        // Above the highest alpha level no pixel can count.
        {&b, "300", false, {}},
        {&b, "solid", false, {748}},
        {&b, "", false, {748}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtExecErrors.Clear();
        ZtExecContext context;
        bool overlap = !c.overlap;
        // A null threshold selects the form that takes none. It differs from the empty string,
        // which is passed on and must be rejected with error 748.
        if (c.threshold == nullptr) {
            ZtInterfaceEvalIntersect(context, &a, 0, c.other, 0, overlap);
        } else {
            ZtStringRef threshold = ZtTestString(c.threshold);
            ZtInterfaceEvalIntersectWithThreshold(context, &a, 0, c.other, 0, threshold, overlap);
            ZtValueRelease(threshold);
        }
        // For a rejected threshold the variable started as true and must now be false, so the call
        // has to write its answer even when it reports an error.
        EXPECT_EQ(overlap, c.overlap);
        EXPECT_EQ(Codes(ZtExecErrors), c.errors);
    }
}

} // namespace
