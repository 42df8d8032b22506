// The stack file version as scripts write it ("5.5", "7.9.9") and as the engine numbers it (5500,
// 7990): the text form of the custom type "Interface.StackFileVersion".
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// A version in the stack file's numbering: major x 1000 + minor x 100 + revision x 10.
typedef uint32_t ZtStackFileVersion;

// Reads "major.minor" or "major.minor.revision" (each a decimal integer after optional white space
// and a sign) into the ZtStackFileVersion at `r_value`. Versions from 2400 to 7998, and 8000, are
// accepted; anything else, and any number that does not fit a 32-bit integer, is error 632 with
// `r_value` untouched.
void ZtInterfaceStackFileVersionParse(ZtExecContext& context, ZtStringRef text, void* r_value);
// "major.minor.revision", or "major.minor" when the revision and the digit below it are 0. The caller
// releases `r_text`.
void ZtInterfaceStackFileVersionFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
