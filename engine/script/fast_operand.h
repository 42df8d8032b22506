// The number reading of the operands of arithmetic and comparisons. What kind of expression an
// operand is gets decided once, the first time its operator runs (the tree never changes after
// parsing), so that the common operands — a number constant, a local or a parameter — are read
// inline, a call goes straight to its evaluation and every other operand keeps its own reading.
#pragma once

#include <cstdint>

#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

enum ZtFastOperandKind : uint8_t
{
    // Not decided yet.
    kZtFastOperandUnknown = 0,
    // A constant (ZtLiteral), whose number is kept once it has been read.
    kZtFastOperandConstant,
    // A variable reference without indexes (a local, a parameter, a global).
    kZtFastOperandVariable,
    // A call of a script function, which has no reading without its side effects.
    kZtFastOperandCall,
    kZtFastOperandOther,
};

// The kind of an operand (null counts as other).
ZtFastOperandKind ZtFastOperandKindOf(const ZtExpression* operand);

inline ZtVariable* ZtVariableRef::ResolveQuickly(ZtExecContext& context)
{
    if ((m_flags & (kZtVariableRefScriptLocal | kZtVariableRefParameter)) == 0) {
        if (m_variable != nullptr) return m_variable;
        if (m_handler != nullptr) return m_handler->GetLocalVariable(m_index);
    }
    return ResolveVariable(context);
}

inline bool ZtVariableRef::PeekTextKey(ZtExecContext& context, ZtVariable*& r_variable, ZtStringRef& r_key)
{
    // Keys are gathered only while no error or unhandled status stands.
    if ((m_flags & kZtVariableRefNamedIndex) == 0 || context.HasError()) return false;
    ZtVariable* key_variable = static_cast<ZtVariableRef*>(m_single_index)->ResolveQuickly(context);
    ZtVariable* variable = ResolveQuickly(context);
    // A deferred variable computes its value on first use, which a peek would skip.
    if (key_variable == nullptr || variable == nullptr || key_variable->IsDeferred() ||
        variable->IsDeferred())
        return false;
    ZtStringRef key = key_variable->PeekString();
    if (key == nullptr) return false;
    r_variable = variable;
    r_key = key;
    return true;
}

inline bool ZtVariableRef::PeekNumberKey(ZtExecContext& context, ZtVariable*& r_variable, int64_t& r_key)
{
    if ((m_flags & kZtVariableRefNamedIndex) == 0 || context.HasError()) return false;
    ZtVariable* key_variable = static_cast<ZtVariableRef*>(m_single_index)->ResolveQuickly(context);
    ZtVariable* variable = ResolveQuickly(context);
    double number;
    if (key_variable == nullptr || variable == nullptr || key_variable->IsDeferred() ||
        variable->IsDeferred() || !key_variable->PeekNumber(number))
        return false;
    // A whole number prints as its digits when the format forces no decimals and pads to at most
    // one digit before the point (the range is tested first: a real outside int64_t has no
    // conversion).
    uint16_t maximum = context.GetNumberFormatMaximum();
    int padded = int(context.GetNumberFormatWidth()) - (maximum != 0 ? int(maximum) + 1 : 0);
    if (context.GetNumberFormatMinimum() != 0 || padded > 1 || !(number > -1e15 && number < 1e15) ||
        number != double(int64_t(number)))
        return false;
    r_variable = variable;
    r_key = int64_t(number);
    return true;
}

inline ZtVariable* ZtHandler::GetWholeParameterVariable(uint32_t index) const
{
    const Frame& frame = *m_frame;
    if (index >= frame.parameter_count) return nullptr;
    // Plain calls bind no containers at all.
    if (frame.parameters != nullptr && frame.parameters[index]->GetKeyCount() != 0) return nullptr;
    return frame.parameter_variables[index];
}

inline ZtVariable* ZtVariableRef::GetWholeVariable(ZtExecContext& context)
{
    if (HasIndexes() || IsParameter()) return nullptr;
    return ResolveQuickly(context);
}

inline ZtVariable* ZtVariableRef::GetWholeArgumentVariable(ZtExecContext& context)
{
    if (HasIndexes()) return nullptr;
    if (!IsParameter()) return ResolveQuickly(context);
    return m_handler != nullptr ? m_handler->GetWholeParameterVariable(m_index) : nullptr;
}

inline bool ZtVariableRef::StoreFastNumber(ZtExecContext& context, double number)
{
    ZtVariable* variable = GetWholeVariable(context);
    return variable != nullptr && variable->StoreNumber(number);
}

inline ZtFastNumber ZtVariableRef::ReadFastNumber(ZtExecContext& context, double& r_number)
{
    if (HasIndexes()) return kZtFastNumberNone;
    ZtVariable* variable;
    if (IsParameter()) {
        // A parameter bound to an element of an array reads through its keys: the general way.
        if (m_handler == nullptr) return kZtFastNumberNone;
        variable = m_handler->GetWholeParameterVariable(m_index);
    } else {
        variable = ResolveQuickly(context);
    }
    return variable != nullptr && variable->PeekNumber(r_number) ? kZtFastNumberDone : kZtFastNumberNone;
}

// EvalFastNumber of an operand of that kind.
inline ZtFastNumber ZtFastOperandNumber(ZtExecContext& context, ZtExpression* operand, uint8_t kind,
                                        double& r_number)
{
    switch (kind) {
    case kZtFastOperandConstant:
        // Octal reading changes what a number token's text reads as.
        if (!context.GetConvertOctals() && static_cast<ZtLiteral*>(operand)->PeekNumber(r_number))
            return kZtFastNumberDone;
        break;
    case kZtFastOperandVariable:
        return static_cast<ZtVariableRef*>(operand)->ReadFastNumber(context, r_number);
    case kZtFastOperandCall:
        // A call has no reading without its side effects.
        return kZtFastNumberNone;
    default:
        break;
    }
    return operand->EvalFastNumber(context, r_number);
}
