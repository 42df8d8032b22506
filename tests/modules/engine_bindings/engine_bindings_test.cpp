// The engine bindings: script objects and their existence, sends with arguments and the handled
// flag, script access withheld, script text run on the default stack, and the log delivered in one
// "logChanged" message.

#include "modules/engine_bindings/engine_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "modules/vm/script_vm.h"
#include "tests/support/module_bytes.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Calls the engine bindings straight from C++ and, in the last two tests, from module code
// assembled in memory, and compares what comes back as text. The bindings called directly report
// failure through a pending error, so a check usually reads the result with Text and then takes
// the error with TakeError before the next call. Script objects are mostly made from the fixture's
// m_object and its own card and stack. The default stack, the script access switch and
// ZtExecErrors are state shared between calls, so a test that changes one of them puts it back or
// clears it before it ends.
std::string Text(ZtValueRef value)
{
    // A null pointer and kZtNull get different texts because they mean different things here: a
    // failed send leaves its result null, while a send that no handler took answers kZtNull.
    if (value == nullptr) return "<none>";
    if (value == kZtNull) return "<null>";
    ZtStringRef text = nullptr;
    ZtExecContext context;
    if (!context.ConvertToString(value, text)) return "<no text>";
    std::string out = ZtTestUtf8(text);
    // The converted string belongs to this function, so it is released once its text has been
    // copied out.
    ZtValueRelease(text);
    return out;
}

// Takes the pending error away and returns its message, or an empty text when nothing is pending.
// A test that expects an error has to call this before the next check, or the old error would be
// mistaken for a new one.
std::string TakeError()
{
    ZtErrorRef error;
    if (!ZtErrorCatch(error)) return "";
    ZtStringRef message = ZtErrorGetMessage(error);
    // The message is borrowed from the error, so it is copied before the error is released and is
    // not released itself.
    std::string text = Text(message);
    ZtValueRelease(error);
    return text;
}

// Builds a list of strings that the caller must release. An empty vector gives a list of length 0,
// which the cases without arguments use.
ZtProperListRef Strings(const std::vector<const char*>& texts)
{
    std::vector<ZtValueRef> values;
    for (const char* text : texts)
        values.push_back(ZtTestString(text));
    ZtProperListRef list = nullptr;
    EXPECT_TRUE(ZtProperListCreate(values.data(), uint32_t(values.size()), list));
    // The list holds its own references, so the ones made for the vector are given up here.
    for (ZtValueRef value : values)
        ZtValueRelease(value);
    return list;
}

class EngineBindings : public ZtScriptRunTest
{
protected:
    // Runs once for the whole suite. The engine module comes up before the script library, and the
    // teardown takes them down in the reverse order.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZtEngineModuleInitialize());
        ASSERT_TRUE(ZtScriptInitialize());
    }
    static void TearDownTestSuite()
    {
        ZtScriptFinalize();
        ZtEngineModuleFinalize();
    }
};

TEST_F(EngineBindings, ScriptObjectsExistWhileTheirObjectLives)
{
    // The test owns this object and deletes it by hand further down, to see what becomes of values
    // that still refer to it.
    auto* object = new ZtTestScriptObject;
    ZtValueRef live = nullptr, none = nullptr;
    ASSERT_TRUE(ZtEngineScriptObjectCreate(object, 0, live));
    // Creating a script object for a null object succeeds; the value is valid but reports that
    // nothing exists behind it.
    ASSERT_TRUE(ZtEngineScriptObjectCreate(nullptr, 0, none));
    EXPECT_EQ(ZtValueGetTypeInfo(live), ZtEngineScriptObjectTypeInfo());
    struct Case
    {
        ZtValueRef object;
        bool exists;
    };
    bool exists = false, missing = false;
    for (const Case& test : {Case{live, true}, Case{none, false}}) {
        ZtEngineEvalScriptObjectExists(test.object, exists);
        ZtEngineEvalScriptObjectDoesNotExist(test.object, missing);
        EXPECT_EQ(exists, test.exists);
        EXPECT_EQ(missing, !test.exists);
    }
    ZtValueRef again = nullptr;
    // A second value made for the same object compares equal to the first, so scripts can compare
    // references without holding the very same value.
    ASSERT_TRUE(ZtEngineScriptObjectCreate(object, 0, again));
    EXPECT_TRUE(ZtValueIsEqualTo(live, again));
    delete object;
    // The value outlives its object: it stays valid and no longer exists.
    ZtEngineEvalScriptObjectExists(live, exists);
    EXPECT_FALSE(exists);
    ZtValueRef result = nullptr;
    // Asking whether a dead object exists is no error, but sending to it is: the send raises an
    // error and leaves the result null, so there is nothing to release.
    ZtEngineExecSendToScriptObject(false, ZtSTR("hello"), live, result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(TakeError(), "object does not exist");
    ZtValueRelease(again);
    ZtValueRelease(live);
    ZtValueRelease(none);
}

TEST_F(EngineBindings, SendsCarryArgumentsAndReportWhetherTheyWereHandled)
{
    // The second handler parses but fails when it runs, since "x" cannot be added to 1. That gives
    // a script error to set beside a plain unhandled message.
    ASSERT_EQ(m_object.SetScript("on greet a, b\n return \"hi\" && a && b\nend greet\n"
                                 "on fails\n put 1 + \"x\" into tValue\nend fails\n"),
              1u);
    ZtValueRef object = nullptr;
    ASSERT_TRUE(ZtEngineScriptObjectCreate(&m_object, 0, object));
    struct Case
    {
        const char* message;
        std::vector<const char*> arguments;
        bool is_function;
        const char* result;
        bool handled;
        const char* error;
    };
    // The three outcomes of a send. "greet" joins its parts with spaces, so "hi", "bob" and "jo"
    // give "hi bob jo". A missing handler is no error: the result is kZtNull and the message
    // counts as not handled. A handler that fails leaves the result null and raises an error.
    const Case cases[] = {
        {"greet", {"bob", "jo"}, false, "hi bob jo", true, ""},
        {"noSuchHandler", {}, true, "<null>", false, ""},
        {"fails", {}, false, "<none>", false, "script error"},
    };
    for (const Case& test : cases) {
        ZtProperListRef arguments = Strings(test.arguments);
        ZtValueRef result = nullptr;
        ZtEngineExecSendToScriptObjectWithArguments(test.is_function, ZtSTR(test.message), object, arguments,
                                                    result);
        // The list can go before the result is read, as the result does not depend on it.
        ZtValueRelease(arguments);
        EXPECT_EQ(Text(result), test.result) << test.message;
        EXPECT_EQ(TakeError(), test.error) << test.message;
        ZtValueRelease(result);
        // After an error the handled flag is not checked, so the handled value in the failing row
        // has no effect.
        if (*test.error != '\0') continue;
        // Both flags start at the opposite of what is expected, so a binding that wrote nothing
        // would fail the check.
        bool handled = !test.handled, not_handled = test.handled;
        ZtEngineEvalMessageWasHandled(handled);
        ZtEngineEvalMessageWasNotHandled(not_handled);
        EXPECT_EQ(handled, test.handled) << test.message;
        EXPECT_EQ(not_handled, !test.handled) << test.message;
    }
    // The failing handler ran through the shared error record, which is cleared so that nothing
    // from it carries into later checks.
    ZtExecErrors.Clear();

    // While script access is withheld a send does nothing and raises nothing.
    ZtEngineDisallowScriptAccess();
    EXPECT_FALSE(ZtEngineIsScriptAccessAllowed());
    ZtValueRef result = nullptr;
    ZtEngineExecSendToScriptObject(false, ZtSTR("greet"), object, result);
    // The result stays null here, not kZtNull, which sets a withheld send apart from one that
    // found no handler.
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(ZtErrorIsPending());
    ZtValueRef script_result = nullptr;
    ZtEngineExecExecuteScript(ZtSTR("return 1"), script_result);
    EXPECT_EQ(script_result, nullptr);
    // The switch is not tied to this test's objects, so leaving it off would silence sends in the
    // tests that follow.
    ZtEngineAllowScriptAccess();
    EXPECT_TRUE(ZtEngineIsScriptAccessAllowed());
    ZtValueRelease(object);
}

TEST_F(EngineBindings, AnArgumentWithNoScriptFormStopsTheSendOrPost)
{
    ASSERT_EQ(m_object.SetScript("on greet a, b\n return \"hi\"\nend greet\n"), 1u);
    ZtValueRef object = nullptr;
    ASSERT_TRUE(ZtEngineScriptObjectCreate(&m_object, 0, object));
    // A type info has no script form; the last argument fails after the first was converted.
    ZtValueRef values[] = {ZtTestString("bob"), ZtValueRetain(kZtAnyTypeInfo)};
    ZtProperListRef arguments = nullptr;
    ASSERT_TRUE(ZtProperListCreate(values, 2, arguments));
    ZtValueRef result = nullptr;
    // The object does have a "greet" handler that would answer "hi", so the null result shows that
    // the handler's answer never came back.
    ZtEngineExecSendToScriptObjectWithArguments(false, ZtSTR("greet"), object, arguments, result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(TakeError(), "unrepresentable value");
    // The error is pending as soon as the post returns, with no event dispatched, so arguments are
    // converted when the message is posted and not when it is delivered.
    ZtEngineExecPostToScriptObjectWithArguments(ZtSTR("greet"), object, arguments);
    EXPECT_EQ(TakeError(), "unrepresentable value");
    ZtValueRelease(arguments);
    for (ZtValueRef value : values)
        ZtValueRelease(value);
    ZtValueRelease(object);
}

TEST_F(EngineBindings, ScriptTextRunsOnTheDefaultStack)
{
    ZtValueRef result = nullptr;
    // The default stack is a global that outlives the test, while the stack set below belongs to
    // the fixture's object, so the old pointer is kept and put back.
    ZtStack* saved = g_defaultStack;
    g_defaultStack = nullptr;
    ZtEngineExecExecuteScript(ZtSTR("return 1"), result);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(TakeError(), "no default stack");
    // With a default stack set, the same binding runs the text and hands back what it returns: 6 *
    // 7 comes back as "42".
    g_defaultStack = m_object.GetOwnStack();
    ZtEngineExecExecuteScript(ZtSTR("return 6 * 7"), result);
    EXPECT_EQ(Text(result), "42");
    ZtValueRelease(result);
    // The value was just released, so the pointer is cleared before a call that is expected to
    // fail.
    result = nullptr;
    ZtEngineExecExecuteScript(ZtSTR("put 1 + \"x\" into tValue"), result);
    EXPECT_EQ(TakeError(), "script error");
    ZtExecErrors.Clear();
    g_defaultStack = saved;
}

TEST_F(EngineBindings, LogLinesReachTheCardTogether)
{
    ZtCard* card = m_object.GetOwnCard();
    // The handler adds a "|" after each message it receives, so the number of bars in gLogged
    // tells how many messages arrived, however many lines each one carried.
    ZtStringRef script = ZtTestString("on logChanged pText\n global gLogged\n put pText & \"|\" after gLogged\nend logChanged\n");
    card->SetScriptText(script);
    ZtValueRelease(script);
    ASSERT_TRUE(card->ParseScript(false));
    ZtStack* saved = g_defaultStack;
    g_defaultStack = m_object.GetOwnStack();

    // Three lines are logged before any event is dispatched, which is what lets them travel in one
    // message.
    ZtEngineExecLog(ZtSTR("a"));
    ZtEngineExecLog(ZtSTR("b"));
    ZtNumberRef five;
    ASSERT_TRUE(ZtNumberCreateWithInteger(5, five));
    ZtValueRef values[] = {five};
    ZtProperListRef list;
    ASSERT_TRUE(ZtProperListCreate(values, 1, list));
    // There are two placeholders but one value: the first becomes 5 and the second, with no value
    // left, becomes "<overflow>". The percent sign in "100% sure" starts no placeholder and is
    // kept as it is.
    ZtEngineExecLogWithValues(ZtSTR("%@ and %@, 100% sure"), list);
    ZtValueRelease(list);
    ZtValueRelease(five);
    // Delivery happens through the event queue, so it is run until empty before the global is
    // read.
    while (ZtEventQueueDispatchNext()) {
    }
    ZtVariable* logged = nullptr;
    ASSERT_TRUE(ZtVariable::EnsureGlobal(ZtNAME("gLogged"), logged));
    // Each line is in quotes with a newline between them, and the single bar at the end proves
    // that one message held all three.
    EXPECT_EQ(Text(logged->GetValueRef()), "\"a\"\n\"b\"\n\"5 and <overflow>, 100% sure\"|");
    g_defaultStack = saved;
}

TEST_F(EngineBindings, ChunkTextsNameObjectsWhosePropertiesCanBeReadAndSet)
{
    ZtStack* saved = g_defaultStack;
    g_defaultStack = m_object.GetOwnStack();
    struct Case
    {
        const char* text;
        bool exists;
    };
    // Text that names no object is not an error: it resolves to a script object that does not
    // exist. The stack has one card, so "card 2" finds nothing, and "card 1 extra" is refused
    // because of the words left over after a good reference.
    const Case cases[] = {{"this card", true}, {"card 1", true}, {"card 2", false}, {"card 1 extra", false},
                          {"button 1", false}, {"", false}};
    for (const Case& test : cases) {
        ZtValueRef object = nullptr;
        ZtEngineExecResolveScriptObject(ZtSTR(test.text), object);
        ASSERT_NE(object, nullptr) << test.text;
        // The streamed TakeError runs only when the check fails, so a passing check does not
        // consume an error.
        EXPECT_FALSE(ZtErrorIsPending()) << test.text << TakeError();
        bool exists = !test.exists;
        ZtEngineEvalScriptObjectExists(object, exists);
        EXPECT_EQ(exists, test.exists) << test.text;
        ZtValueRelease(object);
    }

    ZtValueRef card = nullptr, owner = nullptr;
    ZtEngineExecResolveScriptObject(ZtSTR("this card"), card);
    ZtEngineEvalOwnerOfScriptObject(card, owner);
    ZtValueRef stack = nullptr;
    ASSERT_TRUE(ZtEngineScriptObjectCreate(m_object.GetOwnStack(), 0, stack));
    // The owner is compared by value with a script object made here for the same stack.
    EXPECT_TRUE(ZtValueIsEqualTo(owner, stack));
    // The stack's children are its cards.
    ZtProperListRef children = nullptr;
    ZtEngineEvalChildrenOfScriptObject(stack, children);
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(ZtProperListGetLength(children), 1u);
    // The element is borrowed from the list, so it is compared while the list is still held and is
    // not released.
    EXPECT_TRUE(ZtValueIsEqualTo(ZtProperListFetchElementAtIndex(children, 0), card));
    ZtValueRelease(children);

    // A built-in property by its keyword, and a custom one of the current set.
    struct PropertyCase
    {
        const char* property;
        const char* value;
        const char* read_back;
    };
    // The engine reads a card's name back in its long form.
    const PropertyCase properties[] = {{"name", "Front", "card \"Front\""}, {"myProp", "kept", "kept"}};
    for (const PropertyCase& test : properties) {
        // The same two bindings serve built-in and custom properties; the property text alone
        // decides which is meant.
        ZtEngineExecSetPropertyOfScriptObject(ZtSTR(test.property), ZtSTR(test.value), card);
        EXPECT_EQ(TakeError(), "") << test.property;
        ZtValueRef value = nullptr;
        ZtEngineExecGetPropertyOfScriptObject(ZtSTR(test.property), card, value);
        EXPECT_EQ(Text(value), test.read_back) << test.property;
        ZtValueRelease(value);
    }
    ZtEngineDisallowScriptAccess();
    ZtValueRef withheld = nullptr;
    ZtEngineExecGetPropertyOfScriptObject(ZtSTR("name"), card, withheld);
    // A withheld read answers kZtNull, unlike a withheld send, which leaves its result null.
    EXPECT_EQ(withheld, kZtNull);
    ZtValueRelease(withheld);
    ZtEngineAllowScriptAccess();
    ZtValueRelease(stack);
    ZtValueRelease(owner);
    ZtValueRelease(card);
    g_defaultStack = saved;
}

// Module code reaches the engine through foreign handlers bound to the bindings by name.
TEST_F(EngineBindings, ModuleCodeRunsScriptAndSendsThroughTheBindings)
{
    using namespace vmtest;
    ASSERT_EQ(m_object.SetScript("on greet\n return \"hello\"\nend greet\n"), 1u);
    TestModule module("com.example.scripting");
    // These are indexes into the module's type table and must match the order of the AddType calls
    // below. The optional type comes last because it refers to kAny by index.
    enum : uint32_t
    {
        kString = 0,
        kAny = 1,
        kNothing = 2,
        kBool = 3,
        kOptionalAny = 4,
    };
    module.AddType(ForeignType("ZtStringTypeInfo"));
    module.AddType(ForeignType("ZtAnyTypeInfo"));
    module.AddType(ForeignType("ZtNullTypeInfo"));
    module.AddType(ForeignType("ZtForeignBoolTypeInfo"));
    module.AddType(OptionalType(kAny));
    // The foreign handler's types have to mirror the binding's parameters in order and direction:
    // the script goes in, and the result comes back through an out parameter instead of a return
    // value.
    uint32_t execute_type = module.AddType(
        HandlerType({{kZtHandlerTypeFieldModeIn, kString, "script"}, {kZtHandlerTypeFieldModeOut, kOptionalAny, "result"}},
                    kNothing, true));
    uint32_t execute = module.AddDefinition("Execute", ForeignHandlerDefinition(execute_type, "ZtEngineExecExecuteScript"));
    uint32_t send_type = module.AddType(HandlerType({{kZtHandlerTypeFieldModeIn, kBool, "isFunction"},
                                                     {kZtHandlerTypeFieldModeIn, kString, "message"},
                                                     {kZtHandlerTypeFieldModeIn, kAny, "object"},
                                                     {kZtHandlerTypeFieldModeOut, kOptionalAny, "result"}},
                                                    kNothing, true));
    uint32_t send = module.AddDefinition("Send", ForeignHandlerDefinition(send_type, "ZtEngineExecSendToScriptObject"));
    uint32_t run_type = module.AddType(HandlerType({{kZtHandlerTypeFieldModeIn, kString, "script"}}, kOptionalAny));
    // The call's operands are the definition, the argument count and then one register per
    // argument. Register 0 holds the script parameter, and the binding writes its result to
    // register 1, which is returned.
    module.AddHandler("Run", run_type, Code({Op(kZtOpCall, {execute, 2, 0, 1}), Op(kZtOpReturn, {1})}));
    uint32_t greet_type = module.AddType(HandlerType({{kZtHandlerTypeFieldModeIn, kAny, "object"},
                                                      {kZtHandlerTypeFieldModeIn, kString, "message"}},
                                                     kOptionalAny));
    uint32_t no = module.AddValue(BooleanValue(false));
    // The parameters fill registers 0 (object) and 1 (message), the constant false goes to 2, and
    // 3 receives the result. The binding wants isFunction, message, object, result, so the
    // registers are passed as 2, 1, 0, 3.
    module.AddHandler("Greet", greet_type,
                      Code({Op(kZtOpLoadConstant, {2, no}), Op(kZtOpCall, {send, 4, 2, 1, 0, 3}), Op(kZtOpReturn, {3})}));
    // The module goes through its encoded bytes, so loading is exercised too. It is then created,
    // prepared and instantiated in that order.
    Bytes bytes = module.Encode();
    ZtDataRef data;
    ASSERT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
    ZtScriptModuleRef loaded = nullptr;
    ASSERT_TRUE(ZtScriptCreateModuleFromData(data, loaded)) << TakeError();
    ZtValueRelease(data);
    ASSERT_TRUE(ZtScriptPrepareModule(loaded)) << TakeError();
    ZtScriptInstanceRef instance = nullptr;
    ASSERT_TRUE(ZtScriptInstantiateModule(loaded, instance));

    ZtStack* saved = g_defaultStack;
    g_defaultStack = m_object.GetOwnStack();
    ZtValueRef argument = ZtTestString("return 6 * 7");
    ZtValueRef result = nullptr;
    // "Run" hands its text to the binding, so this repeats the direct call's 6 * 7 check by way of
    // the virtual machine.
    EXPECT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME("Run"), &argument, 1, result)) << TakeError();
    EXPECT_EQ(Text(result), "42");
    ZtValueRelease(result);
    ZtValueRelease(argument);

    ZtValueRef target = nullptr;
    ASSERT_TRUE(ZtEngineScriptObjectCreate(&m_object, 0, target));
    // The array takes over the reference in target, which is released below as arguments[0].
    ZtValueRef arguments[] = {target, ZtTestString("greet")};
    result = nullptr;
    EXPECT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME("Greet"), arguments, 2, result)) << TakeError();
    EXPECT_EQ(Text(result), "hello");
    ZtValueRelease(result);
    ZtValueRelease(arguments[0]);
    ZtValueRelease(arguments[1]);
    g_defaultStack = saved;
    // The instance goes before the module it was made from.
    ZtScriptReleaseInstance(instance);
    ZtScriptReleaseModule(loaded);
}

// Module code that sets a property with no setter fails with the script error, as every other
// refused setting does; a property with a setter is set.
TEST_F(EngineBindings, ModuleCodeSettingAPropertyWithoutASetterFails)
{
    using namespace vmtest;
    TestModule module("com.example.setting");
    // The indexes follow the order of the AddType calls below. No bool is needed here, so the
    // optional type is 3 and not 4 as in the test above.
    enum : uint32_t
    {
        kString = 0,
        kAny = 1,
        kNothing = 2,
        kOptionalAny = 3,
    };
    module.AddType(ForeignType("ZtStringTypeInfo"));
    module.AddType(ForeignType("ZtAnyTypeInfo"));
    module.AddType(ForeignType("ZtNullTypeInfo"));
    module.AddType(OptionalType(kAny));
    uint32_t set_type = module.AddType(HandlerType({{kZtHandlerTypeFieldModeIn, kString, "property"},
                                                    {kZtHandlerTypeFieldModeIn, kAny, "value"},
                                                    {kZtHandlerTypeFieldModeIn, kAny, "object"}},
                                                   kNothing, true));
    uint32_t set = module.AddDefinition("SetProperty",
                                        ForeignHandlerDefinition(set_type, "ZtEngineExecSetPropertyOfScriptObject"));
    uint32_t handler_type = module.AddType(HandlerType({{kZtHandlerTypeFieldModeIn, kString, "property"},
                                                        {kZtHandlerTypeFieldModeIn, kAny, "value"},
                                                        {kZtHandlerTypeFieldModeIn, kAny, "object"}},
                                                       kOptionalAny));
    // Registers 0 to 2 are the three parameters, passed on in the same order. The binding has no
    // out parameter, so nothing writes register 3, and the handler's return type is the optional
    // one.
    module.AddHandler("Set", handler_type, Code({Op(kZtOpCall, {set, 3, 0, 1, 2}), Op(kZtOpReturn, {3})}));
    Bytes bytes = module.Encode();
    ZtDataRef data;
    ASSERT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
    ZtScriptModuleRef loaded = nullptr;
    ASSERT_TRUE(ZtScriptCreateModuleFromData(data, loaded)) << TakeError();
    ZtValueRelease(data);
    ASSERT_TRUE(ZtScriptPrepareModule(loaded)) << TakeError();
    ZtScriptInstanceRef instance = nullptr;
    ASSERT_TRUE(ZtScriptInstantiateModule(loaded, instance));

    ZtStack* saved = g_defaultStack;
    g_defaultStack = m_object.GetOwnStack();
    ZtValueRef target = nullptr;
    ASSERT_TRUE(ZtEngineScriptObjectCreate(&m_object, 0, target));
    struct Case
    {
        const char* property;
        bool set;
    };
    // "number" is read-only; "name" has a setter, and a custom property can always be set.
    const Case kCases[] = {{"name", true}, {"number", false}, {"myProp", true}};
    for (const Case& test : kCases) {
        // The value is "7" for all three properties, so "number" is refused for want of a setter
        // and not because the value does not suit it.
        ZtValueRef arguments[] = {ZtTestString(test.property), ZtTestString("7"), target};
        ZtValueRef result = nullptr;
        // A refused setting shows up twice: the handler call itself returns false, and the script
        // error is left pending for the check below.
        EXPECT_EQ(ZtScriptCallHandlerByName(instance, ZtNAME("Set"), arguments, 3, result), test.set)
            << test.property;
        EXPECT_EQ(TakeError(), test.set ? "" : "script error") << test.property;
        ZtValueRelease(result);
        // The third argument is the shared target, which the next case needs, so it is released
        // after the loop.
        ZtValueRelease(arguments[0]);
        ZtValueRelease(arguments[1]);
    }
    ZtValueRelease(target);
    g_defaultStack = saved;
    ZtScriptReleaseInstance(instance);
    ZtScriptReleaseModule(loaded);
}

} // namespace
