// Start and stop of the module virtual machine: the built-in modules are made loaded (each is read on
// its first lookup), "__builtin__" is built with the module builder and read back, and the runtime
// error types are made. The running module is the one whose byte code called the native code now
// running.

#include "modules/script_runtime.h"

#include <cstdio>
#include <cstdlib>

#include "modules/vm/module_builder.h"
#include "modules/vm/module_private.h"

namespace {

ZtScriptModuleRef* s_builtin_modules = nullptr;
uint32_t s_builtin_module_count = 0;
ZtScriptModuleRef s_builtin = nullptr;

struct TypeRow
{
    const char* name;
    const char* binding;
};

// The types of "__builtin__", each a foreign type bound to the program's type-info function.
const TypeRow kBuiltinTypes[] = {
    {"any", "ZtAnyTypeInfo"},
    {"undefined", "ZtNullTypeInfo"},
    {"boolean", "ZtBooleanTypeInfo"},
    {"number", "ZtNumberTypeInfo"},
    {"string", "ZtStringTypeInfo"},
    {"data", "ZtDataTypeInfo"},
    {"array", "ZtArrayTypeInfo"},
    {"list", "ZtProperListTypeInfo"},
    {"bool", "ZtForeignBoolTypeInfo"},
    {"int", "ZtForeignIntTypeInfo"},
    {"uint", "ZtForeignUIntTypeInfo"},
    {"float", "ZtForeignFloatTypeInfo"},
    {"double", "ZtForeignDoubleTypeInfo"},
    {"pointer", "ZtForeignPointerTypeInfo"},
};

// Rows of the table above that the builtins' types name.
enum : uint32_t
{
    kUndefined = 1,
    kString = 4,
    kBool = 8,
    kUInt = 10,
    kDouble = 12,
};

struct BuiltinParameter
{
    uint32_t mode;
    const char* name;
    uint32_t type;
};

struct BuiltinHandler
{
    const char* name;
    BuiltinParameter parameters[2];
    uint32_t parameter_count;
    uint32_t return_type;
};

const BuiltinHandler kBuiltinHandlers[] = {
    {"RepeatCounted", {{kZtHandlerTypeFieldModeInOut, "count", kUInt}}, 1, kBool},
    {"RepeatUpToCondition", {{kZtHandlerTypeFieldModeIn, "counter", kDouble}, {kZtHandlerTypeFieldModeIn, "limit", kDouble}}, 2, kBool},
    {"RepeatUpToIterate", {{kZtHandlerTypeFieldModeIn, "counter", kDouble}, {kZtHandlerTypeFieldModeIn, "step", kDouble}}, 2, kDouble},
    {"RepeatDownToCondition", {{kZtHandlerTypeFieldModeIn, "counter", kDouble}, {kZtHandlerTypeFieldModeIn, "limit", kDouble}}, 2, kBool},
    {"RepeatDownToIterate", {{kZtHandlerTypeFieldModeIn, "counter", kDouble}, {kZtHandlerTypeFieldModeIn, "step", kDouble}}, 2, kDouble},
    {"Throw", {{kZtHandlerTypeFieldModeIn, "reason", kString}}, 1, kUndefined},
};

// Each type row as a type definition of a foreign type, exported. `r_types` (when given) receives
// each row's type index.
void AddTypes(ZtModuleBuilderRef builder, const TypeRow* rows, size_t count, uint32_t* r_types = nullptr)
{
    for (size_t i = 0; i < count; ++i) {
        uint32_t slot, type;
        ZtModuleBuilderReserveDefinition(builder, slot);
        ZtModuleBuilderInternForeignType(builder, ZtSTR(rows[i].binding), type);
        if (r_types != nullptr) r_types[i] = type;
        ZtModuleBuilderDefineType(builder, ZtNAME(rows[i].name), type, slot);
        ZtModuleBuilderExport(builder, slot);
    }
}

// Writes the builder's module (freeing the builder) into a new block of the C library.
bool WriteToMemory(ZtModuleBuilderRef builder, void*& r_bytes, size_t& r_length)
{
    ZtStreamRef output;
    if (!ZtMemoryOutputStreamCreate(output)) {
        ZtModuleBuilderWrite(builder, nullptr);
        return false;
    }
    r_bytes = nullptr;
    r_length = 0;
    bool ok = ZtModuleBuilderWrite(builder, output) && ZtMemoryOutputStreamFinish(output, r_bytes, r_length);
    ZtValueRelease(output);
    if (ok) return true;
    std::free(r_bytes);
    r_bytes = nullptr;
    return ZtErrorIsPending() ? false : ZtErrorThrowGeneric(ZtSTR("unable to build module"));
}

// Writes the builder's module into memory and reads it back as a loaded module.
bool WriteAndRead(ZtModuleBuilderRef builder, ZtScriptModuleRef& r_module)
{
    void* bytes;
    size_t length;
    if (!WriteToMemory(builder, bytes, length)) return false;
    ZtStreamRef input;
    bool ok = ZtMemoryInputStreamCreate(bytes, length, input);
    if (ok) {
        ok = ZtScriptReadModule(input, r_module);
        ZtValueRelease(input);
    }
    std::free(bytes);
    return ok;
}

bool BuildBuiltinModule(ZtScriptModuleRef& r_module)
{
    ZtModuleBuilderRef builder;
    if (!ZtModuleBuilderCreate(kZtScriptModuleKindPlain, ZtNAME("__builtin__"), builder)) return false;
    uint32_t types[sizeof(kBuiltinTypes) / sizeof(kBuiltinTypes[0])];
    AddTypes(builder, kBuiltinTypes, sizeof(kBuiltinTypes) / sizeof(kBuiltinTypes[0]), types);
    char binding[64];
    for (const BuiltinHandler& handler : kBuiltinHandlers) {
        uint32_t slot, type;
        ZtModuleBuilderReserveDefinition(builder, slot);
        ZtModuleBuilderOpenForeignHandlerType(builder, types[handler.return_type]);
        for (uint32_t i = 0; i < handler.parameter_count; ++i)
            ZtModuleBuilderAddParameter(builder, handler.parameters[i].mode, ZtNAME(handler.parameters[i].name),
                                        types[handler.parameters[i].type]);
        ZtModuleBuilderCloseHandlerType(builder, type);
        snprintf(binding, sizeof(binding), "ZtScriptBuiltin%s", handler.name);
        ZtModuleBuilderDefineForeignHandler(builder, ZtNAME(handler.name), type, ZtSTR(binding), slot);
        ZtModuleBuilderExport(builder, slot);
    }
    return WriteAndRead(builder, r_module);
}

void ReleaseBuiltinModules()
{
    ZtScriptDeferBuiltinModules(nullptr, 0, nullptr);
    for (uint32_t i = 0; i < s_builtin_module_count; ++i)
        ZtScriptReleaseModule(s_builtin_modules[i]);
    ZtMemoryDeleteArray(s_builtin_modules);
    s_builtin_modules = nullptr;
    s_builtin_module_count = 0;
    ZtScriptReleaseModule(s_builtin);
    s_builtin = nullptr;
}

} // namespace

const ZtBuiltinModuleEntry* ZtScriptGetBuiltinModules(uint32_t& r_count)
{
    r_count = kZtBuiltinModuleCount;
    return kZtBuiltinModuleTable;
}

bool ZtScriptInitialize(void)
{
    uint32_t count;
    const ZtBuiltinModuleEntry* table = ZtScriptGetBuiltinModules(count);
    if (!ZtMemoryNewArray(count, s_builtin_modules)) return false;
    s_builtin_module_count = count;
    bool ok = ZtScriptDeferBuiltinModules(table, count, s_builtin_modules);
    ok = ok && BuildBuiltinModule(s_builtin) && ZtScriptCreateErrorTypes();
    if (!ok) {
        ReleaseBuiltinModules();
        return false;
    }
    ZtScriptSetLoadLibraryCallback(nullptr);
    return true;
}

void ZtScriptFinalize(void)
{
    ReleaseBuiltinModules();
    ZtScriptReleaseErrorTypes();
}

ZtScriptModuleRef ZtScriptGetRunningModule(void)
{
    return ZtScriptGetCurrentModule();
}
