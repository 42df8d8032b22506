// Audio clips: the samples a stack keeps and their record.

#include "engine/controls/audio_clip.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/objects/control.h"
#include "engine/objects/io/stack_file_io.h"

namespace {

constexpr uint32_t kFlagLoudness = 0x4000;

// A ZtMemoryAllocate copy of `size` bytes; null for none or when memory runs out.
uint8_t* CopyBytes(const uint8_t* bytes, uint32_t size)
{
    uint8_t* copy = nullptr;
    if (bytes == nullptr || size == 0 || !ZtMemoryAllocateTyped(size, copy)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return nullptr;
    }
    std::memcpy(copy, bytes, size);
    return copy;
}

} // namespace

ZtAudioClip::ZtAudioClip(const ZtAudioClip& source)
    : ZtObject(source), m_format(source.m_format), m_channels(source.m_channels),
      m_sample_size(source.m_sample_size), m_rate(source.m_rate), m_loudness(source.m_loudness)
{
    m_samples = CopyBytes(source.m_samples, source.m_size);
    m_size = m_samples != nullptr ? source.m_size : 0;
}

ZtAudioClip::~ZtAudioClip()
{
    // A clip deleted while it plays is no longer the playing one.
    if (g_playingAudioClip == this) {
        g_playingAudioClip = nullptr;
        g_playingAudioClipStack = nullptr;
    }
    ZtMemoryDeallocate(m_samples);
}

void ZtAudioClip::SetSamples(uint8_t* samples, uint32_t size)
{
    ZtMemoryDeallocate(m_samples);
    m_samples = samples;
    m_size = samples != nullptr ? size : 0;
}

void ZtAudioClip::SetFormat(uint16_t format, uint16_t channels, uint16_t sample_size, uint16_t rate)
{
    m_format = format;
    m_channels = channels;
    m_sample_size = sample_size;
    m_rate = rate;
}

void ZtAudioClip::SetLoudness(uint16_t loudness)
{
    m_loudness = loudness > 100 ? 100 : loudness;
    ChangeFlags(kFlagLoudness, m_loudness != 100);
}

uint32_t ZtAudioClip::Save(ZtSystemFileHandle* handle, bool without_id, bool, uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagAudioClip, handle);
    if (status == 0) status = ZtObject::Save(handle, without_id, false, version);
    if (status == 0) status = ZtIOWriteBytesWithLength(m_samples, m_size, handle, 4, false);
    for (uint16_t word : {m_format, m_channels, m_sample_size, m_rate})
        if (status == 0) status = ZtIOWriteUInt16(word, handle);
    if (status == 0 && (GetFlags() & kFlagLoudness) != 0) status = ZtIOWriteUInt16(m_loudness, handle);
    if (status == 0) status = SavePropertySets(handle, version);
    return status;
}

uint32_t ZtAudioClip::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtObject::Load(handle, version);
    if (status != 0) return status;
    char* samples = nullptr;
    uint32_t size = 0;
    if ((status = ZtIOReadBytesWithLength(samples, size, handle, 4, false, false)) != 0) return status;
    SetSamples(reinterpret_cast<uint8_t*>(samples), size);
    for (uint16_t* word : {&m_format, &m_channels, &m_sample_size, &m_rate})
        if ((status = ZtIOReadUInt16(word, handle)) != 0) return status;
    if ((GetFlags() & kFlagLoudness) != 0 && (status = ZtIOReadUInt16(&m_loudness, handle)) != 0) return status;
    return LoadPropertySets(handle, version);
}

void ZtAudioStopCurrentClip()
{
    // Without sound output there is no device to reset and close; the clip is finished either way.
    ZtAudioFinishCurrentClip();
}
