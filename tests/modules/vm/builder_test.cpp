// The module builder: interning of types and values, byte-code assembly with labels and long operand
// lists, sticky failure, "__builtin__" as start-up builds it, and a built module that links to
// "__builtin__" and runs through its builtins.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "modules/vm/module_builder.h"
#include "tests/modules/vm/module_builder.h"

namespace vmtest {
namespace {

using Builder = ModuleFixture;

// Starts a plain module under the given name. In these tests each builder is passed to Written
// once, as its last use.
ZtModuleBuilderRef NewBuilder(const char* name)
{
    ZtModuleBuilderRef builder = nullptr;
    EXPECT_TRUE(ZtModuleBuilderCreate(kZtScriptModuleKindPlain, ZtNAME(name), builder));
    return builder;
}

// Writes the builder; the bytes, or empty when writing fails.
Bytes Written(ZtModuleBuilderRef builder)
{
    ZtStreamRef stream;
    EXPECT_TRUE(ZtMemoryOutputStreamCreate(stream));
    // The result is kept aside because the stream has to be finished whether or not writing
    // worked: finishing hands over the block that is freed below.
    bool ok = ZtModuleBuilderWrite(builder, stream);
    void* block = nullptr;
    size_t length = 0;
    EXPECT_TRUE(ZtMemoryOutputStreamFinish(stream, block, length));
    ZtValueRelease(stream);
    Bytes bytes;
    // The bytes of a failed write are dropped, so an empty result always means failure to the
    // callers.
    if (ok) bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    std::free(block);
    return bytes;
}

TEST(ModuleBuilderInterning, EqualTypesAndValuesShareOneIndex)
{
    ZtModuleBuilderRef builder = NewBuilder("intern");
    uint32_t number, number_again, text, optional, optional_again, optional_of_optional;
    ZtModuleBuilderInternForeignType(builder, ZtSTR("ZtNumberTypeInfo"), number);
    ZtModuleBuilderInternForeignType(builder, ZtSTR("ZtStringTypeInfo"), text);
    // The string type is interned in between, so the match has to come from a search and not from
    // a look at the latest entry.
    ZtModuleBuilderInternForeignType(builder, ZtSTR("ZtNumberTypeInfo"), number_again);
    ZtModuleBuilderInternOptionalType(builder, number, optional);
    ZtModuleBuilderInternOptionalType(builder, number, optional_again);
    // An optional of an optional adds nothing and collapses to the same index.
    ZtModuleBuilderInternOptionalType(builder, optional, optional_of_optional);
    EXPECT_EQ(number, number_again);
    EXPECT_NE(number, text);
    EXPECT_EQ(optional, optional_again);
    EXPECT_EQ(optional, optional_of_optional);

    // Handler types differ by kind, modes and types, never by parameter names.
    struct Shape
    {
        bool foreign;
        uint32_t mode;
        const char* name;
        uint32_t type;
    };
    // Each shape is a variation of the first. The second changes only the parameter name and must
    // share its index, while the others change the mode, the foreign kind or the parameter type
    // and must not.
    const Shape shapes[] = {
        {false, kZtHandlerTypeFieldModeIn, "a", number}, {false, kZtHandlerTypeFieldModeIn, "b", number},
        {false, kZtHandlerTypeFieldModeOut, "a", number}, {true, kZtHandlerTypeFieldModeIn, "a", number},
        {false, kZtHandlerTypeFieldModeIn, "a", text},
    };
    std::vector<uint32_t> indexes;
    for (const Shape& shape : shapes) {
        if (shape.foreign)
            ZtModuleBuilderOpenForeignHandlerType(builder, number);
        else
            ZtModuleBuilderOpenHandlerType(builder, number);
        ZtModuleBuilderAddParameter(builder, shape.mode, ZtNAME(shape.name), shape.type);
        uint32_t index;
        ZtModuleBuilderCloseHandlerType(builder, index);
        indexes.push_back(index);
    }
    EXPECT_EQ(indexes[0], indexes[1]);
    // Starts at 2 and compares with every earlier index, so the three differing shapes are checked
    // against the shared one and against each other.
    for (size_t i = 2; i < indexes.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(indexes[i], indexes[k]) << i << " " << k;

    // Record types by base, caseless field names and types; values by equality.
    uint32_t records[3];
    // The first two names differ only in case and must give one record type, while the third must
    // give another.
    const char* field_names[3] = {"width", "WIDTH", "height"};
    for (int i = 0; i < 3; ++i) {
        ZtModuleBuilderOpenRecordType(builder, optional);
        ZtModuleBuilderAddField(builder, ZtNAME(field_names[i]), number);
        ZtModuleBuilderCloseRecordType(builder, records[i]);
    }
    EXPECT_EQ(records[0], records[1]);
    EXPECT_NE(records[0], records[2]);
    uint32_t first, second, other;
    ZtModuleBuilderInternValue(builder, ZtSTR("same"), first);
    ZtModuleBuilderInternValue(builder, ZtSTR("same"), second);
    ZtModuleBuilderInternValue(builder, ZtSTR("other"), other);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // Interning alone leaves the builder valid, and a module with types and values but no
    // definitions can be written.
    EXPECT_TRUE(ZtModuleBuilderIsValid(builder));
    EXPECT_FALSE(Written(builder).empty());
}

// The bytes of the one handler of a module built around `emit`.
template <typename Emit>
Bytes HandlerCode(Emit emit)
{
    ZtModuleBuilderRef builder = NewBuilder("code");
    uint32_t type, slot, value;
    ZtModuleBuilderOpenHandlerType(builder, 0);
    ZtModuleBuilderCloseHandlerType(builder, type);
    // The slot is reserved first, because opening the handler needs the index of the definition it
    // will fill.
    ZtModuleBuilderReserveDefinition(builder, slot);
    // Gives the module a value, so that constant index 0, which the emitted code loads, refers to
    // something.
    ZtModuleBuilderInternValue(builder, kZtTrue, value);
    ZtModuleBuilderOpenHandler(builder, ZtNAME("H"), type, kZtScriptHandlerScopeNormal, slot);
    emit(builder);
    ZtModuleBuilderCloseHandler(builder);
    Bytes bytes = Written(builder);
    if (bytes.empty()) return bytes;
    ZtDataRef data;
    // The code is taken from a module read back through the loader, so the cases also show that
    // the loader accepts what the builder wrote.
    EXPECT_TRUE(ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
    ZtScriptModuleRef module = nullptr;
    // The message is taken only when the expectation fails, since gtest doesn't evaluate what is
    // streamed to a passing one.
    EXPECT_TRUE(ZtScriptCreateModuleFromData(data, module)) << TakeErrorMessage();
    ZtValueRelease(data);
    // EXPECT doesn't stop the function, so a module that failed to load has to be caught here,
    // before its record is read.
    if (module == nullptr) return {};
    // Copied before the release, because the byte code belongs to the module.
    Bytes code(module->record.bytecode, module->record.bytecode + module->record.bytecode_count);
    ZtScriptReleaseModule(module);
    return code;
}

TEST_F(Builder, AssemblesJumpsAndLongOperandLists)
{
    struct Case
    {
        const char* what;
        void (*emit)(ZtModuleBuilderRef);
        Bytes expected;
    };
    // In the first byte of an instruction the low four bits are the operation and the high four
    // the number of operands: 0x23 is operation 3 with two operands, 0x15 operation 5 with one,
    // and 0x05 the same return with none.
    const Case cases[] = {
        // Ten bytes of code, then a jump back to their start: offset -10 is stored as 21.
        {"backward jump",
         [](ZtModuleBuilderRef b) {
             uint32_t top;
             ZtModuleBuilderNewLabel(b, top);
             ZtModuleBuilderPlaceLabel(b, top);
             ZtModuleBuilderEmitLoadConstant(b, 0, 0);
             ZtModuleBuilderEmitLoadConstant(b, 1, 0);
             ZtModuleBuilderEmitReturnRegister(b, 0);
             ZtModuleBuilderEmitReturnRegister(b, 1);
             // The jump starts at byte 10, after two three-byte loads and two two-byte returns,
             // and offsets count from its own first byte. The magnitude is doubled and the low bit
             // marks a negative: 10 * 2 + 1 = 21. Stored in groups of seven bits, lowest first,
             // with the top bit meaning more follows, 21 becomes 0x95, 0x00.
             ZtModuleBuilderEmitJump(b, top);
         },
         {0x23, 0x00, 0x00, 0x23, 0x01, 0x00, 0x15, 0x00, 0x15, 0x01, 0x10, 0x95, 0x00}},
        // A forward jump to a label at the end of the handler, over a register-carrying jump.
        {"forward jumps",
         [](ZtModuleBuilderRef b) {
             uint32_t end;
             ZtModuleBuilderNewLabel(b, end);
             // The label isn't placed yet, so the operand gets a fixed two bytes to be filled in
             // later. The jump takes four bytes and the return one, which puts the end at 5.
             // Doubled for the sign bit that is 10, stored as 0x8A, 0x00.
             ZtModuleBuilderEmitJumpIfFalse(b, 3, end);
             ZtModuleBuilderEmitReturn(b);
             ZtModuleBuilderPlaceLabel(b, end);
         },
         {0x21, 0x03, 0x8A, 0x00, 0x05}},
        {"fifteen operands",
         [](ZtModuleBuilderRef b) {
             // The value given to BeginList is the first operand, and the loop adds fourteen.
             // Fifteen no longer fits beside the operation: the high bits hold 15 as a mark, and a
             // further byte gives the count beyond 15, here 0.
             ZtModuleBuilderBeginList(b, 0);
             for (uint32_t i = 1; i < 15; ++i)
                 ZtModuleBuilderContinue(b, i);
         },
         {0xFA, 0x00, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"fourteen operands",
         [](ZtModuleBuilderRef b) {
             // Fourteen is the largest count that fits the high four bits, so 0xEA is followed
             // directly by the operands.
             ZtModuleBuilderBeginList(b, 0);
             for (uint32_t i = 1; i < 14; ++i)
                 ZtModuleBuilderContinue(b, i);
         },
         {0xEA, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        // A definition read one level up carries the level less one.
        {"read definition with level",
         [](ZtModuleBuilderRef b) {
             // Level 0 is left out altogether, giving two operands. The write at level 2 has a
             // third operand, and it holds 1.
             ZtModuleBuilderEmitReadDefinition(b, 2, 0, 0);
             ZtModuleBuilderEmitWriteDefinition(b, 2, 0, 2);
         },
         {0x28, 0x02, 0x00, 0x39, 0x02, 0x00, 0x01}},
    };
    // HandlerCode returns no bytes when building or loading fails, which never equals an expected
    // sequence.
    for (const Case& test : cases)
        EXPECT_EQ(HandlerCode(test.emit), test.expected) << test.what;
}

TEST_F(Builder, FailuresAreStickyAndWritingFails)
{
    struct Case
    {
        const char* what;
        void (*steps)(ZtModuleBuilderRef);
    };
    // The steps can't report a failure themselves, as they return nothing. The builder has to
    // remember it until the write, even when later calls are in order, as CloseHandler is after a
    // list that grew too long.
    const Case cases[] = {
        {"unfilled definition",
         [](ZtModuleBuilderRef b) {
             // A reserved slot is a promise. Left empty, it would be a definition with no content.
             uint32_t slot;
             ZtModuleBuilderReserveDefinition(b, slot);
         }},
        {"slot filled twice",
         [](ZtModuleBuilderRef b) {
             uint32_t slot;
             ZtModuleBuilderReserveDefinition(b, slot);
             ZtModuleBuilderDefineVariable(b, ZtNAME("v"), 0, slot);
             // The second definition differs only in name, so it is refused because the slot is
             // already taken.
             ZtModuleBuilderDefineVariable(b, ZtNAME("w"), 0, slot);
         }},
        {"slot out of range", [](ZtModuleBuilderRef b) { ZtModuleBuilderDefineConstant(b, ZtNAME("c"), 0, 3); }},
        {"closing a handler that is not open", [](ZtModuleBuilderRef b) { ZtModuleBuilderCloseHandler(b); }},
        {"closing a type that is not open",
         [](ZtModuleBuilderRef b) {
             uint32_t type;
             ZtModuleBuilderCloseHandlerType(b, type);
         }},
        {"257 operands",
         [](ZtModuleBuilderRef b) {
             uint32_t type, slot;
             ZtModuleBuilderOpenHandlerType(b, 0);
             ZtModuleBuilderCloseHandlerType(b, type);
             ZtModuleBuilderReserveDefinition(b, slot);
             ZtModuleBuilderOpenHandler(b, ZtNAME("H"), type, 0, slot);
             // This is the first operand and the loop adds 256 more, for 257 in all.
             ZtModuleBuilderBeginList(b, 0);
             for (uint32_t i = 1; i < 257; ++i)
                 ZtModuleBuilderContinue(b, 0);
             ZtModuleBuilderCloseHandler(b);
         }},
        {"jump beyond the two-byte form",
         [](ZtModuleBuilderRef b) {
             uint32_t type, slot, end;
             ZtModuleBuilderOpenHandlerType(b, 0);
             ZtModuleBuilderCloseHandlerType(b, type);
             ZtModuleBuilderReserveDefinition(b, slot);
             ZtModuleBuilderOpenHandler(b, ZtNAME("H"), type, 0, slot);
             ZtModuleBuilderNewLabel(b, end);
             ZtModuleBuilderEmitJump(b, end);
             // Two bytes of seven bits leave 13 bits for the magnitude once the sign is taken off,
             // so the farthest jump is 8191. At an operation byte and two operand bytes each, 3000
             // moves come to about 9000.
             for (int i = 0; i < 3000; ++i)
                 ZtModuleBuilderEmitMove(b, 0, 0);
             ZtModuleBuilderPlaceLabel(b, end);
             ZtModuleBuilderCloseHandler(b);
         }},
        {"jump to an unplaced label",
         [](ZtModuleBuilderRef b) {
             uint32_t type, slot, nowhere;
             ZtModuleBuilderOpenHandlerType(b, 0);
             ZtModuleBuilderCloseHandlerType(b, type);
             ZtModuleBuilderReserveDefinition(b, slot);
             ZtModuleBuilderOpenHandler(b, ZtNAME("H"), type, 0, slot);
             ZtModuleBuilderNewLabel(b, nowhere);
             // With no position for the label, there is no offset to write into the jump when the
             // handler is closed.
             ZtModuleBuilderEmitJump(b, nowhere);
             ZtModuleBuilderCloseHandler(b);
         }},
    };
    for (const Case& test : cases) {
        // A fresh builder for each case, because a failure can't be undone and would hide the next
        // one.
        ZtModuleBuilderRef builder = NewBuilder("broken");
        test.steps(builder);
        EXPECT_TRUE(Written(builder).empty()) << test.what;
    }
}

TEST_F(Builder, BuiltinModuleIsLoadedAfterStartUp)
{
    ZtScriptModuleRef builtin = nullptr;
    ASSERT_TRUE(ZtScriptFindLoadedModule(ZtNAME("__builtin__"), builtin));
    // All definitions are exported, and none of them has byte code of its own. A builtin added or
    // removed changes both counts here.
    EXPECT_EQ(builtin->record.definition_count, 20u);
    EXPECT_EQ(builtin->record.exported_definition_count, 20u);
    EXPECT_EQ(builtin->record.bytecode_count, 0u);
    // Start-up loads the module but doesn't prepare it. It becomes usable through the call to
    // ZtScriptPrepareModule below, which has to come before the handler type is queried.
    EXPECT_FALSE(ZtScriptIsModuleUsable(builtin));
    uint32_t count = 0;
    const ZtBuiltinModuleEntry* table = ZtScriptGetBuiltinModules(count);
    // The modules in the table have to be loaded under their own names as well.
    for (uint32_t i = 0; i < count; ++i) {
        ZtScriptModuleRef module = nullptr;
        EXPECT_TRUE(ZtScriptFindLoadedModule(ZtNAME(table[i].name), module)) << table[i].name;
    }
    ASSERT_TRUE(ZtScriptPrepareModule(builtin)) << TakeErrorMessage();
    ZtTypeInfoRef type;
    ASSERT_TRUE(ZtScriptQueryHandlerType(builtin, ZtNAME("RepeatCounted"), type));
    // The counted loop lowers the caller's counter, so its parameter has to pass the value both
    // ways.
    EXPECT_EQ(ZtHandlerTypeInfoGetParameterMode(type, 0), kZtHandlerTypeFieldModeInOut);
}

// A module that links to "__builtin__": Count(limit) runs an up-to loop through the builtins and
// returns the counter it ends with; Fail throws.
Bytes CountingModule()
{
    ZtModuleBuilderRef b = NewBuilder("built.counting");
    uint32_t builtin, double_type_definition, string_definition, condition, iterate, fail_builtin;
    ZtModuleBuilderAddDependency(b, ZtNAME("__builtin__"), builtin);
    uint32_t again;
    // Names of dependencies compare without case, so asking again returns the first index and adds
    // no second entry. Imports behave the same way with DOUBLE below.
    ZtModuleBuilderAddDependency(b, ZtNAME("__BUILTIN__"), again);
    EXPECT_EQ(again, builtin);
    ZtModuleBuilderAddImport(b, builtin, ZtNAME("double"), kZtScriptDefinitionKindType, double_type_definition);
    ZtModuleBuilderAddImport(b, builtin, ZtNAME("String"), kZtScriptDefinitionKindType, string_definition);
    ZtModuleBuilderAddImport(b, builtin, ZtNAME("RepeatUpToCondition"), kZtScriptDefinitionKindHandler, condition);
    ZtModuleBuilderAddImport(b, builtin, ZtNAME("RepeatUpToIterate"), kZtScriptDefinitionKindHandler, iterate);
    ZtModuleBuilderAddImport(b, builtin, ZtNAME("Throw"), kZtScriptDefinitionKindHandler, fail_builtin);
    uint32_t same_import;
    ZtModuleBuilderAddImport(b, builtin, ZtNAME("DOUBLE"), kZtScriptDefinitionKindType, same_import);
    EXPECT_EQ(same_import, double_type_definition);
    uint32_t real, any, one, boom;
    // An imported type is a definition, and it can't be used as a type until it has been interned
    // as one.
    ZtModuleBuilderInternDefinedType(b, double_type_definition, real);
    ZtModuleBuilderInternForeignType(b, ZtSTR("ZtAnyTypeInfo"), any);
    uint32_t optional_any;
    ZtModuleBuilderInternOptionalType(b, any, optional_any);
    ZtNumberRef number;
    EXPECT_TRUE(ZtNumberCreateWithInteger(1, number));
    ZtModuleBuilderInternValue(b, number, one);
    // The interned value is used after this release, so the module doesn't depend on this
    // reference.
    ZtValueRelease(number);
    ZtModuleBuilderInternValue(b, ZtSTR("boom"), boom);

    uint32_t count_type, count_slot;
    ZtModuleBuilderOpenHandlerType(b, any);
    ZtModuleBuilderAddParameter(b, kZtHandlerTypeFieldModeIn, ZtNAME("limit"), real);
    ZtModuleBuilderCloseHandlerType(b, count_type);
    // The slot is also what the export names later, so it's kept after the handler is closed.
    ZtModuleBuilderReserveDefinition(b, count_slot);
    ZtModuleBuilderOpenHandler(b, ZtNAME("Count"), count_type, kZtScriptHandlerScopeNormal, count_slot);
    ZtModuleBuilderSetPosition(b, ZtNAME("counting.src"), 3);
    uint32_t limit, counter, test, step, top, end;
    // The parameter arrives in the first register, so limit has to be taken before the locals.
    // Nothing in the handler writes to it.
    ZtModuleBuilderNewRegister(b, limit);
    ZtModuleBuilderAddLocal(b, ZtNAME("counter"), real, counter);
    // Holds the answer of the condition between the call and the jump that tests it.
    ZtModuleBuilderAddLocal(b, ZtNAME("test"), optional_any, test);
    ZtModuleBuilderAddLocal(b, ZtNAME("step"), real, step);
    ZtModuleBuilderNewLabel(b, top);
    ZtModuleBuilderNewLabel(b, end);
    ZtModuleBuilderEmitLoadConstant(b, counter, one);
    ZtModuleBuilderEmitLoadConstant(b, step, one);
    // The loop comes back to this point, after the two loads. Placed before them, the label would
    // reset the counter on each pass.
    ZtModuleBuilderPlaceLabel(b, top);
    ZtModuleBuilderSetPosition(b, ZtNAME("counting.src"), 4);
    // BeginCall names the handler and the register for its result, and each Continue adds one
    // argument in order: the counter, then the limit.
    ZtModuleBuilderBeginCall(b, condition, test);
    ZtModuleBuilderContinue(b, counter);
    ZtModuleBuilderContinue(b, limit);
    ZtModuleBuilderEmitJumpIfFalse(b, test, end);
    // The counter is both the result and the first argument, so the call steps it in place.
    ZtModuleBuilderBeginCall(b, iterate, counter);
    ZtModuleBuilderContinue(b, counter);
    ZtModuleBuilderContinue(b, step);
    ZtModuleBuilderEmitJump(b, top);
    ZtModuleBuilderPlaceLabel(b, end);
    // Returns the first counter value that failed the condition, not the last one that passed.
    ZtModuleBuilderEmitReturnRegister(b, counter);
    ZtModuleBuilderCloseHandler(b);
    // Exported so that the test can call the handler by name from outside.
    ZtModuleBuilderExport(b, count_slot);

    uint32_t fail_type, fail_slot, reason, ignored;
    ZtModuleBuilderOpenHandlerType(b, any);
    ZtModuleBuilderCloseHandlerType(b, fail_type);
    ZtModuleBuilderReserveDefinition(b, fail_slot);
    ZtModuleBuilderOpenHandler(b, ZtNAME("Fail"), fail_type, kZtScriptHandlerScopeNormal, fail_slot);
    ZtModuleBuilderAddLocal(b, ZtNAME("reason"), optional_any, reason);
    ZtModuleBuilderAddLocal(b, ZtNAME("ignored"), optional_any, ignored);
    ZtModuleBuilderSetPosition(b, ZtNAME("counting.src"), 9);
    // The text has to be in a register first, since a call takes registers and not constants.
    ZtModuleBuilderEmitLoadConstant(b, reason, boom);
    // A call needs somewhere to put its result even if nobody reads it. Throw fails, so the return
    // after it isn't reached.
    ZtModuleBuilderBeginCall(b, fail_builtin, ignored);
    ZtModuleBuilderContinue(b, reason);
    ZtModuleBuilderEmitReturn(b);
    ZtModuleBuilderCloseHandler(b);
    ZtModuleBuilderExport(b, fail_slot);
    return Written(b);
}

TEST_F(Builder, BuiltModuleLinksAndRuns)
{
    Bytes bytes = CountingModule();
    ASSERT_FALSE(bytes.empty());
    ZtScriptModuleRef module = nullptr;
    ASSERT_TRUE(ReadBytes(bytes, module)) << TakeErrorMessage();
    m_modules.push_back(module);
    // Preparing comes before instantiating. Here the imports from "__builtin__" have to resolve,
    // or the calls would have nothing to run.
    ASSERT_TRUE(ZtScriptPrepareModule(module)) << TakeErrorMessage();
    ZtScriptInstanceRef instance = nullptr;
    ASSERT_TRUE(ZtScriptInstantiateModule(module, instance));
    m_instances.push_back(instance);

    struct Case
    {
        double limit;
        double counter;
    };
    // The result is the first of 1, 2, 3 and so on that exceeds the limit. A limit of 0 ends the
    // loop before its first pass and leaves 1. With 2.5, the values 1 and 2 pass and 3 doesn't.
    const Case cases[] = {{5, 6}, {1, 2}, {0, 1}, {2.5, 3}};
    for (const Case& test : cases) {
        ZtNumberRef limit;
        ASSERT_TRUE(ZtNumberCreateWithReal(test.limit, limit));
        ZtValueRef argument = limit;
        ZtValueRef result = nullptr;
        ASSERT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME("Count"), &argument, 1, result))
            << TakeErrorMessage();
        ZtValueRelease(limit);
        // The type is checked before the cast, because Count is declared to return any value.
        ASSERT_EQ(ZtValueGetTypeCode(result), kZtValueTypeCodeNumber);
        EXPECT_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(result)), test.counter) << test.limit;
        ZtValueRelease(result);
    }
    ZtValueRef result = nullptr;
    // The error raised by the builtin passes through the handler and makes the outer call return
    // false, with the text unchanged.
    EXPECT_FALSE(ZtScriptCallHandlerByName(instance, ZtNAME("Fail"), nullptr, 0, result));
    EXPECT_EQ(TakeErrorMessage(), "boom");
}

TEST(Builtins, LoopCountersAndConditions)
{
    uint32_t count = 3;
    std::vector<bool> answers;
    // One call more than the count. The fourth must answer false and leave the counter at 0, where
    // another subtraction would wrap the unsigned value to its maximum.
    for (int i = 0; i < 4; ++i)
        answers.push_back(ZtScriptBuiltinRepeatCounted(&count));
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(count, 0u);

    struct Case
    {
        bool (*condition)(double, double);
        double counter, limit;
        bool expected;
    };
    // Comparisons with NaN are false in both directions, so a loop with a NaN counter or limit
    // ends at once and doesn't run forever.
    const double nan = std::nan("");
    const Case cases[] = {
        {ZtScriptBuiltinRepeatUpToCondition, 1, 1, true},    {ZtScriptBuiltinRepeatUpToCondition, 2, 1, false},
        {ZtScriptBuiltinRepeatDownToCondition, 1, 1, true},  {ZtScriptBuiltinRepeatDownToCondition, 0, 1, false},
        {ZtScriptBuiltinRepeatUpToCondition, nan, 1, false}, {ZtScriptBuiltinRepeatDownToCondition, 1, nan, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.condition(test.counter, test.limit), test.expected) << test.counter << " " << test.limit;
    EXPECT_EQ(ZtScriptBuiltinRepeatUpToIterate(1, 2), 3);
    // The step is added here too, and a downward loop passes a negative one: 5 + -2 = 3.
    // Subtracting it would give 7.
    EXPECT_EQ(ZtScriptBuiltinRepeatDownToIterate(5, -2), 3);
    // Throw reports through the same channel as any failing call: it returns false and leaves its
    // reason as the pending error.
    EXPECT_FALSE(ZtScriptBuiltinThrow(ZtSTR("reason text")));
    EXPECT_EQ(TakeErrorMessage(), "reason text");
}

} // namespace
} // namespace vmtest
