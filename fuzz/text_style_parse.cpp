// Fuzzes the reading of the five font properties: the first byte picks the property, the rest is
// native text; a style that reads is formatted again.

#include <cstdint>
#include <cstdlib>

#include "engine/graphics/image/text_style.h"
#include "engine/script/error_list.h"

// Reads the input as one property's text and passes the results through the formatter and the font
// flag conversion. No result is compared, so a run fails only by crashing.
static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    const uint32_t kProperties[6] = {kZtTextStylePropertyAlign,  kZtTextStylePropertyFont,
                                     kZtTextStylePropertyHeight, kZtTextStylePropertySize,
                                     kZtTextStylePropertyStyle,  1};
    // A first byte of 7 gives index 1, the font property; remainder 5 gives the bare value 1
    // instead of a named property.
    uint32_t t_property = kProperties[data[0] % 6];
    ZtStringRef t_text = nullptr;
    if (!ZtStringCreateWithNativeChars(data + 1, uint32_t(size - 1), t_text)) return 0;
    // Zeroed because all of them go to the formatter, whichever property was read.
    uint16_t t_align = 0, t_size = 0, t_style = 0;
    int16_t t_height = 0;
    ZtNameRef t_font = nullptr;
    if (ZtTextStyleParse(t_property, t_text, t_align, t_font, t_height, t_size, t_style)) {
        ZtValueRef t_value = nullptr;
        if (ZtTextStyleFormat(t_property, t_align, t_font, t_height, t_size, t_style, t_value) &&
            t_value != nullptr)
            ZtValueRelease(t_value);
        s_sink = t_align + t_size + t_style + uint32_t(t_height) + ZtTextStyleToFontFlags(t_style);
    }
    // Released outside the branch, so a failed parse gets here too, possibly with null.
    ZtValueRelease(t_font);
    ZtValueRelease(t_text);
    ZtExecErrors.Clear();
    return 0;
}
