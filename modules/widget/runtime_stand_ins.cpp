// Weak forms of the extension layer's conversions and error report and of the engine bindings'
// script-access counter, for as long as neither is part of the build: values pass unchanged, the
// pending module error becomes the context's script errors 863 (domain) and 864 (message), and the
// counter is kept here. Script objects, sends, posts and their properties are refused.

#include "modules/widget/runtime_services.h"

#include "engine/script/exec_context.h"

namespace {
uint32_t s_disallow_count = 0;
} // namespace

__attribute__((weak)) bool ZtExtensionThrowPendingError(ZtExecContext& context)
{
    ZtErrorRef error;
    if (!ZtErrorCatch(error)) return false;
    context.Throw(864, ZtErrorGetMessage(error));
    context.Throw(863, ZtNameGetString(ZtErrorGetDomain(error)));
    ZtValueRelease(error);
    return false;
}

__attribute__((weak)) bool ZtExtensionConvertToScriptValue(ZtExecContext&, ZtValueRef&)
{
    return true;
}

__attribute__((weak)) bool ZtExtensionConvertToModuleValueOrThrow(ZtExecContext&, ZtTypeInfoRef, ZtValueRef&)
{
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
    r_script_object = nullptr;
    return Unavailable();
}

__attribute__((weak)) bool ZtEngineSendToObject(bool, ZtStringRef, ZtObject*, ZtProperListRef, ZtValueRef& r_result)
{
    r_result = nullptr;
    return Unavailable();
}

__attribute__((weak)) bool ZtEnginePostToObject(ZtStringRef, ZtObject*, ZtProperListRef)
{
    return Unavailable();
}

__attribute__((weak)) bool ZtEngineGetPropertyOfObject(ZtStringRef, ZtObject*, uint32_t, ZtValueRef& r_value)
{
    r_value = nullptr;
    return Unavailable();
}

__attribute__((weak)) bool ZtEngineSetPropertyOfObject(ZtStringRef, ZtValueRef, ZtObject*, uint32_t)
{
    return Unavailable();
}
