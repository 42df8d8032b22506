// Handler lists: the compiled form of one object's script. Its handlers, sorted for lookup by type
// and name, and the declarations made at script level: script locals with their initial values,
// declared globals and constants.
#pragma once

#include <cstdint>

#include "engine/script/handler.h"
#include "foundation/include/zt_foundation.h"

class ZtObject;

class ZtHandlerList
{
public:
    ZtHandlerList();
    ~ZtHandlerList();

    // Replaces the contents by the compiled script: 1, or 0 after parse errors.
    uint32_t Parse(ZtObject* object, ZtStringRef script);
    // 1 with the handler, or 11 (handler not found).
    uint32_t FindHandler(ZtHandlerType type, ZtNameRef name, ZtHandler*& r_handler) const;
    bool HasHandler(ZtHandlerType type, ZtNameRef name) const;

    // 1 with a new reference, or 4. `skip_unset` passes over script locals still marked unset.
    uint32_t FindVariable(ZtNameRef name, bool skip_unset, ZtVariableRef*& r_reference);
    // Appends a script local; with `set_now` its value is set at once (else a preserved variable of
    // the same name may be reused).
    uint32_t NewScriptLocal(ZtNameRef name, ZtValueRef initial_value, ZtVariableRef*& r_reference,
                            bool set_now);
    uint32_t FindConstant(ZtNameRef name, ZtExpression*& r_literal);
    uint32_t NewConstant(ZtNameRef name, ZtValueRef value);
    uint16_t GetGlobalCount() const { return m_global_count; }
    ZtVariable* GetGlobal(uint16_t index) const
    {
        return index < m_global_count ? m_globals[index] : nullptr;
    }
    uint32_t AddGlobal(ZtNameRef name);

    uint32_t CountStatements() const;
    bool ListScriptLocalNames(ZtStringRef& r_list) const;
    bool ListGlobalNames(ZtStringRef& r_list) const;
    void Clear();
    // Writes the listing of every declaration and handler.
    void Compile(ZtCompileContext* context);

    ZtObject* GetObject() const { return m_object; }
    // Tells one set of contents from every other, of this list and of any list made since: each
    // new list and each change of the handlers (Clear, and so Parse) takes a fresh serial, so what
    // a caller remembers of the handlers is good while list and serial are both the same.
    uint64_t GetSerial() const { return m_serial; }
    // Whether any handler of the list is private (calls look for those first).
    bool HasPrivateHandlers() const { return m_private_handler_count != 0; }
    uint32_t GetHandlerCount(ZtHandlerType type) const;
    ZtHandler* GetHandler(ZtHandlerType type, uint32_t index) const;
    ZtVariable* GetScriptLocals() const { return m_script_locals; }
    uint16_t GetScriptLocalCount() const { return m_script_local_count; }
    // The declared initial value of script local `index` (borrowed), or null when it has none.
    ZtValueRef GetScriptLocalInitialValue(uint16_t index) const
    {
        return index < m_script_local_count ? m_initial_values[index] : nullptr;
    }

private:
    ZtHandlerList(const ZtHandlerList&) = delete;
    ZtHandlerList& operator=(const ZtHandlerList&) = delete;

    bool AppendHandler(ZtHandler* handler);
    void SortHandlers();

    ZtHandler** m_handlers[kZtHandlerTypeCount] = {};
    uint32_t m_handler_counts[kZtHandlerTypeCount] = {};
    uint32_t m_private_handler_count = 0;
    uint64_t m_serial;
    ZtObject* m_object = nullptr;
    ZtVariable* m_script_locals = nullptr;
    ZtVariable** m_globals = nullptr;
    uint16_t m_global_count = 0;
    ZtHandler::Declaration* m_constants = nullptr;
    uint16_t m_constant_count = 0;
    uint16_t m_script_local_count = 0;
    ZtValueRef* m_initial_values = nullptr;
    // Script locals kept across a recompile while "preservevariables" is on.
    ZtVariable** m_preserved = nullptr;
    uint16_t m_preserved_count = 0;
};
