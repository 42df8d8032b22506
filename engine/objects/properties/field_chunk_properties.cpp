// The properties of a range of a field's text: of the runs a character range covers (chunk kind 1)
// and of the paragraphs it touches (chunk kind 2). A getter walks the range and gives one value or
// "mixed"; a setter splits runs only at the range's edges, sets the value, and lays out and redraws
// what changed inside the change bracket.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/exec/interface/named_color.h"
#include "engine/graphics/image/text_style.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// Paragraphs form a ring, so the step after the last one comes back to the first; null is returned
// there to end the callers' loops. The first paragraph passed in must be the head that the walk
// started from.
ZtParagraph* NextParagraph(ZtParagraph* paragraph, ZtParagraph* first)
{
    ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next == first ? nullptr : next;
}

// A field with shared text keeps one text for all cards under id 0. Applying this twice does no
// harm, since 0 gives 0 again for such a field.
uint32_t TextCard(ZtField& field, uint32_t card_id)
{
    return (field.GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
}

// Walks the runs of [start, finish): `get` gives a run's value (or none), runs without one count
// as `fallback` when there is one. Answers the first run's value and whether any other differs.
template <typename V, typename Get>
void WalkRuns(ZtField& field, uint32_t card_id, uint32_t start, uint32_t finish, const std::optional<V>& fallback,
              Get get, bool& r_mixed, std::optional<V>& r_value)
{
    r_mixed = false;
    r_value.reset();
    ZtParagraph* first = field.GetParagraphsForCard(TextCard(field, card_id));
    // Positions are signed and wider than the arguments, because the walk subtracts paragraph
    // lengths and relies on the end going to zero or below.
    int64_t from = start, to = finish;
    uint32_t number;
    // The lookup changes both positions to count from the start of the paragraph it finds, so they
    // can be compared with block indexes below.
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, from, to, number);
    bool have_candidate = false;
    for (bool first_paragraph = true; paragraph != nullptr; first_paragraph = false) {
        ZtBlock* blocks = paragraph->GetBlocks();
        // The first paragraph starts at the run holding the range's start; later paragraphs are
        // covered from their first run.
        ZtBlock* block = first_paragraph ? paragraph->FindBlockForIndex(uint32_t(from)) : blocks;
        if (block == nullptr) block = paragraph->FindBlockForIndex(0);
        while (block != nullptr) {
            std::optional<V> value = get(*block);
            if (!value && fallback) value = fallback;
            // The first run is examined before any test against the end, so an empty range still
            // answers with the run at its position.
            if (!have_candidate) {
                r_value = value;
                have_candidate = true;
            } else if (value.has_value() != r_value.has_value() || (value && !(*value == *r_value))) {
                // The walk stops at the first difference and r_value keeps the first run's value,
                // so a caller must look at r_mixed before using it.
                r_mixed = true;
                return;
            }
            block = static_cast<ZtBlock*>(block->Next());
            // Blocks form a ring too. The walk leaves the paragraph when it is back at the first
            // block or when the next run starts at or past the range's end.
            if (block == paragraph->GetBlocks() || int64_t(block->GetIndex()) >= to) break;
        }
        // The extra 1 is the paragraph break, which takes one position. With the paragraphs abc
        // and de and an end of 6, the second paragraph is left with 6 - 4 = 2, all of de.
        to -= int64_t(ZtStringGetLength(paragraph->GetText())) + 1;
        if (to <= 0) break;
        paragraph = NextParagraph(paragraph, first);
    }
}

// Sets the runs of [start, finish) with `set`, splitting runs at the range's edges and merging
// equal neighbours around them.
template <typename Set>
void SetRuns(ZtExecContext& context, ZtField& field, bool global, uint32_t card_id, uint32_t start, uint32_t finish,
             Set set)
{
    uint32_t card = TextCard(field, card_id);
    ZtFieldChunkChange change;
    // The bracket opens before the first edit, and the one way out of the loop on failure is a
    // break, so it is closed below in every case.
    ZtFieldChunkBeginChange(global, &field, card, start, finish, change);
    ZtParagraph* first = field.GetParagraphsForCard(card);
    int64_t from = start, to = finish;
    uint32_t number;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, from, to, number);
    while (paragraph != nullptr && to > 0) {
        int64_t length = ZtStringGetLength(paragraph->GetText());
        // A paragraph takes up its length plus the break, so a start at the break still belongs to
        // it although there are no characters to set.
        if (from < length + 1) {
            // The end is clipped to the characters; the break carries no run attribute. If nothing
            // is left, the paragraph is neither marked for layout nor reported as changed.
            uint32_t end = uint32_t(to < length ? to : length);
            if (uint32_t(from) < end) {
                // Only the runs of the range and their two neighbours are visited: a paragraph of
                // many runs set run by run stays linear.
                if (!paragraph->SetRunAttributeInRange(uint32_t(from), end, set)) {
                    // Paragraphs set before the failure keep their new value.
                    context.SetStatus(kZtExecStatusError);
                    break;
                }
                paragraph->MarkForLayout();
                ZtFieldChunkChangeParagraph(change, paragraph);
            }
        }
        // Both positions move on to the next paragraph, the start stopping at 0. For abc and de
        // with 2 to 5, the first paragraph is set from 2 to 3, then the positions become 0 and 1
        // and the second is set from 0 to 1.
        from = from - (length + 1) > 0 ? from - (length + 1) : 0;
        to -= length + 1;
        paragraph = NextParagraph(paragraph, first);
    }
    ZtFieldChunkEndChange(change);
}

// The paragraphs that [start, finish) touches, in order; `visit` answers false to stop.
template <typename Visit> void ForParagraphs(ZtField& field, uint32_t card_id, uint32_t start, uint32_t finish, Visit visit)
{
    ZtParagraph* first = field.GetParagraphsForCard(TextCard(field, card_id));
    int64_t from = start, to = finish;
    uint32_t number;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, from, to, number);
    while (paragraph != nullptr) {
        // The visit comes before the end is tested, so an empty range still reaches the paragraph
        // it lies in. SetRuns differs here: it changes nothing for an empty range.
        if (!visit(*paragraph)) return;
        to -= int64_t(ZtStringGetLength(paragraph->GetText())) + 1;
        // A range that ends just after a break does not touch the next paragraph: abc from 0 to 4
        // leaves 4 - 4 = 0 and stops.
        if (to <= 0) return;
        paragraph = NextParagraph(paragraph, first);
    }
}

// Compares paragraphs the way WalkRuns compares runs, but takes no fallback: callers that want the
// field's value for unset paragraphs return it from get. An unset paragraph next to a set one
// counts as mixed.
template <typename V, typename Get>
void WalkParagraphs(ZtField& field, uint32_t card_id, uint32_t start, uint32_t finish, Get get, bool& r_mixed,
                    std::optional<V>& r_value)
{
    r_mixed = false;
    r_value.reset();
    bool have_candidate = false;
    ForParagraphs(field, card_id, start, finish, [&](ZtParagraph& paragraph) {
        std::optional<V> value = get(paragraph);
        if (!have_candidate) {
            r_value = value;
            have_candidate = true;
            return true;
        }
        if (value.has_value() != r_value.has_value() || (value && !(*value == *r_value))) {
            // The candidate remains the first paragraph's value, and false ends the visit early.
            r_mixed = true;
            return false;
        }
        return true;
    });
}

// Applies one change to every paragraph the range touches, whole paragraphs even when the range
// covers a part of one. Each is marked for layout and reported to the change bracket, whether or
// not its value really differs.
template <typename Set>
void SetEachParagraph(ZtField& field, bool global, uint32_t card_id, uint32_t start, uint32_t finish, Set set)
{
    uint32_t card = TextCard(field, card_id);
    ZtFieldChunkChange change;
    ZtFieldChunkBeginChange(global, &field, card, start, finish, change);
    // The card id has already been mapped, and ForParagraphs maps it again to the same value.
    ForParagraphs(field, card, start, finish, [&](ZtParagraph& paragraph) {
        paragraph.CompactBlocks();
        set(paragraph);
        paragraph.MarkForLayout();
        ZtFieldChunkChangeParagraph(change, &paragraph);
        return true;
    });
    ZtFieldChunkEndChange(change);
}

// The pointer comes in aimed at the caller's storage, which must exist. It is left there with the
// value filled in, or set to null to say there is none. A mixed range still stores the first
// value.
template <typename T> void PutOptional(const std::optional<T>& value, T*& x_value)
{
    if (value)
        *x_value = *value;
    else
        x_value = nullptr;
}

// The field's own attribute, or its effective one.
ZtStringRef FieldFont(ZtField& field)
{
    // A context of its own keeps the lookup's status away from the caller's. If the lookup gives
    // no font, null is returned.
    ZtExecContext context;
    ZtStringRef font = nullptr;
    field.GetEffectiveTextFont(context, font);
    return font;
}

} // namespace

// ---- Text forms of a range.

void ZtField::GetTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             ZtStringRef& r_text)
{
    if (!ExportText(context, card_id, start, finish, r_text)) context.SetStatus(kZtExecStatusError);
}

void ZtField::SetTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                             ZtStringRef text)
{
    // The card id is mapped here before the replacement, while the exporting members are given it
    // as it came.
    if (!ReplaceRange(TextCard(*this, card_id), start, finish, text)) context.SetStatus(kZtExecStatusError);
}

void ZtField::SetUnicodeTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                    ZtDataRef data)
{
    ZtStringRef text = nullptr;
    // The data is decoded before the text is touched, so undecodable input sets the error status
    // and leaves the range unchanged.
    if (!ZtStringDecode(data, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    SetTextOfRange(context, card_id, start, finish, text);
    // The decoded string is this method's own reference and is released even when the replacement
    // reported an error.
    ZtValueRelease(text);
}

void ZtField::GetRtfTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                ZtStringRef& r_rtf)
{
    if (!ExportRtf(context, card_id, start, finish, r_rtf)) context.SetStatus(kZtExecStatusError);
}

void ZtField::GetHtmlTextOfRangeAs(ZtExecContext& context, bool effective, uint32_t card_id, uint32_t start,
                                   uint32_t finish, ZtValueRef& r_html)
{
    // The local starts as null, so a failed export that produces nothing leaves a null result
    // beside the error status.
    ZtDataRef html = nullptr;
    if (!ExportHtml(context, card_id, start, finish, effective, html)) context.SetStatus(kZtExecStatusError);
    r_html = html;
}

void ZtField::GetStyledTextOfRangeAs(ZtExecContext& context, bool formatted, bool effective, uint32_t card_id,
                                     uint32_t start, uint32_t finish, ZtArrayRef& r_array)
{
    if (!ExportStyledText(context, card_id, start, finish, formatted, effective, r_array))
        context.SetStatus(kZtExecStatusError);
}

void ZtField::GetPlainTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  ZtStringRef& r_text)
{
    if (!ExportPlainText(context, card_id, start, finish, r_text)) context.SetStatus(kZtExecStatusError);
}

void ZtField::GetFormattedTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                      ZtStringRef& r_text)
{
    if (!ExportFormattedText(context, card_id, start, finish, r_text)) context.SetStatus(kZtExecStatusError);
}

// ---- Runs.

void ZtField::GetTextFontOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                 ZtStringRef& r_font)
{
    // Names are compared by reference, which works because equal names are one interned object. A
    // run without a font gives no value.
    std::optional<ZtNameRef> font;
    WalkRuns<ZtNameRef>(*this, card_id, start, finish, std::nullopt,
                        [](ZtBlock& block) -> std::optional<ZtNameRef> {
                            if (block.GetFont() == nullptr) return std::nullopt;
                            return block.GetFont();
                        },
                        r_mixed, font);
    // The caller gets a retained reference, or null when the range is mixed or no run has a font.
    r_font = font && !r_mixed ? ZtRetain(ZtNameGetString(*font)) : nullptr;
}

void ZtField::GetEffectiveTextFontOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                          uint32_t finish, bool& r_mixed, ZtStringRef& r_font)
{
    GetTextFontOfRange(context, card_id, start, finish, r_mixed, r_font);
    // The field's font stands in only when every run lacks one. A run without a font beside a run
    // with one is mixed, even if the field's font has the same name.
    if (r_mixed || r_font != nullptr) return;
    r_font = FieldFont(*this);
}

void ZtField::SetTextFontOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtStringRef font)
{
    ZtNameRef name = nullptr;
    // An empty font string skips the creation and leaves the name null, which takes the font off
    // the runs.
    if (ZtStringGetLength(font) != 0 && !ZtNameCreate(font, name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    SetRuns(context, *this, true, card_id, start, finish, [&](ZtBlock& block) { block.SetFont(name); });
    // The name is held until all runs are set, because the setting lambda uses it for each of
    // them.
    ZtValueRelease(name);
}

void ZtField::GetTextSizeOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                 uint16_t*& x_size)
{
    std::optional<uint16_t> size;
    WalkRuns<uint16_t>(*this, card_id, start, finish, std::nullopt,
                       [](ZtBlock& block) -> std::optional<uint16_t> {
                           // A stored size of 0 means the run has no size of its own.
                           if (block.GetTextSize() == 0) return std::nullopt;
                           return block.GetTextSize();
                       },
                       r_mixed, size);
    PutOptional(size, x_size);
}

void ZtField::GetEffectiveTextSizeOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                          uint32_t finish, bool& r_mixed, uint16_t*& x_size)
{
    // The plain getter sets x_size to null when there is no size, so the caller's storage is
    // remembered here and put back before the field's size is written to it.
    uint16_t* storage = x_size;
    GetTextSizeOfRange(context, card_id, start, finish, r_mixed, x_size);
    if (r_mixed || x_size != nullptr) return;
    x_size = storage;
    *x_size = GetEffectiveTextSize();
}

void ZtField::SetTextSizeOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 const uint16_t* size)
{
    // A null size is stored as 0, the value the getter reads as unset.
    uint16_t value = size != nullptr ? *size : 0;
    SetRuns(context, *this, true, card_id, start, finish, [&](ZtBlock& block) { block.SetTextSize(value); });
}

void ZtField::GetTextStyleOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                  void* r_style)
{
    std::optional<uint16_t> style;
    // A style of 0 counts as unset. The result has no null form, so a range without a style of its
    // own reads as 0.
    WalkRuns<uint16_t>(*this, card_id, start, finish, std::nullopt,
                       [](ZtBlock& block) -> std::optional<uint16_t> {
                           if (block.GetTextStyle() == 0) return std::nullopt;
                           return block.GetTextStyle();
                       },
                       r_mixed, style);
    *static_cast<uint16_t*>(r_style) = style ? *style : 0;
}

void ZtField::GetEffectiveTextStyleOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                           bool& r_mixed, void* r_style)
{
    std::optional<uint16_t> style;
    // Here the field's style takes part in the comparison itself. A run without a style and a run
    // that explicitly has the field's style are equal, not mixed.
    WalkRuns<uint16_t>(*this, card_id, start, finish, std::optional<uint16_t>(GetEffectiveTextStyle()),
                       [](ZtBlock& block) -> std::optional<uint16_t> {
                           if (block.GetTextStyle() == 0) return std::nullopt;
                           return block.GetTextStyle();
                       },
                       r_mixed, style);
    *static_cast<uint16_t*>(r_style) = style ? *style : 0;
}

void ZtField::SetTextStyleOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  void* style)
{
    // Passing 0 takes the runs' own style away, since the getters read 0 as unset.
    uint16_t value = *static_cast<const uint16_t*>(style);
    SetRuns(context, *this, false, card_id, start, finish, [&](ZtBlock& block) { block.SetTextStyle(value); });
}

void ZtField::GetTextShiftOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                  int16_t*& x_shift)
{
    std::optional<int16_t> shift;
    WalkRuns<int16_t>(*this, card_id, start, finish, std::nullopt,
                      [](ZtBlock& block) -> std::optional<int16_t> {
                          // The shift is kept behind a pointer because 0 is a real shift; null
                          // means unset.
                          if (block.GetTextShift() == nullptr) return std::nullopt;
                          return *block.GetTextShift();
                      },
                      r_mixed, shift);
    PutOptional(shift, x_shift);
}

void ZtField::GetEffectiveTextShiftOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                           bool& r_mixed, int16_t*& x_shift)
{
    std::optional<int16_t> shift;
    // With 0 as the fallback, an unset run and a run with an explicit shift of 0 compare equal,
    // and the result is null only if no run was found.
    WalkRuns<int16_t>(*this, card_id, start, finish, std::optional<int16_t>(0),
                      [](ZtBlock& block) -> std::optional<int16_t> {
                          if (block.GetTextShift() == nullptr) return std::nullopt;
                          return *block.GetTextShift();
                      },
                      r_mixed, shift);
    PutOptional(shift, x_shift);
}

void ZtField::SetTextShiftOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                  const int16_t* shift)
{
    // The pointer is handed on unchanged to each run, so it has to stay valid for the whole call;
    // null removes the shift.
    SetRuns(context, *this, true, card_id, start, finish, [&](ZtBlock& block) { block.SetTextShift(shift); });
}

void ZtField::GetLinkTextOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                 ZtStringRef& r_link)
{
    // The lambda returns a value for each run, null for one without a link, and the walk compares
    // references. Equal links match because the setter interns them.
    std::optional<ZtStringRef> link;
    WalkRuns<ZtStringRef>(*this, card_id, start, finish, std::nullopt,
                          [](ZtBlock& block) -> std::optional<ZtStringRef> { return block.GetLinkText(); },
                          r_mixed, link);
    r_link = link && *link != nullptr && !r_mixed ? ZtRetain(*link) : nullptr;
}

void ZtField::SetLinkTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtStringRef link)
{
    // Interned, so that runs with the same link are the same and merge.
    ZtNameRef name = nullptr;
    // An empty link leaves the name null, and the runs are then given a null link.
    if (ZtStringGetLength(link) != 0 && !ZtNameCreate(link, name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The string is borrowed from the name, so the name is released only after the runs are set.
    ZtStringRef text = name != nullptr ? ZtNameGetString(name) : nullptr;
    SetRuns(context, *this, false, card_id, start, finish, [&](ZtBlock& block) { block.SetLinkText(text); });
    ZtValueRelease(name);
}

void ZtField::GetFlaggedOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                bool& r_flagged)
{
    std::optional<bool> flagged;
    WalkRuns<bool>(*this, card_id, start, finish, std::nullopt,
                   [](ZtBlock& block) -> std::optional<bool> { return block.GetFlagged(); }, r_mixed, flagged);
    // The default covers a range in which no run was found. For a mixed range this is the first
    // run's flag, to be read together with r_mixed.
    r_flagged = flagged.value_or(false);
}

void ZtField::SetFlaggedOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                bool flagged)
{
    SetRuns(context, *this, false, card_id, start, finish, [&](ZtBlock& block) { block.SetFlagged(flagged); });
}

void ZtField::GetVisitedOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                bool& r_visited)
{
    std::optional<bool> visited;
    WalkRuns<bool>(*this, card_id, start, finish, std::nullopt,
                   [](ZtBlock& block) -> std::optional<bool> { return block.GetVisited(); }, r_mixed, visited);
    // As with the flagged state, a mixed range gives the first run's value here.
    r_visited = visited.value_or(false);
}

void ZtField::SetVisitedOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                bool visited)
{
    SetRuns(context, *this, false, card_id, start, finish, [&](ZtBlock& block) { block.SetVisited(visited); });
}

// ---- Paragraphs.

void ZtField::GetTextAlignOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       bool& r_mixed, int32_t*& x_align)
{
    std::optional<int32_t> align;
    WalkParagraphs<int32_t>(*this, card_id, start, finish,
                            [](ZtParagraph& paragraph) -> std::optional<int32_t> {
                                // A negative code means the paragraph has no alignment of its own.
                                // Codes are multiplied by 512 to bring them to the field's flag
                                // bits: code 2 reads as 1024.
                                if (paragraph.GetTextAlign() < 0) return std::nullopt;
                                return paragraph.GetTextAlign() * 512;
                            },
                            r_mixed, align);
    PutOptional(align, x_align);
}

void ZtField::GetEffectiveTextAlignOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                                bool& r_mixed, int32_t& r_align)
{
    // The field's alignment is taken straight from its flag bits, so it already has the scale of
    // the multiplied paragraph codes and can be compared with them.
    int32_t field_align = int32_t(GetFlags() & kZtFieldFlagAlignMask);
    std::optional<int32_t> align;
    WalkParagraphs<int32_t>(*this, card_id, start, finish,
                            [&](ZtParagraph& paragraph) -> std::optional<int32_t> {
                                return paragraph.GetTextAlign() < 0 ? field_align : paragraph.GetTextAlign() * 512;
                            },
                            r_mixed, align);
    r_align = align.value_or(field_align);
}

void ZtField::SetTextAlignOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       const int32_t* align)
{
    // Reverses the getter's scaling: 1024 / 512 = 2, with the mask keeping the two low bits. Null
    // becomes -1, the mark for no alignment of its own.
    int32_t value = align != nullptr ? (*align / 512) & 3 : -1;
    SetEachParagraph(*this, true, card_id, start, finish,
                     [&](ZtParagraph& paragraph) { paragraph.SetTextAlign(value); });
}

void ZtField::GetParagraphNumberOfRange(ZtExecContext&, uint32_t which, bool effective, uint32_t card_id,
                                        uint32_t start, uint32_t finish, bool& r_mixed, int16_t*& x_value)
{
    // The number is cast without a check, so the caller must pass a value of the attribute
    // enumeration.
    auto attribute = ZtParagraph::ZtParagraphAttribute(which);
    int16_t fallback = 0;
    // The effective first indent is the field's, and 0 where a vertical grid applies.
    if (attribute == ZtParagraph::kFirstIndent && (GetFlags() & kZtFieldFlagVGrid) == 0) fallback = GetFirstIndent();
    std::optional<int16_t> value;
    WalkParagraphs<int16_t>(
        *this, card_id, start, finish,
        [&](ZtParagraph& paragraph) -> std::optional<int16_t> {
            // The first indent cannot use the common fallback, because each paragraph may switch
            // the vertical grid for itself. Where the grid is in effect the answer is 0 even if
            // the paragraph has its own indent; elsewhere its own indent comes before the field's.
            if (effective && attribute == ZtParagraph::kFirstIndent) {
                if (GetEffectiveSwitch(paragraph, ZtParagraph::kVGrid)) return int16_t(0);
                const int16_t* own = paragraph.GetAttribute(attribute);
                return own != nullptr ? *own : GetFirstIndent();
            }
            const int16_t* own = paragraph.GetAttribute(attribute);
            if (own != nullptr) return *own;
            if (effective) return fallback;
            return std::nullopt;
        },
        r_mixed, value);
    // In effective mode each visited paragraph gives a value, so this applies when no paragraph
    // was found.
    if (effective && !value) value = fallback;
    PutOptional(value, x_value);
}

void ZtField::SetParagraphNumberOfRange(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                        uint32_t finish, const int16_t* value)
{
    auto attribute = ZtParagraph::ZtParagraphAttribute(which);
    // The value is copied so that it can be adjusted without touching the caller's. A space above
    // of -5 is stored as 0, while other attributes keep their sign.
    int16_t stored = value != nullptr ? *value : 0;
    // Spacing is never negative.
    if ((attribute == ZtParagraph::kSpaceAbove || attribute == ZtParagraph::kSpaceBelow) && stored < 0) stored = 0;
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        // A null value must reach the paragraph as null, since a pointer to the stored 0 would set
        // an explicit zero instead of removing the attribute.
        paragraph.SetAttribute(attribute, value != nullptr ? &stored : nullptr);
    });
}

void ZtField::GetHiddenOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                    bool& r_hidden)
{
    std::optional<bool> hidden;
    WalkParagraphs<bool>(*this, card_id, start, finish,
                         [](ZtParagraph& paragraph) -> std::optional<bool> { return paragraph.IsHidden(); }, r_mixed,
                         hidden);
    // When the range is mixed this is the first paragraph's state; false is used if there was no
    // paragraph.
    r_hidden = hidden.value_or(false);
}

void ZtField::SetHiddenOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool hidden)
{
    SetEachParagraph(*this, true, card_id, start, finish,
                     [&](ZtParagraph& paragraph) { paragraph.SetHidden(hidden); });
}

void ZtField::GetTabsOfRange(ZtExecContext& context, bool widths, bool effective, uint32_t card_id, uint32_t start,
                             uint32_t finish, bool& r_mixed, uint32_t& r_count, int32_t*& r_values)
{
    // The outputs are emptied first, so a mixed range, a range without stops and a failed
    // allocation all return an empty list.
    r_count = 0;
    r_values = nullptr;
    typedef std::vector<uint16_t> Stops;
    Stops field_stops(GetTabs(), GetTabs() + GetTabCount());
    std::optional<Stops> stops;
    WalkParagraphs<Stops>(*this, card_id, start, finish,
                          [&](ZtParagraph& paragraph) -> std::optional<Stops> {
                              if (paragraph.GetTabCount() != 0)
                                  return Stops(paragraph.GetTabs(), paragraph.GetTabs() + paragraph.GetTabCount());
                              // The field's stops are compared as the paragraph's own. In
                              // effective mode a paragraph that repeats them is therefore not
                              // mixed with one that has none.
                              if (effective && !field_stops.empty()) return field_stops;
                              return std::nullopt;
                          },
                          r_mixed, stops);
    if (r_mixed || !stops || stops->empty()) return;
    // The values go into a new array that passes to the caller.
    if (!ZtMemoryNewArray(uint32_t(stops->size()), r_values)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Stops are stored as positions. Asked for widths, each one after the first is given as the
    // distance from the stop before: 50, 120, 200 come out as 50, 70, 80.
    for (size_t i = 0; i < stops->size(); i++)
        r_values[i] = int32_t((*stops)[i]) - (widths && i > 0 ? int32_t((*stops)[i - 1]) : 0);
    r_count = uint32_t(stops->size());
}

void ZtField::SetTabsOfRange(ZtExecContext& context, bool widths, uint32_t card_id, uint32_t start, uint32_t finish,
                             uint32_t count, const uint32_t* values)
{
    uint16_t* stops = nullptr;
    uint16_t stop_count = 0;
    // The list is converted once for all paragraphs, and an error there returns before any
    // paragraph is changed.
    ZtInterfaceTabStopsFromList(context, widths, values, count, stops, stop_count);
    if (context.HasError()) return;
    bool failed = false;
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        // Each paragraph is handed an array of its own. The copy is not freed here, because it
        // passes to the paragraph with SetTabs.
        uint16_t* copy = nullptr;
        // If an allocation fails, this paragraph keeps its stops and the walk goes on; the error
        // is reported once after the walk. With no stops the copy stays null and the paragraph is
        // given an empty list.
        if (stop_count != 0 && !ZtMemoryNewArray(stop_count, copy)) {
            failed = true;
            return;
        }
        for (uint32_t i = 0; i < stop_count; i++)
            copy[i] = stops[i];
        paragraph.SetTabs(copy, stop_count);
    });
    if (stops != nullptr) ZtMemoryDeleteArray(stops);
    if (failed) context.SetStatus(kZtExecStatusError);
}

// ---- Text forms as UTF-16, and the positions of a range.

namespace {

void EncodeRange(ZtExecContext& context, ZtStringRef text, ZtDataRef& r_data)
{
    r_data = nullptr;
    // A pending error or a missing text gives null data, so the callers can pass on whatever their
    // getter left without checking it.
    if (text == nullptr || context.HasError()) return;
    if (!ZtStringEncode(text, kZtStringEncodingUTF16, false, r_data)) {
        r_data = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

// The unique representative of `text` (null for the empty string), so that runs given the same
// text hold the same reference; false when memory runs out.
bool InternOrNull(ZtStringRef text, ZtStringRef& r_unique)
{
    r_unique = nullptr;
    // Empty text counts as success with a null result, so the setters built on this remove the
    // attribute for it.
    if (text == nullptr || ZtStringGetLength(text) == 0) return true;
    ZtValueRef unique = nullptr;
    // On success the caller owns the reference and releases it once the runs or paragraphs are
    // set.
    if (!ZtValueInter(text, unique)) return false;
    r_unique = static_cast<ZtStringRef>(unique);
    return true;
}

} // namespace

void ZtField::GetUnicodeTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                    ZtDataRef& r_text)
{
    // The text starts as null because the getter may fail without setting it; encoding skips null
    // and the failure is already in the context.
    ZtStringRef text = nullptr;
    GetTextOfRange(context, card_id, start, finish, text);
    EncodeRange(context, text, r_text);
    ZtValueRelease(text);
}

void ZtField::GetUnicodePlainTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                         uint32_t finish, ZtDataRef& r_text)
{
    // The same path as for the full text: get the string, encode it, then release it. The data
    // does not depend on the string afterwards.
    ZtStringRef text = nullptr;
    GetPlainTextOfRange(context, card_id, start, finish, text);
    EncodeRange(context, text, r_text);
    ZtValueRelease(text);
}

void ZtField::GetUnicodeFormattedTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                             uint32_t finish, ZtDataRef& r_text)
{
    ZtStringRef text = nullptr;
    GetFormattedTextOfRange(context, card_id, start, finish, text);
    EncodeRange(context, text, r_text);
    ZtValueRelease(text);
}

void ZtField::GetCharIndexOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t,
                                  uint32_t& r_index)
{
    r_index = 0;
    // A field that is not open answers 0, which no position in an open field gives, since those
    // start at 1.
    if (GetOpenCount() == 0) return;
    // Counts the characters before the range and adds one: with four characters in front, the
    // answer is 5. The end of the range plays no part.
    r_index = CountChars(TextCard(*this, card_id), 0, start) + 1;
}

void ZtField::GetLineIndexOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                  uint32_t& r_index)
{
    r_index = 0;
    if (GetOpenCount() == 0) return;
    // The lookup needs positions it can change, but only the paragraph number it reports is of use
    // here.
    int64_t from = start, to = finish;
    ZtFieldFindParagraphAtIndex(GetParagraphsForCard(TextCard(*this, card_id)), from, to, r_index);
}

void ZtField::GetEncodingOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                 int32_t& r_encoding)
{
    // Codes of "Interface.Encoding": the enumeration, not the mixed flag, says "mixed".
    enum : int32_t
    {
        kNative = 0,
        kUnicode = 1,
        kMixed = 2,
    };
    bool mixed = false;
    std::optional<bool> native;
    WalkParagraphs<bool>(
        *this, card_id, start, finish,
        [](ZtParagraph& paragraph) -> std::optional<bool> { return paragraph.IsNativeText(); }, mixed,
        native);
    // The mixed state becomes a code of its own. A range without any paragraph counts as native.
    r_encoding = mixed ? kMixed : (native.value_or(true) ? kNative : kUnicode);
}

// ---- Run references: metadata and image source.

void ZtField::GetMetadataOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                 bool& r_mixed, ZtStringRef& r_metadata)
{
    std::optional<ZtValueRef> metadata;
    WalkRuns<ZtValueRef>(
        *this, card_id, start, finish, std::nullopt,
        [](ZtBlock& block) -> std::optional<ZtValueRef> { return block.GetMetadata(); }, r_mixed, metadata);
    // The getter can return null metadata, which the walk treats as a value, so runs with and
    // without metadata are mixed.
    ZtValueRef value = metadata.value_or(nullptr);
    // Mixed and absent both read as the empty string, and the result is retained in each case, so
    // the caller can release it without a test.
    r_metadata = ZtRetain(!r_mixed && value != nullptr ? static_cast<ZtStringRef>(value) : kZtEmptyString);
}

void ZtField::SetMetadataOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtStringRef metadata)
{
    ZtStringRef unique = nullptr;
    // Interning lets the getter compare references and still find runs with the same text equal.
    if (!InternOrNull(metadata, unique)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    SetRuns(context, *this, false, card_id, start, finish,
            [&](ZtBlock& block) { block.SetMetadata(unique); });
    // The reference is held until each run has been given it.
    ZtValueRelease(unique);
}

void ZtField::GetImageSourceOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                    bool& r_mixed, ZtStringRef& r_source)
{
    std::optional<ZtStringRef> source;
    WalkRuns<ZtStringRef>(
        *this, card_id, start, finish, std::nullopt,
        [](ZtBlock& block) -> std::optional<ZtStringRef> { return block.GetImageSource(); }, r_mixed, source);
    ZtStringRef value = source.value_or(nullptr);
    // Retained in both cases, the empty string standing for mixed or no source.
    r_source = ZtRetain(!r_mixed && value != nullptr ? value : kZtEmptyString);
}

void ZtField::SetImageSourceOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                    ZtStringRef source)
{
    // An image stands for one character.
    if (finish <= start) return;
    ZtStringRef unique = nullptr;
    if (!InternOrNull(source, unique)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // However long the range is, only its first position receives the source: 5 to 9 sets 5 to 6.
    SetRuns(context, *this, true, card_id, start, start + 1,
            [&](ZtBlock& block) { block.SetImageSource(unique); });
    ZtValueRelease(unique);
}

// ---- Run colours.

namespace {

// A colour as the colour walks compare it: by name when it has one, else by its components.
struct WalkedColor
{
    // Neither field is owned: the struct has no destructor, and the name is borrowed from a run or
    // from the field's colour for as long as the walk and PutColor need it.
    ZtColor color;
    ZtStringRef name;
    bool operator==(const WalkedColor& other) const
    {
        // If either colour has a name, both need one and the names must match exactly. A named
        // colour therefore differs from an unnamed one with the same components, and the
        // components count only when both are unnamed.
        if (name != nullptr || other.name != nullptr)
            return name != nullptr && other.name != nullptr &&
                   ZtStringIsEqualTo(name, other.name, kZtStringOptionCompareExact);
        return color.red == other.color.red && color.green == other.color.green &&
               color.blue == other.color.blue;
    }
};

void PutColor(const std::optional<WalkedColor>& color, void* r_color)
{
    // The result is overwritten without releasing what it held, so the caller must not pass one
    // that still owns a name.
    ZtNamedColor& result = *static_cast<ZtNamedColor*>(r_color);
    if (!color) {
        // Unset reads as the empty string.
        result = ZtNamedColor{ZtRetain(kZtEmptyString), 0, 0, 0};
        return;
    }
    // The name gets a reference for the caller. A null name tells a colour given by components
    // apart from an unset one, which has the empty name.
    result = ZtNamedColor{color->name != nullptr ? ZtRetain(color->name) : nullptr, color->color.red,
                          color->color.green, color->color.blue};
}

// The colour a set gives: null for the empty name (unset).
const ZtColor* ColorToSet(const ZtNamedColor& value, ZtColor& r_storage)
{
    // Null and empty names differ: empty means unset, while null means an unnamed colour whose
    // components count. A non-null result points into r_storage, which must outlive it.
    if (value.name != nullptr && ZtStringIsEmpty(value.name)) return nullptr;
    r_storage = ZtColor{value.red, value.green, value.blue};
    return &r_storage;
}

} // namespace

void ZtField::GetRunColor(ZtExecContext& context, uint32_t which, bool effective, uint32_t card_id,
                          uint32_t start, uint32_t finish, bool& r_mixed, void* r_color)
{
    auto slot = ZtBlock::ZtBlockColor(which);
    std::optional<WalkedColor> fallback;
    ZtNamedColor field_color = {nullptr, 0, 0, 0};
    if (effective) {
        // Slots other than the foreground take the field's background as their fallback.
        GetColorProperty(context, slot == ZtBlock::kForeColor ? kZtColorSlotFore : kZtColorSlotBack, true,
                         &field_color);
        fallback =
            WalkedColor{ZtColor{field_color.red, field_color.green, field_color.blue}, field_color.name};
    }
    std::optional<WalkedColor> color;
    WalkRuns<WalkedColor>(
        *this, card_id, start, finish, fallback,
        [slot](ZtBlock& block) -> std::optional<WalkedColor> {
            WalkedColor walked = {};
            // False means the run has no colour in this slot, so the fallback is used, or the run
            // counts as unset when there is none.
            if (!block.GetColor(slot, walked.color, &walked.name)) return std::nullopt;
            return walked;
        },
        r_mixed, color);
    // A mixed range is written as unset, so the first run's colour does not leak into the result.
    PutColor(r_mixed ? std::nullopt : color, r_color);
    // The fallback borrows this name, and the walk may have returned it as the result. It is
    // released only after PutColor has taken its own reference.
    ZtValueRelease(field_color.name);
}

void ZtField::SetRunColor(ZtExecContext& context, uint32_t which, uint32_t card_id, uint32_t start,
                          uint32_t finish, void* value)
{
    auto slot = ZtBlock::ZtBlockColor(which);
    const ZtNamedColor& color = *static_cast<const ZtNamedColor*>(value);
    ZtColor storage;
    const ZtColor* set = ColorToSet(color, storage);
    // When the colour is being removed the name is dropped as well, so the empty name is not
    // stored in the run.
    SetRuns(context, *this, false, card_id, start, finish,
            [&](ZtBlock& block) { block.SetColor(slot, set, set != nullptr ? color.name : nullptr); });
    // A field that is not open has nothing on screen to redraw.
    if (GetOpenCount() != 0) LayerRedrawAll();
}

// ---- One attribute of the text style.

void ZtField::GetTextStyleElementOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                         uint32_t finish, ZtNameRef index, bool effective, bool& r_mixed,
                                         bool*& x_value)
{
    // Set before the name is checked, so that the early return for an unknown attribute also
    // leaves a defined value.
    r_mixed = false;
    uint32_t attribute;
    if (index == nullptr || !ZtTextStyleParseName(ZtNameGetString(index), attribute)) {
        context.SetStatus(kZtExecStatusError);
        x_value = nullptr;
        return;
    }
    std::optional<bool> fallback;
    // The fallback is the one attribute in the field's style, so in effective mode an unstyled run
    // is compared by whether the field has it.
    if (effective) fallback = ZtTextStyleHasAttribute(GetEffectiveTextStyle(), attribute);
    std::optional<bool> value;
    WalkRuns<bool>(
        *this, card_id, start, finish, fallback,
        [attribute](ZtBlock& block) -> std::optional<bool> {
            // Without its own style a run says nothing about the attribute, which is not the same
            // as having it switched off.
            if (block.GetTextStyle() == 0) return std::nullopt;
            return ZtTextStyleHasAttribute(block.GetTextStyle(), attribute);
        },
        r_mixed, value);
    PutOptional(value, x_value);
}

void ZtField::SetTextStyleElementOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                         uint32_t finish, ZtNameRef index, const bool* value)
{
    uint32_t attribute;
    if (index == nullptr || !ZtTextStyleParseName(ZtNameGetString(index), attribute)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // A null value switches the attribute off.
    bool on = value != nullptr && *value;
    uint16_t field_style = GetEffectiveTextStyle();
    SetRuns(context, *this, false, card_id, start, finish, [&](ZtBlock& block) {
        // A run without its own style starts from the field's.
        uint16_t style = block.GetTextStyle() != 0 ? block.GetTextStyle() : field_style;
        // Only the named attribute changes, but a whole style is stored. An unstyled run thus
        // receives the field's other attributes as its own and no longer follows them when the
        // field changes.
        ZtTextStyleSetAttribute(style, attribute, on);
        block.SetTextStyle(style);
    });
}

// ---- Flagged ranges of a range.

void ZtField::GetFlaggedRangesOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                      uint32_t finish, void* r_ranges)
{
    ZtFieldRanges& ranges = *static_cast<ZtFieldRanges*>(r_ranges);
    // Set to empty at once, so the returns below without pairs or without memory leave a
    // consistent result.
    ranges = ZtFieldRanges{0, nullptr};
    std::vector<ZtFieldRange> pairs;
    uint32_t card = TextCard(*this, card_id);
    ZtParagraph* first = GetParagraphsForCard(card);
    // Code units before the paragraph, field-wide.
    uint32_t base = 0;
    bool in_stretch = false;
    uint32_t stretch_start = 0, stretch_end = 0;
    // Ends the current stretch, if there is one, and records it. Positions count characters from
    // the range's start, first and last included. With start 10 and a stretch from 12 to 15, one
    // unit per character, the pair is 2 + 1 = 3 and 5.
    auto close = [&]() {
        if (!in_stretch) return;
        in_stretch = false;
        pairs.push_back(ZtFieldRange{int32_t(CountChars(card, start, stretch_start) + 1),
                                     int32_t(CountChars(card, start, stretch_end))});
    };
    for (ZtParagraph* paragraph = first; paragraph != nullptr && base < finish;
         paragraph = NextParagraph(paragraph, first)) {
        uint32_t length = ZtStringGetLength(paragraph->GetText());
        ZtBlock* blocks = paragraph->GetBlocks();
        // A paragraph that ends before the range has its runs skipped, but its length is still
        // added to the base below.
        for (ZtBlock* block = blocks; block != nullptr && base + length + 1 > start;) {
            // The run clipped to the range, field-wide.
            uint32_t from = std::max(base + block->GetIndex(), start);
            uint32_t to = std::min(base + block->GetIndex() + block->GetSize(), finish);
            if (from < to && block->GetFlagged()) {
                // Neighbouring flagged runs prolong one stretch: the start is taken from the first
                // of them and the end moves with each.
                if (!in_stretch) stretch_start = from;
                in_stretch = true;
                stretch_end = to;
            } else if (from < to) {
                // An unflagged run ends the stretch only if it has characters inside the range;
                // empty and outside runs change nothing.
                close();
            }
            block = static_cast<ZtBlock*>(block->Next());
            if (block == blocks) break;
        }
        // Stretches end with their paragraph.
        close();
        // Moves the base past the characters and the break. For abc followed by de the second
        // paragraph starts at 4.
        base += length + 1;
    }
    if (pairs.empty()) return;
    // The pairs are collected in a vector first because their number is not known beforehand; the
    // array passes to the caller.
    if (!ZtMemoryNewArray(uint32_t(pairs.size()), ranges.ranges)) {
        context.SetStatus(kZtExecStatusError);
        ranges.ranges = nullptr;
        return;
    }
    for (size_t i = 0; i < pairs.size(); i++)
        ranges.ranges[i] = pairs[i];
    ranges.count = uint32_t(pairs.size());
}

void ZtField::SetFlaggedRangesOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                      uint32_t finish, void* value)
{
    const ZtFieldRanges& ranges = *static_cast<const ZtFieldRanges*>(value);
    // Every paragraph the range reaches is cleared from the range's start on.
    SetRuns(context, *this, false, card_id, start, finish, [](ZtBlock& block) { block.SetFlagged(false); });
    // If the clearing failed, no new flags are set.
    if (context.HasError()) return;
    for (uint32_t i = 0; i < ranges.count; i++) {
        // A reversed or negative pair flags nothing; the rest is clamped to the range.
        int64_t first = ranges.ranges[i].first, last = ranges.ranges[i].last;
        if (first < 0) first = 0;
        if (last <= first) continue;
        int64_t from = int64_t(start) + first, to = std::min<int64_t>(int64_t(start) + last, finish);
        // The first pair that starts at or past the end finishes the loop, so the pairs are
        // expected in ascending order.
        if (from >= to) break;
        SetRuns(context, *this, false, card_id, uint32_t(from), uint32_t(to),
                [](ZtBlock& block) { block.SetFlagged(true); });
        // Flags set by earlier pairs stay when a later one fails.
        if (context.HasError()) return;
    }
}

// ---- Lists.

void ZtField::GetListStyleOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       bool& r_mixed, int32_t& r_style)
{
    std::optional<int32_t> style;
    WalkParagraphs<int32_t>(
        *this, card_id, start, finish,
        [](ZtParagraph& paragraph) -> std::optional<int32_t> { return paragraph.GetListStyle(); }, r_mixed,
        style);
    // Zero stands for no list and is also the answer when no paragraph was found.
    r_style = style.value_or(0);
}

void ZtField::SetListStyleOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       int32_t style)
{
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        // A paragraph that never had a depth starts at 1, while an existing depth survives a
        // change of style.
        uint8_t depth = paragraph.GetListDepth() != 0 ? paragraph.GetListDepth() : 1;
        // Styles outside 1 to 15 are stored as 0, no list: both -1 and 20 remove it.
        paragraph.SetList(uint8_t(style > 0 && style <= 15 ? style : 0), depth);
    });
}

void ZtField::GetListDepthOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       bool& r_mixed, uint16_t*& x_depth)
{
    std::optional<uint16_t> depth;
    WalkParagraphs<uint16_t>(
        *this, card_id, start, finish,
        [](ZtParagraph& paragraph) -> std::optional<uint16_t> {
            // Depth has no meaning without a list, so such a paragraph is unset; beside a list
            // paragraph it makes the range mixed.
            if (paragraph.GetListStyle() == 0) return std::nullopt;
            return paragraph.GetListDepth();
        },
        r_mixed, depth);
    PutOptional(depth, x_depth);
}

void ZtField::SetListDepthOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                       uint32_t finish, const uint16_t* depth)
{
    // A null depth changes nothing and does not even open a change bracket.
    if (depth == nullptr) return;
    uint16_t value = *depth;
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        // After an error the remaining paragraphs are passed over. As the value is the same for
        // all of them, a depth outside 1 to 16 changes none.
        if (context.HasError()) return;
        if (value < 1 || value > 16) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        // A paragraph without a list becomes a "disc" list.
        paragraph.SetList(paragraph.GetListStyle() != 0 ? paragraph.GetListStyle() : 1, uint8_t(value));
    });
}

void ZtField::GetListIndentOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                        bool& r_mixed, int16_t*& x_indent)
{
    std::optional<int16_t> indent;
    WalkParagraphs<int16_t>(
        *this, card_id, start, finish,
        [](ZtParagraph& paragraph) -> std::optional<int16_t> {
            const int16_t* own = paragraph.GetAttribute(ZtParagraph::kListIndent);
            if (own == nullptr) return std::nullopt;
            // The indent is read without its sign, so paragraphs with -36 and 36 both give 36 and
            // are not mixed. The smallest 16-bit value has no positive counterpart and gives 32767
            // instead of overflowing.
            return int16_t(*own < 0 ? (*own == INT16_MIN ? INT16_MAX : -*own) : *own);
        },
        r_mixed, indent);
    PutOptional(indent, x_indent);
}

void ZtField::SetListIndentOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                        const int16_t* indent)
{
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        paragraph.SetAttribute(ZtParagraph::kListIndent, indent);
        // Giving an indent to a paragraph without a list makes it a list of style 1 at depth 1.
        // Removing the indent with null does not create one.
        if (indent != nullptr && paragraph.GetListStyle() == 0) paragraph.SetList(1, 1);
    });
}

void ZtField::GetListIndexOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       bool& r_mixed, uint16_t*& x_index)
{
    std::optional<uint16_t> index;
    WalkParagraphs<uint16_t>(
        *this, card_id, start, finish,
        [](ZtParagraph& paragraph) -> std::optional<uint16_t> {
            const int16_t* own = paragraph.GetAttribute(ZtParagraph::kListIndex);
            if (own == nullptr) return std::nullopt;
            // The attribute is stored signed, and the cast back restores the upper half of the
            // range: 40000 is held as -25536 and reads as 40000 again.
            return uint16_t(*own);
        },
        r_mixed, index);
    PutOptional(index, x_index);
}

void ZtField::GetEffectiveListIndexOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start,
                                                uint32_t finish, bool& r_mixed, uint16_t& r_index)
{
    std::optional<uint16_t> index;
    WalkParagraphs<uint16_t>(
        *this, card_id, start, finish,
        [](ZtParagraph& paragraph) -> std::optional<uint16_t> {
            const int16_t* own = paragraph.GetAttribute(ZtParagraph::kListIndex);
            // A paragraph without an index of its own counts as 0, so two such paragraphs agree.
            // The setter raises 0 to 1, so 0 does not stand for an index set there.
            return own != nullptr ? uint16_t(*own) : uint16_t(0);
        },
        r_mixed, index);
    r_index = index.value_or(0);
}

void ZtField::SetListIndexOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       const uint16_t* index)
{
    // The smallest index that can be set is 1. For null the stored value is not used, because the
    // paragraph is given null and loses its index.
    int16_t stored = index != nullptr ? int16_t(*index < 1 ? 1 : *index) : 0;
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        paragraph.SetAttribute(ZtParagraph::kListIndex, index != nullptr ? &stored : nullptr);
    });
}

// ---- Tab alignments of paragraphs.

void ZtField::GetTabAlignOfRange(ZtExecContext& context, bool effective, uint32_t card_id, uint32_t start,
                                 uint32_t finish, bool& r_mixed, void* r_alignments)
{
    ZtFieldTabAlignments& result = *static_cast<ZtFieldTabAlignments*>(r_alignments);
    result = ZtFieldTabAlignments{0, nullptr};
    typedef std::vector<int32_t> Codes;
    // The field's codes are copied once, ready to be compared with each paragraph's.
    Codes field_codes(GetTabAlignments(), GetTabAlignments() + GetTabAlignmentCount());
    std::optional<Codes> codes;
    WalkParagraphs<Codes>(
        *this, card_id, start, finish,
        [&](ZtParagraph& paragraph) -> std::optional<Codes> {
            if (paragraph.GetTabAlignmentCount() != 0)
                return Codes(paragraph.GetTabAlignments(),
                             paragraph.GetTabAlignments() + paragraph.GetTabAlignmentCount());
            // Where neither has alignments the code list is empty instead of missing, so such
            // paragraphs compare equal and the range returns an empty result.
            if (effective) return field_codes;
            return Codes();
        },
        r_mixed, codes);
    if (r_mixed || !codes || codes->empty()) return;
    // The array passes to the caller; if it cannot be made, the pointer is null and the count
    // stays 0.
    if (!ZtMemoryNewArray(uint32_t(codes->size()), result.alignments)) {
        result.alignments = nullptr;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (size_t i = 0; i < codes->size(); i++)
        result.alignments[i] = (*codes)[i];
    result.count = uint32_t(codes->size());
}

void ZtField::SetTabAlignOfParagraphs(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                      uint32_t finish, void* value)
{
    const ZtFieldTabAlignments& alignments = *static_cast<const ZtFieldTabAlignments*>(value);
    // The count is held in 16 bits, so a longer list is cut at 65535 entries instead of wrapping
    // to a small number.
    uint16_t count = uint16_t(alignments.count > 65535 ? 65535 : alignments.count);
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        if (context.HasError()) return;
        // As with the tab stops, each paragraph takes an array of its own. After a failed
        // allocation the remaining paragraphs are left alone, and those already set keep the new
        // alignments.
        int32_t* copy = nullptr;
        if (count != 0 && !ZtMemoryNewArray(count, copy)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        for (uint32_t i = 0; i < count; i++)
            copy[i] = alignments.alignments[i];
        paragraph.SetTabAlignments(copy, count);
    });
}

// ---- Border width and padding.

void ZtField::GetParagraphByteOfRange(ZtExecContext&, uint32_t which, bool effective, uint32_t card_id,
                                      uint32_t start, uint32_t finish, bool& r_mixed, uint8_t*& x_value)
{
    auto attribute = ZtParagraph::ZtParagraphAttribute(which);
    std::optional<uint8_t> value;
    WalkParagraphs<uint8_t>(
        *this, card_id, start, finish,
        [&](ZtParagraph& paragraph) -> std::optional<uint8_t> {
            const int16_t* own = paragraph.GetAttribute(attribute);
            // The attribute is stored as a 16-bit number and narrowed to a byte here;
            // SetParagraphByteOfRange puts in nothing above 255.
            if (own != nullptr) return uint8_t(*own);
            if (effective) return uint8_t(0);
            return std::nullopt;
        },
        r_mixed, value);
    // Needed when no paragraph was found, since in effective mode each visited one gives at least
    // 0.
    if (effective && !value) value = 0;
    PutOptional(value, x_value);
}

void ZtField::SetParagraphByteOfRange(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                      uint32_t finish, const uint8_t* value)
{
    auto attribute = ZtParagraph::ZtParagraphAttribute(which);
    int16_t stored = value != nullptr ? int16_t(*value) : 0;
    SetEachParagraph(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        // Null removes the attribute, while a pointer to 0 stores an explicit zero; the plain
        // getter tells the two apart.
        paragraph.SetAttribute(attribute, value != nullptr ? &stored : nullptr);
    });
}

// ---- Paragraph colours.

void ZtField::GetParagraphColor(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                uint32_t finish, bool& r_mixed, void* r_color)
{
    auto slot = ZtParagraph::ZtParagraphColor(which);
    std::optional<WalkedColor> color;
    WalkParagraphs<WalkedColor>(
        *this, card_id, start, finish,
        [slot](ZtParagraph& paragraph) -> std::optional<WalkedColor> {
            // The colour is packed as red, green and blue from bit 16 downwards, and the top byte
            // is ignored here. No name is kept with it, so paragraph colours are compared by their
            // components.
            const uint32_t* packed = paragraph.GetColor(slot);
            if (packed == nullptr) return std::nullopt;
            return WalkedColor{
                ZtColorFromBytes(uint8_t(*packed >> 16), uint8_t(*packed >> 8), uint8_t(*packed)), nullptr};
        },
        r_mixed, color);
    // As with run colours, mixed and unset both come out with the empty name.
    PutColor(r_mixed ? std::nullopt : color, r_color);
}

void ZtField::SetParagraphColor(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                uint32_t finish, void* value)
{
    auto slot = ZtParagraph::ZtParagraphColor(which);
    const ZtNamedColor& color = *static_cast<const ZtNamedColor*>(value);
    ZtColor storage;
    const ZtColor* set = ColorToSet(color, storage);
    uint32_t packed = 0;
    // Each 16-bit component keeps its high byte below a top byte of 0xff. Red 0xffff, green 0x8000
    // and blue 0 pack to 0xffff8000.
    if (set != nullptr)
        packed = 0xff000000u | uint32_t(set->red >> 8) << 16 | uint32_t(set->green >> 8) << 8 |
                 uint32_t(set->blue >> 8);
    // The background is local; the border is drawn around the paragraph's lines and moves them.
    SetEachParagraph(
        *this, slot == ZtParagraph::kBorderColor, card_id, start, finish,
        [&](ZtParagraph& paragraph) { paragraph.SetColor(slot, set != nullptr ? &packed : nullptr); });
    // The background paints the paragraph without moving lines, so an open field is redrawn here
    // as a whole.
    if (slot == ZtParagraph::kBackgroundColor && GetOpenCount() != 0) LayerRedrawAll();
}

// ---- Grid and wrap switches.

bool ZtField::GetEffectiveSwitch(const ZtParagraph& paragraph, uint32_t which)
{
    // The paragraph's own switch decides if it has one, otherwise the field's flag does.
    auto own = [&](ZtParagraph::ZtParagraphSwitch which_switch, uint32_t field_bit) {
        const bool* value = paragraph.GetSwitch(which_switch);
        return value != nullptr ? *value : (GetFlags() & field_bit) != 0;
    };
    // A paragraph in a list has no vertical grid, whatever its own switch or the field's flag
    // says.
    bool vgrid = paragraph.GetListStyle() == 0 && own(ZtParagraph::kVGrid, kZtFieldFlagVGrid);
    switch (which) {
    case ZtParagraph::kHGrid:
        return own(ZtParagraph::kHGrid, kZtFieldFlagHGrid);
    case ZtParagraph::kVGrid:
        return vgrid;
    default:
        // A vertical grid implies that lines do not wrap, so this can be true with the wrap switch
        // unset or off. Any other number passed in ends up here too.
        return vgrid || own(ZtParagraph::kDontWrap, kZtFieldFlagDontWrap);
    }
}

void ZtField::GetParagraphSwitch(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                 uint32_t finish, bool& r_mixed, bool*& x_value)
{
    auto slot = ZtParagraph::ZtParagraphSwitch(which);
    std::optional<bool> value;
    WalkParagraphs<bool>(
        *this, card_id, start, finish,
        [slot](ZtParagraph& paragraph) -> std::optional<bool> {
            // The switch has three states: on, off and, as null, left to the field.
            const bool* own = paragraph.GetSwitch(slot);
            if (own == nullptr) return std::nullopt;
            return *own;
        },
        r_mixed, value);
    PutOptional(value, x_value);
}

void ZtField::GetEffectiveParagraphSwitch(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                          uint32_t finish, bool& r_mixed, bool& r_value)
{
    std::optional<bool> value;
    WalkParagraphs<bool>(
        *this, card_id, start, finish,
        [&](ZtParagraph& paragraph) -> std::optional<bool> { return GetEffectiveSwitch(paragraph, which); },
        r_mixed, value);
    r_value = value.value_or(false);
}

void ZtField::SetParagraphSwitch(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                 uint32_t finish, const bool* value)
{
    auto slot = ZtParagraph::ZtParagraphSwitch(which);
    // Null reaches the paragraph as it is and removes its own switch, after which the field's flag
    // applies again.
    SetEachParagraph(*this, true, card_id, start, finish,
                     [&](ZtParagraph& paragraph) { paragraph.SetSwitch(slot, value); });
}

// ---- Paragraph metadata.

void ZtField::GetParagraphMetadataOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                          bool& r_mixed, ZtStringRef& r_metadata)
{
    std::optional<ZtValueRef> metadata;
    WalkParagraphs<ZtValueRef>(
        *this, card_id, start, finish,
        [](ZtParagraph& paragraph) -> std::optional<ZtValueRef> { return paragraph.GetMetadata(); }, r_mixed,
        metadata);
    // Metadata is compared by reference, as for runs; a paragraph without any gives null, which
    // makes the range mixed beside one that has some.
    ZtValueRef value = metadata.value_or(nullptr);
    r_metadata = ZtRetain(!r_mixed && value != nullptr ? static_cast<ZtStringRef>(value) : kZtEmptyString);
}

void ZtField::SetParagraphMetadataOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                          uint32_t finish, ZtStringRef metadata)
{
    ZtStringRef unique = nullptr;
    // The same interning as for runs makes equal texts one reference, so the getter finds them
    // equal. Empty text removes the metadata.
    if (!InternOrNull(metadata, unique)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    SetEachParagraph(*this, false, card_id, start, finish,
                     [&](ZtParagraph& paragraph) { paragraph.SetMetadata(unique); });
    ZtValueRelease(unique);
}

// ---- Where a range lies.

void ZtField::MeasureRange(uint32_t card_id, uint32_t start, uint32_t finish, int32_t& r_left, int32_t& r_top,
                           int32_t& r_width, int32_t& r_height)
{
    // All four results are zeroed first, so a field that is not open or has no paragraph there
    // gives an empty rectangle at 0, 0.
    r_left = r_top = r_width = r_height = 0;
    if (GetOpenCount() == 0) return;
    ZtParagraph* first = GetParagraphsForCard(TextCard(*this, card_id));
    int64_t from = start, to = finish;
    uint32_t number;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, from, to, number);
    if (paragraph == nullptr) return;
    // The text's origin: the field's corner within its margins, less the scroll.
    ZtRectangle rect = GetRect();
    int32_t origin_x = rect.x + GetLeftMargin() - GetHScroll();
    int32_t origin_y = rect.y + GetTopMargin() - GetVScroll();
    // The top of the line holding the range's start, counted from the paragraph's own top. The
    // next line adds the paragraph's place and the text's origin to it.
    int32_t line_top = paragraph->GetLineTopAt(uint32_t(from));
    r_top = GetParagraphTop(paragraph) + origin_y + line_top;
    double left = 0, right = 0;
    bool reached = false;
    int32_t height = 0;
    while (paragraph != nullptr) {
        int64_t length = ZtStringGetLength(paragraph->GetText());
        // The starting edges lie beyond any real position, the left one far to the right and the
        // other way round, so that measured positions replace them.
        double line_left = 1e300, line_right = -1e300;
        if (paragraph->MeasureRange(uint32_t(from), uint32_t(to < length ? to : length), line_left,
                                    line_right, height)) {
            // The first part that could be measured sets the edges and later ones can only widen
            // them. Without the test, the initial 0 would count as an edge.
            left = reached ? std::min(left, line_left) : line_left;
            right = reached ? std::max(right, line_right) : line_right;
            reached = true;
        }
        to -= length + 1;
        // Paragraphs after the first are measured from their beginning.
        from = 0;
        if (to <= 0) break;
        paragraph = NextParagraph(paragraph, first);
    }
    r_left = origin_x + int32_t(std::floor(left));
    // The width is taken from the unrounded edges and rounded up: 3.4 to 10.2 is 6.8 wide and
    // gives 7.
    r_width = int32_t(std::ceil(right - left));
    r_height = height - line_top;
}

void ZtField::GetFormattedTopOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                     int32_t& r_top)
{
    int32_t left, width, height;
    // The whole rectangle is measured and one side kept, so asking for several sides separately
    // repeats the walk.
    MeasureRange(card_id, start, finish, left, r_top, width, height);
}

void ZtField::GetFormattedLeftOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                      int32_t& r_left)
{
    int32_t top, width, height;
    MeasureRange(card_id, start, finish, r_left, top, width, height);
}

void ZtField::GetFormattedWidthOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                       int32_t& r_width)
{
    int32_t left, top, height;
    MeasureRange(card_id, start, finish, left, top, r_width, height);
}

void ZtField::GetFormattedHeightOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                        int32_t& r_height)
{
    int32_t left, top, width;
    MeasureRange(card_id, start, finish, left, top, width, r_height);
}

void ZtField::GetFormattedRectOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                      ZtRectangle& r_rect)
{
    int32_t left, top, width, height;
    MeasureRange(card_id, start, finish, left, top, width, height);
    // The rectangle holds 16-bit numbers, so values are limited instead of wrapped: a left of
    // -40000 becomes -32768.
    auto clamp16 = [](int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); };
    // Sizes are unsigned, which makes 0 the lower limit and 65535 the upper: 70000 becomes 65535.
    auto clampu16 = [](int32_t value) { return uint16_t(std::clamp<int32_t>(value, 0, UINT16_MAX)); };
    r_rect = ZtRectangle{clamp16(left), clamp16(top), clampu16(width), clampu16(height)};
}
