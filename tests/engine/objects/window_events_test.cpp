// Window events through the dispatcher: routing to the stack or a popped-up menu's owner, close
// requests, drags over windows, the start of a drag with an in-process drag loop, and the end of a
// drag with text dropped on fields, including handlers that delete the objects taking part.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "tests/support/clipboard_double.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

using Log = std::vector<std::string>;

// Gathers the operations of the recording stacks, fields and menu owners in one sequence, so that
// tests can check the order across objects, such as "target dragDrop" before "source dragEnd".
// SetUp clears it, and tests clear it again after steps they don't want to check.
Log s_log;

std::string NameText(ZtNameRef name)
{
    return ZtTestText(ZtNameGetString(name));
}

// Logs every input operation as "<label> <operation>" and answers `takes_keys` for keys.
template <typename Base> class Recorder : public Base
{
public:
    // The move is logged before the hook runs. The drag tests use the hook to choose a destination
    // and an action, as a script's handler would during the move.
    bool MouseMove(int32_t x, int32_t y) override
    {
        Note("move " + std::to_string(x) + "," + std::to_string(y));
        if (on_move) on_move(x, y);
        return true;
    }
    bool MouseDown(uint16_t button) override { return Note("down " + std::to_string(button)); }
    bool MouseUp(uint16_t button, bool) override { return Note("up " + std::to_string(button)); }
    bool MouseDoubleDown(uint16_t button) override { return Note("doubledown " + std::to_string(button)); }
    bool MouseDoubleUp(uint16_t button) override { return Note("doubleup " + std::to_string(button)); }
    bool KeyDown(ZtStringRef text, uint32_t) override
    {
        Note("keydown " + ZtTestText(text));
        return takes_keys;
    }
    bool KeyUp(ZtStringRef text, uint32_t) override { return Note("keyup " + ZtTestText(text)); }
    void MouseLeave() override { Note("leave"); }
    // The recorded objects ask for drags themselves, wherever the pointer is.
    void BeginDrag() override { ZtObject::BeginDrag(); }
    void KeyboardFocus() override { Note("focus"); }
    void KeyboardUnfocus() override { Note("unfocus"); }
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        // Logged before the handler runs, because the handler may delete this object. Nothing of
        // the object is read after the handler returns. With no handler set the message counts as
        // not handled, which lets the default action go ahead.
        Note(NameText(name));
        return on_message ? on_message(name) : kZtExecStatusNotHandled;
    }

    // The result is true so that the one-line overrides above can report their event as handled by
    // returning it.
    bool Note(const std::string& what)
    {
        s_log.push_back(label + " " + what);
        return true;
    }

    std::string label;
    // False by default, so a test has to opt in before a key counts as used.
    bool takes_keys = false;
    std::function<void(int32_t, int32_t)> on_move;
    std::function<uint32_t(ZtNameRef)> on_message;
};

using RoutedStack = Recorder<ZtStack>;
using MenuOwner = Recorder<ZtObject>;

// A field over a plain string: a selection, the index under the mouse, and the edits of drag and
// drop with the undo step each leaves.
class DragField : public Recorder<ZtField>
{
public:
    // The range is half open: 0 to 5 in "hello world" is "hello", and start equal to end is an
    // insertion point.
    bool GetSelectionRange(uint32_t& r_start, uint32_t& r_end) override
    {
        r_start = start;
        r_end = end;
        return true;
    }
    void SelectRange(uint32_t from, uint32_t to) override
    {
        start = from;
        end = to;
    }
    bool LocateAtMouse(uint32_t& r_index) override
    {
        // The index is the one the test stored, whatever the pointer's position, so a drop's place
        // does not depend on text layout.
        r_index = mouse_index;
        return true;
    }
    // The ring's text, the ring deleted.
    static std::string TakeText(ZtParagraph* ring)
    {
        std::string taken;
        // Takes over the ring. The loop relies on Remove moving `ring` on to what is left and to
        // null after the last paragraph, so each paragraph is read before it is deleted.
        while (ring != nullptr) {
            ZtParagraph* paragraph = ring->Remove(ring);
            taken += ZtTestText(paragraph->GetText());
            delete paragraph;
        }
        return taken;
    }
    // Replaces the selection and records where the new text lies, without selecting it. Pasting
    // "hello" into "abcdef" with start and end at 3 gives "abchellodef" and a step from 3 to 8;
    // selecting that range is left to the caller.
    void PasteParagraphs(ZtParagraph* paragraphs) override
    {
        std::string pasted = TakeText(paragraphs);
        text.replace(start, end - start, pasted);
        Step(kZtFieldUndoStepPaste, start, start + uint32_t(pasted.size()));
    }
    // Moves the text within this field: the selection is taken out first, then the ring's text is
    // put in at the index.
    void DropParagraphs(ZtParagraph* ring, uint32_t index) override
    {
        std::string moved = TakeText(ring);
        text.erase(start, end - start);
        // The index was measured before the erase, so one behind the selection shifts left. In
        // "hello world" with 0 to 5 selected and a drop at 11, the erase leaves " world", the
        // index becomes 6, and the result is " worldhello" with a step from 6 to 11.
        if (index > start) index -= uint32_t(moved.size());
        text.insert(index, moved);
        Step(kZtFieldUndoStepMove, index, index + uint32_t(moved.size()));
    }
    // Records no step here, so the last paste or move stays the last undo step.
    void DeleteRangeWithUndo(uint32_t from, uint32_t to) override { text.erase(from, to - from); }
    // The range is filled in either way, but it counts just when the last edit was of the kind
    // asked for.
    bool GetLastUndoStep(uint32_t step, uint32_t& r_start, uint32_t& r_end) override
    {
        r_start = step_start;
        r_end = step_end;
        return step == last_step;
    }
    void LayerRedrawAll() override { ++redraws; }

    void Step(uint32_t step, uint32_t from, uint32_t to)
    {
        last_step = step;
        step_start = from;
        step_end = to;
    }

    std::string text;
    uint32_t start = 0, end = 0, mouse_index = 0;
    uint32_t last_step = 0, step_start = 0, step_end = 0;
    // Lets tests check that the field was redrawn when the drop position or the dragged text state
    // ended.
    int redraws = 0;
};

// The platform's drag loop runs in process: the test's loop answers the action.
class DragScreen : public ZtScreen
{
public:
    // Runs inside WindowBeginDrag, before that call returns, so the test's loop sees the
    // dispatcher in the middle of a drag. Without a loop it answers 0.
    uint32_t PerformDragDrop(ZtWindowRef window, uint32_t allowed, void*, ZtPoint) override
    {
        ++loops;
        return loop ? loop(window, allowed) : 0;
    }
    std::function<uint32_t(ZtWindowRef, uint32_t)> loop;
    // Tests check this count because expectations inside a loop that never ran would pass
    // unnoticed.
    int loops = 0;
};

// Turns a number into a handle that serves just to tell windows apart. In these tests 0x1000 is
// the first stack's window, 0x2000 the second's, and 0x9000 belongs to no stack.
ZtWindowRef Window(uintptr_t token)
{
    return reinterpret_cast<ZtWindowRef>(token);
}

// Sets up a dispatcher with two stacks, each with a card and a made-up window, and points the
// engine's globals at the fixture's own members. The dispatcher holds the stacks, while the
// fixture owns the fields.
class WindowEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names have to exist before the result variable, which is created under one of them.
        // The globals are then set before the stacks are made.
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtTestClearLog();
        s_log.clear();
        g_dispatcher = &m_dispatcher;
        g_screen = &m_screen;
        g_openStacks = &m_open_stacks;
        g_dragboard = &m_dragboard;
        g_modifierState = 0;
        g_dragAction = 0;
        // The same value a mouse press resets it to, so a drag that starts without a press allows
        // the same actions.
        g_allowedDragActions = 2;
        m_first = AddStack("first", 0x1000);
        m_second = AddStack("second", 0x2000);
    }
    void TearDown() override
    {
        // Fields go first, while the cards that own them still exist, since closing the dispatcher
        // comes next. Slots emptied by DeleteField are null, and deleting null does nothing.
        for (DragField*& field : m_fields) {
            delete field;
            field = nullptr;
        }
        m_dispatcher.Close();
        ZtDeletionPoolFinalize();
        ZtEngineFreeScriptRings();
        g_dragboard = nullptr;
        g_openStacks = nullptr;
        g_screen = nullptr;
        g_dispatcher = nullptr;
        // Tests leave these globals pointing at stacks and fields that are now gone; the next test
        // must not start with them.
        g_mouseStack = nullptr;
        g_defaultStack = nullptr;
        g_dragSource = g_dragDestination = nullptr;
        g_dropField = nullptr;
        g_modifierState = 0;
        ZtExecErrors.Clear();
        ZtTestClearLog();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        // Last, after the objects and the result variable that use names have been released.
        ZtEngineReleaseNames();
    }
    RoutedStack* AddStack(const char* label, uintptr_t window)
    {
        auto* stack = new RoutedStack;
        stack->label = label;
        stack->SetWindow(Window(window));
        stack->AppendCard(new ZtCard);
        // From here the stack belongs to the dispatcher. A test that wants it gone early uses
        // DestroyStack and not delete.
        m_dispatcher.AddMainStack(stack);
        return stack;
    }
    // A field on the stack's card, owned by the test.
    DragField* AddField(RoutedStack* stack, const char* label, const char* text)
    {
        auto* field = new DragField;
        field->label = label;
        field->text = text;
        // The card becomes the field's owner without taking over its deletion; that stays with
        // m_fields.
        field->SetOwner(stack->GetCard());
        m_fields.push_back(field);
        return field;
    }
public:
    // Deletes a field before the test ends, also from within one of its own handlers. It is public
    // because handlers call it through a WindowEvents pointer, which a derived test class could
    // not do with a protected method.
    void DeleteField(DragField* field)
    {
        // The slot is emptied before the delete so that TearDown does not delete the field a
        // second time.
        for (auto& slot : m_fields)
            if (slot == field) slot = nullptr;
        delete field;
    }
    ZtDispatcher m_dispatcher;
    DragScreen m_screen;
    ZtStackList m_open_stacks;
    ZtTestClipboard m_dragboard;
    RoutedStack* m_first = nullptr;
    RoutedStack* m_second = nullptr;
    std::vector<DragField*> m_fields;
};

TEST_F(WindowEvents, InputGoesToTheWindowsStackOrToTheMenuOwnerFromAnyWindow)
{
    MenuOwner owner;
    owner.label = "owner";
    ZtStringRef a = ZtTestString("a");
    // Each event is sent once without a menu owner and once with one. Mouse and key events switch
    // to the owner, while focus events stay with the window's stack. Since the events name the
    // second window, one sent to the first stack by mistake would show in the log.
    struct Case
    {
        const char* what;
        std::function<void()> event;
        Log to_stack, to_owner;
    };
    const Case cases[] = {
        {"move", [&] { m_dispatcher.WindowMouseMove(Window(0x2000), 5, 6); }, {"second move 5,6"},
         {"owner move 5,6"}},
        {"down", [&] { m_dispatcher.WindowMouseDown(Window(0x2000), 1); }, {"second down 1"}, {"owner down 1"}},
        {"up", [&] { m_dispatcher.WindowMouseUp(Window(0x2000), 3); }, {"second up 3"}, {"owner up 3"}},
        {"double down", [&] { m_dispatcher.WindowMouseDoubleDown(Window(0x2000), 1); }, {"second doubledown 1"},
         {"owner doubledown 1"}},
        {"double up", [&] { m_dispatcher.WindowMouseDoubleUp(Window(0x2000), 1); }, {"second doubleup 1"},
         {"owner doubleup 1"}},
        {"key down", [&] { m_dispatcher.WindowKeyDown(Window(0x2000), 0, a, 'a'); }, {"second keydown a"},
         {"owner keydown a"}},
        {"key up", [&] { m_dispatcher.WindowKeyUp(Window(0x2000), a, 'a'); }, {"second keyup a"},
         {"owner keyup a"}},
        {"focus", [&] { m_dispatcher.WindowFocus(Window(0x2000)); }, {"second focus"}, {"second focus"}},
        {"unfocus", [&] { m_dispatcher.WindowUnfocus(Window(0x2000)); }, {"second unfocus"}, {"second unfocus"}},
        // A window no stack owns: nothing at all, menu or not.
        {"stray", [&] { m_dispatcher.WindowMouseDown(Window(0x9000), 1); }, {}, {}},
    };
    for (const Case& c : cases) {
        for (bool with_owner : {false, true}) {
            // Set anew for each run, so the run without a menu does not inherit the owner of the
            // one before.
            m_dispatcher.SetMenuOwner(with_owner ? &owner : nullptr);
            s_log.clear();
            c.event();
            EXPECT_EQ(s_log, with_owner ? c.to_owner : c.to_stack) << c.what << (with_owner ? " (menu)" : "");
        }
    }
    // The owner is a local of this test and must not stay known to the dispatcher, which outlives
    // it.
    m_dispatcher.SetMenuOwner(nullptr);
    ZtValueRelease(a);
}

TEST_F(WindowEvents, AKeyIsUsedOnlyWhenTheStackOrTheMenuOwnerTakesIt)
{
    ZtStringRef a = ZtTestString("a");
    EXPECT_FALSE(m_dispatcher.WindowKeyDown(Window(0x1000), 0, a, 'a'));
    // Alt held: the accelerators of the open stacks are asked too, and none takes the key.
    EXPECT_FALSE(m_dispatcher.WindowKeyDown(Window(0x1000), 4, a, 'a'));
    // The same key with the same modifiers is now reported as used, so the answer comes from the
    // stack. The key for the unowned window after it stays unused even though this stack would
    // take it.
    m_first->takes_keys = true;
    EXPECT_TRUE(m_dispatcher.WindowKeyDown(Window(0x1000), 4, a, 'a'));
    EXPECT_FALSE(m_dispatcher.WindowKeyDown(Window(0x9000), 0, a, 'a'));
    ZtValueRelease(a);
}

TEST_F(WindowEvents, APressResetsTheDragSettingsUnlessADragFromHereRuns)
{
    // The values differ from the defaults, so that the reset shows: the action goes from 1 to 0,
    // the allowed actions from 3 to 2 and the image from 77 to 0. The data on the drag board is
    // dropped as well.
    g_dragAction = 1;
    g_allowedDragActions = 3;
    g_dragImageId = 77;
    g_dragImageOffset = {4, 5};
    m_dragboard.SetText("x");
    m_dispatcher.WindowMouseDown(Window(0x1000), 1);
    EXPECT_EQ(g_dragAction, 0u);
    EXPECT_EQ(g_allowedDragActions, 2u);
    EXPECT_EQ(g_dragImageId, 0u);
    EXPECT_EQ(g_dragImageOffset.x, 0);
    EXPECT_TRUE(m_dragboard.IsEmpty());

    // During a drag from here the settings stay.
    m_dragboard.SetText("x");
    // The press arrives while WindowBeginDrag is waiting for the loop. A reset at that point would
    // take away the data and the action of the running drag.
    m_screen.loop = [&](ZtWindowRef, uint32_t) {
        g_dragAction = 1;
        m_dispatcher.WindowMouseDown(Window(0x1000), 1);
        EXPECT_EQ(g_dragAction, 1u);
        EXPECT_FALSE(m_dragboard.IsEmpty());
        return 0u;
    };
    m_dispatcher.WindowBeginDrag(Window(0x1000));
    // Proves that the expectations in the loop were reached.
    EXPECT_EQ(m_screen.loops, 1);
}

// Close requests go through the card's real script.
TEST_F(WindowEvents, ACloseRequestClosesTheStackUnlessTheCardKeepsIt)
{
    struct Case
    {
        const char* script;
        bool stays_open;
    };
    // With no handler the stack closes. A handler that takes the request keeps it open, and one
    // that passes it on lets it close after all.
    const Case cases[] = {
        {"", false},
        {"on closeStackRequest\nput \"asked\" & cr after $log\nend closeStackRequest\n", true},
        {"on closeStackRequest\nput \"asked\" & cr after $log\npass closeStackRequest\nend closeStackRequest\n",
         false},
    };
    for (const Case& c : cases) {
        auto* stack = new ZtStack;
        stack->AppendCard(new ZtCard);
        m_dispatcher.AddMainStack(stack);
        // Opened for real, unlike the fixture's stacks, because the test checks IsOpen and needs
        // the window the stack got.
        ASSERT_EQ(stack->OpenWithMode({0, 0, 100, 100}, 3), 1u);
        ZtWindowRef window = stack->GetWindow();
        ASSERT_NE(window, nullptr);
        ZtStringRef script = ZtTestString(c.script);
        stack->GetCard()->SetScriptText(script);
        ZtValueRelease(script);
        ZtTestClearLog();
        m_dispatcher.WindowClose(window, 0);
        EXPECT_EQ(stack->IsOpen(), c.stays_open) << c.script;
        // The handler ran exactly once where there is one; an empty script logs nothing.
        EXPECT_EQ(ZtTestLoggedValues(), c.script[0] != 0 ? Log{"asked"} : Log{}) << c.script;
        // Closes the stack the card kept open, so that no window is left for the next case.
        stack->Close();
    }
}

// A card whose "closeStackRequest" handler deletes its own stack, as "delete stack" and the main
// loop's freeing would between statements.
class SelfDestroyingCard : public ZtCard
{
public:
    uint32_t Message(ZtNameRef name, ZtParameter*, bool, bool, bool) override
    {
        if (name != g_nameCloseStackRequest) return kZtExecStatusNotHandled;
        // Both pointers are fetched before the stack is destroyed, as this card goes with it.
        // After that the method touches no member and just returns.
        ZtDispatcher* dispatcher = g_dispatcher;
        ZtStack* stack = GetStack();
        dispatcher->DestroyStack(stack);
        // "Not handled" would normally let the close go on, so the dispatcher has to notice for
        // itself that the stack is gone.
        return kZtExecStatusNotHandled;
    }
};

TEST_F(WindowEvents, ACloseRequestWhoseHandlerDeletesTheStackEndsThere)
{
    auto* stack = new RoutedStack;
    stack->label = "doomed";
    stack->SetWindow(Window(0x3000));
    stack->AppendCard(new SelfDestroyingCard);
    m_dispatcher.AddMainStack(stack);
    m_dispatcher.WindowClose(Window(0x3000), 0);
    // Looked up by window, because the stack pointer may no longer be used.
    EXPECT_EQ(m_dispatcher.FindStackByWindow(Window(0x3000)), nullptr);
    EXPECT_EQ(s_log, Log{}) << "the deleted stack is not asked to unfocus or close";
}

TEST_F(WindowEvents, ADragOverWindowsMovesOncePerNewPointAndLeavesTheStackItLeft)
{
    // The pointer was last over the first stack, so entering the second window has to send the
    // first one a leave.
    g_mouseStack = m_first;
    m_dispatcher.DragEnter(Window(0x2000));
    EXPECT_TRUE(m_dispatcher.IsDragging());
    EXPECT_EQ(g_mouseStack, m_second);
    EXPECT_EQ(m_dragboard.pulls, 1);

    g_dragAction = 2;
    // Both calls return the current action, though the second, at the same point, sends no move.
    EXPECT_EQ(m_dispatcher.DragMove(Window(0x2000), 10, 20), 2u);
    EXPECT_EQ(m_dispatcher.DragMove(Window(0x2000), 10, 20), 2u);
    // A changed modifier sends a move at the same point again, since it can change the action. Of
    // the four calls to DragMove three reach the stack: the first, the one after this change, and
    // the one at 11,20.
    g_modifierState = 1;
    m_dispatcher.DragMove(Window(0x2000), 10, 20);
    m_dispatcher.DragMove(Window(0x2000), 11, 20);
    EXPECT_EQ(g_mousePosition.x, 11);
    m_dispatcher.DragLeave(Window(0x2000));
    EXPECT_EQ(s_log, (Log{"first leave", "second move 10,20", "second move 10,20", "second move 11,20",
                          "second leave"}));
    EXPECT_EQ(g_mouseStack, nullptr);
    EXPECT_FALSE(m_dispatcher.IsDragging());
    EXPECT_EQ(m_dragboard.resets, 1);

    // Entering again starts with a move even at the last point.
    s_log.clear();
    // Leaving made the dispatcher forget the last point; otherwise the move at 11,20 would be
    // taken for a repeat.
    m_dispatcher.DragEnter(Window(0x2000));
    m_dispatcher.DragMove(Window(0x2000), 11, 20);
    EXPECT_EQ(s_log, Log{"second move 11,20"});
}

TEST_F(WindowEvents, ADragStartsOnlyWhenTheRequesterPutDataOnTheDragBoard)
{
    for (bool with_data : {false, true}) {
        s_log.clear();
        m_screen.loops = 0;
        // The data is placed before the request, standing in for a "dragStart" handler that would
        // put it there.
        if (with_data) m_dragboard.SetText("payload");
        m_screen.loop = [&](ZtWindowRef window, uint32_t allowed) {
            EXPECT_EQ(window, Window(0x1000));
            EXPECT_EQ(allowed, 2u);
            EXPECT_TRUE(m_dispatcher.IsDragSource());
            EXPECT_EQ(g_dragSource, m_first);
            return 0u;
        };
        m_dispatcher.WindowBeginDrag(Window(0x1000));
        // Without data the request ends after "dragStart": the loop is not run, and neither a
        // leave nor "dragEnd" is sent. The state checked below must be clear in both runs.
        EXPECT_EQ(m_screen.loops, with_data ? 1 : 0);
        // A drag that ends outside every window: "dragEnd" once, from the end of the loop.
        EXPECT_EQ(s_log, with_data ? (Log{"first dragStart", "first leave", "first dragEnd"}) : Log{"first dragStart"});
        EXPECT_FALSE(m_dispatcher.IsDragSource());
        EXPECT_EQ(g_dragSource, nullptr);
        EXPECT_EQ(g_dragStartObject, nullptr);
        EXPECT_TRUE(m_dragboard.IsEmpty());
    }
}

TEST_F(WindowEvents, ASourceStackDeletedDuringTheDragLoopEndsTheDragCleanly)
{
    m_dragboard.SetText("payload");
    m_screen.loop = [&](ZtWindowRef, uint32_t) {
        // Deletes the stack that is the drag's source while WindowBeginDrag is still on the call
        // stack.
        m_dispatcher.DestroyStack(m_first);
        m_first = nullptr;
        // Reports an action as done, yet no "dragEnd" may follow, since its receiver is gone. The
        // log therefore stops at the leave.
        return 1u;
    };
    m_dispatcher.WindowBeginDrag(Window(0x1000));
    EXPECT_EQ(g_dragSource, nullptr);
    EXPECT_FALSE(m_dispatcher.IsDragSource());
    EXPECT_EQ(s_log, (Log{"first dragStart", "first leave"}));
}

// A drag of text out of `source` dropped through the second window's stack, whose move makes
// `destination` the drag destination with the action.
class TextDrops : public WindowEvents
{
protected:
    // Plays a whole drop: enter, one move that picks the destination, the drop itself and then the
    // end of the loop. The destination may be null for a drop that nothing takes.
    void Drop(ZtObject* destination, uint32_t action, uint32_t index)
    {
        m_second->on_move = [=](int32_t, int32_t) {
            g_dragDestination = destination;
            g_dragAction = action;
            // The null check comes first, and the cast is made just for objects of type 59, so
            // another kind of object is never treated as a DragField.
            if (destination != nullptr && destination->GetType() == 59) {
                destination->SetState(kZtFieldStateShowsDropPosition, true);
                static_cast<DragField*>(destination)->mouse_index = index;
            }
        };
        m_dispatcher.DragEnter(Window(0x2000));
        m_dispatcher.DragMove(Window(0x2000), 5, 5);
        // Drops the lines of the enter and the move; the tests compare what the drop and the end
        // of the drag send.
        s_log.clear();
        // Kept in a member because it must be read before FinishDrop, while the tests check it
        // after Drop returns.
        m_result = m_dispatcher.DragDrop(Window(0x2000));
        // The end of the platform's loop follows.
        m_dispatcher.FinishDrop(true);
    }
    // Puts a field into the state of a running text drag without going through WindowBeginDrag:
    // selection, state, drag source and board must agree with each other.
    DragField* Source(const char* text, uint32_t start, uint32_t end)
    {
        DragField* field = AddField(m_first, "source", text);
        field->SelectRange(start, end);
        field->SetState(kZtFieldStateDraggingText, true);
        g_dragSource = field;
        // The second argument of substr is a length, so the range 0 to 5 of "hello world" puts
        // "hello" on the board.
        m_dragboard.SetText(std::string(text).substr(start, end - start));
        return field;
    }
    uint32_t m_result = 0;
};

TEST_F(TextDrops, TextDraggedToAnotherFieldIsInsertedThereAndMovedOrCopied)
{
    struct Case
    {
        uint32_t action;
        const char* source_after;
    };
    // Action 1 moves and action 2 copies. Both turn "abcdef" into "abchellodef", but just the move
    // takes "hello" out of the source.
    for (const Case& c : {Case{1, " world"}, Case{2, "hello world"}}) {
        DragField* source = Source("hello world", 0, 5);
        DragField* target = AddField(m_second, "target", "abcdef");
        Drop(target, c.action, 3);
        EXPECT_EQ(m_result, c.action);
        EXPECT_EQ(target->text, "abchellodef");
        // The five characters pasted at 3 end at 8. The range comes from the field's last undo
        // step, as pasting does not change the selection itself.
        EXPECT_EQ(target->start, 3u) << "the pasted text is selected";
        EXPECT_EQ(target->end, 8u);
        EXPECT_EQ(source->text, c.source_after) << c.action;
        EXPECT_EQ(s_log, (Log{"target dragDrop", "source dragEnd"}));
        EXPECT_EQ(target->GetState() & kZtFieldStateShowsDropPosition, 0u);
        // The drop field and character remain set after the drag is over, so that they can still
        // be asked for; TearDown clears the field.
        EXPECT_EQ(g_dropField, target);
        EXPECT_EQ(g_dropCharacter, 3u);
        EXPECT_TRUE(m_dragboard.IsEmpty());
        EXPECT_FALSE(m_dispatcher.IsDragging());
    }
}

TEST_F(TextDrops, HandlersThatTakeTheMessagesKeepTheDefaultActionsAway)
{
    struct Case
    {
        bool drop_handled, end_handled;
        const char *target_after, *source_after;
    };
    // The two defaults are independent. Handling "dragDrop" prevents the insertion but the source
    // still loses its text, and handling "dragEnd" keeps the source's text although it was
    // inserted in the target.
    const Case cases[] = {
        {true, false, "abcdef", " world"},
        {false, true, "abchellodef", "hello world"},
    };
    for (const Case& c : cases) {
        DragField* source = Source("hello world", 0, 5);
        DragField* target = AddField(m_second, "target", "abcdef");
        target->on_message = [&](ZtNameRef) -> uint32_t { return c.drop_handled ? kZtExecStatusNormal : kZtExecStatusNotHandled; };
        source->on_message = [&](ZtNameRef) -> uint32_t { return c.end_handled ? kZtExecStatusNormal : kZtExecStatusNotHandled; };
        // Action 1 is used because a copy would leave the source alone anyway and could not show
        // what handling "dragEnd" does.
        Drop(target, 1, 3);
        EXPECT_EQ(target->text, c.target_after);
        EXPECT_EQ(source->text, c.source_after);
        EXPECT_EQ(target->redraws, 1) << "the drop position goes either way";
    }
}

TEST_F(TextDrops, TextDroppedWithinItsOwnFieldMovesUnlessDroppedOnItsSelection)
{
    struct Case
    {
        uint32_t action, index;
        const char* after;
        Log log;
    };
    // With 0 to 5 selected, 0 and 4 lie on the selection and 5 does not. A drop that inserts
    // nothing still ends with "dragEnd", while a move or copy that took place within the field
    // sends no "dragEnd".
    const Case cases[] = {
        // Onto the selection (start included, end excluded): nothing is inserted.
        {1, 0, "hello world", {"source dragDrop", "source dragEnd"}},
        {1, 4, "hello world", {"source dragDrop", "source dragEnd"}},
        {1, 11, " worldhello", {"source dragDrop"}},
        {2, 5, "hellohello world", {"source dragDrop"}},
    };
    for (const Case& c : cases) {
        DragField* source = Source("hello world", 0, 5);
        ZtStack* stack = m_second;
        // The drop comes through the second window, so the field is placed on that stack's card to
        // be source and destination at once.
        source->SetOwner(stack->GetCard());
        Drop(source, c.action, c.index);
        EXPECT_EQ(source->text, c.after) << c.index;
        EXPECT_EQ(s_log, c.log) << c.index;
        EXPECT_EQ(source->GetState() & kZtFieldStateShowsDropPosition, 0u);
    }
}

TEST_F(TextDrops, AHandlerThatDeletesTheSourceOrTheDestinationEndsTheDropCleanly)
{
    struct Case
    {
        const char* what;
        bool delete_target_in_drop, delete_source_in_drop, delete_source_in_end;
        Log log;
    };
    // A deleted destination does not keep the source from hearing of the end. A source deleted in
    // "dragDrop" gets no "dragEnd", and one deleted in "dragEnd" must not be touched when its
    // handler returns.
    const Case cases[] = {
        {"destination in dragDrop", true, false, false, {"target dragDrop", "source dragEnd"}},
        {"source in dragDrop", false, true, false, {"target dragDrop"}},
        {"source in dragEnd", false, false, true, {"target dragDrop", "source dragEnd"}},
    };
    for (const Case& c : cases) {
        DragField* source = Source("hello world", 0, 5);
        DragField* target = AddField(m_second, "target", "abcdef");
        // Each handler copies what it needs first: deleting its field destroys the handler too.
        target->on_message = [this, &c, source, target](ZtNameRef) -> uint32_t {
            WindowEvents* self = this;
            bool drop_target = c.delete_target_in_drop, drop_source = c.delete_source_in_drop;
            DragField *s = source, *t = target;
            // The locals are used from here on, because the captured values die with the field
            // that holds this handler.
            if (drop_source) self->DeleteField(s);
            if (drop_target) self->DeleteField(t);
            return kZtExecStatusNotHandled;
        };
        // Runs for "dragEnd", when the default action would next take the moved text out of the
        // source.
        source->on_message = [this, &c, source](ZtNameRef) -> uint32_t {
            WindowEvents* self = this;
            bool drop_source = c.delete_source_in_end;
            DragField* s = source;
            if (drop_source) self->DeleteField(s);
            return kZtExecStatusNotHandled;
        };
        Drop(target, 1, 3);
        EXPECT_EQ(s_log, c.log) << c.what;
        // Deleting the source clears the global. When just the destination is deleted, the source
        // is still set here, since this drag did not go through WindowBeginDrag.
        EXPECT_EQ(g_dragSource == nullptr, c.delete_source_in_drop || c.delete_source_in_end) << c.what;
    }
}

TEST_F(TextDrops, ADropThatNothingTookSendsOnlyTheEndOfTheDrag)
{
    DragField* source = Source("hello world", 0, 5);
    Drop(nullptr, 2, 0);
    // The action is returned as it stood, even though no object took the drop.
    EXPECT_EQ(m_result, 2u);
    EXPECT_EQ(s_log, Log{"source dragEnd"}) << "once, though the loop's end follows";
    // Action 2 is a copy, so the source keeps its text although "dragEnd" was not handled.
    EXPECT_EQ(source->text, "hello world");
    // The source is redrawn once for the end of its dragged text, and FinishDrop does not repeat
    // it.
    EXPECT_EQ(source->redraws, 1);
}

} // namespace
