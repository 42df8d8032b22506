// Palette building and colour mapping.

#include "engine/graphics/codecs/palette.h"

#include <algorithm>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/graphics/layer/geometry.h"
#include "foundation/include/zt_foundation.h"

// Reduces 32-bit pixels to palette indexes and builds the palettes to do it with.
// ZtImageBitmapToIndexed copies and flattens a bitmap, gets a palette by kind and hands both to
// ZtPaletteMapBitmap, which searches the nearest entry for a pixel and may diffuse the error. An
// optimised palette starts as a sorted list of colours with counts, which ZtPaletteMedianCut
// splits into boxes when it is too long. Pixels hold alpha in the top byte, then red, green and
// blue; palette channels are 16 bits wide, and the search compares their high bytes. The table of
// squares is shared state that has to be filled before a search.
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)

namespace {

// Squares of channel differences, built on first use and kept for the life of the process.
uint32_t s_squares[256][256];
// ZtPaletteNearest does not look at this flag, so whoever calls it must have run
// ZtPaletteBuildSquares first.
bool s_squares_built = false;

void ZtPaletteBuildSquares()
{
    if (s_squares_built) return;
    // The product is taken in signed arithmetic, so a negative difference squares correctly. The
    // largest entry is 255 * 255 = 65025, and a sum of three, 195075, is far below the 32-bit
    // limit.
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            s_squares[a][b] = uint32_t((a - b) * (a - b));
    s_squares_built = true;
}

// A linear search by squared distance. The channels index the table directly, so r, g and b must
// be 0 to 255; a dithering caller clamps them first. A count of 0 would answer index 0, which is
// why ZtPaletteMapBitmap refuses an empty palette.
uint32_t ZtPaletteNearest(const ZtColor* palette, uint32_t count, uint32_t r, uint32_t g, uint32_t b)
{
    uint32_t t_best = 0, t_best_distance = UINT32_MAX;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t t_distance = s_squares[r][palette[i].red >> 8] + s_squares[g][palette[i].green >> 8] +
                              s_squares[b][palette[i].blue >> 8];
        // The strict comparison keeps the earlier entry on a tie, so the order of the palette
        // decides between duplicates.
        if (t_distance < t_best_distance) {
            t_best = i;
            t_best_distance = t_distance;
            // No later entry can be closer than an exact match.
            if (t_distance == 0) break;
        }
    }
    return t_best;
}

// The part of an error that goes to one neighbour, in sixteenths. Adding 8 rounds a positive share
// to nearest: an error of 10 gives 4, 2, 3 and 1 for the weights 7, 3, 5 and 1. The division
// truncates towards zero, so -10 with weight 7 is -62 / 16 = -3.
int32_t ZtPaletteShare(int32_t error, int32_t weight)
{
    return (error * weight + 8) / 16;
}

// Brings a channel back to 0 to 255 after diffused error was added to it, as the table of squares
// has no room for other values.
int32_t ZtPaletteClamp(int32_t value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

} // namespace

// Even rows run left to right and odd rows right to left, so that diffused error does not drift to
// one side. r_image is set on success alone; every failure after the image is created destroys it
// here. The limit of 256 entries comes from the one-byte indexes.
bool ZtPaletteMapBitmap(const ZtImageBitmap* bitmap, const ZtColor* palette, uint32_t palette_count,
                        bool dither, bool transparency, ZtImageIndexed*& r_image)
{
    if (bitmap == nullptr || palette_count == 0 || palette_count > 256) return false;
    ZtPaletteBuildSquares();
    ZtImageIndexed* t_image;
    if (!ZtImageIndexedCreate(bitmap->width, bitmap->height, t_image)) return false;
    std::copy(palette, palette + palette_count, t_image->colors);
    t_image->color_count = palette_count;
    uint32_t t_width = bitmap->width;
    // Two rows of accumulated error, three channels a pixel, with a pixel of margin at either end.
    int32_t* t_errors = nullptr;
    if (dither) {
        void* t_block;
        // Six sums a pixel are two rows of three channels. The first row adds these sums to its
        // pixels before anything has been stored in them, so the block has to start as zeros.
        if (!ZtMemoryNew(size_t(t_width + 2) * 6 * sizeof(int32_t), t_block)) {
            ZtImageIndexedDestroy(t_image);
            return false;
        }
        t_errors = static_cast<int32_t*>(t_block);
    }
    int32_t* t_current = t_errors;
    // The second row starts width + 2 triples into the block. Without dithering both pointers stay
    // null and are not used.
    int32_t* t_next = t_errors != nullptr ? t_errors + size_t(t_width + 2) * 3 : nullptr;
    bool t_ok = true;
    for (uint32_t y = 0; t_ok && y < bitmap->height; y++) {
        const uint32_t* t_row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
        uint8_t* t_out = t_image->indexes + size_t(y) * t_image->stride;
        bool t_forwards = y % 2 == 0;
        bool t_next_row = y + 1 < bitmap->height;
        for (uint32_t k = 0; t_ok && k < t_width; k++) {
            uint32_t x = t_forwards ? k : t_width - 1 - k;
            uint32_t t_pixel = t_row[x];
            // A transparent pixel leaves the loop body before the diffusion: it passes no error
            // on, and what its neighbours gave it is dropped when the row is cleared.
            if ((t_pixel >> 24) == 0 && transparency) {
                // A failure here ends both loops through t_ok, and the half-filled image is
                // destroyed after them.
                if (!(t_ok = ZtImageIndexedAddTransparent(t_image))) break;
                t_out[x] = uint8_t(t_image->transparent_index);
                continue;
            }
            int32_t t_channels[3] = {int32_t((t_pixel >> 16) & 0xFF), int32_t((t_pixel >> 8) & 0xFF),
                                     int32_t(t_pixel & 0xFF)};
            if (!dither) {
                t_out[x] = uint8_t(ZtPaletteNearest(palette, palette_count, uint32_t(t_channels[0]),
                                                    uint32_t(t_channels[1]), uint32_t(t_channels[2])));
                continue;
            }
            // The margin shifts the slots by one: pixel x keeps its sums at slot x + 1, so the
            // neighbours of the first and last pixels still lie inside the block.
            int32_t* t_here = t_current + size_t(x + 1) * 3;
            for (int c = 0; c < 3; c++)
                t_channels[c] = ZtPaletteClamp(t_channels[c] + t_here[c]);
            // The search runs over the caller's palette and count, not the image's table, so an
            // entry added for transparency cannot be picked for a visible pixel.
            uint32_t t_index = ZtPaletteNearest(palette, palette_count, uint32_t(t_channels[0]),
                                                uint32_t(t_channels[1]), uint32_t(t_channels[2]));
            t_out[x] = uint8_t(t_index);
            const int32_t t_chosen[3] = {palette[t_index].red >> 8, palette[t_index].green >> 8,
                                         palette[t_index].blue >> 8};
            int32_t t_step = t_forwards ? 1 : -1;
            bool t_has_ahead = k + 1 < t_width;
            for (int c = 0; c < 3; c++) {
                // The error is measured from the clamped value, so it stays within -255 to 255 and
                // cannot pile up where the palette has no colour near enough.
                int32_t e = t_channels[c] - t_chosen[c];
                // "Ahead" follows the direction of the walk. For pixel 4 this is slot 6 (pixel 5)
                // on an even row and slot 4 (pixel 3) on an odd one; the signed 64-bit sum allows
                // for the step of -1.
                if (t_has_ahead) t_current[size_t(int64_t(x + 1) + t_step) * 3 + c] += ZtPaletteShare(e, 7);
                if (t_next_row) {
                    // The pixel behind exists from the second step on, whichever way the row runs.
                    if (k > 0) t_next[size_t(int64_t(x + 1) - t_step) * 3 + c] += ZtPaletteShare(e, 3);
                    t_next[size_t(x + 1) * 3 + c] += ZtPaletteShare(e, 5);
                    if (t_has_ahead) t_next[size_t(int64_t(x + 1) + t_step) * 3 + c] += ZtPaletteShare(e, 1);
                }
            }
        }
        if (dither) {
            // Clearing comes before the swap, so the finished row returns as an empty next row.
            // Otherwise its old errors would be added again two rows further down.
            std::memset(t_current, 0, size_t(t_width + 2) * 3 * sizeof(int32_t));
            std::swap(t_current, t_next);
        }
    }
    ZtMemoryDelete(t_errors);
    if (!t_ok) {
        ZtImageIndexedDestroy(t_image);
        return false;
    }
    r_image = t_image;
    return true;
}

// The same back-and-forth diffusion as in ZtPaletteMapBitmap, with one sum a pixel and a threshold
// in place of a palette. The bitmap is changed in place, and not at all when the block cannot be
// allocated.
bool ZtPaletteDitherAlpha(ZtImageBitmap* bitmap)
{
    if (bitmap == nullptr) return false;
    uint32_t t_width = bitmap->width;
    void* t_block;
    if (!ZtMemoryNew(size_t(t_width + 2) * 2 * sizeof(int32_t), t_block)) return false;
    int32_t* t_current = static_cast<int32_t*>(t_block);
    int32_t* t_next = t_current + t_width + 2;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                                      size_t(y) * bitmap->stride);
        bool t_forwards = y % 2 == 0;
        bool t_next_row = y + 1 < bitmap->height;
        for (uint32_t k = 0; k < t_width; k++) {
            uint32_t x = t_forwards ? k : t_width - 1 - k;
            int32_t t_value = int32_t(t_row[x] >> 24) + t_current[x + 1];
            int32_t t_error;
            // Example: alpha 100 becomes 0 and leaves an error of 100, of which (700 + 8) / 16 =
            // 44 goes ahead. A neighbour of alpha 100 then stands at 144, becomes 255 and passes
            // on -111.
            if (t_value > 127) {
                t_row[x] |= 0xFF000000;
                t_error = t_value - 255;
            } else {
                t_row[x] &= 0x00FFFFFF;
                t_error = t_value;
            }
            int32_t t_step = t_forwards ? 1 : -1;
            bool t_has_ahead = k + 1 < t_width;
            if (t_has_ahead) t_current[int64_t(x + 1) + t_step] += ZtPaletteShare(t_error, 7);
            if (t_next_row) {
                if (k > 0) t_next[int64_t(x + 1) - t_step] += ZtPaletteShare(t_error, 3);
                t_next[x + 1] += ZtPaletteShare(t_error, 5);
                if (t_has_ahead) t_next[int64_t(x + 1) + t_step] += ZtPaletteShare(t_error, 1);
            }
        }
        std::memset(t_current, 0, size_t(t_width + 2) * sizeof(int32_t));
        std::swap(t_current, t_next);
    }
    ZtMemoryDelete(t_block);
    // No partial alpha is left. The mask flag is not touched, since pixels of alpha 0 may remain.
    bitmap->has_alpha = false;
    return true;
}

// Reads k as a three-digit number in base 6, red first, each digit lowering its channel by 51. For
// k = 40 the digits are 1, 0 and 4, giving 204, 255 and 51. Multiplying by 257 repeats the byte,
// so 255 becomes 65535. A palette passed in must have room for 216 colours.
bool ZtPaletteCreateWebSafe(ZtColor*& x_palette, uint32_t& r_count)
{
    if (x_palette == nullptr && !ZtMemoryNewArray(216, x_palette)) return false;
    for (uint32_t k = 0; k < 216; k++)
        x_palette[k] =
            ZtColor{uint16_t((255 - 51 * (k / 36)) * 257), uint16_t((255 - 51 * ((k / 6) % 6)) * 257),
                    uint16_t((255 - 51 * (k % 6)) * 257)};
    r_count = 216;
    return true;
}

// ---- Median cut.

namespace {

// A run of neighbouring entries in the one array that ZtPaletteMedianCut reorders. Boxes do not
// overlap, so sorting inside one leaves the others intact.
struct ZtPaletteBox
{
    // Pixels, not entries: the sum of the counts in the run.
    uint32_t population;
    uint32_t offset;
    uint32_t first, last; // entry indexes, inclusive
    uint8_t minimum[3], maximum[3];
    uint32_t range;
    uint32_t channel;
    // The product of the three ranges, each plus one, at most 256 * 256 * 256. A value of 1 means
    // a single colour, or a box marked as not to be split.
    uint32_t volume;
};

uint8_t ZtPaletteChannel(const ZtPaletteEntry& entry, uint32_t channel)
{
    return channel == 0 ? entry.red : channel == 1 ? entry.green : entry.blue;
}

// Recomputes everything but the run and the offset, so first and last must be set beforehand and
// hold at least one entry.
void ZtPaletteBoxMeasure(ZtPaletteBox& box, const ZtPaletteEntry* entries)
{
    box.population = 0;
    for (int c = 0; c < 3; c++) {
        box.minimum[c] = 255;
        box.maximum[c] = 0;
    }
    for (uint32_t i = box.first; i <= box.last; i++) {
        box.population += entries[i].count;
        for (uint32_t c = 0; c < 3; c++) {
            uint8_t v = ZtPaletteChannel(entries[i], c);
            box.minimum[c] = std::min(box.minimum[c], v);
            box.maximum[c] = std::max(box.maximum[c], v);
        }
    }
    box.range = 0;
    box.channel = 0;
    box.volume = 1;
    for (uint32_t c = 0; c < 3; c++) {
        uint32_t t_range = uint32_t(box.maximum[c] - box.minimum[c]);
        // Strictly greater, so on equal ranges red wins over green and green over blue.
        if (t_range > box.range) {
            box.range = t_range;
            box.channel = c;
        }
        // With ranges of 10, 0 and 3 the volume is 11 * 1 * 4 = 44. The added one keeps a flat
        // channel from making the product zero.
        box.volume *= t_range + 1;
    }
}

// Rates a against b: its population scaled to 255 by the larger of the two, times its volume. With
// 100 pixels and volume 512 against 50 pixels and volume 2048, the scores are 510 and 1016, so the
// emptier but wider box comes first. A score has meaning only beside the one with the arguments
// swapped.
uint64_t ZtPaletteScore(const ZtPaletteBox& a, const ZtPaletteBox& b)
{
    uint64_t t_largest = std::max(a.population, b.population);
    if (t_largest == 0) return 0;
    return uint64_t(a.population) * 255 / t_largest * a.volume / 256;
}

} // namespace

// Starts with one box over all entries and keeps splitting the head of the splittable list until
// there are `size` boxes or none can be split. Each box then gives one colour, the average of its
// entries weighted by their counts.
bool ZtPaletteMedianCut(ZtPaletteEntry* entries, uint32_t entry_count, uint32_t size,
                        ZtPaletteEntry* r_palette, uint32_t& r_made)
{
    if (entry_count == 0 || size == 0) {
        r_made = 0;
        return true;
    }
    // Boxes live in one array; the two lists hold their indexes, splittable by descending score and
    // final with newer boxes first.
    ZtPaletteBox* t_boxes;
    uint32_t* t_lists;
    // A split adds one box and the loop stops at `size`, so neither the box array nor a list, even
    // after the final joining, can outgrow its slots.
    uint32_t t_slots = 2 * size + 2;
    if (!ZtMemoryNewArray(t_slots, t_boxes)) return false;
    if (!ZtMemoryNewArray(2 * t_slots, t_lists)) {
        ZtMemoryDeleteArray(t_boxes);
        return false;
    }
    uint32_t* t_splittable = t_lists;
    uint32_t* t_final = t_lists + t_slots;
    uint32_t t_splittable_count = 0, t_final_count = 0, t_made = 0, t_box_count = 0;

    // Files a box by its volume. In the splittable list it goes in front of the first box that
    // does not score strictly higher, so a newer box precedes its equals.
    auto place = [&](uint32_t box) {
        if (t_boxes[box].volume > 1) {
            uint32_t at = 0;
            while (at < t_splittable_count && ZtPaletteScore(t_boxes[t_splittable[at]], t_boxes[box]) >
                                                  ZtPaletteScore(t_boxes[box], t_boxes[t_splittable[at]]))
                at++;
            std::memmove(t_splittable + at + 1, t_splittable + at,
                         (t_splittable_count - at) * sizeof(uint32_t));
            t_splittable[at] = box;
            t_splittable_count++;
        } else {
            std::memmove(t_final + 1, t_final, t_final_count * sizeof(uint32_t));
            t_final[0] = box;
            t_final_count++;
        }
    };

    t_boxes[0].first = 0;
    t_boxes[0].last = entry_count - 1;
    ZtPaletteBoxMeasure(t_boxes[0], entries);
    t_made = 1;
    place(0);
    t_box_count = 1;
    while (t_box_count < size && t_splittable_count != 0) {
        uint32_t t_parent = t_splittable[0];
        std::memmove(t_splittable, t_splittable + 1, (t_splittable_count - 1) * sizeof(uint32_t));
        t_splittable_count--;
        // A copy, because the left half is written into the parent's slot while the old bounds are
        // still needed.
        ZtPaletteBox t_box = t_boxes[t_parent];
        uint32_t c = t_box.channel;
        // Ordering the box's entries on the channel keeps equal values next to each other.
        std::stable_sort(entries + t_box.first, entries + t_box.last + 1,
                         [c](const ZtPaletteEntry& a, const ZtPaletteEntry& b) {
                             return ZtPaletteChannel(a, c) < ZtPaletteChannel(b, c);
                         });
        // Finds the entry holding the median pixel. With counts 3, 5 and 2 the half is (10 - 1) /
        // 2 = 4; the first entry is passed, the second would reach 8, so e stops there.
        uint32_t t_half = (t_box.population - 1) / 2, t_before = 0, e = t_box.first;
        while (e < t_box.last && t_before + entries[e].count <= t_half)
            t_before += entries[e++].count;
        uint32_t g = ZtPaletteChannel(entries[e], c), lo = t_box.minimum[c], hi = t_box.maximum[c];
        // The cut lies midway between the median value and the farther end of the range. With lo
        // 10, hi 200 and a median of 50 it is (50 + 200) / 2 = 125; with a median of 180 it is
        // (180 + 10) / 2 = 95. Since lo < hi in a splittable box, lo <= s < hi and both halves get
        // an entry.
        uint32_t s = g - lo > hi - g ? (g + lo) / 2 : (g + hi) / 2;
        // The first entry above the cut starts the right half, so entries with the same value on
        // the channel stay together.
        uint32_t p = t_box.first;
        while (p <= t_box.last && ZtPaletteChannel(entries[p], c) <= s)
            p++;
        if (ZT_NEVER(p <= t_box.first || p > t_box.last)) {
            // A volume of 1 makes place file the box as final; left splittable, it would come up
            // again without end.
            t_boxes[t_parent].volume = 1;
            place(t_parent);
            continue;
        }
        uint32_t t_left = t_parent, t_right = t_made++;
        t_boxes[t_left] = ZtPaletteBox{};
        t_boxes[t_left].first = t_box.first;
        t_boxes[t_left].last = p - 1;
        t_boxes[t_left].offset = t_box.offset;
        ZtPaletteBoxMeasure(t_boxes[t_left], entries);
        t_boxes[t_right].first = p;
        t_boxes[t_right].last = t_box.last;
        t_boxes[t_right].offset = t_box.offset + t_boxes[t_left].population;
        ZtPaletteBoxMeasure(t_boxes[t_right], entries);
        place(t_left);
        place(t_right);
        t_box_count++;
    }
    // What is still splittable goes, in list order, in front of the final boxes.
    std::memmove(t_final + t_splittable_count, t_final, t_final_count * sizeof(uint32_t));
    // The shift above has to come first, or this copy would overwrite final boxes.
    std::memcpy(t_final, t_splittable, t_splittable_count * sizeof(uint32_t));
    t_final_count += t_splittable_count;
    uint32_t t_out = 0;
    for (uint32_t i = 0; i < t_final_count && t_out < size; i++) {
        const ZtPaletteBox& t_box = t_boxes[t_final[i]];
        // 64 bits, because a 32-bit count times 255 can exceed 32 bits.
        uint64_t t_sums[3] = {};
        for (uint32_t k = t_box.first; k <= t_box.last; k++)
            for (uint32_t ch = 0; ch < 3; ch++)
                t_sums[ch] += uint64_t(entries[k].count) * ZtPaletteChannel(entries[k], ch);
        uint64_t t_population = t_box.population != 0 ? t_box.population : 1;
        // Adding half the population rounds to nearest: red 10 on three pixels and 13 on one sum
        // to 43, and (43 + 2) / 4 = 11.
        r_palette[t_out++] =
            ZtPaletteEntry{uint8_t((t_sums[0] + t_population / 2) / t_population),
                           uint8_t((t_sums[1] + t_population / 2) / t_population),
                           uint8_t((t_sums[2] + t_population / 2) / t_population), t_box.population};
    }
    ZtMemoryDeleteArray(t_lists);
    ZtMemoryDeleteArray(t_boxes);
    r_made = t_out;
    return true;
}

// Lists the pixels that are not fully transparent as entries of count 1, sorts them and folds
// equal neighbours into one, which gives the distinct colours without a hash table. A palette
// passed in must have room for `size` colours.
bool ZtPaletteCreateOptimal(const ZtImageBitmap* bitmap, uint32_t size, ZtColor*& x_palette)
{
    if (bitmap == nullptr || size == 0) return false;
    size_t t_pixels = size_t(bitmap->width) * bitmap->height;
    void* t_block;
    // One block serves two arrays: an entry for each pixel, then `size` entries for the output of
    // the median cut.
    if (!ZtMemoryAllocate((t_pixels + size) * sizeof(ZtPaletteEntry), t_block)) return false;
    ZtPaletteEntry* t_entries = static_cast<ZtPaletteEntry*>(t_block);
    ZtPaletteEntry* t_chosen = t_entries + t_pixels;
    uint32_t t_count = 0;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* t_row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
        for (uint32_t x = 0; x < bitmap->width; x++)
            if ((t_row[x] >> 24) != 0)
                t_entries[t_count++] =
                    ZtPaletteEntry{uint8_t(t_row[x] >> 16), uint8_t(t_row[x] >> 8), uint8_t(t_row[x]), 1};
    }
    // Blue weighs most in the key, then green, then red. When the distinct colours fit, the
    // palette comes out in this order.
    auto key = [](const ZtPaletteEntry& e) {
        return uint32_t(e.red) | uint32_t(e.green) << 8 | uint32_t(e.blue) << 16;
    };
    uint32_t t_distinct = t_count;
    if (t_count >= 2) {
        std::sort(t_entries, t_entries + t_count,
                  [&](const ZtPaletteEntry& a, const ZtPaletteEntry& b) { return key(a) < key(b); });
        t_distinct = 1;
        for (uint32_t i = 1; i < t_count; i++) {
            // Comparing with the last kept entry is enough once the list is sorted. Keys 5, 5, 9
            // become 5 with count 2 and 9 with count 1. The write position never passes i, so no
            // unread entry is lost.
            if (key(t_entries[i]) == key(t_entries[t_distinct - 1]))
                t_entries[t_distinct - 1].count++;
            else
                t_entries[t_distinct++] = t_entries[i];
        }
    }
    uint32_t t_made = t_distinct;
    const ZtPaletteEntry* t_source = t_entries;
    bool t_ok = true;
    if (t_distinct > size) {
        t_ok = ZtPaletteMedianCut(t_entries, t_distinct, size, t_chosen, t_made);
        t_source = t_chosen;
    }
    if (t_ok && x_palette == nullptr) t_ok = ZtMemoryNewArray(size, x_palette);
    if (t_ok)
        for (uint32_t i = 0; i < size; i++)
            x_palette[i] = i < t_made
                               ? ZtColor{uint16_t(t_source[i].red * 257), uint16_t(t_source[i].green * 257),
                                         uint16_t(t_source[i].blue * 257)}
                               : ZtColor{0, 0, 0};
    // t_source points into this block on either path, so it is freed after the colours are copied
    // out.
    ZtMemoryDeallocate(t_block);
    return t_ok;
}

// Counts the lines first to size the palette once, then parses them one by one. The results are
// set after all lines have parsed.
bool ZtPaletteParseText(ZtStringRef text, uint32_t& r_count, ZtColor*& r_palette)
{
    uint32_t t_length = ZtStringGetLength(text);
    if (t_length == 0) return false;
    // One more than the newlines, so a text ending in a newline has an empty last line that is
    // parsed like the others.
    uint32_t t_lines = 1;
    for (uint32_t i = 0; i < t_length; i++)
        if (ZtStringGetCharAtIndex(text, i) == '\n') t_lines++;
    ZtColor* t_palette;
    if (!ZtMemoryNewArray(t_lines, t_palette)) return false;
    uint32_t t_start = 0;
    bool t_ok = true;
    for (uint32_t t_line = 0; t_ok && t_line < t_lines; t_line++) {
        uint32_t t_end;
        // The last line has no newline and runs to the end. In "red\nblue" the ranges are 0 with
        // length 3 and 4 with length 4.
        if (!ZtStringFirstIndexOfChar(text, '\n', t_start, kZtStringOptionCompareExact, t_end))
            t_end = t_length;
        ZtStringRef t_text = nullptr;
        t_ok = ZtStringCopySubstring(text, ZtRange{t_start, t_end - t_start}, t_text) &&
               ZtScreen::ParseColorWithName(t_text, t_palette[t_line], nullptr);
        // Released inside the loop, so the substring of a line that fails to parse is let go as
        // well.
        ZtValueRelease(t_text);
        t_start = t_end + 1;
    }
    if (!t_ok) {
        ZtMemoryDeleteArray(t_palette);
        return false;
    }
    r_count = t_lines;
    r_palette = t_palette;
    return true;
}

void ZtImageBitmapFlattenAlpha(ZtImageBitmap* bitmap, bool keep_mask)
{
    // Without keep_mask the pass is needed even when there is no partial alpha, as pixels of alpha
    // 0 must still turn opaque.
    if (bitmap == nullptr || !bitmap->has_mask || (keep_mask && !bitmap->has_alpha)) return;
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* t_row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                                      size_t(y) * bitmap->stride);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t t_alpha = t_row[x] >> 24;
            if (t_alpha == 0)
                t_row[x] = keep_mask ? 0 : 0xFF000000;
            else if (t_alpha != 255)
                t_row[x] = ZtGPixelPremultiply(t_row[x]) | 0xFF000000;
        }
    }
    bitmap->has_alpha = false;
    bitmap->has_mask = keep_mask;
}

bool ZtImageBitmapToIndexed(const ZtImageBitmap* bitmap, const ZtImagePaletteSettings& settings, bool dither,
                            bool keep_mask, ZtImageIndexed*& r_image)
{
    if (bitmap == nullptr) return false;
    ZtImageBitmap* t_flat;
    if (!ZtImageBitmapCopy(bitmap, t_flat)) return false;
    // From here on keep_mask also means that the bitmap has a mask; the entry count, the
    // flattening and the mapping all depend on it.
    keep_mask = keep_mask && t_flat->has_mask;
    ZtImageBitmapFlattenAlpha(t_flat, keep_mask);
    uint32_t t_rounded = settings.count <= 2 ? 2 : settings.count <= 4 ? 4 : settings.count <= 16 ? 16 : 256;
    // One entry is held back for transparency so that the total stays within the rounded size. A
    // request for 16 with a mask gives 15 colours; a request for 10 stays 10, as 15 is still more.
    uint32_t t_count = std::min(settings.count, t_rounded - (keep_mask ? 1 : 0));
    ZtColor* t_palette = nullptr;
    bool t_ok;
    switch (settings.kind) {
    case kZtPaletteKindWebSafe:
        // Replaces t_count with 216, whatever number was requested.
        t_ok = ZtPaletteCreateWebSafe(t_palette, t_count);
        break;
    case kZtPaletteKindOptimal:
        t_ok = t_count != 0 && ZtPaletteCreateOptimal(t_flat, t_count, t_palette);
        break;
    case kZtPaletteKindCustom:
        t_count = std::min(t_count, settings.colour_count);
        t_ok = t_count != 0 && settings.colours != nullptr && ZtMemoryNewArray(t_count, t_palette);
        if (t_ok) std::copy(settings.colours, settings.colours + t_count, t_palette);
        break;
    default:
        t_ok = false;
        break;
    }
    if (t_ok) t_ok = ZtPaletteMapBitmap(t_flat, t_palette, t_count, dither, keep_mask, r_image);
    // The image has its own copy of the colours, so the palette goes on success and failure alike.
    ZtMemoryDeleteArray(t_palette);
    ZtImageBitmapDestroy(t_flat);
    return t_ok;
}

bool ZtImageIndexedCreateWithFallback(const ZtImageBitmap* bitmap, bool dither, ZtImageIndexed*& r_image)
{
    if (ZtImageIndexedCreateFromBitmap(bitmap, false, r_image)) return true;
    // Only a bitmap that cannot be indexed without loss is mapped; running out of memory fails.
    if (ZtErrorIsPending()) return false;
    // 255 colours leave one of the 256 indexes free for the transparent entry that the mapping may
    // add.
    ZtColor t_palette[255];
    for (uint32_t i = 0; i < 255; i++)
        ZtScreen::GetPaletteColor(i, t_palette[i]);
    return ZtPaletteMapBitmap(bitmap, t_palette, 255, dither, true, r_image);
}
