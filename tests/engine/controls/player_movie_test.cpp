// A player on a card with movies and sounds open through the movie layer: what each kind of file
// reports, playing to the end with the callbacks at their times, a selection, a seek, looping, the
// picture drawn into the player's rectangle and the sound that reached the output. The media are
// made by the framework's own command-line tool; without the layer the tests are skipped (the media
// control interface then plays, as its own tests show).

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/movie_layer.h"
#include "engine/controls/player.h"
#include "engine/core/screen.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/script/parameter.h"
#include "platform/win32/include/zt_win32_sound_file.h"
#include "platform/win32/include/zt_win32_sync.h"
#include "platform/win32/include/zt_win32_window.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/property_test_access.h"

namespace {

enum : uint32_t
{
    kFileName = 308,
    kCurrentTime = 410,
    kDuration = 411,
    kLooping = 412,
    kStartTime = 419,
    kEndTime = 420,
    kPlaySelection = 422,
    kCallbacks = 409,
    kPaused = 424,
    kShowController = 416,
    kMediaTypes = 431,
    kTrackCount = 428,
    kFormattedWidth = 556,
    kFormattedHeight = 557,
};

// One message a player sent, with the movie's time when it went.
struct Sent
{
    std::string name;
    std::string parameter;
    uint32_t time;
};

class MessageScreen : public ZtScreen
{
public:
    void AddMessage(ZtObject*, ZtNameRef name, double, ZtParameter* parameters) override
    {
        Note(name, nullptr);
        delete parameters;
    }
    void QueueMessageNow(ZtObject*, ZtNameRef name, ZtValueRef first, ZtValueRef) override
    {
        Note(name, first);
    }
    void Note(ZtNameRef name, ZtValueRef value)
    {
        // The player's own timer, which looks at the movie while it plays, is no message of its.
        if (ZtNameIsEqualToCaseless(name, g_nameInternal)) return;
        std::string parameter;
        if (value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeString) {
            char* text = nullptr;
            if (ZtStringConvertToUTF8String(static_cast<ZtStringRef>(value), text)) parameter = text;
            ZtMemoryDeallocate(text);
        }
        sent.push_back(
            Sent{ZtTestUtf8Name(name), parameter, player != nullptr ? player->GetCurrentTime() : 0});
    }
    static std::string ZtTestUtf8Name(ZtNameRef name)
    {
        char* text = nullptr;
        std::string out;
        if (ZtStringConvertToUTF8String(ZtNameGetString(name), text)) out = text;
        ZtMemoryDeallocate(text);
        return out;
    }
    bool Saw(const std::string& name) const
    {
        for (const Sent& s : sent)
            if (s.name == name) return true;
        return false;
    }

    ZtPlayer* player = nullptr;
    std::vector<Sent> sent;
};

// A player whose messages to itself are noted too (the end of a play goes straight to it).
class NotingPlayer : public ZtPlayer
{
public:
    uint32_t Message(ZtNameRef name, ZtParameter* parameters, bool change_default, bool from_send,
                     bool force) override
    {
        if (screen != nullptr) screen->Note(name, parameters != nullptr ? parameters->GetValue() : nullptr);
        return ZtPlayer::Message(name, parameters, change_default, from_send, force);
    }
    MessageScreen* screen = nullptr;
};

std::string g_folder;
bool g_made = false;

struct Medium
{
    const char* file;
    const char* pipeline; // what encodes and muxes the pictures (and, with a sound encoder, the tone)
    const char* sound;
    bool picture;
    const char* types;
    const char* tracks;
};

// Two seconds of colour bars at 160 by 120 and a 440 Hz tone; the sounds alone at 8000 Hz. (No MP4:
// of the encoders here, the MPEG-4 one gives frames without times that the MP4 muxer refuses and
// the H.264 one does not take this size.)
const Medium kMedia[] = {
    {"bars.webm", "vp8enc deadline=1 ! webmmux name=mux", "vorbisenc", true, "video,audio", "2"},
    {"bars.ogg", "theoraenc ! oggmux name=mux", "vorbisenc", true, "video,audio", "2"},
    {"tone.wav", nullptr, nullptr, false, "audio", "1"},
    {"tone.aiff", nullptr, nullptr, false, "audio", "1"},
};

bool MakeMedia()
{
    char folder[] = "/tmp/zt_movie_XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    g_folder = folder;
    for (const Medium& m : kMedia) {
        std::string out = g_folder + "/" + m.file;
        std::string command;
        if (m.picture) {
            command = std::string("gst-launch-1.0 -q -e videotestsrc num-buffers=50 ! "
                                  "video/x-raw,width=160,height=120,framerate=25/1 ! videoconvert ! ") +
                      m.pipeline + " ! filesink location=" + out;
            if (m.sound != nullptr)
                command += std::string(" audiotestsrc freq=440 num-buffers=86 samplesperbuffer=1024 ! "
                                       "audio/x-raw,rate=44100,channels=1 ! audioconvert ! ") +
                           m.sound + " ! mux.";
        } else {
            const char* mux = std::string(m.file).find(".wav") != std::string::npos ? "wavenc" : "aiffmux";
            command =
                std::string("gst-launch-1.0 -q audiotestsrc freq=440 num-buffers=20 samplesperbuffer=800 ! "
                            "audio/x-raw,rate=8000,channels=1,format=S16LE ! audioconvert ! ") +
                mux + " ! filesink location=" + out;
        }
        command += " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
    }
    return true;
}

class PlayerMovie : public ZtControlCardTest
{
protected:
    static void SetUpTestSuite()
    {
        if (ZtMovieLayerGet() != nullptr) g_made = MakeMedia();
    }
    static void TearDownTestSuite()
    {
        for (const Medium& m : kMedia)
            unlink((g_folder + "/" + m.file).c_str());
        if (!g_folder.empty()) rmdir(g_folder.c_str());
    }
    void SetUp() override
    {
        if (ZtMovieLayerGet() == nullptr) GTEST_SKIP() << "the movie layer is not built here";
        ASSERT_TRUE(g_made) << "the test media could not be made";
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtControlCardTest::SetUp();
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_screen.player = &m_player;
        m_player.screen = &m_screen;
        m_player.SetOwner(m_stack);
        m_player.ZtObject::SetRect(ZtRectangle{100, 100, 160, 120});
        m_player.Open();
    }
    void TearDown() override
    {
        if (ZtMovieLayerGet() == nullptr || !g_made) return;
        m_player.Close();
        g_screen = m_saved_screen;
        ZtControlCardTest::TearDown();
    }
    void Open(const char* file)
    {
        ASSERT_EQ(m_access.Set(m_player, kFileName, (g_folder + "/" + file).c_str()), "ok");
        ASSERT_NE(m_player.GetState() & kZtPlayerStateMovieOpen, 0u) << m_access.Result();
    }
    // Waits in the engine's own event wait, as the engine does, until `name` was sent (or a limit
    // far beyond any play here passes).
    bool WaitFor(const std::string& name)
    {
        for (int round = 0; round < 2000 && !m_screen.Saw(name); round++)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        return m_screen.Saw(name);
    }
    uint32_t Number(uint32_t property)
    {
        return uint32_t(std::atol(m_access.Get(m_player, property).c_str()));
    }

    MessageScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    NotingPlayer m_player;
    ZtPropertyTestAccess m_access;
};

TEST_F(PlayerMovie, EachKindOfFileReportsItsLengthSizeAndTracks)
{
    for (const Medium& m : kMedia) {
        SCOPED_TRACE(m.file);
        Open(m.file);
        EXPECT_NEAR(double(Number(kDuration)), 2000.0, 60.0);
        EXPECT_EQ(m_access.Get(m_player, kFormattedWidth), m.picture ? "160" : "0");
        EXPECT_EQ(m_access.Get(m_player, kFormattedHeight), m.picture ? "120" : "0");
        EXPECT_EQ(m_access.Get(m_player, kMediaTypes), m.types);
        EXPECT_EQ(m_access.Get(m_player, kTrackCount), m.tracks);
        EXPECT_EQ(m_access.Get(m_player, kPaused), "true");
        ASSERT_TRUE(m_player.StopAndClose());
    }
}

TEST_F(PlayerMovie, APlayFiresItsCallbacksInOrderAtTheirTimesAndStopsAtTheEnd)
{
    Open("bars.webm");
    ASSERT_EQ(m_access.Set(m_player, kCallbacks, "500,atHalf\n1500, nearEnd one two"), "ok");
    ASSERT_TRUE(m_player.SetPaused(false));
    ASSERT_TRUE(WaitFor("playStopped"));
    std::vector<std::string> names;
    for (const Sent& s : m_screen.sent)
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"playStarted", "atHalf", "nearEnd", "playStopped"}));
    ASSERT_EQ(m_screen.sent.size(), 4u);
    // Within one frame of their times.
    EXPECT_EQ(m_screen.sent[1].parameter, "500");
    EXPECT_NEAR(double(m_screen.sent[1].time), 500.0, 40.0);
    EXPECT_EQ(m_screen.sent[2].parameter, "one two");
    EXPECT_NEAR(double(m_screen.sent[2].time), 1500.0, 40.0);
    EXPECT_EQ(m_access.Get(m_player, kPaused), "true");
}

TEST_F(PlayerMovie, ASeekAndASelectionBoundThePlay)
{
    Open("bars.ogg");
    ASSERT_EQ(m_access.Set(m_player, kCurrentTime, "1200"), "ok");
    EXPECT_NEAR(double(Number(kCurrentTime)), 1200.0, 40.0);
    // Standing outside the selection, the play runs from its start to its end.
    ASSERT_EQ(m_access.Set(m_player, kStartTime, "400"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kEndTime, "900"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kPlaySelection, "true"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kCallbacks, "300,before\n600,inside\n1000,after"), "ok");
    ASSERT_TRUE(m_player.SetPaused(false));
    ASSERT_TRUE(WaitFor("playStopped"));
    EXPECT_NEAR(double(Number(kCurrentTime)), 900.0, 40.0);
    EXPECT_TRUE(m_screen.Saw("inside"));
    EXPECT_FALSE(m_screen.Saw("before"));
    EXPECT_FALSE(m_screen.Saw("after"));
}

TEST_F(PlayerMovie, ALoopingPlayStartsOverInsteadOfStopping)
{
    Open("tone.wav");
    ASSERT_EQ(m_access.Set(m_player, kLooping, "true"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kStartTime, "0"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kEndTime, "300"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kPlaySelection, "true"), "ok");
    ASSERT_EQ(m_access.Set(m_player, kCallbacks, "200,lap"), "ok");
    ASSERT_TRUE(m_player.SetPaused(false));
    // The callback fires on every lap.
    int laps = 0;
    for (int round = 0; round < 2000 && laps < 3; round++) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        laps = 0;
        for (const Sent& s : m_screen.sent)
            laps += s.name == "lap";
    }
    EXPECT_EQ(laps, 3);
    EXPECT_FALSE(m_screen.Saw("playStopped"));
    EXPECT_LE(Number(kCurrentTime), 310u);
    EXPECT_EQ(m_access.Get(m_player, kPaused), "false");
}

// Stopped at its end before the engine saw it end, a looping play stands at its start as it would
// have a moment later: it is paused, not ended, and closing it reports its end then.
TEST_F(PlayerMovie, ALoopingPlayStoppedAtItsEndBeforeStartingOverIsPausedAtItsStart)
{
    Open("tone.wav");
    ASSERT_EQ(m_access.Set(m_player, kLooping, "true"), "ok");
    ASSERT_TRUE(m_player.SetPaused(false));
    // The sound plays on in the framework while the engine waits for nothing.
    for (int round = 0; round < 400 && Number(kCurrentTime) < Number(kDuration); round++)
        usleep(10000);
    ASSERT_GE(Number(kCurrentTime), Number(kDuration));
    ASSERT_TRUE(m_player.SetPaused(true));
    for (int round = 0; round < 10; round++)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    EXPECT_TRUE(m_screen.Saw("playPaused"));
    EXPECT_FALSE(m_screen.Saw("playStopped"));
    EXPECT_LE(Number(kCurrentTime), 40u);
    ASSERT_TRUE(m_player.StopAndClose());
    EXPECT_TRUE(m_screen.Saw("playStopped"));
}

TEST_F(PlayerMovie, TheFrameIsDrawnIntoThePlayersRectangleAndTheSoundReachesTheOutput)
{
    Open("bars.webm");
    // The player took the movie's size with its border of 2 around it, about the same centre.
    ASSERT_EQ(m_player.GetRect().x, 98);
    ASSERT_EQ(m_player.GetRect().width, 164);
    constexpr int kSize = 300;
    std::vector<uint32_t> pixels(kSize * kSize, 0xFF000000);
    {
        ZtGraphicsContext context(kSize, kSize, kSize * 4, pixels.data(), true);
        m_player.Draw(&context, ZtRectangle{0, 0, kSize, kSize}, true, false);
    }
    // The top two thirds of the bars: white, yellow, cyan, green, magenta, red, blue, each a
    // seventh of the width, at full strength (within what the codec changes).
    struct Bar
    {
        int x;
        uint32_t rgb;
    };
    const Bar bars[] = {{10, 0xFFFFFF},  {33, 0xFFFF00},  {56, 0x00FFFF}, {79, 0x00FF00},
                        {102, 0xFF00FF}, {125, 0xFF0000}, {148, 0x0000FF}};
    for (const Bar& bar : bars) {
        const uint32_t pixel = pixels[(100 + 30) * kSize + 100 + bar.x];
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(double((pixel >> shift) & 0xFF), double((bar.rgb >> shift) & 0xFF), 40.0)
                << "bar at " << bar.x << std::hex << " pixel " << pixel;
        }
    }
    EXPECT_EQ(pixels[50 * kSize + 50], 0xFF000000u) << "nothing outside the rectangle";
}

// The controller bar under the picture: its button plays and pauses, its thumb stands at the time
// and seeks as it is dragged.
TEST_F(PlayerMovie, TheControllerBarShowsTheTimeAndItsClicksPlayAndSeek)
{
    Open("bars.webm");
    ASSERT_EQ(m_access.Set(m_player, kShowController, "true"), "ok");
    // The bar's 16 rows join the rectangle (border 2) and the natural height.
    ASSERT_EQ(m_player.GetRect().height, 140);
    EXPECT_EQ(m_access.Get(m_player, kFormattedHeight), "136");
    constexpr int kSize = 300;
    auto draw = [&] {
        std::vector<uint32_t> pixels(kSize * kSize, 0xFF000000);
        ZtGraphicsContext context(kSize, kSize, kSize * 4, pixels.data(), true);
        m_player.Draw(&context, ZtRectangle{0, 0, kSize, kSize}, true, false);
        return pixels;
    };
    // The inner rectangle is 100,100 to 260,236: the bar fills its last 16 rows, its middle row
    // at 228; the track runs from 120 to 256 and the thumb, 8 wide, travels 128 pixels.
    const int row = 228;
    struct Spot
    {
        int x, y;
        uint32_t rgb;
        const char* what;
    };
    const Spot standing[] = {
        {106, row, 0x202020, "the play triangle"},   {112, row - 5, 0xD4D4D4, "the face above its tip"},
        {124, row, 0x202020, "the thumb at time 0"}, {200, row - 4, 0xD4D4D4, "the face over the track"},
        {200, row, 0x808080, "the track"},           {225, 130, 0xFF0000, "the picture above the bar"},
    };
    std::vector<uint32_t> pixels = draw();
    for (const Spot& spot : standing) {
        const uint32_t pixel = pixels[spot.y * kSize + spot.x];
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(double((pixel >> shift) & 0xFF), double((spot.rgb >> shift) & 0xFF), 48.0)
                << spot.what << std::hex << " pixel " << pixel;
    }
    // A press on the track at its middle and a drag to three quarters seek there.
    m_player.MouseMove(120 + 4 + 64, row);
    ASSERT_TRUE(m_player.MouseDown(1));
    EXPECT_NEAR(double(Number(kCurrentTime)), 1000.0, 60.0);
    m_player.MouseMove(120 + 4 + 96, row);
    ASSERT_TRUE(m_player.MouseUp(1, false));
    EXPECT_NEAR(double(Number(kCurrentTime)), 1500.0, 60.0);
    EXPECT_TRUE(m_screen.Saw("currentTimeChanged"));
    EXPECT_TRUE(m_screen.Saw("mouseUp"));
    pixels = draw();
    EXPECT_NEAR(double(pixels[row * kSize + 120 + 96 + 4] & 0xFF), 0x20, 48.0) << "the thumb moved";
    EXPECT_NEAR(double(pixels[row * kSize + 124] & 0xFF), 0x80, 48.0) << "and left the start";
    // The button plays from there to the end.
    m_player.MouseMove(108, row);
    ASSERT_TRUE(m_player.MouseDown(1));
    ASSERT_TRUE(m_player.MouseUp(1, false));
    EXPECT_EQ(m_access.Get(m_player, kPaused), "false");
    ASSERT_TRUE(WaitFor("playStopped"));
    EXPECT_TRUE(m_screen.Saw("playStarted"));
    // Hidden again, the bar gives its rows back.
    ASSERT_EQ(m_access.Set(m_player, kShowController, "false"), "ok");
    EXPECT_EQ(m_player.GetRect().height, 124);
}

TEST_F(PlayerMovie, ASoundPlayedToItsEndReachesTheOutputWhole)
{
    // 2 s at 8000 Hz, from a file and from samples in memory.
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    ZtMovie* file = layer->open((g_folder + "/tone.wav").c_str());
    ASSERT_NE(file, nullptr) << layer->last_error();
    ASSERT_TRUE(layer->play(file, 1.0, 0, -1));
    std::vector<uint8_t> samples(16000, 0x80);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = uint8_t(128 + 100 * ((i / 9) % 2));
    ZtMovie* memory = layer->play_samples(samples.data(), samples.size(), 1, 8, 8000, 1, 1.0);
    ASSERT_NE(memory, nullptr) << layer->last_error();
    bool file_ended = false, memory_ended = false;
    for (int round = 0; round < 500 && !(file_ended && memory_ended); round++) {
        pollfd wakeup{layer->wakeup_descriptor(), POLLIN, 0};
        poll(&wakeup, 1, 20);
        layer->clear_wakeup();
        for (int event; (event = layer->next_event(file)) != kZtMovieEventNone;)
            file_ended = file_ended || event == kZtMovieEventEnd;
        for (int event; (event = layer->next_event(memory)) != kZtMovieEventNone;)
            memory_ended = memory_ended || event == kZtMovieEventEnd;
    }
    EXPECT_TRUE(file_ended);
    EXPECT_TRUE(memory_ended);
    EXPECT_EQ(layer->sound_frames(file), 16000u);
    EXPECT_EQ(layer->sound_frames(memory), 16000u);
    layer->close(file);
    layer->close(memory);
}

} // namespace

namespace {

// Sign changes of the samples at the end of a file: twice the tone's frequency for each second.
int SignChanges(const std::string& path, uint64_t frames, uint32_t bytes_per_frame, bool big_endian,
                bool mulaw)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -1;
    std::vector<uint8_t> data(frames * bytes_per_frame);
    std::fseek(file, -long(data.size()), SEEK_END);
    const size_t got = std::fread(data.data(), 1, data.size(), file);
    std::fclose(file);
    if (got != data.size()) return -1;
    int changes = 0;
    bool last = false;
    for (uint64_t i = 0; i < frames; i++) {
        bool negative;
        if (mulaw) {
            negative = (data[i] & 0x80) == 0; // G.711 keeps the sign in the inverted top bit
        } else {
            const uint8_t high = big_endian ? data[i * 2] : data[i * 2 + 1];
            negative = (high & 0x80) != 0;
        }
        if (i > 0 && negative != last) changes++;
        last = negative;
    }
    return changes;
}

} // namespace

TEST(MovieLayerRecording, EachFormatHoldsTheRecordedToneAtTheSettingsAndTheLevelIsRead)
{
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    if (layer == nullptr) GTEST_SKIP() << "the movie layer is not built here";
    char folder[] = "/tmp/zt_record_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // A 440 Hz tone at 22050 Hz, 16-bit mono, as it comes in.
    const char* source = "audiotestsrc is-live=true freq=440 samplesperbuffer=2205";
    struct Case
    {
        uint32_t format;
        const char* file;
        zt_win32::SoundFileKind kind;
        uint32_t bytes_per_frame;
        bool big_endian;
        bool mulaw;
    };
    const Case cases[] = {
        {kZtMovieRecordWave, "take.wav", zt_win32::kSoundFileWave, 2, false, false},
        {kZtMovieRecordAiff, "take.aiff", zt_win32::kSoundFileAiff, 2, true, false},
        {kZtMovieRecordMulaw, "take.snd", zt_win32::kSoundFileMuLaw, 1, false, true},
        {kZtMovieRecordMovie, "take.mov", zt_win32::kSoundFileWave, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(folder) + "/" + c.file;
        const ZtMovieRecordSettings settings{c.format, 1, 16, 22050, source};
        ZtMovieRecorder* recorder = layer->record_start(path.c_str(), &settings);
        ASSERT_NE(recorder, nullptr) << layer->last_error();
        // The level is read as the sound comes in (the tone peaks at 0.8); the recording stops then.
        double level = 0;
        for (int round = 0; round < 400 && level < 0.1; round++) {
            usleep(5000);
            level = layer->record_level(recorder);
        }
        EXPECT_NEAR(level, 0.8, 0.05);
        ASSERT_TRUE(layer->record_stop(recorder)) << layer->last_error();
        if (c.format == kZtMovieRecordMovie) {
            ZtMovie* movie = layer->open(path.c_str());
            ASSERT_NE(movie, nullptr) << layer->last_error();
            EXPECT_GT(layer->duration(movie), 0);
            EXPECT_EQ(layer->track_count(movie), 1);
            layer->close(movie);
        } else {
            zt_win32::SoundFileInfo info{};
            ASSERT_TRUE(zt_win32::ReadSoundFileInfo(path, info));
            EXPECT_EQ(info.kind, c.kind);
            EXPECT_EQ(info.channels, 1u);
            EXPECT_EQ(info.sample_rate, 22050u);
            // However long it ran, it holds the tone: two sign changes a cycle.
            ASSERT_GE(info.frame_count, 2205u);
            const int changes = SignChanges(path, info.frame_count, c.bytes_per_frame, c.big_endian, c.mulaw);
            EXPECT_NEAR(double(changes) * 22050.0 / (2.0 * double(info.frame_count)), 440.0, 15.0);
        }
        unlink(path.c_str());
    }
    rmdir(folder);
}
