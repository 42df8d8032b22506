// A player on a card with a sound file open through the media control interface (the player's
// "dontuseqt" set, as when the movie layer is absent): its properties as
// the device reports them, the play range that the selection and the standing time give, closing,
// and a file the devices cannot read.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/controls/player.h"
#include "platform/win32/include/zt_win32_sound_file.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/property_test_access.h"

namespace {

enum : uint32_t
{
    kFileName = 308,
    kCurrentTime = 410,
    kDuration = 411,
    kLooping = 412,
    kPlayRate = 414,
    kStartTime = 419,
    kEndTime = 420,
    kPlaySelection = 422,
    kPaused = 424,
    kTimeScale = 421,
    kPlayLoudness = 41,
    kFormattedWidth = 556,
};

class PlayerMedia : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        // The access and the fixture both make "the result"; the fixture's serves (and goes).
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtControlCardTest::SetUp();
        char folder[] = "/tmp/zt_player_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        // Four seconds of silence at 8000 frames a second.
        m_sound = m_folder + "/four.wav";
        zt_win32::SoundFileInfo info{zt_win32::kSoundFileWave, 1, 1, 8, 8000, 32000};
        ASSERT_TRUE(zt_win32::WriteSilentSoundFile(m_sound, info));
        // The media control interface, which also plays when the movie layer is absent.
        m_player.SetDontUseQuickTime(true);
        m_player.SetOwner(m_stack);
        m_player.Open();
    }
    void TearDown() override
    {
        m_player.Close();
        unlink(m_sound.c_str());
        unlink((m_folder + "/notes.wav").c_str());
        rmdir(m_folder.c_str());
        ZtControlCardTest::TearDown();
    }
    uint32_t Now() { return m_player.GetCurrentTime(); }

    std::string m_folder, m_sound;
    ZtPlayer m_player;
    ZtPropertyTestAccess m_access;
};

TEST_F(PlayerMedia, PropertiesReadWhatTheDeviceReports)
{
    ASSERT_EQ(m_access.Set(m_player, kFileName, m_sound.c_str()), "ok");
    ASSERT_NE(m_player.GetState() & kZtPlayerStateMovieOpen, 0u);
    EXPECT_EQ(m_access.Result(), "");
    struct Case
    {
        uint32_t property;
        const char* set;
        const char* reads;
    };
    const Case cases[] = {
        {kDuration, nullptr, "4000"},
        {kTimeScale, nullptr, "1000"},
        {kFormattedWidth, nullptr, "0"},
        {kPaused, nullptr, "true"},
        {kCurrentTime, "1234", "1234"},
        {kPlayRate, "0.5", "0.5"},
        {kLooping, "true", "true"},
        {kPlayLoudness, "250", "100"},
        // A start without an end selects up to the end of the movie.
        {kStartTime, "100", "100"},
        {kEndTime, nullptr, "4000"},
        {kEndTime, "50", "50"},
        {kStartTime, nullptr, "50"},
        {kStartTime, "", ""},
        {kEndTime, nullptr, ""},
    };
    for (const Case& c : cases) {
        if (c.set != nullptr) {
            EXPECT_EQ(m_access.Set(m_player, c.property, c.set), "ok") << c.property;
        }
        EXPECT_EQ(m_access.Get(m_player, c.property), c.reads) << c.property;
    }
}

TEST_F(PlayerMedia, PlayGoesOnFromWhereTheMovieStandsInsideTheSelection)
{
    ASSERT_EQ(m_access.Set(m_player, kFileName, m_sound.c_str()), "ok");
    struct Case
    {
        bool selection;
        uint32_t standing;
        uint32_t plays_from;
    };
    const Case cases[] = {
        {true, 2000, 2000},
        {true, 500, 1000},
        {true, 3500, 1000},
        {false, 500, 500},
    };
    // Allowance for the time the steps themselves take on a busy machine.
    constexpr uint32_t kSlack = 400;
    for (const Case& c : cases) {
        m_player.SetPaused(true);
        m_access.Set(m_player, kPlaySelection, c.selection ? "true" : "false");
        m_access.Set(m_player, kStartTime, "1000");
        m_access.Set(m_player, kEndTime, "3000");
        m_player.SetCurrentTime(c.standing, false);
        ASSERT_TRUE(m_player.SetPaused(false)) << c.standing;
        EXPECT_EQ(m_access.Get(m_player, kPaused), "false");
        uint32_t now = Now();
        EXPECT_GE(now, c.plays_from) << c.standing;
        EXPECT_LT(now, c.plays_from + kSlack) << c.standing;
    }
    // Pausing keeps the time; playing again resumes from there.
    ASSERT_TRUE(m_player.SetPaused(true));
    uint32_t paused_at = Now();
    EXPECT_EQ(m_access.Get(m_player, kPaused), "true");
    ASSERT_TRUE(m_player.SetPaused(false));
    EXPECT_GE(Now(), paused_at);
    EXPECT_LT(Now(), paused_at + kSlack);
}

TEST_F(PlayerMedia, ARateSetBeforeTheMovieOpensReachesTheDevice)
{
    // A player at rate 0 stands still when it plays, however long it plays.
    ASSERT_EQ(m_access.Set(m_player, kPlayRate, "0"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kFileName, m_sound.c_str()), "ok");
    m_player.SetCurrentTime(100, false);
    ASSERT_TRUE(m_player.SetPaused(false));
    usleep(40 * 1000);
    EXPECT_EQ(Now(), 100u);
}

TEST_F(PlayerMedia, ClosingForgetsTheMovieAndAFileTheDevicesCannotReadStaysClosed)
{
    ASSERT_EQ(m_access.Set(m_player, kFileName, m_sound.c_str()), "ok");
    ASSERT_TRUE(m_player.Start());
    EXPECT_TRUE(m_player.StopAndClose());
    EXPECT_EQ(m_player.GetState() & kZtPlayerStateMovieOpen, 0u);
    EXPECT_EQ(m_access.Get(m_player, kDuration), "0");
    EXPECT_EQ(m_access.Get(m_player, kPaused), "true");
    EXPECT_FALSE(m_player.StopAndClose()) << "nothing left to close";
    EXPECT_FALSE(m_player.SetPaused(false));

    std::string notes = m_folder + "/notes.wav";
    FILE* file = std::fopen(notes.c_str(), "wb");
    std::fputs("these are notes, not sound", file);
    std::fclose(file);
    EXPECT_EQ(m_access.Set(m_player, kFileName, notes.c_str()), "ok");
    EXPECT_EQ(m_access.Result(), "could not open video player");
    EXPECT_EQ(m_player.GetState() & kZtPlayerStateMovieOpen, 0u);
    EXPECT_EQ(m_access.Get(m_player, kFileName), notes) << "the name is kept";
    EXPECT_EQ(m_access.Get(m_player, kDuration), "0");
}

} // namespace
