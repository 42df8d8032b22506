// Output and environment hooks.

#include "engine/script/output_hooks.h"

#include "engine/core/globals.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"

// Routes message output into the variable behind g_messageVariable and gives constant replies for
// server settings. The preposition is first mapped to a set mode, and only then is the variable
// tested and written, so its Set decides the final answer. The setters store nothing: a session
// lifetime set to 60 answers true and still reads back as 0.
bool ZtMessageVariableSet(ZtExecContext& context, uint32_t preposition, ZtValueRef value)
{
    uint32_t mode;
    switch (preposition) {
    case kZtMessagePrepositionInto:
    case kZtMessagePrepositionMarkupEcho:
        mode = kZtVariableSetInto;
        break;
    case kZtMessagePrepositionAfter:
        mode = kZtVariableSetAfter;
        break;
    case kZtMessagePrepositionBefore:
        mode = kZtVariableSetBefore;
        break;
    default:
        return false;
    }
    // With no variable the output is dropped and the caller learns it from false; the test also
    // keeps Set from being called through null.
    if (g_messageVariable == nullptr) return false;
    return g_messageVariable->Set(context, value, mode);
}

int32_t ZtServerGetErrorMode()
{
    return 0;
}

void ZtServerSetErrorMode(int32_t) {}

int32_t ZtServerGetOutputTextEncoding()
{
    return 1;
}

void ZtServerSetOutputTextEncoding(int32_t) {}

int32_t ZtServerGetOutputLineEndings()
{
    return 2;
}

void ZtServerSetOutputLineEndings(int32_t) {}

void ZtServerGetSessionSavePath(ZtStringRef& r_path)
{
    // The caller gets a reference of its own to release, hence the retain. Whatever r_path held
    // before is overwritten without a release.
    r_path = ZtRetain(kZtEmptyString);
}

bool ZtServerSetSessionSavePath(ZtStringRef)
{
    return true;
}

uint32_t ZtServerGetSessionLifetime()
{
    return 0;
}

bool ZtServerSetSessionLifetime(uint32_t)
{
    return true;
}

void ZtServerGetSessionCookieName(ZtStringRef& r_name)
{
    r_name = ZtRetain(kZtEmptyString);
}

bool ZtServerSetSessionCookieName(ZtStringRef)
{
    return true;
}

void ZtServerGetSessionId(ZtStringRef& r_id)
{
    r_id = ZtRetain(kZtEmptyString);
}

bool ZtServerSetSessionId(ZtStringRef)
{
    return true;
}

bool ZtServerPutMarkup(ZtExecContext&, ZtValueRef)
{
    return false;
}

void ZtUrlHookFetch(ZtExecContext&, ZtStringRef) {}
void ZtUrlHookPut(ZtExecContext&, ZtDataRef, ZtStringRef) {}
void ZtUrlHookPostTo(ZtExecContext&, ZtDataRef, ZtStringRef) {}
void ZtUrlHookDelete(ZtExecContext&, ZtStringRef) {}
void ZtUrlHookLoad(ZtExecContext&, ZtStringRef, ZtStringRef) {}
void ZtUrlHookUnload(ZtExecContext&, ZtStringRef) {}
