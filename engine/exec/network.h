// The Network module of the exec library, as far as "return ... with url result" uses it.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtVariableRef;

// Makes the value "the result" and the url result the value of "Zturlresult".
void ZtNetworkExecReturnValueAndUrlResult(ZtExecContext& context, ZtValueRef value, ZtValueRef url_result);
// The same, the url result taken from the variable.
void ZtNetworkExecReturnValueAndUrlResultFromVar(ZtExecContext& context, ZtValueRef value,
                                                 ZtVariableRef* url_result);
