// Foundation strings in and out of byte encodings, and native form in place.

#include "foundation/include/zt_string_encoding.h"

#include <cstring>

#include "foundation/include/zt_data.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_unicode.h"
#include "foundation/string_private.h"

namespace {

// Takes the place of what has no valid form of its own: a UTF-32 value past 0x10FFFF while
// decoding, and an unpaired surrogate while encoding with `replace_lone` set.
constexpr ZtChar kReplacementUnit = 0xFFFD;
// Written for a character the target single-byte set lacks, so an unmappable character does not
// make a conversion fail.
constexpr ZtNativeChar kUnknownByte = '?';

// The parameter is 32 bits wide so that the same test serves single units and whole code points; a
// code point above 0xFFFF is neither kind of surrogate.
bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Relies on kZtStringEncodingUTF32 being the highest value: an encoding numbered above it is
// refused here before Decode can see it.
bool IsKnownEncoding(ZtStringEncoding encoding)
{
    return encoding <= kZtStringEncodingUTF32;
}

// A new block of `size` bytes for a result; sizes past what a 32-bit count can describe are refused
// as out of memory rather than wrapped.
bool AllocateResult(uint64_t size, void*& r_block)
{
    // The test comes before the cast to size_t, which could cut the value short where size_t is 32
    // bits. Callers must therefore compute `size` in 64 bits, or the overflow has already happened
    // by the time it arrives.
    if (size > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    return ZtMemoryAllocate(size_t(size), r_block);
}

// ---- Decoding.

// The string of the units, which the call consumes on success and on failure alike.
bool CreateWithUnitsAndFree(ZtChar* units, uint32_t count, ZtStringRef& r_string)
{
    // The units are freed whatever the outcome, so decoders can return this result directly and
    // must not touch their buffer afterwards.
    bool created = ZtStringCreateWithChars(units, count, r_string);
    ZtMemoryDeallocate(units);
    return created;
}

bool DecodeUTF8(const uint8_t* bytes, uint32_t count, ZtStringRef& r_string)
{
    // ASCII, as names and most text are, is its own native text: no decoding, no wide copy.
    uint8_t all = 0;
    // The OR of all bytes has its top bit set if at least one byte does: 0x41 | 0xC3 gives 0xC3,
    // which sends the text to the full decoder, while plain ASCII stays below 0x80.
    for (uint32_t i = 0; i < count; i++)
        all |= bytes[i];
    if (all < 0x80)
        return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes), count, r_string);
    const char* text = reinterpret_cast<const char*>(bytes);
    // The first call has no buffer and only counts the units; the second fills a buffer of exactly
    // that size. Both must be given the same text and count.
    uint32_t needed = ZtUnicodeCharsMapFromUTF8(text, count, nullptr, 0);
    if (needed == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    ZtChar* units;
    if (!ZtMemoryAllocateTyped(size_t(needed) * sizeof(ZtChar), units)) return false;
    uint32_t written = ZtUnicodeCharsMapFromUTF8(text, count, units, needed);
    return CreateWithUnitsAndFree(units, written, r_string);
}

bool DecodeUTF16(const uint8_t* bytes, uint32_t count, bool big_endian, ZtStringRef& r_string)
{
    // An odd last byte is dropped: 5 bytes give 2 units. A single byte gives none, and so the
    // empty string.
    uint32_t unit_count = count / 2;
    if (unit_count == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    ZtChar* units;
    if (!ZtMemoryAllocateTyped(size_t(unit_count) * sizeof(ZtChar), units)) return false;
    for (uint32_t i = 0; i < unit_count; i++) {
        // Units are put together byte by byte, so the input needs no alignment and the host's byte
        // order plays no part. Bytes 20 AC give 0x20AC when big-endian and 0xAC20 when
        // little-endian. A byte order mark gets no special treatment and becomes a unit like the
        // others.
        uint8_t first = bytes[2 * i];
        uint8_t second = bytes[2 * i + 1];
        units[i] = big_endian ? ZtChar((first << 8) | second) : ZtChar((second << 8) | first);
    }
    return CreateWithUnitsAndFree(units, unit_count, r_string);
}

// Byte order 0 little-endian, 1 big-endian.
uint32_t ReadCodepoint(const uint8_t* at, bool big_endian)
{
    // Each byte is widened to uint32_t before its shift, since a byte of 0x80 or more shifted left
    // by 24 as a signed int would not fit.
    if (big_endian) return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
    return (uint32_t(at[3]) << 24) | (uint32_t(at[2]) << 16) | (uint32_t(at[1]) << 8) | at[0];
}

// Values past the last code point have no UTF-16 form: they become U+FFFD instead of a pair built
// from their high bits, so no input can make stray surrogates.
bool DecodeUTF32(const uint8_t* bytes, uint32_t count, bool big_endian, ZtStringRef& r_string)
{
    // One to three bytes left over at the end are ignored.
    uint32_t codepoint_count = count / 4;
    // This first pass sizes the buffer: one unit for each value, and one more for each that needs
    // a surrogate pair. Its ranges must match those of the writing loop below, or that loop would
    // run past the block.
    uint64_t unit_count = codepoint_count;
    for (uint32_t i = 0; i < codepoint_count; i++) {
        uint32_t codepoint = ReadCodepoint(bytes + 4 * i, big_endian);
        if (codepoint > 0xFFFF && codepoint <= 0x10FFFF) unit_count++;
    }
    if (unit_count == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    void* block;
    // Pairs can double the unit count, so the size is kept in 64 bits and goes through
    // AllocateResult, which refuses what a 32-bit count cannot hold.
    if (!AllocateResult(unit_count * sizeof(ZtChar), block)) return false;
    ZtChar* units = static_cast<ZtChar*>(block);
    uint32_t at = 0;
    for (uint32_t i = 0; i < codepoint_count; i++) {
        uint32_t codepoint = ReadCodepoint(bytes + 4 * i, big_endian);
        if (codepoint <= 0xFFFF) {
            units[at++] = ZtChar(codepoint);
        } else if (codepoint <= 0x10FFFF) {
            // 0xD7C0 is 0xD800 - (0x10000 >> 10), which folds the usual subtraction of 0x10000
            // into the constant. For 0x1F600 the high unit is 0x7D + 0xD7C0 = 0xD83D and the low
            // unit is 0x200 | 0xDC00 = 0xDE00.
            units[at++] = ZtChar((codepoint >> 10) + 0xD7C0);
            units[at++] = ZtChar((codepoint & 0x3FF) | 0xDC00);
        } else {
            units[at++] = kReplacementUnit;
        }
    }
    return CreateWithUnitsAndFree(units, at, r_string);
}

// The single-byte sets other than the native one: each byte maps to one unit.
bool DecodeSingleByte(const uint8_t* bytes, uint32_t count, bool mac_roman, ZtStringRef& r_string)
{
    // Callers deal with a count of zero first, so the block asked for here is never empty.
    ZtChar* units;
    if (!ZtMemoryAllocateTyped(size_t(count) * sizeof(ZtChar), units)) return false;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t byte = bytes[i];
        // Without `mac_roman` the byte value is the code point itself, which is how ISO 8859-1 is
        // laid out. Mac Roman agrees with ASCII below 0x80, so only the upper half needs the
        // table.
        units[i] = mac_roman && byte >= 0x80 ? ZtChar(ZtUnicodeMacRomanToCodepoint(byte)) : ZtChar(byte);
    }
    return CreateWithUnitsAndFree(units, count, r_string);
}

// Expects a count above zero, as its callers return the empty string themselves. The bytes are
// only read, and remain the caller's on success and on failure.
bool Decode(const uint8_t* bytes, uint32_t count, ZtStringEncoding encoding, ZtStringRef& r_string)
{
    switch (encoding) {
    case kZtStringEncodingASCII:
    case kZtStringEncodingNative:
        // ASCII input takes the native path unchecked: bytes of 0x80 and above are kept as native
        // characters and not replaced.
        return ZtStringCreateWithNativeChars(bytes, count, r_string);
    case kZtStringEncodingMacRoman:
        return DecodeSingleByte(bytes, count, true, r_string);
    case kZtStringEncodingISO8859_1:
        return DecodeSingleByte(bytes, count, false, r_string);
    case kZtStringEncodingUTF8:
        return DecodeUTF8(bytes, count, r_string);
    case kZtStringEncodingUTF16LE:
        return DecodeUTF16(bytes, count, false, r_string);
    case kZtStringEncodingUTF16BE:
        return DecodeUTF16(bytes, count, true, r_string);
    case kZtStringEncodingUTF16:
        // Without a stated order, the order of the machine is used; the data is not searched for a
        // byte order mark.
        return DecodeUTF16(bytes, count, __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__, r_string);
    case kZtStringEncodingUTF32LE:
        return DecodeUTF32(bytes, count, false, r_string);
    case kZtStringEncodingUTF32BE:
        return DecodeUTF32(bytes, count, true, r_string);
    case kZtStringEncodingUTF32:
        return DecodeUTF32(bytes, count, __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__, r_string);
    }
    // Reached only by a value that matches none of the cases.
    return false;
}

// ---- Encoding.

// One byte per unit into a new buffer of length + 1 bytes, zero-terminated.
template <typename MapUnit>
bool ConvertPerUnit(ZtStringRef string, MapUnit&& map_unit, ZtNativeChar*& r_bytes, uint32_t& r_count)
{
    // `map_unit` gets both forms of each character, the UTF-16 unit and the native byte, and picks
    // the one its encoding needs. Surrogates are not paired here, so a character outside the BMP
    // yields two bytes, one for each half.
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    uint32_t length = record->length;
    ZtNativeChar* bytes;
    if (!ZtMemoryAllocateTyped(size_t(length) + 1, bytes)) return false;
    if (ZtStringRecordIsNative(record)) {
        for (uint32_t i = 0; i < length; i++)
            bytes[i] = map_unit(ZtUnicodeCharMapFromNative(record->native_chars[i]), record->native_chars[i]);
    } else {
        for (uint32_t i = 0; i < length; i++) {
            ZtChar unit = record->chars[i];
            bytes[i] = map_unit(unit, ZtUnicodeCharMapToNativeLossy(unit));
        }
    }
    bytes[length] = 0;
    // The results are set only once nothing can fail any more, so a failed call leaves the
    // caller's variables as they were. The count leaves out the closing zero, and the caller owns
    // the buffer.
    r_bytes = bytes;
    r_count = length;
    return true;
}

// Passes on the byte ConvertPerUnit has already looked up. It serves UTF-16 text only, as
// ConvertToNativeBytes copies native text whole.
ZtNativeChar NativeByte(ZtChar, ZtNativeChar native)
{
    return native;
}

// The native bytes of a string: native text is copied as it is, without a mapping per unit.
bool ConvertToNativeBytes(ZtStringRef string, ZtNativeChar*& r_bytes, uint32_t& r_count)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    if (!ZtStringRecordIsNative(record)) return ConvertPerUnit(string, NativeByte, r_bytes, r_count);
    uint32_t length = record->length;
    ZtNativeChar* bytes;
    if (!ZtMemoryAllocateTyped(size_t(length) + 1, bytes)) return false;
    // The test keeps memcpy from being called for an empty record, whose character pointer may not
    // be valid; the buffer still gets its closing zero.
    if (length != 0) std::memcpy(bytes, record->native_chars, length);
    bytes[length] = 0;
    r_bytes = bytes;
    r_count = length;
    return true;
}

ZtNativeChar AsciiByte(ZtChar, ZtNativeChar native)
{
    return native < 0x80 ? native : kUnknownByte;
}

ZtNativeChar Latin1Byte(ZtChar unit, ZtNativeChar)
{
    // The first 256 code points are ISO 8859-1 itself, so the unit is cut to a byte without a
    // table: 0xE9 stays 0xE9, while 0x20AC becomes "?".
    return unit <= 0xFF ? ZtNativeChar(unit) : kUnknownByte;
}

ZtNativeChar MacRomanByte(ZtChar unit, ZtNativeChar)
{
    if (unit < 0x80) return ZtNativeChar(unit);
    ZtNativeChar byte;
    // `byte` is read only after a successful lookup, as it has no value before that.
    return ZtUnicodeLookupMacRoman(unit, byte) ? byte : kUnknownByte;
}

// UTF-8 of a followed record, into `r_bytes` when it is not null; returns the byte count. An unpaired
// surrogate is its own three-byte sequence, or U+FFFD when `replace_lone` is set.
uint64_t EncodeUTF8(const ZtStringRecord* record, bool replace_lone, char* r_bytes)
{
    // The count is 64 bits wide because a unit can take three bytes, so a long string may need
    // more than 32 bits can count. ConvertToUTF8 relies on this to refuse such a result.
    uint64_t at = 0;
    // Advances `at` whether or not there is a buffer, so the measuring pass and the writing pass
    // follow the same branches and cannot disagree about the length. For example 0xE9 gives C3 A9,
    // 0x20AC gives E2 82 AC and 0x1F600 gives F0 9F 98 80.
    auto put = [&](uint32_t codepoint) {
        if (codepoint < 0x80) {
            if (r_bytes != nullptr) r_bytes[at] = char(codepoint);
            at += 1;
        } else if (codepoint < 0x800) {
            if (r_bytes != nullptr) {
                r_bytes[at] = char(0xC0 | (codepoint >> 6));
                r_bytes[at + 1] = char(0x80 | (codepoint & 0x3F));
            }
            at += 2;
        } else if (codepoint < 0x10000) {
            if (r_bytes != nullptr) {
                r_bytes[at] = char(0xE0 | (codepoint >> 12));
                r_bytes[at + 1] = char(0x80 | ((codepoint >> 6) & 0x3F));
                r_bytes[at + 2] = char(0x80 | (codepoint & 0x3F));
            }
            at += 3;
        } else {
            if (r_bytes != nullptr) {
                r_bytes[at] = char(0xF0 | (codepoint >> 18));
                r_bytes[at + 1] = char(0x80 | ((codepoint >> 12) & 0x3F));
                r_bytes[at + 2] = char(0x80 | ((codepoint >> 6) & 0x3F));
                r_bytes[at + 3] = char(0x80 | (codepoint & 0x3F));
            }
            at += 4;
        }
    };
    uint32_t length = record->length;
    if (ZtStringRecordIsNative(record)) {
        for (uint32_t i = 0; i < length; i++)
            put(ZtUnicodeCharMapFromNative(record->native_chars[i]));
        return at;
    }
    const ZtChar* units = record->chars;
    for (uint32_t i = 0; i < length; i++) {
        uint32_t unit = units[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as unpaired.
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(units[i + 1])) {
            put(ZtStringSurrogatesToCodepoint(ZtChar(unit), units[i + 1]));
            // Skips the low half, which the pair has already used up; the loop's own step then
            // moves past the pair.
            i++;
        } else if (replace_lone && (IsHighSurrogate(unit) || IsLowSurrogate(unit))) {
            put(kReplacementUnit);
        } else {
            put(unit);
        }
    }
    return at;
}

bool ConvertToUTF8(ZtStringRef string, bool replace_lone, char*& r_bytes, uint32_t& r_count)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    // Encodes twice: once to count, once to write. The string must not change in between, as the
    // second pass has no bounds check.
    uint64_t count = EncodeUTF8(record, replace_lone, nullptr);
    void* block;
    // The closing zero is part of the size checked, so a count that passes is below UINT32_MAX and
    // the cast to 32 bits further down loses nothing.
    if (!AllocateResult(count + 1, block)) return false;
    char* bytes = static_cast<char*>(block);
    EncodeUTF8(record, replace_lone, bytes);
    bytes[count] = 0;
    r_bytes = bytes;
    r_count = uint32_t(count);
    return true;
}

// UTF-16 units as bytes in a new buffer of 2 * length + 2 bytes, the last two zero.
bool ConvertToUTF16Bytes(ZtStringRef string, bool big_endian, uint8_t*& r_bytes, uint32_t& r_count)
{
    uint32_t length = ZtStringGetLength(string);
    void* block;
    // The size limit also protects the byte count: once (length + 1) * 2 fits in 32 bits, so does
    // length * 2.
    if (!AllocateResult((uint64_t(length) + 1) * sizeof(ZtChar), block)) return false;
    ZtChar* units = static_cast<ZtChar*>(block);
    ZtStringGetChars(string, ZtRangeMake(0, length), units);
    units[length] = 0;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    for (uint32_t i = 0; i < length; i++) {
        // The bytes are rewritten over the units in the same block, so each unit must be read into
        // a local before its two bytes are stored. Both orders are written out explicitly, which
        // makes the result independent of the host.
        ZtChar unit = units[i];
        bytes[2 * i] = uint8_t(big_endian ? unit >> 8 : unit);
        bytes[2 * i + 1] = uint8_t(big_endian ? unit : unit >> 8);
    }
    r_bytes = bytes;
    r_count = length * 2;
    return true;
}

bool ConvertToUTF32Bytes(ZtStringRef string, bool big_endian, uint8_t*& r_bytes, uint32_t& r_count)
{
    ZtCodepoint* codepoints;
    uint32_t count;
    if (!ZtStringConvertToUTF32(string, codepoints, count)) return false;
    if (uint64_t(count) * 4 > UINT32_MAX) {
        ZtMemoryDeallocate(codepoints);
        return ZtErrorThrowOutOfMemory();
    }
    // The code points' own block becomes the result, with no second buffer. Each value is held in
    // `codepoint` before its four bytes are overwritten, and the zero code point after the last
    // one stays as a four-byte terminator.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(codepoints);
    for (uint32_t i = 0; i < count; i++) {
        ZtCodepoint codepoint = codepoints[i];
        for (uint32_t b = 0; b < 4; b++) {
            // Big-endian shifts run 24, 16, 8, 0 and little-endian ones 0, 8, 16, 24, so 0x1F600
            // is stored as 00 01 F6 00 or as 00 F6 01 00.
            uint32_t shift = big_endian ? 24 - 8 * b : 8 * b;
            bytes[4 * i + b] = uint8_t(codepoint >> shift);
        }
    }
    r_bytes = bytes;
    r_count = count * 4;
    return true;
}

// ---- Native form in place.

// Replaces a direct UTF-16 record's buffer with native bytes and gives it the traits of native text.
void AdoptNativeBuffer(ZtStringRecord* record, ZtNativeChar* bytes, uint32_t length, uint32_t capacity)
{
    // The old buffer has to go first, while the record still describes UTF-16 text. The record
    // owns `bytes` from here on, and the cached traits are cleared because they were worked out
    // from the former contents.
    ZtStringRecordFreeChars(record);
    record->native_chars = bytes;
    record->length = length;
    record->capacity = capacity;
    ZtStringRecordClear(record, kZtStringFlagUnicode | kZtStringFlagAnalysed | kZtStringFlagHasNumber |
                                    kZtStringFlagHasHash);
    ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
}

// One byte per grapheme cluster of the NFC form of the units: a cluster of one unit with a native form
// gives its byte, any other "?". Line ends stay two characters, as the cluster rule keeps CR and LF
// apart.
bool NativizeByGraphemes(const ZtChar* chars, uint32_t count, ZtNativeChar*& r_bytes, uint32_t& r_count)
{
    ZtChar* nfc;
    uint32_t nfc_count;
    // Composing first lets a letter followed by a combining mark become one unit where Unicode has
    // a composed form, so it can still find a native byte instead of turning into "?".
    if (!ZtUnicodeNormalizeNFC(chars, count, nfc, nfc_count)) return false;
    ZtNativeChar* bytes;
    // A cluster holds at least one unit and gives one byte, so the NFC length is enough room, plus
    // the closing zero.
    if (!ZtMemoryAllocateTyped(size_t(nfc_count) + 1, bytes)) {
        ZtMemoryDeallocate(nfc);
        return false;
    }
    uint32_t written = 0;
    uint32_t index = 0;
    while (index < nfc_count) {
        uint32_t start = index;
        ZtCodepoint previous = 0;
        do {
            uint32_t step = 1;
            ZtCodepoint codepoint = nfc[index];
            if (IsHighSurrogate(codepoint) && index + 1 < nfc_count && IsLowSurrogate(nfc[index + 1])) {
                codepoint = ZtStringSurrogatesToCodepoint(nfc[index], nfc[index + 1]);
                step = 2;
            }
            // The boundary test is skipped for the first code point of a cluster, which has no
            // predecessor within it. This also guarantees that each round of the outer loop moves
            // forward.
            if (index != start && ZtUnicodeIsGraphemeClusterBoundary(previous, codepoint)) break;
            previous = codepoint;
            index += step;
        } while (index < nfc_count);
        ZtNativeChar byte = kUnknownByte;
        // The length is counted in units, so a surrogate pair has length 2 and becomes a single
        // "?", as does a base letter with a mark that did not compose. The byte is set again
        // because a failed mapping may have written to it.
        if (index - start != 1 || !ZtUnicodeCharMapToNative(nfc[start], byte)) byte = kUnknownByte;
        bytes[written++] = byte;
    }
    bytes[written] = 0;
    ZtMemoryDeallocate(nfc);
    r_bytes = bytes;
    r_count = written;
    return true;
}

} // namespace

// ---- From bytes.

bool ZtStringCreateWithBytes(const void* bytes, uint32_t count, ZtStringEncoding encoding, bool is_external,
                             ZtStringRef& r_string)
{
    (void)is_external;
    // The encoding is checked before the empty case, so an unknown encoding fails even when there
    // are no bytes.
    if (!IsKnownEncoding(encoding)) return false;
    if (count == 0 || bytes == nullptr) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    return Decode(static_cast<const uint8_t*>(bytes), count, encoding, r_string);
}

// Takes over `bytes`, which must come from ZtMemoryAllocate or its kin, as it may be freed here or
// become the string's own buffer. When the encoding is unknown or decoding fails, the block is not
// freed and stays with the caller.
bool ZtStringCreateWithBytesAndRelease(void* bytes, uint32_t count, ZtStringEncoding encoding,
                                       bool is_external, ZtStringRef& r_string)
{
    (void)is_external;
    if (!IsKnownEncoding(encoding)) return false;
    if (count == 0) {
        ZtMemoryDeallocate(bytes);
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    // These two encodings need no conversion, so the block is handed on as the string's buffer,
    // with a capacity equal to its length, instead of being copied and freed.
    if (encoding == kZtStringEncodingASCII || encoding == kZtStringEncodingNative)
        return ZtStringCreateWithNativeCharBufferAndRelease(static_cast<ZtNativeChar*>(bytes), count, count,
                                                            r_string);
    if (!Decode(static_cast<const uint8_t*>(bytes), count, encoding, r_string)) return false;
    ZtMemoryDeallocate(bytes);
    return true;
}

bool ZtStringDecode(ZtDataRef data, ZtStringEncoding encoding, bool is_external, ZtStringRef& r_string)
{
    return ZtStringCreateWithBytes(ZtDataGetBytePtr(data), ZtDataGetLength(data), encoding, is_external,
                                   r_string);
}

// The reference to `data` is given up only on success; after a failure the caller still holds it
// and must release it.
bool ZtStringDecodeAndRelease(ZtDataRef data, ZtStringEncoding encoding, bool is_external,
                              ZtStringRef& r_string)
{
    if (!ZtStringDecode(data, encoding, is_external, r_string)) return false;
    ZtValueRelease(data);
    return true;
}

bool ZtStringCreateFromDataBytes(ZtDataRef data, ZtStringRef& r_string)
{
    uint32_t count = ZtDataGetLength(data);
    if (count == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    // Each byte becomes the unit of the same value, whatever the native set is: byte 0xE9 gives
    // U+00E9. Bytes therefore survive as code points 0 to 255.
    return DecodeSingleByte(ZtDataGetBytePtr(data), count, false, r_string);
}

// ---- To bytes.

bool ZtStringConvertToBytes(ZtStringRef string, ZtStringEncoding encoding, bool is_external,
                            uint8_t*& r_bytes, uint32_t& r_count)
{
    (void)is_external;
    // The single-byte cases collect their buffer here and share the ending below the switch; the
    // wider encodings return from within it. In either case the caller frees the buffer, and
    // `r_count` is in bytes without the terminator.
    ZtNativeChar* single = nullptr;
    bool converted;
    switch (encoding) {
    case kZtStringEncodingASCII:
        converted = ConvertPerUnit(string, AsciiByte, single, r_count);
        break;
    case kZtStringEncodingNative:
        converted = ConvertToNativeBytes(string, single, r_count);
        break;
    case kZtStringEncodingMacRoman:
        converted = ConvertPerUnit(string, MacRomanByte, single, r_count);
        break;
    case kZtStringEncodingISO8859_1:
        converted = ConvertPerUnit(string, Latin1Byte, single, r_count);
        break;
    case kZtStringEncodingUTF8: {
        char* utf8;
        // Unpaired surrogates are kept as three-byte sequences here, not replaced, unlike in
        // ZtStringConvertToSysString.
        if (!ConvertToUTF8(string, false, utf8, r_count)) return false;
        r_bytes = reinterpret_cast<uint8_t*>(utf8);
        return true;
    }
    case kZtStringEncodingUTF16LE:
        return ConvertToUTF16Bytes(string, false, r_bytes, r_count);
    case kZtStringEncodingUTF16BE:
        return ConvertToUTF16Bytes(string, true, r_bytes, r_count);
    case kZtStringEncodingUTF16:
        return ConvertToUTF16Bytes(string, __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__, r_bytes, r_count);
    case kZtStringEncodingUTF32LE:
        return ConvertToUTF32Bytes(string, false, r_bytes, r_count);
    case kZtStringEncodingUTF32BE:
        return ConvertToUTF32Bytes(string, true, r_bytes, r_count);
    case kZtStringEncodingUTF32:
        return ConvertToUTF32Bytes(string, __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__, r_bytes, r_count);
    default:
        return false;
    }
    if (!converted) return false;
    r_bytes = single;
    return true;
}

bool ZtStringEncode(ZtStringRef string, ZtStringEncoding encoding, bool is_external, ZtDataRef& r_data)
{
    uint8_t* bytes;
    uint32_t count;
    if (!ZtStringConvertToBytes(string, encoding, is_external, bytes, count)) return false;
    // On success the data takes over the buffer. On failure it is still owned here, so it has to
    // be freed before returning.
    if (!ZtDataCreateWithBytesAndRelease(bytes, count, r_data)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

bool ZtStringEncodeAndRelease(ZtStringRef string, ZtStringEncoding encoding, bool is_external,
                              ZtDataRef& r_data)
{
    // As with decoding, the string is released only once the data exists, so a failed call leaves
    // the caller's reference intact.
    if (!ZtStringEncode(string, encoding, is_external, r_data)) return false;
    ZtValueRelease(string);
    return true;
}

bool ZtStringConvertToAscii(ZtStringRef string, ZtNativeChar*& r_bytes, uint32_t& r_count)
{
    return ConvertPerUnit(string, AsciiByte, r_bytes, r_count);
}

bool ZtStringConvertToNative(ZtStringRef string, ZtNativeChar*& r_bytes, uint32_t& r_count)
{
    return ConvertToNativeBytes(string, r_bytes, r_count);
}

// The length is dropped, so a reader that stops at the first zero sees only part of a text that
// contains a zero character.
bool ZtStringConvertToCString(ZtStringRef string, char*& r_cstring)
{
    ZtNativeChar* bytes;
    uint32_t count;
    if (!ZtStringConvertToNative(string, bytes, count)) return false;
    r_cstring = reinterpret_cast<char*>(bytes);
    return true;
}

bool ZtStringConvertToUnicode(ZtStringRef string, ZtChar*& r_units, uint32_t& r_count)
{
    uint32_t length = ZtStringGetLength(string);
    void* block;
    // Room for one unit more than the text holds the closing zero, which `r_count` does not
    // include. The result is in the host's byte order, since the units are not rewritten as bytes.
    if (!AllocateResult((uint64_t(length) + 1) * sizeof(ZtChar), block)) return false;
    ZtChar* units = static_cast<ZtChar*>(block);
    ZtStringGetChars(string, ZtRangeMake(0, length), units);
    units[length] = 0;
    r_units = units;
    r_count = length;
    return true;
}

bool ZtStringConvertToWString(ZtStringRef string, ZtChar*& r_wstring)
{
    uint32_t count;
    return ZtStringConvertToUnicode(string, r_wstring, count);
}

bool ZtStringConvertToUTF8(ZtStringRef string, char*& r_bytes, uint32_t& r_count)
{
    return ConvertToUTF8(string, false, r_bytes, r_count);
}

bool ZtStringConvertToUTF8String(ZtStringRef string, char*& r_cstring)
{
    uint32_t count;
    return ConvertToUTF8(string, false, r_cstring, count);
}

bool ZtStringConvertToUTF32(ZtStringRef string, ZtCodepoint*& r_codepoints, uint32_t& r_count)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    uint32_t length = record->length;
    void* block;
    // A code point takes at least one unit, so the string's length bounds the count and no
    // measuring pass is needed; pairs only leave slots unused.
    if (!AllocateResult((uint64_t(length) + 1) * sizeof(ZtCodepoint), block)) return false;
    ZtCodepoint* codepoints = static_cast<ZtCodepoint*>(block);
    uint32_t count = 0;
    if (ZtStringRecordIsNative(record)) {
        for (uint32_t i = 0; i < length; i++)
            codepoints[count++] = ZtUnicodeCharMapFromNative(record->native_chars[i]);
    } else {
        const ZtChar* units = record->chars;
        for (uint32_t i = 0; i < length; i++) {
            ZtChar unit = units[i];
            if (IsHighSurrogate(unit) && i + 1 < length) {
                if (!IsLowSurrogate(units[i + 1])) {
                    ZtMemoryDeallocate(codepoints);
                    return false;
                }
                codepoints[count++] = ZtStringSurrogatesToCodepoint(unit, units[i + 1]);
                i++;
            } else {
                codepoints[count++] = unit;
            }
        }
        // Pairs leave room to spare; giving it back is only an economy.
        if (count != length) {
            void* shrunk;
            // The extra slot for the terminator, written after this step, must survive the
            // shrinking.
            if (ZtMemoryReallocate(codepoints, (size_t(count) + 1) * sizeof(ZtCodepoint), shrunk)) {
                codepoints = static_cast<ZtCodepoint*>(shrunk);
            } else {
                // The larger block is still valid when shrinking fails, so the conversion goes on
                // with it. The error raised is caught and released, or it would stay pending
                // behind a successful return.
                ZtErrorRef error;
                if (ZtErrorCatch(error)) ZtValueRelease(error);
            }
        }
    }
    codepoints[count] = 0;
    r_codepoints = codepoints;
    r_count = count;
    return true;
}

bool ZtStringConvertToSysString(ZtStringRef string, char*& r_bytes, uint32_t& r_count)
{
    // Each unpaired surrogate becomes U+FFFD (EF BF BD), so the system gets well-formed UTF-8 from
    // any string.
    return ConvertToUTF8(string, true, r_bytes, r_count);
}

bool ZtStringNormalizeAndConvertToNative(ZtStringRef string, ZtNativeChar*& r_bytes, uint32_t& r_count)
{
    ZtStringRef normalized;
    // NFC can join a letter and its combining mark into one character with a native byte;
    // converted as they stand, they would give two bytes. The normalized copy is released whether
    // or not the conversion succeeds.
    if (!ZtStringNormalizedCopyNFC(string, normalized)) return false;
    bool converted = ZtStringConvertToNative(normalized, r_bytes, r_count);
    ZtValueRelease(normalized);
    return converted;
}

bool ZtStringNormalizeAndConvertToCString(ZtStringRef string, char*& r_cstring)
{
    ZtStringRef normalized;
    if (!ZtStringNormalizedCopyNFC(string, normalized)) return false;
    bool converted = ZtStringConvertToCString(normalized, r_cstring);
    ZtValueRelease(normalized);
    return converted;
}

// ---- Native form in place.

bool ZtStringNativize(ZtStringRef string)
{
    // Looks through an indirect string, so one whose target is already native is left as it is.
    if (ZtStringRecordIsNative(ZtStringRecordFollow(string))) return true;
    ZtStringRecord* record = ZtStringRecordOf(string);
    // The buffer is about to be replaced, so the record must hold its own characters first rather
    // than refer to another string's.
    if (!ZtStringResolveIndirect(record)) return false;
    if (ZT_NEVER(ZtStringRecordIsNative(record))) return true;

    uint32_t length = record->length;
    // Capacity can be smaller than the length, so the larger of the two is used. Spare room is
    // kept, because the record goes on stating its old capacity and the new buffer must honour it.
    uint32_t room = record->capacity > length ? record->capacity : length;
    ZtNativeChar* bytes;
    if (!ZtMemoryAllocateTyped(size_t(room) + 1, bytes)) return false;
    uint32_t count;
    // Succeeds only if every unit has a native form, so the text stays the same and an interned
    // string can remain in the unique table.
    if (ZtUnicodeCharsMapToNative(record->chars, length, bytes, count, kUnknownByte)) {
        bytes[length] = 0;
        AdoptNativeBuffer(record, bytes, length, record->capacity);
        return true;
    }
    // The partial result is of no use, as the cluster pass starts over from the record's untouched
    // units and allocates its own buffer.
    ZtMemoryDeallocate(bytes);

    if (!NativizeByGraphemes(record->chars, length, bytes, count)) return false;
    // The text changes, and with it the hash the unique table filed the string under.
    if ((record->header.flags & kZtValueFlagInterned) != 0) ZtValueUniqueRemove(string);
    // Follows the removal from the unique table, which has to find the string by its old text and
    // hash. A failure before this point leaves the record's UTF-16 text in place.
    AdoptNativeBuffer(record, bytes, count, 0);
    return true;
}

bool ZtStringNativeCopy(ZtStringRef string, ZtStringRef& r_copy)
{
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZtStringRecordIsNative(record)) return ZtStringCopy(string, r_copy);
    ZtStringRef copy;
    // Builds a separate string from the units, so that the lossy conversion falls on the copy and
    // the original keeps its full text.
    if (!ZtStringCreateWithChars(record->chars, record->length, copy)) return false;
    if (!ZtStringNativize(copy)) {
        ZtValueRelease(copy);
        return false;
    }
    r_copy = copy;
    return true;
}

const ZtNativeChar* ZtStringGetNativeCharPtrAndLength(ZtStringRef string, uint32_t& r_length)
{
    // Asking for the pointer converts the string for good, with characters lost if they have no
    // native form. On failure `r_length` is not set.
    if (!ZtStringNativize(string)) return nullptr;
    const ZtStringRecord* record = ZtStringRecordFollow(string);
    r_length = record->length;
    // Points into the string's own buffer: the caller must not free it, and it is valid only while
    // the string lives and its buffer is not replaced.
    return record->native_chars;
}

const char* ZtStringGetCString(ZtStringRef string)
{
    // Only this form accepts a null string. A null result can therefore mean either no string or a
    // failed conversion.
    if (string == nullptr) return nullptr;
    uint32_t length;
    return reinterpret_cast<const char*>(ZtStringGetNativeCharPtrAndLength(string, length));
}
