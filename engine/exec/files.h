// The Files module of the exec library: files, drivers and child processes opened by name, reads,
// writes and seeks of their streams, the standard streams, existence tests and the lists of what is
// open. Every operation takes the running context first; ordinary failures put a text into "the
// result", refusals and misuse raise an error number (status 0). Outputs marked r_ are new
// references the caller releases.
#pragma once

#include <cstdint>

#include "engine/system/file_handle.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The open modes of the open statement (keyword ids).
enum ZtOpenMode : uint32_t
{
    kZtOpenModeAppend = 0,
    kZtOpenModeNeither = 1,
    kZtOpenModeRead = 3,
    kZtOpenModeWrite = 4,
    kZtOpenModeUpdate = 5,
};

// The units of reads and writes (keyword ids).
enum ZtFileUnit : uint32_t
{
    kZtFileUnitByte = 1,
    kZtFileUnitCharacter = 2,
    kZtFileUnitCodepoint = 3,
    kZtFileUnitCodeunit = 4,
    kZtFileUnitInt1 = 5,
    kZtFileUnitInt2 = 6,
    kZtFileUnitInt4 = 7,
    kZtFileUnitInt8 = 8,
    kZtFileUnitItem = 9,
    kZtFileUnitLine = 10,
    kZtFileUnitParagraph = 11,
    kZtFileUnitReal4 = 12,
    kZtFileUnitReal8 = 13,
    kZtFileUnitToken = 14,
    kZtFileUnitSentence = 15,
    kZtFileUnitWord = 16,
    kZtFileUnitTrueword = 17,
    kZtFileUnitUInt1 = 18,
    kZtFileUnitUInt2 = 19,
    kZtFileUnitUInt4 = 20,
    kZtFileUnitUInt8 = 21,
    kZtFileUnitElement = 22,
    kZtFileUnitKey = 23,
};

// Time units of read time-outs: milliseconds and ticks; anything else counts seconds.
constexpr uint32_t kZtFileTimeUnitMilliseconds = 129;
constexpr uint32_t kZtFileTimeUnitTicks = 236;

// The character that stands for the end of a file in positions, sentinels and process input.
constexpr ZtChar kZtFileEofChar = 4;

// ---- Opening, closing and killing.

void ZtFilesExecOpenFile(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
void ZtFilesExecOpenDriver(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
void ZtFilesExecOpenProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
void ZtFilesExecOpenElevatedProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
// `document` may be null.
void ZtFilesExecLaunchApp(ZtExecContext& context, ZtNameRef program, ZtStringRef document);
void ZtFilesExecCloseFile(ZtExecContext& context, ZtNameRef name);
void ZtFilesExecCloseDriver(ZtExecContext& context, ZtNameRef name);
void ZtFilesExecCloseProcess(ZtExecContext& context, ZtNameRef name);
// `signal` may be null (15).
void ZtFilesExecKillProcess(ZtExecContext& context, ZtNameRef name, ZtStringRef signal);

// The common steps of the opens and of closing a file.
void ZtFilesExecPerformOpenFile(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding,
                                bool is_device);
void ZtFilesExecPerformOpenProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding,
                                   bool elevated);
void ZtFilesExecPerformCloseFile(ZtExecContext& context, ZtNameRef name);
// The number of a signal name ("xfsz" is 1, every other name 15).
int32_t ZtFilesLookupSignal(ZtStringRef name);
// The signal of a kill: absent 15, a number its magnitude, a name as ZtFilesLookupSignal gives it.
int32_t ZtFilesParseSignal(ZtStringRef text);
// The id of a kill by number: digits only, from 1 to 2^31 - 1.
bool ZtFilesParseProcessId(ZtStringRef text, int32_t& r_id);

void ZtFilesEvalThereIsAFile(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsNotAFile(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsNotAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result);
void ZtFilesEvalThereIsNotAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result);

// The names of the open files (oldest first), of the processes, and the processes' ids, one a line.
void ZtFilesEvalOpenFiles(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalOpenProcesses(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalOpenProcessesIds(ZtExecContext& context, ZtStringRef& r_result);

// ---- Reading. Counts are of `unit`; the time-out is in `time_unit`. What was read goes into "it"
// and the outcome into "the result" (empty, "eof", "timed out", "error reading file"). Positions of
// the at forms count from 0 at the start (the statement passes its 1-based position less one), or
// back from the end for the at-end forms (0 or negative). The device flag is accepted and unused.

void ZtFilesExecReadFromStdinFor(ZtExecContext& context, uint32_t count, uint32_t unit, double timeout,
                                 uint32_t time_unit);
void ZtFilesExecReadFromStdinUntil(ZtExecContext& context, ZtStringRef sentinel, double timeout,
                                   uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverFor(ZtExecContext& context, bool is_driver, ZtNameRef name, uint32_t count,
                                        uint32_t unit, double timeout, uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverUntil(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                          ZtStringRef sentinel, double timeout, uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverAtFor(ZtExecContext& context, bool is_driver, ZtNameRef name, int64_t at,
                                          uint32_t count, uint32_t unit, double timeout, uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverAtUntil(ZtExecContext& context, bool is_driver, ZtNameRef name, int64_t at,
                                            ZtStringRef sentinel, double timeout, uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverAtEndForLegacy(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                                   int64_t at, uint32_t count, uint32_t unit, double timeout,
                                                   uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverAtEndUntilLegacy(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                                     int64_t at, ZtStringRef sentinel, double timeout,
                                                     uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverAtEndFor(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                             uint32_t count, uint32_t unit, double timeout, uint32_t time_unit);
void ZtFilesExecReadFromFileOrDriverAtEndUntil(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                               ZtStringRef sentinel, double timeout, uint32_t time_unit);
void ZtFilesExecReadFromProcessFor(ZtExecContext& context, ZtNameRef name, uint32_t count, uint32_t unit,
                                   double timeout, uint32_t time_unit);
void ZtFilesExecReadFromProcessUntil(ZtExecContext& context, ZtNameRef name, ZtStringRef sentinel, double timeout,
                                     uint32_t time_unit);

// ---- Writing: "the result" is cleared, or "error writing file" / "error writing to process".

void ZtFilesExecWriteToStdout(ZtExecContext& context, ZtStringRef text, uint32_t unit);
void ZtFilesExecWriteToStderr(ZtExecContext& context, ZtStringRef text, uint32_t unit);
void ZtFilesExecWriteToFileOrDriver(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit);
// A negative offset counts back from the end.
void ZtFilesExecWriteToFileOrDriverAt(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit,
                                      int64_t at);
void ZtFilesExecWriteToFileOrDriverAtEndLegacy(ZtExecContext& context, ZtNameRef name, ZtStringRef text,
                                               uint32_t unit);
void ZtFilesExecWriteToFileOrDriverAtEnd(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit);
void ZtFilesExecWriteToProcess(ZtExecContext& context, ZtNameRef name, ZtStringRef text, uint32_t unit);

// Writes the text in the unit and encoding: a file status (0, or 2). Numeric units take the text as
// numbers separated by ",", each written in host byte order; a piece that is no number raises 222.
uint32_t ZtFilesWriteUnits(ZtExecContext& context, ZtSystemFileHandle* stream, ZtStringRef text, uint32_t unit,
                           uint32_t encoding);

// ---- Seeking: errors 523 (no such entry) and 522 (the move failed).

void ZtFilesExecSeekToEofInFileLegacy(ZtExecContext& context, ZtNameRef name);
void ZtFilesExecSeekToEofInFile(ZtExecContext& context, uint32_t ignored, ZtNameRef name);
// A negative offset counts back from the end.
void ZtFilesExecSeekAbsoluteInFile(ZtExecContext& context, int64_t offset, ZtNameRef name);
void ZtFilesExecSeekRelativeInFile(ZtExecContext& context, int64_t offset, ZtNameRef name);
void ZtFilesExecPerformSeek(ZtExecContext& context, ZtNameRef name, bool from_end, bool relative, int64_t offset);

// ---- The standard streams: opened from the system layer at their first use and kept for the run.
// A stream put here (a memory writer in a test) takes their place; the caller keeps it.

ZtSystemFileHandle* ZtFilesGetStandardStream(int32_t id);
void ZtFilesSetStandardStream(int32_t id, ZtSystemFileHandle* stream);

// ---- The file system. Paths are engine paths; every row but DiskSpace, TempName, ProcessId, the
// standard folders and the settings refuses with 679 while the disk is barred.

void ZtFilesExecCreateFolder(ZtExecContext& context, ZtStringRef path);
void ZtFilesExecCreateAlias(ZtExecContext& context, ZtStringRef target, ZtStringRef alias);
// Closes an open file of the same name first; a folder is removed only when empty.
void ZtFilesExecDeleteFile(ZtExecContext& context, ZtStringRef path);
void ZtFilesExecRename(ZtExecContext& context, ZtStringRef old_path, ZtStringRef new_path);
void ZtFilesEvalAliasReference(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result);
void ZtFilesEvalLongFilePath(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result);
void ZtFilesEvalShortFilePath(ZtExecContext& context, ZtStringRef path, ZtStringRef& r_result);
void ZtFilesEvalSpecialFolderPath(ZtExecContext& context, ZtStringRef folder, ZtStringRef& r_result);
void ZtFilesEvalDiskSpace(ZtExecContext& context, double& r_result);
void ZtFilesEvalDriverNames(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalDrives(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalTempName(ZtExecContext& context, ZtStringRef& r_result);
void ZtFilesEvalProcessId(ZtExecContext& context, int32_t& r_result);

// ---- Global settings of files and processes (getters hand out new references).

void ZtFilesGetCurrentFolder(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesSetCurrentFolder(ZtExecContext& context, ZtStringRef value);
void ZtFilesGetEngineFolder(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesGetHomeFolder(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesGetDocumentsFolder(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesGetDesktopFolder(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesGetTemporaryFolder(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesGetUMask(ZtExecContext& context, uint16_t& r_value);
void ZtFilesSetUMask(ZtExecContext& context, uint16_t value);
void ZtFilesGetFileType(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesSetFileType(ZtExecContext& context, ZtStringRef value);
void ZtFilesGetSerialControlString(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesSetSerialControlString(ZtExecContext& context, ZtStringRef value);
void ZtFilesGetShellCommand(ZtExecContext& context, ZtStringRef& r_value);
void ZtFilesSetShellCommand(ZtExecContext& context, ZtStringRef value);
void ZtFilesGetHideConsoleWindows(ZtExecContext& context, bool& r_value);
void ZtFilesSetHideConsoleWindows(ZtExecContext& context, bool value);

// ---- The shell, launching, the registry and resources.

// The command's output (line endings LF) with its exit code in "the result" when not 0; 541 while
// processes are barred, 539 when the command cannot run.
void ZtFilesEvalShell(ZtExecContext& context, ZtStringRef command, ZtStringRef& r_result);
// Opens a document (its path made absolute, so that it never reads as an option) or a URL with the
// program the desktop associates with it.
void ZtFilesExecLaunchDocument(ZtExecContext& context, ZtStringRef document);
void ZtFilesExecLaunchUrl(ZtExecContext& context, ZtStringRef url);
// The URL as launching sends it: "file:" URLs unchanged, any other with each character outside
// the URL characters (and every one from 0x80 up, in its native form) as "%XX".
bool ZtFilesEncodeUrl(ZtStringRef url, ZtStringRef& r_encoded);

void ZtFilesEvalDeleteRegistry(ZtExecContext& context, ZtStringRef key, bool& r_result);
void ZtFilesEvalListRegistry(ZtExecContext& context, ZtStringRef key, ZtStringRef& r_result);
void ZtFilesEvalQueryRegistry(ZtExecContext& context, ZtStringRef key, ZtValueRef& r_result);
void ZtFilesEvalQueryRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtValueRef& r_result,
                                      ZtStringRef& r_type);
void ZtFilesEvalSetRegistry(ZtExecContext& context, ZtStringRef key, ZtValueRef value, bool& r_result);
void ZtFilesEvalSetRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtValueRef value, ZtStringRef type,
                                    bool& r_result);

// Resource forks do not exist on this system: each answers "not supported" in "the result".
void ZtFilesEvalCopyResource(ZtExecContext& context, ZtStringRef source, ZtStringRef destination, ZtStringRef type,
                             ZtStringRef name, ZtStringRef& r_result);
void ZtFilesEvalCopyResourceWithNewId(ZtExecContext& context, ZtStringRef source, ZtStringRef destination,
                                      ZtStringRef type, ZtStringRef name, ZtStringRef new_id, ZtStringRef& r_result);
void ZtFilesEvalDeleteResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                               ZtStringRef& r_result);
void ZtFilesEvalGetResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                            ZtDataRef& r_result);
void ZtFilesEvalGetResources(ZtExecContext& context, ZtStringRef file, ZtStringRef& r_result);
void ZtFilesEvalGetResourcesWithType(ZtExecContext& context, ZtStringRef file, ZtStringRef type,
                                     ZtStringRef& r_result);
void ZtFilesEvalSetResource(ZtExecContext& context, ZtDataRef data, ZtStringRef file, ZtStringRef type,
                            ZtStringRef id, ZtStringRef name, ZtStringRef flags, ZtStringRef& r_result);
