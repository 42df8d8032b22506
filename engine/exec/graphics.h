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
// Returns the paint settings (grid, line size, tools, colours, shapes) to their defaults.
void ZtGraphicsExecResetPaint(ZtExecContext& context);
// Decodes the image's first frame now; nothing for an object that is not an image.
void ZtGraphicsExecPrepareImage(ZtExecContext& context, ZtObject* image);
// Decodes every frame of the image file (a path as scripts give it) into the frame cache; silent
// when the file gives no image.
void ZtGraphicsExecPrepareImageFile(ZtExecContext& context, ZtStringRef path);
// "imagecachelimit" (bytes the cache may hold before it frees frames) and "imagecacheusage" (the
// bytes the decoded frames hold now).
void ZtGraphicsGetImageCacheLimit(ZtExecContext& context, uint32_t& r_limit);
void ZtGraphicsSetImageCacheLimit(ZtExecContext& context, uint32_t limit);
void ZtGraphicsGetImageCacheUsage(ZtExecContext& context, uint32_t& r_usage);

// The paint commands. Without an active paint image the selection forms do nothing; an image that
// shows a file cannot be edited: its selection does not flip (211), it does not rotate (514) or crop
// (136), and flipping it mirrors how it is shown.
void ZtGraphicsExecFlipImage(ZtExecContext& context, ZtObject* image, bool horizontal);
void ZtGraphicsExecFlipSelection(ZtExecContext& context, bool horizontal);
void ZtGraphicsExecRotateImage(ZtExecContext& context, ZtObject* image, int32_t angle);
void ZtGraphicsExecRotateSelection(ZtExecContext& context, int32_t angle);
void ZtGraphicsExecCropImage(ZtExecContext& context, ZtObject* image, ZtRectangle rectangle);
