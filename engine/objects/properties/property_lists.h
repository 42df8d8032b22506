// The text of list-valued properties: lines collected one by one and handed over as one string.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtPropertyLineList
{
public:
    ZtPropertyLineList() = default;
    ZtPropertyLineList(const ZtPropertyLineList&) = delete;
    ZtPropertyLineList& operator=(const ZtPropertyLineList&) = delete;
    ~ZtPropertyLineList() { ZtValueRelease(m_text); }

    bool IsEmpty() const { return m_text == nullptr; }
    // Appends a line (false when memory runs out).
    bool Add(ZtStringRef line)
    {
        if (m_text == nullptr) return ZtStringCreateMutable(0, m_text) && ZtStringAppend(m_text, line);
        return ZtStringAppendChar(m_text, '\n') && ZtStringAppend(m_text, line);
    }
    bool AddNumber(uint32_t number)
    {
        ZtStringRef text = nullptr;
        bool ok = ZtStringFormat(text, "%d", int(number)) && Add(text);
        ZtValueRelease(text);
        return ok;
    }
    // Appends the lines of another list, when it has any.
    bool AddAll(const ZtPropertyLineList& other) { return other.m_text == nullptr || Add(other.m_text); }
    // The lines (the empty string when none), handed over; the list is empty again.
    bool Take(ZtStringRef& r_text)
    {
        if (m_text == nullptr) {
            r_text = ZtRetain(kZtEmptyString);
            return true;
        }
        bool ok = ZtStringCopyAndRelease(m_text, r_text);
        m_text = nullptr;
        return ok;
    }

private:
    ZtStringRef m_text = nullptr;
};
