// The Strings module's operations on whole texts.

#include "engine/exec/strings/string_operations.h"

#include <cstring>

#include "engine/core/globals.h"
#include "engine/exec/chunk_iterators.h"
#include "engine/exec/exec_failure.h"
#include "engine/script/exec_context.h"

namespace {

// ---- Text-encoding names.

struct EncodingName
{
    // The name in the form that ZtStringEncodingFromName reduces its input to: lower-case letters
    // and digits without punctuation, so "ISO-8859-1" is found as "iso88591". A new name has to be
    // in that form and at most 15 characters long, or no input can match it.
    const char* name;
    ZtStringEncoding encoding;
};

// Two names may share an encoding: "cp1252" gives the same one as "native". The names are
// distinct, so the order of the entries does not matter.
const EncodingName kEncodingNames[] = {
    {"ascii", kZtStringEncodingASCII},       {"iso88591", kZtStringEncodingISO8859_1},
    {"macroman", kZtStringEncodingMacRoman}, {"native", kZtStringEncodingNative},
    {"utf16", kZtStringEncodingUTF16},       {"utf16be", kZtStringEncodingUTF16BE},
    {"utf16le", kZtStringEncodingUTF16LE},   {"utf32", kZtStringEncodingUTF32},
    {"utf32be", kZtStringEncodingUTF32BE},   {"utf32le", kZtStringEncodingUTF32LE},
    {"utf8", kZtStringEncodingUTF8},         {"cp1252", kZtStringEncodingNative},
};

// ---- Character properties, by number; 17 has no name.

const char* const kPropertyNames[] = {
    "Alphabetic",
    "ASCII Hex Digit",
    "Bidi Control",
    "Bidi Mirrored",
    "Dash",
    "Default Ignorable Codepoint",
    "Deprecated",
    "Diacritic",
    "Extender",
    "Full Composition Exclusion",
    "Grapheme Base",
    "Grapheme Extend",
    "Grapheme Link",
    "Hex Digit",
    "Hyphen",
    "ID Continue",
    "ID Start",
    nullptr,
    "IDS Binary Operator",
    "IDS Trinary Operator",
    "Join Control",
    "Logical Order Exception",
    "Lowercase",
    "Math",
    "Noncharacter Codepoint",
    "Quotation Mark",
    "Radical",
    "Soft Dotted",
    "Terminal Punctuation",
    "Unified Ideograph",
    "Uppercase",
    "White Space",
    "XID Continue",
    "XID Start",
    "CASE SENSITIVE",
    "STerm",
    "Variation Selector",
    "NFD INERT",
    "NFKD INERT",
    "NFC INERT",
    "NFKC INERT",
    "SEGMENT STARTER",
    "Pattern Syntax",
    "Pattern White Space",
    "POSIX ALNUM",
    "POSIX BLANK",
    "POSIX GRAPH",
    "POSIX PRINT",
    "POSIX HEX DIGIT",
    "Cased",
    "Case Ignorable",
    "Changes When Lowercased",
    "Changes When Uppercased",
    "Changes When Titlecased",
    "Changes When Casefolded",
    "Changes When Casemapped",
    "Changes When NFKC Casefolded",
    "Bidi Class",
    "Block",
    "Canonical Combining Class",
    "Decomposition Type",
    "East Asian Width",
    "General Category",
    "Joining Group",
    "Joining Type",
    "Line Break",
    "Numeric Type",
    "Script",
    "Hangul Syllable Type",
    "NFD Quick Check",
    "NFKD Quick Check",
    "NFC Quick Check",
    "NFKC Quick Check",
    "LEAD CANONICAL COMBINING CLASS",
    "TRAIL CANONICAL COMBINING CLASS",
    "Grapheme Cluster Break",
    "Sentence Break",
    "Word Break",
    "Bidi Paired Bracket Type",
    "GENERAL CATEGORY MASK",
    "Numeric Value",
    "Bidi Mirroring Glyph",
    "Simple Case Folding",
    "Simple Lowercase Mapping",
    "Simple Titlecase Mapping",
    "Simple Uppercase Mapping",
    "Bidi Paired Bracket",
    "Age",
    "Case Folding",
    "ISO Comment",
    "Lowercase Mapping",
    "Name",
    "Titlecase Mapping",
    "Unicode 1 Name",
    "Uppercase Mapping",
};
// A name's index is the property number handed to the ZtUnicode functions, so an inserted or
// removed name would renumber those after it. LookupProperty's loop bound and the range tests in
// ZtStringsEvalCodepointProperty (56, 79, 80, 86) depend on the same numbering and have to change
// with the table.
static_assert(sizeof(kPropertyNames) / sizeof(kPropertyNames[0]) == 95);

// Folds A to Z alone and needs no locale; other units come back unchanged. The name lookups of
// properties and encodings both use it.
ZtChar AsciiLower(ZtChar unit)
{
    return unit >= 'A' && unit <= 'Z' ? ZtChar(unit + ('a' - 'A')) : unit;
}

// The property number of a name: "_" stands for a space and case is ignored.
bool LookupProperty(ZtStringRef name, uint32_t& r_property)
{
    uint32_t length = ZtStringGetLength(name);
    for (uint32_t property = 0; property < 95; ++property) {
        const char* candidate = kPropertyNames[property];
        // The null test comes first because std::strlen must not see the unnamed entry 17, which
        // is therefore never found by name. Equal lengths let the loop below index both strings
        // with one counter, and make reaching the end a full match instead of a prefix match.
        if (candidate == nullptr || std::strlen(candidate) != length) continue;
        uint32_t i = 0;
        for (; i < length; ++i) {
            ZtChar unit = ZtStringGetCharAtIndex(name, i);
            if (unit == '_') unit = ' ';
            // Both sides are folded because the table itself mixes cases, as in "White Space" and
            // "CASE SENSITIVE". "white_space" thus finds number 31.
            if (AsciiLower(unit) != AsciiLower(ZtChar(uint8_t(candidate[i])))) break;
        }
        // True when the loop ran to its end without a break. An empty name does not get here,
        // since no entry has length 0.
        if (i == length) {
            r_property = property;
            return true;
        }
    }
    return false;
}

// The text's one code point: a single unit or a valid surrogate pair.
bool SingleCodepoint(ZtStringRef text, ZtCodepoint& r_codepoint)
{
    uint32_t length = ZtStringGetLength(text);
    // A single unit is taken as it stands, even an unpaired surrogate; callers that mind must test
    // for it themselves. Empty text, a letter with a separate accent and anything longer answer
    // false, with r_codepoint left alone.
    if (length == 1) {
        r_codepoint = ZtStringGetCharAtIndex(text, 0);
        return true;
    }
    if (length == 2 && ZtStringIsValidSurrogatePair(text, 0)) {
        r_codepoint =
            ZtStringSurrogatesToCodepoint(ZtStringGetCharAtIndex(text, 0), ZtStringGetCharAtIndex(text, 1));
        return true;
    }
    return false;
}

bool MakeCodepointString(ZtCodepoint codepoint, ZtStringRef& r_string)
{
    // Two units are enough for a code point up to 0x10FFFF: U+0041 takes one, U+1F600 takes the
    // pair D83D DE00. Keeping the value in that range is up to the caller.
    ZtChar units[2];
    uint32_t count = ZtStringCodepointToSurrogates(codepoint, units);
    return ZtStringCreateWithChars(units, count, r_string);
}

// Shared body of toLower and toUpper. The mapping works in place, so it runs on a mutable copy and
// the script's source text stays as it was.
void CaseMapped(ZtExecContext& context, ZtStringRef source, bool upper, ZtStringRef& r_result)
{
    ZtStringRef copy;
    if (!ZtStringMutableCopy(source, copy)) return ZtExecFailWithoutError(context);
    bool mapped = upper ? ZtStringUppercase(copy, kZtSharedLocale) : ZtStringLowercase(copy, kZtSharedLocale);
    // On success ZtStringCopyAndRelease consumes the copy, so it is released by hand only in this
    // failure branch; a further release after success would be one too many.
    if (!mapped || !ZtStringCopyAndRelease(copy, r_result)) {
        ZtValueRelease(copy);
        return ZtExecFailWithoutError(context);
    }
}

void Concatenated(ZtExecContext& context, ZtStringRef left, ZtStringRef right, ZtChar separator,
                  ZtStringRef& r_result)
{
    // A separator of 0 stands for "none", so a NUL unit cannot be asked for as a separator through
    // this function.
    bool made = separator == 0 ? ZtStringCreateWithStrings(r_result, left, right)
                               : ZtStringCreateWithStringsAndSeparator(r_result, separator, left, right);
    if (made) return;
    // A failed concatenation is treated as running out of memory: the global abort flag is raised
    // as well as error 1. ZtStringsEvalConcatenateData does the same for binary data, so the two
    // should be kept alike.
    g_outOfMemoryAbort = true;
    ZtExecFailWithError(context, 1);
}

// Whether a code-unit offset of the text falls between two characters.
bool OnBoundary(ZtStringRef text, uint32_t offset)
{
    return ZtStringIsGraphemeClusterBoundary(text, offset);
}

void IsAmong(ZtExecContext& context, ZtChunkType type, ZtStringRef needle, ZtStringRef text, bool& r_result)
{
    // An empty needle is among no chunks, whatever the text, so the "is among" operations answer
    // false and their negated forms true. This is settled before an iterator is made.
    if (ZtStringIsEmpty(needle)) {
        r_result = false;
        return;
    }
    ZtChunkIterator* iterator = ZtChunkIteratorCreateForContext(context, text, type);
    if (iterator == nullptr) return ZtExecFailWithoutError(context);
    // The iterator belongs to this function and is a raw pointer, so an early return added between
    // its creation and the delete would leak it.
    r_result = iterator->IsAmong(needle);
    delete iterator;
}

// Serves the chunk types listed under ZT_STRINGS_OFFSET. Lines and items are searched by
// DelimitedOffset, and plain character offsets by ZtStringsEvalOffset.
void ChunkOffset(ZtExecContext& context, ZtChunkType type, ZtStringRef needle, ZtStringRef text,
                 uint32_t skip, uint32_t& r_offset)
{
    ZtChunkIterator* iterator = ZtChunkIteratorCreateForContext(context, text, type);
    if (iterator == nullptr) return ZtExecFailWithoutError(context);
    r_offset = iterator->ChunkOffset(needle, skip, nullptr, context.GetWholeMatches());
    delete iterator;
}

// lineOffset and itemOffset: the delimited search, which with whole matches goes on chunk by chunk until a
// match covers its whole chunk.
void DelimitedOffset(ZtExecContext& context, ZtStringRef delimiter, ZtStringRef needle, ZtStringRef text,
                     uint32_t skip, uint32_t& r_offset)
{
    // Zero is the answer for "not found"; the early returns below rely on it being set already,
    // since a real result starts at 1.
    r_offset = 0;
    ZtStringOptions options = context.GetStringComparisonType();
    uint32_t length = ZtStringGetLength(text);
    ZtRange range{0, length};
    // Counts the delimiters passed since the start of the text, over all rounds of the loop; it is
    // what turns a match position into a chunk number.
    uint32_t chunks = 0;
    uint32_t skipping = skip;
    for (;;) {
        uint32_t delimiters;
        ZtRange found, before, after;
        if (!ZtStringDelimitedOffset(text, range, needle, delimiter, skipping, options, &delimiters, &found,
                                     &before, &after))
            return;
        chunks += delimiters;
        // The chunk holding the match lies between the delimiter before it and the one after it.
        // Where there is no such delimiter, the code relies on an empty range at the edge of the
        // searched text. For "ab,b" and needle "b" the first match is unit 1 of the chunk [0, 2),
        // so it does not cover its chunk.
        uint32_t chunk_start = before.offset + before.length;
        uint32_t chunk_end = after.offset;
        bool whole = found.offset == chunk_start && found.offset + found.length == chunk_end;
        if (!context.GetWholeMatches() || whole) {
            // The result counts from the first chunk after the skipped ones: with 4 delimiters
            // before the match and a skip of 2 it is 4 - 2 + 1 = 3.
            r_offset = chunks - skip + 1;
            return;
        }
        // The next search starts after the delimiter that ends the chunk holding this match.
        if (after.length == 0) return;
        uint32_t next = after.offset + after.length;
        // The delimiter stepped over here lies outside the next range, so the next search cannot
        // count it and it is added by hand. In "ab,b" with needle "b" and whole matches, the
        // second round starts at unit 3 with chunks at 1, finds a whole chunk with no further
        // delimiter, and gives 1 - 0 + 1 = 2.
        chunks += 1;
        // The skip was used up by the first search; passing it again would leave out chunks that
        // should be looked at.
        skipping = 0;
        range = ZtRange{next, length - next};
    }
}

} // namespace

// Reduces the name to lower-case letters and digits, then looks for an exact match in the table,
// so "UTF-16BE", "utf_16be" and "Utf16 BE" are the same name. Returns false, leaving r_encoding
// untouched, for an unknown name and also for one with no letters or digits.
bool ZtStringEncodingFromName(ZtStringRef name, ZtStringEncoding& r_encoding)
{
    char normalized[16];
    uint32_t count = 0;
    // Tells a leading zero from one inside a number: "utf-08" loses its zero and becomes "utf8",
    // while a zero after another digit stays. Punctuation is dropped without ending the number; a
    // letter ends it.
    bool in_number = false;
    uint32_t length = ZtStringGetLength(name);
    for (uint32_t i = 0; i < length; ++i) {
        ZtChar unit = ZtStringGetCharAtIndex(name, i);
        // Such units are dropped but, unlike ASCII punctuation, they end a number, so a zero
        // straight after one counts as leading.
        if (unit >= 129) {
            in_number = false;
            continue;
        }
        // Folding has to come before the tests below, which accept lower-case letters alone.
        unit = AsciiLower(unit);
        bool keep = false;
        if (unit >= 'a' && unit <= 'z') {
            keep = true;
            in_number = false;
        } else if (unit >= '1' && unit <= '9') {
            keep = true;
            in_number = true;
        } else if (unit == '0' && in_number) {
            keep = true;
        }
        if (!keep) continue;
        // No table name is this long: a longer one matches nothing.
        if (count == sizeof(normalized) - 1) return false;
        // The narrowing loses nothing, as only ASCII letters and digits reach this line. The
        // length test above leaves room for the terminator.
        normalized[count++] = char(unit);
    }
    normalized[count] = '\0';
    for (const EncodingName& entry : kEncodingNames) {
        if (std::strcmp(entry.name, normalized) == 0) {
            r_encoding = entry.encoding;
            return true;
        }
    }
    return false;
}

void ZtStringsEvalToLower(ZtExecContext& context, ZtStringRef source, ZtStringRef& r_lower)
{
    CaseMapped(context, source, false, r_lower);
}

void ZtStringsEvalToUpper(ZtExecContext& context, ZtStringRef source, ZtStringRef& r_upper)
{
    CaseMapped(context, source, true, r_upper);
}

void ZtStringsEvalNumToChar(ZtExecContext& context, uint32_t code, ZtValueRef& r_character)
{
    // The result type depends on the mode: with useUnicode it is two bytes of data in the
    // machine's byte order, otherwise a one-character string. ZtStringsEvalCharToNum reads the
    // bytes back the same way, so the two must change together.
    if (context.GetUseUnicode()) {
        // Keeps the low 16 bits: 0x10041 gives the unit 0x0041.
        uint16_t unit = uint16_t(code);
        ZtDataRef data;
        if (!ZtDataCreateWithBytes(&unit, 2, data)) return ZtExecFailWithoutError(context);
        r_character = data;
        return;
    }
    // Keeps the low byte, so 321 gives the character of code 65.
    ZtNativeChar native = ZtNativeChar(code);
    ZtStringRef string;
    if (!ZtStringCreateWithNativeChars(&native, 1, string)) return ZtExecFailWithoutError(context);
    r_character = string;
}

void ZtStringsEvalNumToNativeChar(ZtExecContext& context, uint32_t code, ZtStringRef& r_character)
{
    // Codes above 255 become "?" here and do not wrap around as they do in ZtStringsEvalNumToChar.
    ZtNativeChar native = code < 256 ? ZtNativeChar(code) : ZtNativeChar('?');
    if (!ZtStringCreateWithNativeChars(&native, 1, r_character)) ZtExecFailWithoutError(context);
}

void ZtStringsEvalNumToCodepoint(ZtExecContext& context, uint32_t codepoint, ZtStringRef& r_character)
{
    // Values past the last code point, 0x10FFFF, are replaced by U+FFFD. This also keeps the value
    // within what MakeCodepointString's two units can hold.
    if (!MakeCodepointString(codepoint >= 0x110000 ? 0xFFFD : codepoint, r_character))
        ZtExecFailWithoutError(context);
}

void ZtStringsEvalCharToNum(ZtExecContext& context, ZtValueRef character, ZtValueRef& r_code)
{
    // The character is taken as data so that strings and the two-byte data made by
    // ZtStringsEvalNumToChar pass through the same code. The converted data is owned here and has
    // to be released on each path below.
    ZtDataRef data;
    if (!context.ConvertToData(character, data)) return ZtExecFailWithoutError(context);
    uint32_t length = ZtDataGetLength(data);
    if (length == 0) {
        ZtValueRelease(data);
        // Empty input gives an empty string and not a number, which is why the result is a general
        // value. The retain gives the caller a reference of its own to the shared constant.
        r_code = ZtRetain(kZtEmptyString);
        return;
    }
    uint32_t code;
    if (context.GetUseUnicode()) {
        uint16_t unit;
        // Copied with memcpy because the bytes need not be aligned for a 16-bit read. Bytes after
        // the first two are ignored.
        if (length >= 2) std::memcpy(&unit, ZtDataGetBytePtr(data), 2);
        // A single byte cannot make up a code unit; it gives UINT32_MAX, 4294967295, a value no
        // real unit can have.
        code = length >= 2 ? unit : UINT32_MAX;
    } else {
        code = ZtDataGetByteAtIndex(data, 0);
    }
    // The code has been copied out by now, so releasing here covers both the failure and the
    // success of making the number.
    ZtValueRelease(data);
    ZtNumberRef number;
    if (!ZtNumberCreateWithUnsignedInteger(code, number)) return ZtExecFailWithoutError(context);
    r_code = number;
}

void ZtStringsEvalNativeCharToNum(ZtExecContext& context, ZtStringRef character, uint32_t& r_code)
{
    uint32_t length = ZtStringGetLength(character);
    if (length == 0) {
        r_code = 0;
        return;
    }
    // The usual case, answered without the cost of counting characters and normalizing.
    if (length == 1) {
        r_code = ZtStringGetNativeCharAtIndex(character, 0);
        return;
    }
    // One character of several code units (a letter and its accent) has a native code when its
    // composed form is one unit.
    ZtRange characters;
    // Text of more than one character is refused before any composing: "ab" fails, while "e"
    // followed by U+0301 counts as one character and goes on.
    if (!ZtStringUnmapGraphemeIndices(character, ZtRange{0, length}, characters) || characters.length != 1)
        return ZtExecFailWithoutError(context);
    ZtStringRef composed;
    if (!ZtStringNormalizedCopyNFC(character, composed)) return ZtExecFailWithoutError(context);
    // "e" with U+0301 composes to one unit, whose native code is the answer. A character that
    // still takes several units after composing gives the code of "?", 63.
    r_code = ZtStringGetLength(composed) == 1 ? ZtStringGetNativeCharAtIndex(composed, 0) : '?';
    ZtValueRelease(composed);
}

void ZtStringsEvalCodepointToNum(ZtExecContext& context, ZtStringRef character, uint32_t& r_codepoint)
{
    // Empty text has to be caught first: it gives 0, whereas SingleCodepoint would refuse it and
    // the operation would fail.
    if (ZtStringIsEmpty(character)) {
        r_codepoint = 0;
        return;
    }
    ZtCodepoint codepoint;
    if (!SingleCodepoint(character, codepoint)) return ZtExecFailWithoutError(context);
    // A lone surrogate is no code point.
    if (ZtStringGetLength(character) == 1 && codepoint >= 0xD800 && codepoint <= 0xDBFF)
        return ZtExecFailWithoutError(context);
    r_codepoint = codepoint;
}

void ZtStringsEvalNumToByte(ZtExecContext& context, uint32_t value, ZtDataRef& r_byte)
{
    // Keeps the value modulo 256: 300 gives the byte 44.
    uint8_t byte = uint8_t(value);
    if (!ZtDataCreateWithBytes(&byte, 1, r_byte)) ZtExecFailWithoutError(context);
}

void ZtStringsEvalByteToNum(ZtExecContext& context, ZtStringRef byte, uint32_t& r_value)
{
    uint32_t length = ZtStringGetLength(byte);
    if (length == 0) {
        r_value = 0;
        return;
    }
    // The length is in code units, so a character outside the 16-bit range, being a surrogate
    // pair, throws 667 too. Empty text has already given 0.
    if (length > 1) return context.Throw(667);
    r_value = ZtStringGetNativeCharAtIndex(byte, 0);
}

void ZtStringsEvalNormalizeText(ZtExecContext& context, ZtStringRef text, ZtStringRef form,
                                ZtStringRef& r_normalized)
{
    // Only the form's name is compared without regard to case; the text is not affected by this
    // option.
    const ZtStringOptions caseless = kZtStringOptionCompareCaseless;
    bool made;
    if (ZtStringIsEqualToCString(form, "NFC", caseless))
        made = ZtStringNormalizedCopyNFC(text, r_normalized);
    else if (ZtStringIsEqualToCString(form, "NFD", caseless))
        made = ZtStringNormalizedCopyNFD(text, r_normalized);
    else if (ZtStringIsEqualToCString(form, "NFKC", caseless))
        made = ZtStringNormalizedCopyNFKC(text, r_normalized);
    else if (ZtStringIsEqualToCString(form, "NFKD", caseless))
        made = ZtStringNormalizedCopyNFKD(text, r_normalized);
    else
        return context.Throw(838);
    if (!made) ZtExecFailWithoutError(context);
}

void ZtStringsEvalCodepointProperty(ZtExecContext& context, ZtStringRef character, ZtStringRef property_name,
                                    ZtValueRef& r_value)
{
    // The character is checked before the property name, so when both are bad the script sees
    // error 840 and not 841.
    ZtCodepoint codepoint;
    if (!SingleCodepoint(character, codepoint)) return context.Throw(840);
    uint32_t property;
    if (!LookupProperty(property_name, property)) return context.Throw(841);
    bool made = true;
    // The property number decides the type of the result: 0 to 56 a boolean, 57 to 79 a named
    // value, 80 a real number, 81 to 86 a character, 87 to 94 a text. The tests run in ascending
    // order, each relying on the ones before it having failed.
    if (property <= 56) {
        // The booleans are shared constants; the retain makes the result releasable like the newly
        // created values of the other branches.
        r_value = ZtRetain(ZtUnicodeHasProperty(codepoint, property) ? kZtTrue : kZtFalse);
    } else if (property <= 79) {
        int32_t value = ZtUnicodeGetPropertyValue(codepoint, property);
        const char* name = ZtUnicodeGetPropertyValueName(property, value);
        // A value without a name is handed out as its number, so a script can get either a string
        // or a number from this group.
        if (name != nullptr) {
            ZtStringRef string;
            made = ZtStringCreateWithCString(name, string);
            if (made) r_value = string;
        } else {
            ZtNumberRef number;
            made = ZtNumberCreateWithInteger(value, number);
            // Here as in the other branches, r_value is set only once the new value exists, so a
            // failed creation does not leave it pointing at nothing valid.
            if (made) r_value = number;
        }
    } else if (property == 80) {
        ZtNumberRef number;
        made = ZtNumberCreateWithReal(ZtUnicodeGetNumericValue(codepoint, property), number);
        if (made) r_value = number;
    } else if (property <= 86) {
        ZtCodepoint mapped = ZtUnicodeGetMappedCodepoint(codepoint, property);
        ZtStringRef string;
        // A character without a mapping maps to itself: the simple upper-case mapping of a digit
        // is that digit, not an empty result.
        made = MakeCodepointString(mapped == kZtUnicodeNoCodepoint ? codepoint : mapped, string);
        if (made) r_value = string;
    } else {
        const ZtChar* text = ZtUnicodeGetStringProperty(codepoint, property);
        ZtStringRef string;
        // A missing text property is an empty string and not a failure.
        made = text != nullptr ? ZtStringCreateWithWString(text, string)
                               : ZtStringCreateWithChars(nullptr, 0, string);
        if (made) r_value = string;
    }
    if (!made) ZtExecFailWithoutError(context);
}

void ZtStringsEvalTextDecode(ZtExecContext& context, ZtDataRef data, ZtStringRef encoding,
                             ZtStringRef& r_text)
{
    ZtStringEncoding code;
    // An unknown encoding name and data that cannot be decoded are told apart: 833 for the name,
    // 834 for the data. ZtStringsEvalTextEncode does likewise with 836 and 837.
    if (!ZtStringEncodingFromName(encoding, code)) return context.Throw(833);
    if (!ZtStringDecode(data, code, false, r_text)) ZtExecFailWithError(context, 834);
}

void ZtStringsEvalTextEncode(ZtExecContext& context, ZtStringRef text, ZtStringRef encoding,
                             ZtDataRef& r_data)
{
    ZtStringEncoding code;
    if (!ZtStringEncodingFromName(encoding, code)) return context.Throw(836);
    if (!ZtStringEncode(text, code, false, r_data)) ZtExecFailWithError(context, 837);
}

void ZtStringsEvalLength(ZtExecContext& context, ZtStringRef text, uint32_t& r_length)
{
    ZtRange characters;
    // The length a script sees is in characters (grapheme clusters), not code units: "e" followed
    // by U+0301 is two units but has length 1.
    if (!ZtStringUnmapGraphemeIndices(text, ZtRange{0, ZtStringGetLength(text)}, characters))
        return ZtExecFailWithoutError(context);
    r_length = characters.length;
}

void ZtStringsEvalBidiDirection(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_direction)
{
    (void)context;
    // The retain gives the caller a reference it can release, as with a newly made string.
    r_direction = ZtRetain(ZtSTR(ZtStringResolvesLeftToRight(text) ? "ltr" : "rtl"));
}

void ZtStringsEvalConcatenate(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                              ZtStringRef& r_result)
{
    Concatenated(context, left, right, 0, r_result);
}

void ZtStringsEvalConcatenateWithSpace(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                                       ZtStringRef& r_result)
{
    Concatenated(context, left, right, ' ', r_result);
}

void ZtStringsEvalConcatenateWithComma(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                                       ZtStringRef& r_result)
{
    Concatenated(context, left, right, ',', r_result);
}

void ZtStringsEvalConcatenateData(ZtExecContext& context, ZtDataRef left, ZtDataRef right,
                                  ZtDataRef& r_result)
{
    if (ZtDataCreateWithData(r_result, left, right)) return;
    g_outOfMemoryAbort = true;
    ZtExecFailWithError(context, 1);
}

void ZtStringsEvalContains(ZtExecContext& context, ZtStringRef text, ZtStringRef needle, bool& r_result)
{
    r_result = false;
    // An empty needle is contained in nothing, so ZtStringsEvalDoesNotContain answers true for it.
    if (ZtStringIsEmpty(needle)) return;
    // A match counts only where both of its ends are grapheme-cluster boundaries; one that ends
    // inside a cluster does not hide a whole match further on.
    uint32_t length = ZtStringGetLength(text);
    ZtRange found;
    // In "e", U+0301, "e" the needle "e" is first found at 0, but its end at 1 lies inside a
    // cluster; the search resumes at 1 and finds the whole match at 2. Resuming one unit after the
    // match's start, not after its end, also tries overlapping matches. The test of `from` comes
    // first so that `length - from` cannot wrap around.
    for (uint32_t from = 0; from < length && ZtStringFind(text, ZtRange{from, length - from}, needle,
                                                          context.GetStringComparisonType(), &found);
         from = found.offset + 1) {
        if (OnBoundary(text, found.offset) && OnBoundary(text, found.offset + found.length)) {
            r_result = true;
            return;
        }
    }
}

void ZtStringsEvalDoesNotContain(ZtExecContext& context, ZtStringRef text, ZtStringRef needle, bool& r_result)
{
    ZtStringsEvalContains(context, text, needle, r_result);
    r_result = !r_result;
}

void ZtStringsEvalBeginsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef prefix, bool& r_result)
{
    // How many units of the text were matched. This, and not the prefix's own length, is used as
    // the boundary offset, since the two can differ when the comparison ignores case or form.
    uint32_t matched = 0;
    // A prefix that stops inside a character does not count: "e" followed by U+0301 does not begin
    // with "e". `matched` is used only after a successful comparison.
    r_result = ZtStringBeginsWith(text, prefix, context.GetStringComparisonType(), &matched) &&
               OnBoundary(text, matched);
}

void ZtStringsEvalEndsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef suffix, bool& r_result)
{
    uint32_t matched = 0;
    // The end of the match is the end of the text, so it is the start that needs the test: a
    // suffix consisting of just the accent of the last character does not count.
    r_result = ZtStringEndsWith(text, suffix, context.GetStringComparisonType(), &matched) &&
               OnBoundary(text, ZtStringGetLength(text) - matched);
}

// Makes the positive and negated operation for one chunk type; `Chunks` becomes part of the
// function names and `type` selects the iterator. The negated one runs the same search and flips
// the answer.
#define ZT_STRINGS_AMONG(Chunks, type)                                                                       \
    void ZtStringsEvalIsAmongThe##Chunks##Of(ZtExecContext& context, ZtStringRef needle, ZtStringRef text,   \
                                             bool& r_result)                                                 \
    {                                                                                                        \
        IsAmong(context, type, needle, text, r_result);                                                      \
    }                                                                                                        \
    void ZtStringsEvalIsNotAmongThe##Chunks##Of(ZtExecContext& context, ZtStringRef needle,                  \
                                                ZtStringRef text, bool& r_result)                            \
    {                                                                                                        \
        IsAmong(context, type, needle, text, r_result);                                                      \
        r_result = !r_result;                                                                                \
    }
// Each line defines two functions, so a new chunk type needs one line here. Bytes are handled
// separately below because they are searched in data and not in text.
ZT_STRINGS_AMONG(Lines, kZtChunkTypeLine)
ZT_STRINGS_AMONG(Paragraphs, kZtChunkTypeParagraph)
ZT_STRINGS_AMONG(Sentences, kZtChunkTypeSentence)
ZT_STRINGS_AMONG(Items, kZtChunkTypeItem)
ZT_STRINGS_AMONG(Words, kZtChunkTypeWord)
ZT_STRINGS_AMONG(TrueWords, kZtChunkTypeTrueWord)
ZT_STRINGS_AMONG(Tokens, kZtChunkTypeToken)
ZT_STRINGS_AMONG(Chars, kZtChunkTypeCharacter)
ZT_STRINGS_AMONG(Codepoints, kZtChunkTypeCodepoint)
ZT_STRINGS_AMONG(Codeunits, kZtChunkTypeCodeunit)
#undef ZT_STRINGS_AMONG

void ZtStringsEvalIsAmongTheBytesOf(ZtExecContext& context, ZtDataRef needle, ZtDataRef data, bool& r_result)
{
    (void)context;
    // The emptiness test makes an empty needle among no bytes, in keeping with IsAmong for text.
    r_result = !ZtDataIsEmpty(needle) && ZtDataContains(data, needle);
}

void ZtStringsEvalIsNotAmongTheBytesOf(ZtExecContext& context, ZtDataRef needle, ZtDataRef data,
                                       bool& r_result)
{
    ZtStringsEvalIsAmongTheBytesOf(context, needle, data, r_result);
    r_result = !r_result;
}

void ZtStringsEvalIsAscii(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = false;
    // Arrays answer false without an attempt at conversion.
    if (ZtValueIsArray(value)) return;
    ZtStringRef text;
    if (!context.ConvertToString(value, text)) {
        ZtErrorRef error;
        // A value that cannot be converted is an answer, not a script error, so the pending error
        // is taken and dropped. Left in place, it would outlive an operation that reports no
        // failure.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    uint32_t length = ZtStringGetLength(text);
    // Empty text is not ASCII by this operation. ZtStringsEvalIsNotAscii is a plain negation, so
    // it answers true for empty text, arrays and values that cannot be converted.
    bool ascii = length != 0;
    for (uint32_t i = 0; ascii && i < length; ++i)
        ascii = ZtStringGetCharAtIndex(text, i) < 128;
    ZtValueRelease(text);
    r_result = ascii;
}

void ZtStringsEvalIsNotAscii(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    ZtStringsEvalIsAscii(context, value, r_result);
    r_result = !r_result;
}

void ZtStringsEvalLineOffset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, uint32_t skip,
                             uint32_t& r_offset)
{
    DelimitedOffset(context, context.GetLineDelimiter(), needle, text, skip, r_offset);
}

void ZtStringsEvalItemOffset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, uint32_t skip,
                             uint32_t& r_offset)
{
    DelimitedOffset(context, context.GetItemDelimiter(), needle, text, skip, r_offset);
}

// Makes the offset operation of one chunk type on top of ChunkOffset. Lines, items, characters and
// bytes have functions of their own around it.
#define ZT_STRINGS_OFFSET(Chunk, type)                                                                       \
    void ZtStringsEval##Chunk##Offset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text,          \
                                      uint32_t skip, uint32_t& r_offset)                                     \
    {                                                                                                        \
        ChunkOffset(context, type, needle, text, skip, r_offset);                                            \
    }
ZT_STRINGS_OFFSET(Paragraph, kZtChunkTypeParagraph)
ZT_STRINGS_OFFSET(Sentence, kZtChunkTypeSentence)
ZT_STRINGS_OFFSET(Word, kZtChunkTypeWord)
ZT_STRINGS_OFFSET(TrueWord, kZtChunkTypeTrueWord)
ZT_STRINGS_OFFSET(Token, kZtChunkTypeToken)
ZT_STRINGS_OFFSET(Codepoint, kZtChunkTypeCodepoint)
ZT_STRINGS_OFFSET(Codeunit, kZtChunkTypeCodeunit)
#undef ZT_STRINGS_OFFSET

void ZtStringsEvalByteOffset(ZtExecContext& context, ZtDataRef needle, ZtDataRef data, uint32_t skip,
                             uint32_t& r_offset)
{
    (void)context;
    uint32_t offset;
    // Turns the index from 0 into a position from 1, which leaves 0 free to mean "not found".
    r_offset = ZtDataFirstIndexOf(data, needle, ZtRange{skip, UINT32_MAX}, offset) ? offset + 1 : 0;
}

void ZtStringsEvalOffset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, uint32_t skip,
                         uint32_t& r_offset)
{
    r_offset = 0;
    if (ZtStringIsEmpty(needle)) return;
    uint32_t length = ZtStringGetLength(text);
    ZtRange skipped;
    // The skip is in characters while the search works in code units, so the skipped characters
    // are first turned into a range of units; the search starts where that range ends.
    if (!ZtStringMapGraphemeIndices(text, ZtRange{0, skip}, skipped)) return ZtExecFailWithoutError(context);
    uint32_t from = skipped.offset + skipped.length;
    ZtRange found;
    if (!ZtStringFind(text, ZtRange{from, length - from}, needle, context.GetStringComparisonType(), &found))
        return;
    ZtRange before;
    if (!ZtStringUnmapGraphemeIndices(text, ZtRange{0, found.offset}, before))
        return ZtExecFailWithoutError(context);
    // The units before the match are turned back into characters and counted from the end of the
    // skip. For "b" in "abcabc" with a skip of 2 the search starts at unit 2 and finds 4, giving 4
    // - 2 + 1 = 3, the third character after the skipped ones.
    r_offset = before.length - skip + 1;
}

void ZtStringsEvalReplace(ZtExecContext& context, ZtStringRef x_container, ZtStringRef pattern,
                          ZtStringRef replacement)
{
    // Works in place on the caller's string, which therefore has to be a mutable one. The
    // context's comparison type decides what counts as a match, as it does for contains and
    // offset.
    if (!ZtStringFindAndReplace(x_container, pattern, replacement, context.GetStringComparisonType()))
        ZtExecFailWithoutError(context);
}
