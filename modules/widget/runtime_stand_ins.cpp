// Weak forms of the extension layer's conversions and error report and of the engine bindings'
// script-access counter, for as long as neither is part of the build: values pass unchanged, the
// pending module error becomes the context's script errors 863 (domain) and 864 (message), and the
// counter is kept here. Script objects, sends and posts are refused; properties of an object are its
// custom properties of the current set.

#include "modules/widget/runtime_services.h"

#include "engine/objects/object.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/exec_value.h"

namespace {
// Depth of nested disallow calls: access is open only at 0, so two disallows need two allows. An
// allow must follow its own disallow, because an unsigned 0 minus 1 wraps to 4294967295 and would
// read as disallowed.
uint32_t s_disallow_count = 0;
} // namespace

// Returns false on both paths, so a caller can pass the result on as its own failure.
__attribute__((weak)) bool ZtExtensionThrowPendingError(ZtExecContext& context)
{
    ZtErrorRef error;
    if (!ZtErrorCatch(error)) return false;
    context.Throw(864, ZtErrorGetMessage(error));
    context.Throw(863, ZtNameGetString(ZtErrorGetDomain(error)));
    // Released only after its message and domain have been read for the two throws.
    ZtValueRelease(error);
    return false;
}

__attribute__((weak)) bool ZtExtensionConvertToScriptValue(ZtExecContext&, ZtValueRef&)
{
    return true;
}

__attribute__((weak)) bool ZtExtensionConvertToModuleValueOrThrow(ZtExecContext&, ZtTypeInfoRef, ZtValueRef&)
{
    // The wanted type is ignored, so true does not say that the value has that type; the reference
    // stays as the caller passed it.
    return true;
}

__attribute__((weak)) void ZtEngineDisallowScriptAccess(void)
{
    s_disallow_count += 1;
}

__attribute__((weak)) void ZtEngineAllowScriptAccess(void)
{
    s_disallow_count -= 1;
}

__attribute__((weak)) bool ZtEngineIsScriptAccessAllowed(void)
{
    return s_disallow_count == 0;
}

namespace {
bool Unavailable()
{
    return ZtErrorThrowGeneric(ZtSTR("script objects are not available"));
}
} // namespace

__attribute__((weak)) bool ZtEngineScriptObjectCreate(ZtObject*, uint32_t, ZtValueRef& r_script_object)
{
    // Cleared before the refusal, so the caller never reads an unset result after the failure.
    r_script_object = nullptr;
    return Unavailable();
}

__attribute__((weak)) bool ZtEngineSendToObject(bool, ZtStringRef, ZtObject*, ZtProperListRef,
                                                ZtValueRef& r_result)
{
    r_result = nullptr;
    return Unavailable();
}

__attribute__((weak)) bool ZtEnginePostToObject(ZtStringRef, ZtObject*, ZtProperListRef)
{
    return Unavailable();
}

namespace {
// True means failure here. Three statuses count as one; a module error that is already pending is
// kept, since it tells more than the generic text.
bool ScriptError(ZtExecContext& context)
{
    uint32_t status = context.GetStatus();
    if (status != kZtExecStatusError && status != kZtExecStatusNotHandled &&
        status != kZtExecStatusHandlerNotFound)
        return false;
    if (!ZtErrorIsPending()) ZtErrorThrowGeneric(ZtSTR("script error"));
    return true;
}
} // namespace

__attribute__((weak)) bool ZtEngineGetPropertyOfObject(ZtStringRef property, ZtObject* object, uint32_t,
                                                       ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtNameRef name;
    if (!ZtNameCreate(property, name)) return false;
    ZtExecContext context(object, nullptr, nullptr);
    ZtExecValue value = ZtExecValueMakeNone();
    bool ok = object->GetCustomProperty(context, object->GetCurrentPropertySetName(), name, nullptr, value);
    ZtValueRelease(name);
    // A getter can return true and still leave an error status in the context, so both are
    // checked.
    if (!ok || ScriptError(context)) {
        ZtExecValueRelease(value);
        // The failure travels on as a module error, so the shared script error list is emptied and
        // does not leak into later script work.
        ZtExecErrors.Clear();
        // With `ok` false, ScriptError was not run and perhaps nothing is pending; returning false
        // without an error would leave the caller with nothing to report.
        return ZtErrorIsPending() ? false : ZtErrorThrowGeneric(ZtSTR("script error"));
    }
    // A property without a value reads as the null value, with a reference of its own for the
    // caller, and not as a failure.
    if (value.type == kZtExecValueTypeNone) {
        r_value = ZtValueRetain(kZtNull);
        return true;
    }
    return ZtExecValueToValueRef(context, value, r_value);
}

__attribute__((weak)) bool ZtEngineSetPropertyOfObject(ZtStringRef property, ZtValueRef value,
                                                       ZtObject* object, uint32_t)
{
    ZtNameRef name;
    if (!ZtNameCreate(property, name)) return false;
    ZtExecContext context(object, nullptr, nullptr);
    ZtExecValue slot = ZtExecValueMakeNone();
    // The slot gets an extra reference, given back when the slot is released below, so the
    // caller's own reference is untouched.
    ZtExecValueSetValueRef(slot, ZtValueRetain(value));
    bool ok = object->SetCustomProperty(context, object->GetCurrentPropertySetName(), name, nullptr, slot);
    ZtExecValueRelease(slot);
    ZtValueRelease(name);
    if (!ok || ScriptError(context)) {
        ZtExecErrors.Clear();
        return ZtErrorIsPending() ? false : ZtErrorThrowGeneric(ZtSTR("script error"));
    }
    return true;
}
