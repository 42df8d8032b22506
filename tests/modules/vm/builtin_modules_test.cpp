// The built-in compiled modules: each reads on its first lookup, prepares and links, and every foreign
// handler binds to its native function; an extension module that imports them calls through them
// and gets the native results back.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modules/canvas/canvas.h"
#include "modules/module_libraries.h"
#include "modules/vm/module_builder.h"
#include "modules/vm/module_private.h"
#include "tests/modules/vm/module_builder.h"
#include "tests/support/alloc_failure.h"

namespace vmtest {
namespace {

// The libraries and the virtual machine, started as the process starts them.
class BuiltinModules : public ModuleFixture
{
protected:
    // The module libraries come up before the virtual machine, and the teardown below undoes the
    // two in reverse order. The start is made once for the suite, so a test that needs a virtual
    // machine with no built-in read yet has to restart it itself.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZtModuleLibrariesInitialize());
        ASSERT_TRUE(ZtScriptInitialize());
    }
    static void TearDownTestSuite()
    {
        ZtScriptFinalize();
        ZtModuleLibrariesFinalize();
    }
};

// The case table below fills this struct by position, so the order of the fields is part of the
// table's meaning. Reordering them would silently shift every expected count.
struct KindCounts
{
    uint32_t definitions, exported, dependencies, externals, types, foreign_handlers;
};

KindCounts CountKinds(ZtScriptModuleRef module)
{
    const ZtScriptModuleRecord& record = module->record;
    KindCounts counts = {record.definition_count, record.exported_definition_count, record.dependency_count,
                         0, 0, 0};
    for (uint32_t i = 0; i < record.definition_count; ++i) {
        uint32_t kind = record.definitions[i]->kind;
        // Each comparison adds 0 or 1, and a definition has one kind, so it raises at most one of
        // the three tallies. A kind not named here is counted only in the total.
        counts.externals += kind == kZtScriptDefinitionKindExternal;
        counts.types += kind == kZtScriptDefinitionKindType;
        counts.foreign_handlers += kind == kZtScriptDefinitionKindForeignHandler;
    }
    return counts;
}

// Goes through the built-in table row by row: it checks the stored bytes, looks the module up by
// name, compares its counts, then prepares and instantiates it so that a handler value can be
// asked for each foreign handler.
TEST_F(BuiltinModules, EveryModulePreparesAndBindsEveryForeignHandler)
{
    // One expected row per built-in. Rows are matched to the built-in table by position and not by
    // searching for the name, so a new module must be inserted here at the same place as in that
    // table.
    struct Case
    {
        const char* name;
        KindCounts counts;
    };
    // As built: the definitions, exports, dependencies, externals, types and foreign handlers.
    const Case cases[] = {
        {"com.tarvenix.foreign", {19, 19, 0, 0, 19, 0}},
        {"com.tarvenix.canvas", {276, 268, 2, 8, 15, 253}},
        {"com.tarvenix.engine", {27, 21, 2, 6, 1, 20}},
        {"com.tarvenix.widget", {81, 67, 4, 14, 1, 66}},
        {"com.tarvenix.list", {49, 43, 2, 6, 0, 43}},
        {"com.tarvenix.logic", {11, 7, 2, 4, 0, 7}},
        {"com.tarvenix.arithmetic", {68, 60, 2, 8, 0, 60}},
        {"com.tarvenix.binary", {11, 8, 2, 3, 0, 8}},
        {"com.tarvenix.string", {15, 12, 2, 3, 0, 12}},
        {"com.tarvenix.type", {17, 14, 2, 3, 0, 14}},
        {"com.tarvenix.array", {18, 11, 2, 7, 0, 11}},
        {"com.tarvenix.byte", {30, 25, 2, 5, 0, 25}},
        {"com.tarvenix.char", {31, 25, 2, 6, 0, 25}},
        {"com.tarvenix.codeunit", {27, 22, 2, 5, 0, 22}},
        {"com.tarvenix.extensions.libbrowser", {64, 57, 13, 7, 0, 57}},
        {"com.tarvenix.bitwise", {9, 6, 2, 3, 0, 6}},
        {"com.tarvenix.date", {6, 3, 2, 3, 0, 3}},
        {"com.tarvenix.file", {10, 6, 2, 4, 0, 6}},
        {"com.tarvenix.math", {47, 40, 2, 7, 0, 40}},
        {"com.tarvenix.mathfoundation", {12, 9, 2, 3, 0, 9}},
        {"com.tarvenix.sort", {17, 13, 2, 4, 0, 13}},
        {"com.tarvenix.stream", {6, 4, 2, 2, 1, 3}},
        {"com.tarvenix.system", {10, 5, 2, 5, 0, 4}},
        {"com.tarvenix.typeconvert", {5, 2, 2, 3, 0, 2}},
        {"com.tarvenix.unittest.__IMPL", {0, 0, 14, 0, 0, 0}},
        {"com.tarvenix.unittest", {0, 0, 3, 0, 0, 0}},
    };
    // Filled in by the call below, which returns the table and hands back its length through this
    // argument.
    uint32_t count = 0;
    const ZtBuiltinModuleEntry* table = ZtScriptGetBuiltinModules(count);
    // This has to stop the test on a mismatch, because the loop is bounded by the table's count
    // and indexes the cases with it. A longer table would read past the end of the array.
    ASSERT_EQ(count, sizeof(cases) / sizeof(cases[0]));
    for (uint32_t i = 0; i < count; ++i) {
        const Case& test = cases[i];
        SCOPED_TRACE(test.name);
        EXPECT_STREQ(table[i].name, test.name);
        // Asserted before the two byte checks below, which would otherwise index into an entry
        // that might be too short.
        ASSERT_GE(table[i].length, 4u);
        EXPECT_EQ(table[i].bytes[0], 0x59);
        EXPECT_EQ(table[i].bytes[1], 0x51);
        ZtScriptModuleRef module = nullptr;
        // This lookup goes by name and does not use the table entry, so it exercises the same path
        // as an import would. The counts are then taken from the record before the module is
        // prepared.
        ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME(test.name), module));
        KindCounts counts = CountKinds(module);
        EXPECT_EQ(counts.definitions, test.counts.definitions);
        EXPECT_EQ(counts.exported, test.counts.exported);
        EXPECT_EQ(counts.dependencies, test.counts.dependencies);
        EXPECT_EQ(counts.externals, test.counts.externals);
        EXPECT_EQ(counts.types, test.counts.types);
        EXPECT_EQ(counts.foreign_handlers, test.counts.foreign_handlers);
        // Preparing comes before instantiating, and the instance is needed because a handler value
        // is asked for from an instance, not from the module alone.
        ASSERT_TRUE(ZtScriptPrepareModule(module)) << TakeErrorMessage();
        ZtScriptInstanceRef instance = nullptr;
        ASSERT_TRUE(ZtScriptInstantiateModule(module, instance));
        for (uint32_t d = 0; d < module->record.definition_count; ++d) {
            ZtScriptDefinition* definition = module->record.definitions[d];
            // Types, externals and ordinary handlers are passed over. For com.tarvenix.canvas that
            // leaves 253 of the 276 definitions to be asked for a value.
            if (definition->kind != kZtScriptDefinitionKindForeignHandler) continue;
            ZtValueRef value = nullptr;
            // An expectation and not an assertion, so the loop goes on after a failure and one run
            // can report several handlers of the same module.
            EXPECT_TRUE(ZtScriptGetHandlerValue(instance, definition, value)) << TakeErrorMessage();
            EXPECT_NE(value, nullptr) << Utf8(ZtNameGetString(ZtScriptModuleGetDefinitionName(module, definition)));
        }
        ZtScriptReleaseInstance(instance);
    }
}

// A built-in module is read on its first lookup; its name is taken from start-up on, so a module of
// that name is refused before the built-in was read as after, and every lookup finds the one module.
TEST_F(BuiltinModules, ABuiltinNameIsTakenBeforeAndAfterItsModuleIsRead)
{
    // The earlier test has looked up every built-in, so the virtual machine is restarted to get
    // back to the state in which com.tarvenix.math has not been read. The module libraries stay up
    // throughout.
    ZtScriptFinalize();
    ASSERT_TRUE(ZtScriptInitialize());
    // The spelling differs from the built-in's in letter case on purpose: the refusal must come
    // from a comparison that ignores case.
    TestModule clash("COM.Tarvenix.Math");
    uint32_t nothing = clash.AddType(ForeignType("ZtNullTypeInfo"));
    clash.AddHandler("run", clash.AddType(HandlerType({}, nothing)), Op(kZtOpReturn, {}));
    // Encoded once and read in both passes, so the two refusals are for identical bytes and differ
    // only in whether the built-in has been read.
    const Bytes bytes = clash.Encode();
    // The order inside the body makes the two passes differ. The first pass tries the clashing
    // module while the built-in is unread, and its lookups then read the built-in, so the second
    // pass tries the same module against a loaded one. Moving the lookups above the refusal would
    // lose the first situation.
    for (const char* when : {"before the lookup", "after it"}) {
        SCOPED_TRACE(when);
        ZtScriptModuleRef refused = nullptr;
        EXPECT_FALSE(ReadBytes(bytes, refused));
        EXPECT_EQ(refused, nullptr);
        EXPECT_EQ(TakeErrorMessage(), "module already loaded");
        ZtScriptModuleRef first = nullptr, second = nullptr;
        ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME("com.tarvenix.math"), first));
        // A second lookup in another letter case must give the same module reference, which shows
        // that the first lookup's module is found again and not read a second time under the other
        // spelling.
        ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME("COM.TARVENIX.MATH"), second));
        EXPECT_EQ(first, second);
        // The module reports its own lower-case spelling, although both the refused module and the
        // second lookup used other ones.
        EXPECT_EQ(Utf8(ZtNameGetString(ZtScriptGetModuleName(first))), "com.tarvenix.math");
    }
    // An unknown name makes the lookup return false with no error pending. A caller can therefore
    // tell a module that does not exist from one that could not be read, which is the case of the
    // next test.
    ZtScriptModuleRef none = nullptr;
    EXPECT_FALSE(ZtScriptFindLoadedModule(ZtNAME("com.tarvenix.nothing"), none));
    EXPECT_FALSE(ZtErrorIsPending());
}

// A read on lookup that runs out of memory fails that lookup with the error pending and leaves the
// module to be read by the next one.
TEST_F(BuiltinModules, ALookupThatCannotReadItsModuleFailsCleanly)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure is not built in";
    // A restart makes the module unread again. Without it the lookup could find the module already
    // loaded and would have no read to fail.
    ZtScriptFinalize();
    ASSERT_TRUE(ZtScriptInitialize());
    // The name is made outside the callback, so that creating it is not part of the work whose
    // allocations are made to fail.
    ZtNameRef logic = ZtNAME("com.tarvenix.logic");
    uint64_t failed = ZtTestFailEachAllocation([logic] {
        ZtScriptModuleRef module = nullptr;
        return ZtScriptFindLoadedModule(logic, module);
    });
    // At least one allocation must really have failed. With a count of zero the lookup would have
    // gone through untouched and the test would prove nothing about recovery.
    EXPECT_GT(failed, 0u);
    ZtScriptModuleRef module = nullptr;
    // After the failed attempts an ordinary lookup has to succeed, and the module must also
    // prepare, so a half-read record left behind would show up here.
    ASSERT_TRUE(ZtScriptFindLoadedModule(logic, module));
    EXPECT_TRUE(ZtScriptPrepareModule(module)) << TakeErrorMessage();
}

// Searches the export list in order, ignoring letter case, and returns the index into the module's
// definitions, which is not the position in the export list. A missing name records a failure and
// returns 0, so the caller goes on with definition 0 and the test still ends as failed.
uint32_t ExportedIndex(ZtScriptModuleRef module, const char* name)
{
    const ZtScriptModuleRecord& record = module->record;
    for (uint32_t i = 0; i < record.exported_definition_count; ++i)
        if (ZtNameIsEqualToCaseless(record.exported_definitions[i].name, ZtNAME(name)))
            return record.exported_definitions[i].index;
    ADD_FAILURE() << "no export " << name;
    return 0;
}

// The system module's quit handler is one call of the foreign handler that ends the process with
// the status (result in the handler's first temporary, the status as argument), then a return.
TEST_F(BuiltinModules, SystemQuitCallsTheProcessExitWithItsStatus)
{
    ZtScriptModuleRef system = nullptr;
    ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME("com.tarvenix.system"), system));
    // Both indexes refer to the definitions array of the same record. The one for exit is used
    // twice: to check its kind, and as the operand expected in the code of Quit.
    uint32_t quit = ExportedIndex(system, "Quit"), exit = ExportedIndex(system, "exit");
    // The kind is asserted before the cast below, which reads the definition as a handler and is
    // valid only for this kind.
    ASSERT_EQ(system->record.definitions[quit]->kind, kZtScriptDefinitionKindHandler);
    ASSERT_EQ(system->record.definitions[exit]->kind, kZtScriptDefinitionKindForeignHandler);
    const ZtScriptHandlerDefinition* handler =
        reinterpret_cast<const ZtScriptHandlerDefinition*>(system->record.definitions[quit]);
    // The expected code holds the index in a single byte. A larger index could not be compared
    // this way, so the test stops here instead of reporting a confusing difference in the bytes.
    ASSERT_LT(exit, 128u);
    const std::vector<uint8_t> expected = {0x36, uint8_t(exit), 0x01, 0x00, 0x05};
    // The bytecode of a module's handlers lies in one block, and a handler owns the half-open
    // range from its start address up to, but not including, its finish address. The copy lets the
    // whole range be compared at once, so extra instructions fail the test as well.
    std::vector<uint8_t> code(system->record.bytecode + handler->start_address,
                              system->record.bytecode + handler->finish_address);
    EXPECT_EQ(code, expected);
    ASSERT_TRUE(ZtScriptPrepareModule(system)) << TakeErrorMessage();
    // The type is asked for after the module has been prepared. It confirms from the outside what
    // the code shows from the inside: one parameter, passed in, which carries the status.
    ZtTypeInfoRef type;
    ASSERT_TRUE(ZtScriptQueryHandlerType(system, ZtNAME("Quit"), type));
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterCount(type), 1u);
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterMode(type, 0), kZtHandlerTypeFieldModeIn);
}

// ---- Calls from an extension module through the built-in modules to their native functions.

// Values a test makes and releases at its end.
class Values
{
public:
    // Drops one reference for each kept value. The case table holds plain pointers to these
    // values, so the Values object has to outlive every use of the table.
    ~Values()
    {
        for (ZtValueRef value : m_values) ZtValueRelease(value);
    }
    // Takes over the caller's reference and returns the same pointer, which lets a value be
    // created and used inside one table row. A value must be kept once per reference held, since
    // each entry is released once.
    ZtValueRef Keep(ZtValueRef value)
    {
        m_values.push_back(value);
        return value;
    }
    ZtValueRef Integer(int32_t value)
    {
        ZtNumberRef number = nullptr;
        EXPECT_TRUE(ZtNumberCreateWithInteger(value, number));
        return Keep(number);
    }
    ZtValueRef Real(double value)
    {
        ZtNumberRef number = nullptr;
        EXPECT_TRUE(ZtNumberCreateWithReal(value, number));
        return Keep(number);
    }
    ZtValueRef Text(const char* text)
    {
        ZtStringRef string = nullptr;
        // The length is in bytes, not characters: the text of an e with a combining mark followed
        // by x is passed as 4 bytes.
        EXPECT_TRUE(ZtStringCreateWithBytes(text, uint32_t(std::strlen(text)), kZtStringEncodingUTF8, false, string));
        return Keep(string);
    }
    ZtValueRef Bytes(const char* bytes)
    {
        ZtDataRef data = nullptr;
        // The length stops at the first zero byte, so this helper suits only data that contains
        // none.
        EXPECT_TRUE(ZtDataCreateWithBytes(bytes, uint32_t(std::strlen(bytes)), data));
        return Keep(data);
    }
    // The elements usually come from the other helpers and are then kept in their own right, so
    // the list and its elements each have their own entry to be released.
    ZtValueRef List(std::vector<ZtValueRef> elements)
    {
        ZtProperListRef list = nullptr;
        EXPECT_TRUE(ZtProperListCreate(elements.data(), uint32_t(elements.size()), list));
        return Keep(list);
    }

private:
    std::vector<ZtValueRef> m_values;
};

// One call: the function's module and name, its parameter modes in order (i in, o out, x in-out),
// the values of its in and in-out parameters, and the answer: the last out value, else the last
// in-out value.
struct CallCase
{
    // The rules for a row: the modes have one letter per parameter of the foreign handler, the
    // inputs number as many as the letters i and x together, and at least one letter is o or x, or
    // there would be no register to answer with.
    const char* module;
    const char* function;
    const char* modes;
    // Borrowed from a Values object or from constants such as kZtTrue; nothing here releases them.
    std::vector<ZtValueRef> inputs;
    ZtValueRef expected; // null: `check` judges the answer
    bool (*check)(ZtValueRef answer);
};

// A name made of the text and the number, built by appending.
std::string Numbered(const char* text, size_t number)
{
    // The builder and the test both derive handler names through this function, so that case 3 is
    // exported and later called as Call3.
    std::string name = text;
    name += std::to_string(number);
    return name;
}

// A library module with one handler "CallN" per case: its parameters take the case's inputs, its
// locals the out values, and it calls the imported foreign handler and answers as the case says.
Bytes CallingModule(const std::vector<CallCase>& cases)
{
    // Builds the module in memory: first the optional any type shared by all signatures, then for
    // each case an import, a handler type, the handler's body and its export, and at last the
    // encoded bytes. An empty result means that the module could not be written.
    ZtModuleBuilderRef b = nullptr;
    EXPECT_TRUE(ZtModuleBuilderCreate(kZtScriptModuleKindLibrary, ZtNAME("test.builtin.calls"), b));
    uint32_t builtin, any_definition, any, optional_any;
    // The type is reached in steps that each need the index from the one before: the dependency,
    // the type imported from it, the defined type for that import, and the optional form, which
    // also admits the null value.
    ZtModuleBuilderAddDependency(b, ZtNAME("__builtin__"), builtin);
    ZtModuleBuilderAddImport(b, builtin, ZtNAME("any"), kZtScriptDefinitionKindType, any_definition);
    ZtModuleBuilderInternDefinedType(b, any_definition, any);
    ZtModuleBuilderInternOptionalType(b, any, optional_any);
    for (size_t c = 0; c < cases.size(); ++c) {
        const CallCase& test = cases[c];
        uint32_t dependency, callee, type, slot, ignored;
        ZtModuleBuilderAddDependency(b, ZtNAME(test.module), dependency);
        // Imported as a handler, although the definition behind the name is a foreign handler in
        // its own module. Calling it needs no other kind of import.
        ZtModuleBuilderAddImport(b, dependency, ZtNAME(test.function), kZtScriptDefinitionKindHandler, callee);
        // Everything added until the type is closed belongs to this signature. Only the inputs
        // become parameters, all of mode in; an in-out parameter of the foreign handler is an
        // ordinary in parameter here, and the out ones become locals.
        ZtModuleBuilderOpenHandlerType(b, optional_any);
        size_t inputs = test.inputs.size();
        for (size_t i = 0; i < inputs; ++i)
            ZtModuleBuilderAddParameter(b, kZtHandlerTypeFieldModeIn, ZtNAME(Numbered("p", i).c_str()),
                                        optional_any);
        ZtModuleBuilderCloseHandlerType(b, type);
        // The slot is reserved before the handler is opened, because opening needs it and the
        // export at the end refers to it again.
        ZtModuleBuilderReserveDefinition(b, slot);
        std::string name = Numbered("Call", c);
        ZtModuleBuilderOpenHandler(b, ZtNAME(name.c_str()), type, kZtScriptHandlerScopeNormal, slot);
        // One register for each parameter is taken before any local is added, in the order in
        // which the parameters were declared.
        std::vector<uint32_t> parameters(inputs);
        for (uint32_t& reg : parameters) ZtModuleBuilderNewRegister(b, reg);
        // Receives the direct result of the call. It is kept apart from the answer, which comes
        // from an out or in-out register.
        ZtModuleBuilderAddLocal(b, ZtNAME("ignored"), optional_any, ignored);
        std::vector<uint32_t> arguments;
        // The largest value stands for no such register so far, and next counts the inputs already
        // used.
        uint32_t last_out = UINT32_MAX, last_inout = UINT32_MAX, next = 0;
        // Turns the modes into argument registers. For "iio" the first two letters take the
        // parameters p0 and p1, and the third adds a local named out2 after its position, which
        // becomes the answer. For "xi" both letters take parameters and the first is remembered as
        // the in-out one.
        for (const char* mode = test.modes; *mode != '\0'; ++mode) {
            uint32_t reg;
            if (*mode == 'o')
                ZtModuleBuilderAddLocal(b, ZtNAME(Numbered("out", arguments.size()).c_str()), optional_any, reg);
            else
                reg = parameters[next++];
            if (*mode == 'o') last_out = reg;
            if (*mode == 'x') last_inout = reg;
            arguments.push_back(reg);
        }
        // An out register wins over an in-out one. In the sort case, "xi", there is none, so the
        // handler returns its first parameter's register, which by then holds the sorted list that
        // the call put there.
        uint32_t answer = last_out != UINT32_MAX ? last_out : last_inout;
        // Each case gets its own source line, counted from 1, so a position in an error message
        // points to the case.
        ZtModuleBuilderSetPosition(b, ZtNAME("calls.src"), uint32_t(c + 1));
        // The call is begun with its target and result register, and the arguments must follow at
        // once, in the order of the foreign handler's parameters.
        ZtModuleBuilderBeginCall(b, callee, ignored);
        for (uint32_t reg : arguments) ZtModuleBuilderContinue(b, reg);
        ZtModuleBuilderEmitReturnRegister(b, answer);
        ZtModuleBuilderCloseHandler(b);
        ZtModuleBuilderExport(b, slot);
    }
    ZtStreamRef stream;
    EXPECT_TRUE(ZtMemoryOutputStreamCreate(stream));
    // The outcome is only remembered here, so that the stream is finished and released and the
    // block freed on failure too.
    bool ok = ZtModuleBuilderWrite(b, stream);
    void* block = nullptr;
    size_t length = 0;
    EXPECT_TRUE(ZtMemoryOutputStreamFinish(stream, block, length));
    ZtValueRelease(stream);
    Bytes bytes;
    // The bytes are copied because the block belongs to this function, which frees it below. After
    // a failed write the result stays empty, and the test asserts on that.
    if (ok) bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    std::free(block);
    return bytes;
}

// The answer depends on the clock, so only its form can be checked: a list of seven elements whose
// last is zero and whose first is at least 2000. The length is tested first, so the element reads
// after it stay inside the list.
bool IsUniversalDate(ZtValueRef answer)
{
    if (ZtValueGetTypeCode(answer) != kZtValueTypeCodeProperList) return false;
    ZtProperListRef list = static_cast<ZtProperListRef>(answer);
    return ZtProperListGetLength(list) == 7 &&
           ZtNumberFetchAsReal(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(list, 6))) == 0.0 &&
           ZtNumberFetchAsReal(static_cast<ZtNumberRef>(ZtProperListFetchElementAtIndex(list, 0))) >= 2000.0;
}

// Which stream comes back is not known beforehand, so only its type is checked. Comparing the type
// info pointers is enough, since kZtStreamTypeInfo is one shared object.
bool IsStream(ZtValueRef answer)
{
    return ZtValueGetTypeInfo(answer) == kZtStreamTypeInfo;
}

bool IsColor(ZtValueRef answer)
{
    return ZtValueGetTypeInfo(answer) == kZtCanvasColorTypeInfo;
}

// Numbers compare by value (an integer answer may come back as a real), everything else by equality.
bool SameAnswer(ZtValueRef answer, ZtValueRef expected)
{
    // The expected value decides which comparison applies, so an answer of another type fails
    // instead of being converted. An expected 5 matches an answer of 5.0. Numbers inside a list do
    // not get this treatment: they are compared by the general equality below.
    if (ZtValueGetTypeCode(expected) == kZtValueTypeCodeNumber)
        return ZtValueGetTypeCode(answer) == kZtValueTypeCodeNumber &&
               ZtNumberFetchAsReal(static_cast<ZtNumberRef>(answer)) ==
                   ZtNumberFetchAsReal(static_cast<ZtNumberRef>(expected));
    return ZtValueIsEqualTo(answer, expected);
}

TEST_F(BuiltinModules, AnExtensionCallsThroughEachModuleToItsNativeFunction)
{
    // Declared before the table so that it is destroyed after it, when nothing refers to the kept
    // values any more.
    Values v;
    std::string path = ::testing::TempDir() + "builtin_module_contents";
    // Binary mode, so the file holds exactly the three bytes that the file case expects to read
    // back.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("xyz", file);
    std::fclose(file);
    // These two are made ahead of the table because their constructors return them through an
    // argument. The point (1, 1) lies inside the rectangle from (0, 0) to (2, 2), so the widget
    // case expects true.
    ZtCanvasPointRef point = nullptr;
    ZtCanvasRectangleRef rectangle = nullptr;
    ASSERT_TRUE(ZtCanvasPointMake(1, 1, point));
    ASSERT_TRUE(ZtCanvasRectangleMakeWithLTRB(0, 0, 2, 2, rectangle));
    v.Keep(point);
    v.Keep(rectangle);
    // Small inputs with answers that can be checked by hand: 12 and 10 are 1100 and 1010 in
    // binary, so the bitwise case gives 1000, which is 8. Rows without a fixed answer give a check
    // function instead, and every row has one or the other.
    const std::vector<CallCase> cases = {
        {"com.tarvenix.list", "ZtListEvalNumberOfElementsIn", "io", {v.List({v.Integer(1), v.Integer(2)})},
         v.Integer(2), nullptr},
        {"com.tarvenix.logic", "ZtLogicEvalNot", "io", {kZtTrue}, kZtFalse, nullptr},
        {"com.tarvenix.arithmetic", "ZtArithmeticEvalIntegerPlusInteger", "iio", {v.Integer(2), v.Integer(3)},
         v.Integer(5), nullptr},
        {"com.tarvenix.binary", "ZtBinaryEvalConcatenateBytes", "iio", {v.Bytes("ab"), v.Bytes("c")}, v.Bytes("abc"),
         nullptr},
        {"com.tarvenix.string", "ZtStringEvalConcatenate", "iio", {v.Text("ab"), v.Text("cd")}, v.Text("abcd"),
         nullptr},
        {"com.tarvenix.type", "ZtTypeEvalIsAString", "io", {v.Text("x")}, kZtTrue, nullptr},
        {"com.tarvenix.array", "ZtArrayEvalNumberOfElementsIn", "io", {kZtEmptyArray}, v.Integer(0), nullptr},
        {"com.tarvenix.byte", "ZtByteEvalNumberOfBytesIn", "io", {v.Bytes("abc")}, v.Integer(3), nullptr},
        // A letter with a combining mark is one char of two code units.
        {"com.tarvenix.char", "ZtCharEvalNumberOfCharsIn", "io", {v.Text("e\xCC\x81x")}, v.Integer(2), nullptr},
        {"com.tarvenix.codeunit", "ZtCodeunitEvalNumberOfCodeunitsIn", "io", {v.Text("e\xCC\x81x")}, v.Integer(3),
         nullptr},
        {"com.tarvenix.bitwise", "ZtBitwiseEvalBitwiseAnd", "iio", {v.Integer(12), v.Integer(10)}, v.Integer(8),
         nullptr},
        {"com.tarvenix.date", "ZtDateExecGetUniversalDate", "o", {}, nullptr, IsUniversalDate},
        {"com.tarvenix.file", "ZtFileExecGetContents", "io", {v.Text(path.c_str())}, v.Bytes("xyz"), nullptr},
        {"com.tarvenix.math", "ZtMathEvalMaxInteger", "iio", {v.Integer(3), v.Integer(7)}, v.Integer(7), nullptr},
        {"com.tarvenix.mathfoundation", "ZtMathFoundationEvalFloorReal", "io", {v.Real(2.5)}, v.Real(2), nullptr},
        {"com.tarvenix.sort", "ZtSortExecSortListNumeric", "xi",
         {v.List({v.Integer(3), v.Integer(1), v.Integer(2)}), kZtFalse},
         v.List({v.Integer(1), v.Integer(2), v.Integer(3)}), nullptr},
        {"com.tarvenix.stream", "ZtStreamExecGetStandardOutput", "o", {}, nullptr, IsStream},
        {"com.tarvenix.system", "ZtSystemExecGetOperatingSystem", "o", {}, v.Text("windows"), nullptr},
        {"com.tarvenix.typeconvert", "ZtTypeConvertExecSplitStringByDelimiter", "iio", {v.Text("a,b"), v.Text(",")},
         v.List({v.Text("a"), v.Text("b")}), nullptr},
        {"com.tarvenix.canvas", "ZtCanvasColorMakeRGBA", "iiiio",
         {v.Integer(1), v.Integer(0), v.Real(0.5), v.Integer(1)}, nullptr, IsColor},
        {"com.tarvenix.engine", "ZtEngineEvalScriptObjectDoesNotExist", "io", {kZtNull}, kZtTrue, nullptr},
        {"com.tarvenix.widget", "ZtWidgetEvalIsPointWithinRect", "iio", {point, rectangle}, kZtTrue, nullptr},
    };
    Bytes bytes = CallingModule(cases);
    ASSERT_FALSE(bytes.empty());
    ZtScriptModuleRef module = nullptr;
    ASSERT_TRUE(ReadBytes(bytes, module)) << TakeErrorMessage();
    // Handed to the fixture's list before the next assertion can leave the test; the instance is
    // recorded in the same way below.
    m_modules.push_back(module);
    ASSERT_TRUE(ZtScriptPrepareModule(module)) << TakeErrorMessage();
    ZtScriptInstanceRef instance = nullptr;
    ASSERT_TRUE(ZtScriptInstantiateModule(module, instance));
    m_instances.push_back(instance);
    for (size_t c = 0; c < cases.size(); ++c) {
        const CallCase& test = cases[c];
        SCOPED_TRACE(test.function);
        // A copy, because the call takes a pointer to a modifiable array while the case itself is
        // constant.
        std::vector<ZtValueRef> arguments(test.inputs);
        ZtValueRef answer = nullptr;
        // The position in the table selects the handler, so the table must be the same one that
        // the module was built from.
        ASSERT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME(Numbered("Call", c).c_str()),
                                              arguments.data(), uint32_t(arguments.size()), answer))
            << TakeErrorMessage();
        if (test.expected != nullptr)
            EXPECT_TRUE(SameAnswer(answer, test.expected));
        else
            EXPECT_TRUE(test.check(answer));
        ZtValueRelease(answer);
    }
    // The file case reads the file during the loop, so it can be removed only now.
    std::remove(path.c_str());
}

} // namespace
} // namespace vmtest
