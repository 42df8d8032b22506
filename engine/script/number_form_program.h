// The programs of number forms as they are run: their instructions, and the run of one turn of a
// loop form, inline in the counting loop that runs a turn of it each time round.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/globals.h"
#include "engine/exec/logic.h"
#include "engine/exec/math.h"
#include "engine/objects/redraw.h"
#include "engine/script/control_structures.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/number_form.h"
#include "engine/script/variable.h"

// A call's registers live in its own C frame; forms needing more have none.
constexpr uint32_t kZtNumberFormMostRegisters = 32;

enum ZtNumberOpCode : uint8_t
{
    kZtNumberOpArithmetic,
    kZtNumberOpBranchUnless,
    kZtNumberOpJump,
    kZtNumberOpLoad,
    kZtNumberOpCall,
    kZtNumberOpReturn,
    // The end of the statements without a "return": the answer is empty, which is no number. In a
    // loop form, the end of the turn.
    kZtNumberOpFallOff,
    // Loop forms: a number into a variable, arithmetic whose result goes into a variable, and the
    // end of the turn with a status.
    kZtNumberOpStore,
    kZtNumberOpArithmeticStore,
    kZtNumberOpEndTurn,
    // The same by the kinds of their operands, set once the loop form is built (so that a turn
    // does not ask them): kZtNumberOpArithmeticStore of two variables, and of a variable and a
    // number; kZtNumberOpStore of a variable; kZtNumberOpBranchUnless of a variable and a number.
    kZtNumberOpArithmeticStoreVariables,
    kZtNumberOpArithmeticStoreVariableNumber,
    kZtNumberOpStoreVariable,
    kZtNumberOpBranchUnlessVariableNumber,
    // Loop forms, "switch": the subject (left, a register) must show as the plain digits of a whole
    // number in the number format; a branch taken when the subject is exactly the case's whole
    // number (right); and "break", a jump out of the switch at the break's position.
    kZtNumberOpSwitch,
    kZtNumberOpCase,
    kZtNumberOpBreak,
};

struct ZtNumberFormBuilder::Op
{
    ZtNumberOpCode code;
    ZtNumberOperation operation;
    // The register written; for kZtNumberOpStore and kZtNumberOpArithmeticStore the variable.
    uint8_t result;
    uint8_t argument_count;
    uint8_t arguments[ZtHandler::kPlainParameterCount];
    // The instruction branched to; for kZtNumberOpEndTurn the status.
    uint32_t target;
    ZtNumberOperand left;
    ZtNumberOperand right;
    ZtHandler* callee;
    // Loop forms: the statement the instruction belongs to, and its position.
    uint16_t entry;
    uint16_t line;
    uint16_t column;
};

struct ZtNumberFormBuilder::Entry
{
    ZtStatement* statement;
    int32_t parent;
    bool is_switch;
};

struct ZtLoopForm
{
    uint32_t count;
    ZtNumberFormBuilder::Op* ops;
    uint32_t entry_count;
    ZtNumberFormBuilder::Entry* entries;
    uint32_t variable_count;
    // Per variable: its reference, and whether a number is stored into it (else it is only read).
    ZtVariableRef** variables;
    bool* stored;
};

// Whether the comparison holds between two numbers, as the comparison operators decide it.
inline bool ZtNumberFormHolds(ZtNumberOperation comparison, double left, double right)
{
    int32_t order = ZtLogicCompareNumbers(left, right);
    switch (comparison) {
    case ZtNumberOperation::kLess:
        return order < 0;
    case ZtNumberOperation::kLessOrEqual:
        return order <= 0;
    case ZtNumberOperation::kGreater:
        return order > 0;
    case ZtNumberOperation::kGreaterOrEqual:
        return order >= 0;
    case ZtNumberOperation::kEqual:
        return order == 0;
    default:
        return order != 0;
    }
}

// An operand of a loop form: a variable must hold a number (as ReadFastNumber reads it).
inline bool ZtLoopFormReadOperand(const ZtNumberOperand& operand, const double* registers,
                                  ZtVariable* const* variables, double& r_number)
{
    switch (operand.kind) {
    case ZtNumberOperand::kRegister:
        r_number = registers[operand.reg];
        return true;
    case ZtNumberOperand::kVariable:
        return variables[operand.reg]->PeekNumber(r_number);
    default:
        r_number = operand.constant;
        return true;
    }
}

// The arithmetic of an instruction: false when the result is not finite (the math layer reports
// it, and a division by zero, which gives none: the general way does).
[[gnu::always_inline]] inline bool ZtLoopFormArithmetic(ZtNumberOperation operation, double left,
                                                        double right, double& r_value)
{
    switch (operation) {
    case ZtNumberOperation::kAdd:
        r_value = left + right;
        break;
    case ZtNumberOperation::kSubtract:
        r_value = left - right;
        break;
    case ZtNumberOperation::kDivide:
        r_value = left / right;
        break;
    case ZtNumberOperation::kMod:
        // A zero divisor is the operator's own error: no result, and the general way reports it.
        r_value = right == 0 ? std::nan("") : ZtMathRemainder(left, right);
        break;
    default:
        r_value = left * right;
        break;
    }
    return std::isfinite(r_value);
}

// Gives a loop form's instructions their forms by operand kinds.
inline void ZtLoopFormSpecialise(ZtLoopForm* form)
{
    for (uint32_t i = 0; i < form->count; i++) {
        ZtNumberFormBuilder::Op& op = form->ops[i];
        bool left_variable = op.left.kind == ZtNumberOperand::kVariable;
        bool right_variable = op.right.kind == ZtNumberOperand::kVariable;
        // A constant, of a number or of a text, reads as its number (ZtLoopFormReadOperand).
        bool right_constant =
            op.right.kind == ZtNumberOperand::kNumber || op.right.kind == ZtNumberOperand::kText;
        if (op.code == kZtNumberOpArithmeticStore && left_variable && right_variable)
            op.code = kZtNumberOpArithmeticStoreVariables;
        else if (op.code == kZtNumberOpArithmeticStore && left_variable && right_constant)
            op.code = kZtNumberOpArithmeticStoreVariableNumber;
        else if (op.code == kZtNumberOpStore && left_variable)
            op.code = kZtNumberOpStoreVariable;
        else if (op.code == kZtNumberOpBranchUnless && left_variable && right_constant)
            op.code = kZtNumberOpBranchUnlessVariableNumber;
    }
}

// One turn of the body over the resolved variables; sets the context's position as the statements
// would. Inline: the counting loop runs it each turn.
[[gnu::always_inline]] inline ZtLoopTurn ZtLoopFormRunTurn(const ZtLoopForm* form, ZtExecContext& context,
                                                           ZtVariable* const* variables, uint32_t& r_value)
{
    double registers[kZtNumberFormMostRegisters];
    const ZtNumberFormBuilder::Op* ops = form->ops;
    const ZtNumberFormBuilder::Op* op = ops;
    for (;;) {
        double value;
        switch (op->code) {
        case kZtNumberOpArithmetic:
        case kZtNumberOpArithmeticStore: {
            double left, right;
            if (!ZtLoopFormReadOperand(op->left, registers, variables, left) ||
                !ZtLoopFormReadOperand(op->right, registers, variables, right) ||
                !ZtLoopFormArithmetic(op->operation, left, right, value))
                break;
            if (op->code == kZtNumberOpArithmeticStore) goto store;
            registers[op->result] = value;
            op++;
            continue;
        }
        case kZtNumberOpArithmeticStoreVariables: {
            double left, right;
            if (!variables[op->left.reg]->PeekNumber(left) || !variables[op->right.reg]->PeekNumber(right) ||
                !ZtLoopFormArithmetic(op->operation, left, right, value))
                break;
            goto store;
        }
        case kZtNumberOpArithmeticStoreVariableNumber: {
            double left;
            if (!variables[op->left.reg]->PeekNumber(left) ||
                !ZtLoopFormArithmetic(op->operation, left, op->right.constant, value))
                break;
            goto store;
        }
        case kZtNumberOpBranchUnlessVariableNumber: {
            double left;
            if (!variables[op->left.reg]->PeekNumber(left)) break;
            context.SetLineAndColumn(op->line, op->column);
            op = ZtNumberFormHolds(op->operation, left, op->right.constant) ? op + 1 : ops + op->target;
            continue;
        }
        case kZtNumberOpBranchUnless: {
            double left, right;
            if (!ZtLoopFormReadOperand(op->left, registers, variables, left) ||
                !ZtLoopFormReadOperand(op->right, registers, variables, right))
                break;
            context.SetLineAndColumn(op->line, op->column);
            op = ZtNumberFormHolds(op->operation, left, right) ? op + 1 : ops + op->target;
            continue;
        }
        case kZtNumberOpJump:
            op = ops + op->target;
            continue;
        case kZtNumberOpStoreVariable:
            if (!variables[op->left.reg]->PeekNumber(value)) break;
            goto store;
        case kZtNumberOpSwitch: {
            // Else the subject is compared as its text: the general way, from the switch.
            int64_t whole;
            if (!ZtSwitchShowsAsPlainWhole(context, registers[op->left.reg], whole)) break;
            context.SetLineAndColumn(op->line, op->column);
            op++;
            continue;
        }
        case kZtNumberOpCase:
            op = registers[op->left.reg] == op->right.constant ? ops + op->target : op + 1;
            continue;
        case kZtNumberOpBreak:
            context.SetLineAndColumn(op->line, op->column);
            op = ops + op->target;
            continue;
        case kZtNumberOpStore:
            if (!ZtLoopFormReadOperand(op->left, registers, variables, value)) break;
        store:
            if (!variables[op->result]->StoreNumber(value)) break;
            context.SetLineAndColumn(op->line, op->column);
            // What waits after each statement.
            if (g_pendingActions != 0) {
                ZtEngineRunPendingActions(~0u);
                // An exit to top ends the turn as the statement list ends it.
                if (g_exitToTop) {
                    r_value = kZtExecStatusNormal;
                    return ZtLoopTurn::kFinished;
                }
                if (ZtDebuggerIsActive()) {
                    r_value = op->entry;
                    return ZtLoopTurn::kRunAfter;
                }
            }
            op++;
            continue;
        case kZtNumberOpEndTurn:
            context.SetLineAndColumn(op->line, op->column);
            if (g_pendingActions != 0) ZtEngineRunPendingActions(~0u);
            r_value = op->target;
            return ZtLoopTurn::kFinished;
        case kZtNumberOpFallOff:
            r_value = kZtExecStatusNormal;
            return ZtLoopTurn::kFinished;
        default:
            break;
        }
        // The statement of this instruction has done nothing yet.
        r_value = op->entry;
        return ZtLoopTurn::kRunFrom;
    }
}
