// The Server module of a build that is no web server.

#include "engine/exec/server.h"

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/output_hooks.h"

// Answers the server commands and settings of scripts with no web server behind them. Echoed text
// goes into the message variable, and a failure there sets g_exitToTop to end the running
// handlers. The output and include commands throw a fixed error whatever their arguments. The
// settings keep no state here: each accessor drops the context and forwards to a function declared
// elsewhere, often an overload of its own name.
void ZtServerExecEcho(ZtExecContext& context, ZtStringRef text)
{
    if (!ZtMessageVariableSet(context, kZtMessagePrepositionInto, text)) g_exitToTop = true;
}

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

// Unlike the output commands this raises no error, so a script that sets a cookie simply runs on.
void ZtServerExecPutCookie(ZtExecContext&, ZtStringRef, ZtStringRef, uint32_t, ZtStringRef, ZtStringRef, bool,
                           bool)
{}

void ZtServerExecInclude(ZtExecContext& context, ZtStringRef, bool require)
{
    // The choice rests on require alone; the file name is not looked at.
    context.Throw(require ? 735 : 732);
}

void ZtServerGetErrorMode(ZtExecContext&, int32_t& r_value)
{
    // With no arguments this picks the overload without a context, not this function.
    r_value = ZtServerGetErrorMode();
}

void ZtServerSetErrorMode(ZtExecContext&, int32_t value)
{
    ZtServerSetErrorMode(value);
}

void ZtServerGetOutputTextEncoding(ZtExecContext&, int32_t& r_value)
{
    r_value = ZtServerGetOutputTextEncoding();
}

void ZtServerSetOutputTextEncoding(ZtExecContext&, int32_t value)
{
    ZtServerSetOutputTextEncoding(value);
}

void ZtServerGetOutputLineEnding(ZtExecContext&, int32_t& r_value)
{
    // The function called here has a plural name, unlike the other settings, whose names match.
    r_value = ZtServerGetOutputLineEndings();
}

void ZtServerSetOutputLineEnding(ZtExecContext&, int32_t value)
{
    ZtServerSetOutputLineEndings(value);
}

void ZtServerGetSessionSavePath(ZtExecContext&, ZtStringRef& r_value)
{
    ZtServerGetSessionSavePath(r_value);
}

void ZtServerSetSessionSavePath(ZtExecContext&, ZtStringRef value)
{
    // Leaving out the context selects the other overload; passing it on would make this function
    // call itself without end.
    ZtServerSetSessionSavePath(value);
}

void ZtServerGetSessionLifetime(ZtExecContext&, uint32_t& r_value)
{
    r_value = ZtServerGetSessionLifetime();
}

void ZtServerSetSessionLifetime(ZtExecContext&, uint32_t value)
{
    ZtServerSetSessionLifetime(value);
}

void ZtServerGetSessionCookieName(ZtExecContext&, ZtStringRef& r_value)
{
    ZtServerGetSessionCookieName(r_value);
}

void ZtServerSetSessionCookieName(ZtExecContext&, ZtStringRef value)
{
    ZtServerSetSessionCookieName(value);
}

void ZtServerGetSessionId(ZtExecContext&, ZtStringRef& r_value)
{
    ZtServerGetSessionId(r_value);
}

void ZtServerSetSessionId(ZtExecContext&, ZtStringRef value)
{
    ZtServerSetSessionId(value);
}
