// Tick counts, the performance counter and Sleep over CLOCK_MONOTONIC and nanosleep.

#include "zt_win32_time.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "zt_win32_sync.h"

namespace {

uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

} // namespace

DWORD WINAPI GetTickCount(void)
{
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
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
