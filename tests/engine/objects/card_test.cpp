// The card over its ring of references: lookups by number, name and id in each layer and with
// HyperCard addressing, the message path through backgrounds, focus traversal, the pointer under
// the browse tool, and deletion refused while a handler runs.

#include "engine/objects/card.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/util.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/script_test_doubles.h"

namespace {

// A control of the button type that takes the pointer inside its rectangle and keeps the focus bit
// as the controls do.
class TestButton : public ZtControl
{
public:
    // Lookups by type go by this value, so the card counts and finds this class as a button.
    uint32_t GetType() const override { return kZtChunkTypeButton; }
    const char* GetTypeName() const override { return "button"; }
    // The rectangle excludes its right and bottom edges: one at 50 with width 20 takes 50 to 69.
    // The answer is worked out before on_move runs, so a callback that takes the button off the
    // card still leaves this returning true.
    bool MouseMove(int32_t x, int32_t y) override
    {
        ZtControl::MouseMove(x, y);
        ZtRectangle r = GetRect();
        bool inside = x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
        if (inside && on_move) on_move();
        return inside;
    }
    // The base class runs first, so on_leave acts after its part of the leave is done.
    void MouseLeave() override
    {
        ZtControl::MouseLeave();
        if (on_leave) on_leave();
    }
    // Returning true tells the card that the press was taken, which keeps it from the card's own
    // mouseDown handler.
    bool MouseDown(uint16_t) override
    {
        presses++;
        return true;
    }
    bool MouseUp(uint16_t, bool) override
    {
        releases++;
        return true;
    }
    // Uses the copy constructor, so the label, counters and callbacks come along. The owner is
    // then replaced by the one given.
    ZtControl* Clone(bool, ZtObject* owner, uint32_t) override
    {
        auto* copy = new TestButton(*this);
        copy->SetOwner(owner);
        return copy;
    }
    // The cast holds just for the test context, so this button must not be drawn into another kind
    // of context.
    void Draw(ZtDrawingContext* context, ZtRectangle, bool, bool) override
    {
        static_cast<ZtTestDrawingContext*>(context)->Record("draw " + label);
    }
    // Keeps the focus bit itself, without calling the base class.
    void KeyboardFocus() override { SetState(kZtControlStateFocused, true); }
    // The bit is cleared before the callback runs, so code in on_unfocus already sees the button
    // without focus.
    void KeyboardUnfocus() override
    {
        SetState(kZtControlStateFocused, false);
        if (on_unfocus) on_unfocus();
    }
    std::function<void()> on_unfocus;
    std::function<void()> on_move;
    std::function<void()> on_leave;
    int presses = 0;
    int releases = 0;
    std::string label;
};

// A field that logs the renames of its per-card text.
class RenamingField : public ZtField
{
public:
    // Card 3 renamed to 7 would be logged as "3>7".
    void RenameCardData(uint32_t from_id, uint32_t to_id) override
    {
        renames.push_back(std::to_string(from_id) + ">" + std::to_string(to_id));
    }
    std::vector<std::string> renames;
};

// A field that logs each find it is asked for ("+" when it is to mark what it finds, going on
// after its own marked text) and finds the word when told to.
class FindingField : public ZtField
{
public:
    // The result comes from holds and does not depend on the text. The log pointer has to be set
    // before a search, as it starts out null.
    bool Find(ZtExecContext&, uint32_t, uint32_t, ZtStringRef, bool mark) override
    {
        log->push_back(label + (mark ? "+" : ""));
        return holds;
    }
    std::vector<std::string>* log = nullptr;
    std::string label;
    bool holds = false;
};

// Numbers start at 1 with the lowest field. Objects of other types do not use up a number, so
// upper is field 2 although it is the fourth object. Number 0 and numbers past the last field give
// null.
TEST(CardObjects, CountsFieldsFromTheBottomAndSkipsOtherObjects)
{
    ZtControl plain;
    ZtField lower;
    ZtControl between;
    ZtField upper;
    // Declared after the controls, so it is destroyed before them and its references do not
    // outlive what they refer to.
    ZtCard card;
    EXPECT_EQ(card.GetNthObject(1, kZtChunkTypeField, 0), nullptr);
    for (ZtControl* object :
         {&plain, static_cast<ZtControl*>(&lower), &between, static_cast<ZtControl*>(&upper)})
        ASSERT_TRUE(card.AddObject(object));

    const struct
    {
        uint32_t n;
        ZtChunkType type;
        ZtControl* found;
    } kCases[] = {
        {1, kZtChunkTypeField, &lower},  {2, kZtChunkTypeField, &upper},   {3, kZtChunkTypeField, nullptr},
        {0, kZtChunkTypeField, nullptr}, {1, kZtChunkTypeButton, nullptr},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(card.GetNthObject(c.n, c.type, 0), c.found) << c.n << " of type " << c.type;
}

// Gives each test one main stack with one card, the browse tool and clean globals. The tests build
// their objects on m_card with Place and read what scripts did from the test log.
class CardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names come first and are released last in TearDown, so they exist for as long as
        // there are objects and scripts.
        ASSERT_TRUE(ZtEngineCreateNames());
        Reset();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtTestClearLog();
        m_stack = new ZtStack;
        m_card = new ZtCard;
        // The card draws its id from the same counter that Place uses, so cards and controls in
        // the stack get different ids.
        m_card->StoreId(m_stack->NewId());
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
        g_tool = kZtToolBrowse;
    }
    void TearDown() override
    {
        ZtEngineFreeScriptRings();
        // TearDown deletes neither the stack nor the card itself. Reset follows the close so that
        // no global keeps pointing at an object of this test.
        m_dispatcher.Close();
        ZtTestClearLog();
        Reset();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    // Runs before and after each test, because these globals are shared by the whole program and
    // some hold object pointers.
    static void Reset()
    {
        ZtExecErrors.Clear();
        g_exitToTop = false;
        g_lockMessages = false;
        g_errorDialogObject = nullptr;
        g_defaultStack = nullptr;
        g_targetObject = nullptr;
        g_buttonState = 0;
    }
    // Makes a temporary string and releases its own reference once the object has been given the
    // text.
    static void SetScript(ZtObject& object, const char* text)
    {
        ZtStringRef script = ZtTestString(text);
        object.SetScriptText(script);
        ZtValueRelease(script);
    }
    // A handler of `name` that logs `word` and then passes the message or not.
    static std::string Logs(const char* name, const char* word, bool pass)
    {
        // Logs("hello", "card", true) yields a handler "on hello" that puts "card" and a return
        // after $log, then passes hello. The expected lists are compared with these words in the
        // order they were logged.
        std::string text = std::string("on ") + name + "\nput \"" + word + "\" & cr after $log\n";
        // Without the pass line the message ends at this handler, which is how the tests stop it
        // at a chosen object.
        if (pass) text += std::string("pass ") + name + "\n";
        return text + "end " + name + "\n";
    }
    // New objects go on top, so the order of the Place calls is the layer order from bottom to
    // top. The id is set before the insertion because the card refers to its objects by id. With a
    // group, the control becomes its member and gets no card reference of its own.
    template <typename T> T* Place(T* control, const char* name, ZtRectangle rect, ZtGroup* group = nullptr)
    {
        control->StoreId(m_stack->NewId());
        control->StoreName(ZtNAME(name));
        control->SetRect(rect);
        if (group != nullptr)
            group->AppendControl(control);
        else
            EXPECT_TRUE(m_card->InsertChild(control, nullptr));
        return control;
    }
    // The two flags are set as opposites: a background is shared and not group-only, a plain group
    // the reverse. Setting both makes the result independent of a new group's defaults.
    ZtGroup* PlaceGroup(const char* name, bool background)
    {
        ZtGroup* group = Place(new ZtGroup, name, {0, 0, 10, 10});
        group->ChangeFlags(kZtGroupFlagGroupOnly, !background);
        group->ChangeFlags(kZtGroupFlagShared, background);
        return group;
    }

    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
};

// From the bottom the card holds alpha, f1, bg with inner in it, beta and f2. Buttons are
// therefore numbered alpha 1, inner 2, beta 3, and control 2 is f1.
TEST_F(CardTest, LooksUpObjectsByNumberNameAndIdInEachLayer)
{
    TestButton* alpha = Place(new TestButton, "alpha", {0, 0, 5, 5});
    ZtField* f1 = Place(new ZtField, "f1", {0, 0, 5, 5});
    // This flag alone puts f1 in the background layer, though it lies directly on the card and in
    // no group.
    f1->ChangeFlags(kZtControlFlagBackgroundLayer, true);
    ZtGroup* bg = PlaceGroup("bg", true);
    TestButton* inner = Place(new TestButton, "inner", {0, 0, 5, 5}, bg);
    TestButton* beta = Place(new TestButton, "beta", {0, 0, 5, 5});
    ZtField* f2 = Place(new ZtField, "f2", {0, 0, 5, 5});
    // GetChild takes its selector as text, so ids are passed as decimal strings.
    std::string beta_id = std::to_string(beta->GetId());
    std::string inner_id = std::to_string(inner->GetId());

    struct Case
    {
        // An ordinal is an offset from the first selector: first + 1 asks for the second object.
        uint32_t mode;
        // Used by the expression and id selectors. An expression that is a number selects by
        // position, otherwise by name without regard to case, as "INNER" shows.
        std::string text;
        uint32_t type;
        // 0 searches both layers, while the card or background type limits the search to one.
        uint32_t layer;
        bool hc;
        ZtControl* found;
    } const kCases[] = {
        {kZtChunkSelectorFirst, "", kZtChunkTypeButton, 0, false, alpha},
        {kZtChunkSelectorFirst + 1, "", kZtChunkTypeButton, 0, false, inner},
        {kZtChunkSelectorLast, "", kZtChunkTypeButton, 0, false, beta},
        // Three buttons: the middle is 3 / 2 + 1.
        {kZtChunkSelectorMiddle, "", kZtChunkTypeButton, 0, false, inner},
        {kZtChunkSelectorLast, "", kZtChunkTypeImage, 0, false, nullptr},
        {kZtChunkSelectorExpression, "3", kZtChunkTypeButton, 0, false, beta},
        {kZtChunkSelectorExpression, "0", kZtChunkTypeButton, 0, false, nullptr},
        {kZtChunkSelectorExpression, "INNER", kZtChunkTypeButton, 0, false, inner},
        {kZtChunkSelectorExpression, "gamma", kZtChunkTypeButton, 0, false, nullptr},
        {kZtChunkSelectorExpression, "bg", kZtChunkTypeGroup, 0, false, bg},
        {kZtChunkSelectorExpression, "2", kZtChunkTypeControl, 0, false, f1},
        {kZtChunkSelectorId, beta_id, kZtChunkTypeButton, 0, false, beta},
        {kZtChunkSelectorId, beta_id, kZtChunkTypeField, 0, false, nullptr},
        {kZtChunkSelectorId, "abc", kZtChunkTypeButton, 0, false, nullptr},
        {kZtChunkSelectorFirst, "", kZtChunkTypeButton, kZtChunkTypeBackground, false, inner},
        {kZtChunkSelectorFirst, "", kZtChunkTypeField, kZtChunkTypeCard, false, f2},
        {kZtChunkSelectorFirst, "", kZtChunkTypeField, kZtChunkTypeBackground, false, f1},
        // HyperCard addressing: fields are background fields, other objects card objects.
        {kZtChunkSelectorFirst, "", kZtChunkTypeField, 0, true, f1},
        {kZtChunkSelectorExpression, "f2", kZtChunkTypeField, 0, true, nullptr},
        {kZtChunkSelectorFirst + 1, "", kZtChunkTypeButton, 0, true, beta},
        // ... except by id, which keeps both layers.
        {kZtChunkSelectorId, inner_id, kZtChunkTypeButton, 0, true, inner},
    };
    for (const Case& c : kCases) {
        // Set for each row, since the stack keeps the setting until it is changed.
        m_stack->SetHcAddressing(c.hc);
        ZtStringRef text = ZtTestString(c.text.c_str());
        EXPECT_EQ(m_card->GetChild(c.mode, text, c.type, c.layer), c.found)
            << c.mode << " '" << c.text << "' type " << c.type << " layer " << c.layer << " hc " << c.hc;
        ZtValueRelease(text);
    }
    uint16_t count = 0;
    // HyperCard addressing is still on from the last row, yet the count takes in the background
    // button too: alpha, inner and beta make 3.
    EXPECT_TRUE(m_card->CountObjects(kZtChunkTypeButton, 0, beta, count));
    EXPECT_EQ(count, 3u);
    ZtStringRef any = ZtTestString("");
    // The choice is not fixed, so the test asks just that it be one of the three buttons.
    ZtControl* picked = m_card->GetChild(kZtChunkSelectorAny, any, kZtChunkTypeButton, 0);
    EXPECT_TRUE(picked == alpha || picked == inner || picked == beta);
    ZtValueRelease(any);
}

// The squares overlap from 10 to 19, where the later one wins because it lies higher.
TEST_F(CardTest, TheObjectAtAPointIsTheTopMostControlThereElseTheCard)
{
    TestButton* lower = Place(new TestButton, "lower", {0, 0, 20, 20});
    TestButton* upper = Place(new TestButton, "upper", {10, 10, 20, 20});
    EXPECT_EQ(m_card->GetObjectAtPoint(15, 15), upper) << "both cover it";
    EXPECT_EQ(m_card->GetObjectAtPoint(5, 5), lower);
    EXPECT_EQ(m_card->GetObjectAtPoint(25, 25), upper);
    EXPECT_EQ(m_card->GetObjectAtPoint(40, 5), m_card) << "no control there";
}

// Starting at the card, the message visits the backgrounds from the top down and then the stack.
// The plain group has a handler as well but stays out of the logs, since it is not a background.
TEST_F(CardTest, MessagesGoThroughTheBackgroundsTopFirst)
{
    ZtGroup* lower = PlaceGroup("lower", true);
    ZtGroup* upper = PlaceGroup("upper", true);
    ZtGroup* plain = PlaceGroup("plain", false);
    // As a member of lower, this button sends its message to that group first, then to the card.
    // That is why lower comes before card in the third row and is left out after it.
    TestButton* member = Place(new TestButton, "member", {0, 0, 5, 5}, lower);
    struct Case
    {
        bool from_member;
        bool upper_passes;
        std::vector<std::string> logged;
    } const kCases[] = {
        {false, true, {"card", "upper", "lower", "stack"}},
        // A background that handles the message without passing stops it.
        {false, false, {"card", "upper"}},
        // The background the message came from is not offered it again.
        {true, true, {"member", "lower", "card", "upper", "stack"}},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        SetScript(*member, Logs("hello", "member", true).c_str());
        SetScript(*lower, Logs("hello", "lower", true).c_str());
        // This script changes from row to row, so the scripts are set again inside the loop.
        SetScript(*upper, Logs("hello", "upper", c.upper_passes).c_str());
        SetScript(*plain, Logs("hello", "plain", true).c_str());
        SetScript(*m_card, Logs("hello", "card", true).c_str());
        // The stack handles the message without passing it, which ends the path there.
        SetScript(*m_stack, Logs("hello", "stack", false).c_str());
        // The cast gives both branches of the conditional the same type.
        ZtObject* target = c.from_member ? static_cast<ZtObject*>(member) : m_card;
        EXPECT_EQ(target->Message(ZtNAME("hello"), nullptr), uint32_t(kZtExecStatusNormal));
        EXPECT_EQ(ZtTestLoggedValues(), c.logged);
    }
}

// An empty card refuses the focus. A card whose objects cannot be tabbed to accepts it and gets
// focusIn itself. With two such objects the focus moves between them.
TEST_F(CardTest, TabbingWrapsAroundAndFocusInGoesToTheCardWhenNothingTakesIt)
{
    SetScript(*m_card, Logs("focusIn", "focusIn", false).c_str());
    m_card->Open();
    EXPECT_FALSE(m_card->FocusNext(false)) << "a card without objects";
    // Placed without the traversal flag, so tabbing passes it by.
    TestButton* skipped = Place(new TestButton, "skipped", {0, 0, 5, 5});
    EXPECT_TRUE(m_card->FocusNext(false));
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"focusIn"}) << "no object takes the focus";

    TestButton* first = Place(new TestButton, "first", {0, 0, 5, 5});
    m_card->RelayerChild(first, skipped);
    TestButton* last = Place(new TestButton, "last", {0, 0, 5, 5});
    first->ChangeFlags(kZtObjectFlagTraversal, true);
    last->ChangeFlags(kZtObjectFlagTraversal, true);
    // The third step goes from the last object back to the first, and the fourth shows that the
    // order then repeats.
    const ZtControl* kOrder[] = {first, last, first, last};
    for (const ZtControl* expected : kOrder) {
        ASSERT_TRUE(m_card->FocusNext(false));
        EXPECT_EQ(m_card->GetFocused(), expected);
    }
    EXPECT_EQ(skipped->GetState() & kZtControlStateFocused, 0u);
    EXPECT_EQ(first->GetState() & kZtControlStateFocused, 0u) << "the old focus lost it";
    // The focus is on last at this point, so one step back reaches first.
    ASSERT_TRUE(m_card->FocusPrevious(false));
    EXPECT_EQ(m_card->GetFocused(), first);
    m_card->Close();
}

// Moving the focus runs the old object's unfocus code after the target has been chosen. Here that
// code removes the target, so the move must fail and leave no focus, not even the bit on the
// removed button.
TEST_F(CardTest, AnUnfocusHandlerThatTakesTheNextObjectOffTheCardLeavesNoFocusOnIt)
{
    m_card->Open();
    TestButton* first = Place(new TestButton, "first", {0, 0, 5, 5});
    TestButton* second = Place(new TestButton, "second", {0, 0, 5, 5});
    first->ChangeFlags(kZtObjectFlagTraversal, true);
    second->ChangeFlags(kZtObjectFlagTraversal, true);
    const struct
    {
        // Both directions lead from first to second, as there are two objects and tabbing wraps.
        bool forward;
    } kCases[] = {{true}, {false}};
    for (const auto& c : kCases) {
        // Passing true makes the search land on first again in the second round, after the first
        // round left the card without focus.
        ASSERT_TRUE(m_card->FocusNext(true));
        ASSERT_EQ(m_card->GetFocused(), first);
        first->on_unfocus = [&] { m_card->RemoveChild(second); };
        EXPECT_FALSE(c.forward ? m_card->FocusNext(false) : m_card->FocusPrevious(false)) << c.forward;
        EXPECT_EQ(m_card->GetFocused(), nullptr) << c.forward;
        EXPECT_EQ(second->GetState() & kZtControlStateFocused, 0u) << c.forward;
        // Cleared before second goes back, so later focus changes and the close do not remove it
        // again.
        first->on_unfocus = nullptr;
        // Taking second off the card did not destroy it, so the same object can go back on top for
        // the next round.
        ASSERT_TRUE(m_card->InsertChild(second, nullptr));
    }
    m_card->Close();
}

// A move runs code in the object being left and in the one being entered, and either may remove
// the new object. The card must not remember it as the object under the pointer.
TEST_F(CardTest, AMoveWhoseHandlersTakeTheObjectOffTheCardFindsNothingUnderThePointer)
{
    m_card->Open();
    TestButton* below = Place(new TestButton, "below", {0, 0, 20, 20});
    TestButton* above = Place(new TestButton, "above", {40, 0, 20, 20});
    // Starts each round over above, so that moving to 5, 5 both leaves one button and enters the
    // other.
    ASSERT_TRUE(m_card->MouseMove(45, 5));
    ASSERT_EQ(m_card->GetMouseObject(), above);
    const struct
    {
        bool on_leave; // taken off by the old object's leave handlers, else by its own move handlers
    } kCases[] = {{false}, {true}};
    for (const auto& c : kCases) {
        auto take_off = [&] { m_card->RemoveChild(below); };
        if (c.on_leave)
            above->on_leave = take_off;
        else
            below->on_move = take_off;
        // The result is not checked, because what counts is the object the card remembers
        // afterwards.
        m_card->MouseMove(5, 5);
        EXPECT_NE(m_card->GetMouseObject(), below) << c.on_leave;
        // Both callbacks are emptied before below is put back, or the next move would take it off
        // again.
        above->on_leave = below->on_move = nullptr;
        ASSERT_TRUE(m_card->InsertChild(below, nullptr));
        ASSERT_TRUE(m_card->MouseMove(45, 5));
        ASSERT_EQ(m_card->GetMouseObject(), above);
    }
    m_card->Close();
}

// Off the button the card gets mouseDown, then mouseUp for a normal release or mouseRelease for
// one flagged as outside. On the button the card's log stays empty, as the button takes both
// events.
TEST_F(CardTest, TheBrowseToolSendsPressAndReleaseToTheCardOutsideAnyObject)
{
    SetScript(*m_card, "on mouseDown b\nput \"down \" & b & cr after $log\nend mouseDown\n"
                       "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n"
                       "on mouseRelease b\nput \"release \" & b & cr after $log\nend mouseRelease\n");
    TestButton* button = Place(new TestButton, "button", {50, 50, 20, 20});
    m_card->Open();
    struct Case
    {
        int32_t x, y;
        // Passed to MouseUp, where it decides between the two release messages.
        bool outside;
        std::vector<std::string> logged;
        int presses;
    } const kCases[] = {
        {5, 5, false, {"down 1", "up 1"}, 0},
        {5, 5, true, {"down 1", "release 1"}, 0},
        {55, 55, false, {}, 1},
    };
    for (const Case& c : kCases) {
        ZtTestClearLog();
        button->presses = button->releases = 0;
        // The move comes first because it settles which object is under the pointer, and the press
        // goes to that object.
        m_card->MouseMove(c.x, c.y);
        // The global button state is set to match the event, down for the press and up again
        // before the release.
        g_buttonState = 1;
        EXPECT_TRUE(m_card->MouseDown(1));
        g_buttonState = 0;
        m_card->MouseUp(1, c.outside);
        EXPECT_EQ(ZtTestLoggedValues(), c.logged);
        EXPECT_EQ(button->presses, c.presses);
        // A taken press must be matched by one release, so both counters have the same expected
        // value.
        EXPECT_EQ(button->releases, c.presses);
    }
    m_card->Close();
}

// The handler must really be running when the card is deleted, so a probe statement is added to
// its end and calls Delete from inside.
TEST_F(CardTest, DeletingIsRefusedWhileAnObjectsHandlerRuns)
{
    TestButton* button = Place(new TestButton, "button", {0, 0, 5, 5});
    SetScript(*button, "on hello\nput 1 into x\nend hello\n");
    // The script has to be parsed first, or there would be no handler to append the probe to.
    ASSERT_TRUE(button->ParseScript(false));
    // Starts as true so that the test also fails if the probe does not run.
    bool deleted = true;
    std::string errors;
    ZtTestAppendStatement(button->FindHandler(kZtHandlerTypeMessage, ZtNAME("hello")),
                          new ZtTestProbeStatement([&](ZtExecContext&) {
                              deleted = m_card->Delete();
                              // The error text is taken inside the probe, while the failed
                              // deletion is what was last reported.
                              errors = ZtTestErrorText(ZtExecErrors);
                          }));
    button->Message(ZtNAME("hello"), nullptr);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(errors.substr(0, 7), "347,0,0");
    EXPECT_EQ(m_stack->GetCard(), m_card) << "nothing changed";

    // The flag refuses the deletion by itself, now that no handler is running.
    m_card->ChangeFlags(kZtCardFlagCantDelete, true);
    EXPECT_FALSE(m_card->Delete());
}

// The group named both lies on the two cards and own just on the other. Going from m_card to other
// therefore opens own alone, and leaving towards m_card closes own alone.
TEST_F(CardTest, BackgroundsOpenAndCloseOnlyWhereTheNextCardDoesNotPlaceThem)
{
    ZtGroup* both = PlaceGroup("both", true);
    auto* other = new ZtCard;
    other->StoreId(m_stack->NewId());
    m_stack->AppendCard(other);
    ASSERT_TRUE(other->AddObject(both));
    // Place can only put an object on m_card, so own is made there, taken off, given to the stack
    // and then added to the other card.
    ZtGroup* own = Place(new ZtGroup, "own", {0, 0, 5, 5});
    m_card->RemoveChild(own);
    m_stack->AppendControl(own);
    ASSERT_TRUE(other->AddObject(own));
    // Clearing this flag is what makes the group count as a background.
    own->ChangeFlags(kZtGroupFlagGroupOnly, false);
    std::string messages = "on openBackground g\nput \"open \" & g & cr after $log\nend openBackground\n"
                           "on closeBackground g\nput \"close \" & g & cr after $log\nend closeBackground\n";
    SetScript(*other, messages.c_str());
    SetScript(
        *own,
        (Logs("openControl", "openControl", false) + Logs("closeControl", "closeControl", false)).c_str());
    std::string id = std::to_string(own->GetId());
    // The second argument is the neighbouring card, and backgrounds it also places are skipped.
    // The card hears openBackground with the group's id before the group gets openControl.
    EXPECT_TRUE(other->OpenBackgrounds(false, m_card));
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"open " + id, "openControl"}));
    ZtTestClearLog();
    // Closing mirrors the order of opening: the group's closeControl first, then closeBackground.
    EXPECT_TRUE(other->CloseBackgrounds(m_card));
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"closeControl", "close " + id}));
    ZtTestClearLog();
    // This call takes no neighbouring card, so both groups cause a message.
    EXPECT_TRUE(other->SendToBackgrounds(g_nameOpenBackground, nullptr));
    EXPECT_EQ(ZtTestLoggedValues().size(), 2u) << "both backgrounds";
}

// A full clone refers to the same background group by its id, while the button is duplicated under
// a new id and handed to the stack.
TEST_F(CardTest, ClonesShareBackgroundsAndCopyTheirOtherObjects)
{
    ZtGroup* background = PlaceGroup("background", true);
    TestButton* button = Place(new TestButton, "button", {0, 0, 5, 5});
    ZtCard* copy = m_card->Clone(true, true);
    ASSERT_NE(copy, nullptr);
    // The clone needs an id of its own because both cards are in the same stack.
    EXPECT_NE(copy->GetId(), m_card->GetId());
    EXPECT_EQ(copy->GetStack(), m_stack);
    EXPECT_TRUE(copy->PlacesObject(background->GetId())) << "the same background";
    ZtControl* copied = copy->GetNthObject(1, kZtChunkTypeButton, 0);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, button);
    EXPECT_NE(copied->GetId(), button->GetId());
    EXPECT_EQ(m_stack->FindControlById(48, copied->GetId()), copied) << "the stack owns the copy";

    // A new card places the current card's backgrounds alone.
    ZtCard* fresh = m_card->Clone(true, false);
    // The second argument was false here, so the background is placed but the button is not.
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->PlacesObject(background->GetId()));
    EXPECT_FALSE(fresh->PlacesObject(button->GetId()));
}

// Two buttons must leave no draw call: hidden because it is invisible, and elsewhere because it
// lies outside the dirty areas used here.
TEST_F(CardTest, RendersItsBackgroundThenItsObjectsBottomFirstThenItsBorder)
{
    m_card->SetRect({0, 0, 100, 100});
    ASSERT_TRUE(m_card->SetColor(kZtColorSlotBack, ZtColor{1, 2, 3}, nullptr));
    const char* kNames[] = {"low", "hidden", "high", "elsewhere"};
    const ZtRectangle kRects[] = {{10, 10, 20, 20}, {10, 10, 20, 20}, {15, 15, 20, 20}, {80, 80, 10, 10}};
    for (int i = 0; i < 4; ++i)
        Place(new TestButton, kNames[i], kRects[i])->label = kNames[i];
    // The buttons are numbered from the bottom, so number 2 is the one called hidden.
    m_card->GetNthObject(2, kZtChunkTypeButton, 0)->ChangeFlags(kZtObjectFlagVisible, false);
    struct Case
    {
        // The border is drawn as two outlines, each one unit wide, the second moved in by 1:
        // 0,0,100,100 and 1,1,98,98.
        bool border;
        // Limits the fill to this area and decides which objects are drawn. The square from 50 to
        // 59 touches neither a button nor the border, so just the fill remains.
        ZtRectangle dirty;
        // With type 2 the border is left out, although the dirty area covers the card's corner.
        uint32_t context_type;
        std::vector<std::string> calls;
    } const kCases[] = {
        {false,
         {5, 5, 40, 40},
         0,
         {"foreground 1,2,3", "fill 5,5,40,40", "draw low", "draw high", "opacity 255", "ink 3"}},
        // A border of width 2 in the outline's colour, where the dirty area reaches it.
        {true,
         {0, 0, 40, 40},
         0,
         {"foreground 1,2,3", "fill 0,0,40,40", "draw low", "draw high", "opacity 255", "ink 3",
          "foreground 0,0,0", "outline 0,0,100,100", "outline 1,1,98,98"}},
        {true, {50, 50, 10, 10}, 0, {"foreground 1,2,3", "fill 50,50,10,10", "opacity 255", "ink 3"}},
        {true, {0, 0, 10, 10}, 2, {"foreground 1,2,3", "fill 0,0,10,10", "opacity 255", "ink 3"}},
    };
    for (const Case& c : kCases) {
        // A new context for each row starts with an empty list of calls.
        ZtTestDrawingContext context;
        context.type = c.context_type;
        m_card->ChangeFlags(kZtCardFlagShowBorder, c.border);
        m_card->Render(&context, c.dirty);
        EXPECT_EQ(context.calls, c.calls);
    }
}

// From the bottom the fields are f1, then f2 and f3 inside the group, then f4. The search asks
// them in that order and stops at the first that reports a find.
TEST_F(CardTest, SearchAsksTheFieldsInLayerOrderAndSkipsDontSearchGroups)
{
    std::vector<std::string> log;
    // Gives the field its log and label right after placing it, since Find uses both.
    auto field = [&](const char* name, ZtGroup* group) {
        FindingField* f = Place(new FindingField, name, {0, 0, 5, 5}, group);
        f->log = &log;
        f->label = name;
        return f;
    };
    FindingField* f1 = field("f1", nullptr);
    ZtGroup* group = PlaceGroup("group", false);
    FindingField* f2 = field("f2", group);
    FindingField* f3 = field("f3", group);
    Place(new TestButton, "button", {0, 0, 5, 5});
    FindingField* f4 = field("f4", nullptr);
    // A field that is not on the card stands for a find made elsewhere.
    ZtField elsewhere;
    struct Case
    {
        // The one field that will report a find. In the third row it lies in a group that is not
        // searched, so the search comes back empty.
        FindingField* holder;
        bool group_dont_search;
        bool card_dont_search;
        ZtField* found_before;
        // Passed as both of the last two arguments. When it is false the earlier find is ignored
        // and the search begins at f1.
        bool resume;
        bool found;
        std::vector<std::string> asked;
    } const kCases[] = {
        {f3, false, false, nullptr, false, true, {"f1", "f2", "f3"}},
        {f4, false, false, nullptr, false, true, {"f1", "f2", "f3", "f4"}},
        {f3, true, false, nullptr, false, false, {"f1", "f4"}},
        {f1, false, true, nullptr, false, false, {}},
        // Going on from the last find starts in its field; the fields below it are passed over.
        // Every field searched for the marked word marks what it finds ("+").
        {f1, false, false, f2, true, false, {"f2+", "f3+", "f4+"}},
        {f4, false, false, f2, false, true, {"f1", "f2", "f3", "f4"}},
        // The last find was on another card: this card is searched from its beginning.
        {f1, false, false, &elsewhere, true, true, {"f1+"}},
    };
    ZtExecContext context;
    ZtStringRef word = ZtTestString("word");
    for (const Case& c : kCases) {
        log.clear();
        // All four are set anew in each row, so the holder of the previous row does not linger.
        for (FindingField* f : {f1, f2, f3, f4})
            f->holds = f == c.holder;
        group->ChangeFlags(kZtGroupFlagDontSearch, c.group_dont_search);
        m_card->ChangeFlags(kZtCardFlagDontSearch, c.card_dont_search);
        g_foundField = c.found_before;
        EXPECT_EQ(m_card->Search(context, 1, word, c.resume, c.resume), c.found);
        EXPECT_EQ(log, c.asked);
    }
    // The global still points at a local field here and must be cleared before that goes out of
    // scope.
    g_foundField = nullptr;
    ZtValueRelease(word);
}

// Ids that clash are replaced and free ones kept, and the references must follow. The pasted card
// lands between m_card and second and becomes the current card.
TEST_F(CardTest, APastedCardFollowsTheCurrentCardAndItsObjectsJoinTheStack)
{
    TestButton* here = Place(new TestButton, "here", {0, 0, 5, 5});
    ZtCard* second = new ZtCard;
    second->StoreId(m_stack->NewId());
    m_stack->AppendCard(second);
    // A card as the clipboard gives it: it owns its objects, whose ids came from another stack.
    ZtCard* pasted = new ZtCard;
    // Given the id of the current card on purpose, to force a new one.
    pasted->StoreId(m_card->GetId());
    // Marks the card as the owner of its objects. Pasting hands them to the stack, so the state is
    // expected to be off afterwards.
    pasted->SetState(kZtCardStateOwnsObjects, true);
    TestButton* clash = new TestButton;
    clash->StoreId(here->GetId());
    TestButton* free_id = new TestButton;
    free_id->StoreId(5000);
    ZtGroup* group = new ZtGroup;
    // Uses the id of a card, which shows that a control must avoid the ids of cards as well as
    // those of other controls.
    group->StoreId(second->GetId());
    TestButton* member = new TestButton;
    // A clash inside a group has to be resolved too, though the card holds no direct reference to
    // this member.
    member->StoreId(here->GetId());
    group->AppendControl(member);
    RenamingField* field = new RenamingField;
    field->StoreId(6000);
    for (ZtControl* control : std::vector<ZtControl*>{clash, free_id, group, field}) {
        ASSERT_TRUE(pasted->AddObject(control));
        // Set by hand because the owner is to be the card itself, as for objects that belong to no
        // stack yet.
        control->SetOwner(pasted);
    }
    // Tells the paste which stack to go into.
    g_defaultStack = m_stack;
    SetScript(*m_stack, Logs("newCard", "new card", false).c_str());
    pasted->Paste();

    EXPECT_EQ(m_card->Next(), pasted) << "after the current card";
    EXPECT_EQ(pasted->Next(), second);
    EXPECT_EQ(m_stack->GetCard(), pasted);
    EXPECT_EQ(pasted->GetStack(), m_stack);
    EXPECT_FALSE(pasted->OwnsObjects());
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"new card"});
    EXPECT_NE(pasted->GetId(), m_card->GetId()) << "a card id in use is replaced";
    // The text a field keeps for a card goes by the card's id, so the field must hear of the
    // change from the old id to the new one, and just once.
    EXPECT_EQ(field->renames, std::vector<std::string>{std::to_string(m_card->GetId()) + ">" +
                                                      std::to_string(pasted->GetId())})
        << "its fields keep their texts for it";
    EXPECT_NE(clash->GetId(), here->GetId());
    EXPECT_EQ(free_id->GetId(), 5000u) << "a free id is kept";
    // 6000 was the highest id brought in. Without moving the counter past it, a later new object
    // could receive an id already in use.
    EXPECT_GT(m_stack->NewId(), 6000u) << "and the stack issues ids past them";
    EXPECT_NE(group->GetId(), second->GetId());
    EXPECT_NE(member->GetId(), here->GetId());
    for (ZtControl* control : std::vector<ZtControl*>{clash, free_id, group}) {
        // Looking each one up by its present id shows that the stack knows it under that id.
        EXPECT_EQ(m_stack->FindControlById(kZtChunkTypeControl, control->GetId()), control);
        EXPECT_TRUE(pasted->PlacesObject(control->GetId())) << "the reference follows the new id";
        EXPECT_EQ(control->GetOwner(), pasted);
    }
}

// The start order is a b G g1 g2 c, numbered 1 to 6 with group members counted. Moving a to 6
// gives b G g1 g2 c a, and 99 has the same effect because it goes no further than the top. A group
// takes its members along.
TEST_F(CardTest, RelayeringMovesAmongTheCardsObjectsAndInOrOutOfGroups)
{
    struct Case
    {
        const char* name;
        uint32_t layer;
        bool grouped_controls_move;
        const char* order;
    } const kCases[] = {
        {"a", 6, false, "b G g1 g2 c a"},
        {"c", 1, false, "c a b G g1 g2"},
        {"a", 99, false, "b G g1 g2 c a"},
        {"G", 1, false, "G g1 g2 a b c"},
        {"g2", 4, false, "a b G g2 g1 c"},
        // A grouped control stays in its group unless grouped controls may leave it.
        {"g1", 1, false, "a b G g1 g2 c"},
        {"g2", 6, false, "a b G g1 g2 c"},
        {"g1", 1, true, "g1 a b G g2 c"},
        {"g1", 6, true, "a b G g2 c g1"},
    };
    for (const Case& c : kCases) {
        // Each row builds its own card, since a move changes the order for good.
        ZtCard* card = new ZtCard;
        card->StoreId(m_stack->NewId());
        m_stack->AppendCard(card);
        ZtCard* saved = m_card;
        // Place inserts into m_card, so the new card takes its place while the objects are made
        // and the old one is put back afterwards.
        m_card = card;
        std::vector<ZtControl*> controls;
        controls.push_back(Place(new TestButton, "a", {0, 0, 5, 5}));
        controls.push_back(Place(new TestButton, "b", {0, 0, 5, 5}));
        ZtGroup* group = Place(new ZtGroup, "G", {0, 0, 5, 5});
        controls.push_back(group);
        controls.push_back(Place(new TestButton, "g1", {0, 0, 5, 5}, group));
        controls.push_back(Place(new TestButton, "g2", {0, 0, 5, 5}, group));
        controls.push_back(Place(new TestButton, "c", {0, 0, 5, 5}));
        m_card = saved;
        ZtControl* moved = nullptr;
        for (ZtControl* control : controls)
            if (control->HasName(ZtNAME(c.name))) moved = control;
        // The refusal must also leave the order alone, because the move after opening starts from
        // it.
        EXPECT_FALSE(card->Relayer(moved, c.layer)) << "a closed card moves nothing";
        card->Open();
        // A global setting, switched on around this one call so that it does not reach later rows
        // or tests.
        g_relayerGroupedControls = c.grouped_controls_move;
        EXPECT_TRUE(card->Relayer(moved, c.layer)) << c.name << " to " << c.layer;
        g_relayerGroupedControls = false;
        std::string order;
        // Asks for object 1, 2 and so on until there is none, which lists group members right
        // after their group.
        for (uint32_t n = 1;; ++n) {
            ZtControl* at = card->GetNthObject(n, kZtChunkTypeControl, 0);
            if (at == nullptr) break;
            ZtStringRef name = nullptr;
            ASSERT_TRUE(at->FormatName(kZtPropertyShortName, name));
            if (!order.empty()) order += ' ';
            order += ZtTestUtf8(name);
            ZtValueRelease(name);
        }
        EXPECT_EQ(order, c.order) << c.name << " to " << c.layer;
        // An object that leaves a group for the card must not be closed without being opened
        // again, or opened twice.
        EXPECT_EQ(moved->GetOpenCount(), card->GetOpenCount()) << "open as the card is";
        card->Close();
    }
}

TEST_F(CardTest, TheRadioGroupPositionIsTheFirstHilitedButtonOfTheFamilyInItsLayer)
{
    // Card layer: a (family 1), b (family 2, hilited), c (family 1, hilited); the background: d
    // (family 1, hilited) after e (family 1).
    ZtGroup* bg = PlaceGroup("bg", true);
    auto* a = Place(new ZtButton, "a", {0, 0, 5, 5});
    auto* b = Place(new ZtButton, "b", {0, 0, 5, 5});
    auto* c = Place(new ZtButton, "c", {0, 0, 5, 5});
    auto* e = Place(new ZtButton, "e", {0, 0, 5, 5}, bg);
    // Placed after e, so d is the second button of the background layer.
    auto* d = Place(new ZtButton, "d", {0, 0, 5, 5}, bg);
    for (ZtButton* button : {a, c, d, e})
        button->StoreFamily(1);
    b->StoreFamily(2);
    // Leaves a and e unhilited, so the search must pass over the first button of the family in
    // both layers.
    for (ZtButton* button : {b, c, d})
        button->SetHilite(m_card, 1);
    struct Case
    {
        uint32_t family;
        bool background;
        // The number counts buttons of the layer and not members of the family: c is the second of
        // family 1 but button 3 on the card.
        const char* position;
    } const kCases[] = {
        {1, false, "card button 3"}, {2, false, "card button 2"}, {3, false, ""},
        {1, true, "bkgnd button 2"}, {2, true, ""},
    };
    for (const Case& k : kCases) {
        ZtStringRef position = nullptr;
        // Finding no hilited button is still a success, with an empty position as the answer.
        ASSERT_TRUE(m_card->FindRadioGroupPosition(k.family, k.background, position));
        EXPECT_EQ(ZtTestUtf8(position), k.position) << k.family << " " << k.background;
        ZtValueRelease(position);
    }
}

// Takes a button out of the middle of a group, then checks that undoing restores its owner, its
// neighbours and its open count, and that redoing brings it back to the card.
TEST_F(CardTest, ALayerMoveOutOfAGroupIsUndoneAndRedone)
{
    ZtUndoList undo;
    ZtUndoList* saved = g_undoList;
    // A local list takes over from the global one, so that this move is all it can hold. The saved
    // list is put back at the end.
    g_undoList = &undo;
    ZtGroup* group = PlaceGroup("g", false);
    TestButton* low = Place(new TestButton, "low", {0, 0, 5, 5}, group);
    TestButton* middle = Place(new TestButton, "middle", {0, 0, 5, 5}, group);
    TestButton* high = Place(new TestButton, "high", {0, 0, 5, 5}, group);
    TestButton* top = Place(new TestButton, "top", {0, 0, 5, 5});
    m_card->Open();
    // Remembered because the button leaves and joins an open owner, and each step has to come out
    // even.
    uint32_t opens = middle->GetOpenCount();

    // Moves middle out of the group and onto the card, just below top.
    m_card->MoveGroupLayer(middle, top);
    EXPECT_EQ(middle->GetOwner(), m_card);
    // Lying directly on the card, the button needs a reference there. Undoing has to remove it
    // again, as group members have none.
    EXPECT_NE(m_card->FindReference(middle), nullptr);
    ASSERT_NE(undo.GetObject(), nullptr);

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(middle->GetOwner(), group);
    EXPECT_EQ(m_card->FindReference(middle), nullptr);
    EXPECT_EQ(low->Next(), middle) << "back between the members it lay between";
    EXPECT_EQ(middle->Next(), high);
    EXPECT_EQ(middle->GetOpenCount(), opens);

    // A second call to Undo redoes the move, as the same entry switches between the two states.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(middle->GetOwner(), m_card);
    ZtCardObjectRef* ref = m_card->FindReference(middle);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetNext()->GetObject(), top) << "below the object it lay below";
    EXPECT_EQ(middle->GetOpenCount(), opens);
    m_card->Close();
    // The entries are freed while the card and its objects still exist, before the list goes out
    // of scope.
    undo.FreeAll();
    g_undoList = saved;
}

} // namespace
