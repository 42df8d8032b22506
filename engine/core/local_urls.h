// URLs as containers: the engine reads and writes "file:", "binfile:" and "resfile:" itself through
// the system layer; any other URL goes to the scripts as "getURL" or "putURL". Also the conversion
// of whole data values between a character set and UTF-16.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// True when the text has the shape of a scheme, a colon and the rest: a letter first, then letters,
// digits, "+", "-" or "." up to the first ":", at least two characters before it, and something after.
bool ZtNetworkIsUrl(const ZtChar* chars, uint32_t length);
// The content of the URL; the caller releases `r_value` (the empty string when nothing was read).
void ZtNetworkFetchUrl(ZtExecContext& context, ZtStringRef url, ZtValueRef& r_value);
// Writes the value to the URL; `target` receives "putURL" for the schemes the engine does not serve.
void ZtNetworkStoreUrl(ZtExecContext& context, ZtStringRef url, ZtValueRef value, ZtObject* target);

// Bytes in an engine character set to UTF-16 data and back; the caller releases `r_data`.
bool ZtUtilCharsetToUtf16Data(ZtDataRef data, uint32_t charset, ZtDataRef& r_data);
bool ZtUtilUtf16ToCharsetData(ZtDataRef data, uint32_t charset, ZtDataRef& r_data);
