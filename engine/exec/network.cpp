// The Network module: the url result of a returning handler.

#include "engine/exec/network.h"

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"

void ZtNetworkExecReturnValueAndUrlResult(ZtExecContext& context, ZtValueRef value, ZtValueRef url_result)
{
    context.SetTheResultToValue(value);
    if (g_urlResultVariable != nullptr) g_urlResultVariable->SetValue(url_result);
}

void ZtNetworkExecReturnValueAndUrlResultFromVar(ZtExecContext& context, ZtValueRef value,
                                                 ZtVariableRef* url_result)
{
    ZtExecValue slot = ZtExecValueMakeNone();
    url_result->Eval(context, slot);
    ZtValueRef result = nullptr;
    if (context.GetStatus() == kZtExecStatusError || !ZtExecValueToValueRef(context, slot, result)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtNetworkExecReturnValueAndUrlResult(context, value, result);
    ZtValueRelease(result);
}
