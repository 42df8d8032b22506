// The two binary forms of arrays of script values kept by stack files and object copies, the measure
// the object-stream writer needs in advance, and helpers that turn script values and array keys into
// strings and integers.
//
// Stack-file form: a 32-bit count word (bits 0-29 the entries, bit 30 set when values have 4-byte
// lengths instead of 2-byte ones, bit 31 a build-mode flag written 0 and ignored), then per entry a
// key (a length byte counting the key and its terminator, the native characters, a zero byte) and a
// value (its length and native characters). Only values that are not arrays are kept.
//
// Object-stream form: a 32-bit count of all the array's entries, then per entry a tag (1 empty, 2
// string, 3 number, 5 nested array), a 32-bit entry size (the entry's measure less one), the key as a
// zero-terminated native string and the payload (tag 2: a 32-bit length and native characters; tag 3:
// an 8-byte double; tag 5: a nested array in this form), and a zero byte after the last entry.
//
// The stack-file form goes through the stack-file primitives (its numbers in the file's byte order),
// the object-stream form through the object streams (big-endian). Operations answer the IO status: 0
// for success, 2 for a failure (a failed write, short or malformed input, a count or length larger
// than the data left, a value or key the form cannot hold, memory running out), or the end status of
// an object stream whose block ends first. A failure leaves no foundation error pending.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtObjectInputStream;
class ZtObjectOutputStream;
class ZtSystemFileHandle;

constexpr uint32_t kZtLegacyStatusOk = 0;
constexpr uint32_t kZtLegacyStatusFailed = 2;

// Writes the stack-file form. A key of 255 bytes or more does not fit the length byte: such an array
// is refused (status 2) before anything is written.
uint32_t ZtArraySaveLegacy(ZtArrayRef array, ZtSystemFileHandle* handle);
// Reads the stack-file form into the mutable array: keys become names, values native strings,
// stored case-sensitively.
uint32_t ZtArrayLoadLegacy(ZtArrayRef array, ZtSystemFileHandle* handle);
// Writes the object-stream form; with `nested_only` only the entries whose value is an array are
// written (the count still counts them all).
uint32_t ZtArraySaveToObjectStream(ZtArrayRef array, bool nested_only, ZtObjectOutputStream& stream);
// Reads entries until the end byte into the mutable array (the count is read and not used). Nested
// arrays deeper than kZtLegacyArrayMaximumDepth are refused.
uint32_t ZtArrayLoadFromObjectStream(ZtArrayRef array, ZtObjectInputStream& stream);
constexpr uint32_t kZtLegacyArrayMaximumDepth = 64;
// The number of bytes ZtArraySaveToObjectStream writes; with `nested_only`, 0 when no value is an
// array.
uint32_t ZtArrayMeasureLegacy(ZtArrayRef array, bool nested_only);

bool ZtArrayHasNestedArray(ZtArrayRef array);
// The keys joined by `delimiter`, in the array's iteration order. The caller releases `r_string`.
bool ZtArrayListKeys(ZtArrayRef array, ZtChar delimiter, ZtStringRef& r_string);
// True when the array is not empty, every key is an integer ("0", or an optional "-" and digits
// without a leading zero) and the keys run without gaps; `r_first` gets the smallest.
bool ZtArrayIsSequenceFrom(ZtArrayRef array, int32_t& r_first);
// 1 when the keys are exactly 1 to the number of elements, else 0.
uint32_t ZtArrayIsSequence(ZtArrayRef array);

// The script text of a value: null, arrays and values of other kinds give the empty string;
// booleans "true" or "false"; numbers the engine's real formatting (width 8, up to 6 decimals);
// names their string; strings themselves; data its bytes read as native text. The caller releases
// `r_string`.
bool ZtValueToString(ZtValueRef value, ZtStringRef& r_string);
