// binaryEncode and binaryDecode: binary data built from, or read into, script values by a format of
// directives. A directive is a letter, an optional text-encoding name in braces and a count (digits,
// "*", or nothing for 1).
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The values written by the format into new data. Errors: 49 (a value of the wrong form, an unknown
// letter), 50 (more directives or repetitions than values); an unknown encoding name or a value
// without a text sets the status to 0.
void ZtFiltersEvalBinaryEncode(ZtExecContext& context, ZtStringRef format, ZtValueRef* values,
                               uint32_t value_count, ZtDataRef& r_data);
// The data read by the format into the slots (each filled slot's old value is released; a slot that
// receives nothing keeps it); `r_value_count` is the number of values produced, x directives
// included. Errors: 45 (no slot left), 46 (unknown letter), 47 (no data; more numeric repetitions
// than slots); an unknown encoding name sets the status to 0.
void ZtFiltersEvalBinaryDecode(ZtExecContext& context, ZtStringRef format, ZtDataRef data,
                               ZtValueRef* x_slots, uint32_t slot_count, uint32_t& r_value_count);
