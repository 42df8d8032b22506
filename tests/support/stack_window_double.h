// A stack with a window in memory for rendering tests: its window surface is a ZtTestStackSurface,
// repaints run the renderer on it at once, its one card is of one colour, and window moves,
// opacities, shapes and effect sounds are recorded. A screen double answers the window's geometry and
// counts waits, interrupting the one it is told to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "tests/support/stack_surface_double.h"
#include "tests/support/test_text.h"

class ZtTestWindowStack : public ZtStack
{
public:
    ZtTestWindowStack(uint32_t width, uint32_t height) : m_surface(width, height)
    {
        InitializeView();
        SetWindow(reinterpret_cast<ZtWindowRef>(&m_window_token));
        auto* card = new ZtCard;
        card->SetRect(ZtRectangle{0, 0, uint16_t(width), uint16_t(height)});
        card->SetColor(kZtColorSlotBack,
                       ZtColor{uint16_t(((m_card_color >> 16) & 0xFF) * 0x101),
                               uint16_t(((m_card_color >> 8) & 0xFF) * 0x101),
                               uint16_t((m_card_color & 0xFF) * 0x101)},
                       nullptr);
        card->ChangeFlags(kZtCardFlagShowBorder, false);
        AppendCard(card);
        SetCard(card, false, false);
    }
    ~ZtTestWindowStack() override { SetEffectBeforeImage(nullptr); }

    bool GetWindowRectForView(ZtRectangle& r_rect, ZtRectangle view_rect) override
    {
        m_window_moves.push_back(view_rect);
        r_rect = view_rect;
        return true;
    }
    bool RepaintWithRenderer(ZtGRegion* region, ZtStackFrameRenderer renderer, void* data) override
    {
        m_repaints++;
        return renderer(&m_surface, region, data);
    }
    void ApplyWindowOpacity(uint8_t alpha) override { m_opacities.push_back(alpha); }
    void ApplyWindowShape(ZtGRegion*) override { m_shapes++; }
    bool PlayEffectSound(ZtStringRef name) override
    {
        m_sounds.push_back(ZtTestText(name));
        return m_has_sound;
    }

    ZtTestStackSurface m_surface;
    static constexpr uint32_t m_card_color = 0xFF3060C0;
    bool m_has_sound = true;
    uint32_t m_repaints = 0, m_shapes = 0;
    std::vector<ZtRectangle> m_window_moves;
    std::vector<uint8_t> m_opacities;
    std::vector<std::string> m_sounds;

private:
    int m_window_token = 0;
};

class ZtTestWindowScreen : public ZtScreen
{
public:
    bool PlatformGetWindowGeometry(ZtWindowRef, ZtRectangle& r_rect) override
    {
        r_rect = m_window_rect;
        return true;
    }
    bool Wait(double seconds, bool, bool) override
    {
        m_waits.push_back(seconds);
        return m_interrupt_at != 0 && m_waits.size() == m_interrupt_at;
    }

    ZtRectangle m_window_rect = {0, 0, 0, 0};
    std::vector<double> m_waits;
    size_t m_interrupt_at = 0; // the wait (counting from 1) that the user interrupts; 0 for none
};
