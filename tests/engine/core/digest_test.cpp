// MD5 and SHA-1 against the RFC 1321 and FIPS 180 test vectors, fed whole and in pieces.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/digest.h"

namespace {

// Taking the array by reference keeps its size, so the same function serves the 16 bytes of MD5
// and the 20 of SHA-1. The high half of each byte comes first, as in the published digests.
template <size_t N> std::string Hex(const uint8_t (&digest)[N])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Feeds the text in steps of the given size, which must not be 0 or the loop would never advance.
// The last step is cut to what is left: 80 characters in pieces of 63 go in as 63 and 17. Empty
// text makes no update call at all, so the digest comes from the initial state alone.
std::string Md5(const std::string& text, size_t piece)
{
    ZtMd5Context context;
    ZtMd5Init(context);
    for (size_t at = 0; at < text.size(); at += piece)
        ZtMd5Update(context, text.data() + at, std::min(piece, text.size() - at));
    uint8_t digest[16];
    ZtMd5Final(context, digest);
    return Hex(digest);
}

std::string Sha1(const std::string& text, size_t piece)
{
    ZtSha1Context context;
    ZtSha1Init(context);
    for (size_t at = 0; at < text.size(); at += piece)
        ZtSha1Update(context, text.data() + at, std::min(piece, text.size() - at));
    // A SHA-1 digest is 20 bytes, four more than MD5; otherwise this follows the same steps as the
    // function above.
    uint8_t digest[20];
    ZtSha1Final(context, digest);
    return Hex(digest);
}

struct Vector
{
    std::string text;
    const char* md5;
    const char* sha1;
};

TEST(Digest, TestVectors)
{
    // Eighty digits are longer than one 64-byte block, so this vector also covers input that
    // spills into a second block.
    const std::string digits =
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b",
         "32d10c7b8cf96570ca04ce37f2a19d84240d3a89"},
        {digits, "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
         "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Vector& v : vectors)
        for (size_t piece : {size_t(1000000), size_t(1), size_t(63), size_t(65)}) {
            // Both digests work on 64-byte blocks, so pieces of 63 and 65 keep ending at different
            // places within a block. The million-character text is not fed one byte at a time,
            // which would take a million update calls for each digest.
            if (v.text.size() > 1000 && piece == 1) continue;
            EXPECT_EQ(Md5(v.text, piece), v.md5) << v.text.substr(0, 20) << " in pieces of " << piece;
            EXPECT_EQ(Sha1(v.text, piece), v.sha1) << v.text.substr(0, 20) << " in pieces of " << piece;
        }
}

} // namespace

namespace {

// A peek in the middle leaves the context going on: the final digest is that of the whole input,
// and the peek that of the part fed before it.
TEST(Digest, PeekDoesNotDisturbTheRunningDigest)
{
    const std::string text = "The quick brown fox jumps over the lazy dog, again and again and again.";
    // The text has 71 characters, so the splits peek at no input, at a single byte, just before a
    // full block, exactly at one and at the end. After the last split the second update adds zero
    // bytes.
    for (size_t split : {size_t(0), size_t(1), size_t(63), size_t(64), text.size()}) {
        ZtMd5Context context;
        ZtMd5Init(context);
        ZtMd5Update(context, text.data(), split);
        uint8_t peeked[16];
        // The peek must finish a digest without changing the context, because the next update goes
        // on from it.
        ZtMd5Peek(context, peeked);
        ZtMd5Update(context, text.data() + split, text.size() - split);
        uint8_t whole[16];
        ZtMd5Final(context, whole);
        // A piece size of 1000 is longer than the text, so the reference digest is fed in one
        // step. It covers only the part before the split.
        EXPECT_EQ(Hex(peeked), Md5(text.substr(0, split), 1000)) << split;
        EXPECT_EQ(Hex(whole), Md5(text, 1000)) << split;
        uint8_t once[16];
        ZtMd5Digest(text.data(), text.size(), once);
        EXPECT_EQ(Hex(once), Hex(whole));
    }
}

} // namespace
