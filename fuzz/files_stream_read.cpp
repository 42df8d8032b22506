// Fuzzes the readers of open streams over a memory block: the first bytes pick the unit, the count,
// the encoding and a sentinel (a sentinel read when its length byte is odd), the rest is the stream.

#include <cstdint>
#include <cstdlib>

#include "engine/exec/files.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/io_tables.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 65536) return 0;
    uint32_t unit = data[0] % 23 + 1;
    uint32_t count = data[1] % 16;
    uint32_t encoding = data[2] % 10;
    size_t sentinel_length = (data[3] >> 1) % 4;
    bool until = (data[3] & 1) != 0;
    if (size < 4 + sentinel_length) return 0;
    ZtStringRef sentinel = nullptr;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(data + 4), uint32_t(sentinel_length),
                                       sentinel))
        return 0;
    size_t start = 4 + sentinel_length;
    ZtOpenFileRecord record = {};
    record.name = static_cast<ZtNameRef>(ZtRetain(ZtNAME("fuzzed stream")));
    record.mode = kZtOpenModeRead;
    record.encoding = ZtFileEncoding(encoding);
    record.input = ZtFileCreateMemoryReader(data + start, size - start);
    if (record.input == nullptr || !ZtIOAddOpenFile(record)) std::abort();
    ZtExecContext context;
    // Two reads: the second finds what the first left behind.
    for (int read = 0; read < 2; ++read) {
        if (until)
            ZtFilesExecReadFromFileOrDriverUntil(context, false, record.name, sentinel, 0, 0);
        else
            ZtFilesExecReadFromFileOrDriverFor(context, false, record.name, count, unit, 0, 0);
        s_sink = s_sink + context.GetStatus();
    }
    ZtIOCloseOpenFile(record.name);
    ZtValueRelease(sentinel);
    ZtExecErrors.Clear();
    return 0;
}
