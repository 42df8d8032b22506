// Property access of objects: lookups along the table chain and shadowing, get and set with their
// errors, the typed forms, custom properties with getProp and setProp sends, theme mapping and
// theme state.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/properties/custom_property_set.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/property_test_object.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Fixture whose Get and Set turn a property call into one comparable text, either the value or
// "ok", or else the failure. Both run on the one context, which test bodies also use directly and
// whose status they may have to reset.
class PropertyAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        // A script handler's return value travels through this global variable, so it has to exist
        // before a test sends getProp.
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        delete g_resultVariable;
        g_resultVariable = nullptr;
        // A test may end with messages locked; left that way, later tests would send no getProp or
        // setProp.
        g_lockMessages = false;
        ZtExecErrors.Clear();
    }

    // The property's value as text, or "error N" / "status N" when the get fails.
    std::string Get(ZtObject& object, uint32_t property, bool effective = false, ZtNameRef index = nullptr)
    {
        // The error list and the status outlive a call. Both are reset so that Failure describes
        // this call alone.
        ZtExecErrors.Clear();
        context.SetStatus(kZtExecStatusNormal);
        ZtExecValue value = ZtExecValueMakeNone();
        if (!object.GetProperty(context, 0, property, index, effective, value)) {
            ZtExecValueRelease(value);
            return Failure();
        }
        return Text(value);
    }

    std::string Set(ZtObject& object, uint32_t property, const char* text, bool effective = false,
                    ZtNameRef index = nullptr)
    {
        ZtExecErrors.Clear();
        context.SetStatus(kZtExecStatusNormal);
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        // The value goes in as text whatever the property's type, so the row's own conversion is
        // under test as well. It is released here whether or not the set succeeds.
        value.stringref_value = ZtTestString(text);
        bool set = object.SetProperty(context, 0, property, index, effective, value);
        ZtExecValueRelease(value);
        return set ? "ok" : Failure();
    }

    // The error list takes precedence; the status number shows only when a call failed without
    // adding an error.
    std::string Failure()
    {
        std::string errors = ZtTestErrorText(ZtExecErrors);
        return errors.empty() ? "status " + std::to_string(context.GetStatus()) : "error " + errors;
    }

    std::string Text(ZtExecValue& value)
    {
        ZtExecValue text = ZtExecValueMakeNone();
        // A value with no text form gives a marker that no expected value equals, so the
        // comparison fails visibly.
        if (!ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text)) return "<unconvertible>";
        std::string result = ZtTestUtf8(text.stringref_value);
        ZtExecValueRelease(text);
        return result;
    }

    ZtExecContext context;
};

TEST_F(PropertyAccess, LookupsAlongTheChain)
{
    ZtTestPropertyObject object;
    ZtObject plain;
    struct Case
    {
        ZtObject* object;
        uint32_t property;
        bool effective;
        const char* expected;
    };
    // Property 219 reads 1001 on the test object and 0 on the plain one, which shows that the
    // nearest table with a matching row answers. Property 225 shows the other side: a matching row
    // without a getter ends the search with an error instead of passing on to the object table.
    const Case cases[] = {
        {&object, 273, false, "2"},             // the subclass row with its accessor
        {&object, 296, false, ""},              // plain text font: none set
        {&object, 296, true, "Default"},        // the effective row
        {&object, 225, false, "error 348,0,0"}, // the setter-only row shadows the object table
        {&object, 257, true, "63,15"},          // effective location: the object table's row
        {&object, 219, true, "1001"},           // no effective variant: the row answers both
        {&plain, 219, false, "0"},              // the object table's own accessor
        {&plain, 229, false, "0"},              // the plain pixel of an object without a colour
        {&plain, 4242, false, "error 348,0,0"}, // no row at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(*c.object, c.property, c.effective), c.expected) << c.property;
    // The row that could not be read just above does accept a set.
    EXPECT_EQ(Set(object, 225, "true"), "ok");
    EXPECT_TRUE(object.show_border_set);
    EXPECT_EQ(Set(object, 296, "Sans", true), "error 361,0,0") << "the effective row has no setter";
    EXPECT_EQ(Set(plain, 454, "top"), "error 345,0,0") << "an object without owner has no layer to move to";

    // The search starts at the subclass table and has to run on to the object table to find this
    // row.
    const ZtPropertyTableRow* row = ZtPropertyTableFind(object.GetPropertyTable(), 0, 657, false, false);
    ASSERT_NE(row, nullptr);
    // The subtraction gives the row's position only because the row lies in this very table. The
    // positions 82 and 140 depend on the table's order, so a row added or removed before them
    // changes these numbers.
    EXPECT_EQ(row - kZtObjectPropertyTable.rows, 82) << "the plain textstyle row of the object table";
    row = ZtPropertyTableFind(&kZtObjectPropertyTable, 0, 657, true, true);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row - kZtObjectPropertyTable.rows, 140);
    EXPECT_EQ(ZtPropertyTableFind(&kZtObjectPropertyTable, 1, 657, false, false), nullptr) << "chunk kind";
    EXPECT_EQ(ZtPropertyTableFind(object.GetSecondaryPropertyTable(), 0, 219, false, false), nullptr);
}

TEST_F(PropertyAccess, GetAndSetConvertThroughTheRowsTypes)
{
    ZtTestPropertyObject object;
    // The word is turned into a number before the setter runs: "top" arrives as 32767, and the
    // number is what reads back.
    EXPECT_EQ(Set(object, 454, "top"), "ok");
    EXPECT_EQ(object.layer, 32767u);
    EXPECT_EQ(Get(object, 454), "32767");
    EXPECT_EQ(Set(object, 454, "third"), "error 349,0,0");
    EXPECT_EQ(object.layer, 32767u) << "a failed parse calls no setter";
    EXPECT_EQ(Set(object, 273, "70000"), "error 453,0,0");
    EXPECT_EQ(Set(object, 273, "7"), "ok");
    EXPECT_EQ(object.border_width, 7);
    EXPECT_EQ(Set(object, 296, "Serif"), "ok");
    // The effective row reads the font that was set through the plain one; with none set it gives
    // "Default", as the lookup test shows.
    EXPECT_EQ(Get(object, 296, true), "Serif");
    EXPECT_EQ(Set(object, 296, ""), "ok");
    EXPECT_EQ(object.text_font, nullptr) << "empty means no value";

    // An index selects the array row; an empty index is the plain request.
    EXPECT_EQ(Set(object, 657, "true", false, ZtNAME("bold")), "ok");
    // Set as "bold" and read as "Bold": the case of an index does not matter.
    EXPECT_EQ(Get(object, 657, false, ZtNAME("Bold")), "true");
    EXPECT_EQ(Get(object, 657, false, ZtNAME("wavy")), "error 350,0,0") << "the accessor's error";
    // The empty name is not null, yet it must not select the array row, so this reads the plain
    // style and not the "bold" set above.
    EXPECT_EQ(Get(object, 657, false, kZtEmptyName), "") << "the object table's plain row: no own style";
}

// Writes through one typed form are read back through another, on the same property where
// possible, so that each pair also checks the conversion between them.
TEST_F(PropertyAccess, TypedForms)
{
    ZtTestPropertyObject object;
    uint32_t id = 0;
    ASSERT_TRUE(object.GetUInt32Property(context, 0, 219, false, id));
    EXPECT_EQ(id, 1001u);
    ASSERT_TRUE(object.SetUInt32Property(context, 0, 219, false, 1005));
    int32_t signed_id = 0;
    ASSERT_TRUE(object.GetInt32Property(context, 0, 219, false, signed_id));
    EXPECT_EQ(signed_id, 1005);
    ASSERT_TRUE(object.SetInt32Property(context, 0, 219, false, 1006));
    ZtNumberRef number = nullptr;
    ASSERT_TRUE(object.GetNumberValueProperty(context, 0, 219, false, number));
    EXPECT_EQ(ZtNumberFetchAsReal(number), 1006.0);
    // The number, string, value and array forms hand back a reference that the caller releases.
    ZtValueRelease(number);
    double ratio = 0;
    ASSERT_TRUE(object.GetDoubleProperty(context, 0, kZtTestPropertyDouble, false, ratio));
    EXPECT_EQ(ratio, 0.5);
    ASSERT_TRUE(object.SetStringProperty(context, 0, 296, false, ZtSTR("Mono")));
    ZtStringRef font = nullptr;
    // Set through the plain row and read through the effective one, as the two rows serve the same
    // font.
    ASSERT_TRUE(object.GetStringProperty(context, 0, 296, true, font));
    EXPECT_EQ(ZtTestUtf8(font), "Mono");
    ZtValueRelease(font);
    ZtValueRef value = nullptr;
    ASSERT_TRUE(object.GetValueProperty(context, 0, 273, false, value));
    ZtValueRelease(value);
    // The untyped form converts as well: the string "12" reaches the setter as the number 12.
    ASSERT_TRUE(object.SetValueProperty(context, 0, 273, false, ZtSTR("12")));
    EXPECT_EQ(object.border_width, 12);
    // This set is expected to fail: the comparison with false makes the assertion pass only when
    // the call returns false.
    ASSERT_TRUE(object.SetBooleanProperty(context, 0, 657, false, true) == false);
    EXPECT_EQ(context.GetStatus(), 0u) << "a failed typed set leaves the status 0";
    // Puts back the status the failed set left behind, so that the calls below start from a normal
    // one.
    context.SetStatus(kZtExecStatusNormal);
    bool flag = true;
    // Property 225 has a setter only, so the typed get fails just as the untyped one does.
    EXPECT_FALSE(object.GetBooleanProperty(context, 0, 225, false, flag));
    // The location is computed from the rectangle, so this is a round trip through it, with a
    // negative coordinate.
    ASSERT_TRUE(object.SetPointProperty(context, 0, 257, false, ZtPoint{3, -4}));
    ZtPoint point = {0, 0};
    ASSERT_TRUE(object.GetPointProperty(context, 0, 257, false, point));
    EXPECT_EQ(point.y, -4);
    ASSERT_TRUE(object.SetDataProperty(context, 0, kZtTestPropertyData, false, kZtEmptyData));
    EXPECT_EQ(object.data, kZtEmptyData);
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(object.GetArrayProperty(context, 0, 363, false, array));
    ZtValueRelease(array);
}

TEST_F(PropertyAccess, CustomPropertiesSendGetPropAndSetProp)
{
    ZtTestPropertyObject object;
    ZtExecValue value = ZtExecValueMakeNone();
    // Nothing handles them: the stored values are written and read, keys by the context's case rule.
    ZtExecValue given = ZtExecValueMakeNone();
    given.type = kZtExecValueTypeStringRef;
    given.stringref_value = ZtTestString("red");
    // The arguments are the set's name, the key, a further index and the value. In a named set the
    // handler is called by the set's name and gets the key as its first parameter, followed by the
    // value.
    ASSERT_TRUE(object.SetCustomProperty(context, ZtNAME("colours"), ZtNAME("Fill"), nullptr, given));
    ASSERT_EQ(object.calls.size(), 1u);
    EXPECT_EQ(object.calls[0].type, kZtHandlerTypeSetProperty);
    EXPECT_EQ(object.calls[0].name, "colours");
    EXPECT_EQ(object.calls[0].parameters, (std::vector<std::string>{"Fill", "red"}));
    // The other spelling still finds the value stored under "colours" and "Fill", while the
    // handler is given the key as it was asked for, "fill".
    ASSERT_TRUE(object.GetCustomProperty(context, ZtNAME("COLOURS"), ZtNAME("fill"), nullptr, value));
    EXPECT_EQ(Text(value), "red");
    EXPECT_EQ(object.calls[1].type, kZtHandlerTypeGetProperty);
    EXPECT_EQ(object.calls[1].parameters, (std::vector<std::string>{"fill"}));
    // The default set: the handler is named by the key and gets the empty name.
    ASSERT_TRUE(object.SetCustomProperty(context, kZtEmptyName, ZtNAME("size"), nullptr, given));
    EXPECT_EQ(object.calls[2].name, "size");
    EXPECT_EQ(object.calls[2].parameters, (std::vector<std::string>{"", "red"}));
    // A key that was never stored is no failure: the get succeeds with an empty value.
    ASSERT_TRUE(object.GetCustomProperty(context, kZtEmptyName, ZtNAME("absent"), nullptr, value));
    EXPECT_EQ(Text(value), "");

    // A handler that runs returns its value; one that fails fails the get.
    object.handler_status = kZtExecStatusNormal;
    object.handler_result = "from handler";
    ZtObject* target_during = nullptr;
    // The target global is set only while the message runs, so it has to be captured from inside
    // the handler.
    object.during_handler = [&] { target_during = g_targetObject; };
    ASSERT_TRUE(object.GetCustomProperty(context, kZtEmptyName, ZtNAME("size"), nullptr, value));
    EXPECT_EQ(value.type, kZtExecValueTypeValueRef);
    EXPECT_EQ(Text(value), "from handler");
    EXPECT_EQ(target_during, &object);
    EXPECT_EQ(g_targetObject, nullptr) << "the message globals are put back";
    // A failing handler fails the set as well as the get, with no fall back to the stored value.
    object.handler_status = kZtExecStatusError;
    EXPECT_FALSE(object.GetCustomProperty(context, kZtEmptyName, ZtNAME("size"), nullptr, value));
    EXPECT_FALSE(object.SetCustomProperty(context, kZtEmptyName, ZtNAME("size"), nullptr, given));
    // A further index is not supported by the base.
    EXPECT_FALSE(object.GetCustomProperty(context, kZtEmptyName, ZtNAME("size"), ZtNAME("x"), value));

    // With messages locked nothing is sent and the stored value is read.
    object.handler_status = kZtExecStatusNotHandled;
    // The count before the locked get; an equal count afterwards proves that no message was sent.
    size_t calls = object.calls.size();
    g_lockMessages = true;
    ASSERT_TRUE(object.GetCustomProperty(context, kZtEmptyName, ZtNAME("size"), nullptr, value));
    // This is still the "red" stored when nothing handled the set, so the handled get in between
    // did not overwrite it.
    EXPECT_EQ(Text(value), "red");
    EXPECT_EQ(object.calls.size(), calls);
    ZtExecValueRelease(given);
}

// A getProp handler often reads the property it serves. The inner read has to reach the stored
// value, or the handler would call itself without end.
TEST_F(PropertyAccess, AGetPropHandlerReadingItsOwnPropertyGetsTheStoredValue)
{
    ZtTestScriptObject object;
    ASSERT_EQ(object.SetScript("getprop foo\nput 1 into x\nend foo\ngetprop bar\nreturn 42\nend bar\n"), 1u);
    ZtCustomPropertySet* set = nullptr;
    ASSERT_TRUE(object.FindOrCreatePropertySet(kZtEmptyName, true, set));
    // Stored directly in the default set, so no setProp is sent and the handler plays no part in
    // writing the value.
    ASSERT_TRUE(set->StoreValue(context, ZtNAME("foo"), ZtSTR("stored")));
    int runs = 0;
    std::string inside;
    // The probe is added to the end of the "foo" handler, which lets C++ code run and read the
    // property while that handler is executing.
    ZtTestAppendStatement(
        object.Find(kZtHandlerTypeGetProperty, "foo"), new ZtTestProbeStatement([&](ZtExecContext& running) {
            runs++;
            ZtExecValue read = ZtExecValueMakeNone();
            // Asked for as "FOO" while the handler is named "foo": the check against a handler
            // calling itself has to ignore case too.
            ASSERT_TRUE(object.GetCustomProperty(running, kZtEmptyName, ZtNAME("FOO"), nullptr, read));
            inside = Text(read);
        }));
    ZtValueRef sent = nullptr;
    // The first run comes from this direct send and the second from the get below. An inner read
    // that sent the message again would raise the count above 2.
    EXPECT_EQ(object.SendGetProp(context, kZtEmptyName, ZtNAME("foo"), sent), 1u);
    ZtValueRelease(sent);
    ZtExecValue value = ZtExecValueMakeNone();
    ASSERT_TRUE(object.GetCustomProperty(context, kZtEmptyName, ZtNAME("foo"), nullptr, value));
    EXPECT_EQ(runs, 2) << "the handler does not call itself";
    EXPECT_EQ(inside, "stored");
    EXPECT_EQ(Text(value), "") << "the handler ran and returned nothing";
    // A script's getProp handler returns its value through "the result".
    ASSERT_TRUE(object.GetCustomProperty(context, ZtNAME("bar"), ZtNAME("k"), nullptr, value));
    EXPECT_EQ(Text(value), "42");
}

TEST_F(PropertyAccess, ThemeMapping)
{
    ZtTestPropertyObject object;
    // A value that is not the default, so that the mapping's theme_class can be seen to come from
    // the object.
    object.SetOwnThemeClass(7);
    struct Case
    {
        uint32_t property;
        bool mapped;
        uint32_t theme_property;
        uint32_t extra_state;
        ZtThemePropertyKind kind;
    };
    // Several properties may share a theme property. 238 and 231 both map to 3 and differ only in
    // the state bit 0x100 that 231 adds.
    const Case cases[] = {
        {229, true, 1, 0, kZtThemePropertyKindColor},    {237, true, 1, 0, kZtThemePropertyKindColor},
        {238, true, 3, 0, kZtThemePropertyKindColor},    {231, true, 3, 0x100, kZtThemePropertyKindColor},
        {240, true, 6, 0, kZtThemePropertyKindColor},    {243, true, 5, 0, kZtThemePropertyKindColor},
        {236, true, 7, 0, kZtThemePropertyKindColor},    {241, true, 8, 0, kZtThemePropertyKindColor},
        {242, true, 9, 0, kZtThemePropertyKindColor},    {296, true, 0, 0, kZtThemePropertyKindFontName},
        {298, true, 2, 0, kZtThemePropertyKindFontSize}, {233, false, 0, 0, kZtThemePropertyKindColor},
        {234, false, 0, 0, kZtThemePropertyKindColor},   {297, false, 0, 0, kZtThemePropertyKindColor},
    };
    for (const Case& c : cases) {
        ZtThemePropertyMapping mapping{};
        ASSERT_EQ(object.MapThemeProperty(c.property, mapping), c.mapped) << c.property;
        // For a property without a mapping only the false result counts; the remaining columns of
        // its row are fillers.
        if (!c.mapped) continue;
        EXPECT_EQ(mapping.property, c.theme_property) << c.property;
        // The expected state is built from the object's current theme state, so a mapping has to
        // carry that state along and add its own bits.
        EXPECT_EQ(mapping.state, object.GetThemeState() | c.extra_state) << c.property;
        EXPECT_EQ(mapping.kind, c.kind);
        EXPECT_EQ(mapping.theme_class, 7);
        EXPECT_EQ(mapping.part, 0);
    }
}

TEST_F(PropertyAccess, ThemeAndThemeState)
{
    ZtStack* stack = new ZtStack;
    ZtCard* card = new ZtCard;
    stack->AppendCard(card);
    ZtTestPropertyObject object;
    object.stack = stack;
    object.SetOwner(card);
    object.SetRect(ZtRectangle{10, 10, 20, 20});
    EXPECT_EQ(object.GetEffectiveTheme(), 1u) << "native when no owner sets one";
    // Neither the object nor the card has a theme of its own, so the search passes both and takes
    // the stack's.
    stack->SetOwnTheme(2);
    EXPECT_EQ(object.GetEffectiveTheme(), 2u) << "the card's owner, the stack";
    object.SetOwnTheme(1);
    EXPECT_EQ(object.GetEffectiveTheme(), 1u);
    // Clears the stack's theme, so that in the cases below the theme depends only on what each one
    // sets on the object.
    stack->SetOwnTheme(0);

    // The mouse globals are shared with other tests and are put back after the loop.
    ZtStack* saved_mouse_stack = g_mouseStack;
    ZtPoint saved_mouse = g_mousePosition;
    struct Case
    {
        bool on_card, mouse_stack, disabled, focused, window_focus, legacy;
        ZtPoint mouse;
        uint32_t state;
    };
    // The order of the rows matters. The first needs the object not yet on the card, and once
    // added it stays there. The last gives the stack keyboard focus, which no step takes back. The
    // rectangle covers 10 to 29 on both axes, so 10,10 is inside and x = 30 is outside. Rows five
    // and six both focus the object, but 0x8 appears only in the sixth, where the stack is also
    // the mouse stack.
    const Case cases[] = {
        {false, true, false, false, false, false, {15, 15}, 0},
        {true, true, false, false, false, false, {15, 15}, 0x4},
        {true, true, false, false, false, false, {10, 10}, 0x4},
        {true, true, false, false, false, false, {30, 15}, 0},
        {true, false, false, true, false, false, {15, 15}, 0},
        {true, true, false, true, false, false, {0, 0}, 0x8},
        {true, true, true, false, true, true, {0, 0}, 0x80000201},
    };
    for (const Case& c : cases) {
        // The object is added once, by the first row that needs it; later rows find it already
        // there.
        if (c.on_card && !card->FindReference(&object)) {
            ASSERT_TRUE(card->AddObject(&object));
        }
        ZtCard* other = nullptr;
        // Showing another card takes the object out of view, so the mouse over its rectangle gives
        // no state.
        if (!c.on_card) {
            other = new ZtCard;
            stack->AppendCard(other);
            stack->SetCard(other);
        }
        g_mouseStack = c.mouse_stack ? stack : nullptr;
        g_mousePosition = c.mouse;
        // The flag is written in both directions, so a disabled row does not carry over into the
        // next.
        object.ChangeFlags(kZtObjectFlagDisabled, c.disabled);
        g_focusedObject = c.focused ? &object : nullptr;
        if (c.window_focus) stack->KeyboardFocus();
        object.SetOwnTheme(c.legacy ? 2 : 0);
        EXPECT_EQ(object.GetThemeState(), c.state);
        g_focusedObject = nullptr;
        // Back to the object's own card, since the next row expects it to be the one shown.
        stack->SetCard(card);
    }
    g_mouseStack = saved_mouse_stack;
    g_mousePosition = saved_mouse;
    delete stack;
}

} // namespace
