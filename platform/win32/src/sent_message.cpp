// Messages sent to a window of another thread: the sender queues them with the window's thread and
// waits for the answer, which that thread gives when it next takes or waits for its messages, as
// Windows delivers sent messages.

#include <unistd.h>

#include <chrono>
#include <condition_variable>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "platform/win32/src/window_private.h"

namespace zt_win32 {
namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

// Senders wait on this for their answers, under the window table's lock.
std::condition_variable_any& Answered()
{
    // The _any kind is needed because std::condition_variable waits only with a std::mutex, and
    // the window table's lock is recursive.
    static std::condition_variable_any s_answered;
    return s_answered;
}

} // namespace

// Empties the calling thread's queue of sent messages, oldest first. Each is taken under the lock,
// handled without it and answered under it again, so other threads can use the window table while
// the procedure runs.
void DeliverSentMessages()
{
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        WNDPROC procedure = nullptr;
        {
            Lock lock(Windows().lock);
            MessageQueue* queue = QueueOf(GetCurrentThreadId());
            if (queue == nullptr || queue->sent.empty()) return;
            sent = queue->sent.front();
            queue->sent.pop_front();
            // The sender has timed out and no longer waits, so the procedure is not run for it.
            if (sent->abandoned) continue;
            // From here on the sender no longer gives up at its time limit.
            sent->taken = true;
            // If the window is gone by now, procedure stays null and the sender is answered with 0
            // instead of being left waiting.
            if (WindowRecord* record = FindWindow(sent->message.hwnd)) procedure = record->procedure;
        }
        LRESULT result = 0;
        if (procedure != nullptr)
            result = procedure(sent->message.hwnd, sent->message.message, sent->message.wParam,
                               sent->message.lParam);
        Lock lock(Windows().lock);
        sent->result = result;
        sent->done = true;
        // All senders share one condition, so all are woken and each checks its own done flag.
        Answered().notify_all();
    }
}

} // namespace zt_win32

using namespace zt_win32;

// Every existing window counts as Unicode.
BOOL WINAPI IsWindowUnicode(HWND window)
{
    return IsWindow(window);
}

// For another thread's window, queues the message and waits; for the caller's own, calls
// SendMessageW directly and the timeout plays no part. The wait releases one level of the
// recursive lock, so a caller must not already hold it, or the other thread could not take the
// message.
LRESULT WINAPI SendMessageTimeoutW(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT,
                                   UINT timeout, PDWORD_PTR result)
{
    auto sent = std::make_shared<SentMessage>();
    {
        Lock lock(Windows().lock);
        WindowRecord* record = FindWindow(window);
        if (record == nullptr) return FALSE;
        if (record->thread != GetCurrentThreadId()) {
            MessageQueue* queue = QueueOf(record->thread);
            if (queue == nullptr) {
                SetLastError(ERROR_INVALID_THREAD_ID);
                return FALSE;
            }
            sent->message = MSG{window, message, wparam, lparam, GetTickCount(), Windows().cursor};
            queue->sent.push_back(sent);
            const uint64_t one = 1;
            if (write(queue->wake, &one, sizeof one) < 0) {
                // The counter is at its ceiling: the thread is awake already.
            }
            const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
            // The limit is one fixed moment, so wakings meant for other senders do not lengthen
            // the wait.
            while (!sent->done)
                if (Answered().wait_until(lock, limit) == std::cv_status::timeout && !sent->done &&
                    !sent->taken) {
                    // Set under the lock while the message is still untaken, so ERROR_TIMEOUT
                    // means that the procedure has not run for it and will not. The queue shares
                    // ownership of the record, which stays valid there after this return.
                    sent->abandoned = true;
                    SetLastError(ERROR_TIMEOUT);
                    return FALSE;
                }
            if (result != nullptr) *result = DWORD_PTR(sent->result);
            return TRUE;
        }
    }
    LRESULT answer = SendMessageW(window, message, wparam, lparam);
    if (result != nullptr) *result = DWORD_PTR(answer);
    return TRUE;
}

// Forwards everything as it stands; text behind lparam is not converted.
LRESULT WINAPI SendMessageTimeoutA(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT flags,
                                   UINT timeout, PDWORD_PTR result)
{
    return SendMessageTimeoutW(window, message, wparam, lparam, flags, timeout, result);
}
