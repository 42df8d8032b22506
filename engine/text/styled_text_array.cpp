// Styled-text arrays: field text as a sequence of paragraph arrays, each with its "style",
// "metadata" and "runs" (sequences of run arrays with "text", "metadata" and "style"), written from
// the export walker and read back into paragraphs.

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "engine/core/legacy_array.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/text_style.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/text_export.h"

namespace {

// The position in the table is the stored value: writing indexes it with GetTextAlign, reading
// hands the matched index to SetTextAlign. A new order would change the meaning of both, and
// ImportStyleArray passes the table lengths as literals.
const char* const kAlignNames[] = {"left", "center", "right", "justify"};
// Entry 0 stands for no list. It is never matched on reading, because FetchString gives null for
// an empty string; list_style then just keeps its 0.
const char* const kListStyleNames[] = {"",           "disc",        "circle",      "square",      "decimal",
                                       "lower latin", "upper latin", "lower roman", "upper roman", "skip"};

// ---- Writing.

struct ExportState
{
    // The one member without a default: it must be set before the walk starts.
    bool effective;
    // Both counters are raised before use, so array indexes start at 1. The run counter starts
    // again with each paragraph.
    uint32_t paragraphs = 0;
    uint32_t runs = 0;
    // The four arrays are references held by this state. The last three are null while nothing is
    // being built, which lets the clean-up after a broken walk release just what was left open.
    ZtArrayRef result = nullptr;
    ZtArrayRef paragraph = nullptr;
    ZtArrayRef run_list = nullptr;
    ZtArrayRef run = nullptr;
};

// Takes over the caller's reference to the value and releases it whether or not the store worked,
// so callers must not release it again. A null value fails.
bool Store(ZtArrayRef array, const char* key, ZtValueRef value)
{
    if (value == nullptr) return false;
    bool ok = ZtArrayStoreValue(array, false, ZtNAME(key), value);
    ZtValueRelease(value);
    return ok;
}

bool StoreNumber(ZtArrayRef array, const char* key, int32_t number)
{
    ZtNumberRef value = nullptr;
    return ZtNumberCreateWithInteger(number, value) && Store(array, key, value);
}

bool StoreCString(ZtArrayRef array, const char* key, const char* text)
{
    ZtStringRef value = nullptr;
    return ZtStringCreateWithCString(text, value) && Store(array, key, value);
}

// The top byte is dropped: 0xFFFF8000 is written as "255,128,0". The longest text, "255,255,255",
// fits the buffer with room to spare.
bool StoreColor(ZtArrayRef array, const char* key, uint32_t packed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u,%u,%u", (packed >> 16) & 0xff, (packed >> 8) & 0xff, packed & 0xff);
    return StoreCString(array, key, text);
}

// Does not go through Store, which would release the shared true and false constants.
bool StoreBoolean(ZtArrayRef array, const char* key, bool on)
{
    return ZtArrayStoreValue(array, false, ZtNAME(key), on ? kZtTrue : kZtFalse);
}

// Unlike with Store, the string stays the caller's to release. A null string is written as an
// empty one, so the key is still there.
bool StoreString(ZtArrayRef array, const char* key, ZtStringRef text)
{
    return ZtArrayStoreValue(array, false, ZtNAME(key), text != nullptr ? text : kZtEmptyString);
}

// On failure r_array may hold a partly filled array; ExportEvent releases it in either case.
bool WriteParagraphStyle(const ZtFieldParagraphStyle& style, bool effective, ZtArrayRef& r_array)
{
    if (!ZtArrayCreateMutable(r_array)) return false;
    const uint32_t has = style.presence;
    // With effective off, a paragraph that sets only its alignment yields just "textAlign". With
    // it on, the keys tested through this helper are written too, set or not, while list, list
    // index and background colour still need their own presence bit.
    auto written = [&](uint32_t bit, bool always) { return (has & bit) != 0 || (effective && always); };
    bool ok = true;
    if (written(kZtParagraphStyleTextAlign, true))
        ok = StoreCString(r_array, "textAlign", kAlignNames[style.GetTextAlign()]);
    // The list indent takes the place of the first indent: its bit keeps "firstIndent" out, and
    // "listIndent" itself is written only within the list keys.
    const bool list_indent = (has & kZtParagraphStyleListIndent) != 0;
    if (ok && (has & kZtParagraphStyleList) != 0) {
        // A list style above 9 falls back to entry 0, which keeps the index inside the table.
        ok = StoreCString(r_array, "listStyle", kListStyleNames[style.GetListStyle() <= 9 ? style.GetListStyle() : 0]) &&
             StoreNumber(r_array, "listDepth", int32_t(style.GetListDepth()));
        if (ok && list_indent) ok = StoreNumber(r_array, "listIndent", style.list_indent);
    }
    if (ok && !list_indent && written(kZtParagraphStyleFirstIndent, true))
        ok = StoreNumber(r_array, "firstIndent", style.first_indent);
    if (ok && written(kZtParagraphStyleLeftIndent, true)) ok = StoreNumber(r_array, "leftIndent", style.left_indent);
    if (ok && (has & kZtParagraphStyleListIndex) != 0) ok = StoreNumber(r_array, "listIndex", style.list_index);
    if (ok && written(kZtParagraphStyleRightIndent, true))
        ok = StoreNumber(r_array, "rightIndent", style.right_indent);
    if (ok && written(kZtParagraphStyleSpaceAbove, true))
        ok = StoreNumber(r_array, "spaceAbove", style.space_above);
    if (ok && written(kZtParagraphStyleSpaceBelow, true))
        ok = StoreNumber(r_array, "spaceBelow", style.space_below);
    if (ok && written(kZtParagraphStyleTabStops, true)) {
        ZtStringRef stops = nullptr;
        ok = ZtFieldFormatTabList(false, style.tabs, uint16_t(style.tab_count), stops) &&
             StoreString(r_array, "tabStops", stops);
        // StoreString left this reference alone, so it is released here, also when formatting
        // failed.
        ZtValueRelease(stops);
    }
    if (ok && (has & kZtParagraphStyleBackgroundColor) != 0)
        ok = StoreColor(r_array, "backgroundColor", style.background_color);
    if (ok && written(kZtParagraphStyleBorderWidth, true))
        ok = StoreNumber(r_array, "borderWidth", style.border_width);
    if (ok && written(kZtParagraphStyleHGrid, true))
        ok = StoreBoolean(r_array, "hGrid", (style.grid & kZtParagraphGridHGrid) != 0);
    if (ok && written(kZtParagraphStyleVGrid, true))
        ok = StoreBoolean(r_array, "vGrid", (style.grid & kZtParagraphGridVGrid) != 0);
    if (ok && written(kZtParagraphStyleBorderColor, true))
        ok = StoreColor(r_array, "borderColor", style.border_color);
    if (ok && written(kZtParagraphStyleDontWrap, true))
        ok = StoreBoolean(r_array, "dontWrap", (style.grid & kZtParagraphGridDontWrap) != 0);
    if (ok && written(kZtParagraphStylePadding, true)) ok = StoreNumber(r_array, "padding", style.padding);
    return ok;
}

// Follows the presence rule of WriteParagraphStyle. Background colour, link text, image source and
// text shift have no effective form and appear only when the run sets them.
bool WriteRunStyle(const ZtFieldCharacterStyle& style, bool effective, ZtArrayRef& r_array)
{
    if (!ZtArrayCreateMutable(r_array)) return false;
    const uint32_t has = style.presence;
    auto written = [&](uint32_t bit, bool always) { return (has & bit) != 0 || (effective && always); };
    bool ok = true;
    if (written(kZtCharacterStyleTextColor, true)) ok = StoreColor(r_array, "textColor", style.text_color);
    if (ok && (has & kZtCharacterStyleBackgroundColor) != 0)
        ok = StoreColor(r_array, "backgroundColor", style.background_color);
    if (ok && (has & kZtCharacterStyleLinkText) != 0) ok = StoreString(r_array, "linkText", style.link_text);
    if (ok && (has & kZtCharacterStyleImageSource) != 0)
        ok = StoreString(r_array, "imageSource", style.image_source);
    if (ok && written(kZtCharacterStyleTextFont, true))
        ok = StoreString(r_array, "textFont", style.text_font != nullptr ? ZtNameGetString(style.text_font) : nullptr);
    if (ok && written(kZtCharacterStyleTextStyle, true)) {
        ZtValueRef names = nullptr;
        // Store releases the names, so no release follows as it does for the tab stops.
        ok = ZtTextStyleFormat(kZtTextStylePropertyStyle, 0, nullptr, 0, 0, style.text_style, names) &&
             Store(r_array, "textStyle", names);
    }
    if (ok && written(kZtCharacterStyleTextSize, true)) ok = StoreNumber(r_array, "textSize", style.text_size);
    if (ok && (has & kZtCharacterStyleTextShift) != 0) ok = StoreNumber(r_array, "textShift", style.text_shift);
    return ok;
}

// Moves the finished run into the run list.
bool StoreRun(ExportState& state)
{
    // A run stays open until the next run or the end of the paragraph, because a line break may
    // still have to lengthen its text. No open run counts as success.
    if (state.run == nullptr) return true;
    bool ok = ZtArrayStoreValueAtIndex(state.run_list, ++state.runs, state.run);
    ZtValueRelease(state.run);
    // Cleared even when the store failed, or the clean-up after the walk would release the run a
    // second time.
    state.run = nullptr;
    return ok;
}

// Each event builds on the arrays of an earlier one: a paragraph begins, runs and line breaks
// follow, and its end stores it. False reports a failed step and leaves open arrays in the state
// for the clean-up.
bool ExportEvent(void* context, ZtFieldExportEvent event, ZtFieldExportData& data)
{
    ExportState& state = *static_cast<ExportState*>(context);
    switch (event) {
    case kZtFieldExportBeginParagraph: {
        state.paragraphs++;
        state.runs = 0;
        if (!ZtArrayCreateMutable(state.paragraph) || !ZtArrayCreateMutable(state.run_list)) return false;
        if (data.has_paragraph_style || state.effective) {
            ZtArrayRef style = nullptr;
            bool ok = WriteParagraphStyle(data.paragraph_style, state.effective, style) &&
                      ZtArrayStoreValue(state.paragraph, false, ZtNAME("style"), style);
            ZtValueRelease(style);
            if (!ok) return false;
        }
        // Metadata and the hidden mark are stored beside "style", not inside it, so they are
        // written even when the paragraph has no style array. "hidden" appears only when it is
        // true.
        if ((data.paragraph_style.presence & kZtParagraphStyleMetadata) != 0 &&
            !StoreString(state.paragraph, "metadata", data.paragraph_style.metadata))
            return false;
        if ((data.paragraph_style.grid & kZtParagraphGridHidden) != 0 && !StoreBoolean(state.paragraph, "hidden", true))
            return false;
        return true;
    }
    case kZtFieldExportNativeRun:
    case kZtFieldExportUnicodeRun: {
        // The run before this one is complete only now, so it is stored first; otherwise creating
        // the new array would overwrite its reference.
        if (!StoreRun(state) || !ZtArrayCreateMutable(state.run)) return false;
        ZtStringRef text = nullptr;
        if (!ZtStringCopySubstring(data.text, ZtRange{uint32_t(data.start), uint32_t(data.length)}, text) ||
            !Store(state.run, "text", text))
            return false;
        if ((data.character_style.presence & kZtCharacterStyleMetadata) != 0 &&
            !StoreString(state.run, "metadata", data.character_style.metadata))
            return false;
        if (data.has_character_style || state.effective) {
            ZtArrayRef style = nullptr;
            bool ok = WriteRunStyle(data.character_style, state.effective, style) &&
                      ZtArrayStoreValue(state.run, false, ZtNAME("style"), style);
            ZtValueRelease(style);
            if (!ok) return false;
        }
        return true;
    }
    case kZtFieldExportLineBreak: {
        // The formatted forms end each laid-out line but the last with a vertical tab.
        if (state.run == nullptr) return true;
        // The fetched text still belongs to the run, so it is not released and a mutable copy is
        // extended in its place: "abc" is stored again as "abc" plus character 11. Store then
        // releases the copy.
        ZtValueRef text = nullptr;
        ZtStringRef extended = nullptr;
        if (!ZtArrayFetchValue(state.run, false, ZtNAME("text"), text) ||
            !ZtStringMutableCopy(static_cast<ZtStringRef>(text), extended))
            return false;
        return ZtStringAppendChar(extended, 11) && Store(state.run, "text", extended);
    }
    case kZtFieldExportEndParagraph: {
        // The last run must go in before the list is stored. A paragraph without runs still gets
        // an empty "runs" array, and that key is what makes ImportList read the element as a
        // paragraph and not as a bare run.
        bool ok = StoreRun(state) && ZtArrayStoreValue(state.paragraph, false, ZtNAME("runs"), state.run_list) &&
                  ZtArrayStoreValueAtIndex(state.result, state.paragraphs, state.paragraph);
        ZtValueRelease(state.run_list);
        ZtValueRelease(state.paragraph);
        // Both were just released; null keeps the clean-up after the walk from doing it again.
        state.run_list = state.paragraph = nullptr;
        return ok;
    }
    }
    return true;
}

// ---- Reading.

// An error of the array's form goes to the execution error list; the import goes on.
void AddError(ZtExecContext& context, uint32_t code)
{
    // Throw may change the status, so the earlier one is put back: the error stays listed without
    // stopping the import.
    uint32_t status = context.GetStatus();
    context.Throw(code);
    context.SetStatus(status);
}

struct ImportState
{
    ZtExecContext& context;
    // The paragraphs built so far, in text order. The pointer is the head, and ring->Previous() is
    // the paragraph that takes new text. Until the import succeeds nobody else owns them, so a
    // failure has to delete them.
    ZtParagraph* ring = nullptr;
};

ZtParagraph* NewParagraph(ImportState& state)
{
    // The paragraph joins the ring only after its blocks are set up, so a failed one can be
    // deleted directly. Once appended it is the last paragraph and is deleted with the ring.
    ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
    if (paragraph == nullptr) return nullptr;
    if (!paragraph->ResetBlocks()) {
        delete paragraph;
        return nullptr;
    }
    paragraph->AppendTo(state.ring);
    return paragraph;
}

// The value still belongs to the array, and callers do not release it. Null means a missing key or
// a failed look-up alike; ImportStyledText tells them apart at the end by the pending error.
ZtValueRef Fetch(ZtArrayRef array, const char* key)
{
    ZtValueRef value = nullptr;
    if (!ZtArrayFetchValue(array, false, ZtNAME(key), value)) return nullptr;
    return value;
}

// Numbers and booleans fall to the default and count as set, so 0 and false are taken as values
// and not as missing keys.
bool IsEmptyValue(ZtValueRef value)
{
    if (value == nullptr) return true;
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeNull:
        return true;
    case kZtValueTypeCodeString:
        return ZtStringIsEmpty(static_cast<ZtStringRef>(value));
    case kZtValueTypeCodeName:
        return ZtStringIsEmpty(ZtNameGetString(static_cast<ZtNameRef>(value)));
    case kZtValueTypeCodeData:
        return ZtDataGetLength(static_cast<ZtDataRef>(value)) == 0;
    case kZtValueTypeCodeArray:
        return ZtArrayIsEmpty(static_cast<ZtArrayRef>(value));
    default:
        return false;
    }
}

// Converts nothing: a string or number found where an array is expected gives null, which callers
// treat as nothing to read. The result is still owned by whatever holds the value.
ZtArrayRef AsArray(ZtValueRef value)
{
    return value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeArray ? static_cast<ZtArrayRef>(value)
                                                                                    : nullptr;
}

// A value the conversion did not take: the key is skipped. False only when memory ran out.
bool Skipped()
{
    return !ZtErrorIsPending();
}

// The string of a key's value, or null when it is missing or empty.
bool FetchString(ImportState& state, ZtArrayRef array, const char* key, ZtStringRef& r_string)
{
    // An array value counts as missing too. True with a null string therefore means there is
    // nothing to apply, and a string that is returned is the caller's to release.
    r_string = nullptr;
    ZtValueRef value = Fetch(array, key);
    if (value == nullptr || IsEmptyValue(value) || AsArray(value) != nullptr) return true;
    if (!state.context.ConvertToString(value, r_string)) return Skipped();
    return true;
}

// A key's number: false in r_present when missing, empty or not a number.
bool FetchInt(ImportState& state, ZtArrayRef array, const char* key, bool& r_present, int32_t& r_value)
{
    r_present = false;
    ZtValueRef value = Fetch(array, key);
    if (value == nullptr || IsEmptyValue(value)) return true;
    double real = 0;
    if (!state.context.ConvertToReal(value, real)) return Skipped();
    // Checked before the cast, since converting a double outside the range of int32_t is undefined
    // in C++. Such a number counts as missing. Fractions are cut towards zero: 3.9 becomes 3 and
    // -3.9 becomes -3.
    if (real < -2147483648.0 || real > 2147483647.0) return true;
    r_value = int32_t(real);
    r_present = true;
    return true;
}

// r_value counts only when r_present is true, so callers test that first; a missing key must not
// read as false.
bool FetchBool(ImportState& state, ZtArrayRef array, const char* key, bool& r_present, bool& r_value)
{
    r_present = false;
    ZtValueRef value = Fetch(array, key);
    if (value == nullptr || IsEmptyValue(value)) return true;
    if (!state.context.ConvertToBool(value, r_value)) return Skipped();
    r_present = true;
    return true;
}

// A colour key as the screen reads colours, packed with alpha 0xFF.
bool FetchColor(ImportState& state, ZtArrayRef array, const char* key, bool& r_present, uint32_t& r_packed)
{
    r_present = false;
    ZtStringRef text = nullptr;
    if (!FetchString(state, array, key, text)) return false;
    if (text == nullptr) return true;
    ZtColor color;
    // A colour that cannot be parsed leaves the key out without an error, unlike an unknown name
    // in FetchName.
    if (ZtScreen::ParseColorWithName(text, color, nullptr)) {
        r_present = true;
        // Keeps the high byte of each 16-bit channel: red 0xFFFF, green 0x8000 and blue 0 pack to
        // 0xFFFF8000.
        r_packed = 0xff000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
    }
    ZtValueRelease(text);
    return true;
}

// One of `names` (without regard to case); error 855 for any other name.
bool FetchName(ImportState& state, ZtArrayRef array, const char* key, const char* const* names, uint32_t count,
               bool& r_present, uint32_t& r_index)
{
    // A missing key is passed over silently; only a name that is given but unknown is reported.
    // "Upper Roman" as a list style matches index 8. The result is true even after the error, so
    // the remaining keys are still read.
    r_present = false;
    ZtStringRef text = nullptr;
    if (!FetchString(state, array, key, text)) return false;
    if (text == nullptr) return true;
    for (uint32_t i = 0; i < count && !r_present; i++)
        if (ZtStringIsEqualToCString(text, names[i], kZtStringOptionCompareCaseless)) {
            r_present = true;
            r_index = i;
        }
    ZtValueRelease(text);
    if (!r_present) AddError(state.context, 855);
    return true;
}

// The run style keys of a "style" array, in their applying order.
bool ApplyRunStyle(ImportState& state, ZtBlock& block, ZtArrayRef array)
{
    // The keys are gathered here first, and the block gets them in one ImportStyle call. The
    // presence bits tell set fields from zeroed ones, so a bit must be set together with its
    // field.
    ZtFieldCharacterStyle style = {};
    bool present = false;
    uint32_t packed = 0;
    int32_t number = 0;
    if (!FetchColor(state, array, "textColor", present, packed)) return false;
    if (present) {
        style.presence |= kZtCharacterStyleTextColor;
        style.text_color = packed;
    }
    if (!FetchColor(state, array, "backgroundColor", present, packed)) return false;
    if (present) {
        style.presence |= kZtCharacterStyleBackgroundColor;
        style.background_color = packed;
    }
    if (!FetchInt(state, array, "textShift", present, number)) return false;
    if (present) {
        style.presence |= kZtCharacterStyleTextShift;
        // Clamped before narrowing: 40000 becomes 32767 and does not wrap to -25536.
        style.text_shift = int16_t(std::clamp(number, -32768, 32767));
    }
    // From here on references are held, so a failure may no longer return at once. It clears ok,
    // which skips the remaining steps and still reaches the release loop.
    ZtStringRef font = nullptr, names = nullptr, link = nullptr, source = nullptr;
    ZtNameRef font_name = nullptr;
    bool ok = FetchString(state, array, "textFont", font);
    if (ok && font != nullptr) {
        // Only the name before a comma: what follows is the font's script or language.
        uint32_t comma = 0;
        ZtStringRef name = nullptr;
        // "Serif,Greek" gives the name "Serif"; without a comma the whole string is the name.
        if (!ZtStringFirstIndexOfChar(font, ',', 0, kZtStringOptionCompareExact, comma))
            comma = ZtStringGetLength(font);
        ok = ZtStringCopySubstring(font, ZtRange{0, comma}, name) && ZtNameCreate(name, font_name);
        ZtValueRelease(name);
        style.presence |= kZtCharacterStyleTextFont;
        style.text_font = font_name;
    }
    ok = ok && FetchInt(state, array, "textSize", present, number);
    // A negative size is ignored and not clamped to 0, while one above 65535 is cut to 65535.
    if (ok && present && number >= 0) {
        style.presence |= kZtCharacterStyleTextSize;
        style.text_size = uint16_t(std::min(number, 65535));
    }
    ok = ok && FetchString(state, array, "textStyle", names);
    if (ok && names != nullptr) {
        uint16_t align = 0, size = 0, bits = 0;
        int16_t height = 0;
        ZtNameRef unused = nullptr;
        ZtExecContext parse;
        // The parser has outputs for every text property, but only the style bits are used. Names
        // it does not accept leave the text style unset; only a pending error makes the import
        // fail.
        if (ZtTextStyleParse(kZtTextStylePropertyStyle, names, align, unused, height, size, bits)) {
            style.presence |= kZtCharacterStyleTextStyle;
            style.text_style = bits;
        } else if (ZtErrorIsPending()) {
            ok = false;
        }
        ZtValueRelease(unused);
    }
    ok = ok && FetchString(state, array, "linkText", link);
    if (ok && link != nullptr) {
        style.presence |= kZtCharacterStyleLinkText;
        style.link_text = link;
    }
    ok = ok && FetchString(state, array, "imageSource", source);
    if (ok && source != nullptr) {
        style.presence |= kZtCharacterStyleImageSource;
        style.image_source = source;
    }
    // Has to come before the releases below, because the style holds plain pointers to these
    // strings and to the font name.
    ok = ok && block.ImportStyle(style);
    for (ZtValueRef value : {ZtValueRef(font), ZtValueRef(names), ZtValueRef(link), ZtValueRef(source),
                             ZtValueRef(font_name)})
        ZtValueRelease(value);
    return ok;
}

bool AppendPiece(ImportState& state, ZtParagraph& paragraph, ZtStringRef text, uint32_t from, uint32_t count,
                 ZtArrayRef style, ZtStringRef metadata)
{
    // An empty piece adds no block, so its style and metadata are dropped as well. This is how two
    // line feeds in a row leave an empty paragraph between them.
    if (count == 0) return true;
    ZtStringRef piece = nullptr;
    if (!ZtStringCopySubstring(text, ZtRange{from, count}, piece)) return false;
    ZtBlock* block = paragraph.AppendRun(piece);
    ZtValueRelease(piece);
    if (block == nullptr) return false;
    if (metadata != nullptr) {
        ZtValueRef unique = nullptr;
        // The block is already in the paragraph at this point. A failure here, or in the style
        // below, is not undone locally: the import fails as a whole and ImportStyledText deletes
        // the ring.
        if (!ZtValueInter(metadata, unique)) return false;
        block->SetMetadata(unique);
        ZtValueRelease(unique);
    }
    return style == nullptr || ApplyRunStyle(state, *block, style);
}

bool ImportRun(ImportState& state, ZtArrayRef run)
{
    // A sequence in place of a run is a list of runs, read in order and to any depth. Elements
    // that are not arrays are skipped.
    if (ZtArrayIsSequence(run) != 0) {
        for (uint32_t i = 1; i <= ZtArrayGetCount(run); i++) {
            ZtValueRef element = nullptr;
            if (!ZtArrayFetchValueAtIndex(run, i, element) || AsArray(element) == nullptr) continue;
            if (!ImportRun(state, AsArray(element))) return false;
        }
        return true;
    }
    ZtStringRef text = nullptr, metadata = nullptr;
    if (!FetchString(state, run, "text", text)) return false;
    // The second key is looked at only when "text" is missing or empty.
    if (text == nullptr && !FetchString(state, run, "unicodeText", text)) return false;
    bool ok = FetchString(state, run, "metadata", metadata);
    // Belongs to the run array, so it is not released at the end as the text and metadata are.
    ZtArrayRef style = AsArray(Fetch(run, "style"));
    if (ok && text != nullptr && state.ring == nullptr) ok = NewParagraph(state) != nullptr;
    // The ring pointer is the first paragraph, so its Previous() is the last one, where the text
    // goes on.
    ZtParagraph* paragraph = state.ring != nullptr ? static_cast<ZtParagraph*>(state.ring->Previous()) : nullptr;
    uint32_t length = ZtStringGetLength(text);
    uint32_t from = 0;
    // Runs one step past the last character so that the text after the final line feed is added
    // too. "ab\ncd" adds "ab" at index 2, starts a paragraph, and adds "cd" at index 5. "ab\n"
    // ends with an empty second paragraph.
    for (uint32_t i = 0; ok && text != nullptr && i <= length; i++) {
        if (i < length && ZtStringGetCharAtIndex(text, i) != '\n') continue;
        ok = AppendPiece(state, *paragraph, text, from, i - from, style, metadata);
        from = i + 1;
        if (!ok || i == length) break;
        // A line feed starts a paragraph like the current one, but for its list number.
        ZtParagraph* next = NewParagraph(state);
        // The new paragraph is already in the ring, so a failed copy needs no delete here.
        ok = next != nullptr && next->CopyAttributesFrom(*paragraph);
        if (ok) next->SetAttribute(ZtParagraph::kListIndex, nullptr);
        // May be null after a failed allocation, but ok is false then and the loop ends before
        // using it.
        paragraph = next;
    }
    ZtValueRelease(text);
    ZtValueRelease(metadata);
    return ok;
}

bool ImportList(ImportState& state, ZtArrayRef list, bool pending)
{
    // An element is read as a nested list if it is a sequence, as a paragraph if it has "runs",
    // and as a bare run otherwise. pending says that the next bare run must open a paragraph. For
    // run a, run b, paragraph P, run c: a opens a paragraph, b joins it, P gets its own, and c
    // opens another.
    for (uint32_t i = 1; i <= ZtArrayGetCount(list); i++) {
        ZtValueRef value = nullptr;
        if (!ZtArrayFetchValueAtIndex(list, i, value)) continue;
        ZtArrayRef element = AsArray(value);
        if (element == nullptr) continue;
        if (ZtArrayIsSequence(element) != 0) {
            // A nested list of paragraphs; what it does to the pending paragraph stays inside.
            if (!ImportList(state, element, pending)) return false;
            continue;
        }
        ZtValueRef runs = Fetch(element, "runs");
        if (runs == nullptr) {
            if (pending) {
                if (NewParagraph(state) == nullptr) return false;
                pending = false;
            }
            if (!ImportRun(state, element)) return false;
            continue;
        }
        ZtArrayRef run_list = AsArray(runs);
        // Empty "runs" of either kind are accepted and give a paragraph without text. A non-empty
        // value that is not a sequence makes the whole element be skipped.
        const bool usable = run_list != nullptr ? (ZtArrayIsEmpty(run_list) || ZtArrayIsSequence(run_list) != 0)
                                                : IsEmptyValue(runs);
        if (!usable) continue;
        ZtParagraph* paragraph = NewParagraph(state);
        if (paragraph == nullptr) return false;
        ZtArrayRef style = AsArray(Fetch(element, "style"));
        // The style has to be in place before the runs are read: a line feed inside a run copies
        // the attributes of the current paragraph to the next one.
        if (style != nullptr && !paragraph->ImportStyleArray(state.context, style)) return false;
        ZtStringRef metadata = nullptr;
        if (!FetchString(state, element, "metadata", metadata)) return false;
        if (metadata != nullptr) {
            ZtValueRef unique = nullptr;
            bool interned = ZtValueInter(metadata, unique);
            ZtValueRelease(metadata);
            if (!interned) return false;
            paragraph->SetMetadata(unique);
            ZtValueRelease(unique);
        }
        // run_list is null when "runs" was an empty value other than an array; the loop then does
        // nothing.
        for (uint32_t r = 1; run_list != nullptr && r <= ZtArrayGetCount(run_list); r++) {
            ZtValueRef run = nullptr;
            if (!ZtArrayFetchValueAtIndex(run_list, r, run) || AsArray(run) == nullptr) continue;
            if (!ImportRun(state, AsArray(run))) return false;
        }
        // Keeps a bare run that follows from being added to this finished paragraph.
        pending = true;
    }
    return true;
}

// For a failed import, where the partly built ring has no other owner. Remove has to null the
// pointer with the last paragraph for the loop to end.
void DeleteParagraphs(ZtParagraph*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

} // namespace

// The paragraph style keys of a "style" array, in their reading order.
bool ZtParagraph::ImportStyleArray(ZtExecContext& context, ZtArrayRef array)
{
    // Only lends the context to the Fetch helpers; its ring stays null here.
    ImportState state{context};
    ZtFieldParagraphStyle style = {};
    bool present = false, on = false;
    uint32_t index = 0;
    int32_t number = 0;
    if (!FetchName(state, array, "textAlign", kAlignNames, 4, present, index)) return false;
    if (present) {
        style.presence |= kZtParagraphStyleTextAlign;
        style.SetTextAlign(index);
    }
    uint32_t list_style = 0, list_depth = 1;
    if (!FetchName(state, array, "listStyle", kListStyleNames, 10, present, index)) return false;
    if (present) list_style = index;
    if (!FetchInt(state, array, "listDepth", present, number)) return false;
    // A depth outside 1 to 16 is ignored and not clamped, so 20 leaves the depth at 1. Without a
    // list style the depth has no effect.
    if (present && number >= 1 && number <= 16) list_depth = uint32_t(number);
    if (list_style != 0) {
        style.presence |= kZtParagraphStyleList;
        style.SetList(list_style, list_depth);
    }
    struct Number
    {
        const char* key;
        uint32_t bit;
        int32_t low, high;
    };
    // The limits are those applied before narrowing to 16 bits. Indents may be negative, spacing
    // may not: a "spaceAbove" of -5 becomes 0.
    const Number kNumbers[] = {
        {"listIndent", kZtParagraphStyleListIndent, -32768, 32767},
        {"firstIndent", kZtParagraphStyleFirstIndent, -32768, 32767},
        {"leftIndent", kZtParagraphStyleLeftIndent, -32768, 32767},
        {"rightIndent", kZtParagraphStyleRightIndent, -32768, 32767},
        {"spaceAbove", kZtParagraphStyleSpaceAbove, 0, 32767},
        {"spaceBelow", kZtParagraphStyleSpaceBelow, 0, 32767},
    };
    for (const Number& n : kNumbers) {
        if (!FetchInt(state, array, n.key, present, number)) return false;
        if (!present) continue;
        number = std::clamp(number, n.low, n.high);
        style.presence |= n.bit;
        switch (n.bit) {
        case kZtParagraphStyleListIndent:
            // The field is unsigned, so a negative indent keeps its 16-bit pattern: -10 is stored
            // as 65526.
            style.list_indent = uint16_t(number);
            break;
        case kZtParagraphStyleFirstIndent:
            style.first_indent = int16_t(number);
            break;
        case kZtParagraphStyleLeftIndent:
            style.left_indent = int16_t(number);
            break;
        case kZtParagraphStyleRightIndent:
            style.right_indent = int16_t(number);
            break;
        case kZtParagraphStyleSpaceAbove:
            style.space_above = int16_t(number);
            break;
        // Stands for "spaceBelow", the one row without a case. A row added to the table needs its
        // own case, or its number would land in space_below.
        default:
            style.space_below = int16_t(number);
            break;
        }
    }
    ZtStringRef tab_text = nullptr;
    if (!FetchString(state, array, "tabStops", tab_text)) return false;
    // Filled by the tab parser and owned by this method; the style only points at it.
    uint16_t* tabs = nullptr;
    uint16_t tab_count = 0;
    // A bad list is reported and the paragraph goes on without tabs.
    bool ok = tab_text == nullptr || ZtFieldParseTabList(state.context, false, tab_text, tabs, tab_count) ||
              !ZtErrorIsPending();
    ZtValueRelease(tab_text);
    if (!ok) return false;
    if (tab_count != 0) {
        style.presence |= kZtParagraphStyleTabStops;
        style.tabs = tabs;
        style.tab_count = tab_count;
    }
    uint32_t packed = 0;
    // With the tab array held, failures now go through ok instead of returning, so that the
    // release at the end is reached.
    ok = FetchColor(state, array, "backgroundColor", present, packed);
    if (ok && present) {
        style.presence |= kZtParagraphStyleBackgroundColor;
        style.background_color = packed;
    }
    ok = ok && FetchInt(state, array, "borderWidth", present, number);
    if (ok && present) {
        style.presence |= kZtParagraphStyleBorderWidth;
        style.border_width = uint8_t(number);
    }
    ok = ok && FetchColor(state, array, "borderColor", present, packed);
    if (ok && present) {
        style.presence |= kZtParagraphStyleBorderColor;
        style.border_color = packed;
    }
    struct Switch
    {
        const char* key;
        uint32_t bit;
        uint8_t grid;
    };
    const Switch kSwitches[] = {
        {"hGrid", kZtParagraphStyleHGrid, kZtParagraphGridHGrid},
        {"vGrid", kZtParagraphStyleVGrid, kZtParagraphGridVGrid},
        {"dontWrap", kZtParagraphStyleDontWrap, kZtParagraphGridDontWrap},
    };
    // The presence bit is set for false as well as for true, so a switch turned off stays distinct
    // from one not given: "hGrid" false sets its presence bit and clears its grid bit.
    for (const Switch& s : kSwitches) {
        ok = ok && FetchBool(state, array, s.key, present, on);
        if (!ok || !present) continue;
        style.presence |= s.bit;
        style.grid = on ? (style.grid | s.grid) : (style.grid & ~s.grid);
    }
    ok = ok && FetchInt(state, array, "padding", present, number);
    if (ok && present) {
        style.presence |= kZtParagraphStylePadding;
        style.padding = uint8_t(number);
    }
    ok = ok && FetchInt(state, array, "listIndex", present, number);
    if (ok && present) {
        style.presence |= kZtParagraphStyleListIndex;
        // Clamped to what the field holds: -3 becomes 0 and 70000 becomes 65535.
        style.list_index = uint16_t(std::clamp(number, 0, 65535));
    }
    ok = ok && ImportStyle(style);
    // Freed only after ImportStyle, which reads the tabs through the style's pointer.
    if (tabs != nullptr) ZtMemoryDeleteArray(tabs);
    return ok;
}

bool ZtField::ExportStyledTextFromParagraphs(ZtParagraph* ring, uint32_t start, uint32_t finish, bool formatted,
                                             bool effective, ZtArrayRef& r_array)
{
    r_array = nullptr;
    ExportState state;
    state.effective = effective;
    if (!ZtArrayCreateMutable(state.result)) return false;
    uint32_t flags = kZtFieldExportParagraphs | kZtFieldExportRuns | kZtFieldExportParagraphStyles |
                     kZtFieldExportCharacterStyles | (effective ? uint32_t(kZtFieldExportEffective) : 0u) |
                     (formatted ? uint32_t(kZtFieldExportFormatted) : 0u);
    // The state lives on this stack frame and is passed as the untyped context that ExportEvent
    // casts back, so the two types must stay the same.
    bool ok = ExportWalk(flags, ring, start, finish, ExportEvent, &state);
    // After a complete walk these are null, as each paragraph's end clears them. After a broken
    // one they hold whatever was still being built.
    for (ZtArrayRef array : {state.run, state.run_list, state.paragraph})
        ZtValueRelease(array);
    if (!ok || !ZtArrayCopyAndRelease(state.result, r_array)) {
        // The walk worked and only the copy failed: the result was given up to that call, so it is
        // not released here. After a failed walk the call was never made and the release below is
        // needed.
        if (ok) return false;
        ZtValueRelease(state.result);
        return false;
    }
    return true;
}

bool ZtField::ExportStyledText(ZtExecContext&, uint32_t card_id, uint32_t start, uint32_t finish, bool formatted,
                               bool effective, ZtArrayRef& r_array)
{
    // Shared text is looked up under card 0, whichever card the caller names.
    uint32_t card = (GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    return ExportStyledTextFromParagraphs(GetParagraphsForCard(card), start, finish, formatted, effective, r_array);
}

bool ZtField::ImportStyledText(ZtExecContext& context, ZtArrayRef array, ZtParagraph*& r_ring)
{
    r_ring = nullptr;
    // Null or an array that is not a sequence succeeds with an empty ring, unless an error is
    // already pending.
    if (array == nullptr || ZtArrayIsSequence(array) == 0) return !ZtErrorIsPending();
    ImportState state{context};
    // A look-up that runs out of memory reads as a missing key: the pending error tells.
    if (!ImportList(state, array, true) || ZtErrorIsPending()) {
        // r_ring is still null here, so the caller never sees a partly built ring.
        DeleteParagraphs(state.ring);
        return false;
    }
    for (ZtParagraph* paragraph = state.ring; paragraph != nullptr;) {
        // Left until the whole list is read, because runs may be added to the last paragraph up to
        // then. The walk starts at the head, so the test for the head comes after the step;
        // testing first would end it at once.
        paragraph->CompactBlocks();
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == state.ring) break;
    }
    // From here the caller owns the ring.
    r_ring = state.ring;
    return true;
}

void ZtField::SetStyledTextOfRange(ZtExecContext& context, uint32_t card_id, uint32_t start, uint32_t finish,
                                   ZtArrayRef styled)
{
    // The same card rule as in ExportStyledText, so text is put back where it is read from.
    const uint32_t card = (GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    // On just while the text is replaced, and cleared again below whether or not that worked.
    SetState(kZtFieldStateTakingStyledText, true);
    ZtParagraph* ring = nullptr;
    // An array that yields no paragraph leaves the range empty.
    const bool ok =
        ImportStyledText(context, styled, ring) && SetParagraphsRange(ring, card, start, finish, false);
    SetState(kZtFieldStateTakingStyledText, false);
    // The method returns nothing, so the status is the only sign of failure. When the import
    // itself fails, SetParagraphsRange is not called and the range keeps its text.
    if (!ok) context.SetStatus(kZtExecStatusError);
}

void ZtField::SetStyledText(ZtExecContext& context, uint32_t card_id, ZtArrayRef styled)
{
    // The same constant for both bounds asks for the whole text instead of a range of positions.
    SetStyledTextOfRange(context, card_id, kZtFieldWholeText, kZtFieldWholeText, styled);
}
