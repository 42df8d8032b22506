// The operators of the script language: grouping, the logical, bitwise, arithmetic, concatenation
// and comparison operators and the phrase operators "is", "there is", "begins with" and "ends
// with". Each evaluates its operands with its own error codes and computes the result through the
// Math, Logic, Strings and other exec modules. ZtNewOperatorClass makes one by its operator id.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/number_format.h"
#include "engine/script/expression.h"

// A new operator of the id with its precedence stored, or null for an id without a class.
ZtExpression* ZtNewOperatorClass(uint16_t id);

// "(": its value is the enclosed expression's (239 when it fails or the group is empty).
class ZtGroupOperator : public ZtExpression
{
public:
    ZtGroupOperator() { m_precedence = kZtPrecedenceOpenGroup; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number) override;
    bool EvaluatesToNumber() const override { return m_right != nullptr && m_right->EvaluatesToNumber(); }
    bool BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand) override;
};

// "not" / "no" (339) and "bitnot" (340).
class ZtNotOperator : public ZtExpression
{
public:
    ZtNotOperator() { m_precedence = kZtPrecedenceUnary; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

class ZtBitNotOperator : public ZtExpression
{
public:
    ZtBitNotOperator() { m_precedence = kZtPrecedenceUnary; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "^": numbers (400, 401).
class ZtPowerOperator : public ZtExpression
{
public:
    ZtPowerOperator() { m_precedence = kZtPrecedencePower; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "*", "/", "div", "mod", "+", "-" and "wrap" over numbers and arrays. The prefix forms of "+" and
// "-" have no left operand, which counts as 0.
class ZtArithmeticOperator : public ZtExpression
{
public:
    explicit ZtArithmeticOperator(uint16_t id);
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number) override;
    bool EvaluatesToNumber() const override { return true; }
    // Sums, differences and products.
    bool BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand) override;
    uint16_t GetId() const { return m_id; }

private:
    uint16_t m_id;
    // How each operand is read as a number (ZtFastOperandKind), decided on the first evaluation.
    uint8_t m_left_kind = 0;
    uint8_t m_right_kind = 0;
};

// The texts of a run of "&" whose operands are all text constants and numbers, evaluated (in order)
// before any of them is joined: each piece is a constant's text (borrowed from the script) or a
// number's text in the number format.
class ZtJoinedTexts
{
public:
    ZtJoinedTexts() = default;
    ~ZtJoinedTexts();

    // Adds the texts to the end of `text`, a mutable string; on failure (memory) `text` is as it was.
    bool AppendTo(ZtStringRef text) const;
    // The joined text as a new immutable string; a lone number's text that reads back as the number
    // carries it. The caller releases `r_text`.
    bool Create(ZtStringRef& r_text) const;
    // The joined text into `chars` (room for `capacity` characters) when every piece is native text
    // and the whole fits: its length in `r_length`. False, with `chars` unspecified, otherwise.
    bool CopyNativeChars(ZtNativeChar* chars, uint32_t capacity, uint32_t& r_length) const;

private:
    friend class ZtConcatOperator;
    static constexpr uint32_t kMostPieces = 8;
    struct Piece
    {
        // A constant's text (borrowed), a number's text too long for `number` (held), or null when
        // the text is in `number`.
        ZtStringRef string;
        bool held;
        ZtShortNumberText number;
    };

    ZtJoinedTexts(const ZtJoinedTexts&) = delete;
    ZtJoinedTexts& operator=(const ZtJoinedTexts&) = delete;

    Piece m_pieces[kMostPieces];
    uint32_t m_count = 0;
};

// "&": data joined bytewise when both operands are data, else their strings (118, 119).
class ZtConcatOperator : public ZtExpression
{
public:
    ZtConcatOperator() { m_precedence = 9; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    // Evaluates the operands into `r_texts` when every one is a text constant, a number read without
    // side effects or another such "&", throwing what Eval throws when one fails (then
    // kZtFastNumberFailed); kZtFastNumberNone, with nothing thrown or changed, for other operands.
    ZtFastNumber EvalTexts(ZtExecContext& context, ZtJoinedTexts& r_texts);

private:
    // What each operand is, found once: the expression tree never changes after parsing.
    enum OperandKind : uint8_t
    {
        kOperandUnknown,
        kOperandJoin,
        kOperandNumber,
        kOperandConstant,
        kOperandOther,
    };
    OperandKind KindOf(ZtExpression* operand);
    ZtFastNumber EvalOperandText(ZtExecContext& context, ZtExpression* operand, OperandKind& x_kind,
                                 ZtJoinedTexts& x_texts);

    OperandKind m_left_kind = kOperandUnknown;
    OperandKind m_right_kind = kOperandUnknown;
};

// "&&": strings joined by a space (116, 117).
class ZtConcatSpaceOperator : public ZtExpression
{
public:
    ZtConcatSpaceOperator() { m_precedence = 9; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "<", "<=", ">=", ">", "<>", "=" over values (198, 199).
class ZtComparisonOperator : public ZtExpression
{
public:
    explicit ZtComparisonOperator(uint16_t id);
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    ZtFastNumber EvalFastFlag(ZtExecContext& context, bool& r_flag) override;
    bool BuildNumberBranch(ZtNumberFormBuilder& builder, uint32_t& r_branch) override;
    uint16_t GetId() const { return m_id; }

private:
    uint16_t m_id;
    // How each operand is read as a number (ZtFastOperandKind), decided on the first evaluation.
    uint8_t m_left_kind = 0;
    uint8_t m_right_kind = 0;
};

// "contains" (120, 121).
class ZtContainsOperator : public ZtExpression
{
public:
    ZtContainsOperator() { m_precedence = 8; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "bitand" (16, 17), "bitxor" (630, 631), "bitor" (372, 373).
class ZtBitwiseOperator : public ZtExpression
{
public:
    explicit ZtBitwiseOperator(uint16_t id);
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    uint16_t GetId() const { return m_id; }

private:
    uint16_t m_id;
};

// "and" (14, 15) and "or" (370, 371), evaluating the right operand only when the left does not
// decide.
class ZtAndOperator : public ZtExpression
{
public:
    ZtAndOperator() { m_precedence = 3; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

class ZtOrOperator : public ZtExpression
{
public:
    ZtOrOperator() { m_precedence = 2; }
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
};

// "begins with" and "ends with" (649, 648); the parse requires "with" (473).
class ZtBeginsEndsOperator : public ZtExpression
{
public:
    explicit ZtBeginsEndsOperator(bool ends) : m_ends(ends) { m_precedence = 8; }
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    bool IsEnds() const { return m_ends; }

private:
    bool m_ends;
};

// Forms of "is".
enum ZtIsForm : int32_t
{
    kZtIsFormAmong = 1,
    kZtIsFormNotAmong = 2,
    kZtIsFormPlain = 3,
    kZtIsFormIn = 4,
    kZtIsFormNot = 5,
    kZtIsFormNotIn = 6,
    kZtIsFormWithin = 7,
    kZtIsFormNotWithin = 8,
    kZtIsFormStrictly = 21,
    kZtIsFormNotStrictly = 22,
};

// "is" in all its phrases: equality, "is [not] a TYPE", "is [not] among the CHUNKS of", "is [not]
// in", "is [not] within", the pasteboard key tests and "is [not] strictly".
class ZtIsOperator : public ZtExpression
{
public:
    // Asked for a flag until the first ask finds the operands of another shape than the element
    // test EvalFastFlag answers.
    ZtIsOperator()
    {
        m_precedence = 7;
        m_answers_fast_flag = 1;
    }
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    // "ELEMENT is [not] empty" with the element keyed by a variable's text (the test of a counting
    // loop), answered where the element stands without a value; kZtFastNumberNone for the rest.
    ZtFastNumber EvalFastFlag(ZtExecContext& context, bool& r_flag) override;

    int32_t GetForm() const { return m_form; }
    int32_t GetType() const { return m_type; }
    int32_t GetChunk() const { return m_chunk; }

private:
    void EvalTypeTest(ZtExecContext& context, ZtExecValue& r_value);
    void EvalAmong(ZtExecContext& context, ZtExecValue& r_value);
    void EvalStrictly(ZtExecContext& context, ZtExecValue& r_value);
    // The right operand's value when it is a constant (borrowed), found on first use; else null.
    ZtValueRef RightConstant();
    // "VARIABLE is [not] in TEXT" with a constant text, for a variable holding one native character
    // (the test of a character loop): whether the text contains it, remembered per character and
    // comparison options; false when the variable holds anything else.
    bool CharInConstant(ZtExecContext& context, ZtStringRef held, bool& r_contains);

    // What CharInConstant has learnt: of each native character, whether it is known and whether
    // the constant contains it, under m_char_options.
    struct CharAnswers
    {
        uint64_t known[4] = {};
        uint64_t contained[4] = {};
        uint32_t options = 0;
    };
    // CharInConstant's full search for a character not yet known under the current options; null
    // when memory runs out.
    CharAnswers* LearnCharInConstant(ZtExecContext& context, ZtStringRef held, uint8_t unit);

    int32_t m_form = kZtIsFormPlain;
    int32_t m_type = 0;
    int32_t m_chunk = 0;
    // Whether the right operand has been looked at for RightConstant, and what it found.
    bool m_right_examined = false;
    ZtValueRef m_right_constant = nullptr;
    // The right constant is the empty text (the test of a counting loop's element).
    bool m_right_empty_text = false;
    // Whether EvalFastFlag has looked at the form and the operands, and found the "in" form over a
    // constant text.
    bool m_flag_shape_examined = false;
    bool m_flag_shape_in = false;
    std::unique_ptr<CharAnswers> m_char_answers;
};

// "there is [not] a file|folder|directory|process|url EXPR" and "there is [not] OBJECT".
class ZtThereIsOperator : public ZtExpression
{
public:
    ZtThereIsOperator() { m_precedence = kZtPrecedenceUnary; }
    ~ZtThereIsOperator() override;
    uint32_t Parse(ZtScanner& scanner, bool the) override;
    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;

private:
    int32_t m_form = kZtIsFormPlain;
    // The object reference when no kind word was given.
    // The target kind: a file target's id, or kThereIsObject for an object reference.
    static constexpr int32_t kThereIsObject = -1;
    int32_t m_kind = 0;
};
