// A small built-in function class for the script language tests, installed through the function
// factory's makers until the engine's own function classes exist:
//   function "abs" (one parameter, also "the abs of x")
#pragma once

#include "engine/script/expression.h"
#include "engine/syntax/syntax_factory.h"

// Installs the test function maker for its lifetime and puts back the previous one afterwards.
class ZtTestFunctionScope
{
public:
    ZtTestFunctionScope();
    ~ZtTestFunctionScope();

private:
    const ZtSyntaxMakers* m_previous;
};

class ZtTestAbsFunction : public ZtExpression
{
public:
    ~ZtTestAbsFunction() override;
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    ZtExpression* m_argument = nullptr;
};
