// The keyed dictionary: storing, the "QDCT" block and refusing bad blocks.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/keyed_dictionary.h"

namespace {

// Turns dictionaries into blocks and back, and checks that damaged blocks are refused. A block has
// a 12-byte header, made of the tag, the total size and a checksum of what follows, and then the
// entries, each a key, a length and data padded to a multiple of 4. Numbers are stored high byte
// first. Pickled copies a block into a vector and frees the original. Reseal renews the checksum
// after an edit, so that a refusal comes from the fault being tested.
std::vector<uint8_t> Pickled(const ZtKeyedDictionary& dictionary)
{
    uint8_t* block = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(dictionary.Pickle(block, size));
    std::vector<uint8_t> bytes(block, block + size);
    delete[] block;
    return bytes;
}

// The block needs at least 12 bytes, or the unsigned subtraction wraps.
void Reseal(std::vector<uint8_t>& block)
{
    uint32_t sum = ZtKeyedDictionary::Checksum(block.data() + 12, uint32_t(block.size() - 12));
    for (int i = 0; i < 4; i++)
        block[8 + i] = uint8_t(sum >> (24 - 8 * i));
}

TEST(KeyedDictionary, EmptyPickle)
{
    ZtKeyedDictionary dictionary;
    // With no entries the size is the header's 12, and the checksum of no bytes is 1.
    const std::vector<uint8_t> expected = {'Q', 'D', 'C', 'T', 0, 0, 0, 12, 0, 0, 0, 1};
    EXPECT_EQ(Pickled(dictionary), expected);
    ZtKeyedDictionary copy;
    EXPECT_TRUE(copy.Unpickle(expected.data(), uint32_t(expected.size())));
}

TEST(KeyedDictionary, StoreFetchAndReplace)
{
    ZtKeyedDictionary dictionary;
    ASSERT_TRUE(dictionary.Store(7, "abc", 3));
    ASSERT_TRUE(dictionary.Store(7, "hello", 5));
    // Null data with length 0 is a real entry: fetching it succeeds with length 0, while the
    // unknown key 9 fails.
    ASSERT_TRUE(dictionary.Store(8, nullptr, 0));
    const void* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(dictionary.Fetch(7, data, length));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(data, "hello", 5), 0);
    ASSERT_TRUE(dictionary.Fetch(8, data, length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(dictionary.Fetch(9, data, length));
}

TEST(KeyedDictionary, PickleLayoutNewestFirstAndRoundTrip)
{
    ZtKeyedDictionary dictionary;
    for (uint32_t key = 1; key <= 3; key++)
        ASSERT_TRUE(dictionary.Store(key, "12345", key == 2 ? 5 : 4));
    std::vector<uint8_t> block = Pickled(dictionary);
    // 12 + (8 + 4) + (8 + 8) + (8 + 4): the 5-byte value takes 3 bytes of padding.
    ASSERT_EQ(block.size(), 52u);
    // The entries start at 12, 24 and 40. Offset 3 in each is the low byte of its key and offset 7
    // that of its length, so 24 + 7 = 31 holds the 5.
    EXPECT_EQ(block[15], 3);
    EXPECT_EQ(block[27], 2);
    EXPECT_EQ(block[31], 5);
    EXPECT_EQ(block[43], 1);
    EXPECT_EQ(block[47], 4);

    ZtKeyedDictionary copy;
    ASSERT_TRUE(copy.Unpickle(block.data(), uint32_t(block.size())));
    const void* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(copy.Fetch(2, data, length));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(data, "12345", 5), 0);
    EXPECT_EQ(Pickled(copy).size(), block.size());
}

TEST(KeyedDictionary, RefusesBadBlocks)
{
    ZtKeyedDictionary dictionary;
    ASSERT_TRUE(dictionary.Store(1, "value", 5));
    const std::vector<uint8_t> good = Pickled(dictionary);

    // Any flipped byte after the header breaks the checksum.
    for (size_t i = 12; i < good.size(); i++) {
        std::vector<uint8_t> bad = good;
        bad[i] ^= 0x40;
        ZtKeyedDictionary target;
        EXPECT_FALSE(target.Unpickle(bad.data(), uint32_t(bad.size()))) << "byte " << i;
    }
    ZtKeyedDictionary target;
    // One byte short of a header.
    EXPECT_FALSE(target.Unpickle(good.data(), 11));
    std::vector<uint8_t> wrong_magic = good;
    wrong_magic[0] = 'X';
    EXPECT_FALSE(target.Unpickle(wrong_magic.data(), uint32_t(wrong_magic.size())));
    // A size field of 40 on a block of 36 bytes.
    std::vector<uint8_t> short_block = good;
    // The 28-byte block grows with zeros and is sealed again, so only the size check can refuse
    // it.
    short_block.resize(36);
    short_block[7] = 40;
    Reseal(short_block);
    EXPECT_FALSE(target.Unpickle(short_block.data(), uint32_t(short_block.size())));

    // An entry whose length passes the end, correctly sealed, is refused after its predecessors.
    std::vector<uint8_t> two = {'Q', 'D', 'C', 'T', 0, 0, 0, 40, 0, 0, 0, 0,   0, 0, 0, 9, 0, 0, 0, 1,
                                'x', 0,   0,   0,   0, 0, 0, 7,  0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0};
    Reseal(two);
    ZtKeyedDictionary partial;
    // Entry 9 is complete, but entry 7 claims 200 bytes where 8 remain. What was read before the
    // failure stays in the dictionary, so a false result does not mean it is unchanged.
    EXPECT_FALSE(partial.Unpickle(two.data(), uint32_t(two.size())));
    EXPECT_NE(partial.Find(9), nullptr);
    EXPECT_EQ(partial.Find(7), nullptr);
    // A tail too short for an entry head.
    std::vector<uint8_t> tail = {'Q', 'D', 'C', 'T', 0, 0, 0, 16, 0, 0, 0, 0, 1, 2, 3, 4};
    Reseal(tail);
    EXPECT_FALSE(partial.Unpickle(tail.data(), uint32_t(tail.size())));
}

TEST(KeyedDictionary, Adler32)
{
    EXPECT_EQ(ZtKeyedDictionary::Checksum(nullptr, 0), 1u);
    EXPECT_EQ(ZtKeyedDictionary::Checksum("Wikipedia", 9), 0x11E60398u);
    // Long enough to show a missing reduction: without the modulo, the second sum would run far
    // past 32 bits.
    std::vector<uint8_t> ones(100000, 0xFF);
    // Reference value computed by the definition, one byte at a time.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : ones) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(ZtKeyedDictionary::Checksum(ones.data(), uint32_t(ones.size())), b << 16 | a);
}

} // namespace
