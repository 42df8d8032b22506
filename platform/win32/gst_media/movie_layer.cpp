// The movie layer over GStreamer: a playbin per movie with an appsink for its frames, an appsrc
// pipeline per sound played from memory, and a recording pipeline per recorder. The framework's
// streaming threads only store the newest frame and make the wakeup descriptor readable; the engine
// takes every event on its own thread through next_event.

#include "platform/win32/include/zt_movie_layer.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// playbin's flags: which kinds of stream it plays.
constexpr guint kPlayVideo = 1u << 0;
constexpr guint kPlayAudio = 1u << 1;
constexpr guint kPlayText = 1u << 2;

// How long a state change (opening, seeking paused) may take before it counts as failed.
constexpr GstClockTime kStateWait = 10 * GST_SECOND;

// One descriptor serves all movies and recorders, so a wakeup says only that something happened
// somewhere. It is -1 until ZtMovieLayerOpen has made it.
int g_wakeup = -1;
// Kept per thread: the text can be read only on the thread whose call failed. A call that succeeds
// leaves the old text standing, so it means something only right after a failure.
thread_local std::string t_error;

void Wake()
{
    // An eventfd adds the eight-byte value to its counter, so several wakeups before the next
    // ClearWakeup merge into one readable state.
    const uint64_t one = 1;
    if (g_wakeup >= 0 && write(g_wakeup, &one, sizeof one) < 0) {
        // A full counter is readable already.
    }
}

void Fail(const char* text)
{
    t_error = text;
}

} // namespace

// Serves both a playbin movie and a sound from memory; only the latter has `samples`. Its address
// is handed to the streaming threads as callback data, so it must stay in place and outlive the
// pipeline's running state. `sample` and `new_frame` are shared under `lock`, the two sound
// counters are atomic, and after the start `loops_left` belongs to NeedData.
struct ZtMovie
{
    GstElement* pipeline = nullptr;
    // Borrowed: the playbin owns the sink once it has been set there, so DestroyMovie does not
    // unref it. Null for a sound from memory.
    GstElement* video_sink = nullptr;
    GstBus* bus = nullptr;
    // The newest frame, from the streaming thread.
    std::mutex lock;
    // An owned reference. It stays after Frame has read it, so asking again gives the same
    // picture.
    GstSample* sample = nullptr;
    // Set with each stored frame and cleared by NextEvent, so several frames arriving between two
    // calls are reported as one.
    bool new_frame = false;
    // The frame the engine was given last, premultiplied.
    std::vector<uint8_t> pixels;
    // The negotiated size until a frame has been converted, then that frame's size; 0 by 0 without
    // pictures.
    int width = 0, height = 0;
    std::atomic<uint64_t> sound_frames{0};
    // The size of one sample frame in the format that reaches the sound output, which may differ
    // from the source's. It is 0 until that format is known, and nothing is counted before.
    std::atomic<uint32_t> bytes_per_frame{0};
    // What Position answers while a state change or seek is under way, or when the pipeline cannot
    // tell. Play and Seek set it to the place they start from.
    ZtMovieTime last_position = 0;
    // 25 frames a second, 40 ms each, stands in for Step until the stream names a rate of its own.
    int frame_rate_n = 25, frame_rate_d = 1;
    // A sound from memory and how many more times it is to be pushed (0 for ever).
    std::vector<uint8_t> samples;
    uint32_t loops_left = 0;
    // Kept apart from `loops_left`, because a count that has run down to 0 means finished, while 0
    // from the caller means for ever.
    bool endless = false;
};

// The streaming threads get no pointer to this: they only queue messages on the bus, and
// RecordLevel and RecordStop take them off. That is why it needs no lock.
struct ZtMovieRecorder
{
    GstElement* pipeline = nullptr;
    // The recorded sound's last pad before the file's muxer: without caps on it no sound came in.
    GstPad* recorded = nullptr;
    GstBus* bus = nullptr;
    // `raw_path` is empty except for µ-law, where the pipeline writes bare samples there and
    // RecordStop makes the file at `path` from them.
    std::string path, raw_path;
    // RecordStart sets these. The caps filter forces the same rate and channels on the samples, so
    // WriteMulawFile can put them into its header as they stand.
    uint32_t format = 0, channels = 1, rate = 8000;
    // The level answered last, as a linear amplitude from 0 to 1, repeated while no new report has
    // come in.
    double level = 0;
    // The loudest peak reported since the level was last read, -1 for none.
    double loudest = -1;
    // The source ended by itself, or the recording failed.
    bool ended = false, failed = false;
};

namespace {

// Runs on whichever thread posts the message, so it does nothing but wake. GST_BUS_PASS leaves the
// message queued for NextEvent or TakeRecorderMessages. Element messages count too, since the
// recorder's level element reports through them.
GstBusSyncReply BusSync(GstBus*, GstMessage* message, gpointer)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ELEMENT:
        Wake();
        break;
    default:
        break;
    }
    return GST_BUS_PASS;
}

// The streaming thread's frame becomes the newest, and the engine is woken for it.
GstFlowReturn KeepFrame(ZtMovie& movie, GstSample* sample)
{
    // The app sink gives no sample when it has ended or is being stopped; the last frame then
    // stays and nobody is woken.
    if (sample == nullptr) return GST_FLOW_OK;
    {
        // Held only for the swap, so that neither the streaming thread nor the engine waits for
        // the other's slow work.
        std::lock_guard<std::mutex> hold(movie.lock);
        if (movie.sample != nullptr) gst_sample_unref(movie.sample);
        // A pulled sample comes with its own reference, which the movie takes over here.
        movie.sample = sample;
        movie.new_frame = true;
    }
    Wake();
    return GST_FLOW_OK;
}

GstFlowReturn NewSample(GstAppSink* sink, gpointer data)
{
    return KeepFrame(*static_cast<ZtMovie*>(data), gst_app_sink_pull_sample(sink));
}

// The frame a paused pipeline settles on comes this way, so opening and seeking while paused bring
// a picture as well.
GstFlowReturn NewPreroll(GstAppSink* sink, gpointer data)
{
    return KeepFrame(*static_cast<ZtMovie*>(data), gst_app_sink_pull_preroll(sink));
}

// Counts the sample frames that reach the sound output.
GstPadProbeReturn CountSound(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    ZtMovie& movie = *static_cast<ZtMovie*>(data);
    // The probe's data is either an event or a buffer, and the type bits must be tested before it
    // is read as one of them.
    if ((info->type & (GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH)) != 0) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        // A seek starts the count again: what the output held before it is not played.
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) movie.sound_frames = 0;
        // The caps event travels ahead of the buffers it describes, so the frame size is known
        // when the first of them is counted.
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            GstAudioInfo audio;
            if (caps != nullptr && gst_audio_info_from_caps(&audio, caps))
                movie.bytes_per_frame = uint32_t(GST_AUDIO_INFO_BPF(&audio));
        }
    } else if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
        // Read once, so that the value tested is the value divided by. With 16-bit stereo it is 4,
        // and a buffer of 4096 bytes adds 1024 frames.
        const uint32_t bpf = movie.bytes_per_frame;
        if (bpf != 0) movie.sound_frames += gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info)) / bpf;
    }
    return GST_PAD_PROBE_OK;
}

// The desktop's sound output, whose input is counted. Without a sound server the framework's own
// choice stands in and plays against the clock.
GstElement* MakeSoundOutput(ZtMovie& movie)
{
    // The element goes back with a floating reference: the bin or playbin that takes it becomes
    // its owner, and a caller that gives up before that must unref it.
    GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
    if (sink == nullptr) return nullptr;
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    if (pad != nullptr) {
        // Flush events must be asked for by name, as the downstream event type does not include
        // them; without them CountSound would not see a seek.
        gst_pad_add_probe(pad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                          GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          CountSound, &movie, nullptr);
        gst_object_unref(pad);
    }
    return sink;
}

// Waits until the pipeline stands paused with its first data, or an element of it reports an error
// (which leaves the state change pending, so the bus is watched as well). `error` gets the error's
// text.
bool WaitForPreroll(GstElement* pipeline, GstBus* bus, std::string& error)
{
    // Steps of 50 ms, 200 of them at most, so that an error on the bus is noticed soon and not
    // only after the full ten seconds.
    constexpr GstClockTime kStep = GST_SECOND / 20;
    for (GstClockTime waited = 0; waited < kStateWait; waited += kStep) {
        GstState state, pending;
        const GstStateChangeReturn answer = gst_element_get_state(pipeline, &state, &pending, kStep);
        // A live source gives no data while paused and answers NO_PREROLL; that counts as open
        // too.
        if (answer == GST_STATE_CHANGE_SUCCESS || answer == GST_STATE_CHANGE_NO_PREROLL) return true;
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        // With no error reported the wait goes on, unless the state change itself has failed; then
        // the general text below has to do.
        if (message == nullptr && answer != GST_STATE_CHANGE_FAILURE) continue;
        error = "could not open the media";
        if (message != nullptr) {
            GError* reported = nullptr;
            gst_message_parse_error(message, &reported, nullptr);
            if (reported != nullptr) error = reported->message;
            g_clear_error(&reported);
            gst_message_unref(message);
        }
        return false;
    }
    error = "the media took too long to open";
    return false;
}

// Also takes a movie that was only partly built, hence the null tests. The order matters: the
// pipeline is stopped first, since its callbacks and pad probe hold the movie's address.
void DestroyMovie(ZtMovie* movie)
{
    if (movie->pipeline != nullptr) {
        // Going to NULL ends the streaming threads. After it no callback can touch the movie,
        // which is why the sample below is released without the lock.
        gst_element_set_state(movie->pipeline, GST_STATE_NULL);
        gst_object_unref(movie->pipeline);
    }
    if (movie->bus != nullptr) {
        gst_bus_set_sync_handler(movie->bus, nullptr, nullptr, nullptr);
        gst_object_unref(movie->bus);
    }
    if (movie->sample != nullptr) gst_sample_unref(movie->sample);
    delete movie;
}

// Gives the version of GStreamer that is running, not that of the headers. The text lives in a
// static buffer, so the caller does not free it.
const char* LayerVersion()
{
    static char text[32];
    guint major, minor, micro, nano;
    gst_version(&major, &minor, &micro, &nano);
    std::snprintf(text, sizeof text, "%u.%u.%u", major, minor, micro);
    return text;
}

int WakeupDescriptor()
{
    return g_wakeup;
}

// Call this before taking events, not after: a message arriving between the last NextEvent and a
// late clearing would lose its wakeup.
void ClearWakeup()
{
    uint64_t count;
    // Reading an eventfd takes the whole counter and sets it to 0; the next read then fails at
    // once because the descriptor does not block, and that ends the loop.
    while (read(g_wakeup, &count, sizeof count) > 0) {
    }
}

const char* LastError()
{
    // The pointer goes into this thread's string and holds until the next failure on the thread
    // replaces the text.
    return t_error.c_str();
}

// Reads the format the video sink has agreed on, so it tells something only once the pipeline has
// its first data. Without a sink or an agreed format the old values stay.
void ReadStreamFacts(ZtMovie& movie)
{
    if (movie.video_sink == nullptr) return;
    GstPad* pad = gst_element_get_static_pad(movie.video_sink, "sink");
    if (pad == nullptr) return;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    if (caps == nullptr) return;
    GstVideoInfo info;
    if (gst_video_info_from_caps(&info, caps)) {
        movie.width = GST_VIDEO_INFO_WIDTH(&info);
        movie.height = GST_VIDEO_INFO_HEIGHT(&info);
        // A stream of variable rate reports 0 frames a second. Taken over, that would make Step
        // divide by zero, so the earlier rate is kept.
        if (GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0) {
            movie.frame_rate_n = GST_VIDEO_INFO_FPS_N(&info);
            movie.frame_rate_d = GST_VIDEO_INFO_FPS_D(&info);
        }
    }
    gst_caps_unref(caps);
}

// Answers the AIFF parser's question how it may read with "pushed" only. Reading by pulling, it
// starts its stream while the decoder bin is still linking what follows it; under load its first
// data then meets an unlinked pad, it stops, and the bin swallows its error, so the movie never
// opens. Pushed, its data comes only once the bin has linked it.
GstPadProbeReturn ReadPushed(GstPad*, GstPadProbeInfo* info, gpointer)
{
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    // Only the question about scheduling is answered here; other queries pass on upstream
    // untouched.
    if (GST_QUERY_TYPE(query) != GST_QUERY_SCHEDULING) return GST_PAD_PROBE_OK;
    // No flags, at least 1 byte at a time, no upper limit (-1) and no alignment. Push is the only
    // mode added, so the parser has no other to choose.
    gst_query_set_scheduling(query, GstSchedulingFlags(0), 1, -1, 0);
    gst_query_add_scheduling_mode(query, GST_PAD_MODE_PUSH);
    // Handled means that the query counts as answered and does not reach the element upstream,
    // which might have offered pulling.
    return GST_PAD_PROBE_HANDLED;
}

// Hears of elements at any depth, so it also meets a parser that the decoder bin makes for itself
// inside the playbin.
void ElementAdded(GstBin*, GstBin*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    // The factory's name is compared because an element's own name usually has a number added, as
    // in "aiffparse0".
    if (factory == nullptr || std::strcmp(GST_OBJECT_NAME(factory), "aiffparse") != 0) return;
    if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
        gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_QUERY_UPSTREAM | GST_PAD_PROBE_TYPE_PUSH),
                          ReadPushed, nullptr, nullptr);
        gst_object_unref(pad);
    }
}

// A movie's playbin, paused at its start, or null with t_error set.
ZtMovie* OpenPaused(const gchar* uri)
{
    auto* movie = new ZtMovie;
    movie->pipeline = gst_element_factory_make("playbin", nullptr);
    movie->video_sink = gst_element_factory_make("appsink", nullptr);
    GstElement* sound = MakeSoundOutput(*movie);
    if (movie->pipeline == nullptr || movie->video_sink == nullptr || sound == nullptr) {
        // The playbin has not been given these two yet, so they are freed by hand; DestroyMovie
        // then frees the rest.
        if (movie->video_sink != nullptr) gst_object_unref(movie->video_sink);
        movie->video_sink = nullptr;
        if (sound != nullptr) gst_object_unref(sound);
        DestroyMovie(movie);
        Fail("the media framework lacks its players");
        return nullptr;
    }
    // Turns the floating reference into an owned one, which DestroyMovie drops.
    gst_object_ref_sink(movie->pipeline);
    // Frame relies on this layout: four bytes a pixel with alpha last. Square pixels let width and
    // height be used as the shown size.
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRA,pixel-aspect-ratio=1/1");
    // With "sync" a frame is handed over when it is due, so the wakeup also marks the time to show
    // it. With "drop" a full queue loses its oldest frame instead of holding up the stream.
    g_object_set(movie->video_sink, "caps", caps, "sync", TRUE, "max-buffers", 2, "drop", TRUE, nullptr);
    gst_caps_unref(caps);
    // The app sink copies this table, so a local one will do; the entries left null are not
    // called.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = NewSample;
    callbacks.new_preroll = NewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(movie->video_sink), &callbacks, movie, nullptr);
    g_object_set(movie->pipeline, "uri", uri, "video-sink", movie->video_sink, "audio-sink", sound, nullptr);
    // Connected before the state change below, because it is during that change that the playbin
    // builds its decoders.
    g_signal_connect(movie->pipeline, "deep-element-added", G_CALLBACK(ElementAdded), nullptr);
    movie->bus = gst_element_get_bus(movie->pipeline);
    gst_bus_set_sync_handler(movie->bus, BusSync, nullptr, nullptr);
    std::string error = "could not open the media";
    // The change to paused usually only begins here and finishes on other threads, so an accepted
    // change still has to be waited for.
    if (gst_element_set_state(movie->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        !WaitForPreroll(movie->pipeline, movie->bus, error)) {
        DestroyMovie(movie);
        t_error = error;
        return nullptr;
    }
    // Flushing drops what was queued while opening, and switching it off lets the bus take
    // messages again. NextEvent thus starts with what happens after the opening.
    gst_bus_set_flushing(movie->bus, TRUE);
    gst_bus_set_flushing(movie->bus, FALSE);
    ReadStreamFacts(*movie);
    return movie;
}

ZtMovie* Open(const char* location)
{
    if (location == nullptr || *location == 0) {
        Fail("no file");
        return nullptr;
    }
    // A location that already is a URI is used as it stands; anything else counts as a file name
    // and is escaped, a space becoming "%20". Both ways give a string of our own to free.
    gchar* uri = gst_uri_is_valid(location) ? g_strdup(location) : gst_filename_to_uri(location, nullptr);
    if (uri == nullptr) {
        Fail("not a file or URL");
        return nullptr;
    }
    ZtMovie* movie = OpenPaused(uri);
    g_free(uri);
    return movie;
}

void Close(ZtMovie* movie)
{
    if (movie != nullptr) DestroyMovie(movie);
}

ZtMovieTime Duration(ZtMovie* movie)
{
    gint64 duration = -1;
    // In nanoseconds, or -1 when the media cannot tell, as with a live stream. Step tests for that
    // before it limits its target.
    if (!gst_element_query_duration(movie->pipeline, GST_FORMAT_TIME, &duration)) return -1;
    return duration;
}

ZtMovieTime Position(ZtMovie* movie)
{
    // While a seek is still on its way the movie stands where it was sent.
    GstState state, pending;
    // The timeout of 0 makes this a look at the state, not a wait.
    if (gst_element_get_state(movie->pipeline, &state, &pending, 0) == GST_STATE_CHANGE_ASYNC)
        return movie->last_position;
    gint64 position = -1;
    if (gst_element_query_position(movie->pipeline, GST_FORMAT_TIME, &position) && position >= 0)
        movie->last_position = position;
    return movie->last_position;
}

void NaturalSize(ZtMovie* movie, int* width, int* height)
{
    *width = movie->width;
    *height = movie->height;
}

int Pause(ZtMovie* movie)
{
    // Called to store the position before the state changes: while the pause is still under way,
    // Position can only repeat the stored one.
    Position(movie);
    // A change that has merely begun counts as success, so the movie may still be on its way to
    // paused when this returns 1.
    return gst_element_set_state(movie->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

// Plays the stretch between `from` and `to`, backwards for a negative rate: rate -1 from 0 to 5 s
// starts at 5 s and ends at 0. A negative `to` sets no end going forward and means the present
// position going back. Each start is a flushing seek, so the count of sound frames starts again.
int Play(ZtMovie* movie, double rate, ZtMovieTime from, ZtMovieTime to)
{
    if (rate == 0) return Pause(movie);
    const ZtMovieTime position = Position(movie);
    if (from < 0) from = 0;
    gboolean sought;
    // Flushing drops what is already queued, so the seek takes effect at once; accurate goes to
    // the exact time instead of a nearby key frame.
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (rate > 0) {
        sought = gst_element_seek(movie->pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, from,
                                  to >= 0 ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE, to >= 0 ? to : 0);
    } else {
        // A seek's start must lie before its stop even when playing backwards; with a negative
        // rate playback begins at the stop. Hence the present position goes in as the stop.
        const ZtMovieTime stop = to >= 0 ? to : position;
        sought = gst_element_seek(movie->pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, from,
                                  GST_SEEK_TYPE_SET, stop);
    }
    if (!sought) {
        Fail("the media cannot play at this rate");
        return 0;
    }
    movie->last_position = rate > 0 ? from : (to >= 0 ? to : position);
    return gst_element_set_state(movie->pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// Success means that the seek was accepted, not that it is done: the new picture comes later as a
// frame event.
int Seek(ZtMovie* movie, ZtMovieTime position)
{
    if (position < 0) position = 0;
    if (!gst_element_seek_simple(movie->pipeline, GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), position))
        return 0;
    movie->last_position = position;
    return 1;
}

int Step(ZtMovie* movie, int frames)
{
    // One second times the denominator over the numerator, in whole nanoseconds: 25/1 gives
    // 40000000, 30000/1001 gives 33366666.
    const ZtMovieTime frame =
        ZtMovieTime(gst_util_uint64_scale_int(GST_SECOND, movie->frame_rate_d, movie->frame_rate_n));
    Pause(movie);
    // Negative `frames` step back: at 1 s with 25 frames a second, -2 leads to 920 ms. The result
    // is kept between 0 and the duration, if that is known.
    ZtMovieTime target = Position(movie) + frames * frame;
    const ZtMovieTime duration = Duration(movie);
    if (duration >= 0 && target > duration) target = duration;
    return Seek(movie, target < 0 ? 0 : target);
}

void SetVolume(ZtMovie* movie, double volume)
{
    // Limited to 0 to 1 here, because the playbin itself would also take values that amplify.
    g_object_set(movie->pipeline, "volume", volume < 0 ? 0.0 : volume > 1 ? 1.0 : volume, nullptr);
}

// The streams of each kind, in the order the tracks are numbered: pictures, sounds, texts.
void StreamCounts(ZtMovie* movie, gint counts[3])
{
    counts[0] = counts[1] = counts[2] = 0;
    // A sound from memory runs in a plain pipeline without these properties, so it counts as
    // having no tracks.
    if (movie->samples.empty() &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(movie->pipeline), "n-video"))
        g_object_get(movie->pipeline, "n-video", &counts[0], "n-audio", &counts[1], "n-text", &counts[2],
                     nullptr);
}

int TrackCount(ZtMovie* movie)
{
    gint counts[3];
    StreamCounts(movie, counts);
    return counts[0] + counts[1] + counts[2];
}

int Track(ZtMovie* movie, int index, ZtMovieTrack* track)
{
    gint counts[3];
    StreamCounts(movie, counts);
    static const char* const kKinds[] = {"video", "audio", "text"};
    static const char* const kTagSignals[] = {"get-video-tags", "get-audio-tags", "get-text-tags"};
    static const char* const kCurrent[] = {"current-video", "current-audio", "current-text"};
    static const guint kFlags[] = {kPlayVideo, kPlayAudio, kPlayText};
    // Walks through the kinds, taking off each one's count. With 1 picture and 2 sounds, index 2
    // becomes 1 after the pictures and stops at the sounds: the second sound stream.
    int kind = 0, at = index;
    while (kind < 3 && at >= counts[kind])
        at -= counts[kind++];
    // A negative index does not move the loop on and would pass for a picture stream, so it has
    // its own test. Both tests must come before `kind` is used as an index.
    if (index < 0 || kind == 3) return 0;
    std::memset(track, 0, sizeof *track);
    // Ids count from 1, and EnableTracks takes 1 off again; 0 is no track.
    track->id = uint32_t(index + 1);
    track->kind = uint32_t(kind);
    guint flags = 0;
    gint current = -1;
    g_object_get(movie->pipeline, "flags", &flags, kCurrent[kind], &current, nullptr);
    // The flags say which kinds are played and the current number says which stream of a kind, so
    // a track is on only when both agree.
    track->enabled = (flags & kFlags[kind]) != 0 && current == at;
    // The kind's name stands as the codec until the stream's tags name a better one.
    std::snprintf(track->codec, sizeof track->codec, "%s", kKinds[kind]);
    GstTagList* tags = nullptr;
    // The list comes with a reference that is ours to drop, or as null when the stream has no
    // tags.
    g_signal_emit_by_name(movie->pipeline, kTagSignals[kind], at, &tags);
    if (tags != nullptr) {
        gchar* codec = nullptr;
        const char* tag = kind == 0   ? GST_TAG_VIDEO_CODEC
                          : kind == 1 ? GST_TAG_AUDIO_CODEC
                                      : GST_TAG_SUBTITLE_CODEC;
        if (gst_tag_list_get_string(tags, tag, &codec) ||
            gst_tag_list_get_string(tags, GST_TAG_CODEC, &codec))
            std::snprintf(track->codec, sizeof track->codec, "%s", codec);
        g_free(codec);
        gst_tag_list_unref(tags);
    }
    return 1;
}

// Turns on the kinds the ids belong to and turns the others off. The playbin plays one stream of
// each kind, so among several ids of one kind the last wins. An unknown id ends the list and makes
// the answer 0, but the choices before it still apply.
int EnableTracks(ZtMovie* movie, const uint32_t* ids, int count)
{
    gint counts[3];
    StreamCounts(movie, counts);
    static const char* const kCurrent[] = {"current-video", "current-audio", "current-text"};
    static const guint kFlags[] = {kPlayVideo, kPlayAudio, kPlayText};
    guint flags = 0;
    g_object_get(movie->pipeline, "flags", &flags, nullptr);
    // Clears only the three kinds; the playbin's other flags go back as they were read.
    flags &= ~(kPlayVideo | kPlayAudio | kPlayText);
    int ok = 1;
    for (int i = 0; i < count; i++) {
        int kind = 0, at = int(ids[i]) - 1;
        while (kind < 3 && at >= counts[kind])
            at -= counts[kind++];
        if (ids[i] == 0 || kind == 3) {
            ok = 0;
            break;
        }
        flags |= kFlags[kind];
        g_object_set(movie->pipeline, kCurrent[kind], at, nullptr);
    }
    // Taken before the flags change, so that the movie can be sent back to the same place. That
    // seek also flushes what was queued under the old choice.
    const ZtMovieTime position = Position(movie);
    g_object_set(movie->pipeline, "flags", flags, nullptr);
    Seek(movie, position);
    if ((flags & kPlayVideo) == 0)
        movie->width = movie->height = 0;
    else
        ReadStreamFacts(*movie);
    return ok;
}

// Gives one event a call, so the engine must call until it gets kZtMovieEventNone: nothing wakes
// it again for what is left in the queue.
int NextEvent(ZtMovie* movie)
{
    {
        std::lock_guard<std::mutex> hold(movie->lock);
        // A waiting frame goes before the bus, so the last picture is reported before the end of
        // the movie.
        if (movie->new_frame) {
            movie->new_frame = false;
            return kZtMovieEventFrame;
        }
    }
    if (movie->bus == nullptr) return kZtMovieEventNone;
    // Messages that are neither an end nor an error are dropped on the way to the next event.
    while (GstMessage* message = gst_bus_pop(movie->bus)) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            // Copied into our own string, as the error is freed just below.
            t_error = error != nullptr ? error->message : "the media failed";
            g_clear_error(&error);
        }
        gst_message_unref(message);
        if (type == GST_MESSAGE_EOS) return kZtMovieEventEnd;
        if (type == GST_MESSAGE_ERROR) return kZtMovieEventError;
    }
    return kZtMovieEventNone;
}

// Gives a pointer into the movie's own buffer, valid until the next Frame call on it or its
// closing. Answers 0 only while no picture has ever been converted; if the newest cannot be read,
// the one before it is given again.
int Frame(ZtMovie* movie, ZtMovieFrame* frame)
{
    GstSample* sample = nullptr;
    {
        std::lock_guard<std::mutex> hold(movie->lock);
        // The extra reference keeps the sample alive while KeepFrame may replace it, so the
        // conversion below runs without the lock.
        if (movie->sample != nullptr) sample = gst_sample_ref(movie->sample);
    }
    if (sample != nullptr) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstVideoFrame video;
        if (buffer != nullptr && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&video, &info, buffer, GST_MAP_READ)) {
            const int width = GST_VIDEO_FRAME_WIDTH(&video), height = GST_VIDEO_FRAME_HEIGHT(&video);
            // Rows may be padded beyond four bytes a pixel, so each input row is found by its
            // stride; the output is packed.
            const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
            const auto* source = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0));
            movie->pixels.resize(size_t(width) * size_t(height) * 4);
            for (int y = 0; y < height; y++) {
                const uint8_t* in = source + size_t(y) * size_t(stride);
                uint8_t* out = movie->pixels.data() + size_t(y) * size_t(width) * 4;
                for (int x = 0; x < width; x++, in += 4, out += 4) {
                    const unsigned alpha = in[3];
                    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127)
                    // / 255 = 100. At alpha 255 the colour stays as it is, at 0 it becomes 0.
                    out[0] = uint8_t((in[0] * alpha + 127) / 255);
                    out[1] = uint8_t((in[1] * alpha + 127) / 255);
                    out[2] = uint8_t((in[2] * alpha + 127) / 255);
                    out[3] = uint8_t(alpha);
                }
            }
            movie->width = width;
            movie->height = height;
            gst_video_frame_unmap(&video);
        }
        gst_sample_unref(sample);
    }
    if (movie->pixels.empty()) return 0;
    frame->pixels = movie->pixels.data();
    frame->width = movie->width;
    frame->height = movie->height;
    frame->stride = movie->width * 4;
    return 1;
}

// Counted where the sound enters the output, so it runs ahead of what has been heard by as much as
// the output holds.
uint64_t SoundFrames(ZtMovie* movie)
{
    return movie->sound_frames;
}

// ---- Sound from memory.

void NeedData(GstAppSrc* source, guint, gpointer data)
{
    ZtMovie& movie = *static_cast<ZtMovie*>(data);
    // Each call pushes the whole sound once, and a call with none left ends the stream. With
    // `loops` 2 the first two calls push and the third ends it.
    if (!movie.endless && movie.loops_left == 0) {
        gst_app_src_end_of_stream(source);
        return;
    }
    if (!movie.endless) movie.loops_left--;
    // The buffer gets its own copy, as the same samples may be pushed again; the push then takes
    // over the buffer's reference.
    GstBuffer* buffer = gst_buffer_new_memdup(movie.samples.data(), movie.samples.size());
    gst_app_src_push_buffer(source, buffer);
}

// Builds a pipeline and starts it at once. The samples are copied, so the caller's block is free
// again on return, and the end arrives through NextEvent as for a movie.
ZtMovie* PlaySamples(const void* data, size_t size, uint32_t channels, uint32_t sample_bits, uint32_t rate,
                     uint32_t loops, double volume)
{
    static const char* const kFormats[] = {"U8", "S16LE", "S24LE", "S32LE"};
    // Only whole bytes from 1 to 4 pass, which keeps the index into `kFormats` valid: 16 bits give
    // 16 / 8 - 1 = 1, "S16LE".
    if (data == nullptr || size == 0 || channels == 0 || rate == 0 || sample_bits % 8 != 0 ||
        sample_bits < 8 || sample_bits > 32) {
        Fail("not a sound the output can play");
        return nullptr;
    }
    auto* movie = new ZtMovie;
    // Used to cut off an incomplete sample frame at the end: 16-bit stereo has 4 bytes a frame, so
    // of 10 bytes 8 are kept. Less than one frame leaves nothing and is refused.
    const size_t frame = size_t(channels) * (sample_bits / 8);
    movie->samples.assign(static_cast<const uint8_t*>(data),
                          static_cast<const uint8_t*>(data) + size / frame * frame);
    if (movie->samples.empty()) {
        delete movie;
        Fail("not a sound the output can play");
        return nullptr;
    }
    movie->endless = loops == 0;
    movie->loops_left = loops;
    movie->pipeline = gst_pipeline_new(nullptr);
    gst_object_ref_sink(movie->pipeline);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* loudness = gst_element_factory_make("volume", "loudness");
    GstElement* sink = MakeSoundOutput(*movie);
    if (source == nullptr || convert == nullptr || resample == nullptr || loudness == nullptr ||
        sink == nullptr) {
        // Nothing is in the pipeline yet, so the pipeline's end would not free these.
        for (GstElement* element : {source, convert, resample, loudness, sink})
            if (element != nullptr) gst_object_unref(element);
        DestroyMovie(movie);
        Fail("the media framework lacks its sound elements");
        return nullptr;
    }
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, kFormats[sample_bits / 8 - 1],
                                        "layout", G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                        gint(rate), "channels", G_TYPE_INT, gint(channels), nullptr);
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = NeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, movie, nullptr);
    g_object_set(loudness, "volume", volume < 0 ? 0.0 : volume > 1 ? 1.0 : volume, nullptr);
    // The pipeline takes the elements over here, and DestroyMovie frees them with it from now on.
    // They must share a bin before they can be linked.
    gst_bin_add_many(GST_BIN(movie->pipeline), source, convert, resample, loudness, sink, nullptr);
    movie->bus = gst_element_get_bus(movie->pipeline);
    gst_bus_set_sync_handler(movie->bus, BusSync, nullptr, nullptr);
    // Starting does not wait for the output, so a device that fails later shows up as an error
    // event and not here.
    if (!gst_element_link_many(source, convert, resample, loudness, sink, nullptr) ||
        gst_element_set_state(movie->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        DestroyMovie(movie);
        Fail("the sound output cannot play");
        return nullptr;
    }
    return movie;
}

// ---- Recording.

// An input that fails before any sound came in ends its stream with no format: the file's muxers
// must not see that end (some divide by the missing rate), and the recording counts as failed.
GstPadProbeReturn DropEndWithoutSound(GstPad* pad, GstPadProbeInfo* info, gpointer)
{
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    // Caps on the pad mean that a format came through, and then the end may pass. RecordStop asks
    // the pad the same question, so it does not wait for an end that was dropped here.
    if (GST_EVENT_TYPE(event) == GST_EVENT_EOS && !gst_pad_has_current_caps(pad)) return GST_PAD_PROBE_DROP;
    return GST_PAD_PROBE_OK;
}

// The bin owns the new element and the pointer returned is borrowed. A missing element gives null,
// which lets RecordStart make them all first and test them together.
GstElement* Make(GstElement* bin, const char* factory, const char* name = nullptr)
{
    GstElement* element = gst_element_factory_make(factory, name);
    if (element != nullptr) gst_bin_add(GST_BIN(bin), element);
    return element;
}

ZtMovieRecorder* RecordStart(const char* path, const ZtMovieRecordSettings* settings)
{
    // The upper limit matters because the switch below treats whatever it does not name as a
    // movie.
    if (path == nullptr || settings == nullptr || settings->format > kZtMovieRecordMovie) {
        Fail("no file to record into");
        return nullptr;
    }
    auto* recorder = new ZtMovieRecorder;
    recorder->path = path;
    recorder->format = settings->format;
    // Anything but 2 channels is recorded as one, so 6 become 1; a rate of 0 becomes 22050.
    recorder->channels = settings->channels == 2 ? 2 : 1;
    recorder->rate = settings->rate != 0 ? settings->rate : 22050;
    // More than 8 bits are recorded as 16, also when 24 or 32 are asked for. Only WAVE and AIFF
    // look at this.
    const bool sixteen = settings->sample_bits > 8;
    recorder->pipeline = gst_pipeline_new(nullptr);
    gst_object_ref_sink(recorder->pipeline);
    GstElement* pipeline = recorder->pipeline;
    GError* error = nullptr;
    // TRUE gives the described bin pads for its unlinked ends, so it can be linked like a single
    // source. A description that cannot be parsed gives null and fails with the test of the
    // elements below.
    GstElement* source = settings->source != nullptr
                             ? gst_parse_bin_from_description(settings->source, TRUE, &error)
                             : gst_element_factory_make("autoaudiosrc", nullptr);
    g_clear_error(&error);
    if (source != nullptr) gst_bin_add(GST_BIN(pipeline), source);
    GstElement* convert = Make(pipeline, "audioconvert");
    GstElement* resample = Make(pipeline, "audioresample");
    GstElement* level = Make(pipeline, "level");
    GstElement* reconvert = Make(pipeline, "audioconvert");
    GstElement* filter = Make(pipeline, "capsfilter");
    // The sample format each file takes: WAVE little-endian (unsigned 8 bits), AIFF big-endian
    // (signed 8 bits), µ-law from 16-bit samples, a movie's sound as 16-bit.
    const char* format = "S16LE";
    // What follows the caps filter, in the order it is linked; the last of it feeds the file.
    std::vector<GstElement*> tail;
    switch (settings->format) {
    case kZtMovieRecordWave:
        format = sixteen ? "S16LE" : "U8";
        tail = {Make(pipeline, "wavenc")};
        break;
    case kZtMovieRecordAiff:
        format = sixteen ? "S16BE" : "S8";
        tail = {Make(pipeline, "aiffmux")};
        break;
    case kZtMovieRecordMulaw:
        // The encoder gives bare samples without a header. They go into a side file first, because
        // the header states their length, which is known only at the end.
        tail = {Make(pipeline, "mulawenc")};
        recorder->raw_path = recorder->path + ".part";
        break;
    default:
        tail = {Make(pipeline, "audioconvert"), Make(pipeline, "qtmux")};
        break;
    }
    GstElement* sink = Make(pipeline, "filesink");
    bool ok = source != nullptr && convert != nullptr && resample != nullptr && filter != nullptr &&
              level != nullptr && reconvert != nullptr && sink != nullptr;
    for (GstElement* element : tail)
        ok = ok && element != nullptr;
    if (ok) {
        // Fixing format, rate and channels at this place makes the converter and resampler before
        // it turn whatever the input gives into this.
        GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format, "rate",
                                            G_TYPE_INT, gint(recorder->rate), "channels", G_TYPE_INT,
                                            gint(recorder->channels), nullptr);
        g_object_set(filter, "caps", caps, nullptr);
        gst_caps_unref(caps);
        // A report every 100 ms, ten a second.
        g_object_set(level, "post-messages", TRUE, "interval", guint64(GST_SECOND / 10), nullptr);
        g_object_set(sink, "location",
                     recorder->raw_path.empty() ? recorder->path.c_str() : recorder->raw_path.c_str(),
                     nullptr);
        // The level takes little-endian samples, so it reads the input before the file's format.
        ok = gst_element_link_many(source, convert, resample, level, reconvert, filter, nullptr);
        GstElement* last = filter;
        for (GstElement* element : tail) {
            ok = ok && gst_element_link(last, element);
            last = element;
        }
        ok = ok && gst_element_link(last, sink);
        // An owned reference kept for the recorder's whole life, as RecordStop needs the pad to
        // tell whether sound came in.
        recorder->recorded = gst_element_get_static_pad(filter, "src");
        if (recorder->recorded != nullptr)
            gst_pad_add_probe(recorder->recorded, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, DropEndWithoutSound,
                              nullptr, nullptr);
        ok = ok && recorder->recorded != nullptr;
    }
    recorder->bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(recorder->bus, BusSync, nullptr, nullptr);
    if (!ok || gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The pipeline may be half started, and an element must be back at NULL before its last
        // reference goes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_bus_set_sync_handler(recorder->bus, nullptr, nullptr, nullptr);
        gst_object_unref(recorder->bus);
        gst_object_unref(pipeline);
        if (recorder->recorded != nullptr) gst_object_unref(recorder->recorded);
        delete recorder;
        Fail("the sound input cannot record");
        return nullptr;
    }
    return recorder;
}

// The pipeline keeps its file open while paused, so the recording goes on in the same file
// afterwards.
void RecordPause(ZtMovieRecorder* recorder, int paused)
{
    gst_element_set_state(recorder->pipeline, paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
}

// Takes the recording's messages: the level's reports, its end and its failure.
void TakeRecorderMessages(ZtMovieRecorder* recorder)
{
    // Empties the bus, so what it finds must be remembered in the recorder: an end taken here will
    // not be there for RecordStop to wait for.
    while (GstMessage* message = gst_bus_pop(recorder->bus)) {
        const GstStructure* structure = gst_message_get_structure(message);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) recorder->ended = true;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) recorder->failed = true;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT && structure != nullptr &&
            gst_structure_has_name(structure, "level")) {
            const GValue* peaks = gst_structure_get_value(structure, "peak");
            double loudest = 0;
            // The level element still reports its peaks as a value array.
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            if (peaks != nullptr && G_VALUE_TYPE(peaks) == g_value_array_get_type()) {
                auto* array = static_cast<GValueArray*>(g_value_get_boxed(peaks));
                for (guint i = 0; array != nullptr && i < array->n_values; i++) {
                    // One peak for each channel, in decibels below full scale. The power turns it
                    // into an amplitude: -20 gives 0.1 and 0 gives 1. The loudest channel counts.
                    const double decibels = g_value_get_double(g_value_array_get_nth(array, i));
                    loudest = std::max(loudest, std::pow(10.0, decibels / 20.0));
                }
            }
            G_GNUC_END_IGNORE_DEPRECATIONS
            recorder->loudest = std::max(recorder->loudest, loudest > 1 ? 1 : loudest);
        }
        gst_message_unref(message);
    }
}

// Answers the highest peak since the last call, so asking seldom misses none. Reported silence
// gives 0, while no report at all repeats the last answer.
double RecordLevel(ZtMovieRecorder* recorder)
{
    TakeRecorderMessages(recorder);
    if (recorder->loudest >= 0) recorder->level = recorder->loudest;
    recorder->loudest = -1;
    return recorder->level;
}

// µ-law sound goes into a ".snd" file: a big-endian header of six words, then the samples.
bool WriteMulawFile(const ZtMovieRecorder& recorder)
{
    FILE* in = std::fopen(recorder.raw_path.c_str(), "rb");
    if (in == nullptr) return false;
    // Held in memory as a whole, since its length has to be written ahead of it.
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    std::fclose(in);
    // The side file goes as soon as it has been read, whether or not the final file can be
    // written.
    std::remove(recorder.raw_path.c_str());
    FILE* out = std::fopen(recorder.path.c_str(), "wb");
    if (out == nullptr) return false;
    // The mark ".snd", the header's length (6 words of 4 bytes are 24), the data's length, the
    // encoding (1 for 8-bit µ-law), the rate and the channels.
    const uint32_t words[6] = {0x2E736E64u, 24, uint32_t(data.size()), 1, recorder.rate, recorder.channels};
    uint8_t header[24];
    // Shifting puts the high byte first whatever the machine's own order: a rate of 8000, 0x1F40,
    // is written 00 00 1F 40.
    for (int i = 0; i < 6; i++)
        for (int b = 0; b < 4; b++)
            header[i * 4 + b] = uint8_t(words[i] >> (24 - 8 * b));
    bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header &&
              std::fwrite(data.data(), 1, data.size(), out) == data.size();
    // Closing writes out what is still buffered and can fail on a full disk, so its result counts.
    // It stands first so that the file is closed even after a failed write.
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

// Frees the recorder whatever the outcome, so the pointer is dead after this call. It can block,
// as each of the two waits below may take up to ten seconds.
int RecordStop(ZtMovieRecorder* recorder)
{
    // The end of the stream lets the muxers write their headers before the file is closed; a paused
    // recording runs again so that the end can pass through it.
    TakeRecorderMessages(recorder);
    // Without caps on the pad no sound came in, and there is nothing to finish.
    bool ok = !recorder->failed && gst_pad_has_current_caps(recorder->recorded);
    // If the source has ended by itself, its message was already taken off the bus and the wait
    // below would run out for nothing.
    if (ok && !recorder->ended) {
        // The end goes in once the pipeline plays: sent while a change to playing is still under
        // way, it holds the pipeline's state lock, which that change needs to finish, while it
        // waits for the source, whose data waits at the sink for that change.
        gst_element_set_state(recorder->pipeline, GST_STATE_PLAYING);
        GstState state, pending;
        gst_element_get_state(recorder->pipeline, &state, &pending, kStateWait);
        gst_element_send_event(recorder->pipeline, gst_event_new_eos());
        // The pipeline reports the end only when it has reached the file sink, so the muxers have
        // finished by then. Null means that the wait ran out, which counts as failed.
        GstMessage* message = gst_bus_timed_pop_filtered(recorder->bus, kStateWait,
                                                         GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        if (message != nullptr) gst_message_unref(message);
    }
    // This closes the file, so it must come before WriteMulawFile reads the side file.
    gst_element_set_state(recorder->pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(recorder->bus, nullptr, nullptr, nullptr);
    gst_object_unref(recorder->bus);
    gst_object_unref(recorder->pipeline);
    gst_object_unref(recorder->recorded);
    if (ok && !recorder->raw_path.empty())
        ok = WriteMulawFile(*recorder);
    else if (!recorder->raw_path.empty())
        std::remove(recorder->raw_path.c_str());
    if (!ok) Fail("the recording could not be written");
    delete recorder;
    return ok ? 1 : 0;
}

// Filled by position, so the entries must stand in the order of ZtMovieLayer's fields.
const ZtMovieLayer kLayer = {
    ZT_MOVIE_LAYER_VERSION,
    LayerVersion,
    WakeupDescriptor,
    ClearWakeup,
    LastError,
    Open,
    Close,
    Duration,
    Position,
    NaturalSize,
    Play,
    Pause,
    Seek,
    Step,
    SetVolume,
    TrackCount,
    Track,
    EnableTracks,
    NextEvent,
    Frame,
    SoundFrames,
    PlaySamples,
    RecordStart,
    RecordPause,
    RecordLevel,
    RecordStop,
};

} // namespace

// Must come before any other use of the layer, since it starts GStreamer and makes the wakeup
// descriptor. Null means that one of them failed; `ready` then stays false and a later call tries
// again.
extern "C" __attribute__((visibility("default"))) const ZtMovieLayer* ZtMovieLayerOpen(void)
{
    static bool ready = false;
    if (!ready) {
        if (!gst_init_check(nullptr, nullptr, nullptr)) return nullptr;
        // Non-blocking, because ClearWakeup reads until nothing is left and Wake must not hold up
        // a streaming thread; close-on-exec keeps it out of programs started from here.
        g_wakeup = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (g_wakeup < 0) return nullptr;
        ready = true;
    }
    return &kLayer;
}
