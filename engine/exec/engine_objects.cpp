// The Engine module's object references: the target, the templates, the menu object and an object's
// owner, as the {object, part} pairs chunk expressions resolve. Every failure is error 92.

#include "engine/controls/audio_clip.h"
#include "engine/controls/button.h"
#include "engine/controls/eps.h"
#include "engine/controls/graphic.h"
#include "engine/controls/image.h"
#include "engine/controls/player.h"
#include "engine/controls/scrollbar.h"
#include "engine/controls/video_clip.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/object_references.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk.h"
#include "engine/script/exec_context.h"
#include "engine/script/property.h"
#include "engine/text/field.h"

namespace {

constexpr uint32_t kNoSuchObject = 92;

// The template object of each chunk kind, button (7) to stack (18); null where this build has none
// (EPS objects).
ZtObject* TemplateOfKind(uint32_t kind)
{
    switch (kind) {
    case kZtChunkKindTemplateFirst: return g_templateButton;
    case kZtChunkKindTemplateFirst + 1: return g_templateCard;
    case kZtChunkKindTemplateFirst + 2: return g_templateField;
    case kZtChunkKindTemplateFirst + 3: return g_templateGroup;
    case kZtChunkKindTemplateFirst + 4: return g_templateImage;
    case kZtChunkKindTemplateFirst + 5: return g_templateGraphic;
    case kZtChunkKindTemplateFirst + 6: return g_templateEps;
    case kZtChunkKindTemplateFirst + 7: return g_templateScrollbar;
    case kZtChunkKindTemplateFirst + 8: return g_templateAudioClip;
    case kZtChunkKindTemplateFirst + 9: return g_templateVideoClip;
    case kZtChunkKindTemplateFirst + 10: return g_templatePlayer;
    case kZtChunkKindTemplateLast: return g_templateStack;
    default: return nullptr;
    }
}

void Give(ZtExecContext& context, ZtObject* object, uint32_t part, ZtObjectRef& r_object)
{
    if (object == nullptr) {
        context.Throw(kNoSuchObject);
        return;
    }
    r_object = ZtObjectRef{object, part};
}

} // namespace

void ZtEngineEvalTargetAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    Give(context, g_targetObject, g_targetPart, r_object);
}

void ZtEngineEvalTemplateAsObject(ZtExecContext& context, uint32_t kind, ZtObjectRef& r_object)
{
    Give(context, TemplateOfKind(kind), 0, r_object);
}

void ZtEngineEvalMenuObjectAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    Give(context, g_menuObject, 0, r_object);
}

void ZtEngineEvalErrorObjectAsObject(ZtExecContext& context, ZtObjectRef& r_object)
{
    Give(context, g_errorDialogObject, 0, r_object);
}

void ZtEngineEvalOwnerAsObject(ZtExecContext& context, ZtObjectRef object, ZtObjectRef& r_owner)
{
    // The dispatcher owns the main stacks but is no object a script can reach.
    ZtObject* owner = object.object != nullptr ? object.object->GetOwner() : nullptr;
    if (owner != nullptr && owner == static_cast<ZtObject*>(g_dispatcher)) owner = nullptr;
    Give(context, owner, object.part_id, r_owner);
}

void ZtEngineEvalOwner(ZtExecContext& context, ZtObjectRef object, ZtValueRef& r_value)
{
    ZtStringRef name = nullptr;
    if (object.object == nullptr) {
        context.Throw(kNoSuchObject);
        return;
    }
    // The property read throws its own error when it fails.
    if (!object.object->GetStringProperty(context, object.part_id, kZtPropertyOwner, false, name)) {
        if (!context.HasError()) context.Throw(kNoSuchObject);
        return;
    }
    r_value = name;
}
