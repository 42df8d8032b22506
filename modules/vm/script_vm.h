// The module virtual machine's C interface: its reference-counted objects, compiled modules (reading,
// the loaded-module list, preparation and the queries hosts make by exported name), instances, and
// running a handler's byte code.
//
// Every fallible operation returns false with one foundation error pending: a generic error with the
// texts given below, or one of the "tarvenix.lang." runtime error types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "modules/script_runtime.h"

// ---- Objects. Every VM object begins with this header.

enum ZtScriptObjectKind : uint32_t
{
    kZtScriptObjectKindPackage = 1,
    kZtScriptObjectKindModule = 2,
    kZtScriptObjectKindInstance = 3,
};

struct ZtScriptObject
{
    uint32_t references;
    uint32_t kind;
};

typedef struct ZtScriptInstance* ZtScriptInstanceRef;
typedef struct ZtScriptPackage* ZtScriptPackageRef;
struct ZtScriptDefinition;

// A zero-filled object of `size` bytes (header included) of the kind, with one reference.
ZT_EXPORT bool ZtScriptAllocateObject(ZtScriptObjectKind kind, size_t size, ZtScriptObject*& r_object);
ZT_EXPORT ZtScriptObject* ZtScriptRetainObject(ZtScriptObject* object);
// Drops a reference; at the last the kind's destroy operation runs and the block is freed. Null is
// ignored.
ZT_EXPORT void ZtScriptReleaseObject(ZtScriptObject* object);
ZT_EXPORT void ZtScriptReleaseObjectArray(ZtScriptObject** objects, uint32_t count);

// ---- Modules.

// Module kinds: every built-in module is plain; libraries join the engine's message path; widgets
// get an instance per use.
enum ZtScriptModuleKind : uint32_t
{
    kZtScriptModuleKindPlain = 0,
    kZtScriptModuleKindOther = 1,
    kZtScriptModuleKindLibrary = 2,
    kZtScriptModuleKindWidget = 3,
};

// Definition kinds: the tags of a module's definitions and the kinds of its imports.
enum ZtScriptDefinitionKind : uint32_t
{
    kZtScriptDefinitionKindUnknown = 0,
    kZtScriptDefinitionKindExternal = 1,
    kZtScriptDefinitionKindType = 2,
    kZtScriptDefinitionKindConstant = 3,
    kZtScriptDefinitionKindVariable = 4,
    kZtScriptDefinitionKindHandler = 5,
    kZtScriptDefinitionKindForeignHandler = 6,
    kZtScriptDefinitionKindProperty = 7,
    kZtScriptDefinitionKindEvent = 8,
    kZtScriptDefinitionKindSyntax = 9,
    kZtScriptDefinitionKindGroup = 10,
    kZtScriptDefinitionKindContextVariable = 11,
};

// Reads a module file from the data (not kept). The caller receives one reference.
ZT_EXPORT bool ZtScriptCreateModuleFromData(ZtDataRef data, ZtScriptModuleRef& r_module);
// Reads the four-byte header and the module record, and puts the module at the head of the loaded
// list. Errors: "not a module", "module format not supported", "error reading module" (when the
// record is malformed and nothing else is pending), "module already loaded" (a loaded module has the
// name, without regard to case).
ZT_EXPORT bool ZtScriptReadModule(ZtStreamRef stream, ZtScriptModuleRef& r_module);
// The newest loaded module of the name (without regard to case), borrowed; false when none. A built-in
// module is read here on its first lookup: false with the error pending when that read fails.
ZT_EXPORT bool ZtScriptFindLoadedModule(ZtNameRef name, ZtScriptModuleRef& r_module);
// Links the module to its dependencies (preparing them first), resolves its types and checks its code;
// it must succeed before an instance is made. A failure leaves the module loaded, not usable, and
// ready to be tried again.
ZT_EXPORT bool ZtScriptPrepareModule(ZtScriptModuleRef module);
// The code check that ends preparation: slots of variables and context variables, and each
// handler's byte code.
ZT_EXPORT bool ZtScriptCheckModuleCode(ZtScriptModuleRef module);
// Run at the module's last release.
ZT_EXPORT void ZtScriptDestroyModule(ZtScriptModuleRef module);

ZT_EXPORT ZtScriptModuleRef ZtScriptRetainModule(ZtScriptModuleRef module);
ZT_EXPORT void ZtScriptReleaseModule(ZtScriptModuleRef module);
ZT_EXPORT uint32_t ZtScriptGetModuleRetainCount(ZtScriptModuleRef module);
// The module's dotted name, borrowed.
ZT_EXPORT ZtNameRef ZtScriptGetModuleName(ZtScriptModuleRef module);
ZT_EXPORT bool ZtScriptIsModuleUsable(ZtScriptModuleRef module);
ZT_EXPORT bool ZtScriptIsLibraryModule(ZtScriptModuleRef module);
ZT_EXPORT bool ZtScriptIsWidgetModule(ZtScriptModuleRef module);

// The word used for a definition kind in messages ("unknown" for any other number).
ZT_EXPORT const char* ZtScriptDefinitionKindName(uint32_t kind);

// The first exported definition of the name (compared without regard to case) and of the right kind:
// any, handler or foreign handler, property, event. Borrowed; false when there is none.
ZT_EXPORT bool ZtScriptFindExportedDefinition(ZtScriptModuleRef module, ZtNameRef name,
                                              ZtScriptDefinition*& r_definition);
ZT_EXPORT bool ZtScriptFindExportedHandler(ZtScriptModuleRef module, ZtNameRef name,
                                           ZtScriptDefinition*& r_definition);
ZT_EXPORT bool ZtScriptFindExportedProperty(ZtScriptModuleRef module, ZtNameRef name,
                                            ZtScriptDefinition*& r_definition);
ZT_EXPORT bool ZtScriptFindExportedEvent(ZtScriptModuleRef module, ZtNameRef name,
                                         ZtScriptDefinition*& r_definition);

// Queries of a usable module by exported name (false otherwise); the type infos are borrowed. An
// absent accessor gives null.
ZT_EXPORT bool ZtScriptQueryHandlerType(ZtScriptModuleRef module, ZtNameRef name, ZtTypeInfoRef& r_type);
ZT_EXPORT bool ZtScriptQueryEventType(ZtScriptModuleRef module, ZtNameRef name, ZtTypeInfoRef& r_type);
ZT_EXPORT bool ZtScriptQueryPropertyTypes(ZtScriptModuleRef module, ZtNameRef name, ZtTypeInfoRef& r_getter,
                                          ZtTypeInfoRef& r_setter);

// New proper lists of names in definition order: the dependencies, and the exported properties,
// events and (byte-code) handlers. The caller releases `r_list`.
ZT_EXPORT bool ZtScriptListModuleDependencies(ZtScriptModuleRef module, ZtProperListRef& r_list);
ZT_EXPORT bool ZtScriptListModuleProperties(ZtScriptModuleRef module, ZtProperListRef& r_list);
ZT_EXPORT bool ZtScriptListModuleEvents(ZtScriptModuleRef module, ZtProperListRef& r_list);
ZT_EXPORT bool ZtScriptListModuleHandlers(ZtScriptModuleRef module, ZtProperListRef& r_list);

// Writes the module's interface as UTF-8 text lines ("import module …" to "end module").
ZT_EXPORT bool ZtScriptWriteModuleInterface(ZtScriptModuleRef module, ZtStreamRef stream);

// ---- Instances.

// An instance of a usable module (false, with no error, when it is not usable). A module that is not
// a widget shares one instance, handed out with a new reference; a widget gets a new one each time.
ZT_EXPORT bool ZtScriptInstantiateModule(ZtScriptModuleRef module, ZtScriptInstanceRef& r_instance);
// Run at the instance's last release.
ZT_EXPORT void ZtScriptDestroyInstance(ZtScriptInstanceRef instance);
ZT_EXPORT ZtScriptInstanceRef ZtScriptRetainInstance(ZtScriptInstanceRef instance);
ZT_EXPORT void ZtScriptReleaseInstance(ZtScriptInstanceRef instance);
// The instance's module, borrowed.
ZT_EXPORT ZtScriptModuleRef ZtScriptGetInstanceModule(ZtScriptInstanceRef instance);

// Whether a handler type can serve as a getter (no parameters, a result other than the null type) or
// as a setter (one in parameter).
ZT_EXPORT bool ZtScriptIsGetterShape(ZtTypeInfoRef handler_type);
ZT_EXPORT bool ZtScriptIsSetterShape(ZtTypeInfoRef handler_type);

// Calls the exported handler of the name: "tarvenix.lang.HandlerNotFoundError" when there is none,
// then as ZtScriptCallHandlerChecked.
ZT_EXPORT bool ZtScriptCallHandlerByName(ZtScriptInstanceRef instance, ZtNameRef name,
                                         ZtValueRef* x_arguments, uint32_t argument_count,
                                         ZtValueRef& r_result);
// The same, but a name that is not exported gives the null value and success.
ZT_EXPORT bool ZtScriptTryCallHandlerByName(ZtScriptInstanceRef instance, ZtNameRef name,
                                            ZtValueRef* x_arguments, uint32_t argument_count,
                                            ZtValueRef& r_result);
// Calls a byte-code handler of the instance's module from outside module code, after testing its
// scope, the argument count and every in argument (a null pointer is a missing argument; out
// arguments may be null pointers). Out and inout values come back in `x_arguments`, references the
// caller owns; the caller releases `r_result`.
ZT_EXPORT bool ZtScriptCallHandlerChecked(ZtScriptDefinition* handler, ZtScriptInstanceRef instance,
                                          ZtValueRef* x_arguments, uint32_t argument_count,
                                          ZtValueRef& r_result);
// Reads the exported property through its getter (a variable's value, or a handler's result); the
// caller releases `r_value`. A property whose getter is neither reads as null.
ZT_EXPORT bool ZtScriptGetProperty(ZtScriptInstanceRef instance, ZtNameRef name, ZtValueRef& r_value);
// Writes the exported property through its setter, after testing the value against the setter's type.
ZT_EXPORT bool ZtScriptSetProperty(ZtScriptInstanceRef instance, ZtNameRef name, ZtValueRef value);

// ---- Running byte code.

// Runs the handler definition (of the instance's module) on the arguments, one per parameter; the
// caller has tested their count and in-parameter types. On success the out and inout values replace
// the entries of `x_arguments` (a null entry receives a new reference) and `r_result` receives a new
// reference to the returned value; on failure nothing is written back and every frame of this run
// is gone, its positions added to the error's backtrace.
ZT_EXPORT bool ZtScriptExecute(ZtScriptInstanceRef instance, ZtScriptDefinition* handler,
                               ZtValueRef* x_arguments, uint32_t argument_count, ZtValueRef& r_result);
// The module of the byte-code handler whose foreign call is running, or null.
ZT_EXPORT ZtScriptModuleRef ZtScriptGetCurrentModule(void);

// ---- Foreign libraries.

// The hook through which a foreign binding maps a library name (without "/") to a file path: called
// with the module whose foreign handler is being bound; true with a new string in `r_path` when it
// knows one.
typedef bool (*ZtScriptLoadLibraryCallback)(ZtScriptModuleRef module, ZtStringRef library, ZtStringRef& r_path);
// Installs the process-wide hook (null for none).
ZT_EXPORT void ZtScriptSetLoadLibraryCallback(ZtScriptLoadLibraryCallback callback);
// Opens the library a binding names: the program itself for the empty name; a name without "/" is
// first offered to the hook; else the name is loaded. False (no error pending) when nothing loads.
ZT_EXPORT bool ZtScriptOpenForeignLibrary(ZtScriptModuleRef module, ZtStringRef library, void*& r_handle);
// Loads a library file; false (no error pending) when it does not load. Never unloaded.
ZT_EXPORT bool ZtScriptLoadForeignLibrary(ZtStringRef path, void*& r_handle);
// The function of the name in the library (the program's own builtins first); always true, the
// function may be null.
ZT_EXPORT bool ZtScriptLookupForeignSymbol(const char* name, void* library, void*& r_function);

// ---- The builtins of "__builtin__", bound by name from compiled repeat loops and throw statements.

// False when the count is 0; else decrements it and answers true.
ZT_EXPORT bool ZtScriptBuiltinRepeatCounted(uint32_t* x_count);
ZT_EXPORT bool ZtScriptBuiltinRepeatUpToCondition(double counter, double limit);
ZT_EXPORT double ZtScriptBuiltinRepeatUpToIterate(double counter, double step);
ZT_EXPORT bool ZtScriptBuiltinRepeatDownToCondition(double counter, double limit);
ZT_EXPORT double ZtScriptBuiltinRepeatDownToIterate(double counter, double step);
// Raises a generic error whose reason is the string; always false.
ZT_EXPORT bool ZtScriptBuiltinThrow(ZtStringRef reason);

// ---- Built-in modules.

// A compiled module that is part of the program: its name and its module file's bytes.
struct ZtBuiltinModuleEntry
{
    const char* name;
    const uint8_t* bytes;
    size_t length;
};

// The built-in module table, in load order, and its row count.
ZT_EXPORT const ZtBuiltinModuleEntry* ZtScriptGetBuiltinModules(uint32_t& r_count);
