// The notification area: icons recorded by window and id, with their callback message, icon and
// tool tip, and shown in the desktop's tray while a display is open (x11_status_icon.cpp); the
// icon's clicks come as its callback message.

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_shell_notify.h"
#include "platform/win32/src/x11_status_icon.h"

namespace {

// Keeps one record per pair of window and id and mirrors each change to the tray.
// Shell_NotifyIconW checks the request, takes the lock, then adds, merges or erases the record,
// and calls the X11 status icon while still holding the lock, so the map and the tray change in
// the same order. Take merges the fields whose flags are set, for adding and modifying alike.
// ZtWin32GetNotifyIcon copies a record out under the same lock.
struct NotifyState
{
    std::mutex lock;
    std::map<std::pair<HWND, UINT>, NOTIFYICONDATAW> icons;
};

NotifyState& Icons()
{
    static NotifyState s_state;
    return s_state;
}

// Fields whose flag is clear keep their earlier value, so a modify that carries only NIF_TIP
// leaves the callback message and the icon alone. The flags add up: uFlags names whatever has been
// given since the add.
void Take(NOTIFYICONDATAW& x_icon, const NOTIFYICONDATAW& data)
{
    if ((data.uFlags & NIF_MESSAGE) != 0) x_icon.uCallbackMessage = data.uCallbackMessage;
    if ((data.uFlags & NIF_ICON) != 0) x_icon.hIcon = data.hIcon;
    if ((data.uFlags & NIF_TIP) != 0) {
        std::memcpy(x_icon.szTip, data.szTip, sizeof x_icon.szTip);
        // The caller's text may fill the array without a terminator, so the last element is forced
        // to zero; at most 127 characters of tip remain.
        x_icon.szTip[127] = 0;
    }
    if ((data.uFlags & NIF_INFO) != 0) {
        std::memcpy(x_icon.szInfo, data.szInfo, sizeof x_icon.szInfo);
        std::memcpy(x_icon.szInfoTitle, data.szInfoTitle, sizeof x_icon.szInfoTitle);
        x_icon.szInfo[255] = x_icon.szInfoTitle[63] = 0;
    }
    x_icon.uFlags |= data.uFlags;
}

} // namespace

BOOL WINAPI Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data)
{
    if (data == nullptr || data->cbSize != sizeof(NOTIFYICONDATAW) || !IsWindow(data->hWnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    NotifyState& t_state = Icons();
    std::lock_guard<std::mutex> t_guard(t_state.lock);
    const auto t_key = std::make_pair(data->hWnd, data->uID);
    auto t_found = t_state.icons.find(t_key);
    switch (message) {
    case NIM_ADD: {
        if (t_found != t_state.icons.end()) return FALSE;
        NOTIFYICONDATAW t_icon = {};
        t_icon.cbSize = sizeof t_icon;
        t_icon.hWnd = data->hWnd;
        t_icon.uID = data->uID;
        Take(t_icon, *data);
        t_state.icons.emplace(t_key, t_icon);
        zt_win32::X11StatusIconShow(t_icon.hWnd, t_icon.uID, t_icon.hIcon, t_icon.uCallbackMessage,
                                    reinterpret_cast<const char16_t*>(t_icon.szTip));
        return TRUE;
    }
    case NIM_MODIFY:
        if (t_found == t_state.icons.end()) return FALSE;
        Take(t_found->second, *data);
        // An icon is passed on only when this call brought one. The message and tip come from the
        // merged record, so they are current even if this call left them out.
        zt_win32::X11StatusIconShow(
            t_found->second.hWnd, t_found->second.uID, (data->uFlags & NIF_ICON) != 0 ? data->hIcon : nullptr,
            t_found->second.uCallbackMessage, reinterpret_cast<const char16_t*>(t_found->second.szTip));
        return TRUE;
    case NIM_DELETE:
        if (t_found == t_state.icons.end()) return FALSE;
        t_state.icons.erase(t_found);
        zt_win32::X11StatusIconRemove(data->hWnd, data->uID);
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

BOOL WINAPI ZtWin32GetNotifyIcon(HWND window, UINT id, NOTIFYICONDATAW* r_data)
{
    NotifyState& t_state = Icons();
    std::lock_guard<std::mutex> t_guard(t_state.lock);
    auto t_found = t_state.icons.find(std::make_pair(window, id));
    if (t_found == t_state.icons.end() || r_data == nullptr) return FALSE;
    *r_data = t_found->second;
    return TRUE;
}
