// The system interface's clock, poll and interrupt timer.

#include "engine/system/system.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <vector>

#include "engine/core/notify.h"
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
