// Object shapes and intersection: the thresholds, solid, mask and rendered shapes, densities, images
// through their transforms, and mask rows that never sample outside their bitmap.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

// A bitmap whose pixel (x, y) has the alpha `alpha(x, y)` (black, premultiplied).
template <typename Alpha> ZtImageBitmap* MakeBitmap(uint32_t width, uint32_t height, Alpha alpha)
{
    ZtImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, bitmap));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            ZtImageBitmapSetPixel(bitmap, x, y, uint32_t(alpha(x, y)) << 24);
    return bitmap;
}

// An image: a mask shape over its rectangle.
class Image : public ZtControl
{
public:
    Image(ZtRectangle rect, ZtImageBitmap* bitmap, uint32_t density = 1)
        : m_bitmap(bitmap), m_density(density)
    {
        SetRect(rect);
    }
    ~Image() override { ZtImageBitmapDestroy(m_bitmap); }
    uint32_t GetType() const override { return kZtChunkTypeImage; }
    bool LockShape(ZtObjectShape& r_shape) override
    {
        r_shape = ZtObjectShape{};
        r_shape.kind = kZtObjectShapeMask;
        r_shape.rect = GetRect();
        r_shape.bitmap = m_bitmap;
        r_shape.origin = {GetRect().x, GetRect().y};
        r_shape.density = m_density;
        ++locks;
        return true;
    }
    void UnlockShape(ZtObjectShape&) override { --locks; }
    int locks = 0;

private:
    ZtImageBitmap* m_bitmap;
    uint32_t m_density;
};

// A control that paints only the top-left quarter of its rectangle.
class Painted : public ZtControl
{
public:
    explicit Painted(ZtRectangle rect) { SetRect(rect); }
    uint32_t GetType() const override { return kZtChunkTypeGraphic; }
    void Draw(ZtDrawingContext* context, ZtRectangle, bool, bool) override
    {
        ZtColor red = {65535, 0, 0};
        context->SetForeground(&red);
        ZtRectangle rect = GetRect();
        context->FillRect({rect.x, rect.y, uint16_t(rect.width / 2), uint16_t(rect.height / 2)}, false);
    }
};

ZtCard* MakeCard(ZtRectangle rect)
{
    ZtCard* card = new ZtCard;
    card->SetRect(rect);
    return card;
}

TEST(ObjectShape, ThresholdsDecideHowOverlapIsJudged)
{
    ZtCard* card = MakeCard({0, 0, 100, 100});
    ZtCard* other = MakeCard({50, 50, 100, 100});
    ZtCard* apart = MakeCard({200, 200, 10, 10});
    // Images whose rectangles overlap but whose opaque halves do not.
    Image left({0, 0, 10, 10}, MakeBitmap(10, 10, [](uint32_t x, uint32_t) { return x < 5 ? 255 : 0; }));
    Image right({5, 0, 10, 10}, MakeBitmap(10, 10, [](uint32_t x, uint32_t) { return x >= 5 ? 255 : 0; }));
    // An image whose only pixel over anything is faint, and one whose only pixel is opaque.
    Image faint({20, 20, 4, 4},
                MakeBitmap(4, 4, [](uint32_t x, uint32_t y) { return x == 1 && y == 1 ? 1 : 0; }));
    Image opaque({20, 20, 4, 4},
                 MakeBitmap(4, 4, [](uint32_t x, uint32_t y) { return x == 1 && y == 1 ? 255 : 0; }));
    struct Case
    {
        ZtObject* a;
        ZtObject* b;
        bool at[5]; // thresholds 0, 1, 128, 255, 256
    };
    const Case kCases[] = {
        {card, other, {true, true, true, true, false}},
        {card, card, {true, true, true, true, false}},
        {card, apart, {false, false, false, false, false}},
        {&left, &right, {true, false, false, false, false}},
        {&faint, card, {true, true, false, false, false}},
        {card, &opaque, {true, true, true, true, false}},
        {&faint, &opaque, {true, true, false, false, false}},
        {&opaque, &opaque, {true, true, true, true, false}},
    };
    const uint32_t kThresholds[] = {0, 1, 128, 255, 256};
    for (size_t i = 0; i < std::size(kCases); ++i)
        for (size_t t = 0; t < 5; ++t) {
            EXPECT_EQ(kCases[i].a->Intersects(kCases[i].b, kThresholds[t]), kCases[i].at[t]) << i << " " << t;
            EXPECT_EQ(kCases[i].b->Intersects(kCases[i].a, kThresholds[t]), kCases[i].at[t]) << i << " " << t;
        }
    // Every lock was matched by an unlock.
    EXPECT_EQ(left.locks + right.locks + faint.locks + opaque.locks, 0);
    delete card;
    delete other;
    delete apart;
}

TEST(ObjectShape, DenseMasksAreSampledAtTheirScale)
{
    // Five by five pixels at two per point: three by three points, only the last point's pixel
    // (4, 4) opaque.
    Image dense({0, 0, 3, 3},
                MakeBitmap(5, 5, [](uint32_t x, uint32_t y) { return x == 4 && y == 4 ? 255 : 0; }), 2);
    Image dot({2, 2, 1, 1}, MakeBitmap(1, 1, [](uint32_t, uint32_t) { return 255; }));
    Image corner({0, 0, 1, 1}, MakeBitmap(1, 1, [](uint32_t, uint32_t) { return 255; }));
    ZtCard* card = MakeCard({0, 0, 3, 3});
    EXPECT_TRUE(dense.Intersects(&dot, 255));
    EXPECT_FALSE(dense.Intersects(&corner, 255));
    EXPECT_TRUE(dense.Intersects(card, 255));
    ZtObjectShape shape;
    ASSERT_TRUE(dense.LockShape(shape));
    ZtRectangle bounds = ZtObjectShapeGetBounds(shape);
    EXPECT_EQ(bounds.width, 3u);
    EXPECT_EQ(bounds.height, 3u);
    dense.UnlockShape(shape);
    delete card;
}

TEST(ObjectShape, MaskRowsNeverSampleOutsideTheirBitmap)
{
    ZtImageBitmap* bitmap = MakeBitmap(3, 2, [](uint32_t x, uint32_t) { return x == 2 ? 255 : 10; });
    struct Case
    {
        int32_t row;
        double first_x, step;
        uint32_t count, threshold;
        std::vector<uint8_t> bits;
    };
    const Case kCases[] = {
        {0, 0, 1, 3, 255, {0x20}},
        {1, 0, 1, 3, 10, {0xE0}},
        {-1, 0, 1, 3, 1, {0x00}},
        {2, 0, 1, 3, 1, {0x00}},
        // Samples before and past the row, and steps that jump beyond it.
        {0, -2, 1, 9, 1, {0x38, 0x00}},
        {0, 0.5, 2.5, 4, 1, {0x80}},
        {0, 2.9, 0.5, 3, 255, {0x80}},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bits(c.bits.size(), 0xFF);
        ZtObject::BuildMaskRow(c.threshold, bitmap, c.row, c.first_x, c.step, c.count, bits.data());
        EXPECT_EQ(bits, c.bits) << c.row << " " << c.first_x;
    }
    EXPECT_TRUE(ZtObject::HasPixelAtLeast({0, 0, 10, 10}, bitmap, 1, 255));
    EXPECT_FALSE(ZtObject::HasPixelAtLeast({0, 0, 2, 2}, bitmap, 1, 11));
    EXPECT_FALSE(ZtObject::HasPixelAtLeast({-5, -5, 3, 3}, bitmap, 1, 1));
    EXPECT_TRUE(ZtObject::HasPixelAtLeast({1, 0, 1, 1}, bitmap, 2, 255));
    ZtImageBitmapDestroy(bitmap);
}

TEST(ObjectShape, RenderedShapesAreDrawnToBeKnown)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    Painted painted({0, 0, 20, 20});
    ZtCard* over_paint = MakeCard({5, 5, 2, 2});
    ZtCard* over_blank = MakeCard({15, 15, 5, 5});
    Image dot({9, 9, 1, 1}, MakeBitmap(1, 1, [](uint32_t, uint32_t) { return 255; }));
    Image blank_dot({12, 3, 1, 1}, MakeBitmap(1, 1, [](uint32_t, uint32_t) { return 255; }));
    EXPECT_TRUE(painted.Intersects(over_paint, 255));
    EXPECT_FALSE(painted.Intersects(over_blank, 1));
    EXPECT_TRUE(over_blank->Intersects(&painted, 0));
    EXPECT_TRUE(painted.Intersects(&dot, 255));
    EXPECT_FALSE(painted.Intersects(&blank_dot, 1));
    // Drawn while it was open for the moment only.
    EXPECT_EQ(painted.GetOpenCount(), 0u);
    delete over_paint;
    delete over_blank;
}

// A real image over a copy of the bitmap, on `card`.
ZtImage* PlaceImage(ZtCard* card, ZtRectangle rect, ZtImageBitmap* bitmap)
{
    auto* image = new ZtImage;
    image->ChangeFlags(0x20, false); // no border
    image->SetRect(rect);
    image->SetOwner(card);
    if (bitmap != nullptr) {
        EXPECT_TRUE(image->SetBitmap(bitmap, 1.0));
        ZtImageBitmapDestroy(bitmap);
    }
    image->SetRect(rect);
    return image;
}

TEST(ObjectShape, ImagesGiveTheirBitmapsShapeUnlessABorderOrNoPixelsDecide)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    ZtCard* card = MakeCard({0, 0, 100, 100});
    ZtImage* opaque =
        PlaceImage(card, {0, 0, 4, 4}, MakeBitmap(4, 4, [](uint32_t, uint32_t) { return 255; }));
    ZtImage* holed = PlaceImage(card, {0, 0, 4, 4},
                                MakeBitmap(4, 4, [](uint32_t x, uint32_t) { return x == 0 ? 0 : 255; }));
    ZtImage* bordered =
        PlaceImage(card, {0, 0, 4, 4}, MakeBitmap(4, 4, [](uint32_t, uint32_t) { return 0; }));
    bordered->ChangeFlags(0x20, true); // "showBorder"
    ZtImage* empty = PlaceImage(card, {0, 0, 4, 4}, nullptr);
    const struct
    {
        ZtImage* image;
        uint32_t kind;
    } kCases[] = {{opaque, kZtObjectShapeSolid},
                  {holed, kZtObjectShapeMask},
                  {bordered, kZtObjectShapeRendered},
                  {empty, kZtObjectShapeRendered}};
    for (const auto& c : kCases) {
        ZtObjectShape shape;
        ASSERT_TRUE(c.image->LockShape(shape));
        EXPECT_EQ(shape.kind, c.kind);
        EXPECT_EQ(shape.kind == kZtObjectShapeMask, shape.bitmap != nullptr);
        if (shape.kind == kZtObjectShapeSolid) {
            EXPECT_EQ(shape.solid_rect.width, 4);
        }
        c.image->UnlockShape(shape);
    }
    // The opaque image meets the card under "opaque pixels"; the holed one's clear column does not
    // meet the other image's only opaque column.
    ZtImage* left_column = PlaceImage(
        card, {-3, 0, 4, 4}, MakeBitmap(4, 4, [](uint32_t x, uint32_t) { return x == 3 ? 255 : 0; }));
    EXPECT_TRUE(opaque->Intersects(card, 255));
    EXPECT_TRUE(opaque->Intersects(left_column, 255));
    EXPECT_FALSE(holed->Intersects(left_column, 1));
    for (ZtImage* image : {opaque, holed, bordered, empty, left_column})
        delete image;
    delete card;
}

// An image is met and hit where its pixels show: turned by its angle, scaled to its rectangle,
// mirrored.
TEST(ObjectShape, ImagesAreHitThroughTheirTransform)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    ZtCard* card = MakeCard({0, 0, 100, 100});
    auto t_dot = [&](int16_t x, int16_t y) {
        return PlaceImage(card, {x, y, 2, 2}, MakeBitmap(2, 2, [](uint32_t, uint32_t) { return 255; }));
    };
    auto t_left_half = [] {
        return MakeBitmap(10, 10, [](uint32_t x, uint32_t) { return x < 5 ? 255 : 0; });
    };
    ZtExecContext t_context;
    const struct
    {
        const char* what;
        ZtRectangle rect;
        int16_t angle;
        uint8_t flips;
        int16_t dot_x, dot_y;
        bool meets;
    } kCases[] = {
        // An opaque square turned by 45 degrees leaves its rectangle's corners clear.
        {"turned, corner", {0, 0, 20, 20}, 45, 0, 0, 0, false},
        {"turned, middle", {0, 0, 20, 20}, 45, 0, 13, 13, true},
        // The left half, scaled twice: opaque as far as x = 10.
        {"scaled, inside", {0, 0, 20, 20}, 0, 0, 7, 5, true},
        {"scaled, outside", {0, 0, 20, 20}, 0, 0, 11, 5, false},
        // Mirrored across: the right half shows.
        {"mirrored, left", {0, 0, 10, 10}, 0, 1, 1, 4, false},
        {"mirrored, right", {0, 0, 10, 10}, 0, 1, 7, 4, true},
    };
    for (const auto& c : kCases) {
        bool t_square = c.angle != 0;
        ZtImage* image =
            PlaceImage(card, c.rect,
                       t_square ? MakeBitmap(20, 20, [](uint32_t, uint32_t) { return 255; }) : t_left_half());
        image->m_flips = c.flips;
        if (c.angle != 0) image->SetAngle(t_context, c.angle);
        ZtImage* dot = t_dot(c.dot_x, c.dot_y);
        EXPECT_EQ(image->Intersects(dot, 255), c.meets) << c.what;
        EXPECT_EQ(dot->Intersects(image, 255), c.meets) << c.what;
        // The pointer over the dot's top-left pixel.
        EXPECT_EQ(image->IntersectsRect(ZtRectangle{c.dot_x, c.dot_y, 1, 1}), c.meets) << c.what;
        delete dot;
        delete image;
    }
    delete card;
}

TEST(ObjectShape, OverlapIsJudgedWhereTheStacksShowTheirObjects)
{
    ASSERT_TRUE(ZtGraphicsInitialize());
    ZtStack plain, scaled, dense;
    for (ZtStack* stack : {&plain, &scaled, &dense}) {
        stack->InitializeView();
        stack->ApplyRequestedRect({0, 0, 100, 100});
    }
    scaled.SetStackScaleFactor(2); // the view doubles the stack
    dense.SetScaleFactor(2);       // two device pixels a point, the view as it was
    ZtCard* cards[3];
    ZtStack* stacks[3] = {&plain, &scaled, &dense};
    for (int i = 0; i < 3; ++i) {
        cards[i] = MakeCard({0, 0, 100, 100});
        stacks[i]->AppendCard(cards[i]);
    }
    auto half = [](bool left) {
        return MakeBitmap(10, 10, [left](uint32_t x, uint32_t) { return (x < 5) == left ? 255 : 0; });
    };
    // Stack rectangles that overlap, but not where a doubled view shows the second.
    ZtImage* near = PlaceImage(cards[0], {0, 0, 10, 10}, half(true));
    ZtImage* doubled = PlaceImage(cards[1], {6, 0, 10, 10}, half(true));
    // On denser devices the halves still miss each other, and a dot still hits a painted corner.
    ZtImage* left = PlaceImage(cards[2], {0, 0, 10, 10}, half(true));
    ZtImage* right = PlaceImage(cards[2], {5, 0, 10, 10}, half(false));
    ZtImage* dot =
        PlaceImage(cards[2], {9, 9, 1, 1}, MakeBitmap(1, 1, [](uint32_t, uint32_t) { return 255; }));
    Painted painted({0, 0, 20, 20});
    painted.SetOwner(cards[2]);
    const struct
    {
        ZtObject* a;
        ZtObject* b;
        uint32_t threshold;
        bool meets;
    } kCases[] = {
        {near, doubled, 0, false}, {near, doubled, 255, false}, {left, right, 0, true},
        {left, right, 1, false},   {&painted, dot, 255, true},  {&painted, right, 255, false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.a->Intersects(c.b, c.threshold), c.meets) << c.threshold;
        EXPECT_EQ(c.b->Intersects(c.a, c.threshold), c.meets) << c.threshold;
    }
    painted.SetOwner(nullptr);
    for (ZtImage* image : {near, doubled, left, right, dot})
        delete image;
    for (ZtStack* stack : stacks)
        stack->FinalizeView();
}

} // namespace
