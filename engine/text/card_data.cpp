// Per-card data records of fields and buttons, and the conversion of legacy raw card text.

#include "engine/text/card_data.h"

#include <cstring>
#include <new>

#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/object.h"
#include "engine/system/file_handle.h"
#include "engine/text/paragraph.h"

namespace {

// Reads, writes, copies and converts the one data word of a record, whose meaning depends on the
// id and on the value. With the top bit of the id set, the word points to owned C text; otherwise
// 0 and 1 are plain values and anything larger points to an owned paragraph ring. Load leaves raw
// text as it finds it, and GetParagraphs turns it into a ring on first use. Copying, saving and
// deleting branch on these same states, so the flag and the word must change together.
constexpr uint8_t kTagParagraph = 12;
constexpr uint8_t kTagParagraphWithAttributes = 26;
constexpr uint32_t kButtonType = 49;

void DeleteRing(ZtParagraph*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

} // namespace

ZtCardData::ZtCardData(const ZtCardData& source) : ZtDLList(), id(source.id), data(source.data)
{
    if ((source.id & kZtCardDataRawText) != 0) {
        // The initializer copied the source's pointer. It is cleared before allocating, so that a
        // failure can't leave two records freeing one block.
        data = 0;
        const char* text = reinterpret_cast<const char*>(source.data);
        size_t length = text != nullptr ? std::strlen(text) : 0;
        void* copy = nullptr;
        if (text != nullptr && ZtMemoryAllocate(length + 1, copy)) {
            std::memcpy(copy, text, length + 1);
            data = reinterpret_cast<uintptr_t>(copy);
        }
        // Without text the flag must go too, or the record would claim raw text that it lacks.
        if (data == 0) id &= ~kZtCardDataRawText;
    } else if (source.HoldsParagraphs()) {
        data = 0;
        ZtParagraph* ring = nullptr;
        ZtParagraph* first = reinterpret_cast<ZtParagraph*>(source.data);
        ZtParagraph* paragraph = first;
        // The ring is circular, so the walk ends on coming back to its first paragraph, not on
        // null.
        do {
            ZtParagraph* copy = paragraph->Clone();
            if (copy == nullptr) {
                // A partial copy is dropped whole: ring becomes null and data ends up 0.
                DeleteRing(ring);
                break;
            }
            copy->AppendTo(ring);
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        } while (paragraph != first);
        data = reinterpret_cast<uintptr_t>(ring);
    }
}

ZtCardData::~ZtCardData()
{
    DeleteData();
}

void ZtCardData::DeleteData()
{
    // The flag is tested first because the word alone can't tell text from a ring. A hilite of 0
    // or 1 owns nothing and is just cleared.
    if ((id & kZtCardDataRawText) != 0) {
        if (data != 0) ZtMemoryDeallocate(reinterpret_cast<void*>(data));
    } else if (HoldsParagraphs()) {
        ZtParagraph* ring = reinterpret_cast<ZtParagraph*>(data);
        DeleteRing(ring);
    }
    data = 0;
    id &= ~kZtCardDataRawText;
}

void ZtCardData::SetParagraphs(ZtParagraph* ring)
{
    // Besides freeing the text, this clears the flag; otherwise the new ring would later be read
    // as characters.
    if ((id & kZtCardDataRawText) != 0) DeleteData();
    data = reinterpret_cast<uintptr_t>(ring);
}

ZtParagraph* ZtCardData::GetParagraphs()
{
    if ((id & kZtCardDataRawText) != 0) {
        // Old files keep a card's text as lines of native characters; each line becomes a paragraph.
        // Empty lines are kept as empty paragraphs, so that the text reads back as it was written.
        const char* text = reinterpret_cast<const char*>(data);
        ZtParagraph* ring = nullptr;
        const char* line = text != nullptr ? text : "";
        // The text "a\n\nb" gives the paragraphs "a", "" and "b", and "a\n" gives "a" and "".
        // Empty text still gives one paragraph, since the end is tested only after appending.
        while (true) {
            const char* end = std::strchr(line, '\n');
            size_t length = end != nullptr ? size_t(end - line) : std::strlen(line);
            ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
            ZtStringRef string = nullptr;
            bool made = paragraph != nullptr &&
                        ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(line), uint32_t(length), string);
            if (made) made = paragraph->SetText(string) && paragraph->ResetBlocks();
            if (string != nullptr) ZtValueRelease(string);
            if (!made) {
                // This paragraph is not in the ring yet, so it is deleted separately. The raw text
                // stays in the record, and a later call can try again.
                delete paragraph;
                DeleteRing(ring);
                return nullptr;
            }
            paragraph->AppendTo(ring);
            if (end == nullptr) break;
            line = end + 1;
        }
        // The text is freed only now because line points into it until the last paragraph is made.
        DeleteData();
        data = reinterpret_cast<uintptr_t>(ring);
    }
    if (data <= 1) {
        ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
        if (paragraph == nullptr) return nullptr;
        if (!paragraph->ResetBlocks()) {
            delete paragraph;
            return nullptr;
        }
        ZtParagraph* ring = nullptr;
        paragraph->AppendTo(ring);
        data = reinterpret_cast<uintptr_t>(ring);
    }
    return reinterpret_cast<ZtParagraph*>(data);
}

uint32_t ZtCardData::Save(ZtSystemFileHandle* handle, uint8_t tag, uint32_t filter_id, uint32_t version)
{
    // A skipped record returns 0, just as a written one does.
    if (filter_id != 0 && filter_id != GetId()) return 0;
    uint32_t status = ZtIOWriteUInt8(tag, handle);
    if (status == 0) status = ZtIOWriteUInt32(filter_id != 0 ? 0 : id, handle);
    if (status != 0) return status;
    if (tag == kZtCardDataTagButton) return ZtIOWriteUInt8(GetHilite() ? 1 : 0, handle);
    if ((id & kZtCardDataRawText) != 0) return ZtIOWriteCString(reinterpret_cast<const char*>(data), handle, 1);
    if (!HoldsParagraphs()) return 0;
    ZtParagraph* first = reinterpret_cast<ZtParagraph*>(data);
    ZtParagraph* paragraph = first;
    // No paragraph count is written; Load finds the end of the ring from the tag bytes.
    do {
        status = paragraph->Save(handle, version);
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
    } while (status == 0 && paragraph != first);
    return status;
}

uint32_t ZtCardData::Load(ZtSystemFileHandle* handle, ZtObject* owner, uint32_t version)
{
    DeleteData();
    uint32_t card_id = 0;
    uint32_t status = ZtIOReadUInt32(&card_id, handle);
    if (status != 0) return status;
    // Load goes by the owner's type, while Save goes by the tag, so the two must agree. A null
    // owner is read as a field.
    const bool button = owner != nullptr && owner->GetType() == kButtonType;
    uint8_t hilite = 0;
    if (button && (status = ZtIOReadUInt8(&hilite, handle)) != 0) return status;
    if ((card_id & kZtCardDataRawText) != 0) {
        char* text = nullptr;
        if ((status = ZtIOReadCString(text, handle, 1)) != 0) return status;
        if (button) {
            // A button keeps no text: the raw text is read past and dropped.
            ZtMemoryDeallocate(text);
            card_id &= ~kZtCardDataRawText;
        } else if (text == nullptr) {
            card_id &= ~kZtCardDataRawText;
        } else {
            data = reinterpret_cast<uintptr_t>(text);
        }
        id = card_id;
        if (button) SetHilite(hilite);
        return 0;
    }
    id = card_id;
    if (button) {
        SetHilite(hilite);
        return 0;
    }
    ZtParagraph* ring = nullptr;
    while (ZtIOHasBytesLeft(handle, 1)) {
        uint8_t tag = 0;
        if ((status = ZtIOReadUInt8(&tag, handle)) != 0) break;
        if (tag != kTagParagraph && tag != kTagParagraphWithAttributes) {
            // The byte belongs to the record after the text.
            status = ZtFileSeekFromCurrent(handle, -1);
            break;
        }
        ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
        if (paragraph == nullptr) {
            status = kZtIOStatusError;
            break;
        }
        if ((status = paragraph->Load(handle, version, tag == kTagParagraphWithAttributes)) != 0) {
            delete paragraph;
            break;
        }
        paragraph->AppendTo(ring);
    }
    // The ring is stored even after a failure, so the record owns the paragraphs already read and
    // its destructor frees them.
    data = reinterpret_cast<uintptr_t>(ring);
    return status;
}
