// The object base: every stack, card, group and control is a ZtObject, kept in rings of its owner.
// Messages reach an object through Message, timed messages through Timer, pointer and key input
// through the input operations. This holds the part of the base that the engine core drives; the
// object model completes it (scripts, properties, the message path along owners).
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtCustomPropertySet;
class ZtExecContext;
struct ZtExecValue;
struct ZtPropertyTable;
struct ZtThemePropertyMapping;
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

// Bits of an object's flags word.
enum : uint32_t
{
    kZtObjectFlagDisabled = 0x1000,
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

    // The object's type code, a chunk type (41 stack, 45 card, 47 group, 49 button ... 59 field); 0 for
    // the base.
    virtual uint32_t GetType() const;

    // The stack the object lives in (a stack is its own); null while the object belongs to none.
    virtual ZtStack* GetStack() const;
    // The current tool has changed to `tool`: objects with a native layer tell it; nothing by default.
    virtual void OnToolChanged(uint32_t tool);

    // The object's long id as a new string (its name until objects have ids); the caller releases it.
    virtual bool GetLongId(ZtStringRef& r_id);

    ZtNameRef GetName() const { return m_name; }
    // Holds `name` retained.
    void SetName(ZtNameRef name);

    // The object that owns this one along the message path (a card's stack), or null.
    virtual ZtObject* GetOwner() const;

    // The flags word. ChangeFlags sets or clears the bits of `mask` and answers whether any changed.
    uint32_t GetFlags() const { return m_flags; }
    bool ChangeFlags(uint32_t mask, bool on);
    // The object's rectangle in its stack's coordinates.
    ZtRectangle GetRectangle() const { return m_rectangle; }
    void SetRectangleValue(ZtRectangle rectangle) { m_rectangle = rectangle; }
    // The object's own theme (0 none, 1 "native", 2 "legacy") and theme class (an
    // "Interface.ControlType" value, 0 none).
    uint8_t GetOwnTheme() const { return m_theme; }
    void SetOwnTheme(uint8_t theme) { m_theme = theme; }
    int32_t GetOwnThemeClass() const { return m_theme_class; }
    void SetOwnThemeClass(int32_t theme_class) { m_theme_class = theme_class; }

    // ---- Properties (object_property_access.cpp). The property layer finds the row of a property
    // in the class's table chain, then in its secondary chain, and runs the row's accessor through
    // the exec property fetch and store. A missing row or accessor adds error 348 (get) or 361 (set)
    // to the execution errors; statuses 0, 10 and 11 count as failure.

    virtual const ZtPropertyTable* GetPropertyTable() const;
    virtual const ZtPropertyTable* GetSecondaryPropertyTable() const;
    // `index` (or null) addresses one key of an array-valued property; an empty index is the plain
    // request. The caller releases `r_value`; `value` is borrowed.
    virtual bool GetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                             bool effective, ZtExecValue& r_value);
    virtual bool SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                             bool effective, const ZtExecValue& value);
    // A custom property: a getProp or setProp handler named by the set (with the key as parameter)
    // or, for the default set, by the key (with the empty name); when nothing handles it the stored
    // value is read or written. A further index is not supported by the base (false at once).
    virtual bool GetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                   ZtNameRef further_index, ZtExecValue& r_value);
    virtual bool SetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                   ZtNameRef further_index, const ZtExecValue& value);
    // The sends themselves: the handler's status, with `r_value` (the caller releases it) the value
    // the handler returned when it ran (1); 0 when that value cannot be read. Refused with 10 while
    // messages are locked, or when the context runs this object's handler of the same name (a
    // getProp handler reading its own property reaches the stored value).
    uint32_t SendGetProp(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key, ZtValueRef& r_value);
    uint32_t SendSetProp(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key, ZtValueRef value);

    // Typed forms for engine code, without an index. A set form that fails sets the status to 0.
    bool GetBooleanProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                            bool& r_value);
    bool SetBooleanProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                            bool value);
    bool GetInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          int32_t& r_value);
    bool SetInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          int32_t value);
    bool GetUInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           uint32_t& r_value);
    bool SetUInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           uint32_t value);
    bool GetDoubleProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           double& r_value);
    bool GetNumberValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                ZtNumberRef& r_value);
    bool GetStringProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           ZtStringRef& r_value);
    bool SetStringProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           ZtStringRef value);
    bool GetArrayProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtArrayRef& r_value);
    bool GetValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtValueRef& r_value);
    bool SetValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtValueRef value);
    bool SetDataProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                         ZtDataRef value);
    bool GetPointProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtPoint& r_value);
    bool SetPointProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtPoint value);

    // ---- Theme hooks: the object's theme class, its part (0 in the base) and its state bits.
    virtual int32_t GetThemeClass() const;
    virtual int32_t GetThemePart() const;
    virtual uint32_t GetThemeState() const;
    // The object's theme, else the nearest owner's, else 1 ("native").
    uint8_t GetEffectiveTheme() const;
    // The native theme's source of an inheritable colour or text property; false for the others.
    bool MapThemeProperty(uint32_t property, ZtThemePropertyMapping& r_mapping) const;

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
    uint32_t m_flags = 0;
    ZtRectangle m_rectangle = {0, 0, 0, 0};
    uint8_t m_theme = 0;
    int32_t m_theme_class = 0;
};
