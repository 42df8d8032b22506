// Displays, pixel scale and system queries of the Windows screen.

#include "engine/platform/windows/displays.h"

#include <cmath>
#include <cstring>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/mode_hooks.h"
#include "engine/graphics/image/pixel_scale.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/windows_screen.h"
#include "foundation/include/zt_list.h"
#include "platform/win32/include/zt_win32_fonts.h"
#include "platform/win32/include/zt_win32_ip_adapters.h"

namespace {

// The device context of the screen, asked for its resolution and size.
HDC ScreenDC()
{
    // Made on the first call and kept for the rest of the run. If that creation fails, the null is
    // kept too, so callers test for it each time.
    static HDC s_dc = CreateCompatibleDC(nullptr);
    return s_dc;
}

// The larger of the two axis resolutions counts, relative to 96 dots per inch: 144 gives 1.5. A
// reported 0 gives 1, so callers never divide by zero.
float ScreenResolutionScale(HDC dc)
{
    uint32_t t_x = uint32_t(GetDeviceCaps(dc, LOGPIXELSX)), t_y = uint32_t(GetDeviceCaps(dc, LOGPIXELSY));
    uint32_t t_dpi = t_x > t_y ? t_x : t_y;
    return t_dpi != 0 ? float(t_dpi) / 96.0f : 1.0f;
}

// The limits are applied before the cast, because converting an out-of-range double to a 16-bit
// integer is undefined: 40000 becomes 32767.
int16_t ClampCoordinate(double value)
{
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

uint16_t ClampLength(double value)
{
    return uint16_t(value < 0 ? 0 : value > 65535 ? 65535 : value);
}

// Lengths are subtracted as doubles, which cannot overflow as LONG could. A RECT whose right lies
// before its left gets width 0.
ZtRectangle RectFromRECT(const RECT& rect)
{
    return ZtRectangle{ClampCoordinate(rect.left), ClampCoordinate(rect.top),
                       ClampLength(double(rect.right) - rect.left),
                       ClampLength(double(rect.bottom) - rect.top)};
}

// Carries the state of the second monitor pass through the LONG_PTR argument of the system's
// callback.
struct DisplayFill
{
    ZtWindowsScreen* screen;
    ZtDisplayInfo* displays;
    uint32_t count;
    uint32_t next; // the entry the next monitor that is not the primary takes
};

// The two rectangles are divided by the screen's scale from ZtWindowsGetPixelScale, which is 1
// while pixel scaling is off; `pixel_scale` is the monitor's own value and does not depend on that
// setting.
void FillDisplay(ZtWindowsScreen& screen, ZtDisplayInfo& display, uint32_t index, HMONITOR monitor,
                 const RECT& monitor_rect, const RECT& work_rect)
{
    display.index = index;
    float t_scale = 1.0f;
    display.pixel_scale =
        monitor != nullptr && ZtWindowsGetMonitorPixelScale(monitor, t_scale) ? t_scale : 1.0f;
    display.viewport = screen.ScreenToLogicalRect(RectFromRECT(monitor_rect));
    display.workarea = screen.ScreenToLogicalRect(RectFromRECT(work_rect));
}

BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LONG_PTR data)
{
    *reinterpret_cast<uint32_t*>(data) += 1;
    return TRUE;
}

// The primary monitor always takes entry 0 and the others follow from 1 in the order met: if the
// second of three is the primary, they take 1, 0 and 2. Returning FALSE ends the enumeration and
// makes PlatformGetDisplays fall back to a single display.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LONG_PTR data)
{
    DisplayFill& t_fill = *reinterpret_cast<DisplayFill*>(data);
    MONITORINFO t_info{};
    t_info.cbSize = sizeof t_info;
    if (!GetMonitorInfoA(monitor, &t_info)) return FALSE;
    uint32_t t_index = (t_info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 0 : t_fill.next++;
    // A monitor connected since the counting pass has no entry in the array and is left out.
    if (t_index < t_fill.count)
        FillDisplay(*t_fill.screen, t_fill.displays[t_index], t_index, monitor, t_info.rcMonitor,
                    t_info.rcWork);
    return TRUE;
}

} // namespace

// ---- Pixel scale.

float ZtWindowsGetPixelScale()
{
    if (!ZtResolutionIsPixelScalingEnabled()) return 1.0f;
    HDC t_dc = ScreenDC();
    return t_dc != nullptr ? ScreenResolutionScale(t_dc) : 1.0f;
}

// On failure `r_scale` keeps the caller's value.
bool ZtWindowsGetMonitorPixelScale(HMONITOR, float& r_scale)
{
    // No effective resolution per monitor is known here: the screen's serves every monitor.
    HDC t_dc = ScreenDC();
    if (t_dc == nullptr) return false;
    r_scale = ScreenResolutionScale(t_dc);
    return true;
}

// Truncation rounds towards zero, so points on either side of the origin behave alike: at scale
// 1.5, 5 becomes 7 and -5 becomes -7.
ZtPoint ZtWindowsScalePointToScreen(ZtPoint point, float scale)
{
    return ZtPoint{ClampCoordinate(std::trunc(point.x * double(scale))),
                   ClampCoordinate(std::trunc(point.y * double(scale)))};
}

ZtPoint ZtWindowsScalePointToLogical(ZtPoint point, float scale)
{
    return ZtPoint{ClampCoordinate(std::trunc(point.x / double(scale))),
                   ClampCoordinate(std::trunc(point.y / double(scale)))};
}

// Rounds down here while ZtWindowsScaleRectToLogical rounds up, so at a scale of 1 or more a
// logical rectangle survives the round trip unless a limit cuts in. At 1.5, 5 becomes 7 (from
// 7.5), and 7 becomes 5 again (from 4.67). Changing the rounding of one function alone breaks
// this.
ZtRectangle ZtWindowsScaleRectToScreen(ZtRectangle rect, float scale)
{
    double t_scale = scale;
    return ZtRectangle{
        ClampCoordinate(std::floor(rect.x * t_scale)), ClampCoordinate(std::floor(rect.y * t_scale)),
        ClampLength(std::floor(rect.width * t_scale)), ClampLength(std::floor(rect.height * t_scale))};
}

ZtRectangle ZtWindowsScaleRectToLogical(ZtRectangle rect, float scale)
{
    double t_scale = scale;
    return ZtRectangle{
        ClampCoordinate(std::ceil(rect.x / t_scale)), ClampCoordinate(std::ceil(rect.y / t_scale)),
        ClampLength(std::ceil(rect.width / t_scale)), ClampLength(std::ceil(rect.height / t_scale))};
}

void ZtWindowsEnableDpiAwareness()
{
    if (ZtModeAllowsDpiAwareness()) SetProcessDPIAware();
}

// Both must hold: the process may be DPI aware while the mode does not allow it, and the answer is
// then false.
bool ZtWindowsIsDpiAware()
{
    return IsProcessDPIAware() && ZtModeAllowsDpiAwareness();
}

// ---- The screen's conversions and queries.

ZtPoint ZtWindowsScreen::LogicalToScreenPoint(ZtPoint point)
{
    return ZtWindowsScalePointToScreen(point, ZtWindowsGetPixelScale());
}

ZtPoint ZtWindowsScreen::ScreenToLogicalPoint(ZtPoint point)
{
    return ZtWindowsScalePointToLogical(point, ZtWindowsGetPixelScale());
}

ZtRectangle ZtWindowsScreen::LogicalToScreenRect(ZtRectangle rect)
{
    return ZtWindowsScaleRectToScreen(rect, ZtWindowsGetPixelScale());
}

ZtRectangle ZtWindowsScreen::ScreenToLogicalRect(ZtRectangle rect)
{
    return ZtWindowsScaleRectToLogical(rect, ZtWindowsGetPixelScale());
}

// The width in logical units, with any fraction dropped: 1920 pixels at scale 1.5 give 1280. It is
// 0 when there is no device context.
uint16_t ZtWindowsScreen::PlatformGetWidth()
{
    HDC t_dc = ScreenDC();
    return t_dc != nullptr ? uint16_t(GetDeviceCaps(t_dc, HORZRES) / ZtWindowsGetPixelScale()) : 0;
}

uint16_t ZtWindowsScreen::PlatformGetHeight()
{
    HDC t_dc = ScreenDC();
    return t_dc != nullptr ? uint16_t(GetDeviceCaps(t_dc, VERTRES) / ZtWindowsGetPixelScale()) : 0;
}

// Enumerates twice, first to count the monitors and then to fill an array of that size. On success
// the array passes to the caller; on failure the results are left untouched.
bool ZtWindowsScreen::PlatformGetDisplays(bool, ZtDisplayInfo*& r_displays, uint32_t& r_count)
{
    uint32_t t_count = 0;
    bool t_enumerated =
        EnumDisplayMonitors(nullptr, nullptr, CountMonitor, reinterpret_cast<LONG_PTR>(&t_count));
    // Keeps room for at least one entry, which the fallback below needs when the enumeration
    // fails.
    if (!t_enumerated || t_count == 0) t_count = 1;

    ZtDisplayInfo* t_displays = nullptr;
    if (!ZtMemoryNewArray(t_count, sizeof(ZtDisplayInfo), reinterpret_cast<void*&>(t_displays))) return false;
    std::memset(t_displays, 0, sizeof(ZtDisplayInfo) * t_count);

    DisplayFill t_fill{this, t_displays, t_count, 1};
    if (!t_enumerated ||
        !EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LONG_PTR>(&t_fill))) {
        // One display the size of the screen, with the desktop's working area.
        t_count = 1;
        t_displays[0].index = 0;
        t_displays[0].pixel_scale = 1.0f;
        // The width and height are already logical, so only the working area, which the system
        // gives in pixels, is converted.
        t_displays[0].viewport = ZtRectangle{0, 0, PlatformGetWidth(), PlatformGetHeight()};
        RECT t_work{0, 0, 0, 0};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &t_work, 0);
        t_displays[0].workarea = ScreenToLogicalRect(RectFromRECT(t_work));
    }
    // With the taskbar hidden, the whole of each display counts as working area.
    if (m_taskbar_hidden)
        for (uint32_t i = 0; i < t_count; ++i)
            t_displays[i].workarea = t_displays[i].viewport;
    r_displays = t_displays;
    r_count = t_count;
    return true;
}

// Keeps the working area of entry 0, where AddMonitor puts the primary monitor. When there are no
// displays the flag stays unset, so the next ConstrainWindowRect that needs the area tries again.
void ZtWindowsScreen::RecordScreenRect()
{
    const ZtDisplayInfo* t_displays = nullptr;
    if (GetDisplays(false, t_displays) == 0) return;
    m_screen_rect = t_displays[0].workarea;
    m_screen_rect_recorded = true;
}

// A window without a stack counts as mode 0 and is therefore held to the recorded screen area.
// Room for a title bar is always kept.
void ZtWindowsScreen::ConstrainWindowRect(ZtWindowRef window, ZtRectangle& x_rect)
{
    ZtStack* t_stack =
        g_dispatcher != nullptr && window != nullptr ? g_dispatcher->FindStackByWindow(window) : nullptr;
    ConstrainWindowRect(x_rect, true, t_stack != nullptr ? t_stack->GetMode() : 0);
}

// Moves the rectangle but never resizes it. Modes below 5 are held to the recorded area of the
// main display, the others to the display found for the rectangle; without one, the rectangle
// stays as it is.
void ZtWindowsScreen::ConstrainWindowRect(ZtRectangle& x_rect, bool keep_title_bar, uint32_t mode)
{
    ZtRectangle t_area;
    if (mode < 5) {
        if (!m_screen_rect_recorded) RecordScreenRect();
        t_area = m_screen_rect;
    } else {
        const ZtDisplayInfo* t_display = FindDisplayForRect(x_rect);
        if (t_display == nullptr) return;
        t_area = t_display->workarea;
    }
    if (keep_title_bar) {
        // The area's top moves down by 16 and its height shrinks by as much, so its bottom edge
        // stays in place and the title bar above the rectangle has room.
        t_area.y = int16_t(t_area.y + 16);
        t_area.height = uint16_t(t_area.height > 16 ? t_area.height - 16 : 0);
    }
    // Along one axis: a start before the area moves to its start; an end past the area's end moves
    // back to meet it, but never before the area's start.
    auto t_constrain = [](int16_t& x_start, uint16_t length, int16_t area_start, uint16_t area_length) {
        // Sums are taken in 32 bits because a start plus a length can exceed 16. For an area from
        // 16 to 1040, a window of height 300 at 900 would end at 1200 and moves to 740; one of
        // height 1200 at 20 would need -160 and gets 16, so its top stays visible and its bottom
        // runs over.
        int32_t t_area_end = int32_t(area_start) + area_length;
        if (x_start < area_start)
            x_start = area_start;
        else if (int32_t(x_start) + length > t_area_end)
            x_start = int16_t(std::max<int32_t>(t_area_end - length, area_start));
    };
    t_constrain(x_rect.x, x_rect.width, t_area.x, t_area.width);
    t_constrain(x_rect.y, x_rect.height, t_area.y, t_area.height);
}

// The displays are refreshed first, since everything after depends on whether they changed. Fonts
// are recomputed even when they did not; the backdrop and the message to the default stack's card
// need a real change.
void ZtWindowsScreen::HandleDisplayChange(bool notify)
{
    bool t_changed = false;
    RefreshDisplays(t_changed);
    if (t_changed) PlaceBackdrop();
    if (g_dispatcher != nullptr) g_dispatcher->RecomputeFonts(nullptr, true);
    if (notify && t_changed && g_defaultStack != nullptr && g_defaultStack->GetCard() != nullptr)
        QueueMessageNow(g_defaultStack->GetCard(), g_nameDesktopChanged, nullptr, nullptr);
}

// ---- The machine's addresses.

bool ZtWindowsListIPAddresses(ZtStringRef& r_text)
{
    ZtListRef t_list = nullptr;
    if (!ZtListCreateMutable('\n', t_list)) return false;
    // Starts with room for one adapter. If that is too small, GetAdaptersInfo puts the size it
    // needs into `t_size`, and the call is repeated once with a buffer of that size.
    ULONG t_size = sizeof(IP_ADAPTER_INFO);
    void* t_buffer = nullptr;
    bool t_ok = ZtMemoryAllocate(t_size, t_buffer);
    DWORD t_result = t_ok ? GetAdaptersInfo(static_cast<IP_ADAPTER_INFO*>(t_buffer), &t_size) : ERROR_SUCCESS;
    if (t_ok && t_result == ERROR_BUFFER_OVERFLOW) {
        ZtMemoryDeallocate(t_buffer);
        t_buffer = nullptr;
        t_ok = ZtMemoryAllocate(t_size, t_buffer);
        t_result = t_ok ? GetAdaptersInfo(static_cast<IP_ADAPTER_INFO*>(t_buffer), &t_size) : ERROR_SUCCESS;
    }
    // Any other result, such as a machine without adapters, skips the walk but leaves `t_ok` true,
    // so the text is then made from an empty list.
    if (t_ok && t_result == ERROR_SUCCESS)
        for (const IP_ADAPTER_INFO* t_adapter = static_cast<const IP_ADAPTER_INFO*>(t_buffer);
             t_ok && t_adapter != nullptr; t_adapter = t_adapter->Next)
            for (const IP_ADDR_STRING* t_address = &t_adapter->IpAddressList; t_ok && t_address != nullptr;
                 t_address = t_address->Next)
                t_ok = ZtListAppendFormat(t_list, "%s", t_address->IpAddress.String);
    ZtMemoryDeallocate(t_buffer);
    t_ok = t_ok && ZtListCopyAsString(t_list, r_text);
    ZtValueRelease(t_list);
    return t_ok;
}
