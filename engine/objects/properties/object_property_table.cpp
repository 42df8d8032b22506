// The object property table.

#include "engine/objects/properties/object_property_table.h"

#include "engine/exec/exec_tables.h"
#include "engine/objects/object.h"

namespace {

using Self = ZtObject;

#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
#define ZT_GET_PART(T, member) ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, T, &Self::member>)
#define ZT_SET_PART(T, member) ZtPropertyAccessorOf(&ZtPropertySetWithPartAdapter<Self, T, &Self::member>)
#define ZT_GET_INDEXED(T, member) ZtPropertyAccessorOf(&ZtPropertyGetIndexedAdapter<Self, T, &Self::member>)
#define ZT_SET_INDEXED(T, member) ZtPropertyAccessorOf(&ZtPropertySetIndexedAdapter<Self, T, &Self::member>)
#define ZT_GET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::member>)
#define ZT_SET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertySetRecordAdapter<Self, &Self::member>)
#define ZT_GET_RECORD_PART(member)                                                                           \
    ZtPropertyAccessorOf(&ZtPropertyGetRecordWithPartAdapter<Self, &Self::member>)
#define ZT_SET_RECORD_PART(member)                                                                           \
    ZtPropertyAccessorOf(&ZtPropertySetRecordWithPartAdapter<Self, &Self::member>)

// The list of set names is a counted row, whose shape the generic adapters do not cover.
void GetSetNames(ZtExecContext& context, void* handle, uint32_t& r_count, ZtStringRef*& r_names)
{
    static_cast<ZtObjectPartRef*>(handle)->object->GetPropertySetNames(context, r_count, r_names);
}

void SetSetNames(ZtExecContext& context, void* handle, uint32_t count, const ZtStringRef* names)
{
    static_cast<ZtObjectPartRef*>(handle)->object->SetPropertySetNames(context, count, names);
}

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind. Pairs give the plain row first and the effective row second. A row whose
// accessor family is not built yet has none.
const ZtPropertyTableRow kObjectRows[] = {
    {219, false, 8, nullptr, ZT_GET(uint32_t, GetId), ZT_SET(uint32_t, SetId), false, false, 0}, // 0: "id"
    {220, false, 8, nullptr, ZT_GET(uint32_t, GetId), ZT_SET(uint32_t, SetId), false, false,
     0}, // 1: short id
    {221, false, 11, nullptr, ZT_GET(ZtStringRef, GetAbbreviatedId), nullptr, false, false,
     0}, // 2: abbreviated id
    {222, false, 11, nullptr, ZT_GET_PART(ZtStringRef, GetLongId), nullptr, false, false, 0}, // 3: long id
    {215, false, 11, nullptr, ZT_GET(ZtStringRef, GetName), ZT_SET(ZtStringRef, SetName), false, false,
     0}, // 4: "name"
    {217, false, 11, nullptr, ZT_GET(ZtStringRef, GetAbbreviatedName), nullptr, false, false,
     0}, // 5: abbreviated name
    {216, false, 11, nullptr, ZT_GET(ZtStringRef, GetShortName), nullptr, false, false, 0}, // 6: short name
    {218, false, 11, nullptr, ZT_GET_PART(ZtStringRef, GetLongName), nullptr, false, false,
     0}, // 7: long name
    {223, false, 8, nullptr, ZT_GET(uint32_t, GetAltId), ZT_SET(uint32_t, SetAltId), false, false,
     0}, // 8: "altid"
    {454, false, 23, kZtInterfaceLayerTypeInfo, ZT_GET_RECORD_PART(GetLayer), ZT_SET_RECORD_PART(SetLayer),
     false, false, 0}, // 9: "layer", "partnumber"
    {317, false, 11, nullptr, ZT_GET(ZtStringRef, GetScript), ZT_SET(ZtStringRef, SetScript), false, false,
     0},                                                          // 10: "script"
    {616, false, 29, nullptr, ZT_GET(ZtStringRef, GetBehavior), ZT_SET(ZtStringRef, SetBehavior), false, false, 0}, // 11: "behavior", "parentscript"
    {224, false, 8, nullptr, ZT_GET_PART(uint32_t, GetNumber), nullptr, false, false, 0}, // 12: "number"
    {229, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<0>), ZT_SET(const uint32_t*, SetForePixel), true, false, 0}, // pixel
    {229, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<0>), nullptr, true, false, 0}, // pixel
    {230, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<1>), ZT_SET(const uint32_t*, SetBackPixel), true, false, 0}, // pixel
    {230, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<1>), nullptr, true, false, 0}, // pixel
    {231, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<2>), ZT_SET(const uint32_t*, SetHilitePixel), true, false, 0}, // pixel
    {231, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<2>), nullptr, true, false, 0}, // pixel
    {232, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<3>), ZT_SET(const uint32_t*, SetBorderPixel), true, false, 0}, // pixel
    {232, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<3>), nullptr, true, false, 0}, // pixel
    {233, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<4>), ZT_SET(const uint32_t*, SetTopPixel), true, false, 0}, // pixel
    {233, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<4>), nullptr, true, false, 0}, // pixel
    {234, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<5>), ZT_SET(const uint32_t*, SetBottomPixel), true, false, 0}, // pixel
    {234, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<5>), nullptr, true, false, 0}, // pixel
    {235, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<6>), ZT_SET(const uint32_t*, SetShadowPixel), true, false, 0}, // pixel
    {235, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<6>), nullptr, true, false, 0}, // pixel
    {236, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPixel<7>), ZT_SET(const uint32_t*, SetFocusPixel), true, false, 0}, // pixel
    {236, true, 8, nullptr, ZT_GET(uint32_t, GetEffectivePixel<7>), nullptr, true, false, 0}, // pixel
    {289, false, 0, nullptr, ZT_GET(ZtValueRef, GetNothing), ZT_SET(ZtValueRef, SetNothing), false, false, 0}, // "penback"
    {278, false, 0, nullptr, ZT_GET(ZtValueRef, GetNothing), ZT_SET(ZtValueRef, SetNothing), false, false, 0}, // "fillback"
    {288, false, 28, nullptr, ZT_GET(uint32_t*, GetEmptyPattern), ZT_SET(const uint32_t*, SetForePattern), false, false, 0}, // "penpattern"
    {277, false, 28, nullptr, ZT_GET(uint32_t*, GetEmptyPattern), ZT_SET(const uint32_t*, SetForePattern), false, false, 0}, // "pattern"
    {287, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<0>), ZT_SET_RECORD(SetForeColor), true, false, 0}, // "pencolor"
    {287, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<0>), nullptr, true, false, 0}, // "pencolor"
    {276, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<1>), ZT_SET_RECORD(SetBackColor), true, false, 0}, // "brushcolor"
    {276, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<1>), nullptr, true, false, 0}, // "brushcolor"
    {237, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<0>), ZT_SET_RECORD(SetForeColor), true, false, 0}, // colour
    {237, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<0>), nullptr, true, false, 0}, // colour
    {238, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<1>), ZT_SET_RECORD(SetBackColor), true, false, 0}, // colour
    {238, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<1>), nullptr, true, false, 0}, // colour
    {239, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<2>), ZT_SET_RECORD(SetHiliteColor), true, false, 0}, // colour
    {239, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<2>), nullptr, true, false, 0}, // colour
    {240, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<3>), ZT_SET_RECORD(SetBorderColor), true, false, 0}, // colour
    {240, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<3>), nullptr, true, false, 0}, // colour
    {241, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<4>), ZT_SET_RECORD(SetTopColor), true, false, 0}, // colour
    {241, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<4>), nullptr, true, false, 0}, // colour
    {242, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<5>), ZT_SET_RECORD(SetBottomColor), true, false, 0}, // colour
    {242, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<5>), nullptr, true, false, 0}, // colour
    {243, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<6>), ZT_SET_RECORD(SetShadowColor), true, false, 0}, // colour
    {243, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<6>), nullptr, true, false, 0}, // colour
    {244, false, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetOwnColor<7>), ZT_SET_RECORD(SetFocusColor), true, false, 0}, // colour
    {244, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveColor<7>), nullptr, true, false, 0}, // colour
    {246, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<0>), ZT_SET(const uint32_t*, SetForePattern), true, false, 0}, // pattern
    {246, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<0>), nullptr, true, false, 0}, // pattern
    {247, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<1>), ZT_SET(const uint32_t*, SetBackPattern), true, false, 0}, // pattern
    {247, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<1>), nullptr, true, false, 0}, // pattern
    {248, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<2>), ZT_SET(const uint32_t*, SetHilitePattern), true, false, 0}, // pattern
    {248, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<2>), nullptr, true, false, 0}, // pattern
    {249, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<3>), ZT_SET(const uint32_t*, SetBorderPattern), true, false, 0}, // pattern
    {249, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<3>), nullptr, true, false, 0}, // pattern
    {250, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<4>), ZT_SET(const uint32_t*, SetTopPattern), true, false, 0}, // pattern
    {250, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<4>), nullptr, true, false, 0}, // pattern
    {251, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<5>), ZT_SET(const uint32_t*, SetBottomPattern), true, false, 0}, // pattern
    {251, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<5>), nullptr, true, false, 0}, // pattern
    {252, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<6>), ZT_SET(const uint32_t*, SetShadowPattern), true, false, 0}, // pattern
    {252, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<6>), nullptr, true, false, 0}, // pattern
    {253, false, 28, nullptr, ZT_GET(uint32_t*, GetOwnPattern<7>), ZT_SET(const uint32_t*, SetFocusPattern), true, false, 0}, // pattern
    {253, true, 28, nullptr, ZT_GET(uint32_t*, GetEffectivePattern<7>), nullptr, true, false, 0}, // pattern
    {245, false, 11, nullptr, ZT_GET(ZtStringRef, GetColors), ZT_SET(ZtStringRef, SetColorList), true, false, 0}, // "colors"
    {245, true, 11, nullptr, ZT_GET(ZtStringRef, GetEffectiveColors), nullptr, true, false, 0}, // "colors"
    {254, false, 11, nullptr, ZT_GET(ZtStringRef, GetPatterns), ZT_SET(ZtStringRef, SetPatternList), true, false, 0}, // "patterns"
    {254, true, 11, nullptr, ZT_GET(ZtStringRef, GetEffectivePatterns), nullptr, true, false, 0}, // "patterns"
    {258, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetLockLocation>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetLockLocation>), false, false, 0}, // "lockloc"
    {297, false, 27, nullptr, ZT_GET(uint16_t*, GetTextHeight), ZT_SET(const uint16_t*, SetTextHeight), true, false, 0}, // "textheight"
    {297, true, 5, nullptr, ZT_GET(uint16_t, GetEffectiveTextHeight), nullptr, true, false, 0}, // "textheight"
    {295, false, 33, kZtInterfaceTextAlignTypeInfo, ZT_GET(int32_t*, GetTextAlign), ZT_SET(const int32_t*, SetTextAlign), true, false, 0}, // "textalign"
    {295, true, 22, kZtInterfaceTextAlignTypeInfo, ZT_GET(int32_t, GetEffectiveTextAlign), nullptr, true, false, 0}, // "textalign"
    {296, false, 29, nullptr, ZT_GET(ZtStringRef, GetTextFont), ZT_SET(ZtStringRef, SetTextFont), true, false, 0}, // "textfont"
    {296, true, 11, nullptr, ZT_GET(ZtStringRef, GetEffectiveTextFont), nullptr, true, false, 0}, // "textfont"
    {298, false, 27, nullptr, ZT_GET(uint16_t*, GetTextSize), ZT_SET(const uint16_t*, SetTextSize), true, false, 0}, // "textsize"
    {298, true, 5, nullptr, ZT_GET(uint16_t, GetEffectiveTextSize), nullptr, true, false, 0}, // "textsize"
    {657, false, 23, kZtInterfaceTextStyleTypeInfo, ZT_GET_RECORD(GetTextStyle), ZT_SET_RECORD(SetTextStyle), true, false, 0}, // "textstyle"
    {657, true, 23, kZtInterfaceTextStyleTypeInfo, ZT_GET_RECORD(GetEffectiveTextStyle), nullptr, true, false, 0}, // "textstyle"
    {225, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetShowBorder>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetShowBorder>), false, false, 0}, // "showborder"
    {457, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetShowFocusBorder>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetShowFocusBorder>), false, false, 0}, // "showfocusborder"
    {273, false, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetBorderWidth>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetBorderWidth>), false, false, 0}, // "borderwidth"
    {284, false, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetBorderWidth>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetBorderWidth>), false, false, 0}, // "linesize"
    {150, false, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetBorderWidth>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetBorderWidth>), false, false, 0}, // "penwidth"
    {151, false, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetBorderWidth>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetBorderWidth>), false, false, 0}, // "penheight"
    {261, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetOpaque>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetOpaque>), false, false, 0}, // "opaque"
    {281, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetOpaque>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetOpaque>), false, false, 0}, // "filled"
    {264, false, 23, kZtInterfaceShadowTypeInfo, ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::GetShadow>),
     ZtPropertyAccessorOf(&ZtPropertySetRecordAdapter<Self, &Self::SetShadow>), false, false, 0}, // "shadow"
    {265, false, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetShadowOffset>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetShadowOffset>), false, false, 0}, // "shadowoffset"
    {266, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetThreeD>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetThreeD>), false, false, 0}, // "threed"
    {271, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, bool, &Self::GetVisible>),
     ZtPropertyAccessorOf(&ZtPropertySetWithPartAdapter<Self, bool, &Self::SetVisible>), true, false, 0}, // "visible"
    {271, true, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, bool, &Self::GetEffectiveVisible>),
     nullptr, true, false, 0}, // "visible"
    {270, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, bool, &Self::GetInvisible>),
     ZtPropertyAccessorOf(&ZtPropertySetWithPartAdapter<Self, bool, &Self::SetInvisible>), true, false, 0}, // "invisible"
    {270, true, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, bool, &Self::GetEffectiveInvisible>),
     nullptr, true, false, 0}, // "invisible"
    {260, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, bool, &Self::GetEnabled>),
     ZtPropertyAccessorOf(&ZtPropertySetWithPartAdapter<Self, bool, &Self::SetEnabled>), false, false, 0}, // "enabled"
    {259, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, bool, &Self::GetDisabled>),
     ZtPropertyAccessorOf(&ZtPropertySetWithPartAdapter<Self, bool, &Self::SetDisabled>), false, false, 0}, // "disabled"
    {274, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetSelected>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetSelected>), false, false, 0}, // "selected"
    {456, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetTraversalOn>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetTraversalOn>), false, false, 0}, // "traversalon"
    {355, false, 29, nullptr, ZT_GET(ZtStringRef, GetOwner), nullptr, false, false, 0}, // 103: owner
    {356, false, 29, nullptr, ZT_GET(ZtStringRef, GetShortOwner), nullptr, false, false,
     0}, // 104: short owner
    {357, false, 29, nullptr, ZT_GET(ZtStringRef, GetAbbreviatedOwner), nullptr, false, false,
     0}, // 105: abbreviated owner
    {358, false, 29, nullptr, ZT_GET_PART(ZtStringRef, GetLongOwner), nullptr, false, false,
     0},                                                          // 106: long owner
    {363, false, 20, nullptr, ZT_GET_PART(ZtArrayRef, GetProperties<false>), ZT_SET_PART(ZtArrayRef, SetPropertiesArray),
     true, false, 0}, // 107: "properties"
    {363, true, 20, nullptr, ZT_GET_PART(ZtArrayRef, GetProperties<true>), nullptr, true, false, 0}, // 108: "properties"
    {361, false, 11, nullptr, ZT_GET(ZtStringRef, GetCustomPropertySet), ZT_SET(ZtStringRef, SetCurrentPropertySet),
     false, false, 0}, // 109: "custompropertyset"
    {362, false, 36, nullptr, ZtPropertyAccessorOf(&GetSetNames), ZtPropertyAccessorOf(&SetSetNames), false, false,
     0}, // 110: "custompropertysets"
    {290, false, 22, kZtInterfaceInkNamesTypeInfo, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int32_t, &Self::GetInk>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int32_t, &Self::SetInk>), false, false, 0}, // "ink"
    {314, false, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetCantSelect>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, bool, &Self::SetCantSelect>), true, false, 0}, // "cantselect"
    {314, true, 1, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, bool, &Self::GetEffectiveCantSelect>),
     nullptr, true, false, 0}, // "cantselect"
    {515, false, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetBlendLevel>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetBlendLevel>), false, false, 0}, // "blendlevel"
    {257, false, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetLocation<false>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetLocation<false>>), true, false, 0}, // "location"
    {257, true, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetLocation<true>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetLocation<true>>), true, false, 0}, // "location"
    {262, false, 14, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtRectangle, &Self::GetRectangleProperty<false>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtRectangle, &Self::SetRectangle>), true, false, 0}, // "rectangle"
    {262, true, 14, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtRectangle, &Self::GetRectangleProperty<true>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtRectangle, &Self::SetEffectiveRectangle>), true, false, 0}, // "rectangle"
    {272, false, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetWidth<false>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetWidth>), true, false, 0}, // "width"
    {272, true, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetWidth<true>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetEffectiveWidth>), true, false, 0}, // "width"
    {255, false, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetHeight<false>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetHeight>), true, false, 0}, // "height"
    {255, true, 5, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, uint16_t, &Self::GetHeight<true>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, uint16_t, &Self::SetEffectiveHeight>), true, false, 0}, // "height"
    {256, false, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<false, 0>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<false, 0>>), true, false, 0}, // "left"
    {263, false, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<false, 2>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<false, 2>>), true, false, 0}, // "right"
    {226, false, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<false, 3>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<false, 3>>), true, false, 0}, // "bottom"
    {267, false, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<false, 1>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<false, 1>>), true, false, 0}, // "top"
    {268, false, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<false, 0>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<false, 0>>), true, false, 0}, // "topleft"
    {269, false, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<false, 1>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<false, 1>>), true, false, 0}, // "topright"
    {227, false, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<false, 2>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<false, 2>>), true, false, 0}, // "bottomleft"
    {228, false, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<false, 3>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<false, 3>>), true, false, 0}, // "bottomright"
    {256, true, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<true, 0>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<true, 0>>), true, false, 0}, // "left"
    {263, true, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<true, 2>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<true, 2>>), true, false, 0}, // "right"
    {226, true, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<true, 3>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<true, 3>>), true, false, 0}, // "bottom"
    {267, true, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int16_t, &Self::GetEdge<true, 1>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int16_t, &Self::SetEdge<true, 1>>), true, false, 0}, // "top"
    {268, true, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<true, 0>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<true, 0>>), true, false, 0}, // "topleft"
    {269, true, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<true, 1>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<true, 1>>), true, false, 0}, // "topright"
    {227, true, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<true, 2>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<true, 2>>), true, false, 0}, // "bottomleft"
    {228, true, 15, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetCorner<true, 3>>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, ZtPoint, &Self::SetCorner<true, 3>>), true, false, 0}, // "bottomright"
    {606, false, 22, kZtInterfaceEncodingTypeInfo, ZT_GET(int32_t, GetEncoding), nullptr, false, false,
     0},                                                          // 139: "encoding"
    {657, false, 1, nullptr, ZT_GET_INDEXED(bool, GetTextStyleElement), ZT_SET_INDEXED(bool, SetTextStyleElement), false, true, 0}, // "textstyle", one style
    {647, false, 11, nullptr, ZT_GET_INDEXED(ZtStringRef, GetCustomKeysOfSet), ZT_SET_INDEXED(ZtStringRef, SetCustomKeysOfSet),
     false, true, 0}, // 141: "customkeys" of a named set
    {648, false, 0, nullptr, ZT_GET_INDEXED(ZtValueRef, GetCustomPropertiesOfSet),
     ZT_SET_INDEXED(ZtValueRef, SetCustomPropertiesOfSet), false, true, 0}, // 142: "customproperties" of a named set
    {648, false, 0, nullptr, ZT_GET(ZtValueRef, GetCustomProperties), ZT_SET(ZtValueRef, SetCustomProperties), false,
     false, 0}, // 143: "customproperties"
    {647, false, 11, nullptr, ZT_GET(ZtStringRef, GetCustomKeys), ZT_SET(ZtStringRef, SetCustomKeys), false, false,
     0}, // 144: "customkeys"
    {735, false, 22, kZtInterfaceThemeTypeInfo, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int32_t, &Self::GetTheme>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int32_t, &Self::SetTheme>), true, false, 0}, // "theme"
    {735, true, 22, kZtInterfaceThemeTypeInfo, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int32_t, &Self::GetEffectiveTheme>),
     nullptr, true, false, 0}, // "theme"
    {736, false, 22, kZtInterfaceControlTypeTypeInfo, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int32_t, &Self::GetThemeClassProperty>),
     ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, int32_t, &Self::SetThemeClassProperty>), true, false, 0}, // "themeclass"
    {736, true, 22, kZtInterfaceControlTypeTypeInfo, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, int32_t, &Self::GetEffectiveThemeClass>),
     nullptr, true, false, 0}, // "themeclass"
};
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_PART
#undef ZT_SET_PART
#undef ZT_GET_RECORD_PART
#undef ZT_GET_RECORD
#undef ZT_GET_INDEXED
#undef ZT_SET_INDEXED
#undef ZT_SET_RECORD

static_assert(sizeof(kObjectRows) / sizeof(kObjectRows[0]) == kZtObjectPropertyTableSize);

} // namespace

const ZtPropertyTable kZtObjectPropertyTable = {nullptr, kZtObjectPropertyTableSize, kObjectRows};

const ZtPropertyTable* ZtObject::GetPropertyTable() const
{
    return &kZtObjectPropertyTable;
}
