// Shared engine services.

#include "engine/core/util.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// ---- Random numbers.

int32_t g_randomSeed = 0;

namespace {

constexpr uint64_t kRandomMask = (uint64_t(1) << 48) - 1;
uint64_t s_randomState = 0x330E;

} // namespace

void ZtUtilRandomSeed()
{
    s_randomState = ((uint64_t(uint32_t(g_randomSeed)) << 16) | 0x330E) & kRandomMask;
}

double ZtUtilRandom()
{
    s_randomState = (s_randomState * 0x5DEECE66Dull + 11) & kRandomMask;
    return std::ldexp(double(s_randomState), -48);
}

int32_t ZtUtilRandomInteger(int32_t bound)
{
    return int32_t(ZtUtilRandom() * bound);
}

double ZtMathWrap(double a, double b)
{
    double modulus = std::fabs(b);
    if (a >= 0) return std::fmod(a - 1, modulus) + 1;
    return -(std::fmod(-a - 1, modulus) + 1);
}

// ---- Sorted range lists.

bool ZtUtilRangeListAdd(ZtRangeListEntry*& x_ranges, uint32_t& x_count, int32_t from, int32_t to)
{
    if (from > to) std::swap(from, to);
    std::vector<ZtRangeListEntry> ranges;
    try {
        ranges.reserve(size_t(x_count) + 1);
        bool placed = false;
        for (uint32_t i = 0; i < x_count; i++) {
            const ZtRangeListEntry& range = x_ranges[i];
            if (int64_t(range.to) + 1 < from) {
                ranges.push_back(range);
            } else if (range.from > int64_t(to) + 1) {
                if (!placed) ranges.push_back(ZtRangeListEntry{from, to});
                placed = true;
                ranges.push_back(range);
            } else {
                from = std::min(from, range.from);
                to = std::max(to, range.to);
            }
        }
        if (!placed) ranges.push_back(ZtRangeListEntry{from, to});
    } catch (const std::bad_alloc&) {
        return false;
    }
    ZtRangeListEntry* rebuilt = new (std::nothrow) ZtRangeListEntry[ranges.size()];
    if (rebuilt == nullptr) return false;
    std::copy(ranges.begin(), ranges.end(), rebuilt);
    delete[] x_ranges;
    x_ranges = rebuilt;
    x_count = uint32_t(ranges.size());
    return true;
}

bool ZtUtilRangeListContains(const ZtRangeListEntry* ranges, uint32_t count, int32_t value)
{
    uint32_t low = 0, high = count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (value < ranges[middle].from)
            high = middle;
        else if (value > ranges[middle].to)
            low = middle + 1;
        else
            return true;
    }
    return false;
}

// ---- Blocks.

void* ZtUtilResizeArray(void* array, uint32_t old_count, uint32_t new_count, uint32_t element_size)
{
    uint64_t size = uint64_t(new_count) * element_size;
    if (size > SIZE_MAX / 2) return nullptr;
    uint8_t* block = new (std::nothrow) uint8_t[size != 0 ? size : 1];
    if (block == nullptr) return nullptr;
    uint64_t kept = uint64_t(std::min(old_count, new_count)) * element_size;
    if (kept != 0) std::memcpy(block, array, kept);
    delete[] static_cast<uint8_t*>(array);
    return block;
}

uint32_t ZtUtilAppendBytes(uint8_t*& x_buffer, uint32_t& x_length, const void* data, uint32_t count,
                           uint32_t& x_size)
{
    uint64_t needed = uint64_t(x_length) + count;
    if (needed > x_size) {
        uint64_t step = needed > 65536 ? 65536 : 4096;
        uint64_t size = (needed + step - 1) / step * step;
        if (size > UINT32_MAX) return 2;
        void* grown = std::realloc(x_buffer, size);
        if (grown == nullptr) return 2;
        x_buffer = static_cast<uint8_t*>(grown);
        x_size = uint32_t(size);
    }
    if (count != 0) std::memcpy(x_buffer + x_length, data, count);
    x_length = uint32_t(needed);
    return 0;
}

// ---- Bits and numbers.

uint32_t ZtUtilByteSwap32(uint32_t word)
{
    return __builtin_bswap32(word);
}

uint32_t ZtUtilMaskShiftAndWidth(uint32_t mask, uint32_t& r_shift)
{
    if (mask == 0) {
        r_shift = 32;
        return 0;
    }
    uint32_t shift = uint32_t(__builtin_ctz(mask));
    uint32_t rest = mask >> shift;
    r_shift = shift;
    return rest == UINT32_MAX ? 32 : uint32_t(__builtin_ctz(~rest));
}

double ZtUtilExtendedToDouble(const uint8_t (&bytes)[10])
{
    bool negative = (bytes[0] & 0x80) != 0;
    uint32_t exponent = (uint32_t(bytes[0] & 0x7F) << 8) | bytes[1];
    uint64_t mantissa = 0;
    for (int i = 2; i < 10; i++)
        mantissa = (mantissa << 8) | bytes[i];
    double value;
    if (exponent == 32767)
        value = HUGE_VAL;
    else if (exponent == 0 && mantissa == 0)
        value = 0;
    else
        value = std::ldexp(double(mantissa), int(exponent) - 16383 - 63);
    return negative ? -value : value;
}

double ZtUtilU16ToUnit(uint16_t value)
{
    return value / 65535.0;
}

uint16_t ZtUtilUnitToU16(double x)
{
    // Out-of-range (or not-a-number) inputs would make the conversion undefined.
    if (!(x > 0)) return 0;
    if (x >= 1) return 65535;
    return uint16_t(std::trunc(x * 65535));
}

// ---- Text services.

bool ZtUtilFindSubstring(const ZtCharSpan& needle, const ZtCharSpan& haystack, bool case_sensitive,
                         uint32_t& r_offset)
{
    if (needle.length == 0 || needle.length > haystack.length) return false;
    for (uint32_t offset = 0; offset + needle.length <= haystack.length; offset++) {
        ZtCharSpan candidate = ZtCharSpanMake(haystack.chars + offset, needle.length);
        if (case_sensitive ? candidate.IsEqual(needle) : candidate.IsEqualCaseless(needle)) {
            r_offset = offset;
            return true;
        }
    }
    return false;
}

void ZtUtilLowerCopy(const ZtCharSpan& span, char* r_buffer)
{
    for (uint32_t i = 0; i < span.length; i++)
        r_buffer[i] = char(ZtNativeCharFoldByTable(ZtNativeChar(span.chars[i])));
}

bool ZtUtilCharSpanToBoolean(const ZtCharSpan& span, bool& r_value)
{
    if (span.IsEqualCaseless(ZtCharSpanMake("true", 4))) {
        r_value = true;
        return true;
    }
    if (span.IsEqualCaseless(ZtCharSpanMake("false", 5))) {
        r_value = false;
        return true;
    }
    return false;
}

char* ZtUtilNextToken(char* text, const char* delimiters)
{
    static char* s_rest = nullptr;
    if (text == nullptr) text = s_rest;
    if (text == nullptr) {
        errno = 22;
        return nullptr;
    }
    text += std::strspn(text, delimiters);
    if (*text == '\0') {
        s_rest = nullptr;
        return nullptr;
    }
    char* end = text + std::strcspn(text, delimiters);
    if (*end == '\0') {
        s_rest = nullptr;
    } else {
        *end = '\0';
        s_rest = end + 1;
    }
    return text;
}

bool ZtUtilSplitSpanAtChar(const ZtCharSpan& span, char character, ZtCharSpan& r_head, ZtCharSpan& r_rest)
{
    const void* found = span.length != 0 ? std::memchr(span.chars, character, span.length) : nullptr;
    if (found == nullptr) {
        r_head = span;
        r_rest = ZtCharSpanMake(span.chars + span.length, 0);
        return false;
    }
    uint32_t offset = uint32_t(static_cast<const char*>(found) - span.chars);
    r_head = ZtCharSpanMake(span.chars, offset);
    r_rest = ZtCharSpanMake(span.chars + offset + 1, span.length - offset - 1);
    return true;
}

namespace {

bool AppendElement(char*& x_string, const char* text, bool& x_first, const char* separator)
{
    char* string = x_string;
    bool grown = (x_first || ZtCStringAppend(string, separator)) && ZtCStringAppend(string, text);
    // The separator may already be in when the text fails: the string is still valid to keep.
    x_string = string;
    if (grown) x_first = false;
    return grown;
}

} // namespace

bool ZtUtilAppendCSV(char*& x_string, const char* text, bool& x_first)
{
    return AppendElement(x_string, text, x_first, ",");
}

bool ZtUtilAppendLine(char*& x_string, const char* text, bool& x_first)
{
    return AppendElement(x_string, text, x_first, "\n");
}

bool ZtUtilBuildLineRanges(const void* text, uint32_t size, bool unicode, ZtRange*& r_ranges,
                           uint32_t& r_count)
{
    uint32_t count = unicode ? size / 2 : size;
    auto unit = [&](uint32_t i) -> uint32_t {
        if (!unicode) return static_cast<const uint8_t*>(text)[i];
        ZtChar c;
        std::memcpy(&c, static_cast<const uint8_t*>(text) + 2 * i, sizeof c);
        return c;
    };
    uint32_t lines = 0;
    for (uint32_t i = 0; i < count; i++)
        if (unit(i) == '\n' || i + 1 == count) lines++;
    ZtRange* ranges = nullptr;
    if (lines != 0 && !ZtMemoryNewArray(lines, ranges)) return false;
    uint32_t line = 0, start = 0;
    for (uint32_t i = 0; i < count; i++)
        if (unit(i) == '\n' || i + 1 == count) {
            uint32_t end = unit(i) == '\n' ? i : i + 1;
            ranges[line++] = ZtRangeMake(start, end - start);
            start = i + 1;
        }
    r_ranges = ranges;
    r_count = lines;
    return true;
}

// ---- Paths.

void ZtUtilSwapSlashes(char* x_string)
{
    for (char* c = x_string; c != nullptr && *c != '\0'; c++)
        if (*c == '/')
            *c = '\\';
        else if (*c == '\\')
            *c = '/';
}

bool ZtUtilSwapSlashesInString(ZtStringRef string, ZtStringRef& r_string)
{
    uint32_t length = ZtStringGetLength(string);
    std::vector<ZtChar> chars;
    try {
        chars.resize(length);
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    ZtStringGetChars(string, ZtRangeMake(0, length), chars.data());
    for (ZtChar& c : chars)
        if (c == '/')
            c = '\\';
        else if (c == '\\')
            c = '/';
    return ZtStringCreateWithChars(chars.data(), length, r_string);
}

namespace {

bool Matches(const std::vector<ZtChar>& path, size_t at, const char* pattern)
{
    for (size_t i = 0; pattern[i] != '\0'; i++)
        if (at + i >= path.size() || path[at + i] != ZtChar(pattern[i])) return false;
    return true;
}

// The end of the step that starts at `at` (the next "/" or the end), and whether it is a step that
// two dots after it remove: not empty, and not itself "..".
size_t StepEnd(const std::vector<ZtChar>& path, size_t at)
{
    size_t end = at;
    while (end < path.size() && path[end] != '/')
        end++;
    return end;
}

bool IsCollapsibleStep(const std::vector<ZtChar>& path, size_t at, size_t end)
{
    return end > at && !(end - at == 2 && path[at] == '.' && path[at + 1] == '.');
}

void Simplify(std::vector<ZtChar>& path)
{
    auto erase = [&](size_t at, size_t count) {
        path.erase(path.begin() + ptrdiff_t(at), path.begin() + ptrdiff_t(at + count));
    };
    size_t i = 0;
    while (i < path.size()) {
        if (i == 0 && Matches(path, 0, "/../")) {
            erase(0, 3);
            continue;
        }
        if (i == 0 && path[0] != '/') {
            size_t end = StepEnd(path, 0);
            if (IsCollapsibleStep(path, 0, end) && Matches(path, end, "/../")) {
                erase(0, end + 4);
                continue;
            }
        }
        if (path[i] == '/') {
            size_t end = StepEnd(path, i + 1);
            if (IsCollapsibleStep(path, i + 1, end) && Matches(path, end, "/../")) {
                // "/name/../" becomes "/"; then look again from the step before, which may now be
                // followed by two dots of its own.
                erase(i + 1, end + 3 - i);
                while (i > 0 && path[i - 1] != '/')
                    i--;
                i = i > 0 ? i - 1 : 0;
                continue;
            }
            if (Matches(path, i, "/./")) {
                erase(i, 2);
                continue;
            }
            if (i != 0 && Matches(path, i, "//")) {
                erase(i, 1);
                continue;
            }
        }
        i++;
    }
}

} // namespace

bool ZtUtilResolvePath(ZtStringRef path, ZtStringRef& r_path)
{
    uint32_t length = ZtStringGetLength(path);
    std::vector<ZtChar> chars;
    try {
        chars.resize(length);
        ZtStringGetChars(path, ZtRangeMake(0, length), chars.data());
        Simplify(chars);
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    return ZtStringCreateWithChars(chars.data(), uint32_t(chars.size()), r_path);
}

// ---- Character sets.

namespace {

struct LanguageCharset
{
    const char* name;
    uint32_t charset;
};

const LanguageCharset kLanguageCharsets[] = {
    {"ansi", 0},    {"arabic", 5},     {"bulgarian", 9}, {"chinese", 3},        {"english", 0},
    {"greek", 12},  {"hebrew", 6},     {"japanese", 2},  {"korean", 4},         {"lithuanian", 16},
    {"polish", 11}, {"roman", 1},      {"russian", 7},   {"simpleChinese", 13}, {"thai", 14},
    {"turkish", 8}, {"ukrainian", 10}, {"unicode", 17},  {"utf8", 18},          {"vietnamese", 15},
    {"w", 17},      {"*", 0},
};

struct WindowsCharset
{
    uint32_t charset;
    uint32_t windows;
};

const WindowsCharset kWindowsCharsets[] = {
    {0, 0},   {0, 1},   {2, 128},  {3, 136}, {5, 178},  {5, 179}, {5, 180},
    {6, 177}, {6, 181}, {12, 161}, {4, 129}, {14, 222}, {7, 204}, {13, 134},
};

} // namespace

ZtNameRef ZtUtilCharsetToLanguageName(uint32_t charset)
{
    for (const LanguageCharset& row : kLanguageCharsets)
        if (row.charset == charset) return ZtNAME(row.name);
    return nullptr;
}

uint32_t ZtUtilLanguageNameToCharset(ZtNameRef name)
{
    for (const LanguageCharset& row : kLanguageCharsets)
        if (ZtNameIsEqualToCaseless(name, ZtNAME(row.name))) return row.charset;
    return 0;
}

uint32_t ZtUtilLanguageNameStringToCharset(ZtStringRef name)
{
    for (const LanguageCharset& row : kLanguageCharsets)
        if (ZtStringIsEqualToCString(name, row.name, kZtStringOptionCompareCaseless)) return row.charset;
    return 0;
}

uint32_t ZtUtilCharsetFromWindowsCharset(uint32_t windows_charset)
{
    for (const WindowsCharset& row : kWindowsCharsets)
        if (row.windows == windows_charset) return row.charset;
    return 0;
}

uint32_t ZtUtilCharsetToWindowsCharset(uint32_t charset)
{
    for (const WindowsCharset& row : kWindowsCharsets)
        if (row.charset == charset) return row.windows;
    return 0;
}

uint32_t ZtUtilCharsetOfCodepoint(ZtChar unit)
{
    if (unit <= 255) return 0;
    if ((unit >= 256 && unit <= 591) || (unit >= 880 && unit <= 1023) || (unit >= 7936 && unit <= 8191))
        return 12;
    if (unit >= 1536 && unit <= 1791) return 5;
    if (unit >= 1024 && unit <= 1279) return 7;
    if (unit >= 1424 && unit <= 1535) return 6;
    if (unit >= 3584 && unit <= 3711) return 14;
    if (unit >= 44032 && unit <= 55203) return 4;
    return 2;
}

// ---- NUL-terminated views.

bool ZtWideCString::Lock(ZtStringRef a_string)
{
    Unlock();
    if (ZtStringIsNative(a_string)) {
        uint32_t length = ZtStringGetLength(a_string);
        ZtChar* owned;
        if (!ZtMemoryAllocateTyped((size_t(length) + 1) * sizeof(ZtChar), owned)) return false;
        ZtStringGetChars(a_string, ZtRangeMake(0, length), owned);
        owned[length] = 0;
        m_owned = owned;
        chars = owned;
        return true;
    }
    const ZtChar* units = ZtStringGetCharPtr(a_string);
    if (units == nullptr) return ZtErrorThrowOutOfMemory();
    string = ZtRetain(a_string);
    chars = units;
    return true;
}

void ZtWideCString::Unlock()
{
    if (string != nullptr) ZtValueRelease(string);
    if (m_owned != nullptr) ZtMemoryDeallocate(m_owned);
    string = nullptr;
    m_owned = nullptr;
    chars = nullptr;
}

bool ZtNativeCString::Lock(ZtStringRef a_string)
{
    Unlock();
    const ZtNativeChar* native = ZtStringIsNative(a_string) ? ZtStringGetNativeCharPtr(a_string) : nullptr;
    if (native != nullptr) {
        string = ZtRetain(a_string);
        chars = reinterpret_cast<const char*>(native);
        return true;
    }
    uint32_t length = ZtStringGetLength(a_string);
    char* owned;
    if (!ZtMemoryAllocateTyped(size_t(length) + 1, owned)) return false;
    ZtStringGetNativeChars(a_string, ZtRangeMake(0, length), reinterpret_cast<ZtNativeChar*>(owned));
    owned[length] = '\0';
    m_owned = owned;
    chars = owned;
    return true;
}

void ZtNativeCString::Unlock()
{
    if (string != nullptr) ZtValueRelease(string);
    if (m_owned != nullptr) ZtMemoryDeallocate(m_owned);
    string = nullptr;
    m_owned = nullptr;
    chars = nullptr;
}

// ---- Values.

void ZtValueAssign(ZtValueRef& x_slot, ZtValueRef value)
{
    if (x_slot == value) return;
    ZtValueRef old = x_slot;
    x_slot = value != nullptr ? ZtValueRetain(value) : nullptr;
    if (old != nullptr) ZtValueRelease(old);
}

// ---- Tools.

const char* const kZtToolNames[kZtToolCount] = {
    "undefined",
    "browse",
    "brush",
    "bucket",
    "button",
    "curve",
    "dropper",
    "eraser",
    "field",
    "graphic",
    "help",
    "image",
    "lasso",
    "line",
    "oval",
    "pencil",
    "pointer",
    "polygon",
    "rectangle",
    "regular polygon",
    "rounded rectangle",
    "scrollbar",
    "player",
    "browser",
    "select",
    "spray",
    "text",
};
