// The system interface: one object through which every file, folder, process, environment, time,
// module and shell operation of the engine goes, and the optional services it may offer. Paths
// given to its operations are native unless said otherwise; outputs marked r_ are new references
// the caller releases. The Windows build has one implementation (windows_system.h).
#pragma once

#include <cstdint>

#include "engine/system/file_handle.h"
#include "foundation/include/zt_foundation.h"

// One entry of a folder listing.
struct ZtFolderEntry
{
    ZtStringRef name;
    uint64_t size;
    uint64_t resource_size; // always 0 here
    uint32_t creation_time; // seconds since 1970
    uint32_t modification_time;
    uint32_t access_time;
    uint32_t backup_time;
    uint32_t user_id;
    uint32_t group_id;
    uint32_t permissions; // the mode bits
    uint32_t file_creator;
    uint32_t file_type;
    bool is_folder;
};

// Called for each entry of a listing; the answer does not stop the listing.
typedef bool (*ZtFolderEntryCallback)(void* context, const ZtFolderEntry& entry);

// Open modes of OpenFile.
enum ZtFileOpenMode : uint32_t
{
    kZtFileOpenRead = 0,
    kZtFileOpenWrite = 1,  // creating or emptying
    kZtFileOpenUpdate = 2, // read and write, opening or creating
    kZtFileOpenAppend = 3, // write, opening or creating (the front end moves to the end)
    kZtFileOpenNew = 4,    // read and write, creating or emptying
};

// Service ids of QueryService.
enum ZtSystemServiceId : uint32_t
{
    kZtResourceEventServices = 0,
    kZtWindowsSystemServicesId = 1,
};

// The services only Windows offers: media control interface strings, the registry, the time base.
class ZtWindowsSystemServices
{
public:
    virtual bool MciSendString(ZtStringRef command, ZtStringRef& r_reply, bool& r_error) = 0;
    virtual bool QueryRegistry(ZtStringRef key, ZtValueRef& r_value, ZtStringRef& r_type,
                               ZtStringRef& r_error) = 0;
    // `value` is null for the type "none", which writes no bytes; a null value of any other type is
    // of the wrong kind and answers false without an error text.
    virtual bool SetRegistry(ZtStringRef key, ZtValueRef value, ZtStringRef type, ZtStringRef& r_error) = 0;
    virtual bool DeleteRegistryKey(ZtStringRef key, ZtStringRef& r_error) = 0;
    virtual bool ListRegistryKeys(ZtStringRef key, ZtStringRef& r_list, ZtStringRef& r_error) = 0;
    virtual void ResetTime() = 0;

protected:
    virtual ~ZtWindowsSystemServices() = default;
};

class ZtSystemInterface
{
public:
    virtual ~ZtSystemInterface() = default;

    // The service of `id`, or null when this system offers none.
    virtual void* QueryService(uint32_t id) = 0;
    virtual bool Initialize() = 0;
    virtual void Finalize() = 0;
    virtual void NoOperation() = 0;
    // Seconds since 1970-01-01.
    virtual double GetCurrentTime() = 0;
    virtual void GetOperatingSystemVersion(ZtStringRef& r_version) = 0;
    virtual bool GetProcessor(ZtStringRef& r_processor) = 0;
    // A name constant, not retained.
    virtual ZtNameRef GetProcessorName() = 0;
    virtual bool GetAddress(ZtStringRef& r_address) = 0;
    virtual uint32_t GetProcessId() = 0;
    virtual void SetAlarm(double seconds) = 0;
    virtual void Sleep(double seconds) = 0;
    // A null value removes the variable.
    virtual bool SetEnv(ZtStringRef name, ZtStringRef value) = 0;
    virtual bool GetEnv(ZtStringRef name, ZtStringRef& r_value) = 0;
    virtual bool CreateFolder(ZtStringRef path) = 0;
    virtual bool DeleteFolder(ZtStringRef path) = 0;
    virtual bool DeleteFile(ZtStringRef path) = 0;
    // Moves across file systems when needed; an existing target makes it fail.
    virtual bool RenameFileOrFolder(ZtStringRef old_path, ZtStringRef new_path) = 0;
    virtual bool BackupFile(ZtStringRef path, ZtStringRef backup_path) = 0;
    virtual bool UnbackupFile(ZtStringRef backup_path, ZtStringRef path) = 0;
    virtual bool CreateAlias(ZtStringRef target, ZtStringRef alias) = 0;
    // The target in engine form.
    virtual bool ResolveAlias(ZtStringRef alias, ZtStringRef& r_target) = 0;
    virtual bool GetCurrentFolder(ZtStringRef& r_path) = 0;
    virtual bool SetCurrentFolder(ZtStringRef path) = 0;
    virtual bool GetStandardFolder(ZtStringRef name, ZtStringRef& r_path) = 0;
    virtual double GetFreeDiskSpace() = 0;
    virtual bool GetDriverNames(ZtStringRef& r_names) = 0;
    virtual bool GetDrives(ZtStringRef& r_drives) = 0;
    virtual bool FileExists(ZtStringRef path) = 0;
    virtual bool FolderExists(ZtStringRef path) = 0;
    virtual bool IsFolderOrReadOnly(ZtStringRef path) = 0;
    virtual bool ChangePermissions(ZtStringRef path, uint32_t permissions) = 0;
    virtual uint32_t SetUmask(uint32_t mask) = 0;
    virtual ZtSystemFileHandle* OpenFile(ZtStringRef path, uint32_t mode) = 0;
    virtual ZtSystemFileHandle* OpenFileWithMapping(ZtStringRef path, uint32_t mode, bool may_map) = 0;
    // -10 input, -11 output, -12 error.
    virtual ZtSystemFileHandle* OpenStdFile(int32_t id) = 0;
    virtual ZtSystemFileHandle* OpenFileMapped(ZtStringRef path, uint32_t mode) = 0;
    virtual bool GetTemporaryFileName(ZtStringRef& r_path) = 0;
    virtual void* LoadModule(ZtStringRef path) = 0;
    virtual void* ResolveModuleSymbol(void* module, ZtStringRef name) = 0;
    virtual void UnloadModule(void* module) = 0;
    // Null folder: the current one.
    virtual bool ListFolderEntries(ZtStringRef folder, ZtFolderEntryCallback callback, void* context) = 0;
    // In engine form.
    virtual bool GetExecutablePath(ZtStringRef& r_path) = 0;
    virtual bool PathToNative(ZtStringRef path, ZtStringRef& r_native) = 0;
    virtual bool PathFromNative(ZtStringRef native, ZtStringRef& r_path) = 0;
    virtual bool ResolveNativePath(ZtStringRef path, ZtStringRef& r_absolute) = 0;
    virtual bool LongFilePath(ZtStringRef path, ZtStringRef& r_long) = 0;
    virtual bool ShortFilePath(ZtStringRef path, ZtStringRef& r_short) = 0;
    virtual bool Shell(ZtStringRef command, ZtDataRef& r_output, int& r_exit_code) = 0;
    virtual uint32_t ConvertTextByCharset(const void* source, uint32_t source_length, void* destination,
                                          uint32_t destination_capacity, uint32_t from_charset,
                                          uint32_t to_charset) = 0;
    virtual bool ConvertCodePageToUnicode(uint32_t code_page, const void* source, uint32_t source_length,
                                          void* destination, uint32_t& x_capacity, uint32_t& r_produced) = 0;
    virtual void CheckProcesses() = 0;
    virtual uint32_t GetSystemError() = 0;
    virtual bool StartProcess(ZtNameRef name, ZtStringRef arguments, uint32_t mode, bool elevated) = 0;
    virtual void CloseProcess(uint32_t index) = 0;
    virtual bool KillProcess(int32_t process_id, int32_t signal) = 0;
    virtual void KillAllProcesses() = 0;
    // Waits up to `seconds` for activity; true when something happened.
    virtual bool Poll(double seconds, int descriptor) = 0;
    virtual bool IsInteractiveConsole(int descriptor) = 0;
    virtual int GetErrno() = 0;
    virtual void SetErrno(int value) = 0;
    virtual void LaunchDocument(ZtStringRef document) = 0;
    virtual void LaunchUrl(ZtStringRef url) = 0;
    virtual void DoAlternateLanguage(ZtStringRef script, ZtStringRef language) = 0;
    virtual bool GetAlternateLanguages(ZtProperListRef& r_languages) = 0;
    virtual bool GetDnsServers(ZtProperListRef& r_servers) = 0;
    virtual void Alert(ZtStringRef title, ZtStringRef message) = 0;
    virtual bool ResolvePath(ZtStringRef path, ZtStringRef& r_absolute) = 0;
};

// The one system object of the process, made at start-up and never replaced.
extern ZtSystemInterface* ZtSystemInstance;
