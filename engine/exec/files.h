// The Files module of the exec library, as far as "there is" uses it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Stand-ins until the system interface answers file, folder and process queries: nothing exists
// (the positive tests answer false, their twins true).
void ZtFilesEvalThereIsAFile(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsNotAFile(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsNotAFolder(ZtExecContext& context, ZtStringRef path, bool& r_result);
void ZtFilesEvalThereIsAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result);
void ZtFilesEvalThereIsNotAProcess(ZtExecContext& context, ZtStringRef name, bool& r_result);

// The Windows registry and resource forks, as the registry and resource functions call them.
void ZtFilesEvalQueryRegistry(ZtExecContext& context, ZtStringRef key, ZtStringRef& r_result);
void ZtFilesEvalQueryRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtStringRef& r_type,
                                      ZtStringRef& r_result);
void ZtFilesEvalSetRegistry(ZtExecContext& context, ZtStringRef key, ZtStringRef value, bool& r_result);
void ZtFilesEvalSetRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtStringRef value,
                                    ZtStringRef type, bool& r_result);
void ZtFilesEvalCopyResource(ZtExecContext& context, ZtStringRef source, ZtStringRef destination,
                             ZtStringRef type, ZtStringRef name, ZtStringRef& r_result);
void ZtFilesEvalCopyResourceWithNewId(ZtExecContext& context, ZtStringRef source, ZtStringRef destination,
                                      ZtStringRef type, ZtStringRef name, ZtStringRef new_id,
                                      ZtStringRef& r_result);
void ZtFilesEvalDeleteResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                               ZtStringRef& r_result);
void ZtFilesEvalGetResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef name,
                            ZtStringRef& r_result);
void ZtFilesEvalGetResources(ZtExecContext& context, ZtStringRef file, ZtStringRef& r_result);
void ZtFilesEvalGetResourcesWithType(ZtExecContext& context, ZtStringRef file, ZtStringRef type,
                                     ZtStringRef& r_result);
void ZtFilesEvalSetResource(ZtExecContext& context, ZtStringRef file, ZtStringRef type, ZtStringRef id,
                            ZtStringRef name, ZtStringRef flags, ZtStringRef value, ZtStringRef& r_result);

// Starting programs, documents and URLs, and renaming, as the launch and rename statements call them.
void ZtFilesExecLaunchApp(ZtExecContext& context, ZtNameRef application, ZtStringRef document);
void ZtFilesExecLaunchDocument(ZtExecContext& context, ZtStringRef document);
void ZtFilesExecLaunchUrl(ZtExecContext& context, ZtStringRef url);
void ZtFilesExecRename(ZtExecContext& context, ZtStringRef source, ZtStringRef destination);

// Files, drivers and processes, as the open, close, read, write, seek and kill statements use them.
// Names are the file, driver or process as written; modes are the open-mode words' ids; encodings 0
// (text, by the byte-order mark), 9 (binary) or 1 to 8 (native, UTF-8, UTF-16, UTF-16LE, UTF-16BE,
// UTF-32, UTF-32LE, UTF-32BE); units are the read-unit words' ids. What is read goes into "it".
void ZtFilesExecOpenDriver(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
void ZtFilesExecOpenFile(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
void ZtFilesExecOpenProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
void ZtFilesExecOpenElevatedProcess(ZtExecContext& context, ZtNameRef name, uint32_t mode, uint32_t encoding);
void ZtFilesExecCloseDriver(ZtExecContext& context, ZtNameRef name);
void ZtFilesExecCloseFile(ZtExecContext& context, ZtNameRef name);
void ZtFilesExecCloseProcess(ZtExecContext& context, ZtNameRef name);
void ZtFilesExecReadFromFileOrDriverFor(ZtExecContext& context, bool is_driver, ZtNameRef name, uint32_t count,
                                        uint32_t unit, double timeout, uint32_t timeout_unit);
void ZtFilesExecReadFromFileOrDriverAtEndForLegacy(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                                   int64_t offset, uint32_t count, uint32_t unit, double timeout,
                                                   uint32_t timeout_unit);
void ZtFilesExecReadFromFileOrDriverAtFor(ZtExecContext& context, bool is_driver, ZtNameRef name, int64_t position,
                                          uint32_t count, uint32_t unit, double timeout, uint32_t timeout_unit);
void ZtFilesExecReadFromProcessFor(ZtExecContext& context, ZtNameRef name, uint32_t count, uint32_t unit,
                                   double timeout, uint32_t timeout_unit);
void ZtFilesExecReadFromStdinFor(ZtExecContext& context, uint32_t count, uint32_t unit, double timeout,
                                 uint32_t timeout_unit);
void ZtFilesExecReadFromFileOrDriverUntil(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                          ZtStringRef sentinel, double timeout, uint32_t timeout_unit);
void ZtFilesExecReadFromFileOrDriverAtEndUntilLegacy(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                                     int64_t offset, ZtStringRef sentinel, double timeout,
                                                     uint32_t timeout_unit);
void ZtFilesExecReadFromFileOrDriverAtUntil(ZtExecContext& context, bool is_driver, ZtNameRef name,
                                            int64_t position, ZtStringRef sentinel, double timeout,
                                            uint32_t timeout_unit);
void ZtFilesExecReadFromProcessUntil(ZtExecContext& context, ZtNameRef name, ZtStringRef sentinel, double timeout,
                                     uint32_t timeout_unit);
void ZtFilesExecReadFromStdinUntil(ZtExecContext& context, ZtStringRef sentinel, double timeout,
                                   uint32_t timeout_unit);
void ZtFilesExecWriteToStderr(ZtExecContext& context, ZtStringRef data, uint32_t unit);
void ZtFilesExecWriteToStdout(ZtExecContext& context, ZtStringRef data, uint32_t unit);
void ZtFilesExecWriteToFileOrDriverAtEnd(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit);
void ZtFilesExecWriteToFileOrDriverAt(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit,
                                      int64_t position);
void ZtFilesExecWriteToFileOrDriver(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit);
void ZtFilesExecWriteToProcess(ZtExecContext& context, ZtNameRef name, ZtStringRef data, uint32_t unit);
void ZtFilesExecSeekToEofInFile(ZtExecContext& context, ZtNameRef file);
void ZtFilesExecSeekAbsoluteInFile(ZtExecContext& context, int64_t position, ZtNameRef file);
void ZtFilesExecSeekRelativeInFile(ZtExecContext& context, int64_t offset, ZtNameRef file);
void ZtFilesExecKillProcess(ZtExecContext& context, ZtStringRef process, ZtStringRef signal);

// Folders, aliases and deleting files, as the create and delete statements use them.
void ZtFilesExecCreateFolder(ZtExecContext& context, ZtStringRef name);
void ZtFilesExecCreateAlias(ZtExecContext& context, ZtStringRef target, ZtStringRef name);
// Removes the file or the folder, whichever exists at the path.
void ZtFilesExecDeleteFile(ZtExecContext& context, ZtStringRef path);
