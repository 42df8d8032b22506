// Folding CRC-32. The message's remainder is kept in four 128-bit lanes; each lane is carried 512
// bits forward by multiplying its halves with x^(512+32) and x^(512-32) modulo the polynomial
// (bit-reflected, as zip's CRC is), and the lanes are folded into one, whose 16 bytes and the
// short tail zlib finishes.

#include "installer/payload_crc.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// x^k modulo the CRC-32 polynomial, bit-reflected and shifted for the reflected multiplication.
uint64_t FoldConstant(unsigned k)
{
    uint64_t remainder = 1;
    for (unsigned i = 0; i < k; ++i) {
        remainder <<= 1;
        if ((remainder & 0x100000000ull) != 0) remainder ^= 0x104C11DB7ull;
    }
    uint64_t reflected = 0;
    for (int i = 0; i < 32; ++i)
        if ((remainder & (1ull << i)) != 0) reflected |= 1ull << (31 - i);
    return reflected << 1;
}

#if defined(__x86_64__)

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i constants, __m128i next)
{
    __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t FoldedCrc32(uint32_t crc, const uint8_t* bytes,
                                                              size_t count)
{
    static const __m128i k512 = _mm_set_epi64x(int64_t(FoldConstant(480)), int64_t(FoldConstant(544)));
    static const __m128i k128 = _mm_set_epi64x(int64_t(FoldConstant(96)), int64_t(FoldConstant(160)));
    auto load = [bytes](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)); };
    // The running CRC enters as the inverted first 32 bits of the message.
    __m128i lane0 = _mm_xor_si128(load(0), _mm_cvtsi32_si128(int(~crc)));
    __m128i lane1 = load(16), lane2 = load(32), lane3 = load(48);
    size_t at = 64;
    for (; at + 64 <= count; at += 64) {
        lane0 = Fold(lane0, k512, load(at));
        lane1 = Fold(lane1, k512, load(at + 16));
        lane2 = Fold(lane2, k512, load(at + 32));
        lane3 = Fold(lane3, k512, load(at + 48));
    }
    lane1 = Fold(lane0, k128, lane1);
    lane2 = Fold(lane1, k128, lane2);
    lane3 = Fold(lane2, k128, lane3);
    for (; at + 16 <= count; at += 16)
        lane3 = Fold(lane3, k128, load(at));
    alignas(16) uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), lane3);
    // The folded block stands for everything before it, without the running CRC's inversion.
    uint32_t folded = uint32_t(crc32_z(0xFFFFFFFFu, last, 16));
    return uint32_t(crc32_z(folded, bytes + at, count - at));
}

#endif

} // namespace

uint32_t ZtPayloadCrc32(uint32_t crc, const uint8_t* bytes, size_t count)
{
#if defined(__x86_64__)
    static const bool kFolds = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    if (kFolds && count >= 64) return FoldedCrc32(crc, bytes, count);
#endif
    return uint32_t(crc32_z(crc, bytes, count));
}
