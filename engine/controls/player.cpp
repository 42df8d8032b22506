// Players.

#include "engine/controls/player.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/controls/quicktime.h"
#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/system/system.h"

// Builds, copies and destroys players, keeps the linked list that starts at g_players, and turns a
// file name into a path that can be opened. A new or copied player starts unlisted with neither a
// device nor a movie; the destructor closes whichever was opened before it leaves the lists and
// drops its strings. Between these stand fixed answers for panorama, badge and buffering requests.
// File resolution tries a name as it stands, then the stack's two lookups in turn.
ZtPlayer::ZtPlayer()
{
    ChangeFlags(kZtObjectFlagTraversal, true);
    ZtRectangle rect = GetRect();
    rect.width = rect.height = 128;
    // The qualified call runs the object's own setter without virtual dispatch.
    ZtObject::SetRect(rect);
}

// The strings are shared by taking a reference each, which the destructor gives back. Members not
// named here take their defaults, so the movie client points at the copy and not at the source.
ZtPlayer::ZtPlayer(const ZtPlayer& source)
    : ZtControl(source), ZtMediaPlayerOps(),
      m_file_name(source.m_file_name != nullptr ? ZtRetain(source.m_file_name) : nullptr),
      m_callbacks(source.m_callbacks != nullptr ? ZtRetain(source.m_callbacks) : nullptr),
      m_start_time(source.m_start_time), m_end_time(source.m_end_time), m_play_rate(source.m_play_rate),
      m_loudness(source.m_loudness), m_current_time(source.m_current_time)
{}

ZtControl* ZtPlayer::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtPlayer* copy = new (std::nothrow) ZtPlayer(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    // The new id comes from the new owner's stack, or from this player's stack when no owner is
    // given; with no stack, none is stored.
    if (new_ids) {
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

ZtPlayer::~ZtPlayer()
{
    // The device is closed without "playStopped": no handler may run on a player being destroyed.
    if (m_device_id != 0) {
        bool due = false;
        MciClose(due);
    }
    if (m_movie != nullptr) {
        bool due = false;
        MovieClose(due);
    }
    MovieRemoveCallbacks();
    RemoveFromPlayerList();
    ZtPlayerRemoveClipPlayer(this);
    DeleteTemporaryFile();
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
    // Walking the links rather than the players lets the head and later entries be unlinked alike:
    // in A, B, C, removing B stops at A's next field and writes C there.
    for (ZtPlayer** link = &g_players; *link != nullptr; link = &(*link)->m_next_player) {
        if (*link == this) {
            *link = m_next_player;
            break;
        }
    }
    m_next_player = nullptr;
    m_listed = false;
}

// ---- What neither path has: these do nothing and read as a movie without nodes, hot spots, a
// controller of the framework's own or a buffer.

bool ZtPlayer::GetQuickTimeVersion(ZtStringRef& r_version)
{
    return ZtQuickTimeGetVersion(r_version);
}
void ZtPlayer::SetShowBadge(bool) {}
void ZtPlayer::SetShowSelection(bool) {}
void ZtPlayer::SyncBuffering(ZtDrawingContext*) {}
bool ZtPlayer::IsBuffering()
{
    return false;
}
void ZtPlayer::SetMovieController(int32_t) {}
int32_t ZtPlayer::GetMovieController()
{
    return 0;
}
uint32_t ZtPlayer::GetCurrentNode()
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
// Success with an empty list, unlike the setters above, which answer false.
bool ZtPlayer::GetNodes(ZtPlayerNode*& r_nodes, uint32_t& r_count)
{
    r_nodes = nullptr;
    r_count = 0;
    return true;
}
bool ZtPlayer::GetHotspots(ZtPlayerHotSpot*& r_hotspots, uint32_t& r_count)
{
    r_hotspots = nullptr;
    r_count = 0;
    return true;
}
void ZtPlayer::GetConstraints(ZtPlayerConstraints& r_constraints)
{
    r_constraints = ZtPlayerConstraints{0, 0, 0, 0, 0, 0};
}
void ZtPlayer::UpdateControllerVisibility() {}
void ZtPlayer::UpdateKeysEnabled() {}

// ---- Resolving the file a player opens.

bool ZtPlayerIsUrl(ZtStringRef name)
{
    for (const char* scheme : {"http://", "https://", "ftp://", "file://"}) {
        uint32_t length = uint32_t(std::strlen(scheme));
        // A name shorter than the scheme can't match, and this keeps the range below within the
        // name.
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

// On true the caller owns one reference to r_path; on false r_path is left untouched.
bool ZtPlayer::ResolveFileName(ZtStringRef name, ZtStringRef& r_path)
{
    // These names are accepted without checking that anything exists there.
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
    // Reached when the first lookup fails or finds a path where nothing exists, so a file found by
    // the first lookup wins.
    if (stack != nullptr && stack->ResolveDefaultFolderPath(name, path)) {
        if (ZtSystemExists(path, true)) {
            r_path = path;
            return true;
        }
        ZtValueRelease(path);
    }
    return false;
}
