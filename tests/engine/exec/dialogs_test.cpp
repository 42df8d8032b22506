// The answer and ask dialogs without dialog stacks: the request text comes back as the answer; the
// custom colours of the colour dialog.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/secure_mode.h"
#include "tests/support/script_run_fixture.h"

namespace {

// Shows NUL as a bar and a line feed as a slash, so an answer built from NUL-separated fields can
// be compared with a plain literal: "A\nB\nC" reads "A/B/C".
std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\0' ? std::string("|") : c == '\n' ? std::string("/") : std::string(1, c);
    return out;
}

// Reads a global after Run has finished. The two markers in angle brackets keep a missing global
// or a failed conversion from passing for empty text.
std::string GlobalText(const char* name)
{
    ZtVariable* global = ZtVariable::FindGlobalByCString(name);
    if (global == nullptr) return "<none>";
    ZtExecContext context;
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(global->GetValueRef(), text)) return "<error>";
    std::string result;
    // Copied by length and index rather than as a C string, so the NULs inside an answer survive
    // for Printable.
    for (uint32_t i = 0; i < ZtStringGetLength(text); ++i)
        result += char(ZtStringGetCharAtIndex(text, i));
    ZtValueRelease(text);
    return result;
}

class Dialogs : public ZtScriptRunTest
{
protected:
    void SetUp() override
    {
        ZtScriptRunTest::SetUp();
        ASSERT_TRUE(ZtEngineCreateNames());
        // Made after the base fixture and the names are up; TearDown undoes the steps in the
        // opposite order.
        g_dialogDataVariable = ZtVariable::Create(ZtNAME("Ztdialogdata"));
    }
    void TearDown() override
    {
        delete g_dialogDataVariable;
        g_dialogDataVariable = nullptr;
        // FileDialogsNeedTheDisk raises a bar in this process-wide value, which would otherwise
        // stay up for later tests.
        g_secureModeFlags = 0;
        ZtEngineReleaseNames();
        ZtScriptRunTest::TearDown();
    }
};

TEST_F(Dialogs, WithoutADialogStackTheRequestIsTheAnswer)
{
    struct Case
    {
        const char* statement;
        const char* answer;
    };
    // Two bars in a row mark an empty field, here the missing title.
    const Case cases[] = {
        {"answer information \"Hello\" with \"A\" or \"B\" or \"C\" titled \"T\"",
         "answer information|T|Hello|A/B/C|false"},
        {"answer \"Hi\"", "answer plain||Hi||false"},
        {"ask \"Name?\" with \"Ann\"", "ask plain||Name?|Ann|false"},
        {"ask password clear \"Secret?\"", "ask clear||Secret?|"},
        {"answer folder \"Where?\"", "answer folder||Where?||"},
        {"answer files \"Which?\" with filter \"*.txt\"", "answer files||Which?|*.txt||"},
    };
    for (const Case& c : cases) {
        // The script copies its results into globals because GlobalText looks up nothing else.
        std::string script = "global gIt, gResult\n" + std::string(c.statement) +
                             "\nput it into gIt\nput the result into gResult";
        EXPECT_EQ(Run(script), kZtExecStatusNormal) << c.statement;
        EXPECT_EQ(Printable(GlobalText("gIt")), c.answer) << c.statement;
        EXPECT_EQ(GlobalText("gResult"), "") << c.statement;
    }
}

TEST_F(Dialogs, FileDialogsNeedTheDisk)
{
    ZtSecureModeBar(kZtSecureModeDisk);
    EXPECT_EQ(Run("answer file \"Which?\""), kZtExecStatusError);
    EXPECT_EQ(Codes(ZtExecErrors).front(), 679);
    // Emptied so that the second Run starts without the refusal; it shows that a plain answer
    // still works under the same bar.
    ZtExecErrors.Clear();
    EXPECT_EQ(Run("answer \"Still fine\""), kZtExecStatusNormal);
}

TEST_F(Dialogs, ColorDialogColorsKeepSixteenEntries)
{
    EXPECT_EQ(Run("set the colorDialogColors to \"255,0,0\" & return & \"0,128,255\" & return & \"1,2,3\"\n"
                  "global gColors\nput the colorDialogColors into gColors"),
              kZtExecStatusNormal)
        << ZtTestErrorText(ZtExecErrors);
    // Sixteen entries need fifteen line feeds: two between the three colours and thirteen for the
    // empty entries after them.
    std::string expected = "255,0,0\n0,128,255\n1,2,3" + std::string(13, '\n');
    EXPECT_EQ(GlobalText("gColors"), expected);
    // A text that is no colour ends the list there.
    EXPECT_EQ(Run("set the colorDialogColors to \"9,9,9\" & return & \"nonsense\" & return & \"1,2,3\"\n"
                  "global gColors\nput the colorDialogColors into gColors"),
              kZtExecStatusNormal);
    // One colour and fifteen empty entries: the valid third line is not reached, and the second
    // and third colours of the first script are gone too.
    EXPECT_EQ(GlobalText("gColors"), "9,9,9" + std::string(15, '\n'));
}

} // namespace
