// The accessors of the player property table, the text forms of the media layer's records, and
// the player's overrides of the object's setters.

#include "engine/controls/player.h"
#include "engine/exec/exec_tables.h"
#include "engine/script/exec_context.h"

namespace {

// Most accessors here are thin: they keep a setting in a flag or field of the player and then pass
// it to an overload of the same name without the context argument, which acts on the movie. Flag
// setters go through SetBit and act only on a real change in most cases, and what alters the
// picture ends in RedrawIfShown. Track, node and hot spot lists are fetched as arrays, turned into
// text by ZtPlayerFormatRecordList through each type's format and free functions, and then
// deleted. The overrides at the end run the inherited setter first and then adjust the movie to
// the result.
void SetBit(ZtPlayer& player, uint32_t mask, bool on, bool& r_changed)
{
    r_changed = player.ChangeFlags(mask, on);
}

// Common ending of the formatters: a failed format leaves a null text and the error status, which
// is what ZtPlayerFormatRecordList checks after each record.
void FormatInto(ZtExecContext& context, ZtStringRef& r_text, bool ok)
{
    if (ok) return;
    r_text = nullptr;
    context.SetStatus(kZtExecStatusError);
}

} // namespace

// A closed or hidden player has nothing on screen, so callers may use this without testing either
// state.
void ZtPlayer::RedrawIfShown()
{
    if (GetOpenCount() != 0 && (GetFlags() & kZtObjectFlagVisible) != 0) LayerRedrawAll();
}

// ---- Records.

void ZtMultimediaTrackFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    // A track becomes its id, name, offset and duration, such as "1,Video,0,600". A null name is
    // swapped for kZtEmptyString because %@ needs a string to print.
    const ZtPlayerTrack& track = *static_cast<const ZtPlayerTrack*>(value);
    FormatInto(context, r_text,
               ZtStringFormat(r_text, "%d,%@,%d,%d", track.id,
                              track.name != nullptr ? track.name : kZtEmptyString, track.offset,
                              track.duration));
}

void ZtMultimediaTrackFree(ZtExecContext&, void* value)
{
    // The name is the one thing a track record owns. It is nulled after the release so that the
    // record holds no dangling reference.
    ZtPlayerTrack& track = *static_cast<ZtPlayerTrack*>(value);
    ZtValueRelease(track.name);
    track.name = nullptr;
}

void ZtMultimediaQTVRNodeFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtPlayerNode& node = *static_cast<const ZtPlayerNode*>(value);
    FormatInto(context, r_text,
               ZtStringFormat(r_text, "%d,%s", node.id, node.kind == 0 ? "panorama" : "object"));
}

void ZtMultimediaQTVRHotSpotFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtPlayerHotSpot& hotspot = *static_cast<const ZtPlayerHotSpot*>(value);
    const char* const kinds[] = {"link", "url", "undefined"};
    // Guards the lookup below, as the table has entries for kinds 0 to 2 only. Kind 1, for
    // example, gives "url" after the id.
    if (hotspot.kind > 2) {
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    FormatInto(context, r_text, ZtStringFormat(r_text, "%d,%s", int32_t(hotspot.id), kinds[hotspot.kind]));
}

void ZtMultimediaQTVRConstraintsFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    // Three lines of two numbers each, minimum before maximum, in the order pan, tilt, zoom.
    const ZtPlayerConstraints& c = *static_cast<const ZtPlayerConstraints*>(value);
    FormatInto(context, r_text,
               ZtStringFormat(r_text, "%f,%f\n%f,%f\n%f,%f", double(c.pan_minimum), double(c.pan_maximum),
                              double(c.tilt_minimum), double(c.tilt_maximum), double(c.zoom_minimum),
                              double(c.zoom_maximum)));
}

void ZtMultimediaRecordParse(ZtExecContext&, ZtStringRef, void*) {}

// ZtPlayerFormatRecordList calls a type's free function without a null check, so a record type
// that owns nothing still needs one that does nothing.
void ZtMultimediaRecordFree(ZtExecContext&, void*) {}

// Joins the text of count records, with the delimiter between them and none at the end: two tracks
// give "1,Video,0,600", a newline, then "2,Sound,0,600". No records give an empty string, not
// null. The records' contents are freed here, but the array stays with the caller, and the caller
// owns the returned text.
void ZtPlayerFormatRecordList(ZtExecContext& context, const ZtExecCustomType* type, void* records,
                              uint32_t count, ZtNativeChar delimiter, ZtStringRef& r_text)
{
    r_text = nullptr;
    ZtStringRef text = nullptr;
    bool ok = ZtStringCreateMutable(0, text);
    for (uint32_t i = 0; i < count; i++) {
        // Records are untyped here, so the type's size is the stride through the array.
        void* record = static_cast<uint8_t*>(records) + size_t(i) * type->size;
        ZtStringRef line = nullptr;
        if (ok) type->format(context, record, line);
        // Once ok is false it stays false, and an error already set on the context fails the list
        // as well. The delimiter goes in front of every record but the first.
        ok = ok && line != nullptr && !context.HasError() &&
             (i == 0 || ZtStringAppendNativeChar(text, delimiter)) && ZtStringAppend(text, line);
        ZtValueRelease(line);
        // Outside the ok test on purpose: after a failure the loop keeps going so that the
        // remaining records are still freed.
        type->free(context, record);
    }
    if (!ok) {
        ZtValueRelease(text);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Handed over only on success; on failure the partial text is released and r_text stays null.
    r_text = text;
}

// ---- Rows.

void ZtPlayer::GetFileName(ZtExecContext& context, ZtNameRef& r_name)
{
    r_name = nullptr;
    // Without a file the name is null and no error is set; only a failure to create the name
    // counts as one.
    if (m_file_name != nullptr && !ZtNameCreate(m_file_name, r_name)) context.SetStatus(kZtExecStatusError);
}
void ZtPlayer::SetFileName(ZtExecContext&, ZtNameRef name)
{
    SetFileName(ZtNameGetString(name));
}

void ZtPlayer::GetDontRefresh(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtPlayerFlagDontRefresh) != 0;
}
void ZtPlayer::SetDontRefresh(ZtExecContext&, bool value)
{
    bool changed;
    SetBit(*this, kZtPlayerFlagDontRefresh, value, changed);
    if (changed) RedrawIfShown();
}

void ZtPlayer::GetCurrentTime(ZtExecContext&, uint32_t& r_time)
{
    r_time = GetCurrentTime();
}
void ZtPlayer::SetCurrentTime(ZtExecContext&, uint32_t time)
{
    SetCurrentTime(time, false);
    // Moving the time repaints the player only while it is buffering.
    if (IsBuffering()) RedrawIfShown();
}

void ZtPlayer::GetLoadedTime(ZtExecContext&, uint32_t& r_time)
{
    r_time = 0;
}
void ZtPlayer::GetDuration(ZtExecContext&, uint32_t& r_duration)
{
    r_duration = GetDuration();
}

void ZtPlayer::GetLooping(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtPlayerFlagLooping) != 0;
}
void ZtPlayer::SetLooping(ZtExecContext&, bool value)
{
    bool changed;
    SetBit(*this, kZtPlayerFlagLooping, value, changed);
    if (!changed) return;
    // The call with one argument picks the overload without a context, so this is not recursion.
    // The same holds for the other accessors that call their own name.
    SetLooping(value);
    RedrawIfShown();
}

void ZtPlayer::GetPaused(ZtExecContext&, bool& r_value)
{
    r_value = IsStopped();
}
void ZtPlayer::SetPaused(ZtExecContext&, bool value)
{
    SetPaused(value);
}

void ZtPlayer::GetAlwaysBuffer(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtPlayerFlagAlwaysBuffer) != 0;
}
void ZtPlayer::SetAlwaysBuffer(ZtExecContext&, bool value)
{
    bool changed;
    SetBit(*this, kZtPlayerFlagAlwaysBuffer, value, changed);
    // An open, visible player is redrawn even when the flag was already set this way;
    // RedrawIfShown ignores a closed one.
    if (changed || GetOpenCount() != 0) RedrawIfShown();
}

void ZtPlayer::GetPlayRate(ZtExecContext&, double& r_rate)
{
    r_rate = m_play_rate;
}
void ZtPlayer::SetPlayRate(ZtExecContext&, double rate)
{
    m_play_rate = rate;
    // Applied on every call, even when the rate is the same as before.
    ApplyPlayRate();
}

void ZtPlayer::GetStartTime(ZtExecContext&, uint32_t*& x_time)
{
    // A negative start means that none is set, reported by nulling the caller's pointer.
    if (m_start_time < 0) {
        x_time = nullptr;
        return;
    }
    *x_time = uint32_t(m_start_time);
}
void ZtPlayer::SetStartTime(ZtExecContext&, const uint32_t* time)
{
    if (time == nullptr) {
        // Start and end are cleared together, whichever of the two properties is set to nothing.
        m_start_time = m_end_time = -1;
    } else {
        // Times are held as signed numbers so that -1 can mean unset; larger input is capped at
        // INT32_MAX so that it cannot turn negative and read as unset. With 100 to 300 selected, a
        // start of 400 gives 400 to 400.
        m_start_time = int32_t(*time > INT32_MAX ? INT32_MAX : *time);
        // An unset end takes the duration as it is, even when that lies before the start (0 without
        // a movie); only an end already set moves up to the start.
        if (m_end_time < 0)
            m_end_time = int32_t(GetDuration() > INT32_MAX ? INT32_MAX : GetDuration());
        else if (m_end_time < m_start_time)
            m_end_time = m_start_time;
    }
    // Runs after both ends are settled, so the movie is given the finished pair.
    ApplySelection();
}

void ZtPlayer::GetEndTime(ZtExecContext&, uint32_t*& x_time)
{
    if (m_end_time < 0) {
        x_time = nullptr;
        return;
    }
    *x_time = uint32_t(m_end_time);
}
void ZtPlayer::SetEndTime(ZtExecContext&, const uint32_t* time)
{
    if (time == nullptr) {
        m_start_time = m_end_time = -1;
    } else {
        m_end_time = int32_t(*time > INT32_MAX ? INT32_MAX : *time);
        // An end given without a start selects from the beginning: 50 gives 0 to 50.
        if (m_start_time < 0) m_start_time = 0;
        // An end before the start pulls the start back with it, so with 200 to 300 selected an end
        // of 150 gives 150 to 150.
        if (m_end_time < m_start_time) m_start_time = m_end_time;
    }
    ApplySelection();
}

void ZtPlayer::GetShowBadge(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtPlayerFlagShowBadge) != 0;
}
void ZtPlayer::SetShowBadge(ZtExecContext&, bool value)
{
    // A buffered player draws no badge.
    if ((GetFlags() & kZtPlayerFlagAlwaysBuffer) != 0) return;
    bool changed;
    SetBit(*this, kZtPlayerFlagShowBadge, value, changed);
    if (!changed) return;
    // While buffering, the flag is remembered but not passed on to the movie.
    if (!IsBuffering()) SetShowBadge(value);
    RedrawIfShown();
}

void ZtPlayer::GetShowController(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtPlayerFlagShowController) != 0;
}
void ZtPlayer::SetShowController(ZtExecContext&, bool value)
{
    bool changed;
    SetBit(*this, kZtPlayerFlagShowController, value, changed);
    // The flag keeps the wish while the controller itself shows only on a visible player.
    // SetVisible calls UpdateControllerVisibility when that side changes.
    if (changed) SetShowController((GetFlags() & kZtObjectFlagVisible) != 0 && value);
}

void ZtPlayer::GetPlaySelection(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtPlayerFlagPlaySelection) != 0;
}
void ZtPlayer::SetPlaySelection(ZtExecContext&, bool value)
{
    bool changed;
    SetBit(*this, kZtPlayerFlagPlaySelection, value, changed);
    if (changed) SetPlaySelection(value);
}

void ZtPlayer::GetShowSelection(ZtExecContext&, bool& r_value)
{
    r_value = (GetFlags() & kZtPlayerFlagShowSelection) != 0;
}
void ZtPlayer::SetShowSelection(ZtExecContext&, bool value)
{
    bool changed;
    SetBit(*this, kZtPlayerFlagShowSelection, value, changed);
    if (changed) SetShowSelection(value);
}

void ZtPlayer::GetCallbacks(ZtExecContext&, ZtStringRef& r_callbacks)
{
    // Retained for the caller, who must release it; null when no callbacks are set.
    r_callbacks = m_callbacks != nullptr ? ZtRetain(m_callbacks) : nullptr;
}
void ZtPlayer::SetCallbacks(ZtExecContext&, ZtStringRef callbacks)
{
    SetCallbacks(callbacks);
}

void ZtPlayer::GetMovieControllerId(ZtExecContext&, int32_t& r_id)
{
    r_id = GetMovieController();
}
void ZtPlayer::SetMovieControllerId(ZtExecContext&, int32_t id)
{
    SetMovieController(id);
}

void ZtPlayer::GetMediaTypes(ZtExecContext&, uint32_t& r_types)
{
    r_types = GetMediaTypes();
}

void ZtPlayer::GetCurrentNode(ZtExecContext&, uint32_t& r_node)
{
    r_node = GetCurrentNode();
}
void ZtPlayer::SetCurrentNode(ZtExecContext&, uint32_t node)
{
    // Redraws only when the overload reports true; pan, tilt and zoom follow the same pattern.
    if (SetCurrentNode(node)) RedrawIfShown();
}

void ZtPlayer::GetPan(ZtExecContext&, double& r_pan)
{
    r_pan = GetPan();
}
void ZtPlayer::SetPan(ZtExecContext&, double pan)
{
    if (SetPan(pan)) RedrawIfShown();
}
void ZtPlayer::GetTilt(ZtExecContext&, double& r_tilt)
{
    r_tilt = GetTilt();
}
void ZtPlayer::SetTilt(ZtExecContext&, double tilt)
{
    if (SetTilt(tilt)) RedrawIfShown();
}
void ZtPlayer::GetZoom(ZtExecContext&, double& r_zoom)
{
    r_zoom = GetZoom();
}
void ZtPlayer::SetZoom(ZtExecContext&, double zoom)
{
    if (SetZoom(zoom)) RedrawIfShown();
}

void ZtPlayer::GetTracks(ZtExecContext& context, ZtStringRef& r_tracks)
{
    ZtPlayerTrack* tracks = nullptr;
    uint32_t count = 0;
    r_tracks = nullptr;
    if (!GetTracks(tracks, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Formatting also frees each record's name, so only the array itself is left to delete below.
    // This runs whether or not the text could be built.
    ZtPlayerFormatRecordList(context, kZtMultimediaTrackTypeInfo, tracks, count, '\n', r_tracks);
    if (tracks != nullptr) ZtMemoryDeleteArray(tracks);
}

void ZtPlayer::GetTrackCount(ZtExecContext&, uint32_t& r_count)
{
    r_count = GetTrackCount();
}

void ZtPlayer::GetNodes(ZtExecContext& context, ZtStringRef& r_nodes)
{
    ZtPlayerNode* nodes = nullptr;
    uint32_t count = 0;
    r_nodes = nullptr;
    if (!GetNodes(nodes, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtPlayerFormatRecordList(context, kZtMultimediaQTVRNodeTypeInfo, nodes, count, '\n', r_nodes);
    if (nodes != nullptr) ZtMemoryDeleteArray(nodes);
}

void ZtPlayer::GetHotspots(ZtExecContext& context, ZtStringRef& r_hotspots)
{
    ZtPlayerHotSpot* hotspots = nullptr;
    uint32_t count = 0;
    r_hotspots = nullptr;
    if (!GetHotspots(hotspots, count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtPlayerFormatRecordList(context, kZtMultimediaQTVRHotSpotTypeInfo, hotspots, count, '\n', r_hotspots);
    if (hotspots != nullptr) ZtMemoryDeleteArray(hotspots);
}

void ZtPlayer::GetConstraints(ZtExecContext&, void* r_constraints)
{
    GetConstraints(*static_cast<ZtPlayerConstraints*>(r_constraints));
}

void ZtPlayer::GetEnabledTracks(ZtExecContext& context, uint32_t& r_count, int32_t*& r_tracks)
{
    uint32_t* tracks = nullptr;
    r_count = 0;
    r_tracks = nullptr;
    if (!GetEnabledTracks(tracks, r_count)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The array is not copied or freed here; it passes to the caller together with the count. Only
    // the element type is reinterpreted, between signed and unsigned integers of the same size.
    r_tracks = reinterpret_cast<int32_t*>(tracks);
}
void ZtPlayer::SetEnabledTracks(ZtExecContext&, uint32_t count, const uint32_t* tracks)
{
    SetEnabledTracks(tracks, count);
}

void ZtPlayer::GetPlayLoudness(ZtExecContext&, uint32_t& r_loudness)
{
    r_loudness = GetPlayLoudness();
}
void ZtPlayer::SetPlayLoudness(ZtExecContext&, uint32_t loudness)
{
    // Capped at 100, so 150 is stored as 100; zero is the lowest value the unsigned type allows.
    m_loudness = loudness > 100 ? 100 : loudness;
    ApplyPlayLoudness();
}

void ZtPlayer::GetTimeScale(ZtExecContext&, uint32_t& r_scale)
{
    r_scale = GetTimeScale();
}

void ZtPlayer::GetFormattedHeight(ZtExecContext&, int32_t& r_height)
{
    // Taken from the movie's natural rectangle, not from the size the player currently has.
    r_height = GetNaturalRect().height;
}
void ZtPlayer::GetFormattedWidth(ZtExecContext&, int32_t& r_width)
{
    r_width = GetNaturalRect().width;
}

void ZtPlayer::GetDontUseQT(ZtExecContext&, bool& r_value)
{
    r_value = GetDontUseQuickTime();
}
void ZtPlayer::SetDontUseQT(ZtExecContext&, bool value)
{
    SetDontUseQuickTime(value);
}

// ---- Overrides.

void ZtPlayer::SetShowBorder(ZtExecContext& context, bool show)
{
    ZtControl::SetShowBorder(context, show);
    // The movie follows the new inner area.
    ChangeRect(GetRect());
    RedrawIfShown();
}

void ZtPlayer::SetBorderWidth(ZtExecContext& context, uint16_t width)
{
    ZtObject::SetBorderWidth(context, width);
    // The rectangle itself is unchanged; passing it again makes the movie fit the area left inside
    // the new border width. It must follow the inherited setter, which stores that width.
    ChangeRect(GetRect());
    RedrawIfShown();
}

void ZtPlayer::SetVisible(ZtExecContext& context, uint32_t part_id, bool visible)
{
    // The inherited setter returns nothing, so a change is detected by comparing the flags before
    // and after it.
    uint32_t before = GetFlags();
    ZtObject::SetVisible(context, part_id, visible);
    // Stops the movie only when this call really hid the player; hiding it a second time leaves
    // the flags equal and skips this.
    if (GetFlags() != before && !visible) StopAndClose();
    UpdateControllerVisibility();
}

void ZtPlayer::SetTraversalOn(ZtExecContext& context, bool on)
{
    ZtObject::SetTraversalOn(context, on);
    // Left out when the context carries an error, including one set before this call.
    if (!context.HasError()) UpdateKeysEnabled();
}
