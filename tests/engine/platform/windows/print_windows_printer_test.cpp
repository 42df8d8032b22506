// The Windows printer on a host without printers: no settings are valid, jobs fail with "printing
// failed", saved settings are empty and settings data naming a printer is refused as an unknown
// printer, whatever shape it has.

#include "engine/platform/windows/print_windows_printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/keyed_dictionary.h"
#include "tests/support/control_card_fixture.h"

namespace {

// A missing value and one that is not a string both read as "", the same as an empty result, while
// "?" marks a failed conversion. The converted text is the caller's to free.
std::string TheResult()
{
    ZtValueRef value = g_resultVariable->GetValueRef();
    if (value == nullptr || ZtValueGetTypeCode(value) != kZtValueTypeCodeString) return "";
    char* native = nullptr;
    if (!ZtStringConvertToCString(static_cast<ZtStringRef>(value), native)) return "?";
    std::string result = native;
    free(native);
    return result;
}

// Pickles a printer name and a block of device settings the way saved settings are laid out, and
// returns data the caller has to release. A block shorter than DEVMODEW stays all zero and dm_size
// goes unused.
ZtDataRef SettingsData(const char* name, uint32_t devmode_length, uint16_t dm_size)
{
    ZtKeyedDictionary dictionary;
    std::vector<uint8_t> devmode(devmode_length, 0);
    if (devmode_length >= sizeof(DEVMODEW)) {
        DEVMODEW header = {};
        header.dmSize = dm_size;
        // Wraps when dm_size is larger than the block: a size 40 bytes over gives 65496. With 16
        // bytes after a whole header it is 16.
        header.dmDriverExtra = uint16_t(devmode_length - dm_size);
        memcpy(devmode.data(), &header, sizeof header);
    }
    EXPECT_TRUE(dictionary.Store(ZtWindowsPrinter::kNameKey, name, uint32_t(strlen(name))));
    EXPECT_TRUE(dictionary.Store(ZtWindowsPrinter::kDevModeKey, devmode.data(), devmode_length));
    uint8_t* block = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(dictionary.Pickle(block, size));
    ZtDataRef data = nullptr;
    EXPECT_TRUE(ZtDataCreateWithBytes(block, size, data));
    delete[] block;
    return data;
}

class WindowsPrinter : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_printer.InitializeDefaults();
    }
    void TearDown() override
    {
        // The printer is finalised while the fixture's stack and globals still exist, the reverse
        // of the order in SetUp.
        m_printer.FinalizeAll();
        ZtControlCardTest::TearDown();
    }

    ZtWindowsPrinter m_printer;
};

TEST_F(WindowsPrinter, WithoutAPrinterNothingIsValidAndJobsFail)
{
    EXPECT_FALSE(m_printer.HasValidSettings());
    ZtStringRef name = nullptr;
    ASSERT_TRUE(m_printer.GetDeviceName(name));
    EXPECT_TRUE(ZtStringIsEmpty(name));
    ZtValueRelease(name);
    ZtDataRef settings = nullptr;
    // Without a printer the copy still succeeds and yields empty data, which has to be released
    // like any other.
    ASSERT_TRUE(m_printer.CopyDeviceSettings(settings));
    EXPECT_EQ(ZtDataGetLength(settings), 0u);
    ZtValueRelease(settings);
    EXPECT_EQ(m_printer.PrinterSetupDialog(nullptr), kZtPrinterDialogFailed);
    EXPECT_EQ(m_printer.PageSetupDialog(nullptr), kZtPrinterDialogFailed);
    m_printer.OpenJob(false);
    EXPECT_EQ(TheResult(), "printing failed");
    // Closing the failed job keeps its error in the result.
    m_printer.CloseJob();
    EXPECT_EQ(TheResult(), "printing failed");
    // The failed open above must leave no nesting behind, or this pair would not end with the job
    // closed.
    m_printer.OpenJob(false);
    m_printer.CloseJob();
    EXPECT_FALSE(m_printer.IsJobOpen());
}

TEST_F(WindowsPrinter, SettingsDataNamingAPrinterIsAnUnknownPrinter)
{
    struct Case
    {
        const char* what;
        uint32_t devmode_length;
        uint16_t dm_size;
    };
    const Case cases[] = {
        {"whole settings", uint32_t(sizeof(DEVMODEW)) + 16, uint16_t(sizeof(DEVMODEW))},
        {"settings shorter than their header says", uint32_t(sizeof(DEVMODEW)),
         uint16_t(sizeof(DEVMODEW) + 40)},
        {"settings shorter than a header", 12, 0},
    };
    for (const Case& c : cases) {
        ZtDataRef data = SettingsData("Office", c.devmode_length, c.dm_size);
        // Cleared for each case so that the error of the previous one cannot pass for this one's.
        g_resultVariable->SetValue(kZtEmptyString);
        EXPECT_FALSE(m_printer.SetDeviceSettings(data)) << c.what;
        EXPECT_EQ(TheResult(), "unknown printer") << c.what;
        ZtValueRelease(data);
    }
    const uint8_t garbage[] = {'Q', 'D', 'C', 'T', 0, 0, 0, 9, 1};
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes(garbage, sizeof garbage, data));
    // Goes to LoadSettings directly, so only its return value is checked and not the result.
    EXPECT_FALSE(m_printer.LoadSettings(data));
    ZtValueRelease(data);
    // Empty data selects the default printer, of which there is none.
    EXPECT_FALSE(m_printer.SetDeviceSettings(kZtEmptyData));
}

} // namespace
