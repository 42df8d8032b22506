// Fuzzes the marking of text chunks: the first byte picks the chunk type (line to byte), the flags
// (pad, whole chunk, ordinal) and the comparison option; the next two bytes the lengths of the line
// and item delimiters; then two 32-bit positions (or an ordinal), and the delimiters and text as
// UTF-16. Two levels are marked, the second inside the first (bytes of bytes for byte chunks); every
// mark must lie inside the text and inside the mark before it, and its copy must succeed.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/exec/strings/text_chunks.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "foundation/include/zt_foundation.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

static ZtStringRef Units(const uint8_t* data, size_t count)
{
    std::vector<ZtChar> units(count);
    for (size_t i = 0; i < count; i++)
        units[i] = ZtChar(data[2 * i] | data[2 * i + 1] << 8);
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithChars(units.data(), uint32_t(count), string)) std::abort();
    return string;
}

static int32_t ReadInt32(const uint8_t* bytes)
{
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

static void Check(const ZtMarkedText& mark, uint32_t outer_start, uint32_t outer_finish, bool padded)
{
    uint32_t length = ZtValueGetTypeCode(mark.text) == kZtValueTypeCodeData
                          ? ZtDataGetLength(ZtDataRef(mark.text))
                          : ZtStringGetLength(ZtStringRef(mark.text));
    if (mark.start > length || mark.finish > length) std::abort();
    // Padding moves the mark past the delimiters it inserts; a count of 0 marks offset 0.
    if (!padded && mark.start != mark.finish && (mark.start < outer_start || mark.finish > outer_finish))
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 11 || size > 4096) return 0;
    ZtChunkType type = ZtChunkType(kZtChunkTypeLine + data[0] % 11);
    bool pad = (data[0] & 0x10) != 0, whole = (data[0] & 0x20) != 0, ordinal = (data[0] & 0x40) != 0;
    size_t line_count = data[1] & 3, item_count = data[2] & 3;
    int32_t first = ReadInt32(data + 3), last = ReadInt32(data + 7);
    // Padding inserts as many delimiters as the position asks for: keep that within a fuzzer's memory.
    if (pad) {
        first %= 4096;
        last %= 4096;
    }
    size_t units = (size - 11) / 2;
    if (units < line_count + item_count) return 0;
    const uint8_t* text_bytes = data + 11;
    ZtStringRef line = Units(text_bytes, line_count);
    ZtStringRef item = Units(text_bytes + 2 * line_count, item_count);
    ZtStringRef text = Units(text_bytes + 2 * (line_count + item_count), units - line_count - item_count);

    ZtExecContext context;
    context.SetStringComparisonType(ZtStringOptions(data[1] >> 6));
    if (line_count != 0) context.SetLineDelimiter(line);
    if (item_count != 0) context.SetItemDelimiter(item);
    ZtMarkedText mark{text, 0, UINT32_MAX, 0};
    for (int level = 0; level < 2; level++) {
        if (type == kZtChunkTypeByte) {
            // The first level turns the text into data; the mark before it is then clamped to the bytes.
            uint32_t outer_start = level == 0 ? 0 : mark.start;
            uint32_t outer_finish =
                level == 0 ? UINT32_MAX
                           : std::min<uint32_t>(mark.finish, ZtDataGetLength(ZtDataRef(mark.text)));
            if (ordinal)
                ZtTextMarkByteOrdinal(context, ZtChunkType(11 + uint32_t(first) % 16), mark);
            else
                ZtTextMarkByteRange(context, first, last, mark);
            Check(mark, outer_start, outer_finish, false);
            context.SetStatus(kZtExecStatusNormal);
            first = last % 5;
            last = first + 2;
            continue;
        }
        uint32_t outer_start = mark.start;
        uint32_t outer_finish = std::min<uint32_t>(mark.finish, ZtStringGetLength(ZtStringRef(mark.text)));
        if (ordinal)
            ZtTextMarkChunkOrdinal(context, type, ZtChunkType(11 + uint32_t(first) % 16), pad, whole,
                                   level == 0, mark);
        else
            ZtTextMarkChunkRange(context, type, first, last, pad, whole, level == 0, mark);
        Check(mark, outer_start, outer_finish, pad);
        context.SetStatus(kZtExecStatusNormal);
        first = last % 5;
        last = first + 2;
    }
    if (ZtValueGetTypeCode(mark.text) == kZtValueTypeCodeString) {
        ZtStringRef copy = nullptr;
        if (!ZtTextCopyMarkedString(context, ZtStringRef(mark.text), mark.start, mark.finish, copy))
            std::abort();
        s_sink = ZtStringGetLength(copy);
        ZtValueRelease(copy);
    } else {
        ZtDataRef copy = nullptr;
        if (!ZtTextCopyMarkedData(context, ZtDataRef(mark.text), mark.start, mark.finish, copy)) std::abort();
        s_sink = ZtDataGetLength(copy);
        ZtValueRelease(copy);
    }
    ZtValueRelease(mark.text);
    ZtValueRelease(line);
    ZtValueRelease(item);
    ZtExecErrors.Clear();
    return 0;
}
