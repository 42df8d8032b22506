// Opening, closing and saving stacks: the refusals that stop before anything opens or is written.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/secure_mode.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Drives sheet, drawer, popup and save operations into one refusal each, then checks the error
// status, the exact list of codes and that the stack stayed closed. Each pass has two fresh
// stacks, one of them the default stack, and its own context. The default stack, target object and
// secure mode flags are globals, so they are saved first and put back for later tests.
TEST(StackWindows, RefusalsRaiseTheirErrors)
{
    ASSERT_TRUE(ZtEngineCreateNames());
    enum Form
    {
        kSheetInClosedStack,
        kDrawerInClosedStack,
        kLegacyDrawerInClosedStack,
        kPopupOfOwnStack,
        kSaveInSecureMode,
        kSaveWithBadVersion,
    };
    struct Case
    {
        Form form;
        std::vector<int> codes;
    };
    const Case kCases[] = {
        {kSheetInClosedStack, {582}}, {kDrawerInClosedStack, {582}}, {kLegacyDrawerInClosedStack, {582}},
        {kPopupOfOwnStack, {582}},    {kSaveInSecureMode, {679}},    {kSaveWithBadVersion, {632}},
    };
    uint32_t saved_flags = g_secureModeFlags;
    ZtStack* saved_default = g_defaultStack;
    ZtObject* saved_target = g_targetObject;
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        ZtExecErrors.Clear();
        ZtStack sheet, parent;
        // Points at a local of this pass, so the next pass has to set it again and the saved stack
        // returns after the loop.
        g_defaultStack = &parent;
        ZtExecContext context;
        switch (c.form) {
        case kSheetInClosedStack:
            ZtInterfaceExecSheetStack(context, &sheet, nullptr, true);
            break;
        case kDrawerInClosedStack:
            ZtInterfaceExecDrawerStack(context, &sheet, nullptr, true, 0, 0);
            break;
        case kLegacyDrawerInClosedStack:
            ZtInterfaceExecDrawerStackLegacy(context, &sheet, nullptr, true, 5, 6);
            break;
        case kPopupOfOwnStack:
            // The stack to pop up is also the target here. The old target returns right after the
            // call because the sheet does not outlive the pass.
            g_targetObject = &sheet;
            ZtInterfaceExecPopupStack(context, &sheet, nullptr, 8);
            g_targetObject = saved_target;
            break;
        case kSaveInSecureMode:
            g_secureModeFlags |= kZtSecureModeDisk;
            ZtInterfaceExecSaveStackAs(context, &sheet, kZtEmptyString);
            // Lifted within the same branch, so that the version case that follows runs without
            // the disk bar.
            g_secureModeFlags = saved_flags;
            break;
        case kSaveWithBadVersion: {
            ZtStringRef version = nullptr;
            // The text has the form of a version, yet 1.0 is not an accepted one.
            ASSERT_TRUE(ZtStringCreateWithCString("1.0", version));
            ZtInterfaceExecSaveStackWithVersion(context, &sheet, version);
            ZtValueRelease(version);
            break;
        }
        }
        EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
        EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), c.codes);
        EXPECT_FALSE(sheet.IsOpen());
    }
    g_defaultStack = saved_default;
    ZtExecErrors.Clear();
}

} // namespace
