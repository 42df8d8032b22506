// The unique table that interns values, and the capacity tables that size it and the array tables.
//
// An open-addressing table of {hash, value} slots probed linearly. The table holds no reference of its
// own: an interned value carries the interned flag and leaves the table when it is destroyed.

#include "foundation/include/zt_error.h"
#include "foundation/value_private.h"

const uint32_t kZtHashTableCapacities[kZtHashTableSizeCount] = {
    0,         3,         7,         13,        23,          41,       71,       127,      191,
    251,       383,       631,       1087,      1723,        2803,     4523,     7351,     11959,
    19447,     31231,     50683,     81919,     132607,      214519,   346607,   561109,   907759,
    1468927,   2376191,   3845119,   6221311,   10066421,    16287743, 26354171, 42641881, 68996069,
    111638519, 180634607, 292272623, 472907251, 4294967295u,
};

const uint32_t kZtHashTableLoadLimits[kZtHashTableSizeCount] = {
    0,        3,         6,         11,        19,          32,       52,       85,       118,
    155,      237,       390,       672,       1065,        1732,     2795,     4543,     7391,
    12019,    19302,     31324,     50629,     81956,       132580,   214215,   346784,   561026,
    907847,   1468567,   2376414,   3844982,   6221390,     10066379, 16287773, 26354132, 42641916,
    68996399, 111638327, 180634415, 292272755, 4294967295u,
};

uint8_t ZtHashTableIndexForCount(uint64_t needed)
{
    if (needed == 0) return 0;
    for (uint8_t index = 1; index < kZtHashTableSizeCount; ++index)
        if (kZtHashTableLoadLimits[index] >= needed) return index;
    return kZtHashTableSizeCount - 1;
}

namespace {

struct Slot
{
    ZtHashCode hash;
    uintptr_t value;
};

// A value word of 0 is an empty slot; all ones (with hash 0) a deleted one.
constexpr uintptr_t kDeletedSlot = ~uintptr_t(0);

uint8_t s_index = 0;
uint32_t s_count = 0;
Slot* s_slots = nullptr;

enum class Probe
{
    kNone,
    kMatch,
    kFree,
};

inline uint32_t Capacity()
{
    return kZtHashTableCapacities[s_index];
}

inline uint32_t NextSlot(uint32_t slot, uint32_t capacity)
{
    return slot + 1 == capacity ? 0 : slot + 1;
}

// Finds the entry equal to `value`, or else the slot where it would go (the first deleted slot met
// before an empty one, else the empty one).
Probe Find(ZtValueRef value, ZtHashCode hash, uint32_t& r_slot)
{
    uint32_t capacity = Capacity();
    if (capacity == 0) return Probe::kNone;
    bool seen_deleted = false;
    uint32_t deleted = 0;
    uint32_t slot = hash % capacity;
    for (uint32_t probes = 0; probes < capacity; ++probes, slot = NextSlot(slot, capacity)) {
        const Slot& entry = s_slots[slot];
        if (entry.value == 0) {
            r_slot = seen_deleted ? deleted : slot;
            return Probe::kFree;
        }
        if (entry.value == kDeletedSlot) {
            if (!seen_deleted) {
                seen_deleted = true;
                deleted = slot;
            }
            continue;
        }
        ZtValueRef stored = reinterpret_cast<ZtValueRef>(entry.value);
        if (stored == value || (entry.hash == hash && ZtValueIsEqualTo(stored, value))) {
            r_slot = slot;
            return Probe::kMatch;
        }
    }
    if (seen_deleted) {
        r_slot = deleted;
        return Probe::kFree;
    }
    return Probe::kNone;
}

// The first empty slot from the hash's home slot; the caller makes sure there is one.
uint32_t FirstEmptySlot(Slot* slots, uint32_t capacity, ZtHashCode hash)
{
    uint32_t slot = hash % capacity;
    while (slots[slot].value != 0)
        slot = NextSlot(slot, capacity);
    return slot;
}

// Resizes for `more` entries beyond the live ones (0 keeps the size and only drops deleted slots).
bool Rebuild(uint32_t more)
{
    uint8_t index = more == 0 ? s_index : ZtHashTableIndexForCount(uint64_t(s_count) + more);
    uint32_t capacity = kZtHashTableCapacities[index];
    Slot* slots = nullptr;
    if (capacity != 0) {
        void* block;
        if (!ZtMemoryNewArray(capacity, sizeof(Slot), block)) return false;
        slots = static_cast<Slot*>(block);
    }
    uint32_t old_capacity = Capacity();
    for (uint32_t i = 0; i < old_capacity; ++i) {
        const Slot& entry = s_slots[i];
        if (entry.value == 0 || entry.value == kDeletedSlot) continue;
        slots[FirstEmptySlot(slots, capacity, entry.hash)] = entry;
    }
    ZtMemoryDeleteArray(s_slots);
    s_slots = slots;
    s_index = index;
    return true;
}

bool Inter(ZtValueRef value, bool release, ZtValueRef& r_unique)
{
    if (ZtValueIsUnique(value)) {
        r_unique = release ? value : ZtValueRetain(value);
        return true;
    }

    ZtHashCode hash = ZtValueHash(value);
    uint32_t slot;
    Probe probe = Find(value, hash, slot);
    if (probe == Probe::kNone) {
        if (!Rebuild(1)) return false;
        slot = FirstEmptySlot(s_slots, Capacity(), hash);
        probe = Probe::kFree;
    }

    if (probe == Probe::kMatch) {
        ZtValueRef stored = reinterpret_cast<ZtValueRef>(s_slots[slot].value);
        if (stored == value) {
            r_unique = release ? value : ZtValueRetain(value);
        } else {
            r_unique = ZtValueRetain(stored);
            if (release) ZtValueRelease(value);
        }
        return true;
    }

    // The slot is secured before the copy so that a consuming call fails with its input untouched.
    ZtValueRef copy;
    if (!(release ? ZtValueCopyAndRelease(value, copy) : ZtValueCopy(value, copy))) return false;
    ZtValueHeader* header = ZtValueHeaderOf(copy);
    if (ZT_NEVER((header->flags & kZtValueFlagInterned) != 0)) {
        // The copy is already the representative (a frozen copy that is itself interned).
        r_unique = copy;
        return true;
    }
    ZtAssert(s_slots[slot].value == 0 || s_slots[slot].value == kDeletedSlot);
    header->flags |= kZtValueFlagInterned;
    s_slots[slot].hash = hash;
    s_slots[slot].value = reinterpret_cast<uintptr_t>(copy);
    s_count += 1;
    r_unique = copy;
    return true;
}

} // namespace

bool ZtValueUniqueInitialize()
{
    s_index = 0;
    s_count = 0;
    s_slots = nullptr;
    return Rebuild(1);
}

void ZtValueUniqueFinalize()
{
    // Values still interned at shutdown (literal string constants) keep their flag; releasing one later
    // finds the table empty and leaves it alone.
    ZtMemoryDeleteArray(s_slots);
    s_slots = nullptr;
    s_index = 0;
    s_count = 0;
}

void ZtValueUniqueRemove(ZtValueRef value)
{
    ZtValueHeader* header = ZtValueHeaderOf(value);
    uint32_t capacity = Capacity();
    if (capacity != 0) {
        uint32_t slot = ZtValueHash(value) % capacity;
        for (uint32_t probes = 0; probes < capacity; ++probes, slot = NextSlot(slot, capacity)) {
            Slot& entry = s_slots[slot];
            if (entry.value == 0) break;
            if (entry.value == reinterpret_cast<uintptr_t>(value)) {
                entry.hash = 0;
                entry.value = kDeletedSlot;
                s_count -= 1;
                break;
            }
        }
    }
    header->flags &= ~kZtValueFlagInterned;
}

bool ZtValueInter(ZtValueRef value, ZtValueRef& r_unique)
{
    return Inter(value, false, r_unique);
}

bool ZtValueInterAndRelease(ZtValueRef value, ZtValueRef& r_unique)
{
    return Inter(value, true, r_unique);
}

uint32_t ZtValueDebugUniqueTableCapacity()
{
    return Capacity();
}

uint32_t ZtValueDebugUniqueTableCount()
{
    return s_count;
}
