// Extension modules in the engine: the process-wide list of loaded extensions (newest first), the
// table that maps a message name to the newest loaded library exporting a handler of that name, and
// the conversions between script values and module values.

#include "engine/exec/extensions.h"

#include "engine/core/legacy_array.h"
#include "engine/exec/engine.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/objects/dispatcher.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "engine/text/extension_resources.h"
#include "modules/vm/script_vm.h"

namespace {

// Loads compiled modules into a linked list and routes script messages to the handlers they
// export. A load reads bytes, makes a module, registers it as an entry and marks the handler table
// stale; the next message rebuilds the table, finds the owning entry, converts the arguments,
// calls the handler and converts the results back. Unloading removes an entry and marks the table
// stale again, because the table holds plain pointers to entries. Load and unload report failures
// as text in "the result", while dispatch throws script errors. Conversions replace a value in
// place and report "no conversion" separately from a pending error.
struct ZtExtensionEntry
{
    ZtExtensionEntry* next;
    ZtNameRef name;
    // Null when no resource path was given or it could not be resolved; the lookups below then act
    // as if the extension has no folder.
    ZtStringRef resource_path;
    // An owned reference, retained at registration and released on unload.
    ZtScriptModuleRef module;
    // Null for a module that is not a library. Unloading relies on this to know how many
    // references to expect.
    ZtScriptInstanceRef instance;
};

ZtExtensionEntry* s_extensions = nullptr;
// Handler name (caseless) to the entry that answers it, as a foreign pointer value; rebuilt when
// stale.
ZtArrayRef s_handler_table = nullptr;
// Starts true so that the first lookup builds the table. Every change to the list must set it
// again.
bool s_handler_table_stale = true;

// The first match wins, so with two entries of one name the most recently loaded is found, and an
// unload by name removes that one first.
ZtExtensionEntry* FindByName(ZtNameRef name)
{
    for (ZtExtensionEntry* entry = s_extensions; entry != nullptr; entry = entry->next)
        if (ZtNameIsEqualToCaseless(entry->name, name)) return entry;
    return nullptr;
}

// Compares module identity, not names. A module that has not been registered yet, or has been
// unloaded, gives null.
ZtExtensionEntry* FindByModule(ZtScriptModuleRef module)
{
    for (ZtExtensionEntry* entry = s_extensions; entry != nullptr; entry = entry->next)
        if (entry->module == module) return entry;
    return nullptr;
}

// The error's message as "the result", or `fallback` when no error is pending.
void ResultFromError(ZtExecContext& context, const char* fallback)
{
    ZtErrorRef error;
    // Catching takes the error out of the pending state and hands over a reference, so it must be
    // released once its message has been used.
    if (ZtErrorCatch(error)) {
        context.SetTheResultToValue(ZtErrorGetMessage(error));
        ZtValueRelease(error);
        return;
    }
    context.SetTheResultToCString(fallback);
}

// Used where a failure has already been reported by other means, so that a leftover error does not
// surface in a later, unrelated check for a pending error.
void DiscardPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

uint32_t DispatchFromDispatcher(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters)
{
    // Other handler types are passed on as not handled before any table lookup or rebuild takes
    // place.
    if (type != kZtHandlerTypeMessage && type != kZtHandlerTypeFunction) return kZtExecStatusNotHandled;
    ZtExecContext context;
    context.InitDefault();
    return ZtExtensionDispatchMessage(context, name, parameters);
}

// Registers a read module: prepared, instantiated when a library, and put at the head of the list.
// On success the entry is returned; the caller's reference to the module stays the caller's.
ZtExtensionEntry* ZtExtensionRegister(ZtExecContext& context, ZtScriptModuleRef module)
{
    if (!ZtScriptPrepareModule(module)) {
        ResultFromError(context, "module is not usable");
        return nullptr;
    }
    ZtScriptInstanceRef instance = nullptr;
    // The order of the test matters: a module that is not a library is never instantiated and
    // keeps a null instance, while a library that fails to instantiate is not registered at all.
    if (ZtScriptIsLibraryModule(module) && !ZtScriptInstantiateModule(module, instance)) {
        DiscardPendingError();
        context.SetTheResultToCString("could not instantiate module");
        return nullptr;
    }
    ZtExtensionEntry* entry;
    if (!ZtMemoryNew(entry)) {
        // The instance belongs to no entry yet, so it has to be released here or it would leak.
        ZtScriptReleaseInstance(instance);
        ResultFromError(context, "out of memory");
        return nullptr;
    }
    entry->name = ZtRetain(ZtScriptGetModuleName(module));
    entry->module = ZtScriptRetainModule(module);
    entry->instance = instance;
    entry->next = s_extensions;
    s_extensions = entry;
    // A new library may take over names that an older one answered, so the table cannot simply be
    // extended; it is rebuilt at the next lookup.
    s_handler_table_stale = true;
    // Hooks dispatch in from the first registration on. Unloading does not remove the hook; with
    // an empty list the lookup finds no owner and the message stays unhandled.
    g_extensionModuleHandler = DispatchFromDispatcher;
    return entry;
}

// Builds a complete new table and swaps it in only at the end. On failure the old table and the
// stale flag both stay, so the next lookup tries again.
bool RebuildHandlerTable()
{
    ZtArrayRef table;
    if (!ZtArrayCreateMutable(table)) return false;
    for (ZtExtensionEntry* entry = s_extensions; entry != nullptr; entry = entry->next) {
        if (!ZtScriptIsLibraryModule(entry->module)) continue;
        ZtProperListRef handlers;
        if (!ZtScriptListModuleHandlers(entry->module, handlers)) {
            ZtValueRelease(table);
            return false;
        }
        bool ok = true;
        for (uint32_t i = 0; ok && i < ZtProperListGetLength(handlers); ++i) {
            ZtNameRef handler = static_cast<ZtNameRef>(ZtProperListFetchElementAtIndex(handlers, i));
            ZtValueRef existing;
            // The list runs from newest to oldest, so a name already present belongs to a newer
            // library and is kept. If A is loaded, then B, and both export "foo", B is stored
            // first and A's "foo" is skipped.
            if (ZtArrayFetchValue(table, false, handler, existing)) continue;
            ZtForeignValueRef pointer;
            // The value's contents are the entry pointer itself, which is why `&entry` is passed
            // and the lookup reads the contents as a pointer to a pointer. It does not keep the
            // entry alive.
            ok = ZtForeignValueCreate(kZtPointerTypeInfo, &entry, pointer);
            if (ok) {
                ok = ZtArrayStoreValue(table, false, handler, pointer);
                ZtValueRelease(pointer);
            }
        }
        ZtValueRelease(handlers);
        if (!ok) {
            ZtValueRelease(table);
            return false;
        }
    }
    ZtValueRelease(s_handler_table);
    s_handler_table = table;
    s_handler_table_stale = false;
    return true;
}

ZtExtensionEntry* HandlerOwner(ZtNameRef name)
{
    // A failed rebuild must not fall back on the old table, since its pointers may lead to entries
    // already deleted. Null therefore means either "no owner" or "rebuild failed"; the caller
    // tells them apart by the pending error.
    if (s_handler_table_stale && !RebuildHandlerTable()) return nullptr;
    ZtValueRef pointer;
    if (s_handler_table == nullptr || !ZtArrayFetchValue(s_handler_table, false, name, pointer)) return nullptr;
    return *static_cast<ZtExtensionEntry**>(ZtForeignValueGetContentsPtr(static_cast<ZtForeignValueRef>(pointer)));
}

} // namespace

// ---- Loading and unloading.

void ZtExtensionLoadFromFile(ZtExecContext& context, ZtStringRef path, ZtStringRef resource_path)
{
    // Cleared first, so an empty result after the call means that the load succeeded.
    context.SetTheResultToEmpty();
    ZtStringRef resolved;
    if (!ZtSystemResolvePath(path, resolved)) {
        ResultFromError(context, "can't open file");
        return;
    }
    ZtDataRef data;
    bool loaded = ZtSystemLoadBinaryFile(resolved, data);
    ZtValueRelease(resolved);
    if (!loaded) {
        // The file layer has set "the result".
        DiscardPendingError();
        return;
    }
    ZtScriptSetLoadLibraryCallback(ZtExtensionLibraryResolver);
    ZtExtensionLoadFromData(context, data, resource_path);
    ZtValueRelease(data);
}

void ZtExtensionLoadFromData(ZtExecContext& context, ZtDataRef data, ZtStringRef resource_path)
{
    context.SetTheResultToEmpty();
    ZtScriptModuleRef module;
    if (!ZtScriptCreateModuleFromData(data, module)) {
        ResultFromError(context, "failed to load module");
        return;
    }
    ZtExtensionEntry* entry = ZtExtensionRegister(context, module);
    // The folder is attached after registration and is optional: if its path cannot be resolved,
    // the error is dropped and the extension stays loaded without a folder.
    if (entry != nullptr && resource_path != nullptr) {
        ZtStringRef resolved;
        if (ZtSystemResolvePath(resource_path, resolved))
            entry->resource_path = resolved;
        else
            DiscardPendingError();
    }
    // Drops the loader's own reference. After a successful load the entry's reference keeps the
    // module; were this one kept too, a library would count 3 instead of the 2 that unloading
    // expects and would always be "in use".
    ZtScriptReleaseModule(module);
}

void ZtExtensionUnload(ZtExecContext& context, ZtStringRef name)
{
    context.SetTheResultToEmpty();
    ZtNameRef key;
    if (!ZtNameCreate(name, key)) {
        ResultFromError(context, "out of memory");
        return;
    }
    ZtExtensionEntry* entry = FindByName(key);
    ZtValueRelease(key);
    if (entry == nullptr) {
        context.SetTheResultToCString("module not loaded");
        return;
    }
    // The entry holds one reference and a library's shared instance another; anything more is a
    // holder outside the extension layer.
    uint32_t ours = entry->instance != nullptr ? 2 : 1;
    // Both refusals, unknown name and module in use, return before anything is changed, so the
    // extension stays fully loaded.
    if (ZtScriptGetModuleRetainCount(entry->module) != ours) {
        context.SetTheResultToCString("module in use");
        return;
    }
    // Walks the links rather than the entries, so removing the head needs no special case. The
    // loop has no end check because the entry was just found in this same list.
    ZtExtensionEntry** link = &s_extensions;
    while (*link != entry)
        link = &(*link)->next;
    *link = entry->next;
    ZtScriptReleaseInstance(entry->instance);
    ZtScriptReleaseModule(entry->module);
    ZtValueRelease(entry->name);
    ZtValueRelease(entry->resource_path);
    ZtMemoryDelete(entry);
    // Required here: the table may still hold the pointer to the entry just deleted, and a lookup
    // without a rebuild would follow it.
    s_handler_table_stale = true;
}

// Gives the names in list order, newest first, with the modules that are not libraries included.
// The caller owns the returned list.
bool ZtExtensionListLoaded(ZtProperListRef& r_list)
{
    ZtProperListRef list;
    if (!ZtProperListCreateMutable(list)) return false;
    for (ZtExtensionEntry* entry = s_extensions; entry != nullptr; entry = entry->next) {
        if (!ZtProperListPushElementOntoBack(list, entry->name)) {
            ZtValueRelease(list);
            return false;
        }
    }
    // The copy takes over the mutable list only when it succeeds; on failure the list is still
    // owned here and must be released.
    if (!ZtProperListCopyAndRelease(list, r_list)) {
        ZtValueRelease(list);
        return false;
    }
    return true;
}

// False when the module is not registered or has no folder. With the folder "/ext/demo" and the
// library "codec" the path is "/ext/demo/code/linux-x86_64/codec.so".
bool ZtExtensionLibraryResolver(ZtScriptModuleRef module, ZtStringRef library, ZtStringRef& r_path)
{
    ZtExtensionEntry* entry = FindByModule(module);
    if (entry == nullptr || entry->resource_path == nullptr || ZtStringGetLength(entry->resource_path) == 0)
        return false;
    return ZtStringFormat(r_path, "%@/code/linux-x86_64/%@.so", entry->resource_path, library);
}

bool ZtExtensionGetResourceFolder(ZtScriptModuleRef module, ZtStringRef& r_path)
{
    ZtExtensionEntry* entry = FindByModule(module);
    // Only an unknown module fails. A registered module without a folder succeeds with the empty
    // string, unlike the library lookup above, which refuses it.
    if (entry == nullptr) return false;
    r_path = ZtRetain(entry->resource_path != nullptr ? entry->resource_path : kZtEmptyString);
    return true;
}

bool ZtImageRepCreateWithResourceFile(ZtStringRef path, ZtImageRep*& r_rep)
{
    // The folder is chosen by the module whose code is running, so outside a module call there is
    // normally no entry and the function returns false.
    ZtExtensionEntry* entry = FindByModule(ZtScriptGetCurrentModule());
    if (entry == nullptr || entry->resource_path == nullptr || ZtStringGetLength(entry->resource_path) == 0)
        return false;
    // The path is read inside the folder: its leading slashes go.
    uint32_t start = 0, length = ZtStringGetLength(path);
    while (start < length && ZtStringGetCharAtIndex(path, start) == '/') start++;
    ZtStringRef tail = nullptr, full = nullptr;
    // With the folder "/ext/demo", the path "//img/a.png" gives the tail "img/a.png" and the full
    // path "/ext/demo/img/a.png". The steps are chained so that each runs only if the one before
    // it succeeded.
    bool ok = ZtStringCopySubstring(path, ZtRangeMake(start, length - start), tail) &&
              ZtStringFormat(full, "%@/%@", entry->resource_path, tail) && ZtImageRepGetReferenced(full, r_rep);
    ZtValueRelease(full);
    ZtValueRelease(tail);
    return ok;
}

// ---- Errors.

bool ZtExtensionThrowPendingError(ZtExecContext& context)
{
    ZtErrorRef error;
    // Returns false on this path as on the other, so a caller can return the call directly as its
    // failure. With no error pending, the context is left untouched.
    if (!ZtErrorCatch(error)) return false;
    context.Throw(863, ZtErrorGetDomain(error));
    context.Throw(864, ZtErrorGetMessage(error));
    // The target and row come from the innermost recorded level, and an error without any levels
    // carries neither.
    if (ZtErrorGetDepth(error) > 0) {
        context.Throw(865, ZtErrorGetTargetAtLevel(error, 0));
        context.ThrowWithNumber(866, ZtErrorGetRowAtLevel(error, 0));
    }
    ZtValueRelease(error);
    context.SetStatus(kZtExecStatusError);
    return false;
}

// ---- Message dispatch.

uint32_t ZtExtensionDispatchMessage(ZtExecContext& context, ZtNameRef message, ZtParameter* parameters)
{
    ZtExtensionEntry* entry = HandlerOwner(message);
    if (entry == nullptr) {
        // Finding no owner is normal and lets the message travel on; a pending error means that
        // the table could not be built, and that is thrown.
        if (ZtErrorIsPending()) {
            ZtExtensionThrowPendingError(context);
            return kZtExecStatusError;
        }
        return kZtExecStatusNotHandled;
    }
    ZtTypeInfoRef type;
    if (!ZtScriptQueryHandlerType(entry->module, message, type)) return kZtExecStatusNotHandled;
    // The handler may unload its own library, and the module goes with the call's instance: the type
    // is held here for the write-back after the call.
    ZtRetain(type);
    uint32_t count = ZtHandlerTypeInfoGetParameterCount(type);
    ZtValueRef* arguments = nullptr;
    if (count != 0 && !ZtMemoryNewArray(count, arguments)) {
        ZtValueRelease(type);
        ZtExtensionThrowPendingError(context);
        return kZtExecStatusError;
    }
    bool ok = true;
    ZtParameter* parameter = parameters;
    // Remembers which script parameter filled each slot, so that values can be written back after
    // the call without walking the parameter list again.
    ZtParameter** passed = nullptr;
    if (count != 0 && !ZtMemoryNewArray(count, passed)) ok = false;
    for (uint32_t i = 0; ok && i < count; ++i) {
        // Too few arguments. For a handler with two parameters called with one, slot 0 is filled,
        // the list ends, and slot 1 throws 885.
        if (parameter == nullptr) {
            context.Throw(885);
            context.SetStatus(kZtExecStatusError);
            ok = false;
            break;
        }
        passed[i] = parameter;
        // An out parameter is not evaluated before the call, as the handler supplies its value; it
        // still uses up one script argument.
        if (ZtHandlerTypeInfoGetParameterMode(type, i) != kZtHandlerTypeFieldModeOut) {
            ok = parameter->EvalAsValueRef(context, arguments[i]) &&
                 ZtExtensionConvertToModuleValueOrThrow(context, ZtHandlerTypeInfoGetParameterType(type, i),
                                                        arguments[i]);
        }
        parameter = parameter->GetNext();
    }
    // Too many arguments: every slot is filled and the script's list still has an item. The
    // handler is not called.
    if (ok && parameter != nullptr) {
        context.Throw(886);
        context.SetStatus(kZtExecStatusError);
        ok = false;
    }
    ZtValueRef result = nullptr;
    // From here on `entry` must not be used, because the handler may have unloaded its extension.
    // The write-back works only with the retained type and the local arrays.
    ok = ok && ZtScriptCallHandlerByName(entry->instance, message, arguments, count, result);
    for (uint32_t i = 0; ok && i < count; ++i) {
        // Only out and inout values go back. If one of them fails, the remaining ones are skipped
        // and "the result" is not set, though values already written stay written.
        if (ZtHandlerTypeInfoGetParameterMode(type, i) == kZtHandlerTypeFieldModeIn) continue;
        ok = ZtExtensionConvertToScriptValue(context, arguments[i]);
        if (!ok) break;
        // An argument that names a variable is assigned through its container; any other argument
        // has the value stored on the parameter itself.
        if (passed[i]->ArgumentIsVariable()) {
            ZtContainer* container = nullptr;
            ok = passed[i]->EvalContainer(context, container) &&
                 container->Set(context, arguments[i], kZtVariableSetInto);
            delete container;
        } else {
            passed[i]->SetValueRef(arguments[i]);
        }
    }
    if (ok) ok = ZtExtensionConvertToScriptValue(context, result);
    if (ok) context.SetTheResultToValue(result);
    ZtValueRelease(result);
    // Reached on success and failure alike, so every reference taken for the arguments is dropped
    // at one place.
    for (uint32_t i = 0; i < count; ++i)
        ZtValueRelease(arguments[i]);
    ZtMemoryDeleteArray(arguments);
    ZtMemoryDeleteArray(passed);
    ZtValueRelease(type);
    if (ok) return kZtExecStatusNormal;
    // If the context already carries a failure status, the script error has been recorded there
    // and a module error still pending is dropped. Otherwise the failure exists only as a pending
    // error, such as "cannot convert value", and is thrown now.
    uint32_t status = context.GetStatus();
    if (status != kZtExecStatusError && status != kZtExecStatusNotHandled && status != kZtExecStatusHandlerNotFound)
        ZtExtensionThrowPendingError(context);
    else
        DiscardPendingError();
    return kZtExecStatusError;
}

// ---- Conversions.

namespace {

// A value made a string, or null (no error) when it cannot be.
bool MakeString(ZtExecContext& context, ZtValueRef value, ZtStringRef& r_string)
{
    // Stays null for kinds with no text form, such as lists and records, which return true through
    // the default case. Callers must check for null as well as for false.
    r_string = nullptr;
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeString:
        r_string = ZtRetain(static_cast<ZtStringRef>(value));
        return true;
    case kZtValueTypeCodeName:
        r_string = ZtRetain(ZtNameGetString(static_cast<ZtNameRef>(value)));
        return true;
    case kZtValueTypeCodeData:
        return ZtStringDecode(static_cast<ZtDataRef>(value), kZtStringEncodingNative, false, r_string);
    case kZtValueTypeCodeBoolean:
        r_string = ZtRetain(value == kZtTrue ? ZtSTR("true") : ZtSTR("false"));
        return true;
    case kZtValueTypeCodeNumber:
        return context.FormatReal(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value)), r_string);
    // Null and every array, whatever it holds, count as the empty text. Converting to a number or
    // boolean therefore treats them as empty input.
    case kZtValueTypeCodeNull:
    case kZtValueTypeCodeArray:
        r_string = ZtRetain(kZtEmptyString);
        return true;
    default:
        return true;
    }
}

// Maps every element of an array through `convert`; when any element changed, `x_value` becomes an
// immutable copy with case-sensitive keys holding the converted elements.
template <typename Convert>
bool MapArray(ZtValueRef& x_value, Convert convert)
{
    ZtArrayRef array = static_cast<ZtArrayRef>(x_value);
    ZtArrayRef copy;
    // The copy's keys are case-sensitive so that keys differing only in case, such as "A" and "a",
    // do not merge into one.
    if (!ZtArrayCreateMutableWithOptions(copy, true, false)) return false;
    bool ok = true, changed = false;
    uint32_t cursor = 0;
    ZtNameRef key;
    ZtValueRef element;
    while (ok && ZtArrayIterate(array, cursor, key, element)) {
        // The converter may release and replace what it is given, so it works on its own reference
        // and the source array keeps its element.
        ZtValueRef converted = ZtValueRetain(element);
        ok = convert(converted) && ZtArrayStoreValue(copy, true, key, converted);
        // Compares identity, not content: the converters leave the pointer alone when there is
        // nothing to do, and an array with no changed element is kept as it is.
        changed = changed || converted != element;
        ZtValueRelease(converted);
    }
    // Iteration returns false both at the end and on failure; only the cursor tells the two apart.
    ok = ok && cursor != kZtArrayIterateFailed;
    ZtArrayRef immutable = nullptr;
    if (ok && changed) ok = ZtArrayCopyAndRelease(copy, immutable);
    if (!ok || !changed) {
        ZtValueRelease(copy);
        return ok;
    }
    ZtValueRelease(x_value);
    x_value = immutable;
    return true;
}

// Names become strings, inside arrays too.
bool NamesToStrings(ZtValueRef& x_value)
{
    ZtValueTypeCode code = ZtValueGetTypeCode(x_value);
    if (code == kZtValueTypeCodeName) {
        // The string is retained before the name is released, since the name may hold the only
        // other reference to it.
        ZtValueRef string = ZtRetain(ZtNameGetString(static_cast<ZtNameRef>(x_value)));
        ZtValueRelease(x_value);
        x_value = string;
        return true;
    }
    if (code != kZtValueTypeCodeArray) return true;
    // Calls itself for each element, so names in nested arrays are replaced too. Array keys are
    // not touched.
    return MapArray(x_value, NamesToStrings);
}

// Whether the resolved type is the built-in type (a named type bound to its kind).
bool Is(const ZtResolvedTypeInfo& resolved, ZtTypeInfoRef builtin)
{
    ZtResolvedTypeInfo own;
    return ZtTypeInfoResolve(builtin, own) && own.type == resolved.type;
}

// Takes over the caller's reference to `value`, so shared constants such as kZtTrue must be
// retained before they are passed in.
void Replace(ZtValueRef& x_value, ZtValueRef value)
{
    ZtValueRelease(x_value);
    x_value = value;
}

} // namespace

// Has three outcomes: false is an error; true with `r_converted` false means that the value does
// not fit and `x_value` is unchanged; true with `r_converted` true means that `x_value` now fits
// the type. On false, `r_converted` carries no meaning.
bool ZtExtensionConvertToModuleValue(ZtExecContext& context, ZtTypeInfoRef type, ZtValueRef& x_value,
                                     bool& r_converted)
{
    r_converted = false;
    ZtResolvedTypeInfo resolved;
    if (!ZtTypeInfoResolve(type, resolved)) return false;
    ZtTypeInfoRef target = resolved.type;
    ZtValueTypeCode code = ZtValueGetTypeCode(x_value);

    // No target type is imposed here, but names are still turned into strings, so a module taking
    // any value does not receive script names.
    if (Is(resolved, ZtAnyTypeInfo())) {
        r_converted = true;
        return NamesToStrings(x_value);
    }
    if (Is(resolved, ZtBooleanTypeInfo()) || Is(resolved, ZtNumberTypeInfo())) {
        bool boolean = Is(resolved, ZtBooleanTypeInfo());
        if (code == (boolean ? kZtValueTypeCodeBoolean : kZtValueTypeCodeNumber)) {
            r_converted = true;
            return true;
        }
        ZtStringRef text;
        if (!MakeString(context, x_value, text)) return false;
        if (text == nullptr) return true;
        bool ok = true;
        // Empty text becomes null only for an optional type. For a plain number or boolean it
        // stays unconverted, which the throwing wrapper turns into an error.
        if (ZtStringGetLength(text) == 0) {
            if (resolved.is_optional) {
                Replace(x_value, ZtValueRetain(kZtNull));
                r_converted = true;
            }
        } else if (boolean) {
            // Only the two words are accepted, in any case. The number 1 goes through its text "1"
            // and does not become true.
            if (ZtStringIsEqualToCString(text, "true", kZtStringOptionCompareCaseless)) {
                Replace(x_value, ZtValueRetain(kZtTrue));
                r_converted = true;
            } else if (ZtStringIsEqualToCString(text, "false", kZtStringOptionCompareCaseless)) {
                Replace(x_value, ZtValueRetain(kZtFalse));
                r_converted = true;
            }
        } else {
            double real;
            // Text that is not a number is no error at this level; the value is just left
            // unconverted.
            if (ZtTypeConvertStringToReal(text, real, context.GetConvertOctals())) {
                ZtNumberRef number;
                ok = ZtNumberCreateWithReal(real, number);
                if (ok) {
                    Replace(x_value, number);
                    r_converted = true;
                }
            }
        }
        ZtValueRelease(text);
        return ok;
    }
    if (Is(resolved, ZtStringTypeInfo())) {
        ZtStringRef text;
        if (!MakeString(context, x_value, text)) return false;
        if (text == nullptr) return true;
        Replace(x_value, text);
        r_converted = true;
        return true;
    }
    if (Is(resolved, ZtDataTypeInfo())) {
        if (code == kZtValueTypeCodeData) {
            r_converted = true;
            return true;
        }
        // Only strings are encoded. Numbers, booleans and names are left unconverted rather than
        // passed through their text.
        if (code != kZtValueTypeCodeString) return true;
        ZtDataRef data;
        if (!ZtStringEncode(static_cast<ZtStringRef>(x_value), kZtStringEncodingNative, false, data)) return false;
        Replace(x_value, data);
        r_converted = true;
        return true;
    }
    if (Is(resolved, ZtArrayTypeInfo())) {
        if (code == kZtValueTypeCodeArray) {
            r_converted = true;
            return NamesToStrings(x_value);
        }
        // The text is made only to learn whether the value has a text form; its content is not
        // used. The string "abc" becomes the empty array, while a record stays unconverted.
        ZtStringRef text;
        if (!MakeString(context, x_value, text)) return false;
        if (text == nullptr) return true;
        ZtValueRelease(text);
        Replace(x_value, ZtRetain(kZtEmptyArray));
        r_converted = true;
        return true;
    }
    if (Is(resolved, ZtProperListTypeInfo())) {
        if (code == kZtValueTypeCodeProperList) {
            r_converted = true;
            return true;
        }
        if (code != kZtValueTypeCodeArray) return true;
        ZtArrayRef array = static_cast<ZtArrayRef>(x_value);
        // An array becomes a list only if it is empty or a sequence. Keys 1, 2, 3 become list
        // elements 0, 1, 2; an array with named keys stays unconverted.
        if (!ZtArrayIsEmpty(array) && ZtArrayIsSequence(array) == 0) return true;
        uint32_t count = ZtArrayGetCount(array);
        ZtValueRef* elements = nullptr;
        if (count != 0 && !ZtMemoryNewArray(count, elements)) return false;
        bool ok = true;
        uint32_t made = 0;
        for (; ok && made < count; ++made) {
            ZtValueRef element;
            ok = ZtArrayFetchValueAtIndex(array, made + 1, element);
            // A failed fetch leaves before the loop counts the slot, so the cleanup releases just
            // the slots that were filled.
            if (!ok) break;
            // Counted by the loop whether or not its names become strings: it holds a reference.
            elements[made] = ZtValueRetain(element);
            ok = NamesToStrings(elements[made]);
        }
        ZtProperListRef list = nullptr;
        if (ok) ok = ZtProperListCreate(elements, count, list);
        for (uint32_t i = 0; i < made; ++i)
            ZtValueRelease(elements[i]);
        ZtMemoryDeleteArray(elements);
        if (!ok) return false;
        Replace(x_value, list);
        r_converted = true;
        return true;
    }
    if (ZtTypeInfoIsRecord(target)) {
        if (code == kZtValueTypeCodeRecord && ZtTypeInfoConforms(ZtValueGetTypeInfo(x_value), type)) {
            r_converted = true;
            return true;
        }
        // The conformance test can also fail with an error, which must not be taken for a simple
        // mismatch.
        if (ZtErrorIsPending()) return false;
        if (code != kZtValueTypeCodeArray) return true;
        ZtArrayRef array = static_cast<ZtArrayRef>(x_value);
        uint32_t fields = ZtRecordTypeInfoGetFieldCount(target);
        // The array must match the record exactly: the same number of keys, and each field name
        // present. For a record with fields x and y, an array with x, y and z stays unconverted.
        if (ZtArrayGetCount(array) != fields) return true;
        ZtValueRef* values = nullptr;
        if (fields != 0 && !ZtMemoryNewArray(fields, values)) return false;
        bool ok = true, all = true;
        uint32_t made = 0;
        for (; ok && all && made < fields; ++made) {
            ZtValueRef element;
            if (!ZtArrayFetchValue(array, false, ZtRecordTypeInfoGetFieldName(target, made), element)) {
                all = false;
                break;
            }
            values[made] = ZtValueRetain(element);
            bool converted;
            // Each field is converted to its declared type by the same rules, so records may nest.
            // One field that does not fit leaves the whole array unconverted.
            ok = ZtExtensionConvertToModuleValue(context, ZtRecordTypeInfoGetFieldType(target, made),
                                                 values[made], converted);
            all = converted;
        }
        ZtRecordRef record = nullptr;
        // Created with the type as it was asked for, not the resolved one, so that a named record
        // type keeps its name.
        if (ok && all) ok = ZtRecordCreate(type, values, fields, record);
        for (uint32_t i = 0; i < made; ++i)
            ZtValueRelease(values[i]);
        ZtMemoryDeleteArray(values);
        if (!ok) return false;
        if (record != nullptr) {
            Replace(x_value, record);
            r_converted = true;
        }
        return true;
    }
    if (ZtTypeInfoIsForeign(target)) {
        if (code == kZtValueTypeCodeForeignValue && ZtTypeInfoConforms(ZtValueGetTypeInfo(x_value), type)) {
            r_converted = true;
            return true;
        }
        if (ZtErrorIsPending()) return false;
        const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(target);
        // Without a bridge type there is no script form to start from, so only a value that is
        // already of this foreign type can be passed.
        if (descriptor == nullptr || descriptor->bridge_type == kZtNullTypeInfo) return true;
        // The conversion to the bridge type works on a separate reference, so `x_value` is still
        // the original if a later step fails or does not fit.
        ZtValueRef bridged = ZtValueRetain(x_value);
        bool converted;
        if (!ZtExtensionConvertToModuleValue(context, descriptor->bridge_type, bridged, converted)) {
            ZtValueRelease(bridged);
            return false;
        }
        ZtForeignValueRef foreign = nullptr;
        // When the bridge conversion does not fit, nothing is exported and `foreign` stays null,
        // which ends as unconverted and not as an error.
        bool ok = !converted || ZtForeignValueExport(resolved.named_type != nullptr ? resolved.named_type : target,
                                                     bridged, foreign);
        ZtValueRelease(bridged);
        if (!ok) return false;
        if (foreign != nullptr) {
            Replace(x_value, foreign);
            r_converted = true;
        }
        return true;
    }
    return true;
}

bool ZtExtensionConvertToModuleValueOrThrow(ZtExecContext& context, ZtTypeInfoRef type, ZtValueRef& x_value)
{
    bool converted;
    if (!ZtExtensionConvertToModuleValue(context, type, x_value, converted)) return false;
    // Turns "does not fit" into a pending error, so callers have a single failure case to handle.
    return converted || ZtErrorThrowGeneric(ZtSTR("cannot convert value"));
}

bool ZtExtensionConvertToScriptValue(ZtExecContext& context, ZtValueRef& x_value)
{
    switch (ZtValueGetTypeCode(x_value)) {
    case kZtValueTypeCodeNull:
    case kZtValueTypeCodeBoolean:
    case kZtValueTypeCodeNumber:
    // Names pass unchanged in this direction; they are replaced only on the way into a module.
    case kZtValueTypeCodeName:
    case kZtValueTypeCodeString:
    case kZtValueTypeCodeData:
        return true;
    case kZtValueTypeCodeArray:
        return MapArray(x_value, [&](ZtValueRef& x_element) {
            return ZtExtensionConvertToScriptValue(context, x_element);
        });
    case kZtValueTypeCodeProperList: {
        ZtProperListRef list = static_cast<ZtProperListRef>(x_value);
        ZtArrayRef array;
        if (!ZtArrayCreateMutable(array)) return false;
        bool ok = true;
        for (uint32_t i = 0; ok && i < ZtProperListGetLength(list); ++i) {
            ZtValueRef element = ZtValueRetain(ZtProperListFetchElementAtIndex(list, i));
            // Script arrays count from 1, so list element 0 is stored under key 1. Elements are
            // converted first, which makes lists inside lists into nested arrays.
            ok = ZtExtensionConvertToScriptValue(context, element) &&
                 ZtArrayStoreValueAtIndex(array, i + 1, element);
            ZtValueRelease(element);
        }
        if (!ok) {
            ZtValueRelease(array);
            return false;
        }
        Replace(x_value, array);
        return true;
    }
    case kZtValueTypeCodeRecord: {
        ZtArrayRef array;
        if (!ZtRecordEncodeAsArray(static_cast<ZtRecordRef>(x_value), array)) return false;
        Replace(x_value, array);
        return true;
    }
    default:
        // Reached for foreign values among others. One such element inside an array or list makes
        // the whole conversion fail.
        return ZtErrorThrowGeneric(ZtSTR("unrepresentable value"));
    }
}

// ---- The load and unload statements.

void ZtEngineExecLoadExtensionFromData(ZtExecContext& context, ZtDataRef data, ZtStringRef resource_path)
{
    // None of the three statements throws or sets the status itself; a script learns of a failure
    // by reading "the result".
    ZtExtensionLoadFromData(context, data, resource_path);
}

void ZtEngineExecLoadExtensionFromFile(ZtExecContext& context, ZtStringRef file, ZtStringRef resource_path)
{
    ZtExtensionLoadFromFile(context, file, resource_path);
}

void ZtEngineExecUnloadExtension(ZtExecContext& context, ZtStringRef name)
{
    ZtExtensionUnload(context, name);
}
