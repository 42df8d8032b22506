// The DateTime module: stand-ins, see the header.

#include "engine/exec/datetime.h"

#include "engine/script/exec_context.h"

void ZtDateTimeEvalIsADate(ZtExecContext&, ZtValueRef, bool& r_result)
{
    r_result = false;
}

void ZtDateTimeEvalIsNotADate(ZtExecContext&, ZtValueRef, bool& r_result)
{
    r_result = true;
}

void ZtDateTimeExecConvert(ZtExecContext& context, ZtStringRef text, int32_t, int32_t, int32_t, int32_t,
                           ZtStringRef& r_result)
{
    r_result = ZtRetain(text);
    context.SetTheResultToCString("not supported");
}

void ZtDateTimeExecConvertIntoIt(ZtExecContext& context, ZtStringRef text, int32_t from, int32_t from_second,
                                 int32_t to, int32_t to_second)
{
    ZtStringRef result = nullptr;
    ZtDateTimeExecConvert(context, text, from, from_second, to, to_second, result);
    context.SetItToValue(result);
    ZtValueRelease(result);
}
