// C-string, span and list helpers.

#include "engine/core/cstring_util.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

namespace {

// Lets the helpers built on it treat a null string as an empty one.
const char* OrEmpty(const char* string)
{
    return string != nullptr ? string : "";
}

// Folds ASCII letters only, whatever the locale. Going through unsigned char keeps bytes above 127
// positive, so differences order them after ASCII.
int Lower(char character)
{
    unsigned char c = static_cast<unsigned char>(character);
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Writes just the terminator; the caller must fill all `length` characters before it. The size is
// widened before 1 is added, so the addition is not done in 32 bits.
bool AllocateCString(uint32_t length, char*& r_string)
{
    void* block;
    if (!ZtMemoryAllocate(size_t(length) + 1, block)) return false;
    r_string = static_cast<char*>(block);
    r_string[length] = '\0';
    return true;
}

// `chars` needs no terminator and may be null when `length` is 0. `r_string` is set on success
// only.
bool CloneBytes(const char* chars, uint32_t length, char*& r_string)
{
    char* copy;
    if (!AllocateCString(length, copy)) return false;
    if (length != 0) std::memcpy(copy, chars, length);
    r_string = copy;
    return true;
}

} // namespace

// ---- C strings (foundation allocator).

uint32_t ZtCStringLength(const char* string)
{
    return string == nullptr ? 0 : uint32_t(std::strlen(string));
}

bool ZtCStringIsEmpty(const char* string)
{
    return string == nullptr || *string == '\0';
}

bool ZtCStringIsEqual(const char* string, const char* other)
{
    // Null and "" are equal here, unlike in ZtUtilCStringIsEqual, which tells them apart.
    return std::strcmp(OrEmpty(string), OrEmpty(other)) == 0;
}

bool ZtCStringIsEqualCaseless(const char* string, const char* other)
{
    // strcasecmp follows the current locale, whereas ZtUtilCStringCompareCaseless folds ASCII
    // letters alone.
    return strcasecmp(OrEmpty(string), OrEmpty(other)) == 0;
}

bool ZtCStringIsEqualN(const char* string, const char* other, uint32_t count)
{
    return std::strncmp(OrEmpty(string), OrEmpty(other), count) == 0;
}

bool ZtCStringIsEqualCaselessN(const char* string, const char* other, uint32_t count)
{
    return strncasecmp(OrEmpty(string), OrEmpty(other), count) == 0;
}

bool ZtCStringBeginsWith(const char* string, const char* prefix)
{
    uint32_t length = ZtCStringLength(prefix);
    // The length test comes first so that memcmp does not read past the end of a shorter string. A
    // null or empty prefix matches everything, null included.
    return ZtCStringLength(string) >= length && std::memcmp(OrEmpty(string), OrEmpty(prefix), length) == 0;
}

bool ZtCStringBeginsWithCaseless(const char* string, const char* prefix)
{
    uint32_t length = ZtCStringLength(prefix);
    return ZtCStringLength(string) >= length && strncasecmp(OrEmpty(string), OrEmpty(prefix), length) == 0;
}

bool ZtCStringEndsWith(const char* string, const char* suffix)
{
    uint32_t length = ZtCStringLength(string), suffix_length = ZtCStringLength(suffix);
    // Testing the lengths first keeps the start of the tail from falling before the string. With
    // "file.txt" and ".txt" the comparison begins at offset 8 - 4 = 4.
    return length >= suffix_length &&
           std::memcmp(OrEmpty(string) + length - suffix_length, OrEmpty(suffix), suffix_length) == 0;
}

bool ZtCStringEndsWithCaseless(const char* string, const char* suffix)
{
    uint32_t length = ZtCStringLength(string), suffix_length = ZtCStringLength(suffix);
    return length >= suffix_length &&
           strncasecmp(OrEmpty(string) + length - suffix_length, OrEmpty(suffix), suffix_length) == 0;
}

bool ZtCStringFirstIndexOfChar(const char* string, char character, uint32_t& r_offset)
{
    if (string == nullptr) return false;
    const char* found = std::strchr(string, character);
    // strchr also finds the terminator, so a search for '\0' would succeed at the string's end; it
    // is refused instead.
    if (found == nullptr || (character == '\0')) return false;
    r_offset = uint32_t(found - string);
    return true;
}

bool ZtCStringFirstIndexOf(const char* string, const char* needle, uint32_t& r_offset)
{
    if (string == nullptr) return false;
    // An empty or null needle is found at offset 0 of any non-null string.
    const char* found = std::strstr(string, OrEmpty(needle));
    if (found == nullptr) return false;
    r_offset = uint32_t(found - string);
    return true;
}

bool ZtCStringLastIndexOfChar(const char* string, char character, uint32_t& r_offset)
{
    if (string == nullptr || character == '\0') return false;
    const char* found = std::strrchr(string, character);
    if (found == nullptr) return false;
    r_offset = uint32_t(found - string);
    return true;
}

bool ZtCStringLastIndexOf(const char* string, const char* needle, uint32_t& r_offset)
{
    if (string == nullptr) return false;
    uint32_t length = ZtCStringLength(string), needle_length = ZtCStringLength(needle);
    if (needle_length > length) return false;
    // Starts one past the last possible offset because the test decrements before the body runs;
    // this way the unsigned counter can reach 0 and stop. For "abcabc" and "bc" it starts at 5,
    // compares at 4 and returns 4. An empty needle gives the string's length.
    for (uint32_t offset = length - needle_length + 1; offset-- > 0;)
        if (std::memcmp(string + offset, OrEmpty(needle), needle_length) == 0) {
            r_offset = offset;
            return true;
        }
    return false;
}

// A null string contains nothing, not even an empty needle.
bool ZtCStringContains(const char* string, const char* needle)
{
    uint32_t offset;
    return ZtCStringFirstIndexOf(string, needle, offset);
}

// Accepts decimal digits alone, so "-5" gives false. Null and empty text give true, as no
// character fails the test.
bool ZtCStringIsInteger(const char* string)
{
    for (const char* c = OrEmpty(string); *c != '\0'; c++)
        if (*c < '0' || *c > '9') return false;
    return true;
}

// Null is cloned as null and counts as success, whereas ZtCStringCloneN turns null into an empty
// string.
bool ZtCStringClone(const char* string, char*& r_copy)
{
    if (string == nullptr) {
        r_copy = nullptr;
        return true;
    }
    return CloneBytes(string, ZtCStringLength(string), r_copy);
}

bool ZtCStringCloneN(const char* string, uint32_t count, char*& r_copy)
{
    // strnlen reads at most `count` characters, so the source needs no terminator within them.
    uint32_t length = uint32_t(strnlen(OrEmpty(string), count));
    return CloneBytes(OrEmpty(string), length, r_copy);
}

// `other` must not point into `x_string`, whose block is reallocated before `other` is copied. On
// failure the caller's pointer is not changed.
bool ZtCStringAppend(char*& x_string, const char* other)
{
    uint32_t length = ZtCStringLength(x_string), other_length = ZtCStringLength(other);
    // Keeps both lengths plus the terminator within 32 bits; written as a subtraction so that the
    // test itself does not add up to an overflow.
    if (other_length > UINT32_MAX - 1 - length) return ZtErrorThrowOutOfMemory();
    void* block;
    if (!ZtMemoryReallocate(x_string, size_t(length) + other_length + 1, block)) return false;
    char* grown = static_cast<char*>(block);
    // Overwrites the old terminator; a new one has to be written after it, as only the characters
    // are copied.
    std::memcpy(grown + length, OrEmpty(other), other_length);
    grown[length + other_length] = '\0';
    x_string = grown;
    return true;
}

// Formats twice: once without a buffer to learn the length, then into a block of exactly that
// size. The caller must still end `args` and not read from it again.
bool ZtCStringFormatV(char*& r_string, const char* format, va_list args)
{
    va_list measure;
    // The measuring call uses up the argument list it is given, so it works on a copy and `args`
    // stays fresh for the second call.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) return false;
    char* string;
    if (!AllocateCString(uint32_t(length), string)) return false;
    std::vsnprintf(string, size_t(length) + 1, format, args);
    r_string = string;
    return true;
}

// The new string belongs to the caller, who frees it with ZtCStringFree.
bool ZtCStringFormat(char*& r_string, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool formatted = ZtCStringFormatV(r_string, format, args);
    va_end(args);
    return formatted;
}

// The text is complete in a block of its own before `x_string` grows, so an argument may be
// `x_string` itself.
bool ZtCStringAppendFormat(char*& x_string, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* formatted;
    bool ok = ZtCStringFormatV(formatted, format, args);
    va_end(args);
    if (!ok) return false;
    ok = ZtCStringAppend(x_string, formatted);
    // Runs whether or not the append worked, since the append copies the text and does not take
    // the block over.
    ZtCStringFree(formatted);
    return ok;
}

namespace {

// Builds an array of new strings from {start, length} pieces of `text`; on failure frees what it made.
bool MakeStringArray(const char* text, const std::vector<std::pair<uint32_t, uint32_t>>& pieces,
                     char**& r_strings, uint32_t& r_count)
{
    // No pieces is a success with a null array, which ZtCStringArrayFree accepts.
    if (pieces.empty()) {
        r_strings = nullptr;
        r_count = 0;
        return true;
    }
    char** strings;
    if (!ZtMemoryNewArray(uint32_t(pieces.size()), strings)) return false;
    for (uint32_t i = 0; i < pieces.size(); i++)
        if (!CloneBytes(text + pieces[i].first, pieces[i].second, strings[i])) {
            // Passes `i`, not the full size: the entries from `i` on have not been set and must
            // not be freed.
            ZtCStringArrayFree(strings, i);
            return false;
        }
    r_strings = strings;
    r_count = uint32_t(pieces.size());
    return true;
}

} // namespace

// Empty pieces are kept: "a,,b" split at ',' gives "a", "" and "b". An empty string gives one
// empty piece, while a null string gives none.
bool ZtCStringSplit(const char* string, char delimiter, char**& r_strings, uint32_t& r_count)
{
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    if (string != nullptr) {
        uint32_t start = 0, length = ZtCStringLength(string);
        // Runs one step past the last character so that the end closes the final piece as a
        // delimiter would; `i == length` is tested first.
        for (uint32_t i = 0; i <= length; i++)
            if (i == length || string[i] == delimiter) {
                pieces.emplace_back(start, i - start);
                start = i + 1;
            }
    }
    // `string` can be null here, but then there are no pieces and it is not read.
    return MakeStringArray(string, pieces, r_strings, r_count);
}

// Frees the strings and then the array, so `count` must be the number of entries that were filled
// in.
void ZtCStringArrayFree(char** strings, uint32_t count)
{
    if (strings == nullptr) return;
    for (uint32_t i = 0; i < count; i++)
        ZtCStringFree(strings[i]);
    ZtMemoryDeleteArray(strings);
}

// Measures first, then copies into one block. The strings "a", null and "b" joined with ',' have
// total 2 + 1 + 0 + 1 = 4 and give "a,,b". A count of 0 gives an empty string.
bool ZtCStringJoin(const char* const* strings, uint32_t count, char separator, char*& r_string)
{
    // Summed in 64 bits so that many long strings cannot wrap the total before it is checked
    // against the 32-bit limit.
    uint64_t total = count > 0 ? count - 1 : 0;
    for (uint32_t i = 0; i < count; i++)
        total += ZtCStringLength(strings[i]);
    if (total >= UINT32_MAX) return ZtErrorThrowOutOfMemory();
    char* joined;
    if (!AllocateCString(uint32_t(total), joined)) return false;
    char* out = joined;
    for (uint32_t i = 0; i < count; i++) {
        if (i > 0) *out++ = separator;
        uint32_t length = ZtCStringLength(strings[i]);
        std::memcpy(out, OrEmpty(strings[i]), length);
        out += length;
    }
    r_string = joined;
    return true;
}

// Only spaces separate words. A word that starts with a quote runs to the next quote or the end of
// the text, and keeps its quotes. A quote later in a word means nothing special. For example run
// "a b"c gives three words: run, "a b" with its quotes, and c.
bool ZtCStringSplitCommandLine(const char* string, char**& r_words, uint32_t& r_count)
{
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    const char* text = OrEmpty(string);
    uint32_t i = 0;
    while (text[i] != '\0') {
        while (text[i] == ' ')
            i++;
        // Trailing spaces end the text here; without this test they would add an empty word.
        if (text[i] == '\0') break;
        uint32_t start = i;
        if (text[i] == '"') {
            i++;
            while (text[i] != '\0' && text[i] != '"')
                i++;
            // Steps over the closing quote if there is one; an unclosed quoted word simply ends
            // with the text.
            if (text[i] == '"') i++;
        } else {
            while (text[i] != '\0' && text[i] != ' ')
                i++;
        }
        pieces.emplace_back(start, i - start);
    }
    return MakeStringArray(text, pieces, r_words, r_count);
}

// For blocks from the foundation allocator. Strings from ZtUtilCStringDuplicate or
// ZtCharSpan::CloneCString come from new[] and must go to delete[] instead.
void ZtCStringFree(void* block)
{
    if (block != nullptr) ZtMemoryDeallocate(block);
}

// ---- C strings (array operator).

bool ZtUtilCStringIsEqual(const char* string, const char* other)
{
    // Also settles the case of two nulls, so the next test can reject a single null; null is not
    // equal to "" here.
    if (string == other) return true;
    if (string == nullptr || other == nullptr) return false;
    return std::strcmp(string, other) == 0;
}

bool ZtUtilCStringIsEqualN(const char* string, const char* other, uint32_t count)
{
    if (string == other) return true;
    if (string == nullptr || other == nullptr) return false;
    return std::strncmp(string, other, count) == 0;
}

bool ZtUtilCStringIsEqualCaseless(const char* string, const char* other)
{
    if (string == other) return true;
    if (string == nullptr || other == nullptr) return false;
    return ZtUtilCStringCompareCaseless(string, other) == 0;
}

// Gives the difference of the first folded characters that differ: "ab" against "AC" gives -1.
// Null counts as empty.
int ZtUtilCompareCaselessN(const char* string, const char* other, uint32_t count)
{
    const char* a = OrEmpty(string);
    const char* b = OrEmpty(other);
    for (uint32_t i = 0; i < count; i++) {
        int difference = Lower(a[i]) - Lower(b[i]);
        // With no difference, a terminator in `a` means that `b` ends here as well, so neither
        // string is read further.
        if (difference != 0 || a[i] == '\0') return difference;
    }
    return 0;
}

int ZtUtilCStringCompareCaseless(const char* string, const char* other)
{
    // The largest count stands for no limit; the comparison ends at the terminator.
    return ZtUtilCompareCaselessN(string, other, UINT32_MAX);
}

// The copy is made with new[] and is the caller's to delete[]. A null result means either a null
// source or a failed allocation.
char* ZtUtilCStringDuplicateN(const char* string, uint32_t count)
{
    if (string == nullptr) return nullptr;
    size_t length = strnlen(string, count);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, string, length);
    copy[length] = '\0';
    return copy;
}

char* ZtUtilCStringDuplicate(const char* string)
{
    return ZtUtilCStringDuplicateN(string, UINT32_MAX);
}

void* ZtUtilMemoryDuplicate(const void* block, size_t size)
{
    // At least one byte is asked for, as malloc may return null for 0; null thus means failure.
    // The block must be released with free.
    void* copy = std::malloc(size != 0 ? size : 1);
    if (copy != nullptr && size != 0) std::memcpy(copy, block, size);
    return copy;
}

// The whole text must be one decimal number in 32-bit range. strtoll skips leading white space and
// takes a sign, so " -42" is read, but "42 " is refused because something follows the number.
bool ZtUtilStringToLong(const char* string, int32_t& r_value)
{
    if (ZtCStringIsEmpty(string)) return false;
    char* end;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    long long value = std::strtoll(string, &end, 10);
    if (*end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    r_value = int32_t(value);
    return true;
}

// Succeeds only if strtod uses the whole text, so "1.5x" fails. The decimal point it expects
// follows the current locale.
bool ZtUtilStringToReal(const char* string, double& r_value)
{
    if (ZtCStringIsEmpty(string)) return false;
    char* end;
    double value = std::strtod(string, &end);
    if (*end != '\0') return false;
    r_value = value;
    return true;
}

// ---- Spans.

void ZtCharSpan::SetCString(const char* string)
{
    // The span borrows the characters, so `string` must outlive it. Null gives an empty span.
    chars = string;
    length = ZtCStringLength(string);
}

// Cannot fail; the result is always true.
bool ZtCharSpan::AssignCString(const char* string)
{
    SetCString(string);
    return true;
}

// Adds the terminator that a span need not have. The copy comes from new[], and null means that
// allocation failed.
char* ZtCharSpan::CloneCString() const
{
    char* copy = new (std::nothrow) char[size_t(length) + 1];
    if (copy == nullptr) return nullptr;
    if (length != 0) std::memcpy(copy, chars, length);
    copy[length] = '\0';
    return copy;
}

bool ZtCharSpan::IsEqual(const ZtCharSpan& other) const
{
    if (length != other.length) return false;
    // The tests for a shared pointer and for length 0 come first, so memcmp is not handed the null
    // pointer an empty span may hold.
    return chars == other.chars || length == 0 || std::memcmp(chars, other.chars, length) == 0;
}

bool ZtCharSpan::IsEqualCaseless(const ZtCharSpan& other) const
{
    if (length != other.length) return false;
    if (chars == other.chars || length == 0) return true;
    // Compares by count, not up to a terminator, so zero bytes inside the spans take part like
    // others.
    for (uint32_t i = 0; i < length; i++)
        if (ZtNativeCharFoldByTable(ZtNativeChar(chars[i])) !=
            ZtNativeCharFoldByTable(ZtNativeChar(other.chars[i])))
            return false;
    return true;
}

// On success the span is moved to start at the found character and still ends where it did; on
// failure it is unchanged. The span's length is in bytes even when `wide` is set.
bool ZtUtilSpanFindChar(ZtCharSpan& x_span, uint32_t character, bool wide)
{
    if (wide) {
        // An odd last byte is not a whole unit and is left out of the search.
        uint32_t units = x_span.length / 2;
        for (uint32_t i = 0; i < units; i++) {
            ZtChar unit;
            // Copied out because the span's bytes need not be aligned for a 16-bit read.
            std::memcpy(&unit, x_span.chars + 2 * i, sizeof unit);
            if (unit == character) {
                x_span.chars += 2 * i;
                x_span.length -= 2 * i;
                return true;
            }
        }
        return false;
    }
    // Without the unsigned cast, a byte above 127 could turn negative and never equal `character`.
    for (uint32_t i = 0; i < x_span.length; i++)
        if (static_cast<unsigned char>(x_span.chars[i]) == character) {
            x_span.chars += i;
            x_span.length -= i;
            return true;
        }
    return false;
}

bool ZtCharSpanFromString(ZtStringRef string, ZtCharSpan& r_span)
{
    // UTF-16 text is made native in place first, so the span stays valid while the string is
    // unchanged; false with the error pending when memory runs out.
    uint32_t length;
    const ZtNativeChar* chars = ZtStringGetNativeCharPtrAndLength(string, length);
    if (chars == nullptr) return false;
    r_span = ZtCharSpanMake(reinterpret_cast<const char*>(chars), length);
    return true;
}

// The span borrows from the name's own string, so it must not be used after the name is gone.
bool ZtCharSpanFromName(ZtNameRef name, ZtCharSpan& r_span)
{
    return ZtCharSpanFromString(ZtNameGetString(name), r_span);
}

// Borrows the data's bytes without copying; the span holds while the data lives and is not
// changed.
void ZtCharSpanFromData(ZtDataRef data, ZtCharSpan& r_span)
{
    r_span = ZtCharSpanMake(reinterpret_cast<const char*>(ZtDataGetBytePtr(data)), ZtDataGetLength(data));
}

bool ZtStringCreateWithCharSpan(const ZtCharSpan& span, ZtStringRef& r_string)
{
    return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(span.chars), span.length,
                                         r_string);
}

bool ZtStringIsEqualToCharSpan(ZtStringRef string, const ZtCharSpan& span, ZtStringOptions options)
{
    return ZtStringIsEqualToNativeChars(string, reinterpret_cast<const ZtNativeChar*>(span.chars),
                                        span.length, options);
}

// ---- Names and values.

bool ZtNameCreateWithCString(const char* string, ZtNameRef& r_name)
{
    // A null string makes the empty name.
    return ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(OrEmpty(string)),
                                       ZtCStringLength(string), r_name);
}

bool ZtNameCreateWithCharSpan(const ZtCharSpan& span, ZtNameRef& r_name)
{
    return ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(span.chars), span.length,
                                       r_name);
}

// A string is made just for the lookup and released again. If it cannot be made, the error is
// caught and dropped, so a null result from that path leaves nothing pending.
ZtNameRef ZtNameLookupCharSpan(const ZtCharSpan& span)
{
    ZtStringRef string;
    if (!ZtStringCreateWithCharSpan(span, string)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    ZtNameRef name = ZtNameLookup(string);
    ZtValueRelease(string);
    return name;
}

ZtNameRef ZtNameLookupCString(const char* string)
{
    return ZtNameLookupCharSpan(ZtCharSpanMake(OrEmpty(string), ZtCStringLength(string)));
}

// The pointer is borrowed from the name's string and must not be freed.
const char* ZtNameGetCString(ZtNameRef name)
{
    return reinterpret_cast<const char*>(ZtStringGetNativeCharPtr(ZtNameGetString(name)));
}

ZtNativeChar ZtNameGetNativeCharAtIndex(ZtNameRef name, uint32_t index)
{
    return ZtStringGetNativeCharAtIndex(ZtNameGetString(name), index);
}

bool ZtNameIsEqualTo(ZtNameRef name, ZtNameRef other, ZtStringOptions options)
{
    // The same name is equal to itself under every option, so the text need not be compared.
    if (name == other) return true;
    bool caseless = ZtStringOptionIsCaseless(options);
    // Relies on the order of the option values: those from
    // kZtStringOptionCompareCaselessNormalized upwards count as normalised.
    bool normalised =
        options == kZtStringOptionCompareNormalized || options >= kZtStringOptionCompareCaselessNormalized;
    // The callee takes its two flags in the opposite sense, hence both negations.
    return ZtNameIsEqualToWithOptions(name, other, !caseless, !normalised);
}

bool ZtNameIsEqualToCString(ZtNameRef name, const char* string, ZtStringOptions options)
{
    return ZtStringIsEqualToCString(ZtNameGetString(name), OrEmpty(string), options);
}

bool ZtNameIsEqualToCharSpan(ZtNameRef name, const ZtCharSpan& span, ZtStringOptions options)
{
    return ZtStringIsEqualToCharSpan(ZtNameGetString(name), span, options);
}

// Unlike a direct release, this may be given null.
void ZtValueReleaseGeneric(ZtValueRef value)
{
    if (value != nullptr) ZtValueRelease(value);
}

bool ZtValueRetainInto(ZtValueRef value, ZtValueRef& r_value)
{
    // What `r_value` held before is overwritten without a release, so it must not own a reference
    // on entry.
    r_value = ZtValueRetain(value);
    return true;
}

// ---- Lists.

bool ZtListAppendCString(ZtListRef list, const char* string)
{
    // A null string is appended as an empty one.
    return ZtListAppendNativeChars(list, reinterpret_cast<const ZtNativeChar*>(OrEmpty(string)),
                                   ZtCStringLength(string));
}

bool ZtListAppendCharSpan(ZtListRef list, const ZtCharSpan& span)
{
    return ZtListAppendNativeChars(list, reinterpret_cast<const ZtNativeChar*>(span.chars), span.length);
}

bool ZtListAppendInteger(ZtListRef list, int32_t value)
{
    return ZtListAppendFormat(list, "%d", value);
}

bool ZtListAppendUnsigned(ZtListRef list, uint32_t value)
{
    return ZtListAppendFormat(list, "%u", value);
}

// ---- Text.

namespace {

// The string's UTF-16 units, copied out.
bool CopyUnits(ZtStringRef string, std::vector<ZtChar>& r_units)
{
    uint32_t length = ZtStringGetLength(string);
    // resize can throw; the exception is turned into a pending error so that it does not leave
    // through these bool functions.
    try {
        r_units.resize(length);
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    ZtStringGetChars(string, ZtRangeMake(0, length), r_units.data());
    return true;
}

bool MakeString(const std::vector<ZtChar>& units, ZtStringRef& r_string)
{
    // A conversion can make the text longer than its source, up to twice as long when each unit is
    // a line feed, so the length is checked again before it is cut to 32 bits.
    if (units.size() > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    return ZtStringCreateWithChars(units.data(), uint32_t(units.size()), r_string);
}

// Copies the units out, converts them and makes a new string. `string` is released only after the
// result exists, so on failure the caller still owns it and `r_string` is unchanged. As `string`
// is passed by value, `r_string` may be the very variable it came from.
template <typename Convert>
bool ConvertText(ZtStringRef string, bool release, ZtStringRef& r_string, Convert convert)
{
    std::vector<ZtChar> units, converted;
    if (!CopyUnits(string, units)) return false;
    try {
        convert(units, converted);
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    ZtStringRef result;
    if (!MakeString(converted, result)) return false;
    if (release) ZtValueRelease(string);
    r_string = result;
    return true;
}

// Puts a CR before each LF without looking at what precedes it: CR LF would become CR CR LF, so
// the text should have plain LF endings beforehand.
void LFToCRLF(const std::vector<ZtChar>& units, std::vector<ZtChar>& r_converted)
{
    for (ZtChar unit : units) {
        if (unit == '\n') r_converted.push_back('\r');
        r_converted.push_back(unit);
    }
}

void NormalizeLineEndings(const std::vector<ZtChar>& units, std::vector<ZtChar>& r_converted)
{
    // In order: CR LF becomes LF CR, LF CR becomes LF, a remaining CR becomes LF; then the Unicode
    // line and paragraph separators. Both passes work in place: the second never writes ahead of
    // what it reads.
    std::vector<ZtChar>& text = r_converted;
    text = units;
    // Text without any of them, as most is, stays as it is.
    auto changes = [](ZtChar unit) { return unit == '\r' || unit == 0x2028 || unit == 0x2029; };
    if (std::none_of(text.begin(), text.end(), changes)) return;
    for (size_t i = 0; i + 1 < text.size(); i++)
        if (text[i] == '\r' && text[i + 1] == '\n') {
            text[i] = '\n';
            text[i + 1] = '\r';
            // Steps over the CR just placed, which must not pair with the next unit. CR LF LF CR
            // becomes LF CR LF CR and ends as two line feeds; without the step it would end as
            // three.
            i++;
        }
    size_t written = 0;
    for (size_t i = 0; i < text.size(); i++) {
        ZtChar unit = text[i];
        // An LF CR pair, swapped or there from the start, yields one LF. The test sees the unit
        // before it is changed below, so CR CR stays two line ends.
        if (unit == '\n' && i + 1 < text.size() && text[i + 1] == '\r') i++;
        if (unit == '\r' || unit == 0x2029) unit = '\n';
        // A line separator becomes a vertical tab, which keeps it distinct from the paragraph
        // separator that became an LF.
        if (unit == 0x2028) unit = 11;
        text[written++] = unit;
    }
    // Dropped CRs leave old units behind the last one written; they are cut off here.
    text.resize(written);
}

} // namespace

// The caller keeps its reference to `string`; the next function gives it up on success.
bool ZtTextConvertLFToCRLF(ZtStringRef string, ZtStringRef& r_string)
{
    return ConvertText(string, false, r_string, LFToCRLF);
}

bool ZtTextConvertLFToCRLFAndRelease(ZtStringRef string, ZtStringRef& r_string)
{
    return ConvertText(string, true, r_string, LFToCRLF);
}

namespace {

// Native text holds no line or paragraph separator; without a CR nothing of it changes, as is the
// case for most files read, which then skip the two copies through UTF-16.
bool NativeWithoutReturns(ZtStringRef string)
{
    const ZtNativeChar* chars = ZtStringGetNativeCharPtr(string);
    // If no native characters can be had the answer is false, which sends the caller through the
    // full conversion.
    return chars != nullptr && std::memchr(chars, '\r', ZtStringGetLength(string)) == nullptr;
}

} // namespace

bool ZtTextNormalizeLineEndings(ZtStringRef string, ZtStringRef& r_string)
{
    if (NativeWithoutReturns(string)) return ZtStringCopy(string, r_string);
    return ConvertText(string, false, r_string, NormalizeLineEndings);
}

bool ZtTextNormalizeLineEndingsAndRelease(ZtStringRef string, ZtStringRef& r_string)
{
    if (NativeWithoutReturns(string)) {
        // The source is released only once the copy exists, the same promise ConvertText makes on
        // failure.
        if (!ZtStringCopy(string, r_string)) return false;
        ZtValueRelease(string);
        return true;
    }
    return ConvertText(string, true, r_string, NormalizeLineEndings);
}

// `output_size` and the result are in bytes, while the mapping counts 16-bit units: 7 bytes give
// room for 3 units. A null `output` asks for the size needed.
uint32_t ZtUtf8ToUtf16(const char* input, uint32_t input_length, ZtChar* output, uint32_t output_size)
{
    uint32_t capacity = output != nullptr ? output_size / 2 : 0;
    // An output too small for one unit returns 0 here, so the mapping is not called with a buffer
    // of no capacity.
    if (output != nullptr && capacity == 0) return 0;
    return 2 * ZtUnicodeCharsMapFromUTF8(input, input_length, output, capacity);
}

// `input_size` is in bytes and is halved into units. As above, a null `output` measures, but a
// real buffer of size 0 returns 0.
uint32_t ZtUtf16ToUtf8(const ZtChar* input, uint32_t input_size, char* output, uint32_t output_size)
{
    if (output != nullptr && output_size == 0) return 0;
    return ZtUnicodeCharsMapToUTF8(input, input_size / 2, output, output != nullptr ? output_size : 0);
}

bool ZtWStringFromUtf8CString(const char* string, ZtChar*& r_wstring)
{
    uint32_t length = ZtCStringLength(string);
    // The first pass only counts units; the second fills a block of that size plus one for the
    // terminator.
    uint32_t units = ZtUnicodeCharsMapFromUTF8(OrEmpty(string), length, nullptr, 0);
    ZtChar* wstring;
    if (!ZtMemoryAllocateTyped((size_t(units) + 1) * sizeof(ZtChar), wstring)) return false;
    // Units were found, so `string` cannot be null here and needs no OrEmpty.
    if (units != 0) ZtUnicodeCharsMapFromUTF8(string, length, wstring, units);
    wstring[units] = 0;
    r_wstring = wstring;
    return true;
}

// `count` is in units and no terminator is needed. Null `chars` give an empty string, whatever the
// count.
bool ZtCStringFromWCharsAsUtf8(const ZtChar* chars, uint32_t count, char*& r_string)
{
    uint32_t bytes = chars != nullptr ? ZtUnicodeCharsMapToUTF8(chars, count, nullptr, 0) : 0;
    char* string;
    if (!AllocateCString(bytes, string)) return false;
    if (bytes != 0) ZtUnicodeCharsMapToUTF8(chars, count, string, bytes);
    r_string = string;
    return true;
}

bool ZtCStringFromWStringAsUtf8(const ZtChar* wstring, char*& r_string)
{
    // Counts up to the first zero unit; a null string keeps the count at 0 and gives an empty
    // result.
    uint32_t count = 0;
    if (wstring != nullptr)
        while (wstring[count] != 0)
            count++;
    return ZtCStringFromWCharsAsUtf8(wstring, count, r_string);
}

// Goes through UTF-16 and writes one native character for each unit, so the unit count is also the
// length of the result. Null gives an empty string.
bool ZtCStringUtf8ToNative(const char* string, char*& r_string)
{
    ZtChar* wide;
    if (!ZtWStringFromUtf8CString(string, wide)) return false;
    uint32_t count = 0;
    while (wide[count] != 0)
        count++;
    char* native;
    if (!AllocateCString(count, native)) {
        // The wide copy is a temporary owned here and has to be freed on this path as well as at
        // the end.
        ZtMemoryDeallocate(wide);
        return false;
    }
    for (uint32_t i = 0; i < count; i++)
        native[i] = char(ZtUnicodeCharMapToNativeLossy(wide[i]));
    ZtMemoryDeallocate(wide);
    r_string = native;
    return true;
}

// Each native byte maps to one UTF-16 unit, so `wide` needs exactly `count` entries; the UTF-8
// result can be longer and is measured in the last step.
bool ZtCStringNativeToUtf8(const char* string, char*& r_string)
{
    uint32_t count = ZtCStringLength(string);
    std::vector<ZtChar> wide;
    try {
        wide.resize(count);
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    ZtUnicodeCharsMapFromNative(reinterpret_cast<const ZtNativeChar*>(OrEmpty(string)), count, wide.data());
    return ZtCStringFromWCharsAsUtf8(wide.data(), count, r_string);
}

// The array comes from ZtMemoryNewArray, so it is released with ZtMemoryDeleteArray.
bool ZtMemoryNewWideChars(uint32_t count, ZtChar*& r_chars)
{
    return ZtMemoryNewArray(count, r_chars);
}

// ---- Byte buffers.

bool ZtUtilBufferReadBytes(const void* buffer, uint32_t length, uint32_t& x_offset, void* r_bytes,
                           uint32_t count)
{
    // The first test makes the subtraction valid, and comparing against the remainder avoids
    // overflow in `x_offset + count`. With length 12 and offset 10, a count of 4 exceeds the
    // remaining 2 and is refused with the offset unmoved.
    if (x_offset > length || count > length - x_offset) return false;
    if (count != 0) std::memcpy(r_bytes, static_cast<const uint8_t*>(buffer) + x_offset, count);
    x_offset += count;
    return true;
}

bool ZtUtilBufferReadUInt32(const void* buffer, uint32_t length, uint32_t& x_offset, uint32_t& r_value)
{
    // The value is copied as it lies in memory, in the machine's byte order; the offset needs no
    // alignment.
    return ZtUtilBufferReadBytes(buffer, length, x_offset, &r_value, sizeof r_value);
}

// Reads a 32-bit length and then that many bytes. They go into `given` if it is large enough, else
// into a new block, so the caller must compare `r_block` with `given` to know whether there is
// something to free. A length of 0 gives a null block.
bool ZtUtilBufferReadBlock(const void* buffer, uint32_t length, uint32_t& x_offset, void* given,
                           uint32_t capacity, void*& r_block, uint32_t& r_length)
{
    // Works on a copy of the offset, so a failure after the length was read leaves `x_offset` at
    // the start of the block.
    uint32_t offset = x_offset, block_length;
    if (!ZtUtilBufferReadUInt32(buffer, length, offset, block_length)) return false;
    // Checked before allocating, so a damaged length cannot ask for more than the buffer holds.
    if (block_length > length - offset) return false;
    void* block = nullptr;
    if (block_length != 0) {
        if (given != nullptr && capacity >= block_length)
            block = given;
        else if (!ZtMemoryAllocate(block_length, block))
            return false;
        ZtUtilBufferReadBytes(buffer, length, offset, block, block_length);
    }
    x_offset = offset;
    r_block = block;
    r_length = block_length;
    return true;
}

// Writes at `x_offset`, overwriting what is there and growing the buffer to exactly the size
// needed. If growing fails, the buffer, capacity and offset keep their values. `bytes` must not
// point into the buffer, which may move.
bool ZtUtilBufferWriteBytes(void*& x_buffer, uint32_t& x_capacity, uint32_t& x_offset, const void* bytes,
                            uint32_t count)
{
    // Guards the addition below, which would otherwise wrap and make the buffer look large enough.
    if (count > UINT32_MAX - x_offset) return ZtErrorThrowOutOfMemory();
    uint32_t needed = x_offset + count;
    if (needed > x_capacity) {
        void* grown;
        if (!ZtMemoryReallocate(x_buffer, needed, grown)) return false;
        x_buffer = grown;
        x_capacity = needed;
    }
    if (count != 0) std::memcpy(static_cast<uint8_t*>(x_buffer) + x_offset, bytes, count);
    x_offset = needed;
    return true;
}

bool ZtUtilBufferWriteUInt32(void*& x_buffer, uint32_t& x_capacity, uint32_t& x_offset, uint32_t value)
{
    return ZtUtilBufferWriteBytes(x_buffer, x_capacity, x_offset, &value, sizeof value);
}

// Writes the form that ZtUtilBufferReadBlock reads: 3 bytes written at offset 10 leave the offset
// at 10 + 4 + 3 = 17.
bool ZtUtilBufferWriteBlock(void*& x_buffer, uint32_t& x_capacity, uint32_t& x_offset, const void* bytes,
                            uint32_t count)
{
    if (count > UINT32_MAX - 4 - x_offset) return ZtErrorThrowOutOfMemory();
    // If the bytes fail after their length was written, `x_offset` still stands before the length
    // and the next write covers it. The buffer may have grown all the same.
    uint32_t offset = x_offset;
    if (!ZtUtilBufferWriteUInt32(x_buffer, x_capacity, offset, count)) return false;
    if (!ZtUtilBufferWriteBytes(x_buffer, x_capacity, offset, bytes, count)) return false;
    x_offset = offset;
    return true;
}

// ---- Singly linked lists.

void ZtSListAppend(ZtSListEntry*& x_list, ZtSListEntry* entry)
{
    // Follows the address of each link, not the entry, so an empty list needs no case of its own.
    // `entry->next` is left alone: it must be null for a single entry, and a chain is appended
    // whole.
    ZtSListEntry** link = &x_list;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = entry;
}

void ZtSListPushFront(ZtSListEntry*& x_list, ZtSListEntry* entry)
{
    // The old head has to be saved in the entry before `x_list` is overwritten, or the rest of the
    // list would be lost.
    entry->next = x_list;
    x_list = entry;
}

ZtSListEntry* ZtSListPopFront(ZtSListEntry*& x_list)
{
    ZtSListEntry* first = x_list;
    if (first != nullptr) {
        x_list = first->next;
        // Detaches the entry so that it can be appended elsewhere without dragging the rest of
        // this list along.
        first->next = nullptr;
    }
    return first;
}

// Finds the entry by address and unlinks it without freeing it. The head needs no special case, as
// `link` starts at `x_list` itself. False means that it was not in the list, which is then
// unchanged.
bool ZtSListRemove(ZtSListEntry*& x_list, ZtSListEntry* entry)
{
    for (ZtSListEntry** link = &x_list; *link != nullptr; link = &(*link)->next)
        if (*link == entry) {
            *link = entry->next;
            entry->next = nullptr;
            return true;
        }
    return false;
}
