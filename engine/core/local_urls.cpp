// Local-file URLs, the "getURL" and "putURL" messages for the other schemes, and whole-value
// character set conversions.

#include "engine/core/local_urls.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/util.h"
#include "engine/objects/object.h"
#include "engine/script/exec_context.h"
#include "engine/script/output_hooks.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"

namespace {

bool IsAsciiLetter(ZtChar unit)
{
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
}

// The URL's characters; null for an empty URL.
std::vector<ZtChar> CharsOf(ZtStringRef url)
{
    uint32_t length = ZtStringGetLength(url);
    std::vector<ZtChar> chars(length);
    if (length != 0) ZtStringGetChars(url, ZtRange{0, length}, chars.data());
    return chars;
}

// True when the URL begins with the scheme (lower-case ASCII) in any letter case.
bool HasScheme(const std::vector<ZtChar>& chars, const char* scheme)
{
    size_t i = 0;
    for (; scheme[i] != 0; ++i) {
        if (i >= chars.size()) return false;
        ZtChar unit = chars[i];
        if (unit >= 'A' && unit <= 'Z') unit = ZtChar(unit + 32);
        if (unit != ZtChar(scheme[i])) return false;
    }
    return true;
}

bool RestOf(ZtStringRef url, uint32_t skip, ZtStringRef& r_path)
{
    uint32_t length = ZtStringGetLength(url);
    return ZtStringCopySubstring(url, ZtRange{skip, length - skip}, r_path);
}

// Sends the message with lock messages off for the call; answers the message path's status.
uint32_t SendUnlocked(ZtObject* target, ZtNameRef name, ZtParameter* parameters)
{
    if (target == nullptr) return kZtExecStatusNotHandled;
    bool locked = g_lockMessages;
    g_lockMessages = false;
    uint32_t status = target->Message(name, parameters);
    g_lockMessages = locked;
    return status;
}

} // namespace

bool ZtNetworkIsUrl(const ZtChar* chars, uint32_t length)
{
    if (length == 0 || !IsAsciiLetter(chars[0])) return false;
    uint32_t i = 1;
    for (; i < length && chars[i] != ':'; ++i) {
        ZtChar unit = chars[i];
        if (!IsAsciiLetter(unit) && !(unit >= '0' && unit <= '9') && unit != '+' && unit != '-' &&
            unit != '.')
            return false;
    }
    return i < length && i >= 2 && i + 1 < length;
}

void ZtNetworkFetchUrl(ZtExecContext& context, ZtStringRef url, ZtValueRef& r_value)
{
    r_value = nullptr;
    std::vector<ZtChar> chars = CharsOf(url);
    uint32_t length = uint32_t(chars.size());
    ZtStringRef path = nullptr;
    if (length >= 6 && HasScheme(chars, "file:")) {
        // The loaders give the empty value on failure as well, with the reason in the result.
        ZtStringRef text = nullptr;
        if (RestOf(url, 5, path)) ZtSystemLoadTextFile(path, text);
        r_value = text;
    } else if (length >= 9 && HasScheme(chars, "binfile:")) {
        ZtDataRef data = nullptr;
        if (RestOf(url, 8, path)) ZtSystemLoadBinaryFile(path, data);
        r_value = data;
    } else if (length >= 9 && HasScheme(chars, "resfile:")) {
        ZtSystemLoadResourceFile();
    } else if (ZtNetworkIsUrl(chars.data(), length)) {
        ZtParameter* parameter = new (std::nothrow) ZtParameter;
        if (parameter == nullptr) {
            context.SetStatus(kZtExecStatusError);
        } else {
            parameter->SetValue(url);
            uint32_t status = SendUnlocked(context.GetObject(), ZtNAME("getURL"), parameter);
            delete parameter;
            if (status == kZtExecStatusError)
                context.SetStatus(kZtExecStatusError);
            else if (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled)
                ZtUrlHookFetch(context, url);
        }
        if (g_urlResultVariable != nullptr) g_urlResultVariable->CopyValue(r_value);
    } else {
        ZtStringRef message;
        if (ZtStringFormat(message, "invalid URL: %@", url)) {
            context.SetTheResultToValue(message);
            ZtValueRelease(message);
        }
    }
    ZtValueRelease(path);
    if (r_value == nullptr) r_value = ZtRetain(ZtValueRef(kZtEmptyString));
}

void ZtNetworkStoreUrl(ZtExecContext& context, ZtStringRef url, ZtValueRef value, ZtObject* target)
{
    std::vector<ZtChar> chars = CharsOf(url);
    uint32_t length = uint32_t(chars.size());
    ZtStringRef path = nullptr;
    if (HasScheme(chars, "file:")) {
        ZtStringRef text;
        if (context.ConvertToString(value, text)) {
            if (RestOf(url, 5, path)) ZtSystemSaveTextFile(path, text);
            ZtValueRelease(text);
        }
    } else if (HasScheme(chars, "binfile:")) {
        ZtDataRef data;
        if (context.ConvertToData(value, data)) {
            if (RestOf(url, 8, path)) ZtSystemSaveBinaryFile(path, data);
            ZtValueRelease(data);
        }
    } else if (HasScheme(chars, "resfile:")) {
        ZtSystemSaveResourceFile();
    } else if (!ZtNetworkIsUrl(chars.data(), length)) {
        ZtStringRef message;
        if (ZtStringFormat(message, "invalid URL: %@", url)) {
            context.SetTheResultToValue(message);
            ZtValueRelease(message);
        }
    } else {
        ZtParameter* first = new (std::nothrow) ZtParameter;
        ZtParameter* second = new (std::nothrow) ZtParameter;
        if (first == nullptr || second == nullptr) {
            delete first;
            delete second;
            context.SetStatus(kZtExecStatusError);
            return;
        }
        first->SetValue(value);
        second->SetValue(url);
        first->SetNext(second);
        uint32_t status = SendUnlocked(target, ZtNAME("putURL"), first);
        delete first;
        if (status == kZtExecStatusError) {
            context.SetStatus(kZtExecStatusError);
        } else if (status == kZtExecStatusPassed || status == kZtExecStatusNotHandled) {
            ZtDataRef data;
            if (context.ConvertToData(value, data)) {
                ZtUrlHookPut(context, data, url);
                ZtValueRelease(data);
            }
        }
    }
    ZtValueRelease(path);
}

bool ZtUtilCharsetToUtf16Data(ZtDataRef data, uint32_t charset, ZtDataRef& r_data)
{
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    uint32_t length = ZtDataGetLength(data);
    uint32_t needed = ZtUtilCharsetToUtf16Buffer(bytes, length, nullptr, 0, charset);
    if (needed == 0) return length == 0 && ZtDataCreateWithBytes(nullptr, 0, r_data);
    std::vector<ZtChar> out((needed + 1) / 2);
    uint32_t written = ZtUtilCharsetToUtf16Buffer(bytes, length, out.data(), needed, charset);
    if (written == 0) return false;
    return ZtDataCreateWithBytes(out.data(), written, r_data);
}

bool ZtUtilUtf16ToCharsetData(ZtDataRef data, uint32_t charset, ZtDataRef& r_data)
{
    uint32_t length = ZtDataGetLength(data);
    std::vector<ZtChar> units(length / 2);
    if (!units.empty()) memcpy(units.data(), ZtDataGetBytePtr(data), units.size() * 2);
    uint32_t needed =
        ZtUtilUtf16ToCharsetBuffer(units.data(), uint32_t(units.size() * 2), nullptr, 0, charset);
    if (needed == 0) return units.empty() && ZtDataCreateWithBytes(nullptr, 0, r_data);
    std::vector<uint8_t> out(needed);
    uint32_t written =
        ZtUtilUtf16ToCharsetBuffer(units.data(), uint32_t(units.size() * 2), out.data(), needed, charset);
    if (written == 0) return false;
    return ZtDataCreateWithBytes(out.data(), written, r_data);
}
