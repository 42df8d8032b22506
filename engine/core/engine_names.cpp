// Making and releasing the engine's name constants.

#include "engine/core/engine_names.h"

#define ZT_ENGINE_NAME(global, text) ZtNameRef global = nullptr;
#include "engine/core/engine_names.inc"
#undef ZT_ENGINE_NAME

namespace {

struct NameSlot
{
    ZtNameRef* global;
    const char* text;
};

const NameSlot kNames[] = {
#define ZT_ENGINE_NAME(global, text) {&global, text},
#include "engine/core/engine_names.inc"
#undef ZT_ENGINE_NAME
};

static_assert(sizeof(kNames) / sizeof(kNames[0]) == kZtEngineNameCount);

} // namespace

bool ZtEngineCreateNames()
{
    for (const NameSlot& slot : kNames) {
        ZtStringRef text = nullptr;
        if (!ZtStringCreateWithCString(slot.text, text) || !ZtNameCreateAndRelease(text, *slot.global)) {
            if (text != nullptr) ZtValueRelease(text);
            ZtEngineReleaseNames();
            return false;
        }
    }
    return true;
}

void ZtEngineReleaseNames()
{
    for (const NameSlot& slot : kNames) {
        if (*slot.global != nullptr) ZtValueRelease(*slot.global);
        *slot.global = nullptr;
    }
}
