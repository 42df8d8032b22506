// The stack property table: the stack's window, display, structure, file and link properties,
// chained to the object table. Rows without accessors mask the object properties a stack does not
// have, so that reading or setting them fails instead of reaching the object's accessors.
#pragma once

#include <cstdint>

#include "engine/objects/properties/object_property_table.h"

constexpr uint32_t kZtStackPropertyTableSize = 100;
extern const ZtPropertyTable kZtStackPropertyTable;

// "Interface.Decoration": kind 0 is the default decorations, kind 1 the explicit word.
struct ZtInterfaceDecorationValue
{
    uint8_t kind;
    uint16_t word;
};

// "default" (any case) gives kind 0; a whole number that fits 16 bits gives it with bit 15 set;
// otherwise comma-separated names ("title", "menu", "minimize", "maximize", "close", "metal",
// "system", "noshadow", "forcetaskbar"), each adding its bits; an unknown name is error 556. The
// empty text is kind 1 with no decoration.
void ZtInterfaceDecorationParse(ZtExecContext& context, ZtStringRef text, void* r_value);
// "default", the number of a numeric word (its low 15 bits), or the names of the bits set.
void ZtInterfaceDecorationFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtInterfaceDecorationFree(ZtExecContext& context, void* value);
