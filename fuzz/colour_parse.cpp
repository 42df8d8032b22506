// Fuzzes the colour reader: the input's bytes as native text, read as a colour with and without
// a name out, and looked up as a name.

#include <cstdint>
#include <cstdlib>

#include "engine/core/screen.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(data, uint32_t(size), text)) return 0;
    ZtColor colour{};
    ZtStringRef name = nullptr;
    if (ZtScreen::ParseColorWithName(text, colour, &name)) s_sink = colour.red + colour.green + colour.blue;
    if (name != nullptr) ZtValueRelease(name);
    if (ZtScreen::LookupNamedColor(text, colour)) s_sink = colour.red;
    ZtValueRelease(text);
    return 0;
}
