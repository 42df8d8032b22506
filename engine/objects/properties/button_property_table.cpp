// The button property table: 45 rows chained to the control table.

#include "engine/controls/button.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/properties/control_property_table.h"
#include "engine/objects/properties/object_property_table.h"

namespace {

using Self = ZtButton;

const ZtExecCustomType kButtonIconType = {"Interface.ButtonIcon", sizeof(ZtInterfaceButtonIconValue),
                                          ZtInterfaceParseButtonIcon, ZtInterfaceFormatButtonIcon,
                                          ZtInterfaceFreeButtonIcon};

#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
#define ZT_FLAG(id, mask, setter)                                                                            \
    {                                                                                                        \
        id, false, 1, nullptr, ZT_GET(bool, GetButtonFlag<mask>), ZT_SET(bool, setter<mask>), false, false, 0 \
    }
#define ZT_ICON(id, slot)                                                                                    \
    {                                                                                                        \
        id, false, 23, &kButtonIconType,                                                                     \
            ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::GetIcon<slot>>),                   \
            ZtPropertyAccessorOf(&ZtPropertySetRecordAdapter<Self, &Self::SetIcon<slot>>), false, false, 0   \
    }

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
// clang-format off
const ZtPropertyTableRow kButtonRows[] = {
    {455, false, 22, kZtInterfaceButtonStyleTypeInfo, ZT_GET(int32_t, GetStyle), ZT_SET(int32_t, SetStyle), false, false, 0},
    ZT_FLAG(458, kZtButtonFlagAutoArm, SetButtonFlag),
    ZT_FLAG(459, kZtButtonFlagAutoHilite, SetButtonFlag),
    ZT_FLAG(460, kZtButtonFlagArmBorder, SetButtonLayerFlag),
    ZT_FLAG(461, kZtButtonFlagArmFill, SetButtonFlag),
    ZT_FLAG(462, kZtButtonFlagHiliteBorder, SetButtonLayerFlag),
    ZT_FLAG(463, kZtButtonFlagHiliteFill, SetButtonFlag),
    ZT_FLAG(473, kZtButtonFlagShowHilite, SetButtonFlag),
    {464, false, 1, nullptr, ZT_GET(bool, GetArmed), ZT_SET(bool, SetArmed), false, false, 0},
    ZT_FLAG(472, kZtButtonFlagSharedHilite, SetButtonFlag),
    ZT_FLAG(474, kZtButtonFlagShowIcon, SetButtonLayerFlag),
    ZT_FLAG(475, kZtButtonFlagShowName, SetButtonLayerFlag),
    {492, false, 11, nullptr, ZT_GET(ZtStringRef, GetLabelProperty), ZT_SET(ZtStringRef, SetLabelProperty), true, false, 0},
    {492, true, 11, nullptr, ZT_GET(ZtStringRef, GetEffectiveLabel), nullptr, true, false, 0},
    {397, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeLabel), ZT_SET(ZtDataRef, SetUnicodeLabel), true, false, 0},
    {397, true, 12, nullptr, ZT_GET(ZtDataRef, GetEffectiveUnicodeLabel), nullptr, true, false, 0},
    {493, false, 8, nullptr, ZT_GET(uint32_t, GetLabelWidth), ZT_SET(uint32_t, SetLabelWidth), false, false, 0},
    {494, false, 8, nullptr, ZT_GET(uint32_t, GetFamily), ZT_SET(uint32_t, SetFamily), false, false, 0},
    {495, false, 1, nullptr, ZT_GET(bool, GetVisited), ZT_SET(bool, SetVisited), false, false, 0},
    {477, false, 8, nullptr, ZT_GET(uint32_t, GetMenuHistoryProperty), ZT_SET(uint32_t, SetMenuHistoryProperty), false, false, 0},
    {478, false, 28, nullptr, ZT_GET(uint32_t*, GetMenuLinesProperty), ZT_SET(const uint32_t*, SetMenuLinesProperty), false, false, 0},
    {476, false, 8, nullptr, ZT_GET(uint32_t, GetMenuMouseButtonProperty), ZT_SET(uint32_t, SetMenuMouseButtonProperty), false, false, 0},
    {480, false, 34, nullptr, ZT_GET(ZtNameRef, GetMenuNameProperty), ZT_SET(ZtNameRef, SetMenuNameProperty), false, false, 0},
    {481, false, 11, nullptr, ZT_GET(ZtStringRef, GetAcceleratorText), ZT_SET(ZtStringRef, SetAcceleratorText), false, false, 0},
    {482, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeAcceleratorText), nullptr, false, false, 0},
    {483, false, 29, nullptr, ZT_GET(ZtStringRef, GetAcceleratorKey), ZT_SET(ZtStringRef, SetAcceleratorKey), false, false, 0},
    {484, false, 21, kZtInterfaceAcceleratorModifiersTypeInfo, ZT_GET(uint32_t, GetAcceleratorModifiers), ZT_SET(uint32_t, SetAcceleratorModifiers), false, false, 0},
    {485, false, 8, nullptr, ZT_GET(uint32_t, GetMnemonicProperty), ZT_SET(uint32_t, SetMnemonicProperty), false, false, 0},
    {556, false, 3, nullptr, ZT_GET(int32_t, GetFormattedWidth), nullptr, false, false, 0},
    {557, false, 3, nullptr, ZT_GET(int32_t, GetFormattedHeight), nullptr, false, false, 0},
    {491, false, 1, nullptr, ZT_GET(bool, GetDefault), ZT_SET(bool, SetDefault), false, false, 0},
    {567, false, 11, nullptr, ZT_GET(ZtStringRef, GetText), ZT_SET(ZtStringRef, SetText), false, false, 0},
    {568, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeText), ZT_SET(ZtDataRef, SetUnicodeText), false, false, 0},
    {643, false, 22, kZtInterfaceButtonGravityTypeInfo, ZT_GET(int32_t, GetIconGravity), ZT_SET(int32_t, SetIconGravity), false, false, 0},
    ZT_ICON(469, kZtButtonIconMain),
    ZT_ICON(466, kZtButtonIconArmed),
    ZT_ICON(467, kZtButtonIconDisabled),
    ZT_ICON(468, kZtButtonIconHilited),
    ZT_ICON(470, kZtButtonIconVisited),
    ZT_ICON(471, kZtButtonIconHover),
    {465, false, 23, kZtInterfaceTriStateTypeInfo,
     ZtPropertyAccessorOf(&ZtPropertyGetRecordWithPartAdapter<Self, &Self::GetHiliteProperty>),
     ZtPropertyAccessorOf(&ZtPropertySetRecordWithPartAdapter<Self, &Self::SetHiliteProperty>), false, false, 0},
    {479, false, 22, kZtInterfaceButtonMenuModeTypeInfo, ZT_GET(int32_t, GetMenuModeProperty), ZT_SET(int32_t, SetMenuModeProperty), false, false, 0},
    // The menu items of a chunk of the button's text: marked, disabled or enabled through the exec
    // library's chunk commands, never read.
    {465, false, 1, nullptr, nullptr, nullptr, false, true, 0},
    {259, false, 1, nullptr, nullptr, nullptr, false, true, 0},
    {260, false, 1, nullptr, nullptr, nullptr, false, true, 0},
};
// clang-format on
#undef ZT_GET
#undef ZT_SET
#undef ZT_FLAG
#undef ZT_ICON

static_assert(sizeof(kButtonRows) / sizeof(kButtonRows[0]) == 45);

const ZtPropertyTable kButtonPropertyTable = {&kZtControlPropertyTable, 45, kButtonRows};

} // namespace

const ZtPropertyTable* ZtButton::GetPropertyTable() const
{
    return &kButtonPropertyTable;
}
