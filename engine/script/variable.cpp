// Global and engine-held variables.

#include "engine/script/variable.h"

#include <new>

namespace {

ZtVariable* s_globals = nullptr;

} // namespace

ZtVariable::ZtVariable(ZtNameRef name) : m_name(ZtRetain(name)), m_value(ZtValueRetain(kZtEmptyString)) {}

ZtVariable::~ZtVariable()
{
    ZtValueRelease(m_value);
    ZtValueRelease(m_name);
}

bool ZtVariable::EnsureGlobal(ZtNameRef name, ZtVariable*& r_variable)
{
    ZtVariable* variable = FindGlobal(name);
    if (variable == nullptr) {
        variable = new (std::nothrow) ZtVariable(name);
        if (variable == nullptr) return false;
        variable->m_next = s_globals;
        s_globals = variable;
    }
    r_variable = variable;
    return true;
}

ZtVariable* ZtVariable::FindGlobal(ZtNameRef name)
{
    for (ZtVariable* variable = s_globals; variable != nullptr; variable = variable->m_next)
        if (ZtNameIsEqualToCaseless(variable->m_name, name)) return variable;
    return nullptr;
}

bool ZtVariable::CreateWithName(ZtNameRef name, ZtVariable*& r_variable)
{
    r_variable = new (std::nothrow) ZtVariable(name);
    return r_variable != nullptr;
}

void ZtVariable::FreeGlobals()
{
    while (ZtVariable* variable = s_globals) {
        s_globals = variable->m_next;
        delete variable;
    }
}

void ZtVariable::SetValue(ZtValueRef value)
{
    if (value == nullptr) value = kZtEmptyString;
    ZtValueRetain(value);
    ZtValueRelease(m_value);
    m_value = value;
}

void ZtVariable::Clear()
{
    SetValue(kZtEmptyString);
}
