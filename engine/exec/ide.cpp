// The Ide module: the message box and its puts, and the script editor.

#include "engine/exec/ide.h"

#include "engine/core/globals.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/output_hooks.h"

namespace {

// The running object's stack, else the default stack.
ZtStack* RunningStack(ZtExecContext& context)
{
    ZtObject* object = context.GetObject();
    ZtStack* stack = object != nullptr ? object->GetStack() : nullptr;
    return stack != nullptr ? stack : g_defaultStack;
}

// The project's message box is the stack of this name, found from the running object's stack (its
// substacks first, then the main stacks).
ZtStack* MessageBoxStack(ZtExecContext& context)
{
    ZtStack* from = RunningStack(context);
    return from != nullptr ? from->FindStackByName(ZtNAME("Message Box")) : nullptr;
}

constexpr uint32_t kModePalette = 4;

} // namespace

void ZtIdeExecShowMessageBox(ZtExecContext& context)
{
    ZtStack* stack = MessageBoxStack(context);
    ZtStack* from = RunningStack(context);
    if (stack != nullptr)
        stack->OpenWithMode(from != nullptr ? from->GetRect() : stack->GetRect(), kModePalette);
}

void ZtIdeExecHideMessageBox(ZtExecContext& context)
{
    ZtStack* stack = MessageBoxStack(context);
    if (stack != nullptr) stack->Close();
}

void ZtIdeExecPutIntoMessage(ZtExecContext& context, ZtStringRef text, uint32_t preposition)
{
    // The put statement's "into" (7) and "before" (4); any other preposition appends.
    uint32_t code = preposition == 7   ? kZtMessagePrepositionInto
                    : preposition == 4 ? kZtMessagePrepositionBefore
                                       : kZtMessagePrepositionAfter;
    if (!ZtMessageVariableSet(context, code, text)) context.Throw(467);
}

void ZtIdeExecEditScriptOfObject(ZtExecContext&, ZtObject* object, ZtStringRef position)
{
    if (object == nullptr) return;
    // The editor's request goes out even while messages are locked.
    bool locked = g_lockMessages;
    g_lockMessages = false;
    object->EditScript(position);
    g_lockMessages = locked;
}
