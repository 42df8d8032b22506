// The Ide module: the message box and its puts, and the script editor.

#include "engine/exec/ide.h"

#include "engine/exec/engine.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/output_hooks.h"

namespace {

// The project's message box is the stack of this name, when it has one.
ZtStack* MessageBoxStack()
{
    ZtStringRef name = nullptr;
    if (!ZtStringCreateWithCString("Message Box", name)) return nullptr;
    ZtStack* stack = ZtEngineFindStackByName(name);
    ZtValueRelease(name);
    return stack;
}

constexpr uint32_t kModePalette = 4;

} // namespace

void ZtIdeExecShowMessageBox(ZtExecContext&)
{
    ZtStack* stack = MessageBoxStack();
    if (stack != nullptr) stack->OpenWithMode(stack->GetRect(), kModePalette);
}

void ZtIdeExecHideMessageBox(ZtExecContext&)
{
    ZtStack* stack = MessageBoxStack();
    if (stack != nullptr) stack->Close();
}

void ZtIdeExecPutIntoMessage(ZtExecContext& context, ZtStringRef text, uint32_t preposition)
{
    uint32_t code = preposition == 1   ? kZtMessagePrepositionAfter
                    : preposition == 4 ? kZtMessagePrepositionBefore
                                       : kZtMessagePrepositionInto;
    if (!ZtMessageVariableSet(context, code, text)) context.Throw(467);
}

void ZtIdeExecEditScriptOfObject(ZtExecContext&, ZtObject*, ZtStringRef) {}
