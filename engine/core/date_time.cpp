// Dates and times for scripts.

#include "engine/core/date_time.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "foundation/include/zt_unicode.h"
#include "platform/win32/include/zt_win32_locale.h"

namespace {

typedef std::u16string Text;

// Slots of a record: names, then the formats, then the two designators.
enum : uint32_t
{
    // The groups lie back to back and callers do arithmetic on them: a weekday from 1 to 7 is read
    // at kWeekdays + weekday - 1, and ListNames adds 7 or 12 to step from a full name to its
    // abbreviation. Moving a slot means moving its entry in kEnglishSlots and checking those sums.
    kWeekdays = 0,
    kAbbreviatedWeekdays = 7,
    kMonths = 14,
    kAbbreviatedMonths = 26,
    kShortDate = 38,
    kAbbreviatedDate = 39,
    kLongDate = 40,
    kShortTime12 = 41,
    kLongTime12 = 42,
    kShortTime24 = 43,
    kLongTime24 = 44,
    kMorning = 45,
    kAfternoon = 46,
    kSlotCount = 47,
};

// One language's names, formats and designators, so that formatting and parsing need just a Record
// and not a locale. Slots may be empty when the locale has no such item; StartsWithCaseless
// refuses to match those.
struct Record
{
    Text slots[kSlotCount];
};

// Entries are matched to slots by position alone. In the formats, "%#" asks for a number without
// zero padding. A leading "!" or "^" is no output: it tells ParseWith how strictly to read, and
// Format steps over it.
const char* const kEnglishSlots[kSlotCount] = {
    "Sunday",
    "Monday",
    "Tuesday",
    "Wednesday",
    "Thursday",
    "Friday",
    "Saturday",
    "Sun",
    "Mon",
    "Tue",
    "Wed",
    "Thu",
    "Fri",
    "Sat",
    "January",
    "February",
    "March",
    "April",
    "May",
    "June",
    "July",
    "August",
    "September",
    "October",
    "November",
    "December",
    "Jan",
    "Feb",
    "Mar",
    "Apr",
    "May",
    "Jun",
    "Jul",
    "Aug",
    "Sep",
    "Oct",
    "Nov",
    "Dec",
    "^%#m/%#d/%y",
    "%a, %b %#d, %#Y",
    "%A, %B %#d, %#Y",
    "!%#I:%M %p",
    "!%#I:%M:%S %p",
    "!%#H:%M",
    "!%#H:%M:%S",
    "AM",
    "PM",
};

// Gives text such as "Thu, 1 Jan 1970 00:00:00 +0000". Its names come from the English record
// whatever record the form selects.
const char16_t kInternetFormat[] = u"!%a, %#d %b %Y %H:%M:%S %z";
// Seven comma-separated numbers, from year to second and then the weekday, where 1 is Sunday:
// "1970,1,1,0,0,0,5" is a Thursday.
const char16_t kDateItemsFormat[] = u"!%#Y,%#m,%#d,%#H,%#M,%#S,%#w";

// Both records are built on first need, kept for later calls and owned here until
// ZtDateTimeFinalize. Pointers handed out by SystemRecord and EnglishRecord are borrowed and end
// with that call.
Record* s_english = nullptr;
Record* s_system = nullptr;

// Maps one native char to one UTF-16 unit. In this code it receives the English table and digits
// made by snprintf.
Text FromNative(const char* text)
{
    Text out;
    for (const char* p = text; *p != 0; p++)
        out += ZtUnicodeCharMapFromNative(ZtNativeChar(*p));
    return out;
}

Text FromString(ZtStringRef string)
{
    uint32_t length = ZtStringGetLength(string);
    Text out(length, u'\0');
    // An empty string skips the copy, leaving the empty Text as the result.
    if (length != 0) ZtStringGetChars(string, ZtRangeMake(0, length), reinterpret_cast<ZtChar*>(out.data()));
    return out;
}

bool ToString(const Text& text, ZtStringRef& r_string)
{
    return ZtStringCreateWithChars(reinterpret_cast<const ZtChar*>(text.data()), uint32_t(text.size()),
                                   r_string);
}

// The width is a minimum and counts a minus sign: 7 gives "07", -5 gives "-5", and the year 12345
// with width 4 is written in full. Without padding, 7 gives "7".
Text Number(int64_t value, bool pad, int width = 2)
{
    char buffer[32];
    if (pad)
        snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    else
        snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    return FromNative(buffer);
}

// ---- Pictures of the user's locale, as formats.

Text Item(LCID locale, LCTYPE type)
{
    // The first call asks for the length, which counts the terminating null. Zero means failure
    // and 1 means an empty item, so both end as empty text.
    int size = GetLocaleInfoW(locale, type, nullptr, 0);
    if (size <= 1) return Text();
    Text text(size_t(size), u'\0');
    if (GetLocaleInfoW(locale, type, text.data(), size) != size) return Text();
    // Drops the terminating null that the API wrote, which would otherwise become part of names
    // and formats.
    text.resize(size_t(size - 1));
    return text;
}

// Quoted text is copied without its quotes; runs of the picture letters become directives.
Text ConvertPicture(const Text& picture, bool time, bool abbreviate_names)
{
    // Turns a Windows picture into this code's directives. "dddd, d MMMM yyyy" becomes "%A, %#d %B
    // %Y", and the time picture "h:mm:ss tt" becomes "%#I:%M:%S %p".
    Text out;
    for (size_t i = 0; i < picture.size();) {
        char16_t c = picture[i];
        if (c == '\'') {
            size_t end = picture.find(u'\'', i + 1);
            // A quote that is not closed takes in the rest of the picture; i then lands past the
            // end and the loop stops.
            if (end == Text::npos) end = picture.size();
            for (size_t j = i + 1; j < end; j++)
                out += picture[j] == '%' ? Text(u"%%") : Text(1, picture[j]);
            i = end + 1;
            continue;
        }
        // The length of a run of equal letters chooses the directive, so the whole run is measured
        // before anything is written.
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            run++;
        // An empty directive differs from no directive. A picture letter with a run length not
        // handled here, such as "yyy", gives u"" and vanishes from the output, while a character
        // that is no picture letter clears the flag and is copied.
        const char16_t* directive = nullptr;
        bool letter = true;
        // The time flag decides which letters count. In a date picture "M" is the month and "m" is
        // plain text; in a time picture "m" is the minute. With abbreviate_names, runs of four
        // shrink to the short name, so "dddd" gives "%a" in place of "%A".
        if (!time && c == 'd')
            directive = run == 1   ? u"%#d"
                        : run == 2 ? u"%d"
                        : run == 3 ? u"%a"
                        : run == 4 ? (abbreviate_names ? u"%a" : u"%A")
                                   : u"";
        else if (!time && c == 'M')
            directive = run == 1   ? u"%#m"
                        : run == 2 ? u"%m"
                        : run == 3 ? u"%b"
                        : run == 4 ? (abbreviate_names ? u"%b" : u"%B")
                                   : u"";
        else if (!time && c == 'y')
            directive = run == 1 ? u"%#y" : run == 2 ? u"%y" : run == 4 ? u"%Y" : u"";
        else if (time && c == 'H')
            directive = run == 1 ? u"%#H" : run == 2 ? u"%H" : u"";
        else if (time && c == 'h')
            directive = run == 1 ? u"%#I" : run == 2 ? u"%I" : u"";
        else if (time && c == 'm')
            directive = run == 1 ? u"%#M" : run == 2 ? u"%M" : u"";
        else if (time && c == 's')
            directive = run == 1 ? u"%#S" : run == 2 ? u"%S" : u"";
        else if (time && c == 't')
            directive = u"%p";
        else
            letter = false;
        if (letter) {
            out += directive;
            i += run;
        } else {
            // A percent sign is doubled because a single one would start a directive; Format
            // writes the pair as one sign.
            out += c == '%' ? Text(u"%%") : Text(1, c);
            i++;
        }
    }
    return out;
}

const Record* SystemRecord()
{
    // Built once and then reused, so a change of the user's locale is not seen until
    // ZtDateTimeFinalize has dropped the record.
    if (s_system != nullptr) return s_system;
    Record* record = new (std::nothrow) Record;
    // Falls back to the English record, which can itself be null. Nothing is cached on this path,
    // so a later call tries again.
    if (record == nullptr) return s_english;
    LCID locale = GetUserDefaultLCID();
    for (uint32_t i = 0; i < 7; i++) {
        // The locale counts from Monday; the record from Sunday.
        uint32_t day = (i + 6) % 7;
        // For i = 0, Sunday, day is 6 and the item is the seventh day name; for i = 1, Monday, day
        // is 0 and the item is the first. This relies on the LOCALE_SDAYNAME and
        // LOCALE_SABBREVDAYNAME constants being consecutive.
        record->slots[kWeekdays + i] = Item(locale, LOCALE_SDAYNAME1 + day);
        record->slots[kAbbreviatedWeekdays + i] = Item(locale, LOCALE_SABBREVDAYNAME1 + day);
    }
    for (uint32_t i = 0; i < 12; i++) {
        record->slots[kMonths + i] = Item(locale, LOCALE_SMONTHNAME1 + i);
        record->slots[kAbbreviatedMonths + i] = Item(locale, LOCALE_SABBREVMONTHNAME1 + i);
    }
    Text long_date = Item(locale, LOCALE_SLONGDATE);
    // The "!" makes ParseWith read times strictly, which lets ParseAnyTime tell one time format
    // from another by its failure.
    Text time_format = Text(u"!") + ConvertPicture(Item(locale, LOCALE_STIMEFORMAT), true, false);
    record->slots[kShortDate] = Text(u"^") + ConvertPicture(Item(locale, LOCALE_SSHORTDATE), false, false);
    // The abbreviated date is the long date picture with its four-letter day and month runs
    // shortened.
    record->slots[kAbbreviatedDate] = ConvertPicture(long_date, false, true);
    record->slots[kLongDate] = ConvertPicture(long_date, false, false);
    record->slots[kShortTime12] = Text(u"!") + ConvertPicture(Item(locale, LOCALE_SSHORTTIME), true, false);
    // Both long slots get the same format, so for the system record the user's own picture, and
    // not g_twelveHourTime, settles the clock of a long time.
    record->slots[kLongTime12] = time_format;
    record->slots[kShortTime24] = time_format;
    record->slots[kLongTime24] = time_format;
    // Many 24-hour locales leave the designators empty. Format then writes nothing for %p, and
    // ParseWith accepts the absence of one.
    record->slots[kMorning] = Item(locale, LOCALE_S1159);
    record->slots[kAfternoon] = Item(locale, LOCALE_S2359);
    // Stored after all slots are filled, so a record found in s_system is complete.
    s_system = record;
    return s_system;
}

// Creates the record if ZtDateTimeInitialize has not yet run. The result is null when that fails
// for lack of memory.
const Record* EnglishRecord()
{
    if (s_english == nullptr) ZtDateTimeInitialize();
    return s_english;
}

// The record a form selects, and the form without its selector.
const Record* RecordOf(ZtExecContext* context, uint32_t form, uint32_t& r_base)
{
    // The thousands of a form pick the record and the rest is the kind of date or time. The base
    // is stored before any record is looked up, so it is set even when null is returned.
    r_base = form % 1000;
    if (form >= kZtDateTimeFormSystem && form < kZtDateTimeFormSystem + 1000) return SystemRecord();
    if (form >= kZtDateTimeFormEnglish && form < kZtDateTimeFormSystem) return EnglishRecord();
    // A form with no selector of its own follows the context's setting; without a context it is
    // English.
    if (context != nullptr && context->GetUseSystemDate()) return SystemRecord();
    return EnglishRecord();
}

// ---- Calendar arithmetic.

bool IsLeapYear(int64_t year)
{
    // 2024 and 2000 are leap years, 1900 is not. Testing remainders against zero works for
    // negative years too.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must be 1 to 12. ZtDateTimeIsValid tests the month first for
// that reason.
int32_t DaysInMonth(int64_t year, int32_t month)
{
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// C++ division truncates toward zero, which would put moments before the epoch in the wrong day.
// Here -61 by 60 gives -2, leaving a remainder of 59, so for a positive divisor a - q * b stays
// between 0 and b - 1.
int64_t FloorDivide(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (the month may be any number).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Brings the month into 1 to 12 and carries whole years: month 14 of 2023 becomes February
    // 2024, and month 0 becomes December of the year before.
    year += FloorDivide(month - 1, 12);
    month = month - 1 - FloorDivide(month - 1, 12) * 12 + 1;
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    year -= month <= 2;
    int64_t era = FloorDivide(year, 400);
    int64_t year_of_era = year - era * 400;
    // Days since 1 March: (153 * m + 2) / 5 reproduces the pattern of month lengths, with m = 0
    // for March and 10 for January. The day is simply added, so a day outside its month runs on
    // into the neighbouring ones.
    int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 400 Gregorian years have 146097 days, and 719468 days lie between 1 March of year 0 and 1
    // January 1970. For that last date the era is 4 and day_of_era 135080: 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

// The inverse of DaysFromCivil, through the same March-based years and 400-year eras. The month
// and day it returns are in calendar range for whatever day count comes in.
void CivilFromDays(int64_t days, int64_t& r_year, int32_t& r_month, int32_t& r_day)
{
    days += 719468;
    int64_t era = FloorDivide(days, 146097);
    int64_t day_of_era = days - era * 146097;
    // Takes out the leap days before dividing by 365; the last term keeps day 146096, the final
    // one of an era, in year 399 and not 400. Day 0 gives day_of_era 135080 and year_of_era 369.
    int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int64_t mp = (5 * day_of_year + 2) / 153;
    r_day = int32_t(day_of_year - (153 * mp + 2) / 5 + 1);
    // Turns the March-based month back: mp 0 is March, 9 is December, 10 is January. The next line
    // adds a year for January and February, so day 0 ends as 1600 + 369 + 1 = 1970.
    r_month = int32_t(mp < 10 ? mp + 3 : mp - 9);
    r_year = year_of_era + era * 400 + (r_month <= 2);
}

// Saturates instead of wrapping. An absurdly large number in the text thus stays absurdly large
// and fails validation, where a plain cast could turn it into a plausible field.
int32_t Clamp32(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

void FieldsFromSeconds(int64_t seconds, ZtDateTimeFields& r_fields)
{
    // Flooring keeps the rest between 0 and 86399. For -1 the day is -1 and the rest 86399, which
    // is 23:59:59 on 31 December 1969.
    int64_t days = FloorDivide(seconds, 86400);
    int64_t rest = seconds - days * 86400;
    int64_t year;
    CivilFromDays(days, year, r_fields.month, r_fields.day);
    r_fields.year = Clamp32(year);
    r_fields.hour = int32_t(rest / 3600);
    r_fields.minute = int32_t(rest / 60 % 60);
    r_fields.second = int32_t(rest % 60);
    // The result is universal time, so the offset is zero whatever the caller had there.
    r_fields.offset = 0;
}

// Limits what counts as convertible to seconds: from the epoch up to and including
// kZtDateTimeLastSecond.
bool InRange(int64_t seconds)
{
    return seconds >= 0 && double(seconds) <= kZtDateTimeLastSecond;
}

// The present moment in local time. tm counts years from 1900 and months from 0, and tm_gmtoff is
// in seconds, while the offset field holds minutes east of universal time.
void Today(ZtDateTimeFields& r_fields)
{
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    r_fields = ZtDateTimeFields{local.tm_year + 1900,
                                local.tm_mon + 1,
                                local.tm_mday,
                                local.tm_hour,
                                local.tm_min,
                                local.tm_sec,
                                int32_t(local.tm_gmtoff / 60)};
}

// ---- Formatting.

Text Format(const ZtDateTimeFields& fields, const Record& record, const Text& format)
{
    Text out;
    size_t i = 0;
    // The strictness marker is meant for ParseWith and is not written.
    if (!format.empty() && (format[0] == '!' || format[0] == '^')) i = 1;
    for (; i < format.size(); i++) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // A format ending in "%" or "%#" ends the output here, without an error.
        if (++i >= format.size()) break;
        bool pad = true;
        if (format[i] == '#') {
            pad = false;
            if (++i >= format.size()) break;
        }
        // Worked out from the date rather than taken from the caller. It lies between 1 and 7 even
        // for an impossible date, so the name lookups stay inside their slots.
        int32_t weekday = ZtDateTimeWeekday(fields.year, fields.month, fields.day);
        // The month comes straight from the caller and would index outside the names if it were 0
        // or 13; such a month writes no name, though %m still writes its number.
        bool month_valid = fields.month >= 1 && fields.month <= 12;
        switch (format[i]) {
        case '%':
            out += u'%';
            break;
        case 'A':
            out += record.slots[kWeekdays + weekday - 1];
            break;
        case 'a':
            out += record.slots[kAbbreviatedWeekdays + weekday - 1];
            break;
        case 'B':
            if (month_valid) out += record.slots[kMonths + fields.month - 1];
            break;
        case 'b':
            if (month_valid) out += record.slots[kAbbreviatedMonths + fields.month - 1];
            break;
        case 'd':
            out += Number(fields.day, pad);
            break;
        case 'm':
            out += Number(fields.month, pad);
            break;
        case 'H':
            out += Number(fields.hour, pad);
            break;
        case 'M':
            out += Number(fields.minute, pad);
            break;
        case 'S':
            out += Number(fields.second, pad);
            break;
        case 'I':
            // Midnight and noon are both written as 12, and 13 becomes 1. Directive J differs just
            // there: it writes 0 for both.
            out += Number(fields.hour % 12 == 0 ? 12 : fields.hour % 12, pad);
            break;
        case 'J':
            out += Number(fields.hour % 12, pad);
            break;
        case 'Y':
            out += Number(fields.year, pad, 4);
            break;
        case 'y':
            // The remainder of a negative year is negative in C++; adding 100 and reducing again
            // turns year -1 into 99.
            out += Number(((fields.year % 100) + 100) % 100, pad);
            break;
        case 'p':
            out += record.slots[fields.hour > 11 ? kAfternoon : kMorning];
            break;
        case 'w':
            out += Number(weekday, false);
            break;
        case 'z': {
            // Turns minutes into the digits hhmm by adding 40 for each full hour: 330 + 5 * 40 =
            // 530, written "+0530", and -90 - 40 = -130, written "-0130". The width of 5 includes
            // the sign.
            int32_t value = fields.offset + fields.offset / 60 * 40;
            char buffer[16];
            snprintf(buffer, sizeof buffer, "%+05d", value);
            out += FromNative(buffer);
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// ---- Parsing.

bool IsSpace(char16_t c)
{
    // The space, and the control characters from tab to carriage return. A no-break space is not
    // among them.
    return c == ' ' || (c >= 9 && c <= 13);
}

// Maps one unit to one unit, so texts can be compared position by position. A folding that does
// not fit in 16 bits is dropped and the character stands for itself.
char16_t Fold(char16_t c)
{
    if (c < 128) return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    ZtCodepoint folded = ZtUnicodeGetMappedCodepoint(c, kZtUnicodePropertySimpleCaseFolding);
    return folded < 0x10000 ? char16_t(folded) : c;
}

bool StartsWithCaseless(const Text& text, size_t at, const Text& word)
{
    // An empty word does not match. Otherwise a name the locale leaves empty would match at any
    // position and hide the names after it.
    if (word.empty() || at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); i++)
        if (Fold(text[at + i]) != Fold(word[i])) return false;
    return true;
}

// A name of the list at the position: its index, or -1.
int MatchName(const Record& record, uint32_t first, uint32_t count, const Text& text, size_t at)
{
    // The first name that is a prefix of the text wins; what follows the name is not looked at.
    // The returned index is relative to the start of the list.
    for (uint32_t i = 0; i < count; i++)
        if (StartsWithCaseless(text, at, record.slots[first + i])) return int(i);
    return -1;
}

// An optional sign and decimal digits; false when no digit is there.
bool ReadNumber(const Text& text, size_t& x_at, int64_t& r_value)
{
    // Works on a copy of the position, so a failed read, even one that has passed a sign, leaves
    // the caller's position alone.
    size_t at = x_at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    size_t digits = at;
    int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Numbers beyond any field's range stay beyond it without overflowing.
        if (value < 100000000000LL) value = value * 10 + (text[at] - '0');
        at++;
    }
    if (at == digits) return false;
    r_value = negative ? -value : value;
    x_at = at;
    return true;
}

enum : uint32_t
{
    // Separate bits, so that what a date format and a time format found can be added up in one
    // word. Weekdays, designators and offsets set no bit.
    kFoundYear = 1,
    kFoundMonth = 2,
    kFoundDay = 4,
    kFoundHour = 8,
    kFoundMinute = 16,
    kFoundSecond = 32,
};

// Reads the text from `x_at` with the format. On success the position moves past what was read, the
// fields found are stored and their flags added.
bool ParseWith(const Record& record, int32_t cutoff, bool lenient, const Text& format, const Text& text,
               size_t& x_at, ZtDateTimeFields& x_fields, uint32_t& x_found)
{
    size_t i = 0;
    // Two kinds of leniency, both starting from the caller's wish. Literal leniency forgives
    // missing punctuation; partial leniency forgives missing names, years or a last item. "!"
    // turns both off, "^" just the first, and neither marker can make a strict call lenient.
    bool literal_lenient = lenient;
    bool partial_lenient = lenient;
    if (!format.empty() && format[0] == '!') {
        literal_lenient = partial_lenient = false;
        i = 1;
    } else if (!format.empty() && format[0] == '^') {
        literal_lenient = false;
        i = 1;
    }
    // Everything is collected in locals and copied out at the very end, so a failed attempt leaves
    // position, fields and flags as they were and the caller may try another format.
    size_t at = x_at;
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
    uint32_t found = 0;
    bool afternoon = false;
    auto skip_text_space = [&]() {
        while (at < text.size() && IsSpace(text[at]))
            at++;
    };
    // Gives up on the format's literals up to the next directive and moves the text past white
    // space, so that reading resumes where both sides can meet again.
    auto skip_to_next_directive = [&]() {
        while (i < format.size() && format[i] != '%')
            i++;
        skip_text_space();
    };
    while (i < format.size()) {
        char16_t c = format[i];
        if (c != '%') {
            // White space in the format matches any amount in the text, including none.
            if (IsSpace(c)) {
                skip_text_space();
                while (i < format.size() && IsSpace(format[i]))
                    i++;
                continue;
            }
            if (at < text.size() && text[at] == c) {
                at++;
                i++;
                continue;
            }
            if (literal_lenient) {
                skip_to_next_directive();
                continue;
            }
            if (partial_lenient) {
                size_t rest = format.size() - (i + 1);
                // Reached for "^" formats, where a literal did not match. The format may end here
                // if nothing but literals is left or exactly one last directive, two or three
                // characters long. With "%#m/%#d/%y", the text "3/14" stops at the second slash,
                // and Complete later supplies the year.
                if (format.find(u'%', i + 1) == Text::npos || rest == 2 || rest == 3) break;
            }
            return false;
        }
        if (++i >= format.size()) return false;
        // "#" affects padding on output; on input it is passed over, as "3" and "03" read alike.
        if (format[i] == '#' && ++i >= format.size()) return false;
        char16_t directive = format[i++];
        // The position before the spaces is kept for the year, whose century rule counts them.
        size_t before_space = at;
        skip_text_space();
        switch (directive) {
        case 'A':
        case 'a':
        case 'B':
        case 'b': {
            bool weekday = directive == 'A' || directive == 'a';
            bool full_first = directive == 'A' || directive == 'B';
            uint32_t full = weekday ? kWeekdays : kMonths;
            uint32_t abbreviated = weekday ? kAbbreviatedWeekdays : kAbbreviatedMonths;
            uint32_t count = weekday ? 7 : 12;
            // The length of name the format asks for is tried first, and the other length just
            // when partial leniency allows it.
            int index = MatchName(record, full_first ? full : abbreviated, count, text, at);
            uint32_t matched_list = full_first ? full : abbreviated;
            if (index < 0 && partial_lenient) {
                matched_list = full_first ? abbreviated : full;
                index = MatchName(record, matched_list, count, text, at);
            }
            if (index < 0) {
                if (!partial_lenient) return false;
                // A missing name does not fail at once. A weekday can simply be left out; a
                // missing month is caught by the check after the loop if a day or year was read.
                skip_to_next_directive();
                break;
            }
            at += record.slots[matched_list + uint32_t(index)].size();
            // A weekday name is consumed but not stored or compared with the date.
            if (!weekday) {
                month = index + 1;
                found |= kFoundMonth;
            }
            break;
        }
        case 'd':
        case 'm':
        case 'H':
        case 'J':
        case 'I':
        case 'M':
        case 'S':
        case 'w': {
            int64_t value;
            // Numbers other than the year are required even in a lenient reading.
            if (!ReadNumber(text, at, value)) return false;
            switch (directive) {
            case 'd':
                day = value, found |= kFoundDay;
                break;
            case 'm':
                month = value, found |= kFoundMonth;
                break;
            case 'H':
            case 'J':
                hour = value, found |= kFoundHour;
                break;
            case 'I':
                // On the 12-hour clock 12 counts as 0: 12 AM becomes hour 0, and 12 PM becomes 0 +
                // 12 = 12 once the afternoon is added after the loop.
                hour = value == 12 ? 0 : value, found |= kFoundHour;
                break;
            case 'M':
                minute = value, found |= kFoundMinute;
                break;
            case 'S':
                second = value, found |= kFoundSecond;
                break;
            default:
                break;
            }
            break;
        }
        case 'Y':
        case 'y': {
            int64_t value;
            if (!ReadNumber(text, at, value)) {
                if (!partial_lenient) return false;
                skip_to_next_directive();
                break;
            }
            // A year of at most two characters (spaces before it included) is in the century
            // that the cutoff chooses.
            if (value >= 0 && value < 100 && at - before_space <= 2) {
                // With a cutoff of 35, "34" gives 1934, which is below 1935 and so becomes 2034,
                // while "35" stays 1935. Written as "0034" it has four characters and remains the
                // year 34.
                value += 1900;
                if (value < 1900 + cutoff) value += 100;
            }
            year = value;
            found |= kFoundYear;
            break;
        }
        case 'p': {
            const Text& morning = record.slots[kMorning];
            const Text& evening = record.slots[kAfternoon];
            // The afternoon is just noted here, because the designator may come before the hour in
            // some locales. With an empty morning designator, text without a designator is
            // accepted as morning.
            if (!evening.empty() && StartsWithCaseless(text, at, evening)) {
                afternoon = true;
                at += evening.size();
            } else if (morning.empty()) {
                // Nothing to read.
            } else if (StartsWithCaseless(text, at, morning)) {
                at += morning.size();
            } else {
                return false;
            }
            break;
        }
        case 'z': {
            int64_t value;
            if (!ReadNumber(text, at, value)) return false;
            int64_t magnitude = value < 0 ? -value : value;
            // Splits hhmm: "+0530" is 5 * 60 + 30 = 330 minutes and "-0800" is -480. The magnitude
            // is split first and the sign put back afterwards.
            int64_t minutes = magnitude / 100 * 60 + magnitude % 100;
            offset = value < 0 ? -minutes : minutes;
            break;
        }
        default:
            return false;
        }
    }
    bool has_year = found & kFoundYear, has_month = found & kFoundMonth, has_day = found & kFoundDay;
    bool has_hour = found & kFoundHour, has_minute = found & kFoundMinute, has_second = found & kFoundSecond;
    // Accepts just combinations that make sense: month and day together with or without a year,
    // hour and minute together with or without seconds. This also keeps times from passing as
    // dates: for "3:15 PM" the lenient English long date reads day 3 but finds no month, so it
    // fails.
    if ((has_year && !has_month) || (has_month && !has_day) || (has_day && !has_month) ||
        (has_second && !has_minute) || (has_hour && !has_minute) || (has_minute && !has_hour))
        return false;
    if (afternoon) hour += 12;
    // Stored even when the format has no %z, in which case it becomes 0. The other fields change
    // only if they were read, so a time can be added to a date read earlier.
    x_fields.offset = Clamp32(offset);
    if (has_year) x_fields.year = Clamp32(year);
    if (has_month) x_fields.month = Clamp32(month);
    if (has_day) x_fields.day = Clamp32(day);
    if (has_hour) x_fields.hour = Clamp32(hour);
    if (has_minute) x_fields.minute = Clamp32(minute);
    if (has_second) x_fields.second = Clamp32(second);
    x_at = at;
    x_found |= found;
    return true;
}

// A time in any of the record's time formats, leniently; the English formats first for another
// record.
bool ParseAnyTime(const Record& record, int32_t cutoff, const Text& text, size_t& x_at,
                  ZtDateTimeFields& x_fields, uint32_t& x_found)
{
    const Record* english = EnglishRecord();
    const Record* records[2] = {english, &record};
    // Starts at the second entry when the record is the English one, so its formats are not tried
    // twice.
    for (uint32_t r = &record == english ? 1 : 0; r < 2; r++) {
        // The order matters. Long formats come first so that seconds are not left behind, and
        // 12-hour formats before 24-hour ones, since "3:15 PM" read as "%#H:%M" would stop before
        // "PM". "14:30" fails the first three and matches the last.
        for (uint32_t slot : {kLongTime12, kShortTime12, kLongTime24, kShortTime24}) {
            size_t at = x_at;
            ZtDateTimeFields fields = x_fields;
            uint32_t found = x_found;
            // Each attempt uses copies, and success must also move the position; a match that
            // consumed nothing would leave ZtDateTimeParse where it was.
            if (ParseWith(*records[r], cutoff, true, records[r]->slots[slot], text, at, fields, found) &&
                at > x_at) {
                x_at = at;
                x_fields = fields;
                x_found = found;
                return true;
            }
        }
    }
    return false;
}

bool IsTimeForm(uint32_t base)
{
    // Relies on the time forms having consecutive values between these two.
    return base >= kZtDateTimeFormTime && base <= kZtDateTimeFormLongTime;
}

// The format of a convert form; false for the forms that have none.
bool FormatOfForm(const Record& record, uint32_t base, Text& r_format)
{
    // The internet and date-items formats are fixed, the date formats come from the record, and
    // the time formats also depend on g_twelveHourTime. r_format is left untouched when the answer
    // is false.
    switch (base) {
    case kZtDateTimeFormInternet:
    case kZtDateTimeFormInternetDate:
        r_format = kInternetFormat;
        return true;
    case kZtDateTimeFormDateItems:
        r_format = kDateItemsFormat;
        return true;
    case kZtDateTimeFormTime:
    case kZtDateTimeFormShortTime:
    case kZtDateTimeFormAbbreviatedTime:
        r_format = record.slots[g_twelveHourTime ? kShortTime12 : kShortTime24];
        return true;
    case kZtDateTimeFormLongTime:
        r_format = record.slots[g_twelveHourTime ? kLongTime12 : kLongTime24];
        return true;
    case kZtDateTimeFormDate:
    case kZtDateTimeFormShortDate:
        r_format = record.slots[kShortDate];
        return true;
    case kZtDateTimeFormAbbreviatedDate:
        r_format = record.slots[kAbbreviatedDate];
        return true;
    case kZtDateTimeFormLongDate:
        r_format = record.slots[kLongDate];
        return true;
    default:
        return false;
    }
}

// Reads the text in one convert form at the position.
bool ParseForm(const Record& record, int32_t cutoff, uint32_t base, const Text& text, size_t& x_at,
               ZtDateTimeFields& x_fields, uint32_t& x_found)
{
    // A time form is not held to its own format: any time the record or the English record can
    // write is accepted.
    if (IsTimeForm(base)) return ParseAnyTime(record, cutoff, text, x_at, x_fields, x_found);
    Text format;
    // The names in an internet date are English, so the record of the form is set aside.
    const Record& used =
        base == kZtDateTimeFormInternet || base == kZtDateTimeFormInternetDate ? *EnglishRecord() : record;
    if (!FormatOfForm(used, base, format)) return false;
    return ParseWith(used, cutoff, true, format, text, x_at, x_fields, x_found);
}

bool SkipSpaceToEnd(const Text& text, size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        at++;
    return at == text.size();
}

// The date-items form: strict and whole, in local time.
bool ParseDateItems(int32_t cutoff, const Text& text, ZtDateTimeFields& r_fields)
{
    size_t at = 0;
    uint32_t found = 0;
    ZtDateTimeFields fields = {0, 0, 0, 0, 0, 0, 0};
    if (text.empty() ||
        !ParseWith(*EnglishRecord(), cutoff, false, kDateItemsFormat, text, at, fields, found) ||
        !SkipSpaceToEnd(text, at))
        return false;
    // Out-of-range items are carried, not refused: month 13 of 2024 becomes January 2025. The
    // weekday number must be present but has no influence.
    ZtDateTimeNormalize(fields);
    return ZtDateTimeLocalToUniversal(fields, r_fields);
}

// The internet form: strict, whole and valid; the offset is taken off.
bool ParseInternet(int32_t cutoff, const Text& text, ZtDateTimeFields& r_fields)
{
    size_t at = 0;
    uint32_t found = 0;
    ZtDateTimeFields fields = {0, 0, 0, 0, 0, 0, 0};
    // Validity is tested before the offset is taken off, because ZtDateTimeNormalize would turn an
    // impossible time into a possible one.
    if (text.empty() ||
        !ParseWith(*EnglishRecord(), cutoff, false, kInternetFormat, text, at, fields, found) ||
        !SkipSpaceToEnd(text, at) || !ZtDateTimeIsValid(fields))
        return false;
    // 00:30 with offset +0100 gives minute -30, which normalizing turns into 23:30 of the day
    // before. The offset is cleared by hand since ZtDateTimeNormalize does not touch it.
    fields.minute -= fields.offset;
    fields.offset = 0;
    ZtDateTimeNormalize(fields);
    r_fields = fields;
    return true;
}

// Fills what was not read from today's date and midnight, validates, and turns local into universal.
bool Complete(ZtDateTimeFields fields, uint32_t found, ZtDateTimeFields& r_fields)
{
    ZtDateTimeFields today;
    Today(today);
    if ((found & (kFoundYear | kFoundMonth | kFoundDay)) != (kFoundYear | kFoundMonth | kFoundDay)) {
        // A time alone gets today's date, and "3/14" gets this year. Validation comes after the
        // filling, so 29 February without a year fails in a year that is not a leap year.
        if (!(found & kFoundYear)) fields.year = today.year;
        if (!(found & kFoundMonth)) fields.month = today.month;
        if (!(found & kFoundDay)) fields.day = today.day;
    }
    // The hour bit stands for the minute too, since ParseWith refuses one without the other.
    if (!(found & kFoundHour)) {
        fields.hour = fields.minute = fields.second = 0;
        fields.offset = 0;
    }
    if (!(found & kFoundSecond)) fields.second = 0;
    if (!ZtDateTimeIsValid(fields)) return false;
    return ZtDateTimeLocalToUniversal(fields, r_fields);
}

bool ToLocal(const ZtDateTimeFields& universal, ZtDateTimeFields& r_local)
{
    return ZtDateTimeUniversalToLocal(universal, r_local);
}

bool ListNames(ZtExecContext& context, uint32_t form, uint32_t first, uint32_t count, ZtStringRef& r_string)
{
    uint32_t base;
    const Record* record = RecordOf(&context, form, base);
    if (record == nullptr) return false;
    Text out;
    for (uint32_t i = 0; i < count; i++) {
        if (i > 0) out += u'\n';
        // Base 1 lists numbers, base 2 abbreviations and any other base full names. Lines are
        // separated by a newline, with none after the last.
        if (base == 1)
            out += Number(i + 1, false);
        else if (base == 2)
            out += record->slots[first + (first == kWeekdays ? 7 : 12) + i];
        else
            out += record->slots[first + i];
    }
    return ToString(out, r_string);
}

} // namespace

// ---- Records.

bool ZtDateTimeInitialize()
{
    // Calling again is harmless: the existing record is kept, so pointers already handed out stay
    // good.
    if (s_english != nullptr) return true;
    Record* record = new (std::nothrow) Record;
    if (record == nullptr) return ZtErrorThrowOutOfMemory();
    for (uint32_t i = 0; i < kSlotCount; i++)
        record->slots[i] = FromNative(kEnglishSlots[i]);
    s_english = record;
    return true;
}

void ZtDateTimeFinalize()
{
    // The comparison keeps one record from being deleted twice. Both pointers are then cleared, so
    // a later call builds the records anew.
    if (s_system != s_english) delete s_system;
    delete s_english;
    s_system = nullptr;
    s_english = nullptr;
}

// ---- Calendar.

int32_t ZtDateTimeWeekday(int32_t year, int32_t month, int32_t day)
{
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    int64_t y = month < 3 ? int64_t(year) - 1 : year;
    int64_t m = month < 3 ? int64_t(month) + 12 : month;
    int64_t value = (m * 6 + 6) / 10 + day + FloorDivide(y, 400) + 2 * m + FloorDivide(y, 4) + y -
                    FloorDivide(y, 100) + 1;
    // Gives 1 for Sunday up to 7 for Saturday; the second remainder keeps negative sums in range.
    // For 1 January 1970, y is 1969 and m is 13, the sum is 2482, its remainder 4, and the result
    // 5, Thursday.
    return int32_t(((value % 7) + 7) % 7 + 1);
}

void ZtDateTimeNormalize(ZtDateTimeFields& x_fields)
{
    // Carries from the smallest unit upward in 64 bits, so fields near the 32-bit limits do not
    // overflow. 31 December 2023, 23:59:75 becomes second 15, minute 0, hour 0 and day 32, which
    // the calendar step turns into 1 January 2024.
    int64_t second = x_fields.second;
    int64_t minute = int64_t(x_fields.minute) + FloorDivide(second, 60);
    second -= FloorDivide(second, 60) * 60;
    int64_t hour = int64_t(x_fields.hour) + FloorDivide(minute, 60);
    minute -= FloorDivide(minute, 60) * 60;
    int64_t day = int64_t(x_fields.day) + FloorDivide(hour, 24);
    hour -= FloorDivide(hour, 24) * 24;
    // Months into years, then days through the calendar.
    int64_t days = DaysFromCivil(x_fields.year, x_fields.month, 1) + day - 1;
    int64_t year;
    int32_t month, day_of_month;
    CivilFromDays(days, year, month, day_of_month);
    x_fields.year = Clamp32(year);
    x_fields.month = month;
    x_fields.day = day_of_month;
    x_fields.hour = int32_t(hour);
    x_fields.minute = int32_t(minute);
    x_fields.second = int32_t(second);
}

bool ZtDateTimeIsValid(const ZtDateTimeFields& fields)
{
    // The month is tested before DaysInMonth uses it as an index. A leap second, 60, is refused;
    // the year and the offset are not examined.
    return fields.month >= 1 && fields.month <= 12 && fields.day >= 1 &&
           fields.day <= DaysInMonth(fields.year, fields.month) && fields.hour >= 0 && fields.hour <= 23 &&
           fields.minute >= 0 && fields.minute <= 59 && fields.second >= 0 && fields.second <= 59;
}

// Seconds since the epoch of any fields, before and after the convertible range too.
int64_t SecondsOf(const ZtDateTimeFields& fields)
{
    // The offset counts minutes east of universal time, so subtracting it turns local fields into
    // universal seconds. Fields need not be normalized, as each is simply weighted and added.
    return DaysFromCivil(fields.year, fields.month, fields.day) * 86400 + int64_t(fields.hour) * 3600 +
           int64_t(fields.minute) * 60 + fields.second - int64_t(fields.offset) * 60;
}

// The years whose local times the run-time library is asked about.
bool IsCalendarYear(int64_t year)
{
    return year >= 1 && year <= 9999;
}

bool ZtDateTimeToSeconds(const ZtDateTimeFields& fields, double& r_seconds)
{
    int64_t seconds = SecondsOf(fields);
    if (!InRange(seconds)) return false;
    r_seconds = double(seconds);
    return true;
}

bool ZtDateTimeSecondsToFields(double seconds, ZtDateTimeFields& r_universal)
{
    // NaN and infinities must go before the cast below, because converting them to an integer is
    // undefined.
    if (!std::isfinite(seconds)) return false;
    // Rounds to the nearest second, halves upward. The range is tested on the rounded value, so
    // -0.3 is accepted as 0.
    double rounded = std::floor(seconds + 0.5);
    if (rounded < 0 || rounded > kZtDateTimeLastSecond) return false;
    FieldsFromSeconds(int64_t(rounded), r_universal);
    return true;
}

bool ZtDateTimeLocalToUniversal(const ZtDateTimeFields& local, ZtDateTimeFields& r_universal)
{
    if (!IsCalendarYear(local.year)) return false;
    tm broken = {};
    broken.tm_year = local.year - 1900;
    broken.tm_mon = local.month - 1;
    broken.tm_mday = local.day;
    broken.tm_hour = local.hour;
    broken.tm_min = local.minute;
    broken.tm_sec = local.second;
    // Lets mktime decide whether daylight saving time applies on that date. The offset in the
    // local fields plays no part in the conversion.
    broken.tm_isdst = -1;
    errno = 0;
    time_t seconds = mktime(&broken);
    // -1 is also the proper result for the last second before the epoch, so errno, cleared
    // beforehand, tells that moment from a failure.
    if (seconds == time_t(-1) && errno != 0) return false;
    FieldsFromSeconds(int64_t(seconds), r_universal);
    return true;
}

bool ZtDateTimeUniversalToLocal(const ZtDateTimeFields& universal, ZtDateTimeFields& r_local)
{
    if (!IsCalendarYear(universal.year)) return false;
    // SecondsOf is used directly rather than ZtDateTimeToSeconds, so moments before 1970 can be
    // converted too.
    time_t moment = time_t(SecondsOf(universal));
    tm broken;
    if (localtime_r(&moment, &broken) == nullptr) return false;
    r_local = ZtDateTimeFields{broken.tm_year + 1900,
                               broken.tm_mon + 1,
                               broken.tm_mday,
                               broken.tm_hour,
                               broken.tm_min,
                               broken.tm_sec,
                               int32_t(broken.tm_gmtoff / 60)};
    return true;
}

// ---- Formatting.

bool ZtDateTimeFormatWith(const ZtDateTimeFields& fields, bool english, ZtStringRef format,
                          ZtStringRef& r_string)
{
    const Record* record = english ? EnglishRecord() : SystemRecord();
    if (record == nullptr) return false;
    // The fields are written as given, with no conversion between local and universal time.
    return ToString(Format(fields, *record, FromString(format)), r_string);
}

bool ZtDateTimeFormatDate(ZtExecContext& context, uint32_t form, ZtStringRef& r_string)
{
    uint32_t base;
    const Record* record = RecordOf(&context, form, base);
    ZtDateTimeFields now;
    Today(now);
    if (record == nullptr) return false;
    switch (base) {
    case kZtDateTimeFormInternet:
        // Writes the time and offset along with the date, with English names whatever record was
        // selected.
        return ToString(Format(now, *EnglishRecord(), kInternetFormat), r_string);
    case kZtDateTimeFormAbbreviated:
        return ToString(Format(now, *record, record->slots[kAbbreviatedDate]), r_string);
    case kZtDateTimeFormLong:
        return ToString(Format(now, *record, record->slots[kLongDate]), r_string);
    // The short date serves for any base without a case of its own.
    default:
        return ToString(Format(now, *record, record->slots[kShortDate]), r_string);
    }
}

bool ZtDateTimeFormatTime(ZtExecContext& context, uint32_t form, ZtStringRef& r_string)
{
    uint32_t base;
    const Record* record = RecordOf(&context, form, base);
    ZtDateTimeFields now;
    Today(now);
    if (record == nullptr) return false;
    if (base == kZtDateTimeFormInternet)
        return ToString(Format(now, *EnglishRecord(), kInternetFormat), r_string);
    uint32_t slot = base == kZtDateTimeFormLong ? (g_twelveHourTime ? kLongTime12 : kLongTime24)
                                                : (g_twelveHourTime ? kShortTime12 : kShortTime24);
    return ToString(Format(now, *record, record->slots[slot]), r_string);
}

bool ZtDateTimeListMonthNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_string)
{
    return ListNames(context, form, kMonths, 12, r_string);
}

bool ZtDateTimeListWeekdayNames(ZtExecContext& context, uint32_t form, ZtStringRef& r_string)
{
    return ListNames(context, form, kWeekdays, 7, r_string);
}

bool ZtDateTimeGetFormat(uint32_t form, ZtStringRef& r_format)
{
    uint32_t base = form % 1000;
    // There is no context to ask here, so a form without a selector gets the system record,
    // whereas RecordOf would follow the context.
    const Record* record =
        form >= kZtDateTimeFormEnglish && form < kZtDateTimeFormSystem ? EnglishRecord() : SystemRecord();
    if (record == nullptr) return false;
    uint32_t slot = base == 2 ? kAbbreviatedDate : base == 3 ? kLongDate : kShortDate;
    Text format = record->slots[slot];
    // The marker is private to the parser, so callers get the bare format.
    if (!format.empty() && (format[0] == '!' || format[0] == '^')) format.erase(0, 1);
    return ToString(format, r_format);
}

// ---- Parsing and converting.

bool ZtDateTimeParse(ZtExecContext& context, ZtValueRef value, uint32_t form, uint32_t second_form,
                     ZtDateTimeFields& r_fields)
{
    if (value == nullptr || ZtValueIsEmpty(value)) return false;
    // Kept so that a value that cannot become text gives a plain false, with the context's status
    // as it was before the conversions.
    uint32_t status = context.GetStatus();
    double number = 0;
    // Both readings of the value are taken up front: the seconds form needs the number, the text
    // forms need the string, and the any form looks at the number first.
    bool is_number = context.ConvertToReal(value, number);
    ZtStringRef string;
    if (!context.ConvertToString(value, string)) {
        context.SetStatus(status);
        return false;
    }
    Text text = FromString(string);
    ZtValueRelease(string);
    int32_t cutoff = context.GetCenturyCutoff();
    uint32_t base;
    const Record* record = RecordOf(&context, form, base);
    if (record == nullptr) return false;

    if (base == kZtDateTimeFormSeconds) return is_number && ZtDateTimeSecondsToFields(number, r_fields);
    if (base == kZtDateTimeFormDateItems) return ParseDateItems(cutoff, text, r_fields);
    // Both internet forms carry their offset from universal time.
    if (base == kZtDateTimeFormInternetDate || base == kZtDateTimeFormInternet)
        return ParseInternet(cutoff, text, r_fields);

    ZtDateTimeFields fields = {0, 0, 0, 0, 0, 0, 0};
    uint32_t found = 0;
    size_t at = 0;
    if (base == kZtDateTimeFormAny) {
        // A number is taken as seconds and as nothing else. One out of range fails here instead of
        // being tried as text.
        if (is_number)
            return number >= 0 && number <= kZtDateTimeLastSecond &&
                   ZtDateTimeSecondsToFields(number, r_fields);
        // The strict forms go first because they must match the whole text; the looser search
        // below runs when both have refused.
        if (ParseDateItems(cutoff, text, r_fields)) return true;
        if (ParseInternet(cutoff, text, r_fields)) return true;
        bool have_date = false, have_time = false;
        while (at < text.size() && IsSpace(text[at]))
            at++;
        // Reads a date and a time in either order, each at most once. A round that reads neither
        // fails, so the loop ends and stray words are not ignored.
        while (at < text.size()) {
            bool progressed = false;
            if (!have_date) {
                // From the longest format to the shortest, each on copies so that a failed one
                // leaves no trace. A date must also consume something to count.
                for (uint32_t slot : {kLongDate, kAbbreviatedDate, kShortDate}) {
                    size_t next = at;
                    ZtDateTimeFields trial = fields;
                    uint32_t trial_found = found;
                    if (ParseWith(*record, cutoff, true, record->slots[slot], text, next, trial,
                                  trial_found) &&
                        next > at) {
                        at = next;
                        fields = trial;
                        found = trial_found;
                        have_date = progressed = true;
                        break;
                    }
                }
            }
            if (!progressed && !have_time && ParseAnyTime(*record, cutoff, text, at, fields, found))
                have_time = progressed = true;
            if (!progressed) return false;
            while (at < text.size() && IsSpace(text[at]))
                at++;
        }
        // Text of nothing but white space gets here without a round of the loop; without this test
        // it would become today at midnight.
        if (found == 0) return false;
        return Complete(fields, found, r_fields);
    }

    if (!ParseForm(*record, cutoff, base, text, at, fields, found)) return false;
    // Zero means there is no second form. Otherwise the second reading goes on where the first
    // stopped and adds to the same fields and flags, as with a date followed by a time; it may use
    // a different record.
    if (second_form != 0) {
        uint32_t second_base;
        const Record* second_record = RecordOf(&context, second_form, second_base);
        while (at < text.size() && IsSpace(text[at]))
            at++;
        if (second_record == nullptr ||
            !ParseForm(*second_record, cutoff, second_base, text, at, fields, found))
            return false;
    }
    // Text left over after the requested forms is a failure.
    if (!SkipSpaceToEnd(text, at)) return false;
    return Complete(fields, found, r_fields);
}

bool ZtDateTimeConvert(ZtExecContext& context, ZtValueRef value, uint32_t from_form,
                       uint32_t from_second_form, uint32_t to_form, uint32_t to_second_form,
                       ZtValueRef& r_value)
{
    ZtDateTimeFields universal;
    // All conversions pass through universal time, so reading and writing forms combine freely.
    if (!ZtDateTimeParse(context, value, from_form, from_second_form, universal)) return false;
    uint32_t base;
    const Record* record = RecordOf(&context, to_form, base);
    if (record == nullptr) return false;
    if (base == kZtDateTimeFormSeconds) {
        double seconds;
        if (!ZtDateTimeToSeconds(universal, seconds)) return false;
        ZtNumberRef number;
        if (!ZtNumberCreateWithReal(seconds, number)) return false;
        // The number is also set as the context's result. The second output form is not used for
        // seconds.
        context.SetTheResultToNumber(seconds);
        r_value = number;
        return true;
    }
    ZtDateTimeFields local;
    // Output is in local time; the offset set here is what %z writes in the internet form.
    if (!ToLocal(universal, local)) return false;
    bool internet = base == kZtDateTimeFormInternet || base == kZtDateTimeFormInternetDate;
    const Record& used = internet ? *EnglishRecord() : *record;
    Text format;
    if (!FormatOfForm(used, base, format)) return false;
    Text out = Format(local, used, format);
    uint32_t second_base = to_second_form % 1000;
    // The second part is left out when the first is the internet date form or the second is the
    // date-items form. Otherwise it is added after one space, with the record its own form
    // selects.
    if (to_second_form != 0 && base != kZtDateTimeFormInternetDate &&
        second_base != kZtDateTimeFormDateItems) {
        const Record* second_record = RecordOf(&context, to_second_form, second_base);
        bool second_internet =
            second_base == kZtDateTimeFormInternet || second_base == kZtDateTimeFormInternetDate;
        const Record& second_used = second_internet ? *EnglishRecord() : *second_record;
        Text second_format;
        if (!FormatOfForm(second_used, second_base, second_format)) return false;
        out += u' ';
        out += Format(local, second_used, second_format);
    }
    ZtStringRef string;
    if (!ToString(out, string)) return false;
    r_value = string;
    return true;
}

bool ZtDateTimeGetUserLocale(ZtLocaleRef& r_locale)
{
    LCID lcid = GetUserDefaultLCID();
    if (lcid != LOCALE_USER_DEFAULT) {
        if (ZtLocaleCreateWithLCID(lcid, r_locale)) return true;
        // Running out of memory is a failure; an identifier without a locale falls back below.
        ZtErrorRef pending = ZtErrorPeek();
        // Out of memory stays pending for the caller to see, and the call fails.
        if (pending != nullptr && ZtValueGetTypeInfo(pending) == kZtOutOfMemoryErrorTypeInfo) return false;
        // Any other error is taken off and released, since the call goes on to succeed and must
        // not leave an error pending.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    // The shared locale is retained, so the caller holds a reference of its own.
    r_locale = ZtLocaleRetain(kZtSharedLocale);
    return true;
}
