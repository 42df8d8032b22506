// The field's tab stops, tab widths and tab alignments, the tab-stop conversion its paragraphs
// share, and the two custom value types of those rows: field ranges (pairs of character positions,
// one pair a line) and tab alignments (names joined by commas).

#include "engine/core/number_reader.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// Converts the field's tab and range settings between script values and stored arrays, moves
// flagged ranges to and from the paragraphs, and divides the text into pages. Tab input, as text
// or as numbers, goes through one conversion that yields 16-bit stops that never descend; widths
// are not stored but derived from neighbouring stops. Range and alignment values are
// count-and-array records grown by a shared helper and released by their own free functions, which
// the parsers and range getters also call on failure. Flagged ranges and page ranges share one
// numbering: 1-based characters, with each paragraph break counting one.
enum : uint32_t
{
    // Thrown together with the offending text when a tab list cannot be read or its stops do not
    // fit.
    kErrorBadTabList = 204,
    // Thrown by the conversion itself. When the list came as text, a local context takes this
    // error and the caller gets kErrorBadTabList instead.
    kErrorValueOutOfRange = 453,
    // The largest 16-bit number. It bounds the position of a stop and also the length of a list,
    // because counts are kept in uint16_t as well.
    kMaximumStop = 65535,
};

// Indexed by alignment code, so the order is the meaning: "left" is 0 and "justify" is 3. The
// parser tries the first three and the formatter accepts 0 to 3; both limits are written out where
// they are used.
const char* const kAlignmentNames[] = {"left", "center", "right", "justify"};

// Calls `piece` with each stretch of `text` between `delimiter`s, the empty ones included; stops
// and answers false as soon as a call does.
template <typename Piece> bool ForEachPiece(ZtStringRef text, ZtCodepoint delimiter, Piece piece)
{
    // A text with n delimiters gives n + 1 pieces: "10,20," gives "10", "20" and an empty piece,
    // and the empty text gives one empty piece. Callers that do not want those must deal with
    // them.
    uint32_t length = ZtStringGetLength(text);
    uint32_t start = 0;
    // Runs one step past the last character, so that the end of the text closes the final piece as
    // a delimiter would. The length test comes first and keeps that step from reading a character.
    for (uint32_t i = 0; i <= length; i++) {
        if (i < length && ZtStringGetCharAtIndex(text, i) != delimiter) continue;
        if (!piece(ZtRange{start, i - start})) return false;
        start = i + 1;
    }
    return true;
}

// Makes sure index `count` can be written, doubling from 4 to 8, 16 and so on. It adds at most one
// doubling, which is enough because callers append one element at a time. The capacity changes
// only after the resize has succeeded.
template <typename T> bool Grow(T*& x_array, uint32_t count, uint32_t& x_capacity)
{
    if (count < x_capacity) return true;
    uint32_t capacity = x_capacity == 0 ? 4 : x_capacity * 2;
    if (!ZtMemoryResizeArray(capacity, x_array, x_capacity)) return false;
    x_capacity = capacity;
    return true;
}

} // namespace

// ---- The tab-stop conversion.

void ZtInterfaceTabStopsFromList(ZtExecContext& context, bool widths, const uint32_t* values, uint32_t count,
                                 uint16_t*& r_stops, uint16_t& r_count)
{
    // The results are cleared first and set only at the very end, so every refusal leaves the
    // caller with no array and a count of 0.
    r_stops = nullptr;
    r_count = 0;
    if (count == 0) return;
    // Stops are kept in 16 bits: a count beyond that many stops cannot be ascending anyway.
    if (count > kMaximumStop) {
        context.Throw(kErrorValueOutOfRange);
        return;
    }
    uint16_t* stops;
    if (!ZtMemoryNewArray(count, stops)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // With values 100, 50, 200 the stops become 100, 150, 200 without the widths flag, since 50
    // lies below 100 and is added to it. With the flag they become 100, 150, 350. The 64-bit
    // arithmetic lets the sum be compared with the limit before it is narrowed.
    uint64_t previous = 0;
    for (uint32_t i = 0; i < count; i++) {
        uint64_t value = values[i];
        // A width adds to the previous stop; so does a value below it without the widths flag.
        uint64_t stop = widths || value < previous ? previous + value : value;
        // The sum must fit the 16 bits a stop is kept in, as the value itself must: a stop that
        // wrapped would lie before the ones it follows.
        if (value > kMaximumStop || stop > kMaximumStop) {
            ZtMemoryDeleteArray(stops);
            context.Throw(kErrorValueOutOfRange);
            return;
        }
        stops[i] = uint16_t(stop);
        previous = stop;
    }
    r_stops = stops;
    r_count = uint16_t(count);
}

// Splits the text at commas, reads each piece as a number that is not negative, and hands the
// numbers to the shared conversion. On success the caller owns r_stops. The empty text succeeds
// with no stops.
bool ZtFieldParseTabList(ZtExecContext& context, bool widths, ZtStringRef text, uint16_t*& r_stops,
                         uint16_t& r_count)
{
    r_stops = nullptr;
    r_count = 0;
    uint32_t* values = nullptr;
    uint32_t count = 0, capacity = 0;
    bool bad = false;
    auto read_item = [&](ZtRange range) {
        ZtStringRef piece = nullptr;
        int32_t value = 0;
        if (!ZtStringCopySubstring(text, range, piece)) return false;
        // The substring is released before the result is looked at, so no way out of this function
        // keeps it.
        bool read = ZtUtilStringToInteger(piece, value);
        ZtValueRelease(piece);
        // Only an unreadable or negative number marks the text itself as bad; the other failures
        // here stop the parse without blaming the text.
        if (!read || value < 0) {
            bad = true;
            return false;
        }
        if (!Grow(values, count, capacity)) return false;
        values[count++] = uint32_t(value);
        return true;
    };
    bool ok = ZtStringIsEmpty(text) || ForEachPiece(text, ',', read_item);
    if (ok) {
        // Stops that do not fit their 16 bits are as bad as the text.
        ZtExecContext conversion;
        // The separate context catches the conversion's out-of-range error, so it does not reach
        // the caller's context under its own number.
        ZtInterfaceTabStopsFromList(conversion, widths, values, count, r_stops, r_count);
        ok = !conversion.HasError();
        // A failed conversion with no error pending means that a stop was out of range, so the
        // list is reported as bad. With an error pending, the list is not blamed.
        bad = !ok && !ZtErrorIsPending();
    }
    ZtMemoryDeleteArray(values);
    if (bad) {
        // Reported without stopping the caller, which goes on without the tabs.
        uint32_t status = context.GetStatus();
        context.Throw(kErrorBadTabList, text);
        context.SetStatus(status);
    }
    return ok;
}

// The reverse of the parser for the same widths flag: stops 100, 150, 350 are written
// "100,150,350", or "100,50,200" as widths. r_text is set only on success.
bool ZtFieldFormatTabList(bool widths, const uint16_t* stops, uint16_t count, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) return false;
    bool ok = true;
    for (uint16_t i = 0; ok && i < count; i++) {
        // The first width is measured from 0, so it equals the first stop. The later differences
        // are not negative as long as the stops never descend, which the conversion ensures.
        uint32_t value = widths && i != 0 ? uint32_t(stops[i] - stops[i - 1]) : stops[i];
        ok = (i == 0 || ZtStringAppendChar(text, ',')) && ZtStringAppendFormat(text, "%u", value);
    }
    if (!ok || !ZtStringCopyAndRelease(text, r_text)) {
        ZtValueRelease(text);
        return false;
    }
    return true;
}

// ---- The field's rows.

void ZtField::StoreTabs(uint16_t count, uint16_t* tabs)
{
    if (m_tabs != nullptr) ZtMemoryDeleteArray(m_tabs);
    m_tabs = count != 0 ? tabs : nullptr;
    m_tab_count = count != 0 ? count : 0;
    if (count == 0 && tabs != nullptr) ZtMemoryDeleteArray(tabs);
    ChangeFlags(kZtFieldFlagHasTabStops, m_tab_count != 0);
}

void ZtField::SetTabStopsOrWidths(ZtExecContext& context, bool widths, uint32_t count, const uint32_t* values)
{
    uint16_t* stops = nullptr;
    uint16_t stop_count = 0;
    // Builds the new stops completely before the field is touched. An empty list gives a null
    // array and a count of 0, which clears the field's tabs below.
    ZtInterfaceTabStopsFromList(context, widths, values, count, stops, stop_count);
    // A refused list leaves the stops the field has.
    if (context.HasError()) return;
    StoreTabs(stop_count, stops);
    RelayoutKeep();
}

void ZtField::GetTabStops(ZtExecContext& context, uint32_t& r_count, int32_t*& r_stops)
{
    r_count = 0;
    r_stops = nullptr;
    if (m_tab_count == 0) return;
    // The caller receives its own array, widened to 32 bits, and r_count stays 0 until that array
    // is filled.
    if (!ZtMemoryNewArray(m_tab_count, r_stops)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (uint32_t i = 0; i < m_tab_count; i++)
        r_stops[i] = m_tabs[i];
    r_count = m_tab_count;
}

void ZtField::SetTabStops(ZtExecContext& context, uint32_t count, const uint32_t* stops)
{
    SetTabStopsOrWidths(context, false, count, stops);
}

void ZtField::GetTabWidths(ZtExecContext& context, uint32_t& r_count, int32_t*& r_widths)
{
    GetTabStops(context, r_count, r_widths);
    // Goes from the last stop down, so that each subtraction still finds a stop and not a width
    // before it: 100, 150, 350 becomes 350 - 150 = 200, then 150 - 100 = 50, and the first stays
    // 100. Going upwards would subtract widths. A count of 0 or 1 skips the loop.
    for (uint32_t i = r_count; i-- > 1;)
        r_widths[i] -= r_widths[i - 1];
}

void ZtField::SetTabWidths(ZtExecContext& context, uint32_t count, const uint32_t* widths)
{
    SetTabStopsOrWidths(context, true, count, widths);
}

void ZtField::GetTabAlign(ZtExecContext& context, void* r_alignments)
{
    ZtFieldTabAlignments& alignments = *static_cast<ZtFieldTabAlignments*>(r_alignments);
    // The count is filled in last, so a failed allocation hands back an empty value.
    alignments = ZtFieldTabAlignments{0, nullptr};
    if (m_alignment_count == 0) return;
    if (!ZtMemoryNewArray(m_alignment_count, alignments.alignments)) {
        alignments.alignments = nullptr;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (uint32_t i = 0; i < m_alignment_count; i++)
        alignments.alignments[i] = m_alignments[i];
    alignments.count = m_alignment_count;
}

void ZtField::SetTabAlign(ZtExecContext& context, void* value)
{
    const ZtFieldTabAlignments& alignments = *static_cast<const ZtFieldTabAlignments*>(value);
    // Longer lists are cut to 65535 entries before the narrowing; a plain cast would turn 65536
    // into 0.
    uint16_t count = uint16_t(alignments.count > kMaximumStop ? kMaximumStop : alignments.count);
    int32_t* copy = nullptr;
    if (count != 0 && !ZtMemoryNewArray(count, copy)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (uint32_t i = 0; i < count; i++)
        copy[i] = alignments.alignments[i];
    // The old alignments go only once the copy is complete, so a failed allocation leaves them in
    // place. `value` stays with the caller. A count of 0 stores a null array, which removes the
    // alignments.
    if (m_alignments != nullptr) ZtMemoryDeleteArray(m_alignments);
    m_alignments = copy;
    m_alignment_count = count;
    RelayoutTop();
}

// ---- "Interface.FieldRanges".

void ZtFieldRangesParse(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtFieldRanges& ranges = *static_cast<ZtFieldRanges*>(r_value);
    ranges = ZtFieldRanges{0, nullptr};
    uint32_t capacity = 0;
    bool ok = ForEachPiece(text, '\n', [&](ZtRange range) {
        // Empty lines are skipped, so a trailing line break is harmless and the empty text gives
        // no ranges.
        if (range.length == 0) return true;
        ZtStringRef piece;
        if (!ZtStringCopySubstring(text, range, piece)) return false;
        int32_t first, last;
        bool read = ZtUtilStringToIntegerPair(piece, first, last);
        ZtValueRelease(piece);
        if (!read || !Grow(ranges.ranges, ranges.count, capacity)) return false;
        // The pair is stored as read, even if it is reversed or below 1; SetFlaggedRanges sorts
        // that out when the ranges are applied.
        ranges.ranges[ranges.count++] = ZtFieldRange{first, last};
        return true;
    });
    if (ok) return;
    // One bad line discards the lines already read: the result is the whole list or nothing.
    ZtFieldRangesFree(context, r_value);
    context.SetStatus(kZtExecStatusError);
}

void ZtFieldRangesFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtFieldRanges& ranges = *static_cast<const ZtFieldRanges*>(value);
    r_text = nullptr;
    ZtStringRef text;
    if (!ZtStringCreateMutable(0, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (uint32_t i = 0; i < ranges.count; i++) {
        // The line break goes before each pair but the first, so the text does not end in one, and
        // no ranges give an empty text.
        if (!ZtStringAppendFormat(text, i == 0 ? "%d,%d" : "\n%d,%d", ranges.ranges[i].first,
                                  ranges.ranges[i].last)) {
            ZtValueRelease(text);
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    r_text = text;
}

void ZtFieldRangesFree(ZtExecContext&, void* value)
{
    ZtFieldRanges& ranges = *static_cast<ZtFieldRanges*>(value);
    if (ranges.ranges != nullptr) ZtMemoryDeleteArray(ranges.ranges);
    // Resetting the record makes a second call harmless.
    ranges = ZtFieldRanges{0, nullptr};
}

// ---- "Interface.FieldTabAlignments".

void ZtFieldTabAlignmentsParse(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtFieldTabAlignments& alignments = *static_cast<ZtFieldTabAlignments*>(r_value);
    alignments = ZtFieldTabAlignments{0, nullptr};
    // The empty text is no alignments at all.
    if (ZtStringGetLength(text) == 0) return;
    uint32_t capacity = 0;
    bool ok = ForEachPiece(text, ',', [&](ZtRange range) {
        ZtStringRef piece;
        if (!ZtStringCopySubstring(text, range, piece)) return false;
        // Only the three alignments a tab can have in a plain field are read; "justify" is written
        // for paragraphs that carry it but is not accepted back.
        int32_t code = -1;
        // Case is ignored, so "Left,RIGHT" gives codes 0 and 2. The loop ends at the first match,
        // and a piece that matches none leaves -1, which fails the whole list.
        for (int32_t i = 0; i < 3 && code < 0; i++)
            if (ZtStringIsEqualToCString(piece, kAlignmentNames[i], kZtStringOptionCompareCaselessNormalized))
                code = i;
        ZtValueRelease(piece);
        if (code < 0 || !Grow(alignments.alignments, alignments.count, capacity)) return false;
        alignments.alignments[alignments.count++] = code;
        return true;
    });
    if (ok) return;
    ZtFieldTabAlignmentsFree(context, r_value);
    context.SetStatus(kZtExecStatusError);
}

void ZtFieldTabAlignmentsFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtFieldTabAlignments& alignments = *static_cast<const ZtFieldTabAlignments*>(value);
    r_text = nullptr;
    ZtStringRef text;
    if (!ZtStringCreateMutable(0, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (uint32_t i = 0; i < alignments.count; i++) {
        int32_t code = alignments.alignments[i];
        // The range test must come before the name is looked up, since the code is used directly
        // as an index into the four names.
        if (code < 0 || code > 3 ||
            !ZtStringAppendFormat(text, i == 0 ? "%s" : ",%s", kAlignmentNames[code])) {
            ZtValueRelease(text);
            context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    r_text = text;
}

void ZtFieldTabAlignmentsFree(ZtExecContext&, void* value)
{
    ZtFieldTabAlignments& alignments = *static_cast<ZtFieldTabAlignments*>(value);
    if (alignments.alignments != nullptr) ZtMemoryDeleteArray(alignments.alignments);
    alignments = ZtFieldTabAlignments{0, nullptr};
}

// ---- Flagged ranges.

namespace {

// The paragraphs form a ring, so reaching `first` again means the end; null then stops the
// callers' loops.
ZtParagraph* NextParagraph(ZtParagraph* paragraph, ZtParagraph* first)
{
    ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next == first ? nullptr : next;
}

// The characters (as chunk expressions count them) in the first `units` code units of `text`.
uint32_t CountTextCharacters(ZtStringRef text, uint32_t units)
{
    // If the mapping fails, one character per code unit is assumed.
    ZtRange characters = {0, units};
    if (!ZtStringUnmapIndices(text, kZtStringUnitCharacter, ZtRange{0, units}, characters)) return units;
    return characters.length;
}

// The code units of the first `characters` characters of `text`, at most its length.
uint32_t CountUnits(ZtStringRef text, uint32_t characters)
{
    // The inverse of CountTextCharacters, clamped to the text. If the second of three characters
    // takes two units, 2 characters give 3 units and 3 or more give the full length of 4.
    uint32_t length = ZtStringGetLength(text);
    uint32_t total = CountTextCharacters(text, length);
    if (characters >= total) return length;
    ZtRange units = {0, characters};
    if (!ZtStringMapIndices(text, kZtStringUnitCharacter, ZtRange{0, characters}, units)) return characters;
    return units.length;
}

template <typename T> bool AppendElement(T*& x_array, uint32_t& x_count, uint32_t& x_capacity, const T& value)
{
    if (!Grow(x_array, x_count, x_capacity)) return false;
    x_array[x_count++] = value;
    return true;
}

} // namespace

void ZtField::GetFlaggedRanges(ZtExecContext& context, uint32_t part_id, void* r_ranges)
{
    ZtFieldRanges& ranges = *static_cast<ZtFieldRanges*>(r_ranges);
    ranges = ZtFieldRanges{0, nullptr};
    uint32_t capacity = 0;
    // A field whose text is shared uses the paragraphs stored under card 0, whichever card was
    // asked for.
    ZtParagraph* first = GetParagraphsForCard((GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : part_id);
    // Positions are 1-based characters of the whole text; each paragraph break counts one.
    uint32_t offset = 0;
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextParagraph(paragraph, first)) {
        ZtStringRef text = paragraph->GetText();
        ZtBlock* blocks = paragraph->GetBlocks();
        bool in_stretch = false;
        uint32_t stretch_start = 0;
        // Neighbouring flagged blocks are joined into one stretch, which is written out when a
        // block that is not flagged follows or the paragraph ends. A stretch therefore stays
        // within its paragraph. With paragraphs "abc" and "de", the second starts at offset 4, and
        // a flagged "d" is reported as 5,5.
        for (ZtBlock* block = blocks; block != nullptr;) {
            uint32_t end = block->GetIndex() + block->GetSize();
            if (block->GetFlagged() && block->GetSize() != 0) {
                if (!in_stretch) stretch_start = block->GetIndex();
                in_stretch = true;
            } else if (in_stretch) {
                in_stretch = false;
                if (!AppendElement(
                        ranges.ranges, ranges.count, capacity,
                        ZtFieldRange{int32_t(offset + CountTextCharacters(text, stretch_start) + 1),
                                     int32_t(offset + CountTextCharacters(text, block->GetIndex()))}))
                    break;
            }
            block = static_cast<ZtBlock*>(block->Next());
            // The blocks form a ring too. Back at the first block, a stretch that is still open is
            // closed at `end`, the end of the last block.
            if (block == blocks) {
                if (in_stretch &&
                    !AppendElement(
                        ranges.ranges, ranges.count, capacity,
                        ZtFieldRange{int32_t(offset + CountTextCharacters(text, stretch_start) + 1),
                                     int32_t(offset + CountTextCharacters(text, end))}))
                    context.SetStatus(kZtExecStatusError);
                break;
            }
        }
        if (context.HasError()) break;
        offset += CountTextCharacters(text, ZtStringGetLength(text)) + 1;
    }
    if (context.HasError()) ZtFieldRangesFree(context, r_ranges);
}

void ZtField::SetFlaggedRanges(ZtExecContext& context, uint32_t part_id, void* value)
{
    const ZtFieldRanges& ranges = *static_cast<const ZtFieldRanges*>(value);
    ZtParagraph* first = GetParagraphsForCard((GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : part_id);
    bool ok = true;
    // The new ranges replace the old flags, so the flags of every paragraph are cleared before any
    // range is set.
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextParagraph(paragraph, first)) {
        ok = ok && paragraph->SetFlaggedInRange(0, ZtStringGetLength(paragraph->GetText()), false);
        paragraph->CompactBlocks();
    }
    for (uint32_t i = 0; i < ranges.count && ok; i++) {
        // A pair that ends before it starts, or before the text does, flags nothing; the rest is
        // clamped to the text.
        int32_t first_character = ranges.ranges[i].first, last_character = ranges.ranges[i].last;
        if (last_character < first_character || last_character < 1) continue;
        // Turns the 1-based inclusive pair into a 0-based start and an exclusive end: 3,5 becomes
        // from 2, to 5.
        uint32_t from = uint32_t(first_character < 1 ? 0 : first_character - 1);
        uint32_t to = uint32_t(last_character);
        // Walk the paragraphs by characters, each break counting one.
        uint32_t offset = 0;
        for (ZtParagraph* paragraph = first; paragraph != nullptr && offset < to && ok;
             paragraph = NextParagraph(paragraph, first)) {
            ZtStringRef text = paragraph->GetText();
            uint32_t characters = CountTextCharacters(text, ZtStringGetLength(text));
            // With "abc" and "de", from 2 and to 5 flag characters 2 to 3 of the first paragraph
            // ("c") and, at offset 4, characters 0 to 1 of the second ("d"). The loop condition
            // keeps offset below `to`, so the subtraction cannot wrap.
            if (from < offset + characters) {
                uint32_t start = from > offset ? from - offset : 0;
                uint32_t finish = to - offset < characters ? to - offset : characters;
                // Blocks are indexed in code units, so the character positions are converted for
                // this paragraph's text.
                ok = paragraph->SetFlaggedInRange(CountUnits(text, start), CountUnits(text, finish), true);
            }
            offset += characters + 1;
        }
    }
    if (!ok) context.SetStatus(kZtExecStatusError);
    // Redraws even after a failure, since some flags may already have changed.
    RedrawIfOpen();
}

// ---- Paging.

namespace {

// Fills the field's paragraphs into pages of the content height; `close` receives each page's
// height and the count of characters placed so far.
template <typename Close> void Paginate(ZtField& field, Close close)
{
    ZtParagraph* first = field.GetParagraphsForCard(0);
    int32_t page = int32_t(field.GetPageHeight());
    uint16_t fixed = (field.GetFlags() & kZtFieldFlagFixedLineHeight) != 0 ? field.GetFixedLineHeight() : 0;
    // The height left on the current page. It equals `page` exactly when nothing has taken room
    // there yet, and the tests below rely on that.
    int32_t remaining = page;
    uint32_t characters = 0;
    for (ZtParagraph* paragraph = first; paragraph != nullptr; paragraph = NextParagraph(paragraph, first)) {
        ZtStringRef text = paragraph->GetText();
        if (paragraph->IsHidden()) {
            // A hidden paragraph takes no room; its characters and break still lie before the next.
            characters += CountTextCharacters(text, ZtStringGetLength(text)) + 1;
            continue;
        }
        uint32_t paragraph_start = characters;
        uint32_t resume = 0;
        // Each turn finishes the paragraph, fills a page and goes on from `resume`, or closes a
        // page that held only earlier text and tries again on an empty one. The case of an empty
        // page without progress ends the paragraph, so the loop cannot spin.
        while (true) {
            bool page_empty = remaining == page;
            uint32_t resumed_at = resume;
            uint32_t placed = characters;
            if (paragraph->FitLinesOnPage(fixed, remaining, resume, placed)) {
                // The added one is the paragraph's break, which belongs to the page where the
                // paragraph ends.
                characters = placed + 1;
                break;
            }
            if (page_empty && resume == resumed_at) {
                // Not even its next line fits an empty page: the paragraph (or the rest of it) is
                // one page by itself.
                characters = paragraph_start + CountTextCharacters(text, ZtStringGetLength(text)) + 1;
                if (!close(resumed_at == 0 ? int32_t(paragraph->GetHeight()) : page, characters)) return;
                remaining = page;
                break;
            }
            characters = placed;
            if (!close(page - remaining, characters)) return;
            remaining = page;
        }
    }
    // The last page is as high as what it holds, whether one paragraph or several.
    if (remaining < page) close(page - remaining, characters);
}

} // namespace

void ZtField::GetPageHeights(ZtExecContext& context, uint32_t& r_count, int32_t*& r_heights)
{
    r_count = 0;
    r_heights = nullptr;
    // A field that is not open reports no pages.
    if (GetOpenCount() == 0) return;
    uint32_t capacity = 0;
    bool ok = true;
    // The result of the append is also the callback's answer, so a failed append stops the paging
    // at once.
    Paginate(*this, [&](int32_t height, uint32_t) { return ok = AppendElement(r_heights, r_count, capacity, height); });
    if (ok) return;
    context.SetStatus(kZtExecStatusError);
}

void ZtField::GetPageRanges(ZtExecContext& context, void* r_ranges)
{
    ZtFieldRanges& ranges = *static_cast<ZtFieldRanges*>(r_ranges);
    ranges = ZtFieldRanges{0, nullptr};
    if (GetOpenCount() == 0) return;
    uint32_t capacity = 0;
    bool ok = true;
    uint32_t next = 1;
    Paginate(*this, [&](int32_t, uint32_t characters) {
        // Each page starts just after the previous one ended: if the first page closes at 4
        // characters, it is 1,4 and the next starts at 5.
        ok = AppendElement(ranges.ranges, ranges.count, capacity, ZtFieldRange{int32_t(next), int32_t(characters)});
        next = characters + 1;
        return ok;
    });
    if (ok) return;
    ZtFieldRangesFree(context, r_ranges);
    context.SetStatus(kZtExecStatusError);
}
