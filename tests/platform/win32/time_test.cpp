// Tick counts, the performance counter and Sleep: one clock behind all of them, and sleeps that
// last at least as long as asked.

#include "platform/win32/include/zt_win32_time.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

int64_t CounterMilliseconds()
{
    LARGE_INTEGER count;
    EXPECT_TRUE(QueryPerformanceCounter(&count));
    return count.QuadPart / 1000000;
}

TEST(Time, PerformanceCounterCountsNanoseconds)
{
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    LARGE_INTEGER first, second;
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_LE(first.QuadPart, second.QuadPart);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

// The tick counts are the counter's clock in milliseconds, cut to 32 bits.
TEST(Time, TickCountsFollowThePerformanceCounter)
{
    using TickFunction = DWORD(WINAPI*)(void);
    const TickFunction kTicks[] = {GetTickCount, timeGetTime};
    for (TickFunction ticks : kTicks) {
        const int64_t before = CounterMilliseconds();
        const DWORD tick = ticks();
        const int64_t after = CounterMilliseconds();
        EXPECT_LE(DWORD(tick - DWORD(before)), DWORD(after - before));
    }
}

TEST(Time, SleepLastsAtLeastTheTimeAsked)
{
    const DWORD kDurations[] = {0, 1, 15};
    for (DWORD duration : kDurations) {
        const int64_t before = CounterMilliseconds();
        Sleep(duration);
        EXPECT_GE(CounterMilliseconds() - before, int64_t(duration)) << duration;
    }
}

} // namespace
