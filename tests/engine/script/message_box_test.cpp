// Writing "msg" with a user interface: the "Message Box" stack is found through the dispatcher,
// opened in its window mode (or raised when already open in it), and the first field of its
// current card gets the text.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"

namespace {

std::string Text(ZtStringRef string)
{
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(string); i++)
        out.push_back(char(ZtStringGetCharAtIndex(string, i)));
    return out;
}

// A stack that counts how often it is opened and raised.
class CountingStack : public ZtStack
{
public:
    uint32_t OpenWithMode(ZtRectangle rect, uint32_t mode, ZtStack* parent, uint32_t position,
                          uint32_t alignment) override
    {
        opens++;
        last_rect = rect;
        return ZtStack::OpenWithMode(rect, mode, parent, position, alignment);
    }
    void RaiseWindow() override { raises++; }

    int opens = 0;
    int raises = 0;
    ZtRectangle last_rect = {0, 0, 0, 0};
};

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_made_names = g_nameMessageBox == nullptr;
        if (m_made_names) {
            ASSERT_TRUE(ZtEngineCreateNames());
        }
        ASSERT_EQ(g_messageBoxStack, nullptr);
        m_saved_no_ui = g_noUi;
        m_saved_dispatcher = g_dispatcher;
        g_noUi = false;
        m_dispatcher = new ZtDispatcher;
        g_dispatcher = m_dispatcher;
    }

    void TearDown() override
    {
        g_dispatcher = m_saved_dispatcher;
        // Deleting the dispatcher deletes its stacks, which clears the cache; the objects the cards
        // show go after the cards.
        delete m_dispatcher;
        EXPECT_EQ(g_messageBoxStack, nullptr);
        m_objects.clear();
        g_noUi = m_saved_no_ui;
        if (m_made_names) ZtEngineReleaseNames();
    }

    // A main stack named `name` whose one card shows a plain object, then two fields.
    CountingStack* AddStack(const char* name, uint32_t style_bits)
    {
        auto* stack = new CountingStack;
        stack->StoreName(ZtNAME(name));
        stack->SetStyleBits(style_bits);
        stack->SetRect({10, 20, 300, 40});
        auto* card = new ZtCard;
        stack->AppendCard(card);
        m_first_field = AddObject<ZtField>(card);
        EXPECT_TRUE(m_dispatcher->AddMainStack(stack));
        return stack;
    }

    template <typename T> T* AddObject(ZtCard* card)
    {
        // The stack owns the object, as it owns the objects of its cards; opening the card finds it
        // there by its id.
        T* object = new T;
        ZtStack* stack = card->GetStack();
        object->StoreId(stack->NewId());
        object->SetOwner(card);
        stack->AppendControl(object);
        EXPECT_TRUE(card->AddObject(object));
        return object;
    }

    // Writes `text` to the global "msg".
    void Write(const char* text)
    {
        ZtVariable* msg = ZtVariable::Create(ZtNAME("msg"));
        ASSERT_NE(msg, nullptr);
        msg->SetFlags(kZtVariableFlagSpecial | kZtVariableFlagGlobal);
        ZtStringRef string;
        ASSERT_TRUE(ZtStringCreateWithCString(text, string));
        ZtExecContext context;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(msg->Set(context, string, kZtVariableSetInto));
        // With a user interface nothing goes to standard output.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ZtValueRelease(string);
        delete msg;
    }

    ZtDispatcher* m_dispatcher = nullptr;
    std::vector<std::unique_ptr<ZtObject>> m_objects;
    ZtField* m_first_field = nullptr;

private:
    bool m_made_names = false;
    bool m_saved_no_ui = false;
    ZtDispatcher* m_saved_dispatcher = nullptr;
};

// AddStack's card shows only a field; these put a plain object under it and a second field above.
TEST_F(MessageBoxTest, OpensInTheModeOfItsStyleAndFillsTheFirstField)
{
    const struct
    {
        const char* name;
        uint32_t style_bits;
        uint32_t mode;
    } kCases[] = {
        {"message box", 0, 3},
        {"MESSAGE BOX", 2, 4},
        {"Message Box", 4, 6},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto* stack = new CountingStack;
        stack->StoreName(ZtNAME(c.name));
        stack->SetStyleBits(c.style_bits);
        stack->SetRect({10, 20, 300, 40});
        auto* card = new ZtCard;
        stack->AppendCard(card);
        AddObject<ZtControl>(card);
        ZtField* first = AddObject<ZtField>(card);
        ZtField* second = AddObject<ZtField>(card);
        ASSERT_TRUE(m_dispatcher->AddMainStack(stack));

        Write("hello");
        EXPECT_EQ(Text(first->GetText()), "hello");
        EXPECT_EQ(Text(second->GetText()), "");
        EXPECT_EQ(stack->GetMode(), c.mode);
        EXPECT_EQ(stack->opens, 1);
        EXPECT_EQ(stack->raises, 0);
        EXPECT_EQ(stack->last_rect.width, 300);

        m_dispatcher->RemoveMainStack(stack);
        delete stack;
    }
}

TEST_F(MessageBoxTest, RaisesWhenOpenInItsModeAndReopensOtherwise)
{
    CountingStack* stack = AddStack("Message Box", 0);
    Write("one");
    Write("two");
    EXPECT_EQ(stack->opens, 1);
    EXPECT_EQ(stack->raises, 1);
    EXPECT_EQ(Text(m_first_field->GetText()), "two");

    // The style changed while open: the mode no longer matches, so the stack is opened again.
    stack->SetStyleBits(2);
    Write("three");
    EXPECT_EQ(stack->opens, 2);
    EXPECT_EQ(stack->raises, 1);
    EXPECT_EQ(stack->GetMode(), 4u);
    EXPECT_EQ(Text(m_first_field->GetText()), "three");
}

TEST_F(MessageBoxTest, WithoutTheStackNothingHappens)
{
    CountingStack* other = AddStack("Message", 0);
    Write("lost");
    EXPECT_EQ(other->opens, 0);
    EXPECT_EQ(Text(m_first_field->GetText()), "");
    EXPECT_EQ(g_messageBoxStack, nullptr);

    g_dispatcher = nullptr;
    Write("lost");
    g_dispatcher = m_dispatcher;
}

TEST_F(MessageBoxTest, WithoutACardOrAFieldTheStackStillOpens)
{
    auto* bare = new CountingStack;
    bare->StoreName(ZtNAME("Message Box"));
    ASSERT_TRUE(m_dispatcher->AddMainStack(bare));
    Write("no card");
    EXPECT_EQ(bare->opens, 1);

    auto* card = new ZtCard;
    bare->AppendCard(card);
    AddObject<ZtControl>(card);
    Write("no field");
    EXPECT_EQ(bare->raises, 1);
}

TEST_F(MessageBoxTest, DeletingTheStackClearsTheCache)
{
    CountingStack* stack = AddStack("Message Box", 0);
    Write("first");
    EXPECT_EQ(g_messageBoxStack, stack);
    m_dispatcher->RemoveMainStack(stack);
    delete stack;
    EXPECT_EQ(g_messageBoxStack, nullptr);

    // Nothing to show it in now; a stack of that name added later is found afresh.
    Write("second");
    CountingStack* replacement = AddStack("message box", 0);
    Write("third");
    EXPECT_EQ(replacement->opens, 1);
    EXPECT_EQ(Text(m_first_field->GetText()), "third");
}

} // namespace
