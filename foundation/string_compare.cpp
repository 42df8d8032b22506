// Caseless and exact comparison, hashing, prefix and suffix tests, search, counting and delimited
// regions of foundation strings. Native text on both sides is handled here with the native tables;
// as soon as one side is UTF-16 the work goes to the Unicode comparison of runs.

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_string.h"
#include "foundation/native_tables.h"
#include "foundation/string_private.h"
#include "foundation/unicode_compare.h"

namespace {

constexpr ZtRange kWholeText = {0, UINT32_MAX};

// The case fold of a native byte, read straight from the table in the inner loops.
inline ZtNativeChar FoldNative(ZtNativeChar native_char)
{
    return kZtNativeTables.fold[native_char];
}

// The number of needle bytes folded once into a buffer on the stack for a caseless native search.
constexpr uint32_t kFoldedNeedleSize = 64;

ZtStringRun WholeRun(const ZtStringRecord* record)
{
    return ZtStringRecordRun(record, kWholeText);
}

const ZtNativeChar* NativeBytes(const ZtStringRun& run)
{
    return static_cast<const ZtNativeChar*>(run.chars);
}

bool NativeBytesEqual(const ZtNativeChar* a, const ZtNativeChar* b, uint32_t count, bool caseless)
{
    if (a == b || count == 0) return true;
    if (!caseless) return std::memcmp(a, b, count) == 0;
    const ZtNativeChar* fold = kZtNativeTables.fold;
    for (uint32_t i = 0; i < count; i++)
        if (fold[a[i]] != fold[b[i]]) return false;
    return true;
}

// Runs equal under the option (lengths in their own units). A native run can only equal a UTF-16 one
// that could be native; the Unicode comparison decides the rest.
bool RunsEqual(const ZtStringRun& a, const ZtStringRun& b, ZtStringOptions options)
{
    if (a.native && b.native)
        return a.length == b.length &&
               NativeBytesEqual(NativeBytes(a), NativeBytes(b), a.length, ZtStringOptionIsCaseless(options));
    if (a.length == 0 || b.length == 0) return a.length == b.length;
    return ZtUnicodeCompare(a.chars, a.length, a.native, b.chars, b.length, b.native, options) == 0;
}

// True when a native haystack can skip a search for (or comparison with) this UTF-16 text.
bool NativeCannotMatch(const ZtStringRecord* haystack, ZtStringRef other, ZtStringOptions options)
{
    return ZtStringRecordIsNative(haystack) && !ZtStringIsNative(other) &&
           ZtStringCantBeEqualToNative(other, options);
}

// The native byte that a code point stands for in native text, if any.
bool NativeFormOf(ZtCodepoint character, ZtNativeChar& r_native_char)
{
    return character <= 0xFFFF && ZtUnicodeCharMapToNative(ZtChar(character), r_native_char);
}

// A needle of one character in its UTF-16 form: one unit, or a surrogate pair.
uint32_t UnitsOfCodepoint(ZtCodepoint character, ZtChar (&r_units)[2])
{
    if (character <= 0xFFFF) {
        r_units[0] = ZtChar(character);
        return 1;
    }
    r_units[0] = ZtChar(((character - 0x10000) >> 10) + 0xD800);
    r_units[1] = ZtChar(((character - 0x10000) & 0x3FF) + 0xDC00);
    return 2;
}

// Whether a match in UTF-16 units would start or end at `at` between the halves of a surrogate pair,
// which no match may do (the searches skip such places too).
bool SplitsSurrogatePair(const ZtChar* units, uint32_t length, uint32_t at)
{
    return at > 0 && at < length && (units[at] & 0xFC00) == 0xDC00 && (units[at - 1] & 0xFC00) == 0xD800;
}

// Non-overlapping occurrences of the needle in a run of which at least one side is UTF-16: at each
// position a full shared prefix counts and moves on past it, else the position moves on by one. In
// UTF-16 text no occurrence starts or ends inside a surrogate pair.
uint32_t CountInRun(const ZtStringRun& text, const void* needle_chars, uint32_t needle_length,
                    bool needle_native, ZtStringOptions options)
{
    size_t char_size = text.native ? 1 : sizeof(ZtChar);
    const ZtChar* units = text.native ? nullptr : static_cast<const ZtChar*>(text.chars);
    uint32_t count = 0;
    uint32_t position = 0;
    while (position < text.length) {
        if (units != nullptr && SplitsSurrogatePair(units, text.length, position)) {
            position++;
            continue;
        }
        uint32_t matched, needle_matched;
        ZtUnicodeSharedPrefix(NativeBytes(text) + position * char_size, text.length - position, text.native,
                              needle_chars, needle_length, needle_native, options, matched, needle_matched);
        if (needle_matched == needle_length && matched != 0 &&
            (units == nullptr || !SplitsSurrogatePair(units, text.length, position + matched))) {
            count++;
            position += matched;
        } else {
            position++;
        }
    }
    return count;
}

// First or last occurrence of a needle run in a haystack run (offsets within the haystack run); the
// found range covers the haystack characters that matched.
bool SearchRuns(const ZtStringRun& haystack, const ZtStringRun& needle, ZtStringOptions options,
                bool backward, ZtRange& r_found)
{
    if (needle.length == 0 || haystack.length == 0) return false;
    if (haystack.native && needle.native) {
        uint32_t offset;
        if (ZtNativeSearch(NativeBytes(haystack), haystack.length, NativeBytes(needle), needle.length,
                           options, 1, backward, offset) == 0)
            return false;
        r_found = ZtRange{offset, needle.length};
        return true;
    }
    if (!backward)
        return ZtUnicodeFind(haystack.chars, haystack.length, haystack.native, needle.chars, needle.length,
                             needle.native, options, r_found);
    uint32_t offset;
    if (!ZtUnicodeLastIndexOf(haystack.chars, haystack.length, haystack.native, needle.chars, needle.length,
                              needle.native, options, offset))
        return false;
    // The occurrence's extent in the haystack: the common prefix from there.
    uint32_t matched, ignored;
    ZtUnicodeSharedPrefix(NativeBytes(haystack) + (haystack.native ? offset : offset * sizeof(ZtChar)),
                          haystack.length - offset, haystack.native, needle.chars, needle.length,
                          needle.native, options, matched, ignored);
    r_found = ZtRange{offset, matched};
    return true;
}

// The first (last) occurrence of `needle` in the clamped range, as a range of the whole string.
bool FindInRange(ZtStringRef string, ZtRange range, ZtStringRef needle, ZtStringOptions options,
                 bool backward, ZtRange& r_found)
{
    if (ZtStringIsEmpty(needle) || string == nullptr) return false;
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (NativeCannotMatch(record, needle, options)) return false;
    ZtRange clamped = ZtStringClampRange(range, record->length);
    ZtRange found;
    if (!SearchRuns(ZtStringRecordRun(record, clamped), WholeRun(ZtStringRecordFollow(needle)), options,
                    backward, found))
        return false;
    r_found = ZtRange{found.offset + clamped.offset, found.length};
    return true;
}

// The n-th (1-based) non-overlapping occurrence of `needle` in [from, end) of the string.
bool FindNth(ZtStringRef string, uint32_t from, uint32_t end, ZtStringRef needle, uint32_t n,
             ZtStringOptions options, ZtRange& r_found)
{
    uint32_t position = from;
    for (uint32_t i = 0; i < n; i++) {
        if (!FindInRange(string, ZtRange{position, end - position}, needle, options, false, r_found))
            return false;
        uint32_t advance = r_found.length != 0 ? r_found.length : 1;
        position = r_found.offset + advance > end ? end : r_found.offset + advance;
    }
    return true;
}

// Occurrences of one character in the clamped range: first, last or counted.
struct CharSearch
{
    bool found;
    uint32_t offset;
    uint32_t count;
};

CharSearch SearchChar(ZtStringRef string, ZtCodepoint character, ZtRange range, ZtStringOptions options,
                      bool backward, bool count_all)
{
    CharSearch result{false, 0, 0};
    ZtStringRecord* record = ZtStringRecordFollow(string);
    ZtRange clamped = ZtStringClampRange(range, record->length);
    if (ZtStringRecordIsNative(record)) {
        ZtNativeChar needle;
        if (!NativeFormOf(character, needle)) return result;
        uint32_t offset;
        uint32_t found = ZtNativeSearch(record->native_chars + clamped.offset, clamped.length, &needle, 1,
                                        options, count_all ? 0 : 1, backward, offset);
        result = CharSearch{found != 0, clamped.offset + offset, found};
        return result;
    }
    const ZtChar* units = record->chars + clamped.offset;
    if (count_all) {
        ZtChar needle[2];
        uint32_t needle_length = UnitsOfCodepoint(character, needle);
        result.count =
            CountInRun(ZtStringRun{units, clamped.length, false}, needle, needle_length, false, options);
        result.found = result.count != 0;
        return result;
    }
    uint32_t offset;
    bool found = backward ? ZtUnicodeLastIndexOfChar(units, clamped.length, character, options, offset)
                          : ZtUnicodeFirstIndexOfChar(units, clamped.length, character, options, offset);
    if (found && backward && character > 0xFFFF) offset--; // the last form reports the pair's second unit
    result = CharSearch{found, clamped.offset + offset, found ? 1u : 0u};
    return result;
}

// Prefix (suffix) test of a whole record against a run.
bool RecordBeginsOrEnds(const ZtStringRecord* record, const ZtStringRun& affix, ZtStringOptions options,
                        bool at_end, uint32_t* r_length)
{
    ZtStringRun text = WholeRun(record);
    if (text.native && affix.native) {
        if (text.length < affix.length) return false;
        const ZtNativeChar* start = NativeBytes(text) + (at_end ? text.length - affix.length : 0);
        if (!NativeBytesEqual(start, NativeBytes(affix), affix.length, ZtStringOptionIsCaseless(options)))
            return false;
        if (r_length != nullptr) *r_length = affix.length;
        return true;
    }
    if (at_end)
        return ZtUnicodeEndsWith(text.chars, text.length, text.native, affix.chars, affix.length,
                                 affix.native, options, r_length);
    return ZtUnicodeBeginsWith(text.chars, text.length, text.native, affix.chars, affix.length, affix.native,
                               options, r_length);
}

bool BeginsOrEnds(ZtStringRef string, ZtStringRef affix, ZtStringOptions options, bool at_end,
                  uint32_t* r_length)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (NativeCannotMatch(record, affix, options)) return false;
    return RecordBeginsOrEnds(record, WholeRun(ZtStringRecordFollow(affix)), options, at_end, r_length);
}

bool BeginsOrEndsWithCString(ZtStringRef string, const char* affix, ZtStringOptions options, bool at_end)
{
    size_t length = affix != nullptr ? std::strlen(affix) : 0;
    if (length > UINT32_MAX) return false;
    ZtStringRun run{affix != nullptr ? affix : "", uint32_t(length), true};
    return RecordBeginsOrEnds(ZtStringRecordFollow(string), run, options, at_end, nullptr);
}

bool SharedAffix(ZtStringRef string, ZtRange range, ZtStringRef other, ZtStringOptions options, bool at_end,
                 uint32_t& r_length)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    ZtStringRun text = ZtStringRecordRun(record, range);
    ZtStringRun affix = WholeRun(ZtStringRecordFollow(other));
    uint32_t matched = 0;
    uint32_t affix_matched = 0;
    if (text.native && affix.native) {
        bool caseless = ZtStringOptionIsCaseless(options);
        uint32_t limit = text.length < affix.length ? text.length : affix.length;
        const ZtNativeChar* a = NativeBytes(text);
        const ZtNativeChar* b = NativeBytes(affix);
        auto same = [caseless](ZtNativeChar x, ZtNativeChar y) {
            return caseless ? FoldNative(x) == FoldNative(y) : x == y;
        };
        while (matched < limit && (at_end ? same(a[text.length - 1 - matched], b[affix.length - 1 - matched])
                                          : same(a[matched], b[matched])))
            matched++;
        affix_matched = matched;
    } else if (text.length != 0 && affix.length != 0) {
        if (at_end)
            ZtUnicodeSharedSuffix(text.chars, text.length, text.native, affix.chars, affix.length,
                                  affix.native, options, matched, affix_matched);
        else
            ZtUnicodeSharedPrefix(text.chars, text.length, text.native, affix.chars, affix.length,
                                  affix.native, options, matched, affix_matched);
    }
    r_length = matched;
    return affix_matched == affix.length;
}

} // namespace

// ---- The native search core and the native text hash.

uint32_t ZtNativeSearch(const ZtNativeChar* haystack, uint32_t haystack_length, const ZtNativeChar* needle,
                        uint32_t needle_length, ZtStringOptions options, uint32_t wanted, bool backward,
                        uint32_t& r_offset)
{
    if (needle_length == 0 || haystack_length < needle_length) return 0;

    // Caseless search compares folded bytes; the needle is folded once (into a buffer on the stack when
    // it is short), and a needle without letters is searched exactly.
    bool caseless = ZtStringOptionIsCaseless(options);
    ZtNativeChar folded[kFoldedNeedleSize];
    bool fold_haystack = false;
    if (caseless) {
        if (needle_length < kFoldedNeedleSize) {
            fold_haystack = ZtNativeCharsFoldCopy(folded, needle, needle_length);
            if (fold_haystack) needle = folded;
        } else {
            fold_haystack = true;
        }
    }
    auto matches_at = [&](uint32_t at) {
        if (!fold_haystack) return std::memcmp(haystack + at, needle, needle_length) == 0;
        for (uint32_t i = 0; i < needle_length; i++)
            if (FoldNative(haystack[at + i]) != FoldNative(needle[i])) return false;
        return true;
    };

    uint32_t found = 0;
    uint32_t last_position = haystack_length - needle_length;
    if (!backward) {
        uint32_t at = 0;
        while (at <= last_position) {
            if (!fold_haystack) {
                // Skip straight to the next candidate first byte.
                const void* next = std::memchr(haystack + at, needle[0], last_position - at + 1);
                if (next == nullptr) break;
                at = uint32_t(static_cast<const ZtNativeChar*>(next) - haystack);
            }
            if (matches_at(at)) {
                r_offset = at;
                if (++found == wanted) break;
                at += needle_length;
            } else {
                at++;
            }
        }
    } else {
        uint32_t at = last_position + 1;
        while (at > 0) {
            if (matches_at(at - 1)) {
                r_offset = at - 1;
                if (++found == wanted) break;
                at = at - 1 >= needle_length ? at - needle_length : 0;
            } else {
                at--;
            }
        }
    }
    return found;
}

namespace {

// The text hash of native bytes whose units `units` gives, copying them to `to` on the way when
// `kCopy` (one pass for a text that is made and hashed at once).
template <bool kCopy>
inline ZtHashCode HashNativeBytes(const ZtNativeChar* chars, uint32_t length, const ZtChar* units,
                                  ZtNativeChar* to)
{
    // A unit whose high byte is 0 takes its second step as a bare multiplication, so both steps are
    // one multiplication by the square of the prime.
    constexpr ZtHashCode kPrime = 16777619u;
    constexpr ZtHashCode kPrimeSquared = kPrime * kPrime;
    ZtHashCode hash = 0x811C9DC5;
    auto step = [&](ZtChar unit) {
        if ((unit >> 8) == 0) {
            hash = (hash ^ unit) * kPrimeSquared;
        } else {
            hash = (hash ^ (unit & 0xFF)) * kPrime;
            hash = (hash ^ (unit >> 8)) * kPrime;
        }
    };
    uint32_t i = 0;
    // Two bytes a turn, one test for both: keys and words are mostly single-byte units.
    for (; i + 2 <= length; i += 2) {
        ZtNativeChar first_char = chars[i];
        ZtNativeChar second_char = chars[i + 1];
        if constexpr (kCopy) {
            to[i] = first_char;
            to[i + 1] = second_char;
        }
        ZtChar first = units[first_char];
        ZtChar second = units[second_char];
        if (((first | second) >> 8) == 0) {
            hash = (hash ^ first) * kPrimeSquared;
            hash = (hash ^ second) * kPrimeSquared;
        } else {
            step(first);
            step(second);
        }
    }
    if (i < length) {
        if constexpr (kCopy) to[i] = chars[i];
        step(units[chars[i]]);
    }
    return hash;
}

} // namespace

ZtHashCode ZtStringHashNativeChars(const ZtNativeChar* chars, uint32_t length, ZtStringOptions options)
{
    // The hash is the one UTF-16 text of the same characters gets, so each byte hashes as its unit.
    // The caseless options are 2 and above.
    const ZtChar* units =
        options >= kZtStringOptionCompareCaseless ? kZtNativeHashUnits.caseless : kZtNativeHashUnits.exact;
    return HashNativeBytes<false>(chars, length, units, nullptr);
}

ZtHashCode ZtStringCopyNativeCharsWithKeyHash(ZtNativeChar* to, const ZtNativeChar* from, uint32_t length)
{
    return HashNativeBytes<true>(from, length, kZtNativeHashUnits.caseless, to);
}

// ---- Equality and order.

bool ZtStringIsEqualTo(ZtStringRef string, ZtStringRef other, ZtStringOptions options)
{
    ZtStringRecord* a = ZtStringRecordFollow(string);
    ZtStringRecord* b = ZtStringRecordFollow(other);
    if (a == b) return true;
    if (a->length == 0 || b->length == 0) return a->length == b->length;
    if (ZtStringRecordIsNative(a) != ZtStringRecordIsNative(b) &&
        ZtStringCantBeEqualToNative(ZtStringRecordIsNative(a) ? other : string, options))
        return false;
    return RunsEqual(WholeRun(a), WholeRun(b), options);
}

bool ZtStringIsEqualToNativeChars(ZtStringRef string, const ZtNativeChar* native_chars, uint32_t count,
                                  ZtStringOptions options)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (!ZtStringRecordIsNative(record) && ZtStringCantBeEqualToNative(string, options)) return false;
    return RunsEqual(WholeRun(record), ZtStringRun{native_chars, count, true}, options);
}

bool ZtStringIsEqualToCString(ZtStringRef string, const char* cstring, ZtStringOptions options)
{
    size_t length = cstring != nullptr ? std::strlen(cstring) : 0;
    if (length > UINT32_MAX) return false;
    return ZtStringIsEqualToNativeChars(
        string, reinterpret_cast<const ZtNativeChar*>(cstring != nullptr ? cstring : ""), uint32_t(length),
        options);
}

bool ZtStringSubstringIsEqualTo(ZtStringRef string, ZtRange range, ZtStringRef other, ZtStringOptions options)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (NativeCannotMatch(record, other, options)) return false;
    return RunsEqual(ZtStringRecordRun(record, range), WholeRun(ZtStringRecordFollow(other)), options);
}

bool ZtStringSubstringIsEqualToSubstring(ZtStringRef string, ZtRange range, ZtStringRef other,
                                         ZtRange other_range, ZtStringOptions options)
{
    return RunsEqual(ZtStringRecordRun(ZtStringRecordFollow(string), range),
                     ZtStringRecordRun(ZtStringRecordFollow(other), other_range), options);
}

int32_t ZtStringCompareTo(ZtStringRef string, ZtStringRef other, ZtStringOptions options)
{
    ZtStringRun a = WholeRun(ZtStringRecordFollow(string));
    ZtStringRun b = WholeRun(ZtStringRecordFollow(other));
    if (!a.native || !b.native)
        return ZtUnicodeCompare(a.chars, a.length, a.native, b.chars, b.length, b.native, options);
    bool caseless = ZtStringOptionIsCaseless(options);
    uint32_t common = a.length < b.length ? a.length : b.length;
    const ZtNativeChar* x = NativeBytes(a);
    const ZtNativeChar* y = NativeBytes(b);
    for (uint32_t i = 0; i < common; i++) {
        int32_t p = caseless ? FoldNative(x[i]) : x[i];
        int32_t q = caseless ? FoldNative(y[i]) : y[i];
        if (p != q) return p - q;
    }
    return int32_t(int64_t(a.length) - int64_t(b.length));
}

ZtHashCode ZtStringHash(ZtStringRef string, ZtStringOptions options)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    // The hash of names and array keys is kept by immutable text: a key read from one variable is
    // looked up several times in a row, and a name made of it hashes it again.
    bool keep = options == kZtStringOptionCompareCaselessNormalized &&
                !ZtStringRecordHas(record, kZtStringFlagMutable);
    if (keep && ZtStringRecordHas(record, kZtStringFlagHasHash)) return record->caseless_hash;
    ZtHashCode hash = ZtStringRecordIsNative(record)
                          ? ZtStringHashNativeChars(record->native_chars, record->length, options)
                          : ZtUnicodeHash(record->chars, record->length, options);
    if (keep) {
        record->caseless_hash = hash;
        ZtStringRecordSet(record, kZtStringFlagHasHash);
    }
    return hash;
}

bool ZtStringResolvesLeftToRight(ZtStringRef string)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (ZtStringRecordIsNative(record) || ZtStringRecordHas(record, kZtStringFlagCanBeNative)) return true;
    return !ZtUnicodeTextFirstStrongIsRightToLeft(record->chars, record->length);
}

bool ZtStringWildcardMatch(ZtStringRef string, ZtRange range, ZtStringRef pattern, ZtStringOptions options)
{
    ZtStringRun text = ZtStringRecordRun(ZtStringRecordFollow(string), range);
    ZtStringRun wildcard = WholeRun(ZtStringRecordFollow(pattern));
    return ZtUnicodeWildcardMatch(text.chars, text.length, text.native, wildcard.chars, wildcard.length,
                                  wildcard.native, options);
}

// ---- Prefixes and suffixes.

bool ZtStringBeginsWith(ZtStringRef string, ZtStringRef prefix, ZtStringOptions options, uint32_t* r_length)
{
    return BeginsOrEnds(string, prefix, options, false, r_length);
}

bool ZtStringBeginsWithCString(ZtStringRef string, const char* prefix, ZtStringOptions options)
{
    return BeginsOrEndsWithCString(string, prefix, options, false);
}

bool ZtStringEndsWith(ZtStringRef string, ZtStringRef suffix, ZtStringOptions options, uint32_t* r_length)
{
    return BeginsOrEnds(string, suffix, options, true, r_length);
}

bool ZtStringEndsWithCString(ZtStringRef string, const char* suffix, ZtStringOptions options)
{
    return BeginsOrEndsWithCString(string, suffix, options, true);
}

bool ZtStringSharedPrefix(ZtStringRef string, ZtRange range, ZtStringRef other, ZtStringOptions options,
                          uint32_t& r_length)
{
    return SharedAffix(string, range, other, options, false, r_length);
}

bool ZtStringSharedSuffix(ZtStringRef string, ZtRange range, ZtStringRef other, ZtStringOptions options,
                          uint32_t& r_length)
{
    return SharedAffix(string, range, other, options, true, r_length);
}

// ---- Search.

bool ZtStringContains(ZtStringRef string, ZtStringRef needle, ZtStringOptions options)
{
    ZtRange found;
    return FindInRange(string, kWholeText, needle, options, false, found);
}

bool ZtStringSubstringContains(ZtStringRef string, ZtRange range, ZtStringRef needle, ZtStringOptions options)
{
    ZtRange found;
    return FindInRange(string, range, needle, options, false, found);
}

bool ZtStringFirstIndexOf(ZtStringRef string, ZtStringRef needle, uint32_t after, ZtStringOptions options,
                          uint32_t& r_offset)
{
    return ZtStringFirstIndexOfStringInRange(string, needle, ZtRange{after, UINT32_MAX}, options, r_offset);
}

bool ZtStringFirstIndexOfStringInRange(ZtStringRef string, ZtStringRef needle, ZtRange range,
                                       ZtStringOptions options, uint32_t& r_offset)
{
    ZtRange found;
    if (!FindInRange(string, range, needle, options, false, found)) return false;
    r_offset = found.offset;
    return true;
}

bool ZtStringLastIndexOf(ZtStringRef string, ZtStringRef needle, uint32_t before, ZtStringOptions options,
                         uint32_t& r_offset)
{
    return ZtStringLastIndexOfStringInRange(string, needle, ZtRange{0, before}, options, r_offset);
}

bool ZtStringLastIndexOfStringInRange(ZtStringRef string, ZtStringRef needle, ZtRange range,
                                      ZtStringOptions options, uint32_t& r_offset)
{
    ZtRange found;
    if (!FindInRange(string, range, needle, options, true, found)) return false;
    r_offset = found.offset;
    return true;
}

bool ZtStringFirstIndexOfChar(ZtStringRef string, ZtCodepoint character, uint32_t after,
                              ZtStringOptions options, uint32_t& r_offset)
{
    return ZtStringFirstIndexOfCharInRange(string, character, ZtRange{after, UINT32_MAX}, options, r_offset);
}

bool ZtStringFirstIndexOfCharInRange(ZtStringRef string, ZtCodepoint character, ZtRange range,
                                     ZtStringOptions options, uint32_t& r_offset)
{
    CharSearch search = SearchChar(string, character, range, options, false, false);
    if (!search.found) return false;
    r_offset = search.offset;
    return true;
}

bool ZtStringLastIndexOfChar(ZtStringRef string, ZtCodepoint character, uint32_t before,
                             ZtStringOptions options, uint32_t& r_offset)
{
    CharSearch search = SearchChar(string, character, ZtRange{0, before}, options, true, false);
    if (!search.found) return false;
    r_offset = search.offset;
    return true;
}

bool ZtStringFind(ZtStringRef string, ZtRange range, ZtStringRef needle, ZtStringOptions options,
                  ZtRange* r_found)
{
    // Punctuation, digits and controls have no case: a one-character needle below 'A' is matched exactly.
    if (ZtStringGetLength(needle) == 1 && ZtStringGetCharAtIndex(needle, 0) < 'A')
        options = kZtStringOptionCompareExact;
    ZtRange found;
    if (!FindInRange(string, range, needle, options, false, found)) return false;
    if (r_found != nullptr) *r_found = found;
    return true;
}

uint32_t ZtStringCount(ZtStringRef string, ZtRange range, ZtStringRef needle, ZtStringOptions options)
{
    if (ZtStringIsEmpty(needle)) return 0;
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (NativeCannotMatch(record, needle, options)) return 0;
    ZtStringRun text = ZtStringRecordRun(record, range);
    ZtStringRun sought = WholeRun(ZtStringRecordFollow(needle));
    if (text.native && sought.native) {
        uint32_t ignored;
        return ZtNativeSearch(NativeBytes(text), text.length, NativeBytes(sought), sought.length, options, 0,
                              false, ignored);
    }
    return CountInRun(text, sought.chars, sought.length, sought.native, options);
}

uint32_t ZtStringCountChar(ZtStringRef string, ZtRange range, ZtCodepoint character, ZtStringOptions options)
{
    return SearchChar(string, character, range, options, false, true).count;
}

bool ZtStringDivideAtIndex(ZtStringRef string, uint32_t index, ZtStringRef& r_before, ZtStringRef& r_after)
{
    ZtStringRef before, after;
    if (!ZtStringCopySubstring(string, ZtRange{0, index}, before)) return false;
    uint32_t rest = index == UINT32_MAX ? UINT32_MAX : index + 1;
    if (!ZtStringCopySubstring(string, ZtRange{rest, UINT32_MAX}, after)) {
        ZtValueRelease(before);
        return false;
    }
    r_before = before;
    r_after = after;
    return true;
}

bool ZtStringDivideAtChar(ZtStringRef string, ZtCodepoint character, ZtStringOptions options,
                          ZtStringRef& r_before, ZtStringRef& r_after)
{
    uint32_t offset;
    if (ZtStringFirstIndexOfChar(string, character, 0, options, offset))
        return ZtStringDivideAtIndex(string, offset, r_before, r_after);
    ZtStringRef before;
    if (!ZtStringCopy(string, before)) return false;
    r_before = before;
    r_after = ZtRetain(kZtEmptyString);
    return true;
}

bool ZtStringBreakIntoChunks(ZtStringRef string, ZtCodepoint delimiter, ZtStringOptions options,
                             ZtRange*& r_ranges, uint32_t& r_count)
{
    uint32_t length = ZtStringGetLength(string);
    uint32_t chunks = ZtStringCountChar(string, kWholeText, delimiter, options) + 1;
    // A delimiter that ends the text closes the last chunk without opening another. It is tested with
    // the same match as the count, so the walk below fills exactly `chunks` entries.
    uint32_t last;
    if (length != 0 && ZtStringLastIndexOfChar(string, delimiter, length, options, last) &&
        last + (delimiter > 0xFFFF && !ZtStringIsNative(string) ? 2 : 1) == length)
        chunks--;

    ZtRange* ranges;
    if (!ZtMemoryNewArray(chunks, ranges)) return false;
    uint32_t position = 0;
    for (uint32_t i = 0; i < chunks; i++) {
        CharSearch next = SearchChar(string, delimiter, ZtRange{position, UINT32_MAX}, options, false, false);
        if (!next.found) {
            // Never hand back entries the walk did not fill, should the count have seen more.
            ranges[i] = ZtRange{position, length - position};
            chunks = i + 1;
            break;
        }
        ranges[i] = ZtRange{position, next.offset - position};
        position = next.offset + (delimiter > 0xFFFF && !ZtStringIsNative(string) ? 2 : 1);
    }
    r_ranges = ranges;
    r_count = chunks;
    return true;
}

bool ZtStringDelimitedOffset(ZtStringRef string, ZtRange range, ZtStringRef needle, ZtStringRef delimiter,
                             uint32_t skip, ZtStringOptions options, uint32_t* r_delimiter_count,
                             ZtRange* r_found, ZtRange* r_before, ZtRange* r_after)
{
    if (ZtStringIsEmpty(needle)) return false;
    ZtRange clamped = ZtStringClampRange(range, ZtStringGetLength(string));
    uint32_t end = clamped.offset + clamped.length;

    ZtRange current{clamped.offset, 0};
    uint32_t start = clamped.offset;
    if (skip > 0) {
        if (!FindNth(string, clamped.offset, end, delimiter, skip, options, current)) return false;
        start = current.offset + current.length;
    }

    ZtRange found;
    if (!FindInRange(string, ZtRange{start, end - start}, needle, options, false, found)) return false;

    // The delimiters that lie wholly between the search start and the needle.
    uint32_t count = skip;
    uint32_t position = start;
    ZtRange passed;
    while (position < found.offset && FindInRange(string, ZtRange{position, found.offset - position},
                                                  delimiter, options, false, passed)) {
        count++;
        current = passed;
        position = passed.offset + (passed.length != 0 ? passed.length : 1);
    }

    uint32_t needle_end = found.offset + found.length;
    ZtRange after;
    if (!FindInRange(string, ZtRange{needle_end, end - needle_end}, delimiter, options, false, after))
        after = ZtRange{end, 0};

    if (r_delimiter_count != nullptr) *r_delimiter_count = count;
    if (r_found != nullptr) *r_found = found;
    if (r_before != nullptr) *r_before = current;
    if (r_after != nullptr) *r_after = after;
    return true;
}

bool ZtStringForwardDelimitedRegion(ZtStringRef string, ZtRange range, ZtStringRef delimiter, uint32_t first,
                                    uint32_t chunks, ZtStringOptions options, ZtRange& r_region)
{
    if (chunks == 0) {
        r_region = ZtRange{0, 0};
        return true;
    }
    ZtRange clamped = ZtStringClampRange(range, ZtStringGetLength(string));
    uint32_t end = clamped.offset + clamped.length;

    uint32_t start = clamped.offset;
    if (first > 0) {
        ZtRange found;
        if (!FindNth(string, clamped.offset, end, delimiter, first, options, found)) {
            r_region = ZtRange{end, 0};
            return true;
        }
        start = found.offset + found.length;
    }
    ZtRange closing;
    uint32_t finish = end;
    if (FindNth(string, start, end, delimiter, chunks, options, closing)) finish = closing.offset;
    r_region = ZtRange{start, finish - start};
    return true;
}
