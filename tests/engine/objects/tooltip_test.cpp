// The tooltip: arming with the delay, re-arming by the pointer, where tips show, the size of a tip
// in its font, changing an open tip, hiding and the timed messages, and the path without native
// windows.

#include "engine/objects/tooltip.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/system/system.h"
#include "engine/platform/windows/theme.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/private_fonts.h"

namespace {

// The tooltip with the answer about native windows chosen by the test, counting its closes.
class TestTooltip : public ZtTooltip
{
public:
    bool HasNativeWindows() const override { return native; }
    // Counts the call and then does the real closing, so a test can tell a tip that was closed and
    // opened again from one that simply stayed open.
    void Close() override
    {
        ++closes;
        ZtTooltip::Close();
    }
    bool native = true;
    int closes = 0;
};

class Target : public ZtControl
{
public:
    uint32_t GetType() const override { return kZtChunkTypeButton; }
};

// Places a control at 10,10, 100 wide and 20 high, on a card of a stack that stands at 100,200 on
// the screen. The stack is off the origin on purpose for the checks: a mix-up of stack and screen
// coordinates changes the numbers.
class TooltipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_screen = &m_screen;
        g_dispatcher = new ZtDispatcher;
        // Both times are in milliseconds. They differ and are multiples of 500, so Timers can
        // report each of them exactly and tell them apart.
        g_tooltipDelay = 500;
        g_tooltipTime = 5000;
        g_tooltipFontName = "Helvetica";
        g_tooltipTextSize = 12;
        m_stack.SetRect({100, 200, 400, 300});
        m_stack.AppendCard(m_card = new ZtCard);
        m_target.SetOwner(m_card);
        m_target.SetRect({10, 10, 100, 20});
        // An ordinary stack shows tips just while it has the focus, so the tests start with it
        // focused.
        m_stack.KeyboardFocus();
        m_tip = new TestTooltip;
        g_tooltip = m_tip;
    }
    void TearDown() override
    {
        // The tip goes first: the dispatcher becomes its owner once it is shown, and its timed
        // messages wait in the screen's queue, so both must still exist.
        delete m_tip;
        delete g_dispatcher;
        g_dispatcher = nullptr;
        g_screen = nullptr;
        ZtEngineReleaseNames();
    }
    void SetTip(const char* text)
    {
        ZtStringRef tip;
        ASSERT_TRUE(ZtStringCreateWithCString(text, tip));
        m_tip->SetTip(tip);
        ZtValueRelease(tip);
    }
    // The "internal" armed for the tip falls due: the queue hands it over.
    void Deliver()
    {
        // Nothing in these tests runs the queue, so the message is taken off by hand and Timer is
        // called directly, without waiting out the delay.
        m_screen.CancelMessages(m_tip, g_nameInternal, nullptr);
        m_tip->Timer(g_nameInternal, nullptr);
    }
    // The tooltip's timed messages as "name after-milliseconds".
    std::vector<std::string> Timers()
    {
        std::vector<std::string> timers;
        // Read once for the whole loop, so that all messages are measured against the same moment.
        double now = ZtSystemGetCurrentTime();
        for (uint32_t i = 0; i < m_screen.GetPendingMessageCount(); ++i) {
            const ZtPendingMessage& message = m_screen.GetPendingMessage(i);
            // The queue belongs to the screen and may hold messages for other objects.
            if (message.object != m_tip) continue;
            // Rounded up to half seconds: the time a loaded machine takes between setting a timer
            // and this look at it does not change what is seen (the tip's delays are 0.5 and 5 s).
            uint32_t after = uint32_t(std::ceil((message.time - now) / 0.5 - 0.001)) * 500;
            // Times are in seconds up to this point. With 0.49 s left, 0.49 / 0.5 - 0.001 is
            // 0.979, which rounds up to 1 and reads as 500; 4.98 s gives 9.959, so 10 and 5000.
            // The 0.001 keeps a tiny excess over a full step from rounding up to the next one.
            std::string name = message.name == g_nameInternal ? "internal" : "internal2";
            timers.push_back(name + " " + std::to_string(after));
        }
        return timers;
    }

    ZtScreen m_screen;
    ZtStack m_stack;
    ZtCard* m_card = nullptr;
    Target m_target;
    TestTooltip* m_tip = nullptr;
};

TEST_F(TooltipTest, ATipIsArmedAfterTheDelayAndReArmedByThePointer)
{
    SetTip("hello");
    EXPECT_EQ(Timers(), (std::vector<std::string>{"internal 500"}));
    // The same text again changes nothing.
    SetTip("hello");
    EXPECT_EQ(Timers(), (std::vector<std::string>{"internal 500"}));
    // A pointer report replaces the waiting message and does not add a second: the list still has
    // one entry.
    m_tip->SetPointer(20, 15, &m_target);
    EXPECT_EQ(Timers(), (std::vector<std::string>{"internal 500"}));
    EXPECT_EQ(m_tip->GetTarget(), &m_target);
    m_tip->Timer(g_nameInternal, nullptr);
    EXPECT_TRUE(m_tip->IsTipOpen());
    EXPECT_TRUE(m_tip->IsShown());
    EXPECT_EQ(m_tip->GetMode(), ZtTooltip::kWindowMode);
    // Open: the pointer arms the closing after the duration.
    m_tip->SetPointer(21, 15, &m_target);
    // The comparison covers the whole list, so it also proves that no opening message is left
    // beside the closing one.
    EXPECT_EQ(Timers(), (std::vector<std::string>{"internal2 5000"}));
    m_tip->Timer(g_nameInternal2, nullptr);
    EXPECT_FALSE(m_tip->IsTipOpen());
    // Shown once for this text: moving on does not arm it again.
    m_tip->SetPointer(22, 15, &m_target);
    EXPECT_TRUE(Timers().empty());
    m_tip->ClearTip();
    EXPECT_EQ(m_tip->GetTip(), nullptr);
}

TEST_F(TooltipTest, ADelayOfZeroShowsNoTips)
{
    g_tooltipDelay = 0;
    SetTip("hello");
    // Both ways of arming a tip are tried, the new text and the pointer report, and neither may
    // leave a message with a delay of zero.
    m_tip->SetPointer(20, 15, &m_target);
    EXPECT_TRUE(Timers().empty());
    EXPECT_FALSE(m_tip->IsShown());
    EXPECT_FALSE(m_tip->IsTipOpen());
}

TEST_F(TooltipTest, TipsShowForPalettesAndTheFocusedStackWithThePointerInside)
{
    struct Case
    {
        bool focused;
        uint32_t mode;
        int16_t x, y;
        bool shown;
    };
    // The target covers x from 10 to 109 and y from 10 to 29. So 9 and 110 lie just outside, while
    // 109,29 is the last point inside. Mode 1 needs the focus; mode 4 shows the tip without it.
    const Case kCases[] = {
        {true, 1, 20, 15, true}, {false, 1, 20, 15, false}, {false, 4, 20, 15, true},
        {true, 1, 9, 15, false}, {true, 1, 110, 15, false}, {true, 1, 109, 29, true},
    };
    for (const Case& c : kCases) {
        // Each row uses the same text, and setting an unchanged text does nothing, so the tip has
        // to be hidden and cleared to start afresh.
        m_tip->Hide();
        m_tip->ClearTip();
        if (c.focused)
            m_stack.KeyboardFocus();
        else
            m_stack.KeyboardUnfocus();
        m_stack.OpenWithMode(m_stack.GetRect(), c.mode);
        SetTip("hello");
        m_tip->SetPointer(c.x, c.y, &m_target);
        m_tip->Show();
        EXPECT_EQ(m_tip->IsShown(), c.shown) << c.focused << " " << c.mode << " " << c.x << "," << c.y;
        EXPECT_EQ(m_tip->IsTipOpen(), c.shown);
        // For the first row, pointer 20,15 in a stack at 100,200 puts the tip at 120,215.
        if (c.shown) {
            // At the pointer, in screen coordinates.
            EXPECT_EQ(m_tip->GetRect().x, 100 + c.x);
            EXPECT_EQ(m_tip->GetRect().y, 200 + c.y);
            EXPECT_EQ(m_tip->GetOwner(), static_cast<ZtObject*>(g_dispatcher));
        }
    }
}

TEST_F(TooltipTest, ATipIsAsWideAsItsLongestLineAndAsHighAsItsLinesInItsFont)
{
    SetTip("ab\nmuch longer line\nx");
    m_tip->SetPointer(20, 15, &m_target);
    m_tip->Show();
    // Asked for after Show, because the tip holds its font just while it is showing; Hide gives it
    // up.
    ZtFont* font = m_tip->GetTipFont();
    ASSERT_NE(font, nullptr);
    ZtGAffineTransform identity = ZtGAffineTransformMakeIdentity();
    int32_t widest = 0;
    for (const char* line : {"ab", "much longer line", "x"}) {
        ZtStringRef text;
        ASSERT_TRUE(ZtStringCreateWithCString(line, text));
        widest = std::max(widest, ZtFontMeasureText(font, text, identity));
        ZtValueRelease(text);
    }
    uint32_t line_height = uint32_t(ZtFontGetAscent(font) + ZtFontGetDescent(font)) + 3;
    // The 8 extra units leave room at the sides: the drawing test below finds the text starting at
    // 4, which leaves 4 on the right of the longest line.
    EXPECT_EQ(m_tip->GetRect().width, uint32_t(widest + 8));
    EXPECT_EQ(m_tip->GetRect().height, 3 * line_height);
    // Guards the check above: with font metrics of zero the height would still match, at 3 for
    // each line.
    EXPECT_GT(line_height, 3u);
}

TEST_F(TooltipTest, ChangingAnOpenTipShowsTheNewTextAtOnce)
{
    SetTip("short");
    m_tip->SetPointer(20, 15, &m_target);
    Deliver();
    uint16_t width = m_tip->GetRect().width;
    int closes = m_tip->closes;
    // Replacing the text of an open tip closes it once and opens it again in the same call, with
    // its size worked out anew. The delay is not waited for, so no message is pending at the end.
    SetTip("a much longer text than before");
    EXPECT_EQ(m_tip->closes, closes + 1);
    EXPECT_TRUE(m_tip->IsTipOpen());
    EXPECT_TRUE(m_tip->IsShown());
    EXPECT_GT(m_tip->GetRect().width, width);
    EXPECT_TRUE(Timers().empty());
}

TEST_F(TooltipTest, ANewTooltipOfTheControlUnderTheMouseReachesTheTipAtOnce)
{
    ZtControl other;
    struct Case
    {
        ZtControl* changed;
        const char* text;
        const char* tip;
    };
    const Case kCases[] = {
        {&m_target, "first", "first"},
        {&other, "elsewhere", "first"}, // not under the mouse
        {&m_target, "second", "second"},
    };
    // Marks the control that counts as being under the mouse. Setting its tooltip passes the text
    // on to the tip, while the same call on the other control leaves the tip at "first".
    g_mouseControl = &m_target;
    for (const Case& c : kCases) {
        ZtExecContext context;
        ZtStringRef text;
        ASSERT_TRUE(ZtStringCreateWithCString(c.text, text));
        c.changed->SetToolTip(context, text);
        ZtValueRelease(text);
        ASSERT_NE(m_tip->GetTip(), nullptr);
        EXPECT_TRUE(ZtStringIsEqualToCString(m_tip->GetTip(), c.tip, kZtStringOptionCompareExact)) << c.text;
    }
    // The target dies with the fixture, so the global must not go on pointing to it.
    g_mouseControl = nullptr;
}

TEST_F(TooltipTest, HidingReleasesTheFontCancelsTheTimersAndCloses)
{
    SetTip("hello");
    m_tip->SetPointer(20, 15, &m_target);
    m_tip->Show();
    // Reporting the pointer on an open tip arms the closing message. Without this step there would
    // be nothing for Hide to cancel, which the ASSERT below makes sure of.
    m_tip->SetPointer(20, 16, &m_target);
    ASSERT_FALSE(Timers().empty());
    m_tip->Hide();
    EXPECT_EQ(m_tip->GetTipFont(), nullptr);
    EXPECT_TRUE(Timers().empty());
    EXPECT_FALSE(m_tip->IsTipOpen());
    // The tip stays armed for the next pointer report.
    EXPECT_NE(m_tip->GetTip(), nullptr);
}

TEST_F(TooltipTest, WithoutNativeWindowsTheTipOpensAtThePlaceAndClosesAfterTheDuration)
{
    m_tip->native = false;
    SetTip("hello");
    m_tip->SetPointer(20, 15, &m_target);
    Deliver();
    EXPECT_TRUE(m_tip->IsShown());
    EXPECT_EQ(m_tip->GetMode(), ZtTooltip::kWindowMode);
    EXPECT_EQ(m_tip->GetTipFont(), nullptr);
    // In this mode opening the tip arms the closing message by itself. With native windows that
    // takes a pointer report after the opening, as the tests above show. No font is held either.
    EXPECT_EQ(Timers(), (std::vector<std::string>{"internal2 5000"}));
}

TEST_F(TooltipTest, ADestroyedTargetIsForgotten)
{
    Target* target = new Target;
    target->SetOwner(m_card);
    target->SetRect({0, 0, 50, 50});
    SetTip("hello");
    m_tip->SetPointer(5, 5, target);
    // Deleted while the tooltip still has it as target. The tooltip must drop the pointer, as Show
    // would otherwise ask a destroyed control about its place; without a target it shows nothing.
    delete target;
    EXPECT_EQ(m_tip->GetTarget(), nullptr);
    m_tip->Show();
    EXPECT_FALSE(m_tip->IsShown());
}

TEST_F(TooltipTest, TheTooltipIsATipStackOfItsOwn)
{
    EXPECT_EQ(ZtNameGetString(m_tip->GetName()) != nullptr, true);
    ZtStringRef name;
    ASSERT_TRUE(ZtStringCreateWithCString("Tool Tip", name));
    EXPECT_TRUE(ZtStringIsEqualTo(ZtNameGetString(m_tip->GetName()), name, kZtStringOptionCompareExact));
    ZtValueRelease(name);
    EXPECT_NE(m_tip->GetState() & kZtObjectStateNoMessages, 0u);
    ASSERT_NE(m_tip->GetCard(), nullptr);
    EXPECT_NE(m_tip->GetCard()->GetState() & kZtObjectStateNoMessages, 0u);
    EXPECT_EQ(m_tip->GetThemeClass(), 20);
}

// Records each line of text with where it is drawn.
class TipContext : public ZtTestDrawingContext
{
public:
    // Writes down the drawn range as text, with x cut to a whole number. The cast to char keeps
    // single-byte characters intact, which is enough for the ASCII lines used here.
    void DrawTextSubstring(float x, int16_t y, ZtStringRef text, uint32_t start, uint32_t length, ZtFont*, bool,
                           uint32_t, uint32_t) override
    {
        std::string line;
        for (uint32_t i = start; i < start + length; ++i)
            line += char(ZtStringGetCharAtIndex(text, i));
        Record("text \"" + line + "\" at " + std::to_string(int(x)) + "," + std::to_string(y));
    }
};

// A theme that draws tooltips (or a loaded one through which controls draw).
class TipTheme : public ZtTheme
{
public:
    bool IsLoaded() const override { return loaded; }
    // A result of false tells the tip to draw its box itself. The cast holds because these tests
    // render through a TipContext whenever this theme is in place.
    bool DrawTooltipBackground(ZtDrawingContext* context, const ZtRectangle& box) override
    {
        if (!draws_tips) return false;
        static_cast<TipContext*>(context)->Record(ZtTestDrawingContext::Rect("theme", box));
        return true;
    }
    bool loaded = false, draws_tips = false;
};

TEST_F(TooltipTest, AnOpenTipDrawsItsBoxAndEachLineBelowTheLast)
{
    TipContext closed;
    SetTip("one\ntwo");
    m_tip->Render(&closed, {0, 0, 100, 100});
    EXPECT_TRUE(closed.calls.empty()) << "nothing while the tip is not open";

    m_tip->SetPointer(20, 15, &m_target);
    Deliver();
    ASSERT_TRUE(m_tip->IsTipOpen());
    // The first line is drawn at y = h and each further one h + 3 lower, the same step as in the
    // tip's height. If h were 14, the lines would stand at 14 and 31.
    int32_t h = int32_t(ZtFontGetAscent(m_tip->GetTipFont()) + ZtFontGetDescent(m_tip->GetTipFont()));
    std::string box = std::to_string(m_tip->GetRect().width) + "," + std::to_string(m_tip->GetRect().height);
    std::string first = "text \"one\" at 4," + std::to_string(h);
    std::string second = "text \"two\" at 4," + std::to_string(h + h + 3);

    TipTheme theme;
    ZtTheme* saved = g_theme;
    g_theme = &theme;
    struct Case
    {
        const char* what;
        bool loaded, draws_tips;
        std::vector<std::string> calls;
    };
    // Three ways to draw the same tip. Without a theme the tip sets its colours, fills the box,
    // writes the lines and ends with the outline. With a loaded theme the outline is left out.
    // When the theme draws the tip's background, it replaces the fill, the colours and the
    // outline, and just the text follows.
    const Case cases[] = {
        {"no theme drawing", false, false,
         {"foreground 65535,65535,53199", "fill 0,0," + box, "foreground 0,0,0", first, second,
          "outline 0,0," + box}},
        {"controls drawn through the theme", true, false,
         {"foreground 65535,65535,53199", "fill 0,0," + box, "foreground 0,0,0", first, second}},
        {"the theme draws tips", false, true, {"theme 0,0," + box, first, second}},
    };
    for (const Case& c : cases) {
        theme.loaded = c.loaded;
        theme.draws_tips = c.draws_tips;
        // A new context for each row, so the recorded calls are those of a single Render.
        TipContext context;
        m_tip->Render(&context, {0, 0, 100, 100});
        EXPECT_EQ(context.calls, c.calls) << c.what;
    }
    // The theme is a local object, so the global must be put back before the test returns. The
    // loop above uses EXPECT and not ASSERT, so a failed row does not skip this line.
    g_theme = saved;
}

} // namespace
