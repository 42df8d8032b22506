// The DateTime module of the exec library, as far as "convert" and "is a date" use it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Stand-ins until the date parser and formatter land: no value reads as a date, and a conversion
// gives the text back unchanged with "the result" set to "not supported".
void ZtDateTimeEvalIsADate(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtDateTimeEvalIsNotADate(ZtExecContext& context, ZtValueRef value, bool& r_result);
// Converts `text` from the formats to the formats (0 when absent); the caller releases `r_result`.
void ZtDateTimeExecConvert(ZtExecContext& context, ZtStringRef text, int32_t from, int32_t from_second,
                           int32_t to, int32_t to_second, ZtStringRef& r_result);
// The same, the result into "it".
void ZtDateTimeExecConvertIntoIt(ZtExecContext& context, ZtStringRef text, int32_t from, int32_t from_second,
                                 int32_t to, int32_t to_second);
