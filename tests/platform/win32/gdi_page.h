// A memory context over a white top-down 32-bit DIB section whose pixels tests read back, and the
// solid brush and pen a drawing selects.
#pragma once

#include <cstring>

#include "platform/win32/include/zt_win32_gdi.h"

namespace zt_test {

// A memory context drawing into a white top-down 32-bit DIB section.
class Page
{
public:
    Page(int width, int height) : m_width(width), m_height(height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pixels = static_cast<uint32_t*>(bits);
        std::memset(m_pixels, 0xFF, size_t(width) * size_t(height) * 4);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Page()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    uint32_t At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)] & 0xFFFFFFu; }
    // The number of pixels of the colour in the row [from, to).
    int CountInRow(int y, int from, int to, uint32_t colour) const
    {
        int count = 0;
        for (int x = from; x < to; ++x)
            count += At(x, y) == colour ? 1 : 0;
        return count;
    }
    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_pixels = nullptr;
};

// Selects a solid brush and no pen (or the given pen) for one drawing.
struct Tools
{
    Tools(HDC dc, COLORREF fill, HPEN pen = nullptr) : dc(dc)
    {
        brush = CreateSolidBrush(fill);
        old_brush = SelectObject(dc, brush);
        old_pen = SelectObject(dc, pen != nullptr ? pen : GetStockObject(NULL_PEN));
        this->pen = pen;
    }
    ~Tools()
    {
        SelectObject(dc, old_brush);
        SelectObject(dc, old_pen);
        DeleteObject(brush);
        if (pen != nullptr) DeleteObject(pen);
    }
    HDC dc;
    HBRUSH brush;
    HPEN pen;
    HGDIOBJ old_brush, old_pen;
};

} // namespace zt_test
