// The user's locale information, with the locale forced through the environment.

#include <cstdlib>
#include <locale.h>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_locale.h"

namespace {

// Sets LC_ALL for the test and puts the old environment back afterwards.
struct ForcedLocale
{
    std::string saved[3];
    // Tells a variable that was not set from one that was set to an empty string, since the two
    // are restored differently.
    bool had[3] = {false, false, false};
    const char* names[3] = {"LC_ALL", "LC_TIME", "LANG"};
    // All three variables are cleared first, so that a LANG or LC_TIME of the host cannot show
    // through. A null value leaves them all unset. The environment belongs to the whole process,
    // so the effect lasts until this object goes out of scope.
    explicit ForcedLocale(const char* value)
    {
        for (int i = 0; i < 3; i++) {
            const char* old = getenv(names[i]);
            had[i] = old != nullptr;
            if (old != nullptr) saved[i] = old;
            unsetenv(names[i]);
        }
        if (value != nullptr) setenv("LC_ALL", value, 1);
    }
    ~ForcedLocale()
    {
        for (int i = 0; i < 3; i++) {
            if (had[i])
                setenv(names[i], saved[i].c_str(), 1);
            else
                unsetenv(names[i]);
        }
    }
};

// Asks for the size first, then fetches the text. The size counts the terminator: "Sun" gives 4,
// and the string is cut back to 3.
std::u16string Item(LCID locale, LCTYPE type)
{
    int size = GetLocaleInfoW(locale, type, nullptr, 0);
    if (size <= 0) return u"(failed)";
    std::u16string text(size_t(size), u'\0');
    EXPECT_EQ(GetLocaleInfoW(locale, type, text.data(), size), size);
    text.resize(size_t(size - 1));
    return text;
}

TEST(Locale, UnitedStatesWithoutALocale)
{
    const char* settings[] = {nullptr, "C", "POSIX", "C.UTF-8"};
    for (const char* setting : settings) {
        // Destroyed at the end of each round, so the next setting starts from the original
        // environment.
        ForcedLocale forced(setting);
        EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
        LCID user = LOCALE_USER_DEFAULT;
        EXPECT_EQ(Item(user, LOCALE_SDAYNAME1), u"Monday");
        // Day names are numbered from Monday, so the seventh is Sunday.
        EXPECT_EQ(Item(user, LOCALE_SDAYNAME7), u"Sunday");
        EXPECT_EQ(Item(user, LOCALE_SABBREVDAYNAME7), u"Sun");
        EXPECT_EQ(Item(user, LOCALE_SMONTHNAME12), u"December");
        EXPECT_EQ(Item(user, LOCALE_SABBREVMONTHNAME1), u"Jan");
        EXPECT_EQ(Item(user, LOCALE_SSHORTDATE), u"M/d/yyyy");
        EXPECT_EQ(Item(user, LOCALE_SLONGDATE), u"dddd, MMMM d, yyyy");
        EXPECT_EQ(Item(user, LOCALE_STIMEFORMAT), u"h:mm:ss tt");
        EXPECT_EQ(Item(user, LOCALE_SSHORTTIME), u"h:mm tt");
        EXPECT_EQ(Item(user, LOCALE_S1159), u"AM");
        // The real identifier must work as well as the LOCALE_USER_DEFAULT constant.
        EXPECT_EQ(Item(GetUserDefaultLCID(), LOCALE_S2359), u"PM");
    }
}

TEST(Locale, Failures)
{
    ForcedLocale forced("C");
    char16_t small[3];
    SetLastError(0);
    // "January" needs 8 units with its terminator, and only 3 are offered.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, small, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, small, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    // A null buffer is accepted only together with a size of 0, which asks for the length.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, nullptr, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    char16_t exact[4];
    // The month constants are consecutive, so January plus 4 is May, which fills the 4 units
    // exactly with its terminator.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME1 + 4, exact, 4), 4);
    EXPECT_EQ(std::u16string(exact), u"May");
}

// A host locale's own names and pictures, where the host has that locale.
TEST(Locale, HostLocale)
{
    // The probe is only there to decide whether to skip, and is freed before the environment is
    // changed.
    locale_t probe = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    if (probe == locale_t(0)) GTEST_SKIP() << "the host has no de_DE.UTF-8 locale";
    freelocale(probe);
    ForcedLocale forced("de_DE.UTF-8");
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    EXPECT_EQ(Item(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1), u"Montag");
    EXPECT_EQ(Item(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE), u"dd.MM.yyyy");
    EXPECT_EQ(Item(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT), u"HH:mm:ss");
    EXPECT_EQ(Item(LOCALE_USER_DEFAULT, LOCALE_SSHORTTIME), u"HH:mm");
}

} // namespace
