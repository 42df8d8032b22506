// The Server module of the exec library: "put" to a server, "include" and the server settings. This build is
// no web server: header, content, markup and binary output are refused (error 467), cookies are ignored and
// includes fail (732 for "include", 735 for "require").
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

void ZtServerExecPutHeader(ZtExecContext& context, ZtStringRef header, bool is_new);
void ZtServerExecPutContent(ZtExecContext& context, ZtStringRef content);
void ZtServerExecPutContentUnicode(ZtExecContext& context, ZtDataRef content);
void ZtServerExecPutMarkup(ZtExecContext& context, ZtStringRef markup);
void ZtServerExecPutMarkupUnicode(ZtExecContext& context, ZtDataRef markup);
void ZtServerExecPutBinaryOutput(ZtExecContext& context, ZtDataRef data);
void ZtServerExecPutCookie(ZtExecContext& context, ZtStringRef name, ZtStringRef value, uint32_t expiry,
                           ZtStringRef path, ZtStringRef domain, bool secure, bool httponly);
// The echo of a markup script: the text into "msg" (into). When "msg" does not take it the engine
// stops: every running handler ends and no further message is delivered until the engine is idle.
void ZtServerExecEcho(ZtExecContext& context, ZtStringRef text);
void ZtServerExecInclude(ZtExecContext& context, ZtStringRef file, bool require);

// The server settings, as global properties: fixed answers ("Server.ErrorMode" 0, the encoding 1
// "windows-1252", the line ending 2 "crlf", "sessionid", "sessionsavepath" and "sessioncookiename" empty,
// "sessionlifetime" 0); setting changes nothing.
void ZtServerGetErrorMode(ZtExecContext& context, int32_t& r_value);
void ZtServerSetErrorMode(ZtExecContext& context, int32_t value);
void ZtServerGetOutputTextEncoding(ZtExecContext& context, int32_t& r_value);
void ZtServerSetOutputTextEncoding(ZtExecContext& context, int32_t value);
void ZtServerGetOutputLineEnding(ZtExecContext& context, int32_t& r_value);
void ZtServerSetOutputLineEnding(ZtExecContext& context, int32_t value);
void ZtServerGetSessionSavePath(ZtExecContext& context, ZtStringRef& r_value);
void ZtServerSetSessionSavePath(ZtExecContext& context, ZtStringRef value);
void ZtServerGetSessionLifetime(ZtExecContext& context, uint32_t& r_value);
void ZtServerSetSessionLifetime(ZtExecContext& context, uint32_t value);
void ZtServerGetSessionCookieName(ZtExecContext& context, ZtStringRef& r_value);
void ZtServerSetSessionCookieName(ZtExecContext& context, ZtStringRef value);
void ZtServerGetSessionId(ZtExecContext& context, ZtStringRef& r_value);
void ZtServerSetSessionId(ZtExecContext& context, ZtStringRef value);
