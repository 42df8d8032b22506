// What the installer asks of the system before it replaces files: which running processes have a
// module loaded (from /proc, skipping processes that cannot be read), whether a registry key or a
// file could be deleted, and a balloon on the notification-area icon.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

typedef bool (*ZtInstallerProcessCallback)(void* context, uint32_t process_id, ZtStringRef executable,
                                           ZtStringRef description);
typedef bool (*ZtInstallerModuleCallback)(void* context, ZtStringRef module);

// The version resource's file description of the file: none exist on this system, so the empty
// string and false.
bool ZtInstallerGetFileDescription(ZtStringRef path, ZtStringRef& r_text);
// Each running process that can be read, in process-id order, with its executable; false at the
// first false answer.
bool ZtInstallerForEachProcess(ZtInstallerProcessCallback callback, void* context);
// Each file mapped into the process, once, in address order; false when the process cannot be read
// or at the first false answer.
bool ZtInstallerForEachModule(uint32_t process_id, ZtInstallerModuleCallback callback, void* context);
// One line "executable,description" per process with the module (compared caselessly) loaded,
// joined by line feeds. The caller releases `r_list`.
bool ZtInstallerListTasksWithModule(ZtStringRef module, ZtStringRef& r_list);
// "HKCU\", "HKCR\" or "HKLM\" (any case) and a key that opens for deletion or does not exist.
bool ZtInstallerCanDeleteKey(ZtStringRef key);
// An existing file (not a folder) whose folder lets this process remove it.
bool ZtInstallerCanDeleteFile(ZtStringRef path);

// The balloon's texts as the notification record holds them: the title cut to 63 characters and
// the message to 255; a missing text is empty. The caller releases both.
bool ZtInstallerBalloonTexts(ZtStringRef title, ZtStringRef message, ZtStringRef& r_title,
                             ZtStringRef& r_message);
// Shows the balloon on the status icon; nothing happens while the program shows no such icon.
void ZtInstallerShowBalloon(ZtStringRef title, ZtStringRef message);
