// The control property table.

#include "engine/objects/properties/control_property_table.h"

#include "engine/exec/exec_tables.h"
#include "engine/objects/control.h"

namespace {

using Self = ZtControl;

// The getter is a template argument of the adapter, so each use instantiates a function of its own
// and the row holds nothing but its address. No object is bound here. The macros name the class
// through Self, so they work only where that alias is in scope.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
// The record forms take no value type: the adapter is instantiated from the member alone. The
// margins row, 486, uses them for its getter and its setter.
#define ZT_GET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::member>)
#define ZT_SET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertySetRecordAdapter<Self, &Self::member>)
// One use expands to two rows with the same id, told apart by the is-array field: the first, true,
// goes through the indexed adapters to the Element members, the second, false, to the whole-effect
// members. The id is also a template argument of those members, so it has to be a compile-time
// constant.
#define ZT_EFFECT_ROWS(id)                                                                                   \
    {id,                                                                                                     \
     false,                                                                                                  \
     63,                                                                                                     \
     nullptr,                                                                                                \
     ZtPropertyAccessorOf(&ZtPropertyGetIndexedAdapter<Self, ZtExecValue, &Self::GetBitmapEffectElement<id>>), \
     ZtPropertyAccessorOf(&ZtPropertySetIndexedAdapter<Self, ZtExecValue&, &Self::SetBitmapEffectElement<id>>), \
     false,                                                                                                  \
     true,                                                                                                   \
     0},                                                                                                     \
    {                                                                                                        \
        id, false, 63, nullptr, ZT_GET(ZtExecValue, GetBitmapEffect<id>),                                    \
            ZT_SET(ZtExecValue&, SetBitmapEffect<id>), false, false, 0                                       \
    }

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind. Each bitmap effect has its keyed row first and its plain row second.
const ZtPropertyTableRow kControlRows[] = {
    {487, false, 2, nullptr, ZT_GET(int16_t, GetLeftMargin), ZT_SET(int16_t, SetLeftMargin), false, false, 0},
    {488, false, 2, nullptr, ZT_GET(int16_t, GetRightMargin), ZT_SET(int16_t, SetRightMargin), false, false, 0},
    {489, false, 2, nullptr, ZT_GET(int16_t, GetTopMargin), ZT_SET(int16_t, SetTopMargin), false, false, 0},
    {490, false, 2, nullptr, ZT_GET(int16_t, GetBottomMargin), ZT_SET(int16_t, SetBottomMargin), false, false,
     0},
    {486, false, 23, kZtInterfaceMarginsTypeInfo, ZT_GET_RECORD(GetMargins), ZT_SET_RECORD(SetMargins), false,
     false, 0},
    {364, false, 11, nullptr, ZT_GET(ZtStringRef, GetToolTip), ZT_SET(ZtStringRef, SetToolTip), false, false, 0},
    {365, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeToolTip), ZT_SET(ZtDataRef, SetUnicodeToolTip), false,
     false, 0},
    {620, false, 22, kZtInterfaceLayerModeTypeInfo, ZT_GET(int32_t, GetLayerMode), ZT_SET(int32_t, SetLayerMode),
     true, false, 0},
    {620, true, 22, kZtInterfaceLayerModeTypeInfo, ZT_GET(int32_t, GetEffectiveLayerMode), nullptr, true, false,
     0},
    ZT_EFFECT_ROWS(652),
    ZT_EFFECT_ROWS(654),
    ZT_EFFECT_ROWS(655),
    ZT_EFFECT_ROWS(656),
    ZT_EFFECT_ROWS(653),
};
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_RECORD
#undef ZT_SET_RECORD
#undef ZT_EFFECT_ROWS

// Nine rows are written out and five effects add two each: 9 + 5 * 2 = 19. A row added or removed
// without changing the constant in the header stops the build here, before the table could
// announce a wrong length.
static_assert(sizeof(kControlRows) / sizeof(kControlRows[0]) == kZtControlPropertyTableSize);

} // namespace

// The row count comes from the header constant, which the assertion above ties to the array. The
// rows have static storage, so the pointer stays valid for the whole run.
const ZtPropertyTable kZtControlPropertyTable = {&kZtObjectPropertyTable, kZtControlPropertyTableSize,
                                                 kControlRows};

// Answers the address of the one constant table that controls share, so the caller has nothing to
// release.
const ZtPropertyTable* ZtControl::GetPropertyTable() const
{
    return &kZtControlPropertyTable;
}
