// Fibre switches against swapcontext doing the same work: a round trip from the benchmark's fibre
// to a second one and back. The combined benchmark times both in the same run and reports the
// cost of one switch of each and their ratio (how many fibre switches one swapcontext costs).

#include <ucontext.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "platform/win32/include/zt_win32_fiber.h"

namespace {

constexpr size_t kStackBytes = 65536;

LPVOID BenchFiber()
{
    static LPVOID fiber = ConvertThreadToFiber(nullptr);
    return fiber;
}

// The far side of a fibre round trip: switches straight back, for ever.
void WINAPI BounceBody(LPVOID parameter)
{
    LPVOID home = parameter;
    for (;;)
        SwitchToFiber(home);
}

// The far side of a swapcontext round trip.
ucontext_t g_home_context;
ucontext_t g_bounce_context;

void BounceContext()
{
    for (;;)
        swapcontext(&g_bounce_context, &g_home_context);
}

struct ContextPair
{
    void* stack = nullptr;
    ContextPair()
    {
        stack = std::malloc(kStackBytes);
        getcontext(&g_bounce_context);
        g_bounce_context.uc_stack.ss_sp = stack;
        g_bounce_context.uc_stack.ss_size = kStackBytes;
        g_bounce_context.uc_link = nullptr;
        makecontext(&g_bounce_context, BounceContext, 0);
    }
    ~ContextPair() { std::free(stack); }
};

void RoundTripsOnFibers(LPVOID bounce, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        SwitchToFiber(bounce);
}

void RoundTripsOnContexts(int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        swapcontext(&g_home_context, &g_bounce_context);
}

void BM_FiberRoundTrip(benchmark::State& state)
{
    LPVOID bounce = CreateFiberEx(0, kStackBytes, 0, BounceBody, BenchFiber());
    for (auto _ : state)
        SwitchToFiber(bounce);
    DeleteFiber(bounce);
}
BENCHMARK(BM_FiberRoundTrip);

void BM_SwapcontextRoundTrip(benchmark::State& state)
{
    ContextPair pair;
    for (auto _ : state)
        swapcontext(&g_home_context, &g_bounce_context);
}
BENCHMARK(BM_SwapcontextRoundTrip);

// Both in one run, alternating in batches so that both see the same machine state.
void BM_FiberVersusSwapcontext(benchmark::State& state)
{
    constexpr int64_t kBatch = 1000;
    LPVOID bounce = CreateFiberEx(0, kStackBytes, 0, BounceBody, BenchFiber());
    ContextPair pair;
    using Clock = std::chrono::steady_clock;
    Clock::duration fiber_time{}, context_time{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RoundTripsOnFibers(bounce, kBatch);
        const Clock::time_point middle = Clock::now();
        RoundTripsOnContexts(kBatch);
        const Clock::time_point end = Clock::now();
        fiber_time += middle - start;
        context_time += end - middle;
    }
    DeleteFiber(bounce);
    const double switches = double(state.iterations()) * kBatch * 2;
    const double fiber_ns = std::chrono::duration<double, std::nano>(fiber_time).count() / switches;
    const double context_ns = std::chrono::duration<double, std::nano>(context_time).count() / switches;
    state.counters["fiber_ns_per_switch"] = fiber_ns;
    state.counters["swapcontext_ns_per_switch"] = context_ns;
    state.counters["swapcontext_over_fiber"] = fiber_ns > 0 ? context_ns / fiber_ns : 0;
}
BENCHMARK(BM_FiberVersusSwapcontext);

} // namespace
