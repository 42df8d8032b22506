// The Graphics module: type tests, point-in-rectangle, the paint commands and the paint reset.

#include "engine/exec/graphics.h"

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/script/exec_context.h"

namespace {

template <typename T>
bool Converts(ZtExecContext& context, ZtValueRef value, bool (ZtExecContext::*convert)(ZtValueRef, bool&, T&))
{
    bool converted = false;
    T result;
    uint32_t status = context.GetStatus();
    bool ok = (context.*convert)(value != nullptr ? value : kZtNull, converted, result);
    context.SetStatus(status);
    return ok && converted;
}

enum : uint32_t
{
    kErrorCropFileImage = 136,
    kErrorFlipFileImage = 211,
    kErrorRotateFileImage = 514,
};

bool ShowsFile(const ZtImage* image)
{
    return (image->GetFlags() & kZtImageFlagHasFileName) != 0;
}

// The image the paint tools edit, else the one whose selection is active.
ZtImage* ActivePaintImage()
{
    return g_editedImage != nullptr ? g_editedImage : g_selectionImage;
}

// Degrees brought into 0..359.
int32_t ReduceAngle(int32_t angle)
{
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

} // namespace

void ZtGraphicsEvalIsAColor(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = Converts<ZtColor>(context, value, &ZtExecContext::TryConvertToColor);
}

void ZtGraphicsEvalIsNotAColor(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = !Converts<ZtColor>(context, value, &ZtExecContext::TryConvertToColor);
}

void ZtGraphicsEvalIsAPoint(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = Converts<ZtPoint>(context, value, &ZtExecContext::TryConvertToPoint);
}

void ZtGraphicsEvalIsNotAPoint(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = !Converts<ZtPoint>(context, value, &ZtExecContext::TryConvertToPoint);
}

void ZtGraphicsEvalIsARectangle(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = Converts<ZtRectangle>(context, value, &ZtExecContext::TryConvertToRectangle);
}

void ZtGraphicsEvalIsNotARectangle(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = !Converts<ZtRectangle>(context, value, &ZtExecContext::TryConvertToRectangle);
}

void ZtGraphicsEvalIsWithin(ZtExecContext&, ZtPoint point, ZtRectangle rectangle, bool& r_result)
{
    int32_t x = point.x, y = point.y;
    r_result = x >= rectangle.x && x < int32_t(rectangle.x) + int32_t(rectangle.width) && y >= rectangle.y &&
               y < int32_t(rectangle.y) + int32_t(rectangle.height);
}

void ZtGraphicsEvalIsNotWithin(ZtExecContext& context, ZtPoint point, ZtRectangle rectangle, bool& r_result)
{
    ZtGraphicsEvalIsWithin(context, point, rectangle, r_result);
    r_result = !r_result;
}

void ZtGraphicsExecResetPaint(ZtExecContext&) {}

void ZtGraphicsExecFlipSelection(ZtExecContext& context, bool horizontal)
{
    ZtImage* image = ActivePaintImage();
    if (image == nullptr) return;
    if (ShowsFile(image)) {
        context.Throw(kErrorFlipFileImage);
        return;
    }
    image->FlipSelection(horizontal);
}

void ZtGraphicsExecFlipImage(ZtExecContext& context, ZtObject* object, bool horizontal)
{
    if (object == nullptr) return;
    auto* image = static_cast<ZtImage*>(object);
    if (ShowsFile(image)) {
        image->ToggleFlip(horizontal);
        return;
    }
    image->SelectAll();
    ZtGraphicsExecFlipSelection(context, horizontal);
    image->FinishSelection();
}

void ZtGraphicsExecRotateSelection(ZtExecContext&, int32_t angle)
{
    angle = ReduceAngle(angle);
    ZtImage* image = ActivePaintImage();
    if (angle == 0 || image == nullptr) return;
    image->RotateSelection(angle);
}

void ZtGraphicsExecRotateImage(ZtExecContext& context, ZtObject* object, int32_t angle)
{
    if (object == nullptr) return;
    auto* image = static_cast<ZtImage*>(object);
    if (ShowsFile(image)) {
        context.Throw(kErrorRotateFileImage);
        return;
    }
    angle = ReduceAngle(angle);
    if (angle == 0) return;
    // The whole image turns: a selection in it is committed first.
    image->EndSelection();
    image->RotateSelection(angle);
}

void ZtGraphicsExecCropImage(ZtExecContext& context, ZtObject* object, ZtRectangle rectangle)
{
    if (object == nullptr) return;
    auto* image = static_cast<ZtImage*>(object);
    if (ShowsFile(image)) {
        context.Throw(kErrorCropFileImage);
        return;
    }
    image->Crop(rectangle);
}
