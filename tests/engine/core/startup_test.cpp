// The process entry's own decisions: which command lines ask for the elevated server, and how the
// main-loop fibre's reserve follows the requested stack size.

#include "engine/core/startup.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"

namespace {

struct ElevatedCase
{
    const char* line;
    bool elevated;
};

const ElevatedCase kElevatedCases[] = {
    {"-elevated-slave0123abCD", true},
    {"-elevated-slaveFFFFFFFF", true},
    {"-elevated-slave0123abC", false},   // seven digits
    {"-elevated-slave0123abCDE", false}, // nine
    {"-elevated-slave0123abCG", false},  // not hexadecimal
    {"-elevated-slave 0123abC", false},
    {"-elevated-slaveXXXXXXXX", false},
    {"-Elevated-slave0123abCD", false},
    {"", false},
    {nullptr, false},
};

TEST(StartupTest, ElevatedCommandLineIsThePrefixAndEightHexDigits)
{
    for (const ElevatedCase& c : kElevatedCases)
        EXPECT_EQ(ZtEngineIsElevatedCommandLine(c.line), c.elevated) << (c.line != nullptr ? c.line : "null");
}

// Fibres of a reserve above the limit cannot be made.
uint32_t s_limit = 0;
std::vector<uint32_t> s_tried;
int s_fiber;

void* CreateUpTo(uint32_t reserve)
{
    s_tried.push_back(reserve);
    return reserve <= s_limit ? &s_fiber : nullptr;
}

struct FiberCase
{
    uint32_t requested;
    uint32_t limit;
    uint32_t recursion_limit;
    bool made;
    uint32_t size;
    uint32_t recursion_after;
    std::vector<uint32_t> tried;
};

constexpr uint32_t MiB = 1048576;

const FiberCase kFiberCases[] = {
    // A tiny request is raised to 64 KB; a recursion limit above the reserve comes down below it.
    {1000, 8 * MiB, 400000, true, 65536, 0, {65536}},
    {MiB, 8 * MiB, 400000, true, MiB, 400000, {MiB}},
    {MiB, 8 * MiB, 2000000, true, MiB, MiB - 65536, {MiB}},
    // Refused requests drop by 1 MiB at a time; the size that worked becomes both sizes.
    {8 * MiB, 6 * MiB, 400000, true, 6 * MiB, 400000, {8 * MiB, 7 * MiB, 6 * MiB}},
    // Never below 64 KB, even from a whole number of MiB.
    {2 * MiB, 65536, 400000, true, 65536, 0, {2 * MiB, MiB, 65536}},
    {MiB + 5, 0, 400000, false, 0, 0, {MiB + 5, 65536}},
};

TEST(StartupTest, MainLoopFiberReserveFollowsTheRequest)
{
    for (const FiberCase& c : kFiberCases) {
        s_tried.clear();
        s_limit = c.limit;
        g_requestedStackSize = c.requested;
        g_stackSize = 12345;
        g_recursionLimit = c.recursion_limit;
        void* fiber = ZtEngineCreateMainLoopFiber(CreateUpTo);
        EXPECT_EQ(fiber != nullptr, c.made) << c.requested;
        EXPECT_EQ(s_tried, c.tried) << c.requested;
        if (!c.made) continue;
        EXPECT_EQ(g_stackSize, c.size);
        EXPECT_EQ(g_requestedStackSize, c.size);
        EXPECT_EQ(g_recursionLimit, c.recursion_after);
    }
    g_requestedStackSize = g_stackSize = MiB;
    g_recursionLimit = 400000;
}

} // namespace
