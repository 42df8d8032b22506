// Field text leaving and entering the field as styled text: copies of the selection or a range as
// rings of paragraphs, carried on the clipboard and the drag board as an object stream holding a
// styled text object, and pasted back; and the sort of a field's lines or paragraphs, which moves
// whole styled paragraphs.

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/exec/sort.h"
#include "engine/objects/card.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/styled_text.h"

namespace {

// The field's text changed through an edit of the user's.
constexpr uint32_t kFieldStateTextChanged = 0x20000;

enum : uint32_t
{
    kChunkTypeField = 59,
    kChunkTypeLine = 60,
    kChunkTypeParagraph = 61,
};

void DeleteRing(ZtParagraph*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

ZtParagraph* NextInRing(ZtParagraph* paragraph, ZtParagraph* ring)
{
    ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
    return next == ring ? nullptr : next;
}

// The length a ring's text takes in a field: a break after every paragraph but the last.
uint32_t RingTextLength(ZtParagraph* ring)
{
    uint32_t length = 0;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr; paragraph = NextInRing(paragraph, ring))
        length += ZtStringGetLength(paragraph->GetText()) + (paragraph->Next() != ring ? 1 : 0);
    return length;
}

void DropPendingError()
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// A copy of [start, finish) of the paragraph with its runs and attributes, in no ring.
ZtParagraph* CopyParagraphRange(ZtParagraph& paragraph, uint32_t start, uint32_t finish)
{
    ZtParagraph* copy = paragraph.Clone();
    if (copy == nullptr) return nullptr;
    const uint32_t length = ZtStringGetLength(copy->GetText());
    if ((finish < length && !copy->DeleteText(finish, length)) ||
        (start > 0 && !copy->DeleteText(0, start))) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// The ring as the styled-text data of the clipboard and drag board: an object stream holding one
// styled text object, whose owner is the field.
bool SerializeParagraphs(ZtField& field, ZtParagraph* ring, ZtDataRef& r_data)
{
    ZtStyledText text;
    text.SetOwner(&field);
    text.SetParagraphs(ring);
    return ZtObjectStreamSerializeObject(&text, 0, r_data);
}

} // namespace

ZtParagraph* ZtField::CopyRangeParagraphs(uint32_t start, uint32_t finish)
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (ring == nullptr) return nullptr;
    int64_t from = start, to = std::max(start, finish);
    uint32_t number = 0;
    ZtParagraph* copies = nullptr;
    for (ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(ring, from, to, number); paragraph != nullptr;
         paragraph = NextInRing(paragraph, ring)) {
        const int64_t length = ZtStringGetLength(paragraph->GetText());
        ZtParagraph* copy = CopyParagraphRange(*paragraph, uint32_t(from), uint32_t(std::min(to, length)));
        if (copy == nullptr) {
            DeleteRing(copies);
            return nullptr;
        }
        copy->AppendTo(copies);
        to -= length + 1;
        from = 0;
        if (to < 0) break;
    }
    return copies;
}

ZtParagraph* ZtField::CopySelectedParagraphs()
{
    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) {
        ZtParagraph* ring = GetParagraphsForCard(0);
        ZtParagraph* copies = nullptr;
        for (ZtParagraph* paragraph = ring; paragraph != nullptr; paragraph = NextInRing(paragraph, ring)) {
            if (!paragraph->GetHilite()) continue;
            ZtParagraph* copy = paragraph->Clone();
            if (copy == nullptr) {
                DeleteRing(copies);
                return nullptr;
            }
            copy->AppendTo(copies);
        }
        return copies;
    }
    uint32_t start = 0, end = 0;
    if (!GetSelectionRange(start, end) || start == end) return nullptr;
    return CopyRangeParagraphs(start, end);
}

bool ZtField::SerializeSelection(ZtDataRef& r_data)
{
    r_data = nullptr;
    ZtParagraph* ring = CopySelectedParagraphs();
    return ring != nullptr && SerializeParagraphs(*this, ring, r_data);
}

void ZtField::CopySelection()
{
    ZtDataRef data = nullptr;
    if (!SerializeSelection(data)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    if (g_clipboard != nullptr) {
        g_clipboard->Clear();
        g_clipboard->AddStyledText(data);
    }
    ZtValueRelease(data);
}

void ZtField::CutSelection()
{
    ZtRedrawLockScreen();
    CopySelection();
    const bool deleted = DeleteSelection(true);
    if (deleted) {
        Recompute(false);
        LayerRedrawAll();
        SetState(kFieldStateTextChanged, true);
    }
    ZtRedrawUnlockScreen();
    if (deleted) Message(ZtNAME("textChanged"), nullptr);
}

namespace {

// Whether the open field shows the card with `card_id`.
bool ShowsCard(ZtField& field, uint32_t card_id)
{
    if (field.GetOpenCount() == 0) return false;
    ZtStack* stack = field.GetStack();
    return stack != nullptr && stack->GetCard() != nullptr && stack->GetCard()->GetId() == card_id;
}

} // namespace

void ZtField::CopyRange(uint32_t card_id, uint32_t start, uint32_t finish)
{
    if (!ShowsCard(*this, card_id)) return;
    SelectRange(start, finish);
    CopySelection();
}

void ZtField::CutRange(uint32_t card_id, uint32_t start, uint32_t finish)
{
    if (!ShowsCard(*this, card_id)) return;
    SelectRange(start, finish);
    CutSelection();
}

void ZtField::PasteParagraphs(ZtParagraph* paragraphs)
{
    ZtStack* stack = GetStack();
    uint32_t start = 0, end = 0;
    if (paragraphs == nullptr || (GetFlags() & kZtFieldFlagLockText) != 0 || GetOpenCount() == 0 ||
        (stack != nullptr && (stack->GetFlags() & kZtStackFlagCantModify) != 0) ||
        !GetSelectionRange(start, end)) {
        DeleteRing(paragraphs);
        return;
    }
    uint32_t length = RingTextLength(paragraphs);
    // The paste leaves a typing record: undoing it takes the pasted text out and puts back what it
    // replaced.
    if (!EditWithUndo(start, end, nullptr, paragraphs, false)) {
        DropPendingError();
        return;
    }
    if (g_undoList != nullptr && g_undoList->GetObject() == this) {
        auto* record = static_cast<ZtFieldUndoRecord*>(g_undoList->GetRecord());
        record->base.kind = kZtFieldUndoTyping;
        record->length = int32_t(length);
    }
    Recompute(false);
    LayerRedrawAll();
    StoreSelection(start + length, start + length);
    m_first_hilited = m_last_hilited = nullptr;
    SelectRange(start + length, start + length);
    PlaceCaret(true, true);
    SetState(kFieldStateTextChanged, true);
}

void ZtField::DropParagraphs(ZtParagraph* ring, uint32_t drop_index)
{
    ZtStack* stack = GetStack();
    uint32_t start = 0, end = 0;
    if (ring == nullptr || (GetFlags() & kZtFieldFlagLockText) != 0 || GetOpenCount() == 0 ||
        (stack != nullptr && (stack->GetFlags() & kZtStackFlagCantModify) != 0) ||
        !GetSelectionRange(start, end) || start == end) {
        DeleteRing(ring);
        return;
    }
    // The drop index counts the text as it stands once the moved text has left it.
    if (drop_index > start) drop_index = drop_index >= end ? drop_index - (end - start) : start;
    const uint32_t length = RingTextLength(ring);
    if (g_undoList != nullptr) g_undoList->FreeAll();
    if (!DeleteSelection(false)) {
        DeleteRing(ring);
        DropPendingError();
        return;
    }
    // The deletion's record, which holds the moved text, becomes the move's: undoing it takes the
    // text from the drop place back to where it came from.
    ZtFieldUndoRecord* record = g_undoList != nullptr && g_undoList->GetObject() == this
                                    ? static_cast<ZtFieldUndoRecord*>(g_undoList->GetRecord())
                                    : nullptr;
    SelectRange(drop_index, drop_index);
    if (!SetParagraphsRange(ring, 0, drop_index, drop_index, false)) {
        // The text could not go in at the drop place: the record stays the deletion's, so that
        // undo brings the text back where it was.
        DropPendingError();
        return;
    }
    if (record != nullptr) {
        record->base.kind = kZtFieldUndoMove;
        record->other = int32_t(start);
        record->start = int32_t(drop_index);
        record->length = int32_t(length);
    }
    m_first_hilited = m_last_hilited = nullptr;
    SelectRange(drop_index + length, drop_index + length);
    PlaceCaret(true, true);
    SetState(kFieldStateTextChanged, true);
}

void ZtField::DeleteRangeWithUndo(uint32_t start, uint32_t end)
{
    if (end <= start) return;
    // Text moved out to another place leaves its source, which can take it back on undo. Without a
    // copy of it (memory ran out) the text still goes, or the move would leave it in both places.
    ZtParagraph* removed = CopyRangeParagraphs(start, end);
    if (removed != nullptr) {
        ZtFieldUndoRecord* record = NewUndoRecord(kZtFieldUndoDeletion, start);
        if (record == nullptr) {
            DeleteRing(removed);
        } else {
            record->paragraphs = removed;
            if (g_undoList != nullptr) {
                g_undoList->SaveState(this, record);
            } else {
                FreeUndo(record);
                ZtMemoryDelete(record);
            }
        }
    }
    if (!ReplaceRange(0, start, end, kZtEmptyString)) return;
    Recompute(false);
    LayerRedrawAll();
    SetState(kFieldStateTextChanged, true);
}

bool ZtField::Sort(ZtExecContext& context, uint32_t card_id, uint32_t chunk_type, uint32_t direction,
                   uint32_t sort_type, ZtExpression* key)
{
    const uint32_t card = (GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : card_id;
    if (chunk_type != kChunkTypeField && chunk_type != kChunkTypeLine && chunk_type != kChunkTypeParagraph) {
        // Other chunks sort the plain text, which loses the styles.
        ZtStringRef text = nullptr, sorted = nullptr;
        if (!ExportText(context, card, 0, 0x7fffffff, text)) return false;
        ZtInterfaceExecSortContainer(context, text, chunk_type, direction == kZtSortAscending, sort_type, key,
                                     sorted);
        ZtValueRelease(text);
        const bool ok = context.GetStatus() == kZtExecStatusNormal && sorted != nullptr &&
                        SetText(nullptr, sorted, false);
        ZtValueRelease(sorted);
        if (ok && GetOpenCount() != 0) {
            ResetCursor();
            Recompute(true);
            LayerRedrawAll();
        }
        return ok;
    }

    ZtParagraph* ring = GetParagraphsForCard(card);
    if (ring == nullptr) return true;
    std::vector<ZtParagraph*> paragraphs;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr; paragraph = NextInRing(paragraph, ring))
        paragraphs.push_back(paragraph);
    // An empty last paragraph (the text ends with a line feed) stays at the end.
    size_t count = paragraphs.size();
    if (count > 0 && ZtStringGetLength(paragraphs.back()->GetText()) == 0) count--;
    std::vector<ZtSortKeyedItem> items(count);
    uint32_t added = 0;
    bool ok = true;
    for (size_t i = 0; ok && i < count; i++) {
        ZtStringRef text = nullptr;
        ok = ZtStringCopy(paragraphs[i]->GetText(), text) &&
             ZtSortAddKeyedItem(context, items.data(), added, sort_type, text, key);
        ZtValueRelease(text);
        if (ok) items[added - 1].item = reinterpret_cast<void*>(i);
    }
    ok = ok && ZtSortKeyedItems(items.data(), added, direction, sort_type, context.GetStringComparisonType());
    if (ok) {
        // Each place of the ring takes the content of the paragraph sorted there; the paragraphs
        // trade their whole content, so styles, lists and metadata go with their text.
        std::vector<size_t> at(count), holds(count);
        for (size_t i = 0; i < count; i++)
            at[i] = holds[i] = i;
        for (size_t i = 0; i < count; i++) {
            const size_t wanted = reinterpret_cast<size_t>(items[i].item);
            const size_t from = at[wanted];
            if (from == i) continue;
            paragraphs[i]->SwapContent(*paragraphs[from]);
            const size_t displaced = holds[i];
            holds[from] = displaced;
            at[displaced] = from;
            holds[i] = wanted;
            at[wanted] = i;
            paragraphs[i]->MarkForLayout();
            paragraphs[from]->MarkForLayout();
        }
        ParagraphsChanged();
        if (GetOpenCount() != 0) {
            ResetCursor();
            Recompute(true);
            LayerRedrawAll();
        }
    }
    ZtSortFreeKeyedItems(items.data(), added);
    return ok;
}
