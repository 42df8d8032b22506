// Single-instance relaunch: when the application's main stack handles "relaunch", one instance of it
// runs per user and executable. Each running instance advertises itself with a pid file in a folder
// of the user's, and a second start hands its command line to the instance already running, which
// receives it as "relaunch", and ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_window_messages.h"

// The number of a relaunch hand-over among WM_COPYDATA messages.
constexpr ULONG_PTR kZtRelaunchCopyDataId = 1027;

// What a pid file holds: 48 bytes, each field 32-bit little-endian.
struct ZtRelaunchRecord
{
    // The executable (its path's MD5 digest) and the application (the MD5 digest of its main stack's
    // name in native bytes).
    uint32_t executable[4];
    uint32_t application[4];
    // When the instance registered (timeGetTime) and its process.
    uint32_t time;
    uint32_t process;
    // The instance's hidden window; 0 without a screen, which then takes no hand-over.
    uint32_t window;
    // 0 in the file.
    uint32_t reserved;
};
static_assert(sizeof(ZtRelaunchRecord) == 48);

// This process's record for the application named `application_name`; false when memory runs out.
bool ZtRelaunchFillRecord(ZtStringRef application_name, ZtRelaunchRecord& r_record);

// True when a running instance of the application took this process's command line; the caller then
// ends the process with status 0. False otherwise, with this process registered as a running
// instance when possible (its pid file and its channel are removed at exit). An instance counts as
// running while its process lives and answers on its channel; a pid file left by one that does not
// is deleted on the way.
bool ZtRelaunchHandOff(ZtStringRef application_name);

// The window procedure's answer to a hand-over (WM_COPYDATA with kZtRelaunchCopyDataId): the
// command line, split into words, goes as the parameters of "relaunch" to the first main stack.
// 0 when no handler took it; 1 when it took it and set the result to "background"; otherwise the
// window of the default stack to bring to the front (1 when it has none).
LRESULT ZtRelaunchReceive(const COPYDATASTRUCT& data);

// The words of a handed-over command line: white space ends a word, or the closing quote of a word
// that begins with a double quote (the quotes are not part of it); the character that ended a word
// is skipped and empty words are dropped.
std::vector<std::u16string> ZtRelaunchSplitCommandLine(const std::u16string& line);

// Closes and deletes this process's pid file and stops its channel; run at exit.
void ZtRelaunchRemovePidFile();

// The folder of the pid files: the user's local application data (else the roaming one) with
// "._Tarvenix_." (engine path, no trailing slash). False when there is none.
bool ZtRelaunchGetFolder(std::u16string& r_folder);
