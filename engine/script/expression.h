// The expression base of the script language: every function, operator, literal, variable reference,
// chunk and property node derives from ZtExpression. This module also holds the literal nodes, the
// comma operator, script function calls and the shared parsers of parenthesised parameter lists.
#pragma once

#include <cstdint>

#include "engine/script/exec_value.h"
#include "engine/script/handler_call_cache.h"
#include "foundation/include/zt_foundation.h"

class ZtScanner;
class ZtExecContext;
class ZtVariable;
class ZtVariableRef;
class ZtContainer;
class ZtParameter;
class ZtHandler;
class ZtObject;
class ZtNumberFormBuilder;
struct ZtNumberOperand;
struct ZtCompileContext;

// What an operator's parse answers when it read its own operand words (a postfix operator, or a
// prefix operator that read its operand itself).
constexpr uint32_t kZtParseOperandConsumed = 5;

// The precedence of a plain factor and of a closed parenthesised group.
constexpr int32_t kZtPrecedenceFactor = 14;
// The precedence of an open "(" group while the parser is inside it.
constexpr int32_t kZtPrecedenceOpenGroup = 1;
// The precedence of every unary operator.
constexpr int32_t kZtPrecedenceUnary = 13;
// The precedence of "^", the one right-associative operator.
constexpr int32_t kZtPrecedencePower = 12;
// The precedence of the comma operator (that of "&").
constexpr int32_t kZtPrecedenceComma = 9;

// The answers of ZtExpression::EvalFastNumber and EvalFastFlag.
enum ZtFastNumber : uint8_t
{
    // Not evaluated: the expression must go the general way (nothing was thrown, nothing changed).
    kZtFastNumberNone = 0,
    // Evaluated to the number.
    kZtFastNumberDone = 1,
    // Evaluated and failed: the error is thrown on the context, as the general way throws it.
    kZtFastNumberFailed = 2,
};

class ZtExpression
{
public:
    ZtExpression() = default;
    // Deletes the left and right operands.
    virtual ~ZtExpression();

    // Called right after the expression's keyword was read; `the` tells whether "the" came before.
    // 0 after adding a parse error, 1 on success, kZtParseOperandConsumed for an operator that read
    // its own operand. The base records the position and succeeds.
    virtual uint32_t Parse(ZtScanner& scanner, bool the);
    // Evaluates into `r_value` (empty on entry). Failure: an error entry and status 0. Every class
    // has its own; the base reports the missing method on standard error and stops the process.
    virtual void Eval(ZtExecContext& context, ZtExecValue& r_value);
    // The syntax listing; the base writes an "eval unimplemented" line in an expression frame.
    virtual void Compile(ZtCompileContext* context);
    virtual void CompileOut(ZtCompileContext* context);
    // The container the expression designates (a variable with a key path); the caller deletes
    // `r_container`. The base has none.
    virtual bool EvalContainer(ZtExecContext& context, ZtContainer*& r_container);
    // The variable the expression names as a whole, or null.
    virtual ZtVariable* GetVariable(ZtExecContext& context);
    // The variable reference at the root of the expression, or null.
    virtual ZtVariableRef* GetRootVariableRef();

    // Evaluates to a number without making a value, where that gives what Eval followed by the
    // conversion to a number gives and has no side effects: reading a variable that holds a number,
    // a number constant, arithmetic over those. The base answers kZtFastNumberNone.
    virtual ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number);
    // Whether a number from EvalFastNumber is also what Eval itself gives (a number constant or an
    // arithmetic result, not a text that reads as a number), so that it may be stored as it is.
    virtual bool EvaluatesToNumber() const { return false; }
    // The expression as a condition ("true" or not) without a value, where that is as cheap as the
    // number reading above: a comparison of two such numbers. The answers are EvalFastNumber's;
    // the base answers kZtFastNumberNone. Only expressions that answer it are asked.
    virtual ZtFastNumber EvalFastFlag(ZtExecContext& context, bool& r_flag);
    bool AnswersFastFlag() const { return m_answers_fast_flag != 0; }

    // The expression in its handler's number form (number_form.h): its value as an operand, or
    // for a condition a branch taken when it does not hold. The base has neither.
    virtual bool BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand);
    virtual bool BuildNumberBranch(ZtNumberFormBuilder& builder, uint32_t& r_branch);

    // Evaluates and, unless the status is then 0, 10 or 11, converts the value to `type`.
    void EvalAsType(ZtExecContext& context, uint32_t type, ZtExecValue& r_value);

    // Records the scanner's position (line; the start of the token before the current one on the
    // same line, else column 1).
    void SetPosition(ZtScanner& scanner);
    void SetPosition(uint16_t line, uint16_t column)
    {
        m_line = line;
        m_column = column;
    }
    uint16_t GetLine() const { return m_line; }
    uint16_t GetColumn() const { return m_column; }

    // Tree fields, used by the expression parser.
    int32_t GetPrecedence() const { return m_precedence; }
    void SetPrecedence(int32_t precedence) { m_precedence = int16_t(precedence); }
    ZtExpression* GetParent() const { return m_parent; }
    void SetParent(ZtExpression* parent) { m_parent = parent; }
    ZtExpression* GetLeft() const { return m_left; }
    ZtExpression* GetRight() const { return m_right; }
    // The setters take ownership of the new operand and do not delete the old one.
    void SetLeft(ZtExpression* left) { m_left = left; }
    void SetRight(ZtExpression* right) { m_right = right; }

    // ---- Parameter lists of function classes. Each answers 1 with the arguments in the slots (the
    // caller owns them; unused slots are null) or 0 with every slot null. `the` selects the "of"
    // form where the table allows it.

    // "the" form: optionally "of" and a full expression (122); else "(" with 0 or 1 arguments.
    static uint32_t ParseOptionalParameter(ZtScanner& scanner, bool the, ZtExpression*& r_first);
    // "the" form: "of" (123) and one single-factor expression (122); else "(" with exactly 1.
    static uint32_t ParseOneParameter(ZtScanner& scanner, bool the, ZtExpression*& r_first);
    // "the" form as for one; else "(" with 1 or 2.
    static uint32_t ParseOneOrTwoParameters(ZtScanner& scanner, bool the, ZtExpression*& r_first,
                                            ZtExpression*& r_second);
    static uint32_t ParseTwoParameters(ZtScanner& scanner, bool the, ZtExpression*& r_first,
                                       ZtExpression*& r_second);
    static uint32_t ParseNoParameters(ZtScanner& scanner, bool the);
    static uint32_t ParseTwoOrThreeParameters(ZtScanner& scanner, bool the, ZtExpression*& r_first,
                                              ZtExpression*& r_second, ZtExpression*& r_third);
    static uint32_t ParseThreeParameters(ZtScanner& scanner, bool the, ZtExpression*& r_first,
                                         ZtExpression*& r_second, ZtExpression*& r_third);
    // `r_slots` has room for 5.
    static uint32_t ParseFourOrFiveParameters(ZtScanner& scanner, bool the, ZtExpression** r_slots);
    // `r_slots` has room for 6.
    static uint32_t ParseSixParameters(ZtScanner& scanner, bool the, ZtExpression** r_slots);
    // "(" with at least `minimum` and at most `capacity` arguments, filling `r_slots` in order.
    static uint32_t ParseParameters(ZtScanner& scanner, bool the, uint32_t minimum, ZtExpression** r_slots,
                                    uint32_t capacity);

    // The parenthesised list itself: "(" (124), then ")" or up to 6 full expressions separated by
    // commas (122 bad expression, 125 missing token or a seventh argument, 126 other token).
    static constexpr uint32_t kMaximumListArguments = 6;
    static uint32_t ParseParameterList(ZtScanner& scanner, ZtExpression** r_arguments, uint32_t& r_count);
    static void DeleteParameters(ZtExpression** x_arguments, uint32_t count);

protected:
    uint16_t m_line = 0;
    uint16_t m_column = 0;
    int16_t m_precedence = kZtPrecedenceFactor;
    // Set by the expressions that override EvalFastFlag, so that other conditions cost no call.
    uint8_t m_answers_fast_flag = 0;
    ZtExpression* m_parent = nullptr;
    ZtExpression* m_left = nullptr;
    ZtExpression* m_right = nullptr;

private:
    ZtExpression(const ZtExpression&) = delete;
    ZtExpression& operator=(const ZtExpression&) = delete;
};

// One constant value (a quoted string, a word taken literally, a number token's text carrying its
// number, a constant's value). Its parse only records the position.
class ZtLiteral : public ZtExpression
{
public:
    // `value` is retained.
    explicit ZtLiteral(ZtValueRef value);
    ~ZtLiteral() override;

    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number) override;
    void Compile(ZtCompileContext* context) override;
    bool BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand) override;

    // Borrowed.
    ZtValueRef GetValue() const { return m_value; }
    // The number the text reads as, once a fast evaluation has read it (octal reading aside).
    bool PeekNumber(double& r_number) const
    {
        if (!m_number_read) return false;
        r_number = m_number;
        return true;
    }

private:
    ZtValueRef m_value;
    // The number the text carries, kept once a fast evaluation has read it (the text never changes).
    bool m_number_read = false;
    double m_number = 0;
};

// A constant value together with its number (the built-in constants); it evaluates to the value
// carrying that number.
class ZtLiteralNumber : public ZtExpression
{
public:
    // `value` is retained.
    ZtLiteralNumber(ZtValueRef value, double number);
    ~ZtLiteralNumber() override;

    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number) override;
    bool EvaluatesToNumber() const override { return true; }
    void Compile(ZtCompileContext* context) override;
    bool BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand) override;

    ZtValueRef GetValue() const { return m_value; }
    double GetNumber() const { return m_number; }

private:
    ZtValueRef m_value;
    double m_number;
};

// The binary comma of points such as 10,20: both operands as strings (118 and 119 on failure)
// joined by a comma.
class ZtCommaOperator : public ZtExpression
{
public:
    ZtCommaOperator() { m_precedence = kZtPrecedenceComma; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    // Lowered to the method "Strings.ConcatenateWithComma" of its two operands.
    void Compile(ZtCompileContext* context) override;
};

// A call of a script function handler by name: name(arguments).
class ZtFunctionCall : public ZtExpression
{
public:
    // `name` is retained.
    explicit ZtFunctionCall(ZtNameRef name);
    ~ZtFunctionCall() override;

    // Records the position and the scanner's object, parses the arguments (143 on failure) and
    // asks the engine hooks whether they answer the name.
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    // Runs the call; on 1, 4 or 8 the value of "the result" is the value; any other status
    // throws 219 with the name.
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    bool BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand) override;

    // The call's own argument list: "(" (124), ")" or parameters (122 each) separated by ","
    // (125 missing token, 126 other token); ", )" adds a last parameter without expression.
    uint32_t ParseArguments(ZtScanner& scanner);
    // The same list into `x_parameters` (empty on entry), which holds what was parsed also on
    // failure; for the built-in functions whose parameters are such a list.
    static uint32_t ParseArguments(ZtScanner& scanner, ZtParameter*& x_parameters);

    ZtNameRef GetName() const { return m_name; }
    ZtParameter* GetParameters() const { return m_parameters; }
    bool GetResolved() const { return m_resolved; }
    bool GetEngineHook() const { return m_engine_hook; }

private:
    ZtNameRef m_name;
    ZtObject* m_object = nullptr;
    ZtHandler* m_handler = nullptr;
    ZtParameter* m_parameters = nullptr;
    ZtHandlerCallCache m_cache;
    bool m_resolved = false;
    bool m_engine_hook = false;
};

// Runs a command or function call of a script handler (defined with the handler calls): the
// outcome is the context's status. `cache` (may be null) is the call site's own.
void ZtExecHandlerCall(ZtExecContext& context, bool resolved, ZtHandler* handler, ZtParameter* parameters,
                       ZtNameRef name, uint16_t line, uint16_t column, bool engine_hook, bool is_function,
                       ZtHandlerCallCache* cache = nullptr);
