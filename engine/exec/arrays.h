// The Arrays module of the exec library: splitting text into arrays and combining arrays into text
// (by element and key delimiters, by rows and columns, as sets), the keys, union and intersection
// (flat and recursive), the binary array encodings, the type and membership tests, and the matrix
// functions over arrays keyed by a row and a column index joined by a comma ("2,3").
//
// The context gives the comparison options (caseless options match keys without regard to case), the
// row delimiter and the column delimiter. Results are new references for the caller to release; a
// result that cannot be built sets the status to 0 with no error entry unless an error is named.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The keys joined by line feeds, in the array's iteration order.
void ZtArraysEvalKeys(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_keys);

// Elements at each `delimiter` (found under the comparison options) keyed 1, 2, ...; with a
// `key_delimiter` (null for none) each element splits at its first one into key and value.
void ZtArraysExecSplit(ZtExecContext& context, ZtStringRef text, ZtStringRef delimiter,
                       ZtStringRef key_delimiter, ZtArrayRef& r_array);
// Columns of the rows (at the row delimiter) and cells (at the column delimiter) of the text: column
// k, under the key k, holds its cells of every row joined by the row delimiter, empty cells where a
// row has fewer.
void ZtArraysExecSplitByColumn(ZtExecContext& context, ZtStringRef text, ZtArrayRef& r_array);
// The elements become keys, each with the value true.
void ZtArraysExecSplitAsSet(ZtExecContext& context, ZtStringRef text, ZtStringRef delimiter,
                            ZtArrayRef& r_array);

// The entries sorted by key in code-unit order ("10" before "2"), each as [key, key delimiter,] value
// as text, joined by `delimiter`; `key_delimiter` null for values only.
void ZtArraysExecCombine(ZtExecContext& context, ZtArrayRef array, ZtStringRef delimiter,
                         ZtStringRef key_delimiter, ZtStringRef& r_text);
// The values sorted by key as above, joined by the row delimiter.
void ZtArraysExecCombineByRow(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_text);
// The reverse of split by column: the keys must be whole numbers from 1 up that run without a gap
// from the smallest (otherwise the text is empty); row r of the result joins the r-th row of each
// column by the column delimiter, an empty cell for a column used up, until every column is.
void ZtArraysExecCombineByColumn(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_text);
// The keys joined by `delimiter` in iteration order.
void ZtArraysExecCombineAsSet(ZtExecContext& context, ZtArrayRef array, ZtStringRef delimiter,
                              ZtStringRef& r_text);

// A source that is no array gives the target; a target that is no array gives the source; otherwise
// the target with every entry of the source under a key the target lacks. The recursive form merges
// the values under keys both hold by the same rules. `r_result` is a new reference.
void ZtArraysExecUnion(ZtExecContext& context, ZtValueRef target, ZtValueRef source, ZtValueRef& r_result);
void ZtArraysExecUnionRecursive(ZtExecContext& context, ZtValueRef target, ZtValueRef source,
                                ZtValueRef& r_result);
// A target that is no array gives the target; a source that is no array gives the empty string;
// otherwise the target without the keys the source lacks, the recursive form intersecting the values
// under keys both hold.
void ZtArraysExecIntersect(ZtExecContext& context, ZtValueRef target, ZtValueRef source,
                           ZtValueRef& r_result);
void ZtArraysExecIntersectRecursive(ZtExecContext& context, ZtValueRef target, ZtValueRef source,
                                    ZtValueRef& r_result);

// The array as binary data: without a version, or for a stack file version (as "7.0") of 7000 or
// later, the byte 6 and the array as a tagged value; for an earlier version the byte 5 and the older
// nested-array form through an object stream. A version text that does not read is error 632.
void ZtArraysEvalArrayEncode(ZtExecContext& context, ZtArrayRef array, ZtStringRef version,
                             ZtDataRef& r_data);
// The reverse: a first byte 2 is the empty array, below 6 the older form, 6 and above a tagged value
// that must be an array. Data that does not read sets the status to 0.
void ZtArraysEvalArrayDecode(ZtExecContext& context, ZtDataRef data, ZtArrayRef& r_array);

// One line "smallest,largest" per dimension of an array whose keys are all comma-separated lists of
// numbers of one length (each taken as an integer, rounded half away from zero); empty otherwise.
void ZtArraysEvalExtents(ZtExecContext& context, ZtArrayRef array, ZtStringRef& r_extents);
// The value under row i and column j goes under row j and column i; an array that is no dense
// two-dimensional one is error 601.
void ZtArraysEvalTransposeMatrix(ZtExecContext& context, ZtArrayRef array, ZtArrayRef& r_array);
// The matrix product; two empty arrays give the empty array. An empty operand, an operand that is no
// matrix, or shapes or first indices that do not match are error 305.
void ZtArraysEvalMatrixMultiply(ZtExecContext& context, ZtArrayRef left, ZtArrayRef right,
                                ZtArrayRef& r_array);

// Whether the value is an array with at least one element; and the negation.
void ZtArraysEvalIsAnArray(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtArraysEvalIsNotAnArray(ZtExecContext& context, ZtValueRef value, bool& r_result);
// Whether the array has the key (compared under the context's case sensitivity); and the negation.
void ZtArraysEvalIsAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result);
void ZtArraysEvalIsNotAmongTheKeysOf(ZtExecContext& context, ZtNameRef key, ZtArrayRef array, bool& r_result);
