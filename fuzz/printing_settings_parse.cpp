// Fuzzes the text forms of the printing properties: the input is parsed as a print output and as a
// list of page ranges, and what parses is formatted again.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/exec/exec_tables.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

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
    if (!ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, text)) return 0;
    const ZtExecCustomType* types[] = {kZtPrinterPrintDeviceOutputTypeInfo,
                                       kZtPrintingPrinterPageRangeTypeInfo};
    for (const ZtExecCustomType* type : types) {
        ZtExecContext context;
        std::vector<uint8_t> value(type->size, 0);
        type->parse(context, text, value.data());
        if (!context.HasError()) {
            ZtStringRef formatted = nullptr;
            type->format(context, value.data(), formatted);
            s_sink = formatted != nullptr ? ZtStringGetLength(formatted) : 0;
            ZtValueRelease(formatted);
        }
        type->free(context, value.data());
    }
    ZtExecErrors.Clear();
    ZtValueRelease(text);
    return 0;
}
