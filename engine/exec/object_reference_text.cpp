// Resolving a text that names an object.

#include "engine/exec/object_reference_text.h"

#include "engine/core/globals.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"

bool ZtExecResolveObjectReference(ZtExecContext& context, ZtStringRef text, ZtObject*& r_object)
{
    r_object = nullptr;
    g_errorSuppression++;
    ZtChunk* chunk = ZtChunkParseObjectReference(context, text);
    ZtObjectRef object{nullptr, 0};
    if (chunk != nullptr) {
        uint32_t status = context.GetStatus();
        // The status is set to normal so that HasError speaks of ResolveObject alone. The status
        // found after parsing is put back afterwards, so a failed resolve shows only in the null
        // object and the false return, not in the context.
        context.SetStatus(kZtExecStatusNormal);
        chunk->ResolveObject(context, object, true);
        if (context.HasError()) object.object = nullptr;
        context.SetStatus(status);
        delete chunk;
    }
    g_errorSuppression--;
    r_object = object.object;
    return r_object != nullptr;
}
