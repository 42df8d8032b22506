// "Opaque pixels" intersection of two overlapping 1024 × 1024 image masks whose opaque pixels never
// meet (so the whole overlap is examined), against a plain loop over the two alpha planes doing the
// same test.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/control.h"
#include "engine/script/keyword_tables.h"

namespace {

constexpr uint32_t kSize = 1024;
constexpr int16_t kOffset = 256;

// Opaque on the even columns (or the odd ones), transparent elsewhere.
ZtImageBitmap* StripedMask(uint32_t phase)
{
    ZtImageBitmap* bitmap = nullptr;
    ZtImageBitmapCreate(kSize, kSize, bitmap);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
            ZtImageBitmapSetPixel(bitmap, x, y, (x + phase) % 2 == 0 ? 0xFF000000u : 0);
    return bitmap;
}

class MaskImage : public ZtControl
{
public:
    MaskImage(int16_t at, uint32_t phase) : m_bitmap(StripedMask(phase)) { SetRect({at, at, kSize, kSize}); }
    ~MaskImage() override { ZtImageBitmapDestroy(m_bitmap); }
    uint32_t GetType() const override { return kZtChunkTypeImage; }
    bool LockShape(ZtObjectShape& r_shape) override
    {
        r_shape = ZtObjectShape{};
        r_shape.kind = kZtObjectShapeMask;
        r_shape.rect = GetRect();
        r_shape.bitmap = m_bitmap;
        r_shape.origin = {GetRect().x, GetRect().y};
        r_shape.density = 1;
        return true;
    }
    ZtImageBitmap* Bitmap() const { return m_bitmap; }

private:
    ZtImageBitmap* m_bitmap;
};

void BM_OpaquePixelsIntersection(benchmark::State& state)
{
    ZtValueInitialize();
    MaskImage a(0, 0), b(kOffset, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Intersects(&b, 255));
}
BENCHMARK(BM_OpaquePixelsIntersection);

void BM_PlainAlphaPlaneLoop(benchmark::State& state)
{
    ZtValueInitialize();
    MaskImage a(0, 0), b(kOffset, 1);
    // The alpha planes, extracted once as a plain loop would keep them.
    std::vector<uint8_t> alpha_a(kSize * kSize), alpha_b(kSize * kSize);
    for (uint32_t i = 0; i < kSize * kSize; ++i) {
        alpha_a[i] = uint8_t(a.Bitmap()->pixels[i] >> 24);
        alpha_b[i] = uint8_t(b.Bitmap()->pixels[i] >> 24);
    }
    for (auto _ : state) {
        bool hit = false;
        for (uint32_t y = kOffset; y < kSize && !hit; ++y)
            for (uint32_t x = kOffset; x < kSize; ++x)
                if (alpha_a[y * kSize + x] == 255 && alpha_b[(y - kOffset) * kSize + (x - kOffset)] == 255) {
                    hit = true;
                    break;
                }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PlainAlphaPlaneLoop);

} // namespace
