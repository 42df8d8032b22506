// The XWD and NetPBM readers and the raw PPM and PBM writers. Every size from a file is checked
// against the engine's image limits and against the bytes the stream still holds before anything is
// allocated.

#include "engine/graphics/codecs/xwd_netpbm_codecs.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cstring_util.h"
#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/core/util.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/unpack_bits.h"
#include "engine/objects/io/stack_file_io.h"

namespace {

// ---- XWD.

enum : uint32_t
{
    kXwdHeaderSize = 0,
    kXwdVersion = 1,
    kXwdDepth = 3,
    kXwdWidth = 4,
    kXwdHeight = 5,
    kXwdBitsPerPixel = 11,
    kXwdBytesPerLine = 12,
    kXwdRedMask = 14,
    kXwdGreenMask = 15,
    kXwdBlueMask = 16,
    kXwdColourCount = 19,
    kXwdWordCount = 25,
};

struct ZtXwdColour
{
    uint16_t red, green, blue;
};

// Sets the stream byte-swap flag for big-endian words and puts the caller's value back on leaving,
// whichever way the read ends.
class ZtSwapBytesScope
{
public:
    ZtSwapBytesScope() : m_saved(g_ioByteSwap) { g_ioByteSwap = true; }
    ~ZtSwapBytesScope() { g_ioByteSwap = m_saved; }
    ZtSwapBytesScope(const ZtSwapBytesScope&) = delete;
    ZtSwapBytesScope& operator=(const ZtSwapBytesScope&) = delete;

private:
    bool m_saved;
};

} // namespace

class ZtXwdLoader : public ZtImageLoader
{
public:
    explicit ZtXwdLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream) {}
    uint32_t GetFormat() override { return kZtImageFormatXwd; }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    bool Decode(ZtImageBitmap* bitmap, const uint8_t* data, const ZtXwdColour* colours);

    uint32_t m_header[kXwdWordCount] = {};
};

bool ZtXwdLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                             ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata&)
{
    {
        ZtSwapBytesScope t_swap;
        for (uint32_t& t_word : m_header)
            if (ZtIOReadUInt32(&t_word, m_stream) != kZtIOStatusOk) return false;
    }
    uint32_t t_name_length = m_header[kXwdHeaderSize] - 100;
    if (m_header[kXwdVersion] != 7 || m_header[kXwdColourCount] > 256 || t_name_length > 256) return false;

    uint32_t t_width = m_header[kXwdWidth], t_height = m_header[kXwdHeight];
    uint32_t t_bits = m_header[kXwdBitsPerPixel];
    if (!ZtImageCheckGeometry(t_width, t_height)) return false;
    // Only these depths have a pixel decoding, and a row must hold the pixels it claims.
    if (t_bits != 1 && t_bits != 4 && t_bits != 8 && t_bits != 16 && t_bits != 32) return false;
    if (uint64_t(m_header[kXwdBytesPerLine]) * 8 < uint64_t(t_width) * t_bits) return false;

    char t_name[257];
    if (ZtFileReadExact(t_name, t_name_length, m_stream) != kZtFileStatusOk) return false;
    t_name[t_name_length] = '\0';
    if (!ZtStringCreateWithCString(t_name, r_name)) return false;
    r_width = t_width;
    r_height = t_height;
    r_x_hot = 0;
    r_y_hot = 0;
    r_frame_count = 1;
    return true;
}

bool ZtXwdLoader::Decode(ZtImageBitmap* bitmap, const uint8_t* data, const ZtXwdColour* colours)
{
    uint32_t t_bits = m_header[kXwdBitsPerPixel], t_stride = m_header[kXwdBytesPerLine];
    uint32_t t_colour_count = m_header[kXwdColourCount];
    uint32_t t_shift[3] = {}, t_width[3] = {};
    const uint32_t t_masks[3] = {m_header[kXwdRedMask], m_header[kXwdGreenMask], m_header[kXwdBlueMask]};
    if (t_bits == 16)
        for (int c = 0; c < 3; c++)
            t_width[c] = ZtUtilMaskShiftAndWidth(t_masks[c], t_shift[c]);

    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint8_t* t_row = data + size_t(y) * t_stride;
        uint32_t* t_out = bitmap->pixels + size_t(y) * (bitmap->stride / 4);
        for (uint32_t x = 0; x < bitmap->width; x++) {
            uint32_t t_index;
            switch (t_bits) {
            case 1:
                t_out[x] = (t_row[x / 8] & (0x80 >> (x % 8))) != 0 ? 0xFFFFFFFF : 0xFF000000;
                continue;
            case 4:
                t_index = (x % 2) == 0 ? t_row[x / 2] & 0x0F : t_row[x / 2] >> 4;
                break;
            case 8:
                t_index = t_row[x];
                break;
            case 16: {
                uint32_t t_value = uint32_t(t_row[2 * x]) | uint32_t(t_row[2 * x + 1]) << 8;
                uint32_t t_channels[3];
                for (int c = 0; c < 3; c++) {
                    if (t_masks[c] == 0) {
                        t_channels[c] = 0;
                        continue;
                    }
                    uint32_t t_level = (t_value & t_masks[c]) >> t_shift[c];
                    // Channels wider than 8 bits keep their top 8 bits.
                    t_channels[c] =
                        (t_width[c] <= 8 ? t_level << (8 - t_width[c]) : t_level >> (t_width[c] - 8)) & 0xFF;
                }
                t_out[x] = 0xFF000000 | t_channels[0] << 16 | t_channels[1] << 8 | t_channels[2];
                continue;
            }
            default: {
                const uint8_t* p = t_row + 4 * size_t(x);
                t_out[x] = 0xFF000000 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                continue;
            }
            }
            if (t_index >= t_colour_count) return false;
            const ZtXwdColour& t_colour = colours[t_index];
            t_out[x] = 0xFF000000 | uint32_t(t_colour.red >> 8) << 16 | uint32_t(t_colour.green >> 8) << 8 |
                       uint32_t(t_colour.blue >> 8);
        }
    }
    return true;
}

bool ZtXwdLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    ZtXwdColour t_colours[256];
    uint32_t t_colour_count = m_header[kXwdColourCount];
    uint8_t t_entry[12];
    for (uint32_t i = 0; i < t_colour_count; i++) {
        if (ZtFileReadExact(t_entry, sizeof t_entry, m_stream) != kZtFileStatusOk) return false;
        t_colours[i].red = uint16_t(t_entry[4] << 8 | t_entry[5]);
        t_colours[i].green = uint16_t(t_entry[6] << 8 | t_entry[7]);
        t_colours[i].blue = uint16_t(t_entry[8] << 8 | t_entry[9]);
    }

    uint64_t t_size = uint64_t(m_header[kXwdBytesPerLine]) * m_header[kXwdHeight];
    if (m_header[kXwdBitsPerPixel] == 1) t_size *= m_header[kXwdDepth];
    if (t_size == 0 || !ZtIOHasBytesLeft(m_stream, t_size)) return false;
    void* t_data;
    if (!ZtMemoryAllocate(size_t(t_size), t_data)) return false;
    ZtBitmapFrame* t_frames = nullptr;
    bool t_ok = ZtFileReadExact(t_data, t_size, m_stream) == kZtFileStatusOk &&
                ZtImageFramesCreateSingle(m_width, m_height, t_frames) &&
                Decode(t_frames[0].bitmap, static_cast<const uint8_t*>(t_data), t_colours);
    ZtMemoryDeallocate(t_data);
    if (!t_ok) {
        ZtImageFramesFree(t_frames, 1);
        return false;
    }
    t_frames[0].bitmap->has_mask = false;
    t_frames[0].bitmap->has_alpha = false;
    r_frames = t_frames;
    r_count = 1;
    return true;
}

// ---- NetPBM.

// Reads the text tokens of a NetPBM header and plain data, and the rows of raw data, taking from the
// stream only the bytes it needs so that raw rows start exactly behind the header.
class ZtNetPbmTokenizer
{
public:
    explicit ZtNetPbmTokenizer(ZtSystemFileHandle* stream) : m_stream(stream) {}
    ~ZtNetPbmTokenizer() { ZtMemoryDeallocate(m_buffer); }
    ZtNetPbmTokenizer(const ZtNetPbmTokenizer&) = delete;
    ZtNetPbmTokenizer& operator=(const ZtNetPbmTokenizer&) = delete;

    static constexpr uint32_t kCapacity = 256;

    // The next token, borrowed until the next call. A comment ("#" to the end of its line) is cut
    // out wherever it starts, so the bytes on both sides of it form one token. A comment before any
    // byte of a token is cut out too, and the white space behind it skipped, so that comment lines
    // ending in CR LF or followed by a blank line separate tokens as lines do.
    bool NextToken(ZtCharSpan& r_token)
    {
        uint8_t t_byte;
        uint32_t t_length = 0;
        for (;;) {
            if (!Peek(t_length, t_byte)) {
                // The stream ends right behind the last token.
                if (t_length == 0) return false;
                break;
            }
            if (IsSpace(t_byte)) {
                if (t_length != 0) break;
                m_position++;
                continue;
            }
            if (t_byte != '#') {
                t_length++;
                continue;
            }
            // Read up to and including the line end one byte at a time, each into the slot behind
            // the "#" (nothing is buffered behind it), so that a comment of any length fits; then
            // drop the "#".
            do {
                if (!Peek(t_length + 1, t_byte)) return false;
                m_end = m_position + t_length + 1;
            } while (t_byte != '\n' && t_byte != '\r');
            m_end = m_position + t_length;
        }
        r_token = ZtCharSpanMake(reinterpret_cast<const char*>(m_buffer + m_position), t_length);
        m_position += t_length;
        return true;
    }

    bool NextInteger(int32_t& r_value)
    {
        ZtCharSpan t_token;
        return NextToken(t_token) && ZtUtilCharSpanToInteger(t_token, r_value);
    }

    // Exactly `count` bytes: what is buffered first, the rest straight from the stream.
    bool Read(void* buffer, uint32_t count)
    {
        uint32_t t_buffered = m_end - m_position;
        if (t_buffered > count) t_buffered = count;
        if (t_buffered != 0) std::memcpy(buffer, m_buffer + m_position, t_buffered);
        m_position += t_buffered;
        if (count == t_buffered) return true;
        return ZtFileReadExact(static_cast<uint8_t*>(buffer) + t_buffered, count - t_buffered, m_stream) ==
               kZtFileStatusOk;
    }

    // Whether `count` more bytes can still be read: those buffered first, then the stream's.
    bool HasBytesLeft(uint64_t count) const
    {
        uint64_t t_buffered = m_end - m_position;
        return count <= t_buffered || ZtIOHasBytesLeft(m_stream, count - t_buffered);
    }

private:
    static bool IsSpace(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

    // The byte at `offset` behind the read position, reading one more byte when it is the next.
    bool Peek(uint32_t offset, uint8_t& r_byte)
    {
        if (m_buffer == nullptr) {
            void* t_block;
            if (!ZtMemoryAllocate(kCapacity, t_block)) return false;
            m_buffer = static_cast<uint8_t*>(t_block);
        }
        if (offset >= kCapacity) return false;
        if (m_position + offset >= m_end) {
            if (m_end == kCapacity) {
                std::memmove(m_buffer, m_buffer + m_position, m_end - m_position);
                m_end -= m_position;
                m_position = 0;
            }
            if (ZtFileReadExact(m_buffer + m_end, 1, m_stream) != kZtFileStatusOk) return false;
            m_end++;
        }
        r_byte = m_buffer[m_position + offset];
        return true;
    }

    ZtSystemFileHandle* m_stream;
    uint8_t* m_buffer = nullptr;
    uint32_t m_position = 0;
    uint32_t m_end = 0;
};

class ZtNetPbmLoader : public ZtImageLoader
{
public:
    explicit ZtNetPbmLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream), m_tokens(stream) {}
    uint32_t GetFormat() override { return kZtImageFormatNetPbm; }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    bool ReadRow(uint8_t* row, uint8_t* bits, uint32_t samples, bool wide);
    // A sample as an 8-bit level: with a maximum of 1 a set bit is black; raw samples above the
    // maximum give 255.
    uint32_t Scale(uint32_t value) const
    {
        if (m_maximum == 1) value = value != 0 ? 0 : 1;
        uint32_t t_level = value * 255 / m_maximum;
        return t_level > 255 ? 255 : t_level;
    }

    ZtNetPbmTokenizer m_tokens;
    uint32_t m_kind = 0;
    uint32_t m_maximum = 1;
};

bool ZtNetPbmLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                                ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata&)
{
    ZtCharSpan t_magic;
    if (!m_tokens.NextToken(t_magic) || t_magic.length != 2 || t_magic.chars[0] != 'P' ||
        t_magic.chars[1] < '1' || t_magic.chars[1] > '6')
        return false;
    m_kind = uint32_t(t_magic.chars[1] - '0');
    int32_t t_width, t_height, t_maximum = 1;
    if (!m_tokens.NextInteger(t_width) || !m_tokens.NextInteger(t_height)) return false;
    if (m_kind != 1 && m_kind != 4 && !m_tokens.NextInteger(t_maximum)) return false;
    // A maximum of 0 cannot scale samples; sizes must fit what the engine decodes.
    if (t_width <= 0 || t_height <= 0 || t_maximum <= 0 || t_maximum >= 65536 ||
        !ZtImageCheckGeometry(uint32_t(t_width), uint32_t(t_height)))
        return false;
    m_maximum = uint32_t(t_maximum);
    if (!ZtStringCreateWithCString("", r_name)) return false;
    r_width = uint32_t(t_width);
    r_height = uint32_t(t_height);
    r_x_hot = 0;
    r_y_hot = 0;
    r_frame_count = 1;
    return true;
}

// One row of samples, one byte each or two big-endian bytes each when `wide`.
bool ZtNetPbmLoader::ReadRow(uint8_t* row, uint8_t* bits, uint32_t samples, bool wide)
{
    if (m_kind == 4) {
        if (!m_tokens.Read(bits, (samples + 7) / 8)) return false;
        ZtUnpackBits(row, bits, samples, 1, true);
        return true;
    }
    if (m_kind >= 5) return m_tokens.Read(row, wide ? 2 * samples : samples);
    for (uint32_t i = 0; i < samples; i++) {
        int32_t t_value;
        if (!m_tokens.NextInteger(t_value) || t_value < 0 || uint32_t(t_value) > m_maximum) return false;
        if (wide) {
            row[2 * i] = uint8_t(t_value >> 8);
            row[2 * i + 1] = uint8_t(t_value);
        } else {
            row[i] = uint8_t(t_value);
        }
    }
    return true;
}

bool ZtNetPbmLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    uint32_t t_per_pixel = m_kind == 3 || m_kind == 6 ? 3 : 1;
    uint32_t t_samples = m_width * t_per_pixel;
    bool t_wide = m_maximum >= 256;
    // Room for the widest form of a row; raw bitmaps also need the packed bits.
    size_t t_row_size = size_t(t_samples) * (t_wide ? 2 : 1);
    // The samples must be in the stream before the image is made: raw rows whole behind their one
    // separator byte, plain samples a byte each at the least.
    uint64_t t_needed = m_kind == 4   ? 1 + uint64_t((t_samples + 7) / 8) * m_height
                        : m_kind >= 5 ? 1 + uint64_t(t_row_size) * m_height
                                      : uint64_t(t_samples) * m_height;
    if (!m_tokens.HasBytesLeft(t_needed)) return false;
    void* t_row;
    if (!ZtMemoryAllocate(t_row_size + (m_kind == 4 ? (t_samples + 7) / 8 : 0), t_row)) return false;
    uint8_t* t_bytes = static_cast<uint8_t*>(t_row);
    // One-byte samples scale through a table.
    uint8_t t_levels_of[256];
    for (uint32_t v = 0; v < 256 && !t_wide; v++)
        t_levels_of[v] = uint8_t(Scale(v));
    ZtBitmapFrame* t_frames = nullptr;
    bool t_ok = ZtImageFramesCreateSingle(m_width, m_height, t_frames);
    // Raw data begins behind the one white-space byte that ends the header.
    uint8_t t_separator;
    if (t_ok && m_kind >= 4) t_ok = m_tokens.Read(&t_separator, 1);
    for (uint32_t y = 0; t_ok && y < m_height; y++) {
        t_ok = ReadRow(t_bytes, t_bytes + t_row_size, t_samples, t_wide);
        if (!t_ok) break;
        uint32_t* t_out = t_frames[0].bitmap->pixels + size_t(y) * (t_frames[0].bitmap->stride / 4);
        for (uint32_t x = 0; x < m_width; x++) {
            uint32_t t_levels[3];
            for (uint32_t c = 0; c < t_per_pixel; c++) {
                uint32_t i = x * t_per_pixel + c;
                t_levels[c] = t_wide ? Scale(uint32_t(t_bytes[2 * i]) << 8 | t_bytes[2 * i + 1])
                                     : t_levels_of[t_bytes[i]];
            }
            if (t_per_pixel == 1) t_levels[1] = t_levels[2] = t_levels[0];
            t_out[x] = 0xFF000000 | t_levels[0] << 16 | t_levels[1] << 8 | t_levels[2];
        }
    }
    ZtMemoryDeallocate(t_row);
    if (!t_ok) {
        ZtImageFramesFree(t_frames, 1);
        return false;
    }
    t_frames[0].bitmap->has_mask = false;
    t_frames[0].bitmap->has_alpha = false;
    r_frames = t_frames;
    r_count = 1;
    return true;
}

// ---- Creation and the writers.

bool ZtXwdLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    ZtImageLoader* t_loader = new (std::nothrow) ZtXwdLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}

bool ZtNetPbmLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    ZtImageLoader* t_loader = new (std::nothrow) ZtNetPbmLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}

bool ZtNetPbmReadBitmap(ZtSystemFileHandle* stream, ZtImageBitmap*& r_bitmap)
{
    ZtImageLoader* t_loader;
    if (!ZtNetPbmLoaderCreate(stream, t_loader)) return false;
    ZtBitmapFrame* t_frames = nullptr;
    uint32_t t_count = 0;
    bool t_ok = t_loader->TakeFrames(t_frames, t_count) && t_count != 0;
    delete t_loader;
    if (!t_ok) {
        ZtImageFramesFree(t_frames, t_count);
        return false;
    }
    r_bitmap = t_frames[0].bitmap;
    t_frames[0].bitmap = nullptr;
    ZtImageFramesFree(t_frames, t_count);
    return true;
}

namespace {

// Writes the header and then `row_size` bytes per row that `fill` makes from each bitmap row.
template <typename Fill>
bool ZtNetPbmWrite(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, const char* magic,
                   size_t row_size, Fill fill, uint32_t& r_byte_count)
{
    if (bitmap == nullptr || stream == nullptr) return false;
    char t_header[64];
    int t_header_length = std::snprintf(t_header, sizeof t_header, magic, bitmap->width, bitmap->height);
    if (t_header_length <= 0 || ZtFileWrite(t_header, size_t(t_header_length), 1, stream) != kZtFileStatusOk)
        return false;
    void* t_block;
    if (!ZtMemoryAllocate(row_size == 0 ? 1 : row_size, t_block)) return false;
    uint8_t* t_buffer = static_cast<uint8_t*>(t_block);
    bool t_ok = true;
    for (uint32_t y = 0; t_ok && y < bitmap->height; y++) {
        fill(bitmap->pixels + size_t(y) * (bitmap->stride / 4), t_buffer);
        t_ok = ZtFileWrite(t_buffer, row_size, 1, stream) == kZtFileStatusOk;
    }
    ZtMemoryDeallocate(t_block);
    if (t_ok) r_byte_count = uint32_t(size_t(t_header_length) + row_size * bitmap->height);
    return t_ok;
}

} // namespace

bool ZtImageBitmapWritePpm(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream, uint32_t& r_byte_count)
{
    if (bitmap == nullptr) return false;
    uint32_t t_width = bitmap->width;
    return ZtNetPbmWrite(
        bitmap, stream, "P6\n%u %u\n255\n", size_t(t_width) * 3,
        [t_width](const uint32_t* row, uint8_t* out) {
            for (uint32_t x = 0; x < t_width; x++) {
                *out++ = uint8_t(row[x] >> 16);
                *out++ = uint8_t(row[x] >> 8);
                *out++ = uint8_t(row[x]);
            }
        },
        r_byte_count);
}

bool ZtImageBitmapWritePbmMask(const ZtImageBitmap* bitmap, ZtSystemFileHandle* stream,
                               uint32_t& r_byte_count)
{
    if (bitmap == nullptr) return false;
    uint32_t t_width = bitmap->width;
    size_t t_row_size = (size_t(t_width) + 7) / 8;
    return ZtNetPbmWrite(
        bitmap, stream, "P4\n%u %u\n", t_row_size,
        [t_width, t_row_size](const uint32_t* row, uint8_t* out) {
            std::memset(out, 0, t_row_size);
            // A set bit is black, and black marks a transparent pixel, as the import reads masks.
            for (uint32_t x = 0; x < t_width; x++)
                if ((row[x] >> 24) == 0) out[x / 8] |= uint8_t(0x80 >> (x % 8));
        },
        r_byte_count);
}
