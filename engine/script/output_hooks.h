// Output and environment hooks shared with other builds of the engine (a web server, a URL
// library). Here "put" output goes to the message box variable "msg"; the server output and
// session settings answer fixed values, and the URL library hooks do nothing.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Preposition codes of ZtMessageVariableSet.
enum ZtMessagePreposition : uint32_t
{
    kZtMessagePrepositionInto = 1,
    kZtMessagePrepositionAfter = 2,
    kZtMessagePrepositionBefore = 3,
    kZtMessagePrepositionMarkupEcho = 4,
    kZtMessagePrepositionMarkup = 5,
    kZtMessagePrepositionHeader = 6,
    kZtMessagePrepositionNewHeader = 7,
    kZtMessagePrepositionContent = 8,
    kZtMessagePrepositionBinary = 9,
};

// Codes 1 and 4 replace the value of "msg", 2 appends after it, 3 inserts before it; any other
// code, or a "msg" that does not exist, does nothing and answers false.
bool ZtMessageVariableSet(ZtExecContext& context, uint32_t preposition, ZtValueRef value);

// Server settings: the getters answer fixed values; the setters marked accepted report success.
int32_t ZtServerGetErrorMode();
void ZtServerSetErrorMode(int32_t mode);
int32_t ZtServerGetOutputTextEncoding();
void ZtServerSetOutputTextEncoding(int32_t encoding);
int32_t ZtServerGetOutputLineEndings();
void ZtServerSetOutputLineEndings(int32_t line_endings);
// The string getters give the empty string retained.
void ZtServerGetSessionSavePath(ZtStringRef& r_path);
bool ZtServerSetSessionSavePath(ZtStringRef path);
uint32_t ZtServerGetSessionLifetime();
bool ZtServerSetSessionLifetime(uint32_t lifetime);
void ZtServerGetSessionCookieName(ZtStringRef& r_name);
bool ZtServerSetSessionCookieName(ZtStringRef name);
void ZtServerGetSessionId(ZtStringRef& r_id);
bool ZtServerSetSessionId(ZtStringRef id);
// Markup output is never taken.
bool ZtServerPutMarkup(ZtExecContext& context, ZtValueRef value);

// URL library hooks, called when no script handled the URL message. Each does nothing: "the
// result" and "Zturlresult" stay as the caller left them.
void ZtUrlHookFetch(ZtExecContext& context, ZtStringRef url);
void ZtUrlHookPut(ZtExecContext& context, ZtDataRef data, ZtStringRef url);
void ZtUrlHookPostTo(ZtExecContext& context, ZtDataRef data, ZtStringRef url);
void ZtUrlHookDelete(ZtExecContext& context, ZtStringRef url);
void ZtUrlHookLoad(ZtExecContext& context, ZtStringRef url, ZtStringRef message);
void ZtUrlHookUnload(ZtExecContext& context, ZtStringRef url);
