// Fibres of the host layer: cooperative execution contexts on their own stacks, switched explicitly
// on one thread. The engine runs its initialisation and its main loop on fibres made from the main
// thread, and re-creates the main-loop fibre when a script asks for another stack size.
#pragma once

#include "zt_win32_types.h"

// The body of a fibre. It must never return: the engine's fibre bodies end by switching back to
// the fibre that created them, and are then deleted from there. A body that returns anyway ends
// the process with a diagnostic on standard error (on the system this layer stands in for, the
// thread would end; here a fibre has nowhere sensible to return to).
typedef void(WINAPI* LPFIBER_START_ROUTINE)(LPVOID lpFiberParameter);

extern "C" {

// Makes the calling thread a fibre, so that it can switch to other fibres and be switched back to.
// `lpParameter` becomes the fibre's data. Returns the fibre, or null with ERROR_ALREADY_FIBER when
// the thread is one already (or ERROR_NOT_ENOUGH_MEMORY).
LPVOID WINAPI ConvertThreadToFiber(LPVOID lpParameter);

// Creates a fibre that will run `lpStartAddress(lpParameter)` when first switched to. The stack is
// `dwStackReserveSize` bytes (0 asks for 1 MiB; a reserve below the commit size is raised to it),
// rounded up to whole pages, with an inaccessible guard page below it so that an overflow faults
// instead of overwriting other memory. Pages are committed on first use, so `dwStackCommitSize`
// only raises the reserve. `dwFlags` is accepted and ignored: the floating-point control words are
// always switched, and a new fibre starts with those of the fibre that created it. Returns null with
// ERROR_NOT_ENOUGH_MEMORY when the stack cannot be mapped. The caller deletes the fibre with DeleteFiber.
LPVOID WINAPI CreateFiberEx(SIZE_T dwStackCommitSize, SIZE_T dwStackReserveSize, DWORD dwFlags,
                            LPFIBER_START_ROUTINE lpStartAddress, LPVOID lpParameter);

// Suspends the running fibre and resumes `lpFiber` where it last switched away (or starts its
// body). The calling thread must be a fibre; switching to the running fibre does nothing.
void WINAPI SwitchToFiber(LPVOID lpFiber);

// Frees a fibre that is not running, with its stack; null is ignored. Deleting the running fibre
// (which on the system this layer stands in for ends the thread) ends the process with a
// diagnostic. A fibre made by ConvertThreadToFiber has no stack of its own: deleting it (from
// another fibre) frees only its record, and it can no longer be switched to.
void WINAPI DeleteFiber(LPVOID lpFiber);

// The running fibre of the calling thread, or null when the thread is no fibre.
LPVOID WINAPI GetCurrentFiber(void);

// The data given when the running fibre was made (null when the thread is no fibre).
LPVOID WINAPI GetFiberData(void);

} // extern "C"

#define ERROR_ALREADY_FIBER 1280u
