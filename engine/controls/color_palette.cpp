// The colour palette control: its grid of the system colour table, picking a colour with the mouse
// and its record.

#include "engine/controls/color_palette.h"

#include <new>

#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"

namespace {

// Shows the system colour table as a grid and turns a click into one of its entries. Draw and
// MouseDown both take the grid from GetGridSize and number the cells row by row, so a cell and its
// table index belong together. The picked colour is remembered as a packed value, which Draw
// compares with each cell to mark the selection. MouseMove supplies the pointer position for
// MouseDown, and a button-down state pairs each press with its release. The selection is not part
// of the saved record.
constexpr uint32_t kFlagShowBorder = 0x20;
constexpr uint32_t kFlagThreeD = 0x100;
// A mask of five bits; any one of them makes MouseMove leave the work to ZtControl.
constexpr uint32_t kStateMovedOrResized = 0xF80;

// The colour packed as the palette remembers it: opaque, 8 bits a channel.
uint32_t Pack(const ZtColor& colour)
{
    // Channels have 16 bits and keep their high byte: red 0xFFFF, green 0x8000 and blue 0 give
    // 0xFFFF8000. The opaque top byte makes even black differ from 0, which stands for no
    // selection.
    return 0xFF000000u | uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 |
           (colour.blue >> 8);
}

ZtStringRef ButtonText(uint16_t button)
{
    return button == 1 ? ZtSTR("1") : button == 2 ? ZtSTR("2") : ZtSTR("3");
}

} // namespace

// The selection is not copied and so starts at 0. The button-down state is cleared because the
// copy has received no press and would otherwise refuse its first one.
ZtColorPalette::ZtColorPalette(const ZtColorPalette& source) : ZtControl(source)
{
    SetState(kZtControlStateButtonDown, false);
}

// Closes once for each time the control was opened, before the base class is torn down.
ZtColorPalette::~ZtColorPalette()
{
    while (GetOpenCount() != 0)
        Close();
}

// A new id comes from the stack of the new owner, or from this control's stack when no owner is
// given. Without a stack no new id is stored. Returns null when memory runs out.
ZtControl* ZtColorPalette::Clone(bool new_ids, ZtObject* owner, uint32_t)
{
    ZtColorPalette* copy = new (std::nothrow) ZtColorPalette(*this);
    if (copy == nullptr) return nullptr;
    if (owner != nullptr) copy->SetOwner(owner);
    if (new_ids) {
        ZtStack* stack = owner != nullptr ? owner->GetStack() : GetStack();
        if (stack != nullptr) copy->StoreId(stack->NewId());
    }
    return copy;
}

// Gives one cell for each colour of a shallow screen, such as 4 by 4 at depth 4. Other depths, and
// a missing screen, get 256 cells.
void ZtColorPalette::GetGridSize(uint32_t& r_columns, uint32_t& r_rows)
{
    switch (g_screen != nullptr ? g_screen->GetDepth() : 32) {
    case 1:
        r_columns = 2, r_rows = 1;
        break;
    case 2:
        r_columns = 2, r_rows = 2;
        break;
    case 4:
        r_columns = 4, r_rows = 4;
        break;
    case 6:
        r_columns = 8, r_rows = 8;
        break;
    default:
        r_columns = 16, r_rows = 16;
        break;
    }
}

void ZtColorPalette::Draw(ZtDrawingContext* context, ZtRectangle, bool, bool)
{
    if (context == nullptr) return;
    uint32_t columns = 0, rows = 0;
    GetGridSize(columns, rows);
    ZtRectangle rect = GetRect();
    ZtRectangle r = ZtUtilRectInset(rect, GetBorderWidth());
    context->SetFillStyle(kZtFillStyleSolid, nullptr, 0, 0);
    for (uint32_t i = 0; i < rows; i++) {
        // Edges are worked out from the full height, not from a rounded cell height. With a height
        // of 100 and 16 rows they fall at 0, 6, 12, 18 and 25, so neighbours meet without gaps and
        // the last row ends exactly at the bottom.
        int32_t top = r.y + int32_t(i * r.height / rows), bottom = r.y + int32_t((i + 1) * r.height / rows);
        for (uint32_t j = 0; j < columns; j++) {
            int32_t left = r.x + int32_t(j * r.width / columns),
                    right = r.x + int32_t((j + 1) * r.width / columns);
            ZtRectangle cell =
                ZtUtilRectSet(int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top));
            ZtColor colour = {};
            ZtScreen::GetPaletteColor(i * columns + j, colour);
            context->SetForeground(&colour);
            context->FillRect(cell, false);
            // The comparison is by colour, so every cell whose colour packs to the same value is
            // marked, not just the one clicked.
            if (Pack(colour) == m_selected_color) Draw3DBorder(context, cell, 2, GetBorderWidth());
        }
    }
    if ((GetFlags() & kFlagShowBorder) != 0) {
        if ((GetFlags() & kFlagThreeD) != 0)
            Draw3DBorder(context, rect, 2, GetBorderWidth());
        else
            DrawOutline(context, rect, GetBorderWidth());
    }
}

bool ZtColorPalette::MouseMove(int32_t x, int32_t y)
{
    if (!IsVisible(false) && !ShowsInvisibles()) return false;
    if ((GetState() & kStateMovedOrResized) != 0) return ZtControl::MouseMove(x, y);
    // MouseDown is given no coordinates and works from the position recorded here.
    RecordMousePosition(x, y);
    // While a button is held, moves outside still count as handled.
    if (!IsInside(x, y)) return (GetState() & kZtControlStateButtonDown) != 0;
    uint32_t tool = CurrentTool();
    return tool == kZtToolBrowse || tool == kZtToolPointer;
}

bool ZtColorPalette::MouseDown(uint16_t button)
{
    // A second press before the release is refused. MouseUp clears the state, whichever button or
    // tool it is called with.
    if ((GetState() & kZtControlStateButtonDown) != 0) return false;
    SetState(kZtControlStateButtonDown, true);
    if (button == 2 || button == 3) {
        MessageWithString(g_nameMouseDown, ButtonText(button));
        return true;
    }
    if (button != 1) return true;
    uint32_t tool = CurrentTool();
    if (tool == kZtToolPointer) return PointerToolMouseDown(button, true);
    if (tool != kZtToolBrowse) return false;
    uint32_t columns = 0, rows = 0;
    GetGridSize(columns, rows);
    ZtRectangle rect = GetRect();
    // Guards the divisions below against an empty rectangle.
    if (rect.width != 0 && rect.height != 0) {
        // A pointer outside the grid names no entry of the table, which answers black for it.
        int32_t row = (int32_t(m_mouse_y) - rect.y) * int32_t(rows) / rect.height;
        // With the left edge at 10, a width of 160 and 16 columns, a pointer at 45 gives 35 * 16 /
        // 160 = 3. In row 2 that is table entry 2 * 16 + 3 = 35.
        int32_t column = (int32_t(m_mouse_x) - rect.x) * int32_t(columns) / rect.width;
        ZtColor colour = {};
        ZtScreen::GetPaletteColor(uint32_t(row * int32_t(columns) + column), colour);
        m_selected_color = Pack(colour);
    }
    // The whole control is redrawn because the mark leaves one cell as it appears on another.
    LayerRedrawAll();
    MessageWithString(g_nameMouseDown, ButtonText(1));
    return true;
}

// A release without a recorded press is refused. Only the pointer tool is told whether it happened
// outside; the browse tool sends its message either way.
bool ZtColorPalette::MouseUp(uint16_t button, bool released_outside)
{
    if ((GetState() & kZtControlStateButtonDown) == 0) return false;
    SetState(kZtControlStateButtonDown, false);
    if (button == 2 || button == 3) {
        MessageWithString(g_nameMouseUp, ButtonText(button));
        return true;
    }
    if (button != 1) return true;
    uint32_t tool = CurrentTool();
    if (tool == kZtToolPointer) return PointerToolMouseUp(button, true, released_outside);
    if (tool != kZtToolBrowse) return false;
    MessageWithString(g_nameMouseUp, ButtonText(1));
    return true;
}

uint32_t ZtColorPalette::Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                              uint32_t version)
{
    uint32_t status = ZtIOWriteUInt8(kZtObjectTagColorPalette, handle);
    if (status == 0) status = ZtControl::Save(handle, without_id, subclass_extended, version);
    if (status == 0) status = SavePropertySets(handle, version);
    return status;
}

uint32_t ZtColorPalette::SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version)
{
    return SaveBaseExtendedProps(stream, without_id, version);
}

// The tag byte that Save writes first is not read here, so the caller must already have consumed
// it.
uint32_t ZtColorPalette::Load(ZtSystemFileHandle* handle, uint32_t version)
{
    uint32_t status = ZtControl::Load(handle, version);
    if (status == 0) status = LoadPropertySets(handle, version);
    return status;
}

uint32_t ZtColorPalette::LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining)
{
    return LoadBaseExtendedProps(stream, version, remaining);
}
