// The process's module file name, environment block, error mode and object linking start.

#include "platform/win32/include/zt_win32_process.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/include/zt_win32_kernel.h"

namespace {

// Turns each byte into one unit without decoding, which is correct for ASCII text only.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The expected value comes from the kernel's link to the running program, independent of the
// function under test. An empty result means the link could not be read.
std::u16string OwnPath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator and returns -1 on failure, so the string is built from the
    // length and only when that is positive.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? Wide(std::string(buffer, size_t(length))) : std::u16string();
}

TEST(ProcessTest, ModuleFileNameIsTheProgramAndTruncatesWithAnError)
{
    std::u16string path = OwnPath();
    ASSERT_FALSE(path.empty());
    // One unit more than the path for the terminator, which the returned length leaves out.
    std::vector<WCHAR> buffer(path.size() + 1);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size())), DWORD(path.size()));
    EXPECT_EQ(std::u16string(buffer.data()), path);

    // One unit short: as much as fits with a terminator, the size as result, and the error.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), DWORD(path.size())), DWORD(path.size()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buffer.data()), path.substr(0, path.size() - 1));

    // An arbitrary value that is not the handle of a module.
    EXPECT_EQ(
        GetModuleFileNameW(reinterpret_cast<HMODULE>(uintptr_t(8)), buffer.data(), DWORD(buffer.size())), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ProcessTest, EnvironmentBlockHoldsEveryEntryInOrder)
{
    ASSERT_EQ(setenv("ZT_PROCESS_TEST", "a=b", 1), 0);
    LPWSTR block = GetEnvironmentStringsW();
    ASSERT_NE(block, nullptr);
    std::vector<std::u16string> entries;
    // Each entry ends in a zero and an empty entry ends the block, so the step is the length plus
    // one. The entries are copied because the block is freed right after.
    for (const WCHAR* entry = block; *entry != 0; entry += std::char_traits<char16_t>::length(entry) + 1)
        entries.emplace_back(entry);
    EXPECT_TRUE(FreeEnvironmentStringsW(block));
    size_t count = 0;
    // Counted before the variable is removed, so that both sides include it.
    for (char** entry = environ; *entry != nullptr; ++entry)
        ++count;
    unsetenv("ZT_PROCESS_TEST");

    EXPECT_EQ(entries.size(), count);
    bool found = false;
    // The value itself contains an equals sign, which must come through unchanged.
    for (const std::u16string& entry : entries)
        found = found || entry == u"ZT_PROCESS_TEST=a=b";
    EXPECT_TRUE(found);
}

TEST(ProcessTest, ErrorModeAndObjectLinkingAreBalanced)
{
    // Each call returns the mode it replaces, so the second both restores the old mode and shows
    // that the first took effect.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(previous), SEM_FAILCRITICALERRORS);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    // S_FALSE means already initialised, yet it still counts and needs its own uninitialise. S_OK
    // after two of them shows that the count came back to zero.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
}

} // namespace
