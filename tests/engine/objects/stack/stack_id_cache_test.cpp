// The stack's id cache: growth by the capacity table, reuse of deleted slots, and that it never
// holds a deleted object or an object under an old id.

#include <vector>

#include <gtest/gtest.h>

#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack/stack_id_cache.h"

namespace {

class Owned : public ZtObject
{
public:
    Owned(ZtStack* stack, uint32_t id)
    {
        SetOwner(stack);
        StoreId(id);
    }
};

TEST(StackIdCache, GrowsByTheCapacityTable)
{
    struct Case
    {
        uint32_t objects;
        uint32_t capacity;
    };
    // A table grows only when full, to the smallest capacity whose load limit covers one more: the
    // fourth object grows 3 slots to 7, the eighth 7 to 13, the 128th 127 to 251.
    const Case kCases[] = {{1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 13}, {14, 23}, {127, 127}, {128, 251}};
    for (const Case& c : kCases) {
        ZtStack stack;
        std::vector<Owned*> objects;
        for (uint32_t i = 0; i < c.objects; ++i) {
            objects.push_back(new Owned(&stack, 2000 + i * 7));
            stack.IdCacheAdd(objects.back());
        }
        ASSERT_NE(stack.GetIdCache(), nullptr);
        EXPECT_EQ(stack.GetIdCache()->GetCapacity(), c.capacity) << c.objects;
        EXPECT_EQ(stack.GetIdCache()->count, c.objects);
        for (Owned* object : objects)
            EXPECT_EQ(stack.IdCacheLookup(object->GetId()), object);
        EXPECT_EQ(stack.IdCacheLookup(1), nullptr);
        for (Owned* object : objects)
            delete object;
        EXPECT_EQ(stack.GetIdCache()->count, 0u) << "a destroyed object leaves the cache";
    }
}

TEST(StackIdCache, ReusesDeletedSlotsAndForgetsOldIds)
{
    ZtStack stack;
    Owned a(&stack, 1003), b(&stack, 1004), c(&stack, 1005);
    for (Owned* object : {&a, &b, &c})
        stack.IdCacheAdd(object);
    EXPECT_EQ(stack.GetIdCache()->GetCapacity(), 3u);
    int32_t slot = stack.IdCacheRemove(&b);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(b.GetRegistration() & 0x80, 0);
    EXPECT_EQ(stack.IdCacheLookup(1004), nullptr);
    // Full but for a deleted slot: the next object takes it without growing the table.
    Owned d(&stack, 1006);
    stack.IdCacheAdd(&d);
    EXPECT_EQ(stack.GetIdCache()->GetCapacity(), 3u);
    EXPECT_EQ(stack.GetIdCache()->slots[slot], &d);
    // An id change goes through removal: the old id is not found any more.
    stack.IdCacheRemove(&a);
    a.StoreId(1100);
    stack.IdCacheAdd(&a);
    EXPECT_EQ(stack.IdCacheLookup(1003), nullptr);
    EXPECT_EQ(stack.IdCacheLookup(1100), &a);
    // An object deleted from the model leaves the cache.
    EXPECT_TRUE(c.Delete());
    EXPECT_EQ(stack.IdCacheLookup(1005), nullptr);
    // Another object under an id already cached takes the slot; the first is no longer marked.
    Owned twin(&stack, 1006);
    stack.IdCacheAdd(&twin);
    EXPECT_EQ(stack.IdCacheLookup(1006), &twin);
    EXPECT_EQ(d.GetRegistration() & 0x80, 0);
    EXPECT_EQ(stack.IdCacheRemove(&d), -1);
}

TEST(StackIdCache, HashAndProbesAgreeWithTheTable)
{
    ZtStackIdCache cache;
    EXPECT_EQ(cache.FindSlot(5, ZtStackIdCache::Hash(5)), -1) << "capacity 0 answers -1";
    EXPECT_EQ(cache.FindInsertSlot(5, ZtStackIdCache::Hash(5)), -1);
    // x = id ^ id >> 12 ^ id >> 20; hash = x ^ ((x >> 3 ^ x) >> 4)
    const uint32_t id = 0x12345678;
    uint32_t x = id ^ (id >> 12) ^ (id >> 20);
    EXPECT_EQ(ZtStackIdCache::Hash(id), x ^ (((x >> 3) ^ x) >> 4));
    EXPECT_TRUE(cache.Resize(1));
    EXPECT_EQ(cache.GetCapacity(), 3u);
    EXPECT_FALSE(cache.Resize(0x7fffffff)) << "no capacity is large enough";
    EXPECT_EQ(cache.GetCapacity(), 3u);
}

} // namespace
