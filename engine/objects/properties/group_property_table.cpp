// The group property table.

#include "engine/objects/properties/group_property_table.h"

#include "engine/objects/group.h"

namespace {

using Self = ZtGroup;

// Adapts a getter that returns a count and an array, as the card names and card ids do. Both rows
// are read-only, so there is no setter counterpart here. The handle's object is cast to ZtGroup
// unchecked, so the handle must be a group's.
template <typename T, void (Self::*Get)(ZtExecContext&, uint32_t&, T*&)>
void GetCountedAdapter(ZtExecContext& context, void* handle, uint32_t& r_count, T*& r_values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Get)(context, r_count, r_values);
}

// T must be the exact type in the member's signature. The bounding rectangle shows this: its
// getter is adapted with ZtRectangle* and its setter with const ZtRectangle*.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
// For accessors that also take the part id. The hilited-button members need it, since they turn it
// into the card whose hilites are read or set.
#define ZT_GET_PART(T, member) ZtPropertyAccessorOf(&ZtPropertyGetWithPartAdapter<Self, T, &Self::member>)
#define ZT_SET_PART(T, member) ZtPropertyAccessorOf(&ZtPropertySetWithPartAdapter<Self, T, &Self::member>)
#define ZT_BOOL(id, getter, setter)                                                                          \
    {                                                                                                        \
        id, false, 1, nullptr, ZT_GET(bool, getter), ZT_SET(bool, setter), false, false, 0                   \
    }
// For properties handled by the generic flag accessors alone. Where a change needs more work, as
// with the radio behaviour in row 389, ZT_BOOL pairs the generic getter with a setter of its own.
#define ZT_FLAG(id, mask) ZT_BOOL(id, GetGroupFlag<mask>, SetGroupFlag<mask>)
// One read-only 16-bit part of the formatted rectangle, picked at compile time by numbers 0 to 3
// for ids 554 to 557. Row 558 gives the whole rectangle at once.
#define ZT_FORMATTED(id, part)                                                                               \
    {                                                                                                        \
        id, false, 2, nullptr, ZT_GET(int16_t, GetFormattedPart<part>), nullptr, false, false, 0             \
    }
// The adapter is spelled out because the comma in GetControlList<ids, descend> would be taken as
// an argument separator by ZT_GET. The two switches give four read-only rows: 630 has both on, 631
// only descend, 632 only ids, and 633 neither.
#define ZT_LIST(id, ids, descend)                                                                            \
    {                                                                                                        \
        id, false, 11, nullptr,                                                                              \
            ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtStringRef, &Self::GetControlList<ids, descend>>), \
            nullptr, false, false, 0                                                                         \
    }

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
const ZtPropertyTableRow kGroupRows[] = {
    ZT_FLAG(313, kZtGroupFlagCantDelete),
    ZT_FLAG(546, kZtGroupFlagDontSearch),
    ZT_BOOL(393, GetShowPict, SetShowPict),
    ZT_BOOL(389, GetGroupFlag<kZtGroupFlagRadioBehavior>, SetRadioBehavior),
    ZT_FLAG(388, kZtGroupFlagTabGroupBehavior),
    {390, false, 2, nullptr, ZT_GET_PART(int16_t, GetHilitedButton), ZT_SET_PART(int16_t, SetHilitedButton), false,
     false, 0},
    {391, false, 2, nullptr, ZT_GET_PART(int16_t, GetHilitedButtonId), ZT_SET_PART(int16_t, SetHilitedButtonId),
     false, false, 0},
    {392, false, 11, nullptr, ZT_GET_PART(ZtStringRef, GetHilitedButtonName),
     ZT_SET_PART(ZtStringRef, SetHilitedButtonName), false, false, 0},
    ZT_BOOL(475, GetGroupFlag<kZtGroupFlagShowName>, SetShowName),
    {492, false, 11, nullptr, ZT_GET(ZtStringRef, GetLabelProperty), ZT_SET(ZtStringRef, SetLabelProperty), false,
     false, 0},
    {397, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeLabel), ZT_SET(ZtDataRef, SetUnicodeLabel), false, false,
     0},
    {559, false, 3, nullptr, ZT_GET(int32_t, GetHScrollProperty), ZT_SET(int32_t, SetHScrollProperty), false, false,
     0},
    {560, false, 3, nullptr, ZT_GET(int32_t, GetVScrollProperty), ZT_SET(int32_t, SetVScrollProperty), false, false,
     0},
    ZT_BOOL(399, GetGroupFlag<kZtGroupFlagUnboundedHScroll>, SetUnboundedHScroll),
    ZT_BOOL(398, GetGroupFlag<kZtGroupFlagUnboundedVScroll>, SetUnboundedVScroll),
    ZT_BOOL(561, GetGroupFlag<kZtGroupFlagHScrollbar>, SetHScrollbarProperty),
    ZT_BOOL(562, GetGroupFlag<kZtGroupFlagVScrollbar>, SetVScrollbarProperty),
    {565, false, 2, nullptr, ZT_GET(int16_t, GetScrollbarWidthProperty), ZT_SET(int16_t, SetScrollbarWidthProperty),
     false, false, 0},
    ZT_FORMATTED(554, 0),
    ZT_FORMATTED(555, 1),
    ZT_FORMATTED(556, 2),
    ZT_FORMATTED(557, 3),
    {558, false, 14, nullptr, ZT_GET(ZtRectangle, GetFormattedRect), nullptr, false, false, 0},
    ZT_BOOL(395, GetBackgroundBehavior, SetBackgroundBehavior),
    ZT_BOOL(400, GetSharedBehavior, SetSharedBehavior),
    {396, false, 30, nullptr, ZT_GET(ZtRectangle*, GetBoundingBox), ZT_SET(const ZtRectangle*, SetBoundingBox), false,
     false, 0},
    {394, false, 15, nullptr, ZT_GET(ZtPoint, GetBackSize), ZT_SET(ZtPoint, SetBackSize), false, false, 0},
    ZT_BOOL(169, GetSelectGroupedControls, SetSelectGroupedControls),
    {335, false, 36, nullptr, ZtPropertyAccessorOf(&GetCountedAdapter<ZtStringRef, &Self::GetCardNames>), nullptr,
     false, false, 0},
    {334, false, 37, nullptr, ZtPropertyAccessorOf(&GetCountedAdapter<int32_t, &Self::GetCardIds>), nullptr, false,
     false, 0},
    ZT_LIST(630, true, true),
    ZT_LIST(631, false, true),
    ZT_LIST(632, true, false),
    ZT_LIST(633, false, false),
    ZT_BOOL(36, GetLockUpdates, SetLockUpdates),
    ZT_BOOL(644, GetClipsToRect, SetClipsToRectProperty),
};
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_PART
#undef ZT_SET_PART
#undef ZT_BOOL
#undef ZT_FLAG
#undef ZT_FORMATTED
#undef ZT_LIST

// The size is a named constant defined outside this file. Adding or removing a row stops the build
// here until that constant is changed to match.
static_assert(sizeof(kGroupRows) / sizeof(kGroupRows[0]) == kZtGroupPropertyTableSize);

} // namespace

// The first field chains to the control table for the properties that groups share with other
// controls. The rows stay private in the unnamed namespace and are reached through this table,
// which takes its length from the constant checked above.
const ZtPropertyTable kZtGroupPropertyTable = {&kZtControlPropertyTable, kZtGroupPropertyTableSize, kGroupRows};

// Groups share this one constant table. It lives as long as the program, so callers keep the
// pointer without owning it.
const ZtPropertyTable* ZtGroup::GetPropertyTable() const
{
    return &kZtGroupPropertyTable;
}
