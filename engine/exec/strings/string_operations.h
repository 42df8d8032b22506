// The Strings module's operations on whole texts: case mapping, character codes, normalisation,
// Unicode character properties, text encodings, length and direction, concatenation, containment,
// the "is among" tests, the offset functions and replace.
//
// Each takes the running context first and reads its comparison options where text is compared. A
// failure without an error number sets the status to 0; one with a number throws it. Results are new
// references for the caller to release.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// ---- Text-encoding names, shared with binaryEncode, binaryDecode and the sort's encodings.

// The encoding a name stands for: case is ignored below code 129, letters and the digits 1-9 count,
// a "0" counts only inside a number, everything else is dropped ("UTF-8", "utf_8" and "UTF-08" are
// "utf8"). False for a name the table does not hold.
bool ZtStringEncodingFromName(ZtStringRef name, ZtStringEncoding& r_encoding);

// ---- Conversions.

void ZtStringsEvalToLower(ZtExecContext& context, ZtStringRef source, ZtStringRef& r_lower);
void ZtStringsEvalToUpper(ZtExecContext& context, ZtStringRef source, ZtStringRef& r_upper);
// With use-Unicode on: data of the code's low 16 bits in host byte order; else a one-character native
// string of its low 8 bits.
void ZtStringsEvalNumToChar(ZtExecContext& context, uint32_t code, ZtValueRef& r_character);
// Codes 0-255 give that native character, larger ones "?".
void ZtStringsEvalNumToNativeChar(ZtExecContext& context, uint32_t code, ZtStringRef& r_character);
// One unit, or a surrogate pair above U+FFFF; 0x110000 and above give U+FFFD.
void ZtStringsEvalNumToCodepoint(ZtExecContext& context, uint32_t codepoint, ZtStringRef& r_character);
// The empty string for an empty value, else a number: with use-Unicode the first two bytes of the
// value's data as an unsigned 16-bit number in host order (4294967295 when there are fewer), else its
// first byte.
void ZtStringsEvalCharToNum(ZtExecContext& context, ZtValueRef character, ZtValueRef& r_code);
void ZtStringsEvalNativeCharToNum(ZtExecContext& context, ZtStringRef character, uint32_t& r_code);
void ZtStringsEvalCodepointToNum(ZtExecContext& context, ZtStringRef character, uint32_t& r_codepoint);
void ZtStringsEvalNumToByte(ZtExecContext& context, uint32_t value, ZtDataRef& r_byte);
// Error 667 for more than one character.
void ZtStringsEvalByteToNum(ZtExecContext& context, ZtStringRef byte, uint32_t& r_value);
// The form is "NFC", "NFD", "NFKC" or "NFKD" in any case; error 838 for any other.
void ZtStringsEvalNormalizeText(ZtExecContext& context, ZtStringRef text, ZtStringRef form,
                                ZtStringRef& r_normalized);
// A boolean, a value name or number, a real or a string by the property (errors 840 for a character
// that is not one code point, 841 for an unknown property).
void ZtStringsEvalCodepointProperty(ZtExecContext& context, ZtStringRef character, ZtStringRef property,
                                    ZtValueRef& r_value);
// Errors 833 (unknown encoding), 834 (the bytes do not decode).
void ZtStringsEvalTextDecode(ZtExecContext& context, ZtDataRef data, ZtStringRef encoding,
                             ZtStringRef& r_text);
// Errors 836 (unknown encoding), 837 (the text does not encode).
void ZtStringsEvalTextEncode(ZtExecContext& context, ZtStringRef text, ZtStringRef encoding,
                             ZtDataRef& r_data);
// The number of characters (grapheme clusters).
void ZtStringsEvalLength(ZtExecContext& context, ZtStringRef text, uint32_t& r_length);
// "ltr" or "rtl" by the text's first strong character.
void ZtStringsEvalBidiDirection(ZtExecContext& context, ZtStringRef text, ZtStringRef& r_direction);

// ---- Concatenation: error 1 and the engine's out-of-memory abort flag when the value cannot be made.

void ZtStringsEvalConcatenate(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                              ZtStringRef& r_result);
void ZtStringsEvalConcatenateWithSpace(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                                       ZtStringRef& r_result);
void ZtStringsEvalConcatenateWithComma(ZtExecContext& context, ZtStringRef left, ZtStringRef right,
                                       ZtStringRef& r_result);
void ZtStringsEvalConcatenateData(ZtExecContext& context, ZtDataRef left, ZtDataRef right,
                                  ZtDataRef& r_result);

// ---- Comparisons. A match counts only when it starts and ends on grapheme-cluster boundaries.

void ZtStringsEvalContains(ZtExecContext& context, ZtStringRef text, ZtStringRef needle, bool& r_result);
void ZtStringsEvalDoesNotContain(ZtExecContext& context, ZtStringRef text, ZtStringRef needle,
                                 bool& r_result);
void ZtStringsEvalBeginsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef prefix, bool& r_result);
void ZtStringsEvalEndsWith(ZtExecContext& context, ZtStringRef text, ZtStringRef suffix, bool& r_result);

// Whether the needle equals one whole chunk of the text (never for an empty needle).
#define ZT_STRINGS_AMONG(Chunks)                                                                             \
    void ZtStringsEvalIsAmongThe##Chunks##Of(ZtExecContext& context, ZtStringRef needle, ZtStringRef text,   \
                                             bool& r_result);                                                \
    void ZtStringsEvalIsNotAmongThe##Chunks##Of(ZtExecContext& context, ZtStringRef needle,                  \
                                                ZtStringRef text, bool& r_result);
ZT_STRINGS_AMONG(Lines)
ZT_STRINGS_AMONG(Paragraphs)
ZT_STRINGS_AMONG(Sentences)
ZT_STRINGS_AMONG(Items)
ZT_STRINGS_AMONG(Words)
ZT_STRINGS_AMONG(TrueWords)
ZT_STRINGS_AMONG(Tokens)
ZT_STRINGS_AMONG(Chars)
ZT_STRINGS_AMONG(Codepoints)
ZT_STRINGS_AMONG(Codeunits)
#undef ZT_STRINGS_AMONG
// Whether the needle's bytes occur as one run anywhere in the data (never for empty needle data).
void ZtStringsEvalIsAmongTheBytesOf(ZtExecContext& context, ZtDataRef needle, ZtDataRef data, bool& r_result);
void ZtStringsEvalIsNotAmongTheBytesOf(ZtExecContext& context, ZtDataRef needle, ZtDataRef data,
                                       bool& r_result);
// False for arrays, values without a text and the empty text; else whether every unit is below 128.
void ZtStringsEvalIsAscii(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtStringsEvalIsNotAscii(ZtExecContext& context, ZtValueRef value, bool& r_result);

// ---- Offsets: the 1-based number, counted after `skip` chunks, of the first chunk holding the needle
// (with the context's whole-matches flag: equal to it); 0 when there is none.

void ZtStringsEvalLineOffset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, uint32_t skip,
                             uint32_t& r_offset);
void ZtStringsEvalItemOffset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, uint32_t skip,
                             uint32_t& r_offset);
#define ZT_STRINGS_OFFSET(Chunk)                                                                             \
    void ZtStringsEval##Chunk##Offset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text,          \
                                      uint32_t skip, uint32_t& r_offset);
ZT_STRINGS_OFFSET(Paragraph)
ZT_STRINGS_OFFSET(Sentence)
ZT_STRINGS_OFFSET(Word)
ZT_STRINGS_OFFSET(TrueWord)
ZT_STRINGS_OFFSET(Token)
ZT_STRINGS_OFFSET(Codepoint)
ZT_STRINGS_OFFSET(Codeunit)
#undef ZT_STRINGS_OFFSET
// 1 + the byte position of the needle's first occurrence at or after byte `skip`, counted from there.
void ZtStringsEvalByteOffset(ZtExecContext& context, ZtDataRef needle, ZtDataRef data, uint32_t skip,
                             uint32_t& r_offset);
// In characters: the first occurrence that begins after the `skip` first characters.
void ZtStringsEvalOffset(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, uint32_t skip,
                         uint32_t& r_offset);

// Replaces every occurrence of the pattern in the mutable `x_container` under the comparison options.
void ZtStringsEvalReplace(ZtExecContext& context, ZtStringRef x_container, ZtStringRef pattern,
                          ZtStringRef replacement);
