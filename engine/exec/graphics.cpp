// The Graphics module: type tests, point-in-rectangle and the paint reset.

#include "engine/exec/graphics.h"

#include "engine/script/exec_context.h"

namespace {

template <typename T>
bool Converts(ZtExecContext& context, ZtValueRef value, bool (ZtExecContext::*convert)(ZtValueRef, bool&, T&))
{
    bool converted = false;
    T result;
    uint32_t status = context.GetStatus();
    bool ok = (context.*convert)(value != nullptr ? value : kZtNull, converted, result);
    context.SetStatus(status);
    return ok && converted;
}

} // namespace

void ZtGraphicsEvalIsAColor(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = Converts<ZtColor>(context, value, &ZtExecContext::TryConvertToColor);
}

void ZtGraphicsEvalIsNotAColor(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = !Converts<ZtColor>(context, value, &ZtExecContext::TryConvertToColor);
}

void ZtGraphicsEvalIsAPoint(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = Converts<ZtPoint>(context, value, &ZtExecContext::TryConvertToPoint);
}

void ZtGraphicsEvalIsNotAPoint(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = !Converts<ZtPoint>(context, value, &ZtExecContext::TryConvertToPoint);
}

void ZtGraphicsEvalIsARectangle(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = Converts<ZtRectangle>(context, value, &ZtExecContext::TryConvertToRectangle);
}

void ZtGraphicsEvalIsNotARectangle(ZtExecContext& context, ZtValueRef value, bool& r_result)
{
    r_result = !Converts<ZtRectangle>(context, value, &ZtExecContext::TryConvertToRectangle);
}

void ZtGraphicsEvalIsWithin(ZtExecContext&, ZtPoint point, ZtRectangle rectangle, bool& r_result)
{
    int32_t x = point.x, y = point.y;
    r_result = x >= rectangle.x && x < int32_t(rectangle.x) + int32_t(rectangle.width) && y >= rectangle.y &&
               y < int32_t(rectangle.y) + int32_t(rectangle.height);
}

void ZtGraphicsEvalIsNotWithin(ZtExecContext& context, ZtPoint point, ZtRectangle rectangle, bool& r_result)
{
    ZtGraphicsEvalIsWithin(context, point, rectangle, r_result);
    r_result = !r_result;
}

void ZtGraphicsExecResetPaint(ZtExecContext&) {}
