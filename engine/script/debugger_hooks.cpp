// The debugger's state and hooks. The stops send messages along the message path; without that
// layer there is nobody to send them to, so the statement hook does nothing and no error stop is
// offered.
#include "engine/script/debugger_hooks.h"

void ZtDebuggerStatementHook(ZtExecContext&, uint16_t, uint16_t) {}

bool ZtDebuggerErrorStop(ZtExecContext&, uint16_t, uint16_t, uint32_t)
{
    return false;
}
