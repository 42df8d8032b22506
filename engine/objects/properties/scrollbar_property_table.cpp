// The scrollbar property table: 10 rows chained to the control table.

#include "engine/controls/scrollbar.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/properties/control_property_table.h"
#include "engine/objects/properties/object_property_table.h"

namespace {

using Self = ZtScrollbar;

// Self::member is resolved against ZtScrollbar, so the accessor functions can be reused by name in
// each row. T must match the member's result parameter and the row's value type: 9 goes with
// double, 22 with int32_t.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
// Rows with nullptr in place of this cannot be set; 541, the orientation, is the one such row
// here.
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
// clang-format off
const ZtPropertyTableRow kScrollbarRows[] = {
    {455, false, 22, kZtInterfaceScrollbarStyleTypeInfo, ZT_GET(int32_t, GetStyle), ZT_SET(int32_t, SetStyle), false, false, 0},
    {537, false, 9, nullptr, ZT_GET(double, GetThumbSizeProperty), ZT_SET(double, SetThumbSizeProperty), false, false, 0},
    {538, false, 9, nullptr, ZT_GET(double, GetThumbPositionProperty), ZT_SET(double, SetThumbPositionProperty), false, false, 0},
    {539, false, 9, nullptr, ZT_GET(double, GetLineIncrementProperty), ZT_SET(double, SetLineIncrementProperty), false, false, 0},
    {540, false, 9, nullptr, ZT_GET(double, GetPageIncrementProperty), ZT_SET(double, SetPageIncrementProperty), false, false, 0},
    {541, false, 22, kZtInterfaceScrollbarOrientationTypeInfo, ZT_GET(int32_t, GetOrientation), nullptr, false, false, 0},
    {17, false, 11, nullptr, ZT_GET(ZtStringRef, GetNumberFormat), ZT_SET(ZtStringRef, SetNumberFormat), false, false, 0},
    {542, false, 11, nullptr, ZT_GET(ZtStringRef, GetStartValueProperty), ZT_SET(ZtStringRef, SetStartValueProperty), false, false, 0},
    {543, false, 11, nullptr, ZT_GET(ZtStringRef, GetEndValueProperty), ZT_SET(ZtStringRef, SetEndValueProperty), false, false, 0},
    {544, false, 1, nullptr, ZT_GET(bool, GetShowValue), ZT_SET(bool, SetShowValue), false, false, 0},
};
// clang-format on
#undef ZT_GET
#undef ZT_SET

// Guards the literal 10 in the table below, which the lookup trusts as the number of rows to walk.
static_assert(sizeof(kScrollbarRows) / sizeof(kScrollbarRows[0]) == 10);

// These rows are searched before the control table's, so a scrollbar row hides a control row of
// the same id, array flag and chunk kind.
const ZtPropertyTable kScrollbarPropertyTable = {&kZtControlPropertyTable, 10, kScrollbarRows};

} // namespace

const ZtPropertyTable* ZtScrollbar::GetPropertyTable() const
{
    // The table is static and shared by all scrollbars, so the pointer stays valid and is not
    // released.
    return &kScrollbarPropertyTable;
}
