// Parameters of messages and handler calls: a chain of records, each one actual parameter. A
// record holds the argument expression the script wrote (or none), a value the caller stored, a
// variable it stands for, or a container through which a by-reference parameter reaches the
// caller's variable.
#pragma once

#include <cstdint>

#include "engine/script/exec_value.h"
#include "engine/script/variable.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtExpression;
class ZtScanner;
class ZtVariable;
class ZtContainer;

class ZtParameter
{
public:
    ZtParameter() = default;
    // A parameter at a position, for the parsers.
    ZtParameter(uint16_t line, uint16_t column) : m_line(line), m_column(column) {}
    // Deletes the rest of the chain too, the argument expression and the container, and releases
    // the value.
    ~ZtParameter();

    ZtParameter* GetNext() const { return m_next; }
    void SetNext(ZtParameter* next) { m_next = next; }
    uint16_t GetLine() const { return m_line; }
    uint16_t GetColumn() const { return m_column; }

    // One full expression (commas not allowed) at the recorded position; 265 on failure.
    uint32_t Parse(ZtScanner& scanner);
    // Parses one more parameter of a list at the scanner's position and links it after `x_last`
    // (as the head when the list is empty), so that the caller's list owns it even when parsing
    // fails; a failure also reports `error` at the scanner.
    static uint32_t ParseNextInto(ZtScanner& scanner, ZtParameter*& x_head, ZtParameter*& x_last,
                                  uint32_t error);
    // A command's parameters, without parentheses: expressions separated by commas up to the end of
    // the statement, "else" left for the caller; an empty list is allowed. `x_list` comes empty and
    // owns what was parsed even when parsing fails. Errors: 396 a token other than
    // "," after a parameter, 399 any other scanner failure, 394 a comma at the end of the line or a
    // parameter that fails (after its own 265).
    static uint32_t ParseList(ZtScanner& scanner, ZtParameter*& x_list);
    ZtExpression* GetArgument() const { return m_argument; }
    // Takes ownership.
    void SetArgument(ZtExpression* argument);
    // Whether the argument is a variable reference, the one expression that can designate a
    // variable or a container; a plain one names a variable that no computation fills first.
    bool ArgumentIsVariable() const { return m_argument_kind >= kArgumentPlainVariable; }
    // Whether the argument, not a variable, is an expression whose EvalFastNumber gives what its
    // evaluation would (known once it is parsed).
    bool ArgumentEvaluatesToNumber() const { return m_argument_kind == kArgumentNumber; }
    bool ArgumentIsPlainVariable() const { return m_argument_kind == kArgumentPlainVariable; }
    // Makes this empty record stand for `site`'s argument, at its position, without owning the
    // expression: the record of a call that re-enters a call site whose own records an enclosing
    // call still holds.
    void BorrowArgument(const ZtParameter& site)
    {
        m_argument = site.m_argument;
        m_argument_kind = site.m_argument_kind;
        m_line = site.m_line;
        m_column = site.m_column;
        m_borrowed = true;
    }
    // Whether a call through the site owning this chain (its first record) is evaluating its
    // arguments or running: set and cleared by that call.
    bool IsInCall() const { return m_in_call; }
    void SetInCall(bool in_call) { m_in_call = in_call; }

    // The value as a foundation value, borrowed (converted in place); null when none is set.
    ZtValueRef GetValue();
    ZtValueRef GetValueRef() { return GetValue(); }
    // Holds a copy of `value`, releasing the previous one.
    void SetValue(ZtValueRef value);
    void SetValueRef(ZtValueRef value) { SetValue(value); }
    // Takes the slot (left empty).
    void SetExecValue(ZtExecValue& x_slot);
    // Inline: every number argument of a handler call is stored here.
    void SetNumber(double number)
    {
        ZtExecValueRelease(m_value);
        m_value.type = kZtExecValueTypeDouble;
        m_value.double_value = number;
    }
    // As above, and the bound variable is dropped.
    void SetValueRefUnbound(ZtValueRef value);
    void SetExecValueUnbound(ZtExecValue& x_slot);
    // Deletes the container, drops the bound variable, releases the value.
    // Inline: every handler call clears each of its parameters twice.
    void Clear()
    {
        if (m_container != nullptr) DeleteContainer();
        m_variable = nullptr;
        ZtExecValueRelease(m_value);
    }
    // Deletes the argument expression and the container and releases the value; the record itself,
    // its place in the chain and its bound variable stay.
    void ReleaseContents();
    bool HasValue() const { return m_value.type != kZtExecValueTypeNone; }
    // The stored value, borrowed.
    const ZtExecValue& PeekExecValue() const { return m_value; }

    // The stored value; else the argument evaluated (380); else the empty string. The caller
    // releases the result.
    bool EvalAsValueRef(ZtExecContext& context, ZtValueRef& r_value);
    bool EvalExecValue(ZtExecContext& context, ZtExecValue& r_slot);
    // The bound variable's value, else the container's element, else a copy of the stored value,
    // else the argument evaluated. Inline: every bound parameter of a handler call reads it.
    bool EvalValue(ZtExecContext& context, ZtExecValue& r_slot)
    {
        if (m_variable != nullptr) return m_variable->CopyWholeToExecValue(context, r_slot);
        if (m_container != nullptr) {
            if (m_container->GetKeyCount() == 0)
                return m_container->GetVariable()->CopyWholeToExecValue(context, r_slot);
            return m_container->EvalExecValue(context, r_slot);
        }
        if (m_value.type != kZtExecValueTypeNone) return ZtExecValueCopy(m_value, r_slot);
        return EvalExecValue(context, r_slot);
    }
    // The bound variable's value, else the container's element, else the stored value, else the
    // empty string.
    bool CopyValueRef(ZtExecContext& context, ZtValueRef& r_value);
    // The argument's container; false without an argument. The caller deletes `r_container`.
    bool EvalContainer(ZtExecContext& context, ZtContainer*& r_container);
    // The variable the argument names as a whole, or null.
    ZtVariable* GetArgumentVariable(ZtExecContext& context);

    ZtVariable* GetVariable() const { return m_variable; }
    void SetVariable(ZtVariable* variable) { m_variable = variable; }
    ZtContainer* GetContainer() const { return m_container; }
    // Takes ownership, deleting the previous one; the record no longer stands for a whole variable.
    void SetContainer(ZtContainer* container);
    // The record stands for the whole variable (as a reference parameter reaches it), with no
    // container. Inline: most arguments of handler calls are variables.
    void BindWholeVariable(ZtVariable* variable)
    {
        if (m_container != nullptr) DeleteContainer();
        m_variable = variable;
    }
    // Gives up ownership of the container.
    ZtContainer* TakeContainer();

    // A chain of parameters holding `values` (copied), in order; null when `count` is 0 or memory
    // runs out (then `r_ok` is false).
    static ZtParameter* CreateChain(const ZtValueRef* values, uint32_t count, bool& r_ok);

private:
    ZtParameter(const ZtParameter&) = delete;
    ZtParameter& operator=(const ZtParameter&) = delete;

    void DeleteContainer();

    ZtParameter* m_next = nullptr;
    ZtExpression* m_argument = nullptr;
    ZtVariable* m_variable = nullptr;
    ZtContainer* m_container = nullptr;
    ZtExecValue m_value = ZtExecValueMakeNone();
    uint16_t m_line = 0;
    uint16_t m_column = 0;
    enum : uint8_t
    {
        kArgumentValue,
        kArgumentNumber,
        // The variable kinds last: ArgumentIsVariable compares once.
        kArgumentPlainVariable,
        kArgumentDeferredVariable,
    };
    uint8_t m_argument_kind = kArgumentValue;
    // The argument expression is another record's.
    bool m_borrowed = false;
    bool m_in_call = false;
};
