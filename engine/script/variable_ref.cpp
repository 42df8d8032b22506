// Variable references: resolution, evaluation, changes and index paths.

#include "engine/script/variable_ref.h"

#include "engine/script/behavior.h"

#include <new>

#include "engine/core/globals.h"
#include "engine/core/legacy_array.h"
#include "engine/core/number_format.h"
#include "engine/exec/exec_failure.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/fast_operand.h"
#include "engine/script/handler.h"
#include "engine/script/handler_list.h"
#include "engine/script/number_form.h"
#include "engine/script/scanner.h"
#include "engine/script/syntax_listing.h"
#include "engine/script/variable.h"
#include "engine/syntax/functions/operators.h"

namespace {

// kErrorBadIndex is thrown through the context while a script runs. The two parse codes are
// recorded with the scanner's position instead, and 442 also covers running out of memory while
// the index array grows.
constexpr uint32_t kErrorBadIndex = 620;
constexpr uint32_t kErrorParseIndex = 442;
constexpr uint32_t kErrorParseIndexEnd = 443;

} // namespace

// Clearing m_single_index also sets the state of the union, as m_index_count starts at 0. The bits
// that describe the index are not passed in here; ParseIndexPath adds them later.
ZtVariableRef::ZtVariableRef(ZtVariable* variable, ZtHandler* handler, uint16_t index, uint8_t flags)
    : m_variable(variable), m_handler(handler), m_single_index(nullptr), m_index(index), m_flags(flags)
{}

ZtVariableRef* ZtVariableRef::CreateForVariable(ZtVariable* variable)
{
    // Either bit, special or environment, is enough to leave the reference without the plain flag.
    uint8_t flags = (variable->GetFlags() & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) == 0
                        ? kZtVariableRefPlain
                        : 0;
    // A failed allocation gives the caller null rather than an exception; the other factories do
    // the same.
    return new (std::nothrow) ZtVariableRef(variable, nullptr, 0, flags);
}

ZtVariableRef* ZtVariableRef::CreateForLocal(ZtHandler* handler, uint16_t index)
{
    return new (std::nothrow) ZtVariableRef(nullptr, handler, index, kZtVariableRefPlain);
}

ZtVariableRef* ZtVariableRef::CreateForParameter(ZtHandler* handler, uint16_t index)
{
    return new (std::nothrow)
        ZtVariableRef(nullptr, handler, index, uint8_t(kZtVariableRefPlain | kZtVariableRefParameter));
}

// Both the variable and the index are kept: the index finds an object's own copy while a behavior
// use is active, and the variable serves when there is no such copy.
ZtVariableRef* ZtVariableRef::CreateForScriptLocal(ZtVariable* variable, uint16_t index)
{
    return new (std::nothrow)
        ZtVariableRef(variable, nullptr, index, uint8_t(kZtVariableRefPlain | kZtVariableRefScriptLocal));
}

ZtVariableRef::~ZtVariableRef()
{
    // The count tells which union member is live: 0 means no index, 1 means m_single_index, and 2
    // or more means m_indexes. Reading the other member would take an array pointer for an
    // expression or the reverse.
    if (m_index_count == 1) {
        delete m_single_index;
    } else if (m_index_count > 1) {
        for (uint32_t i = 0; i < m_index_count; i++)
            delete m_indexes[i];
        delete[] m_indexes;
    }
}

ZtExpression* ZtVariableRef::GetIndexExpression(uint32_t i) const
{
    // The bound check comes first because with no indexes the second line would read the union as
    // an array.
    if (i >= m_index_count) return nullptr;
    return m_index_count == 1 ? m_single_index : m_indexes[i];
}

// ---- Resolution.

ZtVariable* ZtVariableRef::ResolveVariable(ZtExecContext& context)
{
    // While a behavior's handler runs for an object, the script locals are that object's own
    // copies, kept by its behavior use.
    if ((m_flags & kZtVariableRefScriptLocal) != 0 && context.GetBehaviorUse() != nullptr) {
        ZtVariable* copy = context.GetBehaviorUse()->GetScriptLocal(m_index);
        // Without a copy in the behavior use, the lookup falls through to the handler list's own
        // variable.
        if (copy != nullptr) return copy;
    }
    // A fixed variable wins over the handler. Locals and parameters are created with a null
    // m_variable, so they go on to the lookup by m_index.
    if (m_variable != nullptr) return m_variable;
    if (m_handler == nullptr) return nullptr;
    if (IsParameter()) return m_handler->GetParameterVariable(m_index);
    return m_handler->GetLocalVariable(m_index);
}

// The deferred reference overrides this to run its computation before the same lookup.
ZtVariable* ZtVariableRef::GetVariable(ZtExecContext& context)
{
    return GetWholeVariable(context);
}

// Indexes are not compared, so x[1] and x[2] count as the same variable. Two separate references
// to one global match by their variable pointer, while local 0 and parameter 0 of one handler
// differ by the parameter bit.
bool ZtVariableRef::IsSameVariable(const ZtVariableRef* other) const
{
    if (other == this) return true;
    if (other->m_variable != nullptr) return other->m_variable == m_variable;
    return m_variable == nullptr && other->m_handler == m_handler && other->m_index == m_index &&
           other->IsParameter() == IsParameter();
}

// Builds the full path in order: the keys a parameter is bound with, then this reference's own
// indexes. If p is bound to x["a"], then p["b"] gives the variable of x and the keys a, b.
// r_variable is set on success alone; after a failure, keys already appended stay in r_path, whose
// destructor releases them.
bool ZtVariableRef::GatherKeys(ZtExecContext& context, ZtVariable*& r_variable, ZtKeyPath& r_path)
{
    ZtVariable* variable = nullptr;
    if (IsParameter()) {
        variable = m_handler != nullptr ? m_handler->GetParameterVariable(m_index) : nullptr;
        if (variable == nullptr) {
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        // A parameter bound to an element reaches it through its container's keys.
        ZtContainer* bound = m_handler->GetParameterContainer(m_index);
        for (uint32_t i = 0; bound != nullptr && i < bound->GetKeyCount(); i++) {
            // The bound container keeps its keys, and the path releases its own on destruction, so
            // the path needs a reference of its own.
            ZtNameRef key = ZtRetain(bound->GetKeys()[i]);
            if (!r_path.Append(key)) {
                // Append leaves the key with the caller when it fails, so it must be released
                // here. The same pattern follows the other Append calls.
                ZtValueRelease(key);
                context.SetStatus(kZtExecStatusError);
                return false;
            }
        }
    } else {
        variable = ResolveVariable(context);
    }
    if (variable == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    // The error check in the condition stops later indexes from being evaluated once an earlier
    // one has failed.
    for (uint32_t i = 0; i < m_index_count && !context.HasError(); i++) {
        ZtExpression* index = GetIndexExpression(i);
        // EvalJoinedKey answers for a reference with exactly one index, so there is no use in
        // asking it again for later ones.
        if (i == 0) {
            // Joined constants and numbers become the key's name straight from their text.
            ZtNativeChar chars[kJoinedKeyChars];
            uint32_t length;
            ZtStringRef text = nullptr;
            ZtFastNumber answer = EvalJoinedKey(context, chars, length, text);
            // The error is already thrown at this point; leaving the loop leads to the check below
            // that sets the status.
            if (answer == kZtFastNumberFailed) break;
            if (answer == kZtFastNumberDone) {
                ZtNameRef key;
                // A null text means that the key is in chars with its length; otherwise the text
                // was too long or not native, and chars does not hold it.
                bool named = text != nullptr ? context.ConvertToName(text, key)
                                             : ZtNameCreateWithNativeChars(chars, length, key);
                ZtValueRelease(text);
                if (!named) {
                    context.Throw(kErrorBadIndex);
                } else if (!r_path.Append(key)) {
                    ZtValueRelease(key);
                    context.Throw(kErrorBadIndex);
                }
                continue;
            }
        }
        // An index that is a variable named alone holding one value is its key as it stands: read
        // in place, without the copy an evaluation makes (the common a[k] of counting loops).
        if (index->GetRootVariableRef() == index) {
            // An index such as b[j] passes the test above too, since a variable reference is its
            // own root. GetVariable gives null for it, and it is then evaluated the general way
            // below.
            ZtVariable* named = index->GetVariable(context);
            // A number's key is its text in the number format, made on the stack: the name of a
            // key that exists is found without a string, and the variable keeps its number.
            double number;
            ZtShortNumberText text;
            if (named != nullptr && named->PeekNumber(number) &&
                ZtUtilFormatRealShort(number, context.GetNumberFormatWidth(),
                                      context.GetNumberFormatMaximum(), context.GetNumberFormatMinimum(),
                                      text)) {
                ZtNameRef key;
                if (!ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.chars),
                                                 text.length, key)) {
                    context.Throw(kErrorBadIndex);
                } else if (!r_path.Append(key)) {
                    ZtValueRelease(key);
                    context.Throw(kErrorBadIndex);
                }
                continue;
            }
            ZtValueRef held = named != nullptr ? named->GetValueRef() : nullptr;
            // An array is left to the general way because it may stand for several keys, which
            // AppendKeysOfValue works out.
            if (held != nullptr && ZtValueGetTypeCode(held) != kZtValueTypeCodeArray) {
                ZtNameRef key;
                if (!context.ConvertToName(held, key)) {
                    context.Throw(kErrorBadIndex);
                } else if (!r_path.Append(key)) {
                    ZtValueRelease(key);
                    context.Throw(kErrorBadIndex);
                }
                continue;
            }
            if (context.HasError()) break;
        }
        ZtValueRef value;
        if (!context.EvalExprAsValueRef(index, kErrorBadIndex, value)) break;
        // The value is handed over and released there, so it must not be released again here.
        AppendKeysOfValue(context, value, r_path);
    }
    if (context.HasError()) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    r_variable = variable;
    return true;
}

// An index value holding the sequence "a", "b" appends two keys, so x[i] then names the same
// element as x["a"]["b"]. Keys appended before an error stay in the path, and the caller has to
// check HasError since nothing is returned.
void ZtVariableRef::AppendKeysOfValue(ZtExecContext& context, ZtValueRef value, ZtKeyPath& x_path)
{
    // Only an array value can stand for several keys; any other value is one key (what the
    // conversion of a non-array to an array would give, an empty array, is one key too).
    ZtArrayRef array;
    bool is_array =
        ZtValueGetTypeCode(value) == kZtValueTypeCodeArray && context.ConvertToArray(value, array, false);
    // An empty array takes the branch for single values and is converted to a name as one key.
    if (is_array && !ZtArrayIsEmpty(array)) {
        // An index holding a sequence 1 to N stands for that many indexes in order.
        uint32_t length = ZtArrayIsSequence(array) != 0 ? ZtArrayGetCount(array) : 0;
        // The length is 0 here for an array that has elements but is no sequence, such as one with
        // the keys 1 and 3. It has no order to read the keys in, so it is a bad index.
        if (length == 0) {
            context.Throw(kErrorBadIndex);
        } else {
            // Elements are numbered from 1, so the loop includes length itself.
            for (uint32_t k = 1; k <= length && !context.HasError(); k++) {
                ZtValueRef element;
                ZtNameRef key;
                if (!ZtArrayFetchValueAtIndex(array, k, element) || !context.ConvertToName(element, key)) {
                    context.Throw(kErrorBadIndex);
                } else if (!x_path.Append(key)) {
                    ZtValueRelease(key);
                    context.Throw(kErrorBadIndex);
                }
            }
        }
    } else {
        ZtNameRef key;
        if (!context.ConvertToName(value, key)) {
            context.Throw(kErrorBadIndex);
        } else if (!x_path.Append(key)) {
            ZtValueRelease(key);
            context.Throw(kErrorBadIndex);
        }
    }
    // The conversion gave a reference of its own, apart from the one on value, so both are
    // released.
    if (is_array) ZtValueRelease(array);
    ZtValueRelease(value);
}

ZtFastNumber ZtVariableRef::EvalJoinedKey(ZtExecContext& context, ZtNativeChar* chars, uint32_t& r_length,
                                          ZtStringRef& r_text)
{
    // The count must be tested besides the flag: ParseIndexPath sets the flag for the first index
    // and leaves it set when more follow, as in x[a & b][2], where m_single_index is no longer the
    // live union member.
    if ((m_flags & kZtVariableRefJoinedIndex) == 0 || m_index_count != 1) return kZtFastNumberNone;
    ZtJoinedTexts texts;
    // The cast relies on the flag, which is set after a dynamic_cast to ZtConcatOperator has
    // succeeded for this index.
    switch (static_cast<ZtConcatOperator*>(m_single_index)->EvalTexts(context, texts)) {
    case kZtFastNumberNone:
        return kZtFastNumberNone;
    case kZtFastNumberFailed:
        context.Throw(kErrorBadIndex);
        return kZtFastNumberFailed;
    case kZtFastNumberDone:
        break;
    }
    // Native text of up to kJoinedKeyChars characters stays in the caller's buffer. Anything else
    // falls through to a real string, which the caller then owns.
    if (texts.CopyNativeChars(chars, kJoinedKeyChars, r_length)) {
        r_text = nullptr;
        return kZtFastNumberDone;
    }
    // As the operator fails when its text cannot be made.
    if (!texts.Create(r_text)) {
        g_outOfMemoryAbort = true;
        ZtExecFailWithError(context, 1);
        context.Throw(kErrorBadIndex);
        return kZtFastNumberFailed;
    }
    return kZtFastNumberDone;
}

// True means that the read is dealt with, whether it gave an element or set the error status. The
// caller must then stop, since falling back to GatherKeys would evaluate the index a second time
// and repeat its side effects.
bool ZtVariableRef::ReadElementOfComputedKey(ZtExecContext& context, ZtExecValue& r_value)
{
    // The count is tested first so that m_single_index is read only when it is the live union
    // member.
    if (m_index_count != 1 || IsParameter() || context.HasError() ||
        m_single_index->GetRootVariableRef() == m_single_index)
        return false;
    ZtVariable* variable = ResolveQuickly(context);
    if (variable == nullptr || variable->IsDeferred()) return false;
    {
        // Joined constants and numbers find the element by their text, made on the stack.
        ZtNativeChar chars[kJoinedKeyChars];
        uint32_t length;
        ZtStringRef text = nullptr;
        switch (EvalJoinedKey(context, chars, length, text)) {
        case kZtFastNumberFailed:
            context.SetStatus(kZtExecStatusError);
            // A failure still answers true, as the index has been evaluated.
            return true;
        case kZtFastNumberDone: {
            bool case_sensitive = context.GetCaseSensitive();
            ZtValueRef element = text != nullptr
                                     ? variable->FetchWithTextKey(text, case_sensitive)
                                     : variable->FetchWithNativeCharsKey(chars, length, case_sensitive);
            r_value.type = kZtExecValueTypeValueRef;
            // The fetched element is borrowed from the variable, while the slot owns what it
            // holds, hence the reference taken here.
            r_value.valueref_value = ZtRetain(element);
            ZtValueRelease(text);
            return true;
        }
        case kZtFastNumberNone:
            break;
        }
    }
    ZtValueRef value;
    if (!context.EvalExprAsValueRef(m_single_index, kErrorBadIndex, value)) {
        context.SetStatus(kZtExecStatusError);
        return true;
    }
    if (ZtValueGetTypeCode(value) == kZtValueTypeCodeString) {
        r_value.type = kZtExecValueTypeValueRef;
        // The element is retained before the key's text is released, as the text must last through
        // the lookup.
        r_value.valueref_value =
            ZtRetain(variable->FetchWithTextKey(static_cast<ZtStringRef>(value), context.GetCaseSensitive()));
        ZtValueRelease(value);
        return true;
    }
    // Values other than text, such as numbers and arrays, go through the key path.
    // AppendKeysOfValue consumes the value, so this branch has no release of its own.
    ZtKeyPath path;
    AppendKeysOfValue(context, value, path);
    if (context.HasError()) {
        context.SetStatus(kZtExecStatusError);
        return true;
    }
    // The container borrows its keys from the path. The path is declared first and so is destroyed
    // last, which keeps the keys alive while the container uses them; the other stack containers
    // here depend on the same order.
    ZtContainer container(ZtContainer::BorrowKeys{}, variable, path.GetKeys(), path.GetCount());
    if (!container.EvalExecValue(context, r_value)) context.SetStatus(kZtExecStatusError);
    return true;
}

bool ZtVariableRef::BuildContainer(ZtExecContext& context, ZtContainer*& r_container)
{
    ZtKeyPath path;
    ZtVariable* variable;
    if (!GatherKeys(context, variable, path)) return false;
    ZtNameRef* keys;
    uint32_t count;
    // This container outlives the call, so it cannot borrow from the local path and takes an array
    // of its own. If Detach fails, the path still has the keys and releases them.
    if (!path.Detach(keys, count)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    r_container = new (std::nothrow) ZtContainer(variable, keys, count, false);
    if (r_container == nullptr) {
        // After Detach the path is empty, so without a container to take the keys they must be
        // released here.
        for (uint32_t i = 0; i < count; i++)
            ZtValueRelease(keys[i]);
        delete[] keys;
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    return true;
}

// ---- Evaluation.

void ZtVariableRef::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    if (IsParameter() && !HasIndexes() && m_handler != nullptr) {
        // A parameter bound to a whole variable reads it directly.
        ZtVariable* variable = m_handler->GetParameterVariable(m_index);
        ZtContainer* bound = m_handler->GetParameterContainer(m_index);
        // A bound container with keys means that the argument was an element, which needs the path
        // built further down.
        if (variable != nullptr && (bound == nullptr || bound->GetKeyCount() == 0)) {
            if (!variable->CopyWholeToExecValue(context, r_value)) context.SetStatus(kZtExecStatusError);
            return;
        }
    }
    // The ways are tried from cheapest to most general: a borrowed text key, a number key, one
    // computed index, then the full path. Each earlier way must decline before it evaluates an
    // index, so that a[f()] calls f once.
    if (HasIndexes() || IsParameter()) {
        ZtVariable* variable;
        ZtStringRef key;
        if (PeekTextKey(context, variable, key)) {
            r_value.type = kZtExecValueTypeValueRef;
            r_value.valueref_value = ZtRetain(variable->FetchWithTextKey(key, context.GetCaseSensitive()));
            return;
        }
        int64_t number;
        if (PeekNumberKey(context, variable, number)) {
            r_value.type = kZtExecValueTypeValueRef;
            r_value.valueref_value = ZtRetain(variable->FetchWithNumberKey(number));
            return;
        }
        if (ReadElementOfComputedKey(context, r_value)) return;
        ZtKeyPath path;
        if (!GatherKeys(context, variable, path)) return;
        ZtContainer container(ZtContainer::BorrowKeys{}, variable, path.GetKeys(), path.GetCount());
        if (!container.EvalExecValue(context, r_value)) context.SetStatus(kZtExecStatusError);
        return;
    }
    // A whole variable is read with no keys: the null and 0 stand for an empty path.
    ZtVariable* variable = ResolveVariable(context);
    if (variable == nullptr || !variable->CopyToExecValue(context, nullptr, 0, r_value))
        context.SetStatus(kZtExecStatusError);
}

bool ZtVariableRef::ReadsElement() const
{
    // A null m_variable means a handler's local or parameter, which needs no check for a pending
    // computation.
    return HasIndexes() && (m_variable == nullptr || !m_variable->IsDeferred());
}

bool ZtVariableRef::CopyElement(ZtExecContext& context, ZtValueRef& r_value)
{
    ZtVariable* keyed;
    ZtStringRef key;
    if (PeekTextKey(context, keyed, key)) {
        r_value = ZtRetain(keyed->FetchWithTextKey(key, context.GetCaseSensitive()));
        return true;
    }
    int64_t number;
    if (PeekNumberKey(context, keyed, number)) {
        r_value = ZtRetain(keyed->FetchWithNumberKey(number));
        return true;
    }
    ZtKeyPath path;
    ZtVariable* variable;
    if (!GatherKeys(context, variable, path)) return false;
    // Any number of keys is followed in one fetch; x[1][2] passes two.
    r_value = ZtRetain(variable->FetchOnPath(path.GetKeys(), path.GetCount(), context.GetCaseSensitive()));
    return true;
}

ZtFastNumber ZtVariableRef::EvalFastNumber(ZtExecContext& context, double& r_number)
{
    return ReadFastNumber(context, r_number);
}

bool ZtVariableRef::BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand)
{
    return builder.Variable(this, r_operand);
}

ZtStringRef ZtVariableRef::PeekText(ZtExecContext& context)
{
    if (HasIndexes() || IsParameter()) return nullptr;
    ZtVariable* variable = ResolveVariable(context);
    return variable != nullptr ? variable->PeekString() : nullptr;
}

bool ZtVariableRef::PeekNumberOfText(ZtExecContext& context, double& r_number)
{
    // While octal numbers are read, a text such as "010" may stand for another number than its
    // decimal reading, so the general conversion has to decide.
    if (context.GetConvertOctals()) return false;
    ZtStringRef text = PeekText(context);
    // Empty text is declined here, leaving the caller's general way to decide what it counts as.
    return text != nullptr && !ZtStringIsEmpty(text) && ZtStringGetNumericValue(text, r_number);
}

// On success the caller owns the container and must delete it, as Delete and the range methods do.
bool ZtVariableRef::EvalContainer(ZtExecContext& context, ZtContainer*& r_container)
{
    if (HasIndexes() || IsParameter()) return BuildContainer(context, r_container);
    ZtVariable* variable = ResolveVariable(context);
    if (variable == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    // A container without keys stands for the variable as a whole.
    r_container = new (std::nothrow) ZtContainer(variable, nullptr, 0, false);
    if (r_container == nullptr) context.SetStatus(kZtExecStatusError);
    return r_container != nullptr;
}

// ---- Changes.

bool ZtVariableRef::Set(ZtExecContext& context, ZtValueRef value, uint32_t mode)
{
    if (!HasIndexes() && !IsParameter()) {
        ZtVariable* variable = ResolveVariable(context);
        if (variable == nullptr) {
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        return variable->Set(context, value, mode);
    }
    ZtVariable* variable;
    int64_t number;
    // Only "into" can store straight at a number key. "After" and "before" join the new value to
    // the old one, so they go through the container.
    if (mode == kZtVariableSetInto && PeekNumberKey(context, variable, number))
        return variable->SetAtNumberKey(context, value, number);
    ZtKeyPath path;
    if (!GatherKeys(context, variable, path)) return false;
    ZtContainer container(ZtContainer::BorrowKeys{}, variable, path.GetKeys(), path.GetCount());
    return container.Set(context, value, mode);
}

// The slot is consumed on failure as well as on success. The early exits release it here, and the
// other paths pass it on to the variable or the container.
bool ZtVariableRef::SetFromExecValue(ZtExecContext& context, ZtExecValue& x_slot, uint32_t mode)
{
    if (!HasIndexes() && !IsParameter()) {
        ZtVariable* variable = ResolveVariable(context);
        if (variable == nullptr) {
            ZtExecValueRelease(x_slot);
            context.SetStatus(kZtExecStatusError);
            return false;
        }
        return variable->SetFromExecValue(context, x_slot, mode);
    }
    ZtVariable* variable;
    int64_t number;
    if (mode == kZtVariableSetInto && PeekNumberKey(context, variable, number))
        return variable->SetExecValueAtNumberKey(context, x_slot, number);
    ZtKeyPath path;
    if (!GatherKeys(context, variable, path)) {
        // GatherKeys has set the status already, but it knows nothing of the slot, which would
        // leak without this.
        ZtExecValueRelease(x_slot);
        return false;
    }
    ZtContainer container(ZtContainer::BorrowKeys{}, variable, path.GetKeys(), path.GetCount());
    return container.SetExecValue(context, x_slot, mode);
}

bool ZtVariableRef::Delete(ZtExecContext& context)
{
    ZtContainer* container;
    // EvalContainer is virtual, so a deferred reference runs its computation before the removal.
    // The range methods get the same through their own calls.
    if (!EvalContainer(context, container)) return false;
    bool ok = container->Remove(context);
    delete container;
    return ok;
}

bool ZtVariableRef::DeleteRange(ZtExecContext& context, uint32_t start, uint32_t finish)
{
    ZtContainer* container;
    if (!EvalContainer(context, container)) return false;
    // For an indexed reference the container carries the keys, so the range applies to the element
    // and not to the variable as a whole.
    bool ok = container->DeleteRange(context, start, finish);
    delete container;
    return ok;
}

bool ZtVariableRef::ReplaceRange(ZtExecContext& context, ZtValueRef value, uint32_t start, uint32_t finish)
{
    ZtContainer* container;
    if (!EvalContainer(context, container)) return false;
    bool ok = container->ReplaceRange(context, value, start, finish);
    delete container;
    return ok;
}

void ZtVariableRef::ClearUnsetMark(ZtExecContext& context)
{
    // Indexes play no part here: for x[1] the mark is cleared on x itself. A reference that
    // resolves to nothing is passed over without an error.
    ZtVariable* variable = ResolveVariable(context);
    if (variable != nullptr) variable->ClearUnsetMark();
}

// ---- Parsing.

uint32_t ZtVariableRef::ParseIndexPath(ZtScanner& scanner)
{
    // Each turn reads one bracketed index. For x[1][2] the first turn fills m_single_index, the
    // second moves it into an array of two, and the third meets another token and ends the path.
    for (;;) {
        ZtTokenClass token_class;
        uint32_t status = scanner.Next(token_class);
        if (status != kZtParseStatusNormal || token_class != kZtTokenClassLeftBracket) {
            // A token that was read but opens no index belongs to the caller and is put back. If
            // the scanner gave no token, there is nothing to put back, and the path still ends
            // normally.
            if (status == kZtParseStatusNormal) scanner.Backup();
            return kZtParseStatusNormal;
        }
        // The limit also protects the counter: m_index_count is a uint8_t, and one more index
        // after 255 would wrap it to 0.
        if (m_index_count >= kMaximumIndexes) {
            ZtParseErrors.AddAtScanner(kErrorParseIndex, scanner);
            return kZtParseStatusError;
        }
        ZtExpression* index = nullptr;
        if (scanner.ParseExpression(false, false, index) != kZtParseStatusNormal) {
            // The parser may have left a partial expression behind; if it left null, the delete
            // does nothing.
            delete index;
            ZtParseErrors.AddAtScanner(kErrorParseIndex, scanner);
            return kZtParseStatusError;
        }
        if (m_index_count == 0) {
            m_single_index = index;
            if (dynamic_cast<ZtConcatOperator*>(index) != nullptr) m_flags |= kZtVariableRefJoinedIndex;
            ZtVariableRef* named = index->GetRootVariableRef();
            // A parameter is kept out on both sides: as the index, since it may be bound to an
            // element, and as the variable being indexed, since its own keys would have to come
            // first.
            if (named == index && !named->DesignatesElement() && !IsParameter())
                m_flags |= kZtVariableRefNamedIndex;
        } else {
            // A second index ends the one-index shape that this flag promises. The joined flag
            // stays set, which is why EvalJoinedKey checks the count.
            m_flags &= uint8_t(~kZtVariableRefNamedIndex);
            // The new array is allocated before anything is changed, so on failure the reference
            // keeps its earlier indexes and the destructor can still free them.
            ZtExpression** indexes = new (std::nothrow) ZtExpression*[m_index_count + 1];
            if (indexes == nullptr) {
                delete index;
                ZtParseErrors.AddAtScanner(kErrorParseIndex, scanner);
                return kZtParseStatusError;
            }
            if (m_index_count == 1) {
                // The single index must be copied out before m_indexes is assigned, because the
                // two share storage.
                indexes[0] = m_single_index;
            } else {
                for (uint32_t i = 0; i < m_index_count; i++)
                    indexes[i] = m_indexes[i];
                // Just the old array goes; the expressions it pointed to now belong to the new
                // one.
                delete[] m_indexes;
            }
            indexes[m_index_count] = index;
            m_indexes = indexes;
        }
        // Counting the index before its closing bracket is checked makes the reference its owner,
        // so the destructor frees it even when 443 is reported.
        m_index_count++;
        if (scanner.Next(token_class) != kZtParseStatusNormal || token_class != kZtTokenClassRightBracket) {
            ZtParseErrors.AddAtScanner(kErrorParseIndexEnd, scanner);
            return kZtParseStatusError;
        }
    }
}

// ---- Listing.

void ZtVariableRef::Compile(ZtCompileContext* context)
{
    ZtCompileBeginExpression(context, m_line, m_column);
    // The indexes are listed before the fetch, in the order written; CompileOut does the same
    // before its store.
    for (uint32_t i = 0; i < m_index_count; i++)
        GetIndexExpression(i)->Compile(context);
    ZtCompileEvalMethod(context, IsParameter() ? "Engine.FetchParameter" : "Engine.FetchVariable");
    ZtCompileEndExpression(context);
}

void ZtVariableRef::CompileOut(ZtCompileContext* context)
{
    ZtCompileBeginExpression(context, m_line, m_column);
    for (uint32_t i = 0; i < m_index_count; i++)
        GetIndexExpression(i)->Compile(context);
    ZtCompileEvalMethod(context, "Engine.StoreVariable");
    ZtCompileEndExpression(context);
}

// ---- Deferred references.

ZtDeferredVariableRef::ZtDeferredVariableRef(ZtVariable* variable)
    : ZtVariableRef(variable, nullptr, 0, kZtVariableRefPlain)
{}

ZtDeferredVariableRef* ZtDeferredVariableRef::Create(ZtVariable* variable)
{
    return new (std::nothrow) ZtDeferredVariableRef(variable);
}

// With no variable, or one that is not deferred, there is nothing to compute, and that counts as
// success. The cast below relies on IsDeferred having just answered true.
bool ZtDeferredVariableRef::Compute()
{
    if (m_variable == nullptr || !m_variable->IsDeferred()) return true;
    return static_cast<ZtDeferredVariable*>(m_variable)->Compute();
}

void ZtDeferredVariableRef::Eval(ZtExecContext& context, ZtExecValue& r_value)
{
    // The computation has to come before the base Eval, which reads what the variable holds
    // without running it.
    if (!Compute()) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtVariableRef::Eval(context, r_value);
}

bool ZtDeferredVariableRef::EvalContainer(ZtExecContext& context, ZtContainer*& r_container)
{
    if (!Compute()) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    return ZtVariableRef::EvalContainer(context, r_container);
}

ZtVariable* ZtDeferredVariableRef::GetVariable(ZtExecContext& context)
{
    // Failure shows here as null alone; unlike Eval and EvalContainer, this method does not set
    // the status itself.
    if (!Compute()) return nullptr;
    return ZtVariableRef::GetVariable(context);
}

ZtVariableRef* ZtVariable::CreateReference()
{
    // The choice is made once, when the reference is created, from the variable's state at that
    // moment.
    if (IsDeferred()) return ZtDeferredVariableRef::Create(this);
    return ZtVariableRef::CreateForVariable(this);
}

// ---- The context's "it" and variable lookup.

ZtVariableRef* ZtExecContext::GetIt() const
{
    return m_handler != nullptr ? m_handler->GetIt() : nullptr;
}

void ZtExecContext::SetItToValue(ZtValueRef value)
{
    // Without a handler, or when the handler has no "it", the value is dropped without an error.
    if (ZtVariableRef* it = GetIt()) it->Set(*this, value, kZtVariableSetInto);
}

void ZtExecContext::SetItToExecValue(ZtExecValue& x_slot)
{
    ZtVariableRef* it = GetIt();
    if (it == nullptr) {
        // The slot counts as consumed even when there is nowhere to store it, so the caller must
        // not release it afterwards.
        ZtExecValueRelease(x_slot);
        return;
    }
    it->SetFromExecValue(*this, x_slot, kZtVariableSetInto);
}

void ZtExecContext::SetItToConstant(ZtStringRef constant)
{
    ZtVariableRef* it = GetIt();
    if (it == nullptr) return;
    // "It" holding the very text already keeps it, without a reference taken and let go.
    if (!it->HasIndexes() && !it->IsParameter()) {
        // The shortcut works on a variable as a whole, so an "it" with indexes or bound as a
        // parameter skips it and takes the general store.
        ZtVariable* variable = it->ResolveVariable(*this);
        if (variable != nullptr && variable->PutSameText(*this, constant)) return;
    }
    ZtExecValue slot = ZtExecValueMakeNone();
    slot.type = kZtExecValueTypeStringRef;
    // The constant is borrowed and SetFromExecValue consumes the slot, so the slot needs a
    // reference of its own.
    slot.stringref_value = ZtRetain(constant);
    it->SetFromExecValue(*this, slot, kZtVariableSetInto);
}

void ZtExecContext::SetItToEmpty()
{
    SetItToValue(kZtEmptyString);
}

ZtVariableRef* ZtExecContext::FindVariable(ZtNameRef name)
{
    ZtVariableRef* reference = nullptr;
    uint32_t status = kZtParseStatusNotFound;
    // The handler list is asked only when there is no handler. With neither, the status stays at
    // not found and the result is null.
    if (m_handler != nullptr)
        status = m_handler->FindVariable(name, reference);
    else if (m_handler_list != nullptr)
        status = m_handler_list->FindVariable(name, false, reference);
    if (status == kZtParseStatusNormal) return reference;
    // A lookup may fail after it has filled in a reference, which is freed here so that the caller
    // receives either a usable reference or null.
    delete reference;
    return nullptr;
}
