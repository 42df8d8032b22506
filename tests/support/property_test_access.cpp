// Property reads and sets with their outcome as text.

#include "tests/support/property_test_access.h"

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

// Owns the global result variable while it lives, so only one of these may exist at a time. Errors
// are cleared at both ends to keep tests apart.
ZtPropertyTestAccess::ZtPropertyTestAccess()
{
    ZtExecErrors.Clear();
    g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
}

ZtPropertyTestAccess::~ZtPropertyTestAccess()
{
    delete g_resultVariable;
    g_resultVariable = nullptr;
    ZtExecErrors.Clear();
}

std::string ZtPropertyTestAccess::Get(ZtObject& object, uint32_t property, bool effective, ZtNameRef index,
                                      uint32_t part_id)
{
    // Errors and status outlast a call, so both are reset; otherwise Failure could report an
    // earlier one.
    ZtExecErrors.Clear();
    context.SetStatus(kZtExecStatusNormal);
    ZtExecValue value = ZtExecValueMakeNone();
    if (!object.GetProperty(context, part_id, property, index, effective, value)) {
        ZtExecValueRelease(value);
        return Failure();
    }
    ZtExecValue text = ZtExecValueMakeNone();
    // Stays as the result when the property was read but its value has no string form.
    std::string result = "<unconvertible>";
    if (ZtExecValueConvert(context, value, kZtExecValueTypeStringRef, text)) {
        result = ZtTestUtf8(text.stringref_value);
        ZtExecValueRelease(text);
    }
    return result;
}

std::string ZtPropertyTestAccess::Set(ZtObject& object, uint32_t property, const char* text, bool effective,
                                      ZtNameRef index, uint32_t part_id)
{
    ZtExecValue value = ZtExecValueMakeNone();
    value.type = kZtExecValueTypeStringRef;
    value.stringref_value = ZtTestString(text);
    std::string outcome = SetValue(object, property, value, effective, index, part_id);
    // SetValue only borrows the value, so the string made here is released whether or not the set
    // succeeded.
    ZtExecValueRelease(value);
    return outcome;
}

std::string ZtPropertyTestAccess::SetValue(ZtObject& object, uint32_t property, const ZtExecValue& value,
                                           bool effective, ZtNameRef index, uint32_t part_id)
{
    ZtExecErrors.Clear();
    context.SetStatus(kZtExecStatusNormal);
    return object.SetProperty(context, part_id, property, index, effective, value) ? "ok" : Failure();
}

// Gives text only for a string: a result of another type, such as a number, reads as empty, just
// like no value.
std::string ZtPropertyTestAccess::Result() const
{
    ZtValueRef value = g_resultVariable->GetValueRef();
    if (value == nullptr || ZtValueGetTypeCode(value) != kZtValueTypeCodeString) return "";
    return ZtTestUtf8(static_cast<ZtStringRef>(value));
}

// Listed errors come first; the status is told only when the list is empty.
std::string ZtPropertyTestAccess::Failure()
{
    std::string errors = ZtTestErrorText(ZtExecErrors);
    return errors.empty() ? "status " + std::to_string(context.GetStatus()) : "error " + errors;
}
