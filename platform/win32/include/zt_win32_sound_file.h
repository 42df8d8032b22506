// Sound files of the media layer: what the header of a WAVE, AIFF (or AIFF-C) or µ-law (".snd")
// file says about its samples, and writing such a file of silence, as the recorder does on a host
// without an input device.
#pragma once

#include <cstdint>
#include <string>

namespace zt_win32 {

enum SoundFileKind : uint32_t
{
    kSoundFileWave = 0,
    kSoundFileAiff = 1,
    kSoundFileMuLaw = 2,
};

struct SoundFileInfo
{
    SoundFileKind kind;
    // 1 linear samples, 7 µ-law (the WAVE format tags); AIFF-C compressions other than none count as
    // linear for the duration, which only needs the frame count.
    uint16_t encoding;
    uint16_t channels;
    uint16_t bits_per_sample;
    uint32_t sample_rate;
    uint64_t frame_count;
};

// Reads the header of the sound file at `path` (host bytes). False when the file cannot be read or
// is not one of the three kinds with a sane format (1 to 16 channels, 1 to 768000 frames a second,
// 8 to 32 bits a sample). A data chunk that claims more than the file holds counts what is there.
bool ReadSoundFileInfo(const std::string& path, SoundFileInfo& r_info);

// The length in milliseconds, truncated.
uint64_t SoundFileDurationMs(const SoundFileInfo& info);

// Writes `frame_count` frames of silence in the kind, channels, sample size (8 or 16; µ-law files
// are always 8-bit µ-law) and rate of `info` to a new file at `path`, replacing what is there; false
// when the file cannot be written (nothing is left behind then).
bool WriteSilentSoundFile(const std::string& path, const SoundFileInfo& info);

} // namespace zt_win32
