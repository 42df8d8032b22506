// Execution values and the conversions between their type codes and foundation values.

#include <algorithm>
#include <cmath>

#include "engine/core/number_reader.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"

namespace {

// A real rounded half away from zero, saturated to the 32-bit range (not a number gives 0).
int32_t RealToInt(double value)
{
    // This test comes first because not a number fails both range tests below, and the cast at the
    // end would then have no defined result.
    if (std::isnan(value)) return 0;
    // The magnitude is rounded and the sign put back, so 2.5 gives 3 and -2.5 gives -3. A plain
    // floor(value + 0.5) would turn -2.5 into -2.
    double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    // The limits are tested after rounding, since casting a double outside the int32_t range is
    // undefined. 2147483646.6 rounds to 2147483647 and is caught here.
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    return int32_t(rounded);
}

// A real rounded half up and reduced to 32 bits; negatives (and not a number) give 0.
uint32_t RealToUInt(double value)
{
    // Written as a negated comparison so that not a number, which compares false with everything,
    // also leaves here.
    if (!(value >= 0)) return 0;
    double rounded = std::floor(value + 0.5);
    // fmod of infinity is not a number, which must not reach the integer casts.
    if (std::isinf(rounded)) return 0;
    // The remainder keeps the low 32 bits: 4294967298 gives 2. Unlike RealToInt, a large value
    // wraps here and does not saturate.
    return uint32_t(uint64_t(std::fmod(rounded, 4294967296.0)));
}

// The value's type code, with null for a null pointer.
ZtValueTypeCode TypeCodeOf(ZtValueRef value)
{
    return value == nullptr ? kZtValueTypeCodeNull : ZtValueGetTypeCode(value);
}

// A string of the data's bytes as native characters.
bool DataToString(ZtDataRef data, ZtStringRef& r_string)
{
    return ZtStringCreateWithNativeChars(ZtDataGetBytePtr(data), ZtDataGetLength(data), r_string);
}

// Widens one of the four numeric slot types to a double, which holds each uint32_t, int32_t and
// float value exactly. For other types it returns false and leaves r_real as it was.
bool NumericToDouble(const ZtExecValue& value, double& r_real)
{
    switch (value.type) {
    case kZtExecValueTypeUInt:
        r_real = value.uint_value;
        return true;
    case kZtExecValueTypeInt:
        r_real = value.int_value;
        return true;
    case kZtExecValueTypeDouble:
        r_real = value.double_value;
        return true;
    case kZtExecValueTypeFloat:
        r_real = value.float_value;
        return true;
    default:
        return false;
    }
}

// Puts the context in the error state and empties the result slot. Whatever r_to held is
// overwritten and not released, so it must not own a reference at this point.
void Fail(ZtExecContext& context, ZtExecValue& r_to)
{
    r_to = ZtExecValueMakeNone();
    context.SetStatus(kZtExecStatusError);
}

// The number a non-empty text reads as, cached in the text unless octal numbers are read; false
// when it reads as none. The callers have looked for a cached number first: a cached number was
// read as decimal, so with octals on the text is read again.
bool ReadTextAsReal(ZtStringRef string, bool octal, double& r_real)
{
    // The parser works on native characters, so the text is locked for the length of this call. A
    // text that can't be locked counts as one that reads as no number.
    ZtNativeCString text;
    if (!text.Lock(string)) return false;
    double real;
    if (!ZtUtilCharSpanToReal(ZtCharSpanMake(text.chars, ZtStringGetLength(string)), real, octal))
        return false;
    // A number read with octals on is not stored, because the cache is consulted only when octals
    // are off and must hold the decimal reading.
    if (!octal) ZtStringSetNumericValue(string, real);
    r_real = real;
    return true;
}

} // namespace

// ---- Slots.

void ZtExecValueSetValueRef(ZtExecValue& x_slot, ZtValueRef value)
{
    // The old contents are overwritten without a release, so the slot must own nothing on entry.
    // The slot takes over the caller's reference to the value and adds none of its own.
    x_slot = ZtExecValueMakeNone();
    switch (TypeCodeOf(value)) {
    case kZtValueTypeCodeNull:
        // A null value is shown by the none type and not by a reference, so the reference handed
        // in is given up here.
        ZtValueRelease(value);
        return;
    case kZtValueTypeCodeBoolean:
        x_slot.type = kZtExecValueTypeBooleanRef;
        break;
    case kZtValueTypeCodeNumber:
        x_slot.type = kZtExecValueTypeNumberRef;
        break;
    case kZtValueTypeCodeName:
        x_slot.type = kZtExecValueTypeNameRef;
        break;
    case kZtValueTypeCodeString:
        x_slot.type = kZtExecValueTypeStringRef;
        break;
    case kZtValueTypeCodeData:
        x_slot.type = kZtExecValueTypeDataRef;
        break;
    case kZtValueTypeCodeArray:
        x_slot.type = kZtExecValueTypeArrayRef;
        break;
    default:
        // Types with no slot type of their own in this switch, such as lists, are kept under the
        // general reference type.
        x_slot.type = kZtExecValueTypeValueRef;
        break;
    }
    // The reference goes in through the general field whatever the specific type is. The readers
    // below rely on this when they take valueref_value from a string, name or number slot.
    x_slot.valueref_value = value;
}

// ---- Conversion between type codes.

bool ZtExecConvertNumeric(ZtExecContext& context, const ZtExecValue& from, uint32_t to_type,
                          ZtExecValue& r_to)
{
    // Both ends are checked before anything is read, so the branches below can take a source that
    // is neither integer type nor double to be a float.
    if (!ZtExecValueTypeIsNumeric(from.type) || !ZtExecValueTypeIsNumeric(to_type)) {
        Fail(context, r_to);
        return false;
    }
    ZtExecValue result = ZtExecValueMakeNone();
    result.type = to_type;
    // Only the float case uses this. It separates the integer sources from the two real ones.
    bool integral = from.type == kZtExecValueTypeUInt || from.type == kZtExecValueTypeInt;
    switch (to_type) {
    case kZtExecValueTypeInt:
        // Between the integer types the 32 bits are carried over with no range check, so
        // 4294967295 becomes -1. Real sources are rounded and saturated by RealToInt.
        if (from.type == kZtExecValueTypeUInt)
            result.int_value = int32_t(from.uint_value);
        else if (from.type == kZtExecValueTypeInt)
            result.int_value = from.int_value;
        else
            result.int_value =
                RealToInt(from.type == kZtExecValueTypeDouble ? from.double_value : from.float_value);
        break;
    case kZtExecValueTypeUInt:
        // The source type matters for negatives: the integer -1 becomes 4294967295, while the real
        // -1.0 becomes 0 through RealToUInt.
        if (from.type == kZtExecValueTypeInt)
            result.uint_value = uint32_t(from.int_value);
        else if (from.type == kZtExecValueTypeUInt)
            result.uint_value = from.uint_value;
        else
            result.uint_value =
                RealToUInt(from.type == kZtExecValueTypeDouble ? from.double_value : from.float_value);
        break;
    case kZtExecValueTypeDouble: {
        double real = 0;
        // The result can be ignored because the source was found numeric at the top.
        NumericToDouble(from, real);
        result.double_value = real;
        break;
    }
    case kZtExecValueTypeFloat:
        if (integral)
            result.float_value =
                from.type == kZtExecValueTypeUInt ? float(from.uint_value) : float(from.int_value);
        else
            result.float_value =
                from.type == kZtExecValueTypeDouble ? float(from.double_value) : from.float_value;
        break;
    }
    // The result is built in a local and stored last, so r_to may be the same slot as the source.
    r_to = result;
    return true;
}

// Reads a string or name slot as a real and lets ZtExecConvertNumeric round it to the wanted type.
// "3.7" to an integer gives 4, "-1" to an unsigned integer gives 0, and an empty text gives 0. The
// source slot is used up whether or not the text reads as a number.
bool ZtExecConvertStringToNumeric(ZtExecContext& context, ZtExecValue& x_from, uint32_t to_type,
                                  ZtExecValue& r_to)
{
    ZtNumberRef number;
    bool read = context.ConvertToNumber(x_from.valueref_value, number);
    // The text is released before the outcome is looked at, so both paths below leave x_from
    // without a reference. The number has a reference of its own.
    ZtExecValueRelease(x_from);
    if (!read) {
        Fail(context, r_to);
        return false;
    }
    ZtExecValue real = ZtExecValueMakeNone();
    real.type = kZtExecValueTypeDouble;
    real.double_value = ZtNumberFetchAsReal(number);
    ZtValueRelease(number);
    if (to_type == kZtExecValueTypeDouble) {
        r_to = real;
        return true;
    }
    return ZtExecConvertNumeric(context, real, to_type, r_to);
}

// Moves a slot's contents out as a foundation value that the caller must release. The slot is
// emptied first, on success and on failure alike. When false is returned, r_value has not been set
// and the context is in the error state.
bool ZtExecValueToValueRef(ZtExecContext& context, ZtExecValue& x_slot, ZtValueRef& r_value)
{
    // Working on a copy lets the caller's slot be emptied at once. From here the copy is the
    // holder of any reference.
    ZtExecValue slot = x_slot;
    x_slot = ZtExecValueMakeNone();
    bool made = true;
    switch (slot.type) {
    case kZtExecValueTypeNone:
        r_value = ZtRetain(kZtNull);
        return true;
    case kZtExecValueTypeValueRef:
    case kZtExecValueTypeBooleanRef:
    case kZtExecValueTypeStringRef:
    case kZtExecValueTypeNameRef:
    case kZtExecValueTypeDataRef:
    case kZtExecValueTypeArrayRef:
    case kZtExecValueTypeNumberRef:
        // The slot's own reference passes to the caller, so nothing is retained, except that a
        // null pointer is replaced by a retained null value. Callers therefore don't get a null
        // pointer from here.
        r_value = slot.valueref_value != nullptr ? slot.valueref_value : ZtRetain(kZtNull);
        return true;
    case kZtExecValueTypeUInt: {
        ZtNumberRef number;
        made = ZtNumberCreateWithUnsignedInteger(slot.uint_value, number);
        // The output is assigned only after the creation succeeded, because the local is not set
        // up beforehand. The cases below follow the same pattern.
        if (made) r_value = number;
        break;
    }
    case kZtExecValueTypeInt: {
        ZtNumberRef number;
        made = ZtNumberCreateWithInteger(slot.int_value, number);
        if (made) r_value = number;
        break;
    }
    case kZtExecValueTypeBool:
        r_value = ZtRetain(slot.bool_value ? kZtTrue : kZtFalse);
        return true;
    case kZtExecValueTypeDouble:
    case kZtExecValueTypeFloat: {
        ZtNumberRef number;
        made = ZtNumberCreateWithReal(
            slot.type == kZtExecValueTypeDouble ? slot.double_value : slot.float_value, number);
        if (made) r_value = number;
        break;
    }
    case kZtExecValueTypeChar: {
        ZtStringRef string;
        made = ZtStringCreateWithNativeChars(&slot.char_value, 1, string);
        if (made) r_value = string;
        break;
    }
    case kZtExecValueTypePoint: {
        ZtStringRef string;
        made = ZtStringFormat(string, "%d,%d", slot.point_value.x, slot.point_value.y);
        if (made) r_value = string;
        break;
    }
    case kZtExecValueTypeColor: {
        ZtStringRef string;
        // The slot's components are reduced to their high bytes for the text, so 65535 is written
        // as 255 and 32768 as 128.
        made = ZtStringFormat(string, "%u,%u,%u", unsigned(slot.color_value.red >> 8),
                              unsigned(slot.color_value.green >> 8), unsigned(slot.color_value.blue >> 8));
        if (made) r_value = string;
        break;
    }
    case kZtExecValueTypeRectangle: {
        const ZtRectangle& rect = slot.rectangle_value;
        ZtStringRef string;
        // The text holds left, top, right and bottom, not the size. A rectangle at 10,20 that is
        // 30 wide and 40 high becomes "10,20,40,60". The sums are made in 32 bits, so the right
        // and bottom sides can go past the 16-bit range.
        made = ZtStringFormat(string, "%d,%d,%d,%d", int32_t(rect.x), int32_t(rect.y),
                              int32_t(rect.x) + int32_t(rect.width), int32_t(rect.y) + int32_t(rect.height));
        if (made) r_value = string;
        break;
    }
    default:
        made = false;
        break;
    }
    if (!made) context.SetStatus(kZtExecStatusError);
    return made;
}

// Converts a foundation value to a slot of the given type and uses up the caller's reference on
// every path. Each case writes straight into the field of a local slot, which is copied to r_to
// only when the conversion worked.
bool ZtExecConvertValueRefToType(ZtExecContext& context, ZtValueRef value, uint32_t to_type,
                                 ZtExecValue& r_to)
{
    ZtExecValue result = ZtExecValueMakeNone();
    result.type = to_type;
    bool converted;
    switch (to_type) {
    case kZtExecValueTypeNone:
        ZtValueRelease(value);
        r_to = ZtExecValueMakeNone();
        return true;
    case kZtExecValueTypeValueRef:
        // The value moves into the slot as it is, with no retain and no release, since the
        // caller's reference becomes the slot's.
        r_to = result;
        r_to.valueref_value = value;
        return true;
    case kZtExecValueTypeBooleanRef:
        converted = context.ConvertToBoolean(value, result.booleanref_value);
        break;
    case kZtExecValueTypeStringRef:
        converted = context.ConvertToString(value, result.stringref_value);
        break;
    case kZtExecValueTypeNameRef:
        converted = context.ConvertToName(value, result.nameref_value);
        break;
    case kZtExecValueTypeDataRef:
        converted = context.ConvertToData(value, result.dataref_value);
        break;
    case kZtExecValueTypeArrayRef:
        // The conversion is not strict, so a value that has a text form but is no array gives an
        // empty array and not an error.
        converted = context.ConvertToArray(value, result.arrayref_value, false);
        break;
    case kZtExecValueTypeNumberRef:
        converted = context.ConvertToNumber(value, result.numberref_value);
        break;
    case kZtExecValueTypeUInt:
        converted = context.ConvertToUInt(value, result.uint_value);
        break;
    case kZtExecValueTypeInt:
        converted = context.ConvertToInt(value, result.int_value);
        break;
    case kZtExecValueTypeBool:
        converted = context.ConvertToBool(value, result.bool_value);
        break;
    case kZtExecValueTypeDouble:
        converted = context.ConvertToReal(value, result.double_value);
        break;
    case kZtExecValueTypeChar:
        converted = context.ConvertToChar(value, result.char_value);
        break;
    case kZtExecValueTypePoint:
        converted = context.ConvertToPoint(value, result.point_value);
        break;
    case kZtExecValueTypeColor:
        converted = context.ConvertToColor(value, result.color_value);
        break;
    case kZtExecValueTypeRectangle:
        converted = context.ConvertToRectangle(value, result.rectangle_value);
        break;
    default:
        converted = false;
        break;
    }
    // The source is let go only after the conversion has taken its own reference or copied the
    // number out. The two may be the same object, as when a number is converted to a number.
    ZtValueRelease(value);
    if (!converted) {
        Fail(context, r_to);
        return false;
    }
    r_to = result;
    return true;
}

// Converts a slot and empties the source, also on failure. It tries the cheapest route first: a
// move for equal types, arithmetic between numeric types, a text read as a number, and otherwise a
// trip through a foundation value. The two slots must be different objects, since the same-type
// path clears x_from after writing r_to.
bool ZtExecValueConvert(ZtExecContext& context, ZtExecValue& x_from, uint32_t to_type, ZtExecValue& r_to)
{
    if (x_from.type == to_type) {
        // For equal types the reference is moved. Clearing the source afterwards keeps one owner,
        // so a later release of both slots frees it once.
        r_to = x_from;
        if (to_type == kZtExecValueTypeNone) r_to.valueref_value = nullptr;
        x_from = ZtExecValueMakeNone();
        return true;
    }
    if (ZtExecValueTypeIsNumeric(x_from.type) && ZtExecValueTypeIsNumeric(to_type)) {
        // Numeric slots hold no reference, so the source can be emptied before the conversion
        // without a release.
        ZtExecValue from = x_from;
        x_from = ZtExecValueMakeNone();
        return ZtExecConvertNumeric(context, from, to_type, r_to);
    }
    if ((x_from.type == kZtExecValueTypeStringRef || x_from.type == kZtExecValueTypeNameRef) &&
        ZtExecValueTypeIsNumeric(to_type))
        return ZtExecConvertStringToNumeric(context, x_from, to_type, r_to);
    // The value in the middle is owned by this function for a moment and is then used up by
    // ZtExecConvertValueRefToType. A point going to a string, for example, becomes the text "x,y"
    // first and is then copied as a string.
    ZtValueRef value;
    if (!ZtExecValueToValueRef(context, x_from, value)) {
        // The status was already set by the failed call, so only the result slot needs clearing.
        r_to = ZtExecValueMakeNone();
        return false;
    }
    return ZtExecConvertValueRefToType(context, value, to_type, r_to);
}

// ---- Conversions of foundation values.

bool ZtExecContext::ConvertToString(ZtValueRef value, ZtStringRef& r_string)
{
    // Null and arrays give the empty string and do not fail, so callers can't use a failure here
    // to tell an array from a text. On success the caller owns the returned string.
    switch (TypeCodeOf(value)) {
    case kZtValueTypeCodeNull:
    case kZtValueTypeCodeArray:
        r_string = ZtRetain(kZtEmptyString);
        return true;
    case kZtValueTypeCodeBoolean:
        r_string = ZtRetain(value == kZtTrue ? kZtTrueString : kZtFalseString);
        return true;
    case kZtValueTypeCodeNumber: {
        ZtNumberRef number = static_cast<ZtNumberRef>(value);
        ZtStringRef string;
        if (ZtNumberIsInteger(number)) {
            int32_t integer = ZtNumberFetchAsInteger(number);
            if (!ZtStringFormat(string, "%d", integer)) return false;
            // The number is stored with its text, so reading the text back with octals off needs
            // no parsing. For a real it also keeps the value apart from whatever digits the
            // formatting chose.
            ZtStringSetNumericValue(string, integer);
        } else {
            double real = ZtNumberFetchAsReal(number);
            if (!FormatReal(real, string)) return false;
            ZtStringSetNumericValue(string, real);
        }
        r_string = string;
        return true;
    }
    case kZtValueTypeCodeName:
        r_string = ZtRetain(ZtNameGetString(static_cast<ZtNameRef>(value)));
        return true;
    case kZtValueTypeCodeString:
        return ZtStringCopy(static_cast<ZtStringRef>(value), r_string);
    case kZtValueTypeCodeData:
        return DataToString(static_cast<ZtDataRef>(value), r_string);
    case kZtValueTypeCodeList:
        return ZtListCopyAsString(static_cast<ZtListRef>(value), r_string);
    default:
        return false;
    }
}

bool ZtExecContext::ConvertToMutableString(ZtValueRef value, ZtStringRef& r_string)
{
    ZtStringRef string;
    if (!ConvertToString(value, string)) return false;
    // The call takes the string over only when it succeeds. After a failure the reference still
    // belongs here and has to be released.
    if (!ZtStringMutableCopyAndRelease(string, r_string)) {
        ZtValueRelease(string);
        return false;
    }
    return true;
}

// Gives a number the caller must release. Null and empty texts count as 0, names and strings are
// read as text, and data is turned into a string first. Booleans, arrays and lists fail.
bool ZtExecContext::ConvertToNumber(ZtValueRef value, ZtNumberRef& r_number)
{
    switch (TypeCodeOf(value)) {
    case kZtValueTypeCodeNull:
        r_number = ZtRetain(kZtZero);
        return true;
    case kZtValueTypeCodeNumber:
        r_number = ZtRetain(static_cast<ZtNumberRef>(value));
        return true;
    case kZtValueTypeCodeName:
    case kZtValueTypeCodeString: {
        ZtStringRef string = TypeCodeOf(value) == kZtValueTypeCodeName
                                 ? ZtNameGetString(static_cast<ZtNameRef>(value))
                                 : static_cast<ZtStringRef>(value);
        // The empty text is dealt with here because ReadTextAsReal expects a text with something
        // in it.
        if (ZtStringIsEmpty(string)) {
            r_number = ZtRetain(kZtZero);
            return true;
        }
        bool octal = GetConvertOctals();
        double real;
        // With octals on, the cached number is skipped and the text is parsed. With octals off,
        // parsing happens only when no number is cached. Either way, real is set once this
        // condition has passed.
        if ((octal || !ZtStringGetNumericValue(string, real)) && !ReadTextAsReal(string, octal, real))
            return false;
        return ZtNumberCreateWithReal(real, r_number);
    }
    case kZtValueTypeCodeData: {
        ZtStringRef string;
        if (!DataToString(static_cast<ZtDataRef>(value), string)) return false;
        // The recursion goes one level deep, because the argument is now a string. The temporary
        // is released on both outcomes.
        bool converted = ConvertToNumber(string, r_number);
        ZtValueRelease(string);
        return converted;
    }
    default:
        return false;
    }
}

bool ZtExecContext::ConvertToReal(ZtValueRef value, double& r_real)
{
    // Numbers and texts need no foundation number; a text keeps the number it is read as.
    ZtValueTypeCode code = TypeCodeOf(value);
    // This path and the text path below avoid creating a number object just to read it and release
    // it.
    if (code == kZtValueTypeCodeNumber) {
        r_real = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value));
        return true;
    }
    // An empty text is kept out of this branch and falls through to ConvertToNumber, which gives
    // 0. Names also take that longer way.
    if (code == kZtValueTypeCodeString && !ZtStringIsEmpty(static_cast<ZtStringRef>(value))) {
        bool octal = GetConvertOctals();
        if (!octal && ZtStringGetNumericValue(static_cast<ZtStringRef>(value), r_real)) return true;
        return ReadTextAsReal(static_cast<ZtStringRef>(value), octal, r_real);
    }
    ZtNumberRef number;
    if (!ConvertToNumber(value, number)) return false;
    r_real = ZtNumberFetchAsReal(number);
    ZtValueRelease(number);
    return true;
}

bool ZtExecContext::ConvertToInt(ZtValueRef value, int32_t& r_int)
{
    ZtNumberRef number;
    if (!ConvertToNumber(value, number)) return false;
    // An integer is taken as it is. A real is rounded away from zero at the half and saturated, so
    // 3000000000 gives 2147483647.
    r_int =
        ZtNumberIsInteger(number) ? ZtNumberFetchAsInteger(number) : RealToInt(ZtNumberFetchAsReal(number));
    ZtValueRelease(number);
    return true;
}

bool ZtExecContext::ConvertToUInt(ZtValueRef value, uint32_t& r_uint)
{
    ZtNumberRef number;
    if (!ConvertToNumber(value, number)) return false;
    // Integers also go through the real form, so that a negative one gives 0. The integer -1 does
    // not become 4294967295 here, as it does between two numeric slots.
    r_uint = RealToUInt(ZtNumberFetchAsReal(number));
    ZtValueRelease(number);
    return true;
}

// Only booleans and the words true and false, in either case, convert, including when they are
// held in data. Null, numbers and the empty text fail, so no value is taken as false by default.
bool ZtExecContext::ConvertToBoolean(ZtValueRef value, ZtBooleanRef& r_boolean)
{
    switch (TypeCodeOf(value)) {
    case kZtValueTypeCodeBoolean:
        r_boolean = ZtRetain(static_cast<ZtBooleanRef>(value));
        return true;
    case kZtValueTypeCodeName:
    case kZtValueTypeCodeString: {
        ZtStringRef string = TypeCodeOf(value) == kZtValueTypeCodeName
                                 ? ZtNameGetString(static_cast<ZtNameRef>(value))
                                 : static_cast<ZtStringRef>(value);
        if (ZtStringIsEqualToCString(string, "true", kZtStringOptionCompareCaseless)) {
            r_boolean = ZtRetain(kZtTrue);
            return true;
        }
        if (ZtStringIsEqualToCString(string, "false", kZtStringOptionCompareCaseless)) {
            r_boolean = ZtRetain(kZtFalse);
            return true;
        }
        return false;
    }
    case kZtValueTypeCodeData: {
        ZtStringRef string;
        if (!DataToString(static_cast<ZtDataRef>(value), string)) return false;
        bool converted = ConvertToBoolean(string, r_boolean);
        ZtValueRelease(string);
        return converted;
    }
    default:
        return false;
    }
}

bool ZtExecContext::ConvertToBool(ZtValueRef value, bool& r_bool)
{
    // The true value is a single shared object, so comparing pointers is enough. This answers the
    // common case without a retain and a release.
    if (value == kZtTrue) {
        r_bool = true;
        return true;
    }
    ZtBooleanRef boolean;
    if (!ConvertToBoolean(value, boolean)) return false;
    r_bool = boolean == kZtTrue;
    ZtValueRelease(boolean);
    return true;
}

namespace {

// The last immutable text held elsewhere (by a variable) that was made into a name, and that name,
// both held. Array keys come mostly from one variable read several times in a row (tested, then
// changed); the held reference keeps the text from changing or being freed, so its address alone
// tells that it is the same text.
ZtStringRef s_named_text = nullptr;
// The two pointers change together and are either both null or both held, so a match on the text
// is enough to use the name.
ZtNameRef s_text_name = nullptr;

} // namespace

bool ZtExecContext::ConvertToName(ZtValueRef value, ZtNameRef& r_name)
{
    ZtValueTypeCode type = TypeCodeOf(value);
    if (type == kZtValueTypeCodeName) {
        r_name = ZtRetain(static_cast<ZtNameRef>(value));
        return true;
    }
    // A string is looked up as it stands (the name keeps a copy of its own when it is new).
    if (type == kZtValueTypeCodeString) {
        ZtStringRef string = static_cast<ZtStringRef>(value);
        // The string is not null here, since a null pointer has the null type code, so the empty
        // cache can't match by accident.
        if (string == s_named_text) {
            r_name = ZtRetain(s_text_name);
            return true;
        }
        // The name is made before the cache is touched, so a failure leaves the old pair in place.
        if (!ZtNameCreate(string, r_name)) return false;
        // A text nothing else holds is a passing result, never read again.
        if (ZtValueGetRetainCount(string) > 1 && !ZtStringIsMutable(string)) {
            // The old pair can be released before the new one is retained. The string differs from
            // the cached one, as tested above, and r_name holds its own reference even if both
            // texts gave the same name.
            ZtValueRelease(s_named_text);
            ZtValueRelease(s_text_name);
            s_named_text = ZtRetain(string);
            s_text_name = ZtRetain(r_name);
        }
        return true;
    }
    ZtStringRef string;
    if (!ConvertToString(value, string)) return false;
    // As with the mutable copy, the string is given up only on success and must be released here
    // on failure.
    if (!ZtNameCreateAndRelease(string, r_name)) {
        ZtValueRelease(string);
        return false;
    }
    return true;
}

bool ZtExecContext::ConvertToData(ZtValueRef value, ZtDataRef& r_data)
{
    if (TypeCodeOf(value) == kZtValueTypeCodeData) {
        r_data = ZtRetain(static_cast<ZtDataRef>(value));
        return true;
    }
    ZtStringRef string;
    if (!ConvertToString(value, string)) return false;
    bool converted = ZtDataConvertStringToData(string, r_data);
    ZtValueRelease(string);
    return converted;
}

// Arrays are returned with a new reference, and null or an empty value gives the shared empty
// array in both modes. Strict decides the rest: "abc" fails when strict and gives the empty array
// when not.
bool ZtExecContext::ConvertToArray(ZtValueRef value, ZtArrayRef& r_array, bool strict)
{
    ZtValueTypeCode type = TypeCodeOf(value);
    if (type == kZtValueTypeCodeArray) {
        r_array = ZtRetain(static_cast<ZtArrayRef>(value));
        return true;
    }
    // Null is tested first, so a null pointer doesn't reach the emptiness test.
    if (type == kZtValueTypeCodeNull || ZtValueIsEmpty(value)) {
        r_array = ZtRetain(kZtEmptyArray);
        return true;
    }
    if (strict) return false;
    ZtStringRef string;
    // The text itself is not used. The conversion only tests whether the value has a string form;
    // values without one still fail.
    if (!ConvertToString(value, string)) return false;
    ZtValueRelease(string);
    r_array = ZtRetain(kZtEmptyArray);
    return true;
}

bool ZtExecContext::ConvertToChar(ZtValueRef value, ZtNativeChar& r_char)
{
    ZtStringRef string;
    if (!ConvertToString(value, string)) return false;
    uint32_t length = ZtStringGetLength(string);
    // At most one character is accepted: an empty text gives the character 0 and a longer one
    // fails, leaving r_char as it was.
    bool converted = length <= 1;
    if (converted)
        r_char = length == 0 ? 0 : ZtUnicodeCharMapToNativeLossy(ZtStringGetCharAtIndex(string, 0));
    ZtValueRelease(string);
    return converted;
}

bool ZtExecContext::ConvertToPoint(ZtValueRef value, ZtPoint& r_point)
{
    ZtStringRef string;
    if (!ConvertToString(value, string)) return false;
    bool converted = ZtUtilStringToPoint(string, r_point);
    ZtValueRelease(string);
    return converted;
}

bool ZtExecContext::ConvertToColor(ZtValueRef value, ZtColor& r_color)
{
    ZtStringRef string;
    if (!ConvertToString(value, string)) return false;
    bool converted = ZtScreen::ParseColor(string, r_color);
    ZtValueRelease(string);
    return converted;
}

bool ZtExecContext::ConvertToRectangle(ZtValueRef value, ZtRectangle& r_rectangle)
{
    ZtStringRef string;
    if (!ConvertToString(value, string)) return false;
    // The sides are read whole: a right or bottom side past 16 bits still gives its width and
    // height when the left and top sides fit.
    int32_t sides[4];
    // The four numbers are left, top, right and bottom, the same order that ZtExecValueToValueRef
    // writes.
    bool converted = ZtUtilStringToRect32(string, sides);
    ZtValueRelease(string);
    if (!converted) return false;
    // The difference is taken in 64 bits because two 32-bit sides can lie up to 4294967295 apart,
    // which would overflow int32_t.
    int64_t width = int64_t(sides[2]) - sides[0];
    int64_t height = int64_t(sides[3]) - sides[1];
    r_rectangle.x = int16_t(sides[0]);
    r_rectangle.y = int16_t(sides[1]);
    // A side length is kept between 1 and 65535. For "10,20,5,70000" the width would be -5 and
    // becomes 1, and the height would be 69980 and becomes 65535.
    r_rectangle.width = width > 0 ? uint16_t(std::min<int64_t>(width, UINT16_MAX)) : 1;
    r_rectangle.height = height > 0 ? uint16_t(std::min<int64_t>(height, UINT16_MAX)) : 1;
    return true;
}

// The Try forms return true whatever happens and report the outcome in r_converted. The output
// value is set only when r_converted is true, so callers have to test that flag before reading it.
bool ZtExecContext::TryConvertToUInt(ZtValueRef value, bool& r_converted, uint32_t& r_uint)
{
    r_converted = ConvertToUInt(value, r_uint);
    return true;
}

bool ZtExecContext::TryConvertToReal(ZtValueRef value, bool& r_converted, double& r_real)
{
    r_converted = ConvertToReal(value, r_real);
    return true;
}

bool ZtExecContext::TryConvertToColor(ZtValueRef value, bool& r_converted, ZtColor& r_color)
{
    r_converted = ConvertToColor(value, r_color);
    return true;
}

bool ZtExecContext::TryConvertToPoint(ZtValueRef value, bool& r_converted, ZtPoint& r_point)
{
    r_converted = ConvertToPoint(value, r_point);
    return true;
}

bool ZtExecContext::TryConvertToRectangle(ZtValueRef value, bool& r_converted, ZtRectangle& r_rectangle)
{
    r_converted = ConvertToRectangle(value, r_rectangle);
    return true;
}

// Changes the slot in place until it holds a double or an array. On false the slot keeps its old
// contents and its reference, so the caller still has to release it.
bool ZtExecContext::ConvertToNumberOrArray(ZtExecValue& x_slot)
{
    switch (x_slot.type) {
    case kZtExecValueTypeNone:
        x_slot.type = kZtExecValueTypeDouble;
        x_slot.double_value = 0;
        return true;
    case kZtExecValueTypeArrayRef:
    case kZtExecValueTypeDouble:
        return true;
    case kZtExecValueTypeUInt:
    case kZtExecValueTypeInt:
    case kZtExecValueTypeFloat: {
        double real = 0;
        // The number is read before the type is changed, because NumericToDouble picks the field
        // to read by the type.
        NumericToDouble(x_slot, real);
        x_slot.type = kZtExecValueTypeDouble;
        x_slot.double_value = real;
        return true;
    }
    case kZtExecValueTypeValueRef:
    case kZtExecValueTypeBooleanRef:
    case kZtExecValueTypeStringRef:
    case kZtExecValueTypeNameRef:
    case kZtExecValueTypeDataRef:
    case kZtExecValueTypeNumberRef: {
        double real;
        // The number is tried first, so an empty text becomes 0 and not an empty array.
        if (ConvertToReal(x_slot.valueref_value, real)) {
            // The old reference is released only once the number has been read from it, and before
            // the slot's fields are overwritten.
            ZtExecValueRelease(x_slot);
            x_slot.type = kZtExecValueTypeDouble;
            x_slot.double_value = real;
            return true;
        }
        ZtArrayRef array;
        // Strict mode matters here: without it a text such as "abc" would quietly turn into an
        // empty array instead of failing.
        if (ConvertToArray(x_slot.valueref_value, array, true)) {
            ZtExecValueRelease(x_slot);
            x_slot.type = kZtExecValueTypeArrayRef;
            x_slot.arrayref_value = array;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// ---- Enumerations and sets.

void ZtExecFormatEnum(ZtExecContext&, const ZtExecEnumType& info, int32_t value, ZtExecValue& r_slot)
{
    // The slot stays none when no element has the value, or when the name's string can't be
    // created. The status is not touched, so callers tell these cases by the slot type.
    r_slot = ZtExecValueMakeNone();
    for (uint32_t i = 0; i < info.count; i++) {
        // The first element with the value decides the name, so the table's order matters when two
        // names share a value.
        if (info.elements[i].value != value) continue;
        ZtStringRef name;
        if (ZtStringCreateWithCString(info.elements[i].name, name)) {
            r_slot.type = kZtExecValueTypeStringRef;
            r_slot.stringref_value = name;
        }
        return;
    }
}

namespace {

// The string form of a slot that stays the caller's. The caller releases `r_string`.
bool SlotToString(ZtExecContext& context, const ZtExecValue& source, ZtStringRef& r_string)
{
    ZtExecValue copy;
    // ZtExecValueConvert empties its source, so it is given a copy and the caller's slot stays
    // whole.
    if (!ZtExecValueCopy(source, copy)) return false;
    ZtExecValue text;
    uint32_t status = context.GetStatus();
    if (!ZtExecValueConvert(context, copy, kZtExecValueTypeStringRef, text)) {
        // The failed conversion has put the context in the error state. The earlier status is put
        // back so that each caller can report the failure in its own way.
        context.SetStatus(status);
        return false;
    }
    r_string = text.stringref_value;
    return true;
}

} // namespace

bool ZtExecParseEnum(ZtExecContext& context, const ZtExecEnumType& info, const ZtExecValue& source,
                     int32_t& r_value)
{
    // Starts as null because the release after the loop also runs when no text could be made.
    ZtStringRef text = nullptr;
    if (SlotToString(context, source, text)) {
        for (uint32_t i = 0; i < info.count; i++) {
            const ZtExecEnumItem& element = info.elements[i];
            // Read-only elements are not accepted as input, though ZtExecFormatEnum still writes
            // their names.
            if (element.read_only) continue;
            if (ZtStringIsEqualToCString(text, element.name, kZtStringOptionCompareCaselessNormalized)) {
                r_value = element.value;
                ZtValueRelease(text);
                return true;
            }
        }
    }
    // Both kinds of failure meet here, a slot with no text form and a text that matches no name.
    // Neither changes r_value.
    ZtValueRelease(text);
    context.Throw(855);
    return false;
}

// Writes the names of the bits set in the mask as a comma-separated text, in the order of the
// table and not of the bits. With elements for bits 0 and 2, a mask of 5 gives both names. Bits
// the table doesn't list are left out.
bool ZtExecFormatSet(ZtExecContext& context, const ZtExecSetType& info, uint32_t mask, ZtExecValue& r_slot)
{
    ZtListRef list;
    if (!ZtListCreateMutable(',', list)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    bool made = true;
    for (uint32_t i = 0; i < info.count && made; i++) {
        uint32_t bit = info.elements[i].bit;
        // The range is checked before the shift, since shifting a 32-bit value by 32 or more is
        // undefined.
        if (bit < 32 && (mask & (1u << bit)) != 0)
            made = ZtListAppendFormat(list, "%s", info.elements[i].name);
    }
    ZtStringRef text;
    // The list is used up only when the copy succeeds. If an append or the copy failed, it is
    // still held here and is released below.
    if (!made || !ZtListCopyAsStringAndRelease(list, text)) {
        ZtValueRelease(list);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    r_slot = ZtExecValueMakeNone();
    r_slot.type = kZtExecValueTypeStringRef;
    r_slot.stringref_value = text;
    return true;
}

// Turns a comma-separated text back into a mask. Names are compared exactly, unlike the caseless
// match for enumerations, and a name not in the table is skipped without an error. Two names with
// bits 1 and 3 give 2 | 8 = 10.
bool ZtExecParseSet(ZtExecContext& context, const ZtExecSetType& info, const ZtExecValue& source,
                    uint32_t& r_mask)
{
    ZtStringRef text;
    if (!SlotToString(context, source, text)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    ZtRange* ranges = nullptr;
    uint32_t count = 0;
    uint32_t mask = 0;
    // An empty text is not split at all. It counts as a success with no chunks and gives a mask of
    // 0.
    bool split = ZtStringIsEmpty(text) ||
                 ZtStringBreakIntoChunks(text, ',', kZtStringOptionCompareExact, ranges, count);
    for (uint32_t i = 0; split && i < count; i++) {
        for (uint32_t j = 0; j < info.count; j++) {
            ZtStringRef name = ZtSTR(info.elements[j].name);
            if (info.elements[j].bit < 32 &&
                ZtStringSubstringIsEqualTo(text, ranges[i], name, kZtStringOptionCompareExact)) {
                mask |= 1u << info.elements[j].bit;
                // One chunk sets one bit at most, that of the first matching element.
                break;
            }
        }
    }
    // The array of ranges is made by the split and owned here. It is freed before the failure test
    // so that both paths pass through the release.
    if (ranges != nullptr) ZtMemoryDeleteArray(ranges);
    ZtValueRelease(text);
    if (!split) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    r_mask = mask;
    return true;
}

// ---- Text forms of lists.

namespace {

// Shared body of the list writers below: each passes a function that appends one element and
// returns false on failure. On success the caller owns the string; on failure the list is released
// and r_string isn't to be used.
template <typename T, typename AppendOne>
bool FormatList(const T* values, uint32_t count, ZtNativeChar delimiter, ZtStringRef& r_string,
                AppendOne append)
{
    // With no elements the values pointer is not read, so it may be null, and no list is created.
    if (count == 0) {
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
    ZtListRef list;
    if (!ZtListCreateMutable(delimiter, list)) return false;
    for (uint32_t i = 0; i < count; i++) {
        if (!append(list, values[i])) {
            ZtValueRelease(list);
            return false;
        }
    }
    if (!ZtListCopyAsStringAndRelease(list, r_string)) {
        ZtValueRelease(list);
        return false;
    }
    return true;
}

} // namespace

bool ZtExecFormatIntegerList(const int32_t* values, uint32_t count, ZtNativeChar delimiter,
                             ZtStringRef& r_string)
{
    return FormatList(values, count, delimiter, r_string,
                      [](ZtListRef list, int32_t value) { return ZtListAppendFormat(list, "%d", value); });
}

bool ZtExecFormatRealList(const double* values, uint32_t count, ZtNativeChar delimiter, ZtStringRef& r_string)
{
    return FormatList(values, count, delimiter, r_string,
                      [](ZtListRef list, double value) { return ZtListAppendFormat(list, "%f", value); });
}

bool ZtExecFormatStringList(const ZtStringRef* values, uint32_t count, ZtNativeChar delimiter,
                            ZtStringRef& r_string)
{
    return FormatList(values, count, delimiter, r_string, [](ZtListRef list, ZtStringRef value) {
        // A null entry is written as an empty element, so the entries after it keep their
        // positions.
        return ZtListAppend(list, value != nullptr ? ZtValueRef(value) : ZtValueRef(kZtEmptyString));
    });
}

bool ZtExecFormatPointList(const ZtPoint* values, uint32_t count, ZtNativeChar delimiter,
                           ZtStringRef& r_string)
{
    return FormatList(values, count, delimiter, r_string, [](ZtListRef list, ZtPoint point) {
        // A point with either coordinate at the break value separates groups of points. It is
        // written as an empty element, so the gap stays visible in the text.
        if (point.x == kZtPointBreakCoordinate || point.y == kZtPointBreakCoordinate)
            return ZtListAppend(list, kZtEmptyString);
        return ZtListAppendFormat(list, "%d,%d", point.x, point.y);
    });
}

bool ZtExecFormatInt(int32_t value, ZtStringRef& r_string)
{
    return ZtStringFormat(r_string, "%d", value);
}

bool ZtExecFormatUInt(uint32_t value, ZtStringRef& r_string)
{
    return ZtStringFormat(r_string, "%u", value);
}

bool ZtExecFormatColor(const ZtColor& color, ZtStringRef& r_string)
{
    // Uses the high byte of each component, giving the same text as a color slot gets in
    // ZtExecValueToValueRef.
    return ZtStringFormat(r_string, "%d,%d,%d", color.red >> 8, color.green >> 8, color.blue >> 8);
}

// ---- Elements of options arrays.

bool ZtExecCopyElementAsString(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                               ZtStringRef& r_string)
{
    ZtValueRef value;
    // The fetched value still belongs to the array and is not released here, while the converted
    // string is a reference the caller must release. A missing key and a failed conversion both
    // give false. The boolean and number variants below work the same way.
    return ZtArrayFetchValue(array, case_sensitive, key, value) && context.ConvertToString(value, r_string);
}

bool ZtExecCopyElementAsBoolean(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                                ZtBooleanRef& r_boolean)
{
    ZtValueRef value;
    return ZtArrayFetchValue(array, case_sensitive, key, value) && context.ConvertToBoolean(value, r_boolean);
}

bool ZtExecCopyElementAsInt(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                            int32_t& r_value)
{
    ZtValueRef value;
    return ZtArrayFetchValue(array, case_sensitive, key, value) && context.ConvertToInt(value, r_value);
}

bool ZtExecCopyElementAsUInt(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                             uint32_t& r_value)
{
    ZtValueRef value;
    return ZtArrayFetchValue(array, case_sensitive, key, value) && context.ConvertToUInt(value, r_value);
}

bool ZtExecCopyElementAsEnum(ZtExecContext& context, ZtArrayRef array, ZtNameRef key, bool case_sensitive,
                             const ZtExecEnumType& info, int32_t& r_value)
{
    ZtValueRef value;
    if (!ZtArrayFetchValue(array, case_sensitive, key, value)) return false;
    ZtExecValue slot = ZtExecValueMakeNone();
    // The slot takes over a reference and releases it at the end, so the borrowed element is
    // retained first. Without that, the release would take away the array's own reference.
    ZtExecValueSetValueRef(slot, ZtValueRetain(value));
    // The return value of this function tells only that the element was found. A text matching no
    // name is reported by the parse through the context, and r_value then keeps what the caller
    // put in it.
    ZtExecParseEnum(context, info, slot, r_value);
    ZtExecValueRelease(slot);
    return true;
}
