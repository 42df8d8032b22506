// Parameter chains.

#include "engine/script/parameter.h"

#include <new>

ZtParameter::~ZtParameter()
{
    // Iterative, so that a long chain does not recurse once per parameter.
    ZtParameter* next = m_next;
    m_next = nullptr;
    while (next != nullptr) {
        ZtParameter* after = next->m_next;
        next->m_next = nullptr;
        delete next;
        next = after;
    }
    if (m_value != nullptr) ZtValueRelease(m_value);
}

void ZtParameter::SetValue(ZtValueRef value)
{
    if (value != nullptr) ZtValueRetain(value);
    if (m_value != nullptr) ZtValueRelease(m_value);
    m_value = value;
}

ZtParameter* ZtParameter::CreateChain(const ZtValueRef* values, uint32_t count, bool& r_ok)
{
    r_ok = true;
    ZtParameter* first = nullptr;
    ZtParameter* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ZtParameter* parameter = new (std::nothrow) ZtParameter;
        if (parameter == nullptr) {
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
