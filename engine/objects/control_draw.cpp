// What the control base draws for every control: the selection handles of the pointer tool, the
// control on its own at full opacity, the focus border of the Motif look, and the arrow glyph that
// scrollbars and combo boxes share.

#include <algorithm>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/control.h"
#include "engine/platform/windows/theme.h"

namespace {

// The look-and-feel codes that change how the control base draws.
constexpr uint16_t kLookMotif = 2;
constexpr uint16_t kLookMacintosh = 4;
constexpr uint16_t kLookWindows95 = 5;
// The object's extra flag that hides the focus border ("showfocusborder" false).
constexpr uint8_t kExtraFlagHideFocusBorder = 0x04;
// The raised and the sunken kinds of ZtObject::Draw3DBorder.
constexpr uint32_t kBorderRaised = 0;
constexpr uint32_t kBorderSunken = 3;
constexpr uint32_t kArrowBoxBorderWidth = 2;

ZtRectangle Grow(ZtRectangle rect, int32_t by)
{
    return {int16_t(std::clamp(rect.x - by, -32768, 32767)), int16_t(std::clamp(rect.y - by, -32768, 32767)),
            uint16_t(std::clamp(int32_t(rect.width) + 2 * by, 0, 65535)),
            uint16_t(std::clamp(int32_t(rect.height) + 2 * by, 0, 65535))};
}

bool Meet(ZtRectangle a, ZtRectangle b)
{
    return a.width != 0 && a.height != 0 && b.width != 0 && b.height != 0 && a.x < b.x + int32_t(b.width) &&
           b.x < a.x + int32_t(a.width) && a.y < b.y + int32_t(b.height) && b.y < a.y + int32_t(a.height);
}

int16_t Coordinate(int32_t value)
{
    return int16_t(std::clamp(value, -32768, 32767));
}

} // namespace

void ZtControl::DrawSelectionHandles(ZtDrawingContext* context)
{
    if (context == nullptr || GetOpenCount() == 0 || !(IsVisible(false) || ShowsInvisibles())) return;
    ZtRectangle handles[8];
    GetHandleRects(handles);
    int16_t old_style = kZtFillStyleSolid, old_x = 0, old_y = 0;
    ZtPattern* old_pattern = nullptr;
    context->GetFillStyle(old_style, old_pattern, old_x, old_y);
    uint8_t old_opacity = context->GetOpacity();
    ZtInk old_ink = context->GetFunction();

    context->SetOpacity(255);
    context->SetFunction(kZtInkSrcCopy);
    context->SetQuality(kZtQualityAntialiased);
    context->SetForeground(&g_selectionColor);
    // A control that cannot be moved shows it by the stippled handles.
    context->SetFillStyle(CanMove() ? kZtFillStyleSolid : kZtFillStyleStippled, nullptr, 0, 0);
    for (const ZtRectangle& handle : handles)
        context->FillArc(handle, 0, 360, false);

    context->SetQuality(0);
    context->SetFillStyle(old_style, old_pattern, old_x, old_y);
    context->SetFunction(old_ink);
    context->SetOpacity(old_opacity);
}

void ZtControl::DrawSelected(ZtDrawingContext* context, ZtRectangle dirty)
{
    if (context == nullptr || GetOpenCount() == 0 || !IsVisible(false)) return;
    ZtRectangle area = GetEffectiveRect();
    if (!Meet(area, dirty)) return;
    uint8_t old_opacity = context->GetOpacity();
    ZtInk old_ink = context->GetFunction();
    context->Save();
    context->SetOpacity(255);
    context->SetFunction(kZtInkSrcCopy);
    context->ClipToRect(area);
    // Drawn as a sprite the control keeps the opacity and copy function set here instead of its
    // own blend level and ink.
    Draw(context, dirty, false, true);
    context->Restore();
    context->SetFunction(old_ink);
    context->SetOpacity(old_opacity);
}

void ZtControl::DrawFocusBorder(ZtDrawingContext* context, ZtRectangle dirty)
{
    if (context == nullptr || g_lookAndFeel == kLookWindows95 ||
        (GetExtraFlags() & kExtraFlagHideFocusBorder) != 0)
        return;
    // The native themes this engine loads have no focus border widget of their own: the outline
    // stands for it under every theme.
    int32_t grow = kZtControlFocusBorderWidth;
    if (g_lookAndFeel == kLookMacintosh && (g_theme == nullptr || !g_theme->IsLoaded())) grow += 1;
    ZtRectangle ring = Grow(GetRect(), grow);
    if (!Meet(ring, dirty)) return;

    uint16_t old_width = 0, old_style = 0;
    int16_t old_cap = 0, old_join = 0;
    context->GetLineAttributes(old_width, old_style, old_cap, old_join);
    context->Save();
    context->ClipToRect(dirty);
    SetForeground(context, kZtColorSlotFocus, false, false);
    context->SetLineAttributes(uint16_t(kZtControlFocusBorderWidth), kZtLineStyleSolid, kZtCapButt,
                               kZtJoinMiter);
    context->DrawRect(ring, true);
    context->Restore();
    context->SetLineAttributes(old_width, old_style, old_cap, old_join);
}

void ZtControl::DrawArrow(ZtDrawingContext* context, int32_t x, int32_t y, int32_t size, uint32_t direction,
                          bool with_box, bool pressed)
{
    if (context == nullptr || size <= 0 || direction > kZtArrowRight) return;
    ZtRectangle box = {Coordinate(x), Coordinate(y), uint16_t(std::min(size, 65535)),
                       uint16_t(std::min(size, 65535))};
    if (with_box) {
        if (g_lookAndFeel == kLookMotif) {
            SetForeground(context, kZtColorSlotBack, false, false);
            context->FillRect(box, false);
            Draw3DBorder(context, box, pressed ? kBorderSunken : kBorderRaised, kArrowBoxBorderWidth);
        } else {
            // The flat looks show a press by the hilite colour behind the glyph.
            SetForeground(context, pressed ? kZtColorSlotHilite : kZtColorSlotBack, false, false);
            context->FillRect(box, false);
            DrawOutline(context, box, 1);
        }
    }

    // The glyph: a triangle of `half` rows, each two pixels wider than the one before it, from the
    // point to a base twice as wide as the glyph is high, centred in the square. Drawn row by row
    // so that both halves come out alike at every size.
    int32_t half = size / 2 - (g_lookAndFeel == kLookMacintosh ? 1 : 2);
    if (half < 1) half = 1;
    int32_t cx = x + size / 2, cy = y + size / 2;
    int32_t start = (direction == kZtArrowUp || direction == kZtArrowDown ? cy : cx) - half / 2;
    SetForeground(context, kZtColorSlotFore, false, false);
    for (int32_t row = 0; row < half; ++row) {
        // Rows count from the point: the first row of an up or left arrow is nearest the start.
        int32_t along =
            direction == kZtArrowUp || direction == kZtArrowLeft ? start + row : start + half - 1 - row;
        int32_t across = (direction == kZtArrowUp || direction == kZtArrowDown ? cx : cy) - row - 1;
        uint16_t extent = uint16_t(2 * (row + 1));
        if (direction == kZtArrowUp || direction == kZtArrowDown)
            context->FillRect({Coordinate(across), Coordinate(along), extent, 1}, false);
        else
            context->FillRect({Coordinate(along), Coordinate(across), 1, extent}, false);
    }
}
