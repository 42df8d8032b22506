// The Unicode layer: character properties by property number, simple case mappings, character names,
// surrogate arithmetic, fixed predicates, the grapheme cluster rule, line-breaking tables and the legacy
// single-byte sets; and, over runs of UTF-16 text, collation, case mapping and normalisation.
//
// Property data comes from ICU. Nothing here needs starting or stopping beyond ZtUnicodeInitialize.
#pragma once

#include "zt_native.h"
#include "zt_value.h"

struct ZtLocale;
typedef ZtLocale* ZtLocaleRef;

// ---- Character properties.
//
// Property numbers: 0-56 the binary properties in ICU's order (0 Alphabetic ... 10 Grapheme_Base ...
// 15 ID_Continue, 16 ID_Start ... 22 Lowercase ... 30 Uppercase, 31 White_Space ... 44-48 the POSIX
// alnum, blank, graph, print and xdigit ... 56 Changes_When_NFKC_Casefolded); 57-78 the enumerated
// properties (57 Bidi_Class, 58 Block, 59 Canonical_Combining_Class, ... 62 General_Category ... 65
// Line_Break ... 75 Grapheme_Cluster_Break ... 78 Bidi_Paired_Bracket_Type); 79 the General_Category
// mask; 80 Numeric_Value; 81-86 code point mappings (mirroring glyph, simple case folding, simple lower,
// title and upper case, paired bracket); 87-94 string properties (88 full case folding, 90 full lower
// case, 91 the character name, 93 the Unicode 1.0 name, 94 full upper case; 87, 89 and 92 have no value).
enum : uint32_t
{
    kZtUnicodePropertyGeneralCategoryMask = 79,
    kZtUnicodePropertyNumericValue = 80,
    kZtUnicodePropertySimpleCaseFolding = 82,
    kZtUnicodePropertyCount = 95,
};

// What ZtUnicodeGetNumericValue answers when a code point has no numeric value.
constexpr double kZtUnicodeNoNumericValue = -123456789.0;
// What ZtUnicodeGetMappedCodepoint answers for a property number that is not a mapping.
constexpr ZtCodepoint kZtUnicodeNoCodepoint = 0xFFFFFFFF;

// Property numbers 0-56: the binary property. Any other number: false.
ZT_EXPORT bool ZtUnicodeHasProperty(ZtCodepoint codepoint, uint32_t property);
// Property numbers 57-79: the enumerated value (for 79 the one-bit mask of the general category). Any
// other number: 0.
ZT_EXPORT int32_t ZtUnicodeGetPropertyValue(ZtCodepoint codepoint, uint32_t property);
// The long name of a value of the property (static text), or null when it has none.
ZT_EXPORT const char* ZtUnicodeGetPropertyValueName(uint32_t property, int32_t value);
// Property 80: the numeric value. Any other number, or no value: kZtUnicodeNoNumericValue.
ZT_EXPORT double ZtUnicodeGetNumericValue(ZtCodepoint codepoint, uint32_t property);
// Properties 81-86: the mapped code point. Any other number: kZtUnicodeNoCodepoint.
ZT_EXPORT ZtCodepoint ZtUnicodeGetMappedCodepoint(ZtCodepoint codepoint, uint32_t property);
// Properties 88, 90, 91, 93 and 94: zero-terminated UTF-16 text in a buffer owned by the layer, valid
// until the next call; null for any other number. Not reentrant.
ZT_EXPORT const ZtChar* ZtUnicodeGetStringProperty(ZtCodepoint codepoint, uint32_t property);

// Result kinds of ZtUnicodeGetPropertyValues.
enum ZtUnicodePropertyResultKind : uint32_t
{
    kZtUnicodePropertyResultBoolean = 0,   // uint8_t, 0 or 1
    kZtUnicodePropertyResultUInt8 = 1,     // fails when a value exceeds 255
    kZtUnicodePropertyResultUInt16 = 2,    // fails when a value exceeds 65535
    kZtUnicodePropertyResultUInt32 = 3,    // fails for a negative value
    kZtUnicodePropertyResultFloat = 4,     // numeric value
    kZtUnicodePropertyResultDouble = 5,    // numeric value
    kZtUnicodePropertyResultCodepoint = 6, // ZtCodepoint, mappings 81-86
    kZtUnicodePropertyResultText = 7,      // const ZtChar*, string properties
};

// Computes the property for each code point of the units and stores it in `r_values` (room for
// `count` entries of the kind) at the index of its first unit and, for a surrogate pair, also at the
// second. False (no pending error) when a value does not fit the kind or the kind does not suit the
// property. Texts of kind 7 stay valid until the next kind-7 request; out of memory for them leaves
// the out-of-memory error pending.
ZT_EXPORT bool ZtUnicodeGetPropertyValues(const ZtChar* chars, uint32_t count, uint32_t property,
                                          ZtUnicodePropertyResultKind kind, void* r_values);

// ---- Surrogates.

ZT_EXPORT ZtCodepoint ZtUnicodeSurrogatesToCodepoint(ZtChar high, ZtChar low);
// Below 0x10000: one unit in r_units[0], false. Otherwise the high and low surrogates, true.
ZT_EXPORT bool ZtUnicodeCodepointToSurrogates(ZtCodepoint codepoint, ZtChar* r_units);

// ---- Fixed tests.

// Whether a grapheme cluster boundary lies between two adjacent code points. Controls, CR and LF are
// always separate clusters (CR LF too); Hangul syllable sequences, regional indicator pairs, extending
// and spacing marks and prepended characters hold together.
ZT_EXPORT bool ZtUnicodeIsGraphemeClusterBoundary(ZtCodepoint before, ZtCodepoint after);
// Inside the table of combining ranges (code points with a non-zero canonical combining class).
ZT_EXPORT bool ZtUnicodeIsCombining(ZtCodepoint codepoint);
// Inside the scripts that break lines between characters (Thai, Lao, Myanmar, Khmer, CJK, kana, Hangul,
// Yi, full-width forms ...).
ZT_EXPORT bool ZtUnicodeIsLineBreakingScript(ZtCodepoint codepoint);
// The line-break class: bit 0 forbids a break before the character, bit 1 a break after it.
ZT_EXPORT uint32_t ZtUnicodeGetLineBreakClass(ZtCodepoint codepoint);

ZT_EXPORT bool ZtUnicodeIsAlphabetic(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsLowercase(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsUppercase(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsTitlecase(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsWhitespace(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsPunctuation(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsDigit(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsHexDigit(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsAlphanumeric(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsBlank(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsControl(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsGraphic(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsPrintable(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsIdentifierStart(ZtCodepoint codepoint);
ZT_EXPORT bool ZtUnicodeIsIdentifierPart(ZtCodepoint codepoint);

// ---- Legacy single-byte sets.

// The Windows-1252 byte of one of the 27 characters it places in 0x80-0x9F.
ZT_EXPORT bool ZtUnicodeLookupWindows1252(ZtCodepoint codepoint, ZtNativeChar& r_byte);
// The Mac OS Roman byte 0x80-0xFF of a character.
ZT_EXPORT bool ZtUnicodeLookupMacRoman(ZtCodepoint codepoint, ZtNativeChar& r_byte);
// The ISO 8859-15 byte of one of the characters it places in 0xA4-0xBE.
ZT_EXPORT bool ZtUnicodeLookupISO885915(ZtCodepoint codepoint, ZtNativeChar& r_byte);
// The precomposed byte of the set whose canonical decomposition is `base` followed by `mark`.
ZT_EXPORT bool ZtUnicodeComposeWindows1252(ZtCodepoint base, ZtCodepoint mark, ZtNativeChar& r_byte);
ZT_EXPORT bool ZtUnicodeComposeMacRoman(ZtCodepoint base, ZtCodepoint mark, ZtNativeChar& r_byte);
ZT_EXPORT bool ZtUnicodeComposeISO885915(ZtCodepoint base, ZtCodepoint mark, ZtNativeChar& r_byte);
// Bytes 0x80-0x9F of the native set (its five unassigned bytes stand for themselves); any other byte is
// its own code point.
ZT_EXPORT ZtCodepoint ZtUnicodeWindows1252ToCodepoint(ZtNativeChar byte);
// The code point of a Mac OS Roman byte.
ZT_EXPORT ZtCodepoint ZtUnicodeMacRomanToCodepoint(ZtNativeChar byte);

// ---- Collation.

struct ZtUnicodeCollator;
typedef ZtUnicodeCollator* ZtUnicodeCollatorRef;

// Collator flags: the low four bits the strength (1 primary, 2 secondary, 3 tertiary, 4 quaternary, 15
// identical; anything else keeps the collator's default), 0x10 normalisation, 0x20 numeric collation,
// 0x40 alternate handling shifted.
enum : uint32_t
{
    kZtUnicodeCollateStrengthMask = 0x0F,
    kZtUnicodeCollateNormalize = 0x10,
    kZtUnicodeCollateNumeric = 0x20,
    kZtUnicodeCollateShifted = 0x40,
};

// The collator flags of a comparison option: exact collates at identical strength, normalised adds
// normalisation, caseless uses secondary strength, caseless and normalised secondary with normalisation.
ZT_EXPORT uint32_t ZtUnicodeCollateOptionsFromStringOptions(ZtStringOptions options);
// The collator of the locale (null: the default rules), else ICU's default collator, with the flags
// applied. The caller destroys it.
ZT_EXPORT bool ZtUnicodeCreateCollator(ZtLocaleRef locale, uint32_t flags, ZtUnicodeCollatorRef& r_collator);
ZT_EXPORT void ZtUnicodeDestroyCollator(ZtUnicodeCollatorRef collator);
// -1, 0 or 1 as a sorts before, with or after b.
ZT_EXPORT int32_t ZtUnicodeCollateWith(ZtUnicodeCollatorRef collator, const ZtChar* a_chars, uint32_t a_count,
                                       const ZtChar* b_chars, uint32_t b_count);
// The same through a collator made for the call; 0 when none can be made.
ZT_EXPORT int32_t ZtUnicodeCollate(ZtLocaleRef locale, uint32_t flags, const ZtChar* a_chars,
                                   uint32_t a_count, const ZtChar* b_chars, uint32_t b_count);
// The collator's sort key of the units in a new buffer (ZtMemoryDeallocate) of `r_count` bytes.
ZT_EXPORT bool ZtUnicodeCreateSortKey(ZtUnicodeCollatorRef collator, const ZtChar* chars, uint32_t count,
                                      uint8_t*& r_bytes, uint32_t& r_count);
ZT_EXPORT bool ZtUnicodeCreateSortKeyWithLocale(ZtLocaleRef locale, uint32_t flags, const ZtChar* chars,
                                                uint32_t count, uint8_t*& r_bytes, uint32_t& r_count);

// ---- Case mapping and normalisation.
//
// Each makes a new buffer (ZtMemoryDeallocate) of `r_count` UTF-16 units followed by a terminating zero
// that is not counted. Out of memory or an ICU error: false with an error pending, nothing allocated.

// The full lower-, upper- and title-case mappings under the locale's rules (null: the default rules).
ZT_EXPORT bool ZtUnicodeLowercase(ZtLocaleRef locale, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                                  uint32_t& r_count);
ZT_EXPORT bool ZtUnicodeUppercase(ZtLocaleRef locale, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                                  uint32_t& r_count);
ZT_EXPORT bool ZtUnicodeTitlecase(ZtLocaleRef locale, const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                                  uint32_t& r_count);
// Every code point replaced by its simple case folding (default folding).
ZT_EXPORT bool ZtUnicodeFold(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count);
ZT_EXPORT bool ZtUnicodeNormalizeNFC(const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                                     uint32_t& r_count);
ZT_EXPORT bool ZtUnicodeNormalizeNFKC(const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                                      uint32_t& r_count);
ZT_EXPORT bool ZtUnicodeNormalizeNFD(const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                                     uint32_t& r_count);
ZT_EXPORT bool ZtUnicodeNormalizeNFKD(const ZtChar* chars, uint32_t count, ZtChar*& r_units,
                                      uint32_t& r_count);
// Whether the units already are in the form; false also when ICU reports an error.
ZT_EXPORT bool ZtUnicodeIsNormalizedNFC(const ZtChar* chars, uint32_t count);
ZT_EXPORT bool ZtUnicodeIsNormalizedNFKC(const ZtChar* chars, uint32_t count);
ZT_EXPORT bool ZtUnicodeIsNormalizedNFD(const ZtChar* chars, uint32_t count);
ZT_EXPORT bool ZtUnicodeIsNormalizedNFKD(const ZtChar* chars, uint32_t count);

// The Unicode layer's start-up step (first in ZtValueInitialize); it always succeeds.
ZT_EXPORT bool ZtUnicodeInitialize(void);
