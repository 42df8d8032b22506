// Test double of a built-in function class.

#include "tests/support/script_test_functions.h"

#include <cmath>
#include <new>

#include "engine/script/exec_context.h"

namespace {

// Lets scripts call "abs" while a ZtTestFunctionScope is alive. The scope remembers the installed
// makers before it sets its own table and puts them back at its end, so nested scopes must end in
// reverse order. The function owns its parsed argument and evaluates it as a real.
ZtExpression* NewFunction(uint16_t id)
{
    return id == 1 ? new (std::nothrow) ZtTestAbsFunction : nullptr;
}

const ZtSyntaxMakers kMakers = {NewFunction};

} // namespace

ZtTestFunctionScope::ZtTestFunctionScope() : m_previous(ZtSyntaxGetMakers())
{
    ZtSyntaxSetMakers(&kMakers);
}

ZtTestFunctionScope::~ZtTestFunctionScope()
{
    ZtSyntaxSetMakers(m_previous);
}

ZtTestAbsFunction::~ZtTestAbsFunction()
{
    delete m_argument;
}

uint32_t ZtTestAbsFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    return ParseOneParameter(scanner, the, m_argument);
}

void ZtTestAbsFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    double value;
    // A failed evaluation returns before r_value is touched.
    if (!context.EvalExprAsDouble(m_argument, 501, value)) return;
    r_value.type = kZtExecValueTypeDouble;
    r_value.double_value = std::fabs(value);
}
