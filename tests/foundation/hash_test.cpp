// Hashes of integers, sizes, pointers, doubles and byte runs.

#include <cstring>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"

namespace {

struct BytesCase
{
    const char* bytes;
    ZtHashCode hash;
};

// Known ELF hashes; the long run exercises the folding of the top nibble.
const BytesCase kBytesCases[] = {
    {"", 0}, {"A", 0x41}, {"abc", 0x6783}, {"hello world", 0x114AC14}, {"abcdefghijklmnop", 0xBB9A310},
};

TEST(Hash, BytesIsTheElfHash)
{
    for (const BytesCase& c : kBytesCases)
        EXPECT_EQ(ZtHashBytes(c.bytes, std::strlen(c.bytes)), c.hash) << c.bytes;
}

TEST(Hash, BytesStreamMixesOnlyWholeGroupsOfFour)
{
    const char* bytes = "abcdefghijklmnop";
    const ZtHashCode start = 0x1234567;
    EXPECT_EQ(ZtHashBytesStream(start, bytes, 0), start);
    EXPECT_EQ(ZtHashBytesStream(start, bytes, 3), start);
    EXPECT_EQ(ZtHashBytesStream(start, bytes, 6), ZtHashBytesStream(start, bytes, 4));
    EXPECT_NE(ZtHashBytesStream(start, bytes, 4), start);
    // From 0 over whole groups it is the plain ELF hash.
    EXPECT_EQ(ZtHashBytesStream(0, bytes, 16), ZtHashBytes(bytes, 16));
}

TEST(Hash, IntegersHashTheirMagnitude)
{
    EXPECT_EQ(ZtHashUInteger(0), 0u);
    EXPECT_EQ(ZtHashUInteger(1), 0x9E3779B1u);
    EXPECT_EQ(ZtHashInteger(5), ZtHashInteger(-5));
    EXPECT_EQ(ZtHashInteger(5), ZtHashUInteger(5));
    EXPECT_EQ(ZtHashInteger(INT32_MIN), ZtHashUInteger(0x80000000u));
    EXPECT_EQ(ZtHashSize(-7), ZtHashUSize(7));
    EXPECT_EQ(ZtHashUSize(size_t(1) << 32), 0u);
    EXPECT_EQ(ZtHashPointer(reinterpret_cast<void*>(uintptr_t(3))), 3u * 0x9E3779B1u);
}

struct DoubleCase
{
    double value;
    int32_t integer;
};

// Integral doubles hash as the integer of the same value.
const DoubleCase kIntegralDoubles[] = {
    {0.0, 0}, {2.0, 2}, {-2.0, 2}, {1e9, 1000000000}, {-2147483647.0, 2147483647}};

TEST(Hash, IntegralDoublesHashAsIntegers)
{
    for (const DoubleCase& c : kIntegralDoubles)
        EXPECT_EQ(ZtHashDouble(c.value), ZtHashInteger(c.integer)) << c.value;
}

TEST(Hash, FractionalDoublesDifferFromTheirNeighbours)
{
    EXPECT_NE(ZtHashDouble(2.5), ZtHashInteger(2));
    EXPECT_NE(ZtHashDouble(2.5), ZtHashInteger(3));
    EXPECT_EQ(ZtHashDouble(2.5), ZtHashDouble(-2.5));
    EXPECT_NE(ZtHashDouble(2.25), ZtHashDouble(2.5));
}

TEST(Hash, NonFiniteDoublesHashWithoutFault)
{
    // Only determinism matters here; the conversions must stay defined under the sanitizers.
    EXPECT_EQ(ZtHashDouble(__builtin_inf()), ZtHashDouble(-__builtin_inf()));
    EXPECT_EQ(ZtHashDouble(__builtin_nan("")), ZtHashDouble(__builtin_nan("")));
}

} // namespace
