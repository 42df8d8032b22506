// Failing allocation N for tests; see alloc_failure.h.

#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"

uint64_t ZtTestFailEachAllocation(const std::function<bool()>& operation, uint64_t limit)
{
    for (uint64_t n = 1; n <= limit; ++n) {
        ZtMemoryDebugFailAt(n);
        bool succeeded = operation();
        uint64_t allocations = ZtMemoryDebugAllocationCount();
        ZtMemoryDebugFailAt(0);
        if (succeeded) {
            // A run that succeeds at once failed nothing: either the operation allocates nothing, or
            // allocation failure is not built in, and either way nothing was tested.
            if (n == 1)
                ADD_FAILURE() << "the operation succeeded with its first allocation set to fail: no "
                                 "allocation was failed (allocates nothing, or built without ZT_DEBUG_ALLOC)";
            return n - 1;
        }

        ZtErrorRef error = nullptr;
        if (!ZtErrorCatch(error)) {
            ADD_FAILURE() << "allocation " << n << " failed the operation without a pending error";
            return n;
        }
        bool out_of_memory = ZtValueGetTypeInfo(error) == kZtOutOfMemoryErrorTypeInfo;
        ZtValueRelease(error);
        if (!out_of_memory) {
            ADD_FAILURE() << "allocation " << n
                          << " failed the operation with an error other than out of memory";
            return n;
        }
        if (allocations < n) {
            ADD_FAILURE() << "the operation failed after " << allocations << " allocations with allocation "
                          << n << " set to fail";
            return n;
        }
    }
    ADD_FAILURE() << "the operation still failed with allocation " << limit << " set to fail";
    return limit;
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
