// The paint tools' images.

#include "engine/controls/paint_tools.h"

void ZtPaintSetToolImages(ZtStack*)
{
    // Stacks hold no images yet and the paint tools draw nothing, so the built-in shapes stand.
}
