// The host's visual styles: a plain flat look drawn with Cairo. Faces are light grey with a darker
// one-pixel outline and slightly rounded corners (text frames: white, square, two pixels deep); hot parts turn pale blue, pressed ones a deeper
// blue, disabled ones flat grey. Check boxes, radio buttons, arrows and progress fills get their
// marks. Part sizes are those the standard controls are laid out with.

#include <cairo.h>

#include <cmath>
#include <mutex>
#include <set>
#include <string>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_theme.h"
#include "platform/win32/src/gdi_private.h"

namespace {

// Turns a theme handle, part and state into colours and Cairo shapes, and answers size, colour and
// region questions about the same parts. OpenThemeData matches a class list against the known
// names and hands out a record as the handle. The other calls that take a handle, except closing,
// first pass it through ClassOf, which checks it against the shared, locked set of live records.
// Drawing then goes from Draw to DrawPart, which uses LookOf to reduce the state to a Look and
// Colours to pick the face and edge. GetThemeColor uses the same two helpers, so reported fills
// match the painted ones. CloseThemeData ends a handle's life.
enum ThemeClass
{
    kButton,
    kEdit,
    kTooltip,
    kProgress,
    kScrollbar,
    kSpin,
    kTab,
    kListview,
    kCombobox,
    kHeader,
    kTrackbar,
    kMenu,
};

// Indexed by ThemeClass: OpenThemeData casts the matching index straight to the enum, so both
// lists must keep the same order and length. Entries must be lower case, since the requested name
// is lowered before it is compared.
const char16_t* const kClassNames[] = {u"button",    u"edit",   u"tooltip",  u"progress",
                                       u"scrollbar", u"spin",   u"tab",      u"listview",
                                       u"combobox",  u"header", u"trackbar", u"menu"};

// What an HTHEME really points to. Each successful OpenThemeData allocates one, and it stays valid
// until CloseThemeData deletes it.
struct ThemeRecord
{
    ThemeClass theme_class;
};

std::mutex& ThemeLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Records that are open now, keyed by address. Callers must hold ThemeLock while they use the
// returned reference, as the set has no locking of its own.
std::set<const ThemeRecord*>& LiveThemes()
{
    static std::set<const ThemeRecord*>* s_themes = new std::set<const ThemeRecord*>;
    return *s_themes;
}

// The class of a live handle, false for one that names none.
bool ClassOf(HTHEME theme, ThemeClass& r_class)
{
    // The handle is looked up by address before it is dereferenced, so a stale or foreign value
    // fails without its memory being read. The class is copied out under the lock, so callers can
    // go on using it after the lock is released. On failure r_class is left unset.
    std::lock_guard<std::mutex> t_guard(ThemeLock());
    const ThemeRecord* t_record = reinterpret_cast<const ThemeRecord*>(theme);
    if (LiveThemes().count(t_record) == 0) return false;
    r_class = t_record->theme_class;
    return true;
}

// Folds only A to Z; other letters pass through unchanged, which is enough for the ASCII names in
// kClassNames.
std::u16string Lower(std::u16string text)
{
    for (char16_t& t_unit : text)
        if (t_unit >= u'A' && t_unit <= u'Z') t_unit = char16_t(t_unit - u'A' + u'a');
    return text;
}

struct Rgb
{
    double red, green, blue;
};

// Cairo takes colour channels from 0 to 1, so byte values are scaled by 255. GetThemeColor
// reverses this.
Rgb FromBytes(int red, int green, int blue)
{
    return Rgb{red / 255.0, green / 255.0, blue / 255.0};
}

// The common states of the visual styles: 1 normal, 2 hot, 3 pressed, 4 disabled (5 on sliders'
// thumbs); check boxes and radio buttons repeat them in fours for the checked and mixed forms.
enum Look
{
    kNormal,
    kHot,
    kPressed,
    kDisabled,
};

// Reduces a state number to one of four looks. Unlisted states, zero included, count as normal.
Look LookOf(ThemeClass theme_class, int part, int state)
{
    int t_state = state;
    // Folds the groups of four together: a checked box in state 7 gives (7 - 1) % 4 + 1 = 3,
    // pressed. The state > 0 test keeps zero and negative values out of the remainder.
    if (theme_class == kButton && (part == 2 || part == 3) && state > 0) t_state = (state - 1) % 4 + 1;
    if (theme_class == kTrackbar && (part >= 3 && part <= 8) && state == 5) return kDisabled;
    switch (t_state) {
    case 2:
        return kHot;
    case 3:
        return kPressed;
    case 4:
        return kDisabled;
    default:
        return kNormal;
    }
}

void Face(const Rgb& face, const Rgb& edge, Rgb& r_face, Rgb& r_edge)
{
    r_face = face;
    r_edge = edge;
}

// Picks face and edge in layers, where later rules override earlier ones: first the look, then
// white faces, then progress fills, then resting scrollbar parts.
void Colours(ThemeClass theme_class, int part, Look look, Rgb& r_face, Rgb& r_edge)
{
    switch (look) {
    case kHot:
        Face(FromBytes(229, 241, 251), FromBytes(0, 120, 215), r_face, r_edge);
        break;
    case kPressed:
        Face(FromBytes(204, 228, 247), FromBytes(0, 84, 153), r_face, r_edge);
        break;
    case kDisabled:
        Face(FromBytes(204, 204, 204), FromBytes(191, 191, 191), r_face, r_edge);
        break;
    default:
        Face(FromBytes(225, 225, 225), FromBytes(173, 173, 173), r_face, r_edge);
        break;
    }
    bool t_white = (theme_class == kEdit) || (theme_class == kCombobox && part != 6) ||
                   (theme_class == kTooltip) || (theme_class == kListview) ||
                   (theme_class == kButton && (part == 2 || part == 3)) ||
                   (theme_class == kMenu && part == 9);
    // Only the face turns white; the edge keeps the colour of the look, so a hot text field still
    // shows a blue outline. Disabled parts stay grey.
    if (t_white && look != kDisabled) r_face = FromBytes(255, 255, 255);
    // Replaces both colours whatever the look, so these parts stay green even when disabled.
    if (theme_class == kProgress && (part == 3 || part == 4 || part == 5 || part == 6)) {
        r_face = FromBytes(6, 176, 37);
        r_edge = FromBytes(6, 150, 30);
    }
    if (theme_class == kScrollbar && (part >= 4 && part <= 7) && look == kNormal) {
        r_face = FromBytes(240, 240, 240);
        // With the edge equal to the face, the outline stroked later cannot be seen and the part
        // looks flat until it is hot or pressed.
        r_edge = r_face;
    }
}

// Adds a closed path to the context without painting it; the caller fills or strokes it.
void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Limits the radius to half the shorter side so that opposite corners cannot overlap. For a
    // box 3 wide and 10 high, a radius of 2 becomes 1.5.
    if (radius * 2 > width) radius = width / 2;
    if (radius * 2 > height) radius = height / 2;
    // Without a new sub-path, cairo_arc would draw a line from any current point to the first
    // corner. The arcs then run clockwise from the top right, and Cairo joins them with the
    // straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SetSource(cairo_t* cr, const Rgb& colour)
{
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

// A filled triangle pointing up, down, left or right (0 to 3) centred in the box.
void Arrow(cairo_t* cr, double x, double y, double width, double height, int direction, const Rgb& colour)
{
    // The triangle is 2 * t_size across its base and t_size deep. In a 17 by 17 box t_size is
    // 4.25, so an up arrow spans x 4.25 to 12.75 and y 6.375 to 10.625.
    double t_size = std::fmin(width, height) / 4, t_cx = x + width / 2, t_cy = y + height / 2;
    switch (direction) {
    case 0:
        cairo_move_to(cr, t_cx - t_size, t_cy + t_size / 2),
            cairo_line_to(cr, t_cx + t_size, t_cy + t_size / 2), cairo_line_to(cr, t_cx, t_cy - t_size / 2);
        break;
    case 1:
        cairo_move_to(cr, t_cx - t_size, t_cy - t_size / 2),
            cairo_line_to(cr, t_cx + t_size, t_cy - t_size / 2), cairo_line_to(cr, t_cx, t_cy + t_size / 2);
        break;
    case 2:
        cairo_move_to(cr, t_cx + t_size / 2, t_cy - t_size),
            cairo_line_to(cr, t_cx + t_size / 2, t_cy + t_size), cairo_line_to(cr, t_cx - t_size / 2, t_cy);
        break;
    default:
        cairo_move_to(cr, t_cx - t_size / 2, t_cy - t_size),
            cairo_line_to(cr, t_cx - t_size / 2, t_cy + t_size), cairo_line_to(cr, t_cx + t_size / 2, t_cy);
        break;
    }
    cairo_close_path(cr);
    SetSource(cr, colour);
    cairo_fill(cr);
}

// Paints one part inside rect. Check boxes, radio buttons and text frames return early with their
// own shapes; all else gets the rounded face, plus an arrow where the part calls for one.
void DrawPart(cairo_t* cr, ThemeClass theme_class, int part, int state, const RECT& rect)
{
    Look t_look = LookOf(theme_class, part, state);
    Rgb t_face, t_edge;
    Colours(theme_class, part, t_look, t_face, t_edge);
    double x = rect.left, y = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
    // An empty or inverted rectangle paints nothing, and the code below can rely on positive
    // sizes.
    if (w <= 0 || h <= 0) return;
    Rgb t_mark = t_look == kDisabled ? FromBytes(160, 160, 160) : FromBytes(32, 32, 32);

    // Check boxes and radio buttons: a 13-pixel box at the left, centred across.
    if (theme_class == kButton && (part == 2 || part == 3)) {
        // The box shrinks to fit a small rectangle. In one 21 high, the side is 13 and the top
        // offset (21 - 13) / 2 = 4.
        double t_side = std::fmin(13, std::fmin(w, h));
        double t_bx = x, t_by = y + (h - t_side) / 2;
        if (part == 2)
            cairo_arc(cr, t_bx + t_side / 2, t_by + t_side / 2, t_side / 2 - 0.5, 0, 2 * M_PI);
        else
            RoundedRect(cr, t_bx + 0.5, t_by + 0.5, t_side - 1, t_side - 1, 1);
        SetSource(cr, t_face);
        // Filling with preserve keeps the path, so the same outline can be stroked next;
        // cairo_stroke then clears it before the mark is drawn.
        cairo_fill_preserve(cr);
        SetSource(cr, t_edge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // States 1 to 4 are the unchecked forms, so any higher state gets a mark.
        bool t_checked = state > 4;
        if (t_checked && part == 2) {
            cairo_arc(cr, t_bx + t_side / 2, t_by + t_side / 2, t_side / 5, 0, 2 * M_PI);
            SetSource(cr, t_mark);
            cairo_fill(cr);
        } else if (t_checked) {
            // Tick corners are fractions of the side, so the mark scales with a shrunken box. At
            // 13 pixels they fall near (2.9, 6.5), (5.5, 9.4) and (10.1, 3.6).
            cairo_move_to(cr, t_bx + t_side * 0.22, t_by + t_side * 0.5);
            cairo_line_to(cr, t_bx + t_side * 0.42, t_by + t_side * 0.72);
            cairo_line_to(cr, t_bx + t_side * 0.78, t_by + t_side * 0.28);
            SetSource(cr, t_mark);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        return;
    }

    // Text frames are two pixels deep, square, with the edge colour on both rings: a control that
    // clips its frame to the inside of the outer ring still shows a border.
    if (theme_class == kEdit) {
        cairo_rectangle(cr, x, y, w, h);
        SetSource(cr, t_face);
        cairo_fill(cr);
        SetSource(cr, t_edge);
        cairo_set_line_width(cr, 1);
        // The half-pixel offset centres a one-pixel line on a pixel row or column; on whole
        // coordinates it would smear over two. For a width of 10 the outer ring runs from 0.5 to
        // 9.5 and the inner from 1.5 to 8.5.
        cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
        // At a width or height of 2 or less the inner ring would get a negative size, so only the
        // outer one is drawn.
        if (w > 2 && h > 2) cairo_rectangle(cr, x + 1.5, y + 1.5, w - 3, h - 3);
        cairo_stroke(cr);
        return;
    }

    RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 2);
    SetSource(cr, t_face);
    cairo_fill_preserve(cr);
    SetSource(cr, t_edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // Arrow buttons of scrollbars (the state tells the direction, four states each) and spins.
    if (theme_class == kScrollbar && part == 1) Arrow(cr, x, y, w, h, ((state - 1) / 4) % 4, t_mark);
    if (theme_class == kSpin && part >= 1 && part <= 4) {
        // Maps the spin part to Arrow's direction: 1 up, 2 down, 3 right, 4 left. Entry 0 is
        // padding, as the test above admits only parts 1 to 4.
        static const int kDirections[] = {0, 0, 1, 3, 2};
        Arrow(cr, x, y, w, h, kDirections[part], t_mark);
    }
    if (theme_class == kCombobox && part == 6) Arrow(cr, x, y, w, h, 1, t_mark);
}

// Checks the arguments before touching the device context: a null rect or dead handle gives
// E_INVALIDARG, and a drawing that could not run gives E_FAIL.
HRESULT Draw(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, const RECT* clip)
{
    ThemeClass t_class;
    if (rect == nullptr || !ClassOf(theme, t_class)) return E_INVALIDARG;
    bool t_drawn = zt_win32::GdiDrawWithCairo(hdc, true, [&](cairo_t* cr) {
        // The clip is optional and must be set before DrawPart, since it limits only what is
        // painted afterwards. cairo_clip also consumes the rectangle, leaving an empty path for
        // the part.
        if (clip != nullptr) {
            cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
            cairo_clip(cr);
        }
        DrawPart(cr, t_class, part, state, *rect);
    });
    return t_drawn ? S_OK : E_FAIL;
}

} // namespace

BOOL WINAPI IsAppThemed(void)
{
    return TRUE;
}

// Takes a semicolon-separated list and opens the first name it knows. "Foo;BUTTON" is lowered,
// "foo" matches nothing, and the search goes on from index 4 to "button". Names must match whole,
// and spaces are not trimmed. Each success is a new record that needs its own CloseThemeData.
HTHEME WINAPI OpenThemeData(HWND, LPCWSTR classes)
{
    if (classes == nullptr) return nullptr;
    std::u16string t_list = Lower(classes);
    size_t t_start = 0;
    // The start may equal the length after a trailing semicolon; substr allows that and yields an
    // empty name, which matches nothing.
    while (t_start <= t_list.size()) {
        size_t t_end = t_list.find(u';', t_start);
        std::u16string t_name =
            t_list.substr(t_start, t_end == std::u16string::npos ? std::u16string::npos : t_end - t_start);
        for (size_t i = 0; i < sizeof kClassNames / sizeof kClassNames[0]; ++i)
            if (t_name == kClassNames[i]) {
                auto* t_record = new ThemeRecord{ThemeClass(i)};
                std::lock_guard<std::mutex> t_guard(ThemeLock());
                LiveThemes().insert(t_record);
                return reinterpret_cast<HTHEME>(t_record);
            }
        if (t_end == std::u16string::npos) break;
        t_start = t_end + 1;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HRESULT WINAPI CloseThemeData(HTHEME theme)
{
    std::lock_guard<std::mutex> t_guard(ThemeLock());
    const ThemeRecord* t_record = reinterpret_cast<const ThemeRecord*>(theme);
    // Erasing first proves the handle is live, so an unknown one is refused without being deleted.
    // Erase and delete share one lock, so ClassOf cannot read a record while it is being freed.
    if (LiveThemes().erase(t_record) == 0) return E_INVALIDARG;
    delete t_record;
    return S_OK;
}

HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                   const RECT* clip)
{
    return Draw(theme, hdc, part, state, rect, clip);
}

HRESULT WINAPI GetThemeBackgroundContentRect(HTHEME theme, HDC, int part, int, const RECT* bounds,
                                             RECT* content)
{
    ThemeClass t_class;
    if (bounds == nullptr || content == nullptr || !ClassOf(theme, t_class)) return E_INVALIDARG;
    // Inside the outline: one pixel for text fields and lists, three for push buttons, two elsewhere.
    LONG t_inset = 2;
    if (t_class == kEdit || t_class == kCombobox || t_class == kListview) t_inset = 1;
    if (t_class == kButton && part == 1) t_inset = 3;
    *content = RECT{bounds->left + t_inset, bounds->top + t_inset, bounds->right - t_inset,
                    bounds->bottom - t_inset};
    // Bounds smaller than the two insets would turn inside out. A push button from 0 to 4 gives
    // left 3 and right 1, so right is pulled to 3 and the content is empty, not negative.
    if (content->right < content->left) content->right = content->left;
    if (content->bottom < content->top) content->bottom = content->top;
    return S_OK;
}

HRESULT WINAPI GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT*, THEMESIZE size, SIZE* r_size)
{
    ThemeClass t_class;
    if (r_size == nullptr || !ClassOf(theme, t_class)) return E_INVALIDARG;
    // Zero stands for "no fixed size". It is returned as it is, except for TS_MIN, which gets the
    // one-pixel minimum below.
    SIZE t_size{0, 0};
    switch (t_class) {
    case kButton:
        // Matches the largest box side that DrawPart uses, so keep the two in step.
        if (part == 2 || part == 3) t_size = SIZE{13, 13};
        break;
    case kScrollbar:
        // Arrows are square; a thumb is never shorter than 8 pixels, a gripper 8 by 8.
        if (part == 1) t_size = SIZE{17, 17};
        if (part == 2 || part == 3 || part == 8 || part == 9) t_size = SIZE{8, 8};
        break;
    case kTrackbar:
        if (part == 3 || part == 4 || part == 5 || part == 6) t_size = SIZE{11, 21};
        if (part == 7 || part == 8) t_size = SIZE{21, 11};
        break;
    case kSpin:
        t_size = SIZE{15, 11};
        break;
    case kCombobox:
        if (part == 6) t_size = SIZE{17, 17};
        break;
    default:
        break;
    }
    // The smallest size of a part with no fixed size is one pixel each way.
    if (size == TS_MIN && t_size.cx == 0) t_size = SIZE{1, 1};
    *r_size = t_size;
    return S_OK;
}

// Answers only fill and text colours; any other property is E_INVALIDARG. Text depends on the
// disabled look alone, while the fill comes from Colours.
HRESULT WINAPI GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* r_color)
{
    ThemeClass t_class;
    if (r_color == nullptr || !ClassOf(theme, t_class) ||
        (property != TMT_FILLCOLOR && property != TMT_TEXTCOLOR))
        return E_INVALIDARG;
    Look t_look = LookOf(t_class, part, state);
    if (property == TMT_TEXTCOLOR) {
        *r_color = t_look == kDisabled ? RGB(109, 109, 109) : RGB(0, 0, 0);
        return S_OK;
    }
    Rgb t_face, t_edge;
    // The channels return from fractions to bytes by rounding, because truncation could lose one
    // step where the product falls just under a whole number.
    Colours(t_class, part, t_look, t_face, t_edge);
    *r_color = RGB(int(std::lround(t_face.red * 255)), int(std::lround(t_face.green * 255)),
                   int(std::lround(t_face.blue * 255)));
    return S_OK;
}

// The region is the whole rectangle for every part and state, so it includes the corner pixels
// that rounded faces leave unpainted. On success the caller owns the new region and must delete
// it.
HRESULT WINAPI GetThemeBackgroundRegion(HTHEME theme, HDC, int, int, const RECT* rect, HRGN* r_region)
{
    ThemeClass t_class;
    if (rect == nullptr || r_region == nullptr || !ClassOf(theme, t_class)) return E_INVALIDARG;
    *r_region = CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
    return *r_region != nullptr ? S_OK : E_FAIL;
}
