// Colour texts: numbers, palette entries, hexadecimal forms and names.

#include "engine/core/colour.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/colour_names_table.h"
#include "engine/core/number_reader.h"
#include "engine/core/screen.h"

namespace {

// Both tables run from light to dark, so palette number 1 is white and each digit step darkens one
// component.
const uint8_t kCubeLevels[6] = {255, 204, 153, 102, 51, 0};
// Multiples of 17 that are not cube levels, so no ramp entry repeats a cube colour.
const uint8_t kRampLevels[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};

// The string's native text; characters without a native form become '?'.
bool NativeText(ZtStringRef string, std::string& r_text)
{
    uint32_t length = ZtStringGetLength(string);
    try {
        r_text.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ZtStringGetNativeChars(string, ZtRangeMake(0, length), reinterpret_cast<ZtNativeChar*>(r_text.data()));
    return true;
}

// Takes lower-case digits only; LookupNamedColor lowers its text before the digits get here.
// Anything else gives -1.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A component of `digits` hexadecimal digits widened to 16 bits by repeating its bit pattern from
// the top: one digit f gives ffff, the three digits 123 give 1231.
bool ReadComponent(const char* text, int digits, uint16_t& r_component)
{
    uint32_t value = 0;
    for (int i = 0; i < digits; i++) {
        int digit = HexValue(text[i]);
        if (digit < 0) return false;
        value = value << 4 | uint32_t(digit);
    }
    const int bits = 4 * digits;
    uint32_t widened = 0;
    // The first copy sits at the top of the 16 bits and each next one a pattern lower; a negative
    // shift keeps just the part that still fits. Two digits 80 use shifts 8 and 0 and give 8080.
    for (int shift = 16 - bits; shift > -bits; shift -= bits)
        widened |= shift >= 0 ? value << shift : value >> -shift;
    r_component = uint16_t(widened);
    return true;
}

// Caseless comparison of the lowered `key` with a table name, as the table is sorted.
int CompareName(const std::string& key, const char* name)
{
    // The end of `key` reads as 0, so a shorter name sorts before a longer one it begins. The loop
    // cannot pass the terminator of `name`, since a 0 there returns either way.
    for (size_t i = 0;; i++) {
        unsigned char a = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
        unsigned char b = static_cast<unsigned char>(name[i]);
        if (b >= 'A' && b <= 'Z') b = b - 'A' + 'a';
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
}

} // namespace

ZtColor ZtColorPaletteEntry(int32_t number)
{
    if (number < 1) number = 1;
    if (number > 256) number = 256;
    uint32_t index = uint32_t(number - 1);
    // Three base-6 digits select the levels: number 44 has index 43, digits 1, 1, 1, and gives
    // 204, 204, 204. Index 215 would be the cube's black, hence the bound.
    if (index < 215)
        return ZtColorFromBytes(kCubeLevels[index / 36], kCubeLevels[index / 6 % 6], kCubeLevels[index % 6]);
    // Must come before the ramps: index 255 would compute as ramp 4 and fall into the gray case.
    if (index == 255) return ZtColorFromBytes(0, 0, 0);
    uint32_t ramp = (index - 215) / 10;
    uint8_t level = kRampLevels[(index - 215) % 10];
    switch (ramp) {
    case 0:
        return ZtColorFromBytes(level, 0, 0);
    case 1:
        return ZtColorFromBytes(0, level, 0);
    case 2:
        return ZtColorFromBytes(0, 0, level);
    default:
        return ZtColorFromBytes(level, level, level);
    }
}

// Any name held in `x_name` is released first. It is set again only when the text was matched as a
// name or "#" form; numbers leave it null. On failure `r_colour` keeps its value.
bool ZtScreen::ParseColorWithName(ZtStringRef text, ZtColor& r_colour, ZtStringRef* x_name)
{
    if (x_name != nullptr && *x_name != nullptr) {
        ZtValueRelease(*x_name);
        *x_name = nullptr;
    }
    std::string native;
    if (!NativeText(text, native)) return false;

    ZtCharSpan cursor = ZtCharSpanMake(native.data(), uint32_t(native.size()));
    bool done;
    int16_t first = int16_t(ZtUtilParseLong(cursor, ',', done, false, false));
    // Text that does not start with a number is tried as a name; once a number was read there is
    // no such fallback.
    if (!done) {
        if (!LookupNamedColor(text, r_colour)) return false;
        if (x_name != nullptr) *x_name = ZtRetain(text);
        return true;
    }
    if (cursor.length == 0) {
        r_colour = ZtColorPaletteEntry(first);
        return true;
    }
    int16_t second = int16_t(ZtUtilParseLong(cursor, ',', done, false, false));
    if (!done) return false;
    int16_t third = int16_t(ZtUtilParseLong(cursor, ',', done, false, false));
    if (!done || cursor.length != 0) return false;
    // 128 becomes 32896, the same component that the hexadecimal digits 80 give.
    r_colour = ZtColor{uint16_t(first * 257), uint16_t(second * 257), uint16_t(third * 257)};
    return true;
}

bool ZtScreen::ParseColor(ZtStringRef text, ZtColor& r_colour)
{
    return ParseColorWithName(text, r_colour, nullptr);
}

bool ZtScreen::LookupNamedColor(ZtStringRef text, ZtColor& r_colour)
{
    std::string native;
    if (!NativeText(text, native)) return false;
    for (char& c : native)
        c = ZtUtilToLower(c);

    if (!native.empty() && native[0] == '#') {
        size_t length = native.size();
        // One "#" plus three components of one to four digits each; length 10 gives three digits
        // per component.
        if (length != 4 && length != 7 && length != 10 && length != 13) return false;
        int digits = int(length - 1) / 3;
        // Filled aside, so a bad digit in a later component leaves `r_colour` untouched.
        ZtColor colour;
        if (!ReadComponent(&native[1], digits, colour.red) ||
            !ReadComponent(&native[1 + digits], digits, colour.green) ||
            !ReadComponent(&native[1 + 2 * digits], digits, colour.blue))
            return false;
        r_colour = colour;
        return true;
    }

    // White space is dropped inside the name too: "Light Blue" is looked up as "lightblue".
    std::string key;
    for (char c : native)
        if (!(c == ' ' || (c >= '\t' && c <= '\r'))) key += c;
    // Binary search over the half-open range from `low` to `high`; it relies on the table being
    // sorted in the order CompareName defines.
    uint32_t low = 0, high = kZtColourNameCount;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        int order = CompareName(key, kZtColourNames[middle].name);
        if (order == 0) {
            const ZtColourNameRow& row = kZtColourNames[middle];
            r_colour = ZtColorFromBytes(row.red, row.green, row.blue);
            return true;
        }
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return false;
}

// Names come in table order, separated by line feeds with none after the last.
bool ZtScreen::ListColorNames(ZtStringRef& r_text)
{
    std::string text;
    try {
        for (uint32_t i = 0; i < kZtColourNameCount; i++) {
            if (i > 0) text += '\n';
            text += kZtColourNames[i].name;
        }
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    return ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                         uint32_t(text.size()), r_text);
}
