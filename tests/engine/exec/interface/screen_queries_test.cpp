// The queries of the user interface's state over a recording screen and real stacks, cards and
// fields: keys, the screen, event flushing, the mouse button, the click and selection answers of
// fields, the open stacks and the coordinate mappings.

#include "engine/exec/interface/screen_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Stands in for the real screen: the queries read their answers from the public fields, which a
// test sets directly, and each flush request is appended to m_flushed for the test to compare. No
// real keyboard, mouse or display takes part.
class RecordingScreen : public ZtScreen
{
public:
    uint8_t QueryModifiers() override { return m_modifiers; }
    uint16_t GetDepth() override { return m_depth; }
    // Hands out a newly allocated array holding a copy of m_displays, so a later change to
    // m_displays does not reach an array already given out. If the allocation fails, the count is
    // left unwritten.
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(uint32_t(m_displays.size()), r_displays)) return false;
        for (size_t i = 0; i < m_displays.size(); ++i)
            r_displays[i] = m_displays[i];
        r_count = uint32_t(m_displays.size());
        return true;
    }
    void FlushEvents(uint32_t mask) override { m_flushed.push_back(mask); }
    // The return value is the abort flag, not success: true means that the wait for the button was
    // broken off. The button's state travels through r_pressed alone.
    bool GetMouseButtonState(uint16_t, bool& r_pressed) override
    {
        r_pressed = m_pressed;
        return m_abort;
    }
    void PlatformQueryMouse(int16_t& r_x, int16_t& r_y) override
    {
        r_x = m_mouse.x;
        r_y = m_mouse.y;
    }

    uint8_t m_modifiers = 0;
    uint16_t m_depth = 24;
    std::vector<ZtDisplayInfo> m_displays;
    std::vector<uint32_t> m_flushed;
    bool m_pressed = false;
    bool m_abort = false;
    ZtPoint m_mouse = {0, 0};
};

// A field whose answers name the question, so that a test sees which question reached it.
class AnsweringField : public ZtField
{
public:
    // Builds the answer from both arguments: mouse false with answer 4 gives "click 4", mouse true
    // with answer 0 gives "mouse 0". A query that passes the wrong number or the wrong flag
    // therefore shows up in the text.
    bool GetPositionAnswer(bool mouse, uint32_t answer, ZtStringRef& r_text) override
    {
        return ZtStringFormat(r_text, "%s %u", mouse ? "mouse" : "click", answer);
    }
    bool GetSelectedText(ZtStringRef& r_text) override { return ZtStringFormat(r_text, "selected text"); }
};

// Uses up the caller's reference: the text is copied out and then released. The caller's variable
// still holds the old pointer afterwards, so it must be written by another query, or set to null,
// before it is used again.
std::string Text(ZtStringRef text)
{
    std::string out = ZtTestUtf8(text);
    ZtValueRelease(text);
    return out;
}

// The counterpart of Text for names, with the same rule: the name is released here and must not be
// used after the call.
std::string Name(ZtNameRef name)
{
    std::string out = ZtTestUtf8(ZtNameGetString(name));
    ZtValueRelease(name);
    return out;
}

// Puts a recording screen, a dispatcher and an empty open-stack list in place of the globals, and
// builds one main stack with one card that holds an answering field and a group. That stack is
// also the default stack. The tests set the recorded fields, the mouse globals or the screen's
// values, call a query and compare its answer.
class ScreenQueries : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        m_saved_open = g_openStacks;
        g_openStacks = &m_open;
        ZtExecErrors.Clear();
        m_stack = new ZtStack;
        m_stack->StoreName(ZtNAME("Main"));
        m_dispatcher.AddMainStack(m_stack);
        m_card = new ZtCard;
        m_stack->AppendCard(m_card);
        m_card->StoreId(m_stack->NewId());
        m_field = AddControl(new AnsweringField);
        m_group = AddControl(new ZtGroup);
        g_defaultStack = m_stack;
    }
    void TearDown() override
    {
        // The recorded pointers refer to objects of the fixture's stack, so they are cleared
        // before Close, and no global is left pointing into a closed stack.
        g_clickField = g_foundField = g_activeField = nullptr;
        g_mouseStack = nullptr;
        g_mouseControl = nullptr;
        g_defaultStack = nullptr;
        // Takes the first entry until none is left, since each removal shortens the list; an index
        // counting upwards would skip entries.
        while (!m_open.IsEmpty())
            m_open.RemoveStack(m_open.GetStackAt(0));
        g_openStacks = m_saved_open;
        m_dispatcher.Close();
        g_dispatcher = m_saved_dispatcher;
        g_screen = m_saved_screen;
        ZtExecErrors.Clear();
        ZtEngineReleaseNames();
    }
    // Gives the control an id from the stack and adds it to the stack's controls before the card
    // takes it in. The argument comes back with its own type, so m_field needs no cast. The field
    // is the first one on the card, which is why the queries call it "field 1".
    template <typename T> T* AddControl(T* control)
    {
        control->StoreId(m_stack->NewId());
        control->SetOwner(m_card);
        m_stack->AppendControl(control);
        EXPECT_TRUE(m_card->AddObject(control));
        return control;
    }

    RecordingScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStackList m_open;
    ZtStackList* m_saved_open = nullptr;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    AnsweringField* m_field = nullptr;
    ZtGroup* m_group = nullptr;
    ZtExecContext m_context;
};

// The table tries no bit, each bit alone and then all together: 0x01 is shift, 0x02 control, 0x04
// option and 0x80 caps lock, and 0x87 is their sum. A query that tested a wrong bit would fail in
// a single-bit row.
TEST_F(ScreenQueries, KeysReadTheirModifierBits)
{
    struct Case
    {
        uint8_t modifiers;
        const char* caps;
        const char* control; // the command key reports the same key
        const char* option;
        const char* shift;
    };
    const Case kCases[] = {
        {0x00, "up", "up", "up", "up"},   {0x01, "up", "up", "up", "down"},
        {0x02, "up", "down", "up", "up"}, {0x04, "up", "up", "down", "up"},
        {0x80, "down", "up", "up", "up"}, {0x87, "down", "down", "down", "down"},
    };
    for (const Case& c : kCases) {
        m_screen.m_modifiers = c.modifiers;
        ZtNameRef name = nullptr;
        ZtInterfaceEvalCapsLockKey(m_context, name);
        // The cast prints the modifiers as a number; a uint8_t sent to the stream would appear as
        // a character.
        EXPECT_EQ(Name(name), c.caps) << int(c.modifiers);
        ZtInterfaceEvalControlKey(m_context, name);
        EXPECT_EQ(Name(name), c.control) << int(c.modifiers);
        ZtInterfaceEvalCommandKey(m_context, name);
        EXPECT_EQ(Name(name), c.control) << int(c.modifiers);
        ZtInterfaceEvalOptionKey(m_context, name);
        EXPECT_EQ(Name(name), c.option) << int(c.modifiers);
        ZtInterfaceEvalShiftKey(m_context, name);
        EXPECT_EQ(Name(name), c.shift) << int(c.modifiers);
    }
}

TEST_F(ScreenQueries, TheScreenReportsItsDepthAndDisplays)
{
    double colours = 0;
    ZtInterfaceEvalScreenColors(m_context, colours);
    // The depth of 24 bits gives 2 to the power of 24, or 16777216 colours.
    EXPECT_EQ(colours, 16777216.0);

    ZtStringRef text = nullptr;
    ZtInterfaceEvalScreenLoc(m_context, text);
    EXPECT_EQ(Text(text), "0,0") << "no displays";
    // Starts with ones, so that the width of 0 shows that the query wrote the rectangle although
    // there is no display.
    ZtRectangle rect = {1, 1, 1, 1};
    ZtInterfaceGetScreenRect(m_context, false, false, rect);
    EXPECT_EQ(rect.width, 0);

    m_screen.ClearDisplays();
    m_screen.m_displays = {{0, {0, 0, 1920, 1080}, {0, 30, 1920, 1050}, 1.0f},
                           {1, {1920, 0, 1280, 1024}, {1920, 0, 1280, 1000}, 1.0f}};
    ZtInterfaceEvalScreenLoc(m_context, text);
    // The centre of the first display: 1920 / 2 = 960 and 1080 / 2 = 540. The second display has
    // no part in it.
    EXPECT_EQ(Text(text), "960,540");
    // With the first flag true the answer is the display's second rectangle, which starts 30 lower
    // and is 1050 high.
    ZtInterfaceGetScreenRect(m_context, true, false, rect);
    EXPECT_EQ(rect.y, 30);
    EXPECT_EQ(rect.height, 1050);
    ZtInterfaceGetScreenRects(m_context, false, false, text);
    // The text gives left, top, right and bottom, not width and height: the second display starts
    // at 1920 and is 1280 wide, so its right edge is 3200.
    EXPECT_EQ(Text(text), "0,0,1920,1080\n1920,0,3200,1024");
    ZtInterfaceGetScreenRects(m_context, true, false, text);
    // The bottom edge is top plus height, 30 + 1050 = 1080, so the first display ends where it did
    // before and only its top has moved.
    EXPECT_EQ(Text(text), "0,30,1920,1080\n1920,0,3200,1000");
    m_screen.ClearDisplays();
}

// A known name reaches the screen as one number, whatever its case: "KEYUP" gives 4. An unknown or
// empty name makes no call at all, which differs from "all", where a 0 is passed. The result is
// empty in every row.
TEST_F(ScreenQueries, FlushingPassesTheIndexOfAKnownEventType)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> flushed;
    } kCases[] = {
        {"mouseDown", {1}}, {"all", {0}}, {"KEYUP", {4}}, {"system", {9}}, {"mouseWheel", {}}, {"", {}},
    };
    for (const auto& c : kCases) {
        // Emptied for each row, so the comparison also proves that no more than one flush was
        // made.
        m_screen.m_flushed.clear();
        ZtStringRef result = nullptr;
        ZtInterfaceExecFlushEvents(m_context, ZtNAME(c.name), result);
        EXPECT_EQ(Text(result), "") << c.name;
        EXPECT_EQ(m_screen.m_flushed, c.flushed) << c.name;
    }
}

TEST_F(ScreenQueries, TheMouseButtonIsUpOrDownAndAnAbortIsAnError)
{
    ZtNameRef name = nullptr;
    m_screen.m_pressed = true;
    ZtInterfaceEvalMouse(m_context, 1, name);
    EXPECT_EQ(Name(name), "down");
    m_screen.m_pressed = false;
    ZtInterfaceEvalMouse(m_context, 1, name);
    EXPECT_EQ(Name(name), "up");
    m_screen.m_abort = true;
    // Name has released the last answer, so the variable is set to null; that it is still null
    // after the call shows that an aborted query gives no name.
    name = nullptr;
    ZtInterfaceEvalMouse(m_context, 1, name);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(m_context.GetStatus(), uint32_t(kZtExecStatusError));
    // The error text begins with the error's code and a comma, so four characters are enough to
    // check for 624.
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 4), "624,");
}

// Runs the same table twice, first with no field recorded and then with the answering field in all
// three slots and under the mouse. The number in an answer shows which question the query put to
// the field. The found text stays empty even in the second pass.
TEST_F(ScreenQueries, ClickAndMouseAnswersComeFromTheirField)
{
    using Query = void (*)(ZtExecContext&, ZtStringRef&);
    struct Case
    {
        Query query;
        const char* without_field;
        const char* with_field;
    };
    const Case kCases[] = {
        {ZtInterfaceEvalClickChar, "", "click 0"},      {ZtInterfaceEvalClickText, "", "click 1"},
        {ZtInterfaceEvalClickCharChunk, "", "click 2"}, {ZtInterfaceEvalClickChunk, "", "click 3"},
        {ZtInterfaceEvalClickLine, "", "click 4"},      {ZtInterfaceEvalClickField, "", "field 1"},
        {ZtInterfaceEvalMouseChar, "", "mouse 0"},      {ZtInterfaceEvalMouseText, "", "mouse 1"},
        {ZtInterfaceEvalMouseLine, "", "mouse 4"},      {ZtInterfaceEvalSelectedText, "", "selected text"},
        {ZtInterfaceEvalSelectedField, "", "field 1"},  {ZtInterfaceEvalFoundText, "", ""},
        {ZtInterfaceEvalFoundField, "", "field 1"},
    };
    g_mouseStack = m_stack;
    for (int with = 0; with < 2; ++with) {
        g_clickField = g_foundField = g_activeField = with ? m_field : nullptr;
        // Over a control that is no field the mouse answers are empty.
        g_mouseControl = with ? static_cast<ZtControl*>(m_field) : m_group;
        for (const Case& c : kCases) {
            ZtStringRef text = nullptr;
            c.query(m_context, text);
            // The message is the row's index in the table, counted from 0, so a failure at 5
            // concerns the click field.
            EXPECT_EQ(Text(text), with ? c.with_field : c.without_field) << (&c - kCases);
        }
    }
    // A missing field is an empty answer for these queries and not an error, so the shared context
    // is still normal after both passes.
    EXPECT_EQ(m_context.GetStatus(), uint32_t(kZtExecStatusNormal));
}

// The chunk expression's special fields are the recorded ones; without one the reference fails.
TEST_F(ScreenQueries, TheSpecialFieldsAreTheRecordedOnes)
{
    using Lookup = void (*)(ZtExecContext&, ZtObjectRef&);
    // Each row holds the address of the one global its lookup should read. Only that slot is
    // filled and then emptied again, so a lookup that read a neighbouring slot would fail.
    const struct
    {
        Lookup lookup;
        ZtField** slot;
    } kCases[] = {
        {ZtInterfaceEvalClickFieldAsObject, &g_clickField},
        {ZtInterfaceEvalSelectedFieldAsObject, &g_activeField},
        {ZtInterfaceEvalFoundFieldAsObject, &g_foundField},
    };
    for (const auto& c : kCases) {
        ZtExecContext context;
        ZtObjectRef found = {nullptr, 0};
        c.lookup(context, found);
        EXPECT_EQ(context.GetStatus(), uint32_t(kZtExecStatusError));
        *c.slot = m_field;
        // The first lookup left its context in the error state, so the second one starts with a
        // new context.
        ZtExecContext again;
        c.lookup(again, found);
        EXPECT_EQ(found.object, static_cast<ZtObject*>(m_field));
        *c.slot = nullptr;
    }
}

// One field sits in all three slots, and its deletion has to clear each of them; a slot left
// behind would point to freed memory. The test needs no stack or dispatcher and so does without
// the fixture.
TEST(RecordedFields, AFieldThatGoesIsForgotten)
{
    auto* field = new ZtField;
    g_clickField = g_foundField = g_activeField = field;
    delete field;
    EXPECT_EQ(g_clickField, nullptr);
    EXPECT_EQ(g_foundField, nullptr);
    EXPECT_EQ(g_activeField, nullptr);
}

// Only the stack's flag changes between the two calls, so the word "card" must come from the flag
// as it stands at the time of the query.
TEST_F(ScreenQueries, TheClickFieldIsACardFieldUnderHyperCardAddressing)
{
    g_clickField = m_field;
    ZtStringRef text = nullptr;
    m_stack->SetHcAddressing(true);
    ZtInterfaceEvalClickField(m_context, text);
    EXPECT_EQ(Text(text), "card field 1");
    m_stack->SetHcAddressing(false);
    ZtInterfaceEvalClickField(m_context, text);
    EXPECT_EQ(Text(text), "field 1");
}

TEST_F(ScreenQueries, SelectionOfAnObjectNeedsAField)
{
    ZtStringRef text = nullptr;
    ZtInterfaceEvalSelectedTextOf(m_context, {m_field, 0}, text);
    EXPECT_EQ(Text(text), "selected text");
    // Set to null because Text has released the old answer; the check after the next call then
    // shows that a refused object leaves the output unwritten.
    text = nullptr;
    ZtInterfaceEvalSelectedTextOf(m_context, {m_group, 0}, text);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 4), "525,");
    // A button answers with the chosen item of its menu; its location is empty.
    ZtButton button;
    ZtStringRef menu = ZtTestString("alpha\nbeta\ngamma");
    button.StoreMenuString(menu);
    ZtValueRelease(menu);
    // Menu items count from 1, so 2 chooses "beta".
    button.StoreMenuHistory(2);
    // The group has already put m_context into error, so the button is asked through a new context
    // whose status can be checked at the end.
    ZtExecContext context;
    ZtInterfaceEvalSelectedTextOf(context, {&button, 0}, text);
    EXPECT_EQ(Text(text), "beta");
    ZtInterfaceEvalSelectedLocOf(context, {&button, 0}, text);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
}

// The open list holds Main, the tooltip, Other and the button's menu, in that order. The list
// answers drop the second and the fourth, while a question by number counts them and answers with
// empty text.
TEST_F(ScreenQueries, OpenStacksLeaveOutTheEnginesOwnStacks)
{
    auto* tooltip = new ZtStack;
    tooltip->StoreName(ZtNAME("tip"));
    ASSERT_TRUE(m_dispatcher.AddAuxiliaryStack(tooltip));
    auto* other = new ZtStack;
    other->StoreName(ZtNAME("Other"));
    m_dispatcher.AddMainStack(other);
    // A button's menu is a stack of its own, left out too.
    ZtButton button;
    // Declared after the button that owns it, so it is destroyed first, while its owner still
    // exists.
    ZtStack menu;
    menu.StoreName(ZtNAME("Menu"));
    menu.SetOwner(&button);
    m_open.AddStack(m_stack, false);
    m_open.AddStack(tooltip, false);
    m_open.AddStack(other, false);
    m_open.AddStack(&menu, false);

    ZtStringRef text = nullptr;
    ZtInterfaceEvalOpenStacks(m_context, text);
    EXPECT_EQ(Text(text), "Main\nOther");
    ZtInterfaceEvalMainStacks(m_context, text);
    EXPECT_EQ(Text(text), "Main\nOther");
    ZtInterfaceEvalTopStackOf(m_context, 2, text);
    EXPECT_EQ(Text(text), "") << "the second entry is the tooltip";
    // A number beyond the last entry gives empty text and no crash, while 0 below gives the main
    // stack.
    ZtInterfaceEvalTopStackOf(m_context, 9, text);
    EXPECT_EQ(Text(text), "");
    ZtInterfaceEvalTopStackOf(m_context, 0, text);
    EXPECT_EQ(Text(text), "stack \"Main\"");
    ZtInterfaceEvalTopStackOf(m_context, 4, text);
    EXPECT_EQ(Text(text), "") << "the fourth entry is the button's menu";
    // The menu is a local object, so it has to leave the list before the test returns; otherwise
    // TearDown would find a destroyed stack there. The tooltip is taken out before it is destroyed
    // for the same reason. Other stays with the dispatcher until TearDown.
    m_open.RemoveStack(&menu);
    m_open.RemoveStack(tooltip);
    m_dispatcher.DestroyStack(tooltip);
}

// With the stack's corner at 100,50 the local point 10,20 becomes 110,70 on the screen, and
// mapping that back gives 10,20 again. The mouse at 130,90 is reported as 30,40 in the stack's
// coordinates.
TEST_F(ScreenQueries, PointsMapBetweenTheScreenAndTheDefaultStack)
{
    m_stack->SetRect(ZtRectangle{100, 50, 400, 300});
    ZtPoint point = {0, 0};
    ZtInterfaceEvalGlobalLoc(m_context, ZtPoint{10, 20}, point);
    EXPECT_EQ(point.x, 110);
    EXPECT_EQ(point.y, 70);
    // The same variable is input and output, so the mapping also has to work in place.
    ZtInterfaceEvalLocalLoc(m_context, point, point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    m_screen.m_mouse = {130, 90};
    ZtStringRef text = nullptr;
    ZtInterfaceEvalMouseLoc(m_context, text);
    EXPECT_EQ(Text(text), "30,40");
}

// A field that locates the click and the mouse, knows a found range and a selection, over the text
// "one two\nthree four": the click lies on the "h" of "three", the mouse on the "w" of "two".
class LocatingField : public ZtField
{
public:
    bool LocateAtMouse(bool whole_line, bool word, bool at_click, bool, bool, uint32_t& r_start,
                       uint32_t& r_end) override
    {
        if (!hit) return false;
        const uint32_t click[3][2] = {{9, 10}, {8, 13}, {8, 18}};
        const uint32_t mouse[3][2] = {{5, 6}, {4, 7}, {0, 7}};
        const uint32_t* range = (at_click ? click : mouse)[whole_line ? 2 : word ? 1 : 0];
        r_start = range[0];
        r_end = range[1];
        return true;
    }
    // Gives 14 to 18, "four", or the whole line from 8. The range is written even when the answer
    // is false, so a caller has to go by the return value.
    bool GetFoundRange(bool whole_line, bool, uint32_t& r_start, uint32_t& r_end) override
    {
        r_start = whole_line ? 8 : 14;
        r_end = 18;
        return hit;
    }
    // The range 2 to 5 is "e t", which crosses a word boundary. It has no line form, so a function
    // that marks the selected line must widen the range to 0 to 7 itself.
    bool GetSelectionRange(uint32_t& r_start, uint32_t& r_end) override
    {
        r_start = 2;
        r_end = 5;
        return hit;
    }
    // One switch for all three answers, so a test can make the click, the search and the selection
    // fail together.
    bool hit = true;
};

// Asks for the range by function number and compares it as start and marked text, so that function
// 28 has to give "8:three". Checking the start as well as the words catches a range that is
// shifted.
TEST(FieldRangeOfFunction, EachTextFunctionMarksItsRangeOfTheFieldsText)
{
    struct Case
    {
        uint32_t function;
        const char* marked;
    };
    const Case kCases[] = {
        {27, "h"},
        {28, "three"},
        {31, "three four"},
        {34, "three"},
        {134, "w"},
        {135, "two"},
        {140, "one two"},
        {143, "two"},
        {79, "four"},
        {81, "three four"},
        {83, "four"},
        {193, "e t"},
        {198, "e t"},
        {196, "one two"},
        // Any other function names the whole text.
        {29, "one two\nthree four"},
    };
    LocatingField field;
    ZtStringRef text = ZtTestString("one two\nthree four");
    ASSERT_TRUE(field.SetText(nullptr, text, false));
    ZtValueRelease(text);
    // Uses a new context on each call and expects it to stay normal, also where nothing is found.
    // The marked part is cut out of the copy, because the range's own text is released first.
    auto marked = [&](uint32_t function, ZtObject* object) {
        ZtExecContext context;
        ZtMarkedText range{nullptr, 0, 0, 0};
        ZtInterfaceEvalFieldRangeOfFunction(context, object, 0, function, range);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
        if (range.text == nullptr) return std::string("none");
        std::string whole = ZtTestUtf8(ZtStringRef(range.text));
        ZtValueRelease(range.text);
        return std::to_string(range.start) + ":" + whole.substr(range.start, range.finish - range.start);
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.function);
        std::string expected = std::string(c.marked);
        // Takes the first place where the words occur, which works because each marked text in the
        // table first occurs at the spot the field reports; a new row has to keep to that.
        size_t at = std::string("one two\nthree four").find(expected);
        EXPECT_EQ(marked(c.function, &field), std::to_string(at) + ":" + expected);
    }
    // Where the function finds nothing its range is empty, at the start; a button has no such text.
    field.hit = false;
    // The four functions cover the click, the mouse, the found range and the selection, so each of
    // the field's overrides is seen to fail once.
    for (uint32_t function : {27u, 140u, 83u, 196u})
        EXPECT_EQ(marked(function, &field), "0:") << function;
    ZtButton button;
    EXPECT_EQ(marked(28, &button), "0:");
}

// The two functions differ only for objects without text: the one for buttons and fields gives a
// card empty text and no error, while the one for any container raises error 94 for a card and for
// null.
TEST(TextOfObject, ContainersGiveTheirWholeTextAndOtherObjectsNone)
{
    ZtField field;
    ZtStringRef text = ZtTestString("one two");
    ASSERT_TRUE(field.SetText(nullptr, text, false));
    ZtValueRelease(text);
    ZtCard card;
    struct Case
    {
        ZtObject* object;
        bool whole; // the text of any container object
        const char* marked;
        uint32_t error;
    };
    const Case kCases[] = {
        {&field, false, "one two", 0}, {&field, true, "one two", 0}, {&card, false, "", 0},
        {&card, true, "", 94},         {nullptr, true, "", 94},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        // Cleared for each row, so the last code read below cannot come from an earlier one.
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtMarkedText range{nullptr, 0, 0, 0};
        if (c.whole)
            ZtInterfaceEvalTextOfObject(context, c.object, 0, range);
        else
            ZtInterfaceEvalTextOfButtonOrField(context, c.object, 0, range);
        // Even a row that ends in an error must deliver a text, an empty one, which the test then
        // releases like the others.
        ASSERT_NE(range.text, nullptr);
        std::string whole = ZtTestUtf8(ZtStringRef(range.text));
        ZtValueRelease(range.text);
        EXPECT_EQ(whole, c.marked);
        EXPECT_EQ(range.start, 0u);
        // The range must run from 0 to the end of the text, so "one two" finishes at 7 and an
        // empty text at 0.
        EXPECT_EQ(range.finish, whole.size());
        EXPECT_EQ(context.GetStatus() == kZtExecStatusError, c.error != 0);
        if (c.error != 0) {
            EXPECT_EQ(ZtTestLastErrorCode(), c.error);
        }
    }
}

} // namespace
