// Drawing an image's current frame placed by a point or a gravity: the icons of buttons and the
// image runs of fields.

#include "engine/controls/image.h"

#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/drawing_context.h"

void ZtImageDescribeEncodedData(ZtDrawingContext* context, ZtImageRep* rep, ZtImageDescriptor& r_descriptor)
{
    if (rep == nullptr || context->GetType() != kZtDrawingContextTypePrinter ||
        rep->GetType() != kZtImageRepTypeEncoded)
        return;
    uint32_t kind = kZtImageDataNone;
    switch (rep->GetDataCompression()) {
    case kZtImageCompressionPng:
        kind = kZtImageDataPNG;
        break;
    case kZtImageCompressionGif:
        kind = kZtImageDataGIF;
        break;
    case kZtImageCompressionJpeg:
        kind = kZtImageDataJPEG;
        break;
    default:
        return;
    }
    ZtDataRef data = rep->GetStoredData();
    if (data == nullptr || ZtDataGetLength(data) == 0) return;
    r_descriptor.data_kind = kind;
    r_descriptor.data = ZtDataGetBytePtr(data);
    r_descriptor.data_size = ZtDataGetLength(data);
}

namespace {

// Draws `bitmap` with its top-left corner at (x, y), scaled to `width` by `height`; `encoded`, when
// given, is the representation whose bytes the pixels were decoded from.
void DrawBitmap(ZtDrawingContext* context, ZtImageBitmap* bitmap, int32_t x, int32_t y, int32_t width,
                int32_t height, ZtImageRep* encoded)
{
    ZtGRaster raster;
    ZtGImageRef image = nullptr;
    // A printer keeps the image until its page is replayed, long after the bitmap's lock (or the
    // darkened copy) has gone: it gets its own copy of the pixels. Other contexts draw at once.
    ZtImageBitmapToRaster(raster, bitmap, true);
    bool created = context->GetType() == kZtDrawingContextTypePrinter
                       ? ZtGImageCreateWithRaster(raster, image)
                       : ZtGImageCreateWithRasterNoCopy(raster, image);
    if (!created) return;
    ZtImageDescriptor descriptor{};
    descriptor.image = image;
    descriptor.filter = kZtGImageFilterNone;
    ZtImageDescribeEncodedData(context, encoded, descriptor);
    int32_t source_width = int32_t(bitmap->width), source_height = int32_t(bitmap->height);
    if (width != source_width || height != source_height) {
        // Stretched: the transform acts about the image's origin, which lands on (x, y).
        descriptor.flags |= kZtImageDescriptorHasTransform;
        descriptor.transform = ZtGAffineTransformMakeScale(float(width) / float(source_width),
                                                           float(height) / float(source_height));
    }
    // The area drawn is the stretched one: a recording context clips the record to it.
    context->DrawImage(&descriptor, 0, 0, uint16_t(width), uint16_t(height), int16_t(x), int16_t(y));
    ZtGImageRelease(image);
}

} // namespace

void ZtImage::DrawCentered(ZtDrawingContext* context, int32_t x, int32_t y, uint32_t extra_state)
{
    ZtImageBitmap* bitmap = nullptr;
    if (context == nullptr || !LockBitmap(bitmap)) return;
    // The hilite look darkens a copy: the locked frame belongs to the content and its cache.
    ZtImageBitmap* darkened = nullptr;
    if ((extra_state & kZtImageStateHiliteLook) != 0) {
        if (ZtImageBitmapCopy(bitmap, darkened)) {
            for (uint32_t row = 0; row < darkened->height; ++row) {
                uint32_t* pixel = darkened->pixels + size_t(row) * (darkened->stride / 4);
                for (uint32_t column = 0; column < darkened->width; ++column)
                    pixel[column] = (pixel[column] & 0xFF000000u) | ((pixel[column] >> 1) & 0x007F7F7Fu);
            }
        } else {
            // Without memory for the copy the icon is drawn as it is.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
    }
    ZtImageBitmap* shown = darkened != nullptr ? darkened : bitmap;
    ZtInk ink = context->GetFunction();
    uint8_t opacity = context->GetOpacity();
    context->SetFunction(ZtInk(GetInk()));
    context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
    int32_t width = int32_t(shown->width), height = int32_t(shown->height);
    // A darkened copy no longer shows what the encoded bytes hold.
    DrawBitmap(context, shown, x - width / 2, y - height / 2, width, height,
               darkened == nullptr ? GetImageRep() : nullptr);
    context->SetFunction(ink);
    context->SetOpacity(opacity);
    if (darkened != nullptr) ZtImageBitmapDestroy(darkened);
    UnlockBitmap(bitmap);
}

void ZtImage::DrawAligned(ZtDrawingContext* context, ZtRectangle rect, uint32_t position)
{
    ZtImageBitmap* bitmap = nullptr;
    if (context == nullptr || !LockBitmap(bitmap)) return;
    int32_t width = int32_t(bitmap->width), height = int32_t(bitmap->height);
    int32_t x = rect.x, y = rect.y;
    switch (position) {
    case 2:
    case 4:
    case 9:
        x = rect.x + rect.width / 2 - width / 2;
        break;
    case 3:
    case 6:
    case 8:
        x = rect.x + rect.width - width;
        break;
    case 10:
    case 11:
    case 12:
        width = rect.width;
        break;
    default:
        break;
    }
    switch (position) {
    case 1:
    case 3:
    case 9:
        y = rect.y + rect.height / 2 - height / 2;
        break;
    case 4:
    case 7:
    case 8:
        y = rect.y + rect.height - height;
        break;
    case 10:
    case 11:
    case 12:
        height = rect.height;
        break;
    default:
        break;
    }
    ZtInk ink = context->GetFunction();
    uint8_t opacity = context->GetOpacity();
    context->SetFunction(ZtInk(GetInk()));
    context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
    if (width > 0 && height > 0) DrawBitmap(context, bitmap, x, y, width, height, GetImageRep());
    context->SetFunction(ink);
    context->SetOpacity(opacity);
    UnlockBitmap(bitmap);
}
