// The printing settings as scripts read and set them on the current printer: the output and the
// page ranges in their text forms, and the settings derived from the orientation and the job.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/platform/windows/print_windows_printer.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_test_doubles.h"

namespace {

struct PrintSettingCase
{
    const char* body;
    uint32_t error;
    std::vector<std::string> log;
};

#define LOG(expression) "\nput " expression " & cr after $log"

const PrintSettingCase kPrintSettingCases[] = {
    {"put 0 into x" LOG("the printeroutput") LOG("the printrotated") LOG("the printpagenumber")
         LOG("the printranges"),
     0,
     {"device", "false", "", "all"}},
    {"set the printeroutput to \"file:/tmp/out.pdf\"" LOG("the printeroutput"), 0, {"file:/tmp/out.pdf"}},
    {"set the printeroutput to \"PREVIEW\"" LOG("the printeroutput"), 0, {"preview"}},
    {"set the printeroutput to \"system\"", 438, {}},
    {"set the printeroutput to \"disk:/tmp/out.pdf\"", 438, {}},
    {"set the printranges to \"1-3,5\"" LOG("the printranges"), 0, {"1-3,5"}},
    {"set the printranges to \"1-3,5\"\nset the printranges to empty" LOG("the printranges"), 0, {"all"}},
    {"set the printranges to \"current\"" LOG("the printranges"), 0, {"current"}},
    // A range that does not read keeps the ranges as they were.
    {"set the printranges to \"2\"\ntry\nset the printranges to \"1-x\"\nend try" LOG("the printranges"),
     0,
     {"2"}},
    {"set the printranges to \"1-x\"", 438, {}},
    {"set the printrotated to true" LOG("the printpaperorientation") LOG("the printrotated"),
     0,
     {"landscape", "true"}},
    {"set the printpaperorientation to \"reverse landscape\"" LOG("the printrotated"), 0, {"true"}},
    {"set the printgutters to \"10,20\"\nset the printmargins to \"1,2,3,4\"" LOG("the printgutters")
         LOG("the printmargins"),
     0,
     {"10,20", "1,2,3,4"}},
    // A destination printer lasts until printing ends; the default printer is current again after.
    {"set the printcopies to 3\nopen printing to PDF \"/tmp/zt_print_settings.pdf\"" LOG("the printername")
         LOG("the printcopies") "\ncancel printing" LOG("the printcopies"),
     0,
     {"PDF", "1", "3"}},
    {"open printing to xps \"/tmp/zt_print_settings.xps\"", 709, {}},
    {"print break", 411, {}},
};

class PrintSettings : public testing::TestWithParam<PrintSettingCase>
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        m_saved = g_currentPrinter;
        m_saved_default = g_defaultPrinter;
        g_currentPrinter = g_defaultPrinter = &m_printer;
    }
    void TearDown() override
    {
        g_currentPrinter = m_saved;
        g_defaultPrinter = m_saved_default;
        // A cancelled destination job may leave its file behind.
        std::remove("/tmp/zt_print_settings.pdf");
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
    }

    // Runs the body as handler "t": the first execution error's code, or 0.
    uint32_t Run(const std::string& body) { return m_object.RunBody(body); }

    ZtTestLogScope m_log;
    ZtTestScriptObject m_object;
    ZtWindowsPrinter m_printer;
    ZtPrinter* m_saved = nullptr;
    ZtPrinter* m_saved_default = nullptr;
};

TEST_P(PrintSettings, ReadAndSet)
{
    const PrintSettingCase& c = GetParam();
    EXPECT_EQ(Run(c.body), c.error) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PrintSettings, testing::ValuesIn(kPrintSettingCases));

} // namespace
