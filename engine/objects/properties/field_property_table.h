// The field property table: the field's whole-field rows followed by the rows of a range of its
// text (chunk kind 1, characters) and of the paragraphs a range touches (chunk kind 2), chained to
// the control table.
#pragma once

#include <cstdint>

#include "engine/objects/properties/control_property_table.h"

constexpr uint32_t kZtFieldPropertyTableSize = 132;
// How many rows of the table are whole-field rows (chunk kind 0); the chunk rows follow them.
constexpr uint32_t kZtFieldWholeFieldRowCount = 52;
extern const ZtPropertyTable kZtFieldPropertyTable;
