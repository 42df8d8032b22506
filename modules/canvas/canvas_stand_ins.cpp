// Weak forms of what the canvas asks of the widget layer and of extension modules, for as long as
// neither is part of the build: no widget handler runs, so there is no widget's stack to resolve a
// relative image path against, and no extension module runs, so there is no resource folder.

#include "modules/canvas/canvas_private.h"

__attribute__((weak)) bool ZtCanvasGetCurrentWidgetStackFolder(ZtStringRef&)
{
    return false;
}

__attribute__((weak)) bool ZtImageRepCreateWithResourceFile(ZtStringRef, ZtImageRep*&)
{
    return false;
}
