// Drag and drop through the platform: the drop target of each stack window, which lets the
// dispatcher follow a drag over the stack and hands the drag's data to the drag board, and the
// drop source of a drag that starts in the engine (ZtWindowsScreen::PerformDragDrop).
#pragma once

#include <cstdint>

#include "platform/win32/include/zt_win32_ole_drag.h"

class ZtStack;

// Engine drag actions (0 none, 1 move, 2 copy, 4 link) and the platform's drop effects.
uint32_t ZtWindowsDropEffectsFromActions(uint32_t actions);
// The engine modifiers (1 shift, 2 control, 4 alt) of a drag's key state.
uint16_t ZtWindowsModifiersFromKeyState(DWORD key_state);

class ZtWindowsDropSource final : public IDropSource
{
public:
    HRESULT QueryInterface(REFIID iid, void** r_object) override;
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;
    // Cancel on escape, go on while the left button is down, else drop.
    HRESULT QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override;
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    ~ZtWindowsDropSource() = default;
    uint32_t m_references = 1;
};

// Made with one reference for a stack window and registered for it; the last release deletes it.
// While any exists they share the shell's drag-image service, when there is one.
class ZtWindowsDropTarget final : public IDropTarget
{
public:
    ZtWindowsDropTarget();

    HRESULT QueryInterface(REFIID iid, void** r_object) override;
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;
    HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* x_effect) override;
    HRESULT DragOver(DWORD key_state, POINTL point, DWORD* x_effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* x_effect) override;

    void SetStack(ZtStack* stack) { m_stack = stack; }
    ZtStack* GetStack() const { return m_stack; }
    // The number of drop targets alive.
    static uint32_t GetLiveCount() { return s_live; }

private:
    ~ZtWindowsDropTarget();
    // The drag's point (screen pixels) in the stack window's logical coordinates.
    bool LogicalPoint(POINTL point, int32_t& r_x, int32_t& r_y) const;

    uint32_t m_references = 1;
    ZtStack* m_stack = nullptr;
    // The effects the source allowed when the drag entered.
    DWORD m_allowed = DROPEFFECT_NONE;

    static uint32_t s_live;
    static IDropTargetHelper* s_helper;
    static bool s_helper_tried;
};
