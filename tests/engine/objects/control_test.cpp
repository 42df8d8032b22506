// The control base: the pointer tool's resize (handles, the dragged edges with mirroring,
// proportions also from a side of 0, squares and centred resizes), keys that click, double clicks by
// tool, focus, entering and leaving, who keeps the mouse, undo and redo, and pasting.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/controls/button.h"
#include "engine/exec/exec_tables.h"
#include "engine/exec/pasteboard.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/undo_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Counts flips instead of mirroring anything, so a test can tell that a dragged edge crossed the
// opposite one, and in which direction.
class Mirrored : public ZtControl
{
public:
    void FlipHorizontal() override { ++flips_x; }
    void FlipVertical() override { ++flips_y; }
    int flips_x = 0;
    int flips_y = 0;
};

// One drag from press to expected result. `start` also supplies the aspect that a proportional
// drag keeps, and the grab point has to lie on a handle of it.
struct ResizeCase
{
    const char* what;
    ZtRectangle start;
    int32_t grab_x, grab_y; // the point pressed (on a handle)
    int32_t to_x, to_y;     // the point the mouse moves to
    bool proportional, square, centered;
    ZtRectangle expected;
    int flips_x, flips_y;
};

TEST(ControlResize, EdgesFollowTheMouse)
{
    // Worked rows: with shift, 100 by 50 dragged to a width of 200 gets a height of 100. The
    // square takes the smaller of the two dragged sides, 180 and 60, so 60. For the double mirror
    // the fixed corner is (30, 30) and the mouse ends at (50, 60), which gives {30, 30, 20, 30}
    // and one flip each way. Centred, the right edge moves by 20 and the left by 20 the other way,
    // so 100 wide becomes 140 from x 80. Reaching a width of exactly 0 is not yet a crossing and
    // flips nothing.
    const ResizeCase kCases[] = {
        {"right edge", {10, 10, 100, 50}, 110, 35, 150, 80, false, false, false, {10, 10, 140, 50}, 0, 0},
        {"shift keeps the proportions",
         {0, 0, 100, 50},
         100,
         25,
         200,
         25,
         true,
         false,
         false,
         {0, 0, 200, 100},
         0,
         0},
        {"shift from a height of 0", {0, 0, 100, 0}, 100, 0, 50, 0, true, false, false, {0, 0, 50, 1}, 0, 0},
        {"shift from a width of 0", {0, 0, 0, 40}, 0, 20, 30, 20, true, false, false, {0, 0, 30, 40}, 0, 0},
        {"alt makes a square", {0, 0, 100, 50}, 100, 50, 180, 60, false, true, false, {0, 0, 60, 60}, 0, 0},
        {"top-left past bottom-right mirrors both ways",
         {10, 10, 20, 20},
         10,
         10,
         50,
         60,
         false,
         false,
         false,
         {30, 30, 20, 30},
         1,
         1},
        {"left past right", {10, 10, 20, 20}, 10, 20, 40, 20, false, false, false, {30, 10, 10, 20}, 1, 0},
        {"centred about the middle",
         {100, 100, 100, 40},
         200,
         120,
         220,
         120,
         false,
         false,
         true,
         {80, 100, 140, 40},
         0,
         0},
        {"to a width of 0", {10, 10, 20, 20}, 30, 20, 10, 20, false, false, false, {10, 10, 0, 20}, 0, 0},
    };
    // The grid setting is global. With it off, the expected edges can be the exact mouse points of
    // the table.
    bool grid = g_grid;
    g_grid = false;
    for (const ResizeCase& c : kCases) {
        Mirrored control;
        control.SetRect(c.start);
        // The aspect lives in a global, so it is set again from the start rectangle for each row;
        // otherwise a proportional row would work with the previous row's ratio.
        g_resizeAspect = ZtControlResizeAspect(c.start);
        // Has to come before the resize: the hit stores the dragged edges in the control's state
        // bits, and without them there is no edge to follow the mouse.
        ASSERT_TRUE(control.HitResizeHandle(c.grab_x, c.grab_y)) << c.what;
        control.ResizeToPoint(c.to_x, c.to_y, c.proportional, c.square, c.centered);
        ZtRectangle r = control.GetRect();
        EXPECT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_EQ(r.height, c.expected.height) << c.what;
        EXPECT_EQ(control.flips_x, c.flips_x) << c.what;
        EXPECT_EQ(control.flips_y, c.flips_y) << c.what;
    }
    g_grid = grid;
}

// A hit leaves its edges in the resizing state bits, and these stay set until cleared. The test
// clears them between hits so that one handle's bits cannot show up in the next check.
TEST(ControlResize, HandlesAndLockedLocations)
{
    ZtControl control;
    control.SetRect({0, 0, 100, 60});
    EXPECT_FALSE(control.HitResizeHandle(50, 30)) << "inside, on no handle";
    EXPECT_TRUE(control.HitResizeHandle(100, 60));
    // A corner handle sets the bits of both edges that meet there. Masking with
    // kZtControlStateResizing leaves other state out of the comparison.
    EXPECT_EQ(control.GetState() & kZtControlStateResizing,
              uint32_t(kZtControlStateResizeRight | kZtControlStateResizeBottom));
    control.SetState(kZtControlStateResizing, false);
    EXPECT_TRUE(control.HitResizeHandle(50, -4)) << "the top centre handle, grown by a pixel";
    EXPECT_EQ(control.GetState() & kZtControlStateResizing, uint32_t(kZtControlStateResizeTop));
    control.SetState(kZtControlStateResizing, false);
    // With the location locked, the same corner point that was a hit above is no handle any more.
    control.ChangeFlags(kZtControlFlagLockLocation, true);
    EXPECT_FALSE(control.HitResizeHandle(100, 60));
    // A width of 0 has no usable ratio, and the function answers 0.0 for it. This is the start of
    // the "shift from a width of 0" row above, where the height simply stays at 40.
    EXPECT_EQ(ZtControlResizeAspect({0, 0, 0, 10}), 0.0);
}

TEST(ControlLayer, SettersTheLayerKindDependsOnMarkItForComputingAgain)
{
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*set)(ZtControl& control, ZtExecContext& context);
    };
    const Case kCases[] = {
        {"showborder", [](ZtControl& c, ZtExecContext& x) { c.SetShowBorder(x, false); }},
        {"showfocusborder", [](ZtControl& c, ZtExecContext& x) { c.SetShowFocusBorder(x, false); }},
        {"opaque", [](ZtControl& c, ZtExecContext& x) { c.SetOpaque(x, false); }},
        {"shadow",
         [](ZtControl& c, ZtExecContext& x) {
             ZtInterfaceShadowValue shadow = {1, 1};
             c.SetShadow(x, &shadow);
         }},
        {"ink", [](ZtControl& c, ZtExecContext& x) { c.SetInk(x, kZtInkBlendSrcOver); }},
    };
    for (const Case& c : kCases) {
        ZtControl control;
        // Cleared first, because the check means something only if the setter itself turns the
        // mark on again. A new control per row keeps one setter's effect out of the next.
        control.SetLayerDirty(false);
        ZtExecContext context;
        c.set(control, context);
        EXPECT_TRUE(control.IsLayerDirty()) << c.what;
    }
}

} // namespace

namespace {

// One 1024 by 768 display, so that stacks open in their modes.
class OneDisplayScreen : public ZtScreen
{
public:
    // Builds a new array on each call and keeps no pointer to it, so it belongs to the caller. If
    // the allocation fails it returns false before the count is written.
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(1, sizeof(ZtDisplayInfo), reinterpret_cast<void*&>(r_displays))) return false;
        r_displays[0] = ZtDisplayInfo{0, {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1.0f};
        r_count = 1;
        return true;
    }
};

// A plain control of the scrollbar type.
class Probe : public ZtControl
{
public:
    uint32_t GetType() const override { return 51; }
    // The type name turns up in the messages: deleting a Probe logs deleteScrollbar, which the
    // undo test relies on.
    const char* GetTypeName() const override { return "scrollbar"; }
};

// The messages a control logs, each with its first parameter.
const char* const kControlMessages[] = {"mouseUp",      "mouseDown",      "mouseDoubleDown", "mouseDoubleUp",
                                        "mouseEnter",   "mouseLeave",     "mouseRelease",    "mouseWithin",
                                        "focusIn",      "focusOut",       "moveControl",     "resizeControl",
                                        "newScrollbar", "deleteScrollbar"};

// Replaces the engine's globals with objects owned by the fixture and builds a small world: a Home
// stack, a Main stack owned by it, one card, and three controls on that card. Tests act on the
// controls directly and read the log their scripts write.
class ControlBase : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names come first because the result variable and the stacks below are named through
        // ZtNAME. TearDown releases them last for the same reason.
        ASSERT_TRUE(ZtEngineCreateNames());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtTestClearLog();
        // Each global is saved before it is pointed at a fixture member, since the members die
        // with the fixture and the globals do not.
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_open_stacks = g_openStacks;
        g_openStacks = &m_open_stacks;
        m_saved_selection = g_selection;
        g_selection = &m_selection;
        m_saved_undo = g_undoList;
        g_undoList = &m_undo;
        m_home = new ZtStack;
        m_home->StoreName(ZtNAME("Home"));
        m_home->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(m_home);
        m_stack = new ZtStack;
        m_stack->StoreName(ZtNAME("Main"));
        m_stack->SetOwner(m_home);
        // The qualified call runs ZtObject's own SetRect, not an override in ZtStack. The 400 by
        // 300 size matters later: the paste test expects a control to be brought back within a
        // width of 400.
        m_stack->ZtObject::SetRect({0, 0, 400, 300});
        m_dispatcher.AddMainStack(m_stack);
        m_card = new ZtCard;
        m_stack->AppendCard(m_card);
        m_card->StoreId(m_stack->NewId());
        // The controls start at x 10, 110 and 210, each 80 wide, so there is a gap of 20 between
        // neighbours. Several tests depend on these numbers.
        for (int i = 0; i < 3; ++i)
            m_controls.push_back(AddControl({int16_t(10 + 100 * i), 10, 80, 40}));
        // Tests change the tool and the look, so both get a known start here. Look 1 draws no
        // focus border; look 2 does.
        g_tool = kZtToolBrowse;
        g_lookAndFeel = 1;
    }
    void TearDown() override
    {
        // Undo records and the selection can refer to controls, so both are emptied before the
        // dispatcher closes and the stacks go. The fixture's globals stay in place until Close has
        // returned.
        m_undo.FreeAll();
        m_selection.ClearQuiet();
        g_mouseControl = nullptr;
        g_tool = kZtToolBrowse;
        m_dispatcher.Close();
        g_undoList = m_saved_undo;
        g_selection = m_saved_selection;
        g_openStacks = m_saved_open_stacks;
        g_screen = m_saved_screen;
        g_dispatcher = m_saved_dispatcher;
        // The clipboard test points the default stack at m_stack, which is gone by now.
        g_defaultStack = nullptr;
        ZtEngineFreeScriptRings();
        ZtExecErrors.Clear();
        ZtTestClearLog();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    // Makes a control a full part of the world: it gets an id from the stack, the card as owner,
    // and a place both in the stack's controls and in the card's objects. Later controls land on
    // higher layers.
    Probe* AddControl(ZtRectangle rect)
    {
        auto* control = new Probe;
        control->StoreId(m_stack->NewId());
        control->SetRect(rect);
        control->SetOwner(m_card);
        m_stack->AppendControl(control);
        EXPECT_TRUE(m_card->AddObject(control));
        // One handler per message writes a line to the log. A message with a parameter logs both,
        // as in "mouseUp 1"; one without logs its name alone, as in "mouseEnter".
        std::string script;
        for (const char* message : kControlMessages)
            script += std::string("on ") + message + " p\nif p is empty then put \"" + message +
                      "\" & cr after $log\nelse put \"" + message + "\" && p & cr after $log\nend " +
                      message + "\n";
        ZtStringRef text = ZtTestString(script.c_str());
        control->SetScriptText(text);
        // Drops the reference that ZtTestString created here; the control has been given its
        // script by then.
        ZtValueRelease(text);
        return control;
    }
    void OpenForEditing()
    {
        ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
        ASSERT_EQ(m_stack->GetMode(), 1u);
        // Whatever opening the stack logged is thrown away, so a test's log begins with its own
        // actions.
        ZtTestClearLog();
    }
    // Gives the control's position among the card's objects, counted from 1: m_controls[1] is on
    // layer 2. The control has to be on the card, or the expectation inside fails.
    uint32_t Layer(ZtControl* control)
    {
        uint16_t layer = 0;
        EXPECT_TRUE(m_card->CountObjects(48, 0, control, layer));
        return layer;
    }

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    OneDisplayScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    ZtStackList m_open_stacks;
    ZtStackList* m_saved_open_stacks = nullptr;
    ZtSelection m_selection;
    ZtSelection* m_saved_selection = nullptr;
    ZtUndoList m_undo;
    ZtUndoList* m_saved_undo = nullptr;
    // Plain pointers that TearDown does not delete. Both stacks were added to the dispatcher, and
    // the card and controls hang below m_stack.
    ZtStack* m_home = nullptr;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    std::vector<Probe*> m_controls;
};

using Log = std::vector<std::string>;

TEST_F(ControlBase, SpaceReturnAndEnterClickAControlTheObjectLeftThemTo)
{
    struct Case
    {
        uint32_t key;
        const char* handler; // a handler of the object's own key handling, or none
        Log logged;
        bool taken;
    };
    // Rows two and four send the same key. A handler for returnKey uses it up, so no mouseUp
    // follows, yet the key still counts as taken. An ordinary letter is neither logged nor taken.
    const Case kCases[] = {
        {' ', nullptr, {"mouseUp 1"}, true},
        {0xFF0D, nullptr, {"mouseUp 1"}, true},
        {0xFF8D, nullptr, {"mouseUp 1"}, true},
        {0xFF0D, "on returnKey\nput \"returnKey\" & cr after $log\nend returnKey\n", {"returnKey"}, true},
        {'x', nullptr, {}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        // A new control per row, because SetScriptText replaces the whole script: the returnKey
        // row loses the logging handlers, and the next row needs them back.
        Probe* control = AddControl({0, 100, 50, 50});
        if (c.handler != nullptr) {
            ZtStringRef text = ZtTestString(c.handler);
            control->SetScriptText(text);
            ZtValueRelease(text);
        }
        ZtTestClearLog();
        // A key below 0x80 carries its character as text; larger codes such as 0xFF0D carry an
        // empty string. The temporary std::string lives until the full expression ends, so the
        // pointer is good during the call.
        ZtStringRef key_text = ZtTestString(c.key < 0x80 ? std::string(1, char(c.key)).c_str() : "");
        EXPECT_EQ(control->KeyDown(key_text, c.key), c.taken);
        ZtValueRelease(key_text);
        EXPECT_EQ(ZtTestLoggedValues(), c.logged);
    }
}

TEST_F(ControlBase, DoubleClicksByToolAndButton)
{
    OpenForEditing();
    struct Case
    {
        uint32_t tool;
        uint16_t button;
        Log logged;
        bool taken;
    };
    // Tool and button decide together: tool 2 refuses button 1 but lets button 3 through. A
    // refused double click sends no message at all, and the press and the release give the same
    // answer.
    const Case kCases[] = {
        {kZtToolBrowse, 1, {"mouseDoubleDown 1", "mouseDoubleUp 1"}, true},
        {2, 1, {}, false}, // the brush: a paint tool takes no double click
        {kZtToolHelp, 1, {}, false},
        {2, 3, {"mouseDoubleDown 3", "mouseDoubleUp 3"}, true},
        {kZtToolPointer, 1, {"mouseDoubleDown 1", "mouseDoubleUp 1"}, true},
        {8, 1, {"mouseDoubleDown 1", "mouseDoubleUp 1"}, true}, // the field tool
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.tool << "/" << c.button);
        g_tool = c.tool;
        ZtTestClearLog();
        EXPECT_EQ(m_controls[0]->MouseDoubleDown(c.button), c.taken);
        EXPECT_EQ(m_controls[0]->MouseDoubleUp(c.button), c.taken);
        EXPECT_EQ(ZtTestLoggedValues(), c.logged);
    }
}

TEST_F(ControlBase, FocusComesAndGoesOnceWithItsBorder)
{
    Probe* control = m_controls[0];
    control->KeyboardFocus();
    EXPECT_TRUE(ZtTestLoggedValues().empty()) << "a control without traversal takes no focus";
    // Without the traversal flag the call above changed nothing and logged nothing. The flag alone
    // makes the same call work.
    control->ChangeFlags(kZtObjectFlagTraversal, true);
    control->KeyboardFocus();
    EXPECT_EQ(control->GetState() & kZtControlStateFocused, uint32_t(kZtControlStateFocused));
    EXPECT_EQ(control->GetEffectiveOutset(), 0) << "no focus border outside Motif";
    g_lookAndFeel = 2;
    EXPECT_EQ(control->GetEffectiveOutset(), 2);
    control->KeyboardUnfocus();
    // The second call finds the control already unfocused and sends nothing, which is why the log
    // below holds a single focusOut.
    control->KeyboardUnfocus();
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"focusIn", "focusOut"}));
    EXPECT_EQ(control->GetEffectiveOutset(), 0);
}

TEST_F(ControlBase, EnteringLeavingAndReleasingOutside)
{
    Probe* first = m_controls[0];
    Probe* second = m_controls[1];
    first->MouseEnter();
    EXPECT_EQ(g_mouseControl, first);
    // Entering a second control makes the first one leave: its mouseLeave is logged between the
    // two mouseEnter messages, with no call to MouseLeave here.
    second->MouseEnter();
    EXPECT_EQ(g_mouseControl, second);
    EXPECT_EQ(ZtTestLoggedValues(), (Log{"mouseEnter", "mouseLeave", "mouseEnter"}));
    ZtTestClearLog();
    // While the button is down, leaving means something else: mouseRelease is sent in place of
    // mouseLeave, the button bit is cleared, and the last position is set just outside the
    // control. For the rectangle {110, 10, 80, 40} that is (109, 9).
    second->SetState(kZtControlStateButtonDown, true);
    second->MouseLeave();
    EXPECT_EQ(ZtTestLoggedValues(), Log{"mouseRelease"}) << "a press that ends outside is released";
    EXPECT_EQ(second->GetState() & kZtControlStateButtonDown, 0u);
    ZtPoint last = second->GetLastMousePosition();
    EXPECT_EQ(last.x, second->GetRect().x - 1);
    EXPECT_EQ(last.y, second->GetRect().y - 1);
    ZtTestClearLog();
    // Now that the press is over, the same call is an ordinary leave, and the global lets go of
    // the control.
    second->MouseLeave();
    EXPECT_EQ(ZtTestLoggedValues(), Log{"mouseLeave"});
    EXPECT_EQ(g_mouseControl, nullptr);
}

TEST_F(ControlBase, WhoKeepsTheMouseByTool)
{
    OpenForEditing();
    struct Case
    {
        uint32_t tool;
        bool selected, pressed, inside, keeps;
    };
    // Under the browse tool a press keeps the mouse even outside the control. The button tool
    // needs the control selected or pressed; being inside is not enough. Tool 2 gives the mouse up
    // even with a press inside.
    const Case kCases[] = {
        {kZtToolBrowse, false, false, true, true},
        {kZtToolBrowse, false, false, false, false},
        {kZtToolBrowse, false, true, false, true},
        {kZtToolPointer, false, false, true, true},
        {4, false, false, true, false},
        {4, true, false, true, true}, // the button tool
        {4, false, true, false, true},
        {2, false, true, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.tool << c.selected << c.pressed << c.inside);
        g_tool = c.tool;
        Probe* control = m_controls[2];
        control->SetState(kZtControlStateSelected, c.selected);
        control->SetState(kZtControlStateButtonDown, c.pressed);
        ZtRectangle r = control->GetRect();
        // The third control starts at x 210 and is 80 wide, so the inside point is at 215 and the
        // outside one at 340.
        int32_t x = c.inside ? r.x + 5 : r.x + r.width + 50, y = r.y + 5;
        EXPECT_EQ(control->MouseMove(x, y), c.keeps);
        // The position is recorded whether or not the control keeps the mouse.
        EXPECT_EQ(control->GetLastMousePosition().x, x);
        // All rows share one control, so both bits are cleared before the next row.
        control->SetState(kZtControlStateSelected | kZtControlStateButtonDown, false);
    }
}

TEST_F(ControlBase, UndoingMovesResizesAndDeletionsBothWays)
{
    Probe* control = m_controls[1];
    ZtUndoRecord* move = nullptr;
    ASSERT_TRUE(ZtUndoRecordCreate(kZtUndoMove, move));
    move->dx = 30;
    move->dy = -5;
    // One record serves both directions. The first call subtracts the offsets, so x goes from 110
    // to 80 and y from 10 to 15; the second call adds them back.
    control->Undo(move);
    EXPECT_EQ(control->GetRect().x, 110 - 30);
    EXPECT_EQ(control->GetRect().y, 15);
    control->Undo(move);
    EXPECT_EQ(control->GetRect().x, 110) << "redone";
    ZtUndoRecord* resize = nullptr;
    ASSERT_TRUE(ZtUndoRecordCreate(kZtUndoResize, resize));
    resize->rectangle = {1, 2, 3, 4};
    // The control and the record swap rectangles: the control takes the width of 3, and the record
    // now holds the old width of 80.
    control->Undo(resize);
    EXPECT_EQ(control->GetRect().width, 3);
    EXPECT_EQ(resize->rectangle.width, 80) << "kept for the redo";
    // These records were made by hand and never entered m_undo, so the test has to free them
    // itself.
    ZtMemoryDelete(move);
    ZtMemoryDelete(resize);

    uint32_t layer = Layer(control);
    ASSERT_EQ(layer, 2u);
    ASSERT_TRUE(m_selection.Add(control, false));
    ASSERT_TRUE(m_selection.DeleteAll());
    // The log holds this one message, which also shows that the moves and the resize above sent no
    // moveControl or resizeControl.
    EXPECT_EQ(ZtTestLoggedValues(), Log{"deleteScrollbar"});
    EXPECT_EQ(m_card->FindReference(control), nullptr);
    // A call to Undo on the list alternates between undoing and redoing the last action. Two
    // rounds show that the deletion can be repeated and that the control comes back to layer 2
    // each time, not to the top. The call after the loop leaves it restored.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_undo.Undo());
        ASSERT_NE(m_card->FindReference(control), nullptr) << round;
        EXPECT_EQ(Layer(control), layer) << round;
        EXPECT_TRUE(m_selection.Contains(control));
        ASSERT_TRUE(m_undo.Undo());
        EXPECT_EQ(m_card->FindReference(control), nullptr) << round << ": deleted again";
    }
    ASSERT_TRUE(m_undo.Undo());
    EXPECT_EQ(Layer(control), layer);
}

TEST_F(ControlBase, PastedControlsLandOnTheCardWithANewId)
{
    OpenForEditing();
    g_tool = kZtToolPointer;
    // Made without AddControl, so it has neither an owner nor a script; Paste has to supply the
    // owner.
    auto* pasted = new Probe;
    pasted->StoreId(1002);
    pasted->SetRect({1000, 50, 40, 20});
    // Read before the paste, because the paste draws a new id from the stack. The stored id of
    // 1002 is not kept.
    uint32_t next = m_stack->GetId() + 1;
    pasted->Paste();
    EXPECT_EQ(pasted->GetOwner(), m_card);
    EXPECT_EQ(pasted->GetId(), next);
    ZtRectangle r = pasted->GetRect();
    // The control starts with its centre at x 1020, far to the right of a card 400 wide. Only x is
    // corrected; y already fits and stays 50.
    EXPECT_LT(r.x + r.width / 2, 400) << "its centre comes back onto the card";
    EXPECT_EQ(r.y, 50);
    EXPECT_NE(m_card->FindReference(pasted), nullptr);
    EXPECT_TRUE(m_selection.Contains(pasted)) << "selected alone under the pointer tool";
    EXPECT_EQ(ZtTestLoggedValues(), Log{}) << "a pasted control has no script of its own";
}

// A clipboard that holds one object stream and can be locked.
class ObjectClipboard : public ZtClipboard
{
public:
    ~ObjectClipboard() override { ZtValueRelease(objects); }
    bool Lock(bool) override { return true; }
    bool HasObjects() override { return objects != nullptr; }
    // Hands out a reference of the caller's own, so releasing it leaves the clipboard's stream
    // intact for another paste. An empty clipboard gives null and false.
    bool CopyAsObjects(ZtDataRef& r_data) override
    {
        r_data = objects != nullptr ? ZtRetain(objects) : nullptr;
        return objects != nullptr;
    }
    ZtDataRef objects = nullptr;
};

TEST_F(ControlBase, PastingTheClipboardPlacesItsObjectsUnderThePointerToolOrWhenAsked)
{
    OpenForEditing();
    ObjectClipboard clipboard;
    ZtClipboard* saved = g_clipboard;
    g_clipboard = &clipboard;
    // The dispatcher pastes into the default stack; the pasted object ends up on this stack's
    // card.
    g_defaultStack = m_stack;
    ZtObject* pasted = nullptr;
    EXPECT_FALSE(m_dispatcher.Paste(pasted, true)) << "an empty clipboard pastes nothing";
    ZtButton button;
    button.StoreName(ZtNAME("Copied"));
    button.SetRect({20, 60, 50, 20});
    // The clipboard gets a serialized stream of the button, so pasting builds a new object and the
    // local button stays out of the stack.
    ASSERT_TRUE(ZtObjectStreamSerializeObject(&button, 0, clipboard.objects));
    EXPECT_FALSE(m_dispatcher.Paste(pasted, false)) << "the browse tool pastes no objects unasked";
    // The same call with the same clipboard now succeeds; the tool is the one thing that changed.
    g_tool = kZtToolPointer;
    ASSERT_TRUE(m_dispatcher.Paste(pasted, false));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetOwner(), m_card);
    EXPECT_TRUE(pasted->HasName(ZtNAME("Copied")));
    EXPECT_TRUE(m_selection.Contains(pasted));

    // The statement names what it pasted in "it", or says why it pasted nothing.
    g_tool = kZtToolBrowse;
    ZtExecContext context;
    ZtPasteboardExecPaste(context);
    EXPECT_FALSE(context.HasError());
    ZtValueRelease(clipboard.objects);
    // Null is what makes the clipboard count as empty. It also keeps the destructor from releasing
    // the stream a second time.
    clipboard.objects = nullptr;
    ZtPasteboardExecPaste(context);
    ZtValueRef result = nullptr;
    ASSERT_TRUE(g_resultVariable->CopyValue(result));
    EXPECT_EQ(ZtTestValueText(context, result), "can't paste (empty clipboard or locked destination)");
    ZtValueRelease(result);
    // The clipboard is a local object, so the global must stop pointing at it before the test
    // returns.
    g_clipboard = saved;
}

} // namespace
