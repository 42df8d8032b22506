// The system interface's clock, poll and interrupt timer, shared libraries, code-page conversion
// and the process environment.

#include "engine/system/system.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/notify.h"
#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_module.h"
#include "platform/win32/include/zt_win32_process.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/include/zt_win32_time.h"

namespace {

bool s_created = false;
int* s_errno_location = nullptr;
double s_alarm_interval = 0.0;
double s_alarm_next = 0.0;

} // namespace

bool ZtSystemCreate(int* errno_location)
{
    s_created = true;
    s_errno_location = errno_location;
    return true;
}

void ZtSystemFinalize()
{
    ZtSystemSetAlarm(0);
    s_created = false;
    s_errno_location = nullptr;
}

bool ZtSystemGetExecutablePath(ZtStringRef& r_path)
{
    // Grown until the whole path fits: a truncated path would name some other file.
    std::vector<WCHAR> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) return ZtStringCopy(kZtEmptyString, r_path);
        if (length < buffer.size()) return ZtStringCreateWithChars(buffer.data(), length, r_path);
        buffer.resize(buffer.size() * 2);
    }
}

double ZtSystemGetCurrentTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool ZtSystemPoll(double seconds)
{
    // No sockets are open yet, so only a wake of the notification queue counts as activity.
    HANDLE wake = ZtNotifyGetWakeEvent();
    DWORD milliseconds = 0;
    if (seconds > 0) {
        double rounded = std::ceil(seconds * 1000.0);
        milliseconds = rounded >= double(INFINITE - 1) ? INFINITE - 1 : DWORD(rounded);
    }
    if (wake == nullptr) {
        if (milliseconds > 0) Sleep(milliseconds);
        return false;
    }
    return WaitForSingleObject(wake, milliseconds) == WAIT_OBJECT_0;
}

void ZtSystemSetAlarm(double seconds)
{
    s_alarm_interval = seconds > 0 ? seconds : 0.0;
    s_alarm_next = s_alarm_interval > 0 ? ZtSystemGetCurrentTime() + s_alarm_interval : 0.0;
}

bool ZtSystemTakeAlarm()
{
    if (s_alarm_interval <= 0) return false;
    double now = ZtSystemGetCurrentTime();
    if (now < s_alarm_next) return false;
    s_alarm_next = now + s_alarm_interval;
    return true;
}

void ZtSystemKillAllProcesses() {}

// ---- Shared libraries.

void* ZtSystemLoadModule(ZtStringRef path)
{
    // The host loader searches its library path for a bare name and opens any other path relative to
    // the current folder, which is what both forms of name ask for; the text passes as it is.
    ZtChar* wide;
    if (!ZtStringConvertToWString(path, wide)) return nullptr;
    HMODULE module =
        ZtStringGetLength(path) == 0 ? nullptr : LoadLibraryExW(wide, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ZtMemoryDeallocate(wide);
    return module;
}

void* ZtSystemResolveModuleSymbol(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}

void ZtSystemUnloadModule(void* module)
{
    if (module != nullptr) FreeLibrary(module);
}

// ---- Code pages.

namespace {

// The locale each character set stands for (the rows of ZtCharsetLanguageTable); 17 is Unicode. Any
// other set stands for locale 0.
struct CharsetLocale
{
    uint32_t charset;
    uint32_t locale;
};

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

uint32_t ZtSystemConvertTextByCharset(const void* source, uint32_t source_length, void* destination,
                                      uint32_t destination_capacity, uint32_t from_charset,
                                      uint32_t to_charset)
{
    if (source == nullptr || source_length == 0) return 0;
    // The conversions count in ints, and take a capacity of 0 as a request for the size only: a
    // destination without room for one unit produces nothing rather than being measured for.
    uint32_t capacity = destination == nullptr ? 0 : std::min<uint32_t>(destination_capacity, INT32_MAX);
    uint32_t unit = from_charset == kCharsetUnicode ? 1 : 2;
    if (destination != nullptr && capacity < unit) return 0;
    if (from_charset == kCharsetUnicode) {
        uint32_t units = source_length / 2;
        if (units == 0 || units > INT32_MAX) return 0;
        int written =
            WideCharToMultiByte(CodePageOfCharset(to_charset), 0, static_cast<const WCHAR*>(source),
                                int(units), static_cast<char*>(destination), int(capacity), nullptr, nullptr);
        return uint32_t(written);
    }
    if (source_length > INT32_MAX) return 0;
    int written =
        MultiByteToWideChar(CodePageOfCharset(from_charset), MB_PRECOMPOSED, static_cast<const char*>(source),
                            int(source_length), static_cast<WCHAR*>(destination), int(capacity / 2));
    return uint32_t(written) * 2;
}

// ---- The process environment.

namespace {

// The name as UTF-8, or false when no variable can have it (empty, or holding "=" or NUL).
bool EnvironmentName(ZtStringRef name, std::string& r_name)
{
    char* bytes;
    uint32_t count;
    if (!ZtStringConvertToUTF8(name, bytes, count)) return false;
    std::string text(bytes, count);
    ZtMemoryDeallocate(bytes);
    if (text.empty() || text.find('=') != std::string::npos || text.find('\0') != std::string::npos)
        return false;
    r_name = std::move(text);
    return true;
}

} // namespace

bool ZtSystemGetEnv(ZtStringRef name, ZtStringRef& r_value)
{
    std::string key;
    if (!EnvironmentName(name, key)) return false;
    const char* text = std::getenv(key.c_str());
    if (text == nullptr) return false;
    return ZtStringCreateWithBytes(text, uint32_t(std::strlen(text)), kZtStringEncodingUTF8, false, r_value);
}

bool ZtSystemSetEnv(ZtStringRef name, ZtStringRef value)
{
    if (value == nullptr) return ZtSystemUnsetEnv(name);
    std::string key;
    if (!EnvironmentName(name, key)) return false;
    char* bytes;
    uint32_t count;
    if (!ZtStringConvertToUTF8(value, bytes, count)) return false;
    // A value holding NUL would be cut short silently; it is refused instead.
    bool ok = std::memchr(bytes, 0, count) == nullptr && setenv(key.c_str(), bytes, 1) == 0;
    ZtMemoryDeallocate(bytes);
    return ok;
}

bool ZtSystemUnsetEnv(ZtStringRef name)
{
    std::string key;
    if (!EnvironmentName(name, key)) return false;
    return unsetenv(key.c_str()) == 0;
}
