// Variable references: the expression a script writes as a variable name with optional array
// indexes (x, x[1], x[k][2]). A reference knows where its variable lives — a fixed variable (a
// global, a special, a script local), or a local or parameter of a handler by index into the frame
// of the running call — and resolves it at run time, building a container for indexed access.
#pragma once

#include <cstdint>
#include <new>

#include "engine/script/expression.h"

class ZtHandler;
class ZtVariable;
class ZtContainer;

enum : uint8_t
{
    kZtVariableRefParameter = 1 << 0,
    // Resolved through the context's behavior use when one runs.
    kZtVariableRefScriptLocal = 1 << 1,
    // The variable needs no synchronisation (neither special nor environment-backed).
    kZtVariableRefPlain = 1 << 2,
    // The one index is a run of "&" (joined texts), whose key can be made without a value.
    kZtVariableRefJoinedIndex = 1 << 3,
    // The one index is a variable named alone (no indexes of its own, not a parameter), whose text
    // can serve as the key as it stands.
    kZtVariableRefNamedIndex = 1 << 4,
};

// The keys of one container as they are evaluated: the first few live in the path itself, so that
// reading or setting an element allocates nothing for its keys.
class ZtKeyPath
{
public:
    ZtKeyPath() = default;
    ~ZtKeyPath()
    {
        for (uint32_t i = 0; i < m_count; i++)
            ZtValueRelease(m_keys[i]);
        if (m_keys != m_inline) delete[] m_keys;
    }

    // Takes `key`; false when memory runs out (the key is then the caller's still).
    bool Append(ZtNameRef key)
    {
        if (m_count == m_capacity) {
            uint32_t capacity = m_capacity * 2;
            ZtNameRef* keys = new (std::nothrow) ZtNameRef[capacity];
            if (keys == nullptr) return false;
            for (uint32_t i = 0; i < m_count; i++)
                keys[i] = m_keys[i];
            if (m_keys != m_inline) delete[] m_keys;
            m_keys = keys;
            m_capacity = capacity;
        }
        m_keys[m_count++] = key;
        return true;
    }

    ZtNameRef* GetKeys() { return m_keys; }
    uint32_t GetCount() const { return m_count; }

    // Hands the keys over as an array from new[] (null for none), as a lasting container takes
    // them; false when memory runs out (the path keeps them).
    bool Detach(ZtNameRef*& r_keys, uint32_t& r_count)
    {
        r_keys = nullptr;
        r_count = m_count;
        if (m_count == 0) return true;
        if (m_keys == m_inline) {
            r_keys = new (std::nothrow) ZtNameRef[m_count];
            if (r_keys == nullptr) return false;
            for (uint32_t i = 0; i < m_count; i++)
                r_keys[i] = m_keys[i];
        } else {
            r_keys = m_keys;
            m_keys = m_inline;
            m_capacity = kInlineKeys;
        }
        m_count = 0;
        return true;
    }

private:
    ZtKeyPath(const ZtKeyPath&) = delete;
    ZtKeyPath& operator=(const ZtKeyPath&) = delete;

    static constexpr uint32_t kInlineKeys = 4;
    ZtNameRef m_inline[kInlineKeys];
    ZtNameRef* m_keys = m_inline;
    uint32_t m_count = 0;
    uint32_t m_capacity = kInlineKeys;
};

class ZtVariableRef : public ZtExpression
{
public:
    // At most this many indexes.
    static constexpr uint32_t kMaximumIndexes = 255;

    // A global or special variable.
    static ZtVariableRef* CreateForVariable(ZtVariable* variable);
    // Local number `index` of the handler's running call.
    static ZtVariableRef* CreateForLocal(ZtHandler* handler, uint16_t index);
    // Parameter number `index` of the handler's running call.
    static ZtVariableRef* CreateForParameter(ZtHandler* handler, uint16_t index);
    // Script local number `index`, `variable` being the handler list's own.
    static ZtVariableRef* CreateForScriptLocal(ZtVariable* variable, uint16_t index);

    // Deletes the index expressions.
    ~ZtVariableRef() override;

    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    ZtFastNumber EvalFastNumber(ZtExecContext& context, double& r_number) override;
    // EvalFastNumber inline, for the operators that know their operand is a variable reference
    // (fast_operand.h).
    inline ZtFastNumber ReadFastNumber(ZtExecContext& context, double& r_number);
    // The number that the text the variable holds carries, for a caller that reads the variable only
    // as a number: the number the general way would read from the text. False, with nothing
    // changed, for an element, a parameter, another value, and while octal numbers are read.
    bool PeekNumberOfText(ZtExecContext& context, double& r_number);
    // Borrowed: the text the variable holds, or null for an element, a parameter, a variable not yet
    // set and a value of another type.
    ZtStringRef PeekText(ZtExecContext& context);
    // A variable read fast holds a number, which Eval copies as it is.
    bool EvaluatesToNumber() const override { return true; }
    // A parameter of the handler being compiled, or a variable of a loop body, read as a whole.
    bool BuildNumberForm(ZtNumberFormBuilder& builder, ZtNumberOperand& r_operand) override;
    void Compile(ZtCompileContext* context) override;
    void CompileOut(ZtCompileContext* context) override;
    bool EvalContainer(ZtExecContext& context, ZtContainer*& r_container) override;
    // Null when the reference has indexes or is a parameter.
    ZtVariable* GetVariable(ZtExecContext& context) override;
    // GetVariable inline, for a caller that knows the reference is no deferred one (fast_operand.h).
    inline ZtVariable* GetWholeVariable(ZtExecContext& context);
    // What a call argument of this reference is passed as when it is a variable as a whole: as
    // GetWholeVariable, and for a parameter of the running call bound as a whole (a value of its
    // own, or a whole variable by reference) that variable; else null (fast_operand.h).
    inline ZtVariable* GetWholeArgumentVariable(ZtExecContext& context);
    ZtVariableRef* GetRootVariableRef() override { return this; }

    // The variable the reference resolves to in the running call (for a parameter, the variable of
    // its container); null when there is none.
    ZtVariable* ResolveVariable(ZtExecContext& context);
    // ResolveVariable with its common cases (a fixed variable, a handler's local) inline, for the
    // lookups of the fast paths (fast_operand.h).
    inline ZtVariable* ResolveQuickly(ZtExecContext& context);
    // Same reference, same fixed variable, or same handler, index and parameter bit.
    bool IsSameVariable(const ZtVariableRef* other) const;

    // ---- Changes (mode: 0 into, 1 after, 2 before). False, with status 0, on failure.
    bool Set(ZtExecContext& context, ZtValueRef value, uint32_t mode);
    // The slot is consumed.
    bool SetFromExecValue(ZtExecContext& context, ZtExecValue& x_slot, uint32_t mode);
    // "put number into" a whole variable that mirrors nothing, in place; false, with nothing changed,
    // when the reference must take the general way (keys, parameters, special variables). Inline
    // (fast_operand.h): loop counters and sums store through it on every turn.
    inline bool StoreFastNumber(ZtExecContext& context, double number);
    bool Delete(ZtExecContext& context);
    bool DeleteRange(ZtExecContext& context, uint32_t start, uint32_t finish);
    bool ReplaceRange(ZtExecContext& context, ZtValueRef value, uint32_t start, uint32_t finish);
    void ClearUnsetMark(ZtExecContext& context);

    // Index expressions while "[" (or "{") follows: 442 a 256th index or a bad expression, 443 a
    // missing closing bracket.
    uint32_t ParseIndexPath(ZtScanner& scanner);

    ZtVariable* GetFixedVariable() const { return m_variable; }
    ZtHandler* GetHandler() const { return m_handler; }
    uint16_t GetIndex() const { return m_index; }
    uint32_t GetIndexCount() const { return m_index_count; }
    uint8_t GetFlags() const { return m_flags; }
    bool IsParameter() const { return (m_flags & kZtVariableRefParameter) != 0; }
    bool HasIndexes() const { return m_index_count != 0; }
    ZtExpression* GetIndexExpression(uint32_t i) const;

    // Whether the reference names an element (it has indexes, or is a parameter, whose binding may
    // be an element) rather than a variable as a whole.
    bool DesignatesElement() const { return HasIndexes() || IsParameter(); }
    // The variable and keys of the element, evaluated in order (a parameter's own keys first), for
    // a container that lives on the caller's stack: evaluating them once serves a read and a store.
    // False with the status set to error.
    bool GatherKeys(ZtExecContext& context, ZtVariable*& r_variable, ZtKeyPath& r_path);

    // For a reference with one index that is a variable named alone holding text (the a[k] of
    // counting loops): the variable and the key's text, borrowed, read without evaluating the index
    // or making a name of it; the element is the one the name of the text finds. False, with nothing
    // read, for any other shape (parameters, several indexes, other values, deferred variables).
    // Inline (fast_operand.h): it runs twice a turn in counting loops.
    inline bool PeekTextKey(ZtExecContext& context, ZtVariable*& r_variable, ZtStringRef& r_key);
    // The same for an index variable holding a number that the number format writes as a whole
    // number's digits (no decimals, no padding): the key is that number, and the element the one the
    // name of its text finds.
    inline bool PeekNumberKey(ZtExecContext& context, ZtVariable*& r_variable, int64_t& r_key);

    // Whether CopyElement reads what Eval gives: the reference has indexes and no deferred
    // computation is pending.
    bool ReadsElement() const;
    // For a reference that ReadsElement: the element, retained (the empty string when absent), its
    // keys evaluated as Eval evaluates them, without the execution value in between. False with
    // the status set to error when the keys fail.
    bool CopyElement(ZtExecContext& context, ZtValueRef& r_value);

protected:
    ZtVariableRef(ZtVariable* variable, ZtHandler* handler, uint16_t index, uint8_t flags);

    // The keys of the container (with a parameter's own keys first), evaluated in order.
    bool BuildContainer(ZtExecContext& context, ZtContainer*& r_container);
    // The keys a value stands for, appended to the path (the value is consumed); errors are thrown
    // with the bad-index code.
    void AppendKeysOfValue(ZtExecContext& context, ZtValueRef value, ZtKeyPath& x_path);
    // The read of an element whose one index is an expression other than a variable named alone:
    // the index is evaluated once and, when it gives text, the element is found by the text without
    // making a name of it. False, with nothing evaluated, when the reference has another shape.
    bool ReadElementOfComputedKey(ZtExecContext& context, ZtExecValue& r_value);
    // The key of a single index that joins constants and numbers, evaluated as the index's Eval
    // evaluates it: kZtFastNumberDone with the text in `chars` (kJoinedKeyChars of room, its length
    // in `r_length`) or, when it is longer or not native, in `r_text` (the caller releases it);
    // kZtFastNumberFailed with the error thrown; kZtFastNumberNone, with nothing evaluated, for
    // other indexes.
    static constexpr uint32_t kJoinedKeyChars = 96;
    ZtFastNumber EvalJoinedKey(ZtExecContext& context, ZtNativeChar* chars, uint32_t& r_length,
                               ZtStringRef& r_text);

    ZtVariable* m_variable;
    ZtHandler* m_handler;
    // One index is held directly; more in an array.
    union
    {
        ZtExpression* m_single_index;
        ZtExpression** m_indexes;
    };
    uint16_t m_index;
    uint8_t m_index_count = 0;
    uint8_t m_flags;
};

// A reference to a deferred variable: its compute operation runs on first use.
class ZtDeferredVariableRef : public ZtVariableRef
{
public:
    static ZtDeferredVariableRef* Create(ZtVariable* variable);

    void Eval(ZtExecContext& context, ZtExecValue& r_value) override;
    bool EvalContainer(ZtExecContext& context, ZtContainer*& r_container) override;
    ZtVariable* GetVariable(ZtExecContext& context) override;

private:
    explicit ZtDeferredVariableRef(ZtVariable* variable);
    bool Compute();
};

