// The button's input: presses, releases, moves and keys turned into hilite, arm and focus changes
// and into "mouseDown", "mouseUp", "mouseRelease", "menuPick", "focusIn" and "focusOut".

#include <cstdlib>
#include <new>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"

namespace {

// Tools as the stack answers them.
constexpr uint32_t kToolBrowse = 1;
constexpr uint32_t kToolButton = 4;
constexpr uint32_t kToolHelp = 10;
constexpr uint32_t kToolPointer = 16;

// Key symbols.
constexpr uint32_t kKeyLeft = 0xFF51;
constexpr uint32_t kKeyUp = 0xFF52;
constexpr uint32_t kKeyRight = 0xFF53;
constexpr uint32_t kKeyDown = 0xFF54;
constexpr uint32_t kKeyReturn = 0xFF0D;
constexpr uint32_t kKeyEnter = 0xFF8D;
constexpr uint32_t kKeyTab = 0xFF09;
constexpr uint32_t kKeyEscape = 0xFF1B;
constexpr uint32_t kKeySpace = 0x20;
constexpr uint32_t kKeyWheelFirst = 0xFF1C;
constexpr uint32_t kKeyWheelLast = 0xFF1F;
// The width of a list menu's scrollbar at the button's right edge.
constexpr int32_t kListScrollbarWidth = 20;

constexpr uint16_t kModifierAlt = 4;
// PickMenuEntry compares the answer to "menuPick" with these two; on either of them it sends
// "mouseUp" to the button instead.
constexpr uint32_t kStatusPassed = 8;
constexpr uint32_t kStatusNotHandled = 10;

bool MotifLook()
{
    return g_lookAndFeel == 2;
}
bool MacLook()
{
    return g_lookAndFeel == 4;
}

// The text parameter "1" of the left mouse button's messages.
ZtStringRef LeftButtonText()
{
    return ZtSTR("1");
}

// The family is compared as a whole value under its mask, not tested as a single bit.
bool IsCheckOrRadio(uint32_t flags)
{
    uint32_t family = flags & kZtButtonFamilyMask;
    return family == kZtButtonFamilyCheckBox || family == kZtButtonFamilyRadio;
}

// The left and top edges belong to the rectangle, the right and bottom edges do not: with x 10 and
// width 5, the points 10 to 14 are inside and 15 is outside. A rectangle of zero width or height
// holds no point.
bool Inside(ZtRectangle rect, int32_t x, int32_t y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

} // namespace

// The test uses the pointer position stored by the last move, as presses come without coordinates.
// It is false without an entry field, so a caller may use m_entry directly after a true answer.
bool ZtButton::InEntryField() const
{
    return m_entry != nullptr && Inside(m_entry->GetRect(), m_mouse_x, m_mouse_y);
}

// Callers run UpdateIcon first and then this, which skips the redraw when nothing but an icon is
// drawn and none of the parts that depend on state can show.
void ZtButton::RedrawForStateChange()
{
    uint32_t flags = GetFlags(), state = GetState();
    // The icon is the whole picture only when name, shadow, opaque fill and border are all off;
    // one of them is enough to force the redraw.
    bool icon_only = (flags & kZtButtonFlagShowIcon) != 0 &&
                     (flags & (kZtButtonFlagShowName | kZtButtonFlagShadow | kZtButtonFlagOpaque |
                               kZtButtonFlagShowBorder)) == 0;
    // The hilite and arm borders count only while their state is set, whereas focus, an entry
    // field, auto hilite or a hover icon rule out the shortcut by themselves.
    bool look_fixed = icon_only &&
                      ((flags & kZtButtonFlagHiliteBorder) == 0 || (state & kZtButtonStateHilited) == 0) &&
                      ((flags & kZtButtonFlagArmBorder) == 0 || (state & kZtButtonStateArmed) == 0) &&
                      (state & kZtButtonStateFocused) == 0 && m_entry == nullptr &&
                      // Auto hilite changes the icon: to the hilited icon, or to the hilite
                      // look of the icon when there is none.
                      (flags & kZtButtonFlagAutoHilite) == 0 &&
                      GetIconId(kZtButtonIconHover) == 0;
    if (!look_fixed) LayerRedrawAll();
}

// This is the extra width drawn around the button's rectangle. A button with the default look gets
// 4, or 1 when g_lookAndFeel is 5; a focused one in the Motif look adds kZtControlFocusBorderWidth
// on top. KeyboardFocus and KeyboardUnfocus widen the area they redraw by it.
int32_t ZtButton::GetEffectiveOutset() const
{
    int32_t outset = 0;
    if ((GetState() & kZtButtonStateDefaultLook) != 0) outset = g_lookAndFeel == 5 ? 1 : 4;
    uint32_t flags = GetFlags();
    // An auto-arm button without a border gets no focus border, and neither does a tabbed one.
    if (MotifLook() && (GetState() & kZtButtonStateFocused) != 0 &&
        ((flags & kZtButtonFlagShowBorder) != 0 || (flags & kZtButtonFlagAutoArm) == 0) && !IsTabbed())
        outset += kZtControlFocusBorderWidth;
    return outset;
}

// ---- Presses.

bool ZtButton::MouseDown(uint16_t button)
{
    // With a popped menu the base class takes the press. MouseMove and MouseUp start with the same
    // test, so the whole gesture is handled in one place.
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseDown(button);
    uint32_t flags = GetFlags();
    // The button can already be pressed because a second mouse button went down or because
    // ArmedMove set the state on arming. Nothing new is started then: no menu opens, no hilite
    // toggles, and only an auto-arm button reports the press.
    if ((GetState() & kZtButtonStatePressed) != 0) {
        UpdateIcon();
        RedrawForStateChange();
        if ((flags & kZtButtonFlagAutoArm) != 0) MessageWithNumber(g_nameMouseDown, button);
        return false;
    }
    SetState(kZtButtonStatePressed, true);
    // A m_menu_button of 0 lets every mouse button work the menu.
    bool menu_button = m_menu_button == 0 || button == m_menu_button;

    if ((GetState() & kZtButtonStateMenuOpen) != 0 && menu_button) {
        // A press on the scrollbar of a scrolling list goes to the list; any other press while the
        // menu is open is tracked as a move.
        ZtRectangle rect = GetRect();
        if ((GetState() & kZtButtonStateListScrolls) != 0 && m_menu != nullptr &&
            m_mouse_x >= rect.x + int32_t(rect.width) - kListScrollbarWidth) {
            // The mark makes MouseUp hand the matching release to the menu as well, instead of
            // taking it as a pick in ReleaseInMenu.
            SetState(kZtButtonStateForwarded, true);
            m_menu->MouseDown(button);
            return true;
        }
        // The menu gives up the keyboard focus only when it holds it: the items of a menu that
        // never took it keep theirs, and with them any submenu they opened.
        if (m_menu != nullptr && (m_menu->GetState() & kZtStackStateActive) != 0) m_menu->KeyboardUnfocus();
        return MouseMove(m_mouse_x, m_mouse_y);
    }

    uint32_t tool = ToolInEffect();
    bool has_menu = m_menu_name != nullptr || m_entry != nullptr || IsMenuFamily();
    // A press in the entry field is left for the field further down, even on a button with a menu.
    // With an editing tool the menu stays shut, and the press goes on to the tool handling below.
    if (has_menu && menu_button && !InEntryField() && (tool == kToolBrowse || tool == kToolHelp)) {
        MessageWithNumber(g_nameMouseDown, button);
        if (IsTabbed() && m_menu_string != nullptr) {
            int32_t start = GetRect().x + 2;
            uint32_t count = GetMenuItemCount();
            uint32_t tab = TabAtPoint(start);
            // MouseUp compares this with the tab under the release in the look that picks on
            // release, so a press on one tab and a release on another picks nothing.
            g_buttonPressedTab = uint16_t(tab);
            // Tabs are picked on press here; the look that picks on release is the "Macintosh" one.
            if (MacLook()) {
                LayerRedrawAll();
            } else if (tab < count && tab + 1 != m_menu_history) {
                // Tabs count from 0 and the menu history from 1: tab 2 is history 3. A press on
                // the tab that is already current gets no further than the test above and sends no
                // "menuPick".
                ZtStringRef item = GetMenuItem(tab);
                // An item that begins with "(" cannot be picked. An empty item can, and the length
                // is tested first so that no character is read from it.
                if (ZtStringGetLength(item) == 0 || ZtStringGetCharAtIndex(item, 0) != '(') {
                    // The previous item has to be fetched before StoreMenuHistory moves the
                    // history on. Both texts are retained across the message, so they stay valid
                    // even if the menu's text is replaced while it is handled.
                    ZtStringRef previous = ZtRetain(GetMenuItem(m_menu_history - 1u));
                    ZtStringRef picked = ZtRetain(item);
                    StoreMenuHistory(uint16_t(tab + 1));
                    LayerRedrawAll();
                    SendMenuPick(picked, previous);
                    ZtValueRelease(picked);
                    ZtValueRelease(previous);
                }
            }
        } else if (PrepareMenu(false)) {
            OpenMenu(true);
            // ReleaseInMenu measures from this time to recognise the release that belongs to the
            // opening press.
            g_buttonMenuOpenTime = g_eventTime;
        }
        return true;
    }
    // The other mouse buttons are only reported; hilite, focus and editing are left to the left
    // button.
    if (button != 1) {
        MessageWithNumber(g_nameMouseDown, button);
        return true;
    }
    if (tool == kToolPointer || tool == kToolButton) return PointerToolMouseDown(button, true);
    // With the help tool the press is swallowed here, and the help itself is sent by MouseUp.
    if (tool == kToolHelp) return true;
    if (tool != kToolBrowse) return false;

    if (InEntryField()) {
        // The release must reach the same field even if the pointer has left it by then, so
        // MouseUp goes by this mark and not by the position.
        SetState(kZtButtonStateForwarded, true);
        m_entry->MouseDown(button);
    } else if ((flags & kZtButtonFlagAutoHilite) != 0 || m_family != 0) {
        // Most buttons toggle their hilite on the press. A check box or radio button without an
        // icon, outside the Motif look, only shows a pressed look here and changes its hilite in
        // MouseUp.
        if (MotifLook() || (flags & kZtButtonFlagShowIcon) != 0 || !IsCheckOrRadio(flags)) {
            // Pressing a radio button that is already on must not turn it off. The false look
            // tells ArmedMove to leave its hilite alone while the pointer is dragged in and out.
            if ((flags & kZtButtonFamilyMask) == kZtButtonFamilyRadio &&
                (GetState() & kZtButtonStateHilited) != 0) {
                g_buttonPressedLook = false;
            } else {
                // g_buttonPressedLook remembers the hilite this press gave. A button that was off
                // becomes hilited and the value is true; ArmedMove then shows true inside the
                // button and false outside it.
                bool hilited = (GetState() & kZtButtonStateHilited) == 0;
                g_buttonPressedLook = hilited;
                SetHilite(nullptr, hilited ? 1 : 0);
            }
        } else {
            g_buttonPressedLook = true;
        }
        UpdateIcon();
        RedrawForStateChange();
    }
    // In the "Macintosh" look a click moves the focus only to a button that has an entry field. A
    // button that already holds the focus is not focused again.
    if ((flags & kZtObjectFlagTraversal) != 0 && (GetState() & kZtButtonStateFocused) == 0 &&
        (!MacLook() || m_entry != nullptr)) {
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card != nullptr) card->FocusObject(this);
    }
    MessageWithString(g_nameMouseDown, LeftButtonText());
    return true;
}

bool ZtButton::MouseMove(int32_t x, int32_t y)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseMove(x, y);
    if ((GetState() & kZtButtonStateMenuOpen) != 0) {
        // The position is stored before the menu or TrackOpenMenu sees the move, because
        // IsOverCascadeParent and ReleaseInMenu later judge the release by it.
        m_mouse_x = int16_t(x);
        m_mouse_y = int16_t(y);
        if (m_menu != nullptr) {
            // The menu is a stack with its own coordinates, so it gets the point mapped. It is
            // asked before the button's own tracking and can end the move there.
            ZtPoint in_menu = MapPointToMenu(x, y);
            if (m_menu->MouseMove(in_menu.x, in_menu.y)) {
                MessageWithTwoNumbers(g_nameMouseMove, x, y);
                return true;
            }
        }
        if (TrackOpenMenu(x, y)) return true;
        // TrackOpenMenu can close the menu, as a cascade item does when the pointer returns to its
        // parent menu. The move is then no longer the button's, and no "mouseMove" is sent.
        if ((GetState() & kZtButtonStateMenuOpen) == 0) return false;
        MessageWithTwoNumbers(g_nameMouseMove, x, y);
        return true;
    }
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    uint32_t tool = ToolInEffect();
    // A disabled button ignores the pointer under the browse tool only, so the help and editing
    // tools still reach it.
    if ((GetFlags() & kZtObjectFlagDisabled) != 0 && tool == kToolBrowse) return false;
    if (tool != kToolBrowse && tool != kToolHelp) return ZtControl::MouseMove(x, y);
    // MouseDown, MouseUp and the double clicks get no coordinates and read these two fields, so
    // they must be up to date before anything below can return.
    m_mouse_x = int16_t(x);
    m_mouse_y = int16_t(y);
    if (m_entry != nullptr && m_entry->MouseMove(x, y)) return true;
    if (IsTabbed() && (GetState() & kZtButtonStatePressed) != 0 && MacLook()) LayerRedrawAll();
    if (ArmedMove(x, y)) return true;
    // The control sends "mouseMove" and answers whether the pointer is on the button or pressing it.
    return ZtControl::MouseMove(x, y);
}

// Looks for a different pulldown button registered under the key, trying the key itself and then
// its lower and upper case. For "F" (70) that is 70, 102 and 70 again. A match that is hidden,
// disabled or this very button is passed over and the next form is tried.
ZtButton* ZtButton::MenuBarMnemonicButton(uint32_t key) const
{
    // Zero and values above 0xFFFF are refused before the lookup, and so is a call while there is
    // no list of open stacks.
    if (g_openStacks == nullptr || key == 0 || key > 0xFFFF) return nullptr;
    uint32_t lower = key >= 'A' && key <= 'Z' ? key + 32 : key;
    uint32_t upper = key >= 'a' && key <= 'z' ? key - 32 : key;
    for (uint32_t candidate : {key, lower, upper}) {
        ZtButton* other = g_openStacks->FindMenuKey(candidate);
        if (other != nullptr && other != this && other->m_menu_mode == kZtButtonMenuModePulldown &&
            other->IsVisible(false) && (other->GetFlags() & kZtObjectFlagDisabled) == 0)
            return other;
    }
    return nullptr;
}

// Two pulldowns belong to the same menu bar when they share the owner and the mouse button that
// opens them. Hidden and disabled ones are left out, so neither the pointer nor the arrow keys can
// switch to them.
bool ZtButton::IsSiblingPulldown(ZtButton* other) const
{
    return other != this && other->m_menu_mode == kZtButtonMenuModePulldown &&
           other->m_menu_button == m_menu_button && other->GetOwner() == GetOwner() && other->IsVisible(false) &&
           (other->GetFlags() & kZtObjectFlagDisabled) == 0;
}

// Without a stack or a menu the point comes back unchanged, so callers that need a real menu
// position check m_menu themselves.
ZtPoint ZtButton::MapPointToMenu(int32_t x, int32_t y) const
{
    ZtPoint point{int16_t(x), int16_t(y)};
    ZtStack* stack = GetStack();
    return stack != nullptr && m_menu != nullptr ? stack->MapPointToStack(m_menu, point) : point;
}

bool ZtButton::IsPointInMenu(int32_t x, int32_t y) const
{
    if (m_menu == nullptr) return false;
    ZtPoint in_menu = MapPointToMenu(x, y);
    ZtRectangle menu_rect = m_menu->GetRect();
    // The mapped point is relative to the menu, so the menu's rectangle is moved to 0,0 and only
    // its size counts.
    return Inside(ZtRectangle{0, 0, menu_rect.width, menu_rect.height}, in_menu.x, in_menu.y);
}

// Tells whether the stored pointer position lies on one of the cascade items that lead to this
// button's own menu stack.
bool ZtButton::IsOverCascadeParent() const
{
    // Each menu stack is owned by the button whose menu it is; the walk climbs while that is a
    // cascade item, carrying the point into each parent menu.
    ZtStack* stack = GetStack();
    ZtPoint point{m_mouse_x, m_mouse_y};
    while (stack != nullptr) {
        ZtObject* owner = stack->GetOwner();
        if (owner == nullptr || owner->GetType() != kZtChunkTypeButton) return false;
        auto* parent = static_cast<ZtButton*>(owner);
        ZtStack* parent_stack = parent->GetStack();
        // The walk ends at the first owner that is not a cascade item, so the button at the top of
        // the chain does not count as part of it.
        if (parent->m_menu_mode != kZtButtonMenuModeCascade || parent_stack == nullptr) return false;
        // A parent's rectangle is in the coordinates of the parent's stack, so the point has to be
        // mapped before the test. The mapped point is also the start of the next step up.
        point = stack->MapPointToStack(parent_stack, point);
        if (Inside(parent->GetRect(), point.x, point.y)) return true;
        stack = parent_stack;
    }
    return false;
}

// Reached when the menu itself has not taken the move. True means the move is settled and
// MouseMove sends no "mouseMove"; false leaves it to MouseMove, which first checks whether the
// menu is still open.
bool ZtButton::TrackOpenMenu(int32_t x, int32_t y)
{
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (m_menu_mode == kZtButtonMenuModePulldown) {
        // Over the menu, off the card or on the button itself the menu stays as it is.
        if (IsPointInMenu(x, y)) return true;
        if (card == nullptr || !Inside(card->GetRect(), x, y) || Inside(GetRect(), x, y)) return true;
        // Moving onto another pulldown of the same menu bar switches to its menu.
        uint16_t count = 0;
        card->CountObjects(kZtChunkTypeMenu, 0, nullptr, count);
        for (uint32_t n = count; n >= 1; --n) {
            ZtControl* control = card->GetNthObject(n, kZtChunkTypeMenu, 0);
            if (control == nullptr || control->GetType() != kZtChunkTypeButton) continue;
            ZtButton* other = static_cast<ZtButton*>(control);
            // The other button gets the move first, which stores the pointer position there and
            // can arm it. If it refuses the move or has no menu to show, the search goes on and
            // this button's menu stays open, since nothing has been closed yet.
            if (!IsSiblingPulldown(other) || !Inside(other->GetRect(), x, y) || !other->MouseMove(x, y) ||
                !other->PrepareMenu(false))
                continue;
            // This path closes the menu without CloseButtonMenu, so the button's states, the menu
            // depth and the dispatcher's menu owner are all brought up to date by hand here.
            SetState(kZtButtonStatePressed | kZtButtonStateArmed | kZtButtonStateMenuOpen, false);
            m_mouse_over = false;
            UpdateIcon();
            LayerRedrawAll();
            if (m_menu != nullptr) {
                m_menu->SetState(kZtButtonStateFocused, true);
                m_menu->KeyboardUnfocus();
                m_menu->Close();
            }
            // The test keeps the count from dropping below zero.
            if (g_buttonMenuDepth > 0) g_buttonMenuDepth--;
            if (g_dispatcher != nullptr) g_dispatcher->SetMenuOwner(other);
            ZtRedrawLockScreen();
            other->SetState(kZtButtonStatePressed, true);
            other->MessageWithNumber(g_nameMouseDown, other->m_menu_button);
            // PrepareMenu is asked again because the "mouseDown" message has run since the first
            // answer and may have changed the menu. The screen is unlocked whether or not the menu
            // opens.
            if (other->PrepareMenu(false)) other->OpenMenu(false);
            ZtRedrawUnlockScreen();
            return true;
        }
        return false;
    }
    // A combo box always drops a list. An option button does so only when g_lookAndFeel is 5 and
    // it has no named menu.
    bool list_mode = m_menu_mode == kZtButtonMenuModeComboBox ||
                     (m_menu_mode == kZtButtonMenuModeOption && g_lookAndFeel == 5 && m_menu_name == nullptr);
    if (list_mode) {
        ZtField* list = (GetState() & kZtButtonStatePressed) != 0 ? MenuList() : nullptr;
        if (list != nullptr) {
            // Held above or below the list, it scrolls a line at a time.
            ZtRectangle rect = GetRect();
            // The direction depends on the button's bottom edge. With the button at y 100, height
            // 20 and a line of 14, a move at y 110 scrolls by -14 and one at y 130 by 14.
            int32_t line = GetEffectiveTextHeight();
            list->SetVScroll(y < rect.y + int32_t(rect.height) ? -line : line, true);
            list->ResetScrollbars(true);
        }
        return false;
    }
    if (m_menu_mode == kZtButtonMenuModeCascade) {
        ZtRectangle rect = GetRect();
        // A pointer at the item's height keeps the submenu open even beside the item, so it can
        // travel sideways from the item into the submenu without closing it.
        bool level = m_menu != nullptr && m_menu->IsMenuStack() && y >= rect.y && y < rect.y + int32_t(rect.height);
        if (Inside(rect, x, y) || level) return true;
        // Back in the rest of its own menu, an auto-arm item closes its submenu.
        ZtRectangle own = stack != nullptr ? stack->GetRect() : ZtRectangle{};
        if ((GetFlags() & kZtButtonFlagAutoArm) != 0 && stack != nullptr &&
            Inside(ZtRectangle{0, 0, own.width, own.height}, x, y)) {
            // The menu is closed before the arm and press are dropped. With the menu closed
            // MouseMove answers false, and the item is free to arm again on a later move.
            CloseButtonMenu(true, true);
            SetState(kZtButtonStateArmed | kZtButtonStatePressed, false);
            UpdateIcon();
            return false;
        }
    }
    return false;
}

// Goes to the next or previous pulldown in the menu bar, wrapping at the ends, for the arrow and
// tab keys. The answer is true only when another menu was opened.
bool ZtButton::MoveToPulldown(bool forward)
{
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card == nullptr) return false;
    uint16_t count = 0;
    card->CountObjects(kZtChunkTypeMenu, 0, nullptr, count);
    uint32_t self = 0;
    for (uint32_t n = 1; n <= count && self == 0; ++n)
        if (card->GetNthObject(n, kZtChunkTypeMenu, 0) == this) self = n;
    // A button that is not among the objects the card counts has no neighbours to go to.
    if (self == 0) return false;
    // The steps stop one short of the count, so the search visits each other position once and
    // does not come back to this button.
    for (uint32_t step = 1; step < count; ++step) {
        // Positions run from 1, so they are shifted to 0 for the wrap and back. With 4 objects,
        // forward from 4 gives (3 + 1) % 4 + 1 = 1, and backward from 1 gives (0 + 4 - 1) % 4 + 1
        // = 4.
        uint32_t n = forward ? (self - 1 + step) % count + 1 : (self - 1 + count - step) % count + 1;
        ZtControl* control = card->GetNthObject(n, kZtChunkTypeMenu, 0);
        if (control == nullptr || control->GetType() != kZtChunkTypeButton) continue;
        ZtButton* other = static_cast<ZtButton*>(control);
        if (!IsSiblingPulldown(other)) continue;
        // The menu is closed only once a sibling has been found, so a lone pulldown keeps its
        // menu. The state is tested at each sibling, because a sibling whose menu cannot be
        // prepared sends the loop on with this menu already closed.
        if ((GetState() & kZtButtonStateMenuOpen) != 0) CloseButtonMenu(true, true);
        other->MessageWithNumber(g_nameMouseDown, other->m_menu_button);
        if (other->PrepareMenu(false)) {
            other->OpenMenu(true);
            return true;
        }
    }
    return false;
}

// Arming, press tracking and hover; true when the move ended here.
bool ZtButton::ArmedMove(int32_t x, int32_t y)
{
    uint32_t flags = GetFlags();
    bool inside = Inside(GetRect(), x, y);
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if ((flags & kZtButtonFlagAutoArm) != 0) {
        // A part of the button that hangs over the card's edge does not arm it. Without a card the
        // position is taken as it is.
        bool in_card = card == nullptr || Inside(card->GetRect(), x, y);
        if (inside && in_card) {
            // Arming happens once, on the move that enters; further moves inside find the state
            // set and change nothing here.
            if ((GetState() & kZtButtonStateArmed) == 0) {
                // A cascade item opens its submenu as the pointer arms it.
                if (m_menu_mode == kZtButtonMenuModeCascade && PrepareMenu(false)) {
                    // This must come before the pressed state is set below, since MouseDown opens
                    // no menu for a button that is already pressed. Passing m_menu_button makes
                    // the press count as one for the menu.
                    MouseDown(m_menu_button);
                    UpdateCardMenuArmed();
                }
                // An armed button also counts as pressed, although no mouse button may be down.
                // That is what lets a release over a menu item act on it when the press began
                // elsewhere.
                SetState(kZtButtonStateArmed | kZtButtonStatePressed, true);
                if (card != nullptr) card->FocusObject(this);
                UpdateIcon();
                RedrawForStateChange();
            }
        } else if ((GetState() & kZtButtonStateArmed) != 0) {
            SetState(kZtButtonStateArmed | kZtButtonStatePressed | kZtButtonStateFocused, false);
            m_mouse_over = false;
            UpdateIcon();
            // The focus goes with the arm: a menu item left for outside the menu is no longer
            // the one a release or a key would pick.
            if (card != nullptr) card->KeyboardUnfocus();
            LayerRedrawAll();
            return false;
        }
    }
    bool pressed = (GetState() & kZtButtonStatePressed) != 0;
    // Arming sets the pressed state too, so the state alone does not prove that the mouse button
    // is held and the screen is asked. Without a screen this stays false and the drag tracking
    // below is skipped.
    bool left_down = false;
    if (g_screen != nullptr) g_screen->GetMouseButtonState(1, left_down);
    if (left_down && pressed && (flags & kZtButtonFlagAutoHilite) != 0 && !IsTabbed() &&
        (GetState() & kZtControlStateSelected) == 0) {
        // For the check boxes and radio buttons that change on release, a drag moves only the
        // pressed look in and out; the hilite keeps its value until MouseUp.
        if (!MotifLook() && (flags & kZtButtonFlagShowIcon) == 0 && IsCheckOrRadio(flags)) {
            if (g_buttonPressedLook != inside) {
                g_buttonPressedLook = inside;
                LayerRedrawAll();
            }
        } else {
            // A false look on a radio button means it was already on when pressed, so dragging off
            // it must not turn it off.
            bool radio_fixed = (flags & kZtButtonFamilyMask) == kZtButtonFamilyRadio && !g_buttonPressedLook;
            if (!radio_fixed) {
                // Outside the button the hilite returns to what it was before the press. A check
                // box that was on when pressed has the look false: it shows 0 inside and 1 again
                // outside.
                bool hilite = inside ? g_buttonPressedLook : !g_buttonPressedLook;
                if (SetHilite(nullptr, hilite ? 1 : 0)) {
                    UpdateIcon();
                    RedrawForStateChange();
                }
            }
        }
    }
    // The hover icon changes only when the pointer crosses the edge, and not while something is
    // being dragged.
    if (GetIconId(kZtButtonIconHover) != 0 && g_dragSource == nullptr && m_mouse_over != inside) {
        m_mouse_over = inside;
        UpdateIcon();
        RedrawForStateChange();
    }
    return false;
}

bool ZtButton::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtObjectStateMenuPopped) != 0) return ZtObject::MouseUp(button, released_outside);
    uint32_t flags = GetFlags();
    // Button 0, a release that names no mouse button, counts as one for the menu, as does any
    // button when m_menu_button is 0.
    bool menu_release = m_menu_button == 0 || button == 0 || button == m_menu_button;
    if ((GetState() & kZtButtonStateMenuOpen) != 0 && menu_release) {
        // A release over the menu must also end the press that the enclosing groups keep. Nested
        // groups are cleared from the inside out, up to the first owner that is not a group.
        for (ZtObject* owner = GetOwner(); owner != nullptr && owner->GetType() == kZtChunkTypeGroup;
             owner = owner->GetOwner())
            static_cast<ZtGroup*>(owner)->ClearPress();
        SetState(kZtButtonStatePressed, false);
        // This release belongs to a press that MouseDown gave to the list's scrollbar, so it goes
        // to the menu and picks nothing.
        if ((GetState() & kZtButtonStateForwarded) != 0) {
            SetState(kZtButtonStateForwarded, false);
            if (m_menu != nullptr) m_menu->MouseUp(button, released_outside);
            return true;
        }
        ReleaseInMenu(button);
        return true;
    }
    bool pressed = (GetState() & kZtButtonStatePressed) != 0;
    // A release without a press of its own is normally not the button's. ReleaseInMenu sets
    // g_menuPick while the menu looks for the chosen item, and that lets an item go on from here
    // unpressed.
    if (!pressed && !g_menuPick) {
        if ((flags & kZtButtonFlagAutoHilite) != 0) {
            SetHilite(nullptr, 0);
            UpdateIcon();
            RedrawForStateChange();
        }
        return false;
    }
    // During a menu pick an item that is neither pressed nor armed reports "mouseUp" but answers
    // false, so it is not handled as pressed.
    if (!pressed && (GetState() & kZtButtonStateArmed) == 0) {
        if ((flags & kZtButtonFlagAutoHilite) != 0) {
            SetHilite(nullptr, 0);
            UpdateIcon();
            RedrawForStateChange();
        }
        MessageWithNumber(g_nameMouseUp, button);
        return false;
    }
    // With two mouse buttons held, the first release leaves the button pressed; the press ends
    // with the last one. Button 0 ends it at once.
    if (!ZtButtonAnyMouseButtonDown() || button == 0) {
        SetState(kZtButtonStatePressed, false);
        if (button == 0 && (flags & kZtButtonFlagAutoHilite) != 0)
            SetState(kZtButtonStateHilited, (GetState() & kZtButtonStateHilited) == 0);
        UpdateIcon();
        RedrawForStateChange();
    }
    // A grabbed button gets back the hilite it had before a toggling press: the press turned an
    // unhilited button on and stored true, so false is restored here.
    if ((GetState() & kZtControlStateGrabbed) != 0) {
        SetState(kZtButtonStateHilited, !g_buttonPressedLook);
        SendMouseUp(button);
        return true;
    }
    // The position is the one stored by the last move. A caller that knows the release was outside
    // overrides it.
    bool inside = !released_outside && Inside(GetRect(), m_mouse_x, m_mouse_y);
    if (button == 1) {
        uint32_t tool = ToolInEffect();
        if (tool == kToolBrowse) {
            if ((GetState() & kZtButtonStateForwarded) != 0 && m_entry != nullptr) {
                // The release of a press the entry field took is the field's.
                SetState(kZtButtonStateForwarded, false);
                m_entry->MouseUp(button, released_outside);
            } else if (IsTabbed() && MacLook()) {
                int32_t start = GetRect().x + 2;
                uint32_t tab = TabAtPoint(start);
                // The release must be on the tab that was pressed, within the items, and not on
                // the tab that is already current: tab + 1 is compared because the history counts
                // from 1.
                if (tab == g_buttonPressedTab && tab < GetMenuItemCount() && tab + 1 != m_menu_history) {
                    ZtStringRef item = GetMenuItem(tab);
                    if (ZtStringGetLength(item) == 0 || ZtStringGetCharAtIndex(item, 0) != '(') {
                        // As on a press, the old item is read before the history changes, and both
                        // texts are held until the message is done.
                        ZtStringRef previous = ZtRetain(GetMenuItem(m_menu_history - 1u));
                        ZtStringRef picked = ZtRetain(item);
                        StoreMenuHistory(uint16_t(tab + 1));
                        LayerRedrawAll();
                        SendMenuPick(picked, previous);
                        ZtValueRelease(picked);
                        ZtValueRelease(previous);
                    }
                }
            } else if (!IsTabbed()) {
                uint32_t family = flags & kZtButtonFamilyMask;
                bool auto_arm = (flags & kZtButtonFlagAutoArm) != 0;
                bool armed = (GetState() & kZtButtonStateArmed) != 0;
                bool auto_hilite = (flags & kZtButtonFlagAutoHilite) != 0;
                bool hilited = (GetState() & kZtButtonStateHilited) != 0;
                uint32_t value = hilited ? 1 : 0;
                // This branch serves the buttons whose press already changed the hilite, along
                // with auto-arm buttons and those without auto hilite. The other branch makes the
                // whole change now, for the check boxes and radio buttons that only looked
                // pressed.
                if (MotifLook() || !auto_hilite || auto_arm || (flags & kZtButtonFlagShowIcon) != 0 ||
                    !IsCheckOrRadio(flags)) {
                    // An armed auto-arm check box flips here, and an auto-arm radio button takes
                    // its arm as its value. Other check boxes and radio buttons keep what the
                    // press gave: one turned on by the press stays 1. A button of any other family
                    // goes back to 0.
                    if ((hilited && (auto_hilite || m_family != 0)) || (armed && auto_arm)) {
                        if (family == kZtButtonFamilyCheckBox && auto_arm && armed && auto_hilite)
                            value = hilited ? 0 : 1;
                        else if (family == kZtButtonFamilyRadio && auto_arm && auto_hilite)
                            value = armed ? 1 : 0;
                        else if (family == kZtButtonFamilyCheckBox || family == kZtButtonFamilyRadio)
                            value = hilited ? 1 : 0;
                        else
                            value = 0;
                        SetState(kZtButtonStateArmed, false);
                        SetHilite(nullptr, value);
                        UpdateIcon();
                        RedrawForStateChange();
                    }
                } else {
                    // A check box that was on goes to 0 when released inside and stays at 1 when
                    // released outside. A radio button released inside is always set to 1.
                    if (inside) {
                        if (family == kZtButtonFamilyCheckBox)
                            value = hilited ? 0 : 1;
                        else
                            value = 1;
                    }
                    g_buttonPressedLook = false;
                    SetHilite(nullptr, value);
                    LayerRedrawAll();
                }
                // The state is read again because SetHilite has just run. A button left hilited
                // becomes the only one: its group is told, and the others of its family are turned
                // off.
                if ((GetState() & kZtButtonStateHilited) != 0) {
                    ZtObject* owner = GetOwner();
                    if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup)
                        static_cast<ZtGroup*>(owner)->SetRadioHilite(nullptr, this);
                    UnhiliteFamily();
                }
            }
            // The message goes out after the hilite is settled, so a handler sees the final value.
            // Only a release inside counts as a visit and gives "mouseUp".
            if (inside) {
                SetState(kZtButtonStateVisited, true);
                MessageWithString(g_nameMouseUp, LeftButtonText());
            } else {
                MessageWithString(g_nameMouseRelease, LeftButtonText());
            }
        } else if (tool == kToolPointer || tool == kToolButton) {
            PointerToolMouseUp(button, true, !inside);
        } else if (tool == kToolHelp) {
            SendHelp();
        } else {
            return false;
        }
    } else if (inside) {
        // For the other mouse buttons the release changes no hilite; only the visited mark and the
        // message depend on the position.
        SetState(kZtButtonStateVisited, true);
        MessageWithNumber(g_nameMouseUp, button);
    } else {
        MessageWithNumber(g_nameMouseRelease, button);
    }
    // State and flags are read anew, as a message has gone out since the start and its handler may
    // have changed them.
    if ((GetState() & kZtButtonStateArmed) != 0 && (GetFlags() & kZtButtonFlagAutoArm) != 0) {
        SetState(kZtButtonStateArmed, false);
        UpdateIcon();
        RedrawForStateChange();
    }
    // This also covers a release with another mouse button still down, where the earlier step left
    // the button pressed.
    if ((GetFlags() & kZtButtonFlagAutoArm) == 0) SetState(kZtButtonStatePressed, false);
    return true;
}

// Settles a release while the menu is open, in order: an open submenu, the release of the opening
// press, one near a popup's opening point, one on the pulldown itself, and last a pick. For an
// option or combo list opened at time 1000, a release at 1249 leaves it open and one at 1250 goes
// on to the pick.
void ZtButton::ReleaseInMenu(uint16_t button)
{
    bool inside = MouseInside();
    // With a submenu open the release is the innermost menu's first.
    if (g_buttonMenuDepth > m_menu_depth_stamp && m_menu != nullptr) {
        m_menu->MouseUp(button, false);
        // If the depth is still greater, the submenu stayed open; if this menu is closed, the
        // release already ended the chain. In both cases nothing is left to do here. Otherwise the
        // release goes on as this menu's own.
        if (g_buttonMenuDepth > m_menu_depth_stamp || (GetState() & kZtButtonStateMenuOpen) == 0) return;
    }
    // The release of the press that opened an option or combo list keeps it open.
    if ((m_menu_mode == kZtButtonMenuModeOption || m_menu_mode == kZtButtonMenuModeComboBox) &&
        g_eventTime - g_buttonMenuOpenTime < 250)
        return;
    // A popup menu stays open for a release close to where it opened.
    if (m_menu_mode == kZtButtonMenuModePopup && std::abs(g_mousePosition.x - g_buttonMenuOpenPoint.x) < g_dragDelta &&
        std::abs(g_mousePosition.y - g_buttonMenuOpenPoint.y) < g_dragDelta)
        return;
    // A release on the pulldown's button, and not on its menu's window lying over the button.
    if (m_menu_mode == kZtButtonMenuModePulldown && inside && !IsPointInMenu(m_mouse_x, m_mouse_y)) {
        // The first release on the button keeps the menu open; the next one closes it.
        if ((GetState() & kZtButtonStateKeptOpen) == 0) {
            // The mark makes click, then choose work as well as press, drag and release. Focusing
            // the next item gives the arrow keys a place to start.
            SetState(kZtButtonStateKeptOpen, true);
            if (m_menu != nullptr) m_menu->FocusNext();
            return;
        }
        // The closing release ends a complete click on the button itself, so it is reported as
        // "mouseUp" with no item picked.
        CloseButtonMenu(true, true);
        SetState(kZtButtonStateVisited, true);
        MessageWithNumber(g_nameMouseUp, button);
        return;
    }
    ZtStringRef pick = nullptr;
    // The number starts as the current history, so a release that picks nothing writes back the
    // same value.
    uint16_t number = m_menu_history;
    if (m_menu != nullptr) {
        // The flag is up only during this call: it lets MouseUp accept an item that was not
        // pressed itself, and left set it would do the same for stray releases elsewhere.
        g_menuPick = true;
        m_menu->MenuMouseUp(button, pick, number);
        g_menuPick = false;
    }
    // The number goes straight into the history, without the change mark.
    m_menu_history = number;
    // A submenu has already reported the pick, so this level only closes its menu and sends
    // nothing more.
    if ((GetState() & kZtButtonStateCascadePicked) != 0) {
        CloseButtonMenu(true, true);
    } else if (pick == nullptr || ZtStringIsEmpty(pick)) {
        // Over the button or over a cascade item that leads to this menu the menu may stay open.
        bool over_chain = inside || IsOverCascadeParent();
        // Away from the button and the chain the menu closes at once and no "mouseRelease" is sent
        // from here. Over them the message is sent first, and the menu closes only if the answer
        // is 1.
        if (!over_chain || MessageWithNumber(g_nameMouseRelease, button) == 1) CloseButtonMenu(true, true);
    } else {
        // The menu is closed before the pick is reported. The pick's text is a reference of its
        // own, released at the end, so it outlives the menu's items.
        CloseButtonMenu(true, true);
        if (m_menu_mode == kZtButtonMenuModeOption || m_menu_mode == kZtButtonMenuModeComboBox) {
            ShowChosenText(pick);
            ChangeFlags(kZtButtonFlagHasLabel, true);
        }
        PickMenuItem(pick);
    }
    ZtValueRelease(pick);
    // The mark is cleared after the pick so that the next release starts fresh.
    SetState(kZtButtonStateCascadePicked, false);
    if (g_buttonMenuOpener == this) g_buttonMenuOpener = nullptr;
    RedrawIfOpen();
    // The pick's handler may have closed the button's card; a button that is no longer open does
    // not keep its menu.
    if (GetOpenCount() == 0) FreeMenu(true);
}

// Finds the first item whose mnemonic matches the key, ignoring case for ASCII letters only. The
// mnemonic is a position in the label counted from 1: in "Save As", 6 means index 5, "A", which
// both "a" and "A" match.
ZtButton* ZtButton::FindMenuMnemonic(uint32_t key)
{
    ZtCard* card = m_menu != nullptr ? m_menu->GetCard() : nullptr;
    if (card == nullptr || key == 0 || key > 0xFFFF) return nullptr;
    uint32_t folded = key < 128 && key >= 'A' && key <= 'Z' ? key + 32 : key;
    for (uint32_t n = 1;; ++n) {
        ZtControl* control = card->GetNthObject(n, kZtChunkTypeButton, 0);
        if (control == nullptr) return nullptr;
        ZtButton* item = static_cast<ZtButton*>(control);
        ZtStringRef label = item->GetLabelText();
        // Zero means the item has no mnemonic, and a position past the end of the label is skipped
        // before any character is read.
        if (item->m_mnemonic == 0 || item->m_mnemonic > ZtStringGetLength(label)) continue;
        uint32_t character = ZtStringGetCharAtIndex(label, item->m_mnemonic - 1u);
        if (character < 128 && character >= 'A' && character <= 'Z') character += 32;
        if (character == folded) return item;
    }
}

namespace {

// The text a chosen item reports: its name when it is picked by name and has one, else its label;
// a new reference, or null without an item.
ZtStringRef ItemPick(ZtButton* chosen)
{
    if (chosen == nullptr) return nullptr;
    bool by_name = chosen->GetPickByName() && chosen->GetName() != nullptr && !ZtNameIsEmpty(chosen->GetName());
    return ZtRetain(by_name ? ZtNameGetString(chosen->GetName()) : chosen->GetLabelText());
}

} // namespace

// Returns the text of the current choice in the open menu, or null when there is none. The caller
// owns the reference and releases it. The number starts as the present history and changes only
// when a choice is found.
ZtStringRef ZtButton::FocusedMenuPick(uint16_t& r_number)
{
    r_number = m_menu_history;
    if (ZtField* list = MenuList(); list != nullptr) {
        // A list menu's choice is its hilited line.
        ZtStringRef text = nullptr;
        if (!list->GetSelectedText(text)) return nullptr;
        ZtExecContext context;
        uint32_t count = 0;
        int32_t* lines = nullptr;
        list->GetHilitedLines(context, count, lines);
        // With several lines hilited the first one gives the number; with none the history stays
        // as it was.
        if (count > 0 && lines != nullptr) r_number = uint16_t(lines[0]);
        // The array of lines belongs to this method once GetHilitedLines has filled it in.
        ZtMemoryDelete(lines);
        return text;
    }
    ZtCard* menu_card = m_menu != nullptr ? m_menu->GetCard() : nullptr;
    ZtControl* item = menu_card != nullptr ? menu_card->GetFocused() : nullptr;
    // A focused control that is not a button cannot be picked, and casting it would be wrong.
    if (item == nullptr || item->GetType() != kZtChunkTypeButton) return nullptr;
    r_number = MenuItemNumber(static_cast<ZtButton*>(item));
    return ItemPick(static_cast<ZtButton*>(item));
}

// The number comes from counting the card's controls with the item passed along. Without a menu
// card it is 0.
uint16_t ZtButton::MenuItemNumber(ZtButton* item) const
{
    // Items count among all the controls of the menu's card, separators included.
    ZtCard* menu_card = m_menu != nullptr ? m_menu->GetCard() : nullptr;
    uint16_t count = 0;
    if (menu_card != nullptr) menu_card->CountObjects(48, 0, item, count);
    return count;
}

// The keyboard's counterpart to the pick in ReleaseInMenu. The caller must work out the text and
// number beforehand and hold its own reference to the text, because the menu is closed here before
// either is used.
void ZtButton::PickMenuEntry(ZtStringRef chosen, uint16_t number)
{
    ZtStringRef pick = chosen;
    CloseButtonMenu(true, true);
    if (pick == nullptr || ZtStringIsEmpty(pick)) {
        // A key press with nothing chosen still closes the menu, and is reported like a release
        // outside it.
        MessageWithNumber(g_nameMouseRelease, m_menu_button);
        return;
    }
    // As with a release, the chosen item's number goes straight into the history.
    m_menu_history = number;
    if (m_menu_mode == kZtButtonMenuModeOption || m_menu_mode == kZtButtonMenuModeComboBox) {
        ShowChosenText(pick);
        ChangeFlags(kZtButtonFlagHasLabel, true);
        // Unlike the mouse path, this sends "menuPick" directly. When no handler takes it, or it
        // is passed on, the button gets "mouseUp" as a fallback.
        uint32_t status = SendMenuPick(pick, nullptr);
        if (status == kStatusNotHandled || status == kStatusPassed)
            MessageWithNumber(g_nameMouseUp, m_menu_button);
        RedrawIfOpen();
    } else if ((GetState() & kZtButtonStateCascadePicked) == 0) {
        // With the mark set, a submenu has already reported the choice, and a second report would
        // repeat it.
        PickMenuItem(pick);
    }
}

void ZtButton::MouseLeave()
{
    if (m_entry != nullptr) m_entry->MouseLeave();
    uint32_t flags = GetFlags();
    if ((flags & kZtButtonFlagAutoArm) != 0) {
        // An auto-arm button's press is the one arming gave it, kept by a cascade item whose
        // submenu closed with the focus moving on: it goes with the pointer, so that the leave's
        // last move, at a position inside the button, does not arm it again.
        SetState(kZtButtonStatePressed, false);
        // The redraw is skipped when the button was neither armed nor under the pointer, as
        // nothing visible changes then.
        if ((GetState() & kZtButtonStateArmed) != 0 || m_mouse_over) {
            SetState(kZtButtonStateArmed, false);
            m_mouse_over = false;
            UpdateIcon();
            LayerRedrawAll();
        }
    } else if (m_mouse_over) {
        m_mouse_over = false;
        g_buttonHoveredTab = -1;
        UpdateIcon();
        RedrawForStateChange();
    }
    // Read after the auto-arm step above, so a press that came only from arming does not count as
    // one here.
    bool pressed = (GetState() & kZtButtonStatePressed) != 0;
    if (pressed) {
        // Coming back in is still part of the press.
        SetState(kZtButtonStatePressed, false);
        // Leaving during a press turns off a plain button's hilite; check boxes and radio buttons
        // keep theirs, since it is their value. The pressed state is off only for the duration of
        // this change.
        if ((flags & kZtButtonFlagAutoHilite) != 0 &&
            (flags & kZtButtonFamilyMask) != kZtButtonFamilyCheckBox &&
            (flags & kZtButtonFamilyMask) != kZtButtonFamilyRadio && SetHilite(nullptr, 0))
            LayerRedrawAll();
        g_buttonPressedLook = false;
        SetState(kZtButtonStatePressed, true);
    }
    // The messages go out only while this button is the one the mouse belongs to; the state
    // changes above happen in either case.
    if (g_mouseControl == this) {
        if ((GetState() & kZtButtonStateMenuOpen) != 0) {
            // With its menu open the press goes on over the menu, whose release decides how it
            // ends: the pointer moving onto the menu only leaves the button.
            SendMouseLeave();
        } else if (pressed) {
            // The last move is sent while the button still counts as pressed. Then the press and
            // the grab are dropped, and "mouseRelease" tells the handler that the press ended
            // without a click.
            MouseMove(m_mouse_x, m_mouse_y);
            SetState(uint32_t(kZtButtonStatePressed) | uint32_t(kZtControlStateGrabbed), false);
            Message(g_nameMouseRelease, nullptr);
        } else {
            ZtControl::MouseLeave();
        }
    }
    ZtRectangle rect = GetRect();
    // The stored position is put just outside the corner, at 9,19 for a button at 10,20, so a
    // later press or release without a new move does not count as inside.
    m_mouse_x = int16_t(rect.x - 1);
    m_mouse_y = int16_t(rect.y - 1);
}

bool ZtButton::MouseDoubleDown(uint16_t button)
{
    if (ToolInEffect() == kToolBrowse) {
        if (InEntryField()) {
            // The mark sends the second release to the field too, through MouseDoubleUp.
            SetState(kZtButtonStateForwarded, true);
            return m_entry->MouseDoubleDown(button);
        }
        // IsPointInMenu is false without a menu, which makes the use of m_menu in the next line
        // valid.
        if ((GetState() & kZtButtonStateMenuOpen) != 0 && IsPointInMenu(m_mouse_x, m_mouse_y))
            return m_menu->MouseDoubleDown(button);
    }
    MessageWithNumber(g_nameMouseDoubleDown, button);
    return true;
}

bool ZtButton::MouseDoubleUp(uint16_t button)
{
    if (ToolInEffect() == kToolBrowse) {
        if ((GetState() & kZtButtonStateForwarded) != 0) {
            // The mark is cleared even when the entry field has gone in the meantime, so it cannot
            // misdirect a later release.
            SetState(kZtButtonStateForwarded, false);
            if (m_entry != nullptr) return m_entry->MouseDoubleUp(button);
        }
        if ((GetState() & kZtButtonStateMenuOpen) != 0 && m_menu != nullptr) return m_menu->MouseDoubleUp(button);
    }
    MessageWithNumber(g_nameMouseDoubleUp, button);
    return true;
}

// ---- Keys.

bool ZtButton::KeyUp(ZtStringRef text, uint32_t key)
{
    // With an entry field the keys are the field's, and the base class is not asked.
    if (m_entry != nullptr) return m_entry->KeyUp(text, key);
    if (ZtObject::KeyUp(text, key)) return true;
    if ((GetState() & kZtButtonStateMenuOpen) != 0 && m_menu != nullptr) return m_menu->KeyUp(text, key);
    return false;
}

// While the menu is open nearly every key is used up here, so typing does not reach the card
// behind it. False comes back only for sideways keys that a cascade or another non-pulldown menu
// has no use for. With the menu closed, an entry field comes first, then the base class, then the
// keys that open the menu or activate the button.
bool ZtButton::KeyDown(ZtStringRef text, uint32_t key)
{
    bool alt = (g_modifierState & kModifierAlt) != 0;
    if ((GetState() & kZtButtonStateMenuOpen) != 0) {
        if (ZtObject::KeyDown(text, key)) return true;
        switch (key) {
        case kKeyUp:
        case kKeyDown:
            // The menu may use the key itself, for example in a list; only when it declines does
            // the focus move from item to item.
            if (m_menu != nullptr && !m_menu->KeyDown(text, key)) {
                if (key == kKeyUp)
                    m_menu->FocusPrevious();
                else
                    m_menu->FocusNext();
            }
            break;
        case kKeyLeft:
        case kKeyRight:
        case kKeyTab:
            // The menu gets the key first, so an open submenu can act on it before this button
            // leaves for a neighbouring menu.
            if (m_menu != nullptr && m_menu->KeyDown(text, key)) break;
            if (m_menu_mode == kZtButtonMenuModeCascade) {
                // Left closes a submenu; right and tab are its parent menu's.
                if (key != kKeyLeft) return false;
                CloseButtonMenu(true, true);
                break;
            }
            if (m_menu_mode != kZtButtonMenuModePulldown) return false;
            // Tab counts as forward, like the right arrow. When no other pulldown can open, the
            // key is still used up.
            MoveToPulldown(key != kKeyLeft);
            break;
        case kKeyEscape:
            CloseButtonMenu(true, true);
            break;
        case kKeyReturn:
        case kKeyEnter:
        case kKeySpace: {
            // The menu's focused item (or its list's hilited line) is the pick.
            uint16_t number = 0;
            // The pick is taken while the menu is still there; PickMenuEntry closes it. The
            // reference is released afterwards, also when it is null.
            ZtStringRef pick = FocusedMenuPick(number);
            PickMenuEntry(pick, number);
            ZtValueRelease(pick);
            break;
        }
        default: {
            if (key >= kKeyWheelFirst && key <= kKeyWheelLast) {
                // The wheel scrolls a list menu.
                if (ZtField* list = MenuList(); list != nullptr) list->KeyDown(text, key);
                break;
            }
            // An item whose mnemonic is the key is picked; a named menu's item is activated.
            ZtButton* found = FindMenuMnemonic(key);
            // An item of a named menu is a button with its own handlers, so it is activated
            // itself. An item of a menu built from text is reported through this button as a pick.
            if (found != nullptr && m_menu_name != nullptr) {
                CloseButtonMenu(true, true);
                found->Activate(key);
            } else if (found != nullptr) {
                // The text and, in the next line, the number are both worked out before
                // PickMenuEntry closes the menu that holds the item.
                ZtStringRef pick = ItemPick(found);
                PickMenuEntry(pick, MenuItemNumber(found));
                ZtValueRelease(pick);
            } else if (ZtButton* other = alt ? MenuBarMnemonicButton(key) : nullptr; other != nullptr) {
                // Alt with another menu's mnemonic goes over to that menu.
                CloseButtonMenu(true, true);
                // The message comes before PrepareMenu, so a "mouseDown" handler can still fill in
                // the menu that is about to open.
                other->MessageWithNumber(g_nameMouseDown, other->m_menu_button);
                if (other->PrepareMenu(false)) other->OpenMenu(true);
            } else if (m_menu != nullptr) {
                m_menu->KeyDown(text, key);
            }
            break;
        }
        }
        if (g_buttonMenuOpener == this) g_buttonMenuOpener = nullptr;
        // Keys are the open menu's.
        return true;
    }
    if (m_entry != nullptr) return m_entry->KeyDown(text, key);
    if (ZtObject::KeyDown(text, key)) return true;
    // The down arrow opens any menu but a cascade's. Cascade and option menus also open on the
    // right arrow, space, return and enter.
    bool opens = (IsMenuFamily() && key == kKeyDown && m_menu_mode != kZtButtonMenuModeCascade) ||
                 ((m_menu_mode == kZtButtonMenuModeCascade || m_menu_mode == kZtButtonMenuModeOption) &&
                  (key == kKeyRight || key == kKeySpace || key == kKeyReturn || key == kKeyEnter));
    // The button must hold the focus. If the menu cannot be prepared the key is not lost: space,
    // for one, goes on to Activate below.
    if (opens && IsMenuFamily() && (GetState() & kZtButtonStateFocused) != 0 && !IsTabbed() &&
        PrepareMenu(false)) {
        OpenMenu(false);
        return true;
    }
    if (key == kKeySpace && !alt) {
        Activate(key);
        return true;
    }
    // Return and enter work only on an armed button or one with the default look, so other buttons
    // leave them alone.
    if ((key == kKeyReturn || key == kKeyEnter) && !alt &&
        (GetState() & (kZtButtonStateArmed | kZtButtonStateDefaultLook)) != 0) {
        Activate(key);
        return true;
    }
    return false;
}

// Does by key what a click does: a menu button looks for an accelerator or opens its menu, any
// other button changes its hilite and sends "mouseUp". A disabled button does nothing.
void ZtButton::Activate(uint32_t key)
{
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) return;
    uint32_t flags = GetFlags();
    if ((m_menu_name != nullptr || IsMenuFamily()) && !IsTabbed() && PrepareMenu(false) &&
        m_menu != nullptr) {
        bool disabled = false;
        // The menu is searched for the key without being opened. A match on a disabled item sends
        // no "menuPick", and it does not open the menu either.
        ZtStringRef pick = m_menu->FindAccelerator(key, disabled);
        if (pick != nullptr && !ZtStringIsEmpty(pick)) {
            if (!disabled) SendMenuPick(pick, nullptr);
        } else if ((g_modifierState & kModifierAlt) != 0) {
            // With no matching accelerator the key counts as the button's mnemonic, but only with
            // Alt held; otherwise nothing happens.
            MessageWithNumber(g_nameMouseDown, m_menu_button);
            OpenMenu(false);
        }
        ZtValueRelease(pick);
        return;
    }
    if ((flags & kZtButtonFlagAutoHilite) != 0 && !IsMenuFamily()) {
        if ((flags & kZtButtonFamilyMask) == kZtButtonFamilyRadio) {
            // A radio button is always turned on, not toggled, and then its group and family are
            // brought into line as after a click.
            SetHilite(nullptr, 1);
            ZtObject* owner = GetOwner();
            if (owner != nullptr && owner->GetType() == kZtChunkTypeGroup)
                static_cast<ZtGroup*>(owner)->SetRadioHilite(nullptr, this);
            UnhiliteFamily();
        } else {
            // The button flashes: its hilite is toggled and shown before the wait.
            bool hilited = (GetState() & kZtButtonStateHilited) == 0;
            SetState(kZtButtonStateHilited, hilited);
            if ((flags & kZtButtonFamilyMask) == kZtButtonFamilyCheckBox) {
                SetHilite(nullptr, hilited ? 1 : 0);
            } else if (GetOpenCount() != 0 && g_screen != nullptr) {
                // The pending updates are run now because the toggled look would otherwise not be
                // on the screen during the wait. Afterwards the hilite is put back, so the flash
                // leaves no lasting change.
                LayerRedrawAll();
                ZtEngineRunPendingUpdates();
                g_screen->Wait(0.2, false, false);
                SetState(kZtButtonStateHilited, !hilited);
            } else {
                // A button that is not open, or has no screen, cannot flash, so its hilite is
                // restored at once without waiting.
                SetState(kZtButtonStateHilited, !hilited);
            }
        }
        SetState(kZtButtonStateVisited, true);
        UpdateIcon();
        RedrawIfOpen();
    }
    MessageWithString(g_nameMouseUp, LeftButtonText());
    // A menu that is still open after the message is closed, as it is when one of its items was
    // activated. The owner is looked up only now, since the handler may have closed or changed it.
    if (g_dispatcher != nullptr && g_dispatcher->GetMenuOwner() != nullptr) {
        ZtObject* owner = g_dispatcher->GetMenuOwner();
        if (owner->GetType() == kZtChunkTypeButton)
            static_cast<ZtButton*>(owner)->CloseButtonMenu(true, true);
        else
            owner->CloseMenu(true, true);
    }
}

// ---- Focus.

void ZtButton::KeyboardFocus()
{
    uint32_t flags = GetFlags();
    // A button that already has the focus returns here, so "focusIn" is sent once for each time
    // the focus arrives.
    if ((GetState() & kZtButtonStateFocused) != 0 || (flags & kZtObjectFlagTraversal) == 0) return;
    // In the "Macintosh" look the focus goes only to a default button, an auto-arm button or one
    // with an entry field.
    if (MacLook() && (flags & kZtButtonFlagDefault) == 0 && (flags & kZtButtonFlagAutoArm) == 0 &&
        m_entry == nullptr)
        return;
    int32_t outset = GetEffectiveOutset();
    // The focus also arms the button, which is what lets return and enter activate it in KeyDown.
    SetState(kZtButtonStateArmed | kZtButtonStateFocused, true);
    UpdateIcon();
    if (m_entry != nullptr) m_entry->KeyboardFocus();
    if ((flags & kZtButtonFamilyMask) == kZtButtonFamilyPlain && (flags & kZtButtonFlagShowBorder) != 0) {
        ZtStack* stack = GetStack();
        ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
        if (card != nullptr) {
            // It takes the default role while focused; it looks the default when the card has one.
            card->SetFocusButton(this);
            if (card->GetDefaultButtonObject() != nullptr) SetState(kZtButtonStateDefaultLook, true);
        }
    }
    if (!IsTabbed() && GetOpenCount() != 0) {
        LayerRedrawOldRect(ZtUtilRectInset(GetRect(), -outset));
    }
    Message(g_nameFocusIn, nullptr);
}

void ZtButton::KeyboardUnfocus()
{
    // A cascade item closes its submenu when the focus moves on, even if it does not hold the
    // focus itself, so this comes before the focus test.
    if (m_menu_mode == kZtButtonMenuModeCascade && (GetState() & kZtButtonStateMenuOpen) != 0)
        CloseButtonMenu(true, true);
    if ((GetState() & kZtButtonStateFocused) == 0) return;
    // Measured before the focus and default look are cleared, so that the redraw covers the
    // borders about to disappear.
    int32_t outset = GetEffectiveOutset();
    uint32_t flags = GetFlags();
    // The press of an armed auto-arm button came from arming and ends with it. While its menu is
    // open the press is kept.
    if ((flags & kZtButtonFlagAutoArm) != 0 && (GetState() & kZtButtonStateArmed) != 0 &&
        (GetState() & kZtButtonStateMenuOpen) == 0)
        SetState(kZtButtonStatePressed, false);
    SetState(kZtButtonStateArmed | kZtButtonStateFocused, false);
    UpdateIcon();
    if (m_entry != nullptr) {
        m_entry->KeyboardUnfocus();
        m_entry->Unselect(false, true);
    }
    // The default look may have been lent by KeyboardFocus; only a button that is the default by
    // its own flag keeps it.
    if ((GetState() & kZtButtonStateDefaultLook) != 0 && (flags & kZtButtonFlagDefault) == 0)
        SetState(kZtButtonStateDefaultLook, false);
    if ((!IsTabbed() || m_entry != nullptr) && GetOpenCount() != 0) {
        LayerRedrawOldRect(ZtUtilRectInset(GetRect(), -outset));
    }
    Message(g_nameFocusOut, nullptr);
}

// Only answers whether the button would take the focus as keys move it along; it sets nothing. The
// button that has the focus says no, so the search passes on to the next control.
bool ZtButton::FocusNext()
{
    uint32_t flags = GetFlags();
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    if ((flags & kZtObjectFlagTraversal) == 0 || (flags & kZtObjectFlagDisabled) != 0) return false;
    if ((GetState() & kZtButtonStateFocused) != 0) return false;
    return !MacLook() || (GetState() & kZtButtonStateDefaultLook) != 0 ||
           (flags & kZtButtonFlagAutoArm) != 0 || m_entry != nullptr;
}

// The entry field is part of the button, so a focus on the field counts as the button's.
bool ZtButton::TakeKeyboardFocus(ZtControl* control)
{
    return control == this || (m_entry != nullptr && control == m_entry);
}

// The button is a single stop for the focus, so the direction makes no difference.
bool ZtButton::FocusPrevious()
{
    return FocusNext();
}
