// The user's locale information over the host's locales: names from nl_langinfo_l, date and time
// pictures converted from its strftime formats, United States English when no locale is set.

#include "zt_win32_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/host.h"

namespace {

struct LocaleName
{
    const char* name; // language and territory, as the host names them
    LCID id;
};

const LocaleName kLocaleNames[] = {
    {"cs_CZ", 0x0405}, {"da_DK", 0x0406}, {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"de_DE", 0x0407},
    {"el_GR", 0x0408}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_GB", 0x0809}, {"en_US", 0x0409},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"fi_FI", 0x040B}, {"fr_CA", 0x0C0C}, {"fr_FR", 0x040C},
    {"hu_HU", 0x040E}, {"it_IT", 0x0410}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"nb_NO", 0x0414},
    {"nl_NL", 0x0413}, {"pl_PL", 0x0415}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"ru_RU", 0x0419},
    {"sv_SE", 0x041D}, {"tr_TR", 0x041F}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404},
};

// The answers of United States English, and of a host without a locale.
const char* const kDayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};
const char* const kAbbreviatedDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kAbbreviatedMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The host's name of the user's locale, or "" for none (and for the C locale).
std::string UserLocaleName()
{
    const char* variables[] = {"LC_ALL", "LC_TIME", "LANG"};
    for (const char* variable : variables) {
        const char* value = getenv(variable);
        if (value == nullptr || value[0] == 0) continue;
        std::string name = value;
        if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return "";
        return name;
    }
    return "";
}

// Language and territory only: "de_DE.UTF-8@euro" gives "de_DE".
std::string BaseName(const std::string& name)
{
    return name.substr(0, name.find_first_of(".@"));
}

LCID IdOfName(const std::string& name)
{
    std::string base = BaseName(name);
    for (const LocaleName& entry : kLocaleNames)
        if (base == entry.name) return entry.id;
    return LOCALE_USER_DEFAULT;
}

// Appends a picture character run, quoting letters that would read as picture codes.
void AppendLiteral(std::u16string& picture, const std::u16string& text)
{
    for (char16_t c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == '\'')
            picture += u"''";
        else if (letter)
            picture += std::u16string(u"'") + c + u"'";
        else
            picture += c;
    }
}

// A strftime format as a Windows date or time picture. `long_names` makes weekdays and months full
// and days unpadded, as long dates write them; `date_only` ends the picture at the first time part.
std::u16string Picture(locale_t locale, const char* format, bool long_names, bool date_only)
{
    std::u16string picture;
    for (const char* p = format; *p != 0; p++) {
        if (*p != '%') {
            const char* start = p;
            while (p[1] != 0 && p[1] != '%')
                p++;
            AppendLiteral(picture, zt_win32::WideFromHost(std::string_view(start, size_t(p - start + 1))));
            continue;
        }
        p++;
        while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#')
            p++;
        if (*p == 0) break;
        const char16_t* piece = nullptr;
        bool time_part = false;
        switch (*p) {
        case 'a':
            piece = long_names ? u"dddd" : u"ddd";
            break;
        case 'A':
            piece = u"dddd";
            break;
        case 'b':
        case 'h':
            piece = long_names ? u"MMMM" : u"MMM";
            break;
        case 'B':
            piece = u"MMMM";
            break;
        case 'd':
            piece = long_names ? u"d" : u"dd";
            break;
        case 'e':
            piece = u"d";
            break;
        case 'm':
            piece = u"MM";
            break;
        case 'y':
            piece = u"yy";
            break;
        case 'Y':
            piece = u"yyyy";
            break;
        case 'D':
            piece = u"MM/dd/yy";
            break;
        case 'F':
            piece = u"yyyy-MM-dd";
            break;
        case 'H':
            piece = u"HH";
            time_part = true;
            break;
        case 'k':
            piece = u"H";
            time_part = true;
            break;
        case 'I':
            piece = u"hh";
            time_part = true;
            break;
        case 'l':
            piece = u"h";
            time_part = true;
            break;
        case 'M':
            piece = u"mm";
            time_part = true;
            break;
        case 'S':
            piece = u"ss";
            time_part = true;
            break;
        case 'p':
        case 'P':
            piece = u"tt";
            time_part = true;
            break;
        case 'T':
            piece = u"HH:mm:ss";
            time_part = true;
            break;
        case 'R':
            piece = u"HH:mm";
            time_part = true;
            break;
        case 'Z':
        case 'z':
            time_part = true;
            break;
        case 'r':
            time_part = true;
            if (!date_only) picture += Picture(locale, nl_langinfo_l(T_FMT_AMPM, locale), false, false);
            break;
        case 'n':
        case 't':
            piece = u" ";
            break;
        case '%':
            piece = u"%";
            break;
        default:
            break;
        }
        if (time_part && date_only) {
            while (!picture.empty() && (picture.back() == ' ' || picture.back() == ','))
                picture.pop_back();
            return picture;
        }
        if (piece != nullptr) picture += piece;
    }
    return picture;
}

// A time picture without its seconds (and the separator before them).
std::u16string WithoutSeconds(std::u16string picture)
{
    size_t at = picture.find(u"ss");
    if (at == std::u16string::npos) return picture;
    size_t start = at;
    while (start > 0 && picture[start - 1] != 'm' && picture[start - 1] != 'H' && picture[start - 1] != 'h')
        start--;
    picture.erase(start, at + 2 - start);
    return picture;
}

// The item in United States English; false for an item this layer does not know.
bool UnitedStatesItem(LCTYPE type, std::u16string& r_text)
{
    const char* text = nullptr;
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7)
        text = kDayNames[type - LOCALE_SDAYNAME1];
    else if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
        text = kAbbreviatedDayNames[type - LOCALE_SABBREVDAYNAME1];
    else if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12)
        text = kMonthNames[type - LOCALE_SMONTHNAME1];
    else if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
        text = kAbbreviatedMonthNames[type - LOCALE_SABBREVMONTHNAME1];
    else if (type == LOCALE_SSHORTDATE)
        text = "M/d/yyyy";
    else if (type == LOCALE_SLONGDATE)
        text = "dddd, MMMM d, yyyy";
    else if (type == LOCALE_STIMEFORMAT)
        text = "h:mm:ss tt";
    else if (type == LOCALE_SSHORTTIME)
        text = "h:mm tt";
    else if (type == LOCALE_S1159)
        text = "AM";
    else if (type == LOCALE_S2359)
        text = "PM";
    else
        return false;
    r_text = zt_win32::WideFromHost(text);
    return true;
}

// The item of a host locale.
bool HostItem(locale_t locale, LCTYPE type, std::u16string& r_text)
{
    auto item = [&](nl_item which) { return zt_win32::WideFromHost(nl_langinfo_l(which, locale)); };
    // The host counts weekdays from Sunday; the items from Monday.
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7)
        r_text = item(nl_item(DAY_1 + (type - LOCALE_SDAYNAME1 + 1) % 7));
    else if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
        r_text = item(nl_item(ABDAY_1 + (type - LOCALE_SABBREVDAYNAME1 + 1) % 7));
    else if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12)
        r_text = item(nl_item(MON_1 + (type - LOCALE_SMONTHNAME1)));
    else if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
        r_text = item(nl_item(ABMON_1 + (type - LOCALE_SABBREVMONTHNAME1)));
    else if (type == LOCALE_SSHORTDATE)
        r_text = Picture(locale, nl_langinfo_l(D_FMT, locale), false, true);
    else if (type == LOCALE_SLONGDATE)
        r_text = Picture(locale, nl_langinfo_l(D_T_FMT, locale), true, true);
    else if (type == LOCALE_STIMEFORMAT)
        r_text = Picture(locale, nl_langinfo_l(T_FMT, locale), false, false);
    else if (type == LOCALE_SSHORTTIME)
        r_text = WithoutSeconds(Picture(locale, nl_langinfo_l(T_FMT, locale), false, false));
    else if (type == LOCALE_S1159)
        r_text = item(AM_STR);
    else if (type == LOCALE_S2359)
        r_text = item(PM_STR);
    else
        return false;
    return true;
}

} // namespace

LCID WINAPI GetUserDefaultLCID(void)
{
    std::string name = UserLocaleName();
    return name.empty() ? 0x0409 : IdOfName(name);
}

int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR buffer, int size)
{
    if (size < 0 || (size > 0 && buffer == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The host locale to read: the user's for the default identifiers and the user's own, the one of
    // the identifier's name otherwise; none means United States English.
    std::string name = UserLocaleName();
    if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && locale != GetUserDefaultLCID()) {
        name.clear();
        for (const LocaleName& entry : kLocaleNames)
            if (entry.id == locale && locale != 0x0409) name = std::string(entry.name) + ".UTF-8";
    }
    std::u16string text;
    bool known;
    locale_t host = name.empty() ? locale_t(0) : newlocale(LC_ALL_MASK, name.c_str(), locale_t(0));
    if (host != locale_t(0)) {
        known = HostItem(host, type, text);
        freelocale(host);
    } else {
        known = UnitedStatesItem(type, text);
    }
    if (!known) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    int needed = int(text.size()) + 1;
    if (size == 0) return needed;
    if (!zt_win32::CopyWide(text, buffer, size_t(size))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return needed;
}
