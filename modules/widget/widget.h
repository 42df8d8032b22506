// Widget values: the module language's side of a widget. A root widget belongs to a widget control;
// a child widget is made by a widget module and placed inside another widget, which draws it and
// passes events to it. Each widget value owns one instance of its module. This is the glue between
// those values and the virtual machine: creating and destroying instances, calling handlers by name
// for life-cycle and input events, properties, the tree of children with its coordinate mapping and
// hit testing, timers, and the current widget while a handler runs.
#pragma once

#include <cstdint>

#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/geometry.h"
#include "foundation/include/zt_foundation.h"
#include "modules/vm/script_vm.h"

class ZtWidget;

// A widget value: a custom value of the type "com.tarvenix.widget.Widget".
typedef ZtValueRef ZtWidgetRef;

// Bits of a widget value's flags.
enum : uint8_t
{
    kZtWidgetFlagTimerScheduled = 1 << 0,
    kZtWidgetFlagTimerFiredWhileEditing = 1 << 1,
};

// The payload of a widget value. Roots have a host; children a frame, an owner and a disabled flag.
struct ZtWidgetData
{
    bool is_root;
    ZtScriptInstanceRef instance;
    ZtProperListRef children;
    ZtArrayRef annotations;
    uint8_t flags;
    // Root only: the control, not owned.
    ZtWidget* host;
    // Child only: the frame in the owner's coordinates, the owner (not owned) and bit 0 disabled.
    float frame[4];
    ZtWidgetRef owner;
    uint8_t child_flags;
};

// The widget type and the two error types of the widget module, made by the widget library's
// start-up and released by its stop.
ZT_EXPORT ZtTypeInfoRef kZtWidgetTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtWidgetNoCurrentWidgetErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef kZtWidgetSizeFormatErrorTypeInfo;
ZT_EXPORT ZtTypeInfoRef ZtWidgetTypeInfo(void);
bool ZtWidgetModuleInitialize();
void ZtWidgetModuleFinalize();

// The widget whose handler is running, or null outside handlers (not owned).
extern ZtWidgetRef g_currentWidget;

// The payload of a widget value; null for any other value.
ZtWidgetData* ZtWidgetGetData(ZtValueRef value);
bool ZtWidgetIsWidget(ZtValueRef value);

// ---- Creation. Each looks the module up by name, instantiates it and calls "OnCreate"; the caller
// releases `r_widget`. Fails with "unknown module '%{module}'" when no module of the name is loaded.
bool ZtWidgetCreateRoot(ZtWidget* host, ZtNameRef kind, ZtWidgetRef& r_widget);
bool ZtWidgetCreateChild(ZtNameRef kind, ZtWidgetRef& r_widget);

// ---- The operations of a widget value (root or child).
bool ZtWidgetIsRoot(ZtWidgetRef widget);
// The root's control, or the owner's host for a placed child (null when not placed).
ZtWidget* ZtWidgetGetHost(ZtWidgetRef widget);
ZtWidgetRef ZtWidgetGetOwner(ZtWidgetRef widget);
// The host's rectangle (card coordinates) for a root, the stored frame for a child.
ZtGRectangle ZtWidgetGetFrame(ZtWidgetRef widget);
bool ZtWidgetGetDisabled(ZtWidgetRef widget);

// ---- Handler calls. The base call runs the handler of the name (a missing one gives null and
// succeeds) with the widget current; the result is handed over when `r_result` is given.
bool ZtWidgetCallHandler(ZtWidgetRef widget, ZtNameRef name, ZtValueRef* x_arguments, uint32_t count,
                         ZtValueRef* r_result);
// In the host's script context (or with script access blocked without a host); a failure with a
// host is reported through the control.
bool ZtWidgetDispatch(ZtWidgetRef widget, ZtNameRef name, ZtValueRef* x_arguments, uint32_t count,
                      ZtValueRef* r_result);
// With script access blocked for the call; a failure with a host is reported, without one dropped.
bool ZtWidgetCallGuarded(ZtWidgetRef widget, ZtNameRef name, ZtValueRef* x_arguments, uint32_t count,
                         ZtValueRef* r_result);
// ZtWidgetDispatch with the list's elements as arguments.
bool ZtWidgetPost(ZtWidgetRef widget, ZtNameRef name, ZtProperListRef arguments);

// ---- Properties of the instance.
bool ZtWidgetQueryProperty(ZtWidgetRef widget, ZtNameRef name, ZtTypeInfoRef& r_getter,
                           ZtTypeInfoRef& r_setter);
// Whether "Get" + name + "OfElement" takes one parameter (`r_type` its result type), or "Set" + name
// + "OfElement" two (`r_type` the second parameter's type).
bool ZtWidgetQueryElementHandler(ZtWidgetRef widget, ZtNameRef name, bool is_getter, ZtTypeInfoRef& r_type);
bool ZtWidgetGetProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef& r_value);
bool ZtWidgetSetProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef value);
bool ZtWidgetGetElementProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef index, ZtValueRef& r_value);
bool ZtWidgetSetElementProperty(ZtWidgetRef widget, ZtNameRef name, ZtValueRef index, ZtValueRef value);
// The stored annotation (a new reference), or null when there is none.
void ZtWidgetGetAnnotation(ZtWidgetRef widget, ZtNameRef name, ZtValueRef& r_value);
bool ZtWidgetSetAnnotation(ZtWidgetRef widget, ZtNameRef name, ZtValueRef value);

// ---- The tree.
// A copy of the children list (the empty list without children); the caller releases it.
bool ZtWidgetCopyChildren(ZtWidgetRef widget, ZtProperListRef& r_children);
// The widget under the point (in the widget's owner's coordinates; card coordinates for a root), or
// null when the point lies outside. Borrowed. A failing child fails the test but the search goes on.
bool ZtWidgetHitTest(ZtWidgetRef widget, float x, float y, ZtWidgetRef& r_widget);
ZtGPoint ZtWidgetMapPointToCard(ZtWidgetRef widget, ZtGPoint point);
ZtGPoint ZtWidgetMapPointFromCard(ZtWidgetRef widget, ZtGPoint point);
// Places `child` in `owner` just above `relative` (just below with `below`), or on top (at the
// bottom with `below`) without a relative widget.
bool ZtWidgetPlace(ZtWidgetRef owner, ZtWidgetRef child, ZtWidgetRef relative, bool below);
bool ZtWidgetUnplace(ZtWidgetRef owner, ZtWidgetRef child);
// Redraws the whole control of the widget's tree, united with the rectangle when given.
void ZtWidgetRedrawAll(ZtWidgetRef widget, const ZtGRectangle* area);
// Stores a child's frame; when it changed, "OnGeometryChanged" goes to the widget.
bool ZtWidgetSetFrame(ZtWidgetRef widget, ZtGRectangle frame);
// Sets a child's disabled flag; when it changed, "OnParentPropertyChanged" goes to the subtree.
bool ZtWidgetSetDisabled(ZtWidgetRef widget, bool disabled);

// ---- Timers.
void ZtWidgetScheduleTimer(ZtWidgetRef widget, double seconds);
void ZtWidgetCancelTimer(ZtWidgetRef widget);

// ---- Event senders.
// "OnCreate" (guarded), and "OnDestroy" with script access blocked and its errors dropped.
bool ZtWidgetOnCreate(ZtWidgetRef widget);
void ZtWidgetOnDestroy(ZtWidgetRef widget);
// "OnAttach" and "OnDetach" to the widget alone; the open and close sequences send them.
bool ZtWidgetOnAttach(ZtWidgetRef widget);
bool ZtWidgetOnDetach(ZtWidgetRef widget);
bool ZtWidgetOnOpen(ZtWidgetRef widget);
bool ZtWidgetOnClose(ZtWidgetRef widget);
bool ZtWidgetOnToolChanged(ZtWidgetRef widget, uint32_t tool);
bool ZtWidgetOnPaint(ZtWidgetRef widget, ZtGContextRef context);
bool ZtWidgetOnTimer(ZtWidgetRef widget);
bool ZtWidgetOnLoad(ZtWidgetRef widget, ZtValueRef rep);
// The rep "OnSave" leaves in its out argument (a new reference, or null when it left none).
bool ZtWidgetOnSave(ZtWidgetRef widget, ZtValueRef& r_rep);
bool ZtWidgetOnStartEditing(ZtWidgetRef widget);
bool ZtWidgetOnGeometryChanged(ZtWidgetRef widget);
bool ZtWidgetOnLayerChanged(ZtWidgetRef widget);
bool ZtWidgetOnVisibilityChanged(ZtWidgetRef widget, bool visible);
bool ZtWidgetOnParentPropertyChanged(ZtWidgetRef widget);
// Pointer events, which the event manager delivers up the owners: `r_passed` is true when the
// module has no handler of the event or its handler returned true. False when the handler failed.
bool ZtWidgetOnMouseEnter(ZtWidgetRef widget, bool& r_passed);
bool ZtWidgetOnMouseLeave(ZtWidgetRef widget, bool& r_passed);
bool ZtWidgetOnMouseMove(ZtWidgetRef widget, bool& r_passed);
bool ZtWidgetOnMouseDown(ZtWidgetRef widget, bool& r_passed);
bool ZtWidgetOnMouseUp(ZtWidgetRef widget, bool& r_passed);
bool ZtWidgetOnClick(ZtWidgetRef widget, bool& r_passed);
bool ZtWidgetOnMouseCancel(ZtWidgetRef widget, bool& r_passed);
// The wheel's deltas go to the handler as two reals; false also when they cannot be made.
bool ZtWidgetOnMouseScroll(ZtWidgetRef widget, double delta_x, double delta_y, bool& r_passed);
