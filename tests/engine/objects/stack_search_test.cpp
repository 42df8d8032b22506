// The dispatcher's search for stacks by name: the paths tried in order, the files passed over, the
// file form of a stack name, and images fetched for URL names.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/variable.h"
#include "tests/support/script_test_doubles.h"

namespace fs = std::filesystem;

namespace {

// Records an environment variable when built and puts it back when destroyed. An unset variable is
// kept apart from an empty one: getenv gives null for the first, and restoring it as "" would
// leave it set. Only the pointer to the name is kept, so the name must outlive the object; the
// fixture passes string literals.
class SavedVariable
{
public:
    explicit SavedVariable(const char* name) : m_name(name)
    {
        const char* value = std::getenv(name);
        m_set = value != nullptr;
        // Copied into a string because a later setenv of the same variable may invalidate the
        // pointer that getenv returned.
        if (m_set) m_value = value;
    }
    ~SavedVariable()
    {
        if (m_set)
            setenv(m_name, m_value.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_set;
    std::string m_value;
};

// Gives each test its own folder tree with one folder for each place searched, and points the
// working directory, ZtPATH, PATH and HOME into it. All of these belong to the whole process, so
// tests of this fixture cannot run side by side in threads.
class StackSearchTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtSInitialize()); }
    static void TearDownTestSuite() { ZtSFinalize(); }
    void SetUp() override
    {
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        // A writable array and not a pointer to a literal, since mkdtemp replaces the X characters
        // in place.
        char folder[] = "/tmp/zt_stack_search_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_root = folder;
        for (const char* sub : {"cwd", "z1", "z2", "p1", "home", "home/stacks", "home/components"})
            fs::create_directories(m_root + "/" + sub);
        // Remembered before the move, because TearDown must leave the tree again before deleting
        // it.
        m_cwd = fs::current_path();
        fs::current_path(m_root + "/cwd");
        setenv("ZtPATH", (m_root + "/z1:" + m_root + "/z2").c_str(), 1);
        setenv("PATH", (m_root + "/p1").c_str(), 1);
        // HOME ends in a slash here while the expected paths hold "home/Lib" with a single one, so
        // the search has to join the two without doubling it.
        setenv("HOME", (m_root + "/home/").c_str(), 1);
    }
    void TearDown() override
    {
        // The dispatcher closes first, while the files, the working directory and the result
        // variable of the test are still there.
        m_dispatcher.Close();
        fs::current_path(m_cwd);
        fs::remove_all(m_root);
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    void WriteStack(const std::string& where, const char* stack_name)
    {
        // Writes a minimal script file that starts with a UTF-8 byte order mark. The name in the
        // script line is independent of the file's name, so "my_stack.zt" can hold the stack "My
        // Stack".
        std::ofstream(m_root + "/" + where, std::ios::binary)
            << "\xEF\xBB\xBF"
            << "script \"" << stack_name << "\"\non x\nend x\n";
    }
    // Loads the name; the path of the file it came from, or "" when none was found.
    std::string LoadedFrom(const char* name)
    {
        ZtStack* stack = nullptr;
        ZtStringRef text = ZtTestString(name);
        uint32_t status = m_dispatcher.LoadStackFile(text, stack);
        ZtValueRelease(text);
        if (status != 0 || stack == nullptr) return "";
        std::string path = ZtTestUtf8(stack->GetFileName());
        // The path is copied out first, then the stack goes, so that one lookup leaves no loaded
        // stack behind to influence the next.
        m_dispatcher.DestroyStack(stack);
        return path;
    }
    // Built with the fixture, before SetUp changes the variables, and destroyed after TearDown, so
    // the old values come back even when a test stops at a failed ASSERT.
    SavedVariable m_saved[3] = {SavedVariable("ZtPATH"), SavedVariable("PATH"), SavedVariable("HOME")};
    std::string m_root;
    fs::path m_cwd;
    ZtDispatcher m_dispatcher;
};

TEST_F(StackSearchTest, TriesThePathsInOrderAndPassesOverWhatIsNoRegularFile)
{
    for (const char* where :
         {"cwd/Lib", "z1/Lib", "z2/Lib", "p1/Lib", "home/Lib", "home/stacks/Lib", "home/components/Lib"})
        WriteStack(where, "Lib");
    // The name as given comes first, then its last part wherever it is looked for.
    EXPECT_EQ(LoadedFrom((m_root + "/z2/Lib").c_str()), m_root + "/z2/Lib");
    // The rows build on each other: what one removes stays removed, so the find moves one place
    // down the search order each time. In the third row cwd/Lib and z1/Lib are both FIFOs and
    // z2/Lib is found. Reordering the rows breaks the expectations. A FIFO is a telling obstacle,
    // as opening one for reading normally blocks until a writer comes.
    const struct
    {
        const char* removed; // taken away before the lookup
        bool fifo;           // and put back as a FIFO
        const char* found;
    } kCases[] = {
        {nullptr, false, "cwd/Lib"},
        {"cwd/Lib", true, "z1/Lib"},
        {"z1/Lib", true, "z2/Lib"},
        {"z2/Lib", false, "p1/Lib"},
        {"p1/Lib", false, "home/Lib"},
        {"home/Lib", false, "home/stacks/Lib"},
        {"home/stacks/Lib", false, "home/components/Lib"},
        {"home/components/Lib", false, nullptr},
    };
    for (const auto& c : kCases) {
        if (c.removed != nullptr) {
            std::string path = m_root + "/" + c.removed;
            fs::remove(path);
            if (c.fifo) {
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            }
        }
        // A marker that the last row looks for again: a search that finds nothing must leave the
        // result as it was.
        g_resultVariable->SetValue(ZtSTR("untouched"));
        std::string expected = c.found != nullptr ? m_root + "/" + c.found : "";
        // The tree has no dir/sub, so the name as given leads nowhere and just its last part,
        // "Lib", can match.
        EXPECT_EQ(LoadedFrom("dir/sub/Lib"), expected) << c.removed;
        if (c.found == nullptr) {
            EXPECT_EQ(ZtTestUtf8(static_cast<ZtStringRef>(g_resultVariable->GetValueRef())), "untouched");
        }
    }
    // A folder of the stack's name is passed over too.
    fs::create_directory(m_root + "/cwd/Folder");
    // The working directory is searched before PATH, so the folder is met first and the search has
    // to go on past it.
    WriteStack("p1/Folder", "Folder");
    EXPECT_EQ(LoadedFrom("Folder"), m_root + "/p1/Folder");
}

TEST_F(StackSearchTest, FindsAStackByItsFileForm)
{
    // The file form is lower case with an underscore for each space, slash and parenthesis: "A/B
    // (c)" becomes "a_b__c_", where the double underscore stands for the space and the opening
    // parenthesis. The two files also cover both endings, .zt and .dek.
    WriteStack("home/stacks/my_stack.zt", "My Stack");
    WriteStack("z2/a_b__c_.dek", "A/B (c)");
    ZtStack* stack = m_dispatcher.FindStack(ZtNAME("My Stack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(ZtTestUtf8(stack->GetFileName()), m_root + "/home/stacks/my_stack.zt");
    // The same pointer comes back although the case differs, so the name is matched without regard
    // to case and the file is not loaded a second time.
    EXPECT_EQ(m_dispatcher.FindStack(ZtNAME("my stack")), stack) << "a stack in memory comes first";
    ZtStack* other = m_dispatcher.FindStack(ZtNAME("A/B (c)"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ZtTestUtf8(other->GetFileName()), m_root + "/z2/a_b__c_.dek");
    EXPECT_EQ(m_dispatcher.FindStack(ZtNAME("Nowhere")), nullptr);
}

TEST_F(StackSearchTest, ImagesNamedWithAUrlAreFetchedOnceWhileCached)
{
    // The files hold plain text, as the test is about fetching and caching and needs no picture
    // that can be decoded.
    std::ofstream(m_root + "/a.txt") << "first";
    std::ofstream(m_root + "/b.txt") << "second";
    std::string a = "file:" + m_root + "/a.txt", b = "file:" + m_root + "/b.txt";
    ZtNameRef name_a = nullptr, name_b = nullptr;
    ZtStringRef text_a = ZtTestString(a.c_str()), text_b = ZtTestString(b.c_str());
    ASSERT_TRUE(ZtNameCreate(text_a, name_a));
    ASSERT_TRUE(ZtNameCreate(text_b, name_b));

    ZtObject* image = m_dispatcher.FindObjectByName(kZtChunkTypeImage, name_a);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->HasName(name_a));
    EXPECT_EQ(m_dispatcher.FindObjectByName(kZtChunkTypeImage, name_a), image);
    // Another lookup drops the cached image that nothing shows, so the first URL is fetched again.
    fs::remove(m_root + "/a.txt");
    // This lookup drops the first image, so the pointer in image must not be used from here on.
    // The file a.txt was removed beforehand: if the old image were still cached, the next lookup
    // would find it and not return null.
    ASSERT_NE(m_dispatcher.FindObjectByName(kZtChunkTypeImage, name_b), nullptr);
    EXPECT_EQ(m_dispatcher.FindObjectByName(kZtChunkTypeImage, name_a), nullptr);
    EXPECT_FALSE(ZtValueIsEmpty(g_resultVariable->GetValueRef())) << "the failed fetch says why";
    // An image that is open stays in the cache.
    ZtObject* open = m_dispatcher.FindObjectByName(kZtChunkTypeImage, name_b);
    ASSERT_NE(open, nullptr);
    // Being open is what protects the image from the lookup of name_a below, which would otherwise
    // drop it as in the step above.
    open->Open();
    std::ofstream(m_root + "/a.txt") << "again";
    ASSERT_NE(m_dispatcher.FindObjectByName(kZtChunkTypeImage, name_a), nullptr);
    EXPECT_EQ(m_dispatcher.FindObjectByName(kZtChunkTypeImage, name_b), open);
    // Balances the Open, so that the image is no longer open when TearDown closes the dispatcher.
    open->Close();
    // Names without a colon and other types are never fetched.
    EXPECT_EQ(m_dispatcher.FindObjectByName(kZtChunkTypeImage, ZtNAME("a.txt")), nullptr);
    // The file a.txt exists again by now, so the null comes from the button type and not from a
    // failed fetch.
    EXPECT_EQ(m_dispatcher.FindObjectByName(kZtChunkTypeButton, name_a), nullptr);

    ZtValueRelease(name_a);
    ZtValueRelease(name_b);
    ZtValueRelease(text_a);
    ZtValueRelease(text_b);
}

} // namespace
