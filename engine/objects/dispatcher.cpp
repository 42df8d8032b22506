// The dispatcher's stack bookkeeping used at start-up and shutdown, and its library mappings.

#include "engine/objects/dispatcher.h"

#include <algorithm>

#include "engine/objects/stack.h"

namespace {

// Out of memory here only means no mapping is found; the error is not the caller's to report.
void DiscardPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

} // namespace

ZtDispatcher::ZtDispatcher()
{
    if (!ZtArrayCreateMutable(m_library_mappings)) {
        m_library_mappings = nullptr;
        DiscardPendingError();
    }
}

ZtDispatcher::~ZtDispatcher()
{
    Close();
    ZtValueRelease(m_library_mappings);
}

void ZtDispatcher::Open()
{
    ZtObject::Open();
}

void ZtDispatcher::Close()
{
    ZtObject::Close();
    while (!m_stacks.empty()) {
        ZtStack* stack = m_stacks.back();
        m_stacks.pop_back();
        delete stack;
    }
    m_auxiliary_stacks.clear();
    m_menu_owner = nullptr;
    m_project_stack = nullptr;
}

bool ZtDispatcher::AppendStack(ZtStack* stack)
{
    if (stack == nullptr || HoldsStack(stack)) return true;
    m_stacks.push_back(stack);
    // A main stack hands what it does not handle to the dispatcher.
    stack->SetOwner(this);
    return true;
}

bool ZtDispatcher::AddAuxiliaryStack(ZtStack* stack)
{
    if (stack == nullptr || HoldsStack(stack)) return true;
    m_auxiliary_stacks.push_back(stack);
    return true;
}

void ZtDispatcher::RemoveStack(ZtStack* stack)
{
    m_stacks.erase(std::remove(m_stacks.begin(), m_stacks.end(), stack), m_stacks.end());
    m_auxiliary_stacks.erase(std::remove(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack),
                             m_auxiliary_stacks.end());
    if (m_menu_owner == stack) m_menu_owner = nullptr;
    if (m_project_stack == stack) m_project_stack = nullptr;
    if (stack != nullptr && stack->GetOwner() == this) stack->SetOwner(nullptr);
}

bool ZtDispatcher::HoldsStack(ZtStack* stack) const
{
    return std::find(m_stacks.begin(), m_stacks.end(), stack) != m_stacks.end() ||
           std::find(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack) != m_auxiliary_stacks.end();
}

ZtStack* ZtDispatcher::FindStack(ZtNameRef name) const
{
    if (name == nullptr || ZtNameIsEmpty(name)) return nullptr;
    for (ZtStack* stack : m_stacks) {
        ZtNameRef stack_name = stack->GetName();
        if (stack_name != nullptr && ZtNameIsEqualToCaseless(stack_name, name)) return stack;
    }
    return nullptr;
}

bool ZtDispatcher::FetchLibraryMapping(ZtStringRef name, ZtStringRef& r_path) const
{
    if (m_library_mappings == nullptr || ZtArrayIsEmpty(m_library_mappings)) return false;
    ZtNameRef key;
    if (!ZtNameCreate(name, key)) {
        DiscardPendingError();
        return false;
    }
    ZtValueRef value;
    bool found = ZtArrayFetchValue(m_library_mappings, false, key, value) &&
                 ZtValueGetTypeCode(value) == kZtValueTypeCodeString &&
                 !ZtStringIsEmpty(static_cast<ZtStringRef>(value));
    ZtValueRelease(key);
    if (found) r_path = ZtRetain(static_cast<ZtStringRef>(value));
    return found;
}

bool ZtDispatcher::VisitStacks(ZtStackVisitor visitor, void* data)
{
    // By position: a visitor may make the dispatcher drop a stack.
    for (size_t i = 0; i < m_stacks.size(); ++i)
        if (!m_stacks[i]->VisitStacks(visitor, data)) return false;
    return true;
}

bool ZtDispatcher::IsAuxiliaryStack(const ZtStack* stack) const
{
    return std::find(m_auxiliary_stacks.begin(), m_auxiliary_stacks.end(), stack) != m_auxiliary_stacks.end();
}

void ZtDispatcher::DestroyStack(ZtStack* stack)
{
    if (stack == nullptr) return;
    RemoveStack(stack);
    delete stack;
}

ZtStack* ZtDispatcher::GetHomeStack() const
{
    if (m_project_stack != nullptr) return m_project_stack;
    return m_stacks.empty() ? nullptr : m_stacks.front();
}
