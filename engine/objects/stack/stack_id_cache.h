// The stack's id cache: an open-addressed table from object id to object that remembers what the
// id lookups found, so that the next lookup of the id is one probe. An object is marked (bit 7 of its
// registration byte) exactly while a slot of its stack's table holds it.
#pragma once

#include <cstdint>

class ZtObject;

struct ZtStackIdCache
{
    // The number of capacities; the table holds kCapacities[capacity_index] slots and takes at most
    // kLoadLimits[capacity_index] entries when it grows.
    static constexpr uint32_t kCapacityCount = 40;
    static const uint32_t kCapacities[kCapacityCount];
    static const uint32_t kLoadLimits[kCapacityCount];

    uint32_t capacity_index = 0;
    uint32_t count = 0;
    // Each slot is null (empty), Deleted() or an object.
    ZtObject** slots = nullptr;

    ZtStackIdCache() = default;
    ZtStackIdCache(const ZtStackIdCache&) = delete;
    ZtStackIdCache& operator=(const ZtStackIdCache&) = delete;
    ~ZtStackIdCache();

    static ZtObject* Deleted() { return reinterpret_cast<ZtObject*>(~uintptr_t(0)); }
    static uint32_t Hash(uint32_t id);
    uint32_t GetCapacity() const { return kCapacities[capacity_index]; }

    // The slot holding the id, or -1.
    int32_t FindSlot(uint32_t id, uint32_t hash) const;
    // The slot holding the id, else the first deleted slot of the probe path, else the empty slot
    // that ends it; -1 when none.
    int32_t FindInsertSlot(uint32_t id, uint32_t hash) const;
    int32_t FindEmptySlot(uint32_t hash) const;
    // Rebuilds the table for the count plus `extra` entries; false (old table kept) when no capacity
    // is large enough or memory runs out.
    bool Resize(int32_t extra);
    void Insert(ZtObject* object);
    // The slot the object was taken from, or -1.
    int32_t Remove(ZtObject* object);
};
