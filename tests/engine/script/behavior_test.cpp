// Behaviors: shared records and their uses, caseless stack names, the table's growth and shrinking,
// per-user script locals kept across recompiles, chains that loop, and failing allocations.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/script/behavior.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler_list.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Runs the table of shared behaviors against a small object layer whose answers come from three
// global maps that the tests fill by hand. Acquiring by id and stack name finds or makes one
// record and adds a use to it; resolving ties the record to an object, after which its uses can
// hold their own script locals and link to parent uses. The last release of a record takes it out
// of the table. SetUp installs the layer and TearDown expects an empty table, so a test has to
// release what it acquires.
std::map<ZtObject*, ZtBehavior*> g_behaviors;
// The handler list the layer reports for an object. The lists are locals of the tests, so an entry
// is good only while its test runs.
std::map<ZtObject*, ZtHandlerList*> g_scripts;
// Goes up by one when an object starts to serve as a behavior and down when it stops, so 0 means
// that the notices balanced.
std::map<ZtObject*, int> g_serving;

// The lookups ask count first because operator[] would add an entry for an unknown object. The
// serving callback relies on just that: a new entry starts at 0.
const ZtBehaviorObjectLayer kLayer = {
    [](ZtObject* object) -> ZtHandlerList* { return g_scripts.count(object) ? g_scripts[object] : nullptr; },
    [](ZtObject* object) -> ZtBehavior* { return g_behaviors.count(object) ? g_behaviors[object] : nullptr; },
    [](ZtObject* object, bool serving) { g_serving[object] += serving ? 1 : -1; },
    [](ZtObject*) -> ZtObject* { return nullptr; },
};

class BehaviorTest : public ::testing::Test
{
protected:
    void SetUp() override { ZtBehaviorSetObjectLayer(&kLayer); }
    void TearDown() override
    {
        ZtBehaviorSetObjectLayer(nullptr);
        // Checked before ZtBehaviorFinalize, so that a use left over by a test is still there to
        // be counted.
        EXPECT_EQ(ZtBehaviorTableGetCount(), 0u) << "every use released";
        ZtBehaviorFinalize();
        // The keys are addresses of objects that end with the test; a later object at the same
        // address would otherwise inherit these entries.
        g_behaviors.clear();
        g_scripts.clear();
        g_serving.clear();
    }

    // The value of script local `name` of the list as the context sees it.
    std::string Read(ZtHandlerList& list, const char* name, ZtBehaviorUse* use)
    {
        ZtVariableRef* reference = nullptr;
        EXPECT_EQ(list.FindVariable(ZtNAME(name), false, reference), 1u);
        ZtExecContext context(nullptr, &list, nullptr);
        // The use decides whose copy is meant: with null the context reads the script's own
        // variable, with a use the copy of that user.
        context.SetBehaviorUse(use);
        ZtValueRef value = nullptr;
        EXPECT_TRUE(context.EvalExprAsValueRef(reference, 1, value));
        // The text is copied into a std::string, so the value can be released before returning.
        // The reference made by FindVariable is the caller's to delete.
        std::string out = ZtTestValueText(context, value);
        ZtValueRelease(value);
        delete reference;
        return out;
    }
    void Write(ZtHandlerList& list, const char* name, ZtBehaviorUse* use, const char* value)
    {
        ZtVariableRef* reference = nullptr;
        // ASSERT stops here on a failed lookup, before the null reference is used. It needs a
        // function returning void, which is why Read has EXPECT in the same place.
        ASSERT_EQ(list.FindVariable(ZtNAME(name), false, reference), 1u);
        ZtExecContext context(nullptr, &list, nullptr);
        context.SetBehaviorUse(use);
        ZtStringRef text = ZtTestString(value);
        EXPECT_TRUE(reference->Set(context, text, 0));
        ZtValueRelease(text);
        delete reference;
    }

    ZtObject m_a;
    ZtObject m_b;
    ZtObject m_parent;
};

TEST_F(BehaviorTest, UsersShareOneRecordWhateverTheCaseOfTheStackName)
{
    ZtBehaviorUse* first = ZtBehaviorAcquire(&m_a, 1003, ZtNAME("Library"));
    ZtBehaviorUse* second = ZtBehaviorAcquire(&m_b, 1003, ZtNAME("LIBRARY"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetBehavior(), second->GetBehavior());
    // Names that differ just in case must hash alike, or the lookup would search another bucket
    // and make a second record.
    EXPECT_EQ(ZtBehaviorHash(1003, ZtNAME("library")), ZtBehaviorHash(1003, ZtNAME("Library")));
    EXPECT_EQ(ZtBehaviorTableGetCount(), 1u);
    EXPECT_EQ(first->GetBehavior()->GetFirstUse(), second) << "the newest use first";
    // Same user and stack but another id, so a record of its own.
    ZtBehaviorUse* other = ZtBehaviorAcquire(&m_a, 1004, ZtNAME("Library"));
    EXPECT_NE(other->GetBehavior(), first->GetBehavior());
    EXPECT_EQ(ZtBehaviorTableGetCount(), 2u);
    first->GetBehavior()->Resolve(&m_parent);
    // The count is 1 although the record has two uses: the object serves once per record, not once
    // per use.
    EXPECT_EQ(g_serving[&m_parent], 1);
    EXPECT_EQ(ZtBehaviorFindByObject(&m_parent), first->GetBehavior());
    first->Release();
    // The second use still holds the record, so both records remain.
    EXPECT_EQ(ZtBehaviorTableGetCount(), 2u);
    second->Release();
    EXPECT_EQ(g_serving[&m_parent], 0) << "the emptied record no longer serves";
    EXPECT_EQ(ZtBehaviorTableGetCount(), 1u);
    EXPECT_EQ(ZtBehaviorFindByObject(&m_parent), nullptr);
    other->Release();
}

TEST_F(BehaviorTest, TableGrowsAndShrinks)
{
    std::vector<ZtBehaviorUse*> uses;
    // The table starts with 1024 buckets, so the 1025th record makes it double to 2048.
    for (uint32_t id = 1; id <= 1025; ++id)
        uses.push_back(ZtBehaviorAcquire(&m_a, id, ZtNAME("s")));
    EXPECT_EQ(ZtBehaviorTableGetBucketCount(), 2048u);
    EXPECT_EQ(ZtBehaviorTableGetCount(), 1025u);
    // Adds a second use to each record and shows that the records are still found after the move
    // to the larger table. The new uses are not kept here, as GetFirstUse reaches them later.
    for (ZtBehaviorUse* use : uses)
        EXPECT_EQ(ZtBehaviorAcquire(&m_b, use->GetBehavior()->GetObjectId(), ZtNAME("S"))->GetBehavior(),
                  use->GetBehavior());
    EXPECT_EQ(ZtBehaviorTableGetCount(), 1025u);
    while (uses.size() > 300) {
        ZtBehavior* record = uses.back()->GetBehavior();
        // GetFirstUse is asked again for the second release because the first one removed the
        // head. The newest use comes first, so m_b's goes before m_a's; after both, the record is
        // gone and must not be touched.
        record->GetFirstUse()->Release();
        record->GetFirstUse()->Release();
        uses.pop_back();
    }
    EXPECT_EQ(ZtBehaviorTableGetBucketCount(), 1024u);
    for (ZtBehaviorUse* use : uses) {
        ZtBehavior* record = use->GetBehavior();
        record->GetFirstUse()->Release();
        record->GetFirstUse()->Release();
    }
    EXPECT_EQ(ZtBehaviorTableGetBucketCount(), 1024u) << "never below 1024";
}

TEST_F(BehaviorTest, EachUserKeepsItsOwnScriptLocalsAcrossRecompiles)
{
    ZtHandlerList list;
    ZtStringRef script = ZtTestString("on test\nend test\n");
    list.Parse(nullptr, script);
    ZtValueRelease(script);
    // The order of creation gives the positions: kept is 0 and dropped is 1, which the map below
    // relies on.
    for (const char* name : {"kept", "dropped"}) {
        ZtVariableRef* reference = nullptr;
        ASSERT_EQ(list.NewScriptLocal(ZtNAME(name), ZtSTR("initial"), reference, true), 1u);
        delete reference;
    }
    g_scripts[&m_parent] = &list;
    ZtBehaviorUse* a = ZtBehaviorAcquire(&m_a, 1003, ZtNAME("s"));
    ZtBehaviorUse* b = ZtBehaviorAcquire(&m_b, 1003, ZtNAME("s"));
    a->GetBehavior()->Resolve(&m_parent);
    Write(list, "kept", a, "for a");
    EXPECT_EQ(Read(list, "kept", a), "for a");
    EXPECT_EQ(Read(list, "kept", b), "initial") << "b has its own copy";
    Write(list, "kept", b, "for b");
    EXPECT_EQ(Read(list, "kept", a), "for a");
    EXPECT_EQ(Read(list, "kept", nullptr), "initial") << "the script's own variable is untouched";
    // The script is compiled again: "dropped" goes, "added" comes after "kept".
    const int32_t kMap[] = {0, -1};
    ZtHandlerList recompiled;
    for (const char* name : {"kept", "added"}) {
        ZtVariableRef* reference = nullptr;
        ASSERT_EQ(recompiled.NewScriptLocal(ZtNAME(name), ZtSTR("fresh"), reference, true), 1u);
        delete reference;
    }
    g_scripts[&m_parent] = &recompiled;
    // One value for each of the two new locals. The one for kept goes unused, since both users
    // have values to carry over.
    ZtValueRef initial[] = {ZtSTR("fresh"), ZtSTR("fresh")};
    ZtBehaviorRemapLocals(&m_parent, kMap, initial, 2);
    EXPECT_EQ(Read(recompiled, "kept", a), "for a");
    EXPECT_EQ(Read(recompiled, "kept", b), "for b");
    EXPECT_EQ(Read(recompiled, "added", a), "fresh");
    ZtBehaviorUnresolve(&m_parent);
    // Unresolving drops the user's copies of the locals but not the use, which still has to be
    // released.
    EXPECT_EQ(a->GetScriptLocalCount(), 0u);
    a->Release();
    b->Release();
}

TEST_F(BehaviorTest, ChainsFollowBehaviorsOfBehaviors)
{
    ZtObject grandparent;
    ZtBehaviorUse* a = ZtBehaviorAcquire(&m_a, 1, ZtNAME("s"));
    ZtBehaviorUse* parent_own = ZtBehaviorAcquire(&m_parent, 2, ZtNAME("s"));
    a->GetBehavior()->Resolve(&m_parent);
    parent_own->GetBehavior()->Resolve(&grandparent);
    // This is how the chain goes on past m_parent: the layer reports the parent's own behavior,
    // which resolves to grandparent.
    g_behaviors[&m_parent] = parent_own->GetBehavior();
    ASSERT_TRUE(a->GetBehavior()->RebuildChains());
    ASSERT_NE(a->GetParentUse(), nullptr);
    EXPECT_EQ(a->GetParentUse()->GetBehavior()->GetObject(), &grandparent);
    // The parent use refers to m_a, where the chain starts, and not to m_parent, so each user has
    // a chain of its own.
    EXPECT_EQ(a->GetParentUse()->GetReferringObject(), &m_a);
    // The chain ends here because grandparent has no entry in g_behaviors.
    EXPECT_EQ(a->GetParentUse()->GetParentUse(), nullptr);
    ZtBehaviorUse* clone = a->Clone(&m_b);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->GetParentUse(), nullptr);
    EXPECT_EQ(clone->GetParentUse()->GetReferringObject(), &m_b);
    clone->Release();
    // Releasing a use gives up the parent uses linked to it as well; the test releases only what
    // it acquired or cloned, and TearDown still expects an empty table.
    a->Release();
    parent_own->Release();
}

// Stack files load behavior references unresolved, so a chain can come back to where it started:
// rebuilding it stops instead of recursing without end.
TEST_F(BehaviorTest, ALoopingChainStopsAndIsMarkedUnresolvable)
{
    ZtBehaviorUse* a_uses_parent = ZtBehaviorAcquire(&m_a, 1, ZtNAME("s"));
    ZtBehaviorUse* parent_uses_b = ZtBehaviorAcquire(&m_parent, 2, ZtNAME("s"));
    // Same id and stack as the first, so m_a and m_b share the record that resolves to m_parent.
    // That closes the loop.
    ZtBehaviorUse* b_uses_parent = ZtBehaviorAcquire(&m_b, 1, ZtNAME("s"));
    a_uses_parent->GetBehavior()->Resolve(&m_parent);
    parent_uses_b->GetBehavior()->Resolve(&m_b);
    g_behaviors[&m_parent] = parent_uses_b->GetBehavior();
    g_behaviors[&m_b] = a_uses_parent->GetBehavior();
    // a -> parent -> b -> parent ...
    ASSERT_TRUE(a_uses_parent->RebuildChain());
    ASSERT_NE(a_uses_parent->GetParentUse(), nullptr);
    // The one parent use is on record 2, which resolves to m_b. The next step would lead back to
    // record 1, so the chain is cut there and record 1 is marked; the rebuild itself still
    // succeeds.
    EXPECT_EQ(a_uses_parent->GetParentUse()->GetParentUse(), nullptr);
    EXPECT_TRUE(a_uses_parent->GetBehavior()->IsUnresolvable());
    // An object whose behavior names itself back: parent -> b -> parent.
    ASSERT_TRUE(parent_uses_b->RebuildChain());
    EXPECT_EQ(parent_uses_b->GetParentUse(), nullptr);
    b_uses_parent->Release();
    parent_uses_b->Release();
    a_uses_parent->Release();
}

TEST_F(BehaviorTest, FailedAllocationsChangeNothing)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    std::vector<ZtBehaviorUse*> uses;
    // Fills the table to exactly 1024 records, the most it holds without growing.
    for (uint32_t id = 1; id <= 1024; ++id)
        uses.push_back(ZtBehaviorAcquire(&m_a, id, ZtNAME("s")));
    ASSERT_EQ(ZtBehaviorTableGetBucketCount(), 1024u);
    // The next new record makes the table grow: a failure at any step leaves it as it was. The name
    // is made outside the failing operation.
    ZtNameRef stack = ZtNAME("s");
    ZtTestFailEachAllocation([&]() {
        ZtBehaviorUse* use = ZtBehaviorAcquire(&m_b, 5000, stack);
        // A failed acquire has to leave neither a half-made record in the count nor a larger
        // table.
        if (use == nullptr) {
            EXPECT_EQ(ZtBehaviorTableGetCount(), 1024u);
            EXPECT_EQ(ZtBehaviorTableGetBucketCount(), 1024u);
            return false;
        }
        EXPECT_EQ(ZtBehaviorTableGetBucketCount(), 2048u);
        // The new record is given up again, so that just the 1024 uses released below remain.
        use->Release();
        return true;
    });
    for (ZtBehaviorUse* use : uses)
        use->Release();
}

} // namespace
