// A player's movie through the media control interface: opening and closing the device, the play
// range and flags, play, pause and resume, the times and settings that go to the device, and the
// end of a play reported as "playStopped". Times are milliseconds (time scale 1000).

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/controls/player.h"
#include "engine/controls/quicktime.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/number_reader.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_mci.h"

namespace {

// The two MCI_DGV flags tell the device that dwStyle and hWndParent in the open block are filled
// in; without them it would ignore both fields.
constexpr uint32_t kOpenFlags = MCI_OPEN_ELEMENT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT;
constexpr uint32_t kChildWindowStyle = 0x40000000;
constexpr uint32_t kFlagShowBorder = 0x20;
constexpr uint32_t kFlagThreeD = 0x100;
constexpr uint32_t kStateSelected = 0x8;

void ClearResult()
{
    if (g_resultVariable != nullptr) g_resultVariable->SetValue(kZtEmptyString);
}

// The stack's window as the integer that MCI parameter blocks carry, used both as the parent of
// the movie window and as the target of notifications. It is 0 when the player is on no stack.
DWORD_PTR StackWindow(ZtObject* object)
{
    ZtStack* stack = object->GetStack();
    return reinterpret_cast<DWORD_PTR>(stack != nullptr ? ZtModeGetStackWindowHandle(stack) : nullptr);
}

} // namespace

// Sends a message with one parameter, a null name going as the empty string. The parameter chain
// is owned here and freed once Message returns; if it can't be made, the message is dropped.
void ZtPlayerSendWithName(ZtObject* target, ZtNameRef message, ZtNameRef name)
{
    ZtValueRef value = name != nullptr ? ZtNameGetString(name) : kZtEmptyString;
    bool ok;
    ZtParameter* parameter = ZtParameter::CreateChain(&value, 1, ok);
    if (!ok) return;
    target->Message(message, parameter);
    delete parameter;
}

// ---- Opening and closing.

bool ZtPlayer::Prepare()
{
    // True here also covers a player with no file, so a caller can't take true to mean that a
    // movie is open.
    if ((GetState() & kZtPlayerStateMovieOpen) != 0 || m_file_name == nullptr ||
        ZtStringGetLength(m_file_name) == 0)
        return true;
    // A player that isn't open on screen doesn't take a device; Draw tries again later.
    if (GetOpenCount() == 0) return false;
    // The movie layer takes the movie unless the player or the engine asks for the media control
    // interface, or the layer is absent.
    ZtQuickTimeInitialize();
    const bool movie_layer =
        !GetDontUseQuickTime() && !g_dontUseQt && ZtQuickTimeGetState() == kZtQuickTimeReady;
    if (movie_layer ? !MovieOpen() : !MciOpen()) return false;
    // The bits are set only after an open has succeeded, and a new movie starts out stopped.
    // StopAndClose clears the same pair and takes the player off the list again.
    SetState(kZtPlayerStateMovieOpen | kZtPlayerStateStopped, true);
    AddToPlayerList();
    return true;
}

// With no file name Prepare still returns true, but SetPaused then finds the open bit clear and
// returns false, so Start fails as it should.
bool ZtPlayer::Start()
{
    return Prepare() && SetPaused(false);
}

// Closes whichever path is open and reports playStopped when the close calls for it. An ordinary
// player tells itself, a temporary one tells its card and is then deleted. Returns false if
// nothing was open.
bool ZtPlayer::StopAndClose()
{
    m_natural_width = m_natural_height = 0;
    if ((GetState() & kZtPlayerStateMovieOpen) == 0) return false;
    // The bits go first, so that a second call made from a message sent below finds nothing open
    // and returns at once.
    SetState(kZtPlayerStateMovieOpen | kZtPlayerStateStopped, false);
    m_current_time = 0;
    bool due = false;
    if (m_movie != nullptr)
        MovieClose(due);
    else
        MciClose(due);
    // The file is deleted after the layer or device has closed it, since Windows may refuse to
    // delete a file still in use.
    DeleteTemporaryFile();
    RemoveFromPlayerList();
    if (!m_temporary) {
        if (due) ZtPlayerSendWithName(this, g_namePlayStopped, GetName());
        return true;
    }
    // A player made for one playback tells its card and goes; the message may close it again, so
    // it is taken out of reach first.
    if (m_deleting) return true;
    m_deleting = true;
    ZtPlayerRemoveClipPlayer(this);
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    // The message carries this player's name, so it is sent before the deletion is scheduled.
    if (due && card != nullptr) ZtPlayerSendWithName(card, g_namePlayStopped, GetName());
    ScheduleDeletion(false);
    return true;
}

void ZtPlayer::MakeTemporary(ZtNameRef name, ZtStringRef file, bool delete_file)
{
    StoreName(name != nullptr ? name : kZtEmptyName);
    ZtStringRef copy = nullptr;
    // The copy is made before the old name is released, so a failure leaves the old file name and
    // both temporary flags as they were.
    if (file != nullptr && !ZtStringCopy(file, copy)) return;
    ZtValueRelease(m_file_name);
    m_file_name = copy;
    m_temporary = true;
    m_delete_file = delete_file;
}

// Forgets the name along with the file and clears the flag, so a second call does nothing and
// Prepare finds no file to open.
void ZtPlayer::DeleteTemporaryFile()
{
    if (!m_delete_file || m_file_name == nullptr) return;
    ZtSystemDeleteFile(m_file_name);
    ZtValueRelease(m_file_name);
    m_file_name = nullptr;
    m_delete_file = false;
}

// ---- The players of video clips.

namespace {

// Kept in the order of adding, the newest last. The list doesn't own its players, so one must be
// taken out before it is deleted, as StopAndClose does for temporary players.
std::vector<ZtPlayer*> s_clip_players;

} // namespace

void ZtPlayerAddClipPlayer(ZtPlayer* player)
{
    // Removing first keeps a player from being listed twice; adding it again moves it to the end,
    // where it counts as the newest.
    ZtPlayerRemoveClipPlayer(player);
    s_clip_players.push_back(player);
}

void ZtPlayerRemoveClipPlayer(ZtPlayer* player)
{
    s_clip_players.erase(std::remove(s_clip_players.begin(), s_clip_players.end(), player),
                         s_clip_players.end());
}

ZtPlayer* ZtPlayerFindClipPlayer(uint32_t kind, ZtStringRef name)
{
    // The search runs from the newest to the oldest, so of two clips with the same name the later
    // one is found.
    for (auto at = s_clip_players.rbegin(); at != s_clip_players.rend(); ++at) {
        ZtPlayer* player = *at;
        // For this kind the name is read as a number and matched against the id; text that isn't a
        // number matches nothing. Any other kind compares names without regard to case.
        if (kind == 27) {
            int32_t id = 0;
            if (ZtUtilStringToInteger(name, id) && uint32_t(id) == player->GetId()) return player;
        } else if (player->GetName() != nullptr && ZtStringIsEqualTo(ZtNameGetString(player->GetName()), name,
                                                                     kZtStringOptionCompareCaseless)) {
            return player;
        }
    }
    return nullptr;
}

ZtPlayer* ZtPlayerGetLastClipPlayer()
{
    return s_clip_players.empty() ? nullptr : s_clip_players.back();
}

// Gives one name to a line, oldest first. A player without a name leaves an empty line, so the
// lines still match the players one for one. On success the caller owns the string; on failure
// r_names stays null.
bool ZtPlayerListClipPlayers(ZtStringRef& r_names)
{
    r_names = nullptr;
    ZtStringRef names = nullptr;
    if (!ZtStringCreateMutable(0, names)) return false;
    bool ok = true;
    for (size_t i = 0; ok && i < s_clip_players.size(); i++) {
        ZtNameRef name = s_clip_players[i]->GetName();
        ok = (i == 0 || ZtStringAppendNativeChar(names, '\n')) &&
             ZtStringAppend(names, name != nullptr ? ZtNameGetString(name) : kZtEmptyString);
    }
    if (!ok) {
        ZtValueRelease(names);
        return false;
    }
    r_names = names;
    return true;
}

bool ZtPlayer::MciOpen()
{
    ZtStringRef path = nullptr;
    // A name that can't be resolved is tried as it stands. Either way path holds a reference of
    // its own, which is released below.
    if (!ResolveFileName(m_file_name, path)) path = ZtRetain(m_file_name);
    char* element = nullptr;
    bool converted = ZtStringConvertToUTF8String(path, element);
    ZtValueRelease(path);
    if (!converted) return false;
    MCI_DGV_OPEN_PARMSA open{};
    open.lpstrElementName = element;
    open.dwStyle = kChildWindowStyle;
    open.hWndParent = reinterpret_cast<HWND>(StackWindow(this));
    // The device id is 0 because none exists yet: MCI picks the device from the element's name and
    // returns its id in the block. The element's bytes must live until this call returns.
    MCIERROR error = mciSendCommandA(0, MCI_OPEN, kOpenFlags, reinterpret_cast<DWORD_PTR>(&open));
    ZtMemoryDeallocate(element);
    if (error != 0) {
        ZtSystemSetResultText("could not open video player");
        return false;
    }
    m_device_id = open.wDeviceID;

    // The picture size. A device without a picture (sound) shows nothing, so it needs no movie
    // window and the player keeps its rectangle.
    MCI_DGV_RECT_PARMS where{};
    if (mciSendCommandA(m_device_id, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)) ==
        0) {
        LONG width = where.rc.right - where.rc.left, height = where.rc.bottom - where.rc.top;
        // The sizes are kept in 16 bits, so one that is negative or doesn't fit is taken as 0,
        // meaning no picture, instead of being cut to a wrong number.
        m_natural_width = uint16_t(width > 0 && width < 65536 ? width : 0);
        m_natural_height = uint16_t(height > 0 && height < 65536 ? height : 0);
    }

    MciComputePlayRange((GetFlags() & kZtPlayerFlagPlaySelection) != 0 && m_end_time != 0);
    // This drops the From and To bits just computed. SetPaused works out the range again before it
    // sends MCI_PLAY, which puts them back as needed.
    m_play_flags = kZtPlayerPlayNotify | ((GetFlags() & kZtPlayerFlagLooping) != 0 ? kZtPlayerPlayRepeat : 0);
    // The range computation above may have moved the device to the start of the selection; this
    // seek puts it at the player's own time, a negative one counting as 0.
    MCI_SEEK_PARMS seek{0, uint32_t(m_current_time < 0 ? 0 : m_current_time)};
    mciSendCommandA(m_device_id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek));
    if (g_screen != nullptr) g_screen->FlushPendingPaints();
    MCI_DGV_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    mciSendCommandA(m_device_id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
    // The device stands at the player's rate from the start.
    if (m_play_rate != 1.0) {
        // The device counts speed in thousandths, 1000 being normal, so a rate of 0.5 is sent as
        // 500.
        set.dwSpeed = DWORD(int32_t(m_play_rate * 1000.0));
        mciSendCommandA(m_device_id, MCI_SET, MCI_DGV_SET_SPEED, reinterpret_cast<DWORD_PTR>(&set));
    }
    // Needs m_device_id, which is set by now; the loudness stored while nothing was open reaches
    // the device here.
    ApplyPlayLoudness();
    ClearResult();
    return true;
}

// A playStopped is due if the device closed without error. The state bits are left to the caller.
void ZtPlayer::MciClose(bool& r_stopped_due)
{
    r_stopped_due = false;
    if (m_device_id == 0) return;
    MCI_GENERIC_PARMS close{};
    r_stopped_due = mciSendCommandA(m_device_id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close)) == 0;
    // The id is dropped even if the close failed, so no later command goes to it.
    m_device_id = 0;
}

// A query that fails reads as 0: an empty length, a position at the start, or a mode equal to none
// of the MCI_MODE values.
uint32_t ZtPlayer::MciStatus(uint32_t item)
{
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    if (mciSendCommandA(m_device_id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0)
        return 0;
    return uint32_t(status.dwReturn);
}

// Works out where the next MCI_PLAY starts and ends, and seeks an open device to that start. With
// a length of 10000 and a selection of 2000 to 6000, a position of 3000 gives 3000 to 6000, while
// a position of 8000 lies outside and gives 2000 to 6000. Without a device the length counts as 0
// and only the fields change.
void ZtPlayer::MciComputePlayRange(bool use_selection)
{
    bool open = m_device_id != 0;
    uint32_t position =
        open ? MciStatus(MCI_STATUS_POSITION) : uint32_t(m_current_time < 0 ? 0 : m_current_time);
    uint32_t length = open ? MciStatus(MCI_STATUS_LENGTH) : 0;
    uint32_t from = 0, to = length;
    if (use_selection) {
        from = m_start_time < 0 ? 0 : uint32_t(m_start_time);
        // A negative end means unset and leaves the range running to the movie's end.
        if (m_end_time >= 0) to = uint32_t(m_end_time);
    }
    // Play goes on from where the movie stands when that lies inside the range.
    if (from < position && position < to) from = position;
    m_play_from = from;
    m_play_to = to;
    // Notify and repeat survive; From and To are rebuilt. In the example, position 3000 needs To
    // alone, as the device already stands at the start, while position 8000 needs both.
    m_play_flags = (m_play_flags & (kZtPlayerPlayNotify | kZtPlayerPlayRepeat)) |
                   (position != from ? kZtPlayerPlayFrom : 0) | (to != length ? kZtPlayerPlayTo : 0);
    if (!open) return;
    MCI_SEEK_PARMS seek{0, from};
    mciSendCommandA(m_device_id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek));
}

// Asks for an internal message at about the time the play should end, on which Timer looks for the
// device's notification or calls this again. A play that repeats, or whose rate isn't above 0,
// gets no such watch.
void ZtPlayer::MciWatchPlay()
{
    if (m_device_id == 0 || g_screen == nullptr || MciStatus(MCI_STATUS_MODE) != MCI_MODE_PLAY) return;
    if ((m_play_flags & kZtPlayerPlayRepeat) != 0 || !(m_play_rate > 0)) return;
    uint32_t position = MciStatus(MCI_STATUS_POSITION);
    uint32_t end = (m_play_flags & kZtPlayerPlayTo) != 0 ? m_play_to : MciStatus(MCI_STATUS_LENGTH);
    // The distance is divided by the rate: at position 2000 with an end of 5000 and a rate of 2,
    // 1500 milliseconds remain.
    double remaining = end > position ? double(end - position) / m_play_rate : 0.0;
    // The extra millisecond keeps the wait above 0 when the end has been reached but not yet
    // notified, so the message doesn't spin. The wait is capped at a minute, after which the
    // position is read afresh.
    g_screen->DelayMessage(this, g_nameInternal, std::min(remaining + 1.0, 60000.0));
}

// ---- Playing.

bool ZtPlayer::SetPaused(bool paused)
{
    if (m_movie != nullptr) {
        if ((GetState() & kZtPlayerStateMovieOpen) == 0) return false;
        // The bit is brought up to date first, even if the call then has nothing to change.
        SetState(kZtPlayerStateStopped, !m_movie_playing);
        if (paused == !m_movie_playing) return true;
        if (!(paused ? MoviePause() : MoviePlay())) return false;
        // Taken from m_movie_playing rather than from the argument, because MoviePlay at a rate of
        // 0 succeeds without starting a play.
        SetState(kZtPlayerStateStopped, !m_movie_playing);
        return true;
    }
    if ((GetState() & kZtPlayerStateMovieOpen) == 0 || m_device_id == 0) return false;
    // The device may have stopped by itself since the bit was last set.
    SetState(kZtPlayerStateStopped, IsStopped());
    // Already in the state asked for, so nothing is sent; a second MCI_PLAY would disturb the
    // running one.
    if (paused == ((GetState() & kZtPlayerStateStopped) != 0)) return true;
    if (paused) {
        if (!IsStopped()) {
            MCI_GENERIC_PARMS pause{};
            if (mciSendCommandA(m_device_id, MCI_PAUSE, 0, reinterpret_cast<DWORD_PTR>(&pause)) != 0)
                return false;
        }
        SetState(kZtPlayerStateStopped, true);
        return true;
    }
    // A paused device is resumed and keeps the range it was playing; from any other mode the range
    // is computed anew. Both ways pass the stack's window with the notify request, so the end is
    // still reported.
    if (MciStatus(MCI_STATUS_MODE) == MCI_MODE_PAUSE) {
        MCI_GENERIC_PARMS resume{StackWindow(this)};
        if (mciSendCommandA(m_device_id, MCI_RESUME, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&resume)) != 0)
            return false;
    } else {
        MciComputePlayRange((GetFlags() & kZtPlayerFlagPlaySelection) != 0);
        // The device reads the two times only where m_play_flags has the From and To bits.
        MCI_PLAY_PARMS play{StackWindow(this), m_play_from, m_play_to};
        if (mciSendCommandA(m_device_id, MCI_PLAY, m_play_flags, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
            bool due = false;
            // A play that is refused closes the device. Nothing had started, so the due result is
            // dropped and no playStopped is sent.
            MciClose(due);
            return false;
        }
    }
    SetState(kZtPlayerStateStopped, false);
    MciWatchPlay();
    return true;
}

// With nothing open the answer is true. On the device just the stop and pause modes count as
// stopped; a device that is seeking, for one, does not.
bool ZtPlayer::IsStopped()
{
    if (m_movie != nullptr) return (GetState() & kZtPlayerStateMovieOpen) == 0 || !m_movie_playing;
    if ((GetState() & kZtPlayerStateMovieOpen) == 0 || m_device_id == 0) return true;
    uint32_t mode = MciStatus(MCI_STATUS_MODE);
    return mode == MCI_MODE_STOP || mode == MCI_MODE_PAUSE;
}

void ZtPlayer::StepForward()
{
    if (m_movie != nullptr) {
        // Clearing this ends the polling too: MovieWatch stops asking for wakeups, and MoviePoll
        // won't report the end of a play if the step reaches it.
        m_movie_playing = false;
        ZtMovieLayerGet()->step(m_movie, 1);
        SetState(kZtPlayerStateStopped, true);
        return;
    }
    if (m_device_id == 0) return;
    MCI_DGV_STEP_PARMS step{0, 1};
    mciSendCommandA(m_device_id, MCI_STEP, MCI_DGV_STEP_FRAMES, reinterpret_cast<DWORD_PTR>(&step));
}

void ZtPlayer::StepBackward()
{
    if (m_movie != nullptr) {
        m_movie_playing = false;
        ZtMovieLayerGet()->step(m_movie, -1);
        SetState(kZtPlayerStateStopped, true);
        return;
    }
    if (m_device_id == 0) return;
    MCI_DGV_STEP_PARMS step{0, 1};
    // The frame count stays 1; the reverse flag alone gives the direction.
    mciSendCommandA(m_device_id, MCI_STEP, MCI_DGV_STEP_FRAMES | MCI_DGV_STEP_REVERSE,
                    reinterpret_cast<DWORD_PTR>(&step));
}

void ZtPlayer::NoteMciNotification(uint32_t code)
{
    // MCI also notifies when a play is aborted, superseded or fails; none of these is the end of a
    // play, so they are ignored.
    if (code != MCI_NOTIFY_SUCCESSFUL) return;
    // A player made for one playback closes, which tells its card.
    if (m_temporary)
        StopAndClose();
    else
        ZtPlayerSendWithName(this, g_namePlayStopped, GetName());
}

void ZtPlayerHandleMciNotify(uint32_t device, uint32_t code)
{
    // Device 0 is refused because players without a device also have the id 0 and would match.
    if (code != MCI_NOTIFY_SUCCESSFUL || device == 0) return;
    for (ZtPlayer* player = g_players; player != nullptr; player = player->GetNextPlayer()) {
        if (player->GetDeviceId() == device) {
            player->NoteMciNotification(code);
            // The loop must end here: the call above may close the player and take it off the
            // list, so its next pointer can't be relied on.
            return;
        }
    }
}

// ---- Times and settings.

uint32_t ZtPlayer::GetDuration()
{
    if (m_movie != nullptr) {
        const int64_t duration = ZtMovieLayerGet()->duration(m_movie) / 1000000;
        // The layer counts in nanoseconds, so 1500000000 becomes 1500. The result is held between
        // 0 and INT32_MAX because times are also stored as int32_t.
        return uint32_t(duration < 0 ? 0 : duration > INT32_MAX ? INT32_MAX : duration);
    }
    return m_device_id != 0 ? MciStatus(MCI_STATUS_LENGTH) : 0;
}

uint32_t ZtPlayer::GetTimeScale()
{
    return 1000;
}

// Asks the movie, then the device. With neither open it gives the stored time, which is where the
// next open will start.
uint32_t ZtPlayer::GetCurrentTime()
{
    if (m_movie != nullptr) {
        const int64_t time = ZtMovieLayerGet()->position(m_movie) / 1000000;
        return uint32_t(time < 0 ? 0 : time > INT32_MAX ? INT32_MAX : time);
    }
    if (m_device_id != 0) return MciStatus(MCI_STATUS_POSITION);
    return uint32_t(m_current_time < 0 ? 0 : m_current_time);
}

void ZtPlayer::SetCurrentTime(uint32_t time, bool)
{
    // Stored even when nothing is open, so that MovieOpen or MciOpen can seek to it later.
    m_current_time = int32_t(time > INT32_MAX ? INT32_MAX : time);
    if (m_movie != nullptr) {
        ZtMovieLayerGet()->seek(m_movie, int64_t(m_current_time) * 1000000);
        // A play in progress goes on from the new time.
        if (m_movie_playing) MoviePlay();
        return;
    }
    if (m_device_id == 0) return;
    MCI_SEEK_PARMS seek{0, time};
    mciSendCommandA(m_device_id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek));
}

void ZtPlayer::ApplySelection()
{
    if (m_movie != nullptr) {
        // MoviePlay reads the selection as it starts, so a running play is issued again to take up
        // the new range. A standing movie picks it up at its next play.
        if (m_movie_playing) MoviePlay();
        return;
    }
    if (m_device_id != 0) MciComputePlayRange((GetFlags() & kZtPlayerFlagPlaySelection) != 0);
}

// The movie path ignores the argument, as MoviePlay reads the flag, so the flag must be stored
// before this call. The device path uses the argument.
void ZtPlayer::SetPlaySelection(bool play)
{
    if (m_movie != nullptr) {
        if (m_movie_playing) MoviePlay();
        return;
    }
    if (m_device_id != 0) MciComputePlayRange(play);
}

void ZtPlayer::SetLooping(bool looping)
{
    // Changes the flag for the device's next MCI_PLAY. The movie path doesn't use it: MoviePoll
    // looks at the player's looping flag when the end comes.
    m_play_flags = looping ? (m_play_flags | kZtPlayerPlayRepeat) : (m_play_flags & ~kZtPlayerPlayRepeat);
}

void ZtPlayer::ApplyPlayRate()
{
    if (m_movie != nullptr) {
        // The new rate takes effect by playing again from the present time. A rate of 0 pauses,
        // and so does a rate the layer refuses, so the movie doesn't go on at the old one.
        if (m_movie_playing && m_play_rate == 0)
            MoviePause();
        else if (m_movie_playing && !MoviePlay())
            MoviePause();
        SetState(kZtPlayerStateStopped, m_play_rate == 0.0 || !m_movie_playing);
        return;
    }
    if (m_device_id != 0) {
        MCI_DGV_SET_PARMS set{};
        set.dwSpeed = DWORD(int32_t(m_play_rate * 1000.0));
        mciSendCommandA(m_device_id, MCI_SET, MCI_DGV_SET_SPEED, reinterpret_cast<DWORD_PTR>(&set));
    }
    SetState(kZtPlayerStateStopped, m_play_rate == 0.0);
}

void ZtPlayer::ApplyPlayLoudness()
{
    if (m_movie != nullptr) {
        // The layer takes a fraction: a loudness of 75 is sent as 0.75.
        ZtMovieLayerGet()->set_volume(m_movie, double(m_loudness) / 100.0);
        return;
    }
    if (m_device_id == 0) return;
    MCI_DGV_SETAUDIO_PARMSA audio{};
    audio.dwItem = MCI_DGV_SETAUDIO_VOLUME;
    // The device's volume runs in thousandths, so the same 75 is sent as 750.
    audio.dwValue = m_loudness * 10;
    mciSendCommandA(m_device_id, MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE,
                    reinterpret_cast<DWORD_PTR>(&audio));
}

uint32_t ZtPlayer::GetPlayLoudness()
{
    return m_loudness;
}

ZtRectangle ZtPlayer::GetNaturalRect()
{
    // The controller bar adds its height to an open movie's.
    const int bar = m_movie != nullptr && (GetFlags() & kZtPlayerFlagShowController) != 0 ? 16 : 0;
    // A 320 by 240 movie with its bar gives 320 by 256. On the device m_movie is null, so no bar
    // is added.
    return ZtRectangle{0, 0, m_natural_width, uint16_t(m_natural_height + bar)};
}

// ---- The file name.

void ZtPlayer::SetFileName(ZtStringRef name)
{
    bool empty = name == nullptr || ZtStringGetLength(name) == 0;
    bool replace =
        m_file_name == nullptr || empty || !ZtStringIsEqualTo(name, m_file_name, kZtStringOptionCompareExact);
    if (!replace) {
        ZtStringRef resolved = nullptr;
        // Setting the name it already has opens the file again if the name resolves, and otherwise
        // changes nothing.
        replace = ResolveFileName(name, resolved);
        ZtValueRelease(resolved);
    }
    if (!replace) return;
    ZtStringRef copy = nullptr;
    // Copied before the old name is released, since the caller may pass that very string. An empty
    // name leaves copy null, which closes the movie and opens none.
    if (!empty && !ZtStringCopy(name, copy)) return;
    ZtValueRelease(m_file_name);
    m_file_name = copy;
    StopAndClose();
    // -1 marks both ends as unset. The old selection belonged to the old movie and must go before
    // Prepare, which uses it to compute the play range.
    m_start_time = m_end_time = -1;
    Prepare();
    RedrawIfShown();
}

// ---- Control operations.

void ZtPlayer::Open()
{
    ZtControl::Open();
    // Other players wait for their first Draw or for Start before they take a device.
    if ((GetFlags() & kZtPlayerFlagAlwaysBuffer) != 0) Prepare();
}

void ZtPlayer::Close()
{
    ZtControl::Close();
    // The movie stays open until the last place showing the player has closed it.
    if (GetOpenCount() != 0) return;
    // StopAndClose can send messages, and a Draw during one of them would open the movie again;
    // this bit makes Draw skip its Prepare.
    SetState(kZtPlayerStateClosing, true);
    StopAndClose();
    SetState(kZtPlayerStateClosing, false);
}

void ZtPlayer::Draw(ZtDrawingContext* context, ZtRectangle, bool isolated, bool)
{
    // Opens the movie at the first draw; once it is open this returns at once. It comes before the
    // context test, so a call without a context still opens it.
    if ((GetState() & kZtPlayerStateClosing) == 0) Prepare();
    // The device draws its picture into its own window; a sound has none. The movie layer's picture
    // is drawn here, under the border.
    if (context == nullptr) return;
    // The order puts the bar beneath the picture's area, then the border, and the selection
    // handles on top of all.
    if (m_movie != nullptr) MovieDrawFrame(context);
    if (ControllerShown()) ControllerDraw(context);
    if ((GetFlags() & kFlagShowBorder) != 0) {
        if ((GetFlags() & kFlagThreeD) != 0)
            Draw3DBorder(context, GetRect(), 2, GetBorderWidth());
        else
            DrawOutline(context, GetRect(), GetBorderWidth());
    }
    if (!isolated && (GetState() & kStateSelected) != 0) DrawSelectionHandles(context);
}

void ZtPlayer::Timer(ZtNameRef name, ZtParameter* parameters)
{
    if (ZtNameIsEqualToCaseless(name, g_nameInternal)) {
        if (m_movie != nullptr) {
            // The poll may close the movie at the end of a play; MovieWatch tests for that before
            // it asks for the next message.
            MoviePoll();
            MovieWatch();
            return;
        }
        // The watch over a play in progress: the end is reported once the device has it due.
        UINT code = 0;
        uint32_t device = m_device_id;
        // If the device has left a notification, it is handled and the watch ends; otherwise the
        // watch is set again for the time still to play.
        if (device != 0 && zt_win32::MciTakeNotification(device, code))
            ZtPlayerHandleMciNotify(device, code);
        else
            MciWatchPlay();
        return;
    }
    // Taken here and dropped, so the base class doesn't see it.
    if (ZtNameIsEqualToCaseless(name, g_nameInternal2)) return;
    bool stopped = ZtNameIsEqualToCaseless(name, g_namePlayStopped);
    // The bit is set as the message arrives, so a player whose play ended by itself reads as
    // stopped without asking the device.
    if (stopped || ZtNameIsEqualToCaseless(name, g_namePlayPaused)) SetState(kZtPlayerStateStopped, true);
    if (stopped && m_temporary) {
        // The message stops here for a temporary player: closing it is what tells its card.
        StopAndClose();
        return;
    }
    ZtControl::Timer(name, parameters);
}
