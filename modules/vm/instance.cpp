// Instances of prepared modules: their variable slots, and the handler values made from their
// handlers, cached per definition.
//
// A handler value names its instance without holding it, and the instance holds the value through
// its cache, so neither keeps the other alive; when the instance goes it clears the name in every
// value it made, and a value that outlives it refuses to run.

#include "modules/vm/module_private.h"

namespace {

struct HandlerContext
{
    ZtScriptInstanceRef instance;
    ZtScriptDefinition* definition;
};

void ReleaseHandlerContext(void*) {}

bool InvokeHandlerValue(void* context, ZtValueRef* arguments, uint32_t argument_count, ZtValueRef& r_result)
{
    const HandlerContext* target = static_cast<const HandlerContext*>(context);
    if (target->instance == nullptr)
        return ZtErrorThrowGeneric(ZtSTR("the module instance of the handler no longer exists"));
    if (target->definition->kind != kZtScriptDefinitionKindHandler)
        return ZtErrorThrowGeneric(ZtSTR("out-of-frame indirect foreign handler calls not yet supported"));
    return ZtScriptCallHandlerChecked(target->definition, target->instance, arguments, argument_count,
                                      r_result);
}

bool DescribeHandlerValue(void* context, ZtStringRef& r_description)
{
    const HandlerContext* target = static_cast<const HandlerContext*>(context);
    if (target->instance == nullptr) return ZtStringFormat(r_description, "<handler>");
    ZtScriptModuleRef module = target->instance->module;
    return ZtStringFormat(r_description, "%@.%@()", module->record.name,
                          ZtScriptModuleGetDefinitionName(module, target->definition));
}

const ZtHandlerCallbacks ZtScriptHandlerCallbacks = {
    sizeof(HandlerContext),
    ReleaseHandlerContext,
    InvokeHandlerValue,
    DescribeHandlerValue,
};

// A new handler value for the definition, or null (retained) for one that gives none.
bool MakeHandlerValue(ZtScriptInstanceRef instance, ZtScriptDefinition* definition, ZtValueRef& r_value)
{
    ZtScriptModuleRef module = instance->module;
    HandlerContext context = {instance, definition};
    if (definition->kind == kZtScriptDefinitionKindHandler) {
        ZtTypeInfoRef type =
            module->type_infos[reinterpret_cast<ZtScriptHandlerDefinition*>(definition)->type];
        ZtHandlerRef handler;
        if (!ZtHandlerCreate(type, &ZtScriptHandlerCallbacks, &context, handler)) return false;
        r_value = handler;
        return true;
    }
    if (definition->kind == kZtScriptDefinitionKindForeignHandler) {
        ZtScriptForeignHandlerDefinition* foreign =
            reinterpret_cast<ZtScriptForeignHandlerDefinition*>(definition);
        int32_t convention;
        bool bound;
        if (!ZtScriptBindForeignHandler(instance, foreign, convention, false, bound)) return false;
        if (bound) {
            ZtTypeInfoRef type = module->type_infos[foreign->type];
            void* layout;
            if (!ZtHandlerTypeInfoGetLayoutType(type, ZtScriptForeignConventionAbi(convention), layout))
                return ZtErrorThrowGeneric(nullptr);
            foreign->convention = convention;
            foreign->layout = layout;
            ZtHandlerRef handler;
            if (!ZtHandlerCreate(type, &ZtScriptHandlerCallbacks, &context, handler)) return false;
            r_value = handler;
            return true;
        }
    }
    r_value = ZtValueRetain(kZtNull);
    return true;
}

// Where the definition's entry is, or would go, in the cache sorted by definition identity.
uint32_t CachePosition(ZtScriptInstanceRef instance, const ZtScriptDefinition* definition)
{
    uint32_t low = 0, high = instance->handler_value_count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (instance->handler_values[middle].definition < definition)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

ZtScriptDefinition* ExportedHandler(ZtScriptInstanceRef instance, ZtNameRef name)
{
    ZtScriptDefinition* definition;
    return ZtScriptFindExportedHandler(instance->module, name, definition) ? definition : nullptr;
}

bool ThrowForModule(ZtTypeInfoRef type, ZtScriptModuleRef module, const char* key, ZtValueRef value)
{
    return ZtErrorCreateAndThrow(type, "module", static_cast<ZtValueRef>(module->record.name), key, value,
                                 nullptr);
}

// The accessor definition of a property (followed through an import), or null for none.
ZtScriptDefinition* Accessor(ZtScriptModuleRef module, uint32_t accessor, ZtScriptModuleRef& r_owner)
{
    ZtScriptDefinition* definition;
    if (accessor == 0 || !ZtScriptResolveDefinition(module, ZtScriptModuleGetDefinition(module, accessor - 1),
                                                    r_owner, definition))
        return nullptr;
    return definition;
}

ZtScriptInstanceRef InstanceFor(ZtScriptInstanceRef instance, ZtScriptModuleRef owner)
{
    return owner == instance->module ? instance : owner->shared_instance;
}

} // namespace

bool ZtScriptInstantiateModule(ZtScriptModuleRef module, ZtScriptInstanceRef& r_instance)
{
    if (!ZtScriptIsModuleUsable(module)) return false;
    bool widget = ZtScriptIsWidgetModule(module);
    if (!widget && module->shared_instance != nullptr) {
        r_instance = ZtScriptRetainInstance(module->shared_instance);
        return true;
    }
    ZtScriptObject* object;
    if (!ZtScriptAllocateObject(kZtScriptObjectKindInstance, sizeof(ZtScriptInstance), object)) return false;
    ZtScriptInstanceRef instance = reinterpret_cast<ZtScriptInstanceRef>(object);
    if (!ZtMemoryNewArray(module->slot_count, instance->slots)) {
        ZtMemoryDelete(object);
        return false;
    }
    instance->slot_count = module->slot_count;
    for (uint32_t i = 0; i < instance->slot_count; ++i)
        instance->slots[i] = ZtValueRetain(kZtNull);
    instance->module = ZtScriptRetainModule(module);
    if (!widget) module->shared_instance = instance;
    r_instance = instance;
    return true;
}

void ZtScriptDestroyInstance(ZtScriptInstanceRef instance)
{
    for (uint32_t i = 0; i < instance->slot_count; ++i)
        ZtValueRelease(instance->slots[i]);
    ZtMemoryDeleteArray(instance->slots);
    for (uint32_t i = 0; i < instance->handler_value_count; ++i) {
        ZtValueRef value = instance->handler_values[i].value;
        if (ZtValueGetTypeCode(value) == kZtValueTypeCodeHandler)
            static_cast<HandlerContext*>(ZtHandlerGetContext(static_cast<ZtHandlerRef>(value)))->instance =
                nullptr;
        ZtValueRelease(value);
    }
    ZtMemoryDeleteArray(instance->handler_values);
    if (instance->module->shared_instance == instance) instance->module->shared_instance = nullptr;
    ZtScriptReleaseModule(instance->module);
}

ZtScriptInstanceRef ZtScriptRetainInstance(ZtScriptInstanceRef instance)
{
    ZtScriptRetainObject(&instance->object);
    return instance;
}

void ZtScriptReleaseInstance(ZtScriptInstanceRef instance)
{
    if (instance != nullptr) ZtScriptReleaseObject(&instance->object);
}

ZtScriptModuleRef ZtScriptGetInstanceModule(ZtScriptInstanceRef instance)
{
    return instance->module;
}

bool ZtScriptGetHandlerValue(ZtScriptInstanceRef instance, ZtScriptDefinition* definition,
                             ZtValueRef& r_value)
{
    uint32_t position = CachePosition(instance, definition);
    if (position < instance->handler_value_count &&
        instance->handler_values[position].definition == definition) {
        r_value = instance->handler_values[position].value;
        return true;
    }
    ZtValueRef value = nullptr;
    if (!MakeHandlerValue(instance, definition, value)) return false;
    uint32_t count = instance->handler_value_count;
    if (!ZtMemoryResizeArray(count + 1, instance->handler_values, count)) {
        ZtValueRelease(value);
        return false;
    }
    for (uint32_t i = count - 1; i > position; --i)
        instance->handler_values[i] = instance->handler_values[i - 1];
    instance->handler_values[position] = {definition, static_cast<ZtHandlerRef>(value)};
    instance->handler_value_count = count;
    r_value = value;
    return true;
}

bool ZtScriptHandlerValueGetTarget(ZtHandlerRef value, ZtScriptInstanceRef& r_instance,
                                   ZtScriptDefinition*& r_definition)
{
    if (ZtHandlerGetCallbacks(value) != &ZtScriptHandlerCallbacks) return false;
    const HandlerContext* context = static_cast<const HandlerContext*>(ZtHandlerGetContext(value));
    r_instance = context->instance;
    r_definition = context->definition;
    return true;
}

bool ZtScriptIsGetterShape(ZtTypeInfoRef handler_type)
{
    return ZtHandlerTypeInfoGetParameterCount(handler_type) == 0 &&
           ZtHandlerTypeInfoGetReturnType(handler_type) != kZtNullTypeInfo;
}

bool ZtScriptIsSetterShape(ZtTypeInfoRef handler_type)
{
    return ZtHandlerTypeInfoGetParameterCount(handler_type) == 1 &&
           ZtHandlerTypeInfoGetParameterMode(handler_type, 0) == kZtHandlerTypeFieldModeIn;
}

bool ZtScriptCallHandlerChecked(ZtScriptDefinition* definition, ZtScriptInstanceRef instance,
                                ZtValueRef* x_arguments, uint32_t argument_count, ZtValueRef& r_result)
{
    ZtScriptModuleRef module = instance->module;
    ZtValueRef handler_name = ZtScriptModuleGetDefinitionName(module, definition);
    // Foreign handlers run only from byte code, where the foreign-call layer has the caller's registers.
    if (definition->kind != kZtScriptDefinitionKindHandler)
        return ZtErrorThrowGeneric(ZtSTR("foreign handlers cannot be called from outside module code"));
    ZtScriptHandlerDefinition* handler = reinterpret_cast<ZtScriptHandlerDefinition*>(definition);
    if (handler->scope == kZtScriptHandlerScopeContext)
        return ZtErrorCreateAndThrow(g_zt_script_errors.cannot_call_context_handler, "module",
                                     static_cast<ZtValueRef>(module->record.name), "handler", handler_name,
                                     nullptr);
    ZtTypeInfoRef type = module->type_infos[handler->type];
    uint32_t parameters = ZtHandlerTypeInfoGetParameterCount(type);
    if (argument_count != parameters)
        return ZtErrorCreateAndThrow(g_zt_script_errors.wrong_number_of_arguments, "module",
                                     static_cast<ZtValueRef>(module->record.name), "handler", handler_name,
                                     nullptr);
    for (uint32_t i = 0; i < parameters; ++i) {
        if (ZtHandlerTypeInfoGetParameterMode(type, i) == kZtHandlerTypeFieldModeOut) continue;
        ZtValueRef parameter = ZtScriptHandlerGetRegisterName(module, handler, i);
        if (x_arguments[i] == nullptr)
            return ZtErrorCreateAndThrow(g_zt_script_errors.in_parameter_not_defined, "module",
                                         static_cast<ZtValueRef>(module->record.name), "handler",
                                         handler_name, "parameter", parameter, nullptr);
        ZtTypeInfoRef parameter_type = ZtHandlerTypeInfoGetParameterType(type, i);
        if (!ZtTypeInfoConforms(ZtValueGetTypeInfo(x_arguments[i]), parameter_type)) {
            if (ZtErrorIsPending()) return false;
            return ZtErrorCreateAndThrow(g_zt_script_errors.argument_value_type, "module",
                                         static_cast<ZtValueRef>(module->record.name), "handler",
                                         handler_name, "parameter", parameter, "type",
                                         static_cast<ZtValueRef>(ZtScriptTypeGetName(parameter_type)),
                                         "value", x_arguments[i], nullptr);
        }
    }
    return ZtScriptExecute(instance, definition, x_arguments, argument_count, r_result);
}

bool ZtScriptCallHandlerByName(ZtScriptInstanceRef instance, ZtNameRef name, ZtValueRef* x_arguments,
                               uint32_t argument_count, ZtValueRef& r_result)
{
    ZtScriptDefinition* definition = ExportedHandler(instance, name);
    if (definition == nullptr)
        return ThrowForModule(g_zt_script_errors.handler_not_found, instance->module, "handler", name);
    return ZtScriptCallHandlerChecked(definition, instance, x_arguments, argument_count, r_result);
}

bool ZtScriptTryCallHandlerByName(ZtScriptInstanceRef instance, ZtNameRef name, ZtValueRef* x_arguments,
                                  uint32_t argument_count, ZtValueRef& r_result)
{
    ZtScriptDefinition* definition = ExportedHandler(instance, name);
    if (definition == nullptr) {
        r_result = ZtValueRetain(kZtNull);
        return true;
    }
    return ZtScriptCallHandlerChecked(definition, instance, x_arguments, argument_count, r_result);
}

bool ZtScriptGetProperty(ZtScriptInstanceRef instance, ZtNameRef name, ZtValueRef& r_value)
{
    ZtScriptModuleRef module = instance->module;
    ZtScriptDefinition* property;
    if (!ZtScriptFindExportedProperty(module, name, property))
        return ThrowForModule(g_zt_script_errors.property_not_found, module, "property", name);
    ZtScriptModuleRef owner;
    ZtScriptDefinition* getter =
        Accessor(module, reinterpret_cast<ZtScriptPropertyDefinition*>(property)->getter, owner);
    if (getter != nullptr && getter->kind == kZtScriptDefinitionKindVariable) {
        ZtScriptInstanceRef holder = InstanceFor(instance, owner);
        r_value =
            ZtValueRetain(holder->slots[reinterpret_cast<ZtScriptVariableDefinition*>(getter)->slot_index]);
        return true;
    }
    if (getter != nullptr && getter->kind == kZtScriptDefinitionKindHandler)
        return ZtScriptExecute(InstanceFor(instance, owner), getter, nullptr, 0, r_value);
    // A property without a readable getter reads as nothing.
    r_value = ZtValueRetain(kZtNull);
    return true;
}

bool ZtScriptSetProperty(ZtScriptInstanceRef instance, ZtNameRef name, ZtValueRef value)
{
    ZtScriptModuleRef module = instance->module;
    ZtScriptDefinition* property;
    if (!ZtScriptFindExportedProperty(module, name, property))
        return ThrowForModule(g_zt_script_errors.property_not_found, module, "property", name);
    ZtScriptModuleRef owner;
    ZtScriptDefinition* setter =
        Accessor(module, reinterpret_cast<ZtScriptPropertyDefinition*>(property)->setter, owner);
    if (setter == nullptr)
        return ThrowForModule(g_zt_script_errors.cannot_set_read_only_property, module, "property", name);
    ZtTypeInfoRef type;
    if (setter->kind == kZtScriptDefinitionKindVariable)
        type = owner->type_infos[reinterpret_cast<ZtScriptVariableDefinition*>(setter)->type];
    else if (setter->kind == kZtScriptDefinitionKindHandler)
        type = ZtHandlerTypeInfoGetParameterType(
            owner->type_infos[reinterpret_cast<ZtScriptHandlerDefinition*>(setter)->type], 0);
    else
        return true;
    if (!ZtTypeInfoConforms(ZtValueGetTypeInfo(value), type)) {
        if (ZtErrorIsPending()) return false;
        return ZtErrorCreateAndThrow(
            g_zt_script_errors.property_value_type, "module", static_cast<ZtValueRef>(module->record.name),
            "property", static_cast<ZtValueRef>(name), "type",
            static_cast<ZtValueRef>(ZtScriptTypeGetName(type)), "value", value, nullptr);
    }
    ZtScriptInstanceRef holder = InstanceFor(instance, owner);
    if (setter->kind == kZtScriptDefinitionKindVariable) {
        ZtValueRef& slot = holder->slots[reinterpret_cast<ZtScriptVariableDefinition*>(setter)->slot_index];
        ZtValueRetain(value);
        ZtValueRelease(slot);
        slot = value;
        return true;
    }
    // The argument array is the caller's to release, whatever the setter's parameter mode.
    ZtValueRef arguments[1] = {ZtValueRetain(value)};
    ZtValueRef result;
    bool ok = ZtScriptExecute(holder, setter, arguments, 1, result);
    ZtValueRelease(arguments[0]);
    if (ok) ZtValueRelease(result);
    return ok;
}
