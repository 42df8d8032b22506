// The native layer of the Windows build: the object's native view (a child window) placed in a
// container window of the layer's own, a child of the stack's window sized to the object's visible
// part, so that the container clips the view while the view keeps the object's full size; and the
// view captured into a bitmap so the object can be drawn while the view is hidden.
#pragma once

#include "modules/widget/native_layer.h"
#include "platform/win32/include/zt_win32_window.h"

class ZtWindowsNativeLayer : public ZtNativeLayer
{
public:
    ZtWindowsNativeLayer(ZtObject* object, HWND view) : ZtNativeLayer(object), m_view(view) {}
    // Destroys the view and the snapshot bitmap; the container stays with the stack's window,
    // which destroys it with itself.
    ~ZtWindowsNativeLayer() override;

    bool GetNativeView(void*& r_view) override;

    HWND GetContainer() const { return m_container; }
    ZtRectangle GetContainerRect() const { return m_container_rect; }

protected:
    void DoAttach() override;
    void DoDetach() override;
    bool DoPaint(ZtGContextRef context) override;
    void DoSetVisible(bool visible) override;
    void DoSetGeometry(ZtRectangle rect) override;
    void DoSetViewportGeometry(ZtRectangle rect) override;
    void DoRelayer() override;

private:
    // Sizes the container to the viewport clipped by the rectangle, in the window's pixels.
    void UpdateContainer();

    HWND m_view;
    HBITMAP m_snapshot = nullptr;
    HWND m_container = nullptr;
    ZtRectangle m_container_rect = {0, 0, 0, 0};
    ZtRectangle m_rect = {0, 0, 0, 0};
    ZtRectangle m_viewport = {0, 0, 0, 0};
};
