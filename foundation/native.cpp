// The native character set (Windows-1252): the tables that relate it to UTF-16, its case tables, and
// the UTF-8 conversions. Pure functions over constant tables.

#include "foundation/include/zt_native.h"
#include "foundation/native_tables.h"
#include "foundation/string_private.h"

namespace {

// The same pairs sorted by code point for the reverse lookup: code point in the low 24 bits, byte in
// the top 8.
struct ReverseTable
{
    uint32_t entries[32];
};

// Evaluated during compilation, so the sorted table needs no start-up code and is ready before any
// static initialiser runs.
constexpr ReverseTable MakeReverseTable()
{
    ReverseTable table{};
    // Packs byte and code point into one word: byte 0x80, which stands for U+20AC, becomes
    // 0x800020AC.
    for (uint32_t i = 0; i < 32; i++)
        table.entries[i] = ((0x80 + i) << 24) | kZtNativeHighControlCodepoints[i];
    // Insertion sort on the low 24 bits alone. Comparing whole words would leave the entries in
    // byte order, since the byte sits on top, and the binary search would then miss.
    for (uint32_t i = 1; i < 32; i++)
        for (uint32_t j = i; j > 0 && (table.entries[j - 1] & 0xFFFFFF) > (table.entries[j] & 0xFFFFFF);
             j--) {
            uint32_t swap = table.entries[j - 1];
            table.entries[j - 1] = table.entries[j];
            table.entries[j] = swap;
        }
    return table;
}

constexpr ReverseTable kReverse = MakeReverseTable();
// Checks both ends of the sorted order: byte 0x81 maps to its own value, the lowest code point,
// and U+2122 is the highest.
static_assert((kReverse.entries[0] & 0xFFFFFF) == 0x0081 && (kReverse.entries[31] & 0xFFFFFF) == 0x2122);


} // namespace

bool ZtNativeCharIsCased(ZtNativeChar native_char)
{
    // One bit per character, 32 to a word: 'A' (0x41) is bit 1 of word 2.
    return (kZtNativeTables.cased[native_char >> 5] >> (native_char & 31)) & 1;
}

bool ZtStringOptionIsCaseless(ZtStringOptions options)
{
    // Depends on the numeric order of the options: each caseless one must have a value above
    // kZtStringOptionCompareNormalized.
    return options > kZtStringOptionCompareNormalized;
}

ZtChar ZtUnicodeCharMapFromNative(ZtNativeChar native_char)
{
    if (native_char >= 0x80 && native_char <= 0x9F) return kZtNativeHighControlCodepoints[native_char - 0x80];
    return native_char;
}

// One byte gives exactly one unit, so `r_chars` needs room for `count` units.
uint32_t ZtUnicodeCharsMapFromNative(const ZtNativeChar* native_chars, uint32_t count, ZtChar* r_chars)
{
    for (uint32_t i = 0; i < count; i++)
        r_chars[i] = ZtUnicodeCharMapFromNative(native_chars[i]);
    return count;
}

// On false `r_native_char` is left unwritten.
bool ZtUnicodeCharMapToNative(ZtChar unit, ZtNativeChar& r_native_char)
{
    // Outside 0x80 to 0x9F the unit and its byte are the same number. Units inside that gap go
    // through the search: U+0081 is found there, while U+0080 is not, because byte 0x80 belongs to
    // U+20AC.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        r_native_char = static_cast<ZtNativeChar>(unit);
        return true;
    }
    // Binary search over the half-open range [low, high); it ends without a match when the range
    // is empty.
    uint32_t low = 0;
    uint32_t high = 32;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        uint32_t codepoint = kReverse.entries[middle] & 0xFFFFFF;
        if (codepoint == unit) {
            r_native_char = static_cast<ZtNativeChar>(kReverse.entries[middle] >> 24);
            return true;
        }
        if (codepoint < unit)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

// A '?' in the result may be a real question mark or a failed mapping; callers that must know use
// ZtUnicodeCharMapToNative.
ZtNativeChar ZtUnicodeCharMapToNativeLossy(ZtChar unit)
{
    ZtNativeChar native_char;
    if (!ZtUnicodeCharMapToNative(unit, native_char)) return '?';
    return native_char;
}

// Converts all units even after a failure; false means at least one was replaced. Units are mapped
// singly, so a surrogate pair becomes two replacements.
bool ZtUnicodeCharsMapToNative(const ZtChar* chars, uint32_t count, ZtNativeChar* r_native_chars,
                               uint32_t& r_count, ZtNativeChar replacement)
{
    bool all_mapped = true;
    for (uint32_t i = 0; i < count; i++) {
        if (!ZtUnicodeCharMapToNative(chars[i], r_native_chars[i])) {
            r_native_chars[i] = replacement;
            all_mapped = false;
        }
    }
    r_count = count;
    return all_mapped;
}

uint32_t ZtUnicodeCharsMapToUTF8(const ZtChar* chars, uint32_t count, char* r_bytes, uint32_t capacity)
{
    // Without a buffer the same loop runs but stores nothing, and the result is the number of
    // bytes a full conversion needs.
    bool measuring = r_bytes == nullptr || capacity == 0;
    uint32_t produced = 0;
    uint32_t i = 0;
    while (i < count) {
        uint32_t codepoint = chars[i++];
        // Joins a surrogate pair: D83D DE00 gives 0x3D * 1024 + 0x200 + 0x10000 = 0x1F600. `i <
        // count` is tested before the second unit is read.
        if (codepoint >= 0xD800 && codepoint <= 0xDBFF && i < count && chars[i] >= 0xDC00 &&
            chars[i] <= 0xDFFF)
            codepoint = (codepoint - 0xD800) * 1024 + (chars[i++] - 0xDC00) + 0x10000;

        uint8_t bytes[4];
        uint32_t size;
        if (codepoint <= 0x7F) {
            bytes[0] = static_cast<uint8_t>(codepoint);
            size = 1;
        } else if (codepoint <= 0x7FF) {
            bytes[0] = static_cast<uint8_t>(0xC0 | (codepoint >> 6));
            bytes[1] = static_cast<uint8_t>(0x80 | (codepoint & 0x3F));
            size = 2;
        } else if (codepoint <= 0xFFFF) {
            // U+20AC becomes E2 82 AC.
            bytes[0] = static_cast<uint8_t>(0xE0 | (codepoint >> 12));
            bytes[1] = static_cast<uint8_t>(0x80 | ((codepoint >> 6) & 0x3F));
            bytes[2] = static_cast<uint8_t>(0x80 | (codepoint & 0x3F));
            size = 3;
        } else {
            bytes[0] = static_cast<uint8_t>(0xF0 | (codepoint >> 18));
            bytes[1] = static_cast<uint8_t>(0x80 | ((codepoint >> 12) & 0x3F));
            bytes[2] = static_cast<uint8_t>(0x80 | ((codepoint >> 6) & 0x3F));
            bytes[3] = static_cast<uint8_t>(0x80 | (codepoint & 0x3F));
            size = 4;
        }

        if (!measuring) {
            // A sequence is written whole or not at all. `produced` never exceeds `capacity`, so
            // the subtraction cannot wrap.
            if (size > capacity - produced) break;
            for (uint32_t j = 0; j < size; j++)
                r_bytes[produced + j] = static_cast<char>(bytes[j]);
        }
        produced += size;
    }
    return produced;
}

uint32_t ZtUnicodeCharsMapFromUTF8(const char* bytes, uint32_t count, ZtChar* r_chars, uint32_t capacity)
{
    const uint8_t* input = reinterpret_cast<const uint8_t*>(bytes);
    bool measuring = r_chars == nullptr || capacity == 0;
    // Does no bounds check itself; each use below tests `left` first.
    auto is_continuation = [input](uint32_t at) { return (input[at] & 0xC0) == 0x80; };

    uint32_t produced = 0;
    uint32_t i = 0;
    while (i < count) {
        uint8_t lead = input[i];
        uint32_t left = count - i;
        uint32_t codepoint;
        if (lead < 0x80) {
            codepoint = lead;
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && left >= 2 && is_continuation(i + 1)) {
            // C3 A9 gives (3 << 6) | 0x29 = U+00E9.
            codepoint = (uint32_t(lead & 0x1F) << 6) | (input[i + 1] & 0x3F);
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && left >= 3 && is_continuation(i + 1) && is_continuation(i + 2)) {
            codepoint =
                (uint32_t(lead & 0x0F) << 12) | (uint32_t(input[i + 1] & 0x3F) << 6) | (input[i + 2] & 0x3F);
            i += 3;
        } else if ((lead & 0xF8) == 0xF0 && left >= 4 && is_continuation(i + 1) && is_continuation(i + 2) &&
                   is_continuation(i + 3)) {
            codepoint = (uint32_t(lead & 0x07) << 18) | (uint32_t(input[i + 1] & 0x3F) << 12) |
                        (uint32_t(input[i + 2] & 0x3F) << 6) | (input[i + 3] & 0x3F);
            // Above the last code point there is no UTF-16 form: treat it as a broken sequence.
            if (codepoint > 0x10FFFF) {
                // Only the lead is skipped here; its continuation bytes are then dropped one at a
                // time as strays. F4 90 80 80, which decodes to 0x110000, thus yields nothing.
                i += 1;
                continue;
            }
            i += 4;
        } else {
            // A stray continuation byte, an invalid lead or a broken sequence: skip this one byte.
            i += 1;
            // Nothing is produced or reported for a skipped byte: 41 C3 converts to just "A".
            continue;
        }

        uint32_t size = codepoint > 0xFFFF ? 2 : 1;
        if (!measuring) {
            // Stops before a pair that would not fit, so the output never ends in half of one.
            if (size > capacity - produced) break;
            if (size == 1) {
                r_chars[produced] = static_cast<ZtChar>(codepoint);
            } else {
                // The reverse of the joining above: 0x1F600 less 0x10000 is 0xF600, which splits
                // into 0x3D and 0x200, giving D83D DE00.
                r_chars[produced] = static_cast<ZtChar>(((codepoint - 0x10000) >> 10) + 0xD800);
                r_chars[produced + 1] = static_cast<ZtChar>(((codepoint - 0x10000) & 0x3FF) + 0xDC00);
            }
        }
        produced += size;
    }
    return produced;
}

bool ZtUnicodeCharsCopyTestingNative(ZtChar* r_chars, const ZtChar* chars, uint32_t count, bool test_native)
{
    // Starts false when no test is wanted, so a false result proves a non-native unit only if
    // `test_native` was set.
    bool all_native = test_native;
    for (uint32_t i = 0; i < count; i++) {
        r_chars[i] = chars[i];
        ZtNativeChar ignored;
        // After the first unit without a native form the lookups stop, but the copying goes on.
        if (all_native && !ZtUnicodeCharMapToNative(chars[i], ignored)) all_native = false;
    }
    return all_native;
}

ZtNativeChar ZtNativeCharFoldByTable(ZtNativeChar native_char)
{
    return kZtNativeTables.fold[native_char];
}

ZtNativeChar ZtNativeCharUppercase(ZtNativeChar native_char)
{
    return kZtNativeTables.upper[native_char];
}

// Lowercasing is the same table lookup as folding. It works in place because each byte maps to one
// byte, so the length stays `count`.
uint32_t ZtNativeCharsLowercase(ZtNativeChar* x_chars, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++)
        x_chars[i] = kZtNativeTables.fold[x_chars[i]];
    return count;
}

uint32_t ZtNativeCharsUppercase(ZtNativeChar* x_chars, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++)
        x_chars[i] = kZtNativeTables.upper[x_chars[i]];
    return count;
}

bool ZtNativeCharsFoldCopy(ZtNativeChar* r_chars, const ZtNativeChar* native_chars, uint32_t count)
{
    bool has_cased = false;
    for (uint32_t i = 0; i < count; i++) {
        // Tests the source byte before the store below, so the result is also right when both
        // pointers name the same buffer. Once a cased character is found, the test is skipped.
        has_cased = has_cased || ZtNativeCharIsCased(native_chars[i]);
        r_chars[i] = kZtNativeTables.fold[native_chars[i]];
    }
    return has_cased;
}
