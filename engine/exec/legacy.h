// The Legacy module of the exec library, as far as "do" and "domenu" use it.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Stand-ins until menus and the browser host exist: "the result" becomes "not supported".
void ZtLegacyExecDoMenu(ZtExecContext& context, ZtStringRef item);
void ZtLegacyExecDoInBrowser(ZtExecContext& context, ZtStringRef script);
