// The module virtual machine against the standard library doing the same work: a byte-code loop
// that sums 0..n-1 (n = 10,000) by calling two native handler values per turn (count down, add) through a
// byte-code helper handler, versus a C++ loop calling the same two steps through std::function.

#include <functional>

#include <benchmark/benchmark.h>

#include "tests/support/module_bytes.h"

namespace {

using namespace vmtest;

// Both sides add in 32-bit integers. For 10,000 turns the sum is 49,995,000; 65,536 turns, giving
// 2,147,450,880, is the highest count whose sum still fits.
constexpr int32_t kTurns = 10000;

// The result says whether the counter was above zero before the call, and the lowered counter goes
// back through the in-out argument. Starting from 3, the calls leave 2, 1 and 0 with a true
// result, and the fourth returns false and leaves 0. The loop body therefore sees n-1 down to 0.
bool StepInvoke(void*, ZtValueRef* arguments, uint32_t, ZtValueRef& r_result)
{
    int32_t counter = ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[0]));
    r_result = ZtValueRetain(counter > 0 ? kZtTrue : kZtFalse);
    if (counter <= 0) return true;
    ZtNumberRef next;
    // The new number is made before the old one is released, so a failed creation leaves the
    // caller's argument as it was.
    if (!ZtNumberCreateWithInteger(counter - 1, next)) return false;
    ZtValueRelease(arguments[0]);
    arguments[0] = next;
    return true;
}

bool AddInvoke(void*, ZtValueRef* arguments, uint32_t, ZtValueRef& r_result)
{
    ZtNumberRef sum;
    if (!ZtNumberCreateWithInteger(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[0])) +
                                       ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(arguments[1])),
                                   sum))
        return false;
    // The new number's reference passes to the caller through the result; the two arguments are
    // only read.
    r_result = sum;
    return true;
}

// NativeHandler creates the handlers with a null context, so the empty function has nothing to do.
const ZtHandlerCallbacks kStepCallbacks = {0, [](void*) {}, StepInvoke, nullptr};
const ZtHandlerCallbacks kAddCallbacks = {0, [](void*) {}, AddInvoke, nullptr};

// Both parameter entries are filled in, but only the first count of them enter the type: one for
// step, two for add. The handler stays null when its type can't be created.
ZtValueRef NativeHandler(const ZtHandlerCallbacks* callbacks, ZtHandlerTypeFieldMode mode, uint32_t count,
                         ZtTypeInfoRef result)
{
    ZtHandlerTypeFieldInfo parameters[2] = {{kZtNumberTypeInfo, mode}, {kZtNumberTypeInfo, mode}};
    ZtTypeInfoRef type;
    ZtHandlerRef handler = nullptr;
    if (ZtHandlerTypeInfoCreate(parameters, int32_t(count), result, type)) {
        ZtHandlerCreate(type, callbacks, nullptr, handler);
        ZtValueRelease(type);
    }
    return handler;
}

// Sum(step, add, n): total := 0; counter := n; while step(counter): total := Plus(add, total, counter),
// where Plus is a byte-code handler that calls `add`.
TestModule LoopModule()
{
    TestModule module("bench.loop");
    uint32_t number = module.AddType(ForeignType("ZtNumberTypeInfo"));
    uint32_t any = module.AddType(ForeignType("ZtAnyTypeInfo"));
    uint32_t zero = module.AddValue(IntegerValue(0));
    uint32_t plus_type =
        module.AddType(HandlerType({{0, any, "add"}, {0, number, "a"}, {0, number, "b"}}, number));
    // Registers start with the parameters: 0 is add, 1 is a and 2 is b. The call goes to the value
    // in register 0, takes registers 1 and 2 as arguments and puts its result in register 3, which
    // is then returned.
    uint32_t plus = module.AddHandler(
        "Plus", plus_type, Code({Op(kZtOpCallValue, {0, 3, 1, 2}), Op(kZtOpReturn, {3})}), {}, false);
    // In Sum, registers 0 to 2 hold step, add and n, 3 is total, 4 is counter and 5 takes the
    // result of step. Counting down in a copy of n leaves the parameter itself alone.
    Bytes head = Code({Op(kZtOpLoadConstant, {3, zero}), Op(kZtOpMove, {4, 2})});
    Bytes step = Op(kZtOpCallValue, {0, 5, 4});
    Bytes add = Op(kZtOpCall, {plus, 3, 1, 3, 4});
    // The forward jump has to span its own length, so that length is measured first on a trial
    // jump with offset 0. This relies on a jump encoding to the same size whatever its offset.
    int32_t test_size = int32_t(Jump(kZtOpGotoIfFalse, 0, 5).size());
    int32_t back_size = int32_t(Jump(kZtOpGoto, 0).size());
    // Offsets count from the start of the jump instruction itself. If test, add and back took 6, 7
    // and 5 bytes, the offset would be 18, which lands on the return just after back.
    Bytes test = Jump(kZtOpGotoIfFalse, test_size + int32_t(add.size()) + back_size, 5);
    // Going back over add, test and step lands on the start of step, so the head that sets total
    // and counter runs once.
    Bytes back = Jump(kZtOpGoto, -int32_t(step.size() + test.size() + add.size()));
    uint32_t sum_type =
        module.AddType(HandlerType({{0, any, "step"}, {0, any, "add"}, {0, number, "n"}}, number));
    module.AddHandler("Sum", sum_type, Code({head, step, test, add, back, Op(kZtOpReturn, {3})}),
                      {{number, "total"}, {number, "counter"}});
    return module;
}

void BM_ZtModuleLoop(benchmark::State& state)
{
    Bytes bytes = LoopModule().Encode();
    ZtDataRef data = nullptr;
    ZtScriptModuleRef module = nullptr;
    ZtScriptInstanceRef instance = nullptr;
    // Each stage needs the one before it, and the chain stops at the first that fails.
    if (!ZtScriptInitialize() || !ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data) ||
        !ZtScriptCreateModuleFromData(data, module) || !ZtScriptPrepareModule(module) ||
        !ZtScriptInstantiateModule(module, instance)) {
        state.SkipWithError("the loop module does not start");
        return;
    }
    ZtValueRef step = NativeHandler(&kStepCallbacks, kZtHandlerTypeFieldModeInOut, 1, kZtBooleanTypeInfo);
    ZtValueRef add = NativeHandler(&kAddCallbacks, kZtHandlerTypeFieldModeIn, 2, kZtNumberTypeInfo);
    ZtNumberRef turns;
    ZtNumberCreateWithInteger(kTurns, turns);
    for (auto _ : state) {
        // The same three values serve every iteration, because Sum counts down in its own register
        // and not in n.
        ZtValueRef arguments[3] = {step, add, turns};
        ZtValueRef result = nullptr;
        if (!ZtScriptCallHandlerByName(instance, ZtNAME("Sum"), arguments, 3, result)) {
            state.SkipWithError("the loop failed");
            break;
        }
        benchmark::DoNotOptimize(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(result)));
        // Each call hands back a result that the caller owns, so it is released inside the loop.
        ZtValueRelease(result);
    }
    ZtValueRelease(turns);
    ZtValueRelease(add);
    ZtValueRelease(step);
    ZtScriptReleaseInstance(instance);
    ZtScriptReleaseModule(module);
    ZtValueRelease(data);
    ZtScriptFinalize();
}
BENCHMARK(BM_ZtModuleLoop)->Unit(benchmark::kMillisecond);

// The two steps out of line, as the native handler values are, so that the loop cannot be folded.
__attribute__((noinline)) bool StdStep(int32_t& counter)
{
    // Testing before lowering matches StepInvoke: a counter of 1 returns true and becomes 0, so 0
    // is also added.
    if (counter <= 0) return false;
    --counter;
    return true;
}

__attribute__((noinline)) int32_t StdAdd(int32_t a, int32_t b)
{
    return a + b;
}

void BM_StdFunctionLoop(benchmark::State& state)
{
    std::function<bool(int32_t&)> step = StdStep;
    std::function<int32_t(int32_t, int32_t)> add = StdAdd;
    // The extra hop stands for the byte-code handler Plus, so both sides make three calls per full
    // turn. It refers to add by reference, so add has to outlive it.
    std::function<int32_t(int32_t, int32_t)> plus = [&](int32_t a, int32_t b) { return add(a, b); };
    for (auto _ : state) {
        int32_t total = 0;
        // The count comes from the benchmark's argument, so that the compiler cannot fold the loop.
        int32_t counter = int32_t(state.range(0));
        while (step(counter)) {
            total = plus(total, counter);
            benchmark::DoNotOptimize(total);
        }
        // The expected sum is built from kTurns and not from the argument, so registering another
        // count would make this check fail.
        if (int64_t(total) != int64_t(kTurns) * (kTurns - 1) / 2)
            state.SkipWithError("the loop summed wrongly");
    }
}
BENCHMARK(BM_StdFunctionLoop)->Arg(kTurns)->Unit(benchmark::kMillisecond);

} // namespace
