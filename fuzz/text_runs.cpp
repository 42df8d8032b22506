// Fuzzes the cutting of text into runs and their measuring: the first byte gives the direction and
// the start, the rest is UTF-16 (lone surrogates and all). Runs must cover the range exactly and
// never split a surrogate pair.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "engine/graphics/image/font.h"

static volatile float s_sink;
static ZtFont* s_font = nullptr;
static char s_config[] = "/tmp/zt-fuzz-fonts-XXXXXX";

// Fontconfig over the DejaVu faces alone, so the machine's own configuration plays no part.
static void UsePrivateFonts()
{
    int t_fd = mkstemp(s_config);
    if (t_fd < 0) std::abort();
    static const char kConfig[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                  "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir></fontconfig>\n";
    if (write(t_fd, kConfig, sizeof kConfig - 1) != ssize_t(sizeof kConfig - 1)) std::abort();
    close(t_fd);
    setenv("FONTCONFIG_FILE", s_config, 1);
    std::atexit([] { unlink(s_config); });
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UsePrivateFonts();
    if (!ZtValueInitialize() || !ZtGraphicsInitialize() || !ZtFontInitialize()) std::abort();
    if (!ZtFontCreate(ZtNAME("DejaVu Sans"), 0, 12, s_font)) std::abort();
    return 0;
}

namespace {

struct Covered
{
    const ZtChar* units;
    uint32_t start, end; // the range being cut
    bool right_to_left;
    uint32_t length; // covered so far
};

bool IsPair(const ZtChar* units, uint32_t at)
{
    return units[at - 1] >= 0xD800 && units[at - 1] < 0xDC00 && units[at] >= 0xDC00 && units[at] < 0xE000;
}

void CheckRun(ZtFont*, ZtStringRef run, uint32_t start, uint32_t length, void* context)
{
    auto* c = static_cast<Covered*>(context);
    if (start != 0 || length == 0 || ZtStringGetLength(run) != length) std::abort();
    uint32_t t_begin = c->right_to_left ? c->end - c->length - length : c->start + c->length;
    if (std::memcmp(ZtStringGetCharPtr(run), c->units + t_begin, length * 2) != 0) std::abort();
    // No run boundary falls between the halves of a pair.
    uint32_t t_finish = t_begin + length;
    if ((t_begin > c->start && IsPair(c->units, t_begin)) ||
        (t_finish < c->end && IsPair(c->units, t_finish)))
        std::abort();
    c->length += length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8192) return 0;
    bool t_right_to_left = (data[0] & 1) != 0;
    uint32_t t_count = uint32_t((size - 1) / 2);
    std::vector<ZtChar> t_units(t_count);
    if (t_count != 0) std::memcpy(t_units.data(), data + 1, t_count * 2);
    ZtStringRef t_text = nullptr;
    if (!ZtStringCreateWithChars(t_units.data(), t_count, t_text)) return 0;
    uint32_t t_start = t_count == 0 ? 0 : (data[0] >> 1) % (t_count + 1);
    Covered t_covered{t_units.data(), t_start, t_count, t_right_to_left, 0};
    if (ZtFontForEachRun(s_font, t_text, t_start, t_count - t_start, CheckRun, &t_covered, t_right_to_left) &&
        t_covered.length != t_count - t_start)
        std::abort();
    ZtGAffineTransform t_scale = ZtGAffineTransformMakeScale(1.5f, 1.5f);
    s_sink = ZtFontMeasureTextSubstringFloat(s_font, t_text, t_start, t_count - t_start, t_scale);
    ZtGRectangle t_bounds;
    if (t_count - t_start < 512)
        ZtFontMeasureTextSubstringBounds(s_font, t_text, t_start, t_count - t_start, t_scale, t_bounds);
    ZtValueRelease(t_text);
    return 0;
}
