// The magnifier: a control on the card of the "Magnify" stack that shows part of the image being
// painted enlarged and passes presses, moves and releases back to its editable bitmap in image
// coordinates. At most one image is magnified and one magnifier open at a time.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/objects/control.h"

class ZtImage;
class ZtMagnifier;

// The image whose region the magnifier shows, the open magnifier, the region (relative to the
// image's top-left corner, in image pixels) and how many pixels a side each image pixel becomes.
extern ZtImage* g_magnifiedImage;
extern ZtMagnifier* g_openMagnifier;
extern ZtRectangle g_magnifyRect;
extern uint16_t g_magnifyFactor;

class ZtMagnifier : public ZtControl
{
public:
    ZtMagnifier() = default;
    ZtMagnifier(const ZtMagnifier& source) : ZtControl(source) {}
    ZtMagnifier& operator=(const ZtMagnifier&) = delete;
    ~ZtMagnifier() override;

    uint32_t GetType() const override { return 56; }

    // ---- The record (tag 16): the object part only.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    // Becomes the open magnifier; closing it ends the magnified state of the image.
    void Open() override;
    void Close() override;
    // The magnifier never takes the keyboard focus.
    bool FocusNext() override { return false; }
    bool FocusPrevious() override { return false; }
    bool MouseMove(int32_t x, int32_t y) override;
    void MouseLeave() override;
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // The card point of the magnified image that the magnifier point (x, y) shows.
    static ZtPoint ToImagePoint(int32_t x, int32_t y);
    // A card rectangle of the magnified image as it lies in the magnifier.
    static ZtRectangle FromCardRect(ZtRectangle rect);

private:
    // The Magnify window shows the tool cursor since the mouse entered.
    bool m_cursor_set = false;
};
