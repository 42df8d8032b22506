// The Interface module's queries of the user interface's state: the last click and what it hit, what
// is under the mouse, the last find's text, the text selection, the modifier keys, the screen and
// the open stacks. Each takes the context first; string and name results are new references for the
// caller. A missing click, found or active field is no error: its answers are empty.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/exec/interface/object_references.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The main display's working area (with `working`) or whole rectangle; empty without displays.
void ZtInterfaceGetScreenRect(ZtExecContext& context, bool working, bool effective, ZtRectangle& r_rectangle);
// One "left,top,right,bottom" line per display, of its working area or whole rectangle.
void ZtInterfaceGetScreenRects(ZtExecContext& context, bool working, bool effective, ZtStringRef& r_list);

// ---- The click: the click location in the click stack's coordinates.
void ZtInterfaceEvalClickH(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalClickV(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalClickLoc(ZtExecContext& context, ZtStringRef& r_result);
// The click field's answers; ClickCharChunk, ClickChunk, ClickLine and ClickText are declared with
// the chunk evaluator's services (object_references.h).
void ZtInterfaceEvalClickChar(ZtExecContext& context, ZtStringRef& r_result);
// "card field %d" under HyperCard addressing when a card owns the field, else "field %d".
void ZtInterfaceEvalClickField(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalClickStack(ZtExecContext& context, ZtStringRef& r_result);

// ---- The mouse: the pointer position mapped into the default stack.
void ZtInterfaceEvalMouseH(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalMouseV(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalMouseLoc(ZtExecContext& context, ZtStringRef& r_result);
// The answer of the field under the mouse; empty when the control there is no field.
void ZtInterfaceEvalMouseChar(ZtExecContext& context, ZtStringRef& r_result);
// "control %d" with the layer of the control under the mouse; empty when none.
void ZtInterfaceEvalMouseControl(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMouseStack(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalMouseColor(ZtExecContext& context, ZtColor& r_result);
// "down" or "up"; a user abort during the query is error 624.
void ZtInterfaceEvalMouse(ZtExecContext& context, int32_t button, ZtNameRef& r_result);
void ZtInterfaceEvalMouseClick(ZtExecContext& context, bool& r_result);

// ---- The last find.
void ZtInterfaceEvalFoundLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalFoundField(ZtExecContext& context, ZtStringRef& r_result);

// ---- The selection: of the active field; the "Of" forms of a button or field (else error 525).
void ZtInterfaceEvalSelectedLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedChunkOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedLineOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedTextOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedLocOf(ZtExecContext& context, ZtObjectRef object, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedField(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalSelectedImage(ZtExecContext& context, ZtStringRef& r_result);
// The long ids of the selected objects, one per line.
void ZtInterfaceEvalSelectedObject(ZtExecContext& context, ZtStringRef& r_result);

// ---- Keys: "down" or "up" from the screen's modifier state.
void ZtInterfaceEvalCapsLockKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalCommandKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalControlKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalOptionKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalShiftKey(ZtExecContext& context, ZtNameRef& r_result);
void ZtInterfaceEvalKeysDown(ZtExecContext& context, ZtStringRef& r_result);

// ---- The screen.
void ZtInterfaceEvalScreenColors(ZtExecContext& context, double& r_result);
void ZtInterfaceEvalScreenDepth(ZtExecContext& context, int32_t& r_result);
void ZtInterfaceEvalScreenName(ZtExecContext& context, ZtNameRef& r_result);
// The centre of the main display; "0,0" without displays.
void ZtInterfaceEvalScreenLoc(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalColorNames(ZtExecContext& context, ZtStringRef& r_result);

// ---- Stacks and other state.
void ZtInterfaceEvalMainStacks(ZtExecContext& context, ZtStringRef& r_result);
// The open stacks' short names (OpenStacks) or file names (Stacks), one per line, without menus
// owned by buttons and the engine's auxiliary stacks.
void ZtInterfaceEvalOpenStacks(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalStacks(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalTopStack(ZtExecContext& context, ZtStringRef& r_result);
// The n-th entry of the open stacks (below 2: the first); empty past the end and for menus and
// auxiliary stacks.
void ZtInterfaceEvalTopStackOf(ZtExecContext& context, int32_t n, ZtStringRef& r_result);
void ZtInterfaceEvalFocusedObject(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalWaitDepth(ZtExecContext& context, int32_t& r_result);
// The long ids of the objects that "move" is moving, one per line, in the order their moves started.
void ZtInterfaceEvalMovingControls(ZtExecContext& context, ZtStringRef& r_result);
void ZtInterfaceEvalGlobalLoc(ZtExecContext& context, ZtPoint point, ZtPoint& r_result);
void ZtInterfaceEvalLocalLoc(ZtExecContext& context, ZtPoint point, ZtPoint& r_result);
// Passes the index of the event type ("all", "mouseDown", "mouseUp", "keyDown", "keyUp",
// "autokey", "disk", "activate", "highlevel", "system") to the screen; another name does nothing.
// The result is empty.
void ZtInterfaceExecFlushEvents(ZtExecContext& context, ZtNameRef events, ZtStringRef& r_result);
