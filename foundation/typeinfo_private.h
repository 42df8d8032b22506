// The type-info record and the library-internal operations on it: the fields of each kind, the
// record value check used by record creation, and the hooks the foreign-type module fills in.
#pragma once

#include <ffi.h>

#include "foundation/include/zt_typeinfo.h"
#include "foundation/value_private.h"

// Bit 8 of a handler type's flags marks the type of a foreign (native) handler.
constexpr uint32_t kZtTypeInfoFlagForeignHandler = 0x100;
constexpr uint32_t kZtTypeInfoKindMask = 0xFF;

struct ZtCustomTypeInfoFields
{
    ZtCustomValueCallbacks callbacks;
    ZtTypeInfoRef base_type;
};

struct ZtRecordTypeInfoFields
{
    ZtRecordTypeFieldInfo* fields;
    uint32_t field_count;
    // The null type info when there is no base; never a named type.
    ZtTypeInfoRef base_type;
};

// A prepared call interface of a handler type for one calling convention.
struct ZtHandlerCallInterface
{
    ZtHandlerCallInterface* next;
    int32_t abi;
    ffi_cif cif;
};

struct ZtHandlerTypeInfoFields
{
    ZtHandlerTypeFieldInfo* parameters;
    uint32_t parameter_count;
    ZtTypeInfoRef return_type;
    // Built on first use: the return layout, then one layout per parameter.
    ffi_type** layout_types;
    ZtHandlerCallInterface* call_interfaces;
};

struct ZtErrorTypeInfoFields
{
    ZtNameRef domain;
    ZtStringRef message;
};

// The foreign-type module owns `details` (its copy of the type's descriptor) and fills the rest when
// it makes a foreign type info; the type-info core reads the two links and the layout.
struct ZtForeignTypeInfoFields
{
    ZtTypeInfoRef base_type;
    ZtTypeInfoRef bridge_type;
    ffi_type* layout_type;
    void* details;
};

struct ZtOptionalTypeInfoFields
{
    ZtTypeInfoRef base_type;
};

struct ZtAliasTypeInfoFields
{
    ZtNameRef name;
    ZtTypeInfoRef target;
};

struct ZtNamedTypeInfoFields
{
    ZtNameRef name;
    ZtTypeInfoRef bound_type;
};

struct ZtTypeInfoRecord
{
    ZtValueHeader header;
    union
    {
        ZtCustomTypeInfoFields custom;
        ZtRecordTypeInfoFields record;
        ZtHandlerTypeInfoFields handler;
        ZtErrorTypeInfoFields error;
        ZtForeignTypeInfoFields foreign;
        ZtOptionalTypeInfoFields optional;
        ZtAliasTypeInfoFields alias;
        ZtNamedTypeInfoFields named;
    };
};

inline ZtTypeInfoRecord* ZtTypeInfoRecordOf(ZtTypeInfoRef type)
{
    return reinterpret_cast<ZtTypeInfoRecord*>(type);
}

inline ZtTypeInfoKind ZtTypeInfoGetKindOf(ZtTypeInfoRef type)
{
    return static_cast<ZtTypeInfoKind>(ZtValueHeaderOf(type)->flags & kZtTypeInfoKindMask);
}

// Registers the value-core operations of type infos; safe to call more than once (the error types
// are made before the built-in type infos, and need them).
void ZtTypeInfoRegisterOperations();

// A new, not yet interned type-info record of `kind` with zeroed fields. The caller fills it and
// hands it to ZtValueInterAndRelease (releasing it on failure: destruction copes with empty fields).
bool ZtTypeInfoCreateRecord(ZtTypeInfoKind kind, uint32_t extra_flags, ZtTypeInfoRecord*& r_record);

// Frees what the foreign-type module keeps in a foreign type info's `details`; set by that module.
void ZtTypeInfoSetForeignDestroy(void (*destroy)(ZtTypeInfoRecord* record));

// Checks that `values`, from `x_offset` on, fit the fields of `record_type` (through a name), base
// fields first, and advances `x_offset` past them; on success it equals the total field count when
// it started at 0. A missing value or one that does not conform is the generic error.
bool ZtRecordTypeInfoCheckValues(ZtTypeInfoRef record_type, const ZtValueRef* values, uint32_t value_count,
                                 uint32_t& x_offset);
