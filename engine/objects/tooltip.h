// The tooltip: a stack named "Tool Tip", made once when the engine opens, that shows an object's
// tooltip text in a small window of its own. Controls arm a tip when the pointer enters them, cards
// report where the pointer is, and two timed messages show the tip after the delay ("internal") and
// take it down after the duration ("internal2").
#pragma once

#include <cstdint>

#include "engine/objects/stack.h"

class ZtDrawingContext;
struct ZtFont;

class ZtTooltip : public ZtStack
{
public:
    // Messages are suppressed for the stack and its one card from the start.
    ZtTooltip();
    ~ZtTooltip() override;

    // Arms or changes the tip. The same text changes nothing; an empty text clears the tip. A new
    // text is shown after the tooltip delay ("internal", none with a delay of 0), or at once when the
    // tip is open already.
    void SetTip(ZtStringRef text);
    // Disarms the tip: an open tip closes and its timed messages are cancelled.
    void ClearTip();
    // The pointer is at (x, y) of the target's stack over `target`: the timed messages start again,
    // "internal2" after the tooltip duration while the tip is open, else "internal" after the delay
    // when the tip has not been shown for its text yet.
    void SetPointer(int16_t x, int16_t y, ZtObject* target);
    // The target is going away.
    void ForgetTarget(ZtObject* object);
    // Releases the font, cancels the timed messages and closes an open tip.
    void Hide();
    // Shows the tip now: only with a tip and a target, the pointer inside the target, and the
    // target's stack a palette or the stack with the keyboard focus.
    void Show();

    // "internal" shows the tip, anything else closes it.
    void Timer(ZtNameRef name, ZtParameter* parameters) override;
    // Without native windows the installer mode is told first.
    void Close() override;
    // The tooltip class (20) unless the object has a theme class of its own.
    int32_t GetThemeClass() const override;
    // Draws the open tip: the box of the stack's size in the theme's tooltip background (or the
    // tooltip colour, framed by a one-pixel outline unless controls draw through a native theme),
    // and each line of the tip at x 4, line i's baseline at h + i * (h + 3), h the font's ascent
    // plus descent. Nothing while the tip is not open.
    void Render(ZtDrawingContext* context, ZtRectangle dirty);
    // The window's drawing goes through Render.
    void RenderContent(struct ZtGContext* gcontext, ZtRectangle rect) override;

    ZtStringRef GetTip() const { return m_tip; }
    ZtObject* GetTarget() const { return m_target; }
    ZtFont* GetTipFont() const { return m_font; }
    bool IsShown() const { return (GetState() & kShownState) != 0; }
    bool IsTipOpen() const { return GetMode() != 0; }

    // Window mode of the tip, and the state bit that marks a tip shown for its text.
    static constexpr uint32_t kWindowMode = 14;
    static constexpr uint32_t kShownState = 0x8000;

protected:
    // Whether the platform has native windows (the installer mode's answer).
    virtual bool HasNativeWindows() const;

private:
    void Queue(ZtNameRef name, uint32_t milliseconds);
    void CancelTimers();
    // The tip's size in its font: as wide as its widest line plus 8, each line the font's ascent plus
    // descent plus 3 high.
    void MeasureTip(uint16_t& r_width, uint16_t& r_height);

    ZtStringRef m_tip = nullptr;
    int16_t m_pointer_x = 0;
    int16_t m_pointer_y = 0;
    ZtObject* m_target = nullptr;
    ZtFont* m_font = nullptr;
};

// The engine's tooltip, made when the engine opens; null before and after.
extern ZtTooltip* g_tooltip;
