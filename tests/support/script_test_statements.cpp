// Test doubles of the script syntax classes.

#include "tests/support/script_test_statements.h"

#include <cmath>
#include <new>

#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/output_hooks.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"

namespace {

// Gives the script parser and executor a small working language. The makers turn syntax ids into
// statement, operator and function nodes; statements and functions read their operands from the
// scanner in Parse, and later Exec or Eval works through the context. Statement parsing answers 1,
// or 0 after adding error 500, while a failed evaluation is reported with 501. A ZtTestSyntaxScope
// must be alive while the text is parsed, and the values "write" records gather in one list shared
// by the whole program.
constexpr uint32_t kErrorParseTest = 500;
constexpr uint32_t kErrorEvalTest = 501;

// Encodes each character in one byte below 0x80, two below 0x800 and three from there on: 0x7FF
// becomes DF BF, and 0x800 becomes E0 A0 80.
std::string Utf8(ZtStringRef text)
{
    std::string out;
    uint32_t length = ZtStringGetLength(text);
    for (uint32_t i = 0; i < length; i++) {
        char32_t c = ZtStringGetCharAtIndex(text, i);
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// A whole expression after the keyword; 500 when it fails.
uint32_t ParseOperand(ZtScanner& scanner, ZtExpression*& r_expression)
{
    if (scanner.ParseExpression(false, false, r_expression) == kZtParseStatusNormal) return 1;
    // A failed parse may leave part of an expression behind. It is deleted and the pointer set to
    // null, because r_expression is a member that the statement's destructor deletes again.
    delete r_expression;
    r_expression = nullptr;
    ZtParseErrors.AddAtScanner(kErrorParseTest, scanner);
    return 0;
}

// A number token after the keyword.
uint32_t ParseNumber(ZtScanner& scanner, uint32_t& r_number)
{
    ZtTokenClass token_class;
    int32_t value;
    // The checks run in order and stop at the first failure, so the token is converted only when
    // it is a number. A negative value is refused because the result is unsigned: -1 would turn
    // into 4294967295.
    if (scanner.Next(token_class) != kZtParseStatusNormal || token_class != kZtTokenClassNumber ||
        !ZtUtilStringToInteger(scanner.GetTokenString(), value) || value < 0) {
        ZtParseErrors.AddAtScanner(kErrorParseTest, scanner);
        return 0;
    }
    r_number = uint32_t(value);
    return 1;
}

// Null for an id without a double here, and also when the allocation fails.
ZtStatement* NewStatement(uint16_t id)
{
    switch (id) {
    case 133: // write
        return new (std::nothrow) ZtTestWriteStatement;
    case 44: // get
        return new (std::nothrow) ZtTestGetStatement;
    case 83: // put
        return new (std::nothrow) ZtTestPutStatement;
    case 118: // throw
        return new (std::nothrow) ZtTestFailStatement;
    case 84: // quit
        return new (std::nothrow) ZtTestStatusStatement;
    case 99: // return
        return new (std::nothrow) ZtTestReturnStatement;
    default:
        return nullptr;
    }
}

ZtExpression* NewOperator(uint16_t id)
{
    // Any id is accepted at this point; one that Eval does not know fails with 501 when the
    // expression is evaluated.
    return new (std::nothrow) ZtTestOperator(id);
}

ZtExpression* NewFunction(uint16_t id)
{
    return id == 1 ? new (std::nothrow) ZtTestAbsFunction : nullptr;
}

// The factories keep a pointer to this table, not a copy, so it has to be a constant that outlives
// each scope.
const ZtSyntaxMakers kMakers = {NewStatement, NewOperator, NewFunction};

bool EvalReal(ZtExecContext& context, ZtExpression* expression, double& r_value)
{
    return context.EvalExprAsDouble(expression, kErrorEvalTest, r_value);
}

void SetReal(ZtExecValue& r_value, double value)
{
    r_value.type = kZtExecValueTypeDouble;
    r_value.double_value = value;
}

void SetBool(ZtExecValue& r_value, bool value)
{
    r_value.type = kZtExecValueTypeBool;
    r_value.bool_value = value;
}

} // namespace

std::vector<std::string>& ZtTestWrittenValues()
{
    // Made on the first call and then kept until the program ends, so the returned reference stays
    // valid across scopes.
    static std::vector<std::string> s_values;
    return s_values;
}

const ZtSyntaxMakers* ZtTestSyntaxMakers()
{
    return &kMakers;
}

ZtTestSyntaxScope::ZtTestSyntaxScope() : m_previous(ZtSyntaxGetMakers())
{
    ZtSyntaxSetMakers(&kMakers);
    // Cleared on entry alone: a test can still read what was written after the scope has ended.
    ZtTestWrittenValues().clear();
}

ZtTestSyntaxScope::~ZtTestSyntaxScope()
{
    ZtSyntaxSetMakers(m_previous);
}

// ---- Statements.

ZtTestWriteStatement::~ZtTestWriteStatement()
{
    delete m_value;
}

uint32_t ZtTestWriteStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseOperand(scanner, m_value);
}

void ZtTestWriteStatement::Exec(ZtExecContext& context)
{
    ZtStringRef text;
    // When the evaluation fails nothing is recorded and there is no text to release.
    if (!context.EvalExprAsString(m_value, kErrorEvalTest, text)) return;
    ZtTestWrittenValues().push_back(Utf8(text));
    ZtValueRelease(text);
}

ZtTestPutStatement::~ZtTestPutStatement()
{
    delete m_value;
    delete m_destination;
}

uint32_t ZtTestPutStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (ParseOperand(scanner, m_value) == 0) return 0;
    ZtTokenClass token_class;
    // The line may end after the value. The destination then stays null, which Exec takes as the
    // sign to write to the message variable.
    if (scanner.Next(token_class) != kZtParseStatusNormal) return 1;
    if (scanner.TokenIs("into"))
        m_mode = kZtVariableSetInto;
    else if (scanner.TokenIs("after"))
        m_mode = kZtVariableSetAfter;
    else if (scanner.TokenIs("before"))
        m_mode = kZtVariableSetBefore;
    else {
        ZtParseErrors.AddAtScanner(kErrorParseTest, scanner);
        return 0;
    }
    // The mode is already stored by now; a missing or broken destination still fails the whole
    // statement.
    return ParseOperand(scanner, m_destination);
}

// The evaluated value belongs to this method, so each path after a successful evaluation releases
// it, including those that throw.
void ZtTestPutStatement::Exec(ZtExecContext& context)
{
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(m_value, kErrorEvalTest, value)) return;
    if (m_destination == nullptr) {
        if (!ZtMessageVariableSet(context, kZtMessagePrepositionMarkupEcho, value)) context.Throw(467);
        ZtValueRelease(value);
        return;
    }
    ZtContainer* container = nullptr;
    // The destination is resolved after the value, so a value that fails to evaluate leaves the
    // destination untouched.
    if (!m_destination->EvalContainer(context, container)) {
        ZtValueRelease(value);
        context.Throw(kErrorEvalTest);
        return;
    }
    if (!container->Set(context, value, m_mode)) context.Throw(kErrorEvalTest);
    // EvalContainer hands over a new container, which is deleted whether or not Set succeeded.
    delete container;
    ZtValueRelease(value);
}

ZtTestGetStatement::~ZtTestGetStatement()
{
    delete m_value;
}

uint32_t ZtTestGetStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseOperand(scanner, m_value);
}

void ZtTestGetStatement::Exec(ZtExecContext& context)
{
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(m_value, kErrorEvalTest, value)) return;
    // "it" changes only after a successful evaluation; a failing expression leaves its old
    // content.
    context.SetItToValue(value);
    ZtValueRelease(value);
}

uint32_t ZtTestFailStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseNumber(scanner, m_code);
}

void ZtTestFailStatement::Exec(ZtExecContext& context)
{
    // The parsed code goes to the context as it is: "throw 7" throws 7.
    context.Throw(m_code);
}

uint32_t ZtTestStatusStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    return ParseNumber(scanner, m_status);
}

void ZtTestStatusStatement::Exec(ZtExecContext& context)
{
    // Sets the bare status and adds nothing to the error list, so a test can tell how the executor
    // treats a status by itself.
    context.SetStatus(m_status);
}

ZtTestReturnStatement::~ZtTestReturnStatement()
{
    delete m_value;
}

uint32_t ZtTestReturnStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    ZtTokenClass token_class;
    // Reads one token just to learn whether an expression follows. At the end of the line m_value
    // stays null; otherwise Backup returns the token so that ParseOperand sees the expression from
    // its start.
    if (scanner.Next(token_class) != kZtParseStatusNormal) return 1;
    scanner.Backup();
    return ParseOperand(scanner, m_value);
}

void ZtTestReturnStatement::Exec(ZtExecContext& context)
{
    if (m_value != nullptr) {
        ZtValueRef value;
        if (!context.EvalExprAsValueRef(m_value, kErrorEvalTest, value)) return;
        context.SetTheResultToValue(value);
        ZtValueRelease(value);
    } else {
        context.SetTheResultToEmpty();
    }
    // Set last, after the result is stored. A failing expression has returned above, so it does
    // not look like a normal return.
    context.SetStatus(kZtExecStatusReturn);
}

// ---- Operators.

uint32_t ZtTestOperator::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    if (m_id == kZtOperatorIs) {
        // Takes in the "not" of "a is not b" as part of this operator. Left in place, it would be
        // read as a unary operator on the right operand.
        if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeUnaryOperator, kZtOperatorNot) == 1)
            m_negated = true;
    }
    return 1;
}

// Works in two stages: the first switch handles operators that need their operands as booleans,
// strings or any value, and the rest fall through to arithmetic on reals. r_value is set only on
// success.
void ZtTestOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    double left = 0, right = 0;
    switch (m_id) {
    case kZtOperatorGroup: {
        ZtExecValue value;
        // Evaluated into a local value first, so a failure inside the parentheses leaves r_value
        // as it was. On success the value, with any reference it holds, passes to r_value.
        if (context.EvalExpr(m_right, kErrorEvalTest, value)) r_value = value;
        return;
    }
    case kZtOperatorNot: {
        bool value;
        if (context.EvalExprAsBool(m_right, kErrorEvalTest, value)) SetBool(r_value, !value);
        return;
    }
    case kZtOperatorAnd:
    case kZtOperatorOr: {
        bool a, b;
        if (!context.EvalExprAsBool(m_left, kErrorEvalTest, a)) return;
        // Both operators stop as soon as the left operand decides.
        if (m_id == kZtOperatorAnd ? !a : a) {
            // The left operand is itself the answer here: false for "and", true for "or". The
            // right one is not evaluated, so an error in it goes unseen.
            SetBool(r_value, a);
            return;
        }
        if (context.EvalExprAsBool(m_right, kErrorEvalTest, b)) SetBool(r_value, b);
        return;
    }
    case kZtOperatorConcat:
    case kZtOperatorConcatSpace:
    case kZtOperatorContains:
    case kZtOperatorEqual:
    case kZtOperatorNotEqual:
    case kZtOperatorIs: {
        ZtStringRef a, b;
        if (!context.EvalExprAsString(m_left, kErrorEvalTest, a)) return;
        if (!context.EvalExprAsString(m_right, kErrorEvalTest, b)) {
            // The left string is already held when the right one fails, so it must be released
            // before leaving.
            ZtValueRelease(a);
            return;
        }
        if (m_id == kZtOperatorConcat || m_id == kZtOperatorConcatSpace) {
            ZtStringRef joined;
            if (ZtStringFormat(joined, m_id == kZtOperatorConcat ? "%@%@" : "%@ %@", a, b)) {
                r_value.type = kZtExecValueTypeStringRef;
                // The joined string is handed to r_value and not released here, unlike the two
                // operands below.
                r_value.stringref_value = joined;
            } else {
                context.Throw(kErrorEvalTest);
            }
        } else if (m_id == kZtOperatorContains) {
            SetBool(r_value, ZtStringContains(a, b, context.GetStringComparisonType()));
        } else {
            double x, y;
            // Two operands that both read as numbers are compared by value, so "1.0" = "1" is
            // true. If either does not, as in "1.0" = "x", the texts are compared under the
            // context's comparison type.
            bool equal = ZtUtilStringToRealValue(a, x) && ZtUtilStringToRealValue(b, y)
                             ? x == y
                             : ZtStringIsEqualTo(a, b, context.GetStringComparisonType());
            bool negated = m_id == kZtOperatorNotEqual || (m_id == kZtOperatorIs && m_negated);
            // Flips the answer when negated: for "3 is not 3" both flags are true, which gives
            // false.
            SetBool(r_value, equal != negated);
        }
        ZtValueRelease(a);
        ZtValueRelease(b);
        return;
    }
    default:
        break;
    }
    // A missing left operand marks the unary form, so this test must come before the left operand
    // is evaluated below.
    if (m_left == nullptr) {
        // Unary "+" and "-".
        if (!EvalReal(context, m_right, right)) return;
        SetReal(r_value, m_id == kZtOperatorMinus ? -right : right);
        return;
    }
    // The right operand is not evaluated once the left one has failed.
    if (!EvalReal(context, m_left, left) || !EvalReal(context, m_right, right)) return;
    switch (m_id) {
    case kZtOperatorPower:
        SetReal(r_value, std::pow(left, right));
        return;
    case kZtOperatorTimes:
        SetReal(r_value, left * right);
        return;
    case kZtOperatorOver:
    case kZtOperatorDiv:
    case kZtOperatorMod:
        // One check serves all three division operators, so a zero divisor is a script error and
        // not an infinity or NaN.
        if (right == 0) {
            context.Throw(kErrorEvalTest);
            return;
        }
        // "div" cuts toward zero and "mod" takes the sign of the left operand: for -7 and 2, "/"
        // gives -3.5, "div" gives -3 and "mod" gives -1.
        SetReal(r_value, m_id == kZtOperatorOver  ? left / right
                         : m_id == kZtOperatorDiv ? std::trunc(left / right)
                                                  : std::fmod(left, right));
        return;
    case kZtOperatorPlus:
        SetReal(r_value, left + right);
        return;
    case kZtOperatorMinus:
        SetReal(r_value, left - right);
        return;
    case kZtOperatorLessThan:
        SetBool(r_value, left < right);
        return;
    case kZtOperatorLessThanOrEqual:
        SetBool(r_value, left <= right);
        return;
    case kZtOperatorGreaterThanOrEqual:
        SetBool(r_value, left >= right);
        return;
    case kZtOperatorGreaterThan:
        SetBool(r_value, left > right);
        return;
    default:
        // Reached by ids that no case handles, after both operands have been evaluated.
        context.Throw(kErrorEvalTest);
        return;
    }
}

// ---- Functions.

ZtTestAbsFunction::~ZtTestAbsFunction()
{
    delete m_argument;
}

uint32_t ZtTestAbsFunction::Parse(ZtScanner& scanner, bool the)
{
    SetPosition(scanner);
    // The flag is passed on so that one parser reads both "abs(x)" and "the abs of x".
    return ParseOneParameter(scanner, the, m_argument);
}

void ZtTestAbsFunction::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    double value;
    // r_value is written only when the argument evaluates to a real; -2.5 then gives 2.5.
    if (EvalReal(context, m_argument, value)) SetReal(r_value, std::fabs(value));
}
