// The Files module: the shell function, launching documents and URLs, the registry functions and
// the resource-fork functions. Each is a secure-mode check, one system call and a report.

#include "engine/core/globals.h"
#include "engine/exec/files.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/system/secure_mode.h"
#include "engine/system/system.h"
#include "engine/system/windows_services.h"

namespace {

void Stop(ZtExecContext& context)
{
    ZtErrorRef error = nullptr;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
    context.SetStatus(kZtExecStatusError);
}

bool ProcessesAllowed(ZtExecContext& context)
{
    if ((g_secureModeFlags & kZtSecureModeProcess) == 0) return true;
    context.Throw(681);
    return false;
}

bool RegistryAllowed(ZtExecContext& context, bool writing)
{
    uint32_t bit = writing ? kZtSecureModeRegistryWrite : kZtSecureModeRegistryRead;
    if ((g_secureModeFlags & bit) == 0) return true;
    context.Throw(682);
    return false;
}

bool DiskAllowed(ZtExecContext& context)
{
    if (ZtSecureModeCanAccessDisk()) return true;
    context.Throw(679);
    return false;
}

// The report of a registry or resource call: false (out of memory) stops; an error text goes to
// "the result" and the answer is to be empty; otherwise "the result" is cleared.
bool ServiceAnswered(ZtExecContext& context, bool called, ZtStringRef error)
{
    if (!called) {
        ZtValueRelease(error);
        Stop(context);
        return false;
    }
    if (error != nullptr) {
        context.SetTheResultToValue(error);
        ZtValueRelease(error);
        return false;
    }
    context.SetTheResultToEmpty();
    return true;
}

void GiveEmpty(ZtStringRef& r_value)
{
    r_value = static_cast<ZtStringRef>(ZtRetain(kZtEmptyString));
}

// The resource rows: all answer the error text of the system's absent resource service.
void ResourceText(ZtExecContext& context, bool (*call)(ZtStringRef&), ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!DiskAllowed(context)) return;
    ZtStringRef error = nullptr;
    bool called = call(error);
    ServiceAnswered(context, called, error);
    if (called) GiveEmpty(r_result);
}

bool IsUrlCharacter(ZtNativeChar c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    for (const char* kept = "$-_.+!*'%(),;/?:@&=#"; *kept != 0; ++kept)
        if (c == ZtNativeChar(*kept)) return true;
    return false;
}

} // namespace

// ---- The shell.

void ZtFilesEvalShell(ZtExecContext& context, ZtStringRef command, ZtStringRef& r_result)
{
    r_result = nullptr;
    if ((g_secureModeFlags & kZtSecureModeProcess) != 0) {
        ZtExecErrors.Add(541, 0, 0, command);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // The system layer adds 539 (cannot run) or 538 (interrupted) itself.
    if (ZtSystemShell(command, r_result) != 0) {
        ZtValueRelease(r_result);
        r_result = nullptr;
        Stop(context);
    }
}

// ---- Launching.

void ZtFilesExecLaunchDocument(ZtExecContext& context, ZtStringRef document)
{
    if (!ProcessesAllowed(context)) return;
    ZtStringRef absolute = nullptr;
    if (!ZtSystemResolvePath(document, absolute) || absolute == nullptr) {
        ZtValueRelease(absolute);
        Stop(context);
        return;
    }
    ZtSystemLaunchDocument(absolute);
    ZtValueRelease(absolute);
}

bool ZtFilesEncodeUrl(ZtStringRef url, ZtStringRef& r_encoded)
{
    r_encoded = nullptr;
    if (ZtStringBeginsWithCString(url, "file:", kZtStringOptionCompareCaseless)) return ZtStringCopy(url, r_encoded);
    ZtStringRef encoded = nullptr;
    if (!ZtStringCreateMutable(0, encoded)) return false;
    uint32_t length = ZtStringGetLength(url);
    for (uint32_t i = 0; i < length; ++i) {
        ZtNativeChar c = ZtUnicodeCharMapToNativeLossy(ZtStringGetCharAtIndex(url, i));
        bool appended = c < 0x80 && IsUrlCharacter(c) ? ZtStringAppendNativeChar(encoded, c)
                                                       : ZtStringAppendFormat(encoded, "%%%02X", unsigned(c));
        if (!appended) {
            ZtValueRelease(encoded);
            return false;
        }
    }
    return ZtStringCopyAndRelease(encoded, r_encoded);
}

void ZtFilesExecLaunchUrl(ZtExecContext& context, ZtStringRef url)
{
    ZtStringRef encoded = nullptr;
    if (!ZtFilesEncodeUrl(url, encoded)) {
        Stop(context);
        return;
    }
    if (ProcessesAllowed(context)) ZtSystemLaunchUrl(encoded);
    ZtValueRelease(encoded);
}

// ---- The registry.

void ZtFilesEvalDeleteRegistry(ZtExecContext& context, ZtStringRef key, bool& r_result)
{
    r_result = false;
    if (!RegistryAllowed(context, true)) return;
    ZtStringRef error = nullptr;
    bool called = ZtSystemDeleteRegistry(key, error);
    r_result = ServiceAnswered(context, called, error);
}

void ZtFilesEvalListRegistry(ZtExecContext& context, ZtStringRef key, ZtStringRef& r_result)
{
    r_result = nullptr;
    if (!RegistryAllowed(context, false)) return;
    ZtStringRef list = nullptr, error = nullptr;
    bool called = ZtSystemListRegistry(key, list, error);
    if (ServiceAnswered(context, called, error) && list != nullptr) {
        r_result = list;
        return;
    }
    ZtValueRelease(list);
    if (context.GetStatus() != kZtExecStatusError) GiveEmpty(r_result);
}

void ZtFilesEvalQueryRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtValueRef& r_result,
                                      ZtStringRef& r_type)
{
    r_result = nullptr;
    r_type = nullptr;
    if (!RegistryAllowed(context, false)) return;
    ZtValueRef value = nullptr;
    ZtStringRef type = nullptr, error = nullptr;
    bool called = ZtSystemQueryRegistry(key, value, type, error);
    if (ServiceAnswered(context, called, error) && value != nullptr) {
        r_result = value;
        if (type != nullptr)
            r_type = type;
        else
            GiveEmpty(r_type);
        return;
    }
    ZtValueRelease(value);
    ZtValueRelease(type);
    if (context.GetStatus() == kZtExecStatusError) return;
    r_result = ZtRetain(ZtValueRef(kZtEmptyString));
    GiveEmpty(r_type);
}

void ZtFilesEvalQueryRegistry(ZtExecContext& context, ZtStringRef key, ZtValueRef& r_result)
{
    ZtStringRef type = nullptr;
    ZtFilesEvalQueryRegistryWithType(context, key, r_result, type);
    ZtValueRelease(type);
}

void ZtFilesEvalSetRegistryWithType(ZtExecContext& context, ZtStringRef key, ZtValueRef value, ZtStringRef type,
                                    bool& r_result)
{
    r_result = false;
    if (!RegistryAllowed(context, true)) return;
    // Strings, expandable strings, links and string lists take the value as text, "none" takes
    // none, every other type takes its bytes.
    uint32_t code = ZtRegistryTypeFromName(type);
    ZtValueRef converted = nullptr;
    bool made = true;
    if (code == 1 || code == 2 || code == 6 || code == 7) {
        ZtStringRef text = nullptr;
        made = context.ConvertToString(value, text);
        converted = text;
    } else if (code != 0) {
        ZtDataRef data = nullptr;
        made = context.ConvertToData(value, data);
        converted = data;
    }
    if (!made) {
        Stop(context);
        return;
    }
    ZtStringRef error = nullptr;
    bool called = ZtSystemSetRegistry(key, converted, type != nullptr ? type : kZtEmptyString, error);
    ZtValueRelease(converted);
    r_result = ServiceAnswered(context, called, error);
}

void ZtFilesEvalSetRegistry(ZtExecContext& context, ZtStringRef key, ZtValueRef value, bool& r_result)
{
    ZtFilesEvalSetRegistryWithType(context, key, value, kZtEmptyString, r_result);
}

// ---- Resources.

void ZtFilesEvalCopyResource(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef,
                             ZtStringRef& r_result)
{
    ResourceText(context, ZtSystemCopyResource, r_result);
}

void ZtFilesEvalCopyResourceWithNewId(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef,
                                      ZtStringRef, ZtStringRef& r_result)
{
    ResourceText(context, ZtSystemCopyResource, r_result);
}

void ZtFilesEvalDeleteResource(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef& r_result)
{
    ResourceText(context, ZtSystemDeleteResource, r_result);
}

void ZtFilesEvalGetResource(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef, ZtDataRef& r_result)
{
    r_result = nullptr;
    ZtStringRef text = nullptr;
    ResourceText(context, ZtSystemGetResource, text);
    if (text == nullptr) return;
    ZtValueRelease(text);
    r_result = static_cast<ZtDataRef>(ZtRetain(kZtEmptyData));
}

void ZtFilesEvalGetResources(ZtExecContext& context, ZtStringRef, ZtStringRef& r_result)
{
    ResourceText(context, ZtSystemGetResources, r_result);
}

void ZtFilesEvalGetResourcesWithType(ZtExecContext& context, ZtStringRef, ZtStringRef, ZtStringRef& r_result)
{
    ResourceText(context, ZtSystemGetResources, r_result);
}

void ZtFilesEvalSetResource(ZtExecContext& context, ZtDataRef, ZtStringRef, ZtStringRef, ZtStringRef, ZtStringRef,
                            ZtStringRef, ZtStringRef& r_result)
{
    ResourceText(context, ZtSystemSetResource, r_result);
}
