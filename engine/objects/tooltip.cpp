// The tooltip stack.

#include "engine/objects/tooltip.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/objects/card.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/objects/dispatcher.h"
#include "engine/platform/windows/theme.h"
#include "engine/system/system.h"

// Runs a single tip as a small cycle driven by timed messages. SetTip stores the text and
// SetPointer the place and target, and either may queue a message to this object; Timer answers it
// with Show or Close. Show checks the conditions again, measures the text and opens the window,
// whose drawing arrives through RenderContent and Render. The shown bit links the steps: a new
// text clears it, Show sets it, and while it is set SetPointer queues no further showing. The text
// and font are held by this object and released here, but the target is only borrowed, so
// ForgetTarget must be called before it dies.
ZtTooltip* g_tooltip = nullptr;

namespace {

// The theme class of tooltips.
constexpr int32_t kTooltipThemeClass = 20;
// The palette window mode, whose tips show without the keyboard focus.
constexpr uint32_t kPaletteMode = 4;
// A stack whose window is being set up counts as closed.
constexpr uint32_t kStackStateWindowPending = 0x400000;
// The place of a tip: a square at the pointer.
constexpr uint16_t kPlaceSize = 16;

ZtColor BackColor()
{
    // Read from the globals at each use, so a changed tooltip colour reaches the next drawing.
    return {g_tooltipBackColor[0], g_tooltipBackColor[1], g_tooltipBackColor[2]};
}

} // namespace

ZtTooltip::ZtTooltip()
{
    AllowMessages(false);
    StoreNameFromCString("Tool Tip");
    // When the allocation fails the tooltip goes on without a card.
    ZtCard* card = new (std::nothrow) ZtCard;
    if (card != nullptr) {
        card->AllowMessages(false);
        AppendCard(card);
    }
}

ZtTooltip::~ZtTooltip()
{
    // Queued messages name this object as their receiver, so they must go before it does.
    CancelTimers();
    if (m_font != nullptr) ZtFontRelease(m_font);
    if (m_tip != nullptr) ZtValueRelease(m_tip);
    // Another instance may be the registered one; the global is cleared only by its own object.
    if (g_tooltip == this) g_tooltip = nullptr;
}

bool ZtTooltip::HasNativeWindows() const
{
    return ZtModeHasNativeWindows();
}

void ZtTooltip::Queue(ZtNameRef name, uint32_t milliseconds)
{
    // The due time is absolute and in seconds: 500 milliseconds add 0.5. Dividing by 1000.0 keeps
    // the fraction that an integer division would lose.
    if (g_screen != nullptr)
        g_screen->AddMessage(this, name, ZtSystemGetCurrentTime() + milliseconds / 1000.0, nullptr);
}

void ZtTooltip::CancelTimers()
{
    if (g_screen != nullptr) g_screen->CancelMessages(this, nullptr, nullptr);
}

void ZtTooltip::SetTip(ZtStringRef text)
{
    ZtStringRef current = m_tip != nullptr ? m_tip : kZtEmptyString;
    if (ZtStringIsEqualTo(text, current, kZtStringOptionCompareExact)) return;
    if (ZtStringIsEmpty(text)) {
        ClearTip();
        return;
    }
    // The copy is made before the old text is released, so a failure leaves the earlier tip as it
    // was. The pending error is caught and dropped here.
    ZtStringRef copy;
    if (!ZtStringCopy(text, copy)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    if (m_tip != nullptr) ZtValueRelease(m_tip);
    m_tip = copy;
    SetState(kShownState, false);
    // A stack waiting for its window has a mode already, but is treated as closed: the new text
    // takes the delayed path.
    if (!IsTipOpen() || (GetState() & kStackStateWindowPending) != 0) {
        if (g_tooltipDelay != 0) Queue(g_nameInternal, g_tooltipDelay);
    } else {
        // An open tip shows its new text at once.
        Close();
        // Show repeats its checks, so the tip stays closed if, for example, the pointer is no
        // longer inside the target.
        Show();
    }
}

void ZtTooltip::ClearTip()
{
    if (m_tip == nullptr || ZtStringIsEmpty(m_tip)) return;
    SetState(kShownState, false);
    // The window closes while the text it draws is still held.
    if (IsTipOpen() && (GetState() & kStackStateWindowPending) == 0) Close();
    CancelTimers();
    ZtValueRelease(m_tip);
    m_tip = nullptr;
}

void ZtTooltip::SetPointer(int16_t x, int16_t y, ZtObject* target)
{
    // The delay counts from the last report: with a delay of 500, reports at 0 and 300
    // milliseconds show the tip at about 800.
    CancelTimers();
    m_pointer_x = x;
    m_pointer_y = y;
    m_target = target;
    if (m_tip == nullptr || ZtStringIsEmpty(m_tip)) return;
    if (IsTipOpen())
        Queue(g_nameInternal2, g_tooltipTime);
    else if (!IsShown() && g_tooltipDelay != 0)
        Queue(g_nameInternal, g_tooltipDelay);
}

void ZtTooltip::ForgetTarget(ZtObject* object)
{
    if (m_target == object) m_target = nullptr;
}

void ZtTooltip::Hide()
{
    // The text and the shown bit stay, so a tip already shown is not queued again until its text
    // changes.
    if (m_font != nullptr) {
        ZtFontRelease(m_font);
        m_font = nullptr;
    }
    CancelTimers();
    if (IsTipOpen()) Close();
}

void ZtTooltip::MeasureTip(uint16_t& r_width, uint16_t& r_height)
{
    ZtGAffineTransform transform = ZtGAffineTransformMakeIdentity();
    uint32_t line_height = 3;
    if (m_font != nullptr) line_height += uint32_t(ZtFontGetAscent(m_font) + ZtFontGetDescent(m_font));
    uint32_t length = ZtStringGetLength(m_tip);
    int32_t widest = 0;
    uint32_t height = 0;
    uint32_t start = 0;
    // Runs one index past the end so that the last line, which no line feed closes, is counted
    // too. "ab\ncde" gives the substrings (0, 2) and (3, 3); a final line feed adds an empty line.
    for (uint32_t i = 0; i <= length; ++i) {
        if (i < length && ZtStringGetCharAtIndex(m_tip, i) != '\n') continue;
        if (m_font != nullptr) {
            int32_t width = ZtFontMeasureTextSubstring(m_font, m_tip, start, i - start, transform);
            if (width > widest) widest = width;
        }
        height += line_height;
        start = i + 1;
    }
    uint32_t width = uint32_t(widest) + 8;
    // Capped, because a plain cast would wrap: 65540 would become 4.
    r_width = uint16_t(width > UINT16_MAX ? UINT16_MAX : width);
    r_height = uint16_t(height > UINT16_MAX ? UINT16_MAX : height);
}

void ZtTooltip::Show()
{
    if (m_tip == nullptr || ZtStringIsEmpty(m_tip) || m_target == nullptr) return;
    // The right and bottom edges are outside: with x 10 and width 20, a pointer at 29 passes and
    // one at 30 does not.
    ZtRectangle area = m_target->GetRect();
    if (m_pointer_x < area.x || m_pointer_y < area.y || m_pointer_x >= area.x + int32_t(area.width) ||
        m_pointer_y >= area.y + int32_t(area.height))
        return;
    ZtStack* stack = m_target->GetStack();
    if (stack == nullptr || (stack->GetMode() != kPaletteMode && !stack->HoldsKeyboardFocus())) return;

    // The pointer position in screen coordinates: the stack's window sits at its rectangle.
    ZtRectangle window = stack->GetRect();
    ZtRectangle place = {int16_t(window.x + m_pointer_x), int16_t(window.y + m_pointer_y), kPlaceSize,
                         kPlaceSize};
    SetOwner(g_dispatcher);

    if (m_font != nullptr) ZtFontRelease(m_font);
    m_font = nullptr;
    ZtColor back = BackColor();
    if (!SetColor(kZtColorSlotBack, back, nullptr)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }

    if (HasNativeWindows()) {
        ZtNameRef name = nullptr;
        const char* font_name = g_tooltipFontName != nullptr ? g_tooltipFontName : "Helvetica";
        if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(font_name),
                                         uint32_t(std::strlen(font_name)), name) ||
            !ZtFontCreate(name, ZtTextStyleToFontFlags(kZtTextStylePlain), g_tooltipTextSize, m_font)) {
            // Without a font the tip still opens, 8 wide and 3 high for each line, and only its
            // box is drawn.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            m_font = nullptr;
        }
        // The name can exist even though the font failed, so it is released on both paths.
        if (name != nullptr) ZtValueRelease(name);
        uint16_t width, height;
        MeasureTip(width, height);
        OpenWithMode({place.x, place.y, width, height}, kWindowMode);
        SetRect({place.x, place.y, width, height});
    } else {
        // The installer mode draws the tip itself, below the pointer.
        ZtModeNoteTooltipShown({place.x, int16_t(place.y + kPlaceSize), kPlaceSize, kPlaceSize},
                               g_tooltipTextSize, g_screen != nullptr ? g_screen->black : ZtColor{0, 0, 0},
                               back);
        // This branch queues its own closing message; a native tip gets one from the next
        // SetPointer while it is open.
        Queue(g_nameInternal2, g_tooltipTime);
        OpenWithMode(place, kWindowMode);
    }
    SetState(kShownState, true);
}

void ZtTooltip::Timer(ZtNameRef name, ZtParameter*)
{
    if (ZtNameIsEqualToCaseless(name, g_nameInternal))
        Show();
    else
        Close();
}

void ZtTooltip::Close()
{
    if (!HasNativeWindows()) ZtModeNoteTooltipClosed();
    ZtStack::Close();
}

int32_t ZtTooltip::GetThemeClass() const
{
    int32_t own = GetOwnThemeClass();
    return own != 0 ? own : kTooltipThemeClass;
}

void ZtTooltip::Render(ZtDrawingContext* context, ZtRectangle)
{
    if (!IsTipOpen()) return;
    ZtRectangle rect = GetRect();
    ZtRectangle box = {0, 0, rect.width, rect.height};
    bool themed = g_theme != nullptr && g_theme->DrawTooltipBackground(context, box);
    if (!themed) {
        ZtColor back = BackColor();
        ZtColor black = g_screen != nullptr ? g_screen->black : ZtColor{0, 0, 0};
        context->SetForeground(&back);
        context->FillRect(box, false);
        context->SetForeground(&black);
    }
    if (m_font != nullptr && m_tip != nullptr) {
        int32_t h = int32_t(ZtFontGetAscent(m_font) + ZtFontGetDescent(m_font));
        uint32_t length = ZtStringGetLength(m_tip);
        uint32_t start = 0;
        int32_t line = 0;
        // Splits the text just as MeasureTip does, and the two must stay in step or the lines no
        // longer fit the window. With h 13 the baselines are 13, 29 and 45.
        for (uint32_t i = 0; i <= length; ++i) {
            if (i < length && ZtStringGetCharAtIndex(m_tip, i) != '\n') continue;
            int32_t baseline = h + line * (h + 3);
            context->DrawTextSubstring(4, int16_t(std::min<int32_t>(baseline, INT16_MAX)), m_tip, start, i - start,
                                       m_font, false, 0, 0);
            ++line;
            start = i + 1;
        }
    }
    if (!themed && (g_theme == nullptr || !g_theme->IsLoaded())) context->DrawRect(box, true);
}

void ZtTooltip::RenderContent(ZtGContext* gcontext, ZtRectangle rect)
{
    ZtGraphicsContext context(gcontext);
    Render(&context, rect);
}
