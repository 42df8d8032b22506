// The "scriptlimits" query of the Engine module: the limits that apply to scripts in this build.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Four numbers "%d,%d,%d,%d": the statement limit of evaluated text ("do", 10 by default) second,
// the others 0 (no limit). Status 0 when the text cannot be made. The caller releases `r_limits`.
void ZtEngineEvalScriptLimits(ZtExecContext& context, ZtStringRef& r_limits);
