// The Legacy module of the exec library, as far as "do" and "domenu" use it.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// Stand-ins until menus and the browser host exist: "the result" becomes "not supported".
void ZtLegacyExecDoMenu(ZtExecContext& context, ZtStringRef item);
void ZtLegacyExecDoInBrowser(ZtExecContext& context, ZtStringRef script);

// Colour map locks and stack compaction, as the lock, unlock and compact statements use them.
void ZtLegacyExecLockColormap(ZtExecContext& context);
void ZtLegacyExecUnlockColormap(ZtExecContext& context);
void ZtLegacyExecCompactStack(ZtExecContext& context, ZtObject* stack);
