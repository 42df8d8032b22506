// C-string, span and list helpers: NUL-terminated byte strings, non-owning character spans,
// foundation strings and names seen as native text, UTF-8 and UTF-16 buffers, line endings, growing
// byte buffers and singly linked lists, for the older parts of the engine and the system glue.
//
// Two allocators are in use. The ZtCString... functions allocate with the foundation allocator:
// strings are freed with ZtCStringFree, arrays of strings with ZtCStringArrayFree. The ZtUtil...
// functions and ZtCharSpan::CloneCString allocate with the array operator: free with delete[].
// Unless a function says otherwise, a null C string reads as the empty string.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/include/zt_data.h"
#include "foundation/include/zt_foundation.h"
#include "foundation/include/zt_list.h"

// ---- C strings (foundation allocator).

uint32_t ZtCStringLength(const char* string);
bool ZtCStringIsEmpty(const char* string);
bool ZtCStringIsEqual(const char* string, const char* other);
bool ZtCStringIsEqualCaseless(const char* string, const char* other);
bool ZtCStringIsEqualN(const char* string, const char* other, uint32_t count);
bool ZtCStringIsEqualCaselessN(const char* string, const char* other, uint32_t count);
// False when the prefix (suffix) is longer than the string.
bool ZtCStringBeginsWith(const char* string, const char* prefix);
bool ZtCStringBeginsWithCaseless(const char* string, const char* prefix);
bool ZtCStringEndsWith(const char* string, const char* suffix);
bool ZtCStringEndsWithCaseless(const char* string, const char* suffix);
// The offset of the first (last) occurrence; false for a null string or no occurrence. An empty
// needle occurs at offset 0 (at the end).
bool ZtCStringFirstIndexOfChar(const char* string, char character, uint32_t& r_offset);
bool ZtCStringFirstIndexOf(const char* string, const char* needle, uint32_t& r_offset);
bool ZtCStringLastIndexOfChar(const char* string, char character, uint32_t& r_offset);
bool ZtCStringLastIndexOf(const char* string, const char* needle, uint32_t& r_offset);
bool ZtCStringContains(const char* string, const char* needle);
// True when every character is a decimal digit (the empty string counts).
bool ZtCStringIsInteger(const char* string);

// A copy; null gives null. False (out-of-memory error pending) only when memory runs out.
bool ZtCStringClone(const char* string, char*& r_copy);
// The first `count` characters (fewer when the string is shorter) and a terminating zero.
bool ZtCStringCloneN(const char* string, uint32_t count, char*& r_copy);
// Appends `other` to the growing string `x_string` (either may be null; `x_string` is replaced by
// the grown block). On failure `x_string` is unchanged.
bool ZtCStringAppend(char*& x_string, const char* other);
// printf-style formatting into a new string of exactly the needed size. False when the format
// cannot be used (no pending error) or memory runs out (out-of-memory error pending).
bool ZtCStringFormat(char*& r_string, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool ZtCStringFormatV(char*& r_string, const char* format, va_list args);
bool ZtCStringAppendFormat(char*& x_string, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Splits at every `delimiter` into a new array of `r_count` new strings; consecutive delimiters give
// empty strings and the empty string gives one empty string; null gives no strings (a null array).
bool ZtCStringSplit(const char* string, char delimiter, char**& r_strings, uint32_t& r_count);
// Frees each string and the array; null is allowed.
void ZtCStringArrayFree(char** strings, uint32_t count);
// The strings joined with `separator` between them (null entries count as empty).
bool ZtCStringJoin(const char* const* strings, uint32_t count, char separator, char*& r_string);
// Splits at runs of spaces; a word that starts with a double quote runs to the next double quote
// (or the end) and keeps both quotes.
bool ZtCStringSplitCommandLine(const char* string, char**& r_words, uint32_t& r_count);
// Frees a block from the foundation allocator; null is allowed.
void ZtCStringFree(void* block);

// ---- C strings (array operator).

// The same pointer (two nulls included) is equal; a single null is unequal.
bool ZtUtilCStringIsEqual(const char* string, const char* other);
bool ZtUtilCStringIsEqualN(const char* string, const char* other, uint32_t count);
bool ZtUtilCStringIsEqualCaseless(const char* string, const char* other);
// The difference of the first unequal pair of lowered characters, 0 when equal.
int ZtUtilCStringCompareCaseless(const char* string, const char* other);
int ZtUtilCompareCaselessN(const char* string, const char* other, uint32_t count);
// New copies (of all, or of `count` characters plus a zero); null gives null, as does running out
// of memory.
char* ZtUtilCStringDuplicate(const char* string);
char* ZtUtilCStringDuplicateN(const char* string, uint32_t count);
// A copy with the run-time library's allocator (free it with free); null when out of memory.
void* ZtUtilMemoryDuplicate(const void* block, size_t size);
// The whole string as a decimal 32-bit integer (a real); false when it is empty, out of range, or
// characters are left.
bool ZtUtilStringToLong(const char* string, int32_t& r_value);
bool ZtUtilStringToReal(const char* string, double& r_value);

// ---- Spans.

// A non-owning run of native characters.
struct ZtCharSpan
{
    const char* chars = nullptr;
    uint32_t length = 0;

    // Points at a C string (length 0 for null or the empty string).
    void SetCString(const char* string);
    // The same; always true.
    bool AssignCString(const char* string);
    // A new NUL-terminated copy (array operator); null when out of memory.
    char* CloneCString() const;
    // Same length and characters; equal pointers are equal.
    bool IsEqual(const ZtCharSpan& other) const;
    bool IsEqualCaseless(const ZtCharSpan& other) const;
    bool IsNotEqualCaseless(const ZtCharSpan& other) const { return !IsEqualCaseless(other); }
};

inline ZtCharSpan ZtCharSpanMake(const char* chars, uint32_t length)
{
    return ZtCharSpan{chars, length};
}

// Moves the span's start to the first occurrence of `character`, shortening it to match; with
// `wide` the span holds UTF-16 units and its length counts bytes. False, with the span unchanged,
// when the character is absent.
bool ZtUtilSpanFindChar(ZtCharSpan& x_span, uint32_t character, bool wide);
// The string's native characters (borrowed from it); UTF-16 text is made native in place first.
// False, with the error pending, when memory runs out.
bool ZtCharSpanFromString(ZtStringRef string, ZtCharSpan& r_span);
bool ZtCharSpanFromName(ZtNameRef name, ZtCharSpan& r_span);
// The data's bytes (borrowed from it).
void ZtCharSpanFromData(ZtDataRef data, ZtCharSpan& r_span);
// A native string of the span. The caller releases `r_string`.
bool ZtStringCreateWithCharSpan(const ZtCharSpan& span, ZtStringRef& r_string);
bool ZtStringIsEqualToCharSpan(ZtStringRef string, const ZtCharSpan& span, ZtStringOptions options);

// ---- Names and values.

// The name of the native characters, created or found. The caller releases `r_name`.
bool ZtNameCreateWithCString(const char* string, ZtNameRef& r_name);
bool ZtNameCreateWithCharSpan(const ZtCharSpan& span, ZtNameRef& r_name);
// The existing name for the text, found without regard to case; borrowed, null when absent (or
// when memory runs out while looking). Never creates a name.
ZtNameRef ZtNameLookupCString(const char* string);
ZtNameRef ZtNameLookupCharSpan(const ZtCharSpan& span);
// The name's native text, borrowed; null when it is held as UTF-16.
const char* ZtNameGetCString(ZtNameRef name);
ZtNativeChar ZtNameGetNativeCharAtIndex(ZtNameRef name, uint32_t index);
// Identical names are equal. Otherwise the options decide, as for their texts: exact options need
// the same text (up to form when normalised), caseless ones compare without case (and, when
// normalised, through the shared caseless key).
bool ZtNameIsEqualTo(ZtNameRef name, ZtNameRef other, ZtStringOptions options);
bool ZtNameIsEqualToCString(ZtNameRef name, const char* string, ZtStringOptions options);
bool ZtNameIsEqualToCharSpan(ZtNameRef name, const ZtCharSpan& span, ZtStringOptions options);
// Releases any value; null is allowed.
void ZtValueReleaseGeneric(ZtValueRef value);
// Stores `value` retained in `r_value`; true.
bool ZtValueRetainInto(ZtValueRef value, ZtValueRef& r_value);

// ---- Lists: each appends one element.

// A null string appends the empty element.
bool ZtListAppendCString(ZtListRef list, const char* string);
bool ZtListAppendCharSpan(ZtListRef list, const ZtCharSpan& span);
// The decimal text of the number ("%d", "%u").
bool ZtListAppendInteger(ZtListRef list, int32_t value);
bool ZtListAppendUnsigned(ZtListRef list, uint32_t value);

// ---- Text.

// A copy with every line feed replaced by carriage return and line feed. The caller releases
// `r_string`; the AndRelease forms release `string` on success.
bool ZtTextConvertLFToCRLF(ZtStringRef string, ZtStringRef& r_string);
bool ZtTextConvertLFToCRLFAndRelease(ZtStringRef string, ZtStringRef& r_string);
// A copy with CR LF, LF CR and a lone CR each made one LF, U+2028 a vertical tab and U+2029 a LF.
bool ZtTextNormalizeLineEndings(ZtStringRef string, ZtStringRef& r_string);
bool ZtTextNormalizeLineEndingsAndRelease(ZtStringRef string, ZtStringRef& r_string);
// UTF-8 bytes into UTF-16 units; returns the output size in bytes. With a null output it only
// measures; otherwise it stops before a character that does not fit `output_size` bytes. Bytes that
// do not form a complete sequence are skipped one at a time.
uint32_t ZtUtf8ToUtf16(const char* input, uint32_t input_length, ZtChar* output, uint32_t output_size);
// UTF-16 (its size in bytes; an odd last byte is ignored) into UTF-8, the same way.
uint32_t ZtUtf16ToUtf8(const ZtChar* input, uint32_t input_size, char* output, uint32_t output_size);
// NUL-terminated conversions into new foundation-allocated buffers (free with ZtCStringFree); null
// input gives the empty text.
bool ZtWStringFromUtf8CString(const char* string, ZtChar*& r_wstring);
bool ZtCStringFromWStringAsUtf8(const ZtChar* wstring, char*& r_string);
bool ZtCStringFromWCharsAsUtf8(const ZtChar* chars, uint32_t count, char*& r_string);
// Between UTF-8 and the native set (Windows-1252, no best fit: a character without a native form
// becomes "?").
bool ZtCStringUtf8ToNative(const char* string, char*& r_string);
bool ZtCStringNativeToUtf8(const char* string, char*& r_string);
// A zero-filled array of `count` UTF-16 units (free with ZtMemoryDeleteArray).
bool ZtMemoryNewWideChars(uint32_t count, ZtChar*& r_chars);

// ---- Byte buffers. Readers take the buffer, its length and an offset they advance; they fail,
// leaving the offset, when fewer bytes remain than they need.

bool ZtUtilBufferReadBytes(const void* buffer, uint32_t length, uint32_t& x_offset, void* r_bytes,
                           uint32_t count);
// A 32-bit word in machine order.
bool ZtUtilBufferReadUInt32(const void* buffer, uint32_t length, uint32_t& x_offset, uint32_t& r_value);
// A 32-bit length, then that many bytes: copied into `given` when `capacity` suffices (then `r_block`
// is `given`), otherwise into a new foundation block the caller frees. A length of 0 gives a null
// block.
bool ZtUtilBufferReadBlock(const void* buffer, uint32_t length, uint32_t& x_offset, void* given,
                           uint32_t capacity, void*& r_block, uint32_t& r_length);
// Writers append at `x_offset` of a growing foundation block of `x_capacity` bytes, growing it to
// exactly the size needed. On failure the offset is unchanged (the block may have grown).
bool ZtUtilBufferWriteBytes(void*& x_buffer, uint32_t& x_capacity, uint32_t& x_offset, const void* bytes,
                            uint32_t count);
bool ZtUtilBufferWriteUInt32(void*& x_buffer, uint32_t& x_capacity, uint32_t& x_offset, uint32_t value);
bool ZtUtilBufferWriteBlock(void*& x_buffer, uint32_t& x_capacity, uint32_t& x_offset, const void* bytes,
                            uint32_t count);

// ---- Singly linked lists: entries whose first field is the next pointer; a list is its first entry.

struct ZtSListEntry
{
    ZtSListEntry* next = nullptr;
};

void ZtSListAppend(ZtSListEntry*& x_list, ZtSListEntry* entry);
// The entry's next pointer becomes the old first entry (null for an empty list).
void ZtSListPushFront(ZtSListEntry*& x_list, ZtSListEntry* entry);
// Removes and returns the first entry; null for an empty list.
ZtSListEntry* ZtSListPopFront(ZtSListEntry*& x_list);
// Unlinks the entry; false when it is not in the list.
bool ZtSListRemove(ZtSListEntry*& x_list, ZtSListEntry* entry);
