// The built-in function forms: the family of nullary functions ("the date", "date()"), the family of
// one-parameter functions ("the sqrt of 16", "sqrt(16)"), the nullary functions with a parse of their
// own ("me", "target", "commandarguments" ...), and the maker of every built-in function class by its
// keyword id.
//
// A function's parse reads its parameters right after its keyword and gives 1, or 0 after adding the
// parameter reader's errors and then its own code. Its eval evaluates the parameters in order, each
// with its own code, calls one exec operation and stores the result with the operation's result type
// unless the status is then 0, 10 or 11.
#pragma once

#include <cstdint>

#include "engine/script/expression.h"

// The built-in function class of a keyword id, or null for an id without one.
ZtExpression* ZtNewFunctionClass(uint16_t id);
// The classes of this module's families (nullary, one-parameter and their own-parse relatives).
ZtExpression* ZtNewFormFunction(uint16_t id);

// Evaluates the function's result into the slot (empty on entry).
typedef void (*ZtFunctionEvaluator)(ZtExecContext& context, ZtExecValue& r_value);

class ZtNullaryFunction : public ZtExpression
{
public:
    explicit ZtNullaryFunction(ZtFunctionEvaluator evaluator) : m_evaluator(evaluator) {}

    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

    // The nullary parse: with "the" nothing is read; without, "(" ")" must follow (else the list's
    // errors and 141). Records the position.
    static uint32_t ParseNullary(ZtExpression& function, ZtScanner& scanner, bool the);

private:
    ZtFunctionEvaluator m_evaluator;
};

// "the result": a number held there is read as the number, without a value, by the statements that
// take a number ("add the result to s").
class ZtTheResultFunction : public ZtNullaryFunction
{
public:
    ZtTheResultFunction();

    ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number) override;
    // Eval gives a held number as the number too.
    bool EvaluatesToNumber() const override { return true; }
};

// One row of the one-parameter family: its parse code, the code of its parameter's evaluation and
// the call of its operation, which evaluates the parameter by the operation's parameter type.
struct ZtUnaryFunctionRow
{
    uint32_t parse_code;
    uint32_t eval_code;
    void (*call)(ZtExecContext& context, ZtExpression* parameter, uint32_t code, ZtExecValue& r_value);
};

class ZtUnaryFunction : public ZtExpression
{
public:
    // The row is borrowed for the object's lifetime (the rows are static).
    explicit ZtUnaryFunction(const ZtUnaryFunctionRow& row) : m_row(row) {}
    ~ZtUnaryFunction() override;

    // "the" F "of" single factor, or F "(" X ")"; the row's parse code after the reader's errors.
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    // The length of a variable's native text, read in place; the general way for the rest.
    ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number) override;

    ZtExpression* GetParameter() const { return m_parameter; }

private:
    const ZtUnaryFunctionRow& m_row;
    ZtExpression* m_parameter = nullptr;
};

// "me": only the bare word is a call; after "the" it fails with 242.
class ZtMeFunction : public ZtExpression
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "target": "the target" and "target()" name the target; the bare word gives its contents.
class ZtTargetFunction : public ZtExpression
{
public:
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

    bool GetContents() const { return m_contents != 0; }

private:
    uint8_t m_contents = 0;
};

// "screenrect" and "screenrects": the whole display areas, one or one line per screen.
class ZtScreenRectFunction : public ZtExpression
{
public:
    explicit ZtScreenRectFunction(bool plural) : m_plural(plural) {}
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    bool m_plural;
};

// "commandarguments": the whole array of the command line's arguments, or the one at an index.
class ZtCommandArgumentsFunction : public ZtExpression
{
public:
    ~ZtCommandArgumentsFunction() override;
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    ZtExpression* m_index = nullptr;
};

// "drivernames" and "drives": an optional parameter that is accepted and never evaluated.
class ZtDriveListFunction : public ZtExpression
{
public:
    ZtDriveListFunction(uint32_t parse_code, ZtFunctionEvaluator evaluator)
        : m_parse_code(parse_code), m_evaluator(evaluator)
    {}
    ~ZtDriveListFunction() override;
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    uint32_t m_parse_code;
    ZtFunctionEvaluator m_evaluator;
    ZtExpression* m_parameter = nullptr;
};

// "fontnames": the fonts of an optional type; "the fontnames" reads nothing after it.
class ZtFontNamesFunction : public ZtExpression
{
public:
    ~ZtFontNamesFunction() override;
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    ZtExpression* m_type = nullptr;
};

// The layout of the functions of a grammar of their own: up to three owned parameter expressions.
class ZtFunctionWithOperands : public ZtExpression
{
public:
    ~ZtFunctionWithOperands() override;

protected:
    ZtExpression* m_first = nullptr;
    ZtExpression* m_second = nullptr;
    ZtExpression* m_third = nullptr;
};

// The layout of the functions whose parameters are a call's argument list (`ZtParameter` records,
// owned), read by ZtFunctionCall::ParseArguments.
class ZtFunctionWithParameterList : public ZtExpression
{
public:
    ~ZtFunctionWithParameterList() override;

    ZtParameter* GetParameters() const { return m_parameters; }
    uint32_t CountParameters() const;

protected:
    // The argument list; with `escapes` the scanner's backslash-escape mode is on while it is read
    // and is put back as it was whatever the parse gives. Records the position first.
    uint32_t ParseList(ZtScanner& scanner, bool escapes);

    ZtParameter* m_parameters = nullptr;
};
