// The Pasteboard module of the exec library, as far as the "is among the keys of the ... data"
// forms of "is" and the drag queries use it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Stand-in until the clipboard and drag data exist: no pasteboard has any key. `form` is the "is"
// form (9, 11, ..., 19 for the drag data, clipboard data, raw clipboard data, raw drag data, full
// clipboard data and full drag data; one more for the negated forms).
void ZtPasteboardEvalIsAmongTheKeysOfPasteboardData(ZtExecContext& context, int32_t form, ZtNameRef key,
                                                    bool& r_result);

// The long id of the object a drag started from (the drag source) or is over (the destination), or
// the empty string when there is none; the caller releases `r_result`. Their reference forms are
// declared with the other object references.
void ZtPasteboardEvalDragSource(ZtExecContext& context, ZtStringRef& r_result);
// The paste statement: the clipboard into the field or image being edited, else as new objects on
// the default stack's card, whose last one "it" names; "the result" says why when nothing was pasted.
void ZtPasteboardExecPaste(ZtExecContext& context);
void ZtPasteboardEvalDragDestination(ZtExecContext& context, ZtStringRef& r_result);
