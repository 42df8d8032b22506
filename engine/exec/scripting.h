// The Scripting module of the exec library, as far as "do ... as" uses it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Stand-in until the alternate-language host exists: "the result" becomes "alternate language not
// found".
void ZtScriptingExecDoAsAlternateLanguage(ZtExecContext& context, ZtStringRef script, ZtStringRef language);

// Messages to and from other programs through the system's inter-application service.
void ZtScriptingExecSendToProgram(ZtExecContext& context, ZtStringRef message, ZtStringRef program,
                                  ZtStringRef type, bool reply);
void ZtScriptingExecReply(ZtExecContext& context, ZtStringRef text, ZtStringRef keyword);
void ZtScriptingExecReplyError(ZtExecContext& context, ZtStringRef text);
// Both put their answer into "it".
void ZtScriptingExecRequestAppleEvent(ZtExecContext& context, uint32_t part, ZtStringRef data);
void ZtScriptingExecRequestFromProgram(ZtExecContext& context, ZtStringRef message, ZtStringRef program);
