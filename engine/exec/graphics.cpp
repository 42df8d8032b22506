// The Graphics module: type tests, point-in-rectangle, the paint commands, the paint reset and
// images decoded ahead of drawing.

#include "engine/exec/graphics.h"

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/named_color.h"
#include "engine/exec/legacy.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/script/exec_context.h"
#include "engine/system/system.h"

namespace {

// Answers script questions about colours, points and rectangles, and carries out the paint
// commands on images. The type tests run a trial conversion through Converts, which puts the
// context's status back afterwards. Flip, rotate and crop first ask ShowsFile, except for turning
// a selection, because an image that shows a file has its pixels left alone. The selection forms
// take their target from the shared paint globals through ActivePaintImage, while the image forms
// are given an object. The paint settings are globals too, and the cache limit and usage pass
// straight to the image cache.
template <typename T>
bool Converts(ZtExecContext& context, ZtValueRef value, bool (ZtExecContext::*convert)(ZtValueRef, bool&, T&))
{
    bool converted = false;
    T result;
    // The status is saved before the trial and restored after it, so a value that does not convert
    // gives a plain false instead of leaving its status in the running script.
    uint32_t status = context.GetStatus();
    bool ok = (context.*convert)(value != nullptr ? value : kZtNull, converted, result);
    context.SetStatus(status);
    // Both answers count: the call can succeed and still report through the flag that the value
    // was not converted.
    return ok && converted;
}

// The numbers thrown when an image that shows a file is asked for an edit; graphics.h states the
// same ones, so change them together.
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
    // Both globals can be null, so the result can be too; callers test it before use.
    return g_editedImage != nullptr ? g_editedImage : g_selectionImage;
}

// Degrees brought into 0..359.
int32_t ReduceAngle(int32_t angle)
{
    // The remainder keeps the sign of the angle in C++, so negative turns need the second step:
    // -90 stays -90 and becomes 270, 450 becomes 90, and 720 becomes 0.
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
    // Exactly the opposite of the positive test, so a conversion that fails outright also answers
    // true.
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
    // The left and top edges belong to the rectangle. With x 10 and width 5, points 10 to 14 are
    // inside and 15 is not; a width or height of 0 holds no point.
    r_result = x >= rectangle.x && x < int32_t(rectangle.x) + int32_t(rectangle.width) && y >= rectangle.y &&
               y < int32_t(rectangle.y) + int32_t(rectangle.height);
}

void ZtGraphicsEvalIsNotWithin(ZtExecContext& context, ZtPoint point, ZtRectangle rectangle, bool& r_result)
{
    ZtGraphicsEvalIsWithin(context, point, rectangle, r_result);
    r_result = !r_result;
}

void ZtGraphicsExecResetPaint(ZtExecContext& context)
{
    g_gridSize = 8;
    ZtLegacySetMultiSpace(context, 1);
    g_centered = false;
    g_filled = false;
    g_grid = false;
    ZtLegacySetMultiple(context, false);
    g_roundEnds = false;
    g_lineSize = 1;
    // Built-in tool images are stored as 100 plus their number; their images are not reloaded.
    g_brushId = 108;
    // By the same rule 131 is tool image 31, and the eraser's 102 is image 2.
    g_sprayId = 131;
    g_eraserId = 102;
    g_polySides = 4;
    g_slices = 16;
    ZtStringRef black = nullptr, white = nullptr;
    // The colour is set only when its name string could be made; otherwise the pen keeps the
    // colour it had.
    if (ZtStringCreateWithCString("black", black)) ZtInterfaceSetPenColor(context, ZtNamedColor{black, 0, 0, 0});
    if (ZtStringCreateWithCString("white", white))
        ZtInterfaceSetBrushColor(context, ZtNamedColor{white, 0xFFFF, 0xFFFF, 0xFFFF});
    ZtValueRelease(black);
    ZtValueRelease(white);
    g_currentPattern = nullptr;
}

void ZtGraphicsExecPrepareImage(ZtExecContext&, ZtObject* image)
{
    // The type is tested before the cast, since scripts may pass an object of another kind.
    if (image != nullptr && image->GetType() == 53) static_cast<ZtImage*>(image)->PreloadFirstFrame();
}

void ZtGraphicsExecPrepareImageFile(ZtExecContext&, ZtStringRef path)
{
    // Decoding fills the frame cache; a file that cannot be read is simply not prepared.
    ZtStringRef resolved = nullptr;
    ZtImageRep* rep = nullptr;
    if (ZtSystemResolvePath(path, resolved) && ZtImageRepGetReferenced(resolved, rep)) {
        uint32_t frames = rep->GetFrameCount();
        for (uint32_t i = 0; i < frames; i++) {
            ZtGImageFrame frame = {nullptr, 1.0f, 1.0f};
            // Each successful lock is paired with an unlock. The first frame that cannot be locked
            // ends the loop, but the release below still runs.
            if (!rep->LockImageFrame(i, 1.0, frame)) break;
            rep->UnlockImageFrame(i, frame);
        }
        rep->Release();
    }
    // Runs on every path, as the path may have been resolved even when no image came from it.
    ZtValueRelease(resolved);
}

void ZtGraphicsExecFlipSelection(ZtExecContext& context, bool horizontal)
{
    ZtImage* image = ActivePaintImage();
    if (image == nullptr) return;
    if (ShowsFile(image)) {
        context.Throw(kErrorFlipFileImage);
        return;
    }
    // Only reached for an image that holds its own pixels; the error above leaves the image
    // unchanged.
    image->FlipSelection(horizontal);
}

void ZtGraphicsExecFlipImage(ZtExecContext& context, ZtObject* object, bool horizontal)
{
    if (object == nullptr) return;
    auto* image = static_cast<ZtImage*>(object);
    if (ShowsFile(image)) {
        // Only the way the file is shown changes, so no error is thrown here, unlike in the
        // selection form.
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
    // The test follows the reduction, so a full turn of 360 does nothing, just like 0.
    if (angle == 0 || image == nullptr) return;
    image->RotateSelection(angle);
}

void ZtGraphicsExecRotateImage(ZtExecContext& context, ZtObject* object, int32_t angle)
{
    if (object == nullptr) return;
    auto* image = static_cast<ZtImage*>(object);
    if (ShowsFile(image)) {
        // Thrown before the angle is looked at, so even a turn by 0 is refused for such an image.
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

void ZtGraphicsGetImageCacheLimit(ZtExecContext&, uint32_t& r_limit)
{
    uint64_t limit = ZtImageRepCacheGetLimit();
    // The cache counts in 64 bits and scripts get 32, so larger values stop at 4294967295. A plain
    // cast would wrap: 5368709120 would read as 1073741824.
    r_limit = limit > UINT32_MAX ? UINT32_MAX : uint32_t(limit);
}

void ZtGraphicsSetImageCacheLimit(ZtExecContext&, uint32_t limit)
{
    ZtImageRepCacheSetLimit(limit);
}

void ZtGraphicsGetImageCacheUsage(ZtExecContext&, uint32_t& r_usage)
{
    uint64_t usage = ZtImageRepCacheGetUsage();
    r_usage = usage > UINT32_MAX ? UINT32_MAX : uint32_t(usage);
}
