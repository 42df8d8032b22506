// Single-instance relaunch. A running instance keeps a pid file named after the executable, the
// application and its process in the user's "._Tarvenix_." folder, and listens for hand-overs on a
// socket beside it ("._<process>.sock"), which arrive at its hidden window as WM_COPYDATA. A second
// start finds the pid files of its application and hands its command line to the first instance
// that takes it.
//
// This host lets a file be deleted while its owner holds it open, so an open pid file does not show
// that its instance runs: an instance counts as running while its process exists and it answers on
// its socket. A pid file whose process is gone, or whose instance has a window but no socket to
// answer on, was left by an instance that ended without cleaning up and is deleted.

#include "engine/platform/windows/relaunch.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/digest.h"
#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "platform/win32/include/zt_win32_command_line.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_ipc.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_process.h"
#include "platform/win32/include/zt_win32_shell.h"
#include "platform/win32/include/zt_win32_time.h"

#ifndef FILE_ATTRIBUTE_HIDDEN
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#endif

namespace {

// A sender waits this long for the running instance's "relaunch" handler.
constexpr UINT kHandOffTimeout = 1073741824;

// The registration of this process: its pid file, kept open for the life of the process, and the
// channel its hidden window hears hand-overs on.
HANDLE s_pid_file = INVALID_HANDLE_VALUE;
std::u16string s_pid_path;
HCOPYDATACHANNEL s_channel = nullptr;
bool s_exit_arranged = false;
// The process the registration belongs to: a copy made by fork inherits the records but owns
// neither the file nor the channel's thread, and only forgets them.
uint32_t s_owner = 0;

bool OwnsRegistration()
{
    if (s_owner == GetCurrentProcessId()) return true;
    s_pid_file = INVALID_HANDLE_VALUE;
    s_pid_path.clear();
    s_channel = nullptr;
    return false;
}

std::u16string Hex8(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return std::u16string(text, text + 8);
}

// "._" and the eight identity words.
std::u16string IdentityPrefix(const ZtRelaunchRecord& record)
{
    std::u16string prefix = u"._";
    for (uint32_t word : record.executable)
        prefix += Hex8(word);
    for (uint32_t word : record.application)
        prefix += Hex8(word);
    return prefix;
}

std::u16string SocketPath(const std::u16string& folder, uint32_t process)
{
    return folder + u"/._" + Hex8(process) + u".sock";
}

void DigestWords(const void* bytes, size_t length, uint32_t (&r_words)[4])
{
    uint8_t digest[16];
    ZtMd5Digest(bytes, length, digest);
    for (int i = 0; i < 4; ++i)
        r_words[i] = uint32_t(digest[i * 4]) | uint32_t(digest[i * 4 + 1]) << 8 |
                     uint32_t(digest[i * 4 + 2]) << 16 | uint32_t(digest[i * 4 + 3]) << 24;
}

// The record as the file stores it (little-endian words) and back.
void Encode(const ZtRelaunchRecord& record, uint8_t (&r_bytes)[48])
{
    const uint32_t* words = reinterpret_cast<const uint32_t*>(&record);
    for (int i = 0; i < 12; ++i)
        for (int b = 0; b < 4; ++b)
            r_bytes[i * 4 + b] = uint8_t(words[i] >> (8 * b));
}

ZtRelaunchRecord Decode(const uint8_t (&bytes)[48])
{
    ZtRelaunchRecord record;
    uint32_t* words = reinterpret_cast<uint32_t*>(&record);
    for (int i = 0; i < 12; ++i)
        words[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 |
                   uint32_t(bytes[i * 4 + 2]) << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
    return record;
}

bool ReadRecord(const std::u16string& path, ZtRelaunchRecord& r_record)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    uint8_t bytes[48];
    DWORD read = 0;
    const bool whole = ReadFile(file, bytes, sizeof bytes, &read, nullptr) && read == sizeof bytes;
    CloseHandle(file);
    if (whole) r_record = Decode(bytes);
    return whole;
}

bool ProcessExists(uint32_t process)
{
    // A process of another user under the same number is not one of ours.
    return process != 0 && kill(pid_t(process), 0) == 0;
}

// Makes the folders along `path` that are missing, one by one; the last one is this user's alone.
bool MakeFolder(const std::u16string& path)
{
    for (size_t slash = path.find(u'/', 1); slash != std::u16string::npos;
         slash = path.find(u'/', slash + 1)) {
        std::u16string part = path.substr(0, slash);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return ZtWin32CreatePrivateFolder(path.c_str());
}

void RemoveAtExit()
{
    ZtRelaunchRemovePidFile();
}

// Registers this process: its pid file, kept open, and (with a window to hear them) the channel of
// hand-overs.
void Register(const std::u16string& folder, const ZtRelaunchRecord& record)
{
    std::u16string path = folder + u"/" + IdentityPrefix(record) + u"_" + Hex8(record.process) + u".pid";
    // A registration made before has the same file and socket names: it goes first, or taking it
    // away afterwards would delete the new ones.
    ZtRelaunchRemovePidFile();
    HCOPYDATACHANNEL channel = nullptr;
    if (record.window != 0) {
        HWND window = reinterpret_cast<HWND>(uintptr_t(record.window));
        channel = ZtWin32ListenForCopyData(SocketPath(folder, record.process).c_str(), window);
        // An instance that cannot be reached would only be taken for a stale one.
        if (channel == nullptr) return;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    uint8_t bytes[48];
    Encode(record, bytes);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes, sizeof bytes, &written, nullptr) ||
        written != sizeof bytes) {
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            DeleteFileW(path.c_str());
        }
        ZtWin32CloseCopyDataChannel(channel);
        return;
    }
    s_owner = record.process;
    s_pid_file = file;
    s_pid_path = path;
    s_channel = channel;
    if (!s_exit_arranged) s_exit_arranged = std::atexit(RemoveAtExit) == 0;
}

} // namespace

std::vector<std::u16string> ZtRelaunchSplitCommandLine(const std::u16string& line)
{
    std::vector<std::u16string> words;
    size_t at = 0;
    auto space = [](char16_t c) {
        return c == ' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0 || c == 0x3000;
    };
    while (at < line.size()) {
        while (at < line.size() && space(line[at]))
            ++at;
        if (at >= line.size()) break;
        std::u16string word;
        if (line[at] == u'"') {
            size_t end = line.find(u'"', at + 1);
            if (end == std::u16string::npos) end = line.size();
            word = line.substr(at + 1, end - at - 1);
            at = end + 1;
        } else {
            size_t end = at;
            while (end < line.size() && !space(line[end]))
                ++end;
            word = line.substr(at, end - at);
            at = end + 1;
        }
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

bool ZtRelaunchGetFolder(std::u16string& r_folder)
{
    WCHAR base[MAX_PATH * 4] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, base) != S_OK &&
        SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, base) != S_OK)
        return false;
    r_folder = base;
    while (r_folder.size() > 1 && r_folder.back() == u'/')
        r_folder.pop_back();
    if (r_folder.empty()) return false;
    r_folder += u"/._Tarvenix_.";
    return true;
}

bool ZtRelaunchFillRecord(ZtStringRef application_name, ZtRelaunchRecord& r_record)
{
    r_record = ZtRelaunchRecord{};
    // The executable by its path: this host keeps no file identity that would outlast a rename.
    WCHAR program[4096] = {};
    DWORD length = GetModuleFileNameW(nullptr, program, 4095);
    std::vector<uint8_t> bytes;
    for (DWORD i = 0; i < length; ++i) {
        bytes.push_back(uint8_t(program[i]));
        bytes.push_back(uint8_t(program[i] >> 8));
    }
    DigestWords(bytes.data(), bytes.size(), r_record.executable);
    char* name = nullptr;
    if (!ZtStringConvertToCString(application_name != nullptr ? application_name : kZtEmptyString, name))
        return false;
    DigestWords(name, std::strlen(name), r_record.application);
    ZtMemoryDeallocate(name);
    r_record.time = timeGetTime();
    r_record.process = GetCurrentProcessId();
    if (g_windowsScreen != nullptr)
        r_record.window = uint32_t(reinterpret_cast<uintptr_t>(g_windowsScreen->GetHiddenWindow()));
    return true;
}

bool ZtRelaunchHandOff(ZtStringRef application_name)
{
    std::u16string folder;
    ZtRelaunchRecord own;
    if (!ZtRelaunchGetFolder(folder) || !MakeFolder(folder) || !ZtRelaunchFillRecord(application_name, own))
        return false;

    // The instances of the application that still run, in the order their files are found.
    std::vector<ZtRelaunchRecord> running;
    std::vector<std::u16string> files;
    const std::u16string prefix = IdentityPrefix(own);
    const std::u16string pattern = folder + u"/" + prefix + u"_????????.pid";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::u16string path = folder + u"/" + found.cFileName;
            ZtRelaunchRecord record;
            if (!ReadRecord(path, record)) continue;
            if (record.process == own.process || !ProcessExists(record.process)) {
                DeleteFileW(path.c_str());
                continue;
            }
            running.push_back(record);
            files.push_back(std::move(path));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    const LPWSTR line = GetCommandLineW();
    const size_t units = line != nullptr ? std::char_traits<char16_t>::length(line) : 0;
    COPYDATASTRUCT data{kZtRelaunchCopyDataId, DWORD(units * 2), line};
    HWND sender = reinterpret_cast<HWND>(uintptr_t(own.window));
    bool handed_off = false;
    for (size_t i = 0; i < running.size() && !handed_off; ++i) {
        // An instance without a window hears no hand-over.
        if (running[i].window == 0) continue;
        DWORD_PTR answer = 0;
        if (!ZtWin32SendCopyData(SocketPath(folder, running[i].process).c_str(), sender, &data,
                                 kHandOffTimeout, &answer)) {
            // Nobody listens for it: the instance ended without cleaning up.
            if (GetLastError() == ERROR_FILE_NOT_FOUND) DeleteFileW(files[i].c_str());
            continue;
        }
        // The answer names a window of the other process, which this one cannot bring forward: the
        // running instance raises its own window when it takes the command line.
        handed_off = answer != 0;
    }
    if (!handed_off) Register(folder, own);
    return handed_off;
}

LRESULT ZtRelaunchReceive(const COPYDATASTRUCT& data)
{
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
    std::u16string line;
    if (data.lpData != nullptr) line.assign(static_cast<const char16_t*>(data.lpData), data.cbData / 2);
    for (char16_t& unit : line)
        if (unit == u'\\') unit = u'/';

    ZtParameter* parameters = nullptr;
    ZtParameter* last = nullptr;
    for (const std::u16string& word : ZtRelaunchSplitCommandLine(line)) {
        ZtStringRef text = nullptr;
        ZtParameter* parameter = nullptr;
        if (!ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(word.data()), uint32_t(word.size()),
                                     text) ||
            (parameter = new (std::nothrow) ZtParameter) == nullptr) {
            ZtValueRelease(text);
            delete parameters;
            return 0;
        }
        parameter->SetValue(text);
        ZtValueRelease(text);
        if (last == nullptr)
            parameters = parameter;
        else
            last->SetNext(parameter);
        last = parameter;
    }

    LRESULT answer = 0;
    ZtStack* stack = g_dispatcher != nullptr ? g_dispatcher->GetStacks() : nullptr;
    const uint32_t status =
        stack != nullptr ? stack->Message(ZtNAME("relaunch"), parameters) : uint32_t(kZtExecStatusNotHandled);
    if (status == kZtExecStatusNormal) {
        ZtValueRef result = g_resultVariable != nullptr ? g_resultVariable->GetValueRef() : nullptr;
        const bool background = result != nullptr && ZtValueGetTypeCode(result) == kZtValueTypeCodeString &&
                                ZtStringIsEqualToCString(static_cast<ZtStringRef>(result), "background",
                                                         kZtStringOptionCompareCaseless);
        ZtWindowRef window = g_defaultStack != nullptr ? g_defaultStack->GetWindow() : nullptr;
        if (background || window == nullptr || g_screen == nullptr) {
            answer = 1;
        } else {
            HWND handle = static_cast<HWND>(g_screen->GetNativeWindowHandle(window));
            // The instance that takes the command line comes to the front itself.
            if (handle != nullptr && IsWindowVisible(handle)) g_defaultStack->RaiseWindow();
            answer = handle != nullptr ? LRESULT(reinterpret_cast<intptr_t>(handle)) : 1;
        }
    }
    delete parameters;
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
    return answer;
}

void ZtRelaunchRemovePidFile()
{
    if (!OwnsRegistration()) return;
    if (s_channel != nullptr) ZtWin32CloseCopyDataChannel(s_channel);
    s_channel = nullptr;
    if (s_pid_file != INVALID_HANDLE_VALUE) {
        CloseHandle(s_pid_file);
        DeleteFileW(s_pid_path.c_str());
    }
    s_pid_file = INVALID_HANDLE_VALUE;
    s_pid_path.clear();
}
