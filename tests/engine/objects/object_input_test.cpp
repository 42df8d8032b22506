// The object base's input over real objects: the key messages a press gives in order, timed
// messages with the idle timer and the command run when nothing handled a timed message, menus, the
// mouse and keyboard focus when objects appear and vanish, and the placement of rectangles.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The key messages a script can get; each handler logs its message and parameter and passes it,
// except the one a case lets take the key.
const char* const kKeyMessages[] = {"rawKeyDown", "rawKeyUp", "functionKey",    "help",         "tabKey",
                                    "returnKey",  "enterKey", "escapeKey",      "arrowKey",     "deleteKey",
                                    "cutKey",     "undoKey",  "backspaceKey",   "copyKey",      "pasteKey",
                                    "keyDown",    "keyUp",    "commandKeyDown", "optionKeyDown"};

// Runs the input code on a plain object that carries the scripts under test. The stack and card
// above it have no scripts, so whatever reaches the log comes from that object.
class ObjectInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Names are needed by the result variable and by the engine objects, so they are created
        // first and released at the very end of TearDown.
        ASSERT_TRUE(ZtEngineCreateNames());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtTestClearLog();
        m_stack = new ZtStack;
        m_card = new ZtCard;
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
        // Sets the owner without adding the object to the card. That is enough for messages and
        // for lookups that go upwards.
        m_object.SetOwner(m_card);
        // The idle test shows that another tool holds idle back, so every test starts from this
        // one.
        g_tool = 1;
        g_modifierState = 0;
        g_emacsKeyBindings = false;
        g_screen = &m_screen;
        g_dispatcher = &m_dispatcher;
    }
    void TearDown() override
    {
        // The object is a member and outlives TearDown, so its script is emptied here while the
        // names still exist.
        m_object.SetScriptText(kZtEmptyString);
        // Removing index 0 shifts the rest down, so the loop ends when the queue is empty. It has
        // to run before the names are released.
        while (m_screen.GetPendingMessageCount() > 0)
            m_screen.RemovePendingMessageAt(0, true);
        g_screen = nullptr;
        g_dispatcher = nullptr;
        m_dispatcher.Close();
        ZtTestClearLog();
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        g_lockMessages = false;
        g_exitToTop = false;
        // The tests of the quit command and of failing handlers leave process-wide state behind,
        // which must not reach the next test.
        g_quitRequested = 0;
        g_modifierState = 0;
        g_emacsKeyBindings = false;
        g_defaultStack = nullptr;
        g_errorDialogObject = nullptr;
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    void SetScript(const std::string& text)
    {
        ZtStringRef script = ZtTestString(text.c_str());
        m_object.SetScriptText(script);
        ZtValueRelease(script);
    }
    // A handler for every key message; `taker` handles its message instead of passing it.
    void LogKeys(const char* taker)
    {
        // For tabKey this writes a handler that logs "tabKey " and its parameter and then passes
        // the message. A message without a parameter therefore shows up with a trailing space.
        std::string script;
        for (const char* name : kKeyMessages) {
            script += std::string("on ") + name + " p\nput \"" + name + " \" & p & cr after $log\n";
            // Without the pass line the message counts as handled, which stops the messages that
            // would have followed it.
            if (taker == nullptr || std::string(taker) != name) script += std::string("pass ") + name + "\n";
            script += std::string("end ") + name + "\n";
        }
        SetScript(script);
    }
    // Counts over the whole screen, whichever object a message is meant for, and ignores case in
    // the name.
    uint32_t PendingCount(ZtNameRef name) const
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < m_screen.GetPendingMessageCount(); ++i)
            if (ZtNameIsEqualToCaseless(m_screen.GetPendingMessage(i).name, name)) ++count;
        return count;
    }

    ZtScreen m_screen;
    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    ZtObject m_object;
};

TEST_F(ObjectInputTest, KeysGiveTheirMessagesInOrder)
{
    // Each row starts with rawKeyDown and the key code in decimal, so 0xFF08 appears as 65288. The
    // function key number counts from 0xFFBE: that key gives 1, and 0xFFC2, four higher, gives 5.
    const struct
    {
        const char* text;
        uint32_t key;
        // In the rows, 2 brings commandKeyDown and 4 brings optionKeyDown, or undoKey with 0xFF08.
        // With 1, 0xFFFF cuts instead of deleting and 0xFF63 pastes.
        uint16_t modifiers;
        // The two rows for "c" differ in this flag alone: with it set, copyKey no longer follows
        // commandKeyDown.
        bool emacs;
        // The message whose handler keeps it. Taking functionKey, for example, means that help is
        // never sent.
        const char* taker;
        // False wherever all the handlers pass the message on, even though they ran and logged it.
        bool handled;
        std::vector<std::string> log;
    } kCases[] = {
        {"", 0xFFFF, 1, false, nullptr, false, {"rawKeyDown 65535", "cutKey "}},
        {"", 0xFFFF, 0, false, nullptr, false, {"rawKeyDown 65535", "deleteKey "}},
        {"", 0xFF08, 4, false, nullptr, false, {"rawKeyDown 65288", "undoKey "}},
        {"", 0xFF08, 0, false, nullptr, false, {"rawKeyDown 65288", "backspaceKey "}},
        {"c", 'c', 2, false, nullptr, false, {"rawKeyDown 99", "commandKeyDown c", "copyKey "}},
        {"c", 'c', 2, true, nullptr, false, {"rawKeyDown 99", "commandKeyDown c"}},
        {"c", 'c', 2, false, "commandKeyDown", true, {"rawKeyDown 99", "commandKeyDown c"}},
        {"V", 'V', 2, false, nullptr, false, {"rawKeyDown 86", "commandKeyDown V", "pasteKey "}},
        {"a", 'a', 4, false, nullptr, false, {"rawKeyDown 97", "optionKeyDown a"}},
        {"a", 'a', 0, false, nullptr, false, {"rawKeyDown 97", "keyDown a"}},
        {"a", 'a', 0, false, "rawKeyDown", true, {"rawKeyDown 97"}},
        {"", 0xFFBE, 0, false, nullptr, false, {"rawKeyDown 65470", "functionKey 1", "help "}},
        {"", 0xFFBE, 0, false, "functionKey", true, {"rawKeyDown 65470", "functionKey 1"}},
        {"", 0xFFC2, 2, false, nullptr, false, {"rawKeyDown 65474", "functionKey 5", "commandKeyDown 65474"}},
        {"", 0xFF09, 0, false, nullptr, false, {"rawKeyDown 65289", "tabKey "}},
        {"", 0xFF0D, 0, false, "returnKey", true, {"rawKeyDown 65293", "returnKey "}},
        {"", 0xFF8D, 0, false, nullptr, false, {"rawKeyDown 65421", "enterKey "}},
        {"", 0xFF1B, 0, false, nullptr, false, {"rawKeyDown 65307", "escapeKey "}},
        {"", 0xFF52, 0, false, nullptr, false, {"rawKeyDown 65362", "arrowKey up"}},
        {"", 0xFF63, 2, false, nullptr, false, {"rawKeyDown 65379", "copyKey "}},
        {"", 0xFF63, 1, false, nullptr, false, {"rawKeyDown 65379", "pasteKey "}},
        {"", 0xFF63, 0, false, nullptr, false, {"rawKeyDown 65379"}},
        {"", 0x1004FF03, 0, false, nullptr, false, {"rawKeyDown 268762883", "cutKey "}},
        {"", 0x1004FF6A, 0, false, nullptr, false, {"rawKeyDown 268762986", "help "}},
    };
    for (const auto& c : kCases) {
        // The script depends on the taker, so it is rebuilt for each row, and the log is cleared
        // after that.
        LogKeys(c.taker);
        ZtTestClearLog();
        g_modifierState = c.modifiers;
        g_emacsKeyBindings = c.emacs;
        ZtStringRef text = ZtTestString(c.text);
        EXPECT_EQ(m_object.KeyDown(text, c.key), c.handled) << c.key;
        ZtValueRelease(text);
        // The full list is compared, so an extra message or a wrong order fails as well as a
        // missing one.
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.key << " " << c.modifiers;
    }
}

TEST_F(ObjectInputTest, KeyUpSendsKeyUpOnlyForPrintableKeys)
{
    // Having text is not enough: the characters 1 and 127 come with text but are control
    // characters, so they get rawKeyUp alone, like the arrow key without text.
    const struct
    {
        const char* text;
        uint32_t key;
        std::vector<std::string> log;
    } kCases[] = {
        {"a", 'a', {"rawKeyUp 97", "keyUp a"}},
        {"", 0xFF51, {"rawKeyUp 65361"}},
        {"\x01", 1, {"rawKeyUp 1"}},
        {"\x7f", 127, {"rawKeyUp 127"}},
    };
    LogKeys(nullptr);
    for (const auto& c : kCases) {
        ZtTestClearLog();
        ZtStringRef text = ZtTestString(c.text);
        // Every handler passes its message, so the key is never reported as handled.
        EXPECT_FALSE(m_object.KeyUp(text, c.key));
        ZtValueRelease(text);
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.key;
    }
}

TEST_F(ObjectInputTest, IdleIsQueuedAgainUntilItsHandlerFails)
{
    g_idleRate = 200;
    SetScript("on idle\nput \"idle\" & cr after $log\nend idle\n");
    m_object.Open();
    m_object.MessageIfHandled(kZtHandlerPresenceIdle, g_nameIdle); // compiles the script
    ZtTestClearLog();
    // Calls the timer directly instead of waiting for the idle rate to elapse.
    m_object.Timer(g_nameIdle, nullptr);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"idle"}));
    // The handler ran without an error, so the timer put exactly one new idle message in the
    // queue.
    EXPECT_EQ(PendingCount(g_nameIdle), 1u);
    // Under another tool (in effect in a stack open for editing) idle goes nowhere and stops.
    m_screen.CancelMessages(&m_object, g_nameIdle, nullptr);
    m_stack->OpenWithMode(m_stack->GetRect(), 1);
    // Cancelled once more after the stack opens, so the count below can come only from the Timer
    // call.
    m_screen.CancelMessages(&m_object, g_nameIdle, nullptr);
    g_tool = 3;
    m_object.Timer(g_nameIdle, nullptr);
    EXPECT_EQ(PendingCount(g_nameIdle), 0u);
    g_tool = 1;

    // Dividing by zero compiles but fails when it runs, which is the failure wanted here.
    SetScript("on idle\nget 1 / 0\nend idle\n");
    // The unrelated name gets the script compiled without running the idle handler too early.
    m_object.MessageIfHandled(kZtHandlerPresenceIdle, ZtNAME("nothing"));
    m_screen.CancelMessages(&m_object, g_nameIdle, nullptr); // the compile queued one
    m_object.Timer(g_nameIdle, nullptr);
    EXPECT_EQ(PendingCount(g_nameIdle), 0u) << "a failing idle handler stops the timer";
    // The failure is reported through a queued message, so nothing has to be shown during the
    // test.
    EXPECT_EQ(PendingCount(g_nameErrorDialog), 1u);
    m_object.Close();
}

TEST_F(ObjectInputTest, AnUnhandledTimedMessageRunsAsACommandOnlyWhenSafe)
{
    // The shared end of two scripts. The line put before it makes the handler private or public,
    // and that alone decides whether it runs.
    const char* const kLogIt = "put \"ran\" & cr after $log\nend logIt\n";
    const struct
    {
        // An empty script leaves the message unhandled, so it is tried as a command. The whole
        // name must be the command: "quit 3" and "quit;quit" do nothing. Locked messages do not
        // hold quit back.
        std::string script;
        const char* name;
        const char* parameter;
        bool locked;
        bool quits;
        bool logs;
    } kCases[] = {
        {"", "quit", nullptr, false, true, false},
        {"", "quit", nullptr, true, true, false},
        // The parameter is a value that never becomes script text: quit 7 runs as quit with 7, and
        // text that would be two statements is only a code that does not read as a number.
        {"", "quit", "7", false, true, false},
        {"", "quit", "0; quit 3", false, false, false},
        {"", "quit;quit", nullptr, false, false, false},
        {"", "quit 3", nullptr, false, false, false},
        // A private handler is what the command would reach: it runs nothing.
        {std::string("private command logIt\n") + kLogIt, "logIt", nullptr, false, false, false},
        {std::string("on logIt\n") + kLogIt, "logIt", nullptr, false, false, true},
    };
    for (const auto& c : kCases) {
        SetScript(c.script);
        ZtTestClearLog();
        // A row that quits leaves these flags set, and the next row would then look as if it had
        // quit too.
        g_quitRequested = 0;
        g_exitToTop = false;
        g_lockMessages = c.locked;
        ZtParameter* parameters = c.parameter != nullptr ? ZtTestValueParameters({c.parameter}) : nullptr;
        ZtNameRef name = nullptr;
        ZtStringRef text = ZtTestString(c.name);
        ASSERT_TRUE(ZtNameCreate(text, name));
        // The timer gets the name and the parameters separately, as it would from the queue.
        m_object.Timer(name, parameters);
        ZtValueRelease(name);
        ZtValueRelease(text);
        // The parameters are still the test's own after the call, so it deletes them; deleting
        // null is harmless for rows without any.
        delete parameters;
        g_lockMessages = false;
        g_exitToTop = false;
        EXPECT_EQ(g_quitRequested != 0, c.quits) << c.script << c.name;
        if (c.quits) {
            // Checked only after a quit, because the exit code is not reset between rows and could
            // be left from an earlier one.
            EXPECT_EQ(g_exitCode, c.parameter != nullptr ? 7 : 0) << c.name;
        }
        EXPECT_EQ(ZtTestLoggedValues().size(), c.logs ? 1u : 0u) << c.script << c.name;
    }
}

TEST_F(ObjectInputTest, MessagesIfHandledGoOnlyWhereAHandlerWaits)
{
    SetScript("on resizeControl\nput \"resized\" & cr after $log\nend resizeControl\n");
    // Both calls return 1, whether or not a handler ran, so the log is what tells them apart: no
    // handler exists for openControl, and nothing is logged.
    EXPECT_EQ(m_object.MessageIfHandled(kZtHandlerPresenceOpenControl, ZtNAME("openControl")), 1u);
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    EXPECT_EQ(m_object.MessageIfHandled(kZtHandlerPresenceResizeControl, ZtNAME("resizeControl")), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"resized"}));
}

TEST_F(ObjectInputTest, MenusOpenTrackAndClose)
{
    ZtStack menu;
    // The menu is a local stack that is given the dispatcher as its owner and is not added to its
    // main stacks.
    menu.SetOwner(&m_dispatcher);
    ASSERT_TRUE(m_object.OpenMenu(&menu));
    EXPECT_FALSE(m_object.OpenMenu(&menu)) << "one menu at a time";
    // An open menu is recorded in three globals and in the dispatcher. They are set together, and
    // the checks after Escape make sure that all of them are cleared.
    EXPECT_EQ(g_openMenu, &menu);
    EXPECT_EQ(g_menuObject, &m_object);
    EXPECT_EQ(g_menuDepth, 1u);
    EXPECT_EQ(m_dispatcher.GetMenuOwner(), &m_object);
    // A release within the drag distance of where the menu opened keeps it open.
    g_mouseStack = m_stack;
    // Three pixels off in both directions still counts as a click in place. The release is
    // reported as handled although the menu stays open.
    g_mousePosition = {int16_t(g_menuOpenPoint.x + 3), int16_t(g_menuOpenPoint.y - 3)};
    EXPECT_TRUE(m_object.MouseUp(1, false));
    EXPECT_EQ(g_openMenu, &menu);
    // Escape closes it.
    LogKeys(nullptr);
    ZtStringRef empty = ZtTestString("");
    // The object's own escapeKey handler passes the key, which gives false when no menu is open.
    // True here shows that the menu used the key.
    EXPECT_TRUE(m_object.KeyDown(empty, 0xFF1B));
    ZtValueRelease(empty);
    EXPECT_EQ(g_openMenu, nullptr);
    EXPECT_EQ(g_menuObject, nullptr);
    EXPECT_EQ(g_menuDepth, 0u);
    EXPECT_EQ(m_dispatcher.GetMenuOwner(), nullptr);
    EXPECT_EQ(m_object.GetState() & kZtObjectStateMenuPopped, 0u);
    // A release further away picks from the menu and closes it.
    ASSERT_TRUE(m_object.OpenMenu(&menu));
    // Four pixels on one axis alone are enough to count as a real drag.
    g_mousePosition = {int16_t(g_menuOpenPoint.x + 4), g_menuOpenPoint.y};
    EXPECT_TRUE(m_object.MouseUp(1, false));
    EXPECT_EQ(g_openMenu, nullptr);
    EXPECT_FALSE(m_object.MouseUp(1, false)) << "without a menu the release is not the base's";
    g_mouseStack = nullptr;
}

TEST_F(ObjectInputTest, ObjectsAppearingOrVanishingUnderTheMouseTakeOrGiveUpTheMouse)
{
    // One row for each way the mouse can change hands: whether the button had it, whether it is
    // visible afterwards, where the pointer is, and who should have it in the end.
    struct Case
    {
        // Whether the button has the mouse before, whether it is visible after, and where the mouse is.
        bool had_mouse;
        bool visible;
        ZtPoint mouse;
        bool has_mouse;
    };
    // The button covers x from 20 to 60 and y from 20 to 50, so {25, 25} lies inside it and {5, 5}
    // outside.
    const Case kCases[] = {
        {false, true, {25, 25}, true},
        {false, true, {5, 5}, false},
        {true, false, {25, 25}, false},
        // An object that vanishes away from the mouse, or appears hidden, changes nothing.
        {true, true, {25, 25}, true},
        {false, false, {25, 25}, false},
    };
    // TearDown does not touch these two globals, so the test puts them back itself.
    ZtStack* saved_mouse_stack = g_mouseStack;
    ZtPoint saved_mouse = g_mousePosition;
    m_card->Open();
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        auto* button = new ZtButton;
        button->StoreId(2001);
        button->SetOwner(m_card);
        button->SetRect({20, 20, 40, 30});
        // The control goes to the stack first and is then added to the card, where the mouse can
        // find it.
        m_stack->AppendControl(button);
        ASSERT_TRUE(m_card->AddObject(button));
        g_mouseStack = m_stack;
        g_mousePosition = c.mouse;
        // The button starts out visible exactly when it is meant to have the mouse, so the row can
        // then show or hide it.
        button->SetFlag(kZtObjectFlagVisible, c.had_mouse);
        if (c.had_mouse)
            m_card->MouseMove(c.mouse.x, c.mouse.y);
        else
            button->RecordMousePosition(30, 30); // seen inside before it went away

        // Confirms the starting point, as the checks after the change would mean nothing if the
        // button had not begun in the intended state.
        ASSERT_EQ(g_mouseControl == button, c.had_mouse);
        button->SetFlag(kZtObjectFlagVisible, c.visible);
        // Changing the flag and looking at the mouse again are separate steps; this call is the
        // one under test.
        button->RecheckMouseAfterVisibility();
        EXPECT_EQ(g_mouseControl == button, c.has_mouse);
        // The global and the card each keep track of the object under the mouse, and the two must
        // agree.
        EXPECT_EQ(m_card->GetMouseObject() == button, c.has_mouse);
        // A button without the mouse keeps no position inside it, so idle sends it no "mouseWithin".
        ZtPoint seen = button->GetLastMousePosition();
        if (!c.has_mouse) {
            EXPECT_FALSE(ZtUtilRectContainsPoint(button->GetRect(), seen.x, seen.y));
        }
        g_mouseStack = nullptr;
        // The card lets go of the button before it is deleted, so it keeps no pointer to it. The
        // next row can then use id 2001 again.
        m_card->RemoveChild(button);
        delete button;
    }
    m_card->Close();
    g_mouseStack = saved_mouse_stack;
    g_mousePosition = saved_mouse;
}

TEST_F(ObjectInputTest, AlignRectPlacesWithoutResizing)
{
    // Spans x from 100 to 150 and y from 200 to 240; the object placed against it is 20 wide and
    // 10 high.
    const ZtRectangle reference = {100, 200, 50, 40};
    // Horizontally, 1 ends at the left edge (100 - 20 = 80), 2 lines up the left edges, 3 centres
    // (100 + 30 / 2 = 115), 4 lines up the right edges (150 - 20 = 130) and 5 starts at the right
    // edge. Values 6 to 10 do the same vertically. Zero, or a value from the other axis, leaves
    // the position alone.
    const struct
    {
        uint32_t horizontal, vertical;
        int16_t x, y;
    } kCases[] = {
        {1, 6, 80, 190},   {2, 7, 100, 200}, {3, 8, 115, 215}, {4, 9, 130, 230},
        {5, 10, 150, 240}, {0, 0, 7, 9},     {6, 1, 7, 9},
    };
    for (const auto& c : kCases) {
        ZtObject object;
        object.SetRect({7, 9, 20, 10});
        object.AlignRect(reference, c.horizontal, c.vertical);
        ZtRectangle rect = object.GetRect();
        EXPECT_EQ(rect.x, c.x) << c.horizontal;
        EXPECT_EQ(rect.y, c.y) << c.vertical;
        EXPECT_EQ(rect.width, 20);
        EXPECT_EQ(rect.height, 10);
    }
}

TEST_F(ObjectInputTest, SelectabilityLooksUpToTheStack)
{
    // Stands between the object and the card, so there is an owner below the stack whose flag can
    // be tested.
    ZtObject group;
    group.SetOwner(m_card);
    m_object.SetOwner(&group);
    EXPECT_TRUE(m_object.IsSelectable(false));
    group.SetExtraFlagQuiet(kZtObjectExtraFlagCantSelect, true);
    // With true the owners' flags are ignored; with false a flag on the group is enough to refuse.
    EXPECT_TRUE(m_object.IsSelectable(true));
    EXPECT_FALSE(m_object.IsSelectable(false));
    m_stack->SetExtraFlagQuiet(kZtObjectExtraFlagCantSelect, true);
    // Cleared so that the stack's flag is the only one left on the way up.
    group.SetExtraFlagQuiet(kZtObjectExtraFlagCantSelect, false);
    EXPECT_TRUE(m_object.IsSelectable(false)) << "the stack's own flag does not count";
    // The group is a local and goes away when the test ends, so the object must stop pointing to
    // it first.
    m_object.SetOwner(m_card);
}

} // namespace
