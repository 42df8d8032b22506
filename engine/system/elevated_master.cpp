// The requesting side of an elevated request. The copy is started through the desktop's elevation
// service with "-elevated-slave" and this thread's id in eight hexadecimal digits, and the two
// sides speak over the elevation channel (platform/win32's own): the copy announces itself, is told
// to go or to stop, hands over the child's pipe ends, reads the command line and the environment as
// two blocks, and answers with the child's id. The channel then stands for the child's process.

#include "engine/system/elevated_master.h"

#include <cstdio>

#include "engine/core/startup.h"
#include "engine/system/elevated_protocol.h"
#include "platform/win32/include/zt_win32_child_process.h"
#include "platform/win32/include/zt_win32_elevation.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_process.h"
#include "platform/win32/include/zt_win32_sync.h"

namespace {

// The environment block's bytes: each entry with its NUL, then one more NUL.
std::u16string EnvironmentBlock()
{
    std::u16string block;
    LPWSTR entries = GetEnvironmentStringsW();
    for (const WCHAR* entry = entries; entry != nullptr && *entry != 0;) {
        size_t length = std::char_traits<char16_t>::length(entry);
        block.append(entry, length + 1);
        entry += length + 1;
    }
    if (entries != nullptr) FreeEnvironmentStringsW(entries);
    // An empty block still ends with two NULs.
    if (block.empty()) block += u'\0';
    block += u'\0';
    return block;
}

void CloseIfOpen(HANDLE& x_handle)
{
    if (x_handle != nullptr) CloseHandle(x_handle);
    x_handle = nullptr;
}

// The exchange after the copy announced itself: go, the pipe ends, the two blocks, the child's id.
bool Exchange(HANDLE channel, const std::u16string& command_line, HANDLE& r_input, HANDLE& r_output,
              DWORD& r_process_id)
{
    if (!ZtWin32ElevationPostMessage(channel, kZtElevationReplyMessage, kZtElevationGo, 0, 0)) return false;
    ZTELEVATIONMSG message;
    if (!ZtWin32ElevationGetMessage(channel, &message)) return false;
    const DWORD both = ZT_ELEVATION_HANDLE_WPARAM | ZT_ELEVATION_HANDLE_LPARAM;
    if (message.message != kZtElevationRequestMessage || message.handles != both) {
        if ((message.handles & ZT_ELEVATION_HANDLE_WPARAM) != 0) CloseHandle(HANDLE(message.wParam));
        if ((message.handles & ZT_ELEVATION_HANDLE_LPARAM) != 0) CloseHandle(HANDLE(message.lParam));
        return false;
    }
    r_output = HANDLE(message.wParam);
    r_input = HANDLE(message.lParam);
    const std::u16string environment = EnvironmentBlock();
    if (!ZtWin32ElevationWriteBlock(channel, command_line.c_str(), DWORD((command_line.size() + 1) * 2)) ||
        !ZtWin32ElevationWriteBlock(channel, environment.data(), DWORD(environment.size() * 2)))
        return false;
    if (!ZtWin32ElevationGetMessage(channel, &message)) return false;
    if (message.message != kZtElevationRequestMessage || message.handles != 0) {
        if ((message.handles & ZT_ELEVATION_HANDLE_WPARAM) != 0) CloseHandle(HANDLE(message.wParam));
        if ((message.handles & ZT_ELEVATION_HANDLE_LPARAM) != 0) CloseHandle(HANDLE(message.lParam));
        return false;
    }
    r_process_id = DWORD(message.wParam);
    return true;
}

} // namespace

bool ZtWindowsElevatedStartProcess(const std::u16string& command_line, HANDLE& r_input, HANDLE& r_output,
                                   HANDLE& r_process, DWORD& r_process_id, bool& r_cancelled)
{
    r_input = r_output = r_process = nullptr;
    r_process_id = 0;
    r_cancelled = false;
    const DWORD thread = GetCurrentThreadId();
    char parameters_bytes[32];
    std::snprintf(parameters_bytes, sizeof parameters_bytes, "%s%08x", kZtElevatedSlavePrefix,
                  unsigned(thread));
    std::u16string parameters(parameters_bytes,
                              parameters_bytes + std::char_traits<char>::length(parameters_bytes));
    const std::u16string program = ZtEngineProgramPath();
    if (program.empty()) return false;

    // The channel is ready before the copy starts, so that the copy finds it.
    HANDLE listener = ZtWin32ElevationListen(thread);
    if (listener == nullptr) return false;
    SHELLEXECUTEINFOW execution = {};
    execution.cbSize = sizeof execution;
    execution.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NO_CONSOLE;
    execution.lpVerb = u"runas";
    execution.lpFile = program.c_str();
    execution.lpParameters = parameters.c_str();
    execution.nShow = SW_HIDE;
    if (!ShellExecuteExW(&execution) || reinterpret_cast<uintptr_t>(execution.hInstApp) <= 32) {
        DWORD error = GetLastError();
        r_cancelled = reinterpret_cast<uintptr_t>(execution.hInstApp) == SE_ERR_ACCESSDENIED;
        CloseIfOpen(execution.hProcess);
        CloseHandle(listener);
        SetLastError(error);
        return false;
    }
    HANDLE slave = execution.hProcess;

    bool ok = false;
    bool announced = false;
    DWORD error = 0;
    HANDLE channel = ZtWin32ElevationAccept(listener, slave, GetProcessId(slave));
    if (channel == nullptr) {
        // The copy ended before it spoke: refused rights count as a declined prompt.
        error = GetLastError();
        r_cancelled = error == ERROR_CANCELLED;
    } else {
        ZTELEVATIONMSG message;
        announced = ZtWin32ElevationGetMessage(channel, &message) &&
                    message.message == kZtElevationRequestMessage && message.handles == 0;
        if (!announced && message.handles != 0) {
            if ((message.handles & ZT_ELEVATION_HANDLE_WPARAM) != 0) CloseHandle(HANDLE(message.wParam));
            if ((message.handles & ZT_ELEVATION_HANDLE_LPARAM) != 0) CloseHandle(HANDLE(message.lParam));
        }
        ok = announced && Exchange(channel, command_line, r_input, r_output, r_process_id);
        if (!ok) error = GetLastError();
    }
    if (ok) {
        r_process = ZtWin32ElevationTakeProcess(channel);
        channel = nullptr;
        ok = r_process != nullptr;
        if (!ok) error = GetLastError();
    }
    // A copy that is still there after a failed step is told to stop.
    if (!ok && announced && channel != nullptr && WaitForSingleObject(slave, 0) == WAIT_TIMEOUT)
        ZtWin32ElevationPostMessage(channel, kZtElevationReplyMessage, kZtElevationCancel, 0, 0);
    CloseIfOpen(channel);
    CloseHandle(slave);
    CloseHandle(listener);
    if (!ok) {
        CloseIfOpen(r_input);
        CloseIfOpen(r_output);
        CloseIfOpen(r_process);
        r_process_id = 0;
        if (error != 0) SetLastError(error);
    }
    return ok;
}
