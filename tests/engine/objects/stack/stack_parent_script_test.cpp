// Behaviour references read from a stack file are bound once the whole file is in: the objects of
// the loaded stack then run their behaviours' handlers, through chains that end in substacks read
// after them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/behavior.h"
#include "engine/script/error_list.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The string made here is released again after the call, so the caller has nothing to free and may
// pass a temporary script.
void SetScript(ZtObject* object, const std::string& script)
{
    ZtStringRef text = ZtTestString(script.c_str());
    object->SetScriptText(text);
    ZtValueRelease(text);
}

// Stores a reference that names the behaviour's stack and binds nothing yet. Binding comes later,
// either from loading a file or from an explicit ResolveParentScript.
void UseBehavior(ZtObject* object, const char* stack_name)
{
    object->StoreBehaviorUse(ZtBehaviorAcquire(object, 0, ZtNAME(stack_name)));
}

// Builds a handler that appends its tag as one line to the log and then passes the message on.
// Because of the pass, the order of the logged tags is the order in which the chain ran: a "lib"
// handler ahead of a "base" one logs lib, then base.
std::string LoggingHandler(const char* message, const char* tag)
{
    return std::string("on ") + message + "\nput \"" + tag + "\" & cr after $log\npass " + message +
           "\nend " + message + "\n";
}

class StackParentScripts : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine's names come first because the steps below, and the tests themselves, make
        // names with ZtNAME.
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        // Set before any file is written or read, so that HostFile and Load agree on the byte
        // order.
        g_ioByteSwap = true;
        ZtExecErrors.Clear();
        ZtTestClearLog();
        // The global dispatcher is swapped for the fixture's own, so a test sees just the stacks
        // it loads or adds itself. TearDown puts the saved one back.
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
    }
    void TearDown() override
    {
        // Closing the dispatcher comes first, while the deletion pool, the result variable and the
        // names that its stacks may still use exist. The names, made first in SetUp, are released
        // last.
        m_dispatcher.Close();
        ZtDeletionPoolFinalize();
        ZtEngineFreeScriptRings();
        g_dispatcher = m_saved_dispatcher;
        g_defaultStack = nullptr;
        g_ioByteSwap = false;
        ZtExecErrors.Clear();
        ZtTestClearLog();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }

    // A stack file of "Host": a card and a group using the substack "Lib" (whose own behaviour is
    // the substack "Base"), a group inside that group using "Base", and a second card naming a
    // stack that does not exist.
    static std::string HostFile()
    {
        auto* host = new ZtStack;
        host->StoreName(ZtNAME("Host"));
        auto* card = new ZtCard;
        host->AppendCard(card);
        UseBehavior(card, "Lib");
        auto* lost = new ZtCard;
        host->AppendCard(lost);
        UseBehavior(lost, "Nowhere");
        auto* group = new ZtGroup;
        // Written in lower case on purpose: the group must still bind to the substack "Lib", so
        // the lookup has to ignore case.
        UseBehavior(group, "lib");
        auto* inner = new ZtGroup;
        UseBehavior(inner, "Base");
        group->AppendControl(inner);
        host->AppendControl(group);
        for (const char* name : {"Lib", "Base"}) {
            auto* sub = new ZtStack;
            sub->StoreName(ZtNAME(name));
            sub->AppendCard(new ZtCard);
            host->AppendSubstack(sub);
        }
        // GetSubstacks answers the first substack appended, which is "Lib"; its Next is "Base".
        // Swapping the names in the loop above would swap the roles given here.
        UseBehavior(host->GetSubstacks(), "Base");
        SetScript(host->GetSubstacks(), LoggingHandler("hello", "lib"));
        // Just "Base" handles "bye", so a logged "bye" proves that the message went through "Lib"
        // to the second link of the chain.
        SetScript(static_cast<ZtStack*>(host->GetSubstacks()->Next()),
                  LoggingHandler("hello", "base") + LoggingHandler("bye", "base"));

        // The length is given because the header holds zero bytes: built from a plain C string, it
        // would end after the eighth character.
        std::string bytes = std::string("PLYX8000\0\2\0\0", 12);
        ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
        EXPECT_EQ(host->Save(out, false, false, 8000), 0u);
        void* block = nullptr;
        size_t length = 0;
        // A result of 0 hands the block over to this function, which must free it once the bytes
        // are copied.
        if (ZtFileTakeMemoryBuffer(out, block, length) == 0) {
            bytes.append(static_cast<char*>(block), length);
            ZtMemoryDeallocate(block);
        }
        // Save writes no end byte after the record, so the file is closed with one here.
        bytes.push_back('\0');
        // The source stacks are gone before anything is loaded, so a reference can bind only to
        // objects rebuilt from the bytes.
        delete host;
        return bytes;
    }
    // Loads through the dispatcher, which keeps the stack; callers must not delete it. The result
    // starts as null, so the callers check it before going on. The handle is closed before
    // returning, while the bytes it reads are still alive.
    ZtStack* Load(const std::string& bytes)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
        ZtStack* stack = nullptr;
        EXPECT_EQ(m_dispatcher.LoadStack(nullptr, handle, stack), 0u);
        ZtFileClose(handle);
        return stack;
    }

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
};

TEST_F(StackParentScripts, ReferencesReadFromAFileAreBoundAndRun)
{
    ZtStack* host = Load(HostFile());
    ASSERT_NE(host, nullptr);
    ZtStack* lib = host->GetSubstacks();
    ZtStack* base = static_cast<ZtStack*>(lib->Next());
    ZtCard* card = host->GetCards();
    ZtCard* lost = static_cast<ZtCard*>(card->Next());
    auto* group = static_cast<ZtGroup*>(host->GetControls());
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetControls(), nullptr);

    const struct
    {
        const ZtObject* object;
        const ZtObject* behavior;
    } kBound[] = {
        {card, lib}, {group, lib}, {group->GetControls(), base}, {lib, base}, {lost, nullptr},
    };
    for (const auto& c : kBound)
        EXPECT_EQ(c.object->GetBehaviorObject(), c.behavior) << c.object->GetTypeName();
    // The failed reference is kept and marked, not dropped, so the card still has a behaviour use
    // to ask.
    EXPECT_TRUE(lost->GetBehaviorUse()->GetBehavior()->IsUnresolvable());
    EXPECT_FALSE(g_ioBehaviorReferenceRead) << "the flag does not outlive the load";

    // The card runs its behaviour, which passes to the behaviour's own behaviour.
    const struct
    {
        const char* message;
        std::vector<std::string> log;
    } kMessages[] = {
        {"hello", {"lib", "base"}},
        {"bye", {"base"}},
    };
    // The card has no script of its own, so each logged line comes from its behaviours. For
    // "hello", Lib logs and passes to Base, giving lib, base; for "bye", Lib has no handler and
    // Base alone logs.
    for (const auto& c : kMessages) {
        ZtTestClearLog();
        card->Message(ZtNAME(c.message), nullptr);
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.message;
    }
    ZtTestClearLog();
    lost->Message(ZtNAME("hello"), nullptr);
    EXPECT_TRUE(ZtTestLoggedValues().empty()) << "an unresolvable behaviour runs nothing";
}

// A control that passes for an image.
class ImageLike : public ZtControl
{
public:
    uint32_t GetType() const override { return 53; }
};

TEST_F(StackParentScripts, ImagesAreFoundThroughTheBehaviourChainFirst)
{
    auto* host = new ZtStack;
    host->StoreName(ZtNAME("Host"));
    // This host is built by hand, so it is given its owner and entered among the main stacks here.
    // From then on the dispatcher holds it and the test does not delete it.
    host->SetOwner(&m_dispatcher);
    m_dispatcher.AddMainStack(host);
    auto* with = new ZtCard;
    host->AppendCard(with);
    auto* without = new ZtCard;
    host->AppendCard(without);
    auto* lib = new ZtStack;
    lib->StoreName(ZtNAME("Lib"));
    lib->AppendCard(new ZtCard);
    host->AppendSubstack(lib);
    // Ids differ across the two stacks: the same id in the behaviour's stack would win.
    uint32_t next_id = 5001;
    // The counter is captured by reference and so runs on across calls: own_icon gets 5001,
    // lib_icon 5002 and lib_only 5003.
    auto add_image = [&next_id](ZtStack* stack, const char* name) {
        auto* image = new ImageLike;
        image->StoreName(ZtNAME(name));
        image->StoreId(next_id++);
        image->SetOwner(stack);
        stack->AppendControl(image);
        return image;
    };
    ZtObject* own_icon = add_image(host, "icon");
    ZtObject* lib_icon = add_image(lib, "icon");
    ZtObject* lib_only = add_image(lib, "arrow");
    UseBehavior(with, "Lib");
    // No file is loaded in this test, so nothing else would bind the reference; without this call
    // "with" would search like "without".
    ASSERT_TRUE(with->ResolveParentScript());
    ASSERT_EQ(with->GetBehaviorObject(), lib);

    const struct
    {
        const char* what;
        ZtObject* from;
        // A null name makes the case a lookup by id; in the cases with a name, the id is not used.
        const char* name;
        uint32_t id;
        ZtObject* found;
    } kCases[] = {
        {"by name through the behaviour", with, "icon", 0, lib_icon},
        {"by name in the own stack", without, "icon", 0, own_icon},
        {"by id through the behaviour", with, nullptr, lib_only->GetId(), lib_only},
        {"by id in the own stack's family", without, nullptr, lib_only->GetId(), lib_only},
        {"by id of the own stack", with, nullptr, own_icon->GetId(), own_icon},
        {"missing name", with, "none", 0, nullptr},
        {"missing id", without, nullptr, 99999, nullptr},
    };
    // "icon" exists in both stacks, so the answer shows which was searched first: 5002 from Lib
    // for the card with the behaviour, 5001 from Host for the other. The card without one still
    // finds 5003 by id, as Lib is a substack of its own stack.
    for (const auto& c : kCases) {
        ZtStringRef name = c.name != nullptr ? ZtTestString(c.name) : nullptr;
        ZtObject* found = name != nullptr ? c.from->ResolveImageByName(name) : c.from->ResolveImageById(c.id);
        EXPECT_EQ(found, c.found) << c.what;
        ZtValueRelease(name);
    }
}

// Binding marks each behaviour object as serving one and its stack (with a substack's main stack)
// as holding behaviour objects; a deleted behaviour object leaves its users unresolved and unmarked.
TEST_F(StackParentScripts, BoundBehavioursAreMarkedAndDeletionUnbindsThem)
{
    ZtStack* host = Load(HostFile());
    ASSERT_NE(host, nullptr);
    ZtStack* lib = host->GetSubstacks();
    ZtStack* base = static_cast<ZtStack*>(lib->Next());
    ZtCard* card = host->GetCards();
    const struct
    {
        const ZtObject* object;
        bool serves;
    } kServing[] = {{lib, true}, {base, true}, {card, false}, {host, false}};
    // The mark belongs to the object that serves, not to its user: the card uses Lib and stays
    // unmarked. Lib is both user and server, and is marked for serving the card and the group.
    for (const auto& c : kServing)
        EXPECT_EQ((c.object->GetMisc() & kZtObjectMiscServesAsBehavior) != 0, c.serves) << c.object->GetTypeName();
    // Host is in this list though it serves nobody itself, because its substacks do.
    for (const ZtStack* stack : {host, lib, base})
        EXPECT_NE(stack->GetStackState() & kZtStackStateWordParentScripts, 0u);

    // Delete takes the stack out of use but does not free it, which is why its flags can still be
    // read below.
    ASSERT_TRUE(base->Delete());
    EXPECT_EQ(base->GetMisc() & kZtObjectMiscServesAsBehavior, 0);
    EXPECT_EQ(lib->GetBehaviorObject(), nullptr) << "the record forgets the deleted object";
    // Just the link to the deleted object is cut; the card's own link to Lib, one step earlier in
    // the chain, stays bound.
    EXPECT_EQ(card->GetBehaviorObject(), lib);
    // The deleted substack has left its main stack and is the caller's.
    delete base;
}

} // namespace
