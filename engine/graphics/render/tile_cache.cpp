// The tile cache: settings, invalidation, frames, tile rendering and eviction.

#include "engine/graphics/render/tile_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/graphics/image/image_bitmap.h"

namespace {

// Upper bound that, with lower 0, marks a closed frame cell. ZtTileCacheRenderScenery refuses to
// hand out a depth this high, so no real run can be mistaken for the mark.
constexpr uint16_t kZtTileCacheOpenRunMax = 0xFFFF;

// The public calls and the loops below test this flag after steps that can fail, because errors
// are reported by clearing it and not by a return value alone.
inline bool ZtTileCacheValid(const ZtTileCache* cache)
{
    return (cache->flags & kZtTileCacheFlagValid) != 0;
}

// Clears the flag and nothing more: tiles, lists and compositor handles stay as they are until
// ZtTileCacheFlush drops them and sets the flag again. ZtTileCacheSetViewport runs that flush for
// an invalid cache.
inline void ZtTileCacheInvalidate(ZtTileCache* cache)
{
    cache->flags &= ~kZtTileCacheFlagValid;
}

// Four bytes per pixel, so a tile size of 256 gives 262144 bytes. The result follows the current
// tile_size, so used_bytes has to be brought to zero before that size changes.
inline uint32_t ZtTileBytes(const ZtTileCache* cache)
{
    return cache->tile_size * cache->tile_size * 4;
}

// C++ division cuts towards zero, which would put position -1 in cell 0. When there is a remainder
// and the signs differ, the quotient goes down by one: -1 / 256 gives 0, then -1. Results outside
// int32_t are clamped. b must not be 0.
inline int32_t ZtFloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    return int32_t(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// Uses ceil(a / b) = -floor(-a / b): for 257 and 256, the floor of -257 / 256 is -2, so the answer
// is 2. The negation is done in 64 bits because -INT32_MIN does not fit in 32.
inline int32_t ZtCeilDiv(int64_t a, int64_t b)
{
    return int32_t(std::clamp<int64_t>(-int64_t(ZtFloorDiv(-a, b)), INT32_MIN, INT32_MAX));
}

// Appends to a u16 array grown by doubling from 4.
bool ZtTileCachePush(ZtTileCache* cache, uint16_t*& x_array, uint32_t& x_count, uint32_t& x_capacity,
                     uint16_t value)
{
    // On failure the cache is invalidated here, so callers may simply return. The count and the
    // capacity variable are changed only after the resize has succeeded.
    if (x_count == x_capacity) {
        uint32_t t_capacity = x_capacity == 0 ? 4 : x_capacity * 2;
        uint32_t t_old = x_capacity;
        if (!ZtMemoryResizeArray(t_capacity, x_array, t_old)) {
            ZtTileCacheInvalidate(cache);
            return false;
        }
        x_capacity = t_capacity;
    }
    x_array[x_count++] = value;
    return true;
}

// Cell lists hold their count only: their capacity is the count rounded up to a power of two (at least
// 4), so a list grows exactly when its count reaches that.
bool ZtTileCacheCellAppend(ZtTileCache* cache, ZtTileCacheCell& x_cell, uint16_t index)
{
    // A count of 5 gives 8, so there is room; a count of 4 gives 4, so the list grows to 8. After
    // removals this figure can lie below the block's real size: a list cut from 5 to 4 entries is
    // resized to 8 again on its next append, with its 4 entries kept.
    uint32_t t_capacity = x_cell.count == 0 ? 0 : std::max<uint32_t>(4, std::bit_ceil(x_cell.count));
    if (x_cell.count == t_capacity) {
        uint32_t t_old = t_capacity;
        if (!ZtMemoryResizeArray(t_capacity == 0 ? 4 : t_capacity * 2, x_cell.tiles, t_old)) {
            ZtTileCacheInvalidate(cache);
            return false;
        }
    }
    x_cell.tiles[x_cell.count++] = index;
    return true;
}

// Index 0 stands for "no tile" in the links, grids and return values. The reference goes stale
// when ZtTileCacheAllocateTile grows the array, so take it after allocating, not before.
ZtTileCacheTile& ZtTile(ZtTileCache* cache, uint16_t index)
{
    return cache->tiles[index];
}

// Used-list links: head is the newest, next points to older tiles.
void ZtTileCacheUnlinkUsed(ZtTileCache* cache, uint16_t index)
{
    ZtTileCacheTile& t_tile = ZtTile(cache, index);
    // frame_boundary names the newest tile not used in the current frame. If that tile leaves the
    // list, the next older one takes over; if it was the tail, the boundary becomes 0, which means
    // nothing older than this frame is left to evict.
    if (cache->frame_boundary == index) cache->frame_boundary = t_tile.next;
    if (t_tile.previous != 0)
        ZtTile(cache, t_tile.previous).next = t_tile.next;
    else
        cache->used_head = t_tile.next;
    if (t_tile.next != 0)
        ZtTile(cache, t_tile.next).previous = t_tile.previous;
    else
        cache->used_tail = t_tile.previous;
    // Cleared links let the tile go onto another list without dragging along its old neighbours.
    t_tile.next = t_tile.previous = 0;
}

// The tile must not be on a list when it comes here, since its links are overwritten. Pushing in
// front of frame_boundary is what marks a tile as used in the current frame. In an empty list the
// tile becomes the tail as well.
void ZtTileCachePushUsedHead(ZtTileCache* cache, uint16_t index)
{
    ZtTileCacheTile& t_tile = ZtTile(cache, index);
    t_tile.previous = 0;
    t_tile.next = cache->used_head;
    if (cache->used_head != 0) ZtTile(cache, cache->used_head).previous = index;
    cache->used_head = index;
    if (cache->used_tail == 0) cache->used_tail = index;
}

// Appends to the discarded or free list (singly walked through next).
void ZtTileCachePushList(ZtTileCache* cache, uint16_t& x_head, uint16_t& x_tail, uint16_t index)
{
    // Both links are set, although a walk needs just one: the discarded list is drained from its
    // head through next, and the free list is popped from its tail through previous.
    ZtTileCacheTile& t_tile = ZtTile(cache, index);
    t_tile.next = 0;
    t_tile.previous = x_tail;
    if (x_tail != 0)
        ZtTile(cache, x_tail).next = index;
    else
        x_head = index;
    x_tail = index;
}

// Moves a tile on the used list to its head, in front of frame_boundary, so that
// ZtTileCacheEnsureRoom cannot evict a tile the display list being built will name.
void ZtTileCacheTouchTile(ZtTileCache* cache, uint16_t index)
{
    ZtTileCacheUnlinkUsed(cache, index);
    ZtTileCachePushUsedHead(cache, index);
    cache->touches++;
}

void ZtTileCacheDestroyContent(ZtTileCache* cache, ZtTileCacheTile& x_tile)
{
    // A solid tile keeps its colour in content, not a compositor handle, so there is nothing to
    // destroy and no bytes to give back. Content 0 means there is no handle either.
    if (!x_tile.solid && x_tile.content != 0) {
        if (cache->compositor.destroy_tile != nullptr)
            cache->compositor.destroy_tile(cache->compositor.context, x_tile.content);
        cache->used_bytes -= ZtTileBytes(cache);
    }
    x_tile.content = 0;
}

// Ids are the slot number plus one, which leaves 0 for "no sprite". A null callback marks an empty
// slot, so an id kept by a layer across a flush gives nullptr until the slot is taken again.
ZtTileCacheSprite* ZtTileCacheGetSprite(ZtTileCache* cache, uint32_t id)
{
    if (id == 0 || id > cache->sprite_count) return nullptr;
    ZtTileCacheSprite* t_sprite = &cache->sprites[id - 1];
    return t_sprite->callback != nullptr ? t_sprite : nullptr;
}

// Takes the tile out of its cell's list or its sprite's grid.
void ZtTileCacheRemoveFromOwner(ZtTileCache* cache, uint16_t index)
{
    ZtTileCacheTile& t_tile = ZtTile(cache, index);
    // Sprite tiles are made with upper 0 and the sprite's id in lower, while a new scenery tile
    // has a depth of at least 1 in upper. This test therefore picks the grid or the cell list.
    if (t_tile.upper == 0) {
        ZtTileCacheSprite* t_sprite = ZtTileCacheGetSprite(cache, t_tile.lower);
        if (t_sprite == nullptr || t_sprite->grid == nullptr) return;
        if (t_tile.column < t_sprite->left || t_tile.column >= t_sprite->right ||
            t_tile.row < t_sprite->top || t_tile.row >= t_sprite->bottom)
            return;
        uint16_t& t_entry = t_sprite->grid[(t_tile.row - t_sprite->top) * (t_sprite->right - t_sprite->left) +
                                           (t_tile.column - t_sprite->left)];
        // The entry is cleared only if it still names this tile. A tile whose rendering is pending
        // is not in the grid yet, and the place may hold another one.
        if (t_entry == index) t_entry = 0;
        return;
    }
    // The grid of cells may have become smaller since the tile was made, so its position is
    // checked before it is used as an index.
    if (t_tile.column >= cache->columns || t_tile.row >= cache->rows || cache->cells == nullptr) return;
    ZtTileCacheCell& t_cell = cache->cells[t_tile.row * cache->columns + t_tile.column];
    for (uint32_t i = 0; i < t_cell.count; i++) {
        if (t_cell.tiles[i] != index) continue;
        // The ranges overlap, hence memmove. The later entries move down by one, which loops over
        // the list have to allow for.
        std::memmove(t_cell.tiles + i, t_cell.tiles + i + 1, (t_cell.count - i - 1) * sizeof(uint16_t));
        // An empty list must have no array, because ZtTileCacheCellAppend takes a count of 0 to
        // mean a capacity of 0 and allocates afresh.
        if (--t_cell.count == 0) {
            ZtMemoryDeleteArray(t_cell.tiles);
            t_cell.tiles = nullptr;
        }
        return;
    }
}

// A tile that the current display list may still name: it waits on the discarded list for the next
// frame.
void ZtTileCacheDiscardTile(ZtTileCache* cache, uint16_t index, bool remove_from_owner)
{
    // Callers pass false when they have cleared the grid entry themselves or are dropping the
    // whole list or grid. The content stays alive here; ZtTileCacheBeginFrame destroys it.
    if (remove_from_owner) ZtTileCacheRemoveFromOwner(cache, index);
    ZtTileCacheUnlinkUsed(cache, index);
    ZtTileCachePushList(cache, cache->discarded_head, cache->discarded_tail, index);
}

// Destroys the content at once, so it is meant for tiles the current frame does not use. Both
// callers take the tail of the used list and stop when frame_boundary is 0. The unlinking has to
// come before the push, which overwrites the links.
void ZtTileCacheFreeTile(ZtTileCache* cache, uint16_t index)
{
    ZtTileCacheRemoveFromOwner(cache, index);
    ZtTileCacheDestroyContent(cache, ZtTile(cache, index));
    ZtTileCacheUnlinkUsed(cache, index);
    ZtTileCachePushList(cache, cache->free_head, cache->free_tail, index);
}

// Takes a tile from the free list, or else a new slot at the end of the array. Returns 0 with the
// cache invalidated when the limit is reached or memory runs out.
uint16_t ZtTileCacheAllocateTile(ZtTileCache* cache)
{
    uint16_t t_index = 0;
    if (cache->free_tail != 0) {
        // The free list is walked from its tail.
        t_index = cache->free_tail;
        ZtTileCacheTile& t_tile = ZtTile(cache, t_index);
        cache->free_tail = t_tile.previous;
        if (cache->free_tail != 0)
            ZtTile(cache, cache->free_tail).next = 0;
        else
            cache->free_head = 0;
    } else {
        // Slot 0 is never given out, so counting starts at 1 and the first new tile gets index 1.
        if (cache->tile_count == 0) cache->tile_count = 1;
        // Tile indexes are 16 bits wide, so 65535 is the highest that fits, whatever tile_limit
        // says.
        if (cache->tile_count >= std::min<uint32_t>(cache->tile_limit, 65536)) {
            ZtTileCacheInvalidate(cache);
            return 0;
        }
        if (cache->tile_count >= cache->tile_capacity) {
            // Capacities run 4, 8, 16 and so on up to 65536. The resize may move the array, which
            // is why callers fetch their tile reference after this method returns.
            uint32_t t_capacity =
                cache->tile_capacity == 0 ? 4 : std::min<uint32_t>(cache->tile_capacity * 2, 65536);
            uint32_t t_old = cache->tile_capacity;
            if (!ZtMemoryResizeArray(t_capacity, cache->tiles, t_old)) {
                ZtTileCacheInvalidate(cache);
                return 0;
            }
            cache->tile_capacity = t_capacity;
        }
        t_index = uint16_t(cache->tile_count++);
    }
    // A slot from the free list still carries its old position, depths and alpha class; all are
    // reset before use. The tile then goes to the head of the used list, which protects it from
    // eviction in this frame.
    ZtTile(cache, t_index) = ZtTileCacheTile{};
    ZtTileCachePushUsedHead(cache, t_index);
    cache->touches++;
    return t_index;
}

// Frees least recently used tiles until one more fits under the limit; false (and invalid) when only
// tiles of the current frame are left.
bool ZtTileCacheEnsureRoom(ZtTileCache* cache)
{
    // The sum is made in 64 bits so that it cannot wrap near the top of uint32_t. With 262144-byte
    // tiles and a limit of 1048576, four fit and a fifth makes the loop evict. Freeing a solid
    // tile returns no bytes, so several tiles may go for one.
    while (uint64_t(cache->used_bytes) + ZtTileBytes(cache) > cache->cache_limit) {
        // With the boundary at 0 the tail belongs to the current frame and may be on the display
        // list, so it must not be freed.
        if (cache->frame_boundary == 0 || cache->used_tail == 0) {
            ZtTileCacheInvalidate(cache);
            return false;
        }
        ZtTileCacheFreeTile(cache, cache->used_tail);
    }
    return true;
}

// Half-open: columns left to right - 1 and rows top to bottom - 1. A range whose left is not below
// its right is empty, and loops over it do nothing.
struct ZtCellRange
{
    int32_t left, top, right, bottom;
};

// Cells the rectangle touches at all: near edges round down, far edges round up. With a tile size
// of 256, the viewport at 0 and enough columns, x 100 and width 500 give floor(100 / 256) = 0 and
// ceil(600 / 256) = 3, so columns 0 to 2. Clamping cuts the range to the grid.
ZtCellRange ZtTileCacheCoveredCells(const ZtTileCache* cache, const ZtTileCacheRect& rect)
{
    int64_t T = cache->tile_size, vx = cache->viewport.x, vy = cache->viewport.y;
    auto t_limit = [](int32_t v, uint32_t n) { return std::clamp<int32_t>(v, 0, int32_t(n)); };
    return ZtCellRange{t_limit(ZtFloorDiv(rect.x - vx, T), cache->columns),
                       t_limit(ZtFloorDiv(rect.y - vy, T), cache->rows),
                       t_limit(ZtCeilDiv(int64_t(rect.x) + rect.width - vx, T), cache->columns),
                       t_limit(ZtCeilDiv(int64_t(rect.y) + rect.height - vy, T), cache->rows)};
}

// Cells that lie wholly inside the rectangle: the rounding is the reverse of
// ZtTileCacheCoveredCells. The same x 100 and width 500 give ceil(100 / 256) = 1 and floor(600 /
// 256) = 2, so column 1 only. A rectangle within one cell gives left 1 and right 0, which is
// empty.
ZtCellRange ZtTileCacheInnerCells(const ZtTileCache* cache, const ZtTileCacheRect& rect)
{
    int64_t T = cache->tile_size, vx = cache->viewport.x, vy = cache->viewport.y;
    auto t_limit = [](int32_t v, uint32_t n) { return std::clamp<int32_t>(v, 0, int32_t(n)); };
    return ZtCellRange{t_limit(ZtCeilDiv(rect.x - vx, T), cache->columns),
                       t_limit(ZtCeilDiv(rect.y - vy, T), cache->rows),
                       t_limit(ZtFloorDiv(int64_t(rect.x) + rect.width - vx, T), cache->columns),
                       t_limit(ZtFloorDiv(int64_t(rect.y) + rect.height - vy, T), cache->rows)};
}

// A frame cell is in one of three states: lower and upper both 0 when no run is open, a lower and
// upper depth while layers gather, or this mark once something opaque fills the cell and whatever
// comes later is hidden.
bool ZtCellIsClosed(const ZtTileCacheFrameCell& cell)
{
    return cell.lower == 0 && cell.upper == kZtTileCacheOpenRunMax;
}

// Ends the run of layers gathered in a cell and puts its tile on the display list. A tile filed in
// an earlier frame is reused if it covers the same run; otherwise a new one is queued for
// rendering in ZtTileCacheEndFrame.
void ZtTileCacheEmitSceneryTile(bool opaque, ZtTileCache* cache, uint32_t column, uint32_t row,
                                ZtTileCacheFrameCell& x_cell)
{
    uint16_t t_index = 0;
    ZtTileCacheCell& t_filed = cache->cells[row * cache->columns + column];
    // Filed tiles still carry last frame's depths at this point, so they are compared with the
    // ids, which are last frame's depths too. An id of 0 is a layer without an earlier depth, and
    // such a run cannot match.
    if (x_cell.lower_id != 0 && x_cell.upper_id != 0) {
        for (uint32_t i = 0; i < t_filed.count; i++) {
            ZtTileCacheTile& t_tile = ZtTile(cache, t_filed.tiles[i]);
            if (t_tile.lower == x_cell.lower_id && t_tile.upper == x_cell.upper_id) {
                t_index = t_filed.tiles[i];
                ZtTileCacheTouchTile(cache, t_index);
                break;
            }
        }
    }
    if (t_index == 0) {
        t_index = ZtTileCacheAllocateTile(cache);
        if (t_index == 0) return;
        ZtTileCacheTile& t_tile = ZtTile(cache, t_index);
        // A new tile gets this frame's depths, not the ids. It stays out of the cell's list until
        // ZtTileCacheRenderSceneryTiles has renumbered the filed tiles.
        t_tile.lower = x_cell.lower;
        t_tile.upper = x_cell.upper;
        t_tile.column = uint8_t(column);
        t_tile.row = uint8_t(row);
        // A provisional class, as the pixels do not exist yet: 255 for opaque, 127 for mixed.
        // ZtTileCacheMakeTile sets the final one from the pixels.
        t_tile.alpha_class = opaque ? 255 : 127;
        if (!ZtTileCachePush(cache, cache->pending_scenery, cache->pending_scenery_count,
                             cache->pending_scenery_capacity, t_index))
            return;
    }
    uint8_t t_alpha = ZtTile(cache, t_index).alpha_class;
    // Class 0 is a tile found to be fully transparent when it was made. It stays cached, so the
    // run is not rendered again, but it is not composited.
    if (t_alpha != 0) ZtTileCacheAppendDisplayList(cache, t_index);
    // A reused tile may have proved opaque although its layers did not claim to be, and then it
    // closes the cell as well. In the other case the cell goes back to empty and the next layer
    // starts a new run.
    x_cell = t_alpha == 255 ? ZtTileCacheFrameCell{0, kZtTileCacheOpenRunMax, 0, 0}
                            : ZtTileCacheFrameCell{0, 0, 0, 0};
}

// The pointers are set to null because the slots live on. ZtTileCacheDestroy reaches this twice,
// once through the flush and once directly.
void ZtTileCacheFreeSpriteGrids(ZtTileCache* cache)
{
    for (uint32_t i = 0; i < cache->sprite_count; i++) {
        ZtMemoryDeleteArray(cache->sprites[i].grid);
        cache->sprites[i].grid = nullptr;
    }
}

// Frees the lists but keeps the cell array itself, so the grid still fits the viewport after a
// flush. The tiles named in the lists are not touched.
void ZtTileCacheFreeCellLists(ZtTileCache* cache)
{
    if (cache->cells == nullptr) return;
    for (uint32_t i = 0; i < cache->columns * cache->rows; i++) {
        ZtMemoryDeleteArray(cache->cells[i].tiles);
        cache->cells[i] = ZtTileCacheCell{nullptr, 0};
    }
}

// The empty struct that replaces the compositor has no hooks, and callers test each hook for null,
// so calling this again without a compositor does nothing.
void ZtTileCacheDestroyCompositor(ZtTileCache* cache)
{
    if (cache->compositor.destroy != nullptr) cache->compositor.destroy(cache->compositor.context);
    cache->compositor = ZtTileCacheCompositor{};
}

// A type other than the software one leaves the hooks empty and the cache valid. A failed creation
// shows only as an invalid cache.
void ZtTileCacheCreateCompositor(ZtTileCache* cache)
{
    if (cache->compositor_type == kZtTileCacheCompositorSoftware &&
        !ZtSoftwareCompositorCreate(cache, cache->compositor))
        ZtTileCacheInvalidate(cache);
}

} // namespace

// Words are tile indexes, plus a 0 that opens a sprite's group. Index 0 is never a tile, so the
// two cannot be confused.
bool ZtTileCacheAppendDisplayList(ZtTileCache* cache, uint16_t word)
{
    return ZtTileCachePush(cache, cache->display_list, cache->display_list_length,
                           cache->display_list_capacity, word);
}

// Writes r_cache only on success. No compositor is made here; ZtTileCacheSetCompositorType or
// ZtTileCacheActivate does that. tile_size must not be 0, since ZtTileCacheSetViewport divides by
// it.
bool ZtTileCacheCreate(uint32_t tile_size, uint32_t cache_limit, ZtTileCache*& r_cache)
{
    ZtTileCache* t_cache;
    if (!ZtMemoryNew(t_cache)) return false;
    t_cache->flags = kZtTileCacheFlagValid;
    t_cache->tile_size = tile_size;
    t_cache->tile_limit = 65536;
    t_cache->cache_limit = cache_limit;
    r_cache = t_cache;
    return true;
}

void ZtTileCacheDestroy(ZtTileCache* cache)
{
    if (cache == nullptr) return;
    // The flush comes first because it hands the tiles back through the compositor's destroy_tile
    // hook, which is gone after the next call.
    ZtTileCacheFlush(cache);
    ZtTileCacheDestroyCompositor(cache);
    ZtTileCacheFreeCellLists(cache);
    ZtMemoryDeleteArray(cache->cells);
    ZtTileCacheFreeSpriteGrids(cache);
    ZtMemoryDeleteArray(cache->sprites);
    ZtMemoryDeleteArray(cache->tiles);
    ZtMemoryDeleteArray(cache->display_list);
    ZtMemoryDeleteArray(cache->depth_table);
    ZtMemoryDeleteArray(cache->layer_callbacks);
    ZtMemoryDeleteArray(cache->pending_scenery);
    ZtMemoryDeleteArray(cache->pending_sprites);
    ZtMemoryDeleteArray(cache->frame_cells);
    ZtMemoryDeallocate(cache->scratch);
    ZtMemoryDelete(cache);
}

void ZtTileCacheActivate(ZtTileCache* cache)
{
    ZtTileCacheDestroyCompositor(cache);
    // The flag is set before the compositor is made, so that a failed creation can clear it again.
    // In the other order the failure would be lost.
    cache->flags |= kZtTileCacheFlagValid;
    ZtTileCacheCreateCompositor(cache);
}

void ZtTileCacheDeactivate(ZtTileCache* cache)
{
    ZtTileCacheFlush(cache);
    ZtTileCacheDestroyCompositor(cache);
    // Has to be last: the flush above sets the valid flag.
    ZtTileCacheInvalidate(cache);
}

// The tiles' handles belong to the old compositor, so they are flushed while it still exists. The
// flush also makes an invalid cache valid again, so a new type gets a fresh start.
void ZtTileCacheSetCompositorType(ZtTileCache* cache, uint32_t type)
{
    ZtTileCacheFlush(cache);
    ZtTileCacheDestroyCompositor(cache);
    cache->compositor_type = type;
    ZtTileCacheCreateCompositor(cache);
}

bool ZtTileCacheIsSupportedCompositorType(uint32_t type)
{
    return type == kZtTileCacheCompositorNone || type == kZtTileCacheCompositorSoftware;
}

void ZtTileCacheSetCacheLimit(ZtTileCache* cache, uint32_t bytes)
{
    // Lowering the limit below the bytes in use empties the whole cache instead of evicting tile
    // by tile. Otherwise nothing happens until ZtTileCacheEnsureRoom next compares against the new
    // limit.
    if (bytes < cache->used_bytes) ZtTileCacheFlush(cache);
    cache->cache_limit = bytes;
}

void ZtTileCacheSetTileSize(ZtTileCache* cache, uint32_t size)
{
    if (size == cache->tile_size || size == 0) return;
    // The flush must use the old size, because the bytes given back for a tile are worked out from
    // tile_size.
    ZtTileCacheFlush(cache);
    cache->tile_size = size;
    // Copied because the next call overwrites cache->viewport. Setting an empty viewport first
    // drops the old grid; without it the second call would see an unchanged viewport and return
    // early with cells counted in the old tile size.
    ZtRectangle t_viewport = cache->viewport;
    ZtTileCacheSetViewport(cache, ZtRectangle{0, 0, 0, 0});
    ZtTileCacheSetViewport(cache, t_viewport);
}

void ZtTileCacheSetViewport(ZtTileCache* cache, const ZtRectangle& viewport)
{
    // This is where an invalid cache recovers: the flush drops its tiles and sets the valid flag
    // again.
    if (!ZtTileCacheValid(cache)) ZtTileCacheFlush(cache);
    const ZtRectangle& t_old = cache->viewport;
    // An unchanged viewport is skipped only if its grid exists or it needs none, so a grid that is
    // missing for a viewport with an area is still built.
    if (t_old.x == viewport.x && t_old.y == viewport.y && t_old.width == viewport.width &&
        t_old.height == viewport.height &&
        (cache->cells != nullptr || viewport.width == 0 || viewport.height == 0))
        return;
    uint32_t T = cache->tile_size;
    // Tile positions are bytes.
    uint32_t t_columns = std::min<uint32_t>((viewport.width + T - 1) / T, 255);
    // The division rounds up, so a partly visible last cell counts: a width of 1000 with a tile
    // size of 256 gives (1000 + 255) / 256 = 4 columns. The cap of 255 keeps positions within a
    // tile's uint8_t column and row.
    uint32_t t_rows = std::min<uint32_t>((viewport.height + T - 1) / T, 255);
    ZtTileCacheCell* t_cells = nullptr;
    // On failure the old grid, its counts and the old viewport stay together unchanged; they are
    // replaced as a set further down.
    if (t_columns * t_rows != 0 && !ZtMemoryNewArray(t_columns * t_rows, t_cells)) {
        ZtTileCacheInvalidate(cache);
        return;
    }
    if (cache->cells != nullptr) {
        // Cells are carried over only while the origin stays put, since a cell's place is relative
        // to it. The divisions round down, so cells cut off by the old edge are dropped: an old
        // width of 1000 with a tile size of 256 keeps 3 columns at most.
        bool t_same_origin = t_old.x == viewport.x && t_old.y == viewport.y;
        uint32_t t_keep_rows = t_same_origin ? std::min<uint32_t>(t_old.height / T, t_rows) : 0;
        uint32_t t_keep_columns = t_same_origin ? std::min<uint32_t>(t_old.width / T, t_columns) : 0;
        for (uint32_t row = 0; row < cache->rows; row++)
            for (uint32_t column = 0; column < cache->columns; column++) {
                ZtTileCacheCell& t_cell = cache->cells[row * cache->columns + column];
                if (row < t_keep_rows && column < t_keep_columns) {
                    // The list moves to the new array along with its ownership, so it must not be
                    // deleted with the old one. If the new grid is empty, one of the keep counts
                    // is 0 and this line is not reached with a null array.
                    t_cells[row * t_columns + column] = t_cell;
                    continue;
                }
                // The whole list goes away after this loop, so the tiles need not be taken out of
                // it one by one. They are discarded rather than freed because the display list may
                // still name them.
                for (uint32_t i = 0; i < t_cell.count; i++)
                    ZtTileCacheDiscardTile(cache, t_cell.tiles[i], false);
                ZtMemoryDeleteArray(t_cell.tiles);
            }
        ZtMemoryDeleteArray(cache->cells);
    }
    cache->cells = t_cells;
    cache->columns = t_columns;
    cache->rows = t_rows;
    // Must follow the work above: t_old is a reference to this field, not a copy.
    cache->viewport = viewport;
}

bool ZtTileCacheIsValid(const ZtTileCache* cache)
{
    return ZtTileCacheValid(cache);
}

// While this flag is set, ids handed out before the flush mean nothing: the render calls treat
// layer ids as 0 and the sprite updates return at once. ZtTileCacheEndFrame clears it.
bool ZtTileCacheIsFlushed(const ZtTileCache* cache)
{
    return (cache->flags & kZtTileCacheFlagFlushed) != 0;
}

uint32_t ZtTileCacheGetTileSize(const ZtTileCache* cache)
{
    return cache->tile_size;
}

uint32_t ZtTileCacheGetCacheLimit(const ZtTileCache* cache)
{
    return cache->cache_limit;
}

uint32_t ZtTileCacheGetCompositorType(const ZtTileCache* cache)
{
    return cache->compositor_type;
}

// Empties the cache but keeps its arrays and the grid for reuse. Grids and contents are released
// first because the clearing below wipes the pointers and handles they are found by. It also makes
// the cache valid again.
void ZtTileCacheFlush(ZtTileCache* cache)
{
    ZtTileCacheFreeCellLists(cache);
    ZtTileCacheFreeSpriteGrids(cache);
    // Starts at 1, as slot 0 is not a tile. Free slots have content 0 and pass through unharmed.
    for (uint32_t i = 1; i < cache->tile_count; i++)
        ZtTileCacheDestroyContent(cache, cache->tiles[i]);
    if (cache->compositor.flush != nullptr) cache->compositor.flush(cache->compositor.context);
    // Zeroing sets the callbacks to null, which turns the slots into empty ones for
    // ZtTileCacheCreateSprite. sprite_count stays, as it is the size of the array and not the
    // number of sprites in use.
    if (cache->sprites != nullptr)
        std::memset(cache->sprites, 0, sizeof(ZtTileCacheSprite) * cache->sprite_count);
    if (cache->tiles != nullptr) std::memset(cache->tiles, 0, sizeof(ZtTileCacheTile) * cache->tile_capacity);
    cache->flags |= kZtTileCacheFlagValid | kZtTileCacheFlagFlushed;
    cache->used_head = cache->used_tail = 0;
    cache->discarded_head = cache->discarded_tail = 0;
    cache->free_head = cache->free_tail = 0;
    cache->frame_boundary = 0;
    cache->display_list_length = 0;
    cache->pending_scenery_count = cache->pending_sprite_count = 0;
    cache->used_bytes = 0;
    // Back to 1 and not 0, so that slot 0 stays reserved. The free list is empty now, and slots
    // are handed out in order again.
    cache->tile_count = cache->tiles != nullptr ? 1 : 0;
}

// Frees the tiles not used since the last ZtTileCacheBeginFrame. Unlinking the last of them sets
// frame_boundary to 0 and ends the loop, so tiles of the current frame stay.
void ZtTileCacheCompact(ZtTileCache* cache)
{
    while (cache->frame_boundary != 0 && cache->used_tail != 0)
        ZtTileCacheFreeTile(cache, cache->used_tail);
    if (cache->compositor.flush != nullptr) cache->compositor.flush(cache->compositor.context);
}

// Discards the scenery tiles touching the rectangle whose run includes both depth a and depth b,
// with a not above b. The depths are those the filed tiles now carry, as written into the layers'
// ids in the last frame.
void ZtTileCacheFlushSceneryRange(const ZtTileCacheRect& rect, ZtTileCache* cache, uint32_t a, uint32_t b)
{
    if (!ZtTileCacheValid(cache) || cache->cells == nullptr) return;
    ZtCellRange t_range = ZtTileCacheCoveredCells(cache, rect);
    for (int32_t row = t_range.top; row < t_range.bottom; row++)
        for (int32_t column = t_range.left; column < t_range.right; column++) {
            ZtTileCacheCell& t_cell = cache->cells[uint32_t(row) * cache->columns + uint32_t(column)];
            // i moves on only past a tile that is kept, because removing one shifts the next into
            // its place.
            for (uint32_t i = 0; i < t_cell.count;) {
                const ZtTileCacheTile& t_tile = ZtTile(cache, t_cell.tiles[i]);
                // For a run from 2 to 5, a = b = 3 matches and the tile goes. With a = 5 and b = 6
                // the run holds just one of the two depths and the tile stays.
                if (t_tile.lower <= a && b <= t_tile.upper) {
                    uint16_t t_index = t_cell.tiles[i];
                    ZtTileCacheDiscardTile(cache, t_index, true); // closes up the list
                    // Removing the last tile deletes the array, so a null pointer means the cell
                    // is done.
                    if (cache->cells[uint32_t(row) * cache->columns + uint32_t(column)].tiles == nullptr)
                        break;
                } else {
                    i++;
                }
            }
        }
}

void ZtTileCacheFlushSceneryLayer(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& rect)
{
    ZtTileCacheFlushSceneryRange(rect, cache, depth, depth);
}

void ZtTileCacheFlushSceneryLayerCopy(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& rect)
{
    ZtTileCacheFlushSceneryRange(rect, cache, depth, depth);
}

// Drops the tiles that join a layer to the one just in front of it, so that something can come
// between them. With depth 4, a run from 2 to 5 goes, while runs from 4 to 6 or 1 to 3 stay whole.
// At depth 1 or less there is no pair to part.
void ZtTileCacheFlushSceneryBelow(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& rect)
{
    if (depth <= 1) return;
    ZtTileCacheFlushSceneryRange(rect, cache, depth - 1, depth);
}

// In the old area, runs that contain the layer go. In the new area, only runs that hold both depth
// and depth + 1 go: for depth 3 a run from 3 to 5 is dropped, and one that ends at 3 is kept.
void ZtTileCacheFlushSceneryMoved(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& old_rect,
                                  const ZtTileCacheRect& new_rect)
{
    ZtTileCacheFlushSceneryRange(old_rect, cache, depth, depth);
    if (depth != 0) ZtTileCacheFlushSceneryRange(new_rect, cache, depth, depth + 1);
}

// Discards the sprite's tiles but keeps its slot, id, offset and grid array, so the next frame
// renders the visible tiles anew under the same id.
void ZtTileCacheFlushSprite(ZtTileCache* cache, uint32_t id)
{
    if (!ZtTileCacheValid(cache) || ZtTileCacheIsFlushed(cache)) return;
    ZtTileCacheSprite* t_sprite = ZtTileCacheGetSprite(cache, id);
    if (t_sprite == nullptr || t_sprite->grid == nullptr) return;
    uint32_t t_count =
        uint32_t(t_sprite->right - t_sprite->left) * uint32_t(t_sprite->bottom - t_sprite->top);
    for (uint32_t i = 0; i < t_count; i++)
        if (t_sprite->grid[i] != 0) {
            uint16_t t_index = t_sprite->grid[i];
            // The entry is cleared here, which is why the discard is told not to look for the
            // owner.
            t_sprite->grid[i] = 0;
            ZtTileCacheDiscardTile(cache, t_index, false);
        }
}

void ZtTileCacheUpdateSpriteRect(ZtTileCache* cache, uint32_t id, const ZtTileCacheRect& rect)
{
    if (!ZtTileCacheValid(cache) || ZtTileCacheIsFlushed(cache)) return;
    ZtTileCacheSprite* t_sprite = ZtTileCacheGetSprite(cache, id);
    if (t_sprite == nullptr || t_sprite->grid == nullptr) return;
    int64_t T = cache->tile_size;
    // The rectangle is relative to the sprite's content, and the offset turns it into tile
    // positions. With a tile size of 256 and an offset of 16384, x 300 and width 100 give
    // floor(16684 / 256) = 65 and ceil(16784 / 256) = 66, so column 65. The limits of the grid cut
    // off the rest.
    int32_t x0 = std::max<int32_t>(ZtFloorDiv(int64_t(rect.x) + t_sprite->offset_x, T), t_sprite->left);
    int32_t x1 =
        std::min<int32_t>(ZtCeilDiv(int64_t(rect.x) + rect.width + t_sprite->offset_x, T), t_sprite->right);
    int32_t y0 = std::max<int32_t>(ZtFloorDiv(int64_t(rect.y) + t_sprite->offset_y, T), t_sprite->top);
    int32_t y1 =
        std::min<int32_t>(ZtCeilDiv(int64_t(rect.y) + rect.height + t_sprite->offset_y, T), t_sprite->bottom);
    uint32_t t_width = uint32_t(t_sprite->right - t_sprite->left);
    for (int32_t y = y0; y < y1; y++)
        for (int32_t x = x0; x < x1; x++) {
            uint16_t& t_entry =
                t_sprite->grid[uint32_t(y - t_sprite->top) * t_width + uint32_t(x - t_sprite->left)];
            if (t_entry == 0) continue;
            uint16_t t_index = t_entry;
            t_entry = 0;
            ZtTileCacheDiscardTile(cache, t_index, false);
        }
}

// No tile is discarded or moved in the grid. With a tile size of 256, a dx of 256 makes
// ZtTileCacheRenderSprite look one column further on for the same place on screen, and the tiles
// already there are reused.
void ZtTileCacheScrollSprite(ZtTileCache* cache, uint32_t id, int32_t dx, int32_t dy)
{
    if (!ZtTileCacheValid(cache) || ZtTileCacheIsFlushed(cache)) return;
    ZtTileCacheSprite* t_sprite = ZtTileCacheGetSprite(cache, id);
    if (t_sprite == nullptr) return;
    // The content moves by (-dx, -dy): the tiles it already has are composited that much further back,
    // and the uncovered ones are rendered with the content's new position.
    t_sprite->offset_x += dx;
    t_sprite->offset_y += dy;
}

void ZtTileCacheBeginFrame(ZtTileCache* cache)
{
    if (!ZtTileCacheValid(cache)) return;
    // The depth table is indexed by last frame's depths, so it needs layer_count + 1 entries while
    // layer_count still holds last frame's value; it is reset further down. After a flush there
    // are no old depths to map.
    if (!ZtTileCacheIsFlushed(cache) && cache->layer_count + 1 > cache->depth_table_capacity) {
        uint32_t t_old = cache->depth_table_capacity;
        if (!ZtMemoryResizeArray(cache->layer_count + 1, cache->depth_table, t_old)) {
            ZtTileCacheInvalidate(cache);
            return;
        }
        cache->depth_table_capacity = cache->layer_count + 1;
    }
    ZtMemoryDeleteArray(cache->frame_cells);
    cache->frame_cells = nullptr;
    // The render calls rely on the new cells being zeroed, since lower 0 and upper 0 mean that no
    // run is open. Without a grid the pointer stays null, and the render calls return at once.
    if (cache->columns * cache->rows != 0 &&
        !ZtMemoryNewArray(cache->columns * cache->rows, cache->frame_cells)) {
        ZtTileCacheInvalidate(cache);
        return;
    }
    // The last display list is being given up, so the tiles held back for it can lose their
    // contents now.
    while (cache->discarded_head != 0) {
        uint16_t t_index = cache->discarded_head;
        ZtTileCacheTile& t_tile = ZtTile(cache, t_index);
        // next is read before the push onto the free list overwrites it.
        cache->discarded_head = t_tile.next;
        ZtTileCacheDestroyContent(cache, t_tile);
        ZtTileCachePushList(cache, cache->free_head, cache->free_tail, t_index);
    }
    cache->discarded_tail = 0;
    cache->display_list_length = 0;
    cache->pending_scenery_count = cache->pending_sprite_count = 0;
    cache->layer_count = 0;
    // What is on the used list now was used in earlier frames. Tiles touched or allocated from
    // here on go in front of this point, which divides what may be evicted from what may not.
    cache->frame_boundary = cache->used_head;
    cache->touches = 0;
}

// Layers must be passed front to back: the first gets depth 1, and an opaque layer hides those
// that come after it. On entry id is the layer's depth in the last frame, or 0 for a new layer; on
// return it is this frame's depth.
void ZtTileCacheRenderScenery(ZtTileCache* cache, ZtTileCacheLayer& x_layer)
{
    if (!ZtTileCacheValid(cache) || cache->frame_cells == nullptr) return;
    uint32_t t_id = ZtTileCacheIsFlushed(cache) ? 0 : x_layer.id;
    if (cache->layer_count + 1 >= 0xFFFF) {
        ZtTileCacheInvalidate(cache);
        return;
    }
    uint32_t t_depth = ++cache->layer_count;
    // The array is indexed by depth with entry 0 unused, so its capacity must exceed the depth. At
    // depth 4 a capacity of 4 is doubled to 8.
    if (t_depth >= cache->layer_callback_capacity) {
        uint32_t t_capacity = std::max<uint32_t>(4, cache->layer_callback_capacity);
        while (t_capacity <= t_depth)
            t_capacity *= 2;
        uint32_t t_old = cache->layer_callback_capacity;
        if (!ZtMemoryResizeArray(t_capacity, cache->layer_callbacks, t_old)) {
            ZtTileCacheInvalidate(cache);
            return;
        }
        cache->layer_callback_capacity = t_capacity;
    }
    cache->layer_callbacks[t_depth] = ZtTileCacheLayerCallback{x_layer.callback, x_layer.context};
    // Records that last frame's depth t_id is now t_depth. ZtTileCacheRenderSceneryTiles uses this
    // to renumber the filed tiles.
    if (t_id != 0 && t_id < cache->depth_table_capacity) cache->depth_table[t_id] = uint16_t(t_depth);
    ZtCellRange t_covered = ZtTileCacheCoveredCells(cache, x_layer.rect);
    ZtCellRange t_inner = ZtTileCacheInnerCells(cache, x_layer.rect);
    // An opaque layer drawn with partial opacity still lets the layers behind it show, so both
    // conditions are needed.
    bool t_opaque = x_layer.opaque != 0 && x_layer.opacity == 255;
    for (int32_t row = t_covered.top; row < t_covered.bottom; row++)
        for (int32_t column = t_covered.left; column < t_covered.right; column++) {
            ZtTileCacheFrameCell& t_cell =
                cache->frame_cells[uint32_t(row) * cache->columns + uint32_t(column)];
            // Something opaque in front already fills this cell.
            if (ZtCellIsClosed(t_cell)) continue;
            // The first layer in an empty cell opens the run and fixes its front end. Later layers
            // extend the rear end below, so the run spans from lower to upper depth.
            if (t_cell.lower == 0 && t_cell.upper == 0) {
                t_cell.lower = uint16_t(t_depth);
                t_cell.lower_id = uint16_t(t_id);
            }
            t_cell.upper = uint16_t(t_depth);
            t_cell.upper_id = uint16_t(t_id);
            // The run ends only if the layer fills the whole cell; otherwise what lies behind can
            // show beside it. ZtTileCacheEndFrame does not emit runs still open, so they reach the
            // display list through this branch or through a sprite behind them.
            if (t_opaque && column >= t_inner.left && column < t_inner.right && row >= t_inner.top &&
                row < t_inner.bottom)
                ZtTileCacheEmitSceneryTile(true, cache, uint32_t(column), uint32_t(row), t_cell);
        }
    x_layer.id = t_depth;
}

namespace {

bool ZtTileCacheCreateSprite(ZtTileCache* cache, const ZtTileCacheLayer& layer, uint32_t& r_id)
{
    // Empty slots are reused before the array grows. sprite_count counts slots, including empty
    // ones, and new slots are relied on to come with null callbacks.
    uint32_t t_entry = 0;
    while (t_entry < cache->sprite_count && cache->sprites[t_entry].callback != nullptr)
        t_entry++;
    if (t_entry == cache->sprite_count) {
        if (cache->sprite_count >= 65535) return false;
        uint32_t t_capacity =
            cache->sprite_count == 0 ? 4 : std::min<uint32_t>(cache->sprite_count * 2, 65535);
        uint32_t t_old = cache->sprite_count;
        if (!ZtMemoryResizeArray(t_capacity, cache->sprites, t_old)) return false;
        cache->sprite_count = t_capacity;
    }
    // Content position 0 starts in the middle of the byte range of tile positions, so the grid can
    // grow both ways. A tile size of 256 gives 256 * 64 = 16384, which is column 64; a size of 32
    // gives 32 * 128 = 4096, which is column 128.
    int32_t t_offset = int32_t(cache->tile_size * (cache->tile_size > 255 ? 64 : 128));
    cache->sprites[t_entry] =
        ZtTileCacheSprite{layer.callback, layer.context, t_offset, t_offset, 0, 0, 0, 0, nullptr};
    r_id = t_entry + 1;
    return true;
}

// Makes the sprite's grid hold the range [x0, x1) × [y0, y1) of tile positions, re-basing the content
// offset when the range leaves the byte positions 0 to 255.
bool ZtTileCacheEnsureSpriteGrid(ZtTileCache* cache, ZtTileCacheSprite& x_sprite, int32_t& x_x0,
                                 int32_t& x_y0, int32_t& x_x1, int32_t& x_y1)
{
    int32_t t_left = x_x0, t_top = x_y0, t_right = x_x1, t_bottom = x_y1;
    uint32_t t_width = uint32_t(x_sprite.right - x_sprite.left);
    // The new range is the wanted one widened to take in the tiles the grid already holds. Empty
    // margins of the old grid are left out, so the grid shrinks as well as grows.
    if (x_sprite.grid != nullptr) {
        for (uint32_t y = x_sprite.top; y < x_sprite.bottom; y++)
            for (uint32_t x = x_sprite.left; x < x_sprite.right; x++)
                if (x_sprite.grid[(y - x_sprite.top) * t_width + (x - x_sprite.left)] != 0) {
                    t_left = std::min<int32_t>(t_left, int32_t(x));
                    t_right = std::max<int32_t>(t_right, int32_t(x) + 1);
                    t_top = std::min<int32_t>(t_top, int32_t(y));
                    t_bottom = std::max<int32_t>(t_bottom, int32_t(y) + 1);
                }
    }
    if (x_sprite.grid != nullptr && t_left == x_sprite.left && t_top == x_sprite.top &&
        t_right == x_sprite.right && t_bottom == x_sprite.bottom)
        return true;
    // Moves a range that runs past the byte positions back inside and returns the distance in
    // tiles. The range from -2 to 5 becomes 0 to 7 with a shift of 2; the range from 250 to 258
    // becomes 247 to 255 with a shift of -3. What still does not fit is cut off.
    auto t_shift = [](int32_t& x_first, int32_t& x_far) {
        int32_t t_shift = 0;
        if (x_first < 0) {
            t_shift = -x_first;
            x_first = 0;
            x_far = std::min<int32_t>(x_far + t_shift, 255);
        } else if (x_far > 255) {
            t_shift = 255 - x_far;
            x_far = 255;
            x_first = std::max<int32_t>(x_first + t_shift, 0);
        }
        return t_shift;
    };
    int32_t t_shift_x = t_shift(t_left, t_right), t_shift_y = t_shift(t_top, t_bottom);
    uint32_t t_new_width = uint32_t(std::max(t_right - t_left, 0)),
             t_new_height = uint32_t(std::max(t_bottom - t_top, 0));
    uint16_t* t_grid = nullptr;
    // Failing here leaves the sprite and the caller's range as they were, since nothing has been
    // written to them yet.
    if (t_new_width * t_new_height != 0 && !ZtMemoryNewArray(t_new_width * t_new_height, t_grid))
        return false;
    if (x_sprite.grid != nullptr) {
        for (uint32_t y = x_sprite.top; y < x_sprite.bottom; y++)
            for (uint32_t x = x_sprite.left; x < x_sprite.right; x++) {
                uint16_t t_index = x_sprite.grid[(y - x_sprite.top) * t_width + (x - x_sprite.left)];
                if (t_index == 0) continue;
                int32_t t_x = int32_t(x) + t_shift_x, t_y = int32_t(y) + t_shift_y;
                bool t_fits = t_x >= t_left && t_x < t_right && t_y >= t_top && t_y < t_bottom;
                if ((t_shift_x != 0 || t_shift_y != 0) && !(t_x < 255 && t_y < 255)) t_fits = false;
                // A tile pushed out of the range is discarded without touching its owner, because
                // the old grid is deleted below.
                if (!t_fits) {
                    ZtTileCacheDiscardTile(cache, t_index, false);
                    continue;
                }
                // The stored position must follow the shift: ZtTileCacheRemoveFromOwner finds the
                // grid entry by it.
                ZtTile(cache, t_index).column = uint8_t(t_x);
                ZtTile(cache, t_index).row = uint8_t(t_y);
                t_grid[uint32_t(t_y - t_top) * t_new_width + uint32_t(t_x - t_left)] = t_index;
            }
        ZtMemoryDeleteArray(x_sprite.grid);
    }
    x_sprite.grid = t_grid;
    x_sprite.left = uint8_t(t_left);
    x_sprite.top = uint8_t(t_top);
    x_sprite.right = uint8_t(t_right);
    x_sprite.bottom = uint8_t(t_bottom);
    // The offset moves by the same whole tiles as the positions, so nothing shifts on screen: a
    // column that is 2 higher with an offset 2 tiles larger lands on the same pixel.
    x_sprite.offset_x += t_shift_x * int32_t(cache->tile_size);
    x_sprite.offset_y += t_shift_y * int32_t(cache->tile_size);
    // The caller goes on with its range in the new numbering. Clamping keeps its indexes inside
    // the grid even where the range had to be cut.
    x_x0 = std::clamp(x_x0 + t_shift_x, t_left, t_right);
    x_x1 = std::clamp(x_x1 + t_shift_x, t_left, t_right);
    x_y0 = std::clamp(x_y0 + t_shift_y, t_top, t_bottom);
    x_y1 = std::clamp(x_y1 + t_shift_y, t_top, t_bottom);
    return true;
}

ZtTileCacheRect ZtRectIntersect(const ZtTileCacheRect& a, const ZtTileCacheRect& b)
{
    // Far edges are summed in 64 bits, so a large x plus width cannot overflow. No overlap gives
    // an all-zero rectangle, which lets callers test the width alone.
    int64_t l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    int64_t r = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    int64_t bo = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    if (r <= l || bo <= t) return ZtTileCacheRect{0, 0, 0, 0};
    return ZtTileCacheRect{int32_t(l), int32_t(t), int32_t(r - l), int32_t(bo - t)};
}

} // namespace

// Sprites take part in the same front-to-back order as scenery. The sprite first cuts off the
// scenery runs in front of it, then lists its own visible tiles, and lastly closes the cells it
// covers with opaque content.
void ZtTileCacheRenderSprite(ZtTileCache* cache, ZtTileCacheLayer& x_layer)
{
    if (!ZtTileCacheValid(cache) || cache->frame_cells == nullptr) return;
    uint32_t t_id = ZtTileCacheIsFlushed(cache) ? 0 : x_layer.id;
    // An id whose slot is empty, for instance after a flush, is treated as a new sprite.
    if (ZtTileCacheGetSprite(cache, t_id) == nullptr) t_id = 0;
    if (t_id == 0 && !ZtTileCacheCreateSprite(cache, x_layer, t_id)) {
        ZtTileCacheInvalidate(cache);
        return;
    }
    x_layer.id = t_id;
    // The reference holds for the rest of the method because the sprite array can only move in
    // ZtTileCacheCreateSprite, which has already run.
    ZtTileCacheSprite& t_sprite = cache->sprites[t_id - 1];
    ZtTileCacheRect t_viewport{cache->viewport.x, cache->viewport.y, cache->viewport.width,
                               cache->viewport.height};
    ZtTileCacheRect t_visible = ZtRectIntersect(ZtRectIntersect(x_layer.rect, x_layer.clip), t_viewport);
    if (t_visible.width == 0) return;

    // Runs pending in front of the sprite are composited after it.
    ZtCellRange t_covered = ZtTileCacheCoveredCells(cache, t_visible);
    for (int32_t row = t_covered.top; row < t_covered.bottom; row++)
        for (int32_t column = t_covered.left; column < t_covered.right; column++) {
            ZtTileCacheFrameCell& t_cell =
                cache->frame_cells[uint32_t(row) * cache->columns + uint32_t(column)];
            // Such a run must end here even though nothing opaque closed it: layers behind the
            // sprite cannot share a tile with layers in front of it.
            if (t_cell.lower != 0)
                ZtTileCacheEmitSceneryTile(false, cache, uint32_t(column), uint32_t(row), t_cell);
        }
    // The emits report failure through the flag only, so it is checked before the grid is changed.
    if (!ZtTileCacheValid(cache)) return;

    int64_t T = cache->tile_size;
    // The visible part is taken relative to the layer's corner and then moved by the offset into
    // tile positions. A sprite at x 1000, visible from there, with offset 16384 and a tile size of
    // 256 starts at column 64 wherever it stands on screen.
    int32_t x0 = ZtFloorDiv(int64_t(t_visible.x) - x_layer.rect.x + t_sprite.offset_x, T);
    int32_t x1 = ZtCeilDiv(int64_t(t_visible.x) + t_visible.width - x_layer.rect.x + t_sprite.offset_x, T);
    int32_t y0 = ZtFloorDiv(int64_t(t_visible.y) - x_layer.rect.y + t_sprite.offset_y, T);
    int32_t y1 = ZtCeilDiv(int64_t(t_visible.y) + t_visible.height - x_layer.rect.y + t_sprite.offset_y, T);
    if (!ZtTileCacheEnsureSpriteGrid(cache, t_sprite, x0, y0, x1, y1)) {
        ZtTileCacheInvalidate(cache);
        return;
    }
    bool t_any = false;
    uint32_t t_grid_width = uint32_t(t_sprite.right - t_sprite.left);
    for (int32_t ty = y0; ty < y1 && ZtTileCacheValid(cache); ty++)
        for (int32_t tx = x0; tx < x1 && ZtTileCacheValid(cache); tx++) {
            // The tile's square in device space, and the cells at its corners.
            int64_t t_sx = int64_t(x_layer.rect.x) - t_sprite.offset_x + tx * T - cache->viewport.x;
            int64_t t_sy = int64_t(x_layer.rect.y) - t_sprite.offset_y + ty * T - cache->viewport.y;
            auto t_limit = [](int32_t v, uint32_t n) { return std::clamp<int32_t>(v, 0, int32_t(n) - 1); };
            int32_t c0 = t_limit(ZtFloorDiv(t_sx, T), cache->columns),
                    c1 = t_limit(ZtCeilDiv(t_sx + T, T) - 1, cache->columns);
            int32_t r0 = t_limit(ZtFloorDiv(t_sy, T), cache->rows),
                    r1 = t_limit(ZtCeilDiv(t_sy + T, T) - 1, cache->rows);
            auto t_closed = [&](int32_t c, int32_t r) {
                return ZtCellIsClosed(cache->frame_cells[uint32_t(r) * cache->columns + uint32_t(c)]);
            };
            // Sprite tiles need not line up with the cells, so one can lie over up to four of
            // them. It is hidden, and neither rendered nor listed, only if the cells at its four
            // corners are closed.
            if (t_closed(c0, r0) && t_closed(c1, r0) && t_closed(c0, r1) && t_closed(c1, r1)) continue;
            if (!t_any) {
                // The 0 word goes in once, before the first tile, so a fully hidden sprite leaves
                // nothing on the display list.
                if (!ZtTileCacheAppendDisplayList(cache, 0)) return;
                t_any = true;
            }
            uint16_t& t_entry =
                t_sprite.grid[uint32_t(ty - t_sprite.top) * t_grid_width + uint32_t(tx - t_sprite.left)];
            uint16_t t_index = t_entry;
            if (t_index != 0) {
                ZtTileCacheTouchTile(cache, t_index);
            } else {
                // The grid entry stays 0 for now; ZtTileCacheRenderSpriteTiles files the tile when
                // its pixels are made. On failure the cache is already invalid, so returning is
                // enough.
                t_index = ZtTileCacheAllocateTile(cache);
                if (t_index == 0) return;
                ZtTileCacheTile& t_tile = ZtTile(cache, t_index);
                t_tile.column = uint8_t(tx);
                t_tile.row = uint8_t(ty);
                t_tile.upper = 0;
                t_tile.lower = uint16_t(t_id);
                t_tile.alpha_class = x_layer.opaque ? 255 : 127;
                if (!ZtTileCachePush(cache, cache->pending_sprites, cache->pending_sprite_count,
                                     cache->pending_sprite_capacity, t_index))
                    return;
            }
            if (ZtTile(cache, t_index).alpha_class != 0) ZtTileCacheAppendDisplayList(cache, t_index);
        }
    // The sprite's drawing data follows its tiles on the display list. The position passed is that
    // of tile column 0 and row 0 relative to the viewport, to which a tile's column or row times
    // the tile size is added.
    if (t_any)
        ZtTileCachePushSpriteHeader(cache, x_layer.ink, x_layer.opacity, x_layer.clip,
                                    x_layer.rect.x - cache->viewport.x - t_sprite.offset_x,
                                    x_layer.rect.y - cache->viewport.y - t_sprite.offset_y);
    // Uses the visible part, not the layer's rectangle, since nothing is drawn outside the clip.
    // Layers and sprites passed later skip these cells.
    if (x_layer.opaque != 0 && x_layer.opacity == 255) {
        ZtCellRange t_inner = ZtTileCacheInnerCells(cache, t_visible);
        for (int32_t row = t_inner.top; row < t_inner.bottom; row++)
            for (int32_t column = t_inner.left; column < t_inner.right; column++)
                cache->frame_cells[uint32_t(row) * cache->columns + uint32_t(column)] =
                    ZtTileCacheFrameCell{0, kZtTileCacheOpenRunMax, 0, 0};
    }
}

namespace {

// Makes the tile from the T × T square at (x, y) of the pixels.
void ZtTileCacheMakeTile(ZtTileCache* cache, uint16_t index, const uint32_t* pixels, uint32_t stride_pixels,
                         uint32_t x, uint32_t y)
{
    uint32_t T = cache->tile_size;
    const uint32_t* t_square = pixels + size_t(y) * stride_pixels + x;
    const uint32_t* t_source = t_square;
    uint32_t t_source_stride = stride_pixels;
    // Rows further apart than the tile's width are packed into the scratch block first. It is
    // allocated once and shared by the tiles of a frame; ZtTileCacheEndFrame frees it.
    if (stride_pixels != T) {
        if (cache->scratch == nullptr && !ZtMemoryAllocateTyped(size_t(T) * T * 4, cache->scratch)) {
            cache->scratch = nullptr;
            ZtTileCacheInvalidate(cache);
            return;
        }
        for (uint32_t row = 0; row < T; row++)
            std::memcpy(cache->scratch + size_t(row) * T, t_square + size_t(row) * stride_pixels, T * 4);
        t_source = cache->scratch;
        t_source_stride = T;
    }
    // The OR and the AND of the pixels are equal only if the pixels are all the same, because a
    // bit that differs between two of them is 1 in the OR and 0 in the AND.
    uint32_t t_or = 0, t_and = 0xFFFFFFFF;
    for (uint32_t row = 0; row < T; row++)
        for (uint32_t column = 0; column < T; column++) {
            uint32_t p = t_source[size_t(row) * t_source_stride + column];
            t_or |= p;
            t_and &= p;
        }
    ZtTileCacheTile& t_tile = ZtTile(cache, index);
    // A tile of one colour stores the colour itself and needs neither a compositor tile nor room
    // under the limit. An alpha of 0 gives class 0, so later frames leave it off the display list.
    if (t_or == t_and) {
        t_tile.solid = 1;
        t_tile.content = t_or;
        t_tile.alpha_class = uint8_t(t_or >> 24);
        return;
    }
    // Room is made before the compositor tile exists, so the limit is not passed even for a
    // moment. On failure the cache is already invalid.
    if (!ZtTileCacheEnsureRoom(cache)) return;
    ZtTileCacheTile& t_room_tile = ZtTile(cache, index);
    t_room_tile.solid = 0;
    // The AND keeps a top byte of 0xFF only if the alpha of all the pixels is 0xFF, so one pixel
    // with alpha 0xFE is enough to make the tile mixed.
    t_room_tile.alpha_class = t_and >= 0xFF000000 ? 255 : 127;
    uint32_t t_handle = 0;
    if (cache->compositor.create_tile != nullptr &&
        !cache->compositor.create_tile(cache->compositor.context, T, t_source, t_source_stride * 4,
                                       t_handle)) {
        ZtTileCacheInvalidate(cache);
        return;
    }
    t_room_tile.content = t_handle;
    cache->used_bytes += ZtTileBytes(cache);
}

bool ZtRegionBoundsCallback(void* context, const ZtGIntegerRectangle& rectangle)
{
    ZtGIntegerBounds& t_bounds = *static_cast<ZtGIntegerBounds*>(context);
    ZtGIntegerBounds t_rect{rectangle.x, rectangle.y, rectangle.x + int32_t(rectangle.width),
                            rectangle.y + int32_t(rectangle.height)};
    // Bounds with left not below right mean that nothing has been gathered yet. The first
    // rectangle then replaces them; a union would be built on the meaningless starting values.
    if (t_bounds.left >= t_bounds.right)
        t_bounds = t_rect;
    else
        t_bounds = ZtGIntegerBoundsUnion(t_bounds, t_rect);
    return true;
}

// A cleared bitmap over the region's bounds, with a context translated to it and clipped to the region.
struct ZtTileCacheCanvas
{
    // In the region's own coordinates. Subtracting its x and y from a position gives the pixel in
    // the bitmap.
    ZtGIntegerRectangle bounds;
    ZtImageBitmap* bitmap = nullptr;
    ZtGContextRef context = nullptr;
};

// On failure bitmap and context are left null, because both callers run ZtTileCacheCanvasDestroy
// whatever the outcome.
bool ZtTileCacheCanvasCreate(ZtGRegionRef region, ZtTileCacheCanvas& r_canvas)
{
    ZtGIntegerBounds t_bounds{0, 0, 0, 0};
    ZtGRegionIterate(region, ZtRegionBoundsCallback, &t_bounds);
    r_canvas.bounds =
        ZtGIntegerRectangle{t_bounds.left, t_bounds.top, uint32_t(t_bounds.right - t_bounds.left),
                            uint32_t(t_bounds.bottom - t_bounds.top)};
    if (!ZtImageBitmapCreate(r_canvas.bounds.width, r_canvas.bounds.height, r_canvas.bitmap)) return false;
    ZtImageBitmapClear(r_canvas.bitmap);
    if (!ZtGContextCreateWithPixels(r_canvas.bounds.width, r_canvas.bounds.height, r_canvas.bitmap->stride,
                                    r_canvas.bitmap->pixels, true, r_canvas.context)) {
        ZtImageBitmapDestroy(r_canvas.bitmap);
        r_canvas.bitmap = nullptr;
        return false;
    }
    // Moves the region's top left corner to pixel 0, 0, so callbacks draw in their usual
    // coordinates: with bounds starting at x 512, drawing at 512 lands in the first pixel column.
    ZtGContextTranslateCTM(r_canvas.context, -float(t_bounds.left), -float(t_bounds.top));
    ZtGContextClipToRegion(r_canvas.context, region);
    // The clip may have failed for want of memory: the canvas is no use then.
    if (!ZtGContextIsValid(r_canvas.context)) {
        ZtGContextRelease(r_canvas.context);
        ZtImageBitmapDestroy(r_canvas.bitmap);
        r_canvas = ZtTileCacheCanvas{};
        return false;
    }
    return true;
}

// Calls a layer's render callback; a callback that answers true although its drawing failed (the
// context turned invalid, its out-of-memory error pending) has failed too.
bool ZtTileCacheCallRender(ZtTileCacheRenderCallback callback, void* context, const ZtTileCacheCanvas& canvas)
{
    return callback(context, canvas.context, canvas.bounds) && ZtGContextIsValid(canvas.context);
}

void ZtTileCacheCanvasDestroy(ZtTileCacheCanvas& x_canvas)
{
    // The context draws into the bitmap's pixels, so it is released before they are.
    ZtGContextRelease(x_canvas.context);
    ZtImageBitmapDestroy(x_canvas.bitmap);
    x_canvas = ZtTileCacheCanvas{};
}

// Renders the new sprite tiles of the frame, calling back once per group. ZtTileCacheRenderSprite
// queues a sprite's tiles together, so neighbours with the same id in lower form a group that
// shares one canvas.
void ZtTileCacheRenderSpriteTiles(ZtTileCache* cache)
{
    uint32_t T = cache->tile_size;
    uint32_t i = 0;
    while (i < cache->pending_sprite_count && ZtTileCacheValid(cache)) {
        uint32_t t_id = ZtTile(cache, cache->pending_sprites[i]).lower;
        uint32_t t_end = i;
        while (t_end < cache->pending_sprite_count &&
               ZtTile(cache, cache->pending_sprites[t_end]).lower == t_id)
            t_end++;
        ZtTileCacheSprite* t_sprite = ZtTileCacheGetSprite(cache, t_id);
        ZtGRegionRef t_region = nullptr;
        bool t_ok = t_sprite != nullptr && ZtGRegionCreate(t_region);
        // The canvas starts at the leftmost column and topmost row of the group. With a tile size
        // of 256 and columns 64 to 66, the tile in column 65 lies at x = (65 - 64) * 256 = 256.
        uint32_t t_least_column = 255, t_least_row = 255;
        for (uint32_t j = i; t_ok && j < t_end; j++) {
            const ZtTileCacheTile& t_tile = ZtTile(cache, cache->pending_sprites[j]);
            t_least_column = std::min<uint32_t>(t_least_column, t_tile.column);
            t_least_row = std::min<uint32_t>(t_least_row, t_tile.row);
            t_ok = ZtGRegionAddRect(
                t_region, ZtGIntegerRectangle{int32_t(T * t_tile.column), int32_t(T * t_tile.row), T, T});
        }
        // The region is built from tile positions, while the callback draws in the sprite's
        // content coordinates; taking the offset away leads from one to the other.
        if (t_ok) t_ok = ZtGRegionOffset(t_region, -t_sprite->offset_x, -t_sprite->offset_y);
        ZtTileCacheCanvas t_canvas;
        if (t_ok) t_ok = ZtTileCacheCanvasCreate(t_region, t_canvas);
        if (t_ok && t_sprite->callback != nullptr)
            t_ok = ZtTileCacheCallRender(t_sprite->callback, t_sprite->context, t_canvas);
        for (uint32_t j = i; t_ok && j < t_end && ZtTileCacheValid(cache); j++) {
            uint16_t t_index = cache->pending_sprites[j];
            ZtTileCacheTile& t_tile = ZtTile(cache, t_index);
            // Only now does the tile join its sprite's grid, where later frames find it. The
            // position is checked against the grid before it is used as an index.
            if (t_tile.column >= t_sprite->left && t_tile.column < t_sprite->right &&
                t_tile.row >= t_sprite->top && t_tile.row < t_sprite->bottom)
                t_sprite->grid[(t_tile.row - t_sprite->top) * (t_sprite->right - t_sprite->left) +
                               (t_tile.column - t_sprite->left)] = t_index;
            ZtTileCacheMakeTile(cache, t_index, t_canvas.bitmap->pixels, t_canvas.bitmap->stride / 4,
                                (t_tile.column - t_least_column) * T, (t_tile.row - t_least_row) * T);
        }
        if (!t_ok) ZtTileCacheInvalidate(cache);
        ZtTileCacheCanvasDestroy(t_canvas);
        if (t_region != nullptr) ZtGRegionDestroy(t_region);
        i = t_end;
    }
}

// Makes the new scenery tiles by drawing the layers back to front on one shared canvas and copying
// out a cell's square when the front layer of its run has been drawn. Afterwards the tiles are
// filed and renumbered. Sharing the canvas means one call per layer, not one per tile.
void ZtTileCacheRenderSceneryTiles(ZtTileCache* cache)
{
    uint32_t T = cache->tile_size;
    uint32_t t_count = cache->pending_scenery_count;
    if (t_count != 0) {
        uint16_t* t_list = cache->pending_scenery;
        uint16_t* t_by_lower = nullptr;
        ZtGRegionRef t_region = nullptr;
        ZtTileCacheCanvas t_canvas;
        uint8_t* t_marks = nullptr;
        bool t_ok = ZtMemoryNewArray(t_count, t_by_lower) && ZtGRegionCreate(t_region);
        uint32_t c0 = 255, r0 = 255, c1 = 0, r1 = 0;
        if (t_ok) {
            std::memcpy(t_by_lower, t_list, t_count * sizeof(uint16_t));
            // Tiles of one depth are made row by row, so that their blocks tend to lie in the order
            // the compositor reads them.
            std::sort(t_by_lower, t_by_lower + t_count, [&](uint16_t a, uint16_t b) {
                const ZtTileCacheTile &ta = ZtTile(cache, a), &tb = ZtTile(cache, b);
                if (ta.lower != tb.lower) return ta.lower > tb.lower;
                return ta.row != tb.row ? ta.row < tb.row : ta.column < tb.column;
            });
            // Two orders drive the loop below. This list is used from its end, so the runs that
            // start deepest are opened first; t_by_lower runs from the highest lower to the
            // lowest, the order in which runs are finished.
            std::sort(t_list, t_list + t_count, [&](uint16_t a, uint16_t b) {
                return ZtTile(cache, a).upper < ZtTile(cache, b).upper;
            });
            for (uint32_t i = 0; t_ok && i < t_count; i++) {
                const ZtTileCacheTile& t_tile = ZtTile(cache, t_list[i]);
                c0 = std::min<uint32_t>(c0, t_tile.column);
                r0 = std::min<uint32_t>(r0, t_tile.row);
                c1 = std::max<uint32_t>(c1, t_tile.column + 1u);
                r1 = std::max<uint32_t>(r1, t_tile.row + 1u);
                t_ok = ZtGRegionAddRect(
                    t_region, ZtGIntegerRectangle{cache->viewport.x + int32_t(T * t_tile.column),
                                                  cache->viewport.y + int32_t(T * t_tile.row), T, T});
            }
        }
        if (t_ok) t_ok = ZtTileCacheCanvasCreate(t_region, t_canvas);
        // One byte per cell of the canvas, relied on to start at 0: 2 is a square cleared for an
        // open run, and 1 a square whose tile has been taken.
        if (t_ok) t_ok = ZtMemoryNewArray((c1 - c0) * (r1 - r0), t_marks);
        uint32_t t_stride = t_ok ? t_canvas.bitmap->stride / 4 : 0;
        // Squares of cells within the canvas.
        auto t_square_x = [&](const ZtTileCacheTile& t) {
            return uint32_t(cache->viewport.x + int32_t(T * t.column) - t_canvas.bounds.x);
        };
        auto t_square_y = [&](const ZtTileCacheTile& t) {
            return uint32_t(cache->viewport.y + int32_t(T * t.row) - t_canvas.bounds.y);
        };
        uint32_t t_end = t_count, t_position = 0;
        while (t_ok && t_end > 0 && ZtTileCacheValid(cache)) {
            uint32_t u = ZtTile(cache, t_list[t_end - 1]).upper;
            // Opens the runs that start at depth u. Layers further back were drawn across these
            // squares for other tiles, so the squares are wiped first, or that drawing would show
            // through in the new tile.
            while (t_end > 0 && ZtTile(cache, t_list[t_end - 1]).upper == u) {
                const ZtTileCacheTile& t_tile = ZtTile(cache, t_list[--t_end]);
                uint8_t& t_mark = t_marks[(t_tile.row - r0) * (c1 - c0) + (t_tile.column - c0)];
                if (t_mark < 2) {
                    for (uint32_t row = 0; row < T; row++)
                        std::memset(t_canvas.bitmap->pixels + size_t(t_square_y(t_tile) + row) * t_stride +
                                        t_square_x(t_tile),
                                    0, T * 4);
                    t_mark = 2;
                }
            }
            // The next depth at which another run starts, or 0 for none. Layers u down to f + 1
            // can be drawn before more squares need clearing. For runs 1 to 3 and 2 to 5, layers 5
            // and 4 are drawn, then the square of run 1 to 3 is wiped, then 3, 2 and 1 follow.
            uint32_t f = t_end > 0 ? ZtTile(cache, t_list[t_end - 1]).upper : 0;
            for (uint32_t d = u; d > f && t_ok; d--) {
                const ZtTileCacheLayerCallback& t_layer = cache->layer_callbacks[d];
                if (t_layer.callback != nullptr)
                    t_ok = ZtTileCacheCallRender(t_layer.callback, t_layer.context, t_canvas);
                // Layer d was the front end of these runs, so their squares are finished and must
                // be copied before layer d - 1 draws over them. In the example, run 2 to 5 is
                // taken after layer 2 and run 1 to 3 after layer 1.
                while (t_ok && t_position < t_count && ZtTile(cache, t_by_lower[t_position]).lower == d &&
                       ZtTileCacheValid(cache)) {
                    uint16_t t_index = t_by_lower[t_position++];
                    const ZtTileCacheTile& t_tile = ZtTile(cache, t_index);
                    uint32_t x = t_square_x(t_tile), y = t_square_y(t_tile);
                    uint8_t& t_mark = t_marks[(t_tile.row - r0) * (c1 - c0) + (t_tile.column - c0)];
                    ZtTileCacheMakeTile(cache, t_index, t_canvas.bitmap->pixels, t_stride, x, y);
                    // Marks the square as used, so a second run in the same cell, further to the
                    // front, wipes it before it starts.
                    t_mark = 1;
                }
            }
        }
        if (!t_ok) ZtTileCacheInvalidate(cache);
        ZtMemoryDeleteArray(t_marks);
        ZtTileCacheCanvasDestroy(t_canvas);
        if (t_region != nullptr) ZtGRegionDestroy(t_region);
        if (ZtTileCacheValid(cache)) {
            // Sorted by row and column, the new tiles can be matched to the cells below in a
            // single pass.
            std::sort(t_by_lower, t_by_lower + t_count, [&](uint16_t a, uint16_t b) {
                const ZtTileCacheTile &ta = ZtTile(cache, a), &tb = ZtTile(cache, b);
                return ta.row != tb.row ? ta.row < tb.row : ta.column < tb.column;
            });
        }
        cache->pending_scenery_count = 0;
        // Filed tiles take this frame's numbering, and the new ones join their cells.
        if (ZtTileCacheValid(cache)) {
            uint32_t t_next = 0;
            for (uint32_t row = 0; row < cache->rows && ZtTileCacheValid(cache); row++)
                for (uint32_t column = 0; column < cache->columns && ZtTileCacheValid(cache); column++) {
                    ZtTileCacheCell& t_cell = cache->cells[row * cache->columns + column];
                    for (uint32_t i = 0; i < t_cell.count; i++) {
                        ZtTileCacheTile& t_tile = ZtTile(cache, t_cell.tiles[i]);
                        // Layer ids now hold this frame's depths, so filed tiles must use them
                        // too, or ZtTileCacheEmitSceneryTile would compare different numberings
                        // next time. If the layer at depth 3 is now at 4, depth_table[3] is 4.
                        if (t_tile.lower < cache->depth_table_capacity)
                            t_tile.lower = cache->depth_table[t_tile.lower];
                        if (t_tile.upper < cache->depth_table_capacity)
                            t_tile.upper = cache->depth_table[t_tile.upper];
                    }
                    // Appended after the renumbering of the cell, because new tiles already carry
                    // this frame's depths and must not be mapped a second time.
                    while (t_next < t_count && ZtTile(cache, t_by_lower[t_next]).row == row &&
                           ZtTile(cache, t_by_lower[t_next]).column == column) {
                        // A failed append has invalidated the cache, which ends both outer loops
                        // as well.
                        if (!ZtTileCacheCellAppend(cache, t_cell, t_by_lower[t_next])) break;
                        t_next++;
                    }
                }
        }
        ZtMemoryDeleteArray(t_by_lower);
        return;
    }
    // No new tiles: the filed ones still take this frame's numbering.
    for (uint32_t i = 0; cache->cells != nullptr && i < cache->columns * cache->rows; i++) {
        ZtTileCacheCell& t_cell = cache->cells[i];
        for (uint32_t j = 0; j < t_cell.count; j++) {
            ZtTileCacheTile& t_tile = ZtTile(cache, t_cell.tiles[j]);
            if (t_tile.lower < cache->depth_table_capacity) t_tile.lower = cache->depth_table[t_tile.lower];
            if (t_tile.upper < cache->depth_table_capacity) t_tile.upper = cache->depth_table[t_tile.upper];
        }
    }
}

} // namespace

// Renders the tiles queued since ZtTileCacheBeginFrame between the compositor's begin_update and
// end_update. A failure in one step skips the later ones and shows as an invalid cache.
void ZtTileCacheEndFrame(ZtTileCache* cache)
{
    // With the frame cells gone, render calls do nothing until the next ZtTileCacheBeginFrame.
    ZtMemoryDeleteArray(cache->frame_cells);
    cache->frame_cells = nullptr;
    if (ZtTileCacheValid(cache)) {
        if (cache->compositor.begin_update != nullptr &&
            !cache->compositor.begin_update(cache->compositor.context))
            ZtTileCacheInvalidate(cache);
        if (ZtTileCacheValid(cache)) ZtTileCacheRenderSpriteTiles(cache);
        if (ZtTileCacheValid(cache)) ZtTileCacheRenderSceneryTiles(cache);
        if (ZtTileCacheValid(cache) && cache->compositor.end_update != nullptr &&
            !cache->compositor.end_update(cache->compositor.context))
            ZtTileCacheInvalidate(cache);
    }
    // Its length depends on the tile size, so it is not kept beyond the frame, in which that size
    // is fixed by the tiles being made.
    ZtMemoryDeallocate(cache->scratch);
    cache->scratch = nullptr;
    // Layers rendered in this frame have received new ids, so from the next frame on the ids count
    // again. This happens even if the frame failed.
    cache->flags &= ~kZtTileCacheFlagFlushed;
}
