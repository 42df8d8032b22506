// Fuzzes textDecode and textEncode with the encoding's name from the input: the first byte is the
// name's length, then the name (native text) and the bytes to decode. A name that is found must
// decode and encode without a crash; one that is not must throw its error.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/strings/string_operations.h"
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
    if (size < 1 || size > 65536 || size - 1 < data[0]) return 0;
    ZtStringRef name = nullptr;
    ZtDataRef bytes = nullptr;
    if (!ZtStringCreateWithNativeChars(data + 1, data[0], name) ||
        !ZtDataCreateWithBytes(data + 1 + data[0], uint32_t(size - 1 - data[0]), bytes))
        std::abort();
    ZtStringEncoding encoding;
    bool known = ZtStringEncodingFromName(name, encoding);
    ZtExecContext context;
    ZtStringRef text = nullptr;
    ZtStringsEvalTextDecode(context, bytes, name, text);
    if (!known && context.GetStatus() == kZtExecStatusNormal) std::abort();
    context.SetStatus(kZtExecStatusNormal);
    if (text != nullptr) {
        ZtDataRef encoded = nullptr;
        ZtStringsEvalTextEncode(context, text, name, encoded);
        if (encoded != nullptr) s_sink = ZtDataGetLength(encoded);
        ZtValueRelease(encoded);
        ZtValueRelease(text);
    }
    ZtValueRelease(bytes);
    ZtValueRelease(name);
    ZtExecErrors.Clear();
    return 0;
}
