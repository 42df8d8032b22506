// Failing allocation N for tests; see alloc_failure.h.

#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"

uint64_t ZtTestFailEachAllocation(const std::function<bool()>& operation, uint64_t limit)
{
    uint64_t failed_runs = 0;
    for (uint64_t n = 1; n <= limit; ++n) {
        ZtMemoryDebugFailAt(n);
        bool succeeded = operation();
        uint64_t allocations = ZtMemoryDebugAllocationCount();
        ZtMemoryDebugFailAt(0);
        if (succeeded) {
            ZtErrorRef error = nullptr;
            if (ZtErrorCatch(error)) {
                ZtValueRelease(error);
                ADD_FAILURE() << "allocation " << n << " failed and the operation succeeded with an error pending";
                return failed_runs;
            }
            // The nth allocation was made and failed, and the operation coped (a cache that could not
            // grow, say): the allocations after it still need their turn.
            if (allocations >= n) continue;
            // A run that succeeds at once failed nothing: either the operation allocates nothing, or
            // allocation failure is not built in, and either way nothing was tested.
            if (n == 1)
                ADD_FAILURE() << "the operation succeeded with its first allocation set to fail: no "
                                 "allocation was failed (allocates nothing, or built without ZT_DEBUG_ALLOC)";
            return failed_runs;
        }
        failed_runs++;

        ZtErrorRef error = nullptr;
        if (!ZtErrorCatch(error)) {
            ADD_FAILURE() << "allocation " << n << " failed the operation without a pending error";
            return failed_runs;
        }
        bool out_of_memory = ZtValueGetTypeInfo(error) == kZtOutOfMemoryErrorTypeInfo;
        ZtValueRelease(error);
        if (!out_of_memory) {
            ADD_FAILURE() << "allocation " << n
                          << " failed the operation with an error other than out of memory";
            return failed_runs;
        }
        if (allocations < n) {
            ADD_FAILURE() << "the operation failed after " << allocations << " allocations with allocation "
                          << n << " set to fail";
            return failed_runs;
        }
    }
    ADD_FAILURE() << "the operation still failed with allocation " << limit << " set to fail";
    return failed_runs;
}

bool ZtTestAllocationFailureIsAvailable()
{
    ZtMemoryDebugFailAt(1);
    void* block = nullptr;
    bool allocated = ZtMemoryAllocate(1, block);
    ZtMemoryDebugFailAt(0);
    if (allocated) {
        ZtMemoryDeallocate(block);
        return false;
    }
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return true;
}
