// The field's text while the text engine has no paragraphs: one plain string.

#include "engine/text/field.h"

#include <initializer_list>

ZtField* g_clickField = nullptr;
ZtField* g_foundField = nullptr;
ZtField* g_activeField = nullptr;

ZtField::~ZtField()
{
    for (ZtField** slot : {&g_clickField, &g_foundField, &g_activeField})
        if (*slot == this) *slot = nullptr;
    if (m_text != nullptr) ZtValueRelease(m_text);
}

namespace {

bool Empty(ZtStringRef& r_text)
{
    r_text = ZtRetain(kZtEmptyString);
    return true;
}

} // namespace

bool ZtField::GetPositionAnswer(bool, uint32_t, ZtStringRef& r_text)
{
    return Empty(r_text);
}

bool ZtField::GetFoundAnswer(uint32_t, ZtStringRef& r_text)
{
    return Empty(r_text);
}

bool ZtField::GetSelectedChunk(ZtStringRef& r_text)
{
    return Empty(r_text);
}

bool ZtField::GetSelectedLine(ZtStringRef& r_text)
{
    return Empty(r_text);
}

bool ZtField::GetSelectedText(ZtStringRef& r_text)
{
    return Empty(r_text);
}

bool ZtField::GetSelectedLoc(ZtStringRef& r_text)
{
    return Empty(r_text);
}

bool ZtField::SetText(ZtCard*, ZtStringRef text, bool)
{
    // A copy, so a mutable string the caller keeps changing does not change the field.
    ZtStringRef copy;
    if (!ZtStringCopy(text, copy)) return false;
    if (m_text != nullptr) ZtValueRelease(m_text);
    m_text = copy;
    return true;
}

// Until the text engine lays the text out in paragraphs there is nothing a find can mark.
bool ZtField::Find(ZtExecContext&, uint32_t, uint32_t, ZtStringRef, bool)
{
    return false;
}

void ZtField::ClearFound()
{
    if (g_foundField == this) g_foundField = nullptr;
}

void ZtField::ShowFound() {}
