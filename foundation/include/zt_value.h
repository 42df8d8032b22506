// Foundation values: the handle types, the common value header's type codes, retain and release,
// equality, hashing, copies, descriptions, interning, custom values, null and the booleans, the
// memory functions every foundation function allocates with, and the library's start-up and shutdown.
//
// Every fallible function returns false and leaves one error pending (see zt_error.h); results come
// through out-parameters named r_..., left untouched on failure. `Create` and `Copy` hand the caller
// a reference to release; `Get` and `Fetch` lend one; `AndRelease` consumes its argument on success.
#pragma once

#include <cstddef>
#include <cstdint>

#define ZT_EXPORT extern "C" __attribute__((visibility("default")))

// Opaque value records. Handles of a more specific type convert implicitly to ZtValueRef; the tags
// carry no data of their own and are never defined by the library as real records.
struct ZtOpaqueValue {};
struct ZtOpaqueBoolean : ZtOpaqueValue {};
struct ZtOpaqueNumber : ZtOpaqueValue {};
struct ZtOpaqueName : ZtOpaqueValue {};
struct ZtOpaqueString : ZtOpaqueValue {};
struct ZtOpaqueData : ZtOpaqueValue {};
struct ZtOpaqueArray : ZtOpaqueValue {};
struct ZtOpaqueList : ZtOpaqueValue {};
struct ZtOpaqueSet : ZtOpaqueValue {};
struct ZtOpaqueProperList : ZtOpaqueValue {};
struct ZtOpaqueCustomValue : ZtOpaqueValue {};
struct ZtOpaqueRecord : ZtOpaqueValue {};
struct ZtOpaqueHandler : ZtOpaqueValue {};
struct ZtOpaqueTypeInfo : ZtOpaqueValue {};
struct ZtOpaqueError : ZtOpaqueValue {};
struct ZtOpaqueForeignValue : ZtOpaqueValue {};
struct ZtOpaqueStream : ZtOpaqueCustomValue {};

typedef ZtOpaqueValue* ZtValueRef;
typedef ZtOpaqueBoolean* ZtBooleanRef;
typedef ZtOpaqueNumber* ZtNumberRef;
typedef ZtOpaqueName* ZtNameRef;
typedef ZtOpaqueString* ZtStringRef;
typedef ZtOpaqueData* ZtDataRef;
typedef ZtOpaqueArray* ZtArrayRef;
typedef ZtOpaqueList* ZtListRef;
typedef ZtOpaqueSet* ZtSetRef;
typedef ZtOpaqueProperList* ZtProperListRef;
typedef ZtOpaqueCustomValue* ZtCustomValueRef;
typedef ZtOpaqueRecord* ZtRecordRef;
typedef ZtOpaqueHandler* ZtHandlerRef;
typedef ZtOpaqueTypeInfo* ZtTypeInfoRef;
typedef ZtOpaqueError* ZtErrorRef;
typedef ZtOpaqueForeignValue* ZtForeignValueRef;
typedef ZtOpaqueStream* ZtStreamRef;

// One UTF-16 code unit, one native (Windows-1252) character, one Unicode code point.
typedef char16_t ZtChar;
typedef unsigned char ZtNativeChar;
typedef uint32_t ZtCodepoint;
typedef uint32_t ZtHashCode;

// A run of code units {offset, length}; functions clamp it to their text (see zt_string.h).
struct ZtRange
{
    uint32_t offset;
    uint32_t length;
};

inline ZtRange ZtRangeMake(uint32_t offset, uint32_t length)
{
    return ZtRange{offset, length};
}

enum ZtValueTypeCode : uint32_t
{
    kZtValueTypeCodeNull = 0,
    kZtValueTypeCodeBoolean = 1,
    kZtValueTypeCodeNumber = 2,
    kZtValueTypeCodeName = 3,
    kZtValueTypeCodeString = 4,
    kZtValueTypeCodeData = 5,
    kZtValueTypeCodeArray = 6,
    kZtValueTypeCodeList = 7,
    kZtValueTypeCodeSet = 8,
    kZtValueTypeCodeProperList = 9,
    kZtValueTypeCodeCustom = 10,
    kZtValueTypeCodeRecord = 11,
    kZtValueTypeCodeHandler = 12,
    kZtValueTypeCodeTypeInfo = 13,
    kZtValueTypeCodeError = 14,
    kZtValueTypeCodeForeignValue = 15,
};

// The callbacks of a custom value type, copied into its custom type info (zt_typeinfo.h). Any
// function may be null; the value core then uses the documented default.
enum : uintptr_t
{
    kZtCustomValueFlagIsUnique = 1 << 0,
};
struct ZtCustomValueCallbacks
{
    uintptr_t flags;
    void (*destroy)(ZtValueRef value);
    bool (*copy)(ZtValueRef value, bool release, ZtValueRef& r_copy);
    bool (*equal)(ZtValueRef value, ZtValueRef other);
    ZtHashCode (*hash)(ZtValueRef value);
    bool (*describe)(ZtValueRef value, ZtStringRef& r_description);
    bool (*is_mutable)(ZtValueRef value);
    bool (*mutable_copy)(ZtValueRef value, bool release, ZtValueRef& r_copy);
};

// The constants below each hold one reference for the library's lifetime; callers that hand one
// out as a result retain it first.
ZT_EXPORT ZtValueRef kZtNull;
ZT_EXPORT ZtBooleanRef kZtTrue;
ZT_EXPORT ZtBooleanRef kZtFalse;

ZT_EXPORT ZtValueTypeCode ZtValueGetTypeCode(ZtValueRef value);
// The type info of the value's type, borrowed.
ZT_EXPORT ZtTypeInfoRef ZtValueGetTypeInfo(ZtValueRef value);
ZT_EXPORT uint32_t ZtValueGetRetainCount(ZtValueRef value);
ZT_EXPORT ZtValueRef ZtValueRetain(ZtValueRef value);
// Drops one reference and destroys the value at the last; null is ignored.
ZT_EXPORT void ZtValueRelease(ZtValueRef value);
ZT_EXPORT ZtHashCode ZtValueHash(ZtValueRef value);
ZT_EXPORT bool ZtValueIsEqualTo(ZtValueRef value, ZtValueRef other);
ZT_EXPORT bool ZtValueIsUnique(ZtValueRef value);
// An immutable copy; the caller releases `r_copy`.
ZT_EXPORT bool ZtValueCopy(ZtValueRef value, ZtValueRef& r_copy);
ZT_EXPORT bool ZtValueCopyAndRelease(ZtValueRef value, ZtValueRef& r_copy);
// Custom values only; false with no pending error for every other value.
ZT_EXPORT bool ZtValueMutableCopy(ZtValueRef value, ZtValueRef& r_copy);
ZT_EXPORT bool ZtValueMutableCopyAndRelease(ZtValueRef value, ZtValueRef& r_copy);
ZT_EXPORT bool ZtValueIsMutable(ZtValueRef value);
// A new string describing the value; the caller releases it.
ZT_EXPORT bool ZtValueCopyDescription(ZtValueRef value, ZtStringRef& r_description);
// The unique representative of the value, retained for the caller.
ZT_EXPORT bool ZtValueInter(ZtValueRef value, ZtValueRef& r_unique);
ZT_EXPORT bool ZtValueInterAndRelease(ZtValueRef value, ZtValueRef& r_unique);
// A new custom value of the type with `extra_bytes` zero-filled bytes after its type info.
ZT_EXPORT bool ZtValueCreateCustom(ZtTypeInfoRef type_info, size_t extra_bytes, ZtCustomValueRef& r_value);
ZT_EXPORT bool ZtBooleanCreateWithBool(bool value, ZtBooleanRef& r_boolean);
ZT_EXPORT bool ZtValueIsEmpty(ZtValueRef value);
ZT_EXPORT bool ZtValueIsArray(ZtValueRef value);
ZT_EXPORT void* ZtStreamGetExtraBytesPtr(ZtStreamRef stream);

// Starts and stops the whole foundation library.
ZT_EXPORT bool ZtValueInitialize(void);
ZT_EXPORT void ZtValueFinalize(void);

// Memory blocks (not values). A size of 0 allocates 4 bytes; failure leaves the out-of-memory error
// pending and returns false, with the out-parameter (and a block being resized) untouched.
ZT_EXPORT bool ZtMemoryAllocate(size_t size, void*& r_block);
ZT_EXPORT bool ZtMemoryAllocateCopy(const void* source, size_t size, void*& r_block);
ZT_EXPORT bool ZtMemoryReallocate(void* block, size_t new_size, void*& r_block);
ZT_EXPORT void ZtMemoryDeallocate(void* block);
ZT_EXPORT bool ZtMemoryNew(size_t size, void*& r_block);
ZT_EXPORT void ZtMemoryDelete(void* block);
ZT_EXPORT bool ZtMemoryNewArray(uint32_t count, size_t element_size, void*& r_block);
ZT_EXPORT bool ZtMemoryNewArrayWithCount(uint32_t count, size_t element_size, void*& r_block, uint32_t& r_count);
// Resizes to new_count elements, zero-filling any added ones, and stores the new count.
ZT_EXPORT bool ZtMemoryResizeArray(uint32_t new_count, size_t element_size, void*& x_block, uint32_t& x_count);
ZT_EXPORT void ZtMemoryDeleteArray(void* block);

// Debug builds (ZT_DEBUG_ALLOC): after ZtMemoryDebugFailAt(n), the nth foundation allocation from
// then on fails as if memory had run out (n = 0 turns this off); ZtMemoryDebugAllocationCount counts
// allocations made since the last call of ZtMemoryDebugFailAt. Release builds ignore both.
ZT_EXPORT void ZtMemoryDebugFailAt(uint64_t n);
ZT_EXPORT uint64_t ZtMemoryDebugAllocationCount(void);

// Typed forms for C++ callers that keep a typed pointer.
template <typename T>
inline bool ZtMemoryAllocateTyped(size_t size, T*& r_block)
{
    void* block;
    if (!ZtMemoryAllocate(size, block))
        return false;
    r_block = static_cast<T*>(block);
    return true;
}

template <typename T>
inline bool ZtMemoryReallocateTyped(T* block, size_t new_size, T*& r_block)
{
    void* resized;
    if (!ZtMemoryReallocate(block, new_size, resized))
        return false;
    r_block = static_cast<T*>(resized);
    return true;
}

template <typename T>
inline bool ZtMemoryNew(size_t size, T*& r_block)
{
    void* block;
    if (!ZtMemoryNew(size, block))
        return false;
    r_block = static_cast<T*>(block);
    return true;
}

// A zero-filled T.
template <typename T>
inline bool ZtMemoryNew(T*& r_block)
{
    return ZtMemoryNew(sizeof(T), r_block);
}

template <typename T>
inline bool ZtMemoryNewArray(uint32_t count, T*& r_block)
{
    void* block;
    if (!ZtMemoryNewArray(count, sizeof(T), block))
        return false;
    r_block = static_cast<T*>(block);
    return true;
}

template <typename T>
inline bool ZtMemoryNewArrayWithCount(uint32_t count, T*& r_block, uint32_t& r_count)
{
    void* block;
    if (!ZtMemoryNewArrayWithCount(count, sizeof(T), block, r_count))
        return false;
    r_block = static_cast<T*>(block);
    return true;
}

template <typename T>
inline bool ZtMemoryResizeArray(uint32_t new_count, T*& x_block, uint32_t& x_count)
{
    void* block = x_block;
    if (!ZtMemoryResizeArray(new_count, sizeof(T), block, x_count))
        return false;
    x_block = static_cast<T*>(block);
    return true;
}

// Retain with the handle's own type: `ZtStringRef s2 = ZtRetain(s)`.
template <typename T>
inline T* ZtRetain(T* value)
{
    return static_cast<T*>(ZtValueRetain(value));
}
