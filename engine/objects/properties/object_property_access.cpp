// Property access of objects: the lookup along the table chain, get and set through the exec
// property layer, the typed forms, custom properties with their getProp and setProp sends, and the
// mapping of inheritable properties to the native theme.

#include <new>

#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/properties/custom_property_set.h"
#include "engine/objects/properties/property_table.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"

// No rows and no parent, so a lookup in it ends at once without a match. It spares callers a null
// test where an object has no second table.
const ZtPropertyTable kZtEmptyPropertyTable = {nullptr, 0, nullptr};

// Searches the given table before its parents and returns the first match, so a row in a nearer
// table hides one for the same property further up. Null means that no table in the chain has the
// property in the requested form.
const ZtPropertyTableRow* ZtPropertyTableFind(const ZtPropertyTable* table, uint32_t chunk_kind,
                                              ZtPropertyId property, bool effective, bool is_array)
{
    for (; table != nullptr; table = table->parent) {
        for (uint32_t i = 0; i < table->size; i++) {
            const ZtPropertyTableRow& row = table->rows[i];
            // The array form and the plain form of a property are separate rows; one is never used
            // in place of the other.
            if (row.property != property || row.is_array != is_array || row.chunk_kind != chunk_kind)
                continue;
            // A row with has_effective set serves only the form it names, so such a property needs
            // two rows. A row without it answers both forms, and the effective request then gets
            // the plain accessor.
            if (row.has_effective && row.effective != effective) continue;
            return &row;
        }
    }
    return nullptr;
}

namespace {

constexpr uint32_t kErrorCantGetProperty = 348;
constexpr uint32_t kErrorCantSetProperty = 361;

bool IsEmptyName(ZtNameRef name)
{
    return name == nullptr || ZtNameIsEmpty(name);
}

// The second table is searched only when the first one and all its parents have no match, so it
// can add properties but not override them.
const ZtPropertyTableRow* FindRow(const ZtObject& object, uint32_t property, bool effective, bool is_array)
{
    const ZtPropertyTableRow* row =
        ZtPropertyTableFind(object.GetPropertyTable(), kZtPropertyChunkObject, property, effective, is_array);
    if (row == nullptr)
        row = ZtPropertyTableFind(object.GetSecondaryPropertyTable(), kZtPropertyChunkObject, property,
                                  effective, is_array);
    return row;
}

// The message globals a getProp or setProp send changes, put back when it ends.
class MessageGlobalsScope
{
public:
    // The old values are saved in the initialiser list, before the body changes the globals.
    // Scopes may nest, since each one restores what it found, as long as they end in reverse
    // order.
    MessageGlobalsScope(ZtObject* object, ZtExecContext& context)
        : m_default_stack(g_defaultStack), m_target(g_targetObject), m_part(g_targetPart)
    {
        // An object without a stack leaves the default stack as it was, instead of setting it to
        // null.
        if (object->GetStack() != nullptr) g_defaultStack = object->GetStack();
        g_targetObject = object;
        g_targetPart = 0;
        // The push can fail, and the result is kept so that the destructor does not pop an entry
        // belonging to someone else.
        m_pushed = ZtExecContextStackPush(&context);
    }
    ~MessageGlobalsScope()
    {
        if (m_pushed) ZtExecContextStackPop();
        g_defaultStack = m_default_stack;
        g_targetObject = m_target;
        g_targetPart = m_part;
    }
    // A copy would pop the context and restore the globals a second time, so copying is ruled out.
    MessageGlobalsScope(const MessageGlobalsScope&) = delete;
    MessageGlobalsScope& operator=(const MessageGlobalsScope&) = delete;

private:
    ZtStack* m_default_stack;
    ZtObject* m_target;
    uint32_t m_part;
    bool m_pushed = false;
};

} // namespace

// ---- Base hooks.

bool ZtObject::ChangeFlags(uint32_t mask, bool on)
{
    // The answer tells whether any bit in the mask really changed, which lets callers such as
    // SetLockLocation skip the redraw. With several bits in the mask, one that differs is enough.
    uint32_t flags = on ? (m_flags | mask) : (m_flags & ~mask);
    bool changed = flags != m_flags;
    m_flags = flags;
    return changed;
}

const ZtPropertyTable* ZtObject::GetSecondaryPropertyTable() const
{
    return &kZtEmptyPropertyTable;
}

// ---- Get and set.

bool ZtObject::GetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                           bool effective, ZtExecValue& r_value)
{
    // A null index and an empty one both select the plain row. This one flag picks the row and the
    // handle, so the two cannot disagree.
    bool is_array = !IsEmptyName(index);
    const ZtPropertyTableRow* row = FindRow(*this, property, effective, is_array);
    // A row without a getter marks a property that can be set but not read; it gives the same
    // error as an unknown property.
    if (row == nullptr || row->getter == nullptr) {
        ZtExecErrors.AddAtPosition(kErrorCantGetProperty, 0, 0);
        return false;
    }
    ZtObjectPartRef handle = {this, part_id};
    ZtObjectIndexedHandle indexed = {this, part_id, index};
    // The handle is passed untyped and the accessor casts it back, so its type must follow the
    // row's is_array: an indexed row gets the handle with the index, a plain one the handle
    // without. Both live on this stack frame and are valid only during the call.
    ZtExecFetchProperty(context, *row, is_array ? static_cast<void*>(&indexed) : static_cast<void*>(&handle),
                        r_value);
    // The fetch gives no answer of its own here; success is read from the context's status.
    return !context.HasError();
}

bool ZtObject::SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                           bool effective, const ZtExecValue& value)
{
    bool is_array = !IsEmptyName(index);
    const ZtPropertyTableRow* row = FindRow(*this, property, effective, is_array);
    // A row without a setter is a read-only property and is refused like an unknown one.
    if (row == nullptr || row->setter == nullptr) {
        // The refusal is an error of the statement, whichever caller asked: callers that only look
        // at the context's status see it as well as those that look at the answer.
        ZtExecErrors.AddAtPosition(kErrorCantSetProperty, 0, 0);
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    ZtObjectPartRef handle = {this, part_id};
    ZtObjectIndexedHandle indexed = {this, part_id, index};
    ZtExecStoreProperty(context, *row, is_array ? static_cast<void*>(&indexed) : static_cast<void*>(&handle),
                        value);
    return !context.HasError();
}

// ---- Typed forms.

namespace {

// Fetches the value in whatever type the row yields, converts it to the requested type and copies
// out one member. The type tag and the member pointer must belong together, since nothing here
// checks that they do. r_value is left untouched on failure.
template <typename T>
bool GetTyped(ZtExecContext& context, ZtObject& object, uint32_t part_id, uint32_t property, bool effective,
              uint32_t type, T ZtExecValue::*field, T& r_value)
{
    ZtExecValue value = ZtExecValueMakeNone();
    if (!object.GetProperty(context, part_id, property, nullptr, effective, value)) {
        // The value may have been filled before the error was noticed, so it is released here,
        // where no conversion follows.
        ZtExecValueRelease(value);
        return false;
    }
    ZtExecValue converted = ZtExecValueMakeNone();
    if (!ZtExecValueConvert(context, value, type, converted)) return false;
    // converted is not released, so for strings, arrays and other reference types the reference
    // passes to the caller, who has to release it.
    r_value = converted.*field;
    return true;
}

// Wraps the value in a tagged ZtExecValue and stores it through SetProperty. The wrapper takes no
// reference and is not released, so the value remains the caller's. A failure of any kind also
// leaves the error status in the context.
template <typename T>
bool SetTyped(ZtExecContext& context, ZtObject& object, uint32_t part_id, uint32_t property, bool effective,
              uint32_t type, T ZtExecValue::*field, T value)
{
    ZtExecValue slot = ZtExecValueMakeNone();
    slot.type = type;
    slot.*field = value;
    if (object.SetProperty(context, part_id, property, nullptr, effective, slot)) return true;
    context.SetStatus(kZtExecStatusError);
    return false;
}

} // namespace

// This and the other typed forms only pair a type tag with its member of ZtExecValue. They pass no
// index, so array properties cannot be reached through them. A new form must name a matching pair.
bool ZtObject::GetBooleanProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                  bool& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeBool,
                    &ZtExecValue::bool_value, r_value);
}

bool ZtObject::SetBooleanProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                  bool value)
{
    return SetTyped(context, *this, part_id, property, effective, kZtExecValueTypeBool,
                    &ZtExecValue::bool_value, value);
}

bool ZtObject::GetInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                int32_t& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeInt,
                    &ZtExecValue::int_value, r_value);
}

bool ZtObject::SetInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                int32_t value)
{
    return SetTyped(context, *this, part_id, property, effective, kZtExecValueTypeInt,
                    &ZtExecValue::int_value, value);
}

bool ZtObject::GetUInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                 uint32_t& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeUInt,
                    &ZtExecValue::uint_value, r_value);
}

bool ZtObject::SetUInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                 uint32_t value)
{
    return SetTyped(context, *this, part_id, property, effective, kZtExecValueTypeUInt,
                    &ZtExecValue::uint_value, value);
}

bool ZtObject::GetDoubleProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                 double& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeDouble,
                    &ZtExecValue::double_value, r_value);
}

bool ZtObject::GetNumberValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property,
                                      bool effective, ZtNumberRef& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeNumberRef,
                    &ZtExecValue::numberref_value, r_value);
}

// The string arrives with a reference that the caller releases, but only when the answer is true;
// otherwise r_value has not been written.
bool ZtObject::GetStringProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                 ZtStringRef& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeStringRef,
                    &ZtExecValue::stringref_value, r_value);
}

bool ZtObject::SetStringProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                 ZtStringRef value)
{
    return SetTyped(context, *this, part_id, property, effective, kZtExecValueTypeStringRef,
                    &ZtExecValue::stringref_value, value);
}

bool ZtObject::GetArrayProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                ZtArrayRef& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeArrayRef,
                    &ZtExecValue::arrayref_value, r_value);
}

bool ZtObject::GetValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                ZtValueRef& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypeValueRef,
                    &ZtExecValue::valueref_value, r_value);
}

bool ZtObject::SetValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                ZtValueRef value)
{
    return SetTyped(context, *this, part_id, property, effective, kZtExecValueTypeValueRef,
                    &ZtExecValue::valueref_value, value);
}

bool ZtObject::SetDataProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                               ZtDataRef value)
{
    return SetTyped(context, *this, part_id, property, effective, kZtExecValueTypeDataRef,
                    &ZtExecValue::dataref_value, value);
}

bool ZtObject::GetPointProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                ZtPoint& r_value)
{
    return GetTyped(context, *this, part_id, property, effective, kZtExecValueTypePoint,
                    &ZtExecValue::point_value, r_value);
}

bool ZtObject::SetPointProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                ZtPoint value)
{
    return SetTyped(context, *this, part_id, property, effective, kZtExecValueTypePoint,
                    &ZtExecValue::point_value, value);
}

// ---- Custom properties.

namespace {

// Whether the context is running this object's handler of that name: a getProp handler that reads
// its own property reaches the stored value instead of calling itself.
bool IsOwnHandler(const ZtObject* object, ZtExecContext& context, ZtNameRef name)
{
    // Object and name must both match, so the handler of another object still causes a send. The
    // kind of handler is not compared: a setProp handler that sets its own property also goes
    // straight to the stored value. Names are compared without regard to case.
    return context.GetObject() == object && context.GetHandler() != nullptr &&
           context.GetHandler()->GetName() != nullptr &&
           ZtNameIsEqualToCaseless(context.GetHandler()->GetName(), name);
}

uint32_t Send(ZtObject* object, ZtExecContext& context, ZtHandlerType type, ZtNameRef name,
              ZtParameter* parameters)
{
    // Lives until the return, so the front scripts and the object's own handler both run with the
    // object as target and its stack as default.
    MessageGlobalsScope scope(object, context);
    // Front scripts come first, and the object sees the message only if they passed it on or did
    // not handle it. Any other status, an error included, ends the send here.
    uint32_t status = ZtEngineSendToFrontScripts(type, name, parameters);
    if (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled)
        status = object->Handle(type, name, parameters, object);
    return status;
}

} // namespace

uint32_t ZtObject::SendGetProp(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key, ZtValueRef& r_value)
{
    // Without a set name the key itself is the message and the parameter is empty. With one the
    // set is the message and the key its parameter: key "width" in set "sizes" sends "sizes" with
    // "width".
    bool by_key = IsEmptyName(set_name);
    ZtNameRef name = by_key ? key : set_name;
    // NotHandled makes the caller fall back to the stored value, so locked messages and a handler
    // reading its own property both bypass the scripts without an error.
    if (g_lockMessages || IsOwnHandler(this, context, name)) return kZtExecStatusNotHandled;
    ZtParameter parameter;
    parameter.SetValue(by_key ? kZtEmptyName : key);
    uint32_t status = Send(this, context, kZtHandlerTypeGetProperty, name, &parameter);
    if (status != kZtExecStatusNormal) return status;
    // A handler's answer is left in the result variable and copied from there, so it must be read
    // before anything else runs that could change the result. r_value is set only when the status
    // is normal.
    if (g_resultVariable == nullptr || !g_resultVariable->CopyValue(r_value)) return kZtExecStatusError;
    return kZtExecStatusNormal;
}

uint32_t ZtObject::SendSetProp(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key, ZtValueRef value)
{
    bool by_key = IsEmptyName(set_name);
    ZtNameRef name = by_key ? key : set_name;
    if (g_lockMessages || IsOwnHandler(this, context, name)) return kZtExecStatusNotHandled;
    // Both parameters come from the heap because deleting the first deletes the second with it.
    // Until they are linked each must be deleted by itself, as the failure path does; deleting a
    // null pointer does nothing.
    ZtParameter* first = new (std::nothrow) ZtParameter;
    ZtParameter* second = new (std::nothrow) ZtParameter;
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        return kZtExecStatusError;
    }
    first->SetValue(by_key ? kZtEmptyName : key);
    // A null value reaches the handler as the empty string.
    second->SetValue(value != nullptr ? value : kZtEmptyString);
    first->SetNext(second);
    uint32_t status = Send(this, context, kZtHandlerTypeSetProperty, name, first);
    // Deleting the first parameter deletes the chain.
    delete first;
    return status;
}

bool ZtObject::GetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                 ZtValueRef further_index, ZtExecValue& r_value)
{
    // Only one level of key is supported. A further index is refused before any message is sent,
    // and the context's status is not set here.
    if (further_index != nullptr) return false;
    ZtValueRef value = nullptr;
    uint32_t status = SendGetProp(context, set_name, key, value);
    if (status == kZtExecStatusNormal) {
        r_value = ZtExecValueMakeNone();
        r_value.type = kZtExecValueTypeValueRef;
        // The copy made by SendGetProp already carries a reference, so it moves into r_value
        // without another retain.
        r_value.valueref_value = value;
        return true;
    }
    // Only a message that was passed on or not handled leads to the stored value. An error in the
    // handler, or any other status, ends the read.
    if (status != kZtExecStatusPassed && status != kZtExecStatusNotHandled) return false;
    ZtCustomPropertySet* set = nullptr;
    ZtValueRef stored;
    // A missing set and a missing key both read as the empty string, so the read still succeeds.
    // The set pointer is used only after FindPropertySet has found one.
    if (!FindPropertySet(set_name, true, set) || !set->FetchValue(context, key, stored))
        stored = kZtEmptyString;
    r_value = ZtExecValueMakeNone();
    // The stored value is still owned by the set, or is the shared empty string, so r_value needs
    // a reference of its own.
    ZtExecValueSetValueRef(r_value, ZtValueRetain(stored));
    return true;
}

bool ZtObject::SetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                 ZtValueRef further_index, const ZtExecValue& value)
{
    if (further_index != nullptr) return false;
    // The caller's value is const and stays the caller's, so the conversion works on a copy.
    ZtExecValue copy;
    if (!ZtExecValueCopy(value, copy)) return false;
    ZtValueRef stored;
    if (!ZtExecValueToValueRef(context, copy, stored)) return false;
    uint32_t status = SendSetProp(context, set_name, key, stored);
    // A handler that deals with the message without passing it has the last word: nothing is
    // stored here, and the set succeeds. To have the value kept as well, it must pass the message
    // or set the property itself.
    bool done = status == kZtExecStatusNormal;
    if (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled) {
        ZtCustomPropertySet* set = nullptr;
        // Creates the set when it does not exist yet, in contrast to reading, which never adds
        // one.
        done = FindOrCreatePropertySet(set_name, true, set) && set->StoreValue(context, key, stored);
    }
    // Drops the reference made by the conversion on each path that gets this far, whether the
    // handler, the set or neither took the value.
    ZtValueRelease(stored);
    return done;
}

// ---- Theme.

int32_t ZtObject::GetThemeClass() const
{
    return m_theme_class;
}

int32_t ZtObject::GetThemePart() const
{
    // The plain object has no parts to tell apart, so it reports 0, and MapThemeProperty passes
    // that on.
    return 0;
}

// The object's own theme comes first, then that of the nearest owner that sets one. When none does
// the answer is native, so callers never get kZtThemeNone.
uint8_t ZtObject::GetEffectiveTheme() const
{
    for (const ZtObject* object = this; object != nullptr; object = object->GetOwner())
        if (object->m_theme != kZtThemeNone) return object->m_theme;
    return kZtThemeNative;
}

namespace {

// Whether the object lies on its stack's current card.
ZtCard* CurrentCardHolding(const ZtObject* object)
{
    // Gives the card itself, or null if there is no stack, no current card, or no reference to the
    // object on that card. A result other than null therefore also proves that the object has a
    // stack.
    ZtStack* stack = object->GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    return card != nullptr && card->FindReference(object) != nullptr ? card : nullptr;
}

// Left and top edges count as inside, right and bottom do not: x 10 with width 5 covers 10 to 14,
// and a width of 0 covers nothing. The sums are made in 32 bits, so a rectangle near the 16-bit
// limit does not wrap.
bool Contains(ZtRectangle rect, ZtPoint point)
{
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + int32_t(rect.width) &&
           point.y < rect.y + int32_t(rect.height);
}

} // namespace

// Collects the state bits afresh on each call from the flags, the mouse, the focus and the theme.
// Disabled and legacy apply wherever the object is; hover and the two focus bits need it to be on
// its stack's current card.
uint32_t ZtObject::GetThemeState() const
{
    uint32_t state = 0;
    if ((m_flags & kZtObjectFlagDisabled) != 0) state |= kZtThemeStateDisabled;
    ZtCard* card = CurrentCardHolding(this);
    // Hover and focus are reported only in the stack that has the mouse. Hover tests the stored
    // rectangle, not the effective one, and ignores objects that may lie on top.
    if (card != nullptr && GetStack() == g_mouseStack) {
        if (Contains(m_rectangle, g_mousePosition)) state |= kZtThemeStateHover;
        if (g_focusedObject == this) state |= kZtThemeStateFocused;
    }
    // GetStack is used without a null test because a card was found, which needs a stack.
    if (card != nullptr && GetStack()->HoldsKeyboardFocus()) state |= kZtThemeStateWindowFocused;
    if (GetEffectiveTheme() == kZtThemeLegacy) state |= kZtThemeStateLegacy;
    return state;
}

// Fills the mapping and answers true for a property the table knows. For any other it answers
// false and leaves r_mapping untouched, so the caller must check the answer before using it.
bool ZtObject::MapThemeProperty(uint32_t property, ZtThemePropertyMapping& r_mapping) const
{
    struct Mapping
    {
        // Two property ids that share one mapping. A property with a single id repeats it in both,
        // so the search needs no special case.
        uint32_t first, second;
        uint32_t theme_property;
        // State bits added to the object's own, for properties that share a theme property and
        // differ only in state: 230 and 231 both map to 3, and 231 adds the highlight bit.
        uint32_t extra_state;
        ZtThemePropertyKind kind;
    };
    static const Mapping kMappings[] = {
        {229, 237, 1, 0, kZtThemePropertyKindColor},
        {230, 238, 3, 0, kZtThemePropertyKindColor},
        {231, 239, 3, kZtThemeStateHighlight, kZtThemePropertyKindColor},
        {232, 240, 6, 0, kZtThemePropertyKindColor},
        {235, 243, 5, 0, kZtThemePropertyKindColor},
        {236, 244, 7, 0, kZtThemePropertyKindColor},
        {241, 241, 8, 0, kZtThemePropertyKindColor},
        {242, 242, 9, 0, kZtThemePropertyKindColor},
        {296, 296, 0, 0, kZtThemePropertyKindFontName},
        {298, 298, 2, 0, kZtThemePropertyKindFontSize},
    };
    // The first match wins, and no id stands in more than one row, so the order of the rows has no
    // effect; a new row should keep it that way. Property 239 matches the third row and gives
    // theme property 3 with the highlight bit.
    for (const Mapping& mapping : kMappings) {
        if (property != mapping.first && property != mapping.second) continue;
        r_mapping.theme_class = GetThemeClass();
        r_mapping.part = GetThemePart();
        r_mapping.state = GetThemeState() | mapping.extra_state;
        r_mapping.property = mapping.theme_property;
        r_mapping.kind = mapping.kind;
        return true;
    }
    return false;
}
