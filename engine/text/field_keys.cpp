// The keys of a field: the two key-action tables (the default and the Emacs-like bindings), and the
// actions that move the caret, scroll, move the focus and hand over to undo and the clipboard.

#include <algorithm>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"

namespace {

// The navigation and editing keys carry their X11 keysym values. These all lie above the character
// codes that the tables use for letters, so the two kinds of key share one column without
// clashing.
enum : uint32_t
{
    kHome = 0xff50,
    kLeft = 0xff51,
    kUp = 0xff52,
    kRight = 0xff53,
    kDown = 0xff54,
    kPageUp = 0xff55,
    kPageDown = 0xff56,
    kEnd = 0xff57,
    kSelect = 0xff60,
    kInsert = 0xff63,
    kBackspace = 0xff08,
    kTab = 0xff09,
    kReturn = 0xff0d,
    kKeypadTab = 0xff89,
    kKeypadEnter = 0xff8d,
    kDelete = 0xffff,
    kHelpKey = 0x1004ff6a,
    kCutKey = 0x1004ff03,
    kCopyKey = 0x1004ff02,
    kPasteKey = 0x1004ff04,
    kUndoKey = 0x1004ff65,
    kWheelDown = 0xff1c,
    kWheelUp = 0xff1d,
    kWheelLeft = 0xff1e,
    kWheelRight = 0xff1f,
};

// The Shift bit as it is tested in g_modifierState.
constexpr uint16_t kModifierShift = 1;

ZtParagraph* NextParagraph(ZtParagraph* paragraph)
{
    return static_cast<ZtParagraph*>(paragraph->Next());
}

ZtParagraph* PreviousParagraph(ZtParagraph* paragraph)
{
    return static_cast<ZtParagraph*>(paragraph->Previous());
}

uint32_t LengthOf(ZtParagraph* paragraph)
{
    return ZtStringGetLength(paragraph->GetText());
}

ZtCard* CardOf(ZtField* field)
{
    ZtStack* stack = field->GetStack();
    return stack != nullptr ? stack->GetCard() : nullptr;
}

} // namespace

// A row holds one key and four actions, chosen by a column from 0 to 3; action 0 means nothing is
// bound. The numbers are the ones the switches in MoveCaret and KeyScroll test, so a change here
// needs the same change there. For example, kLeft in column 0 gives 23, the plain move left. The
// row with key 0 ends the table and must stay last.
const ZtFieldKeyActionRow ZtFieldKeyActionsDefault[] = {
    {kHome, {39, 42, 42, 17}},     {kLeft, {23, 25, 23, 20}},    {kUp, {33, 42, 33, 20}},
    {kRight, {28, 30, 28, 19}},    {kDown, {34, 46, 34, 19}},    {kPageUp, {35, 35, 35, 35}},
    {kPageDown, {36, 36, 36, 36}}, {kSelect, {38, 18, 38, 18}},  {kEnd, {43, 46, 46, 18}},
    {kBackspace, {1, 3, 11, 0}},   {kDelete, {4, 5, 11, 0}},     {kInsert, {0, 14, 0, 0}},
    {kTab, {16, 16, 16, 16}},      {kReturn, {21, 19, 21, 19}},  {kKeypadEnter, {21, 19, 21, 19}},
    {'C', {0, 14, 0, 0}},          {'c', {0, 14, 0, 0}},         {'V', {0, 15, 0, 0}},
    {'v', {0, 15, 0, 0}},          {'X', {0, 12, 0, 0}},         {'x', {0, 12, 0, 0}},
    {'Z', {0, 11, 0, 0}},          {'z', {0, 11, 0, 0}},         {kHelpKey, {10, 10, 10, 10}},
    {kCutKey, {12, 12, 12, 12}},   {kCopyKey, {14, 14, 14, 14}}, {kPasteKey, {15, 15, 15, 15}},
    {kUndoKey, {11, 11, 11, 11}},  {kWheelUp, {49, 0, 0, 0}},    {kWheelDown, {50, 0, 0, 0}},
    {kWheelLeft, {51, 0, 0, 0}},   {kWheelRight, {52, 0, 0, 0}}, {0, {0, 0, 0, 0}},
};

// Same layout and action numbers as the default table, with many more letters bound. Letters have
// 0 in column 0, and both cases are listed because the lookup compares keys exactly.
const ZtFieldKeyActionRow ZtFieldKeyActionsEmacs[] = {
    {kHome, {37, 17, 37, 17}},     {kLeft, {23, 25, 23, 20}},
    {kUp, {33, 20, 33, 20}},       {kRight, {28, 30, 28, 19}},
    {kDown, {34, 19, 34, 19}},     {kPageUp, {35, 35, 35, 35}},
    {kPageDown, {36, 36, 36, 36}}, {kSelect, {38, 18, 38, 18}},
    {kEnd, {38, 18, 38, 18}},      {kBackspace, {1, 3, 11, 0}},
    {kDelete, {1, 3, 11, 0}},      {kInsert, {0, 14, 0, 0}},
    {kTab, {16, 16, 16, 16}},      {kKeypadTab, {16, 16, 16, 16}},
    {kReturn, {21, 19, 21, 19}},   {kKeypadEnter, {21, 19, 21, 19}},
    {'A', {0, 39, 40, 27}},        {'a', {0, 39, 40, 27}},
    {'B', {0, 23, 0, 25}},         {'b', {0, 23, 0, 25}},
    {'D', {0, 4, 5, 0}},           {'d', {0, 4, 5, 0}},
    {'E', {0, 43, 44, 32}},        {'e', {0, 43, 44, 32}},
    {'F', {0, 28, 0, 30}},         {'f', {0, 28, 0, 30}},
    {'H', {0, 1, 0, 3}},           {'h', {0, 1, 0, 3}},
    {'K', {0, 13, 0, 0}},          {'k', {0, 13, 0, 0}},
    {'L', {0, 47, 0, 0}},          {'l', {0, 47, 0, 0}},
    {'N', {0, 34, 0, 34}},         {'n', {0, 34, 0, 34}},
    {'P', {0, 33, 0, 33}},         {'p', {0, 33, 0, 33}},
    {'V', {0, 36, 35, 42}},        {'v', {0, 36, 35, 42}},
    {'Y', {0, 15, 0, 0}},          {'y', {0, 15, 0, 0}},
    {'[', {0, 39, 27, 42}},        {']', {0, 43, 32, 46}},
    {kHelpKey, {10, 10, 10, 10}},  {kCutKey, {12, 12, 12, 12}},
    {kCopyKey, {14, 14, 14, 14}},  {kPasteKey, {15, 15, 15, 15}},
    {kUndoKey, {11, 11, 11, 11}},  {kWheelUp, {49, 0, 0, 0}},
    {kWheelDown, {50, 0, 0, 0}},   {kWheelLeft, {51, 0, 0, 0}},
    {kWheelRight, {52, 0, 0, 0}},  {0, {0, 0, 0, 0}},
};

// The first matching row wins. 'v' in column 1 gives 15 from the default table and 36 from the
// Emacs one. An unknown key, key 0 or a column above 3 gives 0.
uint32_t ZtFieldLookupKeyAction(const ZtFieldKeyActionRow* table, uint32_t key, uint32_t column)
{
    if (column > 3) return 0;
    for (const ZtFieldKeyActionRow* row = table; row->key != 0; row++)
        if (row->key == key) return row->actions[column];
    return 0;
}

// ---- Caret movement.

void ZtField::MoveCaret(uint32_t action)
{
    // The caret is tracked as a field-wide index: the old one is read, the action yields a target,
    // and the selection is stored from both. Vertical and line-edge moves go through a point on
    // screen, character and word moves through the paragraph.
    ZtParagraph* ring = GetParagraphsForCard(0);
    ZtParagraph* paragraph = GetFocusedParagraph();
    if (GetOpenCount() == 0 || paragraph == nullptr) return;
    bool shift = (g_modifierState & kModifierShift) != 0;
    HideCaret();
    uint16_t fixed = GetFixedLineHeight();
    int32_t page = int32_t(GetPageHeight()), line = int32_t(GetEffectiveTextHeight());

    if ((GetFlags() & kZtFieldFlagListBehavior) != 0) {
        // A list field moves its hilite a line or a page at a time, as a click there would.
        int32_t top = GetParagraphOffset(paragraph), y = 0;
        switch (action) {
        // Eight pixels above the current line falls in the line before it, and four below its
        // bottom falls in the one after.
        case 23:
        case 33:
            y = top - 8;
            break;
        case 28:
        case 34:
            y = top + int32_t(paragraph->GetHeight()) + 4;
            break;
        case 35:
            y = top + line - page;
            break;
        case 36:
            y = top + page - line;
            break;
        case 37:
            // Actions 37 and 38 aim near the top and bottom of the visible page, not at the ends
            // of the text.
            y = line;
            break;
        case 38:
            y = page - line;
            break;
        default:
            return;
        }
        Unselect(false, true);
        int32_t x = GetRect().x + GetBorderWidth() + GetLeftMargin();
        // The key acts as a click at the left edge of the chosen line. No button release will
        // follow, so the selecting state and the gesture are ended right after it.
        StartMouseSelection(x, y + GetRect().y + GetBorderWidth() - 6, false);
        SetState(kZtFieldStateSelecting, false);
        ZtFieldResetGesture();
        PlaceCaret(true, false);
        Message(g_nameSelectionChanged, nullptr);
        return;
    }

    uint32_t start = 0, end = 0;
    GetSelectionRange(false, start, end, true, false);
    // The paragraph keeps its caret relative to its own start; adding that start makes it
    // comparable with the selection range.
    uint32_t caret = GetParagraphStart(paragraph) + paragraph->GetCaret();
    // The end the selection grows from: the one the caret is not at.
    uint32_t anchor = caret == start && start != end ? end : start;
    // This applies to the single-character moves 23 and 28. A selection from 3 to 8 leaves the
    // caret at 3 for Left and at 8 for Right.
    if (!shift && (action == 23 || action == 28) && start != end) {
        // Left and Right collapse a selection to its start or end without moving further.
        StoreSelection(action == 23 ? start : end, action == 23 ? start : end);
        m_first_hilited = m_last_hilited = nullptr;
        PlaceCaret(true, true);
        Message(g_nameSelectionChanged, nullptr);
        ZtFieldResetGesture();
        return;
    }
    // Without Shift the old selection goes and the anchor joins the caret. With Shift the anchor
    // stays at the far end: with 3 to 8 selected and the caret at 8, it is 3.
    if (!shift) {
        Unselect(false, true);
        anchor = caret;
    } else {
        SetState(kZtFieldStateSelecting, true);
        g_fieldGesture.extend = true;
    }
    paragraph->SetSelection(ZtParagraph::kNoSelection, ZtParagraph::kNoSelection, false, false);
    // The caret is put back from the index read before the selection was cleared, so the move
    // starts where the user saw it.
    paragraph->SetCaret(caret - GetParagraphStart(paragraph));

    // The caret's new field-wide index.
    uint32_t target = caret;
    // Taken after the caret is back in place, since the moves by point below start from this
    // rectangle.
    ZtRectangle rect = paragraph->GetCaretRect(-1, fixed, false);
    auto at_point = [&](int32_t x, int32_t y) {
        // A point in the caret paragraph's coordinates, found through the field's point walk.
        int32_t window_x = x + GetLeftMargin() - m_hscroll + GetRect().x + GetBorderWidth() - 2;
        int32_t window_y = y + GetParagraphOffset(paragraph) + GetRect().y + GetBorderWidth() - 6;
        bool extend = g_fieldGesture.extend;
        // MoveFocusToPoint has to act as a plain move here, so extending is switched off around
        // it. The hilited paragraphs are put back too, leaving StoreSelection to settle the
        // selection from the anchor and the target.
        g_fieldGesture.extend = false;
        ZtParagraph* keep_first = m_first_hilited;
        ZtParagraph* keep_last = m_last_hilited;
        MoveFocusToPoint(window_x, window_y);
        g_fieldGesture.extend = extend;
        m_first_hilited = keep_first;
        m_last_hilited = keep_last;
        // The point may lie in another paragraph, so the focused one is read again before its
        // caret is turned into a field-wide index.
        ZtParagraph* now = GetFocusedParagraph();
        return GetParagraphStart(now) + now->GetCaret();
    };
    switch (action) {
    case 33:
        // Up and Down aim at g_caretX and not at the caret's present x, so passing through a short
        // line does not lose the column. The 4 pixels carry the point into the neighbouring line.
        target = at_point(g_caretX, rect.y - 4);
        break;
    case 34:
        target = at_point(g_caretX, rect.y + rect.height + 4);
        break;
    case 35:
        target = at_point(rect.x, rect.y + line - page);
        break;
    case 36:
        target = at_point(rect.x, rect.y + page - line);
        break;
    case 37:
    case 39:
        // The y lies one pixel inside the caret's own line, so the move stays on that line. A
        // negative first indent starts left of the margin, and the x follows it there.
        target = at_point(-m_hscroll + std::min<int32_t>(GetFirstIndent(), 0), rect.y + 1);
        break;
    case 38:
    case 43:
        // The x is set past the widest text, so the line's end is the nearest place to land on.
        target =
            at_point(GetFirstIndent() + int32_t(GetTextWidth()) + GetLeftMargin() + GetRect().x, rect.y + 1);
        break;
    case 42:
        target = 0;
        break;
    case 46: {
        // The paragraph before the head of the ring is the last one.
        ZtParagraph* last = PreviousParagraph(ring);
        target = GetParagraphStart(last) + LengthOf(last);
        break;
    }
    default: {
        bool visual = IsVisualCursorMovement();
        // The paragraph moves its own caret, and its answer tells whether the move must continue
        // before it or after it.
        uint32_t answer = paragraph->MoveCaret(action, !visual);
        // The move as the paragraph does it in logical order: a word move that reaches the edge
        // goes on in the neighbouring paragraph.
        uint32_t logical = action == 23   ? 24
                           : action == 25 ? 26
                           : action == 28 ? 29
                           : action == 30 ? 31
                                          : action;
        ZtParagraph* holder = paragraph;
        if (answer == 24 || answer == 26 || answer == 27 || answer == 40) {
            if (paragraph != ring) {
                holder = PreviousParagraph(paragraph);
                // Moving to the end of the previous paragraph is the whole step for a character
                // move, as it crosses the break. From index 6, after a paragraph of 5, Left lands
                // on 5. The larger moves then go on from there.
                holder->SetCaret(LengthOf(holder));
                if (logical == 26 || logical == 27 || logical == 40) holder->MoveCaret(logical, true);
            }
        } else if (answer == 29 || answer == 31 || answer == 32 || answer == 44) {
            // In the last paragraph there is nowhere further to go, so its own caret gives the
            // target. The first paragraph is treated the same way above.
            if (NextParagraph(paragraph) != ring) {
                holder = NextParagraph(paragraph);
                holder->SetCaret(0);
                if (logical == 31 || logical == 32 || logical == 44) holder->MoveCaret(logical, true);
            }
        }
        // The caret is held to the paragraph's length, so the target cannot run into the next
        // paragraph.
        target = GetParagraphStart(holder) + std::min(holder->GetCaret(), LengthOf(holder));
        break;
    }
    }
    if (shift) {
        // The anchor goes first and the moving end second, whichever is larger. When they meet,
        // nothing is selected and the hilited range is cleared.
        StoreSelection(anchor, target);
        if (anchor == target) m_first_hilited = m_last_hilited = nullptr;
    } else {
        StoreSelection(target, target);
        m_first_hilited = m_last_hilited = nullptr;
    }
    LayerRedrawAll();
    // Up and Down pass false here, the two moves that aim at g_caretX.
    PlaceCaret(true, action != 33 && action != 34);
    if ((GetState() & kZtFieldStateSelecting) != 0) {
        SetState(kZtFieldStateSelecting, false);
        // Extending a selection with Shift also drops the undo records.
        if (g_undoList != nullptr) g_undoList->FreeAll();
    }
    // Sent after the selection and the caret are in place, so a handler that asks for them gets
    // the new state.
    Message(g_nameSelectionChanged, nullptr);
    ZtFieldResetGesture();
}

// ---- Scrolling.

void ZtField::KeyScroll(uint32_t action)
{
    // Actions 49 to 52 are wheel steps and need the matching scrollbar; 53 to 56 scroll vertically
    // without that check.
    bool horizontal_action = action == 51 || action == 52;
    if (action <= 52) {
        // Shift turns the wheel sideways; a direction without its scrollbar does not scroll.
        bool sideways = horizontal_action != ((g_modifierState & kModifierShift) != 0);
        if (sideways && m_hscrollbar == nullptr) return;
        if (!sideways && m_vscrollbar == nullptr) return;
    }
    bool vertical = true;
    int32_t amount = 0;
    int32_t page = int32_t(GetPageHeight()), line = int32_t(GetEffectiveTextHeight());
    switch (action) {
    case 49:
    case 50:
    case 51:
    case 52: {
        int32_t direction = action == 50 || action == 51 ? 1 : -1;
        vertical = !horizontal_action;
        if ((g_modifierState & kModifierShift) != 0) vertical = !vertical;
        int32_t extent = vertical ? page : int32_t(GetPageWidth());
        // A wheel step is 15 percent of the visible extent in whole pixels: 30 for a page of 200,
        // and 0 for an extent below 7.
        amount = direction * extent * 15 / 100;
        break;
    }
    case 53:
        // The amount is relative, so taking away the present offset leads to 0. Action 55
        // overshoots the end on purpose, and Scroll holds it to the limit.
        amount = -m_vscroll;
        break;
    case 54:
        amount = line - page;
        break;
    case 55:
        amount = int32_t(GetTextHeight()) - m_vscroll;
        break;
    case 56:
        amount = page - line;
        break;
    default:
        return;
    }
    // A scroll that moved has told the scripts already; one that could not move tells them once.
    bool unmoved = vertical ? SetVScroll(amount, true) : SetHScroll(amount, true);
    ResetScrollbars(true);
    if (unmoved) MessageWithNumber(g_nameScrollbarDrag, vertical ? m_vscroll : m_hscroll);
}

void ZtField::KeyCenterCaret()
{
    ZtParagraph* paragraph = GetFocusedParagraph();
    if (paragraph == nullptr || GetOpenCount() == 0) return;
    int32_t page = int32_t(GetPageHeight());
    // The caret's height in the visible area less half a page is the distance to scroll. At 180 on
    // a page of 200 the text moves by 80; near either end the scroll limits keep it from being
    // centred.
    int32_t top = paragraph->GetCaretRect(-1, GetFixedLineHeight(), false).y + GetParagraphOffset(paragraph);
    SetVScroll(top - (page != 0 ? page / 2 : 0), true);
    ResetScrollbars(true);
}

void ZtField::KeyFocusMove(uint32_t action)
{
    ZtCard* card = CardOf(this);
    if (card == nullptr) return;
    // Actions 17 and 19 go forward and the others back; 17 and 18 are the ones that pass true.
    if (action == 17 || action == 19)
        card->FocusNext(action == 17);
    else
        card->FocusPrevious(action == 18);
}

// ---- Help, undo and the clipboard.

void ZtField::KeyHelp()
{
    Message(g_nameHelp, nullptr);
}

void ZtField::KeyUndo()
{
    if (g_undoList != nullptr) g_undoList->Undo();
}

void ZtField::KeyCut()
{
    CutSelection();
}

void ZtField::KeyNone() {}

void ZtField::KeyCopy()
{
    CopySelection();
}

void ZtField::KeyPaste()
{
    // The paste goes through the dispatcher and not straight into this field. The object it may
    // hand back is not used.
    ZtObject* pasted = nullptr;
    if (g_dispatcher != nullptr) g_dispatcher->Paste(pasted);
}
