// Sets: bit vectors of 32-bit words. Unlike the other collections they have no indirect form: a
// copy of a mutable set copies its words.

#include "foundation/include/zt_set.h"

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_string.h"
#include "foundation/value_private.h"

namespace {

constexpr uint32_t kMutableFlag = 1 << 0;
constexpr uint32_t kBitsPerLimb = 32;

struct SetRecord
{
    ZtValueHeader header;
    // The words (owned); null when there are none.
    uint32_t* limbs;
    uint32_t limb_count;
};

// The shared empty immutable set.
ZtSetRef s_empty_set = nullptr;

inline SetRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<SetRecord*>(value);
}

inline ZtSetRef RefOf(SetRecord* record)
{
    return reinterpret_cast<ZtSetRef>(record);
}

inline bool IsMutable(const SetRecord* record)
{
    return (record->header.flags & kMutableFlag) != 0;
}

// Word `i`, zero past the end.
inline uint32_t LimbAt(const SetRecord* record, uint32_t i)
{
    return i < record->limb_count ? record->limbs[i] : 0;
}

// The number of words up to and including the last nonzero one.
uint32_t SignificantLimbs(const SetRecord* record)
{
    uint32_t count = record->limb_count;
    while (count > 0 && record->limbs[count - 1] == 0)
        --count;
    return count;
}

bool CreateRecord(uint32_t flags, uint32_t* limbs, uint32_t limb_count, ZtSetRef& r_set)
{
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeSet, sizeof(SetRecord), value)) return false;
    SetRecord* record = RecordOf(value);
    record->header.flags |= flags;
    record->limbs = limbs;
    record->limb_count = limb_count;
    r_set = RefOf(record);
    return true;
}

// A new set with a copy of the words of `source`.
bool CreateCopy(const SetRecord* source, uint32_t flags, ZtSetRef& r_set)
{
    uint32_t* limbs = nullptr;
    if (source->limb_count != 0) {
        void* block;
        if (!ZtMemoryAllocateCopy(source->limbs, size_t(source->limb_count) * sizeof(uint32_t), block))
            return false;
        limbs = static_cast<uint32_t*>(block);
    }
    if (!CreateRecord(flags, limbs, source->limb_count, r_set)) {
        ZtMemoryDeleteArray(limbs);
        return false;
    }
    return true;
}

bool PrepareChange(ZtSetRef set, SetRecord*& r_record)
{
    SetRecord* record = RecordOf(set);
    if (!IsMutable(record)) {
        ZtErrorThrowGeneric(ZtSTR("an immutable set cannot be changed"));
        return false;
    }
    r_record = record;
    return true;
}

// Resizes the words of a mutable set; added words are zero. A failure leaves the set as it was.
bool Resize(SetRecord* record, uint32_t limb_count)
{
    if (limb_count == record->limb_count) return true;
    if (limb_count == 0) {
        ZtMemoryDeleteArray(record->limbs);
        record->limbs = nullptr;
        record->limb_count = 0;
        return true;
    }
    return ZtMemoryResizeArray(limb_count, record->limbs, record->limb_count);
}

void DestroySet(ZtValueRef value)
{
    ZtMemoryDeleteArray(RecordOf(value)->limbs);
}

ZtHashCode HashSet(ZtValueRef value)
{
    const SetRecord* record = RecordOf(value);
    return ZtHashBytes(record->limbs, size_t(SignificantLimbs(record)) * sizeof(uint32_t));
}

bool SetValueIsEqualTo(ZtValueRef value, ZtValueRef other)
{
    return ZtSetIsEqualTo(reinterpret_cast<ZtSetRef>(value), reinterpret_cast<ZtSetRef>(other));
}

bool CopySetValue(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    ZtSetRef set = reinterpret_cast<ZtSetRef>(value);
    ZtSetRef copy;
    if (!(release ? ZtSetCopyAndRelease(set, copy) : ZtSetCopy(set, copy))) return false;
    r_copy = copy;
    return true;
}

bool DescribeSet(ZtValueRef value, ZtStringRef& r_description)
{
    ZtSetRef set = reinterpret_cast<ZtSetRef>(value);
    ZtStringRef text;
    if (!ZtStringCreateMutable(15, text)) return false;
    bool described = ZtStringAppendFormat(text, "{");
    const char* separator = "";
    uint32_t cursor = 0, index;
    while (described && ZtSetIterate(set, cursor, index)) {
        described = ZtStringAppendFormat(text, "%s%u", separator, index);
        separator = ",";
    }
    described = described && ZtStringAppendFormat(text, "}");
    if (!described || !ZtStringCopyAndRelease(text, r_description)) {
        ZtValueRelease(text);
        return false;
    }
    return true;
}

const ZtValueTypeOperations kSetOperations = {
    DestroySet, HashSet, SetValueIsEqualTo, CopySetValue, DescribeSet, nullptr,
};

} // namespace

bool ZtSetCreateWithIndices(const uint32_t* indices, uint32_t count, ZtSetRef& r_set)
{
    if (count == 0) {
        r_set = ZtRetain(s_empty_set);
        return true;
    }
    uint32_t highest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (indices[i] > highest) highest = indices[i];
    }
    uint32_t limb_count = highest / kBitsPerLimb + 1;
    uint32_t* limbs;
    if (!ZtMemoryNewArray(limb_count, limbs)) return false;
    for (uint32_t i = 0; i < count; ++i)
        limbs[indices[i] / kBitsPerLimb] |= 1u << (indices[i] % kBitsPerLimb);
    if (!CreateRecord(0, limbs, limb_count, r_set)) {
        ZtMemoryDeleteArray(limbs);
        return false;
    }
    return true;
}

bool ZtSetCreateSingleton(uint32_t index, ZtSetRef& r_set)
{
    return ZtSetCreateWithIndices(&index, 1, r_set);
}

bool ZtSetCreateWithLimbsAndRelease(uint32_t* limbs, uint32_t limb_count, ZtSetRef& r_set)
{
    return CreateRecord(0, limbs, limb_count, r_set);
}

bool ZtSetCreateMutable(ZtSetRef& r_set)
{
    return CreateRecord(kMutableFlag, nullptr, 0, r_set);
}

bool ZtSetIsMutable(ZtSetRef set)
{
    return IsMutable(RecordOf(set));
}

bool ZtSetIsEmpty(ZtSetRef set)
{
    return SignificantLimbs(RecordOf(set)) == 0;
}

bool ZtSetContainsIndex(ZtSetRef set, uint32_t index)
{
    return (LimbAt(RecordOf(set), index / kBitsPerLimb) & (1u << (index % kBitsPerLimb))) != 0;
}

bool ZtSetIsEqualTo(ZtSetRef set, ZtSetRef other)
{
    const SetRecord* a = RecordOf(set);
    const SetRecord* b = RecordOf(other);
    uint32_t longer = a->limb_count > b->limb_count ? a->limb_count : b->limb_count;
    for (uint32_t i = 0; i < longer; ++i) {
        if (LimbAt(a, i) != LimbAt(b, i)) return false;
    }
    return true;
}

bool ZtSetContains(ZtSetRef set, ZtSetRef other)
{
    const SetRecord* a = RecordOf(set);
    const SetRecord* b = RecordOf(other);
    for (uint32_t i = 0; i < b->limb_count; ++i) {
        if ((b->limbs[i] & ~LimbAt(a, i)) != 0) return false;
    }
    return true;
}

bool ZtSetIntersects(ZtSetRef set, ZtSetRef other)
{
    const SetRecord* a = RecordOf(set);
    const SetRecord* b = RecordOf(other);
    uint32_t shorter = a->limb_count < b->limb_count ? a->limb_count : b->limb_count;
    for (uint32_t i = 0; i < shorter; ++i) {
        if ((a->limbs[i] & b->limbs[i]) != 0) return true;
    }
    return false;
}

bool ZtSetIterate(ZtSetRef set, uint32_t& x_cursor, uint32_t& r_index)
{
    const SetRecord* record = RecordOf(set);
    uint64_t end = uint64_t(record->limb_count) * kBitsPerLimb;
    for (uint64_t i = x_cursor; i < end; ++i) {
        uint32_t limb = record->limbs[i / kBitsPerLimb];
        if (limb == 0) {
            // Skip the rest of an empty word at once.
            i |= kBitsPerLimb - 1;
            continue;
        }
        if ((limb & (1u << (i % kBitsPerLimb))) != 0) {
            r_index = static_cast<uint32_t>(i);
            // Past the highest index the cursor can no longer move; it stays there.
            x_cursor = i + 1 > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(i + 1);
            return true;
        }
    }
    return false;
}

bool ZtSetIncludeIndex(ZtSetRef set, uint32_t index)
{
    SetRecord* record;
    if (!PrepareChange(set, record)) return false;
    uint32_t word = index / kBitsPerLimb;
    if (word >= record->limb_count && !Resize(record, word + 1)) return false;
    record->limbs[word] |= 1u << (index % kBitsPerLimb);
    return true;
}

bool ZtSetExcludeIndex(ZtSetRef set, uint32_t index)
{
    SetRecord* record;
    if (!PrepareChange(set, record)) return false;
    uint32_t word = index / kBitsPerLimb;
    if (word < record->limb_count) record->limbs[word] &= ~(1u << (index % kBitsPerLimb));
    return true;
}

bool ZtSetUnion(ZtSetRef set, ZtSetRef other)
{
    SetRecord* record;
    if (!PrepareChange(set, record)) return false;
    const SetRecord* source = RecordOf(other);
    if (source->limb_count > record->limb_count && !Resize(record, source->limb_count)) return false;
    for (uint32_t i = 0; i < source->limb_count; ++i)
        record->limbs[i] |= source->limbs[i];
    return true;
}

bool ZtSetIntersect(ZtSetRef set, ZtSetRef other)
{
    SetRecord* record;
    if (!PrepareChange(set, record)) return false;
    const SetRecord* source = RecordOf(other);
    if (source->limb_count < record->limb_count && !Resize(record, source->limb_count)) return false;
    for (uint32_t i = 0; i < record->limb_count; ++i)
        record->limbs[i] &= source->limbs[i];
    return true;
}

bool ZtSetDifference(ZtSetRef set, ZtSetRef other)
{
    SetRecord* record;
    if (!PrepareChange(set, record)) return false;
    const SetRecord* source = RecordOf(other);
    uint32_t shorter = record->limb_count < source->limb_count ? record->limb_count : source->limb_count;
    for (uint32_t i = 0; i < shorter; ++i)
        record->limbs[i] &= ~source->limbs[i];
    return true;
}

bool ZtSetCopy(ZtSetRef set, ZtSetRef& r_copy)
{
    const SetRecord* record = RecordOf(set);
    if (!IsMutable(record)) {
        r_copy = ZtRetain(set);
        return true;
    }
    return CreateCopy(record, 0, r_copy);
}

bool ZtSetCopyAndRelease(ZtSetRef set, ZtSetRef& r_copy)
{
    SetRecord* record = RecordOf(set);
    if (!IsMutable(record)) {
        r_copy = set;
        return true;
    }
    if (record->header.references == 1) {
        record->header.flags &= ~kMutableFlag;
        r_copy = set;
        return true;
    }
    if (!CreateCopy(record, 0, r_copy)) return false;
    ZtValueRelease(set);
    return true;
}

bool ZtSetMutableCopy(ZtSetRef set, ZtSetRef& r_copy)
{
    return CreateCopy(RecordOf(set), kMutableFlag, r_copy);
}

bool ZtSetMutableCopyAndRelease(ZtSetRef set, ZtSetRef& r_copy)
{
    SetRecord* record = RecordOf(set);
    // An interned set stands in the unique table for its members and must never change.
    if (record->header.references == 1 && (record->header.flags & kZtValueFlagInterned) == 0) {
        record->header.flags |= kMutableFlag;
        r_copy = set;
        return true;
    }
    if (!ZtSetMutableCopy(set, r_copy)) return false;
    ZtValueRelease(set);
    return true;
}

bool ZtSetInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeSet, &kSetOperations);
    if (s_empty_set != nullptr) {
        ZtRetain(s_empty_set);
        return true;
    }
    return CreateRecord(0, nullptr, 0, s_empty_set);
}

void ZtSetFinalize()
{
    if (s_empty_set == nullptr) return;
    bool last = ZtValueGetRetainCount(s_empty_set) == 1;
    ZtValueRelease(s_empty_set);
    if (last) s_empty_set = nullptr;
}
