// The stack's id cache: hashing, linear probing, growth by the capacity table, and the stack's
// entry points.

#include "engine/objects/stack/stack_id_cache.h"

#include <new>

#include "engine/objects/object.h"
#include "engine/objects/stack.h"

namespace {

// Finds objects by id through an open-addressed table that a stack creates on its first add.
// Lookup, insertion and removal start at the home slot of the hashed id and walk on circularly
// until the id or an empty slot turns up. The table and the mark in an object's registration byte
// change together, so inserting an object already held, or removing one that is not, returns at
// once. When memory runs out, the object simply stays uncached.
constexpr uint8_t kCachedMark = 0x80;

bool IsCached(const ZtObject* object)
{
    return (object->GetRegistration() & kCachedMark) != 0;
}

void SetCached(ZtObject* object, bool cached)
{
    uint8_t bits = object->GetRegistration();
    object->SetRegistration(uint8_t(cached ? (bits | kCachedMark) : (bits & ~kCachedMark)));
}

// The home slot of a hash. Object ids are given out in sequence, and the hash keeps neighbouring ids
// neighbours: taken modulo the capacity as it is, a stack's ids would fill one run of slots that
// every miss walks to its end. Spreading it by the golden ratio first keeps probe runs short.
uint32_t HomeSlot(uint32_t hash, uint32_t capacity)
{
    // With 13 slots, hashes 1, 2 and 3 land in slots 3, 10 and 0. The product is meant to wrap at
    // 32 bits, and the capacity must not be 0.
    return uint32_t(hash * 0x9E3779B1u) % capacity;
}

bool IsLive(const ZtObject* slot)
{
    // The deleted marker is an all-ones pointer, so a slot has to pass this test before it is
    // dereferenced.
    return slot != nullptr && slot != ZtStackIdCache::Deleted();
}

// Memory running out only leaves an object uncached: nothing of it is reported.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

} // namespace

const uint32_t ZtStackIdCache::kCapacities[kCapacityCount] = {
    0,       3,        7,        13,       23,       41,       71,        127,       191,       251,
    383,     631,      1087,     1723,     2803,     4523,     7351,      11959,     19447,     31231,
    50683,   81919,    132607,   214519,   346607,   561109,   907759,    1468927,   2376191,   3845119,
    6221311, 10066421, 16287743, 26354171, 42641881, 68996069, 111638519, 180634607, 292272623, 472907251,
};

// Resize picks the first entry whose limit covers the required count. No limit exceeds its
// capacity, so a rebuilt table has room for the entries it was sized for.
const uint32_t ZtStackIdCache::kLoadLimits[kCapacityCount] = {
    0,       3,       6,        11,       19,       32,       52,       85,        118,       155,
    237,     390,     672,      1065,     1732,     2795,     4543,     7391,      12019,     19302,
    31324,   50629,   81956,    132580,   214215,   346784,   561026,   907847,    1468567,   2376414,
    3844982, 6221390, 10066379, 16287773, 26354132, 42641916, 68996399, 111638327, 180634415, 292272755,
};

ZtStackIdCache::~ZtStackIdCache()
{
    uint32_t capacity = GetCapacity();
    // The marks must go with the table, or the objects would still count as cached. This writes to
    // the held objects, so an object has to be removed from the cache before it is freed.
    for (uint32_t i = 0; i < capacity; ++i)
        if (IsLive(slots[i])) SetCached(slots[i], false);
    ZtMemoryDeleteArray(slots);
}

uint32_t ZtStackIdCache::Hash(uint32_t id)
{
    // For id 1005 both shifts give 0, so x is 1005 and the result is 980.
    uint32_t x = id ^ (id >> 12) ^ (id >> 20);
    return x ^ (((x >> 3) ^ x) >> 4);
}

int32_t ZtStackIdCache::FindSlot(uint32_t id, uint32_t hash) const
{
    uint32_t capacity = GetCapacity();
    if (capacity == 0) return -1;
    uint32_t slot = HomeSlot(hash, capacity);
    // A table may be completely full, such as 3 objects in 3 slots. With no empty slot to stop at,
    // the probe count ends the walk.
    for (uint32_t probes = 0; probes < capacity; ++probes) {
        ZtObject* object = slots[slot];
        if (object == nullptr) return -1;
        if (object != Deleted() && object->GetId() == id) return int32_t(slot);
        if (++slot == capacity) slot = 0;
    }
    return -1;
}

int32_t ZtStackIdCache::FindInsertSlot(uint32_t id, uint32_t hash) const
{
    uint32_t capacity = GetCapacity();
    if (capacity == 0) return -1;
    int32_t deleted = -1;
    uint32_t slot = HomeSlot(hash, capacity);
    for (uint32_t probes = 0; probes < capacity; ++probes) {
        ZtObject* object = slots[slot];
        if (object == nullptr) return deleted >= 0 ? deleted : int32_t(slot);
        if (object == Deleted()) {
            // A deleted slot can be reused, but the walk goes on because the id may still sit
            // further along the path.
            if (deleted < 0) deleted = int32_t(slot);
        } else if (object->GetId() == id) {
            return int32_t(slot);
        }
        if (++slot == capacity) slot = 0;
    }
    return deleted;
}

int32_t ZtStackIdCache::FindEmptySlot(uint32_t hash) const
{
    uint32_t capacity = GetCapacity();
    if (capacity == 0) return -1;
    uint32_t slot = HomeSlot(hash, capacity);
    for (uint32_t probes = 0; probes < capacity; ++probes) {
        if (slots[slot] == nullptr) return int32_t(slot);
        if (++slot == capacity) slot = 0;
    }
    return -1;
}

bool ZtStackIdCache::Resize(int32_t extra)
{
    uint32_t index = capacity_index;
    if (extra != 0) {
        // With 3 objects in 3 slots, one extra requires 4: the limits 0 and 3 are too small, 6 is
        // enough, and the table grows to 7 slots. An extra of 0 skips this and rebuilds at the
        // same capacity.
        uint64_t required = uint64_t(extra > 0 ? extra : 0) + count;
        index = 0;
        while (index < kCapacityCount && kLoadLimits[index] < required)
            ++index;
        if (index == kCapacityCount) return false;
    }
    uint32_t capacity = kCapacities[index];
    ZtObject** fresh = nullptr;
    if (!ZtMemoryNewArray(capacity, sizeof(ZtObject*), reinterpret_cast<void*&>(fresh))) {
        DropPendingError();
        return false;
    }
    uint32_t old_capacity = GetCapacity();
    for (uint32_t i = 0; i < old_capacity; ++i) {
        ZtObject* object = slots[i];
        if (!IsLive(object)) continue;
        // Objects are placed by their current ids and deleted markers are left behind, so a
        // rebuild also repairs entries whose id has changed.
        uint32_t slot = HomeSlot(Hash(object->GetId()), capacity);
        while (fresh[slot] != nullptr)
            if (++slot == capacity) slot = 0;
        fresh[slot] = object;
    }
    ZtMemoryDeleteArray(slots);
    slots = fresh;
    capacity_index = index;
    return true;
}

void ZtStackIdCache::Insert(ZtObject* object)
{
    if (IsCached(object)) return;
    uint32_t hash = Hash(object->GetId());
    int32_t slot = FindInsertSlot(object->GetId(), hash);
    if (slot < 0) {
        // No slot means that the table is full of other live objects, so it grows only then. The
        // old slot numbers mean nothing after the rebuild, hence the new search.
        if (!Resize(1)) return;
        slot = FindEmptySlot(hash);
        if (slot < 0) return;
    }
    ZtObject* previous = slots[slot];
    if (IsLive(previous)) {
        // Another object under the same id: the slot is now the new one's, so the old one leaves.
        SetCached(previous, false);
        --count;
    }
    slots[slot] = object;
    SetCached(object, true);
    ++count;
}

int32_t ZtStackIdCache::Remove(ZtObject* object)
{
    if (!IsCached(object)) return -1;
    int32_t slot = FindSlot(object->GetId(), Hash(object->GetId()));
    if (slot < 0 || slots[slot] != object) {
        // Not under its id: its id changed while it was cached. Search the slots for it.
        slot = -1;
        // The object still lies on the probe path of its old id, which is no longer known, so only
        // a full scan can find it.
        for (uint32_t i = 0; i < GetCapacity(); ++i)
            if (slots[i] == object) slot = int32_t(i);
        if (slot < 0) return -1;
    }
    SetCached(object, false);
    // Writing null here would cut the probe path and hide objects that had walked past this slot
    // when they were inserted.
    slots[slot] = Deleted();
    --count;
    return slot;
}

ZtObject* ZtStack::IdCacheLookup(uint32_t id) const
{
    if (m_id_cache == nullptr) return nullptr;
    int32_t slot = m_id_cache->FindSlot(id, ZtStackIdCache::Hash(id));
    return slot < 0 ? nullptr : m_id_cache->slots[slot];
}

void ZtStack::IdCacheAdd(ZtObject* object)
{
    if (m_id_cache == nullptr) {
        ZtStackIdCache* cache = new (std::nothrow) ZtStackIdCache;
        if (cache == nullptr) return;
        // A new table has capacity 0. This first resize gives it 3 slots, and the stack keeps the
        // table only if that succeeds.
        if (!cache->Resize(1)) {
            delete cache;
            return;
        }
        m_id_cache = cache;
    }
    m_id_cache->Insert(object);
}

int32_t ZtStack::IdCacheRemove(ZtObject* object)
{
    if (m_id_cache == nullptr) {
        SetCached(object, false);
        return -1;
    }
    return m_id_cache->Remove(object);
}

void ZtStack::IdCacheFree()
{
    delete m_id_cache;
    m_id_cache = nullptr;
}
