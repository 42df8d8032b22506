// The client of a framework browser: load notifications become the browser's request events, the
// user agent goes into every request, pop-ups and context menus follow the browser's flags,
// credentials come from the platform, and the page side's messages deliver script results and
// JavaScript handler calls.

#include "browser/framework_browser.h"

#include "engine/core/cstring_util.h"

namespace {

// The authentication schemes, in the order whose index the platform is given.
const char16_t* const kAuthSchemes[] = {u"basic", u"digest", u"ntlm", u"negotiate", u"spdyproxy"};

// Copies by the stored length rather than up to a terminator, so embedded zero units survive. A
// null string and a string without text both give empty text.
std::u16string TextOf(const ZtFwString* string)
{
    return string != nullptr && string->str != nullptr ? std::u16string(string->str, string->length)
                                                       : std::u16string();
}

// Consumes the string: the local wrapper takes it over and frees it on return, so the caller must
// not use the pointer afterwards. Getter results can therefore be passed straight in.
std::u16string TakeText(ZtFwStringUserFree string)
{
    ZtCefString adopted;
    adopted.Adopt(string);
    return adopted.Text();
}

// A new foundation C string of a UTF-16 text, or null.
char* Utf8Of(const std::u16string& text)
{
    // The framework string only borrows the text, and its null dtor marks that it owns nothing.
    // The const_cast is there because the struct's field is not const.
    ZtFwString borrowed{const_cast<char16_t*>(text.data()), text.size(), nullptr};
    return ZtCefCopyUtf8(&borrowed);
}

// Declared ahead because lists and dictionaries can nest in each other, so the two converters call
// one another.
bool ConvertList(ZtFwListValue* list, ZtBrowserListRef& r_list);

// Builds the browser dictionary entry by entry, recursing into nested containers. A value of null,
// binary or invalid type fails the whole conversion at every depth: {a: 1, b: {c: null}} yields
// nothing, not {a: 1}. The out parameter is written only on success, and then the caller holds a
// reference to release.
bool ConvertDictionary(ZtFwDictionaryValue* dictionary, ZtBrowserDictionaryRef& r_dictionary)
{
    size_t count = dictionary->GetSize();
    ZtBrowserDictionaryRef converted = nullptr;
    if (!ZtBrowserDictionaryCreate(converted, uint32_t(count))) return false;
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i) {
        std::u16string key_text = TakeText(dictionary->GetKey(i));
        // Borrows key_text, which must stay alive for the lookups below. The framework is asked
        // with this UTF-16 key, while the browser dictionary is filled under the UTF-8 copy.
        ZtFwString key{const_cast<char16_t*>(key_text.data()), key_text.size(), nullptr};
        char* key_utf8 = Utf8Of(key_text);
        ok = key_utf8 != nullptr;
        if (!ok) break;
        switch (dictionary->GetType(&key)) {
        case kZtFwValueBool:
            ok = ZtBrowserDictionarySetBoolean(converted, key_utf8, dictionary->GetBool(&key));
            break;
        case kZtFwValueInt:
            ok = ZtBrowserDictionarySetInteger(converted, key_utf8, dictionary->GetInt(&key));
            break;
        case kZtFwValueDouble:
            ok = ZtBrowserDictionarySetDouble(converted, key_utf8, dictionary->GetDouble(&key));
            break;
        case kZtFwValueString: {
            char* value = Utf8Of(TakeText(dictionary->GetString(&key)));
            ok = value != nullptr && ZtBrowserDictionarySetUTF8String(converted, key_utf8, value);
            ZtCStringFree(value);
            break;
        }
        case kZtFwValueDictionary: {
            ZtFwDictionaryValue* inner = dictionary->GetDictionary(&key);
            ZtBrowserDictionaryRef value = nullptr;
            ok = inner != nullptr && ConvertDictionary(inner, value);
            // The getter handed over a reference, so it is given back whether or not the
            // conversion succeeded.
            if (inner != nullptr) inner->Release();
            if (ok) ok = ZtBrowserDictionarySetDictionary(converted, key_utf8, value);
            // Drops this function's own reference to the nested dictionary once it has been stored
            // or has failed.
            ZtBrowserDictionaryRelease(value);
            break;
        }
        case kZtFwValueList: {
            ZtFwListValue* inner = dictionary->GetList(&key);
            ZtBrowserListRef value = nullptr;
            ok = inner != nullptr && ConvertList(inner, value);
            if (inner != nullptr) inner->Release();
            if (ok) ok = ZtBrowserDictionarySetList(converted, key_utf8, value);
            ZtBrowserListRelease(value);
            break;
        }
        default:
            ok = false;
            break;
        }
        ZtCStringFree(key_utf8);
    }
    // The first failure ends the loop, and the partly filled dictionary is dropped here so that no
    // caller sees it.
    if (!ok) {
        ZtBrowserDictionaryRelease(converted);
        return false;
    }
    r_dictionary = converted;
    return true;
}

// A framework list as a browser list; a null, binary or invalid element anywhere fails the whole.
bool ConvertList(ZtFwListValue* list, ZtBrowserListRef& r_list)
{
    size_t count = list->GetSize();
    ZtBrowserListRef converted = nullptr;
    if (!ZtBrowserListCreate(converted, uint32_t(count))) return false;
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i) {
        // The element keeps its position, so the handler's arguments arrive in the order in which
        // the page side sent them.
        uint32_t index = uint32_t(i);
        switch (list->GetType(i)) {
        case kZtFwValueBool:
            ok = ZtBrowserListSetBoolean(converted, index, list->GetBool(i));
            break;
        case kZtFwValueInt:
            ok = ZtBrowserListSetInteger(converted, index, list->GetInt(i));
            break;
        case kZtFwValueDouble:
            ok = ZtBrowserListSetDouble(converted, index, list->GetDouble(i));
            break;
        case kZtFwValueString: {
            char* value = Utf8Of(TakeText(list->GetString(i)));
            ok = value != nullptr && ZtBrowserListSetUTF8String(converted, index, value);
            ZtCStringFree(value);
            break;
        }
        case kZtFwValueDictionary: {
            ZtFwDictionaryValue* inner = list->GetDictionary(i);
            ZtBrowserDictionaryRef value = nullptr;
            ok = inner != nullptr && ConvertDictionary(inner, value);
            if (inner != nullptr) inner->Release();
            if (ok) ok = ZtBrowserListSetDictionary(converted, index, value);
            ZtBrowserDictionaryRelease(value);
            break;
        }
        case kZtFwValueList: {
            ZtFwListValue* inner = list->GetList(i);
            ZtBrowserListRef value = nullptr;
            ok = inner != nullptr && ConvertList(inner, value);
            if (inner != nullptr) inner->Release();
            if (ok) ok = ZtBrowserListSetList(converted, index, value);
            ZtBrowserListRelease(value);
            break;
        }
        default:
            ok = false;
            break;
        }
    }
    if (!ok) {
        ZtBrowserListRelease(converted);
        return false;
    }
    r_list = converted;
    return true;
}

} // namespace

bool ZtCefClient::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference. A
    // new client starts at 1: after one AddRef the first Release sees 2 and returns false, and the
    // second sees 1 and deletes. The acquire-release order makes other threads' earlier writes
    // visible before the deletion.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
    delete this;
    return true;
}

void ZtCefClient::ClearOwner()
{
    // Waits for a notification that holds the owner on another thread to finish. The mutex is
    // recursive, so a call made from inside a notification on the same thread does not deadlock.
    std::lock_guard<std::recursive_mutex> lock(m_ownerLock);
    m_owner = nullptr;
}

void ZtCefClient::AddInternalAddress(const char* url)
{
    ZtCefString address(url);
    m_internal.insert(address.Text());
}

bool ZtCefClient::IsInternal(const std::u16string& url) const
{
    // The match is on the exact text, so an address that differs only by a trailing slash is not
    // internal.
    return m_internal.count(url) != 0;
}

// ---- Life span.

bool ZtCefClient::OnBeforePopup(ZtFwBrowser*, ZtFwFrame*, const ZtFwString*)
{
    Owner owner(this);
    // A pop-up is cancelled both when the flag is off and when the owner is gone.
    return !(owner && owner->AllowsNewWindows());
}

void ZtCefClient::OnAfterCreated(ZtFwBrowser* browser)
{
    // Zero means that no browser has been recorded yet. The first one created becomes the owner's
    // browser; pop-ups share this client but find the identifier set, so they only raise the live
    // count.
    if (m_firstBrowser.load() == 0) {
        m_firstBrowser.store(browser->GetIdentifier());
        Owner owner(this);
        if (owner) owner->OnBrowserCreated(browser);
    }
    ZtCefRaiseLiveBrowsers();
}

bool ZtCefClient::DoClose(ZtFwBrowser* browser)
{
    // A pop-up is not the owner's window, so false leaves its closing to the framework.
    if (browser->GetIdentifier() != m_firstBrowser.load()) return false;
    Owner owner(this);
    if (owner) owner->PlatformCloseWindow(browser);
    return true;
}

void ZtCefClient::OnBeforeClose(ZtFwBrowser* browser)
{
    {
        // The inner scope releases the owner lock before the live count is lowered.
        Owner owner(this);
        if (owner) owner->OnBrowserClosing(browser);
    }
    ZtCefLowerLiveBrowsers();
}

// ---- Requests.

bool ZtCefClient::OnBeforeBrowse(ZtFwBrowser*, ZtFwFrame*, ZtFwRequest*, bool)
{
    Owner owner(this);
    // Once the owner is cleared, every further navigation is cancelled.
    return !owner;
}

bool ZtCefClient::OnBeforeResourceLoad(ZtFwBrowser*, ZtFwFrame*, ZtFwRequest* request)
{
    Owner owner(this);
    if (!owner) return true;
    std::u16string url = TakeText(request->GetUrl());
    // Tested before the address is recorded, so an internal address never becomes the one passed
    // on with a credentials request.
    if (IsInternal(url)) return false;
    m_lastRequestUrl = url;
    if (owner->UserAgent().IsEmpty()) return false;
    ZtFwStringMultimap headers = ZtCef::cef_string_multimap_alloc();
    ZtFwStringMultimap kept = ZtCef::cef_string_multimap_alloc();
    // If either map could not be made, the request goes out with its headers untouched; only the
    // map that exists is freed below.
    if (headers != nullptr && kept != nullptr) {
        request->GetHeaderMap(headers);
        const std::u16string agent_name = u"User-Agent";
        for (size_t i = 0; i < ZtCef::cef_string_multimap_size(headers); ++i) {
            ZtCefString key, value;
            ZtCef::cef_string_multimap_key(headers, i, key.GetMutable());
            ZtCef::cef_string_multimap_value(headers, i, value.GetMutable());
            // Copies every header but the agent, since append adds an entry instead of replacing
            // one. With Accept and User-Agent present, kept receives Accept here and the owner's
            // User-Agent after the loop, so the request carries one agent.
            if (key.Text() != agent_name) ZtCef::cef_string_multimap_append(kept, key.Get(), value.Get());
        }
        ZtCefString name("User-Agent");
        ZtCef::cef_string_multimap_append(kept, name.Get(), owner->UserAgent().Get());
        request->SetHeaderMap(kept);
    }
    if (headers != nullptr) ZtCef::cef_string_multimap_free(headers);
    if (kept != nullptr) ZtCef::cef_string_multimap_free(kept);
    return false;
}

bool ZtCefClient::GetAuthCredentials(ZtFwBrowser*, ZtFwFrame*, bool is_proxy, const ZtFwString*, int32_t,
                                     const ZtFwString* realm, const ZtFwString* scheme,
                                     ZtFwAuthCallback* callback)
{
    Owner owner(this);
    // Without an owner the request stays unanswered; the framework refuses it when the callback
    // goes.
    if (!owner) return true;
    std::u16string scheme_text = TextOf(scheme);
    uint32_t index = 0;
    // Finds the scheme's position by exact text: "ntlm" stops at index 2. An unlisted scheme runs
    // to 5, the table's length, and is refused.
    while (index < sizeof kAuthSchemes / sizeof kAuthSchemes[0] && scheme_text != kAuthSchemes[index])
        ++index;
    if (index == sizeof kAuthSchemes / sizeof kAuthSchemes[0]) return false;
    ZtFwString last{const_cast<char16_t*>(m_lastRequestUrl.data()), m_lastRequestUrl.size(), nullptr};
    ZtCefString user, password;
    // An empty user name or password counts as no answer, and the request is refused at once.
    if (!owner->PlatformGetAuthCredentials(is_proxy, &last, realm, index, user, password) || user.IsEmpty() ||
        password.IsEmpty())
        return false;
    callback->Continue(user.Get(), password.Get());
    return true;
}

// ---- Loads.

void ZtCefClient::OnLoadStart(ZtFwBrowser*, ZtFwFrame* frame)
{
    Owner owner(this);
    if (!owner) return;
    // Sent at each load start, ahead of the internal check, so documents at internal addresses and
    // in subframes trigger it too.
    owner->SendJavaScriptHandlerList();
    auto entry = m_frameErrors.find(frame->GetIdentifier());
    // After a recorded error the failed address is used instead of the one the frame gives now.
    std::u16string url = entry != m_frameErrors.end() ? entry->second.url : TakeText(frame->GetUrl());
    if (IsInternal(url)) return;
    bool in_frame = !frame->IsMain();
    char* address = Utf8Of(url);
    if (address == nullptr) return;
    // A start without a recorded error is a real load: the main frame reports navigation and then
    // document, a subframe only the document. With an error recorded, only an unknown scheme is
    // reported here, as unhandled; other errors wait for OnLoadEnd.
    if (entry == m_frameErrors.end()) {
        if (!in_frame) owner->OnNavigateBegin(false, address);
        owner->OnDocumentLoadBegin(in_frame, address);
    } else if (entry->second.code == kZtFwErrorUnknownUrlScheme) {
        owner->OnNavigateUnhandled(in_frame, address);
    }
    ZtCStringFree(address);
}

void ZtCefClient::OnLoadEnd(ZtFwBrowser*, ZtFwFrame* frame, int32_t)
{
    Owner owner(this);
    if (!owner) return;
    auto entry = m_frameErrors.find(frame->GetIdentifier());
    bool has_error = entry != m_frameErrors.end();
    FrameError error{};
    if (has_error) {
        // Copied before the erase, which destroys the entry. Removing it even for internal
        // addresses keeps an old error from being charged to the frame's next load.
        error = entry->second;
        m_frameErrors.erase(entry);
    }
    std::u16string url = has_error ? error.url : TakeText(frame->GetUrl());
    if (IsInternal(url)) return;
    bool in_frame = !frame->IsMain();
    char* address = Utf8Of(url);
    if (address == nullptr) return;
    // Document events come before navigation events here, the reverse of OnLoadStart. An unknown
    // scheme gets no failure event, because OnLoadStart already reports it as unhandled.
    if (!has_error) {
        owner->OnDocumentLoadComplete(in_frame, address);
        if (!in_frame) owner->OnNavigateComplete(false, address);
    } else if (error.code != kZtFwErrorUnknownUrlScheme) {
        char* text = Utf8Of(error.text);
        const char* shown = text != nullptr ? text : "";
        owner->OnDocumentLoadFailed(in_frame, address, shown);
        if (!in_frame) owner->OnNavigateFailed(false, address, shown);
        ZtCStringFree(text);
    }
    ZtCStringFree(address);
}

void ZtCefClient::OnLoadError(ZtFwBrowser*, ZtFwFrame* frame, int32_t error_code,
                              const ZtFwString* error_text, const ZtFwString* failed_url)
{
    // An aborted load leaves no entry, so it is never reported as failed.
    if (error_code == kZtFwErrorAborted) return;
    // Copies the texts, which are borrowed for this call only. Errors are kept by frame, and a
    // newer one replaces the older.
    m_frameErrors[frame->GetIdentifier()] = FrameError{TextOf(failed_url), TextOf(error_text), error_code};
}

// ---- Context menu.

void ZtCefClient::OnBeforeContextMenu(ZtFwBrowser*, ZtFwFrame*, ZtFwContextMenuModel* model)
{
    Owner owner(this);
    // Clearing the model leaves nothing to show. Without an owner the menu stays as the framework
    // built it.
    if (owner && !owner->EnablesContextMenu()) model->Clear();
}

// ---- Messages of the page side.

bool ZtCefClient::OnProcessMessageReceived(ZtFwBrowser*, int32_t, ZtFwProcessMessage* message)
{
    std::u16string name = TakeText(message->GetName());
    ZtFwListValue* arguments = message->GetArgumentList();
    if (arguments == nullptr) return false;
    bool known = true;
    // Argument 0 is the success flag and argument 1 the value. This branch does not ask for the
    // owner, so an answer is stored even after the owner is cleared.
    if (name == u"cefbrowser_result") {
        bool success = arguments->GetBool(0);
        if (arguments->GetType(1) == kZtFwValueInt)
            m_result.SetInteger(success, arguments->GetInt(1));
        else if (arguments->GetType(1) == kZtFwValueString)
            m_result.SetString(success, TakeText(arguments->GetString(1)));
        else
            m_result.SetFailed();
        // Called after the result is stored, so that whoever leaves the wait finds the answer in
        // place.
        ZtBrowserRunloopBreakWait();
    } else if (name == u"cefbrowser_js_handler") {
        Owner owner(this);
        char* handler = owner ? Utf8Of(TakeText(arguments->GetString(0))) : nullptr;
        ZtFwListValue* call =
            handler != nullptr && arguments->GetType(1) == kZtFwValueList ? arguments->GetList(1) : nullptr;
        ZtBrowserListRef list = nullptr;
        // The call is delivered only when the name is a string and the whole argument list
        // converts; otherwise it is dropped, though the message still counts as known. The owner
        // lock is held throughout the handler call.
        if (call != nullptr && arguments->GetType(0) == kZtFwValueString && ConvertList(call, list)) {
            owner->OnJavaScriptCall(handler, list);
            ZtBrowserListRelease(list);
        }
        if (call != nullptr) call->Release();
        ZtCStringFree(handler);
    } else {
        known = false;
    }
    // The argument list came with a reference, which is returned for unknown messages as well.
    arguments->Release();
    return known;
}
