// Field drawing: the frame, the text area with its background, lined paper, paragraphs and grid,
// the shadow, the focus border and the embedded scrollbars, in that order.

#include <algorithm>
#include <cmath>

#include "engine/controls/scrollbar.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/theme.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"

namespace {

// Values that g_lookAndFeel is compared with below. The look changes how far the frame reaches
// over a scrollbar, whether a list field frames its caret line, whether focus widens the field,
// and which background an arming field gets.
enum : uint16_t
{
    kLookMotif = 2,
    kLookMacintosh = 4,
    kLookWindows95 = 5,
};

// The control's own bit that hides its focus border.
constexpr uint8_t kExtraFlagHideFocusBorder = 0x04;

// Theme classes GetThemeClass falls back on when the field has no class of its own.
enum : int32_t
{
    kThemeLabel = 6,
    kThemeInputField = 7,
    kThemeList = 8,
};

constexpr uint8_t kDotted[2] = {1, 1};

// The theme's widget types for the frame of a text field and of a list.
enum : uint32_t
{
    kWidgetTextFieldFrame = 17,
    kWidgetListFrame = 40,
};

// The object's hilite bit of its state word.
constexpr uint32_t kStateHilite = 0x40;

// The object type of a button, which hosts fields as its menu lists and combo box entries.
constexpr uint32_t kOwnerButton = 49;

// Clamps instead of casting directly, because a negative size would wrap to a huge one: -4 would
// become 65532, while here it gives 0.
uint16_t Size16(int32_t value)
{
    return uint16_t(std::clamp(value, 0, 65535));
}

bool IsEmpty(const ZtRectangle& rect)
{
    return rect.width == 0 || rect.height == 0;
}

// The edge is exclusive: y 10 with height 5 gives 15, and the last row inside is 14. The sum is
// made in 32 bits, so it can pass the 16-bit range of the rectangle.
int32_t Bottom(const ZtRectangle& rect)
{
    return rect.y + int32_t(rect.height);
}

int32_t Right(const ZtRectangle& rect)
{
    return rect.x + int32_t(rect.width);
}

// Returns 0 without a font or when the string can't be made, which the vertical grid in DrawText
// takes as the cue for its fixed spacing.
float SpaceWidth(ZtFont* font)
{
    ZtStringRef space = nullptr;
    if (font == nullptr) return 0;
    if (!ZtStringCreateWithCString(" ", space)) {
        // The failure is absorbed here, so that drawing leaves no pending error behind.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return 0;
    }
    float width = ZtTextGetMeasurer().measure(font, space, 0, 1);
    ZtValueRelease(space);
    return width;
}

ZtTheme* NativeTheme()
{
    return g_theme != nullptr && g_theme->IsLoaded() ? g_theme : nullptr;
}

// A pattern origin coordinate brought back into one tile of the pattern once it has grown beyond
// what the context's 16-bit origin holds.
int32_t WrapOrigin(int32_t value, uint32_t size)
{
    if (value >= -32767 && value <= 32767) return value;
    value %= 32767;
    // Without a tile size the remainder by 32767 is enough to fit 16 bits, and dividing by zero is
    // avoided.
    if (size == 0) return value;
    int32_t wrapped = value % int32_t(size);
    // The remainder keeps the sign of the value, so a negative one is moved up by a tile: -40000
    // with size 100 becomes -7233, then -33, then 67.
    return wrapped < 0 ? wrapped + int32_t(size) : wrapped;
}

} // namespace

// Moves the pattern against the scroll offsets so that it travels with the text: an origin y of 10
// with 30 scrolled becomes -20. The slot argument is ignored; the fill is read from the context,
// so the slot's colour or pattern must be set there first.
void ZtField::OffsetPatternOrigin(ZtDrawingContext* context, uint32_t, int32_t y_offset)
{
    // The slot has just been made the context's fill: only a pattern has an origin to move.
    int16_t style = kZtFillStyleSolid, x = 0, y = 0;
    ZtPattern* pattern = nullptr;
    context->GetFillStyle(style, pattern, x, y);
    if (style != kZtFillStylePattern || pattern == nullptr) return;
    uint32_t width = 0, height = 0;
    // A pattern whose size can't be read counts as 0 by 0, which WrapOrigin accepts.
    if (pattern->source == nullptr || !pattern->source->GetGeometry(width, height)) width = height = 0;
    int32_t new_x = WrapOrigin(int32_t(x) - m_hscroll, width);
    int32_t new_y = WrapOrigin(int32_t(y) - m_vscroll + y_offset, height);
    context->SetFillStyle(style, pattern, int16_t(new_x), int16_t(new_y));
}

void ZtField::DrawHiliteBorder(ZtDrawingContext* context, ZtRectangle rect)
{
    if ((GetFlags() & kZtFieldFlagThreeDHilite) == 0) return;
    Draw3DBorder(context, rect, 0, GetBorderWidth());
    // The fore colour is set again after the border, so that whatever is drawn next starts from
    // it.
    SetForeground(context, kZtColorSlotFore, false, false);
}

// A field owned by a button redraws its whole layer; for other fields the rectangle is enough, and
// it is reported both to the layer's tiles and to the stack. A closed field has nothing to redraw.
void ZtField::RedrawTextRect(ZtRectangle rect)
{
    if (GetOpenCount() == 0) return;
    ZtObject* owner = GetOwner();
    if (owner != nullptr && owner->GetType() == kOwnerButton) {
        LayerRedrawAll();
        return;
    }
    LayerInvalidateTiles(rect);
    if (ZtStack* stack = GetStack()) stack->DirtyRect(rect);
}

void ZtField::GetThemeInfo(ZtThemeDrawInfo& r_info)
{
    // The base class fills the structure first; the lines below just add bits to its state.
    ZtControl::GetThemeInfo(r_info);
    uint32_t state = GetState();
    if ((state & kStateHilite) != 0) r_info.state |= kZtWidgetStateChecked;
    // A selected field never shows as hot, even with the mouse inside it.
    if ((state & kZtControlStateSelected) == 0 && IsInside(m_mouse_x, m_mouse_y)) r_info.state |= kZtWidgetStateHot;
    if ((state & kZtControlStateFocused) != 0 && (GetExtraFlags() & kExtraFlagHideFocusBorder) == 0)
        r_info.state |= kZtWidgetStateFocused;
    if ((GetFlags() & kZtFieldFlagLockText) != 0) r_info.state |= kZtWidgetStateHoverVariant;
}

// The extra distance DrawText puts above the text, 0 unless a button owns the field. Half of the
// free height goes on top: a page of 100 with two paragraphs of 20 leaves 60, so the offset is 30.
int32_t ZtField::ButtonCentring(ZtParagraph* first)
{
    ZtObject* owner = GetOwner();
    if (first == nullptr || owner == nullptr || owner->GetType() != kOwnerButton) return 0;
    double total = 0;
    // The paragraphs form a ring, so the end test comes after the step; testing before it would
    // stop at the first paragraph with nothing added.
    for (ZtParagraph* paragraph = first;;) {
        total += paragraph->GetHeightFor(m_fixed_line_height);
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == first) break;
    }
    double free = double(GetPageHeight()) - total;
    ZtLine* line = first->GetLines();
    // A ring of one links to itself, so this holds for a single paragraph laid out as a single
    // line. Without any lines the plain centring below applies.
    if (first->Next() == first && line != nullptr && line->Next() == line) {
        // A single line sits by its glyphs: its leading is left out, and it is lifted by a quarter
        // of what its ascent exceeds its descent.
        free += line->GetLeading();
        if (free <= 0) return 0;
        // With a page of 40, a paragraph of 20, leading 2, ascent 12 and descent 4, the free
        // height is 22 and the result is 2 + 11 = 13.
        return int32_t((line->GetAscent() - line->GetDescent()) * 0.25 + free * 0.5);
    }
    // Text taller than the page starts at the top rather than at a negative offset.
    return free > 0 ? int32_t(free * 0.5) : 0;
}

// How far the focus border reaches beyond the field's rectangle. Draw widens the area for bitmap
// effects by it, so that the border falls within that area.
int32_t ZtField::GetEffectiveOutset() const
{
    bool focused = (GetState() & kZtControlStateFocused) != 0;
    bool border = (GetFlags() & kZtFieldFlagShowBorder) != 0;
    bool shows_focus = (GetExtraFlags() & kExtraFlagHideFocusBorder) == 0;
    return focused && g_lookAndFeel != kLookWindows95 && border && shows_focus ? kZtControlFocusBorderWidth : 0;
}

// The order matters: a field's own class wins, and a list stays a list even when its text is
// locked. Locked text is a label only while the field isn't opaque.
int32_t ZtField::GetThemeClass() const
{
    if (GetOwnThemeClass() != 0) return GetOwnThemeClass();
    uint32_t flags = GetFlags();
    if ((flags & kZtFieldFlagListBehavior) != 0) return kThemeList;
    if ((flags & kZtFieldFlagLockText) != 0 && (flags & kZtFieldFlagOpaque) == 0) return kThemeLabel;
    return kThemeInputField;
}

// Unless isolated, the drawing is wrapped in a Begin and End pair on the context. For a sprite the
// opacity and ink are left as the context has them.
void ZtField::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite)
{
    if (context == nullptr) return;
    if (!isolated) {
        if (!sprite) {
            // Blend levels run in percent and opacity to 255; the integer division rounds down, so
            // 50 gives 127.
            context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
            context->SetFunction(ZtInk(GetInk()));
        }
        if (GetBitmapEffects() == nullptr) {
            context->Begin(false);
        } else {
            int32_t outset = GetEffectiveOutset();
            ZtRectangle rect = GetRect();
            // The outset is added on both sides: with an outset of 3, a field 100 wide gets an
            // area 106 wide starting 3 to the left.
            ZtRectangle area = {int16_t(rect.x - outset), int16_t(rect.y - outset),
                                Size16(int32_t(rect.width) + 2 * outset), Size16(int32_t(rect.height) + 2 * outset)};
            // Returning here skips End, since no layer was begun.
            if (!context->BeginWithEffects(GetBitmapEffects(), area)) return;
        }
    }
    uint32_t state = GetState();
    uint32_t flags = GetFlags();
    // The scrollbars are laid out before anything is drawn, as they are part of this same pass.
    if ((state & (kZtControlStateMoving | kZtControlStateResizing)) != 0 &&
        (m_hscrollbar != nullptr || m_vscrollbar != nullptr))
        LayoutScrollbars();
    // A layout put off until drawing has to be done before DrawText walks the paragraphs. It is
    // carried out while resizing, or for a selected field that is scrolled; the flag is cleared in
    // either case.
    if (m_recompute_at_draw) {
        if ((state & kZtControlStateResizing) != 0) {
            ResetCursor();
            Recompute(true);
        } else if ((state & kZtControlStateSelected) != 0 && (m_hscroll != 0 || m_vscroll != 0)) {
            ResetCursor();
            Recompute(false);
        }
        m_recompute_at_draw = false;
    }
    // The clip to the dirty rectangle covers the frame alone; DrawText sets its own clips.
    context->Save();
    context->ClipToRect(dirty);
    if ((flags & kZtFieldFlagShowBorder) != 0 && GetBorderWidth() != 0) {
        int32_t width = GetBorderWidth();
        ZtRectangle text = GetTextRect();
        int32_t x = text.x - width, y = text.y - width;
        int32_t w = int32_t(text.width) + 2 * width, h = int32_t(text.height) + 2 * width;
        // Outside Motif the frame and the scrollbar share one pixel: a scrollbar 16 wide adds 15
        // to the frame, under Motif the full 16.
        int32_t over = g_lookAndFeel == kLookMotif ? m_scrollbar_width : m_scrollbar_width - 1;
        if (m_vscrollbar != nullptr && w > m_scrollbar_width) w += over;
        if (m_hscrollbar != nullptr && h > m_scrollbar_width) h += over;
        ZtRectangle border = {int16_t(x), int16_t(y), Size16(w), Size16(h)};
        // The theme's frame is used just for a 3D border exactly 2 wide; other widths, or a theme
        // without the widget, fall through to the engine's own 3D border.
        ZtTheme* theme = NativeTheme();
        if ((flags & kZtFieldFlagThreeD) != 0 && theme != nullptr && width == 2 &&
            theme->IsSupported(kWidgetTextFieldFrame)) {
            // The theme draws the frame: a list frame for a list field when it has one.
            bool list = (flags & kZtFieldFlagListBehavior) != 0 && theme->IsSupported(kWidgetListFrame);
            ZtThemeDrawInfo info{};
            GetThemeInfo(info);
            ZtWidgetInfo widget{};
            widget.type = list ? kWidgetListFrame : kWidgetTextFieldFrame;
            widget.state = info.state;
            widget.attributes = info.attributes;
            theme->DrawWidget(context, widget, border);
        } else if ((flags & kZtFieldFlagThreeD) != 0) {
            Draw3DBorder(context, border, 2, uint32_t(width));
        } else {
            DrawOutline(context, border, uint32_t(width));
        }
    }
    context->Restore();
    DrawText(context, dirty);
    if ((flags & kZtFieldFlagShadow) != 0) DrawShadow(context, GetRect(), GetShadowOffset());
    if ((state & kZtControlStateFocused) != 0 && (flags & kZtFieldFlagShowBorder) != 0 &&
        (GetExtraFlags() & kExtraFlagHideFocusBorder) == 0)
        DrawFocusBorder(context, dirty);
    // The caret goes on after the text, shadow and focus border, so none of them covers it, and
    // before End, so it belongs to the same layer.
    DrawCaret(context);
    if (!isolated) context->End();
}

void ZtField::DrawCaret(ZtDrawingContext* context)
{
    if (g_caretField != this || !g_caretShown || GetOpenCount() == 0) return;
    SetForeground(context, kZtColorSlotFore, false, false);
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) {
        // A list field frames its caret line, unless the line is empty or the look draws no frame.
        ZtParagraph* paragraph = GetFocusedParagraph();
        if (paragraph == nullptr || ZtStringGetLength(paragraph->GetText()) == 0 || g_lookAndFeel == kLookMacintosh ||
            (GetState() & kZtFieldStateMenuList) != 0)
            return;
        // A list field uses the first caret rectangle alone. The corners are inclusive: x 10 and
        // width 20 put the right side at 29.
        ZtRectangle rect = g_caretRects[0];
        int16_t right = int16_t(rect.x + rect.width - 1), bottom = int16_t(rect.y + rect.height - 1);
        const ZtPoint corners[4] = {{rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}};
        context->DrawLines(corners, 4, true);
        return;
    }
    // A rectangle of height 0 stands for no caret part and is skipped; the others are drawn as one
    // vertical line at their left edge.
    for (const ZtRectangle& rect : g_caretRects)
        if (rect.height != 0)
            context->DrawLine(rect.x, rect.y, rect.x, int16_t(rect.y + rect.height - 1));
}

void ZtField::DrawText(ZtDrawingContext* context, ZtRectangle dirty)
{
    uint32_t flags = GetFlags();
    ZtRectangle text = GetTextRect();
    ZtRectangle area = text;
    // Without a border the drawn area reaches 2 pixels past the text rectangle on each side.
    if ((flags & kZtFieldFlagShowBorder) == 0)
        area = ZtRectangle{int16_t(text.x - 2), int16_t(text.y - 2), Size16(int32_t(text.width) + 4),
                           Size16(int32_t(text.height) + 4)};
    area = ZtUtilRectIntersect(area, dirty);
    if (!IsEmpty(area)) {
        context->Save();
        context->ClipToRect(area);
        if ((flags & kZtFieldFlagOpaque) != 0) {
            // The hilite variant of the background for a bordered field, unless it arms (outside
            // the "Windows 95" look).
            bool hilite = (flags & kZtFieldFlagShowBorder) != 0 &&
                          ((flags & kZtFieldFlagAutoArm) == 0 || g_lookAndFeel == kLookWindows95);
            // This must come before OffsetPatternOrigin, which changes the fill it finds in the
            // context.
            SetForeground(context, kZtColorSlotBack, hilite, false);
            OffsetPatternOrigin(context, kZtColorSlotBack, 0);
            context->FillRect(area, false);
        }
        int32_t left_margin = GetLeftMargin(), right_margin = GetRightMargin();
        int32_t narrowed = std::max(int32_t(text.width) - left_margin - right_margin, 0);
        // Scrolling right moves the text left: field x 100, margin 8, border 2 and 30 scrolled
        // give 78.
        int32_t text_left = GetRect().x + left_margin + GetBorderWidth() - m_hscroll - 2;
        bool resizing = (GetState() & kZtControlStateResizing) != 0;
        // The height must not be 0, because the loop below steps by it and would never end.
        if ((flags & kZtFieldFlagFixedLineHeight) != 0 && ((flags & kZtFieldFlagShowLines) != 0 || resizing) &&
            m_fixed_line_height != 0) {
            // Lined paper: a dotted line under each line of text.
            context->SetForeground(context->GetBlack());
            context->SetDashes(0, kDotted, 2);
            context->SetLineAttributes(1, 1, 1, 2);
            int32_t length = std::max(narrowed + 4, int32_t(m_text_width));
            // Lines start from the top paragraph, which can lie above the area, so the first ones
            // may be counted but not drawn. With text y 50, paragraph top -20, ascent 12 and
            // height 18 they fall at 36 and 54, and 36 is skipped.
            for (int32_t y = text.y + m_top_paragraph_top + m_ascent - 6; y < Bottom(area); y += m_fixed_line_height)
                if (y >= area.y)
                    context->DrawLine(int16_t(text_left), int16_t(y), int16_t(text_left + length), int16_t(y));
            // The dotted attributes are replaced before the grid lines are drawn.
            context->SetLineAttributes(0, 0, 1, 2);
        }
        SetForeground(context, kZtColorSlotFore, false, false);
        uint16_t style = GetEffectiveTextStyle();
        bool fixed = (flags & kZtFieldFlagFixedLineHeight) != 0;
        int32_t wrap = GetWrapWidth();
        ZtParagraph* first = GetParagraphsForCard(0);
        // The found text gets its box in the paragraph that holds it.
        ZtParagraph* found = nullptr;
        // Held in 64 bits so that start plus length can't overflow. The search below turns both
        // from positions in the field into positions in the paragraph it returns.
        int64_t found_start = m_found_start, found_end = int64_t(m_found_start) + m_found_length;
        if (m_found_length != 0 && first != nullptr) {
            uint32_t number = 0;
            found = ZtFieldFindParagraphAtIndex(first, found_start, found_end, number);
        }
        // So does the input method's composition, with its underline.
        ZtParagraph* composing = nullptr;
        int64_t composition_start = g_fieldComposition.start;
        int64_t composition_end = int64_t(g_fieldComposition.start) + g_fieldComposition.length;
        // The composition is shared by all fields, so just the active one may draw it.
        if (g_fieldComposition.composing && g_fieldComposition.length != 0 && g_activeField == this &&
            first != nullptr) {
            uint32_t number = 0;
            composing = ZtFieldFindParagraphAtIndex(first, composition_start, composition_end, number);
        }
        // The y of the top paragraph, from which the walk starts; paragraphs before it are not
        // visited.
        int32_t y = text.y + m_top_paragraph_top - 6 + ButtonCentring(first);
        int32_t last_height = 0;
        // A field without paragraphs counts as read to its end, so its grid can still be drawn.
        bool reached_end = first == nullptr;
        for (ZtParagraph* paragraph = m_top_paragraph != nullptr ? m_top_paragraph : first; paragraph != nullptr;) {
            if (y >= Bottom(area)) break;
            int32_t height = int32_t(paragraph->GetHeightFor(m_fixed_line_height));
            // A paragraph above the area isn't drawn, but its height still counts towards the
            // position of the next.
            if (y + height > area.y) {
                ZtParagraph::ZtDrawRanges ranges = {};
                if (paragraph == found) {
                    ranges.found_start = uint32_t(found_start);
                    ranges.found_end = uint32_t(found_end);
                }
                if (paragraph == composing) {
                    ranges.composition_start = uint32_t(composition_start);
                    ranges.composition_end = uint32_t(composition_end);
                    ranges.clause_start = g_fieldComposition.clause_start;
                    ranges.clause_end = g_fieldComposition.clause_end;
                }
                paragraph->Draw(context, text_left, y, fixed ? m_ascent : 0, fixed ? m_descent : 0, ranges, wrap,
                                height, style);
            }
            y += height;
            last_height = height;
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
            // The walk may start in the middle of the ring, so its end is known by coming back to
            // the first paragraph, not to the one it started with.
            if (paragraph == first) {
                reached_end = true;
                break;
            }
        }
        // The grid fills the space below the text, so the walk must have reached the last
        // paragraph and stopped above the bottom of the text rectangle.
        bool ends_inside = reached_end && y < Bottom(text);
        if ((flags & kZtFieldFlagHGrid) != 0 && ends_inside) {
            // The grid goes on below the text at the last paragraph's height.
            int32_t step = last_height != 0 ? last_height : m_fixed_line_height;
            SetForeground(context, kZtColorSlotBorder, false, false);
            // With both heights 0 the step is 0, and the test on it keeps the loop from running
            // forever.
            for (int32_t line = y + step; step > 0 && line < Bottom(text); line += step)
                context->DrawLine(text.x, int16_t(line), int16_t(Right(text) - 1), int16_t(line));
        }
        if ((flags & kZtFieldFlagVGrid) != 0 && ends_inside) {
            SetForeground(context, kZtColorSlotBorder, false, false);
            uint16_t fallback;
            const uint16_t* stops = GetTabs();
            uint16_t count = GetTabCount();
            if (count == 0) {
                ZtFont* font = GetOpenCount() != 0 ? GetTextFont() : nullptr;
                float space = SpaceWidth(font);
                // Without tab stops the grid is spaced by eight spaces, each rounded up: a space
                // of 4.3 gives 5 * 8 = 40. A closed field has no font here and gets 64.
                fallback = uint16_t(space > 0 ? int32_t(std::ceil(space)) * 8 : 64);
                stops = &fallback;
                count = 1;
            }
            int32_t last = stops[count - 1];
            // After the last stop the final gap repeats: stops at 50, 120 and 200 go on at 280 and
            // 360. A single stop serves as its own gap.
            int32_t interval = count > 1 ? last - stops[count - 2] : last;
            // The cap bounds the work when the interval is tiny; the loop normally ends at the
            // right edge.
            for (uint32_t i = 0; i < 100000; i++) {
                if (i >= count && interval <= 0) break;
                int32_t x = text_left - 1 + (i < count ? stops[i] : last + int32_t(i - count + 1) * interval);
                if (x >= Right(text)) break;
                if (x >= text.x) context->DrawLine(int16_t(x), text.y, int16_t(x), int16_t(Bottom(text) - 1));
            }
        }
        context->Restore();
    }
    // Scrollbars are drawn after the text's clip is restored, since they need not lie within it.
    // They are reached even when no text area is dirty, each clipped to its own dirty part.
    ZtRectangle within = ZtUtilRectIntersect(GetRect(), dirty);
    for (ZtControl* scrollbar : {m_hscrollbar, m_vscrollbar}) {
        if (scrollbar == nullptr) continue;
        ZtRectangle part = ZtUtilRectIntersect(scrollbar->GetRect(), within);
        if (IsEmpty(part)) continue;
        context->Save();
        context->ClipToRect(part);
        scrollbar->Draw(context, part, false, false);
        context->Restore();
    }
}
