// Printers, print jobs and the print dialogs of the host layer. The printers are the print
// spooler's queues (a saved instance of a queue's options is "queue/instance"), reached through the
// spooler's client library, opened at the first printing call (ZT_WIN32_CUPS_LIBRARY names another
// file to open in its place). Without the library or a running spooler the host answers as Windows
// does with no printer installed (no default printer, no printer opens, no printer device context).
// A queue's device contexts draw each page at 300 dots per inch into a bitmap, on the paper of the
// settings less the queue's margins; EndDoc sends the pages as one PDF document to the queue (or
// writes it to the document's output name) with the copies, paper, orientation, sides, colour and
// collation of the settings. When the environment variable ZT_WIN32_PRINTER_PAGES names a path, the
// one printer is "Page Printer" (144 dots per inch, letter and A4 paper), the default, whose device
// contexts draw each page into a bitmap that EndPage writes as "<path>-<page>.png" (the document's
// output name, when given, in place of the path). The print and page-setup dialogs are the system's
// (GTK's, see zt_win32_shell_items.h) when it has them, and fail with PDERR_NODEFAULTPRN otherwise.
#pragma once

#include "platform/win32/include/zt_win32_clipboard.h"
#include "platform/win32/include/zt_win32_fonts.h"
#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/include/zt_win32_types.h"

#define ERROR_INVALID_PRINTER_NAME 1801u
#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124u
#endif

// EnumPrintersW: which printers, and the attributes of each.
#define PRINTER_ENUM_LOCAL 0x00000002u
#define PRINTER_ENUM_CONNECTIONS 0x00000004u
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004u
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040u

#define PRINTER_ACCESS_USE 0x00000008u

// DocumentPropertiesW modes.
#define DM_OUT_BUFFER 2u
#define DM_IN_BUFFER 8u

// DEVMODEW field bits.
#define DM_ORIENTATION 0x00000001u
#define DM_PAPERSIZE 0x00000002u
#define DM_PAPERLENGTH 0x00000004u
#define DM_PAPERWIDTH 0x00000008u
#define DM_SCALE 0x00000010u
#define DM_COPIES 0x00000100u
#define DM_COLOR 0x00000800u
#define DM_DUPLEX 0x00001000u
#define DM_COLLATE 0x00008000u

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMCOLLATE_TRUE 1

// DeviceCapabilitiesW queries.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_PAPERNAMES 16
#define DC_COPIES 18
#define DC_DUPLEX 7
#define DC_COLLATE 22
#define DC_COLORDEVICE 32

// GetDeviceCaps indices of printers.
#define HORZRES 8
#define VERTRES 10
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

#define SP_ERROR (-1)

// Print dialog flags and results.
#define PD_SELECTION 0x00000001u
#define PD_PAGENUMS 0x00000002u
#define PD_NOSELECTION 0x00000004u
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000u
#define PD_CURRENTPAGE 0x00400000u
#define START_PAGE_GENERAL 0xFFFFFFFFu
#define PD_RESULT_CANCEL 0u
#define PD_RESULT_PRINT 1u
#define PD_RESULT_APPLY 2u
#define PSD_MINMARGINS 0x00000001u
#define PSD_MARGINS 0x00000002u
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004u
#define PDERR_NODEFAULTPRN 0x1008u
#define E_FAIL ((HRESULT)0x80004005)

// The printer's device settings as Windows lays them out; the driver's private bytes follow.
struct DEVMODEW
{
    WCHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
    int16_t dmCollate;
    WCHAR dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};

// Offsets in characters from the start of the block to the three names, and the default flag.
struct DEVNAMES
{
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};

struct DOCINFOW
{
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

// One printer of EnumPrintersW's level 4.
struct PRINTER_INFO_4W
{
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
};

struct PRINTPAGERANGE
{
    DWORD nFromPage;
    DWORD nToPage;
};

struct PRINTDLGEXW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    DWORD Flags2;
    DWORD ExclusionFlags;
    DWORD nPageRanges;
    DWORD nMaxPageRanges;
    PRINTPAGERANGE* lpPageRanges;
    DWORD nMinPage;
    DWORD nMaxPage;
    DWORD nCopies;
    HINSTANCE hInstance;
    LPCWSTR lpPrintTemplateName;
    void* lpCallback;
    DWORD nPropertyPages;
    void* lphPropertyPages;
    DWORD nStartPage;
    DWORD dwResultAction;
};

struct PAGESETUPDLGW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    DWORD Flags;
    POINT ptPaperSize;
    RECT rtMinMargin;
    RECT rtMargin;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void* lpfnPageSetupHook;
    void* lpfnPagePaintHook;
    LPCWSTR lpPageSetupTemplateName;
    HGLOBAL hPageSetupTemplate;
};

// The default queue (or the page printer); none: FALSE with ERROR_FILE_NOT_FOUND.
BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size);
// The printers (level 4 only): the records, then the names they point at, in one buffer; TRUE with
// none when there are no printers.
BOOL WINAPI EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE* buffer, DWORD size, LPDWORD needed,
                          LPDWORD returned);
// A queue or the page printer; any other name: FALSE with ERROR_INVALID_PRINTER_NAME.
BOOL WINAPI OpenPrinterW(LPWSTR name, HANDLE* r_printer, void* defaults);
BOOL WINAPI ClosePrinter(HANDLE printer);
// -1: the handle is not one opened for that printer.
LONG WINAPI DocumentPropertiesW(HWND owner, HANDLE printer, LPWSTR device, DEVMODEW* output, DEVMODEW* input,
                                DWORD mode);
int WINAPI DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                               const DEVMODEW* devmode);
// Printer device and information contexts: null when there is no such printer.
HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devmode);
HDC WINAPI CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devmode);
// Print jobs: SP_ERROR with ERROR_INVALID_HANDLE on a context that is no printer's; EndDoc gives
// SP_ERROR when the queue cannot be reached or refuses the job.
int WINAPI StartDocW(HDC hdc, const DOCINFOW* info);
int WINAPI EndDoc(HDC hdc);
int WINAPI AbortDoc(HDC hdc);
int WINAPI StartPage(HDC hdc);
int WINAPI EndPage(HDC hdc);
// The system's print dialog, modal to the owner, from and into the device settings and names (a
// new DEVNAMES block replaces the given one), the copies, collation, colour, sides, orientation,
// paper, page ranges (PD_PAGENUMS, PD_CURRENTPAGE, PD_SELECTION) and printer: S_OK with
// PD_RESULT_PRINT when chosen, S_OK with PD_RESULT_CANCEL (settings untouched) when cancelled.
// Without system dialogs, or without device settings: E_FAIL with PDERR_NODEFAULTPRN; a dialog that
// cannot be shown: E_FAIL with CDERR_DIALOGFAILURE.
HRESULT WINAPI PrintDlgExW(PRINTDLGEXW* dialog);
// The system's page setup, modal to the owner: paper and orientation into the device settings and
// ptPaperSize (as the paper lies); the margins are kept. TRUE when chosen; FALSE with error 0 when
// cancelled; otherwise as PrintDlgExW fails.
BOOL WINAPI PageSetupDlgW(PAGESETUPDLGW* dialog);
DWORD WINAPI CommDlgExtendedError(void);
