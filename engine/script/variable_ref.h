// Variable references: the expression a script writes as a variable name with optional array
// indexes (x, x[1], x[k][2]). A reference knows where its variable lives — a fixed variable (a
// global, a special, a script local), or a local or parameter of a handler by index into the frame
// of the running call — and resolves it at run time, building a container for indexed access.
#pragma once

#include <cstdint>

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
    // A variable read fast holds a number, which Eval copies as it is.
    bool EvaluatesToNumber() const override { return true; }
    void Compile(ZtCompileContext* context) override;
    void CompileOut(ZtCompileContext* context) override;
    bool EvalContainer(ZtExecContext& context, ZtContainer*& r_container) override;
    // Null when the reference has indexes or is a parameter.
    ZtVariable* GetVariable(ZtExecContext& context) override;
    ZtVariableRef* GetRootVariableRef() override { return this; }

    // The variable the reference resolves to in the running call (for a parameter, the variable of
    // its container); null when there is none.
    ZtVariable* ResolveVariable(ZtExecContext& context);
    // Same reference, same fixed variable, or same handler, index and parameter bit.
    bool IsSameVariable(const ZtVariableRef* other) const;

    // ---- Changes (mode: 0 into, 1 after, 2 before). False, with status 0, on failure.
    bool Set(ZtExecContext& context, ZtValueRef value, uint32_t mode);
    // The slot is consumed.
    bool SetFromExecValue(ZtExecContext& context, ZtExecValue& x_slot, uint32_t mode);
    // "put number into" a whole variable that mirrors nothing, in place; false, with nothing changed,
    // when the reference must take the general way (keys, parameters, special variables).
    bool StoreFastNumber(ZtExecContext& context, double number);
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

protected:
    ZtVariableRef(ZtVariable* variable, ZtHandler* handler, uint16_t index, uint8_t flags);

    // The keys of the container (with a parameter's own keys first), evaluated in order.
    bool BuildContainer(ZtExecContext& context, ZtContainer*& r_container);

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

// A new reference to the variable (a deferred reference for a deferred variable); null when memory
// runs out.
ZtVariableRef* ZtVariableCreateReference(ZtVariable* variable);
