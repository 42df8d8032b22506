/*
 * Checks the global pixel scale state and the per-display scale list against a fake screen. The
 * fixture puts that screen into g_screen and initializes the resolution code before each test, so
 * display queries meet three known displays whatever the machine has. The scale state is global
 * and tests change it, so each one depends on that initialization to start from 1. The old
 * g_screen goes back in TearDown, before the fake is destroyed with the fixture.
 */
#include "engine/graphics/image/pixel_scale.h"

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/platform/windows/resolution.h"
#include "tests/support/alloc_failure.h"

namespace {

// A screen with three displays of scales 1, 1.5 and 2.
class ThreeDisplayScreen : public ZtScreen
{
public:
    bool PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count) override
    {
        if (!ZtMemoryNewArray(3, r_displays)) return false;
        const float t_scales[3] = {1.0f, 1.5f, 2.0f};
        // The displays sit side by side at x = 0, 100 and 200. The int16_t casts are needed
        // because brace initialization rejects narrowing from uint32_t.
        for (uint32_t i = 0; i < 3; ++i)
            r_displays[i] = ZtDisplayInfo{
                i, {int16_t(i * 100), 0, 100, 100}, {int16_t(i * 100), 0, 100, 90}, t_scales[i]};
        r_count = 3;
        return true;
    }
};

class PixelScale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = g_screen;
        g_screen = &m_screen;
        ZtResolutionInitialize(nullptr);
    }
    void TearDown() override { g_screen = m_saved; }

    ThreeDisplayScreen m_screen;
    ZtScreen* m_saved = nullptr;
};

TEST_F(PixelScale, StartsAsThePlatformSaysAndIgnoresChanges)
{
    EXPECT_EQ(ZtResolutionIsPixelScalingEnabled(), ZtResolutionPlatformDefaultEnabled());
    EXPECT_EQ(ZtResolutionGetPixelScale(), 1.0f);
    EXPECT_FALSE(ZtResolutionCanSetPixelScale());
    EXPECT_FALSE(ZtResolutionCanSetPixelScaling());
    bool t_enabled = ZtResolutionIsPixelScalingEnabled();
    ZtResolutionSetPixelScalingEnabled(!t_enabled);
    EXPECT_EQ(ZtResolutionIsPixelScalingEnabled(), t_enabled);
    ZtResolutionSetPixelScale(2.0f);
    // Stored only while scaling is enabled; the script layer refuses the change on this platform first.
    EXPECT_EQ(ZtResolutionGetPixelScale(), t_enabled ? 2.0f : 1.0f);
    EXPECT_EQ(ZtResolutionGetUIScale(), ZtResolutionGetPixelScale());
    ZtResolutionInitialize(nullptr);
    EXPECT_EQ(ZtResolutionGetPixelScale(), 1.0f);
    EXPECT_EQ(ZtResolutionGetUIScale(), 1.0f);
}

TEST_F(PixelScale, ReportsAScalePerDisplay)
{
    // Asking for every display gives one scale each, in display order; otherwise the list holds
    // just the first display's 1.0.
    const struct
    {
        bool every;
        std::vector<double> scales;
    } cases[] = {{true, {1.0, 1.5, 2.0}}, {false, {1.0}}};
    for (const auto& c : cases) {
        double* t_scales = nullptr;
        uint32_t t_count = 0;
        ASSERT_TRUE(ZtResolutionGetScreenPixelScales(c.every, t_scales, t_count));
        EXPECT_EQ(std::vector<double>(t_scales, t_scales + t_count), c.scales);
        ZtMemoryDeleteArray(t_scales);
    }
}

TEST_F(PixelScale, ScaleListFailsCleanlyAtEachAllocation)
{
    m_screen.ClearDisplays();
    ZtTestFailEachAllocation([] {
        double* t_scales = nullptr;
        uint32_t t_count = 0;
        // A failed call must come back as false. Success counts only with all three scales, so a
        // shortened list is not taken for a good one.
        if (!ZtResolutionGetScreenPixelScales(true, t_scales, t_count)) return false;
        ZtMemoryDeleteArray(t_scales);
        return t_count == 3;
    });
}

} // namespace
