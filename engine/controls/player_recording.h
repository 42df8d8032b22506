// Sound recording: the recording settings, starting, pausing and stopping a recording into a file
// in the chosen format, the input level and the list of sound compressors. The sound input is
// recorded through the movie layer; without it, or without an input, the recording is silence as
// long as it runs.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

// Record formats ("recordformat").
enum : uint16_t
{
    kZtRecordFormatAiff = 13,
    kZtRecordFormatWave = 14,
    kZtRecordFormatUlaw = 15,
    kZtRecordFormatMovie = 16,
};

struct ZtRecordSettings
{
    uint16_t format = kZtRecordFormatAiff;
    uint16_t channels = 1;
    uint16_t sample_size = 8;
    // In kHz.
    double rate = 22.05;
    char compression[4] = {'r', 'a', 'w', ' '};
    char input[4] = {'d', 'f', 'l', 't'};
};

// The settings that the next recording uses (main thread only).
ZtRecordSettings& ZtRecordingSettings();

// Whether the media layer can record and render effects: false while the global "dontuseqt" is set.
bool ZtQuickTimeEnsureForMedia();

// Starts recording into `destination` (an absolute path); a recording in progress is stopped first.
// Failures put their text into "the result" ("could not initialize quicktime", "error %d starting
// recording") and leave nothing recording.
void ZtRecordingStart(ZtStringRef destination);
// Ends the recording in progress and writes the destination in the record format; nothing when
// none runs. An export that fails puts "error %d exporting recording" into "the result".
void ZtRecordingStop();
void ZtRecordingIdle();
void ZtRecordingPause();
void ZtRecordingResume();
bool ZtRecordingIsRecording();
// The input level 0 to 100; 0 while not recording.
uint32_t ZtRecordingGetLoudness();
// "No compression,raw " and a line "NAME,CODE" for each compressor of the media layer.
bool ZtRecordingListCompressionTypes(ZtStringRef& r_list);
// The record settings dialog: this host has none to show, so "the result" says it cannot open.
void ZtRecordingAnswerSettings();
