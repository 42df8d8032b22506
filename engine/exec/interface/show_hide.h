// Showing and hiding objects, groups' link underlines, the menu bar and the task bar; marking cards;
// the lock and unlock statements' settings. Each takes the context first.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"

class ZtExecContext;
class ZtObject;

void ZtInterfaceExecHideGroups(ZtExecContext& context);
void ZtInterfaceExecShowGroups(ZtExecContext& context);
// "visible" false for part 0.
void ZtInterfaceExecHideObject(ZtExecContext& context, ZtObject* object);
// With a point the object's "location" for the part is set first (a failure stops); then "visible"
// true, whatever its setter reports.
void ZtInterfaceExecShowObject(ZtExecContext& context, ZtObject* object, uint32_t part, const ZtPoint* point);
void ZtInterfaceExecHideMenuBar(ZtExecContext& context);
void ZtInterfaceExecShowMenuBar(ZtExecContext& context);
void ZtInterfaceExecHideTaskBar(ZtExecContext& context);
void ZtInterfaceExecShowTaskBar(ZtExecContext& context);

// The lock and unlock statements.
void ZtInterfaceExecLockCursor(ZtExecContext& context);
void ZtInterfaceExecUnlockCursor(ZtExecContext& context);
void ZtInterfaceExecLockMenus(ZtExecContext& context);
void ZtInterfaceExecUnlockMenus(ZtExecContext& context);
void ZtInterfaceExecLockMoves(ZtExecContext& context);
void ZtInterfaceExecUnlockMoves(ZtExecContext& context);
void ZtInterfaceExecLockRecent(ZtExecContext& context);
void ZtInterfaceExecUnlockRecent(ZtExecContext& context);
void ZtInterfaceExecLockScreen(ZtExecContext& context);
void ZtInterfaceExecUnlockScreen(ZtExecContext& context);
