// Displays of the host layer: the monitors (one, the size of the X screen, or a fixed 1024 by 768
// desktop without a display), their rectangles and working areas, the monitor of a window, a
// rectangle or a point, system metrics of the screen, the screen's device capabilities and the
// desktop's working area.
#pragma once

#include "zt_win32_gdi.h"

typedef struct ZtWin32Monitor* HMONITOR;

#define MONITOR_DEFAULTTONULL 0u
#define MONITOR_DEFAULTTOPRIMARY 1u
#define MONITOR_DEFAULTTONEAREST 2u

#define MONITORINFOF_PRIMARY 1u

typedef struct tagMONITORINFO
{
    DWORD cbSize; // 40
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR monitor, HDC hdc, LPRECT rect, LONG_PTR data);

// Calls `callback` for each monitor that meets `clip` (the whole desktop when null; `hdc` must be
// null), stopping at the first false; false when the callback stopped it.
BOOL WINAPI EnumDisplayMonitors(HDC hdc, const RECT* clip, MONITORENUMPROC callback, LONG_PTR data);
// cbSize must be 40.
BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags);
HMONITOR WINAPI MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_SWAPBUTTON 23
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_REMOTESESSION 0x1000

// The screen's size and its monitors, the scroll bar sizes (17), the drag and double-click
// distances (4), icons and cursors (32) and small icons (16); 0 for a remote session, for swapped
// buttons (never) and for every metric not listed.
int WINAPI GetSystemMetrics(int index);

#define HORZRES 8
#define VERTRES 10

#define SPI_SETWORKAREA 0x002Fu
#define SPI_GETWORKAREA 0x0030u

// SPI_GETWORKAREA: the primary monitor's working area into a RECT.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT parameter, LPVOID data, UINT flags);

// The process draws in device pixels whatever it is told: SetProcessDPIAware only records that it
// was called, and IsProcessDPIAware reports it.
BOOL WINAPI SetProcessDPIAware(void);
BOOL WINAPI IsProcessDPIAware(void);
