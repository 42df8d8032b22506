// Serial ports: the device-control block of a port's line settings, built from a mode-command
// string and applied through termios, and the read and write time-outs.
#pragma once

#include "zt_win32_types.h"

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4

#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2

// The line settings of a port: the fields this host applies (speed, data bits, parity, stop bits);
// the rest of the Windows record is not kept.
typedef struct _DCB
{
    DWORD DCBlength;
    DWORD BaudRate;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
} DCB, *LPDCB;

typedef struct _COMMTIMEOUTS
{
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
} COMMTIMEOUTS, *LPCOMMTIMEOUTS;

#define MAXDWORD 0xFFFFFFFFu

extern "C" {

// Changes `x_dcb` by a mode-command string: "baud=", "parity=" (n, o, e, m, s), "data=" (5 to 8)
// and "stop=" (1, 1.5, 2) words separated by spaces; any other word or value fails with
// ERROR_INVALID_PARAMETER and leaves the record as it was.
BOOL WINAPI BuildCommDCBW(LPCWSTR definition, LPDCB x_dcb);
// The port's current line settings, and setting them; a handle that is no terminal fails with
// ERROR_INVALID_HANDLE, a speed the host has no constant for with ERROR_INVALID_PARAMETER.
BOOL WINAPI GetCommState(HANDLE file, LPDCB r_dcb);
BOOL WINAPI SetCommState(HANDLE file, LPDCB dcb);
// Read time-outs: an interval of MAXDWORD with no totals returns at once with what has arrived;
// otherwise reads wait up to the total constant (in tenths of a second, at least one) for the first
// byte. Write time-outs are accepted and not enforced (writes to a terminal do not block for long).
BOOL WINAPI SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);

} // extern "C"
