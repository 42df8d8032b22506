// The widget module's exported functions: a widget handler's access to its own geometry, the pointer
// state, its children, timers, annotations and properties of its own widgets, and the start-up that
// registers the widget type and the widget module's two error types.

#include "modules/widget/widget_bindings.h"

#include <new>

#include "engine/controls/widget.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/pattern.h"
#include "engine/objects/stack.h"
#include "foundation/value_private.h"
#include "modules/canvas/canvas.h"
#include "modules/widget/native_layer.h"
#include "engine/exec/extensions.h"
#include "modules/engine_bindings/engine_bindings.h"
#include "modules/widget/widget.h"
#include "modules/widget_event_manager.h"

// Null until start-up makes them and again after the stop. The checks below throw with the first
// one, so start-up has to run before a handler can call in here.
ZtTypeInfoRef kZtWidgetNoCurrentWidgetErrorTypeInfo = nullptr;
ZtTypeInfoRef kZtWidgetSizeFormatErrorTypeInfo = nullptr;

void ZtWidgetDestroyValue(ZtValueRef value);
bool ZtWidgetCopyValue(ZtValueRef value, bool release, ZtValueRef& r_copy);
bool ZtWidgetEqualValue(ZtValueRef value, ZtValueRef other);
ZtHashCode ZtWidgetHashValue(ZtValueRef value);
bool ZtWidgetDescribeValue(ZtValueRef value, ZtStringRef& r_description);

// Makes the two error types, then the widget type, and stops at the first failure; types made
// before that stay in their variables.
bool ZtWidgetModuleInitialize()
{
    struct ErrorType
    {
        const char* name;
        const char* message;
        // Where the made type goes: the address of a global, so one loop can fill both.
        ZtTypeInfoRef* variable;
    };
    const ErrorType kErrors[] = {
        {"com.tarvenix.widget.NoCurrentWidgetError", "No current widget.",
         &kZtWidgetNoCurrentWidgetErrorTypeInfo},
        {"com.tarvenix.widget.WidgetSizeFormatError", "Size must be a list of two numbers",
         &kZtWidgetSizeFormatErrorTypeInfo},
    };
    for (const ErrorType& error : kErrors) {
        ZtStringRef message;
        if (!ZtStringCreateWithCString(error.message, message)) return false;
        bool made =
            ZtNamedErrorTypeInfoCreate(ZtNAME(error.name), ZtNAME("widget"), message, *error.variable);
        // Released before the result is looked at, so a failed creation does not leak the message.
        ZtValueRelease(message);
        if (!made) return false;
    }
    // Filled by position: the order must match the fields of ZtCustomValueCallbacks, and the last
    // two callbacks are left null.
    ZtCustomValueCallbacks callbacks = {0,
                                        ZtWidgetDestroyValue,
                                        ZtWidgetCopyValue,
                                        ZtWidgetEqualValue,
                                        ZtWidgetHashValue,
                                        ZtWidgetDescribeValue,
                                        nullptr,
                                        nullptr};
    return ZtNamedCustomTypeInfoCreate(ZtNAME("com.tarvenix.widget.Widget"), kZtNullTypeInfo, &callbacks,
                                       kZtWidgetTypeInfo);
}

void ZtWidgetModuleFinalize()
{
    // Walks the addresses of the globals, not their values, so that each can be set back to null
    // once released and no stale type remains.
    for (ZtTypeInfoRef* type :
         {&kZtWidgetTypeInfo, &kZtWidgetSizeFormatErrorTypeInfo, &kZtWidgetNoCurrentWidgetErrorTypeInfo}) {
        ZtValueRelease(*type);
        *type = nullptr;
    }
}

namespace {

// Throws and hands on the throw's false result. The checks below rely on that, as they use it on
// the right of `||`.
bool NoCurrentWidget()
{
    return ZtErrorCreateAndThrow(kZtWidgetNoCurrentWidgetErrorTypeInfo, nullptr);
}

// Guards the functions that work on the running handler's widget. Outside a handler
// g_currentWidget is null and the call fails with the module's own error.
bool CheckCurrent()
{
    return g_currentWidget != nullptr || NoCurrentWidget();
}

// A module may touch only its own children and widgets that are not placed.
bool CheckOwn(ZtValueRef widget)
{
    // A value that is no widget at all gives the same error as a widget owned by someone else.
    if (!ZtWidgetIsWidget(widget)) return NoCurrentWidget();
    ZtValueRef owner = ZtWidgetGetOwner(widget);
    // Call CheckCurrent first: with no current widget, a widget that is not placed would still
    // pass here, since its owner is null.
    return owner == nullptr || owner == g_currentWidget || NoCurrentWidget();
}

// A child's handler fails here with the same error as a call from outside handlers, although a
// current widget exists.
bool CheckCurrentRoot()
{
    return (g_currentWidget != nullptr && ZtWidgetIsRoot(g_currentWidget)) || NoCurrentWidget();
}

// The host of a widget the current handler may touch; fails when it has none.
bool HostOf(ZtValueRef widget, ZtWidget*& r_host)
{
    // Written in both cases, so after a failure the caller's host is null.
    r_host = ZtWidgetGetHost(widget);
    return r_host != nullptr || ZtErrorThrowGeneric(ZtSTR("widget is not placed"));
}

// The layer belongs to the control. For a placed child that is the control of its owner, so
// widgets of one tree share a single layer. On failure `r_layer` may be unset.
bool NativeLayerOf(ZtValueRef widget, ZtNativeLayer*& r_layer)
{
    ZtWidget* host;
    if (!HostOf(widget, host)) return false;
    r_layer = host->GetNativeLayer();
    return r_layer != nullptr || ZtErrorThrowGeneric(ZtSTR("widget has no native layer"));
}

bool MakeRectangle(ZtGRectangle rect, ZtCanvasRectangleRef& r_rect)
{
    return ZtCanvasRectangleCreateWithGRectangle(rect, r_rect);
}

bool MakeReal(double value, ZtNumberRef& r_number)
{
    return ZtNumberCreateWithReal(value, r_number);
}

} // namespace

extern "C" {

ZT_EXPORT bool ZtWidgetExecRedrawAll(void)
{
    if (!CheckCurrent()) return false;
    ZtWidgetRedrawAll(g_currentWidget, nullptr);
    return true;
}

ZT_EXPORT bool ZtWidgetExecScheduleTimerIn(double seconds)
{
    if (!CheckCurrent()) return false;
    ZtWidgetScheduleTimer(g_currentWidget, seconds);
    return true;
}

ZT_EXPORT bool ZtWidgetExecCancelTimer(void)
{
    if (!CheckCurrent()) return false;
    ZtWidgetCancelTimer(g_currentWidget);
    return true;
}

ZT_EXPORT bool ZtWidgetEvalInEditMode(bool& r_in_edit_mode)
{
    // Needs no current widget, because the tool is global to the engine. Whatever tool is chosen
    // other than browse counts as editing.
    r_in_edit_mode = g_tool != kZtToolBrowse;
    return true;
}

ZT_EXPORT bool ZtWidgetGetMyBounds(ZtCanvasRectangleRef& r_bounds)
{
    if (!CheckCurrent()) return false;
    ZtGRectangle frame = ZtWidgetGetFrame(g_currentWidget);
    // Bounds are in the widget's own coordinates, so the origin is dropped: a frame of {30, 40,
    // 100, 50} gives {0, 0, 100, 50}.
    return MakeRectangle({0, 0, frame.width, frame.height}, r_bounds);
}

ZT_EXPORT bool ZtWidgetGetMyWidth(ZtNumberRef& r_width)
{
    return CheckCurrent() && MakeReal(ZtWidgetGetFrame(g_currentWidget).width, r_width);
}

ZT_EXPORT bool ZtWidgetGetMyHeight(ZtNumberRef& r_height)
{
    return CheckCurrent() && MakeReal(ZtWidgetGetFrame(g_currentWidget).height, r_height);
}

ZT_EXPORT bool ZtWidgetGetMyRectangle(ZtCanvasRectangleRef& r_rect)
{
    // Unlike the bounds this keeps the origin: in the owner's coordinates for a child, in card
    // coordinates for a root.
    return CheckCurrent() && MakeRectangle(ZtWidgetGetFrame(g_currentWidget), r_rect);
}

ZT_EXPORT bool ZtWidgetGetMyEnabled(bool& r_enabled)
{
    if (!CheckCurrent()) return false;
    r_enabled = !ZtWidgetGetDisabled(g_currentWidget);
    return true;
}

ZT_EXPORT bool ZtWidgetGetMyDisabled(bool& r_disabled)
{
    if (!CheckCurrent()) return false;
    r_disabled = ZtWidgetGetDisabled(g_currentWidget);
    return true;
}

// A child that is not placed has no host, and so no name: it answers the empty string.
ZT_EXPORT bool ZtWidgetGetMyName(ZtStringRef& r_name)
{
    if (!CheckCurrent()) return false;
    ZtWidget* host = ZtWidgetGetHost(g_currentWidget);
    if (host == nullptr) {
        // Retained because the caller releases the name, just as it releases the copy made below.
        r_name = ZtRetain(kZtEmptyString);
        return true;
    }
    return ZtStringCopy(ZtNameGetString(host->GetName()), r_name);
}

ZT_EXPORT bool ZtWidgetGetMousePosition(bool current, ZtCanvasPointRef& r_point)
{
    if (!CheckCurrent()) return false;
    // `current` asks for the live position, otherwise the one the event manager holds is used. The
    // live query is static, so it also serves when there is no manager.
    ZtGPoint point = current || g_widgetEventManager == nullptr
                         ? ZtWidgetEventManager::GetCurrentMousePosition()
                         : g_widgetEventManager->GetMousePosition();
    // Both sources are in card coordinates, while a handler works in those of its own widget.
    point = ZtWidgetMapPointFromCard(g_currentWidget, point);
    return ZtCanvasPointCreateWithGPoint(point, r_point);
}

ZT_EXPORT bool ZtWidgetGetClickPosition(bool current, ZtCanvasPointRef& r_point)
{
    if (!CheckCurrent()) return false;
    // The same choice and mapping as for the mouse position, with the place of the click.
    ZtGPoint point = current || g_widgetEventManager == nullptr
                         ? ZtWidgetEventManager::GetCurrentClickPosition()
                         : g_widgetEventManager->GetClickPosition();
    point = ZtWidgetMapPointFromCard(g_currentWidget, point);
    return ZtCanvasPointCreateWithGPoint(point, r_point);
}

ZT_EXPORT bool ZtWidgetGetClickButton(bool current, uint32_t& r_button)
{
    if (!CheckCurrent()) return false;
    // There is no live form of the button as there is for positions, so the request fails with an
    // error and not with a stale value.
    if (current) return ZtErrorThrowGeneric(ZtSTR("'the current click button' is not implemented yet"));
    // Without an event manager the answer is 0 and the call succeeds.
    r_button = g_widgetEventManager != nullptr ? g_widgetEventManager->GetClickButton() : 0;
    return true;
}

ZT_EXPORT bool ZtWidgetGetClickCount(bool current, uint32_t& r_count)
{
    if (!CheckCurrent()) return false;
    if (current) return ZtErrorThrowGeneric(ZtSTR("'the current click count' is not implemented yet"));
    // As with the button, 0 stands for having no event manager to ask.
    r_count = g_widgetEventManager != nullptr ? g_widgetEventManager->GetClickCount() : 0;
    return true;
}

ZT_EXPORT bool ZtWidgetGetMouseButtonState(uint32_t)
{
    return CheckCurrent();
}

ZT_EXPORT bool ZtWidgetEvalTheTarget(ZtValueRef& r_target)
{
    if (!CheckCurrent()) return false;
    ZtValueRef target = g_widgetEventManager != nullptr ? g_widgetEventManager->GetTarget() : nullptr;
    // The manager's target is borrowed, so the caller gets its own reference. Having no target is
    // a valid answer, null, and not an error.
    r_target = target != nullptr ? ZtValueRetain(target) : nullptr;
    return true;
}

ZT_EXPORT bool ZtWidgetEvalMyChildren(ZtProperListRef& r_children)
{
    return CheckCurrent() && ZtWidgetCopyChildren(g_currentWidget, r_children);
}

ZT_EXPORT bool ZtWidgetEvalANewWidget(ZtStringRef kind, ZtValueRef& r_widget)
{
    ZtNameRef name;
    if (!ZtNameCreate(kind, name)) return false;
    // No current widget is needed. The new widget has no owner until it is placed, which is why
    // CheckOwn lets a handler set its frame or properties before placing it.
    bool ok = ZtWidgetCreateChild(name, r_widget);
    ZtValueRelease(name);
    return ok;
}

ZT_EXPORT bool ZtWidgetExecPlaceWidget(ZtValueRef widget)
{
    return CheckCurrent() && ZtWidgetPlace(g_currentWidget, widget, nullptr, false);
}

ZT_EXPORT bool ZtWidgetExecPlaceWidgetAt(ZtValueRef widget, bool at_bottom)
{
    // With no relative widget, `below` picks the end of the stacking order: false puts the widget
    // on top, true at the bottom.
    return CheckCurrent() && ZtWidgetPlace(g_currentWidget, widget, nullptr, at_bottom);
}

ZT_EXPORT bool ZtWidgetExecPlaceWidgetRelative(ZtValueRef widget, bool below, ZtValueRef relative)
{
    // The last two arguments swap places on the way to ZtWidgetPlace.
    return CheckCurrent() && ZtWidgetPlace(g_currentWidget, widget, relative, below);
}

ZT_EXPORT bool ZtWidgetExecUnplaceWidget(ZtValueRef widget)
{
    return CheckCurrent() && ZtWidgetUnplace(g_currentWidget, widget);
}

ZT_EXPORT bool ZtWidgetGetRectangleOfWidget(ZtValueRef widget, ZtCanvasRectangleRef& r_rect)
{
    return CheckCurrent() && CheckOwn(widget) && MakeRectangle(ZtWidgetGetFrame(widget), r_rect);
}

ZT_EXPORT bool ZtWidgetSetRectangleOfWidget(ZtCanvasRectangleRef rect, ZtValueRef widget)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    // The frame is in the owner's coordinates; the widget hears of it through "OnGeometryChanged"
    // only when it differs from the stored one.
    return ZtWidgetSetFrame(widget, ZtCanvasRectangleGetGRectangle(rect));
}

ZT_EXPORT bool ZtWidgetGetWidthOfWidget(ZtValueRef widget, ZtNumberRef& r_width)
{
    return CheckCurrent() && CheckOwn(widget) && MakeReal(ZtWidgetGetFrame(widget).width, r_width);
}

ZT_EXPORT bool ZtWidgetGetHeightOfWidget(ZtValueRef widget, ZtNumberRef& r_height)
{
    return CheckCurrent() && CheckOwn(widget) && MakeReal(ZtWidgetGetFrame(widget).height, r_height);
}

// Width and height keep the centre where it was.
ZT_EXPORT bool ZtWidgetSetWidthOfWidget(double width, ZtValueRef widget)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtGRectangle frame = ZtWidgetGetFrame(widget);
    // Worked out before the width is overwritten, as the old width is needed for the centre. With
    // x 10 and width 100, a new width of 60 gives 10 + 50 - 30 = 30, and the centre stays at 60.
    frame.x = float(frame.x + frame.width / 2.0 - width / 2.0);
    frame.width = float(width);
    return ZtWidgetSetFrame(widget, frame);
}

ZT_EXPORT bool ZtWidgetSetHeightOfWidget(double height, ZtValueRef widget)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtGRectangle frame = ZtWidgetGetFrame(widget);
    // The same on the other axis: y 20 and height 40 with a new height of 80 give 20 + 20 - 40 =
    // 0, and the centre stays at 40.
    frame.y = float(frame.y + frame.height / 2.0 - height / 2.0);
    frame.height = float(height);
    return ZtWidgetSetFrame(widget, frame);
}

ZT_EXPORT bool ZtWidgetGetLocationOfWidget(ZtValueRef widget, ZtCanvasPointRef& r_point)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtGRectangle frame = ZtWidgetGetFrame(widget);
    // The location is the centre, not the top left corner: a frame of {10, 20, 100, 40} answers
    // (60, 40).
    return ZtCanvasPointCreateWithGPoint({frame.x + frame.width / 2, frame.y + frame.height / 2}, r_point);
}

ZT_EXPORT bool ZtWidgetSetLocationOfWidget(ZtCanvasPointRef point, ZtValueRef widget)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtGPoint location = ZtCanvasPointGetGPoint(point);
    ZtGRectangle frame = ZtWidgetGetFrame(widget);
    // The inverse of the getter: location (60, 40) with a size of 100 by 40 gives the origin (10,
    // 20). The size is kept and nothing is rounded.
    frame.x = location.x - frame.width / 2;
    frame.y = location.y - frame.height / 2;
    return ZtWidgetSetFrame(widget, frame);
}

ZT_EXPORT bool ZtWidgetGetEnabledOfWidget(ZtValueRef widget, bool& r_enabled)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    r_enabled = !ZtWidgetGetDisabled(widget);
    return true;
}

ZT_EXPORT bool ZtWidgetGetDisabledOfWidget(ZtValueRef widget, bool& r_disabled)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    r_disabled = ZtWidgetGetDisabled(widget);
    return true;
}

ZT_EXPORT bool ZtWidgetSetEnabledOfWidget(bool enabled, ZtValueRef widget)
{
    // Enabled and disabled are two views of one stored flag, so the value is inverted on the way
    // in, as it is on the way out.
    return CheckCurrent() && CheckOwn(widget) && ZtWidgetSetDisabled(widget, !enabled);
}

ZT_EXPORT bool ZtWidgetSetDisabledOfWidget(bool disabled, ZtValueRef widget)
{
    return CheckCurrent() && CheckOwn(widget) && ZtWidgetSetDisabled(widget, disabled);
}

ZT_EXPORT bool ZtWidgetEvalIsPointWithinRect(ZtCanvasPointRef point, ZtCanvasRectangleRef rect,
                                             bool& r_within)
{
    ZtGPoint p = ZtCanvasPointGetGPoint(point);
    ZtGRectangle r = ZtCanvasRectangleGetGRectangle(rect);
    // Left and top edges belong to the rectangle, right and bottom do not: in {0, 0, 10, 10} the
    // point (0, 0) is within and (10, 5) is not. Adjoining rectangles therefore never share a
    // point, and one of zero width or height contains none.
    r_within = p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
    return true;
}

ZT_EXPORT bool ZtWidgetEvalIsPointNotWithinRect(ZtCanvasPointRef point, ZtCanvasRectangleRef rect,
                                                bool& r_outside)
{
    bool within = false;
    // Built on the positive test so that the two can't disagree about points on an edge.
    if (!ZtWidgetEvalIsPointWithinRect(point, rect, within)) return false;
    r_outside = !within;
    return true;
}

ZT_EXPORT bool ZtWidgetGetPropertyOfWidget(ZtStringRef property, ZtValueRef widget, ZtValueRef& r_value)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtNameRef name;
    // The property arrives as a string but is looked up by name. The name lives for this call and
    // is released whether or not the lookup succeeds.
    if (!ZtNameCreate(property, name)) return false;
    bool ok = ZtWidgetGetProperty(widget, name, r_value);
    ZtValueRelease(name);
    return ok;
}

ZT_EXPORT bool ZtWidgetSetPropertyOfWidget(ZtValueRef value, ZtStringRef property, ZtValueRef widget)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtNameRef name;
    if (!ZtNameCreate(property, name)) return false;
    // The result is held until the name is released, so a property that refuses the value does not
    // leak it.
    bool ok = ZtWidgetSetProperty(widget, name, value);
    ZtValueRelease(name);
    return ok;
}

ZT_EXPORT bool ZtWidgetGetAnnotationOfWidget(ZtStringRef annotation, ZtValueRef widget, ZtValueRef& r_value)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtNameRef name;
    if (!ZtNameCreate(annotation, name)) return false;
    // Reports no failure: a missing annotation leaves null in `r_value` and the call still
    // succeeds, unlike an unknown property, whose lookup can fail.
    ZtWidgetGetAnnotation(widget, name, r_value);
    ZtValueRelease(name);
    return true;
}

ZT_EXPORT bool ZtWidgetSetAnnotationOfWidget(ZtValueRef value, ZtStringRef annotation, ZtValueRef widget)
{
    if (!CheckCurrent() || !CheckOwn(widget)) return false;
    ZtNameRef name;
    if (!ZtNameCreate(annotation, name)) return false;
    bool ok = ZtWidgetSetAnnotation(widget, name, value);
    ZtValueRelease(name);
    return ok;
}

ZT_EXPORT bool ZtWidgetGetMyScriptObject(ZtValueRef& r_object)
{
    // The script object is that of the control, so a child may not ask for it, even when it is
    // placed and has a host.
    if (!CheckCurrentRoot()) return false;
    ZtWidget* host;
    return HostOf(g_currentWidget, host) && ZtEngineScriptObjectCreate(host, 0, r_object);
}

ZT_EXPORT bool ZtWidgetExecSendWithArguments(bool is_function, ZtStringRef message, ZtProperListRef arguments,
                                             ZtValueRef& r_result)
{
    // Sending is for roots alone; a child can reach its owner by posting instead.
    if (!CheckCurrentRoot()) return false;
    ZtWidget* host;
    return HostOf(g_currentWidget, host) &&
           ZtEngineSendToObject(is_function, message, host, arguments, r_result);
}

ZT_EXPORT bool ZtWidgetExecSend(bool is_function, ZtStringRef message, ZtValueRef& r_result)
{
    // Goes through the form with arguments, so the root check is made there.
    return ZtWidgetExecSendWithArguments(is_function, message, kZtEmptyProperList, r_result);
}

// From a root the message goes to the control's script; from a child to its owner's "On" handler,
// which sees the child as the target.
ZT_EXPORT bool ZtWidgetExecPostWithArguments(ZtStringRef message, ZtProperListRef arguments)
{
    if (!CheckCurrent()) return false;
    ZtValueRef widget = g_currentWidget;
    if (ZtWidgetIsRoot(widget)) {
        ZtWidget* host;
        return HostOf(widget, host) && ZtEnginePostToObject(message, host, arguments);
    }
    ZtValueRef owner = ZtWidgetGetOwner(widget);
    // A child without an owner has nobody to receive the message; posting fails here and is not
    // silently dropped.
    if (owner == nullptr) return ZtErrorThrowGeneric(ZtSTR("widget is not placed"));
    ZtStringRef text;
    ZtNameRef handler;
    // The message "Changed" becomes the handler name "OnChanged". Making the name uses up the
    // text, so only the name is left to release.
    if (!ZtStringFormat(text, "On%@", message) || !ZtNameCreateAndRelease(text, handler)) return false;
    // The old target is kept so that posts can nest: when the owner's handler posts on to its own
    // owner, the target becomes that middle widget and afterwards the child again.
    ZtValueRef previous = g_widgetEventManager != nullptr ? g_widgetEventManager->SetTarget(widget) : nullptr;
    // The owner is borrowed, and its handler may run code that unplaces or drops widgets; the
    // extra reference keeps it alive until the post returns.
    ZtValueRetain(owner);
    bool ok = ZtWidgetPost(owner, handler, arguments);
    ZtValueRelease(owner);
    // Put back after a failed post as well, otherwise later handlers would see this child as their
    // target.
    if (g_widgetEventManager != nullptr) g_widgetEventManager->SetTarget(previous);
    ZtValueRelease(handler);
    return ok;
}

ZT_EXPORT bool ZtWidgetExecPost(ZtStringRef message)
{
    return ZtWidgetExecPostWithArguments(message, kZtEmptyProperList);
}

// Only a root has a font: it is its control's.
ZT_EXPORT bool ZtWidgetGetMyFont(ZtCanvasFontRef& r_font)
{
    if (!CheckCurrent()) return false;
    if (!ZtWidgetIsRoot(g_currentWidget)) return ZtErrorThrowGeneric(ZtSTR("widget has no font"));
    ZtWidget* host;
    if (!HostOf(g_currentWidget, host)) return false;
    // The copy is ours, so it is released once the canvas font has been made from it, whatever the
    // outcome.
    ZtFont* font = host->GetFontCopy();
    if (font == nullptr) return ZtErrorThrowGeneric(ZtSTR("widget has no font"));
    bool ok = ZtCanvasFontCreateWithZtFont(font, r_font);
    ZtFontRelease(font);
    return ok;
}

// The paint is the control's, also for a placed child. A pattern with an image source gives a
// pattern paint, a colour a solid one, and anything else opaque black.
ZT_EXPORT bool ZtWidgetGetMyPaint(uint32_t slot, ZtValueRef& r_paint)
{
    if (!CheckCurrent()) return false;
    ZtWidget* host;
    if (!HostOf(g_currentWidget, host)) return false;
    ZtColor color = {};
    ZtPattern* pattern = nullptr;
    ZtPoint origin = {0, 0};
    // True means that `color` was filled. False leaves the answer in `pattern` and `origin`, where
    // `pattern` may still be null.
    bool is_color = host->GetColorOrPattern(slot, false, true, color, pattern, origin, 0, host, false);
    if (!is_color && pattern != nullptr && pattern->source != nullptr) {
        ZtCanvasImageRef image;
        if (!ZtCanvasImageCreateWithImageRep(pattern->source, image)) return false;
        ZtRectangle rect = host->GetRect();
        ZtCanvasTransformRef transform;
        // Moves the pattern's origin from the control's coordinate system to one that starts at
        // its top left corner: origin (120, 80) with the control at (100, 50) shifts by (20, 30).
        bool ok = ZtCanvasTransformCreateWithGAffineTransform(
            ZtGAffineTransformMakeTranslation(float(origin.x - rect.x), float(origin.y - rect.y)), transform);
        ZtCanvasPatternRef paint = nullptr;
        if (ok) {
            ok = ZtCanvasPatternCreateWithImage(image, transform, paint);
            // Only released when it was made, whereas the image exists on both paths and is
            // released after them.
            ZtValueRelease(transform);
        }
        ZtValueRelease(image);
        // The result is written only on success, so a failure leaves the caller's variable as it
        // was.
        if (ok) r_paint = paint;
        return ok;
    }
    ZtCanvasColorRef canvas_color;
    // Channels have 16 bits and the canvas takes 0 to 1: 65535 becomes 1.0 and 0 stays 0. Alpha is
    // fixed at 1.
    bool made = is_color ? ZtCanvasColorCreateWithRGBA(color.red / 65535.0f, color.green / 65535.0f,
                                                       color.blue / 65535.0f, 1, canvas_color)
                         : ZtCanvasColorCreateWithRGBA(0, 0, 0, 1, canvas_color);
    if (!made) return false;
    ZtCanvasSolidPaintRef paint;
    bool ok = ZtCanvasSolidPaintCreateWithColor(canvas_color, paint);
    // Our reference to the colour is dropped after the paint has been tried, on success and
    // failure alike.
    ZtValueRelease(canvas_color);
    if (ok) r_paint = paint;
    return ok;
}

ZT_EXPORT bool ZtWidgetGetNativeLayerOfWidget(ZtValueRef widget, void*& r_view)
{
    ZtNativeLayer* layer;
    // The order matters: the ownership check comes before the host is touched, and `layer` is set
    // only once the last check has passed.
    if (!CheckCurrent() || !CheckOwn(widget) || !NativeLayerOf(widget, layer)) return false;
    return layer->GetNativeView(r_view) || ZtErrorThrowGeneric(ZtSTR("widget has no native view"));
}

ZT_EXPORT bool ZtWidgetSetNativeLayerOfWidget(void* view, ZtValueRef widget)
{
    ZtWidget* host;
    if (!CheckCurrent() || !CheckOwn(widget) || !HostOf(widget, host)) return false;
    // Asks just for a host, not for an existing layer as the getter does, since this call is what
    // gives the control one.
    host->SetNativeLayer(view);
    return true;
}

ZT_EXPORT bool ZtWidgetGetNativeLayerCanRenderToContext(ZtValueRef widget, bool& r_can)
{
    ZtNativeLayer* layer;
    if (!CheckCurrent() || !CheckOwn(widget) || !NativeLayerOf(widget, layer)) return false;
    // This and its setter need a layer to be there already; without one NativeLayerOf fails before
    // the flag is touched.
    r_can = layer->GetCanRenderToContext();
    return true;
}

ZT_EXPORT bool ZtWidgetSetNativeLayerCanRenderToContext(bool can, ZtValueRef widget)
{
    ZtNativeLayer* layer;
    if (!CheckCurrent() || !CheckOwn(widget) || !NativeLayerOf(widget, layer)) return false;
    layer->SetCanRenderToContext(can);
    return true;
}

ZT_EXPORT bool ZtWidgetGetStackNativeViewOfWidget(ZtValueRef widget, void*& r_view)
{
    ZtWidget* host;
    if (!CheckCurrent() || !CheckOwn(widget) || !HostOf(widget, host)) return false;
    ZtStack* stack = host->GetStack();
    // Having no stack, screen or window is answered with null and success, so the caller must test
    // the handle. The window is checked before the screen is asked for its handle.
    r_view = stack != nullptr && g_screen != nullptr && stack->GetWindow() != nullptr
                 ? g_screen->GetNativeWindowHandle(stack->GetWindow())
                 : nullptr;
    return true;
}

ZT_EXPORT bool ZtWidgetGetStackNativeDisplayOfWidget(ZtValueRef widget, void*& r_display)
{
    ZtWidget* host;
    if (!CheckCurrent() || !CheckOwn(widget) || !HostOf(widget, host)) return false;
    r_display = nullptr;
    // A failed query may have written something, so the result is set to null again; as with the
    // window, the call itself succeeds.
    if (g_screen != nullptr && !g_screen->GetNativeDisplayHandle(r_display)) r_display = nullptr;
    return true;
}

ZT_EXPORT bool ZtWidgetGetMyNativeLayer(void*& r_view)
{
    // The forms for the handler's own widget pass it to the general ones, which apply their
    // ownership and host checks to it too.
    return CheckCurrent() && ZtWidgetGetNativeLayerOfWidget(g_currentWidget, r_view);
}

ZT_EXPORT bool ZtWidgetSetMyNativeLayer(void* view)
{
    return CheckCurrent() && ZtWidgetSetNativeLayerOfWidget(view, g_currentWidget);
}

ZT_EXPORT bool ZtWidgetGetMyNativeLayerCanRenderToContext(bool& r_can)
{
    return CheckCurrent() && ZtWidgetGetNativeLayerCanRenderToContext(g_currentWidget, r_can);
}

ZT_EXPORT bool ZtWidgetSetMyNativeLayerCanRenderToContext(bool can)
{
    return CheckCurrent() && ZtWidgetSetNativeLayerCanRenderToContext(can, g_currentWidget);
}

ZT_EXPORT bool ZtWidgetGetMyStackNativeView(void*& r_view)
{
    return CheckCurrent() && ZtWidgetGetStackNativeViewOfWidget(g_currentWidget, r_view);
}

ZT_EXPORT bool ZtWidgetGetMyStackNativeDisplay(void*& r_display)
{
    return CheckCurrent() && ZtWidgetGetStackNativeDisplayOfWidget(g_currentWidget, r_display);
}

} // extern "C"
