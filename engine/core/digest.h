// MD5 (RFC 1321) and SHA-1 (FIPS 180-1) message digests, computed incrementally: start a context,
// feed it bytes any number of times, then finish it for the digest.
#pragma once

#include <cstddef>
#include <cstdint>

struct ZtMd5Context
{
    uint32_t state[4];
    uint64_t length; // bytes fed so far
    uint8_t buffer[64];
};

struct ZtSha1Context
{
    uint32_t state[5];
    uint64_t length;
    uint8_t buffer[64];
};

void ZtMd5Init(ZtMd5Context& x_context);
void ZtMd5Update(ZtMd5Context& x_context, const void* bytes, size_t length);
// The 16-byte digest; the context must be started again before further use.
void ZtMd5Final(ZtMd5Context& x_context, uint8_t (&r_digest)[16]);

void ZtSha1Init(ZtSha1Context& x_context);
void ZtSha1Update(ZtSha1Context& x_context, const void* bytes, size_t length);
void ZtSha1Final(ZtSha1Context& x_context, uint8_t (&r_digest)[20]);
