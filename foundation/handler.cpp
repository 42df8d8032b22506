// Handler values: creation, invocation, and the libffi closures that turn a handler value into a
// native function, converting native arguments into foundation values and the result back.

#include "foundation/include/zt_handler.h"

#include <ffi.h>

#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_foreign.h"
#include "foundation/include/zt_hash.h"
#include "foundation/include/zt_proper_list.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_typeinfo.h"
#include "foundation/value_private.h"

namespace {

struct HandlerRecord
{
    ZtValueHeader header;
    // The handler type; one reference owned.
    ZtTypeInfoRef type;
    const ZtHandlerCallbacks* callbacks;
    // The closure made on the first request for a native function, and its executable address.
    ffi_closure* closure;
    void* code;
};

// The context follows the record, rounded up so that it is aligned for any native scalar.
constexpr size_t kContextOffset = (sizeof(HandlerRecord) + 15) & ~size_t(15);

inline HandlerRecord* RecordOf(ZtValueRef value)
{
    return reinterpret_cast<HandlerRecord*>(value);
}

inline void* ContextOf(ZtValueRef value)
{
    return reinterpret_cast<char*>(value) + kContextOffset;
}

// True for a handler type, or a named type bound to one.
bool IsHandlerType(ZtTypeInfoRef type)
{
    if (type != nullptr && ZtTypeInfoIsNamed(type)) type = ZtNamedTypeInfoGetBoundTypeInfo(type);
    return type != nullptr && ZtTypeInfoIsHandler(type);
}

void Destroy(ZtValueRef value)
{
    HandlerRecord* record = RecordOf(value);
    if (record->callbacks != nullptr && record->callbacks->release != nullptr)
        record->callbacks->release(ContextOf(value));
    if (record->closure != nullptr) ffi_closure_free(record->closure);
    ZtValueRelease(record->type);
}

ZtHashCode Hash(ZtValueRef value)
{
    return ZtHashPointer(value);
}

bool IsEqualTo(ZtValueRef, ZtValueRef)
{
    // Two handler values are equal only when they are the same value.
    return false;
}

bool CopyDescription(ZtValueRef value, ZtStringRef& r_description)
{
    const ZtHandlerCallbacks* callbacks = RecordOf(value)->callbacks;
    if (callbacks->describe != nullptr) return callbacks->describe(ContextOf(value), r_description);
    return ZtStringCreateWithCString("<handler>", r_description);
}

const ZtValueTypeOperations kHandlerOperations = {
    Destroy, Hash, IsEqualTo, nullptr, CopyDescription, nullptr,
};

// Resolves `type`, reporting an unbound name on the way as the unbound-type error.
bool ResolveBound(ZtTypeInfoRef type, ZtResolvedTypeInfo& r_resolved)
{
    for (ZtTypeInfoRef step = type; step != nullptr;) {
        if (ZtTypeInfoIsAlias(step)) {
            step = ZtAliasTypeInfoGetTarget(step);
        } else if (ZtTypeInfoIsOptional(step)) {
            step = ZtOptionalTypeInfoGetBaseTypeInfo(step);
        } else {
            if (ZtTypeInfoIsNamed(step) && !ZtNamedTypeInfoIsBound(step))
                return ZtErrorThrowUnboundType(step);
            break;
        }
    }
    return ZtTypeInfoResolve(type, r_resolved);
}

// The foundation value that stands for one native argument.
bool ImportArgument(const ZtResolvedTypeInfo& type, void* argument, ZtValueRef& r_value)
{
    if (!ZtTypeInfoIsForeign(type.type)) {
        // The argument is a value handle; a native caller's null stands for the null value.
        ZtValueRef handle = *static_cast<ZtValueRef*>(argument);
        r_value = ZtValueRetain(handle != nullptr ? handle : kZtNull);
        return true;
    }
    const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(type.type);
    if (descriptor->defined != nullptr && !descriptor->defined(argument)) {
        r_value = ZtValueRetain(kZtNull);
        return true;
    }
    if (descriptor->bridge_type == kZtNullTypeInfo) {
        ZtForeignValueRef value;
        if (!ZtForeignValueCreate(type.named_type != nullptr ? type.named_type : type.type, argument, value))
            return false;
        r_value = value;
        return true;
    }
    if (descriptor->import_value == nullptr)
        return ZtErrorThrowUnimplemented(ZtSTR("foreign type has no import operation"));
    return descriptor->import_value(argument, false, r_value);
}

// Stores the handler's result as the native contents of a foreign result type. libffi wants integral
// results narrower than a register widened to a whole ffi_arg.
bool ExportResult(const ZtResolvedTypeInfo& type, ZtValueRef result, void* r_native)
{
    const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(type.type);
    if (descriptor->export_value == nullptr)
        return ZtErrorThrowUnimplemented(ZtSTR("foreign type has no export operation"));
    // Exported into a buffer first, so that a failure leaves the native result as it was.
    alignas(16) unsigned char inline_buffer[64];
    void* buffer = inline_buffer;
    if (descriptor->size > sizeof(inline_buffer) && !ZtMemoryAllocate(descriptor->size, buffer)) return false;
    bool ok = descriptor->export_value(result, false, buffer);
    if (ok) {
        const ffi_type* layout = static_cast<const ffi_type*>(ZtForeignTypeInfoGetLayoutType(type.type));
        ffi_arg widened;
        switch (layout != nullptr ? layout->type : FFI_TYPE_VOID) {
        case FFI_TYPE_UINT8:
            widened = *static_cast<uint8_t*>(buffer);
            std::memcpy(r_native, &widened, sizeof(widened));
            break;
        case FFI_TYPE_SINT8:
            widened = ffi_arg(ffi_sarg(*static_cast<int8_t*>(buffer)));
            std::memcpy(r_native, &widened, sizeof(widened));
            break;
        case FFI_TYPE_UINT16:
            widened = *static_cast<uint16_t*>(buffer);
            std::memcpy(r_native, &widened, sizeof(widened));
            break;
        case FFI_TYPE_SINT16:
            widened = ffi_arg(ffi_sarg(*static_cast<int16_t*>(buffer)));
            std::memcpy(r_native, &widened, sizeof(widened));
            break;
        case FFI_TYPE_UINT32:
            widened = *static_cast<uint32_t*>(buffer);
            std::memcpy(r_native, &widened, sizeof(widened));
            break;
        case FFI_TYPE_SINT32:
            widened = ffi_arg(ffi_sarg(*static_cast<int32_t*>(buffer)));
            std::memcpy(r_native, &widened, sizeof(widened));
            break;
        default:
            std::memcpy(r_native, buffer, descriptor->size);
            break;
        }
    }
    if (buffer != inline_buffer) ZtMemoryDeallocate(buffer);
    return ok;
}

// Runs when native code calls a handler's function. A failure leaves its error pending and the
// native result untouched.
void ClosureEntry(ffi_cif*, void* result, void** arguments, void* user_data)
{
    ZtHandlerRef handler = static_cast<ZtHandlerRef>(user_data);
    ZtTypeInfoRef type = RecordOf(handler)->type;
    uint32_t count = ZtHandlerTypeInfoGetParameterCount(type);
    if (count > kZtHandlerClosureParameterLimit) {
        ZtErrorThrowUnimplemented(ZtSTR("closures only supported for handlers with at most 16 parameters"));
        return;
    }
    ZtResolvedTypeInfo return_type;
    if (!ResolveBound(ZtHandlerTypeInfoGetReturnType(type), return_type)) return;

    ZtValueRef values[kZtHandlerClosureParameterLimit];
    uint32_t made = 0;
    bool ok = true;
    for (; ok && made < count; ++made) {
        if (ZtHandlerTypeInfoGetParameterMode(type, made) != kZtHandlerTypeFieldModeIn) {
            ok = ZtErrorThrowUnimplemented(ZtSTR("closures only support in arguments"));
            break;
        }
        ZtResolvedTypeInfo parameter;
        ok = ResolveBound(ZtHandlerTypeInfoGetParameterType(type, made), parameter) &&
             ImportArgument(parameter, arguments[made], values[made]);
        if (!ok) break;
    }

    if (ok) {
        ZtValueRef value = nullptr;
        if (ZtHandlerInvoke(handler, values, count, value)) {
            if (value == nullptr) value = ZtValueRetain(kZtNull);
            if (return_type.named_type != kZtNullTypeInfo) {
                if (!ZtTypeInfoIsForeign(return_type.type)) {
                    // The native caller takes over the reference.
                    std::memcpy(result, &value, sizeof(value));
                    value = nullptr;
                } else {
                    ExportResult(return_type, value, result);
                }
            }
            ZtValueRelease(value);
        }
    }
    for (uint32_t i = 0; i < made; ++i)
        ZtValueRelease(values[i]);
}

} // namespace

bool ZtHandlerInitialize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeHandler, &kHandlerOperations);
    return true;
}

void ZtHandlerFinalize()
{
    ZtValueRegisterTypeOperations(kZtValueTypeCodeHandler, nullptr);
}

bool ZtHandlerCreate(ZtTypeInfoRef type, const ZtHandlerCallbacks* callbacks, const void* context,
                     ZtHandlerRef& r_handler)
{
    if (!IsHandlerType(type) || callbacks == nullptr || callbacks->invoke == nullptr)
        return ZtErrorThrowGeneric(nullptr);
    size_t context_size = callbacks->context_size;
    if (context_size > SIZE_MAX - kContextOffset) return ZtErrorThrowOutOfMemory();
    ZtValueRef value;
    if (!ZtValueCreate(kZtValueTypeCodeHandler, kContextOffset + context_size, value)) return false;
    HandlerRecord* record = RecordOf(value);
    record->type = ZtRetain(type);
    record->callbacks = callbacks;
    if (context_size != 0 && context != nullptr) std::memcpy(ContextOf(value), context, context_size);
    r_handler = static_cast<ZtHandlerRef>(value);
    return true;
}

void* ZtHandlerGetContext(ZtHandlerRef handler)
{
    return ContextOf(handler);
}

const ZtHandlerCallbacks* ZtHandlerGetCallbacks(ZtHandlerRef handler)
{
    return RecordOf(handler)->callbacks;
}

bool ZtHandlerInvoke(ZtHandlerRef handler, ZtValueRef* arguments, uint32_t argument_count,
                     ZtValueRef& r_result)
{
    HandlerRecord* record = RecordOf(handler);
    return record->callbacks->invoke(ContextOf(handler), arguments, argument_count, r_result);
}

ZtErrorRef ZtHandlerTryToInvokeWithList(ZtHandlerRef handler, ZtProperListRef& x_arguments,
                                        ZtValueRef& r_result)
{
    uint32_t count = ZtProperListGetLength(x_arguments);
    ZtValueRef* values = nullptr;
    if (ZtMemoryNewArray(count, values)) {
        for (uint32_t i = 0; i < count; ++i)
            values[i] = ZtValueRetain(ZtProperListFetchElementAtIndex(x_arguments, i));
        ZtValueRef result = nullptr;
        if (ZtHandlerInvoke(handler, values, count, result)) {
            ZtProperListRef list;
            if (ZtProperListCreateWithValuesAndRelease(values, count, list)) {
                // The old list goes even when the new one is the same shared empty list: that call
                // added a reference of its own.
                ZtValueRelease(x_arguments);
                x_arguments = list;
                r_result = result != nullptr ? result : ZtValueRetain(kZtNull);
                return nullptr;
            }
            ZtValueRelease(result);
        }
        for (uint32_t i = 0; i < count; ++i)
            ZtValueRelease(values[i]);
        ZtMemoryDeleteArray(values);
    }
    ZtValueRelease(x_arguments);
    x_arguments = nullptr;
    r_result = nullptr;
    ZtErrorRef error = nullptr;
    ZtErrorCatch(error);
    return error;
}

bool ZtHandlerGetFunctionPtr(ZtHandlerRef handler, void*& r_function)
{
    HandlerRecord* record = RecordOf(handler);
    if (record->code != nullptr) {
        r_function = record->code;
        return true;
    }
    // Every calling convention name maps to the host's default convention.
    void* cif;
    if (!ZtHandlerTypeInfoGetLayoutType(record->type, FFI_DEFAULT_ABI, cif)) return false;
    void* code = nullptr;
    ffi_closure* closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &code));
    if (closure == nullptr) return ZtErrorThrowOutOfMemory();
    // The closure refers to the handler without holding it, so the handler's own life is unchanged.
    if (ffi_prep_closure_loc(closure, static_cast<ffi_cif*>(cif), ClosureEntry, handler, code) != FFI_OK) {
        ffi_closure_free(closure);
        return ZtErrorThrowGeneric(ZtSTR("unexpected libffi failure"));
    }
    record->closure = closure;
    record->code = code;
    r_function = code;
    return true;
}
