// The field's text edits: typing over the selection, deleting by a key's unit, Return and Tab, the
// input method's composition, and the undo records they leave with what undoing them does.
// Every edit of the text goes through the field's all-or-nothing range replacement, so that an
// edit that runs out of memory leaves the text, the selection and the undo list as they were.

#include <algorithm>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/objects/card.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

constexpr uint32_t kStatusPassed = 8;
constexpr uint32_t kStatusNotHandled = 10;
constexpr uint16_t kModifierShift = 1;

// Only these two answers leave an event for the field itself. Anything else, an error status
// included, counts as taken, so the field then does nothing of its own.
bool Handled(uint32_t status)
{
    return status != kStatusPassed && status != kStatusNotHandled;
}

ZtParagraph* NextParagraph(ZtParagraph* paragraph)
{
    return static_cast<ZtParagraph*>(paragraph->Next());
}

uint32_t LengthOf(ZtParagraph* paragraph)
{
    return ZtStringGetLength(paragraph->GetText());
}

// Remove unlinks the head and moves the caller's pointer on to what remains, so the loop ends with
// that pointer null. An empty ring is accepted.
void DeleteRing(ZtParagraph*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

// The length a ring takes in the field: its paragraphs and a break between each two.
uint32_t RingLength(ZtParagraph* ring)
{
    uint32_t length = 0;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        length += LengthOf(paragraph);
        paragraph = NextParagraph(paragraph);
        // The walk is circular and has to stop on coming back to the head, before another break is
        // counted: paragraphs of 2 and 1 units give 2 + 1 + 1 = 4. A null ring gives 0, and so
        // does a single empty paragraph.
        if (paragraph == ring) break;
        length++;
    }
    return length;
}

// A ring of copies of every paragraph of the ring; null when memory runs out.
ZtParagraph* CopyRing(ZtParagraph* ring)
{
    ZtParagraph* copies = nullptr;
    for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
        ZtParagraph* copy = paragraph->Clone();
        // All or nothing: a failed clone frees the copies made so far. Null is also the answer for
        // an empty ring, so callers that treat null as a failure must not pass one.
        if (copy == nullptr) {
            DeleteRing(copies);
            return nullptr;
        }
        copy->AppendTo(copies);
        paragraph = NextParagraph(paragraph);
        if (paragraph == ring) break;
    }
    return copies;
}

// Used where an edit gives up quietly: the pending error is caught and released, so it doesn't
// surface later in unrelated code.
void DropPendingError()
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// The field's record on the undo list, when the last edit was the field's.
ZtFieldUndoRecord* LastRecordOf(ZtField* field)
{
    if (g_undoList == nullptr || g_undoList->GetObject() != field) return nullptr;
    auto* record = static_cast<ZtFieldUndoRecord*>(g_undoList->GetRecord());
    // Only kinds from deletion to move use the field's record layout. Other kinds are left to
    // ZtControl, so reading field members from them would be wrong. The test relies on the
    // enumerators staying contiguous.
    if (record == nullptr || record->base.kind < kZtFieldUndoDeletion || record->base.kind > kZtFieldUndoMove)
        return nullptr;
    return record;
}

// The screen stays locked while an edit changes the text; the caret goes for its duration.
class EditLock
{
public:
    // The destructor gives back the screen lock on every way out, early returns included, but
    // doesn't bring the caret back. An edit has to call PlaceCaret itself once the new selection
    // is stored.
    explicit EditLock(ZtField* field)
    {
        ZtRedrawLockScreen();
        field->HideCaret();
    }
    ~EditLock() { ZtRedrawUnlockScreen(); }
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;
};

} // namespace

// ---- Undo records.

ZtFieldUndoRecord* ZtField::NewUndoRecord(uint32_t kind, uint32_t start)
{
    ZtUndoRecord* record = nullptr;
    // The block is allocated at the size of the field's larger record, which is what makes the
    // cast below valid. Every member beyond the base is then set by hand, and a null return means
    // that memory ran out.
    if (!ZtUndoRecordCreate(kind, record, sizeof(ZtFieldUndoRecord))) return nullptr;
    auto* field_record = reinterpret_cast<ZtFieldUndoRecord*>(record);
    field_record->base.objects = nullptr;
    field_record->start = int32_t(start);
    field_record->other = 0;
    field_record->paragraph_break = 0;
    field_record->length = 0;
    field_record->paragraphs = nullptr;
    return field_record;
}

// Frees only what the record points to, not the record: EditWithUndo, when it has no undo list,
// follows this call with ZtMemoryDelete.
void ZtField::FreeUndo(void* record)
{
    auto* field_record = static_cast<ZtFieldUndoRecord*>(record);
    if (field_record == nullptr) return;
    uint32_t kind = field_record->base.kind;
    if (kind < kZtFieldUndoDeletion || kind > kZtFieldUndoMove) {
        ZtControl::FreeUndo(record);
        return;
    }
    DeleteRing(field_record->paragraphs);
}

bool ZtField::GetLastUndoStep(uint32_t step, uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    ZtFieldUndoRecord* record = LastRecordOf(this);
    if (record == nullptr) return false;
    // The paste step is looked up as a typing record, and any other step as a move. Nothing here
    // tells pasted text from typed text, since both leave the same kind.
    uint32_t kind = step == kZtFieldUndoStepPaste ? kZtFieldUndoTyping : kZtFieldUndoMove;
    if (record->base.kind != kind) return false;
    r_start = uint32_t(record->start);
    // For both kinds the length is that of the text now standing in the field, not of the text the
    // record holds. A start of 5 and a length of 3 give the range 5 to 8.
    r_end = r_start + uint32_t(record->length);
    return true;
}

// ---- Edits that leave records.

bool ZtField::EditWithUndo(uint32_t start, uint32_t end, ZtStringRef text, ZtParagraph* ring, bool typing)
{
    ZtParagraph* replaced = nullptr;
    if (end > start) {
        // The old content is copied before anything changes, because the replacement destroys it.
        // If the copy can't be made the edit is refused, rather than carried out with no way back.
        replaced = CopyRangeParagraphs(start, end);
        if (replaced == nullptr) {
            DeleteRing(ring);
            return false;
        }
    }
    uint32_t inserted = ring != nullptr ? RingLength(ring) : ZtStringGetLength(text);
    // Typing extends the last record only when it replaces nothing and starts exactly where that
    // record's text ends. With a record at 5 of length 3, a character typed at 8 joins it and the
    // length becomes 4; one typed at 7 starts a new record.
    ZtFieldUndoRecord* merge = typing && end == start ? LastRecordOf(this) : nullptr;
    if (merge != nullptr &&
        (merge->base.kind != kZtFieldUndoDeletion && merge->base.kind != kZtFieldUndoTyping))
        merge = nullptr;
    if (merge != nullptr && uint32_t(merge->start + merge->length) != start) merge = nullptr;
    if (merge == nullptr) {
        ZtFieldUndoRecord* record = NewUndoRecord(typing ? kZtFieldUndoTyping : kZtFieldUndoDeletion, start);
        if (record == nullptr) {
            DeleteRing(replaced);
            DeleteRing(ring);
            return false;
        }
        record->paragraphs = replaced;
        // The record is saved before the text changes, so that a record that can't be kept leaves
        // the text as it was.
        if (g_undoList != nullptr) {
            // The list is emptied before each new record, so the field keeps a single step of
            // undo. Pointers to earlier records are dead after this, which is why the record is
            // looked up again below.
            g_undoList->FreeAll();
            if (!g_undoList->SaveState(this, record)) {
                DeleteRing(ring);
                return false;
            }
        } else {
            // Without an undo list the edit still goes ahead. The record goes together with its
            // ring of replaced paragraphs, and merge stays null for the rest of the method.
            FreeUndo(record);
            ZtMemoryDelete(record);
        }
        merge = LastRecordOf(this);
    }
    bool ok =
        ring != nullptr ? SetParagraphsRange(ring, 0, start, end, false) : ReplaceRange(0, start, end, text);
    if (!ok) {
        // A record at this start that counts no typed text describes an edit that didn't take
        // place. It is dropped, or undo would insert content that never left the field.
        if (merge != nullptr && merge->length == 0 && merge->start == int32_t(start) && g_undoList != nullptr)
            g_undoList->FreeAll();
        return false;
    }
    if (merge != nullptr && typing) {
        // A deletion record that typing continues becomes a typing record and keeps its deleted
        // paragraphs, so a single undo takes out the new text and restores the old. When typing is
        // false the length stays 0, even if text was inserted.
        merge->base.kind = kZtFieldUndoTyping;
        merge->length += int32_t(inserted);
    }
    return true;
}

// Inserts copies over the selection, so the caller keeps its ring; Undo relies on this to reinsert
// the same record more than once. No undo record is left. A null ring or a field that isn't open
// counts as success.
bool ZtField::InsertParagraphs(ZtParagraph* ring)
{
    if (ring == nullptr || GetOpenCount() == 0) return true;
    uint32_t start = 0, end = 0;
    GetSelectionRange(false, start, end, true, false);
    ZtParagraph* copies = CopyRing(ring);
    if (copies == nullptr || !SetParagraphsRange(copies, 0, start, end, false)) return false;
    // Measured on the caller's ring, since the copies belong to the field by now.
    const uint32_t after = start + RingLength(ring);
    m_first_hilited = m_last_hilited = nullptr;
    StoreSelection(after, after);
    SetState(kZtFieldStateTextEdited, true);
    return true;
}

bool ZtField::DeleteSelectionWithRecord()
{
    uint32_t start = 0, end = 0;
    if (!GetSelectionRange(start, end) || start == end) return false;
    if (!EditWithUndo(start, end, kZtEmptyString, nullptr, false)) return false;
    StoreSelection(start, start);
    return true;
}

// With force an empty selection is no failure: nothing is deleted and no record is made, but the
// field is still unselected. A selection range that can't be had fails either way.
bool ZtField::DeleteSelection(bool force)
{
    uint32_t start = 0, end = 0;
    if (!GetSelectionRange(start, end) || (start == end && !force)) return false;
    // A drag that is still selecting has to end first, so that it can't go on extending a
    // selection whose text is gone.
    if ((GetState() & kZtFieldStateSelecting) != 0) EndMouseSelection();
    if (start != end && !DeleteSelectionWithRecord()) return false;
    m_first_hilited = m_last_hilited = nullptr;
    Unselect(false, true);
    return true;
}

void ZtField::InsertTypedText(ZtStringRef text)
{
    if (text == nullptr || ZtStringGetLength(text) == 0) return;
    if (GetOpenCount() == 0 || GetFocusedParagraph() == nullptr) return;
    bool composing = g_fieldComposition.composing && g_activeField == this;
    {
        EditLock lock(this);
        // Each new state of a composition replaces the one before. With a composition at 4 of
        // length 2 and three new units, 4 to 6 is deleted, the text goes in at 4 and the length
        // becomes 3. The selection is read only afterwards, because the deletion moves it to 4.
        if (composing) DeleteCompositionText();
        uint32_t start = 0, end = 0;
        GetSelectionRange(false, start, end, true, false);
        bool done =
            composing ? ReplaceRange(0, start, end, text) : EditWithUndo(start, end, text, nullptr, true);
        if (!done) {
            // Out of memory: nothing was typed.
            DropPendingError();
            return;
        }
        SetState(kZtFieldStateTextEdited, true);
        uint32_t after = start + ZtStringGetLength(text);
        if (composing) {
            g_fieldComposition.start = start;
            g_fieldComposition.length = after - start;
        }
        StoreSelection(after, after);
        m_first_hilited = m_last_hilited = nullptr;
        PlaceCaret(true, true);
    }
    // Sent after the block has ended, so that the handler runs once this edit's screen lock is
    // released. Changes within a composition aren't announced.
    if (!composing) SignalTextChanged();
}

// Unlike InsertTypedText, this leaves no undo record and sends no text-changed message.
void ZtField::TypeText(ZtStringRef text)
{
    if (text == nullptr || GetOpenCount() == 0 || GetFocusedParagraph() == nullptr) return;
    if (g_activeField == this) Unselect(false, true);
    ZtStringRef kept = nullptr;
    uint32_t length = ZtStringGetLength(text);
    // Texts under 32 units go through the scripts character by character. From 32 units on the
    // text is inserted whole, with no key messages.
    if (length < 32) {
        // Each character is offered to the scripts first; what no handler takes is typed.
        if (!ZtStringCreateMutable(0, kept)) {
            DropPendingError();
            return;
        }
        for (uint32_t i = 0; i < length;) {
            // A surrogate pair is sent as one character of two units, since neither half means
            // anything to a handler alone. Advancing by the same count keeps the loop from landing
            // inside a pair.
            uint32_t units = ZtStringIsValidSurrogatePair(text, i) ? 2 : 1;
            ZtStringRef character = nullptr;
            if (!ZtStringCopySubstring(text, ZtRange{i, units}, character)) {
                DropPendingError();
                break;
            }
            if (!Handled(MessageWithString(g_nameKeyDown, character)) && !ZtStringAppend(kept, character))
                DropPendingError();
            // The key-up message follows every key-down, whether or not the key-down was handled.
            MessageWithString(g_nameKeyUp, character);
            ZtValueRelease(character);
            i += units;
        }
    } else {
        kept = ZtRetain(text);
    }
    SetState(kZtFieldStateTextEdited, true);
    uint32_t start = 0, end = 0;
    // The key messages have run scripts, which may have edited the field or moved its selection.
    // The range is therefore settled only now, and not before the loop.
    CheckSelectionParagraphs();
    if (ZtStringGetLength(kept) != 0 && GetSelectionRange(false, start, end, true, false)) {
        EditLock lock(this);
        // An insertion at the start of the selection; the end is read but not used, so selected
        // text isn't replaced here.
        if (ReplaceRange(0, start, start, kept)) {
            SetState(kZtFieldStateTextEdited, true);
            uint32_t after = start + ZtStringGetLength(kept);
            StoreSelection(after, after);
            m_first_hilited = m_last_hilited = nullptr;
            PlaceCaret(true, true);
        } else {
            DropPendingError();
        }
    }
    ZtValueRelease(kept);
}

void ZtField::DeleteByAction(uint32_t action)
{
    if (GetOpenCount() == 0) return;
    ZtParagraph* paragraph = GetFocusedParagraph();
    if (paragraph == nullptr) return;
    {
        EditLock lock(this);
        if (HasTextSelection()) {
            uint32_t start = 0, end = 0;
            GetSelectionRange(false, start, end, true, false);
            if (start != end && !DeleteSelectionWithRecord()) {
                DropPendingError();
                return;
            }
            m_first_hilited = m_last_hilited = nullptr;
            ClearParagraphSelections();
        } else {
            ZtParagraph* ring = GetParagraphsForCard(0);
            // Caret and length count within the paragraph, while records and selections count
            // within the field. Adding base converts one to the other.
            uint32_t base = GetParagraphStart(paragraph), caret = paragraph->GetCaret(),
                     length = LengthOf(paragraph), width = paragraph->GetWidth();
            bool backward = action == 1 || action == 2 || action == 3 || action == 6;
            bool forward = action == 4 || action == 5 || action == 9;
            uint32_t from = caret, to = caret;
            bool ok = true, joined = false;
            if (backward && caret == 0 && action != 6) {
                // At the start the caret goes to the paragraph before, which joins this one.
                if (paragraph == ring) return;
                // The index of the break before this paragraph. With "ab" and "cd" the second
                // starts at 3, so from is 2, which is also where the caret belongs in the joined
                // "abcd".
                from = base - 1;
                // JoinFocusedWithNext works from the focused paragraph, so the focus steps back
                // before the join and is restored if the join fails.
                m_focused_paragraph = static_cast<ZtParagraph*>(paragraph->Previous());
                ok = joined = JoinFocusedWithRecord(from);
                if (!ok) m_focused_paragraph = paragraph;
            } else if (forward && caret == length && action != 9) {
                if (NextParagraph(paragraph) == ring) return;
                from = base + length;
                ok = joined = JoinFocusedWithRecord(from);
            } else if (action == 6) {
                uint32_t line_start = 0, line_end = 0;
                paragraph->GetLineRangeForIndex(caret, line_start, line_end);
                // Action 6 deletes from the start of the caret's laid-out line up to the caret and
                // never joins paragraphs. With the caret already at the line's start it does
                // nothing.
                if (line_start >= caret) return;
                from = base + line_start;
                to = base + caret;
                ok = EditWithUndo(from, to, kZtEmptyString, nullptr, false);
            } else if (action == 1 || action == 2 || action == 3 || action == 4 || action == 5 ||
                       action == 9) {
                // The paragraph's own unit decides what goes; it works on a copy, which replaces the
                // paragraph's content once the record is kept.
                ZtParagraph* copy = paragraph->Clone();
                ZtParagraph* deleted = nullptr;
                if (copy == nullptr) {
                    DropPendingError();
                    return;
                }
                copy->SetOwner(this);
                copy->SetCaret(caret);
                int32_t answer = copy->DeleteByUnit(action, deleted);
                // A failure, no deleted paragraph or an unchanged length all mean that nothing
                // went. The field's own paragraph hasn't been touched, so dropping the copy is
                // enough.
                if (answer != 0 || deleted == nullptr || LengthOf(copy) == length) {
                    delete copy;
                    if (deleted != nullptr) delete deleted;
                    DropPendingError();
                    return;
                }
                // After the deletion the copy's caret stands where the removed text began. With
                // base 10 and a caret left at 2, the record and the new caret are both at 12.
                from = base + copy->GetCaret();
                ZtFieldUndoRecord* record = NewUndoRecord(kZtFieldUndoDeletion, from);
                if (record == nullptr || g_undoList == nullptr) {
                    delete copy;
                    delete deleted;
                    if (record != nullptr) ZtMemoryDelete(record);
                    DropPendingError();
                    return;
                }
                record->paragraphs = deleted;
                g_undoList->FreeAll();
                if (!g_undoList->SaveState(this, record)) {
                    delete copy;
                    DropPendingError();
                    return;
                }
                // Exchanging contents keeps the paragraph object in its place in the ring, so the
                // focused, top and hilited pointers to it stay valid. The old content goes with
                // the copy.
                paragraph->SwapContent(*copy);
                delete copy;
                paragraph->MarkForLayout();
                ParagraphsChanged();
                ClearFound();
                Recompute(false);
                LayerRedrawAll();
            } else {
                // The actions that delete nothing.
                return;
            }
            if (!ok) {
                DropPendingError();
                return;
            }
            // A join that took the widest paragraph may have narrowed the text.
            if (joined && width == GetTextWidth()) {
                // RelayoutFocused only ever raises the stored text width, so a narrower text takes
                // a full Recompute. The width compared is the one the caret's paragraph had before
                // the join.
                Recompute(false);
                LayerRedrawAll();
            }
            StoreSelection(from, from);
            m_first_hilited = m_last_hilited = nullptr;
        }
        PlaceCaret(true, true);
        SetState(kZtFieldStateTextEdited, true);
    }
    SignalTextChanged();
}

void ZtField::KeyReturn()
{
    if (GetOpenCount() == 0 || GetFocusedParagraph() == nullptr) return;
    // True when another line wouldn't fit below the caret. With the field's top at 100 and a page
    // height of 40 the limit is 140: caret heights totalling 16 and a caret at 110 give 142, so
    // focus moves on, while a caret at 100 gives 132 and a break is inserted. The caret rectangles
    // are shared, so they count only while this field holds the caret.
    if ((GetFlags() & kZtFieldFlagAutoTab) != 0 && g_caretField == this &&
        int32_t(GetRect().y) + int32_t(GetPageHeight()) <
            g_caretRects[0].y + 2 * (int32_t(g_caretRects[0].height) + int32_t(g_caretRects[1].height))) {
        // The caret stands on the last line that fits: Return moves on to the next object.
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card != nullptr) card->FocusNext(false);
        return;
    }
    {
        EditLock lock(this);
        uint32_t start = 0, end = 0;
        GetSelectionRange(false, start, end, true, false);
        ZtStringRef line_feed = ZtSTR("\n");
        // Replacing a selection leaves its deletion record; the split itself leaves none.
        bool ok = start != end ? EditWithUndo(start, end, line_feed, nullptr, false)
                               : ReplaceRange(0, start, start, line_feed);
        if (!ok) {
            DropPendingError();
            return;
        }
        StoreSelection(start + 1, start + 1);
        m_first_hilited = m_last_hilited = nullptr;
        PlaceCaret(true, true);
        SetState(kZtFieldStateTextEdited, true);
    }
    SignalTextChanged();
}

void ZtField::KeyTab(uint32_t)
{
    // Scripts get the key first. If they leave it, a field with tab stops and unlocked text types
    // a tab, and any other field moves the focus, backwards with Shift.
    if (Handled(Message(g_nameTabKey, nullptr))) return;
    if (m_tab_count != 0 && (GetFlags() & kZtFieldFlagLockText) == 0) {
        InsertTypedText(ZtSTR("\t"));
        return;
    }
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card == nullptr) return;
    if ((g_modifierState & kModifierShift) != 0)
        card->FocusPrevious(false);
    else
        card->FocusNext(false);
}

void ZtField::RelayoutFocused(bool relayout, bool redraw_all, bool redraw)
{
    ZtParagraph* paragraph = GetFocusedParagraph();
    if (paragraph == nullptr || GetOpenCount() == 0) return;
    bool whole = redraw_all;
    if (relayout) {
        uint32_t height = paragraph->GetHeight();
        paragraph->SetOwner(this);
        paragraph->Layout(redraw_all, false);
        // The stored text height is corrected by the difference instead of summing every
        // paragraph: 100 with a paragraph going from 20 to 35 gives 115. Paragraphs below have
        // moved, so redrawing this one's band isn't enough.
        if (paragraph->GetHeight() != height) {
            SetLayoutExtent(GetTextWidth(), GetTextHeight() - height + paragraph->GetHeight(),
                            GetFixedLineHeight());
            whole = true;
        }
        if (paragraph->GetWidth() > GetTextWidth()) {
            if (paragraph->GetWidth() > GetPageWidth()) whole = true;
            SetLayoutExtent(paragraph->GetWidth(), GetTextHeight(), GetFixedLineHeight());
        }
    }
    if (whole) {
        ResetScrollbars(true);
        LayerRedrawAll();
    } else if (redraw) {
        int32_t top = GetParagraphTop(paragraph);
        RedrawBand(top, top + int32_t(paragraph->GetHeight()));
    }
}

bool ZtField::JoinFocusedWithNext()
{
    ZtParagraph* paragraph = GetFocusedParagraph();
    ZtParagraph* ring = GetParagraphsForCard(0);
    if (paragraph == nullptr || NextParagraph(paragraph) == ring) return true;
    ZtParagraph* next = NextParagraph(paragraph);
    // Read before the join takes the next paragraph out. With heights 20 and 30 in a text of 100,
    // and the joined paragraph still at 20, the extent becomes 70; a relayout to 40 then makes it
    // 90.
    uint32_t heights = paragraph->GetHeight() + next->GetHeight();
    // Styles stay with their text: an empty paragraph keeps its own attributes.
    if (!paragraph->JoinNext(ring, true)) return false;
    // Pointers to the absorbed paragraph move to the one that took its text, or they would name a
    // paragraph no longer in the ring.
    if (m_top_paragraph == next) m_top_paragraph = paragraph;
    if (m_first_hilited == next) m_first_hilited = paragraph;
    if (m_last_hilited == next) m_last_hilited = paragraph;
    ParagraphsChanged();
    ClearFound();
    // The text loses both paragraphs' heights and takes the joined one's, which the relayout
    // then brings up to date.
    SetLayoutExtent(GetTextWidth(), GetTextHeight() - heights + paragraph->GetHeight(), GetFixedLineHeight());
    RelayoutFocused(true, true, true);
    return true;
}

bool ZtField::JoinFocusedWithRecord(uint32_t start)
{
    ZtFieldUndoRecord* record = NewUndoRecord(kZtFieldUndoDeletion, start);
    if (record == nullptr) return false;
    // The record holds no paragraphs, only the fact that a break went. Undo tests for paragraphs
    // first and, finding none, puts a line feed back at start.
    record->paragraph_break = 1;
    // The record is saved before the text changes, so that a record that can't be kept leaves the
    // text as it was.
    if (g_undoList != nullptr) {
        g_undoList->FreeAll();
        if (!g_undoList->SaveState(this, record)) return false;
    } else {
        ZtMemoryDelete(record);
    }
    if (JoinFocusedWithNext()) return true;
    if (g_undoList != nullptr) g_undoList->FreeAll();
    return false;
}

void ZtField::SignalTextChanged()
{
    // The flag is up while the message runs, so a handler that edits this field doesn't trigger
    // the message again without end.
    if ((GetState() & kZtFieldStateSendingTextChanged) != 0) return;
    MarkChanged();
    SetState(kZtFieldStateSendingTextChanged, true);
    Message(g_nameTextChanged, nullptr);
    SetState(kZtFieldStateSendingTextChanged, false);
}

// ---- The input method's composition.

void ZtField::StartComposition()
{
    // Only the first call fixes the start. The composition state is global, so one composition
    // exists at a time across all fields.
    if (g_fieldComposition.composing) return;
    uint32_t start = 0, end = 0;
    GetSelectionRange(false, start, end, true, false);
    g_fieldComposition = ZtFieldComposition{true, start, 0, 0, 0, 0};
}

void ZtField::StopComposition(bool remove_text, bool stop_input_method)
{
    if (!g_fieldComposition.composing) return;
    if (stop_input_method) ZtModeActivateIme(GetStack(), false, 0, 0);
    if (remove_text) {
        HideCaret();
        // Has to come before the reset below, because DeleteCompositionText does nothing once
        // composing is false. Without remove_text the composed text simply stays in the field.
        DeleteCompositionText();
        PlaceCaret(true, true);
    }
    g_fieldComposition = ZtFieldComposition{};
}

void ZtField::SetCompositionCursorOffset(uint32_t offset)
{
    // Counted from the composition's start, not the field's: GetCompositionPoint adds the two.
    g_fieldComposition.cursor_offset = offset;
}

void ZtField::SetCompositionClause(uint32_t start, uint32_t end)
{
    g_fieldComposition.clause_start = start;
    g_fieldComposition.clause_end = end;
}

bool ZtField::GetCompositionRange(uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    // True with an empty range is possible: a composition has been started but has no text yet.
    if (!g_fieldComposition.composing) return false;
    r_start = g_fieldComposition.start;
    r_end = g_fieldComposition.start + g_fieldComposition.length;
    return true;
}

void ZtField::DeleteCompositionText()
{
    if (!g_fieldComposition.composing || g_fieldComposition.length == 0) return;
    uint32_t start = g_fieldComposition.start;
    if (!ReplaceRange(0, start, start + g_fieldComposition.length, kZtEmptyString)) {
        DropPendingError();
        return;
    }
    SetState(kZtFieldStateTextEdited, true);
    // The composition stays open at the same start with no text, ready for InsertTypedText to fill
    // again. If the replacement fails, the length is left alone and still matches the text in the
    // field.
    g_fieldComposition.length = 0;
    g_fieldComposition.cursor_offset = 0;
    StoreSelection(start, start);
    m_first_hilited = m_last_hilited = nullptr;
}

bool ZtField::GetCompositionPoint(ZtPoint& r_point, int32_t index)
{
    r_point = ZtPoint{0, 0};
    uint32_t at = 0;
    if (g_fieldComposition.composing && g_fieldComposition.length != 0) {
        // An index equal to the length is allowed and means the point after the last unit. With
        // start 10, length 3 and cursor offset 1, index -1 gives 11, 3 gives 13 and 4 fails.
        // Without composition text the index is ignored and the selection's start is used.
        if (index > int32_t(g_fieldComposition.length)) return false;
        at = g_fieldComposition.start + (index < 0 ? g_fieldComposition.cursor_offset : uint32_t(index));
    } else {
        uint32_t end = 0;
        if (!GetSelectionRange(false, at, end, true, false)) return false;
    }
    int32_t x = 0, y = 0;
    if (!GetPointOfIndex(at, x, y)) return false;
    r_point = ZtPoint{int16_t(x), int16_t(y)};
    return true;
}

bool ZtField::GetCompositionRect(ZtRectangle& r_rect)
{
    r_rect = ZtRectangle{0, 0, 0, 0};
    uint32_t at = 0;
    if (g_fieldComposition.composing && g_fieldComposition.length != 0) {
        at = g_fieldComposition.start;
    } else {
        uint32_t end = 0;
        if (!GetSelectionRange(false, at, end, true, false)) return false;
    }
    int32_t x = 0, y = 0;
    if (!GetPointOfIndex(at, x, y)) return false;
    int64_t start = at, finish = at;
    uint32_t number = 0;
    // The search turns the field index in start into one within the paragraph it returns, which is
    // what the line height is asked for.
    ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(GetParagraphsForCard(0), start, finish, number);
    int32_t height = paragraph->GetLineHeightForIndex(uint32_t(start), m_fixed_line_height);
    // A negative height is raised to 0 first, since it would become a huge value in the unsigned
    // member.
    r_rect = ZtRectangle{int16_t(x), int16_t(y), 1, uint16_t(std::max(height, 0))};
    return true;
}

// ---- Undo.

void ZtField::Undo(void* record)
{
    auto* field_record = static_cast<ZtFieldUndoRecord*>(record);
    if (field_record == nullptr) return;
    uint32_t kind = field_record->base.kind;
    if (kind < kZtFieldUndoDeletion || kind > kZtFieldUndoMove) {
        ZtControl::Undo(record);
        return;
    }
    if (GetOpenCount() == 0) return;
    // Locked by hand, not through EditLock, so nothing between here and the unlock may return; the
    // failing cases break out of the switch instead.
    ZtRedrawLockScreen();
    if ((GetState() & kZtObjectStateKeyboardFocus) == 0) {
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card != nullptr) card->FocusObject(this);
    }
    HideCaret();
    uint32_t start = uint32_t(field_record->start);
    bool ok = true;
    switch (kind) {
    case kZtFieldUndoDeletion:
        // The deleted text (or break) comes back and is selected; undoing again deletes it again.
        if (field_record->paragraphs != nullptr) {
            uint32_t length = RingLength(field_record->paragraphs);
            // InsertParagraphs works on the selection, so the caret is put at the record's start
            // first. The record keeps its ring, and turning it into a reinsertion makes the next
            // undo take the text out again.
            StoreSelection(start, start);
            ok = InsertParagraphs(field_record->paragraphs);
            if (ok) {
                StoreSelection(start, start + length);
                field_record->length = int32_t(length);
                field_record->base.kind = kZtFieldUndoReinsertion;
            }
        } else if (field_record->paragraph_break != 0) {
            ok = ReplaceRange(0, start, start, ZtSTR("\n"));
            if (ok) {
                StoreSelection(start, start + 1);
                SetState(kZtFieldStateTextEdited, true);
                field_record->length = 1;
                field_record->base.kind = kZtFieldUndoReinsertion;
            }
        }
        break;
    case kZtFieldUndoReinsertion:
        ok = ReplaceRange(0, start, start + uint32_t(field_record->length), kZtEmptyString);
        if (ok) {
            StoreSelection(start, start);
            field_record->base.kind = kZtFieldUndoDeletion;
        }
        break;
    case kZtFieldUndoTyping:
    case kZtFieldUndoMove: {
        // The text in the field is exchanged for the record's: a second undo redoes.
        uint32_t length = uint32_t(field_record->length);
        // Copied before the replacement, because this text becomes the record's content for the
        // redo. If "xyz" was typed over "ab" at 4, the first undo puts "ab" at 4 to 6 and leaves
        // the record holding "xyz" with length 2; the second reverses that.
        ZtParagraph* taken = length != 0 ? CopyRangeParagraphs(start, start + length) : nullptr;
        if (length != 0 && taken == nullptr) {
            ok = false;
            break;
        }
        uint32_t at = kind == kZtFieldUndoMove ? uint32_t(field_record->other) : start;
        ZtParagraph* back = field_record->paragraphs;
        uint32_t back_length = back != nullptr ? RingLength(back) : 0;
        // The replacements take the record's ring over, whether they succeed or not.
        bool consumed = false;
        if (kind == kZtFieldUndoMove) {
            // The moved text leaves, then goes back to where it came from (counted in the text
            // without it).
            ok = back != nullptr && ReplaceRange(0, start, start + length, kZtEmptyString);
            // For a move the ring is handed over only once the moved text has been taken out. If
            // that step fails, the record still owns its ring and must keep the pointer.
            consumed = ok;
            ok = ok && SetParagraphsRange(back, 0, at, at, false);
        } else {
            consumed = back != nullptr;
            ok = back != nullptr ? SetParagraphsRange(back, 0, start, start + length, false)
                                 : ReplaceRange(0, start, start + length, kZtEmptyString);
        }
        // Cleared even when the replacement failed, so that FreeUndo doesn't delete a ring that
        // has already been taken over.
        if (consumed) field_record->paragraphs = nullptr;
        if (!ok) {
            DeleteRing(taken);
            break;
        }
        field_record->paragraphs = taken;
        field_record->length = int32_t(back_length);
        // Taking back an edit is an edit of the user's too.
        SetState(kZtFieldStateTextEdited, true);
        if (kind == kZtFieldUndoMove) {
            // Start and other change places, so the next undo moves the text back the other way. A
            // move with start 10, length 3 and other 2 ends with the text at 2 and other at 10,
            // again counted in the text without it.
            field_record->other = int32_t(start);
            field_record->start = int32_t(at);
        }
        StoreSelection(at, at + back_length);
        break;
    }
    default:
        break;
    }
    if (!ok) DropPendingError();
    RelayoutFocused(true, true, true);
    ZtRedrawUnlockScreen();
    // Sent after the unlock, as with the other edits, and also when the undo failed.
    SignalTextChanged();
}
