// The media operations of a player: what its property accessors, the exec library and the window
// layer call to reach the movie, whichever media path plays it. Each path implements them; the
// records are those the media layer lists.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtDrawingContext;
class ZtExecContext;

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

class ZtMediaPlayerOps
{
public:
    // The movie layer's version text; the caller releases it.
    virtual bool GetQuickTimeVersion(ZtStringRef& r_version) = 0;
    // Deletes the file when it is a temporary copy, and forgets its name.
    virtual void DeleteTemporaryFile() = 0;
    // In the movie's time units: 0 (and the stored current time) while no movie is open.
    virtual uint32_t GetDuration() = 0;
    virtual uint32_t GetTimeScale() = 0;
    virtual uint32_t GetCurrentTime() = 0;
    // Stores the time and moves the open movie there.
    virtual void SetCurrentTime(uint32_t time, bool notify) = 0;
    // Give the stored selection, looping and rate to the open movie; a rate of 0 pauses.
    virtual void ApplySelection() = 0;
    virtual void SetLooping(bool looping) = 0;
    virtual void ApplyPlayRate() = 0;
    virtual void SetShowBadge(bool show) = 0;
    virtual void SetShowController(bool show) = 0;
    virtual void SetShowSelection(bool show) = 0;
    virtual void SetPlaySelection(bool play) = 0;
    // True while no movie is open or the open one is not playing.
    virtual bool IsStopped() = 0;
    // The tracks, an array from ZtMemoryNewArray (names retained) for the caller to free; false when
    // memory runs out.
    virtual bool GetTracks(ZtPlayerTrack*& r_tracks, uint32_t& r_count) = 0;
    // 0, 0 and the picture size of the open movie (formattedWidth, formattedHeight).
    virtual ZtRectangle GetNaturalRect() = 0;
    virtual uint32_t GetPlayLoudness() = 0;
    virtual void ApplyPlayLoudness() = 0;
    // Read when the next movie is prepared.
    virtual void SetDontUseQuickTime(bool dont) { m_dont_use_quicktime = dont; }
    virtual bool GetDontUseQuickTime() { return m_dont_use_quicktime; }
    // Opens the movie when the player is open and has a file name: true when it is open (or there
    // is nothing to open); false with the reason in "the result" when it cannot be opened or the
    // player is closed. A newly opened movie stands paused at the current time.
    virtual bool Prepare() = 0;
    // Prepare, then play.
    virtual bool Start() = 0;
    // Pauses or plays the open movie: false without one, or when playing fails.
    virtual bool SetPaused(bool paused) = 0;
    virtual void StepForward() = 0;
    virtual void StepBackward() = 0;
    // Closes the movie: false when none was open. "playStopped" follows when it is due.
    virtual bool StopAndClose() = 0;
    // Told when the global play loudness is set.
    virtual void NoteGlobalLoudness() = 0;
    // Turns the player into one made for a single playback of `file` (a temporary copy of a clip's
    // data when `delete_file`), named `name` (empty for none) without messages.
    virtual void MakeTemporary(ZtNameRef name, ZtStringRef file, bool delete_file) = 0;
    // Store the value only.
    virtual void SetStartTimeRaw(int32_t time) = 0;
    virtual void SetEndTimeRaw(int32_t time) = 0;
    virtual void SetCurrentTimeRaw(int32_t time) = 0;
    // Switches drawing through an offscreen buffer on or off for the context (none for the screen).
    virtual void SyncBuffering(ZtDrawingContext* context) = 0;
    virtual bool IsBuffering() = 0;
    // Replaces the callbacks text.
    virtual void SetCallbacks(ZtStringRef callbacks) = 0;
    // Closes the movie and adopts the given movie controller; 0 when there is none.
    virtual void SetMovieController(int32_t controller) = 0;
    virtual int32_t GetMovieController() = 0;
    virtual uint32_t GetMediaTypes() = 0;
    // Panoramas: the setters answer whether the picture changed and needs a redraw.
    virtual uint32_t GetCurrentNode() = 0;
    virtual bool SetCurrentNode(uint32_t node) = 0;
    virtual double GetPan() = 0;
    virtual bool SetPan(double pan) = 0;
    virtual double GetTilt() = 0;
    virtual bool SetTilt(double tilt) = 0;
    virtual double GetZoom() = 0;
    virtual bool SetZoom(double zoom) = 0;
    virtual uint32_t GetTrackCount() = 0;
    // The lists, as GetTracks.
    virtual bool GetNodes(ZtPlayerNode*& r_nodes, uint32_t& r_count) = 0;
    virtual bool GetHotspots(ZtPlayerHotSpot*& r_hotspots, uint32_t& r_count) = 0;
    virtual void GetConstraints(ZtPlayerConstraints& r_constraints) = 0;
    virtual bool GetEnabledTracks(uint32_t*& r_tracks, uint32_t& r_count) = 0;
    virtual void SetEnabledTracks(const uint32_t* tracks, uint32_t count) = 0;
    virtual void UpdateControllerVisibility() = 0;
    virtual void UpdateKeysEnabled() = 0;
    // The file a player opens for `name`: a path from the root or a URL as it is, else the file of
    // that name in the folder of the player's stack file, else in the current folder; false when
    // there is none (and nothing is given).
    virtual bool ResolveFileName(ZtStringRef name, ZtStringRef& r_path) = 0;
    // Redraws the whole player when it is open and visible.
    virtual void RedrawIfShown() = 0;

    // ---- The accessors of the player property table.
    virtual void GetFileName(ZtExecContext& context, ZtNameRef& r_name) = 0;
    virtual void SetFileName(ZtExecContext& context, ZtNameRef name) = 0;
    virtual void GetDontRefresh(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetDontRefresh(ZtExecContext& context, bool value) = 0;
    virtual void GetCurrentTime(ZtExecContext& context, uint32_t& r_time) = 0;
    virtual void SetCurrentTime(ZtExecContext& context, uint32_t time) = 0;
    virtual void GetDuration(ZtExecContext& context, uint32_t& r_duration) = 0;
    virtual void GetLoadedTime(ZtExecContext& context, uint32_t& r_time) = 0;
    virtual void GetLooping(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetLooping(ZtExecContext& context, bool value) = 0;
    virtual void GetPaused(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetPaused(ZtExecContext& context, bool value) = 0;
    virtual void GetAlwaysBuffer(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetAlwaysBuffer(ZtExecContext& context, bool value) = 0;
    virtual void GetPlayRate(ZtExecContext& context, double& r_rate) = 0;
    virtual void SetPlayRate(ZtExecContext& context, double rate) = 0;
    virtual void GetStartTime(ZtExecContext& context, uint32_t*& x_time) = 0;
    virtual void SetStartTime(ZtExecContext& context, const uint32_t* time) = 0;
    virtual void GetEndTime(ZtExecContext& context, uint32_t*& x_time) = 0;
    virtual void SetEndTime(ZtExecContext& context, const uint32_t* time) = 0;
    virtual void GetShowBadge(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetShowBadge(ZtExecContext& context, bool value) = 0;
    virtual void GetShowController(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetShowController(ZtExecContext& context, bool value) = 0;
    virtual void GetPlaySelection(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetPlaySelection(ZtExecContext& context, bool value) = 0;
    virtual void GetShowSelection(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetShowSelection(ZtExecContext& context, bool value) = 0;
    virtual void GetCallbacks(ZtExecContext& context, ZtStringRef& r_callbacks) = 0;
    virtual void SetCallbacks(ZtExecContext& context, ZtStringRef callbacks) = 0;
    virtual void GetTimeScale(ZtExecContext& context, uint32_t& r_scale) = 0;
    virtual void GetFormattedHeight(ZtExecContext& context, int32_t& r_height) = 0;
    virtual void GetFormattedWidth(ZtExecContext& context, int32_t& r_width) = 0;
    virtual void GetMovieControllerId(ZtExecContext& context, int32_t& r_id) = 0;
    virtual void SetMovieControllerId(ZtExecContext& context, int32_t id) = 0;
    virtual void GetPlayLoudness(ZtExecContext& context, uint32_t& r_loudness) = 0;
    virtual void SetPlayLoudness(ZtExecContext& context, uint32_t loudness) = 0;
    virtual void GetTrackCount(ZtExecContext& context, uint32_t& r_count) = 0;
    virtual void GetMediaTypes(ZtExecContext& context, uint32_t& r_types) = 0;
    virtual void GetCurrentNode(ZtExecContext& context, uint32_t& r_node) = 0;
    virtual void SetCurrentNode(ZtExecContext& context, uint32_t node) = 0;
    virtual void GetPan(ZtExecContext& context, double& r_pan) = 0;
    virtual void SetPan(ZtExecContext& context, double pan) = 0;
    virtual void GetTilt(ZtExecContext& context, double& r_tilt) = 0;
    virtual void SetTilt(ZtExecContext& context, double tilt) = 0;
    virtual void GetZoom(ZtExecContext& context, double& r_zoom) = 0;
    virtual void SetZoom(ZtExecContext& context, double zoom) = 0;
    virtual void GetTracks(ZtExecContext& context, ZtStringRef& r_tracks) = 0;
    virtual void GetConstraints(ZtExecContext& context, void* r_constraints) = 0;
    virtual void GetNodes(ZtExecContext& context, ZtStringRef& r_nodes) = 0;
    virtual void GetHotspots(ZtExecContext& context, ZtStringRef& r_hotspots) = 0;

    // The player's own setters, so that the interface reaches them too.
    virtual void SetShowBorder(ZtExecContext& context, bool show) = 0;
    virtual void SetBorderWidth(ZtExecContext& context, uint16_t width) = 0;
    virtual void SetVisible(ZtExecContext& context, uint32_t part_id, bool visible) = 0;
    // The object's setter, then UpdateKeysEnabled.
    virtual void SetTraversalOn(ZtExecContext& context, bool on) = 0;

    virtual void GetEnabledTracks(ZtExecContext& context, uint32_t& r_count, int32_t*& r_tracks) = 0;
    virtual void SetEnabledTracks(ZtExecContext& context, uint32_t count, const uint32_t* tracks) = 0;
    virtual void GetDontUseQT(ZtExecContext& context, bool& r_value) = 0;
    virtual void SetDontUseQT(ZtExecContext& context, bool value) = 0;

protected:
    // A player is never deleted through its media operations; a copy starts with the setting clear.
    ZtMediaPlayerOps() = default;
    ZtMediaPlayerOps(const ZtMediaPlayerOps&) = delete;
    ZtMediaPlayerOps& operator=(const ZtMediaPlayerOps&) = delete;
    ~ZtMediaPlayerOps() = default;

private:
    bool m_dont_use_quicktime = false;
};
