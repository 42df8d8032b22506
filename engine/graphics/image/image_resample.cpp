// Bitmap resampling (nearest neighbour, bilinear, cubic spline) and in-place flips.

#include "engine/graphics/image/image_resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Scales 32-bit pixel buffers by nearest neighbour, bilinear or cubic spline filtering, and flips
// bitmaps in place. ZtImageBitmapResample creates the result, sets its flags and hands the raw
// buffers to one filter. The first two filters step through the source in fixed point and write
// whole pixels. The spline filter runs ZtSplineResample1D channel by channel, along the rows into
// an intermediate buffer and then down its columns into the destination. Those passes OR their
// bytes in, so both buffers must be zeroed first.
uint32_t* ZtResampleRow(uint32_t* pixels, uint32_t stride, uint32_t y)
{
    // Clearing the low two bits keeps each row start a whole number of pixels from the buffer's
    // start. Widening y first keeps the product from wrapping at 32 bits where size_t is wider.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * (stride & ~3u));
}

const uint32_t* ZtResampleRow(const uint32_t* pixels, uint32_t stride, uint32_t y)
{
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                             size_t(y) * (stride & ~3u));
}

// The packed sum of two lanes (red and blue, or alpha and green) divided by 255 with rounding.
uint32_t ZtResampleDivide255(uint32_t t)
{
    // Adding 128 and then each lane's own high byte makes the final shift a rounded division by
    // 255. A full lane holds 255 * 255 = 65025; plus 128 is 65153, plus its high byte 254 is
    // 65407, whose high byte is 255. That stays below 65536, so the lower lane never carries into
    // the upper one.
    t += 0x800080;
    return ((t + ((t >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
}

// Weights add up to 255, so no lane of the packed sums overflows 16 bits.
uint32_t ZtResampleBlend4(uint32_t a, uint32_t wa, uint32_t b, uint32_t wb, uint32_t c, uint32_t wc,
                          uint32_t d, uint32_t wd)
{
    uint32_t t_rb = (a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb + (c & 0xFF00FF) * wc + (d & 0xFF00FF) * wd;
    // Alpha and green move down 8 bits first, so that their products have the same headroom as
    // those of red and blue.
    uint32_t t_ag = ((a >> 8) & 0xFF00FF) * wa + ((b >> 8) & 0xFF00FF) * wb + ((c >> 8) & 0xFF00FF) * wc +
                    ((d >> 8) & 0xFF00FF) * wd;
    return ZtResampleDivide255(t_rb) | (ZtResampleDivide255(t_ag) << 8);
}

uint32_t ZtResampleByte(double value)
{
    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The value must already lie within 0
    // to 1, since the mask wraps instead of saturating: 1.01 would give 258 and come out as 2.
    return uint32_t(std::floor(value * 255.0 + 0.5)) & 0xFF;
}

// A cubic can swing past the samples it runs through, so spline results pass through here before
// ZtResampleByte. Means and straight-line blends of samples stay in range without it.
double ZtResampleClamp(double value)
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

} // namespace

void ZtImageBitmapResampleNearest(const uint32_t* source, uint32_t source_stride, uint32_t source_width,
                                  uint32_t source_height, uint32_t* destination, uint32_t destination_stride,
                                  uint32_t destination_width, uint32_t destination_height)
{
    if (destination_width == 0 || destination_height == 0) return;
    // Steps are 16.16 fixed point, rounded down, so the last position stays below the source size.
    // Going from 3 pixels to 2 gives a step of 98304, which picks columns 0 and 1; going from 2 to
    // 4 gives 32768, which picks 0, 0, 1, 1.
    uint32_t t_step_x = uint32_t(uint64_t(source_width) * 65536 / destination_width);
    uint32_t t_step_y = uint32_t(uint64_t(source_height) * 65536 / destination_height);
    uint64_t t_row_position = 0;
    for (uint32_t y = 0; y < destination_height; y++, t_row_position += t_step_y) {
        const uint32_t* t_source_row = ZtResampleRow(source, source_stride, uint32_t(t_row_position >> 16));
        uint32_t* t_destination_row = ZtResampleRow(destination, destination_stride, y);
        uint64_t t_column_position = 0;
        for (uint32_t x = 0; x < destination_width; x++, t_column_position += t_step_x)
            t_destination_row[x] = t_source_row[t_column_position >> 16];
    }
}

void ZtImageBitmapResampleBilinear(const uint32_t* source, uint32_t source_stride, uint32_t source_width,
                                   uint32_t source_height, uint32_t* destination, uint32_t destination_stride,
                                   uint32_t destination_width, uint32_t destination_height)
{
    // The destination sizes are divisors below, and an empty source has no pixel to clamp to. The
    // destination is left untouched in these cases.
    if (destination_width == 0 || destination_height == 0 || source_width == 0 || source_height == 0) return;
    // Positions in 8.8 fixed point, advanced exactly: whole steps plus a remainder accumulator.
    uint64_t t_x_numerator = uint64_t(source_width) * 256;
    uint64_t t_y_numerator = uint64_t(source_height) * 256;
    // Going from 2 pixels to 3 divides 512 by 3: step 170, remainder 2. The positions are 0, 170
    // and 341, the last one gaining 1 because the accumulated remainder 4 reaches 3. Each is the
    // exact quotient rounded down, so the column index never reaches source_width.
    uint32_t t_x_step = uint32_t(t_x_numerator / destination_width);
    uint32_t t_x_remainder = uint32_t(t_x_numerator % destination_width);
    uint32_t t_y_step = uint32_t(t_y_numerator / destination_height);
    uint32_t t_y_remainder = uint32_t(t_y_numerator % destination_height);

    uint32_t t_py = 0, t_py_error = 0;
    for (uint32_t y = 0; y < destination_height; y++) {
        uint32_t t_row = t_py >> 8;
        uint32_t t_fy = t_py & 255;
        const uint32_t* t_upper = ZtResampleRow(source, source_stride, t_row);
        // The last row has no row below it and is blended with itself; t_next does the same for
        // the last column.
        const uint32_t* t_lower =
            t_row + 1 < source_height ? ZtResampleRow(source, source_stride, t_row + 1) : t_upper;
        uint32_t* t_out = ZtResampleRow(destination, destination_stride, y);
        uint32_t t_px = 0, t_px_error = 0;
        for (uint32_t x = 0; x < destination_width; x++) {
            uint32_t t_column = t_px >> 8;
            uint32_t t_next = t_column + 1 < source_width ? t_column + 1 : t_column;
            uint32_t t_fx = t_px & 255;
            uint32_t t = t_fx * t_fy;
            // This is t_fx * t_fy / 255, rounded, the weight of the lower right pixel. The other
            // three weights are derived from it so that the sum is exactly 255 and none goes
            // negative. With both fractions 128, t is 16384 and t_e is 64, giving weights 63, 64,
            // 64 and 64.
            uint32_t t_e = (t + ((t + 128) >> 8) + 128) >> 8;
            t_out[x] = ZtResampleBlend4(t_upper[t_column], 255 - t_fx - t_fy + t_e, t_upper[t_next],
                                        t_fx - t_e, t_lower[t_column], t_fy - t_e, t_lower[t_next], t_e);
            t_px += t_x_step;
            t_px_error += t_x_remainder;
            if (t_px_error >= destination_width) {
                t_px_error -= destination_width;
                t_px++;
            }
        }
        t_py += t_y_step;
        t_py_error += t_y_remainder;
        if (t_py_error >= destination_height) {
            t_py_error -= destination_height;
            t_py++;
        }
    }
}

void ZtSplineResample1D(const uint32_t* source, uint32_t source_step, uint32_t count, uint32_t* destination,
                        uint32_t destination_step, uint32_t output_count, uint32_t shift, double* scratch_d,
                        double* scratch_r)
{
    if (count == 0 || output_count == 0) return;
    // Reads the selected channel of sample i, scaled to the range 0 to 1.
    auto sample = [&](uint32_t i) {
        return double((source[size_t(i) * source_step] >> shift) & 0xFF) / 255.0;
    };
    // Only sets bits, so the channel's bits in the destination must be 0 beforehand and each
    // output must be written once per channel.
    auto put = [&](uint32_t k, uint32_t byte) { destination[size_t(k) * destination_step] |= byte << shift; };

    // An unchanged size copies the bytes exactly. This and the next three cases also leave at
    // least 3 samples and 2 outputs for the spline code, which indexes n - 2 and needs an interior
    // sample.
    if (count == output_count) {
        for (uint32_t k = 0; k < count; k++)
            put(k, (source[size_t(k) * source_step] >> shift) & 0xFF);
        return;
    }
    if (count == 1) {
        uint32_t t_byte = (source[0] >> shift) & 0xFF;
        for (uint32_t k = 0; k < output_count; k++)
            put(k, t_byte);
        return;
    }
    // A single output is the plain mean of the samples, each weighted equally.
    if (output_count == 1) {
        double t_sum = 0.0;
        for (uint32_t i = 0; i < count; i++)
            t_sum += sample(i);
        put(0, ZtResampleByte(t_sum / count));
        return;
    }
    // Two samples give a straight line that reaches both ends: 0 and 255 spread over 3 outputs
    // become 0, 128 and 255. The divisor cannot be 0, because an output count of 1 has already
    // returned.
    if (count == 2) {
        double t_y0 = sample(0), t_y1 = sample(1);
        for (uint32_t k = 0; k < output_count; k++)
            put(k, ZtResampleByte(t_y0 + k * (t_y1 - t_y0) / (output_count - 1)));
        return;
    }

    // The slopes of the spline through the samples: the tridiagonal system (2, 4, ..., 4, 2) solved by
    // elimination from the end, then the slopes by substitution from the start, in place in R.
    double* D = scratch_d;
    // R first holds the right-hand sides and ends up holding the slopes. For samples 0, 1, 0 the
    // right-hand sides after elimination are 2.571, 1.5 and -3, the pivots in D are 1.714, 3.5 and
    // 2, and the slopes come out as 1.5, 0 and -1.5. With at least 3 samples no pivot falls below
    // 1.7, so the divisions are well defined.
    double* R = scratch_r;
    uint32_t n = count;
    D[n - 1] = 2.0;
    R[n - 1] = 3.0 * (sample(n - 1) - sample(n - 2));
    // The loop stops at 1 because the first row has a diagonal of 2 and no left neighbour; it is
    // handled separately below.
    for (uint32_t i = n - 2; i >= 1; i--) {
        D[i] = 4.0 - 1.0 / D[i + 1];
        R[i] = 3.0 * (sample(i + 1) - sample(i - 1)) - R[i + 1] / D[i + 1];
    }
    D[0] = 2.0 - 1.0 / D[1];
    R[0] = 3.0 * (sample(1) - sample(0)) - R[1] / D[1];
    R[0] = R[0] / D[0];
    // Must run upwards: each slope needs the finished slope before it, while R[i + 1] still holds
    // its right-hand side.
    for (uint32_t i = 0; i + 1 < n; i++)
        R[i + 1] = (R[i + 1] - R[i]) / D[i + 1];
    const double* s = R;

    // Source distance per output, in sample intervals. When enlarging, the last output lies one
    // step before the last sample: 3 samples to 4 outputs gives 0.5 and positions 0, 0.5, 1 and
    // 1.5.
    double h = double(n - 1) / output_count;
    if (n < output_count) {
        uint32_t i = 0;
        for (uint32_t k = 0; k < output_count; k++) {
            double x = k * h;
            double t = x - i;
            // The tolerance moves on to the next segment when rounding leaves a position just
            // short of a sample. The bound on i keeps i + 1 a valid sample.
            while (t >= 0.99999999 && i + 2 < n) {
                i++;
                t = x - i;
            }
            double y0 = sample(i), y1 = sample(i + 1);
            // Coefficients of the cubic that meets both samples with the solved slopes. For
            // samples 0, 1, 0 at t = 0.5 in the first segment, c is 0 and e is -0.5, so the value
            // is 0.6875 and the byte 175.
            double c = 3.0 * (y1 - y0) - 2.0 * s[i] - s[i + 1];
            double e = 2.0 * (y0 - y1) + s[i] + s[i + 1];
            put(k, ZtResampleByte(ZtResampleClamp(((e * t + c) * t + s[i]) * t + y0)));
        }
        return;
    }

    // Reducing: each output is the spline's mean over its interval, from the antiderivative of each
    // segment, P(t) = (((a3 t + a2) t + a1) t + a0) t. F(x) is the integral from 0 to x; the cursor only
    // moves forward, carrying the sum of the whole segments behind it.
    uint32_t t_segment = 0;
    double t_whole = 0.0;
    auto antiderivative = [&](uint32_t i, double t) {
        double third = i == 0 ? 0.33333333333333 : 0.3333333333;
        double y0 = sample(i), y1 = sample(i + 1);
        double a0 = y0, a1 = s[i] / 2.0;
        double a2 = (y1 - y0) - (2.0 * s[i] + s[i + 1]) * third;
        double a3 = (s[i] + s[i + 1]) / 4.0 + (y0 - y1) / 2.0;
        return (((a3 * t + a2) * t + a1) * t + a0) * t;
    };
    // Calls must come with x never decreasing, since passed segments are folded into t_whole and
    // not revisited. Capping t at 1 keeps rounding from running beyond the last segment.
    auto integral_to = [&](double x) {
        while (t_segment + 2 < n && x - t_segment >= 1.0 - 1e-08) {
            t_whole += antiderivative(t_segment, 1.0);
            t_segment++;
        }
        return t_whole + antiderivative(t_segment, std::min(x - t_segment, 1.0));
    };
    double t_start = integral_to(0.0);
    for (uint32_t k = 0; k < output_count; k++) {
        double t_end = integral_to((k + 1) * h);
        // Dividing by the interval length turns the integral into a mean. Samples 0, 1, 0 reduced
        // to 2 outputs have h = 1, and the first segment integrates to 0.625, giving byte 159.
        // Reusing t_end as the next start makes the intervals meet without gaps.
        put(k, ZtResampleByte(ZtResampleClamp((t_end - t_start) / h)));
        t_start = t_end;
    }
}

bool ZtImageBitmapResampleSpline(const uint32_t* source, uint32_t source_stride, uint32_t source_width,
                                 uint32_t source_height, uint32_t* destination, uint32_t destination_stride,
                                 uint32_t destination_width, uint32_t destination_height)
{
    if (destination_width == 0 || destination_height == 0 || source_width == 0 || source_height == 0)
        return true;
    // One pair of scratch arrays serves both passes, so it is sized for the longer of a source row
    // and a source column.
    uint32_t t_scratch_count = std::max(source_width, source_height);
    void* t_intermediate = nullptr;
    void* t_scratch = nullptr;
    if (!ZtMemoryAllocate(size_t(destination_width) * source_height * 4, t_intermediate)) return false;
    if (!ZtMemoryAllocate(size_t(t_scratch_count) * 2 * sizeof(double), t_scratch)) {
        ZtMemoryDeallocate(t_intermediate);
        return false;
    }
    uint32_t* t_rows = static_cast<uint32_t*>(t_intermediate);
    double* t_d = static_cast<double*>(t_scratch);
    double* t_r = t_d + t_scratch_count;
    // Both buffers start at zero because the channel passes OR into them. In the destination only
    // the visible pixels are cleared, not the row padding.
    std::memset(t_rows, 0, size_t(destination_width) * source_height * 4);
    for (uint32_t y = 0; y < destination_height; y++)
        std::memset(ZtResampleRow(destination, destination_stride, y), 0, size_t(destination_width) * 4);

    static const uint32_t kShifts[] = {16, 8, 0, 24};
    for (uint32_t y = 0; y < source_height; y++)
        for (uint32_t t_shift : kShifts)
            ZtSplineResample1D(ZtResampleRow(source, source_stride, y), 1, source_width,
                               t_rows + size_t(y) * destination_width, 1, destination_width, t_shift, t_d,
                               t_r);
    // The column pass steps in pixels, so the byte stride is converted with the same rounding as
    // in ZtResampleRow.
    uint32_t t_destination_step = (destination_stride & ~3u) / 4;
    for (uint32_t x = 0; x < destination_width; x++)
        for (uint32_t t_shift : kShifts)
            ZtSplineResample1D(t_rows + x, destination_width, source_height, destination + x,
                               t_destination_step, destination_height, t_shift, t_d, t_r);

    ZtMemoryDeallocate(t_scratch);
    ZtMemoryDeallocate(t_intermediate);
    return true;
}

bool ZtImageBitmapResample(const ZtImageBitmap* source, uint32_t width, uint32_t height, uint32_t quality,
                           ZtImageBitmap*& r_bitmap)
{
    if (source == nullptr || width == 0 || height == 0) return false;
    ZtImageBitmap* t_bitmap;
    if (!ZtImageBitmapCreate(width, height, t_bitmap)) return false;
    // Nearest neighbour copies whole pixels, so both flags carry over. The filters can blend alpha
    // 0 with 255 into values between, even where the source had none.
    bool t_filtered = quality == kZtImageResampleBilinear || quality == kZtImageResampleSpline;
    t_bitmap->has_mask = source->has_mask;
    t_bitmap->has_alpha = t_filtered ? source->has_mask : source->has_alpha;
    if (source->width == 0 || source->height == 0) {
        // Nothing to sample from: the result is transparent.
        std::memset(t_bitmap->pixels, 0, size_t(t_bitmap->stride) * height);
        t_bitmap->has_mask = true;
        t_bitmap->has_alpha = false;
    } else if (quality == kZtImageResampleBilinear) {
        ZtImageBitmapResampleBilinear(source->pixels, source->stride, source->width, source->height,
                                      t_bitmap->pixels, t_bitmap->stride, width, height);
    } else if (quality == kZtImageResampleSpline) {
        // On failure the new bitmap is destroyed here and r_bitmap stays unset, so the caller has
        // nothing to free.
        if (!ZtImageBitmapResampleSpline(source->pixels, source->stride, source->width, source->height,
                                         t_bitmap->pixels, t_bitmap->stride, width, height)) {
            ZtImageBitmapDestroy(t_bitmap);
            return false;
        }
    } else {
        // Quality 0, 3 and any other value.
        ZtImageBitmapResampleNearest(source->pixels, source->stride, source->width, source->height,
                                     t_bitmap->pixels, t_bitmap->stride, width, height);
    }
    r_bitmap = t_bitmap;
    return true;
}

void ZtImageBitmapFlipVertical(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->height < 2) return;
    // Swaps rows from the outside in, so an odd middle row stays put: with height 5, rows 0 and 4
    // and rows 1 and 3 change places. Row padding is not moved.
    for (uint32_t i = 0; i < bitmap->height / 2; i++)
        std::swap_ranges(ZtResampleRow(bitmap->pixels, bitmap->stride, i),
                         ZtResampleRow(bitmap->pixels, bitmap->stride, i) + bitmap->width,
                         ZtResampleRow(bitmap->pixels, bitmap->stride, bitmap->height - 1 - i));
}

void ZtImageBitmapFlipHorizontal(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = ZtResampleRow(bitmap->pixels, bitmap->stride, y);
        std::reverse(t_row, t_row + bitmap->width);
    }
}

// A half turn equals one flip along each axis, in either order.
void ZtImageBitmapRotate180(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return;
    ZtImageBitmapFlipVertical(bitmap);
    ZtImageBitmapFlipHorizontal(bitmap);
}

void ZtImageBitmapFlip(ZtImageBitmap* bitmap, bool horizontally, bool vertically)
{
    if (bitmap == nullptr) return;
    if (horizontally && vertically)
        ZtImageBitmapRotate180(bitmap);
    else if (horizontally)
        ZtImageBitmapFlipHorizontal(bitmap);
    else if (vertically)
        ZtImageBitmapFlipVertical(bitmap);
}
