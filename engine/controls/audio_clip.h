// Audio clips: sounds that a stack holds or that "play" makes for one playback of a file. This holds
// the part the engine core uses (the clip that is playing, and how its playback ends); the controls
// complete it.
#pragma once

#include "engine/objects/object.h"

class ZtAudioClip : public ZtObject
{
public:
    ZtAudioClip() = default;
    ~ZtAudioClip() override;

    // Whether the clip is to be deleted when its playback ends (a clip made for one playback).
    bool GetDisposeFlag() const { return m_dispose; }
    void SetDisposable() { m_dispose = true; }

    const ZtPropertyTable* GetPropertyTable() const override;
    // The length of the clip's sound data in bytes, and its loudness (0 to 100).
    int32_t GetDataLength() const { return m_data_length; }
    void SetDataLength(int32_t length) { m_data_length = length; }
    uint16_t GetLoudness() const { return m_loudness; }
    void SetLoudness(uint16_t loudness) { m_loudness = loudness; }
    void GetSize(ZtExecContext& context, uint32_t& r_size);
    void GetPlayLoudness(ZtExecContext& context, int16_t& r_loudness);

private:
    bool m_dispose = false;
    int32_t m_data_length = 0;
    uint16_t m_loudness = 100;
};

// Stops the clip that is playing and finishes it (ZtAudioFinishCurrentClip); nothing when none is.
void ZtAudioStopCurrentClip();
