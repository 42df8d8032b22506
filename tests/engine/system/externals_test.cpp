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
#include "engine/system/external_described.h"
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
        std::filesystem::copy_file(ZT_DESCRIBED_EXTERNAL, m_folder / "described.so");
        std::filesystem::copy_file(ZT_DESCRIBED_NO_INIT, m_folder / "uninitialised.so");
        ZtStack* stack = m_object.GetOwnStack();
        ZtStringRef file = Str((m_folder / "test.stack").string());
        stack->SetFileName(file);
        ZtValueRelease(file);
        ZtStringRef externals =
            Str("first.so\nnone.so\nmissing.so\nsecond.so\ndescribed.so\nuninitialised.so");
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
    EXPECT_EQ(ZtTestText(names), "dnoinit\ndset\nxarrays\nxcmd\nxfail\nxpass");
    ZtValueRelease(names);
    stack->GetExternalFunctions(context, names);
    EXPECT_EQ(ZtTestText(names), "dfail\ndsum\nxeval\nxother");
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

// A library refused at first contact stays refused: a later load neither takes it nor starts it.
TEST_F(Externals, ARefusedLibraryIsRefusedAgain)
{
    std::filesystem::copy_file(ZT_DESCRIBED_REFUSED, m_folder / "refused.so");
    ZtStringRef path = Str((m_folder / "refused.so").string());
    EXPECT_EQ(ZtExternalLoad(path), nullptr);
    EXPECT_EQ(ZtExternalLoad(path), nullptr);
    ZtValueRelease(path);
    void* library = dlopen((m_folder / "refused.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using InterfaceEntry = const ZtExternalInterface* (*)();
    auto interface = reinterpret_cast<InterfaceEntry>(dlsym(library, "ZtDescribedFixtureInterface"));
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface(), nullptr) << "the refused library was started";
    dlclose(library);
}

// ---- Described externals.

TEST_F(Externals, DescribedHandlersWorkOnTheCallersVariables)
{
    // A plain variable is the caller's own; an expression is a copy.
    EXPECT_EQ(Run("global gA, gB\nput 1 into tA\ndset tA\nput tA into gA\nput 1 into tB\ndset tB + 0\n"
                  "put tB into gB\nglobal gR\nput the result into gR"),
              kZtExecStatusNormal)
        << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(GlobalText("gA"), "42");
    EXPECT_EQ(GlobalText("gB"), "1");
    EXPECT_EQ(GlobalText("gR"), "done");

    EXPECT_EQ(Run("global gS\nput dsum(1.5, \"2\", 0x10) into gS"), kZtExecStatusNormal)
        << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(GlobalText("gS"), "19.5");

    EXPECT_EQ(Run("get dfail()"), kZtExecStatusError);
    EXPECT_EQ(Codes(ZtExecErrors).front(), 634);
    EXPECT_NE(ZtTestErrorText(ZtExecErrors).find("it went wrong"), std::string::npos);
    ZtExecErrors.Clear();

    // A library without an initialiser loads, but none of its handlers runs.
    EXPECT_EQ(Run("dnoinit"), kZtExecStatusError);
    EXPECT_EQ(Codes(ZtExecErrors).front(), 811);
    EXPECT_NE(ZtTestErrorText(ZtExecErrors).find("uninitialised external"), std::string::npos);
}

class DescribedInterface : public Externals
{
protected:
    void SetUp() override
    {
        Externals::SetUp();
        m_library = dlopen((m_folder / "described.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(m_library, nullptr);
        auto get = reinterpret_cast<const ZtExternalInterface* (*)()>(
            dlsym(m_library, "ZtDescribedFixtureInterface"));
        ASSERT_NE(get, nullptr);
        m_interface = get();
        ASSERT_NE(m_interface, nullptr);
    }
    void TearDown() override
    {
        if (m_library != nullptr) dlclose(m_library);
        Externals::TearDown();
    }
    ZtExternalVariableRef Make(const char* text)
    {
        ZtExternalVariableRef variable = nullptr;
        EXPECT_EQ(m_interface->variable_create(&variable), 0u);
        EXPECT_EQ(m_interface->variable_store(variable, kZtExternalValueUtf8CString, &text), 0u);
        return variable;
    }

    void* m_library = nullptr;
    const ZtExternalInterface* m_interface = nullptr;
};

TEST_F(DescribedInterface, IntegerFetchesReadTextAndNumbersStrictly)
{
    struct Case
    {
        const char* text;
        uint32_t options;
        uint32_t error;
        int64_t value;
    };
    const Case cases[] = {
        {"0x1F", kZtExternalValueInteger, 0, 31},
        {"010", kZtExternalValueInteger | kZtExternalOptionOctalOn, 0, 8},
        {"010", kZtExternalValueInteger | kZtExternalOptionOctalOff, 0, 10},
        {" 12.000 ", kZtExternalValueInteger, 0, 12},
        {"12.5", kZtExternalValueInteger, kZtExternalErrorNotAnInteger, 0},
        {"12.", kZtExternalValueInteger, kZtExternalErrorNotANumber, 0},
        {"12x", kZtExternalValueInteger, kZtExternalErrorNotANumber, 0},
        {"-1", kZtExternalValueCardinal, kZtExternalErrorNumericOverflow, 0},
        {"-2147483648", kZtExternalValueInteger, 0, -2147483648LL},
        {"2147483648", kZtExternalValueInteger, kZtExternalErrorNumericOverflow, 0},
        {"4294967295", kZtExternalValueCardinal, 0, 4294967295LL},
    };
    for (const Case& c : cases) {
        ZtExternalVariableRef variable = Make(c.text);
        int64_t value = 0;
        uint32_t error = 0;
        if ((c.options & 0xFF) == kZtExternalValueCardinal) {
            uint32_t cardinal = 0;
            error = m_interface->variable_fetch(variable, c.options, &cardinal);
            value = cardinal;
        } else {
            int32_t integer = 0;
            error = m_interface->variable_fetch(variable, c.options, &integer);
            value = integer;
        }
        EXPECT_EQ(error, c.error) << c.text;
        if (c.error == 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        m_interface->variable_release(variable);
    }

    ZtExternalVariableRef number = nullptr;
    m_interface->variable_create(&number);
    for (double real : {3.0000000000000004, 3.1}) {
        m_interface->variable_store(number, kZtExternalValueReal, &real);
        int32_t integer = 0;
        uint32_t error = m_interface->variable_fetch(number, kZtExternalValueInteger, &integer);
        EXPECT_EQ(error, real == 3.1 ? kZtExternalErrorNotAnInteger : 0u) << real;
        if (error == 0) {
            EXPECT_EQ(integer, 3);
        }
    }
    m_interface->variable_release(number);
}

TEST_F(DescribedInterface, ArraysThroughKeys)
{
    ZtExternalVariableRef variable = Make("");
    ZtExternalVariableRef element = nullptr;
    const char* key = "k";
    EXPECT_EQ(m_interface->variable_lookup_key(variable, kZtExternalValueUtf8CString, &key, false, &element),
              0u);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(m_interface->variable_lookup_key(variable, kZtExternalValueUtf8CString, &key, true, &element),
              0u);
    ASSERT_NE(element, nullptr);
    m_interface->variable_release(element);
    uint32_t count = 0;
    EXPECT_EQ(m_interface->variable_count_keys(variable, &count), 0u);
    EXPECT_EQ(count, 1u);
    const char* more = "more";
    EXPECT_EQ(m_interface->variable_append(variable, kZtExternalValueUtf8CString, &more),
              kZtExternalErrorNotAString);

    uint32_t iterator = 0;
    char* read = nullptr;
    ZtExternalVariableRef value = nullptr;
    EXPECT_EQ(
        m_interface->variable_iterate_keys(variable, &iterator, kZtExternalValueUtf8CString, &read, &value),
        0u);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read, "k");
    free(read);
    m_interface->variable_release(value);
    EXPECT_EQ(m_interface->variable_remove_key(variable, kZtExternalValueUtf8CString, &key), 0u);
    EXPECT_EQ(m_interface->variable_remove_key(variable, kZtExternalValueUtf8CString, &key),
              kZtExternalErrorFailed);
    m_interface->variable_release(variable);

    ZtExternalVariableRef text = Make("ab");
    EXPECT_EQ(m_interface->variable_append(text, kZtExternalValueUtf8CString, &more), 0u);
    char* joined = nullptr;
    EXPECT_EQ(m_interface->variable_fetch(text, kZtExternalValueNativeCString, &joined), 0u);
    EXPECT_STREQ(joined, "abmore") << "the handle's own buffer";
    bool flag = true;
    EXPECT_EQ(m_interface->variable_fetch(text, kZtExternalValueBoolean, &flag), kZtExternalErrorNotABoolean);
    m_interface->variable_release(text);
}

} // namespace
