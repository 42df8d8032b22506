// The global property table: one row per form (plain, effective, indexed by a key) of every property
// that scripts read and set without naming an object. Rows share the layout of object property rows;
// their getters and setters receive the key (a ZtNameRef, null for a plain row) as their target.
#pragma once

#include <cstdint>

#include "engine/script/exec_property.h"

// The first row with the property id and the is-array flag, whose effective flag equals the requested
// one when the row has separate effective forms. False when none matches.
bool ZtGlobalPropertyFind(uint32_t property, bool effective, bool is_array, const ZtPropertyTableRow*& r_row);
