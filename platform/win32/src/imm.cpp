// The input method contexts: one per window, holding the composition being typed, the last result,
// the cursor inside the composition and where the program asked the candidate and composition
// windows to be. The host runs no input method of its own: compositions come from the test hooks
// (or simulated input), and they are shown at the caret by the program that asked for them.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_window_messages.h"
#include "platform/win32/src/window_private.h"

using namespace zt_win32;

// One window's input method state.
struct ZtWin32InputContext
{
    HWND window = nullptr;
    std::u16string composition;
    DWORD cursor = 0;
    std::u16string result;
    CANDIDATEFORM candidates[4] = {};
    COMPOSITIONFORM composition_form = {};
};

namespace {

typedef std::lock_guard<std::recursive_mutex> Lock;

// The one keyboard layout of the host: its language is the user's, its input method composes at the
// caret in Unicode.
HKL const kHostLayout = reinterpret_cast<HKL>(uintptr_t(0x0409));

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
    for (DWORD i = 0; i < 4; ++i)
        t_context->candidates[i].dwIndex = i;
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

HKL WINAPI GetKeyboardLayout(DWORD)
{
    return kHostLayout;
}

DWORD WINAPI ImmGetProperty(HKL layout, DWORD index)
{
    if (layout != kHostLayout) return 0;
    switch (index) {
    case IGP_PROPERTY:
        return IME_PROP_AT_CARET | IME_PROP_UNICODE;
    default:
        return 0;
    }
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

BOOL WINAPI ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form)
{
    Lock t_lock(Windows().lock);
    if (!IsKnownContext(context) || form == nullptr || form->dwIndex >= 4) return FALSE;
    context->candidates[form->dwIndex] = *form;
    return TRUE;
}

BOOL WINAPI ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* r_form)
{
    Lock t_lock(Windows().lock);
    if (!IsKnownContext(context) || r_form == nullptr || index >= 4) return FALSE;
    *r_form = context->candidates[index];
    return TRUE;
}

BOOL WINAPI ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form)
{
    Lock t_lock(Windows().lock);
    if (!IsKnownContext(context) || form == nullptr) return FALSE;
    context->composition_form = *form;
    return TRUE;
}

BOOL WINAPI ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* r_form)
{
    Lock t_lock(Windows().lock);
    if (!IsKnownContext(context) || r_form == nullptr) return FALSE;
    *r_form = context->composition_form;
    return TRUE;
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

LRESULT WINAPI ZtWin32SendImeComposition(HWND window, LPCWSTR composition, DWORD cursor, LPCWSTR result)
{
    if (!ZtWin32SetImeComposition(window, composition, cursor, result)) return 0;
    LPARAM t_parts = 0;
    if (composition != nullptr) t_parts |= GCS_COMPSTR | GCS_CURSORPOS;
    if (result != nullptr) t_parts |= GCS_RESULTSTR;
    // As an input method does, wParam carries the last character of the string the message tells.
    const char16_t* t_text = result != nullptr ? result : composition;
    WPARAM t_last = 0;
    if (t_text != nullptr && *t_text != 0)
        t_last = WPARAM(t_text[std::char_traits<char16_t>::length(t_text) - 1]);
    return SendMessageW(window, WM_IME_COMPOSITION, t_last, t_parts);
}
