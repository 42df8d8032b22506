// The widget module's exported functions, bound by name by the built-in module "com.tarvenix.widget".
// Each answers false with an error pending on failure; outside a widget handler, and for a widget
// that is not one of the current widget's own, they fail with "No current widget.".
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "modules/canvas/canvas.h"

extern "C" {

// Declares the C-linkage functions through which module code acts on the widget whose handler is
// running, on that widget's children and on popups. The "My" forms work on the current widget
// implicitly, while the "OfWidget" forms name one. Setters take the new value first and the widget
// last, and a result parameter, where there is one, comes last. C linkage keeps the symbol names
// unmangled, so they can be looked up by name, but it also rules out overloading, so each variant
// needs its own name.
ZT_EXPORT bool ZtWidgetExecRedrawAll(void);
// Takes seconds, while the widget timer underneath works in thousandths: ZtWidgetScheduleTimer
// multiplies by 1000, so 0.25 becomes 250. That function does nothing for a widget whose host is
// closed.
ZT_EXPORT bool ZtWidgetExecScheduleTimerIn(double seconds);
ZT_EXPORT bool ZtWidgetExecCancelTimer(void);
// The answer is in `r_in_edit_mode`; the return value only says whether the question could be
// answered, so a caller must test both.
ZT_EXPORT bool ZtWidgetEvalInEditMode(bool& r_in_edit_mode);
ZT_EXPORT bool ZtWidgetGetMyBounds(ZtCanvasRectangleRef& r_bounds);
ZT_EXPORT bool ZtWidgetGetMyWidth(ZtNumberRef& r_width);
ZT_EXPORT bool ZtWidgetGetMyHeight(ZtNumberRef& r_height);
ZT_EXPORT bool ZtWidgetGetMyRectangle(ZtCanvasRectangleRef& r_rect);
ZT_EXPORT bool ZtWidgetGetMyEnabled(bool& r_enabled);
ZT_EXPORT bool ZtWidgetGetMyDisabled(bool& r_disabled);
ZT_EXPORT bool ZtWidgetGetMyName(ZtStringRef& r_name);
ZT_EXPORT bool ZtWidgetGetMousePosition(bool current, ZtCanvasPointRef& r_point);
ZT_EXPORT bool ZtWidgetGetClickPosition(bool current, ZtCanvasPointRef& r_point);
ZT_EXPORT bool ZtWidgetGetClickButton(bool current, uint32_t& r_button);
ZT_EXPORT bool ZtWidgetGetClickCount(bool current, uint32_t& r_count);
ZT_EXPORT bool ZtWidgetGetMouseButtonState(uint32_t);
ZT_EXPORT bool ZtWidgetEvalTheTarget(ZtValueRef& r_target);
ZT_EXPORT bool ZtWidgetEvalMyChildren(ZtProperListRef& r_children);
// ZtWidgetCreateChild makes a child with neither host nor owner, so such a widget is not shown or
// opened until it is placed.
ZT_EXPORT bool ZtWidgetEvalANewWidget(ZtStringRef kind, ZtValueRef& r_widget);
ZT_EXPORT bool ZtWidgetExecPlaceWidget(ZtValueRef widget);
ZT_EXPORT bool ZtWidgetExecPlaceWidgetAt(ZtValueRef widget, bool at_bottom);
// In ZtWidgetPlace, `below` means earlier in the child list, which is painted first and so lies
// underneath; otherwise the widget goes just after `relative`.
ZT_EXPORT bool ZtWidgetExecPlaceWidgetRelative(ZtValueRef widget, bool below, ZtValueRef relative);
ZT_EXPORT bool ZtWidgetExecUnplaceWidget(ZtValueRef widget);
ZT_EXPORT bool ZtWidgetGetRectangleOfWidget(ZtValueRef widget, ZtCanvasRectangleRef& r_rect);
// ZtWidgetSetFrame, which stores a child's frame, ignores roots and an unchanged rectangle, so
// neither leads to an "OnGeometryChanged".
ZT_EXPORT bool ZtWidgetSetRectangleOfWidget(ZtCanvasRectangleRef rect, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetGetWidthOfWidget(ZtValueRef widget, ZtNumberRef& r_width);
ZT_EXPORT bool ZtWidgetGetHeightOfWidget(ZtValueRef widget, ZtNumberRef& r_height);
// Takes a double, but frames are kept as floats, so a width read back may differ in its last
// digits from the one set.
ZT_EXPORT bool ZtWidgetSetWidthOfWidget(double width, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetSetHeightOfWidget(double height, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetGetLocationOfWidget(ZtValueRef widget, ZtCanvasPointRef& r_point);
ZT_EXPORT bool ZtWidgetSetLocationOfWidget(ZtCanvasPointRef point, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetGetEnabledOfWidget(ZtValueRef widget, bool& r_enabled);
ZT_EXPORT bool ZtWidgetGetDisabledOfWidget(ZtValueRef widget, bool& r_disabled);
ZT_EXPORT bool ZtWidgetSetEnabledOfWidget(bool enabled, ZtValueRef widget);
// Enabled and disabled are two views of one stored bit, bit 0 of the child's flags; the two
// setters must stay exact opposites.
ZT_EXPORT bool ZtWidgetSetDisabledOfWidget(bool disabled, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetEvalIsPointWithinRect(ZtCanvasPointRef point, ZtCanvasRectangleRef rect,
                                             bool& r_within);
ZT_EXPORT bool ZtWidgetEvalIsPointNotWithinRect(ZtCanvasPointRef point, ZtCanvasRectangleRef rect,
                                                bool& r_outside);
// The property arrives as a string, while ZtWidgetGetProperty and ZtWidgetSetProperty look it up
// by name value, so the text has to become a name on the way.
ZT_EXPORT bool ZtWidgetGetPropertyOfWidget(ZtStringRef property, ZtValueRef widget, ZtValueRef& r_value);
ZT_EXPORT bool ZtWidgetSetPropertyOfWidget(ZtValueRef value, ZtStringRef property, ZtValueRef widget);
// ZtWidgetGetAnnotation yields a null reference for an annotation that was never stored, which
// differs from a stored kZtNull.
ZT_EXPORT bool ZtWidgetGetAnnotationOfWidget(ZtStringRef annotation, ZtValueRef widget, ZtValueRef& r_value);
ZT_EXPORT bool ZtWidgetSetAnnotationOfWidget(ZtValueRef value, ZtStringRef annotation, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetGetMyScriptObject(ZtValueRef& r_object);
ZT_EXPORT bool ZtWidgetExecSendWithArguments(bool is_function, ZtStringRef message, ZtProperListRef arguments,
                                             ZtValueRef& r_result);
ZT_EXPORT bool ZtWidgetExecSend(bool is_function, ZtStringRef message, ZtValueRef& r_result);
ZT_EXPORT bool ZtWidgetExecPostWithArguments(ZtStringRef message, ZtProperListRef arguments);
ZT_EXPORT bool ZtWidgetExecPost(ZtStringRef message);
ZT_EXPORT bool ZtWidgetGetMyFont(ZtCanvasFontRef& r_font);
ZT_EXPORT bool ZtWidgetGetMyPaint(uint32_t slot, ZtValueRef& r_paint);
// Native views and displays cross this interface as untyped pointers, so the compiler cannot catch
// a handle of the wrong kind.
ZT_EXPORT bool ZtWidgetGetNativeLayerOfWidget(ZtValueRef widget, void*& r_view);
ZT_EXPORT bool ZtWidgetSetNativeLayerOfWidget(void* view, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetGetNativeLayerCanRenderToContext(ZtValueRef widget, bool& r_can);
ZT_EXPORT bool ZtWidgetSetNativeLayerCanRenderToContext(bool can, ZtValueRef widget);
ZT_EXPORT bool ZtWidgetGetStackNativeViewOfWidget(ZtValueRef widget, void*& r_view);
ZT_EXPORT bool ZtWidgetGetStackNativeDisplayOfWidget(ZtValueRef widget, void*& r_display);
ZT_EXPORT bool ZtWidgetGetMyNativeLayer(void*& r_view);
ZT_EXPORT bool ZtWidgetSetMyNativeLayer(void* view);
ZT_EXPORT bool ZtWidgetGetMyNativeLayerCanRenderToContext(bool& r_can);
ZT_EXPORT bool ZtWidgetSetMyNativeLayerCanRenderToContext(bool can);
ZT_EXPORT bool ZtWidgetGetMyStackNativeView(void*& r_view);
ZT_EXPORT bool ZtWidgetGetMyStackNativeDisplay(void*& r_display);
// Popups.
ZT_EXPORT bool ZtWidgetEvalIsPopup(bool& r_is_popup);
ZT_EXPORT bool ZtWidgetExecPopupAtLocationWithProperties(ZtStringRef kind, ZtCanvasPointRef location,
                                                         ZtArrayRef properties, ZtValueRef& r_result);
ZT_EXPORT bool ZtWidgetExecPopupAtLocation(ZtStringRef kind, ZtCanvasPointRef location, ZtValueRef& r_result);
ZT_EXPORT bool ZtWidgetExecClosePopupWithResult(ZtValueRef result);
ZT_EXPORT bool ZtWidgetExecClosePopup(void);
// The chosen line of the menu (a new string), or null when nothing was chosen; `location` may be null
// (the mouse location).
ZT_EXPORT bool ZtWidgetExecPopupMenuAtLocation(ZtStringRef menu, ZtCanvasPointRef location,
                                               ZtValueRef& r_result);
}
