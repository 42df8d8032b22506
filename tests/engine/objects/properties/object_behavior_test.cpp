// The behavior property over real stacks, cards and controls: references by text, what they may
// name, the loop check (also over a chain that loops elsewhere, as one read from a file can), and the
// reference's text form.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/behavior.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "tests/support/script_test_doubles.h"

namespace {

class ObjectBehavior : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        ZtExecErrors.Clear();
        main = new ZtStack;
        main->StoreName(ZtNAME("Main"));
        ASSERT_TRUE(m_dispatcher.AddMainStack(main));
        card = new ZtCard;
        card->StoreName(ZtNAME("intro"));
        main->AppendCard(card);
        card->StoreId(1002);
        first = Place(new ZtButton, 1005, "first");
        second = Place(new ZtButton, 1006, "second");
        third = Place(new ZtButton, 1007, "third");
        Place(new ZtField, 1008, "notes");
        g_defaultStack = main;
    }
    void TearDown() override
    {
        for (ZtObject* object : {first, second, third})
            object->StoreBehaviorUse(nullptr);
        m_dispatcher.Close();
        g_dispatcher = m_saved_dispatcher;
        g_defaultStack = nullptr;
        ZtExecErrors.Clear();
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }

    ZtControl* Place(ZtControl* control, uint32_t id, const char* name)
    {
        control->StoreName(ZtNAME(name));
        control->StoreId(id);
        control->SetOwner(main);
        main->AppendControl(control);
        EXPECT_TRUE(card->AddObject(control));
        return control;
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

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStack* main = nullptr;
    ZtCard* card = nullptr;
    ZtControl *first = nullptr, *second = nullptr, *third = nullptr;
};

TEST_F(ObjectBehavior, ReferencesNameAButtonOrAStack)
{
    EXPECT_EQ(Set(first, "button id 1006"), "ok");
    EXPECT_EQ(first->GetBehaviorObject(), second);
    EXPECT_EQ(Get(first), "button id 1006 of stack \"Main\"");
    EXPECT_EQ(Set(third, "stack \"Main\""), "ok");
    EXPECT_EQ(third->GetBehaviorObject(), main);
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

// A resolved behaviour marks its object as serving one and its stack as holding behaviour objects;
// a stack renamed since resolves its references by the new name.
TEST_F(ObjectBehavior, BindingMarksTheObjectAndItsStack)
{
    EXPECT_EQ(main->GetStackState() & kZtStackStateWordParentScripts, 0u);
    EXPECT_EQ(Set(first, "button id 1006"), "ok");
    EXPECT_NE(second->GetMisc() & kZtObjectMiscServesAsBehavior, 0);
    EXPECT_EQ(first->GetMisc() & kZtObjectMiscServesAsBehavior, 0);
    EXPECT_NE(main->GetStackState() & kZtStackStateWordParentScripts, 0u);

    // The last use gone, the record goes and its object is no longer marked.
    EXPECT_EQ(Set(first, ""), "ok");
    EXPECT_EQ(second->GetMisc() & kZtObjectMiscServesAsBehavior, 0);
}

// A call in a behavior's script starts its path at the object it runs for: the handler it finds is
// that object's own, also when the same call ran for another object before, and its new one once
// that object's script changes.
TEST_F(ObjectBehavior, ACallInABehaviorFindsTheHandlerOfTheObjectItRunsFor)
{
    auto set_script = [](ZtObject* object, const char* text) {
        ZtStringRef script = ZtTestString(text);
        object->SetScriptText(script);
        ZtValueRelease(script);
    };
    set_script(third, "on callHello\nhello\nend callHello\n");
    set_script(first, "on hello\nput \"one\" & cr after $log\nend hello\n");
    set_script(second, "on hello\nput \"two\" & cr after $log\nend hello\n");
    ASSERT_EQ(Set(first, "button id 1007"), "ok");
    ASSERT_EQ(Set(second, "button id 1007"), "ok");
    ZtTestLogScope log;
    struct Step
    {
        ZtObject* object;
        const char* script; // replaces the object's script first when not null
    } const kSteps[] = {{first, nullptr},
                        {second, nullptr},
                        {first, nullptr},
                        {first, "on hello\nput \"three\" & cr after $log\nend hello\n"},
                        {second, nullptr}};
    for (const Step& step : kSteps) {
        if (step.script != nullptr) set_script(step.object, step.script);
        EXPECT_EQ(step.object->Message(ZtNAME("callHello"), nullptr), 1u);
    }
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"one", "two", "one", "three", "two"}));
}

} // namespace
