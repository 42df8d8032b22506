// The front ends of the system interface: the free functions through which the engine reaches the
// system object. They take paths in the engine's form, put the texts of soft failures into "the
// result" ("not supported", "can't open file", "error reading file", "error writing file") and never
// leave an output unset (folder and path outputs get the empty string on failure). Outputs marked
// r_ are new references the caller releases.
#pragma once

#include <cstdint>

#include "engine/system/file_handle.h"
#include "engine/system/system_interface.h"
#include "foundation/include/zt_foundation.h"

// ---- Creation and end.

// Makes the system object, keeps it in ZtSystemInstance and initialises it, with the run-time error
// number at `errno_location` copied into it; false when it cannot be made. ZtSystemFinalize ends it.
bool ZtSystemCreate(int* errno_location);
// The same steps for an existing system object (which ZtSystemInstance then holds).
bool ZtSystemInitialize(ZtSystemInterface* system);
void ZtSystemFinalize();

// Puts `text` into "the result" (when the engine has one).
void ZtSystemSetResultText(const char* text);

// ---- Plain forwarders.

// Seconds since 1970-01-01: the wall clock as read at the last re-base (ZtSystemResetTime), advanced by
// the monotonic clock, so that it never steps back between re-bases.
double ZtSystemGetCurrentTime();
// Waits up to `seconds` for activity (open sockets, or a wake of the notification queue); true when
// something happened. Returns at once for a time of 0 or less.
bool ZtSystemPoll(double seconds, int descriptor = -1);
// Starts (above 0) or stops the periodic interrupt timer that raises the engine's check flag.
void ZtSystemSetAlarm(double seconds);
// The check flag that the interrupt timer raises.
bool ZtSystemTakeAlarm();
void ZtSystemSleep(double seconds);
uint32_t ZtSystemGetProcessId();
void ZtSystemGetOperatingSystemVersion(ZtStringRef& r_version);
ZtNameRef ZtSystemGetProcessorName();
bool ZtSystemGetProcessor(ZtStringRef& r_processor);
bool ZtSystemGetAddress(ZtStringRef& r_address);
uint32_t ZtSystemSetUmask(uint32_t mask);
// Reads the mask by setting 0 and setting the old value back.
uint32_t ZtSystemGetUmask();
bool ZtSystemGetDrives(ZtStringRef& r_drives);
bool ZtSystemGetDriverNames(ZtStringRef& r_names);
double ZtSystemGetFreeDiskSpace();
bool ZtSystemPathToNative(ZtStringRef path, ZtStringRef& r_native);
bool ZtSystemPathFromNative(ZtStringRef native, ZtStringRef& r_path);
bool ZtSystemGetTemporaryFileName(ZtStringRef& r_path);
// Opens a native path as it stands (OpenFile); null on failure.
ZtSystemFileHandle* ZtSystemOpenNativeFile(ZtStringRef path, uint32_t mode);
bool ZtSystemStartProcess(ZtNameRef name, ZtStringRef arguments, uint32_t mode, bool elevated);
void ZtSystemCloseProcess(uint32_t index);
void ZtSystemCheckProcesses();
bool ZtSystemKillProcess(int32_t process_id, int32_t signal);
// Ends every child process the engine started.
void ZtSystemKillAllProcesses();
bool ZtSystemConvertCodePageToUnicode(uint32_t code_page, const void* source, uint32_t source_length,
                                      void* destination, uint32_t& x_capacity, uint32_t& r_produced);
bool ZtSystemGetDnsServers(ZtProperListRef& r_servers);
bool ZtSystemIsInteractiveConsole(int descriptor);
void ZtSystemLaunchDocument(ZtStringRef document);
void ZtSystemLaunchUrl(ZtStringRef url);
void ZtSystemDoAlternateLanguage(ZtStringRef script, ZtStringRef language);
bool ZtSystemGetAlternateLanguages(ZtProperListRef& r_languages);
void ZtSystemSetErrno(int value);
int ZtSystemGetErrno();
uint32_t ZtSystemGetSystemError();
bool ZtSystemIsNan(double number);

// ---- The process environment. Names are text without "=" or NUL; values are read and written as
// UTF-8.

// The variable's value in `r_value`: the empty string for a variable that is set but empty. False
// when it is not set, or the name is not one a variable can have.
bool ZtSystemGetEnv(ZtStringRef name, ZtStringRef& r_value);
// Sets the variable (a null value removes it); false when the name cannot be one, or memory runs out.
bool ZtSystemSetEnv(ZtStringRef name, ZtStringRef value);
// Removes the variable; removing one that is not set succeeds.
bool ZtSystemUnsetEnv(ZtStringRef name);

// ---- Shared libraries. A module handle is the host's; null stands for none.

// Loads the library at `path`: a name without "/" is handed over as it is, so the system's library
// search applies; a path with one is resolved against the current folder. Null when it cannot be
// loaded.
void* ZtSystemLoadModule(ZtStringRef path);
// The address of the symbol `name` of the library, or null when it exports none (or the handle names
// no loaded library).
void* ZtSystemResolveModuleSymbol(void* module, const char* name);
void ZtSystemUnloadModule(void* module);

// ---- Text in the engine's character sets (0 ANSI, 1 Roman, 2 Japanese ... 17 UTF-16).

// Converts text between a character set's code page and UTF-16: from character set 17 the source
// is UTF-16 and becomes bytes of the code page of `to_charset`; from any other set the source is
// bytes of that set's code page and becomes UTF-16. Lengths, the capacity and the answer count bytes.
// A null destination measures: the answer is the size needed. 0 when the conversion fails or the
// result does not fit.
uint32_t ZtSystemConvertTextByCharset(const void* source, uint32_t source_length, void* destination,
                                      uint32_t destination_capacity, uint32_t from_charset,
                                      uint32_t to_charset);

// ---- Front ends with engine paths: each resolves its path, converts it and calls the operation.

bool ZtSystemCreateFolder(ZtStringRef path);
bool ZtSystemDeleteFolder(ZtStringRef path);
bool ZtSystemDeleteFile(ZtStringRef path);
// Fails, leaving both, when the new path exists.
bool ZtSystemRenameFile(ZtStringRef old_path, ZtStringRef new_path);
bool ZtSystemBackupFile(ZtStringRef path, ZtStringRef backup_path);
bool ZtSystemUnbackupFile(ZtStringRef backup_path, ZtStringRef path);
bool ZtSystemCreateAlias(ZtStringRef target, ZtStringRef alias);
bool ZtSystemResolveAlias(ZtStringRef alias, ZtStringRef& r_target);
bool ZtSystemSetCurrentFolder(ZtStringRef path);
bool ZtSystemChangePermissions(ZtStringRef path, uint32_t permissions);
bool ZtSystemIsFolderOrReadOnly(ZtStringRef path);
bool ZtSystemLongFilePath(ZtStringRef path, ZtStringRef& r_path);
bool ZtSystemShortFilePath(ZtStringRef path, ZtStringRef& r_path);
// A file (`file` true) or folder at the path; the empty path is neither.
bool ZtSystemExists(ZtStringRef path, bool file);

// ---- Other front ends.

// The absolute form of an engine path with its "." steps and "folder/.." pairs removed.
bool ZtSystemResolvePath(ZtStringRef path, ZtStringRef& r_path);
bool ZtSystemGetCurrentFolder(ZtStringRef& r_path);
bool ZtSystemGetStandardFolder(ZtStringRef name, ZtStringRef& r_path);
// With `resources`, the standard folder "resources" (none on this system: the empty string);
// without, the folder of the default stack's file.
bool ZtSystemGetResourcesFolder(bool resources, ZtStringRef& r_path);
// The program's own path in engine form.
bool ZtSystemGetExecutablePath(ZtStringRef& r_path);
// Opens an engine path: mode 0 read, 1 write (emptying), 2 update, 3 append (positioned at the end),
// 4 read and write (emptying). `mapped` maps the file; otherwise `may_map` allows mapping while the
// engine's memory-mapping option is on. A non-zero start offset is sought from the start.
ZtSystemFileHandle* ZtSystemOpenFile(ZtStringRef path, uint32_t mode, bool may_map, bool mapped,
                                     int64_t start_offset);
// The standard input (-10), output (-11) or error (-12) as a stream.
ZtSystemFileHandle* ZtSystemOpenStdFile(int32_t id);
// Runs a shell command: 0, or 2 when it could not run. A non-zero exit code becomes "the result".
uint32_t ZtSystemShell(ZtStringRef command, ZtStringRef& r_output);
// The entries of the current folder, one per line: files (`files`) or folders (starting with
// ".."), plain names or detailed lines.
bool ZtSystemListFolderEntries(bool files, bool detailed, ZtStringRef& r_list);
// Appends the line of one entry to `list` (a mutable string) as the listing does; false only when
// memory runs out.
bool ZtSystemAppendFolderEntry(ZtStringRef list, const ZtFolderEntry& entry, bool files, bool detailed);

// ---- Whole files, for file URLs.

// The text of a file: its byte order mark decides the encoding (native without one), line endings
// become LF. False with "can't open file" or "error reading file" in the result.
bool ZtSystemLoadTextFile(ZtStringRef path, ZtStringRef& r_text);
// The decoding step of ZtSystemLoadTextFile over bytes in memory: false when the text cannot be
// made (memory, or more than a string holds).
bool ZtSystemDecodeTextFile(const uint8_t* bytes, size_t length, ZtStringRef& r_text);
// The bytes of a file.
bool ZtSystemLoadBinaryFile(ZtStringRef path, ZtDataRef& r_data);
// Replaces a file with the text (native bytes, LF line endings) or the bytes. An existing regular
// file is replaced through a new file beside it, renamed over it with its permission bits, so a
// failed save leaves it as it was. False with "can't open file" or "error writing file".
bool ZtSystemSaveTextFile(ZtStringRef path, ZtStringRef text);
bool ZtSystemSaveBinaryFile(ZtStringRef path, ZtDataRef data);

// ---- Services.

// Registry and media control front ends: "not supported" in the error text (reporting success) when
// the system has no Windows services.
bool ZtSystemQueryRegistry(ZtStringRef key, ZtValueRef& r_value, ZtStringRef& r_type, ZtStringRef& r_error);
bool ZtSystemSetRegistry(ZtStringRef key, ZtValueRef value, ZtStringRef type, ZtStringRef& r_error);
bool ZtSystemDeleteRegistry(ZtStringRef key, ZtStringRef& r_error);
bool ZtSystemListRegistry(ZtStringRef key, ZtStringRef& r_list, ZtStringRef& r_error);
bool ZtSystemMciSendString(ZtStringRef command, ZtStringRef& r_reply, ZtStringRef& r_error);
void ZtSystemResetTime();

// Resource and inter-application event front ends, which this system never offers: "not supported"
// in the result, or in the error text.
void ZtSystemSendToProgram();
void ZtSystemReply();
void ZtSystemRequest();
void ZtSystemRequestFromProgram();
void ZtSystemSetProcessType();
void ZtSystemGetProcessType();
void ZtSystemLoadResourceFile();
void ZtSystemSaveResourceFile();
bool ZtSystemSetResource(ZtStringRef& r_error);
bool ZtSystemGetResource(ZtStringRef& r_error);
bool ZtSystemCopyResource(ZtStringRef& r_error);
bool ZtSystemDeleteResource(ZtStringRef& r_error);
bool ZtSystemGetResources(ZtStringRef& r_error);
// The stack saver's copy of a resource fork: nothing to copy here.
void ZtSystemCopyResourceFork();
