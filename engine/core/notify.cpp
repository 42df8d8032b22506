// The notification queue: two first-in, first-out lists of callbacks posted by any thread and run on
// the main thread by the waits, with pooled done events for posters that block.

#include "engine/core/notify.h"

#include <atomic>
#include <mutex>
#include <new>

#include "platform/win32/include/zt_win32_sync.h"

namespace {

// A done event: set when the callback of a blocked poster has run, or when shutdown releases the
// poster (then `cancelled` is set first, so the poster knows its callback never ran).
struct ZtNotifyEvent
{
    ZtNotifyEvent* next;
    HANDLE event;
    std::atomic<bool> cancelled;
};

struct ZtNotifyEntry
{
    ZtNotifyEntry* next;
    bool cancel_aware;
    ZtNotifyCallback callback;
    void* context;
    ZtNotifyEvent* done; // null when the poster does not wait
};

struct ZtNotifyList
{
    ZtNotifyEntry* first;
    ZtNotifyEntry* last;
};

bool s_initialized = false;
bool s_shutting_down = false;
HANDLE s_wake = nullptr;
DWORD s_main_thread = 0;
ZtNotifyList s_normal = {nullptr, nullptr};
ZtNotifyList s_safe = {nullptr, nullptr};
ZtNotifyEvent* s_pool = nullptr;

// The lock guards both lists, the pool, the flags and the wake event. It is made once and never
// deleted: a worker that posts while the main thread shuts the queue down must never enter a lock
// that has gone away.
CRITICAL_SECTION s_lock;
std::once_flag s_lock_once;

void EnsureLock()
{
    std::call_once(s_lock_once, [] { InitializeCriticalSection(&s_lock); });
}

void Append(ZtNotifyList& list, ZtNotifyEntry* entry)
{
    entry->next = nullptr;
    if (list.last != nullptr)
        list.last->next = entry;
    else
        list.first = entry;
    list.last = entry;
}

ZtNotifyEntry* TakeFirst(ZtNotifyList& list)
{
    ZtNotifyEntry* entry = list.first;
    if (entry == nullptr) return nullptr;
    list.first = entry->next;
    if (list.first == nullptr) list.last = nullptr;
    entry->next = nullptr;
    return entry;
}

void DestroyEvent(ZtNotifyEvent* record)
{
    CloseHandle(record->event);
    delete record;
}

// A done event from the pool, or a new one; null when none can be made. Called under the lock.
ZtNotifyEvent* ZtNotifyGetDoneEvent()
{
    if (s_pool != nullptr) {
        ZtNotifyEvent* record = s_pool;
        s_pool = record->next;
        record->next = nullptr;
        record->cancelled.store(false);
        return record;
    }
    ZtNotifyEvent* record = new (std::nothrow) ZtNotifyEvent{nullptr, nullptr, {false}};
    if (record == nullptr) return nullptr;
    record->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (record->event == nullptr) {
        delete record;
        return nullptr;
    }
    return record;
}

// Runs one list until it is empty; true when it ran at least one callback.
bool ZtNotifyDispatchList(ZtNotifyList& list)
{
    bool ran = false;
    for (;;) {
        EnterCriticalSection(&s_lock);
        ZtNotifyEntry* entry = TakeFirst(list);
        if (entry != nullptr && s_wake != nullptr) ResetEvent(s_wake);
        LeaveCriticalSection(&s_lock);
        if (entry == nullptr) break;

        entry->callback(entry->context, false);
        ran = true;
        // A blocked poster frees its own entry once it wakes.
        if (entry->done != nullptr)
            SetEvent(entry->done->event);
        else
            delete entry;
    }
    return ran;
}

} // namespace

bool ZtNotifyInitialize()
{
    EnsureLock();
    EnterCriticalSection(&s_lock);
    bool ok = true;
    if (!s_initialized) {
        s_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (s_wake == nullptr) {
            ok = false;
        } else {
            s_initialized = true;
            s_shutting_down = false;
            s_main_thread = GetCurrentThreadId();
        }
    }
    LeaveCriticalSection(&s_lock);
    return ok;
}

void ZtNotifyFinalize()
{
    EnsureLock();
    EnterCriticalSection(&s_lock);
    if (!s_initialized) {
        LeaveCriticalSection(&s_lock);
        return;
    }
    s_shutting_down = true;
    s_initialized = false;
    ZtNotifyList lists[2] = {s_normal, s_safe};
    s_normal = {nullptr, nullptr};
    s_safe = {nullptr, nullptr};
    LeaveCriticalSection(&s_lock);

    // No callback runs under the lock, so a cancel-aware callback may still try to post (and is
    // refused, the queue being shut).
    for (ZtNotifyList& list : lists) {
        while (ZtNotifyEntry* entry = TakeFirst(list)) {
            if (entry->cancel_aware) entry->callback(entry->context, true);
            if (entry->done != nullptr) {
                // The poster owns the entry and the record from here: it frees both, and never gives
                // the record back to the pool that is freed below.
                entry->done->cancelled.store(true);
                SetEvent(entry->done->event);
            } else {
                delete entry;
            }
        }
    }

    EnterCriticalSection(&s_lock);
    while (ZtNotifyEvent* record = s_pool) {
        s_pool = record->next;
        DestroyEvent(record);
    }
    CloseHandle(s_wake);
    s_wake = nullptr;
    LeaveCriticalSection(&s_lock);
}

bool ZtNotifyPost(ZtNotifyCallback callback, void* context, bool block, bool safe, bool cancel_aware)
{
    EnsureLock();
    if (block && ZtNotifyIsMainThread()) {
        if (safe) return false;
        callback(context, false);
        return true;
    }

    ZtNotifyEntry* entry =
        new (std::nothrow) ZtNotifyEntry{nullptr, cancel_aware, callback, context, nullptr};
    if (entry == nullptr) return false;

    EnterCriticalSection(&s_lock);
    if (!s_initialized || s_shutting_down) {
        LeaveCriticalSection(&s_lock);
        delete entry;
        return false;
    }
    if (block) {
        entry->done = ZtNotifyGetDoneEvent();
        if (entry->done == nullptr) {
            LeaveCriticalSection(&s_lock);
            delete entry;
            return false;
        }
    }
    Append(safe ? s_safe : s_normal, entry);
    // Set under the lock, so that shutdown cannot close the event between the append and the set.
    SetEvent(s_wake);
    LeaveCriticalSection(&s_lock);

    if (!block) return true;

    ZtNotifyEvent* done = entry->done;
    WaitForSingleObject(done->event, INFINITE);
    delete entry;
    if (done->cancelled.load()) {
        DestroyEvent(done);
        return false;
    }
    EnterCriticalSection(&s_lock);
    if (s_shutting_down) {
        DestroyEvent(done);
    } else {
        done->next = s_pool;
        s_pool = done;
    }
    LeaveCriticalSection(&s_lock);
    return true;
}

bool ZtNotifyDispatch(bool safe_allowed)
{
    EnsureLock();
    bool ran = ZtNotifyDispatchList(s_normal);
    if (safe_allowed && ZtNotifyDispatchList(s_safe)) ran = true;
    return ran;
}

void ZtNotifyWake()
{
    EnsureLock();
    EnterCriticalSection(&s_lock);
    if (s_wake != nullptr) SetEvent(s_wake);
    LeaveCriticalSection(&s_lock);
}

HANDLE ZtNotifyGetWakeEvent()
{
    return s_wake;
}

bool ZtNotifyIsMainThread()
{
    return s_main_thread != 0 && GetCurrentThreadId() == s_main_thread;
}
