// The Scripting module of the exec library, as far as "do ... as" uses it.
#pragma once

#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// Stand-in until the alternate-language host exists: "the result" becomes "alternate language not
// found".
void ZtScriptingExecDoAsAlternateLanguage(ZtExecContext& context, ZtStringRef script, ZtStringRef language);
