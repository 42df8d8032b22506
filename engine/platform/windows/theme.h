// The native theme as drawing sees it: the global theme object (g_theme) draws a widget of a kind,
// described by the controls' widget information, into a graphics-layer context. The theme's
// metrics, part rectangles, hit tests and the Windows implementation come with the theme itself.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/context.h"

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
    // Draws the background of a tooltip box and makes the context's foreground the tooltip text
    // colour; false when this theme does not draw tooltips (the base draws nothing).
    virtual bool DrawTooltipBackground(ZtDrawingContext* context, const ZtRectangle& box)
    {
        (void)context;
        (void)box;
        return false;
    }
};
