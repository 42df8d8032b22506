// The EPS control: an Encapsulated PostScript document kept with its prolog, bounding box, pages and
// scale, shown as its frame (the PostScript itself is never rendered). Importing a file makes one.
#pragma once

#include "engine/objects/control.h"
#include "foundation/include/zt_foundation.h"

class ZtSystemFileHandle;

class ZtEps : public ZtControl
{
public:
    // Empty PostScript, scales 0.5 and the bounding box of a letter page.
    ZtEps();

    // Reads the whole stream into the control and names it after the last component of
    // `file_name`; the size follows the document's bounding box. False on a short read.
    bool Import(ZtStringRef file_name, ZtSystemFileHandle* stream);
};
