// Narrow and wide text in the system ANSI code page, for the host calls that take one form when the
// engine holds the other.
#pragma once

#include "platform/win32/include/zt_win32_types.h"

// The NUL-ended narrow `text` as NUL-ended UTF-16 in a new block (ZtMemoryAllocate) that the caller
// frees with ZtMemoryDeallocate; null for a null text or when the text does not convert (out of
// memory also leaves its pending error).
WCHAR* ZtWindowsToWideString(const char* text);

// The NUL-ended UTF-16 `text` as NUL-ended ANSI bytes in a new block, as ZtWindowsToWideString. A
// character the code page lacks becomes its closest form there, else "?".
char* ZtWindowsToNarrowString(const WCHAR* text);
