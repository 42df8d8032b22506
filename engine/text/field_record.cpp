// The field's record in stack files and object streams (tag 10): the object record, margins, indent
// and tab stops, the property sets, then one per-card text record (tag 11) per card and the
// records of the embedded scrollbars; and the field's part of the extended attribute block.

#include <new>

#include "engine/controls/scrollbar.h"
#include "engine/graphics/image/font_table.h"
#include "engine/objects/io/object_stream.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/system/file_handle.h"
#include "engine/text/card_data.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// The flags of the field's part of the extended block.
enum : uint32_t
{
    // The parts of the block's body follow in the order of these bits: one byte for the direction,
    // then a 16-bit count and one byte per alignment. The flags word tells the loader which parts
    // are there.
    kExtendedTextDirection = 0x1,
    kExtendedTabAlignments = 0x2,
};

// Writes a card's record with `paragraphs` in place of the ones it stores (the text on display).
uint32_t SaveCardRecord(ZtCardData& record, ZtParagraph* shown, ZtSystemFileHandle* handle, uint32_t part,
                        uint32_t version)
{
    if (shown == nullptr) return record.Save(handle, kZtCardDataTagField, part, version);
    uint32_t saved_id = record.id;
    uintptr_t saved_data = record.data;
    // While `data` points at paragraphs the record must not carry the raw text mark, or its id
    // would describe the pointer as raw text.
    record.id &= ~kZtCardDataRawText;
    record.data = reinterpret_cast<uintptr_t>(shown);
    uint32_t status = record.Save(handle, kZtCardDataTagField, part, version);
    // The paragraphs are only lent to the record. Both members go back whether or not the write
    // failed, so a stored record keeps its own text and a temporary one goes out of scope without
    // the field's paragraphs in it.
    record.id = saved_id;
    record.data = saved_data;
    return status;
}

} // namespace

namespace {

// Saving an open field leaves the caret at the start of the text, the text laid out as before and
// the scroll where it was; the field sends no messages while it gets there.
class OpenFieldSave
{
public:
    // A closed field leaves `m_field` null, which turns the destructor into a no-op. The scroll is
    // read here because the destructor's ResetCursor sets both scroll positions to zero.
    explicit OpenFieldSave(ZtField* field)
        : m_field(field->GetOpenCount() != 0 ? field : nullptr), m_hscroll(field->GetHScroll()),
          m_vscroll(field->GetVScroll())
    {}
    ~OpenFieldSave()
    {
        if (m_field == nullptr) return;
        // The state the field had before is kept, so a field that was already silent stays silent
        // afterwards.
        bool quiet = (m_field->GetState() & kZtObjectStateNoMessages) != 0;
        m_field->SetState(kZtObjectStateNoMessages, true);
        m_field->ResetCursor();
        m_field->Recompute(false);
        // SetHScroll and SetVScroll take a distance, not a position. With 40 noted and the field
        // now at 10, the call moves it by 30. The scroll comes after Recompute, so that it acts on
        // the new layout.
        m_field->SetHScroll(m_hscroll - m_field->GetHScroll(), false);
        m_field->SetVScroll(m_vscroll - m_field->GetVScroll(), false);
        m_field->ResetScrollbars(true);
        m_field->SetState(kZtObjectStateNoMessages, quiet);
    }
    // A copy would run the destructor's reset a second time.
    OpenFieldSave(const OpenFieldSave&) = delete;
    OpenFieldSave& operator=(const OpenFieldSave&) = delete;

private:
    ZtField* m_field;
    int32_t m_hscroll;
    int32_t m_vscroll;
};

} // namespace

// Returns 0, or the first status that is not 0; what was written up to then stays in the file. The
// order of the writes is the format: Load reads the same sequence back.
uint32_t ZtField::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version)
{
    // Declared before the first write, so that the early returns on errors also put the open field
    // in order.
    OpenFieldSave restore(this);
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagField, handle);
    if (status != 0) return status;
    // The extended block is asked for when a subclass needs it, when a direction is set (-1 means
    // none) or when there are alignments. SaveExtendedProps then decides what goes in: alignments
    // without tab stops give a part with flags 0 and length 0.
    bool extended = subclass_extended || m_text_direction != -1 || m_alignment_count != 0;
    if ((status = ZtControl::Save(handle, without_id, extended, version)) != 0) return status;
    const int16_t margins[] = {m_left_margin, m_right_margin, m_top_margin, m_bottom_margin, m_first_indent};
    for (int16_t margin : margins)
        if ((status = ZtIOWriteInt16(margin, handle)) != 0) return status;
    // The flag, not the count, decides whether a list is written, because Load tests the same
    // flag. A field with the flag and no stops writes a count of 0.
    if ((GetFlags() & kZtFieldFlagHasTabStops) != 0) {
        if ((status = ZtIOWriteUInt16(m_tab_count, handle)) != 0) return status;
        for (uint16_t i = 0; i < m_tab_count; i++)
            if ((status = ZtIOWriteUInt16(m_tabs[i], handle)) != 0) return status;
    }
    if ((status = SavePropertySets(handle, version)) != 0) return status;

    // Runs are stored by the index of their effective font: those that set none take the field's.
    ZtNameRef font = nullptr;
    uint16_t size = 0, style = 0;
    GetFontAttrs(font, size, style);
    // This is state shared with the text records, so it has to be cleared again after the last of
    // them. That is why a failure in the branches below only sets `status` and does not return.
    ZtTextRecordsSetInheritedFont(font, size, style);
    const uint32_t part = g_objectSavePartId;
    const bool shared = (GetFlags() & kZtFieldFlagSharedText) != 0;
    ZtCardData* record = m_card_data;
    // The search is for the record with id 0. Coming round to the head of the ring without a match
    // makes `record` null, and a temporary record with id 0 then carries the text on display, if
    // there is any.
    if (shared) {
        // Only the shared text is written; the text on display is that text.
        while (record != nullptr && record->GetId() != 0) {
            record = static_cast<ZtCardData*>(record->Next());
            if (record == m_card_data) record = nullptr;
        }
        ZtCardData unstored(0);
        if (record != nullptr)
            status = SaveCardRecord(*record, m_paragraphs, handle, 0, version);
        else if (m_paragraphs != nullptr)
            status = SaveCardRecord(unstored, m_paragraphs, handle, 0, version);
    } else if (record == nullptr) {
        // The text on display is the only text.
        ZtCardData unstored(0);
        if (m_paragraphs != nullptr) status = SaveCardRecord(unstored, m_paragraphs, handle, 0, version);
    } else {
        // The first record is the text on display.
        do {
            // The ring's head is written with the paragraphs on display, and the others with the
            // text they store. Load appends records in file order, so the head is the first one
            // again after loading.
            status = SaveCardRecord(*record, record == m_card_data ? m_paragraphs : nullptr, handle, part, version);
            record = static_cast<ZtCardData*>(record->Next());
        } while (status == 0 && record != m_card_data);
    }
    ZtTextRecordsSetInheritedFont(nullptr, 0, 0);
    if (status != 0) return status;

    // The vertical scrollbar goes first because both kinds have the same tag: Load gives the first
    // one it meets to the vertical slot when the field's flags ask for one.
    if (m_vscrollbar != nullptr && (status = m_vscrollbar->Save(handle, without_id, false, version)) != 0)
        return status;
    if (m_hscrollbar != nullptr && (status = m_hscrollbar->Save(handle, without_id, false, version)) != 0)
        return status;
    return 0;
}

// Writes flags and length, then the parts, then the part of ZtObject. The length has to equal the
// bytes written here, since the loader skips by it. A direction and three alignments make 1 + 2 +
// 3 = 6.
uint32_t ZtField::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    uint32_t flags = 0;
    uint32_t length = 0;
    if (m_text_direction != -1) {
        flags |= kExtendedTextDirection;
        length += 1;
    }
    // Alignments go with tab stops: a field without stops writes none.
    const bool with_tabs = m_tab_count != 0;
    const uint16_t alignments = with_tabs ? m_alignment_count : 0;
    // Stops without alignments still write the part, with a count of 0 and a length of 2.
    if (with_tabs) {
        flags |= kExtendedTabAlignments;
        length += 2 + alignments;
    }
    uint32_t status = stream.WriteTag(flags, length);
    if (status == 0 && (flags & kExtendedTextDirection) != 0) status = stream.WriteUInt8(uint8_t(m_text_direction));
    if (status == 0 && (flags & kExtendedTabAlignments) != 0) {
        status = stream.WriteUInt16(alignments);
        for (uint16_t i = 0; status == 0 && i < alignments; i++)
            status = stream.WriteUInt8(uint8_t(m_alignments[i]));
    }
    if (status == 0) status = ZtObject::SaveExtendedProps(stream, without_id, version);
    return status;
}

// `remaining` is the number of bytes left in the block. With none left the field has no part here,
// its members keep their values, and the base class is told the same.
uint32_t ZtField::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    if (remaining == 0) return ZtObject::LoadExtendedProps(stream, version, remaining);
    uint32_t flags = 0, length = 0, tag_size = 0;
    uint32_t status = stream.ReadTag(flags, length, tag_size);
    if (status != 0) return status;
    // The sum is taken in 64 bits, so a length near the 32-bit limit can't wrap round and pass.
    // The test also keeps the subtraction in the last line from going below zero.
    if (uint64_t(length) + tag_size > remaining) return kZtIOStatusError;
    // The length counts from here, after the flags and length themselves.
    stream.Mark();
    if ((flags & kExtendedTextDirection) != 0) {
        uint8_t direction = 0;
        if ((status = stream.ReadUInt8(direction)) != 0) return status;
        m_text_direction = direction;
    }
    if ((flags & kExtendedTabAlignments) != 0) {
        uint16_t count = 0;
        if ((status = stream.ReadUInt16(count)) != 0) return status;
        // The part's own length bounds the count, so that a corrupt count allocates nothing large.
        if (uint32_t(count) + 2 + ((flags & kExtendedTextDirection) != 0 ? 1 : 0) > length) return kZtIOStatusError;
        // A count of 0 leaves the alignments the field already has.
        if (count != 0) {
            int32_t* alignments = nullptr;
            if (!ZtMemoryNewArray(count, alignments)) return kZtIOStatusError;
            // The values go into a new array, and the field's own is replaced only when all of
            // them were read. A failed read frees the new one and leaves the field as it was.
            for (uint16_t i = 0; i < count; i++) {
                int8_t alignment = 0;
                if ((status = stream.ReadInt8(alignment)) != 0) {
                    ZtMemoryDeleteArray(alignments);
                    return status;
                }
                alignments[i] = alignment;
            }
            if (m_alignments != nullptr) ZtMemoryDeleteArray(m_alignments);
            m_alignments = alignments;
            m_alignment_count = count;
        }
    }
    // Moves to the end of the part even if it holds more than was read above: with a length of 9
    // and 6 bytes used, 3 are passed over. The base class's part starts there.
    if ((status = stream.SkipPastMark(length)) != 0) return status;
    return ZtObject::LoadExtendedProps(stream, version, remaining - tag_size - length);
}

uint32_t ZtField::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    // This comes first because the tests below depend on the flags it loads.
    uint32_t status = ZtControl::Load(handle, version);
    if (status != 0) return status;
    int16_t* margins[] = {&m_left_margin, &m_right_margin, &m_top_margin, &m_bottom_margin, &m_first_indent};
    for (int16_t* margin : margins)
        if ((status = ZtIOReadInt16(margin, handle)) != 0) return status;
    if ((GetFlags() & kZtFieldFlagHasTabStops) != 0) {
        uint16_t count = 0;
        if ((status = ZtIOReadUInt16(&count, handle)) != 0) return status;
        // The stops must fit in what is left of the data before memory is taken for them. A count
        // of 1000 needs 2000 bytes.
        if (!ZtIOHasBytesLeft(handle, uint64_t(count) * 2)) return kZtIOStatusError;
        uint16_t* tabs = nullptr;
        if (count != 0 && !ZtMemoryNewArray(count, tabs)) return kZtIOStatusError;
        for (uint16_t i = 0; status == 0 && i < count; i++)
            status = ZtIOReadUInt16(&tabs[i], handle);
        if (status != 0) {
            ZtMemoryDeleteArray(tabs);
            return status;
        }
        StoreTabs(count, tabs);
    }
    uint32_t flags = GetFlags();
    // Records up to this version get a rectangle smaller by 2 on each side: x 10 and width 100
    // become 12 and 96. A side of 4 or less becomes 0, since the unsigned size would otherwise
    // wrap.
    if (version <= 2000) {
        ZtRectangle rect = GetRect();
        rect.x = int16_t(rect.x + 2);
        rect.y = int16_t(rect.y + 2);
        rect.width = uint16_t(rect.width > 4 ? rect.width - 4 : 0);
        rect.height = uint16_t(rect.height > 4 ? rect.height - 4 : 0);
        // The qualified call goes straight to ZtObject's version, past an override in a class
        // between. List fields also get the traversal flag, without which SelectRange does
        // nothing.
        ZtObject::SetRect(rect);
        if ((flags & kZtFieldFlagListBehavior) != 0) ChangeFlags(kZtObjectFlagTraversal, true);
    }
    if ((GetFlags() & kZtFieldFlagVGrid) != 0) ChangeFlags(kZtFieldFlagDontWrap, true);
    if ((status = LoadPropertySets(handle, version)) != 0) return status;

    while (true) {
        // The end of the data after the last record: the field is complete.
        if (!ZtIOHasBytesLeft(handle, 1)) return 0;
        uint8_t tag = 0;
        if ((status = ZtIOReadUInt8(&tag, handle)) != 0) return status;
        if (tag == kZtCardDataTagField) {
            ZtCardData* record = new (std::nothrow) ZtCardData;
            if (record == nullptr) return kZtIOStatusError;
            if ((status = record->Load(handle, this, version)) != 0) {
                delete record;
                return status;
            }
            // The record joins the ring only after it has loaded, so a failed one can be deleted
            // without unlinking it. Records added earlier stay with the field.
            record->AppendTo(m_card_data);
            ParagraphsChanged();
            continue;
        }
        ZtControl** slot = nullptr;
        if (tag == kZtObjectTagScrollbar) {
            // A slot is filled once, and only if the field's flag asks for it. With both flags
            // set, the first scrollbar is the vertical one, the second the horizontal one, and a
            // third belongs to the next record.
            if ((GetFlags() & kZtFieldFlagVScrollbar) != 0 && m_vscrollbar == nullptr)
                slot = &m_vscrollbar;
            else if ((GetFlags() & kZtFieldFlagHScrollbar) != 0 && m_hscrollbar == nullptr)
                slot = &m_hscrollbar;
        }
        if (slot == nullptr) {
            // The tag belongs to the record after the field.
            return ZtFileSeekFromCurrent(handle, -1);
        }
        ZtScrollbar* scrollbar = new (std::nothrow) ZtScrollbar;
        if (scrollbar == nullptr) return kZtIOStatusError;
        scrollbar->SetOwner(this);
        // The scrollbar isn't in its slot yet, so deleting it on failure leaves no pointer behind.
        if ((status = scrollbar->Load(handle, version)) != 0) {
            delete scrollbar;
            return status;
        }
        ZtScrollbarAdopt(scrollbar, this);
        // The field sends the scrolling messages; its scrollbars send none of their own.
        scrollbar->AllowMessages(false);
        *slot = scrollbar;
        // One of the two exists here, as the slot was just filled. The vertical bar's width wins
        // over the horizontal bar's height when both are there.
        m_scrollbar_width = m_vscrollbar != nullptr ? m_vscrollbar->GetRect().width : m_hscrollbar->GetRect().height;
    }
}

// Passes the font, size and style of each run to the visitor, first for the text on display and
// then for the records. Returns false as soon as the visitor does.
bool ZtField::VisitTextFonts(ZtFontTableVisitor& visitor)
{
    auto visit_ring = [&visitor](ZtParagraph* ring) {
        for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
            ZtBlock* first = paragraph->GetBlocks();
            for (ZtBlock* block = first; block != nullptr;) {
                // Zero means that the run sets no size or style of its own, and the visitor gets a
                // null pointer for it.
                uint16_t size = block->GetTextSize(), style = block->GetTextStyle();
                if (!visitor.VisitBlock(block->GetFont(), size != 0 ? &size : nullptr, style != 0 ? &style : nullptr))
                    return false;
                block = static_cast<ZtBlock*>(block->Next());
                if (block == first) break;
            }
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
            if (paragraph == ring) break;
        }
        return true;
    };
    if (!visit_ring(m_paragraphs)) return false;
    ZtCardData* record = m_card_data;
    while (record != nullptr) {
        // Raw text has no runs; the record keeps it raw until its text is used.
        if ((record->id & kZtCardDataRawText) == 0 && record->data > 1 &&
            !visit_ring(reinterpret_cast<ZtParagraph*>(record->data)))
            return false;
        record = static_cast<ZtCardData*>(record->Next());
        if (record == m_card_data) break;
    }
    return true;
}

// Gives the first record with `from_id` the new id and stops there. Without such a record nothing
// changes.
void ZtField::RenameCardData(uint32_t from_id, uint32_t to_id)
{
    ZtCardData* record = m_card_data;
    while (record != nullptr) {
        if (record->GetId() == from_id) {
            record->SetId(to_id);
            return;
        }
        record = static_cast<ZtCardData*>(record->Next());
        if (record == m_card_data) return;
    }
}
