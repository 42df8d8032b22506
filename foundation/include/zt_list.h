// Lists: builders of delimited text. Values are appended one by one and read out as one string with
// the delimiter between consecutive elements.
//
// A list is empty until the first append; an empty element still counts, so the next element is
// preceded by the delimiter. Copies are independent: appending to one never changes another.
#pragma once

#include <cstdarg>

#include "zt_value.h"

// The shared empty list (delimiter: one line feed), borrowed for the library's lifetime. It is never
// appended to: appends to it fail with an error pending.
ZT_EXPORT ZtListRef kZtEmptyList;

// A new empty list whose delimiter is the one native character (or the string, retained). The caller
// releases `r_list`.
ZT_EXPORT bool ZtListCreateMutable(ZtNativeChar delimiter, ZtListRef& r_list);
ZT_EXPORT bool ZtListCreateMutableWithDelimiter(ZtStringRef delimiter, ZtListRef& r_list);

// Appends one element. Its text: for a boolean "true" or "false", a string itself, a name its string,
// a list its text, any other value as "%@" formats it. Each append returns false only when memory
// runs out; the text appended so far stays.
ZT_EXPORT bool ZtListAppend(ZtListRef list, ZtValueRef value);
// The text formatted as by ZtStringFormat, as one element.
ZT_EXPORT bool ZtListAppendFormat(ZtListRef list, const char* format, ...);
ZT_EXPORT bool ZtListAppendNativeChars(ZtListRef list, const ZtNativeChar* chars, uint32_t count);
// The clamped range of the string, as one element.
ZT_EXPORT bool ZtListAppendSubstring(ZtListRef list, ZtStringRef string, ZtRange range);

// True while nothing has been appended.
ZT_EXPORT bool ZtListIsEmpty(ZtListRef list);
// An immutable copy of the text (the empty string while nothing was appended); the caller releases
// `r_string`. The AndRelease form consumes `list` on success.
ZT_EXPORT bool ZtListCopyAsString(ZtListRef list, ZtStringRef& r_string);
ZT_EXPORT bool ZtListCopyAsStringAndRelease(ZtListRef list, ZtStringRef& r_string);
// A new list with the same delimiter and text. The AndRelease form passes a list held only by the
// caller on unchanged, and otherwise copies it and consumes `list`.
ZT_EXPORT bool ZtListCopy(ZtListRef list, ZtListRef& r_copy);
ZT_EXPORT bool ZtListCopyAndRelease(ZtListRef list, ZtListRef& r_copy);
