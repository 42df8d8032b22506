// Positions in a field's shown text as scripts see them: the range under a point, the chunk
// descriptions ("char 2 to 4 of field 1", "line 3 of field 1", "x,y") and the answers about the
// click, the mouse and the found text that are built from them.

#include <algorithm>
#include <cstdlib>

#include "engine/core/screen.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// Having nothing to report is a success with an empty string, not a failure, so scripts get empty
// text instead of an error.
bool Empty(ZtStringRef& r_text)
{
    r_text = ZtRetain(kZtEmptyString);
    return true;
}

// The paragraphs form a ring: after the last comes the first again, so walks must compare with the
// first paragraph and not wait for null.
ZtParagraph* NextParagraph(ZtParagraph* paragraph)
{
    return static_cast<ZtParagraph*>(paragraph->Next());
}

// The length leaves out the break after the paragraph, which is why index sums in these functions
// add 1 per paragraph.
uint32_t LengthOf(ZtParagraph* paragraph)
{
    return ZtStringGetLength(paragraph->GetText());
}

// "field" or, for a field straight on a card of a stack that addresses like the older card
// system, "card field"; with the field's number among the fields of its layer.
const char* FieldWord(ZtField* field)
{
    ZtObject* owner = field->GetOwner();
    ZtStack* stack = field->GetStack();
    bool card_field = owner != nullptr && owner->GetType() == kZtChunkTypeCard && stack != nullptr &&
                      stack->GetHcAddressing();
    return card_field ? "card field" : "field";
}

// The number stays 0 if GetNumber does not set it. The context is local, so whatever the call
// records in it ends here.
uint32_t FieldNumber(ZtField* field)
{
    ZtExecContext context;
    uint32_t number = 0;
    field->GetNumber(context, 0, number);
    return number;
}

// The plain text of [start, end) of the shown text.
bool PlainText(ZtField* field, uint32_t start, uint32_t end, ZtStringRef& r_text)
{
    ZtExecContext context;
    return field->ExportText(context, 0, start, end, r_text);
}

} // namespace

// Gives the point in the same coordinates as GetRect. With a rect at x 100, left margin 8, border
// 2, no scroll and a paragraph x of 30, the result is 100 + 8 + 2 - 2 + 30 = 138. A closed field
// or one without paragraphs answers false and 0,0.
bool ZtField::GetPointOfIndex(uint32_t index, int32_t& r_x, int32_t& r_y)
{
    r_x = r_y = 0;
    ZtParagraph* first = GetParagraphsForCard(0);
    if (GetOpenCount() == 0 || first == nullptr) return false;
    int64_t start = index, finish = index;
    uint32_t number = 0;
    // The call rewrites start from an index in the field to one in the paragraph it returns, which
    // is the form the paragraph's own lookup takes.
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, start, finish, number);
    int32_t x = 0, y = 0;
    paragraph->GetPointOfIndex(uint32_t(start), m_fixed_line_height, x, y);
    // The text origin the field drawing uses, then the paragraph's offset below it.
    r_x = GetRect().x + GetLeftMargin() + GetBorderWidth() - m_hscroll - 2 + x;
    r_y = GetTextRect().y - 6 + GetTopMargin() - m_vscroll + GetParagraphTop(paragraph) + y;
    return true;
}

// Turns a point into a half-open range of field-wide indexes by walking down from the cached top
// paragraph. A false answer for an empty range still leaves the position in r_start and r_end, and
// the drop lookup relies on that index.
bool ZtField::LocateAtPoint(ZtPoint point, bool whole_line, bool word, bool must_hit, bool with_break,
                            uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    ZtParagraph* first = GetParagraphsForCard(0);
    if (GetOpenCount() == 0 || first == nullptr) return false;
    ZtParagraph* paragraph = m_top_paragraph != nullptr ? m_top_paragraph : first;
    uint32_t start = 0;
    // The walk begins at the top visible paragraph, so the text scrolled away above it has to be
    // counted first. With a first paragraph of 5 units, the second starts at 6.
    for (ZtParagraph* before = first; before != paragraph; before = NextParagraph(before))
        start += LengthOf(before) + 1;
    // From here y is measured from the top of the current paragraph and x from the text origin.
    // The constants 6 and 2 must match those in GetPointOfIndex, or a point and its index would no
    // longer map back to one another.
    int32_t y = int32_t(point.y) - (GetTextRect().y - 6 + m_top_paragraph_top);
    int32_t x = int32_t(point.x) - (GetRect().x + GetLeftMargin() + GetBorderWidth() - m_hscroll - 2);
    while (true) {
        int32_t height = int32_t(paragraph->GetHeightFor(m_fixed_line_height));
        ZtParagraph* next = NextParagraph(paragraph);
        if (y < height) break;
        // The point lies below the last paragraph. With must_hit that is a miss; otherwise the
        // last paragraph takes it.
        if (next == first) {
            if (must_hit) return false;
            break;
        }
        y -= height;
        start += LengthOf(paragraph) + 1;
        paragraph = next;
    }
    uint32_t length = LengthOf(paragraph);
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    // In a list field a line is the unit of choice, so asking for a word there gives the whole
    // line too.
    if (whole_line || (word && list)) {
        bool last = NextParagraph(paragraph) == first;
        r_start = start;
        // The break is counted only where one follows, so the last paragraph never gets an end
        // beyond the text.
        r_end = start + length + (with_break && !list && !last ? 1 : 0);
        // An empty line is still a valid answer when a line was asked for, but not when a word
        // was.
        return r_end != r_start || whole_line;
    }
    uint32_t from = 0, to = 0;
    paragraph->GetIndexAtPoint(x, y, m_fixed_line_height, word, true, from, to);
    r_start = start + from;
    // The larger of the two keeps the range from running backwards if the paragraph answers with
    // to below from.
    r_end = start + std::max(from, to);
    return r_end != r_start;
}

bool ZtField::LocateAtMouse(bool whole_line, bool word, bool at_click, bool must_hit, bool with_break,
                            uint32_t& r_start, uint32_t& r_end)
{
    return LocateAtPoint(at_click ? g_clickPosition : g_mousePosition, whole_line, word, must_hit, with_break,
                         r_start, r_end);
}

// Where dragged text would drop: the character under the mouse, the one the drop caret shows
// while the field shows where a drop goes.
bool ZtField::LocateAtMouse(uint32_t& r_index)
{
    if ((GetState() & kZtFieldStateShowsDropPosition) != 0) {
        // The stored drop index wins over the mouse position, so the answer agrees with the caret
        // on display.
        r_index = m_drop_index;
        return true;
    }
    uint32_t end = 0;
    // must_hit is off, so a point below the text resolves in the last paragraph. r_index is filled
    // even when the answer is false because no character lies there.
    return LocateAtMouse(false, false, false, false, false, r_index, end);
}

// Finds the clicked character's run and widens it both ways within its paragraph. The outputs are
// cleared first, so a miss leaves an empty range and null runs. r_first and r_last point at the
// paragraph's own runs.
bool ZtField::LocateLinkAtClick(uint32_t& r_start, uint32_t& r_end, ZtRectangle& r_rect, ZtBlock*& r_first,
                                ZtBlock*& r_last)
{
    r_start = r_end = 0;
    r_rect = ZtRectangle{0, 0, 0, 0};
    r_first = r_last = nullptr;
    uint32_t at = 0, after = 0;
    if (!LocateAtMouse(false, false, true, true, false, at, after)) return false;
    int64_t from = at, to = at;
    uint32_t number = 0;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(GetParagraphsForCard(0), from, to, number);
    // An index at the paragraph's length is the break, which belongs to no link.
    if (paragraph == nullptr || from >= int64_t(LengthOf(paragraph))) return false;
    ZtBlock* block = paragraph->FindBlockForIndex(uint32_t(from));
    if (block == nullptr || (block->GetTextStyle() & kZtTextStyleLink) == 0) return false;
    // The link is every neighbouring run with the link style and the same link text.
    auto same = [block](ZtBlock* other) {
        return (other->GetTextStyle() & kZtTextStyleLink) != 0 && other->GetLinkText() == block->GetLinkText();
    };
    ZtBlock* head = paragraph->GetBlocks();
    ZtBlock* first = block;
    // The runs are a ring as well: the one before head is the last run. Stopping at head keeps a
    // link at the start of the paragraph from joining one at its end.
    while (first != head && same(static_cast<ZtBlock*>(first->Previous())))
        first = static_cast<ZtBlock*>(first->Previous());
    ZtBlock* last = block;
    while (last->Next() != head && same(static_cast<ZtBlock*>(last->Next())))
        last = static_cast<ZtBlock*>(last->Next());
    // Subtracting the index within the paragraph leaves the paragraph's start. With at 25 and from
    // 5 the base is 20, so runs from 3 to 12 become 23 to 32 in the field.
    uint32_t base = at - uint32_t(from);
    r_start = base + first->GetIndex();
    r_end = base + last->GetIndex() + last->GetSize();
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetPointOfIndex(r_start, left, top);
    GetPointOfIndex(r_end, right, bottom);
    int32_t height = paragraph->GetLineHeightForIndex(first->GetIndex(), m_fixed_line_height);
    // The end can lie left of the start when the link wraps, so the left edge is the smaller x and
    // the width is the absolute difference.
    r_rect = ZtRectangle{int16_t(std::min(left, right)), int16_t(top), uint16_t(std::abs(right - left)),
                         uint16_t(std::max(height, 0))};
    r_first = first;
    r_last = last;
    return true;
}

// Scripts count from 1 and include the end, so [1, 4) reads "char 2 to 4": only start is raised.
// An empty range such as [3, 3) reads "char 4 to 3".
bool ZtField::GetCharChunk(uint32_t start, uint32_t end, ZtStringRef& r_text, bool in_characters)
{
    // The conversion changes the two local values in place; ranges already counted in characters
    // must skip it.
    if (!in_characters) UnitRangeToCharRange(0, start, end);
    return ZtStringFormat(r_text, "char %d to %d of %s %d", int(start + 1), int(end), FieldWord(this),
                          int(FieldNumber(this)));
}

bool ZtField::GetLineChunk(uint32_t start, uint32_t end, ZtStringRef& r_text)
{
    ZtParagraph* first = GetParagraphsForCard(0);
    uint32_t line = 1;
    uint64_t sum = 0;
    ZtParagraph* paragraph = first;
    // The first paragraph whose span reaches beyond start.
    while (paragraph != nullptr) {
        sum += LengthOf(paragraph) + 1;
        paragraph = NextParagraph(paragraph);
        // The wrap is tested before line is raised, so a start beyond the text counts as the last
        // line.
        if (sum > start || paragraph == first) break;
        line++;
    }
    uint32_t last = line;
    // Then as many more as end reaches into: a range ending at a break stays on its line.
    while (paragraph != nullptr && paragraph != first && end > sum) {
        sum += LengthOf(paragraph) + 1;
        paragraph = NextParagraph(paragraph);
        last++;
    }
    if (last == line)
        return ZtStringFormat(r_text, "line %d of %s %d", int(line), FieldWord(this), int(FieldNumber(this)));
    return ZtStringFormat(r_text, "line %d to %d of %s %d", int(line), int(last), FieldWord(this),
                          int(FieldNumber(this)));
}

bool ZtField::GetLocOfIndex(uint32_t index, ZtStringRef& r_text)
{
    int32_t x = 0, y = 0;
    if (!GetPointOfIndex(index, x, y)) return Empty(r_text);
    return ZtStringFormat(r_text, "%d,%d", int(x), int(y));
}

bool ZtField::GetPointChar(bool at_click, ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    if (!LocateAtMouse(false, false, at_click, true, false, start, end)) return Empty(r_text);
    return PlainText(this, start, end, r_text);
}

bool ZtField::GetPointCharChunk(bool at_click, ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    if (!LocateAtMouse(false, false, at_click, true, false, start, end)) return Empty(r_text);
    return GetCharChunk(start, end, r_text, false);
}

// This asks for the word, or the whole line in a list field, yet the answer is still written as a
// char range.
bool ZtField::GetPointChunk(bool at_click, ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    if (!LocateAtMouse(false, true, at_click, true, false, start, end)) return Empty(r_text);
    return GetCharChunk(start, end, r_text, false);
}

bool ZtField::GetPointLine(bool at_click, ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    // An empty line under the point still gets its line number, because LocateAtPoint accepts an
    // empty range for whole lines.
    if (!LocateAtMouse(true, false, at_click, true, false, start, end)) return Empty(r_text);
    return GetLineChunk(start, end, r_text);
}

bool ZtField::GetPointText(bool at_click, ZtStringRef& r_text)
{
    uint32_t start = 0, end = 0;
    if (!LocateAtMouse(false, true, at_click, true, false, start, end)) return Empty(r_text);
    return PlainText(this, start, end, r_text);
}

bool ZtField::GetFoundText(ZtStringRef& r_text)
{
    // A found length of 0 stands for no found text, so m_found_start is not read in that case.
    if (m_found_length == 0) return Empty(r_text);
    return PlainText(this, m_found_start, m_found_start + m_found_length, r_text);
}

bool ZtField::GetFoundChunk(ZtStringRef& r_text)
{
    if (m_found_length == 0) return Empty(r_text);
    return GetCharChunk(m_found_start, m_found_start + m_found_length, r_text, false);
}

bool ZtField::GetFoundLine(ZtStringRef& r_text)
{
    if (m_found_length == 0) return Empty(r_text);
    return GetLineChunk(m_found_start, m_found_start + m_found_length, r_text);
}

bool ZtField::GetFoundLoc(ZtStringRef& r_text)
{
    if (m_found_length == 0) return Empty(r_text);
    return GetLocOfIndex(m_found_start, r_text);
}

// The functions called take at_click, so the mouse flag is passed inverted. An answer code without
// a case gives empty text and success.
bool ZtField::GetPositionAnswer(bool mouse, uint32_t answer, ZtStringRef& r_text)
{
    switch (answer) {
    case kZtFieldAnswerChar:
        return GetPointChar(!mouse, r_text);
    case kZtFieldAnswerText:
        return GetPointText(!mouse, r_text);
    case kZtFieldAnswerCharChunk:
        return GetPointCharChunk(!mouse, r_text);
    case kZtFieldAnswerChunk:
        return GetPointChunk(!mouse, r_text);
    case kZtFieldAnswerLine:
        return GetPointLine(!mouse, r_text);
    default:
        return Empty(r_text);
    }
}

bool ZtField::GetFoundAnswer(uint32_t answer, ZtStringRef& r_text)
{
    switch (answer) {
    case kZtFieldAnswerText:
        return GetFoundText(r_text);
    case kZtFieldAnswerChunk:
        return GetFoundChunk(r_text);
    case kZtFieldAnswerLine:
        return GetFoundLine(r_text);
    case kZtFieldAnswerLoc:
        return GetFoundLoc(r_text);
    default:
        return Empty(r_text);
    }
}
