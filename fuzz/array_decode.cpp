// Fuzzes the array decoder: the input as encoded array data in either form. What decodes is encoded
// again in both forms, and whatever encodes must decode back to as many elements.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/arrays.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static void CheckRoundTrip(ZtExecContext& context, ZtArrayRef array, const char* version_text)
{
    ZtStringRef version = nullptr;
    if (version_text != nullptr && !ZtStringCreateWithCString(version_text, version)) return;
    ZtDataRef data = nullptr;
    ZtArraysEvalArrayEncode(context, array, version, data);
    ZtValueRelease(version);
    // Not every decoded value has a form in each encoding (keys the older form cannot hold, nesting
    // at the limit): such an array does not encode.
    if (data == nullptr) {
        context.SetStatus(1);
        return;
    }
    ZtArrayRef again = nullptr;
    ZtArraysEvalArrayDecode(context, data, again);
    if (again == nullptr || ZtArrayGetCount(again) != ZtArrayGetCount(array)) std::abort();
    s_sink = ZtArrayGetCount(again);
    ZtValueRelease(again);
    ZtValueRelease(data);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    ZtDataRef bytes = nullptr;
    if (!ZtDataCreateWithBytes(data, uint32_t(size), bytes)) return 0;
    ZtExecContext context;
    ZtArrayRef array = nullptr;
    ZtArraysEvalArrayDecode(context, bytes, array);
    if ((array == nullptr) != (context.GetStatus() == 0)) std::abort();
    if (array != nullptr) {
        CheckRoundTrip(context, array, nullptr);
        CheckRoundTrip(context, array, "5.5");
        ZtValueRelease(array);
    }
    ZtValueRelease(bytes);
    ZtExecErrors.Clear();
    if (ZtErrorIsPending()) std::abort();
    return 0;
}
