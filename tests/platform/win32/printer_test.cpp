// The host's printer entry points: on a machine without printers each answers as Windows does with
// no printer installed, so that callers take their no-printer paths; with a page folder set, the one
// printer draws pages that are read back.

#include <gtest/gtest.h>

#include <cairo.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_printer.h"
#include "tests/support/codec_test_support.h"

namespace {

// Needs ZT_WIN32_PRINTER_PAGES to be unset, which is the state the page tests further down leave
// behind them.
TEST(Printer, NoPrinterIsFoundOrOpened)
{
    WCHAR name[64] = {};
    DWORD size = 64;
    // Cleared first, so that the code read afterwards must come from the call under test and not
    // from an earlier failure.
    SetLastError(0);
    EXPECT_FALSE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    WCHAR printer_name[] = u"Office";
    // Starts as a non-null value, so the null check below proves that a failed open writes the
    // handle.
    HANDLE printer = INVALID_HANDLE_VALUE;
    EXPECT_FALSE(OpenPrinterW(printer_name, &printer, nullptr));
    EXPECT_EQ(printer, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    // With mode 0 a success gives a size in bytes, so a negative result can only mean failure.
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
    // Starts as "print", the opposite of what is expected, so that finding "cancel" afterwards
    // shows the failing dialog wrote the field itself.
    print.dwResultAction = PD_RESULT_PRINT;
    EXPECT_EQ(PrintDlgExW(&print), E_FAIL);
    EXPECT_EQ(print.dwResultAction, PD_RESULT_CANCEL);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    PAGESETUPDLGW setup = {};
    setup.lStructSize = sizeof(setup);
    // The plain FALSE would look the same as a user's cancel; only the extended error tells a
    // missing printer from a cancelled dialog.
    EXPECT_FALSE(PageSetupDlgW(&setup));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
}

} // namespace

namespace {

// The one printer the host has when told where its pages go.
class PagePrinter : public ::testing::Test
{
protected:
    // Makes a folder of its own for each test and points the host at it before any printer call.
    // Pages of one test can therefore never be counted or read by another.
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/zt_printer_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_prefix = m_folder + "/page";
        setenv("ZT_WIN32_PRINTER_PAGES", m_prefix.c_str(), 1);
    }
    void TearDown() override
    {
        // Taken away again so that tests in the same process which expect no printer still find
        // none.
        unsetenv("ZT_WIN32_PRINTER_PAGES");
        std::filesystem::remove_all(m_folder);
    }
    // Mirrors the file naming of the host: pages count from 1, so page 2 of prefix "/tmp/x/page"
    // is "/tmp/x/page-2.png".
    std::string PagePath(int page) const { return m_prefix + "-" + std::to_string(page) + ".png"; }

    std::string m_folder, m_prefix;
};

TEST_F(PagePrinter, IsTheDefaultWithItsSettingsAndPapers)
{
    // The usual two-step query: a null buffer fails but reports the room needed, here 12 letters
    // of "Page Printer" plus the terminator, 13. The same variable then serves as the capacity for
    // the second call.
    DWORD size = 0;
    EXPECT_FALSE(GetDefaultPrinterW(nullptr, &size));
    ASSERT_EQ(size, 13u);
    WCHAR name[13];
    ASSERT_TRUE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(std::u16string(name), u"Page Printer");
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
    // Mode 0 asks for the size of the settings. It must equal the bare structure, since the plain
    // DEVMODEW variables below serve as buffers and have no room for extra driver data.
    LONG bytes = DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0);
    ASSERT_EQ(bytes, LONG(sizeof(DEVMODEW)));
    DEVMODEW input{}, output{};
    input.dmSize = sizeof(DEVMODEW);
    // Only fields flagged here count as given. Paper size is not flagged, so the 1 (Letter)
    // expected in the output is the printer's own default and not the zero from the input.
    input.dmFields = DM_ORIENTATION | DM_COLLATE;
    input.dmOrientation = DMORIENT_LANDSCAPE;
    input.dmCollate = DMCOLLATE_TRUE;
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, &output, &input, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
    EXPECT_EQ(output.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(output.dmCollate, DMCOLLATE_TRUE);
    EXPECT_EQ(output.dmPaperSize, 1);
    EXPECT_TRUE(ClosePrinter(printer));
    // Two papers, which is what makes the two-element array below large enough for the size query.
    EXPECT_EQ(DeviceCapabilitiesW(name, nullptr, DC_PAPERS, nullptr, nullptr), 2);
    POINT sizes[2];
    // This query writes POINT records through the text parameter, hence the cast. Sizes are in
    // tenths of a millimetre: 2159 is the width of Letter, 2970 the height of A4.
    DeviceCapabilitiesW(name, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes), nullptr);
    EXPECT_EQ(sizes[0].x, 2159);
    EXPECT_EQ(sizes[1].y, 2970);
    // A landscape information context has the printable area turned.
    HDC info = CreateICW(nullptr, name, nullptr, &output);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GetDeviceCaps(info, LOGPIXELSX), 144);
    // Landscape makes the long side horizontal: 2794 tenths of a millimetre are 11 inches, at 144
    // dots 1584, less an unprintable margin of 18 dots on each side, giving 1548.
    EXPECT_EQ(GetDeviceCaps(info, HORZRES), 2794 * 144 / 254 - 36);
    EXPECT_EQ(GetDeviceCaps(info, PHYSICALOFFSETY), 18);
    DOCINFOW doc = {int(sizeof(DOCINFOW)), u"Job", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocW(info, &doc), SP_ERROR); // an information context prints nothing
    DeleteDC(info);
    WCHAR other[] = u"Office";
    EXPECT_EQ(CreateDCW(nullptr, other, nullptr, nullptr), nullptr);
}

// Walks the document and page states in order, wrong calls included, then reads the files back.
// The first document ends two pages; the second is aborted with its page open.
TEST_F(PagePrinter, EachEndedPageIsWrittenAndAbortedPagesAreNot)
{
    HDC dc = CreateDCW(nullptr, u"Page Printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(StartPage(dc), SP_ERROR); // no document yet
    DOCINFOW doc = {int(sizeof(DOCINFOW)), u"Job", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    // A second document cannot start while one is open, and the refusal must leave the first one
    // usable, as the steps below go on with it.
    EXPECT_EQ(StartDocW(dc, &doc), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR); // no page open
    ASSERT_GT(StartPage(dc), 0);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old_brush = SelectObject(dc, brush);
    // Without an outline the brush alone decides the colour of the pixels tested later.
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 10, 20, 30, 40);
    // The old brush and pen go back in first, because an object must not be deleted while it is
    // selected into a context.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0); // closes the open second page
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    DeleteDC(dc);

    // cairo returns a surface object even when the file can't be read, so the status has to be
    // checked rather than the pointer.
    cairo_surface_t* page = cairo_image_surface_create_from_png(PagePath(1).c_str());
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    // Portrait Letter: 2159 * 144 / 254 is 1224 dots, less the two margins of 18, so 1188.
    EXPECT_EQ(cairo_image_surface_get_width(page), 2159 * 144 / 254 - 36);
    // The stride is in bytes, so the row is found with byte arithmetic before the cast to 32-bit
    // pixels. The mask drops the top byte, which is alpha or unused depending on the format.
    auto pixel = [&](int x, int y) {
        const uint8_t* row = cairo_image_surface_get_data(page) + y * cairo_image_surface_get_stride(page);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    // cairo keeps red in the high byte, so RGB(255, 0, 0) reads as 0xFF0000 here although a
    // COLORREF holds it as 0x0000FF. These checks also prove that the aborted, blank page 1 did
    // not overwrite this one.
    EXPECT_EQ(pixel(10, 20), 0xFF0000u);
    // The last pixel inside and the first outside: right and bottom edges of 30 and 40 are
    // exclusive.
    EXPECT_EQ(pixel(29, 39), 0xFF0000u);
    EXPECT_EQ(pixel(30, 40), 0xFFFFFFu);
    cairo_surface_destroy(page);
    // Nothing was drawn on page 2 and EndPage was never called for it; EndDoc alone must have
    // written it.
    EXPECT_TRUE(std::filesystem::exists(PagePath(2)));
    // The aborted document's page 1 replaced nothing and left no file of its own.
    size_t files = 0;
    // Counts whatever is in the folder, so a leftover under some other name would be noticed too.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
        files += 1;
    EXPECT_EQ(files, 2u);
}

TEST_F(PagePrinter, TakesJpegDataThatReadsAsAPicture)
{
    ZtTestJpegSpec spec;
    spec.width = 4, spec.height = 2;
    // Eight pixels for a 4 by 2 picture, each with three samples, all pure blue.
    for (int i = 0; i < 8; ++i)
        spec.samples.insert(spec.samples.end(), {0, 0, 255});
    std::vector<uint8_t> jpeg = ZtTestEncodeJpeg(spec);
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + 20);

    HDC dc = CreateDCW(nullptr, u"Page Printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOW doc = {int(sizeof(DOCINFOW)), u"Job", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    // QUERYESCSUPPORT takes the number of another escape as its input and answers 1 if the context
    // supports it, otherwise 0.
    DWORD escape = CHECKJPEGFORMAT;
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 1);
    escape = 0x1234;
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 0);
    struct Case
    {
        const char* what;
        const std::vector<uint8_t>& data;
        DWORD accepted;
    };
    const std::vector<uint8_t> garbage(64, 0x5A);
    const Case cases[] = {{"a picture", jpeg, 1}, {"cut short in its header", cut, 0}, {"no JPEG", garbage, 0}};
    for (const Case& c : cases) {
        // Neither 0 nor 1, so an answer that was never written cannot pass for a verdict.
        DWORD accepted = 7;
        // Two results are kept apart: the return value 1 says the check was carried out, while the
        // verdict on the data arrives in the output buffer. Bad data therefore still returns 1.
        EXPECT_EQ(ExtEscape(dc, CHECKJPEGFORMAT, int(c.data.size()), reinterpret_cast<LPCSTR>(c.data.data()),
                            sizeof accepted, reinterpret_cast<LPSTR>(&accepted)),
                  1)
            << c.what;
        EXPECT_EQ(accepted, c.accepted) << c.what;
    }
    // The picture stretched onto (100, 100)-(140, 120) of the page; sides other than the picture's
    // are refused.
    BITMAPINFO info{};
    // For BI_JPEG the bit count is 0, as the picture data defines it, and the image size field
    // holds the number of compressed bytes.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 2, 1, 0, BI_JPEG, DWORD(jpeg.size()), 0, 0, 0, 0};
    // The result counts source lines, so it is 2 for this picture and not the 20 lines covered on
    // the page.
    EXPECT_EQ(StretchDIBits(dc, 100, 100, 40, 20, 0, 0, 4, 2, jpeg.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
    // The data is still 4 wide, so the header now contradicts it.
    info.bmiHeader.biWidth = 5;
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 40, 20, 0, 0, 5, 2, jpeg.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    cairo_surface_t* page = cairo_image_surface_create_from_png(PagePath(1).c_str());
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    auto at = [&](int x, int y) {
        const uint8_t* row = cairo_image_surface_get_data(page) + y * cairo_image_surface_get_stride(page);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    // The middle of the target area. JPEG is lossy, so blue and red are held to ranges instead of
    // exact values.
    uint32_t inside = at(120, 110);
    EXPECT_GE(inside & 0xFFu, 0xF0u);
    EXPECT_LE(inside >> 16, 0x10u);
    // The area ends at x = 140, so 141 lies to its right. The white pixel at (0, 0) shows that the
    // refused 5-wide draw, aimed at that corner, left no mark.
    EXPECT_EQ(at(141, 110), 0xFFFFFFu);
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
    cairo_surface_destroy(page);

    // Screens and memory contexts take no JPEG data.
    HDC memory = CreateCompatibleDC(nullptr);
    escape = CHECKJPEGFORMAT;
    EXPECT_EQ(ExtEscape(memory, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 0);
    // Back to the true width, so that the refusal is due to the kind of context and not to the
    // header.
    info.bmiHeader.biWidth = 4;
    EXPECT_EQ(StretchDIBits(memory, 0, 0, 4, 2, 0, 0, 4, 2, jpeg.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
    DeleteDC(memory);
}

} // namespace
