// The export walker over a range of a paragraph ring, with list numbering and the paragraph and
// character styles of each paragraph and run.

#include "engine/text/text_export.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>

#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/paragraph_layout.h"

namespace {

// The numbering of lists as the walk goes: the style last seen at each depth and its counter.
struct ZtFieldListNumbering
{
    // True while the last paragraph seen was a numbered one, so the entries of `styles` that it
    // made stale still have to be cleared.
    bool numbered = false;
    // Indexed by depth less one. A zero style means that no count is running at that depth, so the
    // next numbered paragraph there starts again.
    uint8_t styles[16] = {};
    int32_t counters[16] = {};

    // Must be called once for each paragraph in ring order, since the answer depends on the
    // counters left by the calls before. Decimal items at depths 1, 2, 2, 1, 2 get 1, 1, 2, 2, 1:
    // going back to depth 1 clears the styles below it, and the last item finds its style gone and
    // restarts.
    int32_t Number(const ZtParagraph& paragraph)
    {
        const uint32_t style = paragraph.GetListStyle();
        // A paragraph outside any list ends the running counts. The number answered for it has no
        // meaning as a label, and AppendLabel returns before using it.
        if (style == 0) {
            if (!numbered) return 1;
            std::fill(std::begin(styles), std::end(styles), uint8_t(0));
            numbered = false;
            return 0;
        }
        // Depths outside 1 to 16 are brought into range before they index the arrays: depth 0
        // counts as level 0, and depth 20 as level 15.
        const uint32_t level = std::clamp<uint32_t>(paragraph.GetListDepth(), 1, 16) - 1;
        if (numbered) {
            for (uint32_t deeper = level + 1; deeper < 16; deeper++)
                styles[deeper] = 0;
            numbered = false;
        }
        // Styles 4 to 8 are the numbered ones. A bullet leaves the style and counter of its own
        // level alone, so decimal items 1 and 2 keep their count with a bullet between them at the
        // same depth.
        if (style < 4 || style > 8) return 0;
        if (styles[level] != style) counters[level] = 0;
        styles[level] = uint8_t(style);
        const int16_t* index = paragraph.GetAttribute(ZtParagraph::kListIndex);
        // A non-zero list index set on the paragraph replaces the count and the items after it go
        // on from there: an index of 5 gives 5, then 6. It is held in a signed 16-bit attribute,
        // so the cast brings back values above 32767.
        counters[level] = index != nullptr && *index != 0 ? uint16_t(*index) : counters[level] + 1;
        numbered = true;
        return counters[level];
    }
};

// The ring has no null link, so coming back to its head is what marks the end.
ZtParagraph* NextInRing(ZtParagraph* paragraph, ZtParagraph* ring)
{
    ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next == ring ? nullptr : next;
}

// The next run of non-zero length after `block`, or null at the end of the paragraph.
ZtBlock* NextFilledBlock(ZtBlock* block, ZtBlock* blocks)
{
    // The paragraph's first block stands for the end of the ring, so it is not itself looked at
    // when the search wraps round.
    for (ZtBlock* next = static_cast<ZtBlock*>(block->Next()); next != blocks;
         next = static_cast<ZtBlock*>(next->Next()))
        if (next->GetSize() != 0) return next;
    return nullptr;
}

} // namespace

// Answers false when the callback stops the walk or when a paragraph without runs cannot be given
// one. A null ring is an empty text and succeeds without an event. The callback gets the same
// `data` record throughout, so it must copy what it wants to keep beyond one event.
bool ZtField::ExportWalk(uint32_t flags, ZtParagraph* ring, uint32_t start, uint32_t finish,
                         ZtFieldExportCallback callback, void* context)
{
    if (ring == nullptr) return true;
    // Taken from the arguments as given, before a finish that lies below the start is raised to it
    // in `to`.
    const bool empty_range = start == finish;
    int64_t from = start, to = std::max(start, finish);
    ZtParagraph* paragraph = ring;
    uint32_t number;
    // From here on `from` and `to` count from the beginning of the current paragraph, not of the
    // whole text. With a start of 0 the head of the ring is already the right place.
    if (start != 0) paragraph = ZtFieldFindParagraphAtIndex(ring, from, to, number);

    // With the effective flag the styles start from the field's own values and each paragraph or
    // run writes over them; without it they start empty and hold what is set on the paragraph or
    // run itself.
    const bool effective = (flags & kZtFieldExportEffective) != 0;
    ZtFieldParagraphStyle paragraph_defaults = {};
    if (effective && (flags & kZtFieldExportParagraphStyles) != 0)
        ZtFieldGetEffectiveParagraphStyle(*this, paragraph_defaults);
    ZtFieldCharacterStyle character_defaults = {};
    ZtNameRef default_font = nullptr;
    if (effective && (flags & kZtFieldExportCharacterStyles) != 0)
        ZtFieldGetEffectiveCharacterStyle(*this, character_defaults, default_font);

    ZtFieldListNumbering numbering;
    // The paragraphs before the range are counted first, without events, so that a range starting
    // at the third item of a decimal list begins with 3 and not 1. A range that starts inside a
    // paragraph gives that paragraph no number, as its label lies before the range.
    if ((flags & kZtFieldExportNumbering) != 0 && from == 0)
        for (ZtParagraph* before = ring; before != paragraph; before = NextInRing(before, ring))
            numbering.Number(*before);

    bool ok = true;
    // An empty range gives no events unless its paragraph has attributes; then the walk goes on,
    // so that the callback can still receive the paragraph's style.
    if (empty_range && !paragraph->HasAttributes()) paragraph = nullptr;
    ZtFieldExportData data = {};
    data.is_first_paragraph = true;
    // The record is reused, so the style of the run before has to be cleared, or its attributes
    // would show up on a run that does not set them.
    auto reset_character_style = [&]() {
        data.character_style = (flags & kZtFieldExportCharacterStyles) != 0 ? character_defaults
                                                                              : ZtFieldCharacterStyle{};
        data.has_character_style = false;
    };
    while (ok && paragraph != nullptr) {
        ZtStringRef text = paragraph->GetText();
        const int64_t length = ZtStringGetLength(text);
        ZtParagraph* next = NextInRing(paragraph, ring);
        // The break between two paragraphs counts as one position. With the text "abc" a `to` of 3
        // ends here, while 4 takes in the break and goes on to the next paragraph with a `to` of
        // 0, which is what makes the plain forms write the newline.
        data.is_last_paragraph = to <= length || next == nullptr;
        data.text = text;
        data.list_number = 0;
        if ((flags & kZtFieldExportNumbering) != 0 && from == 0) data.list_number = numbering.Number(*paragraph);
        if ((flags & kZtFieldExportParagraphs) != 0) {
            data.paragraph_style = {};
            data.has_paragraph_style = false;
            if ((flags & kZtFieldExportParagraphStyles) != 0) {
                data.paragraph_style = paragraph_defaults;
                if (paragraph->HasAttributes()) {
                    data.has_paragraph_style = true;
                    paragraph->ExportStyle(data.paragraph_style);
                }
            }
            // The begin event carries the default character style and not that of the last run of
            // the paragraph before.
            reset_character_style();
            ok = callback(context, kZtFieldExportBeginParagraph, data);
        }
        ZtBlock* blocks = paragraph->GetBlocks();
        if (blocks == nullptr && ok && length != 0) {
            // A paragraph without runs gets its default run first.
            ok = paragraph->ResetBlocks();
            blocks = paragraph->GetBlocks();
        }
        // The formatted forms end runs where laid-out lines end: the current line is the first
        // whose last run ends after the start (a paragraph without lines has no line ends).
        ZtLine* line = nullptr;
        if ((flags & kZtFieldExportFormatted) != 0) {
            for (ZtLine* each = paragraph->GetLines(); each != nullptr;) {
                ZtBlock* last = each->GetLastBlock();
                if (int64_t(last->GetIndex() + last->GetSize()) > from) {
                    line = each;
                    break;
                }
                each = static_cast<ZtLine*>(each->Next());
                if (each == paragraph->GetLines()) break;
            }
        }
        if (ok && (flags & kZtFieldExportRuns) != 0 && length != 0) {
            ZtBlock* block = blocks;
            // A run that ends exactly at the start is still accepted and then has no characters
            // left: with runs 0 to 5 and 5 to 10 and a start of 5, the first is taken with length
            // 0 and joined to the second if their styles are equal.
            while (int64_t(block->GetIndex() + block->GetSize()) < from && block->Next() != blocks)
                block = static_cast<ZtBlock*>(block->Next());
            // Empty runs are passed over, but the search stops at the last run, so `block` stays
            // valid even if nothing but empty runs is left.
            while (block->GetSize() == 0 && block->Next() != blocks)
                block = static_cast<ZtBlock*>(block->Next());
            while (ok) {
                const int64_t run_start = std::max<int64_t>(block->GetIndex(), from);
                int64_t run_length = int64_t(block->GetIndex() + block->GetSize()) - run_start;
                // An empty run does not replace the style set up when the paragraph began.
                if ((flags & kZtFieldExportCharacterStyles) != 0 && block->GetSize() != 0) {
                    reset_character_style();
                    if (ZtBlockHasAttributes(*block)) {
                        data.has_character_style = true;
                        block->ExportStyle(data.character_style);
                    }
                }
                ZtBlock* following = nullptr;
                bool at_end = false;
                bool line_end = false;
                // The exported run grows over the blocks that follow until a laid-out line ends,
                // the range or paragraph ends, or the style changes. Without the character style
                // flag no styles are compared, so a whole paragraph can come out as one run.
                while (true) {
                    following = NextFilledBlock(block, blocks);
                    // Worked out before the line test below, because the line break event further
                    // down needs to know whether the range ended at this same block.
                    at_end = to <= int64_t(block->GetIndex() + block->GetSize()) || following == nullptr;
                    if (line != nullptr && block == line->GetLastBlock()) {
                        line_end = true;
                        // Moves on to the line that the next run belongs to; after the last line
                        // there is none left to end.
                        line = static_cast<ZtLine*>(line->Next());
                        if (line == paragraph->GetLines()) line = nullptr;
                        break;
                    }
                    if (at_end) break;
                    if ((flags & kZtFieldExportCharacterStyles) != 0) {
                        // Runs join when their styles as written are equal: the effective ones
                        // start from the field's defaults, the own ones from nothing.
                        ZtFieldCharacterStyle style = character_defaults;
                        following->ExportStyle(style);
                        if (!(style == data.character_style)) break;
                    }
                    run_length += following->GetSize();
                    block = following;
                }
                // Cuts the joined length to the range: with a range of 2 to 6 and a block of 0 to
                // 10 the run starts at 2, has 8 characters left and is cut to 4. The lower bound
                // keeps the length from going negative.
                run_length = std::clamp<int64_t>(run_length, 0, std::max<int64_t>(to - run_start, 0));
                // A vertical tab that ends a laid-out line becomes that line's break.
                bool dropped = false;
                if (line_end && run_length > 0 &&
                    ZtStringGetCharAtIndex(text, uint32_t(run_start + run_length - 1)) == 11) {
                    run_length--;
                    dropped = true;
                }
                data.start = int32_t(run_start);
                data.length = int32_t(run_length);
                ok = callback(context, paragraph->IsNativeText() ? kZtFieldExportNativeRun : kZtFieldExportUnicodeRun,
                              data);
                // The end of the last line gives no break event, as the paragraph's end stands for
                // it. If a vertical tab was dropped there the break is sent all the same, or that
                // character would be lost.
                if (ok && line_end && (!at_end || dropped)) ok = callback(context, kZtFieldExportLineBreak, data);
                if (at_end) break;
                block = following;
            }
        }
        if (ok && (flags & kZtFieldExportParagraphs) != 0) ok = callback(context, kZtFieldExportEndParagraph, data);
        if (!ok || data.is_last_paragraph) break;
        data.is_first_paragraph = false;
        from = 0;
        // Takes off the paragraph and its break: with a `to` of 9 and a first paragraph of 4
        // characters, the second is read up to 4.
        to -= length + 1;
        paragraph = next;
    }
    // The loop is left by `break` and not by returning, so that a stopped walk also reaches this
    // release.
    ZtValueRelease(default_font);
    return ok;
}

// Splits at line feeds alone and gives each piece one default run. Empty text makes one empty
// paragraph, and "a\nb\n" makes three, the last of them empty. On success the ring belongs to the
// caller; on failure nothing is left behind and `r_ring` is null.
bool ZtField::ImportText(ZtStringRef text, ZtParagraph*& r_ring)
{
    r_ring = nullptr;
    ZtParagraph* ring = nullptr;
    const uint32_t length = ZtStringGetLength(text);
    bool ok = true;
    for (uint32_t from = 0; ok;) {
        uint32_t end = from;
        while (end < length && ZtStringGetCharAtIndex(text, end) != '\n')
            end++;
        ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
        ok = paragraph != nullptr;
        if (!ok) break;
        // The paragraph joins the ring before its text is set, so that the cleanup below finds it
        // if a later step fails.
        paragraph->AppendTo(ring);
        ZtStringRef line = nullptr;
        ok = ZtStringCopySubstring(text, ZtRange{from, end - from}, line) && paragraph->SetText(line) &&
             paragraph->ResetBlocks();
        ZtValueRelease(line);
        // Tested after the paragraph is made, which is how empty text and a final line feed still
        // get their empty paragraph.
        if (end == length) break;
        from = end + 1;
    }
    if (!ok) {
        while (ring != nullptr)
            delete ring->Remove(ring);
        return false;
    }
    r_ring = ring;
    return true;
}

// ---- The plain forms.

bool ZtListFormatLabel(uint32_t style, int32_t number, std::string& r_label)
{
    r_label.clear();
    if (style == 4) {
        r_label = std::to_string(number);
    } else if (style == 5 || style == 6) {
        // Letters count without a zero, hence the `n - 1`: 26 is "z", 27 is "aa", and 28 gives 'b'
        // and then 'a' in front, "ab". Zero or a negative number leaves just the full stop.
        for (int32_t n = std::max(number, 0); n != 0; n = (n - 1) / 26)
            r_label.insert(r_label.begin(), char((style == 5 ? 'a' : 'A') + (n - 1) % 26));
    } else if (style == 7 || style == 8) {
        static const struct
        {
            int32_t value;
            const char* numeral;
        } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                         {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
        // The table is used up from the largest value down, so its order matters and the pairs
        // such as "CM" must stand before the smaller numerals: 1994 becomes "MCMXCIV". The upper
        // bound keeps a huge number from making an endless row of "M".
        int32_t n = std::clamp(number, 0, 4000);
        for (const auto& numeral : kNumerals)
            for (; n >= numeral.value; n -= numeral.value)
                r_label += numeral.numeral;
        if (style == 7)
            for (char& c : r_label)
                c = char(c - 'A' + 'a');
    } else {
        return false;
    }
    r_label += '.';
    return true;
}

ZtChar ZtListBulletChar(uint32_t style, bool unicode)
{
    static const ZtChar kBullets[] = {0x2022, 0x25e6, 0x25aa};
    if (style < 1 || style > 3) return 0;
    return unicode ? kBullets[style - 1] : ZtChar(0x95);
}

namespace {

struct PlainExport
{
    bool labels;
    ZtStringRef text;
    // The list depth of the current paragraph, kept from its begin event so that later line breaks
    // can indent to match. It stays 0 when labels are off.
    uint32_t depth = 0;
};

// Writes depth less one tabs, the marker and one more tab, so item 3 of a decimal list at depth 2
// starts with "\t3.\t". A list style with neither a bullet nor a number gets its tabs alone.
bool AppendLabel(PlainExport& state, const ZtFieldExportData& data)
{
    // The list fields are read only when the presence mask says that they are set; otherwise the
    // paragraph counts as being outside a list.
    const uint32_t style = (data.paragraph_style.presence & kZtParagraphStyleList) != 0
                               ? data.paragraph_style.GetListStyle()
                               : 0;
    state.depth = style != 0 ? data.paragraph_style.GetListDepth() : 0;
    if (style == 0) return true;
    bool ok = true;
    for (uint32_t i = 1; ok && i < state.depth; i++)
        ok = ZtStringAppendChar(state.text, '\t');
    std::string label;
    if (ok && style >= 1 && style <= 3)
        ok = ZtStringAppendChar(state.text, ZtListBulletChar(style, true));
    else if (ok && ZtListFormatLabel(style, data.list_number, label))
        ok = ZtStringAppendNativeChars(state.text, reinterpret_cast<const ZtNativeChar*>(label.data()),
                                       uint32_t(label.size()));
    return ok && ZtStringAppendChar(state.text, '\t');
}

bool PlainEvent(void* context, ZtFieldExportEvent event, ZtFieldExportData& data)
{
    PlainExport& state = *static_cast<PlainExport*>(context);
    switch (event) {
    case kZtFieldExportBeginParagraph:
        return !state.labels || AppendLabel(state, data);
    case kZtFieldExportLineBreak:
        if (!ZtStringAppendChar(state.text, '\n')) return false;
        // A label takes depth less one tabs before the marker and one after it, so the same count
        // of tabs lines the wrapped text up with the text after the label.
        for (uint32_t i = 0; i < state.depth; i++)
            if (!ZtStringAppendChar(state.text, '\t')) return false;
        return true;
    case kZtFieldExportNativeRun:
    case kZtFieldExportUnicodeRun: {
        ZtStringRef piece = nullptr;
        bool ok = ZtStringCopySubstring(data.text, ZtRange{uint32_t(data.start), uint32_t(data.length)}, piece) &&
                  ZtStringAppend(state.text, piece);
        ZtValueRelease(piece);
        return ok;
    }
    case kZtFieldExportEndParagraph:
        // The newline stands between paragraphs, so none follows the last one of the range.
        return data.is_last_paragraph || ZtStringAppendChar(state.text, '\n');
    }
    return true;
}

// One of the plain forms, from a walk that the caller starts with the callback and its state.
template <typename Walk> bool ExportPlain(uint32_t flags, Walk&& walk, ZtStringRef& r_text)
{
    r_text = nullptr;
    // The state lives in this frame and is reached by pointer from PlainEvent, so the walk has to
    // finish before this function returns.
    PlainExport state{(flags & kZtFieldExportNumbering) != 0, nullptr};
    if (!ZtStringCreateMutable(0, state.text)) return false;
    // A successful copy uses up the working string. If the walk or the copy fails, it is still
    // held here and must be released.
    if (!walk(flags, PlainEvent, static_cast<void*>(&state)) || !ZtStringCopyAndRelease(state.text, r_text)) {
        ZtValueRelease(state.text);
        return false;
    }
    return true;
}

} // namespace

bool ZtField::ExportWalkForCard(uint32_t flags, uint32_t card_id, uint32_t start, uint32_t finish,
                                ZtFieldExportCallback callback, void* context)
{
    return ExportWalk(flags, GetParagraphsForCard(card_id), start, finish, callback, context);
}

namespace {

// Numbering needs the paragraph styles beside it: AppendLabel takes the list style and depth from
// the paragraph style and only the number from the numbering.
constexpr uint32_t kPlainTextFlags =
    kZtFieldExportParagraphs | kZtFieldExportRuns | kZtFieldExportNumbering | kZtFieldExportParagraphStyles;

// A plain form of the card's text (sharedText fields have one text for every card).
bool ExportPlainForCard(ZtField& field, uint32_t flags, uint32_t card_id, uint32_t start, uint32_t finish,
                        ZtStringRef& r_text)
{
    const uint32_t card = (field.GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    return ExportPlain(
        flags,
        [&](uint32_t walk_flags, ZtFieldExportCallback callback, void* state) {
            return field.ExportWalkForCard(walk_flags, card, start, finish, callback, state);
        },
        r_text);
}

} // namespace

// Gives the characters of the range with a newline between paragraphs, and neither list labels nor
// breaks where lines wrap.
bool ZtField::ExportText(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, ZtStringRef& r_text)
{
    return ExportPlainForCard(*this, kZtFieldExportParagraphs | kZtFieldExportRuns, card_id, start, finish, r_text);
}

bool ZtField::ExportPlainText(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                              ZtStringRef& r_text)
{
    return ExportPlainForCard(*this, kPlainTextFlags, card_id, start, finish, r_text);
}

// Works on a ring that the caller supplies, so the card lookup is left out; labels come out as in
// ExportPlainText.
bool ZtField::ExportPlainTextFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, ZtStringRef& r_text)
{
    return ExportPlain(
        kPlainTextFlags,
        [&](uint32_t flags, ZtFieldExportCallback callback, void* state) {
            return ExportWalk(flags, ring, start, finish, callback, state);
        },
        r_text);
}

// Adds a newline where laid-out lines end. A paragraph that has no lines yet comes out unbroken,
// as in ExportPlainText.
bool ZtField::ExportFormattedText(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish,
                                  ZtStringRef& r_text)
{
    return ExportPlainForCard(*this, kPlainTextFlags | kZtFieldExportFormatted, card_id, start, finish, r_text);
}
