// The DateTime module: script faces of the engine core's date and time service.

#include "engine/exec/datetime.h"

#include <cmath>

#include "engine/core/date_time.h"
#include "engine/core/globals.h"
#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"
#include "engine/system/system.h"

namespace {

void Deliver(ZtExecContext& context, bool made, ZtStringRef text, ZtStringRef& r_text)
{
    if (!made) {
        ZtExecFailWithoutError(context);
        return;
    }
    r_text = text;
}

uint32_t FormOf(int32_t form)
{
    return form < 0 ? kZtDateTimeFormAny : uint32_t(form);
}

} // namespace

void ZtDateTimeGetDate(ZtExecContext& context, uint32_t form, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    bool made = ZtDateTimeFormatDate(context, form, text);
    Deliver(context, made, text, r_text);
}

void ZtDateTimeEvalDate(ZtExecContext& context, ZtStringRef& r_text)
{
    ZtDateTimeGetDate(context, kZtDateTimeFormAny, r_text);
}

void ZtDateTimeGetTime(ZtExecContext& context, uint32_t form, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    bool made = ZtDateTimeFormatTime(context, form, text);
    Deliver(context, made, text, r_text);
}

void ZtDateTimeEvalTime(ZtExecContext& context, ZtStringRef& r_text)
{
    ZtDateTimeGetTime(context, kZtDateTimeFormAny, r_text);
}

void ZtDateTimeGetDateFormat(ZtExecContext& context, uint32_t form, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    bool made = ZtDateTimeGetFormat(form, text);
    Deliver(context, made, text, r_text);
}

void ZtDateTimeEvalDateFormat(ZtExecContext& context, ZtStringRef& r_text)
{
    ZtDateTimeGetDateFormat(context, kZtDateTimeFormAny, r_text);
}

void ZtDateTimeGetMonthNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    bool made = ZtDateTimeListMonthNames(context, form, text);
    Deliver(context, made, text, r_text);
}

void ZtDateTimeEvalMonthNames(ZtExecContext& context, ZtStringRef& r_text)
{
    ZtDateTimeGetMonthNames(context, kZtDateTimeFormAny, r_text);
}

void ZtDateTimeGetWeekDayNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_text)
{
    ZtStringRef text = nullptr;
    bool made = ZtDateTimeListWeekdayNames(context, form, text);
    Deliver(context, made, text, r_text);
}

void ZtDateTimeEvalWeekDayNames(ZtExecContext& context, ZtStringRef& r_text)
{
    ZtDateTimeGetWeekDayNames(context, kZtDateTimeFormAny, r_text);
}

void ZtDateTimeGetSeconds(ZtExecContext&, double& r_seconds)
{
    r_seconds = std::floor(ZtSystemGetCurrentTime());
}

void ZtDateTimeGetLongSeconds(ZtExecContext&, double& r_seconds)
{
    r_seconds = ZtSystemGetCurrentTime();
}

void ZtDateTimeEvalSeconds(ZtExecContext& context, double& r_seconds)
{
    ZtDateTimeGetSeconds(context, r_seconds);
}

void ZtDateTimeGetMilliseconds(ZtExecContext&, double& r_milliseconds)
{
    r_milliseconds = std::floor(ZtSystemGetCurrentTime() * 1000);
}

void ZtDateTimeGetLongMilliseconds(ZtExecContext&, double& r_milliseconds)
{
    r_milliseconds = ZtSystemGetCurrentTime() * 1000;
}

void ZtDateTimeEvalMilliseconds(ZtExecContext& context, double& r_milliseconds)
{
    ZtDateTimeGetMilliseconds(context, r_milliseconds);
}

void ZtDateTimeGetTicks(ZtExecContext&, double& r_ticks)
{
    r_ticks = std::floor(ZtSystemGetCurrentTime() * 60);
}

void ZtDateTimeGetLongTicks(ZtExecContext&, double& r_ticks)
{
    r_ticks = ZtSystemGetCurrentTime() * 60;
}

void ZtDateTimeEvalTicks(ZtExecContext& context, double& r_ticks)
{
    ZtDateTimeGetTicks(context, r_ticks);
}

void ZtDateTimeEvalIsADate(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    // Read as the conversion to seconds reads it, without the conversion's report in "the result".
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(value != nullptr ? value : ZtValueRef(kZtNull), text)) {
        ZtExecFailWithoutError(context);
        return;
    }
    ZtDateTimeFields fields;
    double seconds;
    r_result = ZtDateTimeParse(context, text, kZtDateTimeFormAny, kZtDateTimeFormAny, fields) &&
               ZtDateTimeToSeconds(fields, seconds);
    ZtValueRelease(text);
    ZtErrorRef error;
    if (ZtErrorCatch(error)) {
        ZtValueRelease(error);
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtDateTimeEvalIsNotADate(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtDateTimeEvalIsADate(context, value, r_result);
    r_result = !r_result;
}

void ZtDateTimeExecConvert(ZtExecContext& context, ZtValueRef value, int32_t from, int32_t from_second,
                           int32_t to, int32_t to_second, ZtValueRef& r_value)
{
    ZtValueRef converted = nullptr;
    if (ZtDateTimeConvert(context, value, FormOf(from), FormOf(from_second), FormOf(to), FormOf(to_second),
                          converted)) {
        context.SetTheResultToEmpty();
        r_value = converted;
        return;
    }
    if (ZtErrorIsPending()) {
        ZtExecFailWithoutError(context);
        return;
    }
    context.SetTheResultToCString("invalid date");
    r_value = ZtRetain(value != nullptr ? value : ZtValueRef(kZtNull));
}

void ZtDateTimeExecConvertIntoIt(ZtExecContext& context, ZtValueRef value, int32_t from, int32_t from_second,
                                 int32_t to, int32_t to_second)
{
    ZtValueRef result = nullptr;
    ZtDateTimeExecConvert(context, value, from, from_second, to, to_second, result);
    if (context.GetStatus() == kZtExecStatusError) return;
    context.SetItToValue(result);
    ZtValueRelease(result);
}

void ZtDateTimeGetTwelveTime(ZtExecContext&, bool& r_value)
{
    r_value = g_twelveHourTime;
}

void ZtDateTimeSetTwelveTime(ZtExecContext&, bool value)
{
    g_twelveHourTime = value;
}
