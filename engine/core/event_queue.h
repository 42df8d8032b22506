// The event queue: a first-in, first-out list of input and housekeeping events that the screen's
// wait takes one at a time and dispatches to the stacks. Code outside the window procedure, above
// all compiled modules through the exported functions, feeds pointer, key and input-method events
// through it as if the windowing system had sent them. Posting wakes a running wait. Main thread
// only: the queue takes no lock.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtStack;

// Work that the engine runs on the main thread from the queue: the queue calls Run once and then
// forgets the object; the object's owner frees it (Run may delete it).
class ZtEventRunnable
{
public:
    virtual ~ZtEventRunnable() = default;
    virtual void Run() = 0;
};

// The event types.
enum ZtEventType : uint32_t
{
    kZtEventTypeMouseFocus = 7,
    kZtEventTypeMousePress = 8,
    kZtEventTypeMousePosition = 10,
    kZtEventTypeKeyFocus = 11,
    kZtEventTypeKeyPress = 12,
    kZtEventTypeImeCompose = 13,
    kZtEventTypeRunnable = 20,
};

// The states of a mouse press.
enum : uint32_t
{
    kZtMouseReleased = 0,
    kZtMousePressed = 1,
    kZtMouseReleasedOutside = 2,
};

struct ZtEvent
{
    ZtEvent* next;
    ZtEventType type;
    union
    {
        struct
        {
            uint32_t time;
            ZtStack* stack;
            uint8_t inside;
        } mouse_focus;
        struct
        {
            uint32_t time;
            ZtStack* stack;
            uint32_t modifiers;
            uint32_t state;
            uint32_t button;
        } mouse_press;
        struct
        {
            uint32_t time;
            ZtStack* stack;
            uint32_t modifiers;
            int32_t x;
            int32_t y;
        } mouse_position;
        struct
        {
            ZtStack* stack;
            uint8_t owner;
        } key_focus;
        struct
        {
            ZtStack* stack;
            uint32_t modifiers;
            uint32_t key_code;
            uint32_t character;
        } key_press;
        struct
        {
            ZtStack* stack;
            uint8_t enabled;
            uint32_t offset;
            uint32_t length;
            ZtChar* chars;
        } ime_compose;
        struct
        {
            ZtEventRunnable* runnable;
        } runnable;
    };
};

// Exported posts: true on success, false when the record cannot be allocated.
ZT_EXPORT bool ZtEventQueuePostMouseFocus(ZtStack* stack, uint32_t time, bool inside);
ZT_EXPORT bool ZtEventQueuePostMousePress(ZtStack* stack, uint32_t time, uint32_t modifiers, uint32_t state,
                                          uint32_t button);
// Replaces a pending position of the stack that ends its queued mouse events.
ZT_EXPORT bool ZtEventQueuePostMousePosition(ZtStack* stack, uint32_t time, uint32_t modifiers, int32_t x,
                                             int32_t y);
ZT_EXPORT bool ZtEventQueuePostKeyFocus(ZtStack* stack, bool owner);
ZT_EXPORT bool ZtEventQueuePostKeyPress(ZtStack* stack, uint32_t modifiers, uint32_t character,
                                        uint32_t key_code);
// The characters are copied.
ZT_EXPORT bool ZtEventQueuePostImeCompose(ZtStack* stack, bool enabled, uint32_t offset, const ZtChar* chars,
                                          uint32_t length);

// A zero-filled record of `type` appended at the tail (put at the head); wakes the wait.
bool ZtEventQueueNewEvent(ZtEventType type, ZtEvent*& r_event);
bool ZtEventQueueNewEventAtFront(ZtEventType type, ZtEvent*& r_event);
bool ZtEventQueuePostRunnable(ZtEventRunnable* runnable);

// Takes the head record, dispatches it and frees it; false when the queue is empty.
bool ZtEventQueueDispatchNext();
void ZtEventQueueDispatchEvent(ZtEvent* event);
void ZtEventQueueFreeEvent(ZtEvent* event);
// Removes and frees every record whose target is `stack`.
void ZtEventQueuePurgeTarget(ZtStack* stack);
// Removes and frees every record (at shutdown).
void ZtEventQueuePurgeAll();
// When a press of `button` (0: any) and its release are queued, makes them the last click and
// removes the mouse records up to the release: true. Otherwise false and nothing changes.
bool ZtEventQueueTakeClick(uint16_t button);
// Whether any record is queued.
bool ZtEventQueueIsEmpty();

// The engine's pointer and key state that dispatching updates.
// Bit n-1 while mouse button n is down (1 left, 2 middle, 3 right), for the event queue and the
// window procedure alike.
extern uint16_t g_buttonState;
extern uint16_t g_clickCount;
extern uint32_t g_lastReleaseTime;
extern uint32_t g_eventTime;
extern uint16_t g_modifierState;
extern bool g_tripleClick;
