// The field's text while the text engine has no paragraphs of its own: one plain string, and the
// least answers of the text engine's operations for a field without laid-out text.

#include "engine/text/field.h"

#include <algorithm>
#include <utility>
#include <initializer_list>
#include <new>

#include "engine/controls/scrollbar.h"
#include "engine/core/globals.h"
#include "engine/exec/exec_failure.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/text/card_data.h"
#include "engine/text/paragraph.h"

#ifndef ZT_NEVER
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)
#endif

ZtField* g_clickField = nullptr;
ZtField* g_foundField = nullptr;
ZtField* g_activeField = nullptr;

ZtField::ZtField(const ZtField& source) : ZtControl(source)
{
    if (source.m_paragraphs != nullptr) {
        ZtParagraph* paragraph = source.m_paragraphs;
        do {
            ZtParagraph* copy = paragraph->Clone();
            if (copy == nullptr) break;
            copy->AppendTo(m_paragraphs);
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        } while (paragraph != source.m_paragraphs);
    }
    if (source.m_card_data != nullptr) {
        ZtCardData* record = source.m_card_data;
        do {
            ZtCardData* copy = new (std::nothrow) ZtCardData(*record);
            if (copy != nullptr) copy->AppendTo(m_card_data);
            record = static_cast<ZtCardData*>(record->Next());
        } while (record != source.m_card_data);
    }
    m_text_stale = true;
    if (source.m_label != nullptr) m_label = ZtRetain(source.m_label);
    m_hscroll = source.m_hscroll;
    m_vscroll = source.m_vscroll;
    m_cursor_movement = source.m_cursor_movement;
    m_text_direction = source.m_text_direction;
    m_text_width = source.m_text_width;
    m_text_height = source.m_text_height;
    m_fixed_line_height = source.m_fixed_line_height;
    m_scrollbar_width = source.m_scrollbar_width;
    m_first_indent = source.m_first_indent;
    if (source.m_tab_count != 0 && ZtMemoryNewArray(source.m_tab_count, m_tabs)) {
        std::copy(source.m_tabs, source.m_tabs + source.m_tab_count, m_tabs);
        m_tab_count = source.m_tab_count;
    }
    if (source.m_alignment_count != 0 && ZtMemoryNewArray(source.m_alignment_count, m_alignments)) {
        std::copy(source.m_alignments, source.m_alignments + source.m_alignment_count, m_alignments);
        m_alignment_count = source.m_alignment_count;
    }
    if ((GetFlags() & kZtFieldFlagHScrollbar) != 0) CreateScrollbar(false);
    if ((GetFlags() & kZtFieldFlagVScrollbar) != 0) CreateScrollbar(true);
    SyncScrollbarFlags();
}

ZtControl* ZtField::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtField* copy = new (std::nothrow) ZtField(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

ZtField::~ZtField()
{
    for (ZtField** slot : {&g_clickField, &g_foundField, &g_activeField, &g_caretField})
        if (*slot == this) *slot = nullptr;
    // The records of the field's text edits hold its paragraphs: they go while the field can
    // still free them.
    if (g_undoList != nullptr) g_undoList->FreeObject(this);
    if (g_dropField == this) g_dropField = nullptr;
    if (m_text != nullptr) ZtValueRelease(m_text);
    if (m_label != nullptr) ZtValueRelease(m_label);
    while (m_paragraphs != nullptr)
        delete m_paragraphs->Remove(m_paragraphs);
    while (m_card_data != nullptr)
        delete m_card_data->Remove(m_card_data);
    while (m_scroll_ring != nullptr) {
        ZtCardData* record = m_scroll_ring->Remove(m_scroll_ring);
        record->data = 0;
        delete record;
    }
    if (m_tabs != nullptr) ZtMemoryDeleteArray(m_tabs);
    if (m_alignments != nullptr) ZtMemoryDeleteArray(m_alignments);
    DeleteScrollbar(false);
    DeleteScrollbar(true);
}


namespace {

void DeleteRing(ZtParagraph*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

// Appends a paragraph with `text` [from, from + count) and one default run to the ring; with
// `spaces` each line feed in it becomes a space. False when memory runs out.
bool AppendParagraph(ZtParagraph*& x_ring, ZtStringRef text, uint32_t from, uint32_t count, bool spaces)
{
    ZtParagraph* paragraph = new (std::nothrow) ZtParagraph;
    if (paragraph == nullptr) return false;
    paragraph->AppendTo(x_ring);
    ZtStringRef piece = nullptr;
    if (!ZtStringMutableCopySubstring(text, ZtRange{from, count}, piece)) return false;
    bool ok = true;
    for (uint32_t i = 0; spaces && ok && i < count; i++)
        if (ZtStringGetCharAtIndex(piece, i) == '\n')
            ok = ZtStringReplace(piece, ZtRange{i, 1}, ZtNameGetString(ZtNAME(" ")));
    ok = ok && paragraph->SetText(piece);
    ZtValueRelease(piece);
    return ok && paragraph->ResetBlocks();
}

} // namespace

bool ZtField::SetText(ZtCard* card, ZtStringRef text, bool paragraphs_at_blank_lines)
{
    SetState(kZtFieldStateTextEdited, false);
    // Each line a paragraph; with blank-line paragraphs only two line feeds end one, and single
    // line feeds inside become spaces.
    ZtParagraph* ring = nullptr;
    uint32_t length = ZtStringGetLength(text);
    uint32_t from = 0;
    bool ok = true;
    for (uint32_t i = 0; ok && i <= length; i++) {
        if (i < length && ZtStringGetCharAtIndex(text, i) != '\n') continue;
        if (i < length && paragraphs_at_blank_lines) {
            if (i + 1 >= length || ZtStringGetCharAtIndex(text, i + 1) != '\n') continue;
        }
        ok = AppendParagraph(ring, text, from, i - from, paragraphs_at_blank_lines);
        from = i + (i < length && paragraphs_at_blank_lines ? 2 : 1);
        if (paragraphs_at_blank_lines && i < length) i++;
    }
    if (!ok) {
        DeleteRing(ring);
        return false;
    }
    return SetParagraphs(ring, card != nullptr ? card->GetId() : 0);
}

bool ZtField::SetParagraphs(ZtParagraph* ring, uint32_t card_id)
{
    if ((GetFlags() & kZtFieldFlagSharedText) != 0) card_id = 0;
    // A card that is not the one shown keeps the text in its own entry.
    if (card_id != 0 && m_card_data != nullptr && m_card_data->GetId() != card_id) {
        ZtCardData* record = FindCardData(card_id);
        if (record == nullptr) {
            record = new (std::nothrow) ZtCardData(card_id);
            if (record == nullptr) {
                DeleteRing(ring);
                return false;
            }
            record->AppendTo(m_card_data);
        }
        record->DeleteData();
        record->SetParagraphs(ring);
        return true;
    }
    if (card_id != 0 && m_card_data == nullptr && m_paragraphs == nullptr && GetOpenCount() == 0) {
        // The first text of a field that no card has shown yet is that card's.
        ZtCardData* record = new (std::nothrow) ZtCardData(card_id);
        if (record == nullptr) {
            DeleteRing(ring);
            return false;
        }
        record->SetParagraphs(ring);
        record->AppendTo(m_card_data);
        m_text_stale = true;
        return true;
    }
    // The text shown replaces the old text of its entry; nothing may go on pointing into that, and
    // the undo records of its edits no longer apply.
    ForgetShownText();
    if (g_undoList != nullptr) g_undoList->FreeObject(this);
    DeleteRing(m_paragraphs);
    if (m_card_data != nullptr) m_card_data->DeleteData();
    m_paragraphs = ring;
    // A found range no longer marks the same text.
    ClearFound();
    if (GetOpenCount() != 0) {
        ResetCursor();
        Recompute(true);
        LayerRedrawAll();
    }
    return true;
}

bool ZtField::JoinText() const
{
    if (!m_text_stale) return true;
    ZtParagraph* first = const_cast<ZtField*>(this)->GetParagraphsForCard(0);
    ZtStringRef joined = nullptr;
    bool ok = ZtStringCreateMutable(0, joined);
    for (ZtParagraph* paragraph = first; ok && paragraph != nullptr;) {
        if (paragraph != first) ok = ZtStringAppendChar(joined, '\n');
        ok = ok && ZtStringAppend(joined, paragraph->GetText());
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == first) break;
    }
    if (!ok) {
        ZtValueRelease(joined);
        return false;
    }
    ZtValueRelease(m_text);
    m_text = joined;
    m_text_stale = false;
    return true;
}

ZtStringRef ZtField::GetText() const
{
    if (!JoinText()) {
        // The last text stands until memory allows another.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    return m_text != nullptr ? m_text : kZtEmptyString;
}

bool ZtField::CopyText(ZtStringRef& r_text) const
{
    r_text = nullptr;
    if (!JoinText()) return false;
    r_text = ZtRetain(m_text != nullptr ? m_text : kZtEmptyString);
    return true;
}

bool ZtField::ReplaceRange(uint32_t card_id, uint32_t start, uint32_t finish, ZtStringRef text)
{
    // Text put in from outside the keyboard is no edit of the user's: no "closeField" follows it.
    SetState(kZtFieldStateTextEdited, false);
    return EditRange(card_id, start, finish, text, nullptr, false);
}

bool ZtFieldChunkFinishMark(ZtExecContext& context, ZtField* field, uint32_t card_id, ZtValueRef marked_text,
                            uint32_t start, uint32_t finish, uint32_t added, uint32_t& r_start,
                            uint32_t& r_finish)
{
    r_start = start;
    r_finish = finish;
    if (added == 0) return true;
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(marked_text, text)) {
        ZtExecFailWithoutError(context);
        return false;
    }
    ZtStringRef delimiters = nullptr;
    // A mark whose delimiters do not lie before its start is no mark of a padded chunk.
    bool ok = !ZT_NEVER(added > start || start > ZtStringGetLength(text)) &&
              ZtStringCopySubstring(text, ZtRangeMake(start - added, added), delimiters) &&
              field->ReplaceRange(card_id, start - added, start - added, delimiters);
    ZtValueRelease(delimiters);
    ZtValueRelease(text);
    if (!ok) ZtExecFailWithoutError(context);
    return ok;
}

bool ZtField::SetParagraphsRange(ZtParagraph* ring, uint32_t card_id, uint32_t start, uint32_t finish,
                                 bool join_flag)
{
    SetState(kZtFieldStateTextEdited, false);
    if (start == kZtFieldWholeText && finish == kZtFieldWholeText) {
        if (ring == nullptr) return ImportText(kZtEmptyString, ring) && SetParagraphs(ring, card_id);
        return SetParagraphs(ring, card_id);
    }
    if (ring == nullptr) return EditRange(card_id, start, finish, kZtEmptyString, nullptr, false);
    return EditRange(card_id, start, finish, nullptr, ring, join_flag);
}

bool ZtField::EditRange(uint32_t card_id, uint32_t start, uint32_t finish, ZtStringRef text,
                        ZtParagraph* ring, bool join_flag)
{
    ZtParagraph* first = GetParagraphsForCard(card_id);
    if (first == nullptr && card_id != 0 && m_card_data != nullptr &&
        (GetFlags() & kZtFieldFlagSharedText) == 0) {
        // A card with no text of its own gets an entry: the text shown is another card's.
        ZtCardData* record = new (std::nothrow) ZtCardData(card_id);
        if (record != nullptr) {
            record->AppendTo(m_card_data);
            first = record->GetParagraphs();
        }
        if (first == nullptr) {
            DeleteRing(ring);
            return false;
        }
    }
    if (first == nullptr) {
        ZtStringRef none = kZtEmptyString;
        first = SetText(nullptr, none, false) ? GetParagraphsForCard(card_id) : nullptr;
        if (first == nullptr) {
            DeleteRing(ring);
            return false;
        }
    }
    if (start == 0x7fffffff) {
        // The end of the text.
        start = 0;
        for (ZtParagraph* paragraph = first;;) {
            ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
            start += ZtStringGetLength(paragraph->GetText()) + (next != first ? 1 : 0);
            if (next == first) break;
            paragraph = next;
        }
        finish = start;
    }
    if (finish < start) finish = start;
    int64_t from = start, to = finish;
    uint32_t number;
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(first, from, to, number);
    // The edit is made on copies of the paragraph holding the start and of the one holding the end;
    // only when every step succeeded do they take the place of the originals, so that running out
    // of memory half-way leaves the text as it was.
    ZtParagraph* edited = paragraph->Clone();
    if (edited == nullptr) {
        DeleteRing(ring);
        return false;
    }
    ZtParagraph* copies = nullptr;
    edited->AppendTo(copies);
    uint32_t length = ZtStringGetLength(paragraph->GetText());
    // The originals after the start paragraph that the range removes, the last of them the one it
    // ends in (which is joined onto the start paragraph).
    ZtParagraph* last_removed = nullptr;
    bool ok = true;
    if (to <= int64_t(length)) {
        ok = edited->DeleteText(uint32_t(from), uint32_t(to));
    } else {
        // The range goes past the paragraph's break: paragraphs wholly inside go, the rest of the
        // range is cut from the next one, which then joins this one.
        ok = edited->DeleteText(uint32_t(from), length);
        int64_t rest = to - (int64_t(length) + 1);
        for (ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next()); ok && next != first;
             next = static_cast<ZtParagraph*>(next->Next())) {
            last_removed = next;
            int64_t next_length = ZtStringGetLength(next->GetText());
            if (rest >= next_length + 1) {
                rest -= next_length + 1;
                continue;
            }
            ZtParagraph* tail = next->Clone();
            ok = tail != nullptr;
            if (!ok) break;
            tail->AppendTo(copies);
            ok = tail->DeleteText(0, uint32_t(std::min<int64_t>(rest, next_length))) &&
                 edited->JoinNext(copies, true);
            break;
        }
    }
    uint32_t at = uint32_t(from);
    if (ring != nullptr) {
        // The paragraphs go in at the start: the first joins the text before it, the last the
        // text after it.
        ZtParagraph* rest = ok ? edited->SplitParagraphAt(at) : nullptr;
        ok = rest != nullptr;
        if (ok) {
            edited->Append(ring);
            ring = nullptr;
            ok = edited->JoinNext(copies, join_flag);
            ZtParagraph* last_new = static_cast<ZtParagraph*>(rest->Previous());
            ok = ok && last_new->JoinNext(copies, true);
            edited->CompactBlocks();
            last_new->CompactBlocks();
        }
        DeleteRing(ring);
    }
    // The text goes in at the start, each break making a new paragraph.
    uint32_t count = ZtStringGetLength(text);
    uint32_t piece_start = 0;
    ZtParagraph* current = edited;
    for (uint32_t i = 0; ok && text != nullptr && i <= count; i++) {
        if (i < count && !ZtTextIsParagraphSeparator(ZtStringGetCharAtIndex(text, i))) continue;
        ZtStringRef piece = nullptr;
        ok = ZtStringCopySubstring(text, ZtRange{piece_start, i - piece_start}, piece) &&
             current->InsertText(at, piece);
        ZtValueRelease(piece);
        at += i - piece_start;
        piece_start = i + 1;
        if (ok && i < count) {
            ZtParagraph* tail = current->SplitParagraphAt(at);
            ok = tail != nullptr;
            current = tail;
            at = 0;
        }
    }
    if (!ok) {
        DeleteRing(copies);
        return false;
    }
    // Nothing below allocates. The ring's head stays: the start paragraph keeps its place and takes
    // the edited content, the removed ones go, and the paragraphs the breaks made follow it.
    m_text_stale = true;
    ClearFound();
    if (last_removed != nullptr) {
        while (true) {
            ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
            delete next->Remove(first);
            if (next == last_removed) break;
        }
    }
    paragraph->SwapContent(*edited);
    ZtParagraph* after = paragraph;
    while (edited->Next() != edited) {
        ZtParagraph* made = static_cast<ZtParagraph*>(edited->Next());
        made->Remove(copies);
        after->Append(made);
        after = made;
    }
    DeleteRing(copies);
    if (GetOpenCount() != 0) {
        Recompute(false);
        LayerRedrawAll();
    }
    return ok;
}
void ZtField::UpdateFocusedField() {}
// ---- The text engine's operations, as a field without laid-out text answers them.

ZtParagraph* ZtField::GetParagraphsForCard(uint32_t card_id)
{
    const bool shared = (GetFlags() & kZtFieldFlagSharedText) != 0;
    if (shared) card_id = 0;
    // The text shown answers for the current card, for its own card, and for every card while it
    // is kept for none.
    if (m_paragraphs != nullptr &&
        (m_card_data == nullptr || (card_id == 0 && !shared) || m_card_data->GetId() == card_id))
        return m_paragraphs;
    if (m_card_data == nullptr) return nullptr;
    if (card_id == 0 && !shared) return m_card_data->GetParagraphs();
    ZtCardData* record = FindCardData(card_id);
    return record != nullptr ? record->GetParagraphs() : nullptr;
}

uint32_t ZtField::CurrentCardId()
{
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    return card != nullptr ? card->GetId() : 0;
}

ZtCardData* ZtField::FindCardData(uint32_t card_id)
{
    ZtCardData* record = m_card_data;
    while (record != nullptr) {
        if (record->GetId() == card_id) return record;
        record = static_cast<ZtCardData*>(record->Next());
        if (record == m_card_data) break;
    }
    return nullptr;
}

void ZtField::StoreShownText()
{
    if (m_paragraphs == nullptr || m_card_data == nullptr) return;
    m_card_data->DeleteData();
    m_card_data->SetParagraphs(m_paragraphs);
    m_paragraphs = nullptr;
}

void ZtField::ForgetShownText()
{
    m_top_paragraph = m_focused_paragraph = m_first_hilited = m_last_hilited = nullptr;
    m_text_stale = true;
}

bool ZtField::ShowCardText(uint32_t card_id)
{
    const uint32_t previous = m_shown_card;
    m_shown_card = card_id;
    if (m_card_data == nullptr) {
        // A field never given a text gets the card's entry, which holds one empty paragraph for
        // typing to go into.
        if (m_paragraphs == nullptr) {
            ZtCardData* record = new (std::nothrow) ZtCardData(card_id);
            if (record != nullptr) record->AppendTo(m_card_data);
            return false;
        }
        // A text kept for no card yet is the text of the card last shown (or of this one).
        ZtCardData* record = new (std::nothrow) ZtCardData(previous != 0 ? previous : card_id);
        if (record == nullptr) return false;
        record->AppendTo(m_card_data);
    }
    if (m_card_data->GetId() == card_id) return false;
    ZtCardData* record = FindCardData(card_id);
    if (record == nullptr && m_card_data->GetId() == 0 && m_card_data->Next() == m_card_data) {
        // A text stored for no particular card (the field had not been shown on one) is the text
        // of the first card that shows it.
        m_card_data->SetId(card_id);
        return false;
    }
    if (record == nullptr) {
        record = new (std::nothrow) ZtCardData(card_id);
        if (record == nullptr) return false;
        record->AppendTo(m_card_data);
    }
    // The text put away is no longer shown.
    ZtFieldCloseParagraphs(m_paragraphs);
    StoreShownText();
    record->MoveToFront(m_card_data);
    ForgetShownText();
    return true;
}

void ZtField::StoreCardScroll()
{
    if (m_vscrollbar == nullptr) return;
    ZtCardData* record = m_scroll_ring;
    while (record != nullptr && record->GetId() != m_shown_card) {
        record = static_cast<ZtCardData*>(record->Next());
        if (record == m_scroll_ring) record = nullptr;
    }
    if (record == nullptr) {
        // Cards scrolled to the top need no entry.
        if (m_vscroll == 0) return;
        record = new (std::nothrow) ZtCardData(m_shown_card);
        if (record == nullptr) return;
        record->AppendTo(m_scroll_ring);
    }
    record->data = uintptr_t(uint32_t(m_vscroll));
}

void ZtField::RestoreCardScroll()
{
    if (m_vscrollbar == nullptr) return;
    ZtCardData* record = m_scroll_ring;
    while (record != nullptr && record->GetId() != m_shown_card) {
        record = static_cast<ZtCardData*>(record->Next());
        if (record == m_scroll_ring) record = nullptr;
    }
    if (record == nullptr) return;
    m_vscroll = int32_t(uint32_t(record->data));
    UpdateTopParagraph();
    // A text that has become shorter keeps the scroll within its end.
    SetVScroll(0, false);
    ResetScrollbars(true);
}

void ZtField::SwapCardData(uint32_t card_id)
{
    // The text on screen becomes the entry of the new mode's; the entry's old text takes its place
    // in the entry that held the text on screen.
    StoreShownText();
    if (m_card_data == nullptr) return;
    ZtCardData* target = FindCardData(card_id);
    if (target == m_card_data) return;
    if (target == nullptr) {
        target = new (std::nothrow) ZtCardData(card_id);
        if (target == nullptr) return;
        target->AppendTo(m_card_data);
    }
    ZtCardData* shown = m_card_data;
    std::swap(shown->data, target->data);
    const uint32_t shown_raw = shown->id & kZtCardDataRawText;
    shown->id = (shown->id & ~kZtCardDataRawText) | (target->id & kZtCardDataRawText);
    target->id = (target->id & ~kZtCardDataRawText) | shown_raw;
    target->MoveToFront(m_card_data);
    m_text_stale = true;
}

ZtCardData* ZtField::DetachCardData(uint32_t card_id, bool copy)
{
    if ((GetFlags() & kZtFieldFlagSharedText) != 0) card_id = 0;
    ZtCardData* record = FindCardData(card_id);
    if (record != nullptr && copy) {
        ZtCardData* duplicate = new (std::nothrow) ZtCardData(*record);
        if (duplicate == nullptr || record != m_card_data || m_paragraphs == nullptr) return duplicate;
        // The entry shown holds its text in the field.
        ZtParagraph* ring = nullptr;
        for (ZtParagraph* paragraph = m_paragraphs; paragraph != nullptr;) {
            ZtParagraph* clone = paragraph->Clone();
            if (clone == nullptr) break;
            clone->AppendTo(ring);
            paragraph = static_cast<ZtParagraph*>(paragraph->Next());
            if (paragraph == m_paragraphs) break;
        }
        duplicate->DeleteData();
        duplicate->SetParagraphs(ring);
        return duplicate;
    }
    if (record == nullptr || card_id == 0) return new (std::nothrow) ZtCardData(card_id);
    if (record == m_card_data) {
        StoreShownText();
        ForgetShownText();
    }
    return record->Remove(m_card_data);
}

void ZtField::AttachCardData(ZtCardData* saved, uint32_t card_id)
{
    if (saved == nullptr) return;
    ZtCardData* list = saved;
    ZtCardData* record = saved->Remove(list);
    if ((GetFlags() & kZtFieldFlagSharedText) != 0) {
        // The shared text was never taken away: its saved copy has nothing to give back.
        if (record->GetId() == 0) {
            delete record;
            return;
        }
        card_id = 0;
    }
    ZtCardData* own = FindCardData(card_id);
    if (own != nullptr) {
        if (own == m_card_data && m_paragraphs != nullptr) {
            while (m_paragraphs != nullptr)
                delete m_paragraphs->Remove(m_paragraphs);
        }
        delete own->Remove(m_card_data);
    }
    // The entry becomes the one shown.
    StoreShownText();
    ForgetShownText();
    record->SetId(card_id);
    record->InsertTo(m_card_data);
    if (GetOpenCount() == 0) return;
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (ring != nullptr) AttachParagraphs(ring);
    Recompute(true);
    LayerRedrawAll();
}

void ZtField::PruneCardData()
{
    const bool shared = (GetFlags() & kZtFieldFlagSharedText) != 0;
    // A card places the outermost group that holds the field, or the field itself.
    ZtObject* placed = this;
    while (placed->GetOwner() != nullptr && placed->GetOwner()->GetType() == kZtChunkTypeGroup)
        placed = placed->GetOwner();
    ZtStack* stack = GetStack();
    ZtCardData* record = m_card_data;
    while (record != nullptr) {
        ZtCardData* next = static_cast<ZtCardData*>(record->Next());
        bool last = next == m_card_data;
        uint32_t id = record->GetId();
        ZtCard* card = id != 0 && !shared && stack != nullptr ? stack->GetCardById(id) : nullptr;
        if (id != 0 && (card == nullptr || !card->PlacesObject(placed->GetId()))) {
            if (record == m_card_data && m_paragraphs != nullptr) {
                while (m_paragraphs != nullptr)
                    delete m_paragraphs->Remove(m_paragraphs);
                ForgetShownText();
            }
            delete record->Remove(m_card_data);
        }
        if (last || m_card_data == nullptr) break;
        record = next;
    }
}

void ZtField::CollapseCardData(bool flag)
{
    if (m_card_data != nullptr) {
        while (m_card_data->Next() != m_card_data) {
            ZtCardData* extra = static_cast<ZtCardData*>(m_card_data->Next());
            delete extra->Remove(m_card_data);
        }
        m_card_data->SetId((GetFlags() & kZtFieldFlagSharedText) != 0 ? 0 : CurrentCardId());
    }
    ZtParagraph* ring = GetParagraphsForCard(0);
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        paragraph->SetOwner(this);
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
    m_text_stale = true;
    ZtControl::CollapseCardData(flag);
    if (GetOpenCount() == 0) return;
    ResetCursor();
    Recompute(true);
}

void ZtField::CreateScrollbar(bool vertical)
{
    ZtControl*& slot = vertical ? m_vscrollbar : m_hscrollbar;
    if (slot != nullptr) return;
    ZtScrollbar* scrollbar = ZtScrollbarMakeEmbedded(this);
    if (scrollbar == nullptr) return;
    // The field sends the scrolling messages; its scrollbars send none of their own.
    scrollbar->AllowMessages(false);
    slot = scrollbar;
    SetLayerDirty(true);
    if (GetOpenCount() == 0) return;
    if (vertical)
        SetVScroll(0, true);
    else
        SetHScroll(0, true);
    for (uint32_t i = 0; i < GetOpenCount(); ++i)
        scrollbar->Open();
    // The scrollbar's thickness after opening becomes the field's; a horizontal one is made wider
    // than high so that it lies horizontally before it is placed.
    ZtRectangle rect = scrollbar->GetRect();
    if (vertical) {
        m_scrollbar_width = rect.width;
    } else {
        m_scrollbar_width = rect.height;
        rect.width = uint16_t(rect.height + 1);
        scrollbar->SetRect(rect);
    }
    LayoutScrollbars();
}

void ZtField::DeleteScrollbar(bool vertical)
{
    ZtControl*& slot = vertical ? m_vscrollbar : m_hscrollbar;
    auto* scrollbar = static_cast<ZtScrollbar*>(slot);
    slot = nullptr;
    if (scrollbar == nullptr) return;
    scrollbar->SetLinkedControl(nullptr);
    delete scrollbar;
    SetLayerDirty(true);
    // The one left takes the corner the other one kept free.
    if (GetOpenCount() != 0) LayoutScrollbars();
}

void ZtField::DetachScrollbar(ZtScrollbar* scrollbar)
{
    if (m_hscrollbar == scrollbar) m_hscrollbar = nullptr;
    if (m_vscrollbar == scrollbar) m_vscrollbar = nullptr;
}

// ---- Scrolling and relayout.

void ZtField::RelayoutKeepingScroll(bool reset_cursor, int32_t hscroll, int32_t vscroll)
{
    Recompute(reset_cursor);
    if (reset_cursor) ResetCursor();
    SetHScroll(hscroll - m_hscroll, false);
    SetVScroll(vscroll - m_vscroll, false);
    ResetScrollbars(true);
}

void ZtField::RelayoutIfOpen(bool reset_cursor, int32_t hscroll, int32_t vscroll)
{
    if (GetOpenCount() == 0) return;
    RelayoutKeepingScroll(reset_cursor, hscroll, vscroll);
    LayerRedrawAll();
}

void ZtField::RelayoutKeep()
{
    RelayoutIfOpen(true, m_hscroll, m_vscroll);
}

void ZtField::RelayoutTop()
{
    RelayoutIfOpen(true, 0, 0);
}

void ZtField::RelayoutLight()
{
    if (GetOpenCount() == 0) return;
    Recompute(false);
    SetHScroll(0, false);
    SetVScroll(0, false);
    ResetScrollbars(true);
    LayerRedrawAll();
}

void ZtField::SyncScrollbarFlags()
{
    uint32_t flags = GetFlags();
    for (ZtControl* scrollbar : {m_hscrollbar, m_vscrollbar}) {
        if (scrollbar == nullptr) continue;
        for (uint32_t bit : {uint32_t(kZtFieldFlagThreeD), uint32_t(kZtFieldFlagOpaque), uint32_t(kZtObjectFlagDisabled)})
            scrollbar->SetFlag(bit, (flags & bit) != 0);
    }
}

// ---- Paragraphs by index.

ZtParagraph* ZtFieldFindParagraphAtIndex(ZtParagraph* paragraphs, int64_t& x_start, int64_t& x_finish,
                                         uint32_t& r_number)
{
    r_number = 0;
    if (paragraphs == nullptr) return nullptr;
    ZtParagraph* paragraph = paragraphs;
    r_number = 1;
    while (true) {
        int64_t span = ZtStringGetLength(paragraph->GetText()) + 1;
        ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
        if (x_start < span) return paragraph;
        if (next == paragraphs) {
            // Beyond the text: the end of the last paragraph.
            x_start = x_finish = span - 1;
            return paragraph;
        }
        x_start -= span;
        x_finish -= span;
        paragraph = next;
        r_number++;
    }
}

void ZtFieldCloseParagraphs(ZtParagraph* ring)
{
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        paragraph->Close();
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
}

int32_t ZtField::GetParagraphTop(ZtParagraph* target)
{
    ZtParagraph* first = GetParagraphsForCard(0);
    int32_t top = 0;
    for (ZtParagraph* paragraph = first; paragraph != nullptr && paragraph != target;) {
        top += int32_t(paragraph->GetHeight());
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == first) break;
    }
    return top;
}

uint32_t ZtField::CountChars(uint32_t card_id, uint32_t start, uint32_t finish)
{
    ZtParagraph* first = GetParagraphsForCard(card_id);
    uint32_t count = 0, base = 0;
    for (ZtParagraph* paragraph = first; paragraph != nullptr && base < finish;) {
        ZtStringRef text = paragraph->GetText();
        uint32_t length = ZtStringGetLength(text);
        uint32_t from = start > base ? start - base : 0;
        uint32_t to = finish - base;
        if (from < length && to > from) {
            uint32_t end = to < length ? to : length;
            ZtRange characters = {0, end - from};
            if (!ZtStringUnmapIndices(text, kZtStringUnitCharacter, ZtRange{from, end - from}, characters))
                characters.length = end - from;
            count += characters.length;
        }
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == first) break;
        // The break after the paragraph (the last one has none).
        if (start <= base + length && finish > base + length) count++;
        base += length + 1;
    }
    return count;
}

namespace {

// The characters of [0, units) of a paragraph's text.
uint32_t CharsBefore(ZtStringRef text, uint32_t units)
{
    ZtRange characters = {0, units};
    if (!ZtStringUnmapIndices(text, kZtStringUnitCharacter, ZtRange{0, units}, characters)) return units;
    return characters.length;
}

// The field-wide code-unit index `count` characters on from index `from` of the ring, a paragraph
// break counting one; the end of the text when the text ends first.
uint32_t AdvanceChars(ZtParagraph* ring, uint32_t from, uint32_t count)
{
    if (ring == nullptr) return 0;
    // The paragraph holding `from` (past the text: the end of the last one).
    ZtParagraph* paragraph = ring;
    uint32_t base = 0, offset = from;
    while (true) {
        uint32_t length = ZtStringGetLength(paragraph->GetText());
        ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
        if (offset <= length || next == ring) {
            offset = std::min(offset, length);
            break;
        }
        offset -= length + 1;
        base += length + 1;
        paragraph = next;
    }
    while (true) {
        ZtStringRef text = paragraph->GetText();
        uint32_t length = ZtStringGetLength(text);
        uint32_t before = CharsBefore(text, offset);
        uint32_t total = CharsBefore(text, length);
        if (uint64_t(before) + count <= total) {
            ZtRange units = {0, before + count};
            if (!ZtStringMapIndices(text, kZtStringUnitCharacter, ZtRange{0, before + count}, units))
                units.length = before + count;
            return base + std::min(units.length, length);
        }
        ZtParagraph* next = static_cast<ZtParagraph*>(paragraph->Next());
        if (next == ring) return base + length;
        // The rest of this paragraph, then its break.
        count -= total - before + 1;
        base += length + 1;
        offset = 0;
        paragraph = next;
    }
}

} // namespace

void ZtField::UnitRangeToCharRange(uint32_t card_id, uint32_t& x_start, uint32_t& x_end)
{
    uint32_t start = CountChars(card_id, 0, x_start);
    x_end = start + (x_end > x_start ? CountChars(card_id, x_start, x_end) : 0);
    x_start = start;
}

void ZtField::CharRangeToUnitRange(uint32_t card_id, uint32_t& x_start, uint32_t& r_end, uint32_t first_char,
                                   uint32_t char_count)
{
    ZtParagraph* ring = GetParagraphsForCard(card_id);
    x_start = AdvanceChars(ring, x_start, first_char);
    r_end = AdvanceChars(ring, x_start, char_count);
}

uint32_t ZtField::GetTextLength(ZtParagraph* ring)
{
    if (ring == nullptr) ring = GetParagraphsForCard(0);
    uint32_t length = 0;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        length += ZtStringGetLength(paragraph->GetText()) + 1;
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
    return length;
}

uint32_t ZtField::GetFirstHilitedLine()
{
    ZtParagraph* ring = GetParagraphsForCard(0);
    uint32_t number = 0;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        number++;
        if (paragraph->GetHilite()) return number;
        paragraph = static_cast<ZtParagraph*>(paragraph->Next());
        if (paragraph == ring) break;
    }
    return number;
}

void ZtField::RedrawBand(int32_t top, int32_t bottom)
{
    if (GetOpenCount() == 0) return;
    ZtRectangle rect = GetRect();
    int32_t y = rect.y + m_top_margin + top - m_vscroll;
    int32_t height = bottom - top;
    if (height <= 0) return;
    RedrawTextRect(ZtRectangle{rect.x, int16_t(y), rect.width, uint16_t(height > 65535 ? 65535 : height)});
}

// ---- The change bracket of a range's properties.

void ZtFieldChunkBeginChange(bool global, ZtField* field, uint32_t card_id, uint32_t, uint32_t,
                             ZtFieldChunkChange& r_change)
{
    r_change = ZtFieldChunkChange{field, false, global, false, field->GetHScroll(), field->GetVScroll(), -1, -1};
    // A change is live when the field shows the card's text.
    r_change.live = field->GetOpenCount() != 0 && field->GetParagraphsForCard(card_id) == field->GetParagraphsForCard(0);
    if (!r_change.live || !global) return;
    if (g_activeField == field) field->Unselect(false, true);
    field->SetHScroll(-field->GetHScroll(), false);
    field->SetVScroll(-field->GetVScroll(), false);
}

void ZtFieldChunkChangeParagraph(ZtFieldChunkChange& x_change, ZtParagraph* paragraph)
{
    if (!x_change.live || x_change.global) return;
    int32_t top = x_change.field->GetParagraphTop(paragraph);
    paragraph->SetOwner(x_change.field);
    if (paragraph->Layout(false, true)) x_change.whole = true;
    int32_t bottom = top + int32_t(paragraph->GetHeight());
    if (x_change.band_top < 0 || top < x_change.band_top) x_change.band_top = top;
    if (bottom > x_change.band_bottom) x_change.band_bottom = bottom;
}

void ZtFieldChunkEndChange(ZtFieldChunkChange& x_change)
{
    if (!x_change.live) return;
    ZtField* field = x_change.field;
    if (x_change.global) {
        field->RelayoutKeepingScroll(false, x_change.hscroll, x_change.vscroll);
        field->LayerRedrawAll();
        return;
    }
    if (x_change.whole)
        field->LayerRedrawAll();
    else if (x_change.band_top >= 0)
        field->RedrawBand(x_change.band_top, x_change.band_bottom);
}

