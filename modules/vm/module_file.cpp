// Compiled module files: reading a module and keeping the list of loaded modules,
// destroying one, and the lookups and queries made on a module by exported name.

#include <cstdarg>
#include <cstddef>

#include "modules/vm/module_private.h"

namespace {

// The loaded modules, newest first; the list holds no reference.
ZtScriptModule* s_loaded_modules = nullptr;

// The built-in modules not read yet: a row whose slot is still null is read the first time a lookup
// asks for its name, and until then its name counts as loaded. `s_reading_row` is the row being read.
const ZtBuiltinModuleEntry* s_deferred_table = nullptr;
uint32_t s_deferred_count = 0;
ZtScriptModuleRef* s_deferred_slots = nullptr;
// The index is signed and wider than a row number so that -1, meaning no read is under way, can't
// equal a real row.
int64_t s_reading_row = -1;

bool ThrowReason(const char* reason)
{
    return ZtErrorThrowGeneric(ZtSTR(reason));
}

// Walks the exports in stored order and gives the first whose name matches without regard to case
// and whose kind is accepted. On failure it raises no error and leaves r_definition untouched.
bool FindExported(ZtScriptModuleRef module, ZtNameRef name, bool (*accepts)(int32_t kind),
                  ZtScriptDefinition*& r_definition)
{
    const ZtScriptModuleRecord& record = module->record;
    for (uint32_t i = 0; i < record.exported_definition_count; ++i) {
        const ZtScriptExportedDefinition& exported = record.exported_definitions[i];
        if (!ZtNameIsEqualToCaseless(exported.name, name)) continue;
        ZtScriptDefinition* definition = ZtScriptModuleGetDefinition(module, exported.index);
        // A name match of the wrong kind does not end the search: if "size" is exported first as
        // an event and then as a property, a property lookup passes over the event and finds the
        // second entry.
        if (definition == nullptr || !accepts(definition->kind)) continue;
        r_definition = definition;
        return true;
    }
    return false;
}

bool AnyKind(int32_t)
{
    return true;
}
bool HandlerKind(int32_t kind)
{
    return kind == kZtScriptDefinitionKindHandler || kind == kZtScriptDefinitionKindForeignHandler;
}
bool PropertyKind(int32_t kind)
{
    return kind == kZtScriptDefinitionKindProperty;
}
bool EventKind(int32_t kind)
{
    return kind == kZtScriptDefinitionKindEvent;
}

// The type of a variable, or the type a handler definition returns (getter) or takes first (setter).
ZtTypeInfoRef AccessorType(ZtScriptModuleRef module, uint32_t accessor, bool setter)
{
    // Accessors are stored plus one, so 0 means none and 5 means definition 4.
    if (accessor == 0) return nullptr;
    ZtScriptModuleRef owner;
    ZtScriptDefinition* definition;
    // An accessor may be an import. The type index found below counts in the type table of the
    // module that holds the definition, so the type must be fetched from owner and not from
    // module.
    if (!ZtScriptResolveDefinition(module, ZtScriptModuleGetDefinition(module, accessor - 1), owner,
                                   definition))
        return nullptr;
    // A variable serves as getter and setter alike, so the direction makes no difference here.
    if (definition->kind == kZtScriptDefinitionKindVariable)
        return ZtScriptModuleGetType(owner, reinterpret_cast<ZtScriptVariableDefinition*>(definition)->type);
    // Other kinds, foreign handlers included, give no type.
    if (definition->kind != kZtScriptDefinitionKindHandler) return nullptr;
    ZtTypeInfoRef type =
        ZtScriptModuleGetType(owner, reinterpret_cast<ZtScriptHandlerDefinition*>(definition)->type);
    if (type == nullptr) return nullptr;
    return setter ? ZtHandlerTypeInfoGetParameterType(type, 0) : ZtHandlerTypeInfoGetReturnType(type);
}

// Collects the exported names of exactly one kind, in export order. The mutable list belongs to
// this function until the copy succeeds, so each failure path releases it, and r_list is handed to
// the caller on success.
bool ListExported(ZtScriptModuleRef module, int32_t kind, ZtProperListRef& r_list)
{
    ZtProperListRef list;
    if (!ZtProperListCreateMutable(list)) return false;
    const ZtScriptModuleRecord& record = module->record;
    for (uint32_t i = 0; i < record.exported_definition_count; ++i) {
        const ZtScriptExportedDefinition& exported = record.exported_definitions[i];
        ZtScriptDefinition* definition = ZtScriptModuleGetDefinition(module, exported.index);
        if (definition == nullptr || definition->kind != kind) continue;
        if (!ZtProperListPushElementOntoBack(list, exported.name)) {
            ZtValueRelease(list);
            return false;
        }
    }
    if (!ZtProperListCopyAndRelease(list, r_list)) {
        ZtValueRelease(list);
        return false;
    }
    return true;
}

} // namespace

const char* ZtScriptDefinitionKindName(uint32_t kind)
{
    // The position in the table is the kind's value, so the order must follow the kind constants.
    // Two neighbouring kinds share the word "handler".
    static const char* const kWords[] = {"unknown",  "external", "type",    "constant",
                                         "variable", "handler",  "handler", "property",
                                         "event",    "syntax",   "group",   "context variable"};
    // The table has 12 words, so kind 11 gives "context variable" and 12 or more gives "unknown".
    return kind < sizeof(kWords) / sizeof(kWords[0]) ? kWords[kind] : "unknown";
}

// Takes a zero-based index and gives null when it is out of range, which lets callers pass indexes
// straight from the record and test the result.
ZtScriptDefinition* ZtScriptModuleGetDefinition(ZtScriptModuleRef module, uint32_t index)
{
    return index < module->record.definition_count ? module->record.definitions[index] : nullptr;
}

// Finds the definition by address, so it must be one of this module's own; a definition resolved
// into another module gets the empty name. The name table runs parallel to the definitions and may
// be shorter. The name is returned without a retain.
ZtNameRef ZtScriptModuleGetDefinitionName(ZtScriptModuleRef module, const ZtScriptDefinition* definition)
{
    const ZtScriptModuleRecord& record = module->record;
    for (uint32_t i = 0; i < record.definition_count && i < record.definition_name_count; ++i)
        if (record.definitions[i] == definition) return record.definition_names[i];
    return kZtEmptyName;
}

// Registers number the parameters first and the locals after them. With 2 parameters, register 1
// is the second parameter and register 3 is local_names[1]. A register past the named locals has
// the empty name.
ZtNameRef ZtScriptHandlerGetRegisterName(ZtScriptModuleRef module, const ZtScriptHandlerDefinition* handler,
                                         uint32_t reg)
{
    const ZtScriptModuleRecord& record = module->record;
    // When the type index is out of range or names another sort of type, no parameters are taken
    // off and the register is looked up among the locals as it stands.
    if (handler->type < record.type_count) {
        const ZtScriptType* type = record.types[handler->type];
        if (type->kind == kZtScriptTypeKindHandler || type->kind == kZtScriptTypeKindForeignHandler) {
            const ZtScriptHandlerType* handler_type = reinterpret_cast<const ZtScriptHandlerType*>(type);
            // A parameter without a stored name must return here; falling through would give it
            // the name of a local.
            if (reg < handler_type->parameter_count)
                return reg < handler_type->parameter_name_count ? handler_type->parameter_names[reg]
                                                                : kZtEmptyName;
            reg -= handler_type->parameter_count;
        }
    }
    return reg < handler->local_name_count ? handler->local_names[reg] : kZtEmptyName;
}

// Gives null while the module's type infos have not been built, as well as for an index out of
// range. The result is not retained for the caller.
ZtTypeInfoRef ZtScriptModuleGetType(ZtScriptModuleRef module, uint32_t index)
{
    if (module->type_infos == nullptr || index >= module->record.type_count) return nullptr;
    return module->type_infos[index];
}

// Follows an import to the definition it was bound to, together with the module that owns it; a
// definition of any other kind resolves to itself. Callers need both results, since indexes inside
// the definition refer to the owner's tables. On failure no error is raised and the outputs stay
// as they were.
bool ZtScriptResolveDefinition(ZtScriptModuleRef module, ZtScriptDefinition* definition,
                               ZtScriptModuleRef& r_module, ZtScriptDefinition*& r_definition)
{
    if (definition == nullptr) return false;
    if (definition->kind != kZtScriptDefinitionKindExternal) {
        r_module = module;
        r_definition = definition;
        return true;
    }
    uint32_t index = reinterpret_cast<ZtScriptExternalDefinition*>(definition)->index;
    if (index >= module->record.imported_definition_count) return false;
    const ZtScriptImportedDefinition& imported = module->record.imported_definitions[index];
    // An import that has not been bound yet counts as a failure.
    if (imported.resolved_definition == nullptr) return false;
    r_module = imported.resolved_module;
    r_definition = imported.resolved_definition;
    return true;
}

// Takes pairs of a C string key and a value, ended by a null key of pointer type. The result is
// false on every path, so a caller can return it directly as its own failure.
bool ZtScriptThrowModuleError(const char* message, ...)
{
    // The generic error's own thrower takes its pairs variadically; build the info here so that the
    // pairs can be passed on.
    ZtArrayRef info;
    if (!ZtArrayCreateMutable(info)) return false;
    va_list pairs;
    va_start(pairs, message);
    bool ok = true;
    for (const char* key = va_arg(pairs, const char*); ok && key != nullptr;
         key = va_arg(pairs, const char*)) {
        // The value is taken from the arguments even when it is null, because skipping it would
        // make the next read treat a value as a key. A null value just leaves its key out of the
        // info.
        ZtValueRef value = va_arg(pairs, ZtValueRef);
        if (value != nullptr) ok = ZtArrayStoreValue(info, false, ZtNAME(key), value);
    }
    va_end(pairs);
    ZtErrorRef error;
    if (ok) ok = ZtErrorCreateWithMessage(kZtGenericErrorTypeInfo, ZtSTR(message), info, error);
    ZtValueRelease(info);
    if (!ok) return false;
    ZtErrorThrow(error);
    ZtValueRelease(error);
    return false;
}

namespace {

// The row of a built-in module not read yet whose name is the name (without regard to case), or -1.
int64_t FindDeferredRow(ZtNameRef name)
{
    for (uint32_t i = 0; i < s_deferred_count; ++i) {
        // A row with a filled slot has already been read. The row being read must be passed over
        // too: ZtScriptReadModule searches here for the name it has just read, and would otherwise
        // reject every built-in module as a duplicate of itself.
        if (s_deferred_slots[i] != nullptr || int64_t(i) == s_reading_row) continue;
        if (ZtStringIsEqualToCString(ZtNameGetString(name), s_deferred_table[i].name, kZtStringOptionCompareCaseless))
            return i;
    }
    return -1;
}

// The slot is the output of the read, so it is filled when the read succeeds. After a failure it
// stays null, and the next lookup of the name tries again.
bool ReadDeferredRow(uint32_t row)
{
    ZtStreamRef stream;
    if (!ZtMemoryInputStreamCreate(s_deferred_table[row].bytes, s_deferred_table[row].length, stream)) return false;
    s_reading_row = row;
    bool ok = ZtScriptReadModule(stream, s_deferred_slots[row]);
    s_reading_row = -1;
    ZtValueRelease(stream);
    return ok;
}

// Reads four bytes, so the caller must have made sure that they are there. The first two must
// identify a module and the last two must be zero.
bool CheckHeader(const uint8_t* header)
{
    if (header[0] != 0x59 || header[1] != 0x51) return ThrowReason("not a module");
    if (header[2] != 0 || header[3] != 0) return ThrowReason("module format not supported");
    return true;
}

} // namespace

// Checks each row's header up front but leaves the record unread, so a damaged record shows up at
// the first lookup of its name. The table and the slots are kept by pointer and must stay alive
// while lookups can happen; slots must start out null to count as unread.
bool ZtScriptDeferBuiltinModules(const ZtBuiltinModuleEntry* table, uint32_t count, ZtScriptModuleRef* slots)
{
    // The old table is dropped first and the new one is set after the last check, so a failure
    // leaves no deferred modules at all.
    s_deferred_table = nullptr;
    s_deferred_count = 0;
    s_deferred_slots = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // The length test must come before the header test, which reads four bytes without knowing
        // the length.
        if (table[i].length < 4) return ThrowReason("error reading module");
        if (!CheckHeader(table[i].bytes)) return false;
    }
    s_deferred_table = table;
    s_deferred_count = count;
    s_deferred_slots = slots;
    return true;
}

// ---- Objects.

bool ZtScriptCreateModuleFromData(ZtDataRef data, ZtScriptModuleRef& r_module)
{
    ZtStreamRef stream;
    if (!ZtMemoryInputStreamCreate(ZtDataGetBytePtr(data), ZtDataGetLength(data), stream)) return false;
    bool ok = ZtScriptReadModule(stream, r_module);
    ZtValueRelease(stream);
    return ok;
}

// Reads the header, then the record, and links the module into the loaded list as the last step,
// so a module that fails on the way is never visible to lookups. r_module is set on success alone,
// and the caller receives the reference made by the allocation.
bool ZtScriptReadModule(ZtStreamRef stream, ZtScriptModuleRef& r_module)
{
    uint8_t header[4];
    if (!ZtStreamRead(stream, header, sizeof(header))) {
        // An error the stream has already raised is kept; the general reason is thrown when there
        // is none.
        if (!ZtErrorIsPending()) ThrowReason("error reading module");
        return false;
    }
    if (!CheckHeader(header)) return false;

    ZtScriptObject* object;
    if (!ZtScriptAllocateObject(kZtScriptObjectKindModule, sizeof(ZtScriptModule), object)) return false;
    ZtScriptModule* module = reinterpret_cast<ZtScriptModule*>(object);
    if (!ZtPickleRead(stream, &kZtScriptModuleSchema, &module->record)) {
        ZtScriptReleaseObject(object);
        if (!ZtErrorIsPending()) ThrowReason("error reading module");
        return false;
    }
    // The name is part of the record, so a duplicate can be detected only after the whole record
    // has been read.
    for (ZtScriptModule* loaded = s_loaded_modules; loaded != nullptr; loaded = loaded->next) {
        if (ZtNameIsEqualToCaseless(loaded->record.name, module->record.name)) {
            ZtScriptReleaseObject(object);
            return ThrowReason("module already loaded");
        }
    }
    // A built-in module that is still unread reserves its name, so another module can't take it
    // before the first lookup.
    if (FindDeferredRow(module->record.name) >= 0) {
        ZtScriptReleaseObject(object);
        return ThrowReason("module already loaded");
    }
    module->next = s_loaded_modules;
    s_loaded_modules = module;
    r_module = module;
    return true;
}

// Searches the loaded list first and then reads a matching deferred row. The module is not
// retained for the caller. A plain miss raises no error here, but a false result may also come
// from a failed read, which can leave an error pending.
bool ZtScriptFindLoadedModule(ZtNameRef name, ZtScriptModuleRef& r_module)
{
    for (ZtScriptModule* loaded = s_loaded_modules; loaded != nullptr; loaded = loaded->next) {
        if (ZtNameIsEqualToCaseless(loaded->record.name, name)) {
            r_module = loaded;
            return true;
        }
    }
    int64_t row = FindDeferredRow(name);
    if (row < 0 || !ReadDeferredRow(uint32_t(row))) return false;
    r_module = s_deferred_slots[row];
    return true;
}

// Gives up what the module holds and takes it out of the loaded list; the storage of the module
// object is not freed here. The record goes last, because the steps before it still use its
// dependencies and its type count.
void ZtScriptDestroyModule(ZtScriptModuleRef module)
{
    ZtScriptModuleRecord& record = module->record;
    for (uint32_t i = 0; i < record.dependency_count; ++i) {
        ZtScriptReleaseInstance(record.dependencies[i].instance);
        record.dependencies[i].instance = nullptr;
    }
    if (module->type_infos != nullptr) {
        for (uint32_t i = 0; i < record.type_count; ++i)
            ZtValueRelease(module->type_infos[i]);
        ZtMemoryDeleteArray(module->type_infos);
        module->type_infos = nullptr;
    }
    ZtScriptFreeContextSlots(module);
    // Walking the links rather than the modules lets the head be removed like any other entry. A
    // module that was never linked, such as a rejected duplicate, simply matches nothing.
    // Unlinking must precede the release of the record, since lookups compare the record name of
    // each listed module.
    for (ZtScriptModule** link = &s_loaded_modules; *link != nullptr; link = &(*link)->next) {
        if (*link == module) {
            *link = module->next;
            break;
        }
    }
    ZtPickleRelease(&kZtScriptModuleSchema, &record);
}

ZtScriptModuleRef ZtScriptRetainModule(ZtScriptModuleRef module)
{
    ZtScriptRetainObject(&module->object);
    return module;
}

void ZtScriptReleaseModule(ZtScriptModuleRef module)
{
    if (module != nullptr) ZtScriptReleaseObject(&module->object);
}

uint32_t ZtScriptGetModuleRetainCount(ZtScriptModuleRef module)
{
    return module->object.references;
}

ZtNameRef ZtScriptGetModuleName(ZtScriptModuleRef module)
{
    return module->record.name;
}

// The flag is not set by reading a module, so a module can be loaded and found by name before it
// is usable.
bool ZtScriptIsModuleUsable(ZtScriptModuleRef module)
{
    return (module->flags & kZtScriptModuleFlagUsable) != 0;
}

bool ZtScriptIsLibraryModule(ZtScriptModuleRef module)
{
    return module->record.module_kind == kZtScriptModuleKindLibrary;
}

bool ZtScriptIsWidgetModule(ZtScriptModuleRef module)
{
    return module->record.module_kind == kZtScriptModuleKindWidget;
}

// ---- Lookups and queries.

bool ZtScriptFindExportedDefinition(ZtScriptModuleRef module, ZtNameRef name,
                                    ZtScriptDefinition*& r_definition)
{
    return FindExported(module, name, AnyKind, r_definition);
}

bool ZtScriptFindExportedHandler(ZtScriptModuleRef module, ZtNameRef name, ZtScriptDefinition*& r_definition)
{
    return FindExported(module, name, HandlerKind, r_definition);
}

bool ZtScriptFindExportedProperty(ZtScriptModuleRef module, ZtNameRef name, ZtScriptDefinition*& r_definition)
{
    return FindExported(module, name, PropertyKind, r_definition);
}

bool ZtScriptFindExportedEvent(ZtScriptModuleRef module, ZtNameRef name, ZtScriptDefinition*& r_definition)
{
    return FindExported(module, name, EventKind, r_definition);
}

// Returns false without raising an error when the module is not usable, the name is not an
// exported handler, or the type is missing. The type is not retained for the caller. Imports are
// not accepted as handlers, so the type index belongs to this module.
bool ZtScriptQueryHandlerType(ZtScriptModuleRef module, ZtNameRef name, ZtTypeInfoRef& r_type)
{
    ZtScriptDefinition* definition;
    if (!ZtScriptIsModuleUsable(module) || !ZtScriptFindExportedHandler(module, name, definition))
        return false;
    // Both handler kinds keep their type index first after the tag.
    ZtTypeInfoRef type =
        ZtScriptModuleGetType(module, reinterpret_cast<ZtScriptHandlerDefinition*>(definition)->type);
    if (type == nullptr) return false;
    r_type = type;
    return true;
}

bool ZtScriptQueryEventType(ZtScriptModuleRef module, ZtNameRef name, ZtTypeInfoRef& r_type)
{
    ZtScriptDefinition* definition;
    if (!ZtScriptIsModuleUsable(module) || !ZtScriptFindExportedEvent(module, name, definition)) return false;
    ZtTypeInfoRef type =
        ZtScriptModuleGetType(module, reinterpret_cast<ZtScriptEventDefinition*>(definition)->type);
    if (type == nullptr) return false;
    r_type = type;
    return true;
}

// True means that the property exists, not that both types are known: either may come back null,
// for a missing accessor or for one whose type can't be determined. A read-only property gives a
// getter type and a null setter type.
bool ZtScriptQueryPropertyTypes(ZtScriptModuleRef module, ZtNameRef name, ZtTypeInfoRef& r_getter,
                                ZtTypeInfoRef& r_setter)
{
    ZtScriptDefinition* definition;
    if (!ZtScriptIsModuleUsable(module) || !ZtScriptFindExportedProperty(module, name, definition))
        return false;
    const ZtScriptPropertyDefinition* property = reinterpret_cast<ZtScriptPropertyDefinition*>(definition);
    r_getter = AccessorType(module, property->getter, false);
    r_setter = AccessorType(module, property->setter, true);
    return true;
}

// Lists the names in dependency order, straight from the record, so the module need not be usable.
bool ZtScriptListModuleDependencies(ZtScriptModuleRef module, ZtProperListRef& r_list)
{
    ZtProperListRef list;
    if (!ZtProperListCreateMutable(list)) return false;
    for (uint32_t i = 0; i < module->record.dependency_count; ++i) {
        if (!ZtProperListPushElementOntoBack(list, module->record.dependencies[i].name)) {
            ZtValueRelease(list);
            return false;
        }
    }
    if (!ZtProperListCopyAndRelease(list, r_list)) {
        ZtValueRelease(list);
        return false;
    }
    return true;
}

bool ZtScriptListModuleProperties(ZtScriptModuleRef module, ZtProperListRef& r_list)
{
    return ListExported(module, kZtScriptDefinitionKindProperty, r_list);
}

bool ZtScriptListModuleEvents(ZtScriptModuleRef module, ZtProperListRef& r_list)
{
    return ListExported(module, kZtScriptDefinitionKindEvent, r_list);
}

// Lists the module's own handlers but not foreign ones, although ZtScriptFindExportedHandler finds
// both; a name missing from this list may still be found there.
bool ZtScriptListModuleHandlers(ZtScriptModuleRef module, ZtProperListRef& r_list)
{
    return ListExported(module, kZtScriptDefinitionKindHandler, r_list);
}
