// A player's movie through the movie layer: opening a file or URL, playing within the selection at
// the play rate (backwards where the media allows it), looping, the loudness, the picture drawn
// into the player's rectangle by the engine's own drawing, the tracks and media types, and the
// callbacks fired as the play passes their times. Times are milliseconds (time scale 1000), as on
// the media control interface, so a script sees the same times on either path.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/controls/player.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/layer/raster.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "foundation/include/zt_string_encoding.h"

namespace {

constexpr int64_t kNanosecondsPerUnit = 1000000;
constexpr uint32_t kFlagShowBorder = 0x20;
constexpr uint32_t kFlagVisible = 0x800;
constexpr uint32_t kFlagLockLocation = 0x8000000;

// Media type bits ("mediatypes").
constexpr uint32_t kMediaVideo = 1, kMediaAudio = 2, kMediaText = 4;

ZtMovieTime ToTime(uint32_t units)
{
    return ZtMovieTime(units) * kNanosecondsPerUnit;
}

std::string Utf8(ZtStringRef text)
{
    char* bytes = nullptr;
    if (text == nullptr || !ZtStringConvertToUTF8String(text, bytes)) return std::string();
    std::string out(bytes);
    ZtMemoryDeallocate(bytes);
    return out;
}

// While a movie plays the player looks at its events at least this often (in milliseconds), through
// the engine's own timer messages as well as the layer's wakeups, so that frames, callbacks and the
// end are seen whatever wait the engine is in.
constexpr double kPlayingPollMs = 20.0;

void QueueNow(ZtObject* target, ZtNameRef message, ZtParameter* parameters)
{
    if (g_screen == nullptr) {
        delete parameters;
        return;
    }
    g_screen->AddMessage(target, message, ZtSystemGetCurrentTime(), parameters);
}

} // namespace

// ---- Opening and closing.

bool ZtPlayer::MovieOpen()
{
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    if (layer == nullptr) return false;
    ZtStringRef path = nullptr;
    if (!ResolveFileName(m_file_name, path)) path = ZtRetain(m_file_name);
    std::string location = Utf8(path);
    ZtValueRelease(path);
    m_movie = layer->open(location.c_str());
    if (m_movie == nullptr) {
        DeleteTemporaryFile();
        ZtSystemSetResultText("could not create movie reference");
        return false;
    }
    ZtMovieLayerAddClient(&m_movie_client);
    m_movie_playing = false;
    m_movie_frame = ZtMovieFrame{};
    MovieSizeToNatural();
    if (m_current_time > 0) layer->seek(m_movie, ToTime(uint32_t(m_current_time)));
    MovieRemoveCallbacks();
    MovieRegisterCallbacks();
    ApplyPlayLoudness();
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
    return true;
}

void ZtPlayer::MovieClose(bool& r_stopped_due)
{
    r_stopped_due = false;
    if (m_movie == nullptr) return;
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    const ZtMovieTime duration = layer->duration(m_movie);
    r_stopped_due = m_movie_end_due || (duration > 0 && layer->position(m_movie) < duration);
    m_movie_end_due = false;
    MovieRemoveCallbacks();
    ZtMovieLayerRemoveClient(&m_movie_client);
    layer->close(m_movie);
    m_movie = nullptr;
    m_movie_playing = false;
    m_movie_frame = ZtMovieFrame{};
}

void ZtPlayer::MovieSizeToNatural()
{
    int width = 0, height = 0;
    ZtMovieLayerGet()->natural_size(m_movie, &width, &height);
    m_natural_width = uint16_t(std::clamp(width, 0, 65535));
    m_natural_height = uint16_t(std::clamp(height, 0, 65535));
    // A locked player keeps its place: the picture fills what it has. A sound shows nothing but
    // the controller bar, when it has one.
    if ((GetFlags() & kFlagLockLocation) != 0) return;
    ZtRectangle old = GetRect();
    if (m_natural_width == 0 || m_natural_height == 0) {
        if ((GetFlags() & kZtPlayerFlagShowController) == 0 || old.height == 16) return;
        old.height = 16;
        LayerSetRect(old, false);
        return;
    }
    const int border = (GetFlags() & kFlagShowBorder) != 0 ? GetBorderWidth() : 0;
    const int width_now = int(m_natural_width * m_scale) + 2 * border;
    const int bar = (GetFlags() & kZtPlayerFlagShowController) != 0 ? 16 : 0;
    const int height_now = int(m_natural_height * m_scale) + bar + 2 * border;
    ZtRectangle rect = old;
    rect.x = int16_t(old.x + (int(old.width) - width_now) / 2);
    rect.y = int16_t(old.y + (int(old.height) - height_now) / 2);
    rect.width = uint16_t(width_now);
    rect.height = uint16_t(height_now);
    if (rect.x != old.x || rect.y != old.y || rect.width != old.width || rect.height != old.height) {
        LayerSetRect(rect, false);
    }
}

// ---- Playing.

bool ZtPlayer::MoviePlay()
{
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    // At rate 0 the movie stands still: it is given a rate of 0, which is no play.
    if (m_play_rate == 0) {
        m_movie_playing = false;
        return layer->pause(m_movie) != 0;
    }
    const uint32_t duration = GetDuration();
    const uint32_t now = GetCurrentTime();
    uint32_t from = 0, to = duration;
    if ((GetFlags() & kZtPlayerFlagPlaySelection) != 0 && m_start_time >= 0 && m_end_time >= 0) {
        from = uint32_t(m_start_time);
        to = std::min(uint32_t(m_end_time), duration);
    }
    // Play goes on from where the movie stands inside the range, else from the range's start (its
    // end playing backwards).
    const bool forwards = m_play_rate > 0;
    uint32_t start = from;
    if (from < now && now < to)
        start = now;
    else if (!forwards)
        start = to;
    const bool ok = forwards ? layer->play(m_movie, m_play_rate, ToTime(start), ToTime(to)) != 0
                             : layer->play(m_movie, m_play_rate, ToTime(from), ToTime(start)) != 0;
    if (!ok) return false;
    m_movie_playing = true;
    m_movie_checked_time = start;
    MovieArmCallbacks(start);
    QueueNow(this, g_namePlayStarted, nullptr);
    MovieWatch();
    return true;
}

bool ZtPlayer::MoviePause()
{
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    if (!layer->pause(m_movie)) return false;
    if (m_movie_playing) {
        m_movie_playing = false;
        // A looping play stopped at the end of its range before it started over stands where it
        // would have been a moment later: at the range's beginning, paused rather than ended.
        if ((GetFlags() & kZtPlayerFlagLooping) != 0 && !m_temporary) {
            uint32_t from, to;
            MovieLoopRange(from, to);
            const uint32_t now = GetCurrentTime();
            if (m_play_rate > 0 ? now >= to : now <= from) SetCurrentTime(m_play_rate > 0 ? from : to, false);
        }
        const uint32_t duration = GetDuration();
        QueueNow(this, GetCurrentTime() < duration ? g_namePlayPaused : g_namePlayStopped, nullptr);
    }
    return true;
}

bool ZtPlayer::PollMovieClient(void* context)
{
    return static_cast<ZtPlayer*>(context)->MoviePoll();
}

int ZtPlayer::NextMovieWakeup(void* context)
{
    return static_cast<ZtPlayer*>(context)->MovieNextWakeup();
}

void ZtPlayer::MovieWatch()
{
    if (g_screen == nullptr || m_movie == nullptr || !m_movie_playing) return;
    const int wakeup = MovieNextWakeup();
    g_screen->DelayMessage(this, g_nameInternal,
                           wakeup >= 0 && wakeup < kPlayingPollMs ? double(wakeup) : kPlayingPollMs);
}

int ZtPlayer::MovieNextWakeup()
{
    if (m_movie == nullptr || !m_movie_playing || m_play_rate == 0) return -1;
    const uint32_t now = GetCurrentTime();
    int64_t soonest = -1;
    for (const MovieCallback& entry : m_movie_callbacks) {
        if (entry.fired) continue;
        int64_t distance =
            m_play_rate > 0 ? int64_t(entry.time) - int64_t(now) : int64_t(now) - int64_t(entry.time);
        if (distance < 0) continue;
        distance = int64_t(double(distance) / std::abs(m_play_rate));
        if (soonest < 0 || distance < soonest) soonest = distance;
    }
    return soonest < 0 ? -1 : int(std::min<int64_t>(soonest, 1000));
}

void ZtPlayer::MovieLoopRange(uint32_t& r_from, uint32_t& r_to)
{
    r_from = 0;
    r_to = GetDuration();
    if ((GetFlags() & kZtPlayerFlagPlaySelection) != 0 && m_start_time >= 0 && m_end_time >= 0) {
        r_from = uint32_t(m_start_time);
        r_to = std::min(uint32_t(m_end_time), r_to);
    }
}

bool ZtPlayer::MoviePoll()
{
    if (m_movie == nullptr) return false;
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    bool handled = false;
    bool frame = false, ended = false;
    for (int event; (event = layer->next_event(m_movie)) != kZtMovieEventNone;) {
        if (event == kZtMovieEventFrame) frame = true;
        if (event == kZtMovieEventEnd || event == kZtMovieEventError) ended = true;
    }
    if (m_movie_playing) {
        MovieFireCallbacks();
        handled = true;
    }
    if (frame && (GetFlags() & kFlagVisible) != 0 && GetOpenCount() != 0) {
        LayerRedrawAll();
        handled = true;
    }
    if (ended && m_movie_playing) {
        handled = true;
        if ((GetFlags() & kZtPlayerFlagLooping) != 0 && !m_temporary) {
            // The play starts over from the beginning of its range.
            const bool forwards = m_play_rate > 0;
            uint32_t from, to;
            MovieLoopRange(from, to);
            if (layer->play(m_movie, m_play_rate, ToTime(from), ToTime(to))) {
                m_movie_checked_time = forwards ? from : to;
                MovieArmCallbacks(0);
                return true;
            }
        }
        // The end of a play is reported as the media control interface reports it: the player
        // tells itself with its name, and a temporary player closes, which tells its card.
        m_movie_playing = false;
        layer->pause(m_movie);
        SetState(kZtPlayerStateStopped, true);
        if (m_temporary) {
            m_movie_end_due = true;
            StopAndClose();
        } else {
            ZtPlayerSendWithName(this, g_namePlayStopped, GetName());
        }
    }
    return handled;
}

// ---- Callbacks.

void ZtPlayer::MovieRemoveCallbacks()
{
    for (MovieCallback& entry : m_movie_callbacks) {
        ZtValueRelease(entry.message);
        ZtValueRelease(entry.parameter);
    }
    m_movie_callbacks.clear();
}

bool ZtPlayer::MovieRegisterCallbacks()
{
    if (m_callbacks == nullptr) return true;
    const std::string text = Utf8(m_callbacks);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) return false;
        const std::string time_text = line.substr(0, comma);
        size_t begin = line.find_first_not_of(" \t", comma + 1);
        if (begin == std::string::npos) continue;
        size_t name_end = line.find_first_of(" \t", begin);
        const std::string message =
            line.substr(begin, name_end == std::string::npos ? std::string::npos : name_end - begin);
        std::string parameter = time_text;
        if (name_end != std::string::npos) {
            size_t parameter_begin = line.find_first_not_of(" \t", name_end);
            if (parameter_begin != std::string::npos) parameter = line.substr(parameter_begin);
        }
        MovieCallback entry{uint32_t(std::strtoul(time_text.c_str(), nullptr, 10)), nullptr, nullptr, false};
        ZtStringRef message_text = nullptr;
        if (!ZtStringCreateWithBytes(message.data(), uint32_t(message.size()), kZtStringEncodingUTF8, false,
                                     message_text) ||
            !ZtNameCreateAndRelease(message_text, entry.message))
            return false;
        if (!ZtStringCreateWithBytes(parameter.data(), uint32_t(parameter.size()), kZtStringEncodingUTF8,
                                     false, entry.parameter)) {
            ZtValueRelease(entry.message);
            return false;
        }
        m_movie_callbacks.push_back(entry);
    }
    return true;
}

void ZtPlayer::MovieArmCallbacks(uint32_t time)
{
    for (MovieCallback& entry : m_movie_callbacks)
        entry.fired = time != 0 && (m_play_rate > 0 ? entry.time <= time : entry.time >= time);
}

void ZtPlayer::MovieFireCallbacks()
{
    const uint32_t now = GetCurrentTime();
    const uint32_t low = std::min(now, m_movie_checked_time), high = std::max(now, m_movie_checked_time);
    m_movie_checked_time = now;
    for (MovieCallback& entry : m_movie_callbacks) {
        if (entry.fired || entry.time < low || entry.time > high) continue;
        entry.fired = true;
        if (g_screen != nullptr) g_screen->QueueMessageNow(this, entry.message, entry.parameter, nullptr);
    }
}

void ZtPlayer::SetCallbacks(ZtStringRef callbacks)
{
    ZtStringRef copy = nullptr;
    if (!ZtStringCopy(callbacks, copy)) return;
    ZtValueRelease(m_callbacks);
    m_callbacks = copy;
    MovieRemoveCallbacks();
    if (m_movie != nullptr) {
        MovieRegisterCallbacks();
        if (m_movie_playing) MovieArmCallbacks(GetCurrentTime());
    }
}

// ---- Drawing.

void ZtPlayer::MovieDrawFrame(ZtDrawingContext* context)
{
    ZtMovieFrame frame{};
    if (!ZtMovieLayerGet()->frame(m_movie, &frame) || frame.width <= 0 || frame.height <= 0) return;
    // The picture fills the rectangle less the border, above the controller bar when it shows.
    ZtRectangle rect = MovieInnerRect();
    if (ControllerShown())
        rect.height = uint16_t(std::max(0, int(rect.height) - int(ControllerRect().height)));
    if (rect.width == 0 || rect.height == 0) return;
    ZtGRaster raster{kZtGRasterFormatPremultiplied, uint32_t(frame.width), uint32_t(frame.height),
                     uint32_t(frame.stride), const_cast<uint8_t*>(frame.pixels)};
    ZtGImageRef image = nullptr;
    if (!ZtGImageCreateWithRasterNoCopy(raster, image)) return;
    // The picture is scaled to fill the rectangle.
    ZtImageDescriptor descriptor{};
    descriptor.x_scale = float(frame.width) / float(rect.width);
    descriptor.y_scale = float(frame.height) / float(rect.height);
    descriptor.image = image;
    context->Save();
    context->ClipToRect(rect);
    context->DrawImage(&descriptor, 0, 0, rect.width, rect.height, rect.x, rect.y);
    context->Restore();
    ZtGImageRelease(image);
    m_movie_frame = frame;
}

// ---- Tracks and media types.

uint32_t ZtPlayer::GetMediaTypes()
{
    if (m_movie == nullptr) return 0;
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    static const uint32_t kBits[] = {kMediaVideo, kMediaAudio, kMediaText};
    uint32_t types = 0;
    const int count = layer->track_count(m_movie);
    for (int i = 0; i < count; i++) {
        ZtMovieTrack track;
        if (layer->track(m_movie, i, &track) && track.kind < 3) types |= kBits[track.kind];
    }
    return types;
}

uint32_t ZtPlayer::GetTrackCount()
{
    return m_movie != nullptr ? uint32_t(ZtMovieLayerGet()->track_count(m_movie)) : 0;
}

bool ZtPlayer::GetTracks(ZtPlayerTrack*& r_tracks, uint32_t& r_count)
{
    r_tracks = nullptr;
    r_count = 0;
    if (m_movie == nullptr) return true;
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    const uint32_t count = uint32_t(layer->track_count(m_movie));
    if (count == 0) return true;
    ZtPlayerTrack* tracks = nullptr;
    if (!ZtMemoryNewArray(count, tracks)) return false;
    const int32_t duration = int32_t(GetDuration());
    uint32_t made = 0;
    for (; made < count; made++) {
        ZtMovieTrack track;
        if (!layer->track(m_movie, int(made), &track)) break;
        tracks[made].id = int32_t(track.id);
        tracks[made].offset = 0;
        tracks[made].duration = duration;
        if (!ZtStringCreateWithBytes(track.codec, uint32_t(std::strlen(track.codec)), kZtStringEncodingUTF8,
                                     false, tracks[made].name))
            break;
    }
    r_tracks = tracks;
    r_count = made;
    return true;
}

bool ZtPlayer::GetEnabledTracks(uint32_t*& r_tracks, uint32_t& r_count)
{
    r_tracks = nullptr;
    r_count = 0;
    if (m_movie == nullptr) return true;
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    const uint32_t count = uint32_t(layer->track_count(m_movie));
    if (count == 0) return true;
    uint32_t* ids = nullptr;
    if (!ZtMemoryNewArray(count, ids)) return false;
    uint32_t enabled = 0;
    for (uint32_t i = 0; i < count; i++) {
        ZtMovieTrack track;
        if (layer->track(m_movie, int(i), &track) && track.enabled) ids[enabled++] = track.id;
    }
    r_tracks = ids;
    r_count = enabled;
    return true;
}

void ZtPlayer::SetEnabledTracks(const uint32_t* tracks, uint32_t count)
{
    if (m_movie == nullptr) return;
    // An id that names no track ends the list there; the player keeps its size then.
    if (!ZtMovieLayerGet()->enable_tracks(m_movie, tracks, int(count))) return;
    MovieSizeToNatural();
    RedrawIfShown();
}
