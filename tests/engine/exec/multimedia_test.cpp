// The Multimedia module through scripts: the recording and playback settings as they are set and
// read, recording into each format and reading the file back, the functions of the media layer and
// the media control interface's replies; and the play statement's operations on players, which
// reach the player's media operations.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>

#include "engine/controls/audio_clip.h"
#include "engine/controls/movie_layer.h"
#include "engine/controls/player.h"
#include "engine/controls/player_recording.h"
#include "engine/controls/quicktime.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/multimedia.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/secure_mode.h"
#include "platform/win32/include/zt_win32_sound_file.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

namespace {

// Answers the text of a script global. Problems come back as marker texts, not as test failures,
// so that the caller's comparison prints them beside the expected value.
std::string GlobalText(const char* name)
{
    ZtVariable* global = ZtVariable::FindGlobalByCString(name);
    if (global == nullptr) return "<none>";
    ZtExecContext context;
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(global->GetValueRef(), text)) return "<error>";
    std::string result;
    // Each character is narrowed to one char, which suits the plain texts compared here;
    // characters beyond one byte would not survive.
    for (uint32_t i = 0; i < ZtStringGetLength(text); ++i)
        result += char(ZtStringGetCharAtIndex(text, i));
    ZtValueRelease(text);
    return result;
}

// Gives each test a scratch folder and an audio clip template, and puts back the global media
// settings that scripts change, so that tests do not depend on their order.
class Multimedia : public ZtScriptRunTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so its services are there for
        // the whole life of what is added on top.
        ZtScriptRunTest::SetUp();
        ASSERT_TRUE(ZtEngineCreateNames());
        g_templateAudioClip = new ZtAudioClip;
        // A copy of the settings, written back through the same function's reference in TearDown.
        m_saved = ZtRecordingSettings();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/zt_record_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        // Recording is stopped before anything else, since a test that ended early may still be
        // writing to a file that is about to be deleted.
        ZtRecordingStop();
        ZtRecordingSettings() = m_saved;
        // These globals are not part of the saved settings, so they are set back one by one;
        // qtIdleRate returns to the 50 that the defaults test expects.
        g_dontUseQt = g_dontUseQtEffects = false;
        g_qtIdleRate = 50;
        g_secureModeFlags = 0;
        delete g_templateAudioClip;
        g_templateAudioClip = nullptr;
        // rmdir removes an empty folder only, so the files go first. A test that records under a
        // new name has to add it here. Names that were not written make unlink fail, which is
        // ignored.
        for (const char* name : {"/take.wav", "/take.aif", "/take.au", "/take.mov"})
            unlink((m_folder + name).c_str());
        rmdir(m_folder.c_str());
        ZtEngineReleaseNames();
        ZtScriptRunTest::TearDown();
    }

    // Runs `statements`, then puts `expression` into a global and answers its text.
    std::string Eval(const std::string& statements, const std::string& expression)
    {
        // The statements and the expression run in one script, so that `the result` in the
        // expression still belongs to the last statement. Empty statements leave just a blank
        // line.
        std::string script = "global gValue\n" + statements + "\nput " + expression + " into gValue";
        if (Run(script) != kZtExecStatusNormal) return "<failed>";
        return GlobalText("gValue");
    }

    ZtRecordSettings m_saved;
    std::string m_folder;
};

// Sets each property and reads it back in the same script, showing how values outside the allowed
// ones are adjusted and not refused.
TEST_F(Multimedia, SettingsKeepTheValuesTheyAllow)
{
    struct Case
    {
        const char* property;
        const char* set;
        const char* reads;
    };
    // Rates move to a supported one, generally upward: 10 becomes 11.025 and 44 becomes 44.1. A
    // small excess is tolerated, so 22.1525 still reads 22.05, but 22.16 already goes to 24
    // although 22.05 is nearer. Values past the ends become the end, as with 100 to 48 and 1 to 8.
    // Sample size 12 goes up to 16, and a compression name is cut to four characters. Setting
    // recording to true does not start one, so it reads false.
    const Case cases[] = {
        {"recordRate", "10", "11.025"},
        {"recordRate", "11", "11.025"},
        {"recordRate", "22.1525", "22.05"},
        {"recordRate", "22.16", "24"},
        {"recordRate", "44", "44.1"},
        {"recordRate", "100", "48"},
        {"recordRate", "1", "8"},
        {"recordChannels", "0", "1"},
        {"recordChannels", "2", "2"},
        {"recordChannels", "7", "2"},
        {"recordSampleSize", "12", "16"},
        {"recordSampleSize", "8", "8"},
        {"recordSampleSize", "1", "8"},
        {"recordFormat", "\"wave\"", "wave"},
        {"recordFormat", "\"movie\"", "movie"},
        {"recordCompression", "\"ima4 and more\"", "ima4"},
        {"recordCompression", "\"ab\"", "ab"},
        {"recordInput", "\"imic\"", "imic"},
        {"qtIdleRate", "0", "1"},
        {"qtIdleRate", "20", "20"},
        {"playLoudness", "250", "100"},
        {"playLoudness", "30", "30"},
        {"dontUseQT", "true", "true"},
        {"dontUseQTEffects", "true", "true"},
        {"recording", "true", "false"},
    };
    for (const Case& c : cases) {
        std::string property = std::string("the ") + c.property;
        EXPECT_EQ(Eval("set " + property + " to " + c.set, property), c.reads) << c.property << " " << c.set;
    }
}

TEST_F(Multimedia, TheSettingsStartAtTheirDefaults)
{
    EXPECT_EQ(Eval("", "the recordFormat,the recordRate,the recordChannels,the recordSampleSize"),
              "aiff,22.05,1,8");
    // The bars make the trailing space of "raw " visible in the comparison.
    EXPECT_EQ(Eval("", "the recordCompression & \"|\" & the recordInput & \"|\" & the qtIdleRate"),
              "raw |dflt|50");
    EXPECT_EQ(Eval("", "the recording,the dontUseQT,the recordLoudness"), "false,false,0");
}

TEST_F(Multimedia, ARecordingReadsBackInTheChosenFormat)
{
    // bits_read and rate_read are what the finished file reports, which may differ from what the
    // script asked for.
    struct Case
    {
        const char* format;
        const char* file;
        zt_win32::SoundFileKind kind;
        uint16_t bits_read;
        uint32_t rate_read;
    };
    // 11.025 kHz, stereo, 16-bit; µ-law files are always 8-bit, and a movie keeps the grabber's rate.
    const Case cases[] = {
        {"wave", "/take.wav", zt_win32::kSoundFileWave, 16, 11025},
        {"aiff", "/take.aif", zt_win32::kSoundFileAiff, 16, 11025},
        {"ulaw", "/take.au", zt_win32::kSoundFileMuLaw, 8, 11025},
        {"movie", "/take.mov", zt_win32::kSoundFileWave, 16, 11024},
    };
    for (const Case& c : cases) {
        std::string path = m_folder + c.file;
        // The script asks for a rate of 11, which the setting turns into 11.025 kHz; that is why
        // most files report 11025.
        std::string settings = std::string("set the recordFormat to \"") + c.format +
                               "\"\nset the recordRate to 11\nset the recordChannels to 2\n"
                               "set the recordSampleSize to 16\nrecord sound file \"" +
                               path + "\"";
        // Nothing after the slash means that `the result` is empty. The check is fatal because the
        // later steps need a running recording.
        ASSERT_EQ(Eval(settings, "the recording & \"/\" & the result"), "true/") << c.format;
        usleep(60 * 1000);
        // Recording has to stop before the file is read back, so that what is read is the
        // completed file.
        ASSERT_EQ(Eval("stop recording", "the recording & \"/\" & the result"), "false/") << c.format;
        zt_win32::SoundFileInfo info;
        ASSERT_TRUE(zt_win32::ReadSoundFileInfo(path, info)) << c.format;
        EXPECT_EQ(info.kind, c.kind) << c.format;
        EXPECT_EQ(info.channels, 2) << c.format;
        EXPECT_EQ(info.bits_per_sample, c.bits_read) << c.format;
        EXPECT_EQ(info.sample_rate, c.rate_read) << c.format;
        // At least the time slept, and not absurdly more.
        uint64_t ms = zt_win32::SoundFileDurationMs(info);
        // The limit is 10 ms below the 60 ms slept, which leaves room for a coarse clock or a slow
        // start.
        EXPECT_GE(ms, 50u) << c.format;
        EXPECT_LT(ms, 5000u) << c.format;
    }
}

// Shows two kinds of refusal: a missing media layer leaves a message in `the result` and the
// script goes on, while barred privacy is a script error.
TEST_F(Multimedia, RecordingNeedsTheMediaLayerAndPrivacy)
{
    std::string path = m_folder + "/take.aif";
    EXPECT_EQ(Eval("set the dontUseQT to true\nrecord sound file \"" + path + "\"",
                   "the recording & \"/\" & the result"),
              "false/could not initialize quicktime");
    // The flag set by the script before is global and still holds here, so the list is empty and
    // the message is given again.
    EXPECT_EQ(Eval("", "the recordCompressionTypes & \"/\" & the result"), "/could not initialize quicktime");
    EXPECT_EQ(Eval("set the dontUseQT to false", "the recordCompressionTypes"), "No compression,raw ");

    // The media layer is allowed again by now, so the failure that follows can come from the
    // privacy bar alone. TearDown lifts the bar.
    ZtSecureModeBar(kZtSecureModePrivacy);
    EXPECT_EQ(Run("record sound file \"" + path + "\""), kZtExecStatusError);
    EXPECT_EQ(Codes(ZtExecErrors).front(), 685);
    EXPECT_FALSE(ZtRecordingIsRecording());
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "nothing was written";
}

TEST_F(Multimedia, FunctionsOfTheMediaLayer)
{
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // The movie layer's version when its library is there.
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    // The version and effects rows follow whether the movie layer is present, so the test holds on
    // machines with and without it. A failed mciSendString answers an empty text and puts its
    // message in `the result`, hence the expected values that begin with a slash. `quote` is used
    // because a script literal cannot contain the quotation marks around the path.
    const Case cases[] = {
        {"the sound", "done"},
        {"the movie", "done"},
        {"the qtVersion", layer != nullptr ? layer->version_text() : "0.0"},
        {"the qtEffects", layer != nullptr ? "Cross Fade\nIris\nPush\nWipe" : ""},
        {"the recordLoudness", "0"},
        {"mciSendString(\"status nothing mode\") & \"/\" & the result", "/No open device has this name."},
        {"mciSendString(\"open \" & quote & \"/no/such/file.wav\" & quote) & \"/\" & the result",
         "/The file does not exist."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval("", c.expression), c.value) << c.expression;
}

// A player whose media operations only note that they were asked; playing fails when told to.
class MediaLog : public ZtPlayer
{
public:
    // Pausing succeeds whatever `plays` says; starting succeeds only while `plays` is true, which
    // lets a row choose the failing path.
    bool SetPaused(bool paused) override
    {
        log += paused ? "pause " : "play ";
        return paused || plays;
    }
    void StepForward() override { log += "forward "; }
    void StepBackward() override { log += "back "; }
    bool StopAndClose() override
    {
        log += "close ";
        return true;
    }

    // The calls in order, each followed by a space, so comparing the whole text checks the order
    // and the absence of extra calls.
    std::string log;
    bool plays = true;
};

// Puts a logging player on the card so that play operations can be observed without real media.
class MultimediaPlayers : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_player = new MediaLog;
        // The player gets its id and name before it joins the card; Play finds it by that name.
        m_player->StoreId(m_stack->NewId());
        m_player->StoreName(ZtNAME("movie"));
        ASSERT_TRUE(m_card->InsertChild(m_player, nullptr));
    }

    // Calls the play operation for a player given by name. The context is dropped afterwards, so
    // tests judge the outcome by the player's log or the result variable.
    void Play(const char* name, uint32_t operation)
    {
        ZtExecContext context;
        ZtStringRef text = ZtTestString(name);
        ZtMultimediaExecPlayPlayerOperation(context, m_stack, kZtChunkSelectorExpression, text, 0, operation);
        ZtValueRelease(text);
    }

    MediaLog* m_player = nullptr;
};

TEST_F(MultimediaPlayers, EachOperationReachesTheMediaOperations)
{
    struct Case
    {
        uint32_t operation;
        bool plays;
        const char* log;
    };
    // 0 and 8 both start playing, and when that fails the player is closed at once, which gives
    // "play close ". 6 and 10 both pause. An unknown operation such as 99 reaches the player but
    // must call nothing on it.
    const Case kCases[] = {
        {0, true, "play "},        {0, false, "play close "}, {8, true, "play "},
        {8, false, "play close "}, {2, true, "back "},        {3, true, "forward "},
        {6, true, "pause "},       {10, true, "pause "},      {99, true, ""},
    };
    for (const Case& c : kCases) {
        // All rows use the same player, so the calls of the row before have to be removed.
        m_player->log.clear();
        m_player->plays = c.plays;
        Play("movie", c.operation);
        EXPECT_EQ(m_player->log, c.log) << c.operation << (c.plays ? "" : " (failing)");
    }
}

TEST_F(MultimediaPlayers, APlayerThatIsNotThereIsReported)
{
    Play("other", 0);
    // The existing player has another name and must not be used in place of the one asked for.
    EXPECT_EQ(m_player->log, "");
    ZtValueRef result = g_resultVariable->GetValue();
    EXPECT_EQ(ZtTestText(static_cast<ZtStringRef>(result)), "videoClip is not playing");
}

} // namespace
