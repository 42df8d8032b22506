// The control property table: the margins, the tooltip, the layer mode and the five bitmap effects
// that every control answers, chained to the object table. The tables of the concrete control
// classes chain to it.
#pragma once

#include <cstdint>

#include "engine/objects/properties/object_property_table.h"

constexpr uint32_t kZtControlPropertyTableSize = 19;
extern const ZtPropertyTable kZtControlPropertyTable;
