// Fibres: switching order, the state a switch must keep, fibre data, usable stack sizes, the guard
// page, and the fatal misuses.

#include "platform/win32/include/zt_win32_fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// The test thread becomes a fibre once and stays one.
LPVOID MainFiber()
{
    static LPVOID main_fiber = ConvertThreadToFiber(nullptr);
    return main_fiber;
}

// --- Switching order -----------------------------------------------------------------------------

struct PingPong
{
    LPVOID main = nullptr;
    LPVOID ping = nullptr;
    LPVOID pong = nullptr;
    std::string trace;
    int rounds = 0;
};

void WINAPI PingBody(LPVOID parameter)
{
    PingPong* game = static_cast<PingPong*>(parameter);
    for (int i = 0; i < game->rounds; ++i) {
        game->trace += 'a';
        SwitchToFiber(game->pong);
    }
    SwitchToFiber(game->main);
}

void WINAPI PongBody(LPVOID parameter)
{
    PingPong* game = static_cast<PingPong*>(parameter);
    for (;;) {
        game->trace += 'b';
        SwitchToFiber(game->ping);
    }
}

TEST(Fiber, PingPongRunsInSwitchOrder)
{
    PingPong game;
    game.main = MainFiber();
    ASSERT_NE(game.main, nullptr);
    game.rounds = 3;
    game.ping = CreateFiberEx(65536, 65536, 0, PingBody, &game);
    game.pong = CreateFiberEx(65536, 65536, 0, PongBody, &game);
    ASSERT_NE(game.ping, nullptr);
    ASSERT_NE(game.pong, nullptr);
    SwitchToFiber(game.ping);
    EXPECT_EQ(game.trace, "ababab");
    EXPECT_EQ(GetCurrentFiber(), game.main);
    DeleteFiber(game.ping);
    DeleteFiber(game.pong); // suspended in the middle of its loop
}

// A value that lives in callee-saved registers across many switches must come back intact, and the
// stack of each side must be where it was left.
struct Accumulators
{
    LPVOID main = nullptr;
    LPVOID worker = nullptr;
    uint64_t value = 0;
};

void WINAPI AccumulatingBody(LPVOID parameter)
{
    Accumulators* shared = static_cast<Accumulators*>(parameter);
    uint64_t a = 1, b = 2, c = 3, d = 5, e = 7, f = 11;
    char local[64];
    std::memset(local, 'w', sizeof local);
    for (;;) {
        a = a * 3 + b;
        b ^= c << 1;
        c += d;
        d = d * 5 + e;
        e += f;
        f = f * 7 + a;
        shared->value = a ^ b ^ c ^ d ^ e ^ f ^ static_cast<uint64_t>(local[63]);
        SwitchToFiber(shared->main);
    }
}

uint64_t ExpectedAccumulation(int steps)
{
    uint64_t a = 1, b = 2, c = 3, d = 5, e = 7, f = 11, value = 0;
    for (int i = 0; i < steps; ++i) {
        a = a * 3 + b;
        b ^= c << 1;
        c += d;
        d = d * 5 + e;
        e += f;
        f = f * 7 + a;
        value = a ^ b ^ c ^ d ^ e ^ f ^ 'w';
    }
    return value;
}

TEST(Fiber, SwitchPreservesRegistersAndLocalsOnBothSides)
{
    Accumulators shared;
    shared.main = MainFiber();
    shared.worker = CreateFiberEx(0, 65536, 0, AccumulatingBody, &shared);
    ASSERT_NE(shared.worker, nullptr);
    uint64_t p = 13, q = 17, r = 19, s = 23; // live across every switch on this side
    for (int step = 1; step <= 1000; ++step) {
        SwitchToFiber(shared.worker);
        p += q;
        q ^= r;
        r += s;
        s += p;
        if (step % 250 == 0) {
            EXPECT_EQ(shared.value, ExpectedAccumulation(step)) << step;
        }
    }
    uint64_t ep = 13, eq = 17, er = 19, es = 23;
    for (int step = 1; step <= 1000; ++step) {
        ep += eq;
        eq ^= er;
        er += es;
        es += ep;
    }
    EXPECT_EQ(p, ep);
    EXPECT_EQ(s, es);
    DeleteFiber(shared.worker);
}

// Each fibre keeps its own rounding mode: the floating-point control words travel with it.
struct Rounding
{
    LPVOID main = nullptr;
    int seen_after_resume = -1;
};

void WINAPI UpwardBody(LPVOID parameter)
{
    Rounding* state = static_cast<Rounding*>(parameter);
    std::fesetround(FE_UPWARD);
    SwitchToFiber(state->main);
    state->seen_after_resume = std::fegetround();
    std::fesetround(FE_TONEAREST);
    SwitchToFiber(state->main);
}

TEST(Fiber, RoundingModeStaysWithItsFiber)
{
    Rounding state;
    state.main = MainFiber();
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    LPVOID fiber = CreateFiberEx(0, 65536, 0, UpwardBody, &state);
    ASSERT_NE(fiber, nullptr);
    SwitchToFiber(fiber);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    std::fesetround(FE_TOWARDZERO);
    SwitchToFiber(fiber);
    EXPECT_EQ(state.seen_after_resume, FE_UPWARD);
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    std::fesetround(FE_TONEAREST);
    DeleteFiber(fiber);
}

// --- Fibre data --------------------------------------------------------------------------------

struct DataProbe
{
    LPVOID main = nullptr;
    LPVOID self = nullptr;
    LPVOID seen_data = nullptr;
    LPVOID seen_fiber = nullptr;
};

void WINAPI DataBody(LPVOID parameter)
{
    DataProbe* probe = static_cast<DataProbe*>(parameter);
    probe->seen_data = GetFiberData();
    probe->seen_fiber = GetCurrentFiber();
    SwitchToFiber(probe->main);
}

TEST(Fiber, EachFiberSeesItsOwnDataAndHandle)
{
    LPVOID main = MainFiber();
    DataProbe probes[3];
    for (DataProbe& probe : probes) {
        probe.main = main;
        probe.self = CreateFiberEx(0, 65536, 0, DataBody, &probe);
        ASSERT_NE(probe.self, nullptr);
    }
    for (DataProbe& probe : probes)
        SwitchToFiber(probe.self);
    for (DataProbe& probe : probes) {
        EXPECT_EQ(probe.seen_data, &probe);
        EXPECT_EQ(probe.seen_fiber, probe.self);
        DeleteFiber(probe.self);
    }
    EXPECT_EQ(GetCurrentFiber(), main);
    EXPECT_EQ(GetFiberData(), nullptr);
}

TEST(Fiber, ConvertingAFiberThreadAgainFails)
{
    ASSERT_NE(MainFiber(), nullptr);
    SetLastError(0);
    EXPECT_EQ(ConvertThreadToFiber(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_FIBER);
}

TEST(Fiber, CreateRefusesNoBodyAndAbsurdReserves)
{
    SetLastError(0);
    EXPECT_EQ(CreateFiberEx(0, 65536, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(CreateFiberEx(0, SIZE_T(-1), 0, DataBody, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

// --- Stack sizes -------------------------------------------------------------------------------

struct DepthProbe
{
    LPVOID main = nullptr;
    size_t target_bytes = 0;
    uintptr_t base = 0;
    size_t reached_bytes = 0;
};

// Keeps every call of a recursive probe a real frame of its own: an optimiser would otherwise inline
// the function into itself, so that one measured frame holds several buffers.
#if defined(__clang__)
#define ZT_TEST_OWN_FRAME __attribute__((noinline))
#else
#define ZT_TEST_OWN_FRAME __attribute__((noipa))
#endif

// Recurses, touching a buffer in every frame, until the frames span `target_bytes`. Frame addresses
// are used rather than addresses of locals, which a sanitizer may move off the stack.
ZT_TEST_OWN_FRAME size_t Descend(DepthProbe* probe)
{
    volatile char buffer[1024];
    for (size_t i = 0; i < sizeof buffer; i += 64)
        buffer[i] = char(i);
    const size_t used = probe->base - reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (used >= probe->target_bytes) return used;
    const size_t deepest = Descend(probe);
    return deepest + (buffer[0] & 0); // keeps the call out of tail position
}

void WINAPI DepthBody(LPVOID parameter)
{
    DepthProbe* probe = static_cast<DepthProbe*>(parameter);
    probe->base = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    probe->reached_bytes = Descend(probe);
    SwitchToFiber(probe->main);
}

struct StackCase
{
    SIZE_T commit;
    SIZE_T reserve;
    size_t use_bytes; // how deep the body goes; the reserve must hold it
};

class FiberStack : public ::testing::TestWithParam<StackCase>
{};

TEST_P(FiberStack, ReserveIsUsableStack)
{
    const StackCase& c = GetParam();
    DepthProbe probe;
    probe.main = MainFiber();
    probe.target_bytes = c.use_bytes;
    LPVOID fiber = CreateFiberEx(c.commit, c.reserve, 0, DepthBody, &probe);
    ASSERT_NE(fiber, nullptr);
    SwitchToFiber(fiber);
    EXPECT_GE(probe.reached_bytes, c.use_bytes);
    DeleteFiber(fiber);
}

const StackCase kStackCases[] = {
    {65536, 1048576, 960 * 1024}, // the engine's main-loop fibre: deep recursion in 1 MiB
    {0, 0, 960 * 1024},           // no reserve given: 1 MiB
    {65536, 65536, 40 * 1024},    // the smallest stack the engine asks for
    {65536, 1000, 40 * 1024},     // a reserve below the commit is raised to it
    {0, 5000, 1024},              // an odd size is rounded up to whole pages
};

INSTANTIATE_TEST_SUITE_P(Sizes, FiberStack, ::testing::ValuesIn(kStackCases));

// Deleting fibres left suspended deep in their stacks must leave nothing behind for whatever is
// mapped there next: new fibres, or plain memory that a sanitizer would otherwise still see as the
// old frames' red zones.
TEST(Fiber, StacksOfDeletedFibersCanBeReused)
{
    for (int round = 0; round < 20; ++round) {
        DepthProbe probe;
        probe.main = MainFiber();
        probe.target_bytes = 48 * 1024;
        LPVOID fiber = CreateFiberEx(0, 65536, 0, DepthBody, &probe);
        ASSERT_NE(fiber, nullptr);
        SwitchToFiber(fiber);
        ASSERT_GE(probe.reached_bytes, probe.target_bytes);
        DeleteFiber(fiber);

        // The freed range is usually handed out again by the next mapping of the same size.
        const size_t size = 65536 + size_t(sysconf(_SC_PAGESIZE));
        void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        char* bytes = static_cast<char*>(memory);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i);
        munmap(memory, size);
    }
}

// --- Faults ------------------------------------------------------------------------------------

// Recurses until the stack runs out (the bound is never reached on a 64 KiB stack).
ZT_TEST_OWN_FRAME size_t Overflow(size_t depth)
{
    volatile char buffer[1024];
    buffer[0] = char(depth);
    if (depth == SIZE_MAX) return 0;
    return Overflow(depth + 1) + buffer[0];
}

void WINAPI OverflowBody(LPVOID)
{
    Overflow(0);
}

void WINAPI ReturningBody(LPVOID) {}

void WINAPI DeleteSelfBody(LPVOID)
{
    DeleteFiber(GetCurrentFiber());
}

void RunOnFiber(LPFIBER_START_ROUTINE body)
{
    MainFiber();
    LPVOID fiber = CreateFiberEx(0, 65536, 0, body, nullptr);
    if (fiber != nullptr) SwitchToFiber(fiber);
}

TEST(FiberDeathTest, OverflowFaultsOnTheGuardPage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer names a fault next to the stack pointer as what it is.
    EXPECT_DEATH(RunOnFiber(OverflowBody), "stack-overflow");
#else
    EXPECT_DEATH(RunOnFiber(OverflowBody), "");
#endif
}

TEST(FiberDeathTest, ReturningBodyEndsTheProcessWithADiagnostic)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RunOnFiber(ReturningBody), "start routine returned");
}

TEST(FiberDeathTest, DeletingTheRunningFiberEndsTheProcessWithADiagnostic)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RunOnFiber(DeleteSelfBody), "running fibre");
}

} // namespace
