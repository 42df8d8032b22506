// Legacy array forms and value helpers.

#include "engine/core/legacy_array.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/mode_hooks.h"
#include "engine/core/number_format.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "foundation/include/zt_array_entries.h"
#include "foundation/include/zt_data.h"

namespace {

constexpr uint32_t kFourByteLengths = 1u << 30;
constexpr uint32_t kEntryCountMask = kFourByteLengths - 1;
// The top bit of the count word belongs to the build mode, which sets it and is told of it.
constexpr uint32_t kModeMark = 1u << 31;

enum ObjectTag : uint8_t
{
    kTagEnd = 0,
    kTagEmpty = 1,
    kTagString = 2,
    kTagNumber = 3,
    kTagNumberAlternate = 4,
    kTagArray = 5,
};

// The native text of a string, characters without a native form becoming '?'.
bool NativeText(ZtStringRef string, std::string& r_text)
{
    uint32_t length = ZtStringGetLength(string);
    try {
        r_text.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ZtStringGetNativeChars(string, ZtRangeMake(0, length), reinterpret_cast<ZtNativeChar*>(r_text.data()));
    return true;
}

bool KeyText(ZtNameRef key, std::string& r_text)
{
    return NativeText(ZtNameGetString(key), r_text);
}

bool ValueText(ZtValueRef value, std::string& r_text)
{
    ZtStringRef string;
    if (!ZtValueToString(value, string)) return false;
    bool ok = NativeText(string, r_text);
    ZtValueRelease(string);
    return ok;
}

// Reads `count` bytes after checking that the data still holds them.
uint32_t ReadBytes(ZtSystemFileHandle* handle, uint32_t count, std::string& r_bytes)
{
    if (!ZtIOHasBytesLeft(handle, count)) return kZtLegacyStatusFailed;
    try {
        r_bytes.resize(count);
    } catch (const std::bad_alloc&) {
        return kZtLegacyStatusFailed;
    }
    return count == 0 ? kZtLegacyStatusOk : ZtIORead(r_bytes.data(), count, handle);
}

bool StoreNativeString(ZtArrayRef array, ZtNameRef key, const std::string& text)
{
    ZtStringRef string;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                       uint32_t(text.size()), string))
        return false;
    bool stored = ZtArrayStoreValue(array, true, key, string);
    ZtValueRelease(string);
    return stored;
}

bool MakeKey(const std::string& text, ZtNameRef& r_key)
{
    return ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                       uint32_t(text.size()), r_key);
}

// Drops an error a failed foundation call may have left: these operations answer with a status.
uint32_t Failed()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return kZtLegacyStatusFailed;
}

// ---- Object-stream entries.

// The measure of one entry whose key is `key_length` bytes long.
uint64_t MeasureEntry(uint32_t key_length, ZtValueRef value)
{
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeBoolean:
        return key_length + (value == kZtTrue ? 14 : 15);
    case kZtValueTypeCodeNumber:
        return key_length + 14;
    case kZtValueTypeCodeString:
        return uint64_t(key_length) + ZtStringGetLength(static_cast<ZtStringRef>(value)) + 10;
    case kZtValueTypeCodeName:
        return uint64_t(key_length) + ZtStringGetLength(ZtNameGetString(static_cast<ZtNameRef>(value))) + 10;
    case kZtValueTypeCodeData:
        return uint64_t(key_length) + ZtDataGetLength(static_cast<ZtDataRef>(value)) + 10;
    case kZtValueTypeCodeArray: {
        ZtArrayRef nested = static_cast<ZtArrayRef>(value);
        // An empty array is written as the empty text.
        if (ZtArrayIsEmpty(nested)) return uint64_t(key_length) + 10;
        uint64_t measure = 5;
        uint32_t cursor = 0;
        ZtArrayEntry entry;
        while (ZtArrayIterateEntries(nested, cursor, entry))
            measure += MeasureEntry(ZtArrayEntryKeyLength(entry), entry.value);
        return key_length + 6 + measure;
    }
    default:
        return key_length + 6;
    }
}

bool HasZeroByte(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

uint32_t WriteObjectArray(ZtArrayRef array, bool nested_only, ZtObjectOutputStream& stream);

uint32_t WriteObjectEntry(ZtNameRef key, ZtValueRef value, ZtObjectOutputStream& stream)
{
    std::string key_text;
    if (!KeyText(key, key_text) || HasZeroByte(key_text)) return Failed();
    uint64_t measure = MeasureEntry(uint32_t(key_text.size()), value);
    if (measure - 1 > UINT32_MAX) return Failed();

    ZtValueTypeCode type = ZtValueGetTypeCode(value);
    bool nested = type == kZtValueTypeCodeArray && !ZtArrayIsEmpty(static_cast<ZtArrayRef>(value));
    bool text = type == kZtValueTypeCodeBoolean || type == kZtValueTypeCodeString ||
                type == kZtValueTypeCodeName || type == kZtValueTypeCodeData ||
                (type == kZtValueTypeCodeArray && !nested);
    uint8_t tag = nested                           ? kTagArray
                  : text                           ? kTagString
                  : type == kZtValueTypeCodeNumber ? kTagNumber
                                                   : kTagEmpty;

    uint32_t status = stream.WriteUInt8(tag);
    if (status == kZtIOStatusOk) status = stream.WriteUInt32(uint32_t(measure - 1));
    if (status == kZtIOStatusOk) status = stream.Write(key_text.c_str(), uint32_t(key_text.size() + 1));
    if (status != kZtIOStatusOk) return status;
    switch (tag) {
    case kTagString: {
        std::string payload;
        if (!ValueText(value, payload) || payload.size() > UINT32_MAX) return Failed();
        status = stream.WriteUInt32(uint32_t(payload.size()));
        return status != kZtIOStatusOk ? status : stream.Write(payload.data(), uint32_t(payload.size()));
    }
    case kTagNumber:
        return stream.WriteFloat64(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value)));
    case kTagArray:
        return WriteObjectArray(static_cast<ZtArrayRef>(value), false, stream);
    default:
        return kZtIOStatusOk;
    }
}

uint32_t WriteObjectArray(ZtArrayRef array, bool nested_only, ZtObjectOutputStream& stream)
{
    uint32_t status = stream.WriteUInt32(ZtArrayGetCount(array));
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef value;
    while (status == kZtIOStatusOk && ZtArrayIterate(array, cursor, key, value)) {
        if (nested_only && !ZtValueIsArray(value)) continue;
        status = WriteObjectEntry(key, value, stream);
    }
    if (status == kZtIOStatusOk && cursor == kZtArrayIterateFailed) return kZtLegacyStatusFailed;
    return status != kZtIOStatusOk ? status : stream.WriteUInt8(kTagEnd);
}

uint32_t ReadObjectArray(ZtArrayRef array, ZtObjectInputStream& stream, uint32_t depth)
{
    if (depth > kZtLegacyArrayMaximumDepth) return kZtLegacyStatusFailed;
    uint32_t count;
    uint32_t status = stream.ReadUInt32(count);
    while (status == kZtIOStatusOk) {
        uint8_t tag;
        if ((status = stream.ReadUInt8(tag)) != kZtIOStatusOk) break;
        if (tag == kTagEnd) return kZtLegacyStatusOk;
        uint32_t size;
        ZtNameRef key = nullptr;
        if ((status = stream.ReadUInt32(size)) != kZtIOStatusOk) break;
        if ((status = stream.ReadName(key, false)) != kZtIOStatusOk) break;

        ZtValueRef value = nullptr;
        switch (tag) {
        case kTagNumber:
        case kTagNumberAlternate: {
            double number;
            ZtNumberRef made;
            if ((status = stream.ReadFloat64(number)) != kZtIOStatusOk) break;
            if (!ZtNumberCreateWithReal(number, made))
                status = kZtLegacyStatusFailed;
            else
                value = made;
            break;
        }
        case kTagEmpty:
            value = ZtRetain(kZtEmptyString);
            break;
        case kTagString: {
            uint32_t length;
            if ((status = stream.ReadUInt32(length)) != kZtIOStatusOk) break;
            // The length is checked against what the block still holds before anything is made.
            if (length > stream.GetBytesLeft()) {
                status = kZtLegacyStatusFailed;
                break;
            }
            std::string text;
            try {
                text.resize(length);
            } catch (const std::bad_alloc&) {
                status = kZtLegacyStatusFailed;
                break;
            }
            if ((status = stream.Read(text.data(), length)) != kZtIOStatusOk) break;
            ZtStringRef made;
            if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()), length,
                                               made))
                status = kZtLegacyStatusFailed;
            else
                value = made;
            break;
        }
        case kTagArray: {
            ZtArrayRef nested;
            if (!ZtArrayCreateMutable(nested)) {
                status = kZtLegacyStatusFailed;
                break;
            }
            value = nested;
            status = ReadObjectArray(nested, stream, depth + 1);
            break;
        }
        default:
            status = kZtLegacyStatusFailed;
            break;
        }
        if (status == kZtIOStatusOk && !ZtArrayStoreValue(array, true, key, value))
            status = kZtLegacyStatusFailed;
        ZtValueRelease(key);
        ZtValueRelease(value);
    }
    return status;
}

// ---- Integer keys.

// Whether the key's text is an integer: "0", or an optional "-" and digits without a leading zero,
// within the 32-bit range. A cached numeric value is used when the string has one.
bool KeyInteger(ZtNameRef key, int32_t& r_value)
{
    ZtStringRef string = ZtNameGetString(key);
    uint32_t length = ZtStringGetLength(string);
    if (length == 0) return false;
    if (ZtStringGetCharAtIndex(string, 0) == '0' && length > 1) return false;
    double cached;
    if (ZtStringGetNumericValue(string, cached)) {
        if (cached != std::trunc(cached) || cached < INT32_MIN || cached > INT32_MAX) return false;
        r_value = int32_t(cached);
        return true;
    }
    uint32_t i = ZtStringGetCharAtIndex(string, 0) == '-' ? 1 : 0;
    if (i == length || (i == 1 && ZtStringGetCharAtIndex(string, 1) == '0')) return false;
    int64_t value = 0;
    for (; i < length; i++) {
        ZtChar c = ZtStringGetCharAtIndex(string, i);
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > int64_t(INT32_MAX) + 1) return false;
    }
    if (ZtStringGetCharAtIndex(string, 0) == '-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    ZtStringSetNumericValue(string, double(value));
    r_value = int32_t(value);
    return true;
}

bool KeyRange(ZtArrayRef array, int64_t& r_minimum, int64_t& r_maximum)
{
    uint32_t count = ZtArrayGetCount(array);
    if (count == 0) return false;
    int64_t minimum = INT64_MAX, maximum = INT64_MIN;
    uint32_t cursor = 0;
    ZtArrayEntry entry;
    while (ZtArrayIterateEntries(array, cursor, entry)) {
        // A key held as a number is in its shortest decimal form already.
        int32_t integer;
        if (entry.name == nullptr) {
            if (entry.number < INT32_MIN || entry.number > INT32_MAX) return false;
            integer = int32_t(entry.number);
        } else if (!KeyInteger(entry.name, integer)) {
            return false;
        }
        minimum = std::min<int64_t>(minimum, integer);
        maximum = std::max<int64_t>(maximum, integer);
    }
    if (maximum - minimum + 1 != count) return false;
    r_minimum = minimum;
    r_maximum = maximum;
    return true;
}

} // namespace

uint32_t ZtArraySaveLegacy(ZtArrayRef array, ZtSystemFileHandle* handle)
{
    struct Entry
    {
        std::string key, value;
    };
    std::vector<Entry> entries;
    bool four_byte = false;
    try {
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef value;
        while (ZtArrayIterate(array, cursor, key, value)) {
            if (ZtValueIsArray(value)) continue;
            Entry entry;
            if (!KeyText(key, entry.key) || !ValueText(value, entry.value)) return Failed();
            // The length byte counts the key and its terminator.
            if (entry.key.size() >= 255 || entry.value.size() > UINT32_MAX) return Failed();
            if (entry.value.size() > 65535) four_byte = true;
            entries.push_back(std::move(entry));
        }
        if (cursor == kZtArrayIterateFailed) return Failed();
    } catch (const std::bad_alloc&) {
        return Failed();
    }
    if (entries.size() > kEntryCountMask) return Failed();

    uint32_t word = uint32_t(entries.size()) | (four_byte ? kFourByteLengths : 0) |
                    (ZtModeMarksLegacyArrays() ? kModeMark : 0);
    uint32_t status = ZtIOWriteUInt32(word, handle);
    for (size_t i = 0; status == kZtIOStatusOk && i < entries.size(); i++) {
        const Entry& entry = entries[i];
        status = ZtIOWriteUInt8(uint8_t(entry.key.size() + 1), handle);
        if (status == kZtIOStatusOk) status = ZtIOWrite(entry.key.c_str(), entry.key.size() + 1, 1, handle);
        if (status == kZtIOStatusOk)
            status = four_byte ? ZtIOWriteUInt32(uint32_t(entry.value.size()), handle)
                               : ZtIOWriteUInt16(uint16_t(entry.value.size()), handle);
        if (status == kZtIOStatusOk) status = ZtIOWrite(entry.value.data(), entry.value.size(), 1, handle);
    }
    return status == kZtIOStatusOk ? kZtLegacyStatusOk : kZtLegacyStatusFailed;
}

uint32_t ZtArrayLoadLegacy(ZtArrayRef array, ZtSystemFileHandle* handle)
{
    uint32_t word;
    if (ZtIOReadUInt32(&word, handle) != kZtIOStatusOk) return kZtLegacyStatusFailed;
    ZtModeNoteLegacyArrayRead((word & kModeMark) != 0);
    bool four_byte = (word & kFourByteLengths) != 0;
    uint32_t count = word & kEntryCountMask;
    // Every entry takes at least its key's length byte and a two-byte value length.
    if (!ZtIOHasBytesLeft(handle, uint64_t(count) * 3)) return kZtLegacyStatusFailed;
    std::string key_text, value_text;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t key_size;
        if (ZtIOReadUInt8(&key_size, handle) != kZtIOStatusOk) return kZtLegacyStatusFailed;
        // The size counts a terminator after the characters; it is read and not kept.
        if (ReadBytes(handle, key_size, key_text) != kZtIOStatusOk) return kZtLegacyStatusFailed;
        if (key_size != 0) key_text.pop_back();
        uint32_t value_length;
        if (four_byte) {
            if (ZtIOReadUInt32(&value_length, handle) != kZtIOStatusOk) return kZtLegacyStatusFailed;
        } else {
            uint16_t short_length;
            if (ZtIOReadUInt16(&short_length, handle) != kZtIOStatusOk) return kZtLegacyStatusFailed;
            value_length = short_length;
        }
        if (ReadBytes(handle, value_length, value_text) != kZtIOStatusOk) return kZtLegacyStatusFailed;
        ZtNameRef key;
        if (!MakeKey(key_text, key)) return Failed();
        bool stored = StoreNativeString(array, key, value_text);
        ZtValueRelease(key);
        if (!stored) return Failed();
    }
    return kZtLegacyStatusOk;
}

uint32_t ZtArraySaveToObjectStream(ZtArrayRef array, bool nested_only, ZtObjectOutputStream& stream)
{
    uint32_t status = WriteObjectArray(array, nested_only, stream);
    if (status != kZtIOStatusOk) Failed();
    return status;
}

uint32_t ZtArrayLoadFromObjectStream(ZtArrayRef array, ZtObjectInputStream& stream)
{
    uint32_t status = ReadObjectArray(array, stream, 0);
    if (status == kZtIOStatusOk) return kZtLegacyStatusOk;
    // A block that ends inside the array holds a malformed array.
    Failed();
    return kZtLegacyStatusFailed;
}

uint32_t ZtArrayMeasureLegacy(ZtArrayRef array, bool nested_only)
{
    if (nested_only && !ZtArrayHasNestedArray(array)) return 0;
    uint64_t measure = 5;
    uint32_t cursor = 0;
    ZtArrayEntry entry;
    while (ZtArrayIterateEntries(array, cursor, entry)) {
        if (nested_only && !ZtValueIsArray(entry.value)) continue;
        measure += MeasureEntry(ZtArrayEntryKeyLength(entry), entry.value);
    }
    return measure > UINT32_MAX ? UINT32_MAX : uint32_t(measure);
}

bool ZtArrayHasNestedArray(ZtArrayRef array)
{
    uint32_t cursor = 0;
    ZtArrayEntry entry;
    while (ZtArrayIterateEntries(array, cursor, entry))
        if (ZtValueIsArray(entry.value)) return true;
    return false;
}

bool ZtArrayListKeys(ZtArrayRef array, ZtChar delimiter, ZtStringRef& r_string)
{
    std::vector<ZtChar> text;
    try {
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef value;
        bool first = true;
        while (ZtArrayIterate(array, cursor, key, value)) {
            if (!first) text.push_back(delimiter);
            first = false;
            ZtStringRef string = ZtNameGetString(key);
            uint32_t length = ZtStringGetLength(string);
            size_t at = text.size();
            text.resize(at + length);
            ZtStringGetChars(string, ZtRangeMake(0, length), text.data() + at);
        }
        if (cursor == kZtArrayIterateFailed) return false;
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    if (text.size() > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    return ZtStringCreateWithChars(text.data(), uint32_t(text.size()), r_string);
}

bool ZtArrayIsSequenceFrom(ZtArrayRef array, int32_t& r_first)
{
    int64_t minimum, maximum;
    if (!KeyRange(array, minimum, maximum)) return false;
    r_first = int32_t(minimum);
    return true;
}

uint32_t ZtArrayIsSequence(ZtArrayRef array)
{
    int64_t minimum, maximum;
    return KeyRange(array, minimum, maximum) && minimum == 1 ? 1 : 0;
}

bool ZtValueToString(ZtValueRef value, ZtStringRef& r_string)
{
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeBoolean:
        r_string = ZtRetain(value == kZtTrue ? kZtTrueString : kZtFalseString);
        return true;
    case kZtValueTypeCodeNumber:
        return ZtUtilFormatRealAsString(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value)), 8, 6, 0,
                                        r_string);
    case kZtValueTypeCodeName:
        r_string = ZtRetain(ZtNameGetString(static_cast<ZtNameRef>(value)));
        return true;
    case kZtValueTypeCodeString:
        r_string = ZtRetain(static_cast<ZtStringRef>(value));
        return true;
    case kZtValueTypeCodeData: {
        ZtDataRef data = static_cast<ZtDataRef>(value);
        return ZtStringCreateWithNativeChars(ZtDataGetBytePtr(data), ZtDataGetLength(data), r_string);
    }
    default:
        r_string = ZtRetain(kZtEmptyString);
        return true;
    }
}
