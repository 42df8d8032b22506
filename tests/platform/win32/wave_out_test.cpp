// Wave output over the clock: the formats a device takes, buffers that finish when their samples
// would have played (looping ones not before their loops), reset, close and the shared volume.

#include "platform/win32/include/zt_win32_wave.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Drives wave output through its handle calls and checks the result codes and the flags of the
// buffer header. The usual path is open, prepare, write, wait for WHDR_DONE, unprepare, close, and
// the tests also take some of these steps too early to see them refused. Pcm builds the formats,
// while Done and WaitDone watch the header, the one thing the tests share with the playing device.
// Times are lower bounds on the steady clock, so a slow machine does not fail them.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = WORD(channels * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * rate;
    return format;
}

bool Done(const WAVEHDR& header)
{
    // The flag can change while a test polls it, so it is loaded atomically. Acquire ordering
    // keeps later reads of the header from moving ahead of the load.
    return (__atomic_load_n(&header.dwFlags, __ATOMIC_ACQUIRE) & WHDR_DONE) != 0;
}

// Waits until the buffer is done, at most two seconds.
bool WaitDone(const WAVEHDR& header)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The deadline turns a buffer that never finishes into a failed expectation instead of a hang.
    while (!Done(header) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read once more after the loop, so a buffer that finished during the last sleep still counts.
    return Done(header);
}

TEST(WaveOut, DevicesOpenForPlainPcmOnly)
{
    // Each refused row breaks one condition and is otherwise acceptable, so its result code points
    // at that condition.
    const struct
    {
        const char* what;
        UINT device;
        WAVEFORMATEX format;
        DWORD flags;
        MMRESULT result;
    } kCases[] = {
        {"stereo 16-bit", WAVE_MAPPER, Pcm(2, 44100, 16), CALLBACK_NULL | WAVE_ALLOWSYNC, MMSYSERR_NOERROR},
        {"mono 8-bit", 0, Pcm(1, 8000, 8), CALLBACK_NULL, MMSYSERR_NOERROR},
        {"40-bit samples", WAVE_MAPPER, Pcm(1, 8000, 40), CALLBACK_NULL, WAVERR_BADFORMAT},
        {"no channels", WAVE_MAPPER, Pcm(0, 8000, 8), CALLBACK_NULL, WAVERR_BADFORMAT},
        {"another device", 3, Pcm(1, 8000, 8), CALLBACK_NULL, MMSYSERR_BADDEVICEID},
        {"a callback window", WAVE_MAPPER, Pcm(1, 8000, 8), 0x00010000, MMSYSERR_INVALFLAG},
    };
    for (const auto& c : kCases) {
        // Starts as null for each row, so the check below can tell that a refused open leaves the
        // handle unset.
        HWAVEOUT device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, c.device, &c.format, 0, 0, c.flags), c.result) << c.what;
        EXPECT_EQ(device != nullptr, c.result == MMSYSERR_NOERROR) << c.what;
        if (device != nullptr) {
            EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
        }
    }
}

TEST(WaveOut, ABufferIsDoneWhenItsSamplesHavePlayed)
{
    WAVEFORMATEX format = Pcm(1, 8000, 8);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // At 8000 one-byte samples a second, 80 bytes last 80 / 8000 s = 10 ms.
    std::vector<char> samples(80, 0x7F); // 10 ms
    // Zeroed flags mean the header is not prepared yet, which is why the first write below is
    // refused.
    WAVEHDR header{};
    header.lpData = samples.data();
    header.dwBufferLength = DWORD(samples.size());
    header.dwLoops = 1;
    EXPECT_EQ(waveOutWrite(device, &header, sizeof header), WAVERR_UNPREPARED);
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    // Taken before the write, so the measured span includes the whole playing time and cannot come
    // out short.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    // Runs directly after the write, well inside the 10 ms, so the device still holds the buffer.
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), WAVERR_STILLPLAYING);
    ASSERT_TRUE(WaitDone(header));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10))
        << "not before its time";
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST(WaveOut, ALoopingBufferPlaysUntilResetAndBlocksClosing)
{
    WAVEFORMATEX format = Pcm(1, 8000, 8);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<char> samples(80, 0);
    WAVEHDR header{};
    header.lpData = samples.data();
    header.dwBufferLength = DWORD(samples.size());
    // 65535 plays of 10 ms take about 655 seconds, so only the reset can end this buffer within
    // the test.
    header.dwLoops = 0xFFFF;
    ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    // Added with OR after preparing, because a plain assignment would wipe the prepared mark that
    // the write needs.
    header.dwFlags |= WHDR_BEGINLOOP | WHDR_ENDLOOP;
    ASSERT_EQ(waveOutWrite(device, &header, sizeof header), MMSYSERR_NOERROR);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(Done(header)) << "three plays of ten milliseconds are far from its 65535";
    // The refused close leaves the device open, and the same handle is used for the reset that
    // follows.
    EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    // Checked without waiting: the buffer must already be marked done when the reset returns.
    EXPECT_TRUE(Done(header));
    EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST(WaveOut, TheVolumeIsSharedByEveryDevice)
{
    WAVEFORMATEX format = Pcm(1, 22050, 8);
    HWAVEOUT first = nullptr, second = nullptr;
    ASSERT_EQ(waveOutOpen(&first, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // The volume outlives a device, so the old value is kept here and put back at the end for
    // whatever runs next.
    DWORD saved = 0;
    ASSERT_EQ(waveOutGetVolume(first, &saved), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutSetVolume(first, 0x12345678), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutClose(first), MMSYSERR_NOERROR);
    // Opened only after the first device is closed, so the value read back cannot come from state
    // held by that handle.
    ASSERT_EQ(waveOutOpen(&second, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    DWORD volume = 0;
    EXPECT_EQ(waveOutGetVolume(second, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x12345678u);
    waveOutSetVolume(second, saved);
    EXPECT_EQ(waveOutClose(second), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetVolume(nullptr, &volume), MMSYSERR_INVALHANDLE);
}

} // namespace
