// The global property table: one row per form (plain, effective, indexed by a key) of every property
// that scripts read and set without naming an object. Rows share the layout of object property rows
// (the chunk kind is always 0); their getters and setters receive the key (a ZtNameRef, null for a
// plain row) as their target.
#pragma once

#include <cstdint>

#include "engine/script/exec_property.h"

constexpr uint32_t kZtGlobalPropertyRowCount = 263;

// Completes the rows' type-info fields from the exec tables; done before the first lookup.
void ZtGlobalPropertyTableInitialize();
// The first row, in table order, with the property id and the is-array flag whose effective flag
// equals the requested one when the row has separate effective forms. False when none matches.
bool ZtGlobalPropertyFind(uint32_t property, bool effective, bool is_array, const ZtPropertyTableRow*& r_row);
// The row at `index` in table order; null past the end.
const ZtPropertyTableRow* ZtGlobalPropertyGetRow(uint32_t index);
