// Clocks and sleeping of the host layer: the millisecond tick counts, the high-resolution counter
// and Sleep. Every clock here is the host's monotonic clock, so none of them jumps when the wall
// clock is set.
#pragma once

#include "zt_win32_types.h"

extern "C" {

// Milliseconds since an arbitrary start (the host's boot), wrapping at 2^32 (about 49.7 days).
DWORD WINAPI GetTickCount(void);

// The multimedia tick count: the same clock as GetTickCount, with millisecond resolution.
DWORD WINAPI timeGetTime(void);

// The high-resolution counter and its ticks per second (10^9: it counts nanoseconds). Both always
// succeed; a null pointer gives FALSE.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// The wall-clock time (CLOCK_REALTIME) as a file time: 100-nanosecond steps since 1601-01-01 UTC.
// Unlike the clocks above, it moves when the system's clock is set.
void WINAPI GetSystemTimeAsFileTime(LPFILETIME r_time);

// Suspends the calling thread for at least `milliseconds` (INFINITE: for ever); 0 only yields.
void WINAPI Sleep(DWORD milliseconds);

} // extern "C"
