// Wave output against the monotonic clock: each device that plays has a thread that marks its queued
// buffers done when their samples would have played, one after another, as a sound device does. The
// thread starts with the first buffer: a device opened only to ask its volume costs no thread. The
// samples are heard through the movie layer when it is there (its sound goes to the desktop's sound
// server); the clock still decides when a buffer is done, so timing is the same with and without it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "movie_layer_private.h"
#include "platform/win32/include/zt_win32_wave.h"

struct ZtWin32WaveOut
{
    WAVEFORMATEX format;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<LPWAVEHDR> queue;
    std::thread clock;
    bool closing = false;
    // Bumped by a reset, so that a buffer being timed is not marked a second time.
    uint64_t generation = 0;
    // The buffer being heard (main thread only).
    ZtMovie* sound = nullptr;
};

namespace {

// The wave mapper's volume: full on both channels until set.
std::atomic<DWORD> s_volume{0xFFFFFFFFu};

void MarkDone(LPWAVEHDR header)
{
    __atomic_fetch_and(&header->dwFlags, ~DWORD(WHDR_INQUEUE), __ATOMIC_ACQ_REL);
    __atomic_fetch_or(&header->dwFlags, DWORD(WHDR_DONE), __ATOMIC_RELEASE);
}

// How long the buffer plays: its bytes at the device's rate, times its loops.
std::chrono::nanoseconds Duration(const ZtWin32WaveOut& device, const WAVEHDR& header)
{
    double bytes_per_second = double(device.format.nAvgBytesPerSec);
    double seconds = bytes_per_second > 0 ? double(header.dwBufferLength) / bytes_per_second : 0;
    DWORD flags = __atomic_load_n(&header.dwFlags, __ATOMIC_ACQUIRE);
    if ((flags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) == (WHDR_BEGINLOOP | WHDR_ENDLOOP) && header.dwLoops > 1)
        seconds *= double(header.dwLoops);
    return std::chrono::nanoseconds(int64_t(seconds * 1e9));
}

void RunClock(ZtWin32WaveOut* device)
{
    std::unique_lock<std::mutex> guard(device->lock);
    while (!device->closing) {
        if (device->queue.empty()) {
            device->wake.wait(guard);
            continue;
        }
        LPWAVEHDR header = device->queue.front();
        uint64_t generation = device->generation;
        auto due = std::chrono::steady_clock::now() + Duration(*device, *header);
        while (!device->closing && device->generation == generation &&
               device->wake.wait_until(guard, due) != std::cv_status::timeout) {
        }
        if (device->closing || device->generation != generation) continue;
        device->queue.pop_front();
        MarkDone(header);
    }
}

double LeftVolume(DWORD volume)
{
    return double(volume & 0xFFFF) / 65535.0;
}

void Silence(ZtWin32WaveOut* device)
{
    if (device->sound == nullptr) return;
    zt_win32::MovieLayer()->close(device->sound);
    device->sound = nullptr;
}

// The newest buffer is heard, looped as often as it is timed.
void Sound(ZtWin32WaveOut* device, const WAVEHDR& header)
{
    const ZtMovieLayer* layer = zt_win32::MovieLayer();
    if (layer == nullptr) return;
    Silence(device);
    DWORD flags = __atomic_load_n(&header.dwFlags, __ATOMIC_ACQUIRE);
    uint32_t loops =
        (flags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) == (WHDR_BEGINLOOP | WHDR_ENDLOOP) && header.dwLoops > 1
            ? uint32_t(header.dwLoops)
            : 1;
    device->sound = layer->play_samples(header.lpData, header.dwBufferLength, device->format.nChannels,
                                        device->format.wBitsPerSample, device->format.nSamplesPerSec, loops,
                                        LeftVolume(s_volume.load()));
}

bool FormatIsPlayable(const WAVEFORMATEX& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (format.nChannels < 1 || format.nChannels > 2) return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16 && format.wBitsPerSample != 24 &&
        format.wBitsPerSample != 32)
        return false;
    if (format.nSamplesPerSec < 1 || format.nSamplesPerSec > 192000) return false;
    return format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nAvgBytesPerSec == format.nBlockAlign * format.nSamplesPerSec;
}

} // namespace

MMRESULT WINAPI waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                            DWORD_PTR, DWORD fdwOpen)
{
    if (phwo == nullptr || pwfx == nullptr) return MMSYSERR_INVALPARAM;
    *phwo = nullptr;
    if (uDeviceID != WAVE_MAPPER && uDeviceID != 0) return MMSYSERR_BADDEVICEID;
    if ((fdwOpen & ~DWORD(WAVE_ALLOWSYNC)) != CALLBACK_NULL || dwCallback != 0) return MMSYSERR_INVALFLAG;
    if (!FormatIsPlayable(*pwfx)) return WAVERR_BADFORMAT;
    ZtWin32WaveOut* device = new (std::nothrow) ZtWin32WaveOut;
    if (device == nullptr) return MMSYSERR_NOMEM;
    device->format = *pwfx;
    *phwo = device;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT hwo)
{
    if (hwo == nullptr) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(hwo->lock);
        if (!hwo->queue.empty()) return WAVERR_STILLPLAYING;
        hwo->closing = true;
    }
    Silence(hwo);
    hwo->wake.notify_all();
    if (hwo->clock.joinable()) hwo->clock.join();
    delete hwo;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    if (hwo == nullptr) return MMSYSERR_INVALHANDLE;
    if (pwh == nullptr || cbwh < sizeof(WAVEHDR) || pwh->lpData == nullptr) return MMSYSERR_INVALPARAM;
    __atomic_fetch_or(&pwh->dwFlags, DWORD(WHDR_PREPARED), __ATOMIC_ACQ_REL);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    if (hwo == nullptr) return MMSYSERR_INVALHANDLE;
    if (pwh == nullptr || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if ((__atomic_load_n(&pwh->dwFlags, __ATOMIC_ACQUIRE) & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
    __atomic_fetch_and(&pwh->dwFlags, ~DWORD(WHDR_PREPARED), __ATOMIC_ACQ_REL);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh)
{
    if (hwo == nullptr) return MMSYSERR_INVALHANDLE;
    if (pwh == nullptr || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if ((__atomic_load_n(&pwh->dwFlags, __ATOMIC_ACQUIRE) & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
    // The sound starts before the clock does, so that however long the output takes to start (the
    // first one loads the media framework) the buffer is not done before it was heard.
    Sound(hwo, *pwh);
    {
        std::lock_guard<std::mutex> guard(hwo->lock);
        __atomic_fetch_and(&pwh->dwFlags, ~DWORD(WHDR_DONE), __ATOMIC_ACQ_REL);
        __atomic_fetch_or(&pwh->dwFlags, DWORD(WHDR_INQUEUE), __ATOMIC_ACQ_REL);
        try {
            hwo->queue.push_back(pwh);
            if (!hwo->clock.joinable()) hwo->clock = std::thread(RunClock, hwo);
        } catch (...) {
            if (!hwo->queue.empty() && hwo->queue.back() == pwh) hwo->queue.pop_back();
            __atomic_fetch_and(&pwh->dwFlags, ~DWORD(WHDR_INQUEUE), __ATOMIC_ACQ_REL);
            Silence(hwo);
            return MMSYSERR_NOMEM;
        }
    }
    hwo->wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutReset(HWAVEOUT hwo)
{
    if (hwo == nullptr) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(hwo->lock);
        for (LPWAVEHDR header : hwo->queue)
            MarkDone(header);
        hwo->queue.clear();
        ++hwo->generation;
    }
    hwo->wake.notify_all();
    Silence(hwo);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetVolume(HWAVEOUT hwo, LPDWORD pdwVolume)
{
    if (hwo == nullptr) return MMSYSERR_INVALHANDLE;
    if (pdwVolume == nullptr) return MMSYSERR_INVALPARAM;
    *pdwVolume = s_volume.load();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume)
{
    if (hwo == nullptr) return MMSYSERR_INVALHANDLE;
    s_volume.store(dwVolume);
    if (hwo->sound != nullptr) zt_win32::MovieLayer()->set_volume(hwo->sound, LeftVolume(dwVolume));
    return MMSYSERR_NOERROR;
}
