// A list of stacks in window order: the list of open stacks decides the top stack and the modal
// state; a second list holds the main stacks awaiting deletion. This holds the part the main loop
// and shutdown use; the object model completes it.
#pragma once

#include <cstdint>
#include <vector>

class ZtStack;

class ZtStackList
{
public:
    ZtStackList() = default;

    bool IsEmpty() const { return m_stacks.empty(); }
    uint32_t GetCount() const { return uint32_t(m_stacks.size()); }
    // Puts the stack at the top (the front); nothing when it is already listed.
    void Add(ZtStack* stack);
    void Remove(ZtStack* stack);
    bool Contains(ZtStack* stack) const;
    // Takes the front stack off the list; null when it is empty.
    ZtStack* TakeFirst();
    // The stacks whose windows are iconified.
    uint32_t CountIconified() const;
    // Closes every listed stack (the list empties).
    void CloseAll();

    // The stack at `index` (from 0, front first), or null past the end.
    ZtStack* GetStackAt(uint32_t index) const { return index < m_stacks.size() ? m_stacks[index] : nullptr; }
    // The top stack: the front one until window modes order the list; null when it is empty.
    ZtStack* GetTopStack() const { return m_stacks.empty() ? nullptr : m_stacks.front(); }
    // Queues "idle" anew for the current card of every listed stack, due after the idle rate; the
    // ones already pending are cancelled.
    void RestartIdle();

private:
    std::vector<ZtStack*> m_stacks;
};
