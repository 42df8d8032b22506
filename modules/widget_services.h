// What the engine's exec library calls of the module language runtime: reporting a pending module
// error on an execution context, running a widget popup, making a widget control, reading its kind
// and saved state and calling its handlers. The widget layer defines all but the first; until the
// extension layer is part of the build the engine's weak form answers that nothing is pending.
#pragma once

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtControl;
class ZtExecContext;

// Moves the pending module error, when there is one, into the context's execution errors: 863 with
// the error's domain, 864 with its message and, when it has a backtrace, 865 with the target and 866
// with the row. Always false.
bool ZtExtensionThrowPendingError(ZtExecContext& context);

// Runs a modal popup of the widget kind at the point (window coordinates of the stack under the
// mouse) with the properties set on it, until it closes or the engine quits: true with the popup's
// result (a new reference, or null for none), false when the popup could not be shown.
bool ZtWidgetPopupRun(ZtNameRef kind, ZtPoint point, ZtArrayRef properties, ZtValueRef& r_result);

// A new widget control (object type 58) for the widget module `kind`: the widget's constructor,
// then ZtWidget::Bind with the saved state `rep` (null for none). A kind that cannot be instantiated
// still gives a control, without an instance, as loading one does. The control is owned by no one
// and has no id yet. False when no control could be made.
bool ZtWidgetCreate(ZtNameRef kind, ZtValueRef rep, ZtControl*& r_widget);

// The widget's module kind and its saved state (the rep its module keeps, an array), each a new
// reference for the caller (ZtWidget::GetKind and ZtWidget::GetState). False, with the error
// pending, when either cannot be read.
bool ZtWidgetGetKind(ZtControl* widget, ZtNameRef& r_kind);
bool ZtWidgetGetState(ZtControl* widget, ZtValueRef& r_state);

// Calls the handler `name` of the widget's module instance with the list's elements as its
// arguments, asking for no result. While it runs the widget is the current widget and its stack the
// default stack. A missing handler, or an error in it, is dealt with here.
void ZtWidgetCallHandler(ZtControl* widget, ZtNameRef name, ZtProperListRef arguments);
