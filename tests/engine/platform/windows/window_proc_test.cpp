// Virtual keys as engine key codes, and AltGr kept out of the modifiers.

#include "engine/platform/windows/window_proc.h"

#include <gtest/gtest.h>

#include "engine/core/event_queue.h"
#include "engine/platform/windows/windows_screen.h"

namespace {

TEST(WindowsTranslateKeyTest, KeysBecomeTheirEngineCodes)
{
    struct Case
    {
        uint32_t key;
        uint32_t data;
        uint32_t code;
    };
    const Case kCases[] = {
        {'A', 0, 'a'},
        {'5', 0, '5'},
        {VK_RETURN, 0, 0xFF0D},
        {VK_RETURN, 1u << 24, 0xFF8D},
        {VK_F1 + 2, 0, 0xFFC0},
        {VK_NUMPAD0 + 2, 0, 0xFFB2},
        {VK_OEM_PERIOD, 0, '.'},
        {VK_OEM_7, 0, '\''},
        {VK_DELETE, 0, 0xFFFF},
        {VK_ESCAPE, 0, 0xFF1B},
        {VK_LEFT, 1u << 24, 0xFF51},
        {0x07, 0, 0},
        {0xE5, 0, 0xE5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ZtWindowsTranslateKey(c.key, c.data), c.code);
    }
}

TEST(WindowsTranslateKeyTest, AltGrIsNotReportedAsControlAndAlt)
{
    // Replayed keys keep the modifiers they were stored with; AltGr takes Control and Alt away.
    g_windowsEventContext->live = false;
    ZtWindowsTranslateKey('X', 0);
    g_modifierState = 2 | 4 | 1;
    ZtWindowsTranslateKey(VK_CONTROL, 0);
    ZtWindowsTranslateKey(VK_MENU, 1u << 24);
    EXPECT_EQ(ZtWindowsTranslateKey('Q', 0), uint32_t('q'));
    EXPECT_EQ(g_modifierState, 1);

    // Once both are released AltGr is over: an ordinary Control with Alt stays as it is.
    g_modifierState = 0;
    ZtWindowsTranslateKey('X', 0);
    g_modifierState = 2 | 4;
    ZtWindowsTranslateKey('Q', 0);
    EXPECT_EQ(g_modifierState, 2 | 4);
    g_modifierState = 0;
}

} // namespace
