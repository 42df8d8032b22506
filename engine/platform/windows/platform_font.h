// Platform fonts: the GDI font behind each distinct font request, with the metrics text layout
// needs, made and kept in the dispatcher's font list. Requests are cached by name, size, style and the
// ideal-layout bit; the fonts themselves by the face GDI matched, the size and the style, so that
// names resolving to one face share one record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_gdi.h"

struct ZtPlatformFont
{
    HFONT handle;  // null when no font could be made
    uint16_t size; // pixels per em
    uint8_t ideal; // the ideal-layout bit of the request
    float ascent, descent, leading, average_width;
};

// The platform font list: the fonts made for font requests, kept until the list is destroyed
// (which frees every record and deletes its font). Reached through ZtDispatcher::GetFontList.
class ZtPlatformFontList
{
public:
    ZtPlatformFontList() = default;
    ZtPlatformFontList(const ZtPlatformFontList&) = delete;
    ZtPlatformFontList& operator=(const ZtPlatformFontList&) = delete;
    ~ZtPlatformFontList();

    // The font of a request, made when the list has none (the size may change); null when memory
    // runs out. A record without a handle stands for a face that could not be made.
    ZtPlatformFont* Find(ZtNameRef name, uint16_t& x_size, uint16_t style, bool ideal);

private:
    struct Request
    {
        ZtNameRef name; // retained
        uint16_t size;
        uint16_t style;
        bool ideal;
        ZtPlatformFont* font;
    };
    struct Entry
    {
        std::u16string face; // the face GDI matched; empty when no font could be made
        uint16_t size;
        uint16_t style;
        bool ideal;
        ZtPlatformFont* font;
    };

    ZtPlatformFont* Make(ZtNameRef name, uint16_t size, uint16_t style, bool ideal);

    std::vector<Request> m_requests;
    std::vector<Entry> m_entries;
};
