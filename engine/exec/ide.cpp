// The Ide module: the message box puts and the script editor.

#include "engine/exec/ide.h"

#include "engine/script/exec_context.h"
#include "engine/script/output_hooks.h"

void ZtIdeExecPutIntoMessage(ZtExecContext& context, ZtStringRef text, uint32_t preposition)
{
    uint32_t code = preposition == 1   ? kZtMessagePrepositionAfter
                    : preposition == 4 ? kZtMessagePrepositionBefore
                                       : kZtMessagePrepositionInto;
    if (!ZtMessageVariableSet(context, code, text)) context.Throw(467);
}

void ZtIdeExecEditScriptOfObject(ZtExecContext&, ZtObject*, ZtStringRef) {}
