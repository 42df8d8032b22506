// Fuzzes the import of sound files into an audio clip: ".snd", AIFF and WAVE headers and raw data,
// then the conversion of what was imported for playback.

#include <cstdint>
#include <cstdlib>

#include "engine/controls/audio_clip.h"
#include "engine/core/globals.h"
#include "engine/system/file_handle.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    g_ioByteSwap = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 262144) return 0;
    ZtSystemFileHandle* stream = ZtFileCreateMemoryReader(data, size);
    if (stream == nullptr) return 0;
    ZtAudioClip clip;
    if (clip.Import(kZtEmptyString, stream)) {
        s_sink = clip.GetSize() + clip.GetRate() + clip.GetChannels();
        // Playback first puts the samples in the device's form; a device that takes them plays.
        if (clip.Start()) clip.Stop();
        s_sink = s_sink + clip.GetFormat();
    }
    ZtFileClose(stream);
    return 0;
}
