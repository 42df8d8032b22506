// The card property table: the card's position, switches, formatted rectangle, default button and
// lists of what it places, chained to the object table. Rows without accessors hide the object
// properties a card does not have; the geometry rows are read-only.
#pragma once

#include <cstdint>

#include "engine/objects/properties/object_property_table.h"

constexpr uint32_t kZtCardPropertyTableSize = 53;
extern const ZtPropertyTable kZtCardPropertyTable;
