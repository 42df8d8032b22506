// The Windows printer over the host's spooler queues: a private spooler's queues are the available
// printers with their default, the default queue's papers and features become the printing
// properties, a two-card stack printed with the copies, paper and orientation asked for reaches the
// queue as a two-page document with those settings, and a queue that refuses jobs answers
// "printing failed".

#include "engine/platform/windows/print_windows_printer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "tests/support/control_card_fixture.h"
#include "tests/support/print_spooler.h"

namespace {

std::string Text(ZtStringRef string)
{
    char* native = nullptr;
    if (string == nullptr || !ZtStringConvertToCString(string, native)) return "?";
    std::string text = native;
    free(native);
    return text;
}

std::string TheResult()
{
    ZtValueRef value = g_resultVariable->GetValueRef();
    if (value == nullptr || ZtValueGetTypeCode(value) != kZtValueTypeCodeString) return "";
    return Text(static_cast<ZtStringRef>(value));
}

class SpoolerPrinter : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        std::string error;
        ASSERT_TRUE(m_spooler.Start(error)) << error;
        ZtCard* card = new ZtCard;
        card->StoreId(m_stack->NewId());
        m_stack->AppendCard(card);
        m_printer.InitializeDefaults();
    }
    void TearDown() override
    {
        m_printer.FinalizeAll();
        m_spooler.Stop();
        ZtControlCardTest::TearDown();
    }

    ZtTestPrintSpooler m_spooler;
    ZtWindowsPrinter m_printer;
};

TEST_F(SpoolerPrinter, TheQueuesAreThePrintersAndTheDefaultIsCurrent)
{
    ZtStringRef names = nullptr;
    ASSERT_TRUE(ZtWindowsPrinterListNames(names));
    EXPECT_EQ(Text(names), "ZtRefusing\nZtTest");
    ZtValueRelease(names);
    ZtStringRef name = nullptr;
    ASSERT_TRUE(m_printer.GetDeviceName(name));
    EXPECT_EQ(Text(name), "ZtTest");
    ZtValueRelease(name);
    // The queue's default paper is A4 (595 by 842 points) with margins of a quarter and half an inch.
    EXPECT_EQ(m_printer.GetPageWidth(), 595);
    EXPECT_EQ(m_printer.GetPageHeight(), 842);
    ZtRectangle area = m_printer.GetPageRectangle();
    EXPECT_EQ(area.x, 18);
    EXPECT_EQ(area.y, 36);
    EXPECT_EQ(m_printer.GetDeviceFeatures(), kZtPrinterFeatureCopies | kZtPrinterFeatureColor |
                                                 kZtPrinterFeatureDuplex | kZtPrinterFeatureCollate);
}

TEST_F(SpoolerPrinter, TwoCardsReachTheQueueAsTwoPagesWithTheJobsSettings)
{
    m_printer.SetPageSize(612, 792);
    m_printer.SetOrientation(2);
    m_printer.SetCopies(3);
    ZtRectangle source = {0, 0, 400, 400}; // one card a page
    m_printer.PrintAllCards(m_stack, false, &source);
    EXPECT_EQ(TheResult(), "");
    ASSERT_TRUE(m_spooler.WaitForJobs(30));
    EXPECT_EQ(ZtTestPrintSpooler::PdfInfo(m_spooler.OutputPath(), "Pages"), "2");
    EXPECT_EQ(ZtTestPrintSpooler::PdfInfo(m_spooler.OutputPath(), "Page size"), "792 x 612 pts (letter)");
    auto attributes = m_spooler.JobAttributes(1);
    EXPECT_EQ(attributes["copies"], "3");
    EXPECT_EQ(attributes["orientation-requested"], "landscape");
    EXPECT_EQ(attributes["media"], "na_letter_8.5x11in");
    EXPECT_EQ(attributes["job-state"], "completed");
}

TEST_F(SpoolerPrinter, AQueueThatRefusesJobsAnswersPrintingFailed)
{
    ZtStringRef name = nullptr;
    ASSERT_TRUE(ZtStringCreateWithCString("ZtRefusing", name));
    ASSERT_TRUE(m_printer.SetDeviceName(name));
    ZtValueRelease(name);
    ZtRectangle source = {0, 0, 400, 400};
    m_printer.PrintAllCards(m_stack, false, &source);
    EXPECT_EQ(TheResult(), "printing failed");
}

TEST_F(SpoolerPrinter, WithoutThePagePrinterOrTheSpoolerTheListIsEmpty)
{
    m_spooler.Stop();
    ZtStringRef names = nullptr;
    ASSERT_TRUE(ZtWindowsPrinterListNames(names));
    EXPECT_EQ(Text(names), "");
    ZtValueRelease(names);
}

} // namespace
