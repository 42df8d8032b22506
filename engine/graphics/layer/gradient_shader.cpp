// The legacy gradient shader and the gradient paint made from it.

#include "engine/graphics/layer/gradient_shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Gradient coordinates wrap as 32-bit words; the arithmetic runs unsigned and is read back signed.
inline int32_t ZtGWrap32(uint64_t value)
{
    // Only the low 32 bits are kept, so 0x80000000 reads back as INT32_MIN.
    return int32_t(uint32_t(value));
}

inline int32_t ZtGWrapAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed unsigned; INT32_MAX plus 1 becomes
    // INT32_MIN.
    return ZtGWrap32(uint64_t(uint32_t(a)) + uint32_t(b));
}

inline int32_t ZtGWrapMultiply(int32_t a, int32_t b)
{
    // The low 32 bits of a product are the same for signed and unsigned factors: -2 times 3 is
    // 0xFFFFFFFE * 3, whose low word reads as -6.
    return ZtGWrap32(uint64_t(uint32_t(a)) * uint32_t(b));
}

// A float coefficient truncated to an integer; one out of range (or not a number) saturates.
int32_t ZtGTruncateToInt32(float value)
{
    // NaN is the only value unequal to itself. It has to be caught first, because it fails both
    // range tests and converting it to an integer is undefined.
    if (!(value == value)) return 0;
    // As a float this limit is 2^31, so values from there up saturate; the next smaller float,
    // 2147483520, still fits the cast.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

// The value a 128-bit quotient leaves in a 32-bit word.
inline int32_t ZtGWrap128(__int128 value)
{
    return int32_t(uint32_t(static_cast<unsigned __int128>(value)));
}

inline int64_t ZtGRoundEven(double value)
{
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4.
    double t_rounded = std::nearbyint(value);
    if (t_rounded >= 9.2e18) return INT64_MAX;
    return int64_t(t_rounded);
}

inline uint64_t ZtGAbs(int32_t value)
{
    // Widening before the negation matters for INT32_MIN, whose magnitude does not fit in a signed
    // 32-bit value.
    return value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value);
}

inline uint32_t ZtGDiv255(uint32_t x)
{
    // Division by 255 rounded to nearest, for products of two bytes: 32640 gives 32768 >> 8 = 128,
    // then (32768 + 128) >> 8 = 128.
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Raw positions of the seven kinds.
struct ZtGLegacyGradientLinear
{
    // The fill functions read this flag at compile time and pass 0 for v instead of computing it.
    // Positions run from 0 at the start of the ramp to 65535 at its end.
    static constexpr bool kUsesV = false;
    static int64_t Position(int32_t u, int32_t, bool) { return u; }
};

struct ZtGLegacyGradientRadial
{
    static constexpr bool kUsesV = true;
    static int64_t Position(int32_t u, int32_t v, bool wrap)
    {
        // Each square is at most 2^62, so the sum fits in 64 unsigned bits even at the ends of the
        // coordinate range.
        uint64_t t_sum = ZtGAbs(u) * ZtGAbs(u) + ZtGAbs(v) * ZtGAbs(v);
        // The limit is 65535 squared. Beyond it a gradient that does not wrap is past its end, so
        // a fixed 65536 stands for every such distance and the square root is saved.
        if (!wrap && t_sum > 4294836225u) return 65536;
        return ZtGRoundEven(std::sqrt(double(t_sum)));
    }
};

inline int64_t ZtGLegacyGradientAngle(int32_t u, int32_t v)
{
    // The angle is in 1/256 of a radian, from -804 to 804, and is 0 at the centre, where atan2 of
    // two zeros is 0.
    return ZtGRoundEven(256.0 * std::atan2(double(v), double(u)));
}

struct ZtGLegacyGradientConical
{
    static constexpr bool kUsesV = true;
    static int64_t Position(int32_t u, int32_t v, bool)
    {
        int64_t t = ZtGLegacyGradientAngle(u, v);
        // Negative angles move up by one turn, 2 * 804 = 1608, which gives a range of 0 to 1607.
        // The scaling then spreads a turn over the ramp: a quarter turn, 402, becomes (402 *
        // 10433) >> 8 = 16383.
        if (t < 0) t += 1608;
        return (t * 10433) >> 8;
    }
};

struct ZtGLegacyGradientSquare
{
    static constexpr bool kUsesV = true;
    // Points with the same larger coordinate share a colour, which makes the bands square: (-300,
    // 200) is at position 300.
    static int64_t Position(int32_t u, int32_t v, bool) { return int64_t(std::max(ZtGAbs(u), ZtGAbs(v))); }
};

struct ZtGLegacyGradientSpiral
{
    static constexpr bool kUsesV = true;
    static int64_t Position(int32_t u, int32_t v, bool)
    {
        int64_t t = ZtGLegacyGradientAngle(u, v);
        // Positive angles drop by a turn, so t is never above 0 and subtracting its scaled value
        // below adds to the radius. This keeps the left side of the remainder non-negative.
        if (t >= 1) t -= 1608;
        uint64_t t_sum = ZtGAbs(u) * ZtGAbs(u) + ZtGAbs(v) * ZtGAbs(v);
        int64_t t_radius = ZtGRoundEven(std::sqrt(double(t_sum)));
        // The position grows with both radius and angle. For u = 0 and v = 1000, t is 402 - 1608 =
        // -1206, its scaled value is -49150, and the position is 1000 + 49150 = 50150.
        return (t_radius - ((t * 10433) >> 8)) % 65535;
    }
};

struct ZtGLegacyGradientXY
{
    static constexpr bool kUsesV = true;
    // Dividing by 65535 brings the product back to ramp units: 65535 and 32768 give 32768. On
    // either axis the position is 0.
    static int64_t Position(int32_t u, int32_t v, bool) { return int64_t(ZtGAbs(u) * ZtGAbs(v) / 65535); }
};

struct ZtGLegacyGradientSqrtXY
{
    static constexpr bool kUsesV = true;
    static int64_t Position(int32_t u, int32_t v, bool)
    {
        // The geometric mean of the two distances: 10000 and 40000 give 20000.
        return ZtGRoundEven(std::sqrt(double(ZtGAbs(u) * ZtGAbs(v))));
    }
};

// The ramp colour (straight alpha) at ramp position q.
ZtGColor ZtGLegacyGradientLookup(ZtGLegacyGradientSpanContext* context, int64_t q)
{
    const ZtGLegacyGradientRampEntry* t_ramp = context->ramp;
    uint32_t t_count = context->stop_count;
    // A gradient without stops is transparent; the test also protects the two accesses to the ramp
    // that follow.
    if (t_count == 0) return 0;
    if (q <= int64_t(t_ramp[0].offset)) return t_ramp[0].mix_color;
    // Past this line the position lies strictly between the first and last offsets, so there are
    // at least two entries and t_count - 2 cannot go below 0.
    if (q >= int64_t(t_ramp[t_count - 1].offset)) return t_ramp[t_count - 1].mix_color;
    // The search starts at the segment of the previous lookup, since neighbouring pixels mostly
    // fall in the same or an adjacent one. It walks back, then forward, and stores the result for
    // the next pixel.
    uint32_t i = std::min(context->segment, t_count - 2);
    while (i > 0 && q < int64_t(t_ramp[i].offset))
        i--;
    while (i + 2 < t_count && q > int64_t(t_ramp[i + 1].offset))
        i++;
    context->segment = i;
    // The scale was prepared as 0xFF000000 divided by the segment's length, so the distance into
    // it maps to 0..255 without a division per pixel. Across the full ramp the scale is 65280, and
    // a distance of 32768 gives a weight of 127.
    uint64_t t_weight = (uint64_t(q - int64_t(t_ramp[i].offset)) * t_ramp[i].scale) >> 24;
    // The clamp keeps 255 - w below from wrapping around.
    uint32_t w = uint32_t(std::min<uint64_t>(t_weight, 255));
    ZtGColor c0 = t_ramp[i].mix_color, c1 = t_ramp[i + 1].mix_color;
    // Two channels at once in 16-bit lanes, each divided by 255 with rounding.
    auto t_lanes = [](uint32_t t) {
        t += 0x800080;
        return ((t + ((t >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    };
    // The two weights add up to 255, so a lane holds at most 255 * 255, which with the rounding
    // terms still fits in 16 bits and cannot carry into its neighbour.
    uint32_t t_rb = t_lanes((c0 & 0xFF00FF) * (255 - w) + (c1 & 0xFF00FF) * w);
    uint32_t t_ag = t_lanes(((c0 >> 8) & 0xFF00FF) * (255 - w) + ((c1 >> 8) & 0xFF00FF) * w);
    return (t_ag << 8) | t_rb;
}

// The colour premultiplied by its own alpha at full coverage: what source over leaves on a cleared
// pixel.
inline uint32_t ZtGLegacyGradientPremultiply(ZtGColor c, uint8_t coverage)
{
    // Full coverage leaves the colour's alpha, and an opaque colour is its own premultiplied form.
    uint32_t h = coverage == 255 ? (c >> 24) : coverage * (c >> 24) / 255;
    // The effective alpha reaches 255 only when coverage and colour alpha are both 255, so the
    // colour can be returned unscaled.
    if (h == 255) return c;
    uint32_t r = ZtGDiv255(((c >> 16) & 0xFF) * h), g = ZtGDiv255(((c >> 8) & 0xFF) * h),
             b = ZtGDiv255((c & 0xFF) * h);
    return (h << 24) | (r << 16) | (g << 8) | b;
}

// Takes one coordinate pair through the three stages: raw position for the kind, folding by
// repeats, mirror and wrap, then the ramp. The lookup updates the cached segment, so a context
// must not be shared between threads that draw at the same time.
template <typename Kind>
inline ZtGColor ZtGLegacyGradientColorAt(ZtGLegacyGradientSpanContext* context, int32_t u, int32_t v)
{
    int64_t p = Kind::Position(u, v, context->wrap != 0);
    return ZtGLegacyGradientLookup(
        context, ZtGLegacyGradientRepeat(p, context->repeats, context->mirror != 0, context->wrap != 0));
}

template <typename Kind>
void ZtGLegacyGradientFill(ZtGLegacyGradientSpanContext* context, int32_t first_x, int32_t end_x,
                           const uint8_t* coverage)
{
    for (int32_t x = first_x; x < end_x; x++) {
        // The coordinate is computed from x itself instead of being added up along the row, so a
        // span split into pieces gives the same colours as one drawn whole.
        int32_t u = ZtGWrapAdd(ZtGWrapMultiply(x, context->du_dx), context->u_row_start);
        int32_t v = Kind::kUsesV ? ZtGWrapAdd(ZtGWrapMultiply(x, context->dv_dx), context->v_row_start) : 0;
        ZtGColor c = ZtGLegacyGradientColorAt<Kind>(context, u, v);
        // The row pointer is indexed by device x, while the coverage starts at the first pixel of
        // this span.
        context->row[x] = ZtGLegacyGradientPremultiply(c, coverage[x - first_x]);
    }
}

// One sub-row of samples: the ramp colours (straight) of sample columns first .. end.
template <typename Kind>
void ZtGLegacyGradientFillRow(ZtGLegacyGradientSpanContext* context, int32_t first_sample, int32_t end_sample,
                              uint32_t* samples)
{
    // Here s counts samples, two per pixel, and the caller has already halved the steps in the
    // context to match.
    for (int32_t s = first_sample; s < end_sample; s++) {
        int32_t u = ZtGWrapAdd(ZtGWrapMultiply(s, context->du_dx), context->u_row_start);
        int32_t v = Kind::kUsesV ? ZtGWrapAdd(ZtGWrapMultiply(s, context->dv_dx), context->v_row_start) : 0;
        samples[s - first_sample] = ZtGLegacyGradientColorAt<Kind>(context, u, v);
    }
}

template <typename Kind>
void ZtGLegacyGradientFillSupersampled(ZtGLegacyGradientSpanContext* context, int32_t first_x, int32_t end_x,
                                       const uint8_t* coverage)
{
    uint32_t t_count = uint32_t(end_x - first_x);
    // Spans never pass the bounds; a longer one is drawn in pieces that fit the sample buffer.
    uint32_t t_capacity = context->samples_per_sub_row / 2;
    // The capacity is counted in pixels, each needing two samples per sub-row. Every piece fits,
    // so the recursion goes one level deep, with the coverage pointer moved along by the same
    // distance.
    if (t_count > t_capacity) {
        for (int32_t x = first_x; x < end_x; x += int32_t(t_capacity)) {
            int32_t t_end = x + int32_t(std::min<uint32_t>(t_capacity, uint32_t(end_x - x)));
            ZtGLegacyGradientFillSupersampled<Kind>(context, x, t_end, coverage + (x - first_x));
        }
        return;
    }
    // The steps and row starts are changed in place for ZtGLegacyGradientFillRow and must be put
    // back exactly; doubling the halves would not do, since 5 / 2 * 2 is 4.
    int32_t t_saved[6] = {context->du_dx, context->du_dy, context->u_row_start,
                          context->dv_dx, context->dv_dy, context->v_row_start};
    context->du_dx /= 2;
    context->du_dy /= 2;
    context->dv_dx /= 2;
    context->dv_dy /= 2;
    uint32_t* t_first = context->sample_buffer;
    // The buffer holds two sub-rows one after the other, the upper first.
    uint32_t* t_second = context->sample_buffer + context->samples_per_sub_row;
    // Pixel x owns samples 2x and 2x + 1, so with halved steps sample 2x lies close to where pixel
    // x would start.
    ZtGLegacyGradientFillRow<Kind>(context, 2 * first_x, 2 * end_x, t_first);
    // The vertical step is already halved here, so this moves down by half a pixel.
    context->u_row_start = ZtGWrapAdd(context->u_row_start, context->du_dy);
    context->v_row_start = ZtGWrapAdd(context->v_row_start, context->dv_dy);
    ZtGLegacyGradientFillRow<Kind>(context, 2 * first_x, 2 * end_x, t_second);
    // Later spans and ZtGLegacyGradientAdvanceRows rely on whole-pixel steps, so everything is
    // restored before the samples are combined.
    context->du_dx = t_saved[0];
    context->du_dy = t_saved[1];
    context->u_row_start = t_saved[2];
    context->dv_dx = t_saved[3];
    context->dv_dy = t_saved[4];
    context->v_row_start = t_saved[5];
    for (uint32_t j = 0; j < t_count; j++) {
        const uint32_t t_samples[4] = {t_first[2 * j], t_first[2 * j + 1], t_second[2 * j],
                                       t_second[2 * j + 1]};
        // Every channel is the sum of its four samples shifted right by 2, in two packed lanes; so an
        // opaque ramp stays opaque (shifting each sample first would leave alpha at 252).
        uint32_t t_rb = 0, t_ag = 0;
        // A lane sums four bytes, at most 1020, and so stays inside its 16 bits.
        for (uint32_t t_sample : t_samples) {
            t_rb += t_sample & 0x00FF00FF;
            t_ag += (t_sample >> 8) & 0x00FF00FF;
        }
        // The mask drops the two bits that the shift moves from the upper lane into the lower one.
        // The average is taken on straight colours and premultiplied afterwards.
        ZtGColor c = (((t_ag >> 2) & 0x00FF00FF) << 8) | ((t_rb >> 2) & 0x00FF00FF);
        context->row[first_x + int32_t(j)] = ZtGLegacyGradientPremultiply(c, coverage[j]);
    }
}

// Gives the context a finish function in the unsampled case too, where there is no sample buffer
// to release.
void ZtGLegacyGradientFinishNothing(ZtGLegacyGradientSpanContext*) {}

void ZtGLegacyGradientFinishSupersampled(ZtGLegacyGradientSpanContext* context)
{
    ZtMemoryDeleteArray(context->sample_buffer);
    // ZtGLegacyGradientSpanContextFree deletes the same field later, so the pointer must not be
    // left pointing at released memory.
    context->sample_buffer = nullptr;
}

template <typename Kind> ZtGLegacyGradientFillFunction ZtGLegacyGradientFiller(bool supersampled)
{
    // The kind and the sampling mode are settled here once per context, so the pixel loops contain
    // no switch.
    return supersampled ? &ZtGLegacyGradientFillSupersampled<Kind> : &ZtGLegacyGradientFill<Kind>;
}

ZtGLegacyGradientFillFunction ZtGLegacyGradientFillerForKind(uint32_t kind, bool supersampled)
{
    switch (kind) {
    case 0:
        return ZtGLegacyGradientFiller<ZtGLegacyGradientLinear>(supersampled);
    case 1:
        return ZtGLegacyGradientFiller<ZtGLegacyGradientRadial>(supersampled);
    case 2:
        return ZtGLegacyGradientFiller<ZtGLegacyGradientConical>(supersampled);
    case 3:
        return ZtGLegacyGradientFiller<ZtGLegacyGradientSquare>(supersampled);
    case 4:
        return ZtGLegacyGradientFiller<ZtGLegacyGradientSpiral>(supersampled);
    case 5:
        return ZtGLegacyGradientFiller<ZtGLegacyGradientXY>(supersampled);
    case 6:
        return ZtGLegacyGradientFiller<ZtGLegacyGradientSqrtXY>(supersampled);
    // Creation refuses kinds above 6 through ZtGLegacyGradientCanDraw before this is reached; a
    // new kind has to be added in both places.
    default:
        return nullptr;
    }
}

bool ZtGLegacyGradientCanDraw(ZtGGradientRef gradient)
{
    return gradient->kind <= 6 && gradient->filter <= kZtGImageFilterHigh;
}

uint32_t ZtGLegacyGradientStopOffset(float stop)
{
    // Written as a negation so that NaN is caught along with zero and negative stops.
    if (!(stop > 0)) return 0;
    if (stop >= 1) return 65535;
    // The fraction is cut off: a stop at 0.5 becomes 32767.
    return uint32_t(double(stop) * 65535.0);
}

} // namespace

int64_t ZtGLegacyGradientRepeat(int64_t p, uint32_t repeats, bool mirror, bool wrap)
{
    int64_t n = repeats;
    if (mirror && wrap) {
        // A repeat count of 0 or 1 leaves the position alone; larger counts make it run through
        // the ramp that many times as fast.
        int64_t q = n > 1 ? p * n : p;
        // Bit 16 tells odd runs of 65536 from even ones, and odd runs are read backwards. Position
        // 70000 is 4464 into the second run and becomes 65535 - 4464 = 61071.
        return (q & 0x10000) != 0 ? 65535 - (q & 0xFFFF) : q & 0x1FFFF;
    }
    if (mirror) {
        if (p < 65535) {
            // Without wrapping, only positions inside the ramp are folded. With 2 repeats, 40000
            // becomes 80000, which is 14464 into a reversed run and gives 51071. Zero and negative
            // positions pass through and get the first colour.
            if (n > 1 && p > 0) {
                int64_t t = n * p;
                return (t & 0x10000) != 0 ? 65535 - (t & 0xFFFF) : t & 0x1FFFF;
            }
            return p;
        }
        // Past the end the colour must continue the last run. An odd number of runs ends on the
        // last stop, an even number on the first, and the negated position makes the lookup choose
        // that first one.
        return (n & 1) != 0 ? p : -p;
    }
    // Masking also wraps negative positions upwards, so -1 becomes 65535.
    if (wrap) p &= 0xFFFF;
    // Both ends are left out so that 65535 keeps the last colour; doubled and masked it would be
    // 65534. With 3 repeats, 30000 becomes 90000 and then 24464.
    if (n > 1 && p >= 1 && p <= 65534) return (n * p) & 0xFFFF;
    return p;
}

void ZtGLegacyGradientAdvanceRowPointer(ZtGLegacyGradientSpanContext* context, int32_t rows)
{
    // The stride counts pixels, not bytes, and the product is formed in 64 bits so that many rows
    // of a wide raster do not overflow.
    context->row += int64_t(rows) * context->stride;
}

void ZtGLegacyGradientAdvanceRows(ZtGLegacyGradientSpanContext* context, int32_t rows)
{
    // A negative count moves up. The row pointer is not touched;
    // ZtGLegacyGradientAdvanceRowPointer does that separately.
    context->u_row_start = ZtGWrapAdd(context->u_row_start, ZtGWrapMultiply(rows, context->du_dy));
    context->v_row_start = ZtGWrapAdd(context->v_row_start, ZtGWrapMultiply(rows, context->dv_dy));
}

void ZtGLegacyGradientSpanContextFree(ZtGLegacyGradientSpanContext* context)
{
    // Null is accepted, which covers a shader whose context was never set. Creation also comes
    // here to release a partly built context.
    if (context == nullptr) return;
    ZtMemoryDeleteArray(context->ramp);
    ZtMemoryDeleteArray(context->sample_buffer);
    ZtMemoryDelete(context);
}

bool ZtGLegacyGradientSpanContextCreate(ZtGGradientRef gradient, const ZtGRectangle& device_bounds,
                                        const ZtGAffineTransform& device_transform,
                                        ZtGLegacyGradientSpanContext*& r_context)
{
    if (!ZtGLegacyGradientCanDraw(gradient)) return false;
    // The gradient's own transform applies first and the device transform after it, so the result
    // maps gradient space to device pixels.
    ZtGAffineTransform t_m = ZtGAffineTransformConcat(device_transform, gradient->transform);
    // The coefficients lose their fractions here: 200.7 becomes 200, and anything between -1 and 1
    // becomes 0. All later steps follow from these whole numbers.
    int64_t a = ZtGTruncateToInt32(t_m.a), b = ZtGTruncateToInt32(t_m.b), c = ZtGTruncateToInt32(t_m.c),
            d = ZtGTruncateToInt32(t_m.d), tx = ZtGTruncateToInt32(t_m.tx), ty = ZtGTruncateToInt32(t_m.ty);

    ZtGLegacyGradientSpanContext* t_context;
    if (!ZtMemoryNew(t_context)) return false;
    uint32_t t_count = gradient->count;
    if (t_count != 0 && !ZtMemoryNewArray(t_count, t_context->ramp)) {
        ZtGLegacyGradientSpanContextFree(t_context);
        return false;
    }
    for (uint32_t i = 0; i < t_count; i++) {
        ZtGLegacyGradientRampEntry& t_entry = t_context->ramp[i];
        t_entry.offset = ZtGLegacyGradientStopOffset(gradient->stops[i]);
        t_entry.color = gradient->colors[i];
        t_entry.mix_color = gradient->colors[i];
    }
    // A second pass is needed because each scale depends on the offset of the next entry. The last
    // entry has none and uses its own offset, which gives a span of 0.
    for (uint32_t i = 0; i < t_count; i++) {
        ZtGLegacyGradientRampEntry& t_entry = t_context->ramp[i];
        uint32_t t_next = i + 1 < t_count ? t_context->ramp[i + 1].offset : t_entry.offset;
        uint32_t t_span = t_next - t_entry.offset; // wraps for stops out of order, as a word would
        // Stops at the same offset would divide by zero, so they get a fixed scale instead.
        t_entry.scale = t_span == 0 ? 0xFF00 : 0xFF000000u / t_span;
    }
    t_context->stop_count = t_count;
    t_context->mirror = gradient->mirror;
    t_context->wrap = gradient->wrap;
    t_context->repeats = gradient->repeats;
    t_context->origin_x = int16_t(tx);
    t_context->origin_y = int16_t(ty);

    int64_t y0 = ZtGTruncateToInt32(device_bounds.y);
    // This is the determinant with its sign reversed, which explains the signs below. The products
    // are formed in 128 bits because 65535 times a product of two 32-bit values exceeds 64.
    __int128 o = __int128(b) * c - __int128(a) * d;
    if (o != 0) {
        // The steps are the inverse transform scaled by 65535, cut to whole numbers. For a = d =
        // 100 and b = c = 0, the step is -6553500 / -10000 = 655, so the ramp takes about 100
        // pixels.
        t_context->du_dx = ZtGWrap128(-65535 * __int128(d) / o);
        t_context->du_dy = ZtGWrap128(65535 * __int128(c) / o);
        // The row start belongs to device column 0 of the first row, not to the left edge of the
        // bounds, because the fill functions multiply by the device x.
        t_context->u_row_start = ZtGWrap128(65535 * (__int128(y0 - ty) * c + __int128(tx) * d) / o);
        t_context->dv_dx = ZtGWrap128(65535 * __int128(b) / o);
        t_context->dv_dy = ZtGWrap128(-65535 * __int128(a) / o);
        t_context->v_row_start = ZtGWrap128(-65535 * (__int128(y0 - ty) * a + __int128(tx) * b) / o);
    }

    bool t_supersampled = gradient->filter != kZtGImageFilterNone;
    // Every filter other than none selects supersampling; the individual filter values are not
    // told apart.
    t_context->fill = ZtGLegacyGradientFillerForKind(gradient->kind, t_supersampled);
    // Sample points lie at the pixel's centre, or at its quarters when supersampled.
    int32_t t_shift = t_supersampled ? 2 : 1;
    // Half of both steps leads to the centre, so 655 adds 327. When supersampling, a quarter of
    // them leads to the first sample, and the halved steps then reach the other three.
    t_context->u_row_start =
        ZtGWrapAdd(t_context->u_row_start, ZtGWrapAdd(t_context->du_dx, t_context->du_dy) >> t_shift);
    t_context->v_row_start =
        ZtGWrapAdd(t_context->v_row_start, ZtGWrapAdd(t_context->dv_dx, t_context->dv_dy) >> t_shift);
    if (!t_supersampled) {
        t_context->finish = ZtGLegacyGradientFinishNothing;
    } else {
        t_context->finish = ZtGLegacyGradientFinishSupersampled;
        double t_width = std::ceil(double(device_bounds.width));
        // The width is limited to 2^24, so the sample count below fits in 32 bits; a NaN width
        // falls through to 0.
        uint32_t w = t_width > 0 && t_width < 1 << 24 ? uint32_t(t_width) : (t_width > 0 ? 1 << 24 : 0);
        // At least one pixel keeps the capacity above 0; the piecewise loop of the supersampled
        // fill advances by it and would otherwise never end.
        w = std::max<uint32_t>(w, 1);
        t_context->samples_per_sub_row = 2 * w;
        // Four samples per pixel: two sub-rows of 2 * w each.
        if (!ZtMemoryNewArray(4 * w, t_context->sample_buffer)) {
            ZtGLegacyGradientSpanContextFree(t_context);
            return false;
        }
    }
    // The output is assigned only on success; each earlier failure has already released what was
    // built.
    r_context = t_context;
    return true;
}

// The shader holds its own reference to the gradient. The bounds are in user space until
// SetContext maps them to the device, and nothing can be drawn before that.
ZtGLegacyGradientShader::ZtGLegacyGradientShader(ZtGGradientRef gradient, float x, float y, float width,
                                                 float height)
    : m_gradient(ZtGGradientRetain(gradient)), m_bounds{x, y, width, height}, m_current_row(0),
      m_coverage(nullptr), m_coverage_count(0), m_span_context(nullptr)
{}

ZtGLegacyGradientShader::~ZtGLegacyGradientShader()
{
    ZtGGradientRelease(m_gradient);
    ZtMemoryDeleteArray(m_coverage);
    ZtGLegacyGradientSpanContextFree(m_span_context);
}

bool ZtGLegacyGradientShader::SetContext(const ZtGAffineTransform& matrix)
{
    // The bounds are replaced by their device form, so this is meant to run once per shader; a
    // second call would transform them again.
    m_bounds = ZtGRectangleApplyAffineTransform(m_bounds, matrix);
    // A mirroring transform leaves a negative size. The rectangle is turned around without moving
    // it: x = 0, width -20 becomes x = -20, width 20.
    if (m_bounds.width < 0) {
        m_bounds.x += m_bounds.width;
        m_bounds.width = -m_bounds.width;
    }
    if (m_bounds.height < 0) {
        m_bounds.y += m_bounds.height;
        m_bounds.height = -m_bounds.height;
    }
    double t_width = std::ceil(double(m_bounds.width));
    // Putting the accepted range inside a negation also rejects NaN.
    if (!(t_width >= 0 && t_width <= 32767)) return false;
    // ShadeSpan advances by this count, so it must be at least 1 even for bounds of zero width.
    m_coverage_count = std::max<uint32_t>(uint32_t(t_width), 1);
    if (!ZtMemoryNewArray(m_coverage_count, m_coverage)) return false;
    // Every pixel of the shader is fully covered, so the fill functions change the colours only by
    // their own alpha.
    std::memset(m_coverage, 255, m_coverage_count);
    if (!ZtGLegacyGradientSpanContextCreate(m_gradient, m_bounds, matrix, m_span_context)) return false;
    // This must be the same truncated row that the context's starting coordinates were computed
    // for, since ShadeSpan moves on from it by differences.
    m_current_row = ZtGTruncateToInt32(m_bounds.y);
    return true;
}

void ZtGLegacyGradientShader::ShadeSpan(int32_t x, int32_t y, uint32_t* destination, uint32_t count)
{
    // Without a context the destination is left as it was, not cleared.
    if (m_span_context == nullptr || count == 0) return;
    // Rows may come in any order: going from row 8 to row 5 advances by -3. Because the arithmetic
    // wraps, the coordinates return to the same values.
    ZtGLegacyGradientAdvanceRows(m_span_context, ZtGWrap32(uint64_t(uint32_t(y)) - uint32_t(m_current_row)));
    m_current_row = y;
    std::memset(destination, 0, sizeof(uint32_t) * count);
    // The pointer is shifted back by x so that the fill functions can index it with device
    // columns; row[x] is then the first destination pixel.
    m_span_context->row = destination - x;
    // The coverage buffer spans the bounds; a span reaching past them is filled in pieces.
    for (uint32_t t_done = 0; t_done < count; t_done += m_coverage_count) {
        int32_t t_first = x + int32_t(t_done);
        m_span_context->fill(m_span_context, t_first,
                             t_first + int32_t(std::min(m_coverage_count, count - t_done)), m_coverage);
    }
}

bool ZtGLegacyGradientShader::RepeatsDown() const
{
    // The linear kind ignores v, so a vertical step in v does not count against it.
    const ZtGLegacyGradientSpanContext* c = m_span_context;
    // Each row starts where the last one did: the positions of its pixels are those of the row above.
    return c != nullptr && c->du_dy == 0 && (m_gradient->kind == 0 || c->dv_dy == 0);
}

bool ZtGLegacyGradientShader::RepeatsAcross() const
{
    const ZtGLegacyGradientSpanContext* c = m_span_context;
    if (c == nullptr) return false;
    // Supersampling steps half a pixel at a time.
    bool t_halves = m_gradient->filter != kZtGImageFilterNone;
    // The halves must be taken as the supersampled fill takes them: a step of 1 halves to 0, so
    // the row has one colour although the step is not 0.
    int32_t t_du = t_halves ? c->du_dx / 2 : c->du_dx, t_dv = t_halves ? c->dv_dx / 2 : c->dv_dx;
    return t_du == 0 && (m_gradient->kind == 0 || t_dv == 0);
}

namespace {

void ZtGClearPixels(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride)
{
    // Rows are cleared one by one so that the words between width and stride keep their content.
    for (uint32_t y = 0; y < height; y++)
        std::memset(pixels + size_t(y) * stride, 0, sizeof(uint32_t) * width);
}

// The user-space rectangle of the shader over a device rectangle: the device rectangle mapped back, so
// that the shader maps it onto the device again. False when nothing can be drawn there (an unknown kind
// or filter, an empty rectangle, a singular transform).
bool ZtGLegacyGradientUserRect(ZtGGradientRef gradient, const ZtGAffineTransform& device_transform,
                               int32_t left, int32_t top, uint32_t width, uint32_t height,
                               ZtGRectangle& r_user)
{
    if (!ZtGLegacyGradientCanDraw(gradient) || width == 0 || height == 0) return false;
    if (!ZtGAffineTransformIsInvertible(device_transform)) return false;
    // The inverse is used because SetContext applies the device transform again. Under a rotation
    // both mappings take bounding boxes, so the shader's final bounds can be larger than the
    // device rectangle.
    r_user =
        ZtGRectangleApplyAffineTransform(ZtGRectangle{float(left), float(top), float(width), float(height)},
                                         ZtGAffineTransformInvert(device_transform));
    return true;
}

// Shades the rows of the device rectangle at (left, top) into the pixels. The colours of a row that
// repeats down the rectangle are worked out once and copied, and so is a row's colour across it.
void ZtGLegacyGradientShadeRect(ZtGLegacyGradientShader& shader, int32_t left, int32_t top, uint32_t width,
                                uint32_t height, uint32_t* pixels, uint32_t stride)
{
    bool t_down = shader.RepeatsDown(), t_across = shader.RepeatsAcross();
    for (uint32_t y = 0; y < height; y++) {
        uint32_t* t_row = pixels + size_t(y) * stride;
        // Row 0 is always shaded, since it is the source of the copies; the test for y also keeps
        // memcpy from copying a row onto itself.
        if (y > 0 && t_down) {
            std::memcpy(t_row, pixels, sizeof(uint32_t) * width);
        } else if (t_across) {
            // A single pixel is shaded and then spread over the row. This needs a width of at
            // least 1, which the callers have made sure of.
            shader.ShadeSpan(left, top + int32_t(y), t_row, 1);
            std::fill(t_row + 1, t_row + width, t_row[0]);
        } else {
            shader.ShadeSpan(left, top + int32_t(y), t_row, width);
        }
    }
}

} // namespace

bool ZtGLegacyGradientFillRaster(ZtGGradientRef gradient, const ZtGAffineTransform& device_transform,
                                 int32_t left, int32_t top, uint32_t width, uint32_t height, uint32_t* pixels,
                                 uint32_t stride)
{
    ZtGRectangle t_user;
    // Having nothing to draw counts as success with transparent pixels, while a shader that cannot
    // be set up reports failure below; the pixels are cleared in both cases.
    if (!ZtGLegacyGradientUserRect(gradient, device_transform, left, top, width, height, t_user)) {
        ZtGClearPixels(pixels, width, height, stride);
        return true;
    }
    ZtGLegacyGradientShader t_shader(gradient, t_user.x, t_user.y, t_user.width, t_user.height);
    if (!t_shader.SetContext(device_transform)) {
        ZtGClearPixels(pixels, width, height, stride);
        return false;
    }
    ZtGLegacyGradientShadeRect(t_shader, left, top, width, height, pixels, stride);
    return true;
}

bool ZtGGradientCreateShader(ZtGGradientRef gradient, const ZtGIntegerBounds& device_bounds,
                             const ZtGAffineTransform& device_transform, cairo_pattern_t*& r_shader)
{
    // Both edges are signed 32-bit values whose difference may not fit in 32 bits, hence the
    // widening before the subtraction.
    int64_t t_width = int64_t(device_bounds.right) - device_bounds.left;
    int64_t t_height = int64_t(device_bounds.bottom) - device_bounds.top;
    if (t_width <= 0 || t_height <= 0 || !ZtGAffineTransformIsInvertible(device_transform)) {
        // Nothing can be seen: the paint is transparent.
        r_shader = cairo_pattern_create_rgba(0, 0, 0, 0);
        return cairo_pattern_status(r_shader) == CAIRO_STATUS_SUCCESS;
    }
    // The limit matches the one in SetContext and the largest side of a cairo image surface.
    if (t_width > 32767 || t_height > 32767) return false;
    ZtGRectangle t_user;
    if (!ZtGLegacyGradientUserRect(gradient, device_transform, device_bounds.left, device_bounds.top,
                                   uint32_t(t_width), uint32_t(t_height), t_user)) {
        // A kind or filter the shader does not draw paints nothing.
        r_shader = cairo_pattern_create_rgba(0, 0, 0, 0);
        return cairo_pattern_status(r_shader) == CAIRO_STATUS_SUCCESS;
    }
    ZtGLegacyGradientShader t_shader(gradient, t_user.x, t_user.y, t_user.width, t_user.height);
    if (!t_shader.SetContext(device_transform)) return false;
    // Where the gradient repeats down or across the bounds, one row or column of it stands for all and
    // the rasterizer repeats it over them (what it does past the bounds is never drawn).
    bool t_repeated = t_shader.RepeatsDown() || t_shader.RepeatsAcross();
    // A direction in which the colours repeat needs one pixel only; when both repeat, the whole
    // paint is a single pixel.
    int64_t t_raster_width = t_shader.RepeatsAcross() ? 1 : t_width;
    int64_t t_raster_height = t_shader.RepeatsDown() ? 1 : t_height;
    void* t_block;
    if (!ZtMemoryAllocate(size_t(t_raster_width) * size_t(t_raster_height) * 4, t_block)) return false;
    ZtGLegacyGradientShadeRect(t_shader, device_bounds.left, device_bounds.top, uint32_t(t_raster_width),
                               uint32_t(t_raster_height), static_cast<uint32_t*>(t_block),
                               uint32_t(t_raster_width));
    // A raster of opaque pixels reads the same without its alpha: told so, the rasterizer copies it
    // instead of blending.
    uint32_t t_alpha = 0xFF000000;
    const uint32_t* t_pixels = static_cast<const uint32_t*>(t_block);
    // The top byte stays 255 only if it is 255 in every pixel, so one translucent pixel is enough
    // to select the format with alpha.
    for (size_t i = 0, n = size_t(t_raster_width) * size_t(t_raster_height); i < n; i++)
        t_alpha &= t_pixels[i];
    cairo_surface_t* t_surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(t_block),
        t_alpha == 0xFF000000 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, int(t_raster_width),
        int(t_raster_height), int(t_raster_width) * 4);
    // Cairo identifies user data by the address of its key, so the key needs static storage.
    static cairo_user_data_key_t s_pixels_key;
    if (cairo_surface_status(t_surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(t_surface, &s_pixels_key, t_block, ZtMemoryDeallocate) !=
            CAIRO_STATUS_SUCCESS) {
        // The surface takes over the block only once the user data is attached. Until then
        // destroying it leaves the block allocated, so the block is released here, after the
        // surface that points at it.
        cairo_surface_destroy(t_surface);
        ZtMemoryDeallocate(t_block);
        return false;
    }
    cairo_pattern_t* t_pattern = cairo_pattern_create_for_surface(t_surface);
    // The pattern holds its own reference to the surface, so this one can go at once. From here
    // the pixels live as long as the surface, and the failure path below need not release them.
    cairo_surface_destroy(t_surface);
    if (cairo_pattern_status(t_pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(t_pattern);
        return false;
    }
    // User space to the raster's pixels: through the device transform, less the raster's origin.
    cairo_matrix_t t_matrix;
    // A cairo pattern matrix maps user space to the pattern, not the other way round. The device
    // transform applies first, and the translation then puts the bounds' left top corner at pixel
    // (0, 0).
    ZtGAffineTransformToRasterizerMatrix(
        ZtGAffineTransformConcat(
            ZtGAffineTransformMakeTranslation(float(-device_bounds.left), float(-device_bounds.top)),
            device_transform),
        t_matrix);
    cairo_pattern_set_matrix(t_pattern, &t_matrix);
    // The raster has one pixel per device pixel, so nearest sampling returns the computed colours
    // without blending neighbours.
    cairo_pattern_set_filter(t_pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(t_pattern, t_repeated ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
    // The caller receives the only reference to the pattern and has to destroy it.
    r_shader = t_pattern;
    return true;
}
