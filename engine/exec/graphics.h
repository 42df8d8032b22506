// The Graphics module of the exec library: the colour, point and rectangle type tests, the
// point-in-rectangle test, the paint commands that flip, rotate and crop an image or the current
// paint selection, and the reset of the paint settings.
#pragma once

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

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

// The paint commands. Without an active paint image the selection forms do nothing; an image that
// shows a file cannot be edited: its selection does not flip (211), it does not rotate (514) or crop
// (136), and flipping it mirrors how it is shown.
void ZtGraphicsExecFlipImage(ZtExecContext& context, ZtObject* image, bool horizontal);
void ZtGraphicsExecFlipSelection(ZtExecContext& context, bool horizontal);
void ZtGraphicsExecRotateImage(ZtExecContext& context, ZtObject* image, int32_t angle);
void ZtGraphicsExecRotateSelection(ZtExecContext& context, int32_t angle);
void ZtGraphicsExecCropImage(ZtExecContext& context, ZtObject* image, ZtRectangle rectangle);
