// Patches applied to bases in memory: the cases of the format, and every way a patch can be broken
// (each must fail having written nothing), also when allocations fail.

#include "installer/patch.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// Builds small binary patches, applies them to bases in memory and records what reaches the sink.
// Patch lays out a header, control triples and two data blocks from the values it is given,
// without checking them, so the same builder makes sound and broken patches. One table drives the
// main test, which compares the result, the number of writes and the bytes for each row. The last
// test repeats one sound patch while allocations fail.
class RecordingSink : public ZtPatchSink
{
public:
    bool Sync() override { return true; }
    bool WriteBytes(const void* bytes, size_t count) override
    {
        ++writes;
        const uint8_t* data = static_cast<const uint8_t*>(bytes);
        written.insert(written.end(), data, data + count);
        return true;
    }
    // Fails on purpose: output has to arrive through WriteBytes, and a patch applied through this
    // call could not succeed unnoticed.
    bool WriteUInt32(uint32_t) override { return false; }
    std::vector<uint8_t> written;
    int writes = 0;
};

// Appends the value with its high byte first, so 0x01020304 becomes 01 02 03 04.
void Put(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// One control step: x bytes of difference added to the base, then y bytes copied from the extra
// block, then a move of z in the base. The fields are signed so that cases can ask for negative
// runs and backward moves.
struct Triple
{
    int64_t x, y, z;
};

// A patch of the triples, difference and extra blocks; `output` is N.
std::vector<uint8_t> Patch(const std::vector<Triple>& triples, const std::string& difference,
                           const std::string& extra, uint32_t output, int64_t extra_control_bytes = 0)
{
    std::vector<uint8_t> patch;
    // The header is four words, 16 bytes, and each triple adds 12. extra_control_bytes changes
    // only the length claimed here, not the bytes that follow.
    Put(patch, uint32_t(triples.size() * 12 + size_t(extra_control_bytes)));
    Put(patch, uint32_t(difference.size()));
    Put(patch, uint32_t(extra.size()));
    Put(patch, output);
    for (const Triple& t : triples) {
        // Narrowing keeps the two's complement form, so a move of -2 is stored as 0xFFFFFFFE.
        Put(patch, uint32_t(t.x));
        Put(patch, uint32_t(t.y));
        Put(patch, uint32_t(t.z));
    }
    patch.insert(patch.end(), difference.begin(), difference.end());
    patch.insert(patch.end(), extra.begin(), extra.end());
    return patch;
}

// A difference of zero leaves the base byte as it is. The count is needed because a string made
// from a literal would end at the first NUL.
std::string Zeros(size_t count)
{
    return std::string(count, '\0');
}

struct PatchCase
{
    const char* what;
    std::vector<uint8_t> patch;
    std::string base;
    bool applies;
    std::string output;
};

std::vector<PatchCase> Cases()
{
    // Adding 1 to each byte turns "ab" into "bc".
    std::string diff_ab = {char(1), char(1)};
    // In the base move case the first triple gives "a" and "XY" and leaves the base at 1 + 1 = 2,
    // so the second gives "c". In the case that moves before the start, the base goes to -2: the
    // first two differences meet no base byte and come out as 1 and 2, and the third is added to
    // 'z' at position 0.
    return {
        {"an empty output", Patch({}, "", "", 0), "base", true, ""},
        {"the base itself", Patch({{4, 0, 0}}, Zeros(4), "", 4), "base", true, "base"},
        {"differences added to the base", Patch({{2, 0, 0}}, diff_ab, "", 2), "ab", true, "bc"},
        {"extra bytes and a base move", Patch({{1, 2, 1}, {1, 0, 0}}, Zeros(2), "XY", 4), "abc", true,
         "aXYc"},
        {"a base moved before its start", Patch({{0, 0, -2}, {3, 0, 0}}, "\x01\x02\x03", "", 3), "zz", true,
         std::string("\x01\x02", 2) + char('z' + 3)},
        {"triples after the end are ignored", Patch({{2, 0, 0}, {9, 9, 9}}, Zeros(2), "", 2), "ok", true,
         "ok"},
        {"a run past the difference block", Patch({{3, 0, 0}}, Zeros(2), "x", 3), "abc", false, ""},
        {"a run past the output", Patch({{3, 0, 0}}, Zeros(3), "", 2), "abc", false, ""},
        {"the control block running out", Patch({{1, 0, 0}}, Zeros(2), "", 2), "ab", false, ""},
        {"an extra run past the output", Patch({{1, 2, 0}}, Zeros(1), "xy", 2), "ab", false, ""},
        {"an extra run past the extra block", Patch({{1, 3, 0}}, Zeros(1), "xy", 3), "ab", false, ""},
        {"a negative difference run", Patch({{-1, 2, 0}}, Zeros(1), "xy", 2), "ab", false, ""},
        {"a negative extra run", Patch({{1, -1, 0}, {1, 0, 0}}, Zeros(2), "", 2), "ab", false, ""},
        {"an output longer than both blocks", Patch({{1, 0, 0}}, Zeros(1), "", 0xFFFFFFF0u), "a", false, ""},
        {"a patch shorter than its blocks",
         [] {
             std::vector<uint8_t> p = Patch({{2, 0, 0}}, Zeros(2), "", 2);
             // 16 + 12 + 2 = 30 bytes become 29, while the header still claims two difference
             // bytes.
             p.pop_back();
             return p;
         }(),
         "ab", false, ""},
        {"a patch shorter than its header", {0, 0, 0, 0, 0, 0}, "ab", false, ""},
        {"a control length that is negative", Patch({}, "", "", 0, int64_t(0x80000000u)), "", false, ""},
    };
}

TEST(Patch, AppliesSoundPatchesAndRefusesBrokenOnes)
{
    for (const PatchCase& c : Cases()) {
        ZtPatchMemorySource patch(c.patch.data(), c.patch.size());
        ZtPatchMemorySource base(reinterpret_cast<const uint8_t*>(c.base.data()), c.base.size());
        RecordingSink sink;
        EXPECT_EQ(ZtPatchApply(patch, base, sink), c.applies) << c.what;
        // A sound patch is written in a single call, even when its output is empty; a broken one
        // must not reach the sink at all.
        EXPECT_EQ(sink.writes, c.applies ? 1 : 0) << c.what;
        EXPECT_EQ(std::string(sink.written.begin(), sink.written.end()), c.output) << c.what;
        ZtErrorRef error = nullptr;
        // A failed case may leave a pending error, which is taken and released so that it does not
        // carry over into the next row.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
}

TEST(Patch, SurvivesFailingAllocations)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    // This patch uses a difference run, an extra run and a base move. It is built outside the
    // callback, which makes fresh sources and a fresh sink on each run.
    std::vector<uint8_t> bytes = Patch({{1, 2, 1}, {1, 0, 0}}, Zeros(2), "XY", 4);
    std::string base_bytes = "abc";
    ZtTestFailEachAllocation([&] {
        ZtPatchMemorySource patch(bytes.data(), bytes.size());
        ZtPatchMemorySource base(reinterpret_cast<const uint8_t*>(base_bytes.data()), base_bytes.size());
        RecordingSink sink;
        return ZtPatchApply(patch, base, sink);
    });
}

} // namespace
