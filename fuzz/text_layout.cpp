// Fuzzes the layout of text into glyph runs: the first byte picks the font, the rest is UTF-16 (lone
// surrogates, marks and mixed directions all). The runs must cover the text exactly, each cluster
// must name one of its run's glyphs, and every position must be finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "engine/graphics/image/font.h"
#include "engine/platform/windows/text_layout.h"

static volatile double s_sink;
static ZtFont* s_fonts[3] = {};
static char s_config[] = "/tmp/zt-fuzz-layout-fonts-XXXXXX";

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
    if (!ZtValueInitialize() || !ZtGraphicsInitialize() || !ZtFontInitialize() || !ZtFontLinkInitialize())
        std::abort();
    const char* kNames[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
    for (int i = 0; i < 3; ++i)
        if (!ZtFontCreate(ZtNAME(kNames[i]), 0, 12, s_fonts[i])) std::abort();
    return 0;
}

static bool CheckRun(void* context, const ZtTextLayoutRunInfo& run)
{
    if (run.length == 0 || run.glyph_count == 0) std::abort();
    for (uint32_t i = 0; i < run.length; ++i)
        if (run.clusters[i] >= run.glyph_count) std::abort();
    for (uint32_t g = 0; g < run.glyph_count; ++g) {
        if (!std::isfinite(run.glyphs[g].x) || !std::isfinite(run.glyphs[g].y)) std::abort();
        s_sink = run.glyphs[g].x;
    }
    *static_cast<uint32_t*>(context) += run.length;
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    uint32_t t_count = uint32_t((size - 1) / 2);
    std::vector<ZtChar> t_units(t_count);
    if (t_count != 0) std::memcpy(t_units.data(), data + 1, t_count * 2);
    uint32_t t_covered = 0;
    if (ZtTextLayoutRun(t_units.data(), t_count, s_fonts[data[0] % 3], CheckRun, &t_covered) &&
        t_covered != t_count)
        std::abort();
    return 0;
}
