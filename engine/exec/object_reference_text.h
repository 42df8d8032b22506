// Texts that name objects, as the debugger's breakpoint and watch settings give them: the text is
// read as a chunk expression and resolved to an object with error recording suppressed.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// False when the text does not parse as an object chunk (see ZtChunkParseObjectReference) or names
// no object; the context's status is then back at 1.
bool ZtInterfaceEvalObjectOfString(ZtExecContext& context, ZtStringRef text, ZtObject*& r_object);
