// Evaluating script text ("do" and expression text). The operations are members of the execution
// context (EvalStringAsExpression, DoScript); the statement limit of "do" is the engine global
// g_doStatementLimit.
#pragma once

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
