// The Multimedia module: the play statement for audio clips, video clips and players, starting and
// stopping players, recording, the effect and record dialogs, the media functions and the global
// recording and playback settings.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// ---- Functions.
// The names of the players playing video clips, one a line; "done" when there are none.
void ZtMultimediaEvalMovie(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalQTEffects(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalQTVersion(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalRecordCompressionTypes(ZtExecContext& context, ZtStringRef& r_result);
void ZtMultimediaEvalRecordLoudness(ZtExecContext& context, int32_t& r_result);
// The name of the playing audio clip, "done" when none plays.
void ZtMultimediaEvalSound(ZtExecContext& context, ZtStringRef& r_result);
// The device's reply; a failure puts its text into "the result" and answers empty.
void ZtMultimediaEvalMciSendString(ZtExecContext& context, ZtStringRef command, ZtStringRef& r_result);

// ---- Dialogs.
void ZtMultimediaExecAnswerEffect(ZtExecContext& context);
void ZtMultimediaExecAnswerRecord(ZtExecContext& context);

// ---- Playing: clips and players found by id (kind 27) or name (28) in the stack (the default
// stack when none is given); operations 0 play, 2 step back, 3 step forward, 6 pause, 8 resume,
// 10 stop.
void ZtMultimediaExecPlayAudioClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                   bool looping);
void ZtMultimediaExecPlayPlayerOperation(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                         ZtStringRef name, uint32_t part, uint32_t operation);
void ZtMultimediaExecPlayVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                   bool looping, const ZtPoint* location, ZtStringRef options);
void ZtMultimediaExecPrepareVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                      ZtStringRef name, bool looping, const ZtPoint* location,
                                      ZtStringRef options);
void ZtMultimediaExecPlayVideoOperation(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                        ZtStringRef name, uint32_t operation);
void ZtMultimediaExecPlayLastVideoOperation(ZtExecContext& context, uint32_t operation);
// Stops the playing audio clip.
void ZtMultimediaExecPlayStopAudio(ZtExecContext& context);
void ZtMultimediaExecStartPlayer(ZtExecContext& context, ZtObject* player);
// A clip player closes its movie, any other player pauses; any other object stops the playing
// audio clip.
void ZtMultimediaExecStopPlayingObject(ZtExecContext& context, ZtObject* object);

// ---- Recording.
void ZtMultimediaExecRecord(ZtExecContext& context, ZtStringRef path);
void ZtMultimediaExecStopRecording(ZtExecContext& context);
void ZtMultimediaExecPause(ZtExecContext& context);
void ZtMultimediaExecResume(ZtExecContext& context);

// ---- Settings.
void ZtMultimediaGetRecordFormat(ZtExecContext& context, int32_t& r_format);
void ZtMultimediaSetRecordFormat(ZtExecContext& context, int32_t format);
void ZtMultimediaGetRecordCompression(ZtExecContext& context, ZtStringRef& r_code);
void ZtMultimediaSetRecordCompression(ZtExecContext& context, ZtStringRef code);
void ZtMultimediaGetRecordInput(ZtExecContext& context, ZtStringRef& r_code);
void ZtMultimediaSetRecordInput(ZtExecContext& context, ZtStringRef code);
void ZtMultimediaGetRecordSampleSize(ZtExecContext& context, uint16_t& r_size);
void ZtMultimediaSetRecordSampleSize(ZtExecContext& context, uint16_t size);
void ZtMultimediaGetRecordChannels(ZtExecContext& context, uint16_t& r_channels);
void ZtMultimediaSetRecordChannels(ZtExecContext& context, uint16_t channels);
void ZtMultimediaGetRecordRate(ZtExecContext& context, double& r_rate);
void ZtMultimediaSetRecordRate(ZtExecContext& context, double rate);
void ZtMultimediaGetRecording(ZtExecContext& context, bool& r_recording);
void ZtMultimediaSetRecording(ZtExecContext& context, bool recording);
void ZtMultimediaGetPlayDestination(ZtExecContext& context, int32_t& r_destination);
void ZtMultimediaSetPlayDestination(ZtExecContext& context, int32_t destination);
void ZtMultimediaGetPlayLoudness(ZtExecContext& context, uint16_t& r_loudness);
void ZtMultimediaSetPlayLoudness(ZtExecContext& context, uint16_t loudness);
void ZtMultimediaGetQtIdleRate(ZtExecContext& context, uint16_t& r_rate);
void ZtMultimediaSetQtIdleRate(ZtExecContext& context, uint16_t rate);
void ZtMultimediaGetDontUseQt(ZtExecContext& context, bool& r_value);
void ZtMultimediaSetDontUseQt(ZtExecContext& context, bool value);
void ZtMultimediaGetDontUseQtEffects(ZtExecContext& context, bool& r_value);
void ZtMultimediaSetDontUseQtEffects(ZtExecContext& context, bool value);
