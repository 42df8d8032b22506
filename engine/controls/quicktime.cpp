// The movie layer's state and version, and its transitions, which the engine draws from the before
// and after images frame by frame.

#include "engine/controls/quicktime.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/controls/movie_layer.h"
#include "engine/controls/player_recording.h"
#include "engine/graphics/render/stack_surface.h"
#include "engine/graphics/render/visual_effects.h"
#include "engine/system/system.h"

// Draws a transition between two images by compositing them anew for each frame, and reports the
// movie layer's state, version and effect names. ZtQuickTimeEffectPrepare turns a name and
// direction into a type, a parameter and a reversal, and keeps them with both images in s_effect.
// ZtQuickTimeEffectStep only reads that record, so a Prepare that returned true has to come first,
// and ZtQuickTimeEffectEnd drops the images. There is one record, so one transition runs at a
// time. Preparing and listing effects both depend on the load state in s_state and on the switches
// below.
bool g_dontUseQt = false;
bool g_dontUseQtEffects = false;
uint16_t g_qtIdleRate = 50;

namespace {

ZtQuickTimeState s_state = kZtQuickTimeUninitialized;

} // namespace

void ZtQuickTimeInitialize()
{
    // A failed load is not tried again: the library and its framework do not appear while running.
    if (s_state == kZtQuickTimeUninitialized)
        s_state = ZtMovieLayerGet() != nullptr ? kZtQuickTimeReady : kZtQuickTimeUnavailable;
}

ZtQuickTimeState ZtQuickTimeGetState()
{
    return s_state;
}

namespace {

// The movie layer's transitions, drawn by the engine's compositor from the before and after images.
struct EffectEntry
{
    const char* name;
    // Four characters and the terminating zero; Code accepts arrays of exactly this size.
    char type[5];
};
// Sorted bytewise by name.
const EffectEntry kEffects[] = {
    {"Cross Fade", "dslv"},
    {"Iris", "smp2"},
    {"Push", "push"},
    {"Wipe", "smpt"},
};

// The running transition: its type, its parameter from the direction and whether it runs reversed
// (its sources swapped and its time running back).
struct RunningEffect
{
    bool active = false;
    uint32_t type = 0;
    uint32_t parameter = 0;
    bool reverse = false;
    // While active is true each holds a reference of its own, which ZtQuickTimeEffectEnd gives
    // back. ZtQuickTimeEffectStep lays a down first and draws b over or beside it.
    ZtGImageRef a = nullptr, b = nullptr;
};
RunningEffect s_effect;

// Packs four characters with the first in the highest byte, so "push" becomes 0x70757368.
// ZtQuickTimeEffectPrepare builds a type from a four-character name in the same order, and the two
// must agree. The uint8_t casts keep a negative char from spreading its sign into the other bytes.
constexpr uint32_t Code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kCrossFade = Code("dslv"), kPush = Code("push"), kWipe = Code("smpt"),
                   kIris = Code("smp2");
// Push: the side the after image comes in from.
constexpr uint32_t kFromTop = 1, kFromRight = 2, kFromBottom = 3, kFromLeft = 4;
// Wipes: 1 across, 2 down, 101 a box from the centre.
constexpr uint32_t kWipeAcross = 1, kWipeDown = 2, kWipeBox = 101;

bool EffectsAvailable()
{
    // The switches are tested first, so with either one set the media setup is not even asked for.
    if (g_dontUseQtEffects || g_dontUseQt || !ZtQuickTimeEnsureForMedia()) return false;
    // Moves the state off uninitialized, so the test below sees either ready or unavailable.
    ZtQuickTimeInitialize();
    return ZtQuickTimeGetState() == kZtQuickTimeReady;
}

// The parameter and reversal a direction gives an effect type; false when the type is not drawn.
bool DirectionParameters(uint32_t type, uint32_t direction, uint32_t& r_parameter, bool& r_reverse)
{
    r_parameter = 0;
    r_reverse = false;
    if (type == kCrossFade) return true;
    if (type == kPush) {
        r_parameter = direction == kZtVisualEffectDirectionLeft     ? kFromRight
                      : direction == kZtVisualEffectDirectionRight  ? kFromLeft
                      : direction == kZtVisualEffectDirectionUp     ? kFromBottom
                      : direction == kZtVisualEffectDirectionBottom ? kFromTop
                                                                    : kFromRight;
        return true;
    }
    if (type == kWipe || type == kIris) {
        switch (direction) {
        case kZtVisualEffectDirectionLeft:
            r_parameter = kWipeAcross;
            // A reversed wipe swaps the images and shrinks the strip, which makes its edge travel
            // left. At width 200 and frame 3 of 10 the start image still covers the left 140
            // pixels and the end image shows in the right 60. An iris is not reversed here, as it
            // stays a growing box.
            r_reverse = type == kWipe;
            break;
        case kZtVisualEffectDirectionUp:
            r_parameter = kWipeDown;
            r_reverse = type == kWipe;
            break;
        case kZtVisualEffectDirectionDown:
            r_parameter = kWipeDown;
            break;
        case kZtVisualEffectDirectionClose:
            r_parameter = kWipeBox;
            // Closing is an opening box run backwards: the start image sits in the box, which
            // shrinks to nothing over the end image.
            r_reverse = true;
            break;
        case kZtVisualEffectDirectionOpen:
            r_parameter = kWipeBox;
            break;
        default:
            r_parameter = type == kIris ? kWipeBox : kWipeAcross;
            break;
        }
        // An iris is a box whatever the direction, so this overrides the across and down
        // parameters chosen above.
        if (type == kIris) r_parameter = kWipeBox;
        return true;
    }
    // Refuses every other code, including one that a four-character name spelled out.
    return false;
}

} // namespace

bool ZtQuickTimeEffectPrepare(uint32_t, ZtStringRef name, uint32_t direction, ZtGImageRef start,
                              ZtGImageRef end, const ZtRectangle&)
{
    if (!EffectsAvailable() || name == nullptr || start == nullptr || end == nullptr) return false;
    uint32_t type = 0;
    for (const EffectEntry& entry : kEffects)
        if (ZtStringIsEqualToCString(name, entry.name, kZtStringOptionCompareExact)) type = Code(entry.type);
    // A name of four characters that is no listed name is the effect's type itself.
    if (type == 0 && ZtStringGetLength(name) == 4) {
        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t c = ZtStringGetCharAtIndex(name, i);
            // A larger character would not fit its byte and would run into the ones already
            // packed.
            if (c > 0xFF) return false;
            type = type << 8 | c;
        }
    }
    RunningEffect effect;
    // Every refusal comes before the call to ZtQuickTimeEffectEnd, so a failed Prepare leaves the
    // running effect and its images as they were.
    if (type == 0 || !DirectionParameters(type, direction, effect.parameter, effect.reverse)) return false;
    // Releases the previous effect's images; overwriting s_effect without this would leak them.
    ZtQuickTimeEffectEnd();
    effect.active = true;
    effect.type = type;
    // With the sources swapped and the time running back, a reversed effect still begins on start
    // and finishes on end.
    effect.a = ZtGImageRetain(effect.reverse ? end : start);
    effect.b = ZtGImageRetain(effect.reverse ? start : end);
    s_effect = effect;
    return true;
}

bool ZtQuickTimeEffectStep(ZtStackSurface* surface, ZtGRegionRef, const ZtVisualEffectFrameState& state,
                           uint32_t t, uint32_t d)
{
    if (!s_effect.active || surface == nullptr || d == 0) return false;
    // Holds a late frame at the last one; it also keeps the unsigned d - step below from wrapping.
    const uint32_t step = std::min(t, d);
    // The frame's share of the transition: run backwards when reversed, never before the first.
    const double e = double(s_effect.reverse ? d - step : std::max<uint32_t>(step, 1)) / double(d);
    const float x = float(state.rect.x), y = float(state.rect.y);
    const float w = float(state.rect.width), h = float(state.rect.height);
    const ZtGRectangle whole{0, 0, w, h};
    ZtGImageRef a = s_effect.a, b = s_effect.b;
    // Copies a piece without scaling, since source and destination share the size sw by sh.
    auto part = [&](ZtGImageRef image, float sx, float sy, float sw, float sh, float dx, float dy) {
        surface->Composite(ZtGRectangle{dx, dy, sw, sh}, image, ZtGRectangle{sx, sy, sw, sh}, 1, 1);
    };
    if (s_effect.type == kCrossFade) {
        surface->Composite(ZtGRectangle{x, y, w, h}, a, whole, 1, 1);
        surface->Composite(ZtGRectangle{x, y, w, h}, b, whole, float(e), 2);
    } else if (s_effect.type == kPush) {
        // The offset is rounded once and used for both images, so they meet without a gap or
        // overlap. With width 200 and e 0.25, a push from the left puts a at x + 50 and b at x -
        // 150, whose right edge is x + 50.
        const float sx = std::round(w * float(e)), sy = std::round(h * float(e));
        switch (s_effect.parameter) {
        case kFromLeft:
            part(a, 0, 0, w, h, x + sx, y);
            part(b, 0, 0, w, h, x + sx - w, y);
            break;
        case kFromTop:
            part(a, 0, 0, w, h, x, y + sy);
            part(b, 0, 0, w, h, x, y + sy - h);
            break;
        case kFromBottom:
            part(a, 0, 0, w, h, x, y - sy);
            part(b, 0, 0, w, h, x, y + h - sy);
            break;
        default:
            part(a, 0, 0, w, h, x - sx, y);
            part(b, 0, 0, w, h, x + w - sx, y);
            break;
        }
    } else {
        part(a, 0, 0, w, h, x, y);
        if (s_effect.parameter == kWipeDown) {
            const float s = std::round(h * float(e));
            part(b, 0, 0, w, s, x, y);
        } else if (s_effect.parameter == kWipeBox) {
            const float bw = std::round(w * float(e)), bh = std::round(h * float(e));
            // The box is centred, and the same offset serves source and destination, so b is
            // uncovered in place and does not move. Width 200 at e 0.25 gives a box 50 wide, 75 in
            // from the left.
            const float bx = std::round((w - bw) / 2), by = std::round((h - bh) / 2);
            part(b, bx, by, bw, bh, x + bx, y + by);
        } else {
            const float s = std::round(w * float(e));
            part(b, 0, 0, s, h, x, y);
        }
    }
    return true;
}

void ZtQuickTimeEffectEnd()
{
    // Makes a second call harmless to the reference counts: the reset below clears active, so the
    // images are released once.
    if (!s_effect.active) return;
    ZtGImageRelease(s_effect.a);
    ZtGImageRelease(s_effect.b);
    s_effect = RunningEffect{};
}

bool ZtQuickTimeGetVersion(ZtStringRef& r_version)
{
    // Asks for the layer directly, so the version does not depend on s_state or on the two
    // switches.
    const ZtMovieLayer* layer = ZtMovieLayerGet();
    return ZtStringCreateWithCString(layer != nullptr ? layer->version_text() : "0.0", r_version);
}

bool ZtQuickTimeEffectList(ZtStringRef& r_list)
{
    r_list = nullptr;
    // No effects is a success with an empty list, not a failure.
    if (!EffectsAvailable()) return ZtStringCopy(kZtEmptyString, r_list);
    std::string names;
    for (const EffectEntry& entry : kEffects)
        names += std::string(names.empty() ? "" : "\n") + entry.name;
    return ZtStringCreateWithCString(names.c_str(), r_list);
}

bool ZtQuickTimeAnswerEffect(ZtStringRef& r_effect)
{
    r_effect = nullptr;
    if (!ZtQuickTimeEnsureForMedia()) return false;
    ZtSystemSetResultText("can't get effect list");
    return false;
}
