// Secure mode: every test and check under each barred category, and bits that are only ever added.

#include "engine/system/secure_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "tests/support/script_test_doubles.h"

namespace {

class SecureModeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_secureModeFlags = 0;
        ZtExecErrors.Clear();
    }
    void TearDown() override
    {
        g_secureModeFlags = 0;
        ZtExecErrors.Clear();
    }
};

struct TestCase
{
    bool (*test)();
    uint32_t bit;
};

const TestCase kTests[] = {
    {ZtSecureModeCanAccessDisk, kZtSecureModeDisk},
    {ZtSecureModeCanAccessNetwork, kZtSecureModeNetwork},
    {ZtSecureModeCanPrint, kZtSecureModePrinting},
    {ZtSecureModeCanUseAppleScript, kZtSecureModeAppleScript},
    {ZtSecureModeCanDoAlternate, kZtSecureModeDoAlternate},
    {ZtSecureModeCanLoadExternals, kZtSecureModeExternal},
};

struct CheckCase
{
    bool (*check)(uint16_t, uint16_t);
    uint32_t bit;
    const char* error;
};

const CheckCase kChecks[] = {
    {ZtSecureModeCheckDisk, kZtSecureModeDisk, "679,3,4"},
    {ZtSecureModeCheckNetwork, kZtSecureModeNetwork, "680,3,4"},
    {ZtSecureModeCheckProcess, kZtSecureModeProcess, "681,3,4"},
    {ZtSecureModeCheckPrinting, kZtSecureModePrinting, "684,3,4"},
    {ZtSecureModeCheckPrivacy, kZtSecureModePrivacy, "685,3,4"},
    {ZtSecureModeCheckAppleScript, kZtSecureModeAppleScript, "696,3,4"},
    {ZtSecureModeCheckDoAlternate, kZtSecureModeDoAlternate, "697,3,4"},
};

TEST_F(SecureModeTest, EachCategoryBarsOnlyItsOwnOperations)
{
    for (const TestCase& c : kTests) {
        g_secureModeFlags = 0;
        EXPECT_TRUE(c.test());
        g_secureModeFlags = c.bit;
        EXPECT_FALSE(c.test());
        g_secureModeFlags = kZtSecureModeAll & ~c.bit;
        EXPECT_TRUE(c.test());
    }
    for (const CheckCase& c : kChecks) {
        ZtExecErrors.Clear();
        g_secureModeFlags = kZtSecureModeAll & ~c.bit;
        EXPECT_TRUE(c.check(3, 4));
        EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "");
        g_secureModeFlags = c.bit;
        EXPECT_FALSE(c.check(3, 4));
        EXPECT_EQ(ZtTestErrorText(ZtExecErrors).substr(0, 7), c.error);
    }
}

TEST_F(SecureModeTest, BitsAreOnlyAdded)
{
    ZtSecureModeBar(kZtSecureModeNetwork | 0x400);
    EXPECT_EQ(g_secureModeFlags, uint32_t(kZtSecureModeNetwork));
    // Allowing every category changes nothing; allowing the disk keeps the network barred.
    ZtSecureModeAllowOnly(kZtSecureModeAll);
    EXPECT_EQ(g_secureModeFlags, uint32_t(kZtSecureModeNetwork));
    ZtSecureModeAllowOnly(kZtSecureModeDisk | kZtSecureModeNetwork);
    EXPECT_EQ(g_secureModeFlags, kZtSecureModeAll & ~uint32_t(kZtSecureModeDisk));
    ZtSecureModeAllowOnly(0);
    EXPECT_EQ(g_secureModeFlags, uint32_t(kZtSecureModeAll));
    ZtSecureModeBar(0);
    EXPECT_EQ(g_secureModeFlags, 1023u);
}

} // namespace
