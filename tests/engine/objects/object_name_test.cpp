// The name and id forms of objects.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Asks objects for their name and id in the different property forms and compares the resulting
// text. Two small subclasses supply the type and type name that plain objects lack here, and a
// helper turns the answer into a std::string. The fixture provides a named stack with a card that
// has just an id, so the long forms show both ways of naming an owner.
class Button : public ZtObject
{
public:
    uint32_t GetType() const override { return kZtChunkTypeButton; }
    const char* GetTypeName() const override { return "button"; }
};

class Group : public ZtObject
{
public:
    uint32_t GetType() const override { return kZtChunkTypeGroup; }
    const char* GetTypeName() const override { return "group"; }
};

// A refused form gives "<false>", which stays distinct from an empty text, a real answer for a
// substack without a name.
std::string Form(ZtObject& object, uint32_t form)
{
    ZtStringRef text = nullptr;
    if (!object.FormatName(form, text)) return "<false>";
    std::string result = ZtTestUtf8(text);
    ZtValueRelease(text);
    return result;
}

class ObjectNameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The global points at a member of the fixture, so TearDown resets it once the dispatcher
        // has closed.
        g_dispatcher = &m_dispatcher;
        m_stack = new ZtStack;
        m_stack->StoreName(ZtNAME("Main"));
        m_card = new ZtCard;
        m_card->StoreId(1002);
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
    }
    void TearDown() override
    {
        m_dispatcher.Close();
        g_dispatcher = nullptr;
    }
    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
};

TEST_F(ObjectNameTest, EveryFormOfAButtonOnACard)
{
    Button named;
    named.SetOwner(m_card);
    named.StoreId(5);
    named.StoreName(ZtNAME("OK"));
    Button nameless;
    nameless.SetOwner(m_card);
    nameless.StoreId(1004);
    // Without a name, the name forms fall back to the id: the short name of the second button is
    // "button id 1004". The plain id form is the bare number, and a form number that is not known,
    // 300, is refused.
    const struct
    {
        ZtObject* object;
        uint32_t form;
        const char* text;
    } kCases[] = {
        {&named, kZtPropertyName, "button \"OK\""},
        {&named, kZtPropertyShortName, "OK"},
        {&named, kZtPropertyAbbreviatedName, "button \"OK\""},
        {&named, kZtPropertyId, "5"},
        {&named, kZtPropertyShortId, "5"},
        {&named, kZtPropertyAbbreviatedId, "button id 5"},
        {&named, kZtPropertyLongName, "button \"OK\" of card id 1002 of stack \"Main\""},
        {&named, kZtPropertyLongId, "button id 5 of card id 1002 of stack \"Main\""},
        {&nameless, kZtPropertyShortName, "button id 1004"},
        {&nameless, kZtPropertyName, "button id 1004"},
        {&nameless, kZtPropertyLongName, "button id 1004 of card id 1002 of stack \"Main\""},
        {&named, 300, "<false>"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Form(*c.object, c.form), c.text) << c.form;
}

TEST_F(ObjectNameTest, FileNamesTemplatesSubstacksAndHyperCardAddressing)
{
    Button button;
    button.SetOwner(m_card);
    button.StoreId(5);
    // A file name takes the place of the stack's name in the long forms; it is removed again below
    // so that later checks see "Main".
    m_stack->SetFileName(ZtSTR("/tmp/main.stk"));
    EXPECT_EQ(Form(button, kZtPropertyLongName), "button id 5 of card id 1002 of stack \"/tmp/main.stk\"");
    m_stack->SetFileName(nullptr);

    // An object without an owner is described as the template of its type, whatever long form is
    // asked for here.
    Button template_button;
    EXPECT_EQ(Form(template_button, kZtPropertyLongId), "the templateButton");

    ZtStack substack;
    substack.SetOwner(m_stack);
    substack.StoreId(1010);
    // The id 1010 does not stand in for the missing name, unlike with a button.
    EXPECT_EQ(Form(substack, kZtPropertyLongId), "");
    substack.StoreName(ZtNAME("Sub"));
    EXPECT_EQ(Form(substack, kZtPropertyLongId), "stack \"Sub\" of stack \"Main\"");

    // With this setting the owner decides the prefix: a button inside a group becomes "bkgnd
    // button", one directly on the card "card button".
    m_stack->SetHcAddressing(true);
    Group group;
    group.SetOwner(m_card);
    Button inside;
    inside.SetOwner(&group);
    inside.StoreName(ZtNAME("OK"));
    EXPECT_EQ(Form(inside, kZtPropertyName), "bkgnd button \"OK\"");
    EXPECT_EQ(Form(button, kZtPropertyAbbreviatedId), "card button id 5");
    m_stack->SetHcAddressing(false);

    // A group owned by the stack itself is called "bkgnd" even though the setting is off again.
    Group background;
    background.SetOwner(m_stack);
    background.StoreId(7);
    EXPECT_EQ(Form(background, kZtPropertyLongId), "bkgnd id 7 of stack \"Main\"");
}

} // namespace
