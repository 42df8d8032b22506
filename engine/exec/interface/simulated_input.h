// Simulated input ("click", "drag", "type"), beeps, keyboard focus and the point tests of the
// Interface module. Simulated input works on the engine's pointer and key state (the buttons held,
// the mouse location, the modifiers) and puts it back afterwards. The choice of tools, the resetting
// of cursors and the existence test are declared with the core statements' operations (interface.h).
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/exec/interface/object_references.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// A press and release of `button` (from 1) at the point of the default stack with the modifiers
// held. Error 102 without an open default stack window; 98 when the user aborts the click.
void ZtInterfaceExecClickCmd(ZtExecContext& context, uint16_t button, ZtPoint point, uint16_t modifiers);
// A press at `from`, the pointer moved to `to` at the drag speed ("dragspeed" pixels per second, all
// at once when 0) and a release there. Error 171 when the user aborts it.
void ZtInterfaceExecDrag(ZtExecContext& context, uint16_t button, ZtPoint from, ZtPoint to,
                         uint16_t modifiers);
// Each code point of the text as a key press and release to the default stack, one every
// "typingrate" milliseconds. Error 604 when the user aborts a wait; typing goes on.
void ZtInterfaceExecType(ZtExecContext& context, ZtStringRef text, uint16_t modifiers);
// `count` beeps half a second apart; error 624 when the user aborts a pause.
void ZtInterfaceExecBeep(ZtExecContext& context, uint32_t count);
void ZtInterfaceExecFocusOnNothing(ZtExecContext& context);
// Error 213 for an object whose traversal is off.
void ZtInterfaceExecFocusOn(ZtExecContext& context, ZtObject* object);
void ZtInterfaceExecGrab(ZtExecContext& context, ZtObject* control);
// Whether the point lies in a stack's or card's rectangle (right and bottom edges outside), or
// meets a control.
void ZtInterfaceEvalWithin(ZtExecContext& context, ZtObjectRef object, ZtPoint point, bool& r_result);
// The control at a point of the default stack's current card ("control %d" with its layer; empty
// for the card itself), and the long id of the object at a screen point in the stack there.
void ZtInterfaceEvalControlAtLoc(ZtExecContext& context, ZtPoint point, ZtStringRef& r_result);
void ZtInterfaceEvalControlAtScreenLoc(ZtExecContext& context, ZtPoint point, ZtStringRef& r_result);
