// The control statements of the script language: "if", "repeat", "switch", "try", "exit", "next",
// "break", "pass", "throw" and the declarations "global", "local" and "constant". The block
// statements parse their nested statements themselves and run them through the control-structure
// operations of the script core; every control value they do not consume passes on unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/script/control_structures.h"
#include "engine/script/scanner.h"
#include "engine/script/statement.h"

class ZtVariableRef;

// Makes and parses the nested statement that starts with the scanner's current token (a markup
// token, a statement keyword or a command name): the statement, or null after its parse failed (it
// is then deleted) or memory ran out.
ZtStatement* ZtParseNestedStatement(ZtScanner& scanner, ZtTokenClass token_class);

// A statement list being filled: the first statement and the last.
struct ZtStatementListBuilder
{
    ZtStatement* first = nullptr;
    ZtStatement* last = nullptr;
    void Append(ZtStatement* statement);
};

class ZtIfStatement : public ZtStatement
{
public:
    ~ZtIfStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    uint32_t CountStatements() override;
    // A comparison of numbers choosing between branches that have number forms.
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;

    ZtExpression* GetCondition() const { return m_condition; }
    ZtStatement* GetThen() const { return m_then; }
    ZtStatement* GetElse() const { return m_else; }

private:
    ZtExpression* m_condition = nullptr;
    ZtStatement* m_then = nullptr;
    ZtStatement* m_else = nullptr;
};

// Forms of "repeat": the ids of their words in keyword table 21 (2 also for count and for each).
enum ZtRepeatForm : uint16_t
{
    kZtRepeatFormCount = 2,
    kZtRepeatFormForever = 3,
    kZtRepeatFormUntil = 5,
    kZtRepeatFormWhile = 6,
    kZtRepeatFormWith = 7,
};

struct ZtLoopForm;

class ZtRepeatStatement : public ZtStatement
{
public:
    ~ZtRepeatStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    uint32_t CountStatements() override;

private:
    uint32_t ParseWith(ZtScanner& scanner);
    uint32_t ParseForEach(ZtScanner& scanner);
    uint32_t ParseBody(ZtScanner& scanner);

    uint16_t m_form = kZtRepeatFormForever;
    ZtExpression* m_start = nullptr;
    ZtExpression* m_main = nullptr;
    ZtVariableRef* m_variable = nullptr;
    double m_step = 1.0;
    ZtExpression* m_step_expression = nullptr;
    ZtStatement* m_body = nullptr;
    uint16_t m_each_unit = 0;
    // The counting loop's body compiled on its first run (null when it has none).
    ZtLoopForm* m_loop_form = nullptr;
    bool m_loop_form_built = false;
};

class ZtSwitchStatement : public ZtStatement
{
public:
    ~ZtSwitchStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    uint32_t CountStatements() override;
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;

private:
    ZtExpression* m_switch = nullptr;
    std::vector<ZtExpression*> m_cases;
    ZtStatement* m_body = nullptr;
    std::vector<uint32_t> m_case_starts;
    int32_t m_default = -1;
    // Per case, what a case that is a text constant is compared by (ZtSwitchCaseConstant).
    std::vector<ZtSwitchConstant> m_case_constants;
};

class ZtTryStatement : public ZtStatement
{
public:
    ~ZtTryStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    uint32_t CountStatements() override;

private:
    ZtStatement* m_try = nullptr;
    ZtStatement* m_catch = nullptr;
    ZtStatement* m_finally = nullptr;
    ZtVariableRef* m_catch_variable = nullptr;
};

class ZtExitStatement : public ZtStatement
{
public:
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    // "exit repeat" ends a turn of a loop form.
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;
    uint32_t GetKind() const { return m_kind; }

private:
    uint32_t m_kind = 0;
};

class ZtNextStatement : public ZtStatement
{
public:
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;
};

class ZtBreakStatement : public ZtStatement
{
public:
    void Exec(ZtExecContext& context) override;
    bool BuildNumberForm(ZtNumberFormBuilder& builder) override;
};

class ZtPassStatement : public ZtStatement
{
public:
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    bool m_to_top = false;
};

class ZtThrowStatement : public ZtStatement
{
public:
    ~ZtThrowStatement() override;
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext& context) override;

private:
    ZtExpression* m_value = nullptr;
};

// The declarations act while the script is parsed; at run time they do nothing and they count as
// no statement.
class ZtGlobalStatement : public ZtStatement
{
public:
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext&) override {}
    uint32_t CountStatements() override { return 0; }
};

class ZtLocalStatement : public ZtStatement
{
public:
    // `constant`: the "constant" form.
    explicit ZtLocalStatement(bool constant) : m_kind(constant ? 1 : 0) {}
    uint32_t Parse(ZtScanner& scanner) override;
    void Exec(ZtExecContext&) override {}
    uint32_t CountStatements() override { return 0; }

private:
    uint32_t ParseOne(ZtScanner& scanner);

    uint8_t m_kind;
};
