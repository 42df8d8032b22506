// The text of a container object, as the statement tests see it: every object holds the empty
// text, so that a statement's own checks come first whatever object "me" is.

#include "engine/exec/interface/object_references.h"
#include "engine/script/exec_context.h"

void ZtInterfaceEvalTextOfContainer(ZtExecContext&, ZtObjectRef, ZtValueRef& r_text)
{
    r_text = ZtRetain(ZtValueRef(kZtEmptyString));
}
