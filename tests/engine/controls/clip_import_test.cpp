// Importing sound files into audio clips: each header kind gives its samples and format, and
// headers whose fields or chunks lie beyond the file are refused without reading past it.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/audio_clip.h"
#include "engine/controls/video_clip.h"
#include "engine/system/file_handle.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the characters without the terminating zero, so a chunk name adds exactly its own four
// bytes.
void Put(Bytes& x_bytes, const char* text)
{
    x_bytes.insert(x_bytes.end(), text, text + std::strlen(text));
}

// Appends the low `count` bytes of the value, highest first: 22050 (0x5622) in 4 bytes becomes 00
// 00 56 22.
void PutBig(Bytes& x_bytes, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; i--) x_bytes.push_back(uint8_t(value >> (8 * i)));
}

// The mirror of PutBig, lowest byte first: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLittle(Bytes& x_bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; i++) x_bytes.push_back(uint8_t(value >> (8 * i)));
}

// The six fields take 24 bytes, so an offset of 24 points at the first of the 8 sample bytes. The
// size field stays 0, and the cases still expect all 8 back.
Bytes Snd(uint32_t offset, uint32_t encoding)
{
    Bytes b;
    Put(b, ".snd");
    PutBig(b, offset, 4);
    PutBig(b, 0, 4);
    PutBig(b, encoding, 4);
    PutBig(b, 22050, 4);
    PutBig(b, 2, 4);
    Put(b, "12345678");
    return b;
}

// An AIFF file: a COMM chunk (mono, 16 bits, 22050 a second as an extended real), then SSND.
Bytes Aiff(bool with_sound)
{
    Bytes b;
    Put(b, "FORM");
    PutBig(b, 0, 4);
    Put(b, "AIFF");
    Put(b, "COMM");
    // The body is 2 bytes of channels, 4 of frames, 2 of sample bits and 10 of rate, 18 in total.
    PutBig(b, 18, 4);
    PutBig(b, 1, 2);
    PutBig(b, 4, 4);
    PutBig(b, 16, 2);
    // The exponent 0x400D less the bias 0x3FFF is 14, and 0xAC44 is 44100, so the rate is 44100 /
    // 2^15 * 2^14 = 22050.
    const uint8_t rate[10] = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), rate, rate + 10);
    if (with_sound) {
        Put(b, "SSND");
        PutBig(b, 8 + 4, 4);
        PutBig(b, 0, 4);
        PutBig(b, 0, 4);
        Put(b, "wxyz");
    }
    return b;
}

// The file is 48 bytes: 12 of RIFF header, 24 of format chunk, 8 of data header and 4 of samples.
// `data_size` is written as given, so it can claim more than those 4.
Bytes Wave(uint32_t data_size)
{
    Bytes b;
    Put(b, "RIFF");
    PutLittle(b, 0, 4);
    Put(b, "WAVE");
    Put(b, "fmt ");
    PutLittle(b, 16, 4);
    PutLittle(b, 1, 2);
    PutLittle(b, 2, 2);
    PutLittle(b, 44100, 4);
    PutLittle(b, 44100 * 4, 4);
    PutLittle(b, 4, 2);
    PutLittle(b, 16, 2);
    Put(b, "data");
    PutLittle(b, data_size, 4);
    Put(b, "abcd");
    return b;
}

// Serves both as the result and as the expected value; the tables fill it by position, so the
// order of its fields matters.
struct Imported
{
    bool ok;
    std::string samples;
    uint16_t format, channels, sample_size, rate;
};

Imported Import(const Bytes& bytes)
{
    auto* stream = new ZtMemoryFileHandle(bytes.data(), bytes.size());
    ZtAudioClip clip;
    Imported result{};
    ZtStringRef path = ZtTestString("sounds/tone.snd");
    result.ok = clip.Import(path, stream);
    ZtValueRelease(path);
    stream->Close();
    // The stream is already closed here, so the clip has to hold the samples itself.
    result.samples.assign(reinterpret_cast<const char*>(clip.GetSamples()), clip.GetSize());
    result.format = clip.GetFormat();
    result.channels = clip.GetChannels();
    result.sample_size = clip.GetSampleSize();
    result.rate = clip.GetRate();
    if (result.ok) {
        // The name is the last part of the path, without "sounds/".
        EXPECT_EQ(ZtTestText(ZtNameGetString(clip.GetName())), "tone.snd");
    }
    return result;
}

TEST(ClipImportTest, EachHeaderGivesItsSamplesAndFormat)
{
    Bytes truncated_wave = Wave(4);
    truncated_wave.resize(truncated_wave.size() - 12); // the data chunk's header is cut
    Bytes comm_cut = Aiff(false);
    // The COMM body begins at byte 20, so 10 of its 18 bytes remain and the rate is broken off
    // after 2.
    comm_cut.resize(30);
    const struct
    {
        const char* what;
        Bytes bytes;
        // Refused files expect no samples and 0, 1, 1, 8000, even where a whole COMM chunk gave
        // 22050: a failed import must not leave fields of the header behind.
        Imported expected;
    } cases[] = {
        {".snd 16-bit", Snd(24, 3), {true, "12345678", 0, 2, 2, 22050}},
        {".snd mu-law", Snd(24, 1), {true, "12345678", 1, 2, 1, 22050}},
        {".snd offset past the end", Snd(1000, 3), {false, "", 0, 1, 1, 8000}},
        {"AIFF", Aiff(true), {true, "wxyz", 0, 1, 2, 22050}},
        {"AIFF without sound", Aiff(false), {false, "", 0, 1, 1, 8000}},
        {"AIFF with its COMM cut", comm_cut, {false, "", 0, 1, 1, 8000}},
        {"WAVE", Wave(4), {true, "abcd", 2, 2, 2, 44100}},
        {"WAVE data longer than the file", Wave(4000), {true, "abcd", 2, 2, 2, 44100}},
        {"WAVE without its data chunk", truncated_wave, {false, "", 0, 1, 1, 8000}},
        {"raw samples", Bytes{1, 2, 3}, {true, std::string("\1\2\3"), 0, 1, 1, 11000}},
    };
    for (const auto& c : cases) {
        Imported got = Import(c.bytes);
        EXPECT_EQ(got.ok, c.expected.ok) << c.what;
        EXPECT_EQ(got.samples, c.expected.samples) << c.what;
        EXPECT_EQ(got.format, c.expected.format) << c.what;
        EXPECT_EQ(got.channels, c.expected.channels) << c.what;
        EXPECT_EQ(got.sample_size, c.expected.sample_size) << c.what;
        EXPECT_EQ(got.rate, c.expected.rate) << c.what;
    }
}

TEST(ClipImportTest, AVideoClipHoldsTheWholeFile)
{
    Bytes movie = {'m', 'o', 'o', 'v', 0, 1};
    auto* stream = new ZtMemoryFileHandle(movie.data(), movie.size());
    ZtVideoClip clip;
    ZtStringRef path = ZtTestString("clip.mov");
    bool ok = clip.Import(path, stream);
    ZtValueRelease(path);
    stream->Close();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ZtTestText(ZtNameGetString(clip.GetName())), "clip.mov");
    // Compared by size because the data has a zero byte before its last one.
    EXPECT_EQ(Bytes(clip.GetData(), clip.GetData() + clip.GetSize()), movie);
}

} // namespace
