// The number form of function and command handlers: a handler whose statements only choose between
// numbers and return one ("if" over comparisons of numbers, "return" of arithmetic over its
// parameters, number constants and calls of such functions of the same script) is also compiled
// into a short register program over doubles, which its calls run instead of the statements.
//
// Such a handler reads nothing but its parameters and changes nothing but "the result", which
// only its caller reads. So a run that meets anything the program does not model (a result that
// is not finite, the recursion limit, the abort key, a script changed since it was compiled) gives
// up and the call runs again the general way from its start, which then does and reports exactly
// what it always does.
//
// The body of a counting loop has a number form of its own (a loop form) when its statements only
// put, add, subtract, multiply or divide arithmetic (with "mod") over numbers and plain variables
// into plain variables, choose between such statements with "if" over comparisons of numbers or with
// "switch" over a number whose cases are the plain digits of whole numbers (with "break"), and end
// the turn with "exit repeat" or "next repeat". Its statements change variables, so a turn cannot be
// run again from its start: a turn stops at the first statement whose operands are not all numbers
// (or whose result is not finite, or whose variable refuses a number) before that statement has
// done anything, and the loop runs that statement and the rest of the turn the general way.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtHandler;
class ZtHandlerList;
class ZtParameter;
class ZtStatement;
class ZtVariable;
class ZtVariableRef;

// Where a value of the program comes from: one of the running call's registers (its parameters
// first), or a constant. A text constant (a number token as written) reads as its number in
// arithmetic and comparisons, but is not itself a number value to return or to pass on.
struct ZtNumberOperand
{
    enum Kind : uint8_t
    {
        kRegister,
        kNumber,
        kText,
        // A variable of a loop form, read as the number it holds.
        kVariable,
    };
    Kind kind = kRegister;
    // The register, or for kVariable the loop form's variable.
    uint8_t reg = 0;
    double constant = 0;
};

// The arithmetic and comparisons of the program: the operators' own results when both operands
// are numbers and the result is finite.
enum class ZtNumberOperation : uint8_t
{
    kAdd,
    kSubtract,
    kMultiply,
    // Only in loop forms: "divide", and the "mod" operator (a zero divisor has no result here).
    kDivide,
    kMod,
    kLess,
    kLessOrEqual,
    kGreater,
    kGreaterOrEqual,
    kEqual,
    kNotEqual,
};

// A compiled program; owned by its handler.
struct ZtNumberForm;
// A compiled loop body; owned by its loop statement.
struct ZtLoopForm;
void ZtNumberFormDestroy(ZtNumberForm* form);

// What the statements and expressions add to the program of the handler being compiled. Each
// answers false when the construct has no number form (the handler then has none).
class ZtNumberFormBuilder
{
public:
    ZtNumberFormBuilder(ZtHandler* handler, ZtHandlerList* list);
    // A builder of a loop form.
    ZtNumberFormBuilder();
    ~ZtNumberFormBuilder();

    // The compiled program (null when the handler has none), for the handler to own.
    ZtNumberForm* Build();
    // The compiled loop form (null when the body has none), for the loop statement to own.
    ZtLoopForm* BuildLoop();

    ZtHandler* GetHandler() const { return m_handler; }
    // Parameter `index` of the handler being compiled.
    bool Parameter(uint32_t index, ZtNumberOperand& r_operand);
    // A variable read as a number: in a function, one of its own parameters; in a loop, a variable
    // without indexes.
    bool Variable(ZtVariableRef* variable, ZtNumberOperand& r_operand);
    // Loops only: the number into a variable without indexes that is no parameter.
    bool Store(ZtVariableRef* variable, const ZtNumberOperand& value);
    // Loops only: the turn ends with `status` ("exit repeat", "next repeat").
    bool EndTurn(uint32_t status);
    // `operation` of two operands into a new register (arithmetic) or a branch taken when the
    // comparison does not hold, to be placed with PlaceBranch.
    bool Arithmetic(ZtNumberOperation operation, const ZtNumberOperand& left, const ZtNumberOperand& right,
                    ZtNumberOperand& r_result);
    bool BranchUnless(ZtNumberOperation comparison, const ZtNumberOperand& left, const ZtNumberOperand& right,
                      uint32_t& r_branch);
    // A jump whose target is placed later; the position of the next instruction.
    bool Jump(uint32_t& r_branch);
    void PlaceBranch(uint32_t branch);
    // A call of the script's function `name` with the arguments (number values) into a new
    // register. False when the script has no plain function of that name that has a number form.
    bool Call(ZtNameRef name, const ZtNumberOperand* arguments, uint32_t count, ZtNumberOperand& r_result);
    bool Return(const ZtNumberOperand& value);
    // The statements of a list, in order; or one statement of a list.
    bool Statements(ZtStatement* first);
    bool Statement(ZtStatement* statement);
    // Loops only: a switch over a number subject (the statement being compiled), whose run checks
    // that the subject shows as the plain digits of a whole number; then the branch taken when the
    // subject is the whole number `whole`, placed with PlaceBranch at the case.
    bool SwitchOn(const ZtNumberOperand& subject);
    bool CaseBranch(const ZtNumberOperand& subject, int64_t whole, uint32_t& r_branch);
    // The "break"s met between BeginSwitch and EndSwitch jump to where EndSwitch is; "break" outside
    // a switch has no form.
    void BeginSwitch(uint32_t& r_mark);
    void EndSwitch(uint32_t mark);
    bool Break();

    // One instruction of the program, and a statement of a loop form (number_form.cpp).
    struct Op;
    struct Entry;

private:
    ZtNumberFormBuilder(const ZtNumberFormBuilder&) = delete;
    ZtNumberFormBuilder& operator=(const ZtNumberFormBuilder&) = delete;
    bool Append(const Op& op);
    bool NewRegister(uint8_t& r_register);
    bool AsValue(const ZtNumberOperand& operand, uint8_t& r_register);

    ZtHandler* m_handler;
    ZtHandlerList* m_list;
    Op* m_ops = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_registers = 0;
    bool m_failed = false;
    bool m_loop = false;
    // Loops: the statements met (each with the "if" it is in), the one whose instructions are being
    // added, the "if" whose branches are being compiled (-1: none), and the variables.
    Entry* m_entries = nullptr;
    uint32_t m_entry_count = 0;
    int32_t m_entry = -1;
    int32_t m_parent = -1;
    ZtVariableRef** m_variables = nullptr;
    uint32_t m_variable_count = 0;
    // The "break"s of the switches being compiled, innermost last, and how many switches those are.
    uint32_t* m_breaks = nullptr;
    uint32_t m_break_count = 0;
    uint32_t m_break_capacity = 0;
    uint32_t m_switch_depth = 0;
};

// Compiles `handler`'s number form when it has none yet (or its script's list changed since), with
// those of the functions it calls; false when it has none.
bool ZtNumberFormPrepare(ZtHandler* handler);

// Runs the number form of `handler` for a call of its own script with `parameters` (`count` of
// them): true with the handler's answer in `r_answer`, false when the call must run the general
// way (the handler has no number form, the arguments are not all numbers, a debugger or message
// watch looks on, or the run gave up). The caller has checked that nothing comes before the
// script's own handler on the call's path. `r_suspend` tells that the general run must keep every
// call inside it the general way (hold a ZtNumberFormSuspension while it runs).
bool ZtNumberFormRunCall(ZtHandler* handler, ZtParameter* parameters, uint32_t count, double& r_answer,
                         bool& r_suspend);

// While one lives (with `suspend` true), no call runs a number form. Inline: every general run
// of a plain call makes one.
extern uint32_t g_numberFormSuspended;
class ZtNumberFormSuspension
{
public:
    explicit ZtNumberFormSuspension(bool suspend) : m_suspend(suspend)
    {
        if (m_suspend) g_numberFormSuspended++;
    }
    ~ZtNumberFormSuspension()
    {
        if (m_suspend) g_numberFormSuspended--;
    }

private:
    ZtNumberFormSuspension(const ZtNumberFormSuspension&) = delete;
    ZtNumberFormSuspension& operator=(const ZtNumberFormSuspension&) = delete;
    bool m_suspend;
};

// Whether a run gave up on the abort key, which it has taken: the general run that follows
// answers the abort at its first call instead. Clears the mark. Inline: every call site asks.
extern bool g_numberFormCarriedAbort;
inline bool ZtNumberFormTakeCarriedAbort()
{
    if (!g_numberFormCarriedAbort) return false;
    g_numberFormCarriedAbort = false;
    return true;
}

// ---- Loop forms.

// The loop form of the body of a counting loop, or null when it has none. Compiled once: the
// statement tree of a script never changes after parsing (a changed script is a new tree), and the
// form refers to nothing outside it.
ZtLoopForm* ZtLoopFormCreate(ZtStatement* body);
void ZtLoopFormDestroy(ZtLoopForm* form);

// The most variables a loop form reads or stores.
constexpr uint32_t kZtLoopFormMostVariables = 32;

// The variables of the running call that the form's variables are: false when one has none that a
// number could be read from or stored into this way (then the turn runs the general way).
bool ZtLoopFormResolve(const ZtLoopForm* form, ZtExecContext& context, ZtVariable** r_variables);

// How a turn run by the form ended.
enum class ZtLoopTurn : uint8_t
{
    // Every statement ran: `r_value` is the turn's status.
    kFinished,
    // Statement `r_value` could not run in the form and has done nothing: it and the rest of the turn
    // run the general way.
    kRunFrom,
    // Statement `r_value` ran, and what waited after it has changed what a turn sees (the debugger
    // became active): the rest of the turn runs the general way.
    kRunAfter,
};

// ZtLoopFormRunTurn (number_form_program.h) runs one turn of the body over the resolved variables.

// Statement `entry` of the form, with the index of the "if" or "switch" whose list holds it (-1 when
// it is a statement of the body itself).
ZtStatement* ZtLoopFormStatement(const ZtLoopForm* form, uint32_t entry, int32_t& r_parent);
// Whether statement `entry` is a "switch" (whose list gives its own status and error code).
bool ZtLoopFormIsSwitch(const ZtLoopForm* form, uint32_t entry);
