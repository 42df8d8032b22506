// Paragraph layout: runs measured in their fonts, lines broken to the field's wrap width, segments
// placed at tab stops with their alignments, and the geometry of lines that drawing, the caret and
// hit tests read.

#include "engine/text/paragraph_layout.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/controls/image.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// Runs are cut right after each tab, and a tab has no measured width of its own: the distance it
// covers comes from the tab stop at which the next segment begins.
constexpr ZtChar kTab = 9;
// A vertical tab forces a line break inside a paragraph. It also counts as white space, so the
// loops that skip white space after a break have to treat it apart.
constexpr ZtChar kVerticalTab = 11;

// Adapts the font library's substring measure to the measurer's signature by supplying an identity
// transform, built once on first use. A null font or an empty range measures 0 before the library
// is reached.
float FontMeasure(ZtFont* font, ZtStringRef text, uint32_t start, uint32_t length)
{
    if (font == nullptr || length == 0) return 0;
    static const ZtGAffineTransform identity = ZtGAffineTransformMakeIdentity();
    return ZtFontMeasureTextSubstringFloat(font, text, start, length, identity);
}

const ZtTextMeasurer kFontMeasurer = {FontMeasure, ZtFontGetAscent, ZtFontGetDescent, ZtFontGetLeading};
// One measurer serves every paragraph. Swapping it does not touch the widths that runs have
// already cached, so those stay as they were measured until a run's cache is cleared.
const ZtTextMeasurer* s_measurer = &kFontMeasurer;

// Memory that runs out while laying out ends the layout with the lines made so far; the paragraph
// stays marked so that the next layout tries again.
void DropOutOfMemory()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Runs form a ring in which the last run's next is the first. A walk therefore has to stop by
// comparing with the first or last run; waiting for null would loop forever.
ZtBlock* NextBlock(ZtBlock* block)
{
    return static_cast<ZtBlock*>(block->Next());
}

// 12.25 becomes 13 and 12 stays 12, so a whole-pixel extent is not narrower than the text measured
// for it.
int32_t RoundUp(float value)
{
    return int32_t(std::ceil(value));
}

// Ranges are half open: a run at index 4 with size 3 covers units 4 to 6 and ends at 7, which is
// where the next run begins. An empty run ends where it starts.
uint32_t BlockEnd(const ZtBlock* block)
{
    return block->GetIndex() + block->GetSize();
}

} // namespace

// Installs a measurer and returns the one it replaces, so that a caller can put it back later.
// Null brings back the measurer that reads the fonts.
const ZtTextMeasurer* ZtTextSetMeasurer(const ZtTextMeasurer* measurer)
{
    const ZtTextMeasurer* previous = s_measurer;
    s_measurer = measurer != nullptr ? measurer : &kFontMeasurer;
    return previous;
}

const ZtTextMeasurer& ZtTextGetMeasurer()
{
    return *s_measurer;
}

// Tells whether a line may end between two neighbouring characters. Only the low 16 bits of each
// are judged, so the two halves of a surrogate pair can be passed as they stand.
bool ZtTextCanBreakBetween(ZtCodepoint current, ZtCodepoint previous)
{
    current &= 0xffff;
    previous &= 0xffff;
    bool previous_space = ZtUnicodeIsWhitespace(previous);
    bool current_space = ZtUnicodeIsWhitespace(current) && current != 0xa0;
    // The opportunity lies before the first space of a gap, not after it: "ab cd" can break at
    // index 2 only, giving the pieces "ab" and " cd". FitWidth and ZtSegment::Fit then pull the
    // space onto the earlier line. A no-break space (0xa0) as the current character gives no
    // opportunity here.
    if (current_space) return !previous_space;
    if (previous <= 0xe00 && current <= 0xe00) return false;
    if (!ZtUnicodeIsLineBreakingScript(previous) && !ZtUnicodeIsLineBreakingScript(current)) return false;
    // Beyond the spaces, a break needs at least one character of a line-breaking script. Bit 2 in
    // the class of the character before the gap forbids a break after it, and bit 1 in the class
    // of the one behind the gap forbids a break before it.
    return (ZtUnicodeGetLineBreakClass(previous) & 2) == 0 && (ZtUnicodeGetLineBreakClass(current) & 1) == 0;
}

// ---- Runs.

void ZtBlock::ReleaseLayoutFont()
{
    // The resolved font and the name are owned references and are given back here. The base font
    // is kept only for comparison, so its pointer is simply cleared.
    ZtFontRelease(m_layout_font);
    m_layout_font = nullptr;
    m_layout_base = nullptr;
    if (m_layout_name != nullptr) ZtValueRelease(m_layout_name);
    m_layout_name = nullptr;
}

// Returns the font the run is measured in, resolving it again only when the field's font or the
// run's own name, size or style differs from what the cached font was made from. A run without a
// field font has a null layout font, and that result is cached as well.
ZtFont* ZtBlock::GetLayoutFont()
{
    ZtField* field = m_paragraph != nullptr ? m_paragraph->GetOwner() : nullptr;
    ZtFont* base = field != nullptr ? field->GetTextFont() : nullptr;
    if (m_layout_base != base || m_layout_name != m_font || m_layout_size != m_text_size ||
        m_layout_style != m_text_style || (m_layout_font == nullptr && base != nullptr))
        RecomputeFont(base);
    return m_layout_font;
}

// Picks the layout font from the field's font and the run's own attributes. The values it was
// resolved from are recorded before any return, so that GetLayoutFont does not resolve again on
// each call.
void ZtBlock::ResolveFont(ZtFont* field_font)
{
    ReleaseLayoutFont();
    m_layout_base = field_font;
    // The name is retained because GetLayoutFont compares it by address. While this reference is
    // held, another name cannot turn up at the same address and pass for the old one.
    m_layout_name = m_font != nullptr ? ZtRetain(m_font) : nullptr;
    m_layout_size = m_text_size;
    m_layout_style = m_text_style;
    if (field_font == nullptr) return;
    ZtField* field = m_paragraph != nullptr ? m_paragraph->GetOwner() : nullptr;
    // A run with no attributes of its own shares the field's font through an extra reference
    // instead of creating an equal one.
    if ((m_font == nullptr && m_text_size == 0 && m_text_style == 0) || field == nullptr) {
        m_layout_font = ZtFontRetain(field_font);
        return;
    }
    ZtNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    field->GetFontAttrs(name, size, style);
    // Zero or null means "as the field". With a field of size 12 and a run that sets only a style,
    // the run gets size 12 in its own style. The run's style replaces the field's style and is not
    // merged with it.
    if (m_font != nullptr) name = m_font;
    if (m_text_size != 0) size = m_text_size;
    if (m_text_style != 0) style = m_text_style;
    uint32_t flags = ZtTextStyleToFontFlags(style);
    if (ZtFontGetFallbackFlag(field_font)) flags |= kZtFontFlagIdealLayout;
    if (!ZtFontCreate(name, flags, size, m_layout_font)) {
        DropOutOfMemory();
        // When the font cannot be made, the run falls back to the field's font, so it can still be
        // measured. The recorded attributes match the run's, so creation is not tried again until
        // one of them changes.
        m_layout_font = ZtFontRetain(field_font);
    }
}

// Resolves the font anew and returns true when the result is a different font object. The
// comparison is by address, so only a real change costs the run its cached width.
bool ZtBlock::RecomputeFont(ZtFont* field_font)
{
    // The old font is held across the resolution, so that an equal font comes back as the same one.
    ZtFont* before = m_layout_font != nullptr ? ZtFontRetain(m_layout_font) : nullptr;
    ResolveFont(field_font);
    const bool changed = m_layout_font != before;
    ZtFontRelease(before);
    // A negative width means "not measured"; GetWidth returns any value from 0 up without
    // measuring.
    if (changed) m_width = -1;
    return changed;
}

bool ZtParagraph::RecomputeFonts(ZtFont* field_font)
{
    bool changed = false;
    for (ZtBlock* block = m_blocks; block != nullptr;) {
        // The loop goes on after the first change, because each run has to resolve its own font.
        // Stopping early would leave later runs with stale widths.
        if (block->RecomputeFont(field_font)) changed = true;
        block = NextBlock(block);
        if (block == m_blocks) break;
    }
    if (changed) m_needs_layout = true;
    return changed;
}

// An image run stands on the baseline, raised or lowered by its shift, with 2 pixels of leading
// above it.
float ZtBlock::GetAscent()
{
    if (ZtImage* image = ResolveImage(); image != nullptr)
        return std::max(float(image->GetRect().height) - float(m_has_shift ? m_text_shift : 0) + 2, 0.0f);
    // A positive shift lowers the text. With ascent 10, descent 3 and shift 4 the run reports 6
    // above the baseline and 7 below it; with shift -4 it reports 14 above and, since -1 is held
    // at 0, nothing below.
    return std::max(ZtTextGetMeasurer().ascent(GetLayoutFont()) - float(m_has_shift ? m_text_shift : 0), 0.0f);
}

float ZtBlock::GetDescent()
{
    // An image has no descent of its own, so only a downward shift puts part of it below the
    // baseline: 20 pixels high with shift 4 gives descent 4 and ascent 20 - 4 + 2 = 18.
    if (ResolveImage() != nullptr) return m_has_shift && m_text_shift > 0 ? float(m_text_shift) : 0;
    return std::max(ZtTextGetMeasurer().descent(GetLayoutFont()) + float(m_has_shift ? m_text_shift : 0), 0.0f);
}

float ZtBlock::GetLeading()
{
    if (ResolveImage() != nullptr) return 2;
    return ZtTextGetMeasurer().leading(GetLayoutFont());
}

// Measures exactly the units it is given. Leaving out a closing tab or line separator is up to the
// callers, which do it before they call.
float ZtBlock::MeasureText(uint32_t start, uint32_t length)
{
    // This test comes before the image test so that the position at the very start of an image run
    // is 0 and not the image's full width.
    if (length == 0) return 0;
    // An image run is as wide as its image, however many units it covers.
    if (ZtImage* image = ResolveImage(); image != nullptr) return float(image->GetRect().width);
    ZtFont* font = GetLayoutFont();
    if (font == nullptr) return 0;
    return ZtTextGetMeasurer().measure(font, m_paragraph->GetText(), start, length);
}

float ZtBlock::GetWidth()
{
    // Called for its effect and not its result: if the font has changed, this resets m_width, so
    // the cached width below can be relied on.
    GetLayoutFont();
    if (m_width >= 0) return m_width;
    if (ZtImage* image = ResolveImage(); image != nullptr) {
        // The field is told when the image changes, so that the run is measured again.
        if (!image->AddReferrer(m_paragraph->GetOwner())) DropOutOfMemory();
        m_width = float(image->GetRect().width);
        return m_width;
    }
    ZtStringRef text = m_paragraph->GetText();
    uint32_t length = m_size;
    // The separator goes first and the tab second, so a run that ends in a tab followed by a
    // separator loses both. Only one of each is taken off, and GetXOfIndex trims in the same way
    // so that positions and widths agree.
    if (length != 0 && ZtTextIsLineSeparator(ZtStringGetCharAtIndex(text, m_index + length - 1))) length--;
    if (length != 0 && ZtStringGetCharAtIndex(text, m_index + length - 1) == kTab) length--;
    m_width = MeasureText(m_index, length);
    return m_width;
}

// Gives the x of an index relative to where the segment's content starts. An index outside the run
// is clamped to its nearer end.
float ZtBlock::GetXOfIndex(uint32_t index)
{
    uint32_t offset = index > m_index ? index - m_index : 0;
    if (offset > m_size) offset = m_size;
    // A tab or line separator that ends the run is not measured.
    ZtStringRef text = m_paragraph->GetText();
    uint32_t measured = m_size;
    if (measured != 0 && ZtTextIsLineSeparator(ZtStringGetCharAtIndex(text, m_index + measured - 1))) measured--;
    if (measured != 0 && ZtStringGetCharAtIndex(text, m_index + measured - 1) == kTab) measured--;
    if (offset > measured) offset = measured;
    // A right-to-left run starts at its right edge.
    if (IsRightToLeft()) return m_x + GetWidth() - MeasureText(m_index, offset);
    return m_x + MeasureText(m_index, offset);
}

// Turns an x measured from the run's left edge into an index by walking grapheme clusters, so the
// result does not fall inside a cluster. With leading_edge it finds the cluster under x, otherwise
// the cluster boundary nearest to x.
uint32_t ZtBlock::GetIndexAtX(float x, bool leading_edge, bool is_last_block, bool)
{
    if (ZtImage* image = ResolveImage(); image != nullptr)
        return leading_edge || x < float(image->GetRect().width) / 2 ? m_index : m_index + 1;
    ZtStringRef text = m_paragraph->GetText();
    uint32_t end = BlockEnd(this);
    uint32_t found = end;
    uint32_t previous_start = m_index;
    bool rtl = IsRightToLeft();
    for (uint32_t start = m_index; start < end;) {
        // One grapheme cluster: code points up to the next boundary.
        uint32_t next = start;
        ZtCodepoint before = m_paragraph->GetCodepointAtIndex(next);
        next += before > 0xffff ? 2 : 1;
        while (next < end) {
            ZtCodepoint after = m_paragraph->GetCodepointAtIndex(next);
            if (ZtUnicodeIsGraphemeClusterBoundary(before, after)) break;
            before = after;
            next += after > 0xffff ? 2 : 1;
        }
        // Both edges are measured from the run's start instead of by adding up cluster widths, so
        // a hit agrees with the caret position that GetXOfIndex gives for the same index.
        float start_edge = GetXOfIndex(start) - m_x;
        float end_edge = GetXOfIndex(next) - m_x;
        // For a cluster spanning 10 to 18 and x = 15, leading_edge compares with 18 and picks this
        // cluster. Without it the middle, 14, already lies left of x, so the walk moves on and the
        // index after the cluster is found.
        float target = leading_edge ? end_edge : (start_edge + end_edge) / 2;
        // Left to right the clusters go rightward from the run's left, right to left leftward from
        // its right.
        if (rtl ? target <= x : target > x) {
            found = start;
            break;
        }
        previous_start = start;
        start = next;
    }
    // The caret stays on this line: the end of a line's last run that does not end the paragraph
    // is the start of the next line.
    if (found == end && is_last_block && end < ZtStringGetLength(text) && end > m_index) found = previous_start;
    return found;
}

// Finds the first vertical tab in the run and returns the index right after it, so that the
// character stays on the line it ends. r_index is left untouched when there is none.
bool ZtBlock::FindForcedBreak(uint32_t& r_index)
{
    ZtStringRef text = m_paragraph->GetText();
    for (uint32_t i = m_index; i < BlockEnd(this); i++) {
        if (ZtStringGetCharAtIndex(text, i) == kVerticalTab) {
            r_index = i + 1;
            return true;
        }
    }
    return false;
}

// Looks for the last place in this run where the line can end within `available`. r_break is that
// index, or the run's start if there is no such place; r_fitted tells whether text up to there
// fits. The return value is true only when the whole run fits.
bool ZtBlock::FitWidth(float, float available, uint32_t& r_break, bool& r_fitted)
{
    ZtBlock* last = static_cast<ZtBlock*>(m_paragraph->GetBlocks()->Previous());
    uint32_t end = BlockEnd(this);
    r_break = m_index;
    if (m_size == 0) {
        r_fitted = this == last;
        return true;
    }
    if (ZtImage* image = ResolveImage(); image != nullptr) {
        // An image is placed whole or not at all.
        r_break = end;
        r_fitted = available >= float(image->GetRect().width);
        return r_fitted;
    }
    r_fitted = false;
    ZtStringRef text = m_paragraph->GetText();
    // What follows the run decides whether its end is a break opportunity: nothing at the
    // paragraph's end (a break is always possible there), else the next non-empty run's first unit.
    int32_t following = -1;
    // Empty runs are stepped over, as they hold no character that could join up with the end of
    // this one.
    for (ZtBlock* next = this; next != last;) {
        next = NextBlock(next);
        if (next->GetSize() != 0) {
            following = ZtStringGetCharAtIndex(text, next->GetIndex());
            break;
        }
    }
    bool whole = false;
    float total = 0;
    uint32_t piece_start = m_index;
    // Text after a tab may wrap at once: the run heads a later segment of its line.
    if (m_segment != nullptr && m_segment->GetFirstBlock() == this && m_index > 0 &&
        ZtStringGetCharAtIndex(text, m_index - 1) == kTab && m_segment->GetLine() != nullptr &&
        m_segment->GetLine()->GetFirstSegment() != m_segment) {
        r_fitted = true;
        r_break = m_index;
    }
    while (piece_start < end) {
        uint32_t piece_end = piece_start + 1;
        // A piece reaches to the next break opportunity inside the run and is measured as one. At
        // 10 pixels a character with 55 available, "ab cd ef" gives totals of 20, 50 and 80: the
        // third piece stops the loop with r_break at 5, and skipping the space moves it to 6.
        while (piece_end < end && !ZtTextCanBreakBetween(ZtStringGetCharAtIndex(text, piece_end),
                                                         ZtStringGetCharAtIndex(text, piece_end - 1)))
            piece_end++;
        // Only the run's last piece can end where no break is allowed. If a word is split as "hel"
        // and "lo" over two runs, the end of the first is no opportunity, because "l" follows it.
        bool at_opportunity = piece_end < end || following < 0 ||
                              ZtTextCanBreakBetween(ZtCodepoint(following), ZtStringGetCharAtIndex(text, end - 1));
        uint32_t measured = piece_end - piece_start;
        if (piece_end == end) {
            // The tab or separator that closes the run takes no room, so it cannot push a piece
            // over the limit.
            if (measured != 0 && ZtTextIsLineSeparator(ZtStringGetCharAtIndex(text, piece_end - 1))) measured--;
            if (measured != 0 && ZtStringGetCharAtIndex(text, piece_start + measured - 1) == kTab) measured--;
        }
        total += MeasureText(piece_start, measured);
        if (r_fitted && total > available) break;
        // This runs even if the piece is too wide, provided nothing has fitted before it. A first
        // word wider than the line is thus kept whole, and the break falls behind it instead of
        // nowhere.
        if (at_opportunity) r_break = piece_end;
        if (total <= available) {
            r_fitted = true;
            whole = piece_end == end;
        }
        if (total >= available) break;
        piece_start = piece_end;
    }
    // White space at the break belongs to the line being ended, or the next line would begin with
    // it. This loop stops at the run's end; ZtSegment::Fit carries on into the runs that follow.
    while (r_break < end && ZtUnicodeIsWhitespace(ZtStringGetCharAtIndex(text, r_break)))
        r_break++;
    return whole;
}

namespace {

bool IsHighSurrogate(ZtChar unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool IsLowSurrogate(ZtChar unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

} // namespace

// Steps x_index back by one code point, two units for a surrogate pair, and returns the non-empty
// run that holds the new position. The search only goes backward from this run, so the call must
// be made on a run at or after that position. Returns null at index 0.
ZtBlock* ZtBlock::PrevNonEmptyPosition(uint32_t& x_index)
{
    if (x_index == 0) return nullptr;
    ZtStringRef text = m_paragraph->GetText();
    uint32_t index = x_index - 1;
    if (index > 0 && IsLowSurrogate(ZtStringGetCharAtIndex(text, index)) &&
        IsHighSurrogate(ZtStringGetCharAtIndex(text, index - 1)))
        index--;
    x_index = index;
    ZtBlock* first = m_paragraph->GetBlocks();
    ZtBlock* block = this;
    while (block->m_size == 0 || index < block->m_index) {
        if (block == first) return nullptr;
        block = static_cast<ZtBlock*>(block->Previous());
    }
    return block;
}

// Steps x_index forward by one code point and returns the run holding it, searching forward from
// this run. Stepping past the last character still moves x_index to the text's length but returns
// null, while a call that starts at the length changes nothing.
ZtBlock* ZtBlock::NextNonEmptyPosition(uint32_t& x_index)
{
    ZtStringRef text = m_paragraph->GetText();
    uint32_t length = ZtStringGetLength(text);
    if (x_index >= length) return nullptr;
    uint32_t index = x_index + 1;
    if (index < length && IsHighSurrogate(ZtStringGetCharAtIndex(text, x_index)) &&
        IsLowSurrogate(ZtStringGetCharAtIndex(text, index)))
        index++;
    x_index = index;
    if (index >= length) return nullptr;
    ZtBlock* first = m_paragraph->GetBlocks();
    ZtBlock* block = this;
    while (block->m_size == 0 || index >= BlockEnd(block)) {
        block = NextBlock(block);
        if (block == first) return nullptr;
    }
    return block;
}

namespace {

// The non-empty run of `segment` whose visual index is the nearest after (`forward`) or before
// `from`; null when there is none. Passing -1 (forward) or the block count (backward) finds the
// segment's first or last visual run.
ZtBlock* VisualNeighbour(ZtSegment* segment, int64_t from, bool forward)
{
    ZtBlock* found = nullptr;
    // Signed 64-bit values let -1 rank below visual index 0 and 0xffffffff rank above real indices
    // without wrapping. Runs are linked in logical order, so the whole segment has to be scanned.
    int64_t best = 0;
    for (ZtBlock* block = segment->GetFirstBlock();; block = NextBlock(block)) {
        int64_t visual = block->GetVisualIndex();
        if (block->GetSize() != 0 && (forward ? visual > from : visual < from) &&
            (found == nullptr || (forward ? visual < best : visual > best))) {
            found = block;
            best = visual;
        }
        if (block == segment->GetLastBlock()) break;
    }
    return found;
}

} // namespace

// Finds the run to the right of this one, going on into later segments, and so into later lines,
// when this segment has none left. Null past the paragraph's last segment, or when the run has no
// segment because the paragraph is not laid out.
ZtBlock* ZtBlock::GetVisualNext()
{
    if (m_segment == nullptr) return nullptr;
    ZtSegment* first = m_paragraph->GetFirstSegment();
    for (ZtSegment* segment = m_segment;;) {
        // Only the run's own segment is searched from its visual index. Later segments number
        // their runs from 0 again, so they are entered from -1.
        ZtBlock* found = VisualNeighbour(segment, segment == m_segment ? int64_t(m_visual_index) : -1, true);
        if (found != nullptr) return found;
        segment = static_cast<ZtSegment*>(segment->Next());
        if (segment == first) return nullptr;
    }
}

ZtBlock* ZtBlock::GetVisualPrev()
{
    if (m_segment == nullptr) return nullptr;
    ZtSegment* first = m_paragraph->GetFirstSegment();
    for (ZtSegment* segment = m_segment;;) {
        ZtBlock* found =
            VisualNeighbour(segment, segment == m_segment ? int64_t(m_visual_index) : int64_t(0xffffffff), false);
        if (found != nullptr) return found;
        // The check comes before the step, because the previous of the first segment is the last
        // one in the ring.
        if (segment == first) return nullptr;
        segment = static_cast<ZtSegment*>(segment->Previous());
    }
}

// ---- Bidirectional levels.

void ZtParagraph::ResolveBidiLevels()
{
    if (m_blocks == nullptr && !ResetBlocks()) {
        DropOutOfMemory();
        return;
    }
    ZtStringRef text = GetText();
    // Code 1 sets paragraph level 1 and code 0 sets level 0. With other codes the first character
    // of strong direction in the text decides.
    int32_t direction = m_owner != nullptr ? m_owner->GetTextDirectionCode() : 0;
    int32_t level = direction == 1 ? 1 : direction == 0 ? 0 : int32_t(ZtBidiFirstStrongDirection(text, 0));
    // Text before the Hebrew block holds no right-to-left character and no embedding control: at
    // paragraph level 0 every unit stays at 0, which needs no resolution.
    uint32_t length = ZtStringGetLength(text);
    bool simple = level == 0;
    if (simple && !ZtStringIsNative(text))
        for (uint32_t i = 0; i < length && simple; i++)
            simple = ZtStringGetCharAtIndex(text, i) < 0x590;
    if (simple) {
        for (ZtBlock* block = m_blocks;; block = NextBlock(block)) {
            block->SetBidiLevel(0);
            if (block->Next() == m_blocks) break;
        }
        return;
    }
    uint8_t* levels = nullptr;
    uint32_t count = 0;
    if (!ZtBidiResolveLevels(text, level, levels, count)) {
        DropOutOfMemory();
        return;
    }
    // Empty runs take the paragraph's level, runs over text the level of their units.
    for (ZtBlock* block = m_blocks;; block = NextBlock(block)) {
        if (block->GetSize() == 0) block->SetBidiLevel(uint8_t(level));
        if (block->Next() == m_blocks) break;
    }
    // Equal neighbouring levels form one range. Levels 0 0 0 1 1 give a call for units 0 to 2 at
    // level 0 and one for units 3 and 4 at level 1. If a call fails, the loop ends but the level
    // array is still freed below.
    for (uint32_t start = 0; start < count;) {
        uint32_t end = start + 1;
        while (end < count && levels[end] == levels[start])
            end++;
        if (!SetBidiLevelOverRange(start, end, levels[start])) {
            DropOutOfMemory();
            break;
        }
        start = end;
    }
    ZtMemoryDeallocate(levels);
}

// Cuts runs at both ends of the range so that no run holds two levels, then sets the level on
// those inside. Runs already at that level keep their cached width. Returns false if a cut fails,
// possibly after the first cut has been made.
bool ZtParagraph::SetBidiLevelOverRange(uint32_t start, uint32_t end, uint8_t level)
{
    ZtBlock* block = SplitAt(start);
    if (block == nullptr) return false;
    // A range that reaches the end of the text needs no second cut.
    if (end < ZtStringGetLength(GetText()) && SplitAt(end) == nullptr) return false;
    // SplitAt(end) may have cut `block` itself: it still begins the range.
    for (;;) {
        if (block->GetSize() != 0 && block->GetBidiLevel() != level) {
            block->SetBidiLevel(level);
            block->ClearWidthCache();
            m_needs_layout = true;
        }
        block = NextBlock(block);
        if (block == m_blocks || block->GetIndex() >= end) break;
    }
    return true;
}

// ---- Segments.

void* ZtSegment::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* segment;
    // Returning null makes the new-expression skip the constructor and yield null, which each
    // caller tests before using the segment.
    if (!ZtMemoryNew(size, segment)) return nullptr;
    return segment;
}

void ZtSegment::operator delete(void* segment) noexcept
{
    ZtMemoryDelete(segment);
}

// Copies only the line, padding and alignment, for a segment that is to hold the tail of this one.
// The list links start fresh, so the copy belongs to no ring until AddSegment, and its runs come
// from SetBlocks.
ZtSegment::ZtSegment(const ZtSegment& source)
    : ZtDLList(), m_line(source.m_line), m_padding(source.m_padding), m_alignment(source.m_alignment)
{}

// Takes over the runs from `first` through `last` and points each back at this segment. `last`
// must be reachable by going forward from `first`, or the walk does not end. Visual order equals
// logical order until ResolveVisualOrder sets it.
void ZtSegment::SetBlocks(ZtBlock* first, ZtBlock* last)
{
    m_first_block = m_first_visual = first;
    m_last_block = m_last_visual = last;
    m_width = 0;
    for (ZtBlock* block = first;; block = NextBlock(block)) {
        block->SetSegment(this);
        if (block == last) break;
    }
}

bool ZtSegment::EndsWithTab() const
{
    if (m_last_block == nullptr || m_last_block->GetSize() == 0) return false;
    ZtStringRef text = m_last_block->GetParagraph()->GetText();
    return ZtStringGetCharAtIndex(text, BlockEnd(m_last_block) - 1) == kTab;
}

// Zero stands for "not summed yet", so whatever changes the segment's runs has to reset m_width. A
// segment whose width really is 0 is just summed again on each call.
float ZtSegment::GetWidth()
{
    if (m_width != 0) return m_width;
    float width = 0;
    for (ZtBlock* block = m_first_block;; block = NextBlock(block)) {
        width += block->GetWidth();
        if (block == m_last_block) break;
    }
    m_width = width;
    return width;
}

void ZtSegment::ResolveVisualOrder()
{
    // The runs' resolved levels reorder them: from the highest level down to the lowest odd one,
    // every maximal sequence of runs at that level or above is reversed. Runs all at one even
    // level (all left-to-right text) keep their logical order.
    uint32_t count = 0;
    uint8_t highest = 0, lowest = 0xff;
    for (ZtBlock* block = m_first_block;; block = NextBlock(block)) {
        count++;
        highest = std::max(highest, block->GetBidiLevel());
        lowest = std::min(lowest, block->GetBidiLevel());
        if (block == m_last_block) break;
    }
    // Setting the low bit turns 0 into 1 and 2 into 3. If all runs are at 0, or all at 2, the
    // highest level stays below this bound and neither the array nor the reordering is needed.
    uint8_t lowest_odd = uint8_t(lowest | 1);
    ZtBlock** order = nullptr;
    if (highest >= lowest_odd && !ZtMemoryNewArray(count, order)) {
        // Without room to reorder, the runs stay in logical order.
        DropOutOfMemory();
        order = nullptr;
    }
    if (order != nullptr) {
        uint32_t i = 0;
        for (ZtBlock* block = m_first_block;; block = NextBlock(block)) {
            order[i++] = block;
            if (block == m_last_block) break;
        }
        // With runs A B C D at levels 0 1 1 2, level 2 reverses D alone and level 1 reverses B C
        // D, which gives A D C B. The bound is at least 1, so the unsigned counter cannot wrap
        // below zero.
        for (uint32_t level = highest; level >= lowest_odd; level--) {
            for (uint32_t start = 0; start < count;) {
                if (order[start]->GetBidiLevel() < level) {
                    start++;
                    continue;
                }
                uint32_t end = start;
                while (end < count && order[end]->GetBidiLevel() >= level)
                    end++;
                std::reverse(order + start, order + end);
                start = end;
            }
        }
    }
    float x = 0;
    ZtBlock* block = m_first_block;
    // Walks the runs in visual order to give each its x inside the segment and to add its ascent,
    // descent and leading to the line. The line must have cleared its metrics first, since they
    // only grow here.
    for (uint32_t visual = 0; visual < count; visual++) {
        if (order != nullptr) block = order[visual];
        block->SetVisualIndex(visual);
        block->SetX(x);
        x += block->GetWidth();
        if (m_line != nullptr) m_line->AccumulateMetrics(block);
        if (visual == 0) m_first_visual = block;
        m_last_visual = block;
        if (order == nullptr) block = NextBlock(block);
    }
    if (order != nullptr) ZtMemoryDeleteArray(order);
}

// Gives the x in the line at which the segment's text starts. For an extent of 0 to 100 and text
// 40 wide, centred text starts at 30 and right-aligned text at 60.
float ZtSegment::GetContentStart()
{
    float width = GetWidth();
    bool column = m_line != nullptr && m_line->GetParagraph()->IsColumnMode();
    float left = m_left, right = m_right, padding = m_padding;
    switch (m_alignment) {
    case kZtTabAlignLeft:
    case kZtTabAlignJustify:
        return left + padding;
    case kZtTabAlignCenter: {
        float start = left + (right - left - width) / 2;
        // In column mode, text too wide for its cell starts at the left padding instead of
        // spilling over to the left. With width 120 in a cell from 0 to 100 and padding 5, the
        // centred start of -10 becomes 5.
        return column ? std::max(start, left + padding) : start;
    }
    case kZtTabAlignRight:
        return column ? std::max(right - padding - width, left + padding) : right - width;
    default:
        return 0;
    }
}

// The counterpart of GetContentStart, used in hit tests to find the blank space between segments.
// In column mode the end is held at the cell's right padding, even if the text is wider.
float ZtSegment::GetContentEnd()
{
    float width = GetWidth();
    bool column = m_line != nullptr && m_line->GetParagraph()->IsColumnMode();
    float left = m_left, right = m_right, padding = m_padding;
    switch (m_alignment) {
    case kZtTabAlignLeft:
    case kZtTabAlignJustify: {
        float end = left + padding + width;
        return column ? std::min(end, right - padding) : end;
    }
    case kZtTabAlignCenter: {
        float end = right - (right - left - width) / 2;
        return column ? std::min(end, right - padding) : end;
    }
    case kZtTabAlignRight:
        return right - padding;
    default:
        return 0;
    }
}

// Finds where the line must end inside this segment. If something has to move down, it cuts runs
// and segments there and returns a new line that holds the rest, not yet linked into the
// paragraph. Null means that nothing moves, or that memory ran out, which r_out_of_memory tells
// apart.
ZtLine* ZtSegment::Fit(float available, bool& r_out_of_memory)
{
    ZtParagraph* paragraph = m_line->GetParagraph();
    ZtStringRef text = paragraph->GetText();
    ZtBlock* break_block = nullptr;
    uint32_t break_index = 0;
    bool taken = false;
    float x = 0;
    for (ZtBlock* block = m_first_block;; block = NextBlock(block)) {
        // Runs may have been cut or merged since they were last measured, so the cached width is
        // dropped before fitting.
        block->ClearWidthCache();
        uint32_t found = 0;
        bool fitted = false;
        bool whole = block->FitWidth(x, std::max(available - x, 0.0f), found, fitted);
        if (whole) {
            // A run that fits but offers no break leaves the earlier candidate in place. A word
            // spread over several runs therefore moves down together when a later part of it does
            // not fit.
            if (found > block->GetIndex() || block->GetSize() == 0) {
                break_block = block;
                break_index = found;
            }
        } else if (found > block->GetIndex()) {
            // A break that does not fit is used only if no earlier one exists; otherwise the line
            // ends at the earlier, fitting one.
            if (fitted || break_block == nullptr) {
                break_block = block;
                break_index = found;
            }
            taken = true;
            break;
        } else if (break_block != nullptr) {
            taken = true;
            break;
        }
        x += block->GetWidth();
        if (block == m_last_block) break;
    }
    if (!taken) {
        break_block = m_last_block;
        break_index = BlockEnd(m_last_block);
    }
    // White space after the break stays on this line.
    while (true) {
        // Moves the break past white space, through empty runs and into later runs that start with
        // white space, so that the next line starts with text. A vertical tab stops it, because
        // that character ends a line by itself.
        if (break_index < BlockEnd(break_block)) {
            if (!ZtUnicodeIsWhitespace(ZtStringGetCharAtIndex(text, break_index)) ||
                ZtStringGetCharAtIndex(text, break_index) == kVerticalTab)
                break;
            break_index++;
            continue;
        }
        if (break_block == m_last_block) break;
        ZtBlock* next = NextBlock(break_block);
        if (next->GetSize() != 0 && !ZtUnicodeIsWhitespace(ZtStringGetCharAtIndex(text, next->GetIndex()))) break;
        break_block = next;
        break_index = next->GetIndex();
    }
    // A vertical tab up to the break ends the line right after it.
    bool forced = false;
    for (ZtBlock* block = m_first_block;; block = NextBlock(block)) {
        uint32_t after = 0;
        // Only a vertical tab at or before the chosen break counts. One further on belongs to text
        // that moves down, and is found when the next line is fitted.
        if (block->FindForcedBreak(after) && after <= break_index) {
            break_block = block;
            break_index = after;
            forced = true;
            break;
        }
        if (block == break_block) break;
    }
    bool at_end = break_block == m_last_block && break_index >= BlockEnd(m_last_block);
    // Text after a tab that is too wide and has no break inside goes down as a whole, leaving the
    // tab on this line. This does not apply to the line's first segment, which has no tab stop in
    // front of it to give up.
    bool move_whole = !forced && at_end && GetWidth() > available && m_line->GetFirstSegment() != this &&
                      m_first_block->GetIndex() > 0 &&
                      ZtStringGetCharAtIndex(text, m_first_block->GetIndex() - 1) == kTab;
    if (!forced && at_end && !move_whole) return nullptr;
    // The first block of the rest of the line.
    ZtBlock* rest = nullptr;
    if (move_whole) {
        rest = m_first_block;
    } else if (break_index >= BlockEnd(break_block)) {
        if (break_block != m_line->GetLastBlock()) rest = NextBlock(break_block);
    } else if (break_index > break_block->GetIndex()) {
        // The cut leaves the front part in break_block and returns the run with the rest. If
        // break_block closed the segment or the line, the rest is now the closing run, so both
        // ends have to be moved on to it.
        rest = paragraph->SplitAt(break_index);
        if (rest == nullptr) {
            r_out_of_memory = true;
            return nullptr;
        }
        if (break_block == m_last_block) m_last_block = m_last_visual = rest;
        if (break_block == m_line->m_last_block) m_line->m_last_block = rest;
    } else {
        rest = break_block;
    }
    // A line always holds text: a break that would leave it empty, or one after the last block, is
    // no break.
    if (rest == nullptr || rest == m_line->GetFirstBlock()) return nullptr;
    ZtSegment* first_moved;
    // Three cases decide which segment goes down first: this one if the break is at its start, the
    // next one if the break is at its end, and otherwise a new segment made from the runs behind
    // the break.
    if (rest == m_first_block) {
        first_moved = this;
    } else if (at_end || (rest == NextBlock(m_last_block) && m_last_block != m_line->GetLastBlock())) {
        first_moved = static_cast<ZtSegment*>(Next());
    } else {
        ZtSegment* tail = new (std::nothrow) ZtSegment(*this);
        if (tail == nullptr) {
            r_out_of_memory = true;
            return nullptr;
        }
        tail->SetBlocks(rest, m_last_block);
        bool was_last = m_line->GetLastSegment() == this;
        paragraph->AddSegment(tail, this);
        // The line's last segment is updated before it is read into old_last below. Otherwise the
        // new line would end one segment short and miss the tail.
        if (was_last) m_line->m_last_segment = tail;
        m_last_block = m_last_visual = static_cast<ZtBlock*>(rest->Previous());
        m_width = 0;
        first_moved = tail;
    }
    // The copy takes over this line's last run, which ContinueFrom does not set. It therefore has
    // to be made before this line's own end is pulled back below.
    ZtLine* next_line = new (std::nothrow) ZtLine(*m_line);
    if (next_line == nullptr) {
        r_out_of_memory = true;
        return nullptr;
    }
    ZtSegment* old_last = m_line->GetLastSegment();
    next_line->ContinueFrom(first_moved, old_last);
    m_line->m_last_block = static_cast<ZtBlock*>(rest->Previous());
    m_line->m_last_segment = static_cast<ZtSegment*>(first_moved->Previous());
    return next_line;
}

// ---- Lines.

void* ZtLine::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* line;
    if (!ZtMemoryNew(size, line)) return nullptr;
    return line;
}

void ZtLine::operator delete(void* line) noexcept
{
    ZtMemoryDelete(line);
}

// The list links start fresh, so the copy is in no ring until LayoutLines appends it. Everything
// else is copied, and ContinueFrom then replaces the start and the measures.
ZtLine::ZtLine(const ZtLine& source)
    : ZtDLList(), m_paragraph(source.m_paragraph), m_first_block(source.m_first_block),
      m_last_block(source.m_last_block), m_first_segment(source.m_first_segment),
      m_last_segment(source.m_last_segment), m_width(source.m_width), m_redraw_width(source.m_redraw_width),
      m_ascent(source.m_ascent), m_descent(source.m_descent), m_leading(source.m_leading),
      m_alignment_offset(source.m_alignment_offset)
{}

// Makes this line hold everything from `first` to the paragraph's last run, divided into segments.
// Breaking comes later, in Fit. With defer_order the visual order is left to Fit as well, since
// breaking can still cut runs. Returns false when memory runs out.
bool ZtLine::Build(ZtBlock* first, bool defer_order)
{
    m_first_block = first;
    m_last_block = static_cast<ZtBlock*>(m_paragraph->GetBlocks()->Previous());
    m_redraw_width = std::max(m_width, 0.0f);
    m_width = 0;
    m_ascent = m_descent = m_leading = 0;
    if (!SplitIntoSegments()) return false;
    if (!defer_order) {
        for (ZtSegment* segment = m_first_segment;; segment = static_cast<ZtSegment*>(segment->Next())) {
            segment->ResolveVisualOrder();
            if (segment == m_last_segment) break;
        }
    }
    return true;
}

bool ZtLine::SplitIntoSegments()
{
    ZtStringRef text = m_paragraph->GetText();
    uint16_t padding = m_paragraph->IsColumnMode() ? uint16_t(m_paragraph->GetCellPadding()) : 0;
    ZtBlock* segment_first = m_first_block;
    m_first_segment = m_last_segment = nullptr;
    // Closes a segment that runs from segment_first through `last` and links it behind the line's
    // previous one, so the paragraph's ring keeps the segments in reading order.
    auto add = [&](ZtBlock* last) {
        ZtSegment* segment = new (std::nothrow) ZtSegment(this);
        if (segment == nullptr) return false;
        segment->SetPadding(padding);
        segment->SetBlocks(segment_first, last);
        m_paragraph->AddSegment(segment, m_last_segment);
        if (m_first_segment == nullptr) m_first_segment = segment;
        m_last_segment = segment;
        return true;
    };
    for (ZtBlock* block = m_first_block;;) {
        bool last_block = block == m_last_block;
        // Every tab ends a segment; a run is split right after a tab that is not its last unit.
        uint32_t tab = block->GetIndex();
        while (tab < BlockEnd(block) && ZtStringGetCharAtIndex(text, tab) != kTab)
            tab++;
        if (tab < BlockEnd(block)) {
            // For the run "a\tb" the cut at index 2 leaves "a\t" as the first segment, and the new
            // run "b" starts the second. If the run was the line's last, the new run takes that
            // place, so the loop must go on to it.
            if (tab + 1 < BlockEnd(block)) {
                ZtBlock* tail = m_paragraph->SplitAt(tab + 1);
                if (tail == nullptr) return false;
                if (last_block) {
                    m_last_block = tail;
                    last_block = false;
                }
            }
            if (!add(block)) return false;
            // A tab that is the line's very last character closes the last segment; no empty
            // segment is made behind it.
            if (last_block) return true;
            block = NextBlock(block);
            segment_first = block;
            continue;
        }
        if (last_block) return add(block);
        block = NextBlock(block);
    }
}

// Gives the x at which segment `number` starts when the text before it ends at x. In column mode
// the number alone picks the stop; elsewhere it is the first stop beyond x.
int32_t ZtLine::GetTabStop(uint32_t number, int32_t x) const
{
    if (number == 0) return 0;
    const uint16_t* stops;
    uint16_t count, fallback;
    m_paragraph->GetEffectiveTabStops(stops, count, fallback);
    if (count == 0) {
        stops = &fallback;
        count = 1;
    }
    int32_t last = stops[count - 1];
    int32_t interval = count > 1 ? last - stops[count - 2] : last;
    int32_t result;
    if (m_paragraph->IsColumnMode()) {
        // Beyond the list the last interval repeats. With stops 50 and 120 the interval is 70, so
        // the fourth stop is 120 + 2 * 70 = 260.
        result = number - 1 < count ? stops[number - 1] : last + int32_t(number - count) * interval;
    } else if (x >= last) {
        // With a single stop of 64 the interval is 64. For x = 130 the result is 64 + 64 * (66 /
        // 64 + 1) = 192, the next multiple beyond x. The test for interval 0, which arises when
        // the last two stops are equal, avoids a division by zero.
        result = interval == 0 ? x : last + interval * ((x - last) / interval + 1);
    } else {
        result = last;
        for (uint16_t i = 0; i < count; i++) {
            if (stops[i] > x) {
                result = stops[i];
                break;
            }
        }
    }
    // A stop that would land on x itself is moved on by one pixel, so the tab still separates the
    // texts around it.
    return result == x ? x + 1 : result;
}

uint8_t ZtLine::GetTabAlignment(uint32_t number) const
{
    const int32_t* alignments;
    uint16_t count;
    m_paragraph->GetEffectiveTabAlignments(alignments, count);
    if (count == 0) return m_paragraph->IsRightToLeft() ? kZtTabAlignRight : kZtTabAlignLeft;
    // Segments beyond the end of the list use its last entry. With no list at all, the paragraph's
    // direction chooses the side.
    return uint8_t(alignments[number < count ? number : count - 1]);
}

void ZtLine::AccumulateMetrics(ZtBlock* block)
{
    m_ascent = std::max(m_ascent, block->GetAscent());
    m_descent = std::max(m_descent, block->GetDescent());
    m_leading = std::max(m_leading, block->GetLeading());
}

// Makes this line start at `segment` and end with `last`, and points those segments at it, since
// their fitting and metrics go through their line. The last run is not set here: it is the one
// copied from the line being cut.
void ZtLine::ContinueFrom(ZtSegment* segment, ZtSegment* last)
{
    m_first_segment = segment;
    m_last_segment = last;
    m_first_block = segment->GetFirstBlock();
    m_redraw_width = std::max(m_width, 0.0f);
    m_width = 0;
    m_ascent = m_descent = m_leading = 0;
    for (ZtSegment* each = segment;; each = static_cast<ZtSegment*>(each->Next())) {
        each->SetLine(this);
        if (each == last) break;
    }
}

// Places the segments at their tab stops, breaking the line if `wrap` is set, and returns the line
// that holds the rest, or null. Without `wrap` the width is not used.
ZtLine* ZtLine::Fit(bool wrap, float width, bool& r_out_of_memory)
{
    bool column = m_paragraph->IsColumnMode();
    bool rtl = m_paragraph->IsRightToLeft();
    ZtLine* rest = nullptr;
    float x = 0;
    m_width = 0;
    uint32_t number = 0;
    for (ZtSegment* segment = m_first_segment;; segment = static_cast<ZtSegment*>(segment->Next()), number++) {
        // With stops every 64 and segments 20 wide each, the first covers 0 to 64 and the second
        // starts at 64. As the last one, without a tab, it ends with its text at 84, so the line
        // is 84 wide.
        int32_t start = GetTabStop(number, RoundUp(x));
        uint8_t alignment = GetTabAlignment(number);
        segment->SetAlignment(alignment);
        segment->ClearWidth();
        if (wrap) rest = segment->Fit(width - float(start), r_out_of_memory);
        float segment_width = segment->GetWidth();
        float end = float(GetTabStop(number + 1, RoundUp(float(start) + segment_width)));
        if (segment == m_last_segment && !column && !segment->EndsWithTab()) {
            // A last segment aligned to the far side keeps its tab stop as its end. Cut down to
            // its text, the extent would leave no room to align in.
            bool keep_stop = (!rtl && alignment == kZtTabAlignRight) || (rtl && alignment == kZtTabAlignLeft);
            if (!keep_stop) end = float(start) + segment_width;
        }
        m_width += end - float(start);
        segment->SetExtent(int16_t(start), int16_t(RoundUp(end)));
        if (rest != nullptr || segment == m_last_segment) break;
        x = float(start) + segment_width;
    }
    if (rtl) {
        int32_t line_width = GetWidth();
        for (ZtSegment* segment = m_first_segment;; segment = static_cast<ZtSegment*>(segment->Next())) {
            segment->SetExtent(int16_t(line_width - segment->GetRight()), int16_t(line_width - segment->GetLeft()));
            if (segment == m_last_segment) break;
        }
    }
    m_alignment_offset = 0;
    // Only wrapped lines store their offset here, because the width they align in is known. Lines
    // that do not wrap are aligned in ZtParagraph::GetLineOffset. With width 200 and a line of 84,
    // centring gives 58 and right alignment 116.
    if (wrap && !column) {
        int32_t align = m_paragraph->GetEffectiveTextAlign();
        if (align == 1) m_alignment_offset = int16_t((width - m_width) / 2);
        if (align == 2) m_alignment_offset = int16_t(width - m_width);
    }
    m_redraw_width = m_width;
    m_ascent = m_descent = m_leading = 0;
    for (ZtSegment* segment = m_first_segment;; segment = static_cast<ZtSegment*>(segment->Next())) {
        // Ordering waits until the break is settled, because only the runs that stay on this line
        // may count towards its order and its metrics.
        segment->ResolveVisualOrder();
        if (segment == m_last_segment) break;
    }
    return rest;
}

void ZtLine::GetRange(uint32_t& r_start, uint32_t& r_length) const
{
    r_start = m_first_block->GetIndex();
    r_length = BlockEnd(m_last_block) - r_start;
}

int32_t ZtLine::GetWidth() const
{
    return RoundUp(m_width);
}

// Gives the x of an index within the line. At a border between two runs the index belongs to both:
// prefer_following picks the later one, otherwise the earlier one is used. An index beyond the
// line is placed at the end of its last run.
float ZtLine::GetXOfIndex(uint32_t index, bool prefer_following)
{
    ZtBlock* block = m_first_block;
    while (block != m_last_block) {
        uint32_t end = BlockEnd(block);
        if (index < end) break;
        ZtSegment* segment = block->GetSegment();
        // Behind the run that is visually last in its segment, the position moves on to the next
        // segment even without prefer_following, so it lands at the next tab stop and not at the
        // end of the text before the tab.
        bool segment_last = segment != nullptr && segment->GetLastVisualBlock() == block;
        if (index == end && !prefer_following && !segment_last) break;
        block = NextBlock(block);
    }
    ZtSegment* segment = block->GetSegment();
    if (segment == nullptr) return 0;
    // Right after a tab that ends the line's last segment: the segment's end, its tab stop.
    if (index >= BlockEnd(block) && segment->EndsWithTab() && block == segment->GetLastBlock())
        return segment->GetRight();
    return segment->GetContentStart() + block->GetXOfIndex(index);
}

// Finds the run under x, or the nearest one if x falls in blank space, and lets that run find the
// index.
uint32_t ZtLine::GetIndexAtX(float x, bool leading_edge, bool affinity)
{
    ZtBlock* chosen = nullptr;
    for (ZtSegment* segment = m_first_segment; chosen == nullptr;
         segment = static_cast<ZtSegment*>(segment->Next())) {
        float content_start = segment->GetContentStart();
        for (ZtBlock* block = segment->GetFirstBlock();; block = NextBlock(block)) {
            float span = content_start + block->GetX();
            if (span <= x && x <= span + block->GetWidth()) {
                chosen = block;
                break;
            }
            if (block == segment->GetLastBlock()) break;
        }
        if (chosen != nullptr) break;
        // x lies in the segment's extent but beside its text. The gap to the neighbouring segment
        // is divided in the middle: if that one's text ends at 20 and this one's starts at 100, an
        // x below 60 goes to the neighbour.
        if (segment->GetLeft() < x && x <= segment->GetRight()) {
            float content_end = segment->GetContentEnd();
            if (x <= content_start) {
                chosen = segment->GetFirstVisualBlock();
                if (segment != m_first_segment) {
                    auto* previous = static_cast<ZtSegment*>(segment->Previous());
                    if (x < (previous->GetContentEnd() + content_start) / 2) chosen = previous->GetLastVisualBlock();
                }
            } else {
                chosen = segment->GetLastVisualBlock();
                if (segment != m_last_segment) {
                    auto* next = static_cast<ZtSegment*>(segment->Next());
                    if (x >= (content_end + next->GetContentStart()) / 2) chosen = next->GetFirstVisualBlock();
                }
            }
            break;
        }
        if (segment == m_last_segment) {
            // Past the line's last segment (or before its first): the nearer end.
            chosen = x <= m_first_segment->GetLeft() ? m_first_segment->GetFirstVisualBlock()
                                                      : m_last_segment->GetLastVisualBlock();
            break;
        }
    }
    // The run may have come from a neighbouring segment, so its own segment is asked for again.
    // The relative x can be negative or larger than the run, in which case the run answers with
    // one of its ends.
    ZtSegment* segment = chosen->GetSegment();
    float relative = x - segment->GetContentStart() - chosen->GetX();
    return chosen->GetIndexAtX(relative, leading_edge, chosen == m_last_block, affinity);
}

// ---- Paragraphs.

void ZtParagraph::AddSegment(ZtSegment* segment, ZtSegment* after)
{
    if (after != nullptr)
        after->Append(segment);
    else
        segment->AppendTo(m_segments);
}

// Drops everything that can be worked out again: lines, segments and the fonts held by the runs.
// The runs and their attributes remain, and the next Layout builds the rest anew.
void ZtParagraph::Close()
{
    CompactBlocks();
    ClearLines();
    m_selection_start = m_selection_end = m_selection_origin = kNoSelection;
    // In a list field a wholly selected paragraph is a hilited line, which the field keeps.
    bool list = m_owner != nullptr && (m_owner->GetFlags() & kZtFieldFlagListBehavior) != 0;
    if (!list) m_selection_edges = uint8_t(m_selection_edges & ~3u);
    for (ZtBlock* block = m_blocks; block != nullptr;) {
        block->ReleaseLayoutFont();
        block = NextBlock(block);
        if (block == m_blocks) break;
    }
}

void ZtParagraph::ClearLines()
{
    while (m_lines != nullptr)
        delete m_lines->Remove(m_lines);
    while (m_segments != nullptr)
        delete m_segments->Remove(m_segments);
    // The segments are gone, so each run's pointer to its segment must go too. Functions such as
    // GetVisualNext take null as "not laid out".
    for (ZtBlock* block = m_blocks; block != nullptr;) {
        block->SetSegment(nullptr);
        block = NextBlock(block);
        if (block == m_blocks) break;
    }
    m_needs_layout = true;
}

// Lays the paragraph out if it is marked or `force` is set. The result does not say whether layout
// took place: it is true only if count_lines is set and the number of lines has changed.
bool ZtParagraph::Layout(bool force, bool count_lines)
{
    if (!m_needs_layout && !force) return false;
    // The old lines are counted first because both kinds of layout replace them.
    uint32_t before = 0;
    for (ZtLine* line = m_lines; line != nullptr;) {
        before++;
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
    if (m_blocks == nullptr && !ResetBlocks()) {
        DropOutOfMemory();
        return false;
    }
    ResolveBidiLevels();
    if (IsNoWrap())
        LayoutUnwrapped();
    else
        LayoutLines();
    uint32_t after = 0;
    for (ZtLine* line = m_lines; line != nullptr;) {
        after++;
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
    return count_lines && before != after;
}

void ZtParagraph::LayoutUnwrapped()
{
    // The old lines go before the runs merge: they point at runs that merging deletes.
    ClearLines();
    CompactBlocks();
    // The mark stays set until the line is finished, so every early return leaves the paragraph
    // due for another layout.
    m_needs_layout = true;
    ZtLine* line = new (std::nothrow) ZtLine(this);
    bool out_of_memory = line == nullptr;
    if (line != nullptr) {
        // Linked before it is built, so that on failure ClearLines finds and deletes it together
        // with its segments.
        line->AppendTo(m_lines);
        out_of_memory = !line->Build(m_blocks, false);
    }
    if (!out_of_memory) line->Fit(false, 0, out_of_memory);
    if (out_of_memory) {
        DropOutOfMemory();
        ClearLines();
        return;
    }
    int32_t row = GetRowWidth();
    // A grid row with a closing tab stop takes its width from that stop and not from its text.
    if (row != 0) line->SetWidth(float(row));
    m_needs_layout = false;
}

void ZtParagraph::LayoutLines()
{
    // The old lines are kept aside for their widths only (the runs they point at may merge away).
    ZtLine* old_lines = m_lines;
    m_lines = nullptr;
    while (m_segments != nullptr)
        delete m_segments->Remove(m_segments);
    for (ZtBlock* block = m_blocks;;) {
        block->SetSegment(nullptr);
        block = NextBlock(block);
        if (block == m_blocks) break;
    }
    CompactBlocks();
    int32_t first_width, other_width;
    GetWrapWidths(first_width, other_width);
    bool out_of_memory = false;
    ZtLine* line = new (std::nothrow) ZtLine(this);
    if (line == nullptr || !line->Build(m_blocks, true)) {
        // This line is not in the ring yet, so it has to be deleted here. The segments it made
        // belong to the paragraph and go with ClearLines below.
        delete line;
        out_of_memory = true;
        line = nullptr;
    }
    float width = float(first_width);
    while (line != nullptr) {
        line->AppendTo(m_lines);
        ZtLine* next = line->Fit(true, width, out_of_memory);
        // Old and new lines are paired in order: each new line receives the redraw width of the
        // old line in its place, so that what was drawn there before can be repainted. Old lines
        // left over are deleted after the loop.
        if (old_lines != nullptr) {
            ZtLine* old = old_lines->Remove(old_lines);
            line->TakeRedrawWidth(*old);
            delete old;
        }
        // Only the first line uses the first width; a first-line indent makes the two differ.
        width = float(other_width);
        line = next;
    }
    while (old_lines != nullptr)
        delete old_lines->Remove(old_lines);
    if (out_of_memory) {
        DropOutOfMemory();
        ClearLines();
        return;
    }
    m_needs_layout = false;
}

// ---- The attributes as they apply.

int32_t ZtParagraph::GetEffectiveTextAlign()
{
    // A negative value means the paragraph has no alignment of its own and the field's flag bits
    // decide. In the offsets computed from it, 1 centres and 2 aligns right.
    if (m_text_align >= 0) return m_text_align;
    return m_owner != nullptr ? int32_t((m_owner->GetFlags() & kZtFieldFlagAlignMask) >> 9) : 0;
}

// A list paragraph is not laid out in columns, whatever its own switch or the field says.
// Otherwise the paragraph's switch goes before the field's flag.
bool ZtParagraph::IsColumnMode()
{
    if (m_list_style != 0) return false;
    const bool* own = GetSwitch(kVGrid);
    if (own != nullptr) return *own;
    return m_owner != nullptr && (m_owner->GetFlags() & kZtFieldFlagVGrid) != 0;
}

bool ZtParagraph::IsHGrid()
{
    const bool* own = GetSwitch(kHGrid);
    if (own != nullptr) return *own;
    return m_owner != nullptr && (m_owner->GetFlags() & kZtFieldFlagHGrid) != 0;
}

// Column mode comes first: cells do not wrap, even if the paragraph's own switch asks for
// wrapping.
bool ZtParagraph::IsNoWrap()
{
    if (IsColumnMode()) return true;
    const bool* own = GetSwitch(kDontWrap);
    if (own != nullptr) return *own;
    return m_owner != nullptr && (m_owner->GetFlags() & kZtFieldFlagDontWrap) != 0;
}

int32_t ZtParagraph::GetEffectiveFirstIndent()
{
    if (IsColumnMode()) return 0;
    const int16_t* own = GetAttribute(kFirstIndent);
    if (own != nullptr) return *own;
    return m_owner != nullptr ? m_owner->GetFirstIndent() : 0;
}

// Measures a space in the field's font. The result is 0 without a font or when memory runs out, so
// callers must be able to work with 0.
float ZtParagraph::GetSpaceWidth()
{
    ZtFont* font = m_owner != nullptr ? m_owner->GetTextFont() : nullptr;
    if (font == nullptr) return 0;
    ZtStringRef space = nullptr;
    if (!ZtStringCreateWithCString(" ", space)) {
        DropOutOfMemory();
        return 0;
    }
    float width = ZtTextGetMeasurer().measure(font, space, 0, 1);
    ZtValueRelease(space);
    return width;
}

// The paragraph's own stops go first, then the field's. r_default is set only if neither exists,
// and callers then use it as a single repeating stop.
void ZtParagraph::GetEffectiveTabStops(const uint16_t*& r_stops, uint16_t& r_count, uint16_t& r_default)
{
    r_default = 0;
    if (m_tab_count != 0) {
        r_stops = m_tabs;
        r_count = m_tab_count;
        return;
    }
    if (m_owner != nullptr && m_owner->GetTabCount() != 0) {
        r_stops = m_owner->GetTabs();
        r_count = m_owner->GetTabCount();
        return;
    }
    r_stops = nullptr;
    r_count = 0;
    int32_t space = RoundUp(GetSpaceWidth());
    // The space is rounded up before it is multiplied, so a width of 4.2 gives stops every 40
    // pixels. A field that is not open, or a space without width, gives 64.
    r_default = uint16_t(m_owner != nullptr && m_owner->GetOpenCount() != 0 && space > 0 ? space * 8 : 64);
}

void ZtParagraph::GetEffectiveTabAlignments(const int32_t*& r_alignments, uint16_t& r_count)
{
    if (m_alignment_count != 0) {
        r_alignments = m_alignments;
        r_count = m_alignment_count;
        return;
    }
    r_alignments = m_owner != nullptr ? m_owner->GetTabAlignments() : nullptr;
    r_count = m_owner != nullptr ? m_owner->GetTabAlignmentCount() : 0;
}

// The paragraph's own padding comes first. If it sets its own grid switch without a padding, the
// result is 0; only a grid inherited from the field takes padding from the field's left margin, so
// a margin of 10 gives 7.
int32_t ZtParagraph::GetCellPadding()
{
    const int16_t* own = GetAttribute(kPadding);
    if (own != nullptr) return uint8_t(*own);
    if (GetSwitch(kVGrid) != nullptr) return 0;
    if (m_owner == nullptr || (m_owner->GetFlags() & kZtFieldFlagVGrid) == 0) return 0;
    int32_t margin = m_owner->GetLeftMargin();
    return margin >= 3 ? margin - 3 : 0;
}

int32_t ZtParagraph::GetListIndentUnit()
{
    const int16_t* own = GetAttribute(kListIndent);
    if (own != nullptr) return *own < 0 ? -int32_t(*own) : *own;
    // Here the product is rounded, unlike in the default tab stops: a space of 4.2 gives 33.6 and
    // so 34.
    return RoundUp(GetSpaceWidth() * 8);
}

// The room between a list paragraph's label and its text. An own first indent of -18 gives 18, and
// a positive one or 0 gives no room. Without one it is a full indent unit.
int32_t ZtParagraph::GetLabelIndent()
{
    const int16_t* first = GetAttribute(kFirstIndent);
    if (first != nullptr) return *first < 0 ? -int32_t(*first) : 0;
    return GetListIndentUnit();
}

bool ZtParagraph::IsRightToLeft()
{
    return m_owner != nullptr && m_owner->GetTextDirectionCode() == 1;
}

// Paragraphs also form a ring, so the first one is recognised by the field's list head. A
// paragraph that is its own next stands alone and is both first and last.
bool ZtParagraph::IsFirstOfField()
{
    return m_owner == nullptr || m_owner->GetShownParagraphs() == this || Next() == this;
}

bool ZtParagraph::IsLastOfField()
{
    if (m_owner == nullptr || Next() == this) return true;
    return Next() == m_owner->GetShownParagraphs();
}

// Two paragraphs share the line between them only if no space separates them, their border widths
// are equal and the previous one has a horizontal grid as well.
bool ZtParagraph::SharesTopBorder()
{
    if (GetAttributeOrZero(kSpaceAbove) != 0 || IsFirstOfField()) return false;
    auto* previous = static_cast<ZtParagraph*>(Previous());
    if (previous->GetAttributeOrZero(kSpaceBelow) != 0) return false;
    return previous->GetAttributeOrZero(kBorderWidth) == GetAttributeOrZero(kBorderWidth) && previous->IsHGrid();
}

bool ZtParagraph::SharesBottomBorder()
{
    if (GetAttributeOrZero(kSpaceBelow) != 0 || IsLastOfField()) return false;
    auto* next = static_cast<ZtParagraph*>(Next());
    if (next->GetAttributeOrZero(kSpaceAbove) != 0) return false;
    // Stricter than SharesTopBorder: sharing at the bottom also requires that the field's own
    // horizontal grid flag is off.
    return next->GetAttributeOrZero(kBorderWidth) == GetAttributeOrZero(kBorderWidth) && next->IsHGrid() &&
           (m_owner == nullptr || (m_owner->GetFlags() & kZtFieldFlagHGrid) == 0);
}

int32_t ZtParagraph::GetTopBorder()
{
    int32_t border = uint8_t(GetAttributeOrZero(kBorderWidth));
    if (!IsHGrid()) return border;
    bool fixed = m_owner != nullptr && (m_owner->GetFlags() & kZtFieldFlagFixedLineHeight) != 0;
    // For two touching grid paragraphs with equal borders in a field without the grid flag, the
    // upper one's bottom border is 0 and the lower one's top border is 1, so one pixel is left
    // between them. With fixed line heights that pixel goes as well.
    if (SharesTopBorder()) return fixed ? 0 : 1;
    return fixed ? border : std::max(border, 1);
}

int32_t ZtParagraph::GetBottomBorder()
{
    int32_t border = uint8_t(GetAttributeOrZero(kBorderWidth));
    if (!IsHGrid()) return border;
    bool fixed = m_owner != nullptr && (m_owner->GetFlags() & kZtFieldFlagFixedLineHeight) != 0;
    if (SharesBottomBorder()) return 0;
    return fixed ? border : std::max(border, 1);
}

// ---- Geometry.

int32_t ZtParagraph::GetTopSpacing()
{
    // The same sum is the starting height in GetHeightFor, the caret band and the hit tests. A new
    // part of the spacing belongs here, so that they all stay in step.
    return GetAttributeOrZero(kSpaceAbove) + uint8_t(GetAttributeOrZero(kPadding)) + GetTopBorder();
}

int32_t ZtParagraph::GetBottomSpacing()
{
    return GetAttributeOrZero(kSpaceBelow) + uint8_t(GetAttributeOrZero(kPadding)) + GetBottomBorder();
}

int32_t ZtParagraph::GetLeftOffset()
{
    int32_t indent;
    if (IsListParagraph()) {
        const int16_t* first = GetAttribute(kFirstIndent);
        if (first != nullptr)
            indent = *first < 0 ? *first : 0;
        else
            indent = GetListIndentUnit() * (GetListDepth() > 0 ? GetListDepth() - 1 : 0);
        indent += GetAttributeOrZero(kLeftIndent);
    } else {
        int32_t left = GetAttributeOrZero(kLeftIndent);
        // The offset is that of the leftmost line. With left indent 30 and first indent -20 it is
        // 10, where the first line starts; with first indent 15 it is 30. GetLineOffset adds the
        // difference for the lines further in.
        indent = std::min(left, left + GetEffectiveFirstIndent());
    }
    return uint8_t(GetAttributeOrZero(kBorderWidth)) + GetCellPadding() + indent;
}

int32_t ZtParagraph::GetRightOffset()
{
    return GetAttributeOrZero(kRightIndent) + uint8_t(GetAttributeOrZero(kBorderWidth)) + GetCellPadding();
}

// Gives the room for text in the first line and in the others. For a wrap width of 300 without
// other offsets, a first indent of 20 gives 280 and 300. The lower bound of 1 keeps the width
// positive if the indents use up the field.
void ZtParagraph::GetWrapWidths(int32_t& r_first, int32_t& r_other)
{
    int32_t wrap = m_owner != nullptr ? m_owner->GetWrapWidth() : 1;
    int32_t left = GetLeftOffset(), right = GetRightOffset();
    if (IsListParagraph()) {
        r_first = r_other = std::max(wrap - right - left - GetLabelIndent(), 1);
        return;
    }
    int32_t indent = GetEffectiveFirstIndent();
    r_first = std::max(wrap - std::max(indent, 0) - right - left, 1);
    // With left indent 20 and first indent -20 the left offset is 0, so the first line gets 300
    // and the others 280.
    r_other = std::max(wrap + std::min(indent, 0) - right - left, 1);
}

// Gives a line's distance from the left offset: its indent plus its alignment. A hanging indent
// moves all lines but the first, a positive one moves only the first, and a list moves them all by
// the label's room.
int32_t ZtParagraph::GetLineOffset(int32_t available, ZtLine* line)
{
    int32_t offset = 0;
    bool first_line = line == m_lines;
    if (IsListParagraph()) {
        offset = GetLabelIndent();
        available -= offset;
    } else if (!IsColumnMode()) {
        int32_t indent = GetEffectiveFirstIndent();
        if (indent < 0 && !first_line) {
            offset = -indent;
            available -= offset;
        } else if (indent > 0 && first_line) {
            offset = indent;
            available -= indent;
        }
    }
    if (!IsNoWrap()) return offset + line->GetAlignmentOffset();
    int32_t width = line->GetWidth();
    // A line wider than the room is not aligned, so that its beginning stays at the offset and
    // does not slide out to the left.
    if (width < available) {
        int32_t align = GetEffectiveTextAlign();
        if (align == 1) offset += (available - width) / 2;
        if (align == 2) offset += available - width;
    }
    return offset;
}

int32_t ZtParagraph::GetRowWidth()
{
    if (!IsColumnMode()) return 0;
    const uint16_t* stops;
    uint16_t count, fallback;
    GetEffectiveTabStops(stops, count, fallback);
    // Two equal stops at the end of the list mark a closed row: 50, 120, 120 gives 120 - 1 = 119.
    // Any other list gives 0, meaning that the row has no fixed width.
    if (count < 2 || stops[count - 1] != stops[count - 2]) return 0;
    return stops[count - 1] - 1;
}

uint32_t ZtParagraph::GetHeight()
{
    return GetHeightFor(m_owner != nullptr ? m_owner->GetFixedLineHeight() : 0);
}

uint32_t ZtParagraph::GetHeightFor(uint16_t fixed_line_height)
{
    if (m_hidden) return 0;
    int32_t height = GetTopSpacing();
    for (ZtLine* line = m_lines; line != nullptr;) {
        height += fixed_line_height != 0 ? fixed_line_height : RoundUp(line->GetHeight());
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
    height += GetBottomSpacing();
    return uint16_t(height);
}

uint32_t ZtParagraph::GetWidth()
{
    int32_t indent = GetEffectiveFirstIndent();
    int32_t widest = 0;
    for (ZtLine* line = m_lines; line != nullptr;) {
        // Adds to each line the same indent that GetLineOffset would give it, so a narrower
        // indented line can still turn out to be the widest.
        int32_t extent = line->GetWidth() + (line == m_lines ? std::max(indent, 0) : -std::min(indent, 0));
        widest = std::max(widest, extent);
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
    int32_t width = widest + GetLeftOffset() + GetRightOffset();
    return width > 0 ? uint32_t(width) : 0;
}

void ZtParagraph::GetLineMetrics(uint32_t& r_width, uint32_t& r_ascent, uint32_t& r_descent)
{
    r_width = GetWidth();
    r_ascent = r_descent = 0;
    for (ZtLine* line = m_lines; line != nullptr;) {
        r_ascent = std::max(r_ascent, uint32_t(RoundUp(line->GetAscent() + line->GetLeading())));
        r_descent = std::max(r_descent, uint32_t(RoundUp(line->GetDescent())));
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
}

// ---- Hit tests.

namespace {

int32_t LineHeight(ZtLine* line, uint16_t fixed_line_height)
{
    return fixed_line_height != 0 ? fixed_line_height : RoundUp(line->GetHeight());
}

uint32_t LineEnd(ZtLine* line)
{
    uint32_t start, length;
    line->GetRange(start, length);
    return start + length;
}

} // namespace

// Returns the line that holds the index, falling back to the last line for an index at or past the
// end of the text. Null only when there are no lines. An index at a line break belongs to the
// later line.
ZtLine* ZtParagraph::GetLineForIndex(uint32_t index)
{
    for (ZtLine* line = m_lines; line != nullptr;) {
        uint32_t start, length;
        line->GetRange(start, length);
        auto* next = static_cast<ZtLine*>(line->Next());
        if ((start <= index && index < start + length) || next == m_lines) return line;
        line = next;
    }
    return nullptr;
}

// Unlike GetLineForIndex this has no fallback: for the index at the end of the text, both ends of
// the range are 0.
void ZtParagraph::GetLineRangeForIndex(uint32_t index, uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    for (ZtLine* line = m_lines; line != nullptr;) {
        uint32_t start, length;
        line->GetRange(start, length);
        if (start <= index && index < start + length) {
            r_start = start;
            r_end = start + length;
            return;
        }
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) return;
    }
}

int32_t ZtParagraph::GetLineBottomForIndex(uint32_t index, uint16_t fixed_line_height)
{
    int32_t bottom = GetTopSpacing();
    for (ZtLine* line = m_lines; line != nullptr;) {
        bottom += LineHeight(line, fixed_line_height);
        // An index equal to a line's end counts as being on that line here, whereas
        // GetLineForIndex gives the next one. This suits the finish of a range, which should not
        // reach into a line it does not cover.
        if (LineEnd(line) >= index) return bottom;
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
    return bottom + GetBottomSpacing();
}

int32_t ZtParagraph::GetLineHeightForIndex(uint32_t index, uint16_t fixed_line_height)
{
    if (fixed_line_height != 0) return fixed_line_height;
    ZtLine* line = GetLineForIndex(index);
    return line != nullptr ? RoundUp(line->GetHeight()) : 0;
}

bool ZtParagraph::GetLineAtY(uint16_t fixed_line_height, uint16_t& x_y, ZtLine*& x_line)
{
    uint32_t ignored = 0;
    return GetLineAtYCounting(fixed_line_height, x_y, x_line, ignored);
}

bool ZtParagraph::GetLineAtYCounting(uint16_t fixed_line_height, uint16_t& x_y, ZtLine*& x_line,
                                     uint32_t& x_count)
{
    if (m_hidden || m_lines == nullptr) {
        x_line = nullptr;
        return true;
    }
    // A null line means x_y counts from the paragraph's top. Otherwise the walk resumes at the
    // given line and x_y counts from that line's top.
    if (x_line == nullptr) {
        x_line = m_lines;
        // A height inside the spacing above lands on the first line.
        int32_t top = GetTopSpacing();
        x_y = uint16_t(x_y > top ? x_y - top : 0);
    }
    for (ZtLine* line = x_line;;) {
        int32_t height = LineHeight(line, fixed_line_height);
        if (x_y < height) {
            x_line = line;
            return false;
        }
        x_y = uint16_t(x_y - height);
        uint32_t start, length;
        line->GetRange(start, length);
        x_count += length;
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
    int32_t bottom = GetBottomSpacing();
    x_y = uint16_t(x_y > bottom ? x_y - bottom : 0);
    x_line = nullptr;
    return true;
}

int32_t ZtParagraph::GetLineX(ZtLine* line)
{
    int32_t wrap = m_owner != nullptr ? m_owner->GetWrapWidth() : 1;
    int32_t content = std::max(int32_t(GetWidth()), wrap) - GetLeftOffset() - GetRightOffset();
    return GetLeftOffset() + GetLineOffset(content, line);
}

float ZtParagraph::GetLineXOfIndex(ZtLine* line, uint32_t index)
{
    float x = float(GetLineX(line)) + line->GetXOfIndex(index, m_caret_affinity == 0);
    // In a list, index 0 stands for the start of the label and not the start of the text. The
    // caret rectangles do not go through here, so the caret remains at the text.
    if (index == 0 && IsListParagraph()) x -= float(GetLabelIndent());
    return x;
}

// The line that holds `at` and the caret's band on it, from the paragraph's top: each line above
// adds its height (H, or its height rounded up, or down with `round_down`); the band is the line's
// height less 2, stretched with `with_spacing` over the spacing above the first line and below the
// last. Null when the paragraph has no lines (r_y is then where a first line would start).
ZtLine* ZtParagraph::GetCaretBand(uint32_t at, uint16_t fixed_line_height, bool with_spacing, bool round_down,
                                  int32_t& r_y, int32_t& r_height)
{
    // A paragraph without lines gets a simple unwrapped layout, so that there is a line for the
    // caret to stand on.
    if (m_lines == nullptr) LayoutUnwrapped();
    auto height_of = [&](ZtLine* line) {
        if (fixed_line_height != 0 || !round_down) return LineHeight(line, fixed_line_height);
        return int32_t(std::floor(line->GetHeight()));
    };
    int32_t top_spacing = GetTopSpacing();
    r_y = top_spacing + 1;
    r_height = 0;
    ZtLine* line = m_lines;
    while (line != nullptr) {
        auto* next = static_cast<ZtLine*>(line->Next());
        if (LineEnd(line) > at || next == m_lines) break;
        r_y += height_of(line);
        line = next;
    }
    if (line == nullptr) return nullptr;
    r_height = height_of(line) - 2;
    if (with_spacing && line == m_lines) {
        r_y -= top_spacing;
        r_height += top_spacing;
    }
    if (with_spacing && line->Next() == m_lines) r_height += GetBottomSpacing();
    r_height = std::max(r_height, 0);
    return line;
}

ZtRectangle ZtParagraph::GetCaretRect(int32_t index, uint16_t fixed_line_height, bool with_spacing)
{
    uint32_t at = index < 0 ? m_caret : uint32_t(index);
    int32_t y = 0, height = 0;
    ZtLine* line = GetCaretBand(at, fixed_line_height, with_spacing, false, y, height);
    if (line == nullptr) return ZtRectangle{0, int16_t(y), 1, 0};
    // An affinity of 0 puts a caret between two runs at the later run; other values put it at the
    // end of the earlier one.
    float x = float(GetLineX(line)) + line->GetXOfIndex(at, m_caret_affinity == 0);
    return ZtRectangle{int16_t(std::floor(x)), int16_t(y), 1, uint16_t(height)};
}

ZtRectangle ZtParagraph::GetSplitCaretRect(int32_t index, uint16_t fixed_line_height, bool with_spacing,
                                           bool leading)
{
    uint32_t at = index < 0 ? m_caret : uint32_t(index);
    int32_t y = 0, height = 0;
    ZtLine* line = GetCaretBand(at, fixed_line_height, with_spacing, true, y, height);
    if (line == nullptr) return ZtRectangle{0, int16_t(y), 1, 0};
    // The leading edge is where the character after the index starts, the trailing edge where the
    // one before it ends.
    float x = float(GetLineX(line)) + line->GetXOfIndex(at, leading);
    // The leading caret takes the upper half and the trailing one the lower. An odd height gives
    // the extra pixel to the lower half: 17 is divided into 8 and 9, so the halves meet without a
    // gap.
    int32_t upper = height / 2;
    if (leading) return ZtRectangle{int16_t(std::floor(x)), int16_t(y), 1, uint16_t(upper)};
    return ZtRectangle{int16_t(std::floor(x)), int16_t(y + upper), 1, uint16_t(height - upper)};
}

// The caret is split where the characters on either side of it run in opposite directions, since
// the two edges then lie at different places. At either end of the text there is only one
// neighbour, so the answer is false.
bool ZtParagraph::HasSplitCaret(int32_t index)
{
    uint32_t at = index < 0 ? m_caret : uint32_t(index);
    if (at == 0 || at >= ZtStringGetLength(GetText())) return false;
    ZtBlock* before = FindBlockForIndex(at - 1);
    ZtBlock* after = FindBlockForIndex(at);
    return before != nullptr && after != nullptr && before->IsRightToLeft() != after->IsRightToLeft();
}

void ZtParagraph::GetPointOfIndex(uint32_t index, uint16_t fixed_line_height, int32_t& r_x, int32_t& r_y)
{
    r_x = 0;
    r_y = GetTopSpacing();
    ZtLine* target = GetLineForIndex(index);
    if (target == nullptr) return;
    for (ZtLine* line = m_lines; line != target; line = static_cast<ZtLine*>(line->Next()))
        r_y += LineHeight(line, fixed_line_height);
    r_x = int32_t(std::floor(GetLineXOfIndex(target, index)));
}

// Finds the left and right edge of a range within this paragraph, then shifts the range so that it
// counts from the next paragraph. x_left and x_right carry over between calls, which lets a caller
// go through several paragraphs in turn.
void ZtParagraph::GetRangeExtent(int32_t& x_start, int32_t& x_end, float& x_left, float& x_right)
{
    if (m_lines == nullptr) {
        x_left = x_right = 0;
    } else {
        ZtStringRef text = GetText();
        for (ZtLine* line = m_lines;;) {
            uint32_t start, length;
            line->GetRange(start, length);
            int32_t end = int32_t(start + length);
            auto* next = static_cast<ZtLine*>(line->Next());
            bool last = next == m_lines;
            if (x_start < end || (last && x_start <= end)) {
                // The line in which the range starts sets both edges afresh. Further lines can
                // only widen them, the left edge from the line's start.
                if (x_start >= int32_t(start)) {
                    x_left = x_right = GetLineXOfIndex(line, uint32_t(x_start));
                } else {
                    x_left = std::min(x_left, GetLineXOfIndex(line, start));
                }
                float right;
                if (x_end <= end) {
                    right = GetLineXOfIndex(line, uint32_t(x_end));
                } else {
                    // The line's end less its trailing white space.
                    uint32_t trimmed = uint32_t(end);
                    while (trimmed > start && ZtUnicodeIsWhitespace(ZtStringGetCharAtIndex(text, trimmed - 1)))
                        trimmed--;
                    right = GetLineXOfIndex(line, trimmed);
                }
                x_right = std::max(x_right, right);
            }
            if (last || end >= x_end) break;
            line = next;
        }
    }
    // The extra 1 stands for the break between paragraphs. In a text of length 10, a range from 4
    // to 15 becomes -7 to 4; the negative start tells the next call that the range began earlier,
    // which is why the indices are signed.
    int32_t span = int32_t(ZtStringGetLength(GetText())) + 1;
    x_start -= span;
    x_end -= span;
}

// Encloses all lines with a redraw width in one rectangle. The spacing above is included if the
// first line is marked, and the spacing below if the last one is.
ZtRectangle ZtParagraph::GetRedrawRect(uint16_t fixed_line_height)
{
    if (m_lines == nullptr && m_needs_layout) Layout(false, false);
    int32_t wrap = m_owner != nullptr ? m_owner->GetWrapWidth() : 1;
    int32_t content = std::max(int32_t(GetWidth()), wrap) - GetLeftOffset() - GetRightOffset();
    int32_t top_spacing = GetTopSpacing();
    int32_t y = top_spacing;
    bool any = false;
    int32_t left = 0, right = 0, top = 0, bottom = 0, raise = 0;
    for (ZtLine* line = m_lines; line != nullptr;) {
        int32_t height = LineHeight(line, fixed_line_height);
        auto* next = static_cast<ZtLine*>(line->Next());
        if (line->GetRedrawWidth() != 0) {
            int32_t x = GetLeftOffset() + GetLineOffset(content, line);
            int32_t x_end = x + RoundUp(line->GetRedrawWidth());
            if (!any) {
                left = x;
                right = x_end;
                top = line == m_lines ? 0 : y;
            }
            left = std::min(left, x);
            right = std::max(right, x_end);
            bottom = y + height + (next == m_lines ? GetBottomSpacing() : 0);
            int32_t natural = RoundUp(line->GetHeight());
            // Text taller than the fixed line height reaches above its line. With a natural height
            // of 22 and a fixed one of 18, the rectangle is raised by 4 so that the overhang is
            // repainted too.
            if (fixed_line_height != 0 && fixed_line_height < natural)
                raise = std::max(raise, natural - int32_t(fixed_line_height));
            any = true;
        }
        y += height;
        line = next;
        if (line == m_lines) break;
    }
    // Nothing marked: nothing to repaint.
    if (!any) return ZtRectangle{0, 0, 0, 0};
    top -= raise;
    return ZtRectangle{int16_t(left), int16_t(top), uint16_t(std::max(right - left, 0)),
                       uint16_t(std::max(bottom - top, 0))};
}

// Marks the lines touched by a range given in either order. A line that starts exactly at the end
// of the range is marked as well. If either end is 0x7fffffff, nothing is marked.
void ZtParagraph::MarkLinesForRedraw(uint32_t start, uint32_t end)
{
    if (m_lines == nullptr || start == 0x7fffffff || end == 0x7fffffff) return;
    if (start > end) std::swap(start, end);
    for (ZtLine* line = m_lines;;) {
        uint32_t line_start, length;
        line->GetRange(line_start, length);
        auto* next = static_cast<ZtLine*>(line->Next());
        bool last = next == m_lines;
        uint32_t line_end = line_start + length;
        if ((line_end > start || (last && line_end >= start)) && line_start <= end) line->MarkForRedraw();
        if (last) break;
        line = next;
    }
}

void ZtParagraph::ClearRedrawWidths()
{
    for (ZtLine* line = m_lines; line != nullptr;) {
        line->ClearRedraw();
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
}

// ---- What paging and the range measures read.

bool ZtParagraph::FitLinesOnPage(uint16_t fixed_line_height, int32_t& x_remaining, uint32_t& x_resume_line,
                                 uint32_t& x_characters)
{
    // Without lines all characters count as placed and no height is used.
    if (m_lines == nullptr) {
        x_characters += ZtStringGetLength(GetText());
        return true;
    }
    uint32_t number = 0;
    ZtLine* line = m_lines;
    for (; number < x_resume_line; number++) {
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) return true;
    }
    // The spacing above is charged only when the paragraph starts on this page, not when it
    // continues from an earlier one.
    if (x_resume_line == 0) {
        int32_t top = GetTopSpacing();
        if (top > x_remaining) return false;
        x_remaining -= top;
    }
    while (true) {
        int32_t height = LineHeight(line, fixed_line_height);
        // False means that the page is full. x_resume_line then tells how many lines have been
        // placed, and passing it back in with the next page's height continues at the line that
        // did not fit.
        if (height > x_remaining) return false;
        x_remaining -= height;
        uint32_t start, length;
        line->GetRange(start, length);
        x_characters += length;
        x_resume_line++;
        line = static_cast<ZtLine*>(line->Next());
        if (line == m_lines) break;
    }
    // The spacing below cannot force a new page: if 5 pixels remain and it needs 8, the paragraph
    // still counts as finished and 0 remain.
    x_remaining = std::max(x_remaining - GetBottomSpacing(), 0);
    return true;
}

int32_t ZtParagraph::GetLineTopAt(uint32_t index)
{
    int32_t x, y;
    if (m_lines == nullptr) return 0;
    GetPointOfIndex(index, m_owner != nullptr ? m_owner->GetFixedLineHeight() : 0, x, y);
    return y;
}

bool ZtParagraph::MeasureRange(uint32_t start, uint32_t finish, double& x_left, double& x_right, int32_t& x_height)
{
    if (m_lines == nullptr) return false;
    uint16_t fixed = m_owner != nullptr ? m_owner->GetFixedLineHeight() : 0;
    // The height is added to what the caller has, and the edges below only widen the caller's
    // values, so several paragraphs can be measured into the same results.
    x_height += GetLineBottomForIndex(finish, fixed);
    for (ZtLine* line = m_lines;;) {
        uint32_t line_start, length;
        line->GetRange(line_start, length);
        uint32_t line_end = line_start + length;
        auto* next = static_cast<ZtLine*>(line->Next());
        bool last = next == m_lines;
        if (finish >= line_start && (start < line_end || last)) {
            uint32_t from = std::max(start, line_start);
            uint32_t to = std::min(finish, line_end);
            x_left = std::min(x_left, double(GetLineXOfIndex(line, from)));
            // On the last line the range may start beyond the line's end, leaving `to` before
            // `from`. Taking the larger keeps the right edge from falling behind the start.
            x_right = std::max(x_right, double(GetLineXOfIndex(line, std::max(to, from))));
        }
        if (last || finish <= line_end) break;
        line = next;
    }
    return true;
}
