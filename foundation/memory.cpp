// The memory functions every foundation function allocates its own blocks with, the free lists of
// small blocks that value records come from, and the debug switch that makes the Nth foundation
// allocation fail so that callers can be tested at every failure point.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/include/zt_error.h"
#include "foundation/value_private.h"

namespace {

#if defined(ZT_DEBUG_ALLOC)
uint64_t s_fail_at = 0;
uint64_t s_allocation_count = 0;
uint32_t s_suspended = 0;
#endif

// Counts one allocation and answers whether it must fail as if memory had run out.
bool ShouldFail()
{
#if defined(ZT_DEBUG_ALLOC)
    if (s_suspended != 0) return false;
    s_allocation_count += 1;
    return s_fail_at != 0 && s_allocation_count == s_fail_at;
#else
    return false;
#endif
}

// A size of 0 is allocated as 4 bytes so that every block is a real, distinct block.
size_t AdjustedSize(size_t size)
{
    return size == 0 ? 4 : size;
}

bool ArrayByteSize(uint64_t count, size_t element_size, size_t& r_size)
{
    if (element_size != 0 && count > SIZE_MAX / element_size) return false;
    r_size = static_cast<size_t>(count) * element_size;
    return true;
}

#if ZT_SMALL_BLOCKS_POOLED
// The header's room at the start of every slab; cells follow it.
constexpr size_t kSlabHeaderSize = 64;

// A cell of `cell_size` bytes from the class's free list or the newest slab's fresh cells, not yet
// cleared; null when no slab can be had.
void* TakeCell(size_t cell_size)
{
    ZtMemoryCellClass& cells = g_zt_memory_cells[cell_size / kZtMemoryCellGranularity];
    if (ZtMemoryFreeCell* cell = cells.free) {
        cells.free = cell->next;
        return cell;
    }
    if (cells.fresh == cells.fresh_end) {
        void* slab = std::aligned_alloc(kZtMemorySlabSize, kZtMemorySlabSize);
        if (slab == nullptr) return nullptr;
        static_cast<ZtMemorySlabHeader*>(slab)->cell_size = cell_size;
        cells.fresh = static_cast<char*>(slab) + kSlabHeaderSize;
        cells.fresh_end = cells.fresh + (kZtMemorySlabSize - kSlabHeaderSize) / cell_size * cell_size;
    }
    void* cell = cells.fresh;
    cells.fresh += cell_size;
    return cell;
}
#endif

} // namespace

void ZtMemoryDebugFailAt(uint64_t n)
{
#if defined(ZT_DEBUG_ALLOC)
    s_fail_at = n;
    s_allocation_count = 0;
#else
    (void)n;
#endif
}

uint64_t ZtMemoryDebugAllocationCount(void)
{
#if defined(ZT_DEBUG_ALLOC)
    return s_allocation_count;
#else
    return 0;
#endif
}

void ZtMemoryDebugSuspend(bool suspend)
{
#if defined(ZT_DEBUG_ALLOC)
    if (suspend)
        s_suspended += 1;
    else if (s_suspended != 0)
        s_suspended -= 1;
#else
    (void)suspend;
#endif
}

bool ZtMemoryAllocate(size_t size, void*& r_block)
{
    void* block = ShouldFail() ? nullptr : std::malloc(AdjustedSize(size));
    if (block == nullptr) return ZtErrorThrowOutOfMemory();
    r_block = block;
    return true;
}

bool ZtMemoryAllocateCopy(const void* source, size_t size, void*& r_block)
{
    void* block;
    if (!ZtMemoryAllocate(size, block)) return false;
    if (size != 0) std::memcpy(block, source, size);
    r_block = block;
    return true;
}

bool ZtMemoryReallocate(void* block, size_t new_size, void*& r_block)
{
    void* resized = ShouldFail() ? nullptr : std::realloc(block, AdjustedSize(new_size));
    if (resized == nullptr) return ZtErrorThrowOutOfMemory();
    r_block = resized;
    return true;
}

void ZtMemoryDeallocate(void* block)
{
    std::free(block);
}

bool ZtMemoryNew(size_t size, void*& r_block)
{
    void* block = ShouldFail() ? nullptr : std::calloc(1, AdjustedSize(size));
    if (block == nullptr) return ZtErrorThrowOutOfMemory();
    r_block = block;
    return true;
}

void ZtMemoryDelete(void* block)
{
    std::free(block);
}

bool ZtMemoryNewArray(uint32_t count, size_t element_size, void*& r_block)
{
    size_t size;
    if (!ArrayByteSize(count, element_size, size)) return ZtErrorThrowOutOfMemory();
    return ZtMemoryNew(size, r_block);
}

bool ZtMemoryNewArrayWithCount(uint32_t count, size_t element_size, void*& r_block, uint32_t& r_count)
{
    if (!ZtMemoryNewArray(count, element_size, r_block)) return false;
    r_count = count;
    return true;
}

bool ZtMemoryResizeArray(uint32_t new_count, size_t element_size, void*& x_block, uint32_t& x_count)
{
    size_t new_size;
    if (!ArrayByteSize(new_count, element_size, new_size)) return ZtErrorThrowOutOfMemory();
    void* resized;
    if (!ZtMemoryReallocate(x_block, new_size, resized)) return false;
    // A block that was never allocated has no elements, whatever the count says.
    uint32_t old_count = x_block == nullptr ? 0 : x_count;
    if (new_count > old_count)
        std::memset(static_cast<char*>(resized) + static_cast<size_t>(old_count) * element_size, 0,
                    static_cast<size_t>(new_count - old_count) * element_size);
    x_block = resized;
    x_count = new_count;
    return true;
}

void ZtMemoryDeleteArray(void* block)
{
    std::free(block);
}

#if ZT_SMALL_BLOCKS_POOLED
ZtMemoryCellClass g_zt_memory_cells[kZtMemoryCellClassCount];
#endif

bool ZtMemoryNewSmallCounted(size_t size, void*& r_block)
{
    if (ZT_NEVER(size > kZtMemorySmallBlockLimit)) return ZtErrorThrowOutOfMemory();
#if ZT_SMALL_BLOCKS_POOLED
    size_t cell_size = ZtMemoryCellSizeFor(size);
    void* block = ShouldFail() ? nullptr : TakeCell(cell_size);
    if (block == nullptr) return ZtErrorThrowOutOfMemory();
    ZtMemoryClearCell(block, cell_size);
    r_block = block;
    return true;
#else
    // Under the address sanitizer every block is its own allocation, so that a use after free and a
    // leak show up as they would with any other block.
    return ZtMemoryNew(size, r_block);
#endif
}

bool ZtMemorySmallBlocksArePooled()
{
    return ZT_SMALL_BLOCKS_POOLED != 0;
}
