// The Interface settings as scripts read and set them through the global property table: defaults,
// clamps, refusals and the settings that reach the screen lock, the paint tools and the default stack.

#include "engine/exec/interface/global_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/exec/global_property_table.h"
#include "engine/graphics/codecs/jpeg_codec.h"
#include "engine/objects/redraw.h"
#include "engine/script/exec_context.h"
#include "tests/support/script_run_fixture.h"

namespace {

class InterfaceSettingsTest : public ZtScriptRunTest
{
protected:
    void TearDown() override
    {
        g_idleRate = 200;
        g_blinkRate = 600;
        g_syncRate = 20;
        g_repeatRate = 50;
        g_gridSize = 4;
        g_slices = 16;
        g_polySides = 4;
        g_startAngle = 0;
        g_arcAngle = 360;
        ZtGlobalJpegQuality = 100;
        g_brushPatternId = g_penPatternId = 136;
        g_brushId = 108;
        g_lockErrors = g_lockMessages = g_lockRecent = false;
        g_lockErrorsSetter = nullptr;
        g_lookAndFeel = 2;
        g_dragSpeed = 0;
        ZtRedrawUnlockScreenAll();
        ZtInterfaceFinalizeSettings();
        ZtScriptRunTest::TearDown();
    }

    // The first execution error's code, or 0.
    uint32_t RunForError(const std::string& body)
    {
        if (Run(body) == kZtExecStatusNormal) return 0;
        std::vector<int> codes = Codes(ZtExecErrors);
        return codes.empty() ? 1 : uint32_t(codes.front());
    }
};

struct SettingCase
{
    const char* body;
    uint32_t error;
    std::vector<std::string> log;
};

#define LOG(expression) "\nput " expression " & cr after $log"

const SettingCase kSettingCases[] = {
    // Defaults before any script sets them.
    {"put 0 into x" LOG("the idlerate") LOG("the repeatrate") LOG("the typingrate") LOG("the roundradius")
         LOG("the polysides") LOG("the arcangle") LOG("the slices"),
     0,
     {"200", "50", "100", "15", "4", "360", "16"}},
    {"put 0 into x" LOG("the paintcompression") LOG("the selectionmode") LOG("the lookandfeel")
         LOG("the processtype") LOG("the tool") LOG("the stackfileversion"),
     0,
     {"rle", "intersect", "Motif", "foreground", "browse tool", "8.0"}},
    {"put 0 into x" LOG("the brushpattern") LOG("the brush") LOG("the eraser") LOG("the spray")
         LOG("the allowinlineinput") LOG("the showgroups"),
     0,
     {"136", "8", "2", "34", "true", "true"}},
    // Ticks of 1/60 s over the idle rate in milliseconds.
    {"set the idleticks to 1" LOG("the idlerate") LOG("the idleticks"), 0, {"16", "0"}},
    {"set the idleticks to 60" LOG("the idlerate") LOG("the idleticks"), 0, {"1000", "60"}},
    // A long idle interval stays long: the rate holds at the most 16 bits give instead of wrapping
    // round to 1130 ms.
    {"set the idleticks to 4000" LOG("the idlerate"), 0, {"65535"}},
    {"set the idleticks to 0" LOG("the idlerate"), 0, {"1"}},
    // Rates below 2 become 1; slices below 2 become 2.
    {"set the idlerate to 0\nset the blinkrate to 1\nset the syncrate to 0\nset the repeatrate to 1" LOG(
         "the idlerate") LOG("the blinkrate") LOG("the syncrate") LOG("the repeatrate"),
     0,
     {"1", "1", "1", "1"}},
    {"set the slices to 1\nset the gridsize to 1" LOG("the slices") LOG("the gridsize"), 0, {"2", "1"}},
    {"set the polysides to 2" LOG("the polysides"), 0, {"3"}},
    {"set the startangle to 450\nset the arcangle to 361" LOG("the startangle") LOG("the arcangle"),
     0,
     {"90", "0"}},
    {"set the jpegquality to 150" LOG("the jpegquality"), 0, {"100"}},
    // uint16 settings refuse what does not fit and keep their value.
    {"set the idlerate to 70000", 453, {}},
    // Dash lists.
    {"set the dashes to \"4,2\"" LOG("the dashes"), 0, {"4,2"}},
    {"set the dashes to \"4,2\"\nset the dashes to \"0,0\"" LOG("the dashes"), 0, {""}},
    {"set the dashes to \"4,2\"\ntry\nset the dashes to \"4,300\"\nend try" LOG("the dashes"), 0, {"4,2"}},
    {"set the dashes to \"4,300\"", 233, {}},
    // The background colours of the paint tools read empty whatever is set.
    {"set the fillback to \"red\"" LOG("the fillback") LOG("the penback"), 0, {"", ""}},
    // Without an image of that id there is no pattern or brush; the pattern id keeps the new value.
    {"try\nset the brushpattern to 5\nend try" LOG("the brushpattern"), 0, {"5"}},
    {"set the brushpattern to 5", 447, {}},
    {"set the penpattern to 5", 459, {}},
    {"try\nset the brush to 9\nend try" LOG("the brush"), 0, {"8"}},
    {"set the spray to 9", 445, {}},
    // Pixel scaling cannot be changed on this host.
    {"set the pixelscale to 0", 801, {}},
    {"set the pixelscale to 2", 803, {}},
    {"set the usepixelscaling to false", 804, {}},
    {"put 0 into x" LOG("the pixelscale") LOG("the systempixelscale"), 0, {"1", "1"}},
    // Names that resolve to nothing.
    {"set the defaultstack to \"no such stack\"", 454, {}},
    {"set the defaultmenubar to \"no such group\"", 455, {}},
    {"set the processtype to \"background\"", 699, {}},
    // Looks other than the native theme are stored.
    {"set the lookandfeel to \"Windows 95\"" LOG("the lookandfeel"), 0, {"Windows 95"}},
    {"set the stackfiletype to \"ABCDWXYZ\"" LOG("the stackfiletype") LOG("the iconmenu"),
     0,
     {"ABCDWXYZ", ""}},
    {"set the stackfileversion to 5.5" LOG("the stackfileversion"), 0, {"5.5"}},
    // The screen lock nests and is read as a flag.
    {"set the lockscreen to true\nset the lockscreen to true\nset the lockscreen to false" LOG(
         "the lockscreen") "\nset the lockscreen to false" LOG("the lockscreen"),
     0,
     {"true", "false"}},
    {"set the lockmessages to true\nset the dragspeed to 30" LOG("the lockmessages") LOG("the dragspeed"),
     0,
     {"true", "30"}},
    {"put 0 into x" LOG("the recentcards") LOG("the backlist"), 0, {"", ""}},
    {"set the recentcards to 1", 448, {}},
};

class InterfaceSettings : public InterfaceSettingsTest, public testing::WithParamInterface<SettingCase>
{};

TEST_P(InterfaceSettings, ReadAndSet)
{
    const SettingCase& c = GetParam();
    EXPECT_EQ(RunForError(c.body), c.error) << c.body << "\n" << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Scripts, InterfaceSettings, testing::ValuesIn(kSettingCases));

TEST_F(InterfaceSettingsTest, LockingErrorDialogsRecordsTheRunningObject)
{
    ASSERT_EQ(RunForError("set the lockerrordialogs to true"), 0u);
    EXPECT_TRUE(g_lockErrors);
    EXPECT_EQ(g_lockErrorsSetter, static_cast<ZtObject*>(&m_object));
}

// A script sets the transient settings for the duration of its handlers only.
TEST_F(InterfaceSettingsTest, TransientSettingsReturnToTheirIdleDefaults)
{
    ASSERT_EQ(
        RunForError("set the lockmessages to true\nset the lockrecent to true\n"
                    "set the lockerrordialogs to true\nset the dragspeed to 10\nset the lockmoves to true"),
        0u);
    ZtEngineResetTransientSettings(false);
    ASSERT_EQ(RunForError("put 0 into x" LOG("the lockmessages") LOG("the lockrecent")
                              LOG("the lockerrordialogs") LOG("the dragspeed") LOG("the lockmoves")),
              0u);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"false", "false", "false", "0", "false"}));
    EXPECT_EQ(g_lockErrorsSetter, nullptr) << "the object that locked error dialogs is forgotten too";
}

// Every Interface row reads; only the recent-card lists, the system and screen pixel scales are
// read-only.
TEST(InterfaceSettingRows, EveryRowHasItsAccessors)
{
    const uint32_t kReadOnly[] = {328, 329, 636, 638, 639};
    uint32_t rows = 0;
    const uint32_t kFirst = 115; // "dialogdata" opens the Interface rows
    const ZtPropertyTableRow* first = nullptr;
    ASSERT_TRUE(ZtGlobalPropertyFind(kFirst, false, false, first));
    for (const ZtPropertyTableRow* row = first; rows < 106; ++row, ++rows) {
        bool read_only =
            std::find(std::begin(kReadOnly), std::end(kReadOnly), row->property) != std::end(kReadOnly);
        EXPECT_NE(row->getter, nullptr) << row->property;
        EXPECT_EQ(row->setter == nullptr, read_only) << row->property;
    }
}

} // namespace
