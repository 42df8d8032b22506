// Preparing a module before anything of it runs: linking it to its dependencies, resolving its types
// in index order, and checking its byte code. A module is outside input, so every index it holds is
// checked here against what it indexes, and the interpreter runs only checked code.

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "modules/vm/bytecode.h"
#include "modules/vm/module_private.h"

namespace {

// The largest register a handler may use, which bounds the size of its frames.
constexpr uint32_t kMaxRegister = 65535;

// ---- Context slots: process-wide, each naming the module whose context variable claimed it.
ZtScriptModuleRef* s_context_slots = nullptr;
// Length of s_context_slots, counting free (null) entries as well as claimed ones.
uint32_t s_context_slot_count = 0;

// The program's own functions that give a type info, by the binding names of foreign types.
struct TypeBinding
{
    const char* name;
    ZtTypeInfoRef (*function)(void);
};

// Searched from top to bottom with an exact, case-sensitive comparison and before any other
// lookup, so a name listed here cannot be taken over by a function found elsewhere.
const TypeBinding kTypeBindings[] = {
    {"ZtAnyTypeInfo", ZtAnyTypeInfo},
    {"ZtNullTypeInfo", ZtNullTypeInfo},
    {"ZtBooleanTypeInfo", ZtBooleanTypeInfo},
    {"ZtNumberTypeInfo", ZtNumberTypeInfo},
    {"ZtStringTypeInfo", ZtStringTypeInfo},
    {"ZtNameTypeInfo", ZtNameTypeInfo},
    {"ZtDataTypeInfo", ZtDataTypeInfo},
    {"ZtArrayTypeInfo", ZtArrayTypeInfo},
    {"ZtListTypeInfo", ZtListTypeInfo},
    {"ZtSetTypeInfo", ZtSetTypeInfo},
    {"ZtProperListTypeInfo", ZtProperListTypeInfo},
    {"ZtStreamTypeInfo", ZtStreamTypeInfo},
    {"ZtForeignBoolTypeInfo", ZtForeignBoolTypeInfo},
    {"ZtForeignIntTypeInfo", ZtForeignIntTypeInfo},
    {"ZtForeignUIntTypeInfo", ZtForeignUIntTypeInfo},
    {"ZtForeignFloatTypeInfo", ZtForeignFloatTypeInfo},
    {"ZtForeignDoubleTypeInfo", ZtForeignDoubleTypeInfo},
    {"ZtForeignPointerTypeInfo", ZtForeignPointerTypeInfo},
    {"ZtForeignSizeTypeInfo", ZtForeignSizeTypeInfo},
    {"ZtForeignSSizeTypeInfo", ZtForeignSSizeTypeInfo},
};

// Whether a symbol lies in the program itself rather than in a library it loaded.
bool IsInProgram(void* symbol)
{
    // Compares the load address of the image that holds this very function with that of the image
    // that holds the symbol. If dladdr cannot place either of them, the answer is no.
    Dl_info own;
    Dl_info found;
    return dladdr(reinterpret_cast<void*>(&IsInProgram), &own) != 0 && dladdr(symbol, &found) != 0 &&
           found.dli_fbase == own.dli_fbase;
}

// The type info function of a binding name: the foundation's own from the table, else one that the
// built-in modules name, else a function the program itself exports under that name (null when there
// is none). The handlers that compiled code and the built-in modules call are never type info
// functions, and neither is anything of a library the program loaded, so a module file cannot have
// them called without their arguments. False only when memory runs out.
bool FindTypeBinding(ZtStringRef binding, ZtTypeInfoRef (*&r_function)(void))
{
    for (const TypeBinding& entry : kTypeBindings) {
        if (ZtStringIsEqualToCString(binding, entry.name, kZtStringOptionCompareExact)) {
            r_function = entry.function;
            return true;
        }
    }
    char* name;
    if (!ZtStringConvertToUTF8String(binding, name)) return false;
    const ZtBuiltinModuleTypeBinding* first = kZtBuiltinModuleTypeBindings;
    const ZtBuiltinModuleTypeBinding* last = first + kZtBuiltinModuleTypeBindingCount;
    // A binary search, so kZtBuiltinModuleTypeBindings must stay sorted in strcmp order; an entry
    // out of place could be missed and the name would then go on to the dlsym lookup.
    const ZtBuiltinModuleTypeBinding* found =
        std::lower_bound(first, last, name, [](const ZtBuiltinModuleTypeBinding& entry, const char* key) {
            return std::strcmp(entry.name, key) < 0;
        });
    // lower_bound gives the first entry not less than the name, which may be the end or a
    // different, later name, so equality is tested separately.
    if (found != last && std::strcmp(found->name, name) == 0) {
        r_function = found->function;
    } else {
        // dlsym with RTLD_DEFAULT searches the loaded libraries too, which is why the result must
        // also pass IsInProgram. A name known as a built-in function is turned away before the
        // lookup.
        void* function = ZtScriptFindBuiltinFunction(name) == nullptr ? dlsym(RTLD_DEFAULT, name) : nullptr;
        if (function != nullptr && !IsInProgram(function)) function = nullptr;
        r_function = reinterpret_cast<ZtTypeInfoRef (*)(void)>(function);
    }
    ZtMemoryDeallocate(name);
    return true;
}

bool Malformed(ZtScriptModuleRef module)
{
    return ZtScriptThrowModuleError("%{name} is not valid - malformed module", "name", module->record.name,
                                    nullptr);
}

bool MalformedBytecode(ZtScriptModuleRef module)
{
    return ZtScriptThrowModuleError("%{name} is not valid - malformed bytecode", "name", module->record.name,
                                    nullptr);
}

// An unchecked cast: the caller must have tested the definition's kind first, as the switches
// below do.
template <typename T> T* As(ZtScriptDefinition* definition)
{
    return reinterpret_cast<T*>(definition);
}

template <typename T> const T* AsType(const ZtScriptType* type)
{
    return reinterpret_cast<const T*>(type);
}

// Every index a module holds, other than those inside byte code, lies inside what it indexes.
bool CheckIndexes(ZtScriptModuleRef module)
{
    const ZtScriptModuleRecord& record = module->record;
    const uint32_t types = record.type_count;
    const uint32_t definitions = record.definition_count;
    for (uint32_t i = 0; i < record.imported_definition_count; ++i)
        if (record.imported_definitions[i].module >= record.dependency_count) return false;
    for (uint32_t i = 0; i < record.exported_definition_count; ++i)
        if (record.exported_definitions[i].index >= definitions) return false;
    for (uint32_t i = 0; i < record.position_count; ++i)
        if (record.positions[i].file >= record.source_file_count) return false;
    for (uint32_t i = 0; i < definitions; ++i) {
        ZtScriptDefinition* definition = record.definitions[i];
        switch (definition->kind) {
        case kZtScriptDefinitionKindExternal:
            if (As<ZtScriptExternalDefinition>(definition)->index >= record.imported_definition_count)
                return false;
            break;
        case kZtScriptDefinitionKindType:
            if (As<ZtScriptTypeDefinition>(definition)->type >= types) return false;
            break;
        case kZtScriptDefinitionKindConstant:
            if (As<ZtScriptConstantDefinition>(definition)->value >= record.value_count) return false;
            break;
        case kZtScriptDefinitionKindVariable:
            if (As<ZtScriptVariableDefinition>(definition)->type >= types) return false;
            break;
        case kZtScriptDefinitionKindHandler: {
            const ZtScriptHandlerDefinition* handler = As<ZtScriptHandlerDefinition>(definition);
            // The kind matters as well as the range, because CheckInstructions later casts this
            // type to ZtScriptHandlerType to read its parameter count.
            if (handler->type >= types || record.types[handler->type]->kind != kZtScriptTypeKindHandler)
                return false;
            for (uint32_t l = 0; l < handler->local_type_count; ++l)
                if (handler->local_types[l] >= types) return false;
            // Together the two tests put the range inside the byte code and keep finish - start
            // from wrapping around in CheckHandler. An empty range, with start equal to finish, is
            // allowed.
            if (handler->start_address > handler->finish_address ||
                handler->finish_address > record.bytecode_count)
                return false;
            break;
        }
        case kZtScriptDefinitionKindForeignHandler: {
            uint32_t type = As<ZtScriptForeignHandlerDefinition>(definition)->type;
            if (type >= types || record.types[type]->kind != kZtScriptTypeKindForeignHandler) return false;
            break;
        }
        case kZtScriptDefinitionKindProperty: {
            const ZtScriptPropertyDefinition* property = As<ZtScriptPropertyDefinition>(definition);
            if (property->getter > definitions || property->setter > definitions) return false;
            break;
        }
        case kZtScriptDefinitionKindEvent:
            if (As<ZtScriptEventDefinition>(definition)->type >= types) return false;
            break;
        case kZtScriptDefinitionKindGroup: {
            const ZtScriptGroupDefinition* group = As<ZtScriptGroupDefinition>(definition);
            for (uint32_t h = 0; h < group->handler_count; ++h)
                if (group->handlers[h] >= definitions) return false;
            break;
        }
        case kZtScriptDefinitionKindContextVariable: {
            const ZtScriptContextVariableDefinition* variable =
                As<ZtScriptContextVariableDefinition>(definition);
            if (variable->type >= types || variable->default_value >= record.value_count) return false;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// Prepares the dependency, resolves the definitions imported from it and then takes an instance of
// it. On failure, imports already resolved stay set until ZtScriptPrepareModule calls Unprepare.
bool LinkDependency(ZtScriptModuleRef module, uint32_t index)
{
    ZtScriptModuleRecord& record = module->record;
    ZtScriptDependency& dependency = record.dependencies[index];
    ZtScriptModuleRef target;
    if (!ZtScriptFindLoadedModule(dependency.name, target)) {
        // A lookup can fail with an error already raised; that error is passed on instead of being
        // replaced by "not found".
        if (ZtErrorIsPending()) return false; // a built-in module that could not be read
        return ZtScriptThrowModuleError("%{name} not usable - dependent module not found %{dependency}",
                                        "name", record.name, "dependency", dependency.name, nullptr);
    }
    if (ZtScriptIsWidgetModule(target))
        return ZtScriptThrowModuleError("%{name} not usable - depends on widget module %{dependency}", "name",
                                        record.name, "dependency", dependency.name, nullptr);
    // Recurses into the dependency's own dependencies. It must come before the imports are
    // resolved, since ResolveType later takes types from the owner that only a prepared module
    // has.
    if (!ZtScriptPrepareModule(target)) return false;

    for (uint32_t i = 0; i < record.imported_definition_count; ++i) {
        ZtScriptImportedDefinition& imported = record.imported_definitions[i];
        // The import list covers all dependencies, so each call picks out the entries of its own;
        // index 1 handles just the imports whose module is 1.
        if (imported.module != index) continue;
        ZtScriptDefinition* found;
        if (!ZtScriptFindExportedDefinition(target, imported.name, found))
            return ZtScriptThrowModuleError("%{name} not usable - %{dependency}.%{definition} not found",
                                            "name", record.name, "dependency", dependency.name, "definition",
                                            imported.name, nullptr);
        // The found definition may itself be an import of the target, so it is followed to the
        // module that defines it. That owner, not the target, is what gets stored.
        ZtScriptModuleRef owner;
        ZtScriptDefinition* definition;
        if (ZT_NEVER(!ZtScriptResolveDefinition(target, found, owner, definition))) return Malformed(module);
        // An import declared as a handler may turn out to be a foreign handler, but not the other
        // way round; every other kind must match exactly.
        bool same =
            definition->kind == imported.kind || (imported.kind == kZtScriptDefinitionKindHandler &&
                                                  definition->kind == kZtScriptDefinitionKindForeignHandler);
        if (!same)
            return ZtScriptThrowModuleError(
                "%{name} not usable - %{dependency}.%{definition} expected to be %{expected}, but is "
                "%{actual}",
                "name", record.name, "dependency", dependency.name, "definition", imported.name, "expected",
                ZtSTR(ZtScriptDefinitionKindName(uint32_t(imported.kind))), "actual",
                ZtSTR(ZtScriptDefinitionKindName(uint32_t(definition->kind))), nullptr);
        imported.resolved_module = owner;
        imported.resolved_definition = definition;
    }

    // The new instance is obtained before the old one is released, so a failure here leaves
    // dependency.instance as it was.
    ZtScriptInstanceRef instance;
    if (!ZtScriptInstantiateModule(target, instance)) return false;
    ZtScriptReleaseInstance(dependency.instance);
    dependency.instance = instance;
    return true;
}

// The exported name of a definition, or null when it is not exported.
ZtNameRef ExportedName(ZtScriptModuleRef module, uint32_t definition_index)
{
    // A linear search that gives the first match, so a definition exported under two names goes by
    // the one listed first.
    for (uint32_t i = 0; i < module->record.exported_definition_count; ++i)
        if (module->record.exported_definitions[i].index == definition_index)
            return module->record.exported_definitions[i].name;
    return nullptr;
}

// The named type that a type definition exported as `exported` makes: "module.exported".
bool MakeDefinedType(ZtScriptModuleRef module, ZtNameRef exported, ZtTypeInfoRef target,
                     ZtTypeInfoRef& r_type)
{
    // A type that is not exported has no public name, so it becomes an alias with an empty name
    // for its target.
    if (exported == nullptr) return ZtAliasTypeInfoCreate(kZtEmptyName, target, r_type);
    ZtStringRef text;
    if (!ZtStringFormat(text, "%@.%@", module->record.name, exported)) return false;
    ZtNameRef name;
    // The text is used up only on success; after a failure it still belongs to this function.
    if (!ZtNameCreateAndRelease(text, name)) {
        ZtValueRelease(text);
        return false;
    }
    bool ok;
    // A target that is already an alias, named or optional gets an alias with the new name; other
    // targets get a named type that is bound to them.
    if (ZtTypeInfoIsAlias(target) || ZtTypeInfoIsNamed(target) || ZtTypeInfoIsOptional(target)) {
        ok = ZtAliasTypeInfoCreate(name, target, r_type);
    } else {
        ZtTypeInfoRef named;
        ok = ZtNamedTypeInfoCreate(name, named);
        // A module read again after its first copy went finds its name bound to the same type.
        if (ok && !(ZtNamedTypeInfoIsBound(named) && ZtNamedTypeInfoGetBoundTypeInfo(named) == target) &&
            !ZtNamedTypeInfoBind(named, target)) {
            ZtValueRelease(named);
            ok = false;
        }
        // r_type is set only once the binding holds, so on failure the caller is never handed the
        // released type.
        if (ok) r_type = named;
    }
    ZtValueRelease(name);
    return ok;
}

// The resolved type of an index below `limit` (the types resolved so far).
bool EarlierType(ZtScriptModuleRef module, uint32_t index, uint32_t limit, ZtTypeInfoRef& r_type)
{
    // While type 5 is being resolved only entries 0 to 4 are filled, so a reference to 5 or above
    // is an error. This also rules out cycles among types. The result is borrowed from type_infos;
    // a caller that stores it must retain it.
    if (index >= limit) return Malformed(module);
    r_type = module->type_infos[index];
    return true;
}

bool ResolveHandlerType(ZtScriptModuleRef module, const ZtScriptHandlerType* handler, uint32_t limit,
                        bool foreign, ZtTypeInfoRef& r_type)
{
    ZtHandlerTypeFieldInfo* parameters;
    // Scratch space for the create call, deleted on success and on failure alike.
    if (!ZtMemoryNewArray(handler->parameter_count, parameters)) return false;
    bool ok = true;
    for (uint32_t i = 0; ok && i < handler->parameter_count; ++i) {
        const ZtScriptHandlerTypeParameter& parameter = handler->parameters[i];
        // The mode is read from the file as a signed number, so both ends are tested before it is
        // relied on as a ZtHandlerTypeFieldMode.
        if (parameter.mode < 0 || parameter.mode > int32_t(kZtHandlerTypeFieldModeInOut))
            ok = Malformed(module);
        else
            ok = EarlierType(module, parameter.type, limit, parameters[i].type);
        parameters[i].mode = ZtHandlerTypeFieldMode(parameter.mode);
    }
    ZtTypeInfoRef return_type = nullptr;
    ok = ok && EarlierType(module, handler->return_type, limit, return_type);
    if (ok) {
        int32_t count = int32_t(handler->parameter_count);
        ok = foreign ? ZtForeignHandlerTypeInfoCreate(parameters, count, return_type, r_type)
                     : ZtHandlerTypeInfoCreate(parameters, count, return_type, r_type);
    }
    ZtMemoryDeleteArray(parameters);
    return ok;
}

// Gives r_type a reference of its own, which the module keeps in type_infos and Unprepare
// releases. Types found elsewhere are therefore retained, while newly created ones are passed on
// as they are.
bool ResolveType(ZtScriptModuleRef module, uint32_t index, ZtTypeInfoRef& r_type)
{
    const ZtScriptType* type = module->record.types[index];
    switch (type->kind) {
    case kZtScriptTypeKindDefined: {
        uint32_t definition_index = AsType<ZtScriptDefinedType>(type)->index;
        ZtScriptDefinition* definition = ZtScriptModuleGetDefinition(module, definition_index);
        if (definition == nullptr) return Malformed(module);
        if (definition->kind == kZtScriptDefinitionKindType) {
            ZtTypeInfoRef target = nullptr;
            // The definition's type must come before this one, so a type defined in terms of
            // itself is refused here.
            if (!EarlierType(module, As<ZtScriptTypeDefinition>(definition)->type, index, target))
                return false;
            return MakeDefinedType(module, ExportedName(module, definition_index), target, r_type);
        }
        ZtScriptModuleRef owner;
        ZtScriptDefinition* imported;
        // The order counts: only an external definition is resolved, and imported is read only
        // after that has succeeded. An import of another kind, such as a variable, cannot serve as
        // a type.
        if (definition->kind != kZtScriptDefinitionKindExternal ||
            !ZtScriptResolveDefinition(module, definition, owner, imported) ||
            imported->kind != kZtScriptDefinitionKindType)
            return Malformed(module);
        ZtTypeInfoRef target = ZtScriptModuleGetType(owner, As<ZtScriptTypeDefinition>(imported)->type);
        if (ZT_NEVER(target == nullptr)) return Malformed(module);
        r_type = ZtRetain(target);
        return true;
    }
    case kZtScriptTypeKindForeign: {
        ZtStringRef binding = AsType<ZtScriptForeignType>(type)->binding;
        ZtTypeInfoRef (*function)(void) = nullptr;
        if (!FindTypeBinding(binding, function)) return false;
        // A function that was not found and a function that returned null end in the same error,
        // which names the binding.
        ZtTypeInfoRef found = function != nullptr ? function() : nullptr;
        if (found == nullptr)
            return ZtScriptThrowModuleError("%{name} not usable - unable to resolve foreign type '%{type}'",
                                            "name", module->record.name, "type", binding, nullptr);
        r_type = ZtRetain(found);
        return true;
    }
    case kZtScriptTypeKindOptional: {
        ZtTypeInfoRef base = nullptr;
        return EarlierType(module, AsType<ZtScriptOptionalType>(type)->type, index, base) &&
               ZtOptionalTypeInfoCreate(base, r_type);
    }
    case kZtScriptTypeKindHandler:
    case kZtScriptTypeKindForeignHandler:
        return ResolveHandlerType(module, AsType<ZtScriptHandlerType>(type), index,
                                  type->kind == kZtScriptTypeKindForeignHandler, r_type);
    case kZtScriptTypeKindRecord: {
        const ZtScriptRecordType* record = AsType<ZtScriptRecordType>(type);
        ZtTypeInfoRef base = nullptr;
        // The base type must come earlier just like the field types, so a record without an
        // earlier base is malformed.
        if (!EarlierType(module, record->base_type, index, base)) return false;
        ZtRecordTypeFieldInfo* fields;
        if (!ZtMemoryNewArray(record->field_count, fields)) return false;
        bool ok = true;
        for (uint32_t i = 0; ok && i < record->field_count; ++i) {
            fields[i].name = record->fields[i].name;
            ok = EarlierType(module, record->fields[i].type, index, fields[i].type);
        }
        ok = ok && ZtRecordTypeInfoCreate(fields, int32_t(record->field_count), base, r_type);
        ZtMemoryDeleteArray(fields);
        return ok;
    }
    default:
        return Malformed(module);
    }
}

bool ResolveTypes(ZtScriptModuleRef module)
{
    uint32_t count = module->record.type_count;
    // The array goes into the module before it is filled because later types read earlier results
    // from it. If one type fails, the part already filled stays there for Unprepare to release.
    if (!ZtMemoryNewArray(count, module->type_infos)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!ResolveType(module, i, module->type_infos[i])) return false;
    return true;
}

// Gives up what a preparation that failed half-way had taken, so that the next attempt starts again.
void Unprepare(ZtScriptModuleRef module)
{
    ZtScriptModuleRecord& record = module->record;
    for (uint32_t i = 0; i < record.dependency_count; ++i) {
        ZtScriptReleaseInstance(record.dependencies[i].instance);
        record.dependencies[i].instance = nullptr;
    }
    for (uint32_t i = 0; i < record.imported_definition_count; ++i) {
        record.imported_definitions[i].resolved_module = nullptr;
        record.imported_definitions[i].resolved_definition = nullptr;
    }
    if (module->type_infos != nullptr) {
        // Goes over the whole array even if resolving stopped early; entries that were never
        // reached hold no type.
        for (uint32_t i = 0; i < record.type_count; ++i)
            ZtValueRelease(module->type_infos[i]);
        ZtMemoryDeleteArray(module->type_infos);
        // Reset to null so that a second call does not release the same types again.
        module->type_infos = nullptr;
    }
    ZtScriptFreeContextSlots(module);
}

bool IsJump(uint32_t opcode)
{
    return opcode == kZtOpGoto || opcode == kZtOpGotoIfFalse || opcode == kZtOpGotoIfTrue;
}

// Whether the instruction's operand count is one its opcode allows.
bool OperandCountFits(uint32_t opcode, uint32_t count)
{
    // Called before any operand is read, so later code may use operands[0] or operands[1] without
    // testing the count. An opcode added here whose operands are read needs its own case, since
    // the default accepts any count.
    switch (opcode) {
    case kZtOpGoto:
        return count == 1;
    case kZtOpGotoIfFalse:
    case kZtOpGotoIfTrue:
    case kZtOpLoadConstant:
    case kZtOpMove:
    case kZtOpReadDefinition:
    case kZtOpWriteDefinition:
        return count == 2;
    case kZtOpReturn:
        return count <= 1;
    case kZtOpCall:
    case kZtOpCallValue:
        return count >= 2;
    case kZtOpMakeList:
        return count >= 1;
    case kZtOpMakeArray:
        // An odd count is one operand followed by pairs: 1, 3 and 5 are accepted, 2 and 4 are not.
        return count % 2 == 1;
    default:
        return true;
    }
}

// The operands of the instruction that name registers: [first, end).
void RegisterOperands(const ZtScriptInstruction& instruction, uint32_t& r_first, uint32_t& r_end)
{
    // The range starts empty, so an opcode without a case, such as a plain goto, has no registers
    // checked or counted. An instruction that uses registers must be listed here, or they would
    // not count towards the frame size.
    r_first = 0;
    r_end = 0;
    switch (instruction.opcode) {
    case kZtOpGotoIfFalse:
    case kZtOpGotoIfTrue:
    case kZtOpLoadConstant:
    case kZtOpReadDefinition:
    case kZtOpWriteDefinition:
        // Only the first operand is a register; the second is a jump distance, a value index or a
        // definition index.
        r_end = 1;
        break;
    case kZtOpMove:
    case kZtOpReturn:
    case kZtOpCallValue:
    case kZtOpMakeList:
    case kZtOpMakeArray:
        r_end = instruction.operand_count;
        break;
    case kZtOpCall:
        // Operand 0 is the index of the definition to call, so the registers begin at operand 1.
        r_first = 1;
        r_end = instruction.operand_count;
        break;
    default:
        break;
    }
}

bool CheckInstructions(ZtScriptModuleRef module, ZtScriptHandlerDefinition* handler, uint8_t* starts);

bool CheckHandler(ZtScriptModuleRef module, ZtScriptHandlerDefinition* handler)
{
    const uint32_t start = handler->start_address;
    const uint32_t finish = handler->finish_address;
    // Instruction starts, so that every jump can be seen to land on one (or on the end).
    uint8_t* starts;
    // One byte for each address and one for the end: a handler from 100 to 120 gets 21 bytes.
    // CheckIndexes has already made sure that finish is not below start.
    if (!ZtMemoryNewArray(finish - start + 1, starts)) return false;
    bool ok = CheckInstructions(module, handler, starts);
    ZtMemoryDeleteArray(starts);
    return ok;
}

// The instructions of a handler: operand counts, indexes, registers and jump targets. `starts` has one
// zero-filled byte per address of the handler and one for its end.
bool CheckInstructions(ZtScriptModuleRef module, ZtScriptHandlerDefinition* handler, uint8_t* starts)
{
    // Two passes are needed because a jump may go forward: the first marks where instructions
    // start and checks their operands, and the second compares the jumps with the finished marks.
    const ZtScriptModuleRecord& record = module->record;
    const uint32_t start = handler->start_address;
    const uint32_t finish = handler->finish_address;
    ZtScriptInstruction instruction;
    // Tells a handler that uses no register from one whose highest is register 0, since highest is
    // 0 in both cases.
    bool any_register = false;
    uint32_t highest = 0;
    for (uint32_t address = start; address < finish; address = instruction.next) {
        starts[address - start] = 1;
        // Decoding comes first because the count test and everything after it read the instruction
        // it fills in.
        if (!ZtScriptDecodeInstruction(record.bytecode, finish, address, instruction) ||
            !OperandCountFits(instruction.opcode, instruction.operand_count))
            return MalformedBytecode(module);
        const uint32_t* operands = instruction.operands;
        switch (instruction.opcode) {
        case kZtOpLoadConstant:
            if (operands[1] >= record.value_count) return MalformedBytecode(module);
            break;
        case kZtOpCall:
            if (operands[0] >= record.definition_count) return MalformedBytecode(module);
            break;
        case kZtOpReadDefinition:
        case kZtOpWriteDefinition:
            if (operands[1] >= record.definition_count) return MalformedBytecode(module);
            break;
        default:
            break;
        }
        uint32_t first, end;
        RegisterOperands(instruction, first, end);
        for (uint32_t i = first; i < end; ++i) {
            if (operands[i] > kMaxRegister) return MalformedBytecode(module);
            if (!any_register || operands[i] > highest) highest = operands[i];
            any_register = true;
        }
    }
    // The end counts as a valid target, so a jump may leave the handler's code by going exactly to
    // finish.
    starts[finish - start] = 1;
    for (uint32_t address = start; address < finish; address = instruction.next) {
        // The result is not tested because the first pass has decoded the same instructions at the
        // same addresses.
        ZtScriptDecodeInstruction(record.bytecode, finish, address, instruction);
        if (!IsJump(instruction.opcode)) continue;
        // The target is the last operand of every jump: operand 0 of a plain goto, operand 1 of a
        // conditional one.
        int64_t target = ZtScriptJumpTarget(address, instruction.operands[instruction.operand_count - 1]);
        // The bounds are compared as signed 64-bit numbers before the target is used as an index,
        // so a target before the start cannot wrap around. With instructions at 100 and 103, a
        // jump to 103 passes, while one to 101 finds a zero mark and is refused.
        if (target < int64_t(start) || target > int64_t(finish) || starts[size_t(target - start)] == 0)
            return MalformedBytecode(module);
    }
    const ZtScriptHandlerType* type = AsType<ZtScriptHandlerType>(record.types[handler->type]);
    // Parameters, locals and registers each get slots: 2 parameters, 3 locals and a highest
    // register of 4 make 2 + 3 + 5 = 10. Registers are counted up to the highest one used, even if
    // some below it are not.
    handler->slot_count =
        type->parameter_count + handler->local_type_count + (any_register ? highest + 1 : 0);
    return true;
}

} // namespace

// Reuses the first free slot before the array grows, so the indexes of unloaded modules are given
// out again. If the array cannot grow, it returns false without claiming a slot.
bool ZtScriptClaimContextSlot(ZtScriptModuleRef module, uint32_t& r_index)
{
    for (uint32_t i = 0; i < s_context_slot_count; ++i) {
        if (s_context_slots[i] == nullptr) {
            s_context_slots[i] = module;
            r_index = i;
            return true;
        }
    }
    uint32_t count = s_context_slot_count;
    if (!ZtMemoryResizeArray(count + 1, s_context_slots, count)) return false;
    // The new length is stored only after the resize succeeded, so the loops over the slots never
    // run past the array.
    s_context_slot_count = count;
    s_context_slots[count - 1] = module;
    r_index = count - 1;
    return true;
}

void ZtScriptFreeContextSlots(ZtScriptModuleRef module)
{
    // Slots are set to null and not closed up, because the other modules' definitions hold the
    // indexes of their own slots and those must not move.
    for (uint32_t i = 0; i < s_context_slot_count; ++i)
        if (s_context_slots[i] == module) s_context_slots[i] = nullptr;
    bool empty = true;
    for (uint32_t i = 0; i < s_context_slot_count; ++i)
        empty = empty && s_context_slots[i] == nullptr;
    // The array is given back only when no module has a slot left, which is the one time that no
    // stored index depends on it.
    if (empty) {
        ZtMemoryDeleteArray(s_context_slots);
        s_context_slots = nullptr;
        s_context_slot_count = 0;
    }
}

bool ZtScriptCheckModuleCode(ZtScriptModuleRef module)
{
    // A check that failed before may have claimed context slots; they are claimed afresh.
    ZtScriptFreeContextSlots(module);
    // Set back to zero so that a repeated check numbers the variables from the start again instead
    // of adding to the old count.
    module->slot_count = 0;
    ZtScriptModuleRecord& record = module->record;
    for (uint32_t i = 0; i < record.definition_count; ++i) {
        ZtScriptDefinition* definition = record.definitions[i];
        switch (definition->kind) {
        case kZtScriptDefinitionKindVariable:
            // Module variables are numbered in definition order: with three of them the slots are
            // 0, 1 and 2, and slot_count ends at 3.
            As<ZtScriptVariableDefinition>(definition)->slot_index = module->slot_count++;
            break;
        case kZtScriptDefinitionKindContextVariable:
            if (!ZtScriptClaimContextSlot(module,
                                          As<ZtScriptContextVariableDefinition>(definition)->slot_index))
                return false;
            break;
        case kZtScriptDefinitionKindHandler:
            if (!CheckHandler(module, As<ZtScriptHandlerDefinition>(definition))) return false;
            break;
        default:
            break;
        }
    }
    return true;
}

bool ZtScriptPrepareModule(ZtScriptModuleRef module)
{
    // A module that is ready returns at once, so one that several others depend on is prepared
    // only the first time.
    if ((module->flags & kZtScriptModuleFlagUsable) != 0) return true;
    // The flag is still set only if preparing a dependency led back to this module: when A uses B
    // and B uses A, the second call for A ends here instead of recursing for ever.
    if ((module->flags & kZtScriptModuleFlagBeingPrepared) != 0)
        return ZtErrorThrowGeneric(ZtSTR("cyclic module dependency"));
    module->flags |= kZtScriptModuleFlagBeingPrepared;

    // Malformed raises the error and gives false, so ok is true only if the indexes passed.
    bool ok = CheckIndexes(module) || Malformed(module);
    for (uint32_t i = 0; ok && i < module->record.dependency_count; ++i)
        ok = LinkDependency(module, i);
    // The order is fixed: types may come from linked dependencies, and the code check relies on
    // the indexes tested at the start. The first step that fails skips the rest.
    ok = ok && ResolveTypes(module) && ZtScriptCheckModuleCode(module);

    // Cleared on success and on failure, as a flag left behind would make the next attempt report
    // a cycle that does not exist.
    module->flags &= ~kZtScriptModuleFlagBeingPrepared;
    if (!ok) {
        Unprepare(module);
        return false;
    }
    // Set last, once every step has succeeded, so a module that failed half-way is never taken for
    // a usable one.
    module->flags |= kZtScriptModuleFlagUsable;
    return true;
}
