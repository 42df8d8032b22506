// The Legacy module: stand-ins, see the header.

#include "engine/exec/legacy.h"

#include "engine/script/exec_context.h"

void ZtLegacyExecDoMenu(ZtExecContext& context, ZtStringRef)
{
    context.SetTheResultToCString("not supported");
}

void ZtLegacyExecDoInBrowser(ZtExecContext& context, ZtStringRef)
{
    context.SetTheResultToCString("not supported");
}
