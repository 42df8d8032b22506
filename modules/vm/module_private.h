// The virtual machine's inside: the in-memory form of a compiled module (the pickled record plus the
// run-time state that is never written), instances, frames, and what the VM's files share.
#pragma once

#include <cstdint>

#include "modules/vm/pickle.h"
#include "modules/vm/script_vm.h"

// A defensive branch that should never run but must be safe if it does.
#ifndef ZT_NEVER
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)
#endif

struct ZtScriptFrame;

// ---- The pickled module record. Fields after the pickled ones are run-time state: the pickle
// allocates elements zero-filled at their full size and never reads or writes those fields.

struct ZtScriptDependency
{
    ZtNameRef name;
    uint32_t version;
    // The dependency's instance, held from preparation until the module is destroyed.
    ZtScriptInstanceRef instance;
};

struct ZtScriptExportedDefinition
{
    ZtNameRef name;
    uint32_t index;
};

struct ZtScriptImportedDefinition
{
    uint32_t module;
    int32_t kind;
    ZtNameRef name;
    // What preparation resolved the import to (not counted: the dependency's instance holds it).
    ZtScriptModuleRef resolved_module;
    ZtScriptDefinition* resolved_definition;
};

struct ZtScriptPosition
{
    uint32_t address;
    uint32_t file;
    uint32_t line;
};

// Types, by their tag.
enum ZtScriptTypeKind : int32_t
{
    kZtScriptTypeKindDefined = 0,
    kZtScriptTypeKindForeign = 1,
    kZtScriptTypeKindOptional = 2,
    kZtScriptTypeKindHandler = 3,
    kZtScriptTypeKindRecord = 4,
    kZtScriptTypeKindForeignHandler = 5,
};

struct ZtScriptType
{
    int32_t kind;
};

struct ZtScriptDefinedType
{
    int32_t kind;
    uint32_t index;
};

struct ZtScriptForeignType
{
    int32_t kind;
    ZtStringRef binding;
};

struct ZtScriptOptionalType
{
    int32_t kind;
    uint32_t type;
};

struct ZtScriptHandlerTypeParameter
{
    int32_t mode;
    uint32_t type;
};

struct ZtScriptHandlerType
{
    int32_t kind;
    ZtScriptHandlerTypeParameter* parameters;
    uint32_t parameter_count;
    uint32_t return_type;
    ZtNameRef* parameter_names;
    uint32_t parameter_name_count;
};

struct ZtScriptRecordTypeField
{
    ZtNameRef name;
    uint32_t type;
};

struct ZtScriptRecordType
{
    int32_t kind;
    uint32_t base_type;
    ZtScriptRecordTypeField* fields;
    uint32_t field_count;
};

// Definitions, by their tag (ZtScriptDefinitionKind).
struct ZtScriptDefinition
{
    int32_t kind;
};

struct ZtScriptExternalDefinition
{
    int32_t kind;
    uint32_t index;
};

struct ZtScriptTypeDefinition
{
    int32_t kind;
    uint32_t type;
};

struct ZtScriptConstantDefinition
{
    int32_t kind;
    uint32_t value;
};

struct ZtScriptVariableDefinition
{
    int32_t kind;
    uint32_t type;
    // The instance slot, from the code check.
    uint32_t slot_index;
};

enum ZtScriptHandlerScope : int32_t
{
    kZtScriptHandlerScopeNormal = 0,
    kZtScriptHandlerScopeContext = 1,
};

struct ZtScriptHandlerDefinition
{
    int32_t kind;
    uint32_t type;
    uint32_t* local_types;
    uint32_t local_type_count;
    ZtNameRef* local_names;
    uint32_t local_name_count;
    uint32_t start_address;
    uint32_t finish_address;
    int32_t scope;
    // Registers of a frame of this handler, from the code check.
    uint32_t slot_count;
};

struct ZtScriptForeignHandlerDefinition
{
    int32_t kind;
    uint32_t type;
    ZtStringRef binding;
    // The binding's run-time state, filled by the foreign-call layer.
    void* function;
    int32_t convention;
    void* layout;
};

struct ZtScriptPropertyDefinition
{
    int32_t kind;
    // Definition index plus one; 0 for none.
    uint32_t getter;
    uint32_t setter;
};

struct ZtScriptEventDefinition
{
    int32_t kind;
    uint32_t type;
};

struct ZtScriptSyntaxMethod
{
    uint32_t handler;
    uint32_t* arguments;
    uint32_t argument_count;
};

struct ZtScriptSyntaxDefinition
{
    int32_t kind;
    uint32_t variable_count;
    ZtScriptSyntaxMethod* methods;
    uint32_t method_count;
};

struct ZtScriptGroupDefinition
{
    int32_t kind;
    uint32_t* handlers;
    uint32_t handler_count;
};

struct ZtScriptContextVariableDefinition
{
    int32_t kind;
    uint32_t type;
    uint32_t default_value;
    // The process-wide context slot, from the code check.
    uint32_t slot_index;
};

struct ZtScriptModuleRecord
{
    int32_t module_kind;
    ZtNameRef name;
    ZtScriptDependency* dependencies;
    uint32_t dependency_count;
    ZtValueRef* values;
    uint32_t value_count;
    ZtScriptType** types;
    uint32_t type_count;
    ZtScriptExportedDefinition* exported_definitions;
    uint32_t exported_definition_count;
    ZtScriptImportedDefinition* imported_definitions;
    uint32_t imported_definition_count;
    ZtScriptDefinition** definitions;
    uint32_t definition_count;
    uint8_t* bytecode;
    uint32_t bytecode_count;
    ZtNameRef* definition_names;
    uint32_t definition_name_count;
    ZtNameRef* source_files;
    uint32_t source_file_count;
    ZtScriptPosition* positions;
    uint32_t position_count;
};

// The schema of the record above, as a module file holds it after its header.
extern const ZtPickleRecordSchema kZtScriptModuleSchema;

enum : uint32_t
{
    kZtScriptModuleFlagUsable = 1 << 0,
    kZtScriptModuleFlagBeingPrepared = 1 << 1,
};

struct ZtScriptModule
{
    ZtScriptObject object;
    ZtScriptModuleRecord record;
    uint32_t flags;
    // Module variables, from the code check.
    uint32_t slot_count;
    // Each type resolved, one per entry of `record.types` (null until preparation reaches it).
    ZtTypeInfoRef* type_infos;
    // The shared instance, not counted (the instance clears it when it goes).
    ZtScriptInstanceRef shared_instance;
    ZtScriptModule* next;
};

// ---- Instances.

struct ZtScriptHandlerValueEntry
{
    ZtScriptDefinition* definition;
    ZtHandlerRef value;
};

struct ZtScriptInstance
{
    ZtScriptObject object;
    ZtScriptModuleRef module;
    ZtValueRef* slots;
    uint32_t slot_count;
    ZtScriptHandlerValueEntry* handler_values;
    uint32_t handler_value_count;
};

// ---- Frames of running handlers.

constexpr uint32_t kZtScriptDiscardResult = 0xFFFFFFFFu;

struct ZtScriptFrame
{
    ZtScriptFrame* caller;
    ZtScriptInstanceRef instance;
    ZtScriptHandlerDefinition* handler;
    uint32_t address;
    ZtValueRef* slots;
    uint32_t slot_count;
    // Values of context variables set while this frame runs (null until first written).
    ZtValueRef* context;
    uint32_t context_count;
    uint32_t result_register;
    // For a call with out or inout parameters: the caller's argument registers.
    uint32_t* argument_map;
};

// ---- Shared between the VM's files.

// The definition an index names, or null when the index is out of range.
ZtScriptDefinition* ZtScriptModuleGetDefinition(ZtScriptModuleRef module, uint32_t index);
// The definition's name for messages: its entry of the definition names, or the empty name.
ZtNameRef ZtScriptModuleGetDefinitionName(ZtScriptModuleRef module, const ZtScriptDefinition* definition);
// The name of a handler's register: a parameter name, a local name, or the empty name.
ZtNameRef ZtScriptHandlerGetRegisterName(ZtScriptModuleRef module, const ZtScriptHandlerDefinition* handler,
                                         uint32_t reg);
// The resolved type of a definition's type index (null when out of range or not yet resolved).
ZtTypeInfoRef ZtScriptModuleGetType(ZtScriptModuleRef module, uint32_t index);
// Follows an external definition to the module and definition it was resolved to; any other
// definition is itself in `module`. False (no error) when an import is unresolved.
bool ZtScriptResolveDefinition(ZtScriptModuleRef module, ZtScriptDefinition* definition,
                               ZtScriptModuleRef& r_module, ZtScriptDefinition*& r_definition);

// Generic errors with a message template and named values, as in ZtErrorThrowGenericWithMessage.
bool ZtScriptThrowModuleError(const char* message, ...);

// The runtime error types, made by ZtScriptInitialize (null before).
struct ZtScriptErrorTypes
{
    ZtTypeInfoRef in_parameter_not_defined;
    ZtTypeInfoRef out_parameter_not_defined;
    ZtTypeInfoRef variable_used_before_defined;
    ZtTypeInfoRef return_value_type;
    ZtTypeInfoRef variable_value_type;
    ZtTypeInfoRef argument_value_type;
    ZtTypeInfoRef not_a_boolean_value;
    ZtTypeInfoRef not_a_string_value;
    ZtTypeInfoRef wrong_number_of_arguments;
    ZtTypeInfoRef foreign_handler_binding;
    ZtTypeInfoRef polymorphic_handler_binding;
    ZtTypeInfoRef no_matching_handler;
    ZtTypeInfoRef cannot_set_read_only_property;
    ZtTypeInfoRef property_value_type;
    ZtTypeInfoRef not_a_handler_value;
    ZtTypeInfoRef cannot_call_context_handler;
    ZtTypeInfoRef handler_not_found;
    ZtTypeInfoRef property_not_found;
};
extern ZtScriptErrorTypes g_zt_script_errors;
bool ZtScriptCreateErrorTypes(void);
void ZtScriptReleaseErrorTypes(void);

// The name of a type for messages: a named type's (or alias's) name, looking through optionality;
// "unknown" otherwise. Borrowed.
ZtNameRef ZtScriptTypeGetName(ZtTypeInfoRef type);

// The process-wide table of context slots: the first free entry is claimed for the module, and its
// index returned; a module that goes frees every entry it claimed.
bool ZtScriptClaimContextSlot(ZtScriptModuleRef module, uint32_t& r_index);
void ZtScriptFreeContextSlots(ZtScriptModuleRef module);

// ---- The foreign-call layer, which the interpreter calls for foreign handler definitions.

// Binds a foreign handler definition of the instance's module: with `raise_errors` every failure
// raises; without, a library that does not load only leaves `r_bound` false.
bool ZtScriptBindForeignHandler(ZtScriptInstanceRef instance, ZtScriptForeignHandlerDefinition* definition,
                                int32_t& r_convention, bool raise_errors, bool& r_bound);
// The libffi ABI of a binding's calling convention number on this platform.
int32_t ZtScriptForeignConventionAbi(int32_t convention);
// A function of the program by its binding name: a builtin of "__builtin__", or a native function or
// type-info getter that a built-in module binds; null when it is neither.
void* ZtScriptFindBuiltinFunction(const char* name);
// The call of a foreign handler from byte code: `operands` are the result register and then the
// argument registers of `caller`.
bool ZtScriptCallForeignHandler(ZtScriptFrame* caller, ZtScriptInstanceRef instance,
                                ZtScriptForeignHandlerDefinition* definition, const uint32_t* operands,
                                uint32_t operand_count);

// ---- What the foreign-call layer reads of a running frame.

// The frame's module and its handler's name (borrowed).
ZtScriptModuleRef ZtScriptFrameGetModule(const ZtScriptFrame* frame);
ZtNameRef ZtScriptFrameGetHandlerName(const ZtScriptFrame* frame);
// The declared type of a register (a parameter's or a local's), or null for a temporary.
ZtTypeInfoRef ZtScriptFrameGetDeclaredType(const ZtScriptFrame* frame, uint32_t reg);
// Reads a register for use: the variable-used-before-defined error for a null value in a register
// whose declared type is not optional. The value is borrowed.
bool ZtScriptFrameUseRegister(const ZtScriptFrame* frame, uint32_t reg, ZtValueRef& r_value);

// ---- Handler values of this runtime.

// The handler value of a definition in the instance, borrowed (the instance's cache holds it); null
// for a definition that gives none (a foreign handler that cannot be bound, or another kind).
bool ZtScriptGetHandlerValue(ZtScriptInstanceRef instance, ZtScriptDefinition* definition,
                             ZtValueRef& r_value);
// When the handler value is one this runtime made: its instance and definition.
bool ZtScriptHandlerValueGetTarget(ZtHandlerRef value, ZtScriptInstanceRef& r_instance,
                                   ZtScriptDefinition*& r_definition);

// ---- The built-in modules, generated at build time from the source tables.

// The module files of the built-in modules, in load order.
extern const ZtBuiltinModuleEntry kZtBuiltinModuleTable[];
extern const uint32_t kZtBuiltinModuleCount;

// Makes the table's modules loaded without reading them yet: most runs use few of them, and their
// bytes are part of the program. Each is read (into its slot, which holds the reference) the first
// time `ZtScriptFindLoadedModule` asks for its name; until then its name counts as loaded for
// `ZtScriptReadModule`. Checks each row's header ("not a module", "module format not supported");
// a null table ends the deferral.
bool ZtScriptDeferBuiltinModules(const ZtBuiltinModuleEntry* table, uint32_t count, ZtScriptModuleRef* slots);

// The native functions that the built-in modules bind, sorted by name, so that they bind without
// the program's export table.
struct ZtBuiltinModuleSymbol
{
    const char* name;
    void* address;
};
extern const ZtBuiltinModuleSymbol kZtBuiltinModuleSymbols[];
extern const uint32_t kZtBuiltinModuleSymbolCount;

// The type-info getters that the built-in modules' foreign types bind, sorted by name.
struct ZtBuiltinModuleTypeBinding
{
    const char* name;
    ZtTypeInfoRef (*function)(void);
};
extern const ZtBuiltinModuleTypeBinding kZtBuiltinModuleTypeBindings[];
extern const uint32_t kZtBuiltinModuleTypeBindingCount;
