// The memory functions: zero-filling, the size-0 rule, array resizing, overflowing sizes and the
// debug switch that fails allocation N.

#include <cstring>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// Takes the pending error and tells whether it is the out-of-memory error.
bool CatchOutOfMemory()
{
    ZtErrorRef error;
    if (!ZtErrorCatch(error)) return false;
    bool out_of_memory = ZtValueGetTypeInfo(error) == kZtOutOfMemoryErrorTypeInfo;
    ZtValueRelease(error);
    return out_of_memory;
}

TEST(Memory, SizeZeroGivesAWritableFourByteBlock)
{
    void* block = nullptr;
    ASSERT_TRUE(ZtMemoryNew(0, block));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "\0\0\0\0", 4), 0);
    std::memset(block, 0xFF, 4); // the sanitizer checks the four bytes are there
    ZtMemoryDelete(block);

    ASSERT_TRUE(ZtMemoryAllocate(0, block));
    std::memset(block, 0xFF, 4);
    ASSERT_TRUE(ZtMemoryReallocate(block, 0, block));
    std::memset(block, 0xFF, 4);
    ZtMemoryDeallocate(block);
}

TEST(Memory, NewArrayIsZeroFilledAndResizeZeroFillsAddedElements)
{
    uint32_t* elements = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtMemoryNewArrayWithCount(2, elements, count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(elements[0], 0u);
    EXPECT_EQ(elements[1], 0u);
    elements[0] = 7;
    elements[1] = 8;

    ASSERT_TRUE(ZtMemoryResizeArray(5, elements, count));
    EXPECT_EQ(count, 5u);
    const uint32_t expected[] = {7, 8, 0, 0, 0};
    EXPECT_EQ(std::memcmp(elements, expected, sizeof(expected)), 0);

    ASSERT_TRUE(ZtMemoryResizeArray(1, elements, count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(elements[0], 7u);
    ZtMemoryDeleteArray(elements);
}

TEST(Memory, CopyHoldsTheSourceBytes)
{
    const char source[] = "copied bytes";
    void* block = nullptr;
    ASSERT_TRUE(ZtMemoryAllocateCopy(source, sizeof(source), block));
    EXPECT_EQ(std::memcmp(block, source, sizeof(source)), 0);
    ZtMemoryDeallocate(block);
}

TEST(Memory, OverflowingArraySizesFailWithOutOfMemory)
{
    void* block = reinterpret_cast<void*>(uintptr_t(0x1));
    EXPECT_FALSE(ZtMemoryNewArray(UINT32_MAX, SIZE_MAX / 2, block));
    EXPECT_EQ(block, reinterpret_cast<void*>(uintptr_t(0x1)));
    EXPECT_TRUE(CatchOutOfMemory());

    void* elements = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(ZtMemoryNewArrayWithCount(1, 16, elements, count));
    EXPECT_FALSE(ZtMemoryResizeArray(UINT32_MAX, SIZE_MAX / 4, elements, count));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(CatchOutOfMemory());
    ZtMemoryDeleteArray(elements);
}

TEST(Memory, DebugFailAtFailsOnlyTheNthAllocation)
{
    ZtMemoryDebugFailAt(2);
    void* first = nullptr;
    void* second = reinterpret_cast<void*>(uintptr_t(0x1));
    void* third = nullptr;
    EXPECT_TRUE(ZtMemoryAllocate(8, first));
    EXPECT_FALSE(ZtMemoryNew(8, second));
    EXPECT_EQ(second, reinterpret_cast<void*>(uintptr_t(0x1)));
    EXPECT_TRUE(ZtMemoryNew(8, third));
    EXPECT_EQ(ZtMemoryDebugAllocationCount(), 3u);
    ZtMemoryDebugFailAt(0);
    EXPECT_TRUE(CatchOutOfMemory());
    ZtMemoryDeallocate(first);
    ZtMemoryDelete(third);
}

TEST(Memory, FailedReallocationKeepsTheBlock)
{
    char* block = nullptr;
    ASSERT_TRUE(ZtMemoryAllocateTyped(4, block));
    std::memcpy(block, "abc", 4);
    ZtMemoryDebugFailAt(1);
    char* resized = nullptr;
    EXPECT_FALSE(ZtMemoryReallocateTyped(block, 64, resized));
    ZtMemoryDebugFailAt(0);
    EXPECT_EQ(resized, nullptr);
    EXPECT_STREQ(block, "abc");
    EXPECT_TRUE(CatchOutOfMemory());
    ZtMemoryDeallocate(block);
}

// The fail-each helper itself: an operation that fails nothing proves nothing and is reported; one
// that fails cleanly at each allocation is counted.
TEST(Memory, FailEachAllocationReportsAnOperationThatFailedNothing)
{
    EXPECT_NONFATAL_FAILURE(ZtTestFailEachAllocation([] { return true; }), "no allocation was failed");
    uint64_t failed = ZtTestFailEachAllocation([] {
        void* first;
        if (!ZtMemoryAllocate(8, first)) return false;
        void* second;
        bool ok = ZtMemoryAllocate(8, second);
        if (ok) ZtMemoryDeallocate(second);
        ZtMemoryDeallocate(first);
        return ok;
    });
    EXPECT_EQ(failed, 2u);
}

} // namespace
