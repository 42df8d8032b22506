// The EPS control: an Encapsulated PostScript document kept with its prolog, bounding box, pages and
// scale, shown as its frame (the PostScript itself is never rendered). Importing a file makes one.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"
#include "foundation/include/zt_foundation.h"

class ZtImage;
class ZtSystemFileHandle;

// Bits of the EPS control's flags word, beside the object's own.
enum : uint32_t
{
    kZtEpsFlagShowBorder = 0x20,
    kZtEpsFlagFilled = 0x40,
    kZtEpsFlagThreeD = 0x100,
    kZtEpsFlagHasPreview = 0x4000,
    kZtEpsFlagConstructed = 0x8000,
    kZtEpsFlagSeparateScales = 0x10000,
};

// Points of the screen per pixel, horizontally and vertically; recomputed from the screen's size in
// millimetres and in pixels whenever an EPS control is made (1 without a screen that knows both).
extern double g_epsHorizontalPointsPerPixel;
extern double g_epsVerticalPointsPerPixel;

class ZtEps : public ZtControl
{
public:
    // Empty PostScript, scales 0.5 and the bounding box of a letter page, sized for the screen.
    ZtEps();
    // The document, prolog, scales, box, pages and a copy of the preview image.
    ZtEps(const ZtEps& source);
    ZtEps& operator=(const ZtEps&) = delete;
    ~ZtEps() override;

    uint32_t GetType() const override { return 55; }
    const char* GetTypeName() const override { return "EPS"; }

    // ---- The record (tag 19).
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    // ---- Input and display.
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    // Stores the rectangle; a change of size rescales the document to it.
    void SetRect(ZtRectangle rectangle) override;
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // Reads the whole stream into the control and names it after the last component of
    // `file_name`; the size follows the document's bounding box. False on a short read.
    bool Import(ZtStringRef file_name, ZtSystemFileHandle* stream);
    // Finds the PostScript section of a binary file, strips the preview and reads the bounding box
    // and the page offsets from the header comments.
    void ParseHeader();
    // The scales that fit the bounding box to the rectangle (inside the border).
    void Rescale();

    const char* GetPostScript() const { return m_postscript; }
    uint32_t GetPostScriptSize() const { return m_postscript_size; }
    const char* GetProlog() const { return m_prolog; }
    double GetXScale() const { return m_x_scale; }
    double GetYScale() const { return m_y_scale; }
    void SetScales(double x_scale, double y_scale);
    int16_t GetAngle() const { return m_angle; }
    // Left, bottom, width and height of the bounding box in points.
    void GetBoundingBox(int16_t& r_x, int16_t& r_y, uint16_t& r_width, uint16_t& r_height) const;
    uint16_t GetCurrentPage() const { return m_current_page; }
    uint16_t GetPageCount() const { return m_page_count; }
    const uint32_t* GetPageOffsets() const { return m_page_offsets; }
    ZtImage* GetPreview() const { return m_preview; }
    // Takes `preview` over (null for none), setting or clearing the flag that stores it.
    void SetPreview(ZtImage* preview);
    // Takes over a ZtMemoryAllocate block of `size` bytes followed by a zero byte as the text.
    void TakePostScript(char* text, uint32_t size);

private:
    // The rectangle's size for the bounding box at the current scales.
    void SizeToBoundingBox();
    void FreeDocument();

    uint32_t m_postscript_size = 0;
    char* m_postscript = nullptr; // zero-terminated, ZtMemoryAllocate
    char* m_prolog = nullptr;     // zero-terminated, ZtMemoryAllocate; null when empty
    double m_x_scale = 0.5;
    double m_y_scale = 0.5;
    int16_t m_angle = 0;
    int16_t m_box_x = 0;
    int16_t m_box_y = 0;
    uint16_t m_box_width = 612;
    uint16_t m_box_height = 792;
    uint16_t m_current_page = 1;
    uint16_t m_page_count = 0;
    uint32_t* m_page_offsets = nullptr; // ZtMemoryAllocate
    ZtImage* m_preview = nullptr;       // owned
};

// The template that new EPS controls copy.
extern ZtEps* g_templateEps;

// With the stack-file byte-swap flag set, reverses the bytes of the value in place; answers the value.
uint32_t ZtByteOrderSwap32InPlace(uint32_t* x_value);
