// The queue of pending visual effects and the operations that describe and queue an effect.

#include "engine/exec/interface/visual_effect_queue.h"

#include <new>

#include "engine/script/exec_context.h"

// Builds, queues and frees visual effects in two stages. An evaluation step gathers retained
// strings and plain numbers into a description; an execution step copies that description into a
// separately allocated record and links it at the end of one global list. Description and record
// hold their own references, so either can be released without touching the other. An allocation
// failure on the way is reported through the context's status.
ZtVisualEffect* g_pendingVisualEffects = nullptr;
ZtRectangle g_visualEffectArea = {0, 0, 0, 0};

namespace {

void Release(ZtStringRef& x_string)
{
    // Clearing the reference as well makes a second release of the same field do nothing.
    if (x_string != nullptr) ZtValueRelease(x_string);
    x_string = nullptr;
}

ZtStringRef Retain(ZtStringRef string)
{
    return string != nullptr ? static_cast<ZtStringRef>(ZtValueRetain(string)) : nullptr;
}

// Status 0 with the foundation's error caught: nothing was made.
void OutOfMemory(ZtExecContext& context)
{
    context.SetStatus(kZtExecStatusError);
}

} // namespace

ZtVisualEffect::~ZtVisualEffect()
{
    while (arguments != nullptr) {
        // The link is read before the node is deleted, because its memory is gone afterwards.
        ZtVisualEffectArgumentNode* following = arguments->next;
        Release(arguments->key);
        Release(arguments->value);
        ZtMemoryDelete(arguments);
        arguments = following;
    }
    Release(name);
    Release(sound);
}

bool ZtVisualEffectCreate(ZtVisualEffect*& r_effect)
{
    void* block = nullptr;
    if (!ZtMemoryNew(sizeof(ZtVisualEffect), block)) return false;
    // The allocator hands out raw memory; constructing in place is what sets the defaults, such as
    // speed 32.
    r_effect = new (block) ZtVisualEffect;
    return true;
}

void ZtVisualEffectFree(ZtVisualEffect* effect)
{
    if (effect == nullptr) return;
    // Matches the placement construction: the destructor is run by hand and the block goes back to
    // the foundation's allocator, which a plain delete would bypass.
    effect->~ZtVisualEffect();
    ZtMemoryDelete(effect);
}

void ZtVisualEffectFreeQueue(ZtVisualEffect*& x_queue)
{
    while (x_queue != nullptr) {
        ZtVisualEffect* following = x_queue->next;
        ZtVisualEffectFree(x_queue);
        x_queue = following;
    }
}

void ZtVisualEffectArgumentRelease(ZtVisualEffectArgument& x_argument)
{
    Release(x_argument.key);
    Release(x_argument.value);
}

void ZtVisualEffectDescriptionRelease(ZtVisualEffectDescription& x_effect)
{
    for (uint32_t i = 0; i < x_effect.count; ++i)
        ZtVisualEffectArgumentRelease(x_effect.arguments[i]);
    ZtMemoryDeleteArray(x_effect.arguments);
    x_effect.arguments = nullptr;
    x_effect.count = 0;
    Release(x_effect.name);
    Release(x_effect.sound);
}

void ZtInterfaceEvalVisualEffectArgument(ZtExecContext& context, ZtStringRef value, ZtStringRef key, bool is_id,
                                         ZtVisualEffectArgument& r_argument)
{
    ZtStringRef text = nullptr;
    if (is_id) {
        // The formatted string is already a new reference, so it moves into the pair without
        // another retain; value "5" gives "id 5".
        if (!ZtStringFormat(text, "id %@", value)) {
            OutOfMemory(context);
            return;
        }
    } else {
        text = Retain(value);
    }
    r_argument.key = Retain(key);
    r_argument.value = text;
}

void ZtInterfaceEvalVisualEffect(ZtExecContext& context, ZtStringRef name, ZtStringRef sound,
                                 const ZtVisualEffectArgument* arguments, uint32_t count, uint32_t kind,
                                 uint32_t direction, uint32_t speed, uint32_t image,
                                 ZtVisualEffectDescription& r_effect)
{
    // Built in a local, so r_effect is untouched when the array cannot be made.
    ZtVisualEffectDescription effect;
    if (count != 0) {
        // Zero-filled: every pair starts empty.
        if (!ZtMemoryNewArray(count, effect.arguments)) {
            OutOfMemory(context);
            return;
        }
        effect.count = count;
        for (uint32_t i = 0; i < count; ++i) {
            effect.arguments[i].key = Retain(arguments[i].key);
            effect.arguments[i].value = Retain(arguments[i].value);
        }
    }
    effect.name = Retain(name);
    effect.sound = Retain(sound != nullptr ? sound : kZtEmptyString);
    effect.kind = kind;
    effect.direction = direction;
    effect.speed = speed;
    effect.image = image;
    r_effect = effect;
    // The copy above moved the references to r_effect; clearing the local leaves them one owner.
    effect.arguments = nullptr;
    effect.count = 0;
    effect.name = effect.sound = nullptr;
}

void ZtInterfaceExecVisualEffect(ZtExecContext& context, const ZtVisualEffectDescription& effect)
{
    ZtVisualEffect* record = nullptr;
    if (!ZtVisualEffectCreate(record)) {
        OutOfMemory(context);
        return;
    }
    for (uint32_t i = 0; i < effect.count; ++i) {
        ZtVisualEffectArgumentNode* node = nullptr;
        if (!ZtMemoryNew(node)) {
            // Also releases the nodes linked so far; the queue is unaffected, since the record
            // joins it last.
            ZtVisualEffectFree(record);
            OutOfMemory(context);
            return;
        }
        node->key = Retain(effect.arguments[i].key);
        node->value = Retain(effect.arguments[i].value);
        node->next = record->arguments;
        record->arguments = node;
    }
    record->name = Retain(effect.name);
    // An empty sound is left as null, so the record needs only a null test.
    if (effect.sound != nullptr && !ZtStringIsEmpty(effect.sound)) record->sound = Retain(effect.sound);
    record->kind = effect.kind;
    record->direction = effect.direction;
    record->speed = effect.speed;
    record->image = effect.image;
    // Holding the address of the link, not the record, lets an empty queue and a filled one take
    // the same path.
    ZtVisualEffect** tail = &g_pendingVisualEffects;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = record;
}
