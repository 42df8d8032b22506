// A group's own scrollbars (made and deleted with their flags by the control base): placed inside
// the border at the right and bottom edges, set from the content and the area, and read back after
// every move.

#include <algorithm>
#include <cmath>

#include "engine/controls/scrollbar.h"
#include "engine/objects/group.h"

// Places the group's scrollbars and keeps them and the scroll position in step, in both
// directions. Layout sets their rectangles and then passes on to ResetScrollbars, which pushes
// scroll, area and content size into them; ReadScrollbars goes the other way and turns thumb
// positions into scrolling. Both pointers may be null, and each path checks them separately.
void ZtGroup::LayoutScrollbars()
{
    ZtRectangle rect = GetRect();
    int32_t border = (GetFlags() & kZtControlFlagShowBorder) != 0 ? GetBorderWidth() : 0;
    int32_t width = m_scrollbar_width;
    int32_t left = rect.x + border, top = rect.y + border;
    int32_t right = rect.x + int32_t(rect.width) - border, bottom = rect.y + int32_t(rect.height) - border;
    // In a group smaller than its borders and scrollbars the differences go negative; they become
    // 0 instead of wrapping to a huge unsigned size.
    auto size = [](int32_t value) { return uint16_t(std::clamp(value, 0, 65535)); };
    if (m_vscrollbar != nullptr) {
        // With both scrollbars shown, each stops short of the shared corner. A group 80 high with
        // border 2 and thickness 16 gives a vertical scrollbar of 76 - 16 = 60.
        int32_t height = bottom - top - (m_hscrollbar != nullptr ? width : 0);
        m_vscrollbar->SetRect({int16_t(right - width), int16_t(top), size(width), size(height)});
    }
    if (m_hscrollbar != nullptr) {
        int32_t length = right - left - (m_vscrollbar != nullptr ? width : 0);
        m_hscrollbar->SetRect({int16_t(left), int16_t(bottom - width), size(length), size(width)});
    }
    ResetScrollbars(false);
}

void ZtGroup::ResetScrollbars(bool)
{
    ZtRectangle area = GetContentArea();
    double line = GetEffectiveTextHeight();
    if (m_hscrollbar != nullptr) {
        // The extent is never less than the visible area: content 50 wide in an area of 100 is
        // given as 100.
        double content = std::max<double>(m_content_rect.width, area.width);
        m_hscrollbar->SetScrollValues(m_hscroll, area.width, line, content);
        m_hscrollbar->Redraw();
    }
    if (m_vscrollbar != nullptr) {
        double content = std::max<double>(m_content_rect.height, area.height);
        m_vscrollbar->SetScrollValues(m_vscroll, area.height, line, content);
        m_vscrollbar->Redraw();
    }
}

void ZtGroup::ReadScrollbars()
{
    // Marks that the scrolling below comes from the scrollbars themselves; it must be cleared
    // again on every way out.
    m_reading_scrollbars = true;
    if (m_hscrollbar != nullptr) {
        int32_t target = int32_t(std::trunc(m_hscrollbar->GetThumbPosition()));
        // SetHScroll takes a distance, not a position: at scroll 30 a thumb at 45.7 gives target
        // 45 and a move of 15. An unmoved thumb causes no call.
        if (target != m_hscroll) SetHScroll(target - m_hscroll, true);
    }
    if (m_vscrollbar != nullptr) {
        int32_t target = int32_t(std::trunc(m_vscrollbar->GetThumbPosition()));
        if (target != m_vscroll) SetVScroll(target - m_vscroll, true);
    }
    m_reading_scrollbars = false;
}

// Only forgets the pointer; the scrollbar is not deleted here.
void ZtGroup::DetachScrollbar(ZtScrollbar* scrollbar)
{
    if (m_hscrollbar == scrollbar) m_hscrollbar = nullptr;
    if (m_vscrollbar == scrollbar) m_vscrollbar = nullptr;
}

ZtScrollbar* ZtGroup::ScrollbarAt(int32_t x, int32_t y) const
{
    for (ZtScrollbar* scrollbar : {m_vscrollbar, m_hscrollbar}) {
        if (scrollbar == nullptr) continue;
        ZtRectangle r = scrollbar->GetRect();
        // Right and bottom edges are outside, so a scrollbar at x 92 that is 16 wide is hit from
        // 92 to 107.
        if (x >= r.x && y >= r.y && x < r.x + int32_t(r.width) && y < r.y + int32_t(r.height)) return scrollbar;
    }
    return nullptr;
}
