// The installer mode's relaunch question: whether the default stack handles "relaunch", and its name.

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"

namespace {

struct RelaunchCase
{
    const char* script;
    bool handles;
};

TEST(InstallerModeHooks, RelaunchNameTellsWhetherTheDefaultStackHandlesRelaunch)
{
    const RelaunchCase cases[] = {
        {"on relaunch\n  pass relaunch\nend relaunch", true},
        {"on startUp\nend startUp", false},
        {"function relaunch\nend relaunch", false},
        {"", false},
    };
    ZtStack* saved = g_defaultStack;
    // A main stack's script compiles under the dispatcher that owns it.
    ZtDispatcher dispatcher;
    for (const RelaunchCase& c : cases) {
        ZtStack stack;
        stack.SetOwner(&dispatcher);
        stack.StoreName(ZtNAME("Main Program"));
        ZtStringRef script = nullptr;
        ASSERT_TRUE(ZtStringCreateWithCString(c.script, script));
        stack.SetScriptText(script);
        ZtValueRelease(script);
        g_defaultStack = &stack;
        ZtStringRef name = nullptr;
        EXPECT_EQ(ZtModeGetRelaunchName(name), c.handles) << c.script;
        EXPECT_TRUE(ZtStringIsEqualToCString(name, "Main Program", kZtStringOptionCompareExact)) << c.script;
        ZtValueRelease(name);
        g_defaultStack = saved;
    }
    g_defaultStack = nullptr;
    ZtStringRef name = nullptr;
    EXPECT_FALSE(ZtModeGetRelaunchName(name));
    EXPECT_TRUE(ZtStringIsEmpty(name));
    ZtValueRelease(name);
    g_defaultStack = saved;
}

} // namespace
