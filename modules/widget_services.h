// What the engine's exec library calls of the module language runtime: reporting a pending module
// error on an execution context, running a widget popup and making a widget control. The runtime's
// widget layer defines them; until it is part of the build the engine's weak forms answer that
// nothing is pending, that no popup can run and that no widget can be made.
#pragma once

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtControl;
class ZtExecContext;

// Moves the pending module error, when there is one, into the context's execution errors: 863 with
// the error's type, 864 with its message and, when it has a backtrace, 865 with the target and 866
// with the row. True when there was an error to report.
bool ZtExtensionCatchError(ZtExecContext& context);

// Runs a modal popup of the widget kind at the point (window coordinates of the stack under the
// mouse) with the properties set on it, until it closes or the engine quits: true with the popup's
// result (a new reference, or null for none), false when the popup could not be shown.
bool ZtWidgetPopupRun(ZtNameRef kind, ZtPoint point, ZtArrayRef properties, ZtValueRef& r_result);

// A new widget control (object type 58) for the widget module `kind`: the widget's constructor,
// then ZtWidget::Bind with the saved state `rep` (null for none). A kind that cannot be instantiated
// still gives a control, without an instance, as loading one does. The control is owned by no one
// and has no id yet. False when no control could be made.
bool ZtWidgetCreate(ZtNameRef kind, ZtValueRef rep, ZtControl*& r_widget);
