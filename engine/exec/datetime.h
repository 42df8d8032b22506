// The DateTime module of the exec library: the date and time functions and properties in their
// forms, the date formats and the month and weekday names, the current time as seconds,
// milliseconds and ticks, the date test, the convert command and the "twelvehourtime" setting. The
// work is the engine core's date and time service; these are its script faces. A text that cannot be
// built sets the status to 0.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The current local date and time in a form of the date and time service (kZtDateTimeForm...); the
// function forms use the service's default form. The caller releases `r_text`.
void ZtDateTimeGetDate(ZtExecContext& context, uint32_t form, ZtStringRef& r_text);
void ZtDateTimeEvalDate(ZtExecContext& context, ZtStringRef& r_text);
void ZtDateTimeGetTime(ZtExecContext& context, uint32_t form, ZtStringRef& r_text);
void ZtDateTimeEvalTime(ZtExecContext& context, ZtStringRef& r_text);
// The date format of the form.
void ZtDateTimeGetDateFormat(ZtExecContext& context, uint32_t form, ZtStringRef& r_text);
void ZtDateTimeEvalDateFormat(ZtExecContext& context, ZtStringRef& r_text);
// The 12 month names and the 7 weekday names of the form, one per line.
void ZtDateTimeGetMonthNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_text);
void ZtDateTimeEvalMonthNames(ZtExecContext& context, ZtStringRef& r_text);
void ZtDateTimeGetWeekDayNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_text);
void ZtDateTimeEvalWeekDayNames(ZtExecContext& context, ZtStringRef& r_text);

// The current time since the epoch: whole seconds, milliseconds and ticks (sixtieths of a second),
// and the long forms with their fractions.
void ZtDateTimeGetSeconds(ZtExecContext& context, double& r_seconds);
void ZtDateTimeGetLongSeconds(ZtExecContext& context, double& r_seconds);
void ZtDateTimeEvalSeconds(ZtExecContext& context, double& r_seconds);
void ZtDateTimeGetMilliseconds(ZtExecContext& context, double& r_milliseconds);
void ZtDateTimeGetLongMilliseconds(ZtExecContext& context, double& r_milliseconds);
void ZtDateTimeEvalMilliseconds(ZtExecContext& context, double& r_milliseconds);
void ZtDateTimeGetTicks(ZtExecContext& context, double& r_ticks);
void ZtDateTimeGetLongTicks(ZtExecContext& context, double& r_ticks);
void ZtDateTimeEvalTicks(ZtExecContext& context, double& r_ticks);

// Whether the value, as text, reads as a date or time that converts to seconds; and the negation.
// "The result" is left alone.
void ZtDateTimeEvalIsADate(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtDateTimeEvalIsNotADate(ZtExecContext& context, ZtValueRef value, bool& r_result);

// Converts `value` from the two forms (0 for any, or none for the second) to the two forms: a number
// for seconds, text otherwise, with "the result" cleared. A value that is no date comes back unchanged
// with "the result" set to "invalid date". The caller releases `r_value`.
void ZtDateTimeExecConvert(ZtExecContext& context, ZtValueRef value, int32_t from, int32_t from_second,
                           int32_t to, int32_t to_second, ZtValueRef& r_value);
// The same, the value into "it".
void ZtDateTimeExecConvertIntoIt(ZtExecContext& context, ZtValueRef value, int32_t from, int32_t from_second,
                                 int32_t to, int32_t to_second);

// "twelvehourtime": whether the time forms use the 12-hour clock.
void ZtDateTimeGetTwelveTime(ZtExecContext& context, bool& r_value);
void ZtDateTimeSetTwelveTime(ZtExecContext& context, bool value);
