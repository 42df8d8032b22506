// Events over eventfd, the common wait loop, critical sections over recursive pthread mutexes, and
// thread ids.
//
// An event's eventfd counter is nonzero exactly while the event is set. Setting adds one (a set
// event stays set, however often it is set); resetting reads the counter, which empties it. A wait on
// a manual-reset event only polls; a wait on an auto-reset event must also win the read that empties
// the counter, so when several threads wait, one set satisfies exactly one of them and the others go
// back to polling.

#include "zt_win32_sync.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <new>

#include "handle.h"
#include "sync_wait.h"
#include "event_loop_private.h"

namespace zt_win32 {
namespace {

// Builds Win32 events, waits, critical sections and thread ids from Linux calls. CreateEventW
// wraps an eventfd in an EventObject and gives it to HandleCreate; SetEvent and ResetEvent find it
// again through GetEvent. WaitForSingleObject goes through WaitForObjects to WaitForObjectsOrPoll,
// which alternates between trying to take each object's signal and sleeping in poll on the
// descriptors. TryAcquire decides who gets a signal; a readable descriptor is only a hint to try.
// Critical sections and thread ids stand apart from the events.
class EventObject final : public WaitableObject
{
public:
    EventObject(int descriptor, bool manual_reset) : descriptor_(descriptor), manual_reset_(manual_reset) {}
    ~EventObject() override
    {
        if (descriptor_ >= 0) close(descriptor_);
    }

    bool Close() override
    {
        const int descriptor = descriptor_;
        // Cleared before the close so that the destructor does not close the same number again,
        // which could by then belong to another open file.
        descriptor_ = -1;
        return close(descriptor) == 0;
    }

    int WaitDescriptor() const override { return descriptor_; }

    bool TryAcquire() override
    {
        if (manual_reset_) {
            pollfd entry = {descriptor_, POLLIN, 0};
            return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
        }
        uint64_t count;
        // A successful read returns and zeroes the counter in one step, so of several threads only
        // one gets the eight bytes. The others get EAGAIN, as the descriptor is non-blocking.
        return read(descriptor_, &count, sizeof count) == sizeof count;
    }

    void Set()
    {
        // EAGAIN means the counter is at its ceiling: the event is set already.
        const uint64_t one = 1;
        while (write(descriptor_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    void Reset()
    {
        uint64_t count;
        // On an event that is not set the read fails with EAGAIN, which ends the loop with nothing
        // changed.
        while (read(descriptor_, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }

private:
    int descriptor_;
    bool manual_reset_;
};

constexpr size_t kMaxWaitObjects = 64;
constexpr size_t kMaxWaitDescriptors = 8 + LoopSourcePoll::kMaxSources * ZT_LOOP_SOURCE_MAX_DESCRIPTORS;

// The monotonic clock does not jump when the wall clock is set, so deadlines built on it hold.
int64_t MonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// Turns plain descriptors into poll entries that ask for readability. The count is checked here as
// well, since the array is filled before WaitForObjectsOrPoll gets to check it.
DWORD WaitForObjects(size_t count, const HANDLE* objects, size_t descriptor_count, const int* descriptors,
                     DWORD milliseconds)
{
    if (descriptor_count > kMaxWaitDescriptors) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    pollfd polled[kMaxWaitDescriptors];
    for (size_t i = 0; i < descriptor_count; ++i)
        polled[i] = pollfd{descriptors[i], POLLIN, 0};
    const DWORD result = WaitForObjectsOrPoll(count, objects, descriptor_count, polled, milliseconds);
    // Here a descriptor that is not open makes the wait fail, whereas WaitForObjectsOrPoll reports
    // it as fired. The revents are looked at only when the wait ended on the descriptors.
    for (size_t i = 0; result == WAIT_OBJECT_0 + count && i < descriptor_count; ++i)
        if ((polled[i].revents & POLLNVAL) != 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    return result;
}

DWORD WaitForObjectsOrPoll(size_t count, const HANDLE* objects, size_t descriptor_count, pollfd* descriptors,
                           DWORD milliseconds)
{
    if (count > kMaxWaitObjects || descriptor_count > kMaxWaitDescriptors || count + descriptor_count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    WaitableObject* waitables[kMaxWaitObjects];
    pollfd entries[kMaxWaitObjects + kMaxWaitDescriptors];
    for (size_t i = 0; i < count; ++i) {
        waitables[i] = HandleGet<WaitableObject>(objects[i]);
        if (waitables[i] == nullptr) return WAIT_FAILED;
        entries[i] = pollfd{waitables[i]->WaitDescriptor(), POLLIN, 0};
    }
    for (size_t i = 0; i < descriptor_count; ++i) {
        descriptors[i].revents = 0;
        entries[count + i] = pollfd{descriptors[i].fd, descriptors[i].events, 0};
    }
    const size_t entry_count = count + descriptor_count;

    // Fixed once, so a wait that is interrupted by a signal or loses a race goes on with the time
    // left, not with the full time again.
    const int64_t deadline = milliseconds == INFINITE ? 0 : MonotonicMilliseconds() + milliseconds;
    for (;;) {
        // Tried before sleeping, so an object already signalled is taken even with a timeout of
        // zero.
        for (size_t i = 0; i < count; ++i)
            if (waitables[i]->TryAcquire()) return WAIT_OBJECT_0 + DWORD(i);

        int timeout = -1;
        if (milliseconds != INFINITE) {
            const int64_t left = deadline - MonotonicMilliseconds();
            // poll takes an int: a wait of 3000000000 ms first sleeps for up to 2147483647 ms,
            // then loops for the remainder.
            timeout = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : int(left);
        }
        const int ready = poll(entries, entry_count, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        for (size_t i = 0; i < count; ++i)
            if ((entries[i].revents & POLLNVAL) != 0) {
                SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
        // An object signalled in the same poll as a descriptor still wins: objects come first.
        for (size_t i = 0; i < count; ++i)
            if (entries[i].revents != 0 && waitables[i]->TryAcquire()) return WAIT_OBJECT_0 + DWORD(i);
        bool fired = false;
        for (size_t i = count; i < entry_count; ++i) {
            descriptors[i - count].revents = entries[i].revents;
            if (entries[i].revents != 0) fired = true;
        }
        if (fired) return WAIT_OBJECT_0 + DWORD(count);
        // Only a poll with no time left ends in a timeout. When a longer poll runs out, the loop
        // tries the objects once more and polls with zero, so a late signal is still seen.
        if (ready == 0 && timeout == 0) return WAIT_TIMEOUT;
    }
}

} // namespace zt_win32

using zt_win32::EventObject;

namespace {

EventObject* GetEvent(HANDLE handle)
{
    return zt_win32::HandleGet<EventObject>(handle);
}

} // namespace

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                           LPCWSTR name)
{
    if (name != nullptr || (attributes != nullptr && attributes->bInheritHandle)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The non-blocking flag is what lets TryAcquire and Reset read an unset event without hanging.
    const int descriptor = eventfd(initial_state ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (descriptor < 0) {
        SetLastError(errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES
                                                        : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_ptr<EventObject> event(new (std::nothrow) EventObject(descriptor, manual_reset != FALSE));
    if (event == nullptr) {
        close(descriptor);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return zt_win32::HandleCreate(std::move(event));
}

BOOL WINAPI SetEvent(HANDLE event)
{
    EventObject* object = GetEvent(event);
    if (object == nullptr) return FALSE;
    object->Set();
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event)
{
    EventObject* object = GetEvent(event);
    if (object == nullptr) return FALSE;
    object->Reset();
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    return zt_win32::WaitForObjects(1, &object, 0, nullptr, milliseconds);
}

// The recursive type lets the owning thread enter again; it must then leave as many times before
// another thread can enter. The attributes may go at once, as an initialised mutex no longer
// depends on them.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_lock(&section->mutex);
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(&section->mutex);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_destroy(&section->mutex);
}

DWORD WINAPI GetCurrentThreadId(void)
{
    return DWORD(gettid());
}
