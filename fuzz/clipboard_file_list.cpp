// Fuzzes the reading of file-list blocks another program put on the clipboard: the input as a
// DROPFILES block. What decodes is encoded again and must decode to the same text.

#include <cstdint>
#include <cstdlib>

#include "engine/platform/windows/clipboard_raw.h"

static volatile uint32_t s_sink;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    static ZtRawClipboard* s_clipboard = ZtRawClipboardCreateLocal();
    ZtDataRef block = nullptr;
    if (!ZtDataCreateWithBytes(data, uint32_t(size), block)) return 0;
    ZtStringRef text = nullptr;
    if (s_clipboard->DecodeFileList(block, text)) {
        ZtDataRef again = nullptr;
        ZtStringRef back = nullptr;
        // A list of non-empty names survives the round trip; an empty name ends a list.
        if (s_clipboard->EncodeFileList(text, again) && s_clipboard->DecodeFileList(again, back)) {
            s_sink = ZtStringGetLength(back);
            const uint32_t length = ZtStringGetLength(text);
            bool empty_name = length != 0 && (ZtStringGetCharAtIndex(text, 0) == '\n' ||
                                              ZtStringGetCharAtIndex(text, length - 1) == '\n');
            for (uint32_t i = 1; i < length; i++)
                empty_name = empty_name || (ZtStringGetCharAtIndex(text, i) == '\n' &&
                                            ZtStringGetCharAtIndex(text, i - 1) == '\n');
            if (!empty_name && !ZtStringIsEqualTo(text, back, kZtStringOptionCompareExact)) std::abort();
        }
        if (again != nullptr) ZtValueRelease(again);
        if (back != nullptr) ZtValueRelease(back);
        ZtValueRelease(text);
    }
    ZtValueRelease(block);
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return 0;
}
