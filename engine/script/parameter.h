// Parameters of messages and handler calls: a chain of records, each holding the value of one
// actual parameter. This holds the part that messages sent by the engine use (a chain of values);
// parsed parameters with argument expressions and by-reference containers build on it.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtParameter
{
public:
    ZtParameter() = default;
    // Deletes the rest of the chain too, and releases the value.
    ~ZtParameter();

    ZtParameter* GetNext() const { return m_next; }
    void SetNext(ZtParameter* next) { m_next = next; }

    // The value, borrowed; null when none is set.
    ZtValueRef GetValue() const { return m_value; }
    // Holds `value` retained, releasing the previous one.
    void SetValue(ZtValueRef value);

    // A chain of parameters holding `values` (retained), in order; null when `count` is 0 or memory
    // runs out (then `r_ok` is false).
    static ZtParameter* CreateChain(const ZtValueRef* values, uint32_t count, bool& r_ok);

private:
    ZtParameter(const ZtParameter&) = delete;
    ZtParameter& operator=(const ZtParameter&) = delete;

    ZtParameter* m_next = nullptr;
    ZtValueRef m_value = nullptr;
};
