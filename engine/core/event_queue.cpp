// The event queue: posting, dispatching to the stacks, taking a pending click and purging the
// events of a stack that goes away.

#include "engine/core/event_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/parameter.h"
#include "engine/text/field.h"

uint16_t g_buttonState = 0;
uint16_t g_clickCount = 0;
uint32_t g_lastReleaseTime = 0;
uint32_t g_eventTime = 0;
uint16_t g_modifierState = 0;
bool g_tripleClick = false;

namespace {

ZtEvent* s_head = nullptr;
ZtEvent* s_tail = nullptr;

bool IsMouseEvent(const ZtEvent* event)
{
    return event->type >= kZtEventTypeMouseFocus && event->type <= kZtEventTypeMousePosition;
}

ZtStack* TargetOf(const ZtEvent* event)
{
    switch (event->type) {
    case kZtEventTypeMouseFocus:
        return event->mouse_focus.stack;
    case kZtEventTypeMousePress:
        return event->mouse_press.stack;
    case kZtEventTypeMousePosition:
        return event->mouse_position.stack;
    case kZtEventTypeKeyFocus:
        return event->key_focus.stack;
    case kZtEventTypeKeyPress:
        return event->key_press.stack;
    case kZtEventTypeImeCompose:
        return event->ime_compose.stack;
    default:
        return nullptr;
    }
}

// Unlinks `event`, whose predecessor is `previous` (null at the head).
void Unlink(ZtEvent* previous, ZtEvent* event)
{
    if (previous != nullptr)
        previous->next = event->next;
    else
        s_head = event->next;
    if (s_tail == event) s_tail = previous;
    event->next = nullptr;
}

bool Allocate(ZtEventType type, ZtEvent*& r_event)
{
    ZtEvent* event;
    if (!ZtMemoryNew(event)) return false;
    event->type = type;
    r_event = event;
    return true;
}

void Wake()
{
    if (g_screen != nullptr) g_screen->PingWait();
}

// The object whose popped-up menu owns pointer and key input, or null.
ZtObject* CaptureTarget()
{
    return g_dispatcher != nullptr ? g_dispatcher->GetMenuOwner() : nullptr;
}

ZtObject* PointerTarget()
{
    ZtObject* capture = CaptureTarget();
    return capture != nullptr ? capture : g_mouseStack;
}

uint32_t Distance(int32_t a, int32_t b)
{
    return uint32_t(std::abs(a - b));
}

void DispatchMouseFocus(const ZtEvent* event)
{
    ZtStack* stack = event->mouse_focus.stack;
    if (event->mouse_focus.inside) {
        if (g_mouseStack != stack) {
            g_mouseStack = stack;
            stack->HandleMouseEnter();
        }
        ZtObject* target = PointerTarget();
        if (target != nullptr) target->MouseMove(g_mousePosition.x, g_mousePosition.y);
    } else if (stack == g_mouseStack) {
        stack->MouseLeave();
        g_mouseStack = nullptr;
    }
}

void DispatchMousePress(const ZtEvent* event)
{
    const auto& press = event->mouse_press;
    if (press.stack != g_mouseStack && CaptureTarget() == nullptr) return;

    uint16_t bit = press.button < 16 ? uint16_t(1u << press.button) : 0;
    if (press.state == kZtMousePressed)
        g_buttonState |= bit;
    else
        g_buttonState &= uint16_t(~bit);

    if (press.state == kZtMousePressed) {
        bool soon = press.time - g_lastReleaseTime < g_doubleClickInterval;
        bool near = Distance(g_clickPosition.x, g_mousePosition.x) < g_doubleClickDistance &&
                    Distance(g_clickPosition.y, g_mousePosition.y) < g_doubleClickDistance;
        g_clickCount = soon && near ? uint16_t(g_clickCount + 1) : 0;
    } else {
        g_lastReleaseTime = press.time;
    }

    g_eventTime = press.time;
    g_modifierState = uint16_t(press.modifiers);
    g_clickPosition = g_mousePosition;
    g_clickStack = g_mouseStack;

    ZtObject* target = PointerTarget();
    if (target == nullptr) return;
    uint16_t button = uint16_t(press.button + 1);
    switch (press.state) {
    case kZtMousePressed:
        g_tripleClick = g_clickCount == 2;
        if (g_clickCount == 1)
            target->MouseDoubleDown(button);
        else
            target->MouseDown(button);
        break;
    case kZtMouseReleased:
        if (g_clickCount == 1)
            target->MouseDoubleUp(button);
        else
            target->MouseUp(button, false);
        break;
    case kZtMouseReleasedOutside: {
        g_tripleClick = false;
        bool lock = g_lockMessages;
        g_lockMessages = true;
        target->MouseUp(button, false);
        g_clickCount = 0;
        g_lockMessages = lock;
        ZtNumberRef number;
        if (ZtNumberCreateWithUnsignedInteger(button, number)) {
            bool ok;
            ZtValueRef value = number;
            ZtParameter* parameter = ZtParameter::CreateChain(&value, 1, ok);
            ZtValueRelease(number);
            if (ok) {
                target->Message(g_nameMouseRelease, parameter);
                delete parameter;
            }
        }
        break;
    }
    default:
        break;
    }
}

void DispatchMousePosition(const ZtEvent* event)
{
    const auto& position = event->mouse_position;
    if (position.stack != g_mouseStack && CaptureTarget() == nullptr) return;
    g_eventTime = position.time;
    g_modifierState = uint16_t(position.modifiers);
    ZtPoint point = {int16_t(position.x), int16_t(position.y)};
    g_mousePosition = g_mouseStack != nullptr ? g_mouseStack->ViewToStackPoint(point) : point;
    ZtObject* target = PointerTarget();
    if (target != nullptr) target->MouseMove(g_mousePosition.x, g_mousePosition.y);
}

void DispatchKeyPress(const ZtEvent* event)
{
    const auto& key = event->key_press;
    ZtObject* capture = CaptureTarget();
    ZtObject* target = capture != nullptr ? capture : key.stack;
    g_modifierState = uint16_t(key.modifiers);
    if (target == nullptr) return;
    ZtStringRef text = nullptr;
    if (key.character != 0) {
        ZtChar unit = ZtChar(key.character);
        if (!ZtStringCreateWithChars(&unit, 1, text)) return;
    } else {
        text = ZtRetain(kZtEmptyString);
    }
    target->KeyDown(text, key.key_code);
    target->KeyUp(text, key.key_code);
    ZtValueRelease(text);
}

void DispatchImeCompose(const ZtEvent* event)
{
    const auto& compose = event->ime_compose;
    // Only a field the user can type into takes composed text.
    ZtField* field = g_activeField;
    if (field == nullptr || (field->GetFlags() & kZtFieldFlagLockText) != 0) return;
    if (compose.enabled != 0)
        field->StartComposition();
    else
        field->StopComposition(true, false);
    if (compose.length != 0) {
        ZtStringRef text = nullptr;
        if (!ZtStringCreateWithChars(compose.chars, compose.length, text)) return;
        field->InsertTypedText(text);
        ZtValueRelease(text);
    }
    // The offset counts characters from the composition's start; it is placed after the new text,
    // which starts with the cursor at its start.
    uint32_t start = 0, end = 0;
    if (field->GetCompositionRange(start, end))
        field->SetCompositionCursorOffset(std::min(compose.offset, end - start));
    if (compose.enabled == 0) return;
    ZtPoint caret{0, 0};
    ZtRectangle line{0, 0, 0, 0};
    if (!field->GetCompositionPoint(caret, -1) || !field->GetCompositionRect(line)) return;
    ZtModeActivateIme(compose.stack, true, caret.x, int16_t(caret.y + line.height));
}

} // namespace

bool ZtEventQueueNewEvent(ZtEventType type, ZtEvent*& r_event)
{
    if (!Allocate(type, r_event)) return false;
    if (s_tail != nullptr)
        s_tail->next = r_event;
    else
        s_head = r_event;
    s_tail = r_event;
    Wake();
    return true;
}

bool ZtEventQueueNewEventAtFront(ZtEventType type, ZtEvent*& r_event)
{
    if (!Allocate(type, r_event)) return false;
    r_event->next = s_head;
    s_head = r_event;
    if (s_tail == nullptr) s_tail = r_event;
    Wake();
    return true;
}

bool ZtEventQueuePostMouseFocus(ZtStack* stack, uint32_t time, bool inside)
{
    ZtEvent* event;
    if (!ZtEventQueueNewEvent(kZtEventTypeMouseFocus, event)) return false;
    event->mouse_focus.time = time;
    event->mouse_focus.stack = stack;
    event->mouse_focus.inside = inside ? 1 : 0;
    return true;
}

bool ZtEventQueuePostMousePress(ZtStack* stack, uint32_t time, uint32_t modifiers, uint32_t state,
                                uint32_t button)
{
    ZtEvent* event;
    if (!ZtEventQueueNewEvent(kZtEventTypeMousePress, event)) return false;
    event->mouse_press.time = time;
    event->mouse_press.stack = stack;
    event->mouse_press.modifiers = modifiers;
    event->mouse_press.state = state;
    event->mouse_press.button = button;
    return true;
}

bool ZtEventQueuePostMousePosition(ZtStack* stack, uint32_t time, uint32_t modifiers, int32_t x, int32_t y)
{
    // At most one pending position per stack ends its mouse events: the newer one replaces it.
    ZtEvent* last = nullptr;
    ZtEvent* last_previous = nullptr;
    ZtEvent* previous = nullptr;
    for (ZtEvent* event = s_head; event != nullptr; previous = event, event = event->next) {
        if (IsMouseEvent(event) && TargetOf(event) == stack) {
            last = event;
            last_previous = previous;
        }
    }
    if (last != nullptr && last->type == kZtEventTypeMousePosition) {
        Unlink(last_previous, last);
        ZtEventQueueFreeEvent(last);
    }

    ZtEvent* event;
    if (!ZtEventQueueNewEvent(kZtEventTypeMousePosition, event)) return false;
    event->mouse_position.time = time;
    event->mouse_position.stack = stack;
    event->mouse_position.modifiers = modifiers;
    event->mouse_position.x = x;
    event->mouse_position.y = y;
    return true;
}

bool ZtEventQueuePostKeyFocus(ZtStack* stack, bool owner)
{
    ZtEvent* event;
    if (!ZtEventQueueNewEvent(kZtEventTypeKeyFocus, event)) return false;
    event->key_focus.stack = stack;
    event->key_focus.owner = owner ? 1 : 0;
    return true;
}

bool ZtEventQueuePostKeyPress(ZtStack* stack, uint32_t modifiers, uint32_t character, uint32_t key_code)
{
    ZtEvent* event;
    if (!ZtEventQueueNewEvent(kZtEventTypeKeyPress, event)) return false;
    event->key_press.stack = stack;
    event->key_press.modifiers = modifiers;
    event->key_press.key_code = key_code;
    event->key_press.character = character;
    return true;
}

bool ZtEventQueuePostImeCompose(ZtStack* stack, bool enabled, uint32_t offset, const ZtChar* chars,
                                uint32_t length)
{
    ZtChar* copy = nullptr;
    if (length > 0) {
        if (chars == nullptr || !ZtMemoryNewArray(length, copy)) return false;
        std::memcpy(copy, chars, length * sizeof(ZtChar));
    }
    ZtEvent* event;
    if (!ZtEventQueueNewEvent(kZtEventTypeImeCompose, event)) {
        ZtMemoryDeleteArray(copy);
        return false;
    }
    event->ime_compose.stack = stack;
    event->ime_compose.enabled = enabled ? 1 : 0;
    event->ime_compose.offset = offset;
    event->ime_compose.length = length;
    event->ime_compose.chars = copy;
    return true;
}

bool ZtEventQueuePostRunnable(ZtEventRunnable* runnable)
{
    ZtEvent* event;
    if (!ZtEventQueueNewEvent(kZtEventTypeRunnable, event)) return false;
    event->runnable.runnable = runnable;
    return true;
}

bool ZtEventQueueDispatchNext()
{
    ZtEvent* event = s_head;
    if (event == nullptr) return false;
    Unlink(nullptr, event);
    ZtEventQueueDispatchEvent(event);
    ZtEventQueueFreeEvent(event);
    return true;
}

void ZtEventQueueDispatchEvent(ZtEvent* event)
{
    switch (event->type) {
    case kZtEventTypeMouseFocus:
        DispatchMouseFocus(event);
        break;
    case kZtEventTypeMousePress:
        DispatchMousePress(event);
        break;
    case kZtEventTypeMousePosition:
        DispatchMousePosition(event);
        break;
    case kZtEventTypeKeyFocus:
        if (event->key_focus.owner)
            event->key_focus.stack->KeyboardFocus();
        else
            event->key_focus.stack->KeyboardUnfocus();
        break;
    case kZtEventTypeKeyPress:
        DispatchKeyPress(event);
        break;
    case kZtEventTypeImeCompose:
        DispatchImeCompose(event);
        break;
    case kZtEventTypeRunnable:
        event->runnable.runnable->Run();
        break;
    default:
        break;
    }
}

void ZtEventQueueFreeEvent(ZtEvent* event)
{
    if (event == nullptr) return;
    if (event->type == kZtEventTypeImeCompose) ZtMemoryDeleteArray(event->ime_compose.chars);
    ZtMemoryDelete(event);
}

void ZtEventQueuePurgeTarget(ZtStack* stack)
{
    ZtEvent* previous = nullptr;
    ZtEvent* event = s_head;
    while (event != nullptr) {
        ZtEvent* next = event->next;
        if (event->type != kZtEventTypeRunnable && TargetOf(event) == stack) {
            Unlink(previous, event);
            ZtEventQueueFreeEvent(event);
        } else {
            previous = event;
        }
        event = next;
    }
}

void ZtEventQueuePurgeAll()
{
    while (ZtEvent* event = s_head) {
        Unlink(nullptr, event);
        ZtEventQueueFreeEvent(event);
    }
}

bool ZtEventQueueTakeClick(uint16_t button)
{
    auto matches = [](const ZtEvent* event, uint32_t state, uint32_t wanted) {
        return event->type == kZtEventTypeMousePress && event->mouse_press.state == state &&
               (wanted == 0 || event->mouse_press.button == wanted - 1);
    };

    const ZtEvent* position = nullptr;
    ZtEvent* press = nullptr;
    ZtEvent* release = nullptr;
    for (ZtEvent* event = s_head; event != nullptr; event = event->next) {
        if (event->type == kZtEventTypeMousePosition) position = event;
        if (press == nullptr) {
            if (matches(event, kZtMousePressed, button)) press = event;
        } else if (matches(event, kZtMouseReleased, press->mouse_press.button + 1)) {
            release = event;
            break;
        }
    }
    if (release == nullptr) return false;

    g_modifierState = uint16_t(release->mouse_press.modifiers);
    g_clickStack = g_mouseStack;
    if (position != nullptr) {
        ZtPoint point = {int16_t(position->mouse_position.x), int16_t(position->mouse_position.y)};
        g_clickPosition = g_clickStack != nullptr ? g_clickStack->ViewToStackPoint(point) : point;
    } else {
        g_clickPosition = g_mousePosition;
    }

    ZtEvent* previous = nullptr;
    ZtEvent* event = s_head;
    while (event != nullptr) {
        ZtEvent* next = event->next;
        bool last = event == release;
        if (IsMouseEvent(event)) {
            Unlink(previous, event);
            ZtEventQueueFreeEvent(event);
        } else {
            previous = event;
        }
        if (last) break;
        event = next;
    }
    return true;
}

bool ZtEventQueueIsEmpty()
{
    return s_head == nullptr;
}
