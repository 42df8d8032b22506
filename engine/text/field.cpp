// The field's text while the text engine has no paragraphs: one plain string.

#include "engine/text/field.h"

ZtField::~ZtField()
{
    if (m_text != nullptr) ZtValueRelease(m_text);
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
