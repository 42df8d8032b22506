// Fuzzes the sound file header reader of the media devices: the input as a file's bytes. What reads
// has a sane format, and a file of silence in that format reads back the same.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/include/zt_win32_sound_file.h"

static volatile uint64_t s_sink;
static std::string s_path;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char path[] = "/tmp/zt_fuzz_sound_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    s_path = path;
    std::atexit([] { unlink(s_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    FILE* file = std::fopen(s_path.c_str(), "wb");
    if (file == nullptr) return 0;
    bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) return 0;
    zt_win32::SoundFileInfo info;
    if (!zt_win32::ReadSoundFileInfo(s_path, info)) return 0;
    if (info.channels < 1 || info.channels > 16 || info.sample_rate < 1) std::abort();
    s_sink = zt_win32::SoundFileDurationMs(info);
    // A few frames in the same format round-trip; formats the writer does not make are skipped.
    info.frame_count = info.frame_count % 64;
    if ((info.bits_per_sample == 8 || info.bits_per_sample == 16) &&
        zt_win32::WriteSilentSoundFile(s_path, info)) {
        zt_win32::SoundFileInfo again;
        if (!zt_win32::ReadSoundFileInfo(s_path, again) || again.frame_count != info.frame_count ||
            again.channels != info.channels || again.sample_rate != info.sample_rate)
            std::abort();
    }
    return 0;
}
