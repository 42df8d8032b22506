// The Windows print job on the host's page printer: what a printed area draws is read back from the
// written page, at the page's mapping (144 dots per inch, an unprintable eighth of an inch), with
// the area's clip, dashes, images and the records the device rasterises.

#include "engine/platform/windows/print_device.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/controls/image.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/canvas.h"
#include "engine/graphics/layer/raster.h"
#include "engine/platform/windows/print_windows_printer.h"
#include "tests/support/codec_test_support.h"
#include "tests/support/control_card_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu, kRed = 0xFF0000u, kBlue = 0x0000FFu, kGreen = 0x00FF00u;
const ZtColor kRedColour = {0xFFFF, 0, 0};
const ZtColor kBlueColour = {0, 0, 0xFFFF};
const ZtColor kGreenColour = {0, 0xFFFF, 0};
const ZtColor kBlackColour = {0, 0, 0};

// Device pixels of a page point: 144 per inch, less the unprintable offset of 18.
int Device(double points)
{
    return int(points * 2) - 18;
}

class PrintDevice : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        char folder[] = "/tmp/zt_print_device_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        setenv("ZT_WIN32_PRINTER_PAGES", (m_folder + "/page").c_str(), 1);
        m_printer.InitializeDefaults();
    }
    void TearDown() override
    {
        if (m_page != nullptr) cairo_surface_destroy(m_page);
        m_printer.FinalizeAll();
        unsetenv("ZT_WIN32_PRINTER_PAGES");
        std::filesystem::remove_all(m_folder);
        ZtControlCardTest::TearDown();
    }

    // Prints one area of the card (source, in card points) onto the page (destination, in page
    // points) with `draw`, ends the job and reads the page back.
    template <typename F>
    void PrintArea(const ZtPrinterRectangle& source, const ZtPrinterRectangle& destination, F draw)
    {
        ZtPrinterDevice* device = nullptr;
        ASSERT_EQ(m_printer.BeginJob("Job", device), kZtPrinterDeviceDone);
        ZtMetaContext* context = nullptr;
        ASSERT_EQ(device->Begin(source, destination, context), kZtPrinterDeviceDone);
        draw(*context);
        EXPECT_EQ(device->End(context), kZtPrinterDeviceDone);
        ASSERT_EQ(m_printer.EndJob(device), kZtPrinterDeviceDone);
        m_page = cairo_image_surface_create_from_png((m_folder + "/page-1.png").c_str());
        ASSERT_EQ(cairo_surface_status(m_page), CAIRO_STATUS_SUCCESS);
    }

    uint32_t At(int x, int y) const
    {
        const uint8_t* row =
            cairo_image_surface_get_data(m_page) + y * cairo_image_surface_get_stride(m_page);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    }

    std::string m_folder;
    ZtWindowsPrinter m_printer;
    cairo_surface_t* m_page = nullptr;
};

TEST_F(PrintDevice, ThePrinterIsValidWithThePagesPrintableArea)
{
    ASSERT_TRUE(m_printer.HasValidSettings());
    ZtRectangle page = m_printer.GetPageRectangle();
    EXPECT_EQ(page.x, 9);
    EXPECT_EQ(page.y, 9);
    EXPECT_EQ(page.width, (2159 * 144 / 254 - 36) / 2);
    EXPECT_EQ(m_printer.GetDeviceFeatures(), 0xFu);
}

TEST_F(PrintDevice, AFilledRectangleClipsAtTheAreasCorner)
{
    // A card area at (100, 50) placed at one inch on the page.
    PrintArea({100, 50, 300, 250}, {72, 72, 272, 272}, [](ZtMetaContext& context) {
        context.SetForeground(&kRedColour);
        context.FillRect(ZtRectangle{0, 0, 400, 400}, false);
    });
    EXPECT_EQ(At(Device(72) - 1, Device(100)), kWhite);
    EXPECT_EQ(At(Device(72), Device(100)), kRed);
    EXPECT_EQ(At(Device(100), Device(72) - 1), kWhite);
    EXPECT_EQ(At(Device(100), Device(72)), kRed);
    EXPECT_EQ(At(Device(272) - 1, Device(272) - 1), kRed);
    EXPECT_EQ(At(Device(272), Device(200)), kWhite);
}

TEST_F(PrintDevice, DashedLinesImagesAndClipsAtThePagesMapping)
{
    uint32_t pixels[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    ZtGRaster raster = {kZtGRasterFormatPremultiplied, 2, 2, 8, pixels};
    ZtGImageRef image = nullptr;
    ASSERT_TRUE(ZtGImageCreateWithRaster(raster, image));
    PrintArea({0, 0, 200, 200}, {72, 72, 272, 272}, [&](ZtMetaContext& context) {
        // A line of width 2 in dashes of 4 on and 4 off along y = 20.
        const uint8_t dashes[] = {4, 4};
        context.SetForeground(&kBlueColour);
        context.SetLineAttributes(2, 1, 1, 1);
        context.SetDashes(0, dashes, 2);
        context.DrawLine(10, 20, 50, 20);
        // A 2 by 2 image at (100, 100): four device pixels a side.
        ZtImageDescriptor description{};
        description.image = image;
        context.DrawImage(&description, 0, 0, 2, 2, 100, 100);
        // A fill clipped to (150, 150, 10, 10).
        context.Save();
        context.ClipToRect(ZtRectangle{150, 150, 10, 10});
        context.SetForeground(&kBlackColour);
        context.FillRect(ZtRectangle{140, 140, 40, 40}, false);
        context.Restore();
    });
    ZtGImageRelease(image);
    int y = Device(72 + 20);
    EXPECT_EQ(At(Device(72 + 11), y), kBlue);
    EXPECT_EQ(At(Device(72 + 15), y), kWhite);
    EXPECT_EQ(At(Device(72 + 19), y), kBlue);
    EXPECT_EQ(At(Device(72 + 23), y), kWhite);
    EXPECT_EQ(At(Device(72 + 11), y - 6), kWhite); // two points wide, not more
    EXPECT_EQ(At(Device(72 + 100), Device(72 + 100)), kGreen);
    EXPECT_EQ(At(Device(72 + 102) - 1, Device(72 + 102) - 1), kGreen);
    EXPECT_EQ(At(Device(72 + 102), Device(72 + 101)), kWhite);
    EXPECT_EQ(At(Device(72 + 150), Device(72 + 150)), 0u);
    EXPECT_EQ(At(Device(72 + 160) - 1, Device(72 + 155)), 0u);
    EXPECT_EQ(At(Device(72 + 160), Device(72 + 155)), kWhite);
    EXPECT_EQ(At(Device(72 + 145), Device(72 + 155)), kWhite);
}

TEST_F(PrintDevice, RasterisedRecordsKeepWhatLiesBeneathAndPaperWhereNothingIs)
{
    PrintArea({0, 0, 200, 200}, {72, 72, 272, 272}, [](ZtMetaContext& context) {
        context.SetForeground(&kRedColour);
        context.FillRect(ZtRectangle{0, 0, 100, 200}, false);
        // A forced group is drawn through the four-times raster.
        context.Begin(true);
        context.SetForeground(&kGreenColour);
        context.FillRect(ZtRectangle{40, 40, 20, 20}, false);
        context.End();
    });
    EXPECT_EQ(At(Device(72 + 50), Device(72 + 50)), kGreen);
    EXPECT_EQ(At(Device(72 + 20), Device(72 + 20)), kRed);
    EXPECT_EQ(At(Device(72 + 150), Device(72 + 150)), kWhite);
}

TEST_F(PrintDevice, ImagePatternsTileTheShapesTheyFillOrOutline)
{
    // A 2 by 2 pattern, red and blue on the diagonals, one point a pixel from the card's origin.
    uint32_t pixels[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u};
    ZtPattern* pattern = nullptr;
    ASSERT_TRUE(ZtPatternCreateWithRaster(ZtGRaster{kZtGRasterFormatOpaque, 2, 2, 8, pixels}, 1,
                                          kZtGImageFilterNone, pattern));
    PrintArea({0, 0, 200, 200}, {72, 72, 272, 272}, [&](ZtMetaContext& context) {
        context.SetFillStyle(kZtFillStylePattern, pattern, 0, 0);
        context.FillRect(ZtRectangle{10, 10, 20, 20}, false);
        // An outline four points wide drawn inside (100, 100, 40, 40).
        context.SetLineAttributes(4, 0, 1, 1);
        context.DrawRect(ZtRectangle{100, 100, 40, 40}, true);
        // A filled ellipse in the box (10, 100, 40, 40).
        context.FillArc(ZtRectangle{10, 100, 40, 40}, 0, 360, false);
    });
    ZtPatternRelease(pattern);
    struct Case
    {
        double x, y; // card points, the page's (72, 72)
        uint32_t colour;
    };
    const Case cases[] = {
        {10, 10, kRed},   {11, 10, kBlue},  {10, 11, kBlue},   {29.5, 29.5, kRed}, {30.5, 20, kWhite},
        {9.5, 20, kWhite}, {101, 120, kBlue}, {102, 121, kBlue}, {120, 120, kWhite}, {120, 97, kWhite},
        {30, 120, kRed},  {31, 120, kBlue}, {12, 102, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(Device(72 + c.x), Device(72 + c.y)), c.colour) << c.x << ", " << c.y;
}

TEST_F(PrintDevice, JpegDataGoesToThePrinterInPlaceOfThePixels)
{
    // Green pixels whose JPEG data is blue: the page shows which of them was printed.
    uint32_t pixels[8];
    std::fill(std::begin(pixels), std::end(pixels), 0xFF00FF00u);
    ZtGImageRef image = nullptr;
    ASSERT_TRUE(ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatOpaque, 4, 2, 16, pixels}, image));
    ZtTestJpegSpec spec;
    spec.width = 4, spec.height = 2;
    for (int i = 0; i < 8; ++i)
        spec.samples.insert(spec.samples.end(), {0, 0, 255});
    std::vector<uint8_t> jpeg = ZtTestEncodeJpeg(spec);
    std::vector<uint8_t> broken(jpeg.begin(), jpeg.begin() + 16);
    PrintArea({0, 0, 200, 200}, {72, 72, 272, 272}, [&](ZtMetaContext& context) {
        ZtImageDescriptor description{};
        description.image = image;
        description.data_kind = kZtImageDataJPEG;
        description.data = jpeg.data();
        description.data_size = uint32_t(jpeg.size());
        context.DrawImage(&description, 0, 0, 4, 2, 100, 100);
        // Data the printer does not take leaves the pixels to be printed.
        description.data = broken.data();
        description.data_size = uint32_t(broken.size());
        context.DrawImage(&description, 0, 0, 4, 2, 100, 150);
    });
    ZtGImageRelease(image);
    uint32_t passed = At(Device(72 + 102), Device(72 + 101));
    EXPECT_GE(passed & 0xFFu, 0xF0u);
    EXPECT_LE(passed >> 8, 0x1010u);
    EXPECT_EQ(At(Device(72 + 102), Device(72 + 151)), kGreen);
    EXPECT_EQ(At(Device(72 + 104), Device(72 + 101)), kWhite);
}

TEST_F(PrintDevice, IconsOfJpegImagesHandTheirBytesToThePrinter)
{
    // Blue on the left, red on the right, with an EXIF block saying it shows mirrored: the engine
    // draws red on the left, the printer given the bytes prints them as they are, blue on the left.
    ZtTestJpegSpec spec;
    spec.width = 16, spec.height = 8;
    for (uint32_t i = 0; i < 16 * 8; ++i)
        spec.samples.insert(spec.samples.end(),
                            {uint8_t(i % 16 < 8 ? 0 : 255), 0, uint8_t(i % 16 < 8 ? 255 : 0)});
    spec.markers.push_back({0xE1, ZtTestExifOrientation(2, true)});
    std::vector<uint8_t> jpeg = ZtTestEncodeJpeg(spec);
    ZtImage image;
    ZtImageRep* rep = nullptr;
    ASSERT_TRUE(ZtImageRepCreateWithData(jpeg.data(), jpeg.size(), rep));
    image.SetImageRep(rep);
    rep->Release();
    PrintArea({0, 0, 200, 200}, {72, 72, 272, 272}, [&](ZtMetaContext& context) {
        image.DrawCentered(&context, 108, 104);                         // (100, 100)-(116, 108)
        image.DrawAligned(&context, ZtRectangle{100, 120, 32, 16}, 10); // stretched
        // A darkened icon is no longer what the bytes hold: its pixels are printed.
        image.DrawCentered(&context, 108, 154, kZtImageStateHiliteLook);
    });
    // Each channel within a JPEG's error of the colour expected.
    auto near = [](uint32_t pixel, uint32_t colour) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((pixel >> shift) & 0xFFu) - int((colour >> shift) & 0xFFu)) > 0x30) return false;
        return true;
    };
    struct Probe
    {
        const char* what;
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {
        {"icon, left", 104, 104, kBlue},        {"icon, right", 112, 104, kRed},
        {"stretched, left", 108, 128, kBlue},   {"stretched, right", 124, 128, kRed},
        {"darkened, left", 104, 154, 0x7F0000}, {"darkened, right", 112, 154, 0x00007F},
    };
    for (const Probe& probe : probes) {
        uint32_t pixel = At(Device(72 + probe.x), Device(72 + probe.y));
        EXPECT_TRUE(near(pixel, probe.colour)) << probe.what << ": " << std::hex << pixel;
    }
}

// Saved settings read back as they were saved, with collate and duplex off as much as on.
TEST_F(PrintDevice, SavedSettingsReadBackAsSaved)
{
    struct Case
    {
        bool collate;
        int32_t duplex;
        int32_t orientation;
        int32_t copies;
    };
    const Case cases[] = {{false, 0, 0, 1}, {true, 1, 2, 3}, {false, 2, 2, 2}};
    for (const Case& c : cases) {
        m_printer.SetCollate(c.collate);
        m_printer.SetDuplex(c.duplex);
        m_printer.SetOrientation(c.orientation);
        m_printer.SetCopies(c.copies);
        ZtDataRef saved = nullptr;
        ASSERT_TRUE(m_printer.SaveSettings(saved));
        m_printer.SetCollate(!c.collate);
        m_printer.SetDuplex(c.duplex == 0 ? 1 : 0);
        m_printer.SetOrientation(c.orientation == 0 ? 2 : 0);
        m_printer.SetCopies(c.copies + 1);
        EXPECT_TRUE(m_printer.LoadSettings(saved));
        ZtValueRelease(saved);
        EXPECT_EQ(m_printer.GetCollate(), c.collate) << c.copies;
        EXPECT_EQ(m_printer.GetDuplex(), c.duplex) << c.copies;
        EXPECT_EQ(m_printer.GetOrientation(), c.orientation) << c.copies;
        EXPECT_EQ(m_printer.GetCopies(), c.copies) << c.copies;
    }
}

// Two areas on one page start that page once; the end of the document closes it.
TEST_F(PrintDevice, TwoAreasOnOnePageMakeOnePage)
{
    ZtPrinterDevice* device = nullptr;
    ASSERT_EQ(m_printer.BeginJob("Job", device), kZtPrinterDeviceDone);
    for (double top : {72.0, 300.0}) {
        ZtMetaContext* context = nullptr;
        ASSERT_EQ(device->Begin({0, 0, 100, 100}, {72, top, 172, top + 100}, context), kZtPrinterDeviceDone);
        context->SetForeground(&kRedColour);
        context->FillRect(ZtRectangle{0, 0, 100, 100}, false);
        EXPECT_EQ(device->End(context), kZtPrinterDeviceDone);
    }
    ASSERT_EQ(m_printer.EndJob(device), kZtPrinterDeviceDone);
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/page-1.png"));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/page-2.png"));
    m_page = cairo_image_surface_create_from_png((m_folder + "/page-1.png").c_str());
    ASSERT_EQ(cairo_surface_status(m_page), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(At(Device(100), Device(100)), kRed);
    EXPECT_EQ(At(Device(100), Device(350)), kRed);
}

TEST(WindowsDashStyle, OffsetsRotateThePatternKeepingDashesFirst)
{
    struct Case
    {
        std::vector<uint8_t> dashes;
        uint16_t offset;
        std::vector<DWORD> style;
    };
    const Case cases[] = {
        {{4, 2}, 0, {4, 2}}, {{4, 2}, 1, {3, 2, 1, 0}}, {{4, 2}, 5, {0, 1, 4, 1}}, {{4, 2}, 6, {4, 2}},
        {{3}, 0, {3, 3}},    {{3}, 4, {0, 2, 3, 1}},    {{0, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        DWORD style[16];
        uint32_t count =
            ZtWindowsMakeDashStyle(c.dashes.data(), uint16_t(c.dashes.size()), c.offset, style, 16);
        EXPECT_EQ(std::vector<DWORD>(style, style + count), c.style) << int(c.dashes[0]) << " " << c.offset;
    }
}

} // namespace
