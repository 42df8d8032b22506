// The Scripting module of the exec library: other script languages, and messages to and from other
// programs, which this system does not offer (their system calls answer "not supported").
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// The installed alternate languages, one a line; empty while they are barred. The caller releases
// `r_result`.
void ZtScriptingEvalAlternateLanguages(ZtExecContext& context, ZtStringRef& r_result);
// Error 697 while alternate languages are barred; otherwise the system reports in "the result".
void ZtScriptingExecDoAsAlternateLanguage(ZtExecContext& context, ZtStringRef script, ZtStringRef language);
// An event type (may be null) must be 8 characters long (error 529); 681 while processes are barred.
void ZtScriptingExecSendToProgram(ZtExecContext& context, ZtStringRef message, ZtStringRef program,
                                  ZtStringRef event_type, bool without_reply);
void ZtScriptingExecReply(ZtExecContext& context, ZtStringRef text, ZtStringRef keyword);
void ZtScriptingExecReplyError(ZtExecContext& context, ZtStringRef text);
// The answers go into "it".
void ZtScriptingExecRequestAppleEvent(ZtExecContext& context, uint32_t kind, ZtStringRef keyword);
void ZtScriptingExecRequestFromProgram(ZtExecContext& context, ZtStringRef expression, ZtStringRef program);
