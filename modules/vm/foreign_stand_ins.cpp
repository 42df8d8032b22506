// Until the foreign-call layer is part of the build: a foreign handler binds to nothing, so a handler
// value of one is null and a call of one from byte code fails with the binding error.

#include "modules/vm/module_private.h"

__attribute__((weak)) bool ZtScriptBindForeignHandler(ZtScriptInstanceRef, ZtScriptForeignHandlerDefinition*,
                                                      int32_t& r_convention, bool, bool& r_bound)
{
    r_convention = 0;
    r_bound = false;
    return true;
}

__attribute__((weak)) bool ZtScriptCallForeignHandler(ZtScriptFrame*, ZtScriptInstanceRef instance,
                                                      ZtScriptForeignHandlerDefinition* definition,
                                                      const uint32_t*, uint32_t)
{
    ZtScriptModuleRef module = instance->module;
    return ZtErrorCreateAndThrow(g_zt_script_errors.foreign_handler_binding, "module",
                                 static_cast<ZtValueRef>(module->record.name), "handler",
                                 static_cast<ZtValueRef>(ZtScriptModuleGetDefinitionName(
                                     module, reinterpret_cast<ZtScriptDefinition*>(definition))),
                                 nullptr);
}
