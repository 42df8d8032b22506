// Styled text objects: a paragraph ring written and read as an object record.

#include "engine/text/styled_text.h"

#include <new>

#include "engine/objects/control.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"
#include "engine/text/paragraph.h"

namespace {

// Remove gets the ring pointer by reference, and the loop counts on it to move x_ring on and to
// null it with the last paragraph. On return x_ring is null.
void DeleteRing(ZtParagraph*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

} // namespace

ZtStyledText::~ZtStyledText()
{
    DeleteRing(m_paragraphs);
}

bool ZtStyledText::VisitSelf(ZtObjectVisitor* visitor)
{
    return visitor->OnStyledText(this);
}

uint32_t ZtStyledText::Save(ZtSystemFileHandle* handle, bool, bool, uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagStyledText, handle);
    ZtParagraph* paragraph = m_paragraphs;
    // The ring is circular, so the walk ends on coming back to the head. An empty object writes
    // its tag alone.
    while (status == 0 && paragraph != nullptr) {
        status = paragraph->Save(handle, version);
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == m_paragraphs) break;
    }
    return status;
}

uint32_t ZtStyledText::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    ZtParagraph* ring = nullptr;
    while (true) {
        uint8_t tag = 0;
        uint32_t status = ZtIOReadUInt8(&tag, handle);
        // A failed read skips this branch and ends as an error below, so a ring is accepted only
        // once a byte that is no paragraph tag follows it.
        if (status == 0 && tag != kZtObjectTagParagraph && tag != kZtObjectTagParagraphWithAttributes) {
            // The byte belongs to the record after the text.
            if (!handle->Seek(-1, kZtFileSeekFromCurrent)) status = kZtIOStatusError;
            if (status == 0) {
                SetParagraphs(ring);
                return 0;
            }
        }
        ZtParagraph* paragraph = status == 0 ? new (std::nothrow) ZtParagraph : nullptr;
        if (status == 0 && paragraph == nullptr) status = kZtIOStatusError;
        if (status == 0)
            status = paragraph->Load(handle, version, tag == kZtObjectTagParagraphWithAttributes);
        if (status != 0) {
            // The failing paragraph is not in the ring yet and needs its own delete; it is null
            // when the tag read or the allocation failed.
            delete paragraph;
            DeleteRing(ring);
            return status;
        }
        paragraph->AppendTo(ring);
    }
}

void ZtStyledText::SetParagraphs(ZtParagraph* ring)
{
    // Storing the ring already held must not delete it.
    if (ring == m_paragraphs) return;
    DeleteRing(m_paragraphs);
    m_paragraphs = ring;
}

ZtParagraph* ZtStyledText::TakeParagraphs(ZtField*)
{
    // Paragraphs keep no reference to their field: a ring becomes the field's by being stored in
    // it.
    ZtParagraph* ring = m_paragraphs;
    // Cleared so that the destructor does not delete paragraphs the caller now owns.
    m_paragraphs = nullptr;
    return ring;
}
