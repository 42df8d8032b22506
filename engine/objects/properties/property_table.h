// Property tables: every object class answers "get" and "set" of its properties through a static
// table of rows, chained to its base class's table. A lookup walks the table and then each parent,
// and takes the first row that matches the property, the array flag, the chunk kind and, for rows
// that have distinct plain and effective variants, the effective flag; a subclass row therefore
// shadows its parent's row even when it lacks the accessor the parent has.
#pragma once

#include <cstdint>

#include "engine/script/exec_property.h"

// The id of a property: the id of its keyword.
typedef uint32_t ZtPropertyId;

struct ZtPropertyTable
{
    const ZtPropertyTable* parent;
    uint32_t size;
    const ZtPropertyTableRow* rows;
};

// The chunk kinds of rows.
enum : uint8_t
{
    kZtPropertyChunkObject = 0,
    kZtPropertyChunkRun = 1,
    kZtPropertyChunkParagraph = 2,
};

// The row, or null.
const ZtPropertyTableRow* ZtPropertyTableFind(const ZtPropertyTable* table, uint32_t chunk_kind,
                                              ZtPropertyId property, bool effective, bool is_array);

// The table with no parent and no rows: the secondary chain of objects and stacks.
extern const ZtPropertyTable kZtEmptyPropertyTable;

// The object handle that adapters receive: the object and the id of the card through which the
// chunk reached it (0: the current card), and for array rows the key.
class ZtObject;
struct ZtObjectPartRef
{
    ZtObject* object;
    uint32_t part_id;
};
// The handle of a row of chunk kind 1 or 2: the object, the card, and the range of its text as
// code-unit indexes [start, finish) over the whole text (each paragraph break counting one); for
// array rows the key as well.
struct ZtObjectChunkHandle
{
    ZtObject* object;
    uint32_t part_id;
    uint32_t start;
    uint32_t finish;
    ZtNameRef index;
};
struct ZtObjectIndexedHandle
{
    ZtObject* object;
    uint32_t part_id;
    ZtNameRef index;
};

// Theme mapping of an inheritable colour or text property.
enum ZtThemePropertyKind : uint32_t
{
    kZtThemePropertyKindColor = 0,
    kZtThemePropertyKindFontName = 1,
    kZtThemePropertyKindFontSize = 2,
};
struct ZtThemePropertyMapping
{
    int32_t theme_class;
    int32_t part;
    uint32_t state;
    uint32_t property;
    ZtThemePropertyKind kind;
};

// Theme values.
enum : uint8_t
{
    kZtThemeNone = 0,
    kZtThemeNative = 1,
    kZtThemeLegacy = 2,
};

// Bits of an object's theme state.
enum : uint32_t
{
    kZtThemeStateDisabled = 0x1,
    kZtThemeStateHover = 0x4,
    kZtThemeStateFocused = 0x8,
    kZtThemeStateHighlight = 0x100,
    kZtThemeStateWindowFocused = 0x200,
    kZtThemeStateLegacy = 0x80000000u,
};
