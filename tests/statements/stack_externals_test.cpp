// Stack externals: which lines of the externals text may name a library, and when they load; the
// stack's list is a recording double here, the real libraries' tests are the externals tests.

#include "engine/objects/stack/stack_externals.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/system/externals.h"
#include "engine/system/secure_mode.h"
#include "tests/support/script_test_doubles.h"

namespace fs = std::filesystem;

namespace {

// The libraries asked for, in order; none of them loads unless its path ends in "good.so".
std::vector<std::string> g_loads;

// The messages offered to loaded libraries, and the status they answer.
std::vector<std::string> g_offered;
uint32_t g_libraryAnswer = kZtExecStatusNotHandled;

} // namespace

// The recording message handler of this test program's libraries.
uint32_t ZtExternalList::Handle(ZtObject*, ZtHandlerType, ZtNameRef name, ZtParameter*)
{
    g_offered.push_back(ZtTestUtf8(ZtNameGetString(name)));
    return g_libraryAnswer;
}

// A list that holds what its recording loader loaded: never empty.
bool ZtExternalList::IsEmpty() const
{
    // The answer is fixed, so this double shows what loaded only through the answers of Load.
    return false;
}

// The recording loader of this test program.
bool ZtExternalList::Load(ZtStringRef path)
{
    std::string text = ZtTestUtf8(path);
    g_loads.push_back(text);
    // The size test comes first because text.size() - 7 would wrap round for a shorter path.
    // "/program/plib_good.so" ends in the seven characters and loads; "/stacks/plain.so" does not.
    return text.size() >= 7 && text.compare(text.size() - 7, 7, "good.so") == 0;
}

namespace {

class StackExternals : public testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp puts the real name in place of the X's.
        char folder[] = "/tmp/zt_externals_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        // The resolver answers paths with links resolved, and Resolve cuts m_root off the front by
        // length; the root must therefore be free of links itself, even where /tmp is one.
        m_root = fs::canonical(folder).string();
        // Parents come before their subfolders, as create_directory makes one level at a time.
        // "folder.so" is a folder with a library's name.
        for (const char* dir : {"stacks", "stacks/sub", "stacks/folder.so", "program", "outside"})
            fs::create_directory(m_root + "/" + dir);
        for (const char* file : {"stacks/main.vdl", "stacks/good.so", "stacks/sub/good.so", "program/engine",
                                 "program/plib_good.so", "outside/evil_good.so", "stacks/plain.so"})
            std::ofstream(m_root + "/" + file) << "x";
        // One link leads to a file outside, one stays inside and one makes a whole outside folder
        // look like a subfolder.
        fs::create_symlink(m_root + "/outside/evil_good.so", m_root + "/stacks/link_out_good.so");
        fs::create_symlink(m_root + "/stacks/good.so", m_root + "/stacks/link_in.so");
        fs::create_symlink(m_root + "/outside", m_root + "/stacks/away");
        m_program = g_programPath;
        // The string made here belongs to the fixture: TearDown releases it before putting the
        // saved path back.
        g_programPath = ZtTestString((m_root + "/program/engine").c_str());
        g_loads.clear();
    }
    void TearDown() override
    {
        ZtValueRelease(g_programPath);
        g_programPath = m_program;
        g_secureModeFlags = 0;
        fs::remove_all(m_root);
    }
    std::string Resolve(const std::string& line)
    {
        std::string path;
        if (!ZtStackResolveExternalPath(line, m_root + "/stacks/main.vdl", m_root + "/program/engine", path))
            return "refused";
        return path.substr(m_root.size());
    }
    static void Attached(void* context, ZtStack*, uint32_t code)
    {
        static_cast<std::vector<uint32_t>*>(context)->push_back(code);
    }
    // A null file leaves the file name as it is, which is how a test gets a stack without one. The
    // strings are released here once the stack has been given them.
    void Give(ZtStack& stack, const char* file, const char* externals)
    {
        if (file != nullptr) {
            ZtStringRef path = ZtTestString((m_root + file).c_str());
            stack.SetFileName(path);
            ZtValueRelease(path);
        }
        ZtStringRef text = ZtTestString(externals);
        stack.SetExternals(text);
        ZtValueRelease(text);
    }
    std::string m_root;
    ZtStringRef m_program = nullptr;
};

TEST_F(StackExternals, OnlyRegularFilesInTheStacksOrTheProgramsFolder)
{
    struct Case
    {
        // A std::string rather than a C string, as one case holds a zero byte: "good.so\0x" with
        // length 9 keeps all nine bytes, while a plain literal would stop after seven and name the
        // good library.
        std::string line;
        const char* outcome;
    };
    const Case cases[] = {
        {"good.so", "/stacks/good.so"},
        {"plib_good.so", "/program/plib_good.so"}, // a bare name is looked for beside the program too
        {"sub/good.so", "/stacks/sub/good.so"},
        {"link_in.so", "/stacks/good.so"},         // a link inside resolves inside
        {"link_out_good.so", "refused"},           // a link leading out of the folder
        {"away/evil_good.so", "refused"},          // a linked folder leading out
        {"../outside/evil_good.so", "refused"},
        {m_root + "/outside/evil_good.so", "refused"},
        {m_root + "/stacks/good.so", "/stacks/good.so"},
        {"folder.so", "refused"},                  // not a regular file
        {"missing.so", "refused"},
        {"", "refused"},
        {"libc.so.6", "refused"},                  // never the library search path
        {std::string("good.so\0x", 9), "refused"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.line), c.outcome) << c.line;

    std::string path;
    EXPECT_FALSE(ZtStackResolveExternalPath("good.so", "", "", path)) << "no folders, no libraries";
    EXPECT_TRUE(ZtStackResolveExternalPath("plib_good.so", "", m_root + "/program/engine", path));
}

TEST_F(StackExternals, LoadWithTheWindowOnlyForStacksFromFiles)
{
    struct Case
    {
        const char* name;
        const char* file;    // the main stack's file, or none
        bool substack;       // the externals belong to a substack of that main stack
        bool secure;         // secure mode forbids externals
        std::vector<std::string> loads;
        bool loaded;
    };
    // Of the five lines given below only these two reach the loader; the other three are refused
    // while the path is resolved.
    const std::vector<std::string> both = {"/stacks/good.so", "/program/plib_good.so"};
    const Case cases[] = {
        {"from a file", "/stacks/main.vdl", false, false, both, true},
        {"a substack", "/stacks/main.vdl", true, false, both, true},
        {"without a file", nullptr, false, false, {}, false},
        {"secure mode", "/stacks/main.vdl", false, true, {}, false},
    };
    for (const Case& c : cases) {
        g_loads.clear();
        if (c.secure) ZtSecureModeBar(kZtSecureModeExternal);
        std::vector<uint32_t> events;
        {
            ZtStack main;
            ZtStack* target = &main;
            if (c.substack) {
                target = new ZtStack;
                main.AppendSubstack(target);
            }
            // The main stack gets no externals of its own, so in the substack case every load
            // comes from the substack's text. When the target is the main stack, the next call
            // replaces the empty text.
            Give(main, c.file, "");
            // No file is given for the target: a substack has none here, and its lines are
            // resolved against the main stack's folder.
            Give(*target, nullptr, "good.so\n../outside/evil_good.so\nplib_good.so\nmissing.so\nlink_out_good.so");
            ASSERT_TRUE(target->AddAttachment(&Attached, &events));
            target->CreateWindow();
            std::vector<std::string> loads;
            for (const std::string& load : g_loads)
                loads.push_back(load.substr(m_root.size()));
            EXPECT_EQ(loads, c.loads) << c.name;
            EXPECT_EQ(target->HasLoadedExternals(), c.loaded) << c.name;
            target->DestroyWindowResources();
            EXPECT_FALSE(target->HasLoadedExternals()) << c.name;
            // Code 1 comes before code 2, each once, also in the cases where nothing loads.
            EXPECT_EQ(events, (std::vector<uint32_t>{1, 2})) << c.name << ": the attachments hear the window";
            target->DestroyWindow();
        }
        g_secureModeFlags = 0;
    }
}

TEST_F(StackExternals, NothingLoadedDropsTheList)
{
    ZtStack stack;
    // "plain.so" is a regular file in the stack's folder, so it passes the path rules and reaches
    // the loader, which turns it down for its ending.
    Give(stack, "/stacks/main.vdl", "plain.so");
    stack.CreateWindow();
    EXPECT_EQ(g_loads, (std::vector<std::string>{m_root + "/stacks/plain.so"}));
    EXPECT_FALSE(stack.HasLoadedExternals()) << "a library that does not load is skipped";
    stack.DestroyWindowResources();
    stack.DestroyWindow();
}

TEST_F(StackExternals, TheLibrariesHearWhatTheScriptLeavesOnTheMessagePath)
{
    ASSERT_TRUE(ZtEngineCreateNames());
    struct Case
    {
        const char* name;
        const char* script;
        bool pass;        // the message goes on along the path
        uint32_t library; // the libraries' answer
        bool offered;
        uint32_t status;
    };
    // The libraries come after the script: with no handler they are offered the message and their
    // answer is the status. A handler that passes lets them hear it only when there is a next
    // object, and "not handled" from them leaves the status at passed. A handler that does not
    // pass keeps the message from them.
    const Case cases[] = {
        {"not handled", "", false, kZtExecStatusNormal, true, kZtExecStatusNormal},
        {"left unhandled", "", true, kZtExecStatusNotHandled, true, kZtExecStatusNotHandled},
        {"passed along", "on hello\npass hello\nend hello", true, kZtExecStatusNotHandled, true,
         kZtExecStatusPassed},
        {"passed at the end", "on hello\npass hello\nend hello", false, kZtExecStatusNormal, false,
         kZtExecStatusPassed},
        {"handled", "on hello\nend hello", true, kZtExecStatusNormal, false, kZtExecStatusNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_offered.clear();
        g_libraryAnswer = c.library;
        // Declared before the stack it owns, and therefore destroyed after it.
        ZtStack owner; // a script runs only in an object that has an owner
        ZtStack stack;
        stack.SetOwner(&owner);
        Give(stack, "/stacks/main.vdl", "good.so");
        ZtStringRef script = ZtTestString(c.script);
        stack.SetScriptText(script);
        ZtValueRelease(script);
        // "startUp" reaches a closed stack without making its window.
        stack.Handle(kZtHandlerTypeMessage, g_nameStartUp, nullptr, nullptr);
        EXPECT_FALSE(stack.HasLoadedExternals());
        EXPECT_TRUE(g_offered.empty());
        // Any other message makes the window first, so that the libraries are there to hear it.
        uint32_t status =
            stack.Handle(kZtHandlerTypeMessage, ZtNAME("hello"), nullptr, c.pass ? &stack : nullptr);
        // True in the "handled" case too: loading goes with the window and does not wait for the
        // script's outcome.
        EXPECT_TRUE(stack.HasLoadedExternals());
        EXPECT_EQ(g_offered, c.offered ? std::vector<std::string>{"hello"} : std::vector<std::string>{});
        EXPECT_EQ(status, c.status);
        stack.DestroyWindowResources();
        stack.DestroyWindow();
    }
    // The answer is a global of the whole program, so it goes back to its first value for other
    // tests.
    g_libraryAnswer = kZtExecStatusNotHandled;
    ZtEngineReleaseNames();
}

} // namespace

namespace {

// Save requests: the current card hears "saveStackRequest" before the dispatcher writes.
class StackSaveRequests : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtSInitialize()); }
    static void TearDownTestSuite() { ZtSFinalize(); }
    void SetUp() override
    {
        char folder[] = "/tmp/zt_save_request_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
    }
    void TearDown() override
    {
        // The earlier dispatcher comes back before the fixture's own one is closed, so the global
        // does not point at a closed one.
        g_dispatcher = m_saved_dispatcher;
        m_dispatcher.Close();
        fs::remove_all(m_folder);
    }
    std::string m_folder;
    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
};

TEST_F(StackSaveRequests, AHandlerThatDoesNotPassStopsTheSave)
{
    struct Case
    {
        const char* card_script;
        bool from_substack;
        bool saved;
    };
    const Case cases[] = {
        {"", false, true},
        {"on saveStackRequest\nend saveStackRequest", false, false},
        {"on saveStackRequest\npass saveStackRequest\nend saveStackRequest", false, true},
        {"", true, true}, // a substack saves its main stack's file
    };
    for (const Case& c : cases) {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME("Main"));
        m_dispatcher.AddMainStack(stack);
        ZtStringRef script = ZtTestString("on one\nend one");
        stack->MakeScriptOnlyStack(script);
        ZtValueRelease(script);
        // The stack was filled from a script text, after which it must have a card to carry the
        // handler under test.
        ASSERT_NE(stack->GetCard(), nullptr);
        ZtExecContext context;
        ZtStringRef card_script = ZtTestString(c.card_script);
        stack->GetCard()->SetScript(context, card_script);
        ZtValueRelease(card_script);
        ZtStack* target = stack;
        if (c.from_substack) {
            target = new ZtStack;
            target->StoreName(ZtNAME("Sub"));
            stack->AppendSubstack(target);
        }
        std::string path = m_folder + "/main.txt";
        ZtStringRef file = ZtTestString(path.c_str());
        uint32_t answer = target->SaveToFile(file, -1);
        ZtValueRelease(file);
        // The answer is 0 even when the handler stops the save, so only the file's existence tells
        // the two outcomes apart.
        EXPECT_EQ(answer, 0u) << c.card_script;
        EXPECT_EQ(fs::exists(path), c.saved) << c.card_script;
        if (fs::exists(path)) {
            std::ifstream in(path, std::ios::binary);
            // The extra parentheses keep this from being read as a function declaration; the empty
            // braces stand for the end of the stream.
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(bytes.find("script \"Main\""), std::string::npos) << "the main stack is what is saved";
        }
        // Every case uses the same path, so a file left behind would make a stopped save look like
        // a written one. Removing does nothing when there is no file.
        fs::remove(path);
        m_dispatcher.DestroyStack(stack);
    }

    ZtStack orphan;
    g_dispatcher = nullptr;
    ZtStringRef file = ZtTestString((m_folder + "/orphan.txt").c_str());
    // The 2 sets this apart from a save stopped by a handler, which answers 0.
    EXPECT_EQ(orphan.SaveToFile(file, -1), 2u) << "without a dispatcher nothing is saved";
    ZtValueRelease(file);
    EXPECT_FALSE(fs::exists(m_folder + "/orphan.txt"));
    // Put back before the test ends, since orphan is destroyed only when the function returns and
    // the dispatcher is then in place again.
    g_dispatcher = &m_dispatcher;
}

} // namespace
