// Substacks set from a list of names, stack-file paths, paths relative to the stack's file and new
// stacks made from a template.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

std::string NameOf(const ZtObject* object)
{
    return ZtTestUtf8(ZtNameGetString(object->GetName()));
}

// Walks the ring of substacks once. The last one's Next() leads back to the first, so the walk
// stops when it meets the head again; without that check it would not end. A stack with no
// substacks has a null head and gives an empty vector.
std::vector<std::string> SubstackNames(const ZtStack* stack)
{
    std::vector<std::string> names;
    for (ZtStack* sub = stack->GetSubstacks(); sub != nullptr;) {
        names.push_back(NameOf(sub));
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == stack->GetSubstacks()) break;
    }
    return names;
}

// Gives each test its own dispatcher in g_dispatcher, with a Home stack that owns the main stacks
// made by AddMainStack. The log and ZtExecErrors are global, so they are emptied before and after
// each test.
class StackSubstacks : public testing::Test
{
protected:
    void SetUp() override
    {
        // The names come first, because ZtNAME is used for the result variable and for Home right
        // after; TearDown releases them last for the same reason.
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        ZtExecErrors.Clear();
        ZtTestClearLog();
        m_saved_dispatcher = g_dispatcher;
        // The global points at a member of the fixture from here on, so TearDown has to put the
        // saved pointer back before the member goes.
        g_dispatcher = &m_dispatcher;
        m_home = new ZtStack;
        m_home->StoreName(ZtNAME("Home"));
        m_home->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(m_home);
    }
    void TearDown() override
    {
        // Closed while the global dispatcher, the deletion pool and the names are all still in
        // place; the steps after it take these away one by one.
        m_dispatcher.Close();
        ZtDeletionPoolFinalize();
        ZtEngineFreeScriptRings();
        g_dispatcher = m_saved_dispatcher;
        g_defaultStack = nullptr;
        ZtExecErrors.Clear();
        ZtTestClearLog();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    // A main stack with one card; its script logs "mainStackChanged" as "<tag> former new".
    ZtStack* AddMainStack(const char* name, bool with_script = true)
    {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(name));
        stack->SetOwner(m_home);
        stack->AppendCard(new ZtCard);
        if (with_script) SetLoggingScript(stack, name);
        m_dispatcher.AddMainStack(stack);
        return stack;
    }
    // Unlike AddMainStack this sets no owner and does not register the stack with the dispatcher:
    // the stack joins its family through AppendSubstack alone.
    ZtStack* AddSubstack(ZtStack* main, const char* name, bool with_script = true)
    {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(name));
        stack->AppendCard(new ZtCard);
        if (with_script) SetLoggingScript(stack, name);
        main->AppendSubstack(stack);
        return stack;
    }
    // The handler logs the tag and its two parameters with spaces between them, so the tag A in a
    // family that stays under Main gives the line "A Main Main".
    static void SetLoggingScript(ZtStack* stack, const char* tag)
    {
        std::string script = std::string("on mainStackChanged a, b\nput \"") + tag +
                             "\" && a && b & cr after $log\nend mainStackChanged\n";
        ZtStringRef text = ZtTestString(script.c_str());
        stack->SetScriptText(text);
        ZtValueRelease(text);
    }
    // Runs the setter in a fresh context and passes its answer on. Details of a failure land in
    // the global ZtExecErrors, which this does not clear, so a test that compares the error text
    // must start with an empty list.
    bool Set(ZtStack* main, const char* text)
    {
        ZtExecContext context;
        ZtStringRef string = ZtTestString(text);
        bool ok = main->SetSubstacks(context, string);
        ZtValueRelease(string);
        return ok;
    }

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStack* m_home = nullptr;
};

TEST_F(StackSubstacks, TheLinesNameTheNewRing)
{
    // What the setter should leave behind for one text: its answer, the new ring in order, the
    // mainStackChanged lines in the order they were sent, and the error text, empty where it
    // succeeds.
    struct Case
    {
        const char* text;
        bool ok;
        std::vector<std::string> names;
        std::vector<std::string> log;
        std::string errors;
    };
    // The first row also shows that names match without regard to case ("c" finds C) and that the
    // empty line between A and B is skipped. In the second, A and C are left out and log nothing.
    // The last row shows that an empty text removes all the substacks and still succeeds.
    const Case kCases[] = {
        // Taken back in the new order, each told that this stack was its main stack already.
        {"c\nA\n\nB", true, {"C", "A", "B"}, {"C Main Main", "A Main Main", "B Main Main"}, ""},
        // A main stack named joins as a copy (the copy runs the copied script); the rest go.
        {"Other\nb", true, {"Other", "B"}, {"Other Other Main", "B Main Main"}, ""},
        // A substack of another family is copied and reports that family's main stack.
        {"Inner", true, {"Inner"}, {"Inner Other Main"}, ""},
        // Unknown names: every other line applies, one error names the last unknown line.
        {"A\nNope\nB\nGone", false, {"A", "B"}, {"A Main Main", "B Main Main"}, "559,0,0,Gone"},
        {"", true, {}, {}, ""},
    };
    // The setter changes the family it works on, so each case builds both families anew: Main with
    // A, B and C, and Other with Inner.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ZtStack* main = AddMainStack("Main");
        ZtStack* other = AddMainStack("Other");
        AddSubstack(other, "Inner");
        for (const char* name : {"A", "B", "C"})
            AddSubstack(main, name);
        // Done before the setter runs, so that the open and prepared open counts checked below
        // have something to follow: 1 while Main has substacks, 0 once the empty text has removed
        // them.
        main->HoldSubstackResources(false);
        // Cleared after the families are built, so that what is compared below comes from the
        // setter alone.
        ZtTestClearLog();
        ZtExecErrors.Clear();

        EXPECT_EQ(Set(main, c.text), c.ok);
        EXPECT_EQ(SubstackNames(main), c.names);
        EXPECT_EQ(ZtTestLoggedValues(), c.log);
        EXPECT_EQ(ZtTestErrorText(ZtExecErrors), c.errors);
        // Kept substacks and fresh copies alike must have Main as their owner. For the empty text
        // the head is null and the body does not run.
        for (ZtStack* sub = main->GetSubstacks(); sub != nullptr;) {
            EXPECT_EQ(sub->GetOwner(), main);
            sub = static_cast<ZtStack*>(sub->Next());
            if (sub == main->GetSubstacks()) break;
        }
        // The stacks that were copied stay where they were.
        EXPECT_TRUE(m_dispatcher.HoldsStack(other));
        EXPECT_EQ(SubstackNames(other), std::vector<std::string>{"Inner"});
        // The prepared open follows whether there are substacks.
        EXPECT_EQ(main->GetOpenCount(), c.names.empty() ? 0u : 1u);
        EXPECT_EQ(main->GetPreparedOpenCount(), c.names.empty() ? 0u : 1u);

        // The next case adds stacks called Main and Other again. Both families are destroyed and
        // the pool drained first, so that a name in its text cannot find a leftover.
        m_dispatcher.DestroyStack(main);
        m_dispatcher.DestroyStack(other);
        ZtDeletionPoolDrain();
    }
}

// The target decides here, not the text: "Main" names a stack that exists, yet the call fails with
// error 566 because the stack it is made on is itself a substack. Neither ring changes.
TEST_F(StackSubstacks, ASubstackCannotTakeSubstacks)
{
    ZtStack* main = AddMainStack("Main");
    ZtStack* sub = AddSubstack(main, "A");
    EXPECT_FALSE(Set(sub, "Main"));
    EXPECT_EQ(ZtTestErrorText(ZtExecErrors), "566,0,0");
    EXPECT_EQ(SubstackNames(main), std::vector<std::string>{"A"});
    EXPECT_EQ(SubstackNames(sub), std::vector<std::string>{});
}

// A dropped stack leaves the model at once, but its memory has to last until its running handler
// is done. The handle going invalid shows the first part, the handler finishing inside the pool
// level the second.
TEST_F(StackSubstacks, ASubstackLeftOutWhileItRunsAndIsOpenIsFreedLater)
{
    ZtStack* main = AddMainStack("Main");
    ZtStack* sub = AddSubstack(main, "A");
    AddSubstack(main, "B");
    ZtStringRef script = ZtTestString("on doIt\nput \"before\" & cr after $log\nend doIt\n"
                                      "on closeStack\nput \"closed\" & cr after $log\nend closeStack\n");
    // Takes the place of the logging script, so A itself logs no mainStackChanged in this test;
    // the one such line expected comes from B.
    sub->SetScriptText(script);
    ZtValueRelease(script);
    // Parsed by hand, because the probe has to be appended to the compiled handler before the
    // message is sent.
    ASSERT_TRUE(sub->ParseScript(false));
    // Open, so that dropping it must also close it. Its closeStack handler would log "closed",
    // which the expected log does not have.
    sub->Open();
    // Taken while the stack is alive. The handle outlives the stack, can be asked afterwards
    // whether its object still exists, and is released by the test at the end.
    ZtObjectHandle* handle = sub->GetHandle();
    ASSERT_NE(handle, nullptr);

    // The handler of the substack drops its own stack, then goes on using it.
    bool dropped = false;
    ZtHandler* handler = sub->FindHandler(kZtHandlerTypeMessage, ZtNAME("doIt"));
    ASSERT_NE(handler, nullptr);
    // Appended behind the script's own put, so "before" is logged first and the stack is dropped
    // after it. The references captured stay good, as the message is sent and returns within this
    // test.
    ZtTestAppendStatement(handler, new ZtTestProbeStatement([&](ZtExecContext& context) {
                              ZtStringRef text = ZtTestString("B");
                              dropped = main->SetSubstacks(context, text);
                              ZtValueRelease(text);
                          }));
    // This pool level stays open until the checks are done, so the handle and the log are read
    // before the level that covers the dropped stack is popped.
    ZtDeletionPoolPush(true);
    sub->Message(ZtNAME("doIt"), nullptr);
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(handle->IsValid()) << "deleted from the model at once";
    EXPECT_EQ(SubstackNames(main), std::vector<std::string>{"B"});
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"before", "B Main Main"}))
        << "closed with messages locked";
    ZtDeletionPoolPop(true);
    handle->Release();
}

// Runs the setter with allocations failing and checks two things: a run that succeeds gives the
// full new ring, and a run that fails leaves the family with at least the two substacks it had.
TEST_F(StackSubstacks, SetSubstacksFailsCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs allocation failure";
    AddMainStack("Other", false);
    // Each run takes a family made beforehand, so that only the setter allocates under failure.
    std::vector<ZtStack*> families;
    // 400 families are a supply meant to outlast the runs; the check of `next` after the loop
    // fails if they were used up. They have no scripts, so no mainStackChanged handler of theirs
    // runs under failure.
    for (int i = 0; i < 400; ++i) {
        ZtStack* main = AddMainStack(("Main" + std::to_string(i)).c_str(), false);
        AddSubstack(main, "A", false);
        AddSubstack(main, "B", false);
        families.push_back(main);
    }
    ZtStringRef text = ZtTestString("B\nOther\nA");
    size_t next = 0;
    uint64_t failures = ZtTestFailEachAllocation([&]() {
        // Answering true ends the runs when no family is left, instead of reading past the end of
        // the vector.
        if (next == families.size()) return true;
        // A new family for each run, because a failed setter may have changed the ring in part and
        // the next run must start from A and B.
        ZtStack* main = families[next++];
        ZtExecContext context;
        bool ok = main->SetSubstacks(context, text);
        if (ok) {
            EXPECT_EQ(SubstackNames(main), (std::vector<std::string>{"B", "Other", "A"}));
        }
        return ok;
    });
    ZtValueRelease(text);
    EXPECT_LT(next, families.size());
    // Shows that failures were really injected. The loop after it leaves out the last run, the one
    // that ended the series, and asks for two substacks or more, since a copy of Other may have
    // joined before memory ran out.
    EXPECT_GT(failures, 0u);
    // A run that ran out of memory lost no substack: the ones it did not reach are kept.
    for (size_t i = 0; i + 1 < next; ++i)
        EXPECT_EQ(SubstackNames(families[i]).size() >= 2, true) << i;
}

// Each line of the list is a name, a comma and a path. A relative path is put behind the folder of
// the stack's file: "C:/apps/main" has the folder "C:/apps", so "lib/library" becomes
// "C:/apps/lib/library". Paths with a drive or a leading slash come back unchanged.
TEST_F(StackSubstacks, StackFilePathsFollowTheStacksFolder)
{
    struct Case
    {
        const char* file_name;
        const char* name;
        const char* path;
    };
    // Names match in either case (LIB finds Lib). A file name without a folder, or none at all,
    // leaves the path relative. A name that is not listed is no failure: the call answers true
    // with an empty path.
    const Case kCases[] = {
        {"C:/apps/main", "Lib", "C:/apps/lib/library"},
        {"C:/apps/main", "LIB", "C:/apps/lib/library"},
        {"C:/apps/main", "Abs", "D:/x"},
        {"/home/u/main.zt", "Root", "/opt/root"},
        {"/home/u/main.zt", "Lib", "/home/u/lib/library"},
        {"main", "Lib", "lib/library"},
        {"", "Lib", "lib/library"},
        {"C:/apps/main", "Missing", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.file_name) + " " + c.name);
        ZtStack stack;
        ZtStringRef list = ZtTestString("Lib,lib/library\nAbs,D:/x\nRoot,/opt/root");
        ASSERT_TRUE(stack.ParseStackFiles(list));
        ZtValueRelease(list);
        ZtStringRef file = ZtTestString(c.file_name);
        stack.SetFileName(file);
        ZtValueRelease(file);
        ZtStringRef name = ZtTestString(c.name), path = nullptr;
        ASSERT_TRUE(stack.GetStackFilePath(name, path));
        EXPECT_EQ(ZtTestUtf8(path), c.path);
        ZtValueRelease(name);
        ZtValueRelease(path);
    }
}

// ResolveRelativePath needs a folder to join to, and ResolveFilePath falls back to the path as
// given. The same rows are run through both, so the rows where the first refuses show the second
// still answering true.
TEST_F(StackSubstacks, RelativePathsJoinTheFolderOfTheStacksFile)
{
    struct Case
    {
        const char* file_name;
        const char* owner_file_name;
        const char* path;
        bool ok;
        const char* result;
    };
    // A leading "./" or ".\" is dropped before joining. The call fails where neither file name has
    // a folder in it, and also for an empty path, even though the folder is known.
    const Case kCases[] = {
        {"C:/apps/main", "", "./data.txt", true, "C:/apps/data.txt"},
        {"C:/apps/main", "", ".\\data.txt", true, "C:/apps/data.txt"},
        {"/srv/app/main.zt", "", "img/a.png", true, "/srv/app/img/a.png"},
        // A substack without a file of its own takes its main stack's.
        {"", "/srv/app/main.zt", "a", true, "/srv/app/a"},
        {"main", "", "a", false, ""},
        {"", "", "a", false, ""},
        {"C:/apps/main", "", "", false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.file_name) + " " + c.path);
        ZtStack* main = AddMainStack("Main", false);
        ZtStack* sub = AddSubstack(main, "Sub", false);
        ZtStringRef owner_file = ZtTestString(c.owner_file_name), file = ZtTestString(c.file_name);
        // The file names are set for the main stack and the substack apart; the substack's own is
        // the one used unless it is empty.
        main->SetFileName(owner_file);
        sub->SetFileName(file);
        ZtValueRelease(owner_file);
        ZtValueRelease(file);
        ZtStringRef path = ZtTestString(c.path), result = nullptr;
        EXPECT_EQ(sub->ResolveRelativePath(path, result), c.ok);
        if (c.ok) {
            EXPECT_EQ(ZtTestUtf8(result), c.result);
        }
        ZtValueRelease(result);
        // Without a file there, the path stays as it is.
        result = nullptr;
        // This relies on none of the joined paths existing on the machine that runs the test.
        EXPECT_TRUE(sub->ResolveFilePath(path, result));
        EXPECT_EQ(ZtTestUtf8(result), c.path);
        ZtValueRelease(result);
        ZtValueRelease(path);
        m_dispatcher.DestroyStack(main);
    }
}

TEST_F(StackSubstacks, ANewStackFromATemplateCascadesFromTheDefaultStack)
{
    ZtStack* around = AddMainStack("Around");
    // The qualified call runs the base class's version and so goes round ZtStack's own SetRect,
    // which can send resizeStack and apply size limits.
    around->ZtObject::SetRect({100, 50, 400, 300});
    g_defaultStack = around;
    ZtStack* source = AddMainStack("Source");
    source->ZtObject::SetRect({0, 0, 200, 100});
    // The copy runs this script. "new Source" in the log shows that newStack reached the copy and
    // that the copy has the name of its template.
    ZtStringRef script =
        ZtTestString("on newStack\nput \"new\" && the short name of me & cr after $log\nend newStack\n");
    source->SetScriptText(script);
    ZtValueRelease(script);

    ZtStack* copy = source->CloneTemplate(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOwner(), m_home);
    EXPECT_TRUE(m_dispatcher.HoldsStack(copy));
    // Centring puts x at 100 + (400 - 200) / 2 = 200 and y at 50 + (300 - 100) / 2 = 150; the
    // cascade step of 32 then gives 232 and 182. The size is the template's own.
    ZtRectangle rect = copy->GetRect();
    // Centred on Around at 200, 150, then 32 right and down.
    EXPECT_EQ(rect.x, 232);
    EXPECT_EQ(rect.y, 182);
    EXPECT_EQ(rect.width, 200);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"new Source"});
}

} // namespace
