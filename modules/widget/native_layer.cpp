// The native layer's base: when the view shows, deferring geometry while it is hidden and cannot be
// captured, and the object's part in making and replacing its layer.

#include "modules/widget/native_layer.h"

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/keyword_tables.h"

// Notifications from the object are turned into the platform operations that a derived class
// supplies. Visibility, tool and the render flag meet in UpdateVisibility, which shows or hides
// the view and switches geometry deferral on or off; while deferral is on, new rectangles are
// stored and not applied. Giving an object a view replaces its old layer and replays the object's
// current state into the new one through the same notifications. The finder at the end locates the
// neighbouring layers among the owner's children.
void ZtNativeLayer::OnAttach()
{
    m_attached = true;
    DoAttach();
}

void ZtNativeLayer::OnDetach()
{
    m_attached = false;
    DoDetach();
}

bool ZtNativeLayer::OnPaint(ZtGContextRef context)
{
    return DoPaint(context);
}

void ZtNativeLayer::OnGeometryChanged(ZtRectangle rect)
{
    // While deferring, a newer rectangle overwrites the stored one, so a run of moves costs one
    // platform call when the layer comes back.
    if (m_geometry_deferred) {
        m_deferred_rect = rect;
        return;
    }
    DoSetGeometry(rect);
    m_rect = rect;
}

void ZtNativeLayer::OnViewportGeometryChanged(ZtRectangle rect)
{
    if (m_geometry_deferred) {
        m_deferred_viewport = rect;
        return;
    }
    DoSetViewportGeometry(rect);
    m_viewport = rect;
}

void ZtNativeLayer::OnVisibilityChanged(bool visible)
{
    // Taken before the field changes, so that the platform is called on a real flip alone. Under
    // the base rule, becoming visible while another tool is chosen goes from false to false and
    // does nothing.
    bool was = ShouldShowLayer();
    m_visible = visible;
    if (ShouldShowLayer() != was) UpdateVisibility();
}

void ZtNativeLayer::OnToolChanged(uint32_t tool)
{
    bool was = ShouldShowLayer();
    m_shown_for_tool = tool == kZtToolBrowse || tool == kZtToolHelp;
    if (ShouldShowLayer() != was) UpdateVisibility();
    if (m_object != nullptr && m_object->GetType() != 0) {
        ZtStack* stack = m_object->GetStack();
        // Asks for a redraw of the object's area even when the show state did not flip, provided
        // the object is open.
        if (stack != nullptr && m_object->GetOpenCount() != 0) stack->DirtyRect(m_object->GetRect());
    }
}

void ZtNativeLayer::OnLayerChanged()
{
    DoRelayer();
}

void ZtNativeLayer::SetCanRenderToContext(bool flag)
{
    if (flag == m_can_render_to_context) return;
    m_can_render_to_context = flag;
    // Needed although the flag has no part in the base show rule: a hidden layer that becomes able
    // to render must receive its deferred rectangles now.
    UpdateVisibility();
}

void ZtNativeLayer::UpdateVisibility()
{
    bool show = ShouldShowLayer();
    if (show || GetCanRenderToContext()) {
        if (m_geometry_deferred) {
            // Flushed before DoSetVisible below, so the view does not appear at an outdated place.
            DoSetViewportGeometry(m_deferred_viewport);
            DoSetGeometry(m_deferred_rect);
            m_viewport = m_deferred_viewport;
            m_rect = m_deferred_rect;
            m_geometry_deferred = false;
        }
    } else if (!m_geometry_deferred) {
        // Seeds the stored pair with the last applied one. If nothing moves while hidden, the
        // flush then repeats the current geometry and not leftovers from an earlier deferral.
        m_deferred_rect = m_rect;
        m_deferred_viewport = m_viewport;
        m_geometry_deferred = true;
    }
    DoSetVisible(show);
}

// ---- The object's layer.

void ZtObject::SetNativeLayer(void* view)
{
    ZtNativeLayer* old = m_native_layer;
    // Cleared before the delete, so the object never points at a destroyed layer, even if no new
    // one follows.
    m_native_layer = nullptr;
    delete old;
    if (view == nullptr) return;
    ZtNativeLayer* layer = ZtWindowsNativeLayerCreate(this, view);
    if (layer == nullptr) return;
    m_native_layer = layer;
    if (GetOpenCount() != 0) layer->OnAttach();
    // A new layer starts without deferral, so both rectangles reach the platform directly.
    // Visibility is sent last; until then m_visible is false and the base rule keeps the view from
    // being shown half set up.
    layer->OnGeometryChanged(GetRect());
    ZtRectangle viewport = {-32768, -32768, 65535, 65535};
    // A group shows its members only inside the part of its own rectangle that shows.
    if (m_owner != nullptr && m_owner->GetType() == kZtChunkTypeGroup) ZtGroup::GetEffectiveRectInGroup(m_owner, viewport);
    layer->OnViewportGeometryChanged(viewport);
    ZtStack* stack = GetStack();
    layer->OnToolChanged(stack != nullptr ? stack->GetTool(this) : g_tool);
    layer->OnVisibilityChanged(IsVisible(false));
}

namespace {

// Walks the owner's children, remembering the last layered object before `object` and the first
// after it.
class LayerFinder : public ZtObjectVisitor
{
public:
    explicit LayerFinder(ZtObject* object) : m_object(object) {}
    bool OnObject(ZtObject* object) override
    {
        // Tested before the layer check, so an object without a layer of its own still marks the
        // dividing point. With layered A and B, then the object, then unlayered C and layered D,
        // below moves from A to B, C is passed over, and D becomes above and ends the search.
        if (object == m_object) {
            m_passed = true;
            return true;
        }
        if (object->GetNativeLayer() == nullptr) return true;
        if (!m_passed) {
            below = object;
            return true;
        }
        above = object;
        return false;
    }
    bool OnControl(ZtObject* control) override { return OnObject(control); }
    bool OnGroup(ZtObject* group) override { return OnObject(group); }
    bool OnField(ZtObject* field) override { return OnObject(field); }
    bool OnWidget(ZtObject* widget) override { return OnObject(widget); }

    ZtObject* below = nullptr;
    ZtObject* above = nullptr;

private:
    ZtObject* m_object;
    bool m_passed = false;
};

LayerFinder Find(ZtObject* object)
{
    LayerFinder finder(object);
    // A null object or one without an owner skips the walk, leaving both neighbours null.
    ZtObject* owner = object != nullptr ? object->GetOwner() : nullptr;
    if (owner != nullptr) owner->VisitChildren(0, 0, &finder);
    return finder;
}

} // namespace

ZtObject* ZtNativeLayerFindBelow(ZtObject* object)
{
    return Find(object).below;
}

ZtObject* ZtNativeLayerFindAbove(ZtObject* object)
{
    return Find(object).above;
}
