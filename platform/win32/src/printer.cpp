// Printers, print jobs and print dialogs on a host without a print spooler: every call answers as
// Windows does when no printer is installed, so the engine takes its no-printer paths.

#include "platform/win32/include/zt_win32_printer.h"

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

BOOL WINAPI GetDefaultPrinterW(LPWSTR, LPDWORD)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

BOOL WINAPI OpenPrinterW(LPWSTR, HANDLE* r_printer, void*)
{
    if (r_printer != nullptr) *r_printer = nullptr;
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
}

BOOL WINAPI ClosePrinter(HANDLE)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

LONG WINAPI DocumentPropertiesW(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
}

int WINAPI DeviceCapabilitiesW(LPCWSTR, LPCWSTR, WORD, LPWSTR, const DEVMODEW*)
{
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
}

HDC WINAPI CreateDCW(LPCWSTR, LPCWSTR, LPCWSTR, const DEVMODEW*)
{
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
}

HDC WINAPI CreateICW(LPCWSTR, LPCWSTR, LPCWSTR, const DEVMODEW*)
{
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
}

int WINAPI StartDocW(HDC, const DOCINFOW*)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
}

int WINAPI EndDoc(HDC)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
}

int WINAPI AbortDoc(HDC)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
}

int WINAPI StartPage(HDC)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
}

int WINAPI EndPage(HDC)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return SP_ERROR;
}

HRESULT WINAPI PrintDlgExW(PRINTDLGEXW* dialog)
{
    if (dialog != nullptr) dialog->dwResultAction = PD_RESULT_CANCEL;
    zt_win32::SetCommonDialogError(PDERR_NODEFAULTPRN);
    return E_FAIL;
}

BOOL WINAPI PageSetupDlgW(PAGESETUPDLGW*)
{
    zt_win32::SetCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
}

