// Images.

#include "engine/controls/image.h"

#include "engine/core/globals.h"

ZtImage::~ZtImage()
{
    // The engine must not go on editing an image that is gone.
    if (g_editedImage == this) g_editedImage = nullptr;
    if (g_selectionImage == this) g_selectionImage = nullptr;
}

void ZtImage::EndPaintEdit() {}

void ZtImage::EndSelection()
{
    // Without paint buffers there is no floating selection to commit; the state is cleared.
    if (g_selectionImage == this) g_selectionImage = nullptr;
}
