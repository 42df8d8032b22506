// UUIDs.

#include "engine/core/uuid.h"

#include <cstdio>
#include <cstring>

#include "engine/core/digest.h"
#include "foundation/include/zt_data.h"
#include "foundation/include/zt_system.h"

// Converts identifiers between a record of fields, 36-character text and 16 big-endian bytes, and
// makes new ones from random data or from a digest of a namespace and a name. The record sits in
// the middle: text and bytes are read into it and written from it. The name-based generators turn
// the namespace into bytes, hash these with the name, and read the digest back as a record.
// Generated identifiers get their version and variant bits last, over whatever the random data or
// digest put there; parsed ones keep the bits they came with.
static_assert(sizeof(ZtUuid) == 16, "a UUID record is its 16 bytes");

void ZtUuidFormat(const ZtUuid& uuid, char (&r_text)[37])
{
    // The field widths and dashes come to 36 characters, which with the terminating zero fill the
    // 37 of the buffer exactly.
    std::snprintf(r_text, sizeof r_text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(uuid.time_low), unsigned(uuid.time_mid),
                  unsigned(uuid.time_high_and_version), unsigned(uuid.clock_seq_high_and_variant),
                  unsigned(uuid.clock_seq_low), unsigned(uuid.node[0]), unsigned(uuid.node[1]),
                  unsigned(uuid.node[2]), unsigned(uuid.node[3]), unsigned(uuid.node[4]),
                  unsigned(uuid.node[5]));
}

namespace {

// The value of one digit, or -1 for a character that is none; ZtUuidParse uses the sign as its
// test.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The hexadecimal number of `digits` characters (already checked to be digits).
uint32_t HexField(const char* text, int digits)
{
    uint32_t value = 0;
    // Each step moves the earlier digits up by four bits: "1f" gives 1, then 16 | 15 = 31. Eight
    // digits fill the 32 bits.
    for (int i = 0; i < digits; i++)
        value = value << 4 | uint32_t(HexValue(text[i]));
    return value;
}

void FromDigest(const uint8_t* digest, uint32_t version, ZtUuid& r_uuid)
{
    uint8_t bytes[16];
    // Only the first 16 bytes count, so the last four of a 20-byte SHA-1 digest are dropped.
    std::memcpy(bytes, digest, 16);
    ZtUuidFromBytes(bytes, r_uuid);
    ZtUuidSetVersion(r_uuid, version);
}

} // namespace

bool ZtUuidParse(const char* text, ZtUuid& r_uuid)
{
    // The length is settled first, so the fixed offsets below stay inside the text.
    if (text == nullptr || std::strlen(text) != 36) return false;
    for (int i = 0; i < 36; i++) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : HexValue(text[i]) < 0) return false;
    }
    ZtUuid uuid;
    uuid.time_low = HexField(text, 8);
    uuid.time_mid = uint16_t(HexField(text + 9, 4));
    uuid.time_high_and_version = uint16_t(HexField(text + 14, 4));
    uuid.clock_seq_high_and_variant = uint8_t(HexField(text + 19, 2));
    uuid.clock_seq_low = uint8_t(HexField(text + 21, 2));
    for (int i = 0; i < 6; i++)
        uuid.node[i] = uint8_t(HexField(text + 24 + 2 * i, 2));
    r_uuid = uuid;
    return true;
}

void ZtUuidToBytes(const ZtUuid& uuid, uint8_t (&r_bytes)[16])
{
    // Shifting takes the bytes by value, so 0x01020304 gives 01 02 03 04 on a machine of either
    // byte order.
    r_bytes[0] = uint8_t(uuid.time_low >> 24);
    r_bytes[1] = uint8_t(uuid.time_low >> 16);
    r_bytes[2] = uint8_t(uuid.time_low >> 8);
    r_bytes[3] = uint8_t(uuid.time_low);
    r_bytes[4] = uint8_t(uuid.time_mid >> 8);
    r_bytes[5] = uint8_t(uuid.time_mid);
    r_bytes[6] = uint8_t(uuid.time_high_and_version >> 8);
    r_bytes[7] = uint8_t(uuid.time_high_and_version);
    r_bytes[8] = uuid.clock_seq_high_and_variant;
    r_bytes[9] = uuid.clock_seq_low;
    std::memcpy(r_bytes + 10, uuid.node, 6);
}

void ZtUuidFromBytes(const uint8_t (&bytes)[16], ZtUuid& r_uuid)
{
    // Widening to unsigned comes before the shift; a plain byte would become an int, and 0x80
    // shifted by 24 would run into its sign bit.
    r_uuid.time_low =
        uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    r_uuid.time_mid = uint16_t(bytes[4] << 8 | bytes[5]);
    r_uuid.time_high_and_version = uint16_t(bytes[6] << 8 | bytes[7]);
    r_uuid.clock_seq_high_and_variant = bytes[8];
    r_uuid.clock_seq_low = bytes[9];
    std::memcpy(r_uuid.node, bytes + 10, 6);
}

bool ZtUuidGenerateRandom(ZtUuid& r_uuid)
{
    ZtDataRef random;
    if (!ZtSRandomData(sizeof(ZtUuid), random)) return false;
    // The bytes go over the record as they come, the multi-byte fields taking them in machine order.
    ZtUuid uuid;
    std::memcpy(&uuid, ZtDataGetBytePtr(random), sizeof uuid);
    ZtValueRelease(random);
    ZtUuidSetVersion(uuid, 4);
    r_uuid = uuid;
    return true;
}

void ZtUuidGenerateMd5(const ZtUuid& name_space, const void* name, size_t length, ZtUuid& r_uuid)
{
    uint8_t bytes[16];
    // Hashing the network form, not the record, gives one name the same identifier on machines of
    // either byte order.
    ZtUuidToBytes(name_space, bytes);
    ZtMd5Context context;
    ZtMd5Init(context);
    ZtMd5Update(context, bytes, sizeof bytes);
    ZtMd5Update(context, name, length);
    uint8_t digest[16];
    ZtMd5Final(context, digest);
    FromDigest(digest, 3, r_uuid);
}

void ZtUuidGenerateSha1(const ZtUuid& name_space, const void* name, size_t length, ZtUuid& r_uuid)
{
    uint8_t bytes[16];
    ZtUuidToBytes(name_space, bytes);
    ZtSha1Context context;
    ZtSha1Init(context);
    ZtSha1Update(context, bytes, sizeof bytes);
    ZtSha1Update(context, name, length);
    uint8_t digest[20];
    ZtSha1Final(context, digest);
    FromDigest(digest, 5, r_uuid);
}

void ZtUuidSetVersion(ZtUuid& x_uuid, uint32_t version)
{
    // With version 4, 0xABCD becomes 0x4BCD; the line below turns 0xFF into 0xBF, keeping the low
    // six bits.
    x_uuid.time_high_and_version = uint16_t((version << 12) | (x_uuid.time_high_and_version & 0x0FFF));
    x_uuid.clock_seq_high_and_variant = uint8_t((x_uuid.clock_seq_high_and_variant & 0x3F) | 0x80);
}
