// The field's text while the text engine has no paragraphs: one plain string.

#include "engine/text/field.h"

#include <initializer_list>

#include "engine/objects/dispatcher.h"
#include "engine/text/paragraph.h"

ZtField* g_clickField = nullptr;
ZtField* g_foundField = nullptr;
ZtField* g_activeField = nullptr;

ZtField::~ZtField()
{
    for (ZtField** slot : {&g_clickField, &g_foundField, &g_activeField})
        if (*slot == this) *slot = nullptr;
    if (g_dropField == this) g_dropField = nullptr;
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

// Without laid-out text there is no selection and no text under the mouse, and the edits of drag
// and drop change nothing.
bool ZtField::GetSelectionRange(uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    return false;
}

void ZtField::SelectRange(uint32_t, uint32_t) {}

bool ZtField::LocateAtMouse(uint32_t& r_index)
{
    r_index = 0;
    return false;
}

void ZtField::PasteParagraphs(ZtParagraph* paragraphs)
{
    while (paragraphs != nullptr)
        delete paragraphs->Remove(paragraphs);
}

void ZtField::MoveSelectedText(uint32_t) {}

void ZtField::DeleteRange(uint32_t, uint32_t) {}

bool ZtField::GetLastUndoStep(uint32_t, uint32_t& r_start, uint32_t& r_end)
{
    r_start = r_end = 0;
    return false;
}

void ZtField::UpdateFocusedField() {}
