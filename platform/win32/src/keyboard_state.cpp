// The keyboard state tables and the mouse-button swap.

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/input_private.h"
#include "platform/win32/src/window_private.h"

using namespace zt_win32;

namespace {

typedef std::lock_guard<std::recursive_mutex> Lock;

std::atomic<bool> s_buttons_swapped{false};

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
