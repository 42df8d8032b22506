// The stack's view: fullscreen fitting and scale factors, the view transform and visible stack
// rectangle, the pending repaint region and the tile cache of accelerated rendering.

#include <algorithm>
#include <cmath>

#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/graphics/render/region.h"
#include "engine/graphics/render/stack_surface.h"
#include "engine/graphics/render/tile_cache.h"
#include "engine/graphics/render/visual_effects.h"
#include "engine/objects/card.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"

namespace {

// Keeps three coordinate spaces in step: stack units, view units counted from the view's top left
// corner, and device pixels. A requested rectangle goes through ComputeView, which yields the
// stack rectangle, the view rectangle and the transform between them; UpdateView stores these and
// SetViewRect carries the result to the window and the tile cache. Changes gather in a pending
// region until ApplyPendingUpdates brings the tile cache up to date and passes the region to the
// window. RenderToSurface then composites the tiles, or draws the stack directly when there is no
// usable cache.
constexpr uint32_t kZtAcceleratedTileSize = 32;
// In bytes: 32 MiB for a cache made by switching acceleration on, 4 MiB for one made by choosing a
// compositor type.
constexpr uint32_t kZtAcceleratedCacheLimit = 33554432;
constexpr uint32_t kZtCompositorCacheLimit = 4194304;
constexpr int32_t kZtBackgroundExtent = 8192;

// Rounds half away from zero and clamps to 16 bits.
int32_t ZtViewRound(double value, int32_t low, int32_t high)
{
    // Converting NaN or infinity to an integer is undefined, so they become 0.
    if (!std::isfinite(value)) return 0;
    return int32_t(std::clamp<double>(std::round(value), low, high));
}

ZtRectangle ZtViewRectFromFloats(double left, double top, double right, double bottom)
{
    int32_t l = ZtViewRound(left, INT16_MIN, INT16_MAX), t = ZtViewRound(top, INT16_MIN, INT16_MAX);
    int32_t r = ZtViewRound(right, INT16_MIN, INT16_MAX + 65535),
            b = ZtViewRound(bottom, INT16_MIN, INT16_MAX + 65535);
    return ZtRectangle{int16_t(l), int16_t(t), uint16_t(std::clamp(r - l, 0, 65535)),
                       uint16_t(std::clamp(b - t, 0, 65535))};
}

// Exact comparison: the slightest change of a coefficient counts, and NaN is unequal even to
// itself, so UpdateView then repaints.
bool ZtTransformsEqual(const ZtGAffineTransform& a, const ZtGAffineTransform& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool ZtRectsEqual(const ZtRectangle& a, const ZtRectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Fills the requested part with opaque black, as the layer's opaque flag in
// UpdateTileCacheBackground promises.
bool ZtStackTileCacheBackgroundCallback(void* context, ZtGContextRef gcontext,
                                        const ZtGIntegerRectangle& bounds)
{
    (void)context;
    ZtGContextSetFillRGBAColor(gcontext, 0, 0, 0, 1);
    ZtGContextAddRectangle(
        gcontext, ZtGRectangle{float(bounds.x), float(bounds.y), float(bounds.width), float(bounds.height)});
    ZtGContextFill(gcontext);
    return true;
}

} // namespace

// Maps a stack rectangle at the origin into a view at the origin; the x and y of both arguments
// are ignored. A mode outside the range from ExactFit to ShowAll gives the identity.
ZtGAffineTransform ZtStackFullscreenTransform(uint32_t mode, const ZtRectangle& stack,
                                              const ZtRectangle& view)
{
    ZtGAffineTransform t_identity = ZtGAffineTransformMakeIdentity();
    if (mode < kZtStackFullscreenModeExactFit || mode > kZtStackFullscreenModeShowAll) return t_identity;
    // Centred at its own size, in whole units: a stack of 800×600 in a view of 1920×1080 moves by
    // 560, 240. The offset is negative when the stack is larger than the view.
    if (mode == kZtStackFullscreenModeNoScale)
        return ZtGAffineTransformMakeTranslation(float((int32_t(view.width) - int32_t(stack.width)) >> 1),
                                                 float((int32_t(view.height) - int32_t(stack.height)) >> 1));
    // A stack without width or height cannot be fitted: dividing by it would give no transform at all.
    if (stack.width == 0 || stack.height == 0) return t_identity;
    float sx = float(view.width) / float(stack.width), sy = float(view.height) / float(stack.height);
    if (mode == kZtStackFullscreenModeExactFit) return ZtGAffineTransformMakeScale(sx, sy);
    // The larger factor fills the view and crops, the smaller one shows the whole stack. A stack
    // of 400×300 in a view of 800×900 has factors 2 and 3: NoBorder draws 1200×900, the other
    // modes 800×600 with 150 left above and below.
    float s = mode == kZtStackFullscreenModeNoBorder ? std::max(sx, sy) : std::min(sx, sy);
    // Each step applies after the one before: centre the stack on the origin, scale, centre on the view.
    ZtGAffineTransform t =
        ZtGAffineTransformMakeTranslation(-float(stack.width) / 2, -float(stack.height) / 2);
    t = ZtGAffineTransformScale(t, s, s);
    return ZtGAffineTransformTranslate(t, float(view.width) / 2, float(view.height) / 2);
}

// Accepts the powers of two from 16 to 256. A power of two shares no bit with its predecessor,
// while 48 & 47 leaves 32 and is refused.
bool ZtStackIsValidTileSize(uint32_t size)
{
    return size >= 16 && size <= 256 && (size & (size - 1)) == 0;
}

// Overwrites the pointers without releasing anything, so a stack that already holds a tile cache
// or a pending region must go through FinalizeView first.
void ZtStack::InitializeView()
{
    m_view_fullscreen = false;
    m_view_fullscreen_mode = kZtStackFullscreenModeNone;
    m_view_requested_rect = m_view_stack_rect = m_view_rect = m_view_visible_rect = ZtRectangle{0, 0, 0, 0};
    m_view_pending = m_view_window_deferred = false;
    m_view_transform = ZtGAffineTransformMakeIdentity();
    m_view_tile_cache = nullptr;
    m_view_background_layer_id = 0;
    m_view_pending_region = nullptr;
    m_view_stack_scale_factor = m_view_device_scale_factor = 1.0f;
}

// The pointers are cleared as well, since the other methods read null as "no cache" or "no region
// yet".
void ZtStack::FinalizeView()
{
    ZtTileCacheDestroy(m_view_tile_cache);
    m_view_tile_cache = nullptr;
    ZtRegionDestroy(m_view_pending_region);
    m_view_pending_region = nullptr;
    ZtGImageRelease(m_effect_before_image);
    m_effect_before_image = nullptr;
}

// Copies the geometry only. The tile cache and pending region stay with the other stack: each
// stack destroys its own in FinalizeView, and a shared pointer would be destroyed twice.
void ZtStack::CopyView(const ZtStack& other)
{
    m_view_fullscreen = other.m_view_fullscreen;
    m_view_fullscreen_mode = other.m_view_fullscreen_mode;
    m_view_requested_rect = other.m_view_requested_rect;
    m_view_stack_rect = other.m_view_stack_rect;
    m_view_rect = other.m_view_rect;
    m_view_visible_rect = other.m_view_visible_rect;
    m_view_transform = other.m_view_transform;
    m_view_stack_scale_factor = other.m_view_stack_scale_factor;
    m_view_device_scale_factor = other.m_view_device_scale_factor;
}

ZtGAffineTransform ZtStack::GetViewOriginTransform() const
{
    return ZtGAffineTransformMakeTranslation(float(m_view_rect.x), float(m_view_rect.y));
}

// The screen can force fullscreen without the stack's flag being set, so decisions about the view
// go through this method and not the member.
bool ZtStack::IsFullscreen() const
{
    return m_view_fullscreen || (g_screen != nullptr && g_screen->IsFullscreenForced());
}

uint32_t ZtStack::GetCompositorType() const
{
    return m_view_tile_cache != nullptr ? ZtTileCacheGetCompositorType(m_view_tile_cache) : 0;
}

// Without a cache r_size is left untouched.
bool ZtStack::GetCompositorTileSize(uint32_t& r_size) const
{
    if (m_view_tile_cache == nullptr) return false;
    r_size = ZtTileCacheGetTileSize(m_view_tile_cache);
    return true;
}

bool ZtStack::GetCompositorCacheLimit(uint32_t& r_bytes) const
{
    if (m_view_tile_cache == nullptr) return false;
    r_bytes = ZtTileCacheGetCacheLimit(m_view_tile_cache);
    return true;
}

// Works the view out without storing anything, so the results take effect only when UpdateView
// keeps them.
void ZtStack::ComputeView(ZtRectangle requested, ZtRectangle& r_stack_rect, ZtRectangle& r_view_rect,
                          ZtGAffineTransform& r_transform) const
{
    float t_scale = m_view_stack_scale_factor;
    // The requested rectangle times the stack scale: the size the window needs on the screen.
    ZtGRectangle w{float(requested.x) * t_scale, float(requested.y) * t_scale,
                   float(requested.width) * t_scale, float(requested.height) * t_scale};
    uint32_t t_mode = 0;
    // In the fullscreen modes not handled below, the stack keeps its requested rectangle and only
    // the transform fits it to the display.
    ZtGRectangle t_window = w;
    if (IsFullscreen() && g_screen != nullptr) {
        t_mode = m_view_fullscreen_mode;
        ZtRectangle t_inner = ZtUtilFloatRectToRectInterior(w);
        const ZtDisplayInfo* t_display = g_screen->FindDisplayForRect(t_inner);
        ZtRectangle t_full = t_display != nullptr ? g_screen->GetDisplayFullscreenRect(*t_display) : t_inner;
        if (t_mode == kZtStackFullscreenModeNone) {
            // The stack grows to the whole display: 1920×1080 at a stack scale of 2 makes a stack
            // of 960×540.
            t_window =
                ZtGRectangle{float(t_full.x), float(t_full.y), float(t_full.width), float(t_full.height)};
        } else if (t_mode == kZtStackFullscreenModeNoScale) {
            t_window =
                ZtGRectangle{float(t_full.x) + (float(t_full.width) - w.width) / 2,
                             float(t_full.y) + (float(t_full.height) - w.height) / 2, w.width, w.height};
        }
        // Looked up again because the window may have been moved above; the view covers the
        // display the window ended on.
        const ZtDisplayInfo* t_view_display =
            g_screen->FindDisplayForRect(ZtUtilFloatRectToRectInterior(t_window));
        r_view_rect =
            t_view_display != nullptr ? g_screen->GetDisplayFullscreenRect(*t_view_display) : t_full;
    } else {
        r_view_rect = ZtUtilFloatRectToRectInterior(w);
    }
    // Back through the scale, each edge rounded half away from zero.
    double t_inverse = t_scale != 0 ? 1.0 / double(t_scale) : 1.0;
    r_stack_rect = ZtViewRectFromFloats(double(t_window.x) * t_inverse, double(t_window.y) * t_inverse,
                                        double(t_window.x + t_window.width) * t_inverse,
                                        double(t_window.y + t_window.height) * t_inverse);
    // The stack scale applies first, then the fullscreen fit. In an ordinary window the fit is the
    // identity and the scale remains alone.
    r_transform = ZtGAffineTransformConcat(ZtStackFullscreenTransform(t_mode, r_stack_rect, r_view_rect),
                                           ZtGAffineTransformMakeScale(t_scale, t_scale));
}

// Recomputes everything from m_view_requested_rect, so any change of scale, mode or requested
// rectangle can end with this one call.
void ZtStack::UpdateView(bool constrain)
{
    ZtRectangle t_stack_rect, t_view_rect;
    ZtGAffineTransform t_transform;
    ComputeView(m_view_requested_rect, t_stack_rect, t_view_rect, t_transform);
    m_view_stack_rect = t_stack_rect;
    ZtRectangle t_visible = ZtRectangle{0, 0, 0, 0};
    // The visible part is the view mapped back to stack units; it stays empty when the transform
    // has no inverse.
    if (ZtGAffineTransformIsInvertible(t_transform))
        t_visible = ZtUtilRectTransform(ZtRectangle{0, 0, t_view_rect.width, t_view_rect.height},
                                        ZtGAffineTransformInvert(t_transform));
    uint32_t t_mode = IsFullscreen() ? m_view_fullscreen_mode : 0;
    // These two modes hide whatever lies outside the stack. A stack of 400×300 letterboxed in
    // 800×900 maps back to y -75 to 375 and is cut to 0 to 300; RenderViewRect paints the rest
    // black.
    if (t_mode == kZtStackFullscreenModeLetterbox || t_mode == kZtStackFullscreenModeNoScale)
        t_visible =
            ZtUtilRectIntersect(t_visible, ZtRectangle{0, 0, t_stack_rect.width, t_stack_rect.height});
    if (!ZtRectsEqual(t_visible, m_view_visible_rect) || !ZtTransformsEqual(t_transform, m_view_transform)) {
        m_view_visible_rect = t_visible;
        m_view_transform = t_transform;
        RefreshView();
    }
    // SetStackScaleFactor asks for this, because a larger scale can push the window past the edge
    // of its display.
    if (constrain && g_screen != nullptr) {
        const ZtDisplayInfo* t_display = g_screen->FindDisplayForRect(t_view_rect);
        ZtRectangle t_area = t_display != nullptr ? t_display->viewport
                                                  : ZtRectangle{0, 0, uint16_t(g_screen->GetWidth()),
                                                                uint16_t(g_screen->GetHeight())};
        t_view_rect = ZtUtilRectConstrain(t_view_rect, t_area.x, t_area.y, t_area.width, t_area.height);
    }
    SetViewRect(t_view_rect);
}

// The rectangle returned can differ from the one requested: fullscreen may replace it, and scaling
// rounds it.
ZtRectangle ZtStack::ApplyRequestedRect(ZtRectangle rect)
{
    m_view_requested_rect = rect;
    UpdateView(false);
    return m_view_stack_rect;
}

void ZtStack::SetFullscreen(bool fullscreen)
{
    // A change of the effective state makes the window again, which recomputes the view: the window
    // covers its display, or comes back to the stack's rectangle.
    const bool before = IsFullscreen();
    m_view_fullscreen = fullscreen;
    if (IsFullscreen() != before && IsOpen()) RecreateWindow();
}

// The mode is kept even while the stack is in a window, where UpdateView does not apply it.
void ZtStack::SetFullscreenMode(uint32_t mode)
{
    m_view_fullscreen_mode = mode;
    UpdateView(false);
}

void ZtStack::SetStackScaleFactor(float factor)
{
    if (factor == m_view_stack_scale_factor) return;
    m_view_stack_scale_factor = factor;
    UpdateView(true);
}

// Cached tiles hold device pixels of the old scale, so they are dropped first. The viewport
// follows before the new frame is built, because the frame depends on its size.
void ZtStack::SetScaleFactor(float factor)
{
    if (factor == m_view_device_scale_factor) return;
    m_view_device_scale_factor = factor;
    FlushTileCache();
    UpdateTileCacheViewport();
    UpdateTileCacheBackground();
}

void ZtStack::SetViewRect(ZtRectangle rect)
{
    // An unchanged rectangle stops here, which spares a window move and a new viewport.
    if (ZtRectsEqual(rect, m_view_rect)) return;
    // Stored before the window is handled, because a move deferred by a screen lock later reads
    // its target from this member.
    m_view_rect = rect;
    if (GetWindow() != nullptr) {
        ZtRectangle t_window;
        ComputeWindowRect(t_window, rect);
    }
    OnViewRectChanged();
}

// Runs after m_view_rect has changed, whether the stack moved the window or the window itself
// moved.
void ZtStack::OnViewRectChanged()
{
    UpdateTileCacheViewport();
    if (IsFullscreen()) RefreshView();
}

// Takes view coordinates and only records the area; the drawing happens in ApplyPendingUpdates.
// Parts outside the view are cut off, and an empty rest requests no update.
void ZtStack::InvalidateViewRect(ZtRectangle rect)
{
    ZtRectangle t_area = ZtUtilRectIntersect(rect, ZtRectangle{0, 0, m_view_rect.width, m_view_rect.height});
    if (t_area.width == 0 || t_area.height == 0 || rect.width == 0 || rect.height == 0) return;
    // The region is created on first use and kept, emptied, between updates.
    if (m_view_pending_region == nullptr && !ZtRegionCreate(m_view_pending_region)) {
        m_view_pending_region = nullptr;
        return;
    }
    if (!ZtRegionIncludeRect(m_view_pending_region, t_area)) return;
    m_view_pending = true;
    ZtRedrawRequestUpdate();
}

void ZtStack::RefreshView()
{
    InvalidateViewRect(ZtRectangle{0, 0, m_view_rect.width, m_view_rect.height});
}

void ZtStack::SetAcceleratedRendering(bool accelerated)
{
    if (accelerated) {
        // An existing cache is left as it is, including its compositor type and limits.
        if (m_view_tile_cache != nullptr) return;
        if (!ZtTileCacheCreate(kZtAcceleratedTileSize, kZtAcceleratedCacheLimit, m_view_tile_cache)) {
            m_view_tile_cache = nullptr;
            return;
        }
        // A new cache has no viewport of this stack yet and needs one before its first frame.
        UpdateTileCacheViewport();
        ZtTileCacheSetCompositorType(m_view_tile_cache, kZtTileCacheCompositorSoftware);
    } else {
        ZtTileCacheDestroy(m_view_tile_cache);
        m_view_tile_cache = nullptr;
        // The number belonged to the destroyed cache; a later cache must not be handed it as one
        // of its own.
        m_view_background_layer_id = 0;
    }
    RefreshView();
}

// A cache is created only when there is none, so changing the type keeps the tile size and limit
// of an existing one. The None type destroys the cache, which also switches accelerated rendering
// off.
void ZtStack::SetCompositorType(uint32_t type)
{
    if (type != kZtTileCacheCompositorNone) {
        if (m_view_tile_cache == nullptr) {
            if (!ZtTileCacheCreate(kZtAcceleratedTileSize, kZtCompositorCacheLimit, m_view_tile_cache)) {
                m_view_tile_cache = nullptr;
                return;
            }
            UpdateTileCacheViewport();
        }
        ZtTileCacheSetCompositorType(m_view_tile_cache, type);
    } else {
        ZtTileCacheDestroy(m_view_tile_cache);
        m_view_tile_cache = nullptr;
        m_view_background_layer_id = 0;
    }
    RefreshView();
}

void ZtStack::SetCompositorTileSize(uint32_t size)
{
    if (m_view_tile_cache == nullptr) return;
    ZtTileCacheSetTileSize(m_view_tile_cache, size);
    RefreshView();
}

void ZtStack::SetCompositorCacheLimit(uint32_t bytes)
{
    if (m_view_tile_cache == nullptr) return;
    ZtTileCacheSetCacheLimit(m_view_tile_cache, bytes);
    RefreshView();
}

// The viewport is in device pixels and starts at 0, 0. Its size is rounded up so that a partly
// covered pixel counts: a width of 101 at a factor of 1.5 is 151.5 and becomes 152.
void ZtStack::UpdateTileCacheViewport()
{
    if (m_view_tile_cache == nullptr) return;
    ZtRectangle t_viewport = ZtUtilRectTransform(
        ZtRectangle{0, 0, m_view_rect.width, m_view_rect.height},
        ZtGAffineTransformMakeScale(m_view_device_scale_factor, m_view_device_scale_factor));
    ZtTileCacheSetViewport(m_view_tile_cache, t_viewport);
}

// Builds one frame of the tile cache. The order is fixed: flush if needed, begin, card layers,
// background, end.
void ZtStack::UpdateTileCacheBackground()
{
    if (m_view_tile_cache == nullptr) return;
    // The layer numbers of another card's objects mean nothing to the tiles of this one.
    if (!ZtTileCacheIsValid(m_view_tile_cache) || m_current_card != m_view_frame_card)
        ZtTileCacheFlush(m_view_tile_cache);
    // Remembered for the comparison above, so the next frame of the same card keeps its tiles.
    m_view_frame_card = m_current_card;
    ZtTileCacheBeginFrame(m_view_tile_cache);
    // The card's layers from the front to the back; the stack background is last.
    if (m_current_card != nullptr) m_current_card->UpdateTileCacheLayers(m_view_tile_cache);
    ZtTileCacheLayer t_background{};
    t_background.id = m_view_background_layer_id;
    t_background.rect = ZtTileCacheRect{0, 0, kZtBackgroundExtent, kZtBackgroundExtent};
    t_background.opaque = 1;
    t_background.clip = t_background.rect;
    t_background.opacity = 255;
    t_background.ink = 29;
    t_background.callback = ZtStackTileCacheBackgroundCallback;
    t_background.context = this;
    ZtTileCacheRenderScenery(m_view_tile_cache, t_background);
    // The number is read back from the layer and presented again next frame, so the cache can
    // recognise the background.
    m_view_background_layer_id = t_background.id;
    ZtTileCacheEndFrame(m_view_tile_cache);
}

void ZtStack::FlushTileCache()
{
    if (m_view_tile_cache != nullptr) ZtTileCacheFlush(m_view_tile_cache);
}

void ZtStack::DeactivateTileCache()
{
    if (m_view_tile_cache != nullptr) ZtTileCacheDeactivate(m_view_tile_cache);
}

// While the screen is locked, the move is only marked and the view rectangle itself is the answer;
// ApplyPendingUpdates carries the move out later.
void ZtStack::ComputeWindowRect(ZtRectangle& r_rect, ZtRectangle view_rect)
{
    // Window moves wait for the end of a screen lock.
    if (ZtRedrawIsScreenLocked() && GetWindow() != nullptr) {
        m_view_window_deferred = true;
        ZtRedrawRequestUpdate();
        r_rect = view_rect;
        return;
    }
    if (!GetWindowRectForView(r_rect, view_rect)) r_rect = view_rect;
}

// Uses the view rectangle as it is now, so several moves made under one lock end as a single move
// to the last position.
void ZtStack::ApplyDeferredWindowRect()
{
    if (m_view_window_deferred && GetWindow() != nullptr) {
        ZtRectangle t_window;
        GetWindowRectForView(t_window, m_view_rect);
    }
    m_view_window_deferred = false;
}

// The opposite direction to UpdateView: the window has moved or changed size, and the stack takes
// its rectangle from it. When there is no geometry to read, it returns false and changes nothing.
bool ZtStack::SyncRectFromWindow(bool flag)
{
    (void)flag;
    ZtRectangle t_rect;
    if (!ZtModeGetStackWindowGeometry(this, t_rect)) return false;
    // The window's real position wins over a move still waiting.
    m_view_window_deferred = false;
    if (!ZtRectsEqual(t_rect, m_view_rect)) {
        bool t_resized = t_rect.width != m_view_rect.width || t_rect.height != m_view_rect.height;
        m_view_rect = t_rect;
        OnViewRectChanged();
        if (IsFullscreen()) {
            // In fullscreen the requested rectangle stays what it was, and the view is worked out
            // from it again.
            UpdateView(false);
        } else {
            ZtRectangle t_stack = m_view_stack_rect;
            if (ZtGAffineTransformIsInvertible(m_view_transform))
                t_stack = ZtUtilRectTransform(t_rect, ZtGAffineTransformInvert(m_view_transform));
            // A window that only moved keeps the stack's size exactly.
            if (!t_resized) {
                // Mapping back rounds outward and would make the stack grow with each move. At a
                // scale of 1.5, a window 150 wide at x 10 maps to 6.67 to 106.67, so 6 to 107: 101
                // wide instead of 100.
                t_stack.width = m_view_stack_rect.width;
                t_stack.height = m_view_stack_rect.height;
            }
            // The requested rectangle changes too; otherwise the next UpdateView would bring the
            // old window position back.
            m_view_stack_rect = m_view_requested_rect = t_stack;
            m_view_visible_rect = ZtRectangle{0, 0, t_stack.width, t_stack.height};
        }
    }
    // The qualified call goes to the base class even if ZtStack overrides SetRect, so it does not
    // start another change of the view.
    ZtObject::SetRect(m_view_stack_rect);
    return true;
}

void ZtStack::ApplyPendingUpdates()
{
    // The move comes before the painting, and it marks the view as pending so that the moved
    // window is painted even if nothing else changed.
    if (m_view_window_deferred && GetWindow() != nullptr) {
        ApplyDeferredWindowRect();
        m_view_pending = true;
    }
    if (!m_view_pending) return;
    m_view_pending = false;
    if (GetWindow() != nullptr) {
        // The tiles must be current before the window is handed its region, since RenderToSurface
        // composites from them.
        UpdateTileCacheBackground();
        ApplyWindowShape(m_view_pending_region);
    }
    ZtRegionSetEmpty(m_view_pending_region);
}

// Takes a region in stack coordinates and sends it to the window at once, without going through
// the pending region. The transformed copy is owned here and destroyed after use.
void ZtStack::UpdateWindowForStackRegion(ZtGRegion* region)
{
    ZtRegionRef t_view = nullptr;
    if (!ZtRegionTransform(region, GetRootTransform(), t_view)) return;
    ApplyWindowShape(t_view);
    ZtRegionDestroy(t_view);
}

// The rectangle is relative to the scrolled stack. With a scroll of 50, a rectangle at y 0 asks
// Render for content from y 50, and the translation moves that content back up to 0.
void ZtStack::RenderContent(ZtGContext* gcontext, ZtRectangle rect)
{
    if (gcontext == nullptr) return;
    ZtGContextSave(gcontext);
    ZtGContextTranslateCTM(gcontext, 0, -float(m_scroll));
    {
        // The inner block ends the drawing context, and with it its hold on gcontext, before the
        // state saved above is restored.
        ZtGraphicsContext context(gcontext);
        Render(&context, ZtUtilRectOffset(rect, 0, m_scroll));
        context.Flush();
    }
    ZtGContextRestore(gcontext);
}

// The region is in device pixels. When the tile cache is invalid or its compositing fails, the
// same area is drawn directly.
void ZtStack::RenderToSurface(ZtStackSurface* surface, ZtGRegion* region)
{
    if (surface == nullptr || ZtRegionIsEmpty(region)) return;
    if (m_view_tile_cache != nullptr && ZtTileCacheIsValid(m_view_tile_cache) &&
        ZtTileCacheComposite(m_view_tile_cache, surface, region))
        return;
    // Direct drawing: the region's device pixels, the stack through its view.
    ZtRectangle t_device = ZtRegionGetBounds(region);
    ZtGContextRef t_context = nullptr;
    if (!surface->LockGraphics(ZtGIntegerRectangle{t_device.x, t_device.y, t_device.width, t_device.height},
                               t_context))
        return;
    float t_scale = m_view_device_scale_factor > 0 ? m_view_device_scale_factor : 1.0f;
    ZtGContextScaleCTM(t_context, t_scale, t_scale);
    // The context now scales view units to device pixels, so the bounds are divided by the same
    // factor: 200 device pixels at a factor of 2 are 100 view units.
    RenderViewRect(t_context, ZtUtilRectScaleBounds(t_device, 1.0f / t_scale));
    surface->UnlockGraphics(t_context);
}

// Scrolling applies first, in stack units, and then the view transform; the result is in view
// coordinates.
ZtGAffineTransform ZtStack::GetRootTransform() const
{
    return ZtGAffineTransformConcat(m_view_transform, ZtGAffineTransformMakeTranslation(0, -float(m_scroll)));
}

ZtGAffineTransform ZtStack::GetDeviceTransform() const
{
    return ZtGAffineTransformConcat(
        ZtGAffineTransformMakeScale(m_view_device_scale_factor, m_view_device_scale_factor),
        GetRootTransform());
}

// Takes content coordinates and removes the scroll first: with a scroll of 50, y 60 becomes 10. A
// change outside the visible part ends here without requesting an update.
void ZtStack::DirtyRect(ZtRectangle rect)
{
    ZtRectangle t_visible = ZtUtilRectIntersect(ZtUtilRectOffset(rect, 0, -m_scroll), m_view_visible_rect);
    if (t_visible.width == 0 || t_visible.height == 0) return;
    InvalidateViewRect(ZtUtilRectTransform(t_visible, m_view_transform));
}

bool ZtStack::PlayEffectSound(ZtStringRef)
{
    return false;
}

bool ZtStack::IsEffectSoundPlaying()
{
    return false;
}

// Draws the given view area into a context set up in view units. Without an inverse transform
// there is no stack area to draw, so it returns at once.
void ZtStack::RenderViewRect(ZtGContext* gcontext, ZtRectangle view_rect)
{
    if (gcontext == nullptr || !ZtGAffineTransformIsInvertible(m_view_transform)) return;
    // Rounded outward, so the stack area covers the whole view area.
    ZtRectangle r = ZtUtilRectTransform(view_rect, ZtGAffineTransformInvert(m_view_transform));
    ZtGContextSave(gcontext);
    ZtGContextConcatCTM(gcontext, m_view_transform);
    if (!IsFullscreen()) {
        RenderContent(gcontext, r);
        ZtGContextRestore(gcontext);
        return;
    }
    // In fullscreen the view can reach past the visible part of the stack; only this overlap gets
    // content.
    ZtRectangle t_inside = ZtUtilRectIntersect(r, m_view_visible_rect);
    if (!ZtRectsEqual(t_inside, r)) {
        // The bars around the stack.
        ZtGContextSetFillRGBAColor(gcontext, 0, 0, 0, 1);
        ZtGContextAddRectangle(gcontext,
                               ZtGRectangle{float(r.x), float(r.y), float(r.width), float(r.height)});
        ZtGContextFill(gcontext);
    }
    // The clip must follow the black fill, which it would otherwise keep out of the bars. The
    // content is then confined to the visible part.
    ZtGContextClipToRect(gcontext, ZtGRectangle{float(t_inside.x), float(t_inside.y), float(t_inside.width),
                                                float(t_inside.height)});
    if (t_inside.width != 0 && t_inside.height != 0) RenderContent(gcontext, t_inside);
    ZtGContextRestore(gcontext);
}

// Takes content coordinates, scroll included, and cuts them to the view, so the image can be
// smaller than the rectangle asked for. Without a tile cache it returns false and leaves r_image
// alone.
bool ZtStack::SnapshotTileCache(ZtRectangle stack_rect, ZtGImage*& r_image)
{
    if (m_view_tile_cache == nullptr) return false;
    ZtRectangle t_view = ZtUtilRectIntersect(ZtUtilRectTransform(stack_rect, GetRootTransform()),
                                             ZtRectangle{0, 0, m_view_rect.width, m_view_rect.height});
    ZtRectangle t_device = ZtUtilRectTransform(
        t_view, ZtGAffineTransformMakeScale(m_view_device_scale_factor, m_view_device_scale_factor));
    return ZtTileCacheSnapshot(m_view_tile_cache,
                               ZtGIntegerRectangle{t_device.x, t_device.y, t_device.width, t_device.height},
                               r_image);
}
