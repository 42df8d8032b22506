// Extension modules in the engine: loading from a file and from data by the load statement, the
// results of failed loads and unloads, the list of loaded extensions, messages answered by library
// handlers with their parameters converted both ways, and the foreign-library path of an extension
// with a resource folder.

#include "engine/exec/extensions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "modules/vm/script_vm.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/module_bytes.h"
#include "tests/support/script_run_fixture.h"

namespace {

using vmtest::Bytes;
using vmtest::Code;
using vmtest::ForeignType;
using vmtest::HandlerType;
using vmtest::Op;
using vmtest::OptionalType;
using vmtest::TestModule;

enum : uint32_t
{
    kNumber = 0,
    kAny = 1,
    kOptionalNumber = 2,
    kOptionalAny = 3,
    kIn = kZtHandlerTypeFieldModeIn,
    kInOut = kZtHandlerTypeFieldModeInOut,
};

// A library whose handlers echo, swap, list and hand out a handler value. `tag` is the constant the
// "extWho" handler answers, so that two libraries can be told apart.
Bytes Library(const std::string& name, const std::string& tag, uint32_t kind = kZtScriptModuleKindLibrary)
{
    TestModule module(name);
    module.kind = kind;
    module.AddType(ForeignType("ZtNumberTypeInfo"));
    module.AddType(ForeignType("ZtAnyTypeInfo"));
    module.AddType(OptionalType(kNumber));
    module.AddType(OptionalType(kAny));
    uint32_t who = module.AddValue(vmtest::StringValue(tag));
    uint32_t one_number = module.AddType(HandlerType({{kIn, kNumber, "value"}}, kAny));
    uint32_t echo = module.AddHandler("extEcho", one_number, Code({Op(kZtOpReturn, {0})}));
    uint32_t maybe_type = module.AddType(HandlerType({{kIn, kOptionalNumber, "value"}}, kOptionalAny));
    module.AddHandler("extMaybe", maybe_type, Code({Op(kZtOpReturn, {0})}));
    uint32_t swap_type = module.AddType(HandlerType({{kInOut, kAny, "a"}, {kInOut, kAny, "b"}}, kAny));
    module.AddHandler("extSwap", swap_type,
                      Code({Op(kZtOpMove, {2, 0}), Op(kZtOpMove, {0, 1}), Op(kZtOpMove, {1, 2}),
                            Op(kZtOpReturn, {2})}));
    uint32_t two_any = module.AddType(HandlerType({{kIn, kAny, "a"}, {kIn, kAny, "b"}}, kAny));
    module.AddHandler("extItems", two_any, Code({Op(kZtOpMakeList, {2, 0, 1}), Op(kZtOpReturn, {2})}));
    uint32_t none = module.AddType(HandlerType({}, kAny));
    module.AddHandler("extHandler", none, Code({Op(kZtOpReadDefinition, {0, echo}), Op(kZtOpReturn, {0})}));
    module.AddHandler("extWho", none, Code({Op(kZtOpLoadConstant, {0, who}), Op(kZtOpReturn, {0})}));
    return module.Encode();
}

std::string Text(ZtValueRef value)
{
    ZtStringRef text = nullptr;
    ZtExecContext context;
    if (value == nullptr || !context.ConvertToString(value, text)) return "<none>";
    std::string out = ZtTestUtf8(text);
    ZtValueRelease(text);
    return out;
}

class Extensions : public ZtScriptRunTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ZtScriptInitialize()); }
    static void TearDownTestSuite() { ZtScriptFinalize(); }

    void TearDown() override
    {
        // Whatever a test left loaded goes, so that the next can load the same names.
        ZtProperListRef loaded = nullptr;
        ASSERT_TRUE(ZtExtensionListLoaded(loaded));
        std::vector<std::string> names;
        for (uint32_t i = 0; i < ZtProperListGetLength(loaded); ++i)
            names.push_back(Text(ZtProperListFetchElementAtIndex(loaded, i)));
        ZtValueRelease(loaded);
        for (const std::string& name : names)
            EXPECT_EQ(Unload(name), "") << name;
        for (const std::string& path : m_files)
            std::remove(path.c_str());
        EXPECT_FALSE(ZtErrorIsPending());
        ZtScriptRunTest::TearDown();
    }

    std::string WriteFile(const Bytes& bytes)
    {
        std::string path = testing::TempDir() + "zt_extension_" + std::to_string(m_files.size()) + ".lcm";
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return path;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        m_files.push_back(path);
        return path;
    }

    // "the result" after a statement of the script.
    std::string ResultOf(const std::string& statement)
    {
        EXPECT_EQ(Run(statement), kZtExecStatusNormal) << statement << ZtTestErrorText(ZtExecErrors);
        return Text(g_resultVariable->GetValueRef());
    }

    std::string LoadData(const Bytes& bytes, ZtStringRef resource_path = nullptr)
    {
        ZtDataRef data;
        EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
        ZtExecContext context;
        ZtExtensionLoadFromData(context, data, resource_path);
        ZtValueRelease(data);
        return Text(g_resultVariable->GetValueRef());
    }

    std::string Unload(const std::string& name)
    {
        ZtExecContext context;
        ZtStringRef text;
        EXPECT_TRUE(ZtStringCreateWithCString(name.c_str(), text));
        ZtExtensionUnload(context, text);
        ZtValueRelease(text);
        return Text(g_resultVariable->GetValueRef());
    }

    static std::vector<std::string> Loaded()
    {
        ZtProperListRef loaded = nullptr;
        EXPECT_TRUE(ZtExtensionListLoaded(loaded));
        std::vector<std::string> names;
        for (uint32_t i = 0; loaded != nullptr && i < ZtProperListGetLength(loaded); ++i)
            names.push_back(Text(ZtProperListFetchElementAtIndex(loaded, i)));
        ZtValueRelease(loaded);
        return names;
    }

    std::vector<std::string> m_files;
};

TEST_F(Extensions, LoadStatementFromFileAndData)
{
    std::string path = WriteFile(Library("com.example.greeter", "greeter"));
    EXPECT_EQ(ResultOf("load extension from file \"" + path + "\""), "");
    EXPECT_EQ(Loaded(), std::vector<std::string>{"com.example.greeter"});
    EXPECT_EQ(ResultOf("load extension from file \"" + path + "\""), "module already loaded");
    EXPECT_EQ(ResultOf("unload extension \"COM.EXAMPLE.GREETER\""), "");
    EXPECT_EQ(ResultOf("unload extension \"com.example.greeter\""), "module not loaded");
    // From data: the bytes of the file, read by the script.
    EXPECT_EQ(ResultOf("load extension from data URL (\"binfile:" + path + "\") with resource path \"/r\""), "");
    EXPECT_EQ(Loaded(), std::vector<std::string>{"com.example.greeter"});
    EXPECT_EQ(ResultOf("put the loadedextensions into tList\nreturn tList"), "com.example.greeter");
}

TEST_F(Extensions, MalformedModulesLeaveTheReasonInTheResult)
{
    Bytes good = Library("com.example.broken", "broken");
    Bytes truncated(good.begin(), good.begin() + long(good.size() / 2));
    TestModule unusable("com.example.unusable");
    unusable.kind = kZtScriptModuleKindLibrary;
    unusable.AddDependency("com.example.missing");
    struct Case
    {
        Bytes bytes;
        const char* result;
    };
    const Case cases[] = {
        {{0x01, 0x02, 0x03, 0x04, 0x05}, "not a module"},
        {{0x59, 0x51, 0x07, 0x00, 0x00}, "module format not supported"},
        {truncated, "error reading module"},
        {unusable.Encode(), "com.example.unusable not usable - dependent module not found com.example.missing"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(LoadData(test.bytes), test.result);
        EXPECT_TRUE(Loaded().empty()) << test.result;
    }
}

// Runs the message with the parameters (made from the texts; null is an absent value): the status,
// then "the result", then each parameter's own value afterwards, or the execution errors.
std::string Dispatch(const char* message, const std::vector<const char*>& texts)
{
    std::vector<ZtValueRef> values;
    for (const char* text : texts) {
        ZtStringRef string = nullptr;
        EXPECT_TRUE(ZtStringCreateWithCString(text, string));
        values.push_back(string);
    }
    bool ok = true;
    ZtParameter* parameters = ZtParameter::CreateChain(values.data(), uint32_t(values.size()), ok);
    for (ZtValueRef value : values)
        ZtValueRelease(value);
    ZtExecErrors.Clear();
    ZtExecContext context;
    uint32_t status = ZtExtensionDispatchMessage(context, ZtNAME(message), parameters);
    std::string out = std::to_string(status);
    if (status == kZtExecStatusNormal) {
        out += ' ';
        out += Text(g_resultVariable->GetValueRef());
        ZtValueRef result = g_resultVariable->GetValueRef();
        if (ZtValueGetTypeCode(result) == kZtValueTypeCodeArray) {
            out += " (array of ";
            out += std::to_string(ZtArrayGetCount(static_cast<ZtArrayRef>(result)));
            out += ')';
        }
        for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext()) {
            out += " | ";
            out += Text(p->GetValueRef());
        }
    } else {
        std::string errors = ZtTestErrorText(ZtExecErrors);
        for (char& c : errors)
            if (c == '\n') c = ';';
        out += " " + errors;
    }
    delete parameters;
    return out;
}

TEST_F(Extensions, LibraryHandlersAnswerMessages)
{
    ASSERT_EQ(LoadData(Library("com.example.greeter", "greeter")), "");
    struct Case
    {
        const char* message;
        std::vector<const char*> parameters;
        const char* expected;
    };
    const Case cases[] = {
        {"extEcho", {"1e3"}, "1 1000 | 1e3"},
        {"EXTECHO", {" 42 "}, "1 42 |  42 "},
        {"extMaybe", {""}, "1  | "},
        {"extSwap", {"left", "right"}, "1 left | right | left"},
        {"extItems", {"a", "b"}, "1  (array of 2) | a | b"},
        {"extEcho", {"abc"}, "0 863,0,0,runtime;864,0,0,cannot convert value"},
        {"extEcho", {}, "0 885,0,0"},
        {"extEcho", {"1", "2"}, "0 886,0,0"},
        {"extHandler", {}, "0 863,0,0,runtime;864,0,0,unrepresentable value"},
        {"noSuchHandler", {"1"}, "10 "},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Dispatch(test.message, test.parameters), test.expected) << test.message;
}

TEST_F(Extensions, NewestLibraryAnswersASharedName)
{
    ASSERT_EQ(LoadData(Library("com.example.first", "first")), "");
    ASSERT_EQ(LoadData(Library("com.example.second", "second")), "");
    // A plain module is loaded but joins no message path.
    ASSERT_EQ(LoadData(Library("com.example.plain", "plain", kZtScriptModuleKindPlain)), "");
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"com.example.plain", "com.example.second", "com.example.first"}));
    EXPECT_EQ(Dispatch("extWho", {}), "1 second");
    EXPECT_EQ(Unload("com.example.second"), "");
    EXPECT_EQ(Dispatch("extWho", {}), "1 first");
    EXPECT_EQ(Unload("com.example.first"), "");
    EXPECT_EQ(Dispatch("extWho", {}), "10 ");
}

TEST_F(Extensions, ModuleHeldElsewhereIsInUse)
{
    ASSERT_EQ(LoadData(Library("com.example.held", "held")), "");
    ZtScriptModuleRef module = nullptr;
    ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME("com.example.held"), module));
    ZtScriptRetainModule(module);
    EXPECT_EQ(Unload("com.example.held"), "module in use");
    ZtScriptReleaseModule(module);
    EXPECT_EQ(Unload("com.example.held"), "");
}

TEST_F(Extensions, ResourcePathLocatesForeignLibraries)
{
    ZtStringRef folder;
    ASSERT_TRUE(ZtStringCreateWithCString("/opt/extension", folder));
    ASSERT_EQ(LoadData(Library("com.example.native", "native"), folder), "");
    ASSERT_EQ(LoadData(Library("com.example.bare", "bare")), "");
    ZtValueRelease(folder);
    struct Case
    {
        const char* module;
        bool found;
        const char* path;
    };
    const Case cases[] = {
        {"com.example.native", true, "/opt/extension/code/linux-x86_64/helper.so"},
        {"com.example.bare", false, ""},
    };
    for (const Case& test : cases) {
        ZtScriptModuleRef module = nullptr;
        ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME(test.module), module));
        ZtStringRef path = nullptr;
        EXPECT_EQ(ZtExtensionLibraryResolver(module, ZtSTR("helper"), path), test.found) << test.module;
        EXPECT_EQ(path != nullptr ? ZtTestUtf8(path) : std::string(), test.path) << test.module;
        ZtValueRelease(path);
    }
}

TEST_F(Extensions, ASequenceBecomesAListOrFailsCleanlyAtEachAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug allocator";
    // One element, itself an array holding a name, whose names become strings in a copy.
    ZtArrayRef inner = nullptr, outer = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(inner) && ZtArrayStoreValue(inner, false, ZtNAME("key"), ZtNAME("word")));
    ASSERT_TRUE(ZtArrayCreateMutable(outer) && ZtArrayStoreValue(outer, false, ZtNAME("1"), inner));
    ZtExecContext context;
    ZtTestFailEachAllocation([&] {
        ZtValueRef value = ZtValueRetain(outer);
        bool converted = false;
        bool ok = ZtExtensionConvertToModuleValue(context, kZtProperListTypeInfo, value, converted);
        bool listed = ok && converted && ZtValueGetTypeCode(value) == kZtValueTypeCodeProperList &&
                      ZtProperListGetLength(static_cast<ZtProperListRef>(value)) == 1;
        EXPECT_TRUE(!ok || listed);
        ZtValueRelease(value);
        return ok;
    });
    ZtValueRelease(inner);
    ZtValueRelease(outer);
}

TEST_F(Extensions, AHandlerThatUnloadsItsOwnLibraryStillHandsBackItsValues)
{
    // The handler runs script that unloads the library answering the message; the instance the call
    // runs in is the last holder of the module, which goes when the call returns.
    TestModule module("com.example.unloader");
    module.kind = kZtScriptModuleKindLibrary;
    uint32_t string = module.AddType(ForeignType("ZtStringTypeInfo"));
    uint32_t any = module.AddType(ForeignType("ZtAnyTypeInfo"));
    uint32_t nothing = module.AddType(ForeignType("ZtNullTypeInfo"));
    uint32_t optional_any = module.AddType(OptionalType(any));
    uint32_t execute_type = module.AddType(HandlerType(
        {{kIn, string, "script"}, {kZtHandlerTypeFieldModeOut, optional_any, "result"}}, nothing, true));
    uint32_t execute =
        module.AddDefinition("Execute", vmtest::ForeignHandlerDefinition(execute_type, "ZtEngineExecExecuteScript"));
    uint32_t script = module.AddValue(vmtest::StringValue("unload extension \"com.example.unloader\""));
    uint32_t unload_type = module.AddType(HandlerType({{kInOut, any, "value"}}, optional_any));
    module.AddHandler("extUnloadSelf", unload_type,
                      Code({Op(kZtOpLoadConstant, {1, script}), Op(kZtOpCall, {execute, 3, 1, 2}),
                            Op(kZtOpReturn, {2})}));
    ASSERT_EQ(LoadData(module.Encode()), "");

    ZtStack* saved = g_defaultStack;
    g_defaultStack = m_object.GetOwnStack();
    EXPECT_EQ(Dispatch("extUnloadSelf", {"kept"}), "1  | kept");
    g_defaultStack = saved;
    EXPECT_TRUE(Loaded().empty());
    ZtScriptModuleRef gone = nullptr;
    EXPECT_FALSE(ZtScriptFindLoadedModule(ZtNAME("com.example.unloader"), gone));
}

} // namespace
