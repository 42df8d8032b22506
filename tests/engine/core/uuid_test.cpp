// UUIDs: text form, network form, random and name-based generation.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/uuid.h"

namespace {

// Checks UUID handling by moving values between text, bytes and the struct and comparing them with
// fixed expectations. The text helpers carry most tests, so a fault in parsing or formatting also
// shows in the generation tests.
std::string Format(const ZtUuid& uuid)
{
    char text[37];
    ZtUuidFormat(uuid, text);
    return text;
}

ZtUuid Parse(const char* text)
{
    // Zeroing gives the caller a defined value even when parsing fails, because EXPECT_TRUE does
    // not stop the function.
    ZtUuid uuid{};
    EXPECT_TRUE(ZtUuidParse(text, uuid)) << text;
    return uuid;
}

TEST(Uuid, NameBasedVersionsMatchTheReferenceConstruction)
{
    const ZtUuid dns = Parse("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    ZtUuid uuid;
    // The length leaves out the terminator. The first digit of the third group is the version: 3
    // for MD5 and 5 for SHA-1.
    ZtUuidGenerateMd5(dns, "python.org", 10, uuid);
    EXPECT_EQ(Format(uuid), "6fa459ea-ee8a-3ca4-894e-db77e160355e");
    ZtUuidGenerateSha1(dns, "python.org", 10, uuid);
    EXPECT_EQ(Format(uuid), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    ZtUuidGenerateMd5(dns, "www.example.com", 15, uuid);
    EXPECT_EQ(Format(uuid), "5df41881-3aed-3515-88a7-2f4a814cf09e");
}

TEST(Uuid, ParseAndFormat)
{
    // Upper-case digits are accepted, but output is always lower case.
    EXPECT_EQ(Format(Parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    const char* const bad[] = {
        "6ba7b810-9dad-11d1-80b4-00c04fd430c",   // 35 characters
        "6ba7b810-9dad-11d1-80b4-00c04fd430c80", // 37
        "6ba7b8109-dad-11d1-80b4-00c04fd430c8",  // a dash elsewhere
        "6ba7b810-9dad-11d1-80b4-00c04fd430cg",  "",
    };
    for (const char* text : bad) {
        ZtUuid uuid;
        EXPECT_FALSE(ZtUuidParse(text, uuid)) << text;
    }
    ZtUuid uuid;
    EXPECT_FALSE(ZtUuidParse(nullptr, uuid));
}

TEST(Uuid, NetworkFormIsBigEndian)
{
    // Byte i is 0x11 * i, so any swapped pair shows. Copying a little-endian 32-bit first group
    // unchanged would start with 0x33.
    const ZtUuid uuid = Parse("00112233-4455-6677-8899-aabbccddeeff");
    uint8_t bytes[16];
    ZtUuidToBytes(uuid, bytes);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(bytes[i], 0x11 * i);
    ZtUuid back;
    ZtUuidFromBytes(bytes, back);
    EXPECT_EQ(std::memcmp(&back, &uuid, sizeof uuid), 0);
}

TEST(Uuid, RandomVersionAndVariant)
{
    // Starting from zero makes the first round also reject an all-zero result.
    ZtUuid previous{};
    for (int i = 0; i < 64; i++) {
        ZtUuid uuid;
        ASSERT_TRUE(ZtUuidGenerateRandom(uuid));
        std::string text = Format(uuid);
        // Index 14 opens the third group and holds the version. Index 19 opens the fourth, whose
        // top two bits are 10, leaving only 8, 9, a or b.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_NE(std::memcmp(&uuid, &previous, sizeof uuid), 0);
        previous = uuid;
    }
}

} // namespace
