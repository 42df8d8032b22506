// The tile cache and the software compositor on pixels: frames of rectangle layers composited from
// cached tiles are compared with the same layers drawn directly, and the callbacks that run, the
// display list, invalidation, sprites, eviction and failures are checked.

#include "engine/graphics/render/tile_cache.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/surface_combiners.h"
#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/stack_surface_double.h"

namespace {

constexpr uint32_t kTile = 16;
constexpr int32_t kWidth = 64, kHeight = 48;

// A layer painting its rectangle in one colour (straight ARGB); in a sprite the rectangle is in the
// sprite's own space, and a step paints the left half darker so that moves show.
struct TestLayer
{
    ZtTileCacheLayer request{};
    bool sprite = false;
    ZtGColor color = 0xFF000000;
    ZtTileCacheRect paint{};
    int32_t scroll = 0; // a sprite's content is drawn this far back
    uint32_t calls = 0;
    std::vector<ZtGIntegerRectangle> bounds;
};

void FillColor(ZtGContextRef context, const ZtTileCacheRect& r, ZtGColor color)
{
    ZtGContextSetFillRGBAColor(context, ((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                               (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
    ZtGContextAddRectangle(context, ZtGRectangle{float(r.x), float(r.y), float(r.width), float(r.height)});
    ZtGContextFill(context);
}

bool PaintLayer(void* context, ZtGContextRef gcontext, const ZtGIntegerRectangle& bounds)
{
    TestLayer& t_layer = *static_cast<TestLayer*>(context);
    t_layer.calls++;
    t_layer.bounds.push_back(bounds);
    ZtTileCacheRect t_paint = t_layer.paint;
    t_paint.x -= t_layer.scroll;
    FillColor(gcontext, t_paint, t_layer.color);
    if (t_layer.sprite) {
        ZtTileCacheRect t_half = t_paint;
        t_half.width /= 2;
        FillColor(gcontext, t_half, 0xFF000080);
    }
    return true;
}

// The first pixel where two renderings differ, or "same".
std::string Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i]) {
            char t_text[96];
            std::snprintf(t_text, sizeof(t_text), "(%d, %d): %08x, not %08x", int(i % kWidth),
                          int(i / kWidth), a[i], b[i]);
            return t_text;
        }
    return a.size() == b.size() ? "same" : "sizes differ";
}

class TileCacheTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtGraphicsInitialize()); }
    static void TearDownTestSuite() { ZtGraphicsFinalize(); }

    void SetUp() override
    {
        ASSERT_TRUE(ZtTileCacheCreate(kTile, 1 << 20, m_cache));
        ZtTileCacheSetCompositorType(m_cache, kZtTileCacheCompositorSoftware);
        ZtTileCacheSetViewport(m_cache, ZtRectangle{0, 0, kWidth, kHeight});
        m_background.color = 0xFF000000;
        // Like the stack's background, it covers every cell whatever the tile size.
        m_background.paint = ZtTileCacheRect{0, 0, 1024, 1024};
        m_background.request.rect = m_background.paint;
        m_background.request.opaque = 1;
        m_background.request.opacity = 255;
    }
    void TearDown() override { ZtTileCacheDestroy(m_cache); }

    TestLayer& AddScenery(ZtTileCacheRect rect, ZtGColor color, bool opaque = false, uint32_t opacity = 255)
    {
        m_layers.push_back(std::make_unique<TestLayer>());
        TestLayer& t_layer = *m_layers.back();
        t_layer.color = color;
        t_layer.paint = rect;
        t_layer.request.rect = rect;
        t_layer.request.opaque = opaque;
        t_layer.request.opacity = opacity;
        return t_layer;
    }
    TestLayer& AddSprite(ZtTileCacheRect rect, ZtGColor color, uint32_t ink = 3, uint32_t opacity = 255)
    {
        TestLayer& t_layer = AddScenery(rect, color, true, opacity);
        t_layer.sprite = true;
        t_layer.paint = ZtTileCacheRect{0, 0, rect.width, rect.height};
        t_layer.request.ink = ink;
        return t_layer;
    }

    // One frame of the layers (front to back) and the background; composited into the surface.
    void Frame()
    {
        ZtTileCacheBeginFrame(m_cache);
        auto t_render = [&](TestLayer& t_layer) {
            t_layer.request.callback = PaintLayer;
            t_layer.request.context = &t_layer;
            if (t_layer.sprite) {
                // Tiles reach past a sprite's rectangle: its clip keeps them inside.
                t_layer.request.clip = t_layer.request.rect;
                ZtTileCacheRenderSprite(m_cache, t_layer.request);
            } else
                ZtTileCacheRenderScenery(m_cache, t_layer.request);
        };
        for (auto& t_layer : m_layers)
            t_render(*t_layer);
        t_render(m_background);
        ZtTileCacheEndFrame(m_cache);
        m_surface.Clear(0x12345678);
        ZtGRegionRef t_region = nullptr;
        ASSERT_TRUE(ZtGRegionCreate(t_region));
        ZtGRegionSetRect(t_region, ZtGIntegerRectangle{0, 0, kWidth, kHeight});
        if (ZtTileCacheIsValid(m_cache)) {
            EXPECT_TRUE(ZtTileCacheComposite(m_cache, &m_surface, t_region));
        }
        ZtGRegionDestroy(t_region);
    }

    // The same layers drawn directly, back to front.
    std::vector<uint32_t> Direct()
    {
        std::vector<uint32_t> t_pixels(kWidth * kHeight, 0);
        ZtGContextRef t_context = nullptr;
        EXPECT_TRUE(
            ZtGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, t_pixels.data(), true, t_context));
        FillColor(t_context, m_background.paint, m_background.color);
        for (size_t i = m_layers.size(); i-- > 0;) {
            TestLayer& t_layer = *m_layers[i];
            ZtGContextSave(t_context);
            if (t_layer.sprite) {
                const ZtTileCacheRect& r = t_layer.request.rect;
                ZtGContextClipToRect(t_context,
                                     ZtGRectangle{float(r.x), float(r.y), float(r.width), float(r.height)});
            }
            ZtGContextTranslateCTM(t_context, float(t_layer.request.rect.x), float(t_layer.request.rect.y));
            if (t_layer.sprite) {
                ZtGContextSetOpacity(t_context, t_layer.request.opacity / 255.0f);
                ZtGContextBegin(t_context, false);
                TestLayer t_copy = t_layer;
                PaintLayer(&t_copy, t_context, ZtGIntegerRectangle{});
                ZtGContextEndLayer(t_context);
            } else {
                ZtGContextTranslateCTM(t_context, -float(t_layer.request.rect.x),
                                       -float(t_layer.request.rect.y));
                FillColor(t_context, t_layer.paint, t_layer.color);
            }
            ZtGContextRestore(t_context);
        }
        ZtGContextRelease(t_context);
        return t_pixels;
    }

    std::vector<uint16_t> DisplayList() const
    {
        return std::vector<uint16_t>(m_cache->display_list,
                                     m_cache->display_list + m_cache->display_list_length);
    }
    uint32_t Calls() const
    {
        uint32_t t_calls = m_background.calls;
        for (auto& t_layer : m_layers)
            t_calls += t_layer->calls;
        return t_calls;
    }

    ZtTileCache* m_cache = nullptr;
    ZtTestStackSurface m_surface{kWidth, kHeight};
    std::vector<std::unique_ptr<TestLayer>> m_layers;
    TestLayer m_background;
};

TEST_F(TileCacheTest, UnchangedFrameRunsNoCallbackAndCompositesTheSameTiles)
{
    AddScenery({5, 5, 20, 20}, 0xFFFF0000);
    AddScenery({12, 8, 30, 30}, 0x8000FF00);
    Frame();
    ASSERT_TRUE(ZtTileCacheIsValid(m_cache));
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
    EXPECT_EQ(m_background.calls, 1u); // each layer once for all its tiles
    EXPECT_EQ(m_layers[0]->calls, 1u);
    std::vector<uint16_t> t_list = DisplayList();
    uint32_t t_calls = Calls();
    Frame();
    EXPECT_EQ(Calls(), t_calls);
    EXPECT_EQ(DisplayList(), t_list);
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
    EXPECT_EQ(m_surface.m_pixel_locks, m_surface.m_pixel_unlocks);
}

TEST_F(TileCacheTest, SolidTransparentAndOpaqueTiles)
{
    // An opaque layer that paints nothing gives solid transparent tiles: never composited.
    TestLayer& t_clear = AddScenery({0, 0, 16, 16}, 0x00000000, true);
    AddScenery({16, 0, 16, 16}, 0xFF0000FF, true);
    AddScenery({32, 0, 16, 16}, 0x800000FF, true); // opaque by request, translucent by pixels
    Frame();
    Frame();
    ASSERT_TRUE(ZtTileCacheIsValid(m_cache));
    (void)t_clear;
    // The clear tile (depth 1 alone) reopens its cell, so the background gets a tile of its own there.
    const ZtTileCacheCell& t_cell0 = m_cache->cells[0];
    ASSERT_EQ(t_cell0.count, 2u);
    uint16_t t_clear_index =
        m_cache->tiles[t_cell0.tiles[0]].upper == 1 ? t_cell0.tiles[0] : t_cell0.tiles[1];
    const ZtTileCacheTile& t_transparent = m_cache->tiles[t_clear_index];
    EXPECT_EQ(t_transparent.lower, 1);
    EXPECT_TRUE(t_transparent.solid);
    EXPECT_EQ(t_transparent.alpha_class, 0);
    for (uint16_t t_word : DisplayList())
        EXPECT_NE(t_word, t_clear_index);
    const ZtTileCacheTile& t_blue = m_cache->tiles[m_cache->cells[1].tiles[0]];
    EXPECT_TRUE(t_blue.solid);
    EXPECT_EQ(t_blue.content, 0xFF0000FFu);
    EXPECT_EQ(t_blue.alpha_class, 255);
    const ZtTileCacheTile& t_half = m_cache->tiles[m_cache->cells[2].tiles[0]];
    EXPECT_TRUE(t_half.solid);
    EXPECT_EQ(t_half.alpha_class, 0x80);
    // A tile of two colours is kept as pixels, opaque.
    const ZtTileCacheTile& t_mixed = m_cache->tiles[m_cache->cells[4].tiles[0]];
    EXPECT_TRUE(t_mixed.solid);                    // row 1 is background only
    EXPECT_EQ(m_surface.Pixel(3, 3), 0xFF000000u); // the background shows through the clear layer
    EXPECT_EQ(m_surface.Pixel(20, 3), 0xFF0000FFu);
}

TEST_F(TileCacheTest, OpacityBelow255ClosesNoCell)
{
    AddScenery({0, 0, 64, 48}, 0xFFFF0000, true, 128);
    Frame();
    EXPECT_EQ(m_background.calls, 1u); // the background behind still renders
    TileCacheTest::TearDown();
    m_layers.clear();
    m_background.calls = 0;
    m_background.request.id = 0;
    SetUp();
    AddScenery({0, 0, 64, 48}, 0xFFFF0000, true, 255);
    Frame();
    EXPECT_EQ(m_background.calls, 0u);
    EXPECT_EQ(m_surface.Pixel(30, 30), 0xFFFF0000u);
}

TEST_F(TileCacheTest, InvalidationRendersTheLayerAgain)
{
    TestLayer& t_front = AddScenery({4, 4, 10, 10}, 0xFFFF0000);
    Frame();
    t_front.color = 0xFF00FF00;
    Frame();
    EXPECT_EQ(m_surface.Pixel(6, 6), 0xFFFF0000u); // still cached
    ZtTileCacheFlushSceneryLayer(m_cache, t_front.request.id, t_front.request.rect);
    Frame();
    EXPECT_EQ(m_surface.Pixel(6, 6), 0xFF00FF00u);
    EXPECT_EQ(t_front.calls, 2u);
    // Below depth 1 there is nothing.
    t_front.color = 0xFF0000FF;
    ZtTileCacheFlushSceneryBelow(m_cache, 1, t_front.request.rect);
    Frame();
    EXPECT_EQ(m_surface.Pixel(6, 6), 0xFF00FF00u);
    // A move flushes the old place and the new.
    t_front.color = 0xFFFF0000;
    ZtTileCacheRect t_old = t_front.request.rect;
    t_front.request.rect = t_front.paint = ZtTileCacheRect{40, 20, 10, 10};
    ZtTileCacheFlushSceneryMoved(m_cache, t_front.request.id, t_old, t_front.request.rect);
    Frame();
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
}

TEST_F(TileCacheTest, SpritesMoveAndScrollWithoutRenderingAgain)
{
    TestLayer& t_sprite = AddSprite({8, 8, 24, 20}, 0xFFC0C000, 3, 255);
    AddScenery({0, 30, 64, 10}, 0xFF202080);
    Frame();
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
    uint32_t t_calls = t_sprite.calls;
    // Moved: the same tiles at the new place.
    t_sprite.request.rect.x += 10;
    t_sprite.request.rect.y += 3;
    Frame();
    EXPECT_EQ(t_sprite.calls, t_calls);
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
    // Scrolled by 12: the content and its old tiles move 12 back; only the uncovered column of tiles at
    // the far edge is rendered.
    ZtTileCacheScrollSprite(m_cache, t_sprite.request.id, 12, 0);
    t_sprite.scroll = 12;
    t_sprite.bounds.clear();
    Frame();
    ASSERT_EQ(t_sprite.bounds.size(), 1u);
    EXPECT_GE(t_sprite.bounds[0].x, 16);
    EXPECT_EQ(t_sprite.bounds[0].width, kTile);
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
}

TEST_F(TileCacheTest, SpriteInvalidationRendersItsTilesAgain)
{
    TestLayer& t_sprite = AddSprite({8, 8, 40, 20}, 0xFFC0C000);
    Frame();
    uint32_t t_calls = t_sprite.calls;
    // A rectangle in sprite space: only the tiles under it are rendered again.
    t_sprite.color = 0xFF00C0C0;
    ZtTileCacheUpdateSpriteRect(m_cache, t_sprite.request.id, ZtTileCacheRect{34, 0, 4, 4});
    t_sprite.bounds.clear();
    Frame();
    EXPECT_EQ(t_sprite.calls, t_calls + 1);
    ASSERT_EQ(t_sprite.bounds.size(), 1u);
    EXPECT_EQ(t_sprite.bounds[0].width, kTile);
    EXPECT_EQ(m_surface.Pixel(8 + 35, 9), 0xFF00C0C0u);
    EXPECT_EQ(m_surface.Pixel(8 + 25, 9), 0xFFC0C000u); // an old tile
    // Flushing the sprite drops all of them; the caller forgets its id and the layer is new again.
    ZtTileCacheFlushSprite(m_cache, t_sprite.request.id);
    t_sprite.request.id = 0;
    Frame();
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
}

TEST_F(TileCacheTest, SpriteGridsAreRebasedPastColumn254)
{
    TestLayer& t_sprite = AddSprite({8, 8, 24, 20}, 0xFFC0C000, 3, 128);
    Frame();
    // Scroll the content far along: the grid runs past byte position 254 and is re-based.
    ZtTileCacheScrollSprite(m_cache, t_sprite.request.id, int32_t(kTile * 130), 0);
    t_sprite.scroll = int32_t(kTile * 130);
    t_sprite.paint.x = t_sprite.scroll;
    Frame();
    ASSERT_TRUE(ZtTileCacheIsValid(m_cache));
    const ZtTileCacheSprite& t_record = m_cache->sprites[t_sprite.request.id - 1];
    EXPECT_LE(t_record.right, 255);
    EXPECT_LT(t_record.offset_x, int32_t(kTile * 255));
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
    // And back the other way, before position 0.
    ZtTileCacheScrollSprite(m_cache, t_sprite.request.id, -int32_t(kTile * 300), 0);
    t_sprite.scroll -= int32_t(kTile * 300);
    t_sprite.paint.x = t_sprite.scroll;
    Frame();
    ASSERT_TRUE(ZtTileCacheIsValid(m_cache));
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
}

TEST_F(TileCacheTest, SpriteInkAndOpacityReachTheCombiner)
{
    m_background.color = 0xFFFFFFFF;
    AddSprite({4, 4, 20, 20}, 0xFF8080FF, 39, 128);
    Frame();
    // The list runs front to back: the sprite (0, its tiles, its header) before the background.
    std::vector<uint16_t> t_list = DisplayList();
    ASSERT_GE(t_list.size(), 15u);
    EXPECT_EQ(t_list[0], 0);
    size_t t_header = 0;
    while (t_header < t_list.size() && t_list[t_header] != uint16_t(39 | (128 << 8)))
        t_header++;
    ASSERT_LT(t_header + 13, t_list.size());
    EXPECT_EQ(t_list[t_header + 13], 0);
    // Each sprite pixel went through the opaque-destination combiner of ink 39 at opacity 128.
    for (uint32_t t_source : {0xFF000080u, 0xFF8080FFu}) {
        uint32_t t_expected = 0xFFFFFFFF;
        ZtSurfaceCombiners[kZtSurfaceCombinerInkCount + 39](&t_expected, 4, &t_source, 4, 1, 1, 128);
        uint32_t x = t_source == 0xFF000080u ? 6 : 20;
        EXPECT_EQ(m_surface.Pixel(x, 10), t_expected) << std::hex << t_source;
    }
    EXPECT_EQ(m_surface.Pixel(30, 10), 0xFFFFFFFFu); // scenery at ink 3, 255
}

TEST_F(TileCacheTest, EvictionSparesTheCurrentFrame)
{
    // Room for three tiles of pixels.
    ZtTileCacheSetCacheLimit(m_cache, 3 * kTile * kTile * 4);
    TestLayer& t_a = AddScenery({2, 2, 5, 5}, 0xFFFF0000); // one non-solid tile
    Frame();
    ASSERT_TRUE(ZtTileCacheIsValid(m_cache));
    EXPECT_EQ(m_cache->used_bytes, kTile * kTile * 4);
    // Now two other tiles of pixels; the old one is evicted only when room runs out.
    t_a.request.rect = t_a.paint = ZtTileCacheRect{34, 18, 20, 5};
    ZtTileCacheFlushSceneryMoved(m_cache, t_a.request.id, ZtTileCacheRect{2, 2, 5, 5}, t_a.request.rect);
    Frame();
    ASSERT_TRUE(ZtTileCacheIsValid(m_cache));
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
    // Four tiles of pixels in one frame do not fit: the cache turns invalid.
    t_a.request.rect = t_a.paint = ZtTileCacheRect{8, 8, 20, 20};
    ZtTileCacheFlushSceneryMoved(m_cache, t_a.request.id, ZtTileCacheRect{34, 18, 20, 5}, t_a.request.rect);
    Frame();
    EXPECT_FALSE(ZtTileCacheIsValid(m_cache));
}

TEST_F(TileCacheTest, LimitBelowOneTileInvalidates)
{
    ZtTileCacheSetCacheLimit(m_cache, kTile * kTile * 4 - 1);
    AddScenery({2, 2, 5, 5}, 0xFFFF0000);
    Frame();
    EXPECT_FALSE(ZtTileCacheIsValid(m_cache));
    // The next flush makes it usable again.
    ZtTileCacheFlush(m_cache);
    EXPECT_TRUE(ZtTileCacheIsValid(m_cache));
}

TEST_F(TileCacheTest, SizeAndLimitChangesFlush)
{
    AddScenery({2, 2, 5, 5}, 0xFFFF0000);
    Frame();
    EXPECT_FALSE(ZtTileCacheIsFlushed(m_cache));
    ZtTileCacheSetCacheLimit(m_cache, 1 << 21);
    EXPECT_FALSE(ZtTileCacheIsFlushed(m_cache));
    ZtTileCacheSetCacheLimit(m_cache, 100);
    EXPECT_TRUE(ZtTileCacheIsFlushed(m_cache));
    EXPECT_EQ(m_cache->used_bytes, 0u);
    ZtTileCacheSetCacheLimit(m_cache, 1 << 20);
    Frame();
    ZtTileCacheSetTileSize(m_cache, 32);
    EXPECT_TRUE(ZtTileCacheIsFlushed(m_cache));
    EXPECT_EQ(m_cache->columns, 2u);
    EXPECT_EQ(m_cache->rows, 2u);
    Frame();
    EXPECT_EQ(Difference(m_surface.Pixels(), Direct()), "same");
}

TEST_F(TileCacheTest, RefusedLockAndSnapshotDoNothing)
{
    AddScenery({2, 2, 5, 5}, 0xFFFF0000);
    Frame();
    m_surface.m_refuse = true;
    m_surface.Clear(7);
    ZtGRegionRef t_region = nullptr;
    ASSERT_TRUE(ZtGRegionCreate(t_region));
    ZtGRegionSetRect(t_region, ZtGIntegerRectangle{0, 0, kWidth, kHeight});
    EXPECT_FALSE(ZtTileCacheComposite(m_cache, &m_surface, t_region));
    ZtGRegionDestroy(t_region);
    EXPECT_EQ(m_surface.Pixel(3, 3), 7u);
    EXPECT_EQ(m_surface.m_pixel_unlocks, 1u);
    ZtGImageRef t_image = nullptr;
    std::vector<uint16_t> t_list = DisplayList();
    EXPECT_FALSE(ZtTileCacheSnapshot(m_cache, ZtGIntegerRectangle{0, 0, 8, 8}, t_image));
    EXPECT_EQ(DisplayList(), t_list);
}

// Tiles that share a place composite back to front (the list's last word first) even where the
// tiles between them could go in any order.
TEST_F(TileCacheTest, TilesSharingAPlaceCompositeBackToFront)
{
    AddScenery({0, 0, 48, 16}, 0xFFFF0000, true);
    Frame();
    ASSERT_TRUE(ZtTileCacheIsValid(m_cache));
    std::vector<uint16_t> t_tiles;
    for (uint16_t t_word : DisplayList())
        if (t_word != 0) t_tiles.push_back(t_word);
    ASSERT_GE(t_tiles.size(), 3u);
    // Three solid tiles told apart by colour: the first and third at one place, the second beside.
    const struct
    {
        uint8_t column;
        uint32_t color;
    } kTiles[] = {{0, 0xFF000001}, {1, 0xFF000002}, {0, 0xFF000003}};
    for (size_t i = 0; i < 3; i++) {
        ZtTileCacheTile& t_tile = m_cache->tiles[t_tiles[i]];
        t_tile.column = kTiles[i].column;
        t_tile.row = 0;
        t_tile.solid = 1;
        t_tile.alpha_class = 255;
        t_tile.content = kTiles[i].color;
        m_cache->display_list[i] = t_tiles[i];
    }
    m_cache->display_list_length = 3;
    static std::vector<uint32_t> s_order;
    s_order.clear();
    ZtTileCacheCompositor t_saved = m_cache->compositor;
    ZtTileCacheCompositor t_recorder{};
    t_recorder.composite_color = [](void*, int32_t, int32_t, uint32_t color) {
        s_order.push_back(color);
        return true;
    };
    m_cache->compositor = t_recorder;
    EXPECT_TRUE(ZtTileCachePlayDisplayList(m_cache));
    m_cache->compositor = t_saved;
    m_cache->display_list_length = 0;
    ASSERT_EQ(s_order.size(), 3u);
    auto t_at = [&](uint32_t color) {
        return std::find(s_order.begin(), s_order.end(), color) - s_order.begin();
    };
    EXPECT_LT(t_at(0xFF000003), t_at(0xFF000001));
    EXPECT_LT(t_at(0xFF000002), 3);
}

TEST(TileCacheCompositor, ClipsAndHeaders)
{
    const struct
    {
        ZtTileCacheRect in;
        ZtRectangle out;
    } kCases[] = {{{40000, -40000, -5, 70000}, {32767, -32768, 0, 65535}},
                  {{32766, -32767, 10, 20}, {32766, -32767, 10, 20}}};
    for (const auto& t_case : kCases) {
        ZtRectangle r = ZtTileCacheClipToRectangle(t_case.in);
        EXPECT_EQ(r.x, t_case.out.x);
        EXPECT_EQ(r.y, t_case.out.y);
        EXPECT_EQ(r.width, t_case.out.width);
        EXPECT_EQ(r.height, t_case.out.height);
    }
    EXPECT_TRUE(ZtTileCacheIsSupportedCompositorType(1));
    EXPECT_FALSE(ZtTileCacheIsSupportedCompositorType(2));
}

TEST(TileCacheMemory, FailuresLeaveTheCacheInvalidAndNothingLeaked)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    TestLayer t_layer;
    t_layer.color = 0xFFFF0000;
    t_layer.paint = ZtTileCacheRect{3, 3, 30, 20};
    uint64_t t_failures = ZtTestFailEachAllocation([&] {
        ZtTileCache* t_cache = nullptr;
        if (!ZtTileCacheCreate(kTile, 1 << 20, t_cache)) return false;
        ZtTileCacheSetCompositorType(t_cache, kZtTileCacheCompositorSoftware);
        ZtTileCacheSetViewport(t_cache, ZtRectangle{0, 0, kWidth, kHeight});
        ZtTestStackSurface t_surface(kWidth, kHeight);
        bool t_ok = true;
        for (int t_frame = 0; t_frame < 2 && t_ok; t_frame++) {
            ZtTileCacheBeginFrame(t_cache);
            ZtTileCacheLayer t_request{};
            t_request.rect = t_layer.paint;
            t_request.callback = PaintLayer;
            t_request.context = &t_layer;
            ZtTileCacheRenderScenery(t_cache, t_request);
            ZtTileCacheLayer t_sprite = t_request;
            t_sprite.rect = ZtTileCacheRect{30, 20, 20, 20};
            t_sprite.clip = ZtTileCacheRect{0, 0, kWidth, kHeight};
            t_sprite.opacity = 255;
            ZtTileCacheRenderSprite(t_cache, t_sprite);
            ZtTileCacheLayer t_back{};
            t_back.rect = ZtTileCacheRect{0, 0, kWidth, kHeight};
            t_back.opaque = 1;
            t_back.opacity = 255;
            ZtTileCacheRenderScenery(t_cache, t_back);
            ZtTileCacheEndFrame(t_cache);
            ZtGRegionRef t_region = nullptr;
            t_ok = ZtTileCacheIsValid(t_cache) && ZtGRegionCreate(t_region);
            if (t_ok) {
                ZtGRegionSetRect(t_region, ZtGIntegerRectangle{0, 0, kWidth, kHeight});
                t_ok = ZtTileCacheComposite(t_cache, &t_surface, t_region);
                ZtGRegionDestroy(t_region);
            }
        }
        t_ok = t_ok && t_cache->compositor.context != nullptr;
        ZtTileCacheDestroy(t_cache);
        return t_ok;
    });
#if ZT_DEBUG_ALLOC
    EXPECT_GT(t_failures, 10u);
#else
    (void)t_failures;
#endif
    ZtGraphicsFinalize();
}

} // namespace
