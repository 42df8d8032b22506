// Loading shared libraries, finding their symbols and unloading them through module handles.

#include "platform/win32/include/zt_win32_module.h"

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_handle.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_sync.h"

namespace {

// Loads, queries and frees a shared library through the Win32 calls, and checks the error code a
// refused symbol lookup leaves behind.
TEST(ModuleTest, LoadsABareNameResolvesAndCallsASymbol)
{
    HMODULE module = LoadLibraryW(u"libm.so.6");
    ASSERT_NE(module, nullptr);
    auto cosine =
        reinterpret_cast<double (*)(double)>(reinterpret_cast<void*>(GetProcAddress(module, "cos")));
    ASSERT_NE(cosine, nullptr);
    // The cosine of zero is exactly 1, so the comparison needs no tolerance.
    EXPECT_EQ(cosine(0.0), 1.0);

    EXPECT_EQ(GetProcAddress(module, "no_such_symbol_here"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // A module is not a kernel object: CloseHandle leaves it alone.
    EXPECT_FALSE(CloseHandle(module));
    // Resolving again shows that the refused CloseHandle did not unload the library.
    EXPECT_NE(GetProcAddress(module, "cos"), nullptr);

    EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleTest, FailuresSetTheirCodes)
{
    struct Case
    {
        const char16_t* path;
        DWORD flags;
        DWORD error;
    };
    // The last row names a library that loads with flags 0 in the test above, so its refusal comes
    // from the flags alone.
    const Case cases[] = {
        {u"libno_such_library_zt.so", 0, ERROR_MOD_NOT_FOUND},
        {u"/no/such/folder/libm.so.6", 0, ERROR_MOD_NOT_FOUND},
        {u"", 0, ERROR_MOD_NOT_FOUND},
        {u"libm.so.6", 0x2, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Cleared for each row, since the first three expect the same code and one left by an
        // earlier row would pass unnoticed.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryExW(c.path, nullptr, c.flags), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ModuleTest, StaleAndForeignHandlesAreRefused)
{
    HMODULE module = LoadLibraryExW(u"libm.so.6", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module, nullptr);
    // From here on `module` keeps its old value as a stale handle for the loop below.
    ASSERT_TRUE(FreeLibrary(module));

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    int local = 0;
    // A freed module, null, a live handle of another kind, and an address no load returned.
    HMODULE refused[] = {module, nullptr, event, &local};
    for (HMODULE handle : refused) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(handle, "cos"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(FreeLibrary(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // The event still closes, so the refused FreeLibrary did not use up its handle.
    EXPECT_TRUE(CloseHandle(event));
}

} // namespace
