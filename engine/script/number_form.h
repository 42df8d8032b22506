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
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtHandler;
class ZtHandlerList;
class ZtParameter;
class ZtStatement;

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
    };
    Kind kind = kRegister;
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
    kLess,
    kLessOrEqual,
    kGreater,
    kGreaterOrEqual,
    kEqual,
    kNotEqual,
};

// A compiled program; owned by its handler.
struct ZtNumberForm;
void ZtNumberFormDestroy(ZtNumberForm* form);

// What the statements and expressions add to the program of the handler being compiled. Each
// answers false when the construct has no number form (the handler then has none).
class ZtNumberFormBuilder
{
public:
    ZtNumberFormBuilder(ZtHandler* handler, ZtHandlerList* list);
    ~ZtNumberFormBuilder();

    // The compiled program (null when the handler has none), for the handler to own.
    ZtNumberForm* Build();

    ZtHandler* GetHandler() const { return m_handler; }
    // Parameter `index` of the handler being compiled.
    bool Parameter(uint32_t index, ZtNumberOperand& r_operand);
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
    // The statements of a list, in order.
    bool Statements(ZtStatement* first);

    // One instruction of the program (number_form.cpp).
    struct Op;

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
