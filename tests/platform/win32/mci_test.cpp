// Media control devices over sound files: command strings and their answers, the clock that runs a
// play to its end, the notification of that end, and the sound file headers read and written.

#include "platform/win32/include/zt_win32_mci.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_sound_file.h"

namespace {

using zt_win32::SoundFileInfo;

// Drives media control devices through both the string and the structure interface, over silent
// sound files made for each test. The fixture gives each test its own temporary folder; Sound and
// Text write files there and note each path, and TearDown closes the devices, then deletes the
// files and the folder. Send folds an error code and a reply into one string, so a table can hold
// both kinds of outcome. The last two tests leave devices aside and check the header reader and
// writer directly.
class Mci : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/zt_mci_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        // An alias stays taken while its device is open. One test leaves "tone" open, and another
        // test in the same process could then be answered with MCIERR_DUPLICATE_ALIAS.
        mciSendStringA("close all", nullptr, 0, nullptr);
        for (const std::string& path : m_files)
            unlink(path.c_str());
        // rmdir removes only an empty folder, so the files go first, and a file missing from
        // m_files would keep the folder alive.
        rmdir(m_folder.c_str());
    }

    // A silent sound file of `frames` frames in the folder.
    std::string Sound(const char* name, zt_win32::SoundFileKind kind, uint32_t rate, uint64_t frames,
                      uint16_t channels = 1, uint16_t bits = 8)
    {
        std::string path = m_folder + "/" + name;
        // Encoding 1 is passed for every kind. The kind decides what ends up in the file: a mu-law
        // file made here reads back as encoding 7.
        SoundFileInfo info{kind, 1, channels, bits, rate, frames};
        // An ASSERT macro returns without a value, which a function returning a string can't do,
        // so this is an EXPECT and the path is still recorded.
        EXPECT_TRUE(zt_win32::WriteSilentSoundFile(path, info));
        m_files.push_back(path);
        return path;
    }
    std::string Text(const std::string& name, const std::string& contents)
    {
        std::string path = m_folder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        // Writing by size keeps the zero bytes that the damaged headers contain.
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
        m_files.push_back(path);
        return path;
    }
    // Sends `command`; the answer, or "error N" for a failure.
    static std::string Send(const std::string& command)
    {
        // The array starts uninitialised, so a command with nothing to say, such as seek, must
        // still store an empty string to match the "" in the table.
        char reply[128];
        MCIERROR error = mciSendStringA(command.c_str(), reply, sizeof reply, nullptr);
        return error != 0 ? "error " + std::to_string(error) : std::string(reply);
    }

    std::string m_folder;
    std::vector<std::string> m_files;
};

TEST_F(Mci, CommandStringsAndTheirAnswers)
{
    // 16000 frames at 8000 a second last 2000 ms, which is why seeking to 2000 works and 2001 is
    // out of range.
    std::string tone = Sound("tone.wav", zt_win32::kSoundFileWave, 8000, 16000);
    std::string text = Text("notes.wav", "not a sound file at all");
    struct Case
    {
        std::string command;
        std::string answer;
    };
    // The rows are a script run in order on one device, so moving a row changes the answers after
    // it. For example, position 1950 is where the waiting play stopped, and "playing" relies on
    // the two-second file still running when the next row asks.
    const Case cases[] = {
        {"open \"" + tone + "\" type waveaudio alias tone", "#"},
        {"open \"" + tone + "\" alias tone", "error " + std::to_string(MCIERR_DUPLICATE_ALIAS)},
        {"status tone length", "2000"},
        {"status tone mode", "stopped"},
        {"status tone time format", "milliseconds"},
        {"set tone time format frames", "error " + std::to_string(MCIERR_UNSUPPORTED_FUNCTION)},
        {"seek tone to 1500", ""},
        {"status tone position", "1500"},
        {"seek tone to end", ""},
        {"status tone position", "2000"},
        {"seek tone to 2001", "error " + std::to_string(MCIERR_OUTOFRANGE)},
        {"play tone from 100 to 3000", "error " + std::to_string(MCIERR_OUTOFRANGE)},
        {"play tone from x", "error " + std::to_string(MCIERR_BAD_INTEGER)},
        {"play tone backwards", "error " + std::to_string(MCIERR_UNRECOGNIZED_KEYWORD)},
        // A waiting play holds the caller until the device reaches the end of its range.
        {"play tone from 1900 to 1950 wait", ""},
        {"status tone position", "1950"},
        {"play tone from 0", ""},
        {"status tone mode", "playing"},
        {"pause tone", ""},
        {"status tone mode", "paused"},
        {"stop tone", ""},
        {"status tone mode", "stopped"},
        {"step tone by 2", ""},
        {"step tone reverse", ""},
        {"setaudio tone volume to 500", ""},
        {"rewind tone", "error " + std::to_string(MCIERR_UNRECOGNIZED_COMMAND)},
        {"status nothing length", "error " + std::to_string(MCIERR_INVALID_DEVICE_NAME)},
        {"close tone", ""},
        {"status tone length", "error " + std::to_string(MCIERR_INVALID_DEVICE_NAME)},
        {"open \"" + text + "\"", "error " + std::to_string(MCIERR_INVALID_FILE)},
        {"open \"" + m_folder + "/missing.wav\"", "error " + std::to_string(MCIERR_FILE_NOT_FOUND)},
        {"", "error " + std::to_string(MCIERR_MISSING_COMMAND_STRING)},
    };
    // "#": the new device's id.
    for (const Case& c : cases) {
        std::string answer = Send(c.command);
        // Ids are handed out by the device layer, so the test asks only for a positive one. atoi
        // turns "error N" into 0, so a failed open doesn't pass.
        if (c.answer == "#")
            EXPECT_GT(std::atoi(answer.c_str()), 0) << c.command << ": " << answer;
        else
            EXPECT_EQ(answer, c.answer) << c.command;
    }

    // Every failure has a text.
    char message[128];
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_INVALID_FILE, message, sizeof message));
    EXPECT_STRNE(message, "");
    EXPECT_FALSE(mciGetErrorStringA(12345, message, sizeof message));
}

TEST_F(Mci, AnAnswerTooLongForItsSpaceIsAnError)
{
    std::string tone = Sound("tone.wav", zt_win32::kSoundFileWave, 8000, 8000);
    ASSERT_GT(std::atoi(Send("open \"" + tone + "\" alias tone").c_str()), 0);
    // The file lasts 8000 / 8000 = 1 second, so the answer "1000" needs five bytes with its
    // terminator and three are offered.
    char reply[3];
    EXPECT_EQ(mciSendStringA("status tone length", reply, sizeof reply, nullptr),
              DWORD(MCIERR_PARAM_OVERFLOW));
    // The space is left empty rather than holding a cut number such as "10", which could be taken
    // for a real length.
    EXPECT_STREQ(reply, "");
}

TEST_F(Mci, APlayThatReachesItsEndIsNotifiedOnce)
{
    // Integer division gives 1102 frames, just under 100 ms.
    std::string tone = Sound("tone.aif", zt_win32::kSoundFileAiff, 11025, 11025 / 10);
    MCI_DGV_OPEN_PARMSA open{};
    open.lpstrElementName = tone.c_str();
    ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    MCIDEVICEID device = open.wDeviceID;
    UINT code = 0;

    // A play cut short by a stop is not reported; one that runs to its end is, once.
    MCI_PLAY_PARMS play{};
    // Without MCI_WAIT the call returns while the sound runs, so the stop below can arrive before
    // the 100 ms are over.
    ASSERT_EQ(mciSendCommandA(device, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)), 0u);
    MCI_GENERIC_PARMS generic{};
    ASSERT_EQ(mciSendCommandA(device, MCI_STOP, 0, reinterpret_cast<DWORD_PTR>(&generic)), 0u);
    EXPECT_FALSE(zt_win32::MciTakeNotification(device, code));

    MCI_DGV_SET_PARMS set{};
    set.dwSpeed = 4000; // four times as fast: the 100 ms take 25
    ASSERT_EQ(mciSendCommandA(device, MCI_SET, MCI_DGV_SET_SPEED, reinterpret_cast<DWORD_PTR>(&set)), 0u);
    play.dwFrom = 0;
    // MCI_WAIT returns once the end is reached, so the notification can be taken straight away
    // without sleeping. MCI_FROM makes dwFrom count, and with no MCI_TO the play runs to the end
    // of the file.
    ASSERT_EQ(mciSendCommandA(device, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_WAIT,
                              reinterpret_cast<DWORD_PTR>(&play)),
              0u);
    EXPECT_TRUE(zt_win32::MciTakeNotification(device, code));
    EXPECT_EQ(code, UINT(MCI_NOTIFY_SUCCESSFUL));
    // Taking a notification removes it, so the second request finds none.
    EXPECT_FALSE(zt_win32::MciTakeNotification(device, code));

    // dwSpeed is unsigned, so -500 arrives as 4294966796. The device has to refuse it rather than
    // run at a huge speed.
    set.dwSpeed = DWORD(-500);
    EXPECT_EQ(mciSendCommandA(device, MCI_SET, MCI_DGV_SET_SPEED, reinterpret_cast<DWORD_PTR>(&set)),
              DWORD(MCIERR_OUTOFRANGE));
    // The rectangle starts 3 - 1 = 2 wide, so a call that left it untouched would fail the zero
    // width check.
    MCI_DGV_RECT_PARMS where{};
    where.rc = RECT{1, 2, 3, 4};
    ASSERT_EQ(mciSendCommandA(device, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)),
              0u);
    EXPECT_EQ(where.rc.right - where.rc.left, 0) << "sound has no picture";
}

TEST_F(Mci, SoundFilesReadBackInTheFormatTheyWereWrittenIn)
{
    struct Case
    {
        const char* name;
        zt_win32::SoundFileKind kind;
        uint16_t channels, bits;
        uint32_t rate;
        uint64_t frames;
        // The encoding expected back, which differs from the 1 that Sound passes in when the kind
        // is mu-law.
        uint16_t encoding_read;
        uint64_t duration_ms;
    };
    // Durations are frames over rate: 33075 / 11025 is 3000 ms, while one frame at 48000 is about
    // 0.02 ms and reads as 0. A file of no frames is still valid.
    const Case cases[] = {
        {"a.wav", zt_win32::kSoundFileWave, 1, 8, 22050, 22050, 1, 1000},
        {"b.wav", zt_win32::kSoundFileWave, 2, 16, 44100, 4410, 1, 100},
        {"c.aif", zt_win32::kSoundFileAiff, 2, 16, 11025, 33075, 1, 3000},
        {"d.aif", zt_win32::kSoundFileAiff, 1, 8, 48000, 1, 1, 0},
        {"e.au", zt_win32::kSoundFileMuLaw, 1, 8, 8000, 4000, 7, 500},
        {"f.wav", zt_win32::kSoundFileWave, 1, 8, 8000, 0, 1, 0},
    };
    for (const Case& c : cases) {
        std::string path = Sound(c.name, c.kind, c.rate, c.frames, c.channels, c.bits);
        SoundFileInfo info;
        ASSERT_TRUE(zt_win32::ReadSoundFileInfo(path, info)) << c.name;
        EXPECT_EQ(info.kind, c.kind) << c.name;
        EXPECT_EQ(info.channels, c.channels) << c.name;
        EXPECT_EQ(info.bits_per_sample, c.bits) << c.name;
        EXPECT_EQ(info.sample_rate, c.rate) << c.name;
        EXPECT_EQ(info.frame_count, c.frames) << c.name;
        EXPECT_EQ(info.encoding, c.encoding_read) << c.name;
        EXPECT_EQ(zt_win32::SoundFileDurationMs(info), c.duration_ms) << c.name;
    }
}

TEST_F(Mci, DamagedSoundFilesAreRefused)
{
    // One channel of 8 bits makes a frame one byte, so keeping 4000 bytes after the 44-byte header
    // leaves 4000 frames of the 8000 claimed.
    std::string wave = Sound("w.wav", zt_win32::kSoundFileWave, 8000, 8000);
    SoundFileInfo info;
    // Cut short: the data chunk claims more than is there, and only what is there counts.
    ASSERT_EQ(truncate(wave.c_str(), 44 + 4000), 0);
    ASSERT_TRUE(zt_win32::ReadSoundFileInfo(wave, info));
    EXPECT_EQ(info.frame_count, 4000u);
    // The explicit lengths keep the strings from ending at their first zero byte. The FORM literal
    // is split because a hex escape takes every hex digit that follows, and the A of AIFF would
    // join \x12.
    const std::string refused[] = {
        std::string("RIFF\x10\0\0\0WAVE", 12),                       // no chunks
        std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\0\0", 24), // cut inside the format
        std::string("FORM\0\0\0\x12"
                    "AIFFCOMM\0\0\0\x12\0\1",
                    22),                                                         // a COMM chunk cut short
        std::string(".snd\0\0\0\x18\0\0\0\0\0\0\0\x09\0\0\x1f\x40\0\0\0\1", 24), // an unknown encoding
        std::string("plain text, no header"),
    };
    int n = 0;
    for (const std::string& contents : refused) {
        // n is raised here, so a failure message counts from one: file bad0 is reported as 1.
        std::string path = Text("bad" + std::to_string(n++), contents);
        EXPECT_FALSE(zt_win32::ReadSoundFileInfo(path, info)) << n;
    }
    EXPECT_FALSE(zt_win32::ReadSoundFileInfo(m_folder + "/missing.wav", info));
    // The writer is called directly because Sound expects success. The other fields are ordinary,
    // which leaves the 12-bit depth as the reason for the refusal.
    SoundFileInfo bad{zt_win32::kSoundFileWave, 1, 1, 12, 8000, 10};
    EXPECT_FALSE(zt_win32::WriteSilentSoundFile(m_folder + "/twelve.wav", bad)) << "12-bit samples";
}

} // namespace
