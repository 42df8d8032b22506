// Platform fonts: the GDI font behind each distinct font request, with the metrics text layout
// needs, made and cached for the dispatcher. Requests are cached by name, size, style and the
// ideal-layout bit; the fonts themselves by the face GDI matched, the size and the style, so that
// names resolving to one face share one record.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_gdi.h"

struct ZtPlatformFont
{
    HFONT handle;  // null when no font could be made
    uint16_t size; // pixels per em
    uint8_t ideal; // the ideal-layout bit of the request
    float ascent, descent, leading, average_width;
};

// The cache behind ZtDispatcher::FindPlatformFont and FlushPlatformFonts.
ZtPlatformFont* ZtPlatformFontFind(ZtNameRef name, uint16_t& x_size, uint16_t style, bool ideal);
// Frees every record and deletes its font.
void ZtPlatformFontFlush();
