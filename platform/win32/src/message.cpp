// The thread message queues: posting from any thread, sending, taking messages in Windows order
// (posted and input messages as they came, then paints, then timers) with window and number
// filters, key translation, dispatch, timers, and the wait over kernel objects, the queue and the
// display connection.

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/src/event_loop_private.h"
#include "platform/win32/src/sync_wait.h"
#include "platform/win32/src/window_private.h"

namespace zt_win32 {

// Timer due times and wait deadlines are compared on this scale. The monotonic clock does not jump
// when the wall time is set. Parts of a millisecond are cut off: 3 s and 250900000 ns give 3250.
int64_t NowMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The caller holds the windows lock, since this reads the shared map. The map keeps ownership of
// the queue; null means the thread has not had one made yet.
MessageQueue* QueueOf(DWORD thread)
{
    auto& queues = Windows().queues;
    auto it = queues.find(thread);
    return it == queues.end() ? nullptr : it->second.get();
}

// The calling thread's queue, made on first use under the caller's lock. Null only when no wake
// descriptor can be had, so every caller checks for it.
MessageQueue* CurrentQueue()
{
    DWORD thread = GetCurrentThreadId();
    if (MessageQueue* queue = QueueOf(thread)) return queue;
    // Nonblocking matters: Drain reads until a read fails, and would hang on an empty counter
    // otherwise.
    int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) return nullptr;
    auto queue = std::make_unique<MessageQueue>();
    queue->thread = thread;
    queue->wake = wake;
    // Taken before the move, which leaves the unique_ptr empty.
    MessageQueue* made = queue.get();
    Windows().queues.emplace(thread, std::move(queue));
    return made;
}

namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

// Adds one to the eventfd counter, which makes the descriptor readable and ends the poll in
// WaitCore. The count stays until Drain, so a wake sent before the thread sleeps is not lost.
void Wake(MessageQueue& queue)
{
    const uint64_t one = 1;
    if (write(queue.wake, &one, sizeof one) < 0) {
        // The counter is at its ceiling: the queue is awake already.
    }
}

// One read returns the whole count and sets it to zero; the next fails and ends the loop. Left
// undrained, the descriptor would stay readable and every later wait would return at once.
void Drain(MessageQueue& queue)
{
    uint64_t count;
    while (read(queue.wake, &count, sizeof count) > 0) {
    }
}

bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSEHWHEEL;
}

// Both ends are included. A range of 0 to 0 means no filter, so it cannot be used to ask for
// message 0 alone.
bool InRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// A window counts as its own descendant. The climb ends with false at a handle that has no record.
bool IsDescendant(HWND window, HWND ancestor)
{
    while (window != nullptr) {
        if (window == ancestor) return true;
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return false;
        window = record->parent;
    }
    return false;
}

// A null filter passes everything, -1 passes only messages without a window, and any other filter
// passes that window and the windows below it.
bool WindowMatches(HWND window, HWND filter)
{
    if (filter == nullptr) return true;
    if (filter == reinterpret_cast<HWND>(intptr_t(-1))) return window == nullptr;
    return window != nullptr && IsDescendant(window, filter);
}

// Whether messages of this number count for a wake mask.
bool Wakes(UINT message, bool input, DWORD mask)
{
    // Messages that did not come as input count as posted whatever their number, so a WM_KEYDOWN
    // sent through PostMessageW answers to the posted bits and not to QS_KEY.
    if (!input) return (mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) != 0;
    if (IsKeyMessage(message)) return (mask & QS_KEY) != 0;
    // Tested before the mouse range, which contains WM_MOUSEMOVE too; the other order would count
    // motion as a button.
    if (message == WM_MOUSEMOVE) return (mask & QS_MOUSEMOVE) != 0;
    if (IsMouseMessage(message)) return (mask & QS_MOUSEBUTTON) != 0;
    return (mask & QS_POSTMESSAGE) != 0;
}

// Runs when an input message is removed from the queue, not when it arrives, so the key table
// matches the message the thread is handling. Posted key messages do not change it.
void NoteInput(const MSG& message)
{
    WindowState& state = Windows();
    auto set = [&](int key, bool down) {
        uint8_t& entry = state.keys[key & 0xFF];
        // Bit 0x80 is down and bit 0x01 is the toggle, which flips only on the change from up to
        // down. From 0x00 a press gives 0x81, a repeat keeps 0x81, the release gives 0x01 and the
        // next press 0x80.
        if (down && (entry & 0x80) == 0) entry ^= 0x01;
        entry = uint8_t(down ? (entry | 0x80) : (entry & ~0x80));
    };
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        set(int(message.wParam), down);
        return;
    }
    // A double click message stands in place of the second press, so it must mark the button down
    // as well.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        set(VK_LBUTTON, true);
        return;
    case WM_LBUTTONUP:
        set(VK_LBUTTON, false);
        return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        set(VK_MBUTTON, true);
        return;
    case WM_MBUTTONUP:
        set(VK_MBUTTON, false);
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        set(VK_RBUTTON, true);
        return;
    case WM_RBUTTONUP:
        set(VK_RBUTTON, false);
        return;
    default:
        return;
    }
}

// The window of this thread that still has something to paint and passes the filter, or null.
HWND PaintWindow(DWORD thread, HWND filter)
{
    for (HWND window : Windows().order) {
        WindowRecord* record = FindWindow(window);
        if (record == nullptr || record->thread != thread) continue;
        // An empty update rectangle means nothing is left to paint. The first window in the shared
        // order that qualifies is chosen.
        const RECT& update = record->update;
        if (update.right > update.left && update.bottom > update.top && WindowMatches(window, filter))
            return window;
    }
    return nullptr;
}

// Picks the timer that has been due longest; of two due at the same time the earlier in the list
// wins. The pointer goes into the shared list, so it is good only while the lock is held and the
// list is unchanged.
Timer* DueTimer(DWORD thread, HWND filter, int64_t now)
{
    Timer* due = nullptr;
    for (Timer& timer : Windows().timers)
        if (timer.thread == thread && timer.due <= now && WindowMatches(timer.window, filter) &&
            (due == nullptr || timer.due < due->due))
            due = &timer;
    return due;
}

// Takes (or looks at) the next message passing the filters; caller holds the lock.
bool TakeMessage(MessageQueue& queue, MSG& r_message, HWND filter, UINT first, UINT last, bool remove)
{
    X11PumpEvents();
    // Drained before the scan and under the lock: what is queued already is found below, and what
    // is queued later raises the counter again.
    Drain(queue);
    // Takes the oldest entry that passes both filters; entries passed over keep their places for a
    // later call.
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (!InRange(it->message.message, first, last) || !WindowMatches(it->message.hwnd, filter)) continue;
        r_message = it->message;
        if (remove) {
            queue.last_time = r_message.time;
            if (it->input) NoteInput(r_message);
            // Keeps the key press with its text, so that TranslateMessage can find the characters
            // when the caller hands the same message back.
            if (r_message.message == WM_KEYDOWN || r_message.message == WM_SYSKEYDOWN) {
                queue.last_key = r_message;
                queue.last_text = it->text;
            }
            queue.messages.erase(it);
        }
        return true;
    }
    // The quit is a flag and not an entry, so it comes after every queued message that passes the
    // filters. The window filter does not apply to it, and a look without removal leaves the flag
    // set.
    if (queue.quit && InRange(WM_QUIT, first, last)) {
        r_message = MSG{nullptr, WM_QUIT, WPARAM(queue.quit_code), 0, GetTickCount(), Windows().cursor};
        if (remove) queue.quit = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last))
        if (HWND window = PaintWindow(queue.thread, filter)) {
            // Nothing is marked as done here, even with remove set: the same window is reported
            // again until its update rectangle is empty.
            r_message = MSG{window, WM_PAINT, 0, 0, GetTickCount(), Windows().cursor};
            return true;
        }
    const int64_t now = NowMilliseconds();
    if (InRange(WM_TIMER, first, last))
        if (Timer* timer = DueTimer(queue.thread, filter, now)) {
            // The timer's procedure travels in lParam, where DispatchMessageW looks for it.
            r_message =
                MSG{timer->window,  WM_TIMER,        timer->id, reinterpret_cast<LPARAM>(timer->procedure),
                    GetTickCount(), Windows().cursor};
            if (remove) {
                // Counted from now and not from the missed time, so a late timer fires once
                // instead of catching up. With a 100 ms interval, due at 1000 and taken at 1350,
                // it is next due at 1450.
                timer->due = now + timer->interval;
                queue.last_time = r_message.time;
            }
            return true;
        }
    return false;
}

// Whether a message of the mask's kinds is available, and when the next timer is due.
bool Available(MessageQueue& queue, DWORD mask, int64_t& r_next_timer)
{
    X11PumpEvents();
    Drain(queue);
    // INT64_MAX stands for no timer to wait for. The value is meant for use after a false answer,
    // as an early true may leave timers unvisited.
    r_next_timer = INT64_MAX;
    if (!queue.sent.empty() && (mask & QS_SENDMESSAGE) != 0) return true;
    for (const QueuedMessage& entry : queue.messages)
        if (Wakes(entry.message.message, entry.input, mask)) return true;
    // The quit flag has no entry in the queue, so it is counted here as a posted message.
    if (queue.quit && (mask & QS_POSTMESSAGE) != 0) return true;
    if ((mask & QS_PAINT) != 0 && PaintWindow(queue.thread, nullptr) != nullptr) return true;
    if ((mask & QS_TIMER) != 0) {
        const int64_t now = NowMilliseconds();
        for (const Timer& timer : Windows().timers) {
            if (timer.thread != queue.thread) continue;
            if (timer.due <= now) return true;
            r_next_timer = std::min(r_next_timer, timer.due);
        }
    }
    return false;
}

// The character a key makes without the display's help: letters, digits and the control keys.
char16_t CharacterOfKey(UINT key)
{
    const WindowState& state = Windows();
    const bool shift = (state.keys[VK_SHIFT] & 0x80) != 0, caps = (state.keys[VK_CAPITAL] & 0x01) != 0;
    const bool control = (state.keys[VK_CONTROL] & 0x80) != 0;
    if (key >= 'A' && key <= 'Z') {
        // Control with a letter gives the codes 1 to 26: for C, 67 - 65 + 1 = 3.
        if (control) return char16_t(key - 'A' + 1);
        // Shift and caps lock cancel each other, so exactly one of them gives the capital. Adding
        // 32 turns 'A' (65) into 'a' (97).
        return char16_t(shift != caps ? key : key + 32);
    }
    // A shifted digit falls through to 0, no character, as its sign depends on the keyboard
    // layout.
    if (key >= '0' && key <= '9' && !shift) return char16_t(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return char16_t('0' + key - VK_NUMPAD0);
    switch (key) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    case VK_SPACE:
        return ' ';
    default:
        return 0;
    }
}

} // namespace

// The caller holds the lock. The text is what a key press types, and the input flag decides
// whether the entry updates the key table and which wake bits it answers to.
void QueueMessage(MessageQueue& queue, const MSG& message, std::u16string text, bool input)
{
    queue.messages.push_back(QueuedMessage{message, std::move(text), input});
    Wake(queue);
}

// Removes the window's entries from the queues of all threads, and its timers, so that neither is
// dispatched to the handle later. The caller holds the lock. A null handle would match thread
// messages and timers without a window.
void ForgetWindowMessages(HWND window)
{
    WindowState& state = Windows();
    for (auto& entry : state.queues) {
        auto& messages = entry.second->messages;
        messages.erase(
            std::remove_if(messages.begin(), messages.end(),
                           [&](const QueuedMessage& queued) { return queued.message.hwnd == window; }),
            messages.end());
    }
    auto& timers = state.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& timer) { return timer.window == window; }),
                 timers.end());
}

} // namespace zt_win32

using namespace zt_win32;

namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

bool Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    Lock lock(Windows().lock);
    WindowState& state = Windows();
    MSG queued{window, message, wparam, lparam, GetTickCount(), state.cursor};
    if (window == HWND_BROADCAST) {
        // Only top-level windows that are not message-only get a copy, each in its own thread's
        // queue. Windows whose thread has no queue are passed over, and the call still succeeds.
        for (HWND target : state.order) {
            WindowRecord* record = FindWindow(target);
            if (record == nullptr || record->parent != nullptr || record->message_only) continue;
            if (MessageQueue* queue = QueueOf(record->thread)) {
                queued.hwnd = target;
                QueueMessage(*queue, queued, {}, false);
            }
        }
        return true;
    }
    MessageQueue* queue;
    // Without a window the message goes to the calling thread, whose queue is made if needed. The
    // queue of a window's thread is only looked up, since CurrentQueue makes one for the caller
    // alone.
    if (window == nullptr) {
        queue = CurrentQueue();
    } else {
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return false;
        queue = QueueOf(record->thread);
    }
    if (queue == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    QueueMessage(*queue, queued, {}, false);
    return true;
}

LRESULT SendCore(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window == HWND_BROADCAST) {
        // The handles are copied under the lock and called after it, because a procedure may
        // create or destroy windows and so change the order being walked. A target gone by its
        // turn is looked up afresh and answers 0.
        std::vector<HWND> targets;
        {
            Lock lock(Windows().lock);
            for (HWND target : Windows().order) {
                WindowRecord* record = FindWindow(target);
                if (record != nullptr && record->parent == nullptr && !record->message_only)
                    targets.push_back(target);
            }
        }
        for (HWND target : targets)
            SendCore(target, message, wparam, lparam);
        return 0;
    }
    // Only the lookup needs the lock. The procedure is called after this block gives it up, so
    // that other threads are not held up while it runs.
    WNDPROC procedure;
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return 0;
        procedure = record->procedure;
    }
    return procedure(window, message, wparam, lparam);
}

// Waits for an object or for a message of the mask's kinds, which it leaves in the queue. With two
// handles, WAIT_OBJECT_0 and the value after it name the object, and WAIT_OBJECT_0 + 2 means a
// message.
DWORD WaitCore(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD mask)
{
    // The queue's own result takes one more place after the objects, which brings 63 handles to
    // the Windows limit of 64.
    if (count > 63) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // A fixed end time, so that rounds which wake and find nothing do not lengthen the wait.
    const int64_t deadline = milliseconds == INFINITE ? INT64_MAX : NowMilliseconds() + milliseconds;
    for (;;) {
        DeliverSentMessages();
        // The queue's wake descriptor and the display come first, then what the loop sources watch.
        pollfd descriptors[2 + sizeof(LoopSourcePoll::descriptors) / sizeof(pollfd)];
        size_t descriptor_count = 0;
        int64_t next_timer;
        {
            Lock lock(Windows().lock);
            MessageQueue* queue = CurrentQueue();
            if (queue == nullptr) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return WAIT_FAILED;
            }
            // Checked before the objects are polled, so a message already there wins over a handle
            // already signalled.
            if (Available(*queue, mask, next_timer)) return WAIT_OBJECT_0 + count;
            // No wake is lost between the check and the poll: a message queued after the lock is
            // released makes this descriptor readable, and the poll returns at once.
            descriptors[descriptor_count++] = pollfd{queue->wake, POLLIN, 0};
            int display = X11PumpEvents();
            if (display >= 0) descriptors[descriptor_count++] = pollfd{display, POLLIN, 0};
        }
        const size_t own_count = descriptor_count;
        // Objects first: a signalled object is reported even when the limit has passed.
        const int64_t now = NowMilliseconds();
        const int64_t until = std::min(deadline, next_timer);
        // With the deadline at 5000, a timer due at 4200 and now 4000, the wait is 200 ms. A time
        // already past gives 0, and the upper bound keeps a long finite wait from being read as
        // INFINITE.
        DWORD wait = until == INT64_MAX ? INFINITE : DWORD(std::clamp<int64_t>(until - now, 0, INFINITE - 1));
        LoopSourcePoll sources;
        int source_limit = -1;
        if (LoopSourcesPrepare(sources, source_limit) > 0 || source_limit >= 0) {
            std::copy(sources.descriptors, sources.descriptors + sources.descriptor_count,
                      descriptors + descriptor_count);
            descriptor_count += size_t(sources.descriptor_count);
            // A source can only shorten the wait. A limit of 0 polls without sleeping.
            if (source_limit >= 0 && (wait == INFINITE || DWORD(source_limit) < wait)) wait = DWORD(source_limit);
        }
        DWORD result = WaitForObjectsOrPoll(count, handles, descriptor_count, descriptors, wait);
        // Every source that prepared is dispatched, whatever ended the wait: GLib holds its context
        // from one to the other.
        bool woke = false;
        if (sources.source_count > 0) {
            std::copy(descriptors + own_count, descriptors + descriptor_count, sources.descriptors);
            // Only this result says that descriptors were ready. After any other the sources are
            // given cleared events, so they do not act on readiness the wait did not report.
            if (result != WAIT_OBJECT_0 + count)
                for (int i = 0; i < sources.descriptor_count; ++i)
                    sources.descriptors[i].revents = 0;
            woke = LoopSourcesDispatch(sources);
        }
        if (result == WAIT_FAILED) return result;
        // A signalled object is returned only after the sources were dispatched, which keeps
        // prepare and dispatch paired.
        if (result < WAIT_OBJECT_0 + count) return result;
        // Reported like a message, so the caller looks at its queue again; what a source ran may
        // have put something there.
        if (woke) return WAIT_OBJECT_0 + count;
        // A closed descriptor makes every poll return at once, so going round again would spin
        // without end.
        for (size_t i = 0; i < own_count; ++i)
            if ((descriptors[i].revents & POLLNVAL) != 0) {
                SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
        // The poll may also time out for a timer or a source's limit; then the deadline is still
        // ahead and the loop goes round again.
        if (result == WAIT_TIMEOUT && NowMilliseconds() >= deadline) {
            // A timer due at the same moment still counts as a message.
            Lock lock(Windows().lock);
            MessageQueue* queue = CurrentQueue();
            if (queue != nullptr && Available(*queue, mask, next_timer)) return WAIT_OBJECT_0 + count;
            return WAIT_TIMEOUT;
        }
    }
}

} // namespace

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return SendCore(window, message, wparam, lparam);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return SendCore(window, message, wparam, lparam);
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return Post(window, message, wparam, lparam) ? TRUE : FALSE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return PostMessageW(window, message, wparam, lparam);
}

BOOL WINAPI PostThreadMessageW(DWORD thread, UINT message, WPARAM wparam, LPARAM lparam)
{
    Lock lock(Windows().lock);
    MessageQueue* queue = QueueOf(thread);
    // No queue is made for another thread: the target must first have made its own, for example by
    // calling PeekMessageW.
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    QueueMessage(*queue, MSG{nullptr, message, wparam, lparam, GetTickCount(), Windows().cursor}, {}, false);
    return TRUE;
}

void WINAPI PostQuitMessage(int exit_code)
{
    Lock lock(Windows().lock);
    if (MessageQueue* queue = CurrentQueue()) {
        // A second call before the quit is taken only replaces the exit code; one WM_QUIT comes
        // out.
        queue->quit = true;
        queue->quit_code = exit_code;
        Wake(*queue);
    }
}

BOOL WINAPI PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    if (message == nullptr) return FALSE;
    // Done before this function takes the lock, and on every call, even when the filters then find
    // nothing.
    DeliverSentMessages();
    Lock lock(Windows().lock);
    MessageQueue* queue = CurrentQueue();
    return queue != nullptr && TakeMessage(*queue, *message, window, first, last, (remove & PM_REMOVE) != 0);
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    return PeekMessageW(message, window, first, last, remove);
}

// Answers 0 for WM_QUIT and -1 for a failure, so a loop must test for more than 0 and not just for
// nonzero.
BOOL WINAPI GetMessageW(LPMSG message, HWND window, UINT first, UINT last)
{
    if (message == nullptr) return -1;
    for (;;) {
        if (PeekMessageW(message, window, first, last, PM_REMOVE)) return message->message != WM_QUIT;
        // The wait only says that something is available; the next round takes it through the
        // filters.
        if (WaitCore(0, nullptr, INFINITE, QS_ALLINPUT) == WAIT_FAILED) return -1;
    }
}

BOOL WINAPI TranslateMessage(const MSG* message)
{
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    Lock lock(Windows().lock);
    MessageQueue* queue = CurrentQueue();
    if (queue == nullptr) return FALSE;
    std::u16string text;
    const MSG& last = queue->last_key;
    // The stored text belongs to one press, so every field must agree, the time included. Any
    // other key message, such as one built by the caller, falls back to CharacterOfKey.
    if (last.hwnd == message->hwnd && last.message == message->message && last.wParam == message->wParam &&
        last.lParam == message->lParam && last.time == message->time)
        text = queue->last_text;
    if (text.empty())
        if (char16_t character = CharacterOfKey(UINT(message->wParam))) text.assign(1, character);
    if (text.empty()) return FALSE;
    // The characters come before whatever input follows the key, as they do when the key is read.
    const UINT kind = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Pushed to the front from last to first, so they come out in order: for "ab", b goes in and
    // then a before it. The test reads i before lowering it, so the unsigned index stops after 0.
    for (size_t i = text.size(); i-- > 0;)
        queue->messages.push_front(QueuedMessage{
            // Each UTF-16 unit is a message of its own, so a character outside the basic plane
            // arrives as two. They are not marked as input and leave the key table alone.
            MSG{message->hwnd, kind, text[i], message->lParam, message->time, message->pt}, {}, false});
    Wake(*queue);
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* message)
{
    if (message == nullptr) return 0;
    // A timer with a procedure calls it directly, even when it has no window; without one the
    // message goes on to the window's procedure.
    if (message->message == WM_TIMER && message->lParam != 0) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                     GetTickCount());
        return 0;
    }
    // Thread messages have no procedure to go to, so a loop that expects them must handle them
    // before dispatching.
    if (message->hwnd == nullptr) return 0;
    return SendCore(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* message)
{
    return DispatchMessageW(message);
}

DWORD WINAPI GetMessageTime(void)
{
    Lock lock(Windows().lock);
    MessageQueue* queue = CurrentQueue();
    // The time of the last message removed from the queue or timer taken. Paints, the quit and
    // looks without removal do not change it.
    return queue != nullptr ? queue->last_time : 0;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                       DWORD wake_mask)
{
    // WaitCore returns at the first signalled object, so a wait for all of them is refused.
    if (wait_all) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    return WaitCore(count, handles, milliseconds, wake_mask);
}

DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                         DWORD wake_mask, DWORD flags)
{
    if ((flags & MWMO_WAITALL) != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    return WaitCore(count, handles, milliseconds, wake_mask);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure)
{
    Lock lock(Windows().lock);
    WindowState& state = Windows();
    if (window != nullptr && FindWindow(window) == nullptr) return 0;
    MessageQueue* queue = CurrentQueue();
    if (queue == nullptr) return 0;
    // As Windows, intervals below 10 ms run at 10 ms.
    const UINT interval = std::max(milliseconds, 10u);
    Timer* existing = nullptr;
    // The same window and id restart the timer instead of adding another. Without a window, id 0
    // never matches, so such a call always makes a new timer.
    for (Timer& timer : state.timers)
        if (timer.window == window && timer.id == id && (window != nullptr || id != 0)) existing = &timer;
    // The id passed in is replaced here, so the caller must keep the returned one to stop the
    // timer.
    if (window == nullptr && existing == nullptr) id = state.next_timer_id++;
    if (existing == nullptr) {
        // The due time of 0 is filled in below, before the lock is released, so no thread sees it
        // as due.
        state.timers.push_back(Timer{window, id, interval, procedure, queue->thread, 0});
        existing = &state.timers.back();
    }
    existing->interval = interval;
    existing->procedure = procedure;
    existing->due = NowMilliseconds() + interval;
    Wake(*queue);
    // A window's timer may have id 0, but 0 as an answer means failure, so 1 is returned for it.
    // The stored id stays 0.
    return window != nullptr && id == 0 ? 1 : id;
}

// Looks for the id as stored. WM_TIMER is made only when a message is taken and never waits in the
// queue, so a stopped timer leaves none behind there.
BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    Lock lock(Windows().lock);
    auto& timers = Windows().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}
