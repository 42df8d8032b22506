// The printer base: where the print loop places cards on pages, which pages reach the device under
// page ranges, and how nested jobs, cancels and device failures end in "the result".

#include "engine/platform/windows/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/windows/print_meta_context.h"
#include "tests/support/control_card_fixture.h"

namespace {

// A recording context that draws nothing itself.
class SilentMetaContext : public ZtMetaContext
{
public:
    using ZtMetaContext::ZtMetaContext;
    // Every record counts as drawable, so a replay has no reason to ask for rasterisation, which
    // this context refuses.
    bool CanRenderOp(const ZtMetaOp*) override { return true; }
    void RenderOp(const ZtMetaOp*) override {}
    bool BeginRasterization(const ZtRectangle&, ZtGContextRef&) override { return false; }
    void EndRasterization(uint32_t) override {}
};

// Writes to the log of the printer that made it, so job and page events appear in one sequence.
// The log is held by reference and has to outlive the device.
class LogDevice : public ZtPrinterDevice
{
public:
    explicit LogDevice(std::vector<std::string>& log) : m_log(log) {}
    const char* GetError() override { return "device text"; }
    uint32_t Cancel() override
    {
        m_log.push_back("cancel");
        return kZtPrinterDeviceCancelled;
    }
    uint32_t Show() override
    {
        m_log.push_back("show");
        return show_result;
    }
    // Logs only the top left corner of the destination, cut to whole numbers. The new context has
    // the size of the source and belongs to the job until End deletes it.
    uint32_t Begin(const ZtPrinterRectangle& source, const ZtPrinterRectangle& destination,
                   ZtMetaContext*& r_context) override
    {
        m_log.push_back("begin " + std::to_string(int(destination.left)) + "," +
                        std::to_string(int(destination.top)));
        r_context = new SilentMetaContext(ZtRectangle{int16_t(source.left), int16_t(source.top),
                                                      uint16_t(source.right - source.left),
                                                      uint16_t(source.bottom - source.top)});
        return kZtPrinterDeviceDone;
    }
    uint32_t End(ZtMetaContext* context) override
    {
        delete context;
        return kZtPrinterDeviceDone;
    }
    // Logged so that a test can show that no anchor reaches the device after a cancel.
    uint32_t MakeAnchor(const char* name, double, double) override
    {
        m_log.push_back(std::string("anchor ") + name);
        return kZtPrinterDeviceDone;
    }
    uint32_t MakeLink(const char*, const ZtPrinterRectangle&, uint32_t) override
    {
        return kZtPrinterDeviceDone;
    }
    uint32_t MakeBookmark(const char*, double, double, uint32_t, bool) override
    {
        return kZtPrinterDeviceDone;
    }

    // Can be set only once OpenJob has made the device, and takes effect at the next Show.
    uint32_t show_result = kZtPrinterDeviceDone;

private:
    std::vector<std::string>& m_log;
};

class LogPrinter : public ZtPrinter
{
public:
    void Initialize() override {}
    void Finalize() override {}
    bool ResetSettings(ZtStringRef) override { return true; }
    bool LoadSettings(ZtDataRef) override { return true; }
    bool GetDeviceName(ZtStringRef& r_name) override { return ZtStringCopy(kZtEmptyString, r_name); }
    bool SaveSettings(ZtDataRef& r_settings) override
    {
        return ZtDataCreateWithBytes(nullptr, 0, r_settings);
    }
    // Clears the flag that a changed setting raises; nothing else has to be brought up to date
    // here.
    void SyncSettings() override { m_settings_changed = false; }
    uint32_t PrinterSetupDialog(ZtWindowRef) override { return kZtPrinterDialogFailed; }
    uint32_t PageSetupDialog(ZtWindowRef) override { return kZtPrinterDialogFailed; }
    // On failure r_device stays null and no device exists, though "begin job" is logged already.
    uint32_t BeginJob(const char*, ZtPrinterDevice*& r_device) override
    {
        log.push_back("begin job");
        r_device = nullptr;
        if (begin_result != kZtPrinterDeviceDone) return begin_result;
        device = new LogDevice(log);
        r_device = device;
        return kZtPrinterDeviceDone;
    }
    uint32_t EndJob(ZtPrinterDevice* ended) override
    {
        log.push_back("end job");
        delete ended;
        device = nullptr;
        return kZtPrinterDeviceDone;
    }

    std::vector<std::string> log;
    uint32_t begin_result = kZtPrinterDeviceDone;
    // Points to the device only between a successful BeginJob and EndJob, which deletes it. Tests
    // must check for null before using it.
    LogDevice* device = nullptr;
};

std::string TheResult()
{
    ZtStringRef text = nullptr;
    ZtValueRef value = g_resultVariable->GetValueRef();
    if (value == nullptr || ZtValueGetTypeCode(value) != kZtValueTypeCodeString) return "";
    text = static_cast<ZtStringRef>(value);
    char* native = nullptr;
    if (!ZtStringConvertToCString(text, native)) return "?";
    std::string result = native;
    free(native);
    return result;
}

// One layout run: the size and scale of three equal cards, the filling direction, and where each
// card must land.
struct LayoutCase
{
    const char* what;
    uint16_t width, height;
    double scale;
    bool rows_first;
    // Destination x, y and whether a new page came first, for three cards in a row.
    int16_t places[3][2];
    bool new_pages[3];
};

// The numbers follow from a page of 612 by 792, a first card at 72,72 and a gap of 36. Two cards
// 200 wide share a row, the second at 72 + 200 + 36 = 308; a third would start at 544 and run past
// 612, so it drops to 72 + 300 + 36 = 408. At half scale a 300 high card takes 150, which puts the
// next row at 258.
const LayoutCase kLayoutCases[] = {
    {"rows of one card", 400, 300, 1.0, true, {{72, 72}, {72, 408}, {72, 72}}, {false, false, true}},
    {"two cards per row", 200, 300, 1.0, true, {{72, 72}, {308, 72}, {72, 408}}, {false, false, false}},
    {"half scale", 400, 300, 0.5, true, {{72, 72}, {308, 72}, {72, 258}}, {false, false, false}},
    {"columns first", 200, 300, 1.0, false, {{72, 72}, {72, 408}, {308, 72}}, {false, false, false}},
    {"a card taller than the page",
     200,
     700,
     1.0,
     true,
     {{72, 72}, {308, 72}, {72, 72}},
     {false, false, true}},
};

TEST(PrinterLayout, PlacesCardsInRowsOrColumnsAndBreaksPages)
{
    for (const LayoutCase& c : kLayoutCases) {
        // A new printer for each case, so that no position or setting carries over from the one
        // before.
        LogPrinter printer;
        printer.InitializeDefaults();
        printer.SetScale(c.scale);
        printer.SetRowsFirst(c.rows_first);
        printer.OpenJob(false);
        for (int card = 0; card < 3; card += 1) {
            ZtRectangle destination;
            // The returned flag says that this card had to start a new page; its destination is
            // then back at 72,72.
            bool new_page = printer.LayoutCard(ZtRectangle{0, 0, c.width, c.height}, destination);
            EXPECT_EQ(destination.x, c.places[card][0]) << c.what << " card " << card;
            EXPECT_EQ(destination.y, c.places[card][1]) << c.what << " card " << card;
            EXPECT_EQ(destination.width, uint16_t(c.width * c.scale)) << c.what;
            EXPECT_EQ(new_page, c.new_pages[card]) << c.what << " card " << card;
        }
        printer.CloseJob();
    }
}

TEST(PrinterSettings, NegativeScaleKeepsTheScaleAndLandscapeTurnsThePage)
{
    LogPrinter printer;
    printer.InitializeDefaults();
    printer.SetScale(0.75);
    // A negative scale is ignored and the 0.75 set before it stays.
    printer.SetScale(-1);
    EXPECT_EQ(printer.GetScale(), 0.75);
    printer.SetPageScale(2.0);
    printer.SetOrientation(2);
    // Landscape turns 612 by 792 into 792 by 612, and the page scale of 2 divides that to 396 by
    // 306. The card scale of 0.75 plays no part.
    ZtRectangle page = printer.GetScaledPageRectangle();
    EXPECT_EQ(page.width, 396);
    EXPECT_EQ(page.height, 306);
    EXPECT_TRUE(printer.HasChangedSettings());
    // Asking for the unscaled page brings changed settings up to date first, whereas the scaled
    // query above left them marked as changed.
    printer.GetPageRectangle();
    EXPECT_FALSE(printer.HasChangedSettings());
}

class PrinterJob : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        // With the fixture's own card these make a stack of five.
        for (int extra = 0; extra < 4; extra += 1) {
            ZtCard* card = new ZtCard;
            card->StoreId(m_stack->NewId());
            m_stack->AppendCard(card);
        }
        m_printer.InitializeDefaults();
    }

    LogPrinter m_printer;
};

TEST_F(PrinterJob, PageRangesKeepOtherPagesFromTheDevice)
{
    // Five cards of a page each; only pages 2 and 3 are printed.
    const ZtRangeListEntry ranges[] = {{2, 3}};
    m_printer.SetPageRanges(1, ranges);
    // At 400 by 500 neither a second column (72 + 400 + 36 + 400 = 908) nor a second row (72 + 500
    // + 36 + 500 = 1108) fits, so each card fills a page.
    ZtRectangle source = {0, 0, 400, 500};
    m_printer.PrintAllCards(m_stack, false, &source);
    // Pages 1, 4 and 5 leave neither a "begin" nor a "show", yet the job itself is opened and
    // ended once.
    const std::vector<std::string> expected = {"begin job",   "begin 72,72", "show",
                                               "begin 72,72", "show",        "end job"};
    EXPECT_EQ(m_printer.log, expected);
    EXPECT_EQ(TheResult(), "");
    // Printing moves through the cards and has to come back to the one that was current.
    EXPECT_EQ(m_stack->GetCard(), m_card);
}

TEST_F(PrinterJob, NestedJobsMakeOneJobAndACancelShowsAfterTheLastClose)
{
    m_printer.OpenJob(false);
    m_printer.OpenJob(false);
    m_printer.PrintBreak();
    // The result reads "Cancel" at once, while the job stays open until both opens are closed.
    m_printer.CancelJob();
    EXPECT_EQ(TheResult(), "Cancel");
    ZtStringRef name = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("later", name));
    m_printer.PrintAnchor(name, 1, 2);
    ZtValueRelease(name);
    // Closes only the inner open; the device and the job last until the second close.
    m_printer.CloseJob();
    EXPECT_TRUE(m_printer.IsJobOpen());
    m_printer.CloseJob();
    EXPECT_FALSE(m_printer.IsJobOpen());
    EXPECT_EQ(TheResult(), "Cancel");
    // Two opens give one "begin job" and one "end job", the break gives the single "show", and the
    // anchor asked for after the cancel is absent.
    const std::vector<std::string> expected = {"begin job", "show", "cancel", "end job"};
    EXPECT_EQ(m_printer.log, expected);
    // The next job starts afresh.
    m_printer.OpenJob(false);
    EXPECT_EQ(TheResult(), "");
    m_printer.CloseJob();
}

TEST_F(PrinterJob, DeviceFailuresReportPrintingFailedAndStopTheJob)
{
    struct Case
    {
        const char* what;
        uint32_t begin_result;
        uint32_t show_result;
        const char* result;
    };
    const Case cases[] = {
        {"document does not start", kZtPrinterDeviceFailed, kZtPrinterDeviceDone, "printing failed"},
        {"page does not end", kZtPrinterDeviceDone, kZtPrinterDeviceFailed, "printing failed"},
        {"cancelled at the page", kZtPrinterDeviceDone, kZtPrinterDeviceCancelled, "Cancel"},
    };
    for (const Case& c : cases) {
        // The cases share one printer, so entries of an earlier case would otherwise be checked
        // again.
        m_printer.log.clear();
        m_printer.begin_result = c.begin_result;
        m_printer.OpenJob(false);
        // In the first case the document does not start and there is no device to set up.
        if (m_printer.device != nullptr) m_printer.device->show_result = c.show_result;
        // Ends the page, which calls Show and so brings out the failure or cancel of the second
        // and third cases.
        m_printer.PrintBreak();
        ZtRectangle source = {0, 0, 100, 100};
        // Comes after the job has failed or been cancelled, so it must not reach the device.
        m_printer.PrintCard(m_card, &source);
        m_printer.CloseJob();
        EXPECT_EQ(TheResult(), c.result) << c.what;
        // The rfind at position 0 is a prefix test: a card at the left margin would log "begin
        // 72,...", while "begin job" is allowed.
        for (const std::string& entry : m_printer.log)
            EXPECT_NE(entry.rfind("begin 72", 0), 0u) << c.what;
        // EndJob has deleted the device in the last two cases; in the first none was ever made.
        EXPECT_EQ(m_printer.device, nullptr) << c.what;
    }
}

} // namespace
