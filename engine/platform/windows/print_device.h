// A print job of the Windows printer on a printer device context, and the recording context of
// each printed area, whose records are drawn on the page with GDI (lines, shapes, text and images)
// or, where GDI cannot draw them, rasterised at four times the page's resolution.
#pragma once

#include "engine/platform/windows/print_meta_context.h"
#include "engine/platform/windows/printer.h"
#include "platform/win32/include/zt_win32_printer.h"

// The dash lengths of a stroke as a user style for a geometric pen: the pattern begun `offset`
// units into it, starting with a dash (zero-length entries keep dashes and gaps alternating), an
// even number of entries; at most `capacity` entries are written. Answers the count, 0 for a solid
// line (no lengths or all zero).
uint32_t ZtWindowsMakeDashStyle(const uint8_t* dashes, uint16_t count, uint16_t offset, DWORD* r_style,
                                uint32_t capacity);

class ZtWindowsPrinterContext : public ZtMetaContext
{
public:
    ZtWindowsPrinterContext(const ZtRectangle& area, HDC dc) : ZtMetaContext(area), m_dc(dc) {}
    ~ZtWindowsPrinterContext() override;

    // Maps the area's source rectangle (points of the card) onto the destination (points of the
    // page), on the page's device pixels less the unprintable offset.
    void SetupMapping(const ZtPrinterRectangle& source, const ZtPrinterRectangle& destination);

    bool CanRenderOp(const ZtMetaOp* op) override;
    void RenderOp(const ZtMetaOp* op) override;
    bool BeginRasterization(const ZtRectangle& rectangle, ZtGContextRef& r_context) override;
    void EndRasterization(uint32_t spare_state) override;
    HDC GetDC() const { return m_dc; }

private:
    void RenderText(const ZtMetaTextOp* text);
    void RenderImage(const ZtMetaImageOp* image);
    // Whether the record is a shape filled or outlined with an image pattern, and the tiling of
    // that pattern across the clip.
    static bool HasImagePattern(const ZtMetaOp* op);
    void FillWithPattern(const ZtMetaFillRecord* fill);
    // Hands the image's JPEG data to the printer when it takes it; false to draw the pixels instead.
    bool PassJpegThrough(const ZtImageDescriptor& description, int x, int y, int width, int height);
    void ReleaseRaster();

    HDC m_dc;
    ZtRectangle m_raster_rectangle = {0, 0, 0, 0};
    HBITMAP m_raster = nullptr;
    ZtGContextRef m_raster_context = nullptr;
};

class ZtWindowsPrinterDevice : public ZtPrinterDevice
{
public:
    explicit ZtWindowsPrinterDevice(HDC dc) : m_dc(dc) {}
    ~ZtWindowsPrinterDevice() override;

    const char* GetError() override { return m_error; }
    uint32_t Cancel() override;
    uint32_t Show() override;
    uint32_t Begin(const ZtPrinterRectangle& source, const ZtPrinterRectangle& destination,
                   ZtMetaContext*& r_context) override;
    uint32_t End(ZtMetaContext* context) override;
    uint32_t MakeAnchor(const char* name, double x, double y) override;
    uint32_t MakeLink(const char* target, const ZtPrinterRectangle& rect, uint32_t type) override;
    uint32_t MakeBookmark(const char* title, double x, double y, uint32_t depth, bool closed) override;

    // Starts the document under `title`, its output going to `output` (UTF-8, none for the
    // printer's own), and finishes it, closing an open page.
    uint32_t StartDocument(const char* title, const char* output);
    uint32_t FinishDocument();

private:
    void SetError(const char* text);
    // Page and document failures abort the document first.
    uint32_t Fail(const char* text);

    HDC m_dc;
    char* m_error = nullptr;
    bool m_page_open = false;
    ZtPrinterRectangle m_source = {0, 0, 0, 0};
    ZtPrinterRectangle m_destination = {0, 0, 0, 0};
};
