// The Scripting module: stand-in, see the header.

#include "engine/exec/scripting.h"

#include "engine/script/exec_context.h"

void ZtScriptingExecDoAsAlternateLanguage(ZtExecContext& context, ZtStringRef, ZtStringRef)
{
    context.SetTheResultToCString("alternate language not found");
}
