// Audio clips.

#include "engine/controls/audio_clip.h"

#include "engine/core/globals.h"
#include "engine/core/util.h"

ZtAudioClip::~ZtAudioClip()
{
    // A clip deleted while it plays is no longer the playing one.
    if (g_playingAudioClip == this) {
        g_playingAudioClip = nullptr;
        g_playingAudioClipStack = nullptr;
    }
}

void ZtAudioStopCurrentClip()
{
    // Without sound output there is no device to reset and close; the clip is finished either way.
    ZtAudioFinishCurrentClip();
}
