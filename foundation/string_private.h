// The string record and the library-internal operations on it that the string modules share: following
// and resolving indirect strings, buffer growth, widening to UTF-16, the lazy analysis, appending, and
// the native search core.
#pragma once

#include "foundation/include/zt_native.h"
#include "foundation/include/zt_string.h"
#include "foundation/value_private.h"

// Flag bits of a string record (bits 0-7 of the header's flags word, plus one of our own).
enum : uint32_t
{
    // No characters of its own: `target` is an immutable direct string (one reference held).
    kZtStringFlagIndirect = 0x01,
    kZtStringFlagMutable = 0x02,
    // The characters are UTF-16 units; clear: native bytes.
    kZtStringFlagUnicode = 0x04,
    // UTF-16 text known to hold no surrogate pair.
    kZtStringFlagBasic = 0x08,
    // The analysis has run since the last change.
    kZtStringFlagAnalysed = 0x10,
    // UTF-16 text in which every unit is its own code point and its own grapheme.
    kZtStringFlagTrivial = 0x20,
    // `numeric_value` holds the text's number.
    kZtStringFlagHasNumber = 0x40,
    // UTF-16 text every unit of which has a native form.
    kZtStringFlagCanBeNative = 0x80,
    // Held by the list of string constants that the library releases when it stops.
    kZtStringFlagConstant = 0x100,
    // `caseless_hash` holds the hash of the text under the caseless, normalised option (the hash of
    // names and array keys); only immutable text keeps it.
    kZtStringFlagHasHash = 0x200,
    // The native characters lie in the record's own block, just after it (short immutable texts are
    // made so: one allocation instead of two); they are never freed or resized on their own.
    kZtStringFlagInlineChars = 0x400,
};

// What native text always is, and what any change of the characters invalidates.
constexpr uint32_t kZtStringFlagsNativeTraits =
    kZtStringFlagBasic | kZtStringFlagTrivial | kZtStringFlagCanBeNative;
constexpr uint32_t kZtStringFlagsChangeCleared =
    kZtStringFlagAnalysed | kZtStringFlagHasNumber | kZtStringFlagHasHash;

struct ZtStringRecord
{
    ZtValueHeader header;
    // Characters (UTF-16 units or native bytes); unused when indirect.
    uint32_t length;
    // How many characters a mutable buffer holds before it must grow, not counting the terminating
    // zero; 0 when it has no spare room.
    uint32_t capacity;
    // When indirect: the string whose characters this one shows.
    ZtStringRecord* target;
    // length + 1 characters, the last one always 0.
    union
    {
        ZtNativeChar* native_chars;
        ZtChar* chars;
    };
    double numeric_value;
    ZtHashCode caseless_hash;
};

inline ZtStringRecord* ZtStringRecordOf(ZtStringRef string)
{
    return reinterpret_cast<ZtStringRecord*>(string);
}

inline ZtStringRef ZtStringRefOf(ZtStringRecord* record)
{
    return reinterpret_cast<ZtStringRef>(record);
}

inline bool ZtStringRecordHas(const ZtStringRecord* record, uint32_t flag)
{
    return (record->header.flags & flag) != 0;
}

inline void ZtStringRecordSet(ZtStringRecord* record, uint32_t flags)
{
    record->header.flags |= flags;
}

inline void ZtStringRecordClear(ZtStringRecord* record, uint32_t flags)
{
    record->header.flags &= ~flags;
}

// The record whose characters the string shows: its target when indirect, else itself.
inline ZtStringRecord* ZtStringRecordFollow(ZtStringRef string)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (ZtStringRecordHas(record, kZtStringFlagIndirect)) return record->target;
    return record;
}

inline bool ZtStringRecordIsNative(const ZtStringRecord* record)
{
    return !ZtStringRecordHas(record, kZtStringFlagUnicode);
}

// Frees a direct record's characters, unless they lie in its own block; either way the record has
// no characters of its own afterwards (the caller gives it others or destroys it).
inline void ZtStringRecordFreeChars(ZtStringRecord* record)
{
    if (ZtStringRecordHas(record, kZtStringFlagInlineChars))
        ZtStringRecordClear(record, kZtStringFlagInlineChars);
    else
        ZtMemoryDeallocate(record->native_chars);
}

// Resizes a direct record's characters to `bytes`, keeping as many of the old ones as fit; characters
// in the record's own block move to a buffer of their own. The caller stores `r_chars` (the record is
// unchanged on failure).
bool ZtStringRecordResizeChars(ZtStringRecord* record, size_t bytes, void*& r_chars);

// A run of text in its own storage: `chars` points at native bytes or UTF-16 units.
struct ZtStringRun
{
    const void* chars;
    uint32_t length;
    bool native;
};

// Clamps a range to a text of `length` characters (the end saturates at 2^32 - 1 before clamping).
inline ZtRange ZtStringClampRange(ZtRange range, uint32_t length)
{
    return ZtRangeClamp(range, length);
}

// The clamped range of a followed (direct) record as a run. Inline: every comparison and hash of
// short keys starts here.
inline ZtStringRun ZtStringRecordRun(const ZtStringRecord* record, ZtRange range)
{
    ZtRange clamped = ZtStringClampRange(range, record->length);
    if (ZtStringRecordIsNative(record))
        return ZtStringRun{record->native_chars + clamped.offset, clamped.length, true};
    return ZtStringRun{record->chars + clamped.offset, clamped.length, false};
}

// Whether `chars` points into the buffer a string shows (its own, or its target's when indirect),
// spare room included: characters a caller took from the string itself, which growing the buffer,
// moving its tail or taking a shared buffer over would move or free before they are read.
bool ZtStringRecordShowsChars(const ZtStringRecord* record, const void* chars);

// Makes a mutable record direct before a change: it takes over the target's buffer when nobody else
// holds the target, else copies the characters. Out-of-memory leaves the string as it was.
bool ZtStringResolveIndirect(ZtStringRecord* record);
// Makes room for `count` more characters at `index` of a direct mutable record, moving the tail up
// and adding `count` to the length. Fails with the out-of-memory error past 0x7FFFFFFE characters.
bool ZtStringMakeRoom(ZtStringRecord* record, uint32_t index, uint32_t count);
// Converts a record's own storage to UTF-16 in place (resolving an indirect one first).
bool ZtStringWiden(ZtStringRecord* record);
// Runs the lazy analysis of UTF-16 text when it is due.
void ZtStringAnalyse(ZtStringRecord* record);

// Appending for the formatter: native bytes, and the clamped range of another string (or of the
// target itself). Characters from the target's own buffer are read from a copy when the buffer must
// grow. The target must be mutable; on failure it is unchanged.
bool ZtStringAppendNativeCharsToMutable(ZtStringRef string, const ZtNativeChar* native_chars, uint32_t count);
bool ZtStringAppendSubstringToMutable(ZtStringRef string, ZtStringRef other, ZtRange range);

// The cased-letter set of the native tables.
bool ZtNativeCharIsCased(ZtNativeChar native_char);

// The native search core: occurrences of `needle` in `haystack` under the option, forward or
// backward, without overlaps, stopping at the `wanted`-th (0: all). Returns how many were found and
// sets `r_offset` to the last one found.
uint32_t ZtNativeSearch(const ZtNativeChar* haystack, uint32_t haystack_length, const ZtNativeChar* needle,
                        uint32_t needle_length, ZtStringOptions options, uint32_t wanted, bool backward,
                        uint32_t& r_offset);

// The text hash of a run of native bytes (folded under the caseless options).
ZtHashCode ZtStringHashNativeChars(const ZtNativeChar* chars, uint32_t length, ZtStringOptions options);
// Copies `length` native bytes (the runs do not overlap) and gives their hash under the caseless,
// normalised option, the hash of names and array keys, in the same pass.
ZtHashCode ZtStringCopyNativeCharsWithKeyHash(ZtNativeChar* to, const ZtNativeChar* from, uint32_t length);
