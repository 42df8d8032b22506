// The import of HyperCard stacks: a Macintosh stack file (bare, MacBinary or BinHex) read from a
// stream and converted into a new stack with its cards, backgrounds, buttons, fields, pictures,
// icons, cursors and sounds. What could not be converted is reported in "hcimportstat".
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtStack;
class ZtSystemFileHandle;

// Imports the stack file at the stream's position, `path` naming it: 0 with the new stack, 2 when
// the stream holds no HyperCard stack or it cannot be converted.
uint32_t ZtHyperCardImport(ZtStringRef path, ZtSystemFileHandle* handle, ZtStack*& r_stack);

struct ZtHyperCardImporter;
// The new stack of a working record that was read whole, named after the last component of `path`;
// null when memory runs out.
ZtStack* ZtHyperCardBuildStack(ZtHyperCardImporter& importer, ZtStringRef path);
