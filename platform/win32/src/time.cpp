// Tick counts, the performance counter and Sleep over CLOCK_MONOTONIC and nanosleep.

#include "zt_win32_time.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "zt_win32_sync.h"

namespace {

// Answers the Win32 time calls from two clocks. A monotonic nanosecond count feeds the tick and
// performance counters, so setting the wall clock does not make them jump, while file times come
// from CLOCK_REALTIME.
uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

} // namespace

DWORD WINAPI GetTickCount(void)
{
    // The cast keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7
    // days.
    return DWORD(MonotonicNanoseconds() / 1000000u);
}

DWORD WINAPI timeGetTime(void)
{
    return GetTickCount();
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr) return FALSE;
    count->QuadPart = LONGLONG(MonotonicNanoseconds());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr) return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    timespec left = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // A signal can end the wait early; nanosleep then leaves the remaining time in `left`, and the
    // loop sleeps on for just that.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME r_time)
{
    if (r_time == nullptr) return;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds from 1601 to 1970, in 100-nanosecond steps.
    uint64_t steps = 116444736000000000ull + uint64_t(now.tv_sec) * 10000000ull + uint64_t(now.tv_nsec) / 100;
    r_time->dwLowDateTime = DWORD(steps);
    r_time->dwHighDateTime = DWORD(steps >> 32);
}
