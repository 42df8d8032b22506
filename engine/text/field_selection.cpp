// Where a field's caret and selection live: the caret paragraph and the run of paragraphs that hold
// the selection, mouse gestures that make a selection (hilited lines in a list field), reading and
// setting the selection as a field-wide range, and showing the caret scrolled into view.

#include <algorithm>
#include <string>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "platform/win32/include/zt_win32_clipboard.h"

// The field whose caret was last placed. It can stay set while `g_caretShown` is false, when the
// caret is scrolled out of sight or may not be drawn; HideCaret clears both.
ZtField* g_caretField = nullptr;
bool g_caretShown = false;
// The main caret, then the second one for text of mixed direction, which is all zero when there is
// none. Both are in the coordinates of the card window, clipped to the text area.
ZtRectangle g_caretRects[2] = {};
// The caret's column in the paragraph's own coordinates, without scroll or margins. Callers of
// PlaceCaret choose whether a move updates it.
int32_t g_caretX = 0;
ZtFieldGesture g_fieldGesture = {false, false, false, true};
ZtFieldComposition g_fieldComposition = {};

void ZtFieldResetGesture()
{
    // The state between gestures. StartMouseSelection doesn't clear `extend` itself, so a gesture
    // that ended without this reset would make the next plain click extend the selection.
    g_fieldGesture = ZtFieldGesture{false, false, false, true};
}

namespace {

enum : uint16_t
{
    // The two modifiers are tested as bits; the looks below them are plain values compared for
    // equality.
    kModifierShift = 1,
    kModifierControl = 2,
    kLookMacintosh = 4,
    kLookWindows95 = 5,
};

// The screen's feature that says it has a selection clipboard.
constexpr uint32_t kScreenFeatureSelectionClipboard = 5;
// The standard cursors of the text: the arrow (over a selection, which can be dragged) and the I-beam.
constexpr uint32_t kCursorArrow = 1;
constexpr uint32_t kCursorIBeam = 9;

ZtParagraph* NextParagraph(ZtParagraph* paragraph)
{
    // Paragraphs form a ring: after the last comes the first. Loops therefore end on reaching
    // their start again, not on null.
    return static_cast<ZtParagraph*>(paragraph->Next());
}

uint32_t LengthOf(ZtParagraph* paragraph)
{
    // Counts string units without the paragraph break. Field-wide indexes add 1 for each break,
    // which is where the `+ 1` throughout this code comes from.
    return ZtStringGetLength(paragraph->GetText());
}

bool IsHilited(ZtParagraph* paragraph)
{
    // The marks must run past both ends, so selecting all the characters of a line is not enough
    // by itself.
    return paragraph->IsSelectedFromStart() && paragraph->IsSelectedThroughEnd();
}

// The anchor of a mouse or shift gesture: the field-wide range it extends from (a word with a
// double click), kept from the press to the release.
struct Anchor
{
    // Only compared with the current field and not followed, so an anchor left by another field is
    // simply ignored. List fields store the start of a line in `start` and leave `end` at 0.
    ZtField* field;
    uint32_t start;
    uint32_t end;
};
Anchor s_anchor = {nullptr, 0, 0};

} // namespace

// ---- The paragraphs that hold the caret and the selection.

void ZtField::CheckSelectionParagraphs()
{
    // Card id 0 asks for the text on display. Members that point into it are compared with its
    // paragraphs before they are followed, because the paragraphs they name may be gone.
    ZtParagraph* ring = GetParagraphsForCard(0);
    bool focused = false, first = false, last = false;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        focused = focused || paragraph == m_focused_paragraph;
        first = first || paragraph == m_first_hilited;
        last = last || paragraph == m_last_hilited;
        paragraph = NextParagraph(paragraph);
        if (paragraph == ring) break;
    }
    // Edits and new text replace paragraphs: a pointer that no longer names one of the text shown
    // starts over at the first paragraph.
    if (!focused) m_focused_paragraph = ring;
    // The run needs both ends, so losing one drops both.
    if (!first || !last) m_first_hilited = m_last_hilited = nullptr;
    // Text may have become shorter since the caret was set; it is moved back to the end of the
    // paragraph.
    if (m_focused_paragraph != nullptr && m_focused_paragraph->GetCaret() > LengthOf(m_focused_paragraph))
        m_focused_paragraph->SetCaret(LengthOf(m_focused_paragraph));
}

ZtParagraph* ZtField::GetFocusedParagraph()
{
    CheckSelectionParagraphs();
    return m_focused_paragraph;
}

ZtParagraph* ZtField::GetFirstHilitedParagraph()
{
    CheckSelectionParagraphs();
    return m_first_hilited;
}

ZtParagraph* ZtField::GetLastHilitedParagraph()
{
    CheckSelectionParagraphs();
    return m_last_hilited;
}

// Adds the length and break of each paragraph before the target. With "abc", "de" and "f", the
// third starts at 4 + 3 = 7. A target that isn't in the ring gives the sum over all of them, here
// 9, so callers check their pointers first.
uint32_t ZtField::GetParagraphStart(ZtParagraph* target)
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    uint32_t start = 0;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr && paragraph != target;) {
        start += LengthOf(paragraph) + 1;
        paragraph = NextParagraph(paragraph);
        if (paragraph == ring) break;
    }
    return start;
}

int32_t ZtField::GetParagraphOffset(ZtParagraph* paragraph)
{
    // The paragraph's top measured from the text origin, with the vertical scroll already taken
    // off. ShowCaretRect adds the field's own position to it.
    return GetTopMargin() - m_vscroll + GetParagraphTop(paragraph);
}

bool ZtField::HasTextSelection()
{
    CheckSelectionParagraphs();
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (ring == nullptr) return false;
    // In a list field a single hilited line anywhere is a selection; the first and last pointers
    // don't matter.
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) {
        for (ZtParagraph* paragraph = ring;;) {
            if (IsHilited(paragraph)) return true;
            paragraph = NextParagraph(paragraph);
            if (paragraph == ring) return false;
        }
    }
    // Different ends mean that at least one paragraph break is selected, even if neither end has a
    // selected character.
    if (m_first_hilited != nullptr && m_first_hilited != m_last_hilited) return true;
    if (m_first_hilited != nullptr && m_first_hilited->HasSelection()) return true;
    // A selection can also stand in the caret paragraph alone, with no run recorded.
    return m_focused_paragraph != nullptr && m_focused_paragraph->HasSelection();
}

void ZtField::ClearParagraphSelections()
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        // The origin is tested too: a paragraph can hold the start point of a selection that is
        // still empty.
        if (paragraph->HasSelection() || paragraph->GetSelectionOrigin() != ZtParagraph::kNoSelection)
            paragraph->SetSelection(ZtParagraph::kNoSelection, ZtParagraph::kNoSelection, false, false);
        paragraph = NextParagraph(paragraph);
        if (paragraph == ring) break;
    }
}

// Sets the marks of every paragraph the range touches and the three pointers. A range given
// backwards, as in (9, 4), selects 4 to 9 and puts the caret at 4.
void ZtField::StoreSelection(uint32_t start, uint32_t end)
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (ring == nullptr) return;
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    // Hilited lines of a list are left alone here, so SelectRange clears them before it calls
    // this.
    if (!list) ClearParagraphSelections();
    bool caret_at_start = end < start;
    if (caret_at_start) std::swap(start, end);
    int64_t from = start, to = end;
    uint32_t number = 0;
    // Turns `from` and `to` into indexes relative to the paragraph it finds. `to` may lie beyond
    // that paragraph's end, and the loop carries it over to the next ones.
    ZtParagraph* first = ZtFieldFindParagraphAtIndex(ring, from, to, number);
    ZtParagraph* paragraph = first;
    ZtParagraph* last = first;
    while (true) {
        int64_t length = LengthOf(paragraph);
        // With "abc", "de" and a range of 1 to 5, the first paragraph gets 1 to 3 and runs on past
        // its end. `to` becomes 5 - 4 = 1, so the second gets 0 to 1, begun from before; then `to`
        // is -2 and the loop ends. An end of 4, just after the break, makes the second paragraph
        // the last with an empty part.
        paragraph->SetSelection(uint32_t(from), uint32_t(std::min(to, length)), paragraph != first,
                                to > length);
        if (list) paragraph->SetSelectAll(true);
        last = paragraph;
        to -= length + 1;
        from = 0;
        if (to < 0) break;
        paragraph = NextParagraph(paragraph);
        if (paragraph == ring) break;
    }
    m_first_hilited = first;
    m_last_hilited = last;
    m_focused_paragraph = last;
    // The loop left the last paragraph as the caret paragraph, which is right for a forward range
    // only.
    if (caret_at_start && start != end) {
        // The gesture moves the start: the caret stands there.
        int64_t at = start, ignored = start;
        m_focused_paragraph = ZtFieldFindParagraphAtIndex(ring, at, ignored, number);
        m_focused_paragraph->SetCaret(uint32_t(at));
    }
}

// ---- Reading and setting the selection.

bool ZtField::GetSelectionRange(uint32_t& r_start, uint32_t& r_end)
{
    return GetSelectionRange(false, r_start, r_end, true, false);
}

// Selects without taking the keyboard focus, but redraws and scrolls the caret into view.
void ZtField::SelectRange(uint32_t start, uint32_t end)
{
    SelectRange(start, end, false, true);
}

// Gives the selection as indexes into the text on display, the end not included. Without a
// selection, a field that isn't a list gives the caret as an empty range. `any_field` false limits
// the answer to the active field. On a false return both results are 0.
bool ZtField::GetSelectionRange(bool whole_lines, uint32_t& r_start, uint32_t& r_end, bool any_field,
                                bool in_characters)
{
    r_start = r_end = 0;
    CheckSelectionParagraphs();
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (ring == nullptr) return false;
    uint32_t start = 0, end = 0;
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) {
        // The first run of hilited lines; a gap ends it.
        ZtParagraph* paragraph = ring;
        uint32_t base = 0;
        while (!IsHilited(paragraph)) {
            base += LengthOf(paragraph) + 1;
            paragraph = NextParagraph(paragraph);
            if (paragraph == ring) return false;
        }
        // With "abc", "de" and "f", hiliting the second line gives 4 to 6. Hiliting the third as
        // well adds its length and the break between them, giving 4 to 8.
        start = base;
        end = base + LengthOf(paragraph);
        for (paragraph = NextParagraph(paragraph); paragraph != ring && IsHilited(paragraph);
             paragraph = NextParagraph(paragraph))
            end += LengthOf(paragraph) + 1;
    } else {
        if (!any_field && g_activeField != this) return false;
        if (m_focused_paragraph == nullptr) return false;
        if (!HasTextSelection()) {
            uint32_t paragraph_start = GetParagraphStart(m_focused_paragraph);
            start = end = paragraph_start + m_focused_paragraph->GetCaret();
            // For whole lines the caret's line counts as selected, together with its break.
            if (whole_lines) {
                start = paragraph_start;
                end = paragraph_start + LengthOf(m_focused_paragraph) + 1;
            }
        } else {
            // Without a recorded run the selection lies in the caret paragraph, which then serves
            // as both ends.
            ZtParagraph* first = m_first_hilited != nullptr ? m_first_hilited : m_focused_paragraph;
            ZtParagraph* last = m_last_hilited != nullptr ? m_last_hilited : m_focused_paragraph;
            uint32_t first_start = 0, first_end = 0, last_start = 0, last_end = 0;
            first->GetSelectionRange(first_start, first_end);
            last->GetSelectionRange(last_start, last_end);
            start = GetParagraphStart(first) + (whole_lines ? 0 : first_start);
            uint32_t last_base = GetParagraphStart(last);
            end = last_base + last_end;
            // Takes in the break after the last line, except at the end of the text, where there
            // is none.
            if (whole_lines) end = last_base + LengthOf(last) + (NextParagraph(last) == ring ? 0 : 1);
        }
    }
    // Converted last, since everything above counts in string units.
    if (in_characters) UnitRangeToCharRange(0, start, end);
    r_start = start;
    r_end = end;
    return true;
}

void ZtField::SelectRange(uint32_t start, uint32_t end, bool focus, bool show)
{
    // A field that is closed or can't take the focus has no selection to set; nothing changes, not
    // even in the field that is active now.
    if (GetOpenCount() == 0 || (GetFlags() & kZtObjectFlagTraversal) == 0) return;
    if (GetParagraphsForCard(0) == nullptr) return;
    bool focused = (GetState() & kZtObjectStateKeyboardFocus) != 0;
    // The holder is kept in a local because KeyboardUnfocus may already have cleared or changed
    // `g_activeField`. Unselect is then called only if the holder is still the active one.
    if (g_activeField != nullptr && g_activeField != this) {
        ZtField* holder = g_activeField;
        if (focus && !focused) holder->KeyboardUnfocus();
        if (g_activeField == holder) holder->Unselect(true, true);
        holder->ClearParagraphSelections();
    }
    if (!focus || focused) {
        g_activeField = this;
    } else {
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card != nullptr) card->FocusObject(this);
        // The card's attempt to focus can fail or be turned down by what it sets off. The new
        // selection is then not stored, though the other field has already lost its own.
        if ((GetState() & kZtObjectStateKeyboardFocus) == 0) return;
        g_activeField = this;
    }
    HideCaret();
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) ClearHilites();
    StoreSelection(start, end);
    // With neither asked for, the marks are stored without a redraw, and the scroll stays where it
    // is.
    if (!focus && !show) return;
    LayerRedrawAll();
    if (focus) EndMouseSelection();
    PlaceCaret(true, true);
}

void ZtField::Unselect(bool release, bool)
{
    // A gesture still under way is finished first. EndMouseSelection may make this field the
    // active one again, so giving that up has to come after it.
    if ((GetState() & kZtFieldStateSelecting) != 0) EndMouseSelection();
    // The selection clipboard keeps what it was given: this program can't yet tell whether it still
    // owns it, so nothing is cleared there.
    if (g_activeField == this && (release || (GetState() & kZtObjectStateKeyboardFocus) == 0))
        g_activeField = nullptr;
    CheckSelectionParagraphs();
    if (GetOpenCount() == 0 || m_focused_paragraph == nullptr) return;
    // List fields keep their hilited lines and lose only the pointers below; ClearHilites is what
    // turns the lines off.
    if (HasTextSelection() && (GetFlags() & kZtFieldFlagListBehavior) == 0) {
        // The caret stays at its index in the caret paragraph.
        ClearParagraphSelections();
        LayerRedrawAll();
    }
    m_first_hilited = m_last_hilited = nullptr;
}

// ---- Hilited lines of list fields.

uint32_t ZtField::ClearHilites()
{
    uint32_t count = 0;
    ZtParagraph* first = GetParagraphsForCard(0);
    for (ZtParagraph* paragraph = first; paragraph != nullptr;) {
        if (paragraph->GetHilite()) count++;
        paragraph->SetHilite(false);
        paragraph = NextParagraph(paragraph);
        if (paragraph == first) break;
    }
    if (count != 0 && GetOpenCount() != 0) LayerRedrawAll();
    return count;
}

// Line numbers start at 1, and numbers past the last line have no effect. Lines not named are
// turned off, so a count of 0 clears them all. The caret goes to the line named first in the
// array, which need not be the topmost.
void ZtField::SetHilitedLines(const uint32_t* lines, uint32_t count, bool scroll)
{
    if ((GetFlags() & kZtFieldFlagListBehavior) == 0) return;
    ZtParagraph* first = GetParagraphsForCard(0);
    ZtParagraph* caret = nullptr;
    for (uint32_t number = 1; first != nullptr; number++) {
        ZtParagraph* paragraph = first;
        for (uint32_t i = 1; i < number; i++)
            paragraph = NextParagraph(paragraph);
        bool on = false;
        for (uint32_t i = 0; i < count; i++)
            on = on || lines[i] == number;
        paragraph->SetHilite(on);
        if (count != 0 && lines[0] == number) caret = paragraph;
        if (NextParagraph(paragraph) == first) break;
    }
    if (GetOpenCount() == 0) return;
    LayerRedrawAll();
    if (caret == nullptr) return;
    m_focused_paragraph = caret;
    // If the caret belongs elsewhere, its remembered column must outlive this call.
    bool shown = g_caretField == this;
    int32_t column = g_caretX;
    PlaceCaret(scroll, shown);
    if (!shown) g_caretX = column;
}

// Frees the array passed in, so it must be null or come from the same allocator. The caller frees
// the new one. A closed field, one that isn't a list and one without hilited lines all give null
// and 0.
void ZtField::CollectHilitedLines(uint32_t*& x_numbers, uint32_t& x_count)
{
    if (x_numbers != nullptr) ZtMemoryDeleteArray(x_numbers);
    x_numbers = nullptr;
    x_count = 0;
    ZtParagraph* first = GetParagraphsForCard(0);
    if (GetOpenCount() == 0 || first == nullptr || (GetFlags() & kZtFieldFlagListBehavior) == 0) return;
    uint32_t count = 0, total = 0;
    // A first pass counts the lines to size the array exactly; the second fills it in ascending
    // order.
    for (ZtParagraph* paragraph = first;;) {
        total++;
        if (paragraph->GetHilite()) count++;
        paragraph = NextParagraph(paragraph);
        if (paragraph == first) break;
    }
    if (count == 0 || !ZtMemoryNewArray(count, x_numbers)) return;
    ZtParagraph* paragraph = first;
    for (uint32_t number = 1; number <= total; number++, paragraph = NextParagraph(paragraph))
        if (paragraph->GetHilite()) x_numbers[x_count++] = number;
}

// Hilites the line under the point and no other. The last line also answers for the empty space
// below it, while a point above the first line turns all of them off.
void ZtField::TrackListHilite(int32_t x, int32_t y)
{
    ZtRectangle area = GetTextRect();
    if (x < area.x || y < area.y || x >= area.x + area.width || y >= area.y + area.height) return;
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (ring == nullptr) return;
    // The same offsets as in ShowCaretRect, the other way round, so that hit tests and drawing
    // agree. The scroll is taken off `top` instead.
    int32_t ty = y - (GetRect().y + GetBorderWidth() - 6);
    int32_t top = GetTopMargin() - m_vscroll;
    bool changed = false;
    for (ZtParagraph* paragraph = ring;;) {
        int32_t bottom = top + int32_t(paragraph->GetHeight());
        ZtParagraph* next = NextParagraph(paragraph);
        bool under = ty >= top && (ty < bottom || next == ring);
        if (under && !paragraph->GetHilite()) m_focused_paragraph = paragraph;
        if (paragraph->GetHilite() != under) {
            paragraph->SetHilite(under);
            changed = true;
        }
        if (next == ring) break;
        top = bottom;
        paragraph = next;
    }
    if (changed) LayerRedrawAll();
}

uint32_t ZtField::CountCharsAbove(int32_t y)
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    uint32_t index = 0;
    int32_t bottom = 0;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        bottom += int32_t(paragraph->GetHeight());
        if (bottom >= y) break;
        index += LengthOf(paragraph) + 1;
        paragraph = NextParagraph(paragraph);
        if (paragraph == ring) break;
    }
    return index;
}

// ---- Mouse gestures.

namespace {

// The index of the shown text at a point of the text's coordinates (from the text origin, the
// scroll included); above the text its start, below it its end. `r_paragraph` holds it.
uint32_t IndexAtTextPoint(ZtField* field, ZtParagraph* ring, int32_t x, int32_t y, ZtParagraph*& r_paragraph)
{
    // The search has a side effect: the paragraph under the point gets its caret moved. Points
    // above or below the text move none.
    uint32_t base = 0;
    int32_t top = field->GetTopMargin() - field->GetVScroll();
    uint16_t fixed = field->GetFixedLineHeight();
    for (ZtParagraph* paragraph = ring;;) {
        int32_t height = int32_t(paragraph->GetHeight());
        ZtParagraph* next = NextParagraph(paragraph);
        r_paragraph = paragraph;
        if (y < top && paragraph == ring) return 0;
        if (y < top + height) {
            // The paragraph puts its caret at the point; its selection marks are set afresh by
            // whoever stores the new selection.
            paragraph->SelectAtPoint(x, y - top, fixed, false, false, false, 0, paragraph == ring,
                                     next == ring, false);
            return base + std::min(paragraph->GetCaret(), LengthOf(paragraph));
        }
        // Below the text the answer is the end of the last paragraph, with no break counted.
        if (next == ring) return base + LengthOf(paragraph);
        base += LengthOf(paragraph) + 1;
        top += height;
        paragraph = next;
    }
}

} // namespace

// The common step of a press and a drag: finds the index under the point and makes or extends the
// selection, as `g_fieldGesture` and `s_anchor` say. It neither hides nor places the caret, which
// is up to the callers.
void ZtField::MoveFocusToPoint(int32_t x, int32_t y)
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (GetOpenCount() == 0 || ring == nullptr) return;
    CheckSelectionParagraphs();
    // The point in the text's coordinates.
    int32_t tx = x + m_hscroll - GetLeftMargin() - GetBorderWidth() - GetRect().x + 2;
    int32_t ty = y + 6 - GetBorderWidth() - GetRect().y;
    ZtParagraph* paragraph = nullptr;
    uint32_t index = IndexAtTextPoint(this, ring, tx, ty, paragraph);
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    if (list) {
        bool multiple = (GetFlags() & kZtFieldFlagMultipleHilites) != 0;
        // StartMouseSelection turns `clear_hilites` off for toggle fields. While a drag extends
        // the run this branch is skipped, so hilited lines it passes over aren't turned off.
        if (!g_fieldGesture.clear_hilites && !g_fieldGesture.extend && paragraph->GetHilite() &&
            (GetFlags() & kZtFieldFlagToggleHilites) != 0) {
            // Toggle mode: a click on a hilited line turns it off and ends the gesture.
            paragraph->SetHilite(false);
            m_focused_paragraph = paragraph;
            SetState(kZtFieldStateSelecting, false);
            m_first_hilited = m_last_hilited = nullptr;
            LayerRedrawAll();
            if ((GetState() & kZtFieldStatePressed) != 0) Message(g_nameSelectionChanged, nullptr);
            // The selecting state is already off, so EndMouseSelection may not come; the gesture
            // is reset here.
            ZtFieldResetGesture();
            return;
        }
        if (g_fieldGesture.extend && multiple && m_first_hilited != nullptr) {
            // The run from the anchor line (the line of the last plain click) to the line under
            // the point.
            uint32_t here = GetParagraphStart(paragraph);
            // An anchor made in another field says nothing about this one, so the first hilited
            // line takes its place.
            uint32_t anchor_start =
                s_anchor.field == this ? s_anchor.start : GetParagraphStart(m_first_hilited);
            int64_t at = anchor_start, ignored = anchor_start;
            uint32_t number = 0;
            ZtParagraph* anchor = ZtFieldFindParagraphAtIndex(ring, at, ignored, number);
            // The run is put in text order. The loop below walks forward from `from` until it
            // meets `to`.
            ZtParagraph* from = anchor_start <= here ? anchor : paragraph;
            ZtParagraph* to = anchor_start <= here ? paragraph : anchor;
            // Clearing first lets a drag that turns back shrink the run. When earlier hilites are
            // to be kept, lines once passed stay on.
            if (g_fieldGesture.clear_hilites) {
                for (ZtParagraph* each = ring;;) {
                    each->SetHilite(false);
                    each = NextParagraph(each);
                    if (each == ring) break;
                }
            }
            for (ZtParagraph* each = from;; each = NextParagraph(each)) {
                each->SetHilite(true);
                if (each == to) break;
            }
            m_first_hilited = from;
            m_last_hilited = to;
        } else {
            // Without multiple hilites the line under the point is the only one.
            if (!multiple) {
                for (ZtParagraph* each = ring;;) {
                    if (each != paragraph) each->SetHilite(false);
                    each = NextParagraph(each);
                    if (each == ring) break;
                }
            }
            paragraph->SetHilite(true);
            m_first_hilited = m_last_hilited = paragraph;
            // This line becomes the anchor for the next drag or shift click.
            s_anchor = Anchor{this, GetParagraphStart(paragraph), 0};
        }
        m_focused_paragraph = paragraph;
        LayerRedrawAll();
        return;
    }
    // A composition that no longer holds the caret ends.
    if ((GetFlags() & kZtFieldFlagLockText) == 0 && g_fieldComposition.composing && g_activeField == this &&
        (index < g_fieldComposition.start || index > g_fieldComposition.start + g_fieldComposition.length)) {
        ZtModeActivateIme(GetStack(), false, 0, 0);
        g_fieldComposition = ZtFieldComposition{};
    }
    uint32_t start = index, end = index;
    if (g_fieldGesture.word) {
        // A double click selects the word under the point; dragging then goes on by words.
        uint32_t word_start = 0, word_end = 0;
        int64_t at = index, ignored = index;
        uint32_t number = 0;
        ZtParagraph* holder = ZtFieldFindParagraphAtIndex(ring, at, ignored, number);
        // `at` is now relative to the paragraph, so the difference is where the paragraph starts
        // in the field.
        uint32_t length = LengthOf(holder), base = index - uint32_t(at);
        // At the end of a paragraph there is no character under the point, so the one before is
        // used: in a paragraph of length 5, index 5 probes 4. An empty paragraph probes 0.
        uint32_t probe = uint32_t(at) >= length && at > 0 ? uint32_t(at) - 1 : uint32_t(at);
        // Looking back from the character after the probe keeps a word whose first character was
        // hit, instead of taking the one before it.
        word_start = holder->PrevWordBoundary(holder->NextCharIndex(probe));
        word_end = holder->NextWordBoundary(probe);
        // Having stepped back for the probe, the word must still reach as far as the point.
        if (word_end < uint32_t(at)) word_end = uint32_t(at);
        start = base + word_start;
        end = base + word_end;
    }
    // A plain press sets a new anchor, and so does a drag whose anchor lies in another field.
    if (!g_fieldGesture.extend || s_anchor.field != this) {
        s_anchor = Anchor{this, start, end};
        StoreSelection(start, end);
    } else if (start < s_anchor.start) {
        // Given backwards so that the caret stands at the moving end. With the word 6 to 11 as
        // anchor, dragging back to the word 0 to 5 stores (11, 0): the anchor word stays selected.
        StoreSelection(s_anchor.end, start);
    } else {
        // Going forward the anchor is also kept whole: 6 to 11 extended to a word ending at 15
        // gives 6 to 15.
        StoreSelection(std::min(s_anchor.start, start), std::max(s_anchor.end, end));
    }
    if ((GetState() & kZtFieldStateSelecting) != 0) LayerRedrawAll();
}

// Begins a gesture in one of three ways: a possible drag of the selected text, a new selection, or
// with shift an extension of the present one. Fields that don't hilite by themselves do nothing
// here.
void ZtField::StartMouseSelection(int32_t x, int32_t y, bool word)
{
    if ((GetFlags() & kZtFieldFlagNoAutoHilite) != 0) return;
    HideCaret();
    g_fieldGesture.word = word;
    g_fieldGesture.multi_click = g_screen != nullptr && g_screen->IsDoubleClick();
    if (g_activeField != nullptr && g_activeField != this) g_activeField->Unselect(true, true);
    uint32_t flags = GetFlags();
    bool list = (flags & kZtFieldFlagListBehavior) != 0;
    bool multiple = (flags & kZtFieldFlagMultipleHilites) != 0;
    bool shift = (g_modifierState & kModifierShift) != 0;
    bool control = (g_modifierState & kModifierControl) != 0;
    // A list that allows one hilited line has nothing to extend, so shift counts as a plain press
    // there.
    if (!shift || (list && !multiple)) {
        if (!list && !g_fieldGesture.multi_click && g_activeField == this &&
            (flags & kZtFieldFlagLockText) == 0 && HasTextSelection()) {
            uint32_t start = 0, end = 0, at = 0, after = 0;
            GetSelectionRange(false, start, end, true, false);
            if (start != end &&
                LocateAtPoint(ZtPoint{int16_t(x), int16_t(y)}, false, false, false, false, at, after) &&
                at >= start && at < end) {
                // A press inside the selection may begin a drag of it.
                SetState(kZtFieldStateDraggingText, true);
                return;
            }
        }
        Unselect(true, true);
        if (list) {
            // These presses add to the lines already hilited or turn one off, so the others must
            // stay.
            if ((control && (flags & kZtFieldFlagNonContiguousHilites) != 0) ||
                (flags & kZtFieldFlagToggleHilites) != 0)
                g_fieldGesture.clear_hilites = false;
            else
                ClearHilites();
        }
        // Set before the move, since MoveFocusToPoint redraws text fields only in this state and
        // turns it off itself when a click ends the gesture in toggle mode.
        SetState(kZtFieldStateSelecting, true);
        MoveFocusToPoint(x, y);
    } else {
        g_fieldGesture.extend = true;
        CheckSelectionParagraphs();
        if (!list) {
            // Shift extends from the end of the selection that the caret is not at.
            uint32_t start = 0, end = 0;
            GetSelectionRange(false, start, end, true, false);
            uint32_t caret = m_focused_paragraph != nullptr
                                 ? GetParagraphStart(m_focused_paragraph) + m_focused_paragraph->GetCaret()
                                 : start;
            // With 4 to 9 selected, a caret at 4 anchors at 9, and a caret at 9 anchors at 4. An
            // empty selection anchors at the caret.
            uint32_t anchor = caret == start && start != end ? end : start;
            s_anchor = Anchor{this, anchor, anchor};
        } else if (m_first_hilited == nullptr) {
            // No line was hilited yet, so the run starts from the caret line.
            m_first_hilited = m_last_hilited = m_focused_paragraph;
            if (m_focused_paragraph != nullptr)
                s_anchor = Anchor{this, GetParagraphStart(m_focused_paragraph), 0};
        }
        SetState(kZtFieldStateSelecting, true);
        MoveFocusToPoint(x, y);
    }
    if ((flags & kZtObjectFlagTraversal) != 0) g_activeField = this;
    // In a locked list the caret's column isn't remembered.
    PlaceCaret(true, !(list && (flags & kZtFieldFlagLockText) != 0));
    if (g_screen != nullptr)
        g_screen->DelayMessage(this, g_nameInternal2, double(std::max<uint32_t>(g_syncRate, 1)));
}

void ZtField::ExtendSelectionToPoint(int32_t x, int32_t y)
{
    if ((GetFlags() & kZtFieldFlagNoAutoHilite) != 0) return;
    HideCaret();
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    // A list with single hilites doesn't extend: the hilite moves along with the mouse.
    if (!list || (GetFlags() & kZtFieldFlagMultipleHilites) != 0) g_fieldGesture.extend = true;
    MoveFocusToPoint(x, y);
    PlaceCaret(true, true);
}

// Hands the selected text to the platform layer as UTF-16 units. Without a selection it passes
// null and a length of 0.
void ZtField::OfferSelectedText()
{
    if (g_noUi) return;
    ZtStringRef text = nullptr;
    if (HasTextSelection() && !GetSelectedText(text)) {
        // A failure here must not surface in the script that happens to be running, so the error
        // is taken and released.
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    std::u16string units;
    for (uint32_t i = 0; text != nullptr && i < ZtStringGetLength(text); ++i)
        units += char16_t(ZtStringGetCharAtIndex(text, i));
    if (text != nullptr) ZtValueRelease(text);
    ZtWin32SetSelectedText(units.empty() ? nullptr : reinterpret_cast<LPCWSTR>(units.c_str()),
                           UINT(units.size()));
}

// Ends the gesture and offers the result. SelectRange and Unselect also call it, so it must work
// when no mouse button was involved.
void ZtField::EndMouseSelection()
{
    if ((GetFlags() & kZtFieldFlagNoAutoHilite) != 0 || GetOpenCount() == 0) return;
    SetState(kZtFieldStateSelecting, false);
    // Read before the reset, which clears it.
    bool multi_click = g_fieldGesture.multi_click;
    ZtFieldResetGesture();
    if (!HasTextSelection()) {
        m_first_hilited = m_last_hilited = nullptr;
        OfferSelectedText();
        return;
    }
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    if (!list && multi_click) {
        // A repeated click selects through the paragraph break.
        uint32_t start = 0, end = 0;
        GetSelectionRange(false, start, end, true, false);
        // With "abc" selected in the first of two paragraphs, the range 0 to 3 becomes 0 to 4. The
        // last paragraph has no break to add and keeps its selection.
        ZtParagraph* last = m_last_hilited != nullptr ? m_last_hilited : m_focused_paragraph;
        if (NextParagraph(last) != GetParagraphsForCard(0))
            StoreSelection(start, GetParagraphStart(last) + LengthOf(last) + 1);
    }
    OfferSelectedText();
    if (g_screen != nullptr && g_screen->HasFeature(kScreenFeatureSelectionClipboard) &&
        g_selectionClipboard != nullptr) {
        ZtDataRef data = nullptr;
        // The clipboard is cleared only after the selection was serialized, so a failure leaves
        // its old contents. The data is released here once it has been added.
        if (SerializeSelection(data)) {
            g_selectionClipboard->Clear();
            g_selectionClipboard->AddStyledText(data);
            ZtValueRelease(data);
        } else {
            ZtErrorRef error = nullptr;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
        if ((GetFlags() & kZtObjectFlagTraversal) != 0) g_activeField = this;
    }
    if ((GetFlags() & kZtFieldFlagLockText) == 0 && IsInside(g_mousePosition.x, g_mousePosition.y))
        SetTextCursorShape();
}

// Shows the arrow while the mouse is over selected text and the I-beam elsewhere, with the same
// half-open range that StartMouseSelection tests for a drag.
void ZtField::SetTextCursorShape()
{
    ZtStack* stack = GetStack();
    if (stack == nullptr) return;
    uint32_t start = 0, end = 0, at = 0, after = 0;
    bool over = GetSelectionRange(false, start, end, true, false) && start != end &&
                LocateAtMouse(false, false, false, false, false, at, after) && at >= start && at < end;
    auto cursor = static_cast<ZtCursorRef>(g_standardCursors[over ? kCursorArrow : kCursorIBeam]);
    if (cursor != nullptr) stack->SetCursor(cursor, false);
}

void ZtField::RequestTextCursor()
{
    // The state bit pairs this with GiveBackTextCursor: repeated requests reach the stack once,
    // and giving back without a request does nothing.
    if ((GetState() & kZtFieldStateTextCursor) != 0) return;
    SetState(kZtFieldStateTextCursor, true);
    if (ZtStack* stack = GetStack()) stack->BeginTextCursor();
}

void ZtField::GiveBackTextCursor()
{
    if ((GetState() & kZtFieldStateTextCursor) == 0) return;
    SetState(kZtFieldStateTextCursor, false);
    if (ZtStack* stack = GetStack()) stack->UpdateCursor();
}

void ZtField::ShowDropCaret()
{
    HideCaret();
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (GetOpenCount() == 0 || ring == nullptr) return;
    int32_t tx = g_mousePosition.x + m_hscroll - GetLeftMargin() - GetBorderWidth() - GetRect().x + 2;
    int32_t ty = g_mousePosition.y + 6 - GetBorderWidth() - GetRect().y;
    // The caret shows where the text would go; the selection (the text being dragged, when it is
    // this field's) stays as it is.
    uint32_t start = 0, end = 0;
    // Noted before IndexAtTextPoint, which moves a paragraph's caret.
    bool selected = GetSelectionRange(start, end);
    ZtParagraph* paragraph = nullptr;
    uint32_t index = IndexAtTextPoint(this, ring, tx, ty, paragraph);
    m_drop_index = index;
    // PlaceCaret draws the caret of the caret paragraph, so the drop position is stored as an
    // empty selection just for that call. The remembered column is left alone, and `m_drop_index`
    // keeps the position.
    StoreSelection(index, index);
    PlaceCaret(true, false);
    if (selected) StoreSelection(start, end);
    // Moving is what a drag inside this program does without control, and a drag from elsewhere
    // with alt; anything else copies.
    bool control = (g_modifierState & kModifierControl) != 0, alt = (g_modifierState & 4) != 0;
    bool from_here = g_dragSource != nullptr;
    // A drag from here without control gives 1, with control 2; one from elsewhere gives 1 with
    // alt, otherwise 2. If moving isn't among the allowed actions, it becomes 2 as well.
    uint32_t action = (from_here && !control) || (!from_here && alt) ? 1 : 2;
    if (action == 1 && (g_allowedDragActions & 1) == 0) action = 2;
    g_dragAction = action;
}

// ---- The caret.

void ZtField::HideCaret()
{
    if (GetOpenCount() == 0 || g_caretField != this) return;
    // A list field goes on even when no caret is shown, so its caret line is redrawn and released
    // too.
    if (!g_caretShown && (GetFlags() & kZtFieldFlagListBehavior) == 0) return;
    g_caretShown = false;
    g_caretField = nullptr;
    LayerRedrawAll();
}

// Works out the caret's rectangle for the field's state and leaves scrolling, clipping and drawing
// to ShowCaretRect. A closed field or one without paragraphs shows none.
void ZtField::PlaceCaret(bool scroll, bool remember_x)
{
    if (GetOpenCount() == 0) return;
    ZtParagraph* paragraph = GetFocusedParagraph();
    if (paragraph == nullptr) return;
    uint16_t fixed = GetFixedLineHeight();
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) {
        ShowCaretRect(paragraph, paragraph->GetCaretRect(0, fixed, true), false, scroll, remember_x);
        return;
    }
    // With -1 the paragraph uses its own caret. During a composition the index comes from the
    // composition's start and cursor offset, and may lie in another paragraph.
    int32_t index = -1;
    if (g_fieldComposition.composing && g_fieldComposition.length != 0 && g_activeField == this) {
        int64_t at = int64_t(g_fieldComposition.start) + g_fieldComposition.cursor_offset, ignored = at;
        uint32_t number = 0;
        paragraph = ZtFieldFindParagraphAtIndex(GetParagraphsForCard(0), at, ignored, number);
        index = int32_t(at);
    }
    // Cleared each time, so a second caret from an earlier place doesn't linger.
    g_caretRects[1] = ZtRectangle{0, 0, 0, 0};
    if (paragraph->HasSplitCaret(index)) {
        // Between runs of opposite directions the index has two places on screen: the caret
        // stands at the one its affinity picks, and a second caret marks the other.
        bool leading = paragraph->GetCaretAffinity() == 0;
        ShowCaretRect(paragraph, paragraph->GetSplitCaretRect(index, fixed, false, !leading), true, scroll,
                      remember_x);
        // The main caret goes last: both calls may scroll and store the column, and its values are
        // the ones that have to remain.
        ShowCaretRect(paragraph, paragraph->GetSplitCaretRect(index, fixed, false, leading), false, scroll,
                      remember_x);
        return;
    }
    ShowCaretRect(paragraph, paragraph->GetCaretRect(index, fixed, false), false, scroll, remember_x);
}

// Takes a rectangle in the paragraph's coordinates, scrolls it into view if asked, and records it
// clipped in window coordinates, or marks the caret as not shown.
void ZtField::ShowCaretRect(ZtParagraph* paragraph, ZtRectangle rect, bool secondary, bool scroll,
                            bool remember_x)
{
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    // The rectangle grows by the same amount above and below: y 10 and height 14 become 9 and 16
    // with a growth of 1.
    int32_t grow_above = list && g_lookAndFeel != kLookWindows95 ? 2 : 1;
    int32_t y = rect.y - grow_above, height = int32_t(rect.height) + 2 * grow_above, width = rect.width;
    if (remember_x) g_caretX = rect.x;
    // These are functions because the scrolling below changes what they give; they are called
    // again once it is done.
    auto window_x = [&] { return rect.x + GetRect().x + GetLeftMargin() + GetBorderWidth() - m_hscroll - 2; };
    auto window_y = [&] { return y + GetRect().y + GetBorderWidth() - 6 + GetParagraphOffset(paragraph); };
    ZtRectangle area = GetTextRect();
    if (scroll) {
        bool moved = false;
        int32_t top = window_y();
        // The distance is negative here and scrolls back up. At the top of the text there is
        // nothing left to scroll, so the caret stays where it is.
        if (top < area.y + 1 && m_vscroll > 0) {
            moved = !SetVScroll(top - (area.y + 1), true) || moved;
        } else if (top + height > area.y + area.height) {
            moved = !SetVScroll(top + height - (area.y + area.height), true) || moved;
        }
        if (!list) {
            int32_t left = window_x(), limit = area.x + GetLeftMargin() - 2;
            int32_t text_right =
                int32_t(GetTextWidth()) + GetLeftMargin() + GetRightMargin() + GetBorderWidth();
            if (left < limit && m_hscroll > 0) {
                moved = !SetHScroll(left - limit, true) || moved;
            } else if (left + width > area.x + area.width) {
                moved = !SetHScroll(left + width - (area.x + area.width), true) || moved;
            } else if (m_hscroll > 0 && area.x + text_right - m_hscroll < area.x + area.width) {
                // The caret is visible but the text ends short of the right edge. In an area 200
                // wide with a text width of 250 and a scroll of 80, the gap is 30 and the scroll
                // goes back to 50. It is limited by the scroll itself, so it can't go below 0.
                int32_t gap = area.x + area.width - (area.x + text_right - m_hscroll);
                moved = !SetHScroll(-std::min(gap, m_hscroll), true) || moved;
            }
        }
        if (moved) ResetScrollbars(true);
    }
    uint32_t state = GetState();
    // A field without the focus may also show a caret while it marks the place of a drop.
    bool focused =
        (state & (uint32_t(kZtObjectStateKeyboardFocus) | uint32_t(kZtFieldStateShowsDropPosition))) != 0;
    bool editable = list || (GetFlags() & kZtFieldFlagLockText) == 0;
    bool hidden_by_look = g_lookAndFeel == kLookMacintosh && HasTextSelection();
    int32_t left = window_x(), top = window_y();
    // A list's caret is a frame across the whole text area, whatever the width of the line.
    if (list) {
        left = area.x + (g_lookAndFeel == kLookWindows95 ? 2 : 1);
        width = int32_t(area.width) - (g_lookAndFeel == kLookWindows95 ? 4 : 2);
    }
    // Clipped to the text area.
    int32_t right = std::min(left + width, area.x + int32_t(area.width));
    int32_t bottom = std::min(top + height, area.y + int32_t(area.height));
    left = std::max(left, int32_t(area.x));
    top = std::max(top, int32_t(area.y));
    if (!focused || !editable || hidden_by_look || right <= left || bottom <= top) {
        // `g_caretField` is left as it is; only the visible state goes off. Another field's caret
        // isn't touched.
        if (g_caretField == this) g_caretShown = false;
        return;
    }
    g_caretRects[secondary ? 1 : 0] =
        ZtRectangle{int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
    g_caretShown = true;
    g_caretField = this;
    LayerRedrawAll();
}

// ---- Resetting.

void ZtField::ResetCursor()
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    uint32_t* lines = nullptr;
    uint32_t count = 0;
    if (list) CollectHilitedLines(lines, count);
    uint32_t start = 0, end = 0;
    bool noted = false;
    CheckSelectionParagraphs();
    if (g_activeField == this && m_focused_paragraph != nullptr) {
        noted = GetSelectionRange(false, start, end, true, false);
        if (list) ClearHilites();
        // Without a release the field stays the active one if it has the keyboard focus.
        Unselect(false, false);
    }
    m_focused_paragraph = ring;
    m_top_paragraph = ring;
    m_first_hilited = m_last_hilited = nullptr;
    m_top_paragraph_top = GetTopMargin();
    m_hscroll = m_vscroll = 0;
    if (ring != nullptr) ring->SetCaret(0);
    if (list && count != 0)
        SetHilitedLines(lines, count, false);
    else if (!list && noted && end != 0)
        SelectRange(start, end);
    if (lines != nullptr) ZtMemoryDeleteArray(lines);
}

// Makes the paragraphs belong to this field and marks them for layout. A null ring is allowed and
// leaves the field without a caret paragraph.
void ZtField::AttachParagraphs(ZtParagraph* paragraphs)
{
    for (ZtParagraph* paragraph = paragraphs; paragraph != nullptr;) {
        paragraph->SetOwner(this);
        paragraph->MarkForLayout();
        paragraph = NextParagraph(paragraph);
        if (paragraph == paragraphs) break;
    }
    // The old pointer may name a paragraph of the previous text; null makes the check start at the
    // first of the new ones.
    m_focused_paragraph = nullptr;
    ResetCursor();
}

// ---- The answers about the selection.

bool ZtField::GetSelectedChunk(ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    // Asks for characters rather than string units, as GetCharChunk is given a range of
    // characters. No selection is not an error: the answer is the empty string, retained so that
    // the caller can release it like any other.
    if (!GetSelectionRange(false, start, end, true, true)) {
        r_text = ZtRetain(kZtEmptyString);
        return true;
    }
    return GetCharChunk(start, end, r_text, true);
}

bool ZtField::GetSelectedLine(ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    if (!GetSelectionRange(false, start, end, true, false)) {
        r_text = ZtRetain(kZtEmptyString);
        return true;
    }
    return GetLineChunk(start, end, r_text);
}

bool ZtField::GetSelectedLoc(ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    if (!GetSelectionRange(false, start, end, true, false)) {
        r_text = ZtRetain(kZtEmptyString);
        return true;
    }
    // The location depends on the start of the selection alone.
    return GetLocOfIndex(start, r_text);
}

bool ZtField::GetSelectedText(ZtStringRef& r_text)
{
    ZtExecContext context;
    ZtParagraph* ring = GetParagraphsForCard(0);
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0 && ring != nullptr) {
        // Every hilited line, joined by line feeds.
        ZtStringRef joined = nullptr;
        if (!ZtStringCreateMutable(0, joined)) return false;
        bool any = false, ok = true;
        for (ZtParagraph* paragraph = ring; ok;) {
            if (paragraph->GetHilite()) {
                // The line feed goes before each line but the first, so there is none at the end.
                // The first failed append ends the loop, and the partial string is released.
                ok = (!any || ZtStringAppendChar(joined, '\n')) &&
                     ZtStringAppend(joined, paragraph->GetText());
                any = true;
            }
            paragraph = NextParagraph(paragraph);
            if (paragraph == ring) break;
        }
        if (!ok) {
            ZtValueRelease(joined);
            return false;
        }
        r_text = joined;
        return true;
    }
    uint32_t start = 0, end = 0;
    if (!GetSelectionRange(false, start, end, true, false) || start == end) {
        r_text = ZtRetain(kZtEmptyString);
        return true;
    }
    return ExportText(context, 0, start, end, r_text);
}
