// Sorting of values and of keyed items: a key per element by sort type (optionally through a key
// expression evaluated with "each" set to the element), then a stable merge sort ascending or
// descending.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtExpression;

// Sort types: 7 text, 8 binary, 9 numeric, 10 international, 11 datetime; directions 12 ascending,
// 13 descending.
enum : uint32_t
{
    kZtSortTypeText = 7,
    kZtSortTypeBinary = 8,
    kZtSortTypeNumeric = 9,
    kZtSortTypeInternational = 10,
    kZtSortTypeDateTime = 11,
    kZtSortAscending = 12,
    kZtSortDescending = 13,
};

// The key of numeric and date keys that do not convert: the most negative finite double.
constexpr double kZtSortLowestKey = -1.7976931348623157e308;

// A sort key (owned) and the caller's item (not owned).
struct ZtSortKeyedItem
{
    ZtValueRef key;
    void* item;
};

// The leading number of a text: white space skipped, then the longest run of digits, "+", "-" and
// "." converted; false when that run is no number.
bool ZtSortLeadingNumber(ZtStringRef text, double& r_number);

// Computes the key of `value` (through `key` with "each" set to the value, when given) into
// items[x_count] and counts it; the caller sets its item. False when memory runs out.
bool ZtSortAddKeyedItem(ZtExecContext& context, ZtSortKeyedItem* items, uint32_t& x_count, uint32_t type,
                        ZtValueRef value, ZtExpression* key);
// Sorts the pairs in place, stably; false when memory runs out (the order is unchanged then).
bool ZtSortKeyedItems(ZtSortKeyedItem* items, uint32_t count, uint32_t direction, uint32_t type,
                      ZtStringOptions options);
// Releases the keys of the pairs.
void ZtSortFreeKeyedItems(ZtSortKeyedItem* items, uint32_t count);

// Computes the key of every value, sorts the pairs, and gives the same values (not copies, not
// retained) in their new order in a new array (ZtMemoryDeleteArray; null when there are none).
// False when memory runs out (the error pending).
bool ZtSortItemList(ZtExecContext& context, uint32_t direction, uint32_t type, const ZtValueRef* values,
                    uint32_t count, ZtExpression* key, ZtValueRef*& r_values, uint32_t& r_count);

// Puts into `r_sorted` (an array of `count` entries the caller provides) the same values (not
// copies, not retained) in their sorted order. Another sort type leaves them in their order. False
// when memory runs out (the error pending).
bool ZtSortValueList(ZtExecContext& context, const ZtValueRef* values, uint32_t count, ZtExpression* key,
                     uint32_t direction, uint32_t type, ZtValueRef* r_sorted);

// The order of `count` pieces of a native text (ranges of its bytes) under the text or numeric sort
// type (`r_done` false, nothing done, for another type), the same order ZtSortValueList gives strings
// of those bytes without a key expression: `r_order` (room for `count`) receives the pieces' indexes.
// False when memory runs out (the error pending).
bool ZtSortNativeRanges(ZtExecContext& context, ZtStringRef text, const ZtRange* ranges, uint32_t count,
                        uint32_t direction, uint32_t type, uint32_t* r_order, bool& r_done);

// Splits `string` at every occurrence of `delimiter` (not empty; exact comparison): k occurrences
// give k + 1 new strings, empty ones included, into a new array. The caller releases the strings and
// deletes the array (ZtMemoryDeleteArray). False when memory runs out (the error pending, nothing
// left to free).
bool ZtStringSplitByString(ZtStringRef string, ZtStringRef delimiter, ZtStringRef*& r_pieces,
                           uint32_t& r_count);
