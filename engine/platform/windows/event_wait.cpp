// The event wait and message pump of the Windows screen: one turn runs the runloop actions, the
// cross-thread notifications, at most one due timed message, one engine event or one Windows message,
// and pending screen updates. Input that arrives while a wait does not dispatch is parked and
// replayed, in order, by the next dispatching wait. Also the small queries that drain the Windows
// queue into the parked queue (mouse click, abort key, flushing events) and AddMessage, through
// which any thread queues a timed message.

#include <cfloat>
#include <cmath>

#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/notify.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/window_proc.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/parameter.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_time.h"

namespace {

ZtWindowsEventContext s_first_context = {};

// The engine time of a message's tick count: a base time and the tick read with it, renewed when a
// tick is older than the base (the 32-bit count wrapped, or the message predates the base).
double s_base_time = 0;
DWORD s_base_tick = 0;
bool s_have_base = false;

double MessageTime(DWORD tick)
{
    if (!s_have_base || tick < s_base_tick) {
        s_base_time = ZtSystemGetCurrentTime();
        s_base_tick = GetTickCount();
        s_have_base = true;
    }
    return s_base_time + double(DWORD(tick - s_base_tick)) / 1000.0;
}

// The button of a press (1 left, 2 middle, 3 right) or 0; `any` takes all three.
uint16_t PressButton(uint32_t message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        return 2;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return 3;
    default:
        return 0;
    }
}

uint16_t ReleaseButton(uint32_t message)
{
    switch (message) {
    case WM_LBUTTONUP:
        return 1;
    case WM_MBUTTONUP:
        return 2;
    case WM_RBUTTONUP:
        return 3;
    default:
        return 0;
    }
}

// Whether "flushevents" of `kind` removes a parked message.
bool FlushMatches(uint32_t kind, uint32_t message)
{
    switch (kind) {
    case 0:
        return true;
    case 1:
        return PressButton(message) != 0;
    case 2:
        return ReleaseButton(message) != 0;
    case 3:
        return message == WM_KEYDOWN || message == WM_CHAR;
    case 4:
        return message == WM_KEYUP;
    case 7:
        return message == WM_SETFOCUS;
    default:
        return false;
    }
}

// Whether a message of these numbers waits in the Windows queue.
bool Waiting(UINT first, UINT last)
{
    MSG message;
    return PeekMessageW(&message, nullptr, first, last, PM_NOREMOVE) != FALSE;
}

} // namespace

ZtWindowsEventContext* g_windowsEventContext = &s_first_context;

bool ZtWindowsScreen::Wait(double seconds, bool dispatch, bool any_event)
{
    ZtDeletionPoolPush(dispatch);
    ++g_waitDepth;
    double now = ZtSystemGetCurrentTime();
    const double deadline = now + (seconds > 0 ? seconds : 0);
    bool aborted = false;
    for (;;) {
        DoRunloopActions();
        TakeIncomingMessages();
        ZtEngineDeliverSignals();
        if (ZtNotifyDispatch(dispatch) && any_event) break;
        // Sockets have no window here to report them: serve the ready ones on every turn.
        if (ZtSocketsGetOpenCount() > 0) ZtSocketsPoll(0);

        double next = GetPendingMessageCount() > 0 ? GetPendingMessage(0).time : deadline;
        MSG waiting;
        double message_time =
            PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE) ? MessageTime(waiting.time) : DBL_MAX;
        bool handled_pending = false;
        double timeout;
        if (next < message_time) {
            double limit = deadline;
            handled_pending = HandlePendingMessages(now, limit, dispatch);
            timeout = handled_pending ? 0 : limit - now;
        } else {
            timeout = next - now;
        }
        if (timeout < 0) timeout = 0;

        ZtModeWaitHook();
        if (g_quitRequested) {
            aborted = true;
            break;
        }

        bool handled = dispatch && ZtEventQueueDispatchNext();
        if (!handled) {
            bool input_handled;
            handled =
                HandleNextMessage(timeout, dispatch, any_event, aborted, input_handled) || handled_pending;
        }
        if ((handled && any_event) || aborted) break;
        if (g_quitRequested) {
            aborted = true;
            break;
        }
        if ((g_pendingActions & 1) != 0) ZtEngineRunPendingActions(1);
        now = ZtSystemGetCurrentTime();
        if (now >= deadline) break;
    }
    --g_waitDepth;
    if ((g_pendingActions & 1) != 0) ZtEngineRunPendingActions(1);
    ZtDeletionPoolPop(dispatch);
    return aborted;
}

bool ZtWindowsScreen::HandleNextMessage(double timeout, bool dispatch, bool, bool& r_abort,
                                        bool& r_input_handled)
{
    const ZtWindowsEventContext saved = *g_windowsEventContext;
    ZtWindowsEventContext& context = *g_windowsEventContext;
    context = ZtWindowsEventContext{dispatch, false, false, false, true, 2, 0};
    r_abort = r_input_handled = false;

    MSG message{};
    bool have = false;
    if (dispatch && m_parked != nullptr) {
        ZtParkedMessage* entry = m_parked->Remove(m_parked);
        message = MSG{entry->window, entry->message, entry->wparam, entry->lparam, entry->time, POINT{0, 0}};
        g_modifierState = entry->modifiers;
        context.live = false;
        context.key_code = entry->key_code;
        context.key_state = entry->key_state;
        FreeParkedMessage(entry);
        have = true;
    } else if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        have = true;
    } else if (timeout != 0) {
        HANDLE handles[2];
        DWORD count = 0;
        if (HANDLE wake = ZtNotifyGetWakeEvent()) handles[count++] = wake;
        if (ZtSocketsGetOpenCount() > 0)
            if (HANDLE sockets = ZtSocketsGetEvent()) handles[count++] = sockets;
        const double milliseconds = std::floor(timeout * 1000.0);
        const DWORD limit = milliseconds >= double(INFINITE - 1) ? INFINITE - 1 : DWORD(milliseconds);
        // A failed wait is taken as a wake-up: the queue is looked at once more.
        if (MsgWaitForMultipleObjects(count, handles, FALSE, limit, QS_ALLINPUT) != WAIT_TIMEOUT)
            have = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
    }

    if (have) {
        g_eventTime = message.time;
        const UINT number = message.message;
        const bool key =
            number == WM_KEYDOWN || number == WM_KEYUP || number == WM_SYSKEYDOWN || number == WM_SYSKEYUP;
        if (key) {
            // A replayed key press carries the code it was parked with.
            if (context.key_code == 0)
                context.key_code = ZtWindowsTranslateKey(uint32_t(message.wParam), uint32_t(message.lParam));
            context.key_state = (number == WM_KEYDOWN || number == WM_SYSKEYDOWN) ? 0 : 1;
        }
        ZtWindowRef record = nullptr;
        ZtStack* stack = nullptr;
        if (g_dispatcher != nullptr && (record = FindDrawable(message.hwnd)) != nullptr)
            stack = g_dispatcher->FindStackByWindow(record);
        if (key && context.live) {
            TranslateMessage(&message);
            if (stack != nullptr) {
                const bool system = number == WM_SYSKEYDOWN || number == WM_SYSKEYUP;
                MSG character;
                if (PeekMessageW(&character, message.hwnd, system ? WM_SYSCHAR : WM_CHAR,
                                 system ? WM_SYSDEADCHAR : WM_DEADCHAR, PM_REMOVE))
                    message = character;
            }
        }
        if (!dispatch || stack == nullptr)
            DispatchMessageW(&message);
        else
            WindowProc(message.hwnd, message.message, message.wParam, message.lParam);
    }

    r_abort = context.abort;
    r_input_handled = context.input_handled;
    const bool handled = context.handled;
    *g_windowsEventContext = saved;
    return handled;
}

void ZtWindowsScreen::AddMessage(ZtObject* object, ZtNameRef name, double time, ZtParameter* parameters)
{
    if (ZtNotifyIsMainThread()) {
        TakeIncomingMessages();
        ZtScreen::AddMessage(object, name, time, parameters);
    } else {
        // The main thread owns the pending queue; the message waits here until its next turn.
        std::lock_guard<std::mutex> guard(m_incoming_lock);
        try {
            m_incoming.push_back(ZtPendingMessage{object, ZtRetain(name), time, parameters, 0});
        } catch (const std::bad_alloc&) {
            ZtValueRelease(name);
            delete parameters;
            return;
        }
    }
    if (m_hidden_window != nullptr) PostMessageW(m_hidden_window, kZtWakeMessage, 0, 0);
}

void ZtWindowsScreen::TakeIncomingMessages()
{
    std::vector<ZtPendingMessage> incoming;
    {
        std::lock_guard<std::mutex> guard(m_incoming_lock);
        if (m_incoming.empty()) return;
        incoming.swap(m_incoming);
    }
    for (ZtPendingMessage& message : incoming) {
        ZtScreen::AddMessage(message.object, message.name, message.time, message.parameters);
        ZtValueRelease(message.name);
    }
}

void ZtWindowsScreen::ParkMessage(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam,
                                  uint32_t key_code)
{
    ZtParkedMessage* entry = new (std::nothrow) ZtParkedMessage;
    if (entry == nullptr) return;
    entry->window = window;
    entry->message = message;
    entry->wparam = wparam;
    entry->lparam = lparam;
    entry->key_code = key_code;
    entry->modifiers = g_modifierState;
    entry->time = g_eventTime;
    entry->key_state = g_windowsEventContext->key_state;
    entry->AppendTo(m_parked);
}

void ZtWindowsScreen::FreeParkedMessage(ZtParkedMessage* entry)
{
    delete entry;
}

bool ZtWindowsScreen::GetMouseClick(uint16_t button, bool& r_clicked)
{
    r_clicked = false;
    bool abort = false, input_handled;
    while (Waiting(WM_MOUSEFIRST, WM_MOUSELAST)) {
        HandleNextMessage(0, false, true, abort, input_handled);
        if (abort) return true;
    }
    if (m_parked == nullptr) return false;
    ZtParkedMessage* press = nullptr;
    ZtParkedMessage* entry = m_parked;
    do {
        uint16_t pressed = PressButton(entry->message);
        if (pressed != 0 && (button == 0 || pressed == button)) {
            press = entry;
            break;
        }
        entry = static_cast<ZtParkedMessage*>(entry->Next());
    } while (entry != m_parked);
    if (press == nullptr) return false;
    g_buttonState |= uint16_t(1u << (PressButton(press->message) - 1));

    ZtParkedMessage* release = nullptr;
    for (entry = static_cast<ZtParkedMessage*>(press->Next()); entry != m_parked;
         entry = static_cast<ZtParkedMessage*>(entry->Next())) {
        uint16_t released = ReleaseButton(entry->message);
        if (released != 0 && (button == 0 || released == button)) {
            release = entry;
            break;
        }
    }
    if (release == nullptr) return false;
    g_buttonState &= uint16_t(~(1u << (ReleaseButton(release->message) - 1)));
    ZtPoint point = ScreenToLogicalPoint(
        ZtPoint{int16_t(GET_X_LPARAM(release->lparam)), int16_t(GET_Y_LPARAM(release->lparam))});
    SetClickLocation(g_mouseStack, point);
    FreeParkedMessage(press->Remove(m_parked));
    FreeParkedMessage(release->Remove(m_parked));
    r_clicked = true;
    return false;
}

void ZtWindowsScreen::FlushEvents(uint32_t kind)
{
    bool abort, input_handled;
    while (Waiting(0, 0))
        HandleNextMessage(0, false, true, abort, input_handled);
    ZtParkedMessage* entry = m_parked;
    while (entry != nullptr) {
        ZtParkedMessage* next = static_cast<ZtParkedMessage*>(entry->Next());
        const bool last = next == m_parked;
        if (FlushMatches(kind, entry->message)) FreeParkedMessage(entry->Remove(m_parked));
        if (last || m_parked == nullptr) break;
        entry = next;
    }
}

bool ZtWindowsScreen::AbortKeyPressed()
{
    // The check runs at the alarm's pace: handlers ask far more often than anyone presses a key.
    if (!ZtSystemTakeAlarm()) return false;
    bool abort = false, input_handled;
    while (Waiting(WM_KEYDOWN, WM_KEYDOWN)) {
        HandleNextMessage(0, false, true, abort, input_handled);
        if (abort) break;
    }
    bool seen = abort;
    ZtParkedMessage* entry = m_parked;
    while (entry != nullptr) {
        ZtParkedMessage* next = static_cast<ZtParkedMessage*>(entry->Next());
        const bool last = next == m_parked;
        const bool control = GetAsyncKeyState(VK_CONTROL) < 0;
        if (entry->message == WM_KEYDOWN &&
            (entry->wparam == VK_CANCEL || (entry->wparam == VK_OEM_PERIOD && control))) {
            seen = true;
            FreeParkedMessage(entry->Remove(m_parked));
        }
        if (last || m_parked == nullptr) break;
        entry = next;
    }
    if (!seen) return false;
    const bool cant_abort =
        g_defaultStack != nullptr && (g_defaultStack->GetFlags() & kZtStackFlagCantAbort) != 0;
    if (g_allowInterrupts && !cant_abort) return true;
    g_interruptPending = true;
    return false;
}

void ZtWindowsScreen::FlushPendingPaints()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&message);
}
