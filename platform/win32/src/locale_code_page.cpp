// The narrow form of the locale query, and the ANSI code page a language's text is written in
// (LOCALE_IDEFAULTANSICODEPAGE), which the keyboard layout's language decides for typed characters.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/include/zt_win32_codepage.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_locale.h"

namespace {

// The code page of a language id: by its primary language, Chinese also by its region.
UINT AnsiCodePageOf(LCID locale)
{
    const unsigned language = locale & 0x3FF;
    const unsigned region = (locale >> 10) & 0x3F;
    struct Entry
    {
        unsigned language;
        UINT code_page;
    };
    static const Entry kCodePages[] = {
        {0x01, 1256}, {0x02, 1251}, {0x05, 1250}, {0x08, 1253}, {0x0D, 1255}, {0x0E, 1250}, {0x11, 932},
        {0x12, 949},  {0x15, 1250}, {0x18, 1250}, {0x19, 1251}, {0x1A, 1250}, {0x1B, 1250}, {0x1C, 1250},
        {0x1E, 874},  {0x1F, 1254}, {0x20, 1256}, {0x22, 1251}, {0x23, 1251}, {0x24, 1250}, {0x25, 1257},
        {0x26, 1257}, {0x27, 1257}, {0x29, 1256}, {0x2A, 1258}, {0x2F, 1251},
    };
    // Simplified Chinese (China, Singapore) and traditional (Taiwan, Hong Kong, Macao).
    if (language == 0x04) return region == 2 || region == 4 ? 936 : 950;
    for (const Entry& entry : kCodePages)
        if (entry.language == language) return entry.code_page;
    return 1252;
}

} // namespace

int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size)
{
    std::string text;
    if (type == LOCALE_IDEFAULTANSICODEPAGE) {
        if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0)
            text = std::to_string(GetACP());
        else
            text = std::to_string(AnsiCodePageOf(locale));
    } else {
        WCHAR wide[128];
        const int count = GetLocaleInfoW(locale, type, wide, 128);
        if (count <= 0) return 0;
        for (int i = 0; i + 1 < count && wide[i] != 0; ++i)
            text += wide[i] < 0x80 ? char(wide[i]) : '?';
    }
    const int needed = int(text.size()) + 1;
    if (size == 0) return needed;
    if (buffer == nullptr || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), size_t(needed));
    return needed;
}
