// The colour palette control: the screen's system colour table shown as a grid of cells, which
// remembers the colour last clicked.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class ZtColorPalette : public ZtControl
{
public:
    ZtColorPalette() = default;
    // The control part; nothing is selected in the copy.
    ZtColorPalette(const ZtColorPalette& source);
    ZtColorPalette& operator=(const ZtColorPalette&) = delete;
    ~ZtColorPalette() override;

    uint32_t GetType() const override { return 57; }
    const char* GetTypeName() const override { return "colorPalette"; }

    // ---- The record (tag 17): the object part and the property sets only.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    bool MouseMove(int32_t x, int32_t y) override;
    // Button 1 under the browse tool picks the colour of the cell under the pointer.
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // Columns and rows of the grid for the screen's depth.
    static void GetGridSize(uint32_t& r_columns, uint32_t& r_rows);
    // 0xFF000000 with the high bytes of red, green and blue of the colour last clicked; 0 for none.
    uint32_t GetSelectedColor() const { return m_selected_color; }

private:
    uint32_t m_selected_color = 0;
};
