// Visual effect durations and frame renderers.

#include "engine/graphics/render/visual_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/quicktime.h"
#include "engine/graphics/render/stack_surface.h"

namespace {

// The frame's geometry and drawing: A is the start image, B the end image.
struct ZtFrame
{
    ZtStackSurface* surface;
    // Held by reference, so the state handed to ZtVisualEffectRenderFrame has to outlive the
    // frame.
    const ZtVisualEffectFrameState& state;
    float x, y;
    // ZtVisualEffectRenderFrame builds the frame with d at least 1 and t no greater than d. The
    // renderers rely on both: they divide by d, and the unsigned d - t would wrap round if t were
    // larger.
    uint32_t w, h, t, d;

    // The source rectangle of the image into the destination.
    void Draw(ZtGImageRef image, float dx, float dy, float dw, float dh, float sx, float sy, float sw,
              float sh, float opacity = 1, uint32_t blend = 1) const
    {
        surface->Composite(ZtGRectangle{dx, dy, dw, dh}, image, ZtGRectangle{sx, sy, sw, sh}, opacity, blend);
    }
    void Full(ZtGImageRef image) const { Whole(image, x, y); }
    void Whole(ZtGImageRef image, float dx, float dy) const
    {
        Draw(image, dx, dy, float(w), float(h), 0, 0, float(w), float(h));
    }
    // Fits the entire w by h source into dw by dh, so this is the call that scales; Whole and Part
    // draw at one to one.
    void Squeezed(ZtGImageRef image, float dx, float dy, float dw, float dh) const
    {
        Draw(image, dx, dy, dw, dh, 0, 0, float(w), float(h));
    }
    // Part (sx, sy, sw, sh) of the image at (dx, dy).
    void Part(ZtGImageRef image, float sx, float sy, float sw, float sh, float dx, float dy) const
    {
        Draw(image, dx, dy, sw, sh, sx, sy, sw, sh);
    }
    ZtGImageRef A() const { return state.start; }
    ZtGImageRef B() const { return state.end; }
    double Fraction() const { return d == 0 ? 1.0 : double(t) / double(d); }
};

// Directions the sliding effects fall back on without one of their own.
uint32_t ZtSlidingDirection(uint32_t direction)
{
    switch (direction) {
    case kZtVisualEffectDirectionDown:
    case kZtVisualEffectDirectionLeft:
    case kZtVisualEffectDirectionRight:
    case kZtVisualEffectDirectionUp:
        return direction;
    default:
        return kZtVisualEffectDirectionLeft;
    }
}

uint32_t ZtVerticalDirection(uint32_t direction)
{
    // Center, none and any direction without a vertical meaning all end up as center.
    switch (direction) {
    case kZtVisualEffectDirectionBottom:
    case kZtVisualEffectDirectionTop:
        return direction;
    default:
        return kZtVisualEffectDirectionCenter;
    }
}

// The sliding offset: t × D / d in 16 bits, D the width across and the height up and down.
uint32_t ZtSlide(const ZtFrame& f, uint32_t direction)
{
    uint32_t D =
        direction == kZtVisualEffectDirectionLeft || direction == kZtVisualEffectDirectionRight ? f.w : f.h;
    // The product is taken in 64 bits before the division, so it cannot overflow and loses less
    // than one pixel. With t = 250, d = 1000 and a width of 512 the offset is 128; at t = d it is
    // the full D, as long as D fits in 16 bits.
    return uint16_t(uint64_t(f.t) * D / f.d);
}

// Closing draws B in full and a centred strip of A that narrows over it; any other direction draws
// A in full and a centred strip of B that widens. For a width of 400 at t = 250 of 1000, closing
// gives g = 50 and a strip 300 wide, while opening gives g = 150 and a strip 100 wide.
void ZtVisualEffectBarnDoor(const ZtFrame& f)
{
    if (f.state.effect->direction == kZtVisualEffectDirectionClose) {
        uint32_t g = uint32_t(uint64_t(f.t) * (f.w / 2) / f.d),
                 w = uint32_t(uint64_t(f.w) * (f.d - f.t) / f.d);
        f.Full(f.B());
        f.Part(f.A(), float(g), 0, float(w), float(f.h), f.x + float(g), f.y);
    } else {
        uint32_t g = uint32_t(uint64_t(f.d - f.t) * (f.w / 2) / f.d), w = uint32_t(uint64_t(f.t) * f.w / f.d);
        f.Full(f.A());
        f.Part(f.B(), float(g), 0, float(w), float(f.h), f.x + float(g), f.y);
    }
}

// Columns are 64 pixels wide and each holds cells that repeat every 128 pixels and grow downwards
// from nothing to 128. Odd columns start 64 pixels higher, so halfway through, at q = 64, the B
// cells form a checkerboard, and at q = 128 they meet and cover A.
void ZtVisualEffectCheckerboard(const ZtFrame& f)
{
    f.Full(f.A());
    uint32_t q = uint32_t(uint64_t(128) * f.t / f.d);
    for (uint32_t c = 0; c < f.w; c += 64) {
        int64_t t_first = (c / 64) % 2 == 0 ? 0 : -64;
        for (int64_t r = t_first; r < int64_t(f.h); r += 128)
            f.Part(f.B(), float(c), float(r), 64, float(q), f.x + float(c), f.y + float(r));
    }
}

// A goes down at full opacity first and B is laid over it with opacity t / d, so the order of the
// two draws matters. Both pass 2 as the blend argument in place of the default 1.
void ZtVisualEffectDissolve(const ZtFrame& f)
{
    f.Draw(f.A(), f.x, f.y, float(f.w), float(f.h), 0, 0, float(f.w), float(f.h), 1, 2);
    f.Draw(f.B(), f.x, f.y, float(f.w), float(f.h), 0, 0, float(f.w), float(f.h), float(f.Fraction()), 2);
}

// The window keeps the proportions of the frame: its size follows t_size and its inset follows the
// complement, which holds it centred. Opening a 400 by 300 frame at t = 250 of 1000 shows B in a
// window of 100 by 75 at (150, 112), the fractions being cut off.
void ZtVisualEffectIris(const ZtFrame& f)
{
    double l = f.Fraction(), m = 1 - l;
    bool t_close = f.state.effect->direction == kZtVisualEffectDirectionClose;
    double t_size = t_close ? m : l, t_offset = t_close ? l : m;
    float pw = float(uint32_t(f.w * t_size)), ph = float(uint32_t(f.h * t_size));
    float ox = float(uint32_t(t_offset * (f.w / 2))), oy = float(uint32_t(t_offset * (f.h / 2)));
    f.Full(t_close ? f.B() : f.A());
    f.Part(t_close ? f.A() : f.B(), ox, oy, pw, ph, f.x + ox, f.y + oy);
}

// Both images move by the same offset and stay exactly one frame apart, so B enters at the edge
// opposite to the one A leaves by. Going left with s = 100 and w = 400, A is drawn at x - 100 and
// B at x + 300.
void ZtVisualEffectPush(const ZtFrame& f)
{
    uint32_t t_direction = ZtSlidingDirection(f.state.effect->direction);
    float s = float(ZtSlide(f, t_direction)), w = float(f.w), h = float(f.h);
    switch (t_direction) {
    case kZtVisualEffectDirectionDown:
        f.Whole(f.A(), f.x, f.y + s);
        f.Whole(f.B(), f.x, f.y + s - h);
        break;
    case kZtVisualEffectDirectionRight:
        f.Whole(f.A(), f.x + s, f.y);
        f.Whole(f.B(), f.x + s - w, f.y);
        break;
    case kZtVisualEffectDirectionUp:
        f.Whole(f.A(), f.x, f.y - s);
        f.Whole(f.B(), f.x, f.y - s + h);
        break;
    default:
        f.Whole(f.A(), f.x - s, f.y);
        f.Whole(f.B(), f.x - s + w, f.y);
        break;
    }
}

// A slides away while B stays where it will end up, so only the strip of B that A has uncovered is
// drawn. The strip has the same source and destination offset, which keeps B still from frame to
// frame.
void ZtVisualEffectReveal(const ZtFrame& f)
{
    uint32_t t_direction = ZtSlidingDirection(f.state.effect->direction);
    float s = float(ZtSlide(f, t_direction)), w = float(f.w), h = float(f.h);
    switch (t_direction) {
    case kZtVisualEffectDirectionDown:
        f.Whole(f.A(), f.x, f.y + s);
        f.Part(f.B(), 0, 0, w, s, f.x, f.y);
        break;
    case kZtVisualEffectDirectionRight:
        f.Whole(f.A(), f.x + s, f.y);
        f.Part(f.B(), 0, 0, s, h, f.x, f.y);
        break;
    case kZtVisualEffectDirectionUp:
        f.Whole(f.A(), f.x, f.y - s);
        f.Part(f.B(), 0, h - s, w, s, f.x, f.y + h - s);
        break;
    default:
        f.Whole(f.A(), f.x - s, f.y);
        f.Part(f.B(), w - s, 0, s, h, f.x + w - s, f.y);
        break;
    }
}

// A stays in place and B slides in over it. The offset comes from Fraction instead of ZtSlide, cut
// to whole pixels but not to 16 bits.
void ZtVisualEffectScroll(const ZtFrame& f)
{
    double l = f.Fraction();
    float w = float(f.w), h = float(f.h);
    float hl = float(uint32_t(f.h * l)), wl = float(uint32_t(f.w * l));
    f.Full(f.A());
    switch (ZtSlidingDirection(f.state.effect->direction)) {
    case kZtVisualEffectDirectionDown:
        f.Whole(f.B(), f.x, f.y + hl - h);
        break;
    case kZtVisualEffectDirectionRight:
        f.Whole(f.B(), f.x + wl - w, f.y);
        break;
    case kZtVisualEffectDirectionUp:
        f.Whole(f.B(), f.x, f.y + h - hl);
        break;
    default:
        f.Whole(f.B(), f.x + w - wl, f.y);
        break;
    }
}

// Places a band of height b within h. It needs b <= h, since the subtraction is unsigned; for h =
// 300 and b = 225 the result is 75 at the bottom, 0 at the top and 37 in the center.
uint32_t ZtVerticalOffset(uint32_t direction, uint32_t h, uint32_t b)
{
    switch (ZtVerticalDirection(direction)) {
    case kZtVisualEffectDirectionBottom:
        return h - b;
    case kZtVisualEffectDirectionTop:
        return 0;
    default:
        return (h - b) / 2;
    }
}

// A is squeezed into a band whose height b falls from h to 0, and B is drawn just in the space
// above and below it. With h = 300 at t = 250 of 1000 and a center direction, b = 225 and k = 37,
// so B fills rows 0 to 37 and 262 to 300.
void ZtVisualEffectShrink(const ZtFrame& f)
{
    uint32_t b = uint16_t(f.h - uint64_t(f.h) * f.t / f.d);
    uint32_t k = ZtVerticalOffset(f.state.effect->direction, f.h, b);
    f.Squeezed(f.A(), f.x, f.y + float(k), float(f.w), float(b));
    // A band at the very top or bottom leaves no space on that side, and the empty draw is
    // skipped.
    if (k != 0) f.Part(f.B(), 0, 0, float(f.w), float(k), f.x, f.y);
    if (k + b < f.h) f.Part(f.B(), 0, float(k + b), float(f.w), float(f.h - k - b), f.x, f.y + float(k + b));
}

// The counterpart of shrink: B is squeezed into a band that grows from 0 to h over a full A, so no
// separate strips are needed around it.
void ZtVisualEffectStretch(const ZtFrame& f)
{
    uint32_t b = uint16_t(uint64_t(f.h) * f.t / f.d);
    uint32_t k = ZtVerticalOffset(f.state.effect->direction, f.h, b);
    f.Full(f.A());
    f.Squeezed(f.B(), f.x, f.y + float(k), float(f.w), float(b));
}

// Each slat is 64 pixels high and uncovers B from its top edge down. At half time b = 32, and at
// the end b = 64 makes neighbouring slats meet.
void ZtVisualEffectVenetianBlinds(const ZtFrame& f)
{
    f.Full(f.A());
    uint32_t b = uint16_t(uint64_t(64) * f.t / f.d);
    for (uint32_t l = 0; l <= f.h; l += 64)
        f.Part(f.B(), 0, float(l), float(f.w), float(b), f.x, f.y + float(l));
}

// Neither image moves; a boundary at offset s sweeps across, with B behind it and A ahead. The two
// parts do not overlap and together cover the frame.
void ZtVisualEffectWipe(const ZtFrame& f)
{
    uint32_t t_direction = ZtSlidingDirection(f.state.effect->direction);
    float s = float(ZtSlide(f, t_direction)), w = float(f.w), h = float(f.h);
    switch (t_direction) {
    case kZtVisualEffectDirectionDown:
        f.Part(f.A(), 0, s, w, h - s, f.x, f.y + s);
        f.Part(f.B(), 0, 0, w, s, f.x, f.y);
        break;
    case kZtVisualEffectDirectionRight:
        f.Part(f.A(), s, 0, w - s, h, f.x + s, f.y);
        f.Part(f.B(), 0, 0, s, h, f.x, f.y);
        break;
    case kZtVisualEffectDirectionUp:
        f.Part(f.A(), 0, 0, w, h - s, f.x, f.y);
        f.Part(f.B(), 0, h - s, w, s, f.x, f.y + h - s);
        break;
    default:
        f.Part(f.A(), 0, 0, w - s, h, f.x, f.y);
        f.Part(f.B(), w - s, 0, s, h, f.x + w - s, f.y);
        break;
    }
}

// Out and open grow B from the centre over A; every other direction shrinks A into the centre over
// B. The size stays fractional here, unlike iris, and the image is scaled, not cropped: 400 pixels
// wide at a scale of 0.25 gives W = 100, starting 150 in.
void ZtVisualEffectZoom(const ZtFrame& f)
{
    double e = f.Fraction();
    uint32_t t_direction = f.state.effect->direction;
    bool t_out = t_direction == kZtVisualEffectDirectionOut || t_direction == kZtVisualEffectDirectionOpen;
    double t_scale = t_out ? e : 1 - e;
    float W = float(f.w * t_scale), H = float(f.h * t_scale);
    f.Full(t_out ? f.A() : f.B());
    f.Squeezed(t_out ? f.B() : f.A(), f.x + (float(f.w) - W) / 2, f.y + (float(f.h) - H) / 2, W, H);
}

} // namespace

uint32_t ZtVisualEffectDuration(uint32_t effect_rate, uint32_t speed, uint32_t kind)
{
    // Speeds of 29 and below use a divisor of 1, because the unsigned subtraction would give zero
    // or wrap. A rate of 2000 at speed 32 is divided by 3 and gives 666, or 1332 for a dissolve.
    uint32_t t_divisor = speed > 29 ? speed - 29 : 1;
    uint32_t d = std::max<uint32_t>(effect_rate / t_divisor, 1);
    return kind == kZtVisualEffectKindDissolve ? d * 2 : d;
}

ZtRectangle ZtUtilRectScaleBounds(const ZtRectangle& rect, float factor)
{
    return ZtUtilRectTransform(rect, ZtGAffineTransformMakeScale(factor, factor));
}

bool ZtVisualEffectDrawStart(ZtStackSurface* surface, ZtRegionRef region,
                             const ZtVisualEffectFrameState& state)
{
    (void)region;
    const ZtRectangle& r = state.rect;
    // Drawn at one to one from the image's origin, regardless of the region. The surface has to be
    // non-null, as it is used here without a test.
    surface->Composite(ZtGRectangle{float(r.x), float(r.y), float(r.width), float(r.height)}, state.start,
                       ZtGRectangle{0, 0, float(r.width), float(r.height)}, 1, 1);
    return true;
}

bool ZtVisualEffectRenderFrame(ZtStackSurface* surface, ZtRegionRef region,
                               const ZtVisualEffectFrameState& state)
{
    if (state.effect == nullptr || surface == nullptr) return false;
    // This kind is handed on before the frame is built, so it receives t and d as the caller gave
    // them, without the limits applied below.
    if (state.effect->kind == kZtVisualEffectKindQuickTime)
        return ZtQuickTimeEffectStep(surface, region, state, state.t, state.d);
    // A zero duration becomes 1 and a late t is held at d, so an overdue frame draws the finished
    // effect.
    ZtFrame f{surface,
              state,
              float(state.rect.x),
              float(state.rect.y),
              state.rect.width,
              state.rect.height,
              std::min(state.t, std::max<uint32_t>(state.d, 1)),
              std::max<uint32_t>(state.d, 1)};
    switch (state.effect->kind) {
    case kZtVisualEffectKindBarnDoor:
        ZtVisualEffectBarnDoor(f);
        return true;
    case kZtVisualEffectKindCheckerboard:
        ZtVisualEffectCheckerboard(f);
        return true;
    case kZtVisualEffectKindDissolve:
        ZtVisualEffectDissolve(f);
        return true;
    case kZtVisualEffectKindIris:
        ZtVisualEffectIris(f);
        return true;
    case kZtVisualEffectKindPush:
        ZtVisualEffectPush(f);
        return true;
    case kZtVisualEffectKindReveal:
        ZtVisualEffectReveal(f);
        return true;
    case kZtVisualEffectKindScroll:
        ZtVisualEffectScroll(f);
        return true;
    case kZtVisualEffectKindShrink:
        ZtVisualEffectShrink(f);
        return true;
    case kZtVisualEffectKindStretch:
        ZtVisualEffectStretch(f);
        return true;
    case kZtVisualEffectKindVenetianBlinds:
        ZtVisualEffectVenetianBlinds(f);
        return true;
    case kZtVisualEffectKindWipe:
        ZtVisualEffectWipe(f);
        return true;
    case kZtVisualEffectKindZoom:
        ZtVisualEffectZoom(f);
        return true;
    // Kinds such as plain and named land here, and the caller learns that nothing was drawn.
    default:
        return false;
    }
}
