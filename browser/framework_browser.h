// The browser over the web framework: the framework browser it owns, the client that receives the
// framework's notifications, and the platform operations a host subclass gives it.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "browser/browser_objects.h"
#include "browser/cef_library.h"

// A framework string made from UTF-8 and freed when it goes.
class ZtCefString
{
public:
    ZtCefString() = default;
    explicit ZtCefString(const char* text) { Set(text); }
    ZtCefString(const ZtCefString&) = delete;
    ZtCefString& operator=(const ZtCefString&) = delete;
    ~ZtCefString() { ZtCef::cef_string_utf16_clear(&m_string); }
    bool Set(const char* text);
    // Takes over a string the framework made for the caller.
    void Adopt(ZtFwStringUserFree string);
    const ZtFwString* Get() const { return &m_string; }
    ZtFwString* GetMutable() { return &m_string; }
    bool IsEmpty() const { return m_string.length == 0; }
    std::u16string Text() const;
    // A new foundation C string of the text as UTF-8, or null when it cannot be made.
    char* CopyUtf8() const;

private:
    ZtFwString m_string{nullptr, 0, nullptr};
};

// A new foundation C string of a framework string's text, or null.
char* ZtCefCopyUtf8(const ZtFwString* string);

// The answer of a script run or a page-source read, written on the framework's thread and read
// on the main thread once `received` is seen set.
struct ZtCefScriptResult
{
    std::atomic<uint8_t> received{0};
    uint8_t success = 0;
    int32_t kind = 0;
    std::u16string string;
    int32_t integer = 0;

    void Clear();
    void SetInteger(bool ok, int32_t value);
    void SetString(bool ok, std::u16string value);
    void SetFailed();
};

class ZtCefClient;

class ZtCefBrowser : public ZtBrowser
{
public:
    ZtCefBrowser();
    ~ZtCefBrowser() override;
    void Destroy() override;

    bool Initialize();

    void* GetNativeLayer() override;
    bool GetRect(ZtBrowserRect& r_rect) override;
    bool SetRect(const ZtBrowserRect& rect) override;
    bool GetBoolProperty(ZtBrowserProperty property, bool& r_value) override;
    bool SetBoolProperty(ZtBrowserProperty property, bool value) override;
    bool GetStringProperty(ZtBrowserProperty property, char*& r_value) override;
    bool SetStringProperty(ZtBrowserProperty property, const char* value) override;
    bool GoBack() override;
    bool GoForward() override;
    bool GoToURL(const char* url) override;
    bool EvaluateJavaScript(const char* script, char*& r_result) override;

    virtual char* GetUserAgent();
    virtual char* GetHtmlText();
    virtual void SetHtmlText(const char* text);
    virtual bool GetVerticalScrollbarEnabled();
    virtual void SetVerticalScrollbarEnabled(bool enabled);
    virtual bool GetHorizontalScrollbarEnabled();
    virtual void SetHorizontalScrollbarEnabled(bool enabled);
    virtual void SetUserAgent(const char* user_agent);
    virtual bool GetAllowNewWindows();
    virtual void SetAllowNewWindows(bool allow);
    virtual bool GetEnableContextMenu();
    virtual void SetEnableContextMenu(bool enable);
    virtual char* GetUrl();
    virtual bool Unsupported(void*, void*) { return false; }
    virtual bool SetJavaScriptHandlers(const char* names);
    virtual bool GetJavaScriptHandlers(char*& r_names);

    virtual void PlatformConfigureWindow(ZtFwWindowInfo& x_info) = 0;
    virtual void PlatformCloseWindow(ZtFwBrowser* browser) = 0;
    virtual bool PlatformGetRect(ZtBrowserRect& r_rect) = 0;
    virtual bool PlatformSetRect(const ZtBrowserRect& rect) = 0;
    virtual bool PlatformGetNativeLayer(void*& r_layer) = 0;
    virtual bool PlatformGetAuthCredentials(bool is_proxy, const ZtFwString* url, const ZtFwString* realm,
                                            uint32_t scheme_index, ZtCefString& r_user,
                                            ZtCefString& r_password) = 0;

    virtual void OnBrowserCreated(ZtFwBrowser* browser);
    virtual void OnBrowserClosing(ZtFwBrowser* browser);

    // What the client reads of its owner.
    const ZtCefString& UserAgent() const { return m_userAgent; }
    bool AllowsNewWindows() const { return m_allowNewWindows != 0; }
    bool EnablesContextMenu() const { return m_enableContextMenu != 0; }
    // Sends the JavaScript handler list to the page side again.
    void SendJavaScriptHandlerList();

protected:
    ZtFwBrowser* FrameworkBrowser() const { return m_browser.load(std::memory_order_acquire); }

private:
    bool SendAndWait(ZtFwProcessMessage* message);

    std::atomic<ZtFwBrowser*> m_browser{nullptr};
    ZtCefClient* m_client = nullptr;
    ZtCefString m_userAgent;
    char* m_javaScriptHandlerNames = nullptr;
    ZtFwListValue* m_javaScriptHandlerList = nullptr;
    uint8_t m_enableContextMenu = 0;
    uint8_t m_allowNewWindows = 0;
};

// Makes the browser of this host for a parent view (the host's own subclass).
ZtCefBrowser* ZtCefCreatePlatformBrowser(void* parent_view);

// The live browser count of the framework browsers: raised for every browser made and every
// framework browser reported created, lowered for their ends.
void ZtCefRaiseLiveBrowsers();
void ZtCefLowerLiveBrowsers();

// The placeholder address: the first address of every framework browser and the one HTML text is
// loaded under; no request events are reported for it.
inline constexpr const char* kZtCefPlaceholderUrl = "http://browser-placeholder.invalid/";

// The client of one browser (and of the pop-ups it opens).
class ZtCefClient final : public ZtFwClient
{
public:
    explicit ZtCefClient(ZtCefBrowser* owner) : m_owner(owner) {}

    void AddRef() override { m_references.fetch_add(1, std::memory_order_relaxed); }
    bool Release() override;

    bool OnBeforePopup(ZtFwBrowser* browser, ZtFwFrame* frame, const ZtFwString* target_url) override;
    void OnAfterCreated(ZtFwBrowser* browser) override;
    bool DoClose(ZtFwBrowser* browser) override;
    void OnBeforeClose(ZtFwBrowser* browser) override;
    bool OnBeforeBrowse(ZtFwBrowser* browser, ZtFwFrame* frame, ZtFwRequest* request,
                        bool is_redirect) override;
    bool OnBeforeResourceLoad(ZtFwBrowser* browser, ZtFwFrame* frame, ZtFwRequest* request) override;
    bool GetAuthCredentials(ZtFwBrowser* browser, ZtFwFrame* frame, bool is_proxy, const ZtFwString* host,
                            int32_t port, const ZtFwString* realm, const ZtFwString* scheme,
                            ZtFwAuthCallback* callback) override;
    void OnLoadStart(ZtFwBrowser* browser, ZtFwFrame* frame) override;
    void OnLoadEnd(ZtFwBrowser* browser, ZtFwFrame* frame, int32_t http_status) override;
    void OnLoadError(ZtFwBrowser* browser, ZtFwFrame* frame, int32_t error_code, const ZtFwString* error_text,
                     const ZtFwString* failed_url) override;
    void OnBeforeContextMenu(ZtFwBrowser* browser, ZtFwFrame* frame, ZtFwContextMenuModel* model) override;
    bool OnDragEnter(ZtFwBrowser*) override { return true; }
    bool OnProcessMessageReceived(ZtFwBrowser* browser, int32_t source_process,
                                  ZtFwProcessMessage* message) override;

    // Cleared by the browser when it closes; from then on notifications find no owner.
    void ClearOwner();
    void AddInternalAddress(const char* url);
    ZtCefScriptResult& Result() { return m_result; }

private:
    ~ZtCefClient() override = default;

    // Holds the owner link for the length of a notification, so that the browser cannot clear it
    // and go while the notification uses it.
    class Owner
    {
    public:
        explicit Owner(ZtCefClient* client) : m_lock(client->m_ownerLock), m_browser(client->m_owner) {}
        ZtCefBrowser* operator->() const { return m_browser; }
        explicit operator bool() const { return m_browser != nullptr; }
        ZtCefBrowser* Get() const { return m_browser; }

    private:
        std::lock_guard<std::recursive_mutex> m_lock;
        ZtCefBrowser* m_browser;
    };

    bool IsInternal(const std::u16string& url) const;

    struct FrameError
    {
        std::u16string url;
        std::u16string text;
        int32_t code;
    };

    std::atomic<int32_t> m_references{1};
    std::recursive_mutex m_ownerLock;
    ZtCefBrowser* m_owner;
    std::atomic<int32_t> m_firstBrowser{0};
    ZtCefScriptResult m_result;
    std::map<int64_t, FrameError> m_frameErrors;
    std::set<std::u16string> m_internal;
    std::u16string m_lastRequestUrl;
};
