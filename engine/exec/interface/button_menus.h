// Button menus, enabling and hiliting, and widget popups. A button's menu is its "text", one item per
// line; a leading "(" disables an item and a marker character followed by "n", "c", "u" or "r"
// makes it a check or radio item, not hilited or hilited.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// The marker edits on a menu text (mutable) at an item start, each true when the text changed:
// enabling removes a "(" there, disabling inserts one where there is none; hiliting turns "n" into
// "c" and "u" into "r" at the marker position (past an optional "(" and one marker character),
// unhiliting the reverse. A position at or past the end of the text changes nothing.
enum ZtMenuMarkerEdit : uint32_t
{
    kZtMenuMarkerEnable,
    kZtMenuMarkerDisable,
    kZtMenuMarkerHilite,
    kZtMenuMarkerUnhilite,
};
bool ZtInterfaceEditMenuMarker(ZtStringRef x_text, uint32_t item_start, uint32_t edit, bool& r_changed);

// The same edits on a button's text for the part, written back only when it changed.
void ZtInterfaceExecEnableChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                        uint32_t start);
void ZtInterfaceExecDisableChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                         uint32_t start);
void ZtInterfaceExecHiliteChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                        uint32_t start);
void ZtInterfaceExecUnhiliteChunkOfButton(ZtExecContext& context, ZtObject* button, uint32_t part,
                                          uint32_t start);

// Whole objects: "disabled" false or true, "hilite" true or false, for part 0.
void ZtInterfaceExecEnableObject(ZtExecContext& context, ZtObject* object);
void ZtInterfaceExecDisableObject(ZtExecContext& context, ZtObject* object);
void ZtInterfaceExecHiliteObject(ZtExecContext& context, ZtObject* object);
void ZtInterfaceExecUnhiliteObject(ZtExecContext& context, ZtObject* object);

// Pops up a widget of the kind at the point (the mouse location when null) with the properties
// (or none) and waits until it closes: "it" receives its value and "the result" is cleared; when it
// fails or gives nothing, a pending module error is reported, "the result" is "Cancel" and "it"
// empty.
void ZtInterfaceExecPopupWidget(ZtExecContext& context, ZtNameRef kind, const ZtPoint* point,
                                ZtArrayRef properties);
