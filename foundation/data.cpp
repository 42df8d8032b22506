// Data: immutable and mutable runs of bytes, with copy on write.
//
// A mutable value that is copied gives its buffer to a new immutable value and points at it
// (indirect); its next change takes the buffer back when nobody else holds the immutable value, or
// copies it. Copies therefore cost constant time, and a uniquely held buffer is never duplicated.

#include "foundation/include/zt_data.h"

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_string_encoding.h"
#include "foundation/value_private.h"

ZtDataRef kZtEmptyData = nullptr;

namespace {

constexpr uint32_t kMutableFlag = 1 << 0;
constexpr uint32_t kIndirectFlag = 1 << 1;

// Small buffers grow in steps of this many bytes.
constexpr uint64_t kGrowthStep = 64;

struct DataRecord
{
    ZtValueHeader header;
    union
    {
        // The number of bytes of a direct value.
        uint32_t length;
        // The immutable value an indirect one shows (one reference held).
        DataRecord* target;
    };
    // The bytes of a direct value (owned); unused while indirect.
    uint8_t* bytes;
    // The allocated size of a mutable buffer with room to spare; 0 when the buffer holds exactly the
    // length (immutable values always).
    uint32_t capacity;
};

// The shared one-byte values, one for each byte, handed out by range copies.
ZtDataRef s_single_bytes[256] = {};

inline DataRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<DataRecord*>(value);
}

inline ZtDataRef RefOf(DataRecord* record)
{
    return reinterpret_cast<ZtDataRef>(record);
}

inline bool IsMutable(const DataRecord* record)
{
    return (record->header.flags & kMutableFlag) != 0;
}

inline bool IsIndirect(const DataRecord* record)
{
    return (record->header.flags & kIndirectFlag) != 0;
}

// The record that holds the bytes: the target of an indirect value, else the value itself.
inline const DataRecord* Contents(ZtDataRef data)
{
    const DataRecord* record = RecordOf(data);
    return IsIndirect(record) ? record->target : record;
}

bool CreateRecord(uint32_t flags, DataRecord*& r_record)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeData, sizeof(DataRecord), value)) return false;
    RecordOf(value)->header.flags |= flags;
    r_record = RecordOf(value);
    return true;
}

// An immutable value that takes over `bytes` (`length` of them) on success.
bool CreateImmutable(uint8_t* bytes, uint32_t length, ZtDataRef& r_data)
{
    DataRecord* record;
    if (!CreateRecord(0, record)) return false;
    record->length = length;
    record->bytes = bytes;
    r_data = RefOf(record);
    return true;
}

bool RefuseImmutable()
{
    return ZtErrorThrowGeneric(ZtSTR("an immutable data value cannot be changed"));
}

// Makes an indirect mutable value direct again, before any change to it.
bool MakeDirect(DataRecord* record)
{
    if (!IsIndirect(record)) return true;
    DataRecord* target = record->target;
    if (target->header.references == 1 && (target->header.flags & kZtValueFlagInterned) == 0) {
        // Nobody else sees the target: take its buffer over instead of copying it.
        record->bytes = target->bytes;
        record->length = target->length;
        record->capacity = target->capacity;
        target->bytes = nullptr;
        target->length = 0;
        target->capacity = 0;
    } else {
        void* bytes;
        if (!ZtMemoryAllocateCopy(target->bytes, target->length, bytes)) return false;
        record->bytes = static_cast<uint8_t*>(bytes);
        record->length = target->length;
        record->capacity = 0;
    }
    record->header.flags &= ~kIndirectFlag;
    ZtValueRelease(RefOf(target));
    return true;
}

// Checks that a value may change and makes it direct.
bool PrepareChange(ZtDataRef data, DataRecord*& r_record)
{
    DataRecord* record = RecordOf(data);
    // Failing is spelled out (not the error's own result) so that callers are seen to get a record
    // whenever this succeeds.
    if (!IsMutable(record)) {
        RefuseImmutable();
        return false;
    }
    if (!MakeDirect(record)) return false;
    r_record = record;
    return true;
}

// Opens a gap of `count` bytes at `offset` of a direct mutable value, for the caller to fill. A
// failure leaves the value as it was.
bool MakeRoom(DataRecord* record, uint32_t offset, uint32_t count)
{
    if (count == 0) return true;
    uint64_t needed = uint64_t(record->length) + count;
    if (needed > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    if (record->capacity == 0 || needed > record->capacity) {
        uint64_t held = record->capacity != 0 ? record->capacity : record->length;
        uint64_t capacity = ZtGrowthUnits(needed, held, kGrowthStep);
        if (capacity > UINT32_MAX) capacity = needed;
        void* grown;
        if (!ZtMemoryReallocate(record->bytes, static_cast<size_t>(capacity), grown)) return false;
        record->bytes = static_cast<uint8_t*>(grown);
        record->capacity = static_cast<uint32_t>(capacity);
    }
    std::memmove(record->bytes + offset + count, record->bytes + offset, record->length - offset);
    record->length = static_cast<uint32_t>(needed);
    return true;
}

// Gives a direct mutable buffer that has room to spare back, so that it holds exactly the length.
bool Trim(DataRecord* record)
{
    if (record->capacity == 0) return true;
    if (record->capacity != record->length) {
        void* trimmed;
        if (!ZtMemoryReallocate(record->bytes, record->length, trimmed)) return false;
        record->bytes = static_cast<uint8_t*>(trimmed);
    }
    record->capacity = 0;
    return true;
}

// Gives the buffer of a direct mutable value to a new immutable value that it then shows. With
// `empty_shares_constant`, an empty value shows kZtEmptyData instead.
bool Share(DataRecord* record, bool empty_shares_constant)
{
    DataRecord* target;
    if (empty_shares_constant && record->length == 0) {
        ZtMemoryDeallocate(record->bytes);
        target = RecordOf(ZtRetain(kZtEmptyData));
    } else {
        if (!Trim(record) || !CreateRecord(0, target)) return false;
        target->length = record->length;
        target->bytes = record->bytes;
    }
    record->bytes = nullptr;
    record->capacity = 0;
    record->target = target;
    record->header.flags |= kIndirectFlag;
    return true;
}

void DestroyData(ZtValueRef value)
{
    DataRecord* record = RecordOf(value);
    if (IsIndirect(record)) {
        ZtValueRelease(RefOf(record->target));
        return;
    }
    ZtMemoryDeallocate(record->bytes);
}

ZtHashCode HashData(ZtValueRef value)
{
    const DataRecord* contents = Contents(reinterpret_cast<ZtDataRef>(value));
    return ZtHashBytes(contents->bytes, contents->length);
}

bool DataValueIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    return ZtDataIsEqualTo(reinterpret_cast<ZtDataRef>(value), reinterpret_cast<ZtDataRef>(other));
}

bool CopyDataValue(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtDataRef data = reinterpret_cast<ZtDataRef>(value);
    ZtDataRef copy;
    if (!(release ? ZtDataCopyAndRelease(data, copy) : ZtDataCopy(data, copy))) return false;
    r_copy = copy;
    return true;
}

bool DescribeData(ZtValueRef value, ZtStringRef& r_description)
{
    return ZtStringFormat(r_description, "<data: %u B>", ZtDataGetLength(reinterpret_cast<ZtDataRef>(value)));
}

bool DataValueIsEmpty(ZtValueRef value)
{
    return ZtDataIsEmpty(reinterpret_cast<ZtDataRef>(value));
}

const ZtValueTypeOperations kDataOperations = {
    DestroyData, HashData, DataValueIsEqualTo, CopyDataValue, DescribeData, DataValueIsEmpty,
};

inline bool Matches(const DataRecord* contents, uint32_t at, const DataRecord* part)
{
    return std::memcmp(contents->bytes + at, part->bytes, part->length) == 0;
}

// Whether `bytes` points into the buffer the value shows, spare room included.
bool ShowsBytes(ZtDataRef data, const void* bytes)
{
    const DataRecord* shown = Contents(data);
    uint32_t room = shown->capacity > shown->length ? shown->capacity : shown->length;
    uintptr_t start = reinterpret_cast<uintptr_t>(shown->bytes), at = reinterpret_cast<uintptr_t>(bytes);
    return shown->bytes != nullptr && at >= start && at < start + room;
}

} // namespace

bool ZtDataCreateWithBytes(const void* bytes, uint32_t count, ZtDataRef& r_data)
{
    if (bytes == nullptr || count == 0) {
        r_data = ZtRetain(kZtEmptyData);
        return true;
    }
    void* copy;
    if (!ZtMemoryAllocateCopy(bytes, count, copy)) return false;
    if (!CreateImmutable(static_cast<uint8_t*>(copy), count, r_data)) {
        ZtMemoryDeallocate(copy);
        return false;
    }
    return true;
}

bool ZtDataCreateWithBytesAndRelease(void* bytes, uint32_t count, ZtDataRef& r_data)
{
    if (count == 0) {
        ZtMemoryDeallocate(bytes);
        r_data = ZtRetain(kZtEmptyData);
        return true;
    }
    return CreateImmutable(static_cast<uint8_t*>(bytes), count, r_data);
}

bool ZtDataCreateWithData(ZtDataRef& r_data, ZtDataRef first, ZtDataRef second)
{
    const DataRecord* a = Contents(first);
    const DataRecord* b = Contents(second);
    uint64_t length = uint64_t(a->length) + b->length;
    if (length > UINT32_MAX) return ZtErrorThrowOutOfMemory();
    if (length == 0) {
        r_data = ZtRetain(kZtEmptyData);
        return true;
    }
    void* block;
    if (!ZtMemoryAllocate(static_cast<size_t>(length), block)) return false;
    uint8_t* bytes = static_cast<uint8_t*>(block);
    if (a->length != 0) std::memcpy(bytes, a->bytes, a->length);
    if (b->length != 0) std::memcpy(bytes + a->length, b->bytes, b->length);
    if (!CreateImmutable(bytes, static_cast<uint32_t>(length), r_data)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

bool ZtDataConvertStringToData(ZtStringRef string, ZtDataRef& r_data)
{
    // The string's native copy: one byte per character, "?" for a character without a native form.
    ZtStringRef native;
    if (!ZtStringNativeCopy(string, native)) return false;
    uint32_t length = 0;
    const ZtNativeChar* chars = ZtStringGetNativeCharPtrAndLength(native, length);
    bool created = chars != nullptr && ZtDataCreateWithBytes(chars, length, r_data);
    ZtValueRelease(native);
    return created;
}

bool ZtDataCreateMutable(uint32_t count, ZtDataRef& r_data)
{
    void* bytes;
    if (!ZtMemoryAllocate(count, bytes)) return false;
    DataRecord* record;
    if (!CreateRecord(kMutableFlag, record)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    record->length = count;
    record->bytes = static_cast<uint8_t*>(bytes);
    r_data = RefOf(record);
    return true;
}

bool ZtDataIsMutable(ZtDataRef data)
{
    return IsMutable(RecordOf(data));
}

bool ZtDataIsEmpty(ZtDataRef data)
{
    return Contents(data)->length == 0;
}

uint32_t ZtDataGetLength(ZtDataRef data)
{
    return Contents(data)->length;
}

const uint8_t* ZtDataGetBytePtr(ZtDataRef data)
{
    return Contents(data)->bytes;
}

uint8_t ZtDataGetByteAtIndex(ZtDataRef data, uint32_t index)
{
    const DataRecord* contents = Contents(data);
    ZtAssert(index < contents->length);
    if (ZT_NEVER(index >= contents->length)) return 0;
    return contents->bytes[index];
}

bool ZtDataIsEqualTo(ZtDataRef data, ZtDataRef other)
{
    const DataRecord* a = Contents(data);
    const DataRecord* b = Contents(other);
    if (a == b) return true;
    return a->length == b->length && (a->length == 0 || std::memcmp(a->bytes, b->bytes, a->length) == 0);
}

int32_t ZtDataCompareTo(ZtDataRef data, ZtDataRef other)
{
    const DataRecord* a = Contents(data);
    const DataRecord* b = Contents(other);
    uint32_t shorter = a->length < b->length ? a->length : b->length;
    for (uint32_t i = 0; i < shorter; ++i) {
        if (a->bytes[i] != b->bytes[i]) return a->bytes[i] < b->bytes[i] ? -1 : 1;
    }
    // Lengths differ by up to 2^32 - 1, which an int32_t cannot hold; the sign is what callers use.
    int64_t difference = int64_t(a->length) - int64_t(b->length);
    if (difference > INT32_MAX) return INT32_MAX;
    if (difference < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(difference);
}

bool ZtDataBeginsWith(ZtDataRef data, ZtDataRef part)
{
    const DataRecord* contents = Contents(data);
    const DataRecord* prefix = Contents(part);
    if (prefix->length == 0) return true;
    return prefix->length <= contents->length && Matches(contents, 0, prefix);
}

bool ZtDataEndsWith(ZtDataRef data, ZtDataRef part)
{
    const DataRecord* contents = Contents(data);
    const DataRecord* suffix = Contents(part);
    if (suffix->length == 0) return true;
    return suffix->length <= contents->length && Matches(contents, contents->length - suffix->length, suffix);
}

bool ZtDataContains(ZtDataRef data, ZtDataRef part)
{
    if (ZtDataIsEmpty(part)) return true;
    uint32_t offset;
    return ZtDataFirstIndexOf(data, part, ZtRangeMake(0, UINT32_MAX), offset);
}

bool ZtDataFirstIndexOf(ZtDataRef data, ZtDataRef part, ZtRange range, uint32_t& r_offset)
{
    const DataRecord* contents = Contents(data);
    const DataRecord* needle = Contents(part);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    if (needle->length == 0 || needle->length > clamped.length) return false;
    uint32_t last = clamped.offset + clamped.length - needle->length;
    for (uint32_t at = clamped.offset; at <= last; ++at) {
        if (Matches(contents, at, needle)) {
            r_offset = at - clamped.offset;
            return true;
        }
    }
    return false;
}

bool ZtDataLastIndexOf(ZtDataRef data, ZtDataRef part, ZtRange range, uint32_t& r_offset)
{
    const DataRecord* contents = Contents(data);
    const DataRecord* needle = Contents(part);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    if (needle->length == 0 || needle->length > clamped.length) return false;
    for (uint32_t at = clamped.offset + clamped.length - needle->length;; --at) {
        if (Matches(contents, at, needle)) {
            r_offset = at - clamped.offset;
            return true;
        }
        if (at == clamped.offset) return false;
    }
}

bool ZtDataCopyRange(ZtDataRef data, ZtRange range, ZtDataRef& r_copy)
{
    const DataRecord* contents = Contents(data);
    ZtRange clamped = ZtRangeClamp(range, contents->length);
    if (clamped.length == 1) {
        r_copy = ZtRetain(s_single_bytes[contents->bytes[clamped.offset]]);
        return true;
    }
    return ZtDataCreateWithBytes(contents->bytes + clamped.offset, clamped.length, r_copy);
}

bool ZtDataCopyRangeAndRelease(ZtDataRef data, ZtRange range, ZtDataRef& r_copy)
{
    if (!ZtDataCopyRange(data, range, r_copy)) return false;
    ZtValueRelease(data);
    return true;
}

bool ZtDataCopy(ZtDataRef data, ZtDataRef& r_copy)
{
    DataRecord* record = RecordOf(data);
    if (!IsMutable(record)) {
        r_copy = ZtRetain(data);
        return true;
    }
    if (!IsIndirect(record) && !Share(record, true)) return false;
    r_copy = ZtRetain(RefOf(record->target));
    return true;
}

bool ZtDataCopyAndRelease(ZtDataRef data, ZtDataRef& r_copy)
{
    DataRecord* record = RecordOf(data);
    if (!IsMutable(record)) {
        r_copy = data;
        return true;
    }
    if (IsIndirect(record)) {
        r_copy = ZtRetain(RefOf(record->target));
        ZtValueRelease(data);
        return true;
    }
    if (record->header.references == 1) {
        if (!Trim(record)) return false;
        record->header.flags &= ~kMutableFlag;
        r_copy = data;
        return true;
    }
    if (!Share(record, true)) return false;
    r_copy = ZtRetain(RefOf(record->target));
    ZtValueRelease(data);
    return true;
}

bool ZtDataMutableCopy(ZtDataRef data, ZtDataRef& r_copy)
{
    DataRecord* record = RecordOf(data);
    DataRecord* target = record;
    if (IsMutable(record)) {
        if (!IsIndirect(record) && !Share(record, false)) return false;
        target = record->target;
    }
    DataRecord* copy;
    if (!CreateRecord(kMutableFlag | kIndirectFlag, copy)) return false;
    copy->target = RecordOf(ZtRetain(RefOf(target)));
    r_copy = RefOf(copy);
    return true;
}

bool ZtDataMutableCopyAndRelease(ZtDataRef data, ZtDataRef& r_copy)
{
    DataRecord* record = RecordOf(data);
    // An interned value stands in the unique table for its bytes and must never change.
    if (record->header.references == 1 && (record->header.flags & kZtValueFlagInterned) == 0) {
        record->header.flags |= kMutableFlag;
        r_copy = data;
        return true;
    }
    if (!ZtDataMutableCopy(data, r_copy)) return false;
    ZtValueRelease(data);
    return true;
}

bool ZtDataReplaceBytes(ZtDataRef data, ZtRange range, const void* bytes, uint32_t count)
{
    if (count != 0 && IsMutable(RecordOf(data)) && ShowsBytes(data, bytes)) {
        // Bytes the caller took from this value itself move when the buffer grows, when its tail
        // shifts and when a shared buffer is taken over: they are read from a copy.
        void* copy;
        if (!ZtMemoryAllocateCopy(bytes, count, copy)) return false;
        bool replaced = ZtDataReplaceBytes(data, range, copy, count);
        ZtMemoryDeallocate(copy);
        return replaced;
    }
    DataRecord* record;
    if (!PrepareChange(data, record)) return false;
    ZtRange clamped = ZtRangeClamp(range, record->length);
    if (count > clamped.length) {
        if (!MakeRoom(record, clamped.offset + clamped.length, count - clamped.length)) return false;
    } else if (count < clamped.length) {
        uint32_t removed = clamped.length - count;
        uint32_t tail = clamped.offset + clamped.length;
        std::memmove(record->bytes + tail - removed, record->bytes + tail, record->length - tail);
        // The buffer keeps its size; remember it so that a later copy gives the spare room back.
        if (record->capacity == 0) record->capacity = record->length;
        record->length -= removed;
    }
    if (count != 0) std::memcpy(record->bytes + clamped.offset, bytes, count);
    return true;
}

bool ZtDataAppendBytes(ZtDataRef data, const void* bytes, uint32_t count)
{
    return ZtDataReplaceBytes(data, ZtRangeMake(UINT32_MAX, 0), bytes, count);
}

bool ZtDataAppendByte(ZtDataRef data, uint8_t byte)
{
    return ZtDataAppendBytes(data, &byte, 1);
}

bool ZtDataPrependBytes(ZtDataRef data, const void* bytes, uint32_t count)
{
    return ZtDataReplaceBytes(data, ZtRangeMake(0, 0), bytes, count);
}

bool ZtDataPrependByte(ZtDataRef data, uint8_t byte)
{
    return ZtDataPrependBytes(data, &byte, 1);
}

bool ZtDataInsertBytes(ZtDataRef data, uint32_t offset, const void* bytes, uint32_t count)
{
    return ZtDataReplaceBytes(data, ZtRangeMake(offset, 0), bytes, count);
}

bool ZtDataAppend(ZtDataRef data, ZtDataRef other)
{
    return ZtDataReplace(data, ZtRangeMake(UINT32_MAX, 0), other);
}

bool ZtDataPrepend(ZtDataRef data, ZtDataRef other)
{
    return ZtDataReplace(data, ZtRangeMake(0, 0), other);
}

bool ZtDataInsert(ZtDataRef data, uint32_t offset, ZtDataRef other)
{
    return ZtDataReplace(data, ZtRangeMake(offset, 0), other);
}

bool ZtDataRemove(ZtDataRef data, ZtRange range)
{
    return ZtDataReplaceBytes(data, range, nullptr, 0);
}

bool ZtDataReplace(ZtDataRef data, ZtRange range, ZtDataRef other)
{
    if (!IsMutable(RecordOf(data))) return RefuseImmutable();
    // The caller's reference keeps the other value's bytes alive; bytes shared with `data` itself are
    // read from a copy.
    const DataRecord* source = Contents(other);
    return ZtDataReplaceBytes(data, range, source->bytes, source->length);
}

bool ZtDataPad(ZtDataRef data, uint8_t byte, uint32_t count)
{
    DataRecord* record;
    if (!PrepareChange(data, record)) return false;
    uint32_t at = record->length;
    if (!MakeRoom(record, at, count)) return false;
    if (count != 0) std::memset(record->bytes + at, byte, count);
    return true;
}

bool ZtDataInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeData, &kDataOperations);
    if (kZtEmptyData != nullptr) {
        ZtRetain(kZtEmptyData);
        return true;
    }
    void* bytes;
    if (!ZtMemoryAllocate(0, bytes)) return false;
    if (!CreateImmutable(static_cast<uint8_t*>(bytes), 0, kZtEmptyData)) {
        ZtMemoryDeallocate(bytes);
        return false;
    }
    for (uint32_t byte = 0; byte < 256; ++byte) {
        void* block;
        if (!ZtMemoryAllocate(1, block)) return false;
        *static_cast<uint8_t*>(block) = static_cast<uint8_t>(byte);
        if (!CreateImmutable(static_cast<uint8_t*>(block), 1, s_single_bytes[byte])) {
            ZtMemoryDeallocate(block);
            return false;
        }
    }
    return true;
}

void ZtDataFinalize()
{
    if (kZtEmptyData == nullptr) return;
    bool last = ZtValueGetRetainCount(kZtEmptyData) == 1;
    ZtValueRelease(kZtEmptyData);
    if (!last) return;
    kZtEmptyData = nullptr;
    for (ZtDataRef& single : s_single_bytes) {
        ZtValueRelease(single);
        single = nullptr;
    }
}
