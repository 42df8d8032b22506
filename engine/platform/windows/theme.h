// The native theme: the global theme object (g_theme) that controls drawn in the native look ask
// for metrics, part rectangles, hit tests and drawing. The base draws nothing; the Windows theme
// (theme_windows.h) records each drawing into the drawing context and draws it back through the
// system's visual styles when the context renders it.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/context.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_value.h"

class ZtButton;
class ZtControl;
class ZtDrawingContext;

struct ZtImageBitmap;

// The controls' description of one widget: its type, state flags, attributes, the part asked for
// (for composite widgets), and its data: the range of scrollbars, sliders and progress bars (data
// kind 1) or the clip rectangle of a group box (data kind 4).
struct ZtWidgetInfo
{
    uint32_t type;
    uint32_t state;
    uint32_t attributes;
    int32_t part;
    uint32_t data_kind;
    struct
    {
        double minimum, position, maximum, thumb_size;
    } range;
    ZtRectangle clip;
};

enum : uint32_t
{
    kZtWidgetStateDisabled = 1u << 0,
    kZtWidgetStatePressed = 1u << 1,
    kZtWidgetStateChecked = 1u << 2,
    kZtWidgetStateDefault = 1u << 3,
    kZtWidgetStateHot = 1u << 4,
    kZtWidgetStateFocused = 1u << 5,
    kZtWidgetStateHoverVariant = 1u << 6,

    kZtWidgetAttributeVertical = 1u << 14,
    // Where tabs stand against their pane: below it (bit 15) instead of above; with the vertical
    // bit, on its right (bit 13) instead of its left.
    kZtWidgetAttributeTabsFarSide = 1u << 13,
    kZtWidgetAttributeTabsBelow = 1u << 15,

    kZtWidgetDataRange = 1,
    kZtWidgetDataClip = 4,
};

// The parts of a scrollbar or slider a point can fall on.
enum : int32_t
{
    kZtWidgetPartNone = 0,
    kZtWidgetPartInside = 1,
    kZtWidgetPartDecrementArrow = 2,
    kZtWidgetPartIncrementArrow = 3,
    kZtWidgetPartDecrementTrack = 4,
    kZtWidgetPartIncrementTrack = 5,
    kZtWidgetPartThumb = 6,
};

// A theme operation recorded into a drawing context and drawn back later through the theme: the
// theme's handle, the part and state, the part's rectangle, the rectangle to draw into, and an
// optional clip.
struct ZtThemeWidgetInfo
{
    void* theme;
    int32_t part;
    int32_t state;
    ZtRectangle part_rect;
    ZtRectangle draw_rect;
    bool clipped;
    ZtRectangle clip_rect;
};

class ZtTheme
{
public:
    virtual ~ZtTheme() = default;

    // Loads the native look; false when there is none (controls then draw their own look).
    virtual bool Load() { return false; }
    virtual void Unload() {}
    // A metric of the look by kind (0 when the theme has none).
    virtual int32_t GetMetric(uint32_t kind)
    {
        (void)kind;
        return 0;
    }
    // Whether the theme draws widgets of the type.
    virtual bool IsSupported(uint32_t type)
    {
        (void)type;
        return false;
    }
    // The rectangle of a part of the widget drawn in `rect`, by kind; `r_rect` is left as it is
    // when the theme has none.
    virtual void GetWidgetRect(const ZtWidgetInfo& widget, uint32_t kind, const ZtRectangle& rect,
                               ZtRectangle& r_rect)
    {
        (void)widget, (void)kind, (void)rect, (void)r_rect;
    }
    // Records the drawing of the widget into the context; false when the theme cannot draw it.
    virtual bool DrawWidget(ZtDrawingContext* context, const ZtWidgetInfo& widget, const ZtRectangle& rect)
    {
        (void)context, (void)widget, (void)rect;
        return false;
    }
    // The part of the widget drawn in `rect` under (x, y), or 0.
    virtual int32_t HitTestWidget(const ZtWidgetInfo& widget, int16_t x, int16_t y, const ZtRectangle& rect)
    {
        (void)widget, (void)x, (void)y, (void)rect;
        return 0;
    }
    virtual bool TestFlag11(bool flag)
    {
        (void)flag;
        return false;
    }
    // The bytes of widget data a recorded operation keeps.
    virtual uint32_t GetWidgetInfoSize() { return 0; }
    // Shapes a tooltip's window to the look's outline; false when the look has none.
    virtual bool GetTooltipRegion(void* window, const ZtRectangle& rect)
    {
        (void)window, (void)rect;
        return false;
    }
    // Makes the context's foreground the tooltip text colour; false when the look has none.
    virtual bool SetTooltipTextColor(ZtDrawingContext* context)
    {
        (void)context;
        return false;
    }
    // 0 for the plain look, else the generation of the native look (2 or 3).
    virtual uint32_t GetPlatformLevel() { return 0; }
    // The menus' look: the background of a menu (with the strip of its icons), and the
    // highlight of an item.
    virtual bool DrawBackground(ZtDrawingContext* context, const ZtRectangle& rect, const ZtRectangle& clip,
                                bool with_header)
    {
        (void)context, (void)rect, (void)clip, (void)with_header;
        return false;
    }
    virtual bool DrawPart19(ZtDrawingContext* context, const ZtRectangle& rect, const ZtRectangle& clip,
                            bool selected)
    {
        (void)context, (void)rect, (void)clip, (void)selected;
        return false;
    }

    // The background of a menu-bar pulldown button and of a built menu's item; true when the theme
    // drew it (the button's text then takes the colour over a themed background).
    virtual bool DrawButtonPart(ZtDrawingContext* context, const ZtRectangle& rect, ZtButton* button)
    {
        (void)context, (void)rect, (void)button;
        return false;
    }
    virtual bool DrawMenuButtonPart(ZtDrawingContext* context, const ZtRectangle& rect, ZtButton* button)
    {
        (void)context, (void)rect, (void)button;
        return false;
    }
    // A control's background on a themed stack background; true when drawn.
    virtual bool DrawControlBackground(ZtDrawingContext* context, const ZtRectangle& rect,
                                       const ZtRectangle& clip, ZtControl* control)
    {
        (void)context, (void)rect, (void)clip, (void)control;
        return false;
    }

    // Draws a recorded theme operation (kind 9) back into `context`; false when this theme cannot
    // draw it (the base draws nothing).
    virtual bool DrawTheme(uint32_t kind, const ZtThemeWidgetInfo* info, ZtGContextRef context)
    {
        (void)kind;
        (void)info;
        (void)context;
        return false;
    }
    // Whether a native theme is loaded, through which controls draw.
    virtual bool IsLoaded() const { return false; }
    // The theme's identifier and the identifier of its family (the Windows theme: 6 and 5); 0 for
    // the plain drawing.
    virtual uint32_t GetThemeId() const { return 0; }
    virtual uint32_t GetThemeFamilyId() const { return 0; }
    // A colour of a widget as "red,green,blue" text (widget 60, the menus: kind 0 text, 1 hilite,
    // 2 background, 3 border), or the empty string when the theme has none. A new string; false
    // when memory runs out.
    virtual bool GetColor(uint32_t widget, uint32_t kind, ZtStringRef& r_color)
    {
        (void)widget;
        (void)kind;
        r_color = ZtRetain(kZtEmptyString);
        return true;
    }
    // Draws the background of a tooltip box and makes the context's foreground the tooltip text
    // colour; false when this theme does not draw tooltips (the base draws nothing).
    virtual bool DrawTooltipBackground(ZtDrawingContext* context, const ZtRectangle& box)
    {
        (void)context;
        (void)box;
        return false;
    }
};
