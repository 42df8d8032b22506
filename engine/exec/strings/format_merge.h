// format and merge: text built from a C-like template over script values, and text whose embedded
// expressions ("[[ ]]") and script blocks ("<? ?>") are replaced by their values.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The template with its backslash escapes and percent directives expanded over the arguments, used in
// order (extra ones are ignored). Error 218, with the offending argument as hint when there is one,
// for a missing or unconvertible argument and an unknown conversion.
void ZtStringsEvalFormat(ZtExecContext& context, ZtStringRef format, ZtValueRef* arguments,
                         uint32_t argument_count, ZtStringRef& r_result);
// The text with each block evaluated in a copy of the context, script errors kept out of the error
// lists, and replaced by its value as text; a block whose evaluation fails stays as it is. Status 0
// when a value has no text or the result cannot be built.
void ZtStringsEvalMerge(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_result);
