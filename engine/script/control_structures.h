// Execution of the script language's control structures: statement lists with the error code of
// their construct, "if", the repeat loops, "switch", "try" with "catch" and "finally", and the
// statuses of "exit", "next repeat", "pass" and "throw". The statement classes parse these
// constructs and hand their parts to the operations here.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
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

// `condition` may be null (the value "true"). Case `i` starts at statement `case_indexes[i]` of
// `statements`; a negative `default_index` means no default. `case_texts`, when given, holds for
// each case the text of a case that is a text constant (borrowed), which is compared without
// evaluating the case, or null for a case to evaluate.
void ZtExecSwitch(ZtExecContext& context, ZtExpression* condition, ZtExpression* const* cases,
                  const uint32_t* case_indexes, uint32_t case_count, int32_t default_index,
                  ZtStatement* statements, uint16_t line, uint16_t column,
                  const ZtStringRef* case_texts = nullptr);

// The text of an expression that is a text constant (borrowed), or null: what a switch compares a
// case by without evaluating it.
ZtStringRef ZtSwitchCaseText(ZtExpression* expression);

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
