// The keyword tables, the built-in constants, and the scanner's lookups in them.

#include "engine/script/keyword_tables.h"

#include "engine/script/scanner.h"

#include "engine/script/keyword_tables.inc"

namespace {

// Stands in the number column of constants that have no numeric form. The columns are name, text,
// text length and number.
constexpr double kTextOnly = kZtConstantTextOnly;

// Sorted by name.
const ZtConstantEntry kConstants[] = {
    {"arrow", "29", 2, 29},
    {"backslash", "\\", 1, kTextOnly},
    {"busy", "6", 1, 6},
    {"clock", "14", 2, 14},
    {"colon", ":", 1, kTextOnly},
    {"comma", ",", 1, kTextOnly},
    {"cr", "\n", 1, kTextOnly},
    {"crlf", "\r\n", 2, kTextOnly},
    {"cross", "7", 1, 7},
    {"done", "done", 4, kTextOnly},
    {"down", "down", 4, kTextOnly},
    {"eight", "8", 1, 8},
    {"empty", "", 0, kTextOnly},
    {"end", "\x04", 1, kTextOnly},
    {"endoffile", "\x04", 1, kTextOnly},
    {"eof", "\x04", 1, kTextOnly},
    {"false", "false", 5, kTextOnly},
    {"five", "5", 1, 5},
    {"formfeed", "\x0c", 1, kTextOnly},
    {"four", "4", 1, 4},
    {"hand", "28", 2, 28},
    {"help", "15", 2, 15},
    {"ibeam", "9", 1, 9},
    {"left", "left", 4, kTextOnly},
    {"lf", "\n", 1, kTextOnly},
    {"linefeed", "\n", 1, kTextOnly},
    {"nine", "9", 1, 9},
    {"none", "0", 1, 0},
    {"null", "\0", 1, kTextOnly},
    {"one", "1", 1, 1},
    {"pi", "3.14159265358979323846", 22, 3.141592653589793},
    {"plus", "13", 2, 13},
    {"quote", "\"", 1, kTextOnly},
    {"return", "\n", 1, kTextOnly},
    {"right", "right", 5, kTextOnly},
    {"scrollbarfactor", "65535", 5, 65535},
    {"seven", "7", 1, 7},
    {"six", "6", 1, 6},
    {"slash", "/", 1, kTextOnly},
    {"space", " ", 1, kTextOnly},
    {"tab", "\t", 1, kTextOnly},
    {"ten", "10", 2, 10},
    {"three", "3", 1, 3},
    {"true", "true", 4, kTextOnly},
    {"two", "2", 1, 2},
    {"up", "up", 2, kTextOnly},
    {"watch", "14", 2, 14},
    {"zero", "0", 1, 0},
};
// Search halves this table, so a new row must go in its alphabetical place; a misplaced row can
// become impossible to find. The assertion below checks only the number of rows, not their order.
constexpr uint16_t kConstantCount = sizeof(kConstants) / sizeof(kConstants[0]);
static_assert(kConstantCount == 48);

// No keyword or constant is longer than this; longer tokens are never looked up.
constexpr uint32_t kLongestKeyword = 64;

// Folds only A to Z, so "Q" (81) becomes "q" (113), while other bytes, such as those ToNative
// writes for the comparison signs, pass unchanged.
ZtNativeChar FoldAscii(ZtNativeChar c)
{
    return c >= 'A' && c <= 'Z' ? ZtNativeChar(c + 32) : c;
}

// Compares the text with the name: negative when the text sorts before it, 0 when they match whole.
int CompareWithName(const ZtNativeChar* text, uint32_t length, const char* name)
{
    // The end of the name is tested before the characters are compared, which keeps the loop from
    // running past it. "crlf" against "cr" stops at index 2 and answers 1; "cr" against "crlf"
    // matches twice and then answers -1, because the name goes on.
    for (uint32_t i = 0; i < length; i++) {
        ZtNativeChar a = FoldAscii(text[i]);
        ZtNativeChar b = FoldAscii(ZtNativeChar(name[i]));
        if (b == 0) return 1;
        if (a != b) return int(a) - int(b);
    }
    return name[length] != 0 ? -1 : 0;
}

template <typename Row>
const Row* Search(const Row* rows, uint16_t count, const ZtNativeChar* text, uint32_t length)
{
    // Works for both keyword and constant rows, needing only a `name` member and rows sorted as
    // CompareWithName orders them. Looking for "pi" among the 48 constants tries row 24 ("lf"),
    // then 36 ("seven"), then 30, which matches.
    uint16_t low = 0, high = count;
    while (low < high) {
        uint16_t middle = uint16_t((low + high) / 2);
        int order = CompareWithName(text, length, rows[middle].name);
        if (order == 0) return &rows[middle];
        if (order < 0)
            high = middle;
        else
            low = uint16_t(middle + 1);
    }
    return nullptr;
}

// The token as native text. The three comparison signs that scripts from other character sets
// write as single characters map to the native bytes of their operator rows; other characters
// without a native form become "?", which no keyword contains.
bool ToNative(const ZtChar* chars, uint32_t length, ZtNativeChar (&r_text)[kLongestKeyword])
{
    // The test comes before any write, so a token of 64 characters just fits the buffer and one of
    // 65 is refused. No terminator is added; the length travels beside the text.
    if (length == 0 || length > kLongestKeyword) return false;
    for (uint32_t i = 0; i < length; i++) {
        ZtChar unit = chars[i];
        if (unit == 0x2260)
            r_text[i] = 0xAD;
        else if (unit == 0x2264)
            r_text[i] = 0xB2;
        else if (unit == 0x2265)
            r_text[i] = 0xB3;
        else
            r_text[i] = ZtUnicodeCharMapToNativeLossy(unit);
    }
    return true;
}

} // namespace

void ZtKeywordGetTable(uint32_t table, const ZtKeywordEntry*& r_rows, uint16_t& r_count)
{
    // A table number out of range gives no rows and a count of 0, so a caller looping over the
    // rows does nothing.
    if (table >= kZtKeywordTableCount) {
        r_rows = nullptr;
        r_count = 0;
        return;
    }
    r_rows = kZtKeywordTables[table];
    r_count = kZtKeywordTableSizes[table];
}

void ZtKeywordGetConstants(const ZtConstantEntry*& r_rows, uint16_t& r_count)
{
    r_rows = kConstants;
    r_count = kConstantCount;
}

bool ZtKeywordLookup(uint32_t table, const ZtNativeChar* text, uint32_t length,
                     const ZtKeywordEntry*& r_entry)
{
    // The text is used in place here, so the limit of kLongestKeyword does not apply. r_entry is
    // written only when a row matches.
    if (table >= kZtKeywordTableCount || length == 0) return false;
    const ZtKeywordEntry* entry = Search(kZtKeywordTables[table], kZtKeywordTableSizes[table], text, length);
    if (entry == nullptr) return false;
    r_entry = entry;
    return true;
}

bool ZtKeywordLookupChars(uint32_t table, const ZtChar* chars, uint32_t length,
                          const ZtKeywordEntry*& r_entry)
{
    ZtNativeChar text[kLongestKeyword];
    // The order matters: `text` is filled only when ToNative succeeds, and the lookup must not
    // read it otherwise.
    return ToNative(chars, length, text) && ZtKeywordLookup(table, text, length, r_entry);
}

bool ZtKeywordLookupConstantChars(const ZtChar* chars, uint32_t length, const ZtConstantEntry*& r_entry)
{
    ZtNativeChar text[kLongestKeyword];
    if (!ToNative(chars, length, text)) return false;
    const ZtConstantEntry* entry = Search(kConstants, kConstantCount, text, length);
    if (entry == nullptr) return false;
    r_entry = entry;
    return true;
}

ZtStringRef ZtKeywordGetConstantString(const ZtConstantEntry& entry)
{
    if (entry.length == 0) return kZtEmptyString;
    // The length is not passed on here, so this path suits only text without zero characters. The
    // "null" row, whose length is 1 but whose first character is zero, goes on to the code below.
    if (entry.text[0] != 0) return ZtSTR(entry.text);
    // The one constant holding a zero character, made once and kept like the other constants.
    static ZtStringRef s_null = nullptr;
    if (s_null == nullptr) {
        static const ZtNativeChar kZero = 0;
        ZtStringRef string;
        // On failure s_null stays null, so this call answers the empty string and the next one
        // tries again.
        if (!ZtStringCreateWithNativeChars(&kZero, 1, string)) return kZtEmptyString;
        s_null = string;
    }
    return s_null;
}

// ---- The scanner's lookups.

uint32_t ZtScanner::Lookup(uint32_t table, const ZtKeywordEntry*& r_entry) const
{
    // A quoted string is never a keyword, even when its content spells one.
    if (m_last_class == kZtTokenClassString || m_token_length == 0) return kZtParseStatusNotFound;
    return ZtKeywordLookupChars(table, GetTokenChars(), m_token_length, r_entry) ? kZtParseStatusNormal
                                                                                 : kZtParseStatusNotFound;
}

uint32_t ZtScanner::Skip(uint32_t table, uint32_t type, uint16_t id)
{
    ZtTokenClass token_class;
    uint32_t status = Next(token_class);
    // End of line, end of script and errors go back to the caller as they are, without a Backup,
    // so they can be told apart from a token that merely did not match.
    if (status != kZtParseStatusNormal) return status;
    // Signs and parentheses have rows in the keyword tables as words do, so their token classes
    // are let through as well. Other classes count as no match without a lookup.
    if (token_class == kZtTokenClassOperator || token_class == kZtTokenClassMinus ||
        token_class == kZtTokenClassLeftParen || token_class == kZtTokenClassRightParen ||
        token_class == kZtTokenClassIdentifier) {
        const ZtKeywordEntry* entry;
        // An id of 0 accepts any keyword of the type. `entry` is set only by a successful lookup,
        // so that test must stay first.
        if (Lookup(table, entry) == kZtParseStatusNormal && entry->type == type &&
            (id == 0 || entry->id == id))
            return kZtParseStatusNormal;
    }
    // Puts the token back, so after "not found" the caller can try another keyword on the same
    // token.
    Backup();
    return kZtParseStatusNotFound;
}

bool ZtScanner::LookupConstantText(ZtStringRef& r_text) const
{
    // Quoting decides the meaning: the bare word space gives a single blank, while the quoted
    // string "space" is left as its five letters. r_text is unchanged when the answer is false.
    if (m_last_class == kZtTokenClassString || m_token_length == 0) return false;
    const ZtConstantEntry* entry;
    if (!ZtKeywordLookupConstantChars(GetTokenChars(), m_token_length, entry)) return false;
    r_text = ZtKeywordGetConstantString(*entry);
    return true;
}
