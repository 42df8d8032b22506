// The date and time operations: convert with "invalid date", the date test, the current time in its
// units, the name lists and the twelve-hour setting. The time zone and the locale are forced.

#include "engine/exec/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/date_time.h"
#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Gives each test the same clock settings and a result variable of its own. The context is a
// member, so it is constructed before SetUp runs and the variable exists only afterwards.
class DateTimeOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        // The environment is set before ZtDateTimeInitialize, so whatever that reads from it is
        // already the forced zone and locale. tzset makes the C library take up the new TZ.
        setenv("TZ", "UTC0", 1);
        tzset();
        setenv("LC_ALL", "C", 1);
        g_twelveHourTime = true;
        ASSERT_TRUE(ZtDateTimeInitialize());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        // The pointer is cleared after the delete so that nothing later can reach the freed
        // variable. TZ and LC_ALL are removed, not put back to what they were before the test.
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtDateTimeFinalize();
        unsetenv("TZ");
        tzset();
        unsetenv("LC_ALL");
        // The twelve-hour test ends with the setting off, and the setting is global, so it is
        // turned on again for whatever runs next.
        g_twelveHourTime = true;
    }

    std::string TheResult() { return ZtTestValueText(context, g_resultVariable->GetValueRef()); }

    ZtExecContext context;
};

TEST_F(DateTimeOperations, ConvertClearsTheResultOrReportsAnInvalidDate)
{
    struct Case
    {
        const char* text;
        int32_t to;
        const char* converted;
        const char* result;
    };
    // 86400 seconds is one day after the start of 1970, which is January 2 only because the zone
    // is UTC. Text that is no date, the empty string included, comes back unchanged with "invalid
    // date" in the result.
    const Case kCases[] = {
        {"86400", kZtDateTimeFormLongDate, "Friday, January 2, 1970", ""},
        {"1/2/1970", kZtDateTimeFormSeconds, "86400", ""},
        {"fish", kZtDateTimeFormLongDate, "fish", "invalid date"},
        {"", kZtDateTimeFormSeconds, "", "invalid date"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ZtStringRef text = ZtTestString(c.text);
        // A leftover value shows that a successful conversion really empties the result, and does
        // not merely leave it alone.
        context.SetTheResultToCString("stale");
        ZtValueRef converted = nullptr;
        ZtDateTimeExecConvert(context, text, 0, 0, c.to, 0, converted);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(ZtTestValueText(context, converted), c.converted);
        EXPECT_EQ(TheResult(), c.result);
        // An invalid date is no script error: the status stays at 1 and only the result tells the
        // script.
        EXPECT_EQ(context.GetStatus(), 1u);
        ZtValueRelease(converted);
        ZtValueRelease(text);
    }
}

TEST_F(DateTimeOperations, IsADateLeavesTheResultAlone)
{
    const std::pair<const char*, bool> kCases[] = {
        {"1/2/1970", true}, {"86400", true}, {"Friday, January 2, 1970", true}, {"fish", false}, {"", false}};
    for (const auto& [text, date] : kCases) {
        ZtStringRef value = ZtTestString(text);
        context.SetTheResultToCString("kept");
        // Both start as the opposite of what is expected, so a call that never wrote its answer
        // would fail the test.
        bool is = !date, is_not = date;
        ZtDateTimeEvalIsADate(context, value, is);
        ZtDateTimeEvalIsNotADate(context, value, is_not);
        EXPECT_EQ(is, date) << text;
        EXPECT_EQ(is_not, !date) << text;
        EXPECT_EQ(TheResult(), "kept") << text;
        ZtValueRelease(value);
    }
}

TEST_F(DateTimeOperations, TheTimeInItsUnits)
{
    double seconds = 0, long_seconds = 0, ticks = 0, long_ticks = 0, milliseconds = 0, evaluated = 0;
    // The long seconds are read before the whole ones, and the checks below depend on that order.
    // If 100.9 is read first and 101 next, 101 is not below 100 and the difference of 0.1 is under
    // a second.
    ZtDateTimeGetLongSeconds(context, long_seconds);
    ZtDateTimeGetSeconds(context, seconds);
    ZtDateTimeGetLongTicks(context, long_ticks);
    ZtDateTimeGetTicks(context, ticks);
    ZtDateTimeGetMilliseconds(context, milliseconds);
    ZtDateTimeEvalSeconds(context, evaluated);
    // Whole units differ from the long ones by their fraction only (and the moment between reads).
    EXPECT_EQ(seconds, std::floor(seconds));
    EXPECT_GE(seconds, std::floor(long_seconds));
    EXPECT_LT(seconds - long_seconds, 1.0);
    EXPECT_EQ(ticks, std::floor(ticks));
    // There are 60 ticks to a second, so dividing brings them to the same scale. The tolerance of
    // one second covers both the dropped fraction and the time between the calls.
    EXPECT_NEAR(ticks / 60, long_seconds, 1.0);
    EXPECT_NEAR(long_ticks / 60, long_seconds, 1.0);
    EXPECT_NEAR(milliseconds / 1000, long_seconds, 1.0);
    EXPECT_NEAR(evaluated, seconds, 1.0);
}

TEST_F(DateTimeOperations, NamesFormatsAndTheTwelveHourClock)
{
    // Counts the breaks and adds one for the last line, which has none: twelve month names hold
    // eleven breaks. Empty text would count as one line.
    auto lines = [](const std::string& text) { return 1 + std::count(text.begin(), text.end(), '\n'); };
    ZtStringRef months = nullptr, weekdays = nullptr, format = nullptr;
    ZtDateTimeEvalMonthNames(context, months);
    ZtDateTimeGetWeekDayNames(context, kZtDateTimeFormAbbreviated, weekdays);
    // The length and the English variant are separate parts of one form number and are added
    // together.
    ZtDateTimeGetDateFormat(context, kZtDateTimeFormLong + kZtDateTimeFormEnglish, format);
    ASSERT_NE(months, nullptr);
    ASSERT_NE(weekdays, nullptr);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(lines(ZtTestUtf8(months)), 12);
    EXPECT_EQ(ZtTestUtf8(months).substr(0, 8), "January\n");
    EXPECT_EQ(ZtTestUtf8(weekdays).substr(0, 4), "Sun\n");
    EXPECT_FALSE(ZtTestUtf8(format).empty());

    // Starts as false, so the check for true needs the getter to have written the setting that
    // SetUp made.
    bool twelve = false;
    ZtDateTimeGetTwelveTime(context, twelve);
    EXPECT_TRUE(twelve);
    for (bool on : {true, false}) {
        ZtDateTimeSetTwelveTime(context, on);
        ZtDateTimeGetTwelveTime(context, twelve);
        EXPECT_EQ(twelve, on);
        for (uint32_t form : {kZtDateTimeFormShort, kZtDateTimeFormLong}) {
            ZtStringRef time = nullptr;
            ZtDateTimeGetTime(context, form, time);
            ASSERT_NE(time, nullptr);
            std::string text = ZtTestUtf8(time);
            bool marked = text.find("AM") != std::string::npos || text.find("PM") != std::string::npos;
            // The mark must be there with the setting on and absent with it off, in the short and
            // in the long form, so the formatting has to read the setting at each call.
            EXPECT_EQ(marked, on) << text;
            ZtValueRelease(time);
        }
    }
    ZtStringRef date = nullptr;
    ZtDateTimeEvalDate(context, date);
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(ZtTestUtf8(date).empty());
    for (ZtStringRef text : {months, weekdays, format, date})
        ZtValueRelease(text);
}

} // namespace
