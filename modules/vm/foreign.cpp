// Foreign handlers: binding a definition's binding string to a native function, and calling it from
// byte code through libffi with the caller's register values converted to native arguments and the
// native results converted back.
//
// Binding strings come from module files, which are outside input: they only ever name a library to
// load and a symbol to look up, and every count the call touches is bounded before storage is written.

#include <dlfcn.h>
#include <ffi.h>

#include <cstring>

#include "modules/vm/module_private.h"

namespace {

// Per-call limits: parameters, bytes of argument storage, bytes of native return storage.
constexpr uint32_t kMaxParameters = 16;
// Every parameter without a type descriptor is charged the size of a pointer, so with 8-byte
// pointers sixteen value handles use exactly 128 bytes.
constexpr uint32_t kArgumentStorageSize = 128;
// Must hold at least a pointer, since a returned value handle is read from here, and leaves room
// for libffi to widen a small integer result to a full register.
constexpr uint32_t kReturnStorageSize = 64;
// Argument storage is handed out in steps that keep every argument aligned for any scalar.
constexpr uint32_t kStorageAlignment = 8;

// Null means no hook: library names then go to the system loader as they stand.
ZtScriptLoadLibraryCallback s_load_library_hook = nullptr;

// Turns any reference type into the base reference by implicit conversion, so that the name and
// value lists of the error calls carry one pointer type.
ZtValueRef V(ZtValueRef value)
{
    return value;
}

// ---- The binding string.

struct Span
{
    // Not terminated by a zero byte and not owned: it points into the text being parsed and is
    // valid only as long as that text.
    const char* start;
    size_t length;

    bool Empty() const { return length == 0; }
    bool Is(const char* text) const { return std::strlen(text) == length && std::memcmp(start, text, length) == 0; }
    // Only the span's own letters are lowered, and only ASCII ones, so `text` must be given in
    // lower case.
    bool IsCaseless(const char* text) const
    {
        if (std::strlen(text) != length) return false;
        for (size_t i = 0; i < length; ++i) {
            char a = start[i], b = text[i];
            if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
            if (a != b) return false;
        }
        return true;
    }
};

// Takes the text before the first `separator` of `x_rest`, leaving what follows it; without one the
// part is empty and the rest stays whole.
Span TakeBefore(Span& x_rest, char separator)
{
    const void* found = std::memchr(x_rest.start, separator, x_rest.length);
    if (found == nullptr) return {x_rest.start, 0};
    size_t offset = size_t(static_cast<const char*>(found) - x_rest.start);
    Span part = {x_rest.start, offset};
    x_rest = {x_rest.start + offset + 1, x_rest.length - offset - 1};
    return part;
}

// The parts of one binding string. All of them point into the string handed to ParseBinding, which
// must outlive this.
struct Binding
{
    Span language, library, class_name, function, convention;
};

// Splits "language:library>class.function!convention", where everything but the function may be
// left out. "c:libm.so>cos!cdecl" gives language "c", library "libm.so", no class, function "cos"
// and convention "cdecl"; plain "cos" gives only a function.
void ParseBinding(const char* text, Binding& r_binding)
{
    Span rest = {text, std::strlen(text)};
    r_binding.language = TakeBefore(rest, ':');
    // The library has to be taken before the class: the dot in "libm.so" would otherwise be read
    // as the end of a class name.
    r_binding.library = TakeBefore(rest, '>');
    r_binding.class_name = TakeBefore(rest, '.');
    const void* bang = std::memchr(rest.start, '!', rest.length);
    if (bang == nullptr) {
        r_binding.function = rest;
        // An empty span at the end of the text, which ConventionNumber reads as the default
        // convention.
        r_binding.convention = {rest.start + rest.length, 0};
    } else {
        size_t offset = size_t(static_cast<const char*>(bang) - rest.start);
        r_binding.function = {rest.start, offset};
        r_binding.convention = {rest.start + offset + 1, rest.length - offset - 1};
    }
}

struct ConventionName
{
    const char* name;
    int32_t number;
};

// Names are in lower case because IsCaseless lowers only the other side. "default" and "cdecl"
// share number 5, which is also what an empty convention gives.
const ConventionName kConventions[] = {
    {"default", 5}, {"sysv", 1},   {"stdcall", 2}, {"thiscall", 3},
    {"fastcall", 4}, {"cdecl", 5}, {"pascal", 6},  {"register", 7},
};

// False means the name is unknown, with no error raised here; the caller raises it.
bool ConventionNumber(const Span& convention, int32_t& r_number)
{
    if (convention.Empty()) {
        r_number = 5;
        return true;
    }
    for (const ConventionName& entry : kConventions) {
        if (convention.IsCaseless(entry.name)) {
            r_number = entry.number;
            return true;
        }
    }
    return false;
}

// Raises a generic error from a C string and hands back the result of the throw, so that a caller
// can return it directly as its own failure.
bool ThrowReason(const char* reason)
{
    ZtStringRef text;
    if (!ZtStringCreateWithCString(reason, text)) return false;
    bool ok = ZtErrorThrowGeneric(text);
    ZtValueRelease(text);
    return ok;
}

// Raised for a binding that ended without a function and without an error of its own. It names the
// module and the handler, whose name is looked up by the address of its definition.
bool ThrowBindingError(ZtScriptModuleRef module, const ZtScriptForeignHandlerDefinition* definition)
{
    return ZtErrorCreateAndThrow(g_zt_script_errors.foreign_handler_binding, "module", V(module->record.name),
                                 "handler",
                                 V(ZtScriptModuleGetDefinitionName(
                                     module, reinterpret_cast<const ZtScriptDefinition*>(definition))),
                                 nullptr);
}

bool CreateString(const Span& span, ZtStringRef& r_string)
{
    return ZtStringCreateWithBytes(span.start, uint32_t(span.length), kZtStringEncodingUTF8, false, r_string);
}

// The symbol name as a C string of ZtMemory, or null when memory runs out.
char* CopySpan(const Span& span)
{
    char* text;
    if (!ZtMemoryAllocateTyped(span.length + 1, text)) return nullptr;
    std::memcpy(text, span.start, span.length);
    text[span.length] = '\0';
    return text;
}

// Binds a C function: the library, then the symbol. False only with an error pending.
bool BindC(ZtScriptModuleRef module, const Binding& binding, bool raise_errors, void*& r_function)
{
    r_function = nullptr;
    // Raised even when `raise_errors` is false: that flag quiets only a library that can't be
    // loaded, not a malformed binding string.
    if (!binding.class_name.Empty()) return ThrowReason("class not allowed in c binding string");
    ZtStringRef library;
    if (!CreateString(binding.library, library)) return false;
    void* handle = nullptr;
    bool opened = ZtScriptOpenForeignLibrary(module, library, handle);
    ZtValueRelease(library);
    if (!opened) {
        // An error that is already pending is kept. Without one, a quiet attempt succeeds with a
        // null function, which the caller reports as not bound.
        if (ZtErrorIsPending()) return false;
        return raise_errors ? ThrowReason("unable to load foreign library") : true;
    }
    // The span may be followed by "!convention" in the same text, so the symbol lookup needs a
    // terminated copy.
    char* name = CopySpan(binding.function);
    if (name == nullptr) return false;
    // The library handle is not closed afterwards, because closing it could unload the code that
    // `r_function` points to.
    ZtScriptLookupForeignSymbol(name, handle, r_function);
    ZtMemoryDeallocate(name);
    return true;
}

// ---- The call.

// How one argument was prepared, so that it can be passed, read back and given up.
struct PreparedArgument
{
    ZtHandlerTypeFieldMode mode;
    ZtResolvedTypeInfo type;
    // Null when the argument travels as a value handle or as a function pointer. This decides
    // which of the fields below are used, and Discard and ReadBack branch on it.
    const ZtForeignTypeDescriptor* descriptor;
    // Native contents in the argument storage (null when none were reserved).
    void* storage;
    // Whether `storage` holds live contents that must be finalized.
    bool live;
    // A value handle passed by value, or the cell of an out or inout value handle.
    ZtValueRef cell;
    // A reference this preparation took (an imported bridge value, or the inout cell's reference).
    ZtValueRef held;
    // What an out or inout argument passes: the address of its contents or of its cell.
    void* pointer;
};

// Used only to word an error, so a type that is no handler type, or one with fewer names than
// parameters, yields the empty name instead of a failure.
ZtNameRef ForeignParameterName(ZtScriptModuleRef module, const ZtScriptForeignHandlerDefinition* definition,
                               uint32_t index)
{
    const ZtScriptModuleRecord& record = module->record;
    if (definition->type < record.type_count) {
        const ZtScriptType* type = record.types[definition->type];
        // The cast below is valid only for these two kinds; the kind is read through the common
        // type header first.
        if (type->kind == kZtScriptTypeKindForeignHandler || type->kind == kZtScriptTypeKindHandler) {
            const ZtScriptHandlerType* handler = reinterpret_cast<const ZtScriptHandlerType*>(type);
            if (index < handler->parameter_name_count) return handler->parameter_names[index];
        }
    }
    return kZtEmptyName;
}

uint32_t RoundUp(uint32_t size)
{
    // Rounds up to a multiple of 8: 1 becomes 8, 8 stays 8 and 12 becomes 16.
    return (size + kStorageAlignment - 1) / kStorageAlignment * kStorageAlignment;
}

bool IsForeignHandlerType(ZtTypeInfoRef type)
{
    return ZtTypeInfoIsHandler(type) && ZtHandlerTypeInfoIsForeign(type);
}

// Gives up what the preparation of an argument took, without reading anything back.
void Discard(PreparedArgument& argument)
{
    // `live` is set only after the contents were fully made, so storage whose initialize, copy or
    // export failed is not finalized.
    if (argument.live && argument.descriptor->finalize != nullptr) argument.descriptor->finalize(argument.storage);
    argument.live = false;
    // The cell of an "in" argument merely borrows the register's reference or the one in `held`,
    // so it is left alone here. An out or inout cell owns its reference.
    if (argument.mode != kZtHandlerTypeFieldModeIn && argument.descriptor == nullptr) {
        // The cell may hold a reference the native function wrote.
        if (argument.cell != argument.held) ZtValueRelease(argument.cell);
    }
    ZtValueRelease(argument.held);
    argument.held = nullptr;
    argument.cell = nullptr;
}

// The value an out or inout argument hands back, as a new reference.
bool ReadBack(PreparedArgument& argument, ZtValueRef& r_value)
{
    // A null handle from native code stands for the null value, the reverse of how null is passed
    // in.
    if (argument.descriptor == nullptr) {
        // The cell's reference now belongs to the caller.
        r_value = argument.cell != nullptr ? argument.cell : ZtValueRetain(kZtNull);
        // Cleared so that the Discard that follows does not release the reference just handed
        // over.
        argument.cell = nullptr;
        argument.held = nullptr;
        return true;
    }
    const ZtForeignTypeDescriptor* descriptor = argument.descriptor;
    // Contents that the type calls undefined come back as null. They stay live, so Discard still
    // finalizes them.
    if (descriptor->defined != nullptr && !descriptor->defined(argument.storage)) {
        r_value = ZtValueRetain(kZtNull);
        return true;
    }
    bool ok;
    // A type with a bridge type comes back as an ordinary value. Any other is wrapped in a foreign
    // value, under its named type when it has one, so that the name is not lost.
    if (descriptor->bridge_type != kZtNullTypeInfo && descriptor->import_value != nullptr) {
        ok = descriptor->import_value(argument.storage, true, r_value);
    } else {
        ZtForeignValueRef value;
        ZtTypeInfoRef type = argument.type.named_type != nullptr ? argument.type.named_type : argument.type.type;
        ok = ZtForeignValueCreateAndRelease(type, argument.storage, value);
        if (ok) r_value = value;
    }
    // Taken over by the new value on success; given up here otherwise.
    if (ok) argument.live = false;
    return ok;
}

} // namespace

// ---- Libraries.

void ZtScriptSetLoadLibraryCallback(ZtScriptLoadLibraryCallback callback)
{
    // Null switches the hook off, which is how the virtual machine's start leaves it.
    s_load_library_hook = callback;
}

// False has two meanings: with an error pending the path could not be converted, without one the
// system could not load the library. Callers tell them apart with ZtErrorIsPending.
bool ZtScriptLoadForeignLibrary(ZtStringRef path, void*& r_handle)
{
    char* name;
    if (!ZtStringConvertToUTF8String(path, name)) return false;
    // RTLD_NOW makes a library with unresolved functions fail here and not in the middle of a
    // later call; RTLD_LOCAL keeps its symbols from resolving those of libraries loaded
    // afterwards.
    r_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    ZtMemoryDeallocate(name);
    return r_handle != nullptr;
}

bool ZtScriptOpenForeignLibrary(ZtScriptModuleRef module, ZtStringRef library, void*& r_handle)
{
    // With no library named, the handle stands for the program itself, so symbols are searched in
    // it and the libraries loaded with it.
    if (ZtStringGetLength(library) == 0) {
        r_handle = dlopen(nullptr, RTLD_NOW);
        return r_handle != nullptr;
    }
    uint32_t slash;
    // Only a bare name goes to the hook; one with a slash is already a path. If the hook declines,
    // or its path does not load, and no error is pending, the bare name is tried through the
    // system's own search.
    if (!ZtStringFirstIndexOfChar(library, '/', 0, kZtStringOptionCompareExact, slash) &&
        s_load_library_hook != nullptr) {
        ZtStringRef path = nullptr;
        if (s_load_library_hook(module, library, path)) {
            bool loaded = ZtScriptLoadForeignLibrary(path, r_handle);
            // The hook hands over a reference to the path, which is given up here whether or not
            // the load worked.
            ZtValueRelease(path);
            if (loaded) return true;
            if (ZtErrorIsPending()) return false;
        } else if (ZtErrorIsPending()) {
            return false;
        }
    }
    return ZtScriptLoadForeignLibrary(library, r_handle);
}

bool ZtScriptLookupForeignSymbol(const char* name, void* library, void*& r_function)
{
    // The program's own tables win over `library`, so a symbol listed there can't be replaced by
    // one of the same name in the library.
    r_function = ZtScriptFindBuiltinFunction(name);
    if (r_function == nullptr) r_function = dlsym(library, name);
    // True even when nothing was found; a null `r_function` tells that.
    return true;
}

int32_t ZtScriptForeignConventionAbi(int32_t)
{
    // This platform has one C calling convention: every convention name maps to it.
    return FFI_DEFAULT_ABI;
}

// ---- Binding.

bool ZtScriptBindForeignHandler(ZtScriptInstanceRef instance, ZtScriptForeignHandlerDefinition* definition,
                                int32_t& r_convention, bool raise_errors, bool& r_bound)
{
    // Has three outcomes: false with an error raised, true with `r_bound` false when no function
    // was found quietly, and true with `r_bound` true. Only the last changes the definition, so an
    // unsuccessful attempt can be repeated.
    ZtScriptModuleRef module = instance->module;
    r_bound = false;
    r_convention = 5;
    char* text;
    if (!ZtStringConvertToUTF8String(definition->binding, text)) return false;
    Binding binding;
    // The spans in `binding` point into `text`, which is why it is freed only after the whole
    // chain below.
    ParseBinding(text, binding);
    int32_t convention = 0;
    bool ok = true;
    void* function = nullptr;
    if (!ConventionNumber(binding.convention, convention)) {
        ok = ThrowReason("unknown calling convention");
    } else if (binding.function.Empty()) {
        ok = ThrowReason("no function specified in binding string");
    } else if (binding.language.Empty() || binding.language.Is("c")) {
        ok = BindC(module, binding, raise_errors, function);
    } else if (binding.language.Is("cpp")) {
        ok = ThrowReason("c++ binding not implemented yet");
    } else if (binding.language.Is("objc")) {
        if (raise_errors) ok = ThrowReason("objc binding not supported on this platform");
    } else if (binding.language.Is("java")) {
        // A language not listed here matches no branch and leaves the function null, so the
        // handler counts as not bound.
        if (raise_errors) ok = ThrowReason("java binding not supported on this platform");
    }
    ZtMemoryDeallocate(text);
    if (!ok) return false;
    r_convention = convention;
    r_bound = function != nullptr;
    if (r_bound) {
        definition->function = function;
        definition->convention = convention;
    }
    return true;
}

// Binds and prepares the call layout when not yet done; every failure raises.
bool PrepareForeignCall(ZtScriptInstanceRef instance, ZtScriptForeignHandlerDefinition* definition)
{
    // Both are tested because binding alone sets only the function. A handler bound earlier
    // without a layout is bound again here, which also yields the convention that the layout
    // needs.
    if (definition->function != nullptr && definition->layout != nullptr) return true;
    ZtScriptModuleRef module = instance->module;
    int32_t convention;
    bool bound;
    if (!ZtScriptBindForeignHandler(instance, definition, convention, true, bound)) return false;
    if (!bound) return ThrowBindingError(module, definition);
    void* layout;
    // The layout is the libffi call description that ffi_call later receives, so it must be built
    // from the same handler type that the arguments are prepared from.
    if (!ZtHandlerTypeInfoGetLayoutType(module->type_infos[definition->type],
                                        ZtScriptForeignConventionAbi(convention), layout))
        return ZtErrorThrowGeneric(nullptr);
    definition->layout = layout;
    return true;
}

bool ZtScriptCallForeignHandler(ZtScriptFrame* caller, ZtScriptInstanceRef instance,
                                ZtScriptForeignHandlerDefinition* definition, const uint32_t* operands,
                                uint32_t operand_count)
{
    // The call goes through fixed stages: bind, check limits, prepare arguments, call, read
    // results back, check them against the caller's registers, store them. No register is written
    // before the last stage, so a failed call leaves the caller's values as they were.
    if (!PrepareForeignCall(instance, definition)) return false;
    ZtScriptModuleRef module = instance->module;
    ZtNameRef handler_name =
        ZtScriptModuleGetDefinitionName(module, reinterpret_cast<const ZtScriptDefinition*>(definition));
    ZtTypeInfoRef type = module->type_infos[definition->type];
    uint32_t count = ZtHandlerTypeInfoGetParameterCount(type);
    // Operand 0 is the register for the result, or kZtScriptDiscardResult, and operand 1 + i is
    // the register of parameter i. A handler with two parameters thus takes three operands.
    if (operand_count != count + 1)
        return ZtErrorCreateAndThrow(g_zt_script_errors.wrong_number_of_arguments, "module",
                                     V(module->record.name), "handler", V(handler_name), nullptr);

    // The limits of this design, tested before any storage is written.
    ZtResolvedTypeInfo return_type = {false, nullptr, kZtNullTypeInfo};
    ZtTypeInfoRef declared_return = ZtHandlerTypeInfoGetReturnType(type);
    if (declared_return != kZtNullTypeInfo && !ZtTypeInfoResolve(declared_return, return_type)) return false;
    // Null means either that nothing is returned or that a value handle is; `declared_return`
    // tells the two apart.
    const ZtForeignTypeDescriptor* return_descriptor =
        declared_return != kZtNullTypeInfo ? ZtForeignTypeInfoGetDescriptor(return_type.type) : nullptr;
    uint32_t needed = 0;
    // Testing the count first keeps the loop below from writing past the end of `parameter_types`.
    bool too_large = count > kMaxParameters ||
                     (return_descriptor != nullptr && return_descriptor->size > kReturnStorageSize);
    ZtResolvedTypeInfo parameter_types[kMaxParameters];
    for (uint32_t i = 0; !too_large && i < count; ++i) {
        if (!ZtTypeInfoResolve(ZtHandlerTypeInfoGetParameterType(type, i), parameter_types[i])) return false;
        const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(parameter_types[i].type);
        // A 4-byte and a 16-byte parameter need 8 + 16 = 24. Preparation reserves at most once per
        // parameter with the same rounding, so it stays within this sum and needs no test of its
        // own.
        needed += RoundUp(descriptor != nullptr ? descriptor->size : uint32_t(sizeof(void*)));
        too_large = needed > kArgumentStorageSize;
    }
    if (too_large)
        return ZtScriptThrowModuleError("%{module}.%{handler} has too many or too large foreign arguments",
                                        "module", module->record.name, "handler", handler_name, nullptr);

    alignas(16) uint8_t storage[kArgumentStorageSize];
    alignas(16) uint8_t returned[kReturnStorageSize];
    std::memset(storage, 0, sizeof(storage));
    std::memset(returned, 0, sizeof(returned));
    uint32_t used = 0;
    PreparedArgument arguments[kMaxParameters];
    void* addresses[kMaxParameters];
    uint32_t prepared = 0;
    bool ok = true;
    for (; ok && prepared < count; ++prepared) {
        uint32_t i = prepared;
        PreparedArgument& argument = arguments[i];
        // The array starts uninitialized. Clearing the entry before any step that can fail lets
        // Discard run on it whatever was reached.
        argument = PreparedArgument{};
        argument.mode = ZtHandlerTypeInfoGetParameterMode(type, i);
        argument.type = parameter_types[i];
        argument.descriptor = ZtForeignTypeInfoGetDescriptor(argument.type.type);
        const ZtForeignTypeDescriptor* descriptor = argument.descriptor;
        auto reserve = [&](uint32_t size) {
            void* at = storage + used;
            used += RoundUp(size);
            return at;
        };
        // The register of an out parameter is not read, so it needs no value yet. The native
        // function gets initialized contents, or an empty cell, to write to.
        if (argument.mode == kZtHandlerTypeFieldModeOut) {
            if (descriptor != nullptr) {
                argument.storage = reserve(descriptor->size);
                if (descriptor->initialize != nullptr && !descriptor->initialize(argument.storage)) {
                    ok = false;
                    break;
                }
                argument.live = true;
                argument.pointer = argument.storage;
            } else {
                argument.pointer = &argument.cell;
            }
            // libffi wants the address of each argument's value. Here that value is itself a
            // pointer, so the address of `pointer` is passed and not the pointer.
            addresses[i] = &argument.pointer;
            continue;
        }
        ZtValueRef value;
        if (!ZtScriptFrameUseRegister(caller, operands[1 + i], value)) {
            ok = false;
            break;
        }
        ZtTypeInfoRef parameter_type = ZtHandlerTypeInfoGetParameterType(type, i);
        // The check can itself fail with an error, which is then kept; the argument error is
        // raised only when none is pending.
        if (!ZtTypeInfoConforms(ZtValueGetTypeInfo(value), parameter_type)) {
            if (!ZtErrorIsPending())
                ZtErrorCreateAndThrow(g_zt_script_errors.argument_value_type, "module", V(module->record.name),
                                      "handler", V(handler_name), "parameter",
                                      V(ForeignParameterName(module, definition, i)), "type",
                                      V(ZtScriptTypeGetName(parameter_type)), "value", value, nullptr);
            ok = false;
            break;
        }
        bool in = argument.mode == kZtHandlerTypeFieldModeIn;
        bool foreign_value = ZtValueGetTypeCode(value) == kZtValueTypeCodeForeignValue;
        if (descriptor != nullptr && foreign_value) {
            void* contents = ZtForeignValueGetContentsPtr(static_cast<ZtForeignValueRef>(value));
            // The native function gets the contents by value, so they can be read straight from
            // the register's foreign value without a copy.
            if (in) {
                addresses[i] = contents;
                continue;
            }
            argument.storage = reserve(descriptor->size);
            // An inout argument works on a copy, so the value in the register, which others may
            // share, is not changed by the native function.
            if (!descriptor->copy(contents, argument.storage)) {
                ok = false;
                break;
            }
            argument.live = true;
            argument.pointer = argument.storage;
            addresses[i] = &argument.pointer;
        } else if (descriptor != nullptr) {
            argument.storage = reserve(descriptor->size);
            // Null becomes the type's initial contents; a type without an initializer gets the
            // zero bytes that the storage was filled with.
            if (value == kZtNull) {
                ok = descriptor->initialize == nullptr || descriptor->initialize(argument.storage);
            } else if (descriptor->export_value == nullptr) {
                ok = ZtErrorThrowUnimplemented(ZtSTR("foreign type has no export operation"));
            } else {
                ok = descriptor->export_value(value, false, argument.storage);
            }
            if (!ok) break;
            argument.live = true;
            argument.pointer = argument.storage;
            // By value, libffi reads the contents from the storage itself; for inout it reads the
            // address of the storage from `pointer`.
            addresses[i] = in ? argument.storage : static_cast<void*>(&argument.pointer);
        } else if (in && IsForeignHandlerType(argument.type.type) &&
                   ZtValueGetTypeCode(value) == kZtValueTypeCodeHandler) {
            // A parameter of a foreign handler type expects a C function pointer, so the handler
            // is asked for one and that pointer is the argument's value.
            void* function;
            if (!ZtHandlerGetFunctionPtr(static_cast<ZtHandlerRef>(value), function)) {
                ok = false;
                break;
            }
            argument.pointer = function;
            addresses[i] = &argument.pointer;
        } else {
            // The parameter is not of a foreign type but the value is, so it is first turned into
            // its ordinary value where its type can do so. `held` owns that new value.
            if (foreign_value) {
                const ZtForeignTypeDescriptor* own =
                    ZtForeignTypeInfoGetDescriptor(ZtValueGetTypeInfo(value));
                if (own != nullptr && own->import_value != nullptr) {
                    if (!own->import_value(ZtForeignValueGetContentsPtr(static_cast<ZtForeignValueRef>(value)),
                                           false, argument.held)) {
                        ok = false;
                        break;
                    }
                    value = argument.held;
                }
            }
            if (in) {
                // Borrowed for the length of the call: the register, or `held` for an imported
                // value, keeps it alive. The null value is passed as a null pointer.
                argument.cell = value != kZtNull ? value : nullptr;
                addresses[i] = &argument.cell;
            } else {
                // The native function may release this reference and write another, so the cell
                // needs one of its own apart from the register's.
                argument.cell = value != kZtNull ? ZtValueRetain(value) : nullptr;
                // The cell's reference is the native function's to keep or replace.
                if (argument.held != nullptr) {
                    ZtValueRelease(argument.held);
                    argument.held = nullptr;
                }
                argument.pointer = &argument.cell;
                addresses[i] = &argument.pointer;
            }
        }
    }
    // Each failure leaves the loop by a break, which skips the increment, so `prepared` is still
    // the index of the argument that failed.
    if (!ok) {
        // The argument that failed has given up nothing yet; it and all before it are discarded.
        for (uint32_t i = 0; i <= prepared && i < count; ++i)
            Discard(arguments[i]);
        return false;
    }

    ffi_call(static_cast<ffi_cif*>(definition->layout), reinterpret_cast<void (*)()>(definition->function),
             returned, addresses);

    ZtValueRef result = nullptr;
    // Native code reports failure only through the pending error, whatever it returned: the
    // builtin throw, for one, returns false after raising.
    ok = !ZtErrorIsPending();
    if (ok) {
        if (declared_return == kZtNullTypeInfo) {
            result = ZtValueRetain(kZtNull);
        } else if (return_descriptor != nullptr) {
            // The same choice as in ReadBack: an ordinary value for a bridged type, a foreign
            // value for the rest. Either one takes over the returned contents.
            if (return_descriptor->bridge_type != kZtNullTypeInfo && return_descriptor->import_value != nullptr) {
                ok = return_descriptor->import_value(returned, true, result);
            } else {
                ZtForeignValueRef value;
                ZtTypeInfoRef made = return_type.named_type != nullptr ? return_type.named_type : return_type.type;
                ok = ZtForeignValueCreateAndRelease(made, returned, value);
                if (ok) result = value;
            }
        } else {
            ZtValueRef handle;
            std::memcpy(&handle, returned, sizeof(handle));
            // The returned reference already belongs to this call, so it is not retained again;
            // only the null value standing in for a null handle is.
            result = handle != nullptr ? handle : ZtValueRetain(kZtNull);
        }
    } else if (return_descriptor == nullptr && declared_return != kZtNullTypeInfo) {
        // Native code may have returned a reference even though it raised an error, and nobody
        // else would release it.
        ZtValueRef handle;
        std::memcpy(&handle, returned, sizeof(handle));
        ZtValueRelease(handle);
    }

    // Null marks a parameter with nothing to write back, which holds for every "in" parameter.
    ZtValueRef values[kMaxParameters] = {};
    for (uint32_t i = 0; i < count; ++i) {
        PreparedArgument& argument = arguments[i];
        // After the first failure the remaining arguments are no longer read back but still
        // discarded, so each gives up what its preparation took.
        if (ok && argument.mode != kZtHandlerTypeFieldModeIn) ok = ReadBack(argument, values[i]);
        Discard(argument);
    }

    // The values must fit the caller's registers.
    for (uint32_t i = 0; ok && i < count; ++i) {
        // All values are checked before any is stored, so a mismatch in the last one can't leave
        // the earlier registers changed.
        if (values[i] == nullptr) continue;
        ZtTypeInfoRef declared = ZtScriptFrameGetDeclaredType(caller, operands[1 + i]);
        // A register without a declared type accepts any value.
        if (declared != nullptr && !ZtTypeInfoConforms(ZtValueGetTypeInfo(values[i]), declared)) {
            if (!ZtErrorIsPending())
                ZtErrorCreateAndThrow(g_zt_script_errors.variable_value_type, "module",
                                      V(ZtScriptFrameGetModule(caller)->record.name), "handler",
                                      V(ZtScriptFrameGetHandlerName(caller)), "variable",
                                      V(ZtScriptHandlerGetRegisterName(ZtScriptFrameGetModule(caller),
                                                                       caller->handler, operands[1 + i])),
                                      "type", V(ZtScriptTypeGetName(declared)), "value", values[i], nullptr);
            ok = false;
        }
    }
    if (ok && operands[0] != kZtScriptDiscardResult) {
        ZtTypeInfoRef declared = ZtScriptFrameGetDeclaredType(caller, operands[0]);
        if (declared != nullptr && !ZtTypeInfoConforms(ZtValueGetTypeInfo(result), declared)) {
            if (!ZtErrorIsPending())
                ZtErrorCreateAndThrow(g_zt_script_errors.return_value_type, "module",
                                      V(ZtScriptFrameGetModule(caller)->record.name), "handler",
                                      V(ZtScriptFrameGetHandlerName(caller)), "type",
                                      V(ZtScriptTypeGetName(declared)), "value", result, nullptr);
            ok = false;
        }
    }
    if (!ok) {
        // Nothing has reached the registers yet, so the new references are still owned here.
        for (uint32_t i = 0; i < count; ++i)
            ZtValueRelease(values[i]);
        ZtValueRelease(result);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (values[i] == nullptr) continue;
        // The register's reference moves from `values` without a retain. Old values are released
        // only now because native code was reading "in" arguments directly out of them.
        ZtValueRef& slot = caller->slots[operands[1 + i]];
        ZtValueRelease(slot);
        slot = values[i];
    }
    // Stored after the arguments, so if the result shares a register with an out or inout
    // argument, the result is what remains.
    if (operands[0] != kZtScriptDiscardResult) {
        ZtValueRef& slot = caller->slots[operands[0]];
        ZtValueRelease(slot);
        slot = result;
    } else {
        ZtValueRelease(result);
    }
    return true;
}
