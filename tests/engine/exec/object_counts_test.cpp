// Counting the objects of a stack, a card or a group, as "the number of" reads them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Builds a stack of three cards with one marked, then lets a script count cards and buttons and
// compares the logged numbers. Each card count is asked once for "this stack" and once with no
// owner, which falls back to the default stack.
TEST(ObjectCounts, CardsAndMarkedCardsOfAStack)
{
    ZtTestLogScope log;
    ZtTestScriptObject object;
    ZtStack* stack = object.GetOwnStack();
    // The stack already has one card, so two more make the expected three.
    auto* second = new ZtCard;
    auto* third = new ZtCard;
    stack->AppendCard(second);
    stack->AppendCard(third);
    third->SetMark(true);
    ZtStack* saved = g_defaultStack;
    // Without this, the counts that name no stack would read whatever stack was the default
    // before.
    g_defaultStack = stack;
    ASSERT_EQ(object.SetScript("on t\nput the number of cards of this stack & cr after $log\n"
                               "put the number of marked cards of this stack & cr after $log\n"
                               "put the number of cards & cr after $log\n"
                               "put the number of marked cards & cr after $log\n"
                               "put the number of buttons of this card & cr after $log\nend t\n"),
              1u)
        << ZtTestErrorText(ZtParseErrors);
    EXPECT_EQ(object.Run(kZtHandlerTypeMessage, ZtNAME("t"), nullptr), 1u) << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>({"3", "1", "3", "1", "0"}));
    // Counting marked cards filters the stack for a while; a filter left on would hide unmarked
    // cards from later code.
    EXPECT_FALSE(stack->IsMarkedOnly()) << "the filter is put back";
    g_defaultStack = saved;
    ZtExecErrors.Clear();
}

} // namespace
