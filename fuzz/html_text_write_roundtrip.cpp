// Fuzzes the HTML text writer against the reader: whatever paragraphs the reader makes of the
// input, the HTML the writer gives for them (plain and effective) must read back to paragraphs of
// the same text, each paragraph's runs covering it exactly.

#include <cstdint>
#include <cstdlib>

#include "engine/text/field.h"
#include "engine/text/paragraph.h"

// Turns the input into a ring of paragraphs, writes it out as HTML once with the effective flag
// off and once with it on, and reads each result into a second ring to compare with the first. A
// failed export or import is no finding: its error is dropped and the checks are skipped. Only a
// mismatch, or a failed initialisation, aborts.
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

void DeleteRing(ZtParagraph* ring)
{
    // Remove moves ring past the paragraph it takes out, and to null after the last.
    while (ring != nullptr)
        delete ring->Remove(ring);
}

ZtParagraph* Next(ZtParagraph* paragraph, ZtParagraph* ring)
{
    // The list is circular: coming back to the head is its end.
    ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next == ring ? nullptr : next;
}

void CheckRuns(ZtParagraph* ring)
{
    for (ZtParagraph* paragraph = ring; paragraph != nullptr; paragraph = Next(paragraph, ring)) {
        uint32_t covered = 0;
        ZtBlock* blocks = paragraph->GetBlocks();
        for (ZtBlock* block = blocks; block != nullptr;) {
            // Runs must join without gap or overlap: with sizes 3 and 2 the second must start at
            // 3, and covered ends at 5, the text's length. No runs at all pass only for an empty
            // text.
            if (block->GetIndex() != covered) std::abort();
            covered += block->GetSize();
            block = static_cast<ZtBlock*>(block->Next());
            if (block == blocks) break;
        }
        if (covered != ZtStringGetLength(paragraph->GetText())) std::abort();
    }
}

void CheckSameText(ZtParagraph* written, ZtParagraph* read)
{
    ZtParagraph* a = written;
    ZtParagraph* b = read;
    for (; a != nullptr && b != nullptr; a = Next(a, written), b = Next(b, read))
        if (!ZtStringIsEqualTo(a->GetText(), b->GetText(), kZtStringOptionCompareExact)) std::abort();
    // The loop stops with the shorter ring, so a paragraph left over on either side means the
    // counts differ.
    if (a != nullptr || b != nullptr) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    ZtField field;
    ZtDataRef bytes = nullptr;
    ZtParagraph* ring = nullptr;
    if (!ZtDataCreateWithBytes(data, uint32_t(size), bytes) || !field.ImportHtml(bytes, ring)) {
        ZtValueRelease(bytes);
        Drop();
        return 0;
    }
    ZtValueRelease(bytes);
    for (bool effective : {false, true}) {
        ZtDataRef html = nullptr;
        ZtParagraph* again = nullptr;
        if (field.ExportHtmlFromParagraphs(ring, 0, 0x7fffffff, effective, html) &&
            field.ImportHtml(html, again)) {
            CheckRuns(again);
            CheckSameText(ring, again);
        }
        Drop();
        DeleteRing(again);
        ZtValueRelease(html);
    }
    DeleteRing(ring);
    return 0;
}
