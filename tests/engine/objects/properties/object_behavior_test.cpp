// The behavior property: references by text, what they may name, the loop check (also over a chain
// that loops elsewhere, as one read from a file can), and the reference's text form.

#include <gtest/gtest.h>

#include "engine/script/behavior.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/chunk_test_doubles.h"
#include "tests/support/script_test_doubles.h"

namespace {

class ObjectBehavior : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        main = tree.AddStack("Main", 1);
        card = tree.Add(main, kZtChunkTypeCard, 1002, "intro");
        first = tree.Add(card, kZtChunkTypeButton, 1005, "first");
        second = tree.Add(card, kZtChunkTypeButton, 1006, "second");
        third = tree.Add(card, kZtChunkTypeButton, 1007, "third");
        field = tree.Add(card, kZtChunkTypeField, 1008, "notes");
        // The tree finds objects by the ids it keeps; the behaviour keys them by their own.
        first->StoreId(1005);
        second->StoreId(1006);
        third->StoreId(1007);
    }
    void TearDown() override
    {
        for (ZtObject* object : {static_cast<ZtObject*>(first), static_cast<ZtObject*>(second),
                                 static_cast<ZtObject*>(third)})
            object->StoreBehaviorUse(nullptr);
        ZtExecErrors.Clear();
    }

    std::string Set(ZtObject* object, const char* text)
    {
        ZtExecErrors.Clear();
        ZtExecContext context;
        ZtStringRef value = ZtTestString(text);
        object->SetBehavior(context, value);
        ZtValueRelease(value);
        std::string errors = ZtTestErrorText(ZtExecErrors);
        ZtExecErrors.Clear();
        return errors.empty() ? "ok" : errors;
    }
    std::string Get(ZtObject* object)
    {
        ZtExecContext context;
        ZtStringRef text = nullptr;
        object->GetBehavior(context, text);
        std::string result = text != nullptr ? ZtTestUtf8(text) : "";
        ZtValueRelease(text);
        return result;
    }

    ZtTestObjectTree tree;
    ZtTestTreeObject *main, *card, *first, *second, *third, *field;
};

TEST_F(ObjectBehavior, ReferencesNameAButtonOrAStack)
{
    EXPECT_EQ(Set(first, "button id 1006"), "ok");
    EXPECT_EQ(first->GetBehaviorObject(), second);
    EXPECT_EQ(Get(first), "button id 1006 of stack \"Main\"");
    EXPECT_EQ(Set(third, "stack \"Main\""), "ok");
    EXPECT_EQ(Get(third), "stack \"Main\"");
    EXPECT_EQ(Set(first, "field id 1008"), "673,0,0");
    EXPECT_EQ(Set(first, "button id 4242"), "673,0,0");
    EXPECT_EQ(Set(first, "button id 1006 and more"), "673,0,0");
    EXPECT_EQ(first->GetBehaviorObject(), second) << "a failed set keeps the behavior";
    EXPECT_EQ(Set(first, ""), "ok");
    EXPECT_EQ(Get(first), "");
}

TEST_F(ObjectBehavior, ChainsThatLoopFailWith678)
{
    EXPECT_EQ(Set(first, "button id 1005"), "678,0,0");
    EXPECT_EQ(Set(first, "button id 1006"), "ok");
    EXPECT_EQ(Set(second, "button id 1005"), "678,0,0");
    EXPECT_EQ(second->GetBehaviorObject(), nullptr);

    // A chain that loops between two other buttons, as a file can hold it: the walk from the
    // target never reaches the third button, and must still end.
    ZtBehaviorUse* use = ZtBehaviorAcquire(second, 1005, ZtNAME("Main"));
    ASSERT_NE(use, nullptr);
    use->GetBehavior()->Resolve(first);
    second->StoreBehaviorUse(use);
    ASSERT_EQ(first->GetBehaviorObject(), second);
    ASSERT_EQ(second->GetBehaviorObject(), first);
    EXPECT_EQ(Set(third, "button id 1005"), "678,0,0");
    EXPECT_EQ(third->GetBehaviorObject(), nullptr);
}

} // namespace
