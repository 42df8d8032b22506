// The stack's input and window operations that the engine core calls.

#include "engine/objects/stack.h"

#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"

ZtStack* g_messageBoxStack = nullptr;

ZtStack::~ZtStack()
{
    FinalizeView();
    // Queued input for this stack must never reach it once it is gone; nor may the input state keep
    // pointing at it.
    ZtEventQueuePurgeTarget(this);
    ZtValueRelease(m_file_name);
    if (g_mouseStack == this) g_mouseStack = nullptr;
    if (g_clickStack == this) g_clickStack = nullptr;
    if (g_defaultStack == this) g_defaultStack = nullptr;
    if (g_staticDefaultStack == this) g_staticDefaultStack = nullptr;
    if (g_playingAudioClipStack == this) g_playingAudioClipStack = nullptr;
    if (g_messageBoxStack == this) g_messageBoxStack = nullptr;
    for (ZtCard* card : m_cards)
        delete card;
}

void ZtStack::AddCard(ZtCard* card)
{
    card->SetStack(this);
    m_cards.push_back(card);
    if (m_current_card == nullptr) m_current_card = card;
}

void ZtStack::HandleMouseEnter()
{
    ResetCursor(false);
    if (m_current_card != nullptr) m_current_card->Message(g_nameMouseEnter, nullptr);
}

void ZtStack::MouseLeave() {}

void ZtStack::KeyboardFocus()
{
    m_holds_keyboard_focus = true;
}

void ZtStack::KeyboardUnfocus()
{
    m_holds_keyboard_focus = false;
    ZtObject* focused = g_focusedObject;
    if (focused == nullptr || focused == this || focused->GetStack() != this) return;
    g_focusedObject = nullptr;
    focused->KeyboardUnfocus();
}

void ZtStack::ResetCursor(bool) {}

uint32_t ZtStack::GetTool(ZtObject*) const
{
    // The help tool is in effect everywhere. Every object allows the pointer tool until controls
    // can refuse it.
    if (g_tool == kZtToolHelp) return kZtToolHelp;
    return m_editable ? g_tool : kZtToolBrowse;
}

void ZtStack::InstallMenubar() {}

uint32_t ZtStack::GetMode() const
{
    if (m_window_mode == 0) return 0;
    return m_iconified ? 12 : m_window_mode;
}

uint32_t ZtStack::OpenWithMode(ZtRectangle, uint32_t mode)
{
    m_window_mode = mode;
    return 1;
}

void ZtStack::RaiseWindow() {}

bool ZtStack::AddAttachment(ZtStackAttachmentCallback callback, void* context)
{
    try {
        m_attachments.push_back({callback, context});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ZtStack::NotifyAttachments(uint32_t code)
{
    // By index and by copy: a callback may attach another one meanwhile.
    for (size_t i = 0; i < m_attachments.size(); ++i) {
        Attachment attachment = m_attachments[i];
        attachment.callback(attachment.context, this, code);
    }
}

bool ZtStack::VisitStacks(ZtStackVisitor visitor, void* data)
{
    return visitor(this, data);
}

void ZtStack::RemoveFromIdCache(ZtObject* object)
{
    // The stack keeps no id cache of its own yet: only the object's registration bit is cleared.
    object->SetRegistration(uint8_t(object->GetRegistration() & 0x7f));
}

void ZtStack::SetFileName(ZtStringRef path)
{
    if (path != nullptr) ZtValueRetain(path);
    ZtValueRelease(m_file_name);
    m_file_name = path;
}

uint32_t ZtStack::LoadByTag(ZtSystemFileHandle* handle, uint32_t version, uint8_t tag)
{
    if (tag != 3) return 2;
    return Load(handle, version);
}

uint32_t ZtStack::LoadSubstacks(ZtSystemFileHandle*, uint32_t)
{
    return 0;
}

ZtControl* ZtStack::FindControlById(uint32_t type, uint32_t id)
{
    for (ZtControl* control = m_controls; control != nullptr;) {
        ZtControl* found = control->FindById(type, id, false);
        if (found != nullptr) return found;
        control = static_cast<ZtControl*>(control->Next());
        if (control == m_controls) break;
    }
    return nullptr;
}

ZtStack* ZtStack::FindSubstackByName(ZtNameRef name)
{
    // Without substacks the stack can only match itself.
    return name != nullptr && HasName(name) ? this : nullptr;
}

ZtStack* ZtStack::LoadFromStackFiles(ZtNameRef)
{
    // No stack keeps a list of stack files yet.
    return nullptr;
}

ZtObject* ZtStack::GetObjectByName(uint32_t, ZtNameRef)
{
    // Objects are found by name once the stack's lookups exist.
    return nullptr;
}
