// Property fetch and store by value type: the two dispatchers between the typed getters and setters
// of property rows (object property tables and the global property table) and script values.
// ZtExecFetchProperty calls the getter and turns what it delivers into an execution value;
// ZtExecStoreProperty converts an execution value into what the setter expects, checks its range,
// and calls the setter only when that succeeded.
#pragma once

#include <cstdint>

#include "engine/script/exec_value.h"

class ZtExecContext;

// The value type of a property row. Codes 6, 7, 18, 38 and 43 are not used.
enum ZtPropertyType : uint32_t
{
    kZtPropertyTypeAny = 0,
    kZtPropertyTypeBool = 1,
    kZtPropertyTypeInt16 = 2,
    kZtPropertyTypeInt32 = 3,
    kZtPropertyTypeUInt32ReadOnly = 4,
    kZtPropertyTypeUInt16 = 5,
    kZtPropertyTypeUInt32 = 8,
    kZtPropertyTypeDouble = 9,
    kZtPropertyTypeChar = 10,
    kZtPropertyTypeString = 11,
    kZtPropertyTypeBinaryString = 12,
    kZtPropertyTypeColor = 13,
    kZtPropertyTypeRectangle = 14,
    kZtPropertyTypePoint = 15,
    kZtPropertyTypeInt32Point = 16,
    kZtPropertyTypeInt32Rectangle = 17,
    kZtPropertyTypeRectangle32 = 19,
    kZtPropertyTypeArray = 20,
    kZtPropertyTypeSet = 21,
    kZtPropertyTypeEnum = 22,
    kZtPropertyTypeCustom = 23,
    kZtPropertyTypeOptionalBool = 24,
    kZtPropertyTypeOptionalUInt8 = 25,
    kZtPropertyTypeOptionalInt16 = 26,
    kZtPropertyTypeOptionalUInt16 = 27,
    kZtPropertyTypeOptionalUInt32 = 28,
    kZtPropertyTypeOptionalString = 29,
    kZtPropertyTypeOptionalRectangle = 30,
    kZtPropertyTypeOptionalPoint = 31,
    kZtPropertyTypeOptionalColor = 32,
    kZtPropertyTypeOptionalEnum = 33,
    kZtPropertyTypeName = 34,
    kZtPropertyTypeLinesOfStrings = 35, // a proper list joined by line feeds
    kZtPropertyTypeStringLines = 36,    // a counted array of strings, one per line
    kZtPropertyTypeIntegerLines = 37,   // a counted array of integers, one per line
    kZtPropertyTypeRealLines = 39,      // a counted array of reals, one per line
    kZtPropertyTypePointLines = 40,     // a counted array of points, one per line
    kZtPropertyTypeItemsOfStrings = 41, // a proper list joined by ","
    kZtPropertyTypeIntegerItems = 42,   // a counted array of integers, "," between them
    kZtPropertyTypeStringItems = 44,    // a counted array of strings, "," between them
    kZtPropertyTypeMixedBool = 45,
    kZtPropertyTypeMixedInt16 = 46,          // store only
    kZtPropertyTypeMixedUInt32ReadOnly = 47, // fetch only
    kZtPropertyTypeMixedUInt16 = 48,
    kZtPropertyTypeMixedUInt32ReadOnly2 = 49, // fetch only
    kZtPropertyTypeOptionalMixedBool = 50,
    kZtPropertyTypeOptionalMixedInt16 = 51,
    kZtPropertyTypeOptionalMixedInt16ReadOnly = 52,
    kZtPropertyTypeOptionalMixedUInt8 = 53,
    kZtPropertyTypeOptionalMixedUInt16 = 54,
    kZtPropertyTypeOptionalMixedUInt32 = 55,
    kZtPropertyTypeMixedString = 56,
    kZtPropertyTypeMixedCustom = 57,
    kZtPropertyTypeMixedEnum = 58,
    kZtPropertyTypeOptionalMixedEnum = 59,
    kZtPropertyTypeMixedIntegerItems = 60,
    kZtPropertyTypeMixedStringItems = 61,
    kZtPropertyTypeMixedIntegerLinesReadOnly = 62,
    kZtPropertyTypeExecValue = 63,
    kZtPropertyTypePoints = 64,
};

// A getter or setter, stored untyped; its real shape is fixed by the row's value type:
//  - plain rows:    get(context, target, T& r_value)             set(context, target, T value)
//  - mixed rows:    get(context, target, bool& r_mixed, T& r_value); a set mixed flag fetches "mixed"
//  - optional rows: get(context, target, T*& x_value)            set(context, target, const T* value)
//                   the getter clears the pointer when there is no value; the setter gets null for
//                   an empty value
//  - counted rows:  get(context, target, [bool& r_mixed,] uint32_t& r_count, T*& r_values), the array
//                   from ZtMemoryNewArray (freed, strings released, after the fetch);
//                   set(context, target, uint32_t count, const T* values), freed after the setter
//  - custom rows:   get(context, target, [bool& r_mixed,] void* record), set(context, target, void* record)
//  - 16 and 17/19:  get(context, target, int32_t* values) filling 2 or 4; set(context, target, const
//  int32_t*)
//  - proper lists:  get(context, target, ZtProperListRef& r_list), a new reference
//  - references (any value, string, data, array, name): the getter hands over a new reference (null
//    for none); the setter borrows its argument
//  - execution values: get(context, target, ZtExecValue& r_value), set(context, target, ZtExecValue& value)
// T is bool, int32_t, uint32_t, int16_t (2, 26, 46, 51, 52), uint16_t (5, 27, 48, 54), uint8_t (25, 53),
// double, ZtNativeChar, ZtColor, ZtRectangle, ZtPoint, int32_t for enumerations and uint32_t for set masks.
typedef void (*ZtPropertyAccessor)();

// A row of a property table (property_table.h), the fields in their table order: the property's id,
// the effective flag (compared only when has_effective is set), the value type, the type info of
// enumerations, sets and custom types, the getter and setter (null: unreadable or read-only for the
// class), whether the property has distinct plain and effective rows, whether the row is the variant
// addressed with an index, and the chunk kind (0 object, 1 run of text, 2 paragraphs).
struct ZtPropertyTableRow
{
    uint32_t property;
    bool effective;
    uint32_t type;
    const void* type_info;
    ZtPropertyAccessor getter;
    ZtPropertyAccessor setter;
    bool has_effective;
    bool is_array;
    uint8_t chunk_kind;
};

// Calls the row's getter for the target and gives its value as a slot. When the getter reports an
// error, the slot is left as the getter left it and the status stays. A row without a fetch form sets
// the status to 0.
void ZtExecFetchProperty(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                         ZtExecValue& r_value);
// Converts `value` (borrowed) to what the row's setter takes and calls it; a failed conversion, a
// value out of range (error 453), a text that does not read (849, 853, 854, 855) or a row without a
// store form leaves the status 0 and calls no setter.
void ZtExecStoreProperty(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                         const ZtExecValue& value);
