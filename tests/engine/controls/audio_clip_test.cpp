// Audio clips: sound files imported by their headers, the conversion for playback and the record
// that keeps the imported data, and playback against the wave output's clock with "the sound",
// stopping and "playStopped", the global play loudness, and deleting and pasting a stack's clip.

#include "engine/controls/audio_clip.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/exec/interface/import_export.h"
#include "engine/exec/multimedia.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"
#include "tests/support/control_card_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first: 0x12345678 is appended as 12 34 56 78. The shift is signed, so the
// loop ends when it goes from 0 to -8. AIFF and .snd headers use this order.
void Put32BE(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}
void Put16BE(Bytes& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}
// Least significant byte first, as WAVE headers have it: 0x12345678 is appended as 78 56 34 12.
void Put32LE(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}
void Put16LE(Bytes& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
// Copies exactly four characters without the terminating zero, so a shorter tag has to be padded,
// as in "fmt ".
void PutTag(Bytes& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}
// A whole number as a big-endian 80-bit extended real.
void PutExtended(Bytes& bytes, uint32_t value)
{
    // Shifts the value up until its top bit is set, lowering the exponent from 31 each time; the
    // value must not be 0, which has no bit to find. For 22050 that takes 17 shifts: the exponent
    // is 14, stored as 16397 (0x400D), and the mantissa begins 0xAC440000. This format stores the
    // leading 1 bit, so it stays in.
    int exponent = 31;
    while ((value & 0x80000000u) == 0) {
        value <<= 1;
        --exponent;
    }
    Put16BE(bytes, uint16_t(16383 + exponent));
    Put32BE(bytes, value);
    Put32BE(bytes, 0);
}

// Builds a small WAVE file in memory, with an extra chunk before "fmt " so that the import has to
// walk the chunks. Without with_data the file ends after the format. The RIFF size stays 0, so
// these imports can't depend on it.
Bytes Wave(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples, bool with_data = true)
{
    Bytes bytes;
    PutTag(bytes, "RIFF");
    Put32LE(bytes, 0);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "LIST"); // a chunk to skip
    Put32LE(bytes, 2);
    Put16LE(bytes, 0);
    PutTag(bytes, "fmt ");
    Put32LE(bytes, 16);
    // Format 1 is plain PCM.
    Put16LE(bytes, 1);
    Put16LE(bytes, channels);
    Put32LE(bytes, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    Put32LE(bytes, rate * channels * bits / 8);
    Put16LE(bytes, uint16_t(channels * bits / 8));
    Put16LE(bytes, bits);
    if (with_data) {
        PutTag(bytes, "data");
        Put32LE(bytes, uint32_t(samples.size()));
        bytes.insert(bytes.end(), samples.begin(), samples.end());
    }
    return bytes;
}

Bytes Aiff(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples, bool with_sound = true)
{
    Bytes bytes;
    PutTag(bytes, "FORM");
    Put32BE(bytes, 0);
    PutTag(bytes, "AIFF");
    PutTag(bytes, "COMM");
    // The chunk's 18 bytes are 2 for the channels, 4 for the frame count, 2 for the sample's bits
    // and 10 for the rate as an extended real.
    Put32BE(bytes, 18);
    Put16BE(bytes, channels);
    // This field counts frames, which equals the number of bytes for the 8-bit, one-channel sounds
    // made here.
    Put32BE(bytes, uint32_t(samples.size()));
    Put16BE(bytes, bits);
    PutExtended(bytes, rate);
    if (with_sound) {
        PutTag(bytes, "SSND");
        // The chunk's size includes two 32-bit fields, offset and block size, which stand before
        // the samples and are 0 here.
        Put32BE(bytes, uint32_t(samples.size() + 8));
        Put32BE(bytes, 0);
        Put32BE(bytes, 0);
        bytes.insert(bytes.end(), samples.begin(), samples.end());
    }
    return bytes;
}

// The 24 is where the samples begin, right after the six 32-bit fields of the header. The
// encodings used below are 1 for mu-law and 3 for 16-bit linear; the sound has one channel.
Bytes Snd(uint32_t encoding, uint32_t rate, const Bytes& samples)
{
    Bytes bytes;
    PutTag(bytes, ".snd");
    Put32BE(bytes, 24);
    Put32BE(bytes, uint32_t(samples.size()));
    Put32BE(bytes, encoding);
    Put32BE(bytes, rate);
    Put32BE(bytes, 1);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

// Puts a screen and a template clip of its own into the engine's globals for each test. The card's
// script logs "stopped" and the clip's name on "playStopped", which is how the tests see that
// message.
class AudioClipTest : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        g_templateAudioClip = new ZtAudioClip;
        ZtStringRef script =
            ZtTestString("on playStopped n\nput \"stopped \" & n & cr after $log\nend playStopped\n");
        m_card->SetScriptText(script);
        ZtValueRelease(script);
    }
    void TearDown() override
    {
        // Playback ends and the card's pending messages are cancelled while the test's screen is
        // still in place and the card still exists; the base class takes its objects down last.
        ZtAudioStopCurrentClip();
        ZtAudioSetLooping(false);
        m_screen.CancelMessages(m_card, nullptr, nullptr);
        delete g_templateAudioClip;
        g_templateAudioClip = nullptr;
        g_screen = m_saved_screen;
        ZtControlCardTest::TearDown();
    }

    // Runs the import on bytes in memory, with the name standing in for the file's path; the clip
    // is named after the part behind the last slash.
    static bool Import(ZtAudioClip& clip, const Bytes& bytes, const char* name = "dir/sound")
    {
        ZtSystemFileHandle* stream = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ZtStringRef text = ZtTestString(name);
        bool imported = clip.Import(text, stream);
        ZtValueRelease(text);
        ZtFileClose(stream);
        return imported;
    }
    static Bytes Samples(const ZtAudioClip& clip)
    {
        return Bytes(clip.GetSamples(), clip.GetSamples() + clip.GetSize());
    }
    // The clip's record read back into a new clip.
    ZtAudioClip* RoundTrip(ZtAudioClip& clip)
    {
        clip.SetOwner(m_stack);
        ZtSystemFileHandle* writer = ZtFileCreateMemoryWriter();
        // Save and Load get the same version number, 8000, so that the record is read the way it
        // was written.
        EXPECT_EQ(clip.Save(writer, false, false, 8000), 0u);
        void* block = nullptr;
        size_t length = 0;
        EXPECT_EQ(ZtFileTakeMemoryBuffer(writer, block, length), 0u);
        auto* copy = new ZtAudioClip;
        copy->SetOwner(m_stack);
        // Load begins after the record's first byte, so the reader skips it.
        ZtSystemFileHandle* reader = ZtFileCreateMemoryReader(static_cast<uint8_t*>(block) + 1, length - 1);
        EXPECT_EQ(copy->Load(reader, 8000), 0u);
        ZtFileClose(reader);
        // Freed only after the reader on it is closed. The copy goes to the caller, who deletes
        // it.
        ZtMemoryDeallocate(block);
        return copy;
    }
    std::string Sound()
    {
        ZtExecContext context;
        ZtStringRef text = nullptr;
        ZtMultimediaEvalSound(context, text);
        std::string answer = ZtTestUtf8(text);
        ZtValueRelease(text);
        return answer;
    }
    // Polls until the playing clip has ended, at most two seconds.
    static bool WaitForTheEnd()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The check is more than a question: it is also the call that notices the end of the clip
        // and reports it, so polling is what lets the clip finish.
        while (ZtAudioCheckCurrentClip()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    ZtScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
};

TEST_F(AudioClipTest, SoundFilesImportByTheirHeaders)
{
    const Bytes four = {1, 2, 3, 4};
    // The sample size is in bytes. Format 0 is linear as AIFF and .snd store it, 1 is mu-law and 2
    // is the form that WAVE data already has. A file without a known header imports whole, as
    // 8-bit mono at 11000 Hz. Where the import fails, the numbers are not compared.
    const struct
    {
        const char* what;
        Bytes file;
        bool imported;
        uint16_t format, channels, sample_size, rate;
        uint32_t size;
    } kCases[] = {
        {"16-bit stereo WAVE", Wave(2, 44100, 16, four), true, 2, 2, 2, 44100, 4},
        {"8-bit AIFF", Aiff(1, 22050, 8, four), true, 0, 1, 1, 22050, 4},
        {"mu-law .snd", Snd(1, 8000, four), true, 1, 1, 1, 8000, 4},
        {"16-bit .snd", Snd(3, 8000, four), true, 0, 1, 2, 8000, 4},
        {"no header", Bytes{'h', 'e', 'l', 'l', 'o'}, true, 0, 1, 1, 11000, 5},
        {"RIFF that is no WAVE", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, true, 0, 1, 1,
         11000, 12},
        {"AIFF without SSND", Aiff(1, 22050, 8, four, false), false, 0, 0, 0, 0, 0},
        {"WAVE without data", Wave(1, 8000, 8, four, false), false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtAudioClip clip;
        ASSERT_EQ(Import(clip, c.file, "sounds/loud/beep.wav"), c.imported);
        // Tested for failed imports too: the flag is global, and a wrong value would upset the
        // header reads that follow.
        EXPECT_TRUE(g_ioByteSwap) << "the byte order comes back after a WAVE header";
        if (!c.imported) continue;
        EXPECT_EQ(clip.GetFormat(), c.format);
        EXPECT_EQ(clip.GetChannels(), c.channels);
        EXPECT_EQ(clip.GetSampleSize(), c.sample_size);
        EXPECT_EQ(clip.GetRate(), c.rate);
        EXPECT_EQ(clip.GetSize(), c.size);
        EXPECT_EQ(ZtTestUtf8(ZtNameGetString(clip.GetName())), "beep.wav");
    }
    ZtAudioClip clip;
    ASSERT_TRUE(Import(clip, Wave(1, 8000, 8, four)));
    EXPECT_EQ(Samples(clip), four) << "the data moves to the start";

    // Header fields out of range: a rate beyond 16 bits clamps; a "fmt " chunk whose size runs
    // past the end of the file leaves no "data" to find.
    Bytes fast = Aiff(1, 22050, 8, four);
    // The rate starts at byte 28: 20 bytes of tags and sizes, then 8 for channels, frame count and
    // bits. Its first two bytes go from 0x400D to 0x430D, raising the exponent from 14 to 782, far
    // beyond what 16 bits can hold.
    fast[28] = 0x43; // an exponent of 2^1000
    ASSERT_TRUE(Import(clip, fast));
    EXPECT_EQ(clip.GetRate(), 65535);
    Bytes wrapping = Wave(1, 8000, 8, four);
    // The RIFF header takes 12 bytes and the skipped chunk 10, which makes 22, and the tag "fmt "
    // 4 more.
    const size_t format_size = 22 + 4; // after "RIFF", its size, "WAVE", the chunk to skip and "fmt "
    for (size_t i = 0; i < 4; i++)
        wrapping[format_size + i] = 0xff;
    EXPECT_FALSE(Import(clip, wrapping));
}

TEST_F(AudioClipTest, PlaybackConvertsTheSamplesAndTheRecordKeepsTheImportedOnes)
{
    // "played" is what the clip holds after Start, "saved" what its record gives back. In the
    // mu-law case 0xFF and 0x7F both decode to zero, the middle value 0x80 of unsigned samples.
    // 0x00 decodes to -32124 (0x8284), whose upper byte 0x82 becomes 0x02 when moved to the
    // unsigned range.
    const struct
    {
        const char* what;
        uint16_t format, sample_size;
        Bytes samples, played;
        uint16_t saved_format;
        Bytes saved;
    } kCases[] = {
        // Signed 8-bit samples become unsigned; the record then holds them so (format 2).
        {"8-bit linear",
         0,
         1,
         {0x00, 0x7F, 0x80, 0xFF},
         {0x80, 0xFF, 0x00, 0x7F},
         2,
         {0x80, 0xFF, 0x00, 0x7F}},
        {"16-bit big-endian",
         0,
         2,
         {0x12, 0x34, 0x56, 0x78},
         {0x34, 0x12, 0x78, 0x56},
         2,
         {0x34, 0x12, 0x78, 0x56}},
        // Each sample's bytes reverse as a whole, not pair by pair.
        {"32-bit big-endian", 0, 4, {1, 2, 3, 4}, {4, 3, 2, 1}, 2, {4, 3, 2, 1}},
        // Mu-law plays decoded, and the record keeps the mu-law bytes.
        {"mu-law", 1, 1, {0xFF, 0x7F, 0x00, 0x80}, {0x80, 0x80, 0x02, 0xFD}, 1, {0xFF, 0x7F, 0x00, 0x80}},
        {"little-endian", 2, 2, {1, 2, 3, 4}, {1, 2, 3, 4}, 2, {1, 2, 3, 4}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtAudioClip clip;
        uint8_t* samples = nullptr;
        // The buffer comes from the engine's allocator because it is handed to the clip; the test
        // does not free it after SetSamples.
        ASSERT_TRUE(ZtMemoryAllocateTyped(c.samples.size(), samples));
        std::copy(c.samples.begin(), c.samples.end(), samples);
        clip.SetSamples(samples, uint32_t(c.samples.size()));
        clip.SetFormat(c.format, 1, c.sample_size, 8000);
        // Start does the conversion, so the samples are compared only after it. The clip then
        // reports format 2 in each case, even for mu-law, whose record still says 1.
        ASSERT_TRUE(clip.Start());
        EXPECT_EQ(Samples(clip), c.played);
        EXPECT_EQ(clip.GetFormat(), 2);
        clip.Stop();
        ZtAudioClip* copy = RoundTrip(clip);
        EXPECT_EQ(copy->GetFormat(), c.saved_format);
        EXPECT_EQ(Samples(*copy), c.saved);
        delete copy;
    }
}

TEST_F(AudioClipTest, AClipPlaysAgainstTheClockAndReportsItsEnd)
{
    auto* clip = new ZtAudioClip;
    clip->StoreName(ZtNAME("tone"));
    uint8_t* samples = nullptr;
    ASSERT_TRUE(ZtMemoryAllocateTyped(160, samples)); // 20 ms at 8000 Hz
    // 0x80 is silence in unsigned 8-bit samples.
    std::fill(samples, samples + 160, uint8_t(0x80));
    clip->SetSamples(samples, 160);
    clip->SetFormat(2, 1, 1, 8000);
    m_stack->AppendAudioClip(clip);

    EXPECT_EQ(Sound(), "done");
    // Playback is requested through these two globals, the clip and the stack to be told of its
    // end. The test never calls Start for it: the first check begins to play the clip.
    g_playingAudioClip = clip;
    g_playingAudioClipStack = m_stack;
    ASSERT_TRUE(ZtAudioCheckCurrentClip());
    EXPECT_EQ(Sound(), "tone") << "while it plays";
    EXPECT_TRUE(ZtTestLoggedValues().empty());
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"stopped tone"});
    EXPECT_EQ(Sound(), "done");
    EXPECT_EQ(g_playingAudioClip, nullptr);

    // Stopped while it plays (looping, so it would not end by itself): the end is reported at once.
    ZtTestClearLog();
    ZtAudioSetLooping(true);
    g_playingAudioClip = clip;
    g_playingAudioClipStack = m_stack;
    ASSERT_TRUE(ZtAudioCheckCurrentClip());
    // Twice the clip's 20 ms, so a clip that did not loop would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(ZtAudioCheckCurrentClip()) << "a looping clip goes on past its length";
    ZtAudioStopCurrentClip();
    // No further check is needed between the stop and the report.
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"stopped tone"});
    EXPECT_EQ(Sound(), "done");

    // The device is free again for the next clip.
    ZtAudioSetLooping(false);
    EXPECT_TRUE(clip->Start());
    clip->Stop();
}

TEST_F(AudioClipTest, AClipTheDeviceCannotPlayEndsAtOnce)
{
    auto* clip = new ZtAudioClip;
    clip->StoreName(ZtNAME("odd"));
    uint8_t* samples = nullptr;
    ASSERT_TRUE(ZtMemoryAllocateTyped(10, samples));
    clip->SetSamples(samples, 10);
    clip->SetFormat(2, 1, 5, 8000); // 40-bit samples: no device plays them
    m_stack->AppendAudioClip(clip);
    EXPECT_FALSE(clip->Start());
    // Only the clip is set, without a stack, so there is nobody to send "playStopped" to. The
    // check finds that the clip can't start and finishes it right there.
    g_playingAudioClip = clip;
    EXPECT_FALSE(ZtAudioCheckCurrentClip());
    EXPECT_EQ(Sound(), "done") << "the clip is finished";
    EXPECT_TRUE(ZtTestLoggedValues().empty()) << "no stack was remembered to hear of it at once";

    // A stack that started the clip hears of the end at once.
    g_playingAudioClip = clip;
    g_playingAudioClipStack = m_stack;
    EXPECT_FALSE(ZtAudioCheckCurrentClip());
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"stopped odd"});
}

TEST_F(AudioClipTest, TheGlobalLoudnessIsTheDeviceVolume)
{
    // The template clip keeps the loudness as set, up to 100, while the read value comes from the
    // device. The two differ for 0, which the device gives back as 1; 250 is cut to 100 in both.
    const struct
    {
        uint16_t set, read;
    } kCases[] = {{100, 100}, {50, 50}, {0, 1}, {250, 100}};
    for (const auto& c : kCases) {
        ZtAudioSetGlobalLoudness(c.set);
        EXPECT_EQ(ZtAudioGetGlobalLoudness(), c.read) << c.set;
        EXPECT_EQ(g_templateAudioClip->GetLoudness(), c.set > 100 ? 100 : c.set);
    }
    // The loudness is global, so full volume is put back for the tests that follow.
    ZtAudioSetGlobalLoudness(100);
}

TEST_F(AudioClipTest, ImportingAFileAddsAClipToTheDefaultStack)
{
    std::string path = ::testing::TempDir() + "zt_audio_import.wav";
    Bytes file = Wave(1, 8000, 8, {1, 2, 3, 4});
    // The import command opens its file by path, so this test needs a real file and not bytes in
    // memory.
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    // The command has no stack argument; the new clip goes to the default stack.
    g_defaultStack = m_stack;
    const struct
    {
        const char* what;
        std::string path;
        bool error;
    } kCases[] = {{"a sound file", path, false}, {"no such file", path + ".missing", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ZtExecContext context;
        ZtStringRef text = ZtTestString(c.path.c_str());
        ZtInterfaceExecImportAudioClip(context, text);
        ZtValueRelease(text);
        EXPECT_EQ(context.GetStatus() == kZtExecStatusError, c.error);
    }
    ZtObject* clip = m_stack->GetAudioClips();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(ZtTestUtf8(ZtNameGetString(clip->GetName())), "zt_audio_import.wav");
    EXPECT_EQ(static_cast<ZtAudioClip*>(clip)->GetSize(), 4u);
    // The clips form a ring, in which a single clip is its own neighbour.
    EXPECT_EQ(clip->Next(), clip) << "the missing file added nothing";
    std::remove(path.c_str());
}

TEST_F(AudioClipTest, ADeletedClipLeavesItsStackAndAPastedOneJoinsTheTopStack)
{
    // Makes a clip of three equal samples in the stack; the sample value tells later which clip a
    // copy came from.
    auto make = [&](const char* name, uint8_t sample) {
        auto* clip = new ZtAudioClip;
        clip->StoreName(ZtNAME(name));
        uint8_t* samples = nullptr;
        EXPECT_TRUE(ZtMemoryAllocateTyped(3, samples));
        std::fill(samples, samples + 3, sample);
        clip->SetSamples(samples, 3);
        clip->SetFormat(2, 1, 1, 8000);
        m_stack->AppendAudioClip(clip);
        return clip;
    };
    ZtAudioClip* beep = make("beep", 7);
    ZtAudioClip* tone = make("tone", 9);
    ZtDataRef stream = nullptr;
    // Written before the deletion, because the pasted clips are read from this record once the
    // original is gone.
    ASSERT_TRUE(ZtObjectStreamSerializeObject(beep, 0, stream));

    // Deleted, it is no longer found through the stack, which goes on holding the other clip.
    ASSERT_TRUE(beep->Delete());
    EXPECT_EQ(m_stack->GetAudioClips(), tone);
    EXPECT_EQ(tone->Next(), tone);
    // Delete takes the clip out of the stack but does not free the object.
    delete beep;

    // A list of open stacks of the test's own, so that there is no top stack until the second case
    // opens m_stack. The cases depend on this order, since the stack then stays open until the
    // end.
    ZtStackList open;
    ZtStackList* saved_open = g_openStacks;
    g_openStacks = &open;
    const struct
    {
        const char* what;
        bool top_stack;
    } kCases[] = {{"with no top stack", false}, {"into the top stack", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.top_stack) {
            ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
        }
        ZtObject* objects = nullptr;
        // Each case reads a new clip from the same record, so pasting one leaves the record fit
        // for the next.
        ASSERT_TRUE(ZtObjectStreamReadObjects(stream, m_stack, objects));
        // Remove takes the clip off the list and updates the list's head, which is null once its
        // only object is gone.
        auto* pasted = dynamic_cast<ZtAudioClip*>(objects->Remove(objects));
        ASSERT_NE(pasted, nullptr) << "the clipboard's record makes an audio clip";
        EXPECT_EQ(objects, nullptr);
        // Read before Paste, which uses up the stack's next id.
        uint32_t next = m_stack->GetId() + 1;
        pasted->Paste();
        if (!c.top_stack) {
            EXPECT_EQ(pasted->GetOwner(), nullptr) << "left for the paste to discard";
            // The ring's first clip has the last one before it, so tone being there shows that
            // nothing was added.
            EXPECT_EQ(m_stack->GetAudioClips()->Previous(), tone);
            delete pasted;
            continue;
        }
        EXPECT_EQ(pasted->GetOwner(), m_stack);
        EXPECT_EQ(pasted->GetId(), next) << "a new id of the stack";
        EXPECT_EQ(m_stack->GetAudioClips()->Previous(), pasted) << "last in the ring";
        EXPECT_TRUE(pasted->HasName(ZtNAME("beep")));
        EXPECT_EQ(Samples(*pasted), (Bytes{7, 7, 7}));
    }
    m_stack->Close();
    // The list is a local variable, so the stack leaves it and the global gets its old value back
    // before it goes out of scope.
    open.RemoveStack(m_stack);
    g_openStacks = saved_open;
    ZtValueRelease(stream);
}

} // namespace
