// Synchronisation of the host layer: events that threads set and wait on (with time limits),
// critical sections, and the identity of the calling thread. Events are eventfd descriptors, so
// that a wait can listen to events and other descriptors (a display connection) at once; critical
// sections are recursive pthread mutexes.
#pragma once

#include <pthread.h>

#include "zt_win32_handle.h"
#include "zt_win32_types.h"

#define INFINITE 0xFFFFFFFFu

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// A lock that the thread holding it may take again; each enter needs one leave. Windows callers
// embed it by value and pass its address.
struct CRITICAL_SECTION
{
    pthread_mutex_t mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

extern "C" {

// Creates an unnamed event: manual-reset when `manual_reset` (it stays set, waking every waiter,
// until ResetEvent), else auto-reset (one satisfied wait clears it, so one set wakes one waiter).
// `attributes` must be null or not inheritable and `name` must be null: named and inherited events
// are not provided and fail with ERROR_NOT_SUPPORTED. Returns a handle to close with CloseHandle,
// or null with the last error set.
HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                           LPCWSTR name);

// Sets or clears an event. False with ERROR_INVALID_HANDLE when `event` is no event.
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);

// Waits until the object is signalled or `milliseconds` pass (INFINITE: no limit; 0: only tests).
// A satisfied wait on an auto-reset event clears it. Returns WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_FAILED with the last error set (ERROR_INVALID_HANDLE when the handle cannot be waited on).
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
// The section must not be held by any thread.
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);

// The kernel's id of the calling thread (never 0).
DWORD WINAPI GetCurrentThreadId(void);

} // extern "C"
