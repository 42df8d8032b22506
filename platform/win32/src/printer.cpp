// Printers, print jobs and print dialogs on a host without a print spooler. Without a printer every
// call answers as Windows does when none is installed, so the engine takes its no-printer paths.
// When ZT_WIN32_PRINTER_PAGES names a path, the host has one printer, "Page Printer": its device
// contexts draw each page into a bitmap and EndPage writes the page as "<path>-<page>.png" (or
// under the output name the document was started with), so printed pages can be read back.

#include "platform/win32/include/zt_win32_printer.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/host.h"

namespace zt_win32 {
namespace {

constexpr char16_t kPrinterName[] = u"Page Printer";
constexpr int32_t kDpi = 144;
constexpr int32_t kOffset = 18; // an eighth of an inch of unprintable margin on each side

struct Paper
{
    WORD id;
    POINT size; // tenths of a millimetre
};
constexpr Paper kPapers[] = {{1, {2159, 2794}}, {9, {2100, 2970}}};

// The path pages go to, or null when the host has no printer.
const char* PagesPath()
{
    const char* t_path = std::getenv("ZT_WIN32_PRINTER_PAGES");
    return t_path != nullptr && *t_path != 0 ? t_path : nullptr;
}

bool IsPrinter(LPCWSTR name)
{
    if (PagesPath() == nullptr || name == nullptr) return false;
    return std::u16string_view(name) == kPrinterName;
}

// A handle that OpenPrinterW gives for the one printer.
HANDLE PrinterHandle()
{
    static char s_printer;
    return &s_printer;
}

DEVMODEW DefaultDevMode()
{
    DEVMODEW t_mode{};
    std::memcpy(t_mode.dmDeviceName, kPrinterName, sizeof kPrinterName);
    t_mode.dmSpecVersion = 0x0401;
    t_mode.dmSize = sizeof(DEVMODEW);
    t_mode.dmFields =
        DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_COLLATE;
    t_mode.dmOrientation = DMORIENT_PORTRAIT;
    t_mode.dmPaperSize = 1;
    t_mode.dmScale = 100;
    t_mode.dmCopies = 1;
    t_mode.dmColor = DMCOLOR_COLOR;
    t_mode.dmDuplex = DMDUP_SIMPLEX;
    return t_mode;
}

// The paper's size in tenths of a millimetre as the settings give it (letter when they name none).
POINT PaperSize(const DEVMODEW& mode)
{
    POINT t_size = kPapers[0].size;
    if ((mode.dmFields & DM_PAPERSIZE) != 0)
        for (const Paper& t_paper : kPapers)
            if (t_paper.id == WORD(mode.dmPaperSize)) t_size = t_paper.size;
    if ((mode.dmFields & DM_PAPERWIDTH) != 0 && mode.dmPaperWidth > 0) t_size.x = mode.dmPaperWidth;
    if ((mode.dmFields & DM_PAPERLENGTH) != 0 && mode.dmPaperLength > 0) t_size.y = mode.dmPaperLength;
    if ((mode.dmFields & DM_ORIENTATION) != 0 && mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(t_size.x, t_size.y);
    return t_size;
}

HDC CreatePrinterContext(LPCWSTR device, const DEVMODEW* devmode, bool information_only)
{
    if (!IsPrinter(device)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    DEVMODEW t_mode = devmode != nullptr && devmode->dmSize >= sizeof(DEVMODEW) ? *devmode : DefaultDevMode();
    POINT t_paper = PaperSize(t_mode);
    auto t_printer = std::make_shared<PrinterJobRecord>();
    t_printer->dpi_x = t_printer->dpi_y = kDpi;
    t_printer->offset_x = t_printer->offset_y = kOffset;
    t_printer->width = std::max(1, int32_t(int64_t(t_paper.x) * kDpi / 254) - 2 * kOffset);
    t_printer->height = std::max(1, int32_t(int64_t(t_paper.y) * kDpi / 254) - 2 * kOffset);
    t_printer->information_only = information_only;
    HDC t_dc = CreateCompatibleDC(nullptr);
    if (t_dc == nullptr) return nullptr;
    std::lock_guard<std::mutex> t_guard(GdiLock());
    GdiDeviceContext(t_dc)->printer = std::move(t_printer);
    return t_dc;
}

// Runs `step` on the printer record of a printer context under the lock; SP_ERROR for a context
// that is no printer's.
template <typename F> int WithPrinter(HDC hdc, F step)
{
    std::lock_guard<std::mutex> t_guard(GdiLock());
    DeviceContextRecord* t_dc = GdiDeviceContext(hdc);
    if (t_dc == nullptr || t_dc->printer == nullptr || t_dc->printer->information_only) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    return step(*t_dc->printer);
}

// Writes the page bitmap as a PNG file beside its final name and renames it into place (caller
// holds the lock).
bool WritePage(const PrinterJobRecord& printer)
{
    BitmapRecord* t_bitmap = GdiBitmap(printer.page_bitmap);
    if (t_bitmap == nullptr) return false;
    std::string t_path = printer.output + "-" + std::to_string(printer.page) + ".png";
    std::string t_temporary = t_path + ".part";
    cairo_surface_t* t_surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(t_bitmap->pixels), CAIRO_FORMAT_RGB24, t_bitmap->width,
        t_bitmap->height, t_bitmap->width * 4);
    bool t_written = cairo_surface_status(t_surface) == CAIRO_STATUS_SUCCESS &&
                     cairo_surface_write_to_png(t_surface, t_temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(t_surface);
    if (t_written && std::rename(t_temporary.c_str(), t_path.c_str()) == 0) return true;
    std::remove(t_temporary.c_str());
    return false;
}

// Ends the open page: written out when `keep`, then its bitmap deselected and deleted.
int ClosePage(HDC hdc, bool keep)
{
    HBITMAP t_page = nullptr, t_previous = nullptr;
    int t_result = WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        if (!printer.page_open) return SP_ERROR;
        bool t_written = !keep || WritePage(printer);
        printer.page_open = false;
        t_page = printer.page_bitmap, t_previous = printer.previous_bitmap;
        printer.page_bitmap = printer.previous_bitmap = nullptr;
        return t_written ? 1 : SP_ERROR;
    });
    if (t_page != nullptr) {
        SelectObject(hdc, t_previous);
        DeleteObject(t_page);
    }
    return t_result;
}

} // namespace

int GdiPrinterDeviceCaps(const PrinterJobRecord& printer, int index)
{
    switch (index) {
    case LOGPIXELSX:
        return printer.dpi_x;
    case LOGPIXELSY:
        return printer.dpi_y;
    case HORZRES:
        return printer.width;
    case VERTRES:
        return printer.height;
    case PHYSICALOFFSETX:
        return printer.offset_x;
    case PHYSICALOFFSETY:
        return printer.offset_y;
    default:
        return 0;
    }
}

} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size)
{
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (PagesPath() == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    DWORD t_needed = DWORD(std::size(kPrinterName));
    if (buffer == nullptr || *size < t_needed) {
        *size = t_needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, kPrinterName, sizeof kPrinterName);
    *size = t_needed;
    return TRUE;
}

BOOL WINAPI OpenPrinterW(LPWSTR name, HANDLE* r_printer, void*)
{
    if (r_printer != nullptr) *r_printer = nullptr;
    if (!IsPrinter(name) || r_printer == nullptr) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    *r_printer = PrinterHandle();
    return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE printer)
{
    if (printer == nullptr || printer != PrinterHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LONG WINAPI DocumentPropertiesW(HWND, HANDLE printer, LPWSTR device, DEVMODEW* output, DEVMODEW* input,
                                DWORD mode)
{
    if (printer == nullptr || printer != PrinterHandle() || !IsPrinter(device)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (mode == 0) return LONG(sizeof(DEVMODEW));
    if ((mode & DM_OUT_BUFFER) == 0 || output == nullptr) return 1;
    DEVMODEW t_mode = DefaultDevMode();
    // The fields the input sets replace the defaults; the driver keeps no private bytes.
    if ((mode & DM_IN_BUFFER) != 0 && input != nullptr && input->dmSize >= sizeof(DEVMODEW)) {
        DWORD t_fields = input->dmFields;
        if ((t_fields & DM_ORIENTATION) != 0) t_mode.dmOrientation = input->dmOrientation;
        if ((t_fields & DM_PAPERSIZE) != 0) t_mode.dmPaperSize = input->dmPaperSize;
        if ((t_fields & DM_PAPERLENGTH) != 0) t_mode.dmPaperLength = input->dmPaperLength;
        if ((t_fields & DM_PAPERWIDTH) != 0) t_mode.dmPaperWidth = input->dmPaperWidth;
        if ((t_fields & DM_SCALE) != 0 && input->dmScale > 0) t_mode.dmScale = input->dmScale;
        if ((t_fields & DM_COPIES) != 0 && input->dmCopies > 0) t_mode.dmCopies = input->dmCopies;
        if ((t_fields & DM_COLOR) != 0) t_mode.dmColor = input->dmColor;
        if ((t_fields & DM_DUPLEX) != 0) t_mode.dmDuplex = input->dmDuplex;
        if ((t_fields & DM_COLLATE) != 0) t_mode.dmCollate = input->dmCollate;
        t_mode.dmFields |= t_fields & (DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    *output = t_mode;
    return 1;
}

int WINAPI DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW*)
{
    if (!IsPrinter(device)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return -1;
    }
    constexpr int t_count = int(std::size(kPapers));
    switch (capability) {
    case DC_PAPERS:
        if (output != nullptr)
            for (int i = 0; i < t_count; ++i)
                std::memcpy(reinterpret_cast<WORD*>(output) + i, &kPapers[i].id, sizeof(WORD));
        return t_count;
    case DC_PAPERSIZE:
        if (output != nullptr)
            for (int i = 0; i < t_count; ++i)
                std::memcpy(reinterpret_cast<POINT*>(output) + i, &kPapers[i].size, sizeof(POINT));
        return t_count;
    case DC_COPIES:
        return 99;
    case DC_DUPLEX:
    case DC_COLLATE:
    case DC_COLORDEVICE:
        return 1;
    default:
        return 0;
    }
}

HDC WINAPI CreateDCW(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode)
{
    return CreatePrinterContext(device, devmode, false);
}

HDC WINAPI CreateICW(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode)
{
    return CreatePrinterContext(device, devmode, true);
}

int WINAPI StartDocW(HDC hdc, const DOCINFOW* info)
{
    const char* t_pages = PagesPath();
    std::string t_output;
    if (info != nullptr && info->lpszOutput != nullptr && *info->lpszOutput != 0) {
        int t_size = WideCharToMultiByte(65001, 0, info->lpszOutput, -1, nullptr, 0, nullptr, nullptr);
        if (t_size <= 1) return SP_ERROR;
        t_output.resize(size_t(t_size));
        WideCharToMultiByte(65001, 0, info->lpszOutput, -1, t_output.data(), t_size, nullptr, nullptr);
        t_output.resize(size_t(t_size - 1));
    } else if (t_pages != nullptr) {
        t_output = t_pages;
    }
    return WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        if (info == nullptr || printer.document_open || t_output.empty()) return SP_ERROR;
        printer.document_open = true;
        printer.page = 0;
        printer.output = t_output;
        return 1;
    });
}

int WINAPI StartPage(HDC hdc)
{
    int32_t t_width = 0, t_height = 0;
    int t_result = WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        if (!printer.document_open || printer.page_open) return SP_ERROR;
        t_width = printer.width, t_height = printer.height;
        return 1;
    });
    if (t_result <= 0) return SP_ERROR;
    BITMAPINFO t_info{};
    t_info.bmiHeader = {sizeof(BITMAPINFOHEADER), t_width, -t_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* t_bits = nullptr;
    HBITMAP t_page = CreateDIBSection(nullptr, &t_info, DIB_RGB_COLORS, &t_bits, nullptr, 0);
    if (t_page == nullptr) return SP_ERROR;
    // Paper is white.
    std::memset(t_bits, 0xFF, size_t(t_width) * size_t(t_height) * 4);
    HBITMAP t_previous = SelectObject(hdc, t_page);
    return WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        printer.page_open = true;
        printer.page += 1;
        printer.page_bitmap = t_page;
        printer.previous_bitmap = t_previous;
        return 1;
    });
}

int WINAPI EndPage(HDC hdc)
{
    return ClosePage(hdc, true);
}

int WINAPI EndDoc(HDC hdc)
{
    bool t_page_open = false;
    if (WithPrinter(hdc, [&](PrinterJobRecord& printer) {
            t_page_open = printer.page_open;
            return printer.document_open ? 1 : SP_ERROR;
        }) <= 0)
        return SP_ERROR;
    int t_result = t_page_open ? ClosePage(hdc, true) : 1;
    WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        printer.document_open = false;
        return 1;
    });
    return t_result;
}

int WINAPI AbortDoc(HDC hdc)
{
    bool t_page_open = false;
    if (WithPrinter(hdc, [&](PrinterJobRecord& printer) {
            t_page_open = printer.page_open;
            return printer.document_open ? 1 : SP_ERROR;
        }) <= 0)
        return SP_ERROR;
    if (t_page_open) ClosePage(hdc, false);
    return WithPrinter(hdc, [&](PrinterJobRecord& printer) {
        printer.document_open = false;
        return 1;
    });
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
