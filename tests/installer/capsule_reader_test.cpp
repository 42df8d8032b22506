// The capsule reader and the start-up's section callback over capsules made with the packer's
// writer: section headers, padding, push-back and reads at section ends, digests anywhere, each
// refusal with its message, damaged and trailing input, large sections streamed, and failing
// allocations.

#include "installer/capsule_reader.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/digest.h"
#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/script/variable.h"
#include "installer/project_startup.h"
#include "tests/installer/stack_loading_double.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/test_text.h"
#include "tools/packer/capsule_writer.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// ---- The reader alone, with a callback that records what each section delivers.

struct Delivered
{
    uint32_t type;
    uint64_t length;
    std::vector<uint8_t> data;
    uint8_t digest[16];
};

struct Recorder
{
    std::vector<Delivered> sections;
    // Reads each section through a push-back of its first byte and an over-long read.
    bool push_back = false;
    bool refuse = false;
    // The data may end inside a section.
    bool cut = false;
};

bool Record(void* a_recorder, const uint8_t (&digest)[16], uint32_t type, uint64_t length,
            ZtSystemFileHandle* stream)
{
    Recorder* recorder = static_cast<Recorder*>(a_recorder);
    Delivered delivered = {type, length, {}, {}};
    std::memcpy(delivered.digest, digest, 16);
    if (recorder->push_back && length > 0) {
        uint8_t first;
        EXPECT_EQ(ZtFileReadExact(&first, 1, stream), kZtFileStatusOk);
        EXPECT_EQ(ZtFileSeekFromCurrent(stream, -1), kZtFileStatusOk);
        // A second push-back in a row is refused.
        EXPECT_EQ(ZtFileSeekFromCurrent(stream, -1), kZtFileStatusError);
    }
    std::vector<uint8_t> buffer(size_t(length) + 64);
    uint64_t got = 0;
    // Asking for more than the section holds delivers exactly what it holds, and says it ended.
    uint32_t status = ZtFileRead(buffer.data(), buffer.size(), stream, got);
    EXPECT_EQ(status, kZtFileStatusEnd);
    if (!recorder->cut) {
        EXPECT_EQ(got, length);
    }
    buffer.resize(size_t(got));
    delivered.data = buffer;
    // At the end, a read delivers nothing.
    if (length > 0) {
        EXPECT_EQ(ZtFileRead(buffer.data(), 1, stream, got), kZtFileStatusEnd);
        EXPECT_EQ(got, 0u);
    }
    recorder->sections.push_back(delivered);
    return !recorder->refuse;
}

bool ReadCapsule(const std::vector<uint8_t>& compressed, Recorder& recorder)
{
    ZtCapsuleReader* reader = nullptr;
    if (!ZtCapsuleReaderCreate(Record, &recorder, reader)) return false;
    bool ok = ZtCapsuleReaderAddMemory(reader, compressed.data(), compressed.size(), true) &&
              ZtCapsuleReaderProcess(reader);
    ZtCapsuleReaderDestroy(reader);
    return ok;
}

TEST(CapsuleReader, DeliversEachSectionWithoutItsPadding)
{
    std::vector<ZtCapsuleSectionSpec> sections = {
        {1, Bytes("12345678")},
        {7, Bytes("abcde")}, // 5 bytes: 3 of padding follow
        {9, {}},
        {5, Bytes("xyz"), true}, // extended header though it needs none
    };
    for (bool push_back : {false, true}) {
        Recorder recorder;
        recorder.push_back = push_back;
        ASSERT_TRUE(ReadCapsule(ZtCapsuleCompress(ZtCapsuleWritePlain(sections)), recorder));
        ASSERT_EQ(recorder.sections.size(), sections.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(recorder.sections[i].type, sections[i].type);
            EXPECT_EQ(recorder.sections[i].data, sections[i].data);
        }
    }
}

TEST(CapsuleReader, ExtendedHeadersWidenTypeAndLength)
{
    // H's type 5 and length 3 with E = 0x102: type 5 | 0x80, length 3 | 0x02000000.
    std::vector<uint8_t> plain = {0x85, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0x02, 'a', 'b', 'c', 0};
    Recorder recorder;
    recorder.refuse = true;
    recorder.cut = true;
    EXPECT_FALSE(ReadCapsule(ZtCapsuleCompress(plain), recorder));
    ASSERT_EQ(recorder.sections.size(), 1u);
    EXPECT_EQ(recorder.sections[0].type, 0x85u);
    EXPECT_EQ(recorder.sections[0].length, 0x02000003u);
    // The section is cut off at the end of the data: its reader gets what there is.
    EXPECT_EQ(recorder.sections[0].data, Bytes(std::string("abc\0", 4)));
}

TEST(CapsuleReader, EachSectionSeesTheDigestOfAllBeforeIt)
{
    std::vector<ZtCapsuleSectionSpec> sections = {{1, Bytes("prologue")}, {4, Bytes("x")}, {4, {}}};
    std::vector<uint8_t> plain = ZtCapsuleWritePlain(sections);
    Recorder recorder;
    ASSERT_TRUE(ReadCapsule(ZtCapsuleCompress(plain), recorder));
    ASSERT_EQ(recorder.sections.size(), 3u);
    uint8_t zero[16] = {}, expected[16];
    EXPECT_EQ(std::memcmp(recorder.sections[0].digest, zero, 16), 0);
    ZtMd5Digest(plain.data(), 12, expected); // the prologue's header and data
    EXPECT_EQ(std::memcmp(recorder.sections[1].digest, expected, 16), 0);
    ZtMd5Digest(plain.data(), 20, expected); // and the next section with its padding
    EXPECT_EQ(std::memcmp(recorder.sections[2].digest, expected, 16), 0);
}

struct DamageCase
{
    const char* name;
    std::vector<uint8_t> compressed;
};

TEST(CapsuleReader, RefusesDamagedOrTrailingInput)
{
    std::vector<uint8_t> plain = ZtCapsuleWritePlain({{1, Bytes("12345678")}, {0, {}}});
    std::vector<uint8_t> good = ZtCapsuleCompress(plain);
    std::vector<uint8_t> junk = good;
    junk.insert(junk.end(), {1, 2, 3, 4});
    std::vector<uint8_t> unpadded = good;
    unpadded.resize(unpadded.size() - 4);
    std::vector<uint8_t> corrupt = good;
    corrupt[0] ^= 0xFF;
    std::vector<uint8_t> half_header = ZtCapsuleCompress({0, 0});
    std::vector<uint8_t> cut = good;
    cut.resize(good.size() / 2);
    const DamageCase cases[] = {
        {"junk after the stream", junk},
        {"no padding after the stream", unpadded},
        {"not deflate data", corrupt},
        {"half a header", half_header},
        {"cut in half", cut},
    };
    for (const DamageCase& c : cases) {
        Recorder recorder;
        recorder.cut = true;
        EXPECT_FALSE(ReadCapsule(c.compressed, recorder)) << c.name;
    }
    Recorder recorder;
    EXPECT_TRUE(ReadCapsule(good, recorder));
    // Longer zero padding is more than the stream's own and is refused as well.
    Recorder padded;
    EXPECT_FALSE(ReadCapsule(ZtCapsuleCompress(plain, 12), padded));
}

TEST(CapsuleReader, StreamsFromFileRangesInAnyPieces)
{
    std::vector<uint8_t> big(3 * 1048576 + 13);
    std::mt19937 random(7);
    for (uint8_t& byte : big)
        byte = uint8_t(random() % 7); // compressible, not trivially
    std::vector<uint8_t> compressed = ZtCapsuleCompress(ZtCapsuleWritePlain({{3, big}, {0, {}}}));
    // The compressed bytes arrive as two memory blocks split at an odd place.
    Recorder recorder;
    ZtCapsuleReader* reader = nullptr;
    ASSERT_TRUE(ZtCapsuleReaderCreate(Record, &recorder, reader));
    size_t split = compressed.size() / 3 + 1;
    ASSERT_TRUE(ZtCapsuleReaderAddMemory(reader, compressed.data(), split, false));
    ASSERT_TRUE(ZtCapsuleReaderAddMemory(reader, compressed.data() + split, compressed.size() - split, true));
    EXPECT_TRUE(ZtCapsuleReaderProcess(reader));
    ZtCapsuleReaderDestroy(reader);
    ASSERT_EQ(recorder.sections.size(), 2u);
    EXPECT_TRUE(recorder.sections[0].data == big);
}

TEST(CapsuleReader, IncrementalInputWaitsForWholeSectionsAndPausesOnLargeOnes)
{
    std::vector<uint8_t> small = Bytes("small section");
    std::vector<uint8_t> large(kZtCapsuleLargeSection + 1, 'L');
    std::vector<uint8_t> compressed =
        ZtCapsuleCompress(ZtCapsuleWritePlain({{4, small}, {3, large}, {0, {}}}));
    Recorder recorder;
    ZtCapsuleReader* reader = nullptr;
    ASSERT_TRUE(ZtCapsuleReaderCreate(Record, &recorder, reader));
    ASSERT_TRUE(ZtCapsuleReaderAddMemory(reader, compressed.data(), compressed.size(), false));
    EXPECT_TRUE(ZtCapsuleReaderProcess(reader));
    ASSERT_EQ(recorder.sections.size(), 1u); // the large one waits for the final input
    EXPECT_EQ(recorder.sections[0].data, small);
    EXPECT_TRUE(ZtCapsuleReaderProcess(reader));
    EXPECT_EQ(recorder.sections.size(), 1u);
    ASSERT_TRUE(ZtCapsuleReaderAddMemory(reader, nullptr, 0, true));
    EXPECT_TRUE(ZtCapsuleReaderProcess(reader));
    ZtCapsuleReaderDestroy(reader);
    ASSERT_EQ(recorder.sections.size(), 3u);
    EXPECT_TRUE(recorder.sections[1].data == large);
}

// ---- The start-up's section callback.

class ProjectSectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtVariable::CreateWithName(ZtNAME("Ztresult"), g_resultVariable));
        g_loadedStacks.clear();
    }
    void TearDown() override
    {
        delete g_resultVariable;
        g_resultVariable = nullptr;
        g_defaultStack = g_staticDefaultStack = nullptr;
        g_loadedStacks.clear();
    }

    // Reads the capsule of `sections` as the start-up does; the result text in `r_result`.
    bool Load(const std::vector<ZtCapsuleSectionSpec>& sections, std::string& r_result)
    {
        ZtDispatcher dispatcher;
        ZtStartupRecord record = {&dispatcher, nullptr, false};
        std::vector<uint8_t> compressed = ZtCapsuleCompress(ZtCapsuleWritePlain(sections));
        ZtCapsuleReader* reader = nullptr;
        if (!ZtCapsuleReaderCreate(ZtModeLoadProjectSection, &record, reader)) return false;
        bool ok = ZtCapsuleReaderAddMemory(reader, compressed.data(), compressed.size(), true) &&
                  ZtCapsuleReaderProcess(reader);
        ZtCapsuleReaderDestroy(reader);
        ZtValueRef result = g_resultVariable->GetValue();
        r_result = result != nullptr && ZtValueGetTypeCode(result) == kZtValueTypeCodeString
                       ? ZtTestText(static_cast<ZtStringRef>(result))
                       : "";
        g_defaultStack = g_staticDefaultStack = nullptr;
        return ok && record.main_stack != nullptr;
    }
};

ZtCapsuleSectionSpec Digest()
{
    ZtCapsuleSectionSpec digest = {2, {}};
    digest.computed_digest = true;
    return digest;
}

const std::vector<uint8_t> kStack = {'P', 'L', 'Y', 'X', '8', '0', '0', '0', 1, 2, 3};

TEST_F(ProjectSectionsTest, LoadsStacksWithDigestsAnywhere)
{
    std::vector<ZtCapsuleSectionSpec> sections = {
        Digest(), // first: compared with sixteen zero bytes
        {1, std::vector<uint8_t>(8, 9)},
        Digest(),
        {3, kStack},
        {6, Bytes("PLYX aux")},
        {8, Bytes("put 1")},
        Digest(),
        {0, {}},
    };
    sections[0].computed_digest = false;
    sections[0].data.assign(16, 0);
    std::string result;
    EXPECT_TRUE(Load(sections, result)) << result;
    ASSERT_EQ(g_loadedStacks.size(), 2u);
    EXPECT_EQ(g_loadedStacks[0], kStack);
    EXPECT_EQ(g_loadedStacks[1], Bytes("PLYX aux"));
}

TEST_F(ProjectSectionsTest, AnyFlippedBitBeforeADigestIsAMismatch)
{
    std::vector<ZtCapsuleSectionSpec> sections = {
        {1, std::vector<uint8_t>(8, 9)}, {3, Bytes("PLYX12345")}, Digest()};
    std::vector<uint8_t> plain = ZtCapsuleWritePlain(sections);
    size_t digest_at = plain.size() - 20;
    // Every byte before the digest's header: headers, data and padding.
    for (size_t at = 0; at < digest_at; ++at) {
        std::vector<uint8_t> damaged = plain;
        damaged[at] ^= 0x10;
        ZtDispatcher dispatcher;
        ZtStartupRecord record = {&dispatcher, nullptr, false};
        std::vector<uint8_t> compressed = ZtCapsuleCompress(damaged);
        ZtCapsuleReader* reader = nullptr;
        ASSERT_TRUE(ZtCapsuleReaderCreate(ZtModeLoadProjectSection, &record, reader));
        ASSERT_TRUE(ZtCapsuleReaderAddMemory(reader, compressed.data(), compressed.size(), true));
        EXPECT_FALSE(ZtCapsuleReaderProcess(reader)) << at;
        ZtCapsuleReaderDestroy(reader);
        g_defaultStack = g_staticDefaultStack = nullptr;
    }
}

struct RefusalCase
{
    const char* name;
    std::vector<ZtCapsuleSectionSpec> sections;
    const char* message;
};

TEST_F(ProjectSectionsTest, RefusesWithItsMessage)
{
    ZtCapsuleSectionSpec short_prologue = {1, Bytes("1234")};
    ZtCapsuleSectionSpec short_digest = {2, Bytes("12345678")};
    ZtCapsuleSectionSpec wrong_digest = {2, std::vector<uint8_t>(16, 1)};
    ZtCapsuleSectionSpec cut_script = {8, Bytes("put 1")};
    cut_script.stated_length = 4000;
    const RefusalCase cases[] = {
        {"short prologue", {short_prologue, {3, kStack}}, "failed to read project prologue"},
        {"short digest", {{3, kStack}, short_digest}, "failed to read project checksum"},
        {"wrong digest", {{3, kStack}, wrong_digest}, "project checksum mismatch"},
        {"main stack no stack", {{3, Bytes("not a stack")}}, "failed to read project stack"},
        {"no main stack", {{1, std::vector<uint8_t>(8, 0)}, {0, {}}}, "failed to read project stack"},
        {"two main stacks", {{3, kStack}, {3, kStack}}, "failed to read project stack"},
        {"script before the main stack", {{8, Bytes("put 1")}, {3, kStack}}, "failed to read project stack"},
        {"auxiliary no stack", {{3, kStack}, {6, Bytes("put 1")}}, "failed to read auxillary stack"},
        {"script cut off", {{3, kStack}, cut_script}, "failed to read startup script"},
        {"unknown section", {{3, kStack}, {5, {}}}, "unrecognized section encountered"},
        {"second end", {{3, kStack}, {0, {}}, {0, {}}}, "unexpected data encountered"},
        {"section after the end",
         {{3, kStack}, {0, {}}, {1, std::vector<uint8_t>(8, 0)}},
         "unexpected data encountered"},
    };
    for (const RefusalCase& c : cases) {
        std::string result;
        EXPECT_FALSE(Load(c.sections, result)) << c.name;
        // A project without a main stack is refused by the start-up after the sections.
        if (std::string(c.name) != "no main stack") {
            EXPECT_EQ(result, c.message) << c.name;
        }
    }
}

TEST_F(ProjectSectionsTest, StartupScriptEndsAtItsFirstNul)
{
    struct ScriptCase
    {
        std::string data;
        std::string text;
    };
    const ScriptCase cases[] = {
        {"put 1", "put 1"},
        {std::string("put 1\0put 2", 11), "put 1"},
        {std::string("\0rest", 5), ""},
        {std::string(10000, 'x') + std::string("\0y", 2), std::string(10000, 'x')},
    };
    for (const ScriptCase& c : cases) {
        std::vector<uint8_t> bytes = Bytes(c.data);
        ZtSystemFileHandle* stream = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ZtStringRef text = nullptr;
        ASSERT_TRUE(ZtInstallerReadStartupScript(stream, bytes.size(), text));
        EXPECT_EQ(ZtTestText(text), c.text);
        ZtValueRelease(text);
        ZtFileClose(stream);
    }
}

TEST_F(ProjectSectionsTest, FailsCleanlyAtEveryAllocation)
{
    std::vector<uint8_t> compressed = ZtCapsuleCompress(ZtCapsuleWritePlain(
        {{1, std::vector<uint8_t>(8, 0)}, {3, kStack}, {6, Bytes("PLYX aux")}, Digest(), {0, {}}}));
    // The dispatcher is made once: its own start copes with failing memory by itself.
    ZtDispatcher dispatcher;
    uint64_t failures = ZtTestFailEachAllocation([&] {
        ZtStartupRecord record = {&dispatcher, nullptr, false};
        ZtCapsuleReader* reader = nullptr;
        if (!ZtCapsuleReaderCreate(ZtModeLoadProjectSection, &record, reader)) return false;
        bool ok = ZtCapsuleReaderAddMemory(reader, compressed.data(), compressed.size(), true) &&
                  ZtCapsuleReaderProcess(reader);
        ZtCapsuleReaderDestroy(reader);
        g_defaultStack = g_staticDefaultStack = nullptr;
        return ok;
    });
    EXPECT_GT(failures, 0u);
}

} // namespace
