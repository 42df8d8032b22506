// The Server module of a build that is no web server.

#include "engine/exec/server.h"

#include "engine/script/exec_context.h"

void ZtServerExecPutHeader(ZtExecContext& context, ZtStringRef, bool)
{
    context.Throw(467);
}

void ZtServerExecPutContent(ZtExecContext& context, ZtStringRef)
{
    context.Throw(467);
}

void ZtServerExecPutContentUnicode(ZtExecContext& context, ZtDataRef)
{
    context.Throw(467);
}

void ZtServerExecPutMarkup(ZtExecContext& context, ZtStringRef)
{
    context.Throw(467);
}

void ZtServerExecPutMarkupUnicode(ZtExecContext& context, ZtDataRef)
{
    context.Throw(467);
}

void ZtServerExecPutBinaryOutput(ZtExecContext& context, ZtDataRef)
{
    context.Throw(467);
}

void ZtServerExecPutCookie(ZtExecContext&, ZtStringRef, ZtStringRef, uint32_t, ZtStringRef, ZtStringRef, bool,
                           bool)
{}

void ZtServerExecInclude(ZtExecContext& context, ZtStringRef, bool require)
{
    context.Throw(require ? 735 : 732);
}
