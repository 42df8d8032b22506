// The expression base, literals, the comma operator, script function calls and the parsers of
// parenthesised parameter lists.

#include "engine/script/expression.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <typeinfo>

#include "engine/core/engine_open.h"
#include "engine/core/globals.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/fast_operand.h"
#include "engine/script/handler.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/number_form.h"
#include "engine/script/parameter.h"
#include "engine/script/scanner.h"
#include "engine/script/syntax_listing.h"
#include "engine/script/variable.h"

namespace {

// The numbers 122 to 126 and 143 go to ZtParseErrors while a script is parsed. The numbers 118,
// 119 and 219 belong to evaluation and go through the context.
constexpr uint32_t kErrorBadParameter = 122;
constexpr uint32_t kErrorNoOf = 123;
constexpr uint32_t kErrorNoLeftParen = 124;
constexpr uint32_t kErrorNoRightParen = 125;
constexpr uint32_t kErrorBadSeparator = 126;
constexpr uint32_t kErrorFunctionCall = 143;
constexpr uint32_t kErrorEvalLeft = 118;
constexpr uint32_t kErrorEvalRight = 119;
constexpr uint32_t kErrorFunctionResult = 219;

// The "of" form of functions written after "the": "of" and one operand.
uint32_t ParseOfForm(ZtScanner& scanner, bool single_factor, bool of_required, ZtExpression*& r_first)
{
    // Cleared first so that the path without "of" and both failure paths leave the caller with
    // null. The caller therefore owns an expression only when the status is normal and the pointer
    // is set.
    r_first = nullptr;
    uint32_t status = scanner.Skip(kZtKeywordTableFactors, kZtKeywordTypeOf, 0);
    if (status != kZtParseStatusNormal) {
        if (of_required) {
            ZtParseErrors.AddAtScanner(kErrorNoOf, scanner);
            return kZtParseStatusError;
        }
        // Without "of" the function stands alone.
        return kZtParseStatusNormal;
    }
    // A failed parse may still have handed back part of a tree, so it is deleted and the slot set
    // to null before the error is added. Without the reset, the owner of the slot would delete the
    // same node again in its destructor.
    if (scanner.ParseExpression(single_factor, false, r_first) != kZtParseStatusNormal) {
        delete r_first;
        r_first = nullptr;
        ZtParseErrors.AddAtScanner(kErrorBadParameter, scanner);
        return kZtParseStatusError;
    }
    return kZtParseStatusNormal;
}

// The parenthesised list with between `minimum` and `maximum` arguments into the slots.
uint32_t ParseCounted(ZtScanner& scanner, uint32_t minimum, uint32_t maximum, ZtExpression** r_slots,
                      uint32_t capacity)
{
    // Every slot is cleared, up to the capacity and not just the maximum, so each early return
    // below leaves nulls and unused optional arguments read as null after success.
    for (uint32_t i = 0; i < capacity; i++)
        r_slots[i] = nullptr;
    // The list is parsed into a local array of the full list size, since the caller's slots may be
    // fewer than the arguments the script wrote. Only the first `count` entries are ever set, so
    // nothing past them may be read.
    ZtExpression* arguments[ZtExpression::kMaximumListArguments];
    uint32_t count = 0;
    if (ZtExpression::ParseParameterList(scanner, arguments, count) != kZtParseStatusNormal)
        return kZtParseStatusError;
    // The count is judged only after the whole list was read, so surplus arguments exist as trees
    // and must be deleted here. With minimum 1 and maximum 1, "(4,5)" gives count 2, both trees
    // are deleted and the result is 0 with the slot still null. The capacity test also guards the
    // copy below when the maximum is larger than the array, as ParseParameters allows.
    if (count < minimum || count > maximum || count > capacity) {
        ZtExpression::DeleteParameters(arguments, count);
        return kZtParseStatusError;
    }
    // Ownership moves to the slots here; the local array is simply abandoned.
    for (uint32_t i = 0; i < count; i++)
        r_slots[i] = arguments[i];
    return kZtParseStatusNormal;
}

} // namespace

// ---- The base.

ZtExpression::~ZtExpression()
{
    // Deletion runs down the whole operand tree, while m_parent is only a back link and is left
    // alone. As SetLeft and SetRight do not delete or detach anything, code that moves an operand
    // to another node must replace the old pointer first, or both nodes delete it.
    delete m_left;
    delete m_right;
}

uint32_t ZtExpression::Parse(ZtScanner& scanner, bool)
{
    SetPosition(scanner);
    return kZtParseStatusNormal;
}

void ZtExpression::Eval(ZtExecContext&, ZtExecValue&)
{
    std::fputs("ERROR: eval method for expression not implemented properly\n", stderr);
    std::exit(-1);
}

void ZtExpression::Compile(ZtCompileContext* context)
{
    ZtCompileBeginExpression(context, m_line, m_column);
    ZtCompileUnimplemented(context);
    ZtCompileEndExpression(context);
}

void ZtExpression::CompileOut(ZtCompileContext* context)
{
    // The call is virtual, so a class that overrides only Compile gets its own listing here too.
    Compile(context);
}

bool ZtExpression::EvalContainer(ZtExecContext&, ZtContainer*& r_container)
{
    // Set to null even though the answer is false, so a caller that deletes the container
    // unconditionally does no harm.
    r_container = nullptr;
    return false;
}

ZtVariable* ZtExpression::GetVariable(ZtExecContext&)
{
    return nullptr;
}

ZtVariableRef* ZtExpression::GetRootVariableRef()
{
    return nullptr;
}

ZtFastNumber ZtExpression::EvalFastNumber(ZtExecContext&, double&)
{
    // The number is left unset with this answer, so a caller may read it only after
    // kZtFastNumberDone and must otherwise fall back to Eval.
    return kZtFastNumberNone;
}

ZtFastNumber ZtExpression::EvalFastFlag(ZtExecContext&, bool&)
{
    return kZtFastNumberNone;
}

bool ZtExpression::BuildNumberForm(ZtNumberFormBuilder&, ZtNumberOperand&)
{
    // The operand is not filled in; false tells the builder's user that this expression has no
    // number form.
    return false;
}

bool ZtExpression::BuildNumberBranch(ZtNumberFormBuilder&, uint32_t&)
{
    return false;
}

void ZtExpression::EvalAsType(ZtExecContext& context, uint32_t type, ZtExecValue& r_value)
{
    // Eval expects an empty slot, so the untyped value is collected in a local one and `r_value`
    // receives only the converted result.
    ZtExecValue value = ZtExecValueMakeNone();
    Eval(context, value);
    uint32_t status = context.GetStatus();
    if (status == kZtExecStatusError || status == kZtExecStatusNotHandled ||
        status == kZtExecStatusHandlerNotFound) {
        // A failing Eval may already have stored a reference, so the slot is released rather than
        // dropped. `r_value` is emptied as well, which lets callers release it whatever the status
        // is.
        ZtExecValueRelease(value);
        r_value = ZtExecValueMakeNone();
        return;
    }
    // The conversion consumes `value`, so no release follows. If it fails, it sets the status to 0
    // and leaves `r_value` empty, which is why its result needs no test here.
    ZtExecValueConvert(context, value, type, r_value);
}

void ZtExpression::SetPosition(ZtScanner& scanner)
{
    // Must run before further tokens are read, because the scanner reports where it stands now and
    // not where the expression began.
    m_line = scanner.GetLine();
    m_column = scanner.GetRecordColumn();
}

// ---- Parameter lists.

uint32_t ZtExpression::ParseParameterList(ZtScanner& scanner, ZtExpression** r_arguments, uint32_t& r_count)
{
    // Counts the arguments stored so far. After a failure further down the entries are deleted and
    // set to null but the count keeps its value, so callers should go by the status and not by the
    // count.
    r_count = 0;
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status != kZtParseStatusNormal || token_class != kZtTokenClassLeftParen) {
        ZtParseErrors.AddAtScanner(kErrorNoLeftParen, scanner);
        // The token is left for the caller, which may go on without a list.
        if (status == kZtParseStatusNormal) scanner.Backup();
        return kZtParseStatusError;
    }
    // One token of lookahead tells "()" from a list with arguments. Any other token is put back,
    // as it is the first token of the first argument.
    if (scanner.Next(token_class) == kZtParseStatusNormal) {
        if (token_class == kZtTokenClassRightParen) return kZtParseStatusNormal;
        scanner.Backup();
    }
    for (;;) {
        // Tested before parsing, so the array is never written past its end. Six arguments
        // followed by ")" return further down; six followed by a comma come back here with the
        // count at 6 and fail.
        if (r_count == kMaximumListArguments) {
            ZtParseErrors.AddAtScanner(kErrorNoRightParen, scanner);
            DeleteParameters(r_arguments, r_count);
            return kZtParseStatusError;
        }
        ZtExpression* argument = nullptr;
        // A comma leads straight back to this call, so an expression is required after it; the
        // list of ZtFunctionCall is the one that treats ", )" specially.
        if (scanner.ParseExpression(false, false, argument) != kZtParseStatusNormal) {
            delete argument;
            ZtParseErrors.AddAtScanner(kErrorBadParameter, scanner);
            DeleteParameters(r_arguments, r_count);
            return kZtParseStatusError;
        }
        // From here on the array owns the argument, and each later error path frees it through
        // DeleteParameters.
        r_arguments[r_count++] = argument;
        if (scanner.Next(token_class) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(kErrorNoRightParen, scanner);
            DeleteParameters(r_arguments, r_count);
            return kZtParseStatusError;
        }
        if (token_class == kZtTokenClassRightParen) return kZtParseStatusNormal;
        if (token_class != kZtTokenClassComma) {
            ZtParseErrors.AddAtScanner(kErrorBadSeparator, scanner);
            DeleteParameters(r_arguments, r_count);
            return kZtParseStatusError;
        }
    }
}

void ZtExpression::DeleteParameters(ZtExpression** x_arguments, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++) {
        delete x_arguments[i];
        // Set to null so that a second call over the same array is harmless.
        x_arguments[i] = nullptr;
    }
}

uint32_t ZtExpression::ParseOptionalParameter(ZtScanner& scanner, bool the, ZtExpression*& r_first)
{
    // Here "of" may be missing, and when present it takes a full expression. ParseOneParameter
    // demands "of" and takes a single factor, so that in "the f of a + b" the operand is `a` and
    // the addition stays outside.
    if (the) return ParseOfForm(scanner, false, false, r_first);
    return ParseCounted(scanner, 0, 1, &r_first, 1);
}

uint32_t ZtExpression::ParseOneParameter(ZtScanner& scanner, bool the, ZtExpression*& r_first)
{
    if (the) return ParseOfForm(scanner, true, true, r_first);
    return ParseCounted(scanner, 1, 1, &r_first, 1);
}

uint32_t ZtExpression::ParseOneOrTwoParameters(ZtScanner& scanner, bool the, ZtExpression*& r_first,
                                               ZtExpression*& r_second)
{
    // The "of" form has a single operand and never touches the second slot, so it is cleared
    // before the branch.
    r_second = nullptr;
    if (the) return ParseOfForm(scanner, true, true, r_first);
    ZtExpression* slots[2];
    uint32_t status = ParseCounted(scanner, 1, 2, slots, 2);
    // Copied without looking at the status: ParseCounted leaves both slots null on failure, and
    // "(7)" gives a first argument and a null second one.
    r_first = slots[0];
    r_second = slots[1];
    return status;
}

uint32_t ZtExpression::ParseTwoParameters(ZtScanner& scanner, bool, ZtExpression*& r_first,
                                          ZtExpression*& r_second)
{
    // There is no "of" form for two arguments, so the flag is ignored and parentheses are required
    // after "the" as well.
    ZtExpression* slots[2];
    uint32_t status = ParseCounted(scanner, 2, 2, slots, 2);
    r_first = slots[0];
    r_second = slots[1];
    return status;
}

uint32_t ZtExpression::ParseNoParameters(ZtScanner& scanner, bool)
{
    // The slot exists only because an array needs at least one element. With a maximum of 0, any
    // argument that was parsed is deleted again and the call fails.
    ZtExpression* slots[1];
    return ParseCounted(scanner, 0, 0, slots, 1);
}

uint32_t ZtExpression::ParseTwoOrThreeParameters(ZtScanner& scanner, bool, ZtExpression*& r_first,
                                                 ZtExpression*& r_second, ZtExpression*& r_third)
{
    ZtExpression* slots[3];
    uint32_t status = ParseCounted(scanner, 2, 3, slots, 3);
    r_first = slots[0];
    r_second = slots[1];
    r_third = slots[2];
    return status;
}

uint32_t ZtExpression::ParseThreeParameters(ZtScanner& scanner, bool, ZtExpression*& r_first,
                                            ZtExpression*& r_second, ZtExpression*& r_third)
{
    ZtExpression* slots[3];
    uint32_t status = ParseCounted(scanner, 3, 3, slots, 3);
    r_first = slots[0];
    r_second = slots[1];
    r_third = slots[2];
    return status;
}

uint32_t ZtExpression::ParseFourOrFiveParameters(ZtScanner& scanner, bool, ZtExpression** r_slots)
{
    return ParseCounted(scanner, 4, 5, r_slots, 5);
}

uint32_t ZtExpression::ParseSixParameters(ZtScanner& scanner, bool, ZtExpression** r_slots)
{
    return ParseCounted(scanner, 6, 6, r_slots, 6);
}

uint32_t ZtExpression::ParseParameters(ZtScanner& scanner, bool, uint32_t minimum, ZtExpression** r_slots,
                                       uint32_t capacity)
{
    // The upper limit is the smaller of the list maximum and `capacity`, since ParseCounted tests
    // both. With capacity 3, a list of four arguments is refused and not cut short.
    return ParseCounted(scanner, minimum, kMaximumListArguments, r_slots, capacity);
}

// ---- Literals.

ZtLiteral::ZtLiteral(ZtValueRef value) : m_value(ZtRetain(value)) {}

ZtLiteral::~ZtLiteral()
{
    ZtValueRelease(m_value);
}

void ZtLiteral::Eval(ZtExecContext&, ZtExecValue& r_value)
{
    r_value.type = kZtExecValueTypeValueRef;
    // The slot owns what it holds and will release it, so it needs a reference of its own; the
    // literal keeps the other one for the next evaluation.
    r_value.valueref_value = ZtRetain(m_value);
}

ZtFastNumber ZtLiteral::EvalFastNumber(ZtExecContext& context, double& r_number)
{
    // A number token's text carries the number it was read as; octal reading changes that.
    if (context.GetConvertOctals()) return kZtFastNumberNone;
    if (!m_number_read) {
        ZtStringRef text = static_cast<ZtStringRef>(m_value);
        // The order of the tests matters: the string functions may run only once the type code has
        // shown that the value is a string. Only success is remembered, so a text that is no
        // number is examined again on each call.
        m_number_read = ZtValueGetTypeCode(m_value) == kZtValueTypeCodeString && !ZtStringIsEmpty(text) &&
                        ZtStringGetNumericValue(text, m_number);
        if (!m_number_read) return kZtFastNumberNone;
    }
    r_number = m_number;
    return kZtFastNumberDone;
}

void ZtLiteral::Compile(ZtCompileContext* context)
{
    ZtCompilePushValue(context, m_value);
}

bool ZtLiteral::BuildNumberForm(ZtNumberFormBuilder&, ZtNumberOperand& r_operand)
{
    // What EvalFastNumber reads; a handler's own context never reads octals.
    double number;
    if (ZtValueGetTypeCode(m_value) != kZtValueTypeCodeString || ZtStringIsEmpty(static_cast<ZtStringRef>(m_value)) ||
        !ZtStringGetNumericValue(static_cast<ZtStringRef>(m_value), number))
        return false;
    // Marked kText because Eval gives the text itself and not this number, in contrast to the
    // kNumber operand of ZtLiteralNumber.
    r_operand = ZtNumberOperand{ZtNumberOperand::kText, 0, number};
    return true;
}

ZtLiteralNumber::ZtLiteralNumber(ZtValueRef value, double number) : m_value(ZtRetain(value)), m_number(number)
{}

ZtLiteralNumber::~ZtLiteralNumber()
{
    ZtValueRelease(m_value);
}

void ZtLiteralNumber::Eval(ZtExecContext&, ZtExecValue& r_value)
{
    // The largest finite double marks a constant that is text only.
    if (m_number == kZtConstantTextOnly) {
        r_value.type = kZtExecValueTypeValueRef;
        r_value.valueref_value = ZtRetain(m_value);
        return;
    }
    // The number goes out as a plain scalar, so no reference is taken and the text form in m_value
    // is left out of arithmetic.
    r_value.type = kZtExecValueTypeDouble;
    r_value.double_value = m_number;
}

ZtFastNumber ZtLiteralNumber::EvalFastNumber(ZtExecContext&, double& r_number)
{
    // A text-only constant has to go through Eval; otherwise the marker itself would enter the
    // calculation as a huge number.
    if (m_number == kZtConstantTextOnly) return kZtFastNumberNone;
    r_number = m_number;
    return kZtFastNumberDone;
}

bool ZtLiteralNumber::BuildNumberForm(ZtNumberFormBuilder&, ZtNumberOperand& r_operand)
{
    if (m_number == kZtConstantTextOnly) return false;
    r_operand = ZtNumberOperand{ZtNumberOperand::kNumber, 0, m_number};
    return true;
}

void ZtLiteralNumber::Compile(ZtCompileContext* context)
{
    ZtCompilePushDouble(context, m_number);
}

// ---- The comma operator.

void ZtCommaOperator::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    ZtStringRef left, right;
    // The left operand is evaluated completely before the right one, so its side effects come
    // first and its failure keeps the right one from running.
    if (!context.EvalExprAsString(m_left, kErrorEvalLeft, left)) return;
    if (!context.EvalExprAsString(m_right, kErrorEvalRight, right)) {
        ZtValueRelease(left);
        return;
    }
    ZtStringRef joined;
    bool ok = ZtStringFormat(joined, "%@,%@", left, right);
    // The format call makes a new string, so both operands are released whether it worked or not.
    // For 10,20 the operands "10" and "20" give "10,20".
    ZtValueRelease(left);
    ZtValueRelease(right);
    if (!ok) {
        context.Throw(kErrorEvalLeft);
        return;
    }
    r_value.type = kZtExecValueTypeStringRef;
    r_value.stringref_value = joined;
}

void ZtCommaOperator::Compile(ZtCompileContext* context)
{
    // The operands are listed before the method that joins them, left first, and all of it sits in
    // one frame at this operator's position.
    ZtCompileBeginExpression(context, m_line, m_column);
    if (m_left != nullptr) m_left->Compile(context);
    if (m_right != nullptr) m_right->Compile(context);
    ZtCompileEvalMethod(context, "Strings.ConcatenateWithComma");
    ZtCompileEndExpression(context);
}

// ---- Script function calls.

ZtFastOperandKind ZtFastOperandKindOf(const ZtExpression* operand)
{
    // Must come first: typeid of a dereferenced null pointer throws std::bad_typeid.
    if (operand == nullptr) return kZtFastOperandOther;
    // The comparison is with the exact dynamic type, so a class derived from one of these counts
    // as other and keeps its own evaluation. ZtLiteralNumber derives from ZtExpression and is
    // therefore not a constant here.
    const std::type_info& type = typeid(*operand);
    if (type == typeid(ZtLiteral)) return kZtFastOperandConstant;
    if (type == typeid(ZtVariableRef))
        return static_cast<const ZtVariableRef*>(operand)->HasIndexes() ? kZtFastOperandOther
                                                                          : kZtFastOperandVariable;
    if (type == typeid(ZtFunctionCall)) return kZtFastOperandCall;
    return kZtFastOperandOther;
}

ZtFunctionCall::ZtFunctionCall(ZtNameRef name) : m_name(ZtRetain(name)) {}

ZtFunctionCall::~ZtFunctionCall()
{
    // Also frees the partial list left by a failed ParseArguments, which does not clean up after
    // itself.
    delete m_parameters;
    ZtValueRelease(m_name);
}

uint32_t ZtFunctionCall::Parse(ZtScanner& scanner, bool)
{
    // Taken before the arguments are read, so that the call is reported at its own position and
    // not at the end of its list.
    SetPosition(scanner);
    m_object = scanner.GetObject();
    if (ParseArguments(scanner) != kZtParseStatusNormal) {
        // Added on top of the entry that describes the cause: a missing ")" gives 125 first and
        // then 143.
        ZtParseErrors.AddAtScanner(kErrorFunctionCall, scanner);
        return kZtParseStatusError;
    }
    // Answered once at parse time. Both flags are set together, and Eval passes them on with every
    // call.
    if (ZtEngineHookHasHandler(m_name)) m_resolved = m_engine_hook = true;
    return kZtParseStatusNormal;
}

uint32_t ZtFunctionCall::ParseArguments(ZtScanner& scanner)
{
    return ParseArguments(scanner, m_parameters);
}

uint32_t ZtFunctionCall::ParseArguments(ZtScanner& scanner, ZtParameter*& x_parameters)
{
    ZtTokenClass token_class;
    uint32_t status = scanner.Next(token_class);
    if (status != kZtParseStatusNormal || token_class != kZtTokenClassLeftParen) {
        ZtParseErrors.AddAtScanner(kErrorNoLeftParen, scanner);
        // The token is left for the caller, which may go on without a list.
        if (status == kZtParseStatusNormal) scanner.Backup();
        return kZtParseStatusError;
    }
    if (scanner.Next(token_class) == kZtParseStatusNormal) {
        if (token_class == kZtTokenClassRightParen) return kZtParseStatusNormal;
        scanner.Backup();
    }
    // Tracks the tail of the chain so that each parameter is appended without walking the list.
    // The chain has no upper limit, unlike the six arguments of ParseParameterList.
    ZtParameter* last = nullptr;
    for (;;) {
        if (ZtParameter::ParseNextInto(scanner, x_parameters, last, kErrorBadParameter) !=
            kZtParseStatusNormal)
            return kZtParseStatusError;
        if (scanner.Next(token_class) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(kErrorNoRightParen, scanner);
            return kZtParseStatusError;
        }
        if (token_class == kZtTokenClassRightParen) return kZtParseStatusNormal;
        if (token_class != kZtTokenClassComma) {
            ZtParseErrors.AddAtScanner(kErrorBadSeparator, scanner);
            return kZtParseStatusError;
        }
        // ", )" ends the list with one more parameter that has no expression.
        if (scanner.Next(token_class) == kZtParseStatusNormal) {
            if (token_class == kZtTokenClassRightParen) {
                ZtParameter* empty =
                    new (std::nothrow) ZtParameter(scanner.GetLine(), scanner.GetRecordColumn());
                if (empty == nullptr) return kZtParseStatusError;
                // A parameter has been parsed before any comma is reached, so `last` is set here.
                // For "(1,)" the chain has two parameters, the second without an expression.
                last->SetNext(empty);
                return kZtParseStatusNormal;
            }
            scanner.Backup();
        }
    }
}

bool ZtFunctionCall::BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand)
{
    // A private handler or an engine hook answers the call some other way.
    if (m_resolved || m_handler != nullptr || m_engine_hook) return false;
    ZtNumberOperand arguments[ZtHandler::kPlainParameterCount];
    uint32_t count = 0;
    for (ZtParameter* p = m_parameters; p != nullptr; p = p->GetNext(), count++) {
        // The count is tested first, as the last test writes to arguments[count]. A parameter
        // without an expression has no number to pass, so the call then stays with the general
        // way.
        if (count == ZtHandler::kPlainParameterCount || p->GetArgument() == nullptr ||
            !p->GetArgument()->BuildNumberForm(builder, arguments[count]))
            return false;
    }
    return builder.Call(m_name, arguments, count, r_operand);
}

void ZtFunctionCall::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The outcome comes back through the context's status, and the answer through
    // g_resultVariable. The cache belongs to this node, so each place in a script that makes a
    // call keeps its own.
    ZtExecHandlerCall(context, m_resolved, m_handler, m_parameters, m_name, m_line, m_column, m_engine_hook,
                      true, &m_cache);
    uint32_t status = context.GetStatus();
    if (status == kZtExecStatusNormal || status == kZtExecStatusExitHandler ||
        status == kZtExecStatusPassed) {
        // A number answer goes on as the number: no value is made for it.
        double number;
        if (g_resultVariable != nullptr && g_resultVariable->PeekNumber(number)) {
            r_value.type = kZtExecValueTypeDouble;
            r_value.double_value = number;
            return;
        }
        ZtValueRef result;
        // CopyValue hands over a reference, which ZtExecValueSetValueRef then gives to the slot,
        // so nothing is released here. The result must be read now, since it lives in a shared
        // variable and not in this node.
        if (g_resultVariable == nullptr || !g_resultVariable->CopyValue(result)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        ZtExecValueSetValueRef(r_value, result);
        return;
    }
    context.Throw(kErrorFunctionResult, m_name);
}
