// The scrollbar's data and life cycle: construction and copies, the owner's values, moving the
// thumb with its messages, the range, the bar extent and redraws.

#include "engine/controls/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/number_format.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"

// Keeps a scrollbar's position, range and bar geometry in step and ties it to the control that
// embeds it. Owners put values in through SetScrollValues and SetThumbPosition, which send no
// message, while MoveThumb clamps, redraws, sends messages and then has the linked control read
// the result. Changes of size or values lead to ComputeBarExtent, and GetBarRect relies on the
// extent it stored. ZtScrollbarMakeEmbedded copies the template and ZtScrollbarAdopt links the
// copy to its owner. The press mode and drag start are shared by all scrollbars.
uint8_t g_scrollbarPressMode = kZtScrollbarPressNone;
double g_scrollbarDragStart = 0;
ZtScrollbarThemeValues g_scrollbarThemeValues = {};
ZtScrollbar* g_templateScrollbar = nullptr;

namespace {

constexpr uint16_t kDefaultSize = 20;
constexpr uint16_t kPlainSide = 16;
constexpr uint32_t kStatusPassed = 8;
constexpr uint32_t kStatusNotHandled = 10;

ZtStringRef RetainText(ZtStringRef text)
{
    return text != nullptr ? ZtRetain(text) : nullptr;
}

} // namespace

ZtScrollbar::ZtScrollbar()
{
    ZtRectangle rect = GetRect();
    rect.width = rect.height = kDefaultSize;
    // The base setter skips ComputeBarExtent, so the extent stays 0 until Open or SetRect works it
    // out.
    ZtObject::SetRect(rect);
    ChangeFlags(kZtObjectFlagTraversal, true);
}

// The linked control is not copied either; otherwise the copy's destructor would detach a
// scrollbar its control never held. The texts are retained because each scrollbar releases its
// own.
ZtScrollbar::ZtScrollbar(const ZtScrollbar& source)
    : ZtControl(source), m_thumb_position(source.m_thumb_position), m_thumb_size(source.m_thumb_size),
      m_line_increment(source.m_line_increment), m_page_increment(source.m_page_increment),
      m_bar_extent(source.m_bar_extent), m_format_width(source.m_format_width),
      m_format_max_decimals(source.m_format_max_decimals), m_format_min_decimals(source.m_format_min_decimals),
      m_start_text(RetainText(source.m_start_text)), m_end_text(RetainText(source.m_end_text)),
      m_start_value(source.m_start_value), m_end_value(source.m_end_value)
{
    // A copy made during a press must not believe that it is being pressed or dragged itself.
    SetState(uint32_t(kZtControlStateButtonDown) | uint32_t(kZtScrollbarStateDragging), false);
}

ZtScrollbar::~ZtScrollbar()
{
    // Opens are counted, so one Close may not be enough.
    while (GetOpenCount() != 0)
        Close();
    ZtControl* linked = m_linked_control;
    // The link is cleared before the call, so anything DetachScrollbar does with this scrollbar
    // finds no linked control.
    m_linked_control = nullptr;
    if (linked != nullptr) linked->DetachScrollbar(this);
    ZtValueRelease(m_start_text);
    ZtValueRelease(m_end_text);
}

// Returns null when memory runs out. The copy is neither embedded nor linked; ZtScrollbarAdopt has
// to make it so.
ZtControl* ZtScrollbar::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtScrollbar* copy = new (std::nothrow) ZtScrollbar(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        // The new id comes from the stack the copy is going to, and from this scrollbar's own
        // stack only when no owner is given.
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

void ZtScrollbar::Open()
{
    // Has to be read before the base Open, which counts this open.
    bool first = GetOpenCount() == 0;
    ZtControl::Open();
    if (first && IsPlain()) {
        StoreBorderWidth(2);
        ZtRectangle rect = GetRect();
        if (rect.width == kPlainSide) rect.width = kDefaultSize;
        if (rect.height == kPlainSide) rect.height = kDefaultSize;
        // The base setter is enough here, as the extent is computed just below for every open.
        ZtObject::SetRect(rect);
    }
    ComputeBarExtent();
}

void ZtScrollbar::SetRect(ZtRectangle rectangle)
{
    ZtObject::SetRect(rectangle);
    ComputeBarExtent();
}

// ---- Values.

void ZtScrollbar::SetScrollValues(double position, double thumb, double line, double end)
{
    m_thumb_position = position;
    // Page and thumb are one value for an owner, so a page step moves by exactly what the thumb
    // covers.
    m_thumb_size = m_page_increment = thumb;
    m_line_increment = line;
    m_end_value = end;
    m_start_value = 0;
}

void ZtScrollbar::SetThumbPosition(double value)
{
    if (value == m_thumb_position) return;
    m_thumb_position = value;
    Redraw();
}

void ZtScrollbar::SetEmbedded(bool on)
{
    m_embedded = on;
}

void ZtScrollbar::SetBorderWidthKeepingSize(uint8_t width)
{
    int32_t d = int32_t(width) - int32_t(GetBorderWidth());
    StoreBorderWidth(width);
    if (d == 0) return;
    ZtRectangle rect = GetRect();
    // The sign of d follows the change. A bar 200 by 20 going from border 2 to 4 moves up 2 and
    // becomes 24 high, and the inside stays 16. A square bar counts as vertical and changes its
    // width. The floor of 0 keeps a shrinking side from wrapping in uint16_t.
    if (rect.width > rect.height) {
        rect.y = int16_t(rect.y - d);
        rect.height = uint16_t(std::max(0, int32_t(rect.height) + 2 * d));
    } else {
        rect.x = int16_t(rect.x - d);
        rect.width = uint16_t(std::max(0, int32_t(rect.width) + 2 * d));
    }
    SetRect(rect);
}

bool ZtScrollbar::FormatPosition(double value, ZtStringRef& r_text) const
{
    return ZtUtilFormatRealAsString(value, m_format_width, m_format_max_decimals, m_format_min_decimals, r_text);
}

void ZtScrollbar::MoveThumb(double value, ZtNameRef message)
{
    double extent = std::fabs(m_end_value - m_start_value);
    // The trimmed size is stored, so a thumb larger than the range stays cut down after the move.
    if (m_thumb_size > extent) m_thumb_size = extent;
    // A plain scrollbar's position is the thumb's near edge, so it stops one thumb length short of
    // the end: 65535 - 8192 = 57343 with the default values. A scale or progress bar can reach the
    // end itself.
    double length = IsPlain() ? m_thumb_size : 0;
    if (m_end_value > m_start_value) {
        if (value < m_start_value)
            value = m_start_value;
        else if (value > m_end_value - length)
            value = m_end_value - length;
    } else {
        // The range descends or is empty. From 100 to 0 with a plain thumb of 10, values are held
        // between 10 and 100. When start equals end, the thumb length is already 0 and the value
        // becomes the start.
        if (value > m_start_value)
            value = m_start_value;
        else if (value < m_end_value + length)
            value = m_end_value + length;
    }
    bool changed = value != m_thumb_position;
    m_thumb_position = value;
    if (changed) MarkChanged();
    bool arrow_held =
        g_scrollbarPressMode == kZtScrollbarPressLineDec || g_scrollbarPressMode == kZtScrollbarPressLineInc;
    // A held arrow goes on sending its message at the end of the range, where the value no longer
    // changes. A closed or hidden scrollbar stores the value without a message or redraw.
    if ((changed || arrow_held) && GetOpenCount() != 0 && (IsVisible(false) || ShowsInvisibles())) {
        if (changed) Redraw();
        ZtStringRef text = nullptr;
        if (FormatPosition(value, text)) {
            uint32_t status = MessageWithString(message, text);
            if ((status == kStatusPassed || status == kStatusNotHandled) &&
                !ZtNameIsEqualToCaseless(message, g_nameScrollbarDrag))
                MessageWithString(g_nameScrollbarDrag, text);
            ZtValueRelease(text);
        }
    }
    // Stands outside the test above, so the linked control reads its scrollbars even when the
    // value did not change or the scrollbar is closed.
    if (m_linked_control != nullptr) m_linked_control->ReadScrollbars();
}

bool ZtScrollbar::IsInactive() const
{
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) return true;
    // Exact equality works on these doubles because MoveThumb trims an oversized thumb to the
    // result of this same expression.
    return g_lookAndFeel != 2 && IsPlain() && m_thumb_size == std::fabs(m_end_value - m_start_value);
}

void ZtScrollbar::Redraw()
{
    if (!m_embedded) {
        LayerRedrawAll();
        return;
    }
    ZtObject* owner = GetOwner();
    // The type test guards the static_cast below, which checks nothing itself.
    if (GetOpenCount() == 0 || owner == nullptr || owner->GetType() < kZtChunkTypeGroup) return;
    static_cast<ZtControl*>(owner)->LayerInvalidateTiles(GetRect());
    ZtStack* stack = GetStack();
    if (stack != nullptr) stack->InvalidateViewRect(GetRect());
}

void ZtScrollbar::RedrawPart(uint32_t)
{
    // The part is ignored and the whole scrollbar is redrawn.
    Redraw();
}

void ZtScrollbar::ResetRange()
{
    m_start_value = 0;
    m_end_value = 65535;
    ChangeFlags(kZtScrollbarFlagCustomRange, false);
    ZtValueRelease(m_start_text);
    ZtValueRelease(m_end_text);
    // Null stands for an empty text in the getters, and it keeps the destructor from releasing the
    // old strings again.
    m_start_text = m_end_text = nullptr;
}

double ZtScrollbar::Directed(double magnitude) const
{
    // Dropping the sign first makes the result depend on the range alone: in a range from 100 to
    // 0, both 5 and -5 give -5.
    magnitude = std::fabs(magnitude);
    return m_end_value > m_start_value ? magnitude : -magnitude;
}

void ZtScrollbar::ComputeBarExtent()
{
    ZtRectangle rect = GetRect();
    bool horizontal = rect.width > rect.height;
    uint32_t flags = GetFlags();
    if ((flags & kZtScrollbarFlagShowValue) == 0) {
        // Without a value label the bar fills the short side.
        m_bar_extent = horizontal ? rect.height : rect.width;
        return;
    }
    if (horizontal) {
        if (g_lookAndFeel == 2 && IsScale()) {
            // The label takes one text height off the bar; GetBarRect then places the bar below
            // it.
            int32_t height = int32_t(rect.height) - int32_t(GetEffectiveTextHeight());
            m_bar_extent = uint16_t(std::max(0, height));
        } else {
            m_bar_extent = rect.height;
        }
        return;
    }
    // A vertical scale with a label beside it: the bar keeps what the widest value leaves.
    uint32_t n = std::max<uint32_t>(m_format_width, 1);
    n = std::max(n, ZtStringGetLength(GetStartText()));
    uint32_t end_length = ZtStringGetLength(GetEndText());
    // An empty end text counts as five characters, the length of the default end 65535.
    n = std::max(n, end_length == 0 ? 5u : end_length);
    ZtFont* font = GetFontCopy();
    int32_t zero = font != nullptr ? ZtFontMeasureText(font, ZtSTR("0"), ZtGAffineTransformMakeIdentity()) : 0;
    if (font != nullptr) ZtFontRelease(font);
    int64_t w = int64_t(zero) * n;
    // At least 1, because the next line divides by it.
    int64_t width = std::max<int64_t>(rect.width, 1);
    // The bar gives up the label's width and then the same share of what is left. With width 100,
    // a zero 8 wide and n 5, w is 40, and 100 - 40 - 60 * 40 / 100 leaves 36.
    int64_t extent = width - w - (width - w) * w / width;
    m_bar_extent = uint16_t(std::clamp<int64_t>(extent, 0, 65535));
}

ZtRectangle ZtScrollbar::GetBarRect() const
{
    ZtRectangle rect = GetRect();
    if ((GetFlags() & kZtScrollbarFlagShowValue) == 0) return rect;
    if (rect.width > rect.height) {
        if (g_lookAndFeel == 2) {
            // Keeps the bottom edge in place: y 10, height 40 and extent 26 give a bar from y 24
            // to 50. For a bar that is not a scale the extent is the full height, so nothing
            // moves.
            rect.y = int16_t(rect.y + rect.height - m_bar_extent);
            rect.height = m_bar_extent;
        }
    } else {
        rect.width = m_bar_extent;
    }
    return rect;
}

void ZtScrollbar::ValuesChanged()
{
    ChangeFlags(kZtScrollbarFlagValuesPresent, true);
    // A closed scrollbar can stop here, since Open computes the extent.
    if (GetOpenCount() == 0) return;
    ComputeBarExtent();
    Redraw();
}

// The owner becomes the linked control too, so it hears of each MoveThumb and of the scrollbar's
// destruction. The disabled flag is copied once; a later change on the owner has to be passed on
// separately.
void ZtScrollbarAdopt(ZtScrollbar* scrollbar, ZtControl* owner)
{
    scrollbar->SetOwner(owner);
    scrollbar->ChangeFlags(kZtObjectFlagDisabled, (owner->GetFlags() & kZtObjectFlagDisabled) != 0);
    scrollbar->SetEmbedded(true);
    scrollbar->SetLinkedControl(owner);
}

ZtScrollbar* ZtScrollbarMakeEmbedded(ZtControl* owner)
{
    ZtScrollbar* scrollbar = g_templateScrollbar != nullptr ? new (std::nothrow) ZtScrollbar(*g_templateScrollbar)
                                                            : new (std::nothrow) ZtScrollbar;
    if (scrollbar == nullptr) return nullptr;
    // The plain constructor turns traversal on, so it is switched off here whichever way the
    // scrollbar was made.
    scrollbar->ChangeFlags(kZtObjectFlagTraversal, false);
    scrollbar->ChangeFlags(kZtScrollbarFlagThreeD, (owner->GetFlags() & kZtScrollbarFlagThreeD) != 0);
    ZtScrollbarAdopt(scrollbar, owner);
    return scrollbar;
}
