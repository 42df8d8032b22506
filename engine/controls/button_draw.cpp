// The button's drawing in the plain look: background, default ring, border by family, label lines
// with accelerator text and mnemonic underline, check and radio marks, tab strips and menu frames;
// and the theme questions the object layer asks of it.

#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/object.h"

namespace {

constexpr int32_t kMarkWidth = 13;
constexpr uint16_t kRoundRectRadius = 15;

ZtRectangle Inset(ZtRectangle rect, int32_t by)
{
    int32_t width = int32_t(rect.width) - 2 * by, height = int32_t(rect.height) - 2 * by;
    return ZtRectangle{int16_t(rect.x + by), int16_t(rect.y + by), uint16_t(width > 0 ? width : 0),
                       uint16_t(height > 0 ? height : 0)};
}

// The lines of a label, split at line feeds.
std::vector<ZtStringRef> SplitLabel(ZtStringRef text)
{
    std::vector<ZtStringRef> lines;
    uint32_t length = ZtStringGetLength(text), start = 0;
    for (uint32_t i = 0; i <= length; ++i) {
        if (i == length || ZtStringGetCharAtIndex(text, i) == '\n') {
            ZtStringRef line = nullptr;
            if (ZtStringCopySubstring(text, ZtRange{start, i - start}, line)) lines.push_back(line);
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

int32_t ZtButton::GetThemeClass() const
{
    if (GetOwnThemeClass() != 0) return GetOwnThemeClass();
    switch (GetFlags() & kZtButtonFamilyMask) {
    case kZtButtonFamilyCheckBox:
        return 2;
    case kZtButtonFamilyRadio:
        return 3;
    case kZtButtonFamilyMenu:
        switch (m_menu_mode) {
        case kZtButtonMenuModeTabbed:
            return 5;
        case kZtButtonMenuModePulldown:
            return 12;
        case kZtButtonMenuModePopup:
            return 14;
        case kZtButtonMenuModeOption:
            return 11;
        case kZtButtonMenuModeComboBox:
            return 13;
        default:
            return 9;
        }
    default:
        return m_menu_item_kind != 0 ? 9 : 1;
    }
}

uint32_t ZtButton::GetThemeState() const
{
    uint32_t state = 0;
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) state |= 1;
    if (m_mouse_over) state |= 4;
    if ((GetState() & kZtButtonStateFocused) != 0) state |= 8;
    if ((GetFlags() & kZtButtonFlagDefault) != 0) state |= 0x40;
    bool left_down = false;
    if ((GetState() & kZtButtonStateFocused) != 0 && g_screen != nullptr &&
        g_screen->GetMouseButtonState(1, left_down) && left_down)
        state |= 0x20;
    return state;
}

void ZtButton::GetThemeInfo(ZtThemeDrawInfo& r_info)
{
    ZtControl::GetThemeInfo(r_info);
    uint32_t state = 0;
    bool hilited = (GetState() & kZtButtonStateHilited) != 0;
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) {
        state = 1;
    } else if ((GetState() & kZtButtonStatePressed) != 0 && (GetState() & kZtControlStateSelected) == 0 &&
               MouseInside() && !(GetThemeClass() == 3 && !hilited)) {
        state = 2;
    }
    if (hilited) state |= 4;
    if ((GetState() & kZtControlStateSelected) == 0 && MouseInside() && m_mouse_over) state |= 0x10;
    if ((GetState() & kZtButtonStateFocused) != 0) state |= 0x20;
    if (GetThemeClass() == 3 && hilited) state |= 2;
    r_info.state = state;
}

void ZtButton::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite)
{
    if (context == nullptr) return;
    if (!isolated) {
        if (!sprite) {
            context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
            context->SetFunction(ZtInk(GetInk()));
        }
        context->Begin(false);
    }
    (void)dirty;
    uint32_t flags = GetFlags();
    uint32_t state = GetState();
    uint32_t family = flags & kZtButtonFamilyMask;
    bool hilited = (state & kZtButtonStateHilited) != 0;
    bool armed = (state & kZtButtonStateArmed) != 0;
    ZtRectangle rect = GetRect();
    if (m_label_width != 0) {
        rect.x = int16_t(rect.x + m_label_width);
        rect.width = uint16_t(rect.width > m_label_width ? rect.width - m_label_width : 0);
    }
    int32_t shadow = (flags & kZtButtonFlagShadow) != 0 ? GetShadowOffset() : 0;
    if (shadow > 0) {
        rect.width = uint16_t(rect.width > shadow ? rect.width - shadow : 0);
        rect.height = uint16_t(rect.height > shadow ? rect.height - shadow : 0);
    } else if (shadow < 0) {
        rect.x = int16_t(rect.x - shadow);
        rect.y = int16_t(rect.y - shadow);
        rect.width = uint16_t(rect.width > -shadow ? rect.width + shadow : 0);
        rect.height = uint16_t(rect.height > -shadow ? rect.height + shadow : 0);
    }
    bool border = (flags & kZtButtonFlagShowBorder) != 0;
    int32_t border_width = border ? GetBorderWidth() : 0;

    // Background.
    if ((flags & kZtButtonFlagOpaque) != 0) {
        bool hilite_fill = (hilited && (flags & kZtButtonFlagHiliteFill) != 0 && !IsCheckOrRadioFamily()) ||
                           (armed && (flags & kZtButtonFlagArmFill) != 0);
        SetForeground(context, kZtColorSlotBack, false, hilite_fill);
        ZtRectangle fill = Inset(rect, family == kZtButtonFamilyRoundRect ? border_width / 2 : border_width);
        if (IsTabbed()) {
            int32_t row = -MeasureText(kZtEmptyString).y + 7;
            fill.y = int16_t(fill.y + row);
            fill.height = uint16_t(fill.height > row ? fill.height - row : 0);
        }
        if (family == kZtButtonFamilyRoundRect)
            context->FillRoundRect(fill, kRoundRectRadius, true);
        else if (family == kZtButtonFamilyOval)
            context->FillArc(fill, 0, 360, true);
        else
            context->FillRect(fill, true);
    }

    // Default ring.
    if ((state & kZtButtonStateDefaultLook) != 0) {
        int32_t grow = g_lookAndFeel == 5 ? 1 : 4;
        SetForeground(context, kZtColorSlotBorder, false, false);
        DrawOutline(context, Inset(rect, -grow), 1);
    }

    // Border by family.
    switch (family) {
    case kZtButtonFamilyRoundRect:
        if (border_width > 0) {
            SetForeground(context, kZtColorSlotBorder, false, false);
            context->SetLineAttributes(uint16_t(border_width > 1 ? border_width - 1 : 0), 0, 0, 0);
            context->DrawRoundRect(rect, kRoundRectRadius, true);
            context->SetLineAttributes(0, 0, 0, 0);
        }
        break;
    case kZtButtonFamilyOval:
        if ((hilited && (flags & kZtButtonFlagHiliteBorder) != 0) || border) {
            SetForeground(context, kZtColorSlotFore, false, false);
            context->DrawArc(rect, 0, 360, true);
        }
        break;
    case kZtButtonFamilyMenu:
        if (m_menu_mode != kZtButtonMenuModeTabbed && border_width > 0)
            Draw3DBorder(context, rect, 0, uint32_t(border_width));
        break;
    default:
        if (shadow != 0) DrawShadow(context, rect, shadow);
        if ((flags & kZtButtonFlagThreeD) == 0) {
            if ((hilited && (flags & kZtButtonFlagHiliteBorder) != 0) || border ||
                ((armed || (state & kZtButtonStateFocused) != 0) && (flags & kZtButtonFlagArmBorder) != 0)) {
                SetForeground(context, kZtColorSlotBorder, false, false);
                DrawOutline(context, rect, uint32_t(GetBorderWidth()));
            }
        } else if (border && !IsCheckOrRadioFamily()) {
            bool sunken = hilited && (flags & kZtButtonFlagHiliteBorder) != 0;
            Draw3DBorder(context, rect, sunken ? 3 : 0, uint32_t(border_width));
        }
        break;
    }

    // Tabs.
    if (IsTabbed()) {
        int32_t x = rect.x + 2;
        int32_t ascent = -MeasureText(kZtEmptyString).y;
        int32_t row = ascent + MeasureText(kZtEmptyString).height - ascent + 4;
        for (uint32_t i = 0; i < GetMenuItemCount(); ++i) {
            ZtStringRef item = GetMenuItem(i);
            bool disabled = ZtStringGetLength(item) != 0 && ZtStringGetCharAtIndex(item, 0) == '(';
            ZtStringRef shown = item, trimmed = nullptr;
            if (disabled && ZtStringCopySubstring(item, ZtRange{1, ZtStringGetLength(item) - 1}, trimmed))
                shown = trimmed;
            int32_t width = MeasureText(shown).width + 12;
            bool chosen = i + 1 == m_menu_history;
            ZtRectangle tab = {int16_t(x), int16_t(rect.y + (chosen ? 0 : 2)), uint16_t(width),
                               uint16_t(row - (chosen ? 0 : 2))};
            Draw3DBorder(context, tab, 0, 1);
            SetForeground(context, disabled ? kZtColorSlotTop : kZtColorSlotFore, false, false);
            ZtObject::DrawText(context, x + 6, rect.y + ascent + 2, shown, GetFont());
            ZtValueRelease(trimmed);
            x += width;
        }
    }

    // Label.
    ZtStringRef text = GetLabelText();
    bool show_name = (flags & kZtButtonFlagShowName) != 0 && !ZtStringIsEmpty(text) &&
                     m_menu_item_kind != 2 && !IsTabbed();
    bool mark = IsCheckOrRadioFamily() && (flags & kZtButtonFlagShowIcon) == 0;
    if (show_name) {
        std::vector<ZtStringRef> lines = SplitLabel(text);
        ZtRectangle metrics = MeasureText(kZtEmptyString);
        int32_t ascent = -metrics.y, line_height = metrics.height;
        int32_t top = rect.y + m_top_margin, bottom = rect.y + int32_t(rect.height) - m_bottom_margin;
        int32_t middle = (top + bottom) / 2;
        int32_t n = int32_t(lines.size());
        int32_t baseline =
            n <= 1 ? middle + (ascent - (line_height - ascent)) / 2 : middle - n * line_height / 2 + ascent;
        SetForeground(context, (flags & kZtObjectFlagDisabled) != 0 ? kZtColorSlotTop : kZtColorSlotFore,
                      false,
                      (flags & kZtButtonFlagOpaque) != 0 && hilited &&
                          (flags & kZtButtonFlagHiliteFill) != 0 && family != kZtButtonFamilyPlain && !mark);
        context->Save();
        context->ClipToRect(rect);
        for (ZtStringRef line : lines) {
            int32_t width = MeasureText(line).width;
            int32_t x;
            uint32_t align = flags & kZtButtonFlagAlignMask;
            if (align == 0) {
                x = rect.x + m_left_margin + border_width - 2;
                if (mark) x += kMarkWidth + m_left_margin;
            } else if (align == kZtButtonFlagAlignRight) {
                x = rect.x + int32_t(rect.width) - m_right_margin - border_width - 2 - width;
            } else {
                int32_t left = rect.x + m_left_margin, right = rect.x + int32_t(rect.width) - m_right_margin;
                if (mark) left += kMarkWidth + m_left_margin;
                x = left + (right - left - width) / 2;
            }
            ZtObject::DrawText(context, x, baseline, line, GetFont());
            if (!ZtStringIsEmpty(GetAcceleratorTextValue())) {
                int32_t accel_width = MeasureText(GetAcceleratorTextValue()).width;
                ZtObject::DrawText(context, rect.x + int32_t(rect.width) - m_right_margin - accel_width,
                                   baseline, GetAcceleratorTextValue(), GetFont());
            }
            baseline += line_height;
            ZtValueRelease(line);
        }
        context->Restore();
    }

    // Marks.
    if (mark && ((flags & kZtButtonFlagShowHilite) == 0 || hilited)) {
        ZtRectangle box = {int16_t(rect.x + m_left_margin - 2),
                           int16_t(rect.y + (int32_t(rect.height) - kMarkWidth) / 2), uint16_t(kMarkWidth),
                           uint16_t(kMarkWidth)};
        if (family == kZtButtonFamilyCheckBox) {
            SetForeground(context, kZtColorSlotBack, false, false);
            context->FillRect(box, true);
            Draw3DBorder(context, box, 3, 2);
            if (hilited) {
                SetForeground(context, kZtColorSlotFore, false, false);
                const ZtPoint check[] = {
                    {int16_t(box.x + 3), int16_t(box.y + 6)},  {int16_t(box.x + 5), int16_t(box.y + 8)},
                    {int16_t(box.x + 9), int16_t(box.y + 4)},  {int16_t(box.x + 9), int16_t(box.y + 6)},
                    {int16_t(box.x + 5), int16_t(box.y + 10)}, {int16_t(box.x + 3), int16_t(box.y + 8)}};
                context->FillPolygon(check, 6);
            }
        } else {
            SetForeground(context, kZtColorSlotBottom, false, false);
            context->DrawArc(box, 0, 360, true);
            SetForeground(context, kZtColorSlotBack, false, false);
            context->FillArc(Inset(box, 2), 0, 360, true);
            if (hilited) {
                SetForeground(context, kZtColorSlotFore, false, false);
                context->FillArc(ZtRectangle{int16_t(box.x + 4), int16_t(box.y + 4), 5, 5}, 0, 360, true);
            }
        }
    }

    if (!isolated) context->End();
}
