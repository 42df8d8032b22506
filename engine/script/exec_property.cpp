// Property fetch and store by value type.

#include "engine/script/exec_property.h"

#include <type_traits>

#include "engine/core/geometry.h"
#include "engine/core/number_reader.h"
#include "engine/script/exec_context.h"

namespace {

template <typename Shape> Shape As(ZtPropertyAccessor accessor)
{
    return reinterpret_cast<Shape>(accessor);
}

template <typename T> using Get = void (*)(ZtExecContext&, void*, T&);
template <typename T> using GetMixed = void (*)(ZtExecContext&, void*, bool&, T&);
template <typename T> using GetOptional = void (*)(ZtExecContext&, void*, T*&);
template <typename T> using GetOptionalMixed = void (*)(ZtExecContext&, void*, bool&, T*&);
template <typename T> using GetCounted = void (*)(ZtExecContext&, void*, uint32_t&, T*&);
template <typename T> using GetMixedCounted = void (*)(ZtExecContext&, void*, bool&, uint32_t&, T*&);
template <typename T> using Set = void (*)(ZtExecContext&, void*, T);
template <typename T> using SetOptional = void (*)(ZtExecContext&, void*, const T*);
template <typename T> using SetCounted = void (*)(ZtExecContext&, void*, uint32_t, const T*);
using GetRecord = void (*)(ZtExecContext&, void*, void*);
using GetMixedRecord = void (*)(ZtExecContext&, void*, bool&, void*);
using SetRecord = void (*)(ZtExecContext&, void*, void*);
using GetInts = void (*)(ZtExecContext&, void*, int32_t*);
using SetInts = void (*)(ZtExecContext&, void*, const int32_t*);
using GetList = void (*)(ZtExecContext&, void*, ZtProperListRef&);
using GetSlot = void (*)(ZtExecContext&, void*, ZtExecValue&);
using SetSlot = void (*)(ZtExecContext&, void*, ZtExecValue&);

void SetString(ZtExecValue& r_value, ZtStringRef string)
{
    r_value = ZtExecValueMakeNone();
    r_value.type = kZtExecValueTypeStringRef;
    r_value.stringref_value = string;
}

// ---- Fetch helpers: each fills the slot from what the getter delivered.

void PutScalar(ZtExecValue& r_value, bool value)
{
    r_value.type = kZtExecValueTypeBool;
    r_value.bool_value = value;
}
void PutScalar(ZtExecValue& r_value, int32_t value)
{
    r_value.type = kZtExecValueTypeInt;
    r_value.int_value = value;
}
void PutScalar(ZtExecValue& r_value, int16_t value)
{
    PutScalar(r_value, int32_t(value));
}
void PutScalar(ZtExecValue& r_value, uint32_t value)
{
    r_value.type = kZtExecValueTypeUInt;
    r_value.uint_value = value;
}
void PutScalar(ZtExecValue& r_value, uint16_t value)
{
    PutScalar(r_value, uint32_t(value));
}
void PutScalar(ZtExecValue& r_value, uint8_t value)
{
    PutScalar(r_value, uint32_t(value));
}
void PutScalar(ZtExecValue& r_value, double value)
{
    r_value.type = kZtExecValueTypeDouble;
    r_value.double_value = value;
}
void PutScalar(ZtExecValue& r_value, ZtColor value)
{
    r_value.type = kZtExecValueTypeColor;
    r_value.color_value = value;
}
void PutScalar(ZtExecValue& r_value, ZtRectangle value)
{
    r_value.type = kZtExecValueTypeRectangle;
    r_value.rectangle_value = value;
}
void PutScalar(ZtExecValue& r_value, ZtPoint value)
{
    r_value.type = kZtExecValueTypePoint;
    r_value.point_value = value;
}

void PutMixed(ZtExecValue& r_value)
{
    SetString(r_value, ZtRetain(kZtMixedString));
}

template <typename T>
void FetchScalar(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, ZtExecValue& r_value)
{
    T value{};
    As<Get<T>>(row.getter)(context, target, value);
    if (!context.HasError()) PutScalar(r_value, value);
}

template <typename T>
void FetchMixedScalar(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                      ZtExecValue& r_value)
{
    T value{};
    bool mixed = false;
    As<GetMixed<T>>(row.getter)(context, target, mixed, value);
    if (context.HasError()) return;
    if (mixed)
        PutMixed(r_value);
    else
        PutScalar(r_value, value);
}

template <typename T>
void FetchOptionalScalar(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, bool with_mixed,
                         ZtExecValue& r_value)
{
    T storage{};
    T* value = &storage;
    bool mixed = false;
    if (with_mixed)
        As<GetOptionalMixed<T>>(row.getter)(context, target, mixed, value);
    else
        As<GetOptional<T>>(row.getter)(context, target, value);
    if (context.HasError()) return;
    if (mixed)
        PutMixed(r_value);
    else if (value == nullptr)
        SetString(r_value, ZtRetain(kZtEmptyString));
    else
        PutScalar(r_value, *value);
}

// A reference handed over by the getter, with the code of its kind.
template <typename Ref>
void FetchReference(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, uint32_t type,
                    ZtExecValue& r_value)
{
    Ref value = nullptr;
    As<Get<Ref>>(row.getter)(context, target, value);
    if (context.HasError()) {
        ZtValueRelease(value);
        return;
    }
    r_value.type = type;
    r_value.valueref_value = value;
}

void FetchEnum(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, bool with_mixed,
               bool optional, ZtExecValue& r_value)
{
    const ZtExecEnumType& info = *static_cast<const ZtExecEnumType*>(row.type_info);
    int32_t storage = 0;
    int32_t* value = &storage;
    bool mixed = false;
    if (optional && with_mixed)
        As<GetOptionalMixed<int32_t>>(row.getter)(context, target, mixed, value);
    else if (optional)
        As<GetOptional<int32_t>>(row.getter)(context, target, value);
    else if (with_mixed)
        As<GetMixed<int32_t>>(row.getter)(context, target, mixed, storage);
    else
        As<Get<int32_t>>(row.getter)(context, target, storage);
    if (context.HasError()) return;
    if (mixed)
        PutMixed(r_value);
    else if (value == nullptr)
        SetString(r_value, ZtRetain(kZtEmptyString));
    else
        ZtExecFormatEnum(context, info, *value, r_value);
}

void FetchCustom(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, bool with_mixed,
                 ZtExecValue& r_value)
{
    const ZtExecCustomType& info = *static_cast<const ZtExecCustomType*>(row.type_info);
    void* record;
    // A type used only as an argument has no text form.
    if (info.format == nullptr || !ZtMemoryNew(info.size, record)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool mixed = false;
    if (with_mixed)
        As<GetMixedRecord>(row.getter)(context, target, mixed, record);
    else
        As<GetRecord>(row.getter)(context, target, record);
    if (!context.HasError()) {
        if (mixed) {
            PutMixed(r_value);
        } else {
            ZtStringRef text = nullptr;
            info.format(context, record, text);
            if (text != nullptr) SetString(r_value, text);
        }
    }
    if (info.free != nullptr) info.free(context, record);
    ZtMemoryDelete(record);
}

// Counted arrays as text; the getter's array is freed here.
template <typename T, typename Format>
void FetchCounted(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, bool with_mixed,
                  ZtNativeChar delimiter, Format format, ZtExecValue& r_value)
{
    uint32_t count = 0;
    T* values = nullptr;
    bool mixed = false;
    if (with_mixed)
        As<GetMixedCounted<T>>(row.getter)(context, target, mixed, count, values);
    else
        As<GetCounted<T>>(row.getter)(context, target, count, values);
    if (!context.HasError()) {
        ZtStringRef text;
        if (mixed)
            PutMixed(r_value);
        else if (format(values, values != nullptr ? count : 0, delimiter, text))
            SetString(r_value, text);
        else
            context.SetStatus(kZtExecStatusError);
    }
    if constexpr (std::is_same_v<T, ZtStringRef>) {
        for (uint32_t i = 0; values != nullptr && i < count; i++)
            ZtValueRelease(values[i]);
    }
    if (values != nullptr) ZtMemoryDeleteArray(values);
}

void FetchProperList(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                     ZtNativeChar delimiter, ZtExecValue& r_value)
{
    ZtProperListRef list = nullptr;
    As<GetList>(row.getter)(context, target, list);
    if (context.HasError()) {
        ZtValueRelease(list);
        return;
    }
    ZtListRef joined;
    bool made = ZtListCreateMutable(delimiter, joined);
    for (uint32_t i = 0; made && list != nullptr && i < ZtProperListGetLength(list); i++)
        made = ZtListAppend(joined, ZtProperListFetchElementAtIndex(list, i));
    ZtValueRelease(list);
    ZtStringRef text;
    if (made && ZtListCopyAsStringAndRelease(joined, text)) {
        SetString(r_value, text);
        return;
    }
    if (made) ZtValueRelease(joined);
    context.SetStatus(kZtExecStatusError);
}

void FetchInts(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, uint32_t count,
               ZtExecValue& r_value)
{
    int32_t values[4] = {0, 0, 0, 0};
    As<GetInts>(row.getter)(context, target, values);
    if (context.HasError()) return;
    ZtStringRef text;
    bool made = count == 2 ? ZtStringFormat(text, "%d,%d", values[0], values[1])
                           : ZtStringFormat(text, "%d,%d,%d,%d", values[0], values[1], values[2], values[3]);
    if (made)
        SetString(r_value, text);
    else
        context.SetStatus(kZtExecStatusError);
}

// ---- Store helpers.

// The value converted to `type` into `r_converted`; the caller's slot is left alone.
bool Convert(ZtExecContext& context, const ZtExecValue& value, uint32_t type, ZtExecValue& r_converted)
{
    ZtExecValue copy;
    if (!ZtExecValueCopy(value, copy)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    return ZtExecValueConvert(context, copy, type, r_converted);
}

// An empty value given for an optional property means no value.
bool IsNoValue(const ZtExecValue& value)
{
    if (value.type == kZtExecValueTypeNone) return true;
    return ZtExecValueTypeIsValueRef(value.type) &&
           (value.valueref_value == nullptr || ZtValueIsEmpty(value.valueref_value));
}

// Integers are converted as signed or unsigned 32-bit values and refused (453) outside [low, high].
template <typename T>
bool ConvertRanged(ZtExecContext& context, const ZtExecValue& value, int64_t low, int64_t high, T& r_value)
{
    ZtExecValue converted;
    bool is_signed = low < 0;
    if (!Convert(context, value, is_signed ? kZtExecValueTypeInt : kZtExecValueTypeUInt, converted))
        return false;
    int64_t number = is_signed ? int64_t(converted.int_value) : int64_t(converted.uint_value);
    if (number < low || number > high) {
        context.Throw(453);
        return false;
    }
    r_value = T(number);
    return true;
}

template <typename T> bool ConvertScalar(ZtExecContext& context, const ZtExecValue& value, T& r_value)
{
    uint32_t type;
    if constexpr (std::is_same_v<T, bool>)
        type = kZtExecValueTypeBool;
    else if constexpr (std::is_same_v<T, double>)
        type = kZtExecValueTypeDouble;
    else if constexpr (std::is_same_v<T, ZtNativeChar>)
        type = kZtExecValueTypeChar;
    else if constexpr (std::is_same_v<T, ZtColor>)
        type = kZtExecValueTypeColor;
    else if constexpr (std::is_same_v<T, ZtRectangle>)
        type = kZtExecValueTypeRectangle;
    else if constexpr (std::is_same_v<T, ZtPoint>)
        type = kZtExecValueTypePoint;
    else if constexpr (std::is_same_v<T, int32_t>)
        type = kZtExecValueTypeInt;
    else
        type = kZtExecValueTypeUInt;
    ZtExecValue converted;
    if (!Convert(context, value, type, converted)) return false;
    if constexpr (std::is_same_v<T, bool>)
        r_value = converted.bool_value;
    else if constexpr (std::is_same_v<T, double>)
        r_value = converted.double_value;
    else if constexpr (std::is_same_v<T, ZtNativeChar>)
        r_value = converted.char_value;
    else if constexpr (std::is_same_v<T, ZtColor>)
        r_value = converted.color_value;
    else if constexpr (std::is_same_v<T, ZtRectangle>)
        r_value = converted.rectangle_value;
    else if constexpr (std::is_same_v<T, ZtPoint>)
        r_value = converted.point_value;
    else if constexpr (std::is_same_v<T, int32_t>)
        r_value = converted.int_value;
    else
        r_value = converted.uint_value;
    return true;
}

template <typename T>
void StoreScalar(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                 const ZtExecValue& value)
{
    T converted;
    if (ConvertScalar(context, value, converted)) As<Set<T>>(row.setter)(context, target, converted);
}

template <typename T>
void StoreRanged(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                 const ZtExecValue& value, int64_t low, int64_t high, bool optional)
{
    if (optional && IsNoValue(value)) {
        As<SetOptional<T>>(row.setter)(context, target, nullptr);
        return;
    }
    T converted;
    if (!ConvertRanged(context, value, low, high, converted)) return;
    if (optional)
        As<SetOptional<T>>(row.setter)(context, target, &converted);
    else
        As<Set<T>>(row.setter)(context, target, converted);
}

template <typename T>
void StoreOptionalScalar(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                         const ZtExecValue& value)
{
    if (IsNoValue(value)) {
        As<SetOptional<T>>(row.setter)(context, target, nullptr);
        return;
    }
    T converted;
    if (ConvertScalar(context, value, converted)) As<SetOptional<T>>(row.setter)(context, target, &converted);
}

// A reference of the code's kind, lent to the setter.
template <typename Ref>
void StoreReference(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                    const ZtExecValue& value, uint32_t type, bool optional)
{
    if (optional && IsNoValue(value)) {
        As<Set<Ref>>(row.setter)(context, target, nullptr);
        return;
    }
    ZtExecValue converted;
    if (!Convert(context, value, type, converted)) return;
    As<Set<Ref>>(row.setter)(context, target, static_cast<Ref>(converted.valueref_value));
    ZtExecValueRelease(converted);
}

bool ConvertToText(ZtExecContext& context, const ZtExecValue& value, ZtStringRef& r_text)
{
    ZtExecValue converted;
    if (!Convert(context, value, kZtExecValueTypeStringRef, converted)) return false;
    r_text = converted.stringref_value;
    return true;
}

void StoreEnum(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, const ZtExecValue& value,
               bool optional)
{
    const ZtExecEnumType& info = *static_cast<const ZtExecEnumType*>(row.type_info);
    if (optional && IsNoValue(value)) {
        As<SetOptional<int32_t>>(row.setter)(context, target, nullptr);
        return;
    }
    int32_t parsed;
    if (!ZtExecParseEnum(context, info, value, parsed)) return;
    if (optional)
        As<SetOptional<int32_t>>(row.setter)(context, target, &parsed);
    else
        As<Set<int32_t>>(row.setter)(context, target, parsed);
}

void StoreCustom(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                 const ZtExecValue& value)
{
    const ZtExecCustomType& info = *static_cast<const ZtExecCustomType*>(row.type_info);
    if (info.parse == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtStringRef text;
    if (!ConvertToText(context, value, text)) return;
    void* record;
    if (!ZtMemoryNew(info.size, record)) {
        ZtValueRelease(text);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    info.parse(context, text, record);
    ZtValueRelease(text);
    if (!context.HasError()) As<SetRecord>(row.setter)(context, target, record);
    if (info.free != nullptr) info.free(context, record);
    ZtMemoryDelete(record);
}

// Reads one element of a split text; false when it does not read.
bool ReadElement(ZtStringRef text, ZtRange range, ZtStringRef& r_element)
{
    return ZtStringCopySubstring(text, range, r_element);
}
bool ReadElement(ZtStringRef text, ZtRange range, uint32_t& r_element)
{
    if (range.length == 0) {
        r_element = 0;
        return true;
    }
    ZtStringRef element;
    if (!ZtStringCopySubstring(text, range, element)) return false;
    bool read = ZtUtilStringToUInt32(element, r_element);
    ZtValueRelease(element);
    return read;
}
bool ReadElement(ZtStringRef text, ZtRange range, double& r_element)
{
    if (range.length == 0) {
        r_element = 0;
        return true;
    }
    ZtStringRef element;
    if (!ZtStringCopySubstring(text, range, element)) return false;
    bool read = ZtUtilStringToRealValue(element, r_element);
    ZtValueRelease(element);
    return read;
}
bool ReadElement(ZtStringRef text, ZtRange range, ZtPoint& r_element)
{
    if (range.length == 0) {
        r_element = ZtPoint{kZtPointBreakCoordinate, kZtPointBreakCoordinate};
        return true;
    }
    ZtStringRef element;
    if (!ZtStringCopySubstring(text, range, element)) return false;
    bool read = ZtUtilStringToPoint(element, r_element);
    ZtValueRelease(element);
    return read;
}

// Splits the text at each delimiter: two delimiters in a row give an empty element, the empty text
// none, and a delimiter at the very end a final empty element for strings only.
template <typename T>
void StoreCounted(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                  const ZtExecValue& value, ZtNativeChar delimiter, uint32_t error)
{
    ZtStringRef text;
    if (!ConvertToText(context, value, text)) return;
    uint32_t length = ZtStringGetLength(text);
    uint32_t count = 0;
    for (uint32_t i = 0; i < length; i++)
        if (ZtStringGetCharAtIndex(text, i) == delimiter) count++;
    bool trailing = length > 0 && ZtStringGetCharAtIndex(text, length - 1) == delimiter;
    if (length > 0) count++;
    if (trailing && !std::is_same_v<T, ZtStringRef>) count--;
    T* values = nullptr;
    if (count > 0 && !ZtMemoryNewArray(count, values)) {
        ZtValueRelease(text);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    uint32_t made = 0;
    bool read = true;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length && made < count && read; i++) {
        if (i < length && ZtStringGetCharAtIndex(text, i) != delimiter) continue;
        read = ReadElement(text, ZtRangeMake(start, i - start), values[made]);
        if (read) made++;
        start = i + 1;
    }
    ZtValueRelease(text);
    if (read)
        As<SetCounted<T>>(row.setter)(context, target, count, values);
    else
        context.Throw(error);
    if constexpr (std::is_same_v<T, ZtStringRef>) {
        for (uint32_t i = 0; i < made; i++)
            ZtValueRelease(values[i]);
    }
    if (values != nullptr) ZtMemoryDeleteArray(values);
}

void StorePoints(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                 const ZtExecValue& value)
{
    ZtStringRef text;
    if (!ConvertToText(context, value, text)) return;
    ZtPoint* points = nullptr;
    uint32_t count = 0;
    bool parsed = ZtUtilParsePoints(text, points, count);
    ZtValueRelease(text);
    if (!parsed) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    As<SetCounted<ZtPoint>>(row.setter)(context, target, count, points);
    if (points != nullptr) ZtMemoryDeleteArray(points);
}

void StoreInts(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, const ZtExecValue& value)
{
    ZtStringRef text;
    if (!ConvertToText(context, value, text)) return;
    int32_t values[4] = {0, 0, 0, 0};
    bool read;
    uint32_t error;
    if (row.type == kZtPropertyTypeInt32Point) {
        ZtPoint point;
        read = ZtUtilStringToPoint(text, point);
        values[0] = point.x;
        values[1] = point.y;
        error = 853;
    } else if (row.type == kZtPropertyTypeInt32Rectangle) {
        int16_t sides[4];
        read = ZtUtilStringToRect(text, sides);
        for (int i = 0; i < 4; i++)
            values[i] = sides[i];
        error = 854;
    } else {
        read = ZtUtilStringToRect32(text, values);
        error = 854;
    }
    ZtValueRelease(text);
    if (!read) {
        context.Throw(error);
        return;
    }
    As<SetInts>(row.setter)(context, target, values);
}

void StoreSet(ZtExecContext& context, const ZtPropertyTableRow& row, void* target, const ZtExecValue& value)
{
    const ZtExecSetType& info = *static_cast<const ZtExecSetType*>(row.type_info);
    uint32_t mask;
    if (ZtExecParseSet(context, info, value, mask)) As<Set<uint32_t>>(row.setter)(context, target, mask);
}

} // namespace

void ZtExecFetchProperty(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                         ZtExecValue& r_value)
{
    r_value = ZtExecValueMakeNone();
    if (row.getter == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    switch (row.type) {
    case kZtPropertyTypeAny:
        FetchReference<ZtValueRef>(context, row, target, kZtExecValueTypeValueRef, r_value);
        break;
    case kZtPropertyTypeBool:
        FetchScalar<bool>(context, row, target, r_value);
        break;
    case kZtPropertyTypeMixedBool:
        FetchMixedScalar<bool>(context, row, target, r_value);
        break;
    case kZtPropertyTypeInt16:
        FetchScalar<int16_t>(context, row, target, r_value);
        break;
    case kZtPropertyTypeInt32:
        FetchScalar<int32_t>(context, row, target, r_value);
        break;
    case kZtPropertyTypeUInt32ReadOnly:
    case kZtPropertyTypeUInt32:
        FetchScalar<uint32_t>(context, row, target, r_value);
        break;
    case kZtPropertyTypeUInt16:
        FetchScalar<uint16_t>(context, row, target, r_value);
        break;
    case kZtPropertyTypeMixedUInt16:
        FetchMixedScalar<uint16_t>(context, row, target, r_value);
        break;
    case kZtPropertyTypeMixedUInt32ReadOnly:
    case kZtPropertyTypeMixedUInt32ReadOnly2:
        FetchMixedScalar<uint32_t>(context, row, target, r_value);
        break;
    case kZtPropertyTypeDouble:
        FetchScalar<double>(context, row, target, r_value);
        break;
    case kZtPropertyTypeChar: {
        ZtNativeChar value = 0;
        As<Get<ZtNativeChar>>(row.getter)(context, target, value);
        if (!context.HasError()) {
            r_value.type = kZtExecValueTypeChar;
            r_value.char_value = value;
        }
        break;
    }
    case kZtPropertyTypeString:
    case kZtPropertyTypeOptionalString:
    case kZtPropertyTypeMixedString: {
        ZtStringRef value = nullptr;
        bool mixed = false;
        if (row.type == kZtPropertyTypeMixedString)
            As<GetMixed<ZtStringRef>>(row.getter)(context, target, mixed, value);
        else
            As<Get<ZtStringRef>>(row.getter)(context, target, value);
        if (context.HasError()) {
            ZtValueRelease(value);
            break;
        }
        if (mixed) {
            ZtValueRelease(value);
            PutMixed(r_value);
        } else {
            SetString(r_value, value != nullptr ? value : ZtRetain(kZtEmptyString));
        }
        break;
    }
    case kZtPropertyTypeBinaryString:
        FetchReference<ZtDataRef>(context, row, target, kZtExecValueTypeDataRef, r_value);
        if (r_value.type == kZtExecValueTypeDataRef && r_value.dataref_value == nullptr)
            r_value.dataref_value = ZtRetain(kZtEmptyData);
        break;
    case kZtPropertyTypeColor:
        FetchScalar<ZtColor>(context, row, target, r_value);
        break;
    case kZtPropertyTypeRectangle:
        FetchScalar<ZtRectangle>(context, row, target, r_value);
        break;
    case kZtPropertyTypePoint:
        FetchScalar<ZtPoint>(context, row, target, r_value);
        break;
    case kZtPropertyTypeInt32Point:
        FetchInts(context, row, target, 2, r_value);
        break;
    case kZtPropertyTypeInt32Rectangle:
    case kZtPropertyTypeRectangle32:
        FetchInts(context, row, target, 4, r_value);
        break;
    case kZtPropertyTypeArray:
        FetchReference<ZtArrayRef>(context, row, target, kZtExecValueTypeArrayRef, r_value);
        if (r_value.type == kZtExecValueTypeArrayRef && r_value.arrayref_value == nullptr)
            SetString(r_value, ZtRetain(kZtEmptyString));
        break;
    case kZtPropertyTypeSet: {
        uint32_t mask = 0;
        As<Get<uint32_t>>(row.getter)(context, target, mask);
        if (!context.HasError())
            ZtExecFormatSet(context, *static_cast<const ZtExecSetType*>(row.type_info), mask, r_value);
        break;
    }
    case kZtPropertyTypeEnum:
        FetchEnum(context, row, target, false, false, r_value);
        break;
    case kZtPropertyTypeMixedEnum:
        FetchEnum(context, row, target, true, false, r_value);
        break;
    case kZtPropertyTypeOptionalEnum:
        FetchEnum(context, row, target, false, true, r_value);
        break;
    case kZtPropertyTypeOptionalMixedEnum:
        FetchEnum(context, row, target, true, true, r_value);
        break;
    case kZtPropertyTypeCustom:
        FetchCustom(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeMixedCustom:
        FetchCustom(context, row, target, true, r_value);
        break;
    case kZtPropertyTypeOptionalBool:
        FetchOptionalScalar<bool>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeOptionalMixedBool:
        FetchOptionalScalar<bool>(context, row, target, true, r_value);
        break;
    case kZtPropertyTypeOptionalUInt8:
        FetchOptionalScalar<uint8_t>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeOptionalMixedUInt8:
        FetchOptionalScalar<uint8_t>(context, row, target, true, r_value);
        break;
    case kZtPropertyTypeOptionalInt16:
        FetchOptionalScalar<int16_t>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeOptionalMixedInt16:
    case kZtPropertyTypeOptionalMixedInt16ReadOnly:
        FetchOptionalScalar<int16_t>(context, row, target, true, r_value);
        break;
    case kZtPropertyTypeOptionalUInt16:
        FetchOptionalScalar<uint16_t>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeOptionalMixedUInt16:
        FetchOptionalScalar<uint16_t>(context, row, target, true, r_value);
        break;
    case kZtPropertyTypeOptionalUInt32:
        FetchOptionalScalar<uint32_t>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeOptionalMixedUInt32:
        FetchOptionalScalar<uint32_t>(context, row, target, true, r_value);
        break;
    case kZtPropertyTypeOptionalRectangle:
        FetchOptionalScalar<ZtRectangle>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeOptionalPoint:
        FetchOptionalScalar<ZtPoint>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeOptionalColor:
        FetchOptionalScalar<ZtColor>(context, row, target, false, r_value);
        break;
    case kZtPropertyTypeName:
        FetchReference<ZtNameRef>(context, row, target, kZtExecValueTypeNameRef, r_value);
        if (r_value.type == kZtExecValueTypeNameRef && r_value.nameref_value == nullptr)
            r_value.nameref_value = ZtRetain(kZtEmptyName);
        break;
    case kZtPropertyTypeLinesOfStrings:
        FetchProperList(context, row, target, '\n', r_value);
        break;
    case kZtPropertyTypeItemsOfStrings:
        FetchProperList(context, row, target, ',', r_value);
        break;
    case kZtPropertyTypeStringLines:
        FetchCounted<ZtStringRef>(context, row, target, false, '\n', ZtExecFormatStringList, r_value);
        break;
    case kZtPropertyTypeStringItems:
        FetchCounted<ZtStringRef>(context, row, target, false, ',', ZtExecFormatStringList, r_value);
        break;
    case kZtPropertyTypeMixedStringItems:
        FetchCounted<ZtStringRef>(context, row, target, true, ',', ZtExecFormatStringList, r_value);
        break;
    case kZtPropertyTypeIntegerLines:
        FetchCounted<int32_t>(context, row, target, false, '\n', ZtExecFormatIntegerList, r_value);
        break;
    case kZtPropertyTypeIntegerItems:
        FetchCounted<int32_t>(context, row, target, false, ',', ZtExecFormatIntegerList, r_value);
        break;
    case kZtPropertyTypeMixedIntegerItems:
        FetchCounted<int32_t>(context, row, target, true, ',', ZtExecFormatIntegerList, r_value);
        break;
    case kZtPropertyTypeMixedIntegerLinesReadOnly:
        FetchCounted<int32_t>(context, row, target, true, '\n', ZtExecFormatIntegerList, r_value);
        break;
    case kZtPropertyTypeRealLines:
        FetchCounted<double>(context, row, target, false, '\n', ZtExecFormatRealList, r_value);
        break;
    case kZtPropertyTypePointLines:
    case kZtPropertyTypePoints:
        FetchCounted<ZtPoint>(context, row, target, false, '\n', ZtExecFormatPointList, r_value);
        break;
    case kZtPropertyTypeExecValue:
        As<GetSlot>(row.getter)(context, target, r_value);
        break;
    default:
        // Types without a fetch form (46) and unused codes.
        context.SetStatus(kZtExecStatusError);
        break;
    }
}

void ZtExecStoreProperty(ZtExecContext& context, const ZtPropertyTableRow& row, void* target,
                         const ZtExecValue& value)
{
    if (row.setter == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    switch (row.type) {
    case kZtPropertyTypeAny:
        StoreReference<ZtValueRef>(context, row, target, value, kZtExecValueTypeValueRef, false);
        break;
    case kZtPropertyTypeBool:
    case kZtPropertyTypeMixedBool:
        StoreScalar<bool>(context, row, target, value);
        break;
    case kZtPropertyTypeInt16:
    case kZtPropertyTypeMixedInt16:
        StoreRanged<int16_t>(context, row, target, value, -32768, 32767, false);
        break;
    case kZtPropertyTypeInt32:
        StoreScalar<int32_t>(context, row, target, value);
        break;
    case kZtPropertyTypeUInt16:
    case kZtPropertyTypeMixedUInt16:
        StoreRanged<uint16_t>(context, row, target, value, 0, 65535, false);
        break;
    case kZtPropertyTypeUInt32:
        StoreScalar<uint32_t>(context, row, target, value);
        break;
    case kZtPropertyTypeDouble:
        StoreScalar<double>(context, row, target, value);
        break;
    case kZtPropertyTypeChar:
        StoreScalar<ZtNativeChar>(context, row, target, value);
        break;
    case kZtPropertyTypeString:
    case kZtPropertyTypeMixedString:
        StoreReference<ZtStringRef>(context, row, target, value, kZtExecValueTypeStringRef, false);
        break;
    case kZtPropertyTypeOptionalString:
        StoreReference<ZtStringRef>(context, row, target, value, kZtExecValueTypeStringRef, true);
        break;
    case kZtPropertyTypeBinaryString:
        StoreReference<ZtDataRef>(context, row, target, value, kZtExecValueTypeDataRef, false);
        break;
    case kZtPropertyTypeColor:
        StoreScalar<ZtColor>(context, row, target, value);
        break;
    case kZtPropertyTypeRectangle:
        StoreScalar<ZtRectangle>(context, row, target, value);
        break;
    case kZtPropertyTypePoint:
        StoreScalar<ZtPoint>(context, row, target, value);
        break;
    case kZtPropertyTypeInt32Point:
    case kZtPropertyTypeInt32Rectangle:
    case kZtPropertyTypeRectangle32:
        StoreInts(context, row, target, value);
        break;
    case kZtPropertyTypeArray:
        StoreReference<ZtArrayRef>(context, row, target, value, kZtExecValueTypeArrayRef, false);
        break;
    case kZtPropertyTypeSet:
        StoreSet(context, row, target, value);
        break;
    case kZtPropertyTypeEnum:
    case kZtPropertyTypeMixedEnum:
        StoreEnum(context, row, target, value, false);
        break;
    case kZtPropertyTypeOptionalEnum:
    case kZtPropertyTypeOptionalMixedEnum:
        StoreEnum(context, row, target, value, true);
        break;
    case kZtPropertyTypeCustom:
    case kZtPropertyTypeMixedCustom:
        StoreCustom(context, row, target, value);
        break;
    case kZtPropertyTypeOptionalBool:
    case kZtPropertyTypeOptionalMixedBool:
        StoreOptionalScalar<bool>(context, row, target, value);
        break;
    case kZtPropertyTypeOptionalUInt8:
    case kZtPropertyTypeOptionalMixedUInt8:
        StoreRanged<uint8_t>(context, row, target, value, 0, 255, true);
        break;
    case kZtPropertyTypeOptionalInt16:
    case kZtPropertyTypeOptionalMixedInt16:
        StoreRanged<int16_t>(context, row, target, value, -32768, 32767, true);
        break;
    case kZtPropertyTypeOptionalUInt16:
    case kZtPropertyTypeOptionalMixedUInt16:
        StoreRanged<uint16_t>(context, row, target, value, 0, 65535, true);
        break;
    case kZtPropertyTypeOptionalUInt32:
    case kZtPropertyTypeOptionalMixedUInt32:
        StoreOptionalScalar<uint32_t>(context, row, target, value);
        break;
    case kZtPropertyTypeOptionalRectangle:
        StoreOptionalScalar<ZtRectangle>(context, row, target, value);
        break;
    case kZtPropertyTypeOptionalPoint:
        StoreOptionalScalar<ZtPoint>(context, row, target, value);
        break;
    case kZtPropertyTypeOptionalColor:
        StoreOptionalScalar<ZtColor>(context, row, target, value);
        break;
    case kZtPropertyTypeName:
        StoreReference<ZtNameRef>(context, row, target, value, kZtExecValueTypeNameRef, false);
        break;
    case kZtPropertyTypeStringLines:
        StoreCounted<ZtStringRef>(context, row, target, value, '\n', 849);
        break;
    case kZtPropertyTypeStringItems:
    case kZtPropertyTypeMixedStringItems:
        StoreCounted<ZtStringRef>(context, row, target, value, ',', 849);
        break;
    case kZtPropertyTypeIntegerLines:
        StoreCounted<uint32_t>(context, row, target, value, '\n', 453);
        break;
    case kZtPropertyTypeIntegerItems:
    case kZtPropertyTypeMixedIntegerItems:
        StoreCounted<uint32_t>(context, row, target, value, ',', 453);
        break;
    case kZtPropertyTypeRealLines:
        StoreCounted<double>(context, row, target, value, '\n', 453);
        break;
    case kZtPropertyTypePointLines:
        StoreCounted<ZtPoint>(context, row, target, value, '\n', 849);
        break;
    case kZtPropertyTypePoints:
        StorePoints(context, row, target, value);
        break;
    case kZtPropertyTypeExecValue:
        As<SetSlot>(row.setter)(context, target, const_cast<ZtExecValue&>(value));
        break;
    default:
        // Types without a store form (4, 35, 41, 47, 49, 52, 62) and unused codes.
        context.SetStatus(kZtExecStatusError);
        break;
    }
}
