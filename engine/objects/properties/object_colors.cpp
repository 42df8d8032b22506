// The colour, pixel and pattern properties of objects: one colour or pattern per slot, inherited
// along the owner chain, and the "colors" and "patterns" lists of all eight slots.

#include <vector>

#include "engine/core/number_reader.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/named_color.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

enum : uint32_t
{
    // The code SetColorList throws when a line cannot be parsed as a colour. A colour that parses
    // but cannot be stored sets the plain error status instead.
    kErrorBadColor = 415,
    // Pixel property ids run in slot order from here, so id minus this value is the slot: 231 is
    // slot 2, hilite. The setters below add the slot and SetPixelProperty takes it off again, so
    // both must use the same base.
    kFirstPixelProperty = 229,
    kPatternIdOffset = 136,
    kPatternIdMappedLimit = 300,
};

// Packs the high byte of each 16-bit channel as 0xRRGGBB and drops the low byte. Red 65535, green
// 0x8000 and blue 0 give 0xFF8000.
uint32_t PixelOf(const ZtColor& color)
{
    return (uint32_t(color.red >> 8) << 16) | (uint32_t(color.green >> 8) << 8) | uint32_t(color.blue >> 8);
}

// Low ids are shifted up before they are stored, and ReadPatternId shifts them back: 5 is stored
// as 141 and reads as 5 again. Code that takes the stored id straight from GetPattern sees the
// shifted number.
uint32_t StoredPatternId(uint32_t id)
{
    return id < kPatternIdOffset ? id + kPatternIdOffset : id;
}

uint32_t ReadPatternId(uint32_t stored)
{
    return stored > kPatternIdOffset && stored < kPatternIdMappedLimit ? stored - kPatternIdOffset : stored;
}

// The colour the chain gives a slot when no object sets it: black, white for back and hilite.
ZtNamedColor DefaultColor(uint32_t slot)
{
    bool white = slot == kZtColorSlotBack || slot == kZtColorSlotHilite;
    // Channels are 16 bits wide, so 65535 is full intensity. The name is retained because whoever
    // receives the colour releases it.
    uint16_t level = white ? 65535 : 0;
    return ZtNamedColor{ZtRetain(ZtNameGetString(white ? ZtNAME("white") : ZtNAME("black"))), level, level, level};
}

// The lines of a text: a text that ends with a line feed has a last, empty line.
bool SplitLines(ZtStringRef text, std::vector<ZtStringRef>& r_lines)
{
    uint32_t length = ZtStringGetLength(text);
    uint32_t start = 0;
    // The loop runs one step past the last character, so the end of the text closes a line just as
    // a line feed does. "a\nb" gives "a" and "b", and an empty text gives one empty line.
    for (uint32_t i = 0; i <= length; i++) {
        if (i < length && ZtStringGetCharAtIndex(text, i) != '\n') continue;
        ZtStringRef line = nullptr;
        // On failure the lines copied so far stay in r_lines, each holding a reference, so the
        // caller has to run ReleaseLines on this path too.
        if (!ZtStringCopySubstring(text, ZtRange{start, i - start}, line)) return false;
        r_lines.push_back(line);
        start = i + 1;
    }
    return true;
}

void ReleaseLines(std::vector<ZtStringRef>& x_lines)
{
    for (ZtStringRef line : x_lines) ZtValueRelease(line);
    x_lines.clear();
}

// A colour's text: its name, else its channels.
bool AppendColorText(ZtStringRef text, const ZtNamedColor& color)
{
    // A null name marks a colour known only by its channels, which are written as 8-bit values:
    // 65535, 0, 0 becomes "255,0,0". Callers sort out the empty name, which means no colour,
    // before they get here.
    if (color.name != nullptr) return ZtStringAppend(text, color.name);
    return ZtStringAppendFormat(text, "%u,%u,%u", unsigned(color.red >> 8), unsigned(color.green >> 8),
                                unsigned(color.blue >> 8));
}

} // namespace

// The setters call this last, when the new value is stored. The type test has to come before the
// cast, since only objects from the group type upwards are treated as controls here; a closed
// object has nothing to redraw.
void ZtObject::RedrawStep()
{
    if (m_open_count == 0 || GetType() < kZtChunkTypeGroup) return;
    static_cast<ZtControl*>(this)->LayerRedrawAll();
}

// ---- Pixels.

void ZtObject::GetPixelProperty(ZtExecContext&, uint32_t slot, uint32_t*& x_pixel)
{
    // Asks this object alone and does not follow the owner chain. An unset slot reads as 0, the
    // same number as black, so the result cannot tell the two apart.
    ZtColor color;
    *x_pixel = GetColor(slot, color) ? PixelOf(color) : 0;
}

// Takes the inherited colour from GetColorProperty, which falls back to a default, so there is a
// pixel for a slot that no object in the chain sets. The name comes back retained and is of no use
// here, hence the release.
void ZtObject::GetEffectivePixelProperty(ZtExecContext& context, uint32_t slot, uint32_t& r_pixel)
{
    ZtNamedColor color = {nullptr, 0, 0, 0};
    GetColorProperty(context, slot, true, &color);
    r_pixel = PixelOf(ZtColor{color.red, color.green, color.blue});
    ZtValueRelease(color.name);
}

void ZtObject::SetPixelProperty(ZtExecContext& context, uint32_t property, uint32_t pixel)
{
    uint32_t slot = property - kFirstPixelProperty;
    // Takes the bytes from 0xRRGGBB, the layout PixelOf writes; bits above the low 24 are cut off
    // by the casts. The colour is stored with a null name, so the colour list shows it as channel
    // numbers.
    ZtColor color = ZtColorFromBytes(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
    if (!SetColor(slot, color, nullptr)) context.SetStatus(kZtExecStatusError);
}

// Defines one pixel setter for each slot. A null pixel returns at once, with neither a change nor
// a redraw. The slot numbers in the uses below must match the kZtColorSlot order that the lists
// and DefaultColor rely on.
#define ZT_PIXEL_SETTER(Name, slot)                                                                          \
    void ZtObject::Set##Name##Pixel(ZtExecContext& context, const uint32_t* pixel)                           \
    {                                                                                                        \
        if (pixel == nullptr) return;                                                                        \
        SetPixelProperty(context, kFirstPixelProperty + (slot), *pixel);                                     \
        RedrawStep();                                                                                        \
    }
ZT_PIXEL_SETTER(Fore, 0)
ZT_PIXEL_SETTER(Back, 1)
ZT_PIXEL_SETTER(Hilite, 2)
ZT_PIXEL_SETTER(Border, 3)
ZT_PIXEL_SETTER(Top, 4)
ZT_PIXEL_SETTER(Bottom, 5)
ZT_PIXEL_SETTER(Shadow, 6)
ZT_PIXEL_SETTER(Focus, 7)
#undef ZT_PIXEL_SETTER

// ---- Colours.

void ZtObject::GetColorProperty(ZtExecContext&, uint32_t slot, bool effective, void* r_color)
{
    // The result is passed untyped and must point to a ZtNamedColor. Its old content is
    // overwritten without a release, so callers hand in one that owns no name.
    ZtNamedColor& result = *static_cast<ZtNamedColor*>(r_color);
    // One loop serves both forms: without the effective flag the next object is null, so only this
    // object is asked. With it the nearest owner that sets the slot wins.
    for (const ZtObject* object = this; object != nullptr; object = effective ? object->m_owner : nullptr) {
        ZtColor color;
        ZtStringRef name = nullptr;
        if (object->GetColor(slot, color, &name)) {
            // GetColor lends the name, so it is retained for the caller, who releases it. A null
            // name stays null and means a colour without a name; it must not be confused with the
            // empty name, which means that no colour is set.
            result = ZtNamedColor{name != nullptr ? ZtRetain(name) : nullptr, color.red, color.green, color.blue};
            return;
        }
    }
    // There is no native theme to ask, so the fixed defaults end the chain.
    if (effective)
        result = DefaultColor(slot);
    else
        result = ZtNamedColor{ZtRetain(kZtEmptyString), 0, 0, 0};
}

void ZtObject::SetColorProperty(ZtExecContext& context, uint32_t slot, const void* value)
{
    const ZtNamedColor& color = *static_cast<const ZtNamedColor*>(value);
    // The empty name is what the plain getter reports for an unset slot, so writing a value back
    // that was read from such a slot clears it again. A null name goes on and stores the channels.
    if (color.name != nullptr && ZtStringIsEmpty(color.name)) {
        RemoveColor(slot);
        return;
    }
    if (!SetColor(slot, ZtColor{color.red, color.green, color.blue}, color.name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // A slot shows either a colour or a pattern, so a stored colour drives the pattern out. This
    // waits until SetColor has succeeded, so that a failure does not cost the slot its pattern.
    RemovePattern(slot);
}

#define ZT_COLOR_SETTER(Name, slot)                                                                          \
    void ZtObject::Set##Name##Color(ZtExecContext& context, void* color)                                     \
    {                                                                                                        \
        SetColorProperty(context, slot, color);                                                              \
        RedrawStep();                                                                                        \
    }
ZT_COLOR_SETTER(Fore, 0)
ZT_COLOR_SETTER(Back, 1)
ZT_COLOR_SETTER(Hilite, 2)
ZT_COLOR_SETTER(Border, 3)
ZT_COLOR_SETTER(Top, 4)
ZT_COLOR_SETTER(Bottom, 5)
ZT_COLOR_SETTER(Shadow, 6)
ZT_COLOR_SETTER(Focus, 7)
#undef ZT_COLOR_SETTER

// ---- Patterns.

void ZtObject::GetPatternProperty(ZtExecContext&, uint32_t slot, bool effective, uint32_t*& x_pattern)
{
    // Walks the owners in the same way as GetColorProperty, but no default ends the chain.
    for (const ZtObject* object = this; object != nullptr; object = effective ? object->m_owner : nullptr) {
        uint32_t stored;
        if (object->GetPattern(slot, stored)) {
            *x_pattern = ReadPatternId(stored);
            return;
        }
    }
    // Clearing the caller's pointer is how "no pattern" is reported. When a pattern is found, the
    // id is written through that pointer instead, so it has to point to storage on entry.
    x_pattern = nullptr;
}

void ZtObject::SetPatternProperty(ZtExecContext& context, uint32_t slot, const uint32_t* pattern)
{
    // Null clears the pattern and leaves the slot's colour alone.
    if (pattern == nullptr) {
        RemovePattern(slot);
        return;
    }
    // The image of the old id is let go; drawing resolves the new one.
    SetPatternImage(slot, nullptr);
    if (!SetPattern(slot, StoredPatternId(*pattern))) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The counterpart of the RemovePattern call in SetColorProperty: the pattern takes the place
    // of the colour, but only once it has been stored.
    RemoveColor(slot);
}

#define ZT_PATTERN_SETTER(Name, slot)                                                                        \
    void ZtObject::Set##Name##Pattern(ZtExecContext& context, const uint32_t* pattern)                       \
    {                                                                                                        \
        SetPatternProperty(context, slot, pattern);                                                          \
        RedrawStep();                                                                                        \
    }
ZT_PATTERN_SETTER(Fore, 0)
ZT_PATTERN_SETTER(Back, 1)
ZT_PATTERN_SETTER(Hilite, 2)
ZT_PATTERN_SETTER(Border, 3)
ZT_PATTERN_SETTER(Top, 4)
ZT_PATTERN_SETTER(Bottom, 5)
ZT_PATTERN_SETTER(Shadow, 6)
ZT_PATTERN_SETTER(Focus, 7)
#undef ZT_PATTERN_SETTER

void ZtObject::GetEmptyPattern(ZtExecContext&, uint32_t*& x_pattern)
{
    x_pattern = nullptr;
}

void ZtObject::GetNothing(ZtExecContext&, ZtValueRef& r_value)
{
    // The caller gets a reference of its own to the empty string, as with other value getters, and
    // may release it like any result.
    r_value = ZtRetain(kZtEmptyString);
}

void ZtObject::SetNothing(ZtExecContext&, ZtValueRef) {}

// ---- The lists.

namespace {

void BuildColorList(ZtExecContext& context, ZtObject* object, bool effective, ZtStringRef& r_colors)
{
    r_colors = nullptr;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool built = true;
    for (uint32_t slot = 0; built && slot < kZtColorSlotCount; slot++) {
        // Separators go before each slot but the first, so eight slots give seven line feeds and
        // the line number matches the slot even where lines are empty.
        if (slot != 0) built = ZtStringAppendChar(text, '\n');
        ZtNamedColor color = {nullptr, 0, 0, 0};
        object->GetColorProperty(context, slot, effective, &color);
        // An empty name means the slot has no colour of its own and leaves its line empty. This
        // happens only in the plain form, since the effective one falls back to black or white.
        bool has_color = color.name == nullptr || !ZtStringIsEmpty(color.name);
        if (built && has_color) built = AppendColorText(text, color);
        // Released on each pass, even when an append has failed, because GetColorProperty has
        // handed over a reference by then.
        ZtValueRelease(color.name);
    }
    // ZtStringCopyAndRelease takes the buffer over only when it succeeds. If it fails, or if an
    // append failed before it, the buffer still belongs to this function and is released here.
    if (!built || !ZtStringCopyAndRelease(text, r_colors)) {
        ZtValueRelease(text);
        r_colors = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void BuildPatternList(ZtExecContext& context, ZtObject* object, bool effective, ZtStringRef& r_patterns)
{
    r_patterns = nullptr;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateMutable(0, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool built = true;
    for (uint32_t slot = 0; built && slot < kZtColorSlotCount; slot++) {
        if (slot != 0) built = ZtStringAppendChar(text, '\n');
        uint32_t id = 0;
        // GetPatternProperty either writes the id through this pointer or sets the pointer to
        // null, so the pointer and not the id tells whether the slot has a pattern.
        uint32_t* pattern = &id;
        object->GetPatternProperty(context, slot, effective, pattern);
        if (built && pattern != nullptr) built = ZtStringAppendFormat(text, "%u", unsigned(id));
    }
    if (!built || !ZtStringCopyAndRelease(text, r_patterns)) {
        ZtValueRelease(text);
        r_patterns = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

} // namespace

void ZtObject::GetColors(ZtExecContext& context, ZtStringRef& r_colors)
{
    BuildColorList(context, this, false, r_colors);
}

void ZtObject::GetEffectiveColors(ZtExecContext& context, ZtStringRef& r_colors)
{
    BuildColorList(context, this, true, r_colors);
}

void ZtObject::GetPatterns(ZtExecContext& context, ZtStringRef& r_patterns)
{
    BuildPatternList(context, this, false, r_patterns);
}

void ZtObject::GetEffectivePatterns(ZtExecContext& context, ZtStringRef& r_patterns)
{
    BuildPatternList(context, this, true, r_patterns);
}

void ZtObject::SetColorList(ZtExecContext& context, ZtStringRef colors)
{
    std::vector<ZtStringRef> lines;
    if (!SplitLines(colors, lines)) {
        ReleaseLines(lines);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool failed = false;
    // Stops at the shorter of the list and the slots: slots without a line keep what they have,
    // and lines past the eighth are ignored. "red\n\nblue" sets slot 0, clears slot 1, sets slot 2
    // and leaves the others.
    for (uint32_t slot = 0; slot < kZtColorSlotCount && slot < lines.size(); slot++) {
        if (ZtStringIsEmpty(lines[slot])) {
            RemoveColor(slot);
            continue;
        }
        // Once a line fails, later colours are not applied; later empty lines still clear.
        if (failed) continue;
        ZtColor color;
        ZtStringRef name = nullptr;
        if (!ZtScreen::ParseColorWithName(lines[slot], color, &name)) {
            ZtValueRelease(name);
            context.Throw(kErrorBadColor);
            failed = true;
            continue;
        }
        bool stored = SetColor(slot, color, name);
        // The name from the parser belongs to this loop and is released whether or not SetColor
        // succeeded.
        ZtValueRelease(name);
        if (!stored) {
            context.SetStatus(kZtExecStatusError);
            failed = true;
            continue;
        }
        RemovePattern(slot);
    }
    ReleaseLines(lines);
    if (!failed) RedrawStep();
}

void ZtObject::SetPatternList(ZtExecContext& context, ZtStringRef patterns)
{
    std::vector<ZtStringRef> lines;
    if (!SplitLines(patterns, lines)) {
        ReleaseLines(lines);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool last_read = true;
    for (uint32_t slot = 0; slot < kZtColorSlotCount && slot < lines.size(); slot++) {
        // An empty line leaves the slot as it is, unlike in SetColorList, where it clears the
        // colour.
        if (ZtStringIsEmpty(lines[slot])) continue;
        uint32_t id;
        last_read = ZtUtilStringToUInt32(lines[slot], id);
        // Goes through the single setter, so the id is mapped, the old image is dropped and the
        // slot's colour is removed, just as when one pattern is set.
        if (last_read) SetPatternProperty(context, slot, &id);
    }
    ReleaseLines(lines);
    if (!last_read) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    RedrawStep();
}
