// Drawing a card: its background, each object through its layer from the bottom up, then its
// foreground: the handles of selected objects and its border.

#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/stack.h"

namespace {

// The card's background colour, else the nearest owner's, else white.
ZtColor BackgroundColor(const ZtObject* object)
{
    // The walk starts at the object itself, so a card's own colour wins over those of its owners.
    for (; object != nullptr; object = object->GetOwner()) {
        ZtColor color;
        if (object->GetColor(kZtColorSlotBack, color)) return color;
    }
    return ZtColor{0xFFFF, 0xFFFF, 0xFFFF};
}

bool Overlaps(ZtRectangle a, ZtRectangle b)
{
    // Edges are half open: an area ending at x 10 doesn't overlap one starting at 10. The 32-bit
    // sums keep a far right or bottom edge from wrapping.
    return a.x < b.x + int32_t(b.width) && b.x < a.x + int32_t(a.width) && a.y < b.y + int32_t(b.height) &&
           b.y < a.y + int32_t(a.height);
}

// Whether `dirty` reaches outside `rect` shrunk by `inset` on every side.
bool ReachesBorder(ZtRectangle rect, ZtRectangle dirty, int32_t inset)
{
    // For a 100 by 100 rectangle at the origin and an inset of 3, a dirty area from 3 to 97 stays
    // inside, while one starting at 2 touches the border.
    return dirty.x < rect.x + inset || dirty.y < rect.y + inset ||
           dirty.x + int32_t(dirty.width) > rect.x + int32_t(rect.width) - inset ||
           dirty.y + int32_t(dirty.height) > rect.y + int32_t(rect.height) - inset;
}

ZtRectangle Inset(ZtRectangle rect, int32_t by)
{
    // The size is worked out signed, so a width of 5 inset by 3 gives -1 and is held at 0 instead
    // of wrapping to a huge unsigned value.
    int32_t width = int32_t(rect.width) - 2 * by, height = int32_t(rect.height) - 2 * by;
    return {int16_t(rect.x + by), int16_t(rect.y + by), uint16_t(width > 0 ? width : 0),
            uint16_t(height > 0 ? height : 0)};
}

} // namespace

void ZtCard::RenderBackground(ZtDrawingContext* context, ZtRectangle dirty)
{
    ZtColor back = BackgroundColor(this);
    context->SetForeground(&back);
    context->FillRect(dirty, false);
}

bool ZtCard::ShowsBorder() const
{
    return (GetFlags() & kZtCardFlagShowBorder) != 0 && GetBorderWidth() != 0;
}

void ZtCard::Render(ZtDrawingContext* context, ZtRectangle dirty)
{
    // Painting runs from back to front, each step covering the one before, so this order decides
    // what shows on top.
    RenderBackground(context, dirty);
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            // References whose id finds no control are passed over.
            if (control != nullptr && (control->IsVisible(false) || control->ShowsInvisibles()) &&
                Overlaps(control->GetEffectiveRect(), dirty))
                control->Draw(context, dirty, false, false);
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    RenderForeground(context, dirty);
}

void ZtCard::RenderForeground(ZtDrawingContext* context, ZtRectangle dirty)
{
    if (m_refs != nullptr) {
        ZtCardObjectRef* ref = m_refs;
        do {
            ZtControl* control = ref->GetObject();
            if (control != nullptr && (control->GetState() & kZtControlStateSelected) != 0)
                control->DrawSelectionHandles(context);
            ref = ref->GetNext();
        } while (ref != m_refs);
    }
    // The border is drawn solid whatever opacity and ink the drawing before it left in the
    // context.
    context->SetOpacity(255);
    context->SetFunction(kZtInkSrcCopy);

    int32_t border = GetBorderWidth();
    ZtRectangle rect = GetRect();
    // A dirty area wholly inside the border skips it, which saves drawing frames that wouldn't
    // show.
    if (!ShowsBorder() || context->GetType() == 2 || !ReachesBorder(rect, dirty, border)) return;
    // A card without a stack takes mode 0 and so gets the plain border.
    uint32_t mode = m_stack != nullptr ? m_stack->GetMode() : 0;
    if (border == 3 && mode >= 7 && mode <= 10) {
        // Dialog-like windows: three one-pixel frames in the shadow, top and bottom colours.
        const uint32_t slots[3] = {kZtColorSlotShadow, kZtColorSlotTop, kZtColorSlotBottom};
        for (int32_t i = 0; i < 3; ++i) {
            ZtColor color = {0x8080, 0x8080, 0x8080};
            GetColor(slots[i], color);
            context->SetForeground(&color);
            // The frame for i = 0 lies on the card's edge and each next one a pixel further in.
            context->DrawRect(Inset(rect, i), true);
        }
        return;
    }
    ZtColor color = {0, 0, 0};
    GetColor(kZtColorSlotBorder, color);
    context->SetForeground(&color);
    // A border of width 2 is two nested one-pixel frames, at insets 0 and 1, so it grows inwards
    // and never leaves the card.
    for (int32_t i = 0; i < border; ++i)
        context->DrawRect(Inset(rect, i), true);
}
