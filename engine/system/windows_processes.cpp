// Child processes: shell commands run to their end with their output collected, processes opened
// with pipes that scripts read and write like files, reaping and ending children, and opening
// documents and URLs with the programs associated with them.

#include <signal.h>
#include <new>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/notify.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/platform/windows/script_environment.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "engine/system/elevated_master.h"
#include "engine/system/file_handle.h"
#include "engine/system/io_tables.h"
#include "engine/system/system.h"
#include "engine/system/windows_system.h"
#include "platform/win32/include/zt_win32_child_process.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_handle.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/include/zt_win32_time.h"

namespace {

// One word of a command line, quoted so that the host's word splitting gives it back unchanged:
// backslashes before a quote (or the closing quote) are doubled and quotes are escaped.
void AppendQuotedWord(std::u16string& x_line, const ZtChar* word)
{
    x_line += u'"';
    size_t backslashes = 0;
    for (const ZtChar* c = word; *c != 0; ++c) {
        if (*c == u'\\') {
            ++backslashes;
            continue;
        }
        if (*c == u'"') {
            x_line.append(backslashes * 2 + 1, u'\\');
        } else {
            x_line.append(backslashes, u'\\');
        }
        backslashes = 0;
        x_line += char16_t(*c);
    }
    x_line.append(backslashes * 2, u'\\');
    x_line += u'"';
}

// The program word: quoted when it holds a space or tab (the first word ends at the next quote).
void AppendProgramWord(std::u16string& x_line, const ZtChar* word)
{
    bool spaced = false;
    for (const ZtChar* c = word; *c != 0; ++c)
        spaced = spaced || *c == u' ' || *c == u'\t';
    if (spaced) x_line += u'"';
    for (const ZtChar* c = word; *c != 0; ++c)
        x_line += char16_t(*c);
    if (spaced) x_line += u'"';
}

void CloseIfOpen(HANDLE& x_handle)
{
    if (x_handle != nullptr) CloseHandle(x_handle);
    x_handle = nullptr;
}

// Starts the command line with the pipe ends as its standard input and as its standard output and
// error, its console shown or hidden as "hideconsolewindows" says.
bool StartChild(std::u16string line, HANDLE input, HANDLE output, PROCESS_INFORMATION& r_information)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = g_hideConsoleWindows ? SW_HIDE : SW_SHOWNORMAL;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                          &startup, &r_information) != FALSE;
}

// What a shell's pipe reader shares with the command that waits for it.
struct ShellReader
{
    HANDLE pipe;                // the output pipe's read end (owned by the record's read handle)
    ZtSystemFileHandle* output; // the memory writer that collects the output
    HANDLE process;
    bool done;
};

void ShellDone(void* context, bool)
{
    static_cast<ShellReader*>(context)->done = true;
}

// Drains the shell's output pipe into the memory writer until the pipe is empty and the process has
// ended, or the pipe fails; then tells the main thread.
DWORD WINAPI ZtShellPipeReader(LPVOID context)
{
    ShellReader* reader = static_cast<ShellReader*>(context);
    static constexpr DWORD kBufferSize = 16384;
    uint8_t* buffer = new (std::nothrow) uint8_t[kBufferSize];
    while (buffer != nullptr) {
        DWORD available = 0;
        if (!PeekNamedPipe(reader->pipe, nullptr, 0, nullptr, &available, nullptr)) break;
        if (available > 0) {
            DWORD read = 0;
            if (!ReadFile(reader->pipe, buffer, available < kBufferSize ? available : kBufferSize, &read,
                          nullptr) ||
                read == 0)
                break;
            if (!reader->output->Write(buffer, read)) break;
            continue;
        }
        if (WaitForSingleObject(reader->process, 0) == WAIT_OBJECT_0) {
            // Bytes written just before the end are still in the pipe.
            if (PeekNamedPipe(reader->pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0)
                continue;
            break;
        }
        Sleep(100);
    }
    delete[] buffer;
    if (!ZtNotifyPost(ShellDone, reader, false, false, false)) reader->done = true;
    return 0;
}

// The record of the process, or null once it is gone.
ZtProcessRecord* FindRecordOfProcess(HANDLE process)
{
    for (uint16_t i = 0; i < g_processCount; ++i)
        if (g_processes[i].process_handle == process) return &g_processes[i];
    return nullptr;
}

// Closes the output pipe and collector of a shell whose output nobody reads any more: without them
// its record goes with the purge once the child is reaped.
void DropShellOutput(HANDLE process)
{
    ZtProcessRecord* own = FindRecordOfProcess(process);
    if (own == nullptr) return;
    ZtFileClose(own->read_handle);
    ZtFileClose(own->write_handle);
    own->read_handle = own->write_handle = nullptr;
}

// Waits for the shell's reader to finish: on the screen in slices of 0.25 s, or, without one, on the
// reader thread itself. True when the wait was aborted.
bool WaitForShell(ShellReader& reader, HANDLE thread)
{
    while (!reader.done) {
        if (g_screen != nullptr) {
            if (g_screen->Wait(0.25, false, false)) return true;
        } else if (WaitForSingleObject(thread, 250) == WAIT_OBJECT_0) {
            ZtNotifyDispatch(false);
            reader.done = true;
        }
    }
    return false;
}

} // namespace

bool ZtWindowsSystem::Shell(ZtStringRef command, ZtDataRef& r_output, int& r_exit_code)
{
    r_output = nullptr;
    ZtIOPurgeFinishedProcesses();

    HANDLE output_read = nullptr, output_write = nullptr, input_read = nullptr, input_write = nullptr;
    bool failed = !CreatePipe(&output_read, &output_write, nullptr, 0);
    if (!failed && !CreatePipe(&input_read, &input_write, nullptr, 0)) failed = true;

    ZtWideCString wide_shell, wide_command;
    ZtStringRef shell = g_shellCommand;
    bool own_shell = false;
    if (shell == nullptr || ZtStringIsEmpty(shell)) {
        own_shell = ZtStringCreateWithCString("/bin/sh", shell);
        failed = failed || !own_shell;
    }
    std::u16string line;
    if (!failed && wide_shell.Lock(shell) && wide_command.Lock(command)) {
        // The interpreter runs the command text as one argument after its "-c".
        AppendProgramWord(line, wide_shell.chars);
        line += u" -c ";
        AppendQuotedWord(line, wide_command.chars);
    } else {
        failed = true;
    }
    if (own_shell) ZtValueRelease(shell);

    ZtSystemFileHandle* collector = failed ? nullptr : ZtFileCreateMemoryWriter();
    ZtSystemFileHandle* pipe_handle = nullptr;
    if (collector == nullptr) failed = true;
    ShellReader* reader = nullptr;
    HANDLE thread = nullptr;
    ZtProcessRecord record = {};
    if (!failed) {
        pipe_handle = new (std::nothrow) ZtWindowsFileHandle(output_read, true);
        if (pipe_handle == nullptr) failed = true;
    }
    if (!failed) {
        record.mode = kZtProcessModeClosed;
        record.read_handle = pipe_handle;
        record.write_handle = collector;
        ZtNameRef name = nullptr;
        if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("shell"), 5, name))
            failed = true;
        record.name = name;
    }
    PROCESS_INFORMATION information = {};
    if (!failed) {
        if (!StartChild(line, input_read, output_write, information)) failed = true;
    }
    if (!failed) {
        CloseIfOpen(information.hThread);
        record.process_id = information.dwProcessId;
        record.process_handle = information.hProcess;
        reader = new (std::nothrow) ShellReader{output_read, collector, information.hProcess, false};
        if (reader == nullptr || !ZtIOAddProcess(record)) {
            TerminateProcess(information.hProcess, 0);
            CloseHandle(information.hProcess);
            failed = true;
        } else {
            thread = CreateThread(nullptr, 0, ZtShellPipeReader, reader, 0, nullptr);
            if (thread == nullptr) {
                // The record is in the table now: end the child and let the purge remove it.
                TerminateProcess(information.hProcess, 0);
                failed = true;
            } else {
                SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
            }
        }
    }
    // The child holds its own ends; its input is at its end from the start.
    CloseIfOpen(input_read);
    CloseIfOpen(input_write);
    CloseIfOpen(output_write);

    bool in_table = FindRecordOfProcess(information.hProcess) != nullptr && information.hProcess != nullptr;
    if (failed) {
        if (in_table) {
            DropShellOutput(information.hProcess);
        } else {
            if (pipe_handle != nullptr)
                ZtFileClose(pipe_handle);
            else
                CloseIfOpen(output_read);
            if (collector != nullptr) ZtFileClose(collector);
            ZtValueRelease(record.name);
        }
        delete reader;
        ZtSystemSleep(0);
        ZtExecErrors.Add(539, 0, 0, command);
        ZtIOPurgeFinishedProcesses();
        return false;
    }

    bool aborted = WaitForShell(*reader, thread);
    if (aborted) {
        ZtExecErrors.Add(538, 0, 0, command);
        TerminateProcess(information.hProcess, 0);
        // The reader sees the end within one of its sleeps; it must be gone before its data is.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        delete reader;
        DropShellOutput(information.hProcess);
        ZtIOPurgeFinishedProcesses();
        return false;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    delete reader;

    // Reaping clears the record's process handle: find the record first (reaping removes none).
    ZtProcessRecord* own = FindRecordOfProcess(information.hProcess);
    CheckProcesses();
    bool ok = false;
    if (own != nullptr) {
        if (own->process_id == 0) r_exit_code = own->exit_code;
        void* block = nullptr;
        size_t length = 0;
        // Taking the buffer closes the writer.
        uint32_t taken = ZtFileTakeMemoryBuffer(own->write_handle, block, length);
        own->write_handle = nullptr;
        if (taken == 0) {
            ok = ZtDataCreateWithBytesAndRelease(static_cast<uint8_t*>(block), uint32_t(length), r_output);
            if (!ok) ZtMemoryDeallocate(block);
        }
        // Nothing more is read from the pipe: the record goes with the purge.
        ZtFileClose(own->read_handle);
        own->read_handle = nullptr;
    }
    ZtIOPurgeFinishedProcesses();
    return ok;
}

bool ZtWindowsSystem::StartProcess(ZtNameRef name, ZtStringRef arguments, uint32_t mode, bool elevated)
{
    bool reads = mode == kZtProcessModeRead || mode == kZtProcessModeUpdate;
    bool writes = mode == 0 || mode == kZtProcessModeWrite || mode == kZtProcessModeUpdate;
    // The name is a command line of its own: words at blanks, double quotes grouping.
    std::u16string line;
    ZtWideCString wide_name, wide_arguments;
    if (!wide_name.Lock(ZtNameGetString(name))) return false;
    for (const ZtChar* c = wide_name.chars; *c != 0; ++c)
        line += char16_t(*c);
    if (arguments != nullptr && !ZtStringIsEmpty(arguments)) {
        if (!wide_arguments.Lock(arguments)) return false;
        line += u' ';
        AppendQuotedWord(line, wide_arguments.chars);
    }

    HANDLE output_read = nullptr, output_write = nullptr, input_read = nullptr, input_write = nullptr;
    PROCESS_INFORMATION information = {};
    bool started = false, cancelled = false;
    if (elevated) {
        // The elevated copy of the engine starts the child and hands its pipe ends over.
        started = ZtWindowsElevatedStartProcess(line, input_write, output_read, information.hProcess,
                                                information.dwProcessId, cancelled);
    } else {
        started = CreatePipe(&output_read, &output_write, nullptr, 0) &&
                  CreatePipe(&input_read, &input_write, nullptr, 0);
        if (started) started = StartChild(line, input_read, output_write, information);
    }
    // The system error of a failed start outlives the clean-up.
    DWORD start_error = started ? 0 : GetLastError();
    CloseIfOpen(information.hThread);
    CloseIfOpen(input_read);
    CloseIfOpen(output_write);

    ZtProcessRecord record = {};
    record.mode = mode;
    if (started && reads) {
        // The child's output reads ahead: a script reads it a line at a time.
        record.read_handle = new (std::nothrow) ZtWindowsFileHandle(output_read, true, false, true);
        if (record.read_handle == nullptr) started = false;
    }
    if (started && writes) {
        record.write_handle = new (std::nothrow) ZtWindowsFileHandle(input_write, true);
        if (record.write_handle == nullptr) started = false;
    }
    if (started) {
        record.name = static_cast<ZtNameRef>(ZtRetain(name));
        record.process_id = information.dwProcessId;
        record.process_handle = information.hProcess;
        if (!ZtIOAddProcess(record)) {
            ZtValueRelease(record.name);
            started = false;
        }
    }
    if (!started) {
        if (information.hProcess != nullptr) {
            TerminateProcess(information.hProcess, 0);
            CloseHandle(information.hProcess);
        }
        if (record.read_handle != nullptr)
            ZtFileClose(record.read_handle);
        else
            CloseIfOpen(output_read);
        if (record.write_handle != nullptr)
            ZtFileClose(record.write_handle);
        else
            CloseIfOpen(input_write);
        ZtSystemSetResultText(cancelled ? "access denied" : "not opened");
        if (start_error != 0) SetLastError(start_error);
        return false;
    }
    if (!reads) CloseIfOpen(output_read);
    if (!writes) CloseIfOpen(input_write);
    if (g_resultVariable != nullptr) g_resultVariable->Clear();
    return true;
}

void ZtWindowsSystem::CheckProcesses()
{
    for (uint16_t i = 0; i < g_processCount; ++i) {
        ZtProcessRecord& record = g_processes[i];
        if (record.process_handle == nullptr) continue;
        // Output read ahead from the pipe is read before the child counts as ended, so there is no
        // need to ask the system whether it has.
        if (record.read_handle != nullptr && record.read_handle->HoldsInput()) continue;
        if (WaitForSingleObject(record.process_handle, 0) == WAIT_TIMEOUT) continue;
        // Output still in the pipe is read before the child counts as ended.
        if (record.read_handle != nullptr) {
            DWORD available = 0;
            HANDLE pipe = static_cast<HANDLE>(record.read_handle->GetFilePointer());
            if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) return;
        }
        DWORD code = 0;
        if (GetExitCodeProcess(record.process_handle, &code)) record.exit_code = int32_t(code);
        record.process_id = 0;
        CloseIfOpen(record.process_handle);
        ZtSystemSleep(0);
        CloseIfOpen(record.reader_thread);
    }
}

void ZtWindowsSystem::CloseProcess(uint32_t index)
{
    if (index >= g_processCount) return;
    ZtProcessRecord& record = g_processes[index];
    CloseIfOpen(record.reader_thread);
    if (record.read_handle != nullptr) ZtFileClose(record.read_handle);
    if (record.write_handle != nullptr && record.write_handle != record.read_handle)
        ZtFileClose(record.write_handle);
    record.read_handle = nullptr;
    record.write_handle = nullptr;
    record.mode = kZtProcessModeClosed;
}

bool ZtWindowsSystem::KillProcess(int32_t process_id, int32_t signal)
{
    // 0 and negative ids stand for process groups on this host, never for one process.
    if (process_id <= 0 || signal < 0) return false;
    for (uint16_t i = 0; i < g_processCount; ++i) {
        ZtProcessRecord& record = g_processes[i];
        if (record.process_id != uint32_t(process_id)) continue;
        if (signal != SIGKILL) {
            // Any other signal is the child's to handle: it is sent and the reap sees the end.
            return record.process_handle != nullptr && kill(pid_t(process_id), signal) == 0;
        }
        CloseIfOpen(record.reader_thread);
        bool killed = record.process_handle != nullptr && TerminateProcess(record.process_handle, 0);
        if (killed) WaitForSingleObject(record.process_handle, INFINITE);
        record.exit_code = 0;
        record.process_id = 0;
        CloseIfOpen(record.process_handle);
        return killed;
    }
    return kill(pid_t(process_id), signal) == 0;
}

void ZtWindowsSystem::KillAllProcesses()
{
    for (uint16_t i = 0; i < g_processCount; ++i) {
        ZtProcessRecord& record = g_processes[i];
        if ((record.read_handle != nullptr || record.write_handle != nullptr) &&
            record.process_handle != nullptr)
            TerminateProcess(record.process_handle, 0);
    }
    for (uint16_t i = 0; i < g_processCount; ++i)
        CloseIfOpen(g_processes[i].process_handle);
}

namespace {

void ZtWindowsShellOpen(ZtStringRef target)
{
    ZtWideCString wide;
    if (!wide.Lock(target)) return;
    intptr_t code = reinterpret_cast<intptr_t>(
        ShellExecuteW(nullptr, u"open", wide.chars, nullptr, nullptr, SW_SHOWNORMAL));
    if (code > 32) {
        if (g_resultVariable != nullptr) g_resultVariable->Clear();
        return;
    }
    switch (code) {
    case 0:
    case 8:
        ZtSystemSetResultText("no memory");
        break;
    case 2:
    case 3:
    case 5:
    case 11:
    case 26:
        ZtSystemSetResultText("can't open file");
        break;
    case 27:
    case 31:
        ZtSystemSetResultText("no association");
        break;
    case 28:
    case 29:
    case 30:
        ZtSystemSetResultText("request failed");
        break;
    default:
        break;
    }
}

} // namespace

void ZtWindowsSystem::LaunchDocument(ZtStringRef document)
{
    ZtWindowsShellOpen(document);
}

void ZtWindowsSystem::LaunchUrl(ZtStringRef url)
{
    ZtWindowsShellOpen(url);
}

void ZtWindowsSystem::DoAlternateLanguage(ZtStringRef script, ZtStringRef language)
{
    ZtScriptEnvironment* environment = g_screen != nullptr ? g_screen->CreateScriptEnvironment(language) : nullptr;
    if (environment == nullptr) {
        ZtSystemSetResultText("alternate language not found");
        return;
    }
    ZtStringRef result = nullptr;
    if (environment->Run(script, result) && g_resultVariable != nullptr) g_resultVariable->SetValue(result);
    else ZtSystemSetResultText("execution error");
    ZtValueRelease(result);
    environment->Release();
}

bool ZtWindowsSystem::GetAlternateLanguages(ZtProperListRef& r_languages)
{
    // The languages are the programmatic identifiers of the classes registered as script parsers.
    ZtProperListRef languages = nullptr;
    if (!ZtProperListCreateMutable(languages)) return false;
    ICatInformation* categories = nullptr;
    IEnumCLSID* classes = nullptr;
    bool listed = true;
    if (SUCCEEDED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ICatInformation, reinterpret_cast<void**>(&categories))) &&
        SUCCEEDED(categories->EnumClassesOfCategories(1, &CATID_ActiveScriptParse, 0, nullptr, &classes))) {
        CLSID clsid;
        ULONG fetched = 0;
        while (listed && classes->Next(1, &clsid, &fetched) == S_OK && fetched == 1) {
            LPOLESTR id = nullptr;
            if (FAILED(ProgIDFromCLSID(clsid, &id))) continue;
            ZtStringRef name = nullptr;
            listed = ZtStringCreateWithWString(reinterpret_cast<const ZtChar*>(id), name) &&
                     ZtProperListPushElementOntoBack(languages, name);
            ZtValueRelease(name);
            CoTaskMemFree(id);
        }
    }
    if (classes != nullptr) classes->Release();
    if (categories != nullptr) categories->Release();
    if (listed && ZtProperListCopyAndRelease(languages, r_languages)) return true;
    ZtValueRelease(languages);
    return false;
}
