// The shell's special folders from the XDG variables and $HOME.

#include <cstdlib>
#include <string>

#include "platform/win32/include/zt_win32_shell.h"
#include "platform/win32/src/host.h"

namespace {

// An absolute folder from the variable `name`, else `fallback` under $HOME; empty without $HOME.
std::string FolderFrom(const char* name, const char* fallback)
{
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    // A relative or empty value counts as unset and leads to the fallback.
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::string();
    std::string folder = home;
    // An empty fallback means the home folder itself, without a trailing slash. With
    // HOME=/home/me, ".local/share" gives /home/me/.local/share.
    if (fallback[0] != 0) folder += std::string("/") + fallback;
    return folder;
}

} // namespace

extern "C" {

// Maps a folder number to a path without checking that the folder exists or creating it. No buffer
// size is passed, so r_path must have room for MAX_PATH units. An unknown number gives
// E_INVALIDARG, a folder that cannot be worked out E_FAIL.
HRESULT WINAPI SHGetFolderPathW(HWND window, int folder, HANDLE token, DWORD flags, LPWSTR r_path)
{
    (void)window;
    (void)token;
    (void)flags;
    if (r_path == nullptr) return E_INVALIDARG;
    std::string path;
    switch (folder) {
    case CSIDL_DESKTOP:
        path = FolderFrom("XDG_DESKTOP_DIR", "Desktop");
        break;
    case CSIDL_PERSONAL:
        path = FolderFrom("XDG_DOCUMENTS_DIR", "Documents");
        break;
    case CSIDL_PROFILE:
        // The null name skips the environment lookup, so the profile comes from $HOME alone.
        path = FolderFrom(nullptr, "");
        break;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        path = FolderFrom("XDG_DATA_HOME", ".local/share");
        break;
    case CSIDL_FONTS:
        path = FolderFrom("XDG_DATA_HOME", ".local/share");
        // Appending to an empty path would turn the failure into a plausible "/fonts"; left empty,
        // it reaches the E_FAIL below. The same holds for the two cases that follow.
        if (!path.empty()) path += "/fonts";
        break;
    case CSIDL_STARTMENU:
        path = FolderFrom("XDG_DATA_HOME", ".local/share");
        if (!path.empty()) path += "/applications";
        break;
    case CSIDL_STARTUP:
        path = FolderFrom("XDG_CONFIG_HOME", ".config");
        if (!path.empty()) path += "/autostart";
        break;
    case CSIDL_SYSTEM:
    case CSIDL_SYSTEMX86:
        path = "/usr/lib";
        break;
    case CSIDL_WINDOWS:
        path = "/usr";
        break;
    default:
        return E_INVALIDARG;
    }
    if (path.empty() || !zt_win32::CopyWide(zt_win32::WideFromHost(path), r_path, MAX_PATH)) return E_FAIL;
    return S_OK;
}

} // extern "C"
