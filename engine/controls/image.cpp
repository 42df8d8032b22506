// Images.

#include "engine/controls/image.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/image/pattern.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"

ZtImage::~ZtImage()
{
    // The engine must not go on editing an image that is gone.
    if (g_editedImage == this) g_editedImage = nullptr;
    if (g_selectionImage == this) g_selectionImage = nullptr;
    ZtImageRepRelease(m_rep);
    ZtValueRelease(m_file_name);
}

bool ZtImage::ReplaceBitmap(const void* data, size_t size)
{
    bool t_ok = true;
    if (data == nullptr || size == 0) {
        SetImageRep(nullptr);
    } else {
        ZtImageRep* t_rep = nullptr;
        t_ok = ZtImageRepCreateWithData(data, size, t_rep);
        if (t_ok) {
            SetImageRep(t_rep);
            t_rep->Release();
            ZtValueRelease(m_file_name);
            m_file_name = nullptr;
        }
    }
    m_flags |= kZtImageFlagEncodedContent;
    m_changed = true;
    return t_ok;
}

void ZtImage::EndPaintEdit() {}

void ZtImage::EndSelection()
{
    // Without paint buffers there is no floating selection to commit; the state is cleared.
    if (g_selectionImage == this) g_selectionImage = nullptr;
}

void ZtImage::NotifyReferrers() {}

void ZtImage::LayerRedrawAll() {}

void ZtImage::SetImageRep(ZtImageRep* rep)
{
    if (rep == m_rep) return;
    ZtImageRepRetain(rep);
    ZtImageRepRelease(m_rep);
    m_rep = rep;
}

void ZtImage::SetCurrentFrame(int32_t index)
{
    uint32_t t_count = m_rep != nullptr ? m_rep->GetFrameCount() : 0;
    if (t_count <= 1) {
        m_current_frame = 0;
        return;
    }
    if (index < 0) index = 0;
    if (uint32_t(index) >= t_count) index = int32_t(t_count - 1);
    if (index == m_current_frame) return;
    m_current_frame = int16_t(index);
    NotifyReferrers();
    if (m_open_count != 0) LayerRedrawAll();
}

void ZtImage::AdvanceFrame()
{
    uint32_t t_count = m_rep != nullptr ? m_rep->GetFrameCount() : 0;
    if (t_count < 2) return;
    bool t_backwards = (m_state & kZtImageStateAnimatingBackwards) != 0;
    int32_t t_next = m_current_frame + (t_backwards ? -1 : 1);
    if (t_next >= 0 && uint32_t(t_next) < t_count) {
        SetCurrentFrame(t_next);
        return;
    }
    // The end of a pass: a negative count repeats for ever.
    if (m_remaining_repeats == 0) {
        m_state &= ~kZtImageStateAnimationNeeded;
        return;
    }
    if (m_remaining_repeats > 0) m_remaining_repeats--;
    if (m_palindrome_frames) {
        m_state ^= kZtImageStateAnimatingBackwards;
        t_next = t_backwards ? 1 : int32_t(t_count) - 2;
    } else {
        t_next = t_backwards ? int32_t(t_count) - 1 : 0;
    }
    SetCurrentFrame(t_next);
}

bool ZtImage::CreatePattern(ZtPattern*& r_pattern)
{
    if (m_rep != nullptr) {
        uint32_t t_filter = m_resize_quality == 1   ? kZtGImageFilterMedium
                            : m_resize_quality == 2 ? kZtGImageFilterHigh
                                                    : kZtGImageFilterNone;
        return ZtPatternCreateWithImageRep(m_rep, 1, 0, 0, 1, 0, 0, t_filter, r_pattern);
    }
    ZtImageBitmap* t_bitmap;
    ZtRectangle t_rectangle = GetRect();
    uint32_t t_width = t_rectangle.width != 0 ? t_rectangle.width : 1;
    uint32_t t_height = t_rectangle.height != 0 ? t_rectangle.height : 1;
    if (!ZtImageBitmapCreate(t_width, t_height, t_bitmap)) return false;
    ZtImageBitmapClear(t_bitmap);
    t_bitmap->has_mask = true;
    ZtGRaster t_raster;
    bool t_ok = ZtPatternCreateWithRaster(ZtImageBitmapToRaster(t_raster, t_bitmap, true), 1.0f,
                                          kZtGImageFilterNone, r_pattern);
    ZtImageBitmapDestroy(t_bitmap);
    return t_ok;
}

bool ZtImage::RenderTransformed(ZtGImageRef image, const ZtGAffineTransform& transform, uint32_t filter,
                                const uint32_t* target_size, ZtImageBitmap*& r_bitmap)
{
    if (image == nullptr) return false;
    ZtGRectangle t_source = {0, 0, float(ZtGImageGetWidth(image)), float(ZtGImageGetHeight(image))};
    ZtGRectangle t_bounds = ZtGRectangleApplyAffineTransform(t_source, transform);
    float t_left = std::floor(t_bounds.x), t_top = std::floor(t_bounds.y);
    double t_width = std::ceil(double(t_bounds.x) + t_bounds.width) - t_left;
    double t_height = std::ceil(double(t_bounds.y) + t_bounds.height) - t_top;
    if (target_size != nullptr) {
        t_width = target_size[0];
        t_height = target_size[1];
    }
    if (!(t_width >= 1 && t_height >= 1 && t_width <= 32767 && t_height <= 32767)) return false;
    ZtImageBitmap* t_bitmap;
    if (!ZtImageBitmapCreate(uint32_t(t_width), uint32_t(t_height), t_bitmap)) return false;
    ZtImageBitmapClear(t_bitmap);
    t_bitmap->has_mask = true;
    t_bitmap->has_alpha = true;
    ZtGRaster t_raster;
    ZtGContextRef t_context = nullptr;
    bool t_ok = ZtGContextCreateWithRaster(ZtImageBitmapToRaster(t_raster, t_bitmap, true), t_context);
    if (t_ok) {
        ZtGContextConcatCTM(t_context, ZtGAffineTransformConcat(
                                           ZtGAffineTransformMakeTranslation(-t_left, -t_top), transform));
        ZtGContextDrawImage(t_context, image, t_source, ZtGImageFilter(filter));
        t_ok = ZtGContextIsValid(t_context);
        ZtGContextRelease(t_context);
    }
    if (!t_ok) {
        ZtImageBitmapDestroy(t_bitmap);
        return false;
    }
    r_bitmap = t_bitmap;
    return true;
}
