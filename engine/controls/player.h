// Players: controls that show a movie or play a sound. A player opens its file through the media
// control interface (times in milliseconds); the list of players (g_players) holds every player
// whose movie is open, newest first. The movie layer's own read-outs (tracks, media types, nodes,
// hot spots, controller, buffering) answer as a player without such a movie does.
#pragma once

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

// The records the media layer lists ("Multimedia.Track", "Multimedia.QTVRNode",
// "Multimedia.QTVRHotSpot", "Multimedia.QTVRConstraints").
struct ZtPlayerTrack
{
    int32_t id;
    ZtStringRef name;
    int32_t offset;
    int32_t duration;
};
struct ZtPlayerNode
{
    int32_t id;
    uint32_t kind; // 0 panorama, any other an object
};
struct ZtPlayerHotSpot
{
    uint16_t id;
    uint32_t kind; // 0 link, 1 url, 2 undefined
};
struct ZtPlayerConstraints
{
    float pan_minimum, pan_maximum;
    float tilt_minimum, tilt_maximum;
    float zoom_minimum, zoom_maximum;
};

class ZtPlayer : public ZtControl
{
public:
    ZtPlayer() = default;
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

    // ---- Media operations.
    // Opens the movie when the player is open and has a file name: true when it is open (or there
    // is nothing to open); false with the reason in "the result" when it cannot be opened or the
    // player is closed. A newly opened movie stands paused at the current time.
    virtual bool Prepare();
    // Prepare, then play.
    virtual bool Start();
    // Closes the movie: false when none was open. "playStopped" with the player's name follows when
    // the device closed cleanly.
    virtual bool StopAndClose();
    virtual void StepForward();
    // Told when the global play loudness is set; neither media path keeps anything of it.
    virtual void NoteGlobalLoudness() {}
    virtual void StepBackward();
    // The open device told of the end of a play (notification `code`, 1 for success): the player
    // sends "playStopped" with its name.
    void NoteMciNotification(uint32_t code);
    uint32_t GetDeviceId() const { return m_device_id; }

    // Turns the player into one made for a single playback of `file` (a video clip's temporary copy
    // when `delete_file`): it is named `name` (empty for none) without messages, is never saved,
    // tells the current card of its stack "playStopped" when its playback ends and then deletes
    // itself (and the copy).
    void MakeTemporary(ZtNameRef name, ZtStringRef file, bool delete_file);
    bool IsTemporary() const { return m_temporary; }
    // Deletes the file when it is a temporary copy, and forgets its name.
    void DeleteTemporaryFile();
    // The factor on the movie's natural size when the player sizes itself (temporary players).
    void SetScale(double scale) { m_scale = scale; }

    virtual uint32_t GetDuration();
    virtual uint32_t GetTimeScale();
    virtual uint32_t GetCurrentTime();
    virtual void SetCurrentTime(uint32_t time, bool notify);
    virtual void ApplySelection();
    virtual void SetLooping(bool looping);
    virtual void ApplyPlayRate();
    virtual void SetShowBadge(bool show);
    virtual void SetShowController(bool show);
    virtual void SetShowSelection(bool show);
    virtual void SetPlaySelection(bool play);
    // True while no movie is open or the open one is not playing.
    virtual bool IsStopped();
    // Pauses or plays the open movie: false without one, or when playing fails (the device is
    // then closed).
    virtual bool SetPaused(bool paused);
    virtual bool IsControllerActive();
    virtual void SyncController();
    virtual void SyncTraversal();
    // 0, 0 and the picture size of the open movie (formattedWidth, formattedHeight).
    virtual ZtRectangle GetNaturalRect();
    virtual void ApplyPlayLoudness();
    virtual uint32_t GetMediaTypes();
    virtual uint32_t QueryCurrentNode();
    virtual bool SetCurrentNode(uint32_t node);
    virtual double GetPan();
    virtual bool SetPan(double pan);
    virtual double GetTilt();
    virtual bool SetTilt(double tilt);
    virtual double GetZoom();
    virtual bool SetZoom(double zoom);
    virtual uint32_t GetTrackCount();
    virtual int32_t GetMovieControllerId();
    virtual void SetMovieControllerId(int32_t id);
    bool GetDontUseQT() const { return m_dont_use_qt; }
    void SetDontUseQT(bool dont) { m_dont_use_qt = dont; }
    // Draws the movie into a buffer of its own while the drawing context (none for the screen) or the
    // player's state asks for it, so that the frame reaches snapshots and printing; without a movie
    // there is no frame and nothing happens.
    virtual void SyncBuffering(ZtDrawingContext* context);
    // The lists, arrays from ZtMemoryNewArray (track names retained) for the caller to free; false
    // when memory runs out.
    virtual bool ListTracks(ZtPlayerTrack*& r_tracks, uint32_t& r_count);
    virtual bool ListNodes(ZtPlayerNode*& r_nodes, uint32_t& r_count);
    virtual bool ListHotspots(ZtPlayerHotSpot*& r_hotspots, uint32_t& r_count);
    virtual void GetConstraints(ZtPlayerConstraints& r_constraints);
    virtual bool GetEnabledTracks(uint32_t*& r_tracks, uint32_t& r_count);
    virtual void SetEnabledTracks(const uint32_t* tracks, uint32_t count);
    // Keeps the callbacks text (the media layer reads its messages from it).
    virtual void SetCallbacks(ZtStringRef callbacks);
    // Replaces the file name (and closes the movie, clears the selection and prepares the new one)
    // when the player has none, the new one is empty, differs from the old, or resolves to a file;
    // the same name again that does not resolve changes nothing.
    virtual void SetFileName(ZtStringRef name);

    // ---- Control operations.
    void Open() override;
    void Close() override;
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    void Timer(ZtNameRef name, ZtParameter* parameters) override;

    // The file a player opens for `name`: a path from the root or a URL as it is, else the file of
    // that name in the folder of the player's stack file, else in the current folder; false when
    // there is none (and nothing is given).
    bool ResolveFilePath(ZtStringRef name, ZtStringRef& r_path);

    // ---- The player property table's accessors (properties/player_properties.cpp).
    const ZtPropertyTable* GetPropertyTable() const override;
    void GetFileName(ZtExecContext& context, ZtNameRef& r_name);
    void SetFileName(ZtExecContext& context, ZtNameRef name);
    void GetDontRefresh(ZtExecContext& context, bool& r_value);
    void SetDontRefresh(ZtExecContext& context, bool value);
    void GetCurrentTime(ZtExecContext& context, uint32_t& r_time);
    void SetCurrentTime(ZtExecContext& context, uint32_t time);
    void GetLoadedTime(ZtExecContext& context, uint32_t& r_time);
    void GetDuration(ZtExecContext& context, uint32_t& r_duration);
    void GetLooping(ZtExecContext& context, bool& r_value);
    void SetLooping(ZtExecContext& context, bool value);
    void GetPaused(ZtExecContext& context, bool& r_value);
    void SetPaused(ZtExecContext& context, bool value);
    void GetAlwaysBuffer(ZtExecContext& context, bool& r_value);
    void SetAlwaysBuffer(ZtExecContext& context, bool value);
    void GetPlayRate(ZtExecContext& context, double& r_rate);
    void SetPlayRate(ZtExecContext& context, double rate);
    void GetStartTime(ZtExecContext& context, uint32_t*& x_time);
    void SetStartTime(ZtExecContext& context, const uint32_t* time);
    void GetEndTime(ZtExecContext& context, uint32_t*& x_time);
    void SetEndTime(ZtExecContext& context, const uint32_t* time);
    void GetShowBadge(ZtExecContext& context, bool& r_value);
    void SetShowBadge(ZtExecContext& context, bool value);
    void GetShowController(ZtExecContext& context, bool& r_value);
    void SetShowController(ZtExecContext& context, bool value);
    void GetPlaySelection(ZtExecContext& context, bool& r_value);
    void SetPlaySelection(ZtExecContext& context, bool value);
    void GetShowSelection(ZtExecContext& context, bool& r_value);
    void SetShowSelection(ZtExecContext& context, bool value);
    void GetCallbacks(ZtExecContext& context, ZtStringRef& r_callbacks);
    void SetCallbacks(ZtExecContext& context, ZtStringRef callbacks);
    void GetMovieControllerId(ZtExecContext& context, int32_t& r_id);
    void SetMovieControllerId(ZtExecContext& context, int32_t id);
    void GetMediaTypes(ZtExecContext& context, uint32_t& r_types);
    void GetCurrentNode(ZtExecContext& context, uint32_t& r_node);
    void SetCurrentNode(ZtExecContext& context, uint32_t node);
    void GetPan(ZtExecContext& context, double& r_pan);
    void SetPan(ZtExecContext& context, double pan);
    void GetTilt(ZtExecContext& context, double& r_tilt);
    void SetTilt(ZtExecContext& context, double tilt);
    void GetZoom(ZtExecContext& context, double& r_zoom);
    void SetZoom(ZtExecContext& context, double zoom);
    void GetTracks(ZtExecContext& context, ZtStringRef& r_tracks);
    void GetTrackCount(ZtExecContext& context, uint32_t& r_count);
    void GetNodes(ZtExecContext& context, ZtStringRef& r_nodes);
    void GetHotspots(ZtExecContext& context, ZtStringRef& r_hotspots);
    void GetConstraints(ZtExecContext& context, void* r_constraints);
    void GetEnabledTracks(ZtExecContext& context, uint32_t& r_count, int32_t*& r_tracks);
    void SetEnabledTracks(ZtExecContext& context, uint32_t count, const uint32_t* tracks);
    void GetPlayLoudness(ZtExecContext& context, uint32_t& r_loudness);
    void SetPlayLoudness(ZtExecContext& context, uint32_t loudness);
    void GetTimeScale(ZtExecContext& context, uint32_t& r_scale);
    void GetFormattedHeight(ZtExecContext& context, int32_t& r_height);
    void GetFormattedWidth(ZtExecContext& context, int32_t& r_width);
    void GetDontUseQT(ZtExecContext& context, bool& r_value);
    void SetDontUseQT(ZtExecContext& context, bool value);

    // Overrides of the object's setters.
    void SetShowBorder(ZtExecContext& context, bool show) override;
    void SetBorderWidth(ZtExecContext& context, uint16_t width) override;
    void SetVisible(ZtExecContext& context, uint32_t part_id, bool visible) override;
    void SetTraversalOn(ZtExecContext& context, bool on) override;

protected:
    // The redraw step of the setters: the whole player when it is open and visible.
    void RedrawStep();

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

    ZtPlayer* m_next_player = nullptr;
    bool m_listed = false;
    bool m_dont_use_qt = false;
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

// Whether `name` begins with "http://", "https://", "ftp://" or "file://" (caseless).
bool ZtPlayerIsUrl(ZtStringRef name);

// The records as text, one formatted record a line; each record is freed after it is formatted. A
// record that does not format ends the list with the context in error.
void ZtPlayerFormatRecordList(ZtExecContext& context, const ZtExecCustomType* type, void* records, uint32_t count,
                              ZtNativeChar delimiter, ZtStringRef& r_text);

// The callbacks of the media layer's record types.
void ZtMultimediaTrackFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaTrackFree(ZtExecContext& context, void* value);
void ZtMultimediaQTVRNodeFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaQTVRHotSpotFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaQTVRConstraintsFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text);
void ZtMultimediaRecordParse(ZtExecContext& context, ZtStringRef text, void* r_value);
void ZtMultimediaRecordFree(ZtExecContext& context, void* value);
