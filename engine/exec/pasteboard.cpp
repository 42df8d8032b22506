// The Pasteboard module: stand-in, see the header.

#include "engine/exec/pasteboard.h"

void ZtPasteboardEvalIsAmongTheKeysOfPasteboardData(ZtExecContext&, int32_t form, ZtNameRef, bool& r_result)
{
    // Odd forms ask whether the key is there, even ones whether it is not.
    r_result = (form % 2) == 0;
}
