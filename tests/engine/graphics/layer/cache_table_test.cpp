/*
 * Exercises a fixed-size hash table that maps byte-string keys to 32-bit values and evicts entries
 * to stay within an entry limit and a byte limit. A key starts at its hash modulo the slot count
 * and moves to the next slot when that one is taken. Store hands the table a fresh key block to
 * own, while Lookup only lends its key bytes. Tests also read the slots and totals directly,
 * because a lookup alone can't show leaked, stale or miscounted keys. A value of zero reads as an
 * absent entry, so tests store non-zero values unless that is their subject.
 */
#include "engine/graphics/layer/cache_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "foundation/include/zt_value.h"
#include "tests/support/alloc_failure.h"

namespace {

// A key block the table can take over.
void* MakeKey(const std::string& text)
{
    void* t_key = nullptr;
    EXPECT_TRUE(ZtMemoryNew(text.size(), t_key));
    std::memcpy(t_key, text.data(), text.size());
    return t_key;
}

void Store(ZtGCacheTable* table, const std::string& key, float value)
{
    // A new block is made on every call, even for a key already stored, because the table takes it
    // over. The value's four bytes are passed by address.
    ZtGCacheTableStore(table, MakeKey(key), uint32_t(key.size()), &value, sizeof value);
}

bool Lookup(ZtGCacheTable* table, const std::string& key, float& r_value)
{
    void* t_value = ZtGCacheTableLookup(table, key.data(), uint32_t(key.size()));
    if (t_value == nullptr) return false;
    // The result points at the raw bits of the value, so they are copied into the float rather
    // than read through a cast pointer.
    std::memcpy(&r_value, t_value, sizeof r_value);
    return true;
}

std::string Numbered(char prefix, uint32_t number)
{
    // One prefix character, up to ten digits of a uint32_t and the terminator take 12 bytes at
    // most.
    char t_buffer[16];
    std::snprintf(t_buffer, sizeof t_buffer, "%c%u", prefix, number);
    return t_buffer;
}

// Counts keys by walking the slots, independently of entry_count, so that the two can be checked
// against each other. A key whose value is zero is still counted.
uint32_t CountKeys(const ZtGCacheTable* table)
{
    uint32_t t_count = 0;
    for (uint32_t i = 0; i < table->slot_count; ++i)
        t_count += table->slots[i].key != nullptr;
    return t_count;
}

TEST(CacheTable, HashIsFnv1a)
{
    const struct
    {
        const char* key;
        uint32_t hash;
    } cases[] = {{"", 0x811c9dc5}, {"a", 0xe40c292c}, {"foobar", 0xbf9cf968}};
    for (const auto& c : cases)
        EXPECT_EQ(ZtGCacheTableHashKey(c.key, std::strlen(c.key)), c.hash) << c.key;
}

TEST(CacheTable, CreationNeedsRoomBelowTheByteLimit)
{
    // The limit must be strictly above the empty table's size: 1048584 is refused and 1048585 is
    // enough.
    const struct
    {
        uint32_t slots, entries, bytes;
        bool made;
    } cases[] = {
        {65535, 32767, 1048560, false}, // 65535 × 16 + 24 = 1048584
        {65535, 32767, 1048584, false},
        {65535, 32767, 1048585, true},
        {65535, 32767, 0xFFFF00, true},
    };
    for (const auto& c : cases) {
        ZtGCacheTable* t_table = nullptr;
        EXPECT_EQ(ZtGCacheTableCreate(c.slots, c.entries, c.bytes, t_table), c.made) << c.bytes;
        if (t_table != nullptr) {
            EXPECT_EQ(t_table->byte_total, c.slots * 16u + 24);
        }
        // This also runs for the refused rows, where t_table started as null, so destroying null
        // has to be harmless.
        ZtGCacheTableDestroy(t_table);
    }
}

TEST(CacheTable, CreationFailsCleanlyAtEachAllocation)
{
    ZtTestFailEachAllocation([] {
        ZtGCacheTable* t_table = nullptr;
        if (!ZtGCacheTableCreate(1000, 500, 100000, t_table)) return false;
        ZtGCacheTableDestroy(t_table);
        return true;
    });
}

TEST(CacheTable, StoresReplacesAndMisses)
{
    ZtGCacheTable* t_table = nullptr;
    ASSERT_TRUE(ZtGCacheTableCreate(64, 32, 100000, t_table));
    float t_value = 0;
    EXPECT_FALSE(Lookup(t_table, "run", t_value));
    Store(t_table, "run", 12.5f);
    ASSERT_TRUE(Lookup(t_table, "run", t_value));
    EXPECT_EQ(t_value, 12.5f);
    Store(t_table, "run", 13.0f);
    ASSERT_TRUE(Lookup(t_table, "run", t_value));
    EXPECT_EQ(t_value, 13.0f);
    EXPECT_EQ(t_table->entry_count, 1u);
    // Replacing a value adds no second key to the total: 64 × 16 + 24 + 3 = 1051 after two stores
    // of "run".
    EXPECT_EQ(t_table->byte_total, 64u * 16 + 24 + 3);
    // A prefix of a stored key must miss, so the length counts as well as the bytes.
    EXPECT_FALSE(Lookup(t_table, "ru", t_value));
    EXPECT_EQ(ZtGCacheTableLookup(nullptr, "run", 3), nullptr);
    ZtGCacheTableDestroy(t_table);
}

TEST(CacheTable, EntryLimitEvictsOneEarlierEntry)
{
    ZtGCacheTable* t_table = nullptr;
    ASSERT_TRUE(ZtGCacheTableCreate(65535, 32767, 0xFFFF00, t_table));
    // Values start at 1 because a zero would make its slot look free. The keys are at most 8 bytes
    // each, under 262144 in total on top of the 1048584 for the slots, so the byte limit of
    // 0xFFFF00 stays far off and only the entry limit can evict.
    for (uint32_t i = 0; i < 32767; ++i)
        Store(t_table, "key" + std::to_string(i), float(i + 1));
    EXPECT_EQ(t_table->entry_count, 32767u);
    Store(t_table, "one more", 1.0f);
    EXPECT_EQ(t_table->entry_count, 32767u);
    EXPECT_EQ(CountKeys(t_table), 32767u);
    float t_value;
    EXPECT_TRUE(Lookup(t_table, "one more", t_value));
    // Exactly one earlier key has left the slots (a lookup may miss one more: removal leaves no
    // marker on the probe path).
    uint32_t t_earlier = 0;
    // Each key is longer than three bytes, so the comparison stays inside its block, and "one
    // more" doesn't match.
    for (uint32_t i = 0; i < t_table->slot_count; ++i)
        t_earlier += t_table->slots[i].key != nullptr && std::memcmp(t_table->slots[i].key, "key", 3) == 0;
    EXPECT_EQ(t_earlier, 32766u);
    ZtGCacheTableDestroy(t_table);
}

TEST(CacheTable, ByteLimitEvictsUntilBelowIt)
{
    // 8 slots: 152 bytes before any key; keys of 100 bytes.
    ZtGCacheTable* t_table = nullptr;
    // Three keys bring the total to 152 + 300 = 452, exactly the limit, which is allowed. A fourth
    // would make 552, so one entry has to go and the total returns to 452. The entry limit of 8 is
    // never reached.
    ASSERT_TRUE(ZtGCacheTableCreate(8, 8, 452, t_table));
    Store(t_table, std::string(100, 'a'), 1.0f);
    Store(t_table, std::string(100, 'b'), 2.0f);
    Store(t_table, std::string(100, 'c'), 3.0f);
    EXPECT_EQ(t_table->byte_total, 452u);
    EXPECT_EQ(t_table->entry_count, 3u);
    Store(t_table, std::string(100, 'd'), 4.0f);
    EXPECT_EQ(t_table->entry_count, 3u);
    EXPECT_EQ(t_table->byte_total, 452u);
    float t_value;
    EXPECT_TRUE(Lookup(t_table, std::string(100, 'd'), t_value));
    ZtGCacheTableDestroy(t_table);
}

TEST(CacheTable, EqualHashesTakeNeighbouringSlots)
{
    // Two keys with one 32-bit hash, found by the birthday bound.
    std::unordered_map<uint32_t, std::string> t_seen;
    std::string t_first, t_second;
    for (uint32_t i = 0; t_first.empty(); ++i) {
        std::string t_key = Numbered('k', i);
        // emplace keeps the earlier key when the hash is already present and returns its position,
        // so a failed insertion yields both keys of the pair.
        auto [t_at, t_new] = t_seen.emplace(ZtGCacheTableHashKey(t_key.data(), t_key.size()), t_key);
        if (!t_new) t_first = t_at->second, t_second = t_key;
    }
    ZtGCacheTable* t_table = nullptr;
    ASSERT_TRUE(ZtGCacheTableCreate(101, 50, 100000, t_table));
    Store(t_table, t_first, 1.0f);
    Store(t_table, t_second, 2.0f);
    // The modulus must match the slot count given at creation.
    uint32_t t_home = ZtGCacheTableHashKey(t_first.data(), t_first.size()) % 101;
    // These are the bits of 1.0f, and 0x40000000 below is 2.0f. The second key lies one slot on,
    // wrapping to slot 0 if the first took slot 100. With equal hashes, only comparing the key
    // bytes tells the two apart in the lookups.
    EXPECT_EQ(t_table->slots[t_home].value, 0x3f800000u);
    EXPECT_EQ(t_table->slots[(t_home + 1) % 101].value, 0x40000000u);
    float t_value;
    ASSERT_TRUE(Lookup(t_table, t_first, t_value));
    EXPECT_EQ(t_value, 1.0f);
    ASSERT_TRUE(Lookup(t_table, t_second, t_value));
    EXPECT_EQ(t_value, 2.0f);
    ZtGCacheTableDestroy(t_table);
}

// A stored zero keeps its key in the slot although lookups miss it. The next key that starts there
// must free the old one and take its 4 bytes off the total, leaving 256 + 24 plus the new key's
// length.
TEST(CacheTable, StoredZeroMissesAndItsKeyIsFreedLater)
{
    ZtGCacheTable* t_table = nullptr;
    ASSERT_TRUE(ZtGCacheTableCreate(16, 8, 1000, t_table));
    Store(t_table, "zero", 0.0f);
    float t_value;
    EXPECT_FALSE(Lookup(t_table, "zero", t_value));
    // A key whose probe starts at the same slot takes it over: the stale key is freed and the
    // counts describe what the table holds.
    uint32_t t_home = ZtGCacheTableHashKey("zero", 4) % 16;
    std::string t_other;
    for (uint32_t i = 0; t_other.empty(); ++i) {
        std::string t_key = Numbered('o', i);
        if (ZtGCacheTableHashKey(t_key.data(), t_key.size()) % 16 == t_home) t_other = t_key;
    }
    Store(t_table, t_other, 5.0f);
    EXPECT_EQ(t_table->entry_count, 1u);
    EXPECT_EQ(CountKeys(t_table), 1u);
    EXPECT_EQ(t_table->byte_total, 16u * 16 + 24 + t_other.size());
    ASSERT_TRUE(Lookup(t_table, t_other, t_value));
    EXPECT_EQ(t_value, 5.0f);
    ZtGCacheTableDestroy(t_table);
}

TEST(CacheTable, DestroyFreesEveryKeyWhereverItLies)
{
    // Tables full to the entry limit, keys spread over every slot including the last: the sanitizer
    // build reports any key left behind.
    for (uint32_t t_slots : {1u, 7u, 64u}) {
        ZtGCacheTable* t_table = nullptr;
        ASSERT_TRUE(ZtGCacheTableCreate(t_slots, t_slots, 100000, t_table));
        // Three times as many keys as slots forces evictions in every table. With 64 slots the
        // total stays near 1048 bytes plus 4 per key, so the byte limit plays no part.
        for (uint32_t i = 0; i < 3 * t_slots; ++i)
            Store(t_table, Numbered('d', i), 1.0f + float(i));
        EXPECT_EQ(CountKeys(t_table), t_table->entry_count);
        ZtGCacheTableDestroy(t_table);
    }
}

// With a null table, ownership of the key does not pass. The delete at the end is therefore the
// caller's duty, and would free the block twice if the store had released it.
TEST(CacheTable, NilTableLeavesTheKeyToTheCaller)
{
    void* t_key = MakeKey("abc");
    float t_value = 1;
    ZtGCacheTableStore(nullptr, t_key, 3, &t_value, 4);
    ZtMemoryDelete(t_key);
}

} // namespace
