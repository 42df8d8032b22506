// The Ide module of the exec library, as far as "put" and "edit" use it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;

// Puts the text into (preposition 7), after (1) or before (4) the message box; error 467 on failure.
void ZtIdeExecPutIntoMessage(ZtExecContext& context, ZtStringRef text, uint32_t preposition);
// Opens the project's "Message Box" stack as a palette, or closes it; nothing without one.
void ZtIdeExecShowMessageBox(ZtExecContext& context);
void ZtIdeExecHideMessageBox(ZtExecContext& context);
// Sends "editScript" for the object (and the position) to its stack's current card, also while
// messages are locked; the development environment's script editor answers it.
void ZtIdeExecEditScriptOfObject(ZtExecContext& context, ZtObject* object, ZtStringRef position);
