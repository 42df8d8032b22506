// Fuzzes format templates: the input is UTF-16 text split at zero units into the template and up to
// four arguments. The template is expanded over the arguments; a failure must leave no result.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exec/strings/format_merge.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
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
    for (size_t i = 0; i < units.size(); i++)
        units[i] = ZtChar(data[2 * i] | data[2 * i + 1] << 8);
    std::vector<ZtValueRef> parts;
    size_t start = 0;
    for (size_t i = 0; i <= units.size() && parts.size() < 5; i++) {
        if (i < units.size() && units[i] != 0) continue;
        ZtStringRef part = nullptr;
        if (!ZtStringCreateWithChars(units.data() + start, uint32_t(i - start), part)) std::abort();
        parts.push_back(part);
        start = i + 1;
    }
    ZtExecContext context;
    ZtStringRef result = nullptr;
    ZtStringsEvalFormat(context, ZtStringRef(parts[0]), parts.data() + 1, uint32_t(parts.size() - 1), result);
    if (context.GetStatus() != kZtExecStatusNormal && result != nullptr) std::abort();
    if (result != nullptr) s_sink = ZtStringGetLength(result);
    ZtValueRelease(result);
    for (ZtValueRef part : parts)
        ZtValueRelease(part);
    ZtExecErrors.Clear();
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
