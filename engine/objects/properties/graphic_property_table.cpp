// The graphic property table: 44 rows chained to the control table.

#include "engine/controls/graphic.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/properties/control_property_table.h"
#include "engine/objects/properties/object_property_table.h"

namespace {

using Self = ZtGraphic;

// Counted rows exchange a count and an array.
template <typename T, void (Self::*Get)(ZtExecContext&, uint32_t&, T*&)>
void GetCountedAdapter(ZtExecContext& context, void* handle, uint32_t& r_count, T*& r_values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Get)(context, r_count, r_values);
}

// Calls a counted setter through the plain signature the table stores. The handle is a
// ZtObjectPartRef, and only its object is used, so the part id plays no role here. The cast to
// ZtGraphic is unchecked, which means these rows must be reached with a graphic's handle and no
// other. Count and array pass straight through, without a copy or a null check at this level.
template <typename T, void (Self::*Set)(ZtExecContext&, uint32_t, const T*)>
void SetCountedAdapter(ZtExecContext& context, void* handle, uint32_t count, const T* values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Set)(context, count, values);
}

// The member's address is a template argument, so each accessor becomes a free function of its own
// with no object bound to it. T has to match the member's value type exactly or the row does not
// compile. One member may serve several ids: 284, 150 and 151 share GetLineSizeProperty and
// SetLineSizeProperty, so a write through one id is read back through the other two.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
// Rows with effective set to true carry nullptr in place of this, which leaves the effective value
// readable but not writable. For the gradients T is ZtExecValue& here while the getter uses plain
// ZtExecValue, because the two members differ in how they take the value.
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
// Keyed access reads one element of a gradient. Ids 650 and 651 each have two rows, a keyed one
// with is-array true and a whole-value one with is-array false. In the same way 492, 397, 567,
// 568, 518 and 519 have an effective and a plain row, so an id alone does not pick a row: the
// effective and is-array columns must match too.
#define ZT_GET_KEYED(member) ZtPropertyAccessorOf(&ZtPropertyGetIndexedAdapter<Self, ZtExecValue, &Self::member>)
// The counterpart for writing one element; the value goes in by reference, as in the
// whole-gradient setter.
#define ZT_SET_KEYED(member) ZtPropertyAccessorOf(&ZtPropertySetIndexedAdapter<Self, ZtExecValue&, &Self::member>)
// Fixes the element type to ZtPoint. The dashes row, 528, spells its adapters out instead, since
// its getter hands out int32_t values while its setter takes uint32_t ones.
#define ZT_GET_POINTS(member) ZtPropertyAccessorOf(&GetCountedAdapter<ZtPoint, &Self::member>)
// Used by the marker points and by the plain rows of 518 and 519; the effective rows of those two
// ids have no setter.
#define ZT_SET_POINTS(member) ZtPropertyAccessorOf(&SetCountedAdapter<ZtPoint, &Self::member>)

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
// clang-format off
const ZtPropertyTableRow kGraphicRows[] = {
    {531, false, 1, nullptr, ZT_GET(bool, GetAntialiased), ZT_SET(bool, SetAntialiased), false, false, 0},
    {532, false, 22, kZtInterfaceGraphicFillRuleTypeInfo, ZT_GET(int32_t, GetFillRuleProperty), ZT_SET(int32_t, SetFillRuleProperty), false, false, 0},
    {533, false, 22, kZtInterfaceGraphicEditModeTypeInfo, ZT_GET(int32_t, GetEditMode), ZT_SET(int32_t, SetEditMode), false, false, 0},
    {534, false, 22, kZtInterfaceGraphicCapStyleTypeInfo, ZT_GET(int32_t, GetCapStyleProperty), ZT_SET(int32_t, SetCapStyleProperty), false, false, 0},
    {535, false, 22, kZtInterfaceGraphicJoinStyleTypeInfo, ZT_GET(int32_t, GetJoinStyleProperty), ZT_SET(int32_t, SetJoinStyleProperty), false, false, 0},
    {536, false, 9, nullptr, ZT_GET(double, GetMiterLimitProperty), ZT_SET(double, SetMiterLimitProperty), false, false, 0},
    {284, false, 2, nullptr, ZT_GET(int16_t, GetLineSizeProperty), ZT_SET(int16_t, SetLineSizeProperty), false, false, 0},
    {150, false, 2, nullptr, ZT_GET(int16_t, GetLineSizeProperty), ZT_SET(int16_t, SetLineSizeProperty), false, false, 0},
    {151, false, 2, nullptr, ZT_GET(int16_t, GetLineSizeProperty), ZT_SET(int16_t, SetLineSizeProperty), false, false, 0},
    {291, false, 2, nullptr, ZT_GET(int16_t, GetPolySidesProperty), ZT_SET(int16_t, SetPolySidesProperty), false, false, 0},
    {440, false, 2, nullptr, ZT_GET(int16_t, GetAngleProperty), ZT_SET(int16_t, SetAngleProperty), false, false, 0},
    {520, false, 2, nullptr, ZT_GET(int16_t, GetStartAngleProperty), ZT_SET(int16_t, SetStartAngleProperty), false, false, 0},
    {521, false, 2, nullptr, ZT_GET(int16_t, GetArcAngleProperty), ZT_SET(int16_t, SetArcAngleProperty), false, false, 0},
    {522, false, 2, nullptr, ZT_GET(int16_t, GetRoundRadiusProperty), ZT_SET(int16_t, SetRoundRadiusProperty), false, false, 0},
    {523, false, 2, nullptr, ZT_GET(int16_t, GetArrowSizeProperty), ZT_SET(int16_t, SetArrowSizeProperty), false, false, 0},
    {529, false, 1, nullptr, ZT_GET(bool, GetStartArrow), ZT_SET(bool, SetStartArrow), false, false, 0},
    {530, false, 1, nullptr, ZT_GET(bool, GetEndArrow), ZT_SET(bool, SetEndArrow), false, false, 0},
    {526, false, 2, nullptr, ZT_GET(int16_t, GetMarkerLineSizeProperty), ZT_SET(int16_t, SetMarkerLineSizeProperty), false, false, 0},
    {524, false, 1, nullptr, ZT_GET(bool, GetMarkerDrawn), ZT_SET(bool, SetMarkerDrawn), false, false, 0},
    {525, false, 1, nullptr, ZT_GET(bool, GetMarkerFilled), ZT_SET(bool, SetMarkerFilled), false, false, 0},
    {294, false, 1, nullptr, ZT_GET(bool, GetRoundEnds), ZT_SET(bool, SetRoundEnds), false, false, 0},
    {517, false, 1, nullptr, ZT_GET(bool, GetDontResize), ZT_SET(bool, SetDontResize), false, false, 0},
    {455, false, 22, kZtInterfaceGraphicStyleTypeInfo, ZT_GET(int32_t, GetStyleProperty), ZT_SET(int32_t, SetStyleProperty), false, false, 0},
    {475, false, 1, nullptr, ZT_GET(bool, GetShowName), ZT_SET(bool, SetShowName), false, false, 0},
    {492, false, 11, nullptr, ZT_GET(ZtStringRef, GetLabelProperty), ZT_SET(ZtStringRef, SetLabelProperty), true, false, 0},
    {492, true, 11, nullptr, ZT_GET(ZtStringRef, GetEffectiveLabel), nullptr, true, false, 0},
    {397, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeLabel), ZT_SET(ZtDataRef, SetUnicodeLabel), true, false, 0},
    {397, true, 12, nullptr, ZT_GET(ZtDataRef, GetEffectiveUnicodeLabel), nullptr, true, false, 0},
    {567, false, 11, nullptr, ZT_GET(ZtStringRef, GetLabelProperty), ZT_SET(ZtStringRef, SetLabelProperty), true, false, 0},
    {567, true, 11, nullptr, ZT_GET(ZtStringRef, GetEffectiveLabel), nullptr, true, false, 0},
    {568, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeLabel), ZT_SET(ZtDataRef, SetUnicodeLabel), true, false, 0},
    {568, true, 12, nullptr, ZT_GET(ZtDataRef, GetEffectiveUnicodeLabel), nullptr, true, false, 0},
    {281, false, 1, nullptr, ZT_GET(bool, GetFilled), ZT_SET(bool, SetFilled), false, false, 0},
    {261, false, 1, nullptr, ZT_GET(bool, GetFilled), ZT_SET(bool, SetFilled), false, false, 0},
    {650, false, 63, nullptr, ZT_GET_KEYED(GetFillGradientElement), ZT_SET_KEYED(SetFillGradientElement), false, true, 0},
    {650, false, 63, nullptr, ZT_GET(ZtExecValue, GetFillGradientProperty), ZT_SET(ZtExecValue&, SetFillGradientProperty), false, false, 0},
    {651, false, 63, nullptr, ZT_GET_KEYED(GetStrokeGradientElement), ZT_SET_KEYED(SetStrokeGradientElement), false, true, 0},
    {651, false, 63, nullptr, ZT_GET(ZtExecValue, GetStrokeGradientProperty), ZT_SET(ZtExecValue&, SetStrokeGradientProperty), false, false, 0},
    {527, false, 64, nullptr, ZT_GET_POINTS(GetMarkerPointsProperty), ZT_SET_POINTS(SetMarkerPointsProperty), false, false, 0},
    {528, false, 42, nullptr, ZtPropertyAccessorOf(&GetCountedAdapter<int32_t, &Self::GetDashesProperty>), ZtPropertyAccessorOf(&SetCountedAdapter<uint32_t, &Self::SetDashesProperty>), false, false, 0},
    {518, false, 64, nullptr, ZT_GET_POINTS(GetPointsProperty), ZT_SET_POINTS(SetPointsProperty), true, false, 0},
    {519, false, 64, nullptr, ZT_GET_POINTS(GetRelativePointsProperty), ZT_SET_POINTS(SetRelativePointsProperty), true, false, 0},
    {518, true, 64, nullptr, ZT_GET_POINTS(GetEffectivePoints), nullptr, true, false, 0},
    {519, true, 64, nullptr, ZT_GET_POINTS(GetEffectiveRelativePoints), nullptr, true, false, 0},
};
// clang-format on
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_KEYED
#undef ZT_SET_KEYED
#undef ZT_GET_POINTS
#undef ZT_SET_POINTS

// The table below repeats this count as a plain number. Adding or removing a row stops the build
// here until the count is changed, and the number in the table must then be changed with it, or
// rows at the end would be left out or read past.
static_assert(sizeof(kGraphicRows) / sizeof(kGraphicRows[0]) == 44);

// The first field links to the control table, which is how the properties a graphic shares with
// other controls are reached without being repeated here. The table has internal linkage, so other
// files get at it through GetPropertyTable.
const ZtPropertyTable kGraphicPropertyTable = {&kZtControlPropertyTable, 44, kGraphicRows};

} // namespace

// Hands out one constant table shared by all graphics. It has static lifetime, so the pointer
// stays valid and must not be freed.
const ZtPropertyTable* ZtGraphic::GetPropertyTable() const
{
    return &kGraphicPropertyTable;
}
