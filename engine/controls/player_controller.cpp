// A player's controller bar and its clicks. The bar is 16 pixels high along the bottom of the
// player's rectangle (less the border) under the picture: a play and pause button at its left, and
// a track whose thumb stands at the movie's time. A press on the button plays or pauses the movie;
// a press on the track moves the thumb there and takes it, and dragging it seeks the movie, each
// move of the time reported as "currentTimeChanged".

#include <algorithm>
#include <cstdio>

#include "engine/controls/player.h"
#include "engine/core/colour.h"
#include "engine/core/engine_names.h"
#include "engine/core/util.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/stack.h"

namespace {

constexpr int kControllerHeight = 16;
constexpr int kButtonWidth = 16;
constexpr int kTrackMargin = 4;
constexpr int kThumbWidth = 8;
constexpr uint32_t kFlagShowBorder = 0x20;
constexpr uint32_t kFlagVisible = 0x800;
constexpr uint32_t kToolPlayer = 22;

ZtStringRef ButtonText(uint16_t button)
{
    // Any button other than 1 or 2 is named "3", so the message has a parameter whatever number
    // comes in.
    return button == 1 ? ZtSTR("1") : button == 2 ? ZtSTR("2") : ZtSTR("3");
}

// The track's span on the bar: where the thumb's left edge may stand.
struct Track
{
    int left;
    // How many pixels the thumb can move. It is 0 on a bar too narrow for it, so a division by it
    // needs a test first.
    int travel;
};

// Drawing and dragging both take their geometry from here, so the thumb is drawn where a press
// would put it. A bar at x 0 and 200 wide gives left 20 and right 196, and so a travel of 196 - 20
// - 8 = 168. At a width of 30 the sum is -2, which is held at 0.
Track TrackOf(const ZtRectangle& bar)
{
    const int left = bar.x + kButtonWidth + kTrackMargin;
    const int right = bar.x + int(bar.width) - kTrackMargin;
    return Track{left, std::max(0, right - left - kThumbWidth)};
}

} // namespace

ZtRectangle ZtPlayer::MovieInnerRect()
{
    ZtRectangle rect = GetRect();
    if ((GetFlags() & kFlagShowBorder) != 0) {
        const int border = GetBorderWidth();
        rect.x = int16_t(rect.x + border);
        rect.y = int16_t(rect.y + border);
        // The sum is done in int and held at 0, because a border wider than half the player would
        // otherwise wrap to a huge unsigned width.
        rect.width = uint16_t(std::max(0, int(rect.width) - 2 * border));
        rect.height = uint16_t(std::max(0, int(rect.height) - 2 * border));
    }
    return rect;
}

// The bar belongs to the movie layer alone: a player on the media control interface has no
// m_movie, so it neither draws a bar nor takes clicks on one.
bool ZtPlayer::ControllerShown()
{
    return m_movie != nullptr && (GetFlags() & kZtPlayerFlagShowController) != 0 &&
           (GetFlags() & kFlagVisible) != 0;
}

ZtRectangle ZtPlayer::ControllerRect()
{
    ZtRectangle rect = MovieInnerRect();
    // A player lower than 16 pixels gives its whole inner height to the bar: an inner height of 10
    // makes a bar of 10, not one that starts above the player.
    const int height = std::min<int>(kControllerHeight, rect.height);
    rect.y = int16_t(rect.y + int(rect.height) - height);
    rect.height = uint16_t(height);
    return rect;
}

// The argument is ignored and the flag read instead, so the caller must store the new flag first.
// Each call adds or takes 16 pixels (240 becomes 256, then 240 again), so it must run once for
// each change of the flag.
void ZtPlayer::SetShowController(bool)
{
    // The height follows the flag, whether or not the player shows now: a hidden player shown
    // again has the bar's room.
    const bool shown = (GetFlags() & kZtPlayerFlagShowController) != 0;
    ZtRectangle rect = GetRect();
    // An open movie without a picture has nothing but the bar to show, so its height is set to 16
    // outright rather than adjusted.
    if (m_movie != nullptr && m_natural_height == 0)
        rect.height = uint16_t(kControllerHeight);
    else
        rect.height =
            uint16_t(std::max(0, int(rect.height) + (shown ? kControllerHeight : -kControllerHeight)));
    LayerSetRect(rect, false);
    RedrawIfShown();
}

void ZtPlayer::ControllerDraw(ZtDrawingContext* context)
{
    const ZtRectangle bar = ControllerRect();
    if (bar.width == 0 || bar.height == 0) return;
    const ZtColor face = ZtColorFromBytes(0xD4, 0xD4, 0xD4);
    const ZtColor ink = ZtColorFromBytes(0x20, 0x20, 0x20);
    const ZtColor groove = ZtColorFromBytes(0x80, 0x80, 0x80);
    // The clip and the colours set below are undone by the Restore at the end, so no return may
    // come between the two.
    context->Save();
    context->ClipToRect(bar);
    context->SetForeground(&face);
    context->FillRect(bar, false);
    // The button: a triangle while the movie stands, two bars while it plays.
    context->SetForeground(&ink);
    const int cx = bar.x + kButtonWidth / 2, cy = bar.y + int(bar.height) / 2;
    if (m_movie_playing) {
        context->FillRect(ZtRectangle{int16_t(cx - 4), int16_t(cy - 5), 3, 10}, false);
        context->FillRect(ZtRectangle{int16_t(cx + 1), int16_t(cy - 5), 3, 10}, false);
    } else {
        const ZtPoint triangle[] = {{int16_t(cx - 4), int16_t(cy - 5)},
                                    {int16_t(cx + 5), int16_t(cy)},
                                    {int16_t(cx - 4), int16_t(cy + 5)}};
        context->FillPolygon(triangle, 3);
    }
    // The track and the thumb at the time.
    const Track track = TrackOf(bar);
    context->SetForeground(&groove);
    // The groove is wider than the travel by one thumb, so that the thumb's right edge meets the
    // groove's end when the movie is at its end.
    context->FillRect(
        ZtRectangle{int16_t(track.left), int16_t(cy - 1), uint16_t(track.travel + kThumbWidth), 2}, false);
    const uint32_t duration = GetDuration();
    // The time is held at the duration so that the thumb can't leave the track, and the product is
    // taken in 64 bits. With a travel of 168 and a duration of 60000, a time of 15000 puts the
    // thumb at 42. An unknown duration of 0 leaves it at the left and avoids the division.
    const int at =
        duration == 0 ? 0 : int(int64_t(track.travel) * std::min(GetCurrentTime(), duration) / duration);
    context->SetForeground(&ink);
    context->FillRect(ZtRectangle{int16_t(track.left + at), int16_t(bar.y + 2), uint16_t(kThumbWidth),
                                  uint16_t(std::max(0, int(bar.height) - 4))},
                      false);
    context->Restore();
}

// Returns false when the press misses the bar. The right and bottom edges are outside, so a bar
// from y 224 that is 16 high takes 224 to 239.
bool ZtPlayer::ControllerPress(int32_t x, int32_t y)
{
    if (!ControllerShown()) return false;
    const ZtRectangle bar = ControllerRect();
    if (x < bar.x || y < bar.y || x >= bar.x + int(bar.width) || y >= bar.y + int(bar.height)) return false;
    if (x < bar.x + kButtonWidth) {
        // Passing the playing state as the paused state is what makes this a toggle: a playing
        // movie is paused, a standing one played.
        SetPaused(m_movie_playing);
        RedrawIfShown();
        return true;
    }
    // From here until MouseUp clears the flag, MouseMove sends the pointer to ControllerDragTo.
    m_controller_dragging = true;
    ControllerDragTo(x);
    return true;
}

void ZtPlayer::ControllerDragTo(int32_t x)
{
    const Track track = TrackOf(ControllerRect());
    const uint32_t duration = GetDuration();
    if (duration == 0) return;
    // Half the thumb's width is taken off so that the thumb centres on the pointer. On a bar at x
    // 0 and 200 wide, a press at 108 gives 108 - 20 - 4 = 84, half of the 168 travel, and so 30000
    // in a movie of 60000. Presses beyond either end are held to the track.
    const int offset = std::clamp(int(x) - track.left - kThumbWidth / 2, 0, track.travel);
    const uint32_t time = track.travel == 0 ? 0 : uint32_t(int64_t(duration) * offset / track.travel);
    // A move that lands on the same millisecond neither seeks nor sends a message again.
    if (time == GetCurrentTime()) return;
    SetCurrentTime(time, false);
    RedrawIfShown();
    char text[16];
    std::snprintf(text, sizeof text, "%u", time);
    ZtStringRef value = nullptr;
    // The seek has already happened, so a failure here loses the message and nothing else.
    if (!ZtStringCreateWithCString(text, value)) return;
    MessageWithString(g_nameCurrentTimeChanged, value);
    ZtValueRelease(value);
}

// ---- Clicks.

bool ZtPlayer::MouseDown(uint16_t button)
{
    // While one button is held, a second press is refused, as is any press on a disabled player.
    if ((GetState() & kZtControlStateButtonDown) != 0 || (GetFlags() & kZtObjectFlagDisabled) != 0)
        return false;
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    // MouseUp ignores a release unless this bit is set, so it is set before any message goes out.
    SetState(kZtControlStateButtonDown, true);
    if ((GetFlags() & kZtObjectFlagTraversal) != 0 && (GetState() & kZtControlStateFocused) == 0) {
        ZtStack* stack = GetStack();
        if (stack != nullptr) stack->FocusObject(this);
    }
    if (button != 1) {
        MessageWithString(g_nameMouseDown, ButtonText(button));
        return true;
    }
    switch (CurrentTool()) {
    case kZtToolBrowse: {
        const ZtPoint at = GetLastMousePosition();
        // The result isn't needed: the script gets its mouseDown whether or not the press hit the
        // bar.
        ControllerPress(at.x, at.y);
        MessageWithString(g_nameMouseDown, ButtonText(1));
        return true;
    }
    case kZtToolHelp:
        return true;
    case kZtToolPointer:
    case kToolPlayer:
        PointerToolMouseDown(button, true);
        SetPaused(true);
        return true;
    default:
        // The press isn't taken under other tools, so the bit is withdrawn and the matching
        // MouseUp returns false at once.
        SetState(kZtControlStateButtonDown, false);
        return false;
    }
}

bool ZtPlayer::MouseMove(int32_t x, int32_t y)
{
    if (m_controller_dragging) {
        // The base class doesn't see this move, so the position is recorded here for MouseUp to
        // read. Only x matters to the drag, which therefore goes on when the pointer leaves the
        // bar.
        RecordMousePosition(x, y);
        ControllerDragTo(x);
        return true;
    }
    return ZtControl::MouseMove(x, y);
}

bool ZtPlayer::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtControlStateButtonDown) == 0) return false;
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    // Both the button bit and the drag end before any message is sent, so a script run by the
    // message finds the click finished.
    SetState(kZtControlStateButtonDown, false);
    m_controller_dragging = false;
    const ZtPoint at = GetLastMousePosition();
    // A release reported as outside counts as outside whatever the last position says; it sends
    // mouseRelease in place of mouseUp.
    const bool inside = !released_outside && IsInside(at.x, at.y);
    if (button != 1) {
        MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(button));
        return true;
    }
    switch (CurrentTool()) {
    case kZtToolBrowse:
        MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(1));
        return true;
    case kZtToolHelp:
        SendHelp();
        return true;
    case kZtToolPointer:
    case kToolPlayer:
        return PointerToolMouseUp(button, true, released_outside);
    default:
        return false;
    }
}
