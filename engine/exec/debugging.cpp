// The Debugging module.

#include "engine/exec/debugging.h"

#include "engine/script/exec_context.h"

void ZtDebuggingExecDebugDo(ZtExecContext& context, ZtStringRef script, uint16_t line, uint16_t column)
{
    context.DoScript(script, line, column);
}
