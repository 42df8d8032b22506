// The pickle layer's reader, writer and release, one field kind at a time.
//
// Pickles come from module files, which are outside input: every count is checked against the bytes
// the stream still holds before anything is allocated for it, and nesting of values and type infos is
// bounded so that a crafted file cannot exhaust the native stack.

#include "modules/vm/pickle.h"

#include <cstring>

namespace {

// Tags of the tagged value encoding; 17-31 are type infos.
enum : uint8_t
{
    // These numbers are written to the stream, so an existing one must not be changed or reused.
    kTagNull = 0,
    kTagTrue = 1,
    kTagFalse = 2,
    kTagIntegerZero = 3,
    kTagIntegerOne = 4,
    kTagIntegerMinusOne = 5,
    kTagPositiveInteger = 6,
    kTagNegativeInteger = 7,
    // The real forms of 0, 1 and -1 read back as the same shared numbers as the integer forms, so
    // the difference between them does not outlast a round trip.
    kTagRealZero = 8,
    kTagRealOne = 9,
    kTagRealMinusOne = 10,
    kTagReal = 11,
    kTagName = 12,
    kTagString = 13,
    kTagData = 14,
    kTagArray = 15,
    kTagProperList = 16,
    // From here to the last tag the value reader hands over to the type-info reader by a range
    // test, so a tag for an ordinary value cannot be placed inside this range.
    kTagAlias = 17,
    kTagNamed = 18,
    kTagOptional = 19,
    kTagAny = 20,
    kTagNullType = 21,
    kTagBooleanType = 22,
    kTagNumberType = 23,
    kTagNameType = 24,
    kTagStringType = 25,
    kTagDataType = 26,
    kTagArrayType = 27,
    kTagProperListType = 28,
    kTagRecordType = 29,
    kTagHandlerType = 30,
    kTagErrorType = 31,
};

// Deeper nesting than this is refused on reading and writing alike.
constexpr uint32_t kMaxNesting = 128;
// The most elements a count may announce when the stream cannot tell how much it still holds.
constexpr uint32_t kMaxCountWithoutLength = 1u << 22;
// The most elements of a record that takes no bytes in the stream.
constexpr uint32_t kMaxEmptyRecords = 1u << 16;

// Turns a row's byte offset into a reference to the member. Nothing checks T against the member's
// real type: the row's kind and the struct have to agree, which is the schema's duty.
template <typename T> T& At(void* record, size_t offset)
{
    return *reinterpret_cast<T*>(static_cast<uint8_t*>(record) + offset);
}

// The const form lets the writer share the schema without being able to alter the record.
template <typename T> const T& At(const void* record, size_t offset)
{
    return *reinterpret_cast<const T*>(static_cast<const uint8_t*>(record) + offset);
}

// ---- Primitives.

bool ReadVarint(ZtStreamRef stream, uint32_t& r_value)
{
    // Numbers are in groups of seven bits, lowest first, with the top bit set on all but the last
    // byte. The bytes AC 02 give 0x2C, or 44, and then 2 shifted left by 7, or 256: together 300.
    uint32_t value = 0;
    for (uint32_t group = 0; group < 5; ++group) {
        uint8_t byte;
        if (!ZtStreamReadUInt8(stream, byte)) return false;
        // The fifth group holds the top four bits; anything more cannot be a 32-bit number.
        if (group == 4 && byte > 0x0F) return false;
        value |= uint32_t(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0) {
            // The result is set only when the number is complete, so a failed read leaves the
            // caller's variable as it was.
            r_value = value;
            return true;
        }
    }
    return false;
}

bool WriteVarint(ZtStreamRef stream, uint32_t value)
{
    // Five bytes suffice, as 32 bits make four groups of seven and one of four.
    uint8_t bytes[5];
    uint32_t length = 0;
    // The test comes after the body so that zero still yields one byte; with the test first it
    // would write nothing and the reader would take the next field's byte instead.
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value != 0) byte |= 0x80;
        bytes[length++] = byte;
    } while (value != 0);
    return ZtStreamWrite(stream, bytes, length);
}

// Whether `count` elements, each taking at least `least_bytes` bytes in the stream, can still be
// there.
bool CountFits(ZtStreamRef stream, uint32_t count, uint32_t least_bytes)
{
    // A record without fields takes no stream bytes, so the stream cannot bound the count and a
    // fixed limit stands in.
    if (least_bytes == 0) return count <= kMaxEmptyRecords;
    size_t available;
    // Some streams cannot say what is left. The limit then only caps the allocation; a count that
    // is too high still fails later, when the bytes run out.
    if (!ZtStreamGetAvailableForRead(stream, available)) return count <= kMaxCountWithoutLength;
    // The product is made in 64 bits because it can wrap in 32: a count of 0x80000000 at 2 bytes
    // each would come out as 0 and pass.
    return uint64_t(count) * least_bytes <= available;
}

// Callers allocate by the count this returns, so least_bytes must be a true minimum for one
// element: too high a figure would refuse valid input, too low a one would allow needlessly large
// blocks.
bool ReadCount(ZtStreamRef stream, uint32_t least_bytes, uint32_t& r_count)
{
    uint32_t count;
    if (!ReadVarint(stream, count) || !CountFits(stream, count, least_bytes)) return false;
    r_count = count;
    return true;
}

// A block of `count` raw bytes read from the stream (null for none); the caller frees it.
bool ReadBytes(ZtStreamRef stream, uint32_t count, uint8_t*& r_bytes)
{
    // No block is made for an empty run, so callers must take null together with success as
    // meaning no bytes.
    if (count == 0) {
        r_bytes = nullptr;
        return true;
    }
    void* block;
    if (!ZtMemoryAllocate(count, block)) return false;
    if (!ZtStreamRead(stream, block, count)) {
        ZtMemoryDeallocate(block);
        return false;
    }
    r_bytes = static_cast<uint8_t*>(block);
    return true;
}

// A string of `count` UTF-8 bytes read from the stream.
bool ReadStringBytes(ZtStreamRef stream, uint32_t count, ZtStringRef& r_string)
{
    uint8_t* bytes;
    if (!ReadBytes(stream, count, bytes)) return false;
    if (bytes == nullptr) return ZtStringCreateWithBytes(nullptr, 0, kZtStringEncodingUTF8, false, r_string);
    // On success the string takes over the block. On failure the block is still owned here and has
    // to be freed.
    if (!ZtStringCreateWithBytesAndRelease(bytes, count, kZtStringEncodingUTF8, false, r_string)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

// The count is in UTF-8 bytes, not characters, which is why one byte is the least per element.
bool ReadString(ZtStreamRef stream, ZtStringRef& r_string)
{
    uint32_t count;
    return ReadCount(stream, 1, count) && ReadStringBytes(stream, count, r_string);
}

bool WriteString(ZtStreamRef stream, ZtStringRef string)
{
    char* bytes;
    uint32_t count;
    // The conversion gives a buffer that this function owns, so the write's outcome is kept in a
    // variable and the buffer is freed before returning, whether the write worked or not.
    if (!ZtStringConvertToUTF8(string, bytes, count)) return false;
    bool ok = WriteVarint(stream, count) && (count == 0 || ZtStreamWrite(stream, bytes, count));
    ZtMemoryDeallocate(bytes);
    return ok;
}

bool ReadName(ZtStreamRef stream, ZtNameRef& r_name)
{
    // Most names are short ASCII, and most are already known: those are looked up from the bytes
    // read onto the stack, with no string made for them.
    constexpr uint32_t kShortName = 128;
    uint32_t count;
    if (!ReadCount(stream, 1, count)) return false;
    ZtStringRef string;
    if (count <= kShortName) {
        uint8_t bytes[kShortName];
        if (count != 0 && !ZtStreamRead(stream, bytes, count)) return false;
        // Gathers the bits of all bytes, so one comparison afterwards tells whether any byte had
        // its top bit set. The UTF-8 bytes C3 A9, for instance, give EB, which is not ASCII. An
        // empty name leaves 0 and takes the ASCII path.
        uint8_t all = 0;
        for (uint32_t i = 0; i < count; i++)
            all |= bytes[i];
        if (all < 0x80)
            return ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(bytes), count, r_name);
        // Short names that are not pure ASCII have to be decoded from UTF-8, so they go through a
        // string like the long ones. The bytes are on the stack, hence the variant that does not
        // take them over.
        if (!ZtStringCreateWithBytes(bytes, count, kZtStringEncodingUTF8, false, string)) return false;
    } else if (!ReadStringBytes(stream, count, string)) {
        return false;
    }
    // The name takes the string's reference only on success; otherwise it is still held here and
    // must be released.
    if (!ZtNameCreateAndRelease(string, r_name)) {
        ZtValueRelease(string);
        return false;
    }
    return true;
}

// A name has the same bytes as a string. Where the two must be told apart, as in tagged values,
// the tag before them does it.
bool WriteName(ZtStreamRef stream, ZtNameRef name)
{
    return WriteString(stream, ZtNameGetString(name));
}

// ---- Type infos.

bool ReadTypeInfoNested(ZtStreamRef stream, uint8_t tag, uint32_t depth, ZtTypeInfoRef& r_type);

// Passes the depth on unchanged, because ReadTypeInfoNested raises it itself; raising it here too
// would count each level twice.
bool ReadTaggedTypeInfo(ZtStreamRef stream, uint32_t depth, ZtTypeInfoRef& r_type)
{
    uint8_t tag;
    return ZtStreamReadUInt8(stream, tag) && ReadTypeInfoNested(stream, tag, depth, r_type);
}

bool ReadHandlerType(ZtStreamRef stream, uint32_t depth, ZtTypeInfoRef& r_type)
{
    uint32_t count;
    // Each parameter is a mode byte and at least a type tag.
    if (!ReadCount(stream, 2, count)) return false;
    ZtHandlerTypeFieldInfo* parameters;
    if (!ZtMemoryNewArray(count, parameters)) return false;
    bool ok = true;
    // Counts the parameters whose type has been read and is owned here. The break below leaves the
    // loop before the increment, so if the second of three parameters fails, the count stays 1 and
    // just the first type is released.
    uint32_t read = 0;
    for (; ok && read < count; ++read) {
        uint8_t mode;
        // The mode is checked before the type is read and before it is cast to the enumeration, so
        // an unknown mode byte ends the read.
        ok = ZtStreamReadUInt8(stream, mode) && mode <= kZtHandlerTypeFieldModeInOut &&
             ReadTaggedTypeInfo(stream, depth, parameters[read].type);
        if (ok)
            parameters[read].mode = ZtHandlerTypeFieldMode(mode);
        else
            break;
    }
    ZtTypeInfoRef return_type = nullptr;
    // The return type follows the last parameter. The chain of tests stops at the first failure,
    // so the type is created only from complete parts.
    ok = ok && ReadTaggedTypeInfo(stream, depth, return_type) &&
         ZtHandlerTypeInfoCreate(parameters, int32_t(count), return_type, r_type);
    ZtValueRelease(return_type);
    // The references taken while reading are given up whether or not the handler type was made,
    // and before the array that holds them is freed.
    for (uint32_t i = 0; i < read; ++i)
        ZtValueRelease(parameters[i].type);
    ZtMemoryDeleteArray(parameters);
    return ok;
}

// Takes a new reference, so the caller can release a shared constant just like a type that was
// created for it.
bool RetainConstant(ZtTypeInfoRef constant, ZtTypeInfoRef& r_type)
{
    r_type = ZtRetain(constant);
    return true;
}

bool ReadTypeInfoNested(ZtStreamRef stream, uint8_t tag, uint32_t depth, ZtTypeInfoRef& r_type)
{
    // The depth is this call's own copy, so it counts levels and not siblings: a handler type with
    // 200 plain parameters is only two levels deep. Starting from 0, a chain of 128 type infos is
    // read and the next level is refused.
    if (++depth > kMaxNesting) return false;
    switch (tag) {
    case kTagAlias: {
        ZtNameRef name;
        if (!ReadName(stream, name)) return false;
        // An alias is its name and then its target, in the order the writer uses. The name is
        // already owned at this point, so a failed target must still reach the release below.
        ZtTypeInfoRef target = nullptr;
        bool ok = ReadTaggedTypeInfo(stream, depth, target);
        if (ok) {
            ok = ZtAliasTypeInfoCreate(name, target, r_type);
            ZtValueRelease(target);
        }
        ZtValueRelease(name);
        return ok;
    }
    case kTagNamed: {
        ZtNameRef name;
        if (!ReadName(stream, name)) return false;
        // Creation gets the name and the local reference is dropped afterwards on either outcome.
        bool ok = ZtNamedTypeInfoCreate(name, r_type);
        ZtValueRelease(name);
        return ok;
    }
    case kTagOptional: {
        ZtTypeInfoRef base = nullptr;
        if (!ReadTaggedTypeInfo(stream, depth, base)) return false;
        bool ok = ZtOptionalTypeInfoCreate(base, r_type);
        ZtValueRelease(base);
        return ok;
    }
    case kTagAny:
        return RetainConstant(kZtAnyTypeInfo, r_type);
    case kTagNullType:
        return RetainConstant(kZtNullTypeInfo, r_type);
    case kTagBooleanType:
        return RetainConstant(kZtBooleanTypeInfo, r_type);
    case kTagNumberType:
        return RetainConstant(kZtNumberTypeInfo, r_type);
    case kTagNameType:
        return RetainConstant(kZtNameTypeInfo, r_type);
    case kTagStringType:
        return RetainConstant(kZtStringTypeInfo, r_type);
    case kTagDataType:
        return RetainConstant(kZtDataTypeInfo, r_type);
    case kTagArrayType:
        return RetainConstant(kZtArrayTypeInfo, r_type);
    case kTagProperListType:
        return RetainConstant(kZtProperListTypeInfo, r_type);
    case kTagHandlerType:
        return ReadHandlerType(stream, depth, r_type);
    default:
        // The bare record and error tags stand for no type info, and nothing may use a missing one,
        // so they fail the read like any unknown tag.
        return false;
    }
}

bool WriteTypeInfoNested(ZtStreamRef stream, ZtTypeInfoRef type, uint32_t depth)
{
    // The same count as in the reader, so a chain of type infos that is too deep is refused here
    // before it is stored.
    if (++depth > kMaxNesting) return false;
    // The shared constants have bare tags. They are named types in this library, so they are told
    // apart by identity before the named test would take them.
    const struct
    {
        ZtTypeInfoRef constant;
        uint8_t tag;
    } constants[] = {
        {kZtAnyTypeInfo, kTagAny},
        {kZtNullTypeInfo, kTagNullType},
        {kZtBooleanTypeInfo, kTagBooleanType},
        {kZtNumberTypeInfo, kTagNumberType},
        {kZtStringTypeInfo, kTagStringType},
        {kZtNameTypeInfo, kTagNameType},
        {kZtDataTypeInfo, kTagDataType},
        {kZtArrayTypeInfo, kTagArrayType},
        {kZtProperListTypeInfo, kTagProperListType},
    };
    // The comparison is by pointer: a type equal to a constant in meaning but made separately is
    // not caught here and goes on to the tests below.
    for (const auto& entry : constants)
        if (type == entry.constant) return ZtStreamWriteUInt8(stream, entry.tag);

    // The tag is written before the contents are known to have an encoding. A target that fails
    // leaves the tag and name in the stream, so after a failed write the output as a whole has to
    // be dropped.
    if (ZtTypeInfoIsAlias(type))
        return ZtStreamWriteUInt8(stream, kTagAlias) && WriteName(stream, ZtAliasTypeInfoGetName(type)) &&
               WriteTypeInfoNested(stream, ZtAliasTypeInfoGetTarget(type), depth);
    if (ZtTypeInfoIsNamed(type))
        return ZtStreamWriteUInt8(stream, kTagNamed) && WriteName(stream, ZtNamedTypeInfoGetName(type));
    if (ZtTypeInfoIsOptional(type))
        return ZtStreamWriteUInt8(stream, kTagOptional) &&
               WriteTypeInfoNested(stream, ZtOptionalTypeInfoGetBaseTypeInfo(type), depth);
    if (ZtTypeInfoIsRecord(type)) return ZtStreamWriteUInt8(stream, kTagRecordType);
    if (ZtTypeInfoIsHandler(type)) {
        // A foreign handler type would read back as a plain one: it has no encoding.
        if (ZtHandlerTypeInfoIsForeign(type)) return false;
        // The parameter count, then a mode and a type for each parameter, then the return type:
        // this has to match ReadHandlerType step by step.
        uint32_t count = ZtHandlerTypeInfoGetParameterCount(type);
        if (!ZtStreamWriteUInt8(stream, kTagHandlerType) || !WriteVarint(stream, count)) return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!ZtStreamWriteUInt8(stream, uint8_t(ZtHandlerTypeInfoGetParameterMode(type, i))) ||
                !WriteTypeInfoNested(stream, ZtHandlerTypeInfoGetParameterType(type, i), depth))
                return false;
        return WriteTypeInfoNested(stream, ZtHandlerTypeInfoGetReturnType(type), depth);
    }
    if (ZtTypeInfoIsError(type)) return ZtStreamWriteUInt8(stream, kTagErrorType);
    // Foreign, custom and unnamed built-in types have no encoding.
    return false;
}

// ---- Tagged values.

bool ReadValueNested(ZtStreamRef stream, uint32_t depth, ZtValueRef& r_value);

bool ReadArrayValue(ZtStreamRef stream, uint32_t depth, ZtValueRef& r_value)
{
    uint32_t count;
    // Each entry is at least a key's count and a value's tag.
    if (!ReadCount(stream, 2, count)) return false;
    ZtArrayRef array;
    // Entries can be added only while the array is mutable, so it is filled first and turned into
    // its final form at the end.
    if (!ZtArrayCreateMutable(array)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        ZtNameRef key;
        if (!ReadName(stream, key)) {
            ZtValueRelease(array);
            return false;
        }
        ZtValueRef value = nullptr;
        bool ok = ReadValueNested(stream, depth, value);
        if (ok) {
            // Storing does not use up the key and value references read here, so both are released
            // after it, on failure as well.
            ok = ZtArrayStoreValue(array, true, key, value);
            ZtValueRelease(value);
        }
        ZtValueRelease(key);
        if (!ok) {
            ZtValueRelease(array);
            return false;
        }
    }
    ZtArrayRef frozen;
    // Uses up the mutable array on success only; on failure it still has to be released here.
    if (!ZtArrayCopyAndRelease(array, frozen)) {
        ZtValueRelease(array);
        return false;
    }
    r_value = frozen;
    return true;
}

bool ReadProperListValue(ZtStreamRef stream, uint32_t depth, ZtValueRef& r_value)
{
    uint32_t count;
    if (!ReadCount(stream, 1, count)) return false;
    // An empty list is the shared constant with a new reference, which also keeps the code below
    // from allocating an array of no elements.
    if (count == 0) {
        r_value = ZtRetain(kZtEmptyProperList);
        return true;
    }
    ZtValueRef* elements;
    if (!ZtMemoryNewArray(count, elements)) return false;
    uint32_t read = 0;
    // The element is read straight into its place and counted only if that worked, so the counter
    // is also the number of references to give up on failure.
    while (read < count && ReadValueNested(stream, depth, elements[read]))
        ++read;
    ZtProperListRef list;
    // On success the list takes over both the array and the references in it, so neither is freed
    // here. If the list cannot be made, all of them are still owned and the code below releases
    // them.
    if (read == count && ZtProperListCreateWithValuesAndRelease(elements, count, list)) {
        r_value = list;
        return true;
    }
    for (uint32_t i = 0; i < read; ++i)
        ZtValueRelease(elements[i]);
    ZtMemoryDeleteArray(elements);
    return false;
}

bool ReadNumber(ZtStreamRef stream, bool negative, ZtValueRef& r_value)
{
    uint32_t magnitude;
    if (!ReadVarint(stream, magnitude)) return false;
    ZtNumberRef number;
    bool ok;
    // The sign is in the tag and the varint holds the magnitude alone. Negative magnitudes up to
    // 0x80000000 fit an int32_t, and going through 64 bits lets that last one become -2147483648
    // without overflow. One more, 0x80000001, no longer fits and becomes the real -2147483649.
    if (!negative)
        ok = ZtNumberCreateWithUnsignedInteger(magnitude, number);
    else if (magnitude <= 0x80000000u)
        ok = ZtNumberCreateWithInteger(int32_t(-int64_t(magnitude)), number);
    else
        ok = ZtNumberCreateWithReal(-double(magnitude), number);
    if (ok) r_value = number;
    return ok;
}

// The counterpart of RetainConstant for values: shared constants come back with a reference of
// their own, as all results of the reader do.
bool RetainValue(ZtValueRef constant, ZtValueRef& r_value)
{
    r_value = ZtValueRetain(constant);
    return true;
}

bool ReadValueNested(ZtStreamRef stream, uint32_t depth, ZtValueRef& r_value)
{
    // Raised once for each array or list around the value, while elements of one list share a
    // level. Refusing here keeps the recursion through ReadArrayValue and ReadProperListValue
    // bounded.
    if (++depth > kMaxNesting) return false;
    uint8_t tag;
    if (!ZtStreamReadUInt8(stream, tag)) return false;
    switch (tag) {
    case kTagNull:
        return RetainValue(kZtNull, r_value);
    case kTagTrue:
        return RetainValue(kZtTrue, r_value);
    case kTagFalse:
        return RetainValue(kZtFalse, r_value);
    case kTagIntegerZero:
    case kTagRealZero:
        return RetainValue(kZtZero, r_value);
    case kTagIntegerOne:
    case kTagRealOne:
        return RetainValue(kZtOne, r_value);
    case kTagIntegerMinusOne:
    case kTagRealMinusOne:
        return RetainValue(kZtMinusOne, r_value);
    case kTagPositiveInteger:
    case kTagNegativeInteger:
        return ReadNumber(stream, tag == kTagNegativeInteger, r_value);
    case kTagReal: {
        double real;
        ZtNumberRef number;
        // The number is created only if all bytes of the double were there.
        if (!ZtStreamReadDouble(stream, real) || !ZtNumberCreateWithReal(real, number)) return false;
        r_value = number;
        return true;
    }
    case kTagName: {
        ZtNameRef name;
        if (!ReadName(stream, name)) return false;
        r_value = name;
        return true;
    }
    case kTagString: {
        ZtStringRef string;
        if (!ReadString(stream, string)) return false;
        r_value = string;
        return true;
    }
    case kTagData: {
        uint32_t count;
        uint8_t* bytes;
        if (!ReadCount(stream, 1, count) || !ReadBytes(stream, count, bytes)) return false;
        ZtDataRef data;
        // A null block means a count of 0 here, since ReadBytes has already succeeded; empty data
        // is made without a block to take over.
        bool ok = bytes == nullptr ? ZtDataCreateWithBytes(nullptr, 0, data)
                                   : ZtDataCreateWithBytesAndRelease(bytes, count, data);
        if (!ok) {
            ZtMemoryDeallocate(bytes);
            return false;
        }
        r_value = data;
        return true;
    }
    case kTagArray:
        return ReadArrayValue(stream, depth, r_value);
    case kTagProperList:
        return ReadProperListValue(stream, depth, r_value);
    default:
        if (tag >= kTagAlias && tag <= kTagErrorType) {
            ZtTypeInfoRef type;
            if (!ReadTypeInfoNested(stream, tag, depth, type)) return false;
            r_value = type;
            return true;
        }
        // Tags above 31 stand for no value; a missing value must never reach a consumer.
        return false;
    }
}

bool WriteNumber(ZtStreamRef stream, ZtNumberRef number)
{
    // Integers and reals are written apart. The commonest small ones, 0, 1 and -1, have tags of
    // their own and take a single byte.
    if (ZtNumberIsInteger(number)) {
        int32_t integer = ZtNumberFetchAsInteger(number);
        switch (integer) {
        case 0:
            return ZtStreamWriteUInt8(stream, kTagIntegerZero);
        case 1:
            return ZtStreamWriteUInt8(stream, kTagIntegerOne);
        case -1:
            return ZtStreamWriteUInt8(stream, kTagIntegerMinusOne);
        default:
            // Only the magnitude goes out after the tag: 300 is tag 6 and then AC 02, and -300 is
            // tag 7 with the same two bytes. For the smallest integer the negation is made in 64
            // bits, as its magnitude does not fit an int32_t.
            if (integer > 0)
                return ZtStreamWriteUInt8(stream, kTagPositiveInteger) && WriteVarint(stream, integer);
            return ZtStreamWriteUInt8(stream, kTagNegativeInteger) &&
                   WriteVarint(stream, uint32_t(-int64_t(integer)));
        }
    }
    double real = ZtNumberFetchAsReal(number);
    // The comparison also holds for negative zero, which is therefore written as plain zero. A NaN
    // equals none of the three and goes out as a full double.
    if (real == 0.0) return ZtStreamWriteUInt8(stream, kTagRealZero);
    if (real == 1.0) return ZtStreamWriteUInt8(stream, kTagRealOne);
    if (real == -1.0) return ZtStreamWriteUInt8(stream, kTagRealMinusOne);
    return ZtStreamWriteUInt8(stream, kTagReal) && ZtStreamWriteDouble(stream, real);
}

bool WriteValueNested(ZtStreamRef stream, ZtValueRef value, uint32_t depth)
{
    if (++depth > kMaxNesting) return false;
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeNull:
        return ZtStreamWriteUInt8(stream, kTagNull);
    case kZtValueTypeCodeBoolean:
        // Booleans are told apart by identity with the shared true value, so anything else of this
        // type code is written as false.
        return ZtStreamWriteUInt8(stream, value == kZtTrue ? kTagTrue : kTagFalse);
    case kZtValueTypeCodeNumber:
        return WriteNumber(stream, static_cast<ZtNumberRef>(value));
    case kZtValueTypeCodeName:
        return ZtStreamWriteUInt8(stream, kTagName) && WriteName(stream, static_cast<ZtNameRef>(value));
    case kZtValueTypeCodeString:
        return ZtStreamWriteUInt8(stream, kTagString) && WriteString(stream, static_cast<ZtStringRef>(value));
    case kZtValueTypeCodeData: {
        ZtDataRef data = static_cast<ZtDataRef>(value);
        uint32_t count = ZtDataGetLength(data);
        return ZtStreamWriteUInt8(stream, kTagData) && WriteVarint(stream, count) &&
               (count == 0 || ZtStreamWrite(stream, ZtDataGetBytePtr(data), count));
    }
    case kZtValueTypeCodeArray: {
        ZtArrayRef array = static_cast<ZtArrayRef>(value);
        // The count goes first because the reader needs it to know where the entries end; there is
        // no closing mark. Entries follow as a bare name and a tagged value, in the order the
        // iteration gives them.
        if (!ZtStreamWriteUInt8(stream, kTagArray) || !WriteVarint(stream, ZtArrayGetCount(array)))
            return false;
        uint32_t cursor = 0;
        ZtNameRef key;
        ZtValueRef element;
        while (ZtArrayIterate(array, cursor, key, element))
            if (!WriteName(stream, key) || !WriteValueNested(stream, element, depth)) return false;
        // The loop ends in the same way when the entries run out and when the iteration fails;
        // only the cursor tells the two apart.
        return cursor != kZtArrayIterateFailed;
    }
    case kZtValueTypeCodeProperList: {
        ZtProperListRef list = static_cast<ZtProperListRef>(value);
        uint32_t count = ZtProperListGetLength(list);
        if (!ZtStreamWriteUInt8(stream, kTagProperList) || !WriteVarint(stream, count)) return false;
        // Elements are written with their own tags, so a list may mix kinds. One element without
        // an encoding fails the whole list.
        for (uint32_t i = 0; i < count; ++i)
            if (!WriteValueNested(stream, ZtProperListFetchElementAtIndex(list, i), depth)) return false;
        return true;
    }
    case kZtValueTypeCodeTypeInfo:
        return WriteTypeInfoNested(stream, static_cast<ZtTypeInfoRef>(value), depth - 1);
    default:
        // Lists, sets, custom values, records, handlers, errors and foreign values have no encoding.
        return false;
    }
}

// ---- Records.

bool ReadFields(ZtStreamRef stream, const ZtPickleRecordSchema* schema, void* record);
// Declared early because fields hold records and records hold fields, so the functions call each
// other.
bool WriteFields(ZtStreamRef stream, const ZtPickleRecordSchema* schema, const void* record);
void ReleaseFields(const ZtPickleRecordSchema* schema, void* record);

const ZtPickleVariantCase* FindCase(const ZtPickleVariantSchema* variant, int32_t tag)
{
    // Stops at the closing entry before comparing it. A stream tag of 0xFFFFFFFF becomes -1 as an
    // int32_t and so finds no case, instead of matching the end mark.
    for (const ZtPickleVariantCase* entry = variant->cases; entry->tag != -1; ++entry)
        if (entry->tag == tag) return entry;
    return nullptr;
}

// The fewest stream bytes a record of the schema can take.
uint32_t LeastRecordBytes(const ZtPickleRecordSchema* schema)
{
    // One byte for each row, as a number, a tag or a count takes at least that much. Nested
    // records are not followed: an array that might be empty still has its count byte. A position
    // has three rows, so 1000 of them need at least 3000 bytes.
    uint32_t bytes = 0;
    for (const ZtPickleFieldRow* row = schema->fields; row->kind != kZtPickleFieldKindEnd; ++row)
        ++bytes;
    return bytes;
}

// Allocates a zero-filled array of `count` elements of `size` bytes and hangs it in the record, so
// that a later failure releases it with the rest.
bool AllocateArray(void* record, const ZtPickleFieldRow& row, uint32_t count, size_t size)
{
    void* block = nullptr;
    // With no elements nothing is allocated, and the record gets null and 0.
    if (count != 0 && !ZtMemoryNewArray(count, size, block)) return false;
    At<void*>(record, row.offset) = block;
    // The full count is stored before any element has been read. A release after a failure
    // therefore also visits elements that were never reached, which works because the block starts
    // out zero-filled.
    At<uint32_t>(record, row.count_offset) = count;
    return true;
}

bool ReadVariants(ZtStreamRef stream, const ZtPickleFieldRow& row, void* record)
{
    uint32_t count;
    // One byte is the least for an element, its tag; the array made here holds pointers that are
    // null until their element is complete.
    if (!ReadCount(stream, 1, count) || !AllocateArray(record, row, count, sizeof(void*))) return false;
    const ZtPickleVariantSchema* variant = row.info.variant;
    void** elements = At<void**>(record, row.offset);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tag;
        if (!ReadVarint(stream, tag)) return false;
        // An unknown tag ends the read, since without a schema there is no way to tell how many
        // bytes the element takes.
        const ZtPickleVariantCase* entry = FindCase(variant, int32_t(tag));
        if (entry == nullptr || entry->schema == nullptr) return false;
        void* element;
        if (!ZtMemoryNew(entry->schema->size, element)) return false;
        if (!ReadFields(stream, entry->schema, element)) {
            // The element is not in the array yet, so the release of the whole record would miss
            // it. It is undone here with the schema at hand, as its tag member has not been set
            // either.
            ReleaseFields(entry->schema, element);
            ZtMemoryDelete(element);
            return false;
        }
        // The tag goes in before the element is put in the array, because ReleaseField later finds
        // the element's schema through that member.
        At<int32_t>(element, variant->tag_offset) = int32_t(tag);
        elements[i] = element;
    }
    return true;
}

bool ReadField(ZtStreamRef stream, const ZtPickleFieldRow& row, void* record)
{
    switch (row.kind) {
    case kZtPickleFieldKindByte:
        return ZtStreamReadUInt8(stream, At<uint8_t>(record, row.offset));
    case kZtPickleFieldKindIndex:
        return ReadVarint(stream, At<uint32_t>(record, row.offset));
    case kZtPickleFieldKindEnumeration: {
        uint32_t value;
        if (!ReadVarint(stream, value)) return false;
        At<int32_t>(record, row.offset) = int32_t(value);
        return true;
    }
    case kZtPickleFieldKindValue:
        // The depth starts again at 0 for each field and each array element: records nest only as
        // far as the schema does, so only values and type infos need counting.
        return ReadValueNested(stream, 0, At<ZtValueRef>(record, row.offset));
    case kZtPickleFieldKindString:
        return ReadString(stream, At<ZtStringRef>(record, row.offset));
    case kZtPickleFieldKindName:
        return ReadName(stream, At<ZtNameRef>(record, row.offset));
    case kZtPickleFieldKindTypeInfo:
        return ReadTaggedTypeInfo(stream, 0, At<ZtTypeInfoRef>(record, row.offset));
    case kZtPickleFieldKindByteArray: {
        uint32_t count;
        if (!ReadCount(stream, 1, count) || !AllocateArray(record, row, count, 1)) return false;
        // Byte code and other raw bytes are read in one piece. An empty array has a null pointer,
        // so the stream is not asked to read into it.
        return count == 0 || ZtStreamRead(stream, At<uint8_t*>(record, row.offset), count);
    }
    case kZtPickleFieldKindIndexArray: {
        uint32_t count;
        if (!ReadCount(stream, 1, count) || !AllocateArray(record, row, count, sizeof(uint32_t)))
            return false;
        uint32_t* elements = At<uint32_t*>(record, row.offset);
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadVarint(stream, elements[i])) return false;
        return true;
    }
    case kZtPickleFieldKindValueArray:
    case kZtPickleFieldKindNameArray:
    case kZtPickleFieldKindTypeInfoArray: {
        uint32_t count;
        if (!ReadCount(stream, 1, count) || !AllocateArray(record, row, count, sizeof(void*))) return false;
        ZtValueRef* elements = At<ZtValueRef*>(record, row.offset);
        for (uint32_t i = 0; i < count; ++i) {
            bool ok;
            // Values are read straight into their place. Names and type infos have their own
            // reference types and go through a local variable, so that a failed read leaves the
            // element null for the release.
            if (row.kind == kZtPickleFieldKindValueArray) {
                ok = ReadValueNested(stream, 0, elements[i]);
            } else if (row.kind == kZtPickleFieldKindNameArray) {
                ZtNameRef name;
                ok = ReadName(stream, name);
                if (ok) elements[i] = name;
            } else {
                ZtTypeInfoRef type;
                ok = ReadTaggedTypeInfo(stream, 0, type);
                if (ok) elements[i] = type;
            }
            if (!ok) return false;
        }
        return true;
    }
    case kZtPickleFieldKindRecordArray: {
        const ZtPickleRecordSchema* nested = row.info.record;
        uint32_t count;
        // The size of one element in memory and its least size in the stream are different things:
        // the first sets the allocation, the second only the limit on the count.
        if (!ReadCount(stream, LeastRecordBytes(nested), count) ||
            !AllocateArray(record, row, count, nested->size))
            return false;
        // The steps use the schema's full size, so the run-time members at the end of each element
        // are skipped and stay zero.
        uint8_t* elements = At<uint8_t*>(record, row.offset);
        for (uint32_t i = 0; i < count; ++i)
            if (!ReadFields(stream, nested, elements + size_t(i) * nested->size)) return false;
        return true;
    }
    case kZtPickleFieldKindVariantArray:
        return ReadVariants(stream, row, record);
    default:
        return false;
    }
}

bool ReadFields(ZtStreamRef stream, const ZtPickleRecordSchema* schema, void* record)
{
    // Stops at the first failure and leaves what was read in the record. Undoing it is up to the
    // caller: ZtPickleRead for the outermost record, and ReadVariants for an element not yet in
    // its array.
    for (const ZtPickleFieldRow* row = schema->fields; row->kind != kZtPickleFieldKindEnd; ++row)
        if (!ReadField(stream, *row, record)) return false;
    return true;
}

bool WriteField(ZtStreamRef stream, const ZtPickleFieldRow& row, const void* record)
{
    uint32_t count = 0;
    // Relies on the order of the kinds: the array kinds come from the byte array on, with the
    // single ones before it. A new array kind placed too early would be written without its count,
    // and a single kind placed too late would take offset 0 as its count.
    if (row.kind >= kZtPickleFieldKindByteArray) {
        count = At<uint32_t>(record, row.count_offset);
        if (!WriteVarint(stream, count)) return false;
    }
    switch (row.kind) {
    case kZtPickleFieldKindByte:
        return ZtStreamWriteUInt8(stream, At<uint8_t>(record, row.offset));
    case kZtPickleFieldKindIndex:
        return WriteVarint(stream, At<uint32_t>(record, row.offset));
    case kZtPickleFieldKindEnumeration:
        return WriteVarint(stream, uint32_t(At<int32_t>(record, row.offset)));
    case kZtPickleFieldKindValue:
        return WriteValueNested(stream, At<ZtValueRef>(record, row.offset), 0);
    case kZtPickleFieldKindString:
        return WriteString(stream, At<ZtStringRef>(record, row.offset));
    case kZtPickleFieldKindName:
        return WriteName(stream, At<ZtNameRef>(record, row.offset));
    case kZtPickleFieldKindTypeInfo:
        return WriteTypeInfoNested(stream, At<ZtTypeInfoRef>(record, row.offset), 0);
    case kZtPickleFieldKindByteArray:
        return count == 0 || ZtStreamWrite(stream, At<uint8_t*>(record, row.offset), count);
    case kZtPickleFieldKindIndexArray: {
        const uint32_t* elements = At<uint32_t*>(record, row.offset);
        for (uint32_t i = 0; i < count; ++i)
            if (!WriteVarint(stream, elements[i])) return false;
        return true;
    }
    case kZtPickleFieldKindValueArray:
    case kZtPickleFieldKindNameArray:
    case kZtPickleFieldKindTypeInfoArray: {
        ZtValueRef const* elements = At<ZtValueRef*>(record, row.offset);
        for (uint32_t i = 0; i < count; ++i) {
            // The elements carry no kind of their own, so the row decides how each is written:
            // values with a tag, names without one, type infos with theirs.
            bool ok = row.kind == kZtPickleFieldKindValueArray ? WriteValueNested(stream, elements[i], 0)
                      : row.kind == kZtPickleFieldKindNameArray
                          ? WriteName(stream, static_cast<ZtNameRef>(elements[i]))
                          : WriteTypeInfoNested(stream, static_cast<ZtTypeInfoRef>(elements[i]), 0);
            if (!ok) return false;
        }
        return true;
    }
    case kZtPickleFieldKindRecordArray: {
        const ZtPickleRecordSchema* nested = row.info.record;
        const uint8_t* elements = At<uint8_t*>(record, row.offset);
        for (uint32_t i = 0; i < count; ++i)
            if (!WriteFields(stream, nested, elements + size_t(i) * nested->size)) return false;
        return true;
    }
    case kZtPickleFieldKindVariantArray: {
        const ZtPickleVariantSchema* variant = row.info.variant;
        void* const* elements = At<void**>(record, row.offset);
        for (uint32_t i = 0; i < count; ++i) {
            // The tag comes from the element's own kind member, which must still match the struct
            // that was allocated; the schema found by it decides which offsets are read.
            int32_t tag = At<int32_t>(elements[i], variant->tag_offset);
            const ZtPickleVariantCase* entry = FindCase(variant, tag);
            if (entry == nullptr || entry->schema == nullptr) return false;
            // The tag goes before the fields, since the reader has to choose a schema before it
            // can read any of them.
            if (!WriteVarint(stream, uint32_t(tag)) || !WriteFields(stream, entry->schema, elements[i]))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

bool WriteFields(ZtStreamRef stream, const ZtPickleRecordSchema* schema, const void* record)
{
    for (const ZtPickleFieldRow* row = schema->fields; row->kind != kZtPickleFieldKindEnd; ++row)
        if (!WriteField(stream, *row, record)) return false;
    return true;
}

void ReleaseField(const ZtPickleFieldRow& row, void* record)
{
    switch (row.kind) {
    case kZtPickleFieldKindValue:
    case kZtPickleFieldKindString:
    case kZtPickleFieldKindName:
    case kZtPickleFieldKindTypeInfo: {
        // The reference is set to null after the release, so the record keeps no pointer to
        // something it no longer owns.
        ZtValueRef& value = At<ZtValueRef>(record, row.offset);
        ZtValueRelease(value);
        value = nullptr;
        return;
    }
    // Plain numbers need no release one by one; leaving the switch with break goes on to free the
    // block at the end of the function.
    case kZtPickleFieldKindByteArray:
    case kZtPickleFieldKindIndexArray:
        break;
    case kZtPickleFieldKindValueArray:
    case kZtPickleFieldKindNameArray:
    case kZtPickleFieldKindTypeInfoArray: {
        ZtValueRef* elements = At<ZtValueRef*>(record, row.offset);
        uint32_t count = At<uint32_t>(record, row.count_offset);
        // The count alone is not relied on: with a null array there is nothing to visit.
        for (uint32_t i = 0; elements != nullptr && i < count; ++i)
            ZtValueRelease(elements[i]);
        break;
    }
    case kZtPickleFieldKindRecordArray: {
        uint8_t* elements = At<uint8_t*>(record, row.offset);
        uint32_t count = At<uint32_t>(record, row.count_offset);
        // Releases what each record owns, not the records, which all lie in the one block freed
        // below.
        for (uint32_t i = 0; elements != nullptr && i < count; ++i)
            ReleaseFields(row.info.record, elements + size_t(i) * row.info.record->size);
        break;
    }
    case kZtPickleFieldKindVariantArray: {
        void** elements = At<void**>(record, row.offset);
        uint32_t count = At<uint32_t>(record, row.count_offset);
        for (uint32_t i = 0; elements != nullptr && i < count; ++i) {
            // After a read that failed partway, the elements from the failed one on are null, and
            // their tag must not be looked at.
            if (elements[i] == nullptr) continue;
            const ZtPickleVariantCase* entry =
                FindCase(row.info.variant, At<int32_t>(elements[i], row.info.variant->tag_offset));
            // With an unknown tag the fields cannot be released for want of a schema, but the
            // element's own memory is still freed.
            if (entry != nullptr && entry->schema != nullptr) ReleaseFields(entry->schema, elements[i]);
            ZtMemoryDelete(elements[i]);
        }
        break;
    }
    default:
        // Bytes, indexes and enumerations own nothing.
        return;
    }
    // Only array kinds get here, as all others have returned. Pointer and count are cleared
    // together, so the record then looks like one with an empty array.
    void*& block = At<void*>(record, row.offset);
    ZtMemoryDeleteArray(block);
    block = nullptr;
    At<uint32_t>(record, row.count_offset) = 0;
}

void ReleaseFields(const ZtPickleRecordSchema* schema, void* record)
{
    // Visits all rows, including those a failed read never reached. Those members must be zero, or
    // the release would follow stray pointers.
    for (const ZtPickleFieldRow* row = schema->fields; row->kind != kZtPickleFieldKindEnd; ++row)
        ReleaseField(*row, record);
}

} // namespace

// The record has to be zero-filled by the caller, because a failure releases all pickled fields,
// read or not. After a failure the record holds nothing and needs no further release, but the
// bytes already taken from the stream are not put back.
bool ZtPickleRead(ZtStreamRef stream, const ZtPickleRecordSchema* schema, void* record)
{
    if (ReadFields(stream, schema, record)) return true;
    ReleaseFields(schema, record);
    return false;
}

// The record is only read and keeps its references. A failure can come after part of the output
// has been written.
bool ZtPickleWrite(ZtStreamRef stream, const ZtPickleRecordSchema* schema, const void* record)
{
    return WriteFields(stream, schema, record);
}

// Frees what the pickled fields hold, but neither the record itself, which is the caller's, nor
// run-time members without a row. Those must be dealt with separately, and first if they lie in an
// array's elements, since the elements go too.
void ZtPickleRelease(const ZtPickleRecordSchema* schema, void* record)
{
    ReleaseFields(schema, record);
}

// For a value outside any record, in the same tagged form that value fields use. On success the
// caller owns a reference to the result, even when it is a shared constant.
bool ZtPickleReadValue(ZtStreamRef stream, ZtValueRef& r_value)
{
    return ReadValueNested(stream, 0, r_value);
}

// A failure means the value, or something inside it, has no encoding or nests too deep, or that
// the stream refused the bytes.
bool ZtPickleWriteValue(ZtStreamRef stream, ZtValueRef value)
{
    return WriteValueNested(stream, value, 0);
}

// The tag is passed in because the caller has already read it; reading it again here would take
// the first byte of the contents.
bool ZtPickleReadTypeInfo(ZtStreamRef stream, uint8_t tag, ZtTypeInfoRef& r_type)
{
    return ReadTypeInfoNested(stream, tag, 0, r_type);
}

// Writes the tag as well, so a caller that reads this back with ZtPickleReadTypeInfo must first
// take one byte from the stream.
bool ZtPickleWriteTypeInfo(ZtStreamRef stream, ZtTypeInfoRef type)
{
    return WriteTypeInfoNested(stream, type, 0);
}
