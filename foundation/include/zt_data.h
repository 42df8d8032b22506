// Foundation data: immutable and mutable runs of bytes, with copy on write between them.
//
// A mutable value that is copied hands its bytes to a new immutable value and shows them until its
// next change. Byte ranges are clamped to the length L: the start becomes min(offset, L) and the end
// min(offset + length, L), the sum saturating at 2^32 - 1. Changing operations take mutable values
// only and return false only when memory runs out (or, with an error pending, when given an immutable
// value); a failed change leaves the value as it was.
#pragma once

#include "zt_value.h"

// The shared empty immutable data, borrowed for the library's lifetime.
ZT_EXPORT ZtDataRef kZtEmptyData;

// ---- Creation. Each hands the caller a new reference to release.

// An immutable copy of `count` bytes; a null pointer or a count of 0 gives kZtEmptyData retained.
ZT_EXPORT bool ZtDataCreateWithBytes(const void* bytes, uint32_t count, ZtDataRef& r_data);
// An immutable value that takes over `bytes` (from ZtMemoryAllocate, `count` bytes) on success.
ZT_EXPORT bool ZtDataCreateWithBytesAndRelease(void* bytes, uint32_t count, ZtDataRef& r_data);
// An immutable value of the bytes of `first` followed by those of `second`.
ZT_EXPORT bool ZtDataCreateWithData(ZtDataRef& r_data, ZtDataRef first, ZtDataRef second);
// The string's native (Windows-1252) characters: one byte per character (grapheme cluster) of the
// text's NFC form, '?' for a character that is not a single unit with a native form.
ZT_EXPORT bool ZtDataConvertStringToData(ZtStringRef string, ZtDataRef& r_data);
// A mutable value of `count` bytes whose contents are not initialised.
ZT_EXPORT bool ZtDataCreateMutable(uint32_t count, ZtDataRef& r_data);

// ---- Accessors.

ZT_EXPORT bool ZtDataIsMutable(ZtDataRef data);
ZT_EXPORT bool ZtDataIsEmpty(ZtDataRef data);
ZT_EXPORT uint32_t ZtDataGetLength(ZtDataRef data);
// The bytes, borrowed until the next change of the value.
ZT_EXPORT const uint8_t* ZtDataGetBytePtr(ZtDataRef data);
// The byte at `index`, which must be below the length.
ZT_EXPORT uint8_t ZtDataGetByteAtIndex(ZtDataRef data, uint32_t index);

// ---- Comparison and search. None of these fails.

ZT_EXPORT bool ZtDataIsEqualTo(ZtDataRef data, ZtDataRef other);
// Bytes compared as unsigned: -1 or 1 at the first difference; when one is a prefix of the other,
// the length of `data` minus the length of `other` (limited to the 32-bit range, sign kept).
ZT_EXPORT int32_t ZtDataCompareTo(ZtDataRef data, ZtDataRef other);
// An empty part always matches; a part longer than the data never does.
ZT_EXPORT bool ZtDataBeginsWith(ZtDataRef data, ZtDataRef part);
ZT_EXPORT bool ZtDataEndsWith(ZtDataRef data, ZtDataRef part);
ZT_EXPORT bool ZtDataContains(ZtDataRef data, ZtDataRef part);
// The first (last) occurrence of `part` lying wholly inside the clamped range; `r_offset` is relative
// to the range's start. False for an empty part, an empty range or no occurrence.
ZT_EXPORT bool ZtDataFirstIndexOf(ZtDataRef data, ZtDataRef part, ZtRange range, uint32_t& r_offset);
ZT_EXPORT bool ZtDataLastIndexOf(ZtDataRef data, ZtDataRef part, ZtRange range, uint32_t& r_offset);

// ---- Copies. Each hands the caller a new reference; the AndRelease forms consume `data` on success.

// An immutable value of the clamped range: a one-byte range gives the shared value of that byte, an
// empty range kZtEmptyData.
ZT_EXPORT bool ZtDataCopyRange(ZtDataRef data, ZtRange range, ZtDataRef& r_copy);
ZT_EXPORT bool ZtDataCopyRangeAndRelease(ZtDataRef data, ZtRange range, ZtDataRef& r_copy);
// An immutable copy in constant time (a mutable value shares its bytes with it).
ZT_EXPORT bool ZtDataCopy(ZtDataRef data, ZtDataRef& r_copy);
ZT_EXPORT bool ZtDataCopyAndRelease(ZtDataRef data, ZtDataRef& r_copy);
// A mutable copy sharing the bytes until its first change.
ZT_EXPORT bool ZtDataMutableCopy(ZtDataRef data, ZtDataRef& r_copy);
ZT_EXPORT bool ZtDataMutableCopyAndRelease(ZtDataRef data, ZtDataRef& r_copy);

// ---- Changes of a mutable value. `other` may be the value itself (or share its bytes): the bytes it
// had before the change are used.

ZT_EXPORT bool ZtDataAppendBytes(ZtDataRef data, const void* bytes, uint32_t count);
ZT_EXPORT bool ZtDataAppendByte(ZtDataRef data, uint8_t byte);
ZT_EXPORT bool ZtDataPrependBytes(ZtDataRef data, const void* bytes, uint32_t count);
ZT_EXPORT bool ZtDataPrependByte(ZtDataRef data, uint8_t byte);
// The bytes go in before the byte at `offset` (clamped to the length).
ZT_EXPORT bool ZtDataInsertBytes(ZtDataRef data, uint32_t offset, const void* bytes, uint32_t count);
ZT_EXPORT bool ZtDataAppend(ZtDataRef data, ZtDataRef other);
ZT_EXPORT bool ZtDataPrepend(ZtDataRef data, ZtDataRef other);
ZT_EXPORT bool ZtDataInsert(ZtDataRef data, uint32_t offset, ZtDataRef other);
ZT_EXPORT bool ZtDataRemove(ZtDataRef data, ZtRange range);
// The clamped range becomes the `count` bytes (or the bytes of `other`).
ZT_EXPORT bool ZtDataReplaceBytes(ZtDataRef data, ZtRange range, const void* bytes, uint32_t count);
ZT_EXPORT bool ZtDataReplace(ZtDataRef data, ZtRange range, ZtDataRef other);
// `count` copies of `byte` at the end.
ZT_EXPORT bool ZtDataPad(ZtDataRef data, uint8_t byte, uint32_t count);
