// The Graphics module of the exec library, as far as the operators and "reset" use it: the colour,
// point and rectangle type tests, the point-in-rectangle test and the reset of the paint settings.
#pragma once

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtGraphicsEvalIsAColor(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtGraphicsEvalIsNotAColor(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtGraphicsEvalIsAPoint(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtGraphicsEvalIsNotAPoint(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtGraphicsEvalIsARectangle(ZtExecContext& context, ZtValueRef value, bool& r_result);
void ZtGraphicsEvalIsNotARectangle(ZtExecContext& context, ZtValueRef value, bool& r_result);
// Whether the point lies inside the rectangle (its right and bottom edges excluded).
void ZtGraphicsEvalIsWithin(ZtExecContext& context, ZtPoint point, ZtRectangle rectangle, bool& r_result);
void ZtGraphicsEvalIsNotWithin(ZtExecContext& context, ZtPoint point, ZtRectangle rectangle, bool& r_result);
// Stand-in until the paint tools exist: there are no paint settings to return to their defaults.
void ZtGraphicsExecResetPaint(ZtExecContext& context);
