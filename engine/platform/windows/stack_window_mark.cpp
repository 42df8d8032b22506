// A stack window's modified mark on this platform.

#include "engine/objects/stack.h"

void ZtStack::UpdateWindowModifiedMark()
{
    // A Windows window's frame has no mark for unsaved changes: the stack's own state bit, which
    // "modifiedmark" reads back, is all there is to keep.
}
