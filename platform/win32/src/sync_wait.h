// Objects that a thread can wait on, and the one wait loop behind every host-layer wait. A waitable
// kind gives a descriptor that polls readable while the object may be signalled, and a test that
// takes the signal (clearing an auto-reset event) without blocking. Waits that must also listen to
// other descriptors (the message wait listens to the display connection) use WaitForObjects.
#pragma once

#include <poll.h>

#include <cstddef>

#include "handle.h"

namespace zt_win32 {

class WaitableObject : public HandleObject
{
public:
    // A descriptor that polls readable whenever TryAcquire might succeed (it may also poll readable
    // when it will not: another thread may take the signal first).
    virtual int WaitDescriptor() const = 0;
    // Takes the signal when the object is signalled, without blocking; false when it is not.
    virtual bool TryAcquire() = 0;
};

// Waits until one of `count` objects (at most 64) is signalled, one of `descriptor_count`
// descriptors (at most 8) polls readable, or `milliseconds` pass (INFINITE: no limit). Returns
// WAIT_OBJECT_0 + i for object i (taking its signal), WAIT_OBJECT_0 + count for a readable
// descriptor, WAIT_TIMEOUT, or WAIT_FAILED with the last error set (ERROR_INVALID_PARAMETER for an
// empty or oversized set, ERROR_INVALID_HANDLE when a handle is no waitable object). Objects are
// tested in order, so the lowest signalled index wins. The objects must stay open during the wait.
DWORD WaitForObjects(size_t count, const HANDLE* objects, size_t descriptor_count, const int* descriptors,
                     DWORD milliseconds);

// The same wait over descriptors with their own poll events (at most 8 plus what the loop sources
// may add): their revents are filled in when the wait ends on them (WAIT_OBJECT_0 + count), and a
// descriptor that is not open (POLLNVAL) ends the wait like one that fired.
DWORD WaitForObjectsOrPoll(size_t count, const HANDLE* objects, size_t descriptor_count, pollfd* descriptors,
                           DWORD milliseconds);

} // namespace zt_win32
