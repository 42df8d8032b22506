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

private:
    bool m_dispose = false;
};

// Stops the clip that is playing and finishes it (ZtAudioFinishCurrentClip); nothing when none is.
void ZtAudioStopCurrentClip();
