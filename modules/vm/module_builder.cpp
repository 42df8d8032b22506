// The module builder. The record under construction uses the same blocks the module reader makes
// (arrays of ZtMemoryNewArray, variant records of ZtMemoryNew), so the pickle layer writes it and
// releases it.

#include "modules/vm/module_builder.h"

#include <cstdlib>
#include <initializer_list>

#include "modules/vm/bytecode.h"
#include "modules/vm/module_private.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kMaxOperands = 256;
// What the two-byte form of a jump offset holds.
constexpr int64_t kMaxJumpDistance = 8191;

struct Instruction
{
    uint32_t opcode;
    uint32_t operand_count;
    uint32_t first_operand;
    uint32_t file;
    uint32_t line;
    uint32_t address;
};

} // namespace

struct ZtModuleBuilder
{
    bool valid;
    ZtScriptModuleRecord record;
    // The handler type being assembled, or null.
    ZtScriptHandlerType* open_type;
    uint32_t handler;
    uint32_t register_counter;
    Instruction* instructions;
    uint32_t instruction_count;
    uint32_t* operands;
    uint32_t operand_count;
    uint32_t* labels;
    uint32_t label_count;
    bool has_position;
    uint32_t file;
    uint32_t line;
    ZtScriptRecordType* open_record;
    bool group_open;
    uint32_t* group;
    uint32_t group_count;
    uint32_t syntax;
    ZtProperListRef pending_list;
    ZtArrayRef pending_array;
};

namespace {

template <typename T>
bool Append(T*& x_array, uint32_t& x_count, const T& element)
{
    if (x_count == UINT32_MAX || !ZtMemoryResizeArray(x_count + 1, x_array, x_count)) return false;
    x_array[x_count - 1] = element;
    return true;
}

bool Usable(ZtModuleBuilderRef builder)
{
    return builder != nullptr && builder->valid;
}

void Invalidate(ZtModuleBuilderRef builder)
{
    builder->valid = false;
}

// Makes the builder invalid when `ok` is false; answers `ok`.
bool Check(ZtModuleBuilderRef builder, bool ok)
{
    if (!ok) Invalidate(builder);
    return ok;
}

void FreeHandlerType(ZtScriptHandlerType* type)
{
    if (type == nullptr) return;
    ZtMemoryDeleteArray(type->parameters);
    for (uint32_t i = 0; i < type->parameter_name_count; ++i)
        ZtValueRelease(type->parameter_names[i]);
    ZtMemoryDeleteArray(type->parameter_names);
    ZtMemoryDelete(type);
}

void ClearHandlerState(ZtModuleBuilderRef builder)
{
    ZtMemoryDeleteArray(builder->instructions);
    ZtMemoryDeleteArray(builder->operands);
    ZtMemoryDeleteArray(builder->labels);
    builder->instructions = nullptr;
    builder->operands = nullptr;
    builder->labels = nullptr;
    builder->instruction_count = builder->operand_count = builder->label_count = 0;
    builder->handler = kNone;
}

void FreeRecordType(ZtScriptRecordType* type)
{
    if (type == nullptr) return;
    for (uint32_t i = 0; i < type->field_count; ++i)
        ZtValueRelease(type->fields[i].name);
    ZtMemoryDeleteArray(type->fields);
    ZtMemoryDelete(type);
}

void Free(ZtModuleBuilderRef builder)
{
    ZtPickleRelease(&kZtScriptModuleSchema, &builder->record);
    FreeHandlerType(builder->open_type);
    FreeRecordType(builder->open_record);
    ZtMemoryDeleteArray(builder->group);
    ZtValueRelease(builder->pending_list);
    ZtValueRelease(builder->pending_array);
    ClearHandlerState(builder);
    ZtMemoryDelete(builder);
}

// Appends a type record (taken over, or freed when it cannot be appended).
bool AppendType(ZtModuleBuilderRef builder, ZtScriptType* type, uint32_t& r_index)
{
    ZtScriptModuleRecord& record = builder->record;
    if (!Append(record.types, record.type_count, type)) return false;
    r_index = record.type_count - 1;
    return true;
}

template <typename T>
bool NewType(int32_t kind, T*& r_type)
{
    if (!ZtMemoryNew(sizeof(T), r_type)) return false;
    r_type->kind = kind;
    return true;
}

// Fills a reserved slot with a new definition record of the kind; false (builder invalid) for a slot
// out of range or already filled.
template <typename T>
T* Fill(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t slot, int32_t kind)
{
    if (!Usable(builder)) return nullptr;
    ZtScriptModuleRecord& record = builder->record;
    if (slot >= record.definition_count || record.definitions[slot] != nullptr) {
        Invalidate(builder);
        return nullptr;
    }
    T* definition;
    if (!Check(builder, ZtMemoryNew(sizeof(T), definition))) return nullptr;
    definition->kind = kind;
    record.definitions[slot] = reinterpret_cast<ZtScriptDefinition*>(definition);
    ZtValueRelease(record.definition_names[slot]);
    record.definition_names[slot] = ZtRetain(name);
    return definition;
}

void Emit(ZtModuleBuilderRef builder, uint32_t opcode, std::initializer_list<uint32_t> operands)
{
    if (!Usable(builder)) return;
    if (builder->handler == kNone) {
        Invalidate(builder);
        return;
    }
    Instruction instruction = {opcode, 0, builder->operand_count, builder->has_position ? builder->file : kNone,
                               builder->line, 0};
    for (uint32_t operand : operands)
        if (!Check(builder, Append(builder->operands, builder->operand_count, operand))) return;
    instruction.operand_count = uint32_t(operands.size());
    Check(builder, Append(builder->instructions, builder->instruction_count, instruction));
}

uint32_t VarintLength(uint32_t value)
{
    return value < 128u ? 1 : value < 16384u ? 2 : value < 2097152u ? 3 : value < 268435456u ? 4 : 5;
}

bool IsJump(uint32_t opcode)
{
    return opcode == kZtOpGoto || opcode == kZtOpGotoIfFalse || opcode == kZtOpGotoIfTrue;
}

bool PutByte(ZtModuleBuilderRef builder, uint8_t byte)
{
    return Append(builder->record.bytecode, builder->record.bytecode_count, byte);
}

bool PutVarint(ZtModuleBuilderRef builder, uint32_t value)
{
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value != 0) byte |= 0x80;
        if (!PutByte(builder, byte)) return false;
    } while (value != 0);
    return true;
}

bool TypesEqual(const ZtScriptHandlerType* a, const ZtScriptHandlerType* b)
{
    if (a->kind != b->kind || a->return_type != b->return_type || a->parameter_count != b->parameter_count)
        return false;
    for (uint32_t i = 0; i < a->parameter_count; ++i)
        if (a->parameters[i].mode != b->parameters[i].mode || a->parameters[i].type != b->parameters[i].type)
            return false;
    return true;
}

void OpenType(ZtModuleBuilderRef builder, int32_t kind, uint32_t return_type)
{
    if (!Usable(builder)) return;
    if (builder->open_type != nullptr) {
        Invalidate(builder);
        return;
    }
    ZtScriptHandlerType* type;
    if (!Check(builder, NewType(kind, type))) return;
    type->return_type = return_type;
    builder->open_type = type;
}

} // namespace

bool ZtModuleBuilderCreate(uint32_t module_kind, ZtNameRef name, ZtModuleBuilderRef& r_builder)
{
    ZtModuleBuilderRef builder;
    if (!ZtMemoryNew(sizeof(ZtModuleBuilder), builder)) return false;
    builder->valid = true;
    builder->record.module_kind = int32_t(module_kind);
    builder->record.name = ZtRetain(name);
    builder->handler = kNone;
    builder->syntax = kNone;
    r_builder = builder;
    return true;
}

bool ZtModuleBuilderIsValid(ZtModuleBuilderRef builder)
{
    return Usable(builder);
}

bool ZtModuleBuilderWrite(ZtModuleBuilderRef builder, ZtStreamRef stream)
{
    if (builder == nullptr) return false;
    bool ok = builder->valid && builder->handler == kNone && builder->syntax == kNone;
    for (uint32_t i = 0; ok && i < builder->record.definition_count; ++i)
        ok = builder->record.definitions[i] != nullptr;
    static const uint8_t kHeader[4] = {0x59, 0x51, 0x00, 0x00};
    ok = ok && ZtStreamWrite(stream, kHeader, sizeof(kHeader)) &&
         ZtPickleWrite(stream, &kZtScriptModuleSchema, &builder->record);
    Free(builder);
    return ok;
}

void ZtModuleBuilderAddDependency(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t& r_index)
{
    r_index = 0;
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    for (uint32_t i = 0; i < record.dependency_count; ++i) {
        if (ZtNameIsEqualToCaseless(record.dependencies[i].name, name)) {
            r_index = i;
            return;
        }
    }
    ZtScriptDependency dependency = {ZtRetain(name), 0, nullptr};
    if (!Check(builder, Append(record.dependencies, record.dependency_count, dependency))) {
        ZtValueRelease(name);
        return;
    }
    r_index = record.dependency_count - 1;
}

void ZtModuleBuilderReserveDefinition(ZtModuleBuilderRef builder, uint32_t& r_index)
{
    r_index = 0;
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    if (!Check(builder, Append(record.definitions, record.definition_count, static_cast<ZtScriptDefinition*>(nullptr))))
        return;
    if (!Check(builder, Append(record.definition_names, record.definition_name_count, ZtRetain(kZtEmptyName)))) {
        ZtValueRelease(kZtEmptyName);
        return;
    }
    r_index = record.definition_count - 1;
}

void ZtModuleBuilderAddImport(ZtModuleBuilderRef builder, uint32_t dependency, ZtNameRef name, uint32_t kind,
                              uint32_t& r_definition)
{
    r_definition = 0;
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    for (uint32_t i = 0; i < record.definition_count; ++i) {
        const ZtScriptDefinition* definition = record.definitions[i];
        if (definition == nullptr || definition->kind != kZtScriptDefinitionKindExternal) continue;
        uint32_t import = reinterpret_cast<const ZtScriptExternalDefinition*>(definition)->index;
        const ZtScriptImportedDefinition& entry = record.imported_definitions[import];
        if (entry.module == dependency && entry.kind == int32_t(kind) && ZtNameIsEqualToCaseless(entry.name, name)) {
            r_definition = i;
            return;
        }
    }
    ZtScriptImportedDefinition entry = {dependency, int32_t(kind), ZtRetain(name), nullptr, nullptr};
    if (!Check(builder, Append(record.imported_definitions, record.imported_definition_count, entry))) {
        ZtValueRelease(name);
        return;
    }
    uint32_t slot;
    ZtModuleBuilderReserveDefinition(builder, slot);
    auto* external = Fill<ZtScriptExternalDefinition>(builder, name, slot, kZtScriptDefinitionKindExternal);
    if (external == nullptr) return;
    external->index = record.imported_definition_count - 1;
    r_definition = slot;
}

void ZtModuleBuilderExport(ZtModuleBuilderRef builder, uint32_t definition)
{
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    if (!Check(builder, definition < record.definition_count)) return;
    ZtScriptExportedDefinition entry = {ZtRetain(record.definition_names[definition]), definition};
    if (!Check(builder, Append(record.exported_definitions, record.exported_definition_count, entry))) {
        ZtValueRelease(entry.name);
        return;
    }
    const ZtScriptDefinition* filled = record.definitions[definition];
    if (filled != nullptr && filled->kind == kZtScriptDefinitionKindType) {
        uint32_t type;
        ZtModuleBuilderInternDefinedType(builder, definition, type);
    }
}

void ZtModuleBuilderInternDefinedType(ZtModuleBuilderRef builder, uint32_t definition, uint32_t& r_type)
{
    r_type = 0;
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    for (uint32_t i = 0; i < record.type_count; ++i) {
        const ZtScriptType* type = record.types[i];
        if (type->kind == kZtScriptTypeKindDefined &&
            reinterpret_cast<const ZtScriptDefinedType*>(type)->index == definition) {
            r_type = i;
            return;
        }
    }
    ZtScriptDefinedType* type;
    if (!Check(builder, NewType(kZtScriptTypeKindDefined, type))) return;
    type->index = definition;
    if (!Check(builder, AppendType(builder, reinterpret_cast<ZtScriptType*>(type), r_type))) ZtMemoryDelete(type);
}

void ZtModuleBuilderInternForeignType(ZtModuleBuilderRef builder, ZtStringRef binding, uint32_t& r_type)
{
    r_type = 0;
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    for (uint32_t i = 0; i < record.type_count; ++i) {
        const ZtScriptType* type = record.types[i];
        if (type->kind == kZtScriptTypeKindForeign &&
            ZtStringIsEqualTo(reinterpret_cast<const ZtScriptForeignType*>(type)->binding, binding,
                              kZtStringOptionCompareExact)) {
            r_type = i;
            return;
        }
    }
    ZtScriptForeignType* type;
    if (!Check(builder, NewType(kZtScriptTypeKindForeign, type))) return;
    type->binding = ZtRetain(binding);
    if (!Check(builder, AppendType(builder, reinterpret_cast<ZtScriptType*>(type), r_type))) {
        ZtValueRelease(binding);
        ZtMemoryDelete(type);
    }
}

void ZtModuleBuilderInternOptionalType(ZtModuleBuilderRef builder, uint32_t base, uint32_t& r_type)
{
    r_type = 0;
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    if (!Check(builder, base < record.type_count)) return;
    if (record.types[base]->kind == kZtScriptTypeKindOptional) {
        r_type = base;
        return;
    }
    for (uint32_t i = 0; i < record.type_count; ++i) {
        const ZtScriptType* type = record.types[i];
        if (type->kind == kZtScriptTypeKindOptional &&
            reinterpret_cast<const ZtScriptOptionalType*>(type)->type == base) {
            r_type = i;
            return;
        }
    }
    ZtScriptOptionalType* type;
    if (!Check(builder, NewType(kZtScriptTypeKindOptional, type))) return;
    type->type = base;
    if (!Check(builder, AppendType(builder, reinterpret_cast<ZtScriptType*>(type), r_type))) ZtMemoryDelete(type);
}

void ZtModuleBuilderOpenHandlerType(ZtModuleBuilderRef builder, uint32_t return_type)
{
    OpenType(builder, kZtScriptTypeKindHandler, return_type);
}

void ZtModuleBuilderOpenForeignHandlerType(ZtModuleBuilderRef builder, uint32_t return_type)
{
    OpenType(builder, kZtScriptTypeKindForeignHandler, return_type);
}

void ZtModuleBuilderAddParameter(ZtModuleBuilderRef builder, uint32_t mode, ZtNameRef name, uint32_t type)
{
    if (!Usable(builder)) return;
    ZtScriptHandlerType* open = builder->open_type;
    if (!Check(builder, open != nullptr)) return;
    ZtScriptHandlerTypeParameter parameter = {int32_t(mode), type};
    if (!Check(builder, Append(open->parameters, open->parameter_count, parameter))) return;
    if (!Check(builder, Append(open->parameter_names, open->parameter_name_count, ZtRetain(name))))
        ZtValueRelease(name);
}

void ZtModuleBuilderCloseHandlerType(ZtModuleBuilderRef builder, uint32_t& r_type)
{
    r_type = 0;
    if (!Usable(builder)) return;
    ZtScriptHandlerType* open = builder->open_type;
    if (!Check(builder, open != nullptr)) return;
    builder->open_type = nullptr;
    ZtScriptModuleRecord& record = builder->record;
    for (uint32_t i = 0; i < record.type_count; ++i) {
        const ZtScriptType* type = record.types[i];
        if (type->kind == open->kind && TypesEqual(reinterpret_cast<const ZtScriptHandlerType*>(type), open)) {
            r_type = i;
            FreeHandlerType(open);
            return;
        }
    }
    if (!Check(builder, AppendType(builder, reinterpret_cast<ZtScriptType*>(open), r_type))) FreeHandlerType(open);
}

void ZtModuleBuilderDefineType(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type, uint32_t slot)
{
    auto* definition = Fill<ZtScriptTypeDefinition>(builder, name, slot, kZtScriptDefinitionKindType);
    if (definition != nullptr) definition->type = type;
}

void ZtModuleBuilderDefineConstant(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t value, uint32_t slot)
{
    auto* definition = Fill<ZtScriptConstantDefinition>(builder, name, slot, kZtScriptDefinitionKindConstant);
    if (definition != nullptr) definition->value = value;
}

void ZtModuleBuilderDefineVariable(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type, uint32_t slot)
{
    auto* definition = Fill<ZtScriptVariableDefinition>(builder, name, slot, kZtScriptDefinitionKindVariable);
    if (definition != nullptr) definition->type = type;
}

void ZtModuleBuilderDefineContextVariable(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                          uint32_t default_value, uint32_t slot)
{
    auto* definition = Fill<ZtScriptContextVariableDefinition>(builder, name, slot,
                                                               kZtScriptDefinitionKindContextVariable);
    if (definition == nullptr) return;
    definition->type = type;
    definition->default_value = default_value;
}

void ZtModuleBuilderDefineForeignHandler(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                         ZtStringRef binding, uint32_t slot)
{
    auto* definition =
        Fill<ZtScriptForeignHandlerDefinition>(builder, name, slot, kZtScriptDefinitionKindForeignHandler);
    if (definition == nullptr) return;
    definition->type = type;
    definition->binding = ZtRetain(binding);
}

void ZtModuleBuilderDefineProperty(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t getter, uint32_t setter,
                                   uint32_t slot)
{
    auto* definition = Fill<ZtScriptPropertyDefinition>(builder, name, slot, kZtScriptDefinitionKindProperty);
    if (definition == nullptr) return;
    definition->getter = getter + 1;
    definition->setter = setter + 1;
}

void ZtModuleBuilderDefineEvent(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type, uint32_t slot)
{
    auto* definition = Fill<ZtScriptEventDefinition>(builder, name, slot, kZtScriptDefinitionKindEvent);
    if (definition != nullptr) definition->type = type;
}

void ZtModuleBuilderInternValue(ZtModuleBuilderRef builder, ZtValueRef value, uint32_t& r_index)
{
    r_index = 0;
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    for (uint32_t i = 0; i < record.value_count; ++i) {
        if (ZtValueIsEqualTo(record.values[i], value)) {
            r_index = i;
            return;
        }
    }
    if (!Check(builder, Append(record.values, record.value_count, ZtValueRetain(value)))) {
        ZtValueRelease(value);
        return;
    }
    r_index = record.value_count - 1;
}

void ZtModuleBuilderOpenHandler(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type, uint32_t scope,
                                uint32_t slot)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->handler == kNone)) return;
    auto* definition = Fill<ZtScriptHandlerDefinition>(builder, name, slot, kZtScriptDefinitionKindHandler);
    if (definition == nullptr) return;
    definition->type = type;
    definition->scope = int32_t(scope);
    definition->start_address = builder->record.bytecode_count;
    definition->finish_address = builder->record.bytecode_count;
    builder->handler = slot;
    builder->register_counter = 0;
}

namespace {

ZtScriptHandlerDefinition* CurrentHandler(ZtModuleBuilderRef builder)
{
    if (!Usable(builder)) return nullptr;
    if (builder->handler == kNone) {
        Invalidate(builder);
        return nullptr;
    }
    return reinterpret_cast<ZtScriptHandlerDefinition*>(builder->record.definitions[builder->handler]);
}

} // namespace

void ZtModuleBuilderAddLocal(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type, uint32_t& r_register)
{
    r_register = 0;
    ZtScriptHandlerDefinition* handler = CurrentHandler(builder);
    if (handler == nullptr) return;
    if (!Check(builder, Append(handler->local_types, handler->local_type_count, type))) return;
    if (!Check(builder, Append(handler->local_names, handler->local_name_count, ZtRetain(name)))) {
        ZtValueRelease(name);
        return;
    }
    r_register = builder->register_counter + handler->local_type_count - 1;
}

void ZtModuleBuilderNewRegister(ZtModuleBuilderRef builder, uint32_t& r_register)
{
    r_register = 0;
    if (CurrentHandler(builder) == nullptr) return;
    r_register = builder->register_counter++;
}

void ZtModuleBuilderNewLabel(ZtModuleBuilderRef builder, uint32_t& r_label)
{
    r_label = 0;
    if (CurrentHandler(builder) == nullptr) return;
    if (Check(builder, Append(builder->labels, builder->label_count, kNone))) r_label = builder->label_count;
}

void ZtModuleBuilderPlaceLabel(ZtModuleBuilderRef builder, uint32_t label)
{
    if (CurrentHandler(builder) == nullptr) return;
    if (!Check(builder, label >= 1 && label <= builder->label_count)) return;
    builder->labels[label - 1] = builder->instruction_count;
}

void ZtModuleBuilderSetPosition(ZtModuleBuilderRef builder, ZtNameRef file, uint32_t line)
{
    if (!Usable(builder)) return;
    ZtScriptModuleRecord& record = builder->record;
    uint32_t index = kNone;
    for (uint32_t i = 0; i < record.source_file_count && index == kNone; ++i)
        if (ZtNameIsEqualToCaseless(record.source_files[i], file)) index = i;
    if (index == kNone) {
        if (!Check(builder, Append(record.source_files, record.source_file_count, ZtRetain(file)))) {
            ZtValueRelease(file);
            return;
        }
        index = record.source_file_count - 1;
    }
    builder->has_position = true;
    builder->file = index;
    builder->line = line;
}

void ZtModuleBuilderCloseHandler(ZtModuleBuilderRef builder)
{
    ZtScriptHandlerDefinition* handler = CurrentHandler(builder);
    if (handler == nullptr) return;
    ZtScriptModuleRecord& record = builder->record;
    // Addresses, each the sum of the lengths before it; a jump's offset always takes two bytes.
    uint32_t address = 0;
    for (uint32_t i = 0; i < builder->instruction_count; ++i) {
        Instruction& instruction = builder->instructions[i];
        instruction.address = address;
        uint32_t length = instruction.operand_count < 15 ? 1 : 2;
        for (uint32_t k = 0; k < instruction.operand_count; ++k) {
            bool offset = IsJump(instruction.opcode) && k + 1 == instruction.operand_count;
            length += offset ? 2 : VarintLength(builder->operands[instruction.first_operand + k]);
        }
        address += length;
    }
    uint32_t start = record.bytecode_count;
    for (uint32_t i = 0; i < builder->instruction_count; ++i) {
        const Instruction& instruction = builder->instructions[i];
        if (instruction.file != kNone) {
            const ZtScriptPosition* last =
                record.position_count != 0 ? &record.positions[record.position_count - 1] : nullptr;
            if (last == nullptr || last->file != instruction.file || last->line != instruction.line) {
                ZtScriptPosition position = {start + instruction.address, instruction.file, instruction.line};
                if (!Check(builder, Append(record.positions, record.position_count, position))) return;
            }
        }
        uint32_t count = instruction.operand_count;
        if (!Check(builder, PutByte(builder, uint8_t(instruction.opcode | (count < 15 ? count : 15) << 4)))) return;
        if (count > 14 && !Check(builder, PutByte(builder, uint8_t(count - 15)))) return;
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t operand = builder->operands[instruction.first_operand + k];
            if (!(IsJump(instruction.opcode) && k + 1 == count)) {
                if (!Check(builder, PutVarint(builder, operand))) return;
                continue;
            }
            // The jump's label: it must be placed, and its distance must fit the two-byte form.
            if (!Check(builder, operand >= 1 && operand <= builder->label_count &&
                                    builder->labels[operand - 1] != kNone))
                return;
            uint32_t target = builder->labels[operand - 1];
            int64_t target_address = target < builder->instruction_count
                                         ? int64_t(builder->instructions[target].address)
                                         : int64_t(address);
            int64_t offset = target_address - int64_t(instruction.address);
            if (!Check(builder, offset >= -kMaxJumpDistance && offset <= kMaxJumpDistance)) return;
            uint32_t encoded = offset >= 0 ? uint32_t(2 * offset) : uint32_t(1 - 2 * offset);
            if (!Check(builder, PutByte(builder, uint8_t(0x80 | (encoded & 0x7F))) &&
                                    PutByte(builder, uint8_t(encoded >> 7))))
                return;
        }
    }
    handler->finish_address = record.bytecode_count;
    ClearHandlerState(builder);
}

void ZtModuleBuilderEmitJump(ZtModuleBuilderRef builder, uint32_t label)
{
    Emit(builder, kZtOpGoto, {label});
}

void ZtModuleBuilderEmitJumpIfFalse(ZtModuleBuilderRef builder, uint32_t reg, uint32_t label)
{
    Emit(builder, kZtOpGotoIfFalse, {reg, label});
}

void ZtModuleBuilderEmitJumpIfTrue(ZtModuleBuilderRef builder, uint32_t reg, uint32_t label)
{
    Emit(builder, kZtOpGotoIfTrue, {reg, label});
}

void ZtModuleBuilderEmitLoadConstant(ZtModuleBuilderRef builder, uint32_t reg, uint32_t value)
{
    Emit(builder, kZtOpLoadConstant, {reg, value});
}

void ZtModuleBuilderEmitMove(ZtModuleBuilderRef builder, uint32_t destination, uint32_t source)
{
    Emit(builder, kZtOpMove, {destination, source});
}

void ZtModuleBuilderEmitReturn(ZtModuleBuilderRef builder)
{
    Emit(builder, kZtOpReturn, {});
}

void ZtModuleBuilderEmitReturnRegister(ZtModuleBuilderRef builder, uint32_t reg)
{
    Emit(builder, kZtOpReturn, {reg});
}

void ZtModuleBuilderEmitReadDefinition(ZtModuleBuilderRef builder, uint32_t reg, uint32_t definition,
                                       uint32_t level)
{
    if (level > 0)
        Emit(builder, kZtOpReadDefinition, {reg, definition, level - 1});
    else
        Emit(builder, kZtOpReadDefinition, {reg, definition});
}

void ZtModuleBuilderEmitWriteDefinition(ZtModuleBuilderRef builder, uint32_t reg, uint32_t definition,
                                        uint32_t level)
{
    if (level > 0)
        Emit(builder, kZtOpWriteDefinition, {reg, definition, level - 1});
    else
        Emit(builder, kZtOpWriteDefinition, {reg, definition});
}

void ZtModuleBuilderBeginCall(ZtModuleBuilderRef builder, uint32_t definition, uint32_t result_register)
{
    Emit(builder, kZtOpCall, {definition, result_register});
}

void ZtModuleBuilderBeginCallThroughValue(ZtModuleBuilderRef builder, uint32_t handler_register,
                                          uint32_t result_register)
{
    Emit(builder, kZtOpCallValue, {handler_register, result_register});
}

void ZtModuleBuilderBeginList(ZtModuleBuilderRef builder, uint32_t destination)
{
    Emit(builder, kZtOpMakeList, {destination});
}

void ZtModuleBuilderBeginArray(ZtModuleBuilderRef builder, uint32_t destination)
{
    Emit(builder, kZtOpMakeArray, {destination});
}

void ZtModuleBuilderContinue(ZtModuleBuilderRef builder, uint32_t reg)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->handler != kNone && builder->instruction_count != 0)) return;
    Instruction& last = builder->instructions[builder->instruction_count - 1];
    // Only the open-ended instructions continue; none carries more than 256 operands.
    bool open_ended = last.opcode == kZtOpCall || last.opcode == kZtOpCallValue || last.opcode == kZtOpMakeList ||
                      last.opcode == kZtOpMakeArray;
    if (!Check(builder, open_ended && last.operand_count < kMaxOperands &&
                            last.first_operand + last.operand_count == builder->operand_count))
        return;
    if (Check(builder, Append(builder->operands, builder->operand_count, reg))) ++last.operand_count;
}

// ---- Record types.

void ZtModuleBuilderOpenRecordType(ZtModuleBuilderRef builder, uint32_t base_type)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->open_record == nullptr)) return;
    ZtScriptRecordType* type;
    if (!Check(builder, NewType(kZtScriptTypeKindRecord, type))) return;
    type->base_type = base_type;
    builder->open_record = type;
}

void ZtModuleBuilderAddField(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type)
{
    if (!Usable(builder)) return;
    ZtScriptRecordType* open = builder->open_record;
    if (!Check(builder, open != nullptr)) return;
    ZtScriptRecordTypeField field = {ZtRetain(name), type};
    if (!Check(builder, Append(open->fields, open->field_count, field))) ZtValueRelease(name);
}

void ZtModuleBuilderCloseRecordType(ZtModuleBuilderRef builder, uint32_t& r_type)
{
    r_type = 0;
    if (!Usable(builder)) return;
    ZtScriptRecordType* open = builder->open_record;
    if (!Check(builder, open != nullptr)) return;
    builder->open_record = nullptr;
    ZtScriptModuleRecord& record = builder->record;
    for (uint32_t i = 0; i < record.type_count; ++i) {
        if (record.types[i]->kind != kZtScriptTypeKindRecord) continue;
        const ZtScriptRecordType* other = reinterpret_cast<const ZtScriptRecordType*>(record.types[i]);
        bool same = other->base_type == open->base_type && other->field_count == open->field_count;
        for (uint32_t k = 0; same && k < open->field_count; ++k)
            same = other->fields[k].type == open->fields[k].type &&
                   ZtNameIsEqualToCaseless(other->fields[k].name, open->fields[k].name);
        if (same) {
            r_type = i;
            FreeRecordType(open);
            return;
        }
    }
    if (!Check(builder, AppendType(builder, reinterpret_cast<ZtScriptType*>(open), r_type))) FreeRecordType(open);
}

// ---- Groups.

void ZtModuleBuilderOpenGroup(ZtModuleBuilderRef builder)
{
    if (!Usable(builder)) return;
    if (!Check(builder, !builder->group_open)) return;
    builder->group_open = true;
}

void ZtModuleBuilderAddGroupHandler(ZtModuleBuilderRef builder, uint32_t handler)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->group_open)) return;
    for (uint32_t i = 0; i < builder->group_count; ++i)
        if (builder->group[i] == handler) return;
    Check(builder, Append(builder->group, builder->group_count, handler));
}

void ZtModuleBuilderCloseGroup(ZtModuleBuilderRef builder, uint32_t& r_definition)
{
    r_definition = 0;
    if (!Usable(builder)) return;
    if (!Check(builder, builder->group_open)) return;
    builder->group_open = false;
    ZtScriptModuleRecord& record = builder->record;
    uint32_t* handlers = builder->group;
    uint32_t count = builder->group_count;
    builder->group = nullptr;
    builder->group_count = 0;
    for (uint32_t i = 0; i < record.definition_count; ++i) {
        const ZtScriptDefinition* definition = record.definitions[i];
        if (definition == nullptr || definition->kind != kZtScriptDefinitionKindGroup) continue;
        const ZtScriptGroupDefinition* group = reinterpret_cast<const ZtScriptGroupDefinition*>(definition);
        bool same = group->handler_count == count;
        for (uint32_t k = 0; same && k < count; ++k)
            same = group->handlers[k] == handlers[k];
        if (same) {
            ZtMemoryDeleteArray(handlers);
            r_definition = i;
            return;
        }
    }
    uint32_t slot;
    ZtModuleBuilderReserveDefinition(builder, slot);
    auto* group = Fill<ZtScriptGroupDefinition>(builder, kZtEmptyName, slot, kZtScriptDefinitionKindGroup);
    if (group == nullptr) {
        ZtMemoryDeleteArray(handlers);
        return;
    }
    group->handlers = handlers;
    group->handler_count = count;
    r_definition = slot;
}

// ---- Syntax.

void ZtModuleBuilderOpenSyntax(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t slot)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->syntax == kNone)) return;
    if (Fill<ZtScriptSyntaxDefinition>(builder, name, slot, kZtScriptDefinitionKindSyntax) != nullptr)
        builder->syntax = slot;
}

namespace {

ZtScriptSyntaxDefinition* CurrentSyntax(ZtModuleBuilderRef builder)
{
    if (!Usable(builder)) return nullptr;
    if (!Check(builder, builder->syntax != kNone)) return nullptr;
    return reinterpret_cast<ZtScriptSyntaxDefinition*>(builder->record.definitions[builder->syntax]);
}

void AddSyntaxWord(ZtModuleBuilderRef builder, uint32_t word)
{
    ZtScriptSyntaxDefinition* syntax = CurrentSyntax(builder);
    if (syntax == nullptr) return;
    if (!Check(builder, syntax->method_count != 0)) return;
    ZtScriptSyntaxMethod& method = syntax->methods[syntax->method_count - 1];
    Check(builder, Append(method.arguments, method.argument_count, word));
}

} // namespace

void ZtModuleBuilderAddSyntaxMethod(ZtModuleBuilderRef builder, uint32_t handler)
{
    ZtScriptSyntaxDefinition* syntax = CurrentSyntax(builder);
    if (syntax == nullptr) return;
    ZtScriptSyntaxMethod method = {handler, nullptr, 0};
    Check(builder, Append(syntax->methods, syntax->method_count, method));
}

void ZtModuleBuilderAddSyntaxMarkArgument(ZtModuleBuilderRef builder, uint32_t mark)
{
    AddSyntaxWord(builder, 4 * mark);
}

void ZtModuleBuilderAddSyntaxInputArgument(ZtModuleBuilderRef builder, uint32_t input)
{
    AddSyntaxWord(builder, 2 * input + 2);
}

void ZtModuleBuilderAddSyntaxIndexedArgument(ZtModuleBuilderRef builder, uint32_t index, uint32_t bits)
{
    AddSyntaxWord(builder, 16 * index + (4 * bits) % 16 + 2);
}

void ZtModuleBuilderAddSyntaxConstantArgument(ZtModuleBuilderRef builder, ZtValueRef value)
{
    uint32_t index;
    ZtModuleBuilderInternValue(builder, value, index);
    if (Usable(builder)) AddSyntaxWord(builder, 2 * index + 4);
}

void ZtModuleBuilderCloseSyntax(ZtModuleBuilderRef builder)
{
    if (CurrentSyntax(builder) != nullptr) builder->syntax = kNone;
}

// ---- List and array constants, built from pool values.

void ZtModuleBuilderOpenListValue(ZtModuleBuilderRef builder)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->pending_list == nullptr)) return;
    Check(builder, ZtProperListCreateMutable(builder->pending_list));
}

void ZtModuleBuilderAddListElement(ZtModuleBuilderRef builder, uint32_t value)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->pending_list != nullptr && value < builder->record.value_count)) return;
    Check(builder, ZtProperListPushElementOntoBack(builder->pending_list, builder->record.values[value]));
}

void ZtModuleBuilderCloseListValue(ZtModuleBuilderRef builder, uint32_t& r_index)
{
    r_index = 0;
    if (!Usable(builder)) return;
    if (!Check(builder, builder->pending_list != nullptr)) return;
    ZtProperListRef list = builder->pending_list;
    builder->pending_list = nullptr;
    ZtProperListRef immutable;
    if (!Check(builder, ZtProperListCopyAndRelease(list, immutable))) {
        ZtValueRelease(list);
        return;
    }
    ZtModuleBuilderInternValue(builder, immutable, r_index);
    ZtValueRelease(immutable);
}

void ZtModuleBuilderOpenArrayValue(ZtModuleBuilderRef builder)
{
    if (!Usable(builder)) return;
    if (!Check(builder, builder->pending_array == nullptr)) return;
    Check(builder, ZtArrayCreateMutable(builder->pending_array));
}

void ZtModuleBuilderAddArrayElement(ZtModuleBuilderRef builder, uint32_t key, uint32_t value)
{
    if (!Usable(builder)) return;
    const ZtScriptModuleRecord& record = builder->record;
    if (!Check(builder, builder->pending_array != nullptr && key < record.value_count &&
                            value < record.value_count &&
                            ZtValueGetTypeCode(record.values[key]) == kZtValueTypeCodeString))
        return;
    ZtNameRef name;
    if (!Check(builder, ZtNameCreate(static_cast<ZtStringRef>(record.values[key]), name))) return;
    Check(builder, ZtArrayStoreValue(builder->pending_array, false, name, record.values[value]));
    ZtValueRelease(name);
}

void ZtModuleBuilderCloseArrayValue(ZtModuleBuilderRef builder, uint32_t& r_index)
{
    r_index = 0;
    if (!Usable(builder)) return;
    if (!Check(builder, builder->pending_array != nullptr)) return;
    ZtArrayRef array = builder->pending_array;
    builder->pending_array = nullptr;
    ZtArrayRef immutable;
    if (!Check(builder, ZtArrayCopyAndRelease(array, immutable))) {
        ZtValueRelease(array);
        return;
    }
    ZtModuleBuilderInternValue(builder, immutable, r_index);
    ZtValueRelease(immutable);
}
