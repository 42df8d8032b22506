// Writes the seed corpora of the payload fuzz targets: zips as the packer writes them (stored,
// deflated, empty, with a comment, with padding) and patches.
//
//   zt_payload_seed_generator FUZZ_CORPUS_FOLDER

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/packer/zip_writer.h"

namespace {

// Generates small binary files in two subfolders of the given folder: zip archives made by
// ZtZipWrite, and patches put together byte by byte. An output stream creates files but not
// folders, so both subfolders must exist before the run.
void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

void Put(std::vector<uint8_t>& out, uint32_t value)
{
    // The shifts run 24, 16, 8, 0, so the value 4 becomes 00 00 00 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zt_payload_seed_generator FUZZ_CORPUS_FOLDER\n");
        return 2;
    }
    std::string corpus = argv[1];
    std::string zips = corpus + "/payload_archive/";
    std::vector<uint8_t> text = Bytes("The payload's manifest, line after line.\n");
    for (int i = 0; i < 5; ++i)
        text.insert(text.end(), text.begin(), text.end());
    Write(zips + "stored", ZtZipWrite({{"manifest.txt", text, false}}));
    Write(zips + "deflated", ZtZipWrite({{"tree/a.txt", text, true}, {"tree/b.txt", Bytes("b"), true}}));
    Write(zips + "empty", ZtZipWrite({}));
    Write(zips + "empty_entries", ZtZipWrite({{"stored", {}, false}, {"deflated", {}, true}}));
    Write(zips + "comment", ZtZipWrite({{"a", Bytes("abc"), false}}, "a comment after the end record"));
    Write(zips + "padding", ZtZipWrite({{"a", Bytes("abc"), true}}, "", 4));
    // 0120777 is the Unix mode of a symbolic link; the entry's data is the path it points to.
    Write(zips + "link", ZtZipWrite({{"link", Bytes("target"), false, 0120777}}));

    std::string patches = corpus + "/patch_apply/";
    // A patch here is one byte of base size, the base, four big-endian sizes (control words in
    // bytes, difference, extra, output), and then the three parts in that order.
    auto patch = [](uint8_t base_size, const std::string& base, const std::vector<uint32_t>& words,
                    const std::string& difference, const std::string& extra, uint32_t output) {
        std::vector<uint8_t> bytes = {base_size};
        bytes.insert(bytes.end(), base.begin(), base.end());
        // The size is in bytes, so six words are stated as 24.
        Put(bytes, uint32_t(words.size() * 4));
        Put(bytes, uint32_t(difference.size()));
        Put(bytes, uint32_t(extra.size()));
        Put(bytes, output);
        for (uint32_t word : words)
            Put(bytes, word);
        bytes.insert(bytes.end(), difference.begin(), difference.end());
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        return bytes;
    };
    Write(patches + "copy", patch(4, "base", {4, 0, 0}, std::string(4, '\0'), "", 4));
    // The words come in threes. The first numbers, 1 and 1, add up to the 2 difference bytes; the
    // second ones, 2 and 0, to the 2 extra bytes; together they make the output size of 4.
    Write(patches + "extra_and_move", patch(3, "abc", {1, 2, 1, 1, 0, 0}, std::string(2, '\0'), "XY", 4));
    // 0xFFFFFFFE is -2 as a signed 32-bit number, a move back over the 2-byte base.
    Write(patches + "backwards", patch(2, "zz", {0, 0, 0xFFFFFFFE, 3, 0, 0}, "\x01\x02\x03", "", 3));
    Write(patches + "empty", patch(0, "", {}, "", "", 0));
    return 0;
}
