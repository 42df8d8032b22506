// Universally unique identifiers in the layout and text form of RFC 4122: random ones (version 4)
// and name-based ones from the MD5 (version 3) or SHA-1 (version 5) digest of a namespace and a name.
#pragma once

#include <cstddef>
#include <cstdint>

// The multi-byte fields are held in machine order; the 16-byte network form has them big-endian.
struct ZtUuid
{
    uint32_t time_low;
    uint16_t time_mid;
    uint16_t time_high_and_version; // the version in the top 4 bits
    uint8_t clock_seq_high_and_variant;
    uint8_t clock_seq_low;
    uint8_t node[6];
};

// The 36-character lower-case text and a terminating zero.
void ZtUuidFormat(const ZtUuid& uuid, char (&r_text)[37]);
// True for exactly 36 characters with "-" at offsets 8, 13, 18 and 23 and hexadecimal digits (of
// either case) elsewhere.
bool ZtUuidParse(const char* text, ZtUuid& r_uuid);
void ZtUuidToBytes(const ZtUuid& uuid, uint8_t (&r_bytes)[16]);
void ZtUuidFromBytes(const uint8_t (&bytes)[16], ZtUuid& r_uuid);
// Version 4 from the system's cryptographic random source; false with the source's error pending
// when no random data can be had.
bool ZtUuidGenerateRandom(ZtUuid& r_uuid);
// Versions 3 and 5: the digest of the namespace in network form followed by the name's bytes.
void ZtUuidGenerateMd5(const ZtUuid& name_space, const void* name, size_t length, ZtUuid& r_uuid);
void ZtUuidGenerateSha1(const ZtUuid& name_space, const void* name, size_t length, ZtUuid& r_uuid);
// Puts the version into the top 4 bits of time_high_and_version and sets the RFC 4122 variant.
void ZtUuidSetVersion(ZtUuid& x_uuid, uint32_t version);
