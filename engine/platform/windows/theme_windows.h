// The Windows theme: the native look over the system's visual styles. Widgets map to a theme
// class, part and state; composite widgets (scrollbars, sliders, progress bars, combo boxes) are
// laid out part by part; drawing is recorded into the drawing context as theme operations and
// drawn back through the visual styles with the alpha reconstructed.
#pragma once

#include "engine/platform/windows/theme.h"
#include "platform/win32/include/zt_win32_theme.h"

// The functions of the visual-styles library, found at load; a missing one makes the operations
// that need it report false.
struct ZtWindowsThemeLibrary
{
    HTHEME(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* CloseThemeData)(HTHEME) = nullptr;
    HRESULT(WINAPI* DrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
    HRESULT(WINAPI* GetThemeBackgroundContentRect)(HTHEME, HDC, int, int, const RECT*, RECT*) = nullptr;
    HRESULT(WINAPI* GetThemePartSize)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*) = nullptr;
    HRESULT(WINAPI* GetThemeColor)(HTHEME, int, int, int, COLORREF*) = nullptr;
    HRESULT(WINAPI* GetThemeBackgroundRegion)(HTHEME, HDC, int, int, const RECT*, HRGN*) = nullptr;
};

// The rectangles of a scrollbar or slider drawn in a rectangle: the arrows, the two tracks and
// the thumb; an empty rectangle for a part it does not have.
struct ZtWindowsThemeBarRects
{
    ZtRectangle decrement_arrow, increment_arrow, decrement_track, increment_track, thumb;
    // The bar is too short for a track: its two halves are the arrows.
    bool halves;
};

class ZtWindowsTheme : public ZtTheme
{
public:
    ZtWindowsTheme() = default;
    ~ZtWindowsTheme() override;

    bool Load() override;
    void Unload() override;
    bool IsLoaded() const override { return m_loaded; }
    uint32_t GetThemeId() const override { return 6; }
    uint32_t GetThemeFamilyId() const override { return 5; }
    int32_t GetMetric(uint32_t kind) override;
    bool IsSupported(uint32_t type) override;
    void GetWidgetRect(const ZtWidgetInfo& widget, uint32_t kind, const ZtRectangle& rect,
                       ZtRectangle& r_rect) override;
    bool DrawWidget(ZtDrawingContext* context, const ZtWidgetInfo& widget, const ZtRectangle& rect) override;
    int32_t HitTestWidget(const ZtWidgetInfo& widget, int16_t x, int16_t y, const ZtRectangle& rect) override;
    bool TestFlag11(bool flag) override { return !flag; }
    bool GetColor(uint32_t widget, uint32_t kind, ZtStringRef& r_color) override;
    // A recorded operation keeps the whole record (its theme handle is pointer-wide here).
    uint32_t GetWidgetInfoSize() override { return sizeof(ZtThemeWidgetInfo); }
    bool GetTooltipRegion(void* window, const ZtRectangle& rect) override;
    bool DrawTooltipBackground(ZtDrawingContext* context, const ZtRectangle& box) override;
    bool SetTooltipTextColor(ZtDrawingContext* context) override;
    uint32_t GetPlatformLevel() override;
    bool DrawBackground(ZtDrawingContext* context, const ZtRectangle& rect, const ZtRectangle& clip,
                        bool with_header) override;
    bool DrawPart19(ZtDrawingContext* context, const ZtRectangle& rect, const ZtRectangle& clip,
                    bool selected) override;
    // The menus' parts: the face of a menu-bar pulldown button, and of a built menu's item with its
    // check mark and submenu arrow.
    bool DrawButtonPart(ZtDrawingContext* context, const ZtRectangle& rect, ZtButton* button) override;
    bool DrawMenuButtonPart(ZtDrawingContext* context, const ZtRectangle& rect, ZtButton* button) override;
    // Draws a recorded operation back (ZtWindowsThemeRenderOperation).
    bool DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info, ZtGContextRef context) override;

    // The theme handle of the widget type's class, opened on first need; null when the type has no
    // theme or the class cannot be opened.
    HTHEME GetHandle(uint32_t type);
    // The scrollbar (types 19, 24) or slider (49) layout in `rect`.
    void ScrollbarRects(const ZtWidgetInfo& widget, const ZtRectangle& rect, ZtWindowsThemeBarRects& r_rects);
    void SliderRects(const ZtWidgetInfo& widget, const ZtRectangle& rect, ZtWindowsThemeBarRects& r_rects);

    // The library's functions (the tests take one away to see the operations that need it fail).
    ZtWindowsThemeLibrary& Library() { return m_library; }
    // The system's version number (major x 256 + minor), read at load.
    uint32_t GetSystemVersion() const { return m_version; }

private:
    // The handles by class: Button, Edit, Tooltip, Progress, Scrollbar, Spin, the second Spin (type
    // 61), Tab, Listview, Combobox, Header, Trackbar, Menu.
    static constexpr uint32_t kClassCount = 13;
    HTHEME OpenClass(uint32_t index);
    // Records one part: the drawing context's theme operation of kind 9.
    bool Record(ZtDrawingContext* context, HTHEME theme, int32_t part, int32_t state, const ZtRectangle& rect,
                const ZtRectangle* clip);
    bool RecordWidget(ZtDrawingContext* context, const ZtWidgetInfo& widget, const ZtRectangle& rect,
                      const ZtRectangle* clip);

    ZtWindowsThemeLibrary m_library;
    HTHEME m_handles[kClassCount] = {};
    ZtStringRef m_colors[4] = {};
    uint32_t m_version = 0;
    bool m_loaded = false;
};

// A new Windows theme, not loaded; null when memory runs out.
ZtWindowsTheme* ZtWindowsThemeCreate();

// The entry points on the engine's loaded Windows theme (an unloaded one when none is loaded):
// the theme handle of a widget type's class (null without one) and the scrollbar and slider
// layouts.
HTHEME ZtWindowsThemeGetHandle(uint32_t type);
void ZtWindowsThemeScrollbarRects(const ZtWidgetInfo& widget, const ZtRectangle& rect,
                                  ZtWindowsThemeBarRects& r_rects);
void ZtWindowsThemeSliderRects(const ZtWidgetInfo& widget, const ZtRectangle& rect,
                               ZtWindowsThemeBarRects& r_rects);

// The system's theme or colours changed: the Windows theme is loaded again (its handles reopen on
// next use) and every open stack redraws. Nothing while another look is in use.
void ZtWindowsThemeHandleSystemChange();

// The visual-styles part and state of a widget (values of the system's visual styles); false for
// a widget type with no part.
bool ZtWindowsThemeMapPart(const ZtWidgetInfo& widget, int32_t& r_part, int32_t& r_state);

// A recorded operation drawn back: into a graphics-layer context (at device resolution when its
// transform neither rotates nor skews), or onto a device context whose origin is the target's.
bool ZtWindowsThemeRenderOperation(ZtGContextRef context, const ZtThemeWidgetInfo& operation);
bool ZtWindowsThemeRenderOperationToDC(HDC dc, const ZtThemeWidgetInfo& operation);
