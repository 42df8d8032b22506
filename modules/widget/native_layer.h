// The native layer of an object: a native view of the platform (a child window) shown in place of the
// object's own drawing. The object tells its layer of everything that matters to the view (attach and
// detach, rectangle, visible area, visibility, tool, layer); the base turns that into a few platform
// operations and decides when the view shows. A platform class provides the operations.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/context.h"

class ZtObject;

class ZtNativeLayer
{
public:
    explicit ZtNativeLayer(ZtObject* object) : m_object(object) {}
    ZtNativeLayer(const ZtNativeLayer&) = delete;
    ZtNativeLayer& operator=(const ZtNativeLayer&) = delete;

    virtual void OnAttach();
    virtual void OnDetach();
    // Paints the view into the context; false when it cannot.
    virtual bool OnPaint(ZtGContextRef context);
    virtual void OnGeometryChanged(ZtRectangle rect);
    virtual void OnViewportGeometryChanged(ZtRectangle rect);
    virtual void OnVisibilityChanged(bool visible);
    virtual void OnToolChanged(uint32_t tool);
    virtual void OnLayerChanged();
    virtual ~ZtNativeLayer() = default;
    // The view's native handle; false without one.
    virtual bool GetNativeView(void*& r_view) = 0;
    virtual bool GetCanRenderToContext() { return m_can_render_to_context; }

    // Stores the flag; when it changed, the visibility is worked out again.
    void SetCanRenderToContext(bool flag);
    bool IsAttached() const { return m_attached; }
    ZtObject* GetObject() const { return m_object; }

protected:
    virtual void DoAttach() = 0;
    virtual void DoDetach() = 0;
    virtual bool DoPaint(ZtGContextRef context) = 0;
    virtual void DoSetVisible(bool visible) = 0;
    virtual void DoSetGeometry(ZtRectangle rect) = 0;
    virtual void DoSetViewportGeometry(ZtRectangle rect) = 0;
    virtual void DoRelayer() = 0;
    // Shown under the browse or help tool while the object is visible.
    virtual bool ShouldShowLayer() { return m_shown_for_tool && m_visible; }

    // Applies what was deferred while the layer was hidden and could not render, or starts deferring.
    void UpdateVisibility();

private:
    ZtObject* m_object;
    bool m_attached = false;
    bool m_visible = false;
    bool m_shown_for_tool = false;
    bool m_can_render_to_context = true;
    ZtRectangle m_rect = {0, 0, 0, 0};
    ZtRectangle m_viewport = {0, 0, 0, 0};
    bool m_geometry_deferred = false;
    ZtRectangle m_deferred_rect = {0, 0, 0, 0};
    ZtRectangle m_deferred_viewport = {0, 0, 0, 0};
};

// The platform's layer for the view of the object, or null when this platform has none.
ZtNativeLayer* ZtWindowsNativeLayerCreate(ZtObject* object, void* view);

// Among the children of the object's owner, in its visiting order, the nearest object with a
// native layer before (below) or after (above) the object; null when there is none.
ZtObject* ZtNativeLayerFindBelow(ZtObject* object);
ZtObject* ZtNativeLayerFindAbove(ZtObject* object);
