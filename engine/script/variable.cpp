// Script variables, array paths, containers and the message box output.

#include "engine/script/variable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/script/debugger_hooks.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/system/system.h"
#include "engine/text/field.h"

namespace {

// Head of a singly linked list threaded through m_next. EnsureGlobal puts new variables in front
// and FreeGlobals deletes them, so the list owns what it holds.
ZtVariable* s_globals = nullptr;

// The string as UTF-8 text.
std::string ToUtf8(ZtStringRef string)
{
    uint32_t length = ZtStringGetLength(string);
    std::u16string units(length, u'\0');
    ZtStringGetChars(string, ZtRangeMake(0, length), units.data());
    // One UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair needs four for its
    // two units, so the conversion cannot run out of room. Five units get 16 bytes, and the resize
    // then cuts the string to the bytes written.
    std::string bytes(size_t(length) * 3 + 1, '\0');
    uint32_t count = ZtUnicodeCharsMapToUTF8(units.data(), length, bytes.data(), uint32_t(bytes.size()));
    bytes.resize(count);
    return bytes;
}

// The name without its leading "$": the environment variable it stands for. The caller releases
// `r_key`; false when memory runs out (nothing pending then) or nothing follows the "$".
bool EnvironmentName(ZtNameRef name, ZtStringRef& r_key)
{
    ZtStringRef text = ZtNameGetString(name);
    uint32_t length = ZtStringGetLength(text);
    // Turns away a bare "$" as well as an empty name; the callers then leave the environment
    // alone.
    if (length < 2) return false;
    if (ZtStringCopySubstring(text, ZtRangeMake(1, length - 1), r_key)) return true;
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    return false;
}

// "$" variables whose second character is a digit or "#" are the command-line arguments: they
// mirror nothing in the environment.
bool MirrorsEnvironment(ZtNameRef name)
{
    ZtStringRef text = ZtNameGetString(name);
    // A bare "$" passes here, but EnvironmentName then finds no key in it. "$1" and "$#" answer
    // false, "$PATH" answers true.
    if (ZtStringGetLength(text) < 2) return ZtStringGetLength(text) == 1;
    ZtChar second = ZtStringGetCharAtIndex(text, 1);
    return !(second >= u'0' && second <= u'9') && second != u'#';
}

bool StartsWithDollar(ZtNameRef name)
{
    ZtStringRef text = ZtNameGetString(name);
    return ZtStringGetLength(text) > 0 && ZtStringGetCharAtIndex(text, 0) == u'$';
}

bool IsNativeValue(ZtValueRef value)
{
    // Only strings and names carry characters that may lie outside the native set; every other
    // kind counts as native. AppendOrPrepend and ReplaceRange ask this through IsNativeAt before
    // they work on bytes.
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeString:
        return ZtStringIsNative(static_cast<ZtStringRef>(value));
    case kZtValueTypeCodeName:
        return ZtStringIsNative(ZtNameGetString(static_cast<ZtNameRef>(value)));
    default:
        return true;
    }
}

// Combines `current` (borrowed) with `value` by mode 1 (after) or 2 (before), as data when both
// allow it, else as text. The caller releases `r_result`.
bool Combine(ZtExecContext& context, ZtValueRef current, ZtValueRef value, bool as_data, uint32_t mode,
             ZtValueRef& r_result)
{
    if (as_data) {
        ZtDataRef old_data, new_data, mutable_data;
        // An old value that cannot be read as data counts as empty, so the result is the new value
        // alone. A new value that cannot be read makes the call fail.
        if (!context.ConvertToData(current, old_data)) old_data = ZtRetain(kZtEmptyData);
        if (!context.ConvertToData(value, new_data)) {
            ZtValueRelease(old_data);
            return false;
        }
        // The work is done on a separate mutable copy, so other holders of the old value see no
        // change. That copy itself becomes the result, which gives CombineInPlace something to
        // grow on the next append.
        bool ok = ZtDataMutableCopy(old_data, mutable_data);
        ZtValueRelease(old_data);
        if (ok) {
            ok = mode == kZtVariableSetAfter ? ZtDataAppend(mutable_data, new_data)
                                             : ZtDataPrepend(mutable_data, new_data);
            if (!ok) ZtValueRelease(mutable_data);
        }
        ZtValueRelease(new_data);
        if (ok) r_result = mutable_data;
        return ok;
    }
    ZtStringRef old_text, new_text, mutable_text;
    // The text branch follows the same rules as the data branch: an unreadable old value counts as
    // empty, and an unreadable new one fails.
    if (!context.ConvertToString(current, old_text)) old_text = ZtRetain(kZtEmptyString);
    if (!context.ConvertToString(value, new_text)) {
        ZtValueRelease(old_text);
        return false;
    }
    bool ok = ZtStringMutableCopy(old_text, mutable_text);
    ZtValueRelease(old_text);
    if (ok) {
        ok = mode == kZtVariableSetAfter ? ZtStringAppend(mutable_text, new_text)
                                         : ZtStringPrepend(mutable_text, new_text);
        if (!ok) ZtValueRelease(mutable_text);
    }
    ZtValueRelease(new_text);
    if (ok) r_result = mutable_text;
    return ok;
}

// Adds `value` to `current` in place by mode 1 (after) or 2 (before) when `current` is a mutable
// string (or, as data, mutable data) that nothing else holds, so that a run of appends to one
// variable or element costs time in proportion to what is added. False with `r_done` clear when the value
// must be combined into a new one instead; false with `r_done` set when adding failed.
bool CombineInPlace(ZtExecContext& context, ZtValueRef current, ZtValueRef value, bool as_data, uint32_t mode,
                    bool& r_done)
{
    r_done = false;
    // A change in place would show through every other reference, so the count must be exactly
    // one. A value added to itself is turned away too, as it would be source and target at once.
    if (current == value || ZtValueGetRetainCount(current) != 1) return false;
    if (as_data) {
        if (ZtValueGetTypeCode(current) != kZtValueTypeCodeData) return false;
        ZtDataRef data = static_cast<ZtDataRef>(current);
        if (!ZtDataIsMutable(data)) return false;
        // From here on the attempt is final. If the conversion or the append fails, the caller
        // must report the failure and not go on to Combine.
        r_done = true;
        ZtDataRef new_data;
        if (!context.ConvertToData(value, new_data)) return false;
        bool ok = mode == kZtVariableSetAfter ? ZtDataAppend(data, new_data) : ZtDataPrepend(data, new_data);
        ZtValueRelease(new_data);
        return ok;
    }
    if (ZtValueGetTypeCode(current) != kZtValueTypeCodeString) return false;
    ZtStringRef text = static_cast<ZtStringRef>(current);
    if (!ZtStringIsMutable(text)) return false;
    r_done = true;
    ZtStringRef new_text;
    if (!context.ConvertToString(value, new_text)) return false;
    bool ok = mode == kZtVariableSetAfter ? ZtStringAppend(text, new_text) : ZtStringPrepend(text, new_text);
    ZtValueRelease(new_text);
    return ok;
}

} // namespace

// ---- Creation and lookup.

ZtVariable::ZtVariable(ZtNameRef name) : m_name(ZtRetain(name)) {}

// Null when memory runs out. The caller owns the variable, unless it is linked into the list of
// globals as EnsureGlobal does.
ZtVariable* ZtVariable::Create(ZtNameRef name)
{
    return new (std::nothrow) ZtVariable(name);
}

bool ZtVariable::CreateWithName(ZtNameRef name, ZtVariable*& r_variable)
{
    r_variable = Create(name);
    return r_variable != nullptr;
}

bool ZtVariable::EnsureGlobal(ZtNameRef name, ZtVariable*& r_variable)
{
    // Names compare without regard to case, so "Total" finds a global made as "total" and no
    // second one is created.
    ZtVariable* variable = FindGlobal(name);
    if (variable == nullptr) {
        variable = Create(name);
        if (variable == nullptr) return false;
        // The first value is read from the environment and stored with SetValue, which does not
        // synchronise, so reading a variable in does not write it straight back. A name the
        // environment lacks leaves the variable as it was created.
        if (StartsWithDollar(name)) {
            ZtStringRef key;
            if (EnvironmentName(name, key)) {
                ZtStringRef value;
                if (ZtSystemGetEnv(key, value)) {
                    variable->SetValue(value);
                    ZtValueRelease(value);
                }
                ZtValueRelease(key);
            }
            // Set even when the environment has no such entry, so that a later write creates it.
            // Argument names such as "$1" get the flag too; SynchronizeStorage and Remove sort
            // them out with MirrorsEnvironment.
            variable->m_flags |= kZtVariableFlagEnvironment;
        }
        variable->m_flags |= kZtVariableFlagGlobal;
        variable->m_next = s_globals;
        s_globals = variable;
    }
    r_variable = variable;
    return true;
}

ZtVariable* ZtVariable::EnsureGlobal(ZtNameRef name)
{
    ZtVariable* variable;
    return EnsureGlobal(name, variable) ? variable : nullptr;
}

ZtVariable* ZtVariable::FindGlobal(ZtNameRef name)
{
    for (ZtVariable* variable = s_globals; variable != nullptr; variable = variable->m_next)
        if (ZtNameIsEqualToCaseless(variable->m_name, name)) return variable;
    return nullptr;
}

ZtVariable* ZtVariable::FindGlobalByCString(const char* name)
{
    ZtStringRef string;
    if (!ZtStringCreateWithCString(name, string)) return nullptr;
    // Only names that exist can match, so a lookup that makes no new name is enough.
    ZtNameRef key = ZtNameLookup(string);
    ZtValueRelease(string);
    return key != nullptr ? FindGlobal(key) : nullptr;
}

ZtVariable* ZtVariable::GetFirstGlobal()
{
    return s_globals;
}

void ZtVariable::FreeGlobals()
{
    while (ZtVariable* variable = s_globals) {
        // The head moves on before the delete, because m_next goes away with the variable.
        s_globals = variable->m_next;
        delete variable;
    }
}

// ---- Reading.

bool ZtVariable::IsEmptyValue() const
{
    // Only the none, name and string forms can count as empty; a number, an array or data answers
    // false whatever it holds.
    switch (m_value.type) {
    case kZtExecValueTypeNone:
        return true;
    case kZtExecValueTypeNameRef:
        return ZtNameIsEmpty(m_value.nameref_value);
    case kZtExecValueTypeStringRef:
        return ZtStringGetLength(m_value.stringref_value) == 0;
    default:
        return false;
    }
}

// Answers a borrowed reference that lasts until the variable is next written. A number held in the
// slot is turned into a value object on the first read and kept that way, so later reads answer
// the same object. This is why the method is not const.
ZtValueRef ZtVariable::GetValueRef()
{
    if (IsUnset()) return m_name;
    if (m_value.type == kZtExecValueTypeNone) return kZtEmptyString;
    if (ZtExecValueTypeIsValueRef(m_value.type)) return m_value.valueref_value;
    ZtExecContext context;
    ZtValueRef value;
    // The slot is moved out before the conversion, so the variable and the conversion never both
    // own it. If the conversion fails, the variable is left holding none and reads as empty.
    ZtExecValue slot = m_value;
    m_value = ZtExecValueMakeNone();
    if (!ZtExecValueToValueRef(context, slot, value)) return kZtEmptyString;
    ZtExecValueSetValueRef(m_value, value);
    return m_value.type == kZtExecValueTypeNone ? kZtEmptyString : m_value.valueref_value;
}

bool ZtVariable::CopyValue(ZtValueRef& r_value)
{
    return ZtValueCopy(GetValueRef(), r_value);
}

// A missing key, or a path into something that is not an array, reads as the empty string and not
// as an error. The answer is borrowed, so a caller that keeps it must retain or copy it, as
// CopyToExecValue does.
ZtValueRef ZtVariable::FetchOnPath(ZtNameRef* keys, uint32_t count, bool case_sensitive)
{
    if (count == 0) return GetValueRef();
    if (!IsArray()) return kZtEmptyString;
    ZtValueRef element;
    if (!ZtArrayFetchValueOnPath(m_value.arrayref_value, case_sensitive, keys, count, element))
        return kZtEmptyString;
    return element;
}

ZtValueRef ZtVariable::FetchWithTextKey(ZtStringRef key, bool case_sensitive)
{
    ZtValueRef element;
    if (!IsArray() || !ZtArrayFetchValueWithText(m_value.arrayref_value, case_sensitive, key, element))
        return kZtEmptyString;
    return element;
}

ZtValueRef ZtVariable::FetchWithNativeCharsKey(const ZtNativeChar* chars, uint32_t length,
                                               bool case_sensitive)
{
    ZtValueRef element;
    if (!IsArray() ||
        !ZtArrayFetchValueWithNativeChars(m_value.arrayref_value, case_sensitive, chars, length, element))
        return kZtEmptyString;
    return element;
}

ZtValueRef ZtVariable::FetchWithNumberKey(int64_t key)
{
    ZtValueRef element;
    if (!IsArray() || !ZtArrayFetchValueWithNumber(m_value.arrayref_value, key, element))
        return kZtEmptyString;
    return element;
}

bool ZtVariable::KeysCaseSensitive(ZtExecContext& context) const
{
    return context.GetCaseSensitive();
}

// Without keys the value is copied in the form it is held in, so a double stays a double and no
// value object is made, unlike GetValueRef. r_slot is overwritten without a release, so it must
// not own anything on entry.
bool ZtVariable::CopyToExecValue(ZtExecContext& context, ZtNameRef* keys, uint32_t count, ZtExecValue& r_slot)
{
    if (count == 0) {
        if (IsUnset()) {
            r_slot.type = kZtExecValueTypeNameRef;
            r_slot.nameref_value = ZtRetain(m_name);
            return true;
        }
        if (m_value.type == kZtExecValueTypeNone) {
            r_slot.type = kZtExecValueTypeStringRef;
            r_slot.stringref_value = ZtRetain(kZtEmptyString);
            return true;
        }
        return ZtExecValueCopy(m_value, r_slot);
    }
    // FetchOnPath only lends the element; the slot owns what it holds, so the element is retained
    // for it.
    ZtValueRef element = ZtRetain(FetchOnPath(keys, count, KeysCaseSensitive(context)));
    r_slot.type = kZtExecValueTypeValueRef;
    r_slot.valueref_value = element;
    return true;
}

// Hands out the address of an element so that the caller can change it directly. Such a change
// does not pass through Synchronize, so variables whose writes must reach the environment or the
// message box answer null, and the caller has to store through the ordinary methods. The two
// variants below keep the same rule.
ZtValueRef* ZtVariable::FetchMutableSlotOnPath(ZtExecContext& context, ZtNameRef* keys, uint32_t count)
{
    if (count == 0 || !IsArray() || (m_flags & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) != 0)
        return nullptr;
    ZtValueRef* slot;
    if (!ZtArrayFetchMutableSlotOnPath(m_value.arrayref_value, KeysCaseSensitive(context), keys, count, slot))
        return nullptr;
    return slot;
}

ZtValueRef* ZtVariable::FetchMutableSlotWithTextKey(ZtExecContext& context, ZtStringRef key)
{
    if (!IsArray() || (m_flags & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) != 0) return nullptr;
    ZtValueRef* slot;
    if (!ZtArrayFetchMutableSlotWithText(m_value.arrayref_value, KeysCaseSensitive(context), key, slot))
        return nullptr;
    return slot;
}

ZtValueRef* ZtVariable::FetchMutableSlotWithNumberKey(int64_t key)
{
    if (!IsArray() || (m_flags & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) != 0) return nullptr;
    ZtValueRef* slot;
    if (!ZtArrayFetchMutableSlotWithNumber(m_value.arrayref_value, key, slot)) return nullptr;
    return slot;
}

bool ZtVariable::IsNativeAt(ZtExecContext& context, ZtNameRef* keys, uint32_t count)
{
    // Answered early because FetchOnPath would go through GetValueRef and turn a held number into
    // a value object just to look at it. An unset variable goes on, since its name is text that
    // may not be native.
    if (count == 0 && !ZtExecValueTypeIsValueRef(m_value.type) && !IsUnset()) return true;
    return IsNativeValue(FetchOnPath(keys, count, KeysCaseSensitive(context)));
}

bool ZtVariable::StoreSubstringInPlace(ZtExecContext& context, ZtStringRef source, ZtRange range)
{
    // Environment and special variables keep to the ordinary route. For the others the string
    // already held is reused, which saves making a new one on each store; false leaves the store
    // to the caller.
    if ((m_flags & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) != 0) return false;
    ZtStringRef held = PeekString();
    if (held == nullptr || !ZtStringReuseForSubstring(held, source, range)) return false;
    Synchronize(context, true);
    return true;
}

bool ZtVariable::StoreNativeCharInPlace(ZtExecContext& context, ZtNativeChar unit)
{
    if ((m_flags & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) != 0) return false;
    ZtStringRef held = PeekString();
    if (held == nullptr || !ZtStringReuseForNativeChar(held, unit)) return false;
    // The change was made inside the held string, so the watches would not learn of it without
    // this call.
    Synchronize(context, true);
    return true;
}

// ---- Writing without synchronisation.

void ZtVariable::SetValue(ZtValueRef value)
{
    if (value == nullptr) value = kZtEmptyString;
    // The copy comes before the release because `value` may be the very object this variable
    // holds. If copying fails, the old value is still in place.
    ZtValueRef copy;
    if (!ZtValueCopy(value, copy)) return;
    ZtExecValueRelease(m_value);
    ZtExecValueSetValueRef(m_value, copy);
    m_flags &= ~kZtVariableFlagUnset;
}

void ZtVariable::SetNumber(double number)
{
    // The number is kept as a plain double in the slot; a value object is made only when
    // GetValueRef needs one.
    ZtExecValueRelease(m_value);
    m_value.type = kZtExecValueTypeDouble;
    m_value.double_value = number;
    m_flags &= ~kZtVariableFlagUnset;
}

bool ZtVariable::TrySetOldString(const ZtNativeChar* chars, uint32_t length)
{
    ZtStringRef string;
    // The new string is made first, so a failure here leaves the old value untouched.
    if (!ZtStringCreateWithNativeChars(chars, length, string)) return false;
    ZtExecValueRelease(m_value);
    ZtExecValueSetValueRef(m_value, string);
    m_flags &= ~kZtVariableFlagUnset;
    return true;
}

void ZtVariable::SetOldString(const ZtNativeChar* chars, uint32_t length)
{
    TrySetOldString(chars, length);
}

// Moves the slot without copying. The variable becomes the owner and the slot is emptied, so a
// caller that releases it afterwards does not release the value twice. x_slot must not be this
// variable's own m_value, which is released first.
void ZtVariable::TakeExecValue(ZtExecValue& x_slot)
{
    ZtExecValueRelease(m_value);
    m_value = x_slot;
    x_slot = ZtExecValueMakeNone();
    m_flags &= ~kZtVariableFlagUnset;
}

void ZtVariable::MarkUnset()
{
    // The name is also stored as the value, so code that reads m_value directly sees the same as a
    // reader of GetValueRef.
    ZtExecValueRelease(m_value);
    m_value.type = kZtExecValueTypeNameRef;
    m_value.nameref_value = ZtRetain(m_name);
    m_flags |= kZtVariableFlagUnset;
}

void ZtVariable::ClearUnsetMark()
{
    if (!IsUnset()) return;
    // Drops only the name that MarkUnset put there; any other value stays and just loses the mark.
    if (m_value.type == kZtExecValueTypeNameRef && m_value.nameref_value == m_name)
        ZtExecValueRelease(m_value);
    m_flags &= ~kZtVariableFlagUnset;
}

// ---- Writing with synchronisation.

bool ZtVariable::AppendOrPrepend(ZtExecContext& context, ZtValueRef value, ZtNameRef* keys, uint32_t count,
                                 uint32_t mode)
{
    // A variable never written holds its own name only for reading: appending starts from empty.
    if (count == 0) ClearUnsetMark();
    // Bytes are joined only when the new value is data and the old one is native; in all other
    // cases both are joined as text. This must follow the clearing of the unset mark, or the
    // variable's own name would be tested in place of its value.
    bool as_data = ZtValueGetTypeCode(value) == kZtValueTypeCodeData && IsNativeAt(context, keys, count);
    bool case_sensitive = KeysCaseSensitive(context);
    ZtValueRef current = count == 0 ? (IsUndefined() ? kZtEmptyString : GetValueRef())
                                    : FetchOnPath(keys, count, case_sensitive);
    // Repeated appends are served here: the first one leaves a mutable result that the variable
    // alone holds, and the next ones add to it without copying what is there.
    if (count == 0 && !IsUnset() && ZtExecValueTypeIsValueRef(m_value.type)) {
        bool done;
        bool combined = CombineInPlace(context, current, value, as_data, mode, done);
        // When `done` is clear nothing has been touched yet, so the general way below is still
        // open.
        if (done) return combined;
    }
    // An element that this variable's arrays alone hold grows in place, as the whole value does.
    ZtValueRef element;
    if (count != 0 && IsArray() &&
        ZtArrayFetchMutableValueOnPath(m_value.arrayref_value, case_sensitive, keys, count, element)) {
        bool done;
        bool combined = CombineInPlace(context, element, value, as_data, mode, done);
        if (done) return combined;
    }
    ZtValueRef result;
    if (!Combine(context, current, value, as_data, mode, result)) {
        if (count != 0) return false;
        // The whole variable could not be read as text or data: it starts again from empty.
        ZtValueRef empty = as_data ? static_cast<ZtValueRef>(kZtEmptyData) : kZtEmptyString;
        if (!Combine(context, empty, value, as_data, mode, result)) return false;
        context.SetStatus(kZtExecStatusNormal);
    }
    bool ok;
    if (count == 0) {
        // `current` may be the value released here, so it must not be used after this line. The
        // mutable result moves into the slot without a copy, which keeps it fit for growing in
        // place.
        ZtExecValueRelease(m_value);
        ZtExecValueSetValueRef(m_value, result);
        m_flags &= ~kZtVariableFlagUnset;
        ok = true;
    } else {
        ok = StoreOnPath(keys, count, case_sensitive, result);
        // StoreOnPath stores a copy of its own, so the reference from Combine is released whether
        // or not the store worked.
        ZtValueRelease(result);
    }
    return ok;
}

bool ZtVariable::Set(ZtExecContext& context, ZtValueRef value, uint32_t mode)
{
    return SetOnPath(context, value, nullptr, 0, mode);
}

// Storing an immutable string over itself would end in the same reference, so only the
// synchronising remains to be done. A mutable string does not qualify, because a put copies it,
// and neither does an unset variable, whose mark has to be cleared.
bool ZtVariable::PutSameText(ZtExecContext& context, ZtValueRef text)
{
    if (m_value.type != kZtExecValueTypeStringRef || text != m_value.valueref_value || IsUnset() ||
        ZtStringIsMutable(m_value.stringref_value))
        return false;
    Synchronize(context, true);
    return true;
}

bool ZtVariable::SetFromExecValue(ZtExecContext& context, ZtExecValue& x_slot, uint32_t mode)
{
    // In this mode the slot is empty afterwards on success and on failure alike, so the caller has
    // nothing left to release.
    if (mode == kZtVariableSetInto) {
        if (ZtExecValueTypeIsValueRef(x_slot.type) && PutSameText(context, x_slot.valueref_value)) {
            // The copy would be the same reference, so only the slot's goes.
            ZtValueRelease(x_slot.valueref_value);
            x_slot = ZtExecValueMakeNone();
            return true;
        }
        if (ZtExecValueTypeIsValueRef(x_slot.type)) {
            // The slot's reference becomes the copy's: an immutable value is kept as it is.
            ZtValueRef copy;
            bool copied = ZtValueCopyAndRelease(x_slot.valueref_value, copy);
            // After a failed copy the slot still owns its reference, so it is released here. The
            // variable keeps its old value.
            if (!copied) ZtExecValueRelease(x_slot);
            x_slot = ZtExecValueMakeNone();
            if (!copied) return false;
            ZtExecValueRelease(m_value);
            ZtExecValueSetValueRef(m_value, copy);
            m_flags &= ~kZtVariableFlagUnset;
        } else {
            // A plain number has no reference to copy and moves over as it is.
            TakeExecValue(x_slot);
        }
        Synchronize(context, true);
        return true;
    }
    return SetExecValueOnPath(context, x_slot, nullptr, 0, mode);
}

// Leaves m_value as an array that this variable may change without other holders noticing. Any
// other value is given up: storing under the key "a" in a variable that holds 5 replaces the 5 by
// an array.
bool ZtVariable::MakeOwnMutableArray()
{
    ZtArrayRef array;
    if (IsArray()) {
        // The call uses up the old reference, so the slot is simply overwritten and must not be
        // released as well.
        if (!ZtArrayMutableCopyAndRelease(m_value.arrayref_value, array)) return false;
        m_value.arrayref_value = array;
        return true;
    }
    // The new array is made before the old value is released, so running out of memory loses
    // nothing.
    if (!ZtArrayCreateMutable(array)) return false;
    ZtExecValueRelease(m_value);
    m_value.type = kZtExecValueTypeArrayRef;
    m_value.arrayref_value = array;
    return true;
}

// Does not synchronise. SetOnPath and ReplaceRange do so after calling it, while
// ZtContainer::Store uses it bare.
bool ZtVariable::StoreOnPath(ZtNameRef* keys, uint32_t count, bool case_sensitive, ZtValueRef value)
{
    if (count == 0) {
        SetValue(value);
        return true;
    }
    ZtValueRef copy;
    // Copied before MakeOwnMutableArray because `value` may be this variable's present value or
    // lie inside its array, and that call may release either.
    if (!ZtValueCopy(value, copy)) return false;
    const bool made = MakeOwnMutableArray();
    bool stored = made && ZtArrayStoreValueOnPath(m_value.arrayref_value, case_sensitive, keys, count, copy);
    ZtValueRelease(copy);
    if (stored) m_flags &= ~kZtVariableFlagUnset;
    return stored;
}

bool ZtVariable::SetOnPath(ZtExecContext& context, ZtValueRef value, ZtNameRef* keys, uint32_t count,
                           uint32_t mode)
{
    bool ok;
    // Every mode other than "into" goes to AppendOrPrepend, which appends for "after" and prepends
    // for the rest.
    if (mode == kZtVariableSetInto)
        ok = StoreOnPath(keys, count, KeysCaseSensitive(context), value);
    else
        ok = AppendOrPrepend(context, value, keys, count, mode);
    // Synchronising only after success means that a failed write reaches neither the watches nor
    // the environment or message box.
    if (ok) Synchronize(context, true);
    return ok;
}

bool ZtVariable::SetAtNumberKey(ZtExecContext& context, ZtValueRef value, int64_t key)
{
    // StoreOnPath with the one key as a number.
    ZtValueRef copy;
    if (!ZtValueCopy(value, copy)) return false;
    const bool made = MakeOwnMutableArray();
    // A number has no letter case, so unlike the path form this needs no case setting from the
    // context.
    bool stored = made && ZtArrayStoreValueWithNumber(m_value.arrayref_value, key, copy);
    ZtValueRelease(copy);
    if (!stored) return false;
    m_flags &= ~kZtVariableFlagUnset;
    Synchronize(context, true);
    return true;
}

bool ZtVariable::SetExecValueAtNumberKey(ZtExecContext& context, ZtExecValue& x_slot, int64_t key)
{
    ZtValueRef value;
    if (!ZtExecValueToValueRef(context, x_slot, value)) {
        // The failure is recorded in the context as well as in the answer.
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    bool ok = SetAtNumberKey(context, value, key);
    ZtValueRelease(value);
    return ok;
}

bool ZtVariable::SetExecValueOnPath(ZtExecContext& context, ZtExecValue& x_slot, ZtNameRef* keys,
                                    uint32_t count, uint32_t mode)
{
    ZtValueRef value;
    if (!ZtExecValueToValueRef(context, x_slot, value)) {
        context.SetStatus(kZtExecStatusError);
        return false;
    }
    bool ok = SetOnPath(context, value, keys, count, mode);
    // The converted value belongs to this method; SetOnPath stores its own copy or a combined
    // value, so the reference is released in both outcomes.
    ZtValueRelease(value);
    return ok;
}

bool ZtVariable::ReplaceRange(ZtExecContext& context, ZtValueRef value, uint32_t start, uint32_t finish,
                              ZtNameRef* keys, uint32_t count)
{
    // `start` is the first position replaced and `finish` the one after the last: 2 and 5 replace
    // positions 2, 3 and 4. A finish before the start becomes an empty range, so 4 and 1 insert at
    // 4 and delete nothing, and the subtraction below cannot wrap.
    if (finish < start) finish = start;
    bool case_sensitive = KeysCaseSensitive(context);
    ZtValueRef current = FetchOnPath(keys, count, case_sensitive);
    ZtRange range = ZtRangeMake(start, finish - start);
    ZtValueRef result = nullptr;
    // The present value decides between bytes and text here, and the replacement is converted to
    // match. In AppendOrPrepend it is the new value that has to be data.
    if (ZtValueGetTypeCode(current) == kZtValueTypeCodeData && IsNativeAt(context, keys, count)) {
        ZtDataRef data, replacement;
        // The edit is made on a mutable copy, so each early return below leaves the variable as it
        // was.
        if (!ZtDataMutableCopy(static_cast<ZtDataRef>(current), data)) return false;
        if (!context.ConvertToData(value, replacement)) {
            ZtValueRelease(data);
            return false;
        }
        bool ok = ZtDataReplace(data, range, replacement);
        ZtValueRelease(replacement);
        if (!ok) {
            ZtValueRelease(data);
            return false;
        }
        result = data;
    } else {
        ZtStringRef text, replacement;
        if (!context.ConvertToMutableString(current, text)) return false;
        if (!context.ConvertToString(value, replacement)) {
            ZtValueRelease(text);
            return false;
        }
        bool ok = ZtStringReplace(text, range, replacement);
        ZtValueRelease(replacement);
        if (!ok) {
            ZtValueRelease(text);
            return false;
        }
        result = text;
    }
    bool ok = true;
    // The whole variable takes over the reference in `result`. An element store copies it instead,
    // so there the reference is released afterwards.
    if (count == 0) {
        ZtExecValueRelease(m_value);
        ZtExecValueSetValueRef(m_value, result);
        m_flags &= ~kZtVariableFlagUnset;
    } else {
        ok = StoreOnPath(keys, count, case_sensitive, result);
        ZtValueRelease(result);
    }
    if (ok) Synchronize(context, true);
    return ok;
}

bool ZtVariable::DeleteRange(ZtExecContext& context, uint32_t start, uint32_t finish)
{
    return DeleteRangeOnPath(context, start, finish, nullptr, 0);
}

bool ZtVariable::DeleteRangeOnPath(ZtExecContext& context, uint32_t start, uint32_t finish, ZtNameRef* keys,
                                   uint32_t count)
{
    ZtValueRef current = FetchOnPath(keys, count, KeysCaseSensitive(context));
    // The empty replacement is of the same kind as the present value, so deleting from data does
    // not involve text.
    ZtValueRef empty = ZtValueGetTypeCode(current) == kZtValueTypeCodeData
                           ? static_cast<ZtValueRef>(kZtEmptyData)
                           : kZtEmptyString;
    return ReplaceRange(context, empty, start, finish, keys, count);
}

bool ZtVariable::Remove(ZtExecContext& context, ZtNameRef* keys, uint32_t count)
{
    if (count == 0) {
        Clear();
        // Takes the entry out of the environment altogether, where writing an empty text would
        // leave it there with an empty value. Argument names such as "$1" have no entry to take
        // out.
        if ((m_flags & kZtVariableFlagEnvironment) != 0 && MirrorsEnvironment(m_name)) {
            ZtStringRef key;
            if (EnvironmentName(m_name, key)) {
                ZtSystemUnsetEnv(key);
                ZtValueRelease(key);
            }
        }
        return true;
    }
    // Something that is not an array has no such element, and removing what is absent counts as
    // success.
    if (!IsArray()) return true;
    ZtArrayRef array;
    // The array is made this variable's own first, so that other holders of it keep the element.
    if (!ZtArrayMutableCopyAndRelease(m_value.arrayref_value, array)) return false;
    m_value.arrayref_value = array;
    return ZtArrayRemoveValueOnPath(array, KeysCaseSensitive(context), keys, count);
}

namespace {

// Set while "updateVariable" is out: a debugger handler that writes a watched variable does not stop
// again inside its own stop.
bool s_watchStopRunning = false;

// The debugger's watches: the first entry that applies to the variable decides whether
// "updateVariable" goes out.
[[gnu::noinline]] void NotifyWatches(ZtExecContext& context, ZtVariable* variable, bool global)
{
    uint16_t count = 0;
    const ZtWatchedVariable* watches = ZtDebuggerGetWatchedVariables(count);
    if (count == 0 || s_watchStopRunning) return;
    ZtObject* object = context.GetObject();
    ZtHandler* handler = context.GetHandler();
    for (uint16_t i = 0; i < count; ++i) {
        const ZtWatchedVariable& watch = watches[i];
        // A null object or handler in an entry matches any, whereas a null variable name matches
        // none. An entry that names a handler cannot apply when the context has no handler.
        if (watch.object != nullptr && watch.object != object) continue;
        if (watch.handler != nullptr &&
            (handler == nullptr || !ZtNameIsEqualToCaseless(watch.handler, handler->GetName())))
            continue;
        if (watch.variable == nullptr || !ZtNameIsEqualToCaseless(watch.variable, variable->GetName()))
            continue;
        // A watch of neither an object nor a handler watches a global of that name.
        if (watch.object == nullptr && watch.handler == nullptr && !global) continue;
        bool send = watch.condition == nullptr || ZtStringGetLength(watch.condition) == 0;
        if (!send) {
            ZtValueRef result = nullptr;
            // The condition runs in a copy of the context with a normal status and with errors
            // suppressed, so a condition that fails does not disturb the running statement. It
            // then counts as not met.
            ZtExecContext copy = context;
            copy.SetStatus(kZtExecStatusNormal);
            g_errorSuppression++;
            if (copy.EvalStringAsExpression(watch.condition, result)) {
                bool value = false;
                send = copy.ConvertToBool(result, value) && value;
            }
            g_errorSuppression--;
            ZtValueRelease(result);
        }
        if (send) {
            s_watchStopRunning = true;
            ZtDebuggerSendUpdateVariable(context, variable->GetName(), variable->GetValueRef());
            s_watchStopRunning = false;
        }
        // The search ends here even when the condition was not met, so the order of the watch list
        // matters: a later entry for the same variable is not looked at.
        return;
    }
}

} // namespace

void ZtVariable::Synchronize(ZtExecContext& context, bool notify)
{
    // Every write ends here: without watches and for a variable that mirrors nothing it costs two
    // tests.
    if (notify) {
        uint16_t count = 0;
        ZtDebuggerGetWatchedVariables(count);
        // The watches come before the storage. SynchronizeStorage reads the value afresh, so a
        // change made by a debugger handler is already in what goes to the environment or the
        // message box.
        if (count != 0) NotifyWatches(context, this, (m_flags & kZtVariableFlagGlobal) != 0);
    }
    if ((m_flags & (kZtVariableFlagEnvironment | kZtVariableFlagSpecial)) != 0) SynchronizeStorage(context);
}

[[gnu::noinline]] void ZtVariable::SynchronizeStorage(ZtExecContext& context)
{
    // The environment flag is tested first and shuts out the other branch, so one write is
    // mirrored in one place.
    if ((m_flags & kZtVariableFlagEnvironment) != 0) {
        if (!MirrorsEnvironment(m_name)) return;
        ZtStringRef text;
        // A value that cannot be turned into text leaves the environment entry as it was.
        if (!context.ConvertToString(GetValueRef(), text)) return;
        // A name holding "=" cannot be set in the environment; the system interface refuses it.
        ZtStringRef key;
        if (EnvironmentName(m_name, key)) {
            ZtSystemSetEnv(key, text);
            ZtValueRelease(key);
        }
        ZtValueRelease(text);
    } else if ((m_flags & kZtVariableFlagSpecial) != 0) {
        ZtStringRef text;
        if (!context.ConvertToString(GetValueRef(), text)) return;
        // The box gets the variable's whole text each time, so after an append it shows the old
        // and the new part together.
        ZtMessageBoxPut(context, text);
        ZtValueRelease(text);
    }
}

// ---- Deferred variables.

ZtDeferredVariable::ZtDeferredVariable(ZtNameRef name, ComputeCallback compute, void* compute_context)
    : ZtVariable(name), m_compute(compute), m_compute_context(compute_context)
{
    // The flag makes the first Compute call run the callback. `compute_context` is only kept and
    // handed on, so it has to stay valid until then.
    SetFlags(GetFlags() | kZtVariableFlagDeferred);
}

ZtDeferredVariable* ZtDeferredVariable::Create(ZtNameRef name, ComputeCallback compute, void* compute_context)
{
    return new (std::nothrow) ZtDeferredVariable(name, compute, compute_context);
}

bool ZtDeferredVariable::Compute()
{
    if (!IsDeferred()) return true;
    // Cleared before the callback runs, so a callback that comes back to Compute through this
    // variable returns at once and does not recurse. The callback thus runs once for each time the
    // flag is set.
    SetFlags(GetFlags() & ~kZtVariableFlagDeferred);
    return m_compute == nullptr || m_compute(m_compute_context, this);
}

// ---- Containers.

void ZtContainer::ReleaseKeys()
{
    // m_keys and m_key_count keep their old contents, so the container needs a new path before it
    // can be used again.
    for (uint32_t i = 0; i < m_key_count; i++)
        ZtValueRelease(m_keys[i]);
    delete[] m_keys;
}

// A null r_keys together with true means an empty path, the whole variable; with false it means
// that memory ran out. Each key is retained for the caller, who must release every one and then
// free the array with delete[].
bool ZtContainer::CopyKeys(ZtNameRef*& r_keys) const
{
    r_keys = nullptr;
    if (m_key_count == 0) return true;
    r_keys = new (std::nothrow) ZtNameRef[m_key_count];
    if (r_keys == nullptr) return false;
    for (uint32_t i = 0; i < m_key_count; i++)
        r_keys[i] = ZtRetain(m_keys[i]);
    return true;
}

// The reference is lent by the variable. An empty path stands for the variable as a whole, here
// and in the methods below.
ZtValueRef ZtContainer::GetValueRef()
{
    return m_variable->FetchOnPath(m_keys, m_key_count, GetCaseSensitive());
}

bool ZtContainer::Eval(ZtValueRef& r_value)
{
    return ZtValueCopy(GetValueRef(), r_value);
}

bool ZtContainer::EvalExecValue(ZtExecContext& context, ZtExecValue& r_slot)
{
    // Keys compare as the context compares, as they do when the element is stored: a read under
    // the case-sensitive comparison must not find an element that differs only in case.
    return m_variable->CopyToExecValue(context, m_keys, m_key_count, r_slot);
}

// A plain write: the watches, the environment and the message box do not hear of it, nor of Clear
// and SetNumber. Writes that they must see go through Set, SetExecValue or ReplaceRange.
bool ZtContainer::Store(ZtValueRef value)
{
    return m_variable->StoreOnPath(m_keys, m_key_count, GetCaseSensitive(), value);
}

bool ZtContainer::Clear()
{
    // Stores empty text at the path, so an element's key stays in the array; Remove takes the key
    // out too.
    return Store(kZtEmptyString);
}

bool ZtContainer::SetNumber(double number)
{
    // A whole variable can hold the double directly. An array element must be a value reference,
    // so a number object is made for it and released once stored.
    if (m_key_count == 0) {
        m_variable->SetNumber(number);
        return true;
    }
    ZtNumberRef value;
    if (!ZtNumberCreateWithReal(number, value)) return false;
    bool ok = Store(value);
    ZtValueRelease(value);
    return ok;
}

bool ZtContainer::Set(ZtExecContext& context, ZtValueRef value, uint32_t mode)
{
    return m_variable->SetOnPath(context, value, m_keys, m_key_count, mode);
}

bool ZtContainer::SetExecValue(ZtExecContext& context, ZtExecValue& x_slot, uint32_t mode)
{
    // Without keys the slot's content can move straight into the variable; an element needs a
    // value object first, which the path form makes.
    if (m_key_count == 0) return m_variable->SetFromExecValue(context, x_slot, mode);
    return m_variable->SetExecValueOnPath(context, x_slot, m_keys, m_key_count, mode);
}

bool ZtContainer::ReplaceRange(ZtExecContext& context, ZtValueRef value, uint32_t start, uint32_t finish)
{
    return m_variable->ReplaceRange(context, value, start, finish, m_keys, m_key_count);
}

bool ZtContainer::DeleteRange(ZtExecContext& context, uint32_t start, uint32_t finish)
{
    return m_variable->DeleteRangeOnPath(context, start, finish, m_keys, m_key_count);
}

bool ZtContainer::Remove(ZtExecContext& context)
{
    return m_variable->Remove(context, m_keys, m_key_count);
}

// ---- The message box.

void ZtMessageBoxPut(ZtExecContext&, ZtStringRef text)
{
    if (g_noUi) {
        // Without a user interface the text goes to standard output. A newline is added unless the
        // text already ends in one, so "done" gives one full line and an empty text gives a blank
        // one. The flush makes the line appear at once even when the output is buffered.
        std::string bytes = ToUtf8(text);
        if (bytes.empty() || bytes.back() != '\n') bytes.push_back('\n');
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
        return;
    }
    // A true answer means that the current mode has dealt with the text, so the stack is neither
    // looked up nor opened.
    if (ZtModeHandleMessageBoxText(text)) return;
    // Found once and kept; the stack's deletion clears the cache, so a later write looks again.
    if (g_messageBoxStack == nullptr && g_dispatcher != nullptr)
        g_messageBoxStack = g_dispatcher->FindStack(g_nameMessageBox);
    ZtStack* stack = g_messageBoxStack;
    // Without a message box stack the text is dropped and no error is raised.
    if (stack == nullptr) return;
    uint32_t style = stack->GetStyleBits();
    // The mode is the style bits plus 2, or 3 when no style is set: 2 gives 4, while 0 and 1 both
    // give 3.
    uint32_t mode = style != 0 ? style + 2 : 3;
    // A stack already open in this mode only comes to the front; it is not opened a second time
    // for each line written.
    if (stack->GetMode() == mode)
        stack->RaiseWindow();
    else
        stack->OpenWithMode(stack->GetRect(), mode);
    // The open messages run scripts, which may delete the stack: take it from the cache again,
    // which its deletion clears.
    stack = g_messageBoxStack;
    if (stack == nullptr || stack->GetCard() == nullptr) return;
    // The text goes into the first field of the current card, whatever that field is called. A
    // card without fields drops the text.
    ZtObject* field = stack->GetCard()->GetNthObject(1, kZtChunkTypeField, 0);
    if (field == nullptr) return;
    // A lookup by the field type answers fields only.
    if (!static_cast<ZtField*>(field)->SetText(nullptr, text, false)) {
        // Out of memory: the box keeps its old text; writing "msg" has no error to report.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
}
