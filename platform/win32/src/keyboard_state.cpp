// The keyboard state tables, the mouse-button swap and the input method contexts.

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/input_private.h"
#include "platform/win32/src/window_private.h"

using namespace zt_win32;

namespace {

typedef std::lock_guard<std::recursive_mutex> Lock;

std::atomic<bool> s_buttons_swapped{false};

} // namespace

// One window's input method state.
struct ZtWin32InputContext
{
    HWND window = nullptr;
    std::u16string composition;
    DWORD cursor = 0;
    std::u16string result;
};

namespace {

// Contexts live as long as the process: a window's handle is never given twice.
std::map<HWND, std::unique_ptr<ZtWin32InputContext>>& Contexts()
{
    static std::map<HWND, std::unique_ptr<ZtWin32InputContext>> s_contexts;
    return s_contexts;
}

ZtWin32InputContext* ContextOf(HWND window, bool make)
{
    auto t_found = Contexts().find(window);
    if (t_found != Contexts().end()) return t_found->second.get();
    if (!make) return nullptr;
    auto t_context = std::make_unique<ZtWin32InputContext>();
    t_context->window = window;
    ZtWin32InputContext* t_result = t_context.get();
    Contexts().emplace(window, std::move(t_context));
    return t_result;
}

bool IsKnownContext(HIMC context)
{
    if (context == nullptr) return false;
    auto t_found = Contexts().find(context->window);
    return t_found != Contexts().end() && t_found->second.get() == context;
}

LONG CopyString(const std::u16string& text, LPVOID buffer, DWORD size)
{
    DWORD t_bytes = DWORD(text.size() * sizeof(char16_t));
    if (buffer != nullptr && size >= t_bytes) std::memcpy(buffer, text.data(), t_bytes);
    return LONG(t_bytes);
}

} // namespace

namespace zt_win32 {

bool MouseButtonsSwapped()
{
    return s_buttons_swapped;
}

} // namespace zt_win32

BOOL WINAPI GetKeyboardState(BYTE* keys)
{
    if (keys == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock t_lock(Windows().lock);
    std::memcpy(keys, Windows().keys, sizeof Windows().keys);
    return TRUE;
}

BOOL WINAPI SetKeyboardState(const BYTE* keys)
{
    if (keys == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock t_lock(Windows().lock);
    std::memcpy(Windows().keys, keys, sizeof Windows().keys);
    return TRUE;
}

BOOL WINAPI SwapMouseButton(BOOL swap)
{
    return s_buttons_swapped.exchange(swap != FALSE) ? TRUE : FALSE;
}

void WINAPI ZtWin32SimulateKey(int key, BOOL down)
{
    Lock t_lock(Windows().lock);
    uint8_t& t_entry = Windows().keys[key & 0xFF];
    if (down && (t_entry & 0x80) == 0) t_entry ^= 0x01;
    t_entry = uint8_t(down ? (t_entry | 0x80) : (t_entry & ~0x80));
    Windows().async_keys[key & 0xFF] = down ? 0x80 : 0;
}

HIMC WINAPI ImmGetContext(HWND window)
{
    Lock t_lock(Windows().lock);
    if (FindWindow(window) == nullptr) return nullptr;
    return ContextOf(window, true);
}

BOOL WINAPI ImmReleaseContext(HWND, HIMC context)
{
    Lock t_lock(Windows().lock);
    return IsKnownContext(context) ? TRUE : FALSE;
}

BOOL WINAPI ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD)
{
    Lock t_lock(Windows().lock);
    if (!IsKnownContext(context) || action != NI_COMPOSITIONSTR) return FALSE;
    switch (index) {
    case CPS_CANCEL:
        context->composition.clear();
        context->cursor = 0;
        return TRUE;
    case CPS_COMPLETE:
        context->result = context->composition;
        context->composition.clear();
        context->cursor = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

LONG WINAPI ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD size)
{
    Lock t_lock(Windows().lock);
    if (!IsKnownContext(context)) return IMM_ERROR_GENERAL;
    switch (index) {
    case GCS_COMPSTR:
        return CopyString(context->composition, buffer, size);
    case GCS_RESULTSTR:
        return CopyString(context->result, buffer, size);
    case GCS_CURSORPOS:
        return LONG(context->cursor);
    default:
        return IMM_ERROR_NODATA;
    }
}

BOOL WINAPI ZtWin32SetImeComposition(HWND window, LPCWSTR composition, DWORD cursor, LPCWSTR result)
{
    Lock t_lock(Windows().lock);
    if (FindWindow(window) == nullptr) return FALSE;
    ZtWin32InputContext* t_context = ContextOf(window, true);
    t_context->composition = composition != nullptr ? composition : u"";
    t_context->cursor = cursor;
    t_context->result = result != nullptr ? result : u"";
    return TRUE;
}
