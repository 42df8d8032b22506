// Fuzzes the canvas's path instruction text (SVG path data from modules): the input's bytes are
// parsed as native text, and a path that results is written back as instruction text and parsed
// again.

#include <cstdint>
#include <cstdlib>

#include "engine/graphics/image/font.h"
#include "modules/canvas/canvas.h"

namespace {

volatile uint32_t s_sink;

void DropError()
{
    ZtErrorRef t_error;
    if (ZtErrorCatch(t_error)) ZtValueRelease(t_error);
}

ZtCanvasPathRef Parse(ZtStringRef text)
{
    ZtCanvasPathRef t_path = nullptr;
    if (!ZtCanvasPathMakeWithInstructionsAsString(text, t_path)) DropError();
    return t_path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize() || !ZtGraphicsInitialize() || !ZtCanvasModuleInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef t_text;
    if (!ZtStringCreateWithNativeChars(data, uint32_t(size), t_text)) return 0;
    ZtCanvasPathRef t_path = Parse(t_text);
    ZtValueRelease(t_text);
    if (t_path == nullptr) return 0;
    ZtStringRef t_written = nullptr;
    if (ZtCanvasPathGetInstructionsAsString(t_path, t_written)) {
        ZtCanvasPathRef t_again = Parse(t_written);
        s_sink = ZtStringGetLength(t_written) + (t_again != nullptr ? 1 : 0);
        ZtValueRelease(t_again);
        ZtValueRelease(t_written);
    } else {
        DropError();
    }
    ZtValueRelease(t_path);
    return 0;
}
