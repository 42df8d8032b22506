// The magnifier control and the image's side of it: opening and closing the magnified view, mapping
// points between the view and the image, drawing the region enlarged and passing the mouse on.

#include "engine/controls/magnifier.h"

#include <algorithm>
#include <new>

#include "engine/controls/image.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/objects/card.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"

// Shows part of one image enlarged in the window of the "Magnify" stack and feeds mouse input
// there back to that image. OpenMagnifier sets the image and region globals before it opens the
// stack, and the control's Open then registers itself in g_openMagnifier. Painting runs from the
// control's Draw to the image's DrawMagnified, while mouse positions go the other way through
// ToImagePoint. Closing can start on either side: CloseMagnifier may close the stack, and the
// control's Close ends the image's magnified state.
ZtImage* g_magnifiedImage = nullptr;
ZtMagnifier* g_openMagnifier = nullptr;
ZtRectangle g_magnifyRect = {0, 0, 0, 0};
uint16_t g_magnifyFactor = 8;

namespace {

constexpr uint32_t kToolBrush = 2, kToolBucket = 3, kToolCurve = 5, kToolDropper = 6, kToolEraser = 7;
constexpr uint32_t kToolPencil = 15, kToolPolygon = 17, kToolSelect = 24, kToolSpray = 25;
constexpr uint8_t kModifierControl = 2;
constexpr uint32_t kWindowModePalette = 4;

// The search starts from the image's own stack; a null image, an image without a stack and a
// missing "Magnify" stack all give null.
ZtStack* FindMagnifyStack(ZtImage* image)
{
    ZtStack* stack = image != nullptr ? image->GetStack() : nullptr;
    return stack != nullptr ? stack->FindStackByName(ZtNAME("Magnify")) : nullptr;
}

uint32_t ToolOf(ZtImage* image)
{
    ZtStack* stack = image->GetStack();
    return stack != nullptr ? stack->GetTool(image) : g_tool;
}

// The stride counts bytes, so the row offset is added to a byte pointer before the cast: row 3 at
// a stride of 1024 begins 3072 bytes in.
uint32_t* Row(const ZtImageBitmap* bitmap, uint32_t y)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bitmap->pixels) +
                                       size_t(y) * bitmap->stride);
}

// The factor is used as a divisor and as the step of the drawing loop, so a stored 0 is read as 1.
int32_t Factor()
{
    return g_magnifyFactor != 0 ? g_magnifyFactor : 1;
}

} // namespace

// ---- The image's side.

void ZtImage::OpenMagnifier(int32_t x, int32_t y)
{
    ZtStack* magnify = FindMagnifyStack(this);
    if (magnify == nullptr) return;
    // The image magnified before loses its state bit and is redrawn while the global still points
    // to it. Reopening on the same image skips this.
    if (g_magnifiedImage != nullptr && g_magnifiedImage != this) {
        g_magnifiedImage->m_state &= ~kZtImageStateMagnified;
        g_magnifiedImage->LayerRedrawAll();
    }
    g_magnifiedImage = this;
    m_state |= kZtImageStateMagnified;

    int32_t factor = Factor();
    ZtRectangle rect = GetRect();
    // The window may grow to the whole enlarged image but no further. The cap keeps the cast from
    // wrapping: an image 10000 wide at factor 8 would need 80000, which is held at 65535.
    magnify->SetSizeLimits(magnify->GetMinWidth(), magnify->GetMinHeight(),
                           uint16_t(std::min<int32_t>(rect.width * factor, 65535)),
                           uint16_t(std::min<int32_t>(rect.height * factor, 65535)));
    ZtExecContext context;
    // The view starts with at most 32 image pixels a side: at factor 8, an image of 200 by 20 asks
    // for 256 by 160.
    magnify->SetWidth(context, uint16_t(factor * std::min<int32_t>(rect.width, 32)));
    magnify->SetHeight(context, uint16_t(factor * std::min<int32_t>(rect.height, 32)));
    // The size is read back from the stack, so the region matches what the window really has and
    // not what was asked for.
    ZtRectangle shown = magnify->GetRect();
    int32_t width = shown.width / factor, height = shown.height / factor;
    // The region is centred on (x, y) and may begin outside the image: x = 10 with a width of 32
    // gives -6.
    ZtRectangle region = {int16_t(x - width / 2), int16_t(y - height / 2), uint16_t(width), uint16_t(height)};
    // Kept within the part of the image its card shows.
    ZtCard* card = GetStack() != nullptr ? GetStack()->GetCard() : nullptr;
    ZtRectangle visible = card != nullptr ? ZtUtilRectIntersect(rect, card->GetRect()) : rect;
    // Subtracting the image's corner turns card coordinates into image ones. An image at x = -20
    // on a card starting at 0 has its first visible column at 20.
    g_magnifyRect =
        ZtUtilRectConstrain(region, visible.x - rect.x, visible.y - rect.y, visible.width, visible.height);
    ZtStack* stack = GetStack();
    magnify->OpenWithMode(stack != nullptr ? stack->GetRect() : rect, kWindowModePalette);
    if (g_screen != nullptr) g_screen->DelayMessage(this, g_nameInternal2, g_moveSpeed);
}

// Pass false when the magnifier is already closing. With true, g_magnifiedImage is cleared before
// the stack closes, so a ZtMagnifier::Close reached from there finds no image and does not call
// back.
void ZtImage::CloseMagnifier(bool close_window)
{
    m_state &= ~kZtImageStateMagnified;
    LayerRedrawAll();
    if (g_magnifiedImage == this) g_magnifiedImage = nullptr;
    if (!close_window) return;
    ZtStack* magnify = FindMagnifyStack(this);
    if (magnify != nullptr) magnify->Close();
}

void ZtImage::RedrawInMagnifier(ZtRectangle rect)
{
    if (g_openMagnifier == nullptr || g_magnifiedImage != this) return;
    ZtRectangle shown = ZtMagnifier::FromCardRect(rect);
    // An empty rectangle means the change lies outside the magnified region, so nothing needs
    // repainting.
    if (g_openMagnifier->GetOpenCount() == 0 || shown.width == 0 || shown.height == 0) return;
    ZtStack* stack = g_openMagnifier->GetStack();
    if (stack != nullptr) stack->DirtyRect(shown);
}

void ZtImage::DrawMagnified(ZtDrawingContext* context, ZtRectangle dirty)
{
    if (g_openMagnifier == nullptr) {
        m_state &= ~kZtImageStateMagnified;
        LayerRedrawAll();
        if (g_magnifiedImage == this) g_magnifiedImage = nullptr;
    }
    ZtRectangle rect = GetRect();
    // The region is stored relative to the image; rendering the card needs it in card coordinates.
    ZtRectangle region = ZtUtilRectOffset(g_magnifyRect, rect.x, rect.y);
    if (context == nullptr || region.width == 0 || region.height == 0) return;
    int32_t factor = Factor();
    ZtImageBitmap* source = nullptr;
    ZtImageBitmap* band = nullptr;
    if (!ZtImageBitmapCreate(region.width, region.height, source)) return;
    // The band holds one image row enlarged and is reused for each row: 32 pixels at factor 8 need
    // 256 by 8. From here on, every way out must destroy both bitmaps.
    if (!ZtImageBitmapCreate(uint32_t(region.width) * uint32_t(factor), uint32_t(factor), band)) {
        ZtImageBitmapDestroy(source);
        return;
    }
    ZtImageBitmapClear(source);
    ZtStack* stack = GetStack();
    ZtCard* card = stack != nullptr ? stack->GetCard() : nullptr;
    if (card != nullptr) {
        // Everything the card shows there, the editing overlay of the image included.
        ZtGraphicsContext offscreen(source->width, source->height, source->stride, source->pixels, true);
        // The origin puts the region's corner at the bitmap's first pixel, so the card can draw in
        // its own coordinates.
        offscreen.SetOrigin(region.x, region.y);
        offscreen.SetClip(region);
        card->Render(&offscreen, region);
    }
    // Starts at the top of the enlarged row that holds dirty.y, since bands are drawn whole: at
    // factor 8, a dirty area from 13 with height 10 draws the bands at 8 and 16.
    for (int32_t y = (dirty.y / factor) * factor;
         y < dirty.y + int32_t(dirty.height) && y / factor < region.height; y += factor) {
        if (y < 0) continue;
        const uint32_t* from = Row(source, uint32_t(y / factor));
        uint32_t* first = Row(band, 0);
        // Each source pixel fills a run of factor pixels: at factor 8, pixel 2 covers 16 to 23.
        // The other lines of the band are copies of this first one.
        for (uint32_t x = 0; x < region.width; x++)
            std::fill(first + x * uint32_t(factor), first + (x + 1) * uint32_t(factor), from[x]);
        for (int32_t copy = 1; copy < factor; copy++)
            std::copy(first, first + band->width, Row(band, uint32_t(copy)));
        ZtGRaster raster;
        ZtImageBitmapToRaster(raster, band, true);
        ZtGImageRef image = nullptr;
        // The image uses the band's pixels without a copy, so it is released before the next pass
        // refills them. A failure breaks out instead of returning, so that the bitmaps are still
        // destroyed.
        if (!ZtGImageCreateWithRasterNoCopy(raster, image)) break;
        ZtImageDescriptor descriptor = {};
        descriptor.transform = ZtGAffineTransform{1, 0, 0, 1, 0, 0};
        descriptor.x_scale = descriptor.y_scale = 1;
        descriptor.image = image;
        context->DrawImage(&descriptor, 0, 0, uint16_t(band->width), uint16_t(band->height), 0, int16_t(y));
        ZtGImageRelease(image);
    }
    ZtImageBitmapDestroy(band);
    ZtImageBitmapDestroy(source);
}

// ---- The magnifier control.

ZtMagnifier::~ZtMagnifier()
{
    // Closing here, while the object is still a ZtMagnifier, makes the calls reach its own Close.
    // The loop handles an open count above one.
    while (GetOpenCount() != 0)
        Close();
    if (g_openMagnifier == this) g_openMagnifier = nullptr;
}

// Returns null when memory runs out. A new id comes from the new owner's stack, or from this
// control's stack without an owner. The cursor flag is not copied and starts false.
ZtControl* ZtMagnifier::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtMagnifier* copy = new (std::nothrow) ZtMagnifier(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

// At factor 8, with the image at (100, 50) and the region at (5, 6), the point (20, 9) gives (107,
// 57). All points within one enlarged pixel give the same result.
ZtPoint ZtMagnifier::ToImagePoint(int32_t x, int32_t y)
{
    ZtRectangle rect = g_magnifiedImage != nullptr ? g_magnifiedImage->GetRect() : ZtRectangle{0, 0, 0, 0};
    int32_t factor = Factor();
    return ZtPoint{int16_t(x / factor + rect.x + g_magnifyRect.x),
                   int16_t(y / factor + rect.y + g_magnifyRect.y)};
}

// The reverse of ToImagePoint, clipped to the region before scaling. With the same numbers, the
// card pixel at (107, 57) becomes an 8 by 8 square at (16, 8).
ZtRectangle ZtMagnifier::FromCardRect(ZtRectangle rect)
{
    ZtRectangle image = g_magnifiedImage != nullptr ? g_magnifiedImage->GetRect() : ZtRectangle{0, 0, 0, 0};
    ZtRectangle moved = ZtUtilRectOffset(rect, -(image.x + g_magnifyRect.x), -(image.y + g_magnifyRect.y));
    return ZtUtilRectScale(ZtUtilRectClip(moved, 0, 0, g_magnifyRect.width, g_magnifyRect.height), Factor());
}

void ZtMagnifier::Open()
{
    ZtObject::Open();
    g_openMagnifier = this;
    m_cursor_set = false;
}

void ZtMagnifier::Close()
{
    ZtObject::Close();
    if (g_magnifiedImage != nullptr) g_magnifiedImage->CloseMagnifier(false);
    if (g_openMagnifier == this) g_openMagnifier = nullptr;
}

bool ZtMagnifier::MouseMove(int32_t x, int32_t y)
{
    ZtImage* image = g_magnifiedImage;
    if (image == nullptr) return false;
    // The cursor is chosen once per entry; MouseLeave and Open clear the flag so that the next
    // move chooses again.
    if (!m_cursor_set) {
        ZtStack* image_stack = image->GetStack();
        ZtStack* stack = GetStack();
        if (image_stack != nullptr && stack != nullptr) stack->SetCursor(image_stack->ChooseCursor(), false);
        m_cursor_set = true;
    }
    ZtPoint point = ToImagePoint(x, y);
    // Recorded even when the image is not being edited, because the dropper in MouseDown reads
    // this position.
    image->RecordMousePosition(point.x, point.y);
    if (image->IsEditing()) image->GetMutableRep()->MouseMove(point.x, point.y);
    return true;
}

void ZtMagnifier::MouseLeave()
{
    m_cursor_set = false;
}

// A press is refused while the image still has its button-down state, which MouseUp clears.
bool ZtMagnifier::MouseDown(uint16_t button)
{
    ZtImage* image = g_magnifiedImage;
    if (image == nullptr || (image->GetState() & kZtControlStateButtonDown) != 0) return false;
    uint32_t tool = ToolOf(image);
    // The dropper is dealt with first, so it neither starts editing nor reacts to the control key.
    if (tool == kToolDropper) {
        ZtRectangle rect = image->GetRect();
        ZtPoint last = image->GetLastMousePosition();
        int32_t factor = Factor();
        ZtStack* stack = GetStack();
        // The colour is picked from the magnifier's own window, so the recorded card point is
        // mapped back: 107 becomes (107 - 100 - 5) * 8 = 16, the left edge of the enlarged pixel.
        if (g_screen != nullptr && stack != nullptr)
            g_screen->PickColor(reinterpret_cast<uintptr_t>(stack->GetWindow()),
                                int16_t((last.x - rect.x - g_magnifyRect.x) * factor),
                                int16_t((last.y - rect.y - g_magnifyRect.y) * factor), nullptr);
        ZtStack* image_stack = image->GetStack();
        ZtCard* card = image_stack != nullptr ? image_stack->GetCard() : nullptr;
        if (card != nullptr) card->Message(g_nameColorChanged, nullptr);
        return true;
    }
    if (g_screen != nullptr && (g_screen->QueryModifiers() & kModifierControl) != 0) {
        image->CloseMagnifier(true);
        return false;
    }
    switch (tool) {
    case kToolBrush:
    case kToolBucket:
    case kToolCurve:
    case kToolEraser:
    case kToolPencil:
    case kToolPolygon:
    case kToolSelect:
    case kToolSpray:
        // Editing must begin before the press is passed on below, since only an image being edited
        // hands it to its bitmap.
        image->BeginEditing();
        break;
    default:
        break;
    }
    if (image->IsEditing() && image->GetMutableRep()->MouseDown(button)) return true;
    // Reached only when the bitmap did not take the press; a press it takes leaves the button-down
    // state unset.
    image->SetState(kZtControlStateButtonDown, true);
    if (button == 2) return false;
    ZtStack* stack = GetStack();
    if (tool == kToolPolygon && g_screen != nullptr && stack != nullptr)
        g_screen->GrabPointer(stack->GetWindow());
    return true;
}

bool ZtMagnifier::MouseUp(uint16_t button, bool)
{
    ZtImage* image = g_magnifiedImage;
    if (image == nullptr) return false;
    // Cleared whether or not the image is being edited; otherwise MouseDown would refuse the next
    // press.
    image->SetState(kZtControlStateButtonDown, false);
    return image->IsEditing() && image->GetMutableRep()->MouseUp(button);
}

bool ZtMagnifier::MouseDoubleDown(uint16_t)
{
    // The editable bitmap takes double clicks only to end a polygon, which it does not draw.
    return false;
}

bool ZtMagnifier::MouseDoubleUp(uint16_t)
{
    return false;
}

void ZtMagnifier::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool, bool)
{
    if (g_magnifiedImage != nullptr) g_magnifiedImage->DrawMagnified(context, dirty);
}

uint32_t ZtMagnifier::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                           uint32_t version)
{
    // The tag byte goes before the control's record, and a nonzero status stops the save there.
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagMagnifier, handle);
    if (status == 0) status = ZtControl::Save(handle, without_id, subclass_extended, version);
    return status;
}

uint32_t ZtMagnifier::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    return SaveBaseExtendedProps(stream, without_id, version);
}

// Reads no tag, so the byte Save writes first must already be consumed by the caller.
uint32_t ZtMagnifier::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    return ZtControl::Load(handle, version);
}

uint32_t ZtMagnifier::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    return LoadBaseExtendedProps(stream, version, remaining);
}
