// Parameter chains and the values of call arguments.

#include "engine/script/parameter.h"

#include <new>

#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/expression.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/scanner.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

namespace {

// Builds linked chains of call arguments, from script text or from ready values, and answers the
// value of each. Parsing gives a node its expression; a value slot, a variable or a container can
// be attached later. EvalAsValueRef and EvalExecValue use the slot before the expression, while
// CopyValueRef looks at the variable, the container and then the slot. A node owns its slot, its
// container and any expression that is not borrowed, and deleting the head frees the whole chain.
constexpr uint32_t kErrorParseParameter = 265;
constexpr uint32_t kErrorListComma = 394;
constexpr uint32_t kErrorListSeparator = 396;
constexpr uint32_t kErrorListScanner = 399;
constexpr uint32_t kErrorEvalParameter = 380;

// The token before or after a parameter of a list: kZtParseStatusEndOfLine where the list ends (the
// end of the line or script, or "else", left for the caller), kZtParseStatusNormal with the token's
// class, or kZtParseStatusError after reporting a scanner failure.
uint32_t NextInList(ZtScanner& scanner, ZtTokenClass& r_class)
{
    uint32_t status = scanner.Next(r_class);
    if (status == kZtParseStatusEndOfLine || status == kZtParseStatusEndOfScript)
        return kZtParseStatusEndOfLine;
    if (status != kZtParseStatusNormal) {
        ZtParseErrors.AddAtScanner(kErrorListScanner, scanner);
        return kZtParseStatusError;
    }
    const ZtKeywordEntry* entry;
    if (scanner.Lookup(kZtKeywordTableStatements, entry) == kZtParseStatusNormal &&
        entry->type == kZtKeywordTypeElse) {
        // The "else" goes back so that the caller reads it again. Any other token stays consumed,
        // and ParseList has to back up itself when it begins a parameter.
        scanner.Backup();
        return kZtParseStatusEndOfLine;
    }
    return kZtParseStatusNormal;
}

} // namespace

ZtParameter::~ZtParameter()
{
    // Iterative, so that a long chain does not recurse once per parameter.
    ZtParameter* next = m_next;
    // Each node is cut from its successor before it is deleted, so its own destructor finds no
    // chain. For A, B, C, deleting A frees B and then C from this one loop.
    m_next = nullptr;
    while (next != nullptr) {
        ZtParameter* after = next->m_next;
        next->m_next = nullptr;
        delete next;
        next = after;
    }
    ReleaseContents();
}

uint32_t ZtParameter::Parse(ZtScanner& scanner)
{
    ZtExpression* argument = nullptr;
    if (scanner.ParseExpression(false, false, argument) != kZtParseStatusNormal) {
        delete argument;
        ZtParseErrors.AddAtPosition(kErrorParseParameter, m_line, m_column);
        return kZtParseStatusError;
    }
    SetArgument(argument);
    return kZtParseStatusNormal;
}

// Appends a node and parses into it. The node is linked before parsing, so one that fails is still
// reachable from x_head and is freed with the list. A null x_last means an empty list, and x_head
// is then overwritten. A failed parse reports twice: at the parameter's start by Parse, then here
// with the caller's error at the scanner.
uint32_t ZtParameter::ParseNextInto(ZtScanner& scanner, ZtParameter*& x_head, ZtParameter*& x_last,
                                    uint32_t error)
{
    ZtParameter* parameter = new (std::nothrow) ZtParameter(scanner.GetLine(), scanner.GetRecordColumn());
    if (parameter == nullptr) return kZtParseStatusError;
    if (x_last == nullptr)
        x_head = parameter;
    else
        x_last->SetNext(parameter);
    x_last = parameter;
    if (parameter->Parse(scanner) == kZtParseStatusNormal) return kZtParseStatusNormal;
    ZtParseErrors.AddAtScanner(error, scanner);
    return kZtParseStatusError;
}

// An empty list succeeds and leaves x_list as it was. On an error the parameters made so far stay
// in x_list for the caller to free.
uint32_t ZtParameter::ParseList(ZtScanner& scanner, ZtParameter*& x_list)
{
    ZtTokenClass token_class;
    uint32_t status = NextInList(scanner, token_class);
    if (status != kZtParseStatusNormal)
        return status == kZtParseStatusEndOfLine ? kZtParseStatusNormal : status;
    // The token was read only to see whether a list begins; it is the first token of the first
    // parameter.
    scanner.Backup();
    ZtParameter* last = nullptr;
    for (;;) {
        if (ParseNextInto(scanner, x_list, last, kErrorListComma) != kZtParseStatusNormal)
            return kZtParseStatusError;
        status = NextInList(scanner, token_class);
        if (status != kZtParseStatusNormal)
            return status == kZtParseStatusEndOfLine ? kZtParseStatusNormal : status;
        // In "1, 2" the comma passes and the loop goes on to 2; in "1 2" the second number ends up
        // here as an error.
        if (token_class != kZtTokenClassComma) {
            ZtParseErrors.AddAtScanner(kErrorListSeparator, scanner);
            return kZtParseStatusError;
        }
        // A comma must be followed by another parameter on the same line.
        if (scanner.Next(token_class) != kZtParseStatusNormal) {
            ZtParseErrors.AddAtScanner(kErrorListComma, scanner);
            return kZtParseStatusError;
        }
        // The token after the comma was read without NextInList, so an "else" there does not end
        // the list but goes to the expression parser.
        scanner.Backup();
    }
}

// Takes ownership of the expression, which must not be the one already owned here, as that is
// deleted first.
void ZtParameter::SetArgument(ZtExpression* argument)
{
    if (!m_borrowed) delete m_argument;
    m_borrowed = false;
    m_argument = argument;
    m_argument_kind = kArgumentValue;
    // An expression that is its own root variable reference is a bare variable. This is tested
    // first, so only the others are asked whether they give a number.
    if (argument != nullptr && argument->GetRootVariableRef() == argument)
        m_argument_kind = dynamic_cast<ZtDeferredVariableRef*>(argument) != nullptr ? kArgumentDeferredVariable
                                                                                  : kArgumentPlainVariable;
    else if (argument != nullptr && argument->EvaluatesToNumber())
        m_argument_kind = kArgumentNumber;
}

// The result still belongs to the slot, so a caller that keeps it must retain it. A slot of
// another type, such as a number, is converted in place, and later calls return the stored value
// directly. Null means an empty slot or a failed conversion.
ZtValueRef ZtParameter::GetValue()
{
    if (m_value.type == kZtExecValueTypeNone) return nullptr;
    if (ZtExecValueTypeIsValueRef(m_value.type)) return m_value.valueref_value;
    ZtExecContext context;
    ZtValueRef value;
    if (!ZtExecValueToValueRef(context, m_value, value)) return nullptr;
    ZtExecValueSetValueRef(m_value, value);
    return m_value.type == kZtExecValueTypeNone ? nullptr : m_value.valueref_value;
}

// The old content is released before the copy, so the value passed in must be kept alive by
// something other than this slot.
void ZtParameter::SetValue(ZtValueRef value)
{
    ZtExecValueRelease(m_value);
    if (value == nullptr) return;
    ZtValueRef copy;
    if (ZtValueCopy(value, copy)) ZtExecValueSetValueRef(m_value, copy);
}

void ZtParameter::SetExecValue(ZtExecValue& x_slot)
{
    ZtExecValueRelease(m_value);
    m_value = x_slot;
    // The content has moved; emptying the source keeps two slots from releasing the same value.
    x_slot = ZtExecValueMakeNone();
}

void ZtParameter::SetValueRefUnbound(ZtValueRef value)
{
    SetValue(value);
    // CopyValueRef reads a bound variable before the slot, so the binding has to go for the new
    // value to be seen.
    m_variable = nullptr;
}

void ZtParameter::SetExecValueUnbound(ZtExecValue& x_slot)
{
    SetExecValue(x_slot);
    m_variable = nullptr;
}

void ZtParameter::DeleteContainer()
{
    delete m_container;
    m_container = nullptr;
}

void ZtParameter::ReleaseContents()
{
    if (!m_borrowed) delete m_argument;
    m_argument = nullptr;
    m_borrowed = false;
    m_argument_kind = kArgumentValue;
    DeleteContainer();
    ZtExecValueRelease(m_value);
}

bool ZtParameter::EvalAsValueRef(ZtExecContext& context, ZtValueRef& r_value)
{
    if (m_value.type != kZtExecValueTypeNone) {
        ZtValueRef value = GetValue();
        if (value == nullptr) return false;
        // GetValue lends the slot's reference; the retain gives the caller one to release.
        r_value = ZtRetain(value);
        return true;
    }
    return context.EvalOptionalExprAsValueRef(m_argument, static_cast<ZtValueRef>(kZtEmptyString),
                                              kErrorEvalParameter, r_value);
}

bool ZtParameter::EvalExecValue(ZtExecContext& context, ZtExecValue& r_slot)
{
    // Copies the slot as it stands, without the conversion that GetValue would make in it.
    if (m_value.type != kZtExecValueTypeNone) return ZtExecValueCopy(m_value, r_slot);
    if (m_argument != nullptr) return context.EvalExpr(m_argument, kErrorEvalParameter, r_slot);
    r_slot.type = kZtExecValueTypeStringRef;
    r_slot.stringref_value = ZtRetain(kZtEmptyString);
    return true;
}

// Never evaluates the expression: a parameter that has only an expression gives the empty string
// here. The copy belongs to the caller.
bool ZtParameter::CopyValueRef(ZtExecContext&, ZtValueRef& r_value)
{
    ZtValueRef value;
    if (m_variable != nullptr)
        value = m_variable->GetValueRef();
    else if (m_container != nullptr)
        value = m_container->GetValueRef();
    else if (m_value.type != kZtExecValueTypeNone)
        value = GetValue();
    else
        value = kZtEmptyString;
    if (value == nullptr) return false;
    return ZtValueCopy(value, r_value);
}

bool ZtParameter::EvalContainer(ZtExecContext& context, ZtContainer*& r_container)
{
    if (m_argument == nullptr) return false;
    return m_argument->EvalContainer(context, r_container);
}

ZtVariable* ZtParameter::GetArgumentVariable(ZtExecContext& context)
{
    return m_argument != nullptr ? m_argument->GetVariable(context) : nullptr;
}

void ZtParameter::SetContainer(ZtContainer* container)
{
    // Setting the container already held must not delete it. The variable is dropped below because
    // CopyValueRef would prefer it.
    if (container != m_container) DeleteContainer();
    m_container = container;
    m_variable = nullptr;
}

// Ownership passes to the caller; with the pointer cleared, the destructor no longer deletes the
// container.
ZtContainer* ZtParameter::TakeContainer()
{
    ZtContainer* container = m_container;
    m_container = nullptr;
    return container;
}

// A count of 0 gives null with r_ok true, so callers must test r_ok, not the pointer, to detect a
// failure.
ZtParameter* ZtParameter::CreateChain(const ZtValueRef* values, uint32_t count, bool& r_ok)
{
    r_ok = true;
    ZtParameter* first = nullptr;
    ZtParameter* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ZtParameter* parameter = new (std::nothrow) ZtParameter;
        if (parameter == nullptr) {
            // Frees all nodes linked so far through the destructor; first is still null when the
            // very first allocation fails.
            delete first;
            r_ok = false;
            return nullptr;
        }
        parameter->SetValue(values[i]);
        if (last != nullptr)
            last->m_next = parameter;
        else
            first = parameter;
        last = parameter;
    }
    return first;
}
