// Externals: a stack's command-table libraries loaded from its folder, their handlers on the
// message path, the callbacks they use, and the lists that share one loaded library.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/externals.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/test_text.h"

namespace {

std::string GlobalText(const char* name)
{
    ZtVariable* global = ZtVariable::FindGlobalByCString(name);
    if (global == nullptr) return "<none>";
    ZtExecContext context;
    ZtStringRef text = nullptr;
    if (!context.ConvertToString(global->GetValueRef(), text)) return "<error>";
    std::string result = ZtTestText(text);
    ZtValueRelease(text);
    return result;
}

std::string ResultText()
{
    ZtExecContext context;
    ZtStringRef text = nullptr;
    if (g_resultVariable == nullptr || !context.ConvertToString(g_resultVariable->GetValueRef(), text))
        return "";
    std::string result = ZtTestText(text);
    ZtValueRelease(text);
    return result;
}

ZtStringRef Str(const std::string& text)
{
    ZtStringRef string = nullptr;
    ZtStringCreateWithCString(text.c_str(), string);
    return string;
}

class Externals : public ZtScriptRunTest
{
protected:
    void SetUp() override
    {
        ZtScriptRunTest::SetUp();
        ASSERT_TRUE(ZtEngineCreateNames());
        m_folder = std::filesystem::temp_directory_path() /
                   ("zt-externals-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        std::filesystem::copy_file(ZT_XTABLE_FIRST, m_folder / "first.so");
        std::filesystem::copy_file(ZT_XTABLE_SECOND, m_folder / "second.so");
        std::filesystem::copy_file(ZT_NO_EXTERNAL, m_folder / "none.so");
        ZtStack* stack = m_object.GetOwnStack();
        ZtStringRef file = Str((m_folder / "test.stack").string());
        stack->SetFileName(file);
        ZtValueRelease(file);
        ZtStringRef externals = Str("first.so\nnone.so\nmissing.so\nsecond.so");
        stack->SetExternals(externals);
        ZtValueRelease(externals);
        stack->LoadExternals();
    }
    void TearDown() override
    {
        m_object.GetOwnStack()->UnloadExternals();
        ZtExternalsShutdown();
        std::filesystem::remove_all(m_folder);
        ZtEngineReleaseNames();
        ZtScriptRunTest::TearDown();
    }

    std::filesystem::path m_folder;
};

TEST_F(Externals, TheStackListsItsLibrariesHandlers)
{
    ZtStack* stack = m_object.GetOwnStack();
    ASSERT_TRUE(stack->HasLoadedExternals());
    ZtExecContext context;
    ZtStringRef names = nullptr;
    stack->GetExternalCommands(context, names);
    // The second library's "XCMD" is the first one's "xcmd": the library loaded first keeps it.
    EXPECT_EQ(ZtTestText(names), "xarrays\nxcmd\nxfail\nxpass");
    ZtValueRelease(names);
    stack->GetExternalFunctions(context, names);
    EXPECT_EQ(ZtTestText(names), "xeval\nxother");
    ZtValueRelease(names);
}

TEST_F(Externals, HandlersRunOnTheMessagePath)
{
    // Of the native and the UTF-8 form of one name, the UTF-8 one answers.
    EXPECT_EQ(Run("xcmd \"a\", 1+1"), kZtExecStatusNormal);
    EXPECT_EQ(ResultText(), "utf8:a,2");

    EXPECT_EQ(Run("xfail"), kZtExecStatusError);
    EXPECT_EQ(Codes(ZtExecErrors).front(), 634);
    EXPECT_NE(ZtTestErrorText(ZtExecErrors).find("bad thing"), std::string::npos);
    ZtExecErrors.Clear();

    // A passed command goes on along the path, where nothing else handles it.
    EXPECT_EQ(Run("xpass"), kZtExecStatusError);
    EXPECT_EQ(Codes(ZtExecErrors).front(), 573);
}

TEST_F(Externals, CallbacksReachTheRunningHandler)
{
    EXPECT_EQ(Run("global gR\nput xeval(\"6 * 7\") into gR"), kZtExecStatusNormal);
    EXPECT_EQ(GlobalText("gR"), "0,42,0");
    EXPECT_EQ(GlobalText("gFromExternal"), "42");

    EXPECT_EQ(Run("global gR, gS\nput 1 into tA[\"x\"]\nput 2 into tA[\"y\"]\nxarrays \"tA\", \"tB\"\n"
                  "put the result into gR\nput tB[1] && tB[2] into gS"),
              kZtExecStatusNormal);
    std::string read = GlobalText("gR");
    EXPECT_EQ(read.substr(0, 6), "0:2:2,") << read;
    EXPECT_NE(read.find("x=1"), std::string::npos) << read;
    EXPECT_NE(read.find("y=2"), std::string::npos) << read;
    EXPECT_EQ(read.substr(read.size() - 2), ":0") << read;
    EXPECT_EQ(GlobalText("gS"), "first second");
}

TEST_F(Externals, ListsShareOneLibraryAndItsShutdown)
{
    auto* other = new ZtExternalList;
    ZtStringRef path = Str((m_folder / "first.so").string());
    ASSERT_TRUE(other->Load(path));
    ZtValueRelease(path);
    EXPECT_TRUE(other->HasHandler(ZtNAME("XCMD"), kZtHandlerTypeMessage));
    EXPECT_FALSE(other->HasHandler(ZtNAME("xcmd"), kZtHandlerTypeFunction));

    // A command called as a function is not handled; without a running handler the expression
    // callback reports failure.
    bool made = false;
    ZtValueRef sum = Str("1+2");
    ZtParameter* parameters = ZtParameter::CreateChain(&sum, 1, made);
    ZtValueRelease(sum);
    EXPECT_EQ(other->Handle(nullptr, kZtHandlerTypeFunction, ZtNAME("xcmd"), parameters),
              kZtExecStatusNotHandled);
    ZtExecContext* saved = g_currentExecContext;
    g_currentExecContext = nullptr;
    EXPECT_EQ(other->Handle(nullptr, kZtHandlerTypeFunction, ZtNAME("xeval"), parameters),
              kZtExecStatusNormal);
    g_currentExecContext = saved;
    EXPECT_EQ(ResultText(), "1,,0");
    delete parameters;

    void* library = dlopen((m_folder / "first.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto* version = static_cast<int32_t*>(dlsym(library, "g_xtableVersion"));
    auto* shutdowns = static_cast<int32_t*>(dlsym(library, "g_xtableShutdowns"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(shutdowns, nullptr);
    EXPECT_EQ(*version, 4);
    m_object.GetOwnStack()->UnloadExternals();
    EXPECT_EQ(*shutdowns, 0) << "the other list still uses the library";
    delete other;
    EXPECT_EQ(*shutdowns, 1);
    dlclose(library);
}

TEST_F(Externals, AStackWhoseLibrariesOfferNothingHasNoList)
{
    ZtStack* stack = m_object.GetOwnStack();
    stack->UnloadExternals();
    ZtStringRef externals = Str("none.so\nmissing.so");
    stack->SetExternals(externals);
    ZtValueRelease(externals);
    stack->LoadExternals();
    EXPECT_FALSE(stack->HasLoadedExternals());
    EXPECT_EQ(ZtTestText(stack->GetExternals()), "none.so\nmissing.so");
}

} // namespace
