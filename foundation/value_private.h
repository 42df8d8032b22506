// The value record header and the library-internal interface between the value core and the
// modules that own each value type: record creation, the per-type operation table, the shared
// hash-table sizes, start-up steps, and a few read-outs of the core's state for tests.
#pragma once

#include "foundation/include/zt_value.h"

// Invariants only a bug can break are asserted (compiled out of release builds); a defensive branch
// that should never run but must be safe if it does is marked ZT_NEVER so coverage can tell it apart.
#ifndef ZtAssert
#if defined(NDEBUG)
#define ZtAssert(condition) ((void)0)
#else
#include <cassert>
#define ZtAssert(condition) assert(condition)
#endif
#endif
#ifndef ZT_NEVER
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)
#endif

// The units a growing buffer is given when it must hold `needed` units and now has room for
// `current`: up to `geometric_from` units it takes whole steps of `step` (the room needed, rounded
// up); beyond that it grows by at least half of what it holds, so that a run of appends stays linear
// in the final length however the allocator places the blocks.
inline uint64_t ZtGrowthUnits(uint64_t needed, uint64_t current, uint64_t step,
                              uint64_t geometric_from = 1024)
{
    uint64_t units = (needed + step - 1) / step * step;
    if (units > geometric_from && current != 0) {
        uint64_t geometric = (current + current / 2 + step - 1) / step * step;
        if (geometric > units) units = geometric;
    }
    return units;
}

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

// Custom, record, handler, error and foreign value records all keep their type info in the word after
// the header, where ZtValueGetTypeInfo reads it.
//
// A custom value: the header, its type info (a custom type or a named type bound to one; one
// reference owned), then the extra bytes its creator asked for.
struct ZtCustomValueRecord
{
    ZtValueHeader header;
    ZtTypeInfoRef type_info;
};

inline void* ZtCustomValueGetExtraBytesPtr(ZtCustomValueRef value)
{
    return reinterpret_cast<ZtCustomValueRecord*>(value) + 1;
}

// Clamps a range to a run of `length` units: the start becomes min(offset, length) and the end
// min(offset + length, length), the sum saturating at 2^32 - 1.
inline ZtRange ZtRangeClamp(ZtRange range, uint32_t length)
{
    uint32_t start = range.offset < length ? range.offset : length;
    uint32_t end = range.length > UINT32_MAX - start ? UINT32_MAX : start + range.length;
    if (end > length) end = length;
    return ZtRange{start, end - start};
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
    // Asked only for names, strings, data, arrays and lists; every other value is never empty.
    bool (*is_empty)(ZtValueRef value);
};

// Registers the operations of one type code (the table must outlive the library; null clears it).
void ZtValueRegisterTypeOperations(ZtValueTypeCode code, const ZtValueTypeOperations* operations);

// Open-addressing tables (the unique table, array tables) are sized by a capacity index 0-40: the
// capacity of each index, and the number of live entries a table of that index is sized for.
constexpr uint32_t kZtHashTableSizeCount = 41;
extern const uint32_t kZtHashTableCapacities[kZtHashTableSizeCount];
extern const uint32_t kZtHashTableLoadLimits[kZtHashTableSizeCount];
// The smallest index from 1 up whose load limit is at least `needed` (0 for 0 entries).
uint8_t ZtHashTableIndexForCount(uint64_t needed);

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
bool ZtListInitialize();
void ZtListFinalize();
bool ZtSetInitialize();
void ZtSetFinalize();
bool ZtDataInitialize();
void ZtDataFinalize();
bool ZtProperListInitialize();
void ZtProperListFinalize();
bool ZtStreamInitialize();
void ZtStreamFinalize();
// The value operations of records, foreign values and handler values; the built-in foreign types and
// the foreign conversion error types.
bool ZtRecordInitialize();
void ZtRecordFinalize();
bool ZtForeignInitialize();
void ZtForeignFinalize();
bool ZtHandlerInitialize();
void ZtHandlerFinalize();
// ICU's one-time initialisation and the shared "en_US" locale.
bool ZtLocaleInitialize();
void ZtLocaleFinalize();

// The unique table that interns values: made with room for one entry by the values step of start-up,
// freed by its shutdown. Destroying an interned value removes it.
bool ZtValueUniqueInitialize();
void ZtValueUniqueFinalize();
void ZtValueUniqueRemove(ZtValueRef value);

// Read-outs of the value core's state, for tests.
uint32_t ZtValueDebugUniqueTableCapacity();
uint32_t ZtValueDebugUniqueTableCount();
uint32_t ZtValueDebugPoolLength(ZtValueTypeCode code);

// While suspended (debug builds), foundation allocations are neither counted nor made to fail; the
// error module uses it to remake its spare out-of-memory error. Nests.
void ZtMemoryDebugSuspend(bool suspend);
