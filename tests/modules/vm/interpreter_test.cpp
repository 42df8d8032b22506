// The byte-code interpreter: calls between handlers with their parameter modes, branches and loops,
// handler values, module variables, polymorphic groups, the run-time errors and the backtrace an
// error gathers on its way out.

#include <gtest/gtest.h>

#include <string>

#include "modules/vm/bytecode.h"
#include "tests/modules/vm/module_builder.h"
#include "tests/support/alloc_failure.h"

namespace vmtest {
namespace {

using Interpreter = ModuleFixture;

// Assembles handlers from single byte-code instructions, runs them in a live instance and compares
// results, error texts and recorded positions. A handler's registers start with its parameters,
// followed by its declared locals and then by temporaries. Most instructions built here name the
// register they write first; the two call instructions name the callee first and the result
// register second, with the argument registers after it. Typed supplies the common types, Call
// runs a handler by name and flattens the outcome to a string, and NativeHandler wraps C++
// functions so that byte code can call them as values.
enum : uint32_t
{
    kIn = kZtHandlerTypeFieldModeIn,
    kOut = kZtHandlerTypeFieldModeOut,
    kInOut = kZtHandlerTypeFieldModeInOut,
};

// The types every test module starts with, at these indexes.
enum : uint32_t
{
    kNumber = 0,
    kString = 1,
    kAny = 2,
    kNothing = 3,
    kOptionalNumber = 4,
    kOptionalAny = 5,
};

// The calls must stay in the order of the enumerators above, because types are referred to by
// position. The two optional types come last, at 4 and 5, and name their base types by index.
TestModule Typed(const std::string& name)
{
    TestModule module(name);
    module.AddType(ForeignType("ZtNumberTypeInfo"));
    module.AddType(ForeignType("ZtStringTypeInfo"));
    module.AddType(ForeignType("ZtAnyTypeInfo"));
    module.AddType(ForeignType("ZtNullTypeInfo"));
    module.AddType(OptionalType(kNumber));
    module.AddType(OptionalType(kAny));
    return module;
}

// Returns a new reference that the caller owns, or that Call releases when it is passed as an
// argument.
ZtValueRef Integer(int32_t value)
{
    ZtNumberRef number;
    EXPECT_TRUE(ZtNumberCreateWithInteger(value, number));
    return number;
}

// Ownership is as for Integer.
ZtValueRef Text(const char* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

std::string Describe(ZtValueRef value)
{
    ZtStringRef description;
    if (!ZtValueCopyDescription(value, description)) return "<no description>";
    std::string text = Utf8(description);
    ZtValueRelease(description);
    return text;
}

// Calls the exported handler; the result's description, or the error message after "error: ".
std::string Call(ZtScriptInstanceRef instance, const char* name, std::vector<ZtValueRef> arguments = {})
{
    ZtValueRef result = nullptr;
    // The call works on the vector's own storage, so out and inout results replace entries in
    // place. An out argument goes in as null.
    bool ok = ZtScriptCallHandlerByName(instance, ZtNAME(name), arguments.data(), uint32_t(arguments.size()),
                                        result);
    // Releases what the slots hold after the call, on failure as well as success. Callers
    // therefore give up their references and must retain values they want to use again.
    for (ZtValueRef argument : arguments)
        ZtValueRelease(argument);
    if (!ok) return "error: " + TakeErrorMessage();
    std::string text = Describe(result);
    ZtValueRelease(result);
    return text;
}

TEST(ByteCode, JumpOffsetsCountFromTheJump)
{
    struct Case
    {
        uint32_t offset;
        int64_t target;
    };
    // The lowest bit is the direction and the remaining bits the distance: 25 is 12 * 2 + 1, so 12
    // bytes back, and 24 is 12 * 2, so 12 bytes on. Both 0 and 1 have distance 0 and stay at 100,
    // while 3 goes back one byte to 99. The distance is taken from the start of the jump, not from
    // its end.
    const Case cases[] = {{25, 100 - 12}, {24, 100 + 12}, {0, 100}, {1, 100}, {3, 99}};
    for (const Case& test : cases)
        EXPECT_EQ(ZtScriptJumpTarget(100, test.offset), test.target) << test.offset;
}

TEST_F(Interpreter, ParameterModesPassValuesBack)
{
    TestModule module = Typed("modes");
    uint32_t seven = module.AddValue(IntegerValue(7));
    uint32_t one = module.AddValue(IntegerValue(1));
    uint32_t five = module.AddValue(IntegerValue(5));
    uint32_t changed = module.AddValue(StringValue("changed"));
    uint32_t adjust_type = module.AddType(
        HandlerType({{kIn, kNumber, "a"}, {kInOut, kAny, "b"}, {kOut, kNumber, "c"}}, kNumber));
    // Overwrites its in parameter with 7, copies the incoming b to c, then replaces b and returns
    // c. The copy has to come before b is overwritten, or c would receive the string.
    uint32_t adjust = module.AddHandler("Adjust", adjust_type,
                                        Code({Op(kZtOpLoadConstant, {0, seven}), Op(kZtOpMove, {2, 1}),
                                              Op(kZtOpLoadConstant, {1, changed}), Op(kZtOpReturn, {2})}));
    uint32_t main_type = module.AddType(HandlerType({}, kAny));
    // The locals a, b and c take registers 0 to 2, the call's result goes to 3 and the list to 4.
    // With a = 1 and b = 5 the list is 1, "changed", 5, 5: the callee's 7 never reaches a.
    module.AddHandler(
        "Main", main_type,
        Code({Op(kZtOpLoadConstant, {0, one}), Op(kZtOpLoadConstant, {1, five}),
              Op(kZtOpCall, {adjust, 3, 0, 1, 2}), Op(kZtOpMakeList, {4, 0, 1, 2, 3}), Op(kZtOpReturn, {4})}),
        {{kNumber, "a"}, {kAny, "b"}, {kOptionalNumber, "c"}});
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);
    // The in argument keeps its value; the inout and out ones take the callee's.
    ZtValueRef result = nullptr;
    ASSERT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME("Main"), nullptr, 0, result))
        << TakeErrorMessage();
    // The cast holds because Main returns the list it has just made. The elements belong to the
    // list, so releasing the list is enough.
    ZtProperListRef list = static_cast<ZtProperListRef>(result);
    ASSERT_EQ(ZtProperListGetLength(list), 4u);
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(list, 0))), 1);
    EXPECT_EQ(Utf8(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(list, 1))), "changed");
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(list, 2))), 5);
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(list, 3))), 5);
    ZtValueRelease(result);

    // From outside, out and inout values come back in the argument array.
    ZtValueRef arguments[3] = {Integer(2), Integer(9), nullptr};
    ASSERT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME("Adjust"), arguments, 3, result))
        << TakeErrorMessage();
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[0])), 2);
    EXPECT_EQ(Utf8(static_cast<ZtStringRef>(arguments[1])), "changed");
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[2])), 9);
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(result)), 9);
    // The slots now hold the values passed back, and the array owns those just as it owned the
    // originals.
    for (ZtValueRef argument : arguments)
        ZtValueRelease(argument);
    ZtValueRelease(result);
}

TEST_F(Interpreter, CallsFailCleanlyAtEachAllocation)
{
    // Without support for failing allocations there is nothing to test, so the test is skipped.
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    TestModule module = Typed("alloc.calls");
    uint32_t key = module.AddValue(StringValue("key"));
    uint32_t echo_type = module.AddType(HandlerType({{kIn, kAny, "a"}, {kOut, kAny, "b"}}, kAny));
    uint32_t echo = module.AddHandler("Echo", echo_type, Code({Op(kZtOpMove, {1, 0}), Op(kZtOpReturn, {0})}));
    uint32_t main_type = module.AddType(HandlerType({}, kAny));
    // One pass makes an array, a call with an out parameter, a handler value and a list, so that a
    // failure can strike in each of these steps. Echo's result lands in register 2 and its out
    // value in 3; the handler value goes to 4.
    uint32_t main = module.AddHandler("Main", main_type,
                                      Code({Op(kZtOpLoadConstant, {0, key}), Op(kZtOpMakeArray, {1, 0, 0}),
                                            Op(kZtOpCall, {echo, 2, 1, 3}), Op(kZtOpReadDefinition, {4, echo}),
                                            Op(kZtOpMakeList, {5, 2, 3, 4}), Op(kZtOpReturn, {5})}));
    // Source positions let a failing run also go through the recording of a backtrace.
    module.files = {"alloc.src"};
    module.positions = {{0, 0, 1}};
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);
    // The definition is fetched beforehand and executed directly, which keeps the lookup by name
    // out of the measured runs.
    ZtScriptDefinition* handler = ZtScriptGetInstanceModule(instance)->record.definitions[main];
    // The function reports whether the run got through. It must release the result when it did,
    // since it may be run many times, and on failure there is no result to release.
    ZtTestFailEachAllocation([&] {
        ZtValueRef result = nullptr;
        if (!ZtScriptExecute(instance, handler, nullptr, 0, result)) return false;
        ZtValueRelease(result);
        return true;
    });
}

// Native handler values for the loop: "step" counts its inout counter down and answers whether it
// could; "add" adds its two numbers.
bool StepInvoke(void*, ZtValueRef* arguments, uint32_t, ZtValueRef& r_result)
{
    int32_t counter = ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[0]));
    // The answer depends on the counter before the step: 4 gives true and leaves 3, while 0 gives
    // false and stays 0.
    r_result = ZtValueRetain(counter > 0 ? kZtTrue : kZtFalse);
    if (counter > 0) {
        // The slot owns its value, so the old number is released before a new one takes its place.
        // That replacement is how the inout parameter reaches the caller.
        ZtValueRelease(arguments[0]);
        arguments[0] = Integer(counter - 1);
    }
    return true;
}

bool AddInvoke(void*, ZtValueRef* arguments, uint32_t, ZtValueRef& r_result)
{
    // The result is a new reference for the caller. Both arguments are in parameters and stay as
    // they are.
    r_result = Integer(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[0])) +
                       ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[1])));
    return true;
}

// The handlers are created with a null context, so the callback that receives just the context has
// nothing to do.
const ZtHandlerCallbacks kStepCallbacks = {0, [](void*) {}, StepInvoke, nullptr};
const ZtHandlerCallbacks kAddCallbacks = {0, [](void*) {}, AddInvoke, nullptr};

// Returns a handler the caller owns. The parameter modes given here must fit what the callback
// does with its slots: StepInvoke replaces its argument and so needs an inout parameter.
ZtValueRef NativeHandler(const ZtHandlerCallbacks* callbacks, std::vector<ZtHandlerTypeFieldInfo> parameters,
                         ZtTypeInfoRef result)
{
    ZtTypeInfoRef type;
    EXPECT_TRUE(ZtHandlerTypeInfoCreate(parameters.data(), int32_t(parameters.size()), result, type));
    ZtHandlerRef handler;
    EXPECT_TRUE(ZtHandlerCreate(type, callbacks, nullptr, handler));
    // Drops the reference from creating the type, which this function no longer needs once the
    // handler exists.
    ZtValueRelease(type);
    return handler;
}

TEST_F(Interpreter, LoopsAndBranchesOverNativeHandlerValues)
{
    TestModule module = Typed("loops");
    uint32_t zero = module.AddValue(IntegerValue(0));
    uint32_t yes = module.AddValue(StringValue("yes"));
    uint32_t no = module.AddValue(StringValue("no"));
    // Sum(step, add, n): total := 0; counter := n; while step(counter): total := add(total, counter).
    Bytes head = Code({Op(kZtOpLoadConstant, {3, zero}), Op(kZtOpMove, {4, 2})});
    // Calls the handler in register 0 with the counter in register 4 and puts its answer in 5. As
    // the parameter is inout, the same call also lowers the counter.
    Bytes step = Op(kZtOpCallValue, {0, 5, 4});
    Bytes add = Op(kZtOpCallValue, {1, 3, 3, 4});
    // The offsets depend on the lengths of the jumps themselves, so those are measured first with
    // an offset of 0. This works as long as a jump takes the same number of bytes whatever its
    // offset.
    int32_t test_size = int32_t(Jump(kZtOpGotoIfFalse, 0, 5).size());
    int32_t back_size = int32_t(Jump(kZtOpGoto, 0).size());
    // Counting from its own start, the jump has to pass itself, the addition and the jump back,
    // landing on the return that follows the loop.
    Bytes test = Jump(kZtOpGotoIfFalse, test_size + int32_t(add.size()) + back_size, 5);
    // Goes back over the addition, the test and the step, so the next round starts at the step and
    // does not run the head again, which would reset total and counter.
    Bytes back = Jump(kZtOpGoto, -int32_t(step.size() + test.size() + add.size()));
    uint32_t sum_type =
        module.AddType(HandlerType({{kIn, kAny, "step"}, {kIn, kAny, "add"}, {kIn, kNumber, "n"}}, kNumber));
    module.AddHandler("Sum", sum_type, Code({head, step, test, add, back, Op(kZtOpReturn, {3})}),
                      {{kNumber, "total"}, {kNumber, "counter"}});
    // Pick(flag): "yes" when the flag is true, else "no".
    Bytes skip = Code({Op(kZtOpLoadConstant, {1, no}), Op(kZtOpReturn, {1})});
    uint32_t pick_type = module.AddType(HandlerType({{kIn, kAny, "flag"}}, kAny));
    // The condition is register 0. The offset starts at the jump's first byte, so it covers the
    // jump itself as well as the "no" part, and a true flag lands on the load of "yes".
    module.AddHandler("Pick", pick_type,
                      Code({Jump(kZtOpGotoIfTrue, 4 + int32_t(skip.size()), 0), skip,
                            Op(kZtOpLoadConstant, {1, yes}), Op(kZtOpReturn, {1})}));
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);

    ZtValueRef stepper = NativeHandler(&kStepCallbacks, {{kZtNumberTypeInfo, kZtHandlerTypeFieldModeInOut}},
                                       kZtBooleanTypeInfo);
    ZtValueRef adder = NativeHandler(
        &kAddCallbacks,
        {{kZtNumberTypeInfo, kZtHandlerTypeFieldModeIn}, {kZtNumberTypeInfo, kZtHandlerTypeFieldModeIn}},
        kZtNumberTypeInfo);
    // The step lowers the counter before the addition, so n itself is not included: for 4 the
    // total is 3 + 2 + 1 + 0 = 6, which is 4 * 3 / 2. For 0 the loop body never runs, and for 1 it
    // adds just 0.
    for (int32_t n : {0, 1, 4}) {
        // Call releases its arguments, so both handlers are retained anew for each round.
        EXPECT_EQ(Call(instance, "Sum", {ZtValueRetain(stepper), ZtValueRetain(adder), Integer(n)}),
                  std::to_string(n * (n - 1) / 2));
    }
    ZtValueRelease(stepper);
    ZtValueRelease(adder);

    uint8_t set = 1;
    ZtForeignValueRef foreign_true;
    // A native bool wrapped as a foreign value must work as a condition too, whereas the number 1
    // is refused. The reference goes to Call further down.
    ASSERT_TRUE(ZtForeignValueCreate(kZtBoolTypeInfo, &set, foreign_true));
    EXPECT_EQ(Call(instance, "Pick", {ZtValueRetain(kZtTrue)}), "\"yes\"");
    EXPECT_EQ(Call(instance, "Pick", {ZtValueRetain(kZtFalse)}), "\"no\"");
    EXPECT_EQ(Call(instance, "Pick", {foreign_true}), "\"yes\"");
    EXPECT_EQ(Call(instance, "Pick", {Integer(1)}), "error: Value is not a boolean");
}

TEST_F(Interpreter, RunTimeErrorsNameWhatFailed)
{
    TestModule module = Typed("errs");
    uint32_t text = module.AddValue(StringValue("text"));
    uint32_t number = module.AddValue(IntegerValue(4));
    uint32_t to_number = module.AddType(HandlerType({}, kNumber));
    uint32_t to_optional = module.AddType(HandlerType({}, kOptionalNumber));
    uint32_t with_out = module.AddType(HandlerType({{kIn, kNumber, "a"}, {kOut, kNumber, "b"}}, kNothing));
    module.AddHandler("WrongReturn", to_number,
                      Code({Op(kZtOpLoadConstant, {0, text}), Op(kZtOpReturn, {0})}));
    // A return without a register gives null, which does not fit a plain number type but does fit
    // the optional one.
    module.AddHandler("NullReturn", to_number, Op(kZtOpReturn, {}));
    module.AddHandler("OptionalReturn", to_optional, Op(kZtOpReturn, {}));
    // With no instructions at all, reaching the end of the code acts like a return of null.
    module.AddHandler("FallsOffTheEnd", to_optional, {});
    // Leaves its out parameter b unset, so the failure comes at the return. The cases with bad
    // arguments fail earlier, before the body starts.
    module.AddHandler("NoOut", with_out, Op(kZtOpReturn, {}));
    // The local l is register 0 and has no value yet, so the failure comes when the move reads it,
    // not at the return.
    module.AddHandler("Undefined", to_number, Code({Op(kZtOpMove, {1, 0}), Op(kZtOpReturn, {1})}),
                      {{kNumber, "l"}});
    // The same code as WrongReturn, but register 0 is now a typed local. The load itself is the
    // failing assignment, and the return is not reached.
    module.AddHandler("Mistyped", to_number, Code({Op(kZtOpLoadConstant, {0, text}), Op(kZtOpReturn, {0})}),
                      {{kNumber, "l"}});
    // Uses the number in register 0 as both key and value; the key is what is refused.
    module.AddHandler(
        "NumberKey", to_number,
        Code({Op(kZtOpLoadConstant, {0, number}), Op(kZtOpMakeArray, {1, 0, 0}), Op(kZtOpReturn, {})}));
    uint32_t native_type = module.AddType(HandlerType({}, kNothing, true));
    // Starting the module succeeds even though this binding cannot be resolved. The error appears
    // when CallsNative runs the call.
    uint32_t native =
        module.AddDefinition("native", ForeignHandlerDefinition(native_type, "NotBoundAnywhere"));
    module.AddHandler("CallsNative", to_optional, Code({Op(kZtOpCall, {native, 0}), Op(kZtOpReturn, {})}));
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);

    struct Case
    {
        const char* handler;
        std::vector<ZtValueRef> arguments;
        std::string expected;
    };
    // Unlike the handlers, which run in the loop below, the argument values are created here. Call
    // releases them, so each row can be run just once.
    const Case cases[] = {
        {"WrongReturn",
         {},
         "error: Value is not of correct type for return - expected type tarvenix.lang.number when returning "
         "from "
         "errs.WrongReturn"},
        {"NullReturn",
         {},
         "error: Value is not of correct type for return - expected type tarvenix.lang.number when returning "
         "from "
         "errs.NullReturn"},
        {"OptionalReturn", {}, "<null>"},
        {"FallsOffTheEnd", {}, "<null>"},
        {"NoOut",
         {Integer(1), nullptr},
         "error: Out parameters must be defined before returning - parameter b of errs.NoOut"},
        {"NoOut",
         {nullptr, nullptr},
         "error: In parameters must be defined before calling - parameter a of errs.NoOut"},
        {"NoOut",
         {Text("x"), nullptr},
         "error: Value is not of correct type for passing as argument - expected type tarvenix.lang.number "
         "for "
         "passing to parameter a of errs.NoOut"},
        {"NoOut", {Integer(1)}, "error: Wrong number of arguments passed to handler errs.NoOut"},
        {"Undefined",
         {},
         "error: Variables must be defined before being used - variable l in errs.Undefined"},
        {"Mistyped",
         {},
         "error: Value is not of correct type for assignment to variable - expected type "
         "tarvenix.lang.number for "
         "assigning to variable l in errs.Mistyped"},
        {"NumberKey", {}, "error: Value is not a string"},
        {"CallsNative", {}, "error: Unable to bind foreign handler errs.native"},
        {"Missing", {}, "error: No handler Missing in module errs"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Call(instance, test.handler, test.arguments), test.expected);
}

TEST_F(Interpreter, VariablesPersistAndHandlerValuesCallBack)
{
    TestModule module = Typed("vars");
    uint32_t counter = module.AddDefinition("counter", VariableDefinition(kNumber));
    // The parameter accepts any value so that a wrong type gets past the argument check and fails
    // at the write to the variable.
    uint32_t set_type = module.AddType(HandlerType({{kIn, kAny, "value"}}, kNothing));
    uint32_t get_type = module.AddType(HandlerType({}, kAny));
    module.AddHandler("Set", set_type, Code({Op(kZtOpWriteDefinition, {0, counter}), Op(kZtOpReturn, {})}));
    uint32_t get = module.AddHandler("Get", get_type,
                                     Code({Op(kZtOpReadDefinition, {0, counter}), Op(kZtOpReturn, {0})}));
    // Reads the definition of Get as a value into register 0 and calls it from there, with the
    // result in register 1. It must see the same variable as a direct call does.
    module.AddHandler(
        "Indirect", get_type,
        Code({Op(kZtOpReadDefinition, {0, get}), Op(kZtOpCallValue, {0, 1}), Op(kZtOpReturn, {1})}));
    uint32_t pair = module.AddValue(StringValue("k"));
    uint32_t other = module.AddValue(StringValue("K"));
    // The operands after the target register are key and value pairs, so this asks for "k" with
    // value "k" and then "K" with value "K".
    module.AddHandler("Keys", get_type,
                      Code({Op(kZtOpLoadConstant, {0, pair}), Op(kZtOpLoadConstant, {1, other}),
                            Op(kZtOpMakeArray, {2, 0, 0, 1, 1}), Op(kZtOpReturn, {2})}));
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);

    // A number variable has no value until the first write, so reading it is an error rather than
    // null or 0. The messages end in "vars." because a module variable belongs to no handler.
    EXPECT_EQ(Call(instance, "Get"),
              "error: Variables must be defined before being used - variable counter in vars.");
    EXPECT_EQ(
        Call(instance, "Set", {Text("no")}),
        "error: Value is not of correct type for assignment to variable - expected type tarvenix.lang.number "
        "for assigning to variable counter in vars.");
    // The value set here is seen by the separate calls that follow, so it is kept in the instance
    // and not in a frame.
    EXPECT_EQ(Call(instance, "Set", {Integer(5)}), "<null>");
    EXPECT_EQ(Call(instance, "Get"), "5");
    EXPECT_EQ(Call(instance, "Indirect"), "5");

    // A handler value is made once per definition and instance.
    ZtValueRef first, second;
    ZtScriptModuleRef loaded = ZtScriptGetInstanceModule(instance);
    // Both fetches give borrowed references, so neither is released here.
    ASSERT_TRUE(ZtScriptGetHandlerValue(instance, loaded->record.definitions[get], first));
    ASSERT_TRUE(ZtScriptGetHandlerValue(instance, loaded->record.definitions[get], second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Describe(first), "vars.Get()");

    // Keys of an array made by byte code compare without regard to case: the later pair wins.
    ZtValueRef result;
    ASSERT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME("Keys"), nullptr, 0, result));
    ASSERT_EQ(ZtValueGetTypeCode(result), kZtValueTypeCodeArray);
    EXPECT_EQ(ZtArrayGetCount(static_cast<ZtArrayRef>(result)), 1u);
    ZtValueRef element;
    // The element belongs to the array and has to be read before the array is released. Its value
    // "K" shows that the second pair replaced the first.
    ASSERT_TRUE(ZtArrayFetchValue(static_cast<ZtArrayRef>(result), false, ZtNAME("k"), element));
    EXPECT_EQ(Utf8(static_cast<ZtStringRef>(element)), "K");
    ZtValueRelease(result);
}

TEST_F(Interpreter, GroupsDispatchOnArgumentTypes)
{
    TestModule module = Typed("poly");
    uint32_t number_word = module.AddValue(StringValue("number"));
    uint32_t string_word = module.AddValue(StringValue("string"));
    uint32_t takes_number = module.AddType(HandlerType({{kIn, kNumber, "x"}}, kAny));
    uint32_t takes_string = module.AddType(HandlerType({{kIn, kString, "x"}}, kAny));
    // The word goes to register 1 because register 0 is the parameter x, typed as a number, and
    // would refuse a string.
    uint32_t num =
        module.AddHandler("Num", takes_number,
                          Code({Op(kZtOpLoadConstant, {1, number_word}), Op(kZtOpReturn, {1})}), {}, false);
    uint32_t str =
        module.AddHandler("Str", takes_string,
                          Code({Op(kZtOpLoadConstant, {1, string_word}), Op(kZtOpReturn, {1})}), {}, false);
    // Lists both handlers by definition index. They differ in parameter type alone, so that type
    // is all there is to choose by.
    uint32_t group = module.AddDefinition("Either", GroupDefinition({num, str}));
    uint32_t dispatch_type = module.AddType(HandlerType({{kIn, kAny, "v"}}, kAny));
    // The argument is declared as any type, so the choice has to be made at the call from the
    // value actually passed.
    module.AddHandler("Dispatch", dispatch_type, Code({Op(kZtOpCall, {group, 1, 0}), Op(kZtOpReturn, {1})}));
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Call(instance, "Dispatch", {Text("a")}), "\"string\"");
    EXPECT_EQ(Call(instance, "Dispatch", {Integer(3)}), "\"number\"");
    // A boolean fits neither handler. The message lists the argument types and then the candidates
    // in the order they were put in the group.
    EXPECT_EQ(
        Call(instance, "Dispatch", {ZtValueRetain(kZtTrue)}),
        "error: No matching handler for arguments with types (tarvenix.lang.boolean) - possible handlers "
        "(Num,Str)");
}

TEST_F(Interpreter, ErrorGathersAPositionPerFrameAcrossModules)
{
    // inner.Fail fails; middle.Middle calls it; outer.Top calls that.
    TestModule inner = Typed("bt.inner");
    // A string returned from a handler declared to return a number is the error that starts the
    // backtrace.
    uint32_t text = inner.AddValue(StringValue("oops"));
    uint32_t to_number = inner.AddType(HandlerType({}, kNumber));
    inner.AddHandler("Fail", to_number, Code({Op(kZtOpLoadConstant, {0, text}), Op(kZtOpReturn, {0})}));
    inner.files = {"inner.src"};
    // The return that fails starts at byte 3.
    inner.positions = {{0, 0, 10}, {3, 0, 11}};
    Load(inner);

    auto caller = [](const char* name, const char* dependency, const char* callee, const char* handler,
                     const char* file) {
        // Makes a module with one handler that calls an imported handler and returns its result.
        // The result type accepts any value, so the caller adds no type error of its own. The
        // import has a definition index like a local handler and is called in the same way.
        TestModule module = Typed(name);
        uint32_t imported =
            module.AddImport(module.AddDependency(dependency), kZtScriptDefinitionKindHandler, callee);
        uint32_t type = module.AddType(HandlerType({}, kAny));
        module.AddHandler(handler, type, Code({Op(kZtOpCall, {imported, 0}), Op(kZtOpReturn, {0})}));
        module.files = {file};
        // The call is the first instruction, at byte 0, yet row 21 is expected below. A frame
        // waiting in a call is thus reported by an address beyond the start of that call.
        module.positions = {{0, 0, 20}, {3, 0, 21}};
        return module;
    };
    // The modules are loaded from the innermost outwards, so that each dependency is already there
    // when the module importing it arrives.
    Load(caller("bt.middle", "bt.inner", "Fail", "Middle", "middle.src"));
    ZtScriptInstanceRef instance = Start(caller("bt.outer", "bt.middle", "Middle", "Top", "outer.src"));
    ASSERT_NE(instance, nullptr);

    ZtValueRef result = nullptr;
    ASSERT_FALSE(ZtScriptCallHandlerByName(instance, ZtNAME("Top"), nullptr, 0, result));
    ZtErrorRef error;
    // Catching hands the error to the test, which must release it at the end.
    ASSERT_TRUE(ZtErrorCatch(error));
    EXPECT_EQ(
        Utf8(ZtErrorGetMessage(error)),
        "Value is not of correct type for return - expected type tarvenix.lang.number when returning from "
        "bt.inner.Fail");
    ASSERT_EQ(ZtErrorGetDepth(error), 3u);
    // Level 0 is the frame where the error arose, and higher levels lead outwards to the handler
    // called from here.
    const struct
    {
        const char* file;
        uint32_t row;
    } levels[] = {{"inner.src", 11}, {"middle.src", 21}, {"outer.src", 21}};
    for (uint32_t level = 0; level < 3; ++level) {
        // The target is borrowed from the error, so it is not released. Here it is the name of the
        // source file.
        ZtValueRef target = ZtErrorGetTargetAtLevel(error, level);
        ASSERT_EQ(ZtValueGetTypeCode(target), kZtValueTypeCodeName);
        EXPECT_EQ(Utf8(ZtNameGetString(static_cast<ZtNameRef>(target))), levels[level].file);
        EXPECT_EQ(ZtErrorGetRowAtLevel(error, level), levels[level].row);
        // The position entries above give no column, and 1 is what is reported then.
        EXPECT_EQ(ZtErrorGetColumnAtLevel(error, level), 1u);
    }
    ZtValueRelease(error);
}

} // namespace
} // namespace vmtest
