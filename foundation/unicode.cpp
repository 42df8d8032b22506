// Per-character Unicode services: properties by property number, code point mappings and string
// properties, surrogate arithmetic, fixed predicates, the grapheme cluster rule, the line-breaking
// tables of the field text engine and the legacy single-byte sets.

#include <algorithm>
#include <cstring>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_unicode.h"

namespace {

// ---- Property numbers.

constexpr uint32_t kBinaryCount = 57;
// Numbers 57 to 78 are the integer-valued ICU properties, counted from UCHAR_INT_START; the
// general category mask and the table below are handled apart from them.
constexpr uint32_t kEnumeratedLimit = 79;

// Properties 80-94 in order: the ICU property of each.
constexpr UProperty kHighProperties[] = {
    UCHAR_NUMERIC_VALUE,
    UCHAR_BIDI_MIRRORING_GLYPH,
    UCHAR_SIMPLE_CASE_FOLDING,
    UCHAR_SIMPLE_LOWERCASE_MAPPING,
    UCHAR_SIMPLE_TITLECASE_MAPPING,
    UCHAR_SIMPLE_UPPERCASE_MAPPING,
    UCHAR_BIDI_PAIRED_BRACKET,
    UCHAR_AGE,
    UCHAR_CASE_FOLDING,
    UCHAR_ISO_COMMENT,
    UCHAR_LOWERCASE_MAPPING,
    UCHAR_NAME,
    UCHAR_TITLECASE_MAPPING,
    UCHAR_UNICODE_1_NAME,
    UCHAR_UPPERCASE_MAPPING,
};

bool IsValidCodepoint(ZtCodepoint codepoint)
{
    // Only the upper limit is tested, so lone surrogates such as 0xD800 pass and are looked up
    // like other code points.
    return codepoint <= 0x10FFFF;
}

// The ICU property of a property number, or UCHAR_INVALID_CODE.
UProperty IcuProperty(uint32_t property)
{
    // The tests run in rising order and each later one relies on the earlier ones having failed.
    // Property 57 becomes UCHAR_INT_START + 0, which is UCHAR_BIDI_CLASS, and 62 becomes
    // UCHAR_INT_START + 5, UCHAR_GENERAL_CATEGORY.
    if (property < kBinaryCount) return UProperty(UCHAR_BINARY_START + property);
    if (property < kEnumeratedLimit) return UProperty(UCHAR_INT_START + (property - kBinaryCount));
    // The mask needs its own test ahead of the table lookup, because it lies outside the
    // enumerated block and has no entry in kHighProperties.
    if (property == kZtUnicodePropertyGeneralCategoryMask) return UCHAR_GENERAL_CATEGORY_MASK;
    // The order of kHighProperties is part of the numbering: moving or dropping an entry would
    // silently change what every later number means.
    if (property < kZtUnicodePropertyCount) return kHighProperties[property - kZtUnicodePropertyNumericValue];
    return UCHAR_INVALID_CODE;
}

// The layer's one buffer for string properties: the longest character name (255 characters) and its
// terminating zero.
ZtChar s_string_property[257];

// Texts of a kind-7 property request, one block replaced by the next request.
ZtChar* s_text_values = nullptr;

// ---- Range tables.

// Combining ranges: start in the low 24 bits, count in the top 8.
#define ZT_RANGE(first, last) (uint32_t(first) | (uint32_t((last) - (first) + 1) << 24))
// ZtUnicodeIsCombining does a binary search here, so ranges must stay sorted by start and must not
// overlap. The count has eight bits, which limits one range to 255 characters. The first entry
// covers 0x0300 to 0x034E, 79 characters, and is stored as 0x4F000300.
constexpr uint32_t kCombiningRanges[] = {
    ZT_RANGE(0x0300, 0x034E),   ZT_RANGE(0x0350, 0x036F),   ZT_RANGE(0x0483, 0x0486),
    ZT_RANGE(0x0591, 0x05BD),   ZT_RANGE(0x05BF, 0x05BF),   ZT_RANGE(0x05C1, 0x05C2),
    ZT_RANGE(0x05C4, 0x05C5),   ZT_RANGE(0x05C7, 0x05C7),   ZT_RANGE(0x0610, 0x0615),
    ZT_RANGE(0x064B, 0x065E),   ZT_RANGE(0x0670, 0x0670),   ZT_RANGE(0x06D6, 0x06DC),
    ZT_RANGE(0x06DF, 0x06E4),   ZT_RANGE(0x06E7, 0x06E8),   ZT_RANGE(0x06EA, 0x06ED),
    ZT_RANGE(0x0711, 0x0711),   ZT_RANGE(0x0730, 0x074A),   ZT_RANGE(0x07EB, 0x07F3),
    ZT_RANGE(0x093C, 0x093C),   ZT_RANGE(0x094D, 0x094D),   ZT_RANGE(0x0951, 0x0954),
    ZT_RANGE(0x09BC, 0x09BC),   ZT_RANGE(0x09CD, 0x09CD),   ZT_RANGE(0x0A3C, 0x0A3C),
    ZT_RANGE(0x0A4D, 0x0A4D),   ZT_RANGE(0x0ABC, 0x0ABC),   ZT_RANGE(0x0ACD, 0x0ACD),
    ZT_RANGE(0x0B3C, 0x0B3C),   ZT_RANGE(0x0B4D, 0x0B4D),   ZT_RANGE(0x0BCD, 0x0BCD),
    ZT_RANGE(0x0C4D, 0x0C4D),   ZT_RANGE(0x0C55, 0x0C56),   ZT_RANGE(0x0CBC, 0x0CBC),
    ZT_RANGE(0x0CCD, 0x0CCD),   ZT_RANGE(0x0D4D, 0x0D4D),   ZT_RANGE(0x0DCA, 0x0DCA),
    ZT_RANGE(0x0E38, 0x0E3A),   ZT_RANGE(0x0E48, 0x0E4B),   ZT_RANGE(0x0EB8, 0x0EB9),
    ZT_RANGE(0x0EC8, 0x0ECB),   ZT_RANGE(0x0F18, 0x0F19),   ZT_RANGE(0x0F35, 0x0F35),
    ZT_RANGE(0x0F37, 0x0F37),   ZT_RANGE(0x0F39, 0x0F39),   ZT_RANGE(0x0F71, 0x0F72),
    ZT_RANGE(0x0F74, 0x0F74),   ZT_RANGE(0x0F7A, 0x0F7D),   ZT_RANGE(0x0F80, 0x0F80),
    ZT_RANGE(0x0F82, 0x0F84),   ZT_RANGE(0x0F86, 0x0F87),   ZT_RANGE(0x0FC6, 0x0FC6),
    ZT_RANGE(0x1037, 0x1037),   ZT_RANGE(0x1039, 0x1039),   ZT_RANGE(0x135F, 0x135F),
    ZT_RANGE(0x1714, 0x1714),   ZT_RANGE(0x1734, 0x1734),   ZT_RANGE(0x17D2, 0x17D2),
    ZT_RANGE(0x17DD, 0x17DD),   ZT_RANGE(0x18A9, 0x18A9),   ZT_RANGE(0x1939, 0x193B),
    ZT_RANGE(0x1A17, 0x1A18),   ZT_RANGE(0x1B34, 0x1B34),   ZT_RANGE(0x1B44, 0x1B44),
    ZT_RANGE(0x1B6B, 0x1B73),   ZT_RANGE(0x1DC0, 0x1DCA),   ZT_RANGE(0x1DFE, 0x1DFF),
    ZT_RANGE(0x20D0, 0x20DC),   ZT_RANGE(0x20E1, 0x20E1),   ZT_RANGE(0x20E5, 0x20EF),
    ZT_RANGE(0x302A, 0x302F),   ZT_RANGE(0x3099, 0x309A),   ZT_RANGE(0xA806, 0xA806),
    ZT_RANGE(0xFB1E, 0xFB1E),   ZT_RANGE(0xFE20, 0xFE23),   ZT_RANGE(0x10A0D, 0x10A0D),
    ZT_RANGE(0x10A0F, 0x10A0F), ZT_RANGE(0x10A38, 0x10A3A), ZT_RANGE(0x10A3F, 0x10A3F),
    ZT_RANGE(0x1D165, 0x1D169), ZT_RANGE(0x1D16D, 0x1D172), ZT_RANGE(0x1D17B, 0x1D182),
    ZT_RANGE(0x1D185, 0x1D18B), ZT_RANGE(0x1D1AA, 0x1D1AD), ZT_RANGE(0x1D242, 0x1D244),
};
#undef ZT_RANGE
// Catches an entry lost or added by accident; it does not check the order, which the search
// depends on just as much.
static_assert(std::size(kCombiningRanges) == 84);

// An inclusive range of 16-bit code points.
struct Span
{
    // Sixteen bits are enough because InSpans turns away anything above 0xFFFF before it searches.
    uint16_t first;
    uint16_t last;
};

// Sorted and without overlaps, as InSpans requires. The gaps carry meaning: small kana such as
// 0x3041 and 0x3043 are left out between their full-size neighbours, and
// ZtUnicodeGetLineBreakClass reports those as class 1 instead. Joining neighbouring spans would
// change the answer for them.
constexpr Span kLineBreakingScripts[] = {
    {0x0E01, 0x0E3A}, {0x0E40, 0x0E4E}, {0x0E81, 0x0E82}, {0x0E84, 0x0E84}, {0x0E87, 0x0E88},
    {0x0E8A, 0x0E8A}, {0x0E8D, 0x0E8D}, {0x0E94, 0x0E97}, {0x0E99, 0x0E9F}, {0x0EA1, 0x0EA3},
    {0x0EA5, 0x0EA5}, {0x0EA7, 0x0EA7}, {0x0EAA, 0x0EAB}, {0x0EAD, 0x0EB9}, {0x0EBB, 0x0EBD},
    {0x0EC0, 0x0EC4}, {0x0EC6, 0x0EC6}, {0x0EC8, 0x0ECD}, {0x0EDC, 0x0EDD}, {0x1000, 0x1021},
    {0x1023, 0x1027}, {0x1029, 0x102A}, {0x102C, 0x1032}, {0x1036, 0x1039}, {0x1050, 0x1059},
    {0x1100, 0x1159}, {0x115F, 0x11A2}, {0x11A8, 0x11F9}, {0x1780, 0x17D3}, {0x17D7, 0x17D7},
    {0x17DC, 0x17DD}, {0x1950, 0x196D}, {0x1970, 0x1974}, {0x1980, 0x19A9}, {0x19B0, 0x19C9},
    {0x19DE, 0x19DF}, {0x2E80, 0x2E99}, {0x2E9B, 0x2EF3}, {0x2F00, 0x2FD5}, {0x2FF0, 0x2FFB},
    {0x3000, 0x3000}, {0x3003, 0x3004}, {0x3006, 0x3007}, {0x3012, 0x3013}, {0x3020, 0x3029},
    {0x3030, 0x303A}, {0x303D, 0x303F}, {0x3042, 0x3042}, {0x3044, 0x3044}, {0x3046, 0x3046},
    {0x3048, 0x3048}, {0x304A, 0x3062}, {0x3064, 0x3082}, {0x3084, 0x3084}, {0x3086, 0x3086},
    {0x3088, 0x308D}, {0x308F, 0x3094}, {0x309F, 0x309F}, {0x30A2, 0x30A2}, {0x30A4, 0x30A4},
    {0x30A6, 0x30A6}, {0x30A8, 0x30A8}, {0x30AA, 0x30C2}, {0x30C4, 0x30E2}, {0x30E4, 0x30E4},
    {0x30E6, 0x30E6}, {0x30E8, 0x30ED}, {0x30EF, 0x30F4}, {0x30F7, 0x30FA}, {0x30FF, 0x30FF},
    {0x3105, 0x312C}, {0x3131, 0x318E}, {0x3190, 0x31B7}, {0x31C0, 0x31CF}, {0x3200, 0x321E},
    {0x3220, 0x3243}, {0x3250, 0x32FE}, {0x3300, 0x4DB5}, {0x4E00, 0x9FBB}, {0xA000, 0xA014},
    {0xA016, 0xA48C}, {0xA490, 0xA4C6}, {0xAC00, 0xD7A3}, {0xF900, 0xFA2D}, {0xFA30, 0xFA6A},
    {0xFA70, 0xFAD9}, {0xFE30, 0xFE34}, {0xFE45, 0xFE46}, {0xFE49, 0xFE4F}, {0xFE51, 0xFE51},
    {0xFE58, 0xFE58}, {0xFE5F, 0xFE66}, {0xFE68, 0xFE68}, {0xFE6B, 0xFE6B}, {0xFF02, 0xFF03},
    {0xFF06, 0xFF07}, {0xFF0A, 0xFF0B}, {0xFF0D, 0xFF0D}, {0xFF0F, 0xFF19}, {0xFF1C, 0xFF1E},
    {0xFF20, 0xFF3A}, {0xFF3C, 0xFF3C}, {0xFF3E, 0xFF5A}, {0xFF5C, 0xFF5C}, {0xFF5E, 0xFF5E},
    {0xFFE2, 0xFFE4},
};
static_assert(std::size(kLineBreakingScripts) == 106);

// Characters that allow no break on either side (line-break class 3).
constexpr Span kLineBreakGlue[] = {
    {0x00A0, 0x00A0}, {0x034F, 0x034F}, {0x035C, 0x0362}, {0x0F08, 0x0F08},
    {0x0F0C, 0x0F0C}, {0x0F12, 0x0F12}, {0x180E, 0x180E}, {0x2007, 0x2007},
    {0x2011, 0x2011}, {0x202F, 0x202F}, {0x2060, 0x2060}, {0xFEFF, 0xFEFF},
};

// Opening brackets and quotation marks, after which no break may come (class 2).
constexpr Span kLineBreakOpening[] = {
    {0x0022, 0x0022}, {0x0027, 0x0028}, {0x005B, 0x005B}, {0x007B, 0x007B}, {0x00AB, 0x00AB},
    {0x00BB, 0x00BB}, {0x0F3A, 0x0F3A}, {0x0F3C, 0x0F3C}, {0x169B, 0x169B}, {0x2018, 0x201F},
    {0x2039, 0x203A}, {0x2045, 0x2045}, {0x207D, 0x207D}, {0x208D, 0x208D}, {0x2329, 0x2329},
    {0x275B, 0x275E}, {0x2768, 0x2768}, {0x276A, 0x276A}, {0x276C, 0x276C}, {0x276E, 0x276E},
    {0x2770, 0x2770}, {0x2772, 0x2772}, {0x2774, 0x2774}, {0x27C5, 0x27C5}, {0x27E6, 0x27E6},
    {0x27E8, 0x27E8}, {0x27EA, 0x27EA}, {0x2983, 0x2983}, {0x2985, 0x2985}, {0x2987, 0x2987},
    {0x2989, 0x2989}, {0x298B, 0x298B}, {0x298D, 0x298D}, {0x298F, 0x298F}, {0x2991, 0x2991},
    {0x2993, 0x2993}, {0x2995, 0x2995}, {0x2997, 0x2997}, {0x29D8, 0x29D8}, {0x29DA, 0x29DA},
    {0x29FC, 0x29FC}, {0x2E00, 0x2E0D}, {0x2E1C, 0x2E1D}, {0x3008, 0x3008}, {0x300A, 0x300A},
    {0x300C, 0x300C}, {0x300E, 0x300E}, {0x3010, 0x3010}, {0x3014, 0x3014}, {0x3016, 0x3016},
    {0x3018, 0x3018}, {0x301A, 0x301A}, {0x301D, 0x301D}, {0xFD3E, 0xFD3E}, {0xFE17, 0xFE17},
    {0xFE35, 0xFE35}, {0xFE37, 0xFE37}, {0xFE39, 0xFE39}, {0xFE3B, 0xFE3B}, {0xFE3D, 0xFE3D},
    {0xFE3F, 0xFE3F}, {0xFE41, 0xFE41}, {0xFE43, 0xFE43}, {0xFE47, 0xFE47}, {0xFE59, 0xFE59},
    {0xFE5B, 0xFE5B}, {0xFE5D, 0xFE5D}, {0xFF08, 0xFF08}, {0xFF3B, 0xFF3B}, {0xFF5B, 0xFF5B},
    {0xFF5F, 0xFF5F}, {0xFF62, 0xFF62},
};

// Binary search for the last span that starts at or before the code point, followed by a check of
// that span's end. In kLineBreakingScripts, 0x0E3B stops at the span starting at 0x0E40, so the
// one before it, 0x0E01 to 0x0E3A, is tested and the result is false.
template <size_t N> bool InSpans(const Span (&spans)[N], ZtCodepoint codepoint)
{
    if (codepoint > 0xFFFF) return false;
    const Span* end = spans + N;
    const Span* found = std::upper_bound(spans, end, codepoint,
                                         [](ZtCodepoint c, const Span& span) { return c < span.first; });
    // When the search stops at the first span, the code point lies before the whole table and
    // there is no previous span to read; this test must come before found[-1].
    return found != spans && codepoint <= found[-1].last;
}

// ---- Legacy sets. Entries hold the code point in the low 24 bits and the byte in the top 8, sorted
// by code point.

#define ZT_ENTRY(codepoint, byte) (uint32_t(codepoint) | (uint32_t(byte) << 24))
// Holds the characters of the 0x80 to 0x9F byte block. Bytes from 0xA0 up equal their code points
// in this set, and ZtUnicodeComposeWindows1252 deals with them without the table. The bytes are
// out of order because the sort key is the code point.
constexpr uint32_t kWindows1252Entries[] = {
    ZT_ENTRY(0x0152, 0x8C), ZT_ENTRY(0x0153, 0x9C), ZT_ENTRY(0x0160, 0x8A), ZT_ENTRY(0x0161, 0x9A),
    ZT_ENTRY(0x0178, 0x9F), ZT_ENTRY(0x017D, 0x8E), ZT_ENTRY(0x017E, 0x9E), ZT_ENTRY(0x0192, 0x83),
    ZT_ENTRY(0x02C6, 0x88), ZT_ENTRY(0x02DC, 0x98), ZT_ENTRY(0x2013, 0x96), ZT_ENTRY(0x2014, 0x97),
    ZT_ENTRY(0x2018, 0x91), ZT_ENTRY(0x2019, 0x92), ZT_ENTRY(0x201A, 0x82), ZT_ENTRY(0x201C, 0x93),
    ZT_ENTRY(0x201D, 0x94), ZT_ENTRY(0x201E, 0x84), ZT_ENTRY(0x2020, 0x86), ZT_ENTRY(0x2021, 0x87),
    ZT_ENTRY(0x2022, 0x95), ZT_ENTRY(0x2026, 0x85), ZT_ENTRY(0x2030, 0x89), ZT_ENTRY(0x2039, 0x8B),
    ZT_ENTRY(0x203A, 0x9B), ZT_ENTRY(0x20AC, 0x80), ZT_ENTRY(0x2122, 0x99),
};
static_assert(std::size(kWindows1252Entries) == 27);

// Sorted by code point for LookupEntry, so characters moved to new bytes come late: 0x0160 is
// stored as byte 0xA6 and the euro sign 0x20AC, the last entry, as 0xA4.
constexpr uint32_t kISO885915Entries[] = {
    ZT_ENTRY(0x00A5, 0xA5), ZT_ENTRY(0x00A7, 0xA7), ZT_ENTRY(0x00A9, 0xA9), ZT_ENTRY(0x00AA, 0xAA),
    ZT_ENTRY(0x00AB, 0xAB), ZT_ENTRY(0x00AC, 0xAC), ZT_ENTRY(0x00AD, 0xAD), ZT_ENTRY(0x00AE, 0xAE),
    ZT_ENTRY(0x00AF, 0xAF), ZT_ENTRY(0x00B0, 0xB0), ZT_ENTRY(0x00B1, 0xB1), ZT_ENTRY(0x00B2, 0xB2),
    ZT_ENTRY(0x00B3, 0xB3), ZT_ENTRY(0x00B5, 0xB5), ZT_ENTRY(0x00B6, 0xB6), ZT_ENTRY(0x00B7, 0xB7),
    ZT_ENTRY(0x00B9, 0xB9), ZT_ENTRY(0x00BA, 0xBA), ZT_ENTRY(0x00BB, 0xBB), ZT_ENTRY(0x0152, 0xBC),
    ZT_ENTRY(0x0153, 0xBD), ZT_ENTRY(0x0160, 0xA6), ZT_ENTRY(0x0161, 0xA8), ZT_ENTRY(0x0178, 0xBE),
    ZT_ENTRY(0x017D, 0xB4), ZT_ENTRY(0x017E, 0xB8), ZT_ENTRY(0x20AC, 0xA4),
};
static_assert(std::size(kISO885915Entries) == 27);
#undef ZT_ENTRY

// Mac OS Roman bytes 0x80-0xFF.
constexpr uint16_t kMacRomanCodepoints[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The Mac OS Roman reverse table, built once from the forward one.
uint32_t s_mac_roman_entries[128];
// Set only after the table has been filled and sorted, since an unsorted table would make the
// binary search in LookupEntry miss entries.
bool s_mac_roman_ready = false;

// Turns the forward table round on the first call and returns the same static array from then on.
// Each entry has the layout of the constant tables, so LookupEntry can serve all three sets.
const uint32_t* MacRomanEntries()
{
    if (!s_mac_roman_ready) {
        // Index i stands for byte 0x80 + i. For i = 0 the code point 0x00C4 is packed with byte
        // 0x80 into 0x800000C4.
        for (uint32_t i = 0; i < 128; i++)
            s_mac_roman_entries[i] = uint32_t(kMacRomanCodepoints[i]) | ((0x80 + i) << 24);
        // The comparison masks off the top byte. Comparing whole entries would order them by byte
        // value, which is the order they already have, and not by code point.
        std::sort(s_mac_roman_entries, s_mac_roman_entries + 128,
                  [](uint32_t a, uint32_t b) { return (a & 0xFFFFFF) < (b & 0xFFFFFF); });
        s_mac_roman_ready = true;
    }
    return s_mac_roman_entries;
}

// Finds the byte of a code point in a table sorted by its low 24 bits. For 0x20AC in the
// Windows-1252 table the entry is 0x800020AC and the byte 0x80. On a miss r_byte keeps its old
// value, so callers must look at the result first.
bool LookupEntry(const uint32_t* entries, size_t count, ZtCodepoint codepoint, ZtNativeChar& r_byte)
{
    const uint32_t* end = entries + count;
    const uint32_t* found = std::lower_bound(
        entries, end, codepoint, [](uint32_t entry, ZtCodepoint c) { return (entry & 0xFFFFFF) < c; });
    // lower_bound gives the first entry not below the code point, which may be a larger one or the
    // end, so an exact match still has to be confirmed.
    if (found == end || (*found & 0xFFFFFF) != codepoint) return false;
    r_byte = ZtNativeChar(*found >> 24);
    return true;
}

// The primary composite of a base character and a combining mark, or a negative value. Every
// precomposed character of the single-byte sets is the canonical composition of its decomposition.
UChar32 ComposePair(ZtCodepoint base, ZtCodepoint mark)
{
    // ICU takes a signed UChar32; checking the range first keeps large unsigned values from
    // turning negative in the casts below.
    if (!IsValidCodepoint(base) || !IsValidCodepoint(mark)) return -1;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return -1;
    return unorm2_composePair(nfc, UChar32(base), UChar32(mark));
}

// Stores the text into the shared buffer, zero-terminated, cut to its capacity.
const ZtChar* SetStringProperty(const UChar* text, int32_t length)
{
    int32_t capacity = int32_t(std::size(s_string_property)) - 1;
    // Cutting leaves one unit free for the terminating zero. The cut works on units and takes no
    // account of surrogate pairs.
    if (length > capacity) length = capacity;
    if (length < 0) length = 0;
    // The copy is skipped for an empty text, which lets callers pass a null pointer together with
    // length 0.
    if (length > 0) std::memcpy(s_string_property, text, size_t(length) * sizeof(ZtChar));
    s_string_property[length] = 0;
    // Callers get the shared buffer itself, so the text holds only until the next string property
    // is requested. ZtUnicodeGetPropertyValues copies it out for that reason.
    return s_string_property;
}

// The shape shared by the three mappers below, so that CaseMappingProperty can do the conversion
// and error handling once. Each mapper returns the mapped length in UTF-16 units.
typedef int32_t (*CaseMapper)(UChar* dest, int32_t capacity, const UChar* src, int32_t length,
                              UErrorCode* status);

int32_t MapLower(UChar* dest, int32_t capacity, const UChar* src, int32_t length, UErrorCode* status)
{
    return u_strToLower(dest, capacity, src, length, "", status);
}

int32_t MapUpper(UChar* dest, int32_t capacity, const UChar* src, int32_t length, UErrorCode* status)
{
    return u_strToUpper(dest, capacity, src, length, "", status);
}

// Full folding may lengthen the text: 0x00DF folds to "ss". The default option leaves out the
// special treatment of the Turkic dotted and dotless i.
int32_t MapFold(UChar* dest, int32_t capacity, const UChar* src, int32_t length, UErrorCode* status)
{
    return u_strFoldCase(dest, capacity, src, length, U_FOLD_CASE_DEFAULT, status);
}

// Writes the code point as UTF-16, runs the mapper on it and leaves the result in the shared
// buffer. These are full mappings, so the result can have more characters than the input: 0x00DF
// through MapUpper gives "SS". A code point without a mapping gives itself back as text.
const ZtChar* CaseMappingProperty(ZtCodepoint codepoint, CaseMapper mapper)
{
    // Two units hold any code point, as a surrogate pair at most. The append macro checks nothing,
    // so the code point must already be validated, which ZtUnicodeGetStringProperty does.
    UChar source[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(source, length, UChar32(codepoint));
    // No full case mapping of one code point is longer than three code points.
    UChar mapped[16];
    UErrorCode status = U_ZERO_ERROR;
    int32_t mapped_length = mapper(mapped, int32_t(std::size(mapped)), source, length, &status);
    // A failed mapping gives null and leaves the shared buffer as it was, unlike NameProperty,
    // which gives an empty text on failure.
    if (U_FAILURE(status)) return nullptr;
    return SetStringProperty(reinterpret_cast<const UChar*>(mapped), mapped_length);
}

// Reads the name into a byte buffer and widens it into the shared one; "A" yields "LATIN CAPITAL
// LETTER A", 22 units. A code point without a name and an ICU error both end as an empty text,
// never as null.
const ZtChar* NameProperty(ZtCodepoint codepoint)
{
    char name[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        u_charName(UChar32(codepoint), U_UNICODE_CHAR_NAME, name, int32_t(sizeof(name)), &status);
    if (U_FAILURE(status)) length = 0;
    // ICU returns the full length even when the name did not fit, so it has to be limited before
    // it is used as an index into name.
    if (length > 255) length = 255;
    // Character names are ASCII: each widens to one unit.
    for (int32_t i = 0; i < length; i++)
        s_string_property[i] = ZtChar(static_cast<unsigned char>(name[i]));
    s_string_property[length] = 0;
    return s_string_property;
}

// The value of an integer-valued property for the kinds 0-3; false when the property has none.
bool IntegerValue(ZtCodepoint codepoint, uint32_t property, int64_t& r_value)
{
    // Binary properties go through ZtUnicodeHasProperty, which also answers false for code points
    // out of range, so they become exactly 0 or 1.
    if (property < kBinaryCount) {
        r_value = ZtUnicodeHasProperty(codepoint, property) ? 1 : 0;
        return true;
    }
    if (property <= kZtUnicodePropertyGeneralCategoryMask) {
        UProperty icu = IcuProperty(property);
        // The category mask is a set of bits, not a number. Going through uint32_t first keeps a
        // set top bit from being extended into a negative value, which the range checks of the
        // caller would refuse.
        r_value = icu == UCHAR_GENERAL_CATEGORY_MASK
                      ? int64_t(uint32_t(u_getIntPropertyValue(UChar32(codepoint), icu)))
                      : int64_t(u_getIntPropertyValue(UChar32(codepoint), icu));
        return true;
    }
    return false;
}

// These numbers have to agree with the cases of ZtUnicodeGetStringProperty. A number added only
// here would pass the check in ZtUnicodeGetPropertyValues and then produce empty texts, because a
// null text is stored there as an empty one.
bool IsStringProperty(uint32_t property)
{
    return property == 88 || property == 90 || property == 91 || property == 93 || property == 94;
}

} // namespace

// ---- Properties.

bool ZtUnicodeHasProperty(ZtCodepoint codepoint, uint32_t property)
{
    // The property limit is tested first, so IcuProperty can only return a binary property here.
    // Other property numbers give false and not an error.
    if (property >= kBinaryCount || !IsValidCodepoint(codepoint)) return false;
    return u_hasBinaryProperty(UChar32(codepoint), IcuProperty(property));
}

// Serves the enumerated properties and the category mask. A property outside that group gives 0,
// which is also a real value of many properties, so the caller has to know that the number is in
// range.
int32_t ZtUnicodeGetPropertyValue(ZtCodepoint codepoint, uint32_t property)
{
    if (property < kBinaryCount || property > kZtUnicodePropertyGeneralCategoryMask) return 0;
    return u_getIntPropertyValue(UChar32(codepoint), IcuProperty(property));
}

// Gives ICU's long name of a value: property 62 with value 1 is "Uppercase_Letter". The text
// belongs to ICU and must not be freed; null means that the property or the value is unknown.
const char* ZtUnicodeGetPropertyValueName(uint32_t property, int32_t value)
{
    UProperty icu = IcuProperty(property);
    if (icu == UCHAR_INVALID_CODE) return nullptr;
    return u_getPropertyValueName(icu, value, U_LONG_PROPERTY_NAME);
}

// The result is a double because some characters stand for fractions: 0x00BD gives 0.5.
double ZtUnicodeGetNumericValue(ZtCodepoint codepoint, uint32_t property)
{
    if (property != kZtUnicodePropertyNumericValue || !IsValidCodepoint(codepoint))
        return kZtUnicodeNoNumericValue;
    return u_getNumericValue(UChar32(codepoint));
}

// One-to-one mappings only; the longer ones come from ZtUnicodeGetStringProperty. Simple
// uppercasing (85) of 0x00DF gives 0x00DF again, while the full mapping (94) gives "SS". A
// character without a mapping returns itself, so kZtUnicodeNoCodepoint means a bad code point or
// an unsupported property.
ZtCodepoint ZtUnicodeGetMappedCodepoint(ZtCodepoint codepoint, uint32_t property)
{
    if (!IsValidCodepoint(codepoint)) return kZtUnicodeNoCodepoint;
    UChar32 c = UChar32(codepoint);
    switch (property) {
    case 81:
        return ZtCodepoint(u_charMirror(c));
    case 82:
        return ZtCodepoint(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    case 83:
        return ZtCodepoint(u_tolower(c));
    case 84:
        return ZtCodepoint(u_totitle(c));
    case 85:
        return ZtCodepoint(u_toupper(c));
    case 86:
        return ZtCodepoint(u_getBidiPairedBracket(c));
    default:
        return kZtUnicodeNoCodepoint;
    }
}

// Null stands for a bad code point, an unsupported property or a failed case mapping, while an
// empty text is a valid answer. The pointer leads into the one shared buffer, so it must be used
// or copied before the next call.
const ZtChar* ZtUnicodeGetStringProperty(ZtCodepoint codepoint, uint32_t property)
{
    if (!IsValidCodepoint(codepoint)) return nullptr;
    switch (property) {
    case 88:
        return CaseMappingProperty(codepoint, MapFold);
    case 90:
        return CaseMappingProperty(codepoint, MapLower);
    case 91:
        return NameProperty(codepoint);
    case 93:
        // ICU keeps no Unicode 1.0 names any more: the value is the empty text.
        return SetStringProperty(nullptr, 0);
    case 94:
        return CaseMappingProperty(codepoint, MapUpper);
    default:
        return nullptr;
    }
}

// Fills one result per UTF-16 unit, not per character: r_values needs room for count elements of
// the type that kind selects, and both units of a surrogate pair receive the same value. On a
// false result from the loop, elements before the failing character have already been written.
bool ZtUnicodeGetPropertyValues(const ZtChar* chars, uint32_t count, uint32_t property,
                                ZtUnicodePropertyResultKind kind, void* r_values)
{
    // Relies on the four integer kinds coming first in the enumeration, with UInt32 as the last of
    // them. Unsuitable pairs of kind and property are refused here, before anything is allocated
    // or written.
    bool integer_kind = kind <= kZtUnicodePropertyResultUInt32;
    if (integer_kind && property > kZtUnicodePropertyGeneralCategoryMask) return false;
    if (kind == kZtUnicodePropertyResultCodepoint && (property < 81 || property > 86)) return false;
    if (kind == kZtUnicodePropertyResultText && !IsStringProperty(property)) return false;
    if (kind > kZtUnicodePropertyResultText) return false;

    // Texts are gathered into one block: no text is longer than a character name and its zero.
    ZtChar* texts = nullptr;
    ZtChar* next_text = nullptr;
    if (kind == kZtUnicodePropertyResultText && count > 0) {
        // Every unit gets the size of the whole shared buffer, 257 units, so no copy below can
        // overrun the block: 10 units of input reserve 2570. Widening count first makes the
        // multiplication run in size_t.
        size_t units = size_t(count) * std::size(s_string_property);
        if (!ZtMemoryAllocateTyped(units * sizeof(ZtChar), texts)) return false;
        next_text = texts;
    }

    uint32_t i = 0;
    while (i < count) {
        UChar32 c;
        uint32_t at = i;
        // Moves i past one character, by one unit or by two for a surrogate pair. An unpaired
        // surrogate is delivered as its own code point.
        U16_NEXT(chars, i, count, c);
        uint32_t units = i - at;
        // Runs once for an ordinary character and twice for a pair, writing the same value at both
        // positions.
        for (uint32_t k = at; k < at + units; k++) {
            switch (kind) {
            case kZtUnicodePropertyResultBoolean:
            case kZtUnicodePropertyResultUInt8:
            case kZtUnicodePropertyResultUInt16:
            case kZtUnicodePropertyResultUInt32: {
                int64_t value = 0;
                if (!IntegerValue(ZtCodepoint(c), property, value)) return ZtMemoryDeallocate(texts), false;
                if (kind == kZtUnicodePropertyResultBoolean) {
                    static_cast<uint8_t*>(r_values)[k] = value != 0;
                } else if (kind == kZtUnicodePropertyResultUInt8) {
                    // A value that does not fit makes the whole request fail instead of being cut.
                    // The category mask of a decimal digit is 1 << 9 = 512: refused for UInt8,
                    // stored as 0x0200 for UInt16.
                    if (value < 0 || value > 0xFF) return ZtMemoryDeallocate(texts), false;
                    static_cast<uint8_t*>(r_values)[k] = uint8_t(value);
                } else if (kind == kZtUnicodePropertyResultUInt16) {
                    if (value < 0 || value > 0xFFFF) return ZtMemoryDeallocate(texts), false;
                    static_cast<uint16_t*>(r_values)[k] = uint16_t(value);
                } else {
                    if (value < 0) return ZtMemoryDeallocate(texts), false;
                    static_cast<uint32_t*>(r_values)[k] = uint32_t(value);
                }
                break;
            }
            case kZtUnicodePropertyResultFloat:
                // A property other than the numeric value is not refused for the floating-point
                // kinds; each element then receives kZtUnicodeNoNumericValue.
                static_cast<float*>(r_values)[k] = float(ZtUnicodeGetNumericValue(ZtCodepoint(c), property));
                break;
            case kZtUnicodePropertyResultDouble:
                static_cast<double*>(r_values)[k] = ZtUnicodeGetNumericValue(ZtCodepoint(c), property);
                break;
            case kZtUnicodePropertyResultCodepoint:
                static_cast<ZtCodepoint*>(r_values)[k] =
                    ZtUnicodeGetMappedCodepoint(ZtCodepoint(c), property);
                break;
            case kZtUnicodePropertyResultText: {
                // The second unit of a pair points to the text already copied for the first, so
                // the block is used up per character and not per unit.
                if (k != at) {
                    static_cast<const ZtChar**>(r_values)[k] = static_cast<const ZtChar**>(r_values)[at];
                    break;
                }
                // The returned text sits in the shared buffer and is overwritten by the next
                // character, so it is copied into the block at once.
                const ZtChar* text = ZtUnicodeGetStringProperty(ZtCodepoint(c), property);
                size_t length = 0;
                if (text != nullptr)
                    while (text[length] != 0)
                        length++;
                if (length > 0) std::memcpy(next_text, text, length * sizeof(ZtChar));
                next_text[length] = 0;
                static_cast<const ZtChar**>(r_values)[k] = next_text;
                // Texts are packed one after another with their zeros; the reserved size is an
                // upper limit, not a fixed slot width.
                next_text += length + 1;
                break;
            }
            }
        }
    }
    // The old block is released only once the new one is complete, so a failed request leaves
    // earlier texts readable. After a successful one, the pointers of the previous text request
    // are dead, even when count was 0.
    if (kind == kZtUnicodePropertyResultText) {
        ZtMemoryDeallocate(s_text_values);
        s_text_values = texts;
    }
    return true;
}

// ---- Surrogates.

ZtCodepoint ZtUnicodeSurrogatesToCodepoint(ZtChar high, ZtChar low)
{
    // Each surrogate carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    // The units are not checked, so the caller must already know that they form a pair.
    return 0x10000 + ((ZtCodepoint(high) & 0x3FF) << 10) + (ZtCodepoint(low) & 0x3FF);
}

// Returns whether two units were written; r_units needs room for both. Below 0x10000 the second
// element is left untouched.
bool ZtUnicodeCodepointToSurrogates(ZtCodepoint codepoint, ZtChar* r_units)
{
    if (codepoint < 0x10000) {
        r_units[0] = ZtChar(codepoint);
        return false;
    }
    r_units[0] = ZtChar(0xD800 + ((codepoint - 0x10000) >> 10));
    // The low ten bits can be taken without subtracting 0x10000, which has none of them set. For
    // 0x1F600 the units are 0xD83D and 0xDE00.
    r_units[1] = ZtChar(0xDC00 + (codepoint & 0x3FF));
    return true;
}

// ---- Fixed tests.

bool ZtUnicodeIsGraphemeClusterBoundary(ZtCodepoint before, ZtCodepoint after)
{
    // The decision rests on the break classes of the two neighbours alone; nothing further back in
    // the text can influence it.
    int32_t a = u_getIntPropertyValue(UChar32(before), UCHAR_GRAPHEME_CLUSTER_BREAK);
    int32_t b = u_getIntPropertyValue(UChar32(after), UCHAR_GRAPHEME_CLUSTER_BREAK);
    // The zero-width joiner has a value of its own in current Unicode data; it extends like any mark.
    if (a == U_GCB_ZWJ) a = U_GCB_EXTEND;
    if (b == U_GCB_ZWJ) b = U_GCB_EXTEND;

    // This test has to precede the one for extending marks: a combining mark after a line feed
    // starts a cluster of its own instead of joining the control.
    auto is_break_control = [](int32_t value) {
        return value == U_GCB_CONTROL || value == U_GCB_CR || value == U_GCB_LF;
    };
    // Line ends and controls stand alone; CR and LF count as two clusters.
    if (is_break_control(a) || is_break_control(b)) return true;

    auto is_hangul = [](int32_t value) {
        return value == U_GCB_L || value == U_GCB_V || value == U_GCB_T || value == U_GCB_LV ||
               value == U_GCB_LVT;
    };
    if (is_hangul(a) && is_hangul(b)) {
        // Syllable parts join only in the order leading, vowel, trailing. 0x1100 before 0x1161 is
        // no boundary, nor is 0xAC00 before 0x11A8. 0xAC01 already has its trailing consonant, so
        // a vowel after it matches none of these lines and falls through to true.
        if (a == U_GCB_L && (b == U_GCB_L || b == U_GCB_V || b == U_GCB_LV || b == U_GCB_LVT)) return false;
        if ((a == U_GCB_LV || a == U_GCB_V) && (b == U_GCB_V || b == U_GCB_T)) return false;
        if ((a == U_GCB_LVT || a == U_GCB_T) && b == U_GCB_T) return false;
    }
    if (a == U_GCB_REGIONAL_INDICATOR && b == U_GCB_REGIONAL_INDICATOR) return false;
    // Marks attach to what comes before them, so "e" and 0x0301 stay together, whereas a prepended
    // character attaches to what follows it.
    if (b == U_GCB_EXTEND || b == U_GCB_SPACING_MARK) return false;
    if (a == U_GCB_PREPEND) return false;
    return true;
}

// Finds the last range starting at or before the code point and compares with its end, start plus
// count. For 0x034F that range is 0x0300 with 79 characters, whose end is 0x034F itself, so the
// result is false.
bool ZtUnicodeIsCombining(ZtCodepoint codepoint)
{
    const uint32_t* begin = kCombiningRanges;
    const uint32_t* end = kCombiningRanges + std::size(kCombiningRanges);
    const uint32_t* found = std::upper_bound(
        begin, end, codepoint, [](ZtCodepoint c, uint32_t entry) { return c < (entry & 0xFFFFFF); });
    if (found == begin) return false;
    uint32_t entry = found[-1];
    return codepoint < (entry & 0xFFFFFF) + (entry >> 24);
}

bool ZtUnicodeIsLineBreakingScript(ZtCodepoint codepoint)
{
    return InSpans(kLineBreakingScripts, codepoint);
}

// Glue and opening punctuation come from the tables above; the characters that may not begin a line
// (controls, combining marks, closing punctuation, "!" and "?", non-starters) from the Line_Break
// property.
uint32_t ZtUnicodeGetLineBreakClass(ZtCodepoint codepoint)
{
    if (codepoint > 0xFFFF) return 0;
    if (InSpans(kLineBreakGlue, codepoint)) return 3;
    if (InSpans(kLineBreakOpening, codepoint)) return 2;
    switch (u_getIntPropertyValue(UChar32(codepoint), UCHAR_LINE_BREAK)) {
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ:
    case U_LB_CLOSE_PUNCTUATION:
    // ICU gives ")" and "]" a class apart from other closing punctuation, and small kana one apart
    // from the plain non-starters, so both need their own case here.
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_NONSTARTER:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
        return 1;
    default:
        return 0;
    }
}

bool ZtUnicodeIsAlphabetic(ZtCodepoint codepoint)
{
    // An ICU constant can serve as a property number here because UCHAR_BINARY_START is 0, so both
    // numberings agree for the binary properties below kBinaryCount. The other tests built on
    // ZtUnicodeHasProperty rely on the same match.
    return ZtUnicodeHasProperty(codepoint, UCHAR_ALPHABETIC);
}

bool ZtUnicodeIsLowercase(ZtCodepoint codepoint)
{
    return ZtUnicodeHasProperty(codepoint, UCHAR_LOWERCASE);
}

bool ZtUnicodeIsUppercase(ZtCodepoint codepoint)
{
    // The property is wider than the category of uppercase letters: the Roman numeral 0x2160
    // counts as uppercase although it is a letter number.
    return ZtUnicodeHasProperty(codepoint, UCHAR_UPPERCASE);
}

bool ZtUnicodeIsTitlecase(ZtCodepoint codepoint)
{
    // Tests the general category, which holds a few combined letters such as 0x01C5, not ordinary
    // capitals.
    return IsValidCodepoint(codepoint) && u_charType(UChar32(codepoint)) == U_TITLECASE_LETTER;
}

bool ZtUnicodeIsWhitespace(ZtCodepoint codepoint)
{
    return ZtUnicodeHasProperty(codepoint, UCHAR_WHITE_SPACE);
}

bool ZtUnicodeIsPunctuation(ZtCodepoint codepoint)
{
    // Covers the punctuation categories only; symbols such as "$" and "+" are not included.
    return IsValidCodepoint(codepoint) && u_ispunct(UChar32(codepoint));
}

bool ZtUnicodeIsDigit(ZtCodepoint codepoint)
{
    // Decimal digits of any script count, such as 0x0663, but not the superscript 0x00B2, even
    // though it has a numeric value.
    return IsValidCodepoint(codepoint) && u_charType(UChar32(codepoint)) == U_DECIMAL_DIGIT_NUMBER;
}

bool ZtUnicodeIsHexDigit(ZtCodepoint codepoint)
{
    return ZtUnicodeHasProperty(codepoint, UCHAR_POSIX_XDIGIT);
}

bool ZtUnicodeIsAlphanumeric(ZtCodepoint codepoint)
{
    return ZtUnicodeHasProperty(codepoint, UCHAR_POSIX_ALNUM);
}

bool ZtUnicodeIsBlank(ZtCodepoint codepoint)
{
    // Space and tab are blank; a line feed is whitespace but not blank.
    return ZtUnicodeHasProperty(codepoint, UCHAR_POSIX_BLANK);
}

bool ZtUnicodeIsControl(ZtCodepoint codepoint)
{
    return IsValidCodepoint(codepoint) && u_charType(UChar32(codepoint)) == U_CONTROL_CHAR;
}

bool ZtUnicodeIsGraphic(ZtCodepoint codepoint)
{
    return ZtUnicodeHasProperty(codepoint, UCHAR_POSIX_GRAPH);
}

bool ZtUnicodeIsPrintable(ZtCodepoint codepoint)
{
    // Differs from the graphic test mainly in the spaces: 0x0020 is printable but not graphic, and
    // a tab, being a control, is neither.
    return ZtUnicodeHasProperty(codepoint, UCHAR_POSIX_PRINT);
}

bool ZtUnicodeIsIdentifierStart(ZtCodepoint codepoint)
{
    return ZtUnicodeHasProperty(codepoint, UCHAR_ID_START);
}

bool ZtUnicodeIsIdentifierPart(ZtCodepoint codepoint)
{
    // Digits and the underscore are accepted here but not by ZtUnicodeIsIdentifierStart.
    return ZtUnicodeHasProperty(codepoint, UCHAR_ID_CONTINUE);
}

// ---- Legacy sets.

bool ZtUnicodeLookupWindows1252(ZtCodepoint codepoint, ZtNativeChar& r_byte)
{
    return LookupEntry(kWindows1252Entries, std::size(kWindows1252Entries), codepoint, r_byte);
}

bool ZtUnicodeLookupMacRoman(ZtCodepoint codepoint, ZtNativeChar& r_byte)
{
    // Only the characters of bytes 0x80 to 0xFF are in this table, so an ASCII code point gives
    // false.
    return LookupEntry(MacRomanEntries(), 128, codepoint, r_byte);
}

bool ZtUnicodeLookupISO885915(ZtCodepoint codepoint, ZtNativeChar& r_byte)
{
    return LookupEntry(kISO885915Entries, std::size(kISO885915Entries), codepoint, r_byte);
}

// Composes first and then looks for a single byte. "e" with 0x0301 becomes 0x00E9 and is returned
// directly as byte 0xE9; "S" with 0x030C becomes 0x0160, which the table turns into 0x8A. False
// means that the pair has no composite or that the set has no byte for it.
bool ZtUnicodeComposeWindows1252(ZtCodepoint base, ZtCodepoint mark, ZtNativeChar& r_byte)
{
    UChar32 composed = ComposePair(base, mark);
    if (composed < 0) return false;
    if (composed >= 0xA0 && composed <= 0xFF) {
        r_byte = ZtNativeChar(composed);
        return true;
    }
    return ZtUnicodeLookupWindows1252(ZtCodepoint(composed), r_byte);
}

bool ZtUnicodeComposeMacRoman(ZtCodepoint base, ZtCodepoint mark, ZtNativeChar& r_byte)
{
    UChar32 composed = ComposePair(base, mark);
    // The sign is tested before the cast, because a negative result would become a huge code
    // point. "e" with 0x0301 gives 0x00E9, byte 0x8E in this set.
    return composed >= 0 && ZtUnicodeLookupMacRoman(ZtCodepoint(composed), r_byte);
}

bool ZtUnicodeComposeISO885915(ZtCodepoint base, ZtCodepoint mark, ZtNativeChar& r_byte)
{
    UChar32 composed = ComposePair(base, mark);
    return composed >= 0 && ZtUnicodeLookupISO885915(ZtCodepoint(composed), r_byte);
}

ZtCodepoint ZtUnicodeWindows1252ToCodepoint(ZtNativeChar byte)
{
    return ZtUnicodeCharMapFromNative(byte);
}

ZtCodepoint ZtUnicodeMacRomanToCodepoint(ZtNativeChar byte)
{
    if (byte < 0x80) return byte;
    // The forward table starts at byte 0x80, hence the offset: byte 0x8E reads index 14, which
    // holds 0x00E9. Lower bytes are ASCII and have returned already.
    return kMacRomanCodepoints[byte - 0x80];
}

bool ZtUnicodeInitialize(void)
{
    // Fetching the normalisers once loads their data, so no comparison pays for it later. A failure
    // here is not fatal: each user asks again and copes.
    UErrorCode status = U_ZERO_ERROR;
    unorm2_getNFCInstance(&status);
    // The result says nothing about the load, since status is dropped; a failure shows up later,
    // when ComposePair returns -1.
    return true;
}
