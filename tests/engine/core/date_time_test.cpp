// Dates and times: English and internet forms, parsing in every form, the century cutoff, time zones,
// normalisation and the limits of convertible seconds. The time zone and the locale are forced.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/date_time.h"
#include "engine/core/globals.h"
#include "engine/script/exec_context.h"

namespace {

// Reads the string as native characters, so the expected values can be plain char literals. The
// output is sized first because the call fills memory it is given.
std::string Native(ZtStringRef string)
{
    std::string out(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(out.size())),
                           reinterpret_cast<ZtNativeChar*>(out.data()));
    return out;
}

// Gives a fixed layout for comparing fields as text. The weekday is left out, so a test that
// depends on it has to look at the date items or ask ZtDateTimeWeekday.
std::string Fields(const ZtDateTimeFields& f)
{
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
             f.second);
    return buffer;
}

// The zone, the locale and the twelve-hour flag belong to the whole process, so the fixture sets
// them before each test and puts the zone and the flag back afterwards. The helpers turn results
// and failures into text, so that a table row can hold either.
struct DateTimeTest : ::testing::Test
{
    std::string saved_tz;
    bool had_tz = false;
    ZtExecContext context;

    void SetUp() override
    {
        const char* tz = getenv("TZ");
        had_tz = tz != nullptr;
        // The value is copied because the pointer from getenv may not survive the setenv that
        // follows. Whether the variable existed is kept apart, since an unset zone has to be
        // removed again, not set to empty text.
        if (had_tz) saved_tz = tz;
        SetZone("UTC0");
        setenv("LC_ALL", "C", 1);
        g_twelveHourTime = true;
        // Runs after the zone, the locale and the clock form are set, so whatever it reads from
        // them is the forced value and not the host's.
        ASSERT_TRUE(ZtDateTimeInitialize());
    }
    void TearDown() override
    {
        ZtDateTimeFinalize();
        if (had_tz)
            setenv("TZ", saved_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        unsetenv("LC_ALL");
        g_twelveHourTime = true;
    }
    static void SetZone(const char* zone)
    {
        // Changing the variable alone is not enough: tzset makes the C library take up the new
        // zone for localtime_r and its relatives.
        setenv("TZ", zone, 1);
        tzset();
    }

    // The value converted, or "(fails)".
    std::string Convert(ZtValueRef value, uint32_t from, uint32_t to, uint32_t to_second = 0,
                        uint32_t from_second = 0)
    {
        ZtValueRef result = nullptr;
        // The order of arguments changes here: the helper takes both main forms first and the
        // optional second forms last, while ZtDateTimeConvert wants each second form right after
        // its main form.
        if (!ZtDateTimeConvert(context, value, from, from_second, to, to_second, result)) return "(fails)";
        std::string out;
        // Seconds come back as a number and the other forms as a string, so the type is checked
        // before the cast. Printing with no decimals gives a value such as 32535215999 in full,
        // without an exponent.
        if (ZtValueGetTypeCode(result) == kZtValueTypeCodeNumber) {
            char buffer[32];
            snprintf(buffer, sizeof buffer, "%.0f", ZtNumberFetchAsReal(static_cast<ZtNumberRef>(result)));
            out = buffer;
        } else {
            out = Native(static_cast<ZtStringRef>(result));
        }
        // The result belongs to the caller after a successful conversion; on the failing path
        // above there is nothing to release.
        ZtValueRelease(result);
        return out;
    }
    std::string ConvertText(const char* text, uint32_t from, uint32_t to, uint32_t to_second = 0)
    {
        // Most callers pass 0 as the source form, which names no form and leaves it to the
        // converter to recognise the text.
        return Convert(ZtSTR(text), from, to, to_second);
    }
    std::string ConvertSeconds(double seconds, uint32_t to, uint32_t to_second = 0)
    {
        ZtNumberRef number;
        EXPECT_TRUE(ZtNumberCreateWithReal(seconds, number));
        std::string out = Convert(number, kZtDateTimeFormSeconds, to, to_second);
        ZtValueRelease(number);
        return out;
    }
    // Form 0 leaves the form open, a named form demands that one, and a second form is read from
    // what the first one leaves of the text.
    std::string Parse(const char* text, uint32_t form = 0, uint32_t second = 0)
    {
        ZtDateTimeFields fields;
        if (!ZtDateTimeParse(context, ZtSTR(text), form, second, fields)) return "(fails)";
        return Fields(fields);
    }
};

// 2000-01-01 13:05:00 universal time, a Saturday.
constexpr double kNewYear = 946731900;

TEST_F(DateTimeTest, EnglishForms)
{
    struct Case
    {
        uint32_t to;
        uint32_t second;
        const char* text;
    };
    // Weekdays count from Sunday as 1, so the 7 that ends the date items is the Saturday of the
    // long form. 13:05 is written as 1:05 PM because the fixture turns the twelve-hour clock on.
    const Case cases[] = {
        {kZtDateTimeFormShortDate, 0, "1/1/00"},
        {kZtDateTimeFormDate, 0, "1/1/00"},
        {kZtDateTimeFormAbbreviatedDate, 0, "Sat, Jan 1, 2000"},
        {kZtDateTimeFormLongDate, 0, "Saturday, January 1, 2000"},
        {kZtDateTimeFormShortTime, 0, "1:05 PM"},
        {kZtDateTimeFormTime, 0, "1:05 PM"},
        {kZtDateTimeFormLongTime, 0, "1:05:00 PM"},
        {kZtDateTimeFormInternetDate, 0, "Sat, 1 Jan 2000 13:05:00 +0000"},
        {kZtDateTimeFormInternet, 0, "Sat, 1 Jan 2000 13:05:00 +0000"},
        {kZtDateTimeFormDateItems, 0, "2000,1,1,13,5,0,7"},
        {kZtDateTimeFormSeconds, 0, "946731900"},
        {kZtDateTimeFormShortDate, kZtDateTimeFormShortTime, "1/1/00 1:05 PM"},
        {kZtDateTimeFormLongDate, kZtDateTimeFormLongTime, "Saturday, January 1, 2000 1:05:00 PM"},
        // A second form is ignored after the internet date and when it is the date items.
        {kZtDateTimeFormInternetDate, kZtDateTimeFormShortTime, "Sat, 1 Jan 2000 13:05:00 +0000"},
        {kZtDateTimeFormShortDate, kZtDateTimeFormDateItems, "1/1/00"},
        {kZtDateTimeFormEnglish + kZtDateTimeFormShortDate, 0, "1/1/00"},
        // Forms without a format of their own.
        {kZtDateTimeFormShort, 0, "(fails)"},
        {16, 0, "(fails)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertSeconds(kNewYear, c.to, c.second), c.text) << c.to << "/" << c.second;

    // The flag is changed after initialisation and still takes effect, so it is consulted at each
    // conversion. TearDown sets it back for the next test.
    g_twelveHourTime = false;
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormShortTime), "13:05");
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormLongTime), "13:05:00");
}

TEST_F(DateTimeTest, ParsingInEveryForm)
{
    struct Case
    {
        const char* text;
        uint32_t form;
        const char* fields;
    };
    // Offsets are taken away to reach universal time: 10:00 at +0100 is 09:00, and 10:00 at -0530
    // is 15:30. Date items are carried over where they are out of range: day 0 of March 2000 is
    // February 29, and second -1 moves that back to February 28, 23:59:59. Dates written as text
    // are not carried over, so February 29, 2001 fails.
    const Case cases[] = {
        // The century cutoff decides two-digit years only.
        {"12/31/34", 0, "2034-12-31 00:00:00"},
        {"12/31/35", 0, "1935-12-31 00:00:00"},
        {"12/31/1935", 0, "1935-12-31 00:00:00"},
        {"12/31/34", kZtDateTimeFormShortDate, "2034-12-31 00:00:00"},
        // Leap days.
        {"Feb 29, 2001", 0, "(fails)"},
        {"Feb 29, 2000", 0, "2000-02-29 00:00:00"},
        {"Tuesday, February 29, 2000", 0, "2000-02-29 00:00:00"},
        {"tue, FEB 29, 2000", 0, "2000-02-29 00:00:00"},
        {"February 29, 2000 3:15:07 PM", 0, "2000-02-29 15:15:07"},
        {"1/2/2003 12:30 AM", 0, "2003-01-02 00:30:00"},
        {"1/2/2003 23:59", 0, "2003-01-02 23:59:00"},
        {"1/2/2003 24:00", 0, "(fails)"},
        {"13/1/2003", 0, "(fails)"},
        {"garbage", 0, "(fails)"},
        {"1/2/2003 garbage", 0, "(fails)"},
        // The internet forms keep their offset.
        {"Tue, 1 Jan 2002 10:00:00 +0100", kZtDateTimeFormInternetDate, "2002-01-01 09:00:00"},
        {"Tue, 1 Jan 2002 10:00:00 -0530", kZtDateTimeFormInternetDate, "2002-01-01 15:30:00"},
        {"Tue, 1 Jan 2002 00:30:00 +0100", 0, "2001-12-31 23:30:00"},
        {"Tue, 1 Jan 2002 10:00 +0100", kZtDateTimeFormInternetDate, "(fails)"},
        {"Tue, 31 Feb 2002 10:00:00 +0100", kZtDateTimeFormInternetDate, "(fails)"},
        // Date items, normalised.
        {"2000,1,1,13,5,0,7", kZtDateTimeFormDateItems, "2000-01-01 13:05:00"},
        {"2000,13,1,0,0,0,1", kZtDateTimeFormDateItems, "2001-01-01 00:00:00"},
        {"2000,3,0,0,0,-1,1", 0, "2000-02-28 23:59:59"},
        {"2000,1,1", kZtDateTimeFormDateItems, "(fails)"},
        // A form with leftovers fails; a date and a time form read one after the other.
        {"1/1/00 junk", kZtDateTimeFormShortDate, "(fails)"},
        {"", 0, "(fails)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text, c.form), c.fields) << c.text;
    // With two forms the date is read first and the time from the rest of the same text. The short
    // date alone would fail on that rest, as the row with "junk" shows.
    EXPECT_EQ(Parse("1/1/00 1:05 PM", kZtDateTimeFormShortDate, kZtDateTimeFormShortTime),
              "2000-01-01 13:05:00");

    // The cutoff is the first two-digit year that belongs to the 1900s: with 50, year 49 is 2049
    // and 50 is 1950. Without this call the rows above turn at 35.
    context.SetCenturyCutoff(50);
    EXPECT_EQ(Parse("12/31/49"), "2049-12-31 00:00:00");
    EXPECT_EQ(Parse("12/31/50"), "1950-12-31 00:00:00");
}

TEST_F(DateTimeTest, MissingPartsComeFromToday)
{
    // Today is read as local time, in the zone the fixture forces, so the expected date does not
    // depend on the zone of the host.
    time_t now = time(nullptr);
    tm today;
    localtime_r(&now, &today);
    // Room for any year the clock can give, so the formatter never has to truncate.
    char expected[64];
    snprintf(expected, sizeof expected, "%04d-%02d-%02d 15:15:00", today.tm_year + 1900, today.tm_mon + 1,
             today.tm_mday);
    std::string parsed = Parse("3:15 PM");
    // Around midnight the day may turn between the two readings of the clock.
    if (parsed != expected) {
        // The clock is read again after the parse. If midnight fell between the first reading and
        // the parse, this second date is the one the parse saw; any other mismatch still fails
        // below.
        now = time(nullptr);
        localtime_r(&now, &today);
        snprintf(expected, sizeof expected, "%04d-%02d-%02d 15:15:00", today.tm_year + 1900, today.tm_mon + 1,
                 today.tm_mday);
    }
    EXPECT_EQ(parsed, expected);
    // The first ten characters are the date, which is dropped so that the check holds on any day.
    EXPECT_EQ(Parse("3:15 PM", kZtDateTimeFormTime).substr(10), " 15:15:00");
}

TEST_F(DateTimeTest, LimitsOfConvertibleSeconds)
{
    struct Case
    {
        double seconds;
        const char* items;
    };
    // Half a second is rounded up to second 1. The last accepted value is 32535244799, 7:59:59 on
    // January 1, 3001; one second more fails, as does anything negative.
    const Case cases[] = {
        {0, "1970,1,1,0,0,0,5"},    {0.5, "1970,1,1,0,0,1,5"}, {32535244799.0, "3001,1,1,7,59,59,5"},
        {32535244800.0, "(fails)"}, {-1, "(fails)"},           {1e300, "(fails)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertSeconds(c.seconds, kZtDateTimeFormDateItems), c.items) << c.seconds;
        char text[32];
        // The same value goes in as text, where the converter has to recognise a number by itself.
        // 1e300 would need 303 characters, so snprintf keeps the first 31 digits, which is still
        // far above the limit, and the row fails as intended.
        snprintf(text, sizeof text, "%.1f", c.seconds);
        EXPECT_EQ(ConvertText(text, 0, kZtDateTimeFormDateItems), c.items) << text;
    }
    EXPECT_EQ(ConvertText("1/1/1960", 0, kZtDateTimeFormSeconds), "(fails)");
    EXPECT_EQ(ConvertText("1/1/3001", 0, kZtDateTimeFormSeconds), "32535216000");
    // The range ends in the morning of January 1, 3001: midnight of that day is 32535216000 and
    // fits, while a day later is 86400 seconds more and past the last accepted 32535244799.
    EXPECT_EQ(ConvertText("1/2/3001", 0, kZtDateTimeFormSeconds), "(fails)");
    // Dates before the range still read and write as text.
    EXPECT_EQ(ConvertText("7/4/1776", 0, kZtDateTimeFormLongDate), "Thursday, July 4, 1776");
    EXPECT_EQ(ConvertText("12/31/3000 11:59:59 PM", 0, kZtDateTimeFormSeconds), "32535215999");
}

TEST_F(DateTimeTest, TimeZones)
{
    // A rule-based zone needs no zone database: five hours behind, four in summer.
    SetZone("EST5EDT,M3.2.0,M11.1.0");
    // In this notation a positive number lies west of Greenwich, so EST5 is five hours behind and
    // 13:05 shows as 8:05. IST-5:30 below is ahead for the same reason and gives 18:35.
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormShortTime), "8:05 AM");
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormInternetDate), "Sat, 1 Jan 2000 08:05:00 -0500");
    // Noon universal time on July 1 falls under the summer rule, so both the hour and the written
    // offset change to -0400.
    EXPECT_EQ(ConvertSeconds(962452800, kZtDateTimeFormInternetDate), "Sat, 1 Jul 2000 08:00:00 -0400");
    // Text without an offset is taken as local time, so 8:05 AM becomes 13:05 universal. The
    // internet form in the next check brings its own offset and is turned into local time for
    // output.
    EXPECT_EQ(ConvertText("1/1/2000 8:05 AM", 0, kZtDateTimeFormSeconds), "946731900");
    EXPECT_EQ(ConvertText("Sat, 1 Jan 2000 13:05:00 +0000", 0, kZtDateTimeFormShortTime), "8:05 AM");
    SetZone("IST-5:30");
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormInternetDate), "Sat, 1 Jan 2000 18:35:00 +0530");
}

TEST_F(DateTimeTest, SystemRecordFromTheForcedLocale)
{
    // Without a locale the system record is that of United States English: four-digit short years.
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormSystem + kZtDateTimeFormShortDate), "1/1/2000");
    // From here on forms without a prefix use the system record. Adding kZtDateTimeFormEnglish
    // still picks the English one, which is how the two-digit year comes back two checks later.
    context.SetUseSystemDate(true);
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormShortDate), "1/1/2000");
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormEnglish + kZtDateTimeFormShortDate), "1/1/00");
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormAbbreviatedDate), "Sat, Jan 1, 2000");
    EXPECT_EQ(ConvertSeconds(kNewYear, kZtDateTimeFormLongTime), "1:05:00 PM");
    // The system date accepts a four-digit year, and the century cutoff has no say in it.
    EXPECT_EQ(Parse("12/31/2034"), "2034-12-31 00:00:00");

    ZtStringRef format;
    ASSERT_TRUE(ZtDateTimeGetFormat(kZtDateTimeFormShort, format));
    // The two records differ in the year: %Y writes four digits in the system format and %y two in
    // the English one. This is what makes 1/1/2000 and 1/1/00 out of the same date.
    EXPECT_EQ(Native(format), "%#m/%#d/%Y");
    // Each format is a string the caller owns, so it is released before the variable is used for
    // the next one.
    ZtValueRelease(format);
    ASSERT_TRUE(ZtDateTimeGetFormat(kZtDateTimeFormEnglish + kZtDateTimeFormShort, format));
    EXPECT_EQ(Native(format), "%#m/%#d/%y");
    ZtValueRelease(format);
    ASSERT_TRUE(ZtDateTimeGetFormat(kZtDateTimeFormEnglish + kZtDateTimeFormLong, format));
    EXPECT_EQ(Native(format), "%A, %B %#d, %#Y");
    ZtValueRelease(format);
}

TEST_F(DateTimeTest, NameLists)
{
    struct Case
    {
        bool months;
        uint32_t form;
        const char* first_lines;
    };
    // For both lists form 1 gives numbers and form 2 abbreviations; full names come from form 0 in
    // the months row and form 3 in the weekdays row. The weekday list begins with Sunday, in line
    // with weekday number 1.
    const Case cases[] = {
        {true, 1, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"},
        {true, 2, "Jan\nFeb\nMar\nApr\nMay\nJun\nJul\nAug\nSep\nOct\nNov\nDec"},
        {true, 0,
         "January\nFebruary\nMarch\nApril\nMay\nJune\nJuly\nAugust\nSeptember\nOctober\nNovember\nDecember"},
        {false, 2, "Sun\nMon\nTue\nWed\nThu\nFri\nSat"},
        {false, 3, "Sunday\nMonday\nTuesday\nWednesday\nThursday\nFriday\nSaturday"},
        {false, 1, "1\n2\n3\n4\n5\n6\n7"},
    };
    for (const Case& c : cases) {
        ZtStringRef text;
        ASSERT_TRUE(c.months ? ZtDateTimeListMonthNames(context, c.form, text)
                             : ZtDateTimeListWeekdayNames(context, c.form, text));
        // The whole list is compared, so a line break after the last name would fail the test.
        EXPECT_EQ(Native(text), c.first_lines);
        ZtValueRelease(text);
    }
}

TEST_F(DateTimeTest, CurrentDateAndTime)
{
    // The forms of now: checked for their shape, since the clock moves.
    ZtStringRef text;
    ASSERT_TRUE(ZtDateTimeFormatDate(context, kZtDateTimeFormInternet, text));
    // The fixed offset can be expected whatever the moment is, because the fixture forces a zone
    // with no offset and no summer time.
    EXPECT_NE(Native(text).find(" +0000"), std::string::npos) << Native(text);
    ZtValueRelease(text);
    ASSERT_TRUE(ZtDateTimeFormatTime(context, kZtDateTimeFormShort, text));
    std::string time_text = Native(text);
    // Either marker will do, since the time of day is unknown; there is one at all because the
    // twelve-hour flag is on.
    EXPECT_TRUE(time_text.find(" AM") != std::string::npos || time_text.find(" PM") != std::string::npos);
    ZtValueRelease(text);
    // 99 is an unknown form, yet formatting the current date succeeds and gives a date with two
    // slashes. A conversion to an unknown form fails instead, as form 16 does in the English
    // table.
    ASSERT_TRUE(ZtDateTimeFormatDate(context, 99, text));
    std::string date_text = Native(text);
    EXPECT_EQ(std::count(date_text.begin(), date_text.end(), '/'), 2) << date_text;
    ZtValueRelease(text);
}

TEST_F(DateTimeTest, UserLocaleFollowsTheForcedLocale)
{
    // Whether or not the host has the locale, its name decides; names without an identifier of
    // their own, and no locale at all, give United States English.
    struct Case
    {
        const char* setting;
        const char* name;
    };
    const Case cases[] = {
        {"C", "en_US"},           {"fr_FR.UTF-8", "fr_FR"}, {"de_DE", "de_DE"},
        {"ja_JP.UTF-8", "ja_JP"}, {"xx_YY.UTF-8", "en_US"}, {"en_GB.UTF-8@euro", "en_GB"},
    };
    for (const Case& c : cases) {
        // The variable changes after initialisation and again for each row, so the user locale has
        // to be worked out from the environment on every call. TearDown removes the last setting.
        setenv("LC_ALL", c.setting, 1);
        ZtLocaleRef locale = nullptr;
        ASSERT_TRUE(ZtDateTimeGetUserLocale(locale)) << c.setting;
        ASSERT_NE(locale, nullptr);
        // The encoding and the modifier are dropped from the setting: "en_GB.UTF-8@euro" is looked
        // up as en_GB. The name is read while the locale is still held.
        EXPECT_EQ(Native(ZtLocaleGetName(locale)), c.name) << c.setting;
        // Falling back to United States English is an ordinary result and leaves no pending error
        // behind for the next caller.
        EXPECT_FALSE(ZtErrorIsPending()) << c.setting;
        ZtLocaleRelease(locale);
    }
}

// A plain test without the fixture, since this is calendar arithmetic on the given fields and
// needs no zone, locale or context.
TEST(DateTime, NormalizeAndWeekday)
{
    struct Case
    {
        ZtDateTimeFields fields;
        const char* normal;
    };
    // Overflow is carried from the small units upward: 24:60:60 becomes 61 minutes, then 25 hours
    // and one minute, then the next day at 01:01:00. Negative values borrow the same way, so hour
    // -25 lands on December 30 at 23:00. Day 400 of leap year 2000 passes 366 days and is day 34
    // of 2001, February 3.
    const Case cases[] = {
        {{2001, 2, 29, 0, 0, 0, 0}, "2001-03-01 00:00:00"},
        {{2000, 1, 1, 0, 0, -1, 0}, "1999-12-31 23:59:59"},
        {{2000, 13, 1, 0, 0, 0, 0}, "2001-01-01 00:00:00"},
        {{2000, 0, 1, 0, 0, 0, 0}, "1999-12-01 00:00:00"},
        {{2000, 3, 0, 0, 0, 0, 0}, "2000-02-29 00:00:00"},
        {{2000, 1, 1, 24, 60, 60, 0}, "2000-01-02 01:01:00"},
        {{2000, 1, 1, -25, 0, 0, 0}, "1999-12-30 23:00:00"},
        {{2000, 1, 400, 0, 0, 0, 0}, "2001-02-03 00:00:00"},
    };
    for (const Case& c : cases) {
        // Normalising works in place, so the constant row is copied first. The result must also
        // pass the validity check, whatever the input was.
        ZtDateTimeFields fields = c.fields;
        ZtDateTimeNormalize(fields);
        EXPECT_EQ(Fields(fields), c.normal);
        EXPECT_TRUE(ZtDateTimeIsValid(fields));
    }
    // Weekdays run from 1 for Sunday to 7 for Saturday. The dates include a leap day and a Sunday,
    // the low end of the range.
    EXPECT_EQ(ZtDateTimeWeekday(2000, 1, 1), 7);
    EXPECT_EQ(ZtDateTimeWeekday(2000, 2, 29), 3);
    EXPECT_EQ(ZtDateTimeWeekday(1970, 1, 1), 5);
    EXPECT_EQ(ZtDateTimeWeekday(2024, 3, 10), 1);
}

} // namespace
