// The Windows theme over the visual styles.

#include "engine/platform/windows/theme_windows.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/controls/button.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/gdi_helpers.h"
#include "foundation/include/zt_string_encoding.h"
#include "platform/win32/include/zt_win32_registry.h"

namespace {

// The loaded theme whose library draws recorded operations back.
ZtWindowsTheme* s_loaded_theme = nullptr;

// The values index both kClassNames and the theme's m_handles, so an entry added here needs its
// name at the same place in that table. kNoClass stands last and has no name.
enum ThemeClass : uint32_t
{
    kButton,
    kEdit,
    kTooltip,
    kProgress,
    kScrollbar,
    kSpin,
    kSpinParts,
    kTab,
    kListview,
    kCombobox,
    kHeader,
    kTrackbar,
    kMenu,
    kNoClass,
};

// Indexed by ThemeClass. "Spin" stands twice because kSpin and kSpinParts are separate entries, so
// the same class is opened into two handle slots.
const char16_t* const kClassNames[] = {u"Button", u"Edit",     u"Tooltip", u"Progress", u"Scrollbar",
                                       u"Spin",   u"Spin",     u"Tab",     u"Listview", u"Combobox",
                                       u"Header", u"Trackbar", u"Menu"};

// The registry values for the menu colours, indexed by the colour kind that GetColor takes.
const char16_t* const kColorValues[] = {u"MenuText", u"MenuHilight", u"Menu", u"ButtonShadow"};
// Used for a kind whose registry value is absent, is not plain text or could not be kept. The
// order must match kColorValues.
const char* const kColorDefaults[] = {"0,0,0", "255,0,0", "255,255,0", "155,155,155"};

// `version` is major * 256 + minor. Types 6 to 8 have a class from 0x600 on; below that they give
// kNoClass, so GetHandle returns null for them and they count as unsupported. Type 60, the menus,
// has no line here: Load opens its class and the menu methods read that slot directly.
ThemeClass ClassOfType(uint32_t type, uint32_t version)
{
    if (type == 2 || type == 3 || type == 5 || (type >= 56 && type <= 59)) return kButton;
    if ((type >= 6 && type <= 8 && version >= 0x600) || type == 9 || type == 10) return kCombobox;
    if (type == 11 || type == 12 || (type >= 16 && type <= 18)) return kEdit;
    if (type == 14 || type == 15) return kTab;
    if (type >= 19 && type <= 23) return kSpin;
    if (type >= 24 && type <= 34) return kScrollbar;
    if (type == 35 || type == 36) return kHeader;
    if (type == 37 || type == 38 || (type >= 41 && type <= 43)) return kListview;
    if (type >= 44 && type <= 48) return kProgress;
    if (type >= 49 && type <= 53) return kTrackbar;
    if (type == 54) return kTooltip;
    if (type == 61) return kSpinParts;
    return kNoClass;
}

bool Has(const ZtWidgetInfo& widget, uint32_t flag)
{
    return (widget.state & flag) != 0;
}

// A press whose pointer has moved off the widget does not count, so the widget falls back to its
// unpressed look until the pointer returns.
bool PressedAndHot(const ZtWidgetInfo& widget)
{
    return Has(widget, kZtWidgetStatePressed) && Has(widget, kZtWidgetStateHot);
}

// The state the object model's base theme gives widgets without a table of their own.
int32_t CommonState(const ZtWidgetInfo& widget)
{
    // The order of the tests decides: disabled hides a press, and a press hides hot. Pressed
    // without hot falls through to 1.
    if (Has(widget, kZtWidgetStateDisabled)) return 4;
    if (PressedAndHot(widget)) return 3;
    if (Has(widget, kZtWidgetStateHot)) return 2;
    return 1;
}

// The checked states follow the four unchecked ones in the same order: pressed and hot is 3, and 3
// + 4 = 7 when checked as well; disabled and checked is 8.
int32_t ButtonState(const ZtWidgetInfo& widget)
{
    int32_t t_state = CommonState(widget);
    return Has(widget, kZtWidgetStateChecked) ? t_state + 4 : t_state;
}

// Pressed counts here without hot, unlike in CommonState, so a thumb keeps its pressed look when a
// drag takes the pointer off it. The hover variant is tested last, so it shows only when none of
// the other three flags is set.
int32_t ThumbState(const ZtWidgetInfo& widget)
{
    if (Has(widget, kZtWidgetStateDisabled)) return 4;
    if (Has(widget, kZtWidgetStatePressed)) return 3;
    if (Has(widget, kZtWidgetStateHot)) return 2;
    if (Has(widget, kZtWidgetStateHoverVariant)) return 5;
    return 1;
}

int32_t TrackState(const ZtWidgetInfo& widget)
{
    return (PressedAndHot(widget) ? 3 : 1) + (Has(widget, kZtWidgetStateDisabled) ? 4 : 0);
}

// Pressed, hot and checked play no part: the result is 4 or 1.
int32_t ProgressState(const ZtWidgetInfo& widget)
{
    return Has(widget, kZtWidgetStateDisabled) ? 4 : 1;
}

bool IsVertical(const ZtWidgetInfo& widget)
{
    return (widget.attributes & kZtWidgetAttributeVertical) != 0;
}

// The right and bottom of a RECT lie just outside it: x 10 with width 20 gives left 10 and right
// 30.
RECT ToRECT(const ZtRectangle& rect)
{
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Narrows to the 16-bit fields of ZtRectangle. A negative width or height becomes 0 instead of
// wrapping to a huge unsigned one, so callers may subtract freely; Record then turns the empty
// rectangle away.
ZtRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZtRectangle{int16_t(x), int16_t(y), uint16_t(width > 0 ? width : 0),
                       uint16_t(height > 0 ? height : 0)};
}

// Takes `by` off all four sides: (10, 10, 100, 20) by 1 gives (11, 11, 98, 18). The sizes are made
// signed first, so a rectangle smaller than 2 * by comes out empty through Rect.
ZtRectangle Inset(const ZtRectangle& rect, int32_t by)
{
    return Rect(rect.x + by, rect.y + by, int32_t(rect.width) - 2 * by, int32_t(rect.height) - 2 * by);
}

// The left and top edges belong to the rectangle and the right and bottom ones do not, so two
// pieces that meet along a bar never both claim a point. An empty rectangle holds no point.
bool Inside(const ZtRectangle& rect, int16_t x, int16_t y)
{
    return rect.width != 0 && rect.height != 0 && x >= rect.x && y >= rect.y && x < rect.x + rect.width &&
           y < rect.y + rect.height;
}

// A rectangle along a bar: `start` and `length` along it, the whole thickness across.
ZtRectangle Along(const ZtRectangle& bar, bool vertical, int32_t start, int32_t length)
{
    // For a horizontal bar at (10, 0) of 100 by 16, start 16 and length 68 give (26, 0, 68, 16). A
    // negative length comes out as 0.
    return vertical ? Rect(bar.x, bar.y + start, bar.width, length)
                    : Rect(bar.x + start, bar.y, length, bar.height);
}

// The bounding box of a rectangle mapped through a transform without rotation or skew.
ZtRectangle MapRect(const ZtRectangle& rect, const ZtGAffineTransform& transform)
{
    // Both edges are mapped, rather than one edge and a size, because a negative scale swaps them;
    // the minimum and maximum below put them back in order.
    double t_x1 = rect.x * double(transform.a) + transform.tx,
           t_x2 = (rect.x + rect.width) * double(transform.a) + transform.tx;
    double t_y1 = rect.y * double(transform.d) + transform.ty,
           t_y2 = (rect.y + rect.height) * double(transform.d) + transform.ty;
    // Rounding goes outward so that the box covers partly touched pixels: x 1 and width 3 at scale
    // 1.5 map to 1.5 and 6, which gives left 1 and width 5.
    double t_left = std::floor(std::fmin(t_x1, t_x2)), t_top = std::floor(std::fmin(t_y1, t_y2));
    double t_right = std::ceil(std::fmax(t_x1, t_x2)), t_bottom = std::ceil(std::fmax(t_y1, t_y2));
    return Rect(int32_t(t_left), int32_t(t_top), int32_t(t_right - t_left), int32_t(t_bottom - t_top));
}

} // namespace

// ---- Parts and states.

bool ZtWindowsThemeMapPart(const ZtWidgetInfo& widget, int32_t& r_part, int32_t& r_state)
{
    // The outputs are written at the end, and only for a known type. Callers pass uninitialised
    // variables, so they must test the result before they read them.
    const uint32_t t_type = widget.type;
    int32_t t_part = 0, t_state = 0;
    switch (t_type) {
    case 2:
        t_part = 3, t_state = ButtonState(widget);
        break;
    case 5:
        t_part = 2, t_state = ButtonState(widget);
        break;
    case 3:
        t_part = 1;
        // Focus outranks hot, so a focused button under the pointer shows 5 and not 2. The default
        // flag gives the same 5 but is tested last, so a default button under the pointer shows 2.
        t_state = Has(widget, kZtWidgetStateDisabled)  ? 4
                  : PressedAndHot(widget)              ? 3
                  : Has(widget, kZtWidgetStateFocused) ? 5
                  : Has(widget, kZtWidgetStateHot)     ? 2
                  : Has(widget, kZtWidgetStateDefault) ? 5
                                                       : 1;
        break;
    // These are composites with no part of their own. They still return true, with part 0 and
    // state 0, because DrawWidget gives up on a false result before it reaches the switch that
    // draws their pieces.
    case 6:
    case 9:
    case 19:
    case 24:
    case 49:
        break;
    case 7:
        t_part = 6, t_state = 1;
        break;
    case 8:
        t_part = 5, t_state = CommonState(widget);
        break;
    case 10:
        t_part = 1, t_state = CommonState(widget);
        break;
    case 11:
    case 12:
    case 16:
    case 17:
    case 18:
        t_part = 1;
        // The hover variant is tested before pressed and focused here, whereas for the spin
        // buttons, scrollbar arrows and thumbs below it comes last.
        t_state = Has(widget, kZtWidgetStateDisabled)       ? 4
                  : Has(widget, kZtWidgetStateHoverVariant) ? 6
                  : PressedAndHot(widget)                   ? 3
                  : Has(widget, kZtWidgetStateFocused)      ? 5
                  : Has(widget, kZtWidgetStateHot)          ? 2
                                                            : 1;
        break;
    case 14:
        t_part = 9, t_state = 1;
        break;
    case 15:
        // The selected tab takes another part as well as another state. It stays at state 3
        // whatever the pointer or focus does, and only disabled overrides that.
        t_part = Has(widget, kZtWidgetStateChecked) ? 5 : 4;
        t_state = Has(widget, kZtWidgetStateDisabled)                           ? 4
                  : Has(widget, kZtWidgetStateChecked) || PressedAndHot(widget) ? 3
                  : Has(widget, kZtWidgetStateFocused)                          ? 5
                  : Has(widget, kZtWidgetStateHot)                              ? 2
                                                                                : 1;
        break;
    case 20:
    case 21:
    case 22:
    case 23: {
        // Indexed by type - 20. The last two are not in step with the types: 22 gives part 4 and
        // 23 gives part 3.
        static const int32_t kParts[] = {1, 2, 4, 3};
        t_part = kParts[t_type - 20];
        t_state = Has(widget, kZtWidgetStateDisabled)       ? 4
                  : PressedAndHot(widget)                   ? 3
                  : Has(widget, kZtWidgetStateHot)          ? 2
                  : Has(widget, kZtWidgetStateHoverVariant) ? 5
                                                            : 1;
        break;
    }
    case 25:
    case 26:
        t_part = t_type == 25 ? 7 : 4, t_state = TrackState(widget);
        break;
    case 27:
    case 28:
    case 29:
    case 30: {
        // The four arrows share part 1 and differ by a block of four states: type 27 starts at 1,
        // 28 at 5, 29 at 9 and 30 at 13. A pressed type 29 is therefore 9 + 2 = 11. The hover
        // variants follow all the blocks, 17 to 20, one for each arrow.
        int32_t t_base = 1 + 4 * int32_t(t_type - 27);
        t_part = 1;
        t_state = Has(widget, kZtWidgetStateDisabled)       ? t_base + 3
                  : Has(widget, kZtWidgetStatePressed)      ? t_base + 2
                  : Has(widget, kZtWidgetStateHot)          ? t_base + 1
                  : Has(widget, kZtWidgetStateHoverVariant) ? 17 + int32_t(t_type - 27)
                                                            : t_base;
        break;
    }
    case 31:
    case 32:
        t_part = t_type == 31 ? 3 : 2, t_state = ThumbState(widget);
        break;
    case 33:
    case 34:
        t_part = t_type == 33 ? 9 : 8, t_state = ThumbState(widget);
        break;
    case 36:
        t_part = 4, t_state = 1;
        break;
    case 37:
    case 41:
    case 54:
        t_part = 1, t_state = 1;
        break;
    case 44:
    case 45:
        t_part = 1, t_state = ProgressState(widget);
        break;
    case 46:
        t_part = 2, t_state = ProgressState(widget);
        break;
    case 47:
        t_part = 3, t_state = ProgressState(widget);
        break;
    case 48:
    case 56:
    case 57:
    case 58:
    case 59:
        t_part = 4, t_state = ProgressState(widget);
        break;
    case 50:
    case 51:
        t_part = t_type == 50 ? 2 : 1, t_state = TrackState(widget);
        break;
    case 52:
    case 53:
        t_part = t_type == 52 ? 4 : 8;
        t_state = Has(widget, kZtWidgetStateDisabled)  ? 5
                  : Has(widget, kZtWidgetStatePressed) ? 3
                  : Has(widget, kZtWidgetStateHot)     ? 2
                                                       : 1;
        break;
    case 61:
        // `part` does not hold a kZtWidgetPart value for this type: DrawWidget puts 11 to 14
        // there, which become parts 1 to 4.
        t_part = widget.part - 10, t_state = CommonState(widget);
        break;
    default:
        // A type can have a theme class and still end here, so a handle alone does not mean that
        // the widget can be drawn.
        return false;
    }
    r_part = t_part;
    r_state = t_state;
    return true;
}

// ---- The theme object.

ZtWindowsTheme* ZtWindowsThemeCreate()
{
    // Null when memory runs out. Loading is a separate step that can fail by itself.
    return new (std::nothrow) ZtWindowsTheme;
}

ZtWindowsTheme::~ZtWindowsTheme()
{
    // Closes the handles and also clears s_loaded_theme if it points here; otherwise the free
    // functions below would go on using a destroyed object.
    Unload();
}

// Opens a class on first use and keeps its handle until Unload. A failed open leaves the slot
// null, so the next call tries again.
HTHEME ZtWindowsTheme::OpenClass(uint32_t index)
{
    // Must come before the table lookup: an index past the classes has neither a name nor a slot.
    if (index >= kClassCount) return nullptr;
    if (m_handles[index] == nullptr && m_library.OpenThemeData != nullptr)
        m_handles[index] = m_library.OpenThemeData(nullptr, kClassNames[index]);
    return m_handles[index];
}

// Null when the theme is not loaded, when the type has no class or when the class does not open.
// The theme owns the handle, so callers must not close it or keep it past Unload.
HTHEME ZtWindowsTheme::GetHandle(uint32_t type)
{
    if (!m_loaded) return nullptr;
    return OpenClass(ClassOfType(type, m_version));
}

bool ZtWindowsTheme::Load()
{
    // A second call changes nothing, so a change in the system's look or colours is picked up only
    // after Unload.
    if (m_loaded) return true;
    // The visual styles are part of the host layer; when they are not in use there is no library.
    if (!IsAppThemed()) return false;
    // The other methods call through this table and test an entry for null before using it; Unload
    // empties it again.
    m_library.OpenThemeData = OpenThemeData;
    m_library.CloseThemeData = CloseThemeData;
    m_library.DrawThemeBackground = DrawThemeBackground;
    m_library.GetThemeBackgroundContentRect = GetThemeBackgroundContentRect;
    m_library.GetThemePartSize = GetThemePartSize;
    m_library.GetThemeColor = GetThemeColor;
    m_library.GetThemeBackgroundRegion = GetThemeBackgroundRegion;

    OSVERSIONINFOW t_info{};
    t_info.dwOSVersionInfoSize = sizeof t_info;
    // Version 6.1 becomes 0x601. When the version cannot be read the result is 0, which the tests
    // against 0x500 and 0x600 treat as older than both.
    m_version = GetVersionExW(&t_info) ? t_info.dwMajorVersion * 256 + t_info.dwMinorVersion : 0;

    // The menu colours, as "red,green,blue".
    HKEY t_key = nullptr;
    // When the key does not open, the colours stay null and GetColor falls back to the defaults.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Colors", 0, KEY_READ, &t_key) == ERROR_SUCCESS) {
        for (uint32_t i = 0; i < 4; ++i) {
            WCHAR t_text[64] = {};
            // The size offered is one unit short of the zeroed buffer, 126 of 128 bytes, so the
            // text ends in a zero even if the stored value has none. A longer value makes the
            // query fail, and that colour keeps its default.
            DWORD t_type = 0, t_size = sizeof t_text - sizeof(WCHAR);
            if (RegQueryValueExW(t_key, kColorValues[i], nullptr, &t_type, reinterpret_cast<BYTE*>(t_text),
                                 &t_size) != ERROR_SUCCESS ||
                t_type != REG_SZ)
                continue;
            uint32_t t_length = 0;
            // After the query t_size is the number of bytes stored, so this bound is in UTF-16
            // units. Spaces become commas on the way: "0 0 0" turns into "0,0,0".
            while (t_length < t_size / sizeof(WCHAR) && t_text[t_length] != 0) {
                if (t_text[t_length] == u' ') t_text[t_length] = u',';
                ++t_length;
            }
            // A failure here does not fail Load; the null slot sends GetColor to its default.
            if (!ZtStringCreateWithChars(t_text, t_length, m_colors[i])) m_colors[i] = nullptr;
        }
        RegCloseKey(t_key);
    }

    m_loaded = true;
    // The one place that opens the menu class. The menu drawing methods read its slot without
    // opening it, so below 0x600 they find null and return false.
    if (m_version >= 0x600) OpenClass(kMenu);
    // The button class serves as the test of whether the look is usable at all. Unload then takes
    // back the colours, the table and a menu handle that may already be open.
    if (OpenClass(kButton) == nullptr) {
        Unload();
        return false;
    }
    // Set last, so that the free functions below never see a theme whose load failed.
    s_loaded_theme = this;
    return true;
}

// May be called on a theme that is not loaded, as Load does on its failure path and the destructor
// may do. Recorded operations hold the raw handles closed here, so drawings that use them have to
// be recorded again after a reload.
void ZtWindowsTheme::Unload()
{
    for (ZtStringRef& t_color : m_colors) {
        ZtValueRelease(t_color);
        t_color = nullptr;
    }
    // Has to come before the table is reset, since the closing function is reached through it.
    for (HTHEME& t_handle : m_handles) {
        if (t_handle != nullptr && m_library.CloseThemeData != nullptr) m_library.CloseThemeData(t_handle);
        t_handle = nullptr;
    }
    m_library = ZtWindowsThemeLibrary{};
    m_loaded = false;
    // Another theme object may have loaded since; its registration must survive this one's
    // unloading.
    if (s_loaded_theme == this) s_loaded_theme = nullptr;
}

// Fixed answers that do not depend on whether the theme is loaded. The -1 of kinds 0 and 5 is a
// real value, distinct from the 0 that means no metric.
int32_t ZtWindowsTheme::GetMetric(uint32_t kind)
{
    switch (kind) {
    case 0:
    case 5:
        return -1;
    case 1:
        return 12;
    case 2:
        return 11;
    case 3:
    case 4:
        return 2;
    case 12:
        return 20;
    default:
        return 0;
    }
}

bool ZtWindowsTheme::IsSupported(uint32_t type)
{
    // Asking can open the class as a side effect; the handle then stays for the drawing that
    // follows.
    return GetHandle(type) != nullptr;
}

uint32_t ZtWindowsTheme::GetPlatformLevel()
{
    // Version 0x501 gives 2, and 0x601 gives 3. An unreadable version is held as 0 and so gives 0.
    return m_version < 0x500 ? 0 : m_version < 0x600 ? 2 : 3;
}

bool ZtWindowsTheme::GetColor(uint32_t widget, uint32_t kind, ZtStringRef& r_color)
{
    // Also guards the two lookups below, which have entries for kinds 0 to 3 only.
    if (widget != 60 || kind > 3) return ZtStringCopy(kZtEmptyString, r_color);
    // The caller gets a string of its own in all three cases, so Unload can release m_colors
    // without affecting it.
    if (m_colors[kind] != nullptr) return ZtStringCopy(m_colors[kind], r_color);
    return ZtStringCreateWithCString(kColorDefaults[kind], r_color);
}

// ---- Layout.

void ZtWindowsTheme::ScrollbarRects(const ZtWidgetInfo& widget, const ZtRectangle& rect,
                                    ZtWindowsThemeBarRects& r_rects)
{
    // Splits the bar into a square arrow at each end and a track between them, which the thumb
    // divides in two. L is the length along the bar and T its thickness, so one set of sums serves
    // both directions.
    r_rects = ZtWindowsThemeBarRects{};
    const bool t_vertical = IsVertical(widget);
    const int32_t L = t_vertical ? rect.height : rect.width;
    const int32_t T = t_vertical ? rect.width : rect.height;
    // Two square arrows would leave no track, so they share the bar: with T 16 and L 31 the first
    // gets 15 and the second 16. The tracks and the thumb stay empty.
    if (2 * T >= L) {
        r_rects.halves = true;
        r_rects.decrement_arrow = Along(rect, t_vertical, 0, L / 2);
        r_rects.increment_arrow = Along(rect, t_vertical, L / 2, L - L / 2);
        return;
    }
    r_rects.decrement_arrow = Along(rect, t_vertical, 0, T);
    r_rects.increment_arrow = Along(rect, t_vertical, L - T, T);
    // The track's length between the arrows: L 200 and T 16 leave 168.
    const int32_t t = L - 2 * T;
    const double t_min = widget.range.minimum, t_max = widget.range.maximum, t_range = t_max - t_min;
    int32_t t_length = 0, t_offset = 0;
    // A disabled bar and one with an empty range have no thumb. Excluding the empty range also
    // keeps the divisions by t_range below from dividing by zero.
    bool t_thumb = !Has(widget, kZtWidgetStateDisabled) && t_max != t_min;
    if (t_thumb) {
        ZtWidgetInfo t_part = widget;
        t_part.type = t_vertical ? 31 : 32;
        ZtRectangle t_size{0, 0, 0, 0};
        // Asks the theme for the thumb's own size, used as the shortest length allowed. Types 31
        // and 32 are not bar types, so GetWidgetRect does not come back here. If the theme has no
        // answer, t_size stays zero and so does m.
        GetWidgetRect(t_part, 7, rect, t_size);
        const int32_t m = t_vertical ? t_size.height : t_size.width;
        // The thumb's share of the track: thumb size 25 in a range of 100 on a track of 168 gives
        // 42. A reversed range makes this negative, which leads to the fixed-size branch.
        double A = std::ceil(t * widget.range.thumb_size / t_range);
        double t_position = widget.range.position - t_min;
        double t_offset_value;
        if (A >= m && g_proportionalThumbs) {
            // With a thumb of 42, position 50 of 100 starts at 84. The highest position that fits,
            // 75, starts at 126, and 126 + 42 ends exactly at 168.
            t_offset_value = t_position * t / t_range;
        } else {
            // The thumb has a fixed length, so the positions spread over the room it leaves. With
            // m 16 there are 152 pixels for positions 0 to 75, and position 50 starts at 101.33,
            // floored to 101 below.
            A = m;
            // A reversed range has a negative t_range, so adding the thumb size is what shortens
            // it: 100 down to 0 with size 25 gives -75.
            double t_denominator =
                t_min < t_max ? t_range - widget.range.thumb_size : t_range + widget.range.thumb_size;
            // A thumb as large as the range has nowhere to move.
            t_offset_value = t_denominator != 0 ? t_position * (t - m) / t_denominator : 0;
        }
        // Compared before it becomes an integer: a thumb size far beyond the range gives a length
        // no integer holds.
        if (!(A <= t)) {
            t_thumb = false;
        } else {
            t_length = int32_t(A);
            // A position outside the range keeps the thumb on the track.
            double t_start = std::floor(t_offset_value);
            // Written as a negated comparison so that a value that is not a number is caught as
            // well and becomes the end of the track, before the conversion to an integer.
            if (!(t_start <= t - t_length)) t_start = t - t_length;
            if (!(t_start >= 0)) t_start = 0;
            t_offset = int32_t(t_start);
        }
    }
    if (!t_thumb) {
        // The whole track counts as the decrement track, so the bar is still drawn and hit without
        // a gap.
        r_rects.decrement_track = Along(rect, t_vertical, T, t);
        return;
    }
    // The three pieces fill the track without gap or overlap. With T 16, offset 101 and thumb 16
    // they start at 16, 117 and 133, and the last is 51 long, ending at 184 where the increment
    // arrow begins.
    r_rects.decrement_track = Along(rect, t_vertical, T, t_offset);
    r_rects.thumb = Along(rect, t_vertical, T + t_offset, t_length);
    r_rects.increment_track = Along(rect, t_vertical, T + t_offset + t_length, t - t_offset - t_length);
}

void ZtWindowsTheme::SliderRects(const ZtWidgetInfo& widget, const ZtRectangle& rect,
                                 ZtWindowsThemeBarRects& r_rects)
{
    // Like ScrollbarRects but without arrows, whose rectangles stay empty. The thumb always has
    // the theme's size and is centred across the bar.
    r_rects = ZtWindowsThemeBarRects{};
    const bool t_vertical = IsVertical(widget);
    ZtWidgetInfo t_part = widget;
    t_part.type = t_vertical ? 53 : 52;
    ZtRectangle t_size{0, 0, 0, 0};
    // When the theme gives no size, t_size stays zero: the thumb is then empty and the two tracks
    // meet at the offset.
    GetWidgetRect(t_part, 7, rect, t_size);
    const int32_t t_along = t_vertical ? t_size.height : t_size.width;
    const int32_t t_across = t_vertical ? t_size.width : t_size.height;
    const int32_t L = t_vertical ? rect.height : rect.width;
    const int32_t T = t_vertical ? rect.width : rect.height;
    const double t_range = widget.range.maximum - widget.range.minimum;
    // A position outside the range keeps the thumb on the track (and its offset within an integer).
    double t_start = 0;
    // The thumb's near edge moves over L - t_along: with L 200, a thumb of 10 and position 50 of 0
    // to 100 it lies at 95. An empty range leaves it at 0.
    if (t_range != 0)
        t_start = std::floor((widget.range.position - widget.range.minimum) * (L - t_along) / t_range);
    // The far limit is applied before the near one, so a thumb longer than the bar ends up at 0
    // and not at a negative offset.
    if (!(t_start <= L - t_along)) t_start = L - t_along;
    if (!(t_start >= 0)) t_start = 0;
    const int32_t t_offset = int32_t(t_start);
    // A bar 20 thick with a thumb 16 across gives 2 on either side; a thumb thicker than the bar
    // gives a negative value and sticks out on both sides.
    int32_t t_cross = (T - t_across) / 2;
    r_rects.thumb = t_vertical ? Rect(rect.x + t_cross, rect.y + t_offset, t_across, t_along)
                               : Rect(rect.x + t_offset, rect.y + t_cross, t_along, t_across);
    // These two serve hit tests and layout queries. DrawWidget paints a thin groove of its own
    // instead.
    r_rects.decrement_track = Along(rect, t_vertical, 0, t_offset);
    r_rects.increment_track = Along(rect, t_vertical, t_offset + t_along, L - t_offset - t_along);
}

void ZtWindowsTheme::GetWidgetRect(const ZtWidgetInfo& widget, uint32_t kind, const ZtRectangle& rect,
                                   ZtRectangle& r_rect)
{
    // The combo box's areas; a bar's parts asked with the same kind are laid out below.
    if ((kind == 10 && (widget.type == 9 || widget.type == 11)) ||
        (kind == 9 && widget.type == 11 && widget.part == 8)) {
        // The drop button is a square one pixel in from the top, right and bottom edges: a box 100
        // by 22 at the origin gives (79, 1, 20, 20). Part 8 is the field and part 7 the button;
        // another part leaves `r_rect` unchanged. No theme handle is needed for this.
        int32_t t_side = int32_t(rect.height) - 2;
        ZtRectangle t_button = Rect(rect.x + int32_t(rect.width) - 1 - t_side, rect.y + 1, t_side, t_side);
        if (widget.part == 8)
            r_rect = kind == 9 ? Inset(rect, 1) : rect;
        else if (widget.part == 7)
            r_rect = t_button;
        return;
    }
    // `kind` is not looked at for these types: the part picks the rectangle. A part not listed
    // leaves `r_rect` as the caller set it.
    if (widget.type == 24 || widget.type == 44 || widget.type == 49) {
        ZtWindowsThemeBarRects t_rects;
        if (widget.type == 49)
            SliderRects(widget, rect, t_rects);
        else
            ScrollbarRects(widget, rect, t_rects);
        switch (widget.part) {
        case kZtWidgetPartDecrementArrow:
            r_rect = t_rects.decrement_arrow;
            break;
        case kZtWidgetPartIncrementArrow:
            r_rect = t_rects.increment_arrow;
            break;
        case kZtWidgetPartDecrementTrack:
            r_rect = t_rects.decrement_track;
            break;
        case kZtWidgetPartIncrementTrack:
            r_rect = t_rects.increment_track;
            break;
        case kZtWidgetPartThumb:
            r_rect = t_rects.thumb;
            break;
        default:
            break;
        }
        return;
    }
    // From here on the theme answers. `r_rect` is untouched on failure, so callers set a fallback
    // first: ScrollbarRects sets a zero size, for example, and DrawWidget the full rectangle.
    HTHEME t_theme = GetHandle(widget.type);
    int32_t t_part, t_state;
    if (t_theme == nullptr || !ZtWindowsThemeMapPart(widget, t_part, t_state)) return;
    RECT t_bounds = ToRECT(rect);
    if (kind == 9) {
        RECT t_content;
        if (m_library.GetThemeBackgroundContentRect != nullptr &&
            m_library.GetThemeBackgroundContentRect(t_theme, nullptr, t_part, t_state, &t_bounds,
                                                    &t_content) == S_OK)
            r_rect = Rect(t_content.left, t_content.top, t_content.right - t_content.left,
                          t_content.bottom - t_content.top);
        return;
    }
    // Kind 7 asks for the true size and kind 8 for the size as drawn in the bounds; the other
    // kinds get the minimum.
    THEMESIZE t_which = kind == 7 ? TS_TRUE : kind == 8 ? TS_DRAW : TS_MIN;
    SIZE t_size;
    // The theme reports a size alone, so the origin is simply that of `rect`; placing the part is
    // left to the caller.
    if (m_library.GetThemePartSize != nullptr &&
        m_library.GetThemePartSize(t_theme, nullptr, t_part, t_state, &t_bounds, t_which, &t_size) == S_OK)
        r_rect = Rect(rect.x, rect.y, t_size.cx, t_size.cy);
}

int32_t ZtWindowsTheme::HitTestWidget(const ZtWidgetInfo& widget, int16_t x, int16_t y,
                                      const ZtRectangle& rect)
{
    // Widgets other than the bars have no parts to tell apart, so the answer is inside or nothing.
    if (widget.type != 19 && widget.type != 24 && widget.type != 49)
        return Inside(rect, x, y) ? kZtWidgetPartInside : kZtWidgetPartNone;
    ZtWindowsThemeBarRects t_rects;
    if (widget.type == 49)
        SliderRects(widget, rect, t_rects);
    else
        ScrollbarRects(widget, rect, t_rects);
    // The pieces do not overlap and empty ones hold no point, so a bar split into halves can
    // answer only with its arrows. A slider's thumb may be narrower than the bar, and a point
    // beside it, level with it along the bar, hits nothing.
    if (Inside(t_rects.increment_arrow, x, y)) return kZtWidgetPartIncrementArrow;
    if (Inside(t_rects.increment_track, x, y)) return kZtWidgetPartIncrementTrack;
    if (Inside(t_rects.thumb, x, y)) return kZtWidgetPartThumb;
    if (Inside(t_rects.decrement_track, x, y)) return kZtWidgetPartDecrementTrack;
    if (Inside(t_rects.decrement_arrow, x, y)) return kZtWidgetPartDecrementArrow;
    return kZtWidgetPartNone;
}

// ---- Drawing.

bool ZtWindowsTheme::Record(ZtDrawingContext* context, HTHEME theme, int32_t part, int32_t state,
                            const ZtRectangle& rect, const ZtRectangle* clip)
{
    // Empty rectangles are refused here, which lets callers pass the result of a layout without
    // testing it.
    if (context == nullptr || theme == nullptr || rect.width == 0 || rect.height == 0) return false;
    // Without a clip the clip rectangle is still filled in, with `rect`, because rendering maps
    // all three rectangles whether or not the flag is set.
    ZtThemeWidgetInfo t_operation{
        theme, part, state, rect, rect, clip != nullptr, clip != nullptr ? *clip : rect};
    // Nothing is painted now. Kind 9 is the one that the theme's DrawTheme accepts when the
    // operation comes back to be drawn.
    return context->DrawTheme(9, &t_operation);
}

bool ZtWindowsTheme::RecordWidget(ZtDrawingContext* context, const ZtWidgetInfo& widget,
                                  const ZtRectangle& rect, const ZtRectangle* clip)
{
    int32_t t_part, t_state;
    // Tested first because the part and state have no value otherwise. A null handle needs no
    // test, since Record refuses it.
    if (!ZtWindowsThemeMapPart(widget, t_part, t_state)) return false;
    return Record(context, GetHandle(widget.type), t_part, t_state, rect, clip);
}

bool ZtWindowsTheme::DrawWidget(ZtDrawingContext* context, const ZtWidgetInfo& widget,
                                const ZtRectangle& rect)
{
    int32_t t_part, t_state;
    // Checked before any piece is recorded, so an unsupported composite returns false and leaves
    // the context untouched.
    if (GetHandle(widget.type) == nullptr || m_library.DrawThemeBackground == nullptr ||
        !ZtWindowsThemeMapPart(widget, t_part, t_state))
        return false;

    // A part of a composite: the composite's state, pressed and hot only where the composite says
    // that part is.
    auto t_sub = [&](uint32_t type, int32_t which) {
        // The copy keeps the range, attributes and remaining flags. With `part` 6 and pressed set
        // on a scrollbar, the piece made for 6 stays pressed while the arrows and tracks lose both
        // flags. A `which` of 0 keeps them only when the composite names no part.
        ZtWidgetInfo t_widget = widget;
        t_widget.type = type;
        if (widget.part != which) t_widget.state &= ~(kZtWidgetStatePressed | kZtWidgetStateHot);
        return t_widget;
    };
    const bool t_vertical = IsVertical(widget);
    switch (widget.type) {
    case 6:
        // The order matters: type 7 covers the whole rectangle, then type 8 goes over it in a
        // strip 15 wide that ends 2 pixels short of the right edge.
        RecordWidget(context, t_sub(7, 0), rect, nullptr);
        return RecordWidget(context, t_sub(8, 0),
                            Rect(rect.x + int32_t(rect.width) - 17, rect.y, 15, rect.height), nullptr);
    case 9: {
        ZtWidgetInfo t_field = t_sub(11, 8), t_button = t_sub(10, 7);
        // The part numbers make GetWidgetRect treat the query as one for the combo box's field.
        // The flags were already settled by t_sub against the composite's own part.
        t_field.part = 8;
        t_button.part = 7;
        ZtRectangle t_content = rect, t_arrow = rect;
        GetWidgetRect(t_field, 9, rect, t_content);
        // The drop button's square is the combo box's own part 7.
        ZtWidgetInfo t_drop = widget;
        t_drop.part = 7;
        // Kind 10 with type 9 and part 7 gives the square at the right end. The field drawn next
        // lies under it, so the button has to be recorded last.
        GetWidgetRect(t_drop, 10, rect, t_arrow);
        RecordWidget(context, t_field, t_content, nullptr);
        return RecordWidget(context, t_button, t_arrow, nullptr);
    }
    case 19:
    case 24: {
        ZtWindowsThemeBarRects t_rects;
        ScrollbarRects(widget, rect, t_rects);
        if (t_rects.halves) {
            // t_sub compares against the part the composite was given, so the pieces must be made
            // before their `part` is replaced by the codes 11 to 14 that type 61 expects.
            ZtWidgetInfo t_first = t_sub(61, kZtWidgetPartDecrementArrow),
                         t_second = t_sub(61, kZtWidgetPartIncrementArrow);
            t_first.part = t_vertical ? 11 : 14;
            t_second.part = t_vertical ? 12 : 13;
            RecordWidget(context, t_first, t_rects.decrement_arrow, nullptr);
            return RecordWidget(context, t_second, t_rects.increment_arrow, nullptr);
        }
        RecordWidget(context, t_sub(t_vertical ? 27 : 29, kZtWidgetPartDecrementArrow),
                     t_rects.decrement_arrow, nullptr);
        RecordWidget(context, t_sub(t_vertical ? 28 : 30, kZtWidgetPartIncrementArrow),
                     t_rects.increment_arrow, nullptr);
        uint32_t t_track = t_vertical ? 25 : 26;
        if (t_rects.decrement_track.width != 0 && t_rects.decrement_track.height != 0)
            RecordWidget(context, t_sub(t_track, kZtWidgetPartDecrementTrack), t_rects.decrement_track,
                         nullptr);
        if (t_rects.increment_track.width != 0 && t_rects.increment_track.height != 0)
            RecordWidget(context, t_sub(t_track, kZtWidgetPartIncrementTrack), t_rects.increment_track,
                         nullptr);
        if (t_rects.thumb.width != 0 && t_rects.thumb.height != 0) {
            RecordWidget(context, t_sub(t_vertical ? 31 : 32, kZtWidgetPartThumb), t_rects.thumb, nullptr);
            ZtWidgetInfo t_gripper = t_sub(t_vertical ? 33 : 34, kZtWidgetPartThumb);
            ZtRectangle t_size{0, 0, 0, 0};
            // The gripper keeps its own size and is left out unless the thumb is larger both ways:
            // 8 by 8 in a thumb of 16 by 40 goes 4 across and 16 down. If the theme has no size
            // for it, the rectangle is empty and Record drops it.
            GetWidgetRect(t_gripper, 7, t_rects.thumb, t_size);
            if (!Has(widget, kZtWidgetStateDisabled) && t_size.width < t_rects.thumb.width &&
                t_size.height < t_rects.thumb.height)
                RecordWidget(context, t_gripper,
                             Rect(t_rects.thumb.x + (t_rects.thumb.width - t_size.width) / 2,
                                  t_rects.thumb.y + (t_rects.thumb.height - t_size.height) / 2, t_size.width,
                                  t_size.height),
                             nullptr);
        }
        return true;
    }
    case 44: {
        RecordWidget(context, t_sub(t_vertical ? 46 : 45, 0), rect, nullptr);
        double t_range = widget.range.maximum - widget.range.minimum;
        double t_share = t_range != 0 ? (widget.range.position - widget.range.minimum) / t_range : 0;
        // Keeps the fill inside the bar for positions outside the range. fmax returns its other
        // argument for a value that is not a number, so that becomes 0 as well.
        t_share = std::fmin(std::fmax(t_share, 0), 1);
        int32_t L = t_vertical ? rect.height : rect.width;
        // Rounds down: half of 150 fills 75 pixels, and a share of less than one pixel records no
        // fill at all.
        int32_t t_filled = int32_t(L * t_share);
        if (t_filled == 0) return true;
        // A vertical bar fills from the bottom.
        ZtRectangle t_fill =
            t_vertical ? Along(rect, true, L - t_filled, t_filled) : Along(rect, false, 0, t_filled);
        return RecordWidget(context, t_sub(t_vertical ? 48 : 47, 0), t_fill, nullptr);
    }
    case 49: {
        ZtWindowsThemeBarRects t_rects;
        SliderRects(widget, rect, t_rects);
        // The groove is 4 pixels thick and centred: in a bar 20 high it starts 8 down. The thumb
        // is recorded after it so as to lie on top.
        const int32_t t_thickness = 4;
        ZtRectangle t_track =
            t_vertical ? Rect(rect.x + (rect.width - t_thickness) / 2, rect.y, t_thickness, rect.height)
                       : Rect(rect.x, rect.y + (rect.height - t_thickness) / 2, rect.width, t_thickness);
        RecordWidget(context, t_sub(t_vertical ? 50 : 51, 0), t_track, nullptr);
        return RecordWidget(context, t_sub(t_vertical ? 53 : 52, kZtWidgetPartThumb), t_rects.thumb, nullptr);
    }
    case 11:
    case 17:
    case 18: {
        // The part is still laid out over the full rectangle and only clipped, so its outermost
        // pixel on each side is cut off instead of the part being shrunk.
        ZtRectangle t_clip = Inset(rect, 1);
        return RecordWidget(context, widget, rect, &t_clip);
    }
    case 15: {
        // The selected tab stands out: a pixel wider on each side along the strip, and one pixel
        // further out, away from the pane it belongs to.
        ZtRectangle t_tab = rect;
        // A tab at (10, 5) of 60 by 20 above its pane becomes (9, 4) of 62 by 21, so its lower
        // edge stays at 25 against the pane. Below the pane the top stays at 5 and the lower edge
        // moves to 26 instead.
        if (Has(widget, kZtWidgetStateChecked)) {
            const bool t_far = (widget.attributes & kZtWidgetAttributeTabsFarSide) != 0;
            const bool t_below = (widget.attributes & kZtWidgetAttributeTabsBelow) != 0;
            if (t_vertical)
                t_tab = Rect(t_far ? rect.x : rect.x - 1, rect.y - 1, int32_t(rect.width) + 1,
                             int32_t(rect.height) + 2);
            else
                t_tab = Rect(rect.x - 1, t_below ? rect.y : rect.y - 1, int32_t(rect.width) + 2,
                             int32_t(rect.height) + 1);
        }
        return RecordWidget(context, widget, t_tab, nullptr);
    }
    case 56:
    case 57:
    case 58:
    case 59:
        // Only a widget whose data kind says so has a meaningful `clip`; for the other kinds the
        // field must not be read.
        if (widget.data_kind == kZtWidgetDataClip) return RecordWidget(context, widget, rect, &widget.clip);
        return RecordWidget(context, widget, rect, nullptr);
    default:
        return RecordWidget(context, widget, rect, nullptr);
    }
}

bool ZtWindowsTheme::DrawTooltipBackground(ZtDrawingContext* context, const ZtRectangle& box)
{
    if (m_version < 0x600) return false;
    ZtWidgetInfo t_tip{};
    t_tip.type = 54;
    // A null context or an empty box ends here too, since Record refuses both. The text colour is
    // therefore changed only once the background has been recorded.
    if (!DrawWidget(context, t_tip, box)) return false;
    SetTooltipTextColor(context);
    return true;
}

bool ZtWindowsTheme::SetTooltipTextColor(ZtDrawingContext* context)
{
    if (m_version < 0x600 || context == nullptr) return false;
    // Multiplying by 257 stretches an 8-bit level to 16 bits by repeating its byte: 64 becomes
    // 16448, or 0x4040, just as 255 becomes 65535.
    ZtColor t_color{64 * 257, 0, 64 * 257};
    context->SetForeground(&t_color);
    return true;
}

bool ZtWindowsTheme::GetTooltipRegion(void* window, const ZtRectangle& rect)
{
    HTHEME t_theme = GetHandle(54);
    if (m_version < 0x600 || t_theme == nullptr || m_library.GetThemeBackgroundRegion == nullptr)
        return false;
    // The region is cut for a window, so the rectangle is first converted from logical to screen
    // units; with no screen object it is used as it is.
    ZtRectangle t_screen_rect = g_screen != nullptr ? g_screen->LogicalToScreenRect(rect) : rect;
    RECT t_rect = ToRECT(t_screen_rect);
    HRGN t_region = nullptr;
    if (m_library.GetThemeBackgroundRegion(t_theme, nullptr, 1, 1, &t_rect, &t_region) != S_OK) return false;
    // Once the region is set the system owns it, so it must not be deleted or used here
    // afterwards.
    SetWindowRgn(static_cast<HWND>(window), t_region, TRUE);
    return true;
}

bool ZtWindowsTheme::DrawBackground(ZtDrawingContext* context, const ZtRectangle& rect,
                                    const ZtRectangle& clip, bool with_header)
{
    // Reads the slot that Load filled. It is null below version 0x600, and the caller then gets
    // false.
    HTHEME t_menu = m_loaded ? m_handles[kMenu] : nullptr;
    if (t_menu == nullptr) return false;
    // Recorded from back to front: part 10 over the whole menu, part 9 three pixels in, then the
    // strip. In a menu 100 high the strip is 28 wide and 94 high.
    Record(context, t_menu, 10, 0, rect, &clip);
    Record(context, t_menu, 9, 0, Inset(rect, 3), &clip);
    if (with_header)
        Record(context, t_menu, 13, 0, Rect(rect.x + 3, rect.y + 3, 28, int32_t(rect.height) - 6), &clip);
    return true;
}

bool ZtWindowsTheme::DrawPart19(ZtDrawingContext* context, const ZtRectangle& rect, const ZtRectangle& clip,
                                bool selected)
{
    HTHEME t_menu = m_loaded ? m_handles[kMenu] : nullptr;
    if (t_menu == nullptr) return false;
    return Record(context, t_menu, 7, selected ? 1 : 2, rect, &clip);
}

bool ZtWindowsTheme::DrawButtonPart(ZtDrawingContext* context, const ZtRectangle& rect, ZtButton* button)
{
    HTHEME t_menu = m_loaded ? m_handles[kMenu] : nullptr;
    if (t_menu == nullptr || button == nullptr) return false;
    // Highlighted outranks the pointer. Disabled adds 3, so the same three looks repeat as 4 to 6:
    // a disabled button under the pointer is 2 + 3 = 5.
    int32_t t_state = button->IsHighlighted() ? 3 : button->GetMouseOver() ? 2 : 1;
    if ((button->GetFlags() & kZtObjectFlagDisabled) != 0) t_state += 3;
    return Record(context, t_menu, 8, t_state, rect, nullptr);
}

bool ZtWindowsTheme::DrawMenuButtonPart(ZtDrawingContext* context, const ZtRectangle& rect, ZtButton* button)
{
    HTHEME t_menu = m_loaded ? m_handles[kMenu] : nullptr;
    if (t_menu == nullptr || button == nullptr) return false;
    const uint32_t t_flags = button->GetFlags();
    const bool t_disabled = (t_flags & kZtObjectFlagDisabled) != 0;
    const bool t_hilited = button->IsHighlighted();
    // An item gets the item face (hot while the pointer has it), a separator the separator line.
    bool t_drawn;
    if (button->GetMenuItemKind() == 2) {
        t_drawn = Record(context, t_menu, 15, 1, rect, nullptr);
    } else {
        const bool t_armed = (button->GetState() & kZtButtonStateArmed) != 0;
        // Gives 1 for plain, 2 for armed, 3 for disabled and 4 for both.
        t_drawn = Record(context, t_menu, 14, (t_armed ? 2 : 1) + (t_disabled ? 2 : 0), rect, nullptr);
    }
    const uint32_t t_family = t_flags & kZtButtonFamilyMask;
    // For check box and radio items the highlight means that the item is on, so the mark is
    // recorded only then; other families show none.
    if ((t_family == kZtButtonFamilyCheckBox || t_family == kZtButtonFamilyRadio) && t_hilited) {
        // A 22-pixel square at the left edge, centred in height: an item 26 high puts it 2 down.
        // In an item lower than 22 it starts above the top.
        ZtRectangle t_box = Rect(rect.x, rect.y + (int32_t(rect.height) - 22) / 2, 22, 22);
        Record(context, t_menu, 12, t_disabled ? 1 : 2, t_box, nullptr);
        // Goes over the box recorded just before. A check box uses states 1 and 2 and a radio item
        // 3 and 4, the higher of each pair when disabled.
        Record(context, t_menu, 11, (t_family == kZtButtonFamilyCheckBox ? 1 : 3) + (t_disabled ? 1 : 0), t_box,
               nullptr);
    }
    if (button->GetMenuMode() == kZtButtonMenuModeCascade)
        Record(context, t_menu, 16, t_disabled ? 2 : 1, Rect(rect.x + int32_t(rect.width) - 17, rect.y, 17, rect.height),
               nullptr);
    // Only the face or the separator decides the result; a mark or submenu sign that was refused
    // does not.
    return t_drawn;
}

bool ZtWindowsTheme::DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info, ZtGContextRef context)
{
    // The way back for what Record stored. The rendering goes through s_loaded_theme and not
    // through this object, so it returns false when no theme is loaded.
    return kind == 9 && info != nullptr && ZtWindowsThemeRenderOperation(context, *info);
}

// ---- The entry points on the loaded theme.

namespace {

ZtWindowsTheme& LoadedOrPlain()
{
    static ZtWindowsTheme s_unloaded;
    return s_loaded_theme != nullptr ? *s_loaded_theme : s_unloaded;
}

} // namespace

HTHEME ZtWindowsThemeGetHandle(uint32_t type)
{
    return LoadedOrPlain().GetHandle(type);
}

void ZtWindowsThemeScrollbarRects(const ZtWidgetInfo& widget, const ZtRectangle& rect,
                                  ZtWindowsThemeBarRects& r_rects)
{
    LoadedOrPlain().ScrollbarRects(widget, rect, r_rects);
}

void ZtWindowsThemeSliderRects(const ZtWidgetInfo& widget, const ZtRectangle& rect,
                               ZtWindowsThemeBarRects& r_rects)
{
    LoadedOrPlain().SliderRects(widget, rect, r_rects);
}

void ZtWindowsThemeHandleSystemChange()
{
    // Identifier 6 is the Windows theme; another theme has no system handles or colours to
    // refresh.
    if (g_theme == nullptr || g_theme->GetThemeId() != 6) return;
    // Load returns at once on a loaded theme, so without this step the old handles and colours
    // would stay.
    g_theme->Unload();
    g_theme->Load();
    // Done even when the reload fails, since the stacks then have to be drawn without the native
    // look.
    if (g_openStacks != nullptr) g_openStacks->RedrawAll();
}

// ---- Drawing recorded operations back.

bool ZtWindowsThemeRenderOperationToDC(HDC dc, const ZtThemeWidgetInfo& operation)
{
    ZtWindowsTheme* t_theme = s_loaded_theme;
    if (t_theme == nullptr || t_theme->Library().DrawThemeBackground == nullptr) return false;
    // The DC's origin stands for the corner of the draw rectangle, so everything is shifted by it:
    // with draw_rect at x 100, a part from 100 to 180 is drawn from 0 to 80.
    const int32_t t_dx = -operation.draw_rect.x, t_dy = -operation.draw_rect.y;
    RECT t_part = ToRECT(operation.part_rect);
    t_part = RECT{t_part.left + t_dx, t_part.top + t_dy, t_part.right + t_dx, t_part.bottom + t_dy};
    int t_level = 0;
    if (operation.clipped) {
        RECT t_clip = ToRECT(operation.clip_rect);
        HRGN t_region = CreateRectRgn(
            std::max(t_part.left, t_clip.left + t_dx), std::max(t_part.top, t_clip.top + t_dy),
            std::min(t_part.right, t_clip.right + t_dx), std::min(t_part.bottom, t_clip.bottom + t_dy));
        // Saved before the clip is set, so that RestoreDC below gives the caller's DC its former
        // clip back.
        t_level = SaveDC(dc);
        SelectClipRgn(dc, t_region);
        // Selecting a clip region copies it, so this one can be freed before the drawing.
        DeleteObject(t_region);
    }
    HRESULT t_result = t_theme->Library().DrawThemeBackground(
        static_cast<HTHEME>(operation.theme), dc, operation.part, operation.state, &t_part, nullptr);
    if (operation.clipped) RestoreDC(dc, t_level);
    return t_result == S_OK;
}

bool ZtWindowsThemeRenderOperation(ZtGContextRef context, const ZtThemeWidgetInfo& operation)
{
    if (context == nullptr) return false;
    ZtGAffineTransform t_transform = ZtGContextGetDeviceTransform(context);
    // Without rotation or skew the part can be drawn at its final pixel size. Otherwise it is
    // drawn at its logical size and the context transforms the finished image.
    const bool t_device = t_transform.b == 0 && t_transform.c == 0;
    ZtThemeWidgetInfo t_operation = operation;
    if (t_device) {
        // All three go through the same mapping so that they keep their places relative to one
        // another. At scale 2 a button of 80 by 20 is drawn by the theme as 160 by 40 instead of
        // being enlarged as an image.
        t_operation.part_rect = MapRect(operation.part_rect, t_transform);
        t_operation.draw_rect = MapRect(operation.draw_rect, t_transform);
        t_operation.clip_rect = MapRect(operation.clip_rect, t_transform);
    }
    const ZtRectangle& t_target = t_operation.draw_rect;
    // Having nothing to draw counts as success, and no bitmap is made.
    if (t_target.width == 0 || t_target.height == 0) return true;

    ZtImageBitmap* t_bitmap = nullptr;
    auto t_draw = [](HDC dc, void* data) {
        ZtWindowsThemeRenderOperationToDC(dc, *static_cast<ZtThemeWidgetInfo*>(data));
    };
    if (!ZtWindowsRenderWithCoverage(t_target.width, t_target.height, t_draw, &t_operation, t_bitmap))
        return false;

    ZtGRaster t_raster{kZtGRasterFormatPremultiplied, t_bitmap->width, t_bitmap->height, t_bitmap->stride,
                       t_bitmap->pixels};
    ZtGImageRef t_image = nullptr;
    // The image borrows the bitmap's pixels, so it has to be drawn and released before the bitmap
    // is destroyed below.
    bool t_drawn = ZtGImageCreateWithRasterNoCopy(t_raster, t_image);
    if (t_drawn) {
        // The save and restore pair keeps the inverse transform, applied just for this image, from
        // reaching what the caller draws next.
        ZtGContextSave(context);
        // Drawn at device resolution: the image goes where the device rectangle is, untransformed.
        if (t_device) ZtGContextConcatCTM(context, ZtGAffineTransformInvert(t_transform));
        ZtGContextDrawImage(
            context, t_image,
            ZtGRectangle{float(t_target.x), float(t_target.y), float(t_target.width), float(t_target.height)},
            kZtGImageFilterNone);
        ZtGContextRestore(context);
        ZtGImageRelease(t_image);
    }
    // Reached whether or not the image could be made, so the bitmap is freed on both paths.
    ZtImageBitmapDestroy(t_bitmap);
    return t_drawn;
}
