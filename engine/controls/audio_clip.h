// Audio clips: sounds that a stack holds or that "play" makes for one playback of a file: their
// samples and format, imported from ".snd", AIFF, WAVE or raw files, their record in stack files,
// and the playback of one clip at a time through wave output, polled by the engine's waits and by
// the clip's own timer.
#pragma once

#include "engine/objects/object.h"

class ZtAudioClip : public ZtObject
{
public:
    ZtAudioClip() = default;
    // The object's copy with a copy of the samples, their format and the loudness; not disposable.
    // Samples that cannot be copied leave the copy silent (size 0).
    ZtAudioClip(const ZtAudioClip& source);
    ~ZtAudioClip() override;

    uint32_t GetType() const override { return 42; }
    const char* GetTypeName() const override { return "audioclip"; }

    // The record: tag 20, the object part, the size and samples, format, channels, sample size and
    // rate, the loudness when it is not 100 (flag bit 14), then the custom property sets. Load
    // reads what follows the tag; a size beyond the bytes left is corrupt (2).
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;

    // Takes the clip out of its stack's ring of audio clips, then the object's delete: the clip is
    // freed later, and must not be found through the stack meanwhile.
    bool Delete() override;
    // A clip read from the clipboard joins the top stack's ring with a new id of that stack; without
    // a top stack it stays ownerless (and the paste discards it).
    void Paste() override;

    // Whether the clip is to be deleted when its playback ends (a clip made for one playback).
    bool GetDisposeFlag() const { return m_dispose; }
    void SetDisposable() { m_dispose = true; }

    // Reads the whole stream as a sound file: ".snd" and AIFF (big-endian) and WAVE headers give
    // the format, anything else is raw samples at 11000 Hz. The name becomes the part of `name`
    // after its last "/". False on a read error or when a header's chunks run past the data.
    bool Import(ZtStringRef name, ZtSystemFileHandle* stream);

    // ---- Playback (one clip at a time).
    // Opens the wave device for the clip's samples (converted to little-endian unsigned form first)
    // and writes them; true while the device is open, false when it cannot be opened or written.
    bool Start();
    // True while the clip plays. Starts it when needed; when it cannot be, "playStopped" is queued
    // for when its samples would have ended. An ended clip is stopped.
    bool Poll();
    // Takes the clip's queued messages off and resets and closes the device.
    void Stop();
    // "internal" keeps the playback polled every 250 ms and, at its end, sends "playStopped" and
    // deletes a disposable clip.
    void Timer(ZtNameRef name, ZtParameter* parameters) override;

    const ZtPropertyTable* GetPropertyTable() const override;
    uint32_t GetSize() const { return m_size; }
    const uint8_t* GetSamples() const { return m_samples; }
    // Takes the samples over (a ZtMemoryAllocate block, or null for none).
    void SetSamples(uint8_t* samples, uint32_t size);
    // 0 big-endian signed linear, 1 mu-law, 2 little-endian linear with unsigned 8-bit samples.
    uint16_t GetFormat() const { return m_format; }
    uint16_t GetChannels() const { return m_channels; }
    uint16_t GetSampleSize() const { return m_sample_size; }
    uint16_t GetRate() const { return m_rate; }
    void SetFormat(uint16_t format, uint16_t channels, uint16_t sample_size, uint16_t rate);
    uint16_t GetLoudness() const { return m_loudness; }
    // 0 to 100 (more counts as 100); flag bit 14 says whether it differs from 100.
    void SetLoudness(uint16_t loudness);
    // At start-up, on the template clip: notes whether wave output answers and takes the device
    // volume as the loudness (0 without a device).
    void InitLoudness();

    // ---- Property accessors.
    void GetSize(ZtExecContext& context, uint32_t& r_size);
    void GetPlayLoudness(ZtExecContext& context, int16_t& r_loudness);
    // Above 100 counts as 100, below 0 as 0.
    void SetPlayLoudness(ZtExecContext& context, int16_t loudness);
    // "Interface.PlayDestination": 0 external (flag bit 15 set), 1 internal.
    void GetPlayDestination(ZtExecContext& context, int32_t& r_destination);
    void SetPlayDestination(ZtExecContext& context, int32_t destination);

private:
    // Puts the data into the form wave output plays: mu-law decoded into a new buffer (the imported
    // data kept for the record), big-endian samples made little-endian and 8-bit ones unsigned.
    bool ConvertForPlayback();

    uint32_t m_size = 0;
    uint8_t* m_samples = nullptr;
    uint16_t m_format = 0;
    uint16_t m_channels = 1;
    uint16_t m_sample_size = 1;
    uint16_t m_rate = 8000;
    uint16_t m_loudness = 100;
    bool m_dispose = false;
    // The data as imported, kept while playback uses a decoded copy.
    uint32_t m_imported_size = 0;
    uint8_t* m_imported_samples = nullptr;
    uint16_t m_imported_format = 0;
};

// Polls the playing clip and finishes it when it has ended (ZtAudioFinishCurrentClip); true while
// one plays.
bool ZtAudioCheckCurrentClip();
// Whether the next playback loops.
void ZtAudioSetLooping(bool looping);
// Whether wave output was found at start-up (ZtAudioClip::InitLoudness).
bool ZtAudioIsAvailable();
// The global "playloudness": the device volume as 1 to 100 (0 when no device answers); setting it
// tells every open player, sets the device volume and the template clip's loudness.
uint16_t ZtAudioGetGlobalLoudness();
void ZtAudioSetGlobalLoudness(uint16_t loudness);

// Stops the clip that is playing and finishes it (ZtAudioFinishCurrentClip); nothing when none is.
void ZtAudioStopCurrentClip();
