// Playing a stack's queued visual effects: end images, the sound wait and the clock-paced animation.

#include <algorithm>
#include <cmath>

#include "engine/controls/quicktime.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/region.h"
#include "engine/graphics/render/visual_effects.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/system/system.h"

namespace {

// Plays a queue of effects as a chain of image pairs: A is what the window shows, B the stack's
// content drawn offscreen, and after an effect B becomes the next A. Repaints reach the effect
// renderer through two adapters that unpack the frame state from the untyped data pointer.
// PlayVisualEffect needs a before image, set earlier through SetEffectBeforeImage, and leaves the
// last end image there for the next play. The clock, not a frame count, sets the position within
// an effect, so slow drawing skips steps instead of lengthening it.
bool ZtStackEffectDrawStart(ZtStackSurface* surface, ZtGRegion* region, void* data)
{
    return ZtVisualEffectDrawStart(surface, region, *static_cast<ZtVisualEffectFrameState*>(data));
}

bool ZtStackEffectRenderFrame(ZtStackSurface* surface, ZtGRegion* region, void* data)
{
    return ZtVisualEffectRenderFrame(surface, region, *static_cast<ZtVisualEffectFrameState*>(data));
}

// A wait that dispatches nothing and ends on any event; true when the user interrupted it.
bool ZtStackEffectWait(double seconds)
{
    if (g_screen == nullptr) return false;
    // A frame that is already late asks for a negative time, which becomes a wait of zero.
    bool t_interrupted = g_screen->Wait(std::max(seconds, 0.0), false, true);
    return t_interrupted || g_interruptPending;
}

} // namespace

void ZtStack::SetEffectBeforeImage(ZtGImage* image)
{
    // Retaining before releasing keeps the image alive when the caller passes the one already
    // held.
    if (image != nullptr) ZtGImageRetain(image);
    ZtGImageRelease(m_effect_before_image);
    m_effect_before_image = image;
}

// Takes over the queue: the caller's pointer is cleared at once and the effects are freed on both
// ways out. r_aborted reports that the user cut the play short.
void ZtStack::PlayVisualEffect(ZtVisualEffect*& x_queue, ZtRectangle area, bool& r_aborted)
{
    ZtVisualEffect* t_queue = x_queue;
    x_queue = nullptr;
    r_aborted = false;
    if (GetWindow() == nullptr || m_effect_before_image == nullptr) {
        ZtVisualEffectFreeQueue(t_queue);
        return;
    }
    // The old value is put back at the end, so a nested play does not clear the flag of the outer
    // one.
    bool t_was_playing = m_playing_effect;
    m_playing_effect = true;

    // The effect rectangle: the card's part of the area in view coordinates, then in device pixels.
    ZtRectangle t_card = ZtRectangle{0, 0, m_view_stack_rect.width, m_view_stack_rect.height};
    // The view is taken at origin 0, 0 because the x and y of m_view_rect are the position of the
    // view, not part of its own coordinates.
    ZtRectangle t_view_area =
        ZtUtilRectIntersect(ZtUtilRectTransform(ZtUtilRectIntersect(t_card, area), m_view_transform),
                            ZtRectangle{0, 0, m_view_rect.width, m_view_rect.height});
    ZtRegionRef t_region = nullptr;
    if (ZtRegionCreate(t_region)) ZtRegionSetRect(t_region, t_view_area);
    ZtRectangle D = ZtUtilRectScaleBounds(t_view_area, m_view_device_scale_factor);
    // The right-hand transform applies first: stack to view, then view to device pixels.
    ZtGAffineTransform t_device = ZtGAffineTransformConcat(
        ZtGAffineTransformMakeScale(m_view_device_scale_factor, m_view_device_scale_factor),
        m_view_transform);
    // The same area back in stack coordinates, rounded outward so that it covers the whole of D. A
    // transform without an inverse leaves it empty.
    ZtRectangle S = ZtGAffineTransformIsInvertible(t_device)
                        ? ZtUtilRectTransform(D, ZtGAffineTransformInvert(t_device))
                        : ZtRectangle{0, 0, 0, 0};

    if (t_queue != nullptr && ZtQuickTimeGetState() == kZtQuickTimeUninitialized) ZtQuickTimeInitialize();
    ZtRedrawLockScreen();
    // The loop owns one reference to A throughout, independent of the member, which is replaced
    // before A is released.
    ZtGImageRef A = ZtGImageRetain(m_effect_before_image);
    ZtGImageRef t_last_end = nullptr;
    bool t_last_plain = false;

    for (ZtVisualEffect* t_effect = t_queue; t_effect != nullptr; t_effect = t_effect->next) {
        uint32_t d = ZtVisualEffectDuration(g_effectRate, t_effect->speed, t_effect->kind);
        ZtGImageRef B = nullptr;
        // B stays null for a plain effect, an empty area or a failed context; A then carries over
        // to the next effect.
        if (t_effect->kind != kZtVisualEffectKindPlain && D.width != 0 && D.height != 0) {
            ZtGContextRef t_context = nullptr;
            if (ZtGContextCreate(D.width, D.height, false, t_context)) {
                // The translation is set before the device transform, so it acts last: a stack
                // point that maps to D's top left corner lands on pixel 0, 0 of the offscreen
                // image.
                ZtGContextTranslateCTM(t_context, -float(D.x), -float(D.y));
                ZtGContextConcatCTM(t_context, t_device);
                ZtGRectangle t_s{float(S.x), float(S.y), float(S.width), float(S.height)};
                ZtGContextClipToRect(t_context, t_s);
                auto t_fill = [&](float grey, ZtGBlendMode mode) {
                    // The saved state keeps the blend mode and colour of the fill from reaching
                    // other drawing.
                    ZtGContextSave(t_context);
                    ZtGContextSetBlendMode(t_context, mode);
                    ZtGContextSetFillRGBAColor(t_context, grey, grey, grey, 1);
                    ZtGContextAddRectangle(t_context, t_s);
                    ZtGContextFill(t_context);
                    ZtGContextRestore(t_context);
                };
                switch (t_effect->image) {
                case kZtVisualEffectImageBlack:
                    t_fill(0, kZtGBlendModeSourceOver);
                    break;
                case kZtVisualEffectImageGray:
                    t_fill(0.5f, kZtGBlendModeSourceOver);
                    break;
                case kZtVisualEffectImageWhite:
                    t_fill(1, kZtGBlendModeSourceOver);
                    break;
                case kZtVisualEffectImageInverse:
                    RenderContent(t_context, S);
                    // The content must be drawn first: white by difference turns each channel c
                    // into 1 - c, so 0.2 becomes 0.8.
                    t_fill(1, 22); // difference
                    break;
                default:
                    RenderContent(t_context, S);
                    break;
                }
                ZtGContextCopyImage(t_context, B);
                ZtGContextRelease(t_context);
            }
        }
        ZtVisualEffectFrameState t_state{A, B, t_effect, D, 0, d};
        RepaintWithRenderer(t_region, ZtStackEffectDrawStart, &t_state);

        if (t_effect->sound != nullptr && PlayEffectSound(t_effect->sound)) {
            if (IsEffectSoundPlaying() && g_screen != nullptr)
                g_screen->DelayMessage(this, ZtNAME("checkSound"), 250);
            if (ZtStackEffectWait(g_syncRate / 1000.0)) {
                r_aborted = true;
                // Leaving here skips the hand-over to A below, so B has to be released on the
                // spot.
                ZtGImageRelease(B);
                break;
            }
        }

        // The kind changes only when the preparation succeeds; otherwise the effect goes on as a
        // named one. t_state points to the effect, so the frame renderer sees the new kind.
        if (t_effect->kind == kZtVisualEffectKindNamed &&
            ZtQuickTimeEffectPrepare(0, t_effect->name, t_effect->direction, A, B, D))
            t_effect->kind = kZtVisualEffectKindQuickTime;

        // A pending change of window opacity runs the frame loop even for a plain effect.
        bool t_fade = m_window_blend_level != m_blend_level;
        if (t_effect->kind != kZtVisualEffectKindPlain || t_fade) {
            uint32_t t = 0, t_previous = 0;
            double t_start = 0;
            bool t_started = false;
            for (;;) {
                t_state.t = t;
                RepaintWithRenderer(t_region, ZtStackEffectRenderFrame, &t_state);
                if (g_screen != nullptr) g_screen->Sync(GetWindow());
                if (t_fade) {
                    // Blend levels are percentages: halfway from 100 to 50 the level is 75, and
                    // 255 * 75 / 100 = 191.25 gives opacity 191.
                    double t_level = double(m_window_blend_level) +
                                     (double(m_blend_level) - double(m_window_blend_level)) * t / d;
                    ApplyWindowOpacity(uint8_t(std::clamp(std::trunc(255 * t_level / 100), 0.0, 255.0)));
                }
                // The clock starts after the first frame is out, so the time spent drawing that
                // frame does not shorten the effect.
                if (!t_started) {
                    t_start = ZtSystemGetCurrentTime();
                    t_started = true;
                }
                // Tested after drawing, so the final frame at t = d is shown before the loop ends.
                if (t == d) break;
                // After an interruption the rest of the queue still runs, but each remaining
                // effect shows only its first and last frames.
                if (r_aborted) {
                    t = d;
                    continue;
                }
                double t_now = ZtSystemGetCurrentTime();
                t_previous = t;
                // Elapsed time is rounded up to a millisecond: 16.4 ms gives t = 17, and the wait
                // below covers the remaining 0.6 ms.
                t = uint32_t(std::clamp(std::ceil((t_now - t_start) * 1000), 0.0, double(d)));
                // Time moves on by at least 1 ms per frame, so the loop ends even if the clock
                // stands still.
                if (t == t_previous) t = std::min(t + 1, d);
                if (ZtStackEffectWait(t_start + t / 1000.0 - ZtSystemGetCurrentTime())) {
                    r_aborted = true;
                    t = d;
                }
            }
        }
        if (t_effect->kind == kZtVisualEffectKindQuickTime) ZtQuickTimeEffectEnd();
        // B's reference passes to A, and the old start image goes.
        if (B != nullptr) {
            ZtGImageRelease(A);
            A = B;
        }
        t_last_plain = t_effect->kind == kZtVisualEffectKindPlain;
        t_last_end = B;
    }

    ZtVisualEffectFreeQueue(t_queue);
    ZtRegionDestroy(t_region);
    // The last end image (none after a plain effect) is what the window shows now.
    if (t_last_plain || t_last_end != nullptr) SetEffectBeforeImage(t_last_plain ? nullptr : t_last_end);
    // Comes after SetEffectBeforeImage because t_last_end only borrows the reference held by A;
    // the member has taken its own by now.
    ZtGImageRelease(A);
    ZtRedrawUnlockScreen();
    m_playing_effect = t_was_playing;
    // The window has reached its target opacity, so the next play does not fade again.
    m_window_blend_level = m_blend_level;
    RefreshView();
}
