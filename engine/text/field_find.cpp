// The find command's share of a field: searching one card's text by find mode, marking the found
// text (the one field of g_foundField), and bringing the found text into view.

#include <algorithm>

#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// The find modes of the find command.
enum : uint32_t
{
    kFindNormal = 1,
    kFindWhole = 2,
    kFindWord = 3,
    kFindCharacters = 4,
    kFindString = 5,
};

// White space or punctuation: what ends a word for the normal mode.
bool EndsWord(ZtCodepoint codepoint)
{
    return ZtTextIsWhiteSpace(codepoint) || ZtTextIsPunctuation(codepoint);
}

bool IsLowSurrogate(ZtChar unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point that starts at `index` (a valid surrogate pair as one), and how many units it takes.
ZtCodepoint CodepointAt(ZtStringRef text, uint32_t index, uint32_t& r_units)
{
    r_units = 1;
    if (ZtStringIsValidSurrogatePair(text, index)) {
        r_units = 2;
        return ZtStringSurrogatesToCodepoint(ZtStringGetCharAtIndex(text, index),
                                             ZtStringGetCharAtIndex(text, index + 1));
    }
    return ZtStringGetCharAtIndex(text, index);
}

// The code point that ends right before `index` (> 0).
ZtCodepoint CodepointBefore(ZtStringRef text, uint32_t index)
{
    if (index >= 2 && IsLowSurrogate(ZtStringGetCharAtIndex(text, index - 1)) &&
        ZtStringIsValidSurrogatePair(text, index - 2))
        return ZtStringSurrogatesToCodepoint(ZtStringGetCharAtIndex(text, index - 2),
                                             ZtStringGetCharAtIndex(text, index - 1));
    return ZtStringGetCharAtIndex(text, index - 1);
}

// Whether a match [start, end) of a paragraph's text counts in the mode, with the end of the found
// text it gives.
bool Accept(ZtStringRef text, uint32_t length, uint32_t mode, uint32_t start, uint32_t end, uint32_t& r_end)
{
    r_end = end;
    switch (mode) {
    case kFindNormal: {
        if (start != 0 && !EndsWord(CodepointBefore(text, start))) return false;
        // The found text runs on to the end of the word the match begins.
        uint32_t units = 1;
        while (r_end < length && !EndsWord(CodepointAt(text, r_end, units)))
            r_end += units;
        return true;
    }
    case kFindWhole:
    case kFindWord: {
        if (start != 0 && !ZtTextIsWhiteSpace(CodepointBefore(text, start))) return false;
        uint32_t units = 1;
        return end >= length || EndsWord(CodepointAt(text, end, units));
    }
    default:
        return true;
    }
}

ZtParagraph* NextParagraph(ZtParagraph* paragraph)
{
    return static_cast<ZtParagraph*>(paragraph->Next());
}

} // namespace

bool ZtField::Find(ZtExecContext& context, uint32_t card_id, uint32_t mode, ZtStringRef target, bool mark)
{
    if ((GetFlags() & kZtFieldFlagDontSearch) != 0) return false;
    // Shared text is the same on every card.
    if ((GetFlags() & kZtFieldFlagSharedText) != 0) card_id = 0;
    ZtParagraph* first = GetParagraphsForCard(card_id);
    if (first == nullptr) return false;
    // A second find goes on right after the text the last one marked here, up to the end.
    ZtParagraph* paragraph = first;
    uint32_t base = 0;
    uint32_t from = 0;
    if (mark && m_found_length != 0) {
        int64_t start = int64_t(m_found_start) + m_found_length, finish = start;
        uint32_t number = 0;
        paragraph = ZtFieldFindParagraphAtIndex(first, start, finish, number);
        from = uint32_t(start);
        for (ZtParagraph* before = first; before != paragraph; before = NextParagraph(before))
            base += ZtStringGetLength(before->GetText()) + 1;
    }
    ZtStringOptions options = context.GetStringComparisonType();
    while (true) {
        ZtStringRef text = paragraph->GetText();
        uint32_t length = ZtStringGetLength(text);
        ZtRange match = {0, 0};
        while (from < length && ZtStringFind(text, ZtRange{from, length - from}, target, options, &match)) {
            uint32_t found_end = 0;
            if (Accept(text, length, mode, match.offset, match.offset + match.length, found_end)) {
                if (!mark) return true;
                if (g_foundField != nullptr && g_foundField != this) g_foundField->ClearFound();
                m_found_start = base + match.offset;
                m_found_length = found_end - match.offset;
                g_foundField = this;
                return true;
            }
            uint32_t units = 1;
            CodepointAt(text, match.offset, units);
            from = match.offset + units;
        }
        paragraph = NextParagraph(paragraph);
        if (paragraph == first) return false;
        base += length + 1;
        from = 0;
    }
}

void ZtField::ClearFound()
{
    if (g_foundField == this) g_foundField = nullptr;
    if (m_found_length == 0) return;
    m_found_start = m_found_length = 0;
    if (GetOpenCount() != 0) LayerRedrawAll();
}

bool ZtField::GetFoundRange(bool whole_line, bool with_break, uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    if (m_found_length == 0) return false;
    if (!whole_line) {
        r_start = m_found_start;
        r_end = m_found_start + m_found_length;
        return true;
    }
    ZtParagraph* first = GetParagraphsForCard(0);
    if (first == nullptr) return false;
    int64_t start = m_found_start, finish = start;
    uint32_t number = 0;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, start, finish, number);
    uint32_t length = ZtStringGetLength(paragraph->GetText());
    r_start = m_found_start - uint32_t(start);
    r_end = r_start + length + (with_break && NextParagraph(paragraph) != first ? 1 : 0);
    return true;
}

void ZtField::ShowFound()
{
    if (m_found_length == 0) return;
    ZtParagraph* first = GetParagraphsForCard(0);
    if (GetOpenCount() == 0 || first == nullptr) return;
    // The line of the character in the middle of the found text, in window coordinates.
    uint32_t middle = m_found_start + m_found_length / 2;
    int32_t x = 0, y = 0;
    if (!GetPointOfIndex(middle, x, y)) return;
    int64_t start = middle, finish = middle;
    uint32_t number = 0;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, start, finish, number);
    int32_t height = paragraph->GetCaretRect(int32_t(start), m_fixed_line_height, false).height;
    // Above the visible text the line comes to its middle, below it just inside its bottom.
    ZtRectangle visible = GetVisibleTextRect(true);
    int32_t delta = 0;
    if (y < visible.y)
        delta = y - (visible.y + int32_t(visible.height) / 2);
    else if (y + height > visible.y + int32_t(visible.height))
        delta = y + height - (visible.y + int32_t(visible.height));
    if (delta != 0 && !Scroll(delta, true, false)) ResetScrollbars(true);
    // The caret goes to the middle of the found text.
    HideCaret();
    StoreSelection(middle, middle);
    m_first_hilited = m_last_hilited = nullptr;
    LayerRedrawAll();
    PlaceCaret(true, true);
}
