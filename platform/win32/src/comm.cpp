// Serial ports through termios: line settings from mode-command strings, and read time-outs as the
// terminal's VMIN and VTIME.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <termios.h>

#include "platform/win32/include/zt_win32_comm.h"
#include "platform/win32/src/host.h"

using namespace zt_win32;

namespace {

// Translates between DCB line settings and a terminal's termios. BuildCommDCBW only parses text
// into a DCB and touches no device, while the other calls take a handle and start from the
// terminal's current termios, fetched through TerminalOf. GetCommState and SetCommState look up
// rates in the same table, so a rate missing from it can be neither reported nor set.
struct Speed
{
    DWORD baud;
    speed_t constant;
};

const Speed kSpeeds[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Both outputs are valid only when this returns true. A descriptor that is no terminal fails in
// tcgetattr and is reported as an invalid handle.
bool TerminalOf(HANDLE file, int& r_descriptor, termios& r_settings)
{
    r_descriptor = FileDescriptorOf(file);
    if (r_descriptor < 0) return false;
    if (tcgetattr(r_descriptor, &r_settings) != 0) return FailWith(ERROR_INVALID_HANDLE);
    return true;
}

// Units outside ASCII become '?', which occurs in no accepted key or value, so the parser refuses
// such text.
std::string Lower(LPCWSTR text)
{
    std::string bytes;
    for (; *text != 0; ++text)
        bytes += *text < 0x80 ? char(std::tolower(int(*text))) : '?';
    return bytes;
}

} // namespace

extern "C" {

// Parses words such as "baud=9600 parity=n data=8 stop=1" into a copy that is stored only after
// each word was accepted, so a failure leaves the caller's DCB as it was. Settings not named keep
// the caller's values, and the last of a repeated key wins.
BOOL WINAPI BuildCommDCBW(LPCWSTR definition, LPDCB x_dcb)
{
    if (definition == nullptr || x_dcb == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    DCB changed = *x_dcb;
    std::string text = Lower(definition);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        // After the last word this is one past the text's size, which ends the loop.
        at = end + 1;
        // Two spaces in a row give an empty word between them.
        if (word.empty()) continue;
        size_t equals = word.find('=');
        if (equals == std::string::npos) return FailWith(ERROR_INVALID_PARAMETER);
        std::string key = word.substr(0, equals), value = word.substr(equals + 1);
        char* rest = nullptr;
        unsigned long number = std::strtoul(value.c_str(), &rest, 10);
        // For "8x" strtoul stops at the x, so rest is not at the end and the value is refused.
        bool whole = !value.empty() && *rest == 0;
        // The upper bound matters where unsigned long has 64 bits, as the cast would drop the high
        // half. Whether the terminal has such a rate is checked only in SetCommState.
        if (key == "baud" && whole && number > 0 && number <= 0xFFFFFFFFul) {
            changed.BaudRate = DWORD(number);
        } else if (key == "data" && whole && number >= 5 && number <= 8) {
            changed.ByteSize = BYTE(number);
        } else if (key == "parity" && value.size() == 1 && std::strchr("noems", value[0]) != nullptr) {
            // The letter's position is the parity code: n gives 0, o 1, e 2, m 3 and s 4, so the
            // order of the letters must not change.
            changed.Parity = BYTE(std::strchr("noems", value[0]) - "noems");
        } else if (key == "stop" && (value == "1" || value == "1.5" || value == "2")) {
            changed.StopBits = value == "1" ? ONESTOPBIT : value == "2" ? TWOSTOPBITS : ONE5STOPBITS;
        } else {
            return FailWith(ERROR_INVALID_PARAMETER);
        }
    }
    *x_dcb = changed;
    return TRUE;
}

BOOL WINAPI GetCommState(HANDLE file, LPDCB r_dcb)
{
    if (r_dcb == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    int descriptor;
    termios settings;
    if (!TerminalOf(file, descriptor, settings)) return FALSE;
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    // A speed that is not in the table leaves BaudRate at 0.
    speed_t speed = cfgetospeed(&settings);
    for (const Speed& row : kSpeeds)
        if (row.constant == speed) dcb.BaudRate = row.baud;
    tcflag_t size = settings.c_cflag & CSIZE;
    dcb.ByteSize = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    // PARENB is tested first because PARODD has no meaning while parity is off.
    dcb.Parity = (settings.c_cflag & PARENB) == 0 ? NOPARITY
                 : (settings.c_cflag & PARODD)    ? ODDPARITY
                                                  : EVENPARITY;
    dcb.StopBits = (settings.c_cflag & CSTOPB) != 0 ? TWOSTOPBITS : ONESTOPBIT;
    *r_dcb = dcb;
    return TRUE;
}

BOOL WINAPI SetCommState(HANDLE file, LPDCB dcb)
{
    if (dcb == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    int descriptor;
    termios settings;
    if (!TerminalOf(file, descriptor, settings)) return FALSE;
    const Speed* speed = nullptr;
    for (const Speed& row : kSpeeds)
        if (row.baud == dcb->BaudRate) speed = &row;
    // Mark and space parity have no termios form here.
    if (speed == nullptr || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > EVENPARITY)
        return FailWith(ERROR_INVALID_PARAMETER);
    // Raw mode turns off echo, line editing and byte translation. It also forces eight data bits
    // without parity, so it has to run before the DCB's own values are applied.
    cfmakeraw(&settings);
    cfsetispeed(&settings, speed->constant);
    cfsetospeed(&settings, speed->constant);
    // The size is a field of several bits, so it is cleared before the new value is or-ed in; CS6
    // or-ed onto CS8 would still read as CS8.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver.
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag |= dcb->ByteSize == 5 ? CS5 : dcb->ByteSize == 6 ? CS6 : dcb->ByteSize == 7 ? CS7 : CS8;
    if (dcb->Parity != NOPARITY) settings.c_cflag |= PARENB | (dcb->Parity == ODDPARITY ? PARODD : 0);
    // termios knows only one or two stop bits, so one and a half is set as two and reads back as
    // two.
    if (dcb->StopBits != ONESTOPBIT) settings.c_cflag |= CSTOPB;
    if (tcsetattr(descriptor, TCSANOW, &settings) != 0) return FailWithErrno(errno);
    return TRUE;
}

BOOL WINAPI SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts)
{
    if (timeouts == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
    int descriptor;
    termios settings;
    if (!TerminalOf(file, descriptor, settings)) return FALSE;
    // This combination asks reads to return at once with whatever has arrived, which is VMIN and
    // VTIME both 0.
    if (timeouts->ReadIntervalTimeout == MAXDWORD && timeouts->ReadTotalTimeoutMultiplier == 0 &&
        timeouts->ReadTotalTimeoutConstant == 0) {
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
    } else {
        // VTIME counts tenths of a second, so milliseconds are rounded up: 250 gives 349 / 100 =
        // 3.
        DWORD tenths = (timeouts->ReadTotalTimeoutConstant + 99) / 100;
        settings.c_cc[VMIN] = 0;
        // At least 1, because 0 would be the return-at-once mode above, and at most 255, or 25.5
        // seconds: 30000 ms gives 300 tenths and is held at 255.
        settings.c_cc[VTIME] = cc_t(tenths == 0 ? 1 : tenths > 255 ? 255 : tenths);
    }
    if (tcsetattr(descriptor, TCSANOW, &settings) != 0) return FailWithErrno(errno);
    return TRUE;
}

} // extern "C"
