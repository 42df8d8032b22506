// MD5 and SHA-1.

#include "engine/core/digest.h"

#include <cstring>

namespace {

// Computes MD5 and SHA-1 digests over input that may arrive in pieces of any size. Both algorithms
// share the buffering and padding templates, which take the compression function as a parameter
// and rely on both contexts having bits, state and buffer members. The fill level of the buffer is
// not stored but worked out from the bit count, so the two must change together. A context goes
// through init, any number of updates, then final, which pads through the same feeding path and so
// uses the context up.
uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

uint64_t BitCount(const uint32_t (&bits)[2])
{
    return uint64_t(bits[1]) << 32 | bits[0];
}

// Feeds bytes through a 64-byte block buffer, calling `compress` on each full block; whole blocks
// of the input are compressed where they lie, without a copy.
template <typename Context, typename Compress>
void Feed(Context& x_context, const void* a_bytes, size_t length, Compress compress)
{
    // Nothing reaches memcpy for an empty feed, whatever the pointer. Pad also relies on this when
    // it needs no zeros.
    if (length == 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(a_bytes);
    uint64_t bits = BitCount(x_context.bits);
    // Bytes left in the buffer by earlier calls, 0 to 63: a full block is compressed at once and
    // never waits.
    size_t used = size_t((bits / 8) % 64);
    // The count wraps at 2^64 bits as both standards define it.
    bits += uint64_t(length) * 8;
    x_context.bits[0] = uint32_t(bits);
    x_context.bits[1] = uint32_t(bits >> 32);
    // Tops up a partly filled block first, since its bytes precede the new ones. With 60 bytes
    // waiting and 70 fed, 4 complete the block, 64 are compressed straight from the input and the
    // last 2 go to the start of the buffer.
    if (used != 0) {
        size_t take = 64 - used < length ? 64 - used : length;
        std::memcpy(x_context.buffer + used, bytes, take);
        used += take;
        bytes += take;
        length -= take;
        if (used < 64) return;
        compress(x_context.state, x_context.buffer);
    }
    for (; length >= 64; bytes += 64, length -= 64)
        compress(x_context.state, bytes);
    if (length > 0) std::memcpy(x_context.buffer, bytes, length);
}

// Appends the padding: a one bit, zeros, then the bit length in the last 8 bytes.
template <typename Context, typename Compress>
void Pad(Context& x_context, bool big_endian_length, Compress compress)
{
    // Taken before any padding is fed, because Feed counts the padding too and the trailing length
    // must cover the message alone.
    uint64_t bits = BitCount(x_context.bits);
    static const uint8_t kOne = 0x80;
    static const uint8_t kZeros[64] = {};
    Feed(x_context, &kOne, 1, compress);
    size_t used = size_t((BitCount(x_context.bits) / 8) % 64);
    // Fills up to byte 56, leaving 8 for the length. A 3-byte message has 4 bytes used after the
    // 0x80 and gets 52 zeros; a 60-byte one has 61 used, leaving too little room, and gets 59
    // zeros that run into a second block.
    Feed(x_context, kZeros, used <= 56 ? 56 - used : 120 - used, compress);
    uint8_t length[8];
    for (int i = 0; i < 8; i++)
        length[i] = uint8_t(big_endian_length ? bits >> (56 - 8 * i) : bits >> (8 * i));
    Feed(x_context, length, 8, compress);
}

void Md5Compress(uint32_t (&state)[4], const uint8_t* block)
{
    static const uint32_t kSines[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
    };
    static const int kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t words[16];
    // MD5 words are low byte first whatever the host's byte order. Building them from single bytes
    // also lets the block lie unaligned in the caller's input.
    for (int i = 0; i < 16; i++)
        words[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 |
                   uint32_t(block[4 * i + 2]) << 16 | uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; i++) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round uses all 16 words once in its own order: this one starts 1, 6, 11, the
            // next 5, 8, 11 and the last 0, 7, 14.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t next = d;
        d = c;
        c = b;
        // Needs the old a and b, so a is replaced only afterwards, with the d saved above.
        b = b + RotateLeft(a + f + kSines[i] + words[g], kShifts[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Sha1Compress(uint32_t (&state)[5], const uint8_t* block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; i++)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | block[4 * i + 3];
    for (int i = 16; i < 80; i++)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    // Four rounds of twenty steps, each with its own function and constant.
    auto step = [&](uint32_t f, uint32_t k, uint32_t word) {
        // f was computed by the caller from b, c and d as they stood before this step changes
        // them.
        uint32_t next = RotateLeft(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    };
    for (int i = 0; i < 20; i++)
        step((b & c) | (~b & d), 0x5A827999, w[i]);
    for (int i = 20; i < 40; i++)
        step(b ^ c ^ d, 0x6ED9EBA1, w[i]);
    for (int i = 40; i < 60; i++)
        step((b & c) | (b & d) | (c & d), 0x8F1BBCDC, w[i]);
    for (int i = 60; i < 80; i++)
        step(b ^ c ^ d, 0xCA62C1D6, w[i]);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

} // namespace

void ZtMd5Init(ZtMd5Context& x_context)
{
    x_context = ZtMd5Context{{0, 0}, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, {}};
}

void ZtMd5Update(ZtMd5Context& x_context, const void* bytes, size_t length)
{
    Feed(x_context, bytes, length, Md5Compress);
}

void ZtMd5Final(ZtMd5Context& x_context, uint8_t (&r_digest)[16])
{
    Pad(x_context, false, Md5Compress);
    // State words go out low byte first: digest byte 5 is bits 8 to 15 of state[1].
    for (int i = 0; i < 16; i++)
        r_digest[i] = uint8_t(x_context.state[i / 4] >> (8 * (i % 4)));
}

void ZtMd5Peek(const ZtMd5Context& context, uint8_t (&r_digest)[16])
{
    ZtMd5Context copy = context;
    ZtMd5Final(copy, r_digest);
}

void ZtMd5Digest(const void* bytes, size_t length, uint8_t (&r_digest)[16])
{
    ZtMd5Context context;
    ZtMd5Init(context);
    ZtMd5Update(context, bytes, length);
    ZtMd5Final(context, r_digest);
}

void ZtSha1Init(ZtSha1Context& x_context)
{
    x_context = ZtSha1Context{{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}, {0, 0}, {}};
}

void ZtSha1Update(ZtSha1Context& x_context, const void* bytes, size_t length)
{
    Feed(x_context, bytes, length, Sha1Compress);
}

void ZtSha1Final(ZtSha1Context& x_context, uint8_t (&r_digest)[20])
{
    Pad(x_context, true, Sha1Compress);
    // High byte first, the reverse of MD5: digest byte 5 is bits 16 to 23 of state[1].
    for (int i = 0; i < 20; i++)
        r_digest[i] = uint8_t(x_context.state[i / 4] >> (24 - 8 * (i % 4)));
}
