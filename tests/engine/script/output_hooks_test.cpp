// Output hooks: the message box prepositions, and the fixed answers of the server settings.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/output_hooks.h"
#include "engine/script/variable.h"

namespace {

// Narrows each character to one byte, so it suits only expected results in plain ASCII. A value
// that cannot be converted gives "<not text>", which matches no row below and so fails the
// comparison.
std::string Text(ZtValueRef value)
{
    ZtExecContext context;
    ZtStringRef string;
    if (!context.ConvertToString(value, string)) return "<not text>";
    std::string out;
    for (uint32_t i = 0; i < ZtStringGetLength(string); i++)
        out.push_back(char(ZtStringGetCharAtIndex(string, i)));
    ZtValueRelease(string);
    return out;
}

TEST(OutputHooksTest, MessageVariablePrepositions)
{
    // Codes 1 and 4 replace the content, 2 appends and 3 puts the new text in front: with code 2,
    // "old" and "new" give "oldnew". Any other code must be refused and leave "old" as it was.
    const struct
    {
        uint32_t code;
        bool taken;
        const char* result;
    } kCases[] = {{1, true, "new"},  {4, true, "new"},  {2, true, "oldnew"}, {3, true, "newold"},
                  {5, false, "old"}, {6, false, "old"}, {7, false, "old"},   {8, false, "old"},
                  {9, false, "old"}, {0, false, "old"}, {10, false, "old"}};
    ZtVariable* saved = g_messageVariable;
    // A "msg" without the special mark, so nothing is shown while the hooks are exercised.
    ZtVariable* msg = ZtVariable::Create(ZtNAME("msg"));
    ASSERT_NE(msg, nullptr);
    g_messageVariable = msg;
    ZtStringRef old_text, new_text;
    ASSERT_TRUE(ZtStringCreateWithCString("old", old_text));
    ASSERT_TRUE(ZtStringCreateWithCString("new", new_text));
    for (const auto& c : kCases) {
        // A taken code changes the variable, so each row has to start from "old" again.
        msg->SetValue(old_text);
        ZtExecContext context;
        EXPECT_EQ(ZtMessageVariableSet(context, c.code, new_text), c.taken) << c.code;
        EXPECT_EQ(Text(msg->GetValueRef()), c.result) << c.code;
    }
    // Without a message variable even code 1, taken above, must be refused.
    g_messageVariable = nullptr;
    ZtExecContext context;
    EXPECT_FALSE(ZtMessageVariableSet(context, 1, new_text));
    // The global goes back to its former value before msg is deleted, so it never points at a
    // deleted variable.
    g_messageVariable = saved;
    delete msg;
    ZtValueRelease(old_text);
    ZtValueRelease(new_text);
}

TEST(OutputHooksTest, ServerSettingsAnswerFixedValues)
{
    // The values passed in differ from the answers expected below, so a setter that really stored
    // its argument would be noticed.
    ZtServerSetErrorMode(5);
    ZtServerSetOutputTextEncoding(7);
    ZtServerSetOutputLineEndings(0);
    EXPECT_EQ(ZtServerGetErrorMode(), 0);
    EXPECT_EQ(ZtServerGetOutputTextEncoding(), 1);
    EXPECT_EQ(ZtServerGetOutputLineEndings(), 2);
    ZtStringRef id;
    EXPECT_TRUE(ZtServerSetSessionId(kZtEmptyString));
    ZtServerGetSessionId(id);
    EXPECT_EQ(ZtStringGetLength(id), 0u);
    ZtValueRelease(id);
    ZtExecContext context;
    EXPECT_FALSE(ZtServerPutMarkup(context, kZtEmptyString));
}

} // namespace
