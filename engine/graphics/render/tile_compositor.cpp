// Display list playback and the software compositor, which keeps tiles as blocks of pixels and
// combines them into the locked pixels of the window surface with the surface combiners.

#include <algorithm>
#include <cstring>

#include "engine/graphics/layer/raster.h"
#include "engine/graphics/render/stack_surface.h"
#include "engine/graphics/render/surface_combiners.h"
#include "engine/graphics/render/tile_cache.h"

namespace {

// One style word, six 32-bit values of two words each and the closing zero make 1 + 12 + 1 = 14,
// so this must change together with ZtTileCachePushSpriteHeader and the backward reads in
// ZtTileCachePlayDisplayList.
constexpr uint32_t kZtSpriteHeaderWords = 14;

// Region iteration callback that grows the bounds in context to take in each rectangle. Bounds
// with left >= right count as still empty and are replaced by the first rectangle, so the all-zero
// start value does not itself enter the union.
bool ZtRegionBounds(void* context, const ZtGIntegerRectangle& rectangle)
{
    ZtGIntegerBounds& t_bounds = *static_cast<ZtGIntegerBounds*>(context);
    ZtGIntegerBounds t_rect{rectangle.x, rectangle.y, rectangle.x + int32_t(rectangle.width),
                            rectangle.y + int32_t(rectangle.height)};
    t_bounds = t_bounds.left >= t_bounds.right ? t_rect : ZtGIntegerBoundsUnion(t_bounds, t_rect);
    return true;
}

// State behind the compositor callbacks. Pixels are written inside locked, and clip stays a part
// of it. The blocks table, the two bit arrays and color_row are owned here and freed by the
// destroy callback.
struct ZtSoftwareCompositor
{
    ZtTileCache* cache;
    uint32_t tile_size;
    ZtGIntegerRectangle locked;
    ZtGRaster raster;
    ZtGIntegerRectangle clip;
    ZtSurfaceCombiner combiner;
    uint8_t opacity;
    // One tile-wide row filled with color, made on first use in a frame and reused as the source
    // for solid tiles.
    uint32_t* color_row;
    uint32_t color;
    uint32_t** blocks;
    uint8_t* block_used;
    uint8_t* block_opaque; // every pixel of the tile has alpha 255
    // block_free is the handle (place plus 1) of the first free place, 0 when there is none.
    // block_count is the number of places ever handed out and does not drop when a tile is
    // destroyed.
    uint32_t block_count, block_capacity, block_free;
};

// The right and bottom edges are computed in 64 bits, so a position near the int32 limit plus a
// width cannot wrap. Spans 10..30 and 25..35 give x 25 and width 5; rectangles that merely touch
// or lie apart give width and height 0, which callers test for.
ZtGIntegerRectangle ZtIntersect(const ZtGIntegerRectangle& a, const ZtGIntegerRectangle& b)
{
    int64_t l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    int64_t r = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int64_t bo = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    if (r <= l || bo <= t) return ZtGIntegerRectangle{int32_t(l), int32_t(t), 0, 0};
    return ZtGIntegerRectangle{int32_t(l), int32_t(t), uint32_t(r - l), uint32_t(bo - t)};
}

// Tile handles are 32 bits wide: the blocks sit in the compositor's table and a handle is the block's
// place in it plus 1. Free places are chained through their entries.
bool ZtSoftwareCompositorStoreBlock(ZtSoftwareCompositor* self, uint32_t* block, uint32_t& r_handle)
{
    uint32_t t_place;
    if (self->block_free != 0) {
        t_place = self->block_free - 1;
        // A free place holds the handle of the next free one instead of a pointer, so the head of
        // the chain moves on before the entry is overwritten below.
        self->block_free = uint32_t(reinterpret_cast<uintptr_t>(self->blocks[t_place]));
    } else {
        if (self->block_count == self->block_capacity) {
            uint32_t t_capacity = self->block_capacity == 0 ? 64 : self->block_capacity * 2;
            uint32_t t_old = self->block_capacity;
            if (!ZtMemoryResizeArray(t_capacity, self->blocks, t_old)) return false;
            self->block_capacity = t_capacity;
        }
        t_place = self->block_count++;
    }
    self->blocks[t_place] = block;
    // The bit array must already reach this place; ZtSoftwareCompositorCreateTile grows it before
    // calling here.
    self->block_used[t_place / 8] |= uint8_t(1u << (t_place % 8));
    r_handle = t_place + 1;
    return true;
}

// Handle 0 and handles past the table give null, which the tile compositing below treats as
// nothing to draw.
uint32_t* ZtSoftwareCompositorBlock(ZtSoftwareCompositor* self, uint32_t handle)
{
    return handle != 0 && handle <= self->block_count ? self->blocks[handle - 1] : nullptr;
}

void ZtSoftwareCompositorDestroy(void* context)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    // Only places with their in-use bit set hold an allocated block. The others hold a link of the
    // free chain, which must not be passed to the deallocator.
    for (uint32_t i = 0; i < t_self->block_count; i++)
        if (t_self->block_used[i / 8] & (1u << (i % 8))) ZtMemoryDeallocate(t_self->blocks[i]);
    ZtMemoryDeleteArray(t_self->blocks);
    ZtMemoryDeleteArray(t_self->block_used);
    ZtMemoryDeleteArray(t_self->block_opaque);
    ZtMemoryDeleteArray(t_self->color_row);
    ZtMemoryDelete(t_self);
}

// Copies the pixels into a tightly packed block of its own, notes whether the whole tile is opaque
// and returns the handle. The caller's buffer is not kept, and on failure the new block is freed.
bool ZtSoftwareCompositorCreateTile(void* context, uint32_t tile_size, const void* pixels, uint32_t stride,
                                    uint32_t& r_handle)
{
    // This test and the doubling match those in ZtSoftwareCompositorStoreBlock, so bits and table
    // grow on the same call: the first tile brings 64 places and 8 bytes of bits, the 65th without
    // a free place brings 128 and 16.
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    // The in-use bits grow with the table.
    if (t_self->block_count == t_self->block_capacity && t_self->block_free == 0) {
        uint32_t t_old = (t_self->block_capacity + 7) / 8;
        uint32_t t_bytes = ((t_self->block_capacity == 0 ? 64 : t_self->block_capacity * 2) + 7) / 8;
        uint32_t t_old_opaque = t_old;
        if (!ZtMemoryResizeArray(t_bytes, t_self->block_used, t_old) ||
            !ZtMemoryResizeArray(t_bytes, t_self->block_opaque, t_old_opaque))
            return false;
    }
    uint32_t* t_block = nullptr;
    if (!ZtMemoryAllocateTyped(size_t(tile_size) * tile_size * 4, t_block)) return false;
    // ANDing all pixels keeps a top byte of 0xFF only if each pixel has alpha 255. For example
    // 0xFF102030 and 0x80FFFFFF leave 0x80102030, which is below 0xFF000000, so the tile is not
    // opaque.
    uint32_t t_and = 0xFFFFFFFF;
    for (uint32_t row = 0; row < tile_size; row++) {
        uint32_t* t_row = t_block + size_t(row) * tile_size;
        // Rows are copied one by one because the source stride may be wider than the tile, while
        // the block has no gaps.
        std::memcpy(t_row, static_cast<const uint8_t*>(pixels) + size_t(row) * stride, tile_size * 4);
        for (uint32_t x = 0; x < tile_size; x++)
            t_and &= t_row[x];
    }
    if (!ZtSoftwareCompositorStoreBlock(t_self, t_block, r_handle)) {
        ZtMemoryDeallocate(t_block);
        return false;
    }
    uint32_t t_place = r_handle - 1;
    // The bit is written in both cases, because a reused place may still carry the opaque bit of
    // the tile that was there before.
    if (t_and >= 0xFF000000)
        t_self->block_opaque[t_place / 8] |= uint8_t(1u << (t_place % 8));
    else
        t_self->block_opaque[t_place / 8] &= uint8_t(~(1u << (t_place % 8)));
    return true;
}

// Frees the block and puts its place at the head of the free chain. Destroying handle 5 and then 2
// leaves entry 1 holding 5 and block_free at 2, so the next tile gets handle 2 and the one after
// it handle 5.
void ZtSoftwareCompositorDestroyTile(void* context, uint32_t handle)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    if (handle == 0 || handle > t_self->block_count) return;
    uint32_t t_place = handle - 1;
    // A handle whose place is already free is ignored; otherwise the link stored there would be
    // freed as a block and the place chained twice.
    if (!(t_self->block_used[t_place / 8] & (1u << (t_place % 8)))) return;
    ZtMemoryDeallocate(t_self->blocks[t_place]);
    t_self->block_used[t_place / 8] &= uint8_t(~(1u << (t_place % 8)));
    t_self->blocks[t_place] = reinterpret_cast<uint32_t*>(uintptr_t(t_self->block_free));
    t_self->block_free = handle;
}

// Locks the bounding box of the region, so gaps between its rectangles are drawn as well. The area
// the surface reports as locked becomes the limit for all later writes of the frame.
bool ZtSoftwareCompositorBeginFrame(void* context, ZtStackSurface* surface, ZtGRegionRef region)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    ZtGIntegerBounds t_bounds{0, 0, 0, 0};
    ZtGRegionIterate(region, ZtRegionBounds, &t_bounds);
    ZtGIntegerRectangle t_area{t_bounds.left, t_bounds.top, uint32_t(t_bounds.right - t_bounds.left),
                               uint32_t(t_bounds.bottom - t_bounds.top)};
    ZtGRaster t_raster{};
    ZtGIntegerRectangle t_locked{};
    if (surface == nullptr || !surface->LockPixels(t_area, t_raster, t_locked)) return false;
    t_self->raster = t_raster;
    // The row was sized for the tile size of the earlier frame, so it is dropped before the
    // current size is fetched and made again when a solid tile needs it.
    ZtMemoryDeleteArray(t_self->color_row);
    t_self->color_row = nullptr;
    t_self->tile_size = ZtTileCacheGetTileSize(t_self->cache);
    t_self->locked = t_locked;
    // Clip, opacity and combiner start out as ZtSoftwareCompositorEndLayer leaves them, so tiles
    // outside a sprite layer draw the same before and after one.
    t_self->clip = t_locked;
    t_self->opacity = 255;
    t_self->combiner = ZtSurfaceCombiners[kZtSurfaceCombinerInkCount + 3];
    return true;
}

void ZtSoftwareCompositorEndFrame(void* context, ZtStackSurface* surface)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    if (surface != nullptr) surface->UnlockPixels(t_self->locked, t_self->raster);
}

bool ZtSoftwareCompositorBeginLayer(void* context, const ZtRectangle& clip, uint32_t ink, uint32_t opacity)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    // Intersecting with the locked area keeps a sprite's clip from reaching pixels that are not
    // locked; the destination address relies on this.
    t_self->clip = ZtIntersect(t_self->locked, ZtGIntegerRectangle{clip.x, clip.y, clip.width, clip.height});
    t_self->opacity = uint8_t(std::min<uint32_t>(opacity, 255));
    // Ink numbers past the end of the table are drawn with its last ink instead of reading beyond
    // it.
    t_self->combiner = ZtSurfaceCombiners[kZtSurfaceCombinerInkCount +
                                          std::min<uint32_t>(ink, kZtSurfaceCombinerInkCount - 1)];
    return true;
}

bool ZtSoftwareCompositorEndLayer(void* context)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    t_self->clip = t_self->locked;
    t_self->opacity = 255;
    t_self->combiner = ZtSurfaceCombiners[kZtSurfaceCombinerInkCount + 3];
    return true;
}

// Address of the top left pixel of r, which must lie inside the locked area, since a negative
// difference would wrap in size_t. With the lock at (100, 50), a stride of 400 and r at (104, 52),
// the offset is 2 * 400 + 4 * 4 = 816 bytes.
uint32_t* ZtSoftwareCompositorDestination(ZtSoftwareCompositor* self, const ZtGIntegerRectangle& r)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(self->raster.pixels) +
                                       size_t(r.y - self->locked.y) * self->raster.stride +
                                       size_t(r.x - self->locked.x) * 4);
}

bool ZtSoftwareCompositorCompositeTile(void* context, int32_t x, int32_t y, uint32_t handle)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    uint32_t T = t_self->tile_size;
    ZtGIntegerRectangle r = ZtIntersect(ZtGIntegerRectangle{x, y, T, T}, t_self->clip);
    const uint32_t* t_tile = ZtSoftwareCompositorBlock(t_self, handle);
    // A tile wholly outside the clip is a success, since false would stop playback of the rest of
    // the list.
    if (r.width == 0 || r.height == 0 || t_tile == nullptr) return true;
    uint32_t* t_destination = ZtSoftwareCompositorDestination(t_self, r);
    // Skips the part of the tile cut off by the clip: a tile at x = -10 clipped at 0 is read from
    // its column 10.
    const uint32_t* t_source = t_tile + size_t(r.y - y) * T + size_t(r.x - x);
    uint32_t t_place = handle - 1;
    // An opaque tile at full strength in source over is its own pixels.
    if (t_self->combiner == ZtSurfaceCombineSourceOver && t_self->opacity == 255 &&
        (t_self->block_opaque[t_place / 8] & (1u << (t_place % 8))) != 0) {
        for (uint32_t row = 0; row < r.height; row++)
            std::memcpy(reinterpret_cast<uint8_t*>(t_destination) + size_t(row) * t_self->raster.stride,
                        t_source + size_t(row) * T, size_t(r.width) * 4);
        return true;
    }
    t_self->combiner(t_destination, int32_t(t_self->raster.stride), t_source, T * 4, r.width, r.height,
                     t_self->opacity);
    return true;
}

bool ZtSoftwareCompositorCompositeColor(void* context, int32_t x, int32_t y, uint32_t color)
{
    ZtSoftwareCompositor* t_self = static_cast<ZtSoftwareCompositor*>(context);
    uint32_t T = t_self->tile_size;
    if (t_self->color_row == nullptr) {
        if (!ZtMemoryNewArray(T, t_self->color_row)) return false;
        // Any value other than color will do here: it makes the test below fail to match, so the
        // fresh row gets filled.
        t_self->color = ~color;
    }
    if (t_self->color != color) {
        std::fill(t_self->color_row, t_self->color_row + T, color);
        t_self->color = color;
    }
    ZtGIntegerRectangle r = ZtIntersect(ZtGIntegerRectangle{x, y, T, T}, t_self->clip);
    if (r.height == 0 || r.width == 0) return true;
    uint32_t* t_destination = ZtSoftwareCompositorDestination(t_self, r);
    // The source is a single row, so the combiner is called with height 1 for each destination
    // row. Runs of tiles with the same colour reuse the row without filling it again.
    for (uint32_t row = 0; row < r.height; row++)
        t_self->combiner(reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t_destination) +
                                                     size_t(row) * t_self->raster.stride),
                         int32_t(t_self->raster.stride), t_self->color_row, T * 4, r.width, 1,
                         t_self->opacity);
    return true;
}

} // namespace

// Fills the callback table with the software functions; the new state belongs to the table's
// context and is released through destroy. Flush, the update pair and the snapshot pair stay null,
// so ZtTileCacheSnapshot returns false with this compositor.
bool ZtSoftwareCompositorCreate(ZtTileCache* cache, ZtTileCacheCompositor& r_compositor)
{
    ZtSoftwareCompositor* t_self;
    if (!ZtMemoryNew(t_self)) return false;
    t_self->cache = cache;
    t_self->tile_size = ZtTileCacheGetTileSize(cache);
    r_compositor = ZtTileCacheCompositor{};
    r_compositor.context = t_self;
    r_compositor.destroy = ZtSoftwareCompositorDestroy;
    r_compositor.create_tile = ZtSoftwareCompositorCreateTile;
    r_compositor.destroy_tile = ZtSoftwareCompositorDestroyTile;
    r_compositor.begin_frame = ZtSoftwareCompositorBeginFrame;
    r_compositor.end_frame = ZtSoftwareCompositorEndFrame;
    r_compositor.begin_layer = ZtSoftwareCompositorBeginLayer;
    r_compositor.end_layer = ZtSoftwareCompositorEndLayer;
    r_compositor.composite_tile = ZtSoftwareCompositorCompositeTile;
    r_compositor.composite_color = ZtSoftwareCompositorCompositeColor;
    return true;
}

// Narrows a 32-bit rectangle to 16-bit fields by saturating instead of wrapping: a coordinate of
// 40000 becomes 32767 and -40000 becomes -32768, a size of -5 becomes 0 and 70000 becomes 65535.
ZtRectangle ZtTileCacheClipToRectangle(const ZtTileCacheRect& rect)
{
    auto t_coordinate = [](int32_t v) { return int16_t(v > 32766 ? 32767 : v < -32767 ? -32768 : v); };
    auto t_size = [](int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 65535)); };
    return ZtRectangle{t_coordinate(rect.x), t_coordinate(rect.y), t_size(rect.width), t_size(rect.height)};
}

// Appends the header in the reverse of the order playback needs, because the list is read from its
// end. The chain stops at the first append that fails, which leaves a partial header behind and
// returns false.
bool ZtTileCachePushSpriteHeader(ZtTileCache* cache, uint32_t ink, uint32_t opacity,
                                 const ZtTileCacheRect& clip, int32_t origin_x, int32_t origin_y)
{
    // High word first, so the backward reader meets the low word first. -3 is stored as 0xFFFF,
    // 0xFFFD and comes back as -3.
    auto t_pair = [&](int32_t v) {
        return ZtTileCacheAppendDisplayList(cache, uint16_t(uint32_t(v) >> 16)) &&
               ZtTileCacheAppendDisplayList(cache, uint16_t(uint32_t(v) & 0xFFFF));
    };
    // Ink takes the low byte and opacity the high byte: ink 3 with opacity 128 gives 0x8003.
    return ZtTileCacheAppendDisplayList(cache, uint16_t((ink & 0xFF) | ((opacity & 0xFF) << 8))) &&
           t_pair(clip.height) && t_pair(clip.width) && t_pair(clip.y) && t_pair(clip.x) &&
           t_pair(origin_y) && t_pair(origin_x) && ZtTileCacheAppendDisplayList(cache, 0);
}

// Walks the list from its last word to its first, which is back to front. A nonzero word is an
// index into the tiles; a zero word opens or closes a sprite layer. In list order a sprite is
// therefore a zero, its tiles and then its header. The first callback that returns false ends the
// walk.
bool ZtTileCachePlayDisplayList(ZtTileCache* cache)
{
    const ZtTileCacheCompositor& c = cache->compositor;
    int32_t t_origin_x = cache->viewport.x, t_origin_y = cache->viewport.y;
    bool t_layer_open = false;
    bool t_ok = true;
    uint32_t T = cache->tile_size;
    const uint16_t* t_list = cache->display_list;
    // Orders tiles by row and then column: row 1, column 0 gives 256, which comes after row 0,
    // column 255.
    auto t_place = [&](uint16_t word) {
        const ZtTileCacheTile& t_tile = cache->tiles[word];
        return (uint32_t(t_tile.row) << 8) | t_tile.column;
    };
    for (uint32_t i = cache->display_list_length; t_ok && i-- > 0;) {
        uint16_t t_word = t_list[i];
        if (t_word != 0) {
            // Tiles whose grid places rise along the list are distinct squares of one layer, so none
            // covers another and their order is free: they go first to last, which writes the window's
            // rows forwards. Between such stretches the list's back-to-front order holds.
            uint32_t t_first = i;
            // The zero test keeps a stretch from crossing a layer boundary. The strict comparison
            // ends it at an equal place, so two tiles stacked on one cell keep their order: places
            // 1, 2, 2 are drawn as the last one, then the first two.
            while (t_first > 0 && t_list[t_first - 1] != 0 &&
                   t_place(t_list[t_first - 1]) < t_place(t_list[t_first]))
                t_first--;
            for (uint32_t k = t_first; t_ok && k <= i; k++) {
                const ZtTileCacheTile& t_tile = cache->tiles[t_list[k]];
                int32_t x = t_origin_x + int32_t(T * t_tile.column), y = t_origin_y + int32_t(T * t_tile.row);
                if (!t_tile.solid) {
                    if (c.composite_tile != nullptr) t_ok = c.composite_tile(c.context, x, y, t_tile.content);
                } else if (t_tile.alpha_class != 0) {
                    if (c.composite_color != nullptr)
                        t_ok = c.composite_color(c.context, x, y, t_tile.content);
                }
            }
            // The loop's own decrement then moves on to the word before the stretch.
            i = t_first;
            continue;
        }
        // What a zero means depends on this flag alone: with a layer open it closes the layer,
        // otherwise it is the last word of a header. Zeros inside a header are not mistaken for
        // either, because the header is consumed as a whole.
        if (t_layer_open) {
            if (c.end_layer != nullptr) t_ok = c.end_layer(c.context);
            t_origin_x = t_origin_y = 0;
            t_layer_open = false;
            continue;
        }
        // The header ends at this word: walk it backwards.
        if (i + 1 < kZtSpriteHeaderWords) return false;
        uint32_t j = i;
        auto t_pair = [&]() {
            uint32_t t_low = t_list[--j];
            uint32_t t_high = t_list[--j];
            return int32_t((t_high << 16) | t_low);
        };
        // These reads mirror the push order from its end, and each moves j back by two words, so
        // they must stay separate and in this sequence.
        int32_t t_x = t_pair(), t_y = t_pair();
        ZtTileCacheRect t_clip;
        t_clip.x = t_pair();
        t_clip.y = t_pair();
        t_clip.width = t_pair();
        t_clip.height = t_pair();
        uint16_t t_style = t_list[--j];
        // i now stands on the style word, and the loop goes on with the sprite's tiles before it.
        i = j;
        if (c.begin_layer != nullptr)
            t_ok = c.begin_layer(c.context, ZtTileCacheClipToRectangle(t_clip), t_style & 0xFF, t_style >> 8);
        t_origin_x = t_x;
        t_origin_y = t_y;
        t_layer_open = true;
    }
    return t_ok;
}

// Playback needs the frame to be open, since begin_frame supplies the surface the tiles are drawn
// to; if it fails, nothing is played.
bool ZtTileCacheComposite(ZtTileCache* cache, ZtStackSurface* surface, ZtGRegionRef region)
{
    const ZtTileCacheCompositor& c = cache->compositor;
    if (c.begin_frame != nullptr && !c.begin_frame(c.context, surface, region)) return false;
    if (!ZtTileCachePlayDisplayList(cache)) return false;
    if (c.end_frame != nullptr) c.end_frame(c.context, surface);
    return true;
}

// Plays the same display list into a fresh buffer instead of a surface. Unlike the other
// callbacks, a missing snapshot callback here counts as failure, as nothing would fill the buffer.
bool ZtTileCacheSnapshot(ZtTileCache* cache, const ZtGIntegerRectangle& area, ZtGImageRef& r_image)
{
    const ZtTileCacheCompositor& c = cache->compositor;
    if (c.begin_snapshot == nullptr || c.end_snapshot == nullptr) return false;
    void* t_pixels = nullptr;
    if (!ZtMemoryAllocate(size_t(area.width) * area.height * 4, t_pixels)) return false;
    ZtGRaster t_raster{kZtGRasterFormatPremultiplied, area.width, area.height, area.width * 4, t_pixels};
    bool t_ok = c.begin_snapshot(c.context, area, t_raster) && ZtTileCachePlayDisplayList(cache) &&
                c.end_snapshot(c.context, area, t_raster) &&
                ZtGImageCreateWithRasterAndRelease(t_raster, r_image);
    // On success the image has taken over the buffer, so it is freed here only when one of the
    // steps failed.
    if (!t_ok) ZtMemoryDeallocate(t_pixels);
    return t_ok;
}
