// Players.

#include "engine/controls/player.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/system/system.h"

ZtPlayer::ZtPlayer(const ZtPlayer& source)
    : ZtControl(source), m_file_name(source.m_file_name != nullptr ? ZtRetain(source.m_file_name) : nullptr),
      m_callbacks(source.m_callbacks != nullptr ? ZtRetain(source.m_callbacks) : nullptr),
      m_start_time(source.m_start_time), m_end_time(source.m_end_time), m_play_rate(source.m_play_rate),
      m_loudness(source.m_loudness)
{
}

ZtControl* ZtPlayer::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtPlayer* copy = new (std::nothrow) ZtPlayer(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

ZtPlayer::~ZtPlayer()
{
    RemoveFromPlayerList();
    ZtValueRelease(m_file_name);
    ZtValueRelease(m_callbacks);
}

void ZtPlayer::AddToPlayerList()
{
    if (m_listed) return;
    m_next_player = g_players;
    g_players = this;
    m_listed = true;
}

void ZtPlayer::RemoveFromPlayerList()
{
    if (!m_listed) return;
    for (ZtPlayer** link = &g_players; *link != nullptr; link = &(*link)->m_next_player) {
        if (*link == this) {
            *link = m_next_player;
            break;
        }
    }
    m_next_player = nullptr;
    m_listed = false;
}

// ---- The null media layer: a player without a movie.

uint32_t ZtPlayer::GetDuration()
{
    return 0;
}
uint32_t ZtPlayer::GetTimeScale()
{
    return 1000;
}
uint32_t ZtPlayer::GetCurrentTime()
{
    return 0;
}
void ZtPlayer::SetCurrentTime(uint32_t, bool) {}
void ZtPlayer::ApplySelection() {}
void ZtPlayer::SetLooping(bool) {}
void ZtPlayer::ApplyPlayRate()
{
    SetState(kZtPlayerStateStopped, m_play_rate == 0.0);
}
void ZtPlayer::SetShowBadge(bool) {}
void ZtPlayer::SetShowController(bool) {}
void ZtPlayer::SetShowSelection(bool) {}
void ZtPlayer::SetPlaySelection(bool) {}
bool ZtPlayer::IsPaused()
{
    return (GetState() & kZtPlayerStateStopped) != 0 || (GetState() & kZtPlayerStateMovieOpen) == 0;
}
void ZtPlayer::SetPaused(bool) {}
bool ZtPlayer::IsControllerActive()
{
    return false;
}
void ZtPlayer::SyncController() {}
void ZtPlayer::SyncTraversal() {}
void ZtPlayer::HideMovie() {}
ZtRectangle ZtPlayer::GetMovieRect()
{
    return ZtRectangle{0, 0, 0, 0};
}
void ZtPlayer::ApplyLoudness() {}
uint32_t ZtPlayer::GetMediaTypes()
{
    return 0;
}
uint32_t ZtPlayer::QueryCurrentNode()
{
    return 0;
}
bool ZtPlayer::SetCurrentNode(uint32_t)
{
    return false;
}
double ZtPlayer::GetPan()
{
    return 0.0;
}
bool ZtPlayer::SetPan(double)
{
    return false;
}
double ZtPlayer::GetTilt()
{
    return 0.0;
}
bool ZtPlayer::SetTilt(double)
{
    return false;
}
double ZtPlayer::GetZoom()
{
    return 0.0;
}
bool ZtPlayer::SetZoom(double)
{
    return false;
}
uint32_t ZtPlayer::GetTrackCount()
{
    return 0;
}
int32_t ZtPlayer::GetMovieControllerId()
{
    return 0;
}
void ZtPlayer::SetMovieControllerId(int32_t) {}
bool ZtPlayer::GetDontUseQT()
{
    return true;
}
void ZtPlayer::SetDontUseQT(bool) {}
void ZtPlayer::SyncBuffering(ZtDrawingContext*) {}
bool ZtPlayer::ListTracks(ZtPlayerTrack*& r_tracks, uint32_t& r_count)
{
    r_tracks = nullptr;
    r_count = 0;
    return true;
}
bool ZtPlayer::ListNodes(ZtPlayerNode*& r_nodes, uint32_t& r_count)
{
    r_nodes = nullptr;
    r_count = 0;
    return true;
}
bool ZtPlayer::ListHotspots(ZtPlayerHotSpot*& r_hotspots, uint32_t& r_count)
{
    r_hotspots = nullptr;
    r_count = 0;
    return true;
}
void ZtPlayer::GetConstraints(ZtPlayerConstraints& r_constraints)
{
    r_constraints = ZtPlayerConstraints{0, 0, 0, 0, 0, 0};
}
bool ZtPlayer::GetEnabledTracks(uint32_t*& r_tracks, uint32_t& r_count)
{
    r_tracks = nullptr;
    r_count = 0;
    return true;
}
void ZtPlayer::SetEnabledTracks(const uint32_t*, uint32_t) {}

void ZtPlayer::SetCallbacks(ZtStringRef callbacks)
{
    ZtStringRef copy = nullptr;
    if (!ZtStringCopy(callbacks, copy)) return;
    ZtValueRelease(m_callbacks);
    m_callbacks = copy;
}

void ZtPlayer::SetFileName(ZtStringRef name)
{
    // Without a media layer no movie opens; the name is what the player shows next time.
    ZtStringRef copy = nullptr;
    if (ZtStringGetLength(name) != 0 && !ZtStringCopy(name, copy)) return;
    ZtValueRelease(m_file_name);
    m_file_name = copy;
    SetState(kZtPlayerStateMovieOpen, false);
}

// ---- Resolving the file a player opens.

bool ZtPlayerIsUrl(ZtStringRef name)
{
    for (const char* scheme : {"http://", "https://", "ftp://", "file://"}) {
        uint32_t length = uint32_t(std::strlen(scheme));
        if (ZtStringGetLength(name) < length) continue;
        ZtStringRef prefix = nullptr;
        if (!ZtStringCopySubstring(name, ZtRange{0, length}, prefix)) return false;
        bool same = ZtStringIsEqualToCString(prefix, scheme, kZtStringOptionCompareCaseless);
        ZtValueRelease(prefix);
        if (same) return true;
    }
    return false;
}

namespace {

// A path from the root: "/" first, or a drive letter's ":" second.
bool IsPathFromRoot(ZtStringRef name)
{
    uint32_t length = ZtStringGetLength(name);
    return (length > 0 && ZtStringGetCharAtIndex(name, 0) == '/') ||
           (length > 1 && ZtStringGetCharAtIndex(name, 1) == ':');
}

} // namespace

bool ZtPlayer::ResolveFilePath(ZtStringRef name, ZtStringRef& r_path)
{
    if (IsPathFromRoot(name) || ZtPlayerIsUrl(name)) {
        r_path = ZtRetain(name);
        return true;
    }
    ZtStack* stack = GetStack();
    ZtStringRef path = nullptr;
    if (stack != nullptr && stack->ResolveRelativePath(name, path)) {
        if (ZtSystemExists(path, true)) {
            r_path = path;
            return true;
        }
        ZtValueRelease(path);
        path = nullptr;
    }
    if (stack != nullptr && stack->ResolveDefaultFolderPath(name, path)) {
        if (ZtSystemExists(path, true)) {
            r_path = path;
            return true;
        }
        ZtValueRelease(path);
    }
    return false;
}
