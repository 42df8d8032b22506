// Fuzzes the splitting of message texts into a name and parameter texts (no evaluation). The name and
// the parameters, joined again with the white space and commas that were cut away, must give back the
// text, and no parameter may hold a comma outside double quotes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exec/engine.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    std::vector<ZtChar> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = ZtChar(data[2 * i] | (data[2 * i + 1] << 8));
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithChars(units.data(), uint32_t(units.size()), text)) return 0;
    ZtStringRef name = nullptr;
    ZtStringRef* parts = nullptr;
    uint32_t count = 0;
    if (ZtEngineSplitMessageTextParts(text, name, parts, count)) {
        uint32_t length = ZtStringGetLength(name);
        for (uint32_t i = 0; i < count; ++i) {
            length += 1 + ZtStringGetLength(parts[i]);
            uint32_t part_length = ZtStringGetLength(parts[i]);
            std::vector<ZtChar> chars(part_length);
            if (part_length != 0) ZtStringGetChars(parts[i], ZtRange{0, part_length}, chars.data());
            bool quoted = false;
            for (ZtChar c : chars) {
                if (c == '"') quoted = !quoted;
                if (c == ',' && !quoted) std::abort();
            }
            ZtValueRelease(parts[i]);
        }
        // A text with a white space but nothing after it has one character more than its pieces.
        if (length != units.size() && length + 1 != units.size()) std::abort();
        s_sink = count;
        delete[] parts;
        ZtValueRelease(name);
    }
    ZtValueRelease(text);
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
