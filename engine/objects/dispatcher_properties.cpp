// The dispatcher's property table: the last defaults of every inheritable text and colour
// property, which end the inheritance along the owners. No row has a setter.

#include "engine/exec/exec_tables.h"
#include "engine/exec/interface/named_color.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/properties/object_property_table.h"

namespace {

// Answers the dispatcher's text, colour and pattern properties with fixed values, or with the
// screen's own colours once a screen exists. The table pairs property numbers with adapters around
// the getters, and GetPropertyTable hands it out together with the object table it builds on.
// Plain getters write through a typed reference, record getters through an untyped pointer whose
// real type has to match the type info in the same row. Colour names and pixels are chosen
// separately: the names stay constant while the pixels follow the screen.
enum : uint32_t
{
    kPropertyForeColor = 237,
    kPropertyBackColor = 238,
    kPropertyHiliteColor = 239,
    kPropertyFocusColor = 244,
};

constexpr ZtColor kBlack = {0, 0, 0};
constexpr ZtColor kWhite = {65535, 65535, 65535};
// Channels have 16 bits. 49344 is 0xC0C0, so Pack turns this grey into 0xC0C0C0.
constexpr ZtColor kBackground = {49344, 49344, 49344};

// The screen's colour, or the fixed one before a screen exists.
ZtColor ScreenColor(const ZtColor ZtScreen::*member, const ZtColor& fallback)
{
    // The screen is looked up at the time of the call, so the same property can answer a different
    // pixel once g_screen is set.
    return g_screen != nullptr ? g_screen->*member : fallback;
}

// Keeps the high byte of each 16-bit channel and lays them out as 0xRRGGBB. The widening to 32
// bits comes before the shift, so red is not lost: {65535, 0, 0} gives 0xFF0000.
uint32_t Pack(const ZtColor& color)
{
    return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

using Self = ZtDispatcher;

// The getter becomes a template argument, so T has to be exactly the type of its output parameter.
// The preprocessor splits arguments at commas, so a getter template named here can have one
// template argument but not two.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
#define ZT_GET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::member>)

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind. None distinguishes the effective value: both forms read the default.
const ZtPropertyTableRow kDispatcherRows[] = {
    {296, false, 11, nullptr, ZT_GET(ZtStringRef, GetDefaultTextFont), nullptr, false, false, 0}, // "textfont"
    {298, false, 5, nullptr, ZT_GET(uint16_t, GetDefaultTextSize), nullptr, false, false, 0},     // "textsize"
    {297, false, 5, nullptr, ZT_GET(uint16_t, GetDefaultTextHeight), nullptr, false, false, 0},   // "textheight"
    {295, false, 22, kZtInterfaceTextAlignTypeInfo, ZT_GET(int32_t, GetDefaultTextAlign), nullptr, false, false,
     0}, // "textalign"
    {657, false, 23, kZtInterfaceTextStyleTypeInfo, ZT_GET_RECORD(GetDefaultTextStyleRecord), nullptr, false, false,
     0}, // "textstyle"
    {229, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotFore>), nullptr, false, false, 0},
    {230, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotBack>), nullptr, false, false, 0},
    {231, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotHilite>), nullptr, false, false, 0},
    {232, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotBorder>), nullptr, false, false, 0},
    {233, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotTop>), nullptr, false, false, 0},
    {234, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotBottom>), nullptr, false, false, 0},
    {235, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotShadow>), nullptr, false, false, 0},
    {236, false, 8, nullptr, ZT_GET(uint32_t, GetDefaultPixel<kZtColorSlotFocus>), nullptr, false, false, 0},
    {237, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<237>), nullptr, false, false, 0},
    {238, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<238>), nullptr, false, false, 0},
    {239, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<239>), nullptr, false, false, 0},
    {240, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<240>), nullptr, false, false, 0},
    {241, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<241>), nullptr, false, false, 0},
    {242, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<242>), nullptr, false, false, 0},
    {243, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<243>), nullptr, false, false, 0},
    {244, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetDefaultColor<244>), nullptr, false, false, 0},
    {246, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
    {247, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
    {248, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
    {249, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
    {250, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
    {251, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
    {252, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
    {253, false, 8, nullptr, ZT_GET(uint32_t, GetNoPattern), nullptr, false, false, 0},
};
#undef ZT_GET
#undef ZT_GET_RECORD

} // namespace

// The row count is computed from the array, so a new row needs no second edit here.
const ZtPropertyTable kZtDispatcherPropertyTable = {&kZtObjectPropertyTable,
                                                    uint32_t(sizeof(kDispatcherRows) / sizeof(kDispatcherRows[0])),
                                                    kDispatcherRows};

const ZtPropertyTable* ZtDispatcher::GetPropertyTable() const
{
    return &kZtDispatcherPropertyTable;
}

uint16_t ZtDispatcher::GetDefaultTextStyle()
{
    return kZtTextStylePlain;
}

// The single source of the pattern rows' answer, which GetNoPattern passes on for properties 246
// to 253.
uint32_t ZtDispatcher::GetDefaultPattern()
{
    return 0;
}

// Returns the name without a reference for the caller, who has to retain it before keeping it, as
// GetDefaultColor does.
ZtStringRef ZtDispatcher::GetDefaultColorName(uint32_t property)
{
    switch (property) {
    case kPropertyBackColor:
    case kPropertyHiliteColor:
        return ZtSTR("white");
    default:
        // Property 241 lies within 237 to 244 and gives "black"; 245 lies outside and gives the
        // empty string.
        return property >= kPropertyForeColor && property <= kPropertyFocusColor ? ZtSTR("black") : kZtEmptyString;
    }
}

void ZtDispatcher::GetDefaultTextFont(ZtExecContext&, ZtStringRef& r_font)
{
    // The retain gives the caller a reference of its own, to be released like that of a computed
    // string.
    r_font = ZtRetain(ZtSTR("Helvetica"));
}

void ZtDispatcher::GetDefaultTextSize(ZtExecContext&, uint16_t& r_size)
{
    r_size = 14;
}

void ZtDispatcher::GetDefaultTextHeight(ZtExecContext&, uint16_t& r_height)
{
    // The height is a constant of its own and does not follow from the size, so a change to one
    // has to consider the other.
    r_height = 18;
}

void ZtDispatcher::GetDefaultTextAlign(ZtExecContext&, int32_t& r_align)
{
    r_align = 0;
}

// Writes exactly 16 bits through the untyped pointer, so the storage behind the style record has
// to begin with a uint16_t.
void ZtDispatcher::GetDefaultTextStyleRecord(ZtExecContext&, void* r_style)
{
    *static_cast<uint16_t*>(r_style) = GetDefaultTextStyle();
}

// The slot is a compile-time constant, so an instantiation keeps a single case. The rows above
// instantiate the template, so its definition has to stay visible in this translation unit.
template <uint32_t kSlot> void ZtDispatcher::GetDefaultPixel(ZtExecContext&, uint32_t& r_pixel)
{
    switch (kSlot) {
    case kZtColorSlotBack:
        r_pixel = Pack(ScreenColor(&ZtScreen::background, kBackground));
        break;
    case kZtColorSlotTop:
        r_pixel = Pack(ScreenColor(&ZtScreen::white, kWhite));
        break;
    default:
        r_pixel = Pack(ScreenColor(&ZtScreen::black, kBlack));
        break;
    }
}

template <uint32_t kProperty> void ZtDispatcher::GetDefaultColor(ZtExecContext&, void* r_color)
{
    ZtNamedColor& color = *static_cast<ZtNamedColor*>(r_color);
    ZtStringRef name = GetDefaultColorName(kProperty);
    // White and black have equal channels, so one level serves for red, green and blue. This test
    // has to agree with GetDefaultColorName: 238 gives "white" with 65535 three times, 237 gives
    // "black" with 0.
    uint16_t level = kProperty == kPropertyBackColor || kProperty == kPropertyHiliteColor ? 65535 : 0;
    // The record carries its own reference to the name, which passes to whoever receives the
    // record.
    color = ZtNamedColor{ZtRetain(name), level, level, level};
}

void ZtDispatcher::GetNoPattern(ZtExecContext&, uint32_t& r_pattern)
{
    r_pattern = GetDefaultPattern();
}
