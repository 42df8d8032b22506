// Special folders from the XDG variables and $HOME.

#include "platform/win32/include/zt_win32_shell.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// A CSIDL number and the path expected for it under the environment the test sets up.
struct FolderCase
{
    int number;
    const char* folder;
};

TEST(Shell, SpecialFoldersFollowTheEnvironment)
{
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", "/home/tester", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    // A relative path is to be ignored, so the documents folder falls back to the one under $HOME.
    setenv("XDG_DOCUMENTS_DIR", "relative", 1);
    unsetenv("XDG_DESKTOP_DIR");
    unsetenv("XDG_CONFIG_HOME");
    // Covers both sources: /data comes from its variable and carries the fonts and applications
    // folders below it, while unset variables give defaults such as /home/tester/.config.
    const FolderCase cases[] = {
        {CSIDL_DESKTOP, "/home/tester/Desktop"},
        {CSIDL_PERSONAL, "/home/tester/Documents"},
        {CSIDL_PROFILE, "/home/tester"},
        {CSIDL_APPDATA, "/data"},
        {CSIDL_FONTS, "/data/fonts"},
        {CSIDL_STARTMENU, "/data/applications"},
        {CSIDL_STARTUP, "/home/tester/.config/autostart"},
    };
    for (const FolderCase& c : cases) {
        WCHAR path[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathW(nullptr, c.number, nullptr, 0, path), S_OK) << c.number;
        std::string folder = c.folder;
        EXPECT_EQ(std::u16string(path), std::u16string(folder.begin(), folder.end())) << c.number;
    }
    WCHAR path[MAX_PATH];
    // A number that stands for no known folder is an argument error, unlike a known folder that
    // can't be worked out.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 999, nullptr, 0, path), E_INVALIDARG);
    // The profile folder is $HOME itself, so without it there is nothing to answer with.
    unsetenv("HOME");
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, path), E_FAIL);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
}

} // namespace
