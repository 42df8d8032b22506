// The tile cache of a stack with accelerated rendering: square tiles of the window content kept
// across frames. Each frame describes the card as layers from the front to the back: scenery layers
// are flattened into the tiles of the window's cell grid (consecutive scenery layers over a cell share
// one tile while the run keeps its front and back layers), sprites have tiles of their own in their
// own space and are composited with their ink, opacity and clip. A compositor owns the tiles' pixels;
// the cache decides which tiles are valid, which to render, the compositing order (the display list)
// and which tiles to evict at its memory limit. Failures only clear the valid flag.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/region.h"

class ZtStackSurface;

enum ZtTileCacheCompositorType : uint32_t
{
    kZtTileCacheCompositorNone = 0,
    kZtTileCacheCompositorSoftware = 1,
    kZtTileCacheCompositorOpenGL = 2,
    kZtTileCacheCompositorCoreGraphics = 3,
    kZtTileCacheCompositorStaticOpenGL = 4,
    kZtTileCacheCompositorDynamicOpenGL = 5,
};

// The compositor's callbacks; a null entry is skipped as if it had succeeded.
struct ZtTileCacheCompositor
{
    void* context;
    void (*destroy)(void* context);
    void (*flush)(void* context);
    bool (*begin_update)(void* context);
    bool (*end_update)(void* context);
    bool (*create_tile)(void* context, uint32_t tile_size, const void* pixels, uint32_t stride,
                        uint32_t& r_handle);
    void (*destroy_tile)(void* context, uint32_t handle);
    bool (*begin_frame)(void* context, ZtStackSurface* surface, ZtGRegionRef region);
    void (*end_frame)(void* context, ZtStackSurface* surface);
    bool (*begin_layer)(void* context, const ZtRectangle& clip, uint32_t ink, uint32_t opacity);
    bool (*end_layer)(void* context);
    bool (*composite_tile)(void* context, int32_t x, int32_t y, uint32_t handle);
    bool (*composite_color)(void* context, int32_t x, int32_t y, uint32_t color);
    bool (*begin_snapshot)(void* context, const ZtGIntegerRectangle& area, const ZtGRaster& raster);
    bool (*end_snapshot)(void* context, const ZtGIntegerRectangle& area, const ZtGRaster& raster);
};

// A layer's render callback draws into the context (window device space for scenery, the sprite's own
// space for a sprite) within `bounds`.
typedef bool (*ZtTileCacheRenderCallback)(void* context, ZtGContextRef gcontext,
                                          const ZtGIntegerRectangle& bounds);

struct ZtTileCacheRect
{
    int32_t x, y, width, height;
};

struct ZtTileCacheLayer
{
    uint32_t id; // in: the layer's number from the previous frame (0: new); out: its number now
    ZtTileCacheRect rect;
    uint32_t opaque; // the layer paints every pixel of its rectangle
    ZtTileCacheRect clip;
    uint32_t opacity;
    uint32_t ink;
    ZtTileCacheRenderCallback callback;
    void* context;
};

struct ZtTileCacheTile
{
    uint16_t lower;          // scenery: depth of the run's front layer; sprite: the sprite id
    uint16_t upper;          // scenery: depth of the run's back layer; 0 marks a sprite tile
    uint16_t next, previous; // next is older, previous newer
    uint8_t column, row;
    uint8_t alpha_class; // 255 opaque, 127 translucent, a solid tile's alpha; 0 draws nothing
    uint8_t solid;
    uint32_t content; // the solid colour or the compositor's handle
};

struct ZtTileCacheCell
{
    uint16_t* tiles;
    uint32_t count;
};

struct ZtTileCacheSprite
{
    ZtTileCacheRenderCallback callback;
    void* context;
    int32_t offset_x, offset_y;
    uint8_t left, top, right, bottom;
    uint16_t* grid;
};

struct ZtTileCacheFrameCell
{
    uint16_t lower, upper, lower_id, upper_id;
};

struct ZtTileCacheLayerCallback
{
    ZtTileCacheRenderCallback callback;
    void* context;
};

struct ZtTileCache
{
    uint32_t flags;
    uint32_t tile_size;
    uint32_t used_bytes;
    uint32_t cache_limit;
    uint32_t compositor_type;
    ZtTileCacheCompositor compositor;
    ZtRectangle viewport;
    uint32_t columns, rows;
    ZtTileCacheCell* cells;
    ZtTileCacheSprite* sprites;
    uint32_t sprite_count;
    ZtTileCacheTile* tiles;
    uint32_t tile_count, tile_capacity;
    uint32_t touches;
    uint32_t tile_limit;
    uint16_t used_head, used_tail;
    uint16_t discarded_head, discarded_tail;
    uint16_t free_head, free_tail;
    uint32_t frame_boundary;
    uint16_t* display_list;
    uint32_t display_list_length, display_list_capacity;
    uint16_t* depth_table;
    uint32_t depth_table_capacity;
    ZtTileCacheLayerCallback* layer_callbacks;
    uint32_t layer_callback_capacity;
    uint32_t layer_count;
    uint16_t* pending_scenery;
    uint32_t pending_scenery_count, pending_scenery_capacity;
    uint16_t* pending_sprites;
    uint32_t pending_sprite_count, pending_sprite_capacity;
    ZtTileCacheFrameCell* frame_cells;
    uint32_t* scratch;
};

enum : uint32_t
{
    kZtTileCacheFlagValid = 1 << 0,
    kZtTileCacheFlagFlushed = 1 << 1,
};

bool ZtTileCacheCreate(uint32_t tile_size, uint32_t cache_limit, ZtTileCache*& r_cache);
void ZtTileCacheDestroy(ZtTileCache* cache);
void ZtTileCacheActivate(ZtTileCache* cache);
void ZtTileCacheDeactivate(ZtTileCache* cache);
void ZtTileCacheSetCompositorType(ZtTileCache* cache, uint32_t type);
bool ZtTileCacheIsSupportedCompositorType(uint32_t type);
void ZtTileCacheSetCacheLimit(ZtTileCache* cache, uint32_t bytes);
void ZtTileCacheSetTileSize(ZtTileCache* cache, uint32_t size);
void ZtTileCacheSetViewport(ZtTileCache* cache, const ZtRectangle& viewport);
bool ZtTileCacheIsValid(const ZtTileCache* cache);
bool ZtTileCacheIsFlushed(const ZtTileCache* cache);
uint32_t ZtTileCacheGetTileSize(const ZtTileCache* cache);
uint32_t ZtTileCacheGetCacheLimit(const ZtTileCache* cache);
uint32_t ZtTileCacheGetCompositorType(const ZtTileCache* cache);
void ZtTileCacheFlush(ZtTileCache* cache);
void ZtTileCacheCompact(ZtTileCache* cache);

// Invalidation.
void ZtTileCacheFlushSceneryRange(const ZtTileCacheRect& rect, ZtTileCache* cache, uint32_t a, uint32_t b);
void ZtTileCacheFlushSceneryLayer(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& rect);
void ZtTileCacheFlushSceneryLayerCopy(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& rect);
void ZtTileCacheFlushSceneryBelow(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& rect);
void ZtTileCacheFlushSceneryMoved(ZtTileCache* cache, uint32_t depth, const ZtTileCacheRect& old_rect,
                                  const ZtTileCacheRect& new_rect);
void ZtTileCacheFlushSprite(ZtTileCache* cache, uint32_t id);
void ZtTileCacheUpdateSpriteRect(ZtTileCache* cache, uint32_t id, const ZtTileCacheRect& rect);
void ZtTileCacheScrollSprite(ZtTileCache* cache, uint32_t id, int32_t dx, int32_t dy);

// A frame.
void ZtTileCacheBeginFrame(ZtTileCache* cache);
void ZtTileCacheRenderScenery(ZtTileCache* cache, ZtTileCacheLayer& x_layer);
void ZtTileCacheRenderSprite(ZtTileCache* cache, ZtTileCacheLayer& x_layer);
void ZtTileCacheEndFrame(ZtTileCache* cache);

// Playback (tile_compositor.cpp).
bool ZtTileCacheComposite(ZtTileCache* cache, ZtStackSurface* surface, ZtGRegionRef region);
bool ZtTileCachePlayDisplayList(ZtTileCache* cache);
bool ZtTileCacheSnapshot(ZtTileCache* cache, const ZtGIntegerRectangle& area, ZtGImageRef& r_image);
bool ZtTileCachePushSpriteHeader(ZtTileCache* cache, uint32_t ink, uint32_t opacity,
                                 const ZtTileCacheRect& clip, int32_t origin_x, int32_t origin_y);
bool ZtTileCacheAppendDisplayList(ZtTileCache* cache, uint16_t word);
ZtRectangle ZtTileCacheClipToRectangle(const ZtTileCacheRect& rect);
bool ZtSoftwareCompositorCreate(ZtTileCache* cache, ZtTileCacheCompositor& r_compositor);
