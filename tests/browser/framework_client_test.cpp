// The framework client's rules without a web engine running: stand-in frames, requests and
// messages go in, and the browser events, header changes and results that come out are checked.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/framework_browser.h"
#include "engine/core/cstring_util.h"

namespace {

std::vector<std::string> g_log;

// A framework object of the test, deleted at its last release.
template <class Interface> class Counted : public Interface
{
public:
    void AddRef() override { m_references += 1; }
    bool Release() override
    {
        // The count starts at 1 for the creator. True is returned only by the call that deletes
        // the object, and no member may be touched after that.
        if (--m_references != 0) return false;
        delete this;
        return true;
    }

private:
    std::atomic<int> m_references{1};
};

// Makes a new framework string that the receiver owns and must free. It starts out empty, so the
// conversion finds no earlier text to deal with.
ZtFwStringUserFree UserFree(const char* text)
{
    ZtFwString* string = new ZtFwString{nullptr, 0, nullptr};
    ZtCef::cef_string_utf8_to_utf16(text, strlen(text), string);
    return string;
}

std::string Utf8(const ZtFwString* string)
{
    char* text = ZtCefCopyUtf8(string);
    // Null and empty strings both become "", so the log cannot tell them apart.
    std::string result = text != nullptr ? text : "";
    ZtCStringFree(text);
    return result;
}

class Frame final : public Counted<ZtFwFrame>
{
public:
    Frame(const char* url, bool main) : m_url(url), m_main(main) {}
    void LoadUrl(const ZtFwString*) override {}
    void LoadString(const ZtFwString*, const ZtFwString*) override {}
    void GetSource(ZtFwStringVisitor*) override {}
    // Each call returns a new string, because the caller frees what it gets.
    ZtFwStringUserFree GetUrl() override { return UserFree(m_url.c_str()); }
    int64_t GetIdentifier() override { return m_main ? 1 : 2; }
    bool IsMain() override { return m_main; }

private:
    std::string m_url;
    bool m_main;
};

class Request final : public Counted<ZtFwRequest>
{
public:
    ZtFwStringUserFree GetUrl() override { return UserFree("http://example.test/"); }
    // Supplies the engine's own User-Agent next to an unrelated header, so a test can see one
    // replaced and the other kept.
    void GetHeaderMap(ZtFwStringMultimap headers) override
    {
        Append(headers, "User-Agent", "engine");
        Append(headers, "Accept", "text/html");
    }
    // Logs the whole map as one line, in the order the map lists it, for example "headers Accept:
    // text/html; User-Agent: Custom/1". A call that is never made leaves no line, which is how a
    // test sees that the headers were not touched.
    void SetHeaderMap(ZtFwStringMultimap headers) override
    {
        std::string written;
        for (size_t i = 0; i < ZtCef::cef_string_multimap_size(headers); ++i) {
            // New strings for each entry, so nothing of the previous header is carried over.
            ZtCefString key, value;
            ZtCef::cef_string_multimap_key(headers, i, key.GetMutable());
            ZtCef::cef_string_multimap_value(headers, i, value.GetMutable());
            written += (written.empty() ? "" : "; ") + Utf8(key.Get()) + ": " + Utf8(value.Get());
        }
        g_log.push_back("headers " + written);
    }

private:
    static void Append(ZtFwStringMultimap headers, const char* key, const char* value)
    {
        // These strings end with the function, so the map has to keep copies of its own.
        ZtCefString key_string(key), value_string(value);
        ZtCef::cef_string_multimap_append(headers, key_string.Get(), value_string.Get());
    }
};

class AuthCallback final : public Counted<ZtFwAuthCallback>
{
public:
    void Continue(const ZtFwString* user, const ZtFwString* password) override
    {
        g_log.push_back("continue " + Utf8(user) + ":" + Utf8(password));
    }
    void Cancel() override { g_log.push_back("cancel"); }
};

class Menu final : public Counted<ZtFwContextMenuModel>
{
public:
    bool Clear() override
    {
        g_log.push_back("menu cleared");
        return true;
    }
    // Reports a menu that is not empty, so there is something to clear.
    size_t GetCount() override { return 3; }
};

// The owner of the client: records the events it is handed, at once.
class RecordingBrowser final : public ZtCefBrowser
{
public:
    void PlatformConfigureWindow(ZtFwWindowInfo&) override {}
    void PlatformCloseWindow(ZtFwBrowser*) override {}
    bool PlatformGetRect(ZtBrowserRect&) override { return false; }
    bool PlatformSetRect(const ZtBrowserRect&) override { return false; }
    bool PlatformGetNativeLayer(void*&) override { return false; }
    // Logs the question, then answers with the user and password of the current case. It reports
    // success even when one is empty, which leaves it to the client to turn incomplete credentials
    // down.
    bool PlatformGetAuthCredentials(bool, const ZtFwString* url, const ZtFwString* realm, uint32_t scheme,
                                    ZtCefString& r_user, ZtCefString& r_password) override
    {
        g_log.push_back("asked " + Utf8(url) + " " + Utf8(realm) + " " + std::to_string(scheme));
        r_user.Set(user.c_str());
        r_password.Set(password.c_str());
        return true;
    }
    // Public, so that a test can set them before each question.
    std::string user, password;
    void OnNavigateBegin(bool in_frame, const char* url) override { Log("navigate begin", in_frame, url); }
    void OnNavigateComplete(bool in_frame, const char* url) override
    {
        Log("navigate complete", in_frame, url);
    }
    void OnNavigateFailed(bool in_frame, const char* url, const char* error) override
    {
        Log("navigate failed", in_frame, url, error);
    }
    void OnNavigateUnhandled(bool in_frame, const char* url) override
    {
        Log("navigate unhandled", in_frame, url);
    }
    void OnDocumentLoadBegin(bool in_frame, const char* url) override
    {
        Log("document begin", in_frame, url);
    }
    void OnDocumentLoadComplete(bool in_frame, const char* url) override
    {
        Log("document complete", in_frame, url);
    }
    void OnDocumentLoadFailed(bool in_frame, const char* url, const char* error) override
    {
        Log("document failed", in_frame, url, error);
    }
    void OnJavaScriptCall(const char* handler, ZtBrowserListRef params) override
    {
        // Stays 0 if the list has no size to give, as with a null list.
        uint32_t size = 0;
        ZtBrowserListGetSize(params, size);
        g_log.push_back(std::string("call ") + handler + " with " + std::to_string(size));
    }

private:
    // Sub-frame events have "frame" before the address; main-frame events have only a space. The
    // error is added only when there is one.
    static void Log(const char* what, bool in_frame, const char* url, const char* error = nullptr)
    {
        g_log.push_back(std::string(what) + (in_frame ? " frame " : " ") + url +
                        (error ? std::string(" ") + error : ""));
    }
};

class FrameworkClient : public testing::Test
{
protected:
    void SetUp() override
    {
        // The web engine stays down: only the framework library's values and strings are used.
        unsetenv("DISPLAY");
        // Has to come first: the functions reached through ZtCef, used by the message and string
        // helpers, are bound by this load.
        ASSERT_TRUE(ZtCefLibraryLoadDefault());
        m_browser = new RecordingBrowser;
        m_client = new ZtCefClient(m_browser);
        // Marks the placeholder as the client's own address. The load case that expects no events
        // for it depends on this.
        m_client->AddInternalAddress(kZtCefPlaceholderUrl);
        g_log.clear();
    }
    void TearDown() override
    {
        // The link to the owner is cut before the browser is destroyed, so the client cannot reach
        // a dead owner. One test has already cleared it by then, so a second call must be
        // harmless.
        m_client->ClearOwner();
        m_client->Release();
        m_browser->Destroy();
    }

    // The caller owns the returned message and has to release it.
    ZtFwProcessMessage* Message(const char* name)
    {
        ZtCefString text(name);
        return ZtCef::cef_process_message_create(text.Get());
    }

    RecordingBrowser* m_browser = nullptr;
    ZtCefClient* m_client = nullptr;
};

// One callback of a scripted load sequence. The address and main flag build the frame passed to
// it.
struct LoadStep
{
    char kind; // 's' load start, 'e' load end, 'x' load error
    bool main;
    const char* url;
    // Used by error steps only; the others leave it at 0.
    int32_t code;
};

TEST_F(FrameworkClient, LoadsBecomeRequestEvents)
{
    const char* const page = "http://example.test/";
    struct Case
    {
        const char* name;
        std::vector<LoadStep> steps;
        std::vector<std::string> events;
    };
    // An error callback comes before the start and end callbacks, which then carry the page's
    // address. For the failed load, those three callbacks must give just two events, both naming
    // gone.test from the error and neither naming the page. An aborted load is forgotten instead,
    // so the same start and end give the four normal events.
    const Case cases[] = {
        {"a page that loads",
         {{'s', true, page, 0}, {'e', true, page, 0}},
         {"navigate begin http://example.test/", "document begin http://example.test/",
          "document complete http://example.test/", "navigate complete http://example.test/"}},
        {"a failed load reports its address and error at the end only",
         {{'x', true, "http://gone.test/", -105}, {'s', true, page, 0}, {'e', true, page, 0}},
         {"document failed http://gone.test/ no such host",
          "navigate failed http://gone.test/ no such host"}},
        {"an unsupported scheme is unhandled once",
         {{'x', true, "zz:x", -302}, {'s', true, page, 0}, {'e', true, page, 0}},
         {"navigate unhandled zz:x"}},
        {"an aborted load leaves no trace",
         {{'x', true, "http://gone.test/", -3}, {'s', true, page, 0}, {'e', true, page, 0}},
         {"navigate begin http://example.test/", "document begin http://example.test/",
          "document complete http://example.test/", "navigate complete http://example.test/"}},
        {"a sub-frame raises document events only",
         {{'s', false, "http://example.test/inner", 0}, {'e', false, "http://example.test/inner", 0}},
         {"document begin frame http://example.test/inner",
          "document complete frame http://example.test/inner"}},
        {"the placeholder raises nothing",
         {{'s', true, kZtCefPlaceholderUrl, 0}, {'e', true, kZtCefPlaceholderUrl, 0}},
         {}},
    };
    for (const Case& c : cases) {
        // Only the log is reset here. The client is shared by all cases, so an error remembered
        // from one case would show up as wrong events in the next.
        g_log.clear();
        for (const LoadStep& step : c.steps) {
            Frame* frame = new Frame(step.url, step.main);
            if (step.kind == 's') m_client->OnLoadStart(nullptr, frame);
            if (step.kind == 'e') m_client->OnLoadEnd(nullptr, frame, 200);
            if (step.kind == 'x') {
                // The error callback gets the failed address as an argument of its own, besides
                // the one the frame reports.
                ZtCefString text("no such host"), url(step.url);
                m_client->OnLoadError(nullptr, frame, step.code, text.Get(), url.Get());
            }
            frame->Release();
        }
        EXPECT_EQ(g_log, c.events) << c.name;
    }
}

TEST_F(FrameworkClient, PageMessagesDeliverResultsAndCalls)
{
    // A script result: an integer, a string, and a boolean that is no result.
    ZtFwProcessMessage* result = Message("cefbrowser_result");
    ZtFwListValue* arguments = result->GetArgumentList();
    // Slot 0 is the success flag and slot 1 the value.
    arguments->SetBool(0, true);
    arguments->SetInt(1, 42);
    EXPECT_TRUE(m_client->OnProcessMessageReceived(nullptr, kZtFwProcessRenderer, result));
    EXPECT_EQ(m_client->Result().received.load(), 1);
    EXPECT_EQ(m_client->Result().kind, kZtFwValueInt);
    EXPECT_EQ(m_client->Result().integer, 42);
    // Resets the result, so that the checks below see the second message and not the 42 of the
    // first.
    m_client->Result().Clear();
    // Slot 0 still says success, but a boolean is not accepted as a value. The message counts as
    // received all the same, with success 0, so the script does not look unanswered.
    arguments->SetBool(1, true);
    EXPECT_TRUE(m_client->OnProcessMessageReceived(nullptr, kZtFwProcessRenderer, result));
    EXPECT_EQ(m_client->Result().received.load(), 1);
    EXPECT_EQ(m_client->Result().success, 0);
    // The argument list carries a reference of its own, to be released separately from the
    // message.
    arguments->Release();
    result->Release();

    // Handler calls: arguments of browser types arrive; a null among them calls nobody.
    for (bool with_null : {false, true}) {
        ZtFwProcessMessage* call = Message("cefbrowser_js_handler");
        ZtFwListValue* call_arguments = call->GetArgumentList();
        ZtCefString name("notify"), text("a");
        // Slot 0 names the handler and slot 1 holds the list of its arguments.
        call_arguments->SetString(0, name.Get());
        ZtFwListValue* values = ZtCef::cef_list_value_create();
        values->SetInt(0, 1);
        values->SetString(1, text.Get());
        // Adds a third value, which has no counterpart among the browser types.
        if (with_null) values->SetNull(2);
        call_arguments->SetList(1, values);
        values->Release();
        EXPECT_TRUE(m_client->OnProcessMessageReceived(nullptr, kZtFwProcessRenderer, call));
        call_arguments->Release();
        call->Release();
    }
    // Two messages were sent and both were accepted, but only the one without a null reached the
    // browser, with its two arguments.
    EXPECT_EQ(g_log, (std::vector<std::string>{"call notify with 2"}));

    ZtFwProcessMessage* other = Message("something_else");
    // False tells the caller that the message was not for this client.
    EXPECT_FALSE(m_client->OnProcessMessageReceived(nullptr, kZtFwProcessRenderer, other));
    other->Release();
}

TEST_F(FrameworkClient, RequestsPopUpsAndMenusFollowTheBrowser)
{
    Request* request = new Request;
    // False lets the load go on. The browser and frame are null here, so the client has to manage
    // with the request and its owner.
    EXPECT_FALSE(m_client->OnBeforeResourceLoad(nullptr, nullptr, request));
    EXPECT_TRUE(g_log.empty()); // no user agent of the host's: the headers stay as they are
    m_browser->SetUserAgent("Custom/1");
    EXPECT_FALSE(m_client->OnBeforeResourceLoad(nullptr, nullptr, request));
    // The engine's value is replaced, not joined by a second one, and Accept survives. Accept
    // comes first although the request adds it second, so this text depends on the order of the
    // map.
    EXPECT_EQ(g_log, (std::vector<std::string>{"headers Accept: text/html; User-Agent: Custom/1"}));
    request->Release();

    // True stops the pop-up, which is what happens until the browser allows new windows.
    EXPECT_TRUE(m_client->OnBeforePopup(nullptr, nullptr, nullptr));
    m_browser->SetAllowNewWindows(true);
    EXPECT_FALSE(m_client->OnBeforePopup(nullptr, nullptr, nullptr));

    g_log.clear();
    Menu* menu = new Menu;
    m_browser->SetEnableContextMenu(true);
    m_client->OnBeforeContextMenu(nullptr, nullptr, menu);
    // With the context menu enabled, the framework's menu is left as it is.
    EXPECT_TRUE(g_log.empty());
    m_browser->SetEnableContextMenu(false);
    m_client->OnBeforeContextMenu(nullptr, nullptr, menu);
    EXPECT_EQ(g_log, (std::vector<std::string>{"menu cleared"}));
    menu->Release();

    // Without an owner every load is cancelled.
    m_client->ClearOwner();
    EXPECT_TRUE(m_client->OnBeforeBrowse(nullptr, nullptr, nullptr, false));
}

TEST_F(FrameworkClient, CredentialsComeFromThePlatformForKnownSchemesOnly)
{
    Request* request = new Request;
    m_client->OnBeforeResourceLoad(nullptr, nullptr, request); // the address the credentials are for
    request->Release();
    struct Case
    {
        const char* scheme;
        const char* user;
        const char* password;
        bool answered;
        std::vector<std::string> log;
    };
    // "digest" reaches the platform as 1 and "basic" as 0. With an empty password the platform is
    // asked but the callback never continued, and the client answers false. For the last two
    // schemes the log stays empty, so the platform is not even asked. No case expects "cancel".
    const Case cases[] = {
        {"digest", "ann", "secret", true, {"asked http://example.test/ Staff 1", "continue ann:secret"}},
        {"basic", "ann", "", false, {"asked http://example.test/ Staff 0"}},
        {"Basic", "ann", "secret", false, {}}, // the scheme table compares exactly
        {"kerberos", "ann", "secret", false, {}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        m_browser->user = c.user;
        m_browser->password = c.password;
        AuthCallback* callback = new AuthCallback;
        ZtCefString scheme(c.scheme), realm("Staff"), host("example.test");
        EXPECT_EQ(m_client->GetAuthCredentials(nullptr, nullptr, false, host.Get(), 80, realm.Get(),
                                               scheme.Get(), callback),
                  c.answered)
            << c.scheme;
        EXPECT_EQ(g_log, c.log) << c.scheme;
        callback->Release();
    }
}

TEST_F(FrameworkClient, HandlerNamesKeepEmptyParts)
{
    char* names = nullptr;
    ASSERT_TRUE(m_browser->GetJavaScriptHandlers(names));
    // With no handlers set, the getter succeeds with an empty string and not with null.
    EXPECT_STREQ(names, "");
    // Freed before the next call, which overwrites the pointer with a new copy.
    ZtCStringFree(names);
    // Three parts, the middle one empty. Splitting that dropped empty parts would read back as
    // "a,b".
    ASSERT_TRUE(m_browser->SetJavaScriptHandlers("a,,b"));
    ASSERT_TRUE(m_browser->GetJavaScriptHandlers(names));
    EXPECT_STREQ(names, "a,,b");
    ZtCStringFree(names);
}

} // namespace
