// The image control's own drawing: its content at its place through the transform, its border and
// focus border, the magnify frame, and what a change of its rectangle brings about.

#include <algorithm>
#include <cmath>

#include "engine/controls/image.h"

#include "engine/controls/magnifier.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/codecs/image_loader.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/drawing_context.h"

uint32_t g_imageAntsPhase = 0;

namespace {

enum : uint32_t
{
    kFlagShowBorder = 0x20,
    kFlagThreeD = 0x100,
};

// The larger of the two axis scales of a transform: how many device pixels one unit covers at most.
double MaxScale(const ZtGAffineTransform& t)
{
    return std::max(std::hypot(double(t.a), double(t.b)), std::hypot(double(t.c), double(t.d)));
}

// The graphics layer's filter for the "resizequality": none, medium or high.
uint32_t FilterFor(uint8_t quality)
{
    return quality == 1 ? kZtGImageFilterMedium : quality == 2 ? kZtGImageFilterHigh : kZtGImageFilterNone;
}

} // namespace

void ZtImage::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite)
{
    if (context == nullptr) return;
    uint32_t flags = GetFlags();
    ZtRectangle rect = GetRect();
    if (!sprite && !isolated) {
        context->SetFunction(ZtInk(GetInk()));
        context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
    }
    bool focused = (GetState() & kZtControlStateFocused) != 0;
    bool picture = m_rep != nullptr && m_rep->GetDataCompression() == kZtImageCompressionMetafile;
    // The border, the focus ring, the effects and recorded pictures are composited as one with the
    // ink and blend level; plain pixels take them directly.
    bool layered = (flags & kFlagShowBorder) != 0 || focused || GetBitmapEffects() != nullptr || picture;
    if (layered) {
        if (GetBitmapEffects() != nullptr) {
            if (!context->BeginWithEffects(GetBitmapEffects(), rect)) return;
        } else {
            context->Begin(false);
        }
        context->SetClip(dirty);
    }

    ZtRectangle area = ZtUtilRectIntersect(dirty, rect);
    int32_t source_x = area.x - rect.x, source_y = area.y - rect.y;
    if ((m_state & kZtImageStateNaturalResize) != 0 &&
        (rect.width != m_resize_start_width || rect.height != m_resize_start_height)) {
        // The picture at its natural size, cut to the rectangle at the edges that move.
        int32_t picture_x, picture_y, target_x, target_y;
        GetNaturalPlacement(picture_x, picture_y, target_x, target_y);
        int32_t width = std::min(int32_t(m_resize_start_width) - picture_x, int32_t(rect.width) - target_x);
        int32_t height =
            std::min(int32_t(m_resize_start_height) - picture_y, int32_t(rect.height) - target_y);
        ZtRectangle shown = {int16_t(rect.x + target_x), int16_t(rect.y + target_y),
                             uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0))};
        area = ZtUtilRectIntersect(area, shown);
        source_x = picture_x + (area.x - shown.x);
        source_y = picture_y + (area.y - shown.y);
    }
    if (area.width != 0 && area.height != 0)
        DrawContent(context, source_x, source_y, area.width, area.height, area.x, area.y, area.width,
                    area.height);

    if ((flags & kFlagShowBorder) != 0) {
        if ((flags & kFlagThreeD) != 0)
            Draw3DBorder(context, rect, 0, GetBorderWidth());
        else
            DrawOutline(context, rect, GetBorderWidth());
    }
    if (focused) DrawFocusBorder(context, dirty);

    if (layered) context->End();
    ZtMutableImageRep* editing = GetMutableRep();
    if (editing != nullptr) editing->DrawOverlay(context, ZtPoint{rect.x, rect.y});
    if ((m_state & kZtImageStateMagnified) != 0) DrawMagnifyFrame(context);
}

void ZtImage::DrawContent(ZtDrawingContext* context, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                          int32_t dy, int32_t dw, int32_t dh)
{
    ZtRectangle destination{int16_t(dx), int16_t(dy), uint16_t(dw), uint16_t(dh)};
    // A file that could not be opened shows as an area stippled in the back colour.
    auto draw_placeholder = [&]() {
        SetForeground(context, kZtColorSlotBack, false, false);
        context->SetBackground(context->GetWhite());
        context->SetFillStyle(kZtFillStyleOpaqueStippled, nullptr, 0, 0);
        context->FillRect(destination, false);
        context->SetBackground(context->GetBackground());
        context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
    };
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;

    if (m_rep == nullptr) {
        if (m_file_name != nullptr && !ZtStringIsEmpty(m_file_name)) draw_placeholder();
        return;
    }

    ZtRectangle rect = GetRect();
    if (m_rep->GetDataCompression() == kZtImageCompressionMetafile) {
        // The recorded drawing fills the rectangle; only the destination area of it is drawn.
        ZtDataRef data = m_rep->GetStoredData();
        if (data != nullptr && ZtDataGetLength(data) != 0) {
            ZtRectangle bounds{int16_t(dx - sx * dw / sw), int16_t(dy - sy * dh / sh),
                               uint16_t(int32_t(rect.width) * dw / sw), uint16_t(int32_t(rect.height) * dh / sh)};
            context->DrawPicture(ZtDataGetBytePtr(data), ZtDataGetLength(data), false, bounds, destination);
        }
    } else {
        // While a natural-size resize runs the picture keeps the transform it had.
        if ((m_state & kZtImageStateNaturalResize) == 0) UpdateTransform();
        bool printing = context->GetType() == kZtDrawingContextTypePrinter;
        bool has_transform = m_has_transform;
        ZtGAffineTransform transform = has_transform ? m_transform : ZtGAffineTransformMakeIdentity();
        ZtImageRep* source = m_rep;
        // "best" at a plain scale shows frames resampled once to the rectangle's size, drawn 1:1.
        // Without a transform the content already is that size: it is drawn as it is.
        if (!printing && m_resize_quality == 2 && !HasCenterRect() && has_transform && transform.b == 0 &&
            transform.c == 0) {
            bool horizontal = (m_flips & 1) != 0, vertical = (m_flips & 2) != 0;
            if (m_resampled == nullptr || !static_cast<ZtDecoderImageRep*>(m_resampled)
                                               ->Matches(rect.width, rect.height, horizontal, vertical, m_rep)) {
                ZtImageRepRelease(m_resampled);
                m_resampled = nullptr;
                if (!ZtImageRepCreateResampled(rect.width, rect.height, horizontal, vertical, m_rep, m_resampled)) {
                    // Without memory for them the picture is scaled as it draws.
                    ZtErrorRef error;
                    if (ZtErrorCatch(error)) ZtValueRelease(error);
                    m_resampled = nullptr;
                }
            }
            if (m_resampled != nullptr) {
                source = m_resampled;
                has_transform = false;
                transform = ZtGAffineTransformMakeIdentity();
            }
        }
        if (dw != sw || dh != sh) {
            transform = ZtGAffineTransformScale(transform, float(dw) / float(sw), float(dh) / float(sh));
            has_transform = true;
        }

        // Decoded at the density the pixels land at on the device: sharp on scaled displays and
        // when enlarged; a printer takes the image at its own resolution.
        double density = 1.0;
        if (!printing) {
            ZtGAffineTransform device = ZtGAffineTransformMakeIdentity();
            ZtGContextRef gcontext = nullptr;
            if (context->LockGContext(gcontext)) {
                device = ZtGContextGetDeviceTransform(gcontext);
                context->UnlockGContext(gcontext);
            }
            density = MaxScale(ZtGAffineTransformConcat(device, transform));
            if (!(density > 0)) density = 1.0;
        }

        uint32_t frame_index = m_current_frame > 0 ? uint32_t(m_current_frame) : 0;
        ZtGImageFrame frame{};
        if (!source->LockImageFrame(frame_index, density, frame)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            draw_placeholder();
        } else {
            ZtImageDescriptor descriptor{};
            if (has_transform) {
                descriptor.flags |= kZtImageDescriptorHasTransform;
                descriptor.transform = transform;
            }
            descriptor.filter = FilterFor(m_resize_quality);
            descriptor.x_scale = frame.x_scale;
            descriptor.y_scale = frame.y_scale;
            descriptor.image = frame.image;
            ZtImageDescribeEncodedData(context, m_rep, descriptor);
            if (HasCenterRect()) {
                descriptor.flags |= kZtImageDescriptorHasCentre;
                descriptor.centre = ZtGRectangle{float(m_center_rect[0]), float(m_center_rect[1]),
                                                 float(m_center_rect[2] - m_center_rect[0]),
                                                 float(m_center_rect[3] - m_center_rect[1])};
            }
            // The source area in the drawn (scaled) pixels lands on the destination; nothing of the
            // image spills outside the destination.
            context->Save();
            context->ClipToRect(destination);
            context->DrawImage(&descriptor, int16_t(sx * dw / sw), int16_t(sy * dh / sh), uint16_t(dw),
                               uint16_t(dh), int16_t(dx), int16_t(dy));
            context->Restore();
            source->UnlockImageFrame(frame_index, frame);
        }
    }

    // The first frame's timer starts once the image is seen.
    if ((m_state & kZtImageStateAnimationNeeded) != 0) {
        if (!m_animation_armed && g_screen != nullptr) {
            uint32_t frame_index = m_current_frame > 0 ? uint32_t(m_current_frame) : 0;
            uint32_t duration = 0;
            if (!m_rep->GetFrameInfo(frame_index, duration)) duration = 0;
            m_animation_armed = true;
            g_screen->DelayMessage(this, ZtNAME("internal"), double(duration));
        }
        m_state &= ~kZtImageStateAnimationNeeded;
    }
}

void ZtImage::DrawMagnifyFrame(ZtDrawingContext* context)
{
    if (context == nullptr) return;
    ZtRectangle rect = GetRect();
    ZtRectangle outline = ZtUtilRectInset(ZtUtilRectOffset(g_magnifyRect, rect.x, rect.y), -1);
    context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
    // Alternating pairs of white and black outlines that move outwards as the phase advances.
    for (uint32_t k = 0; k < 8; ++k) {
        bool white = ((g_imageAntsPhase - 1 - k) & 2) == 0;
        context->SetForeground(white ? context->GetWhite() : context->GetBlack());
        context->DrawRect(outline, false);
        outline = ZtUtilRectInset(outline, -1);
    }
}

void ZtImage::SetRect(ZtRectangle rectangle)
{
    ZtRectangle old = GetRect();
    ZtObject::SetRect(rectangle);
    ZtMutableImageRep* editing = GetMutableRep();
    if (editing != nullptr) {
        ZtRectangle origin = editing->GetOrigin();
        origin.x = rectangle.x;
        origin.y = rectangle.y;
        editing->SetOrigin(origin);
    }
    if ((m_state & kZtImageStateNaturalResize) != 0) return;
    if (m_angle != 0) UpdateTransform();
    ZtRectangle now = GetRect();
    if (m_rep != nullptr && (now.width != old.width || now.height != old.height)) {
        LayerNotifyRectChanged(old);
        NotifyReferrers();
    }
}
