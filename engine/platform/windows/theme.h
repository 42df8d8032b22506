// The native theme as drawing sees it: the global theme object (g_theme) draws a widget of a kind,
// described by the controls' widget information, into a graphics-layer context. The theme's
// metrics, part rectangles, hit tests and the Windows implementation come with the theme itself.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/context.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_value.h"

class ZtDrawingContext;

// The controls' description of one widget: its type, state, attributes, part and data.
struct ZtThemeWidgetInfo;

class ZtTheme
{
public:
    virtual ~ZtTheme() = default;

    // Draws the widget into `context`; false when this theme cannot draw it (the base draws nothing).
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
