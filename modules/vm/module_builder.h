// The module builder: assembles a module record operation by operation and writes it as a module file.
// Types and values are interned (equal ones share one index), definitions live in slots reserved
// first and filled once, and handler byte code is assembled with symbolic labels whose jumps are
// resolved when the handler closes.
//
// Operations report nothing: any failure (memory, a bad slot, too many operands, closing what is not
// open) makes the builder invalid, every later operation does nothing and writing fails. Index
// results of an invalid builder are 0.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

typedef struct ZtModuleBuilder* ZtModuleBuilderRef;

ZT_EXPORT bool ZtModuleBuilderCreate(uint32_t module_kind, ZtNameRef name, ZtModuleBuilderRef& r_builder);
// Writes the module file (header and record); false when the builder is invalid or a reserved
// definition was never filled. The builder is freed in every case.
ZT_EXPORT bool ZtModuleBuilderWrite(ZtModuleBuilderRef builder, ZtStreamRef stream);
ZT_EXPORT bool ZtModuleBuilderIsValid(ZtModuleBuilderRef builder);

ZT_EXPORT void ZtModuleBuilderAddDependency(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t& r_index);
ZT_EXPORT void ZtModuleBuilderReserveDefinition(ZtModuleBuilderRef builder, uint32_t& r_index);
ZT_EXPORT void ZtModuleBuilderAddImport(ZtModuleBuilderRef builder, uint32_t dependency, ZtNameRef name,
                                        uint32_t kind, uint32_t& r_definition);
ZT_EXPORT void ZtModuleBuilderExport(ZtModuleBuilderRef builder, uint32_t definition);

ZT_EXPORT void ZtModuleBuilderInternDefinedType(ZtModuleBuilderRef builder, uint32_t definition,
                                                uint32_t& r_type);
ZT_EXPORT void ZtModuleBuilderInternForeignType(ZtModuleBuilderRef builder, ZtStringRef binding,
                                                uint32_t& r_type);
ZT_EXPORT void ZtModuleBuilderInternOptionalType(ZtModuleBuilderRef builder, uint32_t base, uint32_t& r_type);
ZT_EXPORT void ZtModuleBuilderOpenHandlerType(ZtModuleBuilderRef builder, uint32_t return_type);
ZT_EXPORT void ZtModuleBuilderOpenForeignHandlerType(ZtModuleBuilderRef builder, uint32_t return_type);
ZT_EXPORT void ZtModuleBuilderAddParameter(ZtModuleBuilderRef builder, uint32_t mode, ZtNameRef name,
                                           uint32_t type);
ZT_EXPORT void ZtModuleBuilderCloseHandlerType(ZtModuleBuilderRef builder, uint32_t& r_type);

ZT_EXPORT void ZtModuleBuilderDefineType(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                         uint32_t slot);
ZT_EXPORT void ZtModuleBuilderDefineConstant(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t value,
                                             uint32_t slot);
ZT_EXPORT void ZtModuleBuilderDefineVariable(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                             uint32_t slot);
ZT_EXPORT void ZtModuleBuilderDefineContextVariable(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                                    uint32_t default_value, uint32_t slot);
ZT_EXPORT void ZtModuleBuilderDefineForeignHandler(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                                   ZtStringRef binding, uint32_t slot);
// The getter and setter are definition indexes; they are stored plus one (0 stays for none, so pass
// UINT32_MAX for none).
ZT_EXPORT void ZtModuleBuilderDefineProperty(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t getter,
                                             uint32_t setter, uint32_t slot);
ZT_EXPORT void ZtModuleBuilderDefineEvent(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                          uint32_t slot);

ZT_EXPORT void ZtModuleBuilderInternValue(ZtModuleBuilderRef builder, ZtValueRef value, uint32_t& r_index);

ZT_EXPORT void ZtModuleBuilderOpenHandler(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                          uint32_t scope, uint32_t slot);
ZT_EXPORT void ZtModuleBuilderAddLocal(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type,
                                       uint32_t& r_register);
ZT_EXPORT void ZtModuleBuilderNewRegister(ZtModuleBuilderRef builder, uint32_t& r_register);
ZT_EXPORT void ZtModuleBuilderNewLabel(ZtModuleBuilderRef builder, uint32_t& r_label);
ZT_EXPORT void ZtModuleBuilderPlaceLabel(ZtModuleBuilderRef builder, uint32_t label);
ZT_EXPORT void ZtModuleBuilderSetPosition(ZtModuleBuilderRef builder, ZtNameRef file, uint32_t line);
ZT_EXPORT void ZtModuleBuilderCloseHandler(ZtModuleBuilderRef builder);

// Instruction emitters of the current handler.
ZT_EXPORT void ZtModuleBuilderEmitJump(ZtModuleBuilderRef builder, uint32_t label);
ZT_EXPORT void ZtModuleBuilderEmitJumpIfFalse(ZtModuleBuilderRef builder, uint32_t reg, uint32_t label);
ZT_EXPORT void ZtModuleBuilderEmitJumpIfTrue(ZtModuleBuilderRef builder, uint32_t reg, uint32_t label);
ZT_EXPORT void ZtModuleBuilderEmitLoadConstant(ZtModuleBuilderRef builder, uint32_t reg, uint32_t value);
ZT_EXPORT void ZtModuleBuilderEmitMove(ZtModuleBuilderRef builder, uint32_t destination, uint32_t source);
ZT_EXPORT void ZtModuleBuilderEmitReturn(ZtModuleBuilderRef builder);
ZT_EXPORT void ZtModuleBuilderEmitReturnRegister(ZtModuleBuilderRef builder, uint32_t reg);
ZT_EXPORT void ZtModuleBuilderEmitReadDefinition(ZtModuleBuilderRef builder, uint32_t reg, uint32_t definition,
                                                 uint32_t level);
ZT_EXPORT void ZtModuleBuilderEmitWriteDefinition(ZtModuleBuilderRef builder, uint32_t reg,
                                                  uint32_t definition, uint32_t level);
// The open-ended instructions: each begin is followed by one continue per further operand.
ZT_EXPORT void ZtModuleBuilderBeginCall(ZtModuleBuilderRef builder, uint32_t definition,
                                        uint32_t result_register);
ZT_EXPORT void ZtModuleBuilderBeginCallThroughValue(ZtModuleBuilderRef builder, uint32_t handler_register,
                                                    uint32_t result_register);
ZT_EXPORT void ZtModuleBuilderBeginList(ZtModuleBuilderRef builder, uint32_t destination);
ZT_EXPORT void ZtModuleBuilderBeginArray(ZtModuleBuilderRef builder, uint32_t destination);
ZT_EXPORT void ZtModuleBuilderContinue(ZtModuleBuilderRef builder, uint32_t reg);

// Record types: the base type, then the fields; closing reuses an equal record type.
ZT_EXPORT void ZtModuleBuilderOpenRecordType(ZtModuleBuilderRef builder, uint32_t base_type);
ZT_EXPORT void ZtModuleBuilderAddField(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t type);
ZT_EXPORT void ZtModuleBuilderCloseRecordType(ZtModuleBuilderRef builder, uint32_t& r_type);

// Groups of handlers for polymorphic calls: closing reuses a group of the same handler list.
ZT_EXPORT void ZtModuleBuilderOpenGroup(ZtModuleBuilderRef builder);
ZT_EXPORT void ZtModuleBuilderAddGroupHandler(ZtModuleBuilderRef builder, uint32_t handler);
ZT_EXPORT void ZtModuleBuilderCloseGroup(ZtModuleBuilderRef builder, uint32_t& r_definition);

// Syntax definitions: methods, each with its argument words.
ZT_EXPORT void ZtModuleBuilderOpenSyntax(ZtModuleBuilderRef builder, ZtNameRef name, uint32_t slot);
ZT_EXPORT void ZtModuleBuilderAddSyntaxMethod(ZtModuleBuilderRef builder, uint32_t handler);
ZT_EXPORT void ZtModuleBuilderAddSyntaxMarkArgument(ZtModuleBuilderRef builder, uint32_t mark);
ZT_EXPORT void ZtModuleBuilderAddSyntaxInputArgument(ZtModuleBuilderRef builder, uint32_t input);
ZT_EXPORT void ZtModuleBuilderAddSyntaxIndexedArgument(ZtModuleBuilderRef builder, uint32_t index,
                                                       uint32_t bits);
ZT_EXPORT void ZtModuleBuilderAddSyntaxConstantArgument(ZtModuleBuilderRef builder, ZtValueRef value);
ZT_EXPORT void ZtModuleBuilderCloseSyntax(ZtModuleBuilderRef builder);

// List and array constants made of pool values, interned when closed. Array keys are pool strings,
// compared without regard to case.
ZT_EXPORT void ZtModuleBuilderOpenListValue(ZtModuleBuilderRef builder);
ZT_EXPORT void ZtModuleBuilderAddListElement(ZtModuleBuilderRef builder, uint32_t value);
ZT_EXPORT void ZtModuleBuilderCloseListValue(ZtModuleBuilderRef builder, uint32_t& r_index);
ZT_EXPORT void ZtModuleBuilderOpenArrayValue(ZtModuleBuilderRef builder);
ZT_EXPORT void ZtModuleBuilderAddArrayElement(ZtModuleBuilderRef builder, uint32_t key, uint32_t value);
ZT_EXPORT void ZtModuleBuilderCloseArrayValue(ZtModuleBuilderRef builder, uint32_t& r_index);
