// The Windows system object: time, environment, modules (processes are in windows_processes.cpp),
// character sets and the file, folder and path operations of the system interface.

#include "engine/system/windows_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/notify.h"
#include "engine/core/util.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_comm.h"
#include "platform/win32/include/zt_win32_crt.h"
#include "platform/win32/include/zt_win32_crypt.h"
#include "platform/win32/include/zt_win32_file.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_message_box.h"
#include "platform/win32/include/zt_win32_module.h"
#include "platform/win32/include/zt_win32_process.h"
#include "platform/win32/include/zt_win32_shell.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/include/zt_win32_time.h"

namespace {

// Seconds between 1601-01-01 and 1970-01-01 in file-time steps of 100 ns.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

// The line settings a serial port gets when it is opened.
const char16_t kSerialControlString[] = u"baud=9600 parity=N data=8 stop=1";

// Only differences between two readings mean anything. The alarm is timed with this rather than
// with GetCurrentTime, so a new base for the clock doesn't move it.
double MonotonicSeconds()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) / 1e9;
}

// A UTF-16 string, or false when memory runs out.
bool StringFromWide(const std::u16string& text, ZtStringRef& r_string)
{
    return ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(text.size()),
                                   r_string);
}

// Many getters end in this when the system has no answer: the caller then sees success with an
// empty string, and false only if even that string can't be made.
bool Empty(ZtStringRef& r_string)
{
    return ZtStringCopy(kZtEmptyString, r_string);
}

// Asks a size-then-fill call for its text: `call(buffer, size)` answers the length, or the size
// needed when the buffer is too small, or 0 on failure.
template <typename Call> bool AskForText(Call call, std::u16string& r_text)
{
    std::vector<WCHAR> buffer(MAX_PATH + 1);
    // The text may grow between two calls, for instance when the current folder changes, so the
    // size is asked for again; the limit keeps a call whose answer keeps growing from looping
    // forever.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD length = call(buffer.data(), DWORD(buffer.size()));
        if (length == 0) return false;
        // A length equal to the buffer's size leaves no room for the terminator, so it counts as
        // too small. With the first buffer of 261 units an answer of 300 leads to one of 301 and
        // another call.
        if (length < buffer.size()) {
            r_text.assign(buffer.data(), length);
            return true;
        }
        buffer.resize(length + 1);
    }
    return false;
}

// Case-blind ASCII comparison of the start of a UTF-16 string.
bool BeginsCaseless(const ZtWideCString& path, const char* prefix)
{
    // The end of the path is checked at each step, so a path shorter than the prefix ends the loop
    // before anything past its terminator is read.
    for (size_t i = 0; prefix[i] != 0; ++i) {
        ZtChar c = path.chars[i];
        if (c == 0) return false;
        if (c < 0x80 && std::tolower(int(c)) != std::tolower(int(prefix[i]))) return false;
        if (c >= 0x80) return false;
    }
    return true;
}

// "COM" or "LPT" with one or more digits, or "CON", "PRN", "AUX", "NUL", then a colon: names of
// devices that paths leave alone.
bool IsDeviceName(ZtStringRef path)
{
    uint32_t length = ZtStringGetLength(path);
    // The shortest names, such as "NUL:", have four characters. Testing the length first also
    // keeps length - 1 from wrapping on an empty path.
    if (length < 4 || ZtStringGetCharAtIndex(path, length - 1) != ':') return false;
    char head[4] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        ZtChar c = ZtStringGetCharAtIndex(path, i);
        if (c >= 0x80) return false;
        head[i] = char(std::toupper(int(c)));
    }
    std::string name = head;
    if (name == "COM" || name == "LPT") {
        // "COM:" has no digit and is refused. In "COM12:", of length 6, the loop checks positions
        // 3 and 4 and leaves out the colon.
        if (length < 5) return false;
        for (uint32_t i = 3; i + 1 < length; ++i)
            if (ZtStringGetCharAtIndex(path, i) < '0' || ZtStringGetCharAtIndex(path, i) > '9') return false;
        return true;
    }
    return length == 4 && (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL");
}

// Opens a serial port's settings from the serial control string and makes reads return at once
// with what has arrived; writes time out after two seconds.
bool ConfigureSerialPort(HANDLE port, const char*& r_failure)
{
    DCB dcb = {};
    // The structure's size has to be filled in before GetCommState. That call then loads the
    // port's present settings, so whatever the control string doesn't mention stays as it was.
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb) || !BuildCommDCBW(kSerialControlString, &dcb) ||
        !SetCommState(port, &dcb)) {
        r_failure = "SetCommState error";
        return false;
    }
    // The largest read interval together with two zero read totals is the Win32 way to ask for
    // reads that don't wait. The last field is the fixed write limit in milliseconds.
    COMMTIMEOUTS timeouts = {MAXDWORD, 0, 0, 0, 2000};
    if (!SetCommTimeouts(port, &timeouts)) {
        r_failure = "SetCommTimeouts error";
        return false;
    }
    return true;
}

void SetResultText(const char* text)
{
    ZtSystemSetResultText(text);
}

} // namespace

// ---- Time, identity, environment.

void* ZtWindowsSystem::QueryService(uint32_t id)
{
    // The resource and event services do not exist on this system.
    return id == kZtWindowsSystemServicesId ? static_cast<ZtWindowsSystemServices*>(&m_services) : nullptr;
}

// Answers true in every case: a missing shell text is not treated as a failure to start. The
// clock's base is set here, but GetCurrentTime would also take one by itself on its first call.
bool ZtWindowsSystem::Initialize()
{
    // The clock's base: later readings advance from it with the monotonic clock. No handler is
    // installed for arithmetic faults: one that returns would run the faulting division again.
    m_services.ResetTime();
    // Character classes and collation of the C run time follow the user's locale; number
    // conversions keep a C locale of their own. The host's locales do not class the non-breaking
    // space (160) as white space, so nothing is taken out of them.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_COLLATE, "");
    // The version word of the system this build answers as: 6.1.
    m_version_word = 0x601;
    // Shell commands run through the host's command interpreter; scripts may change it later. Without
    // memory for the text the setting stays unset, which means the same interpreter.
    ZtStringRef shell = nullptr;
    if (ZtStringCreateWithCString("/bin/sh", shell)) {
        // The global owns its string, so the former one is released before the new one, whose
        // reference passes to the global, takes its place.
        ZtValueRelease(g_shellCommand);
        g_shellCommand = shell;
    } else {
        ZtErrorRef error = nullptr;
        // The failed creation left an error pending. It is caught and dropped here so that it
        // doesn't surface later in some unrelated operation.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    return true;
}

void ZtWindowsSystem::Finalize()
{
    // A zero interval turns the alarm off, so TakeAlarm answers false from here on.
    SetAlarm(0);
}

double ZtWindowsSystem::GetCurrentTime()
{
    return m_services.GetCurrentTime();
}

void ZtWindowsSystem::GetOperatingSystemVersion(ZtStringRef& r_version)
{
    // The high byte is the major version and the low byte the minor one: 0x601 gives "NT 6.1".
    if (!ZtStringFormat(r_version, "NT %d.%d", int(m_version_word >> 8), int(m_version_word & 0xFF)))
        r_version = nullptr;
}

bool ZtWindowsSystem::GetProcessor(ZtStringRef& r_processor)
{
    return ZtStringCopy(ZtNameGetString(GetProcessorName()), r_processor);
}

ZtNameRef ZtWindowsSystem::GetProcessorName()
{
    return ZtNAME("x86");
}

// Answers the computer's name and the program's path joined by a colon. If either can't be had,
// the whole answer is "unknown" rather than half an address.
bool ZtWindowsSystem::GetAddress(ZtStringRef& r_address)
{
    WCHAR name[256];
    // Holds the buffer's capacity going in and the name's length without the terminator coming
    // out, which is why it serves as the string's length below.
    DWORD size = 256;
    ZtStringRef program = nullptr;
    if (!GetComputerNameW(name, &size) || !GetExecutablePath(program)) {
        ZtValueRelease(program);
        return ZtStringCreateWithCString("unknown", r_address);
    }
    ZtStringRef host = nullptr;
    bool made = ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(name), size, host) &&
                ZtStringFormat(r_address, "%@:%@", host, program);
    ZtValueRelease(host);
    ZtValueRelease(program);
    return made;
}

uint32_t ZtWindowsSystem::GetProcessId()
{
    return GetCurrentProcessId();
}

void ZtWindowsSystem::SetAlarm(double seconds)
{
    // Zero, negative and not-a-number intervals all fail the comparison and switch the alarm off.
    m_alarm_interval = seconds > 0 ? seconds : 0.0;
    m_alarm_next = m_alarm_interval > 0 ? MonotonicSeconds() + m_alarm_interval : 0.0;
}

// Meant to be polled: it answers true once for each alarm that has come due and sets the next one
// itself.
bool ZtWindowsSystem::TakeAlarm()
{
    if (m_alarm_interval <= 0) return false;
    double now = MonotonicSeconds();
    if (now < m_alarm_next) return false;
    // Counted from now and not from the time that was missed, so a late poll brings one alarm
    // instead of a burst. With an interval of 1, due at 10 and polled at 13.5, the next one is due
    // at 14.5.
    m_alarm_next = now + m_alarm_interval;
    return true;
}

void ZtWindowsSystem::Sleep(double seconds)
{
    // Written as a negation so that not-a-number returns here too, before it could reach the
    // conversion to an integer.
    if (!(seconds > 0)) return;
    // Rounded up, so that a short wait such as 0.0001 seconds sleeps 1 ms and not 0. The limit in
    // the call below stays one under INFINITE, which would mean sleeping without end.
    double milliseconds = std::ceil(seconds * 1000.0);
    ::Sleep(milliseconds >= double(INFINITE - 1) ? INFINITE - 1 : DWORD(milliseconds));
}

namespace {

// The name as UTF-8, or false when no variable can have it (empty, or holding "=" or NUL).
bool EnvironmentName(ZtStringRef name, std::string& r_name)
{
    char* bytes;
    uint32_t count;
    if (!ZtStringConvertToUTF8(name, bytes, count)) return false;
    std::string text(bytes, count);
    // Freed right after the copy, so the refusals that follow have nothing to clean up.
    ZtMemoryDeallocate(bytes);
    // An "=" separates name and value in the environment, and a NUL would cut the name short and
    // reach a different variable.
    if (text.empty() || text.find('=') != std::string::npos || text.find('\0') != std::string::npos)
        return false;
    r_name = std::move(text);
    return true;
}

} // namespace

bool ZtWindowsSystem::SetEnv(ZtStringRef name, ZtStringRef value)
{
    std::string key;
    if (!EnvironmentName(name, key)) return false;
    // Null removes the variable, while an empty string keeps it with an empty value; GetEnv tells
    // the two apart.
    if (value == nullptr) return unsetenv(key.c_str()) == 0;
    char* bytes;
    uint32_t count;
    if (!ZtStringConvertToUTF8(value, bytes, count)) return false;
    // A value holding NUL would be cut short silently; it is refused instead.
    bool ok = std::memchr(bytes, 0, count) == nullptr && setenv(key.c_str(), bytes, 1) == 0;
    ZtMemoryDeallocate(bytes);
    return ok;
}

bool ZtWindowsSystem::GetEnv(ZtStringRef name, ZtStringRef& r_value)
{
    std::string key;
    if (!EnvironmentName(name, key)) return false;
    const char* text = std::getenv(key.c_str());
    // An absent variable answers false and leaves r_value untouched; one that is set but empty
    // answers true with an empty string.
    if (text == nullptr) return false;
    return ZtStringCreateWithBytes(text, uint32_t(std::strlen(text)), kZtStringEncodingUTF8, false, r_value);
}

// ---- Files and folders.

bool ZtWindowsSystem::CreateFolder(ZtStringRef path)
{
    ZtWideCString wide;
    return wide.Lock(path) && CreateDirectoryW(wide.chars, nullptr);
}

bool ZtWindowsSystem::DeleteFolder(ZtStringRef path)
{
    ZtWideCString wide;
    return wide.Lock(path) && RemoveDirectoryW(wide.chars);
}

bool ZtWindowsSystem::DeleteFile(ZtStringRef path)
{
    ZtWideCString wide;
    return wide.Lock(path) && DeleteFileW(wide.chars);
}

// The move may fall back to copying and deleting when the two paths lie on different volumes, and
// returns only once the data is written out. Replacing is not asked for, so an existing file at
// the new path makes it fail.
bool ZtWindowsSystem::RenameFileOrFolder(ZtStringRef old_path, ZtStringRef new_path)
{
    ZtWideCString from, to;
    return from.Lock(old_path) && to.Lock(new_path) &&
           MoveFileExW(from.chars, to.chars, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
}

bool ZtWindowsSystem::BackupFile(ZtStringRef path, ZtStringRef backup_path)
{
    // A backup is a rename, not a copy: afterwards nothing is left at the original path until a
    // new file is written there. UnbackupFile is the same move in the other direction and needs
    // that path to be free again.
    return RenameFileOrFolder(path, backup_path);
}

bool ZtWindowsSystem::UnbackupFile(ZtStringRef backup_path, ZtStringRef path)
{
    return RenameFileOrFolder(backup_path, path);
}

bool ZtWindowsSystem::CreateAlias(ZtStringRef target, ZtStringRef alias)
{
    // A shortcut on this host is a symbolic link.
    ZtWideCString wide_target, wide_alias;
    // The system call takes the new link first and what it points to second, the reverse of this
    // method's parameters.
    return wide_target.Lock(target) && wide_alias.Lock(alias) &&
           CreateSymbolicLinkW(wide_alias.chars, wide_target.chars, 0);
}

// Opens what the alias leads to and asks the system for the final path of that handle, so a whole
// chain of links is followed in one go. On failure r_target is an empty string and the error goes
// to errno and the result text.
bool ZtWindowsSystem::ResolveAlias(ZtStringRef alias, ZtStringRef& r_target)
{
    r_target = nullptr;
    ZtStringRef resolved = nullptr;
    ZtWideCString wide;
    std::u16string target;
    bool found = false;
    if (ResolvePath(alias, resolved) && wide.Lock(resolved)) {
        // No access rights are requested, since only the name is wanted. The backup flag is what
        // lets CreateFileW open a folder, so aliases to folders resolve as well.
        HANDLE file = CreateFileW(wide.chars, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            found = AskForText(
                [&](LPWSTR buffer, DWORD size) { return GetFinalPathNameByHandleW(file, buffer, size, 0); },
                target);
            CloseHandle(file);
        }
    }
    ZtValueRelease(resolved);
    ZtStringRef native = nullptr;
    if (found && StringFromWide(target, native) && PathFromNative(native, r_target)) {
        ZtValueRelease(native);
        return true;
    }
    ZtValueRelease(native);
    SetErrno(int(GetLastError()));
    SetResultText("can't get");
    Empty(r_target);
    return false;
}

bool ZtWindowsSystem::GetCurrentFolder(ZtStringRef& r_path)
{
    std::u16string folder;
    // GetCurrentDirectoryW takes the size before the buffer, the other way round from what
    // AskForText passes, hence the small wrapper.
    if (!AskForText([](LPWSTR buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }, folder))
        return false;
    return StringFromWide(folder, r_path);
}

bool ZtWindowsSystem::SetCurrentFolder(ZtStringRef path)
{
    ZtWideCString wide;
    return wide.Lock(path) && SetCurrentDirectoryW(wide.chars);
}

namespace {

// Ties a folder name used by scripts to the number that SHGetFolderPathW takes for it.
struct StandardFolder
{
    const char* name;
    int number;
};

const StandardFolder ZtStandardFolderTable[] = {
    {"desktop", 0}, {"fonts", 20}, {"documents", 5}, {"start", 11},
    {"system", 36}, {"home", 40},  {"support", 26},
};

// The long form of a path, or the path itself when there is none.
std::u16string LongForm(const std::u16string& path)
{
    std::u16string longer;
    if (AskForText([&](LPWSTR buffer, DWORD size) { return GetLongPathNameW(path.c_str(), buffer, size); },
                   longer))
        return longer;
    return path;
}

} // namespace

// Tries "temporary" and "engine" first, then a folder number written in digits, then the names in
// the table. A name that none of them knows answers true with an empty path.
bool ZtWindowsSystem::GetStandardFolder(ZtStringRef name, ZtStringRef& r_path)
{
    if (ZtStringIsEqualToCString(name, "temporary", kZtStringOptionCompareCaseless)) {
        std::u16string folder;
        if (!AskForText([](LPWSTR buffer, DWORD size) { return GetTempPathW(size, buffer); }, folder))
            return Empty(r_path);
        return StringFromWide(LongForm(folder), r_path);
    }
    if (ZtStringIsEqualToCString(name, "engine", kZtStringOptionCompareCaseless)) {
        ZtStringRef program = nullptr;
        if (!GetExecutablePath(program)) return Empty(r_path);
        uint32_t slash = 0;
        bool has_slash =
            ZtStringLastIndexOfChar(program, '/', UINT32_MAX, kZtStringOptionCompareExact, slash);
        // Keeps what comes before the last slash, without the slash: /opt/app/engine has it at 8
        // and gives /opt/app.
        bool made = has_slash ? ZtStringCopySubstring(program, ZtRangeMake(0, slash), r_path) : Empty(r_path);
        ZtValueRelease(program);
        return made;
    }
    int number = -1;
    char* text = nullptr;
    if (ZtStringConvertToCString(name, text)) {
        char* end = nullptr;
        long value = text[0] != 0 ? std::strtol(text, &end, 10) : 0;
        // The number counts only if the digits reach the end of the text: "5" gives 5, while "5x"
        // stops at the x and "desktop" at its first letter, and both go on to the table. An empty
        // name leaves `end` null and is no number either.
        if (end != nullptr && *end == 0 && value >= 0 && value <= INT_MAX) number = int(value);
        for (const StandardFolder& row : ZtStandardFolderTable)
            if (number < 0 && strcasecmp(row.name, text) == 0) number = row.number;
        ZtMemoryDeallocate(text);
    }
    // SHGetFolderPathW is given no size and expects room for MAX_PATH characters, so the buffer
    // can't be smaller.
    WCHAR folder[MAX_PATH] = {};
    if (number < 0 || SHGetFolderPathW(nullptr, number, nullptr, 0, folder) != S_OK) return Empty(r_path);
    return StringFromWide(LongForm(folder), r_path);
}

// With no drive named, the system answers for the volume of the current folder; a failed query
// answers 0.
double ZtWindowsSystem::GetFreeDiskSpace()
{
    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, total_clusters = 0;
    if (!GetDiskFreeSpaceA(nullptr, &sectors_per_cluster, &bytes_per_sector, &free_clusters, &total_clusters))
        return 0;
    // Each factor is widened before multiplying, because the product soon outgrows 32 bits:
    // 10000000 clusters of 8 sectors of 512 bytes are 40960000000 bytes.
    return double(free_clusters) * double(sectors_per_cluster) * double(bytes_per_sector);
}

bool ZtWindowsSystem::GetDriverNames(ZtStringRef& r_names)
{
    return Empty(r_names);
}

bool ZtWindowsSystem::GetDrives(ZtStringRef& r_drives)
{
    char buffer[512];
    DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    // A length that reaches the buffer's size is the size that would be needed, not text that was
    // written, so it is treated like a failure.
    if (length == 0 || length >= sizeof buffer) return Empty(r_drives);
    std::string joined;
    for (const char* entry = buffer; *entry != 0; entry += std::strlen(entry) + 1) {
        if (!joined.empty()) joined += '\n';
        for (const char* c = entry; *c != 0; ++c)
            if (*c != '\\') joined += *c;
    }
    return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(joined.data()),
                                         uint32_t(joined.size()), r_drives);
}

namespace {

// The attributes of a path with a trailing separator dropped (except for the root).
DWORD AttributesOf(ZtStringRef path)
{
    uint32_t length = ZtStringGetLength(path);
    // An empty path has no last character, and length - 1 would wrap around, so it answers here as
    // not found.
    if (length == 0) return INVALID_FILE_ATTRIBUTES;
    ZtStringRef trimmed = nullptr;
    ZtChar last = ZtStringGetCharAtIndex(path, length - 1);
    // "/tmp/" is looked up as "/tmp", while a lone "/" is kept, because without it nothing would
    // be left to look up.
    bool trim = length > 1 && (last == '/' || last == '\\');
    if (!ZtStringCopySubstring(path, ZtRangeMake(0, trim ? length - 1 : length), trimmed))
        return INVALID_FILE_ATTRIBUTES;
    ZtWideCString wide;
    DWORD attributes = wide.Lock(trimmed) ? GetFileAttributesW(wide.chars) : INVALID_FILE_ATTRIBUTES;
    wide.Unlock();
    ZtValueRelease(trimmed);
    return attributes;
}

} // namespace

bool ZtWindowsSystem::FileExists(ZtStringRef path)
{
    DWORD attributes = AttributesOf(path);
    // The failure value has all its bits set, so it would pass for a folder if the flag were
    // tested alone; it has to be ruled out first. FolderExists and IsFolderOrReadOnly depend on
    // the same test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ZtWindowsSystem::FolderExists(ZtStringRef path)
{
    DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ZtWindowsSystem::IsFolderOrReadOnly(ZtStringRef path)
{
    ZtWideCString wide;
    if (!wide.Lock(path)) return false;
    DWORD attributes = GetFileAttributesW(wide.chars);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

bool ZtWindowsSystem::ChangePermissions(ZtStringRef path, uint32_t permissions)
{
    // The host keeps real permission bits, so they are set as given.
    ZtWideCString wide;
    // The mask keeps the nine access bits and the three special ones above them and drops any
    // file-type bits: 0100644 becomes 0644.
    return wide.Lock(path) &&
           _wchmod(reinterpret_cast<const WCHAR*>(wide.chars), int(permissions & 07777)) == 0;
}

uint32_t ZtWindowsSystem::SetUmask(uint32_t mask)
{
    // The call answers the mask that was in force before, which a caller needs in order to put it
    // back.
    return uint32_t(_umask(int(mask)));
}

ZtSystemFileHandle* ZtWindowsSystem::OpenFile(ZtStringRef path, uint32_t mode)
{
    return OpenFileWithMapping(path, mode, false);
}

ZtSystemFileHandle* ZtWindowsSystem::OpenFileMapped(ZtStringRef path, uint32_t mode)
{
    return OpenFileWithMapping(path, mode, true);
}

// Turns a port name into a device path, opens the file, sets up a serial port, and returns either
// a mapped handle or an ordinary one. The caller owns the handle. Null means failure, and whatever
// was opened on the way has been closed by then.
ZtSystemFileHandle* ZtWindowsSystem::OpenFileWithMapping(ZtStringRef path, uint32_t mode, bool may_map)
{
    // Both tables are indexed by the mode, so their entries have to stay in step with each other
    // and with the mode constants.
    static const DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE, GENERIC_WRITE,
                                    GENERIC_READ | GENERIC_WRITE};
    // OPEN_ALWAYS keeps what an existing file holds and creates a missing one, CREATE_ALWAYS
    // empties it, and OPEN_EXISTING fails when there is none.
    static const DWORD kDisposition[] = {OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS, OPEN_ALWAYS,
                                         CREATE_ALWAYS};
    // Has to come before the lookups, since a larger number would read past the end of both
    // tables.
    if (mode > kZtFileOpenNew) return nullptr;

    // "COM1:" names the first serial port.
    ZtStringRef device = nullptr;
    uint32_t length = ZtStringGetLength(path);
    ZtWideCString probe;
    if (!probe.Lock(path)) return nullptr;
    if (length > 3 && BeginsCaseless(probe, "COM") && ZtStringGetCharAtIndex(path, length - 1) == ':') {
        ZtStringRef name = nullptr;
        // The colon is dropped and the device prefix put in front, so COM1: opens as \\.\COM1.
        if (!ZtStringCopySubstring(path, ZtRangeMake(0, length - 1), name) ||
            !ZtStringFormat(device, "\\\\.\\%@", name)) {
            ZtValueRelease(name);
            return nullptr;
        }
        ZtValueRelease(name);
    }
    probe.Unlock();
    ZtWideCString wide;
    if (!wide.Lock(device != nullptr ? device : path)) {
        ZtValueRelease(device);
        return nullptr;
    }
    ZtValueRelease(device);
    // Tested on the final path, so a device path that the caller wrote out in full is treated the
    // same way as a translated port name.
    bool is_device = BeginsCaseless(wide, "\\\\.\\");
    bool is_serial = is_device && BeginsCaseless(wide, "\\\\.\\COM");
    // Devices are opened unshared and must already exist, whatever the mode says; the mode then
    // decides only the access rights.
    HANDLE file =
        CreateFileW(wide.chars, kAccess[mode], is_device ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    is_device ? OPEN_EXISTING : kDisposition[mode], FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;

    if (is_serial) {
        const char* failure = nullptr;
        if (!ConfigureSerialPort(file, failure)) {
            // Read before the handle is closed, because closing may replace the last error.
            SetErrno(int(GetLastError()));
            CloseHandle(file);
            SetResultText(failure);
            return nullptr;
        }
    }

    // Mapping is an optional gain for plain files opened for reading. If any step of it fails,
    // what was set up is undone and the code goes on to the ordinary handle below.
    if (may_map && mode == kZtFileOpenRead && !is_device) {
        LARGE_INTEGER size;
        // An empty file can't be mapped, and one larger than the address range of this build
        // couldn't be viewed whole, so neither is tried.
        HANDLE mapping =
            GetFileSizeEx(file, &size) && size.QuadPart > 0 && uint64_t(size.QuadPart) <= SIZE_MAX
                ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)
                : nullptr;
        const void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (view != nullptr) {
            auto* mapped = new (std::nothrow) ZtMappedFileHandle(mapping, view, size_t(size.QuadPart));
            if (mapped != nullptr) {
                // The mapping keeps the file.
                CloseHandle(file);
                return mapped;
            }
            UnmapViewOfFile(view);
        }
        if (mapping != nullptr) CloseHandle(mapping);
    }
    // From here the new object holds the file; only when it can't be allocated does closing remain
    // to be done here.
    auto* handle = new (std::nothrow) ZtWindowsFileHandle(file, false, false, !is_device);
    if (handle == nullptr) CloseHandle(file);
    return handle;
}

ZtSystemFileHandle* ZtWindowsSystem::OpenStdFile(int32_t id)
{
    HANDLE handle = GetStdHandle(DWORD(id));
    // Both forms have to be tested: the invalid value reports a failed call, and null means that
    // the process has no such standard handle.
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return nullptr;
    return new (std::nothrow) ZtWindowsFileHandle(handle, true, id == -10);
}

// The file exists, empty, when this returns, which is what reserves the name; the caller writes to
// it or deletes it. Any failure answers an empty path.
bool ZtWindowsSystem::GetTemporaryFileName(ZtStringRef& r_path)
{
    // A name no other program can guess, created exclusively so that nothing else takes it first.
    std::u16string folder;
    if (!AskForText([](LPWSTR buffer, DWORD size) { return GetTempPathW(size, buffer); }, folder))
        return Empty(r_path);
    folder = LongForm(folder);
    // Trailing separators go, because the name added below brings its own: a folder "/tmp/" leads
    // to "/tmp/tmp" followed by the digits.
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    HCRYPTPROV provider = 0;
    // The verify-only context needs no stored key container, so it also works for a user who has
    // none.
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return Empty(r_path);
    std::u16string name;
    bool made = false;
    // Only a name that is already taken is worth another draw. Any other failure, such as a folder
    // that can't be written, would repeat itself and ends the loop.
    for (int attempt = 0; attempt < 16 && !made; ++attempt) {
        uint8_t random[8];
        if (!CryptGenRandom(provider, sizeof random, random)) break;
        name = folder + u"/tmp";
        for (uint8_t byte : random) {
            // Each byte gives two digits, high half first: 0xA7 becomes "a7", and the 8 bytes make
            // 16 digits.
            name += u"0123456789abcdef"[byte >> 4];
            name += u"0123456789abcdef"[byte & 15];
        }
        HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            made = true;
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    CryptReleaseContext(provider, 0);
    ZtStringRef native = nullptr;
    if (!made || !StringFromWide(name, native)) return Empty(r_path);
    bool converted = PathFromNative(native, r_path);
    ZtValueRelease(native);
    return converted || Empty(r_path);
}

// ---- Modules.

void* ZtWindowsSystem::LoadModule(ZtStringRef path)
{
    if (ZtStringGetLength(path) == 0) return nullptr;
    ZtWideCString wide;
    if (!wide.Lock(path)) return nullptr;
    // With this flag the libraries that the module itself needs are looked for in the module's own
    // folder instead of the program's.
    return LoadLibraryExW(wide.chars, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* ZtWindowsSystem::ResolveModuleSymbol(void* module, ZtStringRef name)
{
    char* symbol = nullptr;
    if (!ZtStringConvertToCString(name, symbol)) return nullptr;
    void* address = reinterpret_cast<void*>(GetProcAddress(module, symbol));
    ZtMemoryDeallocate(symbol);
    return address;
}

void ZtWindowsSystem::UnloadModule(void* module)
{
    if (module != nullptr) FreeLibrary(module);
}

// ---- Folder listings.

namespace {

uint32_t SecondsFromFileTime(const FILETIME& time)
{
    uint64_t steps = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    // Times before 1970 become 0 instead of wrapping to a large number. The rest is cut to whole
    // seconds: 25000000 steps after 1970 give 2.
    return steps < kFileTimeOf1970 ? 0 : uint32_t((steps - kFileTimeOf1970) / 10000000ull);
}

} // namespace

// Calls back once for each entry and answers true even when the folder can't be read; the callback
// is then just not called. The entry's name is released after each call, so a callback that wants
// to keep it must take its own reference or copy.
bool ZtWindowsSystem::ListFolderEntries(ZtStringRef folder, ZtFolderEntryCallback callback, void* context)
{
    ZtStringRef current = nullptr;
    if (folder == nullptr) {
        if (!GetCurrentFolder(current)) return true;
        // `folder` only borrows this string, so it is released further down, after its text has
        // been copied into `base`.
        folder = current;
    }
    std::u16string base;
    {
        ZtWideCString wide;
        if (wide.Lock(folder)) base.assign(reinterpret_cast<const char16_t*>(wide.chars));
    }
    ZtValueRelease(current);
    if (base.empty()) return true;
    if (base.back() != u'/') base += u'/';
    std::u16string pattern = base + u"*";
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return true;
    do {
        std::u16string name = data.cFileName;
        // Only the folder itself is left out; the parent entry ".." is reported like any other. In
        // this loop `continue` goes to the FindNextFileW condition, so skipping an entry still
        // moves on.
        if (name == u".") continue;
        ZtFolderEntry entry = {};
        if (!StringFromWide(name, entry.name)) continue;
        // The size comes in two halves: a high part of 1 and a low part of 0 make 4294967296
        // bytes.
        entry.size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        entry.creation_time = SecondsFromFileTime(data.ftCreationTime);
        entry.modification_time = SecondsFromFileTime(data.ftLastWriteTime);
        entry.access_time = SecondsFromFileTime(data.ftLastAccessTime);
        entry.is_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The real permission bits where the entry can be looked at, else what its attributes say.
        struct _stat64 status;
        std::u16string full = base + name;
        if (_wstat64(full.c_str(), &status) == 0)
            entry.permissions = status.mode & 0777;
        else
            entry.permissions = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0555 : 0777;
        callback(context, entry);
        ZtValueRelease(entry.name);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return true;
}

bool ZtWindowsSystem::GetExecutablePath(ZtStringRef& r_path)
{
    // Grown until the whole path fits: a truncated path would name some other file.
    std::vector<WCHAR> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) return Empty(r_path);
        // A length equal to the buffer's size means that the path was cut off, so the buffer
        // doubles, from 261 to 522 and so on, until there is room to spare.
        if (length < buffer.size()) {
            ZtStringRef native = nullptr;
            if (!ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(buffer.data()), length, native))
                return false;
            bool converted = PathFromNative(native, r_path);
            ZtValueRelease(native);
            return converted;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// ---- Paths. The engine's paths are the host's own, so both conversions copy.

bool ZtWindowsSystem::PathToNative(ZtStringRef path, ZtStringRef& r_native)
{
    return ZtStringCopy(path, r_native);
}

bool ZtWindowsSystem::PathFromNative(ZtStringRef native, ZtStringRef& r_path)
{
    return ZtStringCopy(native, r_path);
}

bool ZtWindowsSystem::ResolveNativePath(ZtStringRef path, ZtStringRef& r_absolute)
{
    return ResolvePath(path, r_absolute);
}

// Makes a path absolute by text alone: the file need not exist, and "." and ".." stay in place, so
// "../a" in /home gives /home/../a. An empty path means the current folder.
bool ZtWindowsSystem::ResolvePath(ZtStringRef path, ZtStringRef& r_absolute)
{
    uint32_t length = ZtStringGetLength(path);
    if (length == 0) return GetCurrentFolder(r_absolute);
    if (ZtStringGetCharAtIndex(path, 0) == '/' || IsDeviceName(path)) return ZtStringCopy(path, r_absolute);
    ZtStringRef folder = nullptr;
    if (!GetCurrentFolder(folder)) return false;
    uint32_t folder_length = ZtStringGetLength(folder);
    // The root already ends in a slash; joining with another one would give "//a" instead of "/a".
    bool joined = folder_length > 0 && ZtStringGetCharAtIndex(folder, folder_length - 1) == '/'
                      ? ZtStringFormat(r_absolute, "%@%@", folder, path)
                      : ZtStringFormat(r_absolute, "%@/%@", folder, path);
    ZtValueRelease(folder);
    return joined;
}

// The path is made absolute first, then the system is asked for its long form, which fails for a
// path that doesn't exist. In that case the error goes to errno and r_long is left alone.
bool ZtWindowsSystem::LongFilePath(ZtStringRef path, ZtStringRef& r_long)
{
    ZtStringRef resolved = nullptr;
    ZtWideCString wide;
    std::u16string longer;
    bool found =
        ResolvePath(path, resolved) && wide.Lock(resolved) &&
        AskForText([&](LPWSTR buffer, DWORD size) { return GetLongPathNameW(wide.chars, buffer, size); },
                   longer);
    wide.Unlock();
    ZtValueRelease(resolved);
    if (!found) {
        SetErrno(int(GetLastError()));
        return false;
    }
    // A final slash is dropped, but a path that is nothing else than the root keeps it.
    if (longer.size() > 1 && longer.back() == u'/') longer.pop_back();
    return StringFromWide(longer, r_long);
}

bool ZtWindowsSystem::ShortFilePath(ZtStringRef path, ZtStringRef& r_short)
{
    ZtStringRef resolved = nullptr;
    ZtWideCString wide;
    std::u16string shorter;
    bool found =
        ResolvePath(path, resolved) && wide.Lock(resolved) &&
        AskForText([&](LPWSTR buffer, DWORD size) { return GetShortPathNameW(wide.chars, buffer, size); },
                   shorter);
    wide.Unlock();
    ZtValueRelease(resolved);
    if (!found) {
        SetErrno(int(GetLastError()));
        return false;
    }
    return StringFromWide(shorter, r_short);
}

// ---- Processes and the shell: not started by this build yet, so they answer as if absent.

bool ZtWindowsSystem::GetDnsServers(ZtProperListRef& r_servers)
{
    r_servers = nullptr;
    return ZtWindowsDnsServersFromResolverFile("/etc/resolv.conf", r_servers);
}

bool ZtWindowsSystem::Poll(double seconds, int)
{
    // The sockets and the notification queue's wake event, whichever comes first.
    return ZtSocketsPoll(seconds);
}

bool ZtWindowsSystem::IsInteractiveConsole(int descriptor)
{
    return _isatty(descriptor) != 0;
}

int ZtWindowsSystem::GetErrno()
{
    return errno;
}

void ZtWindowsSystem::SetErrno(int value)
{
    errno = value;
}

uint32_t ZtWindowsSystem::GetSystemError()
{
    // This is the Win32 last error, kept apart from the errno that GetErrno answers; some methods
    // here copy it over with SetErrno.
    return GetLastError();
}

void ZtWindowsSystem::Alert(ZtStringRef title, ZtStringRef message)
{
    ZtWideCString wide_title, wide_message;
    // If either text can't be converted, no box is shown and the caller isn't told.
    if (wide_title.Lock(title) && wide_message.Lock(message))
        MessageBoxW(nullptr, wide_message.chars, wide_title.chars, MB_OK);
}

// ---- Character sets.

namespace {

// The locale each character set stands for (the rows of ZtCharsetLanguageTable); 17 is Unicode. Any
// other set stands for locale 0.
struct CharsetLocale
{
    uint32_t charset;
    uint32_t locale;
};

// Sets 0 and 1 share locale 1033, and the search from locale to set takes the first match, so
// ZtWindowsCharsetFromLanguage answers 0 for it. The order of those two rows matters.
const CharsetLocale kCharsetLocales[] = {
    {0, 1033}, {1, 1033}, {2, 1041},  {3, 1028},  {4, 1042},  {5, 1025},  {6, 1037},  {7, 1049},
    {8, 1055}, {9, 1026}, {10, 1058}, {11, 1045}, {12, 1032}, {13, 2052}, {14, 1054}, {17, 1024},
};

// The default ANSI code page of each of those locales. The user's default locale (1024), locale 0
// and any other use this machine's default ANSI page.
struct LocaleCodePage
{
    uint32_t locale;
    UINT code_page;
};

const LocaleCodePage kLocaleCodePages[] = {
    {1033, 1252}, {1041, 932},  {1028, 950},  {1042, 949},  {1025, 1256}, {1037, 1255}, {1049, 1251},
    {1055, 1254}, {1026, 1251}, {1058, 1251}, {1045, 1250}, {1032, 1253}, {2052, 936},  {1054, 874},
};

// Goes through the locale in two steps: set 7 leads to 1049 and from there to page 1251. A set
// without a row, such as 15, keeps locale 0, finds no page and gets the machine's own.
UINT CodePageOfCharset(uint32_t charset)
{
    uint32_t locale = 0;
    for (const CharsetLocale& row : kCharsetLocales)
        if (row.charset == charset) locale = row.locale;
    for (const LocaleCodePage& row : kLocaleCodePages)
        if (row.locale == locale) return row.code_page;
    return GetACP();
}

constexpr uint32_t kCharsetUnicode = 17;

} // namespace

// Converts from Unicode to the page of to_charset, or from the page of from_charset to Unicode; in
// the second case to_charset is not looked at. Lengths and the result are in bytes, a null
// destination only measures, and 0 stands for nothing converted.
uint32_t ZtWindowsSystem::ConvertTextByCharset(const void* source, uint32_t source_length, void* destination,
                                               uint32_t destination_capacity, uint32_t from_charset,
                                               uint32_t to_charset)
{
    if (source == nullptr || source_length == 0) return 0;
    // The conversions count in ints, and take a capacity of 0 as a request for the size only: a
    // destination without room for one unit produces nothing rather than being measured for.
    uint32_t capacity = destination == nullptr ? 0 : std::min<uint32_t>(destination_capacity, INT32_MAX);
    // The smallest output is one byte for page text and two for a UTF-16 unit.
    uint32_t unit = from_charset == kCharsetUnicode ? 1 : 2;
    if (destination != nullptr && capacity < unit) return 0;
    if (from_charset == kCharsetUnicode) {
        // Source lengths are in bytes, so an odd last byte is left out; a single byte makes no
        // unit and converts to nothing.
        uint32_t units = source_length / 2;
        if (units == 0 || units > INT32_MAX) return 0;
        int written =
            WideCharToMultiByte(CodePageOfCharset(to_charset), 0, static_cast<const WCHAR*>(source),
                                int(units), static_cast<char*>(destination), int(capacity), nullptr, nullptr);
        return uint32_t(written);
    }
    if (source_length > INT32_MAX) return 0;
    // The call counts in 16-bit units: a capacity of 9 bytes is passed as 4 units, and 4 units
    // written are answered as 8 bytes.
    int written =
        MultiByteToWideChar(CodePageOfCharset(from_charset), MB_PRECOMPOSED, static_cast<const char*>(source),
                            int(source_length), static_cast<WCHAR*>(destination), int(capacity / 2));
    return uint32_t(written) * 2;
}

uint32_t ZtWindowsCharsetFromLanguage(uint32_t locale)
{
    for (const CharsetLocale& row : kCharsetLocales)
        if (row.locale == locale) return row.charset;
    return 0;
}

// Numbers from 65536 up carry the Windows page above that offset, so 66788 gives 1252. Those from
// 1024 to 65535 are shifted by 8976, so 1024 gives 10000. Smaller ones give 0.
uint32_t ZtWindowsCodePageFromEngine(uint32_t code_page)
{
    if (code_page >= 65536) return code_page - 65536;
    if (code_page < 1024) return 0;
    return code_page + 8976;
}

// Measures first, then converts. If the destination is missing or too small, it answers false with
// the needed bytes in x_capacity, and the caller can try again: five ASCII letters with a capacity
// of 8 bring back 10. Other failures leave x_capacity unchanged.
bool ZtWindowsSystem::ConvertCodePageToUnicode(uint32_t engine_code_page, const void* source,
                                               uint32_t source_length, void* destination,
                                               uint32_t& x_capacity, uint32_t& r_produced)
{
    r_produced = 0;
    if (source_length == 0) return true;
    // The engine's numbers below 1024 name no code page: nothing is converted.
    if (engine_code_page < 1024) return true;
    UINT code_page = ZtWindowsCodePageFromEngine(engine_code_page);
    // Comes after the checks that accept empty input and unnamed pages, so a null source is an
    // error only when there is something to convert.
    if (source == nullptr || source_length > INT32_MAX) return false;
    // Precomposed characters, except for UTF-8, which takes no flags.
    DWORD flags = code_page == CP_UTF8 ? 0 : MB_PRECOMPOSED;
    int needed = MultiByteToWideChar(code_page, flags, static_cast<const char*>(source), int(source_length),
                                     nullptr, 0);
    if (needed <= 0) return false;
    uint32_t bytes = uint32_t(needed) * 2;
    if (destination == nullptr || x_capacity < bytes) {
        x_capacity = bytes;
        return false;
    }
    int written = MultiByteToWideChar(code_page, flags, static_cast<const char*>(source), int(source_length),
                                      static_cast<WCHAR*>(destination), needed);
    if (written <= 0) return false;
    r_produced = uint32_t(written) * 2;
    return true;
}

// Collects the addresses first and builds the list afterwards. A file that can't be opened gives
// an empty list and true; false is left for failures in building the list.
bool ZtWindowsDnsServersFromResolverFile(const char* path, ZtProperListRef& r_servers)
{
    r_servers = nullptr;
    std::vector<std::string> servers;
    if (FILE* file = std::fopen(path, "re")) {
        char line[1024];
        while (std::fgets(line, sizeof line, file) != nullptr) {
            // "nameserver ADDRESS": the first word after the keyword, in the file's order.
            const char* text = line;
            while (*text == ' ' || *text == '\t')
                ++text;
            // The blank after the ten letters is required, so a longer word that begins with the
            // keyword is not taken for it.
            if (std::strncmp(text, "nameserver", 10) != 0 || (text[10] != ' ' && text[10] != '\t')) continue;
            text += 10;
            while (*text == ' ' || *text == '\t')
                ++text;
            // The address ends at a blank, at the end of the line or at a comment mark, so
            // "nameserver ADDR # note" yields "ADDR". A keyword with nothing behind it has length
            // 0 and is skipped.
            size_t length = std::strcspn(text, " \t\r\n#;");
            if (length > 0) servers.emplace_back(text, length);
        }
        std::fclose(file);
    }
    ZtProperListRef list = nullptr;
    if (!ZtProperListCreateMutable(list)) return false;
    for (const std::string& server : servers) {
        ZtStringRef text = nullptr;
        bool added = ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(server.data()),
                                                   uint32_t(server.size()), text) &&
                     ZtProperListPushElementOntoBack(list, text);
        // This reference is given up whether or not the push worked, so the early return below has
        // only the list to release.
        ZtValueRelease(text);
        if (!added) {
            ZtValueRelease(list);
            return false;
        }
    }
    // The mutable list is taken over only on success; after a failure it is still held here and
    // has to be released.
    if (!ZtProperListCopyAndRelease(list, r_servers)) {
        ZtValueRelease(list);
        r_servers = nullptr;
        return false;
    }
    return true;
}
