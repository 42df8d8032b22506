// Players: controls that show a movie or play a sound. A player opens its file through the movie
// layer, or through the media control interface when "dontuseqt" is set or the layer is absent
// (times in milliseconds on both), and these implement the player's media operations; the
// list of players (g_players) holds every player whose movie is open, newest first. Tracks and
// media types are read from the movie layer; the controller bar is the engine's own drawing under
// the picture; panoramas (nodes, hot spots) and buffered drawing answer as a player without them
// does.
#pragma once

#include <vector>

#include "engine/controls/media_player_ops.h"
#include "engine/controls/movie_layer.h"
#include "engine/objects/control.h"
#include "engine/script/exec_value.h"

// Bits of a player's flags word (on top of the object's own: visible 0x800, traversal 0x2000).
enum : uint32_t
{
    kZtPlayerFlagAlwaysBuffer = 0x8000,
    kZtPlayerFlagDontRefresh = 0x10000,
    kZtPlayerFlagShowController = 0x20000,
    kZtPlayerFlagShowBadge = 0x40000,
    kZtPlayerFlagLooping = 0x80000,
    kZtPlayerFlagPlaySelection = 0x100000,
    kZtPlayerFlagShowSelection = 0x200000,
};

// Bits of a player's state word.
enum : uint32_t
{
    kZtPlayerStateMovieOpen = 0x2000,
    kZtPlayerStateStopped = 0x8000,
    kZtPlayerStateClosing = 0x10000,
};

// The media control interface's play flags that a player keeps.
constexpr uint32_t kZtPlayerPlayNotify = 1;
constexpr uint32_t kZtPlayerPlayFrom = 4;
constexpr uint32_t kZtPlayerPlayTo = 8;
constexpr uint32_t kZtPlayerPlayRepeat = 0x10000;

class ZtPlayer : public ZtControl, public ZtMediaPlayerOps
{
public:
    // 128 by 128, traversalOn.
    ZtPlayer();
    // The control part, the file name, play rate, start, end and current time, callbacks and play
    // loudness; no movie and not in the list of players.
    ZtPlayer(const ZtPlayer& source);
    ZtPlayer& operator=(const ZtPlayer&) = delete;
    // Closes the device (no "playStopped": no handler may run on a player being destroyed), leaves
    // the lists of players and deletes a temporary copy of a clip.
    ~ZtPlayer() override;

    uint32_t GetType() const override { return 52; }
    const char* GetTypeName() const override { return "player"; }
    // A copy owned by `owner` (a new id of its stack with `new_ids`).
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // The player record (tag 23): the object part, the file name, start and end time, the play
    // rate and the callbacks, then the property sets.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;

    // Joins the front of the list of players (nothing when listed already), and leaves it.
    void AddToPlayerList();
    void RemoveFromPlayerList();
    ZtPlayer* GetNextPlayer() const { return m_next_player; }

    // The open device told of the end of a play (notification `code`, 1 for success): the player
    // sends "playStopped" with its name, or closes when it is temporary.
    void NoteMciNotification(uint32_t code);
    uint32_t GetDeviceId() const { return m_device_id; }
    bool IsTemporary() const { return m_temporary; }
    // The factor on the movie's natural size when the player sizes itself (temporary players).
    void SetScale(double scale) { m_scale = scale; }
    // Replaces the file name (and closes the movie, clears the selection and prepares the new one)
    // when the player has none, the new one is empty, differs from the old, or resolves to a file;
    // the same name again that does not resolve changes nothing.
    void SetFileName(ZtStringRef name);

    // Clicks: with the browse tool a press on the controller bar plays or pauses, or takes the
    // thumb, which seeks as it is dragged; then the script gets "mouseDown" as from any control.
    bool MouseDown(uint16_t button) override;
    bool MouseMove(int32_t x, int32_t y) override;
    bool MouseUp(uint16_t button, bool released_outside) override;

    // ---- Media operations, through the media control interface.
    bool GetQuickTimeVersion(ZtStringRef& r_version) override;
    void DeleteTemporaryFile() override;
    uint32_t GetDuration() override;
    uint32_t GetTimeScale() override;
    uint32_t GetCurrentTime() override;
    void SetCurrentTime(uint32_t time, bool notify) override;
    void ApplySelection() override;
    void SetLooping(bool looping) override;
    void ApplyPlayRate() override;
    void SetShowBadge(bool show) override;
    void SetShowController(bool show) override;
    void SetShowSelection(bool show) override;
    void SetPlaySelection(bool play) override;
    bool IsStopped() override;
    bool GetTracks(ZtPlayerTrack*& r_tracks, uint32_t& r_count) override;
    ZtRectangle GetNaturalRect() override;
    uint32_t GetPlayLoudness() override;
    void ApplyPlayLoudness() override;
    bool Prepare() override;
    bool Start() override;
    bool SetPaused(bool paused) override;
    void StepForward() override;
    void StepBackward() override;
    // A temporary player tells the current card of its stack "playStopped" when it is due and then
    // deletes itself (and the copy of a clip's data).
    bool StopAndClose() override;
    // Neither media path keeps anything of the global loudness.
    void NoteGlobalLoudness() override {}
    // A temporary player is never saved.
    void MakeTemporary(ZtNameRef name, ZtStringRef file, bool delete_file) override;
    void SetStartTimeRaw(int32_t time) override { m_start_time = time; }
    void SetEndTimeRaw(int32_t time) override { m_end_time = time; }
    void SetCurrentTimeRaw(int32_t time) override { m_current_time = time; }
    // Without a movie there is no frame to buffer and nothing happens.
    void SyncBuffering(ZtDrawingContext* context) override;
    bool IsBuffering() override;
    void SetCallbacks(ZtStringRef callbacks) override;
    void SetMovieController(int32_t controller) override;
    int32_t GetMovieController() override;
    uint32_t GetMediaTypes() override;
    uint32_t GetCurrentNode() override;
    bool SetCurrentNode(uint32_t node) override;
    double GetPan() override;
    bool SetPan(double pan) override;
    double GetTilt() override;
    bool SetTilt(double tilt) override;
    double GetZoom() override;
    bool SetZoom(double zoom) override;
    uint32_t GetTrackCount() override;
    bool GetNodes(ZtPlayerNode*& r_nodes, uint32_t& r_count) override;
    bool GetHotspots(ZtPlayerHotSpot*& r_hotspots, uint32_t& r_count) override;
    void GetConstraints(ZtPlayerConstraints& r_constraints) override;
    bool GetEnabledTracks(uint32_t*& r_tracks, uint32_t& r_count) override;
    void SetEnabledTracks(const uint32_t* tracks, uint32_t count) override;
    void UpdateControllerVisibility() override;
    void UpdateKeysEnabled() override;
    bool ResolveFileName(ZtStringRef name, ZtStringRef& r_path) override;
    void RedrawIfShown() override;

    // ---- Control operations.
    void Open() override;
    void Close() override;
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    void Timer(ZtNameRef name, ZtParameter* parameters) override;

    // ---- The player property table's accessors (properties/player_properties.cpp).
    const ZtPropertyTable* GetPropertyTable() const override;
    void GetFileName(ZtExecContext& context, ZtNameRef& r_name) override;
    void SetFileName(ZtExecContext& context, ZtNameRef name) override;
    void GetDontRefresh(ZtExecContext& context, bool& r_value) override;
    void SetDontRefresh(ZtExecContext& context, bool value) override;
    void GetCurrentTime(ZtExecContext& context, uint32_t& r_time) override;
    void SetCurrentTime(ZtExecContext& context, uint32_t time) override;
    void GetLoadedTime(ZtExecContext& context, uint32_t& r_time) override;
    void GetDuration(ZtExecContext& context, uint32_t& r_duration) override;
    void GetLooping(ZtExecContext& context, bool& r_value) override;
    void SetLooping(ZtExecContext& context, bool value) override;
    void GetPaused(ZtExecContext& context, bool& r_value) override;
    void SetPaused(ZtExecContext& context, bool value) override;
    void GetAlwaysBuffer(ZtExecContext& context, bool& r_value) override;
    void SetAlwaysBuffer(ZtExecContext& context, bool value) override;
    void GetPlayRate(ZtExecContext& context, double& r_rate) override;
    void SetPlayRate(ZtExecContext& context, double rate) override;
    void GetStartTime(ZtExecContext& context, uint32_t*& x_time) override;
    void SetStartTime(ZtExecContext& context, const uint32_t* time) override;
    void GetEndTime(ZtExecContext& context, uint32_t*& x_time) override;
    void SetEndTime(ZtExecContext& context, const uint32_t* time) override;
    void GetShowBadge(ZtExecContext& context, bool& r_value) override;
    void SetShowBadge(ZtExecContext& context, bool value) override;
    void GetShowController(ZtExecContext& context, bool& r_value) override;
    void SetShowController(ZtExecContext& context, bool value) override;
    void GetPlaySelection(ZtExecContext& context, bool& r_value) override;
    void SetPlaySelection(ZtExecContext& context, bool value) override;
    void GetShowSelection(ZtExecContext& context, bool& r_value) override;
    void SetShowSelection(ZtExecContext& context, bool value) override;
    void GetCallbacks(ZtExecContext& context, ZtStringRef& r_callbacks) override;
    void SetCallbacks(ZtExecContext& context, ZtStringRef callbacks) override;
    void GetMovieControllerId(ZtExecContext& context, int32_t& r_id) override;
    void SetMovieControllerId(ZtExecContext& context, int32_t id) override;
    void GetMediaTypes(ZtExecContext& context, uint32_t& r_types) override;
    void GetCurrentNode(ZtExecContext& context, uint32_t& r_node) override;
    void SetCurrentNode(ZtExecContext& context, uint32_t node) override;
    void GetPan(ZtExecContext& context, double& r_pan) override;
    void SetPan(ZtExecContext& context, double pan) override;
    void GetTilt(ZtExecContext& context, double& r_tilt) override;
    void SetTilt(ZtExecContext& context, double tilt) override;
    void GetZoom(ZtExecContext& context, double& r_zoom) override;
    void SetZoom(ZtExecContext& context, double zoom) override;
    void GetTracks(ZtExecContext& context, ZtStringRef& r_tracks) override;
    void GetTrackCount(ZtExecContext& context, uint32_t& r_count) override;
    void GetNodes(ZtExecContext& context, ZtStringRef& r_nodes) override;
    void GetHotspots(ZtExecContext& context, ZtStringRef& r_hotspots) override;
    void GetConstraints(ZtExecContext& context, void* r_constraints) override;
    void GetEnabledTracks(ZtExecContext& context, uint32_t& r_count, int32_t*& r_tracks) override;
    void SetEnabledTracks(ZtExecContext& context, uint32_t count, const uint32_t* tracks) override;
    void GetPlayLoudness(ZtExecContext& context, uint32_t& r_loudness) override;
    void SetPlayLoudness(ZtExecContext& context, uint32_t loudness) override;
    void GetTimeScale(ZtExecContext& context, uint32_t& r_scale) override;
    void GetFormattedHeight(ZtExecContext& context, int32_t& r_height) override;
    void GetFormattedWidth(ZtExecContext& context, int32_t& r_width) override;
    void GetDontUseQT(ZtExecContext& context, bool& r_value) override;
    void SetDontUseQT(ZtExecContext& context, bool value) override;

    // Overrides of the object's setters.
    void SetShowBorder(ZtExecContext& context, bool show) override;
    void SetBorderWidth(ZtExecContext& context, uint16_t width) override;
    void SetVisible(ZtExecContext& context, uint32_t part_id, bool visible) override;
    void SetTraversalOn(ZtExecContext& context, bool on) override;

protected:
    ZtStringRef m_file_name = nullptr;
    ZtStringRef m_callbacks = nullptr;
    // In the movie's time units; both -1 while there is no selection.
    int32_t m_start_time = -1;
    int32_t m_end_time = -1;
    double m_play_rate = 1.0;
    uint32_t m_loudness = 100;

private:
    // ---- The media control interface path.
    bool MciOpen();
    void MciClose(bool& r_stopped_due);
    void MciComputePlayRange(bool use_selection);
    uint32_t MciStatus(uint32_t item);
    // Asks for the "internal" timer message at about the time the play in progress ends, so that
    // the end is noticed without a window for the device to report to.
    void MciWatchPlay();

    // ---- The movie layer path.
    bool MovieOpen();
    // Closes the movie; "playStopped" is due when it stood before its end.
    void MovieClose(bool& r_stopped_due);
    bool MoviePlay();
    bool MoviePause();
    // Takes the movie's events: frames redraw the player, the end of a play loops or stops, and the
    // callbacks whose times the play passed are queued.
    bool MoviePoll();
    int MovieNextWakeup();
    // Asks for the "internal" timer message while the movie plays, to look at its events.
    void MovieWatch();
    void MovieFireCallbacks();
    void MovieRemoveCallbacks();
    // Reads the callbacks text into entries; false at a line without a comma (entries before it stay).
    bool MovieRegisterCallbacks();
    // Arms the entries after `time` (every one from 0) as a play begins there.
    void MovieArmCallbacks(uint32_t time);
    void MovieDrawFrame(ZtDrawingContext* context);
    void MovieSizeToNatural();
    // The range a looping play runs over: the selection when it plays, else the whole movie.
    void MovieLoopRange(uint32_t& r_from, uint32_t& r_to);

    // ---- The controller bar: a play and pause button and a track whose thumb shows the time.
    // The rectangle less the border.
    ZtRectangle MovieInnerRect();
    bool ControllerShown();
    ZtRectangle ControllerRect();
    void ControllerDraw(ZtDrawingContext* context);
    // A press at x, y on the bar: the button plays or pauses, the track moves the thumb there and
    // takes it. False when the point is not on the bar.
    bool ControllerPress(int32_t x, int32_t y);
    // The thumb follows x: the movie is sought and "currentTimeChanged" sent when the time moved.
    void ControllerDragTo(int32_t x);
    static bool PollMovieClient(void* context);
    static int NextMovieWakeup(void* context);

    struct MovieCallback
    {
        uint32_t time;
        ZtNameRef message;
        ZtStringRef parameter;
        bool fired;
    };
    ZtMovie* m_movie = nullptr;
    ZtMovieClient m_movie_client{PollMovieClient, NextMovieWakeup, this};
    std::vector<MovieCallback> m_movie_callbacks;
    // While playing: the time callbacks were last checked at.
    uint32_t m_movie_checked_time = 0;
    bool m_movie_playing = false;
    // The play reached its end: closing reports "playStopped" as due.
    bool m_movie_end_due = false;
    // The frame drawn last and the layer's frame it came from.
    ZtMovieFrame m_movie_frame{};
    // The controller's thumb is held by the mouse.
    bool m_controller_dragging = false;

    ZtPlayer* m_next_player = nullptr;
    bool m_listed = false;
    // The stored time while no movie is open, and the last time reported.
    int32_t m_current_time = 0;
    uint16_t m_natural_width = 0;
    uint16_t m_natural_height = 0;
    uint32_t m_device_id = 0;
    uint32_t m_play_from = 0;
    uint32_t m_play_to = 0;
    uint32_t m_play_flags = 0;
    bool m_temporary = false;
    bool m_delete_file = false;
    bool m_deleting = false;
    double m_scale = 1.0;
};

// The players made to play video clips, most recent last: a player joins when it starts and
// leaves when it closes or is destroyed.
void ZtPlayerAddClipPlayer(ZtPlayer* player);
void ZtPlayerRemoveClipPlayer(ZtPlayer* player);
// The playing clip player named `name` (kind 28) or of id `name` (kind 27); null when none is.
ZtPlayer* ZtPlayerFindClipPlayer(uint32_t kind, ZtStringRef name);
ZtPlayer* ZtPlayerGetLastClipPlayer();
// Their names, one a line; false when memory runs out.
bool ZtPlayerListClipPlayers(ZtStringRef& r_names);

// The device `device` reported the end of a play (`code` 1 for success) to the stack's window: the
// open player using that device learns of it. Nothing when no open player uses it.
void ZtPlayerHandleMciNotify(uint32_t device, uint32_t code);
// Sends `message` to `target` with the player's name (empty for none) as its one parameter, as the
// end of a play is reported on both media paths.
void ZtPlayerSendWithName(ZtObject* target, ZtNameRef message, ZtNameRef name);

// Whether `name` begins with "http://", "https://", "ftp://" or "file://" (caseless).
bool ZtPlayerIsUrl(ZtStringRef name);

// The records as text, one formatted record a line; each record is freed after it is formatted. A
// record that does not format ends the list with the context in error.
void ZtPlayerFormatRecordList(ZtExecContext& context, const ZtExecCustomType* type, void* records,
                              uint32_t count, ZtNativeChar delimiter, ZtStringRef& r_text);

// The callbacks of the media layer's record types.
void ZtMultimediaTrackFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaTrackFree(ZtExecContext& context, void* value);
void ZtMultimediaQTVRNodeFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaQTVRHotSpotFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaQTVRConstraintsFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaRecordParse(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtMultimediaRecordFree(ZtExecContext& context, void* value);
