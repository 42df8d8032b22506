// Foreign types and foreign values: native data (integers, floats, pointers, structures of them) held
// inline in foundation values, described by a descriptor of its size, its libffi layout and the
// operations that initialise, copy, compare, hash and convert it; and the built-in foreign types.
//
// Accessors marked "through a name" also accept a named type bound to a foreign type.
#pragma once

#include "zt_value.h"

// The layout codes of a foreign type's native contents, each standing for one libffi type.
enum ZtForeignLayoutCode : uint32_t
{
    kZtForeignLayoutVoid = 0,
    kZtForeignLayoutBool = 1,
    kZtForeignLayoutUInt8 = 2,
    kZtForeignLayoutSInt8 = 3,
    kZtForeignLayoutUInt16 = 4,
    kZtForeignLayoutSInt16 = 5,
    kZtForeignLayoutUInt32 = 6,
    kZtForeignLayoutSInt32 = 7,
    kZtForeignLayoutUInt64 = 8,
    kZtForeignLayoutSInt64 = 9,
    kZtForeignLayoutFloat = 10,
    kZtForeignLayoutDouble = 11,
    kZtForeignLayoutPointer = 12,
};

// What a foreign type is made of, copied into its type info. `contents` always points at `size` bytes
// of native contents. Operations return false with an error pending when they fail; those marked
// optional may be null.
struct ZtForeignTypeDescriptor
{
    uint32_t size;
    // The foreign type this one derives from, or kZtNullTypeInfo.
    ZtTypeInfoRef base_type;
    // The script-side type the contents convert to and from, or kZtNullTypeInfo for none.
    ZtTypeInfoRef bridge_type;
    // `layout_count` layout codes; one code is that libffi type, several a structure of them.
    const uint32_t* layout;
    uint32_t layout_count;
    // Optional: sets fresh contents.
    bool (*initialize)(void* contents);
    // Ends the contents' life.
    void (*finalize)(void* contents);
    // Optional: whether the contents hold a value (for pointers: not null).
    bool (*defined)(void* contents);
    // Moves the contents of `source` to `target`, giving up the source.
    bool (*move)(void* source, void* target);
    bool (*copy)(const void* source, void* target);
    bool (*equal)(const void* contents, const void* other, bool& r_equal);
    bool (*hash)(const void* contents, ZtHashCode& r_hash);
    // Optional: a new bridge-type value of the contents (the caller releases it).
    bool (*import_value)(const void* contents, bool release, ZtValueRef& r_value);
    // Optional: stores a bridge-type value as contents, releasing `value` when `release` is set.
    bool (*export_value)(ZtValueRef value, bool release, void* r_contents);
    // Optional: a new string describing the contents.
    bool (*describe)(const void* contents, ZtStringRef& r_description);
};

// A new foreign type of `descriptor` (every foreign type is distinct). A layout code above
// kZtForeignLayoutPointer is the generic error. The caller releases `r_type`.
ZT_EXPORT bool ZtForeignTypeInfoCreate(const ZtForeignTypeDescriptor* descriptor, ZtTypeInfoRef& r_type);
// The same bound to a new named type of `name`; the generic error when that name is already bound.
// The caller releases the named type `r_type`.
ZT_EXPORT bool ZtNamedForeignTypeInfoCreate(ZtNameRef name, const ZtForeignTypeDescriptor* descriptor,
                                            ZtTypeInfoRef& r_type);
// The descriptor kept inside a foreign type (through a name), or null for any other type.
ZT_EXPORT const ZtForeignTypeDescriptor* ZtForeignTypeInfoGetDescriptor(ZtTypeInfoRef type);
// The libffi layout type (an ffi_type*) of a foreign type (through a name), or null.
ZT_EXPORT void* ZtForeignTypeInfoGetLayoutType(ZtTypeInfoRef type);

// A new foreign value of `type` (a foreign type or a named type bound to one, kept as given) whose
// contents are copied from `contents`. The caller releases `r_value`.
ZT_EXPORT bool ZtForeignValueCreate(ZtTypeInfoRef type, const void* contents, ZtForeignValueRef& r_value);
// The same, moving the contents out of `contents` (given up on success).
ZT_EXPORT bool ZtForeignValueCreateAndRelease(ZtTypeInfoRef type, void* contents, ZtForeignValueRef& r_value);
// A new foreign value of `type` whose contents are exported from the bridge value `value` (not
// released). The caller releases `r_value`.
ZT_EXPORT bool ZtForeignValueExport(ZtTypeInfoRef type, ZtValueRef value, ZtForeignValueRef& r_value);
// The value's native contents, borrowed for the value's lifetime.
ZT_EXPORT void* ZtForeignValueGetContentsPtr(ZtForeignValueRef value);

// The built-in foreign types, named types made at start-up and borrowed for the library's lifetime.
// Sizes are those of this host: bool 1, int, uint and float 4, double 8, and pointer, size and ssize
// the width of a pointer.
ZT_EXPORT ZtTypeInfoRef kZtBoolTypeInfo;    // "__builtin__.bool", bridged to booleans
ZT_EXPORT ZtTypeInfoRef kZtIntTypeInfo;     // "__builtin__.int", bridged to numbers
ZT_EXPORT ZtTypeInfoRef kZtUIntTypeInfo;    // "__builtin__.uint"
ZT_EXPORT ZtTypeInfoRef kZtFloatTypeInfo;   // "__builtin__.float"
ZT_EXPORT ZtTypeInfoRef kZtDoubleTypeInfo;  // "__builtin__.double"
ZT_EXPORT ZtTypeInfoRef kZtPointerTypeInfo; // "__builtin__.pointer", no bridge; null when undefined
ZT_EXPORT ZtTypeInfoRef kZtSizeTypeInfo;    // "__builtin__.size"
ZT_EXPORT ZtTypeInfoRef kZtSSizeTypeInfo;   // "__builtin__.ssize"
ZT_EXPORT ZtTypeInfoRef ZtForeignBoolTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtForeignIntTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtForeignUIntTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtForeignFloatTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtForeignDoubleTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtForeignPointerTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtForeignSizeTypeInfo(void);
ZT_EXPORT ZtTypeInfoRef ZtForeignSSizeTypeInfo(void);

// The errors of failed conversions between foreign contents and bridge values ("type" and "reason"
// in their info), of domain "runtime"; borrowed for the library's lifetime.
ZT_EXPORT ZtTypeInfoRef kZtForeignTypeImportErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtForeignTypeExportErrorTypeInfo;
