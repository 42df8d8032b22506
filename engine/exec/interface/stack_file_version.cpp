// The text form of stack file versions.

#include "engine/exec/interface/stack_file_version.h"

#include <cstdint>

#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"

namespace {

bool IsSpace(ZtChar unit)
{
    return unit == ' ' || (unit >= '\t' && unit <= '\r');
}

// One decimal integer at `x_offset` after optional white space and a sign, as a formatted read of
// "%d" takes it. Every digit is consumed; a value that does not fit a 32-bit integer clears
// `r_fits` (the value is then held at a bound, so that no magnitude can overflow).
bool ReadInteger(ZtStringRef text, uint32_t& x_offset, int64_t& r_value, bool& r_fits)
{
    uint32_t length = ZtStringGetLength(text), offset = x_offset;
    while (offset < length && IsSpace(ZtStringGetCharAtIndex(text, offset)))
        offset++;
    bool negative = false;
    if (offset < length &&
        (ZtStringGetCharAtIndex(text, offset) == '-' || ZtStringGetCharAtIndex(text, offset) == '+')) {
        negative = ZtStringGetCharAtIndex(text, offset) == '-';
        offset++;
    }
    uint32_t digits = offset;
    int64_t value = 0;
    while (offset < length) {
        ZtChar unit = ZtStringGetCharAtIndex(text, offset);
        if (unit < '0' || unit > '9') break;
        if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (unit - '0');
        offset++;
    }
    if (offset == digits) return false;
    r_value = negative ? -value : value;
    r_fits = r_value >= INT32_MIN && r_value <= INT32_MAX;
    x_offset = offset;
    return true;
}

} // namespace

void ZtInterfaceStackFileVersionParse(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    int64_t parts[3] = {0, 0, 0};
    uint32_t offset = 0, count = 0;
    bool fits = true;
    while (count < 3) {
        if (count > 0) {
            if (offset >= ZtStringGetLength(text) || ZtStringGetCharAtIndex(text, offset) != '.') break;
            offset++;
        }
        if (!ReadInteger(text, offset, parts[count], fits)) break;
        // A number that does not fit is refused like any version out of range.
        if (!fits) break;
        count++;
    }
    int64_t version = parts[0] * 1000 + parts[1] * 100 + parts[2] * 10;
    if (!fits || count < 2 || !((version >= 2400 && version <= 7998) || version == 8000)) {
        context.Throw(632);
        return;
    }
    *static_cast<ZtStackFileVersion*>(r_value) = ZtStackFileVersion(version);
}

void ZtInterfaceStackFileVersionFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    ZtStackFileVersion version = *static_cast<const ZtStackFileVersion*>(value);
    bool made = version % 100 != 0 ? ZtStringFormat(r_text, "%u.%u.%u", version / 1000, version % 1000 / 100,
                                                    version % 100 / 10)
                                   : ZtStringFormat(r_text, "%u.%u", version / 1000, version % 1000 / 100);
    if (!made) ZtExecFailWithoutError(context);
}
