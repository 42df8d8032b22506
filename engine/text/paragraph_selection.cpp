// The paragraph's side of the field's selection and caret: its part of the selected range, caret
// moves by character, word and paragraph, deletion by unit, and the index or word under a point.

#include <algorithm>
#include <cmath>

#include "engine/core/date_time.h"
#include "engine/graphics/image/text_style.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_locale.h"

namespace {

// The boundary of a word break iterator of `locale` after (`forward`) or before `index`; -1 when
// there is none or no iterator can be made (a word is then the whole text).
int32_t WordBoundary(ZtLocaleRef locale, ZtStringRef text, uint32_t index, bool forward)
{
    // Starts null because the failure path below hands it to the release call whether or not an
    // iterator was made.
    ZtBreakIteratorRef iterator = nullptr;
    // The text is set only once the iterator exists. On failure the pending error is caught and
    // released here, so callers see just the -1 and fall back to an end of the text.
    if (!ZtLocaleCreateBreakIterator(locale, 1, iterator) || !ZtBreakIteratorSetText(iterator, text)) {
        ZtBreakIteratorRelease(iterator);
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return -1;
    }
    int32_t boundary = forward ? ZtBreakIteratorFollowing(iterator, int32_t(index))
                               : ZtBreakIteratorPreceding(iterator, int32_t(index));
    ZtBreakIteratorRelease(iterator);
    return boundary;
}

// The same in the user's locale, the one clicks on words go by; the basic locale when it cannot be
// had.
int32_t WordBoundaryInLocale(ZtStringRef text, uint32_t index, bool forward)
{
    // Any failure to get the user's locale is swallowed like one in WordBoundary. The shared
    // locale used instead is not released, while the locale obtained here is, after the boundary
    // has been found.
    ZtLocaleRef locale = nullptr;
    if (!ZtDateTimeGetUserLocale(locale)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return WordBoundary(kZtSharedLocale, text, index, forward);
    }
    int32_t boundary = WordBoundary(locale, text, index, forward);
    ZtLocaleRelease(locale);
    return boundary;
}

// The bounds test comes first, so an index at or past the end answers false without reading a code
// point. The loops that skip white space rely on this to stop at the end of the text.
bool IsSpaceAt(ZtParagraph& paragraph, uint32_t index)
{
    return index < ZtStringGetLength(paragraph.GetText()) &&
           ZtUnicodeIsWhitespace(paragraph.GetCodepointAtIndex(index));
}

} // namespace

// Steps by grapheme, not by UTF-16 unit: with a letter at 0 and its combining mark at 1, index 2
// goes to 0. No boundary found also gives 0, so the result is always a usable index.
uint32_t ZtParagraph::PrevCharIndex(uint32_t index)
{
    if (index == 0) return 0;
    int32_t previous = ZtStringPreviousGraphemeBoundary(GetText(), index);
    return previous < 0 ? 0 : uint32_t(previous);
}

// The forward counterpart of PrevCharIndex: an index past the end, or a failed search, answers the
// length.
uint32_t ZtParagraph::NextCharIndex(uint32_t index)
{
    uint32_t length = ZtStringGetLength(GetText());
    if (index >= length) return length;
    int32_t next = ZtStringNextGraphemeBoundary(GetText(), index);
    return next < 0 ? length : uint32_t(next);
}

// Unlike PrevCharIndex, this can stop between a letter and its combining mark. An index past the
// end is only pulled back to the length, without a further step.
uint32_t ZtParagraph::PrevCodepointIndex(uint32_t index)
{
    if (index == 0) return 0;
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    if (index > length) return length;
    ZtChar unit = ZtStringGetCharAtIndex(text, index - 1);
    // A low surrogate alone is not enough to step by two; the unit before it must complete the
    // pair. With a pair at 3 and 4, index 5 gives 3. The index >= 2 test has to come before index
    // - 2 is formed, which would wrap round at 1.
    if (index >= 2 && unit >= 0xdc00 && unit <= 0xdfff && ZtStringIsValidSurrogatePair(text, index - 2))
        return index - 2;
    return index - 1;
}

// Steps over both units of a surrogate pair at `index`, and over one unit otherwise, so an
// unpaired surrogate counts as a code point of its own.
uint32_t ZtParagraph::NextCodepointIndex(uint32_t index)
{
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    if (index >= length) return length;
    return index + (ZtStringIsValidSurrogatePair(text, index) ? 2 : 1);
}

// Uses the shared locale, so caret moves and deletion by word do not depend on the user's
// settings. A missing boundary, or one beyond the text, becomes the length.
uint32_t ZtParagraph::NextWordBoundary(uint32_t index)
{
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    if (index >= length) return length;
    int32_t boundary = WordBoundary(kZtSharedLocale, text, index, true);
    return boundary < 0 || uint32_t(boundary) > length ? length : uint32_t(boundary);
}

// Looks for a boundary before `index`, so an index already at a word's start goes to an earlier
// one. Callers who want the start of the word that holds a character pass the index after that
// character.
uint32_t ZtParagraph::PrevWordBoundary(uint32_t index)
{
    if (index == 0) return 0;
    int32_t boundary = WordBoundary(kZtSharedLocale, GetText(), index, false);
    return boundary < 0 ? 0 : uint32_t(boundary);
}

// The variant for pointing: GetIndexAtPoint and SelectAtPoint find word ends with it, while
// MoveCaret and DeleteByUnit use NextWordBoundary.
uint32_t ZtParagraph::NextWordBoundaryInLocale(uint32_t index)
{
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    if (index >= length) return length;
    int32_t boundary = WordBoundaryInLocale(text, index, true);
    return boundary < 0 || uint32_t(boundary) > length ? length : uint32_t(boundary);
}

// Looks strictly backwards as PrevWordBoundary does, so the same rule of passing the following
// character's index applies.
uint32_t ZtParagraph::PrevWordBoundaryInLocale(uint32_t index)
{
    if (index == 0) return 0;
    int32_t boundary = WordBoundaryInLocale(GetText(), index, false);
    return boundary < 0 ? 0 : uint32_t(boundary);
}

// Bit 1 of m_selection_edges says the selection takes in the paragraph's start, bit 2 its end.
// Both together mean the whole text, and they must be tested before the indexes, since
// SetSelectAll leaves those at kNoSelection. Without a selection the range is empty and lies at
// the caret.
void ZtParagraph::GetSelectionRange(uint32_t& r_start, uint32_t& r_end)
{
    if ((m_selection_edges & 3) == 3) {
        r_start = 0;
        r_end = ZtStringGetLength(GetText());
    } else if (HasSelection()) {
        r_start = m_selection_start;
        r_end = m_selection_end;
    } else {
        r_start = r_end = m_caret;
    }
}

// The old range is marked for redraw before the fields change and the new one after, so both the
// lines that lose the highlight and those that gain it are repainted. The caret follows `end`,
// except that an `end` of kNoSelection leaves it where it was.
void ZtParagraph::SetSelection(uint32_t start, uint32_t end, bool from_start, bool to_end)
{
    MarkLinesForRedraw(m_selection_start, m_selection_end);
    m_selection_start = m_selection_origin = start;
    m_selection_end = end;
    if (end != kNoSelection) m_caret = end;
    m_selection_edges = uint8_t((from_start ? 1 : 0) | (to_end ? 2 : 0));
    MarkLinesForRedraw(start, end);
}

// Moves the fixed end of the selection to its other side: with 3 to 8 and the origin at 3, it
// becomes 8, and a second call brings back 3.
void ZtParagraph::SwapOrigin()
{
    m_selection_origin = m_selection_origin == m_selection_start ? m_selection_end : m_selection_start;
}

// Records the state in the edge bits alone and drops the indexes; GetSelectionRange works the full
// range out from the bits. The comparison precedes the update, so setting the same state again
// asks for no redraw.
void ZtParagraph::SetSelectAll(bool on)
{
    uint8_t edges = on ? 3 : 0;
    bool changed = (m_selection_edges & 3) != edges;
    m_selection_edges = uint8_t((m_selection_edges & ~3u) | edges);
    m_selection_start = m_selection_end = kNoSelection;
    if (changed && m_lines != nullptr) m_lines->MarkForRedraw();
}

// The indexes may be in either order. Equal ones remove no text and just clear the state. If
// DeleteText fails, the selection and caret stay as they were.
bool ZtParagraph::DeleteSelection()
{
    if (m_selection_start != m_selection_end && m_selection_start != kNoSelection) {
        uint32_t start = std::min(m_selection_start, m_selection_end);
        uint32_t end = std::max(m_selection_start, m_selection_end);
        if (!DeleteText(start, end)) return false;
        m_caret = start;
    }
    m_selection_edges = 0;
    m_selection_start = m_selection_end = m_selection_origin = kNoSelection;
    return true;
}

// Answers 0 when the code was handled or is unknown, and a nonzero code when the caret already
// stands at the edge it was to move towards. Word moves then answer the character code, 24 or 29,
// rather than their own.
uint32_t ZtParagraph::MoveCaret(uint32_t code, bool no_visual)
{
    // MoveCaretVisually calls back with `no_visual` set, which keeps this branch from being taken
    // twice.
    if (!no_visual && m_owner != nullptr && m_owner->GetCursorMovementCode() == 1 &&
        (code == 23 || code == 25 || code == 28 || code == 30))
        return MoveCaretVisually(code);
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    // A stored caret beyond the text counts as being at its end: with m_caret 9 and length 5, code
    // 29 answers 29 and leaves m_caret alone.
    uint32_t caret = std::min(m_caret, length);
    switch (code) {
    // The visual codes that were not diverted above become their logical neighbours, so the second
    // switch needs no cases for them.
    case 23:
        code = 24;
        break;
    case 25:
        code = 26;
        break;
    case 28:
        code = 29;
        break;
    case 30:
        code = 31;
        break;
    default:
        break;
    }
    switch (code) {
    case 24:
        // Backward moves clear the affinity and forward moves set it, even when the caret cannot
        // move. The point functions pass it on to GetIndexAtX.
        m_caret_affinity = 0;
        if (caret == 0) return 24;
        m_caret = PrevCharIndex(caret);
        return 0;
    case 26: {
        m_caret_affinity = 0;
        if (caret == 0) return 24;
        uint32_t at = PrevCharIndex(caret);
        // In "ab  cd" with the caret at 4, the walk passes the spaces at 3 and 2 and stops at 1.
        // The boundary before NextCharIndex(1), which is 2, is 0, so the caret lands on the start
        // of "ab". If there is only white space before the caret, the walk ends at 0.
        while (at > 0 && IsSpaceAt(*this, at))
            at = PrevCharIndex(at);
        m_caret = IsSpaceAt(*this, at) ? at : PrevWordBoundary(NextCharIndex(at));
        return 0;
    }
    case 27:
        if (caret == 0) return 27;
        m_caret = 0;
        return 0;
    // Goes to the same place as 27 but reports success even when the caret is already there; 45
    // differs from 32 and 44 in the same way.
    case 41:
        m_caret = 0;
        return 0;
    case 29:
        m_caret_affinity = 1;
        if (caret >= length) return 29;
        m_caret = NextCharIndex(caret);
        return 0;
    case 31: {
        m_caret_affinity = 1;
        if (caret >= length) return 29;
        uint32_t at = NextCharIndex(caret);
        // In "ab  cd" with the caret at 2, the walk goes from 3 to 4 and the next boundary is 6,
        // the end of "cd". White space up to the end of the text leads to the length.
        while (at < length && IsSpaceAt(*this, at))
            at = NextCharIndex(at);
        m_caret = NextWordBoundary(at);
        return 0;
    }
    case 32:
        if (caret >= length) return 32;
        m_caret = length;
        return 0;
    case 45:
        m_caret = length;
        return 0;
    case 40: {
        // No sentence boundary stops the walk: back to the paragraph's start, then over its leading
        // white space.
        uint32_t at = 0;
        while (at < length && IsSpaceAt(*this, at))
            at = NextCharIndex(at);
        // The comparison is with the target, not with 0: in "  ab" a caret at 4 goes to 2, one at
        // 0 goes forward to 2, and one at 2 answers 40.
        if (at == caret) return 40;
        m_caret = at;
        return 0;
    }
    case 44:
        if (caret >= length) return 44;
        m_caret = length;
        return 0;
    default:
        return 0;
    }
}

uint32_t ZtParagraph::MoveCaretVisually(uint32_t code)
{
    // Every run is laid out left to right: left is back and right is forward in the text.
    switch (code) {
    case 23:
        return MoveCaret(24, true);
    case 25:
        return MoveCaret(26, true);
    case 28:
        return MoveCaret(29, true);
    case 30:
        return MoveCaret(31, true);
    default:
        return MoveCaret(code, true);
    }
}

// Rewrites the character before `x_caret` in its decomposed form and moves the caret past the
// added units. A precomposed "é" at 0 with the caret at 1 becomes two units with the caret at 2. A
// character that does not get longer leaves the text untouched and still answers true.
bool ZtParagraph::DecomposeCharacterBefore(uint32_t& x_caret)
{
    uint32_t cluster = PrevCharIndex(x_caret);
    ZtStringRef character = nullptr, decomposed = nullptr;
    bool ok = ZtStringCopySubstring(GetText(), ZtRange{cluster, x_caret - cluster}, character) &&
              ZtStringNormalizedCopyNFD(character, decomposed);
    ZtValueRelease(character);
    if (!ok) return false;
    const uint32_t count = ZtStringGetLength(decomposed);
    const uint32_t old_count = x_caret - cluster;
    if (count > old_count) {
        ZtStringRef own = MutableText();
        // The runs must exist before the text is replaced, because their ranges are corrected by
        // hand below to match the longer text.
        ok = own != nullptr && (m_blocks != nullptr || ResetBlocks()) &&
             ZtStringReplace(own, ZtRange{cluster, old_count}, decomposed);
        if (ok) {
            // The run holding the character takes the added code points; the runs after it move.
            const uint32_t grown = count - old_count;
            ZtBlock* holder = FindBlockForIndex(cluster);
            holder->MoveRange(0, int32_t(grown));
            // The blocks form a ring, so the walk ends on coming back to the first one; when the
            // holder is the last block, nothing is shifted.
            for (ZtBlock* block = static_cast<ZtBlock*>(holder->Next()); block != m_blocks;
                 block = static_cast<ZtBlock*>(block->Next()))
                block->MoveRange(int32_t(grown), 0);
            m_cursor = nullptr;
            m_needs_layout = true;
            x_caret += grown;
            m_caret = x_caret;
        }
    }
    ZtValueRelease(decomposed);
    return ok;
}

// Answers -1 when there is nothing before the caret for units 1 to 3, and 1 when there is nothing
// after it for units 4 and 5. Everything else answers 0, failures and unknown units included. On
// success `r_deleted` may hold a copy of the removed text, which then belongs to the caller.
int32_t ZtParagraph::DeleteByUnit(uint32_t unit, ZtParagraph*& r_deleted)
{
    r_deleted = nullptr;
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    uint32_t caret = std::min(m_caret, length);
    uint32_t from = caret, to = caret;
    switch (unit) {
    case 1:
        if (caret == 0) return -1;
        from = PrevCharIndex(caret);
        break;
    case 2: {
        // One code point back: the character before the caret is decomposed first, so that its
        // last mark goes and its letter stays.
        if (caret == 0) return -1;
        if (!DecomposeCharacterBefore(caret)) return 0;
        // Read again because the decomposition may have changed the text and its length; `caret`
        // was moved along with it. For the decomposed "é" the caret is 2, so 1 to 2 is deleted and
        // the "e" remains.
        text = GetText();
        length = ZtStringGetLength(text);
        to = caret;
        from = caret - 1;
        if (from > 0 && ZtStringGetCharAtIndex(text, from) >= 0xdc00 && ZtStringGetCharAtIndex(text, from) <= 0xdfff &&
            ZtStringGetCharAtIndex(text, from - 1) >= 0xd800 && ZtStringGetCharAtIndex(text, from - 1) <= 0xdbff)
            from--;
        break;
    }
    case 3: {
        if (caret == 0) return -1;
        uint32_t at = PrevCharIndex(caret);
        // The same walk as code 26 of MoveCaret, so deleting a word back removes just what that
        // move would pass over; unit 5 matches code 31 likewise.
        while (at > 0 && IsSpaceAt(*this, at))
            at = PrevCharIndex(at);
        from = IsSpaceAt(*this, at) ? at : PrevWordBoundary(NextCharIndex(at));
        break;
    }
    case 4:
        if (caret >= length) return 1;
        to = NextCharIndex(caret);
        break;
    case 5: {
        if (caret >= length) return 1;
        uint32_t at = NextCharIndex(caret);
        while (at < length && IsSpaceAt(*this, at))
            at = NextCharIndex(at);
        to = NextWordBoundary(at);
        break;
    }
    case 6: {
        uint32_t line_start = 0, line_end = 0;
        GetLineRangeForIndex(caret, line_start, line_end);
        // An end of 0 is taken to mean that no line was found for the caret, and the last line is
        // used, which in the ring is the one before the first.
        if (line_end == 0 && m_lines != nullptr) {
            uint32_t ignored;
            static_cast<ZtLine*>(m_lines->Previous())->GetRange(line_start, ignored);
        }
        // Keeps `from` from passing the caret, so the range is at worst empty.
        from = std::min(line_start, caret);
        break;
    }
    case 9:
        to = length;
        break;
    default:
        return 0;
    }
    // The deleted text, for undo.
    ZtParagraph* copy = Clone();
    // The tail goes first, because removing the head would shift `to`. With length 10 and 3 to 6
    // deleted, the copy loses 6 to 10 and then 0 to 3, which leaves the three wanted units. This
    // has to happen before the paragraph's own text is cut.
    if (copy != nullptr && !(copy->DeleteText(to, length) && copy->DeleteText(0, from))) {
        delete copy;
        copy = nullptr;
    }
    // A failed copy does not stop the deletion: the error is dropped and the caller gets null in
    // `r_deleted`.
    if (copy == nullptr) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    if (!DeleteText(from, to)) {
        delete copy;
        return 0;
    }
    r_deleted = copy;
    m_caret = from;
    m_selection_start = m_selection_end = m_selection_origin = kNoSelection;
    return 0;
}

// Answers 0 with the range under the point when it falls on the line's text. To the left, or to
// the right with `leading_edge`, it answers the line's width and an empty range at 0. Otherwise,
// to the right, it answers the index of the line's end, which is also `r_end`.
int32_t ZtParagraph::GetIndexAtPoint(int32_t x, int32_t y, uint16_t fixed_line_height, bool word, bool leading_edge,
                                     uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    if (m_lines == nullptr) return 0;
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    // The line at y: a y on a line's bottom edge belongs to it; below the last, the last.
    int32_t top = GetTopSpacing();
    ZtLine* line = m_lines;
    while (true) {
        int32_t height = fixed_line_height != 0 ? fixed_line_height : int32_t(std::ceil(line->GetHeight()));
        auto* next = static_cast<ZtLine*>(line->Next());
        if (y <= top + height || next == m_lines) break;
        top += height;
        line = next;
    }
    float relative = float(x - GetLineX(line));
    uint32_t line_start, line_length;
    line->GetRange(line_start, line_length);
    uint32_t index = line->GetIndexAtX(relative, leading_edge, m_caret_affinity != 0);
    r_start = index;
    int32_t width = line->GetWidth();
    // The width itself already counts as outside, so a line of width 40 takes positions from 0 up
    // to but not including 40.
    if (relative < 0 || relative >= float(width)) {
        if (leading_edge || relative < 0) {
            r_start = r_end = 0;
            return width;
        }
        r_end = line_start + line_length;
        return int32_t(r_end);
    }
    if (word) {
        ZtBlock* block = FindBlockForIndex(index);
        // Links are tested before white space, so a space inside a link still gives the whole
        // link.
        if (block != nullptr && (block->GetTextStyle() & kZtTextStyleLink) != 0) {
            // A link's whole run, across runs of other styles with the same link text.
            ZtBlock* first = FindLinkRunStart(block);
            ZtBlock* last = FindLinkRunEnd(block);
            r_start = first->GetIndex();
            r_end = last->GetIndex() + last->GetSize();
        } else if (IsSpaceAt(*this, index)) {
            r_end = index;
        } else {
            // Stepping one character on before looking back lets a word's first letter find its
            // own start. In "ab cd" index 4 looks back from 5 to 3, and the next boundary after 3
            // is 5.
            uint32_t start = index < length ? PrevWordBoundaryInLocale(NextCharIndex(index)) : index;
            r_start = IsSpaceAt(*this, start) ? index : start;
            r_end = NextWordBoundaryInLocale(r_start);
        }
    } else {
        r_end = NextCharIndex(index);
    }
    return 0;
}

// Answers -1 when the point lies above this paragraph and 1 when below, often after selecting up
// to that edge, and 0 when the point is settled here. `first` and `last` let a paragraph settle
// points beyond its edge. The sign of `direction` tells from which side an extended selection
// enters a paragraph that has no origin yet.
int32_t ZtParagraph::SelectAtPoint(int32_t x, int32_t y, uint16_t fixed_line_height, bool extend, bool word,
                                   bool whole, int32_t direction, bool first, bool last, bool reset)
{
    ZtStringRef text = GetText();
    uint32_t length = ZtStringGetLength(text);
    uint32_t& start = m_selection_start;
    uint32_t& end = m_selection_end;
    uint32_t& origin = m_selection_origin;
    // The lines are marked while the old range is still known; the caret is left alone.
    auto remove = [&] {
        MarkLinesForRedraw(start, end);
        start = end = origin = kNoSelection;
    };
    // Widens an index to the end of its word: in "ab cd" 4 becomes 5, while 2, a space, stays as
    // it is.
    auto snap_forward = [&](uint32_t index) {
        return index < length && !IsSpaceAt(*this, index) ? NextWordBoundaryInLocale(index) : index;
    };
    auto word_start = [&](uint32_t index) {
        return index < length ? PrevWordBoundaryInLocale(NextCharIndex(index)) : index;
    };
    if (y < 0) {
        if (!extend) {
            if (reset) {
                m_selection_edges = 0;
                remove();
            }
            if (!first) return -1;
            m_caret = 0;
            return 0;
        }
        // The selection already took in the start, so a point above withdraws it from this
        // paragraph, unless this is the first one.
        if ((m_selection_edges & 1) != 0) {
            if (first) return 0;
            m_selection_edges = 0;
            remove();
            return -1;
        }
        // No origin means the selection enters from below, so it is anchored at the end and takes
        // all the text. An origin elsewhere in the text means that it begins here, so the end bit
        // is cleared.
        if (origin == kNoSelection) {
            m_selection_edges |= 2;
            origin = length;
        } else if (origin != length) {
            m_selection_edges &= uint8_t(~2u);
            if (whole)
                origin = length;
            else if (word && origin <= m_caret)
                origin = snap_forward(origin);
        }
        m_selection_edges |= 1;
        start = m_caret = 0;
        end = origin;
        MarkLinesForRedraw(start, end);
        return -1;
    }
    // The mirror image of the part above: 0 and the length change places, as do the two edge bits,
    // and the answer is 1.
    if (y >= int32_t(GetHeightFor(fixed_line_height))) {
        if (extend) {
            if ((m_selection_edges & 2) != 0) {
                if (last) return 0;
                m_selection_edges = 0;
                remove();
                return 1;
            }
            if (origin == kNoSelection) {
                m_selection_edges |= 1;
                origin = 0;
            } else if (origin != 0) {
                m_selection_edges &= uint8_t(~1u);
                if (whole)
                    origin = 0;
                else if (word && origin > m_caret)
                    origin = PrevWordBoundaryInLocale(origin);
            }
            m_selection_edges |= 2;
            start = origin;
            end = m_caret = length;
            MarkLinesForRedraw(start, end);
            return 1;
        }
        if (reset) {
            m_selection_edges = 0;
            MarkLinesForRedraw(start, end);
            // The last paragraph skips the removal, because its indexes are all set to the length
            // just below.
            if (!last) remove();
        }
        if (!last) return 1;
        start = end = origin = m_caret = length;
        return 0;
    }
    if (m_lines == nullptr) return 0;
    // The line at y, below the spacing above.
    int32_t top = GetTopSpacing();
    ZtLine* line = m_lines;
    while (true) {
        int32_t height = fixed_line_height != 0 ? fixed_line_height : int32_t(std::ceil(line->GetHeight()));
        auto* next = static_cast<ZtLine*>(line->Next());
        // Strict, unlike the test in GetIndexAtPoint: with top 0 and height 13, y 13 belongs to
        // the second line here and to the first one there.
        if (y < top + height || next == m_lines) break;
        top += height;
        line = next;
    }
    // Points to the left of the line, or less than one unit into it, count as its very start.
    float relative = std::max(float(x - GetLineX(line)), 0.0f);
    if (relative < 1) relative = 0;
    uint32_t index = line->GetIndexAtX(relative, false, m_caret_affinity != 0);
    m_caret = index;
    if (!extend) {
        MarkLinesForRedraw(start, end);
        start = end = origin = index;
        if (word) {
            // At the end of the text or on white space, the word before the point is taken. In "ab
            // cd" index 2 steps back to 1 and gives the start 0; the end is sought from 2 itself
            // and is 3, so the space is selected too.
            uint32_t at = index >= length || IsSpaceAt(*this, index) ? PrevCharIndex(index) : index;
            uint32_t from = PrevWordBoundaryInLocale(NextCharIndex(at));
            if (IsSpaceAt(*this, from)) from = NextCharIndex(from);
            start = origin = from;
            end = m_caret = NextWordBoundaryInLocale(index);
            if (start > end) start = end;
        } else if (whole) {
            start = origin = 0;
            end = length;
        }
        MarkLinesForRedraw(start, end);
        return 0;
    }
    // A drag that enters from below selects from the point to the end, one from above from the
    // start to the point. The origin is put at the edge it came through, and that edge's bit is
    // set.
    if (origin == kNoSelection) {
        if (direction < 0) {
            start = index;
            end = origin = length;
            m_selection_edges |= 2;
        } else if (direction > 0) {
            start = origin = 0;
            end = index;
            m_selection_edges |= 1;
        }
        MarkLinesForRedraw(start, end);
        return 0;
    }
    if (index < origin) {
        if (word) {
            // Dragging back from a selected word turns the origin to the word's far end, so the
            // word stays selected. In "ab cd" with 3 to 5 selected, a point at 1 gives origin 5
            // and start 0, hence 0 to 5.
            if (end != kNoSelection && origin < end) origin = end;
            index = word_start(index);
            m_caret = index;
        }
        if (direction > 0 || first) m_selection_edges &= uint8_t(~1u);
        if (whole) {
            m_caret = start = 0;
            end = origin = length;
        } else {
            start = index;
            end = origin;
        }
        // The end bit survives only while the range still reaches the end of the text and the drag
        // does not go backwards; the forward branch treats the start bit in the mirrored way.
        if (!(end == length && direction >= 0)) m_selection_edges &= uint8_t(~2u);
    } else {
        if (word) {
            index = snap_forward(index);
            m_caret = index;
            if (origin != start) origin = word_start(origin);
        }
        if (direction < 0 || last) m_selection_edges &= uint8_t(~2u);
        if (whole) {
            m_caret = start = 0;
            end = length;
        } else {
            start = origin;
            if (word && (m_selection_edges & 2) != 0) origin = end;
            end = m_caret;
        }
        if (start != kNoSelection && start > end) start = end;
        if (!(start == 0 && direction <= 0)) m_selection_edges &= uint8_t(~1u);
    }
    MarkLinesForRedraw(start, end);
    return 0;
}
