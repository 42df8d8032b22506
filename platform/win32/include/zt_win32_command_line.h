// The process's command line as one UTF-16 string, and its splitting into words by the usual
// quoting rules of the platform's shell.
#pragma once

#include "zt_win32_types.h"

extern "C" {

// The whole command line the process was started with, program path included. Here it is built
// once from the process's argument vector, each word quoted so that CommandLineToArgvW gives the
// same words back. The string belongs to the layer and lives as long as the process.
LPWSTR WINAPI GetCommandLineW(void);

// Splits `command_line` into words. The first word (the program) ends at the first space or tab, or
// is everything between a leading quote and the next one. In later words, space and tab separate
// words outside quotes; a quote toggles quoting; 2n backslashes followed by a quote give n
// backslashes and the quote's toggle, 2n + 1 backslashes followed by a quote give n backslashes and
// a literal quote; other backslashes are literal; inside quotes, two quotes give one literal quote
// and end the quoting. An empty line gives the program's own path as its one word.
// Returns one block holding the word pointers and the words (release with LocalFree) and sets
// `r_count`; null with the last error set on failure (ERROR_INVALID_PARAMETER when `r_count` is
// null).
LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR command_line, int* r_count);

} // extern "C"
