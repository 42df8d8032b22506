// The expression parser: tokens become a tree of expression nodes arranged by precedence. Also the
// parsers' lookups of constants and variables, which ask the current handler or handler list.

#include <new>

#include "engine/core/globals.h"
#include "engine/core/number_reader.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/expression.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/property.h"
#include "engine/script/scanner.h"
#include "engine/script/variable_ref.h"
#include "engine/syntax/syntax_factory.h"

#ifndef ZT_NEVER
#define ZT_NEVER(condition) __builtin_expect(!!(condition), 0)
#endif

namespace {

// Several codes are reported from more than one place. kErrorUnclosed covers a parenthesis still
// open at the end as well as both depth limits, and kErrorNumber covers a malformed number as well
// as a word that ZtExplicitVariables keeps from becoming a variable or a literal.
enum : uint32_t
{
    kErrorChunk = 109,
    kErrorFunction = 110,
    kErrorOperand = 112,
    kErrorUnaryAfterOperand = 113,
    kErrorMissingOperand = 114,
    kErrorNothingBefore = 115,
    kErrorUnclosed = 116,
    kErrorFactor = 117,
    kErrorNumber = 118,
    kErrorOpenParen = 119,
};

// Expression trees are evaluated, copied and freed by recursion, and an expression nested inside
// another (a function's arguments, a chunk's bounds) is parsed by recursion, all on the fibre's
// stack. So an expression may grow no deeper than a fixed bound, and whatever is deeper is
// refused while it is parsed, with the parse error of an unbalanced nesting, before it can become
// a tree too deep to free.
//
// The depth is bounded from above by a weight: each operator or parenthesis a parse adds counts
// one, and an expression parsed inside another counts the heaviest of those it holds as well (it
// hangs below a node that later operators can push down). The weight of all the parses under way
// together is what is held to the bound. Parses nested in each other are bounded separately and
// more tightly, since each level of them costs many frames.
constexpr uint32_t kMaxExpressionWeight = 1000;
// Counts the parse just starting too: the 128th nested parse still runs, the 129th is refused
// before it reads a token.
constexpr uint32_t kMaxNestedParses = 128;

class ExpressionParser;
// Head of a chain through m_outer that runs from the innermost parse to the outermost. The three
// variables here are shared by all parses without a lock, so parses have to end in the reverse
// order of their start.
ExpressionParser* s_innermost = nullptr;
// Equals the sum of m_own_weight and m_inner_weight over all live parsers, and so falls back to 0
// when the outermost parse ends.
uint32_t s_weight = 0;
uint32_t s_nested_parses = 0;

// The state of one expression parse.
class ExpressionParser
{
public:
    // Clears the caller's root at once, so even a parse refused straight away leaves null there.
    // The parser never frees what it has put in the root: after an error the caller holds the
    // partial tree.
    ExpressionParser(ZtScanner& scanner, bool single_factor, bool allow_commas, ZtExpression*& r_root)
        : m_scanner(scanner), m_root(r_root), m_single_factor(single_factor), m_caller_commas(allow_commas),
          m_commas(allow_commas), m_outer(s_innermost)
    {
        m_root = nullptr;
        s_innermost = this;
        ++s_nested_parses;
    }
    // Hands the weight of this parse to the one around it, which keeps only the heaviest of its
    // inner parses. With an outer parse of own weight 3 and inner weight 5, a nested parse ending
    // at 9 takes the total from 17 to 8, then adds 4 to give 12, which is the outer 3 plus its new
    // inner 9.
    ~ExpressionParser()
    {
        --s_nested_parses;
        s_innermost = m_outer;
        uint32_t weight = m_own_weight + m_inner_weight;
        s_weight -= weight;
        if (m_outer != nullptr && weight > m_outer->m_inner_weight) {
            s_weight += weight - m_outer->m_inner_weight;
            m_outer->m_inner_weight = weight;
        }
    }
    // A copy would run the destructor's bookkeeping a second time and subtract the same weight and
    // nesting level twice.
    ExpressionParser(const ExpressionParser&) = delete;
    ExpressionParser& operator=(const ExpressionParser&) = delete;

    uint32_t Run();

private:
    // Returns the error status so that a caller can record and leave in one statement.
    uint32_t Fail(uint32_t code)
    {
        ZtParseErrors.AddAtScanner(code, m_scanner);
        return kZtParseStatusError;
    }
    // One more level for a node about to take operands; false (with the error) past the bound.
    bool Deeper()
    {
        // Counted before the test and not taken back on refusal. The refused parse ends there, and
        // the destructor subtracts what was counted. A total of 1000 passes, 1001 fails.
        ++m_own_weight;
        ++s_weight;
        if (s_weight <= kMaxExpressionWeight) return true;
        Fail(kErrorUnclosed);
        return false;
    }
    // The two tree-building steps: a factor becomes the right operand of the current node (or the
    // root); an operator is placed by its precedence, taking over an operand.
    void ZtExpressionInsertFactor(ZtExpression* node);
    // Owns the node from the call on: when the result is false the node is already deleted and the
    // error recorded, so the caller must not touch it. AttachPrefix follows the same rule.
    bool ZtExpressionInsertOperator(ZtExpression* node);
    // Attaches a prefix node as the right operand of the current node (or as the root).
    bool AttachPrefix(ZtExpression* node);

    // One token: kContinue to read the next, kDone to end successfully (backed up where needed),
    // or a parse error.
    static constexpr uint32_t kContinue = 100;
    // Run treats a result other than these two as an error.
    static constexpr uint32_t kDone = 101;
    uint32_t Step(ZtTokenClass token_class);
    uint32_t Comma();
    uint32_t Keyword(const ZtKeywordEntry& entry, ZtTokenClass token_class);
    uint32_t PlainWord(ZtTokenClass token_class);
    // The word read again as a variable the handler knows, or as its own text.
    uint32_t WordAsVariableOrLiteral(ZtNameRef name);
    uint32_t LiteralOfWord(ZtNameRef name);
    // A property expression from the current word, parsed with its errors suppressed; on failure
    // null, with the scanner just after the word.
    ZtExpression* TryProperty();

    ZtScanner& m_scanner;
    ZtExpression*& m_root;
    // The node that the next factor or operator is placed against; null only until the first node
    // arrives. A factor becomes current only when it is the first node. Later factors hang to the
    // right of the current operator, which stays current.
    ZtExpression* m_current = nullptr;
    bool m_single_factor;
    // What the caller allowed, kept so that closing the outermost parenthesis can restore
    // m_commas.
    bool m_caller_commas;
    // Whether a comma met now builds a list node or ends the expression. True inside parentheses
    // whatever the caller chose.
    bool m_commas;
    // True at the start and after an operator or an opening parenthesis, false once an operand is
    // complete. It decides whether a word is read as an operand or must be an operator.
    bool m_need_operand = true;
    // Set by "the" and cleared by the factor that follows, whose parsing it changes.
    bool m_the = false;
    // Parentheses opened by this parse and not yet closed. At 0 a closing one belongs to the
    // caller.
    uint16_t m_depth = 0;
    ExpressionParser* m_outer;
    uint32_t m_own_weight = 0;
    uint32_t m_inner_weight = 0;
};

// The right operand of the current node must still be empty, because it is overwritten here. In "1
// + 2" the 1 becomes root and current, "+" then takes it as left operand and becomes current, and
// the 2 lands on its right. No weight is added, since a factor does not push other nodes down.
void ExpressionParser::ZtExpressionInsertFactor(ZtExpression* node)
{
    if (m_current != nullptr) {
        m_current->SetRight(node);
        node->SetParent(m_current);
    } else {
        m_root = node;
        m_current = node;
    }
}

// Keeps the tree valid for the tokens read so far, changing only the right edge where the current
// node sits. A tighter operator takes over the last operand: in "1 + 2 * 3" the "*" takes the 2
// from "+" and becomes its right operand. A looser or equal one takes over whole subtrees: in "8 -
// 3 - 2" the second "-" gets the first as its left operand, giving (8 - 3) - 2.
bool ExpressionParser::ZtExpressionInsertOperator(ZtExpression* node)
{
    if (m_current == nullptr) {
        delete node;
        Fail(kErrorNothingBefore);
        return false;
    }
    // Tested before a link changes, so a refusal leaves the tree as it was.
    if (!Deeper()) {
        delete node;
        return false;
    }
    int32_t precedence = node->GetPrecedence();
    if (precedence > m_current->GetPrecedence()) {
        node->SetParent(m_current);
        node->SetLeft(m_current->GetRight());
        if (node->GetLeft() != nullptr) node->GetLeft()->SetParent(node);
        m_current->SetRight(node);
    } else {
        // Climbs past each ancestor that binds at least as tightly. In "2 + 3 * 4 - 5", with "+"
        // and "-" of equal rank, the "-" starts at "*", climbs to "+" and takes the whole sum as
        // its left operand.
        while (m_current->GetParent() != nullptr && m_current->GetParent()->GetPrecedence() >= precedence)
            m_current = m_current->GetParent();
        if (m_current->GetPrecedence() == kZtPrecedencePower && precedence == kZtPrecedencePower) {
            // "^" groups to the right: the new node takes the current node's right operand.
            node->SetLeft(m_current->GetRight());
            if (node->GetLeft() != nullptr) node->GetLeft()->SetParent(node);
            m_current->SetRight(node);
            node->SetParent(m_current);
        } else {
            // Read first, because the current node's parent link is redirected to the new node
            // below, while the old parent is still needed to hang the new node in the same place.
            ZtExpression* parent = m_current->GetParent();
            node->SetLeft(m_current);
            node->SetParent(parent);
            m_current->SetParent(node);
            if (parent != nullptr)
                parent->SetRight(node);
            else
                m_root = node;
        }
    }
    m_current = node;
    return true;
}

// Places a node that has no left operand. In "2 * -3" the sign becomes the right operand of "*"
// and then the current node, so the 3 goes below the sign. Precedence is not compared, since no
// operand before the node is taken over.
bool ExpressionParser::AttachPrefix(ZtExpression* node)
{
    if (!Deeper()) {
        delete node;
        return false;
    }
    if (m_current == nullptr) {
        m_root = node;
    } else {
        if (m_current->GetRight() != nullptr) {
            delete node;
            Fail(kErrorUnaryAfterOperand);
            return false;
        }
        m_current->SetRight(node);
        node->SetParent(m_current);
    }
    m_current = node;
    return true;
}

// Reads a token, lets Step act on it, and repeats until Step ends the expression or the input runs
// out. The two ends differ for the scanner: on kDone the token that did not belong has been backed
// up for the caller to read.
uint32_t ExpressionParser::Run()
{
    if (s_nested_parses > kMaxNestedParses) return Fail(kErrorUnclosed);
    ZtTokenClass token_class;
    uint32_t status = m_scanner.Next(token_class);
    if (status == kZtParseStatusError) return kZtParseStatusError;
    if (status != kZtParseStatusNormal) return Fail(kErrorMissingOperand);
    for (;;) {
        uint32_t result = Step(token_class);
        if (result == kDone) return kZtParseStatusNormal;
        if (result != kContinue) return kZtParseStatusError;
        // A single factor ends here without reading ahead. For "(1 + 2) * 3" the 1 does not stop
        // the parse because the depth is still 1; the ")" brings it to 0 and "*" stays unread.
        if (m_single_factor && !m_need_operand && m_depth == 0) return kZtParseStatusNormal;
        status = m_scanner.Next(token_class);
        if (status == kZtParseStatusError) return kZtParseStatusError;
        if (status != kZtParseStatusNormal) {
            // The missing operand is reported before the open parenthesis: "(1 +" gives
            // kErrorMissingOperand and "(1" gives kErrorUnclosed.
            if (m_need_operand) return Fail(kErrorMissingOperand);
            if (m_depth != 0) return Fail(kErrorUnclosed);
            return kZtParseStatusNormal;
        }
    }
}

// Either builds a list node or gives the comma back as a separator of the caller's. For a list,
// both sides must be present.
uint32_t ExpressionParser::Comma()
{
    if (m_commas) {
        if (m_need_operand) return Fail(kErrorOperand);
        ZtExpression* comma = new (std::nothrow) ZtCommaOperator;
        if (comma == nullptr) return Fail(kErrorOperand);
        comma->SetPosition(m_scanner);
        if (!ZtExpressionInsertOperator(comma)) return kZtParseStatusError;
        m_need_operand = true;
        return kContinue;
    }
    // A separator where an operand was due stands for an empty one, so an omitted item still
    // yields a node in the tree.
    if (m_need_operand) {
        ZtExpression* empty = new (std::nothrow) ZtLiteral(kZtEmptyString);
        if (empty == nullptr) return Fail(kErrorFactor);
        empty->SetPosition(m_scanner);
        ZtExpressionInsertFactor(empty);
        m_need_operand = false;
    }
    // No parenthesis can be open here, because an open one keeps m_commas true.
    m_scanner.Backup();
    return kDone;
}

uint32_t ExpressionParser::Step(ZtTokenClass token_class)
{
    if (token_class == kZtTokenClassComma) return Comma();
    const ZtKeywordEntry* entry = nullptr;
    // Quoted text and numbers are not looked up, so a quoted word that matches a keyword stays
    // text.
    bool keyword = token_class != kZtTokenClassString && token_class != kZtTokenClassNumber &&
                   m_scanner.Lookup(kZtKeywordTableFactors, entry) == kZtParseStatusNormal;
    if (m_need_operand || token_class == kZtTokenClassOperator || token_class == kZtTokenClassMinus ||
        token_class == kZtTokenClassRightParen) {
        if (m_need_operand && token_class == kZtTokenClassNumber) {
            ZtStringRef text = m_scanner.GetTokenString();
            double number;
            if (text == nullptr || !ZtUtilStringToRealValue(text, number)) return Fail(kErrorNumber);
            // The numeric value is attached to a copy, which leaves the token's own string
            // unchanged. The text is kept beside the number, so the literal is built from both.
            ZtStringRef copy;
            if (!ZtStringCopy(text, copy)) return Fail(kErrorNumber);
            ZtStringSetNumericValue(copy, number);
            ZtExpression* literal = new (std::nothrow) ZtLiteral(copy);
            // Released before the null check, so success and failure each drop the local reference
            // exactly once.
            ZtValueRelease(copy);
            if (literal == nullptr) return Fail(kErrorNumber);
            ZtExpressionInsertFactor(literal);
            literal->Parse(m_scanner, false);
            m_need_operand = false;
            m_the = false;
            return kContinue;
        }
        if (m_need_operand && token_class == kZtTokenClassString) {
            ZtStringRef text = m_scanner.GetTokenString();
            ZtExpression* literal = text != nullptr ? new (std::nothrow) ZtLiteral(text) : nullptr;
            if (literal == nullptr) return Fail(kErrorFactor);
            ZtExpressionInsertFactor(literal);
            literal->Parse(m_scanner, false);
            m_need_operand = false;
            m_the = false;
            return kContinue;
        }
        if (keyword) return Keyword(*entry, token_class);
        return PlainWord(token_class);
    }
    // An operator is expected: only operator words continue the expression.
    if (token_class == kZtTokenClassIdentifier && keyword &&
        (entry->type == kZtKeywordTypeUnaryOperator || entry->type == kZtKeywordTypeBinaryOperator ||
         entry->type == kZtKeywordTypePlusOrMinus))
        return Keyword(*entry, token_class);
    // Inside parentheses two operands in a row, as in "(1 2)", are an error. Outside, the token
    // simply ends the expression and goes back to the caller.
    if (m_depth != 0) return Fail(kErrorOpenParen);
    m_scanner.Backup();
    return kDone;
}

// Acts on a word by its kind in the factor table. Nodes that fail their own Parse are deleted
// here, except a chunk, which is already in the tree by then. Each case that completes an operand
// clears m_need_operand, as Step relies on it for the next token.
uint32_t ExpressionParser::Keyword(const ZtKeywordEntry& entry, ZtTokenClass token_class)
{
    uint32_t type = entry.type;
    // After "the" the chunk noun "url" is the property of that name.
    if (m_the && type == kZtKeywordTypeChunk && entry.id == kZtChunkTypeUrl) type = kZtKeywordTypeProperty;
    switch (type) {
    case kZtKeywordTypeThe:
        // The operand is still due, so an expression ending in "the" fails with
        // kErrorMissingOperand.
        m_the = true;
        return kContinue;
    case kZtKeywordTypeChunk: {
        ZtChunk* chunk = new (std::nothrow) ZtChunk(false);
        if (chunk == nullptr) return Fail(kErrorChunk);
        // The chunk reads its own keyword, so the word just looked up is given back first.
        m_scanner.Backup();
        uint32_t parsed = chunk->Parse(m_scanner, m_the);
        // Inserted before the result is looked at, so that a half-parsed chunk is owned by the
        // tree and not lost on the error return.
        ZtExpressionInsertFactor(chunk);
        if (parsed != kZtParseStatusNormal) return Fail(kErrorChunk);
        m_the = false;
        m_need_operand = false;
        return kContinue;
    }
    case kZtKeywordTypeFunction: {
        // The token's name is null when memory ran out.
        ZtNameRef name = m_scanner.GetTokenName();
        if (name == nullptr) return Fail(kErrorFunction);
        // Held across the node's Parse, which moves the scanner on to other tokens while the
        // fallback below still needs this word.
        name = ZtRetain(name);
        ZtExpression* node = ZtNewFunction(entry.id);
        if (node == nullptr) {
            ZtValueRelease(name);
            return Fail(kErrorFunction);
        }
        ZtScanner saved(m_scanner);
        if (node->Parse(m_scanner, m_the) == kZtParseStatusError) {
            delete node;
            // After "the" the word can only be a function, so the failure is final. Without it the
            // scanner returns to just after the word, which is then tried as a variable or
            // literal.
            if (m_the) {
                ZtValueRelease(name);
                return Fail(kErrorFunction);
            }
            m_scanner = saved;
            uint32_t result = WordAsVariableOrLiteral(name);
            ZtValueRelease(name);
            return result;
        }
        ZtValueRelease(name);
        ZtExpressionInsertFactor(node);
        m_the = false;
        m_need_operand = false;
        return kContinue;
    }
    case kZtKeywordTypePlusOrMinus: {
        // Three places make a sign a prefix: nothing before it ("-3"), a parenthesis still empty
        // ("(-3"), or an operator with its left operand but no right one ("2 * -3"). In "2 - 3"
        // the current node is the lone 2 with neither operand, so the sign is binary.
        bool unary =
            m_current == nullptr ||
            (m_current->GetPrecedence() == kZtPrecedenceOpenGroup && m_current->GetRight() == nullptr) ||
            (m_current->GetLeft() != nullptr && m_current->GetRight() == nullptr);
        // Calls itself once with the same name and id but a binary type; that case does not come
        // back here.
        if (!unary)
            return Keyword(ZtKeywordEntry{entry.name, kZtKeywordTypeBinaryOperator, entry.id}, token_class);
        ZtExpression* node = ZtNewOperator(entry.id);
        if (node == nullptr) return Fail(kErrorOperand);
        if (node->Parse(m_scanner, m_the) == kZtParseStatusError) {
            delete node;
            return kZtParseStatusError;
        }
        // Replaces the precedence the node was created with, so that later operators compare
        // against a prefix sign and not a subtraction or addition.
        node->SetPrecedence(kZtPrecedenceUnary);
        if (!AttachPrefix(node)) return kZtParseStatusError;
        m_need_operand = true;
        return kContinue;
    }
    case kZtKeywordTypeBinaryOperator: {
        if (m_need_operand) return Fail(kErrorOperand);
        ZtExpression* node = ZtNewOperator(entry.id);
        if (node == nullptr) return Fail(kErrorOperand);
        uint32_t result = node->Parse(m_scanner, m_the);
        if (result == kZtParseStatusError) {
            delete node;
            return kZtParseStatusError;
        }
        if (!ZtExpressionInsertOperator(node)) return kZtParseStatusError;
        if (result == kZtParseOperandConsumed) {
            // A postfix operator: the expression before it is its operand.
            node->SetRight(node->GetLeft());
            node->SetLeft(nullptr);
            m_need_operand = false;
        } else {
            m_need_operand = true;
        }
        return kContinue;
    }
    case kZtKeywordTypeLeftParen:
    case kZtKeywordTypeUnaryOperator: {
        // A prefix word cannot follow a complete operand: its node would hang off a factor.
        if (!m_need_operand) return Fail(kErrorUnaryAfterOperand);
        if (type == kZtKeywordTypeLeftParen) {
            if (m_depth == UINT16_MAX) return Fail(kErrorUnclosed);
            m_depth++;
            // In "(1, 2), 3" with commas not allowed by the caller, the first comma builds a list
            // and the second, after the parenthesis has closed, ends the expression.
            m_commas = true;
        }
        ZtExpression* node = ZtNewOperator(entry.id);
        if (node == nullptr) return Fail(kErrorOperand);
        uint32_t result = node->Parse(m_scanner, m_the);
        if (result == kZtParseStatusError) {
            delete node;
            return kZtParseStatusError;
        }
        if (!AttachPrefix(node)) return kZtParseStatusError;
        // An operator whose Parse has read its own operand is complete, so an operator may follow
        // it directly.
        m_need_operand = result != kZtParseOperandConsumed;
        return kContinue;
    }
    case kZtKeywordTypeRightParen: {
        // Not opened by this parse, so it is left for whoever opened it, provided the expression
        // before it is complete.
        if (m_depth == 0) {
            if (m_need_operand) return Fail(kErrorMissingOperand);
            m_scanner.Backup();
            return kDone;
        }
        // Refuses "()" and "(1 +)", where the current node has nothing on its right.
        if (m_current == nullptr || m_current->GetRight() == nullptr) return Fail(kErrorMissingOperand);
        // Finds the innermost open group. Groups closed earlier have factor precedence by now and
        // are passed over.
        ZtExpression* group = m_current;
        while (group != nullptr && group->GetPrecedence() != kZtPrecedenceOpenGroup)
            group = group->GetParent();
        if (ZT_NEVER(group == nullptr)) return Fail(kErrorMissingOperand);
        // From here on the group counts as a finished operand, and a later ")" will not match it
        // again.
        group->SetPrecedence(kZtPrecedenceFactor);
        m_depth--;
        if (m_depth == 0) m_commas = m_caller_commas;
        // Leaves the position a plain factor would leave. In "4 - (1 + 2) * 3" the "-" is current
        // again and "*" takes the group from its right; a group at the root becomes current
        // itself, like a first factor.
        m_current = group->GetParent() != nullptr ? group->GetParent() : group;
        m_need_operand = false;
        return kContinue;
    }
    case kZtKeywordTypeProperty: {
        ZtNameRef name = ZtRetain(m_scanner.GetTokenName());
        if (name == nullptr) return Fail(kErrorFactor);
        ZtExpression* property = TryProperty();
        if (property != nullptr) {
            ZtValueRelease(name);
            ZtExpressionInsertFactor(property);
            m_the = false;
            m_need_operand = false;
            return kContinue;
        }
        // The scanner is back just after the word, so the word can stand for its own text unless
        // explicit variables forbid that.
        uint32_t result = ZtExplicitVariables ? Fail(kErrorNumber) : LiteralOfWord(name);
        ZtValueRelease(name);
        return result;
    }
    default:
        return Fail(kErrorFactor);
    }
}

ZtExpression* ExpressionParser::TryProperty()
{
    // Taken before the backup, since the property reads its name itself and a failed attempt must
    // resume after the word, not on it.
    ZtScanner after_word(m_scanner);
    m_scanner.Backup();
    ZtProperty* property = new (std::nothrow) ZtProperty;
    if (property != nullptr) {
        // A counter, not a flag, so attempts nested in each other each undo only their own step.
        // It has to drop again before either return, or later errors would go unrecorded.
        g_errorSuppression++;
        uint32_t parsed = property->Parse(m_scanner, m_the);
        g_errorSuppression--;
        if (parsed == kZtParseStatusNormal) return property;
        delete property;
    }
    m_scanner = after_word;
    return nullptr;
}

uint32_t ExpressionParser::LiteralOfWord(ZtNameRef name)
{
    ZtExpression* literal = new (std::nothrow) ZtLiteral(ZtNameGetString(name));
    if (literal == nullptr) return Fail(kErrorFactor);
    ZtExpressionInsertFactor(literal);
    literal->Parse(m_scanner, false);
    m_the = false;
    m_need_operand = false;
    return kContinue;
}

// Only looks a variable up and, unlike PlainWord, never creates one: an unknown word becomes a
// literal or, with explicit variables, an error.
uint32_t ExpressionParser::WordAsVariableOrLiteral(ZtNameRef name)
{
    ZtVariableRef* reference = nullptr;
    if (m_scanner.FindVariable(name, reference) == kZtParseStatusNormal) {
        reference->Parse(m_scanner, false);
        ZtExpressionInsertFactor(reference);
        m_the = false;
        m_need_operand = false;
        return kContinue;
    }
    if (ZtExplicitVariables) return Fail(kErrorNumber);
    return LiteralOfWord(name);
}

// Tries the meanings of a word outside the factor table in a fixed order. After "the": a property,
// then a function without arguments. Otherwise: a constant, a function call if "(" comes next,
// then a variable, created if need be. A constant thus wins even over a variable of the same name.
uint32_t ExpressionParser::PlainWord(ZtTokenClass token_class)
{
    ZtNameRef token = m_scanner.GetTokenName();
    if (token == nullptr) return Fail(kErrorFactor);
    ZtNameRef name = ZtRetain(token);
    ZtExpression* factor = nullptr;
    uint32_t result = kContinue;
    if (m_the && (factor = TryProperty()) != nullptr) {
        // A custom property: "the", a name, "of" and an object.
    } else if (m_the) {
        // A script function of that name without arguments: its argument errors stay in the list
        // and parsing goes on.
        if (ZtNameIsEmpty(name)) {
            ZtValueRelease(name);
            return Fail(kErrorFactor);
        }
        ZtFunctionCall* call = new (std::nothrow) ZtFunctionCall(name);
        if (call == nullptr)
            result = Fail(kErrorFactor);
        else
            call->Parse(m_scanner, true);
        factor = call;
    } else if (token_class != kZtTokenClassIdentifier) {
        result = Fail(kErrorFactor);
    } else if (m_scanner.LookupConstant(factor) == kZtParseStatusNormal) {
        factor->Parse(m_scanner, false);
    } else {
        // Looks one token ahead and puts the scanner back. The end of the input or a scan error
        // counts as neither bracket nor parenthesis.
        ZtTokenClass next_class = kZtTokenClassOther;
        ZtScanner after_word(m_scanner);
        bool has_next = m_scanner.Next(next_class) == kZtParseStatusNormal;
        m_scanner = after_word;
        bool before_paren = has_next && next_class == kZtTokenClassLeftParen;
        bool before_bracket = has_next && next_class == kZtTokenClassLeftBracket;
        ZtVariableRef* reference = nullptr;
        if (before_paren) {
            ZtFunctionCall* call = new (std::nothrow) ZtFunctionCall(name);
            if (call == nullptr || call->Parse(m_scanner, false) == kZtParseStatusError) {
                delete call;
                result = Fail(kErrorFactor);
            } else {
                factor = call;
            }
        } else {
            if (m_scanner.FindVariable(name, reference) != kZtParseStatusNormal) {
                reference = nullptr;
                // A word followed by "[" is created with an initial value, another unknown word
                // with a null one. With explicit variables neither is created.
                if (before_bracket && !ZtExplicitVariables) {
                    if (m_scanner.FindOrCreateVariable(name, kZtEmptyString, reference) !=
                        kZtParseStatusNormal)
                        reference = nullptr;
                } else if (ZtExplicitVariables) {
                    result = Fail(kErrorNumber);
                } else if (m_scanner.FindOrCreateVariableNoInit(name, reference) != kZtParseStatusNormal) {
                    reference = nullptr;
                }
                // Adds its error only if none is recorded yet, so an undeclared name is reported
                // once.
                if (reference == nullptr && result == kContinue) result = Fail(kErrorFactor);
            }
            if (reference != nullptr) {
                reference->Parse(m_scanner, false);
                // Set before the index path is parsed, so the reference reaches the tree even if
                // the path fails.
                factor = reference;
                if (reference->ParseIndexPath(m_scanner) != kZtParseStatusNormal) result = Fail(kErrorFactor);
            }
        }
    }
    ZtValueRelease(name);
    // Done before the error return: a factor that exists is handed to the tree in both cases, and
    // the owner of the root frees it.
    if (factor != nullptr) ZtExpressionInsertFactor(factor);
    if (result != kContinue) return result;
    m_the = false;
    m_need_operand = false;
    return kContinue;
}

} // namespace

// ---- The scanner's parser services.

uint32_t ZtScanner::ParseExpression(bool single_factor, bool allow_commas, ZtExpression*& r_root)
{
    // The parser lives for just this call, so its destructor settles the nesting and weight counts
    // on success and error alike. After an error r_root may hold a partial tree, which is the
    // caller's to free.
    ExpressionParser parser(*this, single_factor, allow_commas, r_root);
    return parser.Run();
}

// Asks the current handler's own constants first, so they hide built-in ones of the same name. On
// kZtParseStatusNotFound r_expression is null, also when the literal could not be allocated.
uint32_t ZtScanner::LookupConstant(ZtExpression*& r_expression)
{
    r_expression = nullptr;
    if (m_last_class == kZtTokenClassString || m_token_length == 0) return kZtParseStatusNotFound;
    if (m_handler != nullptr) {
        ZtNameRef name = GetTokenName();
        if (name != nullptr && m_handler->FindConstant(name, r_expression) == kZtParseStatusNormal)
            return kZtParseStatusNormal;
        // Cleared again in case the failed handler lookup wrote to it.
        r_expression = nullptr;
    }
    const ZtConstantEntry* entry;
    if (!ZtKeywordLookupConstantChars(GetTokenChars(), m_token_length, entry)) return kZtParseStatusNotFound;
    ZtStringRef text = ZtKeywordGetConstantString(*entry);
    // Entries marked this way have text but no number; the others carry both into the literal.
    if (entry->number == kZtConstantTextOnly)
        r_expression = new (std::nothrow) ZtLiteral(text);
    else
        r_expression = new (std::nothrow) ZtLiteralNumber(text, entry->number);
    return r_expression != nullptr ? kZtParseStatusNormal : kZtParseStatusNotFound;
}

// The handler list is asked only when there is no current handler. Success is reported only
// together with a reference, so callers need not test for null as well.
uint32_t ZtScanner::FindVariable(ZtNameRef name, ZtVariableRef*& r_reference)
{
    r_reference = nullptr;
    uint32_t status = kZtParseStatusNotFound;
    if (m_handler != nullptr)
        status = m_handler->FindVariable(name, r_reference);
    else if (m_handler_list != nullptr)
        status = m_handler_list->FindVariable(name, false, r_reference);
    if (status != kZtParseStatusNormal) r_reference = nullptr;
    return r_reference != nullptr ? kZtParseStatusNormal : kZtParseStatusNotFound;
}

// A variable that exists is returned as it is and the initial value is ignored. A new one becomes
// a local of the current handler or, without a handler, a script local of the list. With neither
// there is nowhere to put it, and the status stays an error.
uint32_t ZtScanner::FindOrCreateVariable(ZtNameRef name, ZtValueRef initial, ZtVariableRef*& r_reference)
{
    if (FindVariable(name, r_reference) == kZtParseStatusNormal) return kZtParseStatusNormal;
    uint32_t status = kZtParseStatusError;
    if (m_handler != nullptr)
        status = m_handler->NewLocal(name, initial, r_reference);
    else if (m_handler_list != nullptr)
        status = m_handler_list->NewScriptLocal(name, initial, r_reference, true);
    if (status != kZtParseStatusNormal || r_reference == nullptr) {
        r_reference = nullptr;
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// Passes null as the initial value, which is what tells this apart from a variable created with an
// empty string.
uint32_t ZtScanner::FindOrCreateVariableNoInit(ZtNameRef name, ZtVariableRef*& r_reference)
{
    return FindOrCreateVariable(name, nullptr, r_reference);
}
