// Execution of the script language's control structures: statement lists with the error code of
// their construct, "if", the repeat loops, "switch", "try" with "catch" and "finally", and the
// statuses of "exit", "next repeat", "pass" and "throw". The statement classes parse these
// constructs and hand their parts to the operations here.
#pragma once

#include <cstdint>

#include "engine/script/exec_context.h"
#include "foundation/include/zt_foundation.h"

class ZtExpression;
class ZtStatement;
class ZtVariableRef;
struct ZtLoopForm;

// The unit codes of for-each loops (other codes iterate characters).
enum ZtRepeatUnit : uint32_t
{
    kZtRepeatUnitByte = 1,
    kZtRepeatUnitCodepoint = 3,
    kZtRepeatUnitCodeunit = 4,
    kZtRepeatUnitItem = 9,
    kZtRepeatUnitLine = 10,
    kZtRepeatUnitParagraph = 11,
    kZtRepeatUnitToken = 14,
    kZtRepeatUnitSentence = 15,
    kZtRepeatUnitWord = 16,
    kZtRepeatUnitTrueWord = 17,
    kZtRepeatUnitElement = 22,
    kZtRepeatUnitKey = 23,
};

// Runs the statements of `list` in order: the status that ended the list (1 when it ran through).
// A failing statement adds `code` (no hint) after its own entries and ends the list with 0.
uint32_t ZtExecStatementList(ZtExecContext& context, ZtStatement* list, uint32_t code);

// The context's status becomes the branch's result.
void ZtExecIf(ZtExecContext& context, ZtExpression* condition, ZtStatement* then_list, ZtStatement* else_list,
              uint16_t line, uint16_t column);

// One turn of a loop's body; `r_stop` tells the loop to end.
void ZtExecRepeatBodyOnce(ZtExecContext& context, ZtStatement* body, uint16_t line, uint16_t column,
                          bool& r_stop);
void ZtExecRepeatForever(ZtExecContext& context, ZtStatement* body, uint16_t line, uint16_t column);
void ZtExecRepeatUntil(ZtExecContext& context, ZtStatement* body, ZtExpression* condition, uint16_t line,
                       uint16_t column);
void ZtExecRepeatWhile(ZtExecContext& context, ZtStatement* body, ZtExpression* condition, uint16_t line,
                       uint16_t column);
void ZtExecRepeatTimes(ZtExecContext& context, ZtStatement* body, ZtExpression* count, uint16_t line,
                       uint16_t column);
// `step` may be null: `default_step` is used (1 for "to", -1 for "down to"). `form`, when given, is
// the body's loop form, which runs the turns it can.
void ZtExecRepeatWith(ZtExecContext& context, ZtStatement* body, ZtVariableRef* variable, ZtExpression* start,
                      ZtExpression* finish, ZtExpression* step, double default_step, uint16_t line,
                      uint16_t column, const ZtLoopForm* form = nullptr);
void ZtExecRepeatForEach(ZtExecContext& context, ZtStatement* body, ZtExpression* container,
                         ZtVariableRef* variable, uint32_t unit, uint16_t line, uint16_t column);

// A case of a switch that is a text constant, as the statement holds it: compared without
// evaluating the case.
struct ZtSwitchConstant
{
    // What the text is against a subject that is a whole number shown as its plain digits.
    enum Kind : uint8_t
    {
        kText,    // any text: compared as texts are
        kWhole,   // the plain digits of the whole number `whole` ("-12", "0", "7")
        kNoWhole, // digits, signs and points that no whole number shows as ("01", "1.0", "-0")
    };
    // Borrowed from the case; null for a case to evaluate.
    ZtStringRef text = nullptr;
    Kind kind = kText;
    int64_t whole = 0;
};

// `condition` may be null (the value "true"). Case `i` starts at statement `case_indexes[i]` of
// `statements`; a negative `default_index` means no default. `constants`, when given, tells for
// each case whether it is a text constant (ZtSwitchCaseConstant), which is compared without
// evaluating the case.
void ZtExecSwitch(ZtExecContext& context, ZtExpression* condition, ZtExpression* const* cases,
                  const uint32_t* case_indexes, uint32_t case_count, int32_t default_index,
                  ZtStatement* statements, uint16_t line, uint16_t column,
                  const ZtSwitchConstant* constants = nullptr);

// The whole numbers whose text the number format gives as plain digits without the formatter:
// ZtUtilFormatRealShort's own range for them.
constexpr double kZtPlainWholeLimit = 1e15;

// Whether a number subject of a switch shows as the plain digits of a whole number in the context's
// number format (what ZtUtilFormatRealShort gives it then), and which. Inline: the loop form of a
// switch asks it each turn.
inline bool ZtSwitchShowsAsPlainWhole(const ZtExecContext& context, double number, int64_t& r_whole)
{
    // No forced decimals, and a width that pads no digit.
    uint16_t maximum = context.GetNumberFormatMaximum();
    if (context.GetNumberFormatMinimum() != 0 ||
        int(context.GetNumberFormatWidth()) - (maximum != 0 ? int(maximum) + 1 : 0) > 1)
        return false;
    if (!(number > -kZtPlainWholeLimit && number < kZtPlainWholeLimit) || number != double(int64_t(number)))
        return false;
    // -0 shows as "0".
    r_whole = int64_t(number);
    return true;
}

// What a switch compares a case by without evaluating it: the text of an expression that is a text
// constant (borrowed) and what that text is against a whole number; a null text for any other case.
ZtSwitchConstant ZtSwitchCaseConstant(ZtExpression* expression);

// `catch_variable` may be null.
void ZtExecTry(ZtExecContext& context, ZtStatement* try_list, ZtStatement* catch_list,
               ZtStatement* finally_list, ZtVariableRef* catch_variable, uint16_t line, uint16_t column);

// Gives `status`, except that an exit to top (6) sets the exit-to-top flag and gives 1.
void ZtExecExit(uint32_t& r_status, uint32_t status);
void ZtExecNextRepeat(uint32_t& r_status);
void ZtExecExitSwitch(uint32_t& r_status);
void ZtExecPass(uint32_t& r_status);
void ZtExecPassToTop(uint32_t& r_status);
// Replaces the execution error list by the text (the script's own error).
void ZtExecThrow(ZtExecContext& context, ZtStringRef text);
