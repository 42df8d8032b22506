// The field's input: the keyboard focus coming and going, keys turned into key actions or typing,
// presses, moves and releases turned into selection gestures, link clicks and script messages, the
// drag of selected text, and the timers of the caret blink and of a selection dragged past the edge.

#include <algorithm>
#include <cstdio>

#include "engine/controls/scrollbar.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/legacy.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "platform/win32/include/zt_win32_clipboard.h"

namespace {

enum : uint32_t
{
    kKeyTab = 0xff09,
    kKeyReturn = 0xff0d,
    kKeyEnter = 0xff8d,
    kKeyEscape = 0xff1b,
    kKeyLeft = 0xff51,
    kKeyDown = 0xff54,
    kKeyInsert = 0xff63,
    kKeyWheelFirst = 0xff1c,
    kKeyWheelLast = 0xff1f,
};

enum : uint32_t
{
    kToolBrowse = 1,
    kToolField = 8,
    kToolHelp = 10,
    kToolPointer = 16,
};

constexpr uint16_t kModifierShift = 1;
constexpr uint16_t kModifierControl = 2;
constexpr uint16_t kModifierAlt = 4;
constexpr uint32_t kStatusPassed = 8;
constexpr uint32_t kStatusNotHandled = 10;

bool Handled(uint32_t status)
{
    return status != kStatusPassed && status != kStatusNotHandled;
}

// What a key may change: which field holds the selection (the active field, else the field the
// key went to) and what it spans. When a key changed either, the selection held then is offered to
// the desktop as a selection made with the mouse is.
class KeySelectionWatch
{
public:
    explicit KeySelectionWatch(ZtField* keyed) : m_keyed(keyed->GetHandle()) { m_before = Now(); }
    ~KeySelectionWatch()
    {
        const Noted after = Now();
        if (after.field != nullptr &&
            (after.field != m_before.field || after.selected != m_before.selected ||
             (after.selected && (after.start != m_before.start || after.end != m_before.end))))
            after.field->OfferSelectedText();
        if (m_keyed != nullptr) m_keyed->Release();
    }
    KeySelectionWatch(const KeySelectionWatch&) = delete;
    KeySelectionWatch& operator=(const KeySelectionWatch&) = delete;

private:
    struct Noted
    {
        ZtField* field = nullptr;
        bool selected = false;
        uint32_t start = 0, end = 0;
    };

    Noted Now() const
    {
        Noted noted;
        // The key's handlers may have deleted the field it went to.
        noted.field = g_activeField;
        if (noted.field == nullptr && m_keyed != nullptr) noted.field = static_cast<ZtField*>(m_keyed->Get());
        if (noted.field == nullptr) return noted;
        noted.selected = noted.field->HasTextSelection() &&
                         noted.field->GetSelectionRange(false, noted.start, noted.end, true, false);
        return noted;
    }

    ZtObjectHandle* m_keyed;
    Noted m_before;
};

ZtStringRef ButtonText(uint16_t button)
{
    switch (button) {
    case 2:
        return ZtSTR("2");
    case 3:
        return ZtSTR("3");
    default:
        return ZtSTR("1");
    }
}

bool Inside(ZtRectangle rect, int32_t x, int32_t y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

ZtCard* CardOf(ZtField* field)
{
    ZtStack* stack = field->GetStack();
    return stack != nullptr ? stack->GetCard() : nullptr;
}

void DropError()
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// The text selected on the desktop, pasted at the point as X programs paste it on a middle
// click: the field takes the focus as a click gives it, the caret goes to the point and the text
// goes in as a paste, undone as one.
void PasteDesktopSelection(ZtField& field, ZtPoint point)
{
    const uint32_t flags = field.GetFlags();
    if (g_noUi || (flags & kZtObjectFlagTraversal) == 0 || (flags & kZtFieldFlagListBehavior) != 0 ||
        (flags & kZtFieldFlagNoAutoHilite) != 0)
        return;
    HGLOBAL memory = ZtWin32GetSelectedText();
    if (memory == nullptr) return;
    ZtStringRef text = nullptr;
    if (const auto* units = static_cast<const ZtChar*>(GlobalLock(memory))) {
        uint32_t length = 0;
        while (units[length] != 0)
            ++length;
        if (!ZtStringCreateWithChars(units, length, text)) DropError();
        GlobalUnlock(memory);
    }
    GlobalFree(memory);
    if (text == nullptr) return;
    if ((field.GetState() & kZtObjectStateKeyboardFocus) == 0)
        if (ZtCard* card = CardOf(&field)) card->FocusObject(&field);
    ZtParagraph* paragraphs = nullptr;
    if ((field.GetState() & kZtObjectStateKeyboardFocus) != 0 && g_activeField == &field) {
        field.Unselect(false, true);
        ZtFieldResetGesture();
        field.MoveFocusToPoint(point.x, point.y);
        uint32_t start = 0, end = 0;
        field.GetSelectionRange(start, end);
        field.SelectRange(start, start);
        if (field.ImportText(text, paragraphs)) {
            ZtRedrawLockScreen();
            field.PasteParagraphs(paragraphs);
            ZtRedrawUnlockScreen();
        } else {
            DropError();
        }
    }
    ZtValueRelease(text);
}

bool TextArrows()
{
    ZtExecContext context;
    bool value = true;
    ZtLegacyGetTextArrows(context, value);
    return value;
}

bool IsSingleEmptyParagraph(ZtParagraph* ring)
{
    return ring == nullptr || (ring->Next() == ring && ZtStringGetLength(ring->GetText()) == 0);
}

// The embedded scrollbar under a point, or null.
ZtControl* ScrollbarAt(ZtControl* horizontal, ZtControl* vertical, int32_t x, int32_t y)
{
    for (ZtControl* scrollbar : {vertical, horizontal})
        if (scrollbar != nullptr && Inside(scrollbar->GetRect(), x, y)) return scrollbar;
    return nullptr;
}

// The run that holds the character at `index`, or null.
ZtBlock* BlockOfCharacter(ZtParagraph* paragraph, uint32_t index)
{
    ZtBlock* head = paragraph->GetBlocks();
    for (ZtBlock* block = head; block != nullptr;) {
        if (index >= block->GetIndex() && index < block->GetIndex() + block->GetSize()) return block;
        block = static_cast<ZtBlock*>(block->Next());
        if (block == head) break;
    }
    return nullptr;
}

// The link run under the last click, pressed by a press in a locked field and clicked by its release.
struct PressedLink
{
    ZtField* field;
    uint32_t start;
    uint32_t end;
};
PressedLink s_link = {nullptr, 0, 0};

void ClearLink()
{
    s_link = PressedLink{nullptr, 0, 0};
}

} // namespace

// ---- Closing and selecting.

void ZtField::Close()
{
    ZtControl::Close();
    for (ZtControl* scrollbar : {m_vscrollbar, m_hscrollbar})
        if (scrollbar != nullptr && scrollbar->GetOpenCount() > GetOpenCount()) scrollbar->Close();
    if (GetOpenCount() != 0) return;
    StoreCardScroll();
    GiveBackTextCursor();
    if (g_clickField == this) g_clickField = nullptr;
    if (g_activeField == this) g_activeField = nullptr;
    if (g_caretField == this) {
        g_caretField = nullptr;
        g_caretShown = false;
    }
    if (g_foundField == this) ClearFound();
    if (s_link.field == this) ClearLink();
    m_focused_paragraph = m_first_hilited = m_last_hilited = nullptr;
    ZtFieldCloseParagraphs(GetParagraphsForCard(0));
}

void ZtField::Select()
{
    if (g_activeField == this) Unselect(true, true);
    ZtControl::Select();
}

// ---- The keyboard focus.

void ZtField::KeyboardFocus()
{
    if (GetOpenCount() == 0 || (GetState() & kZtObjectStateKeyboardFocus) != 0 ||
        (GetFlags() & kZtObjectFlagTraversal) == 0)
        return;
    int32_t outset = GetEffectiveOutset();
    SetState(kZtObjectStateKeyboardFocus, true);
    if (g_activeField != nullptr && g_activeField != this) g_activeField->Unselect(true, true);
    g_activeField = this;
    ClearFound();
    // The focus border is drawn outside the rectangle: the area it takes is redrawn too.
    outset = std::max(outset, GetEffectiveOutset());
    uint32_t flags = GetFlags();
    bool locked = (flags & kZtFieldFlagLockText) != 0;
    if ((flags & kZtFieldFlagListBehavior) != 0) {
        ZtParagraph* ring = GetParagraphsForCard(0);
        ZtParagraph* paragraph = GetFocusedParagraph();
        if ((flags & kZtFieldFlagToggleHilites) == 0 && paragraph != nullptr &&
            !(ring->Next() == ring && (ZtStringGetLength(ring->GetText()) == 0 || ring->GetHilite()))) {
            paragraph->SetSelectAll(true);
            RelayoutFocused(true, false, true);
        }
        LayerRedrawOutset(outset);
        PlaceCaret(true, false);
        Message(g_nameFocusIn, nullptr);
    } else {
        LayerRedrawOutset(outset);
        if (g_screen != nullptr)
            g_screen->DelayMessage(this, g_nameInternal, double(std::max<uint32_t>(g_blinkRate, 1)));
        if ((GetState() & kZtFieldStatePressed) == 0 && (flags & kZtFieldFlagAutoTab) != 0) {
            // Tabbing into an autoTab field selects all of its text.
            ZtParagraph* ring = GetParagraphsForCard(0);
            uint32_t length = 0;
            for (ZtParagraph* paragraph = ring; paragraph != nullptr;) {
                length += ZtStringGetLength(paragraph->GetText());
                paragraph = static_cast<ZtParagraph*>(paragraph->Next());
                if (paragraph == ring) break;
                length++;
            }
            SelectRange(0, length);
        }
        Message(locked ? g_nameFocusIn : g_nameOpenField, nullptr);
        if ((GetState() & kZtObjectStateKeyboardFocus) != 0) PlaceCaret(true, true);
    }
    if (!locked) ZtModeConfigureIme(true);
}

void ZtField::KeyboardUnfocus()
{
    if ((GetState() & kZtObjectStateKeyboardFocus) == 0) return;
    if (ZtStack* stack = GetStack()) stack->ResetCursor(true);
    if (g_activeField == this) StopComposition(false, true);
    ZtModeConfigureIme(false);
    // The focus border outside the rectangle is erased with it.
    const int32_t outset = GetEffectiveOutset();
    SetState(kZtObjectStateKeyboardFocus, false);
    uint32_t flags = GetFlags();
    if ((flags & kZtFieldFlagListBehavior) != 0) {
        if (g_activeField == this) Unselect(false, true);
        LayerRedrawOutset(outset);
        HideCaret();
        Message(g_nameFocusOut, nullptr);
    } else {
        if (g_screen != nullptr) g_screen->CancelMessages(this, g_nameInternal, nullptr);
        HideCaret();
        LayerRedrawOutset(outset);
        if ((flags & kZtFieldFlagLockText) != 0) {
            Message(g_nameFocusOut, nullptr);
        } else if ((GetState() & kZtFieldStateTextEdited) != 0) {
            Message(g_nameCloseField, nullptr);
            if ((GetState() & kZtObjectStateKeyboardFocus) == 0) SetState(kZtFieldStateTextEdited, false);
        } else {
            Message(g_nameExitField, nullptr);
        }
        if ((GetState() & kZtObjectStateKeyboardFocus) == 0 && g_activeField == this && !HasTextSelection())
            g_activeField = nullptr;
    }
    if ((GetState() & kZtControlStateSelected) != 0) m_recompute_at_draw = false;
}

// ---- Keys.

bool ZtField::KeyDown(ZtStringRef text, uint32_t key)
{
    if ((GetState() & kZtFieldStateTakingStyledText) != 0) return false;
    KeySelectionWatch watch(this);
    if (text == nullptr) text = kZtEmptyString;
    if (key == kKeyReturn || key == kKeyEnter || key == kKeyTab) {
        char number[16];
        std::snprintf(number, sizeof number, "%u", unsigned(key));
        ZtStringRef parameter = nullptr;
        if (ZtStringCreateWithCString(number, parameter)) {
            uint32_t status = MessageWithString(g_nameRawKeyDown, parameter);
            ZtValueRelease(parameter);
            if (Handled(status)) return true;
        }
        if (key != kKeyTab) {
            uint32_t status = Message(key == kKeyReturn ? g_nameReturnInField : g_nameEnterInField, nullptr);
            // An error in the handler consumes the key too: the text is not also edited.
            if (Handled(status)) return true;
        }
    } else if (key >= kKeyLeft && key <= kKeyDown) {
        bool handled = ZtObject::KeyDown(text, key);
        if (handled || !TextArrows()) return handled;
    } else if (ZtObject::KeyDown(text, key)) {
        return true;
    }

    bool wheel = key >= kKeyWheelFirst && key <= kKeyWheelLast;
    bool list = (GetFlags() & kZtFieldFlagListBehavior) != 0;
    if (!wheel && !(g_activeField == this && GetFocusedParagraph() != nullptr) && !list &&
        (GetState() & kZtFieldStateMenuList) == 0)
        return false;
    uint16_t modifiers = g_modifierState;
    uint32_t column = (uint32_t(modifiers) >> 1) & 3;
    uint32_t action = ZtFieldLookupKeyAction(
        g_emacsKeyBindings ? ZtFieldKeyActionsEmacs : ZtFieldKeyActionsDefault, key, column);
    if (key == kKeyInsert && (modifiers & kModifierShift) != 0) action = 15;
    if (action == 0 && (modifiers & (kModifierControl | kModifierAlt)) != 0) return false;
    if (action != 0 || ZtStringGetLength(text) != 0) StopComposition(false, true);
    if (key == kKeyEscape) return false;
    bool locked = (GetFlags() & kZtFieldFlagLockText) != 0;
    if (locked && (action <= 9 || (action >= 11 && action <= 15) || action == 21 || action == 22))
        return action != 0 || ZtStringGetLength(text) != 0;
    switch (action) {
    case 0:
        if (ZtStringGetLength(text) == 0) return false;
        if (g_screen != nullptr) g_screen->NoteTyping();
        InsertTypedText(text);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        DeleteByAction(action);
        break;
    case 10:
        KeyHelp();
        break;
    case 11:
        KeyUndo();
        break;
    case 12:
        KeyCut();
        break;
    case 13:
        KeyNone();
        break;
    case 14:
        KeyCopy();
        break;
    case 15:
        KeyPaste();
        break;
    case 16:
        KeyTab(key);
        break;
    case 17:
    case 18:
    case 19:
    case 20:
        KeyFocusMove(action);
        break;
    case 21:
        KeyReturn();
        break;
    case 22:
        KeyReturn();
        MoveCaret(23);
        break;
    case 47:
        KeyCenterCaret();
        break;
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
        KeyScroll(action);
        break;
    default:
        MoveCaret(action);
        break;
    }
    return true;
}

// ---- Presses and releases.

bool ZtField::MouseDown(uint16_t button)
{
    uint32_t state = GetState();
    if ((state & kZtFieldStatePressed) != 0) return false;
    if ((state & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    SetState(kZtFieldStatePressed, true);
    SetState(kZtFieldStateDraggingText, false);
    uint32_t tool = CurrentTool();
    ZtPoint mouse = GetLastMousePosition();
    if (tool == kToolBrowse) {
        if (ZtControl* scrollbar = ScrollbarAt(m_hscrollbar, m_vscrollbar, mouse.x, mouse.y)) {
            SetState(scrollbar == m_vscrollbar ? kZtControlStateVScrollCapture
                                               : kZtControlStateHScrollCapture,
                     true);
            scrollbar->RecordMousePosition(mouse.x, mouse.y);
            scrollbar->MouseDown(button);
            return true;
        }
    }
    uint32_t flags = GetFlags();
    bool locked = (flags & kZtFieldFlagLockText) != 0;
    bool list = (flags & kZtFieldFlagListBehavior) != 0;
    if (button == 3 || (button == 2 && (locked || tool != kToolBrowse))) {
        g_clickField = this;
        g_clickPosition = mouse;
        MessageWithString(g_nameMouseDown, ButtonText(button));
        return true;
    }
    if (button != 1) {
        // The middle button is left to the desktop's selection in a field the user can type into.
        if (button == 2) PasteDesktopSelection(*this, mouse);
        return true;
    }
    if (tool == kToolField || tool == kToolPointer) {
        if (g_activeField == this)
            Unselect(false, true);
        else if (list)
            SetHilitedLines(nullptr, 0, false);
        return PointerToolMouseDown(button, true);
    }
    if (tool == kToolHelp) return true;
    if (tool != kToolBrowse) return false;

    g_clickField = this;
    g_clickPosition = mouse;
    bool command = (g_modifierState & kModifierControl) != 0;
    ClearLink();
    if (locked || command) {
        // The character under the click says whether it is a link; the link's run is every
        // neighbouring run with the link style and the same link text.
        uint32_t start = 0, end = 0;
        ZtRectangle rect;
        ZtBlock* first = nullptr;
        ZtBlock* last = nullptr;
        if (LocateLinkAtClick(start, end, rect, first, last)) {
            s_link = PressedLink{this, start, end};
            LayerRedrawAll();
            if (!list) {
                MessageWithString(g_nameMouseDown, ButtonText(1));
                return true;
            }
        }
    }
    if ((flags & kZtObjectFlagTraversal) == 0 && !(list && (locked || command))) {
        MessageWithString(g_nameMouseDown, ButtonText(1));
        return true;
    }
    if ((flags & kZtObjectFlagTraversal) != 0 && (GetState() & kZtObjectStateKeyboardFocus) == 0 &&
        (flags & kZtFieldFlagNoAutoHilite) == 0) {
        SetState(kZtFieldStateFocusByPress, true);
        if (ZtCard* card = CardOf(this)) card->FocusObject(this);
        if ((GetState() & kZtObjectStateKeyboardFocus) == 0) {
            SetState(kZtFieldStatePressed | kZtFieldStateFocusByPress, false);
            return false;
        }
        if ((GetState() & kZtFieldStateFocusByPress) == 0) return true;
    }
    ZtParagraph* ring = GetParagraphsForCard(0);
    int32_t below = GetTopMargin() - GetVScroll() + int32_t(GetTextHeight());
    if (IsSingleEmptyParagraph(ring) || (list && mouse.y - GetRect().y > below)) {
        if (locked || command) MessageWithString(g_nameMouseDown, ButtonText(1));
        return true;
    }
    StartMouseSelection(mouse.x, mouse.y, false);
    if (locked || list) MessageWithString(g_nameMouseDown, ButtonText(1));
    if (s_link.field == this) EndMouseSelection();
    return true;
}

bool ZtField::MouseUp(uint16_t button, bool released_outside)
{
    uint32_t state = GetState();
    if ((state & (uint32_t(kZtFieldStatePressed) | uint32_t(kZtFieldStateShowsDropPosition))) == 0)
        return false;
    if ((state & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    SetState(kZtFieldStatePressed | kZtFieldStateFocusByPress, false);
    if ((state & kZtControlStateGrabbed) != 0) {
        SendMouseUp(button);
        return true;
    }
    uint32_t tool = CurrentTool();
    uint32_t capture = state & (kZtControlStateHScrollCapture | kZtControlStateVScrollCapture);
    if (tool == kToolBrowse && capture != 0) {
        SetState(capture, false);
        ZtControl* scrollbar = capture == kZtControlStateVScrollCapture ? m_vscrollbar : m_hscrollbar;
        if (scrollbar != nullptr) scrollbar->MouseUp(button, released_outside);
        return true;
    }
    uint32_t flags = GetFlags();
    bool locked = (flags & kZtFieldFlagLockText) != 0;
    bool list = (flags & kZtFieldFlagListBehavior) != 0;
    ZtPoint mouse = GetLastMousePosition();
    bool inside = !released_outside && Inside(GetRect(), mouse.x, mouse.y);
    if (button == 2 || button == 3) {
        if (button == 2 && !locked && tool == kToolBrowse) return true;
        MessageWithString(inside ? g_nameMouseUp : g_nameMouseRelease, ButtonText(button));
        return true;
    }
    if (tool == kToolField || tool == kToolPointer) return PointerToolMouseUp(button, true, released_outside);
    if (tool == kToolHelp) {
        SendHelp();
        return true;
    }
    if (tool != kToolBrowse) return false;
    if ((GetState() & kZtFieldStateDraggingText) != 0) {
        // The press inside the selection did not become a drag: it is a click there after all.
        SetState(kZtFieldStateDraggingText, false);
        Unselect(false, true);
        SetState(kZtFieldStateSelecting, true);
        MoveFocusToPoint(g_clickPosition.x, g_clickPosition.y);
    }
    if ((GetState() & kZtFieldStateSelecting) != 0) {
        EndMouseSelection();
        if (g_undoList != nullptr) g_undoList->FreeAll();
        MarkChanged();
        Message(g_nameSelectionChanged, nullptr);
    }
    if ((GetState() & kZtFieldStateShowsDropPosition) != 0 ||
        (!locked && (g_modifierState & kModifierControl) == 0))
        return true;
    ZtParagraph* ring = GetParagraphsForCard(0);
    int32_t below = GetTopMargin() - GetVScroll() + int32_t(GetTextHeight());
    if (!inside || (list && (mouse.y - GetRect().y > below || IsSingleEmptyParagraph(ring)))) {
        MessageWithString(g_nameMouseRelease, ButtonText(1));
        return true;
    }
    if (s_link.field == this) {
        // A released link is visited and reports its link text (or, without one, its text).
        PressedLink link = s_link;
        ClearLink();
        uint32_t start = 0, end = 0;
        bool over = LocateAtMouse(false, false, false, true, false, start, end) && start >= link.start &&
                    start < link.end;
        if (over) {
            int64_t from = link.start, to = link.end;
            uint32_t number = 0;
            ZtParagraph* paragraph = ZtFieldFindParagraphAtIndex(ring, from, to, number);
            ZtBlock* block = paragraph != nullptr ? BlockOfCharacter(paragraph, uint32_t(from)) : nullptr;
            if (paragraph != nullptr)
                paragraph->SetRunAttributeInRange(uint32_t(from), uint32_t(to),
                                                  [](ZtBlock& each) { each.SetVisited(true); });
            LayerRedrawAll();
            ZtStringRef link_text = block != nullptr && block->GetLinkText() != nullptr
                                        ? ZtRetain(block->GetLinkText())
                                        : nullptr;
            if (link_text == nullptr) {
                ZtExecContext context;
                GetTextOfRange(context, 0, link.start, link.end, link_text);
            }
            if (link_text != nullptr) {
                uint32_t status = MessageWithString(g_nameLinkClicked, link_text);
                ZtValueRelease(link_text);
                if (Handled(status)) return true;
            }
            return true;
        }
    }
    MessageWithString(g_nameMouseUp, ButtonText(1));
    return true;
}

bool ZtField::MouseDoubleDown(uint16_t button)
{
    if (button == 1 && CurrentTool() == kToolBrowse) {
        ZtPoint mouse = GetLastMousePosition();
        if (ZtControl* scrollbar = ScrollbarAt(m_hscrollbar, m_vscrollbar, mouse.x, mouse.y))
            return scrollbar->MouseDoubleDown(button);
        g_clickField = this;
        g_clickPosition = mouse;
        uint32_t flags = GetFlags();
        if ((flags & kZtFieldFlagListBehavior) != 0 && (flags & kZtFieldFlagToggleHilites) != 0) {
            MouseDown(1);
            return ZtControl::MouseDoubleDown(button);
        }
        bool command = (g_modifierState & kModifierControl) != 0;
        if ((flags & kZtFieldFlagLockText) == 0 && !command &&
            ((flags & kZtObjectFlagTraversal) == 0 || g_activeField == this)) {
            SetState(kZtFieldStatePressed, true);
            StartMouseSelection(mouse.x, mouse.y, true);
            return true;
        }
    }
    return ZtControl::MouseDoubleDown(button);
}

bool ZtField::MouseDoubleUp(uint16_t button)
{
    if (button == 1 && CurrentTool() == kToolBrowse) {
        if ((GetState() & kZtFieldStateSelecting) != 0) {
            SetState(kZtFieldStatePressed, false);
            EndMouseSelection();
            if (g_undoList != nullptr) g_undoList->FreeAll();
            MarkChanged();
            Message(g_nameSelectionChanged, nullptr);
            return true;
        }
        if ((GetState() & kZtFieldStateShowsDropPosition) != 0) {
            HideCaret();
            SetState(uint32_t(kZtFieldStateShowsDropPosition) | uint32_t(kZtFieldStatePressed), false);
            if (ZtStack* stack = GetStack()) stack->ResetCursor(true);
        }
        uint32_t capture = GetState() & (kZtControlStateHScrollCapture | kZtControlStateVScrollCapture);
        if (capture != 0) {
            SetState(capture, false);
            ZtControl* scrollbar = capture == kZtControlStateVScrollCapture ? m_vscrollbar : m_hscrollbar;
            if (scrollbar != nullptr) scrollbar->MouseUp(button, false);
            return true;
        }
        uint32_t flags = GetFlags();
        if ((flags & kZtFieldFlagListBehavior) != 0 && (flags & kZtFieldFlagToggleHilites) != 0)
            MouseUp(1, false);
    }
    return ZtControl::MouseDoubleUp(button);
}

// ---- Moves.

bool ZtField::MouseMove(int32_t x, int32_t y)
{
    if ((!IsVisible(false) && !ShowsInvisibles()) || (GetState() & kZtFieldStateTakingStyledText) != 0)
        return false;
    uint32_t tool = CurrentTool();
    if ((GetFlags() & kZtObjectFlagDisabled) != 0 && tool == kToolBrowse) return false;
    uint32_t capture = GetState() & (kZtControlStateHScrollCapture | kZtControlStateVScrollCapture);
    if (capture != 0) {
        ZtControl* scrollbar = capture == kZtControlStateVScrollCapture ? m_vscrollbar : m_hscrollbar;
        if (scrollbar != nullptr) scrollbar->MouseMove(x, y);
        RecordMousePosition(x, y);
        GiveBackTextCursor();
        return true;
    }
    ZtPoint before = GetLastMousePosition();
    bool moved = before.x != x || before.y != y;
    uint32_t flags = GetFlags();
    bool locked = (flags & kZtFieldFlagLockText) != 0;
    bool list = (flags & kZtFieldFlagListBehavior) != 0;
    if (locked && list && (flags & kZtFieldFlagAutoArm) != 0) {
        if (moved && (GetFlags() & kZtFieldFlagMultipleHilites) == 0) TrackListHilite(x, y);
        return ZtControl::MouseMove(x, y);
    }
    if ((GetState() & kZtFieldStateSelecting) != 0) {
        if (moved) ExtendSelectionToPoint(x, y);
        if (locked) return ZtControl::MouseMove(x, y);
        RecordMousePosition(x, y);
        return true;
    }
    bool inside = ZtControl::MouseMove(x, y);
    if (inside && tool == kToolBrowse && m_hscrollbar != nullptr && m_vscrollbar != nullptr) {
        ZtRectangle rect = GetRect();
        if (x >= rect.x + rect.width - m_scrollbar_width && y >= rect.y + rect.height - m_scrollbar_width)
            inside = false;
    }
    if (locked) return inside;
    bool in_text = Inside(GetTextRect(), x, y);
    // Asking for the text cursor or giving it back shows the stack's new cursor at once.
    bool changed = false;
    if (inside && in_text && tool == kToolBrowse && (GetState() & kZtFieldStateTextCursor) == 0) {
        RequestTextCursor();
        changed = true;
    } else if (!inside && !in_text && (GetState() & kZtFieldStateTextCursor) != 0) {
        GiveBackTextCursor();
        changed = true;
    }
    if ((GetState() & kZtFieldStateShowsDropPosition) != 0) {
        ShowDropCaret();
    } else if (inside && g_activeField == this && HasTextSelection()) {
        SetTextCursorShape();
    } else if (!changed) {
        if (ZtStack* stack = GetStack()) stack->ResetCursor(false);
    }
    return inside;
}

void ZtField::MouseLeave()
{
    GiveBackTextCursor();
    SetState(uint32_t(kZtFieldStateSelecting) | uint32_t(kZtControlStateHScrollCapture) |
                 uint32_t(kZtControlStateVScrollCapture),
             false);
    if (s_link.field == this) ClearLink();
    ZtControl::MouseLeave();
}

// ---- Dragging the selected text.

void ZtField::BeginDrag()
{
    if ((GetState() & (kZtControlStateHScrollCapture | kZtControlStateVScrollCapture)) != 0) return;
    bool locked = (GetFlags() & kZtFieldFlagLockText) != 0;
    bool from_selection = (GetState() & kZtFieldStateDraggingText) != 0;
    if (!locked && !from_selection) return;
    bool goes_on = !Handled(Message(g_nameDragStart, nullptr));
    // The field is what asks for the drag, with its selected text or with what its handler put on
    // the drag board.
    g_dragSource = this;
    g_dragStartObject = this;
    if (!goes_on || !from_selection) return;
    ZtDataRef data = nullptr;
    g_allowedDragActions = 3;
    if (!SerializeSelection(data) || g_dragboard == nullptr || !g_dragboard->AddStyledText(data)) {
        // Nothing can be dragged without the text on the drag board.
        g_allowedDragActions = 0;
        ZtErrorRef error = nullptr;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    if (data != nullptr) ZtValueRelease(data);
}

// ---- Timers.

void ZtField::Timer(ZtNameRef name, ZtParameter* parameters)
{
    if (ZtNameIsEqualToCaseless(name, g_nameInternal)) {
        // The caret blinks while the field has the focus and nothing is dragged over it.
        if (GetOpenCount() == 0 || (GetState() & kZtObjectStateKeyboardFocus) == 0 ||
            (GetState() & kZtFieldStateShowsDropPosition) != 0)
            return;
        if (g_caretField == this && g_caretShown)
            HideCaret();
        else
            PlaceCaret(false, false);
        if (g_screen != nullptr)
            g_screen->DelayMessage(this, g_nameInternal, double(std::max<uint32_t>(g_blinkRate, 1)));
        return;
    }
    if (ZtNameIsEqualToCaseless(name, g_nameInternal2)) {
        if (GetOpenCount() == 0) return;
        ZtPoint mouse = GetLastMousePosition();
        bool outside = !Inside(GetTextRect(), mouse.x, mouse.y);
        if ((GetState() & kZtFieldStateSelecting) != 0) {
            if (outside) ExtendSelectionToPoint(mouse.x, mouse.y);
        } else if ((GetState() & kZtFieldStateShowsDropPosition) != 0) {
            if (outside) ShowDropCaret();
        } else {
            return;
        }
        if (g_screen != nullptr)
            g_screen->DelayMessage(this, g_nameInternal2, double(std::max<uint32_t>(g_syncRate, 1)));
        return;
    }
    ZtControl::Timer(name, parameters);
}
