// Fuzzes the RTF text reader: the input is read as RTF through a sink that checks its records and
// through the field's import. The ring must never be empty, each paragraph's runs must cover its
// text exactly, and the text must go into a field's range.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/rtf_text_reader.h"

// Each input takes two routes. ZtRtfRead streams it to CheckRecord, which tests one record at a
// time, and ZtField::ImportRtf builds a paragraph ring that CheckRuns walks. An imported ring is
// then put into a field with known text, and the field's own ring is walked again. Drop clears
// pending errors between inputs.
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

bool CheckRecord(void*, const ZtRtfParagraph* paragraph, const ZtRtfRun* run)
{
    // The two null tests are equal when both pointers are set or both are null, so each call must
    // carry exactly one record.
    if ((paragraph == nullptr) == (run == nullptr)) std::abort();
    if (paragraph != nullptr && (paragraph->alignment > 2 || paragraph->list_style > 9 || paragraph->list_depth < 1 ||
                                 paragraph->list_depth > 10))
        std::abort();
    if (run != nullptr && (run->length == 0 || run->text == nullptr)) std::abort();
    // Walks the name up to its terminator, so the whole of it must be readable during the
    // callback.
    if (run != nullptr && run->font_name != nullptr) (void)std::strlen(run->font_name);
    return true;
}

void CheckRuns(ZtParagraph* ring)
{
    if (ring == nullptr) std::abort();
    for (ZtParagraph* paragraph = ring;;) {
        uint32_t next_index = 0;
        ZtBlock* blocks = paragraph->GetBlocks();
        for (ZtBlock* block = blocks; block != nullptr;) {
            // Each block must start where the one before ended: sizes 3 and 4 need indexes 0 and
            // 3, and a text of 7 units.
            if (block->GetIndex() != next_index || block->GetParagraph() != paragraph) std::abort();
            next_index += block->GetSize();
            block = static_cast<ZtBlock*>(block->Next());
            // The list is circular, so the test comes after the step; made before it, the walk
            // would stop at the first block.
            if (block == blocks) break;
        }
        // Without blocks the sum stays 0, which only an empty text matches.
        if (next_index != ZtStringGetLength(paragraph->GetText())) std::abort();
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    ZtRtfRead(data, size, CheckRecord, nullptr);
    ZtStringRef text = nullptr;
    if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(data), uint32_t(size), text)) {
        Drop();
        return 0;
    }
    ZtField field;
    ZtParagraph* ring = nullptr;
    ZtStringRef start = nullptr;
    if (field.ImportRtf(text, ring)) {
        CheckRuns(ring);
        // The newline is at offset 4, so 2 to 6 begins in the first line and ends in the second.
        if (ZtStringCreateWithCString("abcd\nef", start) && field.SetText(nullptr, start, false) &&
            field.SetParagraphsRange(ring, 0, 2, 6, false))
            CheckRuns(field.GetParagraphsForCard(0));
        else
            Drop();
    }
    ZtValueRelease(start);
    ZtValueRelease(text);
    // Also covers a failed import and errors left by ZtRtfRead, whose result is not looked at.
    Drop();
    return 0;
}
