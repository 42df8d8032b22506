// The screen rectangles of the Interface module: the main screen's and one line per screen.
#pragma once

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtInterfaceEvalScreenRect(ZtExecContext& context, bool working, bool effective,
                               ZtRectangle& r_rectangle);
void ZtInterfaceEvalScreenRects(ZtExecContext& context, bool working, bool effective, ZtStringRef& r_list);
