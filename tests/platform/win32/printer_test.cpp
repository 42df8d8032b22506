// The host's printer entry points on a machine without printers: each answers as Windows does with
// no printer installed, so that callers take their no-printer paths.

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_printer.h"

namespace {

TEST(Printer, NoPrinterIsFoundOrOpened)
{
    WCHAR name[64] = {};
    DWORD size = 64;
    SetLastError(0);
    EXPECT_FALSE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    WCHAR printer_name[] = u"Office";
    HANDLE printer = INVALID_HANDLE_VALUE;
    EXPECT_FALSE(OpenPrinterW(printer_name, &printer, nullptr));
    EXPECT_EQ(printer, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, printer_name, nullptr, nullptr, 0), 0);
    EXPECT_EQ(DeviceCapabilitiesW(printer_name, nullptr, DC_PAPERS, nullptr, nullptr), -1);
    EXPECT_EQ(CreateDCW(nullptr, printer_name, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateICW(nullptr, printer_name, nullptr, nullptr), nullptr);
}

TEST(Printer, JobsFailAndDialogsReportNoDefaultPrinter)
{
    DOCINFOW info = {int(sizeof(DOCINFOW)), u"Job", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocW(nullptr, &info), SP_ERROR);
    EXPECT_EQ(StartPage(nullptr), SP_ERROR);
    EXPECT_EQ(EndPage(nullptr), SP_ERROR);
    EXPECT_EQ(EndDoc(nullptr), SP_ERROR);
    EXPECT_EQ(AbortDoc(nullptr), SP_ERROR);
    PRINTDLGEXW print = {};
    print.lStructSize = sizeof(print);
    print.dwResultAction = PD_RESULT_PRINT;
    EXPECT_EQ(PrintDlgExW(&print), E_FAIL);
    EXPECT_EQ(print.dwResultAction, PD_RESULT_CANCEL);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    PAGESETUPDLGW setup = {};
    setup.lStructSize = sizeof(setup);
    EXPECT_FALSE(PageSetupDlgW(&setup));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
}

} // namespace
