// The XBM and XPM readers. The text is taken from the stream whole and read line by line, each line
// cut to the reader's line length; every size and count from the text is checked against the data
// and the engine's limits before anything is allocated.

#include "engine/graphics/codecs/xbm_xpm_codecs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/cstring_util.h"
#include "engine/core/number_reader.h"
#include "engine/core/screen.h"
#include "engine/graphics/codecs/image_limits.h"
#include "engine/graphics/codecs/unpack_bits.h"

namespace {

// The lines of the stream's remaining text. A line ends at a line feed (dropped) and is cut to the
// capacity less one; reading goes on behind the line feed.
class ZtTextLines
{
public:
    // A successful Load hands the text block to this object, which holds it until destruction.
    // Read gives out copies, so no line buffer points into the block.
    ~ZtTextLines() { ZtMemoryDeallocate(m_text); }

    bool Load(ZtSystemFileHandle* stream)
    {
        void* t_bytes;
        uint32_t t_length;
        if (!ZtImageReadStreamRemainder(stream, t_bytes, t_length)) return false;
        m_text = static_cast<char*>(t_bytes);
        m_length = t_length;
        return true;
    }

    // An empty line returns true with an empty string; only the end of the text returns false.
    // "a\nb" gives two lines and "a\n" gives one.
    bool Read(char* buffer, uint32_t capacity)
    {
        if (m_position >= m_length) return false;
        const char* t_start = m_text + m_position;
        // The search is bounded by the bytes left, because the text is not taken to end in a zero
        // byte.
        const void* t_feed = std::memchr(t_start, '\n', m_length - m_position);
        uint32_t t_line =
            t_feed != nullptr ? uint32_t(static_cast<const char*>(t_feed) - t_start) : m_length - m_position;
        // With a capacity of 128, a line of 200 bytes keeps 127 and the terminator. The capacity
        // must be at least 1, since 0 would wrap in the subtraction.
        uint32_t t_kept = std::min(t_line, capacity - 1);
        std::memcpy(buffer, t_start, t_kept);
        buffer[t_kept] = '\0';
        // The position moves by the full line length, so the cut tail is not returned as a line of
        // its own. A last line without a line feed adds no extra byte, which keeps the position
        // within the length and BytesLeft from wrapping.
        m_position += t_line + (t_feed != nullptr ? 1 : 0);
        return true;
    }

    // Bytes of text not read yet.
    uint32_t BytesLeft() const { return m_length - m_position; }

    // Lines not read yet, at most.
    uint64_t LinesLeft() const
    {
        uint64_t t_lines = 0;
        for (uint32_t i = m_position; i < m_length; i++)
            t_lines += m_text[i] == '\n';
        // The one added stands for a last line without a line feed. "a\nb" gives 2 exactly, while
        // "a\n" also gives 2 with one line left, so the result is only an upper bound.
        return t_lines + 1;
    }

private:
    char* m_text = nullptr;
    uint32_t m_length = 0;
    uint32_t m_position = 0;
};

bool ZtLineBeginsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// ---- XBM.

class ZtXbmLoader : public ZtImageLoader
{
public:
    explicit ZtXbmLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream) {}
    uint32_t GetFormat() override { return kZtImageFormatXbm; }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    // Both load steps share this reader and the line buffer: the header stops on the line that
    // opens the byte array, and LoadFrames goes on with the line after it.
    ZtTextLines m_lines;
    char m_line[128];
};

bool ZtXbmLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                             ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata&)
{
    if (!m_lines.Load(m_stream)) return false;
    ZtStringRef t_name = nullptr;
    int64_t t_width = 0, t_height = 0;
    int32_t t_x = 0, t_y = 0;
    bool t_ok = true;
    while (t_ok) {
        if (!m_lines.Read(m_line, sizeof m_line)) {
            t_ok = false;
            break;
        }
        // The first line without "#" ends the loop and stays in m_line, where the check for the
        // array's opening looks at it.
        if (m_line[0] != '#') break;
        ZtStringRef t_line_name = nullptr;
        uint32_t t_kind;
        int32_t t_value;
        if (!ZtXbmParseDefine(m_line, t_line_name, t_kind, t_value)) {
            t_ok = false;
            break;
        }
        // The first define with a known suffix fixes the image's name, and later defines count
        // only under that name. After "foo_width", a "bar_height" line is parsed but ignored.
        bool t_take =
            t_kind != kZtXbmDefineOther &&
            (t_name == nullptr || ZtStringIsEqualTo(t_name, t_line_name, kZtStringOptionCompareExact));
        // The kept name needs its own reference, because the one from the parser is released on
        // the next line whether the define is used or not.
        if (t_take && t_name == nullptr) t_name = ZtRetain(t_line_name);
        ZtValueRelease(t_line_name);
        if (!t_take) continue;
        if (t_kind == kZtXbmDefineWidth) {
            t_width = t_value;
            // The hot spot starts at the middle, so a width of 17 gives 8, and an "_x_hot" line
            // further down replaces it. The height does the same for y.
            t_x = t_value / 2;
        } else if (t_kind == kZtXbmDefineHeight) {
            t_height = t_value;
            t_y = t_value / 2;
        } else if (t_kind == kZtXbmDefineXHot) {
            t_x = t_value;
        } else if (t_kind == kZtXbmDefineYHot) {
            t_y = t_value;
        }
    }
    // The byte array follows the "#define" lines at once: "<name>_bits[] = {".
    if (t_ok) {
        char* t_prefix = nullptr;
        t_ok = t_name != nullptr && ZtStringConvertToCString(t_name, t_prefix);
        if (t_ok) {
            size_t t_length = std::strlen(t_prefix);
            // Every place the name occurs is tried (an empty name occurs everywhere, up to the end).
            bool t_found = false;
            for (const char* t_at = m_line; !t_found && (t_at = std::strstr(t_at, t_prefix)) != nullptr;
                 t_at++) {
                t_found = std::strncmp(t_at + t_length, "_bits[] = {", 11) == 0;
                // An empty name also matches at the terminator. Without this stop the step forward
                // would carry the search past the end of the line.
                if (*t_at == '\0') break;
            }
            t_ok = t_found;
            ZtMemoryDeallocate(t_prefix);
        }
    }
    // Signs are tested before the casts, as a negative size would turn into a huge unsigned one.
    // The name passes to the caller only on success and is released here otherwise.
    if (!t_ok || t_width <= 0 || t_height <= 0 ||
        !ZtImageCheckGeometry(uint64_t(t_width), uint64_t(t_height))) {
        ZtValueRelease(t_name);
        return false;
    }
    r_width = uint32_t(t_width);
    r_height = uint32_t(t_height);
    r_x_hot = t_x;
    r_y_hot = t_y;
    r_name = t_name;
    r_frame_count = 1;
    return true;
}

bool ZtXbmLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    // Rows are padded to whole bytes: a width of 10 takes 2 bytes, and the last 6 bits are never
    // unpacked.
    uint32_t t_row_bytes = (m_width + 7) / 8;
    // Every byte of the image is a number of one digit at the least: text too short for them makes no
    // image.
    if (uint64_t(t_row_bytes) * m_height > m_lines.BytesLeft()) return false;
    void* t_block;
    // One block holds the packed row and, behind it, one byte per pixel for the unpacked row, so a
    // single release covers both.
    if (!ZtMemoryAllocate(size_t(t_row_bytes) + m_width, t_block)) return false;
    uint8_t* t_packed = static_cast<uint8_t*>(t_block);
    uint8_t* t_bits = t_packed + t_row_bytes;
    ZtBitmapFrame* t_frames;
    if (!ZtImageFramesCreateSingle(m_width, m_height, t_frames)) {
        ZtMemoryDeallocate(t_block);
        return false;
    }
    ZtImageBitmap* t_bitmap = t_frames[0].bitmap;
    bool t_ok = m_lines.Read(m_line, sizeof m_line);
    const char* t_at = m_line;
    for (uint32_t y = 0; t_ok && y < m_height; y++) {
        // The index advances only when a number was read. A row may therefore run over several
        // lines, and a line may hold the end of one row and the start of the next.
        for (uint32_t i = 0; t_ok && i < t_row_bytes;) {
            // Numbers in base 16 as the C library reads them (0x allowed), each followed by one
            // character; where none can be read the next line goes on.
            char* t_end;
            // For "0x1f, 0x03" the first call gives 31 and stops at the comma, which is stepped
            // over; the second skips the space and gives 3. A line such as "};" yields no number,
            // so the next line is fetched, and running out of lines fails the load.
            long t_value = std::strtol(t_at, &t_end, 16);
            if (t_end == t_at) {
                t_ok = m_lines.Read(m_line, sizeof m_line);
                t_at = m_line;
                continue;
            }
            t_packed[i++] = uint8_t(t_value);
            // At the terminator the position stays put, so the next call finds no number and moves
            // on to a new line instead of reading past this one.
            t_at = *t_end != '\0' ? t_end + 1 : t_end;
        }
        if (!t_ok) break;
        // The lowest bit is the leftmost pixel: a byte of 0x01 sets only the first pixel of its
        // eight.
        ZtUnpackBits(t_bits, t_packed, m_width, 1, false);
        uint32_t* t_row = t_bitmap->pixels + size_t(y) * m_width;
        for (uint32_t x = 0; x < m_width; x++)
            t_row[x] = t_bits[x] != 0 ? 0xFFFFFFFF : 0xFF000000;
    }
    ZtMemoryDeallocate(t_block);
    if (!t_ok) {
        ZtImageFramesFree(t_frames, 1);
        return false;
    }
    r_frames = t_frames;
    r_count = 1;
    return true;
}

// ---- XPM.

struct ZtXpmColour
{
    uint32_t key;
    // Position in the file's colour table, which decides between entries with the same key.
    uint32_t order;
    uint32_t pixel;
};

class ZtXpmLoader : public ZtImageLoader
{
public:
    explicit ZtXpmLoader(ZtSystemFileHandle* stream) : ZtImageLoader(stream) {}
    // The table is allocated in LoadHeader and may be only partly filled if a colour line fails.
    // Releasing it here covers that exit as well.
    ~ZtXpmLoader() override { ZtMemoryDeleteArray(m_colours); }
    uint32_t GetFormat() override { return kZtImageFormatXpm; }

protected:
    bool LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                    ZtStringRef& r_name, uint32_t& r_frame_count, ZtImageMetadata& r_metadata) override;
    bool LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count) override;

private:
    bool ReadColour(uint32_t index);
    // The text between the line's first two double quotes; false without them.
    static bool Quoted(char* line, char*& r_text, uint32_t& r_length);
    // The first character lands in the highest byte used, so "ab" gives 0x6162. The cast keeps
    // characters above 127 from spreading their sign bit over the others. Callers make sure that
    // enough characters are there.
    uint32_t Key(const char* chars) const
    {
        uint32_t t_key = 0;
        for (uint32_t i = 0; i < m_chars_per_pixel; i++)
            t_key = t_key << 8 | uint8_t(chars[i]);
        return t_key;
    }

    ZtTextLines m_lines;
    // The header allows rows of up to 2045 characters, which with two quotes and the terminator
    // fill these 2048 bytes.
    char m_line[2048];
    uint32_t m_chars_per_pixel = 0;
    uint32_t m_colour_count = 0;
    ZtXpmColour* m_colours = nullptr;
};

// The closing quote is overwritten in place and the result points into the line, so it lasts only
// until the next line is read into that buffer.
bool ZtXpmLoader::Quoted(char* line, char*& r_text, uint32_t& r_length)
{
    char* t_open = std::strchr(line, '"');
    if (t_open == nullptr) return false;
    char* t_close = std::strchr(t_open + 1, '"');
    if (t_close == nullptr) return false;
    *t_close = '\0';
    r_text = t_open + 1;
    r_length = uint32_t(t_close - t_open - 1);
    return true;
}

bool ZtXpmColourValue(const char* value, uint32_t& r_pixel)
{
    size_t t_length = std::strlen(value);
    if (t_length == 7 && value[0] == '#') {
        uint32_t t_rgb = 0;
        for (size_t i = 1; i < 7; i++) {
            char c = value[i];
            // The value 16 marks a character that is no hexadecimal digit.
            uint32_t t_digit = c >= '0' && c <= '9'   ? uint32_t(c - '0')
                               : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
                               : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
                                                      : 16;
            if (t_digit == 16) return false;
            t_rgb = t_rgb << 4 | t_digit;
        }
        r_pixel = 0xFF000000 | t_rgb;
        return true;
    }
    ZtStringRef t_text = nullptr;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(value), uint32_t(t_length),
                                       t_text))
        return false;
    ZtColor t_colour;
    bool t_named = ZtScreen::LookupNamedColor(t_text, t_colour);
    ZtValueRelease(t_text);
    if (t_named) {
        // Channels have 16 bits here and keep their top 8, so 0x8080 becomes 0x80.
        r_pixel = 0xFF000000 | uint32_t(t_colour.red >> 8) << 16 | uint32_t(t_colour.green >> 8) << 8 |
                  uint32_t(t_colour.blue >> 8);
        return true;
    }
    // "None" is how XPM files write their transparent colour; no colour has that name.
    if (ZtCStringIsEqualCaseless(value, "none")) {
        // Zero is the only result without full alpha, which lets LoadFrames recognise a
        // transparent pixel by comparing with 0.
        r_pixel = 0;
        return true;
    }
    return false;
}

// The place in the list is the rank, from "s" at 0 up to "c" at 4. Any other token gives -1 and
// counts as part of a value. Case matters.
int ZtXpmKeyPriority(const char* token)
{
    static const char* const kKeys[] = {"s", "m", "g4", "g", "c"};
    for (int i = 0; i < 5; i++)
        if (std::strcmp(token, kKeys[i]) == 0) return i;
    return -1;
}

bool ZtXpmLoader::ReadColour(uint32_t index)
{
    if (!m_lines.Read(m_line, sizeof m_line)) return false;
    if (ZtLineBeginsWith(m_line, "/*") && !m_lines.Read(m_line, sizeof m_line)) return false;
    char* t_text;
    uint32_t t_length;
    if (!Quoted(m_line, t_text, t_length) || t_length < m_chars_per_pixel) return false;
    // The key is taken by position before the text is split, because its characters may themselves
    // be spaces or other separators.
    m_colours[index].key = Key(t_text);
    m_colours[index].order = index;
    // The rest: key words, each followed by its value of one or more tokens.
    char* t_rest = t_text + m_chars_per_pixel;
    const char* kSeparators = "\t \",";
    // These point into m_line, so no further line may be read until the colour is worked out.
    // Tokens beyond 512 are not looked at.
    char* t_tokens[512];
    uint32_t t_count = 0;
    char* t_state = nullptr;
    for (char* t_token = strtok_r(t_rest, kSeparators, &t_state); t_token != nullptr && t_count < 512;
         t_token = strtok_r(nullptr, kSeparators, &t_state))
        t_tokens[t_count++] = t_token;
    int t_best = -1;
    bool t_any_key = false;
    for (uint32_t i = 0; i < t_count;) {
        int t_priority = ZtXpmKeyPriority(t_tokens[i]);
        if (t_priority < 0) {
            i++;
            continue;
        }
        t_any_key = true;
        char t_value[2048];
        size_t t_used = 0;
        uint32_t j = i + 1;
        // Tokens up to the next key word are joined with single spaces, so "c light  blue m white"
        // yields "light blue" for "c" and "white" for "m".
        for (; j < t_count && ZtXpmKeyPriority(t_tokens[j]) < 0; j++) {
            size_t t_token_length = std::strlen(t_tokens[j]);
            // The 2 leaves room for a joining space and the terminator.
            if (t_used + t_token_length + 2 > sizeof t_value) return false;
            if (t_used != 0) t_value[t_used++] = ' ';
            std::memcpy(t_value + t_used, t_tokens[j], t_token_length);
            t_used += t_token_length;
        }
        t_value[t_used] = '\0';
        // In "c red m white" the "m" ranks below "c" and its value is not even looked up. An equal
        // rank replaces the earlier value, so the last of two "c" entries counts.
        if (t_priority >= t_best) {
            if (!ZtXpmColourValue(t_value, m_colours[index].pixel)) return false;
            t_best = t_priority;
        }
        i = j;
    }
    // Without a key word the entry's pixel was never set, so the line is refused.
    return t_any_key;
}

bool ZtXpmLoader::LoadHeader(uint32_t& r_width, uint32_t& r_height, int32_t& r_x_hot, int32_t& r_y_hot,
                             ZtStringRef&, uint32_t& r_frame_count, ZtImageMetadata&)
{
    if (!m_lines.Load(m_stream) || !m_lines.Read(m_line, sizeof m_line)) return false;
    if (!ZtLineBeginsWith(m_line, "/* XPM") || std::strstr(m_line, " */") == nullptr) return false;
    if (!m_lines.Read(m_line, sizeof m_line) || !ZtLineBeginsWith(m_line, "static char")) return false;
    bool t_comment = false;
    for (;;) {
        if (!m_lines.Read(m_line, sizeof m_line)) return false;
        if (t_comment) {
            t_comment = std::strstr(m_line, "*/") == nullptr;
            continue;
        }
        if (ZtLineBeginsWith(m_line, "/*")) {
            t_comment = std::strstr(m_line + 2, "*/") == nullptr;
            continue;
        }
        break;
    }
    const char* t_quote = std::strchr(m_line, '"');
    if (t_quote == nullptr) return false;
    // In order: width, height, number of colours and characters per pixel, as in "16 16 4 1".
    // Anything behind the fourth number is ignored.
    long t_values[4];
    const char* t_at = t_quote + 1;
    for (long& t_value : t_values) {
        char* t_end;
        t_value = std::strtol(t_at, &t_end, 10);
        if (t_end == t_at) return false;
        t_at = t_end;
    }
    // Keys are at most four characters (32 bits); a row must fit the line; every colour needs a line.
    if (t_values[3] < 1 || t_values[3] > 4 || t_values[2] < 1 || t_values[0] <= 0 || t_values[1] <= 0 ||
        !ZtImageCheckGeometry(uint64_t(t_values[0]), uint64_t(t_values[1])) ||
        uint64_t(t_values[0]) * uint64_t(t_values[3]) > sizeof m_line - 3 ||
        uint64_t(t_values[2]) > m_lines.LinesLeft())
        return false;
    // This must be set before the colours are read, as ReadColour and Key take the key's length
    // from it.
    m_chars_per_pixel = uint32_t(t_values[3]);
    m_colour_count = uint32_t(t_values[2]);
    if (!ZtMemoryNewArray(m_colour_count, m_colours)) return false;
    for (uint32_t i = 0; i < m_colour_count; i++)
        if (!ReadColour(i)) return false;
    // Sorted by key, the first colour of a key first, for the pixels' lookups.
    std::sort(m_colours, m_colours + m_colour_count, [](const ZtXpmColour& a, const ZtXpmColour& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    r_width = uint32_t(t_values[0]);
    r_height = uint32_t(t_values[1]);
    r_x_hot = 0;
    r_y_hot = 0;
    r_frame_count = 1;
    return true;
}

bool ZtXpmLoader::LoadFrames(ZtBitmapFrame*& r_frames, uint32_t& r_count)
{
    // Every row is a quoted string of its pixels' keys: text too short for them makes no image.
    if (uint64_t(m_width) * m_chars_per_pixel * m_height > m_lines.BytesLeft()) return false;
    ZtBitmapFrame* t_frames;
    if (!ZtImageFramesCreateSingle(m_width, m_height, t_frames)) return false;
    ZtImageBitmap* t_bitmap = t_frames[0].bitmap;
    bool t_ok = true;
    for (uint32_t y = 0; t_ok && y < m_height; y++) {
        // Lines that begin with a comment are skipped before each row, however many there are.
        do
            t_ok = m_lines.Read(m_line, sizeof m_line);
        while (t_ok && ZtLineBeginsWith(m_line, "/*"));
        char* t_text;
        uint32_t t_length;
        // The order of the tests matters: the length is set only when Quoted succeeds. A row
        // longer than needed is accepted and its excess ignored.
        t_ok = t_ok && Quoted(m_line, t_text, t_length) &&
               uint64_t(t_length) >= uint64_t(m_width) * m_chars_per_pixel;
        uint32_t* t_row = t_bitmap->pixels + size_t(y) * m_width;
        for (uint32_t x = 0; t_ok && x < m_width; x++) {
            // With 2 characters per pixel, pixel 3 takes characters 6 and 7.
            uint32_t t_key = Key(t_text + size_t(x) * m_chars_per_pixel);
            const ZtXpmColour* t_found =
                std::lower_bound(m_colours, m_colours + m_colour_count, t_key,
                                 [](const ZtXpmColour& a, uint32_t key) { return a.key < key; });
            // A key missing from the colour table becomes opaque black instead of failing the
            // image.
            uint32_t t_pixel =
                t_found != m_colours + m_colour_count && t_found->key == t_key ? t_found->pixel : 0xFF000000;
            t_row[x] = t_pixel;
            if (t_pixel == 0) t_bitmap->has_mask = true;
        }
    }
    if (!t_ok) {
        ZtImageFramesFree(t_frames, 1);
        return false;
    }
    r_frames = t_frames;
    r_count = 1;
    return true;
}

} // namespace

bool ZtXbmParseDefine(const char* line, ZtStringRef& r_name, uint32_t& r_kind, int32_t& r_value)
{
    if (std::strncmp(line, "#define ", 8) != 0) return false;
    const char* t_name = line + 8;
    while (*t_name == ' ')
        t_name++;
    // The name ends at the first space, and the value starts behind any further spaces. A line
    // with a name alone is refused.
    const char* t_space = std::strchr(t_name, ' ');
    if (t_space == nullptr) return false;
    const char* t_value = t_space;
    while (*t_value == ' ')
        t_value++;
    ZtCharSpan t_span = ZtCharSpanMake(t_value, uint32_t(std::strlen(t_value)));
    bool t_done = false;
    int32_t t_number = ZtUtilParseLong(t_span, '\0', t_done, false, false);
    // The number must use up the rest of the line, so text behind it makes the line invalid.
    if (!t_done || t_span.length != 0) return false;
    static const char* const kSuffixes[] = {"_width",  "_height",  "_x_hot",          "_y_hot",
                                            "_format", "_ncolors", "_chars_per_pixel"};
    uint32_t t_length = uint32_t(t_space - t_name), t_kind = kZtXbmDefineOther;
    for (uint32_t i = 0; i < 7; i++) {
        uint32_t t_suffix = uint32_t(std::strlen(kSuffixes[i]));
        // The length test keeps the comparison from starting before the name. For "foo_width" (9
        // characters) the suffix takes 6 and leaves "foo"; a bare "_width" leaves an empty name.
        if (t_length >= t_suffix && std::strncmp(t_space - t_suffix, kSuffixes[i], t_suffix) == 0) {
            // The kind is the suffix's index plus one, so the suffix list must stay in the order
            // of ZtXbmDefineKind.
            t_kind = i + 1;
            t_length -= t_suffix;
            break;
        }
    }
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(t_name), t_length, r_name))
        return false;
    r_kind = t_kind;
    r_value = t_number;
    return true;
}

bool ZtXbmLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    // The non-throwing form returns null when memory runs out, and the caller's pointer is then
    // left untouched.
    ZtImageLoader* t_loader = new (std::nothrow) ZtXbmLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}

bool ZtXpmLoaderCreate(ZtSystemFileHandle* stream, ZtImageLoader*& r_loader)
{
    ZtImageLoader* t_loader = new (std::nothrow) ZtXpmLoader(stream);
    if (t_loader == nullptr) return false;
    r_loader = t_loader;
    return true;
}
