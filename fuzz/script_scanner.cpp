// Fuzzes the script scanner: the input as UTF-8 script text, scanned plainly and as a markup script,
// with the keyword and constant lookups of each token, skipping to line ends and backing up.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/script/error_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static void Scan(ZtStringRef text, bool markup)
{
    ZtScanner scanner(nullptr, nullptr, text);
    scanner.SetMarkupMode(markup);
    // Every step consumes at least one unit or ends, so the text's length bounds the loop.
    for (uint32_t step = 0; step < 4 * ZtStringGetLength(text) + 8; step++) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status == kZtParseStatusEndOfScript || status == kZtParseStatusError) break;
        if (status == kZtParseStatusEndOfLine) {
            if (scanner.SkipEndOfLine() == kZtParseStatusEndOfScript) break;
            continue;
        }
        const ZtKeywordEntry* entry;
        s_sink = s_sink + scanner.Lookup(step % kZtKeywordTableCount, entry) + scanner.GetRecordColumn();
        ZtStringRef constant;
        s_sink = s_sink + scanner.LookupConstantText(constant);
        if (step % 7 == 3) {
            ZtScanner saved(scanner);
            scanner.Backup();
            scanner.Backup();
            scanner = saved;
        }
        if (step % 5 == 1) s_sink = s_sink + (scanner.GetTokenName() != nullptr);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    std::vector<ZtChar> units(size + 1);
    uint32_t count = ZtUnicodeCharsMapFromUTF8(reinterpret_cast<const char*>(data), uint32_t(size),
                                               units.data(), uint32_t(units.size()));
    ZtStringRef text;
    if (!ZtStringCreateWithChars(units.data(), count, text)) return 0;
    Scan(text, false);
    Scan(text, true);
    ZtValueRelease(text);
    ZtParseErrors.Clear();
    return 0;
}
