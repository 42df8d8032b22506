// Finding the image representation for a file name as an image control or a module names it: "file:"
// and "binfile:" prefixes, URLs, paths relative to a stack's file, and a running module's resources.
#pragma once

#include "engine/graphics/image/image_rep.h"

class ZtStack;

// Each answers false when no representation results (the image then has no content); the caller
// releases the one it gets.
bool ZtImageRepGetForFileName(ZtStringRef file_name, ZtStack* stack, ZtImageRep*& r_rep);
bool ZtImageRepGetForFile(ZtStringRef path, ZtStack* stack, ZtImageRep*& r_rep);
bool ZtImageRepGetForResource(ZtStringRef name, ZtImageRep*& r_rep);
