// Fuzzes the sort of a container's text: the first byte picks lines or items, the second the sort
// type (7 to 11), the third the direction, the fourth the delimiter byte (0 keeps the default); the
// rest is the text. The sorted text must hold as many delimiters as the text, and sorting it again
// must change nothing.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/interface.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

namespace {

uint32_t CountDelimiters(ZtStringRef text, ZtStringRef delimiter)
{
    return ZtStringCount(text, ZtRangeMake(0, ZtStringGetLength(text)), delimiter,
                         kZtStringOptionCompareExact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 16384) return 0;
    uint32_t chunk_type = data[0] % 2 == 0 ? kZtChunkTypeLine : kZtChunkTypeItem;
    uint32_t type = 7 + data[1] % 5;
    bool ascending = data[2] % 2 == 0;
    ZtExecContext context;
    if (data[3] != 0) {
        ZtStringRef delimiter = nullptr;
        if (!ZtStringCreateWithNativeChars(data + 3, 1, delimiter)) std::abort();
        if (chunk_type == kZtChunkTypeLine)
            context.SetLineDelimiter(delimiter);
        else
            context.SetItemDelimiter(delimiter);
        ZtValueRelease(delimiter);
    }
    ZtStringRef delimiter =
        chunk_type == kZtChunkTypeLine ? context.GetLineDelimiter() : context.GetItemDelimiter();
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(data + 4, uint32_t(size - 4), text)) std::abort();
    ZtStringRef sorted = nullptr;
    ZtInterfaceExecSortContainer(context, text, chunk_type, ascending, type, nullptr, sorted);
    if (context.GetStatus() != kZtExecStatusNormal || sorted == nullptr) std::abort();
    if (CountDelimiters(sorted, delimiter) != CountDelimiters(text, delimiter)) std::abort();
    ZtStringRef again = nullptr;
    ZtInterfaceExecSortContainer(context, sorted, chunk_type, ascending, type, nullptr, again);
    if (again == nullptr || !ZtStringIsEqualTo(again, sorted, kZtStringOptionCompareExact)) std::abort();
    s_sink = ZtStringGetLength(sorted);
    ZtValueRelease(again);
    ZtValueRelease(sorted);
    ZtValueRelease(text);
    if (ZtErrorIsPending()) std::abort();
    return 0;
}
