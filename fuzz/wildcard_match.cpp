// Fuzzes wildcard matching: the first byte chooses the comparison option and the storage of each side,
// the second the pattern's length in bytes; the pattern and then the text follow (UTF-16 sides take
// their units from pairs of bytes, low byte first). A text always matches "*", and a text without
// wildcard characters matches itself.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "foundation/unicode_compare.h"

static volatile uint32_t s_sink;

namespace {

struct Side
{
    std::vector<uint8_t> bytes;
    std::vector<ZtChar> units;
    bool native;

    Side(const uint8_t* data, size_t size, bool is_native) : bytes(data, data + size), native(is_native)
    {
        for (size_t i = 0; i + 1 < size; i += 2)
            units.push_back(ZtChar(data[i] | (data[i + 1] << 8)));
    }
    const void* chars() const { return native ? static_cast<const void*>(bytes.data()) : units.data(); }
    uint32_t count() const { return uint32_t(native ? bytes.size() : units.size()); }
    bool HasWildcards() const
    {
        for (uint32_t i = 0; i < count(); i++) {
            uint32_t c = native ? bytes[i] : units[i];
            if (c == '*' || c == '?' || c == '[') return true;
        }
        return false;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 8192) return 0;
    ZtStringOptions options = ZtStringOptions(data[0] & 3);
    size_t pattern_size = data[1];
    if (pattern_size > size - 2) pattern_size = size - 2;
    Side pattern(data + 2, pattern_size, (data[0] & 4) != 0);
    Side text(data + 2 + pattern_size, size - 2 - pattern_size, (data[0] & 8) != 0);

    bool matched = ZtUnicodeWildcardMatch(text.chars(), text.count(), text.native, pattern.chars(),
                                          pattern.count(), pattern.native, options);
    static const char kStar[] = "*";
    if (!ZtUnicodeWildcardMatch(text.chars(), text.count(), text.native, kStar, 1, true, options))
        std::abort();
    if (!text.HasWildcards() && !ZtUnicodeWildcardMatch(text.chars(), text.count(), text.native, text.chars(),
                                                        text.count(), text.native, options))
        std::abort();
    s_sink = matched;
    return 0;
}
