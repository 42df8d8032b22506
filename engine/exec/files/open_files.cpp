// The Files module: opening and closing files, drivers and processes by name, launching programs,
// killing processes, existence tests and the lists of open files and processes.

#include <cmath>
#include <cstdint>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/files.h"
#include "engine/script/exec_context.h"
#include "engine/system/io_tables.h"
#include "engine/system/secure_mode.h"
#include "engine/system/system.h"
#include "engine/system/system_interface.h"

namespace {

// The process test and the kill signal wait this long, this often, for a killed process to end.
constexpr int kKillWaits = 19;
constexpr double kKillWaitSeconds = 0.05;

bool DiskAllowed(ZtExecContext& context)
{
    if (ZtSecureModeCanAccessDisk()) return true;
    context.Throw(679);
    return false;
}

bool ProcessesAllowed(ZtExecContext& context)
{
    if ((g_secureModeFlags & kZtSecureModeProcess) == 0) return true;
    context.Throw(681);
    return false;
}

// The encoding a text open gives a file: its byte order mark, read before the open truncates it.
uint32_t ProbeEncoding(ZtNameRef name)
{
    ZtSystemFileHandle* probe = ZtSystemOpenFile(ZtNameGetString(name), kZtFileOpenRead, true, false, 0);
    if (probe == nullptr) return kZtFileEncodingNative;
    uint32_t encoding = ZtFileDetectByteOrderMark(probe);
    ZtFileClose(probe);
    return encoding;
}

// Waits one short slice without dispatching: true when the user aborted.
bool WaitSlice(double seconds)
{
    if (g_screen != nullptr) return g_screen->Wait(seconds, false, false);
    ZtSystemSleep(seconds);
    return false;
}

// Appends the line of entry `index` to a list being built (a mutable string).
bool AppendLine(ZtStringRef list, uint16_t index, ZtStringRef line)
{
    if (index != 0 && !ZtStringAppendChar(list, '\n')) return false;
    return ZtStringAppend(list, line);
}

// Ends a list: out of memory leaves status 0 without an error entry.
void FinishList(ZtExecContext& context, bool made, ZtStringRef list, ZtStringRef& r_result)
{
    if (made && ZtStringCopyAndRelease(list, r_result)) return;
    ZtValueRelease(list);
    r_result = nullptr;
    context.SetStatus(kZtExecStatusError);
}

} // namespace

// ---- Opening.

void ZtFilesExecPerformOpenFile(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding,
                                bool is_device)
{
    if (!DiskAllowed(context)) return;
    ZtIOCloseOpenFile(name);

    if (encoding == kZtFileEncodingText)
        encoding = is_device ? uint32_t(kZtFileEncodingNative) : ProbeEncoding(name);

    uint32_t system_mode;
    bool may_map = false;
    switch (mode) {
    case kZtOpenModeAppend:
        system_mode = kZtFileOpenAppend;
        break;
    case kZtOpenModeRead:
        system_mode = kZtFileOpenRead;
        may_map = !is_device;
        break;
    case kZtOpenModeWrite:
        system_mode = kZtFileOpenWrite;
        break;
    case kZtOpenModeUpdate:
        system_mode = kZtFileOpenUpdate;
        break;
    default:
        context.SetTheResultToCString("can't open that file");
        return;
    }
    ZtSystemFileHandle* stream = ZtSystemOpenFile(ZtNameGetString(name), system_mode, may_map, false, 0);
    if (stream == nullptr) {
        context.SetTheResultToCString("can't open that file");
        return;
    }
    ZtOpenFileRecord record = {};
    record.name = static_cast<ZtNameRef>(ZtRetain(name));
    record.mode = mode;
    record.encoding = ZtFileEncoding(encoding);
    record.input = mode == kZtOpenModeRead || mode == kZtOpenModeUpdate ? stream : nullptr;
    record.output = mode != kZtOpenModeRead ? stream : nullptr;
    if (!ZtIOAddOpenFile(record)) {
        ZtValueRelease(record.name);
        ZtFileClose(stream);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    context.SetTheResultToEmpty();
}

void ZtFilesExecOpenFile(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    ZtFilesExecPerformOpenFile(context, name, mode, encoding, false);
}

void ZtFilesExecOpenDriver(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    ZtFilesExecPerformOpenFile(context, name, mode, encoding, true);
}

void ZtFilesExecPerformOpenProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding,
                                   bool elevated)
{
    if (!ProcessesAllowed(context)) return;
    uint16_t index;
    if (ZtIOLookupProcess(name, index)) {
        context.SetTheResultToCString("process is already open");
        return;
    }
    // The system layer reports its own failures ("not opened", "access denied") in "the result".
    ZtSystemStartProcess(name, nullptr, mode, elevated);
    if (ZtIOLookupProcess(name, index))
        g_processes[index].encoding =
            encoding == kZtFileEncodingText ? kZtFileEncodingNative : ZtFileEncoding(encoding);
}

void ZtFilesExecOpenProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    ZtFilesExecPerformOpenProcess(context, name, mode, encoding, false);
}

void ZtFilesExecOpenElevatedProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding)
{
    ZtFilesExecPerformOpenProcess(context, name, mode, encoding, true);
}

void ZtFilesExecLaunchApp(ZtExecContext& context, ZtNameRef program, ZtStringRef document)
{
    if (!ProcessesAllowed(context)) return;
    uint16_t index;
    if (ZtIOLookupProcess(program, index)) {
        context.SetTheResultToCString("process is already open");
        return;
    }
    ZtSystemStartProcess(program, document != nullptr ? document : kZtEmptyString, kZtOpenModeNeither, false);
}

// ---- Closing.

void ZtFilesExecPerformCloseFile(ZtExecContext& context, ZtNameRef name)
{
    if (ZtIOCloseOpenFile(name))
        context.SetTheResultToEmpty();
    else
        context.SetTheResultToCString("file is not open");
}

void ZtFilesExecCloseFile(ZtExecContext& context, ZtNameRef name)
{
    ZtFilesExecPerformCloseFile(context, name);
}

void ZtFilesExecCloseDriver(ZtExecContext& context, ZtNameRef name)
{
    ZtFilesExecPerformCloseFile(context, name);
}

void ZtFilesExecCloseProcess(ZtExecContext& context, ZtNameRef name)
{
    uint16_t index;
    if (!ZtIOLookupProcess(name, index)) {
        context.SetTheResultToCString("process is not open");
        return;
    }
    ZtSystemCloseProcess(index);
    context.SetTheResultToEmpty();
}

// ---- Killing.

int32_t ZtFilesLookupSignal(ZtStringRef name)
{
    static const struct
    {
        const char* name;
        int32_t number;
    } kSignals[] = {{"xfsz", 1}};
    for (const auto& signal : kSignals)
        if (ZtStringIsEqualToCString(name, signal.name, kZtStringOptionCompareCaseless)) return signal.number;
    return 15;
}

int32_t ZtFilesParseSignal(ZtStringRef text)
{
    if (text == nullptr) return 15;
    double number = 0;
    if (!ZtTypeConvertStringToReal(text, number, false) || !std::isfinite(number)) return ZtFilesLookupSignal(text);
    double magnitude = std::trunc(std::fabs(number));
    return magnitude > double(INT32_MAX) ? INT32_MAX : int32_t(magnitude);
}

bool ZtFilesParseProcessId(ZtStringRef text, int32_t& r_id)
{
    uint32_t length = ZtStringGetLength(text);
    if (length == 0) return false;
    uint64_t number = 0;
    for (uint32_t i = 0; i < length; ++i) {
        ZtChar c = ZtStringGetCharAtIndex(text, i);
        if (c < '0' || c > '9') return false;
        number = number * 10 + uint64_t(c - '0');
        // Ids from 2^31 up would reach the host as negative numbers, which stand for process groups
        // (and -1 for every process of the user): they name no process.
        if (number > uint64_t(INT32_MAX)) return false;
    }
    if (number == 0) return false;
    r_id = int32_t(number);
    return true;
}

void ZtFilesExecKillProcess(ZtExecContext& context, ZtNameRef name, ZtStringRef signal_text)
{
    if (!ProcessesAllowed(context)) return;
    int32_t signal = ZtFilesParseSignal(signal_text);

    uint16_t index;
    if (!ZtIOLookupProcess(name, index)) {
        // Any other process by its id, never the engine itself.
        int32_t id = 0;
        if (ZtFilesParseProcessId(ZtNameGetString(name), id) && uint32_t(id) != ZtSystemGetProcessId())
            ZtSystemKillProcess(id, signal);
        return;
    }

    bool waits = signal == 15 || signal == 9;
    if (waits) ZtSystemCloseProcess(index);
    ZtSystemKillProcess(int32_t(g_processes[index].process_id), signal);
    if (!waits) return;

    for (int turn = 0; turn < kKillWaits; ++turn) {
        ZtSystemCheckProcesses();
        if (!ZtIOFindRecordByName(g_processes, g_processCount, name, index) || g_processes[index].process_id == 0) {
            ZtIOPurgeFinishedProcesses();
            return;
        }
        if (WaitSlice(kKillWaitSeconds)) {
            context.Throw(538);
            return;
        }
    }
    ZtSystemCheckProcesses();
    if (ZtIOFindRecordByName(g_processes, g_processCount, name, index) && g_processes[index].process_id != 0) {
        context.SetTheResultToCString("process didn't die");
        g_processes[index].process_id = 0;
    }
    ZtIOPurgeFinishedProcesses();
}

// ---- Existence tests.

void ZtFilesEvalThereIsAFile(ZtExecContext& context, ZtStringRef path, bool& r_result)
{
    r_result = false;
    if (!DiskAllowed(context)) return;
    r_result = ZtSystemExists(path, true);
}

void ZtFilesEvalThereIsNotAFile(ZtExecContext& context, ZtStringRef path, bool& r_result)
{
    ZtFilesEvalThereIsAFile(context, path, r_result);
    r_result = !r_result;
}

void ZtFilesEvalThereIsAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result)
{
    r_result = false;
    if (!DiskAllowed(context)) return;
    r_result = ZtSystemExists(path, false);
}

void ZtFilesEvalThereIsNotAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result)
{
    ZtFilesEvalThereIsAFolder(context, path, r_result);
    r_result = !r_result;
}

void ZtFilesEvalThereIsAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result)
{
    r_result = false;
    if (!ProcessesAllowed(context)) return;
    ZtNameRef process_name = nullptr;
    if (!ZtNameCreate(name, process_name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    uint16_t index;
    r_result = ZtIOLookupProcess(process_name, index);
    ZtValueRelease(process_name);
}

void ZtFilesEvalThereIsNotAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result)
{
    ZtFilesEvalThereIsAProcess(context, name, r_result);
    if (context.GetStatus() != kZtExecStatusError) r_result = !r_result;
}

// ---- Lists.

void ZtFilesEvalOpenFiles(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtStringRef list = nullptr;
    bool made = ZtStringCreateMutable(0, list);
    for (uint16_t i = 0; made && i < g_openFileCount; ++i)
        made = AppendLine(list, i, ZtNameGetString(g_openFiles[i].name));
    FinishList(context, made, list, r_result);
}

void ZtFilesEvalOpenProcesses(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtIOPurgeFinishedProcesses();
    ZtStringRef list = nullptr;
    bool made = ZtStringCreateMutable(0, list);
    for (uint16_t i = 0; made && i < g_processCount; ++i)
        made = AppendLine(list, i, ZtNameGetString(g_processes[i].name));
    FinishList(context, made, list, r_result);
}

void ZtFilesEvalOpenProcessesIds(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtIOPurgeFinishedProcesses();
    ZtStringRef list = nullptr;
    bool made = ZtStringCreateMutable(0, list);
    for (uint16_t i = 0; made && i < g_processCount; ++i)
        made = (i == 0 || ZtStringAppendChar(list, '\n')) &&
               ZtStringAppendFormat(list, "%u", unsigned(g_processes[i].process_id));
    FinishList(context, made, list, r_result);
}
