// The BMP loader and writer. Every size, count and mask comes from the file: each is checked
// against the pixel depth, the engine's geometry and the data before anything is allocated.

#include "engine/graphics/codecs/bmp_codec.h"

#include <cstring>

#include "engine/core/util.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/image/image_indexed.h"
#include "foundation/include/zt_foundation.h"

namespace {

// Reads a bitmap file into one frame of 32-bit pixels and writes such a bitmap back out. Loading
// runs in two steps that share the loader's fields: LoadHeader fills in depth, compression, masks
// and row order, and LoadFrames uses them to check the remaining file size, read the colour table
// and pick the plain or the run-length decoder. Both decoders place rows through Row, which hides
// whether the file runs bottom-up or top-down. The writer stands apart from the loader: it tries
// for a palette image first and falls back to 24-bit pixels.
enum ZtBmpCompression : uint32_t
{
    kZtBmpPlain = 0,
    kZtBmpRle8 = 1,
    kZtBmpRle4 = 2,
    kZtBmpBitFields = 3,
};

uint32_t ZtBmpUInt16(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

// Assembled byte by byte, so it works at unaligned addresses and on a machine of either byte
// order.
uint32_t ZtBmpUInt32(const uint8_t* bytes)
{
    return ZtBmpUInt16(bytes) | ZtBmpUInt16(bytes + 2) << 16;
}

class ZtBmpLoader : public ZtImageLoader
{
public:
    explicit ZtBmpLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream) {}
    uint32_t GetFormat() override { return kZtImageFormatBmp; }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    bool DecodePlain(ZtImageBitmap* bitmap, const uint32_t* colours);
    bool DecodeRunLength(ZtImageBitmap* bitmap, const uint32_t* colours);
    // Rows are padded to a multiple of four bytes. Three pixels of 24 bits are 72 bits: (72 + 31)
    // / 32 = 3 words, or 12 bytes. The product is taken in 64 bits so that a wide image cannot
    // wrap it.
    uint32_t RowSize() const { return uint32_t((uint64_t(m_bits) * m_width + 31) / 32 * 4); }
    // Maps a row's place in the file to its place in the bitmap: in a bottom-up file of 10 rows,
    // file row 0 is bitmap row 9. The caller keeps `y` below m_height, and the bitmap's rows must
    // lie exactly `width` pixels apart.
    uint32_t* Row(ZtImageBitmap* bitmap, uint32_t y) const
    {
        return bitmap->pixels + size_t(m_top_down ? y : m_height - 1 - y) * bitmap->width;
    }

    uint32_t m_header_size = 0;
    uint32_t m_bits = 0;
    uint32_t m_compression = 0;
    // Zero in the header stands for the full palette; LoadFrames replaces it with the real count
    // before a decoder uses it as the bound for indexes.
    uint32_t m_colours_used = 0;
    // Red, green, blue and alpha in this order. An alpha mask of 0 means that the pixels are
    // opaque.
    uint32_t m_masks[4] = {};
    bool m_top_down = false;
    // Set for the 12-byte header, whose colour entries take three bytes instead of four and whose
    // sizes are unsigned 16-bit values.
    bool m_old_header = false;
};

// Reads up to the start of the colour table and leaves the stream there, which is where LoadFrames
// goes on. It must succeed before LoadFrames runs, because the decoders trust the pairing of depth
// and compression checked here.
bool ZtBmpLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                             ZtStringRef&, uint32_t& r_frame_count, ZtImageMetadata&)
{
    uint8_t t_file[14], t_info[124];
    if (ZtFileReadExact(t_file, sizeof t_file, m_stream) != kZtFileStatusOk ||
        ZtFileReadExact(t_info, 4, m_stream) != kZtFileStatusOk)
        return false;
    m_header_size = ZtBmpUInt32(t_info);
    // Besides choosing the layout, this list bounds the next read: the largest size, 124, exactly
    // fills t_info.
    if (m_header_size != 12 && m_header_size != 40 && m_header_size != 52 && m_header_size != 56 &&
        m_header_size != 108 && m_header_size != 124)
        return false;
    if (ZtFileReadExact(t_info + 4, m_header_size - 4, m_stream) != kZtFileStatusOk) return false;

    // Held in 64 bits so that a height of -2147483648 can be negated below without overflow.
    int64_t t_width, t_height;
    uint32_t t_planes;
    if (m_header_size == 12) {
        m_old_header = true;
        t_width = ZtBmpUInt16(t_info + 4);
        t_height = ZtBmpUInt16(t_info + 6);
        t_planes = ZtBmpUInt16(t_info + 8);
        m_bits = ZtBmpUInt16(t_info + 10);
    } else {
        // The cast to a signed type matters: a negative height marks a file whose rows run from
        // the top down.
        t_width = int32_t(ZtBmpUInt32(t_info + 4));
        t_height = int32_t(ZtBmpUInt32(t_info + 8));
        t_planes = ZtBmpUInt16(t_info + 12);
        m_bits = ZtBmpUInt16(t_info + 14);
        m_compression = ZtBmpUInt32(t_info + 16);
        m_colours_used = ZtBmpUInt32(t_info + 32);
        if (m_header_size >= 52)
            for (int i = 0; i < 3; i++)
                m_masks[i] = ZtBmpUInt32(t_info + 40 + 4 * i);
        if (m_header_size >= 56) m_masks[3] = ZtBmpUInt32(t_info + 52);
    }
    if (t_planes != 1 || m_compression > kZtBmpBitFields) return false;
    if (m_bits != 1 && m_bits != 2 && m_bits != 4 && m_bits != 8 && m_bits != 16 && m_bits != 24 &&
        m_bits != 32)
        return false;
    // Plain 16-bit pixels are handled as bit fields with five bits a channel and no alpha, so
    // DecodePlain needs no separate case for them.
    if (m_compression == kZtBmpPlain && m_bits == 16) {
        m_compression = kZtBmpBitFields;
        m_masks[0] = 0x7C00;
        m_masks[1] = 0x3E0;
        m_masks[2] = 0x1F;
        m_masks[3] = 0;
    } else if (m_compression == kZtBmpBitFields && m_header_size == 40) {
        uint8_t t_masks[12];
        if (ZtFileReadExact(t_masks, sizeof t_masks, m_stream) != kZtFileStatusOk) return false;
        for (int i = 0; i < 3; i++)
            m_masks[i] = ZtBmpUInt32(t_masks + 4 * i);
    }
    // Each compression serves one set of depths; any other pairing overruns the rows it decodes.
    if ((m_compression == kZtBmpRle8 && m_bits != 8) || (m_compression == kZtBmpRle4 && m_bits != 4) ||
        (m_compression == kZtBmpBitFields && m_bits != 16 && m_bits != 32))
        return false;
    // Keeps the colour table's size small whatever the file claims. Counts above 256 are still
    // accepted, since their entries must be read past to reach the pixels.
    if (m_bits <= 8 && m_colours_used > 65536) return false;
    if (t_height < 0 && !m_old_header) {
        m_top_down = true;
        t_height = -t_height;
    }
    // Zero, negative and the most negative sizes are refused with the oversized ones.
    if (t_width <= 0 || t_height <= 0 || !ZtImageCheckGeometry(uint64_t(t_width), uint64_t(t_height)))
        return false;
    r_width = uint32_t(t_width);
    r_height = uint32_t(t_height);
    r_x_hot = int32_t(ZtBmpUInt16(t_file + 6));
    r_y_hot = int32_t(ZtBmpUInt16(t_file + 8));
    r_frame_count = 1;
    return true;
}

// Reads one padded row at a time and converts it to pixels with alpha in the top byte. A short
// read fails the whole image; the caller then frees the partly filled bitmap.
bool ZtBmpLoader::DecodePlain(ZtImageBitmap* bitmap, const uint32_t* colours)
{
    uint32_t t_row_size = RowSize();
    void* t_block;
    if (!ZtMemoryAllocate(t_row_size, t_block)) return false;
    uint8_t* t_row = static_cast<uint8_t*>(t_block);
    uint32_t t_count = m_colours_used;
    uint32_t t_shifts[4] = {}, t_maxima[4] = {};
    if (m_compression == kZtBmpBitFields)
        for (int i = 0; i < 4; i++) {
            ZtUtilMaskShiftAndWidth(m_masks[i], t_shifts[i]);
            // A shift of 32 or more would be undefined on a 32-bit mask. The maximum of 1 set
            // below likewise keeps an empty mask from causing a division by zero, so that its
            // channel comes out as 0.
            if (t_shifts[i] >= 32) t_shifts[i] = 0;
            t_maxima[i] = m_masks[i] >> t_shifts[i];
            if (t_maxima[i] == 0) t_maxima[i] = 1;
        }
    uint32_t t_pixel_bytes = (m_bits - 1) / 8 + 1;
    bool t_ok = true;
    for (uint32_t y = 0; t_ok && y < m_height; y++) {
        if (ZtFileReadExact(t_row, t_row_size, m_stream) != kZtFileStatusOk) {
            t_ok = false;
            break;
        }
        uint32_t* t_out = Row(bitmap, y);
        for (uint32_t x = 0; x < m_width; x++) {
            if (m_bits <= 8) {
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shifted by 8 - 4 - 4 = 0 and masked with 15, which is that byte's low
                // half.
                uint64_t t_bit = uint64_t(x) * m_bits;
                uint32_t t_index = (t_row[t_bit / 8] >> (8 - m_bits - t_bit % 8)) & ((1u << m_bits) - 1);
                // The count is tested as well as the depth: with 3 colours at 2 bits, index 3 has
                // no entry and gives a transparent pixel.
                t_out[x] = t_index < t_count ? colours[t_index] : 0;
            } else if (m_compression == kZtBmpBitFields) {
                const uint8_t* p = t_row + size_t(x) * t_pixel_bytes;
                uint32_t t_pixel = t_pixel_bytes == 2 ? ZtBmpUInt16(p) : ZtBmpUInt32(p);
                uint32_t t_channels[4];
                // Scales each channel to 0 to 255. With mask 0x7C00 and shift 10 the maximum is
                // 31, so a stored 16 becomes 16 * 255 / 31 = 131 and a stored 31 becomes 255. The
                // product needs 64 bits because a mask may cover a whole 32-bit pixel.
                for (int i = 0; i < 4; i++)
                    t_channels[i] =
                        uint32_t(uint64_t((t_pixel & m_masks[i]) >> t_shifts[i]) * 255 / t_maxima[i]) & 0xFF;
                uint32_t t_alpha = m_masks[3] == 0 ? 255 : t_channels[3];
                t_out[x] = t_alpha << 24 | t_channels[0] << 16 | t_channels[1] << 8 | t_channels[2];
            } else {
                const uint8_t* p = t_row + size_t(x) * (m_bits / 8);
                // A plain 32-bit pixel also takes this path: its fourth byte is ignored and the
                // pixel is opaque.
                t_out[x] = 0xFF000000 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
    }
    ZtMemoryDeallocate(t_block);
    if (t_ok && m_compression == kZtBmpBitFields && m_masks[3] != 0) ZtImageBitmapCheckTransparency(bitmap);
    return t_ok;
}

// Decodes runs from the rest of the stream, held in memory. Pixels the runs do not reach keep the
// cleared value the caller gave them. The image counts as read if the end marker is met; data that
// stops earlier fails.
bool ZtBmpLoader::DecodeRunLength(ZtImageBitmap* bitmap, const uint32_t* colours)
{
    void* t_bytes;
    uint32_t t_length;
    if (!ZtImageReadStreamRemainder(m_stream, t_bytes, t_length)) return false;
    const uint8_t* t_data = static_cast<const uint8_t*>(t_bytes);
    bool t_four = m_compression == kZtBmpRle4;
    uint32_t t_count = m_colours_used;
    uint64_t x = 0, y = 0;
    // Clips instead of failing: a pixel beyond the row, the image or the colours is dropped, but x
    // still advances so that the ones after it keep their places. The 64-bit x and y cannot wrap
    // over the data a 32-bit length allows.
    auto paint = [&](uint32_t index) {
        if (index < t_count && x < m_width && y < m_height) Row(bitmap, uint32_t(y))[x] = colours[index];
        x++;
    };
    size_t t_at = 0;
    bool t_ended = false;
    while (!t_ended && t_at + 2 <= t_length) {
        uint32_t n = t_data[t_at], v = t_data[t_at + 1];
        t_at += 2;
        // An encoded run of n pixels. In the 4-bit form the two halves of v alternate, high half
        // first: n = 3 with v = 0x12 paints 1, 2, 1.
        if (n > 0) {
            for (uint32_t k = 0; k < n; k++)
                paint(t_four ? (k % 2 == 0 ? v >> 4 : v & 0x0F) : v);
        } else if (v == 0) {
            x = 0;
            y++;
        } else if (v == 1) {
            t_ended = true;
        } else if (v == 2) {
            // A move by the next two bytes, right and then onward in file rows. x is kept, not
            // reset as it is at the end of a line.
            if (t_at + 2 > t_length) break;
            x += t_data[t_at];
            y += t_data[t_at + 1];
            t_at += 2;
        } else {
            // A literal run of v pixels, padded to an even number of bytes. Five 4-bit pixels take
            // 3 bytes and occupy 4. The padded size is checked before any of it is read and has to
            // be skipped whole, or the next pair would start one byte off.
            size_t t_run_bytes = t_four ? (v + 1) / 2 : v;
            size_t t_padded = (t_run_bytes + 1) & ~size_t(1);
            if (t_at + t_padded > t_length) break;
            for (uint32_t k = 0; k < v; k++)
                paint(t_four ? (k % 2 == 0 ? t_data[t_at + k / 2] >> 4 : t_data[t_at + k / 2] & 0x0F)
                             : t_data[t_at + k]);
            t_at += t_padded;
        }
    }
    ZtMemoryDeallocate(t_bytes);
    return t_ended;
}

// Expects the stream just past the header and masks. The colour table comes next, then the pixels,
// so the reads below must keep that order.
bool ZtBmpLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    if (m_bits <= 8 && m_colours_used == 0) m_colours_used = 1u << m_bits;
    uint32_t t_entry = m_old_header ? 3 : 4;
    // The colour table and, unless they are run-length coded, the rows must be in the file before
    // anything is made for them: a header alone cannot make the loader allocate a whole image.
    uint64_t t_needed = m_bits <= 8 ? uint64_t(m_colours_used) * t_entry : 0;
    if (m_compression != kZtBmpRle8 && m_compression != kZtBmpRle4)
        t_needed += uint64_t(RowSize()) * m_height;
    int64_t t_left = ZtFileGetSize(m_stream) - ZtFileTell(m_stream);
    if (t_left < 0 || t_needed > uint64_t(t_left)) return false;
    uint32_t* t_colours = nullptr;
    if (m_bits <= 8) {
        // Every index of the depth finds an entry, whatever the count says.
        uint32_t t_table = m_colours_used > 256 ? m_colours_used : 256;
        // One block serves two uses: the converted colours come first and the raw file entries lie
        // behind them, so a single delete frees both.
        void* t_block;
        if (!ZtMemoryNew(size_t(t_table) * 4 + size_t(m_colours_used) * t_entry, t_block)) return false;
        t_colours = static_cast<uint32_t*>(t_block);
        uint8_t* t_entries = reinterpret_cast<uint8_t*>(t_colours + t_table);
        if (ZtFileReadExact(t_entries, size_t(m_colours_used) * t_entry, m_stream) != kZtFileStatusOk) {
            ZtMemoryDelete(t_block);
            return false;
        }
        for (uint32_t i = 0; i < m_colours_used; i++) {
            const uint8_t* p = t_entries + size_t(i) * t_entry;
            t_colours[i] = 0xFF000000 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    ZtBitmapFrame* t_frames = nullptr;
    bool t_ok = ZtImageFramesCreateSingle(m_width, m_height, t_frames);
    if (t_ok) {
        // Clearing comes before decoding because the run-length decoder leaves skipped pixels
        // untouched.
        ZtImageBitmapClear(t_frames[0].bitmap);
        t_frames[0].bitmap->has_mask = false;
        t_ok = m_compression == kZtBmpRle8 || m_compression == kZtBmpRle4
                   ? DecodeRunLength(t_frames[0].bitmap, t_colours)
                   : DecodePlain(t_frames[0].bitmap, t_colours);
        // Indexes beyond the colours and skipped run-length pixels are transparent.
        if (t_ok && m_bits <= 8) ZtImageBitmapCheckTransparency(t_frames[0].bitmap);
    }
    ZtMemoryDelete(t_colours);
    if (!t_ok) {
        ZtImageFramesFree(t_frames, 1);
        return false;
    }
    r_frames = t_frames;
    r_count = 1;
    return true;
}

void ZtBmpPut16(uint8_t*& x_at, uint32_t value)
{
    *x_at++ = uint8_t(value);
    *x_at++ = uint8_t(value >> 8);
}

// The low half goes first, and ZtBmpPut16 moves the pointer on, so successive calls lay the fields
// out back to back.
void ZtBmpPut32(uint8_t*& x_at, uint32_t value)
{
    ZtBmpPut16(x_at, value);
    ZtBmpPut16(x_at, value >> 16);
}

} // namespace

bool ZtBmpLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    ZtImageLoader* t_loader = new (std::nothrow) ZtBmpLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}

// Writes header and palette, then the rows from the last to the first. A failure partway leaves
// what was already written in the stream and `r_byte_count` unchanged.
bool ZtImageBitmapWriteBmp(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    if (bitmap == nullptr) return false;
    ZtImageIndexed* t_indexed = nullptr;
    uint32_t t_count = 0, t_depth = 24;
    if (ZtImageIndexedCreateFromBitmap(bitmap, false, t_indexed)) {
        t_count = t_indexed->color_count;
        // The smallest depth offered that holds the colours: 2 colours take 1 bit, 5 take 4 bits
        // and 17 take 8.
        t_depth = t_count <= 2 ? 1 : t_count <= 16 ? 4 : 8;
    } else if (ZtErrorIsPending()) {
        // Too many colours for an index are written as whole pixels; running out of memory fails.
        return false;
    }
    uint64_t t_row_size = (uint64_t(t_depth) * bitmap->width + 31) / 32 * 4;
    uint64_t t_image_size = t_row_size * bitmap->height;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. A 10 by 10 image of 2
    // colours has rows of 4 bytes, so the file takes 54 + 8 + 40 = 102.
    uint64_t t_file_size = 54 + 4 * uint64_t(t_count) + t_image_size;
    void* t_block = nullptr;
    // The same buffer holds the headers with the largest palette, 256 entries of 4 bytes, and
    // later one row at a time, so it is sized for the larger of the two. Files too big for the
    // 32-bit size fields are refused before anything is written.
    bool t_ok =
        t_file_size <= UINT32_MAX && ZtMemoryNew(t_row_size > 54 + 1024 ? t_row_size : 54 + 1024, t_block);
    uint8_t* t_buffer = static_cast<uint8_t*>(t_block);
    if (t_ok) {
        uint8_t* p = t_buffer;
        *p++ = 'B';
        *p++ = 'M';
        ZtBmpPut32(p, uint32_t(t_file_size));
        ZtBmpPut32(p, 0);
        ZtBmpPut32(p, 54 + 4 * t_count);
        ZtBmpPut32(p, 40);
        ZtBmpPut32(p, bitmap->width);
        ZtBmpPut32(p, bitmap->height);
        ZtBmpPut16(p, 1);
        ZtBmpPut16(p, t_depth);
        ZtBmpPut32(p, 0);
        ZtBmpPut32(p, uint32_t(t_image_size));
        ZtBmpPut32(p, 0);
        ZtBmpPut32(p, 0);
        ZtBmpPut32(p, t_count);
        ZtBmpPut32(p, 0);
        for (uint32_t i = 0; i < t_count; i++) {
            *p++ = uint8_t(t_indexed->colors[i].blue >> 8);
            *p++ = uint8_t(t_indexed->colors[i].green >> 8);
            *p++ = uint8_t(t_indexed->colors[i].red >> 8);
            *p++ = 0;
        }
        t_ok = ZtFileWrite(t_buffer, size_t(p - t_buffer), 1, stream) == kZtFileStatusOk;
    }
    for (uint32_t y = bitmap->height; t_ok && y-- > 0;) {
        // Needed for each row: indexes are merged in with OR, and the padding bytes at the end
        // should be zero.
        std::memset(t_buffer, 0, size_t(t_row_size));
        if (t_indexed != nullptr) {
            const uint8_t* t_in = t_indexed->indexes + size_t(y) * t_indexed->stride;
            for (uint32_t x = 0; x < bitmap->width; x++) {
                uint64_t t_bit = uint64_t(x) * t_depth;
                // Mirrors the loader's unpacking: at 4 bits, x = 0 is shifted left by 4 into the
                // high half of the byte and x = 1 by 0 into the low half.
                t_buffer[t_bit / 8] |= uint8_t(t_in[x] << (8 - t_depth - t_bit % 8));
            }
        } else {
            const uint32_t* t_in = reinterpret_cast<const uint32_t*>(
                reinterpret_cast<const uint8_t*>(bitmap->pixels) + size_t(y) * bitmap->stride);
            for (uint32_t x = 0; x < bitmap->width; x++) {
                // Blue, green, red; the alpha in the top byte is not written.
                t_buffer[x * 3] = uint8_t(t_in[x]);
                t_buffer[x * 3 + 1] = uint8_t(t_in[x] >> 8);
                t_buffer[x * 3 + 2] = uint8_t(t_in[x] >> 16);
            }
        }
        t_ok = ZtFileWrite(t_buffer, size_t(t_row_size), 1, stream) == kZtFileStatusOk;
    }
    ZtMemoryDelete(t_block);
    ZtImageIndexedDestroy(t_indexed);
    if (t_ok) r_byte_count = uint32_t(t_file_size);
    return t_ok;
}
