// Error codes of the calling thread and their texts.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// The last error is kept per thread. The code set here must not show in the second thread, which
// starts with 0, and that thread's own call must leave this one's code as it was.
TEST(Error, LastErrorBelongsToTheThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1 so that the 0 expected below can only come from the other thread's call.
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(Error, FormatsSystemTexts)
{
    // Inserts are ignored because no argument list is passed for placeholders in a text.
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    WCHAR buffer[256];
    DWORD length = FormatMessageW(flags, nullptr, ERROR_FILE_NOT_FOUND,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 256, nullptr);
    // Guards the substr below, which would throw if the text were shorter than its final line
    // break.
    ASSERT_GT(length, 2u);
    std::u16string text(buffer, length);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");

    LPWSTR allocated = nullptr;
    // With the allocating flag the function stores a pointer, so the buffer argument is really the
    // address of one, hence the cast. The caller must release the text with LocalFree.
    DWORD again = FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_NOT_FOUND, 0,
                                 reinterpret_cast<LPWSTR>(&allocated), 0, nullptr);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(std::u16string(allocated, again), text);
    LocalFree(allocated);

    // Too small a buffer, and a code without text.
    EXPECT_EQ(FormatMessageW(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 4, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(FormatMessageW(flags, nullptr, 0x1234567u, 0, buffer, 256, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

TEST(Error, HostNumbersWithoutACodeKeepTheirText)
{
    // A host error with no code of its own (here ECONNRESET, 104) still has a text.
    WCHAR buffer[256];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  ZT_ERROR_HOST_BASE | 104u, 0, buffer, 256, nullptr);
    EXPECT_GT(length, 2u);
}

} // namespace
