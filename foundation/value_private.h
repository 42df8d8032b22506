// The value record header and the library-internal interface between the value core and the
// modules that own each value type: record creation, the per-type operation table, start-up steps.
#pragma once

#include "foundation/include/zt_value.h"

// The first two words of every value record; a ZtValueRef points at it.
struct ZtValueHeader
{
    uint32_t references;
    uint32_t flags;
};

constexpr uint32_t kZtValueTypeCodeShift = 28;
constexpr uint32_t kZtValueFlagInterned = 0x08000000;
// Bits 0-26 belong to the value's type.
constexpr uint32_t kZtValueFlagTypeBitsMask = 0x07FFFFFF;

inline ZtValueHeader* ZtValueHeaderOf(ZtValueRef value)
{
    return reinterpret_cast<ZtValueHeader*>(value);
}

// A new record of the type code with `size` zero-filled bytes in all (header included), count 1 and
// flags holding only the code; records of codes 0-7 come from that code's pool when it has one.
bool ZtValueCreate(ZtValueTypeCode code, size_t size, ZtValueRef& r_value);

// What the value core asks of a value type. Null entries fall back to the core's default for
// the code (see the value core); each type module registers its table in its start-up step.
struct ZtValueTypeOperations
{
    // Frees what the record owns; the core frees or pools the record itself afterwards.
    void (*destroy)(ZtValueRef value);
    ZtHashCode (*hash)(ZtValueRef value);
    // Called only for two distinct, non-unique records of this code.
    bool (*is_equal_to)(ZtValueRef value, ZtValueRef other);
    // Immutable copy; with `release` it consumes the caller's reference on success.
    bool (*copy)(ZtValueRef value, bool release, ZtValueRef& r_copy);
    bool (*copy_description)(ZtValueRef value, ZtStringRef& r_description);
    bool (*is_empty)(ZtValueRef value);
};

void ZtValueRegisterTypeOperations(ZtValueTypeCode code, const ZtValueTypeOperations* operations);

// Start-up and shutdown steps that ZtValueInitialize and ZtValueFinalize run in order. Each module
// defines its own pair.
bool ZtStringInitialize();
void ZtStringFinalize();
bool ZtNameInitialize();
void ZtNameFinalize();
bool ZtErrorInitialize();
void ZtErrorFinalize();
bool ZtTypeInfoInitialize();
void ZtTypeInfoFinalize();
bool ZtNumberInitialize();
void ZtNumberFinalize();
bool ZtArrayInitialize();
void ZtArrayFinalize();
