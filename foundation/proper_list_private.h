// The growing array of values that a builder of a proper list fills before handing it over whole.
#pragma once

#include "foundation/include/zt_proper_list.h"

// `values` holds `count` references owned by the array (null when empty).
struct ZtValueArray
{
    ZtValueRef* values = nullptr;
    uint32_t count = 0;
};

// An immutable list that takes over the array's values; on success the array is left empty.
bool ZtValueArrayTakeAsProperList(ZtValueArray& x_array, ZtProperListRef& r_list);
// Releases every value and frees the array, leaving it empty.
void ZtValueArrayRelease(ZtValueArray& x_array);
