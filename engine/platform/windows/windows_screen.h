// The Windows screen: the screen of a process with a user interface, over the host layer's windows.
// Until its windows and event wait exist it behaves as the plain screen.
#pragma once

#include "engine/core/screen.h"

class ZtWindowsScreen : public ZtScreen
{
public:
    ZtWindowsScreen() = default;

    // A font file's faces for the whole process (private or global alike on this host); a missing
    // file is refused.
    bool LoadFontFile(ZtStringRef path, bool globally) override;
    bool UnloadFontFile(ZtStringRef path, bool globally) override;
    // The character set GDI gives a font of the face (ZtWindowsGetFontLanguage).
    uint8_t GetFontLanguage(ZtStringRef face) override;
    // A script engine of an installed language (see script_environment.h).
    ZtScriptEnvironment* CreateScriptEnvironment(ZtStringRef language) override;

    // ---- Displays, pixel scale and system queries (displays.cpp); the region of a mask
    // (gdi_helpers.cpp).

    // Logical coordinates times the pixel scale are device pixels; points are truncated toward
    // zero, rectangles go down (to the screen) or up (to logical coordinates) to whole pixels.
    ZtPoint LogicalToScreenPoint(ZtPoint point) override;
    ZtPoint ScreenToLogicalPoint(ZtPoint point) override;
    ZtRectangle LogicalToScreenRect(ZtRectangle rect) override;
    ZtRectangle ScreenToLogicalRect(ZtRectangle rect) override;
    // The screen's size in logical pixels.
    uint16_t PlatformGetWidth() override;
    uint16_t PlatformGetHeight() override;
    // Every monitor, the primary first, with its rectangle and working area in logical pixels; a
    // new array the caller frees with ZtMemoryDeleteArray.
    bool PlatformGetDisplays(bool effective, ZtDisplayInfo*& r_displays, uint32_t& r_count) override;
    // Keeps a stack window's rectangle on a display: the window's stack gives the mode, and the
    // title bar is kept reachable.
    void ConstrainWindowRect(ZtWindowRef window, ZtRectangle& x_rect) override;
    // The constraint itself: modes below 5 keep to the screen rectangle recorded at open, others to
    // the working area of the display the rectangle is on.
    void ConstrainWindowRect(ZtRectangle& x_rect, bool keep_title_bar, uint32_t mode);
    // The displays or the system settings changed: the display list is read again, every object's
    // fonts are recomputed and, when asked and the displays changed, "desktopChanged" goes to the
    // current card of the default stack.
    void HandleDisplayChange(bool notify);
    // The working area of the first display, recorded when the screen opens (and on first use).
    void RecordScreenRect();
    // While the engine keeps the taskbar hidden every working area is its display's rectangle.
    void SetTaskbarHidden(bool hidden) { m_taskbar_hidden = hidden; }
    bool IsTaskbarHidden() const { return m_taskbar_hidden; }

    // The region covered by the pixels of the bitmap whose alpha is not 0 (an empty region for
    // none); null without a bitmap or when memory runs out. The caller deletes it.
    struct ZtWin32GdiObject* CreateRegionFromMask(const struct ZtImageBitmap* bitmap);

private:
    ZtRectangle m_screen_rect{0, 0, 0, 0};
    bool m_screen_rect_recorded = false;
    bool m_taskbar_hidden = false;
};

// A new Windows screen (not yet opened), or null when memory runs out.
ZtScreen* ZtScreenCreateWindowsScreen();

// The machine's IPv4 addresses, one per line (empty when they cannot be listed); false only when
// memory runs out. The caller releases `r_text`.
bool ZtWindowsListIPAddresses(ZtStringRef& r_text);
