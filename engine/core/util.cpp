// Shared engine services.

#include "engine/core/util.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/controls/audio_clip.h"
#include "engine/controls/image.h"
#include "engine/controls/player.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/exec/filters/filters.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/undo_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/system/system.h"
#include "foundation/include/zt_filter.h"

// ---- Random numbers.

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

// ---- Text in character sets.

namespace {

constexpr uint32_t kCharsetUtf16 = 17;
constexpr uint32_t kCharsetUtf8 = 18;

// The answer of a conversion that needs `needed` bytes: the size when only measuring, 0 when it
// does not fit.
bool Fits(uint64_t needed, const void* out, uint32_t capacity)
{
    return needed <= UINT32_MAX && (out == nullptr || needed <= capacity);
}

} // namespace

uint32_t ZtUtilCharsetToUtf16Buffer(const void* data, uint32_t length, ZtChar* r_out, uint32_t capacity,
                                    uint32_t charset)
{
    if (data == nullptr || length == 0) return 0;
    if (charset == kCharsetUtf16) {
        uint32_t bytes = length & ~1u;
        if (!Fits(bytes, r_out, capacity)) return 0;
        if (r_out != nullptr) std::memcpy(r_out, data, bytes);
        return bytes;
    }
    if (charset != kCharsetUtf8)
        return ZtSystemConvertTextByCharset(data, length, r_out, capacity, charset, kCharsetUtf16);
    const char* bytes = static_cast<const char*>(data);
    uint32_t units = ZtUnicodeCharsMapFromUTF8(bytes, length, nullptr, 0);
    if (!Fits(uint64_t(units) * 2, r_out, capacity)) return 0;
    if (r_out != nullptr) ZtUnicodeCharsMapFromUTF8(bytes, length, r_out, units);
    return units * 2;
}

uint32_t ZtUtilUtf16ToCharsetBuffer(const ZtChar* data, uint32_t length, void* r_out, uint32_t capacity,
                                    uint32_t charset)
{
    uint32_t units = length / 2;
    if (data == nullptr || units == 0) return 0;
    if (charset == kCharsetUtf16) {
        if (!Fits(uint64_t(units) * 2, r_out, capacity)) return 0;
        if (r_out != nullptr) std::memcpy(r_out, data, size_t(units) * 2);
        return units * 2;
    }
    if (charset != kCharsetUtf8)
        return ZtSystemConvertTextByCharset(data, length, r_out, capacity, kCharsetUtf16, charset);
    // A unit takes at most three bytes; a longer text could not have its size counted.
    if (units > UINT32_MAX / 3) return 0;
    uint32_t needed = ZtUnicodeCharsMapToUTF8(data, units, nullptr, 0);
    if (!Fits(needed, r_out, capacity)) return 0;
    if (r_out != nullptr) ZtUnicodeCharsMapToUTF8(data, units, static_cast<char*>(r_out), needed);
    return needed;
}

// ---- Shared libraries.

namespace {

// `path` relative to the folder of the program's path, or false when there is no such folder.
bool BesideProgram(ZtStringRef path, ZtStringRef& r_path)
{
    ZtStringRef program;
    if (!ZtSystemGetExecutablePath(program)) return false;
    uint32_t slash;
    bool made = false;
    if (ZtStringLastIndexOfChar(program, '/', UINT32_MAX, kZtStringOptionCompareExact, slash)) {
        ZtStringRef folder;
        if (ZtStringCopySubstring(program, ZtRangeMake(0, slash + 1), folder)) {
            made = ZtStringCreateWithStrings(r_path, folder, path);
            ZtValueRelease(folder);
        }
    }
    ZtValueRelease(program);
    return made;
}

} // namespace

void* ZtUtilLoadLibrary(const char* path)
{
    ZtStringRef string;
    if (path == nullptr || !ZtStringCreateWithCString(path, string)) return nullptr;
    void* library = ZtUtilLoadLibraryFromString(string);
    ZtValueRelease(string);
    return library;
}

void* ZtUtilLoadLibraryFromString(ZtStringRef path)
{
    if (path == nullptr) return nullptr;
    ZtStringRef chosen;
    if (g_dispatcher == nullptr || !g_dispatcher->FetchLibraryMapping(path, chosen)) chosen = ZtRetain(path);
    void* library = ZtSystemLoadModule(chosen);
    if (library == nullptr && !ZtStringIsEmpty(chosen) && ZtStringGetCharAtIndex(chosen, 0) != '/') {
        ZtStringRef beside;
        if (BesideProgram(chosen, beside)) {
            library = ZtSystemLoadModule(beside);
            ZtValueRelease(beside);
        }
    }
    ZtValueRelease(chosen);
    return library;
}

void* ZtUtilResolveSymbol(void* library, const char* name)
{
    return ZtSystemResolveModuleSymbol(library, name);
}

void ZtUtilUnloadLibrary(void* library)
{
    ZtSystemUnloadModule(library);
}

// ---- Filters.

bool ZtUtilBase64Encode(ZtDataRef data, ZtStringRef& r_encoded)
{
    return ZtFiltersBase64Encode(data, r_encoded);
}

bool ZtUtilBase64Decode(ZtStringRef string, ZtDataRef& r_decoded)
{
    return ZtFiltersBase64Decode(string, r_decoded);
}

bool ZtUtilUrlEncode(ZtStringRef string, bool utf8, uint8_t*& r_bytes, uint32_t& r_length)
{
    ZtStringRef encoded;
    if (!ZtUrlEncode(string, utf8, encoded)) return false;
    ZtNativeChar* bytes;
    bool made = ZtStringConvertToNative(encoded, bytes, r_length);
    ZtValueRelease(encoded);
    if (made) r_bytes = bytes;
    return made;
}

bool ZtUtilUrlDecode(ZtStringRef string, bool utf8, ZtStringRef& r_string)
{
    return ZtUrlDecode(string, utf8, r_string);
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

// ---- Services over objects.

namespace {

constexpr uint32_t kErrorBadTool = 61;
constexpr uint32_t kToolChangedCode = 3;

// The keyword of each object chunk type (41 to 59), as references spell the type; null where no
// object is of that type.
const char* const kObjectTypeNames[] = {
    "stack",   "audioclip", "videoclip",    "background", "card",   nullptr, "group",
    "control", "button",    "menu",         "scrollbar",  "player", "image", "graphic",
    "eps",     "magnifier", "colorpalette", "widget",     "field",
};
constexpr uint32_t kFirstObjectType = 41;

const char* ObjectTypeName(uint32_t type)
{
    if (type < kFirstObjectType || type - kFirstObjectType >= std::size(kObjectTypeNames)) return nullptr;
    return kObjectTypeNames[type - kFirstObjectType];
}

// Sends `message` with the one parameter `text` to `target`.
void SendWithText(ZtObject* target, ZtNameRef message, ZtStringRef text)
{
    bool ok;
    ZtValueRef value = text;
    ZtParameter* parameter = ZtParameter::CreateChain(&value, 1, ok);
    if (!ok) return;
    target->Message(message, parameter);
    delete parameter;
}

} // namespace

ZtRectangle ZtUtilStackTransformRect(const ZtStack* stack, ZtRectangle rect)
{
    if (stack == nullptr) return rect;
    return stack->StackToWindowRect(rect);
}

bool ZtMathAccumulate(uint16_t function, double value, double parameter, uint32_t index,
                      double& x_accumulator, ZtProperListRef values)
{
    switch (function) {
    case kZtStatisticsSum:
    case kZtStatisticsAverage:
        x_accumulator += value;
        break;
    case kZtStatisticsAverageDeviation:
        x_accumulator += std::fabs(value - parameter);
        break;
    case kZtStatisticsGeometricMean:
        if (index == 0) x_accumulator = 1.0;
        x_accumulator *= std::pow(value, 1.0 / parameter);
        break;
    case kZtStatisticsHarmonicMean:
        x_accumulator += 1.0 / value;
        break;
    case kZtStatisticsMax:
        if (index == 0 || value > x_accumulator) x_accumulator = value;
        break;
    case kZtStatisticsMin:
        if (index == 0 || value < x_accumulator) x_accumulator = value;
        break;
    case kZtStatisticsMedian: {
        ZtNumberRef number;
        if (!ZtNumberCreateWithReal(value, number)) return false;
        bool stored;
        if (index < ZtProperListGetLength(values)) {
            stored =
                ZtProperListRemoveElement(values, index) && ZtProperListInsertElement(values, number, index);
        } else {
            stored = ZtProperListPushElementOntoBack(values, number);
        }
        ZtValueRelease(number);
        return stored;
    }
    case kZtStatisticsPopulationStandardDeviation:
    case kZtStatisticsPopulationVariance:
    case kZtStatisticsSampleStandardDeviation:
    case kZtStatisticsSampleVariance:
        x_accumulator += (value - parameter) * (value - parameter);
        break;
    default:
        break;
    }
    return true;
}

bool ZtObjectMatchesReference(ZtStringRef name, ZtStringRef reference, uint32_t type)
{
    if (name == nullptr || reference == nullptr || ZtStringIsEmpty(name) || ZtStringIsEmpty(reference))
        return false;
    if (ZtStringIsEqualTo(name, reference, kZtStringOptionCompareCaseless)) return true;

    const char* type_name = ObjectTypeName(type);
    if (type_name == nullptr ||
        !ZtStringBeginsWithCString(reference, type_name, kZtStringOptionCompareCaseless))
        return false;
    uint32_t type_end = uint32_t(std::strlen(type_name));
    uint32_t open;
    if (!ZtStringFirstIndexOfChar(reference, '"', 0, kZtStringOptionCompareExact, open) || open < type_end)
        return false;
    // The name must fill the quotes exactly: it follows the opening quote and a quote follows it.
    uint32_t start = open + 1;
    uint32_t length = ZtStringGetLength(name);
    if (ZtStringGetLength(reference) - start <= length) return false;
    if (!ZtStringSubstringIsEqualTo(reference, ZtRange{start, length}, name, kZtStringOptionCompareCaseless))
        return false;
    return ZtStringGetCharAtIndex(reference, start + length) == '"';
}

bool ZtUtilRemoveFirstMarked(ZtScriptListEntry*& x_head)
{
    if (x_head == nullptr) return false;
    ZtScriptListEntry* entry = x_head;
    do {
        if (entry->removed) {
            delete entry->Remove(x_head);
            return true;
        }
        entry = static_cast<ZtScriptListEntry*>(entry->Next());
    } while (entry != x_head);
    return false;
}

void ZtAudioFinishCurrentClip()
{
    ZtAudioClip* clip = g_playingAudioClip;
    if (clip == nullptr) return;
    ZtStack* stack = g_playingAudioClipStack;
    g_playingAudioClip = nullptr;
    g_playingAudioClipStack = nullptr;
    // What the clip is, is read before the message: a handler may delete a clip that a stack holds,
    // while a clip made for one playback belongs to nobody but this function.
    bool dispose = clip->GetDisposeFlag();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) {
        ZtNameRef clip_name = clip->GetName();
        SendWithText(card, g_namePlayStopped,
                     clip_name != nullptr ? ZtNameGetString(clip_name) : kZtEmptyString);
    }
    if (dispose) delete clip;
}

bool ZtUtilToolChangedCallback(ZtStack* stack, void*)
{
    stack->NotifyAttachments(kToolChangedCode);
    return true;
}

bool ZtEngineChooseTool(ZtExecContext& context, ZtStringRef name, uint32_t index)
{
    g_previousTool = g_tool;

    if (index == 0) {
        // The first tool whose name begins with the same three characters, compared exactly.
        index = kZtToolCount;
        if (name != nullptr && ZtStringGetLength(name) >= 3) {
            for (uint32_t tool = 0; tool < kZtToolCount && index == kZtToolCount; ++tool) {
                const char* tool_name = kZtToolNames[tool];
                bool same = true;
                for (uint32_t i = 0; i < 3 && same; ++i)
                    same = ZtStringGetCharAtIndex(name, i) == ZtChar(uint8_t(tool_name[i]));
                if (same) index = tool;
            }
        }
    }
    // An index from the caller is checked too: it selects the tool's name below.
    if (index >= kZtToolCount) {
        context.Throw(kErrorBadTool);
        return false;
    }
    if (index == g_tool) return true;

    if (g_editedImage != nullptr) g_editedImage->EndPaintEdit();
    if (g_undoList != nullptr) g_undoList->FreeAll();
    g_tool = index;
    if (index != kZtToolPointer && g_selection != nullptr) g_selection->Clear(true);
    if (index != kZtToolSelect && g_selectionImage != nullptr) g_selectionImage->EndSelection();
    g_editedImage = nullptr;

    if (g_focusedObject != nullptr) {
        ZtStack* stack = g_focusedObject->GetStack();
        if (stack != nullptr && stack->GetTool(g_focusedObject) != kZtToolBrowse) stack->KeyboardUnfocus();
    }
    ZtObject* object = context.GetObject();
    ZtStack* object_stack = object != nullptr ? object->GetStack() : nullptr;
    if (object_stack != nullptr) object_stack->ResetCursor(true);

    if (g_openStacks != nullptr) {
        if (index == kZtToolBrowse) g_openStacks->RestartIdle();
        ZtStack* top = g_openStacks->GetTopStack();
        if (top != nullptr) top->UpdateMenubar();
        // By position: a stack told of the change may close meanwhile.
        for (uint32_t i = 0; ZtStack* stack = g_openStacks->GetStackAt(i); ++i)
            stack->OnToolChanged(index);
    }
    for (ZtPlayer* player = g_players; player != nullptr; player = player->GetNextPlayer())
        player->OnToolChanged(index);
    if (g_dispatcher != nullptr) g_dispatcher->VisitStacks(ZtUtilToolChangedCallback, nullptr);

    if (object != nullptr) {
        ZtStringRef tool_name;
        if (ZtStringCreateWithCString(kZtToolNames[index], tool_name)) {
            SendWithText(object, g_nameNewTool, tool_name);
            ZtValueRelease(tool_name);
        }
    }
    return true;
}
