// The number of objects a chunk counts in its object: the cards, backgrounds, controls, clips and
// substacks of a stack, the controls on a card, and the controls inside a group.

#include "engine/exec/interface/object_references.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

void ZtInterfaceCountObjects(ZtExecContext& context, ZtObjectRef container, uint32_t type, uint32_t qualifier,
                             bool marked, uint32_t& r_count)
{
    r_count = 0;
    ZtObject* object = container.object;
    if (object == nullptr) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool marked_cards = marked || type == kZtChunkTypeMarked;
    uint16_t count = 0;
    bool ok = true;
    switch (object->GetType()) {
    case kZtChunkTypeStack: {
        auto* stack = static_cast<ZtStack*>(object);
        if (!marked_cards) {
            ok = stack->CountObjects(type, qualifier, nullptr, count);
            break;
        }
        // Marked cards are the cards that pass the marked-only filter.
        bool was_marked_only = stack->IsMarkedOnly();
        stack->SetMarkedOnly();
        ok = stack->CountObjects(kZtChunkTypeCard, 0, nullptr, count);
        if (!was_marked_only) stack->ClearMarkedOnly();
        break;
    }
    case kZtChunkTypeCard:
        // The answer tells whether a stop object was reached; without one the count is all.
        static_cast<ZtCard*>(object)->CountObjects(type, qualifier, nullptr, count);
        break;
    case kZtChunkTypeGroup:
        // The group answers for itself too: it is no control or group inside itself.
        static_cast<ZtGroup*>(object)->CountUntil(type, nullptr, count);
        if ((type == kZtChunkTypeControl || type == kZtChunkTypeGroup) && count > 0) --count;
        break;
    default:
        break;
    }
    if (!ok) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    r_count = count;
}
