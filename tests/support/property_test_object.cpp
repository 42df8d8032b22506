// The property test double's table, accessors and handlers.

#include "tests/support/property_test_object.h"

#include "engine/core/globals.h"
#include "engine/exec/exec_tables.h"
#include "engine/objects/properties/object_property_table.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"

namespace {

using Self = ZtTestPropertyObject;

// Turns an adapter, whatever its signature, into the one accessor type that the rows store.
template <typename F> constexpr ZtPropertyAccessor A(F f)
{
    return ZtPropertyAccessorOf(f);
}

// Rows are told apart by property number and the effective flag together: 296 is listed twice,
// once for the font as set, which may be null, and once for the effective font, which falls back
// to "Default". A null accessor means that the property cannot be read, or cannot be set, through
// that row. 657 is the row with indexed adapters, whose functions also take the element's name.
// Each adapter must name the same value type as the member function it wraps.
const ZtPropertyTableRow kRows[] = {
    {454, false, kZtPropertyTypeCustom, kZtInterfaceLayerTypeInfo,
     A(ZtPropertyGetRecordAdapter<Self, &Self::GetLayer>),
     A(ZtPropertySetRecordAdapter<Self, &Self::SetLayer>), false, false, 0},
    {273, false, kZtPropertyTypeUInt16, nullptr,
     A(ZtPropertyGetAdapter<Self, uint16_t, &Self::GetBorderWidth>),
     A(ZtPropertySetAdapter<Self, uint16_t, &Self::SetBorderWidth>), false, false, 0},
    {296, false, kZtPropertyTypeOptionalString, nullptr,
     A(ZtPropertyGetAdapter<Self, ZtStringRef, &Self::GetTextFont>),
     A(ZtPropertySetAdapter<Self, ZtStringRef, &Self::SetTextFont>), true, false, 0},
    {296, true, kZtPropertyTypeString, nullptr,
     A(ZtPropertyGetAdapter<Self, ZtStringRef, &Self::GetEffectiveTextFont>), nullptr, true, false, 0},
    // Setter only: reading "showborder" stops here instead of reaching the object table.
    {225, false, kZtPropertyTypeBool, nullptr, nullptr,
     A(ZtPropertySetAdapter<Self, bool, &Self::SetShowBorder>), false, false, 0},
    {657, false, kZtPropertyTypeBool, nullptr,
     A(ZtPropertyGetIndexedAdapter<Self, bool, &Self::GetTextStyleElement>),
     A(ZtPropertySetIndexedAdapter<Self, bool, &Self::SetTextStyleElement>), false, true, 0},
    {257, false, kZtPropertyTypePoint, nullptr, A(ZtPropertyGetAdapter<Self, ZtPoint, &Self::GetLocation>),
     A(ZtPropertySetAdapter<Self, ZtPoint, &Self::SetLocation>), true, false, 0},
    {219, false, kZtPropertyTypeUInt32, nullptr, A(ZtPropertyGetAdapter<Self, uint32_t, &Self::GetId>),
     A(ZtPropertySetAdapter<Self, uint32_t, &Self::SetId>), false, false, 0},
    {kZtTestPropertyDouble, false, kZtPropertyTypeDouble, nullptr,
     A(ZtPropertyGetAdapter<Self, double, &Self::GetRatio>), nullptr, false, false, 0},
    {kZtTestPropertyData, false, kZtPropertyTypeBinaryString, nullptr, nullptr,
     A(ZtPropertySetAdapter<Self, ZtDataRef, &Self::SetData>), false, false, 0},
};

// Links to the base object's table, and takes the row count from the array so that a new row needs
// no other change.
const ZtPropertyTable kTable = {&kZtObjectPropertyTable, sizeof(kRows) / sizeof(kRows[0]), kRows};

// The converted bytes are a new buffer that this function frees after copying. The copy goes by
// count and does not rely on a terminator. A failed conversion gives empty text.
std::string Utf8(ZtStringRef string)
{
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    if (!ZtStringConvertToBytes(string, kZtStringEncodingUTF8, false, bytes, count)) return "";
    std::string text(reinterpret_cast<char*>(bytes), count);
    ZtMemoryDeallocate(bytes);
    return text;
}

} // namespace

ZtTestPropertyObject::~ZtTestPropertyObject()
{
    ZtValueRelease(text_font);
    ZtValueRelease(data);
}

// The table is static and shared by all instances, so the pointer stays valid after the object is
// gone.
const ZtPropertyTable* ZtTestPropertyObject::GetPropertyTable() const
{
    return &kTable;
}

// Stands in for a script with getProp and setProp handlers: it records the call, runs the test's
// hook, optionally sets the result and answers with the status the test chose. Other handler types
// go on to the base class and are not recorded.
uint32_t ZtTestPropertyObject::Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                                      ZtObject* pass_from)
{
    if (type != kZtHandlerTypeGetProperty && type != kZtHandlerTypeSetProperty)
        return ZtObject::Handle(type, name, parameters, pass_from);
    Call call{type, Utf8(ZtNameGetString(name)), {}};
    for (ZtParameter* parameter = parameters; parameter != nullptr; parameter = parameter->GetNext()) {
        ZtValueRef value = parameter->GetValue();
        ZtStringRef text = nullptr;
        if (ZtValueGetTypeCode(value) == kZtValueTypeCodeName)
            text = ZtNameGetString(static_cast<ZtNameRef>(value));
        else if (ZtValueGetTypeCode(value) == kZtValueTypeCodeString)
            text = static_cast<ZtStringRef>(value);
        // Names and strings are recorded as text. Other types leave "<other>", so that each
        // parameter keeps its position in the list.
        call.parameters.push_back(text != nullptr ? Utf8(text) : "<other>");
    }
    // Recorded before the hook runs, so the hook can already find this call in the list. The
    // status and result are read after it, so changes it makes to them take effect in this same
    // call.
    calls.push_back(call);
    if (during_handler) during_handler();
    // The result is set only for status 1, and only while a result variable exists, as it does
    // during the life of a ZtPropertyTestAccess.
    if (handler_status == 1 && g_resultVariable != nullptr) {
        ZtStringRef result = nullptr;
        if (ZtStringCreateWithBytes(handler_result.data(), uint32_t(handler_result.size()),
                                    kZtStringEncodingUTF8, false, result)) {
            g_resultVariable->SetValue(result);
            // Drops the reference made here, once the variable has been given the value.
            ZtValueRelease(result);
        }
    }
    return handler_status;
}

void ZtTestPropertyObject::GetLayer(ZtExecContext&, void* r_value)
{
    *static_cast<ZtInterfaceLayerValue*>(r_value) = layer;
}

// Copies the whole record; the pointer must lead to a ZtInterfaceLayerValue, the type that the row
// for 454 names.
void ZtTestPropertyObject::SetLayer(ZtExecContext&, void* value)
{
    layer = *static_cast<ZtInterfaceLayerValue*>(value);
}

void ZtTestPropertyObject::GetBorderWidth(ZtExecContext&, uint16_t& r_value)
{
    r_value = border_width;
}

void ZtTestPropertyObject::SetBorderWidth(ZtExecContext&, uint16_t value)
{
    border_width = value;
}

// Hands out a reference of its own for the receiver to release, or null when no font is set.
void ZtTestPropertyObject::GetTextFont(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = text_font != nullptr ? ZtRetain(text_font) : nullptr;
}

// Unlike GetTextFont, gives "Default" when no font is set. Both cases are retained, so the
// receiver releases the result the same way.
void ZtTestPropertyObject::GetEffectiveTextFont(ZtExecContext&, ZtStringRef& r_value)
{
    r_value = ZtRetain(text_font != nullptr ? text_font : ZtSTR("Default"));
}

// Null is a valid value and clears the font; GetEffectiveTextFont then gives "Default" again.
void ZtTestPropertyObject::SetTextFont(ZtExecContext&, ZtStringRef value)
{
    ZtValueRelease(text_font);
    text_font = value != nullptr ? ZtRetain(value) : nullptr;
}

// Notes only that the setter was reached; the value itself is dropped, so setting false also
// leaves the mark true.
void ZtTestPropertyObject::SetShowBorder(ZtExecContext&, bool)
{
    show_border_set = true;
}

// "bold" is the one element known here, in any case, so "Bold" works too. Another name throws 350
// and leaves the output untouched.
void ZtTestPropertyObject::GetTextStyleElement(ZtExecContext& context, ZtNameRef index, bool& r_value)
{
    if (!ZtNameIsEqualToCaseless(index, ZtNAME("bold"))) {
        context.Throw(350);
        return;
    }
    r_value = bold;
}

// Follows the same rule for names as the getter; after a throw the stored flag is unchanged.
void ZtTestPropertyObject::SetTextStyleElement(ZtExecContext& context, ZtNameRef index, bool value)
{
    if (!ZtNameIsEqualToCaseless(index, ZtNAME("bold"))) {
        context.Throw(350);
        return;
    }
    bold = value;
}

void ZtTestPropertyObject::GetLocation(ZtExecContext&, ZtPoint& r_value)
{
    r_value = location;
}

void ZtTestPropertyObject::SetLocation(ZtExecContext&, ZtPoint value)
{
    location = value;
}

void ZtTestPropertyObject::GetId(ZtExecContext&, uint32_t& r_value)
{
    r_value = id;
}

void ZtTestPropertyObject::SetId(ZtExecContext&, uint32_t value)
{
    id = value;
}

void ZtTestPropertyObject::GetRatio(ZtExecContext&, double& r_value)
{
    r_value = ratio;
}

// Keeps a reference of its own to the new data, which the next set or the destructor releases.
void ZtTestPropertyObject::SetData(ZtExecContext&, ZtDataRef value)
{
    ZtValueRelease(data);
    data = ZtRetain(value);
}
