// The Scripting module: alternate languages and inter-application messages.

#include "engine/exec/scripting.h"

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/system/secure_mode.h"
#include "engine/system/system.h"

// Checks what the secure mode allows before handing scripting commands to the system layer.
// Running an alternate language and sending to a program throw when barred, while listing the
// languages answers an empty string instead. The request operations empty "it" after their system
// call; the replies just make theirs.
void ZtScriptingEvalAlternateLanguages(ZtExecContext& context, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!ZtSecureModeCanDoAlternate()) {
        r_result = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
        return;
    }
    ZtProperListRef languages = nullptr;
    ZtStringRef list = nullptr;
    bool made = ZtSystemGetAlternateLanguages(languages) && ZtStringCreateMutable(0, list);
    // The first failed step clears made and ends the loop, and the releases below still run.
    for (uint32_t i = 0; made && i < ZtProperListGetLength(languages); ++i) {
        ZtStringRef language = nullptr;
        // The newline goes before each language but the first, so A and B give two lines with none
        // trailing.
        made = context.ConvertToString(ZtProperListFetchElementAtIndex(languages, i), language) &&
               (i == 0 || ZtStringAppendChar(list, '\n')) && ZtStringAppend(list, language);
        ZtValueRelease(language);
    }
    ZtValueRelease(languages);
    if (made && ZtStringCopyAndRelease(list, r_result)) return;
    // Reached on failure alone: on success ZtStringCopyAndRelease has already used up list.
    ZtValueRelease(list);
    r_result = nullptr;
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    context.SetStatus(kZtExecStatusError);
}

void ZtScriptingExecDoAsAlternateLanguage(ZtExecContext& context, ZtStringRef script, ZtStringRef language)
{
    if (!ZtSecureModeCanDoAlternate()) {
        context.Throw(697);
        return;
    }
    ZtSystemDoAlternateLanguage(script, language);
}

void ZtScriptingExecSendToProgram(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef event_type, bool)
{
    // The length check comes before the secure mode check, so a 7-character type throws 529 even
    // while processes are barred. A null type skips it.
    if (event_type != nullptr && ZtStringGetLength(event_type) != 8) {
        context.Throw(529);
        return;
    }
    if ((g_secureModeFlags & kZtSecureModeProcess) != 0) {
        context.Throw(681);
        return;
    }
    ZtSystemSendToProgram();
}

void ZtScriptingExecReply(ZtExecContext&, ZtStringRef, ZtStringRef)
{
    ZtSystemReply();
}

void ZtScriptingExecReplyError(ZtExecContext&, ZtStringRef)
{
    ZtSystemReply();
}

void ZtScriptingExecRequestAppleEvent(ZtExecContext& context, uint32_t, ZtStringRef)
{
    ZtSystemRequest();
    context.SetItToEmpty();
}

void ZtScriptingExecRequestFromProgram(ZtExecContext& context, ZtStringRef, ZtStringRef)
{
    ZtSystemRequestFromProgram();
    context.SetItToEmpty();
}
