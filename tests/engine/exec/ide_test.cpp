// The Ide module: where a put into the message box places its text, and the error when the message
// variable cannot take it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/globals.h"
#include "engine/exec/ide.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

namespace {

TEST(IdeTest, PutIntoTheMessageBoxPlacesTheTextByPreposition)
{
    // The put statement's ids: 7 into, 4 before, 1 after; any other id appends.
    const struct
    {
        uint32_t preposition;
        const char* result;
    } kCases[] = {{7, "new"}, {4, "newold"}, {1, "oldnew"}, {0, "oldnew"}, {12, "oldnew"}};
    ZtVariable* saved = g_messageVariable;
    ZtVariable* msg = ZtVariable::Create(ZtNAME("msg"));
    ASSERT_NE(msg, nullptr);
    g_messageVariable = msg;
    ZtStringRef old_text, new_text;
    ASSERT_TRUE(ZtStringCreateWithCString("old", old_text));
    ASSERT_TRUE(ZtStringCreateWithCString("new", new_text));
    for (const auto& c : kCases) {
        msg->SetValue(old_text);
        ZtExecContext context;
        ZtIdeExecPutIntoMessage(context, new_text, c.preposition);
        EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal) << c.preposition;
        ZtStringRef text = nullptr;
        ASSERT_TRUE(context.ConvertToString(msg->GetValueRef(), text));
        EXPECT_EQ(ZtTestText(text), c.result) << c.preposition;
        ZtValueRelease(text);
    }
    // Without a message variable the put fails with its error.
    g_messageVariable = nullptr;
    ZtExecErrors.Clear();
    ZtExecContext context;
    ZtIdeExecPutIntoMessage(context, new_text, 7);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), std::vector<int>{467});
    ZtExecErrors.Clear();
    g_messageVariable = saved;
    delete msg;
    ZtValueRelease(old_text);
    ZtValueRelease(new_text);
}

} // namespace
