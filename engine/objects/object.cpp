// The object base's default behaviour.

#include "engine/objects/object.h"

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"

ZtObject::~ZtObject()
{
    // The keyboard focus must not stay with an object that is gone.
    if (g_focusedObject == this) g_focusedObject = nullptr;
    if (g_targetObject == this) g_targetObject = nullptr;
    if (m_name != nullptr) ZtValueRelease(m_name);
    DeletePropertySets();
}

uint32_t ZtObject::Message(ZtNameRef name, ZtParameter* parameters)
{
    if (g_lockMessages || g_exitToTop) return kZtExecStatusNotHandled;
    return Handle(kZtHandlerTypeMessage, name, parameters);
}

uint32_t ZtObject::Handle(ZtHandlerType, ZtNameRef, ZtParameter*)
{
    return kZtExecStatusNotHandled;
}

void ZtObject::Timer(ZtNameRef name, ZtParameter* parameters)
{
    Message(name, parameters);
}

bool ZtObject::MouseMove(int32_t, int32_t)
{
    return false;
}

bool ZtObject::MouseDown(uint16_t)
{
    return false;
}

bool ZtObject::MouseDoubleDown(uint16_t)
{
    return false;
}

bool ZtObject::MouseUp(uint16_t, bool)
{
    return false;
}

bool ZtObject::MouseDoubleUp(uint16_t)
{
    return false;
}

bool ZtObject::KeyDown(ZtStringRef, uint32_t)
{
    return false;
}

bool ZtObject::KeyUp(ZtStringRef, uint32_t)
{
    return false;
}

void ZtObject::KeyboardUnfocus() {}

ZtStack* ZtObject::GetStack() const
{
    return nullptr;
}

void ZtObject::OnToolChanged(uint32_t) {}

bool ZtObject::GetLongId(ZtStringRef& r_id)
{
    if (m_name == nullptr) return ZtStringCopy(kZtEmptyString, r_id);
    return ZtStringCopy(ZtNameGetString(m_name), r_id);
}

void ZtObject::SetName(ZtNameRef name)
{
    if (name != nullptr) ZtValueRetain(name);
    if (m_name != nullptr) ZtValueRelease(m_name);
    m_name = name;
}

uint32_t ZtObject::GetType() const
{
    return 0;
}
