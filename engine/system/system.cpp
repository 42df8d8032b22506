// The front ends of the system interface: forwarders, path front ends, services and folder
// listings. Whole-file loads and saves are in system_files.cpp.

#include "engine/system/system.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

#include "engine/core/cstring_util.h"
#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "engine/system/windows_system.h"

ZtSystemInterface* ZtSystemInstance = nullptr;

namespace {

// The system object that this file made, deleted at the end.
ZtWindowsSystem* s_own_system = nullptr;

ZtWindowsSystem* WindowsSystem()
{
    return dynamic_cast<ZtWindowsSystem*>(ZtSystemInstance);
}

bool Empty(ZtStringRef& r_string)
{
    if (!ZtStringCopy(kZtEmptyString, r_string)) r_string = nullptr;
    return false;
}

// Resolves an engine path and converts it to the native form.
bool NativePath(ZtStringRef path, ZtStringRef& r_native)
{
    r_native = nullptr;
    ZtStringRef resolved = nullptr;
    bool converted =
        ZtSystemResolvePath(path, resolved) && ZtSystemInstance->PathToNative(resolved, r_native);
    ZtValueRelease(resolved);
    return converted;
}

// Calls `operation` with the native form of one engine path.
template <typename Operation> bool WithNativePath(ZtStringRef path, Operation operation)
{
    ZtStringRef native = nullptr;
    bool done = NativePath(path, native) && operation(native);
    ZtValueRelease(native);
    return done;
}

template <typename Operation> bool WithNativePaths(ZtStringRef first, ZtStringRef second, Operation operation)
{
    ZtStringRef native_first = nullptr, native_second = nullptr;
    bool done = NativePath(first, native_first) && NativePath(second, native_second) &&
                operation(native_first, native_second);
    ZtValueRelease(native_first);
    ZtValueRelease(native_second);
    return done;
}

bool SetErrorText(ZtStringRef& r_error, const char* text)
{
    if (!ZtStringCreateWithCString(text, r_error)) r_error = nullptr;
    return true;
}

ZtWindowsSystemServices* WindowsServices()
{
    // Like every front end, this works before start-up has made the system object.
    if (ZtSystemInstance == nullptr) ZtSystemCreate(nullptr);
    if (ZtSystemInstance == nullptr) return nullptr;
    return static_cast<ZtWindowsSystemServices*>(ZtSystemInstance->QueryService(kZtWindowsSystemServicesId));
}

} // namespace

// ---- Creation and end.

bool ZtSystemInitialize(ZtSystemInterface* system)
{
    if (system == nullptr) return false;
    ZtSystemInstance = system;
    if (!system->Initialize()) return false;
    system->SetErrno(errno);
    return true;
}

bool ZtSystemCreate(int* errno_location)
{
    if (ZtSystemInstance != nullptr) return true;
    s_own_system = new (std::nothrow) ZtWindowsSystem;
    if (!ZtSystemInitialize(s_own_system)) {
        delete s_own_system;
        s_own_system = nullptr;
        ZtSystemInstance = nullptr;
        return false;
    }
    if (errno_location != nullptr) ZtSystemInstance->SetErrno(*errno_location);
    return true;
}

void ZtSystemFinalize()
{
    if (ZtSystemInstance == nullptr) return;
    ZtSystemInstance->Finalize();
    if (ZtSystemInstance == s_own_system) {
        delete s_own_system;
        s_own_system = nullptr;
        ZtSystemInstance = nullptr;
    }
}

void ZtSystemSetResultText(const char* text)
{
    if (g_resultVariable == nullptr) return;
    ZtStringRef string = nullptr;
    if (ZtStringCreateWithCString(text, string)) g_resultVariable->SetValue(string);
    ZtValueRelease(string);
}

// The front ends work before start-up has made the system object (tests, early start-up code): the
// first call makes it.
static ZtSystemInterface* System()
{
    if (ZtSystemInstance == nullptr) ZtSystemCreate(nullptr);
    return ZtSystemInstance;
}

// ---- Plain forwarders.

double ZtSystemGetCurrentTime()
{
    return System()->GetCurrentTime();
}

bool ZtSystemPoll(double seconds, int descriptor)
{
    return System()->Poll(seconds, descriptor);
}

void ZtSystemSetAlarm(double seconds)
{
    System()->SetAlarm(seconds);
}

bool ZtSystemTakeAlarm()
{
    System();
    ZtWindowsSystem* system = WindowsSystem();
    return system != nullptr && system->TakeAlarm();
}

void ZtSystemSleep(double seconds)
{
    System()->Sleep(seconds);
}

uint32_t ZtSystemGetProcessId()
{
    return System()->GetProcessId();
}

void ZtSystemGetOperatingSystemVersion(ZtStringRef& r_version)
{
    System()->GetOperatingSystemVersion(r_version);
}

ZtNameRef ZtSystemGetProcessorName()
{
    return System()->GetProcessorName();
}

bool ZtSystemGetProcessor(ZtStringRef& r_processor)
{
    return System()->GetProcessor(r_processor);
}

bool ZtSystemGetAddress(ZtStringRef& r_address)
{
    return System()->GetAddress(r_address);
}

uint32_t ZtSystemSetUmask(uint32_t mask)
{
    return System()->SetUmask(mask);
}

uint32_t ZtSystemGetUmask()
{
    uint32_t mask = System()->SetUmask(0);
    System()->SetUmask(mask);
    return mask;
}

bool ZtSystemGetDrives(ZtStringRef& r_drives)
{
    return System()->GetDrives(r_drives);
}

bool ZtSystemGetDriverNames(ZtStringRef& r_names)
{
    return System()->GetDriverNames(r_names);
}

double ZtSystemGetFreeDiskSpace()
{
    return System()->GetFreeDiskSpace();
}

bool ZtSystemPathToNative(ZtStringRef path, ZtStringRef& r_native)
{
    return System()->PathToNative(path, r_native);
}

bool ZtSystemPathFromNative(ZtStringRef native, ZtStringRef& r_path)
{
    return System()->PathFromNative(native, r_path);
}

bool ZtSystemGetTemporaryFileName(ZtStringRef& r_path)
{
    return System()->GetTemporaryFileName(r_path);
}

ZtSystemFileHandle* ZtSystemOpenNativeFile(ZtStringRef path, uint32_t mode)
{
    return System()->OpenFile(path, mode);
}

bool ZtSystemStartProcess(ZtNameRef name, ZtStringRef arguments, uint32_t mode, bool elevated)
{
    return System()->StartProcess(name, arguments, mode, elevated);
}

void ZtSystemCloseProcess(uint32_t index)
{
    System()->CloseProcess(index);
}

void ZtSystemCheckProcesses()
{
    System()->CheckProcesses();
}

bool ZtSystemKillProcess(int32_t process_id, int32_t signal)
{
    return System()->KillProcess(process_id, signal);
}

void ZtSystemKillAllProcesses()
{
    System()->KillAllProcesses();
}

bool ZtSystemConvertCodePageToUnicode(uint32_t code_page, const void* source, uint32_t source_length,
                                      void* destination, uint32_t& x_capacity, uint32_t& r_produced)
{
    return System()->ConvertCodePageToUnicode(code_page, source, source_length, destination, x_capacity,
                                              r_produced);
}

bool ZtSystemGetDnsServers(ZtProperListRef& r_servers)
{
    return System()->GetDnsServers(r_servers);
}

bool ZtSystemIsInteractiveConsole(int descriptor)
{
    return System()->IsInteractiveConsole(descriptor);
}

void ZtSystemLaunchDocument(ZtStringRef document)
{
    System()->LaunchDocument(document);
}

void ZtSystemLaunchUrl(ZtStringRef url)
{
    System()->LaunchUrl(url);
}

void ZtSystemDoAlternateLanguage(ZtStringRef script, ZtStringRef language)
{
    System()->DoAlternateLanguage(script, language);
}

bool ZtSystemGetAlternateLanguages(ZtProperListRef& r_languages)
{
    return System()->GetAlternateLanguages(r_languages);
}

void ZtSystemSetErrno(int value)
{
    System()->SetErrno(value);
}

int ZtSystemGetErrno()
{
    return System()->GetErrno();
}

uint32_t ZtSystemGetSystemError()
{
    return System()->GetSystemError();
}

bool ZtSystemIsNan(double number)
{
    return std::isnan(number);
}

bool ZtSystemGetEnv(ZtStringRef name, ZtStringRef& r_value)
{
    return System()->GetEnv(name, r_value);
}

bool ZtSystemSetEnv(ZtStringRef name, ZtStringRef value)
{
    return System()->SetEnv(name, value);
}

bool ZtSystemUnsetEnv(ZtStringRef name)
{
    return System()->SetEnv(name, nullptr);
}

void* ZtSystemLoadModule(ZtStringRef path)
{
    if (path == nullptr || ZtStringGetLength(path) == 0) return nullptr;
    uint32_t slash;
    // A bare name is left to the system's library search; a path is resolved first.
    if (!ZtStringFirstIndexOfChar(path, '/', 0, kZtStringOptionCompareExact, slash)) {
        ZtStringRef native = nullptr;
        void* module = System()->PathToNative(path, native) ? ZtSystemInstance->LoadModule(native) : nullptr;
        ZtValueRelease(native);
        return module;
    }
    void* module = nullptr;
    WithNativePath(
        path, [&](ZtStringRef native) { return (module = ZtSystemInstance->LoadModule(native)) != nullptr; });
    return module;
}

void* ZtSystemResolveModuleSymbol(void* module, const char* name)
{
    ZtStringRef symbol = nullptr;
    if (name == nullptr || !ZtStringCreateWithCString(name, symbol)) return nullptr;
    void* address = System()->ResolveModuleSymbol(module, symbol);
    ZtValueRelease(symbol);
    return address;
}

void ZtSystemUnloadModule(void* module)
{
    System()->UnloadModule(module);
}

uint32_t ZtSystemConvertTextByCharset(const void* source, uint32_t source_length, void* destination,
                                      uint32_t destination_capacity, uint32_t from_charset,
                                      uint32_t to_charset)
{
    return System()->ConvertTextByCharset(source, source_length, destination, destination_capacity,
                                          from_charset, to_charset);
}

// ---- Front ends with engine paths.

bool ZtSystemCreateFolder(ZtStringRef path)
{
    return WithNativePath(path, [](ZtStringRef native) { return System()->CreateFolder(native); });
}

bool ZtSystemDeleteFolder(ZtStringRef path)
{
    return WithNativePath(path, [](ZtStringRef native) { return System()->DeleteFolder(native); });
}

bool ZtSystemDeleteFile(ZtStringRef path)
{
    return WithNativePath(path, [](ZtStringRef native) { return System()->DeleteFile(native); });
}

bool ZtSystemRenameFile(ZtStringRef old_path, ZtStringRef new_path)
{
    return WithNativePaths(old_path, new_path, [](ZtStringRef from, ZtStringRef to) {
        return System()->RenameFileOrFolder(from, to);
    });
}

bool ZtSystemBackupFile(ZtStringRef path, ZtStringRef backup_path)
{
    return WithNativePaths(path, backup_path,
                           [](ZtStringRef from, ZtStringRef to) { return System()->BackupFile(from, to); });
}

bool ZtSystemUnbackupFile(ZtStringRef backup_path, ZtStringRef path)
{
    return WithNativePaths(backup_path, path,
                           [](ZtStringRef from, ZtStringRef to) { return System()->UnbackupFile(from, to); });
}

bool ZtSystemCreateAlias(ZtStringRef target, ZtStringRef alias)
{
    return WithNativePaths(target, alias,
                           [](ZtStringRef to, ZtStringRef link) { return System()->CreateAlias(to, link); });
}

bool ZtSystemResolveAlias(ZtStringRef alias, ZtStringRef& r_target)
{
    r_target = nullptr;
    if (WithNativePath(alias, [&](ZtStringRef native) { return System()->ResolveAlias(native, r_target); }))
        return true;
    if (r_target == nullptr) Empty(r_target);
    return false;
}

bool ZtSystemSetCurrentFolder(ZtStringRef path)
{
    return WithNativePath(path, [](ZtStringRef native) { return System()->SetCurrentFolder(native); });
}

bool ZtSystemChangePermissions(ZtStringRef path, uint32_t permissions)
{
    return WithNativePath(
        path, [&](ZtStringRef native) { return System()->ChangePermissions(native, permissions); });
}

bool ZtSystemIsFolderOrReadOnly(ZtStringRef path)
{
    return WithNativePath(path, [](ZtStringRef native) { return System()->IsFolderOrReadOnly(native); });
}

static bool PathFrontEnd(ZtStringRef path, ZtStringRef& r_path, bool long_form)
{
    r_path = nullptr;
    ZtStringRef native_result = nullptr;
    bool done = WithNativePath(path, [&](ZtStringRef native) {
        return long_form ? System()->LongFilePath(native, native_result)
                         : System()->ShortFilePath(native, native_result);
    });
    done = done && ZtSystemInstance->PathFromNative(native_result, r_path);
    ZtValueRelease(native_result);
    if (!done) {
        ZtValueRelease(r_path);
        return Empty(r_path);
    }
    return true;
}

bool ZtSystemLongFilePath(ZtStringRef path, ZtStringRef& r_path)
{
    return PathFrontEnd(path, r_path, true);
}

bool ZtSystemShortFilePath(ZtStringRef path, ZtStringRef& r_path)
{
    return PathFrontEnd(path, r_path, false);
}

bool ZtSystemExists(ZtStringRef path, bool file)
{
    if (path == nullptr || ZtStringGetLength(path) == 0) return false;
    return WithNativePath(path, [&](ZtStringRef native) {
        return file ? System()->FileExists(native) : System()->FolderExists(native);
    });
}

// ---- Other front ends.

bool ZtSystemResolvePath(ZtStringRef path, ZtStringRef& r_path)
{
    r_path = nullptr;
    ZtStringRef native = nullptr, absolute = nullptr, engine = nullptr;
    bool done = System()->PathToNative(path != nullptr ? path : kZtEmptyString, native) &&
                ZtSystemInstance->ResolveNativePath(native, absolute) &&
                ZtSystemInstance->PathFromNative(absolute, engine) && ZtUtilResolvePath(engine, r_path);
    ZtValueRelease(native);
    ZtValueRelease(absolute);
    ZtValueRelease(engine);
    if (!done) {
        ZtValueRelease(r_path);
        return Empty(r_path);
    }
    return true;
}

bool ZtSystemGetCurrentFolder(ZtStringRef& r_path)
{
    r_path = nullptr;
    ZtStringRef native = nullptr;
    bool done = System()->GetCurrentFolder(native) && ZtSystemInstance->PathFromNative(native, r_path);
    ZtValueRelease(native);
    if (!done) {
        ZtValueRelease(r_path);
        return Empty(r_path);
    }
    return true;
}

bool ZtSystemGetStandardFolder(ZtStringRef name, ZtStringRef& r_path)
{
    r_path = nullptr;
    ZtStringRef native = nullptr;
    bool done = System()->GetStandardFolder(name, native) && ZtSystemInstance->PathFromNative(native, r_path);
    ZtValueRelease(native);
    if (!done) {
        ZtValueRelease(r_path);
        return Empty(r_path);
    }
    return true;
}

bool ZtSystemGetResourcesFolder(bool resources, ZtStringRef& r_path)
{
    if (resources) return ZtSystemGetStandardFolder(ZtSTR("resources"), r_path);
    // The folder of the default stack's file, or of its main stack's when it was never saved itself.
    ZtStringRef file = kZtEmptyString;
    if (g_defaultStack != nullptr) {
        file = g_defaultStack->GetFileName();
        if (ZtStringIsEmpty(file)) file = g_defaultStack->GetMainStack()->GetFileName();
    }
    uint32_t slash = 0;
    bool found = ZtStringLastIndexOfChar(file, '/', UINT32_MAX, kZtStringOptionCompareExact, slash);
    if (found ? ZtStringCopySubstring(file, ZtRangeMake(0, slash), r_path) : ZtStringCopy(kZtEmptyString, r_path))
        return true;
    return Empty(r_path);
}

bool ZtSystemGetExecutablePath(ZtStringRef& r_path)
{
    if (System()->GetExecutablePath(r_path)) return true;
    return Empty(r_path);
}

ZtSystemFileHandle* ZtSystemOpenFile(ZtStringRef path, uint32_t mode, bool may_map, bool mapped,
                                     int64_t start_offset)
{
    ZtStringRef native = nullptr;
    if (!NativePath(path, native)) {
        ZtValueRelease(native);
        return nullptr;
    }
    ZtSystemFileHandle* handle =
        mapped ? ZtSystemInstance->OpenFileMapped(native, mode)
               : ZtSystemInstance->OpenFileWithMapping(native, mode, may_map && g_mmapStackFiles);
    ZtValueRelease(native);
    if (handle == nullptr) return nullptr;
    bool placed = mode == kZtFileOpenAppend ? handle->Seek(0, kZtFileSeekFromEnd)
                  : start_offset != 0       ? handle->Seek(start_offset, kZtFileSeekFromStart)
                                            : true;
    if (!placed) {
        handle->Close();
        return nullptr;
    }
    return handle;
}

ZtSystemFileHandle* ZtSystemOpenStdFile(int32_t id)
{
    return System()->OpenStdFile(id);
}

uint32_t ZtSystemShell(ZtStringRef command, ZtStringRef& r_output)
{
    r_output = nullptr;
    ZtDataRef output = nullptr;
    int exit_code = 0;
    if (!System()->Shell(command, output, exit_code)) {
        ZtValueRelease(output);
        Empty(r_output);
        return 2;
    }
    if (g_resultVariable != nullptr) {
        if (exit_code != 0) {
            ZtNumberRef number = nullptr;
            if (ZtNumberCreateWithInteger(exit_code, number)) g_resultVariable->SetValue(number);
            ZtValueRelease(number);
        } else {
            g_resultVariable->Clear();
        }
    }
    ZtStringRef text = nullptr;
    bool made =
        output != nullptr
            ? ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(ZtDataGetBytePtr(output)),
                                            ZtDataGetLength(output), text)
            : ZtStringCopy(kZtEmptyString, text);
    ZtValueRelease(output);
    if (!made || !ZtTextNormalizeLineEndingsAndRelease(text, r_output)) {
        if (made) ZtValueRelease(text);
        Empty(r_output);
    }
    return 0;
}

namespace {

struct ListingContext
{
    ZtStringRef list;
    bool files;
    bool detailed;
    bool ok;
};

bool AppendEntry(void* a_context, const ZtFolderEntry& entry)
{
    ListingContext* context = static_cast<ListingContext*>(a_context);
    if (!ZtSystemAppendFolderEntry(context->list, entry, context->files, context->detailed))
        context->ok = false;
    return true;
}

} // namespace

bool ZtSystemAppendFolderEntry(ZtStringRef list, const ZtFolderEntry& entry, bool files, bool detailed)
{
    if (ZtStringIsEqualToCString(entry.name, "..", kZtStringOptionCompareExact)) return true;
    if (entry.is_folder == files) return true;
    bool first = ZtStringGetLength(list) == 0;
    if (!first && !ZtStringAppendChar(list, '\n')) return false;
    if (!detailed) return ZtStringAppend(list, entry.name);
    ZtStringRef normalized = nullptr;
    if (!ZtStringNormalizedCopyNFC(entry.name, normalized)) return false;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    bool encoded = ZtUtilUrlEncode(normalized, false, bytes, length);
    ZtValueRelease(normalized);
    if (!encoded) return false;
    ZtStringRef name = nullptr;
    bool made = ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes), length, name);
    ZtMemoryDeallocate(bytes);
    if (!made) return false;
    bool appended = ZtStringAppendFormat(list, "%@,%lld,,%ld,%ld,%ld,,,,%03o,", name, (long long)entry.size,
                                         long(entry.creation_time), long(entry.modification_time),
                                         long(entry.access_time), unsigned(entry.permissions & 0777));
    ZtValueRelease(name);
    return appended;
}

bool ZtSystemListFolderEntries(bool files, bool detailed, ZtStringRef& r_list)
{
    r_list = nullptr;
    ZtStringRef list = nullptr;
    if (!ZtStringCreateMutable(0, list)) return Empty(r_list);
    // Folders begin with "..", which lets a script go up from anywhere.
    if (!files && !ZtStringAppendNativeChars(list, reinterpret_cast<const ZtNativeChar*>(".."), 2)) {
        ZtValueRelease(list);
        return Empty(r_list);
    }
    ListingContext context = {list, files, detailed, true};
    bool listed = System()->ListFolderEntries(nullptr, AppendEntry, &context) && context.ok;
    if (listed && ZtStringCopyAndRelease(list, r_list)) return true;
    // The copy consumes the list only when it succeeds.
    ZtValueRelease(list);
    return Empty(r_list);
}

// ---- Services.

bool ZtSystemQueryRegistry(ZtStringRef key, ZtValueRef& r_value, ZtStringRef& r_type, ZtStringRef& r_error)
{
    r_value = nullptr;
    r_type = nullptr;
    r_error = nullptr;
    ZtWindowsSystemServices* services = WindowsServices();
    if (services == nullptr) return SetErrorText(r_error, "not supported");
    return services->QueryRegistry(key, r_value, r_type, r_error);
}

bool ZtSystemSetRegistry(ZtStringRef key, ZtValueRef value, ZtStringRef type, ZtStringRef& r_error)
{
    r_error = nullptr;
    ZtWindowsSystemServices* services = WindowsServices();
    if (services == nullptr) return SetErrorText(r_error, "not supported");
    return services->SetRegistry(key, value, type, r_error);
}

bool ZtSystemDeleteRegistry(ZtStringRef key, ZtStringRef& r_error)
{
    r_error = nullptr;
    ZtWindowsSystemServices* services = WindowsServices();
    if (services == nullptr) return SetErrorText(r_error, "not supported");
    return services->DeleteRegistryKey(key, r_error);
}

bool ZtSystemListRegistry(ZtStringRef key, ZtStringRef& r_list, ZtStringRef& r_error)
{
    r_list = nullptr;
    r_error = nullptr;
    ZtWindowsSystemServices* services = WindowsServices();
    if (services == nullptr) return SetErrorText(r_error, "not supported");
    return services->ListRegistryKeys(key, r_list, r_error);
}

bool ZtSystemMciSendString(ZtStringRef command, ZtStringRef& r_reply, ZtStringRef& r_error)
{
    r_reply = nullptr;
    r_error = nullptr;
    ZtWindowsSystemServices* services = WindowsServices();
    if (services == nullptr) return SetErrorText(r_error, "not supported");
    bool error = false;
    bool sent = services->MciSendString(command, r_reply, error);
    if (error && r_error == nullptr) SetErrorText(r_error, "error");
    return sent;
}

void ZtSystemResetTime()
{
    if (ZtWindowsSystemServices* services = WindowsServices()) services->ResetTime();
}

void ZtSystemSendToProgram()
{
    ZtSystemSetResultText("not supported");
}

void ZtSystemReply()
{
    ZtSystemSetResultText("not supported");
}

void ZtSystemRequest()
{
    ZtSystemSetResultText("not supported");
}

void ZtSystemRequestFromProgram()
{
    ZtSystemSetResultText("not supported");
}

void ZtSystemSetProcessType()
{
    ZtSystemSetResultText("not supported");
}

void ZtSystemGetProcessType()
{
    ZtSystemSetResultText("not supported");
}

void ZtSystemLoadResourceFile()
{
    ZtSystemSetResultText("not supported");
}

void ZtSystemSaveResourceFile()
{
    ZtSystemSetResultText("not supported");
}

bool ZtSystemSetResource(ZtStringRef& r_error)
{
    return SetErrorText(r_error, "not supported");
}

bool ZtSystemGetResource(ZtStringRef& r_error)
{
    return SetErrorText(r_error, "not supported");
}

bool ZtSystemCopyResource(ZtStringRef& r_error)
{
    return SetErrorText(r_error, "not supported");
}

bool ZtSystemDeleteResource(ZtStringRef& r_error)
{
    return SetErrorText(r_error, "not supported");
}

bool ZtSystemGetResources(ZtStringRef& r_error)
{
    return SetErrorText(r_error, "not supported");
}

void ZtSystemCopyResourceFork() {}
