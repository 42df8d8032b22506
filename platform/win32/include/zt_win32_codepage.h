// Text in the Windows code pages the engine converts through: the single-byte pages 874 and 1250 to
// 1258, the double-byte pages 932, 936, 949 and 950, and UTF-8. The default ANSI page of this host is
// 1252.
#pragma once

#include "zt_win32_types.h"

#define CP_ACP 0u
#define CP_UTF8 65001u

#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

#define ERROR_NO_UNICODE_TRANSLATION 1113u

extern "C" {

// The default ANSI code page: 1252.
UINT WINAPI GetACP(void);

// Converts `size` bytes of `code_page` text (-1: up to and including its NUL) into UTF-16 in
// `out` of `capacity` units, and answers the units written. A capacity of 0 only measures: the
// answer is the units needed. Bytes without a character become U+FFFD (their page's own mapping
// for single-byte pages), or fail with ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS.
// 0 with ERROR_INSUFFICIENT_BUFFER when the output does not fit (nothing useful is left in it),
// ERROR_INVALID_PARAMETER for a page this host does not provide, a null text or a size of 0.
int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int size, LPWSTR out, int capacity);

// Converts `size` UTF-16 units (-1: up to and including the NUL) into `code_page` bytes in `out` of
// `capacity` bytes, and answers the bytes written; a capacity of 0 only measures. A character the
// page lacks becomes its closest form in the page when there is one (unless WC_NO_BEST_FIT_CHARS),
// else `default_char` (its first byte; "?" when null), and `r_used_default` is set when that
// happened. For UTF-8 an unpaired surrogate becomes U+FFFD, and `default_char` and `r_used_default`
// must be null. Errors as MultiByteToWideChar.
int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int size, LPSTR out, int capacity,
                               LPCSTR default_char, LPBOOL r_used_default);

} // extern "C"
