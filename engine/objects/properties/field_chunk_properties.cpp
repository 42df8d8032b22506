// The properties of a range of a field's text: of the runs a character range covers (chunk kind 1)
// and of the paragraphs it touches (chunk kind 2). A getter walks the range and gives one value or
// "mixed"; a setter splits runs only at the range's edges, sets the value, and lays out and redraws
// what changed inside the change bracket.

#include <optional>
#include <vector>

#include "engine/graphics/image/text_style.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

ZtParagraph* NextParagraph(ZtParagraph* paragraph, ZtParagraph* first)
{
    ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next == first ? nullptr : next;
}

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
    int64_t from = start, to = finish;
    uint32_t number;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, from, to, number);
    bool have_candidate = false;
    for (bool first_paragraph = true; paragraph != nullptr; first_paragraph = false) {
        ZtBlock* blocks = paragraph->GetBlocks();
        ZtBlock* block = first_paragraph ? paragraph->FindBlockForIndex(uint32_t(from)) : blocks;
        if (block == nullptr) block = paragraph->FindBlockForIndex(0);
        while (block != nullptr) {
            std::optional<V> value = get(*block);
            if (!value && fallback) value = fallback;
            if (!have_candidate) {
                r_value = value;
                have_candidate = true;
            } else if (value.has_value() != r_value.has_value() || (value && !(*value == *r_value))) {
                r_mixed = true;
                return;
            }
            block = static_cast<ZtBlock*>(block->Next());
            if (block == paragraph->GetBlocks() || int64_t(block->GetIndex()) >= to) break;
        }
        to -= int64_t(ZtStringGetLength(paragraph->GetText())) + 1;
        if (to <= 0) break;
        paragraph = NextParagraph(paragraph, first);
    }
}

// Sets the runs of [start, finish) with `set`, splitting runs at the range's edges.
template <typename Set>
void SetRuns(ZtExecContext& context, ZtField& field, bool global, uint32_t card_id, uint32_t start, uint32_t finish,
             Set set)
{
    uint32_t card = TextCard(field, card_id);
    ZtFieldChunkChange change;
    ZtFieldChunkBeginChange(global, &field, card, start, finish, change);
    ZtParagraph* first = field.GetParagraphsForCard(card);
    int64_t from = start, to = finish;
    uint32_t number;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, from, to, number);
    while (paragraph != nullptr && to > 0) {
        int64_t length = ZtStringGetLength(paragraph->GetText());
        if (from < length + 1) {
            uint32_t end = uint32_t(to < length ? to : length);
            paragraph->CompactBlocks();
            if (uint32_t(from) < end) {
                ZtBlock* block = paragraph->SplitAt(uint32_t(from));
                if (block == nullptr || (end < length && paragraph->SplitAt(end) == nullptr)) {
                    context.SetStatus(kZtExecStatusError);
                    break;
                }
                while (block->GetIndex() < end) {
                    set(*block);
                    ZtBlock* next = static_cast<ZtBlock*>(block->Next());
                    if (next == paragraph->GetBlocks()) break;
                    block = next;
                }
                paragraph->MarkForLayout();
                ZtFieldChunkChangeParagraph(change, paragraph);
            }
        }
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
        if (!visit(*paragraph)) return;
        to -= int64_t(ZtStringGetLength(paragraph->GetText())) + 1;
        if (to <= 0) return;
        paragraph = NextParagraph(paragraph, first);
    }
}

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
            r_mixed = true;
            return false;
        }
        return true;
    });
}

template <typename Set>
void SetParagraphs(ZtField& field, bool global, uint32_t card_id, uint32_t start, uint32_t finish, Set set)
{
    uint32_t card = TextCard(field, card_id);
    ZtFieldChunkChange change;
    ZtFieldChunkBeginChange(global, &field, card, start, finish, change);
    ForParagraphs(field, card, start, finish, [&](ZtParagraph& paragraph) {
        paragraph.CompactBlocks();
        set(paragraph);
        paragraph.MarkForLayout();
        ZtFieldChunkChangeParagraph(change, &paragraph);
        return true;
    });
    ZtFieldChunkEndChange(change);
}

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
    std::optional<ZtNameRef> font;
    WalkRuns<ZtNameRef>(*this, card_id, start, finish, std::nullopt,
                        [](ZtBlock& block) -> std::optional<ZtNameRef> {
                            if (block.GetFont() == nullptr) return std::nullopt;
                            return block.GetFont();
                        },
                        r_mixed, font);
    r_font = font && !r_mixed ? ZtRetain(ZtNameGetString(*font)) : nullptr;
}

void ZtField::GetEffectiveTextFontOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                          uint32_t finish, bool& r_mixed, ZtStringRef& r_font)
{
    GetTextFontOfRange(context, card_id, start, finish, r_mixed, r_font);
    if (r_mixed || r_font != nullptr) return;
    r_font = FieldFont(*this);
}

void ZtField::SetTextFontOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 ZtStringRef font)
{
    ZtNameRef name = nullptr;
    if (ZtStringGetLength(font) != 0 && !ZtNameCreate(font, name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    SetRuns(context, *this, true, card_id, start, finish, [&](ZtBlock& block) { block.SetFont(name); });
    ZtValueRelease(name);
}

void ZtField::GetTextSizeOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                 uint16_t*& x_size)
{
    std::optional<uint16_t> size;
    WalkRuns<uint16_t>(*this, card_id, start, finish, std::nullopt,
                       [](ZtBlock& block) -> std::optional<uint16_t> {
                           if (block.GetTextSize() == 0) return std::nullopt;
                           return block.GetTextSize();
                       },
                       r_mixed, size);
    PutOptional(size, x_size);
}

void ZtField::GetEffectiveTextSizeOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start,
                                          uint32_t finish, bool& r_mixed, uint16_t*& x_size)
{
    uint16_t* storage = x_size;
    GetTextSizeOfRange(context, card_id, start, finish, r_mixed, x_size);
    if (r_mixed || x_size != nullptr) return;
    x_size = storage;
    *x_size = GetEffectiveTextSize();
}

void ZtField::SetTextSizeOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                 const uint16_t* size)
{
    uint16_t value = size != nullptr ? *size : 0;
    SetRuns(context, *this, true, card_id, start, finish, [&](ZtBlock& block) { block.SetTextSize(value); });
}

void ZtField::GetTextStyleOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                  void* r_style)
{
    std::optional<uint16_t> style;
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
    uint16_t value = *static_cast<const uint16_t*>(style);
    SetRuns(context, *this, false, card_id, start, finish, [&](ZtBlock& block) { block.SetTextStyle(value); });
}

void ZtField::GetTextShiftOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                  int16_t*& x_shift)
{
    std::optional<int16_t> shift;
    WalkRuns<int16_t>(*this, card_id, start, finish, std::nullopt,
                      [](ZtBlock& block) -> std::optional<int16_t> {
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
    SetRuns(context, *this, true, card_id, start, finish, [&](ZtBlock& block) { block.SetTextShift(shift); });
}

void ZtField::GetLinkTextOfRange(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool& r_mixed,
                                 ZtStringRef& r_link)
{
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
    if (ZtStringGetLength(link) != 0 && !ZtNameCreate(link, name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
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
                                if (paragraph.GetTextAlign() < 0) return std::nullopt;
                                return paragraph.GetTextAlign() * 512;
                            },
                            r_mixed, align);
    PutOptional(align, x_align);
}

void ZtField::GetEffectiveTextAlignOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                                bool& r_mixed, int32_t& r_align)
{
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
    int32_t value = align != nullptr ? (*align / 512) & 3 : -1;
    SetParagraphs(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) { paragraph.SetTextAlign(value); });
}

void ZtField::GetParagraphNumberOfRange(ZtExecContext&, uint32_t which, bool effective, uint32_t card_id,
                                        uint32_t start, uint32_t finish, bool& r_mixed, int16_t*& x_value)
{
    auto attribute = ZtParagraph::ZtParagraphAttribute(which);
    int16_t fallback = 0;
    // The effective first indent is the field's, and 0 in a vertical grid.
    if (attribute == ZtParagraph::kFirstIndent && (GetFlags() & kZtFieldFlagVGrid) == 0) fallback = GetFirstIndent();
    std::optional<int16_t> value;
    WalkParagraphs<int16_t>(*this, card_id, start, finish,
                            [&](ZtParagraph& paragraph) -> std::optional<int16_t> {
                                const int16_t* own = paragraph.GetAttribute(attribute);
                                if (own != nullptr) return *own;
                                if (effective) return fallback;
                                return std::nullopt;
                            },
                            r_mixed, value);
    if (effective && !value) value = fallback;
    PutOptional(value, x_value);
}

void ZtField::SetParagraphNumberOfRange(ZtExecContext&, uint32_t which, uint32_t card_id, uint32_t start,
                                        uint32_t finish, const int16_t* value)
{
    auto attribute = ZtParagraph::ZtParagraphAttribute(which);
    int16_t stored = value != nullptr ? *value : 0;
    // Spacing is never negative.
    if ((attribute == ZtParagraph::kSpaceAbove || attribute == ZtParagraph::kSpaceBelow) && stored < 0) stored = 0;
    SetParagraphs(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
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
    r_hidden = hidden.value_or(false);
}

void ZtField::SetHiddenOfParagraphs(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool hidden)
{
    SetParagraphs(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) { paragraph.SetHidden(hidden); });
}

void ZtField::GetTabsOfRange(ZtExecContext& context, bool widths, bool effective, uint32_t card_id, uint32_t start,
                             uint32_t finish, bool& r_mixed, uint32_t& r_count, int32_t*& r_values)
{
    r_count = 0;
    r_values = nullptr;
    typedef std::vector<uint16_t> Stops;
    Stops field_stops(GetTabs(), GetTabs() + GetTabCount());
    std::optional<Stops> stops;
    WalkParagraphs<Stops>(*this, card_id, start, finish,
                          [&](ZtParagraph& paragraph) -> std::optional<Stops> {
                              if (paragraph.GetTabCount() != 0)
                                  return Stops(paragraph.GetTabs(), paragraph.GetTabs() + paragraph.GetTabCount());
                              if (effective && !field_stops.empty()) return field_stops;
                              return std::nullopt;
                          },
                          r_mixed, stops);
    if (r_mixed || !stops || stops->empty()) return;
    if (!ZtMemoryNewArray(uint32_t(stops->size()), r_values)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    for (size_t i = 0; i < stops->size(); i++)
        r_values[i] = int32_t((*stops)[i]) - (widths && i > 0 ? int32_t((*stops)[i - 1]) : 0);
    r_count = uint32_t(stops->size());
}

void ZtField::SetTabsOfRange(ZtExecContext& context, bool widths, uint32_t card_id, uint32_t start, uint32_t finish,
                             uint32_t count, const uint32_t* values)
{
    uint16_t* stops = nullptr;
    uint16_t stop_count = 0;
    ZtInterfaceTabStopsFromList(context, widths, values, count, stops, stop_count);
    if (context.HasError()) return;
    bool failed = false;
    SetParagraphs(*this, true, card_id, start, finish, [&](ZtParagraph& paragraph) {
        uint16_t* copy = nullptr;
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
