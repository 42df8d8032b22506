// The engine hook registry: handler hooks are asked newest first, only kind 0 takes calls, and
// removal takes out exactly the entry named.

#include "engine/core/engine_open.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Registers two callback tables that log their calls in s_asked, so the order of asking is checked
// along with the answers. kFirst declines both questions and kSecond accepts both, which lets a
// question pass from one to the other. The registry outlives the test, so each hook added is
// removed again.
std::vector<std::string> s_asked;

bool FirstHas(ZtNameRef)
{
    s_asked.push_back("first has");
    return false;
}

bool FirstCall(ZtNameRef, ZtParameter*, uint32_t&)
{
    s_asked.push_back("first call");
    return false;
}

bool SecondHas(ZtNameRef)
{
    s_asked.push_back("second has");
    return true;
}

bool SecondCall(ZtNameRef, ZtParameter*, uint32_t& r_status)
{
    s_asked.push_back("second call");
    r_status = 7;
    return true;
}

const ZtEngineHandlerHookCallbacks kFirst = {FirstHas, FirstCall};
const ZtEngineHandlerHookCallbacks kSecond = {SecondHas, SecondCall};

TEST(EngineOpenTest, HandlerHooksAreAskedNewestFirst)
{
    uint32_t status = 0;
    EXPECT_FALSE(ZtEngineHookHasHandler(ZtNAME("x")));
    EXPECT_FALSE(ZtEngineHookCallHandler(ZtNAME("x"), nullptr, status));

    // The accepting hook goes in first; added the other way round, it would answer before kFirst
    // was asked.
    ASSERT_TRUE(ZtEngineAddHook(0, &kSecond));
    ASSERT_TRUE(ZtEngineAddHook(0, &kFirst));
    // An entry of another kind is never asked.
    ASSERT_TRUE(ZtEngineAddHook(1, &kSecond));

    s_asked.clear();
    EXPECT_TRUE(ZtEngineHookHasHandler(ZtNAME("x")));
    EXPECT_TRUE(ZtEngineHookCallHandler(ZtNAME("x"), nullptr, status));
    EXPECT_EQ(status, 7u);
    EXPECT_EQ(s_asked, (std::vector<std::string>{"first has", "second has", "first call", "second call"}));

    ZtEngineRemoveHook(0, &kSecond);
    // Removing an entry that is already gone must do nothing, and must leave the kind 1 entry with
    // the same callbacks alone.
    ZtEngineRemoveHook(0, &kSecond);
    s_asked.clear();
    EXPECT_FALSE(ZtEngineHookHasHandler(ZtNAME("x")));
    EXPECT_EQ(s_asked, std::vector<std::string>{"first has"});

    ZtEngineRemoveHook(0, &kFirst);
    ZtEngineRemoveHook(1, &kSecond);
    EXPECT_FALSE(ZtEngineHookHasHandler(ZtNAME("x")));
}

} // namespace
