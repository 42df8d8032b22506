// The Multimedia module: what each play, record and media operation looks up, which object it
// drives and what it reports, and the global recording and playback settings.

#include "engine/exec/multimedia.h"

#include <cstring>

#include "engine/controls/audio_clip.h"
#include "engine/controls/player.h"
#include "engine/controls/player_recording.h"
#include "engine/controls/quicktime.h"
#include "engine/controls/video_clip.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/local_urls.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"

namespace {

// Play operations of the play statement.
constexpr uint32_t kPlay = 0;
constexpr uint32_t kStepBack = 2;
constexpr uint32_t kStepForward = 3;
constexpr uint32_t kPause = 6;
constexpr uint32_t kResume = 8;
// ApplyOperation treats this code just like a pause. ApplyClipOperation is what tells the two
// apart, closing the movie of a temporary clip player.
constexpr uint32_t kStop = 10;

// Falls back to the default stack for a null object or one that is not a stack. The default can
// itself be null, so callers test the result before using it.
ZtStack* StackOrDefault(ZtObject* stack)
{
    if (stack != nullptr && stack->GetType() == kZtChunkTypeStack) return static_cast<ZtStack*>(stack);
    return g_defaultStack;
}

// The first four bytes of the text's C-string form, zero bytes after a shorter one.
void StoreCode(ZtExecContext& context, ZtStringRef text, char r_code[4])
{
    char* bytes = nullptr;
    // A failed conversion returns before r_code is touched, so the earlier code stays in force and
    // the status carries the error.
    if (!ZtStringConvertToCString(text, bytes)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    size_t length = std::strlen(bytes);
    // All four bytes are written each time, so nothing of a longer earlier code survives. "ab" is
    // stored as a, b, 0, 0, while "abcdef" is cut to "abcd".
    for (size_t i = 0; i < 4; i++)
        r_code[i] = i < length ? bytes[i] : 0;
    ZtMemoryDeallocate(bytes);
}

void GetCode(ZtExecContext& context, const char code[4], ZtStringRef& r_text)
{
    // A stored code of four characters has no terminator of its own, so the fifth byte supplies
    // one. A code padded with zeros reads back short: a, b, 0, 0 gives "ab".
    char text[5] = {code[0], code[1], code[2], code[3], 0};
    if (!ZtStringCreateWithCString(text, r_text)) context.SetStatus(kZtExecStatusError);
}

void AnswerCString(ZtExecContext& context, const char* text, ZtStringRef& r_result)
{
    if (!ZtStringCreateWithCString(text, r_result)) context.SetStatus(kZtExecStatusError);
}

// Plays, pauses, steps or stops the player as operation `operation` asks; other operations do
// nothing.
void ApplyOperation(ZtMediaPlayerOps& media, uint32_t operation)
{
    switch (operation) {
    case kPlay:
    case kResume:
        // A player that cannot be set running again is closed rather than left paused.
        if (!media.SetPaused(false)) media.StopAndClose();
        break;
    case kStepBack:
        media.StepBackward();
        break;
    case kStepForward:
        media.StepForward();
        break;
    case kPause:
        media.SetPaused(true);
        break;
    case kStop:
        // The movie stays open here, so a later play or resume can carry on with the same player.
        media.SetPaused(true);
        break;
    }
}

} // namespace

// ---- Functions.

void ZtMultimediaEvalSound(ZtExecContext& context, ZtStringRef& r_result)
{
    // A clip that has ended meanwhile is finished first.
    ZtAudioCheckCurrentClip();
    // The pointer is read after the check, so a clip that was finished there is not reported as
    // still playing.
    ZtAudioClip* clip = g_playingAudioClip;
    ZtNameRef name = clip != nullptr ? clip->GetName() : nullptr;
    if (clip == nullptr) return AnswerCString(context, "done", r_result);
    // The caller receives its own reference. A playing clip without a name gives empty text, which
    // keeps it distinct from the "done" of no clip at all.
    r_result = ZtRetain(name != nullptr ? ZtNameGetString(name) : kZtEmptyString);
}

void ZtMultimediaEvalMovie(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtSystemCheckProcesses();
    if (ZtPlayerGetLastClipPlayer() == nullptr) return AnswerCString(context, "done", r_result);
    if (!ZtPlayerListClipPlayers(r_result)) context.SetStatus(kZtExecStatusError);
}

void ZtMultimediaEvalMciSendString(ZtExecContext& context, ZtStringRef command, ZtStringRef& r_result)
{
    // Cleared first, so the caller finds null rather than an old pointer when the call fails.
    r_result = nullptr;
    ZtStringRef reply = nullptr, error = nullptr;
    if (!ZtSystemMciSendString(command, reply, error)) {
        ZtValueRelease(error);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The call can succeed and still bring back an error text. The reply then goes to "the result"
    // and the function's own value is empty. The error text serves as a flag and is released
    // unread.
    if (error != nullptr) {
        context.SetTheResultToValue(reply);
        ZtValueRelease(reply);
        ZtValueRelease(error);
        r_result = ZtRetain(kZtEmptyString);
        return;
    }
    context.SetTheResultToEmpty();
    // Ownership of the reply passes to the caller, so this path does not release it, unlike the
    // branch above, which hands the reply to "the result" and then lets go of it.
    r_result = reply;
}

void ZtMultimediaEvalQTVersion(ZtExecContext& context, ZtStringRef& r_result)
{
    // The template player's media layer answers; before the engine has one, the movie layer itself.
    bool ok = g_templatePlayer != nullptr
                  ? static_cast<ZtMediaPlayerOps*>(g_templatePlayer)->GetQuickTimeVersion(r_result)
                  : ZtQuickTimeGetVersion(r_result);
    if (!ok) context.SetStatus(kZtExecStatusError);
}

void ZtMultimediaEvalQTEffects(ZtExecContext& context, ZtStringRef& r_result)
{
    if (!ZtQuickTimeEffectList(r_result)) context.SetStatus(kZtExecStatusError);
}

void ZtMultimediaEvalRecordCompressionTypes(ZtExecContext& context, ZtStringRef& r_result)
{
    if (!ZtRecordingListCompressionTypes(r_result)) context.SetStatus(kZtExecStatusError);
}

void ZtMultimediaEvalRecordLoudness(ZtExecContext&, int32_t& r_result)
{
    r_result = int32_t(ZtRecordingGetLoudness());
}

// ---- Dialogs.

void ZtMultimediaExecAnswerEffect(ZtExecContext& context)
{
    context.SetTheResultToEmpty();
    ZtStringRef effect = nullptr;
    // "It" changes only when the dialog delivers an effect; otherwise it keeps its earlier value.
    if (ZtQuickTimeAnswerEffect(effect)) context.SetItToValue(effect);
    ZtValueRelease(effect);
}

void ZtMultimediaExecAnswerRecord(ZtExecContext& context)
{
    context.SetTheResultToEmpty();
    ZtRecordingAnswerSettings();
}

// ---- Playing.

void ZtMultimediaExecPlayAudioClip(ZtExecContext& context, ZtObject* stack_object, uint32_t kind,
                                   ZtStringRef name, bool looping)
{
    // This comes before any lookup, so whatever was playing falls silent even when the new clip
    // cannot be found or read.
    ZtAudioStopCurrentClip();
    ZtStack* stack = StackOrDefault(stack_object);
    if (!ZtAudioIsAvailable() || stack == nullptr) return;
    // The clip is looked for by ordinal first and by name second. Both searches stay within the
    // chosen stack; files and URLs are tried when neither finds anything.
    ZtObject* found = stack->FindClipByOrdinal(kind, name, kZtChunkTypeAudioClip);
    if (found == nullptr) found = stack->GetObjectByName(kZtChunkTypeAudioClip, name);
    ZtAudioClip* clip = static_cast<ZtAudioClip*>(found);
    if (clip == nullptr) {
        // A file of that name, else what the name fetches as a URL, played once.
        ZtSystemFileHandle* stream = nullptr;
        // Stays null when the sound comes from a file. For fetched sound it holds the bytes the
        // stream reads.
        ZtDataRef data = nullptr;
        if (ZtSystemExists(name, true)) {
            stream = ZtSystemOpenFile(name, kZtFileOpenRead, false, false, 0);
        } else {
            ZtValueRef value = nullptr;
            ZtNetworkFetchUrl(context, name, value);
            // Fetched content of zero length counts as no data, just like a failed fetch or a
            // value that cannot be converted.
            bool have = value != nullptr && context.ConvertToData(value, data) && ZtDataGetLength(data) != 0;
            ZtValueRelease(value);
            if (!have) {
                ZtValueRelease(data);
                context.SetTheResultToCString("no data in audioClip");
                return;
            }
            // The reader gets a bare pointer into the data, so the data must outlive the stream.
            // That is why the stream is closed further down before the data is released.
            stream = ZtFileCreateMemoryReader(ZtDataGetBytePtr(data), ZtDataGetLength(data));
        }
        // A stream that could not be opened leaves the clip null, which makes the import count as
        // failed. Both failures then share one exit, where deleting a null clip does nothing.
        clip = stream != nullptr ? new (std::nothrow) ZtAudioClip : nullptr;
        bool imported = clip != nullptr && clip->Import(name, stream);
        if (stream != nullptr) ZtFileClose(stream);
        ZtValueRelease(data);
        if (!imported) {
            delete clip;
            context.SetTheResultToCString("error reading audioClip");
            // An unreadable clip fails the statement as well as setting "the result"; the case of
            // no data above sets "the result" alone.
            context.SetStatus(kZtExecStatusError);
            return;
        }
        // Marks just the clips created here. A clip found in the stack belongs to that stack and
        // skips this branch.
        clip->SetDisposable();
    }
    ZtAudioSetLooping(looping);
    // Set before the check that follows, because that check takes no argument and works on the
    // current clip.
    g_playingAudioClip = clip;
    // Playback goes on through the clip's own timer while the engine waits.
    if (ZtAudioCheckCurrentClip() && g_screen != nullptr) g_screen->DelayMessage(clip, g_nameInternal, 250);
}

void ZtMultimediaExecPlayStopAudio(ZtExecContext&)
{
    ZtAudioStopCurrentClip();
}

void ZtMultimediaExecPlayPlayerOperation(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                         ZtStringRef name, uint32_t part, uint32_t operation)
{
    ZtSystemCheckProcesses();
    ZtStack* target = StackOrDefault(stack);
    // A missing stack, card or control ends in the same message below, so each step passes null
    // along instead of reporting by itself.
    ZtCard* card = target != nullptr ? target->GetCard() : nullptr;
    ZtControl* control = card != nullptr ? card->GetChild(kind, name, kZtChunkTypePlayer, part) : nullptr;
    // The type test guards the cast to ZtPlayer further down.
    if (control == nullptr || control->GetType() != kZtChunkTypePlayer) {
        context.SetTheResultToCString("videoClip is not playing");
        return;
    }
    ApplyOperation(*static_cast<ZtPlayer*>(control), operation);
}

namespace {

// Video clip data longer than this, given in place of a name, is the data itself.
constexpr uint32_t kLongestClipName = 4095;

// Writes `data` to a new temporary file for the player to delete after use; false with "the
// result" set when it cannot be written.
bool WriteTemporaryClip(ZtExecContext& context, ZtDataRef data, ZtStringRef& r_path)
{
    r_path = nullptr;
    ZtStringRef path = nullptr;
    if (!ZtSystemGetTemporaryFileName(path)) {
        context.SetTheResultToCString("error opening temp file");
        return false;
    }
    if (!ZtSystemSaveBinaryFile(path, data)) {
        // A failed write may leave part of a file behind, so the file is deleted while its path is
        // still held.
        ZtSystemDeleteFile(path);
        ZtValueRelease(path);
        context.SetTheResultToCString("error writing videoClip");
        return false;
    }
    // The path is handed over with its reference; the caller releases it.
    r_path = path;
    return true;
}

// The options text is the media layer's; this one has none.
void PlayVideoClip(ZtExecContext& context, ZtObject* stack_object, uint32_t kind, ZtStringRef name,
                   bool looping, const ZtPoint* location, bool prepare)
{
    ZtStack* stack = StackOrDefault(stack_object);
    // The template player is needed because the playing player is cloned from it. Without it, or
    // without a stack, nothing happens and nothing is reported.
    if (stack == nullptr || g_templatePlayer == nullptr) return;
    ZtObject* clip = stack->FindClipByOrdinal(kind, name, kZtChunkTypeVideoClip);
    if (clip == nullptr) clip = stack->GetObjectByName(kZtChunkTypeVideoClip, name);

    ZtStringRef file = nullptr;
    ZtNameRef clip_name = nullptr;
    // Tells whether the movie file is a throwaway copy. Clip data and fetched data are written to
    // a temporary file; the branch for an existing file clears this, so that a user's own file is
    // not deleted after playing.
    bool temporary = true;
    // The starting scale for files and fetched movies. A clip found in the stack replaces it with
    // its own.
    double scale = g_templateVideoClip != nullptr ? g_templateVideoClip->GetScale() : 1.0;
    if (clip != nullptr) {
        ZtVideoClip* video = static_cast<ZtVideoClip*>(clip);
        ZtDataRef data = nullptr;
        if (!ZtDataCreateWithBytes(video->GetData(), video->GetSize(), data)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        bool written = WriteTemporaryClip(context, data, file);
        ZtValueRelease(data);
        // WriteTemporaryClip has already set "the result", so there is nothing to add here.
        if (!written) return;
        // Retained because the shared clean-up below releases the name whichever way it was
        // obtained.
        clip_name = clip->GetName() != nullptr ? ZtRetain(clip->GetName()) : nullptr;
        scale = video->GetScale();
    } else if (ZtStringGetLength(name) <= kLongestClipName && ZtSystemExists(name, true)) {
        // The extra reference lets the one release of the file path below serve this branch and
        // the temporary files alike.
        file = ZtRetain(name);
        temporary = false;
    } else {
        ZtValueRef value = nullptr;
        // A text of 4095 characters is still tried as a file and then as a URL. One of 4096 skips
        // both and is converted to movie data directly.
        if (ZtStringGetLength(name) > kLongestClipName)
            value = ZtRetain(name);
        else
            ZtNetworkFetchUrl(context, name, value);
        ZtDataRef data = nullptr;
        bool have = value != nullptr && context.ConvertToData(value, data) && ZtDataGetLength(data) != 0;
        ZtValueRelease(value);
        if (!have) {
            ZtValueRelease(data);
            context.SetTheResultToCString("no data in videoClip");
            return;
        }
        bool written = WriteTemporaryClip(context, data, file);
        ZtValueRelease(data);
        if (!written) return;
    }
    // Files and fetched movies take the given text as their name, so later operations can find the
    // player by it. Movie data passed as text is too long to serve as one. If the name cannot be
    // created the player goes on without it.
    if (clip_name == nullptr && clip == nullptr && ZtStringGetLength(name) <= kLongestClipName &&
        !ZtNameCreate(name, clip_name))
        clip_name = nullptr;

    ZtControl* copy = g_templatePlayer->Clone(false, nullptr, 0);
    if (copy == nullptr) {
        // The player has not yet taken over the file, so a temporary one has to be deleted here. A
        // file that existed before is left alone.
        if (temporary) ZtSystemDeleteFile(file);
        ZtValueRelease(file);
        ZtValueRelease(clip_name);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtPlayer* player = static_cast<ZtPlayer*>(copy);
    ZtMediaPlayerOps& media = *player;
    ZtCard* card = stack->GetCard();
    // The clip player belongs to the current card, or to the stack itself when there is no card.
    player->SetOwner(card != nullptr ? static_cast<ZtObject*>(card) : stack);
    // From here on the player has the path and knows whether the file is its own to delete, so the
    // later exits do not delete it themselves.
    media.MakeTemporary(clip_name, file, temporary);
    ZtValueRelease(file);
    ZtValueRelease(clip_name);
    player->SetScale(scale);
    player->ChangeFlags(kZtPlayerFlagLooping, looping);
    // A prepared clip is made invisible before it is opened, so it does not show.
    if (prepare) player->ChangeFlags(kZtObjectFlagVisible, false);
    player->Open();
    // The movie's natural size at the location, else at the centre of the card.
    ZtRectangle rect = player->GetRect();
    ZtRectangle card_rect = stack->GetRect();
    // Half the size is used without the rectangle's own position, so the point is relative to the
    // card and not to the screen.
    int32_t x = location != nullptr ? location->x : card_rect.width / 2;
    int32_t y = location != nullptr ? location->y : card_rect.height / 2;
    // The movie has to be prepared or started before its natural size is asked for below.
    bool ok = prepare ? media.Prepare() : media.Start();
    if (ok) {
        ZtRectangle natural = media.GetNaturalRect();
        // A movie without a picture size, such as one with sound alone, keeps the rectangle cloned
        // from the template.
        if (natural.width != 0 && natural.height != 0) {
            rect.width = uint16_t(natural.width * scale);
            rect.height = uint16_t(natural.height * scale);
        }
        // The location is the centre of the picture. A 320 by 240 movie at scale 0.5 becomes 160
        // by 120, and at location 200,150 its top left corner is 120,90.
        rect.x = int16_t(x - rect.width / 2);
        rect.y = int16_t(y - rect.height / 2);
        player->ChangeRect(rect);
        // Listed only once it is running or prepared, so the searches by name and for the last
        // clip do not meet a player that failed.
        ZtPlayerAddClipPlayer(player);
        return;
    }
    // A player that failed was never listed, so this function still owns it and must close and
    // delete it.
    player->Close();
    delete player;
}

// The playing clip player an operation names: by kind and name, or the most recent one.
ZtPlayer* FindPlayingClip(ZtExecContext& context, bool last, uint32_t kind, ZtStringRef name)
{
    ZtSystemCheckProcesses();
    // With `last` set, kind and name are ignored, so the caller may pass placeholders for them.
    ZtPlayer* player = last ? ZtPlayerGetLastClipPlayer() : ZtPlayerFindClipPlayer(kind, name);
    if (player == nullptr) context.SetTheResultToCString("videoClip is not playing");
    return player;
}

// A clip player closes its movie on "stop"; the other operations are those of any player.
void ApplyClipOperation(ZtPlayer* player, uint32_t operation)
{
    // An ordinary player control is merely paused by a stop and stays open, since it is a lasting
    // object on its card.
    if (operation == kStop && player->IsTemporary()) {
        static_cast<ZtMediaPlayerOps*>(player)->StopAndClose();
        return;
    }
    ApplyOperation(*player, operation);
}

} // namespace

void ZtMultimediaExecPlayVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind, ZtStringRef name,
                                   bool looping, const ZtPoint* location, ZtStringRef)
{
    // A clip that is playing already goes on.
    if (ZtPlayer* playing = ZtPlayerFindClipPlayer(kZtChunkTypeNone, name)) {
        // The clip is matched by name whatever its kind. Resuming it leaves its place and looping
        // as they are; the values given with this call are not applied.
        ApplyClipOperation(playing, kResume);
        return;
    }
    PlayVideoClip(context, stack, kind, name, looping, location, false);
}

void ZtMultimediaExecPrepareVideoClip(ZtExecContext& context, ZtObject* stack, uint32_t kind,
                                      ZtStringRef name, bool looping, const ZtPoint* location, ZtStringRef)
{
    // Unlike playing, preparing does not look for a clip of that name already in play, so a fresh
    // player is made for each call.
    PlayVideoClip(context, stack, kind, name, looping, location, true);
}

void ZtMultimediaExecPlayVideoOperation(ZtExecContext& context, ZtObject*, uint32_t kind, ZtStringRef name,
                                        uint32_t operation)
{
    if (ZtPlayer* player = FindPlayingClip(context, false, kind, name)) ApplyClipOperation(player, operation);
}

void ZtMultimediaExecPlayLastVideoOperation(ZtExecContext& context, uint32_t operation)
{
    // The zero kind and null name are not read, because the most recent clip player is asked for.
    if (ZtPlayer* player = FindPlayingClip(context, true, 0, nullptr)) ApplyClipOperation(player, operation);
}

void ZtMultimediaExecStartPlayer(ZtExecContext&, ZtObject* player)
{
    // Null and objects that are not players are ignored. The cast goes through ZtPlayer because
    // that class ties the object to its media operations, so the type must be known first.
    if (player != nullptr && player->GetType() == kZtChunkTypePlayer)
        static_cast<ZtMediaPlayerOps*>(static_cast<ZtPlayer*>(player))->Start();
}

void ZtMultimediaExecStopPlayingObject(ZtExecContext&, ZtObject* object)
{
    // A player is stopped by the clip rules, closing it if it is temporary. For anything else,
    // null included, the current audio clip is stopped, whether or not it is the object given.
    if (object != nullptr && object->GetType() == kZtChunkTypePlayer) {
        ApplyClipOperation(static_cast<ZtPlayer*>(object), kStop);
        return;
    }
    ZtAudioStopCurrentClip();
}

// ---- Recording.

void ZtMultimediaExecRecord(ZtExecContext& context, ZtStringRef path)
{
    // Permission comes first: when it is refused, the path is not resolved and recording does not
    // start.
    if (!context.EnsurePrivacyIsAllowed()) return;
    ZtStringRef resolved = nullptr;
    if (!ZtSystemResolvePath(path, resolved)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtRecordingStart(resolved);
    ZtValueRelease(resolved);
}

void ZtMultimediaExecStopRecording(ZtExecContext&)
{
    ZtRecordingStop();
}

void ZtMultimediaExecPause(ZtExecContext&)
{
    ZtRecordingPause();
}

void ZtMultimediaExecResume(ZtExecContext&)
{
    ZtRecordingResume();
}

// ---- Settings.

void ZtMultimediaGetRecordFormat(ZtExecContext&, int32_t& r_format)
{
    r_format = ZtRecordingSettings().format;
}

void ZtMultimediaSetRecordFormat(ZtExecContext&, int32_t format)
{
    // A format outside the range is ignored and the earlier one kept. The test also makes the
    // narrowing to 16 bits lossless.
    if (format >= kZtRecordFormatAiff && format <= kZtRecordFormatMovie)
        ZtRecordingSettings().format = uint16_t(format);
}

void ZtMultimediaGetRecordCompression(ZtExecContext& context, ZtStringRef& r_code)
{
    GetCode(context, ZtRecordingSettings().compression, r_code);
}

void ZtMultimediaSetRecordCompression(ZtExecContext& context, ZtStringRef code)
{
    StoreCode(context, code, ZtRecordingSettings().compression);
}

void ZtMultimediaGetRecordInput(ZtExecContext& context, ZtStringRef& r_code)
{
    GetCode(context, ZtRecordingSettings().input, r_code);
}

void ZtMultimediaSetRecordInput(ZtExecContext& context, ZtStringRef code)
{
    StoreCode(context, code, ZtRecordingSettings().input);
}

void ZtMultimediaGetRecordSampleSize(ZtExecContext&, uint16_t& r_size)
{
    r_size = ZtRecordingSettings().sample_size;
}

void ZtMultimediaSetRecordSampleSize(ZtExecContext&, uint16_t size)
{
    // Only two sizes are stored: 0 to 8 give 8, and anything from 9 up gives 16, so 12 and 24 both
    // become 16.
    ZtRecordingSettings().sample_size = size < 9 ? 8 : 16;
}

void ZtMultimediaGetRecordChannels(ZtExecContext&, uint16_t& r_channels)
{
    r_channels = ZtRecordingSettings().channels;
}

void ZtMultimediaSetRecordChannels(ZtExecContext&, uint16_t channels)
{
    // Stores mono or stereo and nothing else: 0 becomes 1, and 6 becomes 2.
    ZtRecordingSettings().channels = channels > 1 ? 2 : 1;
}

void ZtMultimediaGetRecordRate(ZtExecContext&, double& r_rate)
{
    r_rate = ZtRecordingSettings().rate;
}

void ZtMultimediaSetRecordRate(ZtExecContext&, double rate)
{
    // The first standard rate whose limit the value does not exceed.
    static const struct
    {
        // The rows must stay in ascending order of limit, because the search stops at the first
        // that fits.
        double limit, rate;
    } kRates[] = {{9.5125, 8},   {11.076, 11.025}, {16.5885, 12}, {22.1525, 22.05},
                  {27.1275, 24}, {38.05, 32},      {46.05, 44.1}};
    // Used when no row matches, which means a rate above 46.05 or one that is not a number, since
    // every comparison with that is false.
    double chosen = 48;
    for (const auto& row : kRates) {
        // The limit itself still belongs to its row. A rate of 10 passes 9.5125 and stops at
        // 11.076, giving 11.025; zero and negative rates give 8. Rates are in thousands, so 44.1
        // gives 44.1 but 44100 exceeds every limit and gives 48.
        if (rate <= row.limit) {
            chosen = row.rate;
            break;
        }
    }
    ZtRecordingSettings().rate = chosen;
}

void ZtMultimediaGetRecording(ZtExecContext&, bool& r_recording)
{
    r_recording = ZtRecordingIsRecording();
}

void ZtMultimediaSetRecording(ZtExecContext&, bool recording)
{
    // Setting this to true does nothing, as recording needs a path and is started by
    // ZtMultimediaExecRecord.
    if (!recording) ZtRecordingStop();
}

void ZtMultimediaGetPlayDestination(ZtExecContext& context, int32_t& r_destination)
{
    // The answer when there is no template audio clip; otherwise the clip is asked for its own.
    r_destination = 1;
    if (g_templateAudioClip != nullptr) g_templateAudioClip->GetPlayDestination(context, r_destination);
}

void ZtMultimediaSetPlayDestination(ZtExecContext& context, int32_t destination)
{
    // The destination is kept by the template audio clip, so without one the new value is dropped.
    if (g_templateAudioClip != nullptr) g_templateAudioClip->SetPlayDestination(context, destination);
}

void ZtMultimediaGetPlayLoudness(ZtExecContext&, uint16_t& r_loudness)
{
    r_loudness = ZtAudioGetGlobalLoudness();
}

void ZtMultimediaSetPlayLoudness(ZtExecContext&, uint16_t loudness)
{
    ZtAudioSetGlobalLoudness(loudness);
}

void ZtMultimediaGetQtIdleRate(ZtExecContext&, uint16_t& r_rate)
{
    r_rate = g_qtIdleRate;
}

void ZtMultimediaSetQtIdleRate(ZtExecContext&, uint16_t rate)
{
    // Keeps the rate at 1 or more: 0 and 1 both give 1, and larger values are stored unchanged.
    g_qtIdleRate = rate < 2 ? 1 : rate;
}

void ZtMultimediaGetDontUseQt(ZtExecContext&, bool& r_value)
{
    r_value = g_dontUseQt;
}

void ZtMultimediaSetDontUseQt(ZtExecContext&, bool value)
{
    g_dontUseQt = value;
}

void ZtMultimediaGetDontUseQtEffects(ZtExecContext&, bool& r_value)
{
    r_value = g_dontUseQtEffects;
}

void ZtMultimediaSetDontUseQtEffects(ZtExecContext&, bool value)
{
    g_dontUseQtEffects = value;
}
