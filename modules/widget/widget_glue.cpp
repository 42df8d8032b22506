// Widget values and their calls into the module instance: creation and destruction, the three call
// modes, properties and annotations, the tree of children, painting, timers and the life-cycle
// events.

#include "modules/widget/widget.h"

#include <cmath>

#include "engine/controls/widget.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/exec/extensions.h"
#include "engine/objects/stack.h"
#include "engine/system/system.h"
#include "foundation/value_private.h"
#include "modules/canvas/canvas.h"
#include "modules/canvas/canvas_private.h"
#include "modules/engine_bindings/engine_bindings.h"
#include "modules/widget/native_layer.h"
#include "modules/widget_event_manager.h"

// Keeps widget values, each a custom value whose extra bytes hold its data and the module instance
// that runs its handlers. A root takes its host, frame and disabled state from a control; a child
// has its own frame and flags and reaches the host through its owners. Handler calls set the
// current widget and restore it afterwards, and they come in three forms: plain, dispatched with
// the host as script target, and guarded with script access shut off. Opening, closing, painting
// and hit testing walk the tree of children and rely on the owner links being in place.
ZtTypeInfoRef kZtWidgetTypeInfo = nullptr;
// Borrowed, not retained. Each call saves the old value and puts it back, so nested calls between
// widgets unwind properly.
ZtWidgetRef g_currentWidget = nullptr;

namespace {

// Catching takes the pending error over, so it has to be released here. For failures that have
// nowhere to be reported.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

void ReleaseInstanceAndContents(ZtWidgetData& data)
{
    ZtScriptReleaseInstance(data.instance);
    data.instance = nullptr;
    ZtValueRelease(data.annotations);
    data.annotations = nullptr;
}

} // namespace

// Null for anything that is not a widget, null included. Functions here use this as their type
// check, so they can be given arbitrary values.
ZtWidgetData* ZtWidgetGetData(ZtValueRef value)
{
    if (!ZtWidgetIsWidget(value)) return nullptr;
    return static_cast<ZtWidgetData*>(ZtCustomValueGetExtraBytesPtr(static_cast<ZtCustomValueRef>(value)));
}

// The type is compared by identity. Before the library has started there is no type, and no value
// counts as a widget.
bool ZtWidgetIsWidget(ZtValueRef value)
{
    return value != nullptr && kZtWidgetTypeInfo != nullptr && ZtValueGetTypeInfo(value) == kZtWidgetTypeInfo;
}

// ---- The type's callbacks.

void ZtWidgetDestroyValue(ZtValueRef value)
{
    auto* data =
        static_cast<ZtWidgetData*>(ZtCustomValueGetExtraBytesPtr(static_cast<ZtCustomValueRef>(value)));
    // Without an instance there is no handler to tell, as after a failed creation: Create clears
    // the instance before it releases the value, so "OnDestroy" is not sent for a widget that was
    // not completed.
    if (data->instance == nullptr) {
        ZtValueRelease(data->children);
        ZtValueRelease(data->annotations);
        return;
    }
    // Comes first, while the owner link and the instance are still there.
    ZtWidgetCancelTimer(value);
    if (data->children != nullptr) {
        uint32_t index = 0;
        ZtValueRef child;
        while (ZtProperListIterate(data->children, index, child)) {
            ZtWidgetData* child_data = ZtWidgetGetData(child);
            // A child may outlive its owner through other references. Its owner pointer is not
            // counted, so it is cleared here, or later walks up the tree would follow a dead
            // pointer.
            if (child_data != nullptr) child_data->owner = nullptr;
        }
        ZtValueRelease(data->children);
        data->children = nullptr;
    }
    // By now the child list is gone, so "OnDestroy" finds a widget without children, while its
    // annotations remain until the handler has returned.
    ZtWidgetOnDestroy(value);
    ReleaseInstanceAndContents(*data);
}

// A widget has identity, so a copy is the same widget with one more reference. With `release` the
// caller's own reference becomes the copy's and the count does not change.
bool ZtWidgetCopyValue(ZtValueRef value, bool release, ZtValueRef& r_copy)
{
    r_copy = release ? value : ZtValueRetain(value);
    return true;
}

bool ZtWidgetEqualValue(ZtValueRef value, ZtValueRef other)
{
    return value == other;
}

// Equality is identity, so the address serves as hash: equal widgets hash alike, and the hash
// stays the same however the widget's content changes.
ZtHashCode ZtWidgetHashValue(ZtValueRef value)
{
    return ZtHashCode(reinterpret_cast<uintptr_t>(value));
}

bool ZtWidgetDescribeValue(ZtValueRef, ZtStringRef& r_description)
{
    return ZtStringCreateWithCString("<widget>", r_description);
}

ZtTypeInfoRef ZtWidgetTypeInfo(void)
{
    return kZtWidgetTypeInfo;
}

// ---- Creation.

namespace {

// On success the new reference goes to `r_widget`; on failure the value is released and `r_widget`
// is left untouched.
bool Create(bool is_root, ZtWidget* host, ZtNameRef kind, ZtWidgetRef& r_widget)
{
    // Stack files can be read before the module libraries start (or without them): their widgets
    // load without an instance.
    if (kZtWidgetTypeInfo == nullptr) return ZtErrorThrowGeneric(ZtSTR("the widget library is not started"));
    ZtCustomValueRef value;
    if (!ZtValueCreateCustom(kZtWidgetTypeInfo, sizeof(ZtWidgetData), value)) return false;
    ZtWidgetData* data = ZtWidgetGetData(value);
    *data = ZtWidgetData{};
    // Set before "OnCreate" runs, so the handler already finds the host of a root.
    data->is_root = is_root;
    data->host = host;

    ZtScriptModuleRef module = nullptr;
    if (!ZtScriptFindLoadedModule(kind, module)) {
        ZtValueRelease(value);
        if (ZtErrorIsPending()) return false; // a built-in module that could not be read
        return ZtErrorThrowGenericWithMessage(ZtSTR("unknown module '%{module}'"), "module",
                                              static_cast<ZtValueRef>(kind), nullptr);
    }
    if (!ZtScriptPrepareModule(module) || !ZtScriptInstantiateModule(module, data->instance)) {
        // Makes sure an error is pending when the script engine failed without raising one.
        if (!ZtErrorIsPending()) ZtErrorThrowGeneric(ZtSTR("could not instantiate module"));
        data->instance = nullptr;
        ZtValueRelease(value);
        return false;
    }
    if (!ZtWidgetOnCreate(value)) {
        ZtScriptReleaseInstance(data->instance);
        // Cleared before the release below, so that destroying the value takes the short path and
        // does not send "OnDestroy" or release the instance a second time.
        data->instance = nullptr;
        ZtValueRelease(value);
        return false;
    }
    r_widget = value;
    return true;
}

} // namespace

bool ZtWidgetCreateRoot(ZtWidget* host, ZtNameRef kind, ZtWidgetRef& r_widget)
{
    return Create(true, host, kind, r_widget);
}

// A child starts without a host and an owner; ZtWidgetPlace connects it. Until then its dispatched
// handlers run without script access.
bool ZtWidgetCreateChild(ZtNameRef kind, ZtWidgetRef& r_widget)
{
    return Create(false, nullptr, kind, r_widget);
}

// ---- Operations of a widget value.

bool ZtWidgetIsRoot(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    return data != nullptr && data->is_root;
}

// Climbs the owners to the root, which alone stores the host. A child that is not in a tree, or
// whose topmost owner is not a root, has none. The climb ends because ZtWidgetPlace refuses loops.
ZtWidget* ZtWidgetGetHost(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return nullptr;
    if (data->is_root) return data->host;
    return data->owner != nullptr ? ZtWidgetGetHost(data->owner) : nullptr;
}

ZtWidgetRef ZtWidgetGetOwner(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    return data != nullptr && !data->is_root ? data->owner : nullptr;
}

// The two cases use different origins: a root's frame comes from the control and is in card
// coordinates, a child's is relative to its owner. Anything that mixes levels has to add or
// subtract the frames on the way.
ZtGRectangle ZtWidgetGetFrame(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return {0, 0, 0, 0};
    if (data->is_root) {
        if (data->host == nullptr) return {0, 0, 0, 0};
        ZtRectangle rect = data->host->GetRect();
        return {float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
    }
    return {data->frame[0], data->frame[1], data->frame[2], data->frame[3]};
}

bool ZtWidgetGetDisabled(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return false;
    if (data->is_root) return data->host != nullptr && (data->host->GetFlags() & kZtObjectFlagDisabled) != 0;
    // Bit 0 of the child's own flags; the state of its owners is not taken into account.
    return (data->child_flags & 1) != 0;
}

// ---- Handler calls.

bool ZtWidgetCallHandler(ZtWidgetRef widget, ZtNameRef name, ZtValueRef* x_arguments, uint32_t count,
                         ZtValueRef* r_result)
{
    // The call the other two forms are built on. A widget without an instance answers success with
    // a null result. On failure `r_result` is not written, so callers set it beforehand.
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->instance == nullptr) {
        if (r_result != nullptr) *r_result = nullptr;
        return true;
    }
    ZtValueRef saved = g_currentWidget;
    g_currentWidget = widget;
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host != nullptr) host->RaiseInUse();
    // The instance outlives the call even when a handler releases its widget.
    ZtScriptInstanceRef instance = ZtScriptRetainInstance(data->instance);
    ZtValueRef result = nullptr;
    bool ok = ZtScriptTryCallHandlerByName(instance, name, x_arguments, count, result);
    ZtScriptReleaseInstance(instance);
    if (host != nullptr) host->LowerInUse();
    g_currentWidget = saved;
    // The result belongs to the caller when one was asked for; otherwise it is released here, so
    // callers that pass null leak nothing.
    if (ok && r_result != nullptr)
        *r_result = result;
    else
        ZtValueRelease(result);
    return ok;
}

// For events whose handlers may use script objects. With a host, the host becomes the script
// target, its stack the default stack, and a failure is reported through it. Without one, script
// access is shut off for the call and the error stays pending for the caller.
bool ZtWidgetDispatch(ZtWidgetRef widget, ZtNameRef name, ZtValueRef* x_arguments, uint32_t count,
                      ZtValueRef* r_result)
{
    ZtWidget* host = ZtWidgetGetHost(widget);
    bool ok;
    if (host != nullptr) {
        ZtObject* saved_target = g_targetObject;
        uint32_t saved_part = g_targetPart;
        ZtStack* saved_stack = g_defaultStack;
        ZtStack* stack = host->GetStack();
        // The targets are saved and restored around the call because a handler can be reached from
        // within another script that has its own target.
        g_targetObject = host;
        g_targetPart = 0;
        if (stack != nullptr) g_defaultStack = stack;
        ok = ZtWidgetCallHandler(widget, name, x_arguments, count, r_result);
        g_targetObject = saved_target;
        g_targetPart = saved_part;
        // A handler that changed the default stack keeps its change.
        if (g_defaultStack == stack) g_defaultStack = saved_stack;
        if (!ok) host->ReportError();
    } else {
        ZtEngineDisallowScriptAccess();
        ok = ZtWidgetCallHandler(widget, name, x_arguments, count, r_result);
        ZtEngineAllowScriptAccess();
    }
    return ok;
}

// For moments when scripts must not run, such as painting, loading, saving and creation. Unlike
// ZtWidgetDispatch it leaves no handler error pending: the host reports it, or it is dropped when
// there is no host.
bool ZtWidgetCallGuarded(ZtWidgetRef widget, ZtNameRef name, ZtValueRef* x_arguments, uint32_t count,
                         ZtValueRef* r_result)
{
    ZtEngineDisallowScriptAccess();
    bool ok = ZtWidgetCallHandler(widget, name, x_arguments, count, r_result);
    ZtEngineAllowScriptAccess();
    if (!ok) {
        ZtWidget* host = ZtWidgetGetHost(widget);
        if (host != nullptr)
            host->ReportError();
        else
            DropPendingError();
    }
    return ok;
}

// Runs the handler at once, through ZtWidgetDispatch, and discards its result. The list is
// unpacked into an array, since handlers take their arguments that way.
bool ZtWidgetPost(ZtWidgetRef widget, ZtNameRef name, ZtProperListRef arguments)
{
    uint32_t count = arguments != nullptr ? ZtProperListGetLength(arguments) : 0;
    ZtValueRef* values = nullptr;
    if (count != 0) {
        void* block;
        if (!ZtMemoryAllocate(sizeof(ZtValueRef) * count, block)) return false;
        values = static_cast<ZtValueRef*>(block);
        // Each argument gets its own reference, so a handler that changes the list or assigns to a
        // parameter does not disturb the caller's values. The loop after the call releases
        // whatever the slots hold by then.
        for (uint32_t i = 0; i < count; i++)
            values[i] = ZtValueRetain(ZtProperListFetchElementAtIndex(arguments, i));
    }
    bool ok = ZtWidgetDispatch(widget, name, values, count, nullptr);
    for (uint32_t i = 0; i < count; i++)
        ZtValueRelease(values[i]);
    ZtMemoryDeallocate(values);
    return ok;
}

// ---- Properties.

namespace {

// Null for a non-widget or a widget without an instance; the queries then answer that nothing was
// found.
ZtScriptModuleRef ModuleOf(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    return data != nullptr && data->instance != nullptr ? ZtScriptGetInstanceModule(data->instance) : nullptr;
}

// Builds the name of the handler that serves one element of a property: "Label" gives
// "GetLabelOfElement" for reading and "SetLabelOfElement" for writing. The string is given up to
// the name, so only the name has to be released.
bool ElementHandlerName(ZtNameRef name, bool is_getter, ZtNameRef& r_name)
{
    ZtStringRef text;
    if (!ZtStringFormat(text, "%s%@Of%@", is_getter ? "Get" : "Set", name, ZtSTR("Element"))) return false;
    return ZtNameCreateAndRelease(text, r_name);
}

} // namespace

bool ZtWidgetQueryProperty(ZtWidgetRef widget, ZtNameRef name, ZtTypeInfoRef& r_getter,
                           ZtTypeInfoRef& r_setter)
{
    ZtScriptModuleRef module = ModuleOf(widget);
    return module != nullptr && ZtScriptQueryPropertyTypes(module, name, r_getter, r_setter);
}

// Says whether the module has a suitable element handler and gives the type of the element's
// value. A failure to build the name counts as not found, and its error is dropped.
bool ZtWidgetQueryElementHandler(ZtWidgetRef widget, ZtNameRef name, bool is_getter, ZtTypeInfoRef& r_type)
{
    ZtScriptModuleRef module = ModuleOf(widget);
    if (module == nullptr) return false;
    ZtNameRef handler;
    if (!ElementHandlerName(name, is_getter, handler)) {
        DropPendingError();
        return false;
    }
    ZtTypeInfoRef type = nullptr;
    bool found = ZtScriptQueryHandlerType(module, handler, type);
    ZtValueRelease(handler);
    if (!found || type == nullptr) return false;
    // A getter takes the index and returns the value; a setter takes the index and the value. So
    // the value's type is the getter's return type or the setter's second parameter, number 1
    // counting from 0. A handler with another number of parameters does not count.
    uint32_t wanted = is_getter ? 1 : 2;
    if (ZtHandlerTypeInfoGetParameterCount(type) != wanted) return false;
    r_type = is_getter ? ZtHandlerTypeInfoGetReturnType(type) : ZtHandlerTypeInfoGetParameterType(type, 1);
    return true;
}

// The property may be backed by a handler, so the current widget is set as for a handler call.
// Errors, including the one for a missing instance, stay pending for the caller; they are not
// reported here.
bool ZtWidgetGetProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef& r_value)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->instance == nullptr)
        return ZtErrorThrowGeneric(ZtSTR("widget has no instance"));
    ZtValueRef saved = g_currentWidget;
    g_currentWidget = widget;
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host != nullptr) host->RaiseInUse();
    bool ok = ZtScriptGetProperty(data->instance, name, r_value);
    if (host != nullptr) host->LowerInUse();
    g_currentWidget = saved;
    return ok;
}

bool ZtWidgetSetProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef value)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->instance == nullptr)
        return ZtErrorThrowGeneric(ZtSTR("widget has no instance"));
    ZtValueRef saved = g_currentWidget;
    g_currentWidget = widget;
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host != nullptr) host->RaiseInUse();
    bool ok = ZtScriptSetProperty(data->instance, name, value);
    if (host != nullptr) host->LowerInUse();
    g_currentWidget = saved;
    return ok;
}

bool ZtWidgetGetElementProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef index, ZtValueRef& r_value)
{
    ZtNameRef handler;
    if (!ElementHandlerName(name, true, handler)) return false;
    // The argument array owns its references, and the slot, not `index`, is released after the
    // call, since the handler may have replaced what is in it.
    ZtValueRef arguments[1] = {ZtValueRetain(index)};
    r_value = nullptr;
    bool ok = ZtWidgetCallGuarded(widget, handler, arguments, 1, &r_value);
    ZtValueRelease(arguments[0]);
    ZtValueRelease(handler);
    return ok;
}

bool ZtWidgetSetElementProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef index, ZtValueRef value)
{
    ZtNameRef handler;
    if (!ElementHandlerName(name, false, handler)) return false;
    ZtValueRef arguments[2] = {ZtValueRetain(index), ZtValueRetain(value)};
    bool ok = ZtWidgetCallGuarded(widget, handler, arguments, 2, nullptr);
    ZtValueRelease(arguments[0]);
    ZtValueRelease(arguments[1]);
    ZtValueRelease(handler);
    return ok;
}

// Annotations are kept by the widget itself, not by its module, so this works without an instance
// too. The caller gets a reference of its own, or null when there is no such entry.
void ZtWidgetGetAnnotation(ZtWidgetRef widget, ZtNameRef name, ZtValueRef& r_value)
{
    r_value = nullptr;
    ZtWidgetData* data = ZtWidgetGetData(widget);
    ZtValueRef value;
    if (data != nullptr && data->annotations != nullptr &&
        ZtArrayFetchValue(data->annotations, false, name, value))
        r_value = ZtValueRetain(value);
}

bool ZtWidgetSetAnnotation(ZtWidgetRef widget, ZtNameRef name, ZtValueRef value)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return false;
    // The array is made on the first store, so widgets without annotations carry none. A null
    // reference is stored as kZtNull, which keeps the entry present.
    if (data->annotations == nullptr && !ZtArrayCreateMutable(data->annotations)) return false;
    return ZtArrayStoreValue(data->annotations, false, name, value != nullptr ? value : kZtNull);
}

// ---- The tree.

bool ZtWidgetCopyChildren(ZtWidgetRef widget, ZtProperListRef& r_children)
{
    // Without children the shared empty list is returned with a reference added, so the caller
    // releases the result in either case.
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->children == nullptr) {
        r_children = ZtRetain(kZtEmptyProperList);
        return true;
    }
    return ZtProperListCopy(data->children, r_children);
}

bool ZtWidgetHitTest(ZtWidgetRef widget, float x, float y, ZtWidgetRef& r_widget)
{
    r_widget = nullptr;
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return true;
    ZtGRectangle frame = ZtWidgetGetFrame(widget);
    // The left and top edges are inside, the right and bottom ones outside: with x 10 and width
    // 20, 10 hits and 30 misses, so neighbours that touch do not both claim a point. A point
    // outside the frame is not tried on the children, which matches the clipping in painting.
    if (x < frame.x || x >= frame.x + frame.width || y < frame.y || y >= frame.y + frame.height) return true;
    // Children's frames are relative to this widget, so the point is moved to its origin before
    // going down.
    float local_x = x - frame.x, local_y = y - frame.y;
    bool ok = true;
    uint32_t count = data->children != nullptr ? ZtProperListGetLength(data->children) : 0;
    // Children are painted in list order, later ones on top, so they are tried from last to first
    // and the topmost one wins. The widget itself is the answer only when no child is hit.
    for (uint32_t i = count; i-- > 0;) {
        ZtWidgetRef hit = nullptr;
        if (!ZtWidgetHitTest(ZtProperListFetchElementAtIndex(data->children, i), local_x, local_y, hit))
            ok = false;
        if (hit != nullptr) {
            r_widget = hit;
            return ok;
        }
    }
    r_widget = widget;
    return ok;
}

// Adds the frame origin at each level up to and including the root. With the root at (100, 50) and
// a child in it at (10, 5), the child's point (2, 3) becomes (112, 58). ZtWidgetMapPointFromCard
// subtracts the same origins and must walk the same chain.
ZtGPoint ZtWidgetMapPointToCard(ZtWidgetRef widget, ZtGPoint point)
{
    for (ZtWidgetRef at = widget; at != nullptr; at = ZtWidgetGetOwner(at)) {
        ZtGRectangle frame = ZtWidgetGetFrame(at);
        point.x += frame.x;
        point.y += frame.y;
    }
    return point;
}

ZtGPoint ZtWidgetMapPointFromCard(ZtWidgetRef widget, ZtGPoint point)
{
    for (ZtWidgetRef at = widget; at != nullptr; at = ZtWidgetGetOwner(at)) {
        ZtGRectangle frame = ZtWidgetGetFrame(at);
        point.x -= frame.x;
        point.y -= frame.y;
    }
    return point;
}

namespace {

// Compares by identity and leaves `r_index` untouched when the value is not found. A missing list
// counts as empty.
bool IndexOf(ZtProperListRef list, ZtValueRef value, uint32_t& r_index)
{
    if (list == nullptr) return false;
    uint32_t count = ZtProperListGetLength(list);
    for (uint32_t i = 0; i < count; i++)
        if (ZtProperListFetchElementAtIndex(list, i) == value) {
            r_index = i;
            return true;
        }
    return false;
}

// Whether the widget is in an opened control; this decides if placing and unplacing have to send
// the open and close events.
bool HostIsOpen(ZtWidgetRef widget)
{
    ZtWidget* host = ZtWidgetGetHost(widget);
    return host != nullptr && host->GetOpenCount() != 0;
}

} // namespace

bool ZtWidgetPlace(ZtWidgetRef owner, ZtWidgetRef child, ZtWidgetRef relative, bool below)
{
    // Puts a new child into the owner's list or moves one that is already there. List order is
    // layer order, with index 0 at the bottom.
    ZtWidgetData* data = ZtWidgetGetData(owner);
    ZtWidgetData* child_data = ZtWidgetGetData(child);
    if (data == nullptr || child_data == nullptr) return ZtErrorThrowGeneric(ZtSTR("not a widget"));
    // A root has no owner to take: it stays where it is.
    if (child_data->is_root) return ZtErrorThrowGeneric(ZtSTR("A root widget cannot be placed"));
    // Nor inside one of its own descendants: the owners would form a loop that every walk up the
    // tree (host, mapping, redraw) would follow for ever.
    for (ZtWidgetRef at = owner; at != nullptr; at = ZtWidgetGetOwner(at))
        if (at == child) return ZtErrorThrowGeneric(ZtSTR("A widget cannot be placed inside itself"));
    if (data->children == nullptr && !ZtProperListCreateMutable(data->children)) return false;

    uint32_t count = ZtProperListGetLength(data->children);
    uint32_t index;
    if (relative != nullptr) {
        if (!IndexOf(data->children, relative, index))
            return ZtErrorThrowGeneric(ZtSTR("Relative widget is not a child of this widget"));
        // Inserting at an index pushes the element there up, so `relative`'s own index puts the
        // child just below it and the next index just above.
        if (!below) index += 1;
    } else {
        index = below ? 0 : count;
    }
    if (child_data->owner != nullptr) {
        if (child_data->owner != owner)
            return ZtErrorThrowGeneric(ZtSTR("Widget is already placed inside another widget"));
        // Placing a child relative to itself changes nothing. It must end here, since the removal
        // below would take the reference point away.
        if (relative == child) return true;
        uint32_t old_index;
        if (IndexOf(data->children, child, old_index)) {
            ZtValueRetain(child);
            ZtProperListRemoveElement(data->children, old_index);
            // Taking the child out shifts later elements down by one. In [A, B, C], moving A above
            // C gives index 3; A was at 0, so the index becomes 2, and inserting into [B, C] gives
            // [B, C, A].
            if (old_index < index) index -= 1;
            bool ok = ZtProperListInsertElement(data->children, child, index);
            ZtValueRelease(child);
            if (!ok) return false;
            ZtWidgetRedrawAll(child, nullptr);
            return true;
        }
    }
    if (!ZtProperListInsertElement(data->children, child, index)) return false;
    // Set before anything below, because the host, and with it the open event, the pointer update
    // and the redraw, is found through the owner.
    child_data->owner = owner;
    bool ok = true;
    // A failing "OnOpen" is passed on in the result, but the child stays placed.
    if (HostIsOpen(owner)) ok = ZtWidgetOnOpen(child);
    if (g_widgetEventManager != nullptr) g_widgetEventManager->OnWidgetPlaced(child);
    ZtWidgetRedrawAll(child, nullptr);
    return ok;
}

bool ZtWidgetUnplace(ZtWidgetRef owner, ZtWidgetRef child)
{
    ZtWidgetData* data = ZtWidgetGetData(owner);
    ZtWidgetData* child_data = ZtWidgetGetData(child);
    uint32_t index;
    if (data == nullptr || child_data == nullptr || child_data->owner != owner ||
        !IndexOf(data->children, child, index))
        return ZtErrorThrowGeneric(ZtSTR("Widget is not a child of this widget"));
    // The child is closed while it is still connected, so its handlers find the host and its timer
    // can be cancelled.
    if (HostIsOpen(owner)) ZtWidgetOnClose(child);
    // The list holds the child's reference: keep one while it is taken out.
    ZtValueRetain(child);
    ZtProperListRemoveElement(data->children, index);
    if (g_widgetEventManager != nullptr) g_widgetEventManager->OnWidgetUnplaced(child);
    ZtWidgetRedrawAll(child, nullptr);
    // The owner link goes last: the pointer update and the redraw above both need it to reach the
    // host.
    child_data->owner = nullptr;
    ZtValueRelease(child);
    return true;
}

void ZtWidgetRedrawAll(ZtWidgetRef widget, const ZtGRectangle* area)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return;
    // Only the root knows the control that can redraw, so a child hands the request up; a child
    // without an owner has nothing to redraw.
    if (!data->is_root) {
        if (data->owner != nullptr) ZtWidgetRedrawAll(data->owner, area);
        return;
    }
    if (data->host == nullptr) return;
    ZtGRectangle frame = ZtWidgetGetFrame(widget);
    if (area != nullptr) frame = ZtGRectangleUnion(frame, *area);
    // Rounds outward so that partly covered pixels are redrawn too: x 10.4 with width 20.3 runs
    // from 10 to 31, a width of 21. The sums are made in double to keep the fraction of large
    // coordinates.
    double left = std::floor(frame.x), top = std::floor(frame.y);
    double right = std::ceil(double(frame.x) + frame.width),
           bottom = std::ceil(double(frame.y) + frame.height);
    auto clamp = [](double value, double low, double high) {
        return value < low ? low : value > high ? high : value;
    };
    ZtRectangle rect;
    // The engine's rectangle has 16-bit fields, and converting a larger value would wrap or be
    // undefined, so each is limited to its range first: a left edge of 40000 becomes 32767.
    rect.x = int16_t(clamp(left, -32768, 32767));
    rect.y = int16_t(clamp(top, -32768, 32767));
    rect.width = uint16_t(clamp(right - left, 0, 65535));
    rect.height = uint16_t(clamp(bottom - top, 0, 65535));
    data->host->LayerRedrawRect(rect);
}

// For children only, since a root's frame belongs to its control. An unchanged frame sends no
// event, so a handler that sets the same frame again does not cause endless "OnGeometryChanged"
// calls.
bool ZtWidgetSetFrame(ZtWidgetRef widget, ZtGRectangle frame)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->is_root) return true;
    if (data->frame[0] == frame.x && data->frame[1] == frame.y && data->frame[2] == frame.width &&
        data->frame[3] == frame.height)
        return true;
    data->frame[0] = frame.x, data->frame[1] = frame.y, data->frame[2] = frame.width,
    data->frame[3] = frame.height;
    return ZtWidgetOnGeometryChanged(widget);
}

// For children only; a root takes its state from the control. A real change is announced as
// "OnParentPropertyChanged" to the widget and everything below it.
bool ZtWidgetSetDisabled(ZtWidgetRef widget, bool disabled)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->is_root) return true;
    if (((data->child_flags & 1) != 0) == disabled) return true;
    data->child_flags = uint8_t(disabled ? (data->child_flags | 1) : (data->child_flags & ~1));
    return ZtWidgetOnParentPropertyChanged(widget);
}

// ---- Timers.

void ZtWidgetScheduleTimer(ZtWidgetRef widget, double seconds)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    ZtWidget* host = ZtWidgetGetHost(widget);
    // Timers run only while the host is open; otherwise the request is dropped without an error.
    if (data == nullptr || host == nullptr || host->GetOpenCount() == 0 || g_screen == nullptr) return;
    // The widget travels as the message's value, so one control can serve the timers of all
    // widgets in its tree. Half a second is passed as 500.
    g_screen->DelayMessageWithValue(host, g_nameInternal, widget, seconds * 1000);
    data->flags = uint8_t((data->flags | kZtWidgetFlagTimerScheduled) & ~kZtWidgetFlagTimerFiredWhileEditing);
}

void ZtWidgetCancelTimer(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || (data->flags & kZtWidgetFlagTimerScheduled) == 0) return;
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host == nullptr || host->GetOpenCount() == 0) return;
    if (g_screen != nullptr) g_screen->CancelPendingMessages(host, g_nameInternal, widget);
    data->flags = uint8_t(data->flags & ~(kZtWidgetFlagTimerScheduled | kZtWidgetFlagTimerFiredWhileEditing));
}

bool ZtWidgetOnTimer(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return true;
    // Cleared before the handler runs, so that a handler that schedules its next timer keeps the
    // new flag.
    data->flags = uint8_t(data->flags & ~kZtWidgetFlagTimerScheduled);
    ZtWidget* host = ZtWidgetGetHost(widget);
    ZtStack* stack = host != nullptr ? host->GetStack() : nullptr;
    // The tool can differ between stacks, so the host's stack is asked; without one the global
    // tool decides.
    uint32_t tool = stack != nullptr ? stack->GetTool(host) : g_tool;
    if (tool == kZtToolBrowse) return ZtWidgetDispatch(widget, ZtNAME("OnTimer"), nullptr, 0, nullptr);
    // While editing, the handler is not called. The flag remembers that the timer fired, and
    // ZtWidgetOnToolChanged queues it again when the browse tool returns.
    data->flags = uint8_t(data->flags | kZtWidgetFlagTimerFiredWhileEditing);
    return true;
}

// ---- Life-cycle events.

namespace {

// The widget first, then each child in list order, recursively; continues past failures.
template <typename F> bool PreOrder(ZtWidgetRef widget, F&& call)
{
    // The widget is called before its children are read, so children its handler adds or removes
    // are already taken into account.
    bool ok = call(widget);
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->children == nullptr) return ok;
    // A handler may change the list: walk a copy.
    ZtProperListRef children;
    if (!ZtProperListCopy(data->children, children)) return false;
    uint32_t index = 0;
    ZtValueRef child;
    while (ZtProperListIterate(children, index, child))
        if (!PreOrder(child, call)) ok = false;
    ZtValueRelease(children);
    return ok;
}

bool DispatchNamed(ZtWidgetRef widget, const char* name)
{
    return ZtWidgetDispatch(widget, ZtNAME(name), nullptr, 0, nullptr);
}

} // namespace

bool ZtWidgetOnCreate(ZtWidgetRef widget)
{
    return ZtWidgetCallGuarded(widget, ZtNAME("OnCreate"), nullptr, 0, nullptr);
}

void ZtWidgetOnDestroy(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->instance == nullptr) return;
    // The widget is going: its handler may not reach script objects, and a failing "OnDestroy" is
    // of no consequence.
    ZtValueRef saved = g_currentWidget;
    // The script engine is called directly rather than through ZtWidgetCallHandler, so the host is
    // not involved while the widget is being destroyed.
    g_currentWidget = widget;
    ZtEngineDisallowScriptAccess();
    ZtValueRef result = nullptr;
    if (ZtScriptTryCallHandlerByName(data->instance, ZtNAME("OnDestroy"), nullptr, 0, result))
        ZtValueRelease(result);
    else
        DropPendingError();
    ZtEngineAllowScriptAccess();
    g_currentWidget = saved;
}

bool ZtWidgetOnAttach(ZtWidgetRef widget)
{
    return DispatchNamed(widget, "OnAttach");
}

bool ZtWidgetOnDetach(ZtWidgetRef widget)
{
    return DispatchNamed(widget, "OnDetach");
}

bool ZtWidgetOnOpen(ZtWidgetRef widget)
{
    // The whole subtree hears "OnOpen", owners before children, and only then does the attaching
    // follow. Any failure in the subtree ends the opening before "OnAttach".
    if (!PreOrder(widget, [](ZtWidgetRef at) { return DispatchNamed(at, "OnOpen"); })) return false;
    if (!ZtWidgetOnAttach(widget)) return false;
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host != nullptr && host->GetNativeLayer() != nullptr) host->GetNativeLayer()->OnAttach();
    return true;
}

bool ZtWidgetOnClose(ZtWidgetRef widget)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr) return true;
    ZtWidget* host = ZtWidgetGetHost(widget);
    if (host != nullptr && host->GetNativeLayer() != nullptr) host->GetNativeLayer()->OnDetach();
    if (!ZtWidgetOnDetach(widget)) return false;
    bool ok = true;
    if (data->children != nullptr) {
        // As in PreOrder, a copy is walked because a handler may change the list; the copy also
        // keeps the children alive.
        ZtProperListRef children;
        if (!ZtProperListCopy(data->children, children)) return false;
        // Children are closed from last to first, and before the widget's own "OnClose", the
        // reverse of the order in which they were opened.
        for (uint32_t i = ZtProperListGetLength(children); i-- > 0;)
            if (!ZtWidgetOnClose(ZtProperListFetchElementAtIndex(children, i))) ok = false;
        ZtValueRelease(children);
    }
    if (!DispatchNamed(widget, "OnClose")) ok = false;
    // After the handler, so that a timer scheduled during "OnClose" is cancelled as well.
    ZtWidgetCancelTimer(widget);
    return ok;
}

bool ZtWidgetOnStartEditing(ZtWidgetRef widget)
{
    return PreOrder(widget, [](ZtWidgetRef at) { return DispatchNamed(at, "OnStartEditing"); });
}

bool ZtWidgetOnToolChanged(ZtWidgetRef widget, uint32_t tool)
{
    // Any tool but browse counts as editing, so a change from one editing tool to another sends
    // "OnStartEditing" again.
    if (tool != kZtToolBrowse) return ZtWidgetOnStartEditing(widget);
    return PreOrder(widget, [](ZtWidgetRef at) {
        ZtWidgetData* data = ZtWidgetGetData(at);
        if (data == nullptr || (data->flags & kZtWidgetFlagTimerFiredWhileEditing) == 0) return true;
        data->flags = uint8_t(data->flags & ~kZtWidgetFlagTimerFiredWhileEditing);
        ZtWidget* host = ZtWidgetGetHost(at);
        if (host != nullptr && host->GetOpenCount() != 0 && g_screen != nullptr) {
            // A delay of 0 queues the missed timer instead of calling the handler here, so
            // "OnTimer" arrives by the usual path once the tool change is over.
            g_screen->DelayMessageWithValue(host, g_nameInternal, at, 0);
            data->flags = uint8_t(data->flags | kZtWidgetFlagTimerScheduled);
        }
        return true;
    });
}

bool ZtWidgetOnLoad(ZtWidgetRef widget, ZtValueRef rep)
{
    ZtValueRef arguments[1] = {ZtValueRetain(rep)};
    bool ok = ZtWidgetCallGuarded(widget, ZtNAME("OnLoad"), arguments, 1, nullptr);
    ZtValueRelease(arguments[0]);
    return ok;
}

bool ZtWidgetOnSave(ZtWidgetRef widget, ZtValueRef& r_rep)
{
    r_rep = nullptr;
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || data->instance == nullptr) return true;
    // A module without "OnSave" saves nothing.
    ZtTypeInfoRef type = nullptr;
    if (!ZtScriptQueryHandlerType(ZtScriptGetInstanceModule(data->instance), ZtNAME("OnSave"), type) ||
        type == nullptr)
        return true;
    // The count is passed on to the call, so a handler without parameters is called too and leaves
    // `r_rep` null. More than one parameter would overrun the single slot, hence the check.
    uint32_t count = ZtHandlerTypeInfoGetParameterCount(type);
    ZtValueRef arguments[1] = {nullptr};
    if (count > 1) return ZtErrorThrowGeneric(ZtSTR("OnSave takes one out parameter"));
    bool ok = ZtWidgetCallGuarded(widget, ZtNAME("OnSave"), arguments, count, nullptr);
    // The handler leaves its value in the out slot, and that reference goes to the caller; after a
    // failure whatever was left there is released.
    if (ok)
        r_rep = arguments[0];
    else
        ZtValueRelease(arguments[0]);
    return ok;
}

bool ZtWidgetOnGeometryChanged(ZtWidgetRef widget)
{
    return DispatchNamed(widget, "OnGeometryChanged");
}

bool ZtWidgetOnLayerChanged(ZtWidgetRef widget)
{
    return DispatchNamed(widget, "OnLayerChanged");
}

bool ZtWidgetOnVisibilityChanged(ZtWidgetRef widget, bool visible)
{
    // The slot holds a counted reference even for the shared constants, so the release after the
    // call is balanced.
    ZtValueRef arguments[1] = {ZtValueRetain(visible ? kZtTrue : kZtFalse)};
    bool ok = ZtWidgetDispatch(widget, ZtNAME("OnVisibilityChanged"), arguments, 1, nullptr);
    ZtValueRelease(arguments[0]);
    return ok;
}

bool ZtWidgetOnParentPropertyChanged(ZtWidgetRef widget)
{
    return PreOrder(widget, [](ZtWidgetRef at) { return DispatchNamed(at, "OnParentPropertyChanged"); });
}

// ---- Pointer events.

namespace {

// The module's handler of the pointer event, when it has one; the event passes on to the owner
// unless the handler answers anything but true.
bool SendPointerEvent(ZtWidgetRef widget, const char* name, ZtValueRef* arguments, uint32_t count,
                      bool& r_passed)
{
    r_passed = true;
    ZtScriptModuleRef module = ModuleOf(widget);
    ZtTypeInfoRef type = nullptr;
    // Having no handler is not an error: the event goes on to the owner and nothing is called.
    if (module == nullptr || !ZtScriptQueryHandlerType(module, ZtNAME(name), type) || type == nullptr)
        return true;
    ZtValueRef result = nullptr;
    if (!ZtWidgetDispatch(widget, ZtNAME(name), arguments, count, &result)) return false;
    // Compared by identity with the true constant. A handler that returns nothing gives a null
    // result, so it stops the event; it must return true to let the owner see it.
    r_passed = result == kZtTrue;
    ZtValueRelease(result);
    return true;
}

} // namespace

bool ZtWidgetOnMouseEnter(ZtWidgetRef widget, bool& r_passed)
{
    return SendPointerEvent(widget, "OnMouseEnter", nullptr, 0, r_passed);
}

bool ZtWidgetOnMouseLeave(ZtWidgetRef widget, bool& r_passed)
{
    return SendPointerEvent(widget, "OnMouseLeave", nullptr, 0, r_passed);
}

bool ZtWidgetOnMouseMove(ZtWidgetRef widget, bool& r_passed)
{
    return SendPointerEvent(widget, "OnMouseMove", nullptr, 0, r_passed);
}

bool ZtWidgetOnMouseDown(ZtWidgetRef widget, bool& r_passed)
{
    return SendPointerEvent(widget, "OnMouseDown", nullptr, 0, r_passed);
}

bool ZtWidgetOnMouseUp(ZtWidgetRef widget, bool& r_passed)
{
    return SendPointerEvent(widget, "OnMouseUp", nullptr, 0, r_passed);
}

bool ZtWidgetOnClick(ZtWidgetRef widget, bool& r_passed)
{
    return SendPointerEvent(widget, "OnClick", nullptr, 0, r_passed);
}

bool ZtWidgetOnMouseCancel(ZtWidgetRef widget, bool& r_passed)
{
    return SendPointerEvent(widget, "OnMouseCancel", nullptr, 0, r_passed);
}

bool ZtWidgetOnMouseScroll(ZtWidgetRef widget, double delta_x, double delta_y, bool& r_passed)
{
    r_passed = true;
    ZtNumberRef dx = nullptr, dy = nullptr;
    // The handler takes script values, so the deltas are boxed first. If that fails, no handler
    // runs, the error stays pending and SendScroll takes it.
    bool ok = ZtNumberCreateWithReal(delta_x, dx) && ZtNumberCreateWithReal(delta_y, dy);
    if (ok) {
        ZtValueRef arguments[2] = {dx, dy};
        ok = SendPointerEvent(widget, "OnMouseScroll", arguments, 2, r_passed);
    }
    ZtValueRelease(dx);
    ZtValueRelease(dy);
    return ok;
}

// ---- Painting.

bool ZtWidgetOnPaint(ZtWidgetRef widget, ZtGContextRef context)
{
    ZtWidgetData* data = ZtWidgetGetData(widget);
    if (data == nullptr || context == nullptr) return true;
    ZtCanvasRef previous = nullptr;
    // Makes the context the current canvas for the handlers. It fails before the graphics state is
    // saved, so there is nothing to undo at this point.
    if (!ZtCanvasPushCurrentCanvas(context, previous)) return false;
    ZtGContextSave(context);
    ZtGRectangle frame = ZtWidgetGetFrame(widget);
    // Clipped before the origin moves, because the frame is given in the owner's coordinates.
    // After the shift the handler draws from (0, 0), and children paint within this clip.
    ZtGContextClipToRect(context, frame);
    ZtGContextTranslateCTM(context, frame.x, frame.y);
    // A native view shows itself in run mode; outside it the view paints itself when it can.
    ZtWidget* host = ZtWidgetGetHost(widget);
    ZtNativeLayer* layer = host != nullptr ? host->GetNativeLayer() : nullptr;
    bool ok = true;
    if (layer == nullptr)
        ok = ZtWidgetCallGuarded(widget, ZtNAME("OnPaint"), nullptr, 0, nullptr);
    else if (!host->IsInRunMode())
        ok = layer->GetCanRenderToContext()
                 ? layer->OnPaint(context)
                 : ZtWidgetCallGuarded(widget, ZtNAME("OnPaint"), nullptr, 0, nullptr);
    // Children are painted after the widget and in list order, so they lie over it and later ones
    // over earlier ones; ZtWidgetHitTest relies on this order. A failing child does not stop its
    // siblings.
    if (data->children != nullptr) {
        ZtProperListRef children;
        if (ZtProperListCopy(data->children, children)) {
            uint32_t index = 0;
            ZtValueRef child;
            while (ZtProperListIterate(children, index, child))
                if (!ZtWidgetOnPaint(child, context)) ok = false;
            ZtValueRelease(children);
        } else {
            ok = false;
        }
    }
    // Undone in reverse order, after the children, which need this widget's origin and clip.
    ZtGContextRestore(context);
    ZtCanvasPopCurrentCanvas(previous);
    return ok;
}

// ---- The folder relative image paths of a widget's handlers start from.

bool ZtCanvasGetCurrentWidgetStackFolder(ZtStringRef& r_folder)
{
    // False, with no error raised, when no handler is running or the current widget is in no
    // stack; the caller must check before it uses `r_folder`.
    ZtWidget* host = g_currentWidget != nullptr ? ZtWidgetGetHost(g_currentWidget) : nullptr;
    ZtStack* stack = host != nullptr ? host->GetStack() : nullptr;
    if (stack == nullptr) return false;
    // A substack without a file of its own lives in its main stack's.
    ZtStringRef file = stack->GetFileName();
    if (ZtStringGetLength(file) == 0 && stack->GetOwner() != nullptr &&
        stack->GetOwner()->GetStack() != stack)
        file = stack->GetOwner()->GetStack()->GetFileName();
    uint32_t slash = 0;
    // Without a file, or with a file name that has no slash, the system's current folder serves
    // instead.
    if (ZtStringGetLength(file) == 0 ||
        !ZtStringLastIndexOfChar(file, '/', ZtStringGetLength(file), kZtStringOptionCompareExact, slash))
        return ZtSystemGetCurrentFolder(r_folder);
    // Takes the text before the last slash, without the slash: "/decks/demo/main" has it at index
    // 11 and gives "/decks/demo".
    return ZtStringCopySubstring(file, ZtRangeMake(0, slash), r_folder);
}
