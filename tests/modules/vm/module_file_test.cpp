// Module files: the header, the loaded-module list, preparation (linking, types, the code check) with
// its errors, and the queries and interface text of a prepared module.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/modules/vm/module_builder.h"
#include "tests/support/alloc_failure.h"

namespace vmtest {
namespace {

using ModuleFile = ModuleFixture;

// The fixed uint32_t type makes these plain unsigned integers, so they go into the braced
// parameter lists of HandlerType without a cast.
enum : uint32_t
{
    kIn = kZtHandlerTypeFieldModeIn,
    kOut = kZtHandlerTypeFieldModeOut,
};

// A module exporting a handler "run" of no parameters that returns nothing.
TestModule Simple(const std::string& name)
{
    TestModule module(name);
    // AddType gives the index by which later records refer to the type. The return type therefore
    // goes in before the handler type that names it; a type that refers to a later one is refused
    // when the module is prepared.
    uint32_t nothing = module.AddType(ForeignType("ZtNullTypeInfo"));
    uint32_t type = module.AddType(HandlerType({}, nothing));
    module.AddHandler("run", type, Op(kZtOpReturn, {}));
    return module;
}

// Each case fails while reading, before there is a module to prepare. Taking the message also
// clears the error, which TearDown requires: it fails the test if one is still pending.
TEST_F(ModuleFile, HeaderAndRecordErrors)
{
    // A well-formed module, needed only to be cut one byte short below, which shows that an end
    // missing after an otherwise good start is noticed.
    Bytes whole = Simple("header.test").Encode();
    struct Case
    {
        Bytes bytes;
        const char* message;
    };
    // A change in the first two bytes gives "not a module", while a change in the third or fourth
    // gives "module format not supported". Input that ends early, even inside these four bytes,
    // gives "error reading module".
    const Case cases[] = {
        {{0x59, 0x51, 0x01, 0x00}, "module format not supported"},
        {{0x59, 0x51, 0x00, 0x02}, "module format not supported"},
        {{0x58, 0x51, 0x00, 0x00}, "not a module"},
        {{0x59, 0x52, 0x00, 0x00}, "not a module"},
        {{0x59, 0x51, 0x00}, "error reading module"},
        {Bytes(whole.begin(), whole.end() - 1), "error reading module"},
        // A definition tag that no definition kind has.
        {{0x59, 0x51, 0, 0, 0, 1, 'm', 0, 0, 0, 0, 0, 1, 0x0C}, "error reading module"},
    };
    for (const Case& test : cases) {
        // Set to null first, so that the check after the failed read means something: a refused
        // module must not be handed out.
        ZtScriptModuleRef module = nullptr;
        EXPECT_FALSE(ReadBytes(test.bytes, module));
        EXPECT_EQ(module, nullptr);
        EXPECT_EQ(TakeErrorMessage(), test.message);
    }
    // The shortened copy carried this name, so finding it here would mean that a failed read had
    // left an entry in the loaded-module list.
    ZtScriptModuleRef found;
    EXPECT_FALSE(ZtScriptFindLoadedModule(ZtNAME("header.test"), found));
}

// The list treats names that differ only in case as the same name, both when refusing a second
// module and when looking one up.
TEST_F(ModuleFile, LoadedListFindsByNameWithoutCaseAndForgetsReleasedModules)
{
    ZtScriptModuleRef first = Load(Simple("com.example.First"));
    ASSERT_NE(first, nullptr);
    // The one reference is the fixture's, given back in ReleaseModules.
    EXPECT_EQ(ZtScriptGetModuleRetainCount(first), 1u);
    ZtScriptModuleRef again = nullptr;
    EXPECT_FALSE(ReadBytes(Simple("COM.example.first").Encode(), again));
    EXPECT_EQ(TakeErrorMessage(), "module already loaded");
    ZtScriptModuleRef found = nullptr;
    ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME("com.EXAMPLE.first"), found));
    EXPECT_EQ(found, first);
    // Reading and listing a module does not make it usable; that takes a successful
    // ZtScriptPrepareModule.
    EXPECT_FALSE(ZtScriptIsModuleUsable(first));

    // Read with ReadBytes and not Load, because the test releases this module itself. Load would
    // have recorded it, and TearDown would release it a second time.
    ZtScriptModuleRef passing = nullptr;
    ASSERT_TRUE(ReadBytes(Simple("com.example.Passing").Encode(), passing));
    ZtScriptReleaseModule(passing);
    EXPECT_FALSE(ZtScriptFindLoadedModule(ZtNAME("com.example.Passing"), found));
}

TEST_F(ModuleFile, LinkingErrorsNameWhatIsMissingOrWrong)
{
    // The provider exports one constant and one foreign handler, so the cases can ask for a right
    // name with the right kind, a right name with the wrong kind, and a name that is not there.
    TestModule provider("link.provider");
    uint32_t number = provider.AddType(ForeignType("ZtNumberTypeInfo"));
    uint32_t value = provider.AddValue(IntegerValue(5));
    provider.AddDefinition("five", ConstantDefinition(value), true);
    uint32_t foreign_type = provider.AddType(HandlerType({{kIn, number, "x"}}, number, true));
    provider.AddDefinition("native", ForeignHandlerDefinition(foreign_type, "SomeFunction"), true);
    Load(provider);

    TestModule widget("link.widget");
    // The kind has to be set before Load, which encodes the module at once; a later change to the
    // builder would not reach the loaded module.
    widget.kind = kZtScriptModuleKindWidget;
    Load(widget);

    struct Case
    {
        const char* dependency;
        uint32_t kind;
        const char* imported;
        const char* message;
    };
    // An empty message means that preparation succeeds. "FIVE" links to the exported "five", so
    // imports ignore case too. link.widget has no "run" either, yet the message is about the
    // widget kind: the dependency itself is judged before the names imported from it.
    const Case cases[] = {
        {"link.provider", kZtScriptDefinitionKindHandler, "native", ""},
        {"link.provider", kZtScriptDefinitionKindConstant, "FIVE", ""},
        {"link.provider", kZtScriptDefinitionKindVariable, "five",
         "link.user not usable - link.provider.five expected to be variable, but is constant"},
        {"link.provider", kZtScriptDefinitionKindHandler, "missing",
         "link.user not usable - link.provider.missing not found"},
        {"link.absent", kZtScriptDefinitionKindHandler, "run",
         "link.user not usable - dependent module not found link.absent"},
        {"link.widget", kZtScriptDefinitionKindHandler, "run",
         "link.user not usable - depends on widget module link.widget"},
    };
    for (const Case& test : cases) {
        TestModule user("link.user");
        // AddDependency returns the index that the import record stores, so the inner call must
        // supply the first argument.
        user.AddImport(user.AddDependency(test.dependency), test.kind, test.imported);
        ZtScriptModuleRef loaded = nullptr;
        // Reading succeeds even for an absent dependency, as names are only looked up in
        // preparation.
        ASSERT_TRUE(ReadBytes(user.Encode(), loaded));
        bool prepared = ZtScriptPrepareModule(loaded);
        // The message is taken only after a failure, which also leaves no pending error for the
        // next case.
        EXPECT_EQ(prepared ? "" : TakeErrorMessage(), test.message) << test.imported;
        EXPECT_EQ(ZtScriptIsModuleUsable(loaded), prepared);
        // Every case uses the name link.user, so without this release the next read would fail
        // with "module already loaded".
        ZtScriptReleaseModule(loaded);
    }
}

// The dependency records alone make the cycle; neither module imports anything from the other.
TEST_F(ModuleFile, CyclicDependenciesFailEveryTime)
{
    TestModule a("cycle.a"), b("cycle.b");
    a.AddDependency("cycle.b");
    b.AddDependency("cycle.a");
    // Both modules must be loaded before either is prepared, otherwise the error would be a
    // dependency that is not found and not the cycle.
    ZtScriptModuleRef first = Load(a);
    ZtScriptModuleRef second = Load(b);
    // The second attempt shows that the first leaves no half-done state behind that would let a
    // module of the cycle pass as prepared.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(ZtScriptPrepareModule(first));
        EXPECT_EQ(TakeErrorMessage(), "cyclic module dependency");
        EXPECT_FALSE(ZtScriptIsModuleUsable(first));
        EXPECT_FALSE(ZtScriptIsModuleUsable(second));
    }
    // Entering the cycle from its other member must give the same error.
    EXPECT_FALSE(ZtScriptPrepareModule(second));
    EXPECT_EQ(TakeErrorMessage(), "cyclic module dependency");
}

TEST_F(ModuleFile, DependencyIsPreparedAndSharesItsInstance)
{
    // The base is only loaded here, never prepared by the test, so its being usable later is the
    // work of preparing the user.
    ZtScriptModuleRef base = Load(Simple("shared.base"));
    TestModule user("shared.user");
    user.AddImport(user.AddDependency("shared.base"), kZtScriptDefinitionKindHandler, "run");
    ZtScriptInstanceRef instance = Start(user);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(ZtScriptIsModuleUsable(base));
    // The user holds the base's shared instance: instantiating the base gives that one.
    ZtScriptInstanceRef base_instance;
    ASSERT_TRUE(ZtScriptInstantiateModule(base, base_instance));
    EXPECT_EQ(base_instance, base->shared_instance);
    // One reference belongs to the user's instance and the other to the call just above.
    EXPECT_EQ(base_instance->object.references, 2u);
    // Gives back only this test's reference. Start records the user's instance for release, but
    // not one obtained directly like this.
    ZtScriptReleaseInstance(base_instance);
}

// Every case puts bad code into an otherwise valid module. Reading accepts it, and the code check
// during preparation refuses it.
TEST_F(ModuleFile, CodeCheckRefusesMalformedBytecode)
{
    struct Case
    {
        const char* what;
        Bytes code;
    };
    // The handler has no parameters or locals, and the module holds one constant and one
    // definition. Constant 1 is thus the first index past the pool, and definition 9 is well past
    // the module. The jump cases cover a target before the code, one after it, and one that lands
    // between the start and end of the move that follows.
    const Case cases[] = {
        {"move with three operands", Op(kZtOpMove, {0, 1, 2})},
        {"goto without an offset", Op(kZtOpGoto, {})},
        {"return of two registers", Op(kZtOpReturn, {0, 1})},
        {"call without a result register", Op(kZtOpCall, {0})},
        {"array of an unpaired key", Op(kZtOpMakeArray, {0, 1})},
        {"constant beyond the pool", Op(kZtOpLoadConstant, {0, 1})},
        {"call of a definition beyond the module", Op(kZtOpCall, {9, 0})},
        {"read of a definition beyond the module", Op(kZtOpReadDefinition, {0, 9})},
        {"register beyond any frame", Op(kZtOpMove, {0, 70000})},
        {"operand that is not a varint", {0x15, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"instruction running past the end", {0x24, 0x00}},
        {"jump before the handler", Jump(kZtOpGoto, -1)},
        {"jump past the end", Jump(kZtOpGoto, 4)},
        {"jump into an instruction", Code({Jump(kZtOpGoto, 4), Op(kZtOpMove, {1, 2})})},
        {"more than 256 operands", Op(kZtOpMakeList, std::vector<uint32_t>(257, 0))},
    };
    for (const Case& test : cases) {
        TestModule module("check.bad");
        // Gives the pool exactly one constant, index 0, so that the load of constant 1 fails for
        // its index and not because the pool is empty.
        module.AddValue(IntegerValue(3));
        uint32_t nothing = module.AddType(ForeignType("ZtNullTypeInfo"));
        uint32_t type = module.AddType(HandlerType({}, nothing));
        module.AddHandler("bad", type, test.code);
        ZtScriptModuleRef loaded = nullptr;
        ASSERT_TRUE(ReadBytes(module.Encode(), loaded)) << test.what;
        EXPECT_FALSE(ZtScriptPrepareModule(loaded)) << test.what;
        // The message is the same for every case, so only test.what tells which one went wrong.
        EXPECT_EQ(TakeErrorMessage(), "check.bad is not valid - malformed bytecode") << test.what;
        ZtScriptReleaseModule(loaded);
    }
}

// Records that point at something the module does not have are read without complaint and refused
// in preparation. A foreign type whose name does not resolve gives "not usable" instead of "not
// valid".
TEST_F(ModuleFile, IndexesOutsideTheModuleAreRefused)
{
    struct Case
    {
        const char* what;
        // Changes the builder before it is encoded. The lambdas below capture nothing, which is
        // what lets them convert to this plain function pointer.
        void (*spoil)(TestModule&);
        const char* message;
    };
    // The indexes are chosen to lie outside what Simple builds: two types, one definition, and no
    // dependencies, imports, constants or files. In the later-type case the optional type is
    // inserted at index 0 and refers to index 1, which is the type that was first before the
    // insertion.
    const Case cases[] = {
        {"import of a dependency that is not there",
         [](TestModule& m) {
             // Simple adds no dependency, so index 3 has nothing to refer to. The record is pushed
             // directly because the import is meant to lack its dependency.
             m.imports.push_back({3, kZtScriptDefinitionKindHandler, "x"});
         },
         "spoilt is not valid - malformed module"},
        {"external definition of an import that is not there",
         [](TestModule& m) { m.AddDefinition("x", ExternalDefinition(4)); },
         "spoilt is not valid - malformed module"},
        {"export of a definition that is not there", [](TestModule& m) { m.exports.emplace_back("x", 40); },
         "spoilt is not valid - malformed module"},
        {"constant beyond the pool", [](TestModule& m) { m.AddDefinition("x", ConstantDefinition(7)); },
         "spoilt is not valid - malformed module"},
        {"variable of a type that is not there",
         [](TestModule& m) { m.AddDefinition("x", VariableDefinition(9)); },
         "spoilt is not valid - malformed module"},
        {"type referring to a later type",
         [](TestModule& m) { m.types.insert(m.types.begin(), OptionalType(1)); },
         "spoilt is not valid - malformed module"},
        {"position in a file that is not there",
         [](TestModule& m) {
             // The module lists no source files, so a position has no file it could belong to.
             m.positions.push_back({0, 2, 1});
         },
         "spoilt is not valid - malformed module"},
        {"foreign type that the program lacks",
         [](TestModule& m) { m.AddType(ForeignType("NoSuchTypeInfo")); },
         "spoilt not usable - unable to resolve foreign type 'NoSuchTypeInfo'"},
        {"foreign type naming a handler of compiled code",
         [](TestModule& m) { m.AddType(ForeignType("ZtScriptBuiltinThrow")); },
         "spoilt not usable - unable to resolve foreign type 'ZtScriptBuiltinThrow'"},
        {"foreign type naming a function of a library",
         [](TestModule& m) { m.AddType(ForeignType("abort")); },
         "spoilt not usable - unable to resolve foreign type 'abort'"},
    };
    for (const Case& test : cases) {
        // A fresh module for each case, so that one case's damage does not carry over into the
        // next.
        TestModule module = Simple("spoilt");
        test.spoil(module);
        ZtScriptModuleRef loaded = nullptr;
        ASSERT_TRUE(ReadBytes(module.Encode(), loaded)) << test.what;
        EXPECT_FALSE(ZtScriptPrepareModule(loaded)) << test.what;
        EXPECT_EQ(TakeErrorMessage(), test.message) << test.what;
        // A failed preparation can be tried again, and fails the same way.
        EXPECT_FALSE(ZtScriptPrepareModule(loaded)) << test.what;
        // The first error was taken above, so this message comes from the second attempt.
        EXPECT_EQ(TakeErrorMessage(), test.message) << test.what;
        ZtScriptReleaseModule(loaded);
    }
}

// A handler's slots are its parameters and locals plus the registers its code uses, and an
// instance's slots are its module's variables.
TEST_F(ModuleFile, CodeCheckCountsFrameSlots)
{
    TestModule module("slots");
    uint32_t number = module.AddType(ForeignType("ZtNumberTypeInfo"));
    uint32_t type = module.AddType(HandlerType({{kIn, number, "a"}, {kOut, number, "b"}}, number));
    uint32_t empty = module.AddHandler("empty", type, {}, {{number, "l"}});
    // Register 6 is the highest one named, so registers 0 to 6 make seven. With the two parameters
    // and one local that gives 3 + 7 = 10 slots, while "empty" has no code and stays at 3.
    uint32_t busy = module.AddHandler("busy", type, Op(kZtOpMove, {6, 1}), {{number, "l"}});
    module.AddDefinition("v1", VariableDefinition(number));
    module.AddDefinition("v2", VariableDefinition(number));
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);
    ZtScriptModuleRef loaded = ZtScriptGetInstanceModule(instance);
    // The cast holds only for indexes returned by AddHandler; another definition kind would be
    // read as the wrong structure.
    auto slots = [&](uint32_t index) {
        return reinterpret_cast<ZtScriptHandlerDefinition*>(loaded->record.definitions[index])->slot_count;
    };
    EXPECT_EQ(slots(empty), 3u);
    EXPECT_EQ(slots(busy), 3u + 7u);
    // v1 and v2 take one slot each; the two handlers add none.
    EXPECT_EQ(instance->slot_count, 2u);
}

TEST_F(ModuleFile, QueriesAndListsOfAPreparedModule)
{
    TestModule module("com.example.queries");
    uint32_t base = module.AddDependency("com.example.queried");
    // The dependency must be loaded before Start prepares the module that names it.
    Load(Simple("com.example.queried"));
    module.AddImport(base, kZtScriptDefinitionKindHandler, "run");
    uint32_t number = module.AddType(ForeignType("ZtNumberTypeInfo"));
    uint32_t string = module.AddType(ForeignType("ZtStringTypeInfo"));
    uint32_t getter_type = module.AddType(HandlerType({}, number));
    uint32_t setter_type = module.AddType(HandlerType({{kIn, string, "text"}}, number));
    uint32_t getter = module.AddHandler("GetCount", getter_type, Op(kZtOpReturn, {}));
    // The last argument keeps SetText from being exported. It is missing from the handler list
    // below, yet still serves as the setter of "count".
    uint32_t setter = module.AddHandler("SetText", setter_type, Op(kZtOpReturn, {}), {}, false);
    uint32_t variable = module.AddDefinition("total", VariableDefinition(number));
    // A property stores definition indexes plus one, leaving 0 free to mean that there is none.
    // DefinedType below takes the index itself.
    module.AddDefinition("count", PropertyDefinition(getter + 1, setter + 1), true);
    // Reads the variable directly and has no setter. The variable of the same name above is not
    // exported, so a query for "total" finds this property.
    module.AddDefinition("total", PropertyDefinition(variable + 1, 0), true);
    module.AddDefinition("changed", EventDefinition(setter_type), true);
    module.AddDefinition("native",
                         ForeignHandlerDefinition(module.AddType(HandlerType({}, number, true)), "F"), true);
    uint32_t named = module.AddDefinition("Count", TypeDefinition(number), true);
    uint32_t named_type = module.AddType(DefinedType(named));
    module.AddDefinition("limit", VariableDefinition(named_type), true);
    uint32_t callback = module.AddDefinition("Callback", TypeDefinition(getter_type), true);
    uint32_t callback_type = module.AddType(DefinedType(callback));

    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);
    ZtScriptModuleRef loaded = ZtScriptGetInstanceModule(instance);

    // Takes any of the four list functions, which share one signature, and joins the names with
    // commas in list order. The list belongs to the caller, so it is released once the text is
    // built.
    auto names = [](bool (*list)(ZtScriptModuleRef, ZtProperListRef&), ZtScriptModuleRef m) {
        ZtProperListRef result;
        EXPECT_TRUE(list(m, result));
        std::string text;
        for (uint32_t i = 0; i < ZtProperListGetLength(result); ++i) {
            if (i != 0) text += ',';
            text += Utf8(ZtNameGetString(static_cast<ZtNameRef>(ZtProperListFetchElementAtIndex(result, i))));
        }
        ZtValueRelease(result);
        return text;
    };
    EXPECT_EQ(names(ZtScriptListModuleDependencies, loaded), "com.example.queried");
    // "native" is exported too but does not appear here, although ZtScriptQueryHandlerType finds
    // it below.
    EXPECT_EQ(names(ZtScriptListModuleHandlers, loaded), "GetCount");
    EXPECT_EQ(names(ZtScriptListModuleProperties, loaded), "count,total");
    EXPECT_EQ(names(ZtScriptListModuleEvents, loaded), "changed");

    ZtTypeInfoRef get_type = nullptr, set_type = nullptr, type = nullptr;
    ASSERT_TRUE(ZtScriptQueryPropertyTypes(loaded, ZtNAME("COUNT"), get_type, set_type));
    EXPECT_EQ(get_type, kZtNumberTypeInfo);
    // The set type is that of the setter's parameter, a string, and not its return type, which is
    // a number.
    EXPECT_EQ(set_type, kZtStringTypeInfo);
    ASSERT_TRUE(ZtScriptQueryPropertyTypes(loaded, ZtNAME("total"), get_type, set_type));
    EXPECT_EQ(get_type, kZtNumberTypeInfo);
    // Null reports a property that cannot be set. The variable still holds the string type from
    // the query before, so the call must have overwritten it.
    EXPECT_EQ(set_type, nullptr);
    ASSERT_TRUE(ZtScriptQueryHandlerType(loaded, ZtNAME("native"), type));
    EXPECT_TRUE(ZtHandlerTypeInfoIsForeign(type));
    ASSERT_TRUE(ZtScriptQueryEventType(loaded, ZtNAME("changed"), type));
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterCount(type), 1u);
    EXPECT_FALSE(ZtScriptQueryHandlerType(loaded, ZtNAME("nothing"), type));

    // An exported type definition is named "module.name": an alias of a target that is itself named,
    // else a named type bound to the target.
    ZtTypeInfoRef limit = loaded->type_infos[named_type];
    ASSERT_TRUE(ZtTypeInfoIsAlias(limit));
    EXPECT_EQ(Utf8(ZtNameGetString(ZtAliasTypeInfoGetName(limit))), "com.example.queries.Count");
    EXPECT_EQ(ZtAliasTypeInfoGetTarget(limit), kZtNumberTypeInfo);
    ZtTypeInfoRef named_callback = loaded->type_infos[callback_type];
    ASSERT_TRUE(ZtTypeInfoIsNamed(named_callback));
    EXPECT_EQ(Utf8(ZtNameGetString(ZtNamedTypeInfoGetName(named_callback))), "com.example.queries.Callback");
    EXPECT_EQ(ZtNamedTypeInfoGetBoundTypeInfo(named_callback), loaded->type_infos[getter_type]);
    EXPECT_STREQ(ZtScriptDefinitionKindName(kZtScriptDefinitionKindContextVariable), "context variable");
    // A number that is no definition kind gives a fixed text instead of failing.
    EXPECT_STREQ(ZtScriptDefinitionKindName(40), "unknown");
}

// The module is only loaded, never prepared, so the text is written from its records alone and the
// foreign types need not resolve.
TEST_F(ModuleFile, InterfaceTextListsTheExportedDefinitions)
{
    TestModule module("com.example.face");
    // This dependency gets no "use" line in the text, unlike the one after it.
    module.AddDependency("__builtin__");
    module.AddDependency("com.example.other");
    // Neither this definition nor "Number" is exported, so they get no lines of their own, but
    // types that refer to them are written by name. "undefined" is the exception and appears as
    // "nothing" in the return types.
    uint32_t nothing_definition =
        module.AddDefinition("undefined", TypeDefinition(module.AddType(ForeignType("N"))));
    uint32_t number_definition =
        module.AddDefinition("Number", TypeDefinition(module.AddType(ForeignType("M"))));
    uint32_t nothing = module.AddType(DefinedType(nothing_definition));
    uint32_t number = module.AddType(DefinedType(number_definition));
    uint32_t optional = module.AddType(OptionalType(number));
    uint32_t handler = module.AddType(HandlerType({{kIn, number, "a"}, {kOut, optional, "b"}}, nothing));
    // Empty code is enough, since the interface shows only the handler's signature.
    module.AddHandler("Go", handler, {});
    module.AddDefinition("limit", VariableDefinition(optional), true);
    module.AddDefinition("Callback", TypeDefinition(handler), true);
    module.AddDefinition("pi", ConstantDefinition(module.AddValue(IntegerValue(3))), true);
    module.AddDefinition("Native", TypeDefinition(module.AddType(ForeignType("ZtNumberTypeInfo"))), true);
    ZtScriptModuleRef loaded = Load(module);
    ZtStreamRef stream;
    ASSERT_TRUE(ZtMemoryOutputStreamCreate(stream));
    ASSERT_TRUE(ZtScriptWriteModuleInterface(loaded, stream));
    void* buffer;
    size_t length;
    ASSERT_TRUE(ZtMemoryOutputStreamFinish(stream, buffer, length));
    // Built with the length, as the buffer is not known to end in a zero, and copied before the
    // buffer is freed.
    std::string text(static_cast<char*>(buffer), length);
    // The finished buffer belongs to the caller and is freed apart from the stream.
    std::free(buffer);
    ZtValueRelease(stream);
    // The dependencies come first, then the exports in the order they were added. A type
    // definition is written by what it names, as a handler type or a foreign type, and a constant
    // without its value.
    EXPECT_EQ(text, "import module com.example.face\n"
                    "  use com.example.other\n"
                    "  handler Go(in a as Number, out b as optional Number) returns nothing\n"
                    "  variable limit as optional Number\n"
                    "  handler type Callback(in a as Number, out b as optional Number) returns nothing\n"
                    "  constant pi\n"
                    "  foreign type Native\n"
                    "end module\n");
}

// Overwrites one byte at a time and asks only that the module either prepares or fails with a
// message at reading or preparation. The module has many record kinds so that the damage reaches
// many parts of the reader and the checks.
TEST_F(ModuleFile, EverySingleByteCorruptionFailsCleanlyOrPrepares)
{
    TestModule module("corrupt.module");
    uint32_t number = module.AddType(ForeignType("ZtNumberTypeInfo"));
    uint32_t optional = module.AddType(OptionalType(number));
    uint32_t type = module.AddType(HandlerType({{kIn, number, "n"}, {kOut, optional, "o"}}, number));
    uint32_t value = module.AddValue(IntegerValue(300));
    // Parameters n and o and the local take registers 0 to 2, so the call's result in register 3
    // needs one beyond them. The call names definition 1, the group added next, which holds this
    // handler in turn.
    uint32_t echo = module.AddHandler("Echo", type,
                                      Code({Jump(kZtOpGotoIfTrue, 4, 0), Op(kZtOpLoadConstant, {2, value}),
                                            Op(kZtOpCall, {1, 3, 0, 2}), Op(kZtOpReturn, {0})}),
                                      {{number, "local"}});
    module.AddDefinition("Either", GroupDefinition({echo}), true);
    module.AddDefinition("count", VariableDefinition(optional), true);
    // Both accessors are 3, an index plus one: Echo is 0, the group 1 and the variable 2, so the
    // property reads and writes that variable.
    module.AddDefinition("count", PropertyDefinition(3, 3), true);
    module.files.push_back("corrupt.src");
    module.positions.push_back({0, 0, 3});
    const Bytes bytes = module.Encode();
    uint32_t prepared = 0;
    // Starts after the four leading bytes, whose errors HeaderAndRecordErrors covers.
    for (size_t at = 4; at < bytes.size(); ++at) {
        // Where the byte already has one of these values the copy is unchanged, and a valid module
        // goes through the same path.
        for (uint32_t byte : {0x00u, 0x01u, 0x02u, 0x05u, 0x0Fu, 0x10u, 0x7Fu, 0x80u, 0xFFu}) {
            Bytes corrupt = bytes;
            corrupt[at] = uint8_t(byte);
            ZtScriptModuleRef loaded = nullptr;
            if (!ReadBytes(corrupt, loaded)) {
                EXPECT_FALSE(TakeErrorMessage().empty()) << at;
                // A failed read gives no module, so there is nothing to release before the next
                // byte.
                continue;
            }
            if (ZtScriptPrepareModule(loaded))
                ++prepared;
            else
                EXPECT_FALSE(TakeErrorMessage().empty()) << at;
            // Most copies keep the same name, so one left loaded would make later reads fail for
            // that reason and hide what the corruption does.
            ZtScriptReleaseModule(loaded);
        }
    }
    // Guards against a loop that passes only because every copy was refused.
    EXPECT_GT(prepared, 0u);
}

// Runs the same load and preparation again and again with allocations made to fail, so each run
// must leave nothing behind that affects the next.
TEST_F(ModuleFile, LoadingAndPreparingFailCleanlyAtEachAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP();
    TestModule module("alloc.module");
    uint32_t number = module.AddType(ForeignType("ZtNumberTypeInfo"));
    uint32_t type = module.AddType(HandlerType({{kIn, number, "n"}}, number));
    // The string constant, local, variable, context variable and source position are there to
    // bring more kinds of record, and their allocations, into the run.
    module.AddValue(StringValue("text"));
    module.AddHandler("Echo", type, Op(kZtOpReturn, {0}), {{number, "local"}});
    module.AddDefinition("count", VariableDefinition(number), true);
    module.AddDefinition("context", ContextVariableDefinition(number, 0), true);
    module.files.push_back("alloc.src");
    module.positions.push_back({0, 0, 3});
    Bytes bytes = module.Encode();
    ZtTestFailEachAllocation([&] {
        ZtScriptModuleRef loaded;
        // Nothing is released on this path, and loaded may not even be set, so it must not be
        // touched.
        if (!ReadBytes(bytes, loaded)) return false;
        bool ok = ZtScriptPrepareModule(loaded);
        // Released whether or not preparation succeeded, since the next run reads a module of the
        // same name and a failed preparation still leaves the module loaded.
        ZtScriptReleaseModule(loaded);
        return ok;
    });
}

} // namespace
} // namespace vmtest
