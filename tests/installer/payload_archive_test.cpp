// The payload archive over zips made with the packer's zip writer: the end record search (padding,
// comments, the 48-byte rule), caseless names, stored and deflated delivery, checksums, empty
// entries, damaged records and streams, unsafe names and links, and failing allocations.

#include "installer/payload_archive.h"
#include "installer/payload_crc.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/support/alloc_failure.h"
#include "tools/packer/zip_writer.h"

namespace {

// Writes small zips in memory, opens them through the payload archive and records every block the
// extraction callback receives. Sound archives are listed, described and extracted; damaged ones
// come from patching single fields of a sound zip, at offsets counted from its directory or its
// local header. Two tables separate the damage that must stop opening from the damage that shows
// only when an entry is extracted. The checksum is compared with zlib's own at the end.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The first term repeats every 256 bytes, so the data deflates well. The second changes every 512
// bytes, so adjacent blocks of 65536 differ and swapping them would show.
std::vector<uint8_t> Repeated(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i * 7) ^ (i >> 9));
    return bytes;
}

// Keeps the zip's bytes together with the handle opened over them. The destructor closes the
// handle before the members are destroyed, so the bytes outlive the archive; it also runs when
// Open failed or was not called.
struct Archive
{
    explicit Archive(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}
    ~Archive() { ZtPayloadArchiveClose(archive); }
    bool Open() { return ZtPayloadArchiveOpen(data.data(), data.size(), archive); }
    std::vector<uint8_t> data;
    ZtPayloadArchive* archive = nullptr;
};

ZtStringRef Name(const char* text)
{
    return ZtSTR(text);
}

// What one extraction delivered: counts and offsets gain an element per call, so their size is the
// number of calls, while total keeps the last value passed.
struct Delivery
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> counts;
    std::vector<uint32_t> offsets;
    uint32_t total = 0;
    // Makes Collect answer false, which asks the extraction to stop.
    bool refuse = false;
};

// Records the block before answering, so a refused delivery is counted as well.
bool Collect(void* context, const uint8_t* bytes, uint32_t count, uint32_t offset, uint32_t total)
{
    auto* delivery = static_cast<Delivery*>(context);
    delivery->bytes.insert(delivery->bytes.end(), bytes, bytes + count);
    delivery->counts.push_back(count);
    delivery->offsets.push_back(offset);
    delivery->total = total;
    return !delivery->refuse;
}

bool CollectName(void* context, ZtStringRef name)
{
    char* text = nullptr;
    ZtStringConvertToCString(name, text);
    static_cast<std::vector<std::string>*>(context)->push_back(text);
    // The converted text belongs to this function; the vector already holds its own std::string
    // copy.
    ZtMemoryDeallocate(text);
    return true;
}

TEST(PayloadArchive, ListsDescribesAndExtractsStoredAndDeflatedEntries)
{
    std::vector<uint8_t> big = Repeated(200000);
    // The flag after each entry's bytes asks for deflate, so both ways of delivery are met with
    // and without content.
    Archive zip(ZtZipWrite({{"Manifest.txt", Bytes("hello"), false},
                            {"tree/big.bin", big, true},
                            {"empty-stored", {}, false},
                            {"empty-deflated", {}, true}}));
    ASSERT_TRUE(zip.Open());
    std::vector<std::string> names;
    EXPECT_TRUE(ZtPayloadArchiveForEachName(zip.archive, CollectName, &names));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Manifest.txt", "tree/big.bin", "empty-stored", "empty-deflated"}));

    ZtPayloadDescription description;
    ASSERT_TRUE(ZtPayloadArchiveDescribe(zip.archive, Name("TREE/BIG.BIN"), description));
    EXPECT_EQ(description.uncompressed_size, 200000u);
    // Shows that the entry really was deflated, without which the block checks below would not
    // test inflating.
    EXPECT_LT(description.compressed_size, 200000u);
    EXPECT_FALSE(ZtPayloadArchiveDescribe(zip.archive, Name("missing"), description));

    Delivery stored;
    ASSERT_TRUE(ZtPayloadArchiveExtract(zip.archive, Name("manifest.TXT"), Collect, &stored));
    EXPECT_EQ(stored.bytes, Bytes("hello"));
    EXPECT_EQ(stored.counts, std::vector<uint32_t>{5});

    // Deflated entries come in blocks of 65536 bytes, each with its offset in the entry.
    Delivery deflated;
    ASSERT_TRUE(ZtPayloadArchiveExtract(zip.archive, Name("tree/big.bin"), Collect, &deflated));
    EXPECT_EQ(deflated.bytes, big);
    // The last block is what remains: 200000 - 196608 = 3392 bytes.
    EXPECT_EQ(deflated.counts, (std::vector<uint32_t>{65536, 65536, 65536, 200000 - 3 * 65536}));
    EXPECT_EQ(deflated.offsets, (std::vector<uint32_t>{0, 65536, 131072, 196608}));
    EXPECT_EQ(deflated.total, 200000u);

    // An empty stored entry is one delivery of nothing; an empty deflated one none at all.
    Delivery empty_stored, empty_deflated;
    EXPECT_TRUE(ZtPayloadArchiveExtract(zip.archive, Name("empty-stored"), Collect, &empty_stored));
    EXPECT_EQ(empty_stored.counts, std::vector<uint32_t>{0});
    EXPECT_TRUE(ZtPayloadArchiveExtract(zip.archive, Name("empty-deflated"), Collect, &empty_deflated));
    EXPECT_TRUE(empty_deflated.counts.empty());

    Delivery refused;
    refused.refuse = true;
    EXPECT_FALSE(ZtPayloadArchiveExtract(zip.archive, Name("tree/big.bin"), Collect, &refused));
    // Four blocks would follow from a willing callback; the first refusal ends the extraction and
    // makes it fail.
    EXPECT_EQ(refused.counts.size(), 1u);
    EXPECT_FALSE(ZtPayloadArchiveExtract(zip.archive, Name("missing"), Collect, &refused));

    uint8_t* block = nullptr;
    size_t size = 0;
    ASSERT_TRUE(ZtPayloadArchiveReadEntry(zip.archive, Name("tree/big.bin"), block, size));
    EXPECT_EQ(std::vector<uint8_t>(block, block + size), big);
    // ReadEntry hands over an allocated block that the caller frees.
    ZtMemoryDeallocate(block);
}

// Finds where the central directory starts by walking back from the last place a 22-byte end
// record fits, so comments and padding are passed over. The zip must contain an end record, as
// nothing else stops the walk. The offset is little-endian at byte 16 of the record; the top byte
// is widened first so that its shift does not reach an int's sign bit.
size_t CentralOffset(const std::vector<uint8_t>& zip)
{
    size_t end = zip.size() - 22;
    while (!(zip[end] == 'P' && zip[end + 1] == 'K' && zip[end + 2] == 5 && zip[end + 3] == 6))
        --end;
    return zip[end + 16] | zip[end + 17] << 8 | zip[end + 18] << 16 | size_t(zip[end + 19]) << 24;
}

struct OpenCase
{
    const char* what;
    std::vector<uint8_t> zip;
    bool opens;
};

// Overwrites bytes in a copy, so the caller's zip stays sound for the next case. The length does
// not change, and the new bytes must fit behind the offset.
std::vector<uint8_t> Spoiled(std::vector<uint8_t> zip, size_t offset, std::vector<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), zip.begin() + long(offset));
    return zip;
}

std::vector<uint8_t> Plain()
{
    return ZtZipWrite({{"a.txt", Bytes("abc"), false}});
}

std::vector<OpenCase> OpenCases()
{
    std::vector<uint8_t> plain = Plain();
    size_t central = CentralOffset(plain);
    std::vector<uint8_t> long_comment = plain;
    // A comment length that passes the end is not an end record; nothing before it is either.
    long_comment[long_comment.size() - 2] = 0xFF;
    // A second, bogus end record in a comment whose length is too large is skipped over.
    std::vector<uint8_t> bogus = ZtZipWrite({{"a.txt", Bytes("abc"), false}}, std::string(22, 'x'));
    // The 22 bytes of comment are exactly one end record long. Its comment length becomes 0xFF
    // followed by the remaining 'x' (0x78), that is 0x78FF or 30975, far past the end, so the
    // search has to go on to the real record.
    bogus[bogus.size() - 22] = 'P';
    bogus[bogus.size() - 21] = 'K';
    bogus[bogus.size() - 20] = 5;
    bogus[bogus.size() - 19] = 6;
    bogus[bogus.size() - 2] = 0xFF;
    // Two entries claimed on 47 directory bytes or fewer per entry break the 48-byte rule.
    std::vector<uint8_t> crowded = ZtZipWrite({{"a", {}, false}, {"b", {}, false}});
    // Each crowded entry takes a 46-byte directory record and a one-letter name: 2 * 47 = 94
    // bytes, under the 2 * 48 = 96 required. An entry name that is absolute, goes up, or holds a
    // backslash, drive or NUL refuses the whole archive at opening, before anything can be
    // extracted.
    return {
        {"plain", plain, true},
        {"padding after the end record", ZtZipWrite({{"a.txt", Bytes("abc"), false}}, "", 4), true},
        {"a comment", ZtZipWrite({{"a.txt", Bytes("abc"), false}}, "made for the test"), true},
        {"an end record inside a comment that runs past the end", bogus, true},
        {"a comment length past the end", long_comment, false},
        {"entries claiming fewer than 48 directory bytes each", crowded, false},
        {"nothing", {}, false},
        {"a directory record without its signature", Spoiled(plain, central, {'P', 'K', 9, 9}), false},
        {"a name running into the end record", Spoiled(plain, central + 28, {0xF0, 0}), false},
        {"an absolute name", ZtZipWrite({{"/etc/passwd", Bytes("x"), false}}), false},
        {"a name going up", ZtZipWrite({{"tree/../../x", Bytes("x"), false}}), false},
        {"a backslash", ZtZipWrite({{"tree\\x", Bytes("x"), false}}), false},
        {"a drive", ZtZipWrite({{"C:x", Bytes("x"), false}}), false},
        {"a NUL", ZtZipWrite({{std::string("a\0b", 3), Bytes("x"), false}}), false},
        {"dots inside a name are fine", ZtZipWrite({{"tree/a.b.c", Bytes("x"), false}}), true},
    };
}

TEST(PayloadArchive, OpensOnlySoundArchives)
{
    for (const OpenCase& c : OpenCases()) {
        Archive zip(c.zip);
        EXPECT_EQ(zip.Open(), c.opens) << c.what;
    }
}

// A zip that opens but whose entry a.txt must fail to extract, with the number of blocks the
// callback gets before that failure.
struct ExtractCase
{
    const char* what;
    std::vector<uint8_t> zip;
    size_t deliveries;
};

std::vector<ExtractCase> ExtractCases()
{
    std::vector<uint8_t> stored = Plain();
    std::vector<uint8_t> bad_crc = stored;
    size_t central = CentralOffset(bad_crc);
    // Byte 16 of a directory record begins its checksum. Stored bytes go out in one call before
    // the comparison, so this case expects one delivery and then a failure: a callback must not
    // take delivered bytes as verified.
    bad_crc[central + 16] ^= 1;
    std::vector<uint8_t> deflated = ZtZipWrite({{"a.txt", Repeated(1000), true}});
    std::vector<uint8_t> corrupt = deflated;
    // A reserved block type (3) is an inflate error at once.
    corrupt[30 + 5] = 0xFF;
    // Byte 10 of the directory record is the compression method.
    std::vector<uint8_t> method = Spoiled(stored, CentralOffset(stored) + 10, {12, 0});
    std::vector<uint8_t> local = Spoiled(stored, 0, {'P', 'K', 9, 9});
    // 0120777 is the Unix mode of a symbolic link (0120000) with full permissions; the entry's
    // content would be its target.
    std::vector<uint8_t> link = ZtZipWrite({{"a.txt", Bytes("/etc/passwd"), false, 0120777}});
    // Sizes beyond what deflate can make of the compressed bytes.
    std::vector<uint8_t> inflated = deflated;
    size_t c = CentralOffset(inflated);
    // Byte 24 starts the little-endian uncompressed size, which becomes 0x7FFFFFFF, over two
    // billion bytes from a stream that holds 1000.
    inflated[c + 24] = 0xFF, inflated[c + 25] = 0xFF, inflated[c + 26] = 0xFF, inflated[c + 27] = 0x7F;
    // A local header whose name length runs past the archive.
    std::vector<uint8_t> outside = Spoiled(stored, 26, {0xFF, 0xFF});
    std::vector<uint8_t> short_size = deflated;
    // 1000 is 0x03E8, so lowering the low byte gives 999 with no borrow. The stream still makes
    // 1000 bytes, and the entry fails before its only block is delivered.
    short_size[CentralOffset(short_size) + 24] -= 1;
    return {
        {"a stored checksum that differs: delivered, then failed", bad_crc, 1},
        {"a corrupt deflate stream", corrupt, 0},
        {"an unknown method", method, 0},
        {"a local header without its signature", local, 0},
        {"a symbolic link", link, 0},
        {"a size deflate cannot make", inflated, 0},
        {"a local header reaching past the archive", outside, 0},
        {"a stream making more than the entry's size", short_size, 0},
    };
}

TEST(PayloadArchive, ExtractionFailsOnDamage)
{
    for (const ExtractCase& c : ExtractCases()) {
        Archive zip(c.zip);
        // Opening must succeed, otherwise the extraction below would fail for the wrong reason.
        ASSERT_TRUE(zip.Open()) << c.what;
        Delivery delivery;
        EXPECT_FALSE(ZtPayloadArchiveExtract(zip.archive, Name("a.txt"), Collect, &delivery)) << c.what;
        EXPECT_EQ(delivery.counts.size(), c.deliveries) << c.what;
        uint8_t* block = nullptr;
        size_t size = 0;
        // Reading into a block fails for all of these cases, the bad checksum included, and leaves
        // the pointer null, so there is nothing to free.
        EXPECT_FALSE(ZtPayloadArchiveReadEntry(zip.archive, Name("a.txt"), block, size)) << c.what;
        EXPECT_EQ(block, nullptr);
    }
}

TEST(PayloadArchive, SurvivesFailingAllocations)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    // At 70000 bytes the deflated entry needs a second block, of 4464 bytes, after the first
    // 65536.
    std::vector<uint8_t> bytes =
        ZtZipWrite({{"a.txt", Bytes("abc"), false}, {"b.bin", Repeated(70000), true}});
    ZtTestFailEachAllocation([&] {
        ZtPayloadArchive* archive = nullptr;
        if (!ZtPayloadArchiveOpen(bytes.data(), bytes.size(), archive)) return false;
        uint8_t* block = nullptr;
        size_t size = 0;
        Delivery delivery;
        // The second call runs only if the first succeeded, so block may still be null when it is
        // released below. Both releases happen whatever the outcome.
        bool ok = ZtPayloadArchiveExtract(archive, ZtSTR("b.bin"), Collect, &delivery) &&
                  ZtPayloadArchiveReadEntry(archive, ZtSTR("b.bin"), block, size);
        ZtMemoryDeallocate(block);
        ZtPayloadArchiveClose(archive);
        return ok;
    });
}

} // namespace

namespace {

TEST(PayloadCrc, IsZlibsCrcForEveryLengthAndStart)
{
    // The fixed seed gives the same bytes and starts on every run, so a failure can be repeated.
    std::mt19937 random(3);
    std::vector<uint8_t> bytes(4096 + 7);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    for (size_t length = 0; length < 600; ++length) {
        // Every third length starts from 0; the others continue from an arbitrary earlier
        // checksum. Length 0 is included, where no bytes are read.
        uint32_t start = length % 3 == 0 ? 0 : uint32_t(random());
        // Offsets 0 to 4 vary the alignment of the first byte.
        size_t offset = length % 5;
        EXPECT_EQ(ZtPayloadCrc32(start, bytes.data() + offset, length),
                  uint32_t(crc32_z(start, bytes.data() + offset, length)))
            << length;
    }
    // 4103 bytes are 512 groups of eight and 7 left over, so a long run is checked together with
    // its tail.
    EXPECT_EQ(ZtPayloadCrc32(0, bytes.data(), bytes.size()),
              uint32_t(crc32_z(0, bytes.data(), bytes.size())));
}

} // namespace
