// Small statement, operator and function classes for the script language tests, installed through
// the syntax factories' makers until the engine's own classes exist:
//   statement "write" expr            appends the value's text to ZtTestWrittenValues()
//   statement "put" expr [into|after|before destination]
//                                     stores into the destination's container; without one puts
//                                     the value into "msg" (code 4)
//   statement "get" expr              puts the value into "it"
//   statement "throw" number          fails with that execution error code (status 0)
//   statement "quit" number           leaves that status (0 to 11) without adding an error
//   statement "return" [expr]         puts the value into "the result" and leaves status 7
//   operators "(" "not" "^" "*" "/" "div" "mod" "+" "-" "&" "&&" "<" "<=" ">=" ">" "contains"
//             "<>" "=" "is" ["not"] "and" "or", on reals and strings
//   function  "abs" (one parameter, also "the abs of x")
// ZtTestFailStatement and ZtTestStatusStatement can also be made directly with a code or status.
#pragma once

#include <string>
#include <vector>

#include "engine/script/expression.h"
#include "engine/script/statement.h"
#include "engine/syntax/syntax_factory.h"

// Values written by "write", as UTF-8 text, oldest first.
std::vector<std::string>& ZtTestWrittenValues();

// Installs the test makers for its lifetime and puts back the previous ones afterwards; clears the
// written values on entry.
class ZtTestSyntaxScope
{
public:
    ZtTestSyntaxScope();
    ~ZtTestSyntaxScope();

private:
    const ZtSyntaxMakers* m_previous;
};

const ZtSyntaxMakers* ZtTestSyntaxMakers();

// Evaluates its expression and records the text.
class ZtTestWriteStatement : public ZtStatement
{
public:
    ~ZtTestWriteStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_value = nullptr;
};

class ZtTestPutStatement : public ZtStatement
{
public:
    ~ZtTestPutStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_value = nullptr;
    ZtExpression* m_destination = nullptr;
    uint32_t m_mode = 0;
};

class ZtTestGetStatement : public ZtStatement
{
public:
    ~ZtTestGetStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_value = nullptr;
};

// Throws its code (parsed as a number after the keyword, or given to the constructor).
class ZtTestFailStatement : public ZtStatement
{
public:
    explicit ZtTestFailStatement(uint32_t code = 0) : m_code(code) {}
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_code;
};

// Leaves its status (parsed as a number after the keyword, or given to the constructor).
class ZtTestStatusStatement : public ZtStatement
{
public:
    explicit ZtTestStatusStatement(uint32_t status = 1) : m_status(status) {}
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    uint32_t m_status;
};

class ZtTestReturnStatement : public ZtStatement
{
public:
    ~ZtTestReturnStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_value = nullptr;
};

// The operator doubles: one class, switching on the id.
class ZtTestOperator : public ZtExpression
{
public:
    explicit ZtTestOperator(uint16_t id) : m_id(id) {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    uint16_t GetId() const { return m_id; }

private:
    uint16_t m_id;
    bool m_negated = false;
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
