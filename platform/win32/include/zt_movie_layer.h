// The movie layer: opening a movie or sound file (or URL), its times, tracks and picture, playing,
// pausing, seeking, rates, ranges and loudness, its frames as premultiplied BGRA, its sound taken to
// the desktop's sound output, and recording sound into a file. It lives in a library of its own
// (libzt_gst_media.so, over the desktop's media framework) that the engine loads at the first player,
// audio clip or recording; ZtMovieLayerOpen is its one export. Everything is called on the engine's
// main thread; the framework's own threads only make the layer's descriptor readable, and the engine
// then takes the events of each movie from it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZT_MOVIE_LAYER_VERSION 1
#define ZT_MOVIE_LAYER_ENTRY "ZtMovieLayerOpen"
#define ZT_MOVIE_LAYER_FILE "libzt_gst_media.so"

typedef struct ZtMovie ZtMovie;
typedef struct ZtMovieRecorder ZtMovieRecorder;

// Times are nanoseconds; -1 stands for "none" (an unknown duration, an open end of a range).
typedef int64_t ZtMovieTime;

enum ZtMovieEvent
{
    kZtMovieEventNone = 0,
    // The play reached the end of its range (or its start, playing backwards).
    kZtMovieEventEnd = 1,
    // The movie can no longer play; the text is in ZtMovieLayer::last_error.
    kZtMovieEventError = 2,
    // A new frame is there to draw.
    kZtMovieEventFrame = 3,
};

enum ZtMovieTrackKind
{
    kZtMovieTrackVideo = 0,
    kZtMovieTrackAudio = 1,
    kZtMovieTrackText = 2,
};

typedef struct ZtMovieTrack
{
    uint32_t id;   // 1 onwards, in the movie's order
    uint32_t kind; // ZtMovieTrackKind
    int enabled;
    char codec[64]; // the stream's codec name, else the kind's name
} ZtMovieTrack;

// The last frame, premultiplied BGRA rows of `stride` bytes; valid until the next call on the movie.
typedef struct ZtMovieFrame
{
    const uint8_t* pixels;
    int width, height, stride;
} ZtMovieFrame;

// Recording formats.
enum ZtMovieRecordFormat
{
    kZtMovieRecordAiff = 0,
    kZtMovieRecordWave = 1,
    kZtMovieRecordMulaw = 2,
    kZtMovieRecordMovie = 3,
};

typedef struct ZtMovieRecordSettings
{
    uint32_t format; // ZtMovieRecordFormat
    uint32_t channels;
    uint32_t sample_bits; // 8 or 16
    uint32_t rate;        // frames a second
    // The framework's description of the sound source; null for the desktop's default input.
    const char* source;
} ZtMovieRecordSettings;

typedef struct ZtMovieLayer
{
    uint32_t version;
    // The framework's version as "MAJOR.MINOR.MICRO".
    const char* (*version_text)(void);
    // Readable whenever a movie or recorder may have events; clear_wakeup empties it before the
    // engine takes the events.
    int (*wakeup_descriptor)(void);
    void (*clear_wakeup)(void);
    // The text of the last failure on this thread.
    const char* (*last_error)(void);

    // Opens a URI (file:// for files) and stands paused at its start with its first frame ready.
    // Null when it cannot be opened.
    ZtMovie* (*open)(const char* uri);
    void (*close)(ZtMovie* movie);
    ZtMovieTime (*duration)(ZtMovie* movie);
    ZtMovieTime (*position)(ZtMovie* movie);
    // The picture's size; 0 by 0 for sound.
    void (*natural_size)(ZtMovie* movie, int* width, int* height);
    // Plays at `rate` from `from` up to `to` (-1: the end); a negative rate plays from `to` (-1: the
    // position) back to `from`. 0 when the movie cannot play that way.
    int (*play)(ZtMovie* movie, double rate, ZtMovieTime from, ZtMovieTime to);
    int (*pause)(ZtMovie* movie);
    // Moves a paused movie; its frame follows.
    int (*seek)(ZtMovie* movie, ZtMovieTime position);
    // One frame on (frames > 0) or back.
    int (*step)(ZtMovie* movie, int frames);
    // 0 to 1.
    void (*set_volume)(ZtMovie* movie, double volume);
    int (*track_count)(ZtMovie* movie);
    int (*track)(ZtMovie* movie, int index, ZtMovieTrack* track);
    // Enables exactly the tracks of the ids (one of each kind at most); 0 when an id names none.
    int (*enable_tracks)(ZtMovie* movie, const uint32_t* ids, int count);
    // The next event of the movie, kZtMovieEventNone when there is none.
    int (*next_event)(ZtMovie* movie);
    // The last frame; 0 while there is none.
    int (*frame)(ZtMovie* movie, ZtMovieFrame* frame);
    // Sample frames of sound that reached the sound output since the movie last moved (opened,
    // sought, or started playing).
    uint64_t (*sound_frames)(ZtMovie* movie);

    // Sound from samples in memory (an audio clip): `data` is interleaved little-endian linear PCM,
    // unsigned for 8 bits, signed above; copied. Plays at once; `loops` 0 repeats without end.
    ZtMovie* (*play_samples)(const void* data, size_t size, uint32_t channels, uint32_t sample_bits,
                             uint32_t rate, uint32_t loops, double volume);

    // Recording into `path` as the settings ask. Null when it cannot start.
    ZtMovieRecorder* (*record_start)(const char* path, const ZtMovieRecordSettings* settings);
    void (*record_pause)(ZtMovieRecorder* recorder, int paused);
    // The input level 0 to 1: the loudest peak since it was last read (the last reading when no new
    // tenth of a second has been measured).
    double (*record_level)(ZtMovieRecorder* recorder);
    // Ends the file; 0 when it could not be written.
    int (*record_stop)(ZtMovieRecorder* recorder);
} ZtMovieLayer;

typedef const ZtMovieLayer* (*ZtMovieLayerOpenFunction)(void);

#ifdef __cplusplus
}
#endif
