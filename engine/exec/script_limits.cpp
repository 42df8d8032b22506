// The "scriptlimits" query.

#include "engine/exec/script_limits.h"

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"

// Formats the script limits from g_doStatementLimit, cast to int to match its %d: 10 gives
// "0,10,0,0".
void ZtEngineEvalScriptLimits(ZtExecContext& context, ZtStringRef& r_limits)
{
    if (!ZtStringFormat(r_limits, "%d,%d,%d,%d", 0, int(g_doStatementLimit), 0, 0))
        context.SetStatus(kZtExecStatusError);
}
