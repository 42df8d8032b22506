// Field layout and scrolling: the text rectangle inside the border, shadow and scrollbars, the text
// metrics every layout refreshes, the scroll offsets with their limits, and the embedded scrollbars'
// places and values.

#include <algorithm>

#include "engine/controls/scrollbar.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/font.h"
#include "engine/objects/undo_list.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"

namespace {

// Values that g_lookAndFeel is compared with; they affect the scrollbar border and the room kept
// for the focus frame.
enum : uint16_t
{
    kLookWindows95 = 5,
    kLookMacintosh = 4,
};

// Turns the ring into a walk that ends with null, so the loops here also cope with a field that
// has no paragraphs.
ZtParagraph* NextShown(ZtParagraph* paragraph, ZtParagraph* first)
{
    auto* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next != first ? next : nullptr;
}

} // namespace

void ZtField::Open()
{
    // Read before the base class opens the field, because the open count is what tells a first
    // open from a later one.
    bool first = GetOpenCount() == 0;
    ZtControl::Open();
    // The embedded scrollbars open with the field; made while it was closed, they are placed at
    // its first open.
    for (ZtControl* scrollbar : {m_hscrollbar, m_vscrollbar})
        if (scrollbar != nullptr) scrollbar->Open();
    if (first && (m_hscrollbar != nullptr || m_vscrollbar != nullptr)) LayoutScrollbars();
    // The card being opened shows its own text; one text serves every card with sharedText. A
    // second open comes from a card that shows the field too, opened before the old one closes.
    const bool shared = (GetFlags() & kZtFieldFlagSharedText) != 0;
    // Id 0 stands for the shared text. A field without shared text and without a current card also
    // gets 0, so the test below keeps it from switching text.
    const uint32_t card_id = shared ? 0 : CurrentCardId();
    // This must come before ShowCardText: the offsets still belong to the text on show, and
    // afterwards they would be kept for the wrong card.
    if (!first) StoreCardScroll();
    const bool changed = (shared || card_id != 0) && ShowCardText(card_id);
    if (changed) {
        // The found range is a pair of indexes into the old text and would point at unrelated
        // characters in the new one.
        if (g_foundField == this) ClearFound();
        // The undo records of the text put away do not apply to the text shown.
        if (g_undoList != nullptr) g_undoList->FreeObject(this);
        ResetCursor();
    }
    if (first || changed) {
        // Layout comes before the scroll is restored, since the text size it measures sets how far
        // the field may scroll.
        Recompute(true);
        // Each card's text opens where it was scrolled to on that card.
        RestoreCardScroll();
    }
    if (changed) LayerRedrawAll();
}

bool ZtField::RecomputeFonts(ZtFont* owner_font, bool force)
{
    if (!ZtControl::RecomputeFonts(owner_font, force)) return false;
    // The text of the other cards resolves its fonts when it is shown.
    bool changed = false;
    ZtFont* font = GetTextFont();
    ZtParagraph* first = GetParagraphsForCard(0);
    // The loop does not stop at the first change, because each paragraph has to take up the new
    // font.
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextShown(paragraph, first))
        if (paragraph->RecomputeFonts(font)) changed = true;
    return changed;
}

// Asks every paragraph, even after one has answered yes, so that all of them hear about the image.
// A closed field reports the use but skips the layout, which its first open does.
bool ZtField::NotifyImageChanged(ZtImage* image, bool forget)
{
    bool used = false;
    ZtParagraph* first = GetParagraphsForCard(0);
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextShown(paragraph, first))
        if (paragraph->NotifyImageChanged(image, forget)) used = true;
    if (!used) return false;
    if (GetOpenCount() != 0) {
        Recompute(true);
        LayerRedrawAll();
    }
    return true;
}

void ZtField::OnParentPropertyChanged()
{
    Recompute(false);
}

// Resolves the font on demand. GetFontCopy is called for that effect and its extra reference is
// released at once, so the caller gets a font it must not release.
ZtFont* ZtField::GetTextFont()
{
    if (GetFont() == nullptr) ZtFontRelease(GetFontCopy());
    return GetFont();
}

// The area inside the border, less the shadow and the scrollbars. A bar takes one pixel less than
// its width because it overlaps the border by one. A field 200 by 100 with border 2 and a vertical
// bar of 16 gives 196 - 15 = 181 by 96.
ZtRectangle ZtField::GetTextRect()
{
    ZtRectangle rect = GetRect();
    int32_t border = GetBorderWidth();
    int32_t x = rect.x + border, y = rect.y + border;
    int32_t width = int32_t(rect.width) - 2 * border, height = int32_t(rect.height) - 2 * border;
    int32_t shadow = GetShadowOffset();
    // A shadow as large as the field in either direction is ignored, as it would leave no text
    // area.
    if ((GetFlags() & kZtFieldFlagShadow) != 0 && shadow < int32_t(rect.width) && shadow < int32_t(rect.height)) {
        width -= shadow;
        height -= shadow;
    }
    if (m_hscrollbar != nullptr && height > m_scrollbar_width) height -= int32_t(m_hscrollbar->GetRect().height) - 1;
    if (m_vscrollbar != nullptr && width > m_scrollbar_width) width -= int32_t(m_vscrollbar->GetRect().width) - 1;
    // Negative sizes become 0 before the unsigned conversion, which would otherwise turn them into
    // very large ones.
    return ZtRectangle{int16_t(x), int16_t(y), uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0))};
}

// With a border shown, the width gains 4 and loses both borders, so a border of 2 changes nothing:
// 200 wide with a bar of 16 gives 184. Sizes outside 1 to 65534 give 0, which callers must expect.
uint32_t ZtField::GetPageWidth()
{
    int32_t width = GetRect().width;
    if ((GetFlags() & kZtFieldFlagShowBorder) != 0 && GetBorderWidth() != 0) width += 4 - 2 * GetBorderWidth();
    if ((GetFlags() & kZtFieldFlagShadow) != 0) width -= GetShadowOffset();
    if (m_vscrollbar != nullptr) width -= m_vscrollbar->GetRect().width;
    return width >= 1 && width <= 65534 ? uint32_t(width) : 0;
}

// Unlike the width, the height loses the border whether or not it is shown: 100 high with border 2
// gives 96.
uint32_t ZtField::GetPageHeight()
{
    int32_t height = int32_t(GetRect().height) - 2 * GetBorderWidth();
    if ((GetFlags() & kZtFieldFlagShadow) != 0) height -= GetShadowOffset();
    if (m_hscrollbar != nullptr) height -= m_hscrollbar->GetRect().height;
    return height >= 1 && height <= 65534 ? uint32_t(height) : 0;
}

int32_t ZtField::GetWrapWidth()
{
    // At least 1, so layout gets a positive width even when the margins use up the page.
    return std::max(int32_t(GetPageWidth()) - GetLeftMargin() - GetRightMargin(), 1);
}

// Lays out the paragraphs, then derives in turn the line metrics, the total height, the scrollbar
// values, the top paragraph and the caret. Later steps read what earlier ones set, so the order
// matters. A closed field is skipped, as its first open lays it out.
void ZtField::Recompute(bool reset)
{
    if (GetOpenCount() == 0) return;
    // The metrics are maximums over the paragraphs and must start from 0, or text that has become
    // narrower would keep the old width.
    m_text_width = 0;
    m_ascent = m_descent = 0;
    ZtParagraph* first = GetParagraphsForCard(0);
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextShown(paragraph, first)) {
        // The owner is set before Layout, so the paragraph belongs to this field while it is
        // measured.
        paragraph->SetOwner(this);
        paragraph->Layout(reset, false);
        uint32_t width, ascent, descent;
        paragraph->GetLineMetrics(width, ascent, descent);
        m_text_width = std::max(m_text_width, width);
        m_ascent = uint16_t(std::max<uint32_t>(m_ascent, ascent));
        m_descent = uint16_t(std::max<uint32_t>(m_descent, descent));
    }
    if ((GetFlags() & kZtFieldFlagFixedLineHeight) != 0) {
        // Decided before the heights are added up, because GetHeightFor depends on it; 0 lets
        // lines have their own heights. The ascent takes what the descent leaves: 20 with a
        // descent of 4 gives 16.
        m_fixed_line_height = GetEffectiveTextHeight();
        m_ascent = uint16_t(m_fixed_line_height > m_descent ? m_fixed_line_height - m_descent : 0);
    } else {
        m_fixed_line_height = 0;
    }
    m_text_height = 0;
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextShown(paragraph, first))
        m_text_height += paragraph->GetHeightFor(m_fixed_line_height);
    ResetScrollbars(false);
    // Point lookups start at the cached top paragraph, so it has to be found again once the
    // heights have changed.
    UpdateTopParagraph();
    if (g_clickField == this) g_clickField = nullptr;
    if (g_caretField == this) PlaceCaret(false, false);
}

void ZtField::UpdateTopParagraph()
{
    // The first paragraph whose bottom lies below the top of the visible text.
    ZtParagraph* first = GetParagraphsForCard(0);
    // With a margin of 8, a scroll of 50 and paragraphs 20 high, the tops are -42, -22 and -2. The
    // third is the first with its bottom, 18, below 0, so it is stored with top -2. If none
    // reaches that far, the last one stays; without paragraphs the pointer is null.
    int32_t top = GetTopMargin() - m_vscroll;
    m_top_paragraph = first;
    m_top_paragraph_top = top;
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextShown(paragraph, first)) {
        m_top_paragraph = paragraph;
        m_top_paragraph_top = top;
        int32_t bottom = top + int32_t(paragraph->GetHeightFor(m_fixed_line_height));
        if (bottom > 0) break;
        top = bottom;
    }
}

ZtParagraph* ZtField::GetTopParagraph(int32_t& r_top) const
{
    r_top = m_top_paragraph_top;
    return m_top_paragraph;
}

// The room that scrolling is measured against: the text rectangle adjusted for the border.
ZtRectangle ZtField::GetVisibleTextRect(bool vertical)
{
    ZtRectangle rect = GetTextRect();
    int32_t x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    uint32_t flags = GetFlags();
    if (GetBorderWidth() == 0) {
        width -= 1;
        height -= 1;
    } else if (GetBorderWidth() > 1 && (flags & kZtFieldFlagShowBorder) == 0) {
        // Grows by 2 on each side, except on the side a scrollbar occupies: there the size grows
        // by 2 and not 4.
        x -= 2;
        y -= 2;
        width += m_vscrollbar != nullptr ? 2 : 4;
        height += m_hscrollbar != nullptr ? 2 : 4;
    }
    // The focused Macintosh look gives up one pixel on each side, and only for vertical
    // measurements.
    if (vertical && g_lookAndFeel == kLookMacintosh && (GetState() & kZtControlStateFocused) != 0) {
        x += 1;
        y += 1;
        width -= 2;
        height -= 2;
    }
    return ZtRectangle{int16_t(x), int16_t(y), uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0))};
}

// Adds delta to one offset, holds the result to its limits and returns true when nothing moved.
// With text 500 high, margins of 8 and 200 visible, the limit is 504 and the largest offset 304. A
// delta of 0 is useful too: it pulls an offset back into range after the text or the field has
// changed size.
bool ZtField::Scroll(int32_t delta, bool vertical, bool redraw)
{
    // A reference, so the code below serves both directions and writes straight to the member.
    int32_t& scroll = vertical ? m_vscroll : m_hscroll;
    ZtRectangle visible = GetVisibleTextRect(vertical);
    int64_t limit = vertical ? int64_t(m_text_height) + GetTopMargin() + GetBottomMargin() - 12
                             : int64_t(m_text_width) + GetLeftMargin() + GetRightMargin() - 4;
    int64_t room = vertical ? visible.height : visible.width;
    // The sum is taken in 64 bits, so a large delta is limited instead of overflowing.
    int64_t wanted = int64_t(scroll) + delta;
    // Text that fits in the visible room goes back to 0, whatever was asked for.
    if (wanted < 0 || limit < room)
        wanted = 0;
    else if (wanted > limit - room)
        wanted = limit - room;
    int32_t old = scroll;
    if (wanted == old) return true;
    // The new offset is stored before the top paragraph, the caret and the message, as these
    // depend on it.
    scroll = int32_t(wanted);
    if (vertical) m_top_paragraph_top -= scroll - old;
    if (vertical) UpdateTopParagraph();
    // The caret on screen moves with the text it stands in.
    if (g_caretField == this) PlaceCaret(false, false);
    if (GetOpenCount() != 0) {
        if (redraw) LayerRedrawContent();
        MarkChanged();
        MessageWithNumber(g_nameScrollbarDrag, scroll);
    }
    return false;
}

bool ZtField::SetHScroll(int32_t delta, bool redraw)
{
    return Scroll(delta, false, redraw);
}

bool ZtField::SetVScroll(int32_t delta, bool redraw)
{
    return Scroll(delta, true, redraw);
}

// Passes the offsets on to the bars. thumb_only moves just the thumb, which is enough after a
// scroll; a new layout also needs the range and the thumb size.
void ZtField::ResetScrollbars(bool thumb_only)
{
    if (m_hscrollbar == nullptr && m_vscrollbar == nullptr) return;
    ZtRectangle visible = GetTextRect();
    double line = GetEffectiveTextHeight();
    if (auto* scrollbar = static_cast<ZtScrollbar*>(m_hscrollbar); scrollbar != nullptr) {
        // Scrolling by 0 brings the offset back within its limits before it is handed to the bar.
        SetHScroll(0, true);
        int32_t end = std::max(int32_t(m_text_width) + GetLeftMargin() + GetRightMargin() - 8, 0);
        if (thumb_only)
            scrollbar->SetThumbPosition(end < visible.width ? 0 : m_hscroll);
        else if (end < visible.width)
            scrollbar->SetScrollValues(0, end, 0, end);
        else
            scrollbar->SetScrollValues(m_hscroll, visible.width, line, end);
    }
    if (auto* scrollbar = static_cast<ZtScrollbar*>(m_vscrollbar); scrollbar != nullptr) {
        // When the text fits, the thumb position is 0 and its size equals the whole range, so
        // there is nothing to drag to.
        SetVScroll(0, true);
        int32_t end = std::max(int32_t(m_text_height) + GetTopMargin() + GetBottomMargin() - 12, 0);
        if (thumb_only)
            scrollbar->SetThumbPosition(end <= visible.height ? 0 : m_vscroll);
        else if (end <= visible.height)
            scrollbar->SetScrollValues(0, end, 0, end);
        else
            scrollbar->SetScrollValues(m_vscroll, visible.height, line, end);
    }
}

void ZtField::LayoutScrollbars()
{
    ZtRectangle rect = GetRect();
    // One pixel less than the border, so a bar lies over the border's innermost pixel.
    int32_t inset = GetBorderWidth() != 0 ? GetBorderWidth() - 1 : 0;
    int32_t left = rect.x + inset, top = rect.y + inset;
    int32_t right = rect.x + int32_t(rect.width) - inset, bottom = rect.y + int32_t(rect.height) - inset;
    int32_t shadow = (GetFlags() & kZtFieldFlagShadow) != 0 ? GetShadowOffset() : 0;
    uint8_t bar_border = g_lookAndFeel == kLookWindows95 ? 0 : 2;
    // Takes over a bar's own thickness, but just for a switch between 16 and 20; other widths stay
    // as they are.
    auto adopt = [&](uint16_t thickness) {
        if ((m_scrollbar_width == 20 || m_scrollbar_width == 16) && (thickness == 20 || thickness == 16))
            m_scrollbar_width = thickness;
    };
    if (auto* scrollbar = static_cast<ZtScrollbar*>(m_hscrollbar); scrollbar != nullptr) {
        scrollbar->SetBorderWidthKeepingSize(bar_border);
        adopt(scrollbar->GetRect().height);
        int32_t x = left, width = right - left, y = bottom - m_scrollbar_width;
        if (shadow > 0)
            y -= shadow;
        else
            x -= -shadow;
        width = std::max(width - std::abs(shadow), 0);
        // Leaves the corner to the vertical bar with one pixel of overlap. In a field 200 wide
        // with border 2 and bars of 16, the width is 198 - 15 = 183.
        if (m_vscrollbar != nullptr) width = std::max(width - (m_scrollbar_width - 1), 0);
        scrollbar->ChangeRect(ZtRectangle{int16_t(x), int16_t(y), uint16_t(width), m_scrollbar_width});
    }
    if (auto* scrollbar = static_cast<ZtScrollbar*>(m_vscrollbar); scrollbar != nullptr) {
        scrollbar->SetBorderWidthKeepingSize(bar_border);
        adopt(scrollbar->GetRect().width);
        int32_t x = right - m_scrollbar_width, y = top, height = bottom - top;
        if (shadow > 0)
            x -= shadow;
        else
            y -= -shadow;
        height = std::max(height - std::abs(shadow), 0);
        if (m_hscrollbar != nullptr) height = std::max(height - (m_scrollbar_width - 1), 0);
        scrollbar->ChangeRect(ZtRectangle{int16_t(x), int16_t(y), m_scrollbar_width, uint16_t(height)});
    }
    // New places change the visible size, so the ranges and thumbs are set again in full.
    ResetScrollbars(false);
}

// The opposite of ResetScrollbars: the thumbs give the offsets. Scrolling takes a distance, so a
// thumb at 120 with the field at 100 becomes 20.
void ZtField::ReadScrollbars()
{
    if (auto* scrollbar = static_cast<ZtScrollbar*>(m_hscrollbar); scrollbar != nullptr)
        SetHScroll(int32_t(scrollbar->GetThumbPosition()) - m_hscroll, true);
    if (auto* scrollbar = static_cast<ZtScrollbar*>(m_vscrollbar); scrollbar != nullptr)
        SetVScroll(int32_t(scrollbar->GetThumbPosition()) - m_vscroll, true);
}

void ZtField::SetRect(ZtRectangle rect)
{
    // Read before the base class stores the new rectangle, or the width would never seem to
    // change.
    uint16_t old_width = GetRect().width;
    ZtControl::SetRect(rect);
    // The bars are placed before the text is laid out, because the page width depends on the
    // vertical bar's width.
    if (m_hscrollbar != nullptr || m_vscrollbar != nullptr) LayoutScrollbars();
    // Line wrapping depends on the width, so a change of height alone needs no new layout and just
    // places the caret again.
    if (rect.width != old_width)
        Recompute(true);
    else if (g_caretField == this)
        PlaceCaret(false, false);
    if ((GetState() & kZtControlStateResizing) != 0) m_recompute_at_draw = true;
}

// The field width that would suit the text: text and margins plus whatever the page width leaves
// out of the rectangle. Text of 150, margins of 8, a field of 200 and a page of 184 give 182. A
// closed field gives 0, as its metrics are not kept up to date.
int32_t ZtField::GetFormattedWidth()
{
    if (GetOpenCount() == 0) return 0;
    int32_t width = int32_t(m_text_width) + GetLeftMargin() + GetRightMargin() + GetRect().width -
                    int32_t(GetPageWidth());
    // With wrapping on, the vertical bar's width is taken off again: with a bar of 16, the 182
    // becomes 166.
    if (m_vscrollbar != nullptr && (GetFlags() & kZtFieldFlagDontWrap) == 0) width -= m_vscrollbar->GetRect().width;
    return width;
}

int32_t ZtField::GetFormattedHeight()
{
    if (GetOpenCount() == 0) return 0;
    // The 12 is the same allowance the vertical scroll limit takes off. Text of 500, margins of 8,
    // a field of 100 and a page of 96 give 508.
    return int32_t(m_text_height) + GetTopMargin() + GetBottomMargin() + GetRect().height -
           int32_t(GetPageHeight()) - 12;
}
