// Fuzzes the parsing of scripts: the input as UTF-8 script text compiled into a handler list, with
// its handlers, declarations, statements and expressions. Nothing runs.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/script/error_list.h"
#include "engine/script/handler_list.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    std::vector<ZtChar> units(size + 1);
    uint32_t count = ZtUnicodeCharsMapFromUTF8(reinterpret_cast<const char*>(data), uint32_t(size),
                                               units.data(), uint32_t(units.size()));
    ZtStringRef text;
    if (!ZtStringCreateWithChars(units.data(), count, text)) return 0;
    {
        ZtHandlerList list;
        s_sink = s_sink + list.Parse(nullptr, text) + list.CountStatements();
    }
    ZtValueRelease(text);
    ZtParseErrors.Clear();
    return 0;
}
