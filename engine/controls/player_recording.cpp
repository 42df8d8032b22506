// Sound recording: the movie layer records the sound input into a temporary file in the record
// format with the record settings while the recording runs, and stopping puts it in the destination
// (for "movie", a copy: the temporary file stays). Without the layer, or when the input gives no
// sound, the recording is silence of the recording's length, written in the record format.

#include "engine/controls/player_recording.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/controls/movie_layer.h"
#include "engine/controls/quicktime.h"
#include "engine/core/globals.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_sound_file.h"

namespace {

struct Recording
{
    bool active = false;
    bool paused = false;
    ZtStringRef temporary = nullptr;
    ZtStringRef destination = nullptr;
    // The grabber's clock: seconds grabbed before the last resume, and when it resumed.
    double grabbed = 0;
    double resumed_at = 0;
    uint32_t input_rate = 44100;
    uint16_t channels = 1;
    uint16_t sample_size = 8;
    // The layer's recording into the temporary file; none when the layer could not start one.
    ZtMovieRecorder* recorder = nullptr;
};

ZtRecordSettings s_settings;
Recording s_recording;
bool s_media_available = false;

double NowSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void ClearResult()
{
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
}

void SetResultFormatted(const char* format, int number)
{
    char text[64];
    snprintf(text, sizeof text, format, number);
    ZtSystemSetResultText(text);
}

bool HostPath(ZtStringRef path, std::string& r_path)
{
    char* bytes = nullptr;
    if (!ZtStringConvertToUTF8String(path, bytes)) return false;
    r_path = bytes;
    ZtMemoryDeallocate(bytes);
    return true;
}

// The record rate in whole Hz as the grabber takes it: 1000 times the 16.16 ratio of
// trunc(rate × a) to a, a = trunc(32767 / rate), so 22.05 kHz grabs at 22049 Hz.
uint32_t GrabberRate(double rate)
{
    if (!(rate > 0)) return 0;
    int64_t a = int64_t(32767.0 / rate);
    if (a <= 0) return 0;
    int64_t n = int64_t(rate * double(a));
    int64_t ratio = (n << 16) / a;
    return uint32_t(double(ratio) * 1000.0 / 65536.0);
}

void ReleasePaths()
{
    ZtValueRelease(s_recording.temporary);
    ZtValueRelease(s_recording.destination);
    s_recording.temporary = s_recording.destination = nullptr;
}

// Converts the grabbed sound into the destination with the record settings' channels, sample size
// and rate; the length stays what was grabbed.
bool Export(ZtStringRef temporary, ZtStringRef destination, int& r_error)
{
    r_error = 0;
    ZtStringRef from_path = nullptr, to_path = nullptr;
    std::string from, to;
    bool ok = ZtSystemResolvePath(temporary, from_path) && ZtSystemResolvePath(destination, to_path) &&
              HostPath(from_path, from) && HostPath(to_path, to);
    ZtValueRelease(from_path);
    ZtValueRelease(to_path);
    if (!ok) return true;
    zt_win32::SoundFileInfo grabbed;
    if (!zt_win32::ReadSoundFileInfo(from, grabbed)) {
        r_error = -2048; // not a movie file
        return false;
    }
    zt_win32::SoundFileInfo out = grabbed;
    out.kind = s_settings.format == kZtRecordFormatWave   ? zt_win32::kSoundFileWave
               : s_settings.format == kZtRecordFormatUlaw ? zt_win32::kSoundFileMuLaw
                                                          : zt_win32::kSoundFileAiff;
    out.channels = s_settings.channels;
    out.bits_per_sample = s_settings.sample_size;
    out.sample_rate = uint32_t(s_settings.rate * 1000.0);
    out.frame_count =
        grabbed.sample_rate != 0 ? grabbed.frame_count * out.sample_rate / grabbed.sample_rate : 0;
    if (!zt_win32::WriteSilentSoundFile(to, out)) {
        r_error = -36; // input/output error
        return false;
    }
    return true;
}

} // namespace

ZtRecordSettings& ZtRecordingSettings()
{
    return s_settings;
}

bool ZtQuickTimeEnsureForMedia()
{
    if (g_dontUseQt) return false;
    // The media layer's grabber and exporters need no setting up.
    s_media_available = true;
    return s_media_available;
}

bool ZtRecordingIsRecording()
{
    return s_recording.active;
}

void ZtRecordingStart(ZtStringRef destination)
{
    if (!ZtQuickTimeEnsureForMedia()) {
        ZtSystemSetResultText("could not initialize quicktime");
        return;
    }
    ZtRecordingStop();
    ZtStringRef temporary = nullptr, kept = nullptr;
    std::string path;
    if (!ZtSystemGetTemporaryFileName(temporary) || !ZtStringCopy(destination, kept) ||
        !HostPath(temporary, path)) {
        ZtValueRelease(temporary);
        ZtValueRelease(kept);
        SetResultFormatted("error %d starting recording", -108); // out of memory
        return;
    }
    uint32_t rate = s_settings.format == kZtRecordFormatMovie ? GrabberRate(s_settings.rate) : 44100;
    // The grabbed file is made empty first, so that a recording always has one to stop into.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fclose(file) != 0 || rate == 0) {
        ZtValueRelease(temporary);
        ZtValueRelease(kept);
        SetResultFormatted("error %d starting recording", -36);
        return;
    }
    s_recording.temporary = temporary;
    s_recording.destination = kept;
    s_recording.input_rate = rate;
    s_recording.channels = s_settings.channels;
    s_recording.sample_size = s_settings.sample_size;
    s_recording.grabbed = 0;
    s_recording.resumed_at = NowSeconds();
    s_recording.paused = false;
    s_recording.active = true;
    if (const ZtMovieLayer* layer = ZtMovieLayerGet()) {
        static const uint32_t kFormats[] = {kZtMovieRecordAiff, kZtMovieRecordWave, kZtMovieRecordMulaw,
                                            kZtMovieRecordMovie};
        ZtMovieRecordSettings settings{};
        settings.format =
            kFormats[s_settings.format >= kZtRecordFormatAiff && s_settings.format <= kZtRecordFormatMovie
                         ? s_settings.format - kZtRecordFormatAiff
                         : 0];
        settings.channels = s_settings.channels;
        settings.sample_bits = s_settings.sample_size;
        settings.rate =
            s_settings.format == kZtRecordFormatMovie ? rate : uint32_t(s_settings.rate * 1000.0 + 0.5);
        s_recording.recorder = layer->record_start(path.c_str(), &settings);
    }
    ClearResult();
}

void ZtRecordingIdle() {}

void ZtRecordingPause()
{
    if (!s_recording.active || s_recording.paused) return;
    if (s_recording.recorder != nullptr) ZtMovieLayerGet()->record_pause(s_recording.recorder, 1);
    s_recording.grabbed += NowSeconds() - s_recording.resumed_at;
    s_recording.paused = true;
}

void ZtRecordingResume()
{
    if (!s_recording.active || !s_recording.paused) return;
    if (s_recording.recorder != nullptr) ZtMovieLayerGet()->record_pause(s_recording.recorder, 0);
    s_recording.resumed_at = NowSeconds();
    s_recording.paused = false;
}

void ZtRecordingStop()
{
    if (!s_recording.active) return;
    ClearResult();
    ZtRecordingPause();
    s_recording.active = false;
    // What the layer recorded is the recording, already in the record format; without it, silence
    // of the recording's length is.
    bool recorded = false;
    if (s_recording.recorder != nullptr) {
        recorded = ZtMovieLayerGet()->record_stop(s_recording.recorder) != 0;
        s_recording.recorder = nullptr;
    }
    std::string temporary;
    bool grabbed = recorded;
    if (!recorded && HostPath(s_recording.temporary, temporary)) {
        zt_win32::SoundFileInfo info{};
        info.kind = zt_win32::kSoundFileWave;
        info.encoding = 1;
        info.channels = s_recording.channels;
        info.bits_per_sample = s_recording.sample_size;
        info.sample_rate = s_recording.input_rate;
        info.frame_count = uint64_t(s_recording.grabbed * double(s_recording.input_rate));
        grabbed = zt_win32::WriteSilentSoundFile(temporary, info);
    }
    s_recording.paused = false;
    if (s_settings.format == kZtRecordFormatMovie) {
        // The grabbed movie itself is the recording; the temporary file stays where it is.
        ZtDataRef data = nullptr;
        if (!grabbed || !ZtSystemLoadBinaryFile(s_recording.temporary, data) ||
            !ZtSystemSaveBinaryFile(s_recording.destination, data))
            SetResultFormatted("error %d exporting recording", -36);
        ZtValueRelease(data);
    } else {
        ZtSystemDeleteFile(s_recording.destination);
        int error = 0;
        ZtDataRef data = nullptr;
        if (!grabbed)
            SetResultFormatted("error %d exporting recording", -36);
        else if (recorded && !(ZtSystemLoadBinaryFile(s_recording.temporary, data) &&
                               ZtSystemSaveBinaryFile(s_recording.destination, data)))
            SetResultFormatted("error %d exporting recording", -36);
        else if (!recorded && !Export(s_recording.temporary, s_recording.destination, error))
            SetResultFormatted("error %d exporting recording", error);
        ZtValueRelease(data);
        ZtSystemDeleteFile(s_recording.temporary);
    }
    ReleasePaths();
}

uint32_t ZtRecordingGetLoudness()
{
    // The level meter reads 0 to 255; silence is 0.
    if (!s_recording.active) return 0;
    uint32_t level = 0;
    if (s_recording.recorder != nullptr)
        level = uint32_t(ZtMovieLayerGet()->record_level(s_recording.recorder) * 255.0);
    return level * 100 / 255;
}

bool ZtRecordingListCompressionTypes(ZtStringRef& r_list)
{
    r_list = nullptr;
    if (!ZtQuickTimeEnsureForMedia()) {
        ZtSystemSetResultText("could not initialize quicktime");
        return ZtStringCopy(kZtEmptyString, r_list);
    }
    // The media layer has no sound compressors of its own.
    return ZtStringCreateWithCString("No compression,raw ", r_list);
}

void ZtRecordingAnswerSettings()
{
    if (!ZtQuickTimeEnsureForMedia()) {
        ZtSystemSetResultText("could not initialize quicktime");
        return;
    }
    ZtSystemSetResultText("can't open dialog");
}
