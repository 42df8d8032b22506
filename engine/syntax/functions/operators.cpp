// The operator classes.

#include "engine/syntax/functions/operators.h"

#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>

#include "engine/core/globals.h"
#include "engine/exec/arrays.h"
#include "engine/exec/datetime.h"
#include "engine/exec/exec_failure.h"
#include "engine/exec/files.h"
#include "engine/exec/graphics.h"
#include "engine/exec/interface.h"
#include "engine/exec/logic.h"
#include "engine/exec/math.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/strings/string_operations.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/fast_operand.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/number_form.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/syntax_factory.h"

namespace {

// The membership test of "is among the <chunks> of" for a text chunk type, or null for another type.
typedef void (*AmongFunction)(ZtExecContext& context, ZtStringRef needle, ZtStringRef text, bool& r_result);
AmongFunction AmongFunctionOf(int32_t chunk_type)
{
    switch (chunk_type) {
    case kZtChunkTypeLine:
        return ZtStringsEvalIsAmongTheLinesOf;
    case kZtChunkTypeParagraph:
        return ZtStringsEvalIsAmongTheParagraphsOf;
    case kZtChunkTypeSentence:
        return ZtStringsEvalIsAmongTheSentencesOf;
    case kZtChunkTypeItem:
        return ZtStringsEvalIsAmongTheItemsOf;
    case kZtChunkTypeWord:
        return ZtStringsEvalIsAmongTheWordsOf;
    case kZtChunkTypeTrueWord:
        return ZtStringsEvalIsAmongTheTrueWordsOf;
    case kZtChunkTypeToken:
        return ZtStringsEvalIsAmongTheTokensOf;
    case kZtChunkTypeCharacter:
        return ZtStringsEvalIsAmongTheCharsOf;
    case kZtChunkTypeCodepoint:
        return ZtStringsEvalIsAmongTheCodepointsOf;
    case kZtChunkTypeCodeunit:
        return ZtStringsEvalIsAmongTheCodeunitsOf;
    default:
        // A null answer is no error to EvalAmong: its flag then stays false, so "is among" gives
        // false and "is not among" gives true.
        return nullptr;
    }
}

void SetBool(ZtExecValue& r_value, bool value)
{
    r_value.type = kZtExecValueTypeBool;
    r_value.bool_value = value;
}

void SetDouble(ZtExecValue& r_value, double value)
{
    r_value.type = kZtExecValueTypeDouble;
    r_value.double_value = value;
}

// Evaluates an operand; a missing one fails with the code as an evaluation failure would.
bool EvalOperand(ZtExecContext& context, ZtExpression* operand, uint32_t code, ZtExecValue& r_value)
{
    if (operand == nullptr) {
        context.Throw(code);
        return false;
    }
    return context.EvalExpr(operand, code, r_value);
}

// On success the caller owns the value in `r_value` and has to release it. On false the code is
// already thrown and nothing is owned, which is why callers return at once without a release.
bool EvalValue(ZtExecContext& context, ZtExpression* operand, uint32_t code, ZtValueRef& r_value)
{
    if (operand == nullptr) {
        context.Throw(code);
        return false;
    }
    return context.EvalExprAsValueRef(operand, code, r_value);
}

// The text handed back is owned by the caller, as with EvalValue, even when the operand was a text
// to begin with; the callers here release it after the operation has run.
bool EvalString(ZtExecContext& context, ZtExpression* operand, uint32_t code, ZtStringRef& r_value)
{
    if (operand == nullptr) {
        context.Throw(code);
        return false;
    }
    return context.EvalExprAsString(operand, code, r_value);
}

bool EvalTrueFlag(ZtExecContext& context, ZtExpression* operand, uint32_t code, bool& r_value)
{
    if (operand == nullptr) {
        context.Throw(code);
        return false;
    }
    return context.EvalExprAsTrueFlag(operand, code, r_value);
}

bool EvalUInt(ZtExecContext& context, ZtExpression* operand, uint32_t code, uint32_t& r_value)
{
    if (operand == nullptr) {
        context.Throw(code);
        return false;
    }
    return context.EvalExprAsUInt(operand, code, r_value);
}

// An operand as a number (type 11) or an array (type 6); failure throws the code. `kind` is the
// operand's ZtFastOperandKind when its operator knows it.
bool EvalNumberOrArray(ZtExecContext& context, ZtExpression* operand, uint32_t code, ZtExecValue& r_value,
                       uint8_t kind = kZtFastOperandOther)
{
    double number;
    // The direct number read comes first because it builds no value. A null operand skips it and
    // reaches EvalOperand below, which throws the code for the missing operand.
    switch (operand != nullptr ? ZtFastOperandNumber(context, operand, kind, number) : kZtFastNumberNone) {
    case kZtFastNumberDone:
        r_value.type = kZtExecValueTypeDouble;
        r_value.double_value = number;
        return true;
    // The operand has been tried and has failed, so the code goes on top of that failure and the
    // general way is not taken: it would run the failing operand a second time.
    case kZtFastNumberFailed:
        context.Throw(code);
        return false;
    case kZtFastNumberNone:
        break;
    }
    if (!EvalOperand(context, operand, code, r_value)) return false;
    // A number, as a function's number answer comes back, needs no conversion.
    if (r_value.type == kZtExecValueTypeDouble || context.ConvertToNumberOrArray(r_value)) return true;
    // The conversion failed, so the slot still holds what the operand gave, a text for instance.
    // It is released here because callers treat false as "nothing to release".
    ZtExecValueRelease(r_value);
    context.Throw(code);
    return false;
}

// After a failed exec operation: the status is 0 and nothing is to be released by the caller.
// The kinds of an operator's operands, decided on its first evaluation (a right operand's kind is
// never unknown once decided).
inline void DecideOperandKinds(const ZtExpression* left, const ZtExpression* right, uint8_t& x_left,
                               uint8_t& x_right)
{
    // The two kinds are stored in one step, so testing the right one covers both, also for prefix
    // forms whose left operand is null. The answer is kept for the life of the operator, so its
    // operands must not be replaced after the first evaluation.
    if (x_right != kZtFastOperandUnknown) return;
    x_left = ZtFastOperandKindOf(left);
    x_right = ZtFastOperandKindOf(right);
}

// A sum, difference or product that stays finite, which is all the math layer would do with it
// (it reports the overflow of one that does not).
inline bool FiniteResult(uint16_t id, double left, double right, double& r_result)
{
    double value;
    // Only these three operations are done in place: 7 - 2 gives 5 here, while 1e308 * 10 is
    // infinite and returns false. Operators such as "div" and "mod" return false from the default
    // case, and the caller then asks the math layer.
    switch (id) {
    case kZtOperatorPlus:
        value = left + right;
        break;
    case kZtOperatorMinus:
        value = left - right;
        break;
    case kZtOperatorTimes:
        value = left * right;
        break;
    default:
        return false;
    }
    // `r_result` is written after this test, so a caller that gets false still has its own value
    // there and can pass both operands to the math layer unchanged.
    if (!std::isfinite(value)) return false;
    r_result = value;
    return true;
}

// The exec operations return nothing and report through the context's status, so their callers ask
// here before writing `r_value`. A result written after a failure would hand on a number or a
// reference the operation did not produce.
bool Failed(ZtExecContext& context)
{
    return context.GetStatus() == kZtExecStatusError;
}

// The error codes of one arithmetic operator: left operand failed, right operand failed, and a
// number on the left of an array on the right. Plus and times repeat the right code in the third
// place, since they accept that last pairing and do not throw for it.
struct ArithmeticCodes
{
    uint32_t left, right, number_by_array;
};

// Inline: every arithmetic evaluation the general way asks it.
[[gnu::always_inline]] inline ArithmeticCodes CodesOf(uint16_t id)
{
    switch (id) {
    case kZtOperatorTimes:
        return {594, 595, 595};
    case kZtOperatorOver:
        return {375, 376, 377};
    case kZtOperatorDiv:
        return {155, 156, 157};
    case kZtOperatorMod:
        return {318, 319, 320};
    case kZtOperatorPlus:
        return {394, 395, 395};
    case kZtOperatorMinus:
        return {312, 313, 314};
    default:
        // The wrap operator ends up here: it is the one id given to ZtArithmeticOperator that has
        // no case above.
        return {643, 644, 645};
    }
}

// Reads the next token and looks it up in `table`; false (after backing up when a token was read)
// when it is no word of the table.
bool NextIn(ZtScanner& scanner, uint32_t table, const ZtKeywordEntry*& r_entry)
{
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) return false;
    if (scanner.Lookup(table, r_entry) == kZtParseStatusNormal) return true;
    scanner.Backup();
    return false;
}

} // namespace

// Allocation is nothrow, so exhausted memory gives null just as an unknown id does, and the caller
// has a single result to test. Several ids may share a class; those classes receive the id and
// choose their operation by it when they run.
ZtExpression* ZtNewOperatorClass(uint16_t id)
{
    switch (id) {
    case kZtOperatorGroup:
        return new (std::nothrow) ZtGroupOperator;
    case kZtOperatorNot:
        return new (std::nothrow) ZtNotOperator;
    case kZtOperatorBitNot:
        return new (std::nothrow) ZtBitNotOperator;
    case kZtOperatorPower:
        return new (std::nothrow) ZtPowerOperator;
    case kZtOperatorThere:
        return new (std::nothrow) ZtThereIsOperator;
    case kZtOperatorTimes:
    case kZtOperatorOver:
    case kZtOperatorDiv:
    case kZtOperatorMod:
    case kZtOperatorPlus:
    case kZtOperatorMinus:
    case kZtOperatorWrap:
        return new (std::nothrow) ZtArithmeticOperator(id);
    case kZtOperatorConcat:
        return new (std::nothrow) ZtConcatOperator;
    case kZtOperatorConcatSpace:
        return new (std::nothrow) ZtConcatSpaceOperator;
    case kZtOperatorLessThan:
    case kZtOperatorLessThanOrEqual:
    case kZtOperatorGreaterThanOrEqual:
    case kZtOperatorGreaterThan:
    case kZtOperatorNotEqual:
    case kZtOperatorEqual:
        return new (std::nothrow) ZtComparisonOperator(id);
    case kZtOperatorContains:
        return new (std::nothrow) ZtContainsOperator;
    case kZtOperatorIs:
        return new (std::nothrow) ZtIsOperator;
    case kZtOperatorBitAnd:
    case kZtOperatorBitXor:
    case kZtOperatorBitOr:
        return new (std::nothrow) ZtBitwiseOperator(id);
    case kZtOperatorAnd:
        return new (std::nothrow) ZtAndOperator;
    case kZtOperatorOr:
        return new (std::nothrow) ZtOrOperator;
    case kZtOperatorBegins:
        // Both operators are one class; the flag is what ZtBeginsEndsOperator::Eval later tests to
        // choose between the start and the end of the text.
        return new (std::nothrow) ZtBeginsEndsOperator(false);
    case kZtOperatorEnds:
        return new (std::nothrow) ZtBeginsEndsOperator(true);
    default:
        return nullptr;
    }
}

// ---- Grouping and prefix operators.

void ZtGroupOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // Parentheses add no step of their own: the operand writes straight into `r_value`. The return
    // value can be dropped because a failure has already thrown 239 and there is nothing left to
    // do.
    EvalOperand(context, m_right, 239, r_value);
}

// Failure and "cannot be read this way" must stay apart. Only a failure throws 239;
// kZtFastNumberNone passes through silently, so that the caller can still evaluate the group the
// general way.
ZtFastNumber ZtGroupOperator::EvalFastNumber(ZtExecContext& context, double& r_number)
{
    ZtFastNumber answer = m_right != nullptr ? m_right->EvalFastNumber(context, r_number) : kZtFastNumberNone;
    if (answer == kZtFastNumberFailed) context.Throw(239);
    return answer;
}

// The group hands on the form of its content unchanged, so (a + b) builds the same steps as a + b
// and the parentheses cost nothing when the form runs.
bool ZtGroupOperator::BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand)
{
    return m_right != nullptr && m_right->BuildNumberForm(builder, r_operand);
}

void ZtNotOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    bool operand, result;
    // On failure `r_value` is left untouched and the status in the context tells the caller, as in
    // the other operators here.
    if (!EvalTrueFlag(context, m_right, 339, operand)) return;
    ZtLogicEvalNot(context, operand, result);
    SetBool(r_value, result);
}

void ZtBitNotOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    uint32_t operand, result;
    if (!EvalUInt(context, m_right, 340, operand)) return;
    ZtMathEvalBitwiseNot(context, operand, result);
    // The answer is tagged as an unsigned integer, not as a double, so readers of the slot have to
    // go by its type and take `uint_value`.
    r_value.type = kZtExecValueTypeUInt;
    r_value.uint_value = result;
}

void ZtPowerOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtExecValue left, right;
    if (!EvalNumberOrArray(context, m_left, 400, left)) return;
    // EvalNumberOrArray also accepts arrays, which a power cannot take. An array is therefore
    // released and refused here with the code of the operand it stood for, 400 on the left and 401
    // on the right.
    if (left.type != kZtExecValueTypeDouble) {
        ZtExecValueRelease(left);
        context.Throw(400);
        return;
    }
    // By now the left operand is known to be a plain number, so a failure on the right has nothing
    // of the left to release.
    if (!EvalNumberOrArray(context, m_right, 401, right)) return;
    if (right.type != kZtExecValueTypeDouble) {
        ZtExecValueRelease(right);
        context.Throw(401);
        return;
    }
    double result;
    ZtMathEvalPower(context, left.double_value, right.double_value, result);
    if (!Failed(context)) SetDouble(r_value, result);
}

// ---- Arithmetic.

ZtArithmeticOperator::ZtArithmeticOperator(uint16_t id) : m_id(id)
{
    // One class serves operators of different precedence, so the precedence is looked up by id and
    // cannot be a constant of the class.
    m_precedence = ZtOperatorPrecedence(id);
}

// Reads the left operand, then the right, and picks one of four ways by what they are: two
// numbers, array by number, number by array, array by array. Numbers need no release; an array is
// owned here and has to be released on the way out, whether the operation worked or not.
void ZtArithmeticOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ArithmeticCodes codes = CodesOf(m_id);
    DecideOperandKinds(m_left, m_right, m_left_kind, m_right_kind);
    ZtExecValue left, right;
    if (m_left == nullptr) {
        // The prefix forms: the missing left operand is 0.
        SetDouble(left, 0);
    } else if (!EvalNumberOrArray(context, m_left, codes.left, left, m_left_kind)) {
        return;
    }
    if (!EvalNumberOrArray(context, m_right, codes.right, right, m_right_kind)) {
        // The left slot may already hold an array at this point, so it has to be released before
        // the failure of the right operand is passed on.
        ZtExecValueRelease(left);
        return;
    }
    bool left_number = left.type == kZtExecValueTypeDouble;
    bool right_number = right.type == kZtExecValueTypeDouble;
    if (left_number && right_number) {
        double result;
        // Most sums end here: 2 + 3 is finite, so 5 is stored without calling the math layer. The
        // other operators, and results that overflow, go on to ZtMathEvalNumberOperation, which
        // reports through the status.
        if (FiniteResult(m_id, left.double_value, right.double_value, result)) {
            SetDouble(r_value, result);
            return;
        }
        ZtMathEvalNumberOperation(context, m_id, left.double_value, right.double_value, result);
        if (!Failed(context)) SetDouble(r_value, result);
        return;
    }
    ZtArrayRef result = nullptr;
    if (!left_number && right_number) {
        ZtMathEvalArrayByNumber(context, left.arrayref_value, m_id, right.double_value, result);
    } else if (left_number) {
        // Only the order-free operators may swap their operands. With 5 - a, swapping would
        // compute a - 5 for the elements, so minus, the divisions and the rest are refused below
        // with `number_by_array`.
        if (m_id == kZtOperatorPlus || m_id == kZtOperatorTimes) {
            // Addition and multiplication commute: the number goes to each element of the array.
            ZtMathEvalArrayByNumber(context, right.arrayref_value, m_id, left.double_value, result);
        } else {
            // The left operand is a number in this branch, so the array on the right is the one
            // reference to give up.
            ZtExecValueRelease(right);
            context.Throw(codes.number_by_array);
            return;
        }
    } else {
        ZtMathEvalArrayByArray(context, left.arrayref_value, m_id, right.arrayref_value,
                               ZtMathArrayByArrayErrorCode(m_id), result);
    }
    // Both operands are released before the status is looked at, so that the failing and the
    // succeeding path free them alike. `result` is handed on only after that test.
    ZtExecValueRelease(left);
    ZtExecValueRelease(right);
    if (Failed(context)) return;
    r_value.type = kZtExecValueTypeArrayRef;
    r_value.arrayref_value = result;
}

// Adds this operator to a form being built by `builder`: first the left operand, then the right,
// then the operation that joins them, whose outcome is described by `r_operand`. False from any
// part means that no form can be built for the whole expression.
bool ZtArithmeticOperator::BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand)
{
    ZtNumberOperation operation;
    switch (m_id) {
    case kZtOperatorPlus:
        operation = ZtNumberOperation::kAdd;
        break;
    case kZtOperatorMinus:
        operation = ZtNumberOperation::kSubtract;
        break;
    case kZtOperatorTimes:
        operation = ZtNumberOperation::kMultiply;
        break;
    case kZtOperatorMod:
        operation = ZtNumberOperation::kMod;
        break;
    default:
        // "over", "div" and "wrap" have no operation here, so an expression containing one of them
        // anywhere among its arithmetic operands gets no number form.
        return false;
    }
    // A prefix form's missing left operand counts as 0.
    ZtNumberOperand left{ZtNumberOperand::kNumber, 0, 0}, right;
    // The preset 0 in `left` stays when there is no left operand: -x is built as 0 - x. A missing
    // right operand has no such default and gives up.
    if (m_left != nullptr && !m_left->BuildNumberForm(builder, left)) return false;
    return m_right != nullptr && m_right->BuildNumberForm(builder, right) &&
           builder.Arithmetic(operation, left, right, r_operand);
}

ZtFastNumber ZtArithmeticOperator::EvalFastNumber(ZtExecContext& context, double& r_number)
{
    // Both operands are read without side effects, so an operand that cannot be read this way sends
    // the whole operator the general way.
    // A failed operand gets this operator's code for it on top, as the general way gives it.
    DecideOperandKinds(m_left, m_right, m_left_kind, m_right_kind);
    double left = 0, right;
    ZtFastNumber answer =
        m_left != nullptr ? ZtFastOperandNumber(context, m_left, m_left_kind, left) : kZtFastNumberDone;
    if (answer == kZtFastNumberFailed) context.Throw(CodesOf(m_id).left);
    // Anything but a finished number leaves at once, before the right operand is read. With
    // kZtFastNumberNone no code is thrown, because the caller is going to evaluate the operator
    // again through Eval.
    if (answer != kZtFastNumberDone) return answer;
    answer =
        m_right != nullptr ? ZtFastOperandNumber(context, m_right, m_right_kind, right) : kZtFastNumberNone;
    if (answer == kZtFastNumberFailed) context.Throw(CodesOf(m_id).right);
    if (answer != kZtFastNumberDone) return answer;
    if (FiniteResult(m_id, left, right, r_number)) return kZtFastNumberDone;
    // Reached by the operators FiniteResult does not know and by results that are not finite. No
    // code of this operator is thrown if it fails, since the operands were fine and the math layer
    // does the reporting.
    ZtMathEvalNumberOperation(context, m_id, left, right, r_number);
    return Failed(context) ? kZtFastNumberFailed : kZtFastNumberDone;
}

// ---- Concatenation.

namespace {

// An operand of "&": a number as it is evaluated becomes its text at once, in the context's number
// format and carrying the number, as the text of the number value would be, without that value.
bool EvalConcatOperand(ZtExecContext& context, ZtExpression* operand, uint32_t code, ZtValueRef& r_value)
{
    double number;
    // EvaluatesToNumber is asked first so that only operands that give a number are turned into
    // number text. For the others, and for a missing operand, EvalValue below takes over, and its
    // value is joined as it comes.
    switch (operand != nullptr && operand->EvaluatesToNumber() ? operand->EvalFastNumber(context, number)
                                                               : kZtFastNumberNone) {
    case kZtFastNumberDone: {
        ZtStringRef text;
        if (!context.FormatReal(number, text)) {
            context.Throw(code);
            return false;
        }
        // The text remembers the number it was made from. NumberAtHand, for one, can then compare
        // it as a number later without reading the digits again.
        ZtStringSetNumericValue(text, number);
        r_value = text;
        return true;
    }
    case kZtFastNumberFailed:
        context.Throw(code);
        return false;
    case kZtFastNumberNone:
        break;
    }
    return EvalValue(context, operand, code, r_value);
}

} // namespace

// Only held pieces own their string: those are the numbers that were formatted into a string of
// their own. A constant's string belongs to its literal in the expression tree, and releasing it
// here would take it from under the tree.
ZtJoinedTexts::~ZtJoinedTexts()
{
    for (uint32_t i = 0; i < m_count; i++)
        if (m_pieces[i].held) ZtValueRelease(m_pieces[i].string);
}

bool ZtJoinedTexts::AppendTo(ZtStringRef text) const
{
    // The length before the first append is the point to go back to. With a text of 10 characters,
    // a first piece of 3 and a second that fails, the characters from 10 on are removed and the 10
    // remain.
    uint32_t length = ZtStringGetLength(text);
    for (uint32_t i = 0; i < m_count; i++) {
        const Piece& piece = m_pieces[i];
        // A null string marks a piece whose characters lie in the piece itself, in `number`; the
        // other pieces keep them in their string.
        bool appended =
            piece.string != nullptr
                ? ZtStringAppend(text, piece.string)
                : ZtStringAppendNativeChars(text, reinterpret_cast<const ZtNativeChar*>(piece.number.chars),
                                            piece.number.length);
        if (!appended) {
            // What went in before the failure comes out again: the text is as it was.
            if (ZtStringGetLength(text) != length) ZtStringRemove(text, ZtRangeMake(length, UINT32_MAX));
            return false;
        }
    }
    return true;
}

// A first pass measures the pieces and notes whether all of them have native characters. That
// decides between four ways: a mutable UTF-16 text, the text of a single number, the shared empty
// string, or one native block filled by a second pass. `r_text` is owned by the caller.
bool ZtJoinedTexts::Create(ZtStringRef& r_text) const
{
    uint64_t total = 0;
    bool native = true;
    const Piece* last_filled = nullptr;
    uint32_t filled = 0;
    for (uint32_t i = 0; i < m_count; i++) {
        const Piece& piece = m_pieces[i];
        uint32_t length = piece.string != nullptr ? ZtStringGetLength(piece.string) : piece.number.length;
        // Empty strings are left out of the test: they contribute no characters, so a missing
        // native pointer there must not push the whole join to the slower UTF-16 way.
        if (piece.string != nullptr && length != 0 && ZtStringGetNativeCharPtr(piece.string) == nullptr)
            native = false;
        if (length != 0) {
            // Counts the pieces that contribute characters, and remembers the last of them. When
            // the count ends at 1, `last_filled` is that one piece.
            last_filled = &piece;
            filled++;
        }
        total += length;
    }
    // The sum is kept in 64 bits so that adding 32-bit lengths cannot wrap before this test. The
    // limit is 2147483646, so that the total plus the one extra character allocated below still
    // fits a signed 32-bit number.
    if (total > 0x7FFFFFFE) return ZtErrorThrowOutOfMemory();
    if (!native) {
        // UTF-16 text among the pieces: the string's own appending widens the rest.
        ZtStringRef text;
        if (!ZtStringCreateMutable(uint32_t(total), text)) return false;
        // `text` is given up only when ZtStringCopyAndRelease succeeds. If that or the appending
        // fails it is still owned here and is released below.
        if (!AppendTo(text) || !ZtStringCopyAndRelease(text, r_text)) {
            ZtValueRelease(text);
            return false;
        }
        return true;
    }
    // Joining an empty text with 12 has one filled piece, a number, and gives the text 12. An
    // empty text joined with the constant "a" also has one filled piece, but that one is a string
    // and goes on to the block below.
    if (filled == 1 && last_filled->string == nullptr) {
        // A number joined with empty texts only is that number's text, and it carries the number
        // when reading the text back would give it, as the text of a number value does.
        const ZtShortNumberText& number = last_filled->number;
        if (!ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(number.chars), number.length,
                                           r_text))
            return false;
        if (number.exact) ZtStringSetNumericValue(r_text, number.number);
        return true;
    }
    if (total == 0) {
        // The empty string is shared, so it is retained: the caller releases the result like a
        // newly made one.
        r_text = ZtRetain(kZtEmptyString);
        return true;
    }
    // One block for the whole text, which the string then takes over.
    void* block;
    // One character more than the text is allocated, and the same total plus one is passed on as
    // the capacity when the string takes the block.
    if (!ZtMemoryAllocate(size_t(total) + 1, block)) return false;
    ZtNativeChar* bytes = static_cast<ZtNativeChar*>(block);
    uint32_t at = 0;
    for (uint32_t i = 0; i < m_count; i++) {
        const Piece& piece = m_pieces[i];
        if (piece.string != nullptr) {
            uint32_t length = ZtStringGetLength(piece.string);
            // An empty string may have no native pointer, and memcpy must not be given a null one
            // even for zero bytes. The non-empty strings are known to have a pointer, because the
            // first pass found them all native.
            if (length != 0) std::memcpy(bytes + at, ZtStringGetNativeCharPtr(piece.string), length);
            at += length;
        } else {
            std::memcpy(bytes + at, piece.number.chars, piece.number.length);
            at += piece.number.length;
        }
    }
    // On success the block belongs to the string and must not be freed here. On failure it is
    // still ours, hence the deallocation.
    if (!ZtStringCreateWithNativeCharBufferAndRelease(bytes, uint32_t(total), uint32_t(total) + 1, r_text)) {
        ZtMemoryDeallocate(block);
        return false;
    }
    return true;
}

// Writes the joined characters to the caller's buffer without making a string. False means a piece
// is not native or does not fit. The buffer may then hold the first pieces already, and `r_length`
// has not been set, so neither may be used.
bool ZtJoinedTexts::CopyNativeChars(ZtNativeChar* chars, uint32_t capacity, uint32_t& r_length) const
{
    uint32_t at = 0;
    for (uint32_t i = 0; i < m_count; i++) {
        const Piece& piece = m_pieces[i];
        const ZtNativeChar* from;
        uint32_t length;
        if (piece.string != nullptr) {
            length = ZtStringGetLength(piece.string);
            if (length == 0) continue;
            from = ZtStringGetNativeCharPtr(piece.string);
            if (from == nullptr) return false;
        } else {
            from = reinterpret_cast<const ZtNativeChar*>(piece.number.chars);
            length = piece.number.length;
        }
        // `at` does not go past `capacity`, so the subtraction cannot wrap, while `at + length`
        // could. With a capacity of 10 and 7 written, a piece of 4 is refused because only 3 are
        // left.
        if (length > capacity - at) return false;
        std::memcpy(chars + at, from, length);
        at += length;
    }
    r_length = at;
    return true;
}

// Sorts an operand into the ways EvalOperandText knows, and the casts there rely on the answer. A
// nested join is looked for first, so that its pieces go into the same list. A literal that is no
// string is kOperandOther, as is a missing operand, which leaves its error to Eval.
ZtConcatOperator::OperandKind ZtConcatOperator::KindOf(ZtExpression* operand)
{
    if (operand == nullptr) return kOperandOther;
    if (dynamic_cast<ZtConcatOperator*>(operand) != nullptr) return kOperandJoin;
    // As Eval decides: an operand that evaluates to a number becomes the number's text.
    if (operand->EvaluatesToNumber()) return kOperandNumber;
    auto* literal = dynamic_cast<ZtLiteral*>(operand);
    if (literal != nullptr && ZtValueGetTypeCode(literal->GetValue()) == kZtValueTypeCodeString)
        return kOperandConstant;
    return kOperandOther;
}

ZtFastNumber ZtConcatOperator::EvalOperandText(ZtExecContext& context, ZtExpression* operand,
                                               OperandKind& x_kind, ZtJoinedTexts& x_texts)
{
    // The kind is worked out once and stored in the operator through `x_kind`; later evaluations
    // go straight to the matching way without the dynamic casts of KindOf.
    if (x_kind == kOperandUnknown) x_kind = KindOf(operand);
    // A nested join adds its own pieces to the same list, left before right. So ("a" & 1) & "b"
    // becomes the three pieces a, 1, b and is copied once, with no text made for the inner join.
    if (x_kind == kOperandJoin) return static_cast<ZtConcatOperator*>(operand)->EvalTexts(context, x_texts);
    // A full list gives up just as an unknown operand does, and the whole join is then evaluated
    // by Eval with values. Joins are let through above because they add no piece of their own;
    // their operands meet this test in turn.
    if (x_kind == kOperandOther || x_texts.m_count == ZtJoinedTexts::kMostPieces) return kZtFastNumberNone;
    ZtJoinedTexts::Piece& piece = x_texts.m_pieces[x_texts.m_count];
    if (x_kind == kOperandConstant) {
        // The string is borrowed from the literal, which lives as long as the expression tree and
        // so longer than the list. It is marked as not held to keep the destructor from releasing
        // it.
        piece.string = static_cast<ZtStringRef>(static_cast<ZtLiteral*>(operand)->GetValue());
        piece.held = false;
        x_texts.m_count++;
        return kZtFastNumberDone;
    }
    double number;
    ZtFastNumber answer = operand->EvalFastNumber(context, number);
    if (answer != kZtFastNumberDone) return answer;
    piece.string = nullptr;
    piece.held = false;
    // The digits are normally written into the piece itself, in the context's number format. When
    // that is not possible the number gets a string of its own, which the list then owns and
    // releases.
    if (!ZtUtilFormatRealShort(number, context.GetNumberFormatWidth(), context.GetNumberFormatMaximum(),
                               context.GetNumberFormatMinimum(), piece.number)) {
        ZtStringRef text;
        if (!context.FormatReal(number, text)) return kZtFastNumberFailed;
        piece.string = text;
        piece.held = true;
    }
    // The count is raised last. If the formatting above fails, the half-filled piece lies beyond
    // `m_count`, and neither the destructor nor the joining looks at it.
    x_texts.m_count++;
    return kZtFastNumberDone;
}

ZtFastNumber ZtConcatOperator::EvalTexts(ZtExecContext& context, ZtJoinedTexts& r_texts)
{
    // Every operand read here is read without side effects (a number's fast evaluation promises
    // it), so giving up half-way leaves nothing for the general way to undo.
    ZtFastNumber answer = EvalOperandText(context, m_left, m_left_kind, r_texts);
    // In nested joins every level adds its own code: the inner operator throws for its operand and
    // returns kZtFastNumberFailed, and the outer one throws 118 or 119 on top, as nested calls of
    // Eval would.
    if (answer == kZtFastNumberFailed) context.Throw(118);
    if (answer != kZtFastNumberDone) return answer;
    answer = EvalOperandText(context, m_right, m_right_kind, r_texts);
    if (answer == kZtFastNumberFailed) context.Throw(119);
    return answer;
}

void ZtConcatOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    {
        // Constants and numbers are joined straight from their texts, without a value for each.
        ZtJoinedTexts texts;
        // The list lives in a block of its own, so strings it holds are released before the
        // general way below begins.
        switch (EvalTexts(context, texts)) {
        case kZtFastNumberDone: {
            ZtStringRef joined;
            if (!texts.Create(joined)) {
                // A failing Create is treated as memory running out: the global abort flag is
                // raised and the operation fails as an execution error, without a code of this
                // operator.
                g_outOfMemoryAbort = true;
                ZtExecFailWithError(context, 1);
                return;
            }
            r_value.type = kZtExecValueTypeStringRef;
            r_value.stringref_value = joined;
            return;
        }
        // EvalTexts has thrown the codes already. Going on to the general way would evaluate the
        // failed operand again and report it twice.
        case kZtFastNumberFailed:
            return;
        case kZtFastNumberNone:
            break;
        }
    }
    ZtValueRef left, right;
    if (!EvalConcatOperand(context, m_left, 118, left)) return;
    if (!EvalConcatOperand(context, m_right, 119, right)) {
        ZtValueRelease(left);
        return;
    }
    // Only when both sides are binary data does the result stay data. If one side is anything
    // else, both are converted to text and the result is a text.
    if (ZtValueGetTypeCode(left) == kZtValueTypeCodeData &&
        ZtValueGetTypeCode(right) == kZtValueTypeCodeData) {
        ZtDataRef joined = nullptr;
        ZtStringsEvalConcatenateData(context, static_cast<ZtDataRef>(left), static_cast<ZtDataRef>(right),
                                     joined);
        if (!Failed(context)) {
            r_value.type = kZtExecValueTypeDataRef;
            r_value.dataref_value = joined;
        }
    } else {
        // Both start as null because the releases after the branches run in every case, also when
        // the first conversion fails and `b` has not been given a value.
        ZtStringRef a = nullptr, b = nullptr;
        if (!context.ConvertToString(left, a)) {
            context.Throw(118);
        } else if (!context.ConvertToString(right, b)) {
            context.Throw(119);
        } else {
            ZtStringRef joined = nullptr;
            ZtStringsEvalConcatenate(context, a, b, joined);
            if (!Failed(context)) {
                r_value.type = kZtExecValueTypeStringRef;
                r_value.stringref_value = joined;
            }
        }
        ZtValueRelease(a);
        ZtValueRelease(b);
    }
    // The converted texts `a` and `b` and the evaluated operands are separate references, so each
    // pair is released in its turn.
    ZtValueRelease(left);
    ZtValueRelease(right);
}

void ZtConcatSpaceOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef left, right;
    if (!EvalString(context, m_left, 116, left)) return;
    if (!EvalString(context, m_right, 117, right)) {
        ZtValueRelease(left);
        return;
    }
    // Unlike "&", this operator converts both operands to text whatever they are, so two pieces of
    // binary data also give a text.
    ZtStringRef joined = nullptr;
    ZtStringsEvalConcatenateWithSpace(context, left, right, joined);
    ZtValueRelease(left);
    ZtValueRelease(right);
    if (Failed(context)) return;
    r_value.type = kZtExecValueTypeStringRef;
    r_value.stringref_value = joined;
}

// ---- Comparisons.

ZtComparisonOperator::ZtComparisonOperator(uint16_t id) : m_id(id)
{
    m_precedence = int16_t(ZtOperatorPrecedence(id));
    // Tells callers that EvalFastFlag is worth asking. Comparisons leave it set, whereas
    // ZtIsOperator clears its own when its operands turn out to have the wrong shape.
    m_answers_fast_flag = 1;
}

namespace {

// The slot's number when it has one at hand: a plain number, a foundation number, or a text that
// carries the number it was read as. Empty texts and other values go the general way.
bool NumberAtHand(ZtExecContext& context, const ZtExecValue& slot, double& r_number)
{
    if (slot.type == kZtExecValueTypeDouble) {
        r_number = slot.double_value;
        return true;
    }
    // These three slot types hold a reference that can be looked at through `valueref_value`. The
    // remaining types are left to the conversion in the caller.
    if (slot.type != kZtExecValueTypeValueRef && slot.type != kZtExecValueTypeStringRef &&
        slot.type != kZtExecValueTypeNumberRef)
        return false;
    ZtValueTypeCode code = ZtValueGetTypeCode(slot.valueref_value);
    if (code == kZtValueTypeCodeNumber) {
        r_number = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(slot.valueref_value));
        return true;
    }
    // No text is parsed here: a text counts only by the number it already carries. While octal
    // conversion is on, even that number is not used and the text goes to the logic layer.
    if (code != kZtValueTypeCodeString || context.GetConvertOctals() ||
        ZtStringIsEmpty(static_cast<ZtStringRef>(slot.valueref_value)))
        return false;
    return ZtStringGetNumericValue(static_cast<ZtStringRef>(slot.valueref_value), r_number);
}

} // namespace

namespace {

// Whether the comparison `id` holds between two numbers.
bool NumbersCompare(uint16_t id, double a, double b)
{
    // The three-way order is worked out once and each operator just looks at its sign. For 3 and 5
    // the order is negative, so "<", "<=" and "not equal" hold and the other three do not.
    int32_t order = ZtLogicCompareNumbers(a, b);
    switch (id) {
    case kZtOperatorLessThan:
        return order < 0;
    case kZtOperatorLessThanOrEqual:
        return order <= 0;
    case kZtOperatorGreaterThanOrEqual:
        return order >= 0;
    case kZtOperatorGreaterThan:
        return order > 0;
    case kZtOperatorNotEqual:
        return order != 0;
    default:
        return order == 0;
    }
}

} // namespace

// Turns a condition such as a < b into a step of a number form: BranchUnless gets the comparison
// as written, and the branch is the way for when it does not hold. Both operands are required, as
// a comparison has no prefix form.
bool ZtComparisonOperator::BuildNumberBranch(ZtNumberFormBuilder& builder, uint32_t& r_branch)
{
    ZtNumberOperation comparison;
    switch (m_id) {
    case kZtOperatorLessThan:
        comparison = ZtNumberOperation::kLess;
        break;
    case kZtOperatorLessThanOrEqual:
        comparison = ZtNumberOperation::kLessOrEqual;
        break;
    case kZtOperatorGreaterThan:
        comparison = ZtNumberOperation::kGreater;
        break;
    case kZtOperatorGreaterThanOrEqual:
        comparison = ZtNumberOperation::kGreaterOrEqual;
        break;
    case kZtOperatorEqual:
        comparison = ZtNumberOperation::kEqual;
        break;
    case kZtOperatorNotEqual:
        comparison = ZtNumberOperation::kNotEqual;
        break;
    default:
        return false;
    }
    ZtNumberOperand left, right;
    return m_left != nullptr && m_right != nullptr && m_left->BuildNumberForm(builder, left) &&
           m_right->BuildNumberForm(builder, right) &&
           builder.BranchUnless(comparison, left, right, r_branch);
}

ZtFastNumber ZtComparisonOperator::EvalFastFlag(ZtExecContext& context, bool& r_flag)
{
    // The first steps of Eval: two operands that read as numbers give the flag at once; a failure
    // is thrown as Eval throws it; anything else leaves the whole evaluation to Eval.
    DecideOperandKinds(m_left, m_right, m_left_kind, m_right_kind);
    double a, b;
    ZtFastNumber left_fast =
        m_left != nullptr ? ZtFastOperandNumber(context, m_left, m_left_kind, a) : kZtFastNumberNone;
    // The right operand is not touched when the left gave no number. Eval may then read the left
    // one again, which does no harm because a fast read has no side effects.
    if (left_fast != kZtFastNumberDone) {
        if (left_fast == kZtFastNumberFailed) context.Throw(198);
        return left_fast;
    }
    ZtFastNumber right_fast =
        m_right != nullptr ? ZtFastOperandNumber(context, m_right, m_right_kind, b) : kZtFastNumberNone;
    if (right_fast != kZtFastNumberDone) {
        if (right_fast == kZtFastNumberFailed) context.Throw(199);
        return right_fast;
    }
    r_flag = NumbersCompare(m_id, a, b);
    return kZtFastNumberDone;
}

// Tries three ways, cheapest first: both operands read directly as numbers, both evaluated to
// slots that have a number at hand, and last both turned into values for the logic layer, which
// decides how they compare.
void ZtComparisonOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    DecideOperandKinds(m_left, m_right, m_left_kind, m_right_kind);
    double a, b;
    // Operands that read as numbers without side effects need no values at all.
    ZtFastNumber left_fast =
        m_left != nullptr ? ZtFastOperandNumber(context, m_left, m_left_kind, a) : kZtFastNumberNone;
    if (left_fast == kZtFastNumberFailed) {
        context.Throw(198);
        return;
    }
    // The right operand is read this way only after the left one succeeded, so `right_fast` being
    // done implies that both `a` and `b` are set.
    ZtFastNumber right_fast = kZtFastNumberNone;
    if (left_fast == kZtFastNumberDone) {
        right_fast =
            m_right != nullptr ? ZtFastOperandNumber(context, m_right, m_right_kind, b) : kZtFastNumberNone;
        if (right_fast == kZtFastNumberFailed) {
            context.Throw(199);
            return;
        }
    }
    ZtExecValue left_slot, right_slot;
    bool numbers = right_fast == kZtFastNumberDone;
    if (!numbers) {
        // The left operand may have been read as a number above while the right could not be. It
        // is evaluated anew here, since the comparison now needs both as values.
        if (!EvalOperand(context, m_left, 198, left_slot)) return;
        if (!EvalOperand(context, m_right, 199, right_slot)) {
            ZtExecValueRelease(left_slot);
            return;
        }
        numbers = NumberAtHand(context, left_slot, a) && NumberAtHand(context, right_slot, b);
        // The numbers have been copied to `a` and `b`, so the slots they came from can go.
        if (numbers) {
            ZtExecValueRelease(left_slot);
            ZtExecValueRelease(right_slot);
        }
    }
    if (numbers) {
        // Two numbers compare as numbers whatever else: no foundation values are needed.
        SetBool(r_value, NumbersCompare(m_id, a, b));
        return;
    }
    ZtValueRef left = nullptr, right = nullptr;
    // The conversion takes over the slot it is given, so after a failure only the other operand is
    // left to release: the right slot here, the converted left value below.
    if (!ZtExecValueToValueRef(context, left_slot, left)) {
        ZtExecValueRelease(right_slot);
        context.Throw(198);
        return;
    }
    if (!ZtExecValueToValueRef(context, right_slot, right)) {
        ZtValueRelease(left);
        context.Throw(199);
        return;
    }
    bool result = false;
    switch (m_id) {
    case kZtOperatorLessThan:
        ZtLogicEvalIsLessThan(context, left, right, result);
        break;
    case kZtOperatorLessThanOrEqual:
        ZtLogicEvalIsLessThanOrEqualTo(context, left, right, result);
        break;
    case kZtOperatorGreaterThanOrEqual:
        ZtLogicEvalIsGreaterThanOrEqualTo(context, left, right, result);
        break;
    case kZtOperatorGreaterThan:
        ZtLogicEvalIsGreaterThan(context, left, right, result);
        break;
    case kZtOperatorNotEqual:
        ZtLogicEvalIsNotEqualTo(context, left, right, result);
        break;
    default:
        ZtLogicEvalIsEqualTo(context, left, right, result);
        break;
    }
    ZtValueRelease(left);
    ZtValueRelease(right);
    // The result is stored only if the comparison raised no error; `result` was preset to false
    // merely to have a defined value.
    if (!Failed(context)) SetBool(r_value, result);
}

void ZtContainsOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef left, right;
    if (!EvalString(context, m_left, 120, left)) return;
    if (!EvalString(context, m_right, 121, right)) {
        ZtValueRelease(left);
        return;
    }
    bool result;
    // The left operand is the text searched and the right one what is looked for. "is in" of
    // ZtIsOperator calls the same operation with its operands the other way round.
    ZtStringsEvalContains(context, left, right, result);
    ZtValueRelease(left);
    ZtValueRelease(right);
    SetBool(r_value, result);
}

// ---- Bitwise and logical operators.

ZtBitwiseOperator::ZtBitwiseOperator(uint16_t id) : m_id(id)
{
    m_precedence = ZtOperatorPrecedence(id);
}

void ZtBitwiseOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // Only the left code is chosen; the right one follows it directly: 16 and 17 for "and", 630
    // and 631 for "xor", 372 and 373 for "or". A new pair of codes has to keep this spacing.
    uint32_t left_code = m_id == kZtOperatorBitAnd ? 16 : m_id == kZtOperatorBitXor ? 630 : 372;
    uint32_t left, right, result;
    if (!EvalUInt(context, m_left, left_code, left) || !EvalUInt(context, m_right, left_code + 1, right))
        return;
    if (m_id == kZtOperatorBitAnd)
        ZtMathEvalBitwiseAnd(context, left, right, result);
    else if (m_id == kZtOperatorBitXor)
        ZtMathEvalBitwiseXor(context, left, right, result);
    else
        ZtMathEvalBitwiseOr(context, left, right, result);
    r_value.type = kZtExecValueTypeUInt;
    r_value.uint_value = result;
}

void ZtAndOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    bool left, right = false, result;
    if (!EvalTrueFlag(context, m_left, 14, left)) return;
    // A false left operand settles the answer, so the right one is not evaluated: its side effects
    // do not happen and its errors are not raised. `right` then keeps the preset false.
    if (left && !EvalTrueFlag(context, m_right, 15, right)) return;
    ZtLogicEvalAnd(context, left, right, result);
    SetBool(r_value, result);
}

void ZtOrOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    bool left, right = false, result;
    if (!EvalTrueFlag(context, m_left, 370, left)) return;
    // The mirror of "and": a true left operand settles it, and the preset false in `right` does
    // not change the outcome.
    if (!left && !EvalTrueFlag(context, m_right, 371, right)) return;
    ZtLogicEvalOr(context, left, right, result);
    SetBool(r_value, result);
}

// ---- "begins with", "ends with".

uint32_t ZtBeginsEndsOperator::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    // The operator consists of two words, and this reads the second. Returning normal, as opposed
    // to kZtParseOperandConsumed, leaves the right operand for the caller to parse.
    if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(473, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

void ZtBeginsEndsOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef left, right;
    // Here the left operand has the higher code, 649, and the right one 648, so the "left code
    // plus one" of the bitwise operators does not hold.
    if (!EvalString(context, m_left, 649, left)) return;
    if (!EvalString(context, m_right, 648, right)) {
        ZtValueRelease(left);
        return;
    }
    bool result;
    if (m_ends)
        ZtStringsEvalEndsWith(context, left, right, result);
    else
        ZtStringsEvalBeginsWith(context, left, right, result);
    ZtValueRelease(left);
    ZtValueRelease(right);
    SetBool(r_value, result);
}

// ---- "is".

namespace {

// Pasteboard phrases of "is among the keys of the ...": the property id and the form it gives.
struct PasteboardForm
{
    uint16_t property;
    int32_t form;
};
constexpr PasteboardForm kPasteboardForms[] = {
    {118, 9}, {123, 11}, {731, 13}, {732, 15}, {733, 17}, {734, 19},
};

// These ids have to match the entries of the keyword tables they are looked up in. In the type
// name table 0 and 1 are the words "an" and "among"; the types themselves begin at 2, which Parse
// relies on.
constexpr uint16_t kTypeWordAn = 0;
constexpr uint16_t kTypeWordAmong = 1;
constexpr uint16_t kTypeAscii = 10;
constexpr uint16_t kOptionStrictly = 38;
constexpr uint16_t kOptionNothing = 1;
constexpr uint16_t kOptionString = 19;
constexpr uint16_t kOptionReal = 39;
constexpr uint16_t kFunctionKeys = 103;
constexpr uint16_t kFunctionWithin = 256;
// Stored in `m_chunk` to mark "among the keys of". It is no text chunk, so EvalAmong tests for it
// before asking AmongFunctionOf.
constexpr int32_t kChunkKeys = 73;
constexpr uint16_t kSortBinary = 8;

} // namespace

// Settles which of the many "is" operators this is and records it in `m_form`, with `m_type` or
// `m_chunk` beside it where needed. It returns kZtParseOperandConsumed for the postfix tests,
// which have no operand after them, and normal when a right operand is still to be parsed.
uint32_t ZtIsOperator::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    // "not" comes before everything else, so it is read once here, and the branches below each
    // choose between a form and its negated partner.
    bool negated = scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeUnaryOperator, kZtOperatorNot) ==
                   kZtParseStatusNormal;
    m_form = negated ? kZtIsFormNot : kZtIsFormPlain;
    ZtTokenClass token_class;
    const ZtKeywordEntry* entry = nullptr;

    if (scanner.Skip(kZtKeywordTableOptionWords, kZtKeywordTypeOption, kOptionStrictly) ==
        kZtParseStatusNormal) {
        if (scanner.Skip(kZtKeywordTableOptionWords, kZtKeywordTypeOption, kOptionNothing) ==
            kZtParseStatusNormal) {
            // In the strict forms type 0 stands for "nothing". In the plain forms the same 0 means
            // that there is no type test at all, so `m_type` can only be read together with
            // `m_form`.
            m_type = 0;
        } else {
            if (scanner.Skip(kZtKeywordTableTypeNames, kZtKeywordTypeOption, kTypeWordAn) !=
                kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(562, scanner);
                return kZtParseStatusError;
            }
            if (scanner.Next(token_class) != kZtParseStatusNormal) {
                ZtParseErrors.AddAtScanner(564, scanner);
                return kZtParseStatusError;
            }
            if (scanner.Lookup(kZtKeywordTableOptionWords, entry) == kZtParseStatusNormal &&
                (entry->id == kOptionNothing || entry->id == kOptionString || entry->id == kOptionReal)) {
                // 11, 12 and 13 are this operator's own numbers for string, binary string and
                // real; EvalStrictly switches on the same values, so the two places have to change
                // together.
                m_type = entry->id == kOptionNothing ? 0 : entry->id == kOptionString ? 11 : 13;
            } else if (scanner.Lookup(kZtKeywordTableSortOptions, entry) == kZtParseStatusNormal &&
                       entry->id == kSortBinary) {
                // "binary string"
                if (scanner.Skip(kZtKeywordTableOptionWords, kZtKeywordTypeOption, kOptionString) !=
                    kZtParseStatusNormal) {
                    ZtParseErrors.AddAtScanner(563, scanner);
                    return kZtParseStatusError;
                }
                m_type = 12;
            } else if (scanner.Lookup(kZtKeywordTableTypeNames, entry) == kZtParseStatusNormal &&
                       (entry->id == 5 || entry->id == 9 || entry->id == 4)) {
                m_type = entry->id == 5 ? 5 : entry->id == 9 ? 9 : 4;
            } else {
                ZtParseErrors.AddAtScanner(564, scanner);
                return kZtParseStatusError;
            }
        }
        m_form = negated ? kZtIsFormNotStrictly : kZtIsFormStrictly;
        return kZtParseOperandConsumed;
    }

    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(205, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal) {
        if (entry->type == kZtKeywordTypeIn) {
            m_form = negated ? kZtIsFormNotIn : kZtIsFormIn;
            // Only the written "is in" gets this precedence. "is among the characters of" ends in
            // the same form further down but keeps the precedence the operator already had.
            m_precedence = 8;
        } else if (entry->type == kZtKeywordTypeFunction && entry->id == kFunctionWithin) {
            m_form = negated ? kZtIsFormNotWithin : kZtIsFormWithin;
        } else {
            // The word belongs to the right operand, as "the" does in "x is the result", so it is
            // put back for the operand's parser and the form stays a plain comparison.
            scanner.Backup();
        }
        return kZtParseStatusNormal;
    }
    if (scanner.Lookup(kZtKeywordTableTypeNames, entry) != kZtParseStatusNormal) {
        // A word in neither table starts an ordinary right operand and is put back likewise.
        scanner.Backup();
        return kZtParseStatusNormal;
    }
    if (entry->id == kTypeWordAn) {
        // After the article a real type must follow. Ids below 2 are the article itself and
        // "among", which are in the same table but name no type.
        if (!NextIn(scanner, kZtKeywordTableTypeNames, entry) || entry->id < 2) {
            ZtParseErrors.AddAtScanner(204, scanner);
            return kZtParseStatusError;
        }
        m_type = entry->id;
        // This type is written with two words, so the second has to follow; without it the test is
        // refused with the code of an unknown type.
        if (m_type == kTypeAscii && scanner.Skip(kZtKeywordTableOptionWords, kZtKeywordTypeOption,
                                                 kOptionString) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(204, scanner);
            return kZtParseStatusError;
        }
        return kZtParseOperandConsumed;
    }
    // A type name without its article arrives here, and so does any other word of the table that
    // is not "among".
    if (entry->id != kTypeWordAmong) {
        ZtParseErrors.AddAtScanner(206, scanner);
        return kZtParseStatusError;
    }
    // "among [the] CHUNKS [of]"
    scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeThe, 0);
    if (!NextIn(scanner, kZtKeywordTableFactors, entry) ||
        !((entry->type == kZtKeywordTypePlural && entry->id != kZtChunkTypeElement) ||
          (entry->type == kZtKeywordTypeFunction && entry->id == kFunctionKeys))) {
        ZtParseErrors.AddAtScanner(203, scanner);
        return kZtParseStatusError;
    }
    bool keys = entry->type == kZtKeywordTypeFunction;
    m_chunk = keys ? kChunkKeys : entry->id;
    // Being among the characters of a text is treated as being contained in it, so this phrase
    // shares the forms of "is in" and its quicker way for a single character, and does not reach
    // EvalAmong.
    if (m_chunk == kZtChunkTypeCharacter)
        m_form = negated ? kZtIsFormNotIn : kZtIsFormIn;
    else
        m_form = negated ? kZtIsFormNotAmong : kZtIsFormAmong;
    scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeOf, 0);
    if (keys) {
        // Looking for a pasteboard property may read two words, more than the one token put back
        // elsewhere. The scanner is copied so that the whole attempt can be undone when the words
        // belong to an ordinary operand.
        ZtScanner saved(scanner);
        if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeThe, 0) == kZtParseStatusNormal &&
            NextIn(scanner, kZtKeywordTableFactors, entry) && entry->type == kZtKeywordTypeProperty) {
            for (const PasteboardForm& form : kPasteboardForms) {
                if (form.property == entry->id) {
                    m_form = negated ? form.form + 1 : form.form;
                    // The property was part of the operator, so nothing is left to parse. The
                    // tested value ends up as the right operand, where the default case of Eval
                    // looks for it.
                    return kZtParseOperandConsumed;
                }
            }
        }
        scanner = saved;
    }
    return kZtParseStatusNormal;
}

// Answers "is this one character in the literal" from a table of answers already learnt. A false
// return means there is no answer to be had here, not that the character is missing; the caller
// then searches the text, and `r_contains` is not set.
inline bool ZtIsOperator::CharInConstant(ZtExecContext& context, ZtStringRef held, bool& r_contains)
{
    ZtNativeChar native;
    if (!ZtStringIsOneNativeChar(held, native)) return false;
    uint8_t unit = static_cast<uint8_t>(native);
    // The 256 possible characters take four words of 64 bits. Character 200 is bit 8 of word 3,
    // since 200 = 3 * 64 + 8.
    uint64_t bit = uint64_t(1) << (unit & 63);
    uint32_t word = unit >> 6;
    CharAnswers* answers = m_char_answers.get();
    // The table is usable only for the comparison options it was learnt with, and only for
    // characters whose `known` bit is set. Otherwise the answer is worked out first.
    if (answers == nullptr || answers->options != context.GetStringComparisonType() ||
        (answers->known[word] & bit) == 0) {
        answers = LearnCharInConstant(context, held, unit);
        if (answers == nullptr) return false;
    }
    r_contains = (answers->contained[word] & bit) != 0;
    return true;
}

ZtIsOperator::CharAnswers* ZtIsOperator::LearnCharInConstant(ZtExecContext& context, ZtStringRef held,
                                                             uint8_t unit)
{
    uint32_t options = context.GetStringComparisonType();
    if (m_char_answers == nullptr) {
        // The table is made on first use, so operators that never test a character do not carry
        // one. Without memory for it the caller gets null and goes on with the plain search.
        m_char_answers.reset(new (std::nothrow) CharAnswers);
        if (m_char_answers == nullptr) return nullptr;
        m_char_answers->options = options;
    } else if (m_char_answers->options != options) {
        // Another comparison (the case or form sensitivity changed): learnt again from nothing.
        *m_char_answers = CharAnswers();
        m_char_answers->options = options;
    }
    // The constant never changes and the answer depends only on the two texts and the options, so
    // the full search gives it once.
    bool contains;
    // The cast relies on the callers, which have made sure that the constant is a string before
    // they ask about a character.
    ZtStringsEvalContains(context, static_cast<ZtStringRef>(m_right_constant), held, contains);
    uint64_t bit = uint64_t(1) << (unit & 63);
    // `known` is set for either answer and `contained` only for a hit, so that a character that is
    // not in the text is remembered too and not searched for again.
    m_char_answers->known[unit >> 6] |= bit;
    if (contains) m_char_answers->contained[unit >> 6] |= bit;
    return m_char_answers.get();
}

// Sends each form to its own evaluation. Only the plain forms without a type leave the switch;
// they are the equality test that makes up the rest of the method, with its short ways for
// elements and literals.
void ZtIsOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    switch (m_form) {
    case kZtIsFormPlain:
    case kZtIsFormNot:
        if (m_type != 0) return EvalTypeTest(context, r_value);
        break;
    case kZtIsFormAmong:
    case kZtIsFormNotAmong:
        return EvalAmong(context, r_value);
    case kZtIsFormIn:
    case kZtIsFormNotIn: {
        // A variable's text in a literal text (the "c is in" of a character loop) is compared where
        // both stand, borrowed: nothing runs between their reading and the comparison.
        ZtStringRef left = nullptr, right = nullptr;
        ZtValueRef constant = RightConstant();
        // GetRootVariableRef returning the operand itself means that the operand is a variable
        // reference, which is what makes the cast below valid. A variable that is deferred or
        // holds no text leaves `left` null, and the operands are evaluated normally.
        if (constant != nullptr && ZtValueGetTypeCode(constant) == kZtValueTypeCodeString &&
            m_left != nullptr && m_left->GetRootVariableRef() == m_left) {
            ZtVariable* variable = static_cast<ZtVariableRef*>(m_left)->GetWholeVariable(context);
            left = variable != nullptr && !variable->IsDeferred() ? variable->PeekString() : nullptr;
        }
        bool borrowed = left != nullptr;
        if (borrowed) {
            right = static_cast<ZtStringRef>(constant);
        } else {
            if (!EvalString(context, m_left, 268, left)) return;
            if (!EvalString(context, m_right, 269, right)) {
                ZtValueRelease(left);
                return;
            }
        }
        bool result;
        // `result` is set by CharInConstant only if it returns true. The table holds plain
        // containment, so the negated form turns the answer round itself, while the two searches
        // below already answer their own form.
        if (borrowed && CharInConstant(context, left, result)) {
            if (m_form == kZtIsFormNotIn) result = !result;
        } else if (m_form == kZtIsFormIn) {
            ZtStringsEvalContains(context, right, left, result);
        } else {
            ZtStringsEvalDoesNotContain(context, right, left, result);
        }
        // Borrowed texts still belong to the variable and the literal; releasing them here would
        // take away references this operator does not hold.
        if (!borrowed) {
            ZtValueRelease(left);
            ZtValueRelease(right);
        }
        SetBool(r_value, result);
        return;
    }
    case kZtIsFormWithin:
    case kZtIsFormNotWithin: {
        ZtPoint point;
        ZtRectangle rectangle;
        // Point and rectangle are plain structures, so an early return on the second operand has
        // nothing to release.
        if (m_left == nullptr || !context.EvalExprAsPoint(m_left, 268, point)) return;
        if (m_right == nullptr || !context.EvalExprAsRectangle(m_right, 269, rectangle)) return;
        bool result;
        if (m_form == kZtIsFormWithin)
            ZtGraphicsEvalIsWithin(context, point, rectangle, result);
        else
            ZtGraphicsEvalIsNotWithin(context, point, rectangle, result);
        SetBool(r_value, result);
        return;
    }
    case kZtIsFormStrictly:
    case kZtIsFormNotStrictly:
        return EvalStrictly(context, r_value);
    default: {
        // The pasteboard key tests: the tested value as a name.
        ZtNameRef name;
        if (m_right == nullptr || !context.EvalExprAsName(m_right, 268, name)) return;
        bool result = false;
        // The form number goes along as it is, since it tells the operation both which data is
        // meant and whether the phrase was negated. That is why the answer is not turned round
        // here.
        ZtPasteboardEvalIsAmongTheKeysOfPasteboardData(context, m_form, name, result);
        ZtValueRelease(name);
        if (!Failed(context)) SetBool(r_value, result);
        return;
    }
    }
    ZtValueRef left, right;
    // An element is compared as it stands in its array (the common "is empty" test of a counting
    // loop): the same value the general evaluation copies out.
    ZtVariableRef* element = m_left != nullptr ? m_left->GetRootVariableRef() : nullptr;
    // An evaluation that ends with a handler's "not handled" status gives no value, as the general
    // evaluation does.
    auto drops_value = [&]() {
        uint32_t status = context.GetStatus();
        return status == kZtExecStatusNotHandled || status == kZtExecStatusHandlerNotFound;
    };
    if (element == m_left && element != nullptr && element->ReadsElement()) {
        // An element keyed by a variable's text against a literal: compared where it stands,
        // borrowed, since nothing runs between the read and the comparison.
        ZtValueRef constant = RightConstant();
        ZtVariable* keyed;
        ZtStringRef key;
        if (constant != nullptr && !drops_value() && element->PeekTextKey(context, keyed, key)) {
            // The value is borrowed from the array and must not be released. A missing element
            // comes back as null, counts as the null type below and so goes to the logic
            // comparison with the literal.
            ZtValueRef held = keyed->FetchWithTextKey(key, context.GetCaseSensitive());
            // Against empty, a number is never equal and a text is when it is empty too, as the
            // comparison concludes.
            ZtValueTypeCode code = held != nullptr ? ZtValueGetTypeCode(held) : kZtValueTypeCodeNull;
            if (m_right_empty_text && (code == kZtValueTypeCodeNumber || code == kZtValueTypeCodeString)) {
                bool equal =
                    code == kZtValueTypeCodeString && ZtStringIsEmpty(static_cast<ZtStringRef>(held));
                // The short answer may be used only for numbers and texts. A missing element, an
                // array or any other value held there goes on to the comparison below.
                if (!Failed(context)) SetBool(r_value, m_form == kZtIsFormPlain ? equal : !equal);
                return;
            }
            bool result = false;
            if (m_form == kZtIsFormPlain)
                ZtLogicEvalIsEqualTo(context, held, constant, result);
            else
                ZtLogicEvalIsNotEqualTo(context, held, constant, result);
            if (!Failed(context)) SetBool(r_value, result);
            return;
        }
        // Unlike the peeked value above, this is a copy owned here, and it joins the release at
        // the end of the method.
        if (!element->CopyElement(context, left)) {
            context.Throw(198);
            return;
        }
        if (drops_value()) {
            ZtValueRelease(left);
            left = nullptr;
        }
    } else if (!EvalValue(context, m_left, 198, left)) {
        return;
    }
    if (ZtValueRef constant = RightConstant()) {
        // The literal is not evaluated, but a reference to it is taken, so that the release below
        // is right for either way the operand was obtained.
        right = drops_value() ? nullptr : ZtRetain(constant);
    } else if (!EvalValue(context, m_right, 199, right)) {
        ZtValueRelease(left);
        return;
    }
    bool result = false;
    if (m_form == kZtIsFormPlain)
        ZtLogicEvalIsEqualTo(context, left, right, result);
    else
        ZtLogicEvalIsNotEqualTo(context, left, right, result);
    ZtValueRelease(left);
    ZtValueRelease(right);
    if (!Failed(context)) SetBool(r_value, result);
}

namespace {

// "is empty" and "is not empty" (`plain` false) of a whole variable or of an element keyed by a
// variable's text, as a flag: out of line, so that the character test keeps its own short way.
[[gnu::noinline]] ZtFastNumber AgainstEmptyFlag(ZtExecContext& context, ZtVariableRef* element, bool plain,
                                                bool& r_flag)
{
    if (!element->HasIndexes()) {
        // A whole variable against empty (the "it is empty" after a read), read where it stands as
        // Eval reads it: a text is equal when it is empty, a number never; the rest goes that way.
        ZtVariable* variable = element->GetWholeVariable(context);
        // None of these states has a value that can be judged where it stands, so they are left to
        // Eval, which reads the variable in full.
        if (variable == nullptr || variable->IsDeferred() || variable->IsUnset()) return kZtFastNumberNone;
        bool equal;
        double number;
        // A text and a number are the two cases that can be answered. A variable holding an array,
        // for example, gives neither and is left to Eval.
        if (ZtStringRef held = variable->PeekString())
            equal = ZtStringIsEmpty(held);
        else if (variable->PeekNumber(number))
            equal = false;
        else
            return kZtFastNumberNone;
        r_flag = plain ? equal : !equal;
        return kZtFastNumberDone;
    }
    ZtVariable* keyed;
    ZtStringRef key;
    // A key peeked at is of a variable that is not deferred: the element Eval would read.
    if (!element->PeekTextKey(context, keyed, key)) return kZtFastNumberNone;
    // As Eval concludes against empty: a number is never equal, a text is when it is empty too.
    ZtValueRef held = keyed->FetchWithTextKey(key, context.GetCaseSensitive());
    ZtValueTypeCode code = held != nullptr ? ZtValueGetTypeCode(held) : kZtValueTypeCodeNull;
    // A missing element counts as null here and, like an array or data, is left to Eval, whose
    // logic comparison decides.
    if (code != kZtValueTypeCodeNumber && code != kZtValueTypeCodeString) return kZtFastNumberNone;
    bool equal = code == kZtValueTypeCodeString && ZtStringIsEmpty(static_cast<ZtStringRef>(held));
    r_flag = plain ? equal : !equal;
    return kZtFastNumberDone;
}

} // namespace

ZtFastNumber ZtIsOperator::EvalFastFlag(ZtExecContext& context, bool& r_flag)
{
    if (!m_flag_shape_examined) {
        // The tree never changes once parsed: a condition of another shape is never asked again.
        m_flag_shape_examined = true;
        bool variable = m_left != nullptr && m_left->GetRootVariableRef() == m_left;
        ZtValueRef constant = variable ? RightConstant() : nullptr;
        // Two shapes qualify, both with a plain variable reference or element on the left: "is in"
        // with a literal text on the right, and "is" without a type against a literal empty text.
        m_flag_shape_in = (m_form == kZtIsFormIn || m_form == kZtIsFormNotIn) && constant != nullptr &&
                          ZtValueGetTypeCode(constant) == kZtValueTypeCodeString;
        // `m_right_empty_text` is filled in by RightConstant, so it may be read only after that
        // call; the test for a non-null constant before it makes sure of this.
        bool shape = m_flag_shape_in || ((m_form == kZtIsFormPlain || m_form == kZtIsFormNot) &&
                                         m_type == 0 && constant != nullptr && m_right_empty_text);
        if (!shape) {
            // Clearing this is what keeps callers away from now on. The shape is not tested again
            // on later calls and the code below casts `m_left` unchecked, so callers have to look
            // at this field before asking.
            m_answers_fast_flag = 0;
            return kZtFastNumberNone;
        }
    }
    // The flag goes where a value would only while nothing else stands on the status.
    if (context.GetStatus() != kZtExecStatusNormal) return kZtFastNumberNone;
    if (m_flag_shape_in) {
        // As Eval borrows the variable's text; anything but one native character goes that way.
        ZtVariable* variable = static_cast<ZtVariableRef*>(m_left)->GetWholeVariable(context);
        ZtStringRef held = variable != nullptr && !variable->IsDeferred() ? variable->PeekString() : nullptr;
        bool contains;
        // A text of any other length than one native character, or a table that could not be made,
        // leaves the search to Eval.
        if (held == nullptr || !CharInConstant(context, held, contains)) return kZtFastNumberNone;
        r_flag = m_form == kZtIsFormIn ? contains : !contains;
        return kZtFastNumberDone;
    }
    return AgainstEmptyFlag(context, static_cast<ZtVariableRef*>(m_left), m_form == kZtIsFormPlain, r_flag);
}

// The literal's value when the right operand is one, otherwise null. The class is compared
// exactly, so a class derived from ZtLiteral, which could evaluate differently, does not count.
// The value is borrowed: whoever releases it has to retain it first.
ZtValueRef ZtIsOperator::RightConstant()
{
    if (!m_right_examined) {
        // A literal evaluates to its own value, always the same, with nothing else happening: the
        // expression tree never changes once parsed, so the value is taken once.
        bool literal = m_right != nullptr && typeid(*m_right) == typeid(ZtLiteral);
        m_right_constant = literal ? static_cast<const ZtLiteral*>(m_right)->GetValue() : nullptr;
        m_right_empty_text = m_right_constant != nullptr &&
                             ZtValueGetTypeCode(m_right_constant) == kZtValueTypeCodeString &&
                             ZtStringIsEmpty(static_cast<ZtStringRef>(m_right_constant));
        // Set for either outcome, so that an operand that is no literal is not examined again at
        // each evaluation.
        m_right_examined = true;
    }
    return m_right_constant;
}

void ZtIsOperator::EvalTypeTest(ZtExecContext& context, ZtExecValue& r_value)
{
    // The postfix form keeps the tested expression on the right.
    ZtValueRef value;
    if (!EvalValue(context, m_right, 268, value)) return;
    bool negated = m_form == kZtIsFormNot;
    bool result = false;
    switch (m_type) {
    case 2:
        (negated ? ZtGraphicsEvalIsNotAColor : ZtGraphicsEvalIsAColor)(context, value, result);
        break;
    case 3:
        (negated ? ZtDateTimeEvalIsNotADate : ZtDateTimeEvalIsADate)(context, value, result);
        break;
    case 4:
        (negated ? ZtMathEvalIsNotAnInteger : ZtMathEvalIsAnInteger)(context, value, result);
        break;
    case 5:
        (negated ? ZtLogicEvalIsNotABoolean : ZtLogicEvalIsABoolean)(context, value, result);
        break;
    case 6:
        (negated ? ZtMathEvalIsNotANumber : ZtMathEvalIsANumber)(context, value, result);
        break;
    case 7:
        (negated ? ZtGraphicsEvalIsNotAPoint : ZtGraphicsEvalIsAPoint)(context, value, result);
        break;
    case 8:
        (negated ? ZtGraphicsEvalIsNotARectangle : ZtGraphicsEvalIsARectangle)(context, value, result);
        break;
    case 9:
        (negated ? ZtArraysEvalIsNotAnArray : ZtArraysEvalIsAnArray)(context, value, result);
        break;
    // The remaining type Parse asks a second word for, the ASCII string test, is answered here.
    default:
        (negated ? ZtStringsEvalIsNotAscii : ZtStringsEvalIsAscii)(context, value, result);
        break;
    }
    ZtValueRelease(value);
    if (!Failed(context)) SetBool(r_value, result);
}

// Takes one of three ways by the chunk: keys look the left operand up by name in an array, bytes
// compare binary data, and the text chunks compare strings through the function AmongFunctionOf
// names.
void ZtIsOperator::EvalAmong(ZtExecContext& context, ZtExecValue& r_value)
{
    bool negated = m_form == kZtIsFormNotAmong;
    bool result = false;
    if (m_chunk == kChunkKeys) {
        ZtNameRef name;
        if (!context.EvalExprAsName(m_left, 268, name)) return;
        ZtArrayRef array = nullptr;
        // A right operand that cannot be evaluated counts as the empty array.
        if (m_right == nullptr || !context.EvalExprAsArray(m_right, 269, array)) {
            // The errors and the failed status of the attempt must both go, or the check at the
            // end of the method would suppress the answer. With the empty array no key is found,
            // so "is among" gives false and "is not among" true.
            ZtExecErrors.Clear();
            context.SetStatus(kZtExecStatusNormal);
            ZtArrayCreateMutable(array);
        }
        (negated ? ZtArraysEvalIsNotAmongTheKeysOf : ZtArraysEvalIsAmongTheKeysOf)(context, name, array,
                                                                                   result);
        ZtValueRelease(name);
        ZtValueRelease(array);
    } else if (m_chunk == kZtChunkTypeByte) {
        ZtDataRef left, right;
        if (m_left == nullptr || !context.EvalExprAsData(m_left, 268, left)) return;
        if (m_right == nullptr || !context.EvalExprAsData(m_right, 269, right)) {
            ZtValueRelease(left);
            return;
        }
        (negated ? ZtStringsEvalIsNotAmongTheBytesOf : ZtStringsEvalIsAmongTheBytesOf)(context, left, right,
                                                                                       result);
        ZtValueRelease(left);
        ZtValueRelease(right);
    } else {
        ZtStringRef left, right;
        if (!EvalString(context, m_left, 268, left)) return;
        if (!EvalString(context, m_right, 269, right)) {
            ZtValueRelease(left);
            return;
        }
        bool among = false;
        if (AmongFunction among_function = AmongFunctionOf(m_chunk))
            among_function(context, left, right, among);
        // The text functions have no negated partners, unlike those for keys and bytes above, so
        // the answer is turned round here.
        result = negated ? !among : among;
        ZtValueRelease(left);
        ZtValueRelease(right);
    }
    if (!Failed(context)) SetBool(r_value, result);
}

void ZtIsOperator::EvalStrictly(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtValueRef value;
    // The strict tests are postfix, so the tested value is the right operand, as in EvalTypeTest.
    if (!EvalValue(context, m_right, 268, value)) return;
    bool result = false;
    // The numbers are those Parse assigned. The default stands for the one type without a case of
    // its own, the array, which Parse stores as 9.
    switch (m_type) {
    case 0:
        ZtLogicEvalIsStrictlyNothing(context, value, result);
        break;
    case 5:
        ZtLogicEvalIsStrictlyABoolean(context, value, result);
        break;
    case 4:
        ZtLogicEvalIsStrictlyAnInteger(context, value, result);
        break;
    case 13:
        ZtLogicEvalIsStrictlyAReal(context, value, result);
        break;
    case 11:
        ZtLogicEvalIsStrictlyAString(context, value, result);
        break;
    case 12:
        ZtLogicEvalIsStrictlyABinaryString(context, value, result);
        break;
    default:
        ZtLogicEvalIsStrictlyAnArray(context, value, result);
        break;
    }
    ZtValueRelease(value);
    // There is one operation per type and none for the negated phrase, so "is strictly not" is
    // made by turning the answer round.
    SetBool(r_value, m_form == kZtIsFormNotStrictly ? !result : result);
}

// ---- "there is".

ZtThereIsOperator::~ZtThereIsOperator() = default;

// Reads "is", an optional "not" and an optional article, then decides by the next word between a
// file, folder or process, named by an expression, and an object. Either way the operand is parsed
// here and the caller is told that it is consumed.
uint32_t ZtThereIsOperator::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, kZtOperatorIs) !=
        kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(417, scanner);
        return kZtParseStatusError;
    }
    // Only "not" writes the form; without it the form the operator was made with stands for the
    // positive test.
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeUnaryOperator, kZtOperatorNot) ==
        kZtParseStatusNormal)
        m_form = kZtIsFormNot;
    // The article may be left out, so the result of the skip is not looked at.
    scanner.Skip(kZtKeywordTableTypeNames, kZtKeywordTypeOption, kTypeWordAn);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(418, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry = nullptr;
    if (scanner.Lookup(kZtKeywordTableFileTargets, entry) == kZtParseStatusNormal) {
        m_kind = entry->id;
        ZtExpression* operand = nullptr;
        if (scanner.ParseExpression(true, false, operand) != kZtParseStatusNormal) {
            // A failed parse may still have handed back part of an expression, and nobody else
            // owns it yet. On success it goes to `m_right`, and the operator owns it from there
            // on.
            delete operand;
            ZtParseErrors.AddAtScanner(416, scanner);
            return kZtParseStatusError;
        }
        m_right = operand;
        return kZtParseOperandConsumed;
    }
    // An object reference. Until object chunks have their parser, the reference is read as one
    // factor and resolved by name when the operator runs.
    // The reference is the operator's right operand, as a file's name is, so that an enclosing
    // group sees the operator complete.
    scanner.Backup();
    // This kind must differ from every id in the file target table, since Eval tells the two sorts
    // of operand apart by it alone.
    m_kind = kThereIsObject;
    ZtExpression* object = nullptr;
    if (scanner.ParseExpression(true, false, object) != kZtParseStatusNormal) {
        delete object;
        ZtParseErrors.AddAtScanner(418, scanner);
        return kZtParseStatusError;
    }
    m_right = object;
    return kZtParseOperandConsumed;
}

void ZtThereIsOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    bool negated = m_form == kZtIsFormNot;
    bool result = false;
    if (m_kind == kThereIsObject) {
        (negated ? ZtInterfaceEvalThereIsNotAnObject : ZtInterfaceEvalThereIsAnObject)(context, m_right,
                                                                                       result);
        SetBool(r_value, result);
        return;
    }
    ZtStringRef text;
    if (!EvalString(context, m_right, 591, text)) return;
    // The kinds are ids of the file target table as Parse stored them. Each pair of operations
    // contains its own negation, so `result` is stored as it comes.
    switch (m_kind) {
    case 2:
        (negated ? ZtFilesEvalThereIsNotAFile : ZtFilesEvalThereIsAFile)(context, text, result);
        break;
    case 3:
        (negated ? ZtFilesEvalThereIsNotAProcess : ZtFilesEvalThereIsAProcess)(context, text, result);
        break;
    default:
        // No URL test exists: a url is tested as a folder.
        (negated ? ZtFilesEvalThereIsNotAFolder : ZtFilesEvalThereIsAFolder)(context, text, result);
        break;
    }
    ZtValueRelease(text);
    if (!Failed(context)) SetBool(r_value, result);
}
