// Dates and times for scripts: the date and time functions in their short, abbreviated, long and
// internet forms, the lists of month and weekday names, and the convert command, which reads a date
// or time given in any form and writes it in another. Text is made and read through formats with
// "%" directives over a record of names and formats: the built-in English one, or the system one
// read from the user's locale on first use.
//
// Numbers of seconds convert from 0 (1970-01-01 00:00:00 universal time) to 32535244799 (early on
// 1 January 3001), the range of the run-time library the engine was made with; other numbers, and
// dates outside that range asked for as seconds, do not convert. Dates and times as text work for
// the years 1 to 9999.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Year (full), month 1-12, day 1-31, hour 0-23, minute, second, and the offset from universal
// time in minutes east. Parsed fields end as universal time (offset 0).
struct ZtDateTimeFields
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t offset;
};

// The forms of dates and times. The date and time functions take 1 to 4; the convert command all of
// them. Adding kZtDateTimeFormEnglish selects the English record and kZtDateTimeFormSystem the
// system one; a plain form follows the context's use-system-date option.
enum ZtDateTimeForm : uint32_t
{
    kZtDateTimeFormAny = 0,
    kZtDateTimeFormShort = 1,
    kZtDateTimeFormAbbreviated = 2,
    kZtDateTimeFormLong = 3,
    kZtDateTimeFormInternet = 4,
    kZtDateTimeFormSeconds = 5,
    kZtDateTimeFormDateItems = 6,
    kZtDateTimeFormTime = 7,
    kZtDateTimeFormShortTime = 8,
    kZtDateTimeFormAbbreviatedTime = 9,
    kZtDateTimeFormLongTime = 10,
    kZtDateTimeFormDate = 11,
    kZtDateTimeFormShortDate = 12,
    kZtDateTimeFormAbbreviatedDate = 13,
    kZtDateTimeFormLongDate = 14,
    kZtDateTimeFormInternetDate = 15,
    kZtDateTimeFormEnglish = 1000,
    kZtDateTimeFormSystem = 2000,
};

// The largest number of seconds that converts.
constexpr double kZtDateTimeLastSecond = 32535244799.0;

// Makes the English record (engine start-up); releases both records (shutdown).
bool ZtDateTimeInitialize();
void ZtDateTimeFinalize();

// The current local date in form 1 to 4 (others count as 1); the current local time in form 3
// (long) or 4 (internet), any other counting as short; the 12-hour formats while "twelvehourtime"
// is set. The caller releases `r_string`.
bool ZtDateTimeFormatDate(ZtExecContext& context, uint32_t form, ZtStringRef& r_string);
bool ZtDateTimeFormatTime(ZtExecContext& context, uint32_t form, ZtStringRef& r_string);
// 12 (7) lines, Sunday first: form 1 the numbers, form 2 the abbreviated names, any other form the
// full names.
bool ZtDateTimeListMonthNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_string);
bool ZtDateTimeListWeekdayNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_string);
// The date format of form 1, 2 or 3 (others count as 1) without its marker; plain forms read the
// system record.
bool ZtDateTimeGetFormat(uint32_t form, ZtStringRef& r_format);

// True when the value is a date or time in the form (and the second form, 0 for none); the fields
// are universal time.
bool ZtDateTimeParse(ZtExecContext& context, ZtValueRef value, uint32_t form, uint32_t second_form,
                     ZtDateTimeFields& r_fields);
// Parses with the from forms and writes in the to forms: a number of seconds for form 5 (also put
// into "the result"), otherwise a string. False when the value does not parse or the to form has no
// format. The caller releases `r_value`.
bool ZtDateTimeConvert(ZtExecContext& context, ZtValueRef value, uint32_t from_form,
                       uint32_t from_second_form, uint32_t to_form, uint32_t to_second_form,
                       ZtValueRef& r_value);
// The seconds since 1970-01-01 00:00:00 universal time of universal fields; false outside the
// convertible range.
bool ZtDateTimeToSeconds(const ZtDateTimeFields& fields, double& r_seconds);

// The foundation locale of the user's locale, for the engine's start-up. A user's locale that has no
// identifier of its own, or whose identifier has no locale, gives the shared United States English
// locale. False only when memory runs out. The caller releases `r_locale`.
bool ZtDateTimeGetUserLocale(ZtLocaleRef& r_locale);

// Lower-level steps, for the engine's own use and its tests.

// Formats fields with a format of "%" directives over the English or the system record.
bool ZtDateTimeFormatWith(const ZtDateTimeFields& fields, bool english, ZtStringRef format,
                          ZtStringRef& r_string);
// Carries out-of-range seconds, minutes, hours, months and days into the next larger field.
void ZtDateTimeNormalize(ZtDateTimeFields& x_fields);
bool ZtDateTimeIsValid(const ZtDateTimeFields& fields);
// Between local and universal fields (false for years outside 1 to 9999), and from seconds to
// universal fields (false outside the convertible range).
bool ZtDateTimeLocalToUniversal(const ZtDateTimeFields& local, ZtDateTimeFields& r_universal);
bool ZtDateTimeUniversalToLocal(const ZtDateTimeFields& universal, ZtDateTimeFields& r_local);
bool ZtDateTimeSecondsToFields(double seconds, ZtDateTimeFields& r_universal);
// The weekday of a date, 1 (Sunday) to 7.
int32_t ZtDateTimeWeekday(int32_t year, int32_t month, int32_t day);
