// The execution context: defaults, copies, the context stack, secure-mode guards, error reporting
// and the typed evaluation of operands.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

namespace {

// Copies the characters and leaves the reference with the caller, so it can be used on strings a
// context still owns.
std::string Native(ZtStringRef string)
{
    std::string out(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(out.size())),
                           reinterpret_cast<ZtNativeChar*>(out.data()));
    return out;
}

// Unlike a getter of the context, Copy gives a reference of its own, which has to be released
// here.
std::string ExecErrors()
{
    ZtStringRef text;
    EXPECT_TRUE(ZtExecErrors.Copy(text));
    std::string out = Native(text);
    ZtValueRelease(text);
    return out;
}

struct ExecContextTest : ::testing::Test
{
    void SetUp() override { ZtExecErrors.Clear(); }
    void TearDown() override
    {
        ZtExecErrors.Clear();
        g_errorSuppression = 0;
        g_secureModeFlags = 0;
    }
};

TEST_F(ExecContextTest, FormatsRealsWithTheDefaultNumberFormat)
{
    ZtExecContext context;
    struct Case
    {
        double value;
        const char* text;
    };
    // At most six decimals are kept and trailing zeros go. The tiny negative value rounds to zero
    // and must then lose its minus sign as well.
    const Case cases[] = {
        {0.5, "0.5"}, {2, "2"}, {1.0 / 3, "0.333333"}, {-0.000000000000001, "0"}, {-1.5, "-1.5"}};
    for (const Case& c : cases) {
        ZtStringRef text;
        ASSERT_TRUE(context.FormatReal(c.value, text));
        EXPECT_EQ(Native(text), c.text);
        ZtValueRelease(text);
    }
    // Two decimals are now forced, so 2 is written as "2.00" instead of "2".
    context.SetNumberFormat(0, 2, 2);
    ZtStringRef text;
    ASSERT_TRUE(context.FormatReal(2, text));
    EXPECT_EQ(Native(text), "2.00");
    ZtValueRelease(text);
}

TEST_F(ExecContextTest, Defaults)
{
    ZtExecContext context;
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(Native(context.GetItemDelimiter()), ",");
    EXPECT_EQ(Native(context.GetColumnDelimiter()), "\t");
    EXPECT_EQ(Native(context.GetLineDelimiter()), "\n");
    EXPECT_EQ(Native(context.GetRowDelimiter()), "\n");
    EXPECT_EQ(context.GetCenturyCutoff(), 35);
    EXPECT_EQ(context.GetStringComparisonType(), kZtStringOptionCompareCaselessNormalized);
    EXPECT_FALSE(context.GetCaseSensitive());
    EXPECT_EQ(context.GetFlags(), 0);
}

TEST_F(ExecContextTest, HasError)
{
    // Indexed by status: 0, 10 and 11 count as errors, and the values between them do not.
    const bool expected[12] = {true,  false, false, false, false, false,
                               false, false, false, false, true,  true};
    ZtExecContext context;
    for (uint32_t status = 0; status < 12; status++) {
        context.SetStatus(status);
        EXPECT_EQ(context.HasError(), expected[status]) << status;
    }
}

TEST_F(ExecContextTest, CopiesKeepTheirOwnDelimitersAndOnlyFourFlags)
{
    ZtExecContext original;
    original.SetItemDelimiter(ZtSTR(";"));
    original.SetConvertOctals(true);
    original.SetUseSystemDate(true);
    // This flag is not among those a copy takes over, so it must be absent from the copy below.
    original.SetFlag(0x40, true);
    original.SetLineAndColumn(7, 9);
    {
        // The copy changes its delimiter and is destroyed at the end of this block. The original
        // must still read ";" afterwards, which fails if the two share one reference without
        // counting it.
        ZtExecContext copy(original);
        EXPECT_EQ(Native(copy.GetItemDelimiter()), ";");
        EXPECT_EQ(copy.GetFlags(), kZtExecContextFlagConvertOctals | kZtExecContextFlagUseSystemDate);
        EXPECT_EQ(copy.GetLine(), 7);
        copy.SetItemDelimiter(ZtSTR("|"));
    }
    EXPECT_EQ(Native(original.GetItemDelimiter()), ";");

    ZtExecContext target;
    // CopyFrom replaces only the flags it carries. The target's own 0x80 stays, and the original's
    // 0x40 does not come over.
    target.SetFlag(0x80, true);
    target.SetLineDelimiter(ZtSTR("/"));
    target.CopyFrom(original);
    EXPECT_EQ(target.GetFlags(), 0x80 | kZtExecContextFlagConvertOctals | kZtExecContextFlagUseSystemDate);
    EXPECT_EQ(Native(target.GetItemDelimiter()), ";");
    // The original's default replaces the "/" that the target had: delimiters are copied even when
    // they were not changed in the source.
    EXPECT_EQ(Native(target.GetLineDelimiter()), "\n");
    // The target holds its own references: the original's may go first.
    {
        ZtExecContext source;
        source.SetColumnDelimiter(ZtSTR("#"));
        target.CopyFrom(source);
    }
    EXPECT_EQ(Native(target.GetColumnDelimiter()), "#");
    // Back to the default of the second source. The ";" from the earlier copy does not linger.
    EXPECT_EQ(Native(target.GetItemDelimiter()), ",");
}

TEST_F(ExecContextTest, ContextStackRunsOnWhenFull)
{
    ZtExecContext context;
    // The depth is noted first, since the stack need not be empty when the test starts.
    uint16_t depth = ZtExecContextStackDepth;
    uint32_t pushed = 0;
    while (ZtExecContextStackPush(&context))
        pushed++;
    EXPECT_EQ(ZtExecContextStackDepth, kZtExecContextStackSize);
    EXPECT_EQ(pushed, uint32_t(kZtExecContextStackSize - depth));
    // A refused push leaves the depth as it is, so the caller must not pop for it. Doing so would
    // remove the entry of another context.
    EXPECT_FALSE(ZtExecContextStackPush(&context));
    EXPECT_EQ(ZtExecContextStackDepth, kZtExecContextStackSize);
    while (pushed-- > 0)
        ZtExecContextStackPop();
    EXPECT_EQ(ZtExecContextStackDepth, depth);
}

TEST_F(ExecContextTest, SecureModeGuards)
{
    struct Case
    {
        // A pointer to the member function lets one loop run the guards through the same steps.
        bool (ZtExecContext::*guard)();
        uint32_t bit;
        const char* error;
    };
    const Case cases[] = {
        {&ZtExecContext::EnsureDiskAccessIsAllowed, 0x01, "679,0,0"},
        {&ZtExecContext::EnsureNetworkAccessIsAllowed, 0x02, "680,0,0"},
        {&ZtExecContext::EnsureProcessAccessIsAllowed, 0x04, "681,0,0"},
        {&ZtExecContext::EnsurePrintingIsAllowed, 0x20, "684,0,0"},
        {&ZtExecContext::EnsurePrivacyIsAllowed, 0x40, "685,0,0"},
    };
    for (const Case& c : cases) {
        ZtExecContext context;
        context.SetLineAndColumn(3, 4);
        // Sets every bit except the guard's own, which shows that the guard looks at that one bit
        // alone.
        g_secureModeFlags = ~c.bit;
        EXPECT_TRUE((context.*c.guard)());
        EXPECT_EQ(ExecErrors(), "");
        g_secureModeFlags = c.bit;
        EXPECT_FALSE((context.*c.guard)());
        EXPECT_EQ(context.GetStatus(), 0u);
        // The entry has position 0,0 although the context stands at 3,4: the guards do not use the
        // position of the context.
        EXPECT_EQ(ExecErrors(), c.error);
        ZtExecErrors.Clear();
    }
    ZtExecContext context;
    // 1023 sets the ten lowest bits, among them 0x01 for disk access.
    g_secureModeFlags = 1023;
    EXPECT_FALSE(ZtExecContextEnsureDiskAccessIsAllowed(context));
}

TEST_F(ExecContextTest, Throw)
{
    ZtExecContext context;
    context.SetLineAndColumn(12, 3);
    context.Throw(100);
    context.Throw(101, ZtSTR("hint"));
    context.ThrowWithNumber(102, 7);
    EXPECT_EQ(ExecErrors(), "100,12,3\n101,12,3,hint\n102,12,3,7");

    // The user's own error text stays as it is; further throws only set the status.
    context.ThrowUserError(ZtSTR("my error"));
    // Set back to 1 so that the 0 below can only come from the throw that follows, whose entry the
    // locked list refuses.
    context.SetStatus(1);
    context.Throw(103);
    EXPECT_EQ(context.GetStatus(), 0u);
    EXPECT_EQ(ExecErrors(), "my error");

    // Needed for more than emptying the list: it also lifts the lock of the user's text. Otherwise
    // the empty text below would not come from the suppression.
    ZtExecErrors.Clear();
    g_errorSuppression = 1;
    context.SetStatus(1);
    context.Throw(104);
    EXPECT_EQ(context.GetStatus(), 0u);
    EXPECT_EQ(ExecErrors(), "");
}

// A stand-in for an expression: it gives a string, or fails with its own error entry.
struct FakeExpression
{
    // This type has no base class. The evaluation methods are templates that use only Eval and
    // EvalAsType, so these two are enough.
    const char* text;
    bool fails;

    void Eval(ZtExecContext& context, ZtExecValue& r_value)
    {
        if (fails) {
            // Adds entry 1 and leaves the result untouched, so callers have to look at the status
            // before they use the value.
            context.Throw(1);
            return;
        }
        ZtStringRef string;
        ZtStringCreateWithCString(text, string);
        // The value takes over the new reference, so the string is not released here.
        ZtExecValueSetValueRef(r_value, string);
    }
    void EvalAsType(ZtExecContext& context, uint32_t type, ZtExecValue& r_value)
    {
        ZtExecValue value = ZtExecValueMakeNone();
        Eval(context, value);
        // Stops before the conversion, since there is no value to convert after a failure.
        if (context.HasError()) return;
        ZtExecValueConvert(context, value, type, r_value);
    }
};

TEST_F(ExecContextTest, TypedEvaluation)
{
    ZtExecContext context;
    context.SetLineAndColumn(5, 6);

    FakeExpression number{"2.5", false};
    double real = 0;
    EXPECT_TRUE(context.EvalExprAsDouble(&number, 900, real));
    EXPECT_EQ(real, 2.5);
    int32_t integer = 0;
    EXPECT_TRUE(context.EvalExprAsInt(&number, 900, integer));
    // The conversion to an integer rounds 2.5 up to 3 and does not cut it to 2.
    EXPECT_EQ(integer, 3);

    // An inner failure and the caller's code: two entries, inner first.
    FakeExpression failing{"", true};
    ZtStringRef text = nullptr;
    EXPECT_FALSE(context.EvalExprAsString(&failing, 901, text));
    EXPECT_EQ(ExecErrors(), "1,5,6\n901,5,6");
    ZtExecErrors.Clear();
    context.SetStatus(1);

    // A conversion that fails throws the caller's code alone.
    FakeExpression word{"abc", false};
    uint32_t unsigned_value = 0;
    // Evaluating "abc" succeeds and only the conversion fails. That is why there is one entry here
    // and two above.
    EXPECT_FALSE(context.EvalExprAsUInt(&word, 902, unsigned_value));
    EXPECT_EQ(ExecErrors(), "902,5,6");
    ZtExecErrors.Clear();
    context.SetStatus(1);

    // Absent optional operands.
    ZtStringRef given = nullptr;
    // The template argument must be written out, because a plain nullptr gives the compiler no
    // type to deduce.
    EXPECT_TRUE(context.EvalOptionalExprAsString<FakeExpression>(nullptr, ZtSTR("dflt"), 903, given));
    EXPECT_EQ(Native(given), "dflt");
    ZtValueRelease(given);
    // Starts as a real string so that the null below must have been written by the call.
    ZtStringRef nullable = ZtSTR("x");
    EXPECT_TRUE(context.EvalOptionalExprAsNullableString<FakeExpression>(nullptr, 904, nullable));
    EXPECT_EQ(nullable, nullptr);
    uint32_t count = 0;
    EXPECT_TRUE(context.EvalOptionalExprAsUInt<FakeExpression>(nullptr, 17u, 905, count));
    EXPECT_EQ(count, 17u);
    FakeExpression seven{"7", false};
    EXPECT_TRUE(context.EvalOptionalExprAsUInt(&seven, 17u, 905, count));
    EXPECT_EQ(count, 7u);

    // True flags: "true" in any case, and nothing else.
    struct FlagCase
    {
        const char* text;
        bool flag;
    };
    const FlagCase flags[] = {{"TrUe", true}, {"yes", false}, {"1", false}, {"", false}};
    for (const FlagCase& c : flags) {
        FakeExpression e{c.text, false};
        // Starts at the opposite of the expected result, so a call that leaves the flag alone
        // fails the test.
        bool flag = !c.flag;
        EXPECT_TRUE(context.EvalExprAsTrueFlag(&e, 906, flag));
        EXPECT_EQ(flag, c.flag) << c.text;
    }

    // Non-empty integers: an empty value throws the code.
    FakeExpression empty{"", false};
    EXPECT_FALSE(context.EvalExprAsNonEmptyInt(&empty, 907, integer));
    EXPECT_EQ(ExecErrors(), "907,5,6");
    ZtExecErrors.Clear();
    context.SetStatus(1);
    FakeExpression nine{"9", false};
    EXPECT_TRUE(context.EvalExprAsNonEmptyInt(&nine, 907, integer));
    EXPECT_EQ(integer, 9);

    // Arrays or empty: a failure is forgiven and leaves no entries, but where an entry stood before
    // the list is kept whole.
    ZtExecErrors.Clear();
    for (bool earlier : {false, true}) {
        // The failing operand adds the same entry as this throw. With an earlier entry the list
        // ends with two equal lines; without one, the operand's entry is cleared away and the list
        // is empty again.
        if (earlier) context.Throw(1);
        context.SetStatus(1);
        ZtArrayRef array = nullptr;
        // Failure is forgiven: the call succeeds, gives an empty array in place of null and puts
        // the status back to 1. The array is a reference the caller has to release.
        EXPECT_TRUE(context.EvalExprAsArrayOrEmpty(&failing, array));
        EXPECT_EQ(context.GetStatus(), 1u);
        EXPECT_EQ(ZtArrayGetCount(array), 0u);
        EXPECT_EQ(ExecErrors(), earlier ? "1,5,6\n1,5,6" : "");
        ZtValueRelease(array);
        ZtExecErrors.Clear();
    }

    // A colour that does not read: the code is added, the status returns to 1, no colour.
    ZtColor storage{1, 2, 3};
    // The pointer goes both ways. It enters pointing at storage that can be filled, and comes back
    // as null for "no colour" or still pointing at that storage.
    ZtColor* color = &storage;
    EXPECT_TRUE(context.EvalOptionalExprAsColorOrNone(&word, nullptr, 908, color));
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(context.GetStatus(), 1u);
    EXPECT_EQ(ExecErrors(), "908,5,6");
    FakeExpression red{"red", false};
    color = &storage;
    EXPECT_TRUE(context.EvalOptionalExprAsColorOrNone(&red, nullptr, 908, color));
    EXPECT_EQ(color, &storage);
    // Colour channels have 16 bits, so full red is 0xFFFF and not 0xFF.
    EXPECT_EQ(storage.red, 0xFFFF);
}

// An expression of the engine's own hierarchy that fails with its own entry.
struct FailingExpression : ZtExpression
{
    // Parameters take a real ZtExpression, so FakeExpression, which has no base, cannot serve as
    // their argument.
    void Eval(ZtExecContext& context, ZtExecValue&) override { context.Throw(1); }
};

struct DebuggerAwareTest : ExecContextTest
{
    void TearDown() override
    {
        // The override hides the base version, so it has to be called by name for the error list
        // and the secure-mode flags to be reset.
        ExecContextTest::TearDown();
        g_debuggerTracing = false;
        g_tryDepth = 0;
        g_lockErrors = false;
    }
};

// Where no debugger stop may be offered (no debugger, a running "try", locked error dialogs), a
// failure throws the caller's code once, after the operation's own entries.
TEST_F(DebuggerAwareTest, FailuresThrowTheCodeOnceWithoutAStop)
{
    struct Setting
    {
        bool tracing;
        int32_t try_depth;
        bool lock_errors;
    };
    // Each row rules out a stop for a different reason: the first has no tracing, while the other
    // two have it on but are inside a "try" or have the error dialogs locked. The expected entries
    // are the same for the three.
    const Setting settings[] = {{false, 0, false}, {true, 1, false}, {true, 0, true}};
    for (const Setting& setting : settings) {
        g_debuggerTracing = setting.tracing;
        g_tryDepth = setting.try_depth;
        g_lockErrors = setting.lock_errors;
        ZtExecContext context;
        context.SetLineAndColumn(4, 2);
        FakeExpression failing{"", true};
        FakeExpression word{"abc", false};

        ZtValueRef value = nullptr;
        EXPECT_FALSE(context.EvalExprAsValueRefWithDebug(&failing, 4, 2, 910, value));
        bool flag = true;
        // An error status stays until it is set back. The operand's EvalAsType checks it after
        // Eval, so without these resets "abc" would be taken for a failed operand further down.
        context.SetStatus(1);
        EXPECT_FALSE(context.EvalExprAsTrueFlagWithDebug(&failing, 4, 2, 911, flag));
        double real = 0;
        context.SetStatus(1);
        EXPECT_FALSE(context.EvalExprAsDoubleWithDebug(&failing, 4, 2, 912, real));
        // A value that is there but does not convert has no entry of its own.
        context.SetStatus(1);
        EXPECT_FALSE(context.EvalExprAsDoubleWithDebug(&word, 4, 2, 913, real));

        ZtParameter parameter(4, 2);
        parameter.SetArgument(new FailingExpression);
        ZtExecValue slot = ZtExecValueMakeNone();
        context.SetStatus(1);
        // Three entries come from this one call: 1 from the expression, 380 from the parameter and
        // 914 for the caller, innermost first.
        EXPECT_FALSE(context.EvalParameterWithDebug(&parameter, 4, 2, 914, slot));
        EXPECT_EQ(slot.type, kZtExecValueTypeNone);

        // A local of no running handler cannot be stored into.
        ZtVariableRef* nowhere = ZtVariableRef::CreateForLocal(nullptr, 0);
        ZtExecValue stored = ZtExecValueMakeNone();
        // The value needs a reference it can give away, because the store uses it up. The check
        // below shows it is emptied even when the store fails.
        ZtExecValueSetValueRef(stored, ZtRetain(ZtSTR("x")));
        context.SetStatus(1);
        EXPECT_FALSE(context.SetVariableWithDebug(nowhere, stored, 4, 2, 915));
        EXPECT_EQ(stored.type, kZtExecValueTypeNone);
        delete nowhere;

        EXPECT_EQ(context.GetStatus(), 0u);
        // Operands that fail themselves give a pair, such as "1,4,2" and then "910,4,2". The
        // failed conversion (913) and the failed store (915) have only the caller's code.
        EXPECT_EQ(ExecErrors(), "1,4,2\n910,4,2\n1,4,2\n911,4,2\n1,4,2\n912,4,2\n913,4,2\n"
                                "1,4,2\n380,4,2\n914,4,2\n915,4,2")
            << setting.tracing << setting.try_depth << setting.lock_errors;
        ZtExecErrors.Clear();
    }
}

TEST_F(DebuggerAwareTest, SuccessesGiveTheirValues)
{
    ZtExecContext context;
    FakeExpression number{"2.5", false};
    double real = 0;
    EXPECT_TRUE(context.EvalExprAsDoubleWithDebug(&number, 1, 1, 900, real));
    EXPECT_EQ(real, 2.5);
    ZtValueRef value = nullptr;
    EXPECT_TRUE(context.EvalExprAsValueRefWithDebug(&number, 1, 1, 900, value));
    EXPECT_EQ(Native(static_cast<ZtStringRef>(value)), "2.5");
    ZtValueRelease(value);
    const char* const texts[] = {"TRUE", "yes", ""};
    for (const char* text : texts) {
        FakeExpression e{text, false};
        bool flag = false;
        EXPECT_TRUE(context.EvalExprAsTrueFlagWithDebug(&e, 1, 1, 900, flag));
        // Of the three texts only "TRUE" starts with 'T', so the first character gives the
        // expected flag. The empty text also reads as false and is not a failure.
        EXPECT_EQ(flag, text[0] == 'T') << text;
    }

    ZtParameter parameter(1, 1);
    // The parameter holds a finished value here instead of an expression to evaluate.
    parameter.SetValue(ZtSTR("given"));
    ZtExecValue slot = ZtExecValueMakeNone();
    ASSERT_TRUE(context.EvalParameterWithDebug(&parameter, 1, 1, 900, slot));
    ASSERT_TRUE(ZtExecValueTypeIsValueRef(slot.type));
    EXPECT_EQ(Native(slot.stringref_value), "given");
    ZtExecValueRelease(slot);

    ZtVariable* variable = ZtVariable::Create(ZtNAME("v"));
    ASSERT_NE(variable, nullptr);
    ZtVariableRef* reference = ZtVariableRef::CreateForVariable(variable);
    ZtExecValue stored = ZtExecValueMakeNone();
    // The extra reference passes to the variable. The emptied slot below means that the caller has
    // nothing left to release.
    ZtExecValueSetValueRef(stored, ZtRetain(ZtSTR("kept")));
    EXPECT_TRUE(context.SetVariableWithDebug(reference, stored, 1, 1, 900));
    EXPECT_EQ(stored.type, kZtExecValueTypeNone);
    EXPECT_EQ(Native(static_cast<ZtStringRef>(variable->GetValueRef())), "kept");
    // The reference goes first, while the variable it points to still exists.
    delete reference;
    delete variable;

    EXPECT_EQ(context.GetStatus(), 1u);
    // Successful calls must leave neither an entry nor a changed status.
    EXPECT_EQ(ExecErrors(), "");
}

} // namespace
