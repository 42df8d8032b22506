// The byte-code interpreter: a loop over the instructions of the running frame, with its own chain of
// frames so that calls between byte-code handlers never recurse on the native stack. Every store into
// a register is checked against the register's declared type, every read for use against
// definedness, and a failure adds the source position of every active frame to the error.
//
// The code was checked when its module was prepared: registers lie inside the frame, constant and
// definition indexes inside the module and jumps on instruction starts inside the handler.

#include "modules/vm/bytecode.h"
#include "modules/vm/module_private.h"

namespace {

// The module whose byte code made the foreign call now in progress, or null before the outermost
// such call starts and after it ends. CallForeign sets it and puts the former value back, and
// ZtScriptGetCurrentModule reads it.
ZtScriptModuleRef s_current_foreign_module = nullptr;

// Converts a name, string or other reference to the base reference type, so that each value in the
// null-terminated argument list of an error call has the same type.
ZtValueRef V(ZtValueRef value)
{
    return value;
}

ZtScriptModuleRef ModuleOf(const ZtScriptFrame* frame)
{
    return frame->instance->module;
}

ZtTypeInfoRef HandlerTypeOf(ZtScriptModuleRef module, const ZtScriptHandlerDefinition* handler)
{
    return module->type_infos[handler->type];
}

// The cast relies on a handler definition starting with the same layout as ZtScriptDefinition. The
// call code below casts in the other direction after looking at `kind`.
ZtNameRef HandlerName(const ZtScriptFrame* frame)
{
    return ZtScriptModuleGetDefinitionName(ModuleOf(frame),
                                           reinterpret_cast<const ZtScriptDefinition*>(frame->handler));
}

// The declared type of a register: a parameter's or a local's; null for a temporary.
ZtTypeInfoRef DeclaredType(const ZtScriptFrame* frame, uint32_t reg)
{
    ZtScriptModuleRef module = ModuleOf(frame);
    ZtTypeInfoRef handler_type = HandlerTypeOf(module, frame->handler);
    // Registers are numbered parameters first, then locals, then temporaries. With 2 parameters
    // and 3 locals, registers 0 and 1 are parameters, 2 to 4 are locals and 5 upwards are
    // temporaries; register 3 becomes 3 - 2 = 1 and takes local_types[1].
    uint32_t parameters = ZtHandlerTypeInfoGetParameterCount(handler_type);
    if (reg < parameters) return ZtHandlerTypeInfoGetParameterType(handler_type, reg);
    reg -= parameters;
    if (reg < frame->handler->local_type_count) return module->type_infos[frame->handler->local_types[reg]];
    return nullptr;
}

// Whether the value may be stored where `type` is expected; false only with an error pending.
bool Conforms(ZtValueRef value, ZtTypeInfoRef type, bool& r_conforms)
{
    // The return value and `r_conforms` answer different questions. A plain mismatch returns true
    // with `r_conforms` false and no error pending, so the caller must raise its own; a false
    // return means the check itself failed and its error must be passed on as it is.
    r_conforms = ZtTypeInfoConforms(ZtValueGetTypeInfo(value), type);
    return r_conforms || !ZtErrorIsPending();
}

// Whether a type is optional; false only with an error pending (the type does not resolve).
bool IsOptional(ZtTypeInfoRef type, bool& r_optional)
{
    ZtResolvedTypeInfo resolved;
    if (!ZtTypeInfoResolve(type, resolved)) return false;
    r_optional = resolved.is_optional;
    return true;
}

void ReplaceValue(ZtValueRef& x_slot, ZtValueRef value)
{
    if (x_slot == value) return;
    // The new value is retained before the old one is released, because the old value may hold the
    // last other reference to it, as when a list in the slot is replaced by one of its own
    // elements.
    ZtValueRetain(value);
    ZtValueRelease(x_slot);
    x_slot = value;
}

// Reads a register for use: a null value in a register whose declared type resolves and is not
// optional has not been defined yet.
bool UseRegister(const ZtScriptFrame* frame, uint32_t reg, ZtValueRef& r_value)
{
    // The value handed back is borrowed from the slot: no reference is added, so it lasts only
    // while the register keeps it. A caller that needs it beyond a store to that register or the
    // end of the frame must retain it.
    ZtValueRef value = frame->slots[reg];
    if (value == kZtNull) {
        ZtTypeInfoRef type = DeclaredType(frame, reg);
        ZtResolvedTypeInfo resolved;
        // A temporary has no declared type, so null in it counts as an ordinary value. Only a
        // parameter or local can be reported as used before it was defined.
        if (type != nullptr) {
            if (ZtTypeInfoResolve(type, resolved)) {
                if (!resolved.is_optional)
                    return ZtErrorCreateAndThrow(
                        g_zt_script_errors.variable_used_before_defined, "module",
                        V(ModuleOf(frame)->record.name), "handler", V(HandlerName(frame)), "variable",
                        V(ZtScriptHandlerGetRegisterName(ModuleOf(frame), frame->handler, reg)), nullptr);
            } else {
                // A type that does not resolve makes no claim on definedness.
                ZtErrorRef error;
                // The failed resolve left an error pending. It is taken and dropped here because
                // the read goes on and succeeds; a true return with an error still pending would
                // mislead the callers.
                if (ZtErrorCatch(error)) ZtValueRelease(error);
            }
        }
    }
    r_value = value;
    return true;
}

bool StoreRegister(ZtScriptFrame* frame, uint32_t reg, ZtValueRef value)
{
    // Temporaries skip the check and accept a value of whatever type. For parameters and locals
    // the slot is changed only after the value conforms, so a failed store leaves the old value in
    // place.
    ZtTypeInfoRef type = DeclaredType(frame, reg);
    if (type != nullptr) {
        bool conforms;
        if (!Conforms(value, type, conforms)) return false;
        if (!conforms)
            return ZtErrorCreateAndThrow(
                g_zt_script_errors.variable_value_type, "module", V(ModuleOf(frame)->record.name), "handler",
                V(HandlerName(frame)), "variable",
                V(ZtScriptHandlerGetRegisterName(ModuleOf(frame), frame->handler, reg)), "type",
                V(ZtScriptTypeGetName(type)), "value", value, nullptr);
    }
    ReplaceValue(frame->slots[reg], value);
    return true;
}

} // namespace

// This and the next three functions give outside callers the same answers the interpreter uses, as
// the helpers themselves are local to this file.
ZtScriptModuleRef ZtScriptFrameGetModule(const ZtScriptFrame* frame)
{
    return ModuleOf(frame);
}

ZtNameRef ZtScriptFrameGetHandlerName(const ZtScriptFrame* frame)
{
    return HandlerName(frame);
}

ZtTypeInfoRef ZtScriptFrameGetDeclaredType(const ZtScriptFrame* frame, uint32_t reg)
{
    return DeclaredType(frame, reg);
}

// Same contract as UseRegister: the value is borrowed, and `r_value` is set only when true is
// returned.
bool ZtScriptFrameUseRegister(const ZtScriptFrame* frame, uint32_t reg, ZtValueRef& r_value)
{
    return UseRegister(frame, reg, r_value);
}

namespace {

// ---- Frames.

// A frame and its slots are one block: a call costs one allocation.
bool ZtScriptPushFrame(ZtScriptHandlerDefinition* handler, ZtScriptFrame* caller,
                       ZtScriptInstanceRef instance, ZtScriptFrame*& r_frame)
{
    // Nothing here sets the context table, its count or the argument map, yet ZtScriptPopFrame
    // walks and frees them. The new block must therefore come back zeroed.
    ZtScriptFrame* frame;
    if (!ZtMemoryNew(sizeof(ZtScriptFrame) + size_t(handler->slot_count) * sizeof(ZtValueRef), frame))
        return false;
    // The slots start directly behind the frame structure. That structure holds pointers itself,
    // so its size keeps the slot array aligned for pointers.
    frame->slots = reinterpret_cast<ZtValueRef*>(frame + 1);
    frame->slot_count = handler->slot_count;
    // Slots hold kZtNull, not nullptr, from the start. UseRegister compares with kZtNull to find
    // undefined registers, and ReplaceValue can then treat the first store like the others.
    for (uint32_t i = 0; i < frame->slot_count; ++i)
        frame->slots[i] = ZtValueRetain(kZtNull);
    frame->caller = caller;
    // The frame keeps its own reference to the instance, so the module and variables it works on
    // stay reachable until ZtScriptPopFrame gives the reference back.
    frame->instance = ZtScriptRetainInstance(instance);
    frame->handler = handler;
    frame->address = handler->start_address;
    frame->result_register = kZtScriptDiscardResult;
    r_frame = frame;
    return true;
}

ZtScriptFrame* ZtScriptPopFrame(ZtScriptFrame* frame)
{
    // The caller link is read first, since the frame is gone by the time it is returned. The
    // result is null for the outermost frame, which is what ends the loop in Unwind.
    ZtScriptFrame* caller = frame->caller;
    for (uint32_t i = 0; i < frame->slot_count; ++i)
        ZtValueRelease(frame->slots[i]);
    for (uint32_t i = 0; i < frame->context_count; ++i)
        ZtValueRelease(frame->context[i]);
    // The context table and argument map are separate allocations and are freed on their own. The
    // slots share the frame's block and go with it.
    ZtMemoryDeleteArray(frame->context);
    ZtMemoryDeleteArray(frame->argument_map);
    ZtScriptReleaseInstance(frame->instance);
    ZtMemoryDelete(frame);
    return caller;
}

// ---- Errors.

// Pops every frame from `frame` outwards, adding each frame's source position to the pending error,
// and raises it again. Always false.
bool Unwind(ZtScriptFrame* frame)
{
    ZtErrorRef error = nullptr;
    // The error is taken out of the pending state while the frames are popped. If none was
    // pending, a generic one is raised so that the false result still comes with an error; `error`
    // stays null and the frames are popped without positions.
    if (ZT_NEVER(!ZtErrorCatch(error))) ZtErrorThrowGeneric(nullptr);
    while (frame != nullptr) {
        const ZtScriptModuleRecord& record = ModuleOf(frame)->record;
        if (error != nullptr && record.position_count != 0) {
            // Finds the last position entry at or before the frame's address, which needs the
            // table sorted by address. With entries at 0, 10 and 24 and an address of 12, entry 1
            // is chosen. An address before the first entry falls back to entry 0.
            uint32_t chosen = 0;
            for (uint32_t i = 0; i < record.position_count && record.positions[i].address <= frame->address;
                 ++i)
                chosen = i;
            const ZtScriptPosition& position = record.positions[chosen];
            if (!ZtErrorUnwind(error, record.source_files[position.file], position.line, 1)) {
                // The out-of-memory error is pending in its place.
                ZtValueRelease(error);
                // With `error` null, the remaining frames are still popped but add no position,
                // and the block after the loop does not raise the old error over the new one.
                error = nullptr;
            }
        }
        frame = ZtScriptPopFrame(frame);
    }
    if (error != nullptr) {
        // Raising the error again leaves the reference obtained by the catch in our hands, so it
        // is released afterwards.
        ZtErrorThrow(error);
        ZtValueRelease(error);
    }
    return false;
}

// ---- Calls.

bool ThrowWrongArguments(ZtScriptModuleRef module, const ZtScriptDefinition* handler)
{
    return ZtErrorCreateAndThrow(g_zt_script_errors.wrong_number_of_arguments, "module",
                                 V(module->record.name), "handler",
                                 V(ZtScriptModuleGetDefinitionName(module, handler)), nullptr);
}

// Pushes a frame for the byte-code handler called from `caller` with the argument registers `arguments`;
// the new frame becomes `x_frame`.
bool ZtScriptCallHandlerInFrame(ZtScriptFrame*& x_frame, ZtScriptInstanceRef instance,
                                ZtScriptHandlerDefinition* handler, uint32_t result_register,
                                const uint32_t* arguments, uint32_t argument_count)
{
    // All checks run before the frame is pushed, and `x_frame` changes only on success. A rejected
    // call thus leaves the caller as the running frame, and the error is placed at the call.
    ZtScriptFrame* caller = x_frame;
    ZtScriptModuleRef module = instance->module;
    const ZtScriptDefinition* definition = reinterpret_cast<const ZtScriptDefinition*>(handler);
    ZtTypeInfoRef type = HandlerTypeOf(module, handler);
    uint32_t parameters = ZtHandlerTypeInfoGetParameterCount(type);
    if (argument_count != parameters) return ThrowWrongArguments(module, definition);
    // The map from parameter to caller register is needed only when Return has something to write
    // back, that is when some parameter is not of mode in. Calls with in parameters alone save the
    // allocation.
    bool keeps_map = false;
    for (uint32_t i = 0; i < parameters; ++i) {
        ZtHandlerTypeFieldMode mode = ZtHandlerTypeInfoGetParameterMode(type, i);
        if (mode != kZtHandlerTypeFieldModeIn) keeps_map = true;
        // An out argument may still be undefined in the caller, so it is neither read nor checked
        // here, and its slot in the new frame stays null until the handler assigns it.
        if (mode == kZtHandlerTypeFieldModeOut) continue;
        ZtValueRef value = nullptr;
        if (!UseRegister(caller, arguments[i], value)) return false;
        ZtTypeInfoRef parameter_type = ZtHandlerTypeInfoGetParameterType(type, i);
        bool conforms;
        if (!Conforms(value, parameter_type, conforms)) return false;
        if (!conforms)
            return ZtErrorCreateAndThrow(g_zt_script_errors.argument_value_type, "module",
                                         V(module->record.name), "handler",
                                         V(ZtScriptModuleGetDefinitionName(module, definition)), "parameter",
                                         V(ZtScriptHandlerGetRegisterName(module, handler, i)), "type",
                                         V(ZtScriptTypeGetName(parameter_type)), "value", value, nullptr);
    }
    ZtScriptFrame* frame;
    if (!ZtScriptPushFrame(handler, caller, instance, frame)) return false;
    if (keeps_map && !ZtMemoryNewArray(argument_count, frame->argument_map)) {
        // The frame is not yet the running one, so popping it here undoes the push completely and
        // `x_frame` still names the caller.
        ZtScriptPopFrame(frame);
        return false;
    }
    for (uint32_t i = 0; i < parameters; ++i) {
        // The registers are copied because `arguments` points into the instruction object, which
        // ZtScriptExecute decodes into again before the called handler returns.
        if (keeps_map) frame->argument_map[i] = arguments[i];
        if (ZtHandlerTypeInfoGetParameterMode(type, i) != kZtHandlerTypeFieldModeOut)
            ReplaceValue(frame->slots[i], caller->slots[arguments[i]]);
    }
    frame->result_register = result_register;
    // Nothing is run here. The loop in ZtScriptExecute picks up the new frame at its start
    // address, and the caller's address already points past the call, so it continues there after
    // Return.
    x_frame = frame;
    return true;
}

bool CallForeign(ZtScriptFrame* frame, ZtScriptInstanceRef instance, ZtScriptDefinition* definition,
                 const uint32_t* operands, uint32_t operand_count)
{
    // Foreign code may enter the interpreter again and make further foreign calls. Saving the old
    // value lets each call restore the one outside it. The module recorded is the calling frame's,
    // not the one that defines the foreign handler.
    ZtScriptModuleRef saved = s_current_foreign_module;
    s_current_foreign_module = ModuleOf(frame);
    bool ok = ZtScriptCallForeignHandler(frame, instance,
                                         reinterpret_cast<ZtScriptForeignHandlerDefinition*>(definition),
                                         operands, operand_count);
    s_current_foreign_module = saved;
    return ok;
}

bool ThrowNotCallable(ZtScriptModuleRef module, const ZtScriptDefinition* definition)
{
    return ZtScriptThrowModuleError("%{module}.%{definition} is not a handler", "module", module->record.name,
                                    "definition", ZtScriptModuleGetDefinitionName(module, definition),
                                    nullptr);
}

// Calls a handler or foreign handler definition, already followed through imports, in `instance`.
// `operands` are the result register and then the argument registers.
bool ZtScriptCallDefinition(ZtScriptFrame*& x_frame, ZtScriptInstanceRef instance,
                            ZtScriptDefinition* definition, const uint32_t* operands, uint32_t operand_count)
{
    if (ZT_NEVER(instance == nullptr)) return ThrowNotCallable(ModuleOf(x_frame), definition);
    switch (definition->kind) {
    case kZtScriptDefinitionKindHandler:
        // The first operand is split off as the result register. Operands 7, 2, 3 with a count of
        // 3 become result register 7 and the two argument registers 2 and 3.
        return ZtScriptCallHandlerInFrame(x_frame, instance,
                                          reinterpret_cast<ZtScriptHandlerDefinition*>(definition),
                                          operands[0], operands + 1, operand_count - 1);
    case kZtScriptDefinitionKindForeignHandler:
        return CallForeign(x_frame, instance, definition, operands, operand_count);
    default:
        return ThrowNotCallable(instance->module, definition);
    }
}

// The definition an index of `module` names, followed through imports, and the instance it runs in:
// `instance` for the module's own, the defining module's shared instance for an import.
bool Locate(ZtScriptModuleRef module, ZtScriptInstanceRef instance, uint32_t index,
            ZtScriptModuleRef& r_module, ZtScriptDefinition*& r_definition, ZtScriptInstanceRef& r_instance)
{
    ZtScriptDefinition* definition = ZtScriptModuleGetDefinition(module, index);
    if (ZT_NEVER(!ZtScriptResolveDefinition(module, definition, r_module, r_definition)))
        return ZtScriptThrowModuleError("%{name} is not valid - malformed bytecode", "name",
                                        module->record.name, nullptr);
    // A handler must run with the variables of the module that defines it. A definition of the
    // same module keeps the instance passed in, while an imported one switches to its own module's
    // shared instance.
    r_instance = r_module == module ? instance : r_module->shared_instance;
    // A dependency's shared instance lives as long as the modules that depend on it.
    if (ZT_NEVER(r_instance == nullptr))
        return ZtScriptThrowModuleError("%{name} not usable - dependent module not found %{dependency}",
                                        "name", module->record.name, "dependency", r_module->record.name,
                                        nullptr);
    return true;
}

// The cost of passing the argument values to the handler type, or -1 when they cannot be passed.
bool ScoreCandidate(const ZtScriptFrame* frame, ZtTypeInfoRef type, const uint32_t* arguments,
                    int64_t& r_score)
{
    // The score counts the arguments that fit only by conforming to another type; exact matches
    // cost nothing. An exact first argument and a merely conforming second one give 1. A false
    // return is kept for errors, so -1 in `r_score` with a true return just rules the candidate
    // out.
    int64_t score = 0;
    uint32_t parameters = ZtHandlerTypeInfoGetParameterCount(type);
    for (uint32_t i = 0; i < parameters; ++i) {
        if (ZtHandlerTypeInfoGetParameterMode(type, i) == kZtHandlerTypeFieldModeOut) continue;
        // The slot is read directly, without the definedness check, so an undefined register is
        // scored as null.
        ZtValueRef value = frame->slots[arguments[i]];
        ZtTypeInfoRef value_type = ZtValueGetTypeInfo(value);
        ZtTypeInfoRef parameter_type = ZtHandlerTypeInfoGetParameterType(type, i);
        if (value_type == parameter_type) continue;
        ZtResolvedTypeInfo value_resolved, parameter_resolved;
        if (!ZtTypeInfoResolve(value_type, value_resolved) ||
            !ZtTypeInfoResolve(parameter_type, parameter_resolved))
            return false;
        if (value == kZtNull) {
            // Null fits an optional parameter at no cost and rules out a handler whose parameter
            // is not optional, whatever the other arguments score.
            if (parameter_resolved.is_optional) continue;
            r_score = -1;
            return true;
        }
        // Types that differ as declared can still resolve to the same type, for instance when only
        // one is optional. That counts as an exact match.
        if (value_resolved.type == parameter_resolved.type) continue;
        if (!ZtResolvedTypeInfoConforms(value_resolved, parameter_resolved)) {
            r_score = -1;
            return true;
        }
        ++score;
    }
    r_score = score;
    return true;
}

bool AppendJoined(ZtStringRef text, ZtNameRef name)
{
    // The comma goes in only once there is text before it, so the names a and b give "a,b" with
    // none at either end.
    return (ZtStringIsEmpty(text) || ZtStringAppendChar(text, u',')) &&
           ZtStringAppend(text, ZtNameGetString(name));
}

bool ThrowNoMatchingHandler(const ZtScriptFrame* frame, ZtScriptModuleRef module,
                            const ZtScriptGroupDefinition* group, const uint32_t* arguments,
                            uint32_t argument_count)
{
    ZtStringRef handlers, types;
    if (!ZtStringCreateMutable(0, handlers)) return false;
    if (!ZtStringCreateMutable(0, types)) {
        ZtValueRelease(handlers);
        return false;
    }
    // Building the lists can fail too. In that case the loops stop, the no-match error is not
    // raised and the error from the failed append stays pending; the result is false either way.
    bool ok = true;
    for (uint32_t i = 0; ok && i < group->handler_count; ++i)
        ok = AppendJoined(handlers, ZtScriptModuleGetDefinitionName(
                                        module, module->record.definitions[group->handlers[i]]));
    for (uint32_t i = 0; ok && i < argument_count; ++i) {
        ZtTypeInfoRef type = ZtValueGetTypeInfo(frame->slots[arguments[i]]);
        ok = AppendJoined(types, ZtTypeInfoIsNamed(type) ? ZtNamedTypeInfoGetName(type) : ZtNAME("unknown"));
    }
    if (ok)
        ZtErrorCreateAndThrow(g_zt_script_errors.no_matching_handler, "handlers", V(handlers), "types",
                              V(types), nullptr);
    ZtValueRelease(handlers);
    ZtValueRelease(types);
    return false;
}

// Polymorphic dispatch: the group's handler whose parameters the argument values fit best.
bool ZtScriptCallGroup(ZtScriptFrame*& x_frame, ZtScriptModuleRef module, ZtScriptInstanceRef instance,
                       const ZtScriptGroupDefinition* group, const uint32_t* operands, uint32_t operand_count)
{
    ZtScriptDefinition* best = nullptr;
    ZtScriptInstanceRef best_instance = nullptr;
    int64_t best_score = -1;
    // The indexes in the group belong to `module`, the module that defines the group, which need
    // not be the caller's. Each is followed through imports, and its owner is kept because the
    // type index below counts in the owner's table.
    for (uint32_t i = 0; i < group->handler_count; ++i) {
        ZtScriptModuleRef owner;
        ZtScriptDefinition* definition;
        ZtScriptInstanceRef owner_instance;
        if (!Locate(module, instance, group->handlers[i], owner, definition, owner_instance)) return false;
        if (definition->kind != kZtScriptDefinitionKindHandler &&
            definition->kind != kZtScriptDefinitionKindForeignHandler)
            continue;
        // Both handler kinds keep their type index first after the tag.
        ZtTypeInfoRef type =
            owner->type_infos[reinterpret_cast<ZtScriptHandlerDefinition*>(definition)->type];
        // The operands include the result register, so the parameter count is one less: 3 operands
        // admit only handlers with 2 parameters.
        if (ZtHandlerTypeInfoGetParameterCount(type) + 1 != operand_count) continue;
        int64_t score;
        if (!ScoreCandidate(x_frame, type, operands + 1, score)) return false;
        // Only a strictly lower score replaces the best so far, so among equals the handler listed
        // first in the group wins. With scores 1, 0, 0 the second is called. Reordering a group
        // can change which handler runs.
        if (score < 0 || (best != nullptr && score >= best_score)) continue;
        best = definition;
        best_instance = owner_instance;
        best_score = score;
    }
    if (best == nullptr)
        return ThrowNoMatchingHandler(x_frame, module, group, operands + 1, operand_count - 1);
    return ZtScriptCallDefinition(x_frame, best_instance, best, operands, operand_count);
}

bool CallValue(ZtScriptFrame*& x_frame, const uint32_t* operands, uint32_t operand_count)
{
    ZtScriptFrame* frame = x_frame;
    ZtValueRef value = nullptr;
    // Operand 0 holds the handler value, operand 1 the result register and the rest the arguments.
    // With operands 4, 9, 1, 2 the handler is in register 4, the result goes to 9 and the
    // arguments come from 1 and 2.
    if (!UseRegister(frame, operands[0], value)) return false;
    if (ZtValueGetTypeCode(value) != kZtValueTypeCodeHandler)
        return ZtErrorCreateAndThrow(g_zt_script_errors.not_a_handler_value, "value", value, nullptr);
    ZtHandlerRef handler = static_cast<ZtHandlerRef>(value);
    ZtScriptInstanceRef instance;
    ZtScriptDefinition* definition;
    // A value made from a byte-code or foreign definition goes through the ordinary call path, so
    // byte code gets a frame in this loop instead of a nested run. Skipping operand 0 leaves the
    // result register first, as ZtScriptCallDefinition expects.
    if (ZtScriptHandlerValueGetTarget(handler, instance, definition)) {
        if (instance == nullptr)
            return ZtErrorThrowGeneric(ZtSTR("the module instance of the handler no longer exists"));
        return ZtScriptCallDefinition(x_frame, instance, definition, operands + 1, operand_count - 1);
    }

    // Any other handler value is invoked through its own callbacks on the argument values.
    uint32_t count = operand_count - 2;
    const uint32_t* registers = operands + 2;
    ZtTypeInfoRef type = ZtValueGetTypeInfo(handler);
    // The count must match before the loops below, as they ask the type for the mode of each
    // argument by its index.
    if (count != ZtHandlerTypeInfoGetParameterCount(type)) {
        ZtStringRef description;
        if (!ZtValueCopyDescription(handler, description)) return false;
        ZtErrorCreateAndThrow(g_zt_script_errors.wrong_number_of_arguments, "module",
                              V(ModuleOf(frame)->record.name), "handler", V(description), nullptr);
        ZtValueRelease(description);
        return false;
    }
    // At most the operands of one instruction: no allocation for the call.
    ZtValueRef arguments[kZtScriptMaxOperands];
    // The clean-up at the end releases `count` entries however far the reading got, so the entries
    // not reached must hold null and not stack garbage.
    for (uint32_t i = 0; i < count; ++i)
        arguments[i] = nullptr;
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) {
        ZtValueRef argument;
        ok = UseRegister(frame, registers[i], argument);
        // Each entry owns a reference, so the values outlive changes to the registers during the
        // call, and entries that the callee replaces are released in the same way at the end.
        if (ok) arguments[i] = ZtValueRetain(argument);
    }
    ZtValueRef result = nullptr;
    ok = ok && ZtHandlerInvoke(handler, arguments, count, result);
    // Parameters that are not of mode in are copied back through StoreRegister, so a value the
    // callee produced must still conform to the type of the caller's register. The result is
    // stored last and wins if it shares a register with one of them.
    for (uint32_t i = 0; ok && i < count; ++i)
        if (ZtHandlerTypeInfoGetParameterMode(type, i) != kZtHandlerTypeFieldModeIn)
            ok = StoreRegister(frame, registers[i], arguments[i]);
    if (ok && operands[1] != kZtScriptDiscardResult) ok = StoreRegister(frame, operands[1], result);
    ZtValueRelease(result);
    for (uint32_t i = 0; i < count; ++i)
        ZtValueRelease(arguments[i]);
    return ok;
}

// ---- Definitions read and written.

// The frame whose context table a context variable uses: the caller's for a handler of context scope
// (its own when it has no caller).
ZtScriptFrame* ContextFrame(ZtScriptFrame* frame)
{
    // A handler of context scope thus reads and writes the context variables of the frame that
    // called it, and its changes are still there after it returns. Only one level is climbed, even
    // if the caller has context scope as well.
    if (frame->handler->scope == kZtScriptHandlerScopeContext && frame->caller != nullptr)
        return frame->caller;
    return frame;
}

bool ThrowVariableType(ZtScriptModuleRef module, const ZtScriptDefinition* variable, ZtTypeInfoRef type,
                       ZtValueRef value)
{
    return ZtErrorCreateAndThrow(g_zt_script_errors.variable_value_type, "module", V(module->record.name),
                                 "variable", V(ZtScriptModuleGetDefinitionName(module, variable)), "type",
                                 V(ZtScriptTypeGetName(type)), "value", value, nullptr);
}

bool ReadDefinition(ZtScriptFrame* frame, uint32_t destination, uint32_t index)
{
    ZtScriptModuleRef module;
    ZtScriptDefinition* definition;
    ZtScriptInstanceRef instance;
    if (!Locate(ModuleOf(frame), frame->instance, index, module, definition, instance)) return false;
    switch (definition->kind) {
    case kZtScriptDefinitionKindVariable: {
        const ZtScriptVariableDefinition* variable =
            reinterpret_cast<ZtScriptVariableDefinition*>(definition);
        ZtValueRef value = instance->slots[variable->slot_index];
        // Null in a variable that is not optional means it has not been assigned yet. An optional
        // variable may hold null as a real value, which is passed on.
        if (value == kZtNull) {
            bool optional;
            if (!IsOptional(module->type_infos[variable->type], optional)) return false;
            if (!optional)
                return ZtErrorCreateAndThrow(g_zt_script_errors.variable_used_before_defined, "module",
                                             V(module->record.name), "variable",
                                             V(ZtScriptModuleGetDefinitionName(module, definition)), nullptr);
        }
        return StoreRegister(frame, destination, value);
    }
    case kZtScriptDefinitionKindConstant:
        return StoreRegister(
            frame, destination,
            module->record.values[reinterpret_cast<ZtScriptConstantDefinition*>(definition)->value]);
    case kZtScriptDefinitionKindContextVariable: {
        const ZtScriptContextVariableDefinition* variable =
            reinterpret_cast<ZtScriptContextVariableDefinition*>(definition);
        const ZtScriptFrame* owner = ContextFrame(frame);
        // Reading never grows the table: a slot beyond its end counts as not set.
        ZtValueRef value =
            variable->slot_index < owner->context_count ? owner->context[variable->slot_index] : nullptr;
        // Only nullptr stands for "not set" and selects the default. A variable that was set to
        // null holds kZtNull and keeps it.
        if (value == nullptr) value = module->record.values[variable->default_value];
        return StoreRegister(frame, destination, value);
    }
    case kZtScriptDefinitionKindHandler:
    case kZtScriptDefinitionKindForeignHandler: {
        ZtValueRef value = nullptr;
        return ZtScriptGetHandlerValue(instance, definition, value) &&
               StoreRegister(frame, destination, value);
    }
    default:
        return true;
    }
}

bool WriteDefinition(ZtScriptFrame* frame, uint32_t source, uint32_t index)
{
    ZtValueRef value = nullptr;
    if (!UseRegister(frame, source, value)) return false;
    ZtScriptModuleRef module;
    ZtScriptDefinition* definition;
    ZtScriptInstanceRef instance;
    if (!Locate(ModuleOf(frame), frame->instance, index, module, definition, instance)) return false;
    if (definition->kind == kZtScriptDefinitionKindVariable) {
        const ZtScriptVariableDefinition* variable =
            reinterpret_cast<ZtScriptVariableDefinition*>(definition);
        // The type index belongs to the module that defines the variable, so it is looked up there
        // and not in the running frame's module.
        ZtTypeInfoRef type = module->type_infos[variable->type];
        bool conforms;
        if (!Conforms(value, type, conforms)) return false;
        if (!conforms) return ThrowVariableType(module, definition, type, value);
        ReplaceValue(instance->slots[variable->slot_index], value);
        return true;
    }
    if (definition->kind == kZtScriptDefinitionKindContextVariable) {
        const ZtScriptContextVariableDefinition* variable =
            reinterpret_cast<ZtScriptContextVariableDefinition*>(definition);
        ZtTypeInfoRef type = module->type_infos[variable->type];
        bool conforms;
        if (!Conforms(value, type, conforms)) return false;
        if (!conforms) return ThrowVariableType(module, definition, type, value);
        ZtScriptFrame* owner = ContextFrame(frame);
        // The table grows only when a slot beyond its end is written. Writing slot 3 in a table of
        // 1 makes it 4 long; slots 1 and 2 must come out as nullptr, since ReadDefinition takes
        // that as not set and ZtScriptPopFrame releases every entry.
        if (variable->slot_index >= owner->context_count &&
            !ZtMemoryResizeArray(variable->slot_index + 1, owner->context, owner->context_count))
            return false;
        ReplaceValue(owner->context[variable->slot_index], value);
        return true;
    }
    return true;
}

bool MakeList(ZtScriptFrame* frame, const uint32_t* operands, uint32_t operand_count)
{
    ZtValueRef elements[kZtScriptMaxOperands];
    // Operand 0 is the destination, so operands 5, 1, 2 build a list of the values in registers 1
    // and 2 and store it in register 5. No elements at all is allowed and gives an empty list.
    uint32_t count = operand_count - 1;
    for (uint32_t i = 0; i < count; ++i)
        if (!UseRegister(frame, operands[i + 1], elements[i])) return false;
    ZtProperListRef list;
    if (!ZtProperListCreate(elements, count, list)) return false;
    bool ok = StoreRegister(frame, operands[0], list);
    // StoreRegister took its own reference if it succeeded, so the one from the creation is
    // released in both cases.
    ZtValueRelease(list);
    return ok;
}

bool MakeArray(ZtScriptFrame* frame, const uint32_t* operands, uint32_t operand_count)
{
    ZtArrayRef array;
    if (!ZtArrayCreateMutable(array)) return false;
    bool ok = true;
    // After the destination the operands come in key and value pairs. With 5 operands the loop
    // runs for i = 1 and i = 3.
    for (uint32_t i = 1; ok && i + 1 < operand_count; i += 2) {
        ZtValueRef key, value;
        ok = UseRegister(frame, operands[i], key) && UseRegister(frame, operands[i + 1], value);
        if (!ok) break;
        if (ZtValueGetTypeCode(key) != kZtValueTypeCodeString) {
            ok = ZtErrorCreateAndThrow(g_zt_script_errors.not_a_string_value, "value", key, nullptr);
            break;
        }
        ZtNameRef name;
        ok = ZtNameCreate(static_cast<ZtStringRef>(key), name);
        if (!ok) break;
        ok = ZtArrayStoreValue(array, false, name, value);
        ZtValueRelease(name);
    }
    ZtArrayRef frozen = nullptr;
    // On success the copy uses up the mutable array, so only `frozen` is left to release. On
    // failure, or when the copy was never tried, the mutable array is still ours and is released
    // below.
    ok = ok && ZtArrayCopyAndRelease(array, frozen);
    if (!ok) {
        ZtValueRelease(array);
        return false;
    }
    ok = StoreRegister(frame, operands[0], frozen);
    ZtValueRelease(frozen);
    return ok;
}

// ---- Return.

bool ThrowReturnType(const ZtScriptFrame* frame, ZtTypeInfoRef type, ZtValueRef value)
{
    return ZtErrorCreateAndThrow(g_zt_script_errors.return_value_type, "module",
                                 V(ModuleOf(frame)->record.name), "handler", V(HandlerName(frame)), "type",
                                 V(ZtScriptTypeGetName(type)), "value", value, nullptr);
}

// Returns from the running frame: checks the value and the out parameters, then either hands the
// results to the caller's registers and continues the caller, or (outermost) delivers them to the
// caller of ZtScriptExecute and finishes.
bool Return(ZtScriptFrame*& x_frame, const ZtScriptInstruction* instruction, ZtValueRef* x_arguments,
            ZtValueRef& r_result, bool& r_finished)
{
    ZtScriptFrame* frame = x_frame;
    // The value stays null for a return without an operand and for running off the end, where
    // `instruction` is null. It must still conform to the return type, so a handler that has to
    // return something fails here.
    ZtValueRef value = kZtNull;
    if (instruction != nullptr && instruction->operand_count == 1 &&
        !UseRegister(frame, instruction->operands[0], value))
        return false;
    ZtScriptModuleRef module = ModuleOf(frame);
    ZtTypeInfoRef type = HandlerTypeOf(module, frame->handler);
    ZtTypeInfoRef return_type = ZtHandlerTypeInfoGetReturnType(type);
    ZtResolvedTypeInfo value_resolved, return_resolved;
    if (!ZtTypeInfoResolve(ZtValueGetTypeInfo(value), value_resolved) ||
        !ZtTypeInfoResolve(return_type, return_resolved))
        return false;
    if (!ZtResolvedTypeInfoConforms(value_resolved, return_resolved))
        return ThrowReturnType(frame, return_type, value);

    uint32_t parameters = ZtHandlerTypeInfoGetParameterCount(type);
    // All out parameters are checked before a single result is written, so a missing one is
    // reported with the caller's registers unchanged. Null is accepted only where the parameter's
    // type is optional.
    for (uint32_t i = 0; i < parameters; ++i) {
        if (ZtHandlerTypeInfoGetParameterMode(type, i) != kZtHandlerTypeFieldModeOut ||
            frame->slots[i] != kZtNull)
            continue;
        bool optional;
        if (!IsOptional(ZtHandlerTypeInfoGetParameterType(type, i), optional)) return false;
        if (!optional)
            return ZtErrorCreateAndThrow(
                g_zt_script_errors.out_parameter_not_defined, "module", V(module->record.name), "handler",
                V(HandlerName(frame)), "parameter",
                V(ZtScriptHandlerGetRegisterName(module, frame->handler, i)), nullptr);
    }

    ZtScriptFrame* caller = frame->caller;
    if (caller == nullptr) {
        // Nothing can fail from here on, so the caller of ZtScriptExecute sees its arguments
        // changed only when the whole run succeeds. The new values are retained because the slots
        // are about to be released.
        for (uint32_t i = 0; i < parameters; ++i)
            if (ZtHandlerTypeInfoGetParameterMode(type, i) != kZtHandlerTypeFieldModeIn) {
                ZtValueRelease(x_arguments[i]);
                x_arguments[i] = ZtValueRetain(frame->slots[i]);
            }
        // The value is borrowed from a slot of this frame, so it must be retained before the frame
        // is popped.
        r_result = ZtValueRetain(value);
        ZtScriptPopFrame(frame);
        x_frame = nullptr;
        r_finished = true;
        return true;
    }
    // The argument map exists whenever this condition holds for some parameter, as
    // ZtScriptCallHandlerInFrame uses the same test to create it. The stores check against the
    // types of the caller's registers.
    for (uint32_t i = 0; i < parameters; ++i)
        if (ZtHandlerTypeInfoGetParameterMode(type, i) != kZtHandlerTypeFieldModeIn &&
            !StoreRegister(caller, frame->argument_map[i], frame->slots[i]))
            return false;
    if (frame->result_register != kZtScriptDiscardResult &&
        !StoreRegister(caller, frame->result_register, value))
        return false;
    // The frame is popped only after the stores, which read its slots. When a store fails it is
    // still the running frame, and Unwind pops it with the others.
    x_frame = ZtScriptPopFrame(frame);
    return true;
}

bool IsTrue(ZtValueRef value, bool& r_true)
{
    // Two forms of truth value are accepted: the native boolean, and a foreign value of exactly
    // the bool type, whose content is read as one byte with nonzero meaning true. Null and
    // everything else raise an error; nothing is converted.
    if (ZtValueGetTypeCode(value) == kZtValueTypeCodeBoolean) {
        r_true = value == kZtTrue;
        return true;
    }
    if (ZtValueGetTypeCode(value) == kZtValueTypeCodeForeignValue &&
        ZtValueGetTypeInfo(value) == kZtBoolTypeInfo) {
        r_true = *static_cast<const uint8_t*>(
                     ZtForeignValueGetContentsPtr(static_cast<ZtForeignValueRef>(value))) != 0;
        return true;
    }
    return ZtErrorCreateAndThrow(g_zt_script_errors.not_a_boolean_value, "value", value, nullptr);
}

// Runs one instruction of the running frame, which may change (a call or a return).
bool Step(ZtScriptFrame*& x_frame, const ZtScriptInstruction& instruction, uint32_t start,
          ZtValueRef* x_arguments, ZtValueRef& r_result, bool& r_finished)
{
    // The frame's address already points to the next instruction, so a case that does not jump
    // leaves it alone. Jumps are worked out from `start`, the address of the instruction itself.
    ZtScriptFrame* frame = x_frame;
    const uint32_t* operands = instruction.operands;
    const uint32_t count = instruction.operand_count;
    switch (instruction.opcode) {
    case kZtOpGoto:
        frame->address = uint32_t(ZtScriptJumpTarget(start, operands[0]));
        return true;
    case kZtOpGotoIfFalse:
    case kZtOpGotoIfTrue: {
        bool truth = false;
        if (!IsTrue(frame->slots[operands[0]], truth)) return false;
        // One comparison serves both opcodes. For kZtOpGotoIfTrue the right side is true, so a
        // true value jumps; for kZtOpGotoIfFalse it is false, so a false value jumps.
        if (truth == (instruction.opcode == kZtOpGotoIfTrue))
            frame->address = uint32_t(ZtScriptJumpTarget(start, operands[1]));
        return true;
    }
    case kZtOpLoadConstant:
        // Even a constant goes through the type check, because the destination may be a declared
        // local or parameter.
        return StoreRegister(frame, operands[0], ModuleOf(frame)->record.values[operands[1]]);
    case kZtOpMove: {
        ZtValueRef value = nullptr;
        return UseRegister(frame, operands[1], value) && StoreRegister(frame, operands[0], value);
    }
    case kZtOpReturn:
        return Return(x_frame, &instruction, x_arguments, r_result, r_finished);
    case kZtOpCall: {
        ZtScriptModuleRef module;
        ZtScriptDefinition* definition;
        ZtScriptInstanceRef instance;
        // Operand 0 is the definition index, operand 1 the result register and the rest the
        // arguments. Passing `operands + 1` gives the group and definition calls the layout they
        // share.
        if (!Locate(ModuleOf(frame), frame->instance, operands[0], module, definition, instance))
            return false;
        if (definition->kind == kZtScriptDefinitionKindGroup)
            return ZtScriptCallGroup(x_frame, module, instance,
                                     reinterpret_cast<ZtScriptGroupDefinition*>(definition), operands + 1,
                                     count - 1);
        return ZtScriptCallDefinition(x_frame, instance, definition, operands + 1, count - 1);
    }
    case kZtOpCallValue:
        return CallValue(x_frame, operands, count);
    case kZtOpReadDefinition:
        return ReadDefinition(frame, operands[0], operands[1]);
    case kZtOpWriteDefinition:
        return WriteDefinition(frame, operands[0], operands[1]);
    case kZtOpMakeList:
        return MakeList(frame, operands, count);
    case kZtOpMakeArray:
        return MakeArray(frame, operands, count);
    default:
        return true;
    }
}

} // namespace

bool ZtScriptExecute(ZtScriptInstanceRef instance, ZtScriptDefinition* definition, ZtValueRef* x_arguments,
                     uint32_t argument_count, ZtValueRef& r_result)
{
    // `r_result` is set only on success and carries a reference that the caller must release. On
    // failure the error is pending and both `r_result` and the arguments are left as they were.
    ZtScriptModuleRef module = instance->module;
    if (definition->kind != kZtScriptDefinitionKindHandler) return ThrowNotCallable(module, definition);
    ZtScriptHandlerDefinition* handler = reinterpret_cast<ZtScriptHandlerDefinition*>(definition);
    ZtTypeInfoRef type = HandlerTypeOf(module, handler);
    if (argument_count != ZtHandlerTypeInfoGetParameterCount(type))
        return ThrowWrongArguments(module, definition);

    ZtScriptFrame* frame;
    if (!ZtScriptPushFrame(handler, nullptr, instance, frame)) return false;
    // An argument given as nullptr leaves its slot at kZtNull, so a parameter that is not optional
    // then counts as undefined when it is read. Out parameters start that way whatever was passed.
    for (uint32_t i = 0; i < argument_count; ++i)
        if (ZtHandlerTypeInfoGetParameterMode(type, i) != kZtHandlerTypeFieldModeOut &&
            x_arguments[i] != nullptr)
            ReplaceValue(frame->slots[i], x_arguments[i]);

    ZtScriptInstruction instruction;
    bool finished = false;
    ZtValueRef result = nullptr;
    while (!finished) {
        // Read afresh on each turn, since the last step may have pushed or popped a frame.
        const ZtScriptHandlerDefinition* running = frame->handler;
        const uint32_t start = frame->address;
        bool ok;
        if (start >= running->finish_address) {
            // Running off the end of a handler's code returns without a value.
            ok = Return(frame, nullptr, x_arguments, result, finished);
        } else if (ZT_NEVER(!ZtScriptDecodeInstruction(ModuleOf(frame)->record.bytecode,
                                                       running->finish_address, start, instruction))) {
            ok = ZtScriptThrowModuleError("%{name} is not valid - malformed bytecode", "name",
                                          ModuleOf(frame)->record.name, nullptr);
        } else {
            // The address moves on before the step runs, so that a jump can overwrite it and a
            // call leaves the caller pointing at the instruction after it.
            frame->address = instruction.next;
            ok = Step(frame, instruction, start, x_arguments, result, finished);
        }
        if (!ok) {
            // A failing step or return leaves `frame` on the frame that ran it, so its address can
            // be set back to the instruction that failed. Without this, Unwind would look up the
            // position of the following instruction.
            frame->address = start;
            return Unwind(frame);
        }
    }
    r_result = result;
    return true;
}

// Meant to be asked from within a foreign handler, where it gives the module of the byte code that
// called it. Outside a foreign call the answer is null.
ZtScriptModuleRef ZtScriptGetCurrentModule(void)
{
    return s_current_foreign_module;
}
