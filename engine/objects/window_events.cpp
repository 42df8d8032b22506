// The dispatcher's routing of window events to stacks (or to the owner of a popped-up menu), and
// drag and drop between windows: the start of a drag from here, a drag over this program's windows,
// the drop and the end of the drag with the default placing of text dragged between fields.

#include <cstdint>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "modules/widget_event_manager.h"

// Turns events that name a window into calls on its stack; an event whose window has no stack is
// dropped. While a menu owner is set, it gets the ordinary key and mouse events instead. A drag
// keeps its state in these globals and a few dispatcher flags: WindowBeginDrag finds the source
// and runs the drag loop, DragEnter, DragMove and DragLeave follow the pointer, and FinishDrop
// sends the closing messages and places dragged text. FinishDrop can run twice for one drag, from
// DragDrop and after the loop, so m_drop_handled and its argument keep the second call from
// repeating the work.
uint32_t g_dragAction = 0;
uint32_t g_allowedDragActions = 2;
uint32_t g_dragImageId = 0;
ZtPoint g_dragImageOffset = {0, 0};
ZtField* g_dropField = nullptr;
uint32_t g_dropCharacter = 0;
ZtPoint g_lastDragPoint = {INT16_MIN, INT16_MIN};
uint16_t g_lastDragModifiers = 0;

namespace {

// The accelerator modifier: alt.
constexpr uint16_t kAcceleratorModifier = 4;
constexpr uint32_t kTypeField = 59;
constexpr uint32_t kDragActionMove = 1;

// Holds a weak handle on an object for the length of a step that sends it messages: a handler may
// delete it.
class Watch
{
public:
    // A null object is allowed and simply gives a null answer later. The handle obtained here is
    // given back by the destructor.
    explicit Watch(ZtObject* object) : m_handle(object != nullptr ? object->GetHandle() : nullptr) {}
    ~Watch()
    {
        if (m_handle != nullptr) m_handle->Release();
    }
    // A copy would release the same handle a second time.
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Ask again after each message: an answer obtained before a handler ran says nothing about the
    // object afterwards.
    ZtObject* Get() const { return m_handle != nullptr ? m_handle->Get() : nullptr; }

private:
    ZtObjectHandle* m_handle;
};

bool Handled(uint32_t status)
{
    // Any other status, such as not handled or passed, lets the default placing of text go ahead.
    return status == kZtExecStatusNormal;
}

ZtField* AsField(ZtObject* object)
{
    // The type test is what makes the cast valid. Null passes through, so the answer of a Watch
    // can be given directly.
    return object != nullptr && object->GetType() == kTypeField ? static_cast<ZtField*>(object) : nullptr;
}

bool IsDraggingText(ZtField* field)
{
    return field != nullptr && (field->GetState() & kZtFieldStateDraggingText) != 0;
}

bool ShowsDropPosition(ZtField* field)
{
    return field != nullptr && (field->GetState() & kZtFieldStateShowsDropPosition) != 0;
}

// The field no longer shows a drop position: redrawn, its stack's cursor reset.
void EndDropFeedback(ZtField* field)
{
    // Cleared before the redraw, so that the field is drawn in its new state.
    field->SetState(kZtFieldStateShowsDropPosition, false);
    field->LayerRedrawAll();
    if (ZtStack* stack = field->GetStack()) stack->ResetCursor(true);
}

// Pastes the drag board's text at `index` into the field and selects what was pasted; true when
// the drag board held text.
bool PasteDragText(ZtField* field, uint32_t index)
{
    ZtParagraph* paragraphs = nullptr;
    // Nothing in the field has changed yet at this point, so a drag board without text leaves the
    // selection alone.
    if (g_dragboard == nullptr || !g_dragboard->CopyAsParagraphs(field, paragraphs)) return false;
    // An empty selection at the index makes the paste a pure insertion that replaces nothing.
    field->SelectRange(index, index);
    field->PasteParagraphs(paragraphs);
    uint32_t start, end;
    // The extent of the pasted text is read back from the undo step that the paste recorded.
    if (field->GetLastUndoStep(kZtFieldUndoStepPaste, start, end)) field->SelectRange(start, end);
    return true;
}

void EmptyDragboard()
{
    if (g_dragboard != nullptr) g_dragboard->Clear();
}

bool DragboardIsEmpty()
{
    // A missing drag board counts as empty, so no drag can start without one.
    return g_dragboard == nullptr || g_dragboard->IsEmpty();
}

bool RedrawOpenStack(ZtStack* stack, void*)
{
    stack->DirtyAll();
    return true;
}

} // namespace

void ZtDispatcher::WindowClose(ZtWindowRef window, uint16_t)
{
    ZtStack* stack = FindStackByWindow(window);
    // A stack already closing is left to finish, so a close event that arrives meanwhile does not
    // send the request again.
    if (stack == nullptr || (stack->GetState() & kZtStackStateClosing) != 0) return;
    Watch watched(stack);
    ZtCard* card = stack->GetCard();
    uint32_t status = card != nullptr ? card->Message(g_nameCloseStackRequest, nullptr) : kZtExecStatusNotHandled;
    // A handler that takes the request keeps the window open. Closing goes on only when the
    // message was passed or found no handler; a stack without a card counts as the latter.
    if (status != kZtExecStatusNotHandled && status != kZtExecStatusPassed) return;
    // The handler may have deleted the stack.
    stack = static_cast<ZtStack*>(watched.Get());
    if (stack == nullptr) return;
    stack->KeyboardUnfocus();
    stack->Close();
    // Closing can delete the stack too, so the handle is asked once more.
    if (watched.Get() != nullptr) stack->CheckDestroy();
}

void ZtDispatcher::WindowFocus(ZtWindowRef window)
{
    if (ZtStack* stack = FindStackByWindow(window)) stack->KeyboardFocus();
}

void ZtDispatcher::WindowUnfocus(ZtWindowRef window)
{
    if (ZtStack* stack = FindStackByWindow(window)) stack->KeyboardUnfocus();
}

bool ZtDispatcher::WindowKeyDown(ZtWindowRef window, uint16_t modifiers, ZtStringRef text, uint32_t key)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return false;
    g_modifierState = modifiers;
    bool accelerator_held = (modifiers & kAcceleratorModifier) != 0;
    // Acts only on the change from up to down, so key repeats with the modifier held do not redraw
    // the stacks again. WindowKeyUp resets the flag.
    if (accelerator_held && !m_accelerator_modifier_down) {
        m_accelerator_modifier_down = true;
        VisitStacks(RedrawOpenStack, nullptr);
    }
    // While a menu is up its owner's answer is final: neither the stack nor the accelerators see
    // the key. Otherwise the stack comes first, and a key it takes never reaches the accelerators.
    if (m_menu_owner != nullptr) return m_menu_owner->KeyDown(text, key);
    if (stack->KeyDown(text, key)) return true;
    // The accelerator table reads the modifiers from g_modifierState, set above.
    if (accelerator_held && g_openStacks != nullptr && g_openStacks->HandleAccelerator(key)) return true;
    return false;
}

void ZtDispatcher::WindowKeyUp(ZtWindowRef window, ZtStringRef text, uint32_t key)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    // No modifiers are passed in here, so g_modifierState must already show the release when this
    // runs.
    if (m_accelerator_modifier_down && (g_modifierState & kAcceleratorModifier) == 0) {
        m_accelerator_modifier_down = false;
        VisitStacks(RedrawOpenStack, nullptr);
    }
    if (m_menu_owner != nullptr)
        m_menu_owner->KeyUp(text, key);
    else
        stack->KeyUp(text, key);
}

void ZtDispatcher::WindowMouseMove(ZtWindowRef window, int32_t x, int32_t y)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    // The stack of the event's window converts the point, even when the menu owner is the one to
    // receive it.
    ZtPoint point = stack->ViewToStackPoint({int16_t(x), int16_t(y)});
    if (m_menu_owner != nullptr)
        m_menu_owner->MouseMove(point.x, point.y);
    else
        stack->MouseMove(point.x, point.y);
}

void ZtDispatcher::WindowMouseDown(ZtWindowRef window, uint16_t button)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    if (m_menu_owner != nullptr) {
        m_menu_owner->MouseDown(button);
        return;
    }
    // A press may lead to a new drag, so what the last one left is wiped. While a drag from here
    // is running these values are in use and must stay.
    if (!m_drag_source_active) {
        g_dragImageOffset = {0, 0};
        g_allowedDragActions = 2;
        g_dragAction = 0;
        g_dragImageId = 0;
        EmptyDragboard();
    }
    stack->MouseDown(button);
}

void ZtDispatcher::WindowMouseUp(ZtWindowRef window, uint16_t button)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    if (m_menu_owner != nullptr)
        m_menu_owner->MouseUp(button, false);
    else
        stack->MouseUp(button, false);
}

void ZtDispatcher::WindowMouseDoubleDown(ZtWindowRef window, uint16_t button)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    if (m_menu_owner != nullptr)
        m_menu_owner->MouseDoubleDown(button);
    else
        stack->MouseDoubleDown(button);
}

void ZtDispatcher::WindowMouseDoubleUp(ZtWindowRef window, uint16_t button)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    if (m_menu_owner != nullptr)
        m_menu_owner->MouseDoubleUp(button);
    else
        stack->MouseDoubleUp(button);
}

void ZtDispatcher::WindowReshape(ZtWindowRef window)
{
    // The user or the system moved or sized the window: the stack follows, with its messages.
    if (ZtStack* stack = FindStackByWindow(window)) stack->SyncRectFromWindowGeometry(true);
}

// ---- Drag and drop.

void ZtDispatcher::WindowBeginDrag(ZtWindowRef window)
{
    ZtStack* stack = FindStackByWindow(window);
    // The flag keeps a second drag from starting inside the loop of the first.
    if (stack == nullptr || !ZtModeHasNativeWindows() || m_drag_source_active) return;

    // Cleared first, so that a value found after BeginDrag was set during that call.
    g_dragStartObject = nullptr;
    stack->BeginDrag();
    ZtObject* requester = g_dragStartObject;
    if (!DragboardIsEmpty() && requester != nullptr) {
        m_drag_source_active = true;
        m_drop_handled = false;
        // The resolution answers only objects of the image type.
        ZtImage* image = static_cast<ZtImage*>(requester->ResolveImageById(g_dragImageId));
        g_dragSource = requester;
        ZtStack* source_stack = requester->GetStack();
        // A widget hears of it through the widget layer, which tracks the widget under the pointer.
        if (requester->GetType() == kZtChunkTypeWidget) {
            if (g_widgetEventManager != nullptr) g_widgetEventManager->MouseLeave(static_cast<ZtControl*>(requester));
        } else if (requester->GetType() >= kZtChunkTypeGroup) {
            // Objects with a lower type number get no leave message of their own; their stack is
            // still told below.
            requester->MouseLeave();
        }
        if (source_stack != nullptr) {
            if (ZtCard* card = source_stack->GetCard()) card->ClearPressed();
            source_stack->ResetCursor(true);
            source_stack->MouseLeave();
        }
        if (g_dragboard != nullptr) g_dragboard->PushUpdates();
        // The requester and its stack may be gone once the loop returns: only the globals, which
        // their destructors clear, are read afterwards.
        uint32_t action = 0;
        // With no screen the action stays 0, which FinishDrop treats as a drag that nothing took.
        if (g_screen != nullptr)
            action = g_screen->PerformDragDrop(window, g_allowedDragActions, image,
                                               image != nullptr ? g_dragImageOffset : ZtPoint{0, 0});
        g_dragAction = action;
        // A drop on a window of this program has been through FinishDrop already. This call serves
        // the rest: a drag that was refused, or one that ended with no destination here, still
        // owes its source a "dragEnd".
        FinishDrop(true);
        EmptyDragboard();
        if (g_dragboard != nullptr) g_dragboard->PushUpdates();
    } else {
        EmptyDragboard();
    }
    g_dragSource = nullptr;
    g_dragDestination = nullptr;
    g_dropField = nullptr;
    g_dragStartObject = nullptr;
    // Must be reached on both paths: left set, the flag would make the test at the top refuse
    // every later drag.
    m_drag_source_active = false;
}

void ZtDispatcher::DragEnter(ZtWindowRef window)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    m_drag_over_window = true;
    // Every drag starts with a first move, wherever the last one ended.
    g_lastDragPoint = {INT16_MIN, INT16_MIN};
    // Fetched on entry, before any move is passed on, so that the stack's handlers find the
    // current contents.
    if (g_dragboard != nullptr) g_dragboard->PullUpdates();
    if (g_mouseStack != nullptr && g_mouseStack != stack) g_mouseStack->MouseLeave();
    g_mouseStack = stack;
}

uint32_t ZtDispatcher::DragMove(ZtWindowRef window, int32_t x, int32_t y)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return 0;
    ZtPoint point = stack->ViewToStackPoint({int16_t(x), int16_t(y)});
    // A still pointer may be reported repeatedly; the stack hears only of a new point or changed
    // modifiers. Pressing a modifier without moving therefore still gets through, and otherwise
    // the last action stands.
    if (point.x == g_lastDragPoint.x && point.y == g_lastDragPoint.y && g_modifierState == g_lastDragModifiers)
        return g_dragAction;
    g_lastDragPoint = point;
    g_lastDragModifiers = g_modifierState;
    g_mousePosition = point;
    stack->MouseMove(point.x, point.y);
    // Read after MouseMove, so an action changed during that call is answered at once.
    return g_dragAction;
}

void ZtDispatcher::DragLeave(ZtWindowRef window)
{
    ZtStack* stack = FindStackByWindow(window);
    if (stack == nullptr) return;
    // If another window was entered first, DragEnter has already sent this stack its MouseLeave
    // and made the other one current, which must not be undone.
    if (stack == g_mouseStack) {
        stack->MouseLeave();
        g_mouseStack = nullptr;
    }
    if (g_dragboard != nullptr) g_dragboard->ReleaseAndReset();
    m_drag_over_window = false;
}

uint32_t ZtDispatcher::DragDrop(ZtWindowRef window)
{
    if (FindStackByWindow(window) == nullptr) return 0;
    // Copied first, because handlers run by FinishDrop may change the global; the caller gets the
    // action in force at the drop.
    uint32_t action = g_dragAction;
    // With an action of 0 nothing is placed. If the drag began here, its source gets "dragEnd"
    // when the loop returns.
    if (action != 0) FinishDrop(false);
    g_mouseStack = nullptr;
    EmptyDragboard();
    m_drag_over_window = false;
    return action;
}

void ZtDispatcher::FinishDrop(bool end_of_loop)
{
    // A drag that ended nowhere, or that nothing took: only "dragEnd", once.
    if (!m_drop_handled && g_dragSource != nullptr && (g_dragDestination == nullptr || g_dragAction == 0)) {
        // Set before the message goes out, so that this branch is not entered again for the same
        // drag.
        m_drop_handled = true;
        Watch source(g_dragSource);
        g_dragSource->Message(g_nameDragEnd, nullptr);
        if (ZtField* field = AsField(source.Get())) EndDropFeedback(field);
        return;
    }
    // A drop onto this program's windows was finished when it happened.
    if (end_of_loop) return;

    g_dropField = nullptr;
    g_dropCharacter = 0;
    ZtField* destination_field = AsField(g_dragDestination);
    if (destination_field != nullptr) {
        g_dropField = destination_field;
        // A field that shows no drop position leaves the character at 0.
        if (ShowsDropPosition(destination_field)) destination_field->LocateAtMouse(g_dropCharacter);
    }

    ZtField* source_field = AsField(g_dragSource);
    bool source_drags_text = IsDraggingText(source_field);
    // A local copy, so that a handler changing g_dropCharacter does not shift where the text goes.
    uint32_t drop_at = g_dropCharacter;

    // Text dragged within one field.
    if (source_drags_text && destination_field == source_field && ShowsDropPosition(source_field)) {
        Watch watched(source_field);
        uint32_t start = 0, end = 0;
        bool selected = source_field->GetSelectionRange(start, end);
        // The end is exclusive: with start 5 and end 10, drops at 5 and 9 fall inside the
        // selection, while one at 10 continues below as an ordinary drop.
        if (selected && drop_at >= start && drop_at < end) {
            // Onto its own selection: nothing moves.
            source_field->Message(g_nameDragDrop, nullptr);
            if (watched.Get() != nullptr) source_field->Message(g_nameDragEnd, nullptr);
            if (watched.Get() != nullptr) EndDropFeedback(source_field);
            return;
        }
        uint32_t status = source_field->Message(g_nameDragDrop, nullptr);
        if (watched.Get() == nullptr) return;
        if (!Handled(status)) {
            // Nothing between the lock and its unlock may return, or the screen would stay locked.
            ZtRedrawLockScreen();
            // A move goes through DropParagraphs, and the range of the move step it records
            // becomes the selection. Any other action inserts a copy and leaves the original text
            // in place.
            if (g_dragAction == kDragActionMove) {
                ZtParagraph* paragraphs = nullptr;
                if (g_dragboard != nullptr && g_dragboard->CopyAsParagraphs(source_field, paragraphs)) {
                    source_field->DropParagraphs(paragraphs, drop_at);
                    if (source_field->GetLastUndoStep(kZtFieldUndoStepMove, start, end))
                        source_field->SelectRange(start, end);
                }
            } else {
                PasteDragText(source_field, drop_at);
            }
            ZtRedrawUnlockScreen();
            ZtField::UpdateFocusedField();
        }
        EndDropFeedback(source_field);
        return;
    }

    // Any other drop.
    uint32_t moved_start = 0, moved_end = 0;
    // Taken before any message or paste, since both can change the selection. This is the range
    // removed at the end when the action is a move.
    bool has_moved_range = source_drags_text && source_field->GetSelectionRange(moved_start, moved_end);
    if (g_dragDestination != nullptr) {
        Watch watched(g_dragDestination);
        uint32_t status = g_dragDestination->Message(g_nameDragDrop, nullptr);
        ZtField* field = AsField(watched.Get());
        // Fails when the handler deleted the destination, when it is no field, or when g_dropField
        // has changed since it was set above.
        if (field != nullptr && field == g_dropField) {
            bool pasted = false;
            if (!Handled(status) && g_dragboard != nullptr) {
                ZtRedrawLockScreen();
                pasted = PasteDragText(field, drop_at);
                if (pasted) EndDropFeedback(field);
                ZtRedrawUnlockScreen();
                if (pasted) ZtField::UpdateFocusedField();
            }
            // The feedback ends once on either path: inside the lock after a paste, or here when a
            // handler took the drop or there was no text to paste.
            if (!pasted) EndDropFeedback(field);
        }
    }

    // The source hears of the end; text moved out of a field leaves it.
    if (g_dragSource != nullptr) {
        // Records that the source has had its "dragEnd", so the call after the loop does not send
        // another even if the loop reports an action of 0.
        m_drop_handled = true;
        Watch watched(g_dragSource);
        uint32_t status = g_dragSource->Message(g_nameDragEnd, nullptr);
        ZtField* field = AsField(watched.Get());
        // The source field may be gone by now, so source_field is only compared and the deletion
        // goes through the watched pointer. A handler that ends normally keeps the text where it
        // was, as does any action but a move.
        if (!Handled(status) && field != nullptr && field == source_field && has_moved_range &&
            g_dragAction == kDragActionMove) {
            ZtRedrawLockScreen();
            field->DeleteRangeWithUndo(moved_start, moved_end);
            ZtRedrawUnlockScreen();
            ZtField::UpdateFocusedField();
        }
    }
}
