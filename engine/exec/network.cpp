// The Network module: socket statements and functions over the socket layer, host queries, the
// network properties, proxy settings and the URL operations that become messages to scripts.

#include "engine/exec/network.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "engine/core/globals.h"
#include "engine/core/local_urls.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/exec/files.h"
#include "engine/exec/strings/text_chunks.h"
#include "engine/exec/strings/regex.h"
#include "engine/objects/object.h"
#include "engine/platform/windows/script_environment.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "engine/script/parameter.h"
#include "engine/script/variable.h"
#include "engine/script/variable_ref.h"
#include "engine/system/host_lookup.h"
#include "engine/system/secure_mode.h"
#include "engine/system/sockets.h"
#include "engine/system/system.h"

ZtStringRef g_httpProxy = nullptr;
ZtStringRef g_httpHeaders = nullptr;
ZtStringRef g_ftpProxyHost = nullptr;
uint16_t g_ftpProxyPort = 0;

namespace {

const char kNotOpen[] = "socket is not open";

// Network access as secure mode allows it; a refusal may be lifted by the mode's URL hook for
// `hook_text`. A refusal stops the statement with the error.
bool NetworkAllowed(ZtExecContext& context, ZtStringRef hook_text)
{
    if (ZtSecureModeCanAccessNetwork()) return true;
    if (hook_text != nullptr && ZtModeIsUrlAllowed(hook_text)) return true;
    return context.EnsureNetworkAccessIsAllowed();
}

ZtSocket* OpenSocketNamed(ZtNameRef name)
{
    uint16_t index = 0;
    return ZtIOLookupSocket(name, index) ? g_sockets[index] : nullptr;
}

bool EmptyResult(ZtStringRef& r_result)
{
    return ZtStringCopy(kZtEmptyString, r_result);
}

void ZtNetworkOpenSocketCommon(ZtExecContext& context, ZtNameRef name, ZtNameRef message, bool datagram,
                               bool secure, bool verify, ZtNameRef verify_name)
{
    if (!NetworkAllowed(context, ZtNameGetString(name))) return;
    if (OpenSocketNamed(name) != nullptr) {
        context.SetTheResultToCString("socket is already open");
        return;
    }
    context.SetTheResultToEmpty();
    ZtSocket* socket =
        ZtSocketOpen(name, datagram, context.GetObject(), message, secure, verify, verify_name);
    if (socket != nullptr) ZtSocketRegister(socket);
}

void ZtNetworkAcceptCommon(ZtExecContext& context, uint32_t port, ZtNameRef message, bool datagram,
                           bool secure)
{
    context.SetTheResultToEmpty();
    if (!NetworkAllowed(context, nullptr)) return;
    // A port beyond 16 bits would listen on another port than the script named.
    if (port > 65535) {
        context.SetTheResultToCString("not a valid port");
        return;
    }
    ZtSocket* socket = ZtSocketListen(uint16_t(port), context.GetObject(), message, datagram, secure);
    if (socket != nullptr) ZtSocketRegister(socket);
}

void ZtNetworkReadFromSocketCommon(ZtExecContext& context, ZtNameRef name, uint32_t count,
                                   ZtStringRef delimiter, ZtNameRef message)
{
    ZtSocket* socket = OpenSocketNamed(name);
    if (socket == nullptr) {
        context.SetTheResultToCString(kNotOpen);
        return;
    }
    bool waits = message == nullptr || ZtNameIsEmpty(message);
    if (socket->datagram && waits) {
        context.Throw(779);
        return;
    }
    context.SetTheResultToEmpty();
    char* native = nullptr;
    if (delimiter != nullptr && !ZtStringConvertToCString(delimiter, native)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtDataRef data = ZtSocketReadData(socket, context, count, native, waits ? nullptr : message);
    ZtMemoryDeallocate(native);
    if (!waits) {
        ZtValueRelease(data);
        return;
    }
    if (data != nullptr) {
        context.SetItToValue(data);
        ZtValueRelease(data);
    } else {
        context.SetItToValue(kZtEmptyData);
    }
}

// Sends a URL message with the values along the message path from the running handler's object.
// When nothing handles it, the built-in handler of this build does nothing. A message whose answer
// is "the result" goes as a send does, since a plain message clears the result when it ends.
uint32_t SendUrlMessage(ZtExecContext& context, const char* message, std::initializer_list<ZtValueRef> values,
                        bool answers_in_result = false)
{
    ZtObject* target = context.GetObject();
    if (target == nullptr) return kZtExecStatusNotHandled;
    bool ok = true;
    ZtParameter* parameters = ZtParameter::CreateChain(values.begin(), uint32_t(values.size()), ok);
    if (!ok) {
        context.SetStatus(kZtExecStatusError);
        return kZtExecStatusError;
    }
    uint32_t status = target->Message(ZtNAME(message), parameters, true, answers_in_result);
    delete parameters;
    if (status == kZtExecStatusError) context.SetStatus(kZtExecStatusError);
    return status;
}

void ResultAsString(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtValueRef value = g_resultVariable != nullptr ? g_resultVariable->GetValueRef() : nullptr;
    if (value == nullptr || !context.ConvertToString(value, r_result)) EmptyResult(r_result);
}

std::vector<ZtChar> CharsOf(ZtStringRef text)
{
    uint32_t length = ZtStringGetLength(text);
    std::vector<ZtChar> chars(length);
    if (length != 0) ZtStringGetChars(text, ZtRange{0, length}, chars.data());
    return chars;
}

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

void InvalidUrl(ZtExecContext& context, ZtStringRef url)
{
    ZtStringRef text = nullptr;
    if (ZtStringFormat(text, "invalid URL: %@", url)) {
        context.SetTheResultToValue(text);
        ZtValueRelease(text);
    }
}

void Replace(ZtStringRef& x_global, ZtStringRef value)
{
    ZtStringRef copy = nullptr;
    if (!ZtStringCopy(value, copy)) return;
    ZtValueRelease(x_global);
    x_global = copy;
}

void Get(ZtStringRef global, ZtStringRef& r_value)
{
    if (global == nullptr || !ZtStringCopy(global, r_value)) EmptyResult(r_value);
}

} // namespace

// ---- Sockets.

void ZtNetworkExecOpenSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef)
{
    ZtNetworkOpenSocketCommon(context, name, message, false, false, false, kZtEmptyName);
}

void ZtNetworkExecOpenDatagramSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef)
{
    ZtNetworkOpenSocketCommon(context, name, message, true, false, false, kZtEmptyName);
}

void ZtNetworkExecOpenSecureSocket(ZtExecContext& context, ZtNameRef name, ZtNameRef message, ZtNameRef host,
                                   bool verification)
{
    ZtNetworkOpenSocketCommon(context, name, message, false, true, verification,
                              host != nullptr ? host : kZtEmptyName);
}

void ZtNetworkExecCloseSocket(ZtExecContext& context, ZtNameRef name)
{
    ZtSocket* socket = OpenSocketNamed(name);
    if (socket == nullptr) {
        context.SetTheResultToCString(kNotOpen);
        return;
    }
    socket->Close();
    context.SetTheResultToEmpty();
}

void ZtNetworkExecAcceptConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message)
{
    ZtNetworkAcceptCommon(context, port, message, false, false);
}

void ZtNetworkExecAcceptDatagramConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message)
{
    ZtNetworkAcceptCommon(context, port, message, true, false);
}

void ZtNetworkExecAcceptSecureConnectionsOnPort(ZtExecContext& context, uint32_t port, ZtNameRef message,
                                                bool)
{
    ZtNetworkAcceptCommon(context, port, message, false, true);
}

void ZtNetworkExecReadFromSocketFor(ZtExecContext& context, ZtNameRef name, uint32_t count, uint32_t unit,
                                    ZtNameRef message)
{
    const char* delimiter = unit == kZtFileUnitItem   ? ","
                            : unit == kZtFileUnitLine ? "\n"
                            : unit == kZtFileUnitWord ? " "
                                                      : nullptr;
    ZtStringRef text = nullptr;
    if (delimiter != nullptr && !ZtStringCreateWithCString(delimiter, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtNetworkReadFromSocketCommon(context, name, delimiter != nullptr ? 0 : count, text, message);
    ZtValueRelease(text);
}

void ZtNetworkExecReadFromSocketUntil(ZtExecContext& context, ZtNameRef name, ZtStringRef sentinel,
                                      ZtNameRef message)
{
    ZtNetworkReadFromSocketCommon(context, name, 0, sentinel != nullptr ? sentinel : kZtEmptyString, message);
}

void ZtNetworkExecWriteToSocket(ZtExecContext& context, ZtNameRef name, ZtStringRef data, ZtNameRef message)
{
    ZtSocket* socket = OpenSocketNamed(name);
    if (socket == nullptr) {
        context.SetTheResultToCString(kNotOpen);
        return;
    }
    context.SetTheResultToEmpty();
    ZtSocketWriteData(data, socket, context.GetObject(), message);
}

void ZtNetworkEvalOpenSockets(ZtExecContext& context, ZtStringRef& r_result)
{
    ZtIOCheckSockets(ZtSystemGetCurrentTime());
    ZtListRef list = nullptr;
    if (!ZtListCreateMutable('\n', list)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    bool ok = true;
    for (uint16_t i = 0; i < g_socketCount && ok; ++i)
        if (!g_sockets[i]->closing) ok = ZtListAppend(list, ZtNameGetString(g_sockets[i]->name));
    if (!ok || !ZtListCopyAsStringAndRelease(list, r_result)) {
        ZtValueRelease(list);
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtNetworkEvalHostAddress(ZtExecContext& context, ZtNameRef socket_name, ZtStringRef& r_result)
{
    ZtSocket* socket = OpenSocketNamed(socket_name);
    bool ok = socket != nullptr ? ZtSocketGetLocalAddress(socket, r_result)
                                : ZtStringCreateWithCString("not an open socket", r_result);
    if (!ok) context.SetStatus(kZtExecStatusError);
}

void ZtNetworkEvalPeerAddress(ZtExecContext& context, ZtNameRef socket_name, ZtStringRef& r_result)
{
    ZtSocket* socket = OpenSocketNamed(socket_name);
    bool ok = socket != nullptr ? ZtSocketGetPeerAddress(socket, r_result)
                                : ZtStringCreateWithCString("not an open socket", r_result);
    if (!ok) context.SetStatus(kZtExecStatusError);
}

void ZtNetworkEvalHostAddressToName(ZtExecContext& context, ZtStringRef address, ZtStringRef& r_result)
{
    ZtStringRef name = nullptr;
    if (!ZtSocketAddressToName(address, name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    // Checked after the lookup, so the mode's hook can judge the name found; a refused name is
    // dropped.
    if (!NetworkAllowed(context, name)) {
        ZtValueRelease(name);
        return;
    }
    r_result = name;
}

void ZtNetworkEvalHostNameToAddress(ZtExecContext& context, ZtStringRef host, ZtNameRef message,
                                    ZtStringRef& r_result)
{
    if (!NetworkAllowed(context, host)) return;
    if (!ZtSocketNameToAddresses(host, context.GetObject(), message, r_result)) EmptyResult(r_result);
}

void ZtNetworkEvalHostName(ZtExecContext& context, ZtStringRef& r_result)
{
    if (!ZtSocketGetHostName(r_result)) context.SetStatus(kZtExecStatusError);
}

void ZtNetworkEvalDNSServers(ZtExecContext& context, ZtStringRef& r_result)
{
    if (!NetworkAllowed(context, nullptr)) return;
    ZtProperListRef servers = nullptr;
    ZtListRef list = nullptr;
    bool ok = ZtListCreateMutable('\n', list);
    if (ok && ZtSystemGetDnsServers(servers)) {
        uint32_t count = ZtProperListGetLength(servers);
        for (uint32_t i = 0; i < count && ok; ++i)
            ok = ZtListAppend(list, ZtProperListFetchElementAtIndex(servers, i));
    }
    ZtValueRelease(servers);
    if (!ok || !ZtListCopyAsStringAndRelease(list, r_result)) {
        ZtValueRelease(list);
        context.SetStatus(kZtExecStatusError);
    }
}

// ---- Properties.

void ZtNetworkGetSocketTimeout(ZtExecContext&, double& r_milliseconds)
{
    r_milliseconds = g_socketTimeout * 1000.0;
}

void ZtNetworkSetSocketTimeout(ZtExecContext&, double milliseconds)
{
    g_socketTimeout = milliseconds < 1.0 ? 0.001 : milliseconds / 1000.0;
}

void ZtNetworkGetDefaultNetworkInterface(ZtExecContext&, ZtStringRef& r_value)
{
    if (g_defaultNetworkInterface == nullptr ||
        !ZtStringCreateWithCString(g_defaultNetworkInterface, r_value))
        EmptyResult(r_value);
}

void ZtNetworkSetDefaultNetworkInterface(ZtExecContext& context, ZtStringRef value)
{
    if (value == nullptr || ZtStringIsEmpty(value)) {
        ZtMemoryDeallocate(g_defaultNetworkInterface);
        g_defaultNetworkInterface = nullptr;
        return;
    }
    ZtStringRef pattern = nullptr;
    bool matched = false;
    if (ZtStringCreateWithCString(
            "\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
            "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b",
            pattern)) {
        ZtRegexCacheEntry* entry = ZtRegexCompile(pattern, true);
        matched = entry != nullptr && ZtRegexExecute(entry, value, 0, ZtStringGetLength(value));
    }
    ZtValueRelease(pattern);
    if (!matched) {
        context.Throw(742);
        return;
    }
    char* text = nullptr;
    if (!ZtStringConvertToCString(value, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtMemoryDeallocate(g_defaultNetworkInterface);
    g_defaultNetworkInterface = text;
}

void ZtNetworkGetAllowDatagramBroadcasts(ZtExecContext&, bool& r_value)
{
    r_value = g_allowDatagramBroadcasts;
}

void ZtNetworkSetAllowDatagramBroadcasts(ZtExecContext&, bool value)
{
    g_allowDatagramBroadcasts = value;
}

void ZtNetworkGetHttpProxy(ZtExecContext&, ZtStringRef& r_value)
{
    Get(g_httpProxy, r_value);
}

void ZtNetworkSetHttpProxy(ZtExecContext&, ZtStringRef value)
{
    Replace(g_httpProxy, value);
}

void ZtNetworkGetHttpHeaders(ZtExecContext&, ZtStringRef& r_value)
{
    Get(g_httpHeaders, r_value);
}

void ZtNetworkSetHttpHeaders(ZtExecContext&, ZtStringRef value)
{
    Replace(g_httpHeaders, value);
}

void ZtNetworkGetFtpProxy(ZtExecContext& context, ZtStringRef& r_value)
{
    if (g_ftpProxyHost == nullptr || ZtStringIsEmpty(g_ftpProxyHost)) {
        EmptyResult(r_value);
        return;
    }
    if (!ZtStringFormat(r_value, "%@:%d", g_ftpProxyHost, int(g_ftpProxyPort)))
        context.SetStatus(kZtExecStatusError);
}

void ZtNetworkSetFtpProxy(ZtExecContext& context, ZtStringRef value)
{
    uint32_t length = ZtStringGetLength(value);
    uint32_t colon = 0;
    bool has_colon = ZtStringFirstIndexOfChar(value, ':', 0, kZtStringOptionCompareExact, colon);
    ZtStringRef host = nullptr, port = nullptr;
    if (!ZtStringCopySubstring(value, ZtRange{0, has_colon ? colon : length}, host) ||
        (has_colon && !ZtStringCopySubstring(value, ZtRange{colon + 1, length - colon - 1}, port))) {
        ZtValueRelease(host);
        context.SetStatus(kZtExecStatusError);
        return;
    }
    ZtValueRelease(g_ftpProxyHost);
    g_ftpProxyHost = host;
    if (!has_colon) {
        g_ftpProxyPort = 80;
        return;
    }
    // Only a whole decimal number up to 65535 replaces the port.
    std::vector<ZtChar> digits = CharsOf(port);
    ZtValueRelease(port);
    uint32_t number = 0;
    bool whole = !digits.empty();
    for (ZtChar unit : digits) {
        if (unit < '0' || unit > '9' || (number = number * 10 + uint32_t(unit - '0')) > 65535) {
            whole = false;
            break;
        }
    }
    if (whole) g_ftpProxyPort = uint16_t(number);
}

void ZtNetworkGetUrlResponse(ZtExecContext& context, ZtStringRef& r_value)
{
    ZtValueRef value = g_urlResultVariable != nullptr ? g_urlResultVariable->GetValueRef() : nullptr;
    if (value == nullptr || !context.ConvertToString(value, r_value)) EmptyResult(r_value);
}

void ZtNetworkGetNetworkInterfaces(ZtExecContext& context, ZtStringRef& r_value)
{
    if (!ZtWindowsListIPAddresses(r_value)) context.SetStatus(kZtExecStatusError);
}

// ---- URLs.

void ZtNetworkEvalCachedUrls(ZtExecContext& context, ZtStringRef& r_result)
{
    if (SendUrlMessage(context, "getCachedURLs", {}, true) == kZtExecStatusError) return;
    ResultAsString(context, r_result);
}

namespace {

bool IsString(ZtValueRef value)
{
    return value != nullptr && ZtValueGetTypeCode(value) == kZtValueTypeCodeString;
}

// A new value of the content with the value after it, or before it with `value_first`: text when
// both are strings, else data. Null when a conversion or memory fails.
ZtValueRef JoinUrlContent(ZtExecContext& context, ZtValueRef content, ZtValueRef value, bool value_first)
{
    if (IsString(content) && IsString(value)) {
        ZtStringRef joined = nullptr;
        bool ok = ZtStringMutableCopy(ZtStringRef(content), joined) &&
                  (value_first ? ZtStringPrepend(joined, ZtStringRef(value))
                               : ZtStringAppend(joined, ZtStringRef(value)));
        if (ok) return joined;
        ZtValueRelease(joined);
        return nullptr;
    }
    ZtDataRef base = nullptr, extra = nullptr, joined = nullptr;
    bool ok = context.ConvertToData(content, base) && context.ConvertToData(value, extra) &&
              ZtDataMutableCopy(base, joined) &&
              (value_first ? ZtDataPrepend(joined, extra) : ZtDataAppend(joined, extra));
    ZtValueRelease(base);
    ZtValueRelease(extra);
    if (ok) return joined;
    ZtValueRelease(joined);
    return nullptr;
}

// The range's text with the text value put into, after or before [start, finish); null when memory
// runs out.
ZtValueRef ReplaceUrlRange(ZtExecContext& context, const ZtMarkedText& range, ZtValueRef value,
                           uint32_t preposition)
{
    ZtStringRef insert = nullptr;
    ZtStringRef changed = nullptr;
    uint32_t start = range.start, finish = range.finish;
    if (preposition == kZtPutPrepositionAfter) start = finish;
    if (preposition == kZtPutPrepositionBefore) finish = start;
    bool ok = context.ConvertToString(value, insert) && ZtStringMutableCopy(ZtStringRef(range.text), changed) &&
              ZtStringReplace(changed, ZtRange{start, finish - start}, insert);
    ZtValueRelease(insert);
    if (ok) return changed;
    ZtValueRelease(changed);
    return nullptr;
}

} // namespace

void ZtNetworkEvalUrl(ZtExecContext& context, ZtStringRef url, ZtStringRef& r_text)
{
    r_text = nullptr;
    ZtValueRef content = nullptr;
    ZtNetworkFetchUrl(context, url, content);
    if (!context.HasError() && !context.ConvertToString(content, r_text)) r_text = nullptr;
    ZtValueRelease(content);
}

void ZtNetworkExecPutIntoUrl(ZtExecContext& context, ZtValueRef value, uint32_t preposition, ZtStringRef url,
                             const ZtMarkedText* range)
{
    ZtValueRef stored = nullptr;
    if (range != nullptr) {
        stored = ReplaceUrlRange(context, *range, value, preposition);
    } else if (preposition == kZtPutPrepositionInto) {
        stored = ZtValueRetain(value);
    } else {
        ZtValueRef content = nullptr;
        ZtNetworkFetchUrl(context, url, content);
        if (!context.HasError())
            stored = JoinUrlContent(context, content, value, preposition == kZtPutPrepositionBefore);
        ZtValueRelease(content);
    }
    if (stored == nullptr) {
        if (!context.HasError()) context.SetStatus(kZtExecStatusError);
        return;
    }
    context.SetTheResultToEmpty();
    ZtNetworkStoreUrl(context, url, stored, context.GetObject());
    ZtValueRelease(stored);
}

void ZtNetworkEvalUrlStatus(ZtExecContext& context, ZtStringRef url, ZtStringRef& r_result)
{
    if (SendUrlMessage(context, "getURLStatus", {url}, true) == kZtExecStatusError) return;
    ResultAsString(context, r_result);
}

void ZtNetworkExecLoadUrl(ZtExecContext& context, ZtStringRef url, ZtNameRef message)
{
    SendUrlMessage(context, "loadURL", {url, ZtNameGetString(message != nullptr ? message : kZtEmptyName)});
}

void ZtNetworkExecUnloadUrl(ZtExecContext& context, ZtStringRef url)
{
    SendUrlMessage(context, "unloadURL", {url});
}

void ZtNetworkExecPostToUrl(ZtExecContext& context, ZtValueRef data, ZtStringRef url)
{
    std::vector<ZtChar> chars = CharsOf(url);
    if (!ZtNetworkIsUrl(chars.data(), uint32_t(chars.size()))) {
        InvalidUrl(context, url);
        return;
    }
    if (SendUrlMessage(context, "postURL", {data, url}) == kZtExecStatusError) return;
    ZtValueRef response = g_urlResultVariable != nullptr ? g_urlResultVariable->GetValueRef() : nullptr;
    context.SetItToValue(response != nullptr ? response : ZtValueRef(kZtEmptyString));
}

void ZtNetworkExecDeleteUrl(ZtExecContext& context, ZtStringRef url)
{
    std::vector<ZtChar> chars = CharsOf(url);
    uint32_t length = uint32_t(chars.size());
    bool file = length >= 6 && HasScheme(chars, "file:");
    bool binfile = length >= 9 && HasScheme(chars, "binfile:");
    if (file || binfile) {
        if (!context.EnsureDiskAccessIsAllowed()) return;
        uint32_t skip = file ? 5 : 8;
        ZtStringRef path = nullptr;
        if (!ZtStringCopySubstring(url, ZtRange{skip, length - skip}, path)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        if (ZtSystemDeleteFile(path))
            context.SetTheResultToEmpty();
        else
            context.SetTheResultToCString("can't delete that file");
        ZtValueRelease(path);
        return;
    }
    if (length >= 9 && HasScheme(chars, "resfile:")) {
        if (!context.EnsureDiskAccessIsAllowed()) return;
        ZtSystemSaveResourceFile();
        return;
    }
    if (!ZtNetworkIsUrl(chars.data(), length)) {
        InvalidUrl(context, url);
        return;
    }
    // The script's protocol handler runs even while messages are locked.
    bool locked = g_lockMessages;
    g_lockMessages = false;
    SendUrlMessage(context, "deleteURL", {url});
    g_lockMessages = locked;
}

void ZtNetworkExecReturnValueAndUrlResult(ZtExecContext& context, ZtValueRef value, ZtValueRef url_result)
{
    context.SetTheResultToValue(value);
    if (g_urlResultVariable != nullptr) g_urlResultVariable->SetValue(url_result);
}

void ZtNetworkExecReturnValueAndUrlResultFromVar(ZtExecContext& context, ZtValueRef value,
                                                 ZtVariableRef* url_result)
{
    ZtExecValue slot = ZtExecValueMakeNone();
    url_result->Eval(context, slot);
    ZtValueRef result = nullptr;
    if (context.GetStatus() == kZtExecStatusError || !ZtExecValueToValueRef(context, slot, result)) {
        context.SetStatus(kZtExecStatusNormal);
        context.Throw(511);
        return;
    }
    ZtNetworkExecReturnValueAndUrlResult(context, value, result);
    ZtValueRelease(result);
    // The variable handed its value over.
    url_result->Delete(context);
}

// ---- Proxy auto-configuration: the configuration script runs in a script environment of the
// language "javascript", which the screen makes when such a language is installed. The script's
// "FindProxyForURL" is reached through its "__FindProxyForURL"; the environment gives it two host
// functions of its own.

ZtScriptEnvironment* g_proxyScript = nullptr;

namespace {

// Text between the engine and the environment is UTF-8.
char* Utf8OfString(ZtStringRef text)
{
    char* bytes = nullptr;
    uint32_t count = 0;
    return text != nullptr && ZtStringConvertToUTF8(text, bytes, count) ? bytes : nullptr;
}

char* ProxyDnsResolve(const char* const* arguments, uint32_t count)
{
    if (count != 1) return nullptr;
    ZtStringRef name = nullptr, address = nullptr;
    char* answer = nullptr;
    if (ZtStringCreateWithBytes(arguments[0], uint32_t(std::strlen(arguments[0])), kZtStringEncodingUTF8, false,
                                name) &&
        ZtSocketNameToAddress(name, address))
        answer = Utf8OfString(address);
    ZtValueRelease(address);
    ZtValueRelease(name);
    return answer;
}

char* ProxyMyIpAddress(const char* const*, uint32_t count)
{
    if (count != 0) return nullptr;
    ZtStringRef address = nullptr;
    char* answer = ZtSocketGetPrimaryAddress(address) ? Utf8OfString(address) : nullptr;
    ZtValueRelease(address);
    return answer;
}

} // namespace

void ZtNetworkEvalHTTPProxyForURL(ZtExecContext&, ZtStringRef url, ZtStringRef host, ZtStringRef& r_result)
{
    char* answer = nullptr;
    if (g_proxyScript != nullptr) {
        char* arguments[2] = {Utf8OfString(url), Utf8OfString(host)};
        if (arguments[0] != nullptr && arguments[1] != nullptr)
            answer = g_proxyScript->Call("__FindProxyForURL", arguments, 2);
        ZtMemoryDeallocate(arguments[0]);
        ZtMemoryDeallocate(arguments[1]);
    }
    if (answer == nullptr || !ZtStringCreateWithBytes(answer, uint32_t(std::strlen(answer)), kZtStringEncodingUTF8,
                                                      false, r_result))
        EmptyResult(r_result);
    ZtMemoryDeallocate(answer);
}

void ZtNetworkEvalHTTPProxyForURLWithPAC(ZtExecContext& context, ZtStringRef url, ZtStringRef host,
                                         ZtStringRef script, ZtStringRef& r_result)
{
    if (g_proxyScript != nullptr) {
        g_proxyScript->Release();
        g_proxyScript = nullptr;
    }
    if (script != nullptr && !ZtStringIsEmpty(script) && g_screen != nullptr) {
        ZtStringRef language = nullptr;
        ZtScriptEnvironment* environment = nullptr;
        if (ZtStringCreateWithCString("javascript", language))
            environment = g_screen->CreateScriptEnvironment(language);
        ZtValueRelease(language);
        ZtStringRef value = nullptr;
        if (environment != nullptr && environment->DefineFunction("__dnsResolve", ProxyDnsResolve) &&
            environment->DefineFunction("__myIpAddress", ProxyMyIpAddress) && environment->Run(script, value) &&
            !ZtStringIsEmpty(value)) {
            g_proxyScript = environment;
            environment = nullptr;
        }
        ZtValueRelease(value);
        if (environment != nullptr) environment->Release();
    }
    ZtNetworkEvalHTTPProxyForURL(context, url, host, r_result);
}
