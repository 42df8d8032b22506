// The host's printers as the print spooler's queues: a private spooler with a queue that writes
// what it is sent to a file and one that refuses jobs. Its queues are listed with the default, their
// papers and features answered, and a job's pages reach the queue as one PDF document with the
// settings the job asked for; a refused job fails, and without the spooler's library the host has
// no printers.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_printer.h"
#include "tests/support/print_spooler.h"

namespace {

class PrintSpooler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_spooler.Start(error)) << error;
    }
    void TearDown() override { m_spooler.Stop(); }

    // The names EnumPrintersW gives, with the default one marked by a leading "*".
    static std::vector<std::u16string> Printers()
    {
        DWORD needed = 0, returned = 0;
        EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                      &returned);
        std::vector<BYTE> buffer(needed + 1);
        std::vector<std::u16string> names;
        if (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buffer.data(), needed,
                           &needed, &returned))
            return names;
        const auto* records = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
        for (DWORD i = 0; i < returned; ++i) {
            std::u16string name((records[i].Attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0 ? u"*" : u"");
            name += records[i].pPrinterName;
            names.push_back(name);
        }
        return names;
    }

    // Prints `pages` pages, each with a filled square, on `queue` with `settings`; EndDoc's result.
    static int PrintPages(const char16_t* queue, const DEVMODEW* settings, int pages,
                          const char16_t* output = nullptr)
    {
        HDC dc = CreateDCW(nullptr, queue, nullptr, settings);
        if (dc == nullptr) return 0;
        DOCINFOW doc = {int(sizeof(DOCINFOW)), u"Two cards", output, nullptr, 0};
        int result = StartDocW(dc, &doc);
        for (int page = 0; result > 0 && page < pages; ++page) {
            result = StartPage(dc);
            if (result <= 0) break;
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
            RECT square = {100, 100, 400, 400};
            FillRect(dc, &square, brush);
            DeleteObject(brush);
            result = EndPage(dc);
        }
        if (result > 0) {
            result = EndDoc(dc);
        } else {
            AbortDoc(dc);
            result = SP_ERROR;
        }
        DeleteDC(dc);
        return result;
    }

    ZtTestPrintSpooler m_spooler;
};

TEST_F(PrintSpooler, ListsTheQueuesWithTheDefault)
{
    EXPECT_EQ(Printers(), (std::vector<std::u16string>{u"ZtRefusing", u"*ZtTest"}));
    DWORD size = 0;
    EXPECT_FALSE(GetDefaultPrinterW(nullptr, &size));
    ASSERT_EQ(size, 7u);
    WCHAR name[7];
    ASSERT_TRUE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(std::u16string(name), u"ZtTest");
    HANDLE printer = nullptr;
    WCHAR missing[] = u"NoSuchQueue";
    EXPECT_FALSE(OpenPrinterW(missing, &printer, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
    // A handle answers only for the queue it was opened for.
    WCHAR other[] = u"ZtRefusing";
    EXPECT_LT(DocumentPropertiesW(nullptr, printer, other, nullptr, nullptr, 0), 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0), LONG(sizeof(DEVMODEW)));
    DEVMODEW settings{};
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer, name, &settings, nullptr, DM_OUT_BUFFER), 1);
    EXPECT_TRUE(ClosePrinter(printer));
    EXPECT_FALSE(ClosePrinter(printer));
    EXPECT_EQ(std::u16string(settings.dmDeviceName), u"ZtTest");
    EXPECT_EQ(settings.dmColor, DMCOLOR_COLOR);
    EXPECT_EQ(settings.dmOrientation, DMORIENT_PORTRAIT);

    // The queue's papers with their names and sizes; the settings start on the queue's default.
    ASSERT_EQ(DeviceCapabilitiesW(name, nullptr, DC_PAPERS, nullptr, nullptr), 2);
    WORD papers[2];
    POINT sizes[2];
    WCHAR names[2][64];
    DeviceCapabilitiesW(name, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(papers), nullptr);
    DeviceCapabilitiesW(name, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes), nullptr);
    ASSERT_EQ(DeviceCapabilitiesW(name, nullptr, DC_PAPERNAMES, names[0], nullptr), 2);
    int a4 = std::u16string(names[0]) == u"iso_a4_210x297mm" ? 0 : 1;
    EXPECT_EQ(std::u16string(names[a4]), u"iso_a4_210x297mm");
    EXPECT_EQ(std::u16string(names[1 - a4]), u"na_letter_8.5x11in");
    // The model's A4 paper is 595 by 842 points.
    EXPECT_EQ(sizes[a4].x, 2099);
    EXPECT_EQ(sizes[a4].y, 2970);
    EXPECT_EQ(sizes[1 - a4].x, 2159);
    EXPECT_EQ(settings.dmPaperSize, int16_t(papers[a4]));
    EXPECT_EQ(DeviceCapabilitiesW(name, nullptr, DC_DUPLEX, nullptr, nullptr), 1);
    EXPECT_EQ(DeviceCapabilitiesW(name, nullptr, DC_COLORDEVICE, nullptr, nullptr), 1);
    EXPECT_EQ(DeviceCapabilitiesW(name, nullptr, DC_COLLATE, nullptr, nullptr), 1);
    EXPECT_GE(DeviceCapabilitiesW(name, nullptr, DC_COPIES, nullptr, nullptr), 2);

    // The printable area lies inside the paper's margins: a quarter of an inch (64 tenths of a
    // millimetre) left and right, half an inch (127) at the top and bottom.
    HDC info = CreateICW(nullptr, name, nullptr, &settings);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GetDeviceCaps(info, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(info, PHYSICALOFFSETX), 64 * 300 / 254);
    EXPECT_EQ(GetDeviceCaps(info, PHYSICALOFFSETY), 127 * 300 / 254);
    EXPECT_EQ(GetDeviceCaps(info, HORZRES), 2099 * 300 / 254 - 2 * (64 * 300 / 254));
    EXPECT_EQ(GetDeviceCaps(info, VERTRES), 2970 * 300 / 254 - 2 * (127 * 300 / 254));
    DeleteDC(info);
}

TEST_F(PrintSpooler, SavedInstancesAreListedAndOpenAsTheirQueue)
{
    // The user's saved options name an instance of the test queue as their default.
    std::string home = m_spooler.Folder() + "/home";
    std::filesystem::create_directories(home + "/.cups");
    {
        std::ofstream options(home + "/.cups/lpoptions");
        options << "Default ZtTest/Draft copies=2\n";
    }
    const char* saved = getenv("HOME");
    std::string saved_home = saved != nullptr ? saved : "";
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(Printers(), (std::vector<std::u16string>{u"ZtRefusing", u"ZtTest", u"*ZtTest/Draft"}));
    WCHAR instance[] = u"ZtTest/Draft";
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(instance, &printer, nullptr));
    EXPECT_TRUE(ClosePrinter(printer));
    EXPECT_EQ(DeviceCapabilitiesW(instance, nullptr, DC_PAPERS, nullptr, nullptr), 2);
    setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(PrintSpooler, AJobReachesTheQueueAsOneDocumentWithItsSettings)
{
    WCHAR name[] = u"ZtTest";
    WORD papers[2];
    WCHAR names[2][64];
    ASSERT_EQ(DeviceCapabilitiesW(name, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(papers), nullptr), 2);
    DeviceCapabilitiesW(name, nullptr, DC_PAPERNAMES, names[0], nullptr);
    int letter = std::u16string(names[0]) == u"na_letter_8.5x11in" ? 0 : 1;
    DEVMODEW settings{};
    settings.dmSize = sizeof(DEVMODEW);
    settings.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_DUPLEX;
    settings.dmPaperSize = int16_t(papers[letter]);
    settings.dmOrientation = DMORIENT_LANDSCAPE;
    settings.dmCopies = 2;
    settings.dmDuplex = DMDUP_VERTICAL;
    ASSERT_GT(PrintPages(name, &settings, 2), 0);
    ASSERT_TRUE(m_spooler.WaitForJobs(30));
    EXPECT_EQ(ZtTestPrintSpooler::PdfInfo(m_spooler.OutputPath(), "Pages"), "2");
    EXPECT_EQ(ZtTestPrintSpooler::PdfInfo(m_spooler.OutputPath(), "Page size"), "792 x 612 pts (letter)");
    auto attributes = m_spooler.JobAttributes(1);
    EXPECT_EQ(attributes["job-name"], "Two cards");
    EXPECT_EQ(attributes["copies"], "2");
    EXPECT_EQ(attributes["orientation-requested"], "landscape");
    EXPECT_EQ(attributes["media"], "na_letter_8.5x11in");
    EXPECT_EQ(attributes["sides"], "two-sided-long-edge");
    EXPECT_EQ(attributes["job-state"], "completed");
}

TEST_F(PrintSpooler, AQueueThatRefusesJobsFailsTheDocument)
{
    EXPECT_EQ(PrintPages(u"ZtRefusing", nullptr, 1), SP_ERROR);
    // A queue that no longer exists fails the same way at the end of the document.
    HDC dc = CreateDCW(nullptr, u"ZtTest", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOW doc = {int(sizeof(DOCINFOW)), u"Gone", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ZtTestPrintSpooler::Run("lpadmin -x ZtTest");
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
}

TEST_F(PrintSpooler, AnOutputFileTakesTheDocumentInPlaceOfTheQueue)
{
    std::string path = m_spooler.Folder() + "/printed.pdf";
    std::u16string output(path.begin(), path.end());
    ASSERT_GT(PrintPages(u"ZtTest", nullptr, 2, output.c_str()), 0);
    EXPECT_EQ(ZtTestPrintSpooler::PdfInfo(path, "Pages"), "2");
    EXPECT_EQ(ZtTestPrintSpooler::PdfInfo(path, "Page size"), "594.992 x 841.89 pts (A4)");
    EXPECT_EQ(ZtTestPrintSpooler::Run("lpstat -W completed -o ZtTest"), "");
}

TEST_F(PrintSpooler, WithoutTheSpoolersLibraryThereAreNoPrinters)
{
    // Each test runs in a process of its own, so the library is first looked for here.
    setenv("ZT_WIN32_CUPS_LIBRARY", "/nonexistent/libcups.so.2", 1);
    EXPECT_EQ(Printers(), std::vector<std::u16string>{});
    DWORD size = 16;
    WCHAR name[16];
    EXPECT_FALSE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE printer = nullptr;
    WCHAR queue[] = u"ZtTest";
    EXPECT_FALSE(OpenPrinterW(queue, &printer, nullptr));
    EXPECT_EQ(CreateDCW(nullptr, queue, nullptr, nullptr), nullptr);
    EXPECT_EQ(DeviceCapabilitiesW(queue, nullptr, DC_PAPERS, nullptr, nullptr), -1);
    unsetenv("ZT_WIN32_CUPS_LIBRARY");
}

TEST_F(PrintSpooler, ThePagePrinterStandsAloneWhenItIsAsked)
{
    setenv("ZT_WIN32_PRINTER_PAGES", (m_spooler.Folder() + "/page").c_str(), 1);
    EXPECT_EQ(Printers(), std::vector<std::u16string>{u"*Page Printer"});
    EXPECT_EQ(CreateDCW(nullptr, u"ZtTest", nullptr, nullptr), nullptr);
    unsetenv("ZT_WIN32_PRINTER_PAGES");
}

} // namespace
