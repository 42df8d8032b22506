// The paint tools' images: brush, spray and eraser shapes taken from the home stack.
#pragma once

class ZtStack;

// Gives the paint tools their images from the home stack (by id, with the built-in shapes where the
// stack has none) and remakes the brush cursor.
void ZtPaintSetToolImages(ZtStack* home_stack);
