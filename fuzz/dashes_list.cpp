// Fuzzes the "dashes" setting: the input's bytes as native text stored through the global property
// table, then read back. A list is either taken whole or refused whole.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/global_property_table.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

namespace {

constexpr uint32_t kDashes = 528;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    const ZtPropertyTableRow* row = nullptr;
    if (!ZtGlobalPropertyFind(kDashes, false, false, row)) std::abort();
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(data, uint32_t(size), text)) return 0;

    ZtExecContext context;
    ZtExecValue value = ZtExecValueMakeNone();
    ZtExecValueSetValueRef(value, text);
    ZtExecStoreProperty(context, *row, nullptr, value);
    ZtExecValueRelease(value);

    context.SetStatus(kZtExecStatusNormal);
    ZtExecValue read = ZtExecValueMakeNone();
    ZtExecFetchProperty(context, *row, nullptr, read);
    ZtExecValueRelease(read);

    // Every stored dash fits in 8 bits, and an all-zero list is kept as none.
    uint32_t count = 0;
    uint32_t* dashes = nullptr;
    ZtInterfaceGetDashes(context, count, dashes);
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (dashes[i] > 255) std::abort();
        any = any || dashes[i] != 0;
    }
    if (count > 0 && !any) std::abort();
    if (dashes != nullptr) ZtMemoryDeleteArray(dashes);
    ZtExecErrors.Clear();
    ZtInterfaceFinalizeSettings();
    return 0;
}
