// The object base: every stack, card, group and control is a ZtObject, kept in rings of its owner.
// Messages reach an object through Message, timed messages through Timer, pointer and key input
// through the input operations. This holds the part of the base that the engine core drives; the
// object model completes it (scripts, properties, the message path along owners).
#pragma once

#include <cstdint>

#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtParameter;
class ZtStack;

// The kinds of handler a message or call looks for.
enum ZtHandlerType : uint32_t
{
    kZtHandlerTypeMessage = 1,
    kZtHandlerTypeFunction = 2,
    kZtHandlerTypeGetProperty = 3,
    kZtHandlerTypeSetProperty = 4,
};

class ZtObject : public ZtDLList
{
public:
    ZtObject() = default;
    ~ZtObject() override;

    // Sends the message `name` with `parameters` (borrowed) to this object and answers the status of
    // the message path (kZtExecStatus...): 10 when nothing handled it. Refused (10, nothing sent)
    // while messages are locked or during an exit to top.
    virtual uint32_t Message(ZtNameRef name, ZtParameter* parameters);
    // Offers a handler call to this object's script: 10 when it has no handler for it.
    virtual uint32_t Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
    // A timed message has fallen due: sends it as a message.
    virtual void Timer(ZtNameRef name, ZtParameter* parameters);

    // Pointer and key input, in the coordinates of the object's stack; true when the object used it.
    // `button` is numbered from 1.
    virtual bool MouseMove(int32_t x, int32_t y);
    virtual bool MouseDown(uint16_t button);
    virtual bool MouseDoubleDown(uint16_t button);
    virtual bool MouseUp(uint16_t button, bool released_outside);
    virtual bool MouseDoubleUp(uint16_t button);
    virtual bool KeyDown(ZtStringRef text, uint32_t key);
    virtual bool KeyUp(ZtStringRef text, uint32_t key);
    // The object loses the keyboard focus; nothing by default.
    virtual void KeyboardUnfocus();

    // The stack the object lives in (a stack is its own); null while the object belongs to none.
    virtual ZtStack* GetStack() const;
    // The current tool has changed to `tool`: objects with a native layer tell it; nothing by default.
    virtual void OnToolChanged(uint32_t tool);

    // The object's long id as a new string (its name until objects have ids); the caller releases it.
    virtual bool GetLongId(ZtStringRef& r_id);

    ZtNameRef GetName() const { return m_name; }
    // Holds `name` retained.
    void SetName(ZtNameRef name);

private:
    ZtNameRef m_name = nullptr;
};
