// The card property table.

#include "engine/objects/properties/card_property_table.h"

#include "engine/exec/exec_tables.h"
#include "engine/objects/card.h"

namespace {

using Self = ZtCard;

// Builds the constant table that links a card's property numbers to typed getters and setters, and
// hands it out through ZtCard::GetPropertyTable. The macros write the rows: each accessor is
// wrapped in an adapter for its value type and then stored in a common accessor form, with null
// for a missing one. The table names the object table as its parent, so properties without a row
// here are left to that one. The macros are undefined after the rows.
#define ZT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, T, &Self::member>)
// T has to agree with the value type number in the same row, such as 1 with bool, 2 with int16_t
// or 14 with ZtRectangle. Nothing here checks the pair, so change both together.
#define ZT_SET(T, member) ZtPropertyAccessorOf(&ZtPropertySetAdapter<Self, T, &Self::member>)
// For accessors that pass their value through a void pointer. Their rows also give a type info,
// since the pointer itself does not tell what it points to.
#define ZT_GET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertyGetRecordAdapter<Self, &Self::member>)
// Rows 454 and 224 share the same getter and setter, so a change to SetCardLayer affects both
// properties.
#define ZT_SET_RECORD(member) ZtPropertyAccessorOf(&ZtPropertySetRecordAdapter<Self, &Self::member>)
// Names the member in ZtObject rather than in ZtCard, for geometry that the card takes from its
// base class.
#define ZT_OBJECT_GET(T, member) ZtPropertyAccessorOf(&ZtPropertyGetAdapter<ZtObject, T, &ZtObject::member>)
// One mask selects both accessors: ZT_FLAG(401, kZtCardFlagMark) becomes a bool row that reads and
// writes that flag. The closing brace has no comma because the place of use supplies it.
#define ZT_FLAG(id, mask)                                                                                    \
    {                                                                                                        \
        id, false, 1, nullptr, ZT_GET(bool, GetCardFlag<mask>), ZT_SET(bool, SetCardFlag<mask>), false, false, 0 \
    }
// The kind runs from 0 to 4 in the order of the list enum in card_properties.cpp, and ids picks
// ids over names. ZT_LIST(630, 3, true) thus lists controls at every depth by id. The adapter is
// written out because the comma inside the template arguments would split them into two arguments
// of ZT_GET. The null setter makes the list read-only.
#define ZT_LIST(id, which, ids)                                                                              \
    {                                                                                                        \
        id, false, 11, nullptr,                                                                              \
            ZtPropertyAccessorOf(&ZtPropertyGetAdapter<Self, ZtStringRef, &Self::GetObjectList<which, ids>>), nullptr, \
            false, false, 0                                                                                  \
    }
// The row has to exist although it does nothing: it is found in place of the object table's row
// for the same id. Without it the object's property would show through.
#define ZT_HIDDEN(id)                                                                                        \
    {                                                                                                        \
        id, false, 0, nullptr, nullptr, nullptr, false, false, 0                                             \
    }
// Writes two rows, one plain and one effective, which differ in the template argument.
// ZT_GEOMETRY(272, 5, uint16_t, GetWidth) gives GetWidth<false> and GetWidth<true>, both under id
// 272.
#define ZT_GEOMETRY(id, type, T, getter)                                                                     \
    {id, false, type, nullptr, ZT_OBJECT_GET(T, getter<false>), nullptr, true, false, 0},                   \
    {                                                                                                        \
        id, true, type, nullptr, ZT_OBJECT_GET(T, getter<true>), nullptr, true, false, 0                     \
    }
// Writes a plain and an effective row as well. The edge numbers do not follow the order of the
// rows, which runs 0, 2, 1, 3, so take care when copying a line. The adapter is again spelled out
// because of the comma in GetEdge's arguments.
#define ZT_EDGE(id, edge)                                                                                    \
    {id, false, 2, nullptr, ZtPropertyAccessorOf(&ZtPropertyGetAdapter<ZtObject, int16_t, &ZtObject::GetEdge<false, edge>>), \
     nullptr, true, false, 0},                                                                               \
    {                                                                                                        \
        id, true, 2, nullptr,                                                                                \
            ZtPropertyAccessorOf(&ZtPropertyGetAdapter<ZtObject, int16_t, &ZtObject::GetEdge<true, edge>>), nullptr, \
            true, false, 0                                                                                   \
    }
// Same pair of rows for a corner, with a ZtPoint as the value.
#define ZT_CORNER(id, corner)                                                                                \
    {id, false, 15, nullptr,                                                                                 \
     ZtPropertyAccessorOf(&ZtPropertyGetAdapter<ZtObject, ZtPoint, &ZtObject::GetCorner<false, corner>>), nullptr, true, \
     false, 0},                                                                                              \
    {                                                                                                        \
        id, true, 15, nullptr,                                                                               \
            ZtPropertyAccessorOf(&ZtPropertyGetAdapter<ZtObject, ZtPoint, &ZtObject::GetCorner<true, corner>>), \
            nullptr, true, false, 0                                                                          \
    }

// The rows in table order: id, effective, value type, type info, getter, setter, has-effective,
// is-array, chunk kind.
const ZtPropertyTableRow kCardRows[] = {
    {454, false, 23, kZtInterfaceLayerTypeInfo, ZT_GET_RECORD(GetCardLayer), ZT_SET_RECORD(SetCardLayer), false,
     false, 0},
    {224, false, 23, kZtInterfaceLayerTypeInfo, ZT_GET_RECORD(GetCardLayer), ZT_SET_RECORD(SetCardLayer), false,
     false, 0},
    ZT_FLAG(313, kZtCardFlagCantDelete),
    ZT_FLAG(546, kZtCardFlagDontSearch),
    ZT_FLAG(401, kZtCardFlagMark),
    {393, false, 1, nullptr, ZT_GET(bool, GetShowPict), ZT_SET(bool, SetShowPict), false, false, 0},
    {554, false, 2, nullptr, ZT_GET(int16_t, GetFormattedPart<0>), nullptr, false, false, 0},
    {555, false, 2, nullptr, ZT_GET(int16_t, GetFormattedPart<1>), nullptr, false, false, 0},
    {557, false, 2, nullptr, ZT_GET(int16_t, GetFormattedPart<3>), nullptr, false, false, 0},
    {556, false, 2, nullptr, ZT_GET(int16_t, GetFormattedPart<2>), nullptr, false, false, 0},
    {558, false, 14, nullptr, ZT_GET(ZtRectangle, GetFormattedRectProperty), nullptr, false, false, 0},
    ZT_LIST(333, 0, false),
    ZT_LIST(332, 0, true),
    ZT_LIST(406, 1, false),
    ZT_LIST(405, 1, true),
    ZT_LIST(403, 2, true),
    ZT_LIST(404, 2, false),
    ZT_LIST(630, 3, true),
    ZT_LIST(631, 3, false),
    ZT_LIST(632, 4, true),
    ZT_LIST(633, 4, false),
    {402, false, 34, nullptr, ZT_GET(ZtNameRef, GetDefaultButton), nullptr, false, false, 0},
    // Object properties a card does not have.
    ZT_HIDDEN(271),
    ZT_HIDDEN(270),
    ZT_HIDDEN(260),
    ZT_HIDDEN(259),
    ZT_HIDDEN(456),
    ZT_HIDDEN(264),
    ZT_HIDDEN(258),
    ZT_HIDDEN(364),
    ZT_HIDDEN(365),
    // The card's geometry is its stack's: read-only.
    ZT_GEOMETRY(262, 14, ZtRectangle, GetRectangleProperty),
    ZT_GEOMETRY(272, 5, uint16_t, GetWidth),
    ZT_GEOMETRY(255, 5, uint16_t, GetHeight),
    ZT_EDGE(256, 0),
    ZT_EDGE(263, 2),
    ZT_EDGE(267, 1),
    ZT_EDGE(226, 3),
    ZT_CORNER(268, 0),
    ZT_CORNER(269, 1),
    ZT_CORNER(227, 2),
    ZT_CORNER(228, 3),
};
#undef ZT_GET
#undef ZT_SET
#undef ZT_GET_RECORD
#undef ZT_SET_RECORD
#undef ZT_OBJECT_GET
#undef ZT_FLAG
#undef ZT_LIST
#undef ZT_HIDDEN
#undef ZT_GEOMETRY
#undef ZT_EDGE
#undef ZT_CORNER

// The size is written by hand in the header, so a new row needs a new number there. The count is
// 22 ordinary rows, 9 hidden ones and 11 geometry entries of two rows each: 22 + 9 + 22 = 53.
static_assert(sizeof(kCardRows) / sizeof(kCardRows[0]) == kZtCardPropertyTableSize);

} // namespace

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope would not have by itself.
const ZtPropertyTable kZtCardPropertyTable = {&kZtObjectPropertyTable, kZtCardPropertyTableSize, kCardRows};

// The table is static data shared by all cards, so the caller must not free it.
const ZtPropertyTable* ZtCard::GetPropertyTable() const
{
    return &kZtCardPropertyTable;
}
