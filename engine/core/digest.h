// MD5 (RFC 1321) and SHA-1 (FIPS 180-1) message digests, computed incrementally: start a context,
// feed it bytes any number of times, then finish it for the digest.
#pragma once

#include <cstddef>
#include <cstdint>

// The count of bits fed so far is kept as two 32-bit words, low word first.
struct ZtMd5Context
{
    uint32_t bits[2];
    uint32_t state[4];
    uint8_t buffer[64];
};

struct ZtSha1Context
{
    uint32_t state[5];
    uint32_t bits[2];
    uint8_t buffer[64];
};

void ZtMd5Init(ZtMd5Context& x_context);
void ZtMd5Update(ZtMd5Context& x_context, const void* bytes, size_t length);
// The 16-byte digest; the context must be started again before further use.
void ZtMd5Final(ZtMd5Context& x_context, uint8_t (&r_digest)[16]);
// The digest of what was fed so far, computed on a copy: the context goes on.
void ZtMd5Peek(const ZtMd5Context& context, uint8_t (&r_digest)[16]);
// The digest of `length` bytes in one call.
void ZtMd5Digest(const void* bytes, size_t length, uint8_t (&r_digest)[16]);

void ZtSha1Init(ZtSha1Context& x_context);
void ZtSha1Update(ZtSha1Context& x_context, const void* bytes, size_t length);
void ZtSha1Final(ZtSha1Context& x_context, uint8_t (&r_digest)[20]);
