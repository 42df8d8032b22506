// The player record: the file name, selection, play rate and callbacks by file version, what is
// not kept, and records that end early.

#include "engine/controls/player.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/system/file_handle.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/record_test_support.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Opens the player's fields to the test.
class OpenPlayer : public ZtPlayer
{
public:
    using ZtPlayer::m_callbacks;
    using ZtPlayer::m_end_time;
    using ZtPlayer::m_file_name;
    using ZtPlayer::m_loudness;
    using ZtPlayer::m_play_rate;
    using ZtPlayer::m_start_time;
};

// Save and Load both run with g_ioByteSwap on, and RateCode depends on it, because it puts the
// most significant byte first. TearDown turns the global off again so that the setting ends with
// each test.
class PlayerRecordTest : public testing::Test
{
protected:
    void SetUp() override { g_ioByteSwap = true; }
    void TearDown() override { g_ioByteSwap = false; }
    static Bytes Save(ZtPlayer& player, uint32_t version) { return ZtTestSaveRecord(player, version); }
    uint32_t Load(ZtPlayer& player, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        return ZtTestLoadRecord(player, &m_stack, bytes, version, r_left);
    }
    // The rate code: the 4 bytes before the callbacks, which end the record but for the property sets.
    static int32_t RateCode(const Bytes& bytes, size_t callbacks_size)
    {
        // With the 2 bytes that empty callbacks take, the code is at size - 6 to size - 3. The
        // subtraction is unsigned, so the bytes must be a whole record and not a cut one.
        size_t at = bytes.size() - callbacks_size - 4;
        // Bytes are widened to uint32_t before shifting, so one of 0x80 or more does not reach the
        // sign bit of an int. The last cast gives the sign back: 0xF3333334 is -214748364.
        return int32_t(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                       bytes[at + 3]);
    }
    ZtStack m_stack;
};

TEST_F(PlayerRecordTest, SettingsLoadBackAtEveryVersion)
{
    const struct Case
    {
        uint32_t version;
        double rate;
        // The code is rate * 2147483647 / 10 with the fraction cut off towards zero: 2.5 gives
        // 536870911.75 and is stored as 536870911.
        int32_t code;
        int32_t start, end;
        const char* callbacks;
    } kCases[] = {
        {8000, 1.0, 214748364, -1, -1, ""},
        {7000, -1.0, -214748364, 100, 50, "10,beat"},
        {5500, 2.5, 536870911, 0, 1000, "1,a\n2,b"},
        {2700, 0.0, 0, 7, -1, ""},
        // A rate the field cannot hold is stored as the field's end, never wrapped round.
        {8000, 25.0, 2147483647, -1, -1, ""},
        {8000, -1e9, -2147483647 - 1, -1, -1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.version << " rate " << c.rate);
        OpenPlayer player;
        player.m_file_name = ZtTestString("movies/clip.mov");
        player.m_play_rate = c.rate;
        player.m_start_time = c.start;
        player.m_end_time = c.end;
        player.m_callbacks = ZtTestString(c.callbacks);
        // Differs from the 100 expected after loading, so a stored loudness would show.
        player.m_loudness = 40;
        Bytes bytes = Save(player, c.version);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], kZtObjectTagPlayer);
        // From version 7000 the callbacks take their text and 2 bytes more: "10,beat" makes 9,
        // which puts the rate code 13 bytes before the end.
        uint32_t callbacks_size = uint32_t(std::string(c.callbacks).size()) + (c.version >= 7000 ? 2 : (*c.callbacks ? 3 : 2));
        if (c.version >= 7000) {
            EXPECT_EQ(RateCode(bytes, callbacks_size), c.code);
        }

        OpenPlayer read;
        size_t left = 1;
        ASSERT_EQ(Load(read, bytes, c.version, &left), 0u);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(ZtTestUtf8(read.m_file_name), "movies/clip.mov");
        EXPECT_EQ(read.m_start_time, c.start);
        EXPECT_EQ(read.m_end_time, c.end);
        // The expected rate comes from the code and not from the rate that was set: 25.0 was
        // stored as 2147483647 and reads back as 10.
        EXPECT_DOUBLE_EQ(read.m_play_rate, double(c.code) * 10.0 / 2147483647.0);
        EXPECT_EQ(ZtTestUtf8(read.m_callbacks), c.callbacks);
        EXPECT_EQ(read.m_loudness, 100u) << "loudness is not kept";
    }
}

TEST_F(PlayerRecordTest, ARateOfOneReadsBackJustBelowOne)
{
    OpenPlayer player;
    OpenPlayer read;
    // No rate is set, so this also holds a new player to a rate of 1. It is stored as 214748364,
    // and 2147483640 / 2147483647 falls short of 1 by about 3.3e-9.
    ASSERT_EQ(Load(read, Save(player, 8000), 8000), 0u);
    EXPECT_NEAR(read.m_play_rate, 0.999999996740371, 1e-15);
}

TEST_F(PlayerRecordTest, TruncatedRecordsFailCleanly)
{
    OpenPlayer player;
    player.m_file_name = ZtTestString("a.mov");
    player.m_callbacks = ZtTestString("1,x");
    Bytes bytes = Save(player, 8000);
    // Starts at 1 to keep the tag byte and stops one short of the full record, so every cut lacks
    // at least its last byte.
    for (size_t length = 1; length < bytes.size(); length++) {
        OpenPlayer read;
        Bytes cut(bytes.begin(), bytes.begin() + long(length));
        EXPECT_NE(Load(read, cut, 8000), 0u) << length;
    }
}

TEST_F(PlayerRecordTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    OpenPlayer player;
    player.m_file_name = ZtTestString("a.mov");
    player.m_callbacks = ZtTestString("1,x");
    Bytes bytes = Save(player, 8000);
    ZtTestFailEachAllocation([&] {
        // A new player for each run, deleted even when the load failed, so the destructor also has
        // to cope with a half-loaded object.
        auto* read = new OpenPlayer;
        uint32_t status = Load(*read, bytes, 8000);
        delete read;
        // A load can report failure by its status alone. Raising the error here means that false
        // is returned with an error pending.
        if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
        return status == 0;
    });
}

} // namespace
