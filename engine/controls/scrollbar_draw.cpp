// The scrollbar's drawing: the thumb's geometry (shared with the mouse handling and the owners of
// embedded scrollbars), the theme description, and the engine's own drawing of the three styles
// under each look.

#include <algorithm>
#include <cmath>

#include "engine/controls/scrollbar.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/theme.h"
#include "engine/script/keyword_tables.h"

namespace {

// Turns a value range into pixels and paints the result. Draw first asks NativeWidget whether the
// loaded theme can handle this kind of control. If it can, the theme paints it and the engine adds
// just the value label; otherwise the track and arrows come first, then the fill or thumb, and the
// border last. GetThumbRect supplies the thumb's place on both routes and takes the value as an
// argument, so callers can ask about positions other than the current one. Pressed arrows depend
// on a global press mode, which is read together with this scrollbar's own button-down state.
constexpr ZtColor kInactiveTrack = {0xE8E8, 0xE8E8, 0xE8E8};
// Entry 0 is a grey for edge lines; entries 1 to 5 run from light to dark blue. The code picks
// shades by index, for instance 2 for a thumb at rest and 3 for one being dragged, so the order
// matters.
constexpr ZtColor kRamp[6] = {{0x7070, 0x7070, 0x7070}, {0xCCCC, 0xCCCC, 0xFFFF}, {0x9999, 0x9999, 0xFFFF},
                              {0x6666, 0x6666, 0xCCCC}, {0x3333, 0x3333, 0x9999}, {0x0000, 0x0000, 0x5555}};

bool Motif()
{
    return g_lookAndFeel == 2;
}
// The look "Macintosh" drawn by the engine itself (no native theme in use).
bool Classic()
{
    // A loaded theme switches this off even when it doesn't support the widget kind at hand. In
    // that case NativeWidget also declines, and the generic drawing is used instead of the classic
    // one.
    return g_lookAndFeel == 4 && (g_theme == nullptr || !g_theme->IsLoaded());
}

// Rounds toward zero, so -2.7 gives -2. The clamp comes before the cast because converting an
// out-of-range double to an integer is undefined behaviour.
int16_t Trunc16(double value)
{
    // Infinity and NaN, which a division by a zero range can produce, become 0.
    if (!std::isfinite(value)) return 0;
    return int16_t(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

// Stops a negative size from wrapping around: -3 becomes 0 and not 65533.
uint16_t Size16(int32_t value)
{
    return uint16_t(std::clamp(value, 0, 65535));
}

// A rectangle too small for the inset ends up with a zero size: 3 pixels wide inset by 2 gives
// width 0, though its origin still moves by 2.
ZtRectangle Inset(ZtRectangle rect, int32_t by)
{
    return ZtRectangle{int16_t(rect.x + by), int16_t(rect.y + by), Size16(int32_t(rect.width) - 2 * by),
                       Size16(int32_t(rect.height) - 2 * by)};
}

// Both end points belong to the line, which is why callers pass x + width - 1 for the last column.
void Line(ZtDrawingContext* context, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    context->DrawLine(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
}

} // namespace

// ---- Geometry.

ZtRectangle ZtScrollbar::GetThumbRect(double v) const
{
    ZtRectangle c = GetRect();
    ZtWidgetInfo widget{};
    // With a theme in use its own geometry has to be taken, since the mouse code compares the
    // pointer with this rectangle and it must match what the theme paints.
    if (NativeWidget(v, widget)) {
        widget.part = kZtWidgetPartThumb;
        ZtRectangle thumb{0, 0, 0, 0};
        g_theme->GetWidgetRect(widget, 10, c, thumb);
        return thumb;
    }
    ZtRectangle r = c;
    uint32_t flags = GetFlags();
    bool horizontal = c.width > c.height;
    bool classic = Classic();
    // The value label takes its strip out of the bar: Motif keeps the bar at the bottom of a
    // horizontal control, and a vertical bar keeps its left side. Horizontal bars in other looks
    // aren't reduced here.
    if ((flags & kZtScrollbarFlagShowValue) != 0 && (Motif() || !horizontal)) {
        if (horizontal) {
            r.y = int16_t(c.y + c.height - m_bar_extent);
            r.height = m_bar_extent;
        } else {
            r.width = m_bar_extent;
        }
    }
    // Horizontal scales outside Motif keep the full rectangle, so their thumb travel is measured
    // from the outer edges even when the border flag is set.
    if ((flags & kZtScrollbarFlagShowBorder) != 0 && (Motif() || !IsScale() || !horizontal))
        r = Inset(r, classic ? 1 : GetBorderWidth());

    double s = m_start_value, g = m_end_value - m_start_value, t = m_thumb_size;
    // Along the bar: start and length of the bar, its thickness, and the thumb's answer.
    int32_t bar_start = horizontal ? r.x : r.y;
    int32_t bar_length = horizontal ? r.width : r.height;
    int32_t thickness = horizontal ? r.height : r.width;
    int32_t across = thickness;
    int32_t position = bar_start, length = 0;
    // Apart from scales, a thumb needs a nonzero thumb size and a control more than three times as
    // long as it is thick: at 16 pixels thick, 48 long has none and 49 has one. Without a thumb
    // the length stays 0, which Draw tests for.
    bool has_thumb = IsScale() || (t != 0 && (horizontal ? c.height * 3 < c.width : c.width * 3 < c.height));
    if (!has_thumb) {
        length = 0;
    } else if (IsScale()) {
        if (!horizontal) {
            length = 30;
        } else if (Motif()) {
            length = 30;
        } else if (g_lookAndFeel == 4) {
            bar_start += 7, bar_length -= 11;
            length = 15, across = 16;
        } else {
            length = thickness > 25 ? 11 : thickness * 11 / 26;
            across = std::min(thickness, 26) - 6;
        }
        // An empty range parks the thumb at the start instead of dividing by zero. The travel is
        // the bar less the thumb, so the end value puts the thumb's far edge on the bar's end.
        position = g == 0 ? bar_start : bar_start + Trunc16((bar_length - length) * (v - s) / g);
    } else if (g_proportionalThumbs) {
        // Each arrow box takes one thickness off the bar. For a bar 200 long and 16 thick, range 0
        // to 100, thumb size 20 and v 40: l is 169, the thumb starts at 16 + 67 = 83 and is 33
        // long.
        int32_t a = thickness;
        int32_t l = bar_length - 2 * a + 1;
        double extent = std::fabs(g);
        // A thumb as large as the range, or an empty range, fills the whole track between the
        // arrows.
        if (g == 0 || t == extent) {
            position = bar_start + a;
            length = l - 1;
        } else {
            position = bar_start + a + Trunc16(l * (v - s) / g);
            length = Trunc16(l * t / extent);
            int32_t minimum = classic ? thickness : 8;
            if (length < minimum) {
                // Growing a short thumb would push it over the far arrow, so it is moved back in
                // proportion to how far along it is. In the same 200 by 16 bar with thumb size 2
                // and v 98, the length 3 grows to 8 and the start goes from 181 to 176, ending
                // exactly at 184 where the arrow box begins.
                position -= Trunc16((v + t - s) * (minimum - length) / extent);
                position = std::max(position, bar_start + a);
                length = minimum;
            }
        }
    } else {
        int32_t a = thickness;
        length = 17;
        // The fixed 17 pixel thumb reaches the far arrow when v is the end value less the thumb
        // size. With bar 200 by 16, range 0 to 100 and thumb size 20, v 80 gives 16 + 151 = 167,
        // and 167 + 17 = 184.
        double gp = g >= 0 ? g - t : g + t;
        position = gp == 0 ? bar_start + a : bar_start + a + Trunc16((bar_length - 2 * a - 17) * (v - s) / gp);
    }
    if (horizontal)
        return ZtRectangle{int16_t(position), r.y, Size16(length), Size16(across)};
    return ZtRectangle{r.x, int16_t(position), Size16(across), Size16(length)};
}

// Picks the widget kind from the style first and the shape second. NativeWidget uses the answer to
// ask the theme for support, so resizing a control can change how it is drawn.
uint32_t ZtScrollbar::GetThemeWidget() const
{
    if (IsProgress()) return kZtThemeWidgetProgress;
    if (IsScale()) return kZtThemeWidgetSlider;
    constexpr int32_t threshold = 10;
    ZtRectangle rect = GetRect();
    if (std::min(rect.width, rect.height) < threshold) return kZtThemeWidgetSpinArrows;
    // The integer division puts the limit at exactly three times the width: 20 by 59 gives 2 and
    // counts as arrows, 20 by 60 gives 3 and is a scrollbar. Wide controls don't get this test.
    if (rect.height > rect.width && (rect.width == 0 || rect.height / rect.width < 3))
        return kZtThemeWidgetSpinArrows;
    return kZtThemeWidgetScrollbar;
}

int32_t ZtScrollbar::GetThemeClass() const
{
    // A class set on the object itself wins over anything derived from its style.
    if (GetOwnThemeClass() != 0) return GetOwnThemeClass();
    if (IsScale()) return 18;
    if (IsProgress()) return 15;
    bool native = g_theme != nullptr && g_theme->IsLoaded();
    // The arrows class is used just when a theme is loaded; without one, a small scrollbar keeps
    // the ordinary class 17.
    return native && GetThemeWidget() == kZtThemeWidgetSpinArrows ? 19 : 17;
}

// Tells which part is being used, in order of precedence: a drag, then a held press, then the part
// under the pointer.
int32_t ZtScrollbar::GetThemePart() const
{
    uint32_t state = GetState();
    if ((state & kZtScrollbarStateDragging) != 0) return 6;
    // The press mode is global, so it counts here just while this scrollbar's own button state is
    // set.
    if ((state & kZtControlStateButtonDown) != 0 && g_scrollbarPressMode != kZtScrollbarPressNone) {
        switch (g_scrollbarPressMode) {
        case kZtScrollbarPressLineDec:
            return 2;
        case kZtScrollbarPressLineInc:
            return 3;
        case kZtScrollbarPressPageDec:
            return 4;
        case kZtScrollbarPressPageInc:
            return 5;
        // The remaining press modes, such as the jumps to the beginning or end, are reported like
        // the thumb.
        default:
            return 6;
        }
    }
    return m_hot_part;
}

// Although const, this writes a global that the next scrollbar to be described overwrites. The
// values are valid just for the theme call that follows.
void ZtScrollbar::FillThemeValues() const
{
    g_scrollbarThemeValues = {m_start_value, m_thumb_position, m_end_value,
                              m_thumb_size,  m_page_increment, m_line_increment};
}

// Packs the control's state into the bits given to the theme. An active, focused scrollbar with a
// pressed arrow gives 2 + 0x20, then 0x10 for the nonzero part, so 0x32.
uint32_t ZtScrollbar::ThemeState() const
{
    bool inactive = IsInactive();
    uint32_t state = GetState();
    uint32_t theme_state = inactive ? 1 : 0;
    bool selected = (state & kZtControlStateSelected) != 0;
    // This replaces the inactive bit set above instead of adding to it, so it must stay ahead of
    // the lines that add further bits. A selected control shows neither pressed nor hot.
    if ((state & kZtControlStateButtonDown) != 0 && !selected) theme_state = inactive ? 3 : 2;
    if ((state & kZtControlStateFocused) != 0) theme_state += 0x20;
    if ((state & 0x40) != 0) theme_state += 4;
    if (GetThemePart() != 0) theme_state |= 0x10;
    if (m_hot_part != 0 && !selected) theme_state |= 0x40;
    return theme_state;
}

void ZtScrollbar::GetThemeInfo(ZtThemeDrawInfo& r_info)
{
    ZtControl::GetThemeInfo(r_info);
    r_info.state = ThemeState();
    // Whatever attributes the base class set are dropped here; just the two below are reported.
    r_info.attributes = 0;
    if ((GetFlags() & kZtScrollbarFlagShowValue) != 0) r_info.attributes |= 0x2000;
    if (GetRect().width < GetRect().height) r_info.attributes |= 0x4000;
    FillThemeValues();
}

// Decides whether the theme takes over and, if so, describes the widget. On false r_widget is left
// as it was, so callers may read it just after a true result.
bool ZtScrollbar::NativeWidget(double position, ZtWidgetInfo& r_widget) const
{
    const uint32_t kind = GetThemeWidget();
    if (g_theme == nullptr || !g_theme->IsLoaded() || !g_theme->IsSupported(kind)) return false;
    r_widget = ZtWidgetInfo{};
    r_widget.type = kind;
    r_widget.state = ThemeState();
    if ((GetFlags() & kZtScrollbarFlagShowValue) != 0) r_widget.attributes |= 0x2000;
    if (GetRect().width < GetRect().height) r_widget.attributes |= kZtWidgetAttributeVertical;
    r_widget.part = GetThemePart();
    r_widget.data_kind = kZtWidgetDataRange;
    // The position is the caller's and not the current thumb position, which lets GetThumbRect ask
    // where the thumb would be for another value.
    r_widget.range = {m_start_value, position, m_end_value, m_thumb_size};
    return true;
}

// ---- Drawing.

void ZtScrollbar::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite)
{
    if (context == nullptr) return;
    ZtRectangle c = GetRect();
    // The orientation flag is refreshed from the current shape on each draw, before any step that
    // depends on it.
    ChangeFlags(kZtScrollbarFlagOrientationMask, false);
    if (c.width > c.height) ChangeFlags(kZtScrollbarFlagHorizontal, true);
    // An isolated draw leaves Begin and End to the caller, and a sprite also keeps the ink and
    // opacity already set in the context. Each exit after a successful Begin must therefore call
    // End under the same condition.
    if (!isolated) {
        if (!sprite) {
            context->SetFunction(ZtInk(GetInk()));
            // Scales the percentage to a byte: 50 gives 127 and 100 gives 255.
            context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
        }
        if (GetBitmapEffects() != nullptr) {
            if (!context->BeginWithEffects(GetBitmapEffects(), c)) return;
        } else {
            context->Begin(false);
        }
    }
    // A theme in use draws the whole scrollbar; only the value label is the engine's.
    ZtWidgetInfo widget{};
    if (NativeWidget(m_thumb_position, widget)) {
        g_theme->DrawWidget(context, widget, c);
        if ((GetFlags() & kZtScrollbarFlagShowValue) != 0) DrawValue(context, GetThumbRect(m_thumb_position));
        if (!isolated) context->End();
        return;
    }
    bool classic = Classic();
    bool inactive = IsInactive();
    uint32_t flags = GetFlags();
    bool horizontal = c.width > c.height;
    ZtRectangle bar = GetBarRect();
    if (Motif() && (GetState() & kZtControlStateFocused) != 0 && (GetExtraFlags() & 0x04) == 0)
        DrawFocusBorder(context, dirty);
    ZtRectangle inner = Inset(bar, classic ? 1 : GetBorderWidth());
    DrawTrackAndArrows(context, inner, classic);

    if (IsProgress()) {
        ZtRectangle fill = Inset(inner, 1);
        double range = m_end_value - m_start_value;
        int32_t origin = horizontal ? fill.x : fill.y;
        int32_t length = horizontal ? fill.width : fill.height;
        // The filled part ends in proportion to the value: with 196 pixels, range 0 to 100 and
        // value 25, it ends 49 pixels from the origin. An empty range shows no fill.
        int32_t end = range == 0 ? origin : origin + Trunc16(length * (m_thumb_position - m_start_value) / range);
        if (horizontal && classic)
            DrawProgressClassic(context, fill, end);
        else
            DrawProgress(context, fill, end);
    } else if (IsScale() && horizontal && !Motif()) {
        ZtRectangle thumb = GetThumbRect(m_thumb_position);
        if (classic)
            DrawScaleClassic(context, bar, thumb);
        else
            DrawScale(context, bar, thumb);
    } else {
        ZtRectangle thumb = GetThumbRect(m_thumb_position);
        // An inactive control, or one too short for a thumb, also goes without its value label on
        // this route, since the label is placed relative to the thumb.
        if (!inactive && thumb.width != 0 && thumb.height != 0) {
            ZtObject* owner = GetOwner();
            bool opaque = (flags & kZtScrollbarFlagOpaque) != 0;
            if (Motif() || !opaque) {
                SetForeground(context, 1, false, false);
            } else if (classic) {
                context->SetForeground(&kRamp[(GetState() & kZtScrollbarStateDragging) != 0 ? 3 : 2]);
            } else if (owner != nullptr && owner->GetType() == kZtChunkTypeField && owner->GetOwner() != nullptr) {
                owner->GetOwner()->SetForeground(context, 1, false, false);
            } else {
                SetForeground(context, 1, false, false);
            }
            context->FillRect(thumb, false);
            // On a one-bit surface the thumb stays a plain filled rectangle.
            if (context->GetDepth() != 1) {
                if (classic && !IsScale())
                    DrawThumbClassic(context, thumb);
                else if ((flags & kZtScrollbarFlagThreeD) != 0)
                    Draw3DBorder(context, thumb, 1, 2);
                else
                    DrawOutline(context, thumb, 2);
            }
            if (IsScale()) {
                // The centre mark: a light line across the thumb's middle, a dark one before it.
                ZtRectangle mark = Inset(thumb, 2);
                if (horizontal) {
                    int32_t mid = mark.x + mark.width / 2;
                    SetForeground(context, 4, false, false);
                    Line(context, mid, mark.y, mid, mark.y + mark.height - 1);
                    SetForeground(context, 5, false, false);
                    Line(context, mid - 1, mark.y, mid - 1, mark.y + mark.height - 1);
                } else {
                    int32_t mid = mark.y + mark.height / 2;
                    SetForeground(context, 4, false, false);
                    Line(context, mark.x, mid, mark.x + mark.width - 1, mid);
                    SetForeground(context, 5, false, false);
                    Line(context, mark.x, mid - 1, mark.x + mark.width - 1, mid - 1);
                }
            }
            if ((flags & kZtScrollbarFlagShowValue) != 0) DrawValue(context, thumb);
        }
    }
    // The border comes after the track and thumb, so it lies on top wherever they touch the edge.
    if ((flags & kZtScrollbarFlagShowBorder) != 0) DrawBorder(context, classic);
    if (!isolated) context->End();
}

// Fills the track for all styles, then adds arrow boxes for plain scrollbars. It expects the
// rectangle already reduced by the border.
void ZtScrollbar::DrawTrackAndArrows(ZtDrawingContext* context, ZtRectangle inner, bool classic)
{
    bool inactive = IsInactive();
    bool horizontal = IsHorizontal();
    bool opaque = (GetFlags() & kZtScrollbarFlagOpaque) != 0;
    if (classic) {
        if (inactive && !IsScale()) {
            context->SetForeground(&kInactiveTrack);
            context->FillRect(inner, false);
        }
    } else if (g_lookAndFeel == 5 && IsPlain()) {
        // The stipple of grey over white that this look's tracks show.
        context->SetFillStyle(3, nullptr, 0, 0);
        context->SetForeground(context->GetGray());
        context->SetBackground(context->GetWhite());
        context->FillRect(inner, false);
        // Background and fill style are put back at once; otherwise the fills that follow, arrows
        // and thumb included, would come out stippled.
        context->SetBackground(context->GetBackground());
        context->SetFillStyle(0, nullptr, 0, 0);
    }
    // Keeps the ordinary fill below from painting over the stipple.
    bool stippled = !classic && g_lookAndFeel == 5 && IsPlain();
    // A horizontal scale outside Motif is left unfilled, because its own routine draws a groove. A
    // horizontal plain bar is filled here under Motif or the classic look.
    if (!stippled && !inactive && opaque && (Motif() || IsProgress() || !horizontal || (IsPlain() && classic))) {
        SetForeground(context, 6, false, false);
        context->FillRect(inner, false);
    }
    if (!IsPlain()) return;
    int32_t size = horizontal ? inner.height : inner.width;
    bool button_down = (GetState() & kZtControlStateButtonDown) != 0;
    bool first_pressed = button_down && g_scrollbarPressMode == kZtScrollbarPressLineDec;
    bool second_pressed = button_down && g_scrollbarPressMode == kZtScrollbarPressLineInc;
    // The boxes are squares as wide as the track is thick. With inner.x 2, width 196 and height
    // 12, the second box starts at 186 and ends flush with the track's end at 198.
    int32_t far = horizontal ? inner.x + inner.width - size : inner.y + inner.height - size;
    if (horizontal) {
        DrawArrow(context, inner.x, inner.y, size, kZtArrowLeft, true, first_pressed);
        DrawArrow(context, far, inner.y, size, kZtArrowRight, true, second_pressed);
    } else {
        DrawArrow(context, inner.x, inner.y, size, kZtArrowUp, true, first_pressed);
        DrawArrow(context, inner.x, far, size, kZtArrowDown, true, second_pressed);
    }
    if (classic) {
        // Lines close the track at the inner ends of the arrow boxes; disabled boxes use grey.
        if (inactive)
            context->SetForeground(context->GetGray());
        else
            context->SetForeground(context->GetBlack());
        if (horizontal) {
            Line(context, inner.x + size, inner.y, inner.x + size, inner.y + inner.height - 1);
            Line(context, far - 1, inner.y, far - 1, inner.y + inner.height - 1);
        } else {
            Line(context, inner.x, inner.y + size, inner.x + inner.width - 1, inner.y + size);
            Line(context, inner.x, far - 1, inner.x + inner.width - 1, far - 1);
        }
        if (!inactive && opaque) {
            // The bevel covers exactly what lies between the two closing lines. With inner.x 1,
            // size 14 and far 185 the lines are at 15 and 184, and the track starts at 16 and is
            // 168 wide, up to 183.
            ZtRectangle track = horizontal ? ZtRectangle{int16_t(inner.x + size + 1), inner.y,
                                                         Size16(far - inner.x - size - 2), inner.height}
                                           : ZtRectangle{inner.x, int16_t(inner.y + size + 1), inner.width,
                                                         Size16(far - inner.y - size - 2)};
            Draw3DBorder(context, track, 2, 1);
        }
    }
}

// Draws the frame on the control's full rectangle, not on the bar. Classic horizontal scales get
// no frame, whatever the flag says.
void ZtScrollbar::DrawBorder(ZtDrawingContext* context, bool classic)
{
    ZtRectangle c = GetRect();
    bool horizontal = c.width > c.height;
    if (classic) {
        if (IsProgress() && horizontal) {
            if (IsInactive()) {
                SetForeground(context, 4, false, false);
                context->DrawRect(c, true);
                SetForeground(context, 0, false, false);
                context->DrawRect(Inset(c, 1), true);
            } else {
                context->SetForeground(&kRamp[0]);
                Line(context, c.x, c.y, c.x + c.width - 1, c.y);
                Line(context, c.x, c.y, c.x, c.y + c.height - 1);
                // The right and bottom edges come second, so they own the two corners they share
                // with the grey top and left edges.
                SetForeground(context, 4, false, false);
                Line(context, c.x + c.width - 1, c.y, c.x + c.width - 1, c.y + c.height - 1);
                Line(context, c.x, c.y + c.height - 1, c.x + c.width - 1, c.y + c.height - 1);
                context->SetForeground(context->GetBlack());
                context->DrawRect(Inset(c, 1), true);
            }
        } else if (IsPlain() || !horizontal) {
            DrawOutline(context, c, 1);
        }
        return;
    }
    if (g_lookAndFeel == 5 && IsScale() && horizontal) return;
    if ((GetFlags() & kZtScrollbarFlagThreeD) != 0)
        Draw3DBorder(context, c, 2, GetBorderWidth());
    else
        DrawOutline(context, c, GetBorderWidth());
}

// Draws the current position as text beside the thumb, on the theme's route as well as the
// engine's. The text and font are held by this method, so each way out after getting them has to
// release them.
void ZtScrollbar::DrawValue(ZtDrawingContext* context, ZtRectangle thumb)
{
    ZtStringRef text = nullptr;
    if (!FormatPosition(m_thumb_position, text)) return;
    ZtFont* font = GetFontCopy();
    if (font == nullptr) {
        ZtValueRelease(text);
        return;
    }
    ZtRectangle c = GetRect();
    int32_t ascent = int32_t(ZtFontGetAscent(font)), descent = int32_t(ZtFontGetDescent(font));
    ZtStack* stack = GetStack();
    // Text is measured under the stack's device transform so that the width fits the surface drawn
    // on; an object without a stack uses the identity.
    ZtGAffineTransform transform = stack != nullptr ? stack->GetDeviceTransform() : ZtGAffineTransformMakeIdentity();
    int32_t width = ZtFontMeasureText(font, text, transform);
    // The label is left out when the space the thumb leaves in height can't hold it: a control 40
    // high with a thumb 20 high shows a font of ascent 12 but not one of ascent 20.
    if (ascent < int32_t(c.height) - int32_t(thumb.height)) {
        int32_t x = 0, y = 0;
        if (c.width > c.height) {
            x = thumb.x + (int32_t(thumb.width) - width) / 2;
            // Centred on the thumb, then kept inside the control. In a control 100 wide at x 0, a
            // thumb at 90 that is 10 wide and a text 30 wide give 80, pulled back to 70. The left
            // limit is applied last, so a text wider than the control loses its end and not its
            // start.
            x = std::min(x, c.x + int32_t(c.width) - width);
            x = std::max(x, int32_t(c.x));
            // Motif puts the label above the bar, matching the strip GetThumbRect reserves there;
            // the other looks put it at the bottom.
            y = Motif() ? c.y + ascent : c.y + int32_t(c.height) - descent;
        } else {
            x = thumb.x + thumb.width + (int32_t(c.width) - int32_t(thumb.width) - width) / 2;
            y = thumb.y + (int32_t(thumb.height) + ascent) / 2;
        }
        SetForeground(context, 0, false, false);
        DrawText(context, x, y, text, font);
    }
    ZtFontRelease(font);
    ZtValueRelease(text);
}

void ZtScrollbar::DrawScale(ZtDrawingContext* context, ZtRectangle bar, ZtRectangle thumb)
{
    ZtRectangle c = GetRect();
    // Places the groove near the upper part of the thumb. A bar 24 high with a thumb 18 high gives
    // k 4, so the groove starts 5 pixels down; from k 7 on it stays at 8.
    int32_t k = int32_t(bar.height * 0.25 * std::min(1.0, thumb.height / 26.0));
    int32_t top = k < 7 ? bar.y + k + 1 : bar.y + 8;
    const ZtColor* groove[2] = {context->GetGray(), context->GetBlack()};
    for (int32_t i = 0; i < 4; ++i) {
        if (i < 2)
            context->SetForeground(groove[i]);
        else
            SetForeground(context, 4, false, false);
        Line(context, c.x, top + i, c.x + c.width - 1, top + i);
    }
    int32_t hx = thumb.x, hy = thumb.y, hw = thumb.width, hh = thumb.height;
    // Height of the shoulders where the sides turn toward the tip. For a thumb 11 wide and 18 high
    // they lie 12 pixels down and the tip 16.
    int32_t cy = hy + hh - hw / 2 - 1;
    // The points run clockwise from the upper left, and the last repeats the first to close the
    // shape. The edge lines below pick them by index, so a changed order would break the shading.
    ZtPoint points[6] = {{int16_t(hx + 2), int16_t(hy + 2)},      {int16_t(hx + hw - 2), int16_t(hy + 2)},
                         {int16_t(hx + hw - 2), int16_t(cy)},     {int16_t(hx + hw / 2), int16_t(hy + hh - 2)},
                         {int16_t(hx + 2), int16_t(cy)},          {int16_t(hx + 2), int16_t(hy + 2)}};
    SetForeground(context, IsInactive() ? 1 : 6, false, false);
    context->FillPolygon(points, 6);
    // Light upper-left edges, dark right and lower-right ones with a black line outside them.
    ZtPoint upper_left[3] = {points[4], points[0], points[1]};
    SetForeground(context, 1, false, false);
    context->DrawLines(upper_left, 3, false);
    ZtPoint lower_right[3] = {points[1], points[2], points[3]};
    context->SetForeground(context->GetGray());
    context->DrawLines(lower_right, 3, false);
    ZtPoint outer[3] = {{int16_t(points[1].x + 1), points[1].y},
                        {int16_t(points[2].x + 1), points[2].y},
                        {points[3].x, int16_t(points[3].y + 1)}};
    context->SetForeground(context->GetBlack());
    context->DrawLines(outer, 3, false);
    ZtPoint outline[3] = {{int16_t(points[4].x - 1), points[4].y},
                          {int16_t(points[0].x - 1), int16_t(points[0].y - 1)},
                          {points[1].x, int16_t(points[1].y - 1)}};
    SetForeground(context, 4, false, false);
    context->DrawLines(outline, 3, false);
    // Label and ticks both use the space under the thumb, so just one of them is drawn.
    if ((GetFlags() & kZtScrollbarFlagShowValue) != 0)
        DrawValue(context, thumb);
    else
        DrawTicks(context, thumb);
}

void ZtScrollbar::DrawScaleClassic(ZtDrawingContext* context, ZtRectangle bar, ZtRectangle thumb)
{
    ZtRectangle c = GetRect();
    int32_t top = bar.y + bar.height / 2 - 2;
    ZtRectangle groove = {c.x, int16_t(top), c.width, 4};
    SetForeground(context, 6, false, false);
    context->FillRect(groove, false);
    context->SetForeground(context->GetGray());
    Line(context, c.x, top, c.x + c.width - 1, top);
    context->SetForeground(context->GetBlack());
    Line(context, c.x, top + 1, c.x, top + 3);
    SetForeground(context, 4, false, false);
    Line(context, c.x, top + 3, c.x + c.width - 1, top + 3);
    // A pointed thumb with vertical grip lines.
    int32_t hx = thumb.x, hy = thumb.y, hw = thumb.width, hh = thumb.height;
    // The outline starts and ends on the same point, and the same list serves for the fill and for
    // the black line. The upper corners are cut by one pixel.
    ZtPoint outline[11] = {{int16_t(hx + 1), int16_t(hy)},           {int16_t(hx + hw - 2), int16_t(hy)},
                           {int16_t(hx + hw - 1), int16_t(hy + 1)},  {int16_t(hx + hw - 1), int16_t(hy + hh - hw / 2)},
                           {int16_t(hx + hw / 2 + 1), int16_t(hy + hh - 1)}, {int16_t(hx + hw / 2), int16_t(hy + hh - 1)},
                           {int16_t(hx), int16_t(hy + hh - hw / 2 - 1)},    {int16_t(hx), int16_t(hy + hh - hw / 2 - 2)},
                           {int16_t(hx), int16_t(hy + 2)},           {int16_t(hx), int16_t(hy + 1)},
                           {int16_t(hx + 1), int16_t(hy)}};
    context->SetForeground(&kRamp[(GetState() & kZtScrollbarStateDragging) != 0 ? 3 : 2]);
    context->FillPolygon(outline, 11);
    context->SetForeground(context->GetBlack());
    context->DrawLines(outline, 11, true);
    context->SetForeground(&kRamp[1]);
    // Three grip lines, two pixels apart around the middle: a thumb 15 wide gets them at 5, 7 and
    // 9.
    for (int32_t x = hx + hw / 2 - 2; x <= hx + hw / 2 + 2; x += 2)
        Line(context, x, hy + 3, x, hy + hh / 2);
    if ((GetFlags() & kZtScrollbarFlagShowValue) != 0)
        DrawValue(context, thumb);
    else
        DrawTicks(context, thumb);
}

void ZtScrollbar::DrawTicks(ZtDrawingContext* context, ZtRectangle thumb)
{
    ZtRectangle c = GetRect();
    bool classic = Classic();
    int32_t x0 = c.x + (classic ? 1 : 0);
    // The classic values line the end ticks up with the thumb's centre at both ends of its travel:
    // in a control 200 wide at x 0, GetThumbRect centres the thumb on 14 and 188, and the end
    // ticks fall there too.
    int32_t w = classic ? 27 : thumb.width;
    int32_t d = int32_t(c.width) - w + 1;
    double step = m_page_increment - m_line_increment;
    double count = std::fabs(m_end_value - m_start_value) / step;
    // Equal increments make the step zero and the count infinite or NaN; that, a negative count or
    // one too big for 16 bits leaves just the two end ticks.
    uint16_t n = std::isfinite(count) && count >= 0 && count < 65536 ? uint16_t(count) : 0;
    int32_t y0 = thumb.y + thumb.height + 2;
    context->SetForeground(context->GetBlack());
    if (n >= 1 && n <= 65534)
        for (int32_t i = 1; i <= n; ++i) {
            int32_t x = x0 + w / 2 + i * d / (n + 1);
            Line(context, x, y0, x, y0 + 2);
        }
    Line(context, x0 + w / 2, y0, x0 + w / 2, y0 + 3);
    int32_t last = x0 - w / 2 + int32_t(c.width);
    Line(context, last, y0, last, y0 + 3);
}

void ZtScrollbar::DrawThumbClassic(ZtDrawingContext* context, ZtRectangle thumb)
{
    // A bevel, and a grip of short line pairs across the thumb's middle.
    Draw3DBorder(context, thumb, 1, 1);
    bool horizontal = thumb.width > thumb.height;
    int32_t mid = horizontal ? thumb.x + thumb.width / 2 : thumb.y + thumb.height / 2;
    // Four pairs, each a light line with a dark one right after it, cover mid - 3 to mid + 4. The
    // lines stay 4 pixels clear of the thumb's edges.
    for (int32_t i = -3; i <= 3; i += 2) {
        context->SetForeground(&kRamp[1]);
        if (horizontal)
            Line(context, mid + i, thumb.y + 4, mid + i, thumb.y + thumb.height - 5);
        else
            Line(context, thumb.x + 4, mid + i, thumb.x + thumb.width - 5, mid + i);
        context->SetForeground(&kRamp[4]);
        if (horizontal)
            Line(context, mid + i + 1, thumb.y + 4, mid + i + 1, thumb.y + thumb.height - 5);
        else
            Line(context, thumb.x + 4, mid + i + 1, thumb.x + thumb.width - 5, mid + i + 1);
    }
}

void ZtScrollbar::DrawProgress(ZtDrawingContext* context, ZtRectangle fill, int32_t end)
{
    uint32_t index = 0;
    bool horizontal = IsHorizontal();
    // A pattern is painted as one continuous area; splitting into blocks applies to plain colours.
    if (GetPatternIndex(2, index)) {
        SetForeground(context, 2, false, false);
        ZtRectangle part = fill;
        if (horizontal)
            part.width = Size16(end - fill.x);
        else
            part.height = Size16(end - fill.y);
        context->FillRect(part, false);
        return;
    }
    // The own hilite colour when it is set, else the highlight colour the owners give.
    SetForeground(context, 2, false, false);
    int32_t thickness = horizontal ? fill.height : fill.width;
    // Blocks are two thirds as long as the bar is thick, with gaps of 2. At thickness 12 they are
    // 8 long and start at 0, 10, 20 and so on.
    int32_t block = std::max(1, thickness * 2 / 3);
    int32_t origin = horizontal ? fill.x : fill.y;
    // A block is drawn whole if it starts before the end: with the end 25 pixels along, the third
    // block runs from 20 to 28.
    for (int32_t start = origin; start < end; start += block + 2) {
        ZtRectangle piece = horizontal ? ZtRectangle{int16_t(start), fill.y, Size16(block), fill.height}
                                       : ZtRectangle{fill.x, int16_t(start), fill.width, Size16(block)};
        context->FillRect(piece, false);
    }
}

void ZtScrollbar::DrawProgressClassic(ZtDrawingContext* context, ZtRectangle fill, int32_t end)
{
    int32_t width = end - fill.x;
    // At the start value there is nothing to fill, and the closing lines are left out as well.
    if (width <= 0) return;
    if (IsInactive()) {
        context->SetForeground(&kRamp[2]);
        context->FillRect(ZtRectangle{fill.x, fill.y, Size16(width), fill.height}, false);
        SetForeground(context, 0, false, false);
        Line(context, end, fill.y, end, fill.y + fill.height - 1);
        return;
    }
    // Nested frames from the outside in, darker towards the middle.
    int32_t half = std::max(1, fill.height / 2 - 1);
    for (int32_t k = 0; 2 * k < fill.height && 2 * k < width; ++k) {
        int32_t j = k * 5 / half;
        // The outermost frame takes the darkest blue and the inner ones get lighter. A fill 12
        // high has half 5, so k 0 to 5 use ramp entries 5, 4, 3, 2, 1 and 1.
        context->SetForeground(&kRamp[j < 4 ? 5 - j : 1]);
        context->DrawRect(Inset(ZtRectangle{fill.x, fill.y, Size16(width), fill.height}, k), true);
    }
    context->SetForeground(context->GetBlack());
    // Two lines just past the fill, black and then grey, set it off from the empty part of the
    // track.
    Line(context, end, fill.y, end, fill.y + fill.height - 1);
    context->SetForeground(&kRamp[0]);
    Line(context, end + 1, fill.y, end + 1, fill.y + fill.height - 1);
    context->SetForeground(&kRamp[3]);
    for (int32_t i = 0; i < fill.height / 8; ++i)
        Line(context, fill.x + 1, fill.y + 1 + i, fill.x + 3, fill.y + 1 + i);
}
