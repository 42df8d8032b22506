// Foundation strings in and out of byte encodings: strings made from bytes in a named encoding, strings
// turned back into bytes, C strings, wide strings, UTF-8 and UTF-32, and text forced into native form.
//
// Every buffer handed out here is a new block owned by the caller, who frees it with ZtMemoryDeallocate
// (the run-time library's free does the same). Conversions from a string follow an indirect string.
#pragma once

#include "zt_native.h"
#include "zt_value.h"

// The byte encodings of strings. The UTF-16 and UTF-32 forms without a byte order are in host order.
enum ZtStringEncoding : uint32_t
{
    // Bytes are taken as native characters unchecked; encoding writes "?" for every byte from 0x80 up.
    kZtStringEncodingASCII = 0,
    // Windows-1252; encoding writes "?" for a unit without a native form.
    kZtStringEncodingNative = 1,
    // Mac OS Roman; encoding writes "?" for a character outside the set.
    kZtStringEncodingMacRoman = 2,
    // Every byte is the code point of its value; encoding writes "?" for a unit above U+00FF.
    kZtStringEncodingISO8859_1 = 3,
    kZtStringEncodingUTF8 = 4,
    kZtStringEncodingUTF16LE = 5,
    kZtStringEncodingUTF16BE = 6,
    kZtStringEncodingUTF32LE = 7,
    kZtStringEncodingUTF32BE = 8,
    kZtStringEncodingUTF16 = 9,
    kZtStringEncodingUTF32 = 10,
};

// ---- From bytes. Each hands the caller a new string in `r_string`; `is_external` is accepted for the
// callers that pass it and changes nothing. A count of 0 gives kZtEmptyString. UTF-16 input is read as
// count / 2 units and UTF-32 input as count / 4 code points: a trailing partial unit is not read. A
// UTF-32 value above U+10FFFF becomes U+FFFD. UTF-8 bytes that do not start a complete sequence are
// skipped. An encoding code above 10 fails with no pending error; out of memory fails with it pending.

ZT_EXPORT bool ZtStringCreateWithBytes(const void* bytes, uint32_t count, ZtStringEncoding encoding,
                                       bool is_external, ZtStringRef& r_string);
// Consumes `bytes` (a ZtMemoryAllocate block of at least `count` bytes) on success: the native and
// ASCII forms keep it as the string's buffer, the others free it after decoding.
ZT_EXPORT bool ZtStringCreateWithBytesAndRelease(void* bytes, uint32_t count, ZtStringEncoding encoding,
                                                 bool is_external, ZtStringRef& r_string);
// ZtStringCreateWithBytes over the bytes of `data`; the AndRelease form releases `data` on success.
ZT_EXPORT bool ZtStringDecode(ZtDataRef data, ZtStringEncoding encoding, bool is_external,
                              ZtStringRef& r_string);
ZT_EXPORT bool ZtStringDecodeAndRelease(ZtDataRef data, ZtStringEncoding encoding, bool is_external,
                                        ZtStringRef& r_string);
// One character per byte of `data`, each the code point of the byte's value (U+0000-U+00FF).
ZT_EXPORT bool ZtStringCreateFromDataBytes(ZtDataRef data, ZtStringRef& r_string);

// ---- To bytes. Each hands the caller a new buffer; failures leave the out-parameters untouched.

// The text in `encoding` in a new buffer of `r_count` bytes (followed by at least one zero byte that is
// not counted). Fails with no pending error for an encoding code above 10 and, for the UTF-32 forms,
// for a high surrogate followed by a unit that is not a low surrogate.
ZT_EXPORT bool ZtStringConvertToBytes(ZtStringRef string, ZtStringEncoding encoding, bool is_external,
                                      uint8_t*& r_bytes, uint32_t& r_count);
// The same bytes as a new immutable data value; the AndRelease form releases `string` on success.
ZT_EXPORT bool ZtStringEncode(ZtStringRef string, ZtStringEncoding encoding, bool is_external,
                              ZtDataRef& r_data);
ZT_EXPORT bool ZtStringEncodeAndRelease(ZtStringRef string, ZtStringEncoding encoding, bool is_external,
                                        ZtDataRef& r_data);
// One byte per unit (`r_count` is the length) followed by a zero: native bytes with "?" for every byte
// from 0x80 up (ASCII), or "?" for every unit without a native form (native).
ZT_EXPORT bool ZtStringConvertToAscii(ZtStringRef string, ZtNativeChar*& r_bytes, uint32_t& r_count);
ZT_EXPORT bool ZtStringConvertToNative(ZtStringRef string, ZtNativeChar*& r_bytes, uint32_t& r_count);
// The native bytes followed by a zero.
ZT_EXPORT bool ZtStringConvertToCString(ZtStringRef string, char*& r_cstring);
// The UTF-16 units followed by a zero unit (`r_count` does not count it).
ZT_EXPORT bool ZtStringConvertToUnicode(ZtStringRef string, ZtChar*& r_units, uint32_t& r_count);
ZT_EXPORT bool ZtStringConvertToWString(ZtStringRef string, ZtChar*& r_wstring);
// UTF-8 bytes followed by a zero (`r_count` does not count it); an unpaired surrogate is encoded as its
// own code point.
ZT_EXPORT bool ZtStringConvertToUTF8(ZtStringRef string, char*& r_bytes, uint32_t& r_count);
ZT_EXPORT bool ZtStringConvertToUTF8String(ZtStringRef string, char*& r_cstring);
// Code points followed by a zero entry: a surrogate pair gives one, every other unit itself. A high
// surrogate followed by a unit that is not a low surrogate fails with no pending error; one at the end
// of the text is stored as it is.
ZT_EXPORT bool ZtStringConvertToUTF32(ZtStringRef string, ZtCodepoint*& r_codepoints, uint32_t& r_count);
// The text as the console writes it (UTF-8 on this host), an unpaired surrogate as U+FFFD, followed by
// a zero that `r_count` does not count.
ZT_EXPORT bool ZtStringConvertToSysString(ZtStringRef string, char*& r_bytes, uint32_t& r_count);
// The native bytes of the text's NFC form (ZtStringConvertToNative, ZtStringConvertToCString of it).
ZT_EXPORT bool ZtStringNormalizeAndConvertToNative(ZtStringRef string, ZtNativeChar*& r_bytes,
                                                   uint32_t& r_count);
ZT_EXPORT bool ZtStringNormalizeAndConvertToCString(ZtStringRef string, char*& r_cstring);

// ---- Native form in place.
//
// Making a string native replaces its storage with native bytes. Text in which every unit has a native
// form keeps its characters. Other text becomes one byte per character (grapheme cluster) of its NFC
// form: the native byte of a character that is a single unit with one, "?" for any other. That changes
// the text for every holder of the string; an interned string leaves the unique table first.

ZT_EXPORT bool ZtStringNativize(ZtStringRef string);
// A new immutable native string: UTF-16 text is copied and the copy made native, native text is copied
// as by ZtStringCopy. The caller releases `r_copy`.
ZT_EXPORT bool ZtStringNativeCopy(ZtStringRef string, ZtStringRef& r_copy);
// Makes the string native, then lends its buffer (zero-terminated, valid until the next change) and
// sets `r_length`; null with the error pending when memory runs out.
ZT_EXPORT const ZtNativeChar* ZtStringGetNativeCharPtrAndLength(ZtStringRef string, uint32_t& r_length);
// The same without the length; null for a null string.
ZT_EXPORT const char* ZtStringGetCString(ZtStringRef string);
