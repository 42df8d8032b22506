// The arithmetic and array commands.

#include "engine/syntax/statements/arithmetic_statements.h"

#include <cmath>
#include <new>

#include "engine/exec/arrays.h"
#include "engine/exec/dialog_print_operations.h"
#include "engine/exec/math.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/fast_operand.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/number_form.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

namespace {

// The error codes of an arithmetic command: parsing the source, the preposition and the container;
// running the source, the target, a source array over a target that is none, and storing.
struct ArithmeticCodes
{
    // CodesOf fills these fields by position, so their order must match its brace lists: for add,
    // parse_source is 7, parse_container is 6 and store is 11. Parse adds the first three at the
    // scanner.
    uint32_t parse_source, parse_preposition, parse_container;
    // Exec throws these. The store code serves only the chunk path at its end, where making the
    // value or setting the text can fail.
    uint32_t source, target, type, store;
};

// The tables are static, so callers may keep the reference. Divide is the default case here, as it
// is in BuildNumberForm, so a new kind would get divide's codes until it has its own case.
const ArithmeticCodes& CodesOf(ZtArithmeticKind kind)
{
    static const ArithmeticCodes kAdd = {7, 8, 6, 10, 9, 12, 11};
    static const ArithmeticCodes kSubtract = {405, 406, 404, 579, 578, 581, 580};
    static const ArithmeticCodes kMultiply = {253, 254, 252, 334, 333, 336, 335};
    static const ArithmeticCodes kDivide = {81, 82, 80, 149, 148, 151, 150};
    switch (kind) {
    case kZtArithmeticAdd:
        return kAdd;
    case kZtArithmeticSubtract:
        return kSubtract;
    case kZtArithmeticMultiply:
        return kMultiply;
    default:
        return kDivide;
    }
}

// A word that names a variable the parser knows, with its index path; otherwise nothing is read.
bool ParseKnownVariable(ZtScanner& scanner, ZtVariableRef*& r_variable)
{
    r_variable = nullptr;
    // Next consumes the word, so a copy of the scanner is kept to put back. Without it, the chunk
    // that ParseContainer tries next would start after the word instead of at it.
    ZtScanner before(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) != kZtParseStatusNormal || token_class != kZtTokenClassIdentifier) {
        scanner = before;
        return false;
    }
    ZtNameRef name = scanner.GetTokenName();
    if (name == nullptr || scanner.FindVariable(name, r_variable) != kZtParseStatusNormal) {
        scanner = before;
        return false;
    }
    r_variable->Parse(scanner, false);
    // The reference belongs to the caller's statement from here on. If its index path fails, it is
    // deleted and the pointer cleared, since the statement's destructor would otherwise delete it
    // a second time.
    if (r_variable->ParseIndexPath(scanner) != kZtParseStatusNormal) {
        delete r_variable;
        r_variable = nullptr;
        return false;
    }
    return true;
}

// An optional word: a scanner error where it could be fails; anything else goes on.
bool SkipOptional(ZtScanner& scanner, uint32_t table, uint32_t type, uint16_t id)
{
    // Skip has three outcomes: matched, not found and error. The first two both answer true, so a
    // missing "to" in an add is no failure at this point.
    uint32_t status = scanner.Skip(table, type, id);
    return status != kZtParseStatusError;
}

// The value of a variable, through its container; the caller releases `r_value`.
bool EvalVariableValue(ZtExecContext& context, ZtVariableRef* variable, uint32_t code, ZtValueRef& r_value)
{
    // The container starts as null so that the delete below is harmless when EvalContainer fails
    // before making one. The value is read before the container goes, and the code is thrown only
    // after it is freed.
    ZtContainer* container = nullptr;
    bool ok = variable->EvalContainer(context, container) && container != nullptr && container->Eval(r_value);
    delete container;
    if (!ok) context.Throw(code);
    return ok;
}

// Stores a new value into the variable ("into").
void StoreVariableValue(ZtExecContext& context, ZtVariableRef* variable, ZtValueRef value, uint32_t code)
{
    // Set may already have thrown a more precise error. The general code is added only when none
    // is pending.
    if (!variable->Set(context, value, kZtVariableSetInto) && !context.HasError()) context.Throw(code);
}

} // namespace

// ---- add, subtract, multiply, divide.

ZtArithmeticStatement::~ZtArithmeticStatement()
{
    delete m_source;
    // With a chunk, the variable pointer may refer to a part inside that chunk, so deleting both
    // would free the same reference twice.
    if (m_target != nullptr)
        delete m_target;
    else
        delete m_target_variable;
}

// Leaves one of three states: a variable alone, a chunk alone, or a chunk together with its root
// variable when it turns out to be a plain one. Exec tests m_target_variable first, so the last
// state is handled like the first.
bool ZtArithmeticStatement::ParseContainer(ZtScanner& scanner)
{
    if (ParseKnownVariable(scanner, m_target_variable)) return true;
    m_target = new (std::nothrow) ZtChunk(true);
    // A chunk that fails to parse stays in m_target and is freed by the destructor.
    if (m_target == nullptr || m_target->Parse(scanner, false) != kZtParseStatusNormal) return false;
    // A bare variable is changed as a variable.
    if (m_target->IsPlainVariable()) m_target_variable = m_target->GetRootVariableRef();
    return true;
}

// Add and subtract read source, preposition, container; multiply and divide read container,
// preposition, source. Each clause that fails adds its own code and ends the parse, and whatever
// was built so far stays in the members for the destructor.
uint32_t ZtArithmeticStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    const ArithmeticCodes& codes = CodesOf(m_kind);
    bool source_first = m_kind == kZtArithmeticAdd || m_kind == kZtArithmeticSubtract;
    if (source_first) {
        if (scanner.ParseExpression(false, false, m_source) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(codes.parse_source, scanner);
            return kZtParseStatusError;
        }
        uint32_t type = m_kind == kZtArithmeticAdd ? kZtKeywordTypeTo : kZtKeywordTypeFrom;
        if (!SkipOptional(scanner, kZtKeywordTableFactors, type, 0)) {
            ZtParseErrors.AddAtScanner(codes.parse_preposition, scanner);
            return kZtParseStatusError;
        }
        if (!ParseContainer(scanner)) {
            ZtParseErrors.AddAtScanner(codes.parse_container, scanner);
            return kZtParseStatusError;
        }
        return kZtParseStatusNormal;
    }
    // The container comes first for multiply and divide, so its parse has to stop before the
    // preposition and leave that for the optional skip below.
    if (!ParseContainer(scanner)) {
        ZtParseErrors.AddAtScanner(codes.parse_container, scanner);
        return kZtParseStatusError;
    }
    if (!SkipOptional(scanner, kZtKeywordTableFactors, kZtKeywordTypePreposition, 0)) {
        ZtParseErrors.AddAtScanner(codes.parse_preposition, scanner);
        return kZtParseStatusError;
    }
    if (scanner.ParseExpression(false, false, m_source) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(codes.parse_source, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// Answers false for a container that is an element or a chunk with no plain variable, and whenever
// the builder or the source expression declines a step.
bool ZtArithmeticStatement::BuildNumberForm(ZtNumberFormBuilder& builder)
{
    ZtNumberOperation operation;
    switch (m_kind) {
    case kZtArithmeticAdd:
        operation = ZtNumberOperation::kAdd;
        break;
    case kZtArithmeticSubtract:
        operation = ZtNumberOperation::kSubtract;
        break;
    case kZtArithmeticMultiply:
        operation = ZtNumberOperation::kMultiply;
        break;
    default:
        operation = ZtNumberOperation::kDivide;
        break;
    }
    // The target is read first, as the left operand: "subtract 2 from x" is x - 2.
    ZtNumberOperand source, target, result;
    // The null test must lead the chain, because a chunk that is not a plain variable leaves
    // m_target_variable null. Each later step uses operands filled by the earlier ones, so the
    // order matters here too.
    return m_target_variable != nullptr && !m_target_variable->DesignatesElement() &&
           m_source->BuildNumberForm(builder, source) && builder.Variable(m_target_variable, target) &&
           builder.Arithmetic(operation, target, source, result) && builder.Store(m_target_variable, result);
}

namespace {

// The read of an element through its container, evaluated as an operand expression is (a failed
// gathering of its keys leaves no container: the error stands).
struct ElementRead
{
    ZtContainer* container;
    // Offers the same Eval call as an expression, so Exec can pass it to EvalExpr and have a
    // failed element read reported with the target's code.
    void Eval(ZtExecContext& context, ZtExecValue& r_value)
    {
        if (container == nullptr || !container->EvalExecValue(context, r_value))
            context.SetStatus(kZtExecStatusError);
    }
};

} // namespace

// Tries the cheapest way first and falls through to more general ones: number into number
// variable, number into an element found by a single key, number into an element on a gathered key
// path, and last a full read, operation and store. A way that does not apply must leave the source
// unreleased and no error set, since the next one goes on from there.
void ZtArithmeticStatement::Exec(ZtExecContext& context)
{
    const ArithmeticCodes& codes = CodesOf(m_kind);
    // A number into a variable that holds a number: both are read without making values (neither
    // read has side effects, so the general way below may read them again).
    double by, current;
    // Three outcomes: done, with the number in `by`; failed, which is an error; and none, meaning
    // the general evaluation is needed and `by` holds nothing usable.
    ZtFastNumber fast_source = m_source->EvalFastNumber(context, by);
    if (fast_source == kZtFastNumberFailed) {
        context.Throw(codes.source);
        return;
    }
    ZtFastNumber fast_target = kZtFastNumberNone;
    // The target is tried only once the source is known to be a number; otherwise fast_target
    // stays none and the general way takes over.
    if (fast_source == kZtFastNumberDone && m_target_variable != nullptr) {
        fast_target = m_target_variable->ReadFastNumber(context, current);
        if (fast_target == kZtFastNumberFailed) {
            context.Throw(codes.target);
            return;
        }
    }
    // Shared by the two places where the target variable is known to hold a number. The first
    // number is the target, which matters for subtract and divide.
    auto store_number = [&](double target_number, double source_number) {
        // A finite sum is all the math layer would give; it reports the overflow of one that is not.
        double number = target_number + source_number;
        // For subtract 3 from 10, the sum 13 computed above is discarded and the math layer's 7
        // takes its place. For add, 2 + 3 = 5 is finite and skips the call, while 1e308 + 1e308 is
        // infinite and goes through it to be reported.
        if (m_kind != kZtArithmeticAdd || !std::isfinite(number))
            ZtMathEvalNumberOperation(context, m_kind, target_number, source_number, number);
        // An error leaves the variable with its old number. If the fast store declines, the number
        // is wrapped as an exec value and stored in the ordinary way below.
        if (context.HasError() || m_target_variable->StoreFastNumber(context, number)) return;
        ZtExecValue result = ZtExecValueMakeNone();
        result.type = kZtExecValueTypeDouble;
        result.double_value = number;
        m_target_variable->SetFromExecValue(context, result, kZtVariableSetInto);
        if (context.GetStatus() != kZtExecStatusNormal) context.SetStatus(kZtExecStatusError);
    };
    if (fast_target == kZtFastNumberDone) {
        store_number(current, by);
        return;
    }
    // A source read fast is the number the general evaluation and conversion would give, and a text
    // that carries its number (one read from it before, or a number's text) is that number.
    ZtExecValue source = ZtExecValueMakeNone();
    // The comparison with m_source holds only when the whole source expression is itself a
    // variable reference. A larger expression, or a null root, fails it, so the peek is never
    // called on a null pointer.
    ZtVariableRef* source_variable = nullptr;
    if (fast_source == kZtFastNumberDone ||
        (fast_source == kZtFastNumberNone && (source_variable = m_source->GetRootVariableRef()) == m_source &&
         source_variable->PeekNumberOfText(context, by))) {
        source.type = kZtExecValueTypeDouble;
        source.double_value = by;
    } else {
        // This is the one general evaluation of the source. From here on `source` may own a value,
        // so the exits below release it unless it has become a plain number.
        if (!context.EvalExpr(m_source, codes.source, source)) return;
        if (source.type == kZtExecValueTypeValueRef &&
            ZtValueGetTypeCode(source.valueref_value) == kZtValueTypeCodeNumber) {
            // An element holding a number (what arrays mostly hold) is that number, as the
            // conversion below would find.
            double number = ZtNumberFetchAsReal(static_cast<ZtNumberRef>(source.valueref_value));
            // The number is copied out before this release, since the reference may be the last
            // one holding it.
            ZtValueRelease(source.valueref_value);
            source.type = kZtExecValueTypeDouble;
            source.double_value = number;
        } else if (!context.ConvertToNumberOrArray(source)) {
            ZtExecValueRelease(source);
            context.Throw(codes.source);
            return;
        }
    }
    // A source that needed the general way (it is evaluated once: it may have side effects) into a
    // variable that holds a number still takes the short way for the target.
    if (source.type == kZtExecValueTypeDouble && m_target_variable != nullptr &&
        !m_target_variable->DesignatesElement()) {
        // The target is read after the source has run, so a source whose evaluation changes this
        // variable is combined with the new number, not the old one.
        fast_target = m_target_variable->ReadFastNumber(context, current);
        if (fast_target == kZtFastNumberFailed) {
            context.Throw(codes.target);
            return;
        }
        // If the variable holds no plain number, control goes on to the general read, which
        // converts its value or fails with the target's code.
        if (fast_target == kZtFastNumberDone) {
            store_number(current, source.double_value);
            return;
        }
    }
    // A number into an element keyed by a variable's text or number, holding a number in an array
    // nothing else holds: the element is found by the key itself and its number replaced in its slot.
    ZtVariable* keyed_variable;
    // Also tells which kind of key was found: the text key is tried first, and if it is still null
    // below, the number key is the one to use.
    ZtStringRef text_key = nullptr;
    int64_t number_key = 0;
    if (source.type == kZtExecValueTypeDouble && m_target_variable != nullptr &&
        (m_target_variable->PeekTextKey(context, keyed_variable, text_key) ||
         m_target_variable->PeekNumberKey(context, keyed_variable, number_key))) {
        ZtValueRef* slot = text_key != nullptr
                               ? keyed_variable->FetchMutableSlotWithTextKey(context, text_key)
                               : keyed_variable->FetchMutableSlotWithNumberKey(number_key);
        // A null slot or a value of another type is not an error; the element is then handled by
        // the key path below.
        if (slot != nullptr && ZtValueGetTypeCode(*slot) == kZtValueTypeCodeNumber) {
            // With 4 in the slot and a multiply by 3, `number` becomes 12 and replaces the 4
            // without the array being searched again.
            double number = 0;
            ZtMathEvalNumberOperation(context, m_kind, ZtNumberFetchAsReal(static_cast<ZtNumberRef>(*slot)),
                                      source.double_value, number);
            // Returning before the slot is written keeps the element's old number after a failed
            // operation. The source is a plain number here, so nothing needs releasing.
            if (context.HasError()) return;
            // The slot has the general value type, so the replacement works on a typed local. That
            // local is written back afterwards, because the call may leave it referring to a
            // different number.
            ZtNumberRef stored = static_cast<ZtNumberRef>(*slot);
            if (!ZtNumberReplaceWithReal(stored, number)) {
                context.SetStatus(kZtExecStatusError);
                return;
            }
            *slot = stored;
            // The slot was changed directly and not through the variable's own setters, so the
            // variable has to be told of the change here.
            keyed_variable->Synchronize(context, true);
            return;
        }
    }
    // An element of an array is found by its keys once, for both the read and the store (so an
    // index expression runs once, as written once).
    ZtKeyPath path;
    ZtVariable* element_variable = nullptr;
    // Decides both how the target is read and how the result is stored, so it stays true even when
    // gathering the keys fails.
    bool element = m_target_variable != nullptr && m_target_variable->DesignatesElement();
    // A null variable marks failed keys. ElementRead then gets no container, its Eval reports an
    // error, and Exec returns before the store.
    if (element && !m_target_variable->GatherKeys(context, element_variable, path)) element_variable = nullptr;
    // A number into an element that holds a number in an array nothing else holds: the element is
    // found once and its number replaced in its slot, as the general way below would store it.
    if (element_variable != nullptr && source.type == kZtExecValueTypeDouble) {
        // Unlike the single-key search above, this follows the whole path, so nested elements are
        // reached as well.
        ZtValueRef* slot = element_variable->FetchMutableSlotOnPath(context, path.GetKeys(), path.GetCount());
        if (slot != nullptr && ZtValueGetTypeCode(*slot) == kZtValueTypeCodeNumber) {
            double number = 0;
            ZtMathEvalNumberOperation(context, m_kind, ZtNumberFetchAsReal(static_cast<ZtNumberRef>(*slot)),
                                      source.double_value, number);
            // As above, an error here leaves the slot untouched.
            if (context.HasError()) return;
            ZtNumberRef stored = static_cast<ZtNumberRef>(*slot);
            if (!ZtNumberReplaceWithReal(stored, number)) {
                context.SetStatus(kZtExecStatusError);
                return;
            }
            *slot = stored;
            element_variable->Synchronize(context, true);
            return;
        }
    }
    // The container borrows the keys, so `path` must outlive it; being declared earlier, it is
    // destroyed later. The object is built even when the variable is null, but is then neither
    // read nor stored through.
    ZtContainer element_container(ZtContainer::BorrowKeys{}, element_variable, path.GetKeys(), path.GetCount());
    ElementRead element_read{element_variable != nullptr ? &element_container : nullptr};
    ZtExecValue target;
    bool evaluated = element              ? context.EvalExpr(&element_read, codes.target, target)
                     : m_target_variable != nullptr ? context.EvalExpr(m_target_variable, codes.target, target)
                                                    : context.EvalExpr(m_target, codes.target, target);
    // Only the source is released, because a failed evaluation yields no target. The source may be
    // an array, so it must be freed on this exit.
    if (!evaluated) {
        ZtExecValueRelease(source);
        return;
    }
    if (!context.ConvertToNumberOrArray(target)) {
        ZtExecValueRelease(source);
        ZtExecValueRelease(target);
        context.Throw(codes.target);
        return;
    }
    // The result keeps the target's type.
    ZtExecValue result = ZtExecValueMakeNone();
    // After the conversions each side is a number or an array, which leaves four pairs. Adding 10
    // to an array of 1 and 2 gives 11 and 12, two arrays are combined by the math layer, and an
    // array into a number is the one pair refused.
    if (source.type == kZtExecValueTypeArrayRef) {
        if (target.type != kZtExecValueTypeArrayRef) {
            // The result stays empty here; the error check after both operands are released ends
            // the command.
            context.Throw(codes.type);
        } else {
            ZtArrayRef array = nullptr;
            ZtMathEvalArrayByArray(context, target.arrayref_value, m_kind, source.arrayref_value,
                                   ZtMathArrayByArrayErrorCode(m_kind), array);
            if (!context.HasError()) {
                result.type = kZtExecValueTypeArrayRef;
                result.arrayref_value = array;
            }
        }
    } else if (target.type == kZtExecValueTypeArrayRef) {
        ZtArrayRef array = nullptr;
        ZtMathEvalArrayByNumber(context, target.arrayref_value, m_kind, source.double_value, array);
        if (!context.HasError()) {
            result.type = kZtExecValueTypeArrayRef;
            result.arrayref_value = array;
        }
    } else {
        double number = 0;
        ZtMathEvalNumberOperation(context, m_kind, target.double_value, source.double_value, number);
        if (!context.HasError()) {
            result.type = kZtExecValueTypeDouble;
            result.double_value = number;
        }
    }
    // Both operands are released before the error check, so success and failure share one cleanup.
    ZtExecValueRelease(source);
    ZtExecValueRelease(target);
    // A failed operation leaves the container as it was.
    if (context.HasError()) return;
    if (element) {
        // Storing through the same container reuses the gathered keys, so index expressions are
        // not run a second time.
        element_container.SetExecValue(context, result, kZtVariableSetInto);
        if (context.GetStatus() == kZtExecStatusNormal) return;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (m_target_variable != nullptr) {
        m_target_variable->SetFromExecValue(context, result, kZtVariableSetInto);
        if (context.GetStatus() == kZtExecStatusNormal) return;
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Reached only for a chunk that is not a plain variable. Its setter takes a value reference,
    // so the result is converted first, and that reference is released whether or not the text
    // could be set.
    ZtValueRef value;
    if (!ZtExecValueToValueRef(context, result, value)) {
        context.Throw(codes.store);
        return;
    }
    // The chunk's prepositions: 1 into.
    if (!m_target->SetText(context, value, 1, false)) context.Throw(codes.store);
    ZtValueRelease(value);
}

// ---- split and combine.

ZtSplitStatement::~ZtSplitStatement()
{
    // Clauses that were absent or never reached are still null, which delete accepts.
    delete m_variable;
    delete m_delimiter;
    delete m_second_delimiter;
}

// Serves both split and combine, whose grammar is the same: a known variable, a linking word, then
// either column or row, or a delimiter with an optional second delimiter or a set clause.
uint32_t ZtSplitStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ParseKnownVariable(scanner, m_variable)) {
        ZtParseErrors.AddAtScanner(14, scanner);
        return kZtParseStatusError;
    }
    // A match in any one of three keyword tables is enough, and each is tried only after the one
    // before it fails to match. Unlike in intersect and union, the word is required here.
    if (scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7) != kZtParseStatusNormal &&
        scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypePreposition, 13) != kZtParseStatusNormal &&
        scanner.Skip(kZtKeywordTableStartTargets, kZtKeywordTypeOption, 8) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(15, scanner);
        return kZtParseStatusError;
    }
    // Column and row are recognised by reading the token as a plain word. Anything else may begin
    // the delimiter expression, so the scanner is put back before that is parsed.
    ZtScanner before(scanner);
    ZtTokenClass token_class;
    if (scanner.Next(token_class) == kZtParseStatusNormal && token_class == kZtTokenClassIdentifier &&
        (scanner.TokenIs("column") || scanner.TokenIs("row"))) {
        // Parsing ends here, so both delimiters stay null and the set bit cannot be combined with
        // column or row.
        m_mode = scanner.TokenIs("column") ? kZtSplitByColumn : kZtSplitByRow;
        return kZtParseStatusNormal;
    }
    scanner = before;
    // Parsed as a single factor, so that the binary operator looked for next is left to separate
    // the two delimiters instead of being taken into the expression.
    if (scanner.ParseExpression(true, false, m_delimiter) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(16, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeBinaryOperator, 25) == kZtParseStatusNormal &&
        scanner.ParseExpression(true, false, m_second_delimiter) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(16, scanner);
        return kZtParseStatusError;
    }
    if (scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypePreposition, 2) == kZtParseStatusNormal) {
        // The set form takes one delimiter only: a missing word after the preposition and a second
        // delimiter already read are both refused with the same code.
        if (scanner.Skip(kZtKeywordTableStatements, kZtKeywordTypeStatement, 109) != kZtParseStatusNormal ||
            m_second_delimiter != nullptr) {
            ZtParseErrors.AddAtScanner(523, scanner);
            return kZtParseStatusError;
        }
        // The set bit lies outside the low four bits: the mode becomes 0x10, and masking with 0x0F
        // in Exec still gives 0, so the delimiter is evaluated as usual.
        m_mode |= kZtSplitAsSet;
    }
    return kZtParseStatusNormal;
}

// Evaluates the delimiters, then reads the variable, converts it, runs one of the array operations
// and stores the result. The variable is written only at the end, so an error on the way leaves it
// unchanged.
void ZtSplitStatement::Exec(ZtExecContext& context)
{
    constexpr uint32_t kError = 23;
    uint8_t by = m_mode & 0x0F;
    ZtStringRef delimiter = nullptr, second = nullptr;
    // The column and row forms have no delimiter expression, so evaluation must be skipped for
    // them.
    if (by == kZtSplitByDelimiters) {
        if (!context.EvalExprAsString(m_delimiter, kError, delimiter)) return;
        if (!context.EvalOptionalExprAsNullableString(m_second_delimiter, kError, second)) {
            ZtValueRelease(delimiter);
            return;
        }
    }
    ZtValueRef value;
    if (!EvalVariableValue(context, m_variable, kError, value)) {
        ZtValueRelease(delimiter);
        ZtValueRelease(second);
        return;
    }
    bool as_set = (m_mode & kZtSplitAsSet) != 0;
    ZtValueRef result = nullptr;
    if (m_combine) {
        ZtArrayRef array = nullptr;
        // Combine needs an array; a value that cannot be converted throws, and the null result
        // then skips the store.
        if (!context.ConvertToArray(value, array, false)) {
            context.Throw(kError);
        } else {
            // Starts as null so that an operation producing nothing leaves the result null. The
            // set bit is tested before the other forms because its low bits equal those of the
            // plain delimiter form.
            ZtStringRef text = nullptr;
            if (as_set)
                ZtArraysExecCombineAsSet(context, array, delimiter, text);
            else if (by == kZtSplitByRow)
                ZtArraysExecCombineByRow(context, array, text);
            else if (by == kZtSplitByColumn)
                ZtArraysExecCombineByColumn(context, array, text);
            else
                ZtArraysExecCombine(context, array, delimiter, second, text);
            result = text;
            ZtValueRelease(array);
        }
    } else {
        ZtStringRef text = nullptr;
        if (!context.ConvertToString(value, text)) {
            context.Throw(kError);
        } else {
            // Splitting by row is the ordinary split with the context's row delimiter and no
            // second one, while splitting by column has its own routine.
            ZtArrayRef array = nullptr;
            if (as_set)
                ZtArraysExecSplitAsSet(context, text, delimiter, array);
            else if (by == kZtSplitByColumn)
                ZtArraysExecSplitByColumn(context, text, array);
            else if (by == kZtSplitByRow)
                ZtArraysExecSplit(context, text, context.GetRowDelimiter(), nullptr, array);
            else
                ZtArraysExecSplit(context, text, delimiter, second, array);
            // The result takes over the new array, so only the converted text is released here.
            result = array;
            ZtValueRelease(text);
        }
    }
    ZtValueRelease(value);
    ZtValueRelease(delimiter);
    ZtValueRelease(second);
    // This one store serves both commands, and the result is released afterwards whether or not it
    // was stored.
    if (!context.HasError() && result != nullptr) StoreVariableValue(context, m_variable, result, kError);
    ZtValueRelease(result);
}

// ---- intersect and union.

ZtSetOperationStatement::~ZtSetOperationStatement()
{
    delete m_variable;
    delete m_other;
}

uint32_t ZtSetOperationStatement::Parse(ZtScanner& scanner)
{
    SetPosition(scanner);
    if (!ParseKnownVariable(scanner, m_variable)) {
        ZtParseErrors.AddAtScanner(14, scanner);
        return kZtParseStatusError;
    }
    // A word found in neither table still lets the parse go on; only a scanner error fails. The
    // second table is tried only when the first reports not found, so an error from the first is
    // kept.
    uint32_t status = scanner.Skip(kZtKeywordTableRepeatForms, kZtKeywordTypeOption, 7);
    if (status == kZtParseStatusNotFound)
        status = scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypePreposition, 13);
    if (status == kZtParseStatusError) {
        ZtParseErrors.AddAtScanner(15, scanner);
        return kZtParseStatusError;
    }
    if (scanner.ParseExpression(true, false, m_other) != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(16, scanner);
        return kZtParseStatusError;
    }
    // The trailing word adds a bit to the one set by the constructor: a recursive intersect has
    // flags 1 | 4 = 5, a recursive union just 4.
    if (scanner.Skip(kZtKeywordTableOptionWords, kZtKeywordTypeOption, 24) == kZtParseStatusNormal)
        m_flags |= kZtSetOperationRecursive;
    return kZtParseStatusNormal;
}

void ZtSetOperationStatement::Exec(ZtExecContext& context)
{
    constexpr uint32_t kError = 23;
    ZtValueRef other;
    // The other operand is evaluated before the variable is read, so any change its evaluation
    // makes to the variable is seen. If that read then fails, the operand must be released.
    if (!context.EvalExprAsValueRef(m_other, kError, other)) return;
    ZtValueRef value;
    if (!EvalVariableValue(context, m_variable, kError, value)) {
        ZtValueRelease(other);
        return;
    }
    bool recursive = (m_flags & kZtSetOperationRecursive) != 0;
    ZtValueRef result = nullptr;
    // The recursive bit picks between two functions called with the same arguments, so both
    // variants must keep matching signatures. The variable's value goes first and the other
    // operand second.
    if ((m_flags & kZtSetOperationIntersect) != 0)
        (recursive ? ZtArraysExecIntersectRecursive : ZtArraysExecIntersect)(context, value, other, result);
    else
        (recursive ? ZtArraysExecUnionRecursive : ZtArraysExecUnion)(context, value, other, result);
    ZtValueRelease(value);
    ZtValueRelease(other);
    // Both inputs are already released, and the result is held on its own. After an error, or with
    // no result, the variable keeps its value.
    if (!context.HasError() && result != nullptr) StoreVariableValue(context, m_variable, result, kError);
    ZtValueRelease(result);
}
