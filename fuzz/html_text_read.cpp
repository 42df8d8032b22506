// Fuzzes the HTML text reader: the input is read as data (native bytes, or UTF-8 after a "meta"
// tag) and as a UTF-8 string. The ring it gives must never be empty, each paragraph's runs must
// cover its text exactly, and the text must go into a field's range and export again.

#include <cstdint>
#include <cstdlib>

#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!ZtValueInitialize()) std::abort();
    return 0;
}

namespace {

void Drop()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

void CheckRuns(ZtParagraph* ring)
{
    if (ring == nullptr) std::abort();
    for (ZtParagraph* paragraph = ring;;) {
        uint32_t next_index = 0;
        ZtBlock* blocks = paragraph->GetBlocks();
        for (ZtBlock* block = blocks; block != nullptr;) {
            if (block->GetIndex() != next_index || block->GetParagraph() != paragraph) std::abort();
            next_index += block->GetSize();
            block = static_cast<ZtBlock*>(block->Next());
            if (block == blocks) break;
        }
        if (next_index != ZtStringGetLength(paragraph->GetText())) std::abort();
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
}

void Read(ZtField& field, ZtValueRef html)
{
    ZtParagraph* ring = nullptr;
    if (!field.ImportHtml(html, ring)) {
        if (ring != nullptr) std::abort();
        Drop();
        return;
    }
    CheckRuns(ring);
    if (!field.SetParagraphsRange(ring, 0, 1, 3, false)) Drop();
    CheckRuns(field.GetParagraphsForCard(0));
    ZtExecContext context;
    ZtArrayRef exported = nullptr;
    if (field.ExportStyledText(context, 0, 0, 0x7fffffff, false, true, exported))
        ZtValueRelease(exported);
    else
        Drop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    ZtField field;
    ZtStringRef start = nullptr;
    if (!ZtStringCreateWithCString("abcd\nef", start) || !field.SetText(nullptr, start, false)) {
        ZtValueRelease(start);
        Drop();
        return 0;
    }
    ZtValueRelease(start);
    ZtDataRef bytes = nullptr;
    if (ZtDataCreateWithBytes(data, uint32_t(size), bytes)) {
        Read(field, bytes);
        ZtValueRelease(bytes);
    }
    ZtStringRef text = nullptr;
    if (ZtStringCreateWithBytes(data, uint32_t(size), kZtStringEncodingUTF8, false, text)) {
        Read(field, text);
        ZtValueRelease(text);
    }
    Drop();
    return 0;
}
