/*
 * Checks the text listing that a compile context builds from calls which begin and end blocks and
 * push, evaluate or execute values. Each test gets a context from a holder that destroys it,
 * issues the calls in properly nested order and compares the whole listing, indentation included.
 * Pushed values take ascending register numbers, and later lines refer to them by those numbers.
 * Closing a block gives back the registers used inside it, which the first test also checks
 * through the register and frame counts.
 */
#include "engine/script/syntax_listing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The converted C string belongs to the caller, so it is copied and then freed with
// ZtMemoryDelete. If the conversion yields nothing, the result is "" and the comparison in the
// test fails.
std::string ListingOf(ZtCompileContext* context)
{
    char* text = nullptr;
    EXPECT_TRUE(ZtStringConvertToCString(ZtCompileContextGetListing(context), text));
    std::string result = text != nullptr ? text : "";
    ZtMemoryDelete(text);
    return result;
}

struct ContextHolder
{
    // The member is null before this body runs. A constructor cannot use ASSERT, which returns a
    // value-less result from the function, so a failed creation is only recorded.
    ContextHolder() { EXPECT_TRUE(ZtCompileContextCreate(context)); }
    ~ContextHolder() { ZtCompileContextDestroy(context); }
    ZtCompileContext* context = nullptr;
};

TEST(SyntaxListing, ExpressionInsideStatementLeavesRegisterStackAsBefore)
{
    ContextHolder holder;
    ZtCompileContext* context = holder.context;
    ZtCompileBeginStatement(context, 3, 1);
    ZtCompilePushInteger(context, 7);
    // One register is in use here, the 7 in register 0.
    uint32_t before = ZtCompileContextGetRegisterCount(context);
    // Opening the expression sets register 1 aside for its result. The operands therefore land in
    // 2 and 3, and the eval line writes to 1 from (2, 3).
    ZtCompileBeginExpression(context, 3, 5);
    ZtCompilePushInteger(context, 1);
    ZtCompilePushInteger(context, 2);
    ZtCompileEvalMethod(context, "Math.Add");
    ZtCompileEndExpression(context);
    EXPECT_EQ(ZtCompileContextGetRegisterCount(context), before);
    ZtCompileEndStatement(context);
    EXPECT_EQ(ZtCompileContextGetRegisterCount(context), 0u);
    EXPECT_EQ(ZtCompileContextGetFrameCount(context), 0u);
    EXPECT_EQ(ListingOf(context), "begin statement\n"
                                  "  0: push int(7)\n"
                                  "  begin expression\n"
                                  "    2: push int(1)\n"
                                  "    3: push int(2)\n"
                                  "    1: eval Math.Add(2, 3)\n"
                                  "  end expression\n"
                                  "end statement\n");
}

TEST(SyntaxListing, ValueAndCallLineForms)
{
    ContextHolder holder;
    ZtCompileContext* context = holder.context;
    ZtCompileBeginStatement(context, 1, 1);
    // Above 2147483647, the largest signed 32-bit value, so it would print as a negative number if
    // it were treated as signed.
    ZtCompilePushUnsigned(context, 4000000000u);
    ZtCompilePushDouble(context, 1.5);
    ZtCompilePushPoint(context, -3, 4);
    ZtCompilePushRectangle(context, 1, 2, 30, 40);
    ZtCompilePushEnum(context, "Align", 2);
    ZtCompilePushNil(context);
    ZtCompilePushBoolean(context, false);
    ZtCompilePushValue(context, ZtSTR("abc"));
    // Gathers the two newest registers, 6 and 7, and the list is shown in register 8.
    ZtCompilePushList(context, 2);
    // Registers to pass as arguments, in this order and not in register order. There is no
    // register 99, so the call is listed with (8, 0) although three entries are given.
    const uint32_t picked[] = {8, 0, 99};
    ZtCompileExecMethodMapped(context, "Interface.Beep", picked, 3);
    // Directly in a statement this is listed as an exec without a register. Inside an expression,
    // as in the next test, it is an eval that has a result register.
    ZtCompileUnimplemented(context);
    ZtCompileEndStatement(context);
    EXPECT_EQ(ListingOf(context), "begin statement\n"
                                  "  0: push uint(4000000000)\n"
                                  "  1: push double(1.500000)\n"
                                  "  2: push point (-3, 4)\n"
                                  "  3: push rectangle (1, 2, 30, 40)\n"
                                  "  4: push enum Align(2)\n"
                                  "  5: push nil\n"
                                  "  6: push bool(false)\n"
                                  "  7: push value(\"abc\")\n"
                                  "  8: push list(6, 7)\n"
                                  "  -: exec Interface.Beep(8, 0)\n"
                                  "  -: exec unimplemented\n"
                                  "end statement\n");
}

TEST(SyntaxListing, DeclarationsAndHandlerFrame)
{
    ContextHolder holder;
    ZtCompileContext* context = holder.context;
    ZtNameRef name = ZtNAME("mouseUp");
    ZtCompileBeginHandlerList(context);
    ZtCompileGlobal(context, ZtNAME("gCount"));
    ZtCompileBeginHandler(context, "on", name);
    // The flag marks a parameter passed by reference, listed as "ref param".
    ZtCompileParameter(context, name, true);
    ZtCompileLocal(context, name, nullptr);
    // No statement surrounds this expression and no register is taken yet, so its result is
    // register 0, the one the return line names.
    ZtCompileBeginExpression(context, 2, 1);
    ZtCompileUnimplemented(context);
    ZtCompileReturn(context);
    ZtCompileEndExpression(context);
    ZtCompileEndHandler(context);
    ZtCompileEndHandlerList(context);
    EXPECT_EQ(ListingOf(context), "begin handler list\n"
                                  "  global gCount\n"
                                  "  begin on handler mouseUp\n"
                                  "    ref param mouseUp\n"
                                  "    local mouseUp\n"
                                  "    begin expression\n"
                                  "      0: eval unimplemented\n"
                                  "      0: return 0\n"
                                  "    end expression\n"
                                  "  end handler\n"
                                  "end handler list\n");
}

} // namespace
