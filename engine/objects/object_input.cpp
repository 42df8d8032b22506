// The object base's input: key presses turned into the script language's key messages, popped-up
// menus tracked with the pointer and the keyboard, drags and help started, timed messages delivered
// (the idle timer among them), the mouse and keyboard focus kept right when objects appear and
// vanish, and the placement of an object's rectangle against another.

#include <cstdio>
#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/engine.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"

// One menu at most is popped up at a time. OpenMenu records the menu's stack, the object that
// opened it and the pointer position, and CloseMenu clears the two pointers but leaves the point.
// Meanwhile the opener carries kZtObjectStateMenuPopped. The key and mouse methods act on the menu
// only when that bit and g_openMenu are both set, so other objects never forward their input to
// it.
ZtStack* g_openMenu = nullptr;
ZtObject* g_menuObject = nullptr;
uint32_t g_menuDepth = 0;
ZtPoint g_menuOpenPoint = {0, 0};
// MouseUp measures each axis separately. With 4, a release 3 right and 3 down of the opening point
// still belongs to the opening press, while one 4 to the right does not.
uint32_t g_dragDistance = 4;
// MouseUp raises this while it passes the release to the menu, then puts the earlier value back.
bool g_menuPick = false;
ZtObject* g_dragStartObject = nullptr;

namespace {

// The key numbers are those of X11 keysyms. KeyDown depends on their order: the arrows must stay
// adjacent as left, up, right, down, and the function keys must run on from F1 without a gap.
enum : uint32_t
{
    kKeyBackspace = 0xFF08,
    kKeyTab = 0xFF09,
    kKeyReturn = 0xFF0D,
    kKeyEscape = 0xFF1B,
    kKeyLeft = 0xFF51,
    kKeyUp = 0xFF52,
    kKeyRight = 0xFF53,
    kKeyDown = 0xFF54,
    kKeyInsert = 0xFF63,
    kKeyKeypadStart = 0xFF80,
    kKeyEnter = 0xFF8D,
    kKeyF1 = 0xFFBE,
    kKeyF35 = 0xFFE0,
    kKeyDelete = 0xFFFF,
    kKeyCopy = 0x1004FF02,
    kKeyCut = 0x1004FF03,
    kKeyPaste = 0x1004FF04,
    kKeyUndo = 0x1004FF65,
    kKeyHelp = 0x1004FF6A,
    kKeyUnicodeBase = 0x1000000,
};

enum : uint16_t
{
    kModifierShift = 1,
    kModifierControl = 2,
    kModifierAlt = 4,
};

// A failed string call leaves its error pending. It is dropped here so that unrelated code does
// not pick it up later.
void DiscardPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Sends a message without a value the way the engine sends its own; true when it was handled.
bool SendPlain(ZtObject* object, ZtNameRef name)
{
    // Only a normal status counts as handled. A passed or failed message gives false, so KeyDown
    // goes on to its next step.
    return object->Message(name, nullptr, true, false, false) == kZtExecStatusNormal;
}

bool SendWithText(ZtObject* object, ZtNameRef name, ZtStringRef text)
{
    return object->MessageWithString(name, text != nullptr ? text : kZtEmptyString) == kZtExecStatusNormal;
}

bool SendWithCText(ZtObject* object, ZtNameRef name, const char* text)
{
    ZtStringRef string = nullptr;
    // A string that cannot be made counts as a message nobody handled.
    if (!ZtStringCreateWithCString(text, string)) {
        DiscardPendingError();
        return false;
    }
    bool handled = SendWithText(object, name, string);
    ZtValueRelease(string);
    return handled;
}

bool SendWithNumberText(ZtObject* object, ZtNameRef name, long number)
{
    // The longest 64-bit number takes 20 characters with its sign, so 24 bytes leave room for the
    // terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", number);
    return SendWithCText(object, name, text);
}

bool IsArrowKey(uint32_t key)
{
    return key >= kKeyLeft && key <= kKeyDown;
}

// A point of the object's stack in the coordinates of another stack, through the screen.
ZtPoint MapBetweenStacks(ZtStack* from, ZtStack* to, ZtPoint point)
{
    // A null stack counts as lying at the screen's origin. Point 10,10 of a stack at 100,50
    // becomes 90,40 in a stack at 20,20.
    ZtRectangle source = from != nullptr ? from->GetRect() : ZtRectangle{0, 0, 0, 0};
    ZtRectangle target = to != nullptr ? to->GetRect() : ZtRectangle{0, 0, 0, 0};
    return ZtPoint{int16_t(point.x + source.x - target.x), int16_t(point.y + source.y - target.y)};
}

// The pointer position in the coordinates of `stack`.
ZtPoint PointerIn(ZtStack* stack)
{
    return MapBetweenStacks(g_mouseStack, stack, g_mousePosition);
}

bool RectContains(const ZtRectangle& rect, ZtPoint point)
{
    // The left and top edges are inside, the right and bottom ones outside: x 10 with width 5
    // holds 10 to 14. The sums are made in 32 bits, so they do not wrap near the 16-bit limit.
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + int32_t(rect.width) &&
           point.y < rect.y + int32_t(rect.height);
}

} // namespace

// ---- Keys.

bool ZtObject::KeyDown(ZtStringRef text, uint32_t key)
{
    // The key is offered step by step until something takes it: the raw message, the function key
    // message, the message for this kind of key, the menu accelerators, the control-letter editing
    // keys and last the popped-up menu. Each taker returns true at once, so moving a step changes
    // which script sees the key.
    if (text == nullptr) text = kZtEmptyString;
    // The modifiers are read once, before any handler runs, so every later step sees the same
    // state even if a script changes it.
    uint16_t modifiers = g_modifierState;
    bool shift = (modifiers & kModifierShift) != 0, control = (modifiers & kModifierControl) != 0,
         alt = (modifiers & kModifierAlt) != 0;

    if (SendWithNumberText(this, g_nameRawKeyDown, long(key))) return true;
    if (key >= kKeyF1 && key <= kKeyF35) {
        // The function key is sent by its number: 0xFFC2 is 4 past F1 and goes out as 5.
        if (SendWithNumberText(this, g_nameFunctionKey, long(key - kKeyF1 + 1))) return true;
        // F1 asks for help only after its function key message was left unhandled.
        if (key == kKeyF1 && SendWithText(this, g_nameHelp, text)) return true;
    }

    bool handled = false;
    switch (key) {
    case kKeyTab:
        if (SendPlain(this, g_nameTabKey)) return true;
        if (ZtStack* stack = GetStack()) {
            ZtCard* card = stack->GetCard();
            if (card != nullptr) {
                if (shift)
                    card->FocusPrevious();
                else
                    card->FocusNext();
            }
        }
        // Moving the focus does not count as handling the key. It still reaches the accelerators,
        // and the caller gets false unless one of them takes it.
        break;
    case kKeyReturn:
        handled = SendPlain(this, g_nameReturnKey);
        break;
    case kKeyEnter:
        handled = SendPlain(this, g_nameEnterKey);
        break;
    case kKeyEscape:
        handled = SendPlain(this, g_nameEscapeKey);
        break;
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown: {
        // The index is the distance from the left arrow: the right arrow is 2 past it and sends
        // "right".
        static const char* const kDirections[] = {"left", "up", "right", "down"};
        handled = SendWithCText(this, g_nameArrowKey, kDirections[key - kKeyLeft]);
        break;
    }
    case kKeyDelete:
        handled = SendPlain(this, shift ? g_nameCutKey : g_nameDeleteKey);
        break;
    case kKeyBackspace:
        handled = SendPlain(this, alt ? g_nameUndoKey : g_nameBackspaceKey);
        break;
    case kKeyInsert:
        // Control wins when shift is held too, and Insert without either sends nothing beyond the
        // raw message.
        if (control)
            handled = SendPlain(this, g_nameCopyKey);
        else if (shift)
            handled = SendPlain(this, g_namePasteKey);
        break;
    case kKeyCopy:
        handled = SendPlain(this, g_nameCopyKey);
        break;
    case kKeyCut:
        handled = SendPlain(this, g_nameCutKey);
        break;
    case kKeyPaste:
        handled = SendPlain(this, g_namePasteKey);
        break;
    case kKeyUndo:
        handled = SendPlain(this, g_nameUndoKey);
        break;
    case kKeyHelp:
        handled = SendPlain(this, g_nameHelp);
        break;
    default: {
        ZtStringRef key_text = nullptr;
        // A special key lies above 255 and below the Unicode range. The keypad keys, up to but not
        // including F1, are excepted.
        bool special = key > 255 && key < kKeyUnicodeBase && !(key >= kKeyKeypadStart && key < kKeyF1);
        char buffer[24];
        if (special) {
            std::snprintf(buffer, sizeof buffer, "%ld", long(key));
        } else if (control) {
            // With control held the message carries the low byte of the key rather than the given
            // text, so key 97 is sent as "a".
            std::snprintf(buffer, sizeof buffer, "%c", char(key & 0xff));
        }
        // The buffer is filled only in these two cases, so it must not be read in any other. Then
        // key_text stays null and the caller's text is used.
        if ((special || control) && !ZtStringCreateWithCString(buffer, key_text)) {
            DiscardPendingError();
            return false;
        }
        ZtStringRef sent = key_text != nullptr ? key_text : text;
        // Control is tested before alt, so with both held only the command key message goes out.
        // Without either, the key is sent only if it has text.
        if (control)
            handled = SendWithText(this, g_nameCommandKeyDown, sent);
        else if (alt)
            handled = SendWithText(this, g_nameOptionKeyDown, sent);
        else if (!ZtStringIsEmpty(text))
            handled = SendWithText(this, g_nameKeyDown, text);
        ZtValueRelease(key_text);
        break;
    }
    }
    if (handled) return true;

    // Plain characters up to 255 are kept from the accelerators, so ordinary typing cannot trigger
    // a menu item.
    if ((key > 255 || control || alt) && g_openStacks != nullptr && g_openStacks->HandleAccelerator(key))
        return true;

    // A script can take the command key message and a menu can claim the accelerator, so these
    // editing keys apply only when both let the key go by. With the Emacs bindings on they are
    // left out.
    if (!g_emacsKeyBindings && control) {
        ZtNameRef edit = nullptr;
        switch (key) {
        case 'c':
        case 'C':
            edit = g_nameCopyKey;
            break;
        case 'v':
        case 'V':
            edit = g_namePasteKey;
            break;
        case 'x':
        case 'X':
            edit = g_nameCutKey;
            break;
        case 'z':
        case 'Z':
            edit = g_nameUndoKey;
            break;
        default:
            break;
        }
        if (edit != nullptr && SendPlain(this, edit)) return true;
    }

    if ((m_state & kZtObjectStateMenuPopped) != 0 && g_openMenu != nullptr) {
        if (key == kKeyEscape) {
            // Escape closes the menu without passing it the key, so nothing is picked.
            CloseMenu(true, true);
            return true;
        }
        if (key == ' ' || key == kKeyReturn || key == kKeyEnter) {
            // The menu picks its current item with the key once it is closed.
            ZtStack* menu = g_openMenu;
            // The first argument is false so that the menu's focus is not taken away before the
            // key reaches it. The menu was put in a local variable because CloseMenu clears
            // g_openMenu.
            CloseMenu(false, true);
            menu->KeyDown(text, key);
            // The opener gets the mouse message for button 1, just as if the choice had been made
            // with the mouse.
            MessageWithNumber(g_nameMouseUp, 1);
            return true;
        }
    }
    return false;
}

bool ZtObject::KeyUp(ZtStringRef text, uint32_t key)
{
    if (SendWithNumberText(this, g_nameRawKeyUp, long(key))) return true;
    // The test for empty text also protects the read of the first character below. Arrow keys get
    // the raw message only.
    if (text == nullptr || ZtStringIsEmpty(text) || IsArrowKey(key)) return false;
    ZtChar first = ZtStringGetCharAtIndex(text, 0);
    // Text that starts with a control character, such as a tab (9), or with delete (127) is not
    // reported as a typed key.
    if (first < ' ' || first == 127) return false;
    return SendWithText(this, g_nameKeyUp, text);
}

// ---- Menus.

bool ZtObject::MouseMove(int32_t x, int32_t y)
{
    if ((m_state & kZtObjectStateMenuPopped) == 0 || g_openMenu == nullptr) return false;
    // The position arrives in the coordinates of the opener's stack, while the menu expects its
    // own.
    ZtPoint point = MapBetweenStacks(GetStack(), g_openMenu, ZtPoint{int16_t(x), int16_t(y)});
    g_openMenu->MouseMove(point.x, point.y);
    return true;
}

bool ZtObject::MouseDown(uint16_t button)
{
    if ((m_state & kZtObjectStateMenuPopped) == 0 || g_openMenu == nullptr) return false;
    ZtStack* menu = g_openMenu;
    ZtPoint point = PointerIn(menu);
    ZtCard* card = menu->GetCard();
    // The test point lies one pixel up and left of the pointer. On a card at 0 with width 200,
    // pointer positions 1 to 200 therefore count as inside and 0 does not.
    if (card != nullptr &&
        RectContains(card->GetRect(), ZtPoint{int16_t(point.x - 1), int16_t(point.y - 1)})) {
        // The bit records that the press landed in the menu. While it is set, CloseMenu sends no
        // exit messages even when asked to.
        m_state |= kZtObjectStateMenuPress;
        menu->MouseDown(button);
        return true;
    }
    // A press outside dismisses the menu and returns false, so the caller may still use the press
    // for what lies under the pointer.
    CloseMenu(false, true);
    m_state &= ~kZtObjectStateMenuPress;
    return false;
}

bool ZtObject::MouseUp(uint16_t button, bool)
{
    if ((m_state & kZtObjectStateMenuPopped) == 0 || g_openMenu == nullptr) return false;
    // The position is taken in the opener's stack because OpenMenu recorded g_menuOpenPoint in the
    // same coordinates.
    ZtPoint point = PointerIn(GetStack());
    int32_t dx = point.x - g_menuOpenPoint.x, dy = point.y - g_menuOpenPoint.y;
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    // A release close to where the menu opened belongs to the press that opened it.
    if (uint32_t(dx) < g_dragDistance && uint32_t(dy) < g_dragDistance) return true;
    // This must precede CloseMenu, which would otherwise take the press as a pick and skip the
    // exit messages.
    m_state &= ~kZtObjectStateMenuPress;
    // Kept in a local variable because the release is passed on only after CloseMenu has cleared
    // g_openMenu.
    ZtStack* menu = g_openMenu;
    CloseMenu(true, true);
    // The earlier value is saved rather than assumed false, so that a release handled inside
    // another one does not end the outer pick.
    bool picking = g_menuPick;
    g_menuPick = true;
    menu->MouseUp(button, false);
    g_menuPick = picking;
    return true;
}

bool ZtObject::OpenMenu(ZtStack* menu)
{
    // Nothing is changed on refusal: an open menu stays with its opener and must be closed first.
    if (g_openMenu != nullptr || menu == nullptr) return false;
    g_openMenu = menu;
    ZtStack* stack = GetStack();
    if (g_screen != nullptr) g_screen->GrabPointer(GetStackWindow());
    if (g_dispatcher != nullptr) g_dispatcher->SetMenuOwner(this);
    m_state |= kZtObjectStateMenuPopped;
    g_menuOpenPoint = PointerIn(stack);
    ++g_menuDepth;
    g_menuObject = this;
    return true;
}

void ZtObject::CloseMenu(bool notify, bool)
{
    if ((m_state & kZtObjectStateMenuPopped) == 0) return;
    if (g_screen != nullptr) g_screen->UngrabPointer();
    // The bit is cleared before any message is sent, so a handler that leads back into CloseMenu
    // returns at the first test instead of closing twice.
    m_state &= ~kZtObjectStateMenuPopped;
    // The dispatcher is left alone if another object has become the menu owner.
    if (g_dispatcher != nullptr && g_dispatcher->GetMenuOwner() == this) g_dispatcher->SetMenuOwner(nullptr);
    ZtStack* menu = g_openMenu;
    if (menu != nullptr) {
        // Its focused control gets its exit messages when the press did not pick from the menu.
        if (notify && (m_state & kZtObjectStateMenuPress) == 0) {
            menu->KeyboardFocus();
            menu->KeyboardUnfocus();
        }
        menu->Close();
    }
    // The count is unsigned, and the test keeps it from wrapping below zero.
    if (g_menuDepth > 0) --g_menuDepth;
    g_openMenu = nullptr;
    if (g_menuObject == this) g_menuObject = nullptr;
}

// ---- Drag, help and selection.

void ZtObject::BeginDrag()
{
    Message(g_nameDragStart, nullptr, true, false, false);
    // Recorded only after the message has run, so during the drag handler the global still holds
    // its earlier value.
    g_dragStartObject = this;
}

void ZtObject::SendHelp()
{
    Message(g_nameHelp, nullptr, true, false, false);
    // The previous tool returns whether or not the help message was handled, and the cursor is
    // reset after that so that it follows the restored tool.
    g_tool = g_previousTool;
    if (ZtStack* stack = GetStack()) stack->ResetCursor(true);
}

void ZtObject::RecheckMouseAfterVisibility()
{
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    bool visible = (m_flags & kZtObjectFlagVisible) != 0;
    // A hidden object must not go on receiving keys, so the card drops the keyboard focus.
    if (!visible && (m_state & kZtObjectStateKeyboardFocus) != 0 && card != nullptr) card->KeyboardUnfocus();
    // A position copied or left over from before would make the idle timer send "mouseWithin" to a
    // control the mouse never entered. The control under the mouse keeps its position for the
    // leave that the card's mouse move below sends it, which clears the position itself.
    if (GetType() >= kZtChunkTypeGroup && g_mouseControl != this) {
        ZtRectangle rect = GetRect();
        // One pixel left of and above the rectangle is sure to be outside it.
        static_cast<ZtControl*>(this)->RecordMousePosition(rect.x - 1, rect.y - 1);
    }
    // The group's rectangle is updated before the early return, because it depends on this object
    // even while the object is closed or the mouse is elsewhere.
    UpdateParentGroupRect(false);
    if (m_open_count == 0 || stack == nullptr || stack != g_mouseStack || card == nullptr) return;
    // Appearing is felt where the mouse is inside the object; vanishing only by the object that has
    // the mouse (or the group holding it).
    bool felt = false;
    if (visible) {
        felt = ZtUtilRectContainsPoint(m_rectangle, g_mousePosition.x, g_mousePosition.y);
    } else {
        ZtControl* focused = card->GetMouseObject();
        felt = focused != nullptr && IsOrContains(focused);
    }
    // The unchanged position is replayed as a move, which makes the card work out again what lies
    // under the pointer.
    if (felt) card->MouseMove(g_mousePosition.x, g_mousePosition.y);
}

bool ZtObject::IsSelectable(bool self_only) const
{
    if ((m_extra_flags & kZtObjectExtraFlagCantSelect) != 0) return false;
    if (self_only) return true;
    // The walk ends before the stack, so the stack's own flag has no say over its objects.
    for (const ZtObject* owner = m_owner; owner != nullptr && owner->GetType() != kZtChunkTypeStack;
         owner = owner->m_owner)
        if ((owner->m_extra_flags & kZtObjectExtraFlagCantSelect) != 0) return false;
    return true;
}

void ZtObject::AlignRect(ZtRectangle reference, uint32_t horizontal, uint32_t vertical)
{
    ZtRectangle rect = m_rectangle;
    int32_t rx = reference.x, ry = reference.y, rw = reference.width, rh = reference.height;
    int32_t w = rect.width, h = rect.height;
    int32_t x = rect.x, y = rect.y;
    // Only the position changes, never the size. The codes 1 to 5 place x and 6 to 10 place y,
    // each from before the reference to after it, and other values leave that axis alone. For a
    // reference at 200 with width 60, an object of width 50 lands at 150, 200, 205, 210 or 260.
    switch (horizontal) {
    case 1:
        x = rx - w;
        break;
    case 2:
        x = rx;
        break;
    case 3:
        // A wider object overhangs equally on both sides: width 100 against 60 at 200 gives 200 -
        // 20 = 180.
        x = rx - (w - rw) / 2;
        break;
    case 4:
        x = rx + rw - w;
        break;
    case 5:
        x = rx + rw;
        break;
    default:
        break;
    }
    switch (vertical) {
    case 6:
        y = ry - h;
        break;
    case 7:
        y = ry;
        break;
    case 8:
        y = ry - (h - rh) / 2;
        break;
    case 9:
        y = ry + rh - h;
        break;
    case 10:
        y = ry + rh;
        break;
    default:
        break;
    }
    rect.x = int16_t(x);
    rect.y = int16_t(y);
    SetRect(rect);
}

// ---- Messages that go only where a handler waits for them.

uint32_t ZtObject::MessageIfHandled(uint8_t presence_bit, ZtNameRef name)
{
    // Behaviour objects join this walk once objects carry their behaviour chain.
    CompileScript(true, false);
    // The presence bits come from compiling the script, so they can be trusted only after the call
    // above.
    if ((m_handler_presence & presence_bit) == 0) return kZtExecStatusNormal;
    return Message(name, nullptr, true, false, false);
}

// ---- Timed messages.

void ZtObject::Timer(ZtNameRef name, ZtParameter* parameters)
{
    if (ZtNameIsEqualToCaseless(name, g_nameIdle)) {
        ZtStack* stack = GetStack();
        // Leaving here queues no further idle message, so the timer ends once the object is
        // closed, has no idle handler or is not under the browse tool.
        if (m_open_count == 0 || (m_handler_presence & kZtHandlerPresenceIdle) == 0 || stack == nullptr ||
            stack->GetTool(this) != kZtToolBrowse)
            return;
        if (Message(g_nameIdle, parameters, true, true, false) == kZtExecStatusError) {
            // A failing idle handler stops its timer: it would only fail again.
            PostErrorDialog();
            return;
        }
        // The next idle message is queued only after this one has finished, so a slow handler
        // delays the timer instead of piling up messages.
        if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameIdle, double(g_idleRate));
        return;
    }

    // A passed message can also end as not handled. The flag tells the two apart, and it must be
    // cleared first so that an earlier message does not decide for this one.
    g_handlerPassed = false;
    // Sent with from_send set, so Message leaves an error for this method to report and reaches
    // disabled objects too.
    uint32_t status = Message(name, parameters, true, true, false);
    if (status == kZtExecStatusError) {
        if (g_noUi && g_tryDepth <= 0 && g_errorSuppression <= 0) {
            uint16_t line = 0, column = 0;
            ZtExecErrors.GetFirstPosition(line, column);
            char* program = nullptr;
            if (ZtCommandName == nullptr || !ZtStringConvertToCString(ZtCommandName, program)) {
                DiscardPendingError();
                program = nullptr;
            }
            std::fprintf(stderr, "%s: Script execution error at line %d, column %d\n",
                         program != nullptr ? program : "", int(line), int(column));
            ZtMemoryDeallocate(program);
        }
        // A failing error dialog handler must not cause another error dialog, which could go on
        // without end.
        if (!ZtNameIsEqualToCaseless(name, g_nameErrorDialog)) PostErrorDialog();
        return;
    }
    if (status != kZtExecStatusNotHandled || g_handlerPassed) return;

    // Nothing handled it: a built-in command of that name runs in the object's context, unless the
    // object's own script keeps a private handler of the name. Its first parameter reaches the
    // command as one value, never as script text.
    ZtHandler* own = FindHandler(kZtHandlerTypeMessage, name);
    if (own != nullptr && own->IsPrivate()) return;
    ZtEngineRunBuiltInCommand(this, name, parameters, 0);
}
