// Execution values: the typed slots in which script values travel between expressions, variables,
// parameters, properties and exec operations, the conversion of a slot from one type code to
// another, and the text forms of enumerations, sets and lists that scripts see.
//
// A slot owns its reference (codes 1 to 7): storing a reference into a slot passes ownership and
// releasing the slot releases it. Conversions report failure through the context's status word
// (0); none of them adds an entry to an error list.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

enum ZtExecValueType : uint32_t
{
    kZtExecValueTypeNone = 0,
    kZtExecValueTypeValueRef = 1,
    kZtExecValueTypeBooleanRef = 2,
    kZtExecValueTypeStringRef = 3,
    kZtExecValueTypeNameRef = 4,
    kZtExecValueTypeDataRef = 5,
    kZtExecValueTypeArrayRef = 6,
    kZtExecValueTypeNumberRef = 7,
    kZtExecValueTypeUInt = 8,
    kZtExecValueTypeInt = 9,
    kZtExecValueTypeBool = 10,
    kZtExecValueTypeDouble = 11,
    kZtExecValueTypeFloat = 12,
    kZtExecValueTypeChar = 13,
    kZtExecValueTypePoint = 14,
    kZtExecValueTypeColor = 15,
    kZtExecValueTypeRectangle = 16,
};

struct ZtExecValue
{
    union
    {
        ZtValueRef valueref_value;
        ZtBooleanRef booleanref_value;
        ZtStringRef stringref_value;
        ZtNameRef nameref_value;
        ZtDataRef dataref_value;
        ZtArrayRef arrayref_value;
        ZtNumberRef numberref_value;
        uint32_t uint_value;
        int32_t int_value;
        bool bool_value;
        double double_value;
        float float_value;
        ZtNativeChar char_value;
        ZtPoint point_value;
        ZtColor color_value;
        ZtRectangle rectangle_value;
    };
    uint32_t type;
};
static_assert(sizeof(ZtColor) <= 8 && sizeof(ZtRectangle) <= 8);

// An empty slot (code 0).
inline ZtExecValue ZtExecValueMakeNone()
{
    ZtExecValue value;
    value.double_value = 0;
    value.valueref_value = nullptr;
    value.type = kZtExecValueTypeNone;
    return value;
}

// Takes ownership of `value` and sets the code from its foundation type: null 0, boolean 2,
// number 7, name 4, string 3, data 5, array 6, any other type 1.
void ZtExecValueSetValueRef(ZtExecValue& x_slot, ZtValueRef value);
// These run for every value a script moves, so they are inline.
inline bool ZtExecValueTypeIsValueRef(uint32_t type)
{
    return type >= kZtExecValueTypeValueRef && type <= kZtExecValueTypeNumberRef;
}
inline bool ZtExecValueTypeIsNumeric(uint32_t type)
{
    return type == kZtExecValueTypeUInt || type == kZtExecValueTypeInt || type == kZtExecValueTypeDouble ||
           type == kZtExecValueTypeFloat;
}
// Releases the reference of codes 1 to 7 and leaves the slot with code 0.
inline void ZtExecValueRelease(ZtExecValue& x_slot)
{
    if (ZtExecValueTypeIsValueRef(x_slot.type)) ZtValueRelease(x_slot.valueref_value);
    x_slot = ZtExecValueMakeNone();
}
// A reference is copied with one more reference (a foundation copy); scalars are copied. False,
// with the destination untouched, only when memory runs out.
inline bool ZtExecValueCopy(const ZtExecValue& source, ZtExecValue& r_destination)
{
    if (ZtExecValueTypeIsValueRef(source.type) && source.valueref_value != nullptr) {
        ZtValueRef copy;
        if (!ZtValueCopy(source.valueref_value, copy)) return false;
        r_destination = source;
        r_destination.valueref_value = copy;
        return true;
    }
    r_destination = source;
    return true;
}

// The single entry point for typed slots. Consumes `x_from` (it is left empty) and fills `r_to`
// with the value in code `to_type`. On failure the context's status becomes 0 and `r_to` is left
// empty; the result tells whether the conversion succeeded.
bool ZtExecValueConvert(ZtExecContext& context, ZtExecValue& x_from, uint32_t to_type, ZtExecValue& r_to);
// Numeric codes to numeric codes: reals round half away from zero to integers, and half up to
// unsigned integers with negatives giving 0; unsigned and signed integers keep their 32 bits.
bool ZtExecConvertNumeric(ZtExecContext& context, const ZtExecValue& from, uint32_t to_type,
                          ZtExecValue& r_to);
// A string or name (consumed) read as a number, then converted as above.
bool ZtExecConvertStringToNumeric(ZtExecContext& context, ZtExecValue& x_from, uint32_t to_type,
                                  ZtExecValue& r_to);
// The slot (consumed) as a foundation value: scalars take their text or number forms. The caller
// releases `r_value`.
bool ZtExecValueToValueRef(ZtExecContext& context, ZtExecValue& x_slot, ZtValueRef& r_value);
// The foundation value (consumed, also on failure) converted to `to_type` with the context's
// conversion of that kind.
bool ZtExecConvertValueRefToType(ZtExecContext& context, ZtValueRef value, uint32_t to_type,
                                 ZtExecValue& r_to);

// ---- The type-info records of the exec library: enumerations, sets and custom types. Each record
// is named by its module and type joined by a dot ("Interface.TextAlign"); property rows and
// operations refer to them through constant pointers (exec_tables.h).

// An element of an enumeration. A read-only element's name is produced by formatting but never
// accepted by parsing; several elements may share a value, the first of them being the one formatted.
struct ZtExecEnumItem
{
    const char* name;
    int32_t value;
    bool read_only;
};

struct ZtExecEnumType
{
    const char* name;
    uint32_t count;
    const ZtExecEnumItem* elements;
};

// An element of a set: its name and its bit index (0-31) in the set word.
struct ZtExecSetItem
{
    const char* name;
    uint32_t bit;
};

struct ZtExecSetType
{
    const char* name;
    uint32_t count;
    const ZtExecSetItem* elements;
};

// A value whose text form is made and read by its own operations: parse fills a value from a script
// string (reporting failure through the context), format makes the string of a value, free releases
// what a value owns (the value's own storage is the caller's). A type used only as an argument has no
// parse or format.
struct ZtExecCustomType
{
    const char* name;
    // The size in bytes of the C value that getters fill and setters receive, in this build.
    uint32_t size;
    void (*parse)(ZtExecContext& context, ZtStringRef text, void* r_value);
    void (*format)(ZtExecContext& context, const void* value, ZtStringRef& r_text);
    void (*free)(ZtExecContext& context, void* value);
};

// The name of the first row with the value, as a string slot; a value of no row leaves the slot
// empty.
void ZtExecFormatEnum(ZtExecContext& context, const ZtExecEnumType& info, int32_t value, ZtExecValue& r_slot);
// The source's string form compared without regard to case and form (caseless and normalised) with
// the rows that are not read-only, in row order; no match adds error 855 at the context's position and sets
// the status to 0. The source is not consumed.
bool ZtExecParseEnum(ZtExecContext& context, const ZtExecEnumType& info, const ZtExecValue& source,
                     int32_t& r_value);
// The names of the rows whose bit is set, in row order, joined by ",".
bool ZtExecFormatSet(ZtExecContext& context, const ZtExecSetType& info, uint32_t mask, ZtExecValue& r_slot);
// The string form split at ","; each element equal (case-sensitive) to a row's name sets its bit;
// others are ignored. The source is not consumed.
bool ZtExecParseSet(ZtExecContext& context, const ZtExecSetType& info, const ZtExecValue& source,
                    uint32_t& r_mask);

// ---- Text forms of lists and single values. A count of 0 gives the empty string; the caller
// releases `r_string`.

bool ZtExecFormatIntegerList(const int32_t* values, uint32_t count, ZtNativeChar delimiter,
                             ZtStringRef& r_string);
bool ZtExecFormatRealList(const double* values, uint32_t count, ZtNativeChar delimiter,
                          ZtStringRef& r_string);
bool ZtExecFormatStringList(const ZtStringRef* values, uint32_t count, ZtNativeChar delimiter,
                            ZtStringRef& r_string);
// A point with either coordinate -32768 (a break marker) gives an empty element.
bool ZtExecFormatPointList(const ZtPoint* values, uint32_t count, ZtNativeChar delimiter,
                           ZtStringRef& r_string);
bool ZtExecFormatInt(int32_t value, ZtStringRef& r_string);
bool ZtExecFormatUInt(uint32_t value, ZtStringRef& r_string);
// "%d,%d,%d" of the high bytes of the three channels.
bool ZtExecFormatColor(const ZtColor& color, ZtStringRef& r_string);

// ---- Elements of an options array, converted with the conversion of the same kind. False when
// the key is absent or the conversion fails.

bool ZtExecCopyElementAsString(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                               ZtStringRef& r_string);
bool ZtExecCopyElementAsBoolean(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                                ZtBooleanRef& r_boolean);
bool ZtExecCopyElementAsInt(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                            int32_t& r_value);
bool ZtExecCopyElementAsUInt(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                             uint32_t& r_value);
// An unknown name is reported through error 855 and the status; the result is then still true.
bool ZtExecCopyElementAsEnum(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                             const ZtExecEnumType& info, int32_t& r_value);
