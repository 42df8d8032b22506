// Object colours, patterns and fonts as drawing sees them: what an object sets itself, what it takes
// from its owners up to the dispatcher, the fixed defaults at the top of the chain, the fill of a
// drawing context from a colour slot, and the small drawing operations every object shares.

#include <bit>
#include <cstring>
#include <utility>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/font_table.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/properties/property_table.h"
#include "engine/platform/windows/platform_font.h"
#include "engine/platform/windows/theme.h"
#include "engine/script/keyword_tables.h"

// Resolves a colour slot or a font for one object by trying its own setting first, then its owners
// through m_owner, then a default. Set colours and patterns are kept packed, with m_color_set
// telling which slots are filled and so where each one sits. SetForeground turns the answer of
// GetColorOrPattern into the fill of a context, and the shadow, border and outline routines call
// it before the shapes they draw. Font attributes go through GetFontAttrs, and ComputeFont turns
// them into a counted font reference cached in m_font. Code that changes m_font or a pattern image
// has to keep those references balanced.
ZtColor g_controlDrawingColors[7] = {
    {0x7070, 0x7070, 0x7070}, {0xCCCC, 0xCCCC, 0xFFFF}, {0x9999, 0x9999, 0xFFFF}, {0x6666, 0x6666, 0xCCCC},
    {0x3333, 0x3333, 0x9999}, {0, 0, 0x5555},           {0xE8E8, 0xE8E8, 0xE8E8},
};

namespace {

constexpr uint32_t kObjectFlagOpaque = 0x40;
constexpr uint16_t kDefaultTextSize = 14;

// Gives a slot's place in a packed array by counting the set bits below it. With bits 1011 and
// slot 3, the mask is 0111, the overlap 0011 and the index 2. The slot's own bit is not counted,
// so the result is the same before and after that slot is filled.
uint32_t SlotIndex(uint32_t bits, uint32_t slot)
{
    return uint32_t(std::popcount(bits & ((1u << slot) - 1)));
}

// Takes the pending error and releases it, for places that carry on with a fallback and must not
// leave an error for later code to find.
void DiscardPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// The slot that a derived drawing slot reads.
uint32_t BaseSlot(uint32_t slot)
{
    switch (slot) {
    case 8:
    case 10:
    case 13:
        return kZtColorSlotFore;
    case 9:
    case 11:
    case 14:
        return kZtColorSlotBack;
    case 12:
        return kZtColorSlotHilite;
    default:
        return slot;
    }
}

// A null object gives false, so callers that go on to use the pointer test it for null separately.
bool IsDispatcher(const ZtObject* object)
{
    return dynamic_cast<const ZtDispatcher*>(object) != nullptr;
}

// Hands back a reference, so the fallback must outlive the call; the callers pass the constants
// below.
const ZtColor& ScreenColor(const ZtColor ZtScreen::*member, const ZtColor& fallback)
{
    return g_screen != nullptr ? g_screen->*member : fallback;
}

constexpr ZtColor kBlack = {0, 0, 0};
constexpr ZtColor kWhite = {65535, 65535, 65535};
constexpr ZtColor kGray = {32896, 32896, 32896};
constexpr ZtColor kBackground = {49344, 49344, 49344};

// Keeps the high byte of each 16-bit channel as 0xRRGGBB: 49344 is 0xC0C0, so kBackground packs to
// 0xC0C0C0.
uint32_t Pack(const ZtColor& color)
{
    return (uint32_t(color.red >> 8) << 16) | (uint32_t(color.green >> 8) << 8) | uint32_t(color.blue >> 8);
}

// Channels that differ only in their low byte count as equal, for example 0xCC00 and 0xCCFF.
bool SameAt8Bits(const ZtColor& a, const ZtColor& b)
{
    return Pack(a) == Pack(b);
}

// The fixed colour of a base slot at the top of the chain.
ZtColor DefaultColor(uint32_t base, bool inverse, const ZtObject* asking)
{
    const ZtColor& black = ScreenColor(&ZtScreen::black, kBlack);
    const ZtColor& white = ScreenColor(&ZtScreen::white, kWhite);
    switch (base) {
    case kZtColorSlotFore:
    case kZtColorSlotBottom:
        return inverse ? white : black;
    case kZtColorSlotTop:
        return inverse ? black : white;
    case kZtColorSlotBack:
        return ScreenColor(&ZtScreen::background, kBackground);
    case kZtColorSlotHilite:
        // The asking object is the one the lookup began with, not the owner at the top, so a
        // button gets the accent colour even though the question is answered further up.
        return asking != nullptr && asking->GetType() == kZtChunkTypeButton ? g_accentColor : g_hiliteColor;
    case kZtColorSlotFocus: {
        const ZtColor* record = g_screen != nullptr ? g_screen->GetPlatformColorRecord() : nullptr;
        return record != nullptr ? record[3] : g_accentColor;
    }
    default:
        return black;
    }
}

// Top-left band of width `w` of the rectangle, or (mirrored) its bottom-right band.
void BandPolygon(const ZtRectangle& rect, int32_t w, bool bottom_right, ZtPoint r_points[6])
{
    // For a 10 by 6 rectangle at 0,0 and w = 2, the top-left band runs (0,0) (10,0) (10,2) (2,2)
    // (2,6) (0,6). The other band also covers the top-right and bottom-left corners, so whichever
    // is filled second shows there.
    int32_t left = rect.x, top = rect.y, right = rect.x + rect.width, bottom = rect.y + rect.height;
    auto at = [](int32_t x, int32_t y) { return ZtPoint{int16_t(x), int16_t(y)}; };
    if (!bottom_right) {
        r_points[0] = at(left, top);
        r_points[1] = at(right, top);
        r_points[2] = at(right, top + w);
        r_points[3] = at(left + w, top + w);
        r_points[4] = at(left + w, bottom);
        r_points[5] = at(left, bottom);
    } else {
        r_points[0] = at(right, bottom);
        r_points[1] = at(left, bottom);
        r_points[2] = at(left, bottom - w);
        r_points[3] = at(right - w, bottom - w);
        r_points[4] = at(right - w, top);
        r_points[5] = at(right, top);
    }
}

} // namespace

// ---- Storage in slot order.

bool ZtObject::GetColorIndex(uint32_t slot, uint32_t& r_index) const
{
    // For a valid slot the index is written even when the answer is false: it is then the place
    // where the colour would be inserted. An out-of-range slot leaves it untouched.
    if (slot >= kZtColorSlotCount) return false;
    r_index = SlotIndex(m_color_set & 0xff, slot);
    return (m_color_set & (1u << slot)) != 0;
}

// Pattern bits are the second byte of m_color_set, so slot 2 is bit 0x400, and patterns are
// counted apart from colours.
bool ZtObject::GetPatternIndex(uint32_t slot, uint32_t& r_index) const
{
    if (slot >= kZtColorSlotCount) return false;
    r_index = SlotIndex(m_color_set >> 8, slot);
    return (m_color_set & (0x100u << slot)) != 0;
}

// Fails if the slot already has a colour. The new entry starts black, and the index found before
// SetColor still holds afterwards because it counts lower slots only.
bool ZtObject::InsertColor(uint32_t slot, uint32_t& r_index)
{
    uint32_t index = 0;
    if (slot >= kZtColorSlotCount || GetColorIndex(slot, index)) return false;
    if (!SetColor(slot, kBlack, nullptr)) return false;
    r_index = index;
    return true;
}

// Removes the colour only if the index still matches the slot's present place; an index made stale
// by another insertion or removal does nothing.
void ZtObject::RemoveColor(uint32_t slot, uint32_t index)
{
    uint32_t at = 0;
    if (GetColorIndex(slot, at) && at == index) RemoveColor(slot);
}

// Works as InsertColor does, with pattern id 0 as the starting value.
bool ZtObject::InsertPattern(uint32_t slot, uint32_t& r_index)
{
    uint32_t index = 0;
    if (slot >= kZtColorSlotCount || GetPatternIndex(slot, index)) return false;
    if (!SetPattern(slot, 0)) return false;
    r_index = index;
    return true;
}

void ZtObject::RemovePattern(uint32_t slot, uint32_t index)
{
    uint32_t at = 0;
    if (GetPatternIndex(slot, at) && at == index) RemovePattern(slot);
}

namespace {

// Drops the object's reference to a pattern image and gives the use it took back to the engine's
// pattern list (an image that did not come from the list is only released).
void ReturnPatternImage(ZtPattern* pattern)
{
    if (pattern == nullptr) return;
    // FreePattern gets a copy of the pointer, so the release below still has the original whatever
    // that call does to its argument. The object's own reference is dropped last and keeps the
    // pattern alive until then.
    ZtPattern* use = pattern;
    if (g_patterns != nullptr) g_patterns->FreePattern(use);
    ZtPatternRelease(pattern);
}

} // namespace

void ZtObject::SetPatternImage(uint32_t slot, ZtPattern* pattern)
{
    if (slot >= kZtColorSlotCount) return;
    // The array is made only when the first image is stored, so clearing a slot on an object
    // without one costs nothing. If the allocation fails, the image is left unset and the error is
    // dropped.
    if (m_pattern_images == nullptr) {
        if (pattern == nullptr) return;
        void* block = nullptr;
        if (!ZtMemoryNew(sizeof(ZtPattern*) * kZtColorSlotCount, block)) {
            DiscardPendingError();
            return;
        }
        m_pattern_images = static_cast<ZtPattern**>(block);
    }
    // Retain comes before the old image is returned, because both may be the same pattern and
    // releasing first could destroy it. The slot is read as an old image even in a new block, so
    // the block must start zeroed.
    ZtPatternRetain(pattern);
    ReturnPatternImage(m_pattern_images[slot]);
    m_pattern_images[slot] = pattern;
}

// The pointer is lent without a new reference; it can go stale once the slot gets another image or
// the images are freed.
ZtPattern* ZtObject::GetPatternImage(uint32_t slot) const
{
    if (m_pattern_images == nullptr || slot >= kZtColorSlotCount) return nullptr;
    return m_pattern_images[slot];
}

void ZtObject::FreePatternImages()
{
    if (m_pattern_images == nullptr) return;
    for (uint32_t slot = 0; slot < kZtColorSlotCount; ++slot)
        ReturnPatternImage(m_pattern_images[slot]);
    ZtMemoryDelete(m_pattern_images);
    // Clearing the pointer makes a second call do nothing and lets SetPatternImage build a new
    // array.
    m_pattern_images = nullptr;
}

// ---- Lookup along the owners.

uint32_t ZtObject::GetEffectiveColorValue(uint32_t slot) const
{
    // The nearest object with its own colour in this slot wins. Patterns, the disabled state and
    // the theme play no part here, and the slot is not mapped to a base slot first.
    for (const ZtObject* object = this; object != nullptr && !IsDispatcher(object);
         object = object->m_owner) {
        ZtColor color;
        if (object->GetColor(slot, color)) return Pack(color);
    }
    switch (slot) {
    case kZtColorSlotBack:
        return Pack(ScreenColor(&ZtScreen::background, kBackground));
    case kZtColorSlotHilite:
        return Pack(g_hiliteColor);
    case kZtColorSlotFocus:
        return Pack(g_accentColor);
    default:
        // Zero is packed black.
        return 0;
    }
}

// True means r_color holds the answer; false means a pattern was found, and r_pattern may still be
// null if no image is stored for it. Within one object, its own colour comes before its pattern,
// and both come before the disabled grey.
bool ZtObject::GetColorOrPattern(uint32_t slot, bool inverse, bool use_theme, ZtColor& r_color,
                                 ZtPattern*& r_pattern, ZtPoint& r_origin, uint32_t depth, ZtObject* asking,
                                 bool selected)
{
    r_pattern = nullptr;
    uint32_t base = BaseSlot(slot);
    if (asking == nullptr) asking = this;
    if (GetColor(base, r_color)) return true;
    uint32_t pattern_id = 0;
    if (GetPattern(base, pattern_id)) {
        r_pattern = GetPatternImage(base);
        // The origin belongs to the object that sets the pattern, so an object inheriting it
        // continues its owner's tiling instead of starting its own.
        r_origin = GetType() == kZtChunkTypeStack ? ZtPoint{0, 0} : ZtPoint{m_rectangle.x, m_rectangle.y};
        return false;
    }
    // This runs before the owners are asked, so a disabled object turns grey even if an owner sets
    // a text colour. The same test in the recursive call greys the contents of a disabled owner.
    if (base == kZtColorSlotFore && (m_flags & kZtObjectFlagDisabled) != 0) {
        r_color = ScreenColor(&ZtScreen::gray, kGray);
        return true;
    }
    // A dispatcher counts as no owner, which ends the chain below it.
    ZtObject* owner = m_owner != nullptr && !IsDispatcher(m_owner) ? m_owner : nullptr;
    if (g_lookAndFeel != 2 && use_theme && (m_flags & kObjectFlagOpaque) != 0 &&
        (m_flags & kZtObjectFlagDisabled) == 0 && base == kZtColorSlotBack) {
        // The native theme gives no back colour on this host: an opaque themed object is white.
        r_color = ScreenColor(&ZtScreen::white, kWhite);
        return true;
    }
    if (owner != nullptr)
        return owner->GetColorOrPattern(slot, inverse, use_theme, r_color, r_pattern, r_origin, depth + 1,
                                        asking, selected);
    // At the top of the chain the native theme answers first; without it the fixed defaults.
    if (use_theme && ThemeColor(slot, selected, asking, r_color)) return true;
    // The theme was asked with the full slot, so it could tell derived slots apart; the fixed
    // defaults know base slots only.
    r_color = DefaultColor(base, inverse, asking);
    return true;
}

// A false result leaves the caller to use DefaultColor.
bool ZtObject::ThemeColor(uint32_t slot, bool selected, const ZtObject* asking, ZtColor& r_color)
{
    // The back and hilite slots keep the engine's defaults: a bordered field fills its background
    // with the plain hilite slot, which would otherwise take the selection's colour, and cards would
    // take the button face. Selection bands and selected text use the derived slots.
    if (g_theme == nullptr || !g_theme->IsLoaded() || asking == nullptr || slot == kZtColorSlotBack ||
        slot == kZtColorSlotHilite)
        return false;
    // The colour property each slot asks the theme for; the selected-text slots ask for the text
    // colour in the selected state.
    static const uint32_t kProperties[] = {237, 238, 239, 240, 241, 242, 243, 244,
                                           237, 238, 237, 237, 239, 237, 237};
    if (slot >= sizeof kProperties / sizeof kProperties[0]) return false;
    ZtThemePropertyMapping mapping{};
    // A mapping of another kind than colour is refused too, since the call below is meant to fill
    // in a colour.
    if (!asking->MapThemeProperty(kProperties[slot], mapping) || mapping.kind != kZtThemePropertyKindColor)
        return false;
    // Slots 8 and 10 both ask for property 237; only the highlight state added here for slot 10
    // sets them apart.
    if (selected || slot == 10 || slot == 11 || slot == 14) mapping.state |= kZtThemeStateHighlight;
    return ZtWindowsThemeMapWidget(mapping.theme_class, mapping.part, mapping.state, mapping.property, r_color);
}

void ZtObject::SetForeground(ZtDrawingContext* context, uint32_t slot, bool selected, bool inverse,
                             bool use_theme)
{
    // A selected background is drawn with the hilite slot, and the top and bottom edge slots trade
    // places so that the shading turns over.
    if (selected) {
        if (slot == kZtColorSlotBack || slot == 14)
            slot = kZtColorSlotHilite;
        else if (slot == kZtColorSlotTop)
            slot = kZtColorSlotBottom;
        else if (slot == kZtColorSlotBottom)
            slot = kZtColorSlotTop;
        // The swap above stands for the selection, so the lookup goes on as an unselected one.
        // Slots 10 and 11 still get the highlight state, because ThemeColor goes by their number.
        selected = false;
    }
    ZtColor color = {0, 0, 0};
    ZtPattern* pattern = nullptr;
    ZtPoint origin = {0, 0};
    if (GetColorOrPattern(slot, inverse, use_theme, color, pattern, origin, 0, this, selected)) {
        // Slots that read the back colour are left out: they would be compared with themselves and
        // come out inverted.
        if (context->GetDepth() == 1 && BaseSlot(slot) != kZtColorSlotBack) {
            // On a 1-bit context a colour equal to its background would vanish: draw its inverse.
            uint32_t back_slot =
                IsHighlighted() && (m_flags & kObjectFlagOpaque) != 0 ? kZtColorSlotHilite : kZtColorSlotBack;
            ZtColor back = {0, 0, 0};
            ZtPattern* back_pattern = nullptr;
            ZtPoint back_origin = {0, 0};
            // The test applies only if the background resolves to a colour; with a pattern behind,
            // the colour is kept. Black on black, for example, compares equal and becomes 65535 in
            // each channel.
            if (GetColorOrPattern(back_slot, inverse, use_theme, back, back_pattern, back_origin, 0, this,
                                  false) &&
                SameAt8Bits(color, back))
                color = ZtColor{uint16_t(~color.red), uint16_t(~color.green), uint16_t(~color.blue)};
        }
        context->SetForeground(&color);
        // Sets the solid style again because an earlier call may have left a pattern in the
        // context.
        context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
        return;
    }
    if (pattern != nullptr) {
        // A control in a layer of its own keeps the pattern fixed to itself.
        for (ZtObject* object = this; object != nullptr; object = object->m_owner) {
            // The type test must come before the cast, since only objects past this type are
            // treated as controls. The walk goes outwards, so the innermost control with a layer
            // mode decides the origin.
            if (object->GetType() <= kZtChunkTypeMarked) continue;
            if (static_cast<ZtControl*>(object)->GetLayerMode() != 0) {
                origin = ZtPoint{object->m_rectangle.x, object->m_rectangle.y};
                break;
            }
        }
        context->SetFillStyle(kZtFillStylePattern, pattern, origin.x, origin.y);
        return;
    }
    // Reached when a pattern is set but has no image to draw with.
    context->SetFillStyle(kZtFillStyleStippled, nullptr, 0, 0);
}

void ZtObject::UpdatePlatformColors()
{
    const ZtColor* record = g_screen != nullptr ? g_screen->GetPlatformColorRecord() : nullptr;
    if (record == nullptr) return;
    // Entries 1 to 5 of the drawing colours come from these record entries, so entry 5 takes
    // record 6. Entries 0 and 6 keep their fixed values.
    static const uint32_t kFrom[] = {1, 2, 3, 4, 6};
    for (uint32_t i = 0; i < 5; ++i)
        g_controlDrawingColors[i + 1] = record[kFrom[i]];
}

// ---- Pattern records.

bool ZtPatternIsOpaque(ZtPattern* pattern)
{
    // A pattern with only a source image gives false, so false means not known to be opaque.
    return pattern != nullptr && pattern->fixed_image != nullptr && ZtGImageIsOpaque(pattern->fixed_image);
}

ZtGAffineTransform ZtPatternGetTransform(ZtPattern* pattern)
{
    // A null pattern gives the identity transform, which callers can apply without a test of their
    // own.
    return pattern != nullptr ? pattern->transform : ZtGAffineTransform{1, 0, 0, 1, 0, 0};
}

ZtImageRep* ZtPatternGetImageRep(ZtPattern* pattern)
{
    return pattern != nullptr ? pattern->source : nullptr;
}

bool ZtPatternGetOption(ZtPattern* pattern, uint32_t& r_option)
{
    if (pattern == nullptr) return false;
    r_option = pattern->filter;
    return true;
}

bool ZtPatternGetDeviceSize(ZtPattern* pattern, uint32_t& r_width, uint32_t& r_height)
{
    if (pattern == nullptr) return false;
    uint32_t width = 0, height = 0;
    // The fixed image takes precedence; the source is asked for its size only when there is none.
    // On failure the outputs stay unchanged.
    if (pattern->fixed_image != nullptr) {
        width = ZtGImageGetWidth(pattern->fixed_image);
        height = ZtGImageGetHeight(pattern->fixed_image);
    } else if (pattern->source == nullptr || !ZtImageRepGetGeometry(pattern->source, width, height)) {
        return false;
    }
    const ZtGAffineTransform& t = pattern->transform;
    // The size is the extent of the image's corners mapped through the transform, rounded up.
    float corners[4][2] = {{0, 0}, {float(width), 0}, {0, float(height)}, {float(width), float(height)}};
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    // The translation is left out because it moves all corners alike. With a quarter turn (a = 0,
    // b = 1, c = -1, d = 0), a 10 by 20 image spans x from -20 to 0 and y from 0 to 10, giving 20
    // by 10.
    for (int i = 0; i < 4; ++i) {
        float x = t.a * corners[i][0] + t.c * corners[i][1];
        float y = t.b * corners[i][0] + t.d * corners[i][1];
        // The first corner seeds the limits; starting from zero alone would be wrong for an extent
        // that does not include it.
        if (i == 0 || x < min_x) min_x = x;
        if (i == 0 || x > max_x) max_x = x;
        if (i == 0 || y < min_y) min_y = y;
        if (i == 0 || y > max_y) max_y = y;
    }
    // 15.0 stays 15 and 15.2 becomes 16. The argument is a maximum less a minimum, so it is not
    // negative when converted to unsigned.
    auto round_up = [](float value) {
        uint32_t whole = uint32_t(value);
        return float(whole) < value ? whole + 1 : whole;
    };
    r_width = round_up(max_x - min_x);
    r_height = round_up(max_y - min_y);
    return true;
}

// Only scaling and translation pass. The comparison is exact, and a quarter turn gives false
// although its edges stay parallel to the axes.
bool ZtTransformIsAxisAligned(const ZtGAffineTransform& transform)
{
    return transform.b == 0 && transform.c == 0;
}

// ---- Fonts.

namespace {

// The fixed default font's name: the engine's constant, or one made once. While it cannot be made
// the empty name stands in, and the failed allocation is not left pending: reading an object's
// font reports no errors of its own.
ZtNameRef DefaultFontName()
{
    if (g_nameHelvetica != nullptr) return g_nameHelvetica;
    static ZtNameRef s_made = nullptr;
    if (s_made != nullptr) return s_made;
    ZtNameRef name = ZtNAME("Helvetica");
    if (ZtNameIsEmpty(name)) {
        DiscardPendingError();
        return kZtEmptyName;
    }
    // Only a name that was really made is remembered, so a later call tries again after a failure.
    // The static keeps its reference, and callers must not release the name.
    s_made = name;
    return s_made;
}

} // namespace

// In the masks, 0x01 is the name, 0x02 the style and 0x04 the size. The result tells which were
// set by an object rather than filled with a default. The name is lent, not retained.
uint8_t ZtObject::GetFontAttrs(ZtNameRef& r_name, uint16_t& r_size, uint16_t& r_style) const
{
    uint8_t own = m_text_attributes != nullptr ? uint8_t(m_text_attribute_set & 0x07) : 0;
    uint8_t found = 0;
    if (own != 0x07) {
        const ZtObject* owner = m_owner;
        // An object without an owner inherits from the default stack; the comparison with this
        // keeps that stack from asking itself without end.
        if (owner == nullptr && g_defaultStack != this) owner = g_defaultStack;
        if (owner != nullptr && !IsDispatcher(owner)) found = owner->GetFontAttrs(r_name, r_size, r_style);
        // The native theme's font fills what the chain left open; without it the fixed default.
        if ((found & 0x01) == 0) r_name = DefaultFontName();
        if ((found & 0x04) == 0) r_size = kDefaultTextSize;
        if ((found & 0x02) == 0) r_style = kZtTextStylePlain;
    }
    // Own values are written last so that they replace what the owners gave. If this object sets
    // only the size (0x04) and its owner name and style (0x03), the result is 0x07.
    if ((own & 0x01) != 0) r_name = m_text_attributes->font_name;
    if ((own & 0x02) != 0) r_style = m_text_attributes->text_style;
    if ((own & 0x04) != 0) r_size = m_text_attributes->text_size;
    return uint8_t(found | own);
}

uint16_t ZtObject::GetEffectiveTextStyle() const
{
    ZtNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    GetFontAttrs(name, size, style);
    return style;
}

uint16_t ZtObject::GetEffectiveTextSize() const
{
    ZtNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    GetFontAttrs(name, size, style);
    return size;
}

uint16_t ZtObject::GetEffectiveTextHeight() const
{
    if (m_text_height != 0) return m_text_height;
    // The height is four thirds of the size, rounded down: size 14 gives 56 / 3 = 18.
    return uint16_t(uint32_t(GetEffectiveTextSize()) * 4 / 3);
}

// The mask picks the attributes to change, and the others stay as they are. An empty name or a
// zero size or style removes that attribute, so it is inherited again; mask 0 removes all three.
bool ZtObject::SetFontAttrsMasked(uint8_t mask, ZtNameRef name, uint16_t size, uint16_t style)
{
    if (mask == 0) {
        FreeTextAttributes();
        m_text_attribute_set &= uint8_t(~0x07);
        return true;
    }
    if (m_text_attributes == nullptr) {
        void* block = nullptr;
        // On failure nothing has been changed yet, and the error stays pending for the caller.
        if (!ZtMemoryNew(sizeof(ZtObjectTextAttributes), block)) return false;
        m_text_attributes = static_cast<ZtObjectTextAttributes*>(block);
    }
    uint8_t set = m_text_attribute_set;
    if ((mask & 0x01) != 0) {
        bool empty = name == nullptr || ZtNameIsEmpty(name);
        // The new name is retained before the old one is released, since both may be the same.
        if (!empty) ZtValueRetain(name);
        ZtValueRelease(m_text_attributes->font_name);
        m_text_attributes->font_name = empty ? nullptr : name;
        set = empty ? uint8_t(set & ~0x01) : uint8_t(set | 0x01);
    }
    if ((mask & 0x02) != 0) {
        m_text_attributes->text_style = style;
        set = style == 0 ? uint8_t(set & ~0x02) : uint8_t(set | 0x02);
    }
    if ((mask & 0x04) != 0) {
        m_text_attributes->text_size = size;
        set = size == 0 ? uint8_t(set & ~0x04) : uint8_t(set | 0x04);
    }
    m_text_attribute_set = set;
    // With set 0x01 and an empty name, nothing remains and the record is freed. GetFontAttrs
    // treats a missing record as having no attributes.
    if ((set & 0x07) == 0) FreeTextAttributes();
    return true;
}

bool ZtObject::SetFontAttrs(ZtNameRef name, uint16_t size, uint16_t style)
{
    return SetFontAttrsMasked(0x07, name, size, style);
}

bool ZtObject::SetFontAttrsFromTable(uint16_t index)
{
    ZtNameRef name = nullptr;
    uint16_t style = 0, size = 0;
    bool unicode = false;
    ZtFontTableGetEntry(index, name, style, size, unicode);
    // This bit lies outside the 0x07 mask, so the call below leaves it alone, even when it clears
    // the font attributes.
    if (unicode) m_text_attribute_set |= 0x40;
    // Only attributes already marked as set take their value from the table entry, so those bits
    // must be in place beforehand; with none marked, the mask is 0 and the record is freed.
    return SetFontAttrsMasked(m_text_attribute_set & 0x07, name, size, style);
}

uint32_t ZtObject::GetFontIndex() const
{
    ZtNameRef name = nullptr;
    uint16_t size = 0, style = 0;
    GetFontAttrs(name, size, style);
    return ZtFontTableIndexOf(name, size, style, (m_text_attribute_set & 0x40) != 0, true);
}

bool ZtObject::SetsFontItself() const
{
    // A theme setting counts as well as a text attribute, so such an object gets a font made for
    // it instead of sharing its owner's.
    return (m_text_attribute_set & 0x07) != 0 || GetEffectiveTheme() != 2 || m_theme != 0;
}

bool ZtObject::ComputeFont(bool inherited)
{
    // An object that sets nothing itself shares the font its owners already have.
    for (ZtObject* object = this; object != nullptr && object->m_font != nullptr; object = object->m_owner) {
        // The walk continues only over objects that hold a font. Reaching one that sets its own
        // means the cached fonts stand, and nothing is made again; a gap in the chain leads to the
        // computation below.
        if (object->SetsFontItself()) return true;
        if (object->m_owner == nullptr || IsDispatcher(object->m_owner)) return false;
    }
    if (GetType() == kZtChunkTypeImage) return false;
    ZtObject* owner = m_owner != nullptr && !IsDispatcher(m_owner) ? m_owner : nullptr;
    bool owner_computed = false;
    // The owner needs a font first, because the code below either shares it or reads its fallback
    // flag.
    if (owner != nullptr && owner->m_font == nullptr) owner_computed = owner->ComputeFont(true);

    ZtFont* font = nullptr;
    if (SetsFontItself() || owner == nullptr || owner->m_font == nullptr) {
        ZtNameRef name = nullptr;
        uint16_t size = 0, style = 0;
        GetFontAttrs(name, size, style);
        uint32_t flags = ZtTextStyleToFontFlags(style);
        if (owner != nullptr && owner->m_font != nullptr && ZtFontGetFallbackFlag(owner->m_font))
            flags |= kZtFontFlagIdealLayout;
        // "(Default)" asks for the native widget font of the object's theme class, part and state,
        // unless the font is only computed for the objects inside.
        bool made = !inherited && ZtStringIsEqualToCString(ZtNameGetString(name), "(Default)",
                                                           kZtStringOptionCompareCaseless)
                        ? ZtWindowsGetWidgetFont(GetThemeClass(), GetThemePart(), GetThemeState(), 0, font)
                        : ZtFontCreate(name, flags, size, font);
        // A failed creation leaves the object without a font and no error pending; the false
        // result reports it.
        if (!made) {
            DiscardPendingError();
            font = nullptr;
        }
    } else {
        font = ZtFontRetain(owner->m_font);
    }
    // The new font is already held here, so releasing the old one is harmless even when both are
    // the same.
    ZtFontRelease(m_font);
    m_font = font;
    if (owner_computed && !inherited) {
        ZtFontRelease(owner->m_font);
        owner->m_font = nullptr;
    }
    return font != nullptr;
}

// Passes a font change down: an object that sets nothing takes the owner's font as it is, while
// others compute theirs again. The result tells whether the font changed, or is true when forced.
bool ZtObject::RecomputeFonts(ZtFont* owner_font, bool force)
{
    ZtFont* before = m_font;
    if (owner_font == nullptr || SetsFontItself()) {
        // The extra reference keeps the old font alive during the computation; otherwise a new
        // font could be made at the same address and look unchanged.
        ZtFontRetain(before);
        ZtFontRelease(m_font);
        // The pointer must be null here, or ComputeFont could find the cached font and keep it.
        m_font = nullptr;
        ComputeFont(false);
        bool changed = m_font != before;
        ZtFontRelease(before);
        return changed || force;
    }
    if (m_font == owner_font) return force;
    ZtFontRelease(m_font);
    m_font = ZtFontRetain(owner_font);
    return true;
}

// The caller owns the returned reference and must release it. The font also stays cached in the
// object, and null comes back if none could be made.
ZtFont* ZtObject::GetFontCopy()
{
    if (m_font == nullptr) ComputeFont(false);
    return ZtFontRetain(m_font);
}

void ZtObject::ReplaceFont(ZtFont* font)
{
    // Retaining first covers a call with the font the object already holds.
    ZtFont* kept = ZtFontRetain(font);
    ZtFontRelease(m_font);
    m_font = kept;
}

void ZtObject::ReleaseFont()
{
    ZtFontRelease(m_font);
    m_font = nullptr;
}

ZtRectangle ZtObject::MeasureText(ZtStringRef text)
{
    // A closed object computes its font for the moment only.
    bool temporary = m_font == nullptr;
    if (temporary) ComputeFont(false);
    ZtRectangle rect = {0, 0, 0, 0};
    if (m_font != nullptr) {
        // Adding 0.5 rounds to the nearest pixel: 11.6 becomes 12.
        int32_t ascent = int32_t(ZtFontGetAscent(m_font) + 0.5f);
        int32_t descent = int32_t(ZtFontGetDescent(m_font) + 0.5f);
        int32_t width =
            ZtStringIsEmpty(text) ? 0 : ZtFontMeasureText(m_font, text, ZtGAffineTransform{1, 0, 0, 1, 0, 0});
        // The baseline is at y = 0, so an ascent of 12 and a descent of 3 give y = -12 and height
        // 15. Empty text has no width but keeps the line height; without a font the rectangle is
        // all zero.
        rect = ZtRectangle{0, int16_t(-ascent), uint16_t(width), uint16_t(ascent + descent)};
    }
    if (temporary) ReleaseFont();
    return rect;
}

// ---- Common drawing.

void ZtObject::DrawShadow(ZtDrawingContext* context, ZtRectangle rect, int32_t offset)
{
    if (offset == 0) return;
    SetForeground(context, kZtColorSlotShadow, false, false, true);
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    auto make = [](int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
        // Negative sizes become 0, because -2 turned into 16 unsigned bits would be 65534.
        return ZtRectangle{int16_t(rx), int16_t(ry), uint16_t(rw < 0 ? 0 : rw), uint16_t(rh < 0 ? 0 : rh)};
    };
    if (offset > 0) {
        int32_t s = offset;
        // A positive offset puts the shadow at the bottom right, inside the rectangle. For 100 by
        // 50 at 0,0 and offset 4, the strips are 96 by 4 at (4,46) and 4 by 46 at (96,4).
        context->FillRect(make(x + s, y + h - s, w - s, s), false);
        context->FillRect(make(x + w - s, y + s, s, h - s), false);
    } else {
        int32_t s = -offset;
        // A negative offset puts it at the top left: with -4 the same rectangle gets strips of 96
        // by 4 at (0,0) and 4 by 42 at (0,4).
        context->FillRect(make(x, y, w - s, s), false);
        context->FillRect(make(x, y + s, s, h - 2 * s), false);
    }
}

void ZtObject::Draw3DBorder(ZtDrawingContext* context, ZtRectangle rect, uint32_t kind, uint32_t width)
{
    if (width == 0 || g_lookAndFeel == 3) return;
    // The bands may take at most half the height each, so a height of 5 limits the width to 2.
    if (width > rect.height / 2u) width = rect.height / 2u;
    uint32_t top_slot = kZtColorSlotTop, bottom_slot = kZtColorSlotBottom;
    // These kinds trade the light and dark edges, which turns a raised look into a sunken one.
    if (kind == 2 || kind == 3) std::swap(top_slot, bottom_slot);
    bool classic = g_lookAndFeel == 1 || g_lookAndFeel == 4 || g_lookAndFeel == 5;
    if (classic && width == 2) {
        // Lines are drawn through pixels, so the right and bottom edges are the last column and
        // row inside the rectangle, hence the -1.
        int32_t left = rect.x, top = rect.y, right = rect.x + rect.width - 1,
                bottom = rect.y + rect.height - 1;
        auto corner = [&](int32_t inset, bool bottom_right) {
            ZtPoint points[3];
            if (!bottom_right) {
                points[0] = ZtPoint{int16_t(left + inset), int16_t(bottom - inset)};
                points[1] = ZtPoint{int16_t(left + inset), int16_t(top + inset)};
                points[2] = ZtPoint{int16_t(right - inset), int16_t(top + inset)};
            } else {
                points[0] = ZtPoint{int16_t(left + inset), int16_t(bottom - inset)};
                points[1] = ZtPoint{int16_t(right - inset), int16_t(bottom - inset)};
                points[2] = ZtPoint{int16_t(right - inset), int16_t(top + inset)};
            }
            context->DrawLines(points, 3, false);
        };
        // Outer and inner top-left bands, then inner and outer bottom-right bands.
        SetForeground(context, top_slot, false, false, true);
        corner(0, false);
        // The inner line takes the background colour, and a field with an owner takes it from that
        // owner instead of itself.
        ZtObject* back_source = GetType() == kZtChunkTypeField && m_owner != nullptr ? m_owner : this;
        back_source->SetForeground(context, kZtColorSlotBack, false, false, true);
        corner(1, false);
        if (!(kind == 2 && g_lookAndFeel != 5)) {
            SetForeground(context, bottom_slot, false, false, true);
            corner(1, true);
        }
        // The outer bottom-right line comes last and so covers the end pixels it shares with the
        // first line, at the bottom left and top right.
        SetForeground(context, kZtColorSlotBorder, false, false, true);
        corner(0, true);
        return;
    }
    ZtPoint points[6];
    BandPolygon(rect, int32_t(width), false, points);
    SetForeground(context, top_slot, false, false, true);
    context->FillPolygon(points, 6);
    // This band is filled second, so its colour shows in the two corners where the bands overlap.
    BandPolygon(rect, int32_t(width), true, points);
    SetForeground(context, bottom_slot, false, false, true);
    context->FillPolygon(points, 6);
}

void ZtObject::DrawOutline(ZtDrawingContext* context, ZtRectangle rect, uint32_t width)
{
    if (width == 0) return;
    uint16_t old_width = 0, old_style = 0;
    int16_t old_cap = 0, old_join = 0;
    // The line attributes and miter limit are saved and put back at the end; the foreground set
    // here stays in the context.
    context->GetLineAttributes(old_width, old_style, old_cap, old_join);
    double old_limit = context->GetMiterLimit();
    SetForeground(context, kZtColorSlotBorder, false, false, true);
    context->SetLineAttributes(uint16_t(width), old_style, old_cap, old_join);
    // A right-angled corner has a miter ratio of about 1.41, which is under 2, so with miter joins
    // the corners stay sharp.
    context->SetMiterLimit(2.0);
    context->DrawRect(rect, true);
    context->SetLineAttributes(old_width, old_style, old_cap, old_join);
    context->SetMiterLimit(old_limit);
}

void ZtObject::DrawMarquee(ZtDrawingContext* context, ZtRectangle rect)
{
    static const uint8_t kDashes[] = {4, 4};
    context->SetLineAttributes(0, kZtLineStyleDashed, kZtCapButt, kZtJoinRound);
    context->SetForeground(context->GetBlack());
    context->SetDashes(0, kDashes, 2);
    context->DrawRect(rect, false);
    context->SetForeground(context->GetWhite());
    // An offset of 4 is half of the 8-pixel dash period, so the white dashes fall in the gaps of
    // the black ones and the outline shows on light and dark alike.
    context->SetDashes(4, kDashes, 2);
    context->DrawRect(rect, false);
    // The line goes back to a fixed solid style, not to what the caller had set before.
    context->SetLineAttributes(0, kZtLineStyleSolid, kZtCapButt, kZtJoinBevel);
}

void ZtObject::DrawText(ZtDrawingContext* context, int32_t x, int32_t y, ZtStringRef text, ZtFont* font)
{
    // The direction comes from the text itself, not from a setting of the object.
    bool right_to_left = !ZtStringResolvesLeftToRight(text);
    context->DrawText(float(x), int16_t(y), text, font, false, 0, right_to_left ? 1 : 0);
}
