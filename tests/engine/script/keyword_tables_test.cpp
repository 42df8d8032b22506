// Keyword tables and constants: every table sorted the way the lookup searches it, the words the
// engine looks up by name present with their ids, and the scanner's lookups.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/script/error_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"

namespace {

// Orders like strcmp but folds A to Z, giving a negative, zero or positive result. Only ASCII
// letters are folded; other bytes compare by value.
int CompareCaseless(const char* a, const char* b)
{
    for (;; a++, b++) {
        // Unsigned, so that bytes from 0x80 up, such as the one-character operators in table 8,
        // sort after ASCII and not before it.
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = ca + 32;
        if (cb >= 'A' && cb <= 'Z') cb = cb + 32;
        // Ends at the first difference or at the end of both strings. When one name begins
        // another, its terminating 0 meets a letter and it sorts first, so "sec" comes before
        // "secs".
        if (ca != cb || ca == 0) return int(ca) - int(cb);
    }
}

// Each name must be strictly less than the next, which rules out two rows that differ only in case
// as well as rows out of order. A row out of place could make a search that relies on the order
// miss words that are present.
TEST(KeywordTables, SortedWithTheirRowCounts)
{
    // The position is the table number, so the ninth value, 1209, is the size of table 8. Adding
    // or removing a row in a table means changing its number here. A new table without a number
    // would be expected to have 0 rows.
    const uint16_t expected_counts[kZtKeywordTableCount] = {6,  7, 25, 145, 14, 13, 7,  30, 1209, 7, 6,  9,
                                                            13, 2, 11, 6,   11, 2,  13, 15, 7,    8, 15, 22,
                                                            15, 2, 10, 47,  5,  32, 48, 14, 45,   9};
    for (uint32_t table = 0; table < kZtKeywordTableCount; table++) {
        const ZtKeywordEntry* rows;
        uint16_t count;
        ZtKeywordGetTable(table, rows, count);
        EXPECT_EQ(count, expected_counts[table]) << "table " << table;
        for (uint16_t i = 1; i < count; i++)
            EXPECT_LT(CompareCaseless(rows[i - 1].name, rows[i].name), 0)
                << "table " << table << ": " << rows[i - 1].name << " before " << rows[i].name;
        // Every row is found by its own name.
        for (uint16_t i = 0; i < count; i++) {
            // Set to null for each row, so a failed lookup cannot pass on the previous row's hit.
            const ZtKeywordEntry* found = nullptr;
            EXPECT_TRUE(ZtKeywordLookup(table, reinterpret_cast<const ZtNativeChar*>(rows[i].name),
                                        uint32_t(std::strlen(rows[i].name)), found));
            // Compares addresses, not contents: the lookup must return this very row of the table.
            EXPECT_EQ(found, &rows[i]) << rows[i].name;
        }
    }
    const ZtConstantEntry* constants;
    uint16_t constant_count;
    // The constants live in a list of their own, outside the numbered tables, but keep the same
    // strict caseless order.
    ZtKeywordGetConstants(constants, constant_count);
    EXPECT_EQ(constant_count, 48);
    for (uint16_t i = 1; i < constant_count; i++)
        EXPECT_LT(CompareCaseless(constants[i - 1].name, constants[i].name), 0) << constants[i].name;
}

// A word is tied to its table: "on" has type 3 and id 1 in table 12 but type 4 and id 104 in table
// 3, and "seconds" has id 5 in table 4 but 191 in table 8.
struct Presence
{
    uint32_t table;
    const char* name;
    uint32_t type;
    // Synonyms share an id, so the code behind them cannot tell them apart: "clear" and "delete"
    // are both 26, and "avg", "mean" and "average" are all 6.
    uint16_t id;
};

// Words the engine looks up by name, with the type and id it relies on.
const Presence kLookedUp[] = {
    // Handler and declaration starts.
    {12, "on", 3, 1},
    {12, "command", 3, 1},
    {12, "function", 3, 2},
    {12, "getprop", 3, 3},
    {12, "setprop", 3, 4},
    {12, "before", 3, 5},
    {12, "after", 3, 6},
    {12, "private", 3, 7},
    {12, "global", 29, 45},
    {12, "local", 29, 60},
    {12, "var", 29, 60},
    {12, "variable", 29, 60},
    {12, "constant", 29, 17},
    // Statements sharing a class, the installer's statement and the control words.
    {3, "clear", 4, 26},
    {3, "delete", 4, 26},
    {3, "create", 4, 20},
    {3, "new", 4, 20},
    {3, "dehilite", 4, 126},
    {3, "unhilite", 4, 126},
    {3, "release", 4, 115},
    {3, "stop", 4, 115},
    {3, "_internal", 4, 55},
    {3, "on", 4, 104},
    {3, "private", 4, 104},
    {3, "end", 10, 0},
    {3, "then", 8, 0},
    {3, "else", 9, 0},
    {3, "case", 5, 0},
    {3, "catch", 6, 0},
    {3, "default", 7, 0},
    {3, "finally", 14, 0},
    {3, "try", 4, 121},
    {3, "throw", 4, 118},
    {3, "pass", 4, 72},
    {3, "exit", 4, 38},
    {3, "put", 4, 83},
    {3, "write", 4, 133},
    // Date and time forms.
    {4, "short", 13, 1},
    {4, "abbreviated", 13, 2},
    {4, "long", 13, 3},
    {4, "internet", 13, 4},
    {4, "seconds", 13, 5},
    {4, "dateitems", 13, 6},
    {4, "time", 13, 7},
    {4, "date", 13, 11},
    {4, "english", 13, 1000},
    {4, "system", 13, 2000},
    // Factors: "the", chunk nouns, operators, the statistics functions, delays and modifier keys.
    {8, "the", 12, 0},
    {8, "stack", 13, 41},
    {8, "card", 13, 45},
    {8, "button", 13, 49},
    {8, "field", 13, 59},
    {8, "widget", 13, 58},
    {8, "line", 13, 60},
    {8, "item", 13, 63},
    {8, "char", 13, 67},
    {8, "last", 13, 21},
    {8, "<>", 18, 19},
    {8, "<=", 18, 15},
    {8, ">=", 18, 16},
    {8, "\xAD", 18, 19},
    {8, "\xB2", 18, 15},
    {8, "\xB3", 18, 16},
    {8, "+", 19, 10},
    {8, "-", 19, 11},
    {8, "(", 20, 1},
    {8, ")", 21, 0},
    {8, "not", 17, 2},
    {8, "of", 24, 8},
    {8, "in", 25, 6},
    {8, "into", 23, 7},
    {8, "sum", 15, 215},
    {8, "average", 15, 6},
    {8, "arithmeticmean", 15, 6},
    {8, "mean", 15, 6},
    {8, "avg", 15, 6},
    {8, "averagedeviation", 15, 10},
    {8, "geometricmean", 15, 88},
    {8, "harmonicmean", 15, 91},
    {8, "max", 15, 121},
    {8, "min", 15, 130},
    {8, "median", 15, 125},
    {8, "millisecs", 15, 129},
    {8, "milliseconds", 15, 129},
    {8, "secs", 15, 191},
    {8, "seconds", 15, 191},
    {8, "ticks", 15, 236},
    {8, "shiftkey", 15, 204},
    {8, "commandkey", 15, 41},
    {8, "cmdkey", 15, 41},
    {8, "controlkey", 15, 47},
    {8, "ctrlkey", 15, 47},
    {8, "optionkey", 15, 158},
    {8, "altkey", 15, 158},
    // Global properties whose defaults the engine sets.
    {8, "idlerate", 22, 46},
    {8, "blinkrate", 22, 49},
    {8, "repeatdelay", 22, 52},
    {8, "syncrate", 22, 54},
    {8, "effectrate", 22, 55},
    {8, "tooltipdelay", 22, 366},
    {8, "movespeed", 22, 24},
    {8, "navigationarrows", 22, 64},
    {8, "extendkey", 22, 66},
    {8, "screengamma", 22, 129},
    {8, "recursionlimit", 22, 50},
    {8, "sockettimeoutinterval", 22, 159},
    {8, "grid", 22, 282},
    {8, "gridsize", 22, 283},
    {8, "twelvehourtime", 22, 44},
    {8, "usesystemdate", 22, 19},
    {8, "centurycutoff", 22, 11},
    {8, "convertoctals", 22, 12},
    {8, "numberformat", 22, 17},
    {8, "itemdelimiter", 22, 13},
    {8, "columndelimiter", 22, 14},
    {8, "linedelimiter", 22, 15},
    {8, "rowdelimiter", 22, 16},
    {8, "wholematches", 22, 18},
    {8, "useunicode", 22, 20},
    {8, "casesensitive", 22, 9},
    {8, "stacklimit", 22, 619},
    {8, "randomseed", 22, 160},
    {8, "cursorMovement", 22, 640},
    // Tools and units.
    {29, "browse", 16, 1},
    {29, "pointer", 16, 16},
    {29, "select", 16, 24},
    {29, "tool", 10, 0},
    {30, "codeunit", 0, 4},
    {30, "uint4s", 0, 20},
};

// Pins the numbers that a match in the sorted tables alone would not reveal. A renumbered id would
// still be found by name, but would then stand for something else.
TEST(KeywordTables, WordsTheEngineLooksUp)
{
    for (const Presence& p : kLookedUp) {
        const ZtKeywordEntry* entry = nullptr;
        // Asserted, because the checks below read through entry; a missing word ends the test,
        // while a wrong type or id lets the remaining words be checked.
        ASSERT_TRUE(ZtKeywordLookup(p.table, reinterpret_cast<const ZtNativeChar*>(p.name),
                                    uint32_t(std::strlen(p.name)), entry))
            << "table " << p.table << ": " << p.name;
        EXPECT_EQ(entry->type, p.type) << p.name;
        EXPECT_EQ(entry->id, p.id) << p.name;
    }
}

// Takes 16-bit text so that the cases can hold characters outside ASCII. The caller releases the
// result.
ZtStringRef MakeString(const char16_t* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithWString(reinterpret_cast<const ZtChar*>(text), string));
    return string;
}

struct LookupCase
{
    const char16_t* script;
    uint32_t table;
    // 1 when the word is in the table and 4 when it is not; type and id are ignored for 4.
    uint32_t status;
    uint32_t type;
    uint16_t id;
};

// A quoted word is not a keyword, even with the same letters. The whole word has to match: "abbr"
// is found with the same id as "abbreviated", while "ab" and "abbrx" are not. U+2260 gives the
// same type and id as "<>". U+0410 is a Cyrillic letter that looks like a Latin A and must not be
// taken for one.
TEST(KeywordTables, ScannerLookup)
{
    const LookupCase cases[] = {
        {u"the", 8, 1, 12, 0},     {u"THE", 8, 1, 12, 0},
        {u"tHe", 8, 1, 12, 0},     {u"\"the\"", 8, 4, 0, 0},
        {u"abbr", 4, 1, 13, 2},    {u"ab", 4, 4, 0, 0},
        {u"abbrx", 4, 4, 0, 0},    {u"CURSORMOVEMENT", 8, 1, 22, 640},
        {u"\u2260", 8, 1, 18, 19}, {u"\u2264", 8, 1, 18, 15},
        {u"<>", 8, 1, 18, 19},     {u"h\u00e9llo", 8, 4, 0, 0},
        {u"\u0410bs", 8, 4, 0, 0},
    };
    for (const LookupCase& c : cases) {
        ZtStringRef text = MakeString(c.script);
        ZtScanner scanner(text);
        ZtTokenClass token_class;
        // Lookup works on the current token, so one has to be read first.
        ASSERT_EQ(scanner.Next(token_class), kZtParseStatusNormal);
        const ZtKeywordEntry* entry = nullptr;
        EXPECT_EQ(scanner.Lookup(c.table, entry), c.status);
        // The null check keeps a lookup that failed unexpectedly from crashing the test; the
        // mismatch has already been reported above.
        if (c.status == kZtParseStatusNormal && entry != nullptr) {
            EXPECT_EQ(entry->type, c.type);
            EXPECT_EQ(entry->id, c.id);
        }
        ZtValueRelease(text);
    }
}

TEST(KeywordTables, Skip)
{
    // The two spaces between the words must not matter. "of" has id 8 in the table but is taken
    // with 0, so an id of 0 accepts any id of the right type.
    ZtStringRef text = MakeString(u"of  card\nx");
    ZtScanner scanner(text);
    // The word of the right type is taken.
    EXPECT_EQ(scanner.Skip(8, kZtKeywordTypeOf, 0), kZtParseStatusNormal);
    // A word of the wrong type (or id) is backed up.
    EXPECT_EQ(scanner.Skip(8, kZtKeywordTypeProperty, 0), kZtParseStatusNotFound);
    // The type fits but 41 is the id of "stack", not of "card". Taking "card" with 45 on the next
    // line works only because both failed attempts left it in place.
    EXPECT_EQ(scanner.Skip(8, kZtKeywordTypeChunk, 41), kZtParseStatusNotFound);
    EXPECT_EQ(scanner.Skip(8, kZtKeywordTypeChunk, 45), kZtParseStatusNormal);
    // At the end of the line nothing is consumed.
    EXPECT_EQ(scanner.Skip(8, kZtKeywordTypeOf, 0), kZtParseStatusEndOfLine);
    // Asked twice, since a first call that consumed the line end would let the second one reach
    // "x".
    EXPECT_EQ(scanner.Skip(8, kZtKeywordTypeOf, 0), kZtParseStatusEndOfLine);
    // The line end has to be skipped explicitly before the scanner gives the token on the second
    // line.
    EXPECT_EQ(scanner.SkipEndOfLine(), kZtParseStatusNormal);
    ZtTokenClass token_class;
    EXPECT_EQ(scanner.Next(token_class), kZtParseStatusNormal);
    EXPECT_TRUE(scanner.TokenIs("x"));
    ZtValueRelease(text);
}

TEST(KeywordTables, Constants)
{
    // The length is kept apart from the text because the constant null is a single zero character,
    // which would look empty if it were measured as a C string.
    struct ConstantCase
    {
        const char16_t* script;
        bool found;
        const char* text;
        uint32_t length;
        // For constants without a numeric value this is kZtConstantTextOnly, so "empty" is not
        // mistaken for the number 0.
        double number;
    };
    const ConstantCase cases[] = {
        {u"pi", true, "3.14159265358979323846", 22, 3.141592653589793},
        {u"PI", true, "3.14159265358979323846", 22, 3.141592653589793},
        {u"null", true, "\0", 1, kZtConstantTextOnly},
        {u"empty", true, "", 0, kZtConstantTextOnly},
        {u"crlf", true, "\r\n", 2, kZtConstantTextOnly},
        {u"scrollbarfactor", true, "65535", 5, 65535},
        {u"\"pi\"", false, nullptr, 0, 0},
        {u"p", false, nullptr, 0, 0},
    };
    for (const ConstantCase& c : cases) {
        ZtStringRef text = MakeString(c.script);
        ZtScanner scanner(text);
        ZtTokenClass token_class;
        ASSERT_EQ(scanner.Next(token_class), kZtParseStatusNormal);
        ZtStringRef value = nullptr;
        // The quoted "pi" is a string and "p" only the beginning of a name, so neither is a
        // constant.
        ASSERT_EQ(scanner.LookupConstantText(value), c.found);
        if (c.found) {
            // Asserted before the loop, which would otherwise index past the end of a value that
            // is too short.
            ASSERT_EQ(ZtStringGetLength(value), c.length);
            for (uint32_t i = 0; i < c.length; i++)
                EXPECT_EQ(ZtStringGetCharAtIndex(value, i), ZtChar(static_cast<unsigned char>(c.text[i])));
            // Looks the same token up a second time, by its characters, to reach the number; the
            // scanner must therefore not have moved on since Next.
            const ZtConstantEntry* entry;
            ASSERT_TRUE(
                ZtKeywordLookupConstantChars(scanner.GetTokenChars(), scanner.GetTokenLength(), entry));
            EXPECT_EQ(entry->number, c.number);
        }
        ZtValueRelease(text);
    }
}

} // namespace
