// Script variables: a name and a typed value, addressed as a whole or through a path of array keys.
// Global variables live on one process-wide list, newest first; the engine also holds a few
// variables of its own off that list ("the result" among them). After each change a variable
// synchronises its side effects: "$" globals mirror the process environment and "msg" shows its
// text in the message box. ZtContainer pairs a variable with a key path.
#pragma once

#include <cstdint>
#include <new>

#include "engine/script/exec_value.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

enum ZtVariableFlags : uint8_t
{
    // Writing it shows the text in the message box (the global "msg").
    kZtVariableFlagSpecial = 0x01,
    // A global whose name begins with "$": its value mirrors the environment variable of the rest.
    kZtVariableFlagEnvironment = 0x02,
    kZtVariableFlagGlobal = 0x04,
    // A compute operation fills the value on first use (ZtDeferredVariable).
    kZtVariableFlagDeferred = 0x08,
    // Reads as its own name until first written (an implicitly declared local).
    kZtVariableFlagUnset = 0x10,
};

// How a set combines the new value with the old.
enum ZtVariableSetMode : uint32_t
{
    kZtVariableSetInto = 0,
    kZtVariableSetAfter = 1,
    kZtVariableSetBefore = 2,
};

class ZtVariableRef;

class ZtVariable
{
public:
    // ---- Creation and lookup.

    // A new variable with the name retained, no value, no flags, on no list; null when memory runs
    // out. The caller deletes it.
    static ZtVariable* Create(ZtNameRef name);
    // A new reference to this variable (a deferred reference for a deferred variable); null when
    // memory runs out. The caller deletes it.
    ZtVariableRef* CreateReference();
    // A variable made in `storage` (at least sizeof(ZtVariable) bytes, aligned for it), which the
    // caller ends with an explicit destructor call instead of delete.
    static ZtVariable* CreateIn(void* storage, ZtNameRef name) { return new (storage) ZtVariable(name); }
    // As CreateIn, for a handler call's own variables: the name is the declaration's, which outlives
    // the call, so the variable takes no reference to it.
    static ZtVariable* CreateInBorrowingName(void* storage, ZtNameRef name)
    {
        return new (storage) ZtVariable(name, BorrowName{});
    }
    // As above, holding the slot's value (the slot is left empty).
    static ZtVariable* CreateInBorrowingName(void* storage, ZtNameRef name, ZtExecValue& x_slot)
    {
        ZtVariable* variable = new (storage) ZtVariable(name, BorrowName{});
        variable->m_value = x_slot;
        x_slot = ZtExecValueMakeNone();
        return variable;
    }
    static bool CreateWithName(ZtNameRef name, ZtVariable*& r_variable);
    // The global of that name (caseless), or a new one at the head of the list: a "$" name reads
    // the environment variable named by the rest and, when it exists, takes its value and is
    // marked environment-backed. False only when memory runs out.
    static bool EnsureGlobal(ZtNameRef name, ZtVariable*& r_variable);
    static ZtVariable* EnsureGlobal(ZtNameRef name);
    // The global of that name (caseless), or null.
    static ZtVariable* FindGlobal(ZtNameRef name);
    static ZtVariable* FindGlobalByCString(const char* name);
    // The newest global; the list goes on with GetNext.
    static ZtVariable* GetFirstGlobal();
    // Deletes every global variable, newest first.
    static void FreeGlobals();

    // Inline, so that a handler call ends the variables of its frame without a call.
    virtual ~ZtVariable()
    {
        ZtExecValueRelease(m_value);
        if (!m_name_borrowed) ZtValueRelease(m_name);
    }

    ZtNameRef GetName() const { return m_name; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = uint8_t(flags); }
    ZtVariable* GetNext() const { return m_next; }
    void SetNext(ZtVariable* next) { m_next = next; }

    // ---- Reading.

    bool IsUndefined() const { return m_value.type == kZtExecValueTypeNone; }
    bool IsArray() const { return m_value.type == kZtExecValueTypeArrayRef; }
    bool IsUnset() const { return (m_flags & kZtVariableFlagUnset) != 0; }
    bool IsDeferred() const { return (m_flags & kZtVariableFlagDeferred) != 0; }
    // The empty name, or an empty string.
    bool IsEmptyValue() const;
    // Borrowed: the variable's name while unset; the held reference; else the scalar converted in
    // place to a foundation value; the empty string when nothing is held.
    ZtValueRef GetValueRef();
    ZtValueRef GetValue() { return GetValueRef(); }
    // The slot itself, borrowed.
    const ZtExecValue& GetExecValue() const { return m_value; }
    // Puts the number into the variable as "put ... into" does, for a variable that mirrors nothing
    // (no environment variable, not the message box); false, with nothing changed, for the others.
    bool StoreNumber(double number)
    {
        if ((m_flags & (kZtVariableFlagSpecial | kZtVariableFlagEnvironment)) != 0) return false;
        if (!ZtExecValueTypeIsValueRef(m_value.type)) {
            // Nothing held to release, as when the variable already holds a number: set in place.
            m_value.type = kZtExecValueTypeDouble;
            m_value.double_value = number;
            m_flags &= ~kZtVariableFlagUnset;
            return true;
        }
        ZtExecValue slot = ZtExecValueMakeNone();
        slot.type = kZtExecValueTypeDouble;
        slot.double_value = number;
        TakeExecValue(slot);
        return true;
    }
    // Borrowed: the text the variable holds; null while unset and for a value of another type.
    ZtStringRef PeekString() const
    {
        if (IsUnset()) return nullptr;
        if (m_value.type == kZtExecValueTypeStringRef) return m_value.stringref_value;
        if (m_value.type == kZtExecValueTypeValueRef &&
            ZtValueGetTypeCode(m_value.valueref_value) == kZtValueTypeCodeString)
            return static_cast<ZtStringRef>(m_value.valueref_value);
        return nullptr;
    }
    // The number the variable holds as a number (not as text, not an array); false otherwise.
    bool PeekNumber(double& r_number) const
    {
        if (m_value.type != kZtExecValueTypeDouble) return false;
        r_number = m_value.double_value;
        return true;
    }
    // A retained copy of GetValueRef; the caller releases `r_value`.
    bool CopyValue(ZtValueRef& r_value);
    bool Eval(ZtValueRef& r_value) { return CopyValue(r_value); }
    // Borrowed: with keys the element at the path when the value is an array, else the empty
    // string; without keys GetValueRef.
    ZtValueRef FetchOnPath(ZtNameRef* keys, uint32_t count, bool case_sensitive);
    // Borrowed: FetchOnPath with one key given as its text (the element the name of the text finds).
    ZtValueRef FetchWithTextKey(ZtStringRef key, bool case_sensitive);
    // The same with the key's text given as `length` native characters.
    ZtValueRef FetchWithNativeCharsKey(const ZtNativeChar* chars, uint32_t length, bool case_sensitive);
    // The same with the key the name of a whole number's decimal text.
    ZtValueRef FetchWithNumberKey(int64_t key);
    // Without keys a copy of the slot; with keys the element as code 1 (keys compare exactly
    // unless the context's comparison is caseless).
    bool CopyToExecValue(ZtExecContext& context, ZtNameRef* keys, uint32_t count, ZtExecValue& r_slot);
    // CopyToExecValue without keys; a number is copied here, without the call.
    bool CopyWholeToExecValue(ZtExecContext& context, ZtExecValue& r_slot)
    {
        if (m_value.type == kZtExecValueTypeDouble && !IsUnset()) {
            r_slot = m_value;
            return true;
        }
        return CopyToExecValue(context, nullptr, 0, r_slot);
    }
    // The slot of the element at the path (with keys, compared as the context compares), for a
    // change in place that makes no new array: null unless the variable mirrors nothing and holds an
    // array in which ZtArrayFetchMutableSlotOnPath finds the element. A caller that replaces the slot's
    // value synchronises as every write does.
    ZtValueRef* FetchMutableSlotOnPath(ZtExecContext& context, ZtNameRef* keys, uint32_t count);
    // FetchMutableSlotOnPath with one key given as its text.
    ZtValueRef* FetchMutableSlotWithTextKey(ZtExecContext& context, ZtStringRef key);
    // The same with the key the name of a whole number's decimal text.
    ZtValueRef* FetchMutableSlotWithNumberKey(int64_t key);
    // True when the value at the path is single-byte native text, data, or not a reference.
    bool IsNativeAt(ZtExecContext& context, ZtNameRef* keys, uint32_t count);

    // "put" of the clamped range of `source` into a variable that mirrors nothing and alone holds its
    // text: the text is given the range's characters in place instead of being replaced by a new
    // copy (watches are told as every write tells them). False, with nothing changed, for any other
    // variable and value (see ZtStringReuseForSubstring).
    bool StoreSubstringInPlace(ZtExecContext& context, ZtStringRef source, ZtRange range);
    // StoreSubstringInPlace of one native character (see ZtStringReuseForNativeChar).
    bool StoreNativeCharInPlace(ZtExecContext& context, ZtNativeChar unit);

    // ---- Writing without synchronisation.

    // Replaces the value by a copy (null stores the empty string); clears the unset mark.
    void SetValue(ZtValueRef value);
    void SetNumber(double number);
    void SetOldString(const ZtNativeChar* chars, uint32_t length);
    bool TrySetOldString(const ZtNativeChar* chars, uint32_t length);
    // Takes the slot (left empty); clears the unset mark.
    void TakeExecValue(ZtExecValue& x_slot);
    // No value. Inline: every handler call empties "the result" with it.
    void Clear()
    {
        ZtExecValueRelease(m_value);
        m_flags &= ~kZtVariableFlagUnset;
    }
    // Marks the variable unset holding its own name (an implicitly declared local).
    void MarkUnset();
    // When unset and still holding its own name, clears the value; clears the mark.
    void ClearUnsetMark();

    // ---- Writing with synchronisation (mode: into, after, before).

    bool Set(ZtExecContext& context, ZtValueRef value, uint32_t mode);
    // Mode 0 takes the slot's value; 1 and 2 append or prepend. The slot is consumed.
    bool SetFromExecValue(ZtExecContext& context, ZtExecValue& x_slot, uint32_t mode);
    // A put of the text into the variable when it already holds that very immutable text (as "it"
    // takes the same answer again and again): the value stays, the change's side effects happen, and
    // the answer is true. False, with nothing done, for any other value.
    bool PutSameText(ZtExecContext& context, ZtValueRef text);
    // Stores a copy at the path, turning the value into an array and making the levels; without
    // keys replaces the whole value.
    bool StoreOnPath(ZtNameRef* keys, uint32_t count, bool case_sensitive, ZtValueRef value);
    bool SetOnPath(ZtExecContext& context, ZtValueRef value, ZtNameRef* keys, uint32_t count, uint32_t mode);
    // SetOnPath into the element whose key is the name of a whole number's decimal text, and the same
    // with the value in a slot (consumed) as SetExecValueOnPath takes it.
    bool SetAtNumberKey(ZtExecContext& context, ZtValueRef value, int64_t key);
    bool SetExecValueAtNumberKey(ZtExecContext& context, ZtExecValue& x_slot, int64_t key);
    // The slot (consumed) as a foundation value first (failure: false, status 0).
    bool SetExecValueOnPath(ZtExecContext& context, ZtExecValue& x_slot, ZtNameRef* keys, uint32_t count,
                            uint32_t mode);
    // Replaces the characters [start, finish) (bytes when the value is data and the text native).
    bool ReplaceRange(ZtExecContext& context, ZtValueRef value, uint32_t start, uint32_t finish,
                      ZtNameRef* keys = nullptr, uint32_t count = 0);
    bool DeleteRange(ZtExecContext& context, uint32_t start, uint32_t finish);
    bool DeleteRangeOnPath(ZtExecContext& context, uint32_t start, uint32_t finish, ZtNameRef* keys,
                           uint32_t count);
    // Without keys clears the value (a "$" variable also removes its environment variable); with
    // keys and an array value removes the element at the path.
    bool Remove(ZtExecContext& context, ZtNameRef* keys, uint32_t count);

    // The side effects of a change: the environment for "$" globals, the message box for "msg".
    void Synchronize(ZtExecContext& context, bool notify);

protected:
    explicit ZtVariable(ZtNameRef name);

private:
    ZtVariable(const ZtVariable&) = delete;
    ZtVariable& operator=(const ZtVariable&) = delete;

    // The environment or the message box that mirrors the variable.
    void SynchronizeStorage(ZtExecContext& context);
    bool AppendOrPrepend(ZtExecContext& context, ZtValueRef value, ZtNameRef* keys, uint32_t count,
                         uint32_t mode);
    bool KeysCaseSensitive(ZtExecContext& context) const;
    // The value as an array of the variable's own to store into: the array it holds, made
    // mutable, else a new empty one in place of the value. False when memory runs out.
    bool MakeOwnMutableArray();

    struct BorrowName
    {};
    ZtVariable(ZtNameRef name, BorrowName) : m_name(name), m_name_borrowed(true) {}

    ZtVariable* m_next = nullptr;
    ZtNameRef m_name;
    ZtExecValue m_value = ZtExecValueMakeNone();
    uint8_t m_flags = 0;
    bool m_name_borrowed = false;
};

// A variable whose value a compute operation fills on first use.
class ZtDeferredVariable : public ZtVariable
{
public:
    typedef bool (*ComputeCallback)(void* context, ZtVariable* variable);

    static ZtDeferredVariable* Create(ZtNameRef name, ComputeCallback compute, void* compute_context);
    // Clears the deferred mark and runs the operation once; true when nothing remains to compute.
    bool Compute();

private:
    ZtDeferredVariable(ZtNameRef name, ComputeCallback compute, void* compute_context);

    ComputeCallback m_compute;
    void* m_compute_context;
};

// A variable with a path of array keys; a count of 0 designates the whole variable.
class ZtContainer
{
public:
    ZtContainer() = default;
    // Takes `keys` (an array from new[] holding `count` retained names).
    ZtContainer(ZtVariable* variable, ZtNameRef* keys, uint32_t count, bool case_sensitive = false)
        : m_variable(variable), m_keys(keys), m_key_count(count), m_case_sensitive(case_sensitive ? 1 : 0)
    {}
    // Borrows `keys`: the caller keeps them and releases them once the container is gone (a
    // container made for one use on the stack).
    struct BorrowKeys
    {};
    ZtContainer(BorrowKeys, ZtVariable* variable, ZtNameRef* keys, uint32_t count)
        : m_variable(variable), m_keys(keys), m_key_count(count), m_borrowed_keys(1)
    {}
    // Releases the keys; the variable is not owned.
    ~ZtContainer()
    {
        if (m_borrowed_keys == 0) ReleaseKeys();
    }

    ZtVariable* GetVariable() const { return m_variable; }
    ZtNameRef* GetKeys() const { return m_keys; }
    uint32_t GetKeyCount() const { return m_key_count; }
    bool GetCaseSensitive() const { return m_case_sensitive != 0; }
    // A copy of the keys, each retained, in a new array (null for none); false when memory runs out.
    bool CopyKeys(ZtNameRef*& r_keys) const;

    // A retained copy of the element.
    bool Eval(ZtValueRef& r_value);
    bool EvalExecValue(ZtExecContext& context, ZtExecValue& r_slot);
    // Borrowed element, or the empty string.
    ZtValueRef GetValueRef();
    bool Store(ZtValueRef value);
    bool Clear();
    bool SetNumber(double number);
    bool Set(ZtExecContext& context, ZtValueRef value, uint32_t mode);
    bool SetExecValue(ZtExecContext& context, ZtExecValue& x_slot, uint32_t mode);
    bool ReplaceRange(ZtExecContext& context, ZtValueRef value, uint32_t start, uint32_t finish);
    bool DeleteRange(ZtExecContext& context, uint32_t start, uint32_t finish);
    bool Remove(ZtExecContext& context);

private:
    ZtContainer(const ZtContainer&) = delete;
    ZtContainer& operator=(const ZtContainer&) = delete;

    void ReleaseKeys();

    ZtVariable* m_variable = nullptr;
    ZtNameRef* m_keys = nullptr;
    uint32_t m_key_count = 0;
    uint8_t m_case_sensitive = 0;
    uint8_t m_borrowed_keys = 0;
};

// The effect of writing "msg": without a user interface the text goes to standard output with
// exactly one line feed after it; otherwise to the message box.
void ZtMessageBoxPut(ZtExecContext& context, ZtStringRef text);
