// Hash functions of integers, sizes, pointers, doubles and byte runs.

#include <cmath>

#include "foundation/include/zt_hash.h"

namespace {

constexpr uint32_t kGoldenRatio = 0x9E3779B1u;

inline uint32_t ElfStep(uint32_t hash, uint8_t byte)
{
    hash = (hash << 4) + byte;
    uint32_t high = hash & 0xF0000000u;
    if (high != 0) hash ^= high >> 24;
    return hash & ~high;
}

} // namespace

ZtHashCode ZtHashUInteger(uint32_t x)
{
    return x * kGoldenRatio;
}

ZtHashCode ZtHashUSize(size_t x)
{
    return static_cast<uint32_t>(x * kGoldenRatio);
}

ZtHashCode ZtHashPointer(const void* x)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(x) * kGoldenRatio);
}

ZtHashCode ZtHashInteger(int32_t x)
{
    // The absolute value taken in 32 bits: the most negative integer stays as it is.
    uint32_t bits = static_cast<uint32_t>(x);
    return (x < 0 ? 0u - bits : bits) * kGoldenRatio;
}

ZtHashCode ZtHashSize(ptrdiff_t x)
{
    size_t bits = static_cast<size_t>(x);
    return static_cast<uint32_t>((x < 0 ? size_t(0) - bits : bits) * kGoldenRatio);
}

ZtHashCode ZtHashDouble(double x)
{
    double magnitude = std::fabs(x);
    double rounded = std::floor(magnitude + 0.5);
    double integral_part = std::fmod(rounded, 4294967295.0);
    double fraction = (magnitude - rounded) * 4294967295.0;
    // Both are below 2^32 in magnitude (or not a number, which has no defined conversion and hashes
    // as 0), so the 64-bit conversions are exact truncations.
    uint32_t i =
        std::isfinite(integral_part) ? static_cast<uint32_t>(static_cast<int64_t>(integral_part)) : 0;
    uint32_t f = std::isfinite(fraction) ? static_cast<uint32_t>(static_cast<int64_t>(fraction)) : 0;
    return f + i * kGoldenRatio;
}

ZtHashCode ZtHashBytes(const void* bytes, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t hash = 0;
    for (size_t i = 0; i < count; ++i)
        hash = ElfStep(hash, p[i]);
    return hash;
}

ZtHashCode ZtHashBytesStream(ZtHashCode hash, const void* bytes, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t whole = count & ~size_t(3);
    for (size_t i = 0; i < whole; ++i)
        hash = ElfStep(hash, p[i]);
    return hash;
}
