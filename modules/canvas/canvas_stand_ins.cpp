// Weak form of what the canvas asks of extension modules, for as long as they are not part of the
// build: no extension module runs, so there is no resource folder.

#include "modules/canvas/canvas_private.h"

__attribute__((weak)) bool ZtImageRepCreateWithResourceFile(ZtStringRef, ZtImageRep*&)
{
    return false;
}
