// The group property table: behaviours, scrolling, label, bounds and the lists of cards and
// controls, chained to the control table.
#pragma once

#include <cstdint>

#include "engine/objects/properties/control_property_table.h"

constexpr uint32_t kZtGroupPropertyTableSize = 36;
extern const ZtPropertyTable kZtGroupPropertyTable;
