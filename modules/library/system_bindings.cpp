// The standard library's system operations: the operating system's name, the command line, the
// standard streams, whole files and folders, and the clock, forwarded to the foundation's system
// layer.

#include <ctime>

#include "modules/library/library_support.h"
#include "modules/library/standard_library.h"
#include "platform/win32/include/zt_win32_time.h"

using namespace zt_library;

namespace {

// A list of the broken-down time's year, month, day, hours, minutes, seconds and zone offset.
void DateList(const tm& time, int32_t zone_offset, ZtProperListRef& r_list)
{
    const int32_t fields[] = {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour,
                              time.tm_min,         time.tm_sec,     zone_offset};
    ZtValueRef numbers[7] = {};
    bool made = true;
    for (uint32_t i = 0; i < 7 && made; ++i) {
        ZtNumberRef number = nullptr;
        made = ZtNumberCreateWithInteger(fields[i], number);
        numbers[i] = number;
    }
    ZtProperListRef list = nullptr;
    if (made && ZtProperListCreate(numbers, 7, list)) r_list = list;
    for (ZtValueRef number : numbers)
        ZtValueRelease(number);
}

} // namespace

void ZtSystemExecGetOperatingSystem(ZtStringRef& r_name)
{
    ZtStringRef name = nullptr;
    if (ZtStringCreateWithCString("windows", name)) r_name = name;
}

void ZtSystemExecGetCommandName(ZtStringRef& r_name)
{
    ZtStringRef name = nullptr;
    if (ZtSCommandLineGetName(name)) r_name = name;
}

void ZtSystemExecGetCommandArguments(ZtProperListRef& r_arguments)
{
    ZtProperListRef arguments = nullptr;
    if (ZtSCommandLineGetArguments(arguments)) r_arguments = arguments;
}

void ZtStreamExecWriteToStream(ZtDataRef data, ZtStreamRef stream)
{
    if (!ZtStreamIsWritable(stream)) {
        Throw("stream is not writable");
        return;
    }
    ZtStreamWrite(stream, ZtDataGetBytePtr(data), ZtDataGetLength(data));
}

void ZtStreamExecGetStandardOutput(ZtStreamRef& r_stream)
{
    ZtStreamRef stream = nullptr;
    if (ZtSStreamGetStandardOutput(stream)) r_stream = stream;
}

void ZtStreamExecGetStandardError(ZtStreamRef& r_stream)
{
    ZtStreamRef stream = nullptr;
    if (ZtSStreamGetStandardError(stream)) r_stream = stream;
}

void ZtFileExecGetContents(ZtStringRef path, ZtDataRef& r_data)
{
    ZtDataRef data = nullptr;
    if (ZtSFileGetContents(path, data)) r_data = data;
}

void ZtFileExecSetContents(ZtDataRef data, ZtStringRef path)
{
    ZtSFileSetContents(path, data);
}

void ZtFileExecDeleteFile(ZtStringRef path)
{
    ZtSFileDelete(path);
}

void ZtFileExecCreateDirectory(ZtStringRef path)
{
    ZtSFileCreateDirectory(path);
}

void ZtFileExecDeleteDirectory(ZtStringRef path)
{
    ZtSFileDeleteDirectory(path);
}

void ZtFileExecGetDirectoryEntries(ZtStringRef path, ZtProperListRef& r_entries)
{
    ZtProperListRef entries = nullptr;
    if (ZtSFileGetDirectoryEntries(path, entries)) r_entries = entries;
}

// Seconds since 1970 in universal time. The clock read is the system's universal clock: the local
// wall-clock time read as if it were universal would put every answer off by the zone offset.
void ZtDateExecGetUniversalTime(double& r_seconds)
{
    FILETIME file_time;
    GetSystemTimeAsFileTime(&file_time);
    uint64_t ticks = (uint64_t(file_time.dwHighDateTime) << 32) | file_time.dwLowDateTime;
    r_seconds = double(ticks) / 10000000.0 - 11644473600.0;
}

void ZtDateExecGetLocalDate(ZtProperListRef& r_date)
{
    time_t now = time(nullptr);
    tm local;
    if (localtime_r(&now, &local) == nullptr) return;
    // The C run time's zone offset: seconds west of universal time, without daylight saving.
    tzset();
    DateList(local, int32_t(timezone), r_date);
}

void ZtDateExecGetUniversalDate(ZtProperListRef& r_date)
{
    time_t now = time(nullptr);
    tm universal;
    if (gmtime_r(&now, &universal) == nullptr) return;
    DateList(universal, 0, r_date);
}
