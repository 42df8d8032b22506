// A card in its stack's tile cache: the layer mode each control is given, the card's layers of a
// frame with their render callbacks, and the flushing of a control's tiles when it changes.

#include <algorithm>
#include <cmath>

#include "engine/core/geometry.h"
#include "engine/graphics/render/bitmap_effects.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/graphics/render/region.h"
#include "engine/graphics/render/tile_cache.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"

namespace {

// Turns a card's controls, background and foreground into layers of the stack's tile cache.
// ComputeLayerMode decides from a control's type, flags, ink and effects whether it becomes a
// sprite with its own tiles or joins the shared scenery. UpdateTileCacheLayers passes the layers
// from front to back, comparing each scenery id with the last frame's to flush tiles that came to
// name the wrong layers, and stores the ids the cache hands back. The cache draws through the
// Render callbacks, which map the requested device area back to stack coordinates. Between frames,
// the LayerInvalidate methods use the stored ids and flags to flush what changed.
enum : uint32_t
{
    // The control fills its rectangle.
    kFlagFilled = 0x40,
    // Group flags that let something show through or reach outside a filled group.
    kGroupNotOpaqueFlags = 0xC40020,
    kGroupUnboundedFlags = 0x30000000,
    // Field flags that let something show through or reach outside a filled field.
    kFieldNotOpaqueFlags = 0xC000A0,
    // Effects that draw outside or inside the control's shape.
    kShapeEffects = (1u << kZtBitmapEffectKindDropShadow) | (1u << kZtBitmapEffectKindOuterGlow),
};

// The extra flag of controls whose drawing may be kept between frames.
constexpr uint8_t kExtraFlagCacheable = 0x04;

bool IsFilled(const ZtControl* control, uint32_t not_opaque)
{
    // Both halves must hold: the fill bit is set and none of the caller's excluding bits is.
    uint32_t flags = control->GetFlags();
    return (flags & kFlagFilled) != 0 && (flags & not_opaque) == 0;
}

bool IsOpaque(const ZtControl* control)
{
    const ZtBitmapEffects* effects = control->GetBitmapEffects();
    // A drop shadow or outer glow draws outside the rectangle, so the layer can't count as solid
    // even when the control itself is filled.
    if (effects != nullptr && (effects->mask & kShapeEffects) != 0) return false;
    switch (control->GetType()) {
    case kZtChunkTypeGroup:
        return IsFilled(control, kGroupNotOpaqueFlags);
    case kZtChunkTypeField:
        return IsFilled(control, kFieldNotOpaqueFlags) &&
               (control->GetExtraFlags() & kExtraFlagCacheable) != 0;
    // Other control types count as see-through, so the layers behind them are still drawn.
    default:
        return false;
    }
}

bool IsCacheable(const ZtControl* control)
{
    // Effects and selection rule out caching for every type, so this test comes before the type is
    // looked at.
    if (control->GetBitmapEffects() != nullptr || (control->GetState() & kZtControlStateSelected) != 0)
        return false;
    uint32_t flags = control->GetFlags();
    switch (control->GetType()) {
    case kZtChunkTypeGroup: {
        if ((flags & kGroupNotOpaqueFlags) != 0) return false;
        // An unfilled group can be kept as it is. A filled one passes only if it has its own back
        // colour, since a colour taken from an owner isn't found by this GetColor call, and if
        // nothing reaches outside it.
        if ((flags & kFlagFilled) == 0) return true;
        ZtColor back;
        return control->GetColor(kZtColorSlotBack, back) && (flags & kGroupUnboundedFlags) == 0;
    }
    case kZtChunkTypeField:
        return (flags & kFieldNotOpaqueFlags) == 0 && (control->GetExtraFlags() & kExtraFlagCacheable) != 0;
    default:
        return false;
    }
}

bool IsEmpty(const ZtRectangle& rect)
{
    // One zero side is enough: a rectangle 0 wide and 20 high has no area.
    return rect.width == 0 || rect.height == 0;
}

ZtTileCacheRect DeviceRect(const ZtRectangle& rect, const ZtGAffineTransform& device)
{
    // An empty rectangle covers no cell wherever it lies.
    if (IsEmpty(rect)) return ZtTileCacheRect{0, 0, 0, 0};
    ZtGIntegerRectangle bounds = ZtUtilRectTransformBounds(rect, device);
    return ZtTileCacheRect{bounds.x, bounds.y, int32_t(bounds.width), int32_t(bounds.height)};
}

// The stack-coordinate area a callback renders: `bounds` through the inverse of the device transform,
// rounded outwards and clamped to 16 bits.
ZtRectangle StackArea(const ZtGIntegerRectangle& bounds, const ZtGAffineTransform& device)
{
    // A transform without an inverse gives an empty area, so there is nothing for a callback to
    // draw.
    if (!ZtGAffineTransformIsInvertible(device)) return ZtRectangle{0, 0, 0, 0};
    return ZtUtilRectangleFromRectangle32(
        ZtUtilRectTransformBounds(bounds, ZtGAffineTransformInvert(device)));
}

ZtGAffineTransform DeviceTransformOf(const ZtObject* object)
{
    // An object outside a stack is drawn untransformed, with stack and device coordinates the
    // same.
    ZtStack* stack = object->GetStack();
    return stack != nullptr ? stack->GetDeviceTransform() : ZtGAffineTransformMakeIdentity();
}

// Draws a control into the scenery tiles: device space, the control at full strength in copy mode
// (its own ink and blend level apply inside its drawing).
bool RenderControlScenery(void* data, ZtGContextRef gcontext, const ZtGIntegerRectangle& bounds)
{
    auto* control = static_cast<ZtControl*>(data);
    ZtGAffineTransform device = DeviceTransformOf(control);
    ZtRectangle area = StackArea(bounds, device);
    // Returning true without drawing reports success: a hidden control, or one outside this tile,
    // leaves the tile as it was.
    if (!(control->IsVisible(false) || control->ShowsInvisibles()) ||
        IsEmpty(ZtUtilRectIntersect(control->GetEffectiveRect(), area)))
        return true;
    ZtGContextSave(gcontext);
    ZtGContextConcatCTM(gcontext, device);
    {
        // The inner block ends the context's life, after its Flush, before ZtGContextRestore takes
        // back the state it draws with.
        ZtGraphicsContext context(gcontext);
        context.SetOpacity(255);
        context.SetFunction(kZtInkSrcCopy);
        context.ClipToRect(area);
        control->Draw(&context, area, false, false);
        context.Flush();
    }
    ZtGContextRestore(gcontext);
    return true;
}

// Draws a control into its own sprite: the sprite's space starts at the control's device rectangle.
bool RenderControlSprite(void* data, ZtGContextRef gcontext, const ZtGIntegerRectangle& bounds)
{
    auto* control = static_cast<ZtControl*>(data);
    ZtGAffineTransform device = DeviceTransformOf(control);
    // This must be the same rectangle UpdateTileCacheLayers gives as the sprite's layer rectangle,
    // the whole control and not its part on the card, or the drawing would be shifted within the
    // sprite.
    ZtTileCacheRect origin = DeviceRect(control->GetEffectiveRect(), device);
    // Sprite bounds become device bounds by adding the origin: with the control at device (100,
    // 50), a tile at (256, 0) in the sprite asks for device (356, 50).
    ZtGIntegerRectangle device_bounds{bounds.x + origin.x, bounds.y + origin.y, bounds.width, bounds.height};
    ZtRectangle area = StackArea(device_bounds, device);
    ZtGContextSave(gcontext);
    // The shift is set before the device transform, so points are first mapped to the device and
    // then moved by the origin. In the other order the origin would be scaled as well.
    ZtGContextTranslateCTM(gcontext, -float(origin.x), -float(origin.y));
    ZtGContextConcatCTM(gcontext, device);
    {
        ZtGraphicsContext context(gcontext);
        context.SetOpacity(255);
        context.SetFunction(kZtInkSrcCopy);
        context.ClipToRect(area);
        control->Draw(&context, area, false, true);
        context.Flush();
    }
    ZtGContextRestore(gcontext);
    return true;
}

// The card's foreground sprite covers the card from its origin: the handles of selected controls and
// the card's border.
bool RenderCardForeground(void* data, ZtGContextRef gcontext, const ZtGIntegerRectangle& bounds)
{
    auto* card = static_cast<ZtCard*>(data);
    ZtGAffineTransform device = DeviceTransformOf(card);
    ZtTileCacheRect origin = DeviceRect(card->GetRect(), device);
    ZtGIntegerRectangle device_bounds{bounds.x + origin.x, bounds.y + origin.y, bounds.width, bounds.height};
    ZtGContextSave(gcontext);
    ZtGContextTranslateCTM(gcontext, -float(origin.x), -float(origin.y));
    ZtGContextConcatCTM(gcontext, device);
    {
        ZtGraphicsContext context(gcontext);
        card->RenderForeground(&context, StackArea(device_bounds, device));
        context.Flush();
    }
    ZtGContextRestore(gcontext);
    return true;
}

bool RenderCardBackground(void* data, ZtGContextRef gcontext, const ZtGIntegerRectangle& bounds)
{
    auto* card = static_cast<ZtCard*>(data);
    ZtGAffineTransform device = DeviceTransformOf(card);
    // Scenery tiles can reach past the card's edges, and the fill must stop at the card.
    ZtRectangle area = ZtUtilRectIntersect(StackArea(bounds, device), card->GetRect());
    if (IsEmpty(area)) return true;
    ZtGContextSave(gcontext);
    ZtGContextConcatCTM(gcontext, device);
    {
        ZtGraphicsContext context(gcontext);
        context.ClipToRect(area);
        card->RenderBackground(&context, area);
        context.Flush();
    }
    ZtGContextRestore(gcontext);
    return true;
}

uint32_t LayerOpacity(const ZtControl* control)
{
    // Integer scaling from percent to 0..255: 100 gives 255, and 50 gives 12750 / 100 = 127.
    return uint32_t(control->GetBlendLevel()) * 255 / 100;
}

} // namespace

uint8_t ZtControl::ComputeLayerMode(bool commit)
{
    // The committed kind is reused until the control is marked dirty again, so a change that
    // affects the mode has no effect here without that mark.
    if (!m_layer_dirty) return m_layer_kind;
    // With no layer in the cache, the kind and flags describe nothing, so they are cleared even
    // when the caller doesn't commit.
    if (m_layer_id == 0) {
        m_layer_kind = 0;
        m_layer_flags = 0;
    }
    bool opaque = IsOpaque(this), cacheable = IsCacheable(this);
    bool group = GetType() == kZtChunkTypeGroup;
    uint8_t mode = kZtLayerModeStatic;
    bool sprite = false;
    // m_layer_mode is the mode asked for; m_layer_kind, stored below, is the one the control can
    // really have.
    switch (m_layer_mode) {
    case kZtLayerModeStatic:
        // The copy and source-over inks stay in the scenery. Any other ink makes even a static
        // control a sprite.
        sprite = GetInk() != kZtInkSrcCopy && GetInk() != kZtInkBlendSrcOver;
        mode = sprite ? kZtLayerModeDynamic : kZtLayerModeStatic;
        break;
    case kZtLayerModeDynamic:
        mode = kZtLayerModeDynamic;
        sprite = true;
        break;
    case kZtLayerModeScrolling:
        // Only a cacheable group can scroll as such; anything else asking for it becomes dynamic.
        // Both are sprites.
        mode = group && cacheable ? kZtLayerModeScrolling : kZtLayerModeDynamic;
        sprite = true;
        break;
    default:
        // With no listed mode asked for, a cacheable group that doesn't hide what is behind it
        // becomes a container. It stays in the scenery, as no sprite flag is set.
        mode = group && cacheable && !opaque ? kZtLayerModeContainer : kZtLayerModeStatic;
        break;
    }
    // Without commit the mode is only worked out and returned. The control stays dirty, so the
    // next call computes it again.
    if (commit) {
        uint8_t flags = 0;
        if (sprite) flags |= kZtLayerFlagSprite;
        if (cacheable) flags |= kZtLayerFlagCacheable;
        if (sprite && cacheable && GetType() == kZtChunkTypeImage) flags |= kZtLayerFlagCacheableSprite;
        if (opaque) flags |= kZtLayerFlagOpaque;
        m_layer_kind = mode;
        m_layer_flags = flags;
        m_layer_dirty = false;
    }
    return mode;
}

void ZtControl::LayerInvalidateTiles(ZtRectangle rect)
{
    ZtStack* stack = GetStack();
    if (stack == nullptr || !stack->HasTileCache() || IsEmpty(rect)) return;
    // The topmost control on the card owns the layer this one is drawn into.
    ZtControl* top = this;
    // Each group on the way up clips the area, because a child shows only inside its owners. A
    // change scrolled out of view ends up empty and flushes nothing.
    for (ZtObject* owner = GetOwner(); owner != nullptr && owner->GetType() == kZtChunkTypeGroup;
         owner = owner->GetOwner()) {
        top = static_cast<ZtControl*>(owner);
        rect = ZtUtilRectIntersect(rect, top->GetEffectiveRect());
    }
    // Id 0 means the cache holds no layer for the topmost control, so there are no tiles to flush.
    if (top->m_layer_id == 0 || IsEmpty(rect)) return;
    ZtGAffineTransform device = stack->GetDeviceTransform();
    ZtTileCacheRect area = DeviceRect(rect, device);
    // The flags are those of the last commit, so they match the way the tiles in the cache were
    // drawn.
    if ((top->m_layer_flags & kZtLayerFlagSprite) != 0) {
        ZtTileCacheRect origin = DeviceRect(top->GetEffectiveRect(), device);
        // Sprite tiles are addressed from the control's device corner: a change at device x 130 in
        // a sprite starting at 100 is at 30.
        ZtTileCacheUpdateSpriteRect(
            stack->GetTileCache(), top->m_layer_id,
            ZtTileCacheRect{area.x - origin.x, area.y - origin.y, area.width, area.height});
    } else {
        ZtTileCacheFlushSceneryLayer(stack->GetTileCache(), top->m_layer_id, area);
    }
}

void ZtControl::LayerInvalidateMove(ZtRectangle old_area, bool full)
{
    ZtStack* stack = GetStack();
    if (stack == nullptr || !stack->HasTileCache()) return;
    // A control inside a group has no layer of its own to move. Its old and new places are both
    // flushed in the topmost control's layer.
    if (GetOwner() == nullptr || GetOwner()->GetType() != kZtChunkTypeCard) {
        LayerInvalidateTiles(old_area);
        LayerInvalidateTiles(GetEffectiveRect());
        return;
    }
    if (m_layer_id == 0) return;
    ZtGAffineTransform device = stack->GetDeviceTransform();
    if ((m_layer_flags & kZtLayerFlagSprite) != 0) {
        // Its own tiles move with it; a new size draws them again.
        ZtRectangle now = GetEffectiveRect();
        // The rectangle runs from -32768 to 98304 on each axis, which takes in the whole sprite
        // without working out its size.
        if (full || now.width != old_area.width || now.height != old_area.height)
            ZtTileCacheUpdateSpriteRect(stack->GetTileCache(), m_layer_id,
                                        ZtTileCacheRect{INT16_MIN, INT16_MIN, 65536 * 2, 65536 * 2});
        return;
    }
    // Scenery is drawn into shared tiles, so the place it left and the place it came to both need
    // drawing again.
    ZtTileCacheFlushSceneryMoved(stack->GetTileCache(), m_layer_id, DeviceRect(old_area, device),
                                 DeviceRect(GetEffectiveRect(), device));
}

void ZtCard::LayerAddControl(ZtControl* control)
{
    // The cache isn't touched here. A control that has no layer id yet is picked up as new by the
    // next UpdateTileCacheLayers.
    if (m_stack != nullptr) m_stack->DirtyRect(control->GetEffectiveRect());
}

void ZtCard::LayerRemoveControl(ZtControl* control)
{
    if (m_stack != nullptr) m_stack->DirtyRect(control->GetEffectiveRect());
}

void ZtCard::LayerMoveSelection(ZtRectangle old_rect, ZtRectangle new_rect)
{
    if (m_stack == nullptr) return;
    if (m_stack->HasTileCache() && m_foreground_layer_id != 0) {
        ZtGAffineTransform device = m_stack->GetDeviceTransform();
        // The foreground sprite's space starts at the card's device rectangle.
        ZtTileCacheRect origin = DeviceRect(GetRect(), device);
        // Handles must vanish from the old place and appear in the new one, so both areas are
        // updated.
        for (const ZtRectangle& rect : {old_rect, new_rect}) {
            ZtTileCacheRect area = DeviceRect(rect, device);
            // An empty area comes back as all zeros, and subtracting the origin would turn it into
            // a stray position.
            if (area.width == 0 || area.height == 0) continue;
            ZtTileCacheUpdateSpriteRect(
                m_stack->GetTileCache(), m_foreground_layer_id,
                ZtTileCacheRect{area.x - origin.x, area.y - origin.y, area.width, area.height});
        }
    }
    // The stack is marked dirty in either case, with or without a tile cache.
    m_stack->DirtyRect(old_rect);
    m_stack->DirtyRect(new_rect);
}

void ZtCard::UpdateTileCacheLayers(ZtTileCache* cache)
{
    if (cache == nullptr || m_stack == nullptr) return;
    ZtGAffineTransform device = m_stack->GetDeviceTransform();
    ZtRectangle card = GetRect();
    ZtTileCacheRect card_area = DeviceRect(card, device);
    bool flushed = ZtTileCacheIsFlushed(cache);
    // A flushed cache no longer knows the old ids, so the card's layers start again from 0.
    if (flushed) m_foreground_layer_id = m_background_layer_id = 0;

    // Layers that came and went since the last frame leave tiles whose run names the layers around
    // them: those are flushed where the new layer lies, or everywhere when one went.
    uint32_t front_id = 0;            // the last scenery layer's id in the last frame
    ZtRectangle added = {0, 0, 0, 0}; // the new scenery layers since then
    auto follow = [&](uint32_t old_id, ZtRectangle rect) {
        if (flushed) return;
        if (old_id == 0) {
            // New layers pile up in one union until the next known layer gives the far end of the
            // id range.
            added = IsEmpty(added) ? rect : ZtUtilRectUnion(added, rect);
            return;
        }
        // Only tiles under the new layers are out of date, so the flush is held to their area and
        // to the ids on either side.
        if (front_id != 0 && !IsEmpty(added))
            ZtTileCacheFlushSceneryRange(DeviceRect(added, device), cache, front_id, old_id);
        // Neighbouring layers have consecutive ids from front to back. After id 5, id 6 is in
        // order, while id 8 means 6 and 7 are gone, so tiles in the range 5 to 8 are flushed
        // everywhere. A reorder can bring a smaller id second, hence min and max. Starting at
        // INT32_MIN / 2 keeps x plus width within 32 bits.
        if (front_id != 0 && old_id != front_id + 1)
            ZtTileCacheFlushSceneryRange(ZtTileCacheRect{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX},
                                         cache, std::min(front_id, old_id), std::max(front_id, old_id));
        added = {0, 0, 0, 0};
        front_id = old_id;
    };

    // The foreground: the selection handles and the border, drawn again every frame they show.
    bool has_selection = false;
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr && (control->GetState() & kZtControlStateSelected) != 0)
                has_selection = true;
            ref = ref->GetNext();
        } while (ref != m_refs && !has_selection);
    }
    if (has_selection || ShowsBorder()) {
        if (m_foreground_layer_id != 0)
            ZtTileCacheUpdateSpriteRect(cache, m_foreground_layer_id,
                                        ZtTileCacheRect{0, 0, card_area.width, card_area.height});
        // The foreground is handed over before the controls because layers go in from front to
        // back. It is marked as not opaque, since handles and border leave the rest clear.
        ZtTileCacheLayer layer{m_foreground_layer_id, card_area, 0, card_area, 255, kZtInkBlendSrcOver,
                               RenderCardForeground,  this};
        ZtTileCacheRenderSprite(cache, layer);
        m_foreground_layer_id = layer.id;
    } else if (m_foreground_layer_id != 0) {
        // With nothing to show, the sprite is dropped and its id cleared, so LayerMoveSelection
        // stops updating it.
        ZtTileCacheFlushSprite(cache, m_foreground_layer_id);
        m_foreground_layer_id = 0;
    }

    // The controls from the front to the back.
    if (m_refs != nullptr) {
        // The ring starts with the bottom control, so the one before m_refs is the topmost.
        ZtCardObjectRef* ref = m_refs->GetPrevious();
        for (;;) {
            ZtControl* control = ref->GetObject();
            if (control != nullptr) {
                if (flushed) control->ResetLayerAttrs();
                // The old flags and id must be read before ComputeLayerMode commits, which
                // overwrites the flags.
                bool was_sprite = (control->GetLayerFlags() & kZtLayerFlagSprite) != 0;
                uint32_t old_id = control->GetLayerId();
                control->ComputeLayerMode(true);
                uint8_t flags = control->GetLayerFlags();
                bool sprite = (flags & kZtLayerFlagSprite) != 0;
                // A hidden control keeps this empty area but is still handed to the cache, so its
                // id stays in the sequence and hiding it doesn't look like a removal.
                ZtRectangle area = {0, 0, 0, 0};
                if (control->IsVisible(false) || control->ShowsInvisibles())
                    area = ZtUtilRectIntersect(control->GetEffectiveRect(), card);
                ZtTileCacheRect device_area = DeviceRect(area, device);
                // A sprite's own space starts at the control's whole rectangle; the card clips it.
                ZtTileCacheRect layer_rect =
                    sprite && !IsEmpty(area) ? DeviceRect(control->GetEffectiveRect(), device) : device_area;
                if (old_id != 0 && sprite != was_sprite) {
                    // It changes kind: its old layer goes.
                    if (was_sprite)
                        ZtTileCacheFlushSprite(cache, old_id);
                    else
                        ZtTileCacheFlushSceneryLayer(cache, old_id,
                                                     DeviceRect(control->GetEffectiveRect(), device));
                    // The layer is then entered as new, because an id given to a scenery layer
                    // can't be used for a sprite or the other way round.
                    old_id = 0;
                }
                ZtTileCacheLayer layer{old_id,
                                       layer_rect,
                                       (flags & kZtLayerFlagOpaque) != 0 ? 1u : 0u,
                                       device_area,
                                       LayerOpacity(control),
                                       control->GetInk(),
                                       sprite ? RenderControlSprite : RenderControlScenery,
                                       control};
                if (sprite) {
                    ZtTileCacheRenderSprite(cache, layer);
                } else {
                    // Stale tiles must be flushed before the layer is rendered. Sprites skip this,
                    // as they aren't part of the scenery's runs.
                    follow(old_id, area);
                    ZtTileCacheRenderScenery(cache, layer);
                }
                // The id the cache left in the layer is kept: the next frame compares it, and the
                // LayerInvalidate methods address the tiles by it.
                control->SetLayerId(layer.id);
            }
            // The test comes after the work so that the bottom control is handled too, also when
            // it is the only one.
            if (ref == m_refs) break;
            ref = ref->GetPrevious();
        }
    }

    // The card's background.
    follow(m_background_layer_id, card);
    // The background is marked opaque because RenderBackground fills the whole card with one
    // colour. As the last layer it also closes the id comparison for the controls above it.
    ZtTileCacheLayer background{m_background_layer_id, card_area, 1, card_area, 255, kZtInkBlendSrcOver,
                                RenderCardBackground,  this};
    ZtTileCacheRenderScenery(cache, background);
    m_background_layer_id = background.id;
}
