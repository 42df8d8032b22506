// The browser over the web framework and its factory: navigation, HTML text, page source, script
// evaluation, the JavaScript handler list, scrollbars, user agent and the permission flags. The
// framework answers on its own time, so every operation that needs an answer sends its request and
// runs the host's wait until the answer came.

#include "browser/framework_browser.h"

#include <new>
#include <string>

#include "engine/core/cstring_util.h"
#include "platform/win32/include/zt_win32_event_loop.h"

namespace {

// Says that cef_initialize succeeded and that cef_shutdown is still owed. It outlives the last
// browser, unlike s_frameworkReady.
bool s_frameworkInitialized = false;
// Says that the library is loaded and initialized; cleared when the last browser goes, so the next
// one runs MakeFrameworkReady again.
bool s_frameworkReady = false;
// Counts constructed ZtCefBrowser objects, including those whose Initialize failed, until they are
// destroyed.
uint32_t s_liveBrowsers = 0;

// Runs the framework's start-up at most once until shutdown. A failure leaves the flag false, so a
// later call tries again.
bool InitializeFramework()
{
    if (s_frameworkInitialized) return true;
    // A library of another interface version is refused before anything else is called.
    const char* hash = ZtCef::cef_api_hash(0);
    // A null hash means the entry point is not there, and it is refused like a mismatch. The
    // structures passed below have a fixed layout, so calling a library of another interface could
    // misread them.
    if (hash == nullptr || !ZtCStringIsEqual(hash, kZtFwApiHash)) return false;
    ZtFwSettings settings{};
    // The framework's structures carry their own size so that the library can tell which layout it
    // was given.
    settings.size = sizeof settings;
    settings.no_sandbox = 1;
    // Asks the framework to run its message loop on a thread of its own. Answers may thus arrive
    // on another thread than the waiting one, hence the atomic flags and the calls that break the
    // wait.
    settings.multi_threaded_message_loop = 1;
    settings.command_line_args_disabled = 1;
    settings.log_severity = 99;
    ZtFwMainArgs arguments{0, nullptr};
    // The answer -1 means that this process is the main one and not a helper process. Only then
    // may initialization follow; any other value leaves the framework uninitialized.
    if (ZtCef::cef_execute_process(&arguments, nullptr, nullptr) == -1)
        s_frameworkInitialized = ZtCef::cef_initialize(&arguments, &settings, nullptr, nullptr) != 0;
    ZtCef::cef_string_utf16_clear(&settings.browser_subprocess_path);
    ZtCef::cef_string_utf16_clear(&settings.locales_dir_path);
    ZtCef::cef_string_utf16_clear(&settings.resources_dir_path);
    return s_frameworkInitialized;
}

// Loading must come before InitializeFramework, whose calls all go through the entry table. After
// the last browser is gone a new one passes here again: the library is loaded once more, but
// InitializeFramework returns at once because its flag is still set.
bool MakeFrameworkReady()
{
    if (s_frameworkReady) return true;
    bool ready = ZtCefLibraryLoadDefault();
    // The framework's user interface runs in GLib's main context, which joins the host's waits.
    if (ready) ZtLoopSourceJoinGlibMainContext();
    s_frameworkReady = ready && InitializeFramework();
    return s_frameworkReady;
}

// Makes browsers and ends the framework: its destructor is the place where cef_shutdown is called.
// Browsers must therefore be destroyed before their factory.
class ZtCefBrowserFactory final : public ZtBrowserFactory
{
public:
    ~ZtCefBrowserFactory() override
    {
        s_frameworkReady = false;
        // A factory deleted after a failed start never initialized the framework, so there is
        // nothing to shut down then.
        if (s_frameworkInitialized) {
            ZtCef::cef_shutdown();
            s_frameworkInitialized = false;
        }
    }

    bool CreateBrowser(void*, void* parent_view, ZtBrowser*& r_browser) override
    {
        // A parent view is required because the platform browser is built for it. r_browser is
        // written only on success.
        if (parent_view == nullptr || !MakeFrameworkReady()) return false;
        ZtCefBrowser* browser = ZtCefCreatePlatformBrowser(parent_view);
        if (browser == nullptr) return false;
        if (!browser->Initialize()) {
            // Destroy rather than delete, because a half-made browser may already hold a client,
            // whose owner link must be cut and whose reference must be released.
            browser->Destroy();
            return false;
        }
        r_browser = browser;
        return true;
    }
};

// Hands the page source to the client's result record.
class SourceVisitor final : public ZtFwStringVisitor
{
public:
    // Holds a reference to the client because the result record lives inside it: an answer that
    // comes after the browser has let go of the client still finds valid memory.
    explicit SourceVisitor(ZtCefClient* client) : m_client(client) { m_client->AddRef(); }
    void AddRef() override { m_references.fetch_add(1, std::memory_order_relaxed); }
    bool Release() override
    {
        // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
        // acquire-release order makes the other holders' writes visible before the object is
        // deleted.
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
        delete this;
        return true;
    }
    void Visit(const ZtFwString* text) override
    {
        // A null text still counts as an answer, an empty one. The result is published before the
        // wait is broken, so the woken loop in GetHtmlText finds it.
        m_client->Result().SetString(true, text != nullptr ? std::u16string(text->str, text->length) : u"");
        ZtBrowserRunloopBreakWait();
    }

private:
    // Private, so that the visitor can be ended only through Release.
    ~SourceVisitor() override { m_client->Release(); }
    // Starts at one for the creator, who releases it after handing the visitor over.
    std::atomic<int32_t> m_references{1};
    ZtCefClient* m_client;
};

const char* const kEmptyDocument = "<html><head></head><body></body></html>";

// Returns a copy the caller must free, or null when cloning fails.
char* CopyText(const char* text)
{
    char* copy = nullptr;
    return ZtCStringClone(text, copy) ? copy : nullptr;
}

} // namespace

// ---- Strings.

bool ZtCefString::Set(const char* text)
{
    // Null is treated as empty text, so a caller may pass it on unchecked.
    const char* source = text != nullptr ? text : "";
    return ZtCef::cef_string_utf8_to_utf16(source, ZtCStringLength(source), &m_string) != 0;
}

// Takes over the text of a framework string without copying it and frees the emptied structure.
// Null leaves this string empty.
void ZtCefString::Adopt(ZtFwStringUserFree string)
{
    // The text held so far must go first, since the assignment below overwrites the only pointer
    // to it.
    ZtCef::cef_string_utf16_clear(&m_string);
    if (string == nullptr) return;
    // Copies the pointer, the length and the release function. The source is then zeroed;
    // otherwise freeing it would free the text that now belongs here.
    m_string = *string;
    *string = {nullptr, 0, nullptr};
    ZtCef::cef_string_userfree_utf16_free(string);
}

std::u16string ZtCefString::Text() const
{
    return m_string.str != nullptr ? std::u16string(m_string.str, m_string.length) : std::u16string();
}

char* ZtCefString::CopyUtf8() const
{
    return ZtCefCopyUtf8(&m_string);
}

// Converts in two steps: the framework makes its own UTF-8 buffer, which is cloned into engine
// memory and cleared. Callers can thus free the result with ZtCStringFree. Null means a null
// input, a failed conversion or a failed clone.
char* ZtCefCopyUtf8(const ZtFwString* string)
{
    ZtFwStringUtf8 converted{nullptr, 0, nullptr};
    if (string == nullptr || ZtCef::cef_string_utf16_to_utf8(string->str, string->length, &converted) == 0)
        return nullptr;
    char* copy = nullptr;
    bool made =
        ZtCStringCloneN(converted.str != nullptr ? converted.str : "", uint32_t(converted.length), copy);
    // Cleared whether or not the clone was made, since the buffer belongs to the framework's
    // allocator.
    ZtCef::cef_string_utf8_clear(&converted);
    return made ? copy : nullptr;
}

// ---- The result record.

void ZtCefScriptResult::Clear()
{
    // Must run before a request is sent. Done afterwards, it could wipe out an answer that had
    // already come, and the waiter would miss it.
    received.store(0, std::memory_order_release);
    string.clear();
}

// Fills the record for a number. For 42 it holds success 1, the integer kind and 42, and only then
// is received set.
void ZtCefScriptResult::SetInteger(bool ok, int32_t value)
{
    string.clear();
    success = ok ? 1 : 0;
    kind = kZtFwValueInt;
    integer = value;
    // Stored last with release order: a waiter that reads 1 with acquire order also sees the other
    // fields written above.
    received.store(1, std::memory_order_release);
}

void ZtCefScriptResult::SetString(bool ok, std::u16string value)
{
    string = std::move(value);
    success = ok ? 1 : 0;
    kind = kZtFwValueString;
    received.store(1, std::memory_order_release);
}

// Still sets received, so that a failed script ends the wait instead of leaving the caller in it.
void ZtCefScriptResult::SetFailed()
{
    success = 0;
    kind = 0;
    received.store(1, std::memory_order_release);
}

// ---- The live browser count.

void ZtCefRaiseLiveBrowsers()
{
    // Only the first browser of a run tries to make the framework ready, and the outcome is not
    // reported here; the browser is counted either way.
    if (s_liveBrowsers == 0 && !s_frameworkReady) MakeFrameworkReady();
    s_liveBrowsers += 1;
}

void ZtCefLowerLiveBrowsers()
{
    if (s_liveBrowsers == 0) return;
    // Going from one browser to none drops the ready flag but not the initialized one, so the
    // framework itself keeps running until the factory is destroyed.
    if (s_liveBrowsers == 1) s_frameworkReady = false;
    s_liveBrowsers -= 1;
}

// ---- The factory.

bool ZtCefBrowserFactoryCreate(ZtBrowserFactory*& x_instance)
{
    ZtCefBrowserFactory* factory = new (std::nothrow) ZtCefBrowserFactory;
    if (factory == nullptr) return false;
    // The state starts over before MakeFrameworkReady, which would return early if the ready flag
    // were still set.
    s_frameworkInitialized = false;
    s_frameworkReady = false;
    s_liveBrowsers = 0;
    if (!MakeFrameworkReady()) {
        // x_instance stays untouched on failure. The destructor run here calls cef_shutdown only
        // if initialization had succeeded.
        delete factory;
        return false;
    }
    x_instance = factory;
    return true;
}

// ---- The browser.

ZtCefBrowser::ZtCefBrowser()
{
    // Must come first: the list below is created through the entry table, which is filled when the
    // framework is made ready.
    ZtCefRaiseLiveBrowsers();
    m_javaScriptHandlerList = ZtCef::cef_list_value_create();
}

ZtCefBrowser::~ZtCefBrowser()
{
    ZtCefLowerLiveBrowsers();
    if (m_javaScriptHandlerList != nullptr) m_javaScriptHandlerList->Release();
    ZtCStringFree(m_javaScriptHandlerNames);
}

// Asks for the browser and waits until the framework has delivered it, so that after true the
// other methods have a browser to work with. After false the caller must call Destroy.
bool ZtCefBrowser::Initialize()
{
    ZtCefClient* client = new (std::nothrow) ZtCefClient(this);
    if (client == nullptr) return false;
    if (m_client != nullptr) m_client->Release();
    m_client = client;
    ZtFwBrowserSettings settings{sizeof(ZtFwBrowserSettings)};
    ZtFwWindowInfo info{};
    PlatformConfigureWindow(info);
    // The start address is registered with the client before the browser that opens it is
    // requested, so the client already knows it when the first load begins.
    m_client->AddInternalAddress(kZtCefPlaceholderUrl);
    ZtCefString placeholder(kZtCefPlaceholderUrl);
    if (ZtCef::cef_browser_host_create_browser(&info, m_client, placeholder.Get(), &settings, nullptr) == 0)
        return false;
    // The create call only starts the work. OnBrowserCreated stores the pointer and breaks the
    // wait; the condition is tested again after each wake-up because other events can end a wait
    // too.
    while (FrameworkBrowser() == nullptr)
        ZtBrowserRunloopWait();
    return true;
}

// Ends the browser and deletes this object, which must therefore come from new and must not be
// touched afterwards.
void ZtCefBrowser::Destroy()
{
    ZtFwBrowser* browser = FrameworkBrowser();
    if (browser != nullptr) {
        ZtFwBrowserHost* host = browser->GetHost();
        if (host != nullptr) {
            host->CloseBrowser(false);
            // GetHost returned a counted reference, separate from the browser's own.
            host->Release();
        }
    }
    // Cuts the link back before this object goes. The framework may hold the client longer, and a
    // late callback must not reach a deleted browser.
    if (m_client != nullptr) m_client->ClearOwner();
    // Matches the AddRef in OnBrowserCreated.
    if (browser != nullptr) browser->Release();
    m_browser.store(nullptr, std::memory_order_release);
    if (m_client != nullptr) m_client->Release();
    m_client = nullptr;
    delete this;
}

// Keeps the first browser reported and ignores null and later ones, so m_browser never changes
// from one browser to another.
void ZtCefBrowser::OnBrowserCreated(ZtFwBrowser* browser)
{
    if (browser == nullptr || FrameworkBrowser() != nullptr) return;
    // The reference is taken before the pointer is published, so whoever reads the pointer finds a
    // browser that is already held.
    browser->AddRef();
    m_browser.store(browser, std::memory_order_release);
    ZtBrowserRunloopBreakWait();
}

// Nothing to do: the reference is given back in Destroy, not when the framework reports closing.
void ZtCefBrowser::OnBrowserClosing(ZtFwBrowser*) {}

void* ZtCefBrowser::GetNativeLayer()
{
    void* layer = nullptr;
    return PlatformGetNativeLayer(layer) ? layer : nullptr;
}

bool ZtCefBrowser::GetRect(ZtBrowserRect& r_rect)
{
    return PlatformGetRect(r_rect);
}

bool ZtCefBrowser::SetRect(const ZtBrowserRect& rect)
{
    return PlatformSetRect(rect);
}

// Answers true for a property it does not handle too and leaves r_value as it was, so the caller
// should set a default first.
bool ZtCefBrowser::GetBoolProperty(ZtBrowserProperty property, bool& r_value)
{
    switch (property) {
    case kZtBrowserPropertyVerticalScrollbarEnabled:
        r_value = GetVerticalScrollbarEnabled();
        break;
    case kZtBrowserPropertyHorizontalScrollbarEnabled:
        r_value = GetHorizontalScrollbarEnabled();
        break;
    case kZtBrowserPropertyAllowNewWindows:
        r_value = GetAllowNewWindows();
        break;
    case kZtBrowserPropertyEnableContextMenu:
        r_value = GetEnableContextMenu();
        break;
    default:
        break;
    }
    return true;
}

bool ZtCefBrowser::SetBoolProperty(ZtBrowserProperty property, bool value)
{
    switch (property) {
    case kZtBrowserPropertyVerticalScrollbarEnabled:
        SetVerticalScrollbarEnabled(value);
        break;
    case kZtBrowserPropertyHorizontalScrollbarEnabled:
        SetHorizontalScrollbarEnabled(value);
        break;
    case kZtBrowserPropertyAllowNewWindows:
        SetAllowNewWindows(value);
        break;
    case kZtBrowserPropertyEnableContextMenu:
        SetEnableContextMenu(value);
        break;
    default:
        break;
    }
    return true;
}

// The text handed out is a copy for the caller to free. It can be null although the result is
// true, for example when the page source could not be fetched.
bool ZtCefBrowser::GetStringProperty(ZtBrowserProperty property, char*& r_value)
{
    switch (property) {
    case kZtBrowserPropertyUrl:
        r_value = GetUrl();
        return true;
    case kZtBrowserPropertyHtmlText:
        r_value = GetHtmlText();
        return true;
    case kZtBrowserPropertyUserAgent:
        r_value = GetUserAgent();
        return true;
    case kZtBrowserPropertyJavaScriptHandlers:
        return GetJavaScriptHandlers(r_value);
    default:
        return true;
    }
}

// The URL is not settable here and falls to the default branch, which changes nothing and answers
// true; GoToURL is the way to navigate.
bool ZtCefBrowser::SetStringProperty(ZtBrowserProperty property, const char* value)
{
    switch (property) {
    case kZtBrowserPropertyHtmlText:
        SetHtmlText(value);
        return true;
    case kZtBrowserPropertyUserAgent:
        SetUserAgent(value);
        return true;
    case kZtBrowserPropertyJavaScriptHandlers:
        return SetJavaScriptHandlers(value);
    default:
        return true;
    }
}

// True even without a browser; the result does not tell whether there was a page to go back to.
bool ZtCefBrowser::GoBack()
{
    if (FrameworkBrowser() != nullptr) FrameworkBrowser()->GoBack();
    return true;
}

bool ZtCefBrowser::GoForward()
{
    if (FrameworkBrowser() != nullptr) FrameworkBrowser()->GoForward();
    return true;
}

// True means that the load was requested, not that the page has arrived. It is false without a
// main frame or when the address cannot be converted.
bool ZtCefBrowser::GoToURL(const char* url)
{
    ZtFwBrowser* browser = FrameworkBrowser();
    ZtFwFrame* frame = browser != nullptr ? browser->GetMainFrame() : nullptr;
    if (frame == nullptr) return false;
    ZtCefString address;
    bool converted = address.Set(url);
    if (converted) frame->LoadUrl(address.Get());
    // Each GetMainFrame hands out a reference, so the frame is released whether or not the load
    // was started.
    frame->Release();
    return converted;
}

char* ZtCefBrowser::GetUrl()
{
    ZtFwBrowser* browser = FrameworkBrowser();
    ZtFwFrame* frame = browser != nullptr ? browser->GetMainFrame() : nullptr;
    ZtCefString address;
    if (frame != nullptr) {
        // The framework returns a string the caller must free; Adopt takes it over, and the
        // destructor of the local is left to deal with it.
        address.Adopt(frame->GetUrl());
        frame->Release();
    }
    return address.CopyUtf8();
}

void ZtCefBrowser::SetHtmlText(const char* text)
{
    ZtFwBrowser* browser = FrameworkBrowser();
    ZtFwFrame* frame = browser != nullptr ? browser->GetMainFrame() : nullptr;
    if (frame == nullptr) return;
    // Null and empty text both become a minimal document with a body, which the scrollbar scripts
    // need in order to reach document.body.
    ZtCefString document(ZtCStringIsEmpty(text) ? kEmptyDocument : text);
    ZtCefString placeholder(kZtCefPlaceholderUrl);
    frame->LoadString(document.Get(), placeholder.Get());
    frame->Release();
}

// Turns the framework's asynchronous source request into a plain call: it clears the record, sends
// a visitor and waits for Visit. Null is returned when there is no frame or client, or when no
// text came.
char* ZtCefBrowser::GetHtmlText()
{
    ZtFwBrowser* browser = FrameworkBrowser();
    ZtFwFrame* frame = browser != nullptr ? browser->GetMainFrame() : nullptr;
    if (frame == nullptr || m_client == nullptr) {
        if (frame != nullptr) frame->Release();
        return nullptr;
    }
    ZtCefScriptResult& result = m_client->Result();
    result.Clear();
    SourceVisitor* visitor = new (std::nothrow) SourceVisitor(m_client);
    if (visitor != nullptr) {
        frame->GetSource(visitor);
        // Drops the creator's reference; the framework keeps its own for as long as it needs the
        // visitor.
        visitor->Release();
        // Ends on an answer or when the wait itself reports false, so the flag has to be read
        // again below.
        while (result.received.load(std::memory_order_acquire) == 0 && ZtBrowserRunloopWait()) {
        }
    }
    frame->Release();
    if (result.received.load(std::memory_order_acquire) == 0 || result.kind != kZtFwValueString)
        return nullptr;
    // A borrowed view of the record's text: the null release function marks it as not owning the
    // buffer. The const_cast only satisfies the field type, as the conversion just reads.
    ZtFwString text{const_cast<char16_t*>(result.string.data()), result.string.size(), nullptr};
    return ZtCefCopyUtf8(&text);
}

// True means that an answer came, not that it was a good one; the caller must still look at
// success and kind. The message stays the caller's to release.
bool ZtCefBrowser::SendAndWait(ZtFwProcessMessage* message)
{
    ZtFwBrowser* browser = FrameworkBrowser();
    if (browser == nullptr || m_client == nullptr) return false;
    ZtCefScriptResult& result = m_client->Result();
    result.Clear();
    if (!browser->SendProcessMessage(kZtFwProcessRenderer, message)) return false;
    while (result.received.load(std::memory_order_acquire) == 0 && ZtBrowserRunloopWait()) {
    }
    return result.received.load(std::memory_order_acquire) != 0;
}

// Runs a script in the renderer process and returns its value as text: the integer 42 becomes
// "42", a string is converted to UTF-8, and anything else gives false. r_result is written only on
// success, and the caller frees it.
bool ZtCefBrowser::EvaluateJavaScript(const char* script, char*& r_result)
{
    ZtCefString text;
    if (!text.Set(script)) return false;
    ZtCefString name("cefbrowser_request_execute_script");
    ZtFwProcessMessage* message = ZtCef::cef_process_message_create(name.Get());
    if (message == nullptr) return false;
    ZtFwListValue* arguments = message->GetArgumentList();
    // The conditions run from left to right, so nothing is sent unless the script was stored as
    // argument 0.
    bool sent = arguments != nullptr && arguments->SetString(0, text.Get()) && SendAndWait(message);
    if (arguments != nullptr) arguments->Release();
    message->Release();
    if (!sent) return false;
    // SendAndWait gives true only with a client present, so the pointer needs no check here.
    const ZtCefScriptResult& result = m_client->Result();
    char* answer = nullptr;
    if (result.success != 0 && result.kind == kZtFwValueInt) {
        if (!ZtCStringFormat(answer, "%d", result.integer)) return false;
    } else if (result.success != 0 && result.kind == kZtFwValueString) {
        ZtFwString value{const_cast<char16_t*>(result.string.data()), result.string.size(), nullptr};
        answer = ZtCefCopyUtf8(&value);
        if (answer == nullptr) return false;
    } else {
        return false;
    }
    r_result = answer;
    return true;
}

namespace {

// Shared by the getters and setters, so both work on the same style property of the page.
const char* ScrollProperty(bool vertical)
{
    return vertical ? "document.body.style.overflowY" : "document.body.style.overflowX";
}

} // namespace

bool ZtCefBrowser::GetVerticalScrollbarEnabled()
{
    char* value = nullptr;
    if (!EvaluateJavaScript(ScrollProperty(true), value)) return false;
    // Only "hidden" counts as disabled; "", "auto" and "scroll" all mean enabled. The property
    // shows the body's inline style, so a rule in a style sheet is not seen. False can also mean
    // that the script failed.
    bool enabled = !ZtCStringIsEqual(value, "hidden");
    ZtCStringFree(value);
    return enabled;
}

bool ZtCefBrowser::GetHorizontalScrollbarEnabled()
{
    char* value = nullptr;
    if (!EvaluateJavaScript(ScrollProperty(false), value)) return false;
    bool enabled = !ZtCStringIsEqual(value, "hidden");
    ZtCStringFree(value);
    return enabled;
}

void ZtCefBrowser::SetVerticalScrollbarEnabled(bool enabled)
{
    char* script = nullptr;
    // For false the script reads document.body.style.overflowY = "hidden"; for true it assigns "",
    // which removes the inline value. It changes the current document only, so a newly loaded page
    // has its own setting.
    if (!ZtCStringFormat(script, "%s = \"%s\"", ScrollProperty(true), enabled ? "" : "hidden")) return;
    char* ignored = nullptr;
    // An assignment yields the assigned value, so a string comes back and has to be freed even
    // though nobody reads it.
    if (EvaluateJavaScript(script, ignored)) ZtCStringFree(ignored);
    ZtCStringFree(script);
}

void ZtCefBrowser::SetHorizontalScrollbarEnabled(bool enabled)
{
    char* script = nullptr;
    if (!ZtCStringFormat(script, "%s = \"%s\"", ScrollProperty(false), enabled ? "" : "hidden")) return;
    char* ignored = nullptr;
    if (EvaluateJavaScript(script, ignored)) ZtCStringFree(ignored);
    ZtCStringFree(script);
}

void ZtCefBrowser::SetUserAgent(const char* user_agent)
{
    m_userAgent.Set(user_agent);
}

char* ZtCefBrowser::GetUserAgent()
{
    char* agent = m_userAgent.CopyUtf8();
    // Falls back to an empty copy when the conversion fails, so that the caller gets text it can
    // free as usual.
    return agent != nullptr ? agent : CopyText("");
}

bool ZtCefBrowser::GetAllowNewWindows()
{
    return m_allowNewWindows != 0;
}

void ZtCefBrowser::SetAllowNewWindows(bool allow)
{
    m_allowNewWindows = allow ? 1 : 0;
}

bool ZtCefBrowser::GetEnableContextMenu()
{
    return m_enableContextMenu != 0;
}

void ZtCefBrowser::SetEnableContextMenu(bool enable)
{
    m_enableContextMenu = enable ? 1 : 0;
}

// Takes a comma-separated list of names. The new list and the copy of the text are built
// completely before anything is replaced, so after a failure the old handlers stay in force. Null
// or empty text gives a list without entries.
bool ZtCefBrowser::SetJavaScriptHandlers(const char* names)
{
    char* copy = nullptr;
    if (!ZtCStringClone(names != nullptr ? names : "", copy)) return false;
    ZtFwListValue* list = ZtCef::cef_list_value_create();
    bool built = list != nullptr;
    if (built && copy[0] != '\0') {
        // Split at every comma; empty parts stay, nothing is trimmed.
        size_t count = 1;
        // One part more than there are commas: "a,,b" gives 3 parts, "a", "" and "b".
        for (const char* c = copy; *c != '\0'; ++c)
            count += *c == ',' ? 1 : 0;
        // The list is sized first, so that each part can be stored at its index below.
        built = list->SetSize(count);
        size_t index = 0;
        // With "a," the first turn stores "a" at 0 and moves start to the terminator; the second
        // stores "" at 1 and breaks. A failed step clears built, which ends the loop.
        for (const char* start = copy; built; ++index) {
            const char* end = start;
            while (*end != '\0' && *end != ',')
                ++end;
            char* part = nullptr;
            ZtCefString text;
            built = ZtCStringCloneN(start, uint32_t(end - start), part) && text.Set(part) &&
                    list->SetString(index, text.Get());
            ZtCStringFree(part);
            if (*end == '\0') break;
            start = end + 1;
        }
    }
    if (!built) {
        if (list != nullptr) list->Release();
        ZtCStringFree(copy);
        return false;
    }
    if (m_javaScriptHandlerList != nullptr) m_javaScriptHandlerList->Release();
    // Replaced before sending, because SendJavaScriptHandlerList reads the member.
    m_javaScriptHandlerList = list;
    SendJavaScriptHandlerList();
    ZtCStringFree(m_javaScriptHandlerNames);
    m_javaScriptHandlerNames = copy;
    return true;
}

// Returns the text as it was given, not one rebuilt from the list, or an empty copy if none was
// set.
bool ZtCefBrowser::GetJavaScriptHandlers(char*& r_names)
{
    char* copy = CopyText(m_javaScriptHandlerNames != nullptr ? m_javaScriptHandlerNames : "");
    if (copy == nullptr) return false;
    r_names = copy;
    return true;
}

// Hands the current list to the renderer without waiting for an answer. Without a browser it does
// nothing, and the list stays stored.
void ZtCefBrowser::SendJavaScriptHandlerList()
{
    ZtFwBrowser* browser = FrameworkBrowser();
    if (browser == nullptr || m_javaScriptHandlerList == nullptr) return;
    ZtCefString name("cebrowser_request_set_js_handler_list");
    ZtFwProcessMessage* message = ZtCef::cef_process_message_create(name.Get());
    if (message == nullptr) return;
    ZtFwListValue* arguments = message->GetArgumentList();
    // The message gets a copy, so the list kept here remains the browser's own and can be sent
    // again.
    ZtFwListValue* copy = m_javaScriptHandlerList->Copy();
    if (arguments != nullptr && copy != nullptr && arguments->SetList(0, copy))
        browser->SendProcessMessage(kZtFwProcessRenderer, message);
    if (copy != nullptr) copy->Release();
    if (arguments != nullptr) arguments->Release();
    message->Release();
}
