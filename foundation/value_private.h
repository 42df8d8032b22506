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
// flags holding only the code; records of codes 0-7 are small blocks (at most
// kZtMemorySmallBlockLimit bytes: a larger one fails as out of memory).
bool ZtValueCreate(ZtValueTypeCode code, size_t size, ZtValueRef& r_value);

// What the value core asks of a value type. Null entries fall back to the core's default for
// the code (see the value core); each type module registers its table in its start-up step.
struct ZtValueTypeOperations
{
    // Frees what the record owns; the core frees the record itself afterwards.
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

// Zero-filled blocks of at most kZtMemorySmallBlockLimit bytes for records made and freed often
// (the value records): taken from free lists of cells of their size instead of the C allocator.
// Every one counts as a foundation allocation and can be made to fail like any other. A small block
// is freed only by ZtMemoryDeleteSmall. In address-sanitizer builds they are plain blocks, so that
// the sanitizer still sees every use after free and every leak.
//
// Cells are whole 16-byte units (as the C allocator's blocks are) cut from slabs of one cell size; a
// freed cell goes onto the free list of its size and is handed out again before the slab's fresh
// cells. Slabs are aligned to their size, so a cell finds its slab's header, and with it its size,
// from its own address alone. Slabs live as long as the process: their cells are reused, never
// given back. Taking a cell from a free list and giving one back are inline here, for the value
// core's creation and destruction.
#if defined(__SANITIZE_ADDRESS__)
#define ZT_SMALL_BLOCKS_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_SMALL_BLOCKS_POOLED 0
#endif
#endif
#if !defined(ZT_SMALL_BLOCKS_POOLED)
#define ZT_SMALL_BLOCKS_POOLED 1
#endif

constexpr size_t kZtMemorySmallBlockLimit = 256;
constexpr size_t kZtMemoryCellGranularity = 16;
constexpr size_t kZtMemoryCellClassCount = kZtMemorySmallBlockLimit / kZtMemoryCellGranularity + 1;
constexpr size_t kZtMemorySlabSize = 64 * 1024;

struct ZtMemorySlabHeader
{
    size_t cell_size;
};

struct ZtMemoryFreeCell
{
    ZtMemoryFreeCell* next;
};

struct ZtMemoryCellClass
{
    ZtMemoryFreeCell* free;
    // The fresh cells of the newest slab: [fresh, fresh_end).
    char* fresh;
    char* fresh_end;
};

// The cell classes by cell size / 16.
extern ZtMemoryCellClass g_zt_memory_cells[kZtMemoryCellClassCount];

inline size_t ZtMemoryCellSizeFor(size_t size)
{
    return size <= kZtMemoryCellGranularity
               ? kZtMemoryCellGranularity
               : (size + kZtMemoryCellGranularity - 1) & ~(kZtMemoryCellGranularity - 1);
}

// Most records are one to four 16-byte units: those are cleared by plain stores, where a general
// clear costs more to start than it then does.
inline void ZtMemoryClearCell(void* cell, size_t cell_size)
{
    using Unit = unsigned char __attribute__((vector_size(16)));
    Unit* units = static_cast<Unit*>(cell);
    size_t count = cell_size / kZtMemoryCellGranularity;
    units[0] = Unit{};
    if (count > 1) units[1] = Unit{};
    if (count > 2) units[2] = Unit{};
    if (count > 3) units[3] = Unit{};
    if (count > 4) __builtin_memset(units + 4, 0, cell_size - 4 * kZtMemoryCellGranularity);
}

// Everything the inline path below does not do: counting (and failing) the allocation, new slabs.
bool ZtMemoryNewSmallCounted(size_t size, void*& r_block);

inline bool ZtMemoryNewSmall(size_t size, void*& r_block)
{
#if ZT_SMALL_BLOCKS_POOLED && !defined(ZT_DEBUG_ALLOC)
    if (size <= kZtMemorySmallBlockLimit) {
        size_t cell_size = ZtMemoryCellSizeFor(size);
        ZtMemoryCellClass& cells = g_zt_memory_cells[cell_size / kZtMemoryCellGranularity];
        if (ZtMemoryFreeCell* cell = cells.free) {
            cells.free = cell->next;
            ZtMemoryClearCell(cell, cell_size);
            r_block = cell;
            return true;
        }
        // Growing data structures take fresh cells of the newest slab one after another.
        if (cells.fresh != cells.fresh_end) {
            void* cell = cells.fresh;
            cells.fresh += cell_size;
            ZtMemoryClearCell(cell, cell_size);
            r_block = cell;
            return true;
        }
    }
#endif
    return ZtMemoryNewSmallCounted(size, r_block);
}

inline void ZtMemoryDeleteSmall(void* block)
{
    if (block == nullptr) return;
#if ZT_SMALL_BLOCKS_POOLED
    const ZtMemorySlabHeader* slab = reinterpret_cast<const ZtMemorySlabHeader*>(
        reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kZtMemorySlabSize - 1));
    ZtMemoryCellClass& cells = g_zt_memory_cells[slab->cell_size / kZtMemoryCellGranularity];
    ZtMemoryFreeCell* cell = static_cast<ZtMemoryFreeCell*>(block);
    cell->next = cells.free;
    cells.free = cell;
#else
    ZtMemoryDelete(block);
#endif
}

// Whether freed small blocks are handed out again (false in address-sanitizer builds).
bool ZtMemorySmallBlocksArePooled();

// While suspended (debug builds), foundation allocations are neither counted nor made to fail; the
// error module uses it to remake its spare out-of-memory error. Nests.
void ZtMemoryDebugSuspend(bool suspend);
