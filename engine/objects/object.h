// The object base: every stack, card, group and control is a ZtObject, kept in rings of its owner.
// Messages reach an object through Message, timed messages through Timer, pointer and key input
// through the input operations. This holds the part of the base that the engine core drives; the
// object model completes it (scripts, properties, the message path along owners).
#pragma once

#include <cstdint>

#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtCustomPropertySet;
class ZtObjectInputStream;
class ZtObjectOutputStream;
class ZtParameter;
class ZtStack;
class ZtSystemFileHandle;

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

    // ---- Custom property sets (custom_property_set.cpp). The first set of the list is the current
    // one; set names compare without regard to case.

    // The current set's name (borrowed), or the empty name without sets.
    ZtNameRef GetCurrentPropertySetName() const;
    // With `empty_means_current` and an empty name the current set; otherwise the set of that name.
    bool FindPropertySet(ZtNameRef name, bool empty_means_current, ZtCustomPropertySet*& r_set) const;
    // As FindPropertySet, first making the default set the head of an empty list, then making a
    // missing set, inserted after the head; false only when memory runs out.
    bool FindOrCreatePropertySet(ZtNameRef name, bool empty_means_current, ZtCustomPropertySet*& r_set);
    void DeletePropertySets();
    // A copy of the whole list in its order, each set with its own mutable copy of its array.
    bool CopyPropertySets(ZtCustomPropertySet*& r_list) const;
    // The head of the list (borrowed), and its replacement by a list the object takes over.
    ZtCustomPropertySet* GetPropertySets() const { return m_property_sets; }
    void ReplacePropertySets(ZtCustomPropertySet* list);
    bool AnyPropertySetHasNestedArray() const;
    // After the object's record: from version 7000 a record per set; before, the legacy records of
    // the named sets. Loading pushes back the first byte that is not a property-set tag.
    uint32_t SavePropertySets(ZtSystemFileHandle* handle, uint32_t version) const;
    uint32_t LoadPropertySets(ZtSystemFileHandle* handle, uint32_t version);
    // The legacy form's parts: the default set's strings inside the object record, the named sets'
    // strings after it, and the nested arrays of every set inside the extension block, numbered from
    // 1 (the default set) and ended by 0.
    uint32_t SaveDefaultPropertySetLegacy(ZtSystemFileHandle* handle) const;
    uint32_t LoadDefaultPropertySetLegacy(ZtSystemFileHandle* handle);
    uint32_t SavePropertySetsLegacy(ZtSystemFileHandle* handle) const;
    uint32_t LoadPropertySetsLegacy(ZtSystemFileHandle* handle);
    uint32_t SaveNestedPropertySetsLegacy(ZtObjectOutputStream& stream) const;
    uint32_t MeasureNestedPropertySetsLegacy() const;
    // A set number that would need more placeholder sets than the block has bytes left fails with 2.
    uint32_t LoadNestedPropertySetsLegacy(ZtObjectInputStream& stream);

private:
    ZtNameRef m_name = nullptr;
    ZtCustomPropertySet* m_property_sets = nullptr;
};
