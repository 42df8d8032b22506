// The user's locale information: the default locale identifier and the names and date and time
// pictures of a locale, as the engine's system date and time forms read them.
//
// The user's locale is the host's: the first of LC_ALL, LC_TIME and LANG that is set and not empty.
// Without one, or with "C" or "POSIX", the answers are those of United States English.
#pragma once

#include "zt_win32_types.h"

typedef DWORD LCID;
typedef DWORD LCTYPE;

#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u

#define LOCALE_SSHORTDATE 0x001Fu
#define LOCALE_SLONGDATE 0x0020u
#define LOCALE_S1159 0x0028u
#define LOCALE_S2359 0x0029u
// Monday is day 1 and Sunday day 7.
#define LOCALE_SDAYNAME1 0x002Au
#define LOCALE_SDAYNAME7 0x0030u
#define LOCALE_SABBREVDAYNAME1 0x0031u
#define LOCALE_SABBREVDAYNAME7 0x0037u
#define LOCALE_SMONTHNAME1 0x0038u
#define LOCALE_SMONTHNAME12 0x0043u
#define LOCALE_SABBREVMONTHNAME1 0x0044u
#define LOCALE_SABBREVMONTHNAME12 0x004Fu
#define LOCALE_SSHORTTIME 0x0079u
#define LOCALE_STIMEFORMAT 0x1003u
#define LOCALE_IDEFAULTANSICODEPAGE 0x1004u

#define ERROR_INVALID_FLAGS 1004u

extern "C" {

// The identifier of the user's locale; locales without an identifier of their own answer
// LOCALE_USER_DEFAULT, which stands for the user's locale in GetLocaleInfoW.
LCID WINAPI GetUserDefaultLCID(void);

// Copies the item `type` of the locale (the user's locale for LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT
// and the user's own identifier; United States English for 0x0409 and every other identifier) into
// `buffer` with a terminator, and returns the number of code units written with it. With `size` 0
// it only measures. Fails with 0: ERROR_INSUFFICIENT_BUFFER when the text does not fit,
// ERROR_INVALID_FLAGS for an item it does not know, ERROR_INVALID_PARAMETER for a null buffer.
int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR buffer, int size);
// The narrow form: ASCII text; LOCALE_IDEFAULTANSICODEPAGE gives the language's ANSI code page as a
// decimal number (the process's own for the user's and the system's default locale).
int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size);

} // extern "C"
