// Capsule writing.

#include "tools/packer/capsule_writer.h"

#include <cstring>
#include <zlib.h>

#include "engine/core/digest.h"

namespace {

// Builds the bytes of a capsule in stages: a list of section specs is laid out as plain bytes,
// these are deflated and zero-padded, and the result is put behind a size word. The order of the
// specs matters, because a computed digest covers what has been laid out before it. Header words
// inside the plain capsule are big-endian, while the word in front of the compressed capsule is
// little-endian.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t word)
{
    out.push_back(uint8_t(word >> 24));
    out.push_back(uint8_t(word >> 16));
    out.push_back(uint8_t(word >> 8));
    out.push_back(uint8_t(word));
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t word)
{
    out.push_back(uint8_t(word));
    out.push_back(uint8_t(word >> 8));
    out.push_back(uint8_t(word >> 16));
    out.push_back(uint8_t(word >> 24));
}

} // namespace

std::vector<uint8_t> ZtCapsuleWritePlain(const std::vector<ZtCapsuleSectionSpec>& sections)
{
    std::vector<uint8_t> out;
    for (const ZtCapsuleSectionSpec& section : sections) {
        std::vector<uint8_t> data = section.data;
        // The digest must be taken before this section's header is appended, since it covers `out`
        // as it stands, padding of the earlier sections included. The result replaces any data the
        // spec carried.
        if (section.computed_digest) {
            uint8_t digest[16];
            ZtMd5Digest(out.data(), out.size(), digest);
            data.assign(digest, digest + 16);
        }
        // A stated length changes only the header; the data is still written in full.
        uint64_t length = section.stated_length >= 0 ? uint64_t(section.stated_length) : data.size();
        // The first word has room for 7 bits of type and 24 bits of length; its bit 31 says that a
        // second word with the higher bits follows.
        bool extended = section.extended || section.type > 0x7F || length > 0xFFFFFF;
        uint32_t header = (section.type & 0x7F) << 24 | uint32_t(length & 0xFFFFFF);
        if (extended) {
            PutBigEndian(out, header | 0x80000000u);
            // Type 0x85 with length 0x01000002 gives 0x85000002 and then 0x00000101.
            PutBigEndian(out, (section.type >> 7) << 8 | uint32_t(length >> 24 & 0xFF));
        } else {
            PutBigEndian(out, header);
        }
        out.insert(out.end(), data.begin(), data.end());
        // Padding is not counted in the header's length: 5 bytes of data are followed by 3 zeros.
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> ZtCapsuleCompress(const std::vector<uint8_t>& plain, size_t padding)
{
    z_stream stream = {};
    // Negative window bits select raw deflate, without the zlib header and checksum.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // The bound leaves room for the whole stream, so one deflate call with Z_FINISH completes it.
    std::vector<uint8_t> out(deflateBound(&stream, uLong(plain.size())) + 16);
    stream.next_in = const_cast<uint8_t*>(plain.data());
    stream.avail_in = uInt(plain.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // The reader never hands the last 4 bytes to inflate: they must follow the stream.
    out.insert(out.end(), padding < 4 ? 4 : padding, 0);
    // A 10-byte stream with a padding of 4 makes 14 bytes and is filled up to 16.
    while (out.size() % 4 != 0)
        out.push_back(0);
    return out;
}

std::vector<uint8_t> ZtCapsuleWriteSection(const std::vector<uint8_t>& compressed)
{
    std::vector<uint8_t> out(4 + compressed.size());
    // The size counts its own 4 bytes: a 20-byte capsule gives 24, stored as 18 00 00 00.
    uint32_t word = uint32_t(compressed.size() + 4);
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = uint8_t(word >> (8 * i));
    if (!compressed.empty()) std::memcpy(out.data() + 4, compressed.data(), compressed.size());
    return out;
}

std::vector<uint8_t> ZtCapsuleWriteDatSection()
{
    std::vector<uint8_t> out;
    PutLittleEndian(out, 0x80000000u | 0x20u);
    return out;
}

std::vector<ZtCapsuleSectionSpec> ZtCapsuleProjectSections(const std::vector<uint8_t>& main_stack,
                                                           const std::vector<std::vector<uint8_t>>& auxiliary,
                                                           const std::string& startup_script)
{
    std::vector<ZtCapsuleSectionSpec> sections;
    sections.push_back({1, std::vector<uint8_t>(8, 0)});
    sections.push_back({3, main_stack});
    for (const std::vector<uint8_t>& stack : auxiliary)
        sections.push_back({6, stack});
    if (!startup_script.empty())
        sections.push_back({8, std::vector<uint8_t>(startup_script.begin(), startup_script.end())});
    ZtCapsuleSectionSpec digest = {2, {}};
    digest.computed_digest = true;
    // The digest goes in after the scripts and stacks so that it covers them; the closing section
    // of type 0 lies outside it.
    sections.push_back(digest);
    sections.push_back({0, {}});
    return sections;
}
