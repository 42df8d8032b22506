// The import command for audio clips: a sound file becomes a new audio clip of the default stack.

#include <new>

#include "engine/controls/audio_clip.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/exec/interface/import_export.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/system/file_handle.h"
#include "engine/system/system.h"

// Every path, failed or not, ends the busy cursor it began. The checks run in order, so disk
// access is asked first and the file is opened only once the stack is known to accept changes.
void ZtInterfaceExecImportAudioClip(ZtExecContext& context, ZtStringRef file)
{
    constexpr uint32_t kErrorCantOpen = 262;
    constexpr uint32_t kErrorCantImport = 263;
    constexpr uint32_t kErrorCantModify = 264;
    // Picked once, so that the begin and end calls name the same stack.
    ZtStack* busy = context.GetObject() != nullptr ? context.GetObject()->GetStack() : g_defaultStack;
    ZtCursorBeginBusy(busy, false);
    ZtStack* stack = g_defaultStack;
    ZtSystemFileHandle* handle = nullptr;
    if (!context.EnsureDiskAccessIsAllowed()) {
        // The error is raised already.
    } else if (stack == nullptr || (stack->GetFlags() & kZtStackFlagCantModify) != 0) {
        context.Throw(kErrorCantModify);
    } else if ((handle = ZtSystemOpenFile(file, kZtFileOpenRead, false, false, 0)) == nullptr) {
        context.Throw(kErrorCantOpen);
    } else {
        // The nothrow form yields null when memory runs out, which then takes the same error path
        // as a failed import.
        auto* clip = new (std::nothrow) ZtAudioClip;
        if (clip == nullptr || !clip->Import(file, handle)) {
            delete clip;
            context.Throw(kErrorCantImport);
        } else {
            // The stack takes the clip over here, so it is not deleted.
            stack->AppendAudioClip(clip);
        }
        ZtFileClose(handle);
    }
    ZtCursorEndBusy(busy, false);
}
