// The Files module: operations on the file system itself (folders, shortcuts, deleting and
// renaming, listings, special folders, paths, drives, disk space, temporary names) and the global
// settings of files and processes. Each is a secure-mode check, one system call and a report.

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/exec/files.h"
#include "engine/exec/files/folder_listing.h"
#include "engine/script/exec_context.h"
#include "engine/system/io_tables.h"
#include "engine/system/secure_mode.h"
#include "engine/system/system.h"

namespace {

// The settings this module keeps itself, made on first use.
ZtStringRef s_file_type = nullptr;
ZtStringRef s_serial_control = nullptr;

bool DiskAllowed(ZtExecContext& context)
{
    if (ZtSecureModeCanAccessDisk()) return true;
    context.Throw(679);
    return false;
}

// Lack of memory, or a failing listing of a property form: the script stops without an error entry.
void Stop(ZtExecContext& context)
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    context.SetStatus(kZtExecStatusError);
}

void Report(ZtExecContext& context, bool done, const char* failure)
{
    if (done)
        context.SetTheResultToEmpty();
    else
        context.SetTheResultToCString(failure);
}

void GiveEmpty(ZtStringRef& r_value)
{
    r_value = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
}

// A path answer: on failure the path is empty and "the result" gets `failure` (when given).
void GivePath(ZtExecContext& context, bool done, ZtStringRef& x_path, const char* failure)
{
    if (done && x_path != nullptr) return;
    ZtValueRelease(x_path);
    GiveEmpty(x_path);
    if (failure != nullptr) context.SetTheResultToCString(failure);
}

// A listing of the current folder. `strict` (the property forms) stops on failure; the functions
// answer empty text.
void List(ZtExecContext& context, bool files, bool detailed, bool strict, ZtStringRef& r_list)
{
    r_list = nullptr;
    if (!DiskAllowed(context)) return;
    if (ZtSystemListFolderEntries(files, detailed, r_list) && r_list != nullptr) return;
    ZtValueRelease(r_list);
    r_list = nullptr;
    if (strict) {
        Stop(context);
        return;
    }
    GiveEmpty(r_list);
}

void StandardFolder(ZtExecContext& context, const char* name, ZtStringRef& r_value)
{
    r_value = nullptr;
    ZtStringRef folder = nullptr;
    if (!ZtStringCreateWithCString(name, folder)) {
        Stop(context);
        return;
    }
    bool found = ZtSystemGetStandardFolder(folder, r_value);
    ZtValueRelease(folder);
    GivePath(context, found, r_value, nullptr);
    context.SetTheResultToEmpty();
}

// Replaces a kept string setting (the old value released).
void Replace(ZtStringRef& x_setting, ZtStringRef value)
{
    ZtStringRef copy = nullptr;
    if (!ZtStringCopy(value != nullptr ? value : kZtEmptyString, copy)) return;
    ZtValueRelease(x_setting);
    x_setting = copy;
}

void GiveSetting(ZtStringRef& x_setting, const char* initial, ZtStringRef& r_value)
{
    if (x_setting == nullptr && !ZtStringCreateWithCString(initial, x_setting)) x_setting = nullptr;
    r_value = static_cast<ZtStringRef>(ZtRetain(x_setting != nullptr ? x_setting : kZtEmptyString));
}

} // namespace

// ---- Changes.

void ZtFilesExecCreateFolder(ZtExecContext& context, ZtStringRef path)
{
    if (!DiskAllowed(context)) return;
    Report(context, ZtSystemCreateFolder(path), "can't create that directory");
}

void ZtFilesExecCreateAlias(ZtExecContext& context, ZtStringRef target, ZtStringRef alias)
{
    if (!DiskAllowed(context)) return;
    Report(context, ZtSystemCreateAlias(target, alias), "can't create that alias");
}

void ZtFilesExecDeleteFile(ZtExecContext& context, ZtStringRef path)
{
    if (!DiskAllowed(context)) return;
    bool done = false;
    if (ZtSystemExists(path, true)) {
        ZtNameRef name = nullptr;
        if (!ZtNameCreate(path, name)) {
            Stop(context);
            return;
        }
        ZtIOCloseOpenFile(name);
        ZtValueRelease(name);
        done = ZtSystemDeleteFile(path);
    } else if (ZtSystemExists(path, false)) {
        done = ZtSystemDeleteFolder(path);
    }
    Report(context, done, "can't delete that file");
}

void ZtFilesExecRename(ZtExecContext& context, ZtStringRef old_path, ZtStringRef new_path)
{
    if (!DiskAllowed(context)) return;
    Report(context, ZtSystemRenameFile(old_path, new_path), "can't rename file");
}

// ---- Paths.

void ZtFilesEvalAliasReference(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!DiskAllowed(context)) return;
    bool found = ZtSystemResolveAlias(path, r_result);
    if (found) context.SetTheResultToEmpty();
    GivePath(context, found, r_result, found ? nullptr : "can't get");
}

void ZtFilesEvalLongFilePath(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!DiskAllowed(context)) return;
    bool found = ZtSystemLongFilePath(path, r_result);
    if (found) context.SetTheResultToEmpty();
    GivePath(context, found, r_result, "can't get");
}

void ZtFilesEvalShortFilePath(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!DiskAllowed(context)) return;
    bool found = ZtSystemShortFilePath(path, r_result);
    if (found) context.SetTheResultToEmpty();
    GivePath(context, found, r_result, "can't get");
}

void ZtFilesEvalSpecialFolderPath(ZtExecContext& context, ZtStringRef folder, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!DiskAllowed(context)) return;
    bool found = ZtStringIsEqualToCString(folder, "resources", kZtStringOptionCompareCaseless)
                     ? ZtModeGetResourcesFolder(r_result)
                     : ZtSystemGetStandardFolder(folder, r_result);
    // A folder the system does not know comes back as the empty path.
    if (r_result == nullptr) {
        Stop(context);
        return;
    }
    if (!found || ZtStringIsEmpty(r_result)) {
        ZtValueRelease(r_result);
        GiveEmpty(r_result);
        context.SetTheResultToCString("folder not found");
        return;
    }
    context.SetTheResultToEmpty();
}

// ---- Listings.

void ZtFilesEvalFiles(ZtExecContext& context, ZtStringRef& r_list)
{
    List(context, true, false, false, r_list);
}

void ZtFilesEvalDirectories(ZtExecContext& context, ZtStringRef& r_list)
{
    List(context, false, false, false, r_list);
}

void ZtFilesGetFiles(ZtExecContext& context, ZtStringRef& r_list)
{
    List(context, true, false, true, r_list);
}

void ZtFilesGetDetailedFiles(ZtExecContext& context, ZtStringRef& r_list)
{
    List(context, true, true, true, r_list);
}

void ZtFilesGetFolders(ZtExecContext& context, ZtStringRef& r_list)
{
    List(context, false, false, true, r_list);
}

void ZtFilesGetDetailedFolders(ZtExecContext& context, ZtStringRef& r_list)
{
    List(context, false, true, true, r_list);
}

// ---- The system.

void ZtFilesEvalDiskSpace(ZtExecContext&, double& r_result)
{
    r_result = ZtSystemGetFreeDiskSpace();
}

void ZtFilesEvalDriverNames(ZtExecContext& context, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!DiskAllowed(context)) return;
    bool listed = ZtSystemGetDriverNames(r_result);
    GivePath(context, listed, r_result, nullptr);
}

void ZtFilesEvalDrives(ZtExecContext& context, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!DiskAllowed(context)) return;
    bool listed = ZtSystemGetDrives(r_result);
    GivePath(context, listed, r_result, nullptr);
}

void ZtFilesEvalTempName(ZtExecContext& context, ZtStringRef& r_result)
{
    r_result = nullptr;
    bool made = ZtSystemGetTemporaryFileName(r_result);
    GivePath(context, made, r_result, nullptr);
}

void ZtFilesEvalProcessId(ZtExecContext&, int32_t& r_result)
{
    r_result = int32_t(ZtSystemGetProcessId());
}

// ---- Settings.

void ZtFilesGetCurrentFolder(ZtExecContext& context, ZtStringRef& r_value)
{
    r_value = nullptr;
    if (!DiskAllowed(context)) return;
    if (ZtSystemGetCurrentFolder(r_value) && r_value != nullptr && !ZtStringIsEmpty(r_value)) return;
    ZtValueRelease(r_value);
    r_value = nullptr;
    Stop(context);
}

void ZtFilesSetCurrentFolder(ZtExecContext& context, ZtStringRef value)
{
    if (!DiskAllowed(context)) return;
    Report(context, ZtSystemSetCurrentFolder(value), "can't open directory");
}

void ZtFilesGetEngineFolder(ZtExecContext& context, ZtStringRef& r_value)
{
    StandardFolder(context, "engine", r_value);
}

void ZtFilesGetHomeFolder(ZtExecContext& context, ZtStringRef& r_value)
{
    StandardFolder(context, "home", r_value);
}

void ZtFilesGetDocumentsFolder(ZtExecContext& context, ZtStringRef& r_value)
{
    StandardFolder(context, "documents", r_value);
}

void ZtFilesGetDesktopFolder(ZtExecContext& context, ZtStringRef& r_value)
{
    StandardFolder(context, "desktop", r_value);
}

void ZtFilesGetTemporaryFolder(ZtExecContext& context, ZtStringRef& r_value)
{
    StandardFolder(context, "temporary", r_value);
}

void ZtFilesGetUMask(ZtExecContext&, uint16_t& r_value)
{
    r_value = uint16_t(ZtSystemGetUmask());
}

void ZtFilesSetUMask(ZtExecContext&, uint16_t value)
{
    ZtSystemSetUmask(value);
}

void ZtFilesGetFileType(ZtExecContext&, ZtStringRef& r_value)
{
    GiveSetting(s_file_type, "ttxtTEXT", r_value);
}

void ZtFilesSetFileType(ZtExecContext&, ZtStringRef value)
{
    Replace(s_file_type, value);
}

void ZtFilesGetSerialControlString(ZtExecContext&, ZtStringRef& r_value)
{
    GiveSetting(s_serial_control, "baud=9600 parity=N data=8 stop=1", r_value);
}

void ZtFilesSetSerialControlString(ZtExecContext&, ZtStringRef value)
{
    Replace(s_serial_control, value);
}

void ZtFilesGetShellCommand(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = static_cast<ZtStringRef>(ZtRetain(g_shellCommand != nullptr ? g_shellCommand : kZtEmptyString));
}

void ZtFilesSetShellCommand(ZtExecContext&, ZtStringRef value)
{
    Replace(g_shellCommand, value);
}

void ZtFilesGetHideConsoleWindows(ZtExecContext&, bool& r_value)
{
    r_value = g_hideConsoleWindows;
}

void ZtFilesSetHideConsoleWindows(ZtExecContext&, bool value)
{
    g_hideConsoleWindows = value;
}
