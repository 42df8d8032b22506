// Fuzzes the reading of a visual effect's name at run time: the input as UTF-8 text read as the
// words of an effect (direction, speed, image and effect words), starting from fixed settings.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/script/error_list.h"
#include "engine/syntax/statements/visual_effect_statement.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    std::vector<ZtChar> units(size + 1);
    uint32_t count = ZtUnicodeCharsMapFromUTF8(reinterpret_cast<const char*>(data), uint32_t(size),
                                               units.data(), uint32_t(units.size()));
    ZtStringRef text;
    if (!ZtStringCreateWithChars(units.data(), count, text)) return 0;
    ZtVisualEffectSettings settings;
    ZtVisualEffectReadNameWords(text, settings);
    // Every setting stays one of its words' ids.
    if (settings.speed < 30 || settings.speed > 34 || settings.image < 37 || settings.image > 41 ||
        settings.direction > 13)
        std::abort();
    s_sink = s_sink + settings.effect + settings.direction;
    ZtValueRelease(text);
    ZtParseErrors.Clear();
    return 0;
}
