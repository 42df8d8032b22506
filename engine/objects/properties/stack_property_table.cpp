// The stack property table.

#include "engine/objects/properties/stack_property_table.h"

#include "engine/exec/exec_tables.h"
#include "engine/objects/stack.h"

namespace {

using Self = ZtStack;

// Counted rows: the getter fills a count and a new array.
template <typename T, void (Self::*Get)(ZtExecContext&, uint32_t&, T*&)>
void GetCountedAdapter(ZtExecContext& context, void* handle, uint32_t& r_count, T*& r_values)
{
    (static_cast<Self*>(static_cast<ZtObjectPartRef*>(handle)->object)->*Get)(context, r_count, r_values);
}

// T is the type the getter fills in, and it can differ between the two rows of one property. The
// plain row of 176 reads a bool* (value type 24), while its effective row reads a plain bool
// (value type 1). Changing T therefore means checking the value type number in the same row.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
// Pointer values are set through const, so 384 pairs uint32_t* in its getter with const uint32_t*
// here. Effective rows have nullptr in this place: the effective value can be read but not set.
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
// For values that are records: the adapter needs no T, and the type info in the row says which
// record it is. In this table these rows have value type 23 and a type info that is not null,
// namely the link colors and 352.
#define ZT_GET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::member>)
// The setting counterpart for records. A record row that can only be read, such as the effective
// link color, leaves it out.
#define ZT_SET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertySetRecordAdapter<Self, &Self::member>)
// T is the element type of the array, not of the whole value. Property 334 passes int32_t and has
// value type 37, 335 passes ZtStringRef and has value type 36. There is no setting counterpart, so
// both are read-only.
#define ZT_GET_COUNTED(T, member) ZtPropertyAccessorOf(&GetCountedAdapter<T, &Self::member>)
// A bool property that can be read and set, has no separate effective value, is not an array and
// belongs to the object itself (chunk kind 0). Because has-effective is false, the row answers
// plain and effective requests alike. Read-only bools such as 350, and those with an effective row
// such as 626, are written out in full instead.
#define ZT_BOOL(id, getter, setter)                                                                          \
    {                                                                                                        \
        id, false, 1, nullptr, ZT_GET(bool, getter), ZT_SET(bool, setter), false, false, 0                   \
    }
// The mask is a template argument, so each flag gets its own pair of functions with the plain
// accessor signature and the row needs no extra data. ZT_FLAG(311, kZtStackFlagCantAbort) becomes
// a ZT_BOOL row with GetStackFlag and SetStackFlag for that mask. Where setting goes through a
// function of its own, ZT_BOOL is used directly: 315 reads with GetStackFlag but sets with
// SetCantModify.
#define ZT_FLAG(id, mask)                                                                                    \
    ZT_BOOL(id, GetStackFlag<mask>, SetStackFlag<mask>)
// Works like ZT_FLAG, but on the decoration bits. Two ids may name the same bit and then share the
// same functions: 321 and 375 both use 0x8, 376 and 374 both use 0x4. Changing the bit for one id
// of such a pair without the other would make them separate switches.
#define ZT_DECORATION(id, bit)                                                                               \
    ZT_BOOL(id, GetDecorationSwitch<bit>, SetDecorationSwitch<bit>)
// A row with no accessors. The lookup takes the first row that matches, so this one ends the
// search before the object table is reached, and the property has neither getter nor setter on a
// stack. With has-effective false it hides both the plain and the effective variant. It covers
// only chunk kind 0 without an array key; requests for a run, a paragraph or an array element
// still go on to the parent.
#define ZT_MASK(id)                                                                                          \
    {                                                                                                        \
        id, false, 0, nullptr, nullptr, nullptr, false, false, 0                                             \
    }
// Expands to two rows, so the three uses below add six to the table's size. Both rows set
// has-effective, which makes the lookup compare the effective flag: a plain request takes the
// first row, an effective one passes it and takes the second. If the first row had false there, it
// would answer both and the second would never be found. The macro leaves out the last comma
// because the place of use supplies it.
#define ZT_LINK_COLOR(id, which)                                                                             \
    {id,                                                                                                     \
     false,                                                                                                  \
     23,                                                                                                     \
     kZtInterfaceNamedColorTypeInfo,                                                                         \
     ZT_GET_RECORD(GetLinkColor<which>),                                                                     \
     ZT_SET_RECORD(SetLinkColor<which>),                                                                     \
     true,                                                                                                   \
     false,                                                                                                  \
     0},                                                                                                     \
    {                                                                                                        \
        id, true, 23, kZtInterfaceNamedColorTypeInfo, ZT_GET_RECORD(GetEffectiveLinkColor<which>), nullptr,  \
            true, false, 0                                                                                   \
    }

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind. Pairs give the plain row first and the effective row second.
const ZtPropertyTableRow kStackRows[] = {
    ZT_BOOL(304, GetFullscreenProperty, SetFullscreenProperty),
    {224, false, 5, nullptr, ZT_GET(uint16_t, GetStackNumber), nullptr, false, false, 0},
    {454, false, 2, nullptr, ZT_GET(int16_t, GetStackLayer), nullptr, false, false, 0},
    {308, false, 29, nullptr, ZT_GET(ZtStringRef, GetFileNameProperty), ZT_SET(ZtStringRef, SetFileNameProperty),
     true, false, 0},
    {308, true, 29, nullptr, ZT_GET(ZtStringRef, GetEffectiveFileName), nullptr, true, false, 0},
    ZT_BOOL(309, GetSaveCompressed, SetSaveCompressed),
    ZT_FLAG(311, kZtStackFlagCantAbort),
    ZT_FLAG(313, kZtStackFlagCantDelete),
    {455, false, 22, kZtInterfaceStackStyleTypeInfo, ZT_GET(int32_t, GetStyle), ZT_SET(int32_t, SetStyle), false,
     false, 0},
    ZT_BOOL(315, GetStackFlag<kZtStackFlagCantModify>, SetCantModify),
    ZT_FLAG(340, kZtStackFlagDestroyStack),
    ZT_FLAG(341, kZtStackFlagDestroyWindow),
    ZT_FLAG(351, kZtStackFlagDynamicPaths),
    ZT_FLAG(342, kZtStackFlagAlwaysBuffer),
    {492, false, 11, nullptr, ZT_GET(ZtStringRef, GetLabel), ZT_SET(ZtStringRef, SetLabel), false, false, 0},
    {397, false, 12, nullptr, ZT_GET(ZtDataRef, GetUnicodeLabel), ZT_SET(ZtDataRef, SetUnicodeLabel), false,
     false, 0},
    ZT_DECORATION(318, 0x10),
    ZT_DECORATION(321, 0x8),
    ZT_BOOL(319, GetDraggable, SetDraggable),
    ZT_DECORATION(376, 0x4),
    ZT_DECORATION(373, 0x200),
    ZT_DECORATION(372, 0x100),
    ZT_DECORATION(371, 0x40),
    ZT_BOOL(264, GetWindowShadow, SetWindowShadow),
    ZT_BOOL(320, GetResizable, SetResizable),
    ZT_DECORATION(375, 0x8),
    ZT_DECORATION(374, 0x4),
    {322, false, 5, nullptr, ZT_GET(uint16_t, GetSizeLimit<0>), ZT_SET(uint16_t, SetSizeLimit<0>), false, false, 0},
    {324, false, 5, nullptr, ZT_GET(uint16_t, GetSizeLimit<1>), ZT_SET(uint16_t, SetSizeLimit<1>), false, false, 0},
    {323, false, 5, nullptr, ZT_GET(uint16_t, GetSizeLimit<2>), ZT_SET(uint16_t, SetSizeLimit<2>), false, false, 0},
    {325, false, 5, nullptr, ZT_GET(uint16_t, GetSizeLimit<3>), ZT_SET(uint16_t, SetSizeLimit<3>), false, false, 0},
    {329, false, 11, nullptr, ZT_GET(ZtStringRef, GetRecentNames), nullptr, false, false, 0},
    {328, false, 11, nullptr, ZT_GET(ZtStringRef, GetRecentCards), nullptr, false, false, 0},
    ZT_BOOL(326, GetIconic, SetIconic),
    ZT_BOOL(327, GetStartUpIconic, SetStartUpIconic),
    {469, false, 5, nullptr, ZT_GET(uint16_t, GetIconProperty), ZT_SET(uint16_t, SetIconProperty), false, false, 0},
    {355, false, 29, nullptr, ZT_GET(ZtStringRef, GetMainStackOwner), nullptr, false, false, 0},
    {330, false, 11, nullptr, ZT_GET(ZtStringRef, GetMainStackName), ZT_SET(ZtStringRef, SetMainStackProperty),
     false, false, 0},
    {331, false, 29, nullptr, ZT_GET(ZtStringRef, GetSubstackNames), ZT_SET(ZtStringRef, SetSubstacksProperty),
     false, false, 0},
    {333, false, 11, nullptr, ZT_GET(ZtStringRef, GetBackgroundNames), nullptr, false, false, 0},
    {332, false, 11, nullptr, ZT_GET(ZtStringRef, GetBackgroundIds), nullptr, false, false, 0},
    {406, false, 11, nullptr, ZT_GET(ZtStringRef, GetSharedGroupNames), nullptr, false, false, 0},
    {405, false, 11, nullptr, ZT_GET(ZtStringRef, GetSharedGroupIds), nullptr, false, false, 0},
    {334, false, 37, nullptr, ZT_GET_COUNTED(int32_t, GetCardIds), nullptr, false, false, 0},
    {335, false, 36, nullptr, ZT_GET_COUNTED(ZtStringRef, GetCardNames), nullptr, false, false, 0},
    ZT_BOOL(25, GetEditBackground, SetEditBackground),
    {336, false, 11, nullptr, ZT_GET(ZtStringRef, GetExternalsProperty), ZT_SET(ZtStringRef, SetExternalsProperty),
     false, false, 0},
    {338, false, 29, nullptr, ZT_GET(ZtStringRef, GetExternalCommands), nullptr, false, false, 0},
    {339, false, 29, nullptr, ZT_GET(ZtStringRef, GetExternalFunctions), nullptr, false, false, 0},
    {337, false, 29, nullptr, ZT_GET(ZtStringRef, GetExternalPackages), nullptr, false, false, 0},
    {345, false, 2, nullptr, ZT_GET(int16_t, GetModeProperty), nullptr, false, false, 0},
    ZT_BOOL(346, GetWmPlace, SetWmPlace),
    {348, false, 5, nullptr, ZT_GET(uint16_t, GetWindowIdProperty), nullptr, false, false, 0},
    {347, false, 5, nullptr, ZT_GET(uint16_t, GetPixmapId), nullptr, false, false, 0},
    ZT_FLAG(349, kZtStackFlagHcAddressing),
    {350, false, 1, nullptr, ZT_GET(bool, GetStackFlag<kZtStackFlagHcStack>), nullptr, false, false, 0},
    {353, false, 5, nullptr, ZT_GET(uint16_t, GetSize), nullptr, false, false, 0},
    {354, false, 5, nullptr, ZT_GET(uint16_t, GetFreeSize), nullptr, false, false, 0},
    ZT_BOOL(35, GetLockScreen, SetLockScreen),
    {27, false, 11, nullptr, ZT_GET(ZtStringRef, GetStackFilesProperty), ZT_SET(ZtStringRef, SetStackFilesProperty),
     false, false, 0},
    {367, false, 11, nullptr, ZT_GET(ZtStringRef, GetMenubarProperty), ZT_SET(ZtStringRef, SetMenubarProperty),
     false, false, 0},
    ZT_BOOL(147, GetEditMenus, SetEditMenus),
    {560, false, 3, nullptr, ZT_GET(int32_t, GetScrollProperty), nullptr, false, false, 0},
    {368, false, 22, kZtInterfaceCharsetTypeInfo, ZT_GET(int32_t, GetCharset), nullptr, false, false, 0},
    ZT_BOOL(369, GetFormatForPrinting, SetFormatForPrinting),
    ZT_LINK_COLOR(173, 0),
    ZT_LINK_COLOR(174, 1),
    ZT_LINK_COLOR(175, 2),
    {176, false, 24, nullptr, ZT_GET(bool*, GetUnderlineLinks), ZT_SET(const bool*, SetUnderlineLinks), true, false,
     0},
    {176, true, 1, nullptr, ZT_GET(bool, GetEffectiveUnderlineLinks), nullptr, true, false, 0},
    {370, false, 8, nullptr, ZT_GET(uint32_t, GetWindowShapeProperty), ZT_SET(uint32_t, SetWindowShapeProperty),
     false, false, 0},
    {377, false, 2, nullptr, ZT_GET(int16_t, GetScreenProperty), nullptr, false, false, 0},
    {381, false, 29, nullptr, ZT_GET(ZtStringRef, GetCurrentCardName), ZT_SET(ZtStringRef, SetCurrentCardName),
     false, false, 0},
    ZT_BOOL(382, GetModifiedMark, SetModifiedMark),
    ZT_BOOL(387, GetAcceleratedRendering, SetAcceleratedRenderingProperty),
    {383, false, 22, kZtInterfaceCompositorTypeTypeInfo, ZT_GET(int32_t, GetCompositorTypeProperty),
     ZT_SET(int32_t, SetCompositorTypeProperty), false, false, 0},
    {384, false, 28, nullptr, ZT_GET(uint32_t*, GetCompositorCacheLimitProperty),
     ZT_SET(const uint32_t*, SetCompositorCacheLimitProperty), false, false, 0},
    {385, false, 28, nullptr, ZT_GET(uint32_t*, GetCompositorTileSizeProperty),
     ZT_SET(const uint32_t*, SetCompositorTileSizeProperty), false, false, 0},
    {626, false, 1, nullptr, ZT_GET(bool, GetDeferScreenUpdates), ZT_SET(bool, SetDeferScreenUpdates), true, false,
     0},
    {626, true, 1, nullptr, ZT_GET(bool, GetEffectiveDeferScreenUpdates), nullptr, true, false, 0},
    ZT_BOOL(48, GetIgnoreMouseEvents, SetIgnoreMouseEvents),
    {352, false, 23, kZtInterfaceDecorationTypeInfo, ZT_GET_RECORD(GetDecorationsProperty),
     ZT_SET_RECORD(SetDecorationsProperty), false, false, 0},
    // Object and control properties a stack does not have: the lookup stops here.
    ZT_MASK(225),
    ZT_MASK(273),
    ZT_MASK(260),
    ZT_MASK(259),
    ZT_MASK(266),
    ZT_MASK(258),
    ZT_MASK(364),
    ZT_MASK(365),
    ZT_MASK(454),
    {305, false, 22, kZtInterfaceStackFullscreenModeTypeInfo, ZT_GET(int32_t, GetFullscreenModeProperty),
     ZT_SET(int32_t, SetFullscreenModeProperty), false, false, 0},
    {306, false, 9, nullptr, ZT_GET(double, GetScaleFactorProperty), ZT_SET(double, SetScaleFactorProperty), false,
     false, 0},
    ZT_BOOL(307, GetScriptOnly, SetScriptOnly),
    {646, false, 11, nullptr, ZT_GET(ZtStringRef, GetDocumentFileName), ZT_SET(ZtStringRef, SetDocumentFileName),
     false, false, 0},
    {158, false, 24, nullptr, ZT_GET(bool*, GetShowInvisiblesProperty), ZT_SET(const bool*, SetShowInvisiblesProperty),
     true, false, 0},
    {158, true, 1, nullptr, ZT_GET(bool, GetEffectiveShowInvisibles), nullptr, true, false, 0},
};
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_RECORD
#undef ZT_SET_RECORD
#undef ZT_GET_COUNTED
#undef ZT_BOOL
#undef ZT_FLAG
#undef ZT_DECORATION
#undef ZT_MASK
#undef ZT_LINK_COLOR

// The count is of expanded rows, so a ZT_LINK_COLOR line counts as two and a ZT_MASK line as one.
// Adding or removing a row stops the build until kZtStackPropertyTableSize is changed to match.
// The same constant is the size in the table below, so a value that was too large would send the
// lookup past the end of the array.
static_assert(sizeof(kStackRows) / sizeof(kStackRows[0]) == kZtStackPropertyTableSize);

} // namespace

// The parent is the object table, not the control table that players and scrollbars chain to, so
// properties found only in control rows are not found on a stack. Stack rows come first and hide
// object rows: a plain request for 308 takes the row with GetFileNameProperty, an effective one
// takes the row with GetEffectiveFileName, and neither goes on to the parent.
const ZtPropertyTable kZtStackPropertyTable = {&kZtObjectPropertyTable, kZtStackPropertyTableSize, kStackRows};

// The start of the lookup for a stack's own properties. All stacks share the table, and the
// adapters find the particular stack through the object in the handle.
const ZtPropertyTable* ZtStack::GetPropertyTable() const
{
    return &kZtStackPropertyTable;
}

const ZtPropertyTable* ZtStack::GetSecondaryPropertyTable() const
{
    // This table has no rows and no parent, so a lookup through the secondary chain finds nothing
    // for a stack. Returning an empty table instead of null means the caller can search it like
    // any other, with no special case.
    return &kZtEmptyPropertyTable;
}
