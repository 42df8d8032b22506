// Fuzzes date and time parsing: the input's text read in every form, with both records and both
// clocks, and converted back to text and to seconds.

#include <cstdint>
#include <cstdlib>

#include "engine/core/date_time.h"
#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "foundation/include/zt_foundation.h"

static volatile double s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A fixed zone and no locale, so that every run reads the same way.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    setenv("LC_ALL", "C", 1);
    if (!ZtValueInitialize() || !ZtDateTimeInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 512) return 0;
    ZtStringRef text;
    if (!ZtStringCreateWithNativeChars(data + 1, uint32_t(size - 1), text)) return 0;
    ZtExecContext context;
    context.SetUseSystemDate((data[0] & 1) != 0);
    context.SetCenturyCutoff(uint16_t(data[0] >> 1));
    g_twelveHourTime = (data[0] & 0x80) != 0;
    for (uint32_t form = 0; form <= 16; form++) {
        ZtDateTimeFields fields;
        uint32_t second = form == kZtDateTimeFormShortDate ? uint32_t(kZtDateTimeFormShortTime) : 0;
        if (ZtDateTimeParse(context, text, form, second, fields)) {
            double seconds = 0;
            s_sink = ZtDateTimeToSeconds(fields, seconds) ? seconds : fields.year;
        }
        ZtValueRef converted = nullptr;
        if (ZtDateTimeConvert(context, text, form, 0, kZtDateTimeFormEnglish + (form % 16), 0, converted))
            ZtValueRelease(converted);
    }
    ZtValueRelease(text);
    ZtExecErrors.Clear();
    return 0;
}
