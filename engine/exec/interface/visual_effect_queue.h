// The queue of pending visual effects: the visual effect statement appends a record; the next card
// change or screen unlock plays and frees the whole queue (ZtStack::PlayVisualEffect); whatever is
// left at shutdown is freed with the engine.
#pragma once

#include <cstdint>

#include "engine/core/geometry_types.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;

// One named argument of a queued effect; the list holds them in the reverse of their written order.
struct ZtVisualEffectArgumentNode
{
    ZtVisualEffectArgumentNode* next = nullptr;
    ZtStringRef key = nullptr;   // owned
    ZtStringRef value = nullptr; // owned
};

// One queued effect. Records are made with ZtVisualEffectCreate and freed with ZtVisualEffectFree;
// the destructor releases the argument nodes, the name and the sound.
struct ZtVisualEffect
{
    ZtVisualEffect() = default;
    ~ZtVisualEffect();
    ZtVisualEffect(const ZtVisualEffect&) = delete;
    ZtVisualEffect& operator=(const ZtVisualEffect&) = delete;

    ZtVisualEffect* next = nullptr;
    ZtStringRef name = nullptr;  // owned
    ZtStringRef sound = nullptr; // owned; none when the sound is empty
    ZtVisualEffectArgumentNode* arguments = nullptr;
    uint32_t kind = 0;       // an effect word's id, 0 for a name only
    uint32_t direction = 0;  // a direction word's id, 0 when none
    uint32_t speed = 32;     // 30 very slow ... 34 very fast
    uint32_t image = 0;      // 37 black, 38 card, 39 gray, 40 inverse, 41 white; 0 when none
};

// A new empty record from the foundation's allocator; false (the out-of-memory error pending) when
// memory runs out.
bool ZtVisualEffectCreate(ZtVisualEffect*& r_effect);
void ZtVisualEffectFree(ZtVisualEffect* effect);

// The head of the queue, in queue order; null when nothing is pending.
extern ZtVisualEffect* g_pendingVisualEffects;
// The area the queued effects play over when the screen is unlocked: the rectangle recorded when the
// screen was locked for an effect.
extern ZtRectangle g_visualEffectArea;
// Frees every record of the queue and empties it.
void ZtVisualEffectFreeQueue(ZtVisualEffect*& x_queue);

// One argument pair of an effect description; both strings owned.
struct ZtVisualEffectArgument
{
    ZtStringRef key = nullptr;
    ZtStringRef value = nullptr;
};
void ZtVisualEffectArgumentRelease(ZtVisualEffectArgument& x_argument);

// An effect as the statement describes it: the arguments in their written order.
struct ZtVisualEffectDescription
{
    ZtStringRef name = nullptr;
    ZtStringRef sound = nullptr; // empty when none was given
    ZtVisualEffectArgument* arguments = nullptr;
    uint32_t count = 0;
    uint32_t kind = 0;
    uint32_t direction = 0;
    uint32_t speed = 32;
    uint32_t image = 38;
};
void ZtVisualEffectDescriptionRelease(ZtVisualEffectDescription& x_effect);

// The pair for an argument: the key retained, the value retained or, with the id flag, "id " and
// the value. Status 0 when memory runs out.
void ZtInterfaceEvalVisualEffectArgument(ZtExecContext& context, ZtStringRef value, ZtStringRef key, bool is_id,
                                         ZtVisualEffectArgument& r_argument);
// A description holding copies of the arguments (their strings retained); a missing sound becomes the
// empty string. Status 0 (nothing made) when memory runs out.
void ZtInterfaceEvalVisualEffect(ZtExecContext& context, ZtStringRef name, ZtStringRef sound,
                                 const ZtVisualEffectArgument* arguments, uint32_t count, uint32_t kind,
                                 uint32_t direction, uint32_t speed, uint32_t image,
                                 ZtVisualEffectDescription& r_effect);
// Appends a record made from the description to the queue; each argument node is added at the head
// of the record's list. Status 0 (nothing queued) when memory runs out.
void ZtInterfaceExecVisualEffect(ZtExecContext& context, const ZtVisualEffectDescription& effect);
