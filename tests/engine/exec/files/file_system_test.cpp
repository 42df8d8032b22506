// File-system operations: each change with its failure text, deleting an open file, the disk bar,
// special folders, the current folder, listings and the settings of files and processes.

#include <unistd.h>

#include "engine/exec/files.h"
#include "engine/exec/files/folder_listing.h"
#include "engine/system/secure_mode.h"
#include "tests/engine/exec/files/files_test_fixture.h"

namespace {

using FileSystemTest = ZtFilesTest;

// Turns a string an operation handed back into UTF-8 and gives up the reference, so the caller's
// variable must not be used afterwards. Null becomes "(null)", which keeps a value that was never
// set apart from an empty one.
std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

// The cases share one folder and run in order, so each relies on what the earlier ones left. The
// second create fails because the first made "new", and "other" blocks the alias before it is
// renamed away. Moving or removing a row can change what the next ones should expect.
TEST_F(FileSystemTest, ChangesReportTheirFailuresInTheResult)
{
    Put("file", "x");
    Put("other", "y");
    std::filesystem::create_directory(Path("full"));
    Put("full/inside", "z");
    std::filesystem::create_directory(Path("empty"));
    const struct
    {
        std::function<void(ZtExecContext&)> change;
        // An empty text stands for success. A success that follows a failure, such as the first
        // alias after the refused create, also shows that no earlier failure text lingers.
        const char* result;
        std::string gone, made; // a path the change removes / makes ("" for none)
    } kCases[] = {
        {[&](ZtExecContext& c) { ZtFilesExecCreateFolder(c, ZtSTR(Path("new").c_str())); }, "", "", "new"},
        {[&](ZtExecContext& c) { ZtFilesExecCreateFolder(c, ZtSTR(Path("new").c_str())); },
         "can't create that directory", "", ""},
        {[&](ZtExecContext& c) { ZtFilesExecCreateAlias(c, ZtSTR(Path("file").c_str()), ZtSTR(Path("link").c_str())); },
         "", "", "link"},
        {[&](ZtExecContext& c) { ZtFilesExecCreateAlias(c, ZtSTR(Path("file").c_str()), ZtSTR(Path("other").c_str())); },
         "can't create that alias", "", ""},
        {[&](ZtExecContext& c) { ZtFilesExecRename(c, ZtSTR(Path("other").c_str()), ZtSTR(Path("renamed").c_str())); },
         "", "other", "renamed"},
        {[&](ZtExecContext& c) { ZtFilesExecRename(c, ZtSTR(Path("none").c_str()), ZtSTR(Path("x").c_str())); },
         "can't rename file", "", ""},
        {[&](ZtExecContext& c) { ZtFilesExecDeleteFile(c, ZtSTR(Path("empty").c_str())); }, "", "empty", ""},
        {[&](ZtExecContext& c) { ZtFilesExecDeleteFile(c, ZtSTR(Path("full").c_str())); }, "can't delete that file",
         "", ""},
        {[&](ZtExecContext& c) { ZtFilesExecDeleteFile(c, ZtSTR(Path("none").c_str())); }, "can't delete that file",
         "", ""},
    };
    for (const auto& c : kCases) {
        ZtFilesOutcome outcome = Run(c.change);
        EXPECT_EQ(outcome.result, c.result);
        if (!c.gone.empty()) {
            EXPECT_FALSE(std::filesystem::exists(Path(c.gone))) << c.gone;
        }
        if (!c.made.empty()) {
            // symlink_status looks at the alias itself instead of following it, so the check is
            // about the link and not about the file it points to.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Path(c.made)))) << c.made;
        }
    }
    // The refused delete of the filled folder must not have removed part of its contents on the
    // way.
    EXPECT_TRUE(std::filesystem::exists(Path("full/inside")));
    ZtStringRef target = nullptr;
    Run([&](ZtExecContext& c) { ZtFilesEvalAliasReference(c, ZtSTR(Path("link").c_str()), target); });
    // The alias gives back the full path it was made with, not one relative to its own folder.
    EXPECT_EQ(Take(target), Path("file"));
}

TEST_F(FileSystemTest, DeletingAnOpenFileClosesItsEntryFirst)
{
    Put("open", "x");
    // Both operations run in one handler, so the file is still open when the delete starts. Name
    // and Path build the same path, which is what lets the delete find the open entry.
    ZtFilesOutcome outcome = Run([&](ZtExecContext& c) {
        ZtFilesExecOpenFile(c, Name("open"), kZtOpenModeRead, kZtFileEncodingText);
        ZtFilesExecDeleteFile(c, ZtSTR(Path("open").c_str()));
    });
    EXPECT_EQ(outcome.result, "");
    // This has to be checked here, because TearDown closes leftover entries and would hide one
    // that stayed.
    EXPECT_EQ(g_openFileCount, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("open")));
}

TEST_F(FileSystemTest, TheDiskBarRefusesEveryDiskRowAndLeavesTheRest)
{
    Put("keep", "x");
    // The flag stays set to the end of the test and TearDown resets it. "keep" is written by the
    // standard library, so the bar has no say in it.
    g_secureModeFlags = kZtSecureModeDisk;
    ZtStringRef text = nullptr;
    uint16_t mask = 0;
    // The operations share one output variable, which the loop below sets to null before each of
    // them.
    const std::function<void(ZtExecContext&)> kBarred[] = {
        [&](ZtExecContext& c) { ZtFilesExecCreateFolder(c, ZtSTR(Path("new").c_str())); },
        [&](ZtExecContext& c) { ZtFilesExecDeleteFile(c, ZtSTR(Path("keep").c_str())); },
        [&](ZtExecContext& c) { ZtFilesExecRename(c, ZtSTR(Path("keep").c_str()), ZtSTR(Path("moved").c_str())); },
        [&](ZtExecContext& c) { ZtFilesExecCreateAlias(c, ZtSTR(Path("keep").c_str()), ZtSTR(Path("l").c_str())); },
        [&](ZtExecContext& c) { ZtFilesEvalLongFilePath(c, ZtSTR(Path("keep").c_str()), text); },
        [&](ZtExecContext& c) { ZtFilesEvalSpecialFolderPath(c, ZtSTR("home"), text); },
        [&](ZtExecContext& c) { ZtFilesEvalFiles(c, text); },
        [&](ZtExecContext& c) { ZtFilesGetDetailedFolders(c, text); },
        [&](ZtExecContext& c) { ZtFilesEvalDrives(c, text); },
        [&](ZtExecContext& c) { ZtFilesGetCurrentFolder(c, text); },
        [&](ZtExecContext& c) { ZtFilesSetCurrentFolder(c, ZtSTR("/")); },
    };
    for (const auto& operation : kBarred) {
        // Without clearing, the 679 of the previous operation could stand in for an error that
        // this one failed to raise.
        ZtExecErrors.Clear();
        text = nullptr;
        ZtFilesOutcome outcome = Run(operation);
        // Run copies the status before it sets it back to normal to read "it", so the error is
        // still visible in the outcome.
        EXPECT_EQ(outcome.status, kZtExecStatusError);
        EXPECT_EQ(LastError(), 679u);
        ZtValueRelease(text);
    }
    // An error alone would not prove that nothing happened. The file must still be there after the
    // barred delete and rename, and the barred create must have made no folder.
    EXPECT_TRUE(std::filesystem::exists(Path("keep")));
    EXPECT_FALSE(std::filesystem::exists(Path("new")));

    ZtExecErrors.Clear();
    // Starting below zero means the later check passes only if the operation really stored a size.
    double space = -1;
    int32_t id = 0;
    ZtStringRef temporary = nullptr;
    // The disk bar is still on here. These four must work under it, and the status is read once,
    // after the last of them.
    ZtFilesOutcome outcome = Run([&](ZtExecContext& c) {
        ZtFilesEvalDiskSpace(c, space);
        ZtFilesEvalTempName(c, temporary);
        ZtFilesEvalProcessId(c, id);
        ZtFilesGetUMask(c, mask);
    });
    EXPECT_EQ(outcome.status, kZtExecStatusNormal);
    EXPECT_GE(space, 0);
    EXPECT_EQ(id, int32_t(getpid()));
    EXPECT_FALSE(Take(temporary).empty());
}

TEST_F(FileSystemTest, SpecialFoldersComeFromTheSystemOrTheMode)
{
    const struct
    {
        const char* name;
        std::string path;
        const char* result;
    } kCases[] = {
        {"home", getenv("HOME") != nullptr ? getenv("HOME") : "", ""},
        {"Resources", "", "folder not found"}, // the test mode has no resources folder
        {"no such folder", "", "folder not found"},
    };
    for (const auto& c : kCases) {
        ZtStringRef path = nullptr;
        ZtFilesOutcome outcome = Run([&](ZtExecContext& context) {
            ZtFilesEvalSpecialFolderPath(context, ZtSTR(c.name), path);
        });
        // A failed lookup must hand back an empty string and not leave the variable null, because
        // Take would turn null into "(null)" and the comparison with "" would fail.
        EXPECT_EQ(Take(path), c.path) << c.name;
        EXPECT_EQ(outcome.result, c.result) << c.name;
    }
}

TEST_F(FileSystemTest, TheCurrentFolderAndItsListings)
{
    // The files are made in reverse order, so a listing in order of creation would put b-file
    // first and fail the order check below.
    Put("b-file", "x");
    Put("a-file", "x");
    std::filesystem::create_directory(Path("sub"));
    ZtStringRef saved = nullptr, now = nullptr, files = nullptr, folders = nullptr;
    // The old folder has to be read before the change, since it is what the test goes back to at
    // the end. The listings take no path and depend on the folder set just before them.
    ZtFilesOutcome set = Run([&](ZtExecContext& c) {
        ZtFilesGetCurrentFolder(c, saved);
        ZtFilesSetCurrentFolder(c, ZtSTR(m_folder.c_str()));
        ZtFilesGetCurrentFolder(c, now);
        ZtFilesEvalFiles(c, files);
        ZtFilesEvalDirectories(c, folders);
    });
    EXPECT_EQ(set.result, "");
    // The folder may be reached through a symbolic link, as /tmp is on macOS, so the expected path
    // is resolved before it is compared.
    EXPECT_EQ(Take(now), std::filesystem::canonical(m_folder).string());
    std::string listed = Take(files);
    // A missing name gives npos, so the presence of a-file is checked before its position is
    // compared.
    EXPECT_NE(listed.find("a-file"), std::string::npos);
    EXPECT_LT(listed.find("a-file"), listed.find("b-file"));
    EXPECT_NE(Take(folders).find("sub"), std::string::npos);
    // A folder that doesn't exist is reported as text in the result.
    ZtFilesOutcome missing =
        Run([&](ZtExecContext& c) { ZtFilesSetCurrentFolder(c, ZtSTR(Path("none").c_str())); });
    EXPECT_EQ(missing.result, "can't open directory");
    // The old folder is restored before TearDown deletes the temporary one, so later tests don't
    // run in a folder that is gone. The string is needed for this call, which is why it is
    // released only afterwards and not passed to Take.
    Run([&](ZtExecContext& c) { ZtFilesSetCurrentFolder(c, saved); });
    ZtValueRelease(saved);
}

TEST_F(FileSystemTest, SettingsKeepWhatIsSet)
{
    ZtStringRef before = nullptr, after = nullptr, shell = nullptr;
    uint16_t mask = 0, saved_mask = 0;
    bool hide = true;
    // The fixture doesn't reset these settings, so the sequence puts them back itself: the mask
    // from the saved value, the file type and the console flag from fixed values.
    Run([&](ZtExecContext& c) {
        ZtFilesGetFileType(c, before);
        ZtFilesSetFileType(c, ZtSTR("ABCDWXYZ"));
        ZtFilesGetFileType(c, after);
        ZtFilesGetUMask(c, saved_mask);
        // The number is octal. A mask of 027 takes write access from the group and all access from
        // others, so a file asked for with 0666 gets 0640.
        ZtFilesSetUMask(c, 027);
        ZtFilesGetUMask(c, mask);
        ZtFilesSetUMask(c, saved_mask);
        ZtFilesGetShellCommand(c, shell);
        ZtFilesSetHideConsoleWindows(c, true);
        ZtFilesGetHideConsoleWindows(c, hide);
        ZtFilesSetHideConsoleWindows(c, false);
        ZtFilesSetFileType(c, ZtSTR("ttxtTEXT"));
    });
    // This is the value in force before the first set, so it holds only while earlier tests leave
    // the file type as they found it.
    EXPECT_EQ(Take(before), "ttxtTEXT");
    EXPECT_EQ(Take(after), "ABCDWXYZ");
    EXPECT_EQ(mask, 027);
    EXPECT_TRUE(hide);
    ZtValueRelease(shell);
}

} // namespace
