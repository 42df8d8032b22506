// Tests of the per-character Unicode services: properties by property number, mappings and string
// properties, surrogates, the grapheme cluster rule, the range tables and the legacy single-byte sets.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/include/zt_foundation.h"

namespace {

// Turns null into a visible marker, so a table can tell "no such property" from a property whose
// text is empty. A string cannot be built from a null pointer. The result is a copy, independent
// of what later calls do with the service's buffer.
std::u16string TextOf(const ZtChar* text)
{
    return text == nullptr ? std::u16string(u"<none>") : std::u16string(text);
}

TEST(UnicodeProperties, BinaryEnumeratedAndNumeric)
{
    EXPECT_TRUE(ZtUnicodeHasProperty(0x3000, 31)); // ideographic space is White_Space
    EXPECT_TRUE(ZtUnicodeHasProperty('A', 0));     // Alphabetic
    EXPECT_FALSE(ZtUnicodeHasProperty('1', 0));
    EXPECT_TRUE(ZtUnicodeHasProperty('f', 48));      // POSIX xdigit
    // Property numbers share one range but each belongs to a kind. 57 is valid for the integer
    // query below, yet the binary query answers false for it instead of failing in some other way.
    EXPECT_FALSE(ZtUnicodeHasProperty('A', 57));     // not a binary property number
    EXPECT_FALSE(ZtUnicodeHasProperty(0x110000, 0)); // not a code point

    EXPECT_EQ(ZtUnicodeGetPropertyValue('A', 62), 1);      // General_Category Lu
    EXPECT_EQ(ZtUnicodeGetPropertyValue(0x0301, 59), 230); // Canonical_Combining_Class
    EXPECT_EQ(ZtUnicodeGetPropertyValue(0x05D0, 57), 1);   // Bidi_Class R
    // The mask has the bit whose position is the category's value. Nd is 9, so the result is 512,
    // which no longer fits in a byte; a later test relies on that.
    EXPECT_EQ(ZtUnicodeGetPropertyValue('1', 79), 1 << 9); // General_Category mask of Nd
    EXPECT_EQ(ZtUnicodeGetPropertyValue('A', 31), 0);      // binary numbers have no integer value
    EXPECT_STREQ(ZtUnicodeGetPropertyValueName(62, 1), "Uppercase_Letter");
    // An unknown property number gives null, not an empty name, so the result has to be tested
    // before it is used as text.
    EXPECT_EQ(ZtUnicodeGetPropertyValueName(200, 1), nullptr);

    EXPECT_DOUBLE_EQ(ZtUnicodeGetNumericValue(0x00BD, 80), 0.5);
    // This value stands for "no numeric value". It is returned both for a character that has none
    // and, in the next check, for a digit asked about under a property number that is not numeric.
    EXPECT_DOUBLE_EQ(ZtUnicodeGetNumericValue('A', 80), -123456789.0);
    EXPECT_DOUBLE_EQ(ZtUnicodeGetNumericValue('5', 81), -123456789.0);
}

struct MappingCase
{
    ZtCodepoint codepoint;
    uint32_t property;
    ZtCodepoint expected;
};

TEST(UnicodeProperties, MappedCodepoints)
{
    // These mappings give one code point for one. A character without such a mapping comes back
    // unchanged, as U+0130 does under 82, while 0xFFFFFFFF reports a number that is no mapping
    // property or a value that is no code point. U+01C6 shows that titlecase is separate from
    // uppercase: it maps to U+01C5.
    const MappingCase cases[] = {
        {'(', 81, ')'}, {'A', 82, 'a'},        {0x1E9E, 82, 0xDF},    {0x0130, 82, 0x0130},
        {'A', 83, 'a'}, {0x01C6, 84, 0x01C5},  {'a', 85, 'A'},        {0x10428, 85, 0x10400},
        {'[', 86, ']'}, {'A', 80, 0xFFFFFFFF}, {'A', 87, 0xFFFFFFFF}, {0x110000, 82, 0xFFFFFFFF},
    };
    // The stream keeps its number base, so the message switches back to decimal before it prints
    // the property number.
    for (const MappingCase& c : cases)
        EXPECT_EQ(ZtUnicodeGetMappedCodepoint(c.codepoint, c.property), c.expected)
            << std::hex << c.codepoint << " property " << std::dec << c.property;
}

struct StringPropertyCase
{
    ZtCodepoint codepoint;
    uint32_t property;
    const char16_t* expected;
};

TEST(UnicodeProperties, StringPropertiesShareOneBuffer)
{
    // These are the full mappings, which may grow: U+00DF becomes two letters and U+FB03 three.
    // Property 93 is a string property with nothing to say about 'A', so it gives empty text.
    // Number 82 maps single code points and therefore gives null here.
    const StringPropertyCase cases[] = {
        {'A', 91, u"LATIN CAPITAL LETTER A"},
        {0x00DF, 94, u"SS"},
        {0x00DF, 88, u"ss"},
        {0x0130, 90, u"i\u0307"},
        {0xFB03, 94, u"FFI"},
        {'A', 93, u""},
        {'A', 87, u"<none>"},
        {'A', 89, u"<none>"},
        {'A', 92, u"<none>"},
        {'A', 82, u"<none>"},
    };
    // Each result is copied by TextOf before the next call is made, so the loop does not depend on
    // earlier text surviving in the buffer.
    for (const StringPropertyCase& c : cases)
        EXPECT_EQ(TextOf(ZtUnicodeGetStringProperty(c.codepoint, c.property)), c.expected)
            << std::hex << c.codepoint << " property " << std::dec << c.property;

    // The longest names fit whole.
    const ZtChar* name = ZtUnicodeGetStringProperty(0xFBF9, 91);
    // The fatal check stops the test before a null pointer could reach the string constructor. The
    // name has 83 characters, so the buffer needs room for 84 units with the terminator.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"ARABIC LIGATURE UIGHUR KIRGHIZ YEH WITH HAMZA ABOVE WITH ALEF MAKSURA "
                                    u"ISOLATED FORM");
}

TEST(UnicodeProperties, ValuesOverTextFillBothHalvesOfAPair)
{
    const std::u16string text = u"a\U0001F600b";
    // One slot per UTF-16 unit, not per character. The text has three characters but four units,
    // and the pair's value is written twice so that results can be indexed by unit.
    uint8_t categories[4] = {};
    ASSERT_TRUE(ZtUnicodeGetPropertyValues(text.data(), 4, 62, kZtUnicodePropertyResultUInt8, categories));
    const uint8_t expected[4] = {2, 27, 27, 2}; // Ll, So, So, Ll
    EXPECT_EQ(std::memcmp(categories, expected, 4), 0);

    ZtCodepoint upper[3] = {};
    const std::u16string deseret = u"a\U00010428";
    ASSERT_TRUE(ZtUnicodeGetPropertyValues(deseret.data(), 3, 85, kZtUnicodePropertyResultCodepoint, upper));
    EXPECT_EQ(upper[0], ZtCodepoint('A'));
    // Both slots of the pair get the whole mapped code point, not the two halves of its surrogate
    // form.
    EXPECT_EQ(upper[1], 0x10400u);
    EXPECT_EQ(upper[2], 0x10400u);

    double values[2] = {};
    ASSERT_TRUE(ZtUnicodeGetPropertyValues(u"\u00BD7", 2, 80, kZtUnicodePropertyResultDouble, values));
    EXPECT_DOUBLE_EQ(values[0], 0.5);
    EXPECT_DOUBLE_EQ(values[1], 7.0);

    // Both names are read after the one call, so each pointer must lead to its own text. A single
    // buffer reused for every character would make both read as the name of B.
    const ZtChar* names[2] = {};
    ASSERT_TRUE(ZtUnicodeGetPropertyValues(u"AB", 2, 91, kZtUnicodePropertyResultText, names));
    EXPECT_EQ(TextOf(names[0]), u"LATIN CAPITAL LETTER A");
    EXPECT_EQ(TextOf(names[1]), u"LATIN CAPITAL LETTER B");
}

struct ValuesFitCase
{
    const char16_t* text;
    uint32_t property;
    ZtUnicodePropertyResultKind kind;
    bool succeeds;
};

TEST(UnicodeProperties, ValuesThatDoNotFitTheKindFail)
{
    // In the first row 'a' alone would fit, since its mask is 4, but the digit's 512 exceeds 255,
    // and one value that does not fit fails the whole call. The same text succeeds with 16 bits.
    // The last rows fail on the kind of property, whatever the values.
    const ValuesFitCase cases[] = {
        {u"a1", 79, kZtUnicodePropertyResultUInt8, false}, // the mask of Nd is 512
        {u"a1", 79, kZtUnicodePropertyResultUInt16, true},
        {u"ab", 31, kZtUnicodePropertyResultBoolean, true},
        {u"ab", 91, kZtUnicodePropertyResultUInt32, false}, // a string property has no integers
        {u"ab", 31, kZtUnicodePropertyResultCodepoint, false},
        {u"ab", 85, kZtUnicodePropertyResultText, false},
    };
    for (const ValuesFitCase& c : cases) {
        // Storage for any kind in the table: 32 bytes are ample for two results, even when these
        // are pointers. Only the return value is checked.
        uint32_t values[8] = {};
        uint32_t count = uint32_t(std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(ZtUnicodeGetPropertyValues(c.text, count, c.property, c.kind, values), c.succeeds)
            << "property " << c.property << " kind " << c.kind;
    }
}

TEST(UnicodeSurrogates, RoundTrip)
{
    ZtChar units[2] = {};
    // 0x1F600 less 0x10000 is 0xF600. Its upper bits, 0x3D, are added to 0xD800 and its lower ten,
    // 0x200, to 0xDC00, which gives the two units below.
    EXPECT_TRUE(ZtUnicodeCodepointToSurrogates(0x1F600, units));
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);
    EXPECT_EQ(ZtUnicodeSurrogatesToCodepoint(units[0], units[1]), 0x1F600u);
    EXPECT_TRUE(ZtUnicodeCodepointToSurrogates(0x10FFFF, units));
    EXPECT_EQ(ZtUnicodeSurrogatesToCodepoint(units[0], units[1]), 0x10FFFFu);
    // False means that no pair was needed, not that nothing was written: the code point is stored
    // as the single first unit.
    EXPECT_FALSE(ZtUnicodeCodepointToSurrogates(0xFFFF, units));
    EXPECT_EQ(units[0], 0xFFFF);
}

struct BoundaryCase
{
    ZtCodepoint before;
    ZtCodepoint after;
    bool boundary;
};

TEST(UnicodeGraphemes, ClusterBoundaryRule)
{
    // The rule sees just two neighbours, so it cannot count how many regional indicators came
    // before. Order matters: a mark joins what precedes it but not the letter after it. A Hangul
    // syllable that already has its final consonant, such as U+AC01, takes no further vowel. CR
    // and LF are split here, although the standard Unicode rule keeps them together.
    const BoundaryCase cases[] = {
        {0x000D, 0x000A, true},                            // CR and LF are clusters of their own
        {'a', 0x000A, true},       {0x0001, 0x0301, true}, // a control takes no marks
        {0x1100, 0x1161, false},                           // L V
        {0x1100, 0xAC00, false},                           // L LV
        {0xAC00, 0x11A8, false},                           // LV T
        {0xAC01, 0x1161, true},                            // LVT V
        {0x11A8, 0x1100, true},                            // T L
        {'a', 0x0301, false},      {'a', 0x200D, false},   // extending marks and the joiner
        {'a', 0x0903, false},                              // spacing mark
        {0x0600, 'a', false},                              // prepended
        {0x1F1E6, 0x1F1E7, false},                         // regional indicators
        {'a', 'b', true},          {0x0301, 'a', true},
    };
    for (const BoundaryCase& c : cases)
        EXPECT_EQ(ZtUnicodeIsGraphemeClusterBoundary(c.before, c.after), c.boundary)
            << std::hex << c.before << " " << c.after;
}

struct TableCase
{
    ZtCodepoint codepoint;
    bool combining;
    bool line_breaking_script;
    // In the cases below, 1 appears on closing brackets, '!' and '?', 2 on opening brackets and
    // quotes, 3 on no-break characters, and 0 on the rest.
    uint32_t line_break_class;
};

TEST(UnicodeTables, CombiningLineBreakingAndClasses)
{
    // Many rows sit on either side of a range's edge, where an off-by-one in a table would show:
    // U+034E combines and U+034F does not, U+3041 is outside the line breaking scripts and U+3042
    // inside. Combining and class are separate tables, since U+1D244 combines yet has class 0.
    const TableCase cases[] = {
        {'a', false, false, 0},     {0x0300, true, false, 1},  {0x034E, true, false, 1},
        {0x034F, false, false, 3},  {0x036F, true, false, 1},  {0x1D244, true, false, 0},
        {0x1D245, false, false, 0}, {0x10A0F, true, false, 0}, {0x10A10, false, false, 0},
        {0x0E01, false, true, 0},   {0x3041, false, false, 1}, {0x3042, false, true, 0},
        {0x4E00, false, true, 0},   {0xFFE4, false, true, 0},  {0xFFE5, false, false, 0},
        {0x00A0, false, false, 3},  {0xFEFF, false, false, 3}, {'(', false, false, 2},
        {0x2018, false, false, 2},  {0xFF62, false, false, 2}, {')', false, false, 1},
        {'!', false, false, 1},     {'?', false, false, 1},    {0x0001, false, false, 1},
        {0x0009, false, false, 0},  {',', false, false, 0},    {0x0085, false, false, 0},
    };
    for (const TableCase& c : cases) {
        EXPECT_EQ(ZtUnicodeIsCombining(c.codepoint), c.combining) << std::hex << c.codepoint;
        EXPECT_EQ(ZtUnicodeIsLineBreakingScript(c.codepoint), c.line_breaking_script)
            << std::hex << c.codepoint;
        EXPECT_EQ(ZtUnicodeGetLineBreakClass(c.codepoint), c.line_break_class) << std::hex << c.codepoint;
    }
}

struct PredicateCase
{
    const char* name;
    bool (*test)(ZtCodepoint);
    ZtCodepoint yes;
    ZtCodepoint no;
};

TEST(UnicodePredicates, EachTestsItsProperty)
{
    // The failing characters are near misses: a newline is white space but not blank, U+00BD is
    // numeric but no digit, U+200E is invisible but a format character rather than a control, and
    // a space is printable but not graphic.
    const PredicateCase cases[] = {
        {"alphabetic", ZtUnicodeIsAlphabetic, 0x05D0, '1'},
        {"lowercase", ZtUnicodeIsLowercase, 0x00DF, 'A'},
        {"uppercase", ZtUnicodeIsUppercase, 0x0394, 'a'},
        {"titlecase", ZtUnicodeIsTitlecase, 0x01C5, 0x01C4},
        {"whitespace", ZtUnicodeIsWhitespace, 0x3000, 0x200B},
        {"punctuation", ZtUnicodeIsPunctuation, 0x00BF, '+'},
        {"digit", ZtUnicodeIsDigit, 0x0661, 0x00BD},
        {"hex digit", ZtUnicodeIsHexDigit, 'F', 'G'},
        {"alphanumeric", ZtUnicodeIsAlphanumeric, '7', '_'},
        {"blank", ZtUnicodeIsBlank, '\t', '\n'},
        {"control", ZtUnicodeIsControl, 0x0085, 0x200E},
        {"graphic", ZtUnicodeIsGraphic, '!', ' '},
        {"printable", ZtUnicodeIsPrintable, ' ', 0x0007},
        {"identifier start", ZtUnicodeIsIdentifierStart, 0x4E00, '1'},
        {"identifier part", ZtUnicodeIsIdentifierPart, '1', '-'},
    };
    for (const PredicateCase& c : cases) {
        EXPECT_TRUE(c.test(c.yes)) << c.name;
        EXPECT_FALSE(c.test(c.no)) << c.name;
    }
}

struct LookupCase
{
    bool (*lookup)(ZtCodepoint, ZtNativeChar&);
    ZtCodepoint codepoint;
    // An int, so that -1 lies outside the byte range and cannot be confused with a real result.
    int expected; // -1: not in the table
};

TEST(UnicodeLegacySets, Lookups)
{
    // Not found does not mean that the set lacks the character. U+00E9 is byte 0xE9 in
    // Windows-1252, but its table leaves out characters whose byte equals their code point, so a
    // caller has to deal with those itself. Mac OS Roman places U+00E9 elsewhere, at 0x8E, and
    // therefore lists it.
    const LookupCase cases[] = {
        {ZtUnicodeLookupWindows1252, 0x20AC, 0x80}, {ZtUnicodeLookupWindows1252, 0x2122, 0x99},
        {ZtUnicodeLookupWindows1252, 0x0152, 0x8C}, {ZtUnicodeLookupWindows1252, 0x00E9, -1},
        {ZtUnicodeLookupWindows1252, 0x0081, -1},   {ZtUnicodeLookupMacRoman, 0x00E9, 0x8E},
        {ZtUnicodeLookupMacRoman, 0x2260, 0xAD},    {ZtUnicodeLookupMacRoman, 0x20AC, 0xDB},
        {ZtUnicodeLookupMacRoman, 0x02C7, 0xFF},    {ZtUnicodeLookupMacRoman, 'A', -1},
        {ZtUnicodeLookupISO885915, 0x20AC, 0xA4},   {ZtUnicodeLookupISO885915, 0x0178, 0xBE},
        {ZtUnicodeLookupISO885915, 0x00A5, 0xA5},   {ZtUnicodeLookupISO885915, 0x00A4, -1},
        {ZtUnicodeLookupISO885915, 0x00E9, -1},
    };
    for (const LookupCase& c : cases) {
        ZtNativeChar byte = 0;
        bool found = c.lookup(c.codepoint, byte);
        EXPECT_EQ(found, c.expected >= 0) << std::hex << c.codepoint;
        if (found) {
            // The byte is widened to int for this comparison, so values from 0x80 up match only
            // because ZtNativeChar is unsigned.
            EXPECT_EQ(byte, c.expected) << std::hex << c.codepoint;
        }
    }

    // The Mac OS Roman tables are each other's inverse.
    for (int byte = 0x80; byte <= 0xFF; byte++) {
        // The loop starts at 0x80 because the lookup has no ASCII entries, as 'A' showed above.
        // Its counter is an int, since a byte would wrap after 0xFF and never end the loop.
        ZtNativeChar back = 0;
        ASSERT_TRUE(ZtUnicodeLookupMacRoman(ZtUnicodeMacRomanToCodepoint(ZtNativeChar(byte)), back)) << byte;
        EXPECT_EQ(back, byte);
    }
    EXPECT_EQ(ZtUnicodeWindows1252ToCodepoint(0x80), 0x20ACu);
    // Byte 0x81 has no character assigned and decodes to the code point of the same number. The
    // lookup does not take U+0081 back, so no round trip is tested for Windows-1252.
    EXPECT_EQ(ZtUnicodeWindows1252ToCodepoint(0x81), 0x81u);
    EXPECT_EQ(ZtUnicodeWindows1252ToCodepoint('a'), ZtCodepoint('a'));
    EXPECT_EQ(ZtUnicodeMacRomanToCodepoint(0xD9), 0x0178u);
}

struct ComposeCase
{
    bool (*compose)(ZtCodepoint, ZtCodepoint, ZtNativeChar&);
    ZtCodepoint base;
    ZtCodepoint mark;
    int expected;
};

TEST(UnicodeLegacySets, Compositions)
{
    // A pair is refused when its composed letter is not in the set: S with caron exists in
    // Windows-1252 but not in Mac OS Roman. The Windows composer does give U+00E9, which its
    // lookup leaves out, while the ISO 8859-15 composer refuses it.
    const ComposeCase cases[] = {
        {ZtUnicodeComposeWindows1252, 'e', 0x0301, 0xE9}, {ZtUnicodeComposeWindows1252, 'S', 0x030C, 0x8A},
        {ZtUnicodeComposeWindows1252, 'Y', 0x0308, 0x9F}, {ZtUnicodeComposeWindows1252, 'q', 0x0301, -1},
        {ZtUnicodeComposeWindows1252, 'e', 0x0328, -1},   {ZtUnicodeComposeMacRoman, '=', 0x0338, 0xAD},
        {ZtUnicodeComposeMacRoman, 'e', 0x0301, 0x8E},    {ZtUnicodeComposeMacRoman, 'S', 0x030C, -1},
        {ZtUnicodeComposeISO885915, 'Z', 0x030C, 0xB4},   {ZtUnicodeComposeISO885915, 'e', 0x0301, -1},
    };
    for (const ComposeCase& c : cases) {
        ZtNativeChar byte = 0;
        bool found = c.compose(c.base, c.mark, byte);
        EXPECT_EQ(found, c.expected >= 0) << std::hex << c.base << " " << c.mark;
        if (found) {
            EXPECT_EQ(byte, c.expected);
        }
    }

    // Every character of each set that decomposes into one base and one mark composes, and no other.
    int counts[3] = {};
    // The order here fixes what each index of counts means in the checks at the end.
    bool (*composers[3])(ZtCodepoint, ZtCodepoint, ZtNativeChar&) = {
        ZtUnicodeComposeWindows1252, ZtUnicodeComposeMacRoman, ZtUnicodeComposeISO885915};
    // Tries 560 bases with 112 marks, 62720 pairs for each set. The counts show how many pairs
    // compose, and the table above shows which byte comes out.
    for (ZtCodepoint base = 0x20; base < 0x250; base++)
        for (ZtCodepoint mark = 0x0300; mark < 0x0370; mark++)
            for (int set = 0; set < 3; set++) {
                // Left unset because only the return value is used here.
                ZtNativeChar byte;
                if (composers[set](base, mark, byte)) counts[set]++;
            }
    // 58 is the 53 accented letters of Latin-1 plus S and Z with caron in both cases and capital Y
    // with diaeresis. Those last five are also the whole ISO 8859-15 count.
    EXPECT_EQ(counts[0], 58);
    EXPECT_EQ(counts[1], 53);
    EXPECT_EQ(counts[2], 5);
}

} // namespace
