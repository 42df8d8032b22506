// The "behavior" property: the button or stack whose script acts as an object's parent script,
// kept as a use of a behaviour record named by the target's id and its stack's name.

#include <vector>

#include "engine/exec/object_reference_text.h"
#include "engine/objects/control.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/behavior.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

enum : uint32_t
{
    kErrorBadBehavior = 673,
    kErrorBehaviorLoop = 678,
};

ZtHandlerList* HandlerListOf(ZtObject* object)
{
    return object->GetHandlerList();
}

ZtBehavior* BehaviorOf(ZtObject* object)
{
    ZtBehaviorUse* use = object->GetBehaviorUse();
    return use != nullptr ? use->GetBehavior() : nullptr;
}

// The object's serves-as-behaviour bit; a behaviour object also marks its stack, and a substack's
// main stack, as holding behaviour objects (renaming such a stack makes references by name resolve
// again).
void MarkServing(ZtObject* object, bool serving)
{
    uint8_t misc = object->GetMisc();
    object->SetMisc(
        uint8_t(serving ? (misc | kZtObjectMiscServesAsBehavior) : (misc & ~kZtObjectMiscServesAsBehavior)));
    if (!serving) return;
    ZtStack* stack = object->GetStack();
    if (stack == nullptr) return;
    stack->ChangeStackStateBits(true, kZtStackStateWordParentScripts);
    ZtStack* main = stack->GetMainStack();
    if (main != nullptr && main != stack) main->ChangeStackStateBits(true, kZtStackStateWordParentScripts);
}

ZtObject* StackOf(ZtObject* object)
{
    return object->GetStack();
}

const ZtBehaviorObjectLayer kObjectLayer = {HandlerListOf, BehaviorOf, MarkServing, StackOf};

void InstallObjectLayer()
{
    static bool installed = false;
    if (installed) return;
    ZtBehaviorSetObjectLayer(&kObjectLayer);
    installed = true;
}

// The stack whose name keys a behaviour record: a substack's own name, a main stack's name.
ZtNameRef StackNameOf(ZtObject* target)
{
    for (ZtObject* object = target; object != nullptr; object = object->GetOwner())
        if (object->GetType() == kZtChunkTypeStack) return object->GetName();
    return kZtEmptyName;
}

} // namespace

ZtObject* ZtObject::GetBehaviorObject() const
{
    return m_behavior_use != nullptr ? m_behavior_use->GetBehavior()->GetObject() : nullptr;
}

void ZtObject::StoreBehaviorUse(ZtBehaviorUse* use)
{
    InstallObjectLayer();
    if (m_behavior_use != nullptr) m_behavior_use->Release();
    m_behavior_use = use;
}

void ZtObject::GetBehavior(ZtExecContext& context, ZtStringRef& r_behavior)
{
    r_behavior = nullptr;
    if (m_behavior_use == nullptr) return;
    ZtBehavior* behavior = m_behavior_use->GetBehavior();
    bool made = behavior->GetObjectId() != 0
                    ? ZtStringFormat(r_behavior, "button id %d of stack \"%@\"", int(behavior->GetObjectId()),
                                     ZtNameGetString(behavior->GetStackName()))
                    : ZtStringFormat(r_behavior, "stack \"%@\"", ZtNameGetString(behavior->GetStackName()));
    if (!made) {
        r_behavior = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtObject::SetBehavior(ZtExecContext& context, ZtStringRef text)
{
    InstallObjectLayer();
    if (text == nullptr || ZtStringIsEmpty(text)) {
        if (m_behavior_use != nullptr) m_behavior_use->Release();
        m_behavior_use = nullptr;
        return;
    }
    ZtObject* target = nullptr;
    if (!ZtInterfaceEvalObjectOfString(context, text, target) ||
        (target->GetType() != kZtChunkTypeButton && target->GetType() != kZtChunkTypeStack)) {
        context.Throw(kErrorBadBehavior);
        return;
    }
    // Walk the chain the new target already has. A chain read from a file may loop without ever
    // reaching this object, so an object met twice ends the walk as a loop too.
    std::vector<const ZtObject*> seen;
    for (const ZtObject* step = target; step != nullptr; step = step->GetBehaviorObject()) {
        bool met = step == this;
        for (const ZtObject* earlier : seen)
            met = met || earlier == step;
        if (met) {
            context.Throw(kErrorBehaviorLoop);
            return;
        }
        seen.push_back(step);
    }
    if (GetBehaviorObject() == target) return;
    uint32_t id = target->GetType() == kZtChunkTypeStack ? 0 : target->GetId();
    ZtBehaviorUse* use = ZtBehaviorAcquire(this, id, StackNameOf(target));
    if (use == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    use->GetBehavior()->Resolve(target);
    if (!use->RebuildChain()) {
        use->Release();
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (m_behavior_use != nullptr) m_behavior_use->Release();
    m_behavior_use = use;
    // Objects that use this one as their behaviour see its new chain.
    ZtBehavior* served = ZtBehaviorFindByObject(this);
    if (served != nullptr && !served->RebuildChains()) context.SetStatus(kZtExecStatusError);
}

bool ZtObject::ResolveParentScript()
{
    if (m_behavior_use == nullptr) return true;
    InstallObjectLayer();
    ZtBehavior* behavior = m_behavior_use->GetBehavior();
    if (behavior->GetObject() != nullptr || behavior->IsUnresolvable()) return true;
    ZtStack* own = GetStack();
    ZtStack* stack = own != nullptr ? own->FindStackByName(behavior->GetStackName()) : nullptr;
    ZtObject* target = stack;
    if (stack != nullptr && behavior->GetObjectId() != 0)
        target = stack->FindControlById(kZtChunkTypeButton, behavior->GetObjectId(), true);
    if (target == nullptr || target == this) {
        behavior->MarkUnresolvable();
        return true;
    }
    // Bound first, so that a chain read from a file that comes back here ends at this object.
    behavior->Resolve(target);
    bool resolved = target->ResolveParentScript();
    return behavior->RebuildChains() && resolved;
}

namespace {

// The image of the id (over every card) or of the name in one stack.
ZtObject* ImageInStack(ZtStack* stack, ZtStringRef name, uint32_t id)
{
    if (stack == nullptr) return nullptr;
    if (name == nullptr) return stack->FindControlById(kZtChunkTypeImage, id, true);
    return stack->FindControlByName(kZtChunkTypeImage, name);
}

} // namespace

ZtObject* ZtObject::ResolveImage(ZtStringRef name, uint32_t id)
{
    ZtStack* own = GetStack();
    for (ZtObject* object = this; object != nullptr; object = object->GetOwner()) {
        for (ZtBehaviorUse* use = object->m_behavior_use; use != nullptr; use = use->GetParentUse()) {
            ZtObject* behavior = use->GetBehavior()->GetObject();
            if (behavior == nullptr) break;
            if (ZtObject* image = ImageInStack(behavior->GetStack(), name, id)) return image;
        }
        if (object == own) break;
    }
    if (own == nullptr) return nullptr;
    return name == nullptr ? own->FindObjectById(kZtChunkTypeImage, id)
                           : own->GetObjectByName(kZtChunkTypeImage, name);
}
