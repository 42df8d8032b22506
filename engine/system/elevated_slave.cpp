// The elevated request server: it connects to the engine that started it, announces itself, waits
// to be told to go, hands over the pipe ends of the child it is about to start, reads the command
// line and the environment, starts the child and answers with its id. It then stays for the child
// only to report how it ended, since no other process can learn that here. Whatever goes wrong,
// it ends with 0 and starts nothing more.

#include "engine/system/elevated_slave.h"

#include <cstring>

#include "engine/system/elevated_protocol.h"
#include "platform/win32/include/zt_win32_child_process.h"
#include "platform/win32/include/zt_win32_elevation.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_sync.h"

namespace {

// The requesting thread's id from the command line, which must be the prefix and exactly eight
// hexadecimal digits.
bool ThreadIdOf(const char* command_line, DWORD& r_thread)
{
    const size_t prefix = sizeof kZtElevatedSlavePrefix - 1;
    if (command_line == nullptr || std::strncmp(command_line, kZtElevatedSlavePrefix, prefix) != 0)
        return false;
    const char* digits = command_line + prefix;
    DWORD value = 0;
    size_t count = 0;
    for (; digits[count] != 0; ++count) {
        const char c = digits[count];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0 || count == 8) return false;
        value = value * 16 + DWORD(digit);
    }
    if (count != 8) return false;
    r_thread = value;
    return true;
}

// A command line block: UTF-16 code units ending in its only NUL.
bool IsCommandLine(const void* bytes, DWORD count)
{
    if (count < 4 || count % 2 != 0) return false;
    const char16_t* units = static_cast<const char16_t*>(bytes);
    const size_t length = count / 2;
    if (units[length - 1] != 0) return false;
    for (size_t i = 0; i + 1 < length; ++i)
        if (units[i] == 0) return false;
    return true;
}

// An environment block: entries ended by NUL, the block by one more (two NULs when it is empty).
bool IsEnvironment(const void* bytes, DWORD count)
{
    if (count < 4 || count % 2 != 0) return false;
    const char16_t* units = static_cast<const char16_t*>(bytes);
    const size_t length = count / 2;
    return units[length - 1] == 0 && units[length - 2] == 0;
}

void CloseIfOpen(HANDLE& x_handle)
{
    if (x_handle != nullptr) CloseHandle(x_handle);
    x_handle = nullptr;
}

// Starts the child once the blocks are read and hands it to the engine.
void StartChild(HANDLE channel, HANDLE& x_input_read, HANDLE& x_output_write)
{
    void* line = nullptr;
    void* environment = nullptr;
    DWORD line_bytes = 0, environment_bytes = 0;
    if (ZtWin32ElevationReadBlock(channel, kZtElevationCommandLineLimit, &line, &line_bytes) &&
        ZtWin32ElevationReadBlock(channel, kZtElevationEnvironmentLimit, &environment, &environment_bytes) &&
        IsCommandLine(line, line_bytes) && IsEnvironment(environment, environment_bytes)) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        startup.hStdInput = x_input_read;
        startup.hStdOutput = x_output_write;
        startup.hStdError = x_output_write;
        PROCESS_INFORMATION child = {};
        const bool created = CreateProcessW(nullptr, static_cast<LPWSTR>(line), nullptr, nullptr, TRUE,
                                            CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, environment,
                                            nullptr, &startup, &child) != FALSE;
        // Only the child holds its ends from now on: the engine sees the end of the output when the
        // child has gone.
        CloseIfOpen(x_input_read);
        CloseIfOpen(x_output_write);
        if (created) {
            CloseIfOpen(child.hThread);
            if (ZtWin32ElevationPostMessage(channel, kZtElevationRequestMessage, child.dwProcessId, 0, 0))
                ZtWin32ElevationServeProcess(channel, child.hProcess);
            else
                TerminateProcess(child.hProcess, 0);
            CloseHandle(child.hProcess);
        }
    }
    if (line != nullptr) LocalFree(line);
    if (environment != nullptr) LocalFree(environment);
}

void Serve(const char* command_line)
{
    DWORD master = 0;
    if (!ThreadIdOf(command_line, master)) return;
    HANDLE channel = ZtWin32ElevationConnect(master);
    if (channel == nullptr) return;
    ZTELEVATIONMSG message = {};
    // Only a go lets the request on; a cancel, anything else or a vanished engine ends it.
    if (ZtWin32ElevationPostMessage(channel, kZtElevationRequestMessage, GetCurrentThreadId(), 0, 0) &&
        ZtWin32ElevationGetMessage(channel, &message) && message.handles == 0 &&
        message.message == kZtElevationReplyMessage && message.wParam != kZtElevationCancel) {
        HANDLE input_read = nullptr, input_write = nullptr, output_read = nullptr, output_write = nullptr;
        if (CreatePipe(&input_read, &input_write, nullptr, 0) &&
            CreatePipe(&output_read, &output_write, nullptr, 0) &&
            ZtWin32ElevationPostMessage(channel, kZtElevationRequestMessage, WPARAM(output_read),
                                        LPARAM(input_write),
                                        ZT_ELEVATION_HANDLE_WPARAM | ZT_ELEVATION_HANDLE_LPARAM)) {
            // The engine holds its ends now; the child gets the others.
            CloseIfOpen(output_read);
            CloseIfOpen(input_write);
            StartChild(channel, input_read, output_write);
        }
        CloseIfOpen(input_read);
        CloseIfOpen(input_write);
        CloseIfOpen(output_read);
        CloseIfOpen(output_write);
    } else if (message.handles != 0) {
        if ((message.handles & ZT_ELEVATION_HANDLE_WPARAM) != 0) CloseHandle(HANDLE(message.wParam));
        if ((message.handles & ZT_ELEVATION_HANDLE_LPARAM) != 0) CloseHandle(HANDLE(message.lParam));
    }
    CloseHandle(channel);
}

} // namespace

int32_t ZtEngineRunElevatedSlave(void*, void*, const char* command_line, int32_t)
{
    Serve(command_line);
    return 0;
}
