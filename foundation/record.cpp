// Records: a record type and one slot per field, base fields first. Unlike arrays they have no shared
// form: copying a mutable record copies its slots.

#include "foundation/include/zt_record.h"

#include "foundation/include/zt_array.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_typeinfo.h"
#include "foundation/typeinfo_private.h"

namespace {

constexpr uint32_t kMutableFlag = 1 << 0;

struct RecordRecord
{
    ZtValueHeader header;
    // The record type as given (a named type is kept unresolved); one reference owned.
    ZtTypeInfoRef type;
    // One owned reference per slot.
    ZtValueRef* values;
    // The slots held. It equals the type's total field count when the record is made; keeping it
    // apart means a later rebinding of a named type can never make the record read or release past
    // its slots.
    uint32_t count;
};

inline RecordRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<RecordRecord*>(value);
}

inline ZtRecordRef RefOf(RecordRecord* record)
{
    return reinterpret_cast<ZtRecordRef>(record);
}

inline bool IsMutable(const RecordRecord* record)
{
    return (record->header.flags & kMutableFlag) != 0;
}

// True for a record type, or a named type bound to one.
bool IsRecordType(ZtTypeInfoRef type)
{
    if (type != nullptr && ZtTypeInfoIsNamed(type)) type = ZtNamedTypeInfoGetBoundTypeInfo(type);
    return type != nullptr && ZtTypeInfoIsRecord(type);
}

// The fields a lookup may see: the type's, but never more than the slots held.
uint32_t VisibleFieldCount(const RecordRecord* record)
{
    uint32_t fields = ZtRecordTypeInfoGetFieldCount(record->type);
    return fields < record->count ? fields : record->count;
}

void ReleaseSlots(ZtValueRef* values, uint32_t from, uint32_t to)
{
    for (uint32_t i = from; i < to; ++i)
        ZtValueRelease(values[i]);
}

// New slots: the first `copied` taken from `source` (retained), kZtNull in the rest.
bool NewSlots(const ZtValueRef* source, uint32_t copied, uint32_t count, ZtValueRef*& r_values)
{
    ZtValueRef* values;
    if (!ZtMemoryNewArray(count, values)) return false;
    for (uint32_t i = 0; i < count; ++i)
        values[i] = ZtValueRetain(i < copied ? source[i] : kZtNull);
    r_values = values;
    return true;
}

// Makes a record that takes over `values` on success.
bool CreateWithSlots(ZtTypeInfoRef type, ZtValueRef* values, uint32_t count, uint32_t flags,
                     ZtRecordRef& r_record)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeRecord, sizeof(RecordRecord), value)) return false;
    RecordRecord* record = RecordOf(value);
    record->header.flags |= flags;
    record->type = ZtRetain(type);
    record->values = values;
    record->count = count;
    r_record = RefOf(record);
    return true;
}

// A new record of `type` whose slots are the first `copied` of `source` and kZtNull after them.
bool CreateFilled(ZtTypeInfoRef type, const ZtValueRef* source, uint32_t copied, uint32_t count,
                  uint32_t flags, ZtRecordRef& r_record)
{
    ZtValueRef* values;
    if (!NewSlots(source, copied, count, values)) return false;
    if (!CreateWithSlots(type, values, count, flags, r_record)) {
        ReleaseSlots(values, 0, count);
        ZtMemoryDeleteArray(values);
        return false;
    }
    return true;
}

bool FindField(const RecordRecord* record, ZtNameRef name, uint32_t& r_index)
{
    uint32_t count = VisibleFieldCount(record);
    for (uint32_t i = 0; i < count; ++i) {
        ZtNameRef field = ZtRecordTypeInfoGetFieldName(record->type, i);
        if (field != nullptr && ZtNameIsEqualToCaseless(field, name)) {
            r_index = i;
            return true;
        }
    }
    return false;
}

// Stores into slot `index` after checking the value against the field's type.
bool StoreAtIndex(RecordRecord* record, uint32_t index, ZtValueRef value)
{
    if (!ZtTypeInfoConforms(ZtValueGetTypeInfo(value), ZtRecordTypeInfoGetFieldType(record->type, index)))
        return ZtErrorThrowGeneric(nullptr);
    ZtValueRetain(value);
    ZtValueRelease(record->values[index]);
    record->values[index] = value;
    return true;
}

void Destroy(ZtValueRef value)
{
    RecordRecord* record = RecordOf(value);
    if (record->values != nullptr) {
        ReleaseSlots(record->values, 0, record->count);
        ZtMemoryDeleteArray(record->values);
    }
    ZtValueRelease(record->type);
}

ZtHashCode Hash(ZtValueRef value)
{
    const RecordRecord* record = RecordOf(value);
    uint32_t word = ZtHashPointer(record->type);
    ZtHashCode hash = ZtHashBytesStream(0, &word, sizeof(word));
    for (uint32_t i = 0; i < record->count; ++i) {
        word = ZtValueHash(record->values[i]);
        hash = ZtHashBytesStream(hash, &word, sizeof(word));
    }
    return hash;
}

bool IsEqualTo(ZtValueRef value, ZtValueRef other_value)
{
    const RecordRecord* record = RecordOf(value);
    const RecordRecord* other = RecordOf(other_value);
    if (record->type != other->type || record->count != other->count) return false;
    for (uint32_t i = 0; i < record->count; ++i)
        if (!ZtValueIsEqualTo(record->values[i], other->values[i])) return false;
    return true;
}

bool Copy(ZtRecordRef value, bool release, ZtRecordRef& r_copy)
{
    RecordRecord* record = RecordOf(value);
    if (!IsMutable(record)) {
        r_copy = release ? value : ZtRetain(value);
        return true;
    }
    if (release && record->header.references == 1) {
        record->header.flags &= ~kMutableFlag;
        r_copy = value;
        return true;
    }
    if (!CreateFilled(record->type, record->values, record->count, record->count, 0, r_copy)) return false;
    if (release) ZtValueRelease(value);
    return true;
}

bool CopyValue(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtRecordRef copy;
    if (!Copy(static_cast<ZtRecordRef>(value), release, copy)) return false;
    r_copy = copy;
    return true;
}

bool CopyDescription(ZtValueRef, ZtStringRef&)
{
    // Records have no text form.
    return ZtErrorThrowUnimplemented(nullptr);
}

bool MutableCopy(ZtRecordRef value, bool release, ZtRecordRef& r_copy)
{
    RecordRecord* record = RecordOf(value);
    if (!CreateFilled(record->type, record->values, record->count, record->count, kMutableFlag, r_copy))
        return false;
    if (release) ZtValueRelease(value);
    return true;
}

const ZtValueTypeOperations kRecordOperations = {
    Destroy, Hash, IsEqualTo, CopyValue, CopyDescription, nullptr,
};

} // namespace

bool ZtRecordInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeRecord, &kRecordOperations);
    return true;
}

void ZtRecordFinalize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeRecord, nullptr);
}

bool ZtRecordCreate(ZtTypeInfoRef type, const ZtValueRef* values, uint32_t count, ZtRecordRef& r_record)
{
    if (!IsRecordType(type)) return ZtErrorThrowGeneric(nullptr);
    uint32_t offset = 0;
    if (!ZtRecordTypeInfoCheckValues(type, values, count, offset)) return false;
    // Values beyond the type's fields would belong to no field.
    if (offset != count) return ZtErrorThrowGeneric(nullptr);
    return CreateFilled(type, values, count, count, 0, r_record);
}

bool ZtRecordCreateMutable(ZtTypeInfoRef type, ZtRecordRef& r_record)
{
    if (!IsRecordType(type)) return ZtErrorThrowGeneric(nullptr);
    uint32_t count = ZtRecordTypeInfoGetFieldCount(type);
    return CreateFilled(type, nullptr, 0, count, kMutableFlag, r_record);
}

bool ZtRecordIsMutable(ZtRecordRef record)
{
    return IsMutable(RecordOf(record));
}

bool ZtRecordFetchValue(ZtRecordRef value, ZtNameRef name, ZtValueRef& r_value)
{
    const RecordRecord* record = RecordOf(value);
    uint32_t index;
    if (!FindField(record, name, index)) return false;
    r_value = record->values[index];
    return true;
}

bool ZtRecordStoreValue(ZtRecordRef value, ZtNameRef name, ZtValueRef field_value)
{
    RecordRecord* record = RecordOf(value);
    // An immutable record may be shared: changing it would change every holder's value.
    if (!IsMutable(record)) return ZtErrorThrowGeneric(nullptr);
    uint32_t index;
    if (!FindField(record, name, index)) return false;
    return StoreAtIndex(record, index, field_value);
}

bool ZtRecordIterate(ZtRecordRef value, uint32_t& x_index, ZtNameRef& r_name, ZtValueRef& r_value)
{
    const RecordRecord* record = RecordOf(value);
    if (x_index >= VisibleFieldCount(record)) return false;
    r_name = ZtRecordTypeInfoGetFieldName(record->type, x_index);
    r_value = record->values[x_index];
    x_index += 1;
    return true;
}

bool ZtRecordEncodeAsArray(ZtRecordRef value, ZtArrayRef& r_array)
{
    const RecordRecord* record = RecordOf(value);
    uint32_t count = VisibleFieldCount(record);
    ZtNameRef* keys;
    if (!ZtMemoryNewArray(count, keys)) return false;
    for (uint32_t i = 0; i < count; ++i)
        keys[i] = ZtRecordTypeInfoGetFieldName(record->type, i);
    bool ok = ZtArrayCreate(false, keys, record->values, count, r_array);
    ZtMemoryDeleteArray(keys);
    return ok;
}

bool ZtRecordDecodeFromArray(ZtArrayRef array, ZtTypeInfoRef type, ZtRecordRef& r_record)
{
    ZtRecordRef value;
    if (!ZtRecordCreateMutable(type, value)) return false;
    RecordRecord* record = RecordOf(value);
    for (uint32_t i = 0; i < record->count; ++i) {
        ZtValueRef field_value;
        bool ok = ZtArrayFetchValue(array, false, ZtRecordTypeInfoGetFieldName(type, i), field_value)
                      ? StoreAtIndex(record, i, field_value)
                      : ZtErrorThrowGeneric(nullptr);
        if (!ok) {
            ZtValueRelease(value);
            return false;
        }
    }
    record->header.flags &= ~kMutableFlag;
    r_record = value;
    return true;
}

bool ZtRecordCopy(ZtRecordRef record, ZtRecordRef& r_copy)
{
    return Copy(record, false, r_copy);
}

bool ZtRecordCopyAndRelease(ZtRecordRef record, ZtRecordRef& r_copy)
{
    return Copy(record, true, r_copy);
}

bool ZtRecordMutableCopy(ZtRecordRef record, ZtRecordRef& r_copy)
{
    return MutableCopy(record, false, r_copy);
}

bool ZtRecordMutableCopyAndRelease(ZtRecordRef record, ZtRecordRef& r_copy)
{
    return MutableCopy(record, true, r_copy);
}

bool ZtRecordCopyAsBaseType(ZtRecordRef record, ZtTypeInfoRef base_type, ZtRecordRef& r_copy)
{
    ZtValueRetain(record);
    if (ZtRecordCopyAsBaseTypeAndRelease(record, base_type, r_copy)) return true;
    ZtValueRelease(record);
    return false;
}

bool ZtRecordCopyAsBaseTypeAndRelease(ZtRecordRef value, ZtTypeInfoRef base_type, ZtRecordRef& r_copy)
{
    RecordRecord* record = RecordOf(value);
    // Only a true base keeps the meaning of the first slots; any other type would relabel them.
    if (!IsRecordType(base_type) || !ZtRecordTypeInfoIsDerivedFrom(record->type, base_type))
        return ZtErrorThrowGeneric(nullptr);
    uint32_t count = ZtRecordTypeInfoGetFieldCount(base_type);
    if (ZT_NEVER(count > record->count)) return ZtErrorThrowGeneric(nullptr);
    if (record->header.references == 1) {
        // The slots past the base's fields leave the record, and their values with them.
        ReleaseSlots(record->values, count, record->count);
        record->count = count;
        ZtRetain(base_type);
        ZtValueRelease(record->type);
        record->type = base_type;
        record->header.flags &= ~kMutableFlag;
        r_copy = value;
        return true;
    }
    if (!CreateFilled(base_type, record->values, count, count, 0, r_copy)) return false;
    ZtValueRelease(value);
    return true;
}

bool ZtRecordCopyAsDerivedType(ZtRecordRef record, ZtTypeInfoRef derived_type, ZtRecordRef& r_copy)
{
    ZtValueRetain(record);
    if (ZtRecordCopyAsDerivedTypeAndRelease(record, derived_type, r_copy)) return true;
    ZtValueRelease(record);
    return false;
}

bool ZtRecordCopyAsDerivedTypeAndRelease(ZtRecordRef value, ZtTypeInfoRef derived_type, ZtRecordRef& r_copy)
{
    RecordRecord* record = RecordOf(value);
    if (!IsRecordType(derived_type) || !ZtRecordTypeInfoIsDerivedFrom(derived_type, record->type))
        return ZtErrorThrowGeneric(nullptr);
    uint32_t count = ZtRecordTypeInfoGetFieldCount(derived_type);
    if (ZT_NEVER(count < record->count)) return ZtErrorThrowGeneric(nullptr);
    if (record->header.references == 1) {
        uint32_t old_count = record->count;
        if (!ZtMemoryResizeArray(count, record->values, record->count)) return false;
        for (uint32_t i = old_count; i < count; ++i)
            record->values[i] = ZtValueRetain(kZtNull);
        ZtRetain(derived_type);
        ZtValueRelease(record->type);
        record->type = derived_type;
        record->header.flags &= ~kMutableFlag;
        r_copy = value;
        return true;
    }
    if (!CreateFilled(derived_type, record->values, record->count, count, 0, r_copy)) return false;
    ZtValueRelease(value);
    return true;
}
